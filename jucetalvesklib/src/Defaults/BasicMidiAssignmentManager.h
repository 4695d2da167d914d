#pragma once
// The MIDI assignment manager of the stand-alone model: the configuration manager with fixed
// answers for MIDI learn.
#include "basictools/singleton/CSingleton.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"

namespace Talvesk::JuceTalveskLib
{
class BasicMidiAssignmentManager : public IMidiAssignmentManager,
                                   public WrapperLib::MidiConfigManager,
                                   public CSingleton<BasicMidiAssignmentManager>
{
public:
    BasicMidiAssignmentManager() = default;

    bool IsAftertouchController(int32_t) const override { return false; }
    bool IsPitchBendController(int32_t) const override { return false; }
    bool IsController130OnChannel16(int32_t, int32_t) const override { return true; }
    bool IsMidiLearnActive() const override { return false; }
    // The authoring tools learn no MIDI; the MIDI-assignment manager of the product does.
    void SetMidiLearnActive(bool) override {}
    int32_t MIDICCAssignmentParamChanged() override { return -1; }
    void SelectParamForMidiLearn(int32_t, bool) override {}
    int32_t GetMidiAssignParamId() const override { return -1; }
    int32_t GetMidiAssignmentChangedParamId() const override { return -1; }
    std::string GetParamName(int32_t) const override { return {}; }
};
} // namespace Talvesk::JuceTalveskLib
