#pragma once
// The parts of one line that LogCapture collected: its category, level name and message (the
// line is "| elapsed | Tthread | category | level | message\n", the fields padded).
#include <string>
#include <vector>

#include "testsupport/src/LogCapture.h"

namespace Talvesk::Test
{
struct LogLineParts
{
    std::string category;
    std::string level;
    std::string message;

    friend bool operator==(const LogLineParts&, const LogLineParts&) = default;
};

inline LogLineParts SplitLogLine(const std::string& inLine)
{
    const auto trim = [](std::string inText)
    {
        const auto first = inText.find_first_not_of(' ');
        const auto last = inText.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : inText.substr(first, last - first + 1);
    };
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The message may itself hold " | ": only the first four separators count.
    for (int i = 0; i < 4; ++i)
    {
        const auto separator = inLine.find(" | ", start);
        if (separator == std::string::npos)
            return {{}, {}, inLine};
        fields.push_back(inLine.substr(start, separator - start));
        start = separator + 3;
    }
    std::string message = inLine.substr(start);
    if (!message.empty() && message.back() == '\n')
        message.pop_back();
    return {trim(fields[2]), trim(fields[3]), message};
}

// Every captured line, split.
inline std::vector<LogLineParts> CapturedLineParts(const LogCapture& inCapture)
{
    std::vector<LogLineParts> parts;
    for (const std::string& line : inCapture.Lines())
        parts.push_back(SplitLogLine(line));
    return parts;
}
} // namespace Talvesk::Test
