#pragma once
// The text command console: a local message server whose every message is one command line,
// run on the message thread; the reply travels back to the client. Created only when the
// maker's standalone application asks for it. Commands reach the controller core through
// IRemoteConsoleHost.
//
// The server's worker hands each line to the message thread and waits. The console may be
// destroyed on the message thread while a line waits there: the hand-over then gives up with
// an error reply before the server's worker is joined, so destruction never waits forever.
#include <array>
#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "wrapperlib/src/Remote/IPC/IPCServer.h"
#include "wrapperlib/src/Remote/RemoteConsoleHost.h"

namespace Talvesk::JuceTalveskLib
{
class PresetBrowserController;
}

namespace Talvesk::WrapperLib
{
class RemoteController : public JuceTalveskLib::DeclarativeUI::Signals
{
public:
    // The console's one signal, the "signal" command's source: named as a tutorial step's
    // argument-less pre-signal, so that the slots answering those answer it too.
    static const std::string& SendSignalName();

    // The tokens of one command line; token 0 is the command name as typed.
    class Tokens : public std::vector<std::string>
    {
    public:
        using std::vector<std::string>::vector;
        // The token at inIndex, or an empty text past the end.
        const std::string& Get(size_t inIndex) const;
    };

    struct Command
    {
        std::string mUsage;
        std::string mSummary;
        std::string mDetails;
        std::function<std::string(const Tokens&)> mExecute;
        std::function<std::string(const Tokens&, uint64_t)> mComplete;
    };

    // A null host stands for a missing controller: commands then refuse. The server starts at
    // once (no start when the endpoint cannot be opened: logged, the console answers nothing).
    RemoteController(std::unique_ptr<IRemoteConsoleHost> inHost, std::string_view inServerName);
    ~RemoteController() override;
    RemoteController(const RemoteController&) = delete;
    RemoteController& operator=(const RemoteController&) = delete;

    const std::string& GetConsoleName() const { return mServer.GetServerName(); }
    bool IsServing() const { return mServer.IsRunning(); }
    IPC::IPCServer& GetServer() { return mServer; }
    // True while a line waits for the message thread.
    bool IsCommandWaiting();

    // The server's callback (worker thread).
    void OnMessage(std::shared_ptr<IPC::IMessageServer::Session> inSession,
                   const std::string& inText, bool inReplyWanted);
    // Message thread: parses, completes or runs one line.
    std::string ProcessCommandLine(std::string_view inLine);
    std::string Help(std::string_view inName) const;
    // Throws std::out_of_range "Command <name> not found.".
    const Command& GetCommand(std::string_view inName) const;
    std::string CompleteCommandName(std::string_view inPrefix) const;
    static std::string FilterCompletions(const std::vector<std::string>& inCandidates,
                                         std::string_view inPrefix, bool inFallBackToAll);

    // Notes the engine reports played (any thread); read by "noteplayed".
    void SetNoteHeld(uint32_t inNote, bool inHeld);
    bool IsNoteHeld(uint32_t inNote) const;
    std::bitset<128> GetHeldNotes() const;

    // MIDI commands, also reached by the fuzzers.
    std::string SendMidiBytes(const std::vector<uint8_t>& inBytes);
    std::string SendMidiHex(std::string inText);
    std::string SendControlChanges(const Tokens& inTokens);
    std::string SendNotes(const Tokens& inTokens);
    // Parameter commands; inSlot 0 is the main slot, 1 and 2 the parts.
    std::string SetParamFromText(uint32_t inSlot, const std::string& inName,
                                 const std::string& inValue);
    std::string GetParamText(uint32_t inSlot, const std::string& inName);
    // Completion of a parameter name, and the range hint while its value is typed.
    std::string CompleteParamName(uint32_t inSlot, const std::string& inTyped);
    std::string DescribeParamRange(uint32_t inSlot, const std::string& inName);

    // Throws std::invalid_argument when no number, std::out_of_range beyond 0..inMaximum.
    static int ParseIntInRange(const std::string& inText, int inMaximum);

    // Preset commands.
    std::string LoadPresetByName(const Tokens& inTokens);
    std::string ListPresets(const Tokens& inTokens);
    std::string GetCurrentPresetText(const Tokens& inTokens);
    std::string ImportFile(const Tokens& inTokens);
    std::string ExportBank(const Tokens& inTokens);

private:
    struct HandOver;

    JuceTalveskLib::IPresetManager* PresetManager();
    // Throws std::runtime_error when the preset manager has no browser controller.
    JuceTalveskLib::PresetBrowserController& Browser();
    std::string CmdStepPreset(const Tokens& inTokens);
    std::string CompleteLoad(const Tokens& inTokens, uint64_t inIndex);
    std::string CmdIsLoadingPreset(const Tokens& inTokens);
    std::string CmdSmoothPresetTransition(const Tokens& inTokens);
    std::string CmdSave(const Tokens& inTokens);
    std::string CmdSaveAs(const Tokens& inTokens);
    std::string CmdSaveTo(const Tokens& inTokens);
    std::string CmdDeleteBank(const Tokens& inTokens);
    std::string CmdPerf(const Tokens& inTokens);
    std::string CmdMouse(const Tokens& inTokens);
    std::string CmdClick(const Tokens& inTokens);
    std::string CmdDebugRepaint(const Tokens& inTokens);
    std::string CmdSignal(const Tokens& inTokens);
    std::string ClickPlaylist(const Tokens& inTokens);
    // Clicks item inIndexText of the filter column inViewName, or that item's first child.
    std::string ClickSmartFilledItem(const std::string& inViewName, const std::string& inIndexText);
    std::string ClickSmartFilledChild(const std::string& inViewName, const std::string& inIndexText);
    std::string CmdShowMacro(const Tokens& inTokens);
    std::string CompleteShowMacro(const Tokens& inTokens, uint64_t inIndex);
    // The names, slot prefix included, of every parameter that takes part in a mapping.
    std::vector<std::string> GetMacroParamNames();
    std::string GetParamName(uint32_t inId);
    void PrintMappingTree(uint32_t inId, int inDepth, const std::string& inPrefix,
                          std::vector<uint32_t>& ioPath, std::string& ioOut);
    bool CreateSignal(const std::string& inName) override;

public:
    // Runs the slot inSlot of the component or action inReceiver once.
    std::string SendSignal(const std::string& inSlot, const std::string& inReceiver);

private:

    void RegisterCommands();
    std::string ExecuteCommandLine(const std::string& inText);
    std::string CompleteHelp(const Tokens& inTokens, uint64_t inIndex) const;
    std::string CmdLogs(const Tokens& inTokens);
    std::string CmdNotePlayed(const Tokens& inTokens);
    std::string CmdSet(const Tokens& inTokens);
    std::string CmdGet(const Tokens& inTokens);
    std::string CompleteSetCommand(const Tokens& inTokens, uint64_t inIndex);
    // The global identifier of inName in inSlot, if any.
    std::optional<uint32_t> ResolveParam(uint32_t inSlot, const std::string& inName);
    // As ResolveParam, with the reply for an empty or unknown name in outError.
    std::optional<uint32_t> LookUpParam(uint32_t inSlot, const std::string& inName,
                                        std::string& outError);

    std::unique_ptr<JuceTalveskLib::DeclarativeUI::Signal<void()>> mSendSignal;
    std::map<std::string, Command, std::less<>> mCommands;
    std::unique_ptr<IRemoteConsoleHost> mHost;
    std::unordered_map<std::string, int> mNoteNames;
    struct CaseLess
    {
        bool operator()(const std::string& inLeft, const std::string& inRight) const;
    };
    // Per slot, filled on first use by name completion.
    std::array<std::set<std::string, CaseLess>, 3> mParamNames;

    mutable std::mutex mNotesMutex;
    std::bitset<128> mHeldNotes;

    std::mutex mHandOverMutex;
    std::shared_ptr<HandOver> mPending;
    bool mClosing = false;

    // Last: stopped first on destruction, so that no callback runs on a half-destroyed console.
    IPC::IPCServer mServer;
};
} // namespace Talvesk::WrapperLib
