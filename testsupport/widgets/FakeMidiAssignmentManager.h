#pragma once
// A MIDI assignment manager for builder and widget tests: no learn state, and limits that a
// test can set to other values than the editors expect.
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"

namespace Talvesk::Test
{
class FakeMidiAssignmentManager : public JuceTalveskLib::IMidiAssignmentManager
{
public:
    bool IsAftertouchController(int32_t) const override { return false; }
    bool IsPitchBendController(int32_t) const override { return false; }
    bool IsController130OnChannel16(int32_t inChannel, int32_t inController) const override
    {
        return inChannel == 16 && inController == 130;
    }
    bool IsMidiLearnActive() const override { return false; }
    void SetMidiLearnActive(bool) override {}
    int32_t MIDICCAssignmentParamChanged() override { return -1; }
    void SelectParamForMidiLearn(int32_t, bool) override {}
    int32_t GetMidiAssignParamId() const override { return -1; }
    int32_t GetMidiAssignmentChangedParamId() const override { return -1; }
    std::string GetParamName(int32_t) const override { return {}; }
    bool CheckMidiLimits(int32_t inChannels, int32_t inControllers) const override
    {
        return inChannels == mChannels && inControllers == mControllersPerChannel;
    }

    int32_t mChannels = 16;
    int32_t mControllersPerChannel = 130;
};
} // namespace Talvesk::Test
