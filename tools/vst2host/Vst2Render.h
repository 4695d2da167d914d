#pragma once
// Renders a job of kelvane-render's command line through a module's VST2 entry: messages reach
// the effect at the start of the host block that holds them, patch lines are VST2 parameter
// indices with normalised values set before the first block. After the render the bank chunk is
// saved and restored once.
#include "tools/kelvane-render/src/Renderer.h"

#include <cstdint>
#include <string>

namespace Talvesk::Vst2Host
{
struct Vst2RenderResult
{
    Render::RenderResult mAudio;
    std::string mEffectName;
    std::int32_t mParameters = 0;
    std::int32_t mPrograms = 0;
    std::int32_t mInitialDelay = 0;
    size_t mChunkBytes = 0;
    bool mChunkRestored = false;
};

// Throws Render::RenderError with a message for the user.
Vst2RenderResult RenderThroughVst2(const std::string& inModulePath, const Render::RenderJob& inJob);
std::string Vst2Summary(const Render::RenderJob& inJob, const Vst2RenderResult& inResult);
} // namespace Talvesk::Vst2Host
