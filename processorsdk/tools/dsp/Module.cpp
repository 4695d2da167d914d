/*
 * Supplies the default lifecycle steps of a module and the gate a block passes before it is
 * processed. Initialize and Reconfigure leave the setup-changed flag raised, and EndModuleBlock
 * lowers it once ProcessBlock has run. BeginModuleBlock and RunModuleBlock share one gate, so both
 * refuse the same blocks.
 */
#include "processorsdk/tools/dsp/Module.h"

#include <cstring>
#include <utility>

namespace Talvesk::dsp
{
Module::Module(std::string inName, int32_t inNumInputs, int32_t inNumOutputs)
    : mName(std::move(inName)), mNumInputs(inNumInputs), mNumOutputs(inNumOutputs)
{
}

Module::~Module() = default;

void Module::Initialize(float inSampleRate, uint32_t inBlockSize)
{
    SetProcessingSetup(inSampleRate, inBlockSize);
    // After the setup, so a Reset that clears buffers finds them at their new size.
    Reset(true);
    mSetupChanged = true;
}

void Module::Flush() {}

void Module::Reconfigure(bool inHard)
{
    Reset(inHard);
    mSetupChanged = true;
}

void Module::MarkAllParamsChanged(bool /*inChanged*/) {}

void SilenceOutputs(const ModuleProcessContext& inContext)
{
    if (inContext.outputs == nullptr || inContext.numFrames == 0)
        return;
    for (uint32_t c = 0; c < inContext.numOutputs; ++c)
    {
        if (float* out = inContext.outputs[c])
            std::memset(out, 0, sizeof(float) * inContext.numFrames);
    }
}

namespace
{
// The protocol's start, inlined into RunModuleBlock: it runs for every module of every block.
[[gnu::always_inline]] inline bool Begin(Module& ioModule, ModuleProcessContext& ioContext)
{
    const bool prepared = ioModule.PrepareBlock(ioContext);
    // The sign tests guard the casts: a declared count of -1 would become 4294967295 and pass.
    // With 2 declared, a context of 1 or 2 channels fits and one of 3 is refused.
    const bool fits = ioModule.GetNumInputs() >= 0 && ioModule.GetNumOutputs() >= 0 &&
                      static_cast<uint32_t>(ioModule.GetNumInputs()) >= ioContext.numInputs &&
                      static_cast<uint32_t>(ioModule.GetNumOutputs()) >= ioContext.numOutputs;
    if (prepared && fits) [[likely]]
        return true;
    SilenceOutputs(ioContext);
    return false;
}
} // namespace

bool BeginModuleBlock(Module& ioModule, ModuleProcessContext& ioContext)
{
    return Begin(ioModule, ioContext);
}

void EndModuleBlock(Module& ioModule)
{
    ioModule.SetSetupChanged(false);
    ioModule.MarkAllParamsChanged(false);
}

bool RunModuleBlock(Module& ioModule, ModuleProcessContext& ioContext)
{
    if (!Begin(ioModule, ioContext))
        return false;
    const bool result = ioModule.ProcessBlock(ioContext);
    // Runs even when ProcessBlock answered false, so a failed block's changes are not flagged
    // again.
    EndModuleBlock(ioModule);
    return result;
}
} // namespace Talvesk::dsp
