#pragma once
// A serial chain of stereo positions over the container's modules. The order array decouples
// positions from modules; the derived class processes each position (ProcessModuleAt) so it can
// add routing around every step. Two internal stereo pairs are enough for any chain length
// because consecutive positions alternate between them; the last position writes the outputs.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ModuleProcessContext.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Talvesk::engine
{
template <typename... Modules> class OrderableBus : public dsp::ModuleContainer<Modules...>
{
    using Base = dsp::ModuleContainer<Modules...>;

public:
    static constexpr uint32_t kNumPositions = static_cast<uint32_t>(sizeof...(Modules));

    // Modules from one argument tuple each; inOwnParams become the bus's own parameters.
    template <typename... ChildArgs>
    OrderableBus(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                 std::vector<dsp::ModuleParam> inOwnParams, dsp::ChildArgsTag inTag,
                 ChildArgs&&... inChildArgs)
        : Base(std::move(inName), inNumInputs, inNumOutputs, std::move(inOwnParams), inTag,
               std::forward<ChildArgs>(inChildArgs)...)
    {
        for (uint32_t p = 0; p < kNumPositions; ++p)
            mOrder[p] = static_cast<uint8_t>(p);
    }
    ~OrderableBus() override = default;

    void SetProcessingSetup(float /*inSampleRate*/, uint32_t inBlockSize) override
    {
        dsp::AllocateBlockBuffers<4>(inBlockSize, mPairStorage, mPairChannels.data());
        mPairBlockSize = inBlockSize;
    }
    void Reset(bool /*inHard*/) override {}
    bool PrepareBlock(dsp::ModuleProcessContext& /*ioContext*/) override { return true; }

    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        RunChain(ioContext);
        return true;
    }

    // Processes the module of type index inIndex from inInputPair into inOutputPair.
    virtual void ProcessModuleAt(dsp::ModuleProcessContext& ioContext, uint32_t inIndex,
                                 float* const* inInputPair, float* const* inOutputPair) = 0;
    // Whether the module of type index inIndex is a stateless copy of its input to its output:
    // in the chain's last position it is left out, and the position before writes the outputs.
    virtual bool PassesThrough(uint32_t /*inIndex*/) const { return false; }

    const std::array<uint8_t, kNumPositions>& GetOrder() const { return mOrder; }
    uint32_t GetPairBlockSize() const { return mPairBlockSize; }

protected:
    // The chain: the bus input enters position 0, each position feeds the next, the last writes
    // the context's outputs.
    void RunChain(dsp::ModuleProcessContext& ioContext) { RunChainOf(*this, ioContext); }
    // The same walk with inSelf's own ProcessModuleAt and PassesThrough bound at compile time
    // (a final derived class lets them go in line instead of two indirect calls a position).
    template <typename Self>
    static void RunChainOf(Self& inSelf, dsp::ModuleProcessContext& ioContext)
    {
        RunChainOf(inSelf, ioContext, {ioContext.Input(0), ioContext.Input(1)},
                   {ioContext.Output(0), ioContext.Output(1)});
    }
    // The same with the context's input and output pairs as the caller has already read them.
    template <typename Self>
    static void RunChainOf(Self& inSelf, dsp::ModuleProcessContext& ioContext,
                           std::array<float*, 2> inInputs, const std::array<float*, 2>& inOutputs)
    {
        std::array<float*, 2> current = inInputs;
        const std::array<float*, 2> outputs = inOutputs;
        const std::array<uint8_t, kNumPositions>& order = inSelf.mOrder;
        uint32_t positions = kNumPositions;
        constexpr bool kBound = !std::is_same_v<Self, OrderableBus>;
        bool lastPasses = false;
        if constexpr (kBound)
            lastPasses = inSelf.Self::PassesThrough(order[positions - 1]);
        else
            lastPasses = inSelf.PassesThrough(order[positions - 1]);
        if (positions > 1 && lastPasses)
            --positions;
        for (uint32_t p = 0; p < positions; ++p)
        {
            std::array<float*, 2> next = outputs;
            if (p + 1 < positions)
            {
                const uint32_t pair = p % 2;
                next = {inSelf.mPairChannels[2 * pair], inSelf.mPairChannels[2 * pair + 1]};
            }
            if constexpr (kBound)
                inSelf.Self::ProcessModuleAt(ioContext, order[p], current.data(), next.data());
            else
                inSelf.ProcessModuleAt(ioContext, order[p], current.data(), next.data());
            current = next;
        }
    }

    std::array<uint8_t, kNumPositions> mOrder{};

private:
    dsp::PageBlockStorage mPairStorage; // out of memory until a block writes it
    std::array<float*, 4> mPairChannels{};
    uint32_t mPairBlockSize = 0;
};
} // namespace Talvesk::engine
