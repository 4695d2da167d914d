#pragma once
// What host-visible and internal parameter objects share: the current value, the names, the item
// names of the descriptor and the route to the controller's notifier. SetValue is the one entry
// for changing a value; it decides whether the change is announced. Message thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/PlacedBlock.h"

namespace Talvesk::WrapperLib
{
class ParameterDescriptor;
class ParameterNotifier;

class BaseParameter : public ParamInterface
{
public:
    // Notification modes of SetValue.
    enum NotifyMode : int32_t
    {
        kNeverNotify = 0,
        kAlwaysNotify = 1,
        kNotifyIfChanged = 2,
    };

    // Value float 0, normalised value inDefault, nothing pending. inItemNames and inNotifier are
    // referred to, never owned, and must outlive the parameter (as must a block's notifier).
    BaseParameter(uint32_t inId, const std::string& inName, bool inDiscrete,
                  const std::vector<std::string>& inItemNames, const std::string& inUnit,
                  float inDefault, ParameterNotifier& inNotifier);
    // The descriptor's display name, unit, item names and discreteness, referred to and not
    // copied: the descriptor (a table's, kept for the process) must outlive the parameter. An
    // instance builds thousands of parameters from one shared table.
    BaseParameter(uint32_t inId, const ParameterDescriptor& inDescriptor, float inDefault,
                  ParameterNotifier& inNotifier);
    BaseParameter(const BaseParameter& inOther);
    BaseParameter& operator=(const BaseParameter&) = delete;
    ~BaseParameter() override;

    // Final, so that a reader holding a parameter of ours (thousands at an instance's start)
    // calls these without a dispatch.
    const ParamValue& GetValue() const final { return mValue; }
    const std::string& GetName() const override;
    uint32_t GetId() const final { return mId; }
    float GetNormalizedValue() const final { return mNormalizedValue; }
    bool IsDiscrete() const final { return mIsDiscrete; }
    size_t GetItemCount() const override { return GetItemNames().size(); }

    virtual void SetName(const std::string& inName);
    // Reads its unit (and a host parameter its mapping) from inDescriptor from now on: the
    // instance's own copy of the descriptor it was built from. Same lifetime rule as above.
    virtual void ReferTo(const ParameterDescriptor& inDescriptor);
    virtual void SetNormalizedValue(float inValue);
    // Calls ParameterNotifier::Notify(id, value, source).
    virtual void NotifyChange(const ParamValue& inValue, uint32_t inChangeSource);
    // Carries the stored value to the object's other representation (the host part).
    virtual void ApplyValue(const ParamValue& inValue, uint32_t inChangeSource) = 0;

    // Stores inValue and notifies by inMode (see NotifyMode): mode 2 notifies when the value
    // differs from the one last notified, or when a silent change came in between.
    void SetValue(ParamValue inValue, uint32_t inChangeSource, int32_t inMode);

    const std::string& GetUnit() const;
    const std::vector<std::string>& GetItemNames() const;
    bool IsPendingNotification() const { return mPendingNotification; }
    // A derived class built in a block gives the block's notifier; this one is that of a
    // parameter built on its own.
    virtual ParameterNotifier& GetNotifier() const;

protected:
    // The same for a derived class's block (see PlacedBlock), which keeps the notifier once
    // for all its parameters: one built in its room finds it there, one built on its own is
    // given it with KeepNotifier before anything can notify.
    // Inline, as a block builds thousands in a row.
    BaseParameter(uint32_t inId, const ParameterDescriptor& inDescriptor, float inDefault,
                  bool inDiscrete)
        : mDescriptor(&inDescriptor), mId(inId), mNormalizedValue(inDefault),
          mIsDiscrete(inDiscrete)
    {
    }
    BaseParameter(uint32_t inId, const ParameterDescriptor& inDescriptor, float inDefault);

    // What a derived class keeps for the few objects that differ from their descriptor beyond
    // names and units. It lives with the own texts, so no object pays a pointer of its own
    // for it; copied with the parameter.
    struct Extension
    {
        virtual ~Extension() = default;
        virtual std::unique_ptr<Extension> Clone() const = 0;
    };
    Extension* GetExtension() const { return mHasOwn ? mOwn->mExtension.get() : nullptr; }
    void SetExtension(std::unique_ptr<Extension> inExtension);

    // The descriptor the parameter was built from or refers to; null for one given its texts.
    const ParameterDescriptor* GetDescriptor() const
    {
        return mHasOwn ? mOwn->mDescriptor : mDescriptor;
    }
    // Renamed, or built with its own texts: the descriptor's name is not shown.
    bool HasOwnName() const { return mHasOwn && mOwn->mHasName; }
    // The notifier of a parameter not built in a block's room.
    void KeepNotifier(ParameterNotifier& inNotifier);

    ParamValue mValue;

private:
    struct OwnTexts
    {
        std::string mName;
        std::string mUnit;
        const std::vector<std::string>* mItemNames = nullptr;
        const ParameterDescriptor* mDescriptor = nullptr;
        // Null for a parameter built in a block's room, which keeps it once for all.
        ParameterNotifier* mNotifier = nullptr;
        std::unique_ptr<Extension> mExtension;
        bool mHasName = false;
        bool mHasUnit = false;

        OwnTexts() = default;
        OwnTexts(const OwnTexts& inOther);
    };
    // The own texts, made (referring to the current descriptor) when there are none yet.
    OwnTexts& Own();

    // What was given (or renamed) instead of the descriptor's texts, which then holds the
    // descriptor too: one pointer either way. Nearly every parameter has only its descriptor;
    // an instance holds thousands of parameters.
    union
    {
        const ParameterDescriptor* mDescriptor;
        OwnTexts* mOwn; // owned, when mHasOwn
    };

protected:
    uint32_t mId;
    float mNormalizedValue;
    // The marks and a derived class's place in a block of room share one word, and the
    // notifier is kept by the block or the own texts: a host parameter's own fields then start
    // 12 bytes earlier, and an instance holds thousands. The two marks that change while other
    // threads read the parameter keep bytes of their own: a bit field beside them would be
    // one memory location with them.
    bool mPendingNotification = false;
    // Before taking inValue: a silent change leaves the mark set, so the next "if changed"
    // notification goes out even when it repeats the value the listeners have not heard of yet.
    void MarkPendingFor(const ParamValue& inValue)
    {
        if (mPendingNotification || !inValue.IsFloat() || !(inValue == mValue))
            mPendingNotification = true;
    }

private:
    bool mHasOwn = false;

protected:
    // Two bytes a derived class may use, which would otherwise be padding: a host parameter
    // keeps its unit here.
    int16_t mDerivedSmall = 0;
    // Set when built and never changed, so these two may share their bytes.
    bool mIsDiscrete : 1;
    // Where a derived class built in a block keeps its place there (see PlacedBlock).
    uint32_t mPlace : kBlockPlaceBits = kNoBlockPlace;
};
} // namespace Talvesk::WrapperLib
