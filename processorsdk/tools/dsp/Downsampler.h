#pragma once
// Integer-factor sample-rate converter used for oversampling: Upsample raises a block by zero
// stuffing and low-pass filtering, Process brings one back down by low-pass filtering and keeping
// the first sample of each group. The low-pass is the cascade of second-order sections the design
// table holds for the factor. Interpolation and decimation keep separate filter states, so one
// object can raise a stream and bring the processed result back down. Allocates only when built.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/DownsamplerWavefront.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Talvesk::dsp
{
class Downsampler
{
public:
    static constexpr uint32_t kMaxFactor = 32;

    // Factors above kMaxFactor are limited to it; a factor without a design yields silence.
    explicit Downsampler(uint32_t inFactor);

    // Zeroes both filter states.
    void Reset();
    // inInput: inCount samples; outOutput: inCount * factor samples. The buffers must not overlap.
    void Upsample(const float* inInput, float* outOutput, uint32_t inCount);
    // inInput: inCount * factor samples; outOutput: inCount samples. Silent input through a
    // settled filter is not filtered: the output is zeros at once.
    void Process(const float* inInput, float* outOutput, uint32_t inCount);
    // The decimation states are all zero (silence in gives silence out without filtering).
    bool IsDecimationSettled() const { return mDecimationSettled; }
    // A caller that makes a block's input itself may run its decimation step by step beside its
    // own work (DownsamplerSteps.h, AVX2): where RunsInSteps(inCount) holds, BeginSteps gives
    // the cascade as the steps start it, and EndSteps takes it back with the block's input
    // (inCount * factor samples) and its output, leaving the output and the filter as Process
    // on that input would.
    bool RunsInSteps(uint32_t inCount) const
    {
        return mWide && mSections.size() == kWavefrontSections &&
               static_cast<std::size_t>(inCount) * mFactor >= kWavefrontSections;
    }
    void BeginSteps(wavefront::Sections& outSections) const;
    void EndSteps(const wavefront::Sections& inSections, const float* inInput, float* ioOutput,
                  uint32_t inCount);
    void Downsample(const float* inInput, float* outOutput, uint32_t inCount)
    {
        Process(inInput, outOutput, inCount);
    }

    uint32_t GetFactor() const { return mFactor; }
    // Latency figure stored with the design (samples at the low rate).
    int32_t GetLatency() const { return mLatency; }
    float GetGain() const { return mGain; }
    uint32_t GetNumSections() const { return static_cast<uint32_t>(mSections.size()); }

private:
    struct Section
    {
        float c = 0.0f;
        float d1 = 0.0f;
        float d2 = 0.0f;
    };
    struct State
    {
        float s1 = 0.0f;
        float s2 = 0.0f;
    };

    void SetDesign(uint32_t inFactor);
    // One sample through the sections; Fused with the wide wavefront's roundings (Steps::Step).
    template <bool Fused> float Filter(float inSample, std::vector<State>& ioStates) const;
    // Every design in the table has this many sections.
    static constexpr std::size_t kWavefrontSections = 8;
    // Process's filtering for a cascade of kWavefrontSections sections and a block of at least
    // that many input samples.
    void DecimateWavefront(const float* inInput, float* outOutput, uint32_t inCount);
    // The end of Process on a block that was filtered (inSilent: its input was all zeros).
    void SettleAfter(bool inSilent);

    uint32_t mFactor = 1;
    float mGain = 0.0f;
    float mFactorGain = 0.0f;
    int32_t mLatency = 0;
    std::vector<Section> mSections;
    std::vector<State> mInterpolationStates;
    std::vector<State> mDecimationStates;
    bool mDecimationSettled = true;
    // The wavefront steps run on AVX2 (chosen when built).
    bool mWide = false;
    AlignedFloatVector mWork;
};
} // namespace Talvesk::dsp
