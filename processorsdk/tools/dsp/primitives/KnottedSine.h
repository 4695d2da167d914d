#pragma once
// A slow sine for modulators: sin(phase + F * increment) at frame F of its stream, computed
// exactly at every kSpacing-th frame (the knots) and joined by straight lines in between. Each
// frame's value depends only on its place in the stream and the two knots around it, so how
// the stream is cut into blocks changes no bit, nothing accumulates from frame to frame (no
// drift), and every processor gives the same bits.
//
// Between knots the line lies below the sine's arc by at most (kSpacing * increment)^2 / 8 of
// its amplitude: 2.2e-6 for 1 Hz at 48 kHz, 5.6e-7 at 96 kHz.
#include <array>
#include <cstdint>

namespace Talvesk::dsp
{
class KnottedSine
{
public:
    static constexpr uint32_t kSpacing = 32;

    // A new clock: frame 0 has inPhase, each frame adds inIncrement (radians).
    void Start(double inPhase, double inIncrement);
    // Frames inFrame.. inFrame + inCount - 1 into outValues, each times inScale (after the
    // line, so a scale of 1 changes no bit).
    void Fill(uint64_t inFrame, float* outValues, uint32_t inCount, float inScale = 1.0f);
    // Fill for two clocks over the same frames, walking the spans once: the bits of two Fills.
    static void FillPair(KnottedSine& ioFirst, KnottedSine& ioSecond, uint64_t inFrame,
                         float* outFirst, float* outSecond, uint32_t inCount,
                         float inScale = 1.0f);

    // Calls inVisit(i) for the first and the last frame of each span between knots that a fill
    // of frames inFrame.. inFrame + inCount - 1 covers, i counted from inFrame. Along a span
    // the values (scaled or not) only rise or only fall, so these hold the fill's extremes.
    template <typename Visit>
    static void ForEachSpanEnd(uint64_t inFrame, uint32_t inCount, Visit&& inVisit)
    {
        for (uint32_t i = 0; i < inCount;)
        {
            const auto from = static_cast<uint32_t>((inFrame + i) % kSpacing);
            const uint32_t count = kSpacing - from < inCount - i ? kSpacing - from : inCount - i;
            inVisit(i);
            inVisit(i + count - 1);
            i += count;
        }
    }

private:
    // Knots are made in batches of this many from the first one a span needs and kept: blocks
    // move forward, so the next several blocks find theirs made.
    static constexpr uint32_t kCachedKnots = 16;
    // The knot's phase with its whole turns taken off, the argument of its sine.
    float ReducedPhase(uint64_t inKnot) const;
    bool Caches(uint64_t inKnot) const
    {
        return mCacheValid && inKnot - mCacheFirst < kCachedKnots;
    }
    // Every clock's knots inKnot.. inKnot + kCachedKnots - 1, their sines taken together.
    template <uint32_t N> static void MakeKnots(KnottedSine* const (&ioSines)[N], uint64_t inKnot);
    // The outputs by value, in registers: a table the caller has just stored would be loaded
    // as one vector, which waits for the stores to leave instead of taking them.
    template <uint32_t N>
    static void FillSpans(KnottedSine* const (&ioSines)[N], std::array<float*, N> outValues,
                          uint64_t inFrame, uint32_t inCount, float inScale);

    double mPhase = 0.0;
    double mIncrement = 0.0;
    // Knots mCacheFirst.. mCacheFirst + kCachedKnots - 1, once made.
    float mCache[kCachedKnots] = {};
    uint64_t mCacheFirst = 0;
    bool mCacheValid = false;
};

// The span lines of one or two clocks (inClocks) for AVX2, from the span's frame 0 in whole
// registers of eight: where it stopped (KnottedSineLanes.h).
uint32_t KnottedSpanLinesAvx2(uint32_t inClocks, const float* inStart, const float* inRise,
                              float* const* outValues, const float* inAlong, float inScale,
                              uint32_t inCount);
} // namespace Talvesk::dsp
