#pragma once
// A small linear time-invariant recursion (a cascade of filter sections) run four frames at a
// time. Each output of a group of four frames, and each state at its end, is a fixed weighted
// sum of the terms the group starts from: its four inputs, then up to four states, in that
// order. The weights come from running the recursion itself in double precision on unit terms
// (Design), so responses, levels and decays are the recursion's; what goes is its serial chain
// of one step per frame.
//
// The two channels of a pair run side by side (on AVX2 one register holds both groups). Every
// width forms each sum with the same products added in the same order, so the bits do not
// depend on the processor.
#include <array>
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
    // Whether pairs run eight lanes wide, chosen with the weights (Dispatch.h).
    bool wide = false;
    // Term t's weight in output k, and in state m (0 for m >= states).
    alignas(16) float output[kMaxTerms][kGroup]{};
    alignas(16) float state[kMaxTerms][kGroup]{};

    uint32_t TermCount() const { return kGroup + states; }

    // inModel(const Terms&, Group& outOutputs, Group& outStates) runs one group.
    template <typename Model> void Design(uint32_t inStates, Model&& inModel)
    {
        wide = WidePairs();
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
    }

private:
    static bool WidePairs();
};

// inGroups groups of four frames of both channels. ioLeftState and ioRightState hold four
// values each, the first inRecursion.states of them the states.
void RunBlockRecursion(const BlockRecursion& inRecursion, const float* inLeft, const float* inRight,
                       float* outLeft, float* outRight, uint32_t inGroups, float* ioLeftState,
                       float* ioRightState);
// The same on one channel.
void RunBlockRecursion(const BlockRecursion& inRecursion, const float* inValues, float* outValues,
                       uint32_t inGroups, float* ioState);

// The AVX2 kernel of the pair (where Dispatch.h offers AVX2).
void RunBlockRecursionPairAvx2(const BlockRecursion& inRecursion, const float* inLeft,
                               const float* inRight, float* outLeft, float* outRight,
                               uint32_t inGroups, float* ioLeftState, float* ioRightState);
} // namespace Talvesk::dsp
