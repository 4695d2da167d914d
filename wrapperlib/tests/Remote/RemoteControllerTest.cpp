// The text command console: dispatch, help, completion and the MIDI commands on a fake
// controller; the hand-over through a real socket and the message loop.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "basictools/platform/Platform.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/LocalFlood.h"
#include "wrapperlib/src/Remote/IPC/IPCClient.h"
#include "wrapperlib/src/Remote/RemoteController.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr const char* kConsole = "Kelvane V.control";

// Stands in for the plug-in's host and keeps the MIDI messages it is handed. The RemoteController
// owns it, so the cases reach it through the raw pointer in the fixture.
struct FakeStandalone : IRemoteConsoleHost
{
    bool HasStandaloneListener() const override { return mAttached; }
    // A failed ASSERT leaves only this function: the case is marked as failed, the malformed
    // record is not stored, and the command that sent it carries on.
    void NotifyStandalone(int32_t inCode, const void* inData, size_t inSize) override
    {
        ASSERT_EQ(inCode, kStandaloneMidiMessage);
        ASSERT_EQ(inSize, sizeof(StandaloneMidiRecord));
        StandaloneMidiRecord record;
        // The record is copied out of the untyped pointer, so the caller's buffer needs no
        // particular alignment.
        std::memcpy(&record, inData, sizeof(record));
        const auto* bytes = reinterpret_cast<const uint8_t*>(record.mBytes);
        // Only the first mByteCount bytes are kept, so comparing with {0xC0, 0x05} checks the
        // length of the message as well as its content.
        mMessages.emplace_back(bytes, bytes + record.mByteCount);
    }
    IConsolePerfRecorder* GetPerfRecorder() override { return mRecorder; }
    std::string GetLogFolder() override { return "/logs"; }
    // Read through HasStandaloneListener; when it is false the MIDI commands refuse.
    bool mAttached = true;
    std::vector<std::vector<uint8_t>> mMessages;
    // Not owned. While it is null the perf commands answer that there is no perf manager.
    IConsolePerfRecorder* mRecorder = nullptr;
};

// Writes the calls that change or dump recordings into mCalls as text, so that one string
// comparison covers the call and its arguments.
struct FakeRecorder : IConsolePerfRecorder
{
    void StartRecording(const std::string& inName) override { mCalls.push_back("start " + inName); }
    void StopRecording() override { mCalls.push_back("stop"); }
    // The five options become five digits in the order audio processing, render, named, fourth,
    // fifth. A plain "perf dump" gives 11101, "no_named_dps" clears the third digit for 11001, and
    // "only_named_dps" leaves 00101.
    bool Dump(const std::string& inPath, const DumpOptions& inOptions) override
    {
        mCalls.push_back("dump " + inPath + " " + std::to_string(inOptions.mAudioProcessing) +
                         std::to_string(inOptions.mRender) + std::to_string(inOptions.mNamed) +
                         std::to_string(inOptions.mFourth) + std::to_string(inOptions.mFifth));
        // A path containing "unwritable" reports failure, which is how the cases reach the write
        // error without touching the disk. The call is logged all the same.
        return inPath.find("unwritable") == std::string::npos;
    }
    void CleanNamedDataPoints() override { mCalls.push_back("clean"); }
    // Leaves no entry in mCalls, so the cases for it expect no call. The value is filled in for
    // unknown names too: the "null" reply for "Missing" therefore has to come from the returned
    // false and not from the number.
    bool GetNamedDataPointValue(const std::string& inName, double& outValue) override
    {
        outValue = 0.5;
        return inName == "Half";
    }
    std::vector<std::string> mCalls;
};

// The order of the members matters. The temporary folder and XDG_RUNTIME_DIR are in place before
// the constructor body creates the controller, and on the way out the controller goes first, then
// the variable is restored, then the folder is removed.
class Console : public ::testing::Test
{
protected:
    Console()
    {
        auto host = std::make_unique<FakeStandalone>();
        // The pointer is taken before the move, because afterwards the local unique_ptr is empty.
        mHost = host.get();
        mConsole = std::make_unique<RemoteController>(std::move(host), kConsole);
    }

    ::Talvesk::Test::TempDir mRuntime{"kv-console"};
    Platform::ScopedEnvironmentVariable mXdg{"XDG_RUNTIME_DIR", mRuntime.Path().string()};
    // Borrowed from mConsole and valid only as long as it lives; a case that resets the console
    // must not use this afterwards.
    FakeStandalone* mHost = nullptr;
    std::unique_ptr<RemoteController> mConsole;
};

// Listed in the order in which completion returns them, which is byte order: "get2" comes before
// "get_preset" because digits sort before the underscore. A new command has to go in at its sorted
// place.
const char* const kAllNames[] = {
    "cc",          "click",        "debug_repaint", "deletebank", "export",
    "get",         "get1",         "get2",          "get_preset", "get_preset1",
    "get_preset2", "help",         "import",        "is_loading_preset",
    "list",        "list_presets", "load",          "load1",      "load2",
    "logs",        "midi",         "mouse",         "next",       "note",
    "noteplayed",  "perf",         "prev",          "save",       "saveas",
    "saveto",      "set",          "set1",          "set2",       "show_macro",
    "signal",      "smooth_preset_transition"};

TEST_F(Console, CommandLinesAndTheirReplies)
{
    std::string allNames;
    // Joins the names with line feeds between them and none at the end, the form of a completion
    // reply.
    for (const char* name : kAllNames)
        allNames += std::string(allNames.empty() ? "" : "\n") + name;
    // Guards the table itself, so that a name dropped from it by mistake is reported here and not
    // as a long text difference further down.
    ASSERT_EQ(std::size(kAllNames), 36u);
    // One text covers a missing, non-numeric, negative or overflowing index, and an index too far
    // past the words. For "help", index 1 completes an empty word and lists all names, index 2
    // gives nothing, and index 3 is this error.
    const std::string completionError = "Error: internal autocompletion error.";
    struct LineCase
    {
        std::string mLine;
        std::string mReply;
    };
    // The index after --complete picks the word to complete, counting from 0 for the command name,
    // and the pair may stand before or after the line. Spaces before the command are skipped, but
    // a doubled space between arguments adds an empty one: "logs  x y" has three and is refused.
    // Quotes may open in mid-word, so a"b c"d is the single word "ab cd".
    const LineCase cases[] = {
        {"", "Error: empty command"},
        {"   ", "Error: command '' not found. Type 'help' for a list of commands."},
        {"HELP", "Error: command 'HELP' not found. Type 'help' for a list of commands."},
        {"help nope", "Error: command 'nope' not found. Type 'help' for a list of commands."},
        {"help next", "next :\n    load the next preset in the main slot.\n"},
        {"  help next  extra", "next :\n    load the next preset in the main slot.\n"},
        {"help logs", "logs category level :\n    Update the current log level for a given "
                      "category.\nCheck log.conf for the list of categories and levels."},
        {"x \\", "Error: can't parse command: cannot end with escape"},
        {"x \\b", "Error: can't parse command: unknown escape sequence"},
        // The tokeniser, seen through the echo of "logs".
        {"logs \"a b\" c", "[LOG] Category a b updated to c\n"},
        {"logs a\"b c\"d x", "[LOG] Category ab cd updated to x\n"},
        {"logs a\\ b x", "[LOG] Category a b updated to x\n"},
        {"logs a\\nb \\\"x", "[LOG] Category a\nb updated to \"x\n"},
        {"logs \"unclosed x", "Error: incorrect number of arguments in command 'logs'\n"},
        {"logs  x y", "Error: incorrect number of arguments in command 'logs'\n"},
        {"logs remcon-test loud", "[LOG] Category remcon-test updated to loud\n"},
        {"noteplayed", "[]"},
        {"noteplayed 1", "Error: incorrect number of arguments in command 'note played'\n"},
        {"mouse down x Knob", "Error: Component doesn't exist Knob"},
        {"signal Show Panel", "Error: BaseController or UIBuilder not ready yet"},
        // Completion.
        {"--complete", completionError},
        {"--complete x", completionError},
        {"--complete -1", completionError},
        {"--complete 99999999999999999999", completionError},
        {"--complete 0", allNames},
        {"lo --complete 0", "load\nload1\nload2\nlogs"},
        {"LO --complete 0", "load\nload1\nload2\nlogs"},
        {"xyz --complete 0", ""},
        {"help l --complete 1", "list\nlist_presets\nload\nload1\nload2\nlogs"},
        {"--complete 1 help l", "list\nlist_presets\nload\nload1\nload2\nlogs"},
        {"help --complete 1", allNames},
        {"help --complete 2", ""},
        {"help --complete 3", completionError},
        {"mouse --complete 1", ""},
        {"foo --complete 1", ""},
        {"debug_repaint --complete 1", "0\n1"},
        {"debug_repaint x --complete 1", "0\n1"},
        {"note o --complete 1", "on\noff"},
        {"note of --complete 1", "off"},
        {"note on 1 --complete 2", "1\n10\n11\n12\n13\n14\n15"},
        {"cc --complete 2", ""},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all the lines that differ.
    for (const LineCase& c : cases)
        EXPECT_EQ(mConsole->ProcessCommandLine(c.mLine), c.mReply) << "line: " << c.mLine;

    const std::string help = mConsole->ProcessCommandLine("help");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: 0 when the text begins this way, npos otherwise.
    EXPECT_EQ(help.rfind("Available commands: (type 'help <command>' for more info)\n    cc "
                         "channel number value [number value ...] :\n        send one or more "
                         "MIDI CCs on a channel.\n    click comp_name :\nclick playlist",
                         0),
              0u);
    // The leading line feed and four spaces tie the match to the start of an entry in the list,
    // not to a mention inside some other text.
    EXPECT_NE(help.find("\n    smooth_preset_transition on|off:\n        Enabled or disables "
                        "smooth preset transitions."),
              std::string::npos);
    EXPECT_NE(help.back(), '\n');
    // Looking a command up directly throws for an unknown name, whereas a typed line turns the
    // same mistake into an error reply.
    EXPECT_THROW(mConsole->GetCommand("nope"), std::out_of_range);
    EXPECT_EQ(mConsole->GetCommand("next").mSummary, "load the next preset in the main slot.");

    mConsole->SetNoteHeld(60, true);
    mConsole->SetNoteHeld(64, true);
    EXPECT_EQ(mConsole->ProcessCommandLine("noteplayed"), "[60,64,]");
    // Held notes add up: 60 and 64 were not released, so the reply now shows three numbers.
    mConsole->SetNoteHeld(127, true);
    EXPECT_EQ(mConsole->ProcessCommandLine("noteplayed"), "[60,64,127]");
}

// Matching is by prefix, ignores case and keeps the order of the list. "CU" finds "Cutoff" and
// "cut" but not "c", which is shorter than the prefix. With the last argument true, a prefix that
// matches nothing returns the whole list; this is the behaviour seen in "debug_repaint x
// --complete 1", which still offers 0 and 1.
TEST_F(Console, FilterCompletionsRules)
{
    const std::vector<std::string> names{"Cutoff", "cut", "Res", "c"};
    EXPECT_EQ(RemoteController::FilterCompletions(names, "", false), "Cutoff\ncut\nRes\nc");
    EXPECT_EQ(RemoteController::FilterCompletions(names, "CU", false), "Cutoff\ncut");
    EXPECT_EQ(RemoteController::FilterCompletions(names, "cutoffs", false), "");
    EXPECT_EQ(RemoteController::FilterCompletions(names, "z", true), "Cutoff\ncut\nRes\nc");
    // The fallback has nothing to offer when the list itself is empty.
    EXPECT_EQ(RemoteController::FilterCompletions({}, "z", true), "");
}

TEST_F(Console, WithoutAControllerOnlyCommandNamesComplete)
{
    // The fixture's own console is open at the same time, so this one needs a different name.
    RemoteController orphan(nullptr, "orphan.control");
    EXPECT_EQ(orphan.ProcessCommandLine("cc 0 1 2"), "Error: no access to controller.");
    // Command names complete at index 0 without a host, but argument completion gives an empty
    // reply instead of an error.
    EXPECT_EQ(orphan.ProcessCommandLine("help --complete 1"), "");
    EXPECT_EQ(orphan.ProcessCommandLine("no --complete 0"), "note\nnoteplayed");
    // The check for an empty line comes before the check for a controller.
    EXPECT_EQ(orphan.ProcessCommandLine(""), "Error: empty command");
}

// The channel is the low half of the status byte, so "note off 15" starts with 0x8F and "cc 1"
// with 0xB1. Note names count C3 as 60, which puts C-2 at 0 and G8 at 127, the two ends of the
// range. Note names are case-sensitive: "c3" is read as a number and fails.
TEST_F(Console, MidiCommandsSendTheirBytes)
{
    using Bytes = std::vector<std::vector<uint8_t>>;
    const std::string ccUsage = "Error: incorrect number of arguments in command 'cc'.\nusage:\n"
                                "cc channel number value [number value ...] :";
    const std::string noteUsage =
        "Error: incorrect number of arguments in command 'note'.\nusage:\n"
        "note on|off channel note velo [note velo ...] :\nnote off channel all :";
    struct MidiCase
    {
        std::string mLine;
        std::string mReply;
        // The messages that must reach the host, in order. Note and cc lines are checked whole
        // before anything is sent, so a bad second pair sends nothing. A midi line is sent message
        // by message: in "90 3c 40 c0" the note goes out before the incomplete 0xC0 is found.
        Bytes mSent;
    };
    // The midi command takes hex digits with or without spaces and cuts them by status byte: "F8
    // c0 05 f2 01 02" gives messages of one, two and three bytes. F0 runs up to its F7 whatever
    // the length.
    const MidiCase cases[] = {
        {"note on 0 C3 100", "", {{0x90, 0x3C, 0x64}}},
        {"note on 0 60 100", "", {{0x90, 0x3C, 0x64}}},
        {"note off 15 C-2 0 G8 1", "", {{0x8F, 0x00, 0x00}, {0x8F, 0x7F, 0x01}}},
        {"note off 0 all", "", {{0xB0, 0x7B, 0x00}}},
        {"note on 0 all", "Error: can't use 'all' for note on. Only note off.", {}},
        {"note off 0 all 1", noteUsage, {}},
        {"note on 0 C3", noteUsage, {}},
        {"note on 0 C3 1 E3", noteUsage, {}},
        {"note up 0 C3 1", "Error: expected 'on' or 'off' after 'note'", {}},
        {"note on 16 C3 1", "Error: bad channel: must be between 0 and 15.", {}},
        {"note on 0 c3 1", "Error: bad note/velo : stoi", {}},
        {"note on 0 C3 1 E3 128", "Error: bad note/velo : must be between 0 and 127.", {}},
        {"cc 0 64 127", "", {{0xB0, 0x40, 0x7F}}},
        {"cc 1 74 64 71 0", "", {{0xB1, 0x4A, 0x40}, {0xB1, 0x47, 0x00}}},
        {"cc 16 64 127", "Error: bad channel: must be between 0 and 15.", {}},
        {"cc 0 64 128", "Error: bad cc/value: must be between 0 and 127.", {}},
        {"cc 0 64 1 65 -1", "Error: bad cc/value: must be between 0 and 127.", {}},
        {"cc 0 64 127 1", ccUsage, {}},
        {"cc 0 64", ccUsage, {}},
        {"midi 90 3c 40", "", {{0x90, 0x3C, 0x40}}},
        {"midi 903C40", "", {{0x90, 0x3C, 0x40}}},
        {"midi 9", "Error: bad midi message size (should be even): 9", {}},
        {"midi 3c", "Error: bad midi message : should start with a status byte", {}},
        {"midi 90 3c", "Error: bad midi message: length does not match status byte.", {}},
        {"midi 90 3c 40 c0",
         "Error: bad midi message: length does not match status byte.",
         {{0x90, 0x3C, 0x40}}},
        {"midi f0 7f 01 f7 90 3c 40", "", {{0xF0, 0x7F, 0x01, 0xF7}, {0x90, 0x3C, 0x40}}},
        {"midi f0 01 02", "Error: Unfinished SysEx: missing F7.", {}},
        {"midi F8 c0 05 f2 01 02", "", {{0xF8}, {0xC0, 0x05}, {0xF2, 0x01, 0x02}}},
        {"midi", "Error: empty midi message.", {}},
        {"midi 9G", "Error: bad midi message: 9g", {}},
    };
    for (const MidiCase& c : cases)
    {
        // Cleared for each line, so that the comparison sees only what this line sent.
        mHost->mMessages.clear();
        EXPECT_EQ(mConsole->ProcessCommandLine(c.mLine), c.mReply) << "line: " << c.mLine;
        EXPECT_EQ(mHost->mMessages, c.mSent) << "line: " << c.mLine;
    }
    // In any other host every MIDI command refuses and sends nothing.
    mHost->mAttached = false;
    // The list still holds what the last table line sent and must be emptied before checking that
    // nothing arrives. The bare "midi" gets the refusal too, which shows that the host is checked
    // before the arguments.
    mHost->mMessages.clear();
    for (const char* line : {"note on 0 C3 100", "cc 0 64 127", "midi 90 3c 40", "midi"})
        EXPECT_EQ(mConsole->ProcessCommandLine(line),
                  "Error: midi commands only available in standalone.");
    EXPECT_TRUE(mHost->mMessages.empty());
}

TEST_F(Console, PerfCommandsDriveTheRecorder)
{
    // Runs while the fake has no recorder. The same console works once one is set below, so the
    // absence is not remembered from construction.
    EXPECT_EQ(mConsole->ProcessCommandLine("perf start"), "Error: no access to perf manager.");
    FakeRecorder recorder;
    mHost->mRecorder = &recorder;
    struct PerfCase
    {
        std::string mLine;
        std::string mReply;
        // The one entry expected in mCalls; empty means that no logged call may happen.
        std::string mCall;
    };
    // An empty quoted name counts as no name and falls back to "FromRemcon". A bare file name is
    // placed in the host's log folder, so "out.json" becomes /logs/out.json, while an absolute
    // path is used as given. Relative paths with a folder in them are refused before the recorder
    // is called. Data point values are printed with six decimals, as in 0.500000.
    const PerfCase cases[] = {
        {"perf", "Error: incorrect number of arguements in command 'perf'", ""},
        {"perf start", "Started recording performance statistics.", "start FromRemcon"},
        {"perf start \"\"", "Started recording performance statistics.", "start FromRemcon"},
        {"perf start \"Mucho Bello\"", "Started recording performance statistics.",
         "start Mucho Bello"},
        {"perf stop", "Stopped recording performance statistics.", "stop"},
        {"perf dump", "Dumped performance statistics to file 'perflog.json'.",
         "dump /logs/perflog.json 11101"},
        {"perf dump no_named_dps", "Dumped performance statistics to file 'no_named_dps'.",
         "dump /logs/no_named_dps 11001"},
        {"perf dump out.json only_named_dps", "Dumped performance statistics to file 'out.json'.",
         "dump /logs/out.json 00101"},
        {"perf dump /abs/r.json no_named_dps x",
         "Dumped performance statistics to file '/abs/r.json'.", "dump /abs/r.json 11001"},
        {"perf dump ../up.json", "Error: the report must be a file name or an absolute path: "
                                 "../up.json", ""},
        {"perf dump sub/r.json", "Error: the report must be a file name or an absolute path: "
                                 "sub/r.json", ""},
        {"perf dump /x/unwritable.json",
         "Error: could not write performance statistics to '/x/unwritable.json'.",
         "dump /x/unwritable.json 11101"},
        {"perf clean_named_dps", "Cleaned named data points.", "clean"},
        {"perf get_named_dp_value Half", "0.500000", ""},
        {"perf get_named_dp_value Missing", "null", ""},
        {"perf jump", "Error: unknown perf command 'jump'", ""},
    };
    for (const PerfCase& c : cases)
    {
        recorder.mCalls.clear();
        EXPECT_EQ(mConsole->ProcessCommandLine(c.mLine), c.mReply) << c.mLine;
        // No expected call has to become an empty list; a list holding one empty string would not
        // compare equal to it.
        EXPECT_EQ(recorder.mCalls, c.mCall.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.mCall})
            << c.mLine;
    }
    // The recorder is a local of this case and is destroyed before the fixture's console, so the
    // host must not keep its address.
    mHost->mRecorder = nullptr;
}

// The number is read as std::stoi does it: leading spaces are skipped and reading stops at the
// first character that is no digit, so " 15x" is 15. The upper bound is the smaller of the given
// maximum and 127, which is why 128 fails even with 500. Text without a number throws
// invalid_argument; a value outside the range or too large for an int throws out_of_range.
TEST_F(Console, ParseIntInRangeBounds)
{
    EXPECT_EQ(RemoteController::ParseIntInRange(" 15x", 15), 15);
    EXPECT_EQ(RemoteController::ParseIntInRange("0", 15), 0);
    EXPECT_EQ(RemoteController::ParseIntInRange("127", 500), 127) << "the maximum is capped";
    EXPECT_THROW(RemoteController::ParseIntInRange("128", 500), std::out_of_range);
    EXPECT_THROW(RemoteController::ParseIntInRange("16", 15), std::out_of_range);
    EXPECT_THROW(RemoteController::ParseIntInRange("-1", 15), std::out_of_range);
    EXPECT_THROW(RemoteController::ParseIntInRange("", 15), std::invalid_argument);
    EXPECT_THROW(RemoteController::ParseIntInRange("99999999999", 15), std::out_of_range);
}

// Adds a JUCE message loop on the test's thread. A console line from a client runs only while that
// thread dispatches messages, so a case that waits for a reply has to pump.
class ConsoleOverSocket : public Console
{
protected:
    // The reply to the request ioClient sent last, collected on a thread of its own while this
    // thread, the message thread, runs the line, until inAlso holds as well; none when that does
    // not happen. The thread is joined however the case ends.
    static std::optional<std::string> AwaitReply(IPC::IPCClient& ioClient,
                                                 const std::function<bool()>& inAlso = nullptr)
    {
        // Both variables are declared before the thread that refers to them. Locals are destroyed
        // in reverse order, so on the early return the jthread joins while they still exist.
        std::string reply;
        std::atomic<bool> replied{false};
        std::jthread collector(
            [&]
            {
                // GetReply blocks, so calling it on the message thread would stop the very line it
                // waits for from running.
                ioClient.GetReply(reply);
                // Set only after the reply is written, so the waiting side cannot see a
                // half-filled string.
                replied = true;
            });
        // An empty inAlso is tested before it is called. The extra condition keeps the loop
        // dispatching after the reply has come, for cases in which other work still needs this
        // thread.
        if (!::Talvesk::Test::PumpUntil([&] { return replied.load() && (!inAlso || inAlso()); }))
            return std::nullopt;
        collector.join();
        return reply;
    }

    // Belongs to the derived class, so it is created after the console and destroyed before it.
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(ConsoleOverSocket, LinesRunOnTheMessageThreadAndRepliesReachTheClient)
{
    IPC::IPCClient client("tool", kConsole, nullptr);
    // Success means only that the request was sent. The line itself runs when AwaitReply starts to
    // pump.
    ASSERT_EQ(client.SendRequest("note on 0 C3 100", true).code, IPC::IPCErrorCode::kSuccess);
    const std::optional<std::string> reply = AwaitReply(client);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, "");
    // No lock is needed to read the list: the command ran on this thread during the pumping.
    EXPECT_EQ(mHost->mMessages, (std::vector<std::vector<uint8_t>>{{0x90, 0x3C, 0x64}}));

    // A posted line runs too; its reply is only logged.
    mConsole->GetServer().PostLocalMessage("local", "midi b0 00 7f");
    // The count includes the note from the first line, so the posted message is the second one.
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return mHost->mMessages.size() == 2; }));
    EXPECT_EQ(mHost->mMessages[1], (std::vector<uint8_t>{0xB0, 0x00, 0x7F}));
}

// Lines from a client run through the hand-over; a handler's thrown error becomes the reply.
TEST_F(ConsoleOverSocket, RepliesOverTheSocketIncludingThrownErrors)
{
    IPC::IPCClient client("tool", kConsole, nullptr);
    const std::pair<const char*, const char*> cases[] = {
        // The message format drops a body's trailing line feed.
        {"help next", "next :\n    load the next preset in the main slot."},
        {"next", "Error: The preset Browser Controller hasn't been created yet"},
        {"import /no/dot/here", "Error: the file has no extension: /no/dot/here"},
        {"perf start", "Error: no access to perf manager."},
        {"", "Error: empty command"},
    };
    // One client sends all the lines in turn. Each reply is collected before the next request goes
    // out, so a reply cannot be matched to the wrong line.
    for (const auto& [line, expected] : cases)
    {
        ASSERT_EQ(client.SendRequest(line, true).code, IPC::IPCErrorCode::kSuccess) << line;
        const std::optional<std::string> reply = AwaitReply(client);
        ASSERT_TRUE(reply.has_value()) << line;
        EXPECT_EQ(*reply, expected) << line;
    }
}

// A console client that sends 100,000 lines and never reads their replies: it is dropped once
// the replies it left unread reach the bound, and another client is answered meanwhile. The
// line's long reply fills the socket after a few dozen lines.
TEST_F(ConsoleOverSocket, AClientThatNeverReadsIsDroppedAndAnotherIsAnswered)
{
    constexpr size_t kLimit = 8192;
    // Set before the flooding client connects, so the small bound holds for its whole connection.
    mConsole->GetServer().SetOutputLimit(kLimit);
    std::string error;
    // A bare socket is used instead of IPCClient, so that nothing on this side reads the replies.
    Platform::LocalSocket flood = Platform::ConnectLocal(
        (mRuntime.Path() / (std::string("Talvesk.") + kConsole)).string(), error);
    ASSERT_TRUE(flood.IsOpen()) << error;
    ::Talvesk::Test::FloodResult result;
    std::atomic<bool> flooded{false};
    // Joined however the case ends.
    std::jthread flooder(
        [&]
        {
            result = ::Talvesk::Test::FloodWithRequests(flood, "help", 100000);
            // Written last, so a true value means that the flood has ended and result is filled
            // in.
            flooded = true;
        });
    ::Talvesk::Test::PumpMessages(20);
    IPC::IPCClient other("tool", kConsole, nullptr);
    ASSERT_EQ(other.SendRequest("help next", true).code, IPC::IPCErrorCode::kSuccess);
    // The flooder's lines need this thread as well, so pumping continues until the flood is over
    // and not just until the other client has its answer.
    const std::optional<std::string> reply = AwaitReply(other, [&] { return flooded.load(); });
    ASSERT_TRUE(reply.has_value());
    // result is a plain struct written by the other thread; joining first makes it valid to read
    // below.
    flooder.join();
    EXPECT_EQ(*reply, "next :\n    load the next preset in the main slot.");
    EXPECT_TRUE(result.mDropped);
    // Fewer requests written than asked for shows that the flood was cut short and did not simply
    // run to its end.
    EXPECT_LT(result.mWritten, 100000u);
    // Exactly one drop: the flooder went, and the client that read its reply stayed.
    EXPECT_EQ(mConsole->GetServer().GetDroppedClientCount(), 1u);
    EXPECT_LE(mConsole->GetServer().GetPeakQueuedOutputBytes(), kLimit);
}

// Clients that connect and stay idle take every place; one more that asks is answered, in the
// place of the one idle the longest.
TEST_F(ConsoleOverSocket, SixtyFourIdleClientsLeaveRoomForOneThatAsks)
{
    // The vector keeps the clients alive, and with them their connections, until the case ends.
    std::vector<std::unique_ptr<IPC::IPCClient>> idle;
    for (int i = 0; i < 64; ++i)
    {
        idle.push_back(std::make_unique<IPC::IPCClient>("idle", kConsole, nullptr));
        ASSERT_EQ(idle.back()->Connect().first.code, IPC::IPCErrorCode::kSuccess) << i;
    }
    // The server's count can lag behind a successful Connect. Waiting for 64 makes sure that the
    // next client meets a full server.
    ASSERT_TRUE(::Talvesk::Test::PumpUntil(
        [&] { return mConsole->GetServer().GetConnectedCount() == 64; }));
    IPC::IPCClient asking("tool", kConsole, nullptr);
    ASSERT_EQ(asking.SendRequest("help next", true).code, IPC::IPCErrorCode::kSuccess);
    const std::optional<std::string> reply = AwaitReply(asking);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, "next :\n    load the next preset in the main slot.");
    // Still 64: one idle client left and the asking one took its place.
    EXPECT_EQ(mConsole->GetServer().GetConnectedCount(), 64u);
}

TEST_F(ConsoleOverSocket, DestroyedWhileALineWaitsTheWaitGivesUp)
{
    IPC::IPCClient client("tool", kConsole, nullptr);
    ASSERT_EQ(client.SendRequest("note on 0 C3 100", true).code, IPC::IPCErrorCode::kSuccess);
    // The message thread (this one) does not dispatch: the line waits in the hand-over.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Sleeps instead of pumping, because pumping would run the line and leave nothing waiting.
    while (!mConsole->IsCommandWaiting() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(mConsole->IsCommandWaiting());
    // Resetting the console destroys the host, so the borrowed pointer is cleared first.
    mHost = nullptr; // owned by the console
    mConsole.reset();
    std::string reply;
    // Can be called directly on this thread: the reply comes from the abandoned wait and not from
    // running the line, so no messages need dispatching. It can still be read after the console is
    // gone.
    ASSERT_EQ(client.GetReply(reply).code, IPC::IPCErrorCode::kSuccess);
    EXPECT_EQ(reply, "Error: console closed before the command ran.");
    // The posted line, dispatched late, finds its hand-over abandoned and does nothing.
    ::Talvesk::Test::PumpMessages(20);
}
} // namespace
} // namespace Talvesk::WrapperLib
