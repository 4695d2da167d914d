#pragma once
// Base of every signal-processing block of the processor library. The lifecycle (Initialize,
// Reconfigure, Flush) and the per-block protocol (PrepareBlock, ProcessBlock, then the parent
// clears the change flags) are fixed here; RunModuleBlock is that protocol in one place.
// Modules are built once with the engine and driven on the engine's thread only.
#include "processorsdk/tools/dsp/ModuleProcessContext.h"
#include "processorsdk/tools/dsp/ParamNameBuffer.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class Module
{
public:
    Module(std::string inName, int32_t inNumInputs, int32_t inNumOutputs);
    virtual ~Module();
    Module(const Module&) = default;
    Module& operator=(const Module&) = default;

    // SetProcessingSetup, Reset(true), then the setup is marked changed.
    virtual void Initialize(float inSampleRate, uint32_t inBlockSize);
    virtual void Flush();
    // Reset(inHard), then the setup is marked changed.
    virtual void Reconfigure(bool inHard);
    virtual bool SetParamNormalized(uint32_t inIndex, float inValue) = 0;
    virtual float GetParamNormalized(uint32_t inIndex) = 0;
    virtual void GetParameterName(uint32_t inIndex, ParamNameBuffer& outBuffer) = 0;
    // Not while processing: modules size their buffers here.
    virtual void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) = 0;
    virtual void Reset(bool inHard) = 0;
    // False skips the block.
    virtual bool PrepareBlock(ModuleProcessContext& ioContext) = 0;
    virtual void MarkAllParamsChanged(bool inChanged);
    virtual bool ProcessBlock(ModuleProcessContext& ioContext) = 0;

    const std::string& GetName() const { return mName; }
    int32_t GetNumInputs() const { return mNumInputs; }
    int32_t GetNumOutputs() const { return mNumOutputs; }
    bool IsSetupChanged() const { return mSetupChanged; }
    void SetSetupChanged(bool inChanged) { mSetupChanged = inChanged; }

protected:
    std::string mName;
    int32_t mNumInputs = 0;
    int32_t mNumOutputs = 0;
    bool mSetupChanged = true;
};

// Zeroes the context's output channels for its frame count (null entries are skipped).
void SilenceOutputs(const ModuleProcessContext& inContext);

// The module protocol in one place. A parent runs a child's block as
//   BeginModuleBlock (PrepareBlock; the child must declare at least the context's channel
//   counts), ProcessBlock, EndModuleBlock (the setup-changed flag and the change flags cleared).
// A skipped block keeps the flags (the changes are seen at the next run) and leaves silence in
// the outputs rather than whatever an earlier block left there.

// PrepareBlock and the channel check; false (outputs silenced) when the block is skipped.
bool BeginModuleBlock(Module& ioModule, ModuleProcessContext& ioContext);
// Clears the setup-changed flag and the change flags after a processed block.
void EndModuleBlock(Module& ioModule);

// One block of inModule by the protocol. Answers what ProcessBlock answered, false for a
// skipped block.
bool RunModuleBlock(Module& ioModule, ModuleProcessContext& ioContext);

// A module type whose voices can run side by side (one voice per SIMD lane) offers
//   static void ProcessBlocks(T* const* inModules, ModuleProcessContext* const* inContexts,
//                             bool* outResults, uint32_t inCount);
// giving each module the same block, and the same answer, as its own ProcessBlock would.
template <typename T>
concept ProcessesSideBySide = requires(T* const* inModules, ModuleProcessContext* const* inContexts,
                                       bool* outResults, uint32_t inCount)
{
    T::ProcessBlocks(inModules, inContexts, outResults, inCount);
};

inline constexpr uint32_t kMaxModulesSideBySide = 32;

// A module type that can finish a block it rests through (nothing changed, nothing to render)
// without the protocol around it offers
//   bool RunRestBlock(ModuleProcessContext& ioContext);
// answering true when it did, with the state and outputs the protocol would have left; false
// leaves the block to the protocol untouched.
template <typename T>
concept RunsRestBlocks = requires(T& ioModule, ModuleProcessContext& ioContext)
{
    { ioModule.RunRestBlock(ioContext) } -> std::same_as<bool>;
};

// A module type that can take a block it stands steady through (nothing changed, the context
// as before) without the protocol around it offers
//   bool RunSteadyBlock(ModuleProcessContext& ioContext);
// answering true when it did, with the state and outputs the protocol would have left (and
// ProcessBlock's answer true); false leaves the block to the protocol untouched.
template <typename T>
concept RunsSteadyBlocks = requires(T& ioModule, ModuleProcessContext& ioContext)
{
    { ioModule.RunSteadyBlock(ioContext) } -> std::same_as<bool>;
};

// One block of each of inCount modules of one type, each by the protocol as RunModuleBlock
// runs it; the blocks that go ahead run side by side when the type offers ProcessBlocks.
// Answers true when every block was processed and answered true.
template <typename T>
bool RunModuleBlocks(T* const* inModules, ModuleProcessContext* const* ioContexts, uint32_t inCount)
{
    bool result = true;
    if constexpr (ProcessesSideBySide<T>)
    {
        // A lone voice (the common case) without the batching around it.
        if (inCount == 1)
        {
            T* module = inModules[0];
            ModuleProcessContext* context = ioContexts[0];
            if constexpr (RunsRestBlocks<T>)
            {
                if (module->RunRestBlock(*context))
                    return true;
            }
            if (!BeginModuleBlock(*module, *context))
                return false;
            T::ProcessBlocks(&module, &context, &result, 1);
            EndModuleBlock(*module);
            return result;
        }
        for (uint32_t first = 0; first < inCount; first += kMaxModulesSideBySide)
        {
            const uint32_t last = std::min(inCount, first + kMaxModulesSideBySide);
            T* ready[kMaxModulesSideBySide];
            ModuleProcessContext* contexts[kMaxModulesSideBySide];
            bool results[kMaxModulesSideBySide];
            uint32_t count = 0;
            for (uint32_t i = first; i < last; ++i)
            {
                if constexpr (RunsRestBlocks<T>)
                {
                    if (inModules[i]->RunRestBlock(*ioContexts[i]))
                        continue;
                }
                if (BeginModuleBlock(*inModules[i], *ioContexts[i]))
                {
                    ready[count] = inModules[i];
                    contexts[count] = ioContexts[i];
                    ++count;
                }
                else
                {
                    result = false;
                }
            }
            if (count == 0)
                continue;
            T::ProcessBlocks(ready, contexts, results, count);
            for (uint32_t k = 0; k < count; ++k)
            {
                EndModuleBlock(*ready[k]);
                result = results[k] && result;
            }
        }
    }
    else
    {
        for (uint32_t i = 0; i < inCount; ++i)
        {
            if constexpr (RunsSteadyBlocks<T>)
            {
                if (inModules[i]->RunSteadyBlock(*ioContexts[i]))
                    continue;
            }
            result = RunModuleBlock(*inModules[i], *ioContexts[i]) && result;
        }
    }
    return result;
}
} // namespace Talvesk::dsp
