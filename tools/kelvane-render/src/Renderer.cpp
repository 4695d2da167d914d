#include "tools/kelvane-render/src/Renderer.h"

#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace Talvesk::Render
{
using namespace Talvesk::ProcessorHarness;

const std::vector<NamedValue>& NeutralSettings()
{
    static const std::vector<NamedValue> sSettings = {
        {"MasterTuneFactor", 0.5f}, // plain 1.0
        {"VST3_PitchBend", 0.5f},   // plain 0
    };
    return sSettings;
}

std::vector<TimedMessage> NotesToMessages(const std::vector<NoteEvent>& inNotes)
{
    std::vector<TimedMessage> messages;
    for (const auto& n : inNotes)
    {
        messages.push_back({n.start, 0x90, static_cast<uint8_t>(n.note),
                            static_cast<uint8_t>(n.velocity)});
        messages.push_back({n.start + n.length, 0x80, static_cast<uint8_t>(n.note), 0});
    }
    std::stable_sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) {
        if (a.seconds != b.seconds)
            return a.seconds < b.seconds;
        return (a.status & 0xF0) == 0x80 && (b.status & 0xF0) != 0x80;
    });
    return messages;
}

RenderResult RenderJobToAudio(const RenderJob& inJob, const std::string& inDefaultProcessor)
{
    const std::filesystem::path libraryPath =
        inJob.processor.empty() ? std::filesystem::path(inDefaultProcessor) : inJob.processor;
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(libraryPath, ec);
    if (ec || !std::filesystem::is_regular_file(absolute, ec))
        throw RenderError("processor library not found: " + libraryPath.string());

    const std::vector<PatchValue> patch =
        inJob.patchFile.empty() ? std::vector<PatchValue>{} : ReadPatchFile(inJob.patchFile);
    std::vector<TimedMessage> messages;
    std::vector<NoteEvent> notesForLength;
    if (!inJob.midiFile.empty())
    {
        messages = ReadMidiFile(inJob.midiFile);
        double end = 0.0;
        for (const auto& m : messages)
            end = std::max(end, m.seconds);
        notesForLength.push_back({60, 0.0, std::max(end, 1e-3), 100});
    }
    else
    {
        notesForLength = inJob.notesGiven ? inJob.notes : DefaultPhrase();
        messages = NotesToMessages(notesForLength);
    }

    try
    {
        ProcessorLibrary library(absolute.string());
        FactoryPtr factory = library.CreateFactory();
        if (!factory)
            throw RenderError("the processor library returned no factory");
        RenderResult result;
        {
            EngineSession session(*factory);
            if (!session.Initialize())
                throw RenderError("engine initialisation failed: " + session.GetLastError());
            if (!session.SetUp(static_cast<float>(inJob.rate)))
                throw RenderError("engine set-up failed at " + std::to_string(inJob.rate) +
                                  " Hz: " + session.GetLastError());
            for (const auto& s : NeutralSettings())
                if (auto id = session.FindParameter(s.name))
                    session.SetParameter(*id, s.value);
            const uint32_t parameterCount = static_cast<uint32_t>(session.GetParameters().size());
            std::vector<TimedParam> params;
            for (const auto& p : patch)
            {
                const bool known =
                    std::any_of(session.GetParameters().begin(), session.GetParameters().end(),
                                [&](const ParameterDescription& d) { return d.id == p.id; });
                if (!known || p.id >= parameterCount + 2)
                    throw RenderError(inJob.patchFile.filename().string() + ":" +
                                      std::to_string(p.line) + ": unknown parameter id " +
                                      std::to_string(p.id));
                params.push_back({0, p.id, p.value});
            }

            // Events reach the engine at the start of the host block that holds them.
            const double seconds = RenderLength(inJob, notesForLength);
            const auto frames = static_cast<uint64_t>(std::ceil(seconds * inJob.rate));
            std::vector<TimedMidi> midi;
            for (const auto& m : messages)
            {
                auto frame = static_cast<uint64_t>(std::llround(m.seconds * inJob.rate));
                frame -= frame % inJob.hostBlock;
                if (frame >= frames)
                    continue;
                midi.push_back({frame, MakeMidi(m.status, m.data1, m.data2)});
            }
            session.SetTransport(120.0f, true, 0.0f, true);
            if (!session.Render(frames, params, midi, result.left, result.right))
                throw RenderError("the engine refused a block: " + session.GetLastError());
            result.seconds = static_cast<double>(frames) / inJob.rate;
        }
        double sum = 0.0;
        for (size_t i = 0; i < result.left.size(); ++i)
        {
            const double l = result.left[i], r = result.right[i];
            if (!std::isfinite(l) || !std::isfinite(r))
                throw RenderError("the engine produced a non-finite sample at frame " +
                                  std::to_string(i));
            result.peak = std::max({result.peak, std::fabs(l), std::fabs(r)});
            sum += l * l + r * r;
        }
        if (!result.left.empty())
            result.rms = std::sqrt(sum / (2.0 * static_cast<double>(result.left.size())));
        return result;
    }
    catch (const HarnessError& e)
    {
        throw RenderError(e.what());
    }
}

void WriteWav(const std::filesystem::path& inPath, const RenderResult& inResult, double inRate)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(std::lround(inRate));
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // Written beside the target and renamed over it: never a half-written file.
    const std::filesystem::path temp = inPath.string() + ".part";
    SNDFILE* file = sf_open(temp.c_str(), SFM_WRITE, &info);
    if (!file)
        throw RenderError("cannot write " + inPath.string() + ": " + sf_strerror(nullptr));
    std::vector<float> interleaved(inResult.left.size() * 2);
    for (size_t i = 0; i < inResult.left.size(); ++i)
    {
        interleaved[2 * i] = inResult.left[i];
        interleaved[2 * i + 1] = inResult.right[i];
    }
    const auto frames = static_cast<sf_count_t>(inResult.left.size());
    const sf_count_t written = sf_writef_float(file, interleaved.data(), frames);
    const int closeError = sf_close(file);
    std::error_code ec;
    if (written != frames || closeError != 0)
    {
        std::filesystem::remove(temp, ec);
        throw RenderError("cannot write " + inPath.string());
    }
    std::filesystem::rename(temp, inPath, ec);
    if (ec)
    {
        std::filesystem::remove(temp, ec);
        throw RenderError("cannot write " + inPath.string() + ": " + ec.message());
    }
}
} // namespace Talvesk::Render
