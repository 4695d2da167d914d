/*
 * Renders a job offline through a VST2 effect and reports audio, levels and chunk behaviour. The
 * job becomes a timeline first; the effect is then loaded, checked against the patch, resumed,
 * given its parameters and run block by block. Once suspended, its state is saved and loaded back,
 * and the module is released before the levels are measured. Failures up to the first block are
 * thrown as RenderError.
 */
#include "tools/vst2host/Vst2Render.h"

#include "tools/vst2host/Vst2Plugin.h"

#include "basictools/platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace Talvesk::Vst2Host
{
using Render::RenderError;

using Render::DbText;

Vst2RenderResult RenderThroughVst2(const std::string& inModulePath, const Render::RenderJob& inJob)
{
    if (!inJob.processor.empty())
        throw RenderError("--processor does not apply: the plug-in loads its own engine");
    const Render::JobTimeline timeline = Render::PrepareTimeline(inJob);
    const std::vector<Render::PatchValue>& patch = timeline.patch;
    const uint64_t frames = timeline.frames;

    // Set before the module loads and declared before the plug-in, so the variable outlives it,
    // also when an exception unwinds.
    std::optional<Platform::ScopedEnvironmentVariable> seed;
    if (inJob.seed)
        seed.emplace("TALVESK_ENGINE_SEED", std::to_string(*inJob.seed));

    std::string error;
    auto plugin = CVst2Plugin::Load(inModulePath, error);
    if (!plugin)
        throw RenderError(error);
    Vst2RenderResult result;
    result.mEffectName = plugin->Text(Vst2::effGetEffectName);
    result.mParameters = plugin->Effect().numParams;
    result.mPrograms = plugin->Effect().numPrograms;
    // Ids are checked before any sound is made. The max keeps a negative count from turning into a
    // huge unsigned limit: -1 would become 4294967295.
    for (const auto& p : patch)
        if (p.id >= static_cast<uint32_t>(std::max(result.mParameters, 0)))
            throw RenderError(inJob.patchFile.filename().string() + ":" + std::to_string(p.line) +
                              ": no parameter " + std::to_string(p.id) + " (the effect has " +
                              std::to_string(result.mParameters) + ")");
    const auto block = static_cast<std::int32_t>(inJob.hostBlock);
    plugin->Resume(inJob.rate, block, true);
    // Read after Resume, so it is the delay the effect reports once it knows the rate and block
    // size.
    result.mInitialDelay = plugin->Effect().initialDelay;
    for (const auto& p : patch)
        plugin->Effect().setParameter(&plugin->Effect(), static_cast<std::int32_t>(p.id), p.value);

    Render::RenderResult& audio = result.mAudio;
    audio.left.assign(frames, 0.0f);
    audio.right.assign(frames, 0.0f);
    Render::MessageCursor cursor(timeline, inJob.rate, inJob.hostBlock);
    std::vector<std::array<std::uint8_t, 4>> blockMessages;
    for (uint64_t start = 0; start < frames; start += inJob.hostBlock)
    {
        blockMessages.clear();
        cursor.TakeBlock(start,
                         [&](const Render::TimedMessage& m) {
                             blockMessages.push_back({m.status, m.data1, m.data2, 0});
                         });
        // Without offsets, every message of the block plays at its start, not at its exact frame.
        plugin->SendMidi(blockMessages, {});
        // The last block may be shorter: 1000 frames in blocks of 512 give 512 and then 488.
        const auto count = static_cast<std::int32_t>(std::min<uint64_t>(block, frames - start));
        plugin->Process(count, audio.left.data() + start, audio.right.data() + start);
    }
    plugin->Suspend();
    const std::string chunk = plugin->GetChunk(0);
    result.mChunkBytes = chunk.size();
    // Restoring goes into the same effect, after the audio is finished, so it can't change the
    // render. An empty chunk is not sent back and counts as not restored.
    result.mChunkRestored = !chunk.empty() && plugin->SetChunk(0, chunk);
    audio.seconds = static_cast<double>(frames) / inJob.rate;
    plugin.reset();

    Render::MeasureLevels(audio, "effect");
    return result;
}

std::string Vst2Summary(const Render::RenderJob& inJob, const Vst2RenderResult& inResult)
{
    // Holds just the fixed wording and two numbers; the effect's name and the path, whose lengths
    // are open, are appended as std::string.
    char head[96];
    std::snprintf(head, sizeof(head), "rendered %.3f s at %.0f Hz through ",
                  inResult.mAudio.seconds, inJob.rate);
    return head + inResult.mEffectName + " (VST2, " + std::to_string(inResult.mParameters) +
           " parameters, " + std::to_string(inResult.mPrograms) + " programs) to " +
           inJob.out.string() + ": peak " + DbText(inResult.mAudio.peak) + " dBFS, rms " +
           DbText(inResult.mAudio.rms) + " dBFS; initial delay " +
           std::to_string(inResult.mInitialDelay) +
           " samples\nchunk: " + std::to_string(inResult.mChunkBytes) + " bytes saved, " +
           (inResult.mChunkRestored ? "restored" : "refused on restore");
}
} // namespace Talvesk::Vst2Host
