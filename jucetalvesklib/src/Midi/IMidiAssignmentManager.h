#pragma once
// The MIDI assignment manager every MIDI view of the editor receives: the configuration
// manager with the operations only its owner can answer (MIDI learn, the controller numbers
// of the parameter model, the internal assignment parameter). The controller core is one;
// the authoring tools use BasicMidiAssignmentManager. The builder and the widgets' MIDI-learn
// records read it through its learn-source face.
#include "jucetalvesklib/src/DeclarativeUI/Binding/IMidiLearnSource.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"

#include <cstdint>
#include <string>

namespace Talvesk::JuceTalveskLib
{
class IMidiAssignmentManager : public WrapperLib::MidiConfigManager,
                               public DeclarativeUI::IMidiLearnSource
{
public:
    ~IMidiAssignmentManager() override = default;

    // The user's configuration, without the controller layout's fallback.
    std::vector<std::pair<int32_t, int32_t>>
    GetLearnedControllers(int32_t inParamId, bool inOnlyNonExclusive) const override
    {
        return GetControllersAssignedToParam(inParamId, false, inOnlyNonExclusive);
    }

    virtual bool IsAftertouchController(int32_t inController) const = 0;
    virtual bool IsPitchBendController(int32_t inController) const = 0;
    bool CheckMidiAssignmentLimits(int32_t inChannels,
                                   int32_t inControllersPerChannel) const override = 0;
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
