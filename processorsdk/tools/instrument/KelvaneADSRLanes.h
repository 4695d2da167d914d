#pragma once
// The envelope's per-sample work for several voices side by side, one voice per lane and C
// registers of lanes. Every lane evaluates the curves of all stages and keeps the one of its own
// stage by masks, so no branch depends on a voice and no operation mixes lanes: a voice's output
// does not depend on its lane or its neighbours, nor on the lane width. A lone voice runs its
// own consecutive steps in the lanes instead, each by the operations of its own stage alone,
// the same values as its lane among others.
//
// A template over the lane type: the baseline file instantiates it for F4, the wide file for F8
// inside its AVX2 region; nothing else includes it.
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/instrument/KelvaneADSRLaneVoice.h"

namespace Talvesk::Processor::adsrlanes
{
// The curves of KelvaneADSR.
inline constexpr float kAttackRate = 0.56730485f;
inline constexpr float kAttackScale = 2.3097446f;
inline constexpr float kFallScale = 1.178668f;
inline constexpr float kFallOffset = -1.7222261f;
inline constexpr float kFallRate = -16.917511f;
inline constexpr float kLog2E = 1.442695f;

template <typename L> struct Kernel
{
    static constexpr uint32_t kWidth = dsp::simd::kLaneWidth<L>;

    // e^x as the envelope has always computed it: the bit-pattern 2^x of log2(e) x.
    static L FastExp(L inX) { return dsp::simd::FastExp2(inX * L(kLog2E)); }
    static float FastExpOne(float inX) { return dsp::simd::FastExp2(inX * kLog2E); }

    // A lone voice's running state, one value at a time.
    struct One
    {
        float stage;
        float hi;
        float lo;
        float count;
        float level;
        float last;
        float increments[3];
        float instant;
    };

    // One step of a lone voice: the operations of its lane in Run, for its own stage's curve
    // only. Answers the clamped output.
    static float StepOne(One& ioV, float inSustain)
    {
        using namespace dsp::simd;
        const float s = inSustain;
        const bool isAttack = ioV.stage == 1.0f;
        const bool isDecay = ioV.stage == 2.0f;
        const bool isSustain = ioV.stage == 3.0f;
        const bool isRelease = ioV.stage == 4.0f;
        const bool isInstant = isAttack && ioV.instant != 0.0f;
        const float increment =
            Select(isAttack, ioV.increments[0],
                   Select(isDecay, ioV.increments[1], Keep(isRelease, ioV.increments[2])));
        const float phase = ioV.hi + (ioV.lo + ioV.count * increment);
        float value = 0.0f;
        if (isAttack)
            value = isInstant ? 1.0f : (FastExpOne(-kAttackRate * phase) - 1.0f) * -kAttackScale;
        else if (isDecay || isRelease)
        {
            const float fall = kFallScale / (1.0f + FastExpOne(kFallOffset - phase * kFallRate));
            value = isDecay ? fall * (1.0f - s) + s : fall * ioV.level;
        }
        else if (isSustain)
            value = s;
        ioV.level = (isAttack || isDecay || isSustain) ? value : ioV.level;
        const float clamped = Clamp(value, 0.0f, 1.0f);
        ioV.last = clamped;
        const float next = ioV.hi + (ioV.lo + (ioV.count + 1.0f) * increment);
        const bool moving = isAttack || isDecay || isRelease;
        const bool ends = isInstant || (moving && next >= 1.0f);
        ioV.stage = ends ? (isRelease ? 0.0f : ioV.stage + 1.0f) : ioV.stage;
        ioV.hi = Drop(ends, ioV.hi);
        ioV.lo = Drop(ends, ioV.lo);
        ioV.count = Drop(ends, ioV.count + 1.0f);
        return clamped;
    }

    // kWidth steps of a lone voice at once when its stage holds through them: the steps' counts
    // in the lanes (exact integers, as the one-by-one increments give them). False, with nothing
    // changed, when the stage ends within them.
    static bool StepGroup(One& ioV, const float* inSustain, float* outValues)
    {
        using namespace dsp::simd;
        alignas(32) static constexpr float kSteps[8] = {0.0f, 1.0f, 2.0f, 3.0f,
                                                        4.0f, 5.0f, 6.0f, 7.0f};
        // Counts stay exact integers below 2^24.
        if (!(ioV.count <= 16777216.0f - static_cast<float>(kWidth)))
            return false;
        const L counts = L(ioV.count) + LoadAligned<L>(kSteps);
        const float stage = ioV.stage;
        L value(0.0f);
        if (stage == 1.0f || stage == 2.0f || stage == 4.0f)
        {
            if (stage == 1.0f && ioV.instant != 0.0f)
                return false;
            const L increment(ioV.increments[stage == 1.0f ? 0 : stage == 2.0f ? 1 : 2]);
            const L next = L(ioV.hi) + (L(ioV.lo) + (counts + L(1.0f)) * increment);
            if (AnyLane(next >= L(1.0f)))
                return false;
            const L phase = L(ioV.hi) + (L(ioV.lo) + counts * increment);
            if (stage == 1.0f)
                value = (FastExp(L(-kAttackRate) * phase) - L(1.0f)) * L(-kAttackScale);
            else
            {
                const L fall =
                    L(kFallScale) / (L(1.0f) + FastExp(L(kFallOffset) - phase * L(kFallRate)));
                const L s = Load<L>(inSustain);
                value = stage == 2.0f ? fall * (L(1.0f) - s) + s : fall * L(ioV.level);
            }
        }
        else if (stage == 3.0f)
            value = Load<L>(inSustain);
        if (stage == 1.0f || stage == 2.0f || stage == 3.0f)
            ioV.level = Lane(value, kWidth - 1);
        const L clamped = Clamp(value, L(0.0f), L(1.0f));
        Store(outValues, clamped);
        ioV.last = Lane(clamped, kWidth - 1);
        ioV.count = ioV.count + static_cast<float>(kWidth);
        return true;
    }

    template <uint32_t C>
    static void Run(ADSRLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames)
    {
        using namespace dsp::simd;
        constexpr uint32_t N = C * kWidth;
        // Idle lanes: stage 0 with a sustain of zero, into a scratch output; never written back.
        alignas(32) float fields[10][N];
        const float* sustain[N];
        for (uint32_t l = 0; l < N; ++l)
        {
            const bool used = l < inCount;
            const ADSRLaneVoice& v = *inVoices[used ? l : 0];
            const float own[10] = {v.stage,           v.baseHi,         v.baseLo,
                                   v.count,           v.level,          v.lastOutput,
                                   v.attackIncrement, v.decayIncrement, v.releaseIncrement,
                                   v.instantAttack};
            for (uint32_t f = 0; f < 10; ++f)
                fields[f][l] = own[f];
            if (!used)
                fields[0][l] = 0.0f;
            sustain[l] = used ? v.sustain : nullptr;
        }
        L stage[C], hi[C], lo[C], count[C], level[C], last[C], inc[3][C], instant[C];
        for (uint32_t c = 0; c < C; ++c)
        {
            const uint32_t o = c * kWidth;
            stage[c] = LoadAligned<L>(&fields[0][o]);
            hi[c] = LoadAligned<L>(&fields[1][o]);
            lo[c] = LoadAligned<L>(&fields[2][o]);
            count[c] = LoadAligned<L>(&fields[3][o]);
            level[c] = LoadAligned<L>(&fields[4][o]);
            last[c] = LoadAligned<L>(&fields[5][o]);
            for (uint32_t k = 0; k < 3; ++k)
                inc[k][c] = LoadAligned<L>(&fields[6 + k][o]);
            instant[c] = LoadAligned<L>(&fields[9][o]);
        }

        alignas(32) float values[N];
        // A voice's sustain input holds a value per frame; idle lanes keep zero.
        alignas(32) float sustainRow[N];
        for (uint32_t o = inCount - inCount % kWidth; o < N; o += kWidth)
            StoreAligned(&sustainRow[o], OpaqueZero<L>());
        for (uint32_t i = 0; i < inFrames; ++i)
        {
            for (uint32_t l = 0; l < inCount; ++l)
                sustainRow[l] = sustain[l][i];
            for (uint32_t c = 0; c < C; ++c)
            {
                const L s = LoadAligned<L>(&sustainRow[c * kWidth]);
                const auto isAttack = stage[c] == L(1.0f);
                const auto isDecay = stage[c] == L(2.0f);
                const auto isSustain = stage[c] == L(3.0f);
                const auto isRelease = stage[c] == L(4.0f);
                const auto isInstant = And(isAttack, instant[c] != L(0.0f));
                const L increment =
                    Select(isAttack, inc[0][c],
                           Select(isDecay, inc[1][c], Keep(isRelease, inc[2][c])));
                const L phase = hi[c] + (lo[c] + count[c] * increment);

                // A curve no lane's stage takes this step is left out: the selects below
                // never read it there.
                L attack(0.0f);
                if (AnyLane(isAttack))
                    attack = (FastExp(L(-kAttackRate) * phase) - L(1.0f)) * L(-kAttackScale);
                L fall(0.0f);
                if (AnyLane(Or(isDecay, isRelease)))
                    fall =
                        L(kFallScale) / (L(1.0f) + FastExp(L(kFallOffset) - phase * L(kFallRate)));
                const L decay = fall * (L(1.0f) - s) + s;
                L value = Select(isRelease, fall * level[c], L(0.0f));
                value = Select(isSustain, s, value);
                value = Select(isDecay, decay, value);
                value = Select(isAttack, Select(isInstant, L(1.0f), attack), value);
                level[c] = Select(Or(isAttack, Or(isDecay, isSustain)), value, level[c]);
                const L clamped = Clamp(value, L(0.0f), L(1.0f));
                StoreAligned(&values[c * kWidth], clamped);
                last[c] = clamped;

                // The stage ends when the next step's phase reaches 1 (at once for an instant
                // attack): the next stage starts at phase 0.
                const L next = hi[c] + (lo[c] + (count[c] + L(1.0f)) * increment);
                const auto moving = Or(isAttack, Or(isDecay, isRelease));
                const auto ends = Or(isInstant, And(moving, next >= L(1.0f)));
                stage[c] = Select(ends, Select(isRelease, L(0.0f), stage[c] + L(1.0f)), stage[c]);
                hi[c] = Drop(ends, hi[c]);
                lo[c] = Drop(ends, lo[c]);
                count[c] = Drop(ends, count[c] + L(1.0f));
            }
            for (uint32_t l = 0; l < inCount; ++l)
                inVoices[l]->out[i] = values[l];
        }

        for (uint32_t c = 0; c < C; ++c)
        {
            const uint32_t o = c * kWidth;
            StoreAligned(&fields[0][o], stage[c]);
            StoreAligned(&fields[1][o], hi[c]);
            StoreAligned(&fields[2][o], lo[c]);
            StoreAligned(&fields[3][o], count[c]);
            StoreAligned(&fields[4][o], level[c]);
            StoreAligned(&fields[5][o], last[c]);
        }
        for (uint32_t l = 0; l < inCount; ++l)
        {
            ADSRLaneVoice& v = *inVoices[l];
            v.stage = fields[0][l];
            v.baseHi = fields[1][l];
            v.baseLo = fields[2][l];
            v.count = fields[3][l];
            v.level = fields[4][l];
            v.lastOutput = fields[5][l];
        }
    }

    // A lone voice, its samples side by side instead: lanes hold consecutive steps of one
    // stage, each by the operations its own step takes one value at a time. A group within
    // which the stage ends (or an instant attack) runs step by step.
    static void RunAlongTime(ADSRLaneVoice& ioVoice, uint32_t inFrames)
    {
        One v{ioVoice.stage,
              ioVoice.baseHi,
              ioVoice.baseLo,
              ioVoice.count,
              ioVoice.level,
              ioVoice.lastOutput,
              {ioVoice.attackIncrement, ioVoice.decayIncrement, ioVoice.releaseIncrement},
              ioVoice.instantAttack};
        const float* sustain = ioVoice.sustain;
        float* out = ioVoice.out;
        for (uint32_t i = 0; i < inFrames;)
        {
            if (inFrames - i >= kWidth && StepGroup(v, sustain + i, out + i))
            {
                i += kWidth;
                continue;
            }
            const uint32_t end = inFrames - i >= kWidth ? i + kWidth : inFrames;
            for (; i < end; ++i)
                out[i] = StepOne(v, sustain[i]);
        }
        ioVoice.stage = v.stage;
        ioVoice.baseHi = v.hi;
        ioVoice.baseLo = v.lo;
        ioVoice.count = v.count;
        ioVoice.level = v.level;
        ioVoice.lastOutput = v.last;
    }

    // Groups of at most C x width voices.
    template <uint32_t C>
    static void RunAll(ADSRLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames)
    {
        constexpr uint32_t N = C * kWidth;
        for (uint32_t first = 0; first < inCount; first += N)
        {
            const uint32_t count = inCount - first < N ? inCount - first : N;
            // The fewest chains that hold the group: a lone voice costs one register's work.
            if (count <= kWidth)
                Run<1>(inVoices + first, count, inFrames);
            else
                Run<C>(inVoices + first, count, inFrames);
        }
    }
};
} // namespace Talvesk::Processor::adsrlanes
