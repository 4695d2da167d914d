#pragma once
// The voice filter's per-sample work for several voices at once. Per chunk of samples:
// - the coefficients (cutoff law, dispersion and drift, pre-warp, bounds, tangent, one-pole
//   coefficients, feedback gain and its limit) of each voice, consecutive samples in the lanes,
//   so the cost per voice-sample is the same whether one voice sounds or sixteen; a voice whose
//   cutoff position holds still through the block (a held note at rest) takes those of its
//   first sample throughout, the same values without the work;
// - then the ladder and the DC blocker with one voice per lane, C registers of lanes
//   (independent chains) interleaved so the latency of the feedback loop is hidden behind the
//   other chains.
// No arithmetic mixes lanes (transposes only move samples between the two layouts), and the
// sample grouping of the first step depends only on the chunk, so a voice's output does not
// depend on its lane or its neighbours.
//
// Everything here is a template over the lane type: the baseline file instantiates it for F4,
// the wide file for F8 inside its AVX2 region, and nothing else includes it.
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/instrument/KelvaneVCFLaneVoice.h"

#include <cstring>

namespace Talvesk::Processor::vcflanes
{
template <typename L> struct Kernel
{
    static constexpr uint32_t kWidth = dsp::simd::kLaneWidth<L>;
    static constexpr uint32_t kChunk = 16;
    // The oscillators' blocker kernel of the same width, for blockers run before the ladder.
    static constexpr dsp::simd::Isa kIsa =
        kWidth == 8 ? dsp::simd::Isa::eAvx2 : dsp::simd::Isa::eSse2;
    // The oscillator blocker's block-end flush (the oscillator's own kernel flushes the same).
    static constexpr float kInputDcFloor = vcolanes::kStateFloor;
    // Ladder and output blocker states below this are flushed to zero.
    static constexpr float kLadderFloor = 1e-15f;

    // The cutoff position of samples inI.. of one voice (as many as T has lanes): the one signal
    // the coefficients take per sample.
    template <typename T>
    [[gnu::always_inline]] static inline T CutoffInput(const VCFLaneVoice& inVoice, uint32_t inI)
    {
        using namespace dsp::simd;
        using Lane = VCFLaneVoice;
        const auto input = [&](uint32_t inCh) { return Load<T>(inVoice.inputs[inCh] + inI); };
        return T(inVoice.constants[Lane::ePolyModDepth]) * input(Lane::ePolyMod) +
               input(Lane::eCutoffPath) + input(Lane::eEnvelope) * input(Lane::eEnvAmount);
    }

    // Whether the cutoff position holds one value through the block (a held note with its
    // envelope and smoothers at rest). Values that compare equal give the same coefficients
    // bit for bit: +0 and -0 both leave the exponential as +0.
    static bool IsSteady(const VCFLaneVoice& inVoice, uint32_t inFrames)
    {
        using namespace dsp::simd;
        if (inFrames == 0)
            return false;
        const float first = CutoffInput<float>(inVoice, 0);
        uint32_t i = 0;
        for (; i + kWidth <= inFrames; i += kWidth)
            if (!AllLanes(CutoffInput<L>(inVoice, i) == L(first)))
                return false;
        for (; i < inFrames; ++i)
            if (!(CutoffInput<float>(inVoice, i) == first))
                return false;
        return true;
    }

    // Coefficients g, a and the feedback gain k of samples inI.. of one voice (as many as T has
    // lanes), from its signals and block constants.
    template <typename T>
    [[gnu::always_inline]] static inline void Coefficients(const VCFLaneVoice& inVoice,
                                                           uint32_t inI, T& outG, T& outA, T& outK)
    {
        const auto constant = [&](uint32_t inK) { return T(inVoice.constants[inK]); };
        CoefficientsOf(CutoffInput<T>(inVoice, inI), constant,
                       constant(VCFLaneVoice::eLimitOn) != T(0.0f), outG, outA, outK);
    }

    // The first sample's coefficients of kWidth voices, a voice per lane: Coefficients<float>
    // of each, side by side.
    [[gnu::always_inline]] static inline void FirstCoefficients(const VCFLaneVoice* const* inVoices,
                                                                L& outG, L& outA, L& outK)
    {
        using namespace dsp::simd;
        using Lane = VCFLaneVoice;
        alignas(32) float inputs[Lane::eInputCount][kWidth];
        alignas(32) float constants[Lane::eConstantCount][kWidth];
        for (uint32_t j = 0; j < kWidth; ++j)
        {
            const VCFLaneVoice& voice = *inVoices[j];
            for (uint32_t ch = Lane::eEnvelope; ch < Lane::eInputCount; ++ch)
                inputs[ch][j] = voice.inputs[ch][0];
            for (uint32_t k = 0; k < Lane::eConstantCount; ++k)
                constants[k][j] = voice.constants[k];
        }
        const auto input = [&](uint32_t inCh) { return LoadAligned<L>(inputs[inCh]); };
        const auto constant = [&](uint32_t inK) { return LoadAligned<L>(constants[inK]); };
        const L x = constant(Lane::ePolyModDepth) * input(Lane::ePolyMod) +
                    input(Lane::eCutoffPath) + input(Lane::eEnvelope) * input(Lane::eEnvAmount);
        CoefficientsOf(x, constant, constant(Lane::eLimitOn) != L(0.0f), outG, outA, outK);
    }

    // The coefficients from the cutoff position inX and the block constants (inConstant(k)),
    // the feedback limit where inLimitOn.
    template <typename T, typename Constant>
    [[gnu::always_inline]] static inline void CoefficientsOf(T inX, const Constant& constant,
                                                             dsp::simd::MaskOf<T> inLimitOn, T& outG,
                                                             T& outA, T& outK)
    {
        CoefficientsOfCutoff(CutoffOf(inX, constant), constant, inLimitOn, outG, outA, outK);
    }

    // CoefficientsOf's first part: the pre-warped, bounded cutoff (normalised) of inX.
    template <typename T, typename Constant>
    [[gnu::always_inline]] static inline T CutoffOf(T inX, const Constant& constant)
    {
        return CutoffOfSpan(SpanOf(inX, constant(VCFLaneVoice::eSpanHz)), constant);
    }

    // CutoffOf's law of the cutoff position inX over the span inSpanHz (in Hz, before the
    // dispersion and the drift).
    template <typename T> [[gnu::always_inline]] static inline T SpanOf(T inX, T inSpanHz)
    {
        using namespace dsp::simd;
        T x = Clamp(inX, T(-0.66f), T(1.2f));
        // 6.8 x stays within -4.49 .. 8.16, far inside the exponential's safe range.
        return T(6.9f) + inSpanHz * (ExpWithinRange(T(6.8f) * x) - T(1.0f));
    }

    // The rest of CutoffOf, from the law's value inF that SpanOf gives.
    template <typename T, typename Constant>
    [[gnu::always_inline]] static inline T CutoffOfSpan(T inF, const Constant& constant)
    {
        using namespace dsp::simd;
        using Lane = VCFLaneVoice;
        T f = inF;
        f = (f * constant(Lane::eDispersion) + constant(Lane::eWobble)) *
            constant(Lane::eInvSampleRate);
        // Pre-warp for the one-sample delay in the feedback path.
        T warp = T(61.652798f) * f - T(32.466652f);
        warp = warp * f - T(2.5878816f);
        warp = warp * f + T(3.0478024f);
        f = f / (T(1.0f) - warp * f);
        return Clamp(f, constant(Lane::eMinCutoff), constant(Lane::eMaxCutoff));
    }

    // CoefficientsOf's second part, from the cutoff inF that CutoffOf gives.
    template <typename T, typename Constant>
    [[gnu::always_inline]] static inline void
    CoefficientsOfCutoff(T inF, const Constant& constant, dsp::simd::MaskOf<T> inLimitOn,
                         T& outG, T& outA, T& outK)
    {
        using namespace dsp::simd;
        using Lane = VCFLaneVoice;
        const T f = inF;
        // tan(pi f) as num / den; the one-pole's g and a from it with one division.
        const T w = T(3.14159265f) * f;
        const T w2 = w * w;
        const T num = w * (((w2 - T(378.0f)) * w2 + T(17325.0f)) * w2 - T(135135.0f));
        const T den = ((T(28.0f) * w2 - T(3150.0f)) * w2 + T(62370.0f)) * w2 - T(135135.0f);
        T comp = T(16.460747f) * f - T(9.326475f);
        comp = comp * f + T(6.2988296f);
        comp = comp * f + T(1.0020515f);
        // One division for both reciprocals, 1/(num + den) and 1/comp (both far from 0 and
        // from overflow over the cutoff bounds).
        const T sum = num + den;
        const T shared = T(1.0f) / (sum * comp);
        const T inv = comp * shared;
        outG = -num * inv;
        outA = (num - den) * inv;
        T feedback = constant(Lane::eResonance) * Min(T(1.0f), sum * shared);
        if (AnyLane(inLimitOn))
        {
            // The limit table, linearly interpolated; past its last interval its last entry.
            // Only cutoffs past the table's start read it.
            const T d = (f - T(0.13717708f)) * T(86.264145f);
            const MaskOf<T> limited = And(d > T(0.0f), inLimitOn);
            if (AnyLane(limited))
            {
                const T span = Min(d, T(24.0f));
                const T j = Min(Truncate(Max(span, T(0.0f))), T(23.0f));
                const T fraction = span - j;
                T lower, upper;
                if constexpr (kLaneWidth<T> > 1)
                {
                    const float first = dsp::simd::Lane(j, 0);
                    // Consecutive samples of a voice nearly always share the interval, and a
                    // gather costs far more than two broadcast loads of the same entries.
                    if (AllLanes(j == T(first)))
                    {
                        const auto entry = static_cast<uint32_t>(first);
                        lower = T(kFeedbackLimits[entry]);
                        upper = T(kFeedbackLimits[entry + 1]);
                    }
                    else
                    {
                        lower = Gather(kFeedbackLimits.data(), j);
                        upper = Gather(kFeedbackLimits.data() + 1, j);
                    }
                }
                else
                {
                    lower = Gather(kFeedbackLimits.data(), j);
                    upper = Gather(kFeedbackLimits.data() + 1, j);
                }
                const T limit = (T(1.0f) - fraction) * lower + fraction * upper;
                feedback = Select(limited, Min(feedback, limit), feedback);
            }
        }
        // With the feedback path's fixed scale, so the ladder's loop has one multiply less.
        outK = feedback * T(0.3508772f);
    }

    // The wide kernels fuse the ladder's multiply-adds (see LadderStep); the baseline keeps the
    // roundings of separate steps. The lone voice and the lanes of one width round alike.
    static constexpr bool kFused = kWidth == 8;
    // The feedback tap: v = kTap - kTapScale * out.
    static constexpr float kTap = VCFLaneVoice::kFeedbackAtRest;
    static constexpr float kTapScale = 2.85f;

    // One sample's ladder coefficients with the powers of g the ladder's step takes, and for
    // the fused step the products that take the tap's constants off the feedback chain.
    template <typename T> struct Step
    {
        T g, a, k, g2, g4, kg4;
        // Fused only: -kTapScale kg4, -kTap kg4 and kTap k.
        T nextScale, negTapKg4, tapK;

        [[gnu::always_inline]] static inline Step From(T inG, T inA, T inK)
        {
            const T g2 = inG * inG;
            const T g4 = g2 * g2;
            const T kg4 = inK * g4;
            if constexpr (kFused)
                return {inG, inA, inK, g2, g4, kg4, T(-kTapScale) * kg4, T(-kTap) * kg4,
                        T(kTap) * inK};
            else
                return {inG, inA, inK, g2, g4, kg4, T(0.0f), T(0.0f), T(0.0f)};
        }
    };

    // inA inB + inC and inC - inA inB, each with one rounding (fused kernels only): the wide
    // lane helpers. This header is compiled for the baseline too, where they are not declared,
    // so the lanes find them by argument and scalars take the compiler's fma, as they do.
    template <typename T>
    [[gnu::always_inline]] static inline T Fused(T inA, T inB, T inC)
    {
        if constexpr (dsp::simd::kLaneWidth<T> > 1)
            return FusedMulAdd(inA, inB, inC);
        else
            return __builtin_fmaf(inA, inB, inC);
    }
    template <typename T>
    [[gnu::always_inline]] static inline T FusedNeg(T inA, T inB, T inC)
    {
        if constexpr (dsp::simd::kLaneWidth<T> > 1)
            return FusedNegMulAdd(inA, inB, inC);
        else
            return __builtin_fmaf(-inA, inB, inC);
    }

    // One sample of the ladder and the 5 Hz DC blocker for the lanes of T: ioS the four stage
    // states, ioV the saturator's input (see LadderStep), ioDc the blocker's state. Returns the
    // blocker's output before the final sign flip.
    template <typename T>
    [[gnu::always_inline]] static inline T Ladder(T (&ioS)[4], T& ioV, T& ioDc, T inG, T inA,
                                                  T inK, T inAudio, T inDcB0, T inDcB1, T inDcA1)
    {
        return Ladder(ioS, ioV, ioDc, Step<T>::From(inG, inA, inK), inAudio, inDcB0, inDcB1,
                      inDcA1);
    }

    // FlushTiny of a ladder state. On scalars a branch instead of the select: states fall below
    // the threshold only as a voice decays to silence, so the branch is predicted and the flush
    // leaves the loop's dependency chain (the select sits on it, three operations a sample).
    template <typename T>
    [[gnu::always_inline]] static inline T FlushState(T inX, T inTiny)
    {
        using namespace dsp::simd;
        if constexpr (kLaneWidth<T> > 1)
            return FlushTiny(inX, inTiny);
        else
        {
            if (__builtin_expect(Abs(inX) < inTiny, 0))
            {
                // Keeps the compiler from turning the branch back into a select.
                asm volatile("");
                return 0.0f;
            }
            return inX;
        }
    }

    template <typename T>
    [[gnu::always_inline]] static inline T Ladder(T (&ioS)[4], T& ioV, T& ioDc,
                                                  const Step<T>& inStep, T inAudio, T inDcB0,
                                                  T inDcB1, T inDcA1)
    {
        return OutputDc(LadderStep(ioS, ioV, inStep, inAudio), ioDc, inDcB0, inDcB1, inDcA1);
    }

    // The ladder's part of a sample: returns its output. ioV is the saturator's input, left at
    // the next sample's.
    template <typename T>
    [[gnu::always_inline]] static inline T LadderStep(T (&ioS)[4], T& ioV, const Step<T>& inStep,
                                                      T inAudio)
    {
        using namespace dsp::simd;
        const T tiny(kLadderFloor);
        const T inG = inStep.g;
        const T inA = inStep.a;
        const T inK = inStep.k;
        const T v = ioV;
        const T v2 = v * v;
        const T input = inAudio * T(0.05f);
        // The four stages' output in one step: the ladder input x0 = fb + input times g^4, plus
        // the states' share (all known before the feedback), so the loop waits for one
        // multiply-add after the saturation instead of five; the stage inputs follow beside it
        // for the new states.
        const T g2 = inStep.g2;
        const T g4 = inStep.g4;
        T out4;
        if constexpr (kFused)
        {
            // The loop's chain: v2, the rational's fused steps, the division, the clamp and one
            // fused step to the next v = kTap - kTapScale out4, out4 = (sat - kTap) kg4 + rest:
            // the tap's constants are folded into the step's products and the sum beside it.
            const T num = Fused(v2, v, T(27.0f) * v);
            const T den = Fused(v2, T(9.0f), T(27.0f));
            const T sat = Saturate(num / den);
            const T part = Fused(Fused(ioS[0], inG, ioS[1]), g2,
                                 Fused(ioS[2], inG, Fused(input, g4, inStep.negTapKg4)));
            const T rest = part + ioS[3];
            const T base = Fused(ioS[3], T(-kTapScale), Fused(part, T(-kTapScale), T(kTap)));
            ioV = Fused(sat, inStep.nextScale, base);
            out4 = Fused(sat, inStep.kg4, rest);
            T xs = Fused(sat, inK, input - inStep.tapK);
#pragma GCC unroll 3
            for (uint32_t j = 0; j < 3; ++j)
            {
                const T t = xs * inG;
                xs = Fused(xs, inG, ioS[j]);
                ioS[j] = FlushStage(FusedNeg(xs, inA, t), tiny);
            }
            ioS[3] = FlushStage(Fused(xs, inG, -(out4 * inA)), tiny);
        }
        else
        {
            const T vc =
                Clamp((v2 + T(27.0f)) * v / (T(9.0f) * v2 + T(27.0f)), T(-1.0f), T(1.0f));
            const T share = (ioS[0] * inG + ioS[1]) * g2 + (ioS[2] * inG + ioS[3]);
            const T sat = vc - T(kTap);
            out4 = sat * inStep.kg4 + (input * g4 + share);
            T xs = sat * inK + input;
            // Unrolled, so the states stay in registers.
#pragma GCC unroll 3
            for (uint32_t j = 0; j < 3; ++j)
            {
                const T t = xs * inG;
                xs = t + ioS[j];
                ioS[j] = FlushStage(t - xs * inA, tiny);
            }
            ioS[3] = FlushStage(xs * inG - out4 * inA, tiny);
            ioV = T(kTap) - T(kTapScale) * out4;
        }
        if constexpr (kLaneWidth<T> == 1)
        {
            // The stages' flushes behind one test of the four: a branch taken only as the voice
            // decays, then each stage's own flush. The bitwise and of the four magnitudes is at
            // most the smallest of them (the bits of a positive float order as its value), so
            // it is below the floor whenever one of them is: it may also be below it with all
            // four above, which only costs the exact flushes that follow.
            const float both = AndBits(AndBits(ioS[0], ioS[1]), AndBits(ioS[2], ioS[3]));
            if (__builtin_expect(Abs(both) < kLadderFloor, 0))
            {
                asm volatile("");
                for (uint32_t j = 0; j < 4; ++j)
                    ioS[j] = FlushTiny(ioS[j], tiny);
            }
        }
        return out4;
    }

    // The saturator's clamp to -1..1 (a NaN to -1, as Clamp). On scalars two branches instead
    // of the min and max: the rational leaves the range only on loud peaks, so the tests are
    // predicted and leave the loop's chain, where the min would add its latency every sample.
    template <typename T> [[gnu::always_inline]] static inline T Saturate(T inX)
    {
        using namespace dsp::simd;
        if constexpr (kLaneWidth<T> > 1)
            return Clamp(inX, T(-1.0f), T(1.0f));
        else
        {
            if (__builtin_expect(!(inX > -1.0f), 0))
            {
                asm volatile("");
                return -1.0f;
            }
            if (__builtin_expect(!(inX < 1.0f), 0))
            {
                asm volatile("");
                return 1.0f;
            }
            return inX;
        }
    }

    // The bits of inA and inB anded, in the registers they are in (no trip through integers).
    [[gnu::always_inline]] static inline float AndBits(float inA, float inB)
    {
        float out;
        if constexpr (kWidth == 8)
            asm("vandps %2, %1, %0" : "=x"(out) : "x"(inA), "x"(inB));
        else
        {
            out = inA;
            asm("andps %1, %0" : "+x"(out) : "x"(inB));
        }
        return out;
    }

    // A stage's new state: flushed at once in lanes, by the one test after the last stage on
    // scalars.
    template <typename T>
    [[gnu::always_inline]] static inline T FlushStage(T inX, T inTiny)
    {
        if constexpr (dsp::simd::kLaneWidth<T> > 1)
            return dsp::simd::FlushTiny(inX, inTiny);
        else
            return inX;
    }

    // The DC blocker's part of a sample, on the ladder's output inOut4 (its input scale of -20
    // taken into inDcB0 and inDcB1 by DcInputCoefficient where the kernel fuses).
    template <typename T>
    [[gnu::always_inline]] static inline T OutputDc(T inOut4, T& ioDc, T inDcB0, T inDcB1,
                                                    T inDcA1)
    {
        if constexpr (kFused)
        {
            const T z = Fused(inOut4, inDcB0, ioDc);
            ioDc = FlushState(FusedNeg(inDcA1, z, inDcB1 * inOut4), T(kLadderFloor));
            return z;
        }
        else
        {
            const T q = T(-20.0f) * inOut4;
            const T z = inDcB0 * q + ioDc;
            ioDc = FlushState(inDcB1 * q - inDcA1 * z, T(kLadderFloor));
            return z;
        }
    }

    // The DC blocker's input coefficient inB as OutputDc takes it.
    static float DcInputCoefficient(float inB) { return kFused ? -20.0f * inB : inB; }

    template <uint32_t C>
    static void Run(VCFLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames)
    {
        using namespace dsp::simd;
        using Lane = VCFLaneVoice;
        constexpr uint32_t N = C * kWidth;

        // Lane-major work: sample i of lane l at [i][l]. Idle lanes keep g = a = k = 0 and
        // silence, so their states stay at zero; they are never written back.
        alignas(32) float g[kChunk][N];
        alignas(32) float a[kChunk][N];
        alignas(32) float k[kChunk][N];
        alignas(32) float audio[kChunk][N];
        alignas(32) float out[kChunk][N];
        // The voices' lanes of the constants and states are written below; idle lanes start
        // at zero too. Every lane in use (the common case of a full group) leaves none to
        // clear, else only the chains holding idle lanes are cleared, a store per row.
        alignas(32) float dcConstants[3][N];
        alignas(32) float states[Lane::eStateCount][N];
        if (inCount < N)
        {
            const L zero = OpaqueZero<L>();
            for (uint32_t o = inCount - inCount % kWidth; o < N; o += kWidth)
            {
                for (uint32_t i = 0; i < kChunk; ++i)
                {
                    StoreAligned(&g[i][o], zero);
                    StoreAligned(&a[i][o], zero);
                    StoreAligned(&k[i][o], zero);
                    StoreAligned(&audio[i][o], zero);
                }
                for (uint32_t d = 0; d < 3; ++d)
                    StoreAligned(&dcConstants[d][o], zero);
                for (uint32_t st = 0; st < Lane::eStateCount; ++st)
                    StoreAligned(&states[st][o], zero);
            }
        }
        // A voice whose cutoff stands still takes its first sample's coefficients throughout.
        // Only the voices' lanes are read.
        bool steady[N];
        alignas(32) float steadyG[N];
        alignas(32) float steadyA[N];
        alignas(32) float steadyK[N];
        // Whole groups of steady voices take their coefficients side by side.
        bool heldGroup[C] = {};
        for (uint32_t l = 0; l < inCount; ++l)
            steady[l] = IsSteady(*inVoices[l], inFrames);
        for (uint32_t c = 0; c < C; ++c)
        {
            const uint32_t o = c * kWidth;
            heldGroup[c] = o + kWidth <= inCount;
            for (uint32_t j = 0; heldGroup[c] && j < kWidth; ++j)
                heldGroup[c] = steady[o + j];
            if (heldGroup[c])
            {
                L gv, av, kv;
                FirstCoefficients(inVoices + o, gv, av, kv);
                StoreAligned(&steadyG[o], gv);
                StoreAligned(&steadyA[o], av);
                StoreAligned(&steadyK[o], kv);
            }
        }
        for (uint32_t l = 0; l < inCount; ++l)
        {
            const VCFLaneVoice& voice = *inVoices[l];
            if (!heldGroup[l / kWidth])
            {
                steadyG[l] = steadyA[l] = steadyK[l] = 0.0f;
                if (steady[l])
                    Coefficients<float>(voice, 0, steadyG[l], steadyA[l], steadyK[l]);
            }
            dcConstants[0][l] = DcInputCoefficient(voice.constants[Lane::eDcB0]);
            dcConstants[1][l] = DcInputCoefficient(voice.constants[Lane::eDcB1]);
            dcConstants[2][l] = voice.constants[Lane::eDcA1];
            for (uint32_t st = 0; st < Lane::eStateCount; ++st)
                states[st][l] = voice.state[st];
        }

        L s[C][4];
        L v[C];
        L dc[C];
        L dcB0[C];
        L dcB1[C];
        L dcA1[C];
        for (uint32_t c = 0; c < C; ++c)
        {
            const uint32_t o = c * kWidth;
            for (uint32_t j = 0; j < 4; ++j)
                s[c][j] = LoadAligned<L>(&states[Lane::eStage0 + j][o]);
            v[c] = LoadAligned<L>(&states[Lane::eFeedback][o]);
            dc[c] = LoadAligned<L>(&states[Lane::eDcState][o]);
            dcB0[c] = LoadAligned<L>(&dcConstants[0][o]);
            dcB1[c] = LoadAligned<L>(&dcConstants[1][o]);
            dcA1[c] = LoadAligned<L>(&dcConstants[2][o]);
        }

        bool allSteady = inCount == N;
        for (uint32_t l = 0; l < inCount; ++l)
            allSteady = allSteady && steady[l];
        // The oscillators' blockers the voices still owe their audio. Every lane owing one and
        // the tile path taken: each runs on its rows as they come in, beside the ladder.
        // Otherwise they run first, in lanes of their own, as the oscillators would have.
        vcolanes::OscLaneFilter* owed[N];
        uint32_t owing = 0;
        for (uint32_t l = 0; l < inCount; ++l)
            if (vcolanes::OscLaneFilter* const input = InputDc(*inVoices[l]))
                owed[owing++] = input;
        const bool fuse = allSteady && owing == N;
        if (owing > 0 && !fuse)
        {
            vcolanes::RunLanes(kIsa, vcolanes::EFilter::eDcBlocker, owed, owing, inFrames);
            for (uint32_t l = 0; l < inCount; ++l)
                if (InputDc(*inVoices[l]) != nullptr)
                    inVoices[l]->inputDc = nullptr;
        }
        if (fuse)
            RunSteady<C, true>(inVoices, inFrames, s, v, dc, dcB0, dcB1, dcA1, steadyG, steadyA,
                               steadyK, owed);
        else if (allSteady)
            RunSteady<C, false>(inVoices, inFrames, s, v, dc, dcB0, dcB1, dcA1, steadyG, steadyA,
                                steadyK, owed);
        for (uint32_t base = 0; base < (allSteady ? 0u : inFrames); base += kChunk)
        {
            const uint32_t frames = inFrames - base < kChunk ? inFrames - base : kChunk;
            // A full group of kWidth voices: their runs of kWidth samples, transposed into
            // kWidth samples of kWidth voices. A partial group (few voices, where transposing
            // mostly moves zeros) and the chunk's tail go lane by lane.
            const uint32_t whole = frames - frames % kWidth;
            const uint32_t grouped = inCount - inCount % kWidth;
            for (uint32_t o = 0; o < grouped; o += kWidth)
            {
                bool groupSteady = true;
                for (uint32_t j = 0; j < kWidth; ++j)
                    groupSteady = groupSteady && steady[o + j];
                if (groupSteady)
                {
                    // The coefficients are the same in every row: only the audio is turned.
                    const L gRow = LoadAligned<L>(&steadyG[o]);
                    const L aRow = LoadAligned<L>(&steadyA[o]);
                    const L kRow = LoadAligned<L>(&steadyK[o]);
                    for (uint32_t i = 0; i < whole; i += kWidth)
                    {
                        L xv[kWidth];
#pragma GCC unroll 8
                        for (uint32_t j = 0; j < kWidth; ++j)
                            xv[j] = Load<L>(inVoices[o + j]->inputs[Lane::eAudio] + base + i);
                        Transpose(xv);
#pragma GCC unroll 8
                        for (uint32_t j = 0; j < kWidth; ++j)
                        {
                            StoreAligned(&g[i + j][o], gRow);
                            StoreAligned(&a[i + j][o], aRow);
                            StoreAligned(&k[i + j][o], kRow);
                            StoreAligned(&audio[i + j][o], xv[j]);
                        }
                    }
                    continue;
                }
                for (uint32_t i = 0; i < whole; i += kWidth)
                {
                    // The voices' rows go through a tile that is not cleared first (an array of
                    // lanes would be, row by row, before the loop overwrites it), then into
                    // registers for the transposes.
                    alignas(32) float tile[4][kWidth][kWidth];
                    for (uint32_t j = 0; j < kWidth; ++j)
                    {
                        const uint32_t l = o + j;
                        const VCFLaneVoice& voice = *inVoices[l];
                        L gj(steadyG[l]), aj(steadyA[l]), kj(steadyK[l]);
                        if (!steady[l])
                            Coefficients<L>(voice, base + i, gj, aj, kj);
                        StoreAligned(tile[0][j], gj);
                        StoreAligned(tile[1][j], aj);
                        StoreAligned(tile[2][j], kj);
                        StoreAligned(tile[3][j], Load<L>(voice.inputs[Lane::eAudio] + base + i));
                    }
                    L gv[kWidth], av[kWidth], kv[kWidth], xv[kWidth];
#pragma GCC unroll 8
                    for (uint32_t j = 0; j < kWidth; ++j)
                    {
                        gv[j] = LoadAligned<L>(tile[0][j]);
                        av[j] = LoadAligned<L>(tile[1][j]);
                        kv[j] = LoadAligned<L>(tile[2][j]);
                        xv[j] = LoadAligned<L>(tile[3][j]);
                    }
                    Transpose(gv);
                    Transpose(av);
                    Transpose(kv);
                    Transpose(xv);
#pragma GCC unroll 8
                    for (uint32_t j = 0; j < kWidth; ++j)
                    {
                        StoreAligned(&g[i + j][o], gv[j]);
                        StoreAligned(&a[i + j][o], av[j]);
                        StoreAligned(&k[i + j][o], kv[j]);
                        StoreAligned(&audio[i + j][o], xv[j]);
                    }
                }
            }
            for (uint32_t l = grouped; l < inCount; ++l)
            {
                const VCFLaneVoice& voice = *inVoices[l];
                for (uint32_t i = 0; i < whole; i += kWidth)
                {
                    L gv(steadyG[l]), av(steadyA[l]), kv(steadyK[l]);
                    if (!steady[l])
                        Coefficients<L>(voice, base + i, gv, av, kv);
                    alignas(32) float lanes[3][kWidth];
                    StoreAligned(lanes[0], gv);
                    StoreAligned(lanes[1], av);
                    StoreAligned(lanes[2], kv);
                    for (uint32_t j = 0; j < kWidth; ++j)
                    {
                        g[i + j][l] = lanes[0][j];
                        a[i + j][l] = lanes[1][j];
                        k[i + j][l] = lanes[2][j];
                        audio[i + j][l] = voice.inputs[Lane::eAudio][base + i + j];
                    }
                }
            }
            // The chunk's tail past its whole runs (none in a full chunk), every voice.
            for (uint32_t l = whole < frames ? 0 : inCount; l < inCount; ++l)
            {
                const VCFLaneVoice& voice = *inVoices[l];
                for (uint32_t i = whole; i < frames; ++i)
                {
                    if (steady[l])
                    {
                        g[i][l] = steadyG[l];
                        a[i][l] = steadyA[l];
                        k[i][l] = steadyK[l];
                    }
                    else
                    {
                        Coefficients<float>(voice, base + i, g[i][l], a[i][l], k[i][l]);
                    }
                    audio[i][l] = voice.inputs[Lane::eAudio][base + i];
                }
            }

            for (uint32_t i = 0; i < frames; ++i)
            {
                // Unrolled, so each chain's states stay in registers across samples.
#pragma GCC unroll 4
                for (uint32_t c = 0; c < C; ++c)
                {
                    const uint32_t o = c * kWidth;
                    const L z = Ladder(s[c], v[c], dc[c], LoadAligned<L>(&g[i][o]),
                                       LoadAligned<L>(&a[i][o]), LoadAligned<L>(&k[i][o]),
                                       LoadAligned<L>(&audio[i][o]), dcB0[c], dcB1[c], dcA1[c]);
                    StoreAligned(&out[i][o], -z);
                }
            }

            for (uint32_t o = 0; o < grouped; o += kWidth)
            {
                for (uint32_t i = 0; i < whole; i += kWidth)
                {
                    L rows[kWidth];
#pragma GCC unroll 8
                    for (uint32_t j = 0; j < kWidth; ++j)
                        rows[j] = LoadAligned<L>(&out[i + j][o]);
                    Transpose(rows);
#pragma GCC unroll 8
                    for (uint32_t j = 0; j < kWidth; ++j)
                        Store(inVoices[o + j]->out + base + i, rows[j]);
                }
            }
            // What the transposes left: the ungrouped voices, and the tail of the grouped ones.
            for (uint32_t l = whole < frames ? 0 : grouped; l < inCount; ++l)
            {
                float* target = inVoices[l]->out + base;
                for (uint32_t i = l < grouped ? whole : 0; i < frames; ++i)
                    target[i] = out[i][l];
            }
        }

        for (uint32_t c = 0; c < C; ++c)
        {
            const uint32_t o = c * kWidth;
            for (uint32_t j = 0; j < 4; ++j)
                StoreAligned(&states[Lane::eStage0 + j][o], s[c][j]);
            StoreAligned(&states[Lane::eFeedback][o], v[c]);
            StoreAligned(&states[Lane::eDcState][o], dc[c]);
        }
        for (uint32_t l = 0; l < inCount; ++l)
        {
            for (uint32_t st = 0; st < Lane::eStateCount; ++st)
                inVoices[l]->state[st] = states[st][l];
        }
    }

    // Every lane in use and every voice's cutoff standing still (held notes at rest): the
    // coefficients are the same in every row, so each chain keeps its step, with its powers of
    // g, in registers, and only the audio passes through rows, a tile of kWidth samples at a
    // time (transposed in, filtered, transposed out), instead of chunks of coefficient rows.
    // The same ladder operations on the same values as the chunked path. With Owed, inOwed
    // holds every lane's oscillator blocker (over its audio input): each tile's rows are
    // blocked in sample order before the ladder takes them, the blocked samples go back to
    // the oscillator's buffer, and the blockers' states are flushed as the oscillator's
    // kernel flushes them.
    template <uint32_t C, bool Owed>
    [[gnu::always_inline]] static inline void
    RunSteady(VCFLaneVoice* const* inVoices, uint32_t inFrames, L (&ioS)[C][4], L (&ioV)[C],
              L (&ioDc)[C], const L (&inDcB0)[C], const L (&inDcB1)[C], const L (&inDcA1)[C],
              const float* inG, const float* inA, const float* inK,
              vcolanes::OscLaneFilter* const* inOwed)
    {
        using namespace dsp::simd;
        using Lane = VCFLaneVoice;
        using K = vcolanes::OscLaneFilter;
        constexpr uint32_t N = C * kWidth;
        Step<L> step[C];
        for (uint32_t c = 0; c < C; ++c)
        {
            const uint32_t o = c * kWidth;
            step[c] = Step<L>::From(LoadAligned<L>(inG + o), LoadAligned<L>(inA + o),
                                    LoadAligned<L>(inK + o));
        }
        // The blockers' coefficients and states stay in rows, read where they are used: the
        // ladders' states and steps hold the registers across the tiles.
        alignas(32) float osc[4][N];
        float* blocked[N] = {};
        if constexpr (Owed)
        {
            for (uint32_t l = 0; l < N; ++l)
            {
                blocked[l] = inOwed[l]->samples;
                osc[0][l] = inOwed[l]->coefficients[K::eDcB0];
                osc[1][l] = inOwed[l]->coefficients[K::eDcB1];
                osc[2][l] = inOwed[l]->coefficients[K::eDcA1];
                osc[3][l] = inOwed[l]->state[0];
            }
        }
        // One chain's blocker over the rows in ioX, in sample order.
        const auto block = [&](uint32_t inO, L* ioX, uint32_t inRows) __attribute__((always_inline))
        {
            const L b0 = LoadAligned<L>(&osc[0][inO]);
            const L b1 = LoadAligned<L>(&osc[1][inO]);
            const L a1 = LoadAligned<L>(&osc[2][inO]);
            L state = LoadAligned<L>(&osc[3][inO]);
#pragma GCC unroll 8
            for (uint32_t j = 0; j < inRows; ++j)
                ioX[j] = vcolanes::DcBlockStep(ioX[j], b0, b1, a1, state);
            StoreAligned(&osc[3][inO], state);
        };
        // The lanes' pointers once, not through the voices' records per row.
        const float* audio[N];
        float* out[N];
        for (uint32_t l = 0; l < N; ++l)
        {
            audio[l] = inVoices[l]->inputs[Lane::eAudio];
            out[l] = inVoices[l]->out;
        }
        const uint32_t whole = inFrames - inFrames % kWidth;
        alignas(32) float rows[kWidth][N];
        alignas(32) float results[kWidth][N];
        for (uint32_t i = 0; i < whole; i += kWidth)
        {
#pragma GCC unroll 4
            for (uint32_t c = 0; c < C; ++c)
            {
                const uint32_t o = c * kWidth;
                L xv[kWidth];
#pragma GCC unroll 8
                for (uint32_t j = 0; j < kWidth; ++j)
                    xv[j] = Load<L>((Owed ? blocked[o + j] : audio[o + j]) + i);
                Transpose(xv);
                if constexpr (Owed)
                {
                    // Blocked into the rows, then turned back in place for the oscillator's
                    // buffer.
                    block(o, xv, kWidth);
#pragma GCC unroll 8
                    for (uint32_t j = 0; j < kWidth; ++j)
                        StoreAligned(&rows[j][o], xv[j]);
                    Transpose(xv);
#pragma GCC unroll 8
                    for (uint32_t j = 0; j < kWidth; ++j)
                        Store(blocked[o + j] + i, xv[j]);
                    continue;
                }
#pragma GCC unroll 8
                for (uint32_t j = 0; j < kWidth; ++j)
                    StoreAligned(&rows[j][o], xv[j]);
            }
            for (uint32_t r = 0; r < kWidth; ++r)
            {
#pragma GCC unroll 4
                for (uint32_t c = 0; c < C; ++c)
                {
                    const uint32_t o = c * kWidth;
                    const L z =
                        Ladder(ioS[c], ioV[c], ioDc[c], step[c], LoadAligned<L>(&rows[r][o]),
                               inDcB0[c], inDcB1[c], inDcA1[c]);
                    StoreAligned(&results[r][o], -z);
                }
            }
#pragma GCC unroll 4
            for (uint32_t c = 0; c < C; ++c)
            {
                const uint32_t o = c * kWidth;
                L ov[kWidth];
#pragma GCC unroll 8
                for (uint32_t j = 0; j < kWidth; ++j)
                    ov[j] = LoadAligned<L>(&results[j][o]);
                Transpose(ov);
#pragma GCC unroll 8
                for (uint32_t j = 0; j < kWidth; ++j)
                    Store(out[o + j] + i, ov[j]);
            }
        }
        for (uint32_t i = whole; i < inFrames; ++i)
        {
            for (uint32_t l = 0; l < N; ++l)
                rows[0][l] = audio[l][i];
#pragma GCC unroll 4
            for (uint32_t c = 0; c < C; ++c)
            {
                const uint32_t o = c * kWidth;
                L x = LoadAligned<L>(&rows[0][o]);
                if constexpr (Owed)
                {
                    block(o, &x, 1);
                    StoreAligned(&rows[0][o], x);
                }
                const L z =
                    Ladder(ioS[c], ioV[c], ioDc[c], step[c], x, inDcB0[c], inDcB1[c], inDcA1[c]);
                StoreAligned(&results[0][o], -z);
            }
            for (uint32_t l = 0; l < N; ++l)
            {
                if constexpr (Owed)
                    blocked[l][i] = rows[0][l];
                out[l][i] = results[0][l];
            }
        }
        if constexpr (Owed)
        {
            for (uint32_t o = 0; o < N; o += kWidth)
                StoreAligned(&osc[3][o], FlushTiny(LoadAligned<L>(&osc[3][o]), L(kInputDcFloor)));
            for (uint32_t l = 0; l < N; ++l)
            {
                inOwed[l]->state[0] = osc[3][l];
                inVoices[l]->inputDc = nullptr;
            }
        }
    }

    // inFrames (at least one) samples of a voice alone, sample i handed to inSink(i, value) in
    // order, inStep(i) the ladder's step of sample i. The output blocker runs a sample behind
    // the ladder: its operations then wait for nothing the step beside them computes, so they
    // fill the gaps of the ladder's chain instead of taking its execution slots the moment a
    // result is ready.
    template <typename F, typename Sink>
    [[gnu::always_inline]] static inline void RunLadder(uint32_t inFrames, float& ioDc,
                                                        float inDcB0, float inDcB1, float inDcA1,
                                                        F&& inStep, Sink&& inSink)
    {
        float last = inStep(0u);
        for (uint32_t i = 1; i < inFrames; ++i)
        {
            const float next = inStep(i);
            inSink(i - 1, -OutputDc<float>(last, ioDc, inDcB0, inDcB1, inDcA1));
            last = next;
        }
        inSink(inFrames - 1, -OutputDc<float>(last, ioDc, inDcB0, inDcB1, inDcA1));
    }

    // A voice alone: its coefficients stay in sample order (no lanes to fill or read back) and
    // the ladder runs on scalars, the same operations in the same order as in a lane.
    static void RunOne(VCFLaneVoice& ioVoice, uint32_t inFrames)
    {
        float* const out = ioVoice.out;
        RunOneInto(ioVoice, inFrames, [out](uint32_t inI, float inValue)
                   __attribute__((always_inline)) { out[inI] = inValue; });
    }

    // RunOne with sample i of the block handed to inSink(i, value), in order (the output
    // buffer is the sink's to write).
    template <typename Sink>
    [[gnu::always_inline]] static inline void RunOneInto(VCFLaneVoice& ioVoice, uint32_t inFrames,
                                                         Sink&& inSink)
    {
        using namespace dsp::simd;
        using Lane = VCFLaneVoice;
        alignas(32) float g[kChunk];
        alignas(32) float a[kChunk];
        alignas(32) float k[kChunk];
        float s[4];
        for (uint32_t j = 0; j < 4; ++j)
            s[j] = ioVoice.state[Lane::eStage0 + j];
        float v = ioVoice.state[Lane::eFeedback];
        float dc = ioVoice.state[Lane::eDcState];
        const float dcB0 = DcInputCoefficient(ioVoice.constants[Lane::eDcB0]);
        const float dcB1 = DcInputCoefficient(ioVoice.constants[Lane::eDcB1]);
        const float dcA1 = ioVoice.constants[Lane::eDcA1];
        const float* const audio = ioVoice.inputs[Lane::eAudio];
        vcolanes::OscLaneFilter* const input = InputDc(ioVoice);
        using K = vcolanes::OscLaneFilter;
        const float oscB0 = input != nullptr ? input->coefficients[K::eDcB0] : 0.0f;
        const float oscB1 = input != nullptr ? input->coefficients[K::eDcB1] : 0.0f;
        const float oscA1 = input != nullptr ? input->coefficients[K::eDcA1] : 0.0f;
        float oscState = input != nullptr ? input->state[0] : 0.0f;
        // A cutoff that stands still: one set of coefficients for the whole block.
        const bool steady = IsSteady(ioVoice, inFrames);
        Step<float> held{};
        if (steady)
            held = HeldStep(ioVoice);
        // A moving cutoff's coefficients go through a ring of two groups of kWidth samples:
        // each group's are computed while the ladder runs over the group before, in three parts
        // (the cutoff's law, the cutoff, then the rest), so their work sits between the
        // ladder's samples and fills the gaps of its chain. Computed all at once before a run of
        // the ladder, they queued behind its waiting steps and added their time to the chain's.
        L cutoff;
        const auto constant = [&](uint32_t inK) __attribute__((always_inline))
        { return L(ioVoice.constants[inK]); };
        const auto begin = [&](uint32_t inFirst) __attribute__((always_inline))
        {
            if (inFirst + kWidth <= inFrames)
                cutoff =
                    SpanOf(CutoffInput<L>(ioVoice, inFirst), constant(VCFLaneVoice::eSpanHz));
            else
                for (uint32_t i = inFirst; i < inFrames; ++i)
                    Coefficients<float>(ioVoice, i, g[i % kChunk], a[i % kChunk], k[i % kChunk]);
        };
        const auto middle = [&](uint32_t inFirst) __attribute__((always_inline))
        {
            if (inFirst + kWidth <= inFrames)
                cutoff = CutoffOfSpan(cutoff, constant);
        };
        const auto finish = [&](uint32_t inFirst) __attribute__((always_inline))
        {
            if (inFirst + kWidth > inFrames)
                return;
            const uint32_t o = inFirst % kChunk;
            L gv, av, kv;
            CoefficientsOfCutoff(cutoff, constant,
                                 constant(VCFLaneVoice::eLimitOn) != L(0.0f), gv, av, kv);
            StoreAligned(g + o, gv);
            StoreAligned(a + o, av);
            StoreAligned(k + o, kv);
        };
        static_assert(kChunk % kWidth == 0 && kChunk >= 2 * kWidth);
        // The next group's law with a group's first sample, its cutoff three and the rest six
        // samples later (wide; the cutoff at once and the rest two later on four lanes): the
        // rows are still ready before the ladder reaches them. Each part waits for the one
        // before; begun sooner, its waiting steps held places in the window that the ladder's
        // next samples need (the cutoff at once and the rest three later cost a voice alone
        // 5 % more a sample, with its tail 9 %).
        constexpr uint32_t kBegin = 0;
        constexpr uint32_t kMiddle = kWidth == 8 ? 3 : 0;
        constexpr uint32_t kFinish = kWidth == 8 ? 6 : 2;
        if (!steady)
        {
            begin(0);
            middle(0);
            finish(0);
        }
        // Sample inI's step of a moving cutoff, first working on the next group where due.
        const auto moving = [&](uint32_t inI) __attribute__((always_inline))
        {
            const uint32_t next = inI - inI % kWidth + kWidth;
            if (inI % kWidth == kBegin && next < inFrames)
                begin(next);
            if (inI % kWidth == kMiddle && next < inFrames)
                middle(next);
            if (inI % kWidth == kFinish && next < inFrames)
                finish(next);
            const uint32_t r = inI % kChunk;
            return Step<float>::From(g[r], a[r], k[r]);
        };
        if (input != nullptr)
        {
            // The oscillator's blocker beside the ladder: its short chain runs while the
            // ladder's long one waits.
            float* const samples = input->samples;
            const auto blocked = [&](uint32_t inI) __attribute__((always_inline))
            {
                const float x = vcolanes::DcBlockStep(samples[inI], oscB0, oscB1, oscA1, oscState);
                samples[inI] = x;
                return x;
            };
            if (steady)
                RunLadder(inFrames, dc, dcB0, dcB1, dcA1, [&](uint32_t inI)
                          __attribute__((always_inline))
                          { return LadderStep<float>(s, v, held, blocked(inI)); },
                          inSink);
            else
                RunLadder(inFrames, dc, dcB0, dcB1, dcA1, [&](uint32_t inI)
                          __attribute__((always_inline))
                          {
                              const Step<float> step = moving(inI);
                              return LadderStep<float>(s, v, step, blocked(inI));
                          },
                          inSink);
        }
        else if (steady)
            RunLadder(inFrames, dc, dcB0, dcB1, dcA1, [&](uint32_t inI)
                      __attribute__((always_inline))
                      { return LadderStep<float>(s, v, held, audio[inI]); },
                      inSink);
        else
            RunLadder(inFrames, dc, dcB0, dcB1, dcA1, [&](uint32_t inI)
                      __attribute__((always_inline))
                      {
                          const Step<float> step = moving(inI);
                          return LadderStep<float>(s, v, step, audio[inI]);
                      },
                      inSink);
        for (uint32_t j = 0; j < 4; ++j)
            ioVoice.state[Lane::eStage0 + j] = s[j];
        ioVoice.state[Lane::eFeedback] = v;
        ioVoice.state[Lane::eDcState] = dc;
        if (input != nullptr)
        {
            input->state[0] = FlushTiny(oscState, kInputDcFloor);
            ioVoice.inputDc = nullptr;
        }
    }

    // The step of a voice alone whose cutoff stands still through the block. The law's value
    // (the exponential of the position) is taken from the voice's record where the position
    // and the span are the same as last time (bit for bit): the drift moves every block, the
    // held note's position does not, and the exponential's chain would otherwise stand before
    // the ladder's first sample every block. Out of line: inlined, it cost the ladder's loop a
    // register.
    [[gnu::noinline]] static Step<float> HeldStep(VCFLaneVoice& ioVoice)
    {
        using Lane = VCFLaneVoice;
        Lane::HeldSpan& held = ioVoice.held;
        const float x = CutoffInput<float>(ioVoice, 0);
        const float spanHz = ioVoice.constants[Lane::eSpanHz];
        if (!held.valid || std::memcmp(&x, &held.position, sizeof x) != 0 ||
            std::memcmp(&spanHz, &held.spanHz, sizeof spanHz) != 0)
        {
            held.f = SpanOf(x, spanHz);
            held.position = x;
            held.spanHz = spanHz;
            held.valid = true;
        }
        const auto constant = [&](uint32_t inK) { return ioVoice.constants[inK]; };
        float g = 0.0f, a = 0.0f, k = 0.0f;
        CoefficientsOfCutoff(CutoffOfSpan(held.f, constant), constant,
                             constant(Lane::eLimitOn) != 0.0f, g, a, k);
        return Step<float>::From(g, a, k);
    }

    // The oscillator's DC blocker a voice still owes its audio input (see VCFLaneVoice), or
    // null when there is none or it filters another buffer.
    static vcolanes::OscLaneFilter* InputDc(const VCFLaneVoice& inVoice)
    {
        vcolanes::OscLaneFilter* const dc = inVoice.inputDc;
        return dc != nullptr && dc->samples == inVoice.inputs[VCFLaneVoice::eAudio] ? dc
                                                                                     : nullptr;
    }

    // Every voice of the list, in groups of up to MaxChains chains of kWidth lanes.
    template <uint32_t MaxChains>
    static void RunAll(VCFLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames)
    {
        constexpr uint32_t kFull = MaxChains * kWidth;
        uint32_t done = 0;
        for (; done + kFull <= inCount; done += kFull)
            Run<MaxChains>(inVoices + done, kFull, inFrames);
        const uint32_t rest = inCount - done;
        if (rest == 1)
            RunOne(*inVoices[done], inFrames);
        else if (rest > 0)
            RunRest<MaxChains>(inVoices + done, rest, inFrames);
    }

    // The last, partly filled group: as few chains as hold it.
    template <uint32_t Chains>
    static void RunRest(VCFLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames)
    {
        if constexpr (Chains > 1)
        {
            if (inCount <= (Chains - 1) * kWidth)
                return RunRest<Chains - 1>(inVoices, inCount, inFrames);
        }
        Run<Chains>(inVoices, inCount, inFrames);
    }
};
} // namespace Talvesk::Processor::vcflanes
