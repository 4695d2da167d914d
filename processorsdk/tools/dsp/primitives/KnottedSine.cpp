#include "processorsdk/tools/dsp/primitives/KnottedSine.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/primitives/KnottedSineLanes.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
constexpr double kTwoPiD = 6.283185307179586;
constexpr double kTurnsPerRadian = 1.0 / kTwoPiD;

// How far along its span each frame lies, j / kSpacing (exact).
constexpr auto kAlong = []
{
    std::array<float, KnottedSine::kSpacing> along{};
    for (uint32_t j = 0; j < KnottedSine::kSpacing; ++j)
        along[j] = static_cast<float>(j) / static_cast<float>(KnottedSine::kSpacing);
    return along;
}();
} // namespace

void KnottedSine::Start(double inPhase, double inIncrement)
{
    mPhase = inPhase;
    mIncrement = inIncrement;
    mCacheValid = false;
}

float KnottedSine::ReducedPhase(uint64_t inKnot) const
{
    // Whole turns off by plain arithmetic (the same on every processor); the rounding left is
    // far below what the float sine resolves.
    const double phase = mPhase + static_cast<double>(inKnot * kSpacing) * mIncrement;
    const auto turns = static_cast<double>(static_cast<int64_t>(phase * kTurnsPerRadian));
    return static_cast<float>(phase - turns * kTwoPiD);
}

template <uint32_t N>
void KnottedSine::MakeKnots(KnottedSine* const (&ioSines)[N], uint64_t inKnot)
{
    // Whole registers of lanes, which give SinCosF's bits.
    static_assert(kCachedKnots % 8 == 0);
    float phases[N * kCachedKnots];
    float sines[N * kCachedKnots];
    for (uint32_t s = 0; s < N; ++s)
        for (uint32_t k = 0; k < kCachedKnots; ++k)
            phases[s * kCachedKnots + k] = ioSines[s]->ReducedPhase(inKnot + k);
    SinBlock(phases, sines, N * kCachedKnots);
    for (uint32_t s = 0; s < N; ++s)
    {
        KnottedSine& sine = *ioSines[s];
        std::copy_n(sines + s * kCachedKnots, kCachedKnots, sine.mCache);
        sine.mCacheFirst = inKnot;
        sine.mCacheValid = true;
    }
}

template <uint32_t N>
void KnottedSine::FillSpans(KnottedSine* const (&ioSines)[N], std::array<float*, N> outValues,
                            uint64_t inFrame, uint32_t inCount, float inScale)
{
    static_assert(N == 1 || N == 2);
    const bool wide = simd::ChosenIsa() == simd::Isa::eAvx2;
    uint32_t i = 0;
    while (i < inCount)
    {
        const uint64_t frame = inFrame + i;
        const uint64_t knot = frame / kSpacing;
        const auto from = static_cast<uint32_t>(frame % kSpacing);
        const uint32_t count = std::min(kSpacing - from, inCount - i);
        bool made = true;
        for (uint32_t s = 0; s < N; ++s)
            made &= ioSines[s]->Caches(knot) && ioSines[s]->Caches(knot + 1);
        if (!made)
            MakeKnots(ioSines, knot);
        float start[N];
        float rise[N];
        float* out[N];
        for (uint32_t s = 0; s < N; ++s)
        {
            const KnottedSine& sine = *ioSines[s];
            const float* held = sine.mCache + (knot - sine.mCacheFirst);
            start[s] = held[0];
            rise[s] = held[1] - start[s];
            // In a register: paired with its neighbour in one vector it was spilled and
            // loaded back wide over two narrow stores.
            float* base = outValues[s];
            asm("" : "+r"(base));
            out[s] = base + i;
        }
        const float* along = kAlong.data() + from;
        uint32_t j = wide ? KnottedSpanLinesAvx2(N, start, rise, out, along, inScale, count) : 0;
        // Spans are mostly whole registers of eight: the narrower widths only when frames are left.
        if (j + 4 <= count)
            j = knottedlanes::SpanLines<simd::F4, N>(start, rise, out, along, inScale, j, count);
        if (j < count)
            knottedlanes::SpanLines<float, N>(start, rise, out, along, inScale, j, count);
        i += count;
    }
}

void KnottedSine::Fill(uint64_t inFrame, float* outValues, uint32_t inCount, float inScale)
{
    KnottedSine* const sines[1] = {this};
    FillSpans<1>(sines, {outValues}, inFrame, inCount, inScale);
}

void KnottedSine::FillPair(KnottedSine& ioFirst, KnottedSine& ioSecond, uint64_t inFrame,
                           float* outFirst, float* outSecond, uint32_t inCount, float inScale)
{
    KnottedSine* const sines[2] = {&ioFirst, &ioSecond};
    FillSpans<2>(sines, {outFirst, outSecond}, inFrame, inCount, inScale);
}
} // namespace Talvesk::dsp
