#pragma once
// The level meter the synth frame runs on its final output: a two-channel peak follower with an
// instant attack and a fall-back of 20 dB in 1.7 s, read through its parameters "Level1" and
// "Level2" (normalised, 0..1). Kept beside the frame as the frame's own meter until the effect
// section's meter is available to it.
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/primitives/PeakFollower.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::Processor
{
class SynthLevelMeter : public dsp::UnitModule
{
public:
    static constexpr uint32_t kNumChannels = 2;
    // One reading per channel, in channel order.
    enum EParam : uint32_t
    {
        kLevel1 = 0,
        kLevel2 = 1,
    };
    static constexpr uint32_t kParameterCount = kNumChannels;

    explicit SynthLevelMeter(std::string inName = "DigitalPPM");

    void SetProcessingSetup(float inSampleRate, uint32_t /*inBlockSize*/) override
    {
        for (dsp::PeakFollower& follower : mFollowers)
            follower.SetSampleRate(inSampleRate);
    }
    void Reset(bool) override
    {
        for (dsp::PeakFollower& follower : mFollowers)
            follower.Clear();
    }
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        for (uint32_t c = 0; c < kNumChannels; ++c)
        {
            const float* in = ioContext.Input(c);
            if (in == nullptr)
                continue;
            const float peak = mFollowers[c].Process(in, ioContext.numFrames);
            mParams[kLevel1 + c].SetNormalized(std::clamp(peak, 0.0f, 1.0f));
        }
        return true;
    }

    float GetPeak(uint32_t inChannel) const { return mFollowers[inChannel].peak; }

private:
    std::array<dsp::PeakFollower, kNumChannels> mFollowers{};
};

inline constexpr std::array<dsp::ParamRecord, SynthLevelMeter::kParameterCount>
    kSynthLevelMeterParams{{
        dsp::IdentityParam(SynthLevelMeter::kLevel1, "Level1"),
        dsp::IdentityParam(SynthLevelMeter::kLevel2, "Level2"),
    }};
static_assert(dsp::IsWellFormedParamTable(kSynthLevelMeterParams));

inline SynthLevelMeter::SynthLevelMeter(std::string inName)
    : dsp::UnitModule(std::move(inName), kNumChannels, 0, dsp::MakeParams(kSynthLevelMeterParams))
{
}
} // namespace Talvesk::Processor
