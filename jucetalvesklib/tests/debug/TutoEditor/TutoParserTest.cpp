// The outside tutorial parser run with a fake parser script: its arguments arrive one by one
// whatever they hold, a program others may change, a link or an id outside the name characters is not
// started, a run that hangs is stopped, and the dialog's texts for each outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "jucetalvesklib/src/debug/TutoEditor/TutoParser.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
namespace
{
namespace fs = std::filesystem;

// Google Test builds a new fixture for each test, so the folders, the request and the message
// start fresh. The constructor only names the parser folder. Until Parser() runs, that folder does
// not exist on disk, and the "no parser folder" case relies on this.
class TutoParserTest : public ::testing::Test
{
protected:
    TutoParserTest()
    {
        mRequest.mParserFolder = (mDir.Path() / "parse_tuto").string() + "/";
        // The blank, the semicolon and the $(x) would be split or expanded if the command line
        // went through a shell, so a whole argument shows that none of that happened.
        mRequest.mOutputFolder = (mDir.Path() / "out put;$(x)").string() + "/";
        // Created up front because the fake scripts write straight into "$4" and do not make the
        // folder themselves.
        fs::create_directories(mRequest.mOutputFolder);
        mRequest.mId = "Tuto-12_a";
        mRequest.mTimeoutMs = 20000;
    }
    // The temporary stream closes at the end of its statement, so the script is complete before
    // its mode is set and it is run. The mode is set explicitly because the umask could strip the
    // group or others write bit at creation. A second call overwrites the script.
    void Parser(const std::string& inBody, fs::perms inPerms = fs::perms::owner_all)
    {
        fs::create_directories(mRequest.mParserFolder);
        const fs::path program = fs::path(mRequest.mParserFolder) / "parse_tuto";
        std::ofstream(program) << "#!/bin/sh\n" << inBody << "\n";
        fs::permissions(program, inPerms);
    }
    // A file that cannot be opened reads as an empty string, which then fails the caller's
    // comparison.
    static std::string ReadAll(const fs::path& inPath)
    {
        std::ifstream stream(inPath);
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    ::Talvesk::Test::TempDir mDir{"kv-tutoparser"};
    TutoParseRequest mRequest;
    std::string mMessage;
};

// The script sees -id, the id, -o, the output folder, -token and the token path, so "$4" is the
// output folder. The args.txt it leaves there is also the file that makes the run count as parsed.
TEST_F(TutoParserTest, TheParserGetsEachArgumentWholeAndItsFilesCount)
{
    // One line per argument, written into the output folder.
    Parser(R"(for a in "$@"; do echo "$a"; done > "$4/args.txt")");
    bool backedUp = false;
    mRequest.mBeforeRun = [&] { backedUp = true; };
    EXPECT_EQ(RunTutoParser(mRequest, mMessage), TutoParseResult::eParsed);
    EXPECT_EQ(mMessage, "Tutorials successfully parsed");
    EXPECT_TRUE(backedUp);
    EXPECT_EQ(ReadAll(fs::path(mRequest.mOutputFolder) / "args.txt"),
              "-id\nTuto-12_a\n-o\n" + mRequest.mOutputFolder + "\n-token\n" +
                  (fs::path(mRequest.mParserFolder) / "token.json").string() + "\n");
}

TEST_F(TutoParserTest, EachRefusalHasItsMessageAndStartsNothing)
{
    // mMessage is a fragment searched for in the real message, not the whole text. With mParser
    // false no script is written, and mPerms is unused.
    struct Case
    {
        const char* mWhat;
        std::string mId;
        bool mParser;
        fs::perms mPerms;
        TutoParseResult mResult;
        std::string mMessage;
    };
    const fs::perms all = fs::perms::owner_all;
    // owner_all is 0700, so the last two rows give the script modes 0702 and 0720: still runnable
    // by its owner, but refused for one extra write bit.
    const Case cases[] = {
        {"empty id", "", true, all, TutoParseResult::eEmptyId,
         "Error parsing the tutorial (internal)."},
        {"id with a separator", "a/../b", true, all, TutoParseResult::eBadId, "Tuto ID"},
        {"id with a blank", "a b", true, all, TutoParseResult::eBadId, "Tuto ID"},
        {"no parser folder", "a", false, all, TutoParseResult::eNoParser,
         "The parser hasn't been found in : "},
        {"others may write", "a", true, all | fs::perms::others_write,
         TutoParseResult::eUntrustedParser, "only its owner may change"},
        {"group may write", "a", true, all | fs::perms::group_write,
         TutoParseResult::eUntrustedParser, "only its owner may change"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Clears the previous row's script. Without this, "no parser folder" would find the one
        // left by "id with a blank".
        fs::remove_all(mRequest.mParserFolder);
        if (c.mParser)
            Parser(R"(touch "$4/ran.xml")", c.mPerms);
        mRequest.mId = c.mId;
        bool backedUp = false;
        mRequest.mBeforeRun = [&] { backedUp = true; };
        EXPECT_EQ(RunTutoParser(mRequest, mMessage), c.mResult);
        EXPECT_NE(mMessage.find(c.mMessage), std::string::npos) << mMessage;
        EXPECT_FALSE(backedUp);
        // The output folder is not emptied between rows, so a script that ran once would fail this
        // check in the later rows too.
        EXPECT_FALSE(fs::exists(fs::path(mRequest.mOutputFolder) / "ran.xml"));
    }
    // A link to a trusted script: the link could be turned elsewhere after the check.
    fs::remove_all(mRequest.mParserFolder);
    fs::create_directories(mRequest.mParserFolder);
    // The target is a regular script with mode 0700, so only the link itself can be the ground for
    // refusal.
    const fs::path real = mDir.Path() / "real_parser";
    std::ofstream(real) << "#!/bin/sh\ntouch \"$4/ran.xml\"\n";
    fs::permissions(real, fs::perms::owner_all);
    fs::create_symlink(real, fs::path(mRequest.mParserFolder) / "parse_tuto");
    mRequest.mId = "a";
    EXPECT_EQ(RunTutoParser(mRequest, mMessage), TutoParseResult::eUntrustedParser);
    EXPECT_FALSE(fs::exists(fs::path(mRequest.mOutputFolder) / "ran.xml"));
    // A folder in place of the program.
    fs::remove_all(mRequest.mParserFolder);
    fs::create_directories(fs::path(mRequest.mParserFolder) / "parse_tuto");
    mRequest.mId = "a";
    EXPECT_EQ(RunTutoParser(mRequest, mMessage), TutoParseResult::eUntrustedParser);
}

TEST_F(TutoParserTest, NoFileWrittenAndAHangingParser)
{
    // Nothing has been written to the output folder yet, and the script ends at once with status
    // 3. The expected result speaks of the missing files, not of the exit status.
    Parser("exit 3");
    EXPECT_EQ(RunTutoParser(mRequest, mMessage), TutoParseResult::eNoFiles);
    EXPECT_EQ(mMessage, "Error parsing the tutorial, no file were generated. Check the Tuto ID.");

    // Sleeps 30 s against a limit of 300 ms, a hundred times longer, so a slow machine cannot blur
    // the outcome.
    Parser("sleep 30");
    mRequest.mTimeoutMs = 300;
    // Stopped at the time-out rather than waited for.
    EXPECT_EQ(RunTutoParser(mRequest, mMessage), TutoParseResult::eTimedOut);
    EXPECT_NE(mMessage.find("did not end in time"), std::string::npos);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::TutoEditor
