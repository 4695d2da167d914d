#pragma once
// The render tool's job description: what to load, which parameters to set, which notes to
// play, and where to write. Parsing lives here so that tests can check every error message.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Talvesk::Render
{
class RenderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Longest render; also the latest time a note or MIDI event may end.
inline constexpr double kMaxRenderSeconds = 3600.0;

struct NoteEvent
{
    int note = 60;       // MIDI note 0..127
    double start = 0.0;  // seconds
    double length = 0.5; // seconds
    int velocity = 100;  // 1..127
};

struct PatchValue
{
    uint32_t id = 0;
    float value = 0.0f; // normalised 0..1
    int line = 0;
};

struct RenderJob
{
    std::filesystem::path processor; // empty: the library built beside the tool
    std::filesystem::path patchFile;
    std::filesystem::path midiFile;
    std::vector<NoteEvent> notes;
    bool notesGiven = false;
    double rate = 48000.0;
    uint32_t hostBlock = 512;
    double seconds = -1.0;        // negative: last note end + 2 s
    std::optional<uint32_t> seed; // engine seed; none: the engine seeds from the clock
    std::filesystem::path out = "kelvane-render.wav";
};

// Parses the command line (argv[1..]). Throws RenderError with a message for the user.
RenderJob ParseCommandLine(const std::vector<std::string>& inArgs);

// The command line of our plug-in hosts: "<module> [--list-params] [--render [OPTIONS]]", where
// OPTIONS are the render tool's. Returns false with outExitCode set when the tool should stop at
// once (help: 0, no module or an unknown option: 2; the message is written to inErrors).
struct HostCommandLine
{
    std::string module;
    bool listParams = false;
    bool render = false;
    std::vector<std::string> renderArgs;
};
bool ParseHostCommandLine(int inArgc, const char* const* inArgv, const std::string& inTool,
                          const std::string& inUsage, std::ostream& inErrors,
                          HostCommandLine& outLine, int& outExitCode);
// "note:start:length[:velocity]" entries separated by commas.
std::vector<NoteEvent> ParseNoteList(const std::string& inText);
// "id=value" lines; "#" starts a comment; blank lines are skipped.
std::vector<PatchValue> ParsePatch(const std::string& inText, const std::string& inSourceName);
std::vector<PatchValue> ReadPatchFile(const std::filesystem::path& inPath);
// A whole input file; inWhat names it in errors ("patch file"). A folder, or a file that cannot
// be read, throws RenderError with the system's reason.
std::vector<uint8_t> ReadInputFile(const std::filesystem::path& inPath, const std::string& inWhat);
// The built-in phrase used when no notes are given.
std::vector<NoteEvent> DefaultPhrase();
// Length to render: the job's seconds, or the end of the last note plus two seconds (at most
// kMaxRenderSeconds). Throws RenderError when a note ends after kMaxRenderSeconds.
double RenderLength(const RenderJob& inJob, const std::vector<NoteEvent>& inNotes);

std::string UsageText();
} // namespace Talvesk::Render
