/*
 * Builds the text the logger needs: finished lines with their console colours, and the pieces of a
 * log file's name. The helpers keep no state in memory; the rotation index alone persists, in a
 * small file that is read and rewritten on each call with a positive rotate count. Names are
 * handled as plain strings, so folder separators matter to the results.
 */
#include "basictools/log/LogFormat.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/platform/Platform.h"
#include "basictools/text/TextHelpers.h"

namespace Talvesk::LogFormat
{
namespace
{
// Pads on the right but never truncates: a value wider than its column is kept whole and shifts
// the rest of the line.
void AppendPadded(std::string& ioText, std::string_view inValue, std::size_t inWidth)
{
    ioText.append(inValue);
    if (inValue.size() < inWidth)
        ioText.append(inWidth - inValue.size(), ' ');
}
} // namespace

std::string FormatLine(bool inCsv, int64_t inElapsedMs, uint64_t inThreadId,
                       std::string_view inCategory, unsigned inCategoryWidth, int inLevel,
                       const std::string& inMessage)
{
    const std::string elapsed = std::to_string(inElapsedMs);
    const std::string thread = std::to_string(inThreadId);
    const char* level = LogLevelName(inLevel);
    std::string line;
    line.reserve(inMessage.size() + 64);
    if (inCsv)
    {
        line.append(elapsed).append(",").append(thread).append(",");
        line.append(inCategory).append(",").append(level).append(",\"");
        // Quotes inside the message are doubled so the field stays closed: say "hi" is written as
        // "say ""hi""".
        line.append(ReplaceAll(inMessage, "\"", "\"\"")).append("\"\n");
        return line;
    }
    line.append("| ");
    AppendPadded(line, elapsed, 9);
    line.append(" | T");
    AppendPadded(line, thread, 5);
    line.append(" | ");
    AppendPadded(line, inCategory, inCategoryWidth);
    line.append(" | ");
    AppendPadded(line, level, 7);
    line.append(" | ").append(inMessage).append("\n");
    return line;
}

const char* ColourPrefix(int inLevel)
{
    switch (inLevel)
    {
    case eLogWarning:
        return "\x1b[1;33m";
    case eLogError:
        return "\x1b[1;31m";
    // The empty string lets a caller append the prefix without testing the level; "except" and
    // "assert" lines get no colour either.
    default:
        return "";
    }
}

const char* ColourReset() { return "\x1b[0m"; }

std::size_t ExtensionPosition(const std::string& inName)
{
    const std::size_t dot = inName.rfind('.');
    // A dot followed by a separator belongs to a folder, not to an extension: "logs.d/out" gives
    // 10, its full length, so inserted text goes at the end.
    if (dot == std::string::npos || inName.find_first_of("/\\", dot) != std::string::npos)
        return inName.size();
    return dot;
}

std::string InsertAtExtension(const std::string& inName, const std::string& inText)
{
    // With "out.log" and "_1" the split falls at 3, giving "out_1.log".
    const std::size_t pos = ExtensionPosition(inName);
    return inName.substr(0, pos) + inText + inName.substr(pos);
}

std::string DateSuffix(const std::tm& inLocalTime)
{
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = inLocalTime.tm_mon >= 0 && inLocalTime.tm_mon < 12 ? inLocalTime.tm_mon : 0;
    // The classic "Www Mmm dd hh:mm:ss yyyy" form with blanks and colons replaced, year first.
    char buffer[64];
    // "%2d" pads a one-digit day with a blank, which the loop below turns into a second
    // underscore: day 5 of March reads "Mar__5".
    std::snprintf(buffer, sizeof(buffer), "%d_%s_%2d_%02d-%02d-%02d", inLocalTime.tm_year + 1900,
                  kMonths[month], inLocalTime.tm_mday, inLocalTime.tm_hour, inLocalTime.tm_min,
                  inLocalTime.tm_sec);
    std::string result(buffer);
    for (char& c : result)
        if (c == ' ')
            c = '_';
    return result;
}

int32_t NextRotationIndex(const std::string& inIndexFile, int32_t inRotateCount)
{
    // Returning here leaves the index file untouched and keeps zero out of the modulo below.
    if (inRotateCount <= 0)
        return 0;
    int64_t index = 0;
    {
        std::string text;
        Platform::ReadRegularFileStart(inIndexFile, 64, text);
        std::istringstream in(text);
        long long stored = 0;
        // Text that doesn't parse as a number leaves the index at 0. Otherwise it advances and
        // wraps: with a count of 3, stored 1 gives 2 and stored 2 gives 0. The sum is unsigned so
        // that the largest stored value can't overflow.
        if (in >> stored)
        {
            // A negative stored value (a hand-edited file) restarts at 0.
            if (stored >= 0)
                index = static_cast<int64_t>((static_cast<unsigned long long>(stored) + 1) %
                                             static_cast<unsigned long long>(inRotateCount));
        }
    }
    // Only a regular file (or none) is written: opening a FIFO would wait for a reader.
    if (!Platform::ExistsByStatus(inIndexFile) || Platform::IsRegularFileByStatus(inIndexFile))
    {
        std::ofstream out(inIndexFile, std::ios::trunc);
        // A failed open is ignored: the index is still returned, but the next call starts from the
        // old stored value.
        if (out)
            out << index;
    }
    return static_cast<int32_t>(index);
}
std::string ExpandOutputFilePlaceholder(const std::string& inValue, const std::string& inConfFolder)
{
    const std::size_t open = inValue.find("${");
    if (open == std::string::npos)
        return inValue;
    // Searching from the opening mark skips any earlier closing brace.
    const std::size_t close = inValue.find('}', open);
    if (close == std::string::npos)
        return inValue;
    const std::string name = inValue.substr(open, close + 1 - open);
    std::string folder;
    if (name == "${DESKTOP_DIR}")
        folder = Platform::GetKnownFolder(Platform::EKnownFolder::Desktop);
    else if (name == "${DOWNLOADS_DIR}")
        folder = Platform::GetKnownFolder(Platform::EKnownFolder::Downloads);
    else if (name == "${USER_DIR}")
        folder = Platform::GetKnownFolder(Platform::EKnownFolder::UserProfile);
    else if (name == "${CONF_DIR}")
        folder = inConfFolder;
    else
        return inValue;
    // Only the first placeholder is replaced, and no separator is added: "${CONF_DIR}a.log" with
    // folder "conf/" gives "conf/a.log".
    return inValue.substr(0, open) + folder + inValue.substr(close + 1);
}
} // namespace Talvesk::LogFormat
