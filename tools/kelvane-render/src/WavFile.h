#pragma once
// Writing the rendered audio: 32-bit float stereo WAV through libsndfile, RF64 when the data
// outgrows the 32-bit sizes of a WAV header. The file is written under a fresh, exclusively
// created name in the target's folder and renamed over the target only once complete, so a
// link, a device or a pipe at the target or at a temporary name is never written through.
#include "tools/kelvane-render/src/RenderJob.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Talvesk::Render
{
// True when a WAV file of inFrames frames of inChannels floats no longer fits the 32-bit
// sizes of a RIFF header.
bool NeedsRf64(uint64_t inFrames, uint32_t inChannels);

// Throws RenderError when inPath exists and is not a regular file (a link, a folder, a pipe, a
// device), or when its folder does not exist. Cheap: called before rendering as well.
void CheckOutputTarget(const std::filesystem::path& inPath);

// Throws RenderError with the system's reason when the file cannot be written; the target is
// then left as it was and no temporary file remains.
void WriteWav(const std::filesystem::path& inPath, const std::vector<float>& inLeft,
              const std::vector<float>& inRight, uint32_t inRate);
} // namespace Talvesk::Render
