/*
 * Turns a render job into stereo samples by driving an engine session created from a processor
 * library, then measures, stores and sums up the result. PrepareTimeline settles the patch, the
 * messages and the frame count before the library is loaded. RenderJobToAudio then takes one
 * session through a fixed order: construct, initialise, patch values, set-up, neutral settings,
 * and a single Render call that gets the patch again at frame 0, ahead of the MIDI events.
 * Statistics are copied out while the session lives, and levels are measured once it is gone.
 */
#include "tools/kelvane-render/src/Renderer.h"

#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include "tools/kelvane-render/src/ControllerMapping.h"

#include "basictools/platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace Talvesk::Render
{
using namespace Talvesk::ProcessorHarness;

// Built on the first call and shared afterwards, so the returned reference stays valid. The values
// are normalised; the plain value each stands for is noted beside it.
const std::vector<NamedValue>& NeutralSettings()
{
    static const std::vector<NamedValue> sSettings = {
        {"MasterTuneFactor", 0.5f}, // plain 1.0
        {"VST3_PitchBend", 0.5f},   // plain 0
    };
    return sSettings;
}

// Each note gives two messages, which are sorted afterwards because notes may overlap or come in
// any order. With note 60 at 0 s and again at 0.5 s, both 0.5 s long, the order is on 0, off 0.5,
// on 0.5, off 1.0.
std::vector<TimedMessage> NotesToMessages(const std::vector<NoteEvent>& inNotes)
{
    std::vector<TimedMessage> messages;
    for (const auto& n : inNotes)
    {
        messages.push_back(
            {n.start, 0x90, static_cast<uint8_t>(n.note), static_cast<uint8_t>(n.velocity)});
        messages.push_back({n.start + n.length, 0x80, static_cast<uint8_t>(n.note), 0});
    }
    // The sort is stable, so the notes of a chord keep the order of the list. The status is masked
    // with 0xF0 to compare the message type without its channel.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const auto& a, const auto& b)
                     {
                         if (a.seconds != b.seconds)
                             return a.seconds < b.seconds;
                         return (a.status & 0xF0) == 0x80 && (b.status & 0xF0) != 0x80;
                     });
    return messages;
}

namespace
{
// Sets one environment variable for the lifetime of the object and restores what was there.

bool MpeEnabledBy(const std::vector<PatchValue>& inPatch)
{
    // A later line for the same id overrides an earlier one, and exactly 0.5 counts as off.
    // Without such a line MPE is off.
    bool on = false;
    for (const auto& p : inPatch)
        if (p.id == EngineParamId::kMpeEnabled)
            on = p.value > 0.5f;
    return on;
}

} // namespace

// Half of full scale, 0.5, gives "-6.0". Zero is caught before the logarithm, which would give
// minus infinity.
std::string DbText(double inLinear)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", inLinear > 0 ? 20.0 * std::log10(inLinear) : -999.0);
    return text;
}

// A MIDI file takes precedence over a note list, and the built-in phrase is the last choice. The
// notes used for the length are kept apart from the messages, so that both sources go through the
// same limit check in RenderLength.
JobTimeline PrepareTimeline(const RenderJob& inJob)
{
    JobTimeline timeline;
    if (!inJob.patchFile.empty())
        timeline.patch = ReadPatchFile(inJob.patchFile);
    std::vector<NoteEvent> notesForLength;
    if (!inJob.midiFile.empty())
    {
        timeline.messages = ReadMidiFile(inJob.midiFile);
        double end = 0.0;
        for (const auto& m : timeline.messages)
            end = std::max(end, m.seconds);
        notesForLength.push_back({60, 0.0, std::max(end, 1e-3), 100});
    }
    else
    {
        // The flag decides, not whether the list is empty.
        notesForLength = inJob.notesGiven ? inJob.notes : DefaultPhrase();
        timeline.messages = NotesToMessages(notesForLength);
    }
    const double seconds = RenderLength(inJob, notesForLength);
    // Rounded up, so a fraction of a frame still gets a whole one and the render is not shorter
    // than asked. With a last note end at 3 s and no length given, 5 s at 48000 Hz make 240000
    // frames.
    timeline.frames = static_cast<uint64_t>(std::ceil(seconds * inJob.rate));
    return timeline;
}

// Rounds to the nearest frame, then down to a multiple of the host block. At 48000 Hz with blocks
// of 512, 0.3 s is frame 14400, 64 frames into its block, so the result is 14336. The time must
// not be negative, as the frame is unsigned; TakeBlock skips such messages before it calls this.
uint64_t MessageCursor::BlockStartOf(const TimedMessage& inMessage) const
{
    const auto frame = static_cast<uint64_t>(std::llround(inMessage.seconds * mRate));
    return frame - frame % mHostBlock;
}

// The right channel must be at least as long as the left, whose size drives the loop. The peak
// only grows from the value already in the result, so pass one that has not been measured yet.
void MeasureLevels(RenderResult& ioResult, const std::string& inSource)
{
    double sum = 0.0;
    for (size_t i = 0; i < ioResult.left.size(); ++i)
    {
        const double l = ioResult.left[i], r = ioResult.right[i];
        // Checked before the sample enters peak and sum, since one NaN would make the whole RMS
        // NaN.
        if (!std::isfinite(l) || !std::isfinite(r))
            throw RenderError("the " + inSource + " produced a non-finite sample at frame " +
                              std::to_string(i));
        ioResult.peak = std::max({ioResult.peak, std::fabs(l), std::fabs(r)});
        sum += l * l + r * r;
    }
    // The mean runs over both channels, hence twice the frame count: a constant 1.0 on the left
    // and silence on the right give about 0.707. An empty result keeps its RMS.
    if (!ioResult.left.empty())
        ioResult.rms = std::sqrt(sum / (2.0 * static_cast<double>(ioResult.left.size())));
}

RenderResult RenderJobToAudio(const RenderJob& inJob, const std::string& inDefaultProcessor)
{
    const std::filesystem::path libraryPath =
        inJob.processor.empty() ? std::filesystem::path(inDefaultProcessor) : inJob.processor;
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(libraryPath, ec);
    // The error-code overloads return failure instead of throwing a filesystem error, so the user
    // gets a RenderError with the path as it was given.
    if (ec || !std::filesystem::is_regular_file(absolute, ec))
        throw RenderError("processor library not found: " + libraryPath.string());

    // Done before the library is loaded, so an unreadable input or an overlong job is reported
    // without starting an engine.
    const JobTimeline timeline = PrepareTimeline(inJob);
    const std::vector<PatchValue>& patch = timeline.patch;
    const std::vector<TimedMessage>& messages = timeline.messages;
    const uint64_t frames = timeline.frames;

    try
    {
        // Declared before the factory and the session, so it is destroyed after both, while their
        // code may still be needed.
        ProcessorLibrary library(absolute.string());
        FactoryPtr factory = library.CreateFactory();
        if (!factory)
            throw RenderError("the processor library returned no factory");
        RenderResult result;
        {
            // Optional, so that the session can be constructed inside the inner scope, where the
            // seed variable is set, and still outlive that scope.
            std::optional<EngineSession> session;
            {
                // Without --seed the environment is left as it is (the clock seeds).
                std::optional<Talvesk::Platform::ScopedEnvironmentVariable> seed;
                if (inJob.seed)
                    seed.emplace("TALVESK_ENGINE_SEED", std::to_string(*inJob.seed));
                session.emplace(*factory);
            }
            if (!session->Initialize())
                throw RenderError("engine initialisation failed: " + session->GetLastError());
            // The patch is the start sound: set before the set-up, so that the engine starts
            // there, as a plug-in's engine starts at the plug-in's values, rather than gliding
            // from its own start values in the first blocks.
            for (const auto& p : patch)
                session->SetParameter(p.id, p.value);
            if (!session->SetUp(static_cast<float>(inJob.rate)))
                throw RenderError("engine set-up failed at " + std::to_string(inJob.rate) +
                                  " Hz: " + session->GetLastError());
            // A name the engine does not have is passed over. If the patch also sets one of these
            // parameters, its value is given again at frame 0 below.
            for (const auto& s : NeutralSettings())
                if (auto id = session->FindParameter(s.name))
                    session->SetParameter(*id, s.value);
            const auto& described = session->GetParameters();
            const uint32_t parameterCount = static_cast<uint32_t>(described.size());
            std::vector<TimedParam> params;
            for (const auto& p : patch)
            {
                const bool known =
                    std::any_of(described.begin(), described.end(),
                                [&](const ParameterDescription& d) { return d.id == p.id; });
                // The error carries the patch file's name and line, for example "patch.txt:3:
                // unknown parameter id 99999".
                if (!known || p.id >= parameterCount + 2)
                    throw RenderError(inJob.patchFile.filename().string() + ":" +
                                      std::to_string(p.line) + ": unknown parameter id " +
                                      std::to_string(p.id));
                params.push_back({0, p.id, p.value});
            }

            // Events reach the engine at the start of the host block that holds them; the
            // patch (all at frame 0) goes first.
            EngineEvents events =
                ToEngineEvents(messages, inJob.rate, inJob.hostBlock, frames, MpeEnabledBy(patch));
            // Appended after the patch, so a controller message that falls in the first block
            // comes later in the list than the patch value for the same parameter.
            params.insert(params.end(), events.params.begin(), events.params.end());
            session->SetTransport(120.0f, true, 0.0f, true);
            if (!session->Render(frames, params, events.midi, result.left, result.right))
                throw RenderError("the engine refused a block: " + session->GetLastError());
            // Taken from the frame count, so it reports the length after rounding up.
            result.seconds = static_cast<double>(frames) / inJob.rate;
            const RenderStats& stats = session->GetStats();
            result.refusedParams = stats.refusedParams;
            result.refusedParamIds.assign(stats.refusedIds.begin(),
                                          stats.refusedIds.begin() +
                                              static_cast<std::ptrdiff_t>(stats.refusedIdCount));
            result.droppedMidi = stats.refusedMidi;
        }
        MeasureLevels(result, "engine");
        return result;
    }
    catch (const HarnessError& e)
    {
        // Lets callers handle harness failures as the same RenderError that the checks here throw.
        throw RenderError(e.what());
    }
}

void WriteWav(const std::filesystem::path& inPath, const RenderResult& inResult, double inRate)
{
    // Written as a negated condition so that NaN is refused too. The upper bound keeps the rate
    // within a signed 32-bit integer, and 44100.5 fails the whole-number test.
    if (!(inRate >= 1.0 && inRate <= 0x7FFFFFFF && inRate == std::floor(inRate)))
        throw RenderError("cannot write " + inPath.string() + ": " + std::to_string(inRate) +
                          " Hz is not a whole sample rate");
    WriteWav(inPath, inResult.left, inResult.right, static_cast<uint32_t>(inRate));
}

std::string SummaryLine(const RenderJob& inJob, const RenderResult& inResult)
{
    char head[64];
    std::snprintf(head, sizeof(head), "rendered %.3f s at %.0f Hz to ", inResult.seconds,
                  inJob.rate);
    std::string line = head + inJob.out.string() + ": peak " + DbText(inResult.peak) +
                       " dBFS, rms " + DbText(inResult.rms) + " dBFS";
    line += "; refused parameter values: " + std::to_string(inResult.refusedParams);
    if (!inResult.refusedParamIds.empty())
    {
        line += " (id";
        for (size_t i = 0; i < inResult.refusedParamIds.size(); ++i)
            line += (i == 0 ? " " : ", ") + std::to_string(inResult.refusedParamIds[i]);
        // The count covers values while the list holds distinct ids, so the two can differ: 5
        // refusals with ids 7 and 9 listed print "(id 7, 9, ...)".
        line += inResult.refusedParams > inResult.refusedParamIds.size() ? ", ...)" : ")";
    }
    line += "; MIDI events dropped (engine block full): " + std::to_string(inResult.droppedMidi);
    return line;
}
} // namespace Talvesk::Render
