#pragma once
// What processor hosting (the plug-ins manager, the process data manager and the mixer) asks of
// the controller. The controller core implements it; tests use a controller of their own.
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/TalveskProcessor/SlotView.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace Talvesk::WrapperLib
{
// Up to three values that a slot's polyphony limiter imposes, in the limiter's order.
struct PolyLimiterValues
{
    struct Entry
    {
        bool mPresent = false;
        uint32_t mParameterId = 0;
        float mValue = 0.0f;
    };
    Entry mEntries[3];
};

// A MIDI controller's assignment in the current MIDI configuration.
struct MidiAssignment
{
    int32_t mTarget = -1;
    bool mFound = false;
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
    int32_t mTakeoverMode = 0;
    bool mRelative = false;
};

class IMacroEvaluation;
class OutputMidiManager;

class IParametersModifier
{
public:
    struct DataValue
    {
        uint32_t mType = 0;
        int32_t mSize = 0;
        const void* mData = nullptr;
    };

    virtual float GetNormalizedValue(uint32_t inId) = 0;
    // The current float of a parameter of the view's slot; nothing for a missing parameter or
    // a data value.
    virtual std::optional<float> GetFloatValue(uint32_t inGlobalId, const SlotView& inView) = 0;
    virtual DataValue GetDataValue(uint32_t inGlobalId) = 0;
    // A slot's values as the value caches keep them: outHost[i] the normalised value of host
    // parameter i, outInternal[i] the float of internal parameter i when it holds 4 bytes (else
    // left as it was). By default one GetNormalizedValue or GetDataValue each; the controller
    // looks its slot record up once.
    virtual void ReadSlotValues(uint32_t inSlot, std::atomic<float>* outHost, size_t inHostCount,
                                std::atomic<float>* outInternal, size_t inInternalCount);
    virtual bool ShouldReadBackAllParameters(uint32_t inSlot) = 0;
    // Null for slots from 3 on or a slot without limiter.
    virtual const PolyLimiterValues* GetPolyLimiter(uint32_t inSlot) = 0;

    // The controller core's services used by the process data manager and the mixer.
    // Instrument now loaded in the slot (0 = empty).
    virtual uint32_t GetSlotInstrumentId(uint32_t inSlot) = 0;
    // Entry of the slot's table of the controller's reserved parameters (0 keyboard notes,
    // 4 PresetLoading).
    virtual std::optional<uint32_t> GetReservedParamId(uint32_t inIndex, uint32_t inSlot) = 0;
    // Entry of the slot's reserved internal parameters (5 "MIDI Channel").
    virtual std::optional<uint32_t> GetReservedInternalParamId(uint32_t inIndex,
                                                               uint32_t inSlot) = 0;
    // The descriptor of a global id in its slot's current instrument.
    virtual const ParameterDescriptor& GetDescriptor(uint32_t inGlobalId) = 0;
    // Message thread: a value or data block coming from an engine (origin 3).
    virtual bool SetParamValueFromEngine(uint32_t inGlobalId, float inValue) = 0;
    virtual bool SetParamDataFromEngine(uint32_t inGlobalId, const void* inData,
                                        uint64_t inSize) = 0;
    // Whether the host called process at least once.
    virtual bool IsProcessStarted() = 0;
    // Message thread, after the 20 ms drain: exchange and apply the engines' read-back values.
    virtual void ApplyReadBackValues() {}
    // The mapping manager's engine side once it is ready; null before, after and without one.
    virtual IMacroEvaluation* GetMacroEvaluation() { return nullptr; }
    // The MIDI assignment of (controller 0..129, channel 0..15); nothing assigned by default.
    virtual MidiAssignment GetMidiAssignment(uint32_t /*inController*/, uint32_t /*inChannel*/)
    {
        return {};
    }
    // Takeover of a scaled controller value against ioCurrent; false refuses the value.
    virtual bool ApplyTakeover(uint32_t /*inController*/, uint32_t /*inChannel*/,
                               int32_t /*inMode*/, float inScaled, float& ioCurrent)
    {
        ioCurrent = inScaled;
        return true;
    }
    virtual bool IsMidiAssignmentBlocked() { return false; }
    // The controller's MIDI-helper tables go back to "unknown" when the transport starts.
    virtual void ResetMidiHelperTables() {}
    // The MIDI output that engine values and notes go to; null without one.
    virtual OutputMidiManager* GetOutputMidiManager() { return nullptr; }

    virtual ~IParametersModifier() = default;
};
} // namespace Talvesk::WrapperLib
