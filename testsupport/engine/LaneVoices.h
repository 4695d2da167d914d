#pragma once
// Voices of one module type run side by side, as the engine runs them, for the tests that check
// a voice's output against its lane, its neighbours and the lane width.
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Talvesk::Test
{
// The instruction sets this machine runs: SSE2 always, AVX2 when present.
inline std::vector<dsp::simd::Isa> SupportedIsas()
{
    using dsp::simd::Isa;
    std::vector<Isa> isas{Isa::eSse2};
    if (dsp::simd::IsSupported(Isa::eAvx2))
        isas.push_back(Isa::eAvx2);
    return isas;
}

// Runs inBlocks blocks: before each, every voice's BeforeBlock(block); then one side-by-side
// block over the voices' module (inModule) and context (its member `context`). Returns what voice
// inWatch wrote to its buffer inWatched; outRefused counts blocks the module protocol refused.
template <typename Voice, typename Module>
std::vector<float> RenderVoicesTogether(std::vector<std::unique_ptr<Voice>>& ioVoices,
                                        size_t inWatch, int inBlocks, Module Voice::*inModule,
                                        std::vector<float> Voice::*inWatched, int& outRefused)
{
    std::vector<Module*> modules;
    std::vector<dsp::ModuleProcessContext*> contexts;
    for (auto& v : ioVoices)
    {
        modules.push_back(&((*v).*inModule));
        contexts.push_back(&v->context);
    }
    outRefused = 0;
    std::vector<float> watched;
    for (int b = 0; b < inBlocks; ++b)
    {
        for (auto& v : ioVoices)
            v->BeforeBlock(b);
        if (!dsp::RunModuleBlocks(modules.data(), contexts.data(),
                                  static_cast<uint32_t>(modules.size())))
            ++outRefused;
        const std::vector<float>& o = (*ioVoices[inWatch]).*inWatched;
        watched.insert(watched.end(), o.begin(), o.end());
    }
    return watched;
}
} // namespace Talvesk::Test
