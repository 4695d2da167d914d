#pragma once
// Adapters that fit a module with another channel layout into an owner's slot. Both keep the
// wrapped module's parameters, state and every operation; only block preparation and block
// processing see a rewritten copy of the context.
//
// IOSubset<T, In, Out> declares In inputs and Out outputs to its owner. The wrapped module gets
// the first In inputs and the Out real outputs followed by scratch channels for the outputs it
// has beyond Out: a module option that writes those extra outputs (a feedback send, say) then
// lands in scratch memory instead of a null pointer, whatever a preset sets.
//
// IgnoreInputs<T, K> hides input K from the wrapped module; the inputs after it move down one.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ModuleProcessContext.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace Talvesk::engine
{
inline constexpr uint32_t kMaxAdaptedChannels = 32;

template <typename T, uint32_t In, uint32_t Out> class IOSubset : public T
{
public:
    static_assert(In <= kMaxAdaptedChannels && Out <= kMaxAdaptedChannels);
    static constexpr uint32_t kParameterCount = dsp::kModuleParameterCount<T>;
    static constexpr uint32_t kNumInputs = In;
    static constexpr uint32_t kNumOutputs = Out;

    template <typename... Args>
    explicit IOSubset(Args&&... inArgs) : T(std::forward<Args>(inArgs)...)
    {
        const int32_t innerInputs = T::GetNumInputs();
        const int32_t innerOutputs = T::GetNumOutputs();
        mInnerInputs = innerInputs > 0 ? std::min<uint32_t>(innerInputs, kMaxAdaptedChannels) : 0;
        mInnerOutputs =
            innerOutputs > 0 ? std::min<uint32_t>(innerOutputs, kMaxAdaptedChannels) : 0;
        this->mNumInputs = static_cast<int32_t>(In);
        this->mNumOutputs = static_cast<int32_t>(Out);
    }

    // Not while processing: sizes the scratch outputs, then the module's own set-up.
    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        const uint32_t extra = mInnerOutputs > Out ? mInnerOutputs - Out : 0u;
        mScratchStorage.clear();
        mScratchStorage.resize(static_cast<std::size_t>(extra) * dsp::RoundedBlockSize(inBlockSize),
                               0.0f);
        mScratchFrames = dsp::RoundedBlockSize(inBlockSize);
        T::SetProcessingSetup(inSampleRate, inBlockSize);
    }

    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override
    {
        dsp::ModuleProcessContext local = Adapt(ioContext);
        return T::PrepareBlock(local);
    }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        dsp::ModuleProcessContext local = Adapt(ioContext);
        return T::ProcessBlock(local);
    }

    uint32_t GetInnerInputCount() const { return mInnerInputs; }
    uint32_t GetInnerOutputCount() const { return mInnerOutputs; }

private:
    dsp::ModuleProcessContext Adapt(const dsp::ModuleProcessContext& inContext)
    {
        const uint32_t passed = std::min(In, mInnerInputs);
        for (uint32_t k = 0; k < passed; ++k)
        {
            mInputs[k] = inContext.Input(k);
            mConnected[k] = inContext.InputConnected(k);
        }
        const bool scratchFits = inContext.numFrames <= mScratchFrames;
        for (uint32_t k = 0; k < mInnerOutputs; ++k)
        {
            if (k < Out)
                mOutputs[k] = inContext.Output(k);
            else if (scratchFits && !mScratchStorage.empty())
                mOutputs[k] =
                    mScratchStorage.data() + static_cast<std::size_t>(k - Out) * mScratchFrames;
            else
                mOutputs[k] = nullptr;
        }
        dsp::ModuleProcessContext local = inContext;
        local.inputs = mInputs.data();
        local.inputConnected = mConnected.data();
        local.numInputs = passed;
        local.outputs = mOutputs.data();
        local.numOutputs = mInnerOutputs;
        return local;
    }

    uint32_t mInnerInputs = 0;
    uint32_t mInnerOutputs = 0;
    std::array<float*, kMaxAdaptedChannels> mInputs{};
    std::array<const bool*, kMaxAdaptedChannels> mConnected{};
    std::array<float*, kMaxAdaptedChannels> mOutputs{};
    dsp::AlignedFloatVector mScratchStorage;
    uint32_t mScratchFrames = 0;
};

template <typename T, uint32_t K> class IgnoreInputs : public T
{
public:
    static constexpr uint32_t kParameterCount = dsp::kModuleParameterCount<T>;

    template <typename... Args>
    explicit IgnoreInputs(Args&&... inArgs) : T(std::forward<Args>(inArgs)...)
    {
        const int32_t inner = T::GetNumInputs();
        mInnerInputs = inner > 0 ? std::min<uint32_t>(inner, kMaxAdaptedChannels - 1) : 0;
        this->mNumInputs = static_cast<int32_t>(mInnerInputs + 1);
    }

    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override
    {
        dsp::ModuleProcessContext local = Adapt(ioContext);
        return T::PrepareBlock(local);
    }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        dsp::ModuleProcessContext local = Adapt(ioContext);
        return T::ProcessBlock(local);
    }

private:
    dsp::ModuleProcessContext Adapt(const dsp::ModuleProcessContext& inContext)
    {
        const uint32_t given = std::min(inContext.numInputs, mInnerInputs + 1);
        uint32_t count = 0;
        for (uint32_t k = 0; k < given; ++k)
            if (k != K)
            {
                mInputs[count] = inContext.Input(k);
                mConnected[count++] = inContext.InputConnected(k);
            }
        dsp::ModuleProcessContext local = inContext;
        local.inputs = mInputs.data();
        local.inputConnected = mConnected.data();
        local.numInputs = count;
        return local;
    }

    uint32_t mInnerInputs = 0;
    std::array<float*, kMaxAdaptedChannels> mInputs{};
    std::array<const bool*, kMaxAdaptedChannels> mConnected{};
};
} // namespace Talvesk::engine
