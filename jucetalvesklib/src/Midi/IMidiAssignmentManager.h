#pragma once
// What a MIDI assignment manager adds for widgets and the controller: MIDI learn and the
// special controller numbers. This header holds those operations; the MIDI assignment
// subsystem extends it.
#include <cstdint>
#include <string>

namespace Talvesk::JuceTalveskLib
{
class IMidiAssignmentManager
{
public:
    virtual ~IMidiAssignmentManager() = default;

    virtual bool IsAftertouchController(int32_t inController) const = 0;
    virtual bool IsPitchBendController(int32_t inController) const = 0;
    virtual bool IsController130OnChannel16(int32_t inChannel, int32_t inController) const = 0;
    virtual bool IsMidiLearnActive() const = 0;
    virtual void SetMidiLearnActive(bool inOn) = 0;
    // The parameter selected for MIDI CC assignment, -1 when none.
    virtual int32_t MIDICCAssignmentParamChanged() = 0;
    virtual void SelectParamForMidiLearn(int32_t inParamId, bool inFlag) = 0;
    virtual int32_t GetMidiAssignParamId() const = 0;
    virtual int32_t GetMidiAssignmentChangedParamId() const = 0;
    virtual std::string GetParamName(int32_t inParamId) const = 0;
    // Whether the manager's tables have this many channels and controllers per channel; the
    // editors are built for 16 and 130.
    virtual bool CheckMidiLimits(int32_t inChannels, int32_t inControllersPerChannel) const
    {
        return inChannels == 16 && inControllersPerChannel == 130;
    }
};
} // namespace Talvesk::JuceTalveskLib
