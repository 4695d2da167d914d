#pragma once
// Renders a job through the processor library's factory, the way the plug-in drives an engine;
// WavFile.h writes the result.
#include "tools/kelvane-render/src/MidiFile.h"
#include "tools/kelvane-render/src/RenderJob.h"
#include "tools/kelvane-render/src/WavFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::Render
{
struct RenderResult
{
    std::vector<float> left;
    std::vector<float> right;
    double seconds = 0.0;
    double peak = 0.0;
    double rms = 0.0;
    // Parameter values the engine refused (first few distinct ids) and MIDI events it dropped
    // because its queue for one block was full.
    uint64_t refusedParams = 0;
    std::vector<uint32_t> refusedParamIds;
    uint64_t droppedMidi = 0;
};

// Neutral settings applied by name before the patch: an engine on its own starts detuned
// (master tune at the bottom of its range, pitch bend at -1), the plug-in always sends these.
struct NamedValue
{
    const char* name;
    float value;
};
const std::vector<NamedValue>& NeutralSettings();

// Note list to note-on/note-off messages on channel 1, sorted by time (note-offs first at equal
// times, so a repeated note restarts cleanly).
std::vector<TimedMessage> NotesToMessages(const std::vector<NoteEvent>& inNotes);

// What a job plays: its patch, its MIDI messages in time order and its length in frames. Refuses
// a last note or event past the length limit before anything is allocated for it.
struct JobTimeline
{
    std::vector<PatchValue> patch;
    std::vector<TimedMessage> messages;
    uint64_t frames = 0;
};
JobTimeline PrepareTimeline(const RenderJob& inJob);

// Hands out a timeline's messages host block by host block: a message lands at the start of the
// host block that holds it; messages outside the render are skipped.
class MessageCursor
{
public:
    MessageCursor(const JobTimeline& inTimeline, double inRate, uint64_t inHostBlock)
        : mMessages(inTimeline.messages), mRate(inRate), mHostBlock(inHostBlock),
          mEndSeconds(static_cast<double>(inTimeline.frames) / inRate)
    {
    }
    // Calls inSend(message) for each message of the host block that starts at frame inStart.
    template <typename Send> void TakeBlock(uint64_t inStart, Send&& inSend)
    {
        while (mNext < mMessages.size())
        {
            const TimedMessage& m = mMessages[mNext];
            if (!(m.seconds >= 0.0 && m.seconds < mEndSeconds))
            {
                ++mNext;
                continue;
            }
            if (BlockStartOf(m) > inStart)
                break;
            inSend(m);
            ++mNext;
        }
    }

private:
    uint64_t BlockStartOf(const TimedMessage& inMessage) const;

    const std::vector<TimedMessage>& mMessages;
    double mRate;
    uint64_t mHostBlock;
    double mEndSeconds;
    size_t mNext = 0;
};

// Peak and RMS of a rendered result; throws RenderError naming inSource ("engine", "plug-in",
// ...) at the first non-finite sample.
void MeasureLevels(RenderResult& ioResult, const std::string& inSource);
// A level in dBFS with one decimal, -999.0 for silence.
std::string DbText(double inLinear);

// Loads the library, sets the engine up, applies settings and patch, renders. Throws RenderError.
RenderResult RenderJobToAudio(const RenderJob& inJob, const std::string& inDefaultProcessor);
// Writes the result as the WAV file inPath (see WavFile.h); inRate must be a whole number.
void WriteWav(const std::filesystem::path& inPath, const RenderResult& inResult, double inRate);

// The line the tool prints after a render.
std::string SummaryLine(const RenderJob& inJob, const RenderResult& inResult);
} // namespace Talvesk::Render
