/*
 * Checks a request, runs the outside program with it and turns the outcome into a result code and
 * a message. The checks on the id, the folder and the program come first, and the first failure
 * ends the call before anything is started. The call then blocks until the program ends or its
 * time is up, and finally looks for files in the output folder.
 */
#include "jucetalvesklib/src/debug/TutoEditor/TutoParser.h"

#include <juce_core/juce_core.h>

#include <filesystem>

#include "basictools/log/CLog.h"
#include "basictools/platform/FileOwnership.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
namespace fs = std::filesystem;

namespace
{
// The ranges are written out so that the answer does not depend on the locale. "tuto-1_b" passes,
// while a dot, a slash, a space or any byte of a non-ASCII letter fails.
bool IsNameCharacter(char inCharacter)
{
    return (inCharacter >= 'a' && inCharacter <= 'z') ||
           (inCharacter >= 'A' && inCharacter <= 'Z') ||
           (inCharacter >= '0' && inCharacter <= '9') || inCharacter == '-' || inCharacter == '_';
}

// Writable by its owner only: a program others could replace is not started.
bool IsTrustedProgram(const fs::path& inPath)
{
    std::error_code error;
    // A link could be pointed at another program after the check.
    if (fs::is_symlink(fs::symlink_status(inPath, error)))
        return false;
    if (!Platform::IsRegularFileOwnedByUserOrRoot(inPath.string()))
        return false;
    const fs::perms perms = fs::status(inPath, error).permissions();
    if (error)
        return false;
    // Mode 0755 leaves no bit under this mask and passes; 0775 leaves the group's write bit and is
    // refused.
    return (perms & (fs::perms::group_write | fs::perms::others_write)) == fs::perms::none;
}

// Stores and logs the text, then hands the result back unchanged, so each failing check is a
// single return statement.
TutoParseResult Fail(TutoParseResult inResult, std::string& outMessage, std::string inText)
{
    outMessage = std::move(inText);
    TLOG("TutoEditor", eLogError, outMessage);
    return inResult;
}
} // namespace

TutoParseResult RunTutoParser(const TutoParseRequest& inRequest, std::string& outMessage)
{
    if (inRequest.mId.empty())
        return Fail(TutoParseResult::eEmptyId, outMessage,
                    "Error parsing the tutorial (internal).");
    for (const char character : inRequest.mId)
        if (!IsNameCharacter(character))
            return Fail(TutoParseResult::eBadId, outMessage,
                        "Error parsing the tutorial: the Tuto ID holds letters, digits, - and _ "
                        "only.");
    // With an error code the lookup does not throw; a folder that cannot be examined counts as
    // missing.
    std::error_code error;
    if (!fs::exists(inRequest.mParserFolder, error))
        return Fail(TutoParseResult::eNoParser, outMessage,
                    "The parser hasn't been found in : " + inRequest.mParserFolder);
    const fs::path folder(inRequest.mParserFolder);
    const fs::path program = folder / kParserProgram;
    if (!IsTrustedProgram(program))
        return Fail(TutoParseResult::eUntrustedParser, outMessage,
                    "The parser " + program.string() +
                        " is not a regular file of this user that only its owner may change.");
    // An empty std::function would throw if called. The hook has already run when the start below
    // fails, so its effects can exist without a parser run.
    if (inRequest.mBeforeRun)
        inRequest.mBeforeRun();
    // Each argument is its own element, so a folder name with spaces still arrives as one
    // argument.
    juce::StringArray arguments;
    for (const std::string& argument :
         {program.string(), std::string("-id"), inRequest.mId, std::string("-o"),
          inRequest.mOutputFolder, std::string("-token"), (folder / kParserToken).string()})
        arguments.add(juce::String::fromUTF8(argument.c_str()));
    juce::ChildProcess parser;
    // The 0 asks for neither output stream, as nothing here reads them.
    if (!parser.start(arguments, 0))
        return Fail(TutoParseResult::eNotStarted, outMessage,
                    "Error parsing the tutorial: " + program.string() + " could not be started.");
    if (!parser.waitForProcessToFinish(inRequest.mTimeoutMs))
    {
        parser.kill();
        return Fail(TutoParseResult::eTimedOut, outMessage,
                    "Error parsing the tutorial: the parser did not end in time.");
    }
    // An output folder that cannot be opened gives an empty iteration, so it ends as eNoFiles
    // instead of an exception; subfolders are not counted.
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(inRequest.mOutputFolder, error))
        files += entry.is_regular_file() ? 1 : 0;
    if (files == 0)
        return Fail(TutoParseResult::eNoFiles, outMessage,
                    "Error parsing the tutorial, no file were generated. Check the Tuto ID.");
    outMessage = "Tutorials successfully parsed";
    return TutoParseResult::eParsed;
}
} // namespace Talvesk::JuceTalveskLib::TutoEditor
