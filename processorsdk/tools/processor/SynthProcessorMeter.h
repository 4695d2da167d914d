#pragma once
// The level meter the synth frame runs on its final output: a two-channel peak follower with an
// instant attack and a fall-back of 20 dB in 1.7 s, read through its parameters "Level1" and
// "Level2" (normalised, 0..1). Kept beside the frame as the frame's own meter until the effect
// section's meter is available to it.
#include "processorsdk/tools/dsp/UnitModule.h"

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
    static constexpr uint32_t kParameterCount = kNumChannels;

    explicit SynthLevelMeter(std::string inName = "DigitalPPM")
        : dsp::UnitModule(std::move(inName), kNumChannels, 0,
                          std::vector<std::string>{"Level1", "Level2"})
    {
    }

    void SetProcessingSetup(float inSampleRate, uint32_t /*inBlockSize*/) override
    {
        // ln 10 / 1.7 per second of fall-back.
        mRelease = inSampleRate > 0.0f ? 1.3544618f / inSampleRate : 0.0f;
        mDecay = std::exp(-std::clamp(mRelease, -88.37626f, 88.37626f));
    }
    void Reset(bool) override { mPeaks.fill(0.0f); }
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        for (uint32_t c = 0; c < kNumChannels; ++c)
        {
            const float* in = ioContext.Input(c);
            if (in == nullptr)
                continue;
            float peak = mPeaks[c];
            for (uint32_t i = 0; i < ioContext.numFrames; ++i)
            {
                const float x = std::fabs(in[i]);
                peak = peak < x ? x : x * mRelease + peak * mDecay;
            }
            mPeaks[c] = peak;
            mParams[c].SetNormalized(std::clamp(peak, 0.0f, 1.0f));
        }
        return true;
    }

    float GetPeak(uint32_t inChannel) const { return mPeaks[inChannel]; }

private:
    std::array<float, kNumChannels> mPeaks{};
    float mRelease = 0.0f;
    float mDecay = 1.0f;
};
} // namespace Talvesk::Processor
