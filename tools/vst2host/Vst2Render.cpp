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

namespace
{
std::string DbText(double inLinear)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", inLinear > 0 ? 20.0 * std::log10(inLinear) : -999.0);
    return text;
}
} // namespace

Vst2RenderResult RenderThroughVst2(const std::string& inModulePath, const Render::RenderJob& inJob)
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
    for (const auto& p : patch)
        if (p.id >= static_cast<uint32_t>(std::max(result.mParameters, 0)))
            throw RenderError(inJob.patchFile.filename().string() + ":" + std::to_string(p.line) +
                              ": no parameter " + std::to_string(p.id) + " (the effect has " +
                              std::to_string(result.mParameters) + ")");
    const auto block = static_cast<std::int32_t>(inJob.hostBlock);
    plugin->Resume(inJob.rate, block, true);
    result.mInitialDelay = plugin->Effect().initialDelay;
    for (const auto& p : patch)
        plugin->Effect().setParameter(&plugin->Effect(), static_cast<std::int32_t>(p.id), p.value);

    Render::RenderResult& audio = result.mAudio;
    audio.left.assign(frames, 0.0f);
    audio.right.assign(frames, 0.0f);
    size_t next = 0;
    const double endSeconds = static_cast<double>(frames) / inJob.rate;
    std::vector<std::array<std::uint8_t, 4>> blockMessages;
    for (uint64_t start = 0; start < frames; start += inJob.hostBlock)
    {
        blockMessages.clear();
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
            blockMessages.push_back({m.status, m.data1, m.data2, 0});
            ++next;
        }
        plugin->SendMidi(blockMessages, {});
        const auto count = static_cast<std::int32_t>(std::min<uint64_t>(block, frames - start));
        plugin->Process(count, audio.left.data() + start, audio.right.data() + start);
    }
    plugin->Suspend();
    const std::string chunk = plugin->GetChunk(0);
    result.mChunkBytes = chunk.size();
    result.mChunkRestored = !chunk.empty() && plugin->SetChunk(0, chunk);
    audio.seconds = static_cast<double>(frames) / inJob.rate;
    plugin.reset();

    double sum = 0.0;
    for (size_t i = 0; i < audio.left.size(); ++i)
    {
        const double l = audio.left[i], r = audio.right[i];
        if (!std::isfinite(l) || !std::isfinite(r))
            throw RenderError("the effect produced a non-finite sample at frame " +
                              std::to_string(i));
        audio.peak = std::max({audio.peak, std::fabs(l), std::fabs(r)});
        sum += l * l + r * r;
    }
    if (!audio.left.empty())
        audio.rms = std::sqrt(sum / (2.0 * static_cast<double>(audio.left.size())));
    return result;
}

std::string Vst2Summary(const Render::RenderJob& inJob, const Vst2RenderResult& inResult)
{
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
