#pragma once
// Runs the outside tutorial parser ("parse_tuto" in its folder under the maker's data folder),
// which writes tutorial files from their online documents into the tutorials folder. The
// program is started directly with an argument vector, never through a command interpreter;
// only a regular file (not a link) owned by the user (or root) and writable by nobody else is
// started; the
// tutorial id may hold name characters only; a run that does not end in time is stopped.
#include <cstdint>
#include <functional>
#include <string>

namespace Talvesk::JuceTalveskLib::TutoEditor
{
enum class TutoParseResult
{
    eParsed,
    eEmptyId,
    eBadId,
    eNoParser,
    eUntrustedParser,
    eNotStarted,
    eTimedOut,
    eNoFiles,
};

struct TutoParseRequest
{
    // Both with or without a trailing separator.
    std::string mParserFolder;
    std::string mOutputFolder;
    std::string mId;
    int32_t mTimeoutMs = 120000;
    // Runs once the parser is known to be there and trusted, before it starts (the backup of
    // the tutorials folder).
    std::function<void()> mBeforeRun;
};

inline constexpr const char* kParserProgram = "parse_tuto";
inline constexpr const char* kParserToken = "token.json";

// outMessage gets the text the parse dialog shows.
TutoParseResult RunTutoParser(const TutoParseRequest& inRequest, std::string& outMessage);
} // namespace Talvesk::JuceTalveskLib::TutoEditor
