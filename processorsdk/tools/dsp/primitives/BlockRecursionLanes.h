#pragma once
// The group loop of BlockRecursion.h written once for every register width: BlockRecursion.cpp
// runs it four lanes wide on one channel, the AVX2 file includes this inside its AVX2 region and
// runs one channel or a pair, a group per half. Ops gives the register type and its operations
// (Value, Mul, Add, Spread<Lane>, LastAsState from a spread value, Weights; MulAdd, fused, for
// the fused sums on AVX2) and the channel's loads and stores.
#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"

#include <cstdint>

namespace Talvesk::dsp::blocklanes
{
// One output (or state) of a group from its weights, the inputs' terms first (they do not wait
// on the states). Rounded: every product rounded, then added in the weights' order. Fused
// (AVX2 only): each product fused into its add, the states' terms as two short chains that
// meet in one add, so the next group waits on those alone.
template <uint32_t States, bool Fused, typename Ops, typename V = typename Ops::Value>
V Sum(const V* inW, const V (&inX)[4], const V* inS)
{
    if constexpr (Fused)
    {
        V y = Ops::Mul(inW[0], inX[0]);
        y = Ops::MulAdd(inW[1], inX[1], y);
        y = Ops::MulAdd(inW[2], inX[2], y);
        y = Ops::MulAdd(inW[3], inX[3], y);
        if constexpr (States == 1)
            return Ops::MulAdd(inW[4], inS[0], y);
        else if constexpr (States == 2)
            return Ops::MulAdd(inW[5], inS[1], Ops::MulAdd(inW[4], inS[0], y));
        else if constexpr (States == 3)
            return Ops::Add(Ops::MulAdd(inW[4], inS[0], y),
                            Ops::MulAdd(inW[6], inS[2], Ops::Mul(inW[5], inS[1])));
        else if constexpr (States == 4)
            return Ops::Add(Ops::MulAdd(inW[5], inS[1], Ops::MulAdd(inW[4], inS[0], y)),
                            Ops::MulAdd(inW[7], inS[3], Ops::Mul(inW[6], inS[2])));
        else
            return y;
    }
    else
    {
        V y = Ops::Mul(inW[0], inX[0]);
        for (uint32_t t = 1; t < 4; ++t)
            y = Ops::Add(y, Ops::Mul(inW[t], inX[t]));
        for (uint32_t m = 0; m < States; ++m)
            y = Ops::Add(y, Ops::Mul(inW[4 + m], inS[m]));
        return y;
    }
}

template <uint32_t States, bool StateIsLastOutput, bool Fused, typename Ops>
void RunGroups(const BlockRecursion& inR, const Ops& inOps, uint32_t inGroups)
{
    using V = typename Ops::Value;
    // A local copy: its pointers stay in registers, where the stores through them could
    // otherwise be taken to change them.
    const Ops ops = inOps;
    V wy[BlockRecursion::kMaxTerms];
    V ws[BlockRecursion::kMaxTerms];
    for (uint32_t t = 0; t < 4 + States; ++t)
    {
        wy[t] = Ops::Weights(inR.output[t]);
        ws[t] = Ops::Weights(inR.state[t]);
    }
    V s = ops.LoadState();
    // The last-output state carries its spread value: the next group's one state term.
    V last = Ops::template Spread<0>(s);
    for (uint32_t g = 0; g < inGroups; ++g)
    {
        const V x = ops.Load(g);
        const V xs[4] = {Ops::template Spread<0>(x), Ops::template Spread<1>(x),
                         Ops::template Spread<2>(x), Ops::template Spread<3>(x)};
        if constexpr (StateIsLastOutput)
        {
            const V y = Sum<States, Fused, Ops>(wy, xs, &last);
            ops.Store(g, y);
            last = Ops::template Spread<3>(y);
        }
        else
        {
            const V ss[4] = {Ops::template Spread<0>(s), Ops::template Spread<1>(s),
                             Ops::template Spread<2>(s), Ops::template Spread<3>(s)};
            ops.Store(g, Sum<States, Fused, Ops>(wy, xs, ss));
            s = Sum<States, Fused, Ops>(ws, xs, ss);
        }
    }
    if constexpr (StateIsLastOutput)
        s = Ops::LastAsState(last);
    ops.StoreState(s);
}

// One output's fused sum from its weights and terms (the group's inputs, then inStates states)
// as Sum forms it: the lane of RunGroups that gives that output.
template <typename MulAddOp>
float FusedSum(const float* inW, const float* inT, uint32_t inStates, MulAddOp&& inMulAdd)
{
    float y = inW[0] * inT[0];
    y = inMulAdd(inW[1], inT[1], y);
    y = inMulAdd(inW[2], inT[2], y);
    y = inMulAdd(inW[3], inT[3], y);
    switch (inStates)
    {
    case 0:
        return y;
    case 1:
        return inMulAdd(inW[4], inT[4], y);
    case 2:
        return inMulAdd(inW[5], inT[5], inMulAdd(inW[4], inT[4], y));
    case 3:
        return inMulAdd(inW[4], inT[4], y) + inMulAdd(inW[6], inT[6], inW[5] * inT[5]);
    default:
        return inMulAdd(inW[5], inT[5], inMulAdd(inW[4], inT[4], y)) +
               inMulAdd(inW[7], inT[7], inW[6] * inT[6]);
    }
}

// The kernel for inR's state count (and its last-output state).
template <bool Fused, typename Ops>
void RunGroupsFor(const BlockRecursion& inR, const Ops& inOps, uint32_t inGroups)
{
    if (inR.stateIsLastOutput)
    {
        RunGroups<1, true, Fused>(inR, inOps, inGroups);
        return;
    }
    switch (inR.states)
    {
    case 0:
        RunGroups<0, false, Fused>(inR, inOps, inGroups);
        break;
    case 1:
        RunGroups<1, false, Fused>(inR, inOps, inGroups);
        break;
    case 2:
        RunGroups<2, false, Fused>(inR, inOps, inGroups);
        break;
    case 3:
        RunGroups<3, false, Fused>(inR, inOps, inGroups);
        break;
    default:
        RunGroups<4, false, Fused>(inR, inOps, inGroups);
        break;
    }
}
} // namespace Talvesk::dsp::blocklanes
