#pragma once
// Peak meter of N channels: instant attack, exponential fall-back of 20 dB in 1.7 s. The
// readings are its parameters "Level1".."LevelN" (normalised, clamped to 0..1), written after
// every block for the owner to read.
#include "processorsdk/tools/dsp/UnitModule.h"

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
    // ln 10 / 1.7: 20 dB per 1.7 s.
    static constexpr float kFallRate = 1.3544618f;

    explicit DigitalPPMN(std::string inName = "DigitalPPM")
        : dsp::UnitModule(std::move(inName), static_cast<int32_t>(N), 0, Names())
    {
    }

    void SetProcessingSetup(float inSampleRate, uint32_t /*inBlockSize*/) override
    {
        mK = inSampleRate > 0.0f ? kFallRate / inSampleRate : 0.0f;
        mD = std::exp(-std::clamp(mK, -88.37626f, 88.37626f));
    }
    void Reset(bool /*inHard*/) override { mPeaks.fill(0.0f); }
    bool PrepareBlock(dsp::ModuleProcessContext& /*ioContext*/) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        for (uint32_t c = 0; c < N; ++c)
        {
            const float* in = ioContext.Input(c);
            if (in == nullptr)
                continue;
            float peak = mPeaks[c];
            for (uint32_t i = 0; i < ioContext.numFrames; ++i)
            {
                const float x = std::fabs(in[i]);
                peak = peak < x ? x : x * mK + peak * mD;
            }
            mPeaks[c] = peak;
        }
        for (uint32_t c = 0; c < N; ++c)
            SetParamNormalized(c, std::clamp(mPeaks[c], 0.0f, 1.0f));
        return true;
    }

    float GetPeak(uint32_t inChannel) const { return mPeaks[inChannel]; }
    float GetFallCoefficient() const { return mD; }

private:
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (uint32_t c = 1; c <= N; ++c)
            names.push_back("Level" + std::to_string(c));
        return names;
    }

    float mK = 0.0f;
    float mD = 1.0f;
    std::array<float, N> mPeaks{};
};
} // namespace Talvesk::Processor
