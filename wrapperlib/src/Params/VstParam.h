#pragma once
// A host-visible parameter: the SDK's parameter (what the host reads and sets) joined to our
// BaseParameter (what the rest of the system reads and sets). The host's conversions between
// normalised values, plain values and texts go through the descriptor's mapping or item names;
// they only read what does not change after construction, so any thread may call them. Texts
// are printed and read with "." as the decimal mark whatever the process locale.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <public.sdk/source/vst/vstparameters.h>

#include "basictools/math/mapping/ValueMapping.h"
#include "wrapperlib/src/Params/BaseParameter.h"

namespace Talvesk::WrapperLib
{
class VstParam : public Steinberg::Vst::Parameter, public BaseParameter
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
    ~VstParam() override = default;

    // Clamps to 0..1; false when the value does not change, else stores it and tells the SDK's
    // dependents.
    bool setNormalized(Steinberg::Vst::ParamValue inValue) override;
    void toString(Steinberg::Vst::ParamValue inNormalized,
                  Steinberg::Vst::String128 outText) const override;
    bool fromString(const Steinberg::Vst::TChar* inText,
                    Steinberg::Vst::ParamValue& outNormalized) const override;
    // Discrete: the item index; else the mapping's real value.
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue inNormalized) const override;
    // Discrete: index / steps, within 0..1; else the mapping's normalised value.
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue inPlain) const override;

    // Stores the name ("Undefined" for an empty one) as our name and the host title.
    void SetName(const std::string& inName) override;
    // The host's short title (small displays); an empty text keeps the title.
    void SetShortTitle(const std::string& inShortTitle);
    // Sources above 1 go through setNormalized; sources 0 and 1 (saved states, prepared values)
    // overwrite the host value silently, clamped to 0..1, NaN giving the default.
    void ApplyValue(const ParamValue& inValue, uint32_t inChangeSource) override;

    // The stored value as a float (0 for data values), for readers on any thread: a host may
    // read while our message thread writes the value itself.
    float GetSharedFloat() const { return mSharedFloat.mValue.load(std::memory_order_relaxed); }

    const MappingTools::ValueMapping& GetMapping() const { return mMapping; }
    // The unit as the host sees it ("s-ms..." shows "s", "ms-s..." shows "ms").
    static std::string HostUnitText(const std::string& inUnit);
    // UTF-8 form of a host text (a String128 or a title); a lone surrogate gives the empty
    // text.
    static std::string HostTextToUtf8(const Steinberg::Vst::TChar* inText);

    // The host flags of a descriptor: its flags, plus kIsList for a program change and for a
    // discrete parameter with named items (a host then offers the names, not a number).
    static int32_t HostInfoFlags(uint32_t inHostFlags, bool inDiscrete, size_t inItemCount);

    OBJ_METHODS(VstParam, Steinberg::Vst::Parameter)

private:
    void FillHostInfo(const std::string& inName, const std::string& inUnit, float inDefault,
                      uint32_t inHostFlags, size_t inItemCount, Steinberg::Vst::UnitID inUnitId);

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

    MappingTools::ValueMapping mMapping;
    SharedFloat mSharedFloat;
};
} // namespace Talvesk::WrapperLib
