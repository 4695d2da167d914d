#include "processorsdk/tools/dsp/Downsampler.h"

#include "processorsdk/tools/dsp/DownsamplerWavefront.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/dsp/tables/OversamplingDesigns.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Talvesk::dsp
{
namespace
{
constexpr float kSettledState = 1e-20f;
} // namespace

void Downsampler::DecimateWavefront(const float* inInput, float* outOutput, uint32_t inCount)
{
    // The sections run as a wavefront: at step t section k filters sample t - k, so the eight
    // sections work side by side instead of each waiting for the one before. Each section still
    // takes the same inputs in the same order through the same operations, so the output is
    // that of the plain cascade, bit for bit.
    constexpr std::size_t S = kWavefrontSections;
    const uint32_t factor = mFactor;
    const std::size_t total = static_cast<std::size_t>(inCount) * factor;
    const float gain = mGain;
    static_assert(S == wavefront::kSections);
    wavefront::Sections sections;
    float* const c = sections.c;
    float* const d1 = sections.d1;
    float* const d2 = sections.d2;
    float* const s1 = sections.s1;
    float* const s2 = sections.s2;
    float* const pipe = sections.pipe;
    for (std::size_t k = 0; k < S; ++k)
    {
        c[k] = mSections[k].c;
        d1[k] = mSections[k].d1;
        d2[k] = mSections[k].d2;
        s1[k] = mDecimationStates[k].s1;
        s2[k] = mDecimationStates[k].s2;
        pipe[k] = 0.0f;
    }
    const auto storeStates = [&]
    {
        for (std::size_t k = 0; k < S; ++k)
        {
            mDecimationStates[k].s1 = s1[k];
            mDecimationStates[k].s2 = s2[k];
        }
    };
    if (mWide)
    {
        wavefront::DecimateAvx2(sections, inInput, outOutput, total, factor, gain);
        storeStates();
        return;
    }
    const auto tick = [&](std::size_t inK, float inX)
    {
        const float y = inX + s1[inK];
        s1[inK] = c[inK] * inX - d1[inK] * y + s2[inK];
        s2[inK] = inX - d2[inK] * y;
        return y;
    };
    // Section S - 1 has just filtered sample inSample: keep it when it starts a group.
    const auto emit = [&](std::size_t inSample, float inY)
    {
        if (inSample % factor == 0)
            outOutput[inSample / factor] = inY;
    };

    // Filling: sections 0..t are busy at step t.
    for (std::size_t t = 0; t + 1 < S; ++t)
    {
        for (std::size_t k = t; k > 0; --k)
            pipe[k] = tick(k, pipe[k - 1]);
        pipe[0] = tick(0, inInput[t] * gain);
    }

    std::size_t t = S - 1;
#if defined(__SSE2__)
    {
        __m128 cA = _mm_load_ps(c), cB = _mm_load_ps(c + 4);
        __m128 d1A = _mm_load_ps(d1), d1B = _mm_load_ps(d1 + 4);
        __m128 d2A = _mm_load_ps(d2), d2B = _mm_load_ps(d2 + 4);
        __m128 s1A = _mm_load_ps(s1), s1B = _mm_load_ps(s1 + 4);
        __m128 s2A = _mm_load_ps(s2), s2B = _mm_load_ps(s2 + 4);
        __m128 yA = _mm_load_ps(pipe), yB = _mm_load_ps(pipe + 4);
        const __m128 gainV = _mm_set_ss(gain);
        const auto step = [&](std::size_t inT)
        {
            // Inputs: the new sample for section 0, each other section the output of the one
            // before it in the last step.
            const __m128 rotA = _mm_shuffle_ps(yA, yA, _MM_SHUFFLE(2, 1, 0, 3));
            const __m128 rotB = _mm_shuffle_ps(yB, yB, _MM_SHUFFLE(2, 1, 0, 3));
            const __m128 xA = _mm_move_ss(rotA, _mm_mul_ss(_mm_load_ss(inInput + inT), gainV));
            const __m128 xB = _mm_move_ss(rotB, rotA);
            yA = _mm_add_ps(xA, s1A);
            yB = _mm_add_ps(xB, s1B);
            s1A = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(cA, xA), _mm_mul_ps(d1A, yA)), s2A);
            s1B = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(cB, xB), _mm_mul_ps(d1B, yB)), s2B);
            s2A = _mm_sub_ps(xA, _mm_mul_ps(d2A, yA));
            s2B = _mm_sub_ps(xB, _mm_mul_ps(d2B, yB));
        };
        const auto last = [&]
        { return _mm_cvtss_f32(_mm_shuffle_ps(yB, yB, _MM_SHUFFLE(3, 3, 3, 3))); };
        // Step t emits sample t - (S - 1) when it starts a group. Whole groups (the kept sample,
        // then the factor - 1 dropped ones) need no division per step; only the last, short
        // group tests each step.
        for (float* kept = outOutput; t + factor <= total; ++kept)
        {
            step(t++);
            *kept = last();
            for (uint32_t j = 1; j < factor; ++j)
                step(t++);
        }
        for (; t < total; ++t)
        {
            step(t);
            const std::size_t at = t - (S - 1);
            if (at % factor == 0)
                outOutput[at / factor] = last();
        }
        _mm_store_ps(s1, s1A);
        _mm_store_ps(s1 + 4, s1B);
        _mm_store_ps(s2, s2A);
        _mm_store_ps(s2 + 4, s2B);
        _mm_store_ps(pipe, yA);
        _mm_store_ps(pipe + 4, yB);
    }
#endif
    for (; t < total; ++t)
    {
        for (std::size_t k = S - 1; k > 0; --k)
            pipe[k] = tick(k, pipe[k - 1]);
        pipe[0] = tick(0, inInput[t] * gain);
        emit(t - (S - 1), pipe[S - 1]);
    }

    // Draining: sections first..S-1 still have samples to take after the last input.
    for (std::size_t first = 1; first < S; ++first, ++t)
    {
        for (std::size_t k = S - 1; k >= first; --k)
            pipe[k] = tick(k, pipe[k - 1]);
        emit(t - (S - 1), pipe[S - 1]);
    }

    storeStates();
}

Downsampler::Downsampler(uint32_t inFactor) : mWide(simd::ChosenIsa() == simd::Isa::eAvx2)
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

template <bool Fused> float Downsampler::Filter(float inSample, std::vector<State>& ioStates) const
{
    // Transposed direct form II per section, numerator (1, c, 1). The fused form serves the wide
    // path's blocks too short for the wavefront, so that block lengths change no bit there.
    float x = inSample;
    const std::size_t count = mSections.size();
    for (std::size_t k = 0; k < count; ++k)
    {
        const Section& section = mSections[k];
        State& state = ioStates[k];
        const float y = x + state.s1;
        if constexpr (Fused)
        {
            state.s1 = std::fma(-section.d1, y, std::fma(section.c, x, state.s2));
            state.s2 = std::fma(-section.d2, y, x);
        }
        else
        {
            state.s1 = section.c * x - section.d1 * y + state.s2;
            state.s2 = x - section.d2 * y;
        }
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
        outOutput[i] = Filter<false>(outOutput[i], mInterpolationStates);
}

void Downsampler::Process(const float* inInput, float* outOutput, uint32_t inCount)
{
    if (mFactor == 0)
    {
        std::memset(outOutput, 0, static_cast<std::size_t>(inCount) * sizeof(float));
        return;
    }
    const std::size_t total = static_cast<std::size_t>(inCount) * mFactor;
    const bool silent =
        std::all_of(inInput, inInput + total, [](float inX) { return inX == 0.0f; });
    if (silent && mDecimationSettled)
    {
        std::memset(outOutput, 0, static_cast<std::size_t>(inCount) * sizeof(float));
        return;
    }
    if (mSections.size() == kWavefrontSections && total >= kWavefrontSections)
    {
        DecimateWavefront(inInput, outOutput, inCount);
    }
    else
    {
        // The wide path rounds as its wavefront does wherever the design has its sections.
        const bool fused = mWide && mSections.size() == kWavefrontSections;
        for (uint32_t i = 0; i < inCount; ++i)
        {
            const float* group = inInput + static_cast<std::size_t>(i) * mFactor;
            for (uint32_t j = 0; j < mFactor; ++j)
                mWork[j] = fused ? Filter<true>(group[j] * mGain, mDecimationStates)
                                 : Filter<false>(group[j] * mGain, mDecimationStates);
            outOutput[i] = mWork[0];
        }
    }
    SettleAfter(silent);
}

void Downsampler::SettleAfter(bool inSilent)
{
    if (inSilent)
    {
        // A tail below -400 dB is inaudible: end it, so later silence costs nothing.
        const bool tiny = std::all_of(mDecimationStates.begin(), mDecimationStates.end(),
                                      [](const State& inS) {
                                          return std::fabs(inS.s1) < kSettledState &&
                                                 std::fabs(inS.s2) < kSettledState;
                                      });
        if (tiny)
            std::fill(mDecimationStates.begin(), mDecimationStates.end(), State{});
        mDecimationSettled = tiny;
    }
    else
    {
        mDecimationSettled = false;
    }
}

void Downsampler::BeginSteps(wavefront::Sections& outSections) const
{
    for (std::size_t k = 0; k < kWavefrontSections; ++k)
    {
        outSections.c[k] = mSections[k].c;
        outSections.d1[k] = mSections[k].d1;
        outSections.d2[k] = mSections[k].d2;
        outSections.s1[k] = mDecimationStates[k].s1;
        outSections.s2[k] = mDecimationStates[k].s2;
        outSections.pipe[k] = 0.0f;
    }
}

void Downsampler::EndSteps(const wavefront::Sections& inSections, const float* inInput,
                           float* ioOutput, uint32_t inCount)
{
    const std::size_t total = static_cast<std::size_t>(inCount) * mFactor;
    const bool silent =
        std::all_of(inInput, inInput + total, [](float inX) { return inX == 0.0f; });
    if (silent && mDecimationSettled)
    {
        // Process would not have filtered this block: its zeros, the states untouched.
        std::memset(ioOutput, 0, static_cast<std::size_t>(inCount) * sizeof(float));
        return;
    }
    for (std::size_t k = 0; k < kWavefrontSections; ++k)
    {
        mDecimationStates[k].s1 = inSections.s1[k];
        mDecimationStates[k].s2 = inSections.s2[k];
    }
    SettleAfter(silent);
}
} // namespace Talvesk::dsp
