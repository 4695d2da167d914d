#pragma once
// Helpers of the effect section's tests: reaching a parameter record by identifier through the
// nested containers, channel buffers with their connection flags, and a block runner
// that drives a module by the engine's protocol on caller-owned channels.
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ModuleProcessContext.h"
#include "processorsdk/tools/dsp/ParamNameBuffer.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::SectionTest
{
// The record behind local identifier inId of a module (unit module or container, nested).
template <typename M> dsp::ModuleParam* FindRecord(M& ioModule, uint32_t inId);

namespace Detail
{
template <typename M, std::size_t... I>
dsp::ModuleParam* FindInChildren(M& ioModule, uint32_t inId, std::index_sequence<I...>)
{
    dsp::ModuleParam* found = nullptr;
    (void)((inId >= M::kChildOffsets[I] && inId < M::kChildOffsets[I + 1]
                ? (found = FindRecord(ioModule.template GetChild<I>(), inId - M::kChildOffsets[I]),
                   true)
                : false) ||
           ...);
    return found;
}
} // namespace Detail

template <typename M> dsp::ModuleParam* FindRecord(M& ioModule, uint32_t inId)
{
    if constexpr (requires {
                      ioModule.GetOwnParam(0u);
                      ioModule.IsOwnParam(0u);
                  })
    {
        if (ioModule.IsOwnParam(inId))
            return &ioModule.GetOwnParam(inId - M::kChildParameterCount);
        return Detail::FindInChildren(ioModule, inId, std::make_index_sequence<M::kNumChildren>{});
    }
    else if constexpr (requires {
                           ioModule.GetParam(0u);
                           ioModule.GetNumParams();
                       })
    {
        return inId < ioModule.GetNumParams() ? &ioModule.GetParam(inId) : nullptr;
    }
    else
    {
        return nullptr;
    }
}

inline std::string NameOf(dsp::Module& inModule, uint32_t inId)
{
    std::array<char, 256> text{};
    dsp::ParamNameBuffer buffer(text.data(), text.size());
    inModule.GetParameterName(inId, buffer);
    return std::string(buffer.View());
}

// Channels of one block length, each with its connection flag (none connected at first).
class Channels
{
public:
    Channels(uint32_t inCount, uint32_t inFrames)
        : mFrames(inFrames), mStorage(inCount, std::vector<float>(inFrames, 0.0f)),
          mPointers(inCount, nullptr), mConnected(inCount, nullptr)
    {
        for (uint32_t c = 0; c < inCount; ++c)
            mPointers[c] = mStorage[c].data();
    }
    float* operator[](uint32_t inChannel) { return mPointers[inChannel]; }
    float* const* Table() { return mPointers.data(); }
    const bool* const* ConnectedTable() { return mConnected.data(); }
    uint32_t Count() const { return static_cast<uint32_t>(mPointers.size()); }
    uint32_t Frames() const { return mFrames; }
    void Fill(uint32_t inChannel, float inValue)
    {
        for (uint32_t i = 0; i < mFrames; ++i)
            mPointers[inChannel][i] = inValue;
    }
    void MarkModulated(uint32_t inChannel, bool inRouted)
    {
        mConnected[inChannel] = inRouted ? &dsp::kAlwaysConnected : nullptr;
    }
    // Hands channel inChannel over as a null pointer.
    void SetNull(uint32_t inChannel) { mPointers[inChannel] = nullptr; }

private:
    uint32_t mFrames;
    std::vector<std::vector<float>> mStorage;
    std::vector<float*> mPointers;
    std::vector<const bool*> mConnected;
};

inline dsp::ModuleProcessContext MakeBlockContext(Channels& ioInputs, Channels& ioOutputs,
                                                  uint32_t inFrames)
{
    dsp::ModuleProcessContext context;
    context.inputs = ioInputs.Table();
    context.inputConnected = ioInputs.ConnectedTable();
    context.numInputs = ioInputs.Count();
    context.outputs = ioOutputs.Table();
    context.numOutputs = ioOutputs.Count();
    context.numFrames = inFrames;
    return context;
}

// One block by the engine's protocol; answers what the module's block answered.
inline bool RunBlock(dsp::Module& ioModule, Channels& ioInputs, Channels& ioOutputs)
{
    dsp::ModuleProcessContext context = MakeBlockContext(ioInputs, ioOutputs, ioInputs.Frames());
    return dsp::RunModuleBlock(ioModule, context);
}
} // namespace Talvesk::SectionTest
