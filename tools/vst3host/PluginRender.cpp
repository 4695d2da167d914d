/*
 * Loads a module, plays a prepared timeline through its audio class into two whole-length buffers,
 * then tries saving and restoring its state. Failures before and during the render, and a failed
 * save, surface as RenderError, while a refused restore is only recorded in the result. Lifetimes
 * are nested: the seed variable outlasts the module, and the module outlasts the session.
 * PluginSummary turns the finished result into text.
 */
#include "tools/vst3host/PluginRender.h"

#include "tools/vst3host/HostSession.h"

#include "basictools/platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace Talvesk::Vst3Host
{
using Render::RenderError;

using Render::DbText;

PluginRenderResult RenderThroughPlugin(const std::string& inModulePath,
                                       const Render::RenderJob& inJob)
{
    if (!inJob.processor.empty())
        throw RenderError("--processor does not apply: the plug-in loads its own engine");
    const Render::JobTimeline timeline = Render::PrepareTimeline(inJob);
    const std::vector<Render::PatchValue>& patch = timeline.patch;
    const uint64_t frames = timeline.frames;

    // The engines are made while the instance initialises and activates: the seed is set for
    // the whole session.
    std::optional<Platform::ScopedEnvironmentVariable> seed;
    if (inJob.seed)
        seed.emplace("TALVESK_ENGINE_SEED", std::to_string(*inJob.seed));

    std::string error;
    auto module = CHostModule::Load(inModulePath, error);
    if (!module)
        throw RenderError(error);
    FactoryDescription description;
    if (!DescribeFactory(module->Factory(), description, error))
        throw RenderError(module->BinaryPath() + ": " + error);
    PluginRenderResult result;
    std::string cid;
    if (!FindAudioModuleClass(description, cid, result.mClassName))
        throw RenderError(module->BinaryPath() + " has no audio module class");
    {
        // The inner scope ends the session before the module is unloaded, since the instance's
        // code lives in the module. When an exception is thrown, reverse order of declaration
        // gives the same sequence.
        auto session = CHostSession::Create(*module, cid, error);
        if (!session)
            throw RenderError(result.mClassName + ": " + error);
        // Checked before the start, so that a wrong id is reported with its patch file and line
        // and nothing is rendered.
        for (const auto& p : patch)
            if (!session->FindParameter(p.id))
                throw RenderError(inJob.patchFile.filename().string() + ":" +
                                  std::to_string(p.line) + ": unknown parameter id " +
                                  std::to_string(p.id));
        const auto block = static_cast<int32_t>(inJob.hostBlock);
        if (!session->Start(inJob.rate, block, true, error))
            throw RenderError(result.mClassName + ": " + error);
        // Queued values go out with the next block, so the patch is in force from frame 0.
        for (const auto& p : patch)
            session->SetParameter(p.id, p.value);

        Render::RenderResult& audio = result.mAudio;
        audio.left.assign(frames, 0.0f);
        audio.right.assign(frames, 0.0f);
        Render::MessageCursor cursor(timeline, inJob.rate, inJob.hostBlock);
        for (uint64_t start = 0; start < frames; start += inJob.hostBlock)
        {
            // The last block may be shorter: 1000 frames with a host block of 512 are rendered as
            // 512 and 488, which keeps the writes inside the buffers.
            const auto count = static_cast<int32_t>(std::min<uint64_t>(block, frames - start));
            // Offset 0 moves each message to the start of its block: with blocks of 512, a note at
            // frame 700 sounds from frame 512. Messages the class does not take are passed over.
            cursor.TakeBlock(start, [&](const Render::TimedMessage& m)
                             { session->QueueMidi(0, m.status, m.data1, m.data2); });
            if (!session->Process(count, audio.left.data() + start, audio.right.data() + start))
                throw RenderError(result.mClassName + ": process failed at frame " +
                                  std::to_string(start));
        }
        // Only reported: the audio is not shifted to make up for the latency.
        result.mLatency = session->LatencySamples();
        result.mDroppedEvents = session->DroppedEvents();
        session->Stop();

        std::string state;
        if (!session->GetState(state, error))
            throw RenderError(result.mClassName + ": " + error);
        result.mStateBytes = state.size();
        result.mStateRestored = session->SetState(state, error);
        std::string again;
        // The second save is tried only after a successful restore, and a failure there counts as
        // no round trip instead of ending the render.
        result.mStateRoundTrips =
            result.mStateRestored && session->GetState(again, error) && again == state;
        audio.seconds = static_cast<double>(frames) / inJob.rate;
    }
    module.reset();

    Render::MeasureLevels(result.mAudio, "plug-in");
    return result;
}

std::string PluginSummary(const Render::RenderJob& inJob, const PluginRenderResult& inResult)
{
    char head[96];
    std::snprintf(head, sizeof(head), "rendered %.3f s at %.0f Hz through ",
                  inResult.mAudio.seconds, inJob.rate);
    // Whether the state came back unchanged is mentioned only when the restore was accepted; after
    // a refusal there is nothing to compare.
    std::string text =
        head + inResult.mClassName + " to " + inJob.out.string() + ": peak " +
        DbText(inResult.mAudio.peak) + " dBFS, rms " + DbText(inResult.mAudio.rms) +
        " dBFS; latency " + std::to_string(inResult.mLatency) +
        " samples; events dropped: " + std::to_string(inResult.mDroppedEvents) +
        "\nstate: " + std::to_string(inResult.mStateBytes) + " bytes saved, " +
        (inResult.mStateRestored ? "restored" : "refused on restore") +
        (inResult.mStateRestored ? (inResult.mStateRoundTrips ? ", saved again unchanged"
                                                              : ", saved again with changes")
                                 : "");
    return text;
}
} // namespace Talvesk::Vst3Host
