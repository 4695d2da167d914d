#pragma once
// A small linear time-invariant recursion (a cascade of filter sections) run four frames at a
// time. Each output of a group of four frames, and each state at its end, is a fixed weighted
// sum of the terms the group starts from: its four inputs, then up to four states, in that
// order. The weights come from running the recursion itself in double precision on unit terms
// (Design), so responses, levels and decays are the recursion's; what goes is its serial chain
// of one step per frame.
//
// The two channels of a pair run side by side (on AVX2 one register holds both groups). Each sum
// rounds its products and adds them in the weights' order, so the bits do not depend on the
// processor. A recursion designed fused instead, where AVX2 runs it, fuses each product into its
// add and sums the states' terms as two short chains (the serial chain from one group's states to
// the next's): the bits then do not depend on the width, the split or the channel count on one
// processor, and differ from the baseline's by rounding. Fuse only a recursion whose rounding
// noise is far below what it passes (a cascade of poles near 1 amplifies its own).
#include <array>
#include <bit>
#include <cstdint>

namespace Talvesk::dsp
{
struct BlockRecursion
{
    static constexpr uint32_t kGroup = 4;
    static constexpr uint32_t kMaxStates = 4;
    static constexpr uint32_t kMaxTerms = kGroup + kMaxStates;

    // One group of the recursion in double precision: from the terms (the group's inputs, then
    // the states) the four outputs and the states at the group's end.
    using Terms = std::array<double, kMaxTerms>;
    using Group = std::array<double, kGroup>;

    uint32_t states = 0;
    // Whether pairs run eight lanes wide, and whether the sums are fused (asked for and on
    // AVX2), chosen with the weights (Dispatch.h).
    bool wide = false;
    bool fused = false;
    // A single state whose weights are those of the group's last output (a one-pole, say): the
    // kernels take that output as the state, the same bits without the second sum.
    bool stateIsLastOutput = false;
    // Term t's weight in output k, and in state m (0 for m >= states).
    alignas(16) float output[kMaxTerms][kGroup]{};
    alignas(16) float state[kMaxTerms][kGroup]{};

    uint32_t TermCount() const { return kGroup + states; }

    // inModel(const Terms&, Group& outOutputs, Group& outStates) runs one group.
    template <typename Model> void Design(uint32_t inStates, Model&& inModel, bool inFused = false)
    {
        wide = WidePairs();
        fused = inFused && wide;
        states = inStates < kMaxStates ? inStates : kMaxStates;
        for (uint32_t t = 0; t < kMaxTerms; ++t)
        {
            Terms terms{};
            Group outputs{};
            Group ends{};
            if (t < TermCount())
            {
                terms[t] = 1.0;
                inModel(terms, outputs, ends);
            }
            for (uint32_t k = 0; k < kGroup; ++k)
            {
                output[t][k] = static_cast<float>(outputs[k]);
                state[t][k] = k < states ? static_cast<float>(ends[k]) : 0.0f;
            }
        }
        stateIsLastOutput = states == 1;
        for (uint32_t t = 0; t < kMaxTerms; ++t)
            stateIsLastOutput = stateIsLastOutput && std::bit_cast<uint32_t>(state[t][0]) ==
                                                         std::bit_cast<uint32_t>(output[t][3]);
    }

private:
    static bool WidePairs();
};

// The recursion on a stream that arrives in blocks of any length. The groups of four stay
// aligned to the stream, so every frame comes out with the same bits however the stream is cut:
// the frames of a group still open come out from its inputs so far (the later ones taken as 0,
// which no earlier output weighs), and the group runs whole once its last frame arrives.
struct BlockRecursionStream
{
    // The states at the start of the open group.
    alignas(16) float state[BlockRecursion::kMaxStates]{};
    // The open group's inputs, 0 past the frames it has.
    alignas(16) float inputs[BlockRecursion::kGroup]{};
    uint32_t filled = 0;

    void Clear() { *this = BlockRecursionStream{}; }
};

// inCount frames of one channel; outValues may be inValues.
void RunBlockRecursionStream(const BlockRecursion& inRecursion, const float* inValues,
                             float* outValues, uint32_t inCount, BlockRecursionStream& ioStream);
// The same on both channels of a pair.
void RunBlockRecursionStream(const BlockRecursion& inRecursion, const float* inLeft,
                             const float* inRight, float* outLeft, float* outRight,
                             uint32_t inCount, BlockRecursionStream& ioLeft,
                             BlockRecursionStream& ioRight);
// One frame, for frame loops.
float StepBlockRecursionStream(const BlockRecursion& inRecursion, float inValue,
                               BlockRecursionStream& ioStream);

// inGroups groups of four frames of both channels. ioLeftState and ioRightState hold four
// values each, the first inRecursion.states of them the states.
void RunBlockRecursion(const BlockRecursion& inRecursion, const float* inLeft, const float* inRight,
                       float* outLeft, float* outRight, uint32_t inGroups, float* ioLeftState,
                       float* ioRightState);
// The same on one channel.
void RunBlockRecursion(const BlockRecursion& inRecursion, const float* inValues, float* outValues,
                       uint32_t inGroups, float* ioState);

// The AVX2 kernels (where Dispatch.h offers AVX2): the pair; one channel and one output's sum of
// weights inW and terms inT of a fused recursion.
void RunBlockRecursionPairAvx2(const BlockRecursion& inRecursion, const float* inLeft,
                               const float* inRight, float* outLeft, float* outRight,
                               uint32_t inGroups, float* ioLeftState, float* ioRightState);
void RunBlockRecursionAvx2(const BlockRecursion& inRecursion, const float* inValues,
                           float* outValues, uint32_t inGroups, float* ioState);
float FusedStepSum(const float* inW, const float* inT, uint32_t inStates);
} // namespace Talvesk::dsp
