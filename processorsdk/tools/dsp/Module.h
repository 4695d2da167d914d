#pragma once
// Base of every signal-processing block of the processor library. The lifecycle (Initialize,
// Reconfigure, Flush) and the per-block protocol (PrepareBlock, ProcessBlock, then the parent
// clears the change flags) are fixed here; RunModuleBlock is that protocol in one place.
// Modules are built once with the engine and driven on the engine's thread only.
#include "processorsdk/tools/dsp/ModuleProcessContext.h"
#include "processorsdk/tools/dsp/ParamNameBuffer.h"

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

// One block of inModule by the module protocol: PrepareBlock; when it agrees and the module
// declares at least the context's channel counts, ProcessBlock, then the setup-changed flag and
// the change flags are cleared. A skipped block keeps the flags (the changes are seen at the next
// run) and leaves silence in the outputs rather than whatever an earlier block left there.
// Answers what ProcessBlock answered, false for a skipped block.
bool RunModuleBlock(Module& ioModule, ModuleProcessContext& ioContext);
} // namespace Talvesk::dsp
