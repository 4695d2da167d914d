#pragma once
// A MIDI assignment manager for builder and widget tests: a real configuration manager with a
// learn state and target kept in members, and limits that a test can set to other values than
// the editors expect.
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"

#include <map>

namespace Talvesk::Test
{
class FakeMidiAssignmentManager : public JuceTalveskLib::IMidiAssignmentManager
{
public:
    bool IsAftertouchController(int32_t inController) const override { return inController == 128; }
    bool IsPitchBendController(int32_t inController) const override { return inController == 129; }
    bool CheckMidiAssignmentLimits(int32_t inChannels, int32_t inControllers) const override
    {
        return inChannels == mChannels && inControllers == mControllersPerChannel;
    }
    bool IsMidiLearnActive() const override { return mLearnActive; }
    void SetMidiLearnActive(bool inOn) override { mLearnActive = inOn; }
    int32_t GetMidiLearnTargetParamId() override { return mLearnTarget; }
    void SetMidiLearnTargetParamId(int32_t inParamId, bool inFallback) override
    {
        mLearnTarget = inParamId;
        for (IListener* listener : std::vector<IListener*>(GetListeners()))
            listener->OnMidiLearnTargetChanged(inParamId, inFallback);
    }
    int32_t GetMidiLearnState() const override { return mLearnActive ? 1 : 0; }
    int32_t GetMidiAssignmentParamId() const override { return mAssignmentParamId; }
    std::string GetParamName(int32_t inParamId) const override
    {
        const auto found = mNames.find(inParamId);
        return found != mNames.end() ? found->second : std::string();
    }

    int32_t mChannels = 16;
    int32_t mControllersPerChannel = 130;
    bool mLearnActive = false;
    int32_t mLearnTarget = -1;
    int32_t mAssignmentParamId = -1;
    std::map<int32_t, std::string> mNames;
};
} // namespace Talvesk::Test
