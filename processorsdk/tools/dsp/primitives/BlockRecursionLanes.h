#pragma once
// The group loop of BlockRecursion.h written once for every register width: BlockRecursion.cpp
// runs it four lanes wide on one channel, the AVX2 file includes this inside its AVX2 region and
// runs a pair, a group per half. Ops gives the register type and its operations (Value, Mul,
// Add, Spread<Lane>, LastAsState, Weights) and the channel's loads and stores.
#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"

#include <cstdint>

namespace Talvesk::dsp::blocklanes
{
template <uint32_t States, bool StateIsLastOutput, typename Ops>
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
    for (uint32_t g = 0; g < inGroups; ++g)
    {
        // Term by term in the order of the weights: the group's inputs, then the states.
        V y{};
        V next{};
        uint32_t t = 0;
        const auto add = [&](V inValue)
        {
            const V py = Ops::Mul(wy[t], inValue);
            y = t == 0 ? py : Ops::Add(y, py);
            if constexpr (!StateIsLastOutput)
            {
                const V ps = Ops::Mul(ws[t], inValue);
                next = t == 0 ? ps : Ops::Add(next, ps);
            }
            ++t;
        };
        const V x = ops.Load(g);
        add(Ops::template Spread<0>(x));
        add(Ops::template Spread<1>(x));
        add(Ops::template Spread<2>(x));
        add(Ops::template Spread<3>(x));
        if constexpr (States > 0)
            add(Ops::template Spread<0>(s));
        if constexpr (States > 1)
            add(Ops::template Spread<1>(s));
        if constexpr (States > 2)
            add(Ops::template Spread<2>(s));
        if constexpr (States > 3)
            add(Ops::template Spread<3>(s));
        ops.Store(g, y);
        if constexpr (StateIsLastOutput)
            s = Ops::LastAsState(y);
        else
            s = next;
    }
    ops.StoreState(s);
}

// The kernel for inR's state count (and its last-output state).
template <typename Ops> void RunGroupsFor(const BlockRecursion& inR, const Ops& inOps, uint32_t inGroups)
{
    if (inR.stateIsLastOutput)
    {
        RunGroups<1, true>(inR, inOps, inGroups);
        return;
    }
    switch (inR.states)
    {
    case 0:
        RunGroups<0, false>(inR, inOps, inGroups);
        break;
    case 1:
        RunGroups<1, false>(inR, inOps, inGroups);
        break;
    case 2:
        RunGroups<2, false>(inR, inOps, inGroups);
        break;
    case 3:
        RunGroups<3, false>(inR, inOps, inGroups);
        break;
    default:
        RunGroups<4, false>(inR, inOps, inGroups);
        break;
    }
}
} // namespace Talvesk::dsp::blocklanes
