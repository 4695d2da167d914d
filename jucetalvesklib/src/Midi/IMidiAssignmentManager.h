#pragma once
// The MIDI assignment manager every MIDI view of the editor receives: the configuration
// manager with the operations only its owner can answer (MIDI learn, the controller numbers
// of the parameter model, the internal assignment parameter). The controller core is one;
// the authoring tools use BasicMidiAssignmentManager.
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"

#include <cstdint>
#include <string>

namespace Talvesk::JuceTalveskLib
{
class IMidiAssignmentManager : public WrapperLib::MidiConfigManager
{
public:
    ~IMidiAssignmentManager() override = default;

    virtual bool IsAftertouchController(int32_t inController) const = 0;
    virtual bool IsPitchBendController(int32_t inController) const = 0;
    // Whether the parameter model's helper layout has this many channels and controllers per
    // channel; the configuration tables are built for 16 and 130.
    virtual bool CheckMidiAssignmentLimits(int32_t inChannels,
                                           int32_t inControllersPerChannel) const = 0;
    virtual bool IsMidiLearnActive() const = 0;
    virtual void SetMidiLearnActive(bool inOn) = 0;
    // The parameter the next learned control is bound to, -1 when none.
    virtual int32_t GetMidiLearnTargetParamId() = 0;
    virtual void SetMidiLearnTargetParamId(int32_t inParamId, bool inFallback) = 0;
    // The learn switch as an integer, -1 when unavailable.
    virtual int32_t GetMidiLearnState() const = 0;
    // The internal data parameter through which assignment records travel.
    virtual int32_t GetMidiAssignmentParamId() const = 0;
    virtual std::string GetParamName(int32_t inParamId) const = 0;
};
} // namespace Talvesk::JuceTalveskLib
