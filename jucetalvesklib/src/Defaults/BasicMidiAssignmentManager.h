#pragma once
// The MIDI assignment manager of the stand-alone model: the configuration manager with neutral
// answers for MIDI learn.
#include "basictools/singleton/CSingleton.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"

namespace Talvesk::JuceTalveskLib
{
class BasicMidiAssignmentManager : public IMidiAssignmentManager,
                                   public CSingleton<BasicMidiAssignmentManager>
{
public:
    BasicMidiAssignmentManager() = default;

    bool IsAftertouchController(int32_t) const override { return false; }
    bool IsPitchBendController(int32_t) const override { return false; }
    bool CheckMidiAssignmentLimits(int32_t, int32_t) const override { return true; }
    bool IsMidiLearnActive() const override { return false; }
    // The authoring tools learn no MIDI, so learning has no target here either; the product's
    // controller (ControllerMidi) is the manager that learns.
    void SetMidiLearnActive(bool) override {}
    int32_t GetMidiLearnTargetParamId() override { return -1; }
    void SetMidiLearnTargetParamId(int32_t, bool) override {}
    int32_t GetMidiLearnState() const override { return -1; }
    int32_t GetMidiAssignmentParamId() const override { return -1; }
    std::string GetParamName(int32_t) const override { return {}; }
};
} // namespace Talvesk::JuceTalveskLib
