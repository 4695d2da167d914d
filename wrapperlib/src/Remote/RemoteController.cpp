/*
 * Runs a text command console: lines arriving at a message server are executed on the JUCE message
 * thread and answered with text. OnMessage hands a line over and blocks until it is done,
 * ExecuteCommandLine turns exceptions into error replies, and ProcessCommandLine splits the line
 * and looks up the command to run or complete. The MIDI commands end in SendMidiBytes, which
 * passes single messages to the standalone listener. The hand-over and the held notes have a mutex
 * each, because other threads reach them. Destruction must release a waiting line before it stops
 * the server.
 */
#include "wrapperlib/src/Remote/RemoteController.h"

#include <boost/tokenizer.hpp>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "basictools/strings/StlUtils.h"
#include "constants/MidiNoteNames.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr const char* kConsoleLog = "remcon";
constexpr const char* kCompletionError = "Error: internal autocompletion error.";

// Shared by command lookup and Help, so both give the same answer for an unknown name.
std::string NotFound(std::string_view inName)
{
    return "Error: command '" + std::string(inName) +
           "' not found. Type 'help' for a list of commands.";
}

std::string TrimSpaces(std::string_view inLine)
{
    const size_t first = inLine.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::string(inLine); // spaces only stay as they are
    const size_t last = inLine.find_last_not_of(' ');
    return std::string(inLine.substr(first, last - first + 1));
}

// Length of the message starting with inStatus, 0 for SysEx (runs to F7), -1 for data bytes.
int MessageLength(uint8_t inStatus)
{
    // Bytes below 0x80 are data and cannot start a message. The tests climb through the status
    // ranges, so each one relies on those above: 0xB0 to 0xBF gives 3, 0xC0 to 0xDF gives 2, 0xE0
    // to 0xEF gives 3.
    if (inStatus < 0x80)
        return -1;
    if (inStatus < 0xC0)
        return 3;
    if (inStatus < 0xE0)
        return 2;
    if (inStatus < 0xF0)
        return 3;
    if (inStatus == 0xF0)
        return 0;
    if (inStatus == 0xF1 || inStatus == 0xF3)
        return 2;
    if (inStatus == 0xF2)
        return 3;
    return 1;
}
} // namespace

// The console's hand-over of one line to the message thread.
struct RemoteController::HandOver
{
    // Separate from mHandOverMutex, which guards only mPending and mClosing. The two are never
    // held together, so they need no locking order.
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mRunning = false;
    bool mDone = false;
    bool mAbandoned = false;
    std::string mReply;
};

// Lets commands read optional arguments without a size check. The empty string is static because a
// reference to it is returned.
const std::string& RemoteController::Tokens::Get(size_t inIndex) const
{
    static const std::string empty;
    return inIndex < size() ? (*this)[inIndex] : empty;
}

RemoteController::RemoteController(std::unique_ptr<IRemoteConsoleHost> inHost,
                                   std::string_view inServerName)
    : mHost(std::move(inHost)), mServer(std::string(inServerName))
{
    mNoteNames.max_load_factor(1.0f);
    mNoteNames.rehash(8);
    RegisterCommands();
    // Started last, because lines can arrive from here on and need the registered commands. A
    // failed start is only logged and the object stays constructed.
    if (!mServer.Start([this](std::shared_ptr<IPC::IMessageServer::Session> inSession,
                              const std::string& inText, bool inReply)
                       { OnMessage(std::move(inSession), inText, inReply); }))
        TLOG(kConsoleLog, eLogError, "Console " << inServerName << " could not start its server");
}

RemoteController::~RemoteController()
{
    // A line waiting for the message thread gives up, so that the worker can be joined.
    std::shared_ptr<HandOver> pending;
    {
        std::lock_guard<std::mutex> lock(mHandOverMutex);
        // Set under the same lock that copies mPending: a line is either seen here or finds
        // mClosing set and returns, so none can begin to wait unnoticed.
        mClosing = true;
        pending = mPending;
    }
    if (pending)
    {
        std::unique_lock<std::mutex> lock(pending->mMutex);
        // The posted call checks mAbandoned under this mutex before it touches the controller. If
        // it is already running it uses this object, so destruction has to wait for mDone.
        if (!pending->mRunning)
            pending->mAbandoned = true;
        else
            // Destroyed off the message thread while the line runs there: it ends on its own.
            pending->mChanged.wait(lock, [&] { return pending->mDone; });
        pending->mChanged.notify_all();
    }
    // Comes after the release above: a worker still blocked in OnMessage could not be joined.
    mServer.Stop();
}

// True from the hand-over until the waiting thread has collected the result, so also while the
// command is running.
bool RemoteController::IsCommandWaiting()
{
    std::lock_guard<std::mutex> lock(mHandOverMutex);
    return mPending != nullptr;
}

void RemoteController::OnMessage(std::shared_ptr<IPC::IMessageServer::Session> inSession,
                                 const std::string& inText, bool inReplyWanted)
{
    if (!mHost)
        return;
    // Asks without creating, so that a server thread does not bring a message manager into being;
    // without one the line is refused.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (!manager)
    {
        if (inReplyWanted)
            inSession->Reply("Error: Can't execute command: message manager not created.");
        return;
    }
    std::string reply;
    // A line arriving on the message thread runs directly. Posting it and waiting would block the
    // very thread that has to run it.
    if (manager->isThisTheMessageThread())
        reply = ExecuteCommandLine(inText);
    else
    {
        auto handOver = std::make_shared<HandOver>();
        {
            std::lock_guard<std::mutex> lock(mHandOverMutex);
            if (mClosing)
                return;
            mPending = handOver;
        }
        // The call may run after this controller is gone, so it captures the hand-over by value
        // and uses this only after the mAbandoned check.
        const bool posted = juce::MessageManager::callAsync(
            [this, handOver, inText]
            {
                {
                    std::lock_guard<std::mutex> lock(handOver->mMutex);
                    if (handOver->mAbandoned)
                        return; // the console is gone or going
                    handOver->mRunning = true;
                }
                // Runs without the mutex held, so the destructor can see mRunning and wait on
                // mChanged while a long command works.
                std::string result = ExecuteCommandLine(inText);
                std::lock_guard<std::mutex> lock(handOver->mMutex);
                handOver->mReply = std::move(result);
                handOver->mDone = true;
                handOver->mChanged.notify_all();
            });
        if (posted)
        {
            std::unique_lock<std::mutex> lock(handOver->mMutex);
            // The predicate covers a result that arrives before the wait begins as well as
            // spurious wake-ups. Being abandoned also ends the wait, with an error as the reply.
            handOver->mChanged.wait(lock,
                                    [&] { return handOver->mDone || handOver->mAbandoned; });
            reply = handOver->mDone ? handOver->mReply
                                    : std::string("Error: console closed before the command ran.");
        }
        std::lock_guard<std::mutex> lock(mHandOverMutex);
        mPending.reset();
    }
    if (inReplyWanted)
        inSession->Reply(reply);
}

// An exception must not leave here: on the message thread it would skip setting mDone and the
// waiting thread would never wake.
std::string RemoteController::ExecuteCommandLine(const std::string& inText)
{
    TLOG(kConsoleLog, eLogInfo, "Received:\n" << inText);
    std::string reply;
    try
    {
        reply = ProcessCommandLine(inText);
    }
    catch (const std::exception& e)
    {
        reply = std::string("Error: ") + e.what();
    }
    TLOG(kConsoleLog, eLogDebug, "Replied:\n" << reply);
    return reply;
}

std::string RemoteController::ProcessCommandLine(std::string_view inLine)
{
    // Kept in a named string because the tokenizer holds iterators into it.
    const std::string line = TrimSpaces(inLine);
    Tokens tokens;
    try
    {
        using Separator = boost::escaped_list_separator<char>;
        // Quotes keep spaces together and a backslash escapes, so a backslash in a path has to be
        // doubled; an unknown escape raises the error caught below. Two spaces in a row produce an
        // empty token between them.
        boost::tokenizer<Separator> tokenizer(line, Separator('\\', ' ', '"'));
        for (const std::string& token : tokenizer)
            tokens.push_back(token);
    }
    catch (const boost::escaped_list_error& e)
    {
        return std::string("Error: can't parse command: ") + e.what();
    }
    if (tokens.empty())
        return "Error: empty command";

    bool completing = false;
    uint64_t index = 0;
    // "--complete 1 note o" asks to complete word 1 of "note o". The marker and its number are
    // both removed, leaving the tokens "note" and "o" with index 1, so the completer sees the line
    // as it was typed.
    if (auto marker = std::find(tokens.begin(), tokens.end(), "--complete"); marker != tokens.end())
    {
        completing = true;
        // erase returns the element after the marker, here the number; the old iterator is no
        // longer valid.
        marker = tokens.erase(marker);
        if (marker == tokens.end())
            return kCompletionError;
        long long value = 0;
        try
        {
            value = std::stoll(*marker);
        }
        catch (const std::exception&)
        {
            return kCompletionError;
        }
        // The sign is tested first, so the conversion to unsigned cannot turn a negative number
        // into a large one.
        if (value < 0 || static_cast<unsigned long long>(value) > tokens.size())
            return kCompletionError;
        index = static_cast<uint64_t>(value);
        tokens.erase(marker);
    }
    // Command names come from the table alone, so completing them works without a host.
    if (completing && index == 0)
        return CompleteCommandName(tokens.Get(0));
    if (!mHost)
        return completing ? std::string() : std::string("Error: no access to controller.");
    const auto found = mCommands.find(tokens.Get(0));
    // A completion that finds nothing replies with an empty string, since error text would be
    // taken for a candidate.
    if (found == mCommands.end())
        return completing ? std::string() : NotFound(tokens.Get(0));
    const Command& command = found->second;
    if (completing)
        return command.mComplete ? command.mComplete(tokens, index) : std::string();
    if (!command.mExecute)
        return "Error: Command '" + found->first + "' not implemented.";
    return command.mExecute(tokens);
}

// Compares without regard to case, so "NO" keeps "note", and an empty prefix keeps every
// candidate. Candidates retain their order and spelling and are joined by line breaks. With
// inFallBackToAll, a prefix that matches nothing returns the whole list.
std::string RemoteController::FilterCompletions(const std::vector<std::string>& inCandidates,
                                                std::string_view inPrefix, bool inFallBackToAll)
{
    std::vector<std::string> kept;
    for (const std::string& candidate : inCandidates)
    {
        if (candidate.size() < inPrefix.size())
            continue;
        bool matches = true;
        for (size_t i = 0; i < inPrefix.size() && matches; ++i)
            matches = std::tolower(static_cast<unsigned char>(candidate[i])) ==
                      std::tolower(static_cast<unsigned char>(inPrefix[i]));
        if (matches)
            kept.push_back(candidate);
    }
    if (kept.empty() && inFallBackToAll)
        kept = inCandidates;
    return stlutils::join("\n", kept.begin(), kept.end());
}

std::string RemoteController::CompleteCommandName(std::string_view inPrefix) const
{
    std::vector<std::string> names;
    for (const auto& entry : mCommands)
        names.push_back(entry.first);
    return FilterCompletions(names, inPrefix, false);
}

// Without a name it lists usage and summary of each command; with one it adds the details.
std::string RemoteController::Help(std::string_view inName) const
{
    if (inName.empty())
    {
        std::vector<std::string> entries;
        for (const auto& [name, command] : mCommands)
            entries.push_back(command.mUsage + "\n        " + command.mSummary);
        return "Available commands: (type 'help <command>' for more info)\n    " +
               stlutils::join("\n    ", entries.begin(), entries.end());
    }
    const auto found = mCommands.find(inName);
    if (found == mCommands.end())
        return NotFound(inName);
    const Command& command = found->second;
    return command.mUsage + "\n    " + command.mSummary + "\n" + command.mDetails;
}

// For names expected to be registered. The exception becomes an error reply when the call came
// through ExecuteCommandLine.
const RemoteController::Command& RemoteController::GetCommand(std::string_view inName) const
{
    const auto found = mCommands.find(inName);
    if (found == mCommands.end())
        throw std::out_of_range("Command " + std::string(inName) + " not found.");
    return found->second;
}

std::string RemoteController::CompleteHelp(const Tokens& inTokens, uint64_t inIndex) const
{
    // Only the first argument of help is a command name, so later positions complete to nothing.
    if (inIndex > 1 || (inIndex == 1 && inTokens.Get(0).empty()))
        return {};
    return CompleteCommandName(inTokens.Get(static_cast<size_t>(inIndex)));
}

void RemoteController::SetNoteHeld(uint32_t inNote, bool inHeld)
{
    // The size of a bitset is fixed, so this check needs no lock. Notes above 127 are ignored here
    // and read as not held in IsNoteHeld.
    if (inNote >= mHeldNotes.size())
        return;
    std::lock_guard<std::mutex> lock(mNotesMutex);
    mHeldNotes.set(inNote, inHeld);
}

bool RemoteController::IsNoteHeld(uint32_t inNote) const
{
    if (inNote >= mHeldNotes.size())
        return false;
    std::lock_guard<std::mutex> lock(mNotesMutex);
    return mHeldNotes.test(inNote);
}

// Returns a copy taken under one lock, so a caller can go through the notes without holding up
// SetNoteHeld.
std::bitset<128> RemoteController::GetHeldNotes() const
{
    std::lock_guard<std::mutex> lock(mNotesMutex);
    return mHeldNotes;
}

std::string RemoteController::CmdLogs(const Tokens& inTokens)
{
    // The count includes the command word itself: category and level make three.
    if (inTokens.size() != 3)
        return "Error: incorrect number of arguments in command 'logs'\n";
    CLog::Get().SetCategoryLevel(inTokens[1], LogLevelFromName(inTokens[2]));
    return "[LOG] Category " + inTokens[1] + " updated to " + inTokens[2] + "\n";
}

std::string RemoteController::CmdNotePlayed(const Tokens& inTokens)
{
    if (inTokens.size() > 1)
        return "Error: incorrect number of arguments in command 'note played'\n";
    const std::bitset<128> notes = GetHeldNotes();
    std::string reply = "[";
    for (size_t note = 0; note < notes.size(); ++note)
        if (notes.test(note))
            reply += std::to_string(note) + (note < 127 ? "," : "");
    return reply + "]";
}

// The limit never exceeds 127, the largest MIDI data value. Text that is not a number makes
// std::stoi throw, so callers catch std::exception for both cases and put their own words in
// front: channel "16" ends as "Error: bad channel: must be between 0 and 15."
int RemoteController::ParseIntInRange(const std::string& inText, int inMaximum)
{
    const int maximum = std::min(inMaximum, 127);
    const int value = std::stoi(inText);
    if (value < 0 || value > maximum)
        throw std::out_of_range("must be between 0 and " + std::to_string(maximum) + ".");
    return value;
}

// Splits the bytes into messages and sends each as soon as it is checked, so those before a
// malformed one have already gone out when the error returns. Each message needs its own status
// byte; running status is not accepted. An empty reply means success.
std::string RemoteController::SendMidiBytes(const std::vector<uint8_t>& inBytes)
{
    size_t position = 0;
    while (position < inBytes.size())
    {
        const int length = MessageLength(inBytes[position]);
        if (length < 0)
            return "Error: bad midi message : should start with a status byte";
        size_t end = 0;
        if (length == 0)
        {
            // F0 01 02 F7 at position 0 finds F7 at 3 and ends at 4, so the closing byte is part
            // of the message sent.
            const auto f7 = std::find(inBytes.begin() + static_cast<std::ptrdiff_t>(position) + 1,
                                      inBytes.end(), uint8_t{0xF7});
            if (f7 == inBytes.end())
                return "Error: Unfinished SysEx: missing F7.";
            end = static_cast<size_t>(f7 - inBytes.begin()) + 1;
        }
        else
        {
            end = position + static_cast<size_t>(length);
            if (end > inBytes.size())
                return "Error: bad midi message: length does not match status byte.";
        }
        if (mHost && mHost->HasStandaloneListener())
        {
            // The record points into inBytes instead of copying, which holds because the address
            // is needed only during the call below.
            const StandaloneMidiRecord record{
                end - position, reinterpret_cast<uint64_t>(inBytes.data() + position)};
            mHost->NotifyStandalone(kStandaloneMidiMessage, &record, sizeof(record));
        }
        position = end;
    }
    return {};
}

std::string RemoteController::SendMidiHex(std::string inText)
{
    if (!mHost || !mHost->HasStandaloneListener())
        return "Error: midi commands only available in standalone.";
    for (char& c : inText)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Tested on its own, as empty text would pass both the digit and the even-length checks and be
    // answered as a success.
    if (inText.empty())
        return "Error: empty midi message.";
    if (inText.find_first_not_of("0123456789abcdef") != std::string::npos)
        return "Error: bad midi message: " + inText;
    if (inText.size() % 2 != 0)
        return "Error: bad midi message size (should be even): " + inText;
    std::vector<uint8_t> bytes;
    const auto digit = [](char inDigit)
    { return inDigit <= '9' ? inDigit - '0' : inDigit - 'a' + 10; };
    // Two digits make a byte: "3c" is 3 * 16 + 12 = 60. The lower-casing above lets the digit
    // helper handle only 0-9 and a-f.
    for (size_t i = 0; i < inText.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(digit(inText[i]) * 16 + digit(inText[i + 1])));
    return SendMidiBytes(bytes);
}

std::string RemoteController::SendControlChanges(const Tokens& inTokens)
{
    if (!mHost || !mHost->HasStandaloneListener())
        return "Error: midi commands only available in standalone.";
    // Command word, channel and number/value pairs always add up to an even count of at least
    // four.
    if (inTokens.size() < 4 || inTokens.size() % 2 != 0)
        return "Error: incorrect number of arguments in command 'cc'.\nusage:\n" +
               GetCommand("cc").mUsage;
    int channel = 0;
    try
    {
        channel = ParseIntInRange(inTokens[1], 15);
    }
    catch (const std::exception& e)
    {
        return std::string("Error: bad channel: ") + e.what();
    }
    // All pairs are parsed before anything is sent, so one bad value holds back the whole command.
    // "cc 0 74 64" becomes B0 4A 40.
    std::vector<uint8_t> bytes;
    for (size_t i = 2; i + 1 < inTokens.size(); i += 2)
    {
        try
        {
            const int number = ParseIntInRange(inTokens[i], 127);
            const int value = ParseIntInRange(inTokens[i + 1], 127);
            bytes.insert(bytes.end(), {static_cast<uint8_t>(0xB0 + channel),
                                       static_cast<uint8_t>(number), static_cast<uint8_t>(value)});
        }
        catch (const std::exception& e)
        {
            return std::string("Error: bad cc/value: ") + e.what();
        }
    }
    return SendMidiBytes(bytes);
}

std::string RemoteController::SendNotes(const Tokens& inTokens)
{
    if (!mHost || !mHost->HasStandaloneListener())
        return "Error: midi commands only available in standalone.";
    // Built up front because two checks return it; "note" therefore has to be registered even when
    // the arguments are right.
    const std::string usage =
        "Error: incorrect number of arguments in command 'note'.\nusage:\n" +
        GetCommand("note").mUsage;
    if (inTokens.size() < 4)
        return usage;
    const std::string& action = inTokens[1];
    if (action != "on" && action != "off")
        return "Error: expected 'on' or 'off' after 'note'";
    int channel = 0;
    try
    {
        channel = ParseIntInRange(inTokens[2], 15);
    }
    catch (const std::exception& e)
    {
        return std::string("Error: bad channel: ") + e.what();
    }
    if (inTokens[3] == "all")
    {
        if (action == "on")
            return "Error: can't use 'all' for note on. Only note off.";
        if (inTokens.size() > 4)
            return usage;
        // One controller message, 0x7B (MIDI's All Notes Off), replaces separate note-offs: "note
        // off 1 all" sends B1 7B 00.
        return SendMidiBytes({static_cast<uint8_t>(0xB0 + channel), 0x7B, 0x00});
    }
    // Command word, action, channel and note/velocity pairs add up to an odd count of at least
    // five.
    if (inTokens.size() < 5 || inTokens.size() % 2 == 0)
        return usage;
    // Filled on first use; a name's position in the table is its note number.
    if (mNoteNames.empty())
        for (size_t note = 0; note < MidiNoteNames::kMidiNoteNames.size(); ++note)
            mNoteNames.emplace(std::string(MidiNoteNames::kMidiNoteNames[note]),
                               static_cast<int>(note));
    // The channel is at most 15, so adding it stays within the 0x90 or 0x80 status range.
    const uint8_t status = static_cast<uint8_t>((action == "on" ? 0x90 : 0x80) + channel);
    std::vector<uint8_t> bytes;
    for (size_t i = 3; i + 1 < inTokens.size(); i += 2)
    {
        try
        {
            // Names are tried before numbers, so both may be mixed in one command. "note on 0 60
            // 100" becomes 90 3C 64. As with cc, nothing is sent until every pair has been parsed.
            const auto name = mNoteNames.find(inTokens[i]);
            const int note =
                name != mNoteNames.end() ? name->second : ParseIntInRange(inTokens[i], 127);
            const int velocity = ParseIntInRange(inTokens[i + 1], 127);
            bytes.insert(bytes.end(),
                         {status, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)});
        }
        catch (const std::exception& e)
        {
            return std::string("Error: bad note/velo : ") + e.what();
        }
    }
    return SendMidiBytes(bytes);
}
} // namespace Talvesk::WrapperLib
