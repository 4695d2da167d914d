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

namespace
{
std::string DbText(double inLinear)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", inLinear > 0 ? 20.0 * std::log10(inLinear) : -999.0);
    return text;
}
} // namespace

PluginRenderResult RenderThroughPlugin(const std::string& inModulePath,
                                       const Render::RenderJob& inJob)
{
    if (!inJob.processor.empty())
        throw RenderError("--processor does not apply: the plug-in loads its own engine");
    const std::vector<Render::PatchValue> patch = inJob.patchFile.empty()
                                                      ? std::vector<Render::PatchValue>{}
                                                      : Render::ReadPatchFile(inJob.patchFile);
    std::vector<Render::TimedMessage> messages;
    std::vector<Render::NoteEvent> notesForLength;
    if (!inJob.midiFile.empty())
    {
        messages = Render::ReadMidiFile(inJob.midiFile);
        double end = 0.0;
        for (const auto& m : messages)
            end = std::max(end, m.seconds);
        notesForLength.push_back({60, 0.0, std::max(end, 1e-3), 100});
    }
    else
    {
        notesForLength = inJob.notesGiven ? inJob.notes : Render::DefaultPhrase();
        messages = Render::NotesToMessages(notesForLength);
    }
    const double seconds = Render::RenderLength(inJob, notesForLength);
    const auto frames = static_cast<uint64_t>(std::ceil(seconds * inJob.rate));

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
        auto session = CHostSession::Create(*module, cid, error);
        if (!session)
            throw RenderError(result.mClassName + ": " + error);
        for (const auto& p : patch)
            if (!session->FindParameter(p.id))
                throw RenderError(inJob.patchFile.filename().string() + ":" +
                                  std::to_string(p.line) + ": unknown parameter id " +
                                  std::to_string(p.id));
        const auto block = static_cast<int32_t>(inJob.hostBlock);
        if (!session->Start(inJob.rate, block, true, error))
            throw RenderError(result.mClassName + ": " + error);
        for (const auto& p : patch)
            session->SetParameter(p.id, p.value);

        Render::RenderResult& audio = result.mAudio;
        audio.left.assign(frames, 0.0f);
        audio.right.assign(frames, 0.0f);
        size_t next = 0;
        const double endSeconds = static_cast<double>(frames) / inJob.rate;
        for (uint64_t start = 0; start < frames; start += inJob.hostBlock)
        {
            const auto count = static_cast<int32_t>(std::min<uint64_t>(block, frames - start));
            // Messages land at the start of the host block that holds them.
            while (next < messages.size())
            {
                const Render::TimedMessage& m = messages[next];
                if (!(m.seconds >= 0.0 && m.seconds < endSeconds))
                {
                    ++next;
                    continue;
                }
                auto frame = static_cast<uint64_t>(std::llround(m.seconds * inJob.rate));
                frame -= frame % inJob.hostBlock;
                if (frame > start)
                    break;
                session->QueueMidi(0, m.status, m.data1, m.data2);
                ++next;
            }
            if (!session->Process(count, audio.left.data() + start, audio.right.data() + start))
                throw RenderError(result.mClassName + ": process failed at frame " +
                                  std::to_string(start));
        }
        result.mLatency = session->LatencySamples();
        result.mDroppedEvents = session->DroppedEvents();
        session->Stop();

        std::string state;
        if (!session->GetState(state, error))
            throw RenderError(result.mClassName + ": " + error);
        result.mStateBytes = state.size();
        result.mStateRestored = session->SetState(state, error);
        std::string again;
        result.mStateRoundTrips =
            result.mStateRestored && session->GetState(again, error) && again == state;
        audio.seconds = static_cast<double>(frames) / inJob.rate;
    }
    module.reset();

    Render::RenderResult& audio = result.mAudio;
    double sum = 0.0;
    for (size_t i = 0; i < audio.left.size(); ++i)
    {
        const double l = audio.left[i], r = audio.right[i];
        if (!std::isfinite(l) || !std::isfinite(r))
            throw RenderError("the plug-in produced a non-finite sample at frame " +
                              std::to_string(i));
        audio.peak = std::max({audio.peak, std::fabs(l), std::fabs(r)});
        sum += l * l + r * r;
    }
    if (!audio.left.empty())
        audio.rms = std::sqrt(sum / (2.0 * static_cast<double>(audio.left.size())));
    return result;
}

std::string PluginSummary(const Render::RenderJob& inJob, const PluginRenderResult& inResult)
{
    char head[96];
    std::snprintf(head, sizeof(head), "rendered %.3f s at %.0f Hz through ",
                  inResult.mAudio.seconds, inJob.rate);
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
