#include "processorsdk/tools/dsp/primitives/KnottedSine.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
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
    mKnotIndex[0] = mKnotIndex[1] = ~uint64_t{0};
}

float KnottedSine::ReducedPhase(uint64_t inKnot) const
{
    // Whole turns off by plain arithmetic (the same on every processor); the rounding left is
    // far below what the float sine resolves.
    const double phase = mPhase + static_cast<double>(inKnot * kSpacing) * mIncrement;
    const auto turns = static_cast<double>(static_cast<int64_t>(phase * kTurnsPerRadian));
    return static_cast<float>(phase - turns * kTwoPiD);
}

bool KnottedSine::Held(uint64_t inKnot, float& outValue) const
{
    for (uint32_t k = 0; k < 2; ++k)
    {
        if (mKnotIndex[k] == inKnot)
        {
            outValue = mKnotValue[k];
            return true;
        }
    }
    return false;
}

float KnottedSine::Knot(uint64_t inKnot)
{
    float held = 0.0f;
    if (Held(inKnot, held))
        return held;
    float sine = 0.0f;
    float cosine = 0.0f;
    SinCosF(ReducedPhase(inKnot), sine, cosine);
    const uint32_t slot = mOlder;
    mKnotIndex[slot] = inKnot;
    mKnotValue[slot] = sine;
    mOlder = 1 - slot;
    return sine;
}

template <uint32_t N>
void KnottedSine::FillSpans(KnottedSine* const (&ioSines)[N], float* const (&outValues)[N],
                            uint64_t inFrame, uint32_t inCount, float inScale)
{
    if (inCount == 0)
        return;
    // Every knot of a short fill at once: the sines not held are taken together in lanes,
    // which give SinCosF's bits.
    const uint64_t firstKnot = inFrame / kSpacing;
    const uint64_t lastKnot = (inFrame + inCount - 1) / kSpacing + 1;
    const auto knots = static_cast<uint32_t>(lastKnot - firstKnot + 1);
    const bool batch = knots * N <= kBatchKnots;
    float values[kBatchKnots];
    if (batch)
    {
        float phases[kBatchKnots] = {};
        float sines[kBatchKnots];
        uint32_t slots[kBatchKnots];
        uint32_t pending = 0;
        for (uint32_t s = 0; s < N; ++s)
        {
            for (uint32_t k = 0; k < knots; ++k)
            {
                if (!ioSines[s]->Held(firstKnot + k, values[s * knots + k]))
                {
                    phases[pending] = ioSines[s]->ReducedPhase(firstKnot + k);
                    slots[pending++] = s * knots + k;
                }
            }
        }
        // Whole registers of four; the lanes past the knots (zero) are discarded.
        SinBlock(phases, sines, (pending + 3u) & ~3u);
        for (uint32_t p = 0; p < pending; ++p)
            values[slots[p]] = sines[p];
        for (uint32_t s = 0; s < N; ++s)
        {
            KnottedSine& sine = *ioSines[s];
            sine.mKnotIndex[0] = lastKnot - 1;
            sine.mKnotValue[0] = values[s * knots + knots - 2];
            sine.mKnotIndex[1] = lastKnot;
            sine.mKnotValue[1] = values[s * knots + knots - 1];
            sine.mOlder = 0;
        }
    }
    uint32_t i = 0;
    while (i < inCount)
    {
        const uint64_t frame = inFrame + i;
        const uint64_t knot = frame / kSpacing;
        const auto from = static_cast<uint32_t>(frame % kSpacing);
        const uint32_t count = std::min(kSpacing - from, inCount - i);
        float start[N];
        float rise[N];
        float* out[N];
        for (uint32_t s = 0; s < N; ++s)
        {
            if (batch)
            {
                const float* held = values + s * knots + (knot - firstKnot);
                start[s] = held[0];
                rise[s] = held[1] - start[s];
            }
            else
            {
                start[s] = ioSines[s]->Knot(knot);
                rise[s] = ioSines[s]->Knot(knot + 1) - start[s];
            }
            out[s] = outValues[s] + i;
        }
        const float* along = kAlong.data() + from;
        simd::ForEachLane(count,
                          [&]<typename T>(uint32_t inJ)
                          {
                              const T a = simd::Load<T>(along + inJ);
                              for (uint32_t s = 0; s < N; ++s)
                              {
                                  const T value = T(start[s]) + T(rise[s]) * a;
                                  simd::Store(out[s] + inJ, T(inScale) * value);
                              }
                          });
        i += count;
    }
}

void KnottedSine::Fill(uint64_t inFrame, float* outValues, uint32_t inCount, float inScale)
{
    KnottedSine* const sines[1] = {this};
    float* const outs[1] = {outValues};
    FillSpans<1>(sines, outs, inFrame, inCount, inScale);
}

void KnottedSine::FillPair(KnottedSine& ioFirst, KnottedSine& ioSecond, uint64_t inFrame,
                           float* outFirst, float* outSecond, uint32_t inCount, float inScale)
{
    KnottedSine* const sines[2] = {&ioFirst, &ioSecond};
    float* const outs[2] = {outFirst, outSecond};
    FillSpans<2>(sines, outs, inFrame, inCount, inScale);
}
} // namespace Talvesk::dsp
