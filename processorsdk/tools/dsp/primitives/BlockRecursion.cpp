/*
 * Runs a designed recursion over whole groups of four, picking the AVX2 or SSE2 kernel by the
 * flags Design stored, and adapts it to streams cut at any frame. A stream call closes the group
 * left open, runs the whole groups straight from the caller's buffers, then opens a new group with
 * what remains. An open group keeps its start state and its inputs so far, and is run again from
 * that state as frames arrive. The stream's state therefore moves on only at group ends, which
 * lets block calls and single steps be mixed on one stream.
 */
#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"
#include "processorsdk/tools/dsp/primitives/BlockRecursionLanes.h"

#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <emmintrin.h>

#include <algorithm>

namespace Talvesk::dsp
{
// Design stores this answer in wide and also requires it for fused, so a fused recursion is always
// a wide one.
bool BlockRecursion::WidePairs()
{
    return simd::ChosenIsa() == simd::Isa::eAvx2;
}

namespace
{
// One channel, a group to a register.
struct OneChannel
{
    using Value = __m128;
    static __m128 Mul(__m128 inA, __m128 inB) { return _mm_mul_ps(inA, inB); }
    static __m128 Add(__m128 inA, __m128 inB) { return _mm_add_ps(inA, inB); }
    template <int Lane> static __m128 Spread(__m128 inValues)
    {
        // Lane * 0x55 repeats the two-bit lane index in all four selector fields: lane 2 gives
        // 0xAA, which copies element 2 everywhere.
        return _mm_shuffle_ps(inValues, inValues, Lane * 0x55);
    }
    // Keeps lane 0 and zeroes the other three, so the unused states stay 0 when there is a single
    // state.
    static __m128 LastAsState(__m128 inSpread) { return _mm_move_ss(_mm_setzero_ps(), inSpread); }
    // The aligned load relies on the weight tables being alignas(16) with rows of four floats.
    static __m128 Weights(const float* inWeights) { return _mm_load_ps(inWeights); }
    // Unaligned, since a stream passes its buffers from any frame offset.
    __m128 Load(uint32_t inGroup) const { return _mm_loadu_ps(inValues + 4 * inGroup); }
    void Store(uint32_t inGroup, __m128 inY) const { _mm_storeu_ps(outValues + 4 * inGroup, inY); }
    // Reads four floats whatever the number of states, so ioState must have room for four.
    __m128 LoadState() const { return _mm_loadu_ps(ioState); }
    void StoreState(__m128 inState) const { _mm_storeu_ps(ioState, inState); }

    const float* inValues;
    float* outValues;
    float* ioState;
};
} // namespace

void RunBlockRecursion(const BlockRecursion& inRecursion, const float* inValues, float* outValues,
                       uint32_t inGroups, float* ioState)
{
    if (inRecursion.fused)
    {
        RunBlockRecursionAvx2(inRecursion, inValues, outValues, inGroups, ioState);
        return;
    }
    blocklanes::RunGroupsFor<false>(inRecursion, OneChannel{inValues, outValues, ioState},
                                    inGroups);
}

void RunBlockRecursion(const BlockRecursion& inRecursion, const float* inLeft, const float* inRight,
                       float* outLeft, float* outRight, uint32_t inGroups, float* ioLeftState,
                       float* ioRightState)
{
    if (inRecursion.wide)
    {
        RunBlockRecursionPairAvx2(inRecursion, inLeft, inRight, outLeft, outRight, inGroups,
                                  ioLeftState, ioRightState);
        return;
    }
    // The left channel is finished before the right is read, so here outLeft must not overlap
    // inRight.
    RunBlockRecursion(inRecursion, inLeft, outLeft, inGroups, ioLeftState);
    RunBlockRecursion(inRecursion, inRight, outRight, inGroups, ioRightState);
}

namespace
{
// The open group from its start state into outGroup; once complete its end state becomes the
// stream's and a new group opens.
void RunOpenGroup(const BlockRecursion& inRecursion, BlockRecursionStream& ioStream,
                  float* outGroup)
{
    // Works on a copy: an incomplete group has to start from the same state again when its next
    // frames arrive.
    alignas(16) float state[BlockRecursion::kMaxStates];
    std::copy(ioStream.state, ioStream.state + BlockRecursion::kMaxStates, state);
    RunBlockRecursion(inRecursion, ioStream.inputs, outGroup, 1, state);
    if (ioStream.filled == BlockRecursion::kGroup)
    {
        std::copy(state, state + BlockRecursion::kMaxStates, ioStream.state);
        // The next group's partial runs read all four inputs, so old values must not remain in the
        // slots it has not filled.
        std::fill(ioStream.inputs, ioStream.inputs + BlockRecursion::kGroup, 0.0f);
        ioStream.filled = 0;
    }
}

// Frames into the open group (opening one when none is), at most up to its end: their
// outputs. Answers how many frames it took.
uint32_t FillOpenGroup(const BlockRecursion& inRecursion, const float* inValues,
                       float* outValues, uint32_t inCount, BlockRecursionStream& ioStream)
{
    // Saved first because RunOpenGroup sets filled back to 0 when the group completes, and the
    // copy below still needs the old position.
    const uint32_t first = ioStream.filled;
    const uint32_t take = std::min(inCount, BlockRecursion::kGroup - first);
    for (uint32_t k = 0; k < take; ++k)
        ioStream.inputs[first + k] = inValues[k];
    ioStream.filled = first + take;
    alignas(16) float outputs[BlockRecursion::kGroup];
    RunOpenGroup(inRecursion, ioStream, outputs);
    // The run recomputes the group's earlier outputs too; only those of the new frames are handed
    // out. With filled at 1 and two frames taken, these are outputs 1 and 2.
    for (uint32_t k = 0; k < take; ++k)
        outValues[k] = outputs[first + k];
    return take;
}

// The frames before the next whole group: those that close an open group.
uint32_t HeadOf(const BlockRecursionStream& inStream, uint32_t inCount)
{
    return inStream.filled == 0 ? 0 : std::min(inCount, BlockRecursion::kGroup - inStream.filled);
}
} // namespace

void RunBlockRecursionStream(const BlockRecursion& inRecursion, const float* inValues,
                             float* outValues, uint32_t inCount, BlockRecursionStream& ioStream)
{
    // With filled at 3 and ten frames, the head takes 1, two whole groups take 8, and the last
    // frame opens a group, leaving filled at 1.
    uint32_t i = HeadOf(ioStream, inCount);
    if (i > 0)
        FillOpenGroup(inRecursion, inValues, outValues, i, ioStream);
    const uint32_t groups = (inCount - i) / BlockRecursion::kGroup;
    // Either the head closed its group, so state is the start of the next one, or it used up the
    // input and groups is 0.
    RunBlockRecursion(inRecursion, inValues + i, outValues + i, groups, ioStream.state);
    i += BlockRecursion::kGroup * groups;
    if (i < inCount)
        FillOpenGroup(inRecursion, inValues + i, outValues + i, inCount - i, ioStream);
}

void RunBlockRecursionStream(const BlockRecursion& inRecursion, const float* inLeft,
                             const float* inRight, float* outLeft, float* outRight,
                             uint32_t inCount, BlockRecursionStream& ioLeft,
                             BlockRecursionStream& ioRight)
{
    // The pair shares one head length and one group count, which holds only for equal fill: at 1
    // and 3 the heads would be 3 frames and 1.
    if (ioLeft.filled != ioRight.filled)
    {
        // Not cut alike: each on its own.
        RunBlockRecursionStream(inRecursion, inLeft, outLeft, inCount, ioLeft);
        RunBlockRecursionStream(inRecursion, inRight, outRight, inCount, ioRight);
        return;
    }
    uint32_t i = HeadOf(ioLeft, inCount);
    if (i > 0)
    {
        FillOpenGroup(inRecursion, inLeft, outLeft, i, ioLeft);
        FillOpenGroup(inRecursion, inRight, outRight, i, ioRight);
    }
    const uint32_t groups = (inCount - i) / BlockRecursion::kGroup;
    RunBlockRecursion(inRecursion, inLeft + i, inRight + i, outLeft + i, outRight + i, groups,
                      ioLeft.state, ioRight.state);
    i += BlockRecursion::kGroup * groups;
    // At most three frames are left, so neither group completes here and both start states stay as
    // they are.
    if (i < inCount)
    {
        FillOpenGroup(inRecursion, inLeft + i, outLeft + i, inCount - i, ioLeft);
        FillOpenGroup(inRecursion, inRight + i, outRight + i, inCount - i, ioRight);
    }
}

float StepBlockRecursionStream(const BlockRecursion& inRecursion, float inValue,
                               BlockRecursionStream& ioStream)
{
    const uint32_t k = ioStream.filled;
    // The fourth frame needs the end states as well as its output, so the whole group is run and
    // the stream moves on.
    if (k + 1 == BlockRecursion::kGroup)
    {
        float out = 0.0f;
        FillOpenGroup(inRecursion, &inValue, &out, 1, ioStream);
        return out;
    }
    ioStream.inputs[k] = inValue;
    ioStream.filled = k + 1;
    if (inRecursion.fused)
    {
        // Only output k, as the fused kernels sum it (the group's later inputs, still 0, too).
        float w[BlockRecursion::kMaxTerms]{};
        float terms[BlockRecursion::kMaxTerms]{};
        for (uint32_t t = 0; t < inRecursion.TermCount(); ++t)
        {
            // Terms 0 to 3 are the inputs and 4 onwards the states, so t = 5 pairs output[5][k]
            // with state[1].
            w[t] = inRecursion.output[t][k];
            terms[t] = t < BlockRecursion::kGroup ? ioStream.inputs[t]
                                                  : ioStream.state[t - BlockRecursion::kGroup];
        }
        return FusedStepSum(w, terms, inRecursion.states);
    }
    // Only output k, its terms in the kernels' order (the group's later inputs, still 0, too).
    float y = inRecursion.output[0][k] * ioStream.inputs[0];
    for (uint32_t t = 1; t < BlockRecursion::kGroup; ++t)
        y += inRecursion.output[t][k] * ioStream.inputs[t];
    // These are the states at the group's start, not after the previous frame; the weights for
    // output k already cover the steps between.
    for (uint32_t m = 0; m < inRecursion.states; ++m)
        y += inRecursion.output[BlockRecursion::kGroup + m][k] * ioStream.state[m];
    return y;
}

} // namespace Talvesk::dsp
