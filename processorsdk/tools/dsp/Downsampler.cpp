#include "processorsdk/tools/dsp/Downsampler.h"

#include "processorsdk/tools/dsp/tables/OversamplingDesigns.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Talvesk::dsp
{
namespace
{
constexpr float kSettledState = 1e-20f;
} // namespace

Downsampler::Downsampler(uint32_t inFactor)
{
    SetDesign(std::min(inFactor, kMaxFactor));
}

void Downsampler::SetDesign(uint32_t inFactor)
{
    const tables::BiquadCascadeDesign& design = tables::FindOversamplingDesign(inFactor);
    mFactor = inFactor;
    mWork.assign(std::max<uint32_t>(inFactor, 1u), 0.0f);
    mGain = design.GetGain();
    mFactorGain = static_cast<float>(inFactor) * mGain;
    mLatency = design.GetLatency();

    const auto zeros = design.GetZeroCoefficients();
    const auto poles = design.GetPoleCoefficients();
    const std::size_t sections = std::min(zeros.size(), poles.size() / 2);
    mSections.resize(sections);
    for (std::size_t k = 0; k < sections; ++k)
    {
        mSections[k].c = zeros[k];
        mSections[k].d1 = poles[2 * k];
        mSections[k].d2 = poles[2 * k + 1];
    }
    mInterpolationStates.assign(sections, State{});
    mDecimationStates.assign(sections, State{});
}

void Downsampler::Reset()
{
    std::fill(mInterpolationStates.begin(), mInterpolationStates.end(), State{});
    std::fill(mDecimationStates.begin(), mDecimationStates.end(), State{});
    mDecimationSettled = true;
}

float Downsampler::Filter(float inSample, std::vector<State>& ioStates) const
{
    // Transposed direct form II per section, numerator (1, c, 1).
    float x = inSample;
    const std::size_t count = mSections.size();
    for (std::size_t k = 0; k < count; ++k)
    {
        const Section& section = mSections[k];
        State& state = ioStates[k];
        const float y = x + state.s1;
        state.s1 = section.c * x - section.d1 * y + state.s2;
        state.s2 = x - section.d2 * y;
        x = y;
    }
    return x;
}

void Downsampler::Upsample(const float* inInput, float* outOutput, uint32_t inCount)
{
    const std::size_t total = static_cast<std::size_t>(inCount) * mFactor;
    if (total == 0)
        return;
    std::memset(outOutput, 0, total * sizeof(float));
    for (uint32_t j = 0; j < inCount; ++j)
        outOutput[static_cast<std::size_t>(j) * mFactor] = inInput[j] * mFactorGain;
    for (std::size_t i = 0; i < total; ++i)
        outOutput[i] = Filter(outOutput[i], mInterpolationStates);
}

void Downsampler::Process(const float* inInput, float* outOutput, uint32_t inCount)
{
    if (mFactor == 0)
    {
        std::memset(outOutput, 0, static_cast<std::size_t>(inCount) * sizeof(float));
        return;
    }
    const std::size_t total = static_cast<std::size_t>(inCount) * mFactor;
    const bool silent = std::all_of(inInput, inInput + total, [](float inX) { return inX == 0.0f; });
    if (silent && mDecimationSettled)
    {
        std::memset(outOutput, 0, static_cast<std::size_t>(inCount) * sizeof(float));
        return;
    }
    for (uint32_t i = 0; i < inCount; ++i)
    {
        const float* group = inInput + static_cast<std::size_t>(i) * mFactor;
        for (uint32_t j = 0; j < mFactor; ++j)
            mWork[j] = Filter(group[j] * mGain, mDecimationStates);
        outOutput[i] = mWork[0];
    }
    if (silent)
    {
        // A tail below -400 dB is inaudible: end it, so later silence costs nothing.
        const bool tiny =
            std::all_of(mDecimationStates.begin(), mDecimationStates.end(), [](const State& inS)
                        { return std::fabs(inS.s1) < kSettledState && std::fabs(inS.s2) < kSettledState; });
        if (tiny)
            std::fill(mDecimationStates.begin(), mDecimationStates.end(), State{});
        mDecimationSettled = tiny;
    }
    else
    {
        mDecimationSettled = false;
    }
}
} // namespace Talvesk::dsp
