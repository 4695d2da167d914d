#pragma once
// Band-limited waveform kernels of the PolyBLEP shapers.
//
// A shaper takes the phase of a phase generator and turns it into a naive waveform plus a
// correction for every discontinuity near the sample: a value step J gets the polynomial step
// residual P (J/2 P(t) after the event, -J/2 P(t) before it), a slope break gets the integrated
// residual Q (S |inc| / 2 Q(t) on both sides). The kernel is two samples wide on each side. With
// hard sync the jumps of the phase itself are corrected too, from the master's event times, and
// the events of the cut-off old cycle and of the cycle that will start at the sync phase are
// reconstructed so that their residuals still appear across the sync.
//
// Everything is written once over a lane type (float, F4 or F8, see PolyBlepLanes.h), so the
// block paths and the per-sample path evaluate the same operations in the same order.
// Distances are in phase units along the direction of travel; an event is inside the kernel when
// its distance is below 2 |inc|, and then t = distance / |inc| samples.
//
// Only templates over the lane type live here (the settings and the rest of the interface are
// in PolyBlepKernels.h): the wide kernel file includes this header inside its AVX2 region and
// instantiates it for F8 alone, so no function compiled for AVX2 is shared with baseline files.
#include "processorsdk/tools/dsp/oscillators/PolyBlepKernels.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepLanes.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Talvesk::dsp::polyblep
{
// Residual of a band-limited step of height 2 (from -1 to +1) at t samples after the event,
// 0 <= t < 2: P(0) = -1, P(2) = 0. The same value with the opposite sign applies before it.
template <typename T> inline T StepResidual(T inT)
{
    return (
        (((((-0.00043589083f * inT - 0.0577479f) * inT + 0.37992996f) * inT - 0.7522737f) * inT +
          0.082739435f) *
             inT +
         1.2420912f) *
            inT -
        1.0f);
}

// Integral of StepResidual with RampResidual(2) = 0: the residual of a slope break, the same on
// both sides of the event.
template <typename T> inline T RampResidual(T inT)
{
    return (
        ((((((-6.227012e-5f * inT - 0.00962465f) * inT + 0.07598599f) * inT - 0.18806842f) * inT +
           0.02757981f) *
              inT +
          0.6210456f) *
             inT -
         1.0f) *
            inT +
        0.49667034f);
}

// Direction of travel of a block: rising, falling, per lane (frequency modulation), or a
// standing phase, which has no events of its own and only the sync steps.
enum class Dir
{
    Up,
    Down,
    Mixed,
    Standing,
};

// Phase travelled upwards since x last reached e (0 when x == e; 1 for x == 1, e == 0).
template <typename T> inline T SinceUp(T inX, T inE)
{
    return inX - inE + Keep(inX < inE, 1.0f);
}
// Phase still to travel upwards until x next reaches e (1 when x == e).
template <typename T> inline T UntilUp(T inX, T inE)
{
    return inE - inX + Keep(inX >= inE, 1.0f);
}

// inRising for rising phases (and a standing one), inFalling for falling ones, per lane when the
// direction is mixed. Both forms are plain values, so the one not taken costs nothing.
template <Dir D, typename T> inline T ByTravel(MaskOf<T> inUp, T inRising, T inFalling)
{
    if constexpr (D == Dir::Up || D == Dir::Standing)
        return inRising;
    else if constexpr (D == Dir::Down)
        return inFalling;
    else
        return Select(inUp, inRising, inFalling);
}

// Falling phases cross e when they drop below it, so the two distances swap.
template <Dir D, typename T> inline T SinceAlong(T inX, T inE, MaskOf<T> inUp)
{
    return ByTravel<D>(inUp, SinceUp(inX, inE), UntilUp(inX, inE));
}

template <Dir D, typename T> inline T UntilAlong(T inX, T inE, MaskOf<T> inUp)
{
    return ByTravel<D>(inUp, UntilUp(inX, inE), SinceUp(inX, inE));
}

// Phase travelled since the sync put the phase at p0 (0 right at the sync).
template <Dir D, typename T> inline T ElapsedSinceSync(T inP, T inP0, MaskOf<T> inUp)
{
    const T up = inP - inP0 + Keep(inP < inP0, 1.0f);
    const T down = inP0 - inP + Keep(inP > inP0, 1.0f);
    return ByTravel<D>(inUp, up, down);
}

// A value step seen along the travel: falling phases meet every step reversed.
template <Dir D, typename T> inline T AlongTravel(T inRisingValue, MaskOf<T> inUp)
{
    return ByTravel<D>(inUp, inRisingValue, -inRisingValue);
}

// ---- waveforms: naive value, slope per unit of phase, events in one cycle ----
// Event steps are half the rising-phase value step (J/2); event slopes half the slope break (S/2).

template <typename T> struct SawShape
{
    static constexpr uint32_t kEvents = 1;
    static constexpr bool kHasSteps = true;
    static constexpr bool kHasSlopes = false;

    T Value(T inP) const { return 2.0f * inP - 1.0f; }
    T Slope(T) const { return 2.0f; }
    T EventPhase(uint32_t) const { return 0.0f; }
    T EventHalfStep(uint32_t) const { return -1.0f; }
    T EventHalfSlope(uint32_t) const { return 0.0f; }
};

template <typename T> struct SquareShape
{
    static constexpr uint32_t kEvents = 2;
    static constexpr bool kHasSteps = true;
    static constexpr bool kHasSlopes = false;

    T width; // already clamped to [0, 1]

    T Value(T inP) const { return Select(inP < width, T(1.0f), T(-1.0f)); }
    T Slope(T) const { return 0.0f; }
    T EventPhase(uint32_t inK) const { return inK == 0 ? T(0.0f) : width; }
    T EventHalfStep(uint32_t inK) const { return inK == 0 ? T(1.0f) : T(-1.0f); }
    T EventHalfSlope(uint32_t) const { return 0.0f; }
};

template <typename T> struct TriangleShape
{
    static constexpr uint32_t kEvents = 2;
    static constexpr bool kHasSteps = false;
    static constexpr bool kHasSlopes = true;

    T width;
    T rise;       // 2 / w
    T fall;       // -2 / (1 - w)
    T fallOffset; // (1 + w) / (1 - w)
    T halfBreak;  // 1 / (w (1 - w))

    static TriangleShape FromWidth(T inW)
    {
        const T oneMinus = 1.0f - inW;
        return {inW, 2.0f / inW, -2.0f / oneMinus, (1.0f + inW) / oneMinus,
                1.0f / (inW * oneMinus)};
    }

    T Value(T inP) const { return Select(inP < width, inP * rise - 1.0f, inP * fall + fallOffset); }
    T Slope(T inP) const { return Select(inP < width, rise, fall); }
    T EventPhase(uint32_t inK) const { return inK == 0 ? T(0.0f) : width; }
    T EventHalfStep(uint32_t) const { return 0.0f; }
    T EventHalfSlope(uint32_t inK) const { return inK == 0 ? halfBreak : -halfBreak; }
};

// Per-sample increment and its kernel constants.
template <typename T> struct Increment
{
    T inc;
    T abs;
    T twoAbs;
    T invAbs; // 0 for a zero increment: no event can then be inside the kernel
    MaskOf<T> up;

    static Increment From(T inInc)
    {
        const T a = Abs(inInc);
        T inv;
        if constexpr (kLaneWidth<T> == 1)
            inv = a > 0.0f ? 1.0f / a : 0.0f;
        else
            inv = Select(a > T(0.0f), T(1.0f) / a, T(0.0f));
        return {inInc, a, a + a, inv, inInc >= T(0.0f)};
    }
};

// What a synced sample knows about the master's events and the sync jumps.
template <typename T> struct SyncLanes
{
    T timeSince; // samples since the master's last event
    T timeUntil; // samples until its next one
    T lastSync;  // own phase when the last sync arrived
    T nextSync;  // own phase when the next sync will arrive
    T syncPhase; // phase every sync restarts from
};

// ioSum += inScale x residual(inT) in the lanes of inMask. Most samples lie outside every kernel,
// so the polynomial is only evaluated when at least one lane needs it.
template <typename T, typename Residual>
inline void AddTerm(T& ioSum, MaskOf<T> inMask, T inScale, T inT, Residual inResidual)
{
    if (AnyLane(inMask))
        ioSum += Keep(inMask, inScale * inResidual(inT));
}

template <typename T> inline T StepTerm(T inT)
{
    return StepResidual(inT);
}
template <typename T> inline T RampTerm(T inT)
{
    return RampResidual(inT);
}

// Sum of all residuals at phase inP.
template <Dir D, bool Sync, typename Shape, typename T>
inline T Correction(const Shape& inShape, T inP, const Increment<T>& inInc,
                    const SyncLanes<T>& inSync)
{
    using M = MaskOf<T>;
    const M up = inInc.up;
    T corr = 0.0f;
    M lastNear{};
    M nextNear{};
    M lastFar{};
    M nextFar{};
    T elapsed = 0.0f;
    T untilSync = 0.0f;
    if constexpr (Sync)
    {
        lastNear = inSync.timeSince < T(2.0f);
        nextNear = inSync.timeUntil < T(2.0f);
        lastFar = inSync.timeSince >= T(2.0f);
        nextFar = inSync.timeUntil >= T(2.0f);
        elapsed = ElapsedSinceSync<D>(inP, inSync.syncPhase, up);
        untilSync = inInc.abs * inSync.timeUntil;

        // The sync jumps themselves: from the value where the phase was cut to the value at p0,
        // after the last sync and before the next one.
        const T v0 = inShape.Value(inSync.syncPhase);
        AddTerm(corr, lastNear, 0.5f * (v0 - inShape.Value(inSync.lastSync)), inSync.timeSince,
                StepTerm<T>);
        AddTerm(corr, nextNear, -0.5f * (v0 - inShape.Value(inSync.nextSync)), inSync.timeUntil,
                StepTerm<T>);
        if constexpr (D == Dir::Standing)
            return corr;
        if constexpr (Shape::kHasSlopes)
        {
            const T s0 = inShape.Slope(inSync.syncPhase);
            const T halfInc = 0.5f * inInc.inc;
            AddTerm(corr, lastNear, (s0 - inShape.Slope(inSync.lastSync)) * halfInc,
                    inSync.timeSince, RampTerm<T>);
            AddTerm(corr, nextNear, (s0 - inShape.Slope(inSync.nextSync)) * halfInc,
                    inSync.timeUntil, RampTerm<T>);
        }
    }

    for (uint32_t k = 0; k < Shape::kEvents; ++k)
    {
        const T e = inShape.EventPhase(k);
        T since;
        T until;
        if constexpr (!Sync && std::is_same_v<Shape, SawShape<T>>)
        {
            // The saw's one event is at phase 0 and the phase lies in [0, 1], where SinceUp's
            // p - 0 + 0 is p and UntilUp's (0 - p) + 1 is 1 - p: the same values without the
            // tests (a phase of -0 keeps its sign here, which no comparison or residual sees).
            const T one(1.0f);
            since = ByTravel<D>(up, inP, one - inP);
            until = ByTravel<D>(up, one - inP, inP);
        }
        else
        {
            since = SinceAlong<D>(inP, e, up);
            until = UntilAlong<D>(inP, e, up);
        }
        M after = since < inInc.twoAbs;
        M before = until < inInc.twoAbs;
        T sinceOld = 0.0f;
        T untilNew = 0.0f;
        M old{};
        M next{};
        if constexpr (Sync)
        {
            // Own events count only on the current cycle: after the last sync, before the next.
            after = And(after, Or(lastFar, since < SinceAlong<D>(inSync.syncPhase, e, up)));
            before = And(before, Or(nextFar, until < untilSync));
            // The cycle cut off by the last sync, continued by the phase travelled since, and the
            // cycle that the next sync starts at p0, run backwards to now.
            sinceOld = SinceAlong<D>(inSync.lastSync, e, up) + elapsed;
            untilNew = UntilAlong<D>(inSync.syncPhase, e, up) + untilSync;
            old = And(lastNear, sinceOld < inInc.twoAbs);
            next = And(nextNear, untilNew < inInc.twoAbs);
        }
        const T inv = inInc.invAbs;
        if constexpr (!Sync)
        {
            // A sample is near an event on one side at most once a cycle: one predicted test for
            // both sides, the terms' own tests only once a lane is near.
            if (!AnyLane(Or(after, before))) [[likely]]
                continue;
        }
        if constexpr (Shape::kHasSteps)
        {
            const T j = AlongTravel<D>(inShape.EventHalfStep(k), up);
            AddTerm(corr, after, j, since * inv, StepTerm<T>);
            AddTerm(corr, before, -j, until * inv, StepTerm<T>);
            if constexpr (Sync)
            {
                AddTerm(corr, old, j, sinceOld * inv, StepTerm<T>);
                AddTerm(corr, next, -j, untilNew * inv, StepTerm<T>);
            }
        }
        if constexpr (Shape::kHasSlopes)
        {
            const T s = inShape.EventHalfSlope(k) * inInc.abs;
            AddTerm(corr, after, s, since * inv, RampTerm<T>);
            AddTerm(corr, before, s, until * inv, RampTerm<T>);
            if constexpr (Sync)
            {
                AddTerm(corr, old, s, sinceOld * inv, RampTerm<T>);
                AddTerm(corr, next, s, untilNew * inv, RampTerm<T>);
            }
        }
    }
    return corr;
}

// ---- block rendering ----

// Per-sample width input as each waveform reads it.
template <typename T> inline SquareShape<T> SquareFromInput(T inWidth)
{
    return {Clamp(inWidth, T(0.0f), T(1.0f))};
}
template <typename T> inline TriangleShape<T> TriangleFromInput(T inWidth)
{
    return TriangleShape<T>::FromWidth(Clamp(Frac(inWidth - 1.0f), T(0.001f), T(0.999f)));
}

namespace Detail
{
template <typename T> inline TriangleShape<T> Broadcast(const TriangleConstants& inShape)
{
    return {T(inShape.width), T(inShape.rise), T(inShape.fall), T(inShape.fallOffset),
            T(inShape.halfBreak)};
}

template <typename T, Wave W> struct ShapeFor;
template <typename T> struct ShapeFor<T, Wave::Saw>
{
    using Type = SawShape<T>;
    static Type Fixed(const ShaperSettings&) { return {}; }
    static Type FromInput(T) { return {}; }
};
template <typename T> struct ShapeFor<T, Wave::Square>
{
    using Type = SquareShape<T>;
    static Type Fixed(const ShaperSettings& inS) { return {T(inS.width)}; }
    static Type FromInput(T inW) { return SquareFromInput(inW); }
};
template <typename T> struct ShapeFor<T, Wave::Triangle>
{
    using Type = TriangleShape<T>;
    static Type Fixed(const ShaperSettings& inS) { return Broadcast<T>(inS.triangle); }
    static Type FromInput(T inW) { return TriangleFromInput(inW); }
};

// What a sample stores: the value, or with Share its unipolar share at the sample's gain.
template <bool Share, typename T>
[[gnu::always_inline]] inline T Output(const ShaperIo& inIo, size_t inI, T inY)
{
    if constexpr (Share)
        return 0.5f * (Load<T>(inIo.shareGain + inI) * (1.0f + inY));
    else
        return inY;
}

template <typename T, Wave W, bool Pwm, bool Share>
inline void RenderNaive(const ShaperSettings& inS, const ShaperIo& inIo, uint32_t inBegin,
                        uint32_t inEnd)
{
    using S = ShapeFor<T, W>;
    const auto fixed = S::Fixed(inS);
    const ShaperIo io = inIo; // a local copy: the stores cannot change its pointers
    for (size_t i = inBegin; i < inEnd; i += kLaneWidth<T>)
    {
        const auto shape = Pwm ? S::FromInput(Load<T>(io.width + i)) : fixed;
        Store(io.out + i, Output<Share>(io, i, shape.Value(Load<T>(io.phase + i))));
    }
}

template <typename T, Wave W, Dir D, bool Sync, bool Fm, bool Pwm, bool Share>
inline void RenderCorrected(const ShaperSettings& inS, const ShaperIo& inIo, uint32_t inBegin,
                            uint32_t inEnd)
{
    using S = ShapeFor<T, W>;
    const auto fixed = S::Fixed(inS);
    Increment<T> inc = Increment<T>::From(T(inS.blockIncrement));
    SyncLanes<T> sync{};
    sync.syncPhase = inS.syncPhase;
    const ShaperIo io = inIo; // a local copy: the stores cannot change its pointers
    for (size_t i = inBegin; i < inEnd; i += kLaneWidth<T>)
    {
        if constexpr (Fm)
            inc = Increment<T>::From(Load<T>(io.increment + i));
        const auto shape = Pwm ? S::FromInput(Load<T>(io.width + i)) : fixed;
        const T p = Load<T>(io.phase + i);
        if constexpr (Sync)
        {
            sync.timeSince = Load<T>(io.timeSince + i);
            sync.timeUntil = Load<T>(io.timeUntil + i);
            sync.lastSync = Load<T>(io.lastSync + i);
            sync.nextSync = Load<T>(io.nextSync + i);
        }
        T y = shape.Value(p) + Correction<D, Sync>(shape, p, inc, sync);
        if constexpr (Sync)
            y = Clamp(y, T(-1.0f), T(1.0f));
        Store(io.out + i, Output<Share>(io, i, y));
    }
}

template <typename T, Wave W, bool Pwm, bool Share = false>
inline void RenderWave(const ShaperSettings& inS, const ShaperIo& inIo, uint32_t inBegin,
                       uint32_t inEnd)
{
    if (!inS.antiAlias)
        return RenderNaive<T, W, Pwm, Share>(inS, inIo, inBegin, inEnd);
    if (inS.fm)
    {
        if (inS.sync)
            return RenderCorrected<T, W, Dir::Mixed, true, true, Pwm, Share>(inS, inIo, inBegin,
                                                                             inEnd);
        return RenderCorrected<T, W, Dir::Mixed, false, true, Pwm, Share>(inS, inIo, inBegin,
                                                                          inEnd);
    }
    const float inc = inS.blockIncrement;
    if (inS.sync)
    {
        if (inc > 0.0f)
            return RenderCorrected<T, W, Dir::Up, true, false, Pwm, Share>(inS, inIo, inBegin,
                                                                           inEnd);
        if (inc < 0.0f)
            return RenderCorrected<T, W, Dir::Down, true, false, Pwm, Share>(inS, inIo, inBegin,
                                                                             inEnd);
        return RenderCorrected<T, W, Dir::Standing, true, false, Pwm, Share>(inS, inIo, inBegin,
                                                                             inEnd);
    }
    if (inc > 0.0f)
        return RenderCorrected<T, W, Dir::Up, false, false, Pwm, Share>(inS, inIo, inBegin, inEnd);
    if (inc < 0.0f)
        return RenderCorrected<T, W, Dir::Down, false, false, Pwm, Share>(inS, inIo, inBegin,
                                                                          inEnd);
    RenderNaive<T, W, Pwm, Share>(inS, inIo, inBegin, inEnd);
}
} // namespace Detail

// Renders samples [inBegin, inEnd) of one shaper block; inEnd - inBegin must be a multiple of the
// lane width. Phases lie in [0, 1], as a phase generator writes them. A non-finite input
// propagates.
template <typename T>
inline void RenderShaper(const ShaperSettings& inS, const ShaperIo& inIo, uint32_t inBegin,
                         uint32_t inEnd)
{
    switch (inS.wave)
    {
    case Wave::Saw:
        if (inIo.shareGain != nullptr)
            return Detail::RenderWave<T, Wave::Saw, false, true>(inS, inIo, inBegin, inEnd);
        return Detail::RenderWave<T, Wave::Saw, false>(inS, inIo, inBegin, inEnd);
    case Wave::Square:
        if (inS.pwm)
            return Detail::RenderWave<T, Wave::Square, true>(inS, inIo, inBegin, inEnd);
        return Detail::RenderWave<T, Wave::Square, false>(inS, inIo, inBegin, inEnd);
    case Wave::Triangle:
        if (inS.pwm)
            return Detail::RenderWave<T, Wave::Triangle, true>(inS, inIo, inBegin, inEnd);
        return Detail::RenderWave<T, Wave::Triangle, false>(inS, inIo, inBegin, inEnd);
    }
}

} // namespace Talvesk::dsp::polyblep
