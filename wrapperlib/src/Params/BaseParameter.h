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
    // referred to, never owned, and must outlive the parameter.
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
    ~BaseParameter() override = default;

    const ParamValue& GetValue() const override { return mValue; }
    const std::string& GetName() const override { return *mName; }
    uint32_t GetId() const override { return mId; }
    float GetNormalizedValue() const override { return mNormalizedValue; }
    bool IsDiscrete() const override { return mIsDiscrete; }
    size_t GetItemCount() const override { return mItemNames.size(); }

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

    const std::string& GetUnit() const { return *mUnit; }
    const std::vector<std::string>& GetItemNames() const { return mItemNames; }
    bool IsPendingNotification() const { return mPendingNotification; }
    ParameterNotifier& GetNotifier() const { return mNotifier; }

protected:
    ParamValue mValue;

private:
    struct OwnTexts
    {
        std::string mName;
        std::string mUnit;
    };
    // Copies held when the texts were given (or the parameter renamed); otherwise the name and
    // unit point into the descriptor. Held apart, so that a host parameter stays below the size
    // the allocator serves from its quick exact-size lists.
    std::unique_ptr<OwnTexts> mOwn;
    const std::string* mName;
    const std::string* mUnit;

protected:
    const std::vector<std::string>& mItemNames;
    ParameterNotifier& mNotifier;
    uint32_t mId;
    float mNormalizedValue;
    bool mIsDiscrete;
    bool mPendingNotification = false;
};
} // namespace Talvesk::WrapperLib
