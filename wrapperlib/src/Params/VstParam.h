#pragma once
// A host-visible parameter: what the host reads and sets (its information, normalised value and
// texts) joined to our BaseParameter (what the rest of the system reads and sets). The host's
// information is written out on demand from the names and items the parameter refers to (a
// table's descriptor, shared by every instance of the process) and the short unit it keeps, not
// held per object: an instance has thousands of these, and three 128-character texts each were
// most of its memory.
// The host's conversions between normalised values, plain values and texts go through the
// descriptor's mapping or item names. The unit and mapping are those of the descriptor referred
// to, which changes only when the instance takes its own copy (see ReferTo); the controller does
// that under the lock its host calls take. Texts are printed and read with "." as the decimal
// mark whatever the process locale.
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <base/source/fobject.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include "basictools/math/mapping/ValueMapping.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/PlacedBlock.h"

namespace Talvesk::WrapperLib
{
// The SDK's object comes second, so that the value below fills the end of its room: an instance
// holds thousands of these.
class VstParam : public BaseParameter, public Steinberg::FObject
{
public:
    // Titles, short titles and units hold at most this many UTF-16 characters.
    static constexpr int32_t kMaxTitleLength = 127;

    VstParam(uint32_t inId, bool inDiscrete, const std::string& inName, const std::string& inUnit,
             float inDefault, uint32_t inHostFlags, const std::vector<std::string>& inItemNames,
             Steinberg::Vst::UnitID inUnitId, const MappingTools::ValueMapping& inMapping,
             ParameterNotifier& inNotifier);
    // Built from a table's descriptor: its display name, short name, unit, host flags, item
    // names and mapping. The texts are referred to (see BaseParameter), so the descriptor must
    // outlive the parameter.
    VstParam(uint32_t inId, const ParameterDescriptor& inDescriptor, float inDefault,
             Steinberg::Vst::UnitID inUnitId, ParameterNotifier& inNotifier);
    VstParam(const VstParam& inOther);
    VstParam& operator=(const VstParam&) = delete;
    ~VstParam() override = default;

    // What the host reads of the parameter: id, titles, unit, steps, default, unit id, flags.
    void GetInfo(Steinberg::Vst::ParameterInfo& outInfo) const;
    Steinberg::Vst::ParameterInfo GetInfo() const;

    // The host's normalised value.
    Steinberg::Vst::ParamValue getNormalized() const { return mValueNormalized; }
    // Clamps to 0..1; false when the value does not change, else stores it and tells the SDK's
    // dependents.
    virtual bool setNormalized(Steinberg::Vst::ParamValue inValue);
    void toString(Steinberg::Vst::ParamValue inNormalized, Steinberg::Vst::String128 outText) const;
    bool fromString(const Steinberg::Vst::TChar* inText,
                    Steinberg::Vst::ParamValue& outNormalized) const;
    // Discrete: the item index; else the mapping's real value.
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue inNormalized) const;
    // Discrete: index / steps, within 0..1; else the mapping's normalised value.
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue inPlain) const;

    // The unit (group) the host files the parameter under.
    Steinberg::Vst::UnitID GetUnitId() const
    {
        return mDerivedSmall != kUnitElsewhere ? mDerivedSmall : Host()->mUnitId;
    }
    // Inline: a block builds thousands of parameters, each with its unit.
    void SetUnitId(Steinberg::Vst::UnitID inUnitId)
    {
        if (inUnitId > kUnitElsewhere && inUnitId <= INT16_MAX)
            mDerivedSmall = static_cast<int16_t>(inUnitId);
        else
            KeepUnitElsewhere(inUnitId);
    }
    // Replaces the unit text the host reads (the stored unit itself is left alone).
    void SetHostUnits(const Steinberg::Vst::String128 inUnits);
    // Replaces the default the host reads, as given (not clamped).
    void SetHostDefault(double inNormalized);
    int32_t GetStepCount() const;
    int32_t GetHostFlags() const;

    // Stores the name ("Undefined" for an empty one) as our name and the host title.
    void SetName(const std::string& inName) override;
    void ReferTo(const ParameterDescriptor& inDescriptor) override;
    // The host's short title (small displays); an empty text keeps the title.
    void SetShortTitle(const std::string& inShortTitle);
    // Sources above 1 go through setNormalized; sources 0 and 1 (saved states, prepared values)
    // overwrite the host value silently, clamped to 0..1, NaN giving the default.
    void ApplyValue(const ParamValue& inValue, uint32_t inChangeSource) override;

    // The stored value as a float (0 for data values), for readers on any thread: a host may
    // read while our message thread writes the value itself.
    float GetSharedFloat() const { return mSharedFloat.mValue.load(std::memory_order_relaxed); }

    const MappingTools::ValueMapping& GetMapping() const;
    // The unit as the host sees it ("s-ms..." shows "s", "ms-s..." shows "ms").
    static std::string HostUnitText(const std::string& inUnit);
    // UTF-8 form of a host text (a String128 or a title); a lone surrogate gives the empty
    // text.
    static std::string HostTextToUtf8(const Steinberg::Vst::TChar* inText);

    // The host flags of a descriptor: its flags, plus kIsList for a program change and for a
    // discrete parameter with named items (a host then offers the names, not a number).
    static int32_t HostInfoFlags(uint32_t inHostFlags, bool inDiscrete, size_t inItemCount);

    OBJ_METHODS(VstParam, Steinberg::FObject)

    // Room for parameters built together, which keeps their notifier once for all: an
    // instance builds thousands at once. The parameters stay counted objects, each released
    // as usual.
    class Block : public PlacedBlock<VstParam, ParameterNotifier>
    {
    public:
        Block(size_t inCapacity, ParameterNotifier& inNotifier)
            : PlacedBlock(inCapacity, &inNotifier)
        {
        }
        // Built from a table's descriptor as the constructor above, in the next free place or
        // on its own once the room is used up. The creation reference is the caller's, as
        // with new.
        VstParam* Make(uint32_t inId, const ParameterDescriptor& inDescriptor, float inDefault,
                       Steinberg::Vst::UnitID inUnitId)
        {
            uint32_t place = kNoPlace;
            VstParam* param = Build(place, inId, inDescriptor, inDefault);
            if (inUnitId != 0)
                param->SetUnitId(inUnitId);
            if (place == kNoPlace)
                param->KeepNotifier(*GetShared());
            param->mPlace = place;
            return param;
        }
    };

    // The block's notifier for a parameter built in its room.
    ParameterNotifier& GetNotifier() const override
    {
        return mPlace != Block::kNoPlace ? *Block::SharedOf(this, mPlace)
                                         : BaseParameter::GetNotifier();
    }

    // A parameter built in a block gives its place back to the block, any other its memory.
    void operator delete(VstParam* inParam, std::destroying_delete_t)
    {
        Block::Destroy(inParam, inParam->mPlace);
    }
    // For a construction that throws.
    static void operator delete(void* inMemory) { ::operator delete(inMemory); }

private:
    friend class PlacedBlock<VstParam, ParameterNotifier>;
    // Only a block builds these: it keeps the notifier.
    // Unit 0: the block sets another one after.
    VstParam(uint32_t inId, const ParameterDescriptor& inDescriptor, float inDefault);

    // SetUnitId of a unit that does not fit the two bytes.
    void KeepUnitElsewhere(Steinberg::Vst::UnitID inUnitId);
    // The default the host reads.
    double HostDefault() const;
    // What the descriptor gives when nothing of the parameter's own replaces it: the flags of
    // HostInfoFlags and the clamped float default (0 for a data default or none).
    int32_t DescriptorHostFlags() const;
    double DescriptorDefault() const;

    // Stores the unit and the clamped inDefault as the value; gives that default.
    double FillHostInfo(float inDefault, Steinberg::Vst::UnitID inUnitId);
    // Keeps inDefault as the host's default when the descriptor's gives another.
    void KeepDefaultApart(double inDefault);

    // Copyable, so that the parameter keeps its copy constructor.
    struct SharedFloat
    {
        std::atomic<float> mValue{0.0f};
        SharedFloat() = default;
        SharedFloat(const SharedFloat& inOther) : mValue(inOther.mValue.load()) {}
        SharedFloat& operator=(const SharedFloat& inOther)
        {
            mValue.store(inOther.mValue.load());
            return *this;
        }
    };

    // What a few parameters hold apart from their descriptor: replaced host texts, a mapping,
    // default or flags of their own. Most never have one; kept with the base's own texts.
    struct HostTexts : Extension
    {
        std::u16string mShortTitle; // empty: the title
        bool mHasUnits = false;
        std::u16string mUnits;
        std::unique_ptr<const MappingTools::ValueMapping> mOwnMapping;
        bool mHasDefault = false;
        double mDefault = 0.0;
        bool mHasFlags = false;
        int32_t mFlags = 0;
        // A unit that does not fit the parameter's two bytes.
        Steinberg::Vst::UnitID mUnitId = 0;

        HostTexts() = default;
        HostTexts(const HostTexts& inOther);
        std::unique_ptr<Extension> Clone() const override;
    };
    // Null when the parameter has none.
    const HostTexts* Host() const { return static_cast<const HostTexts*>(GetExtension()); }
    HostTexts* Host() { return static_cast<HostTexts*>(GetExtension()); }
    HostTexts& Texts();

    // The unit (group) id lives in BaseParameter's spare two bytes (mDerivedSmall); this mark
    // there sends it to HostTexts instead. Unit ids are small numbers from 0 and -1 up.
    static constexpr int16_t kUnitElsewhere = INT16_MIN;

    // Placed in the tail of FObject's room, before the double: an instance holds thousands of
    // these. The host flags and default are the descriptor's unless HostTexts holds others.
    SharedFloat mSharedFloat;
    double mValueNormalized = 0.0;
};

} // namespace Talvesk::WrapperLib
