/*
 * Each input channel feeds its own follower in ProcessBlock, and the follower's peak is then
 * copied into the parameter with the same index, so audio only enters and readings leave as
 * parameters. SetProcessingSetup hands the followers the sample rate, and Reset clears them
 * without touching the parameters, which change at the next block.
 */
#pragma once
// Peak meter of N channels: instant attack, exponential fall-back of 20 dB in 1.7 s. The
// readings are its parameters "Level1".."LevelN" (normalised, clamped to 0..1), written after
// every block for the owner to read.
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
template <uint32_t N> class DigitalPPMN : public dsp::UnitModule
{
public:
    static constexpr uint32_t kParameterCount = N;
    static constexpr uint32_t kNumInputs = N;
    static constexpr uint32_t kNumOutputs = 0;
    static constexpr float kFallRate = dsp::PeakFollower::kFallRate;

    explicit DigitalPPMN(std::string inName = "DigitalPPM")
        : dsp::UnitModule(std::move(inName), static_cast<int32_t>(N), 0, Names())
    {
    }

    void SetProcessingSetup(float inSampleRate, uint32_t /*inBlockSize*/) override
    {
        for (dsp::PeakFollower& follower : mFollowers)
            follower.SetSampleRate(inSampleRate);
    }
    void Reset(bool /*inHard*/) override
    {
        for (dsp::PeakFollower& follower : mFollowers)
            follower.Clear();
    }
    bool PrepareBlock(dsp::ModuleProcessContext& /*ioContext*/) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        for (uint32_t c = 0; c < N; ++c)
        {
            const float* in = ioContext.Input(c);
            // An unconnected channel skips its follower, so its peak neither rises nor falls and
            // the last reading holds.
            if (in == nullptr)
                continue;
            mFollowers[c].Process(in, ioContext.numFrames);
        }
        // Published for all N channels, skipped ones too. A peak of 1.4 reads as 1.0 here, while
        // GetPeak still returns 1.4.
        for (uint32_t c = 0; c < N; ++c)
            SetParamNormalized(c, std::clamp(mFollowers[c].peak, 0.0f, 1.0f));
        return true;
    }

    float GetPeak(uint32_t inChannel) const { return mFollowers[inChannel].peak; }
    float GetFallCoefficient() const { return mFollowers[0].decay; }

private:
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        // Counts from 1 while parameter indices count from 0: index 0 is "Level1".
        for (uint32_t c = 1; c <= N; ++c)
            names.push_back("Level" + std::to_string(c));
        return names;
    }

    std::array<dsp::PeakFollower, N> mFollowers{};
};
} // namespace Talvesk::Processor
