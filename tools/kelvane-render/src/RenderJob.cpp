/*
 * Turns command lines, note lists and patch text into checked values and settles how long a render
 * lasts. The parsers throw RenderError at the first bad entry, with the option or source line in
 * the message, so a caller gets a full list or none. ParseCommandLine parses notes at once but
 * only stores the patch and MIDI paths, leaving those files unopened. RenderLength needs the final
 * notes and so comes after parsing. ParseHostCommandLine differs in reporting its errors through a
 * stream and an exit code.
 */
#include "tools/kelvane-render/src/RenderJob.h"

#include "tools/processor-harness/src/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>

namespace Talvesk::Render
{
namespace
{
// Text of blanks alone gives an empty string. Carriage returns count as blanks, so lines ending in
// CR LF parse like others.
std::string Trim(const std::string& inText)
{
    const auto first = inText.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = inText.find_last_not_of(" \t\r\n");
    return inText.substr(first, last - first + 1);
}

double ToDouble(const std::string& inText, const std::string& inWhat)
{
    const auto v = ProcessorHarness::ParseFiniteNumber(inText);
    if (!v)
        throw RenderError(inWhat + ": \"" + inText + "\" is not a number");
    return *v;
}

long ToInteger(const std::string& inText, const std::string& inWhat)
{
    const auto v = ProcessorHarness::ParseInteger(inText);
    // The range is tested before the cast, since long may be narrower than the parsed type and
    // would change the value.
    if (!v || *v < std::numeric_limits<long>::min() || *v > std::numeric_limits<long>::max())
        throw RenderError(inWhat + ": \"" + inText + "\" is not an integer");
    return static_cast<long>(*v);
}

// Empty fields are kept, so callers can reject them. Empty text gives no parts at all.
std::vector<std::string> Split(const std::string& inText, char inSep)
{
    std::vector<std::string> parts;
    std::string cur;
    std::istringstream in(inText);
    while (std::getline(in, cur, inSep))
        parts.push_back(cur);
    // std::getline reports no empty field after a final separator, so it is added here: "60:0:1:"
    // gives four fields, the last one empty, instead of passing as three.
    if (!inText.empty() && inText.back() == inSep)
        parts.emplace_back();
    return parts;
}
} // namespace

// Notes stay in the order written, not sorted by start. Empty text gives an empty list without an
// error, but a stray comma makes an empty entry and throws.
std::vector<NoteEvent> ParseNoteList(const std::string& inText)
{
    std::vector<NoteEvent> notes;
    for (const std::string& entry : Split(inText, ','))
    {
        const std::string e = Trim(entry);
        if (e.empty())
            throw RenderError("--notes: empty entry in \"" + inText + "\"");
        const auto fields = Split(e, ':');
        if (fields.size() < 3 || fields.size() > 4)
            throw RenderError("--notes: \"" + e + "\" is not note:start:length[:velocity]");
        NoteEvent n;
        n.note = static_cast<int>(ToInteger(fields[0], "--notes note"));
        n.start = ToDouble(fields[1], "--notes start");
        n.length = ToDouble(fields[2], "--notes length");
        // With three fields the velocity keeps the default from NoteEvent.
        if (fields.size() == 4)
            n.velocity = static_cast<int>(ToInteger(fields[3], "--notes velocity"));
        if (n.note < 0 || n.note > 127)
            throw RenderError("--notes: note " + std::to_string(n.note) + " outside 0-127");
        if (n.velocity < 1 || n.velocity > 127)
            throw RenderError("--notes: velocity " + std::to_string(n.velocity) + " outside 1-127");
        if (n.start < 0.0 || n.length <= 0.0)
            throw RenderError("--notes: \"" + e + "\" needs start >= 0 and length > 0");
        // The end is what counts, not the start alone: a note at 3599.5 s lasting 1 s is refused
        // under a 3600 s limit.
        if (n.start + n.length > kMaxRenderSeconds)
            throw RenderError("--notes: \"" + e + "\" ends after the " +
                              std::to_string(static_cast<int>(kMaxRenderSeconds)) + " s limit");
        notes.push_back(n);
    }
    return notes;
}

// Values keep their order in the text, and an id given twice appears twice.
std::vector<PatchValue> ParsePatch(const std::string& inText, const std::string& inSourceName)
{
    std::vector<PatchValue> values;
    std::istringstream in(inText);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line))
    {
        // Counted before blank and comment lines are dropped, so messages and stored values carry
        // the line number of the source text.
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        line = Trim(line);
        if (line.empty())
            continue;
        // The first equals sign splits the line; a second one stays in the value text and makes
        // the number fail to parse.
        const auto eq = line.find('=');
        const std::string where = inSourceName + ":" + std::to_string(lineNumber);
        if (eq == std::string::npos)
            throw RenderError(where + ": expected id=value, got \"" + line + "\"");
        const long id = ToInteger(line.substr(0, eq), where + " id");
        const double value = ToDouble(line.substr(eq + 1), where + " value");
        // The highest id accepted is 4294967294, so the later cast to uint32_t keeps it unchanged.
        if (id < 0 || id > 0xFFFFFFFEL)
            throw RenderError(where + ": id " + std::to_string(id) + " out of range");
        if (value < 0.0 || value > 1.0)
            throw RenderError(where + ": value " + Trim(line.substr(eq + 1)) +
                              " outside 0-1 (values are normalised)");
        values.push_back({static_cast<uint32_t>(id), static_cast<float>(value), lineNumber});
    }
    return values;
}

std::vector<uint8_t> ReadInputFile(const std::filesystem::path& inPath, const std::string& inWhat)
{
    std::error_code ec;
    // Some systems let a folder be opened and fail only on reading, so it is refused by name here.
    // A path that cannot be examined gives false and goes on to fopen, which supplies the reason.
    if (std::filesystem::is_directory(inPath, ec))
        throw RenderError(inWhat + " " + inPath.string() + " is a folder, not a file");
    // Only builds the error; the callers throw it, passing errno before another call can change
    // it.
    const auto fail = [&](int inErrno)
    {
        return RenderError("cannot read " + inWhat + " " + inPath.string() + ": " +
                           std::strerror(inErrno));
    };
    // The deleter closes the file on each way out, including the throws below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(inPath.c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        throw fail(errno);
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;)
    {
        const size_t got = std::fread(chunk, 1, sizeof(chunk), file.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short read means either the end or an error. A file of exactly 65536 bytes takes a
        // second read that returns 0.
        if (got < sizeof(chunk))
            break;
    }
    // Tells an error from the end of the file; without it a partly read file would be returned as
    // complete.
    if (std::ferror(file.get()))
        throw fail(errno);
    return bytes;
}

std::vector<PatchValue> ReadPatchFile(const std::filesystem::path& inPath)
{
    const std::vector<uint8_t> bytes = ReadInputFile(inPath, "patch file");
    return ParsePatch(std::string(bytes.begin(), bytes.end()), inPath.filename().string());
}

std::vector<NoteEvent> DefaultPhrase()
{
    // A short minor phrase with a held chord at the end: exercises polyphony and release.
    return {{57, 0.00, 0.40, 100}, {60, 0.50, 0.40, 90},  {64, 1.00, 0.40, 95},
            {67, 1.50, 0.40, 100}, {69, 2.00, 1.50, 110}, {60, 2.00, 1.50, 80},
            {64, 2.00, 1.50, 80}};
}

// The notes are checked against the limit even when the job sets its own length.
double RenderLength(const RenderJob& inJob, const std::vector<NoteEvent>& inNotes)
{
    double end = 0.0;
    for (const auto& n : inNotes)
        end = std::max(end, n.start + n.length);
    // Checked before any conversion to frames: an absurd time never reaches an integer.
    if (!(end <= kMaxRenderSeconds))
    {
        char text[96];
        std::snprintf(text, sizeof(text),
                      "the last note or event ends at %.6g s, past the %.0f s limit", end,
                      kMaxRenderSeconds);
        throw RenderError(text);
    }
    // A set length is used as it is, even if it cuts notes short.
    if (inJob.seconds >= 0.0)
        return inJob.seconds;
    // Two seconds are added for the release, within the limit. DefaultPhrase ends at 3.5 s and
    // gives 5.5 s; an empty list gives 2 s.
    return std::min(end + 2.0, kMaxRenderSeconds);
}

std::string UsageText()
{
    return "usage: kelvane-render [--processor PATH] [--patch FILE] [--notes LIST | --midi FILE]\n"
           "                      [--rate HZ] [--block N] [--seconds S] [--seed N]\n"
           "                      [--out FILE.wav]\n"
           "  --notes  note:start:length[:velocity],...  (seconds; velocity 1-127, default 100)\n"
           "  --patch  lines of id=value (processor parameter id, normalised value; # comments)\n";
}

// A repeated option replaces the earlier value. Checks that involve two options, or a default,
// wait until the loop is over, so the order of options does not matter.
RenderJob ParseCommandLine(const std::vector<std::string>& inArgs)
{
    RenderJob job;
    for (size_t i = 0; i < inArgs.size(); ++i)
    {
        const std::string& arg = inArgs[i];
        // Moves i on to the next argument, so the loop does not read it again as an option. That
        // argument is taken as it stands, even if it begins with dashes.
        auto value = [&]() -> const std::string&
        {
            if (i + 1 >= inArgs.size())
                throw RenderError(arg + " needs a value");
            return inArgs[++i];
        };
        if (arg == "--processor")
            job.processor = value();
        else if (arg == "--patch")
            job.patchFile = value();
        else if (arg == "--notes")
        {
            job.notes = ParseNoteList(value());
            job.notesGiven = true;
        }
        else if (arg == "--midi")
            job.midiFile = value();
        else if (arg == "--rate")
        {
            const std::string& text = value();
            job.rate = ToDouble(text, "--rate");
            if (job.rate != std::floor(job.rate))
                throw RenderError("--rate: \"" + text + "\" is not a whole number of Hz");
        }
        else if (arg == "--seed")
        {
            const std::string& text = value();
            job.seed = ProcessorHarness::ParseUnsigned32(text);
            // Tests whether a number was parsed, not whether it is zero, so seed 0 is accepted.
            if (!job.seed)
                throw RenderError("--seed: \"" + text + "\" is not a number from 0 to 4294967295");
        }
        else if (arg == "--block")
        {
            const long b = ToInteger(value(), "--block");
            if (b < 1 || b > 8192)
                throw RenderError("--block: " + std::to_string(b) + " outside 1-8192");
            job.hostBlock = static_cast<uint32_t>(b);
        }
        else if (arg == "--seconds")
        {
            job.seconds = ToDouble(value(), "--seconds");
            if (job.seconds <= 0.0 || job.seconds > kMaxRenderSeconds)
                throw RenderError("--seconds: must be above 0 and at most 3600");
        }
        else if (arg == "--out")
            job.out = value();
        else
            throw RenderError("unknown option \"" + arg + "\"\n" + UsageText());
    }
    // notesGiven is tested because an empty list may also come from an explicit --notes with empty
    // text.
    if (job.notesGiven && !job.midiFile.empty())
        throw RenderError("give either --notes or --midi, not both");
    // Placed after the loop so that it covers the default rate as well as a given one.
    if (job.rate < 44100.0 || job.rate > 192000.0)
        throw RenderError("--rate: the engine runs at 44100 to 192000 Hz");
    return job;
}
// Returns false when the tool should stop with outExitCode: 0 for help, 2 for a missing module or
// unknown option. On success outExitCode is left untouched.
bool ParseHostCommandLine(int inArgc, const char* const* inArgv, const std::string& inTool,
                          const std::string& inUsage, std::ostream& inErrors,
                          HostCommandLine& outLine, int& outExitCode)
{
    if (inArgc < 2 || std::string(inArgv[1]) == "--help" || std::string(inArgv[1]) == "-h")
    {
        inErrors << inUsage;
        outExitCode = inArgc < 2 ? 2 : 0;
        return false;
    }
    outLine = HostCommandLine{};
    outLine.module = inArgv[1];
    for (int i = 2; i < inArgc; ++i)
    {
        const std::string arg = inArgv[i];
        // Tested first, so everything after --render is passed on unread: in "--render
        // --list-params" the second word goes into renderArgs and listParams is not set.
        if (outLine.render)
            outLine.renderArgs.push_back(arg);
        else if (arg == "--list-params")
            outLine.listParams = true;
        else if (arg == "--render")
            outLine.render = true;
        else
        {
            inErrors << inTool << ": unknown option \"" << arg << "\"\n" << inUsage;
            outExitCode = 2;
            return false;
        }
    }
    return true;
}
} // namespace Talvesk::Render
