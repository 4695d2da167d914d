#pragma once
// Kelvane V in Ardour, the host musicians use, as a user has it: the bundle installed by
// scripts/install into a home folder of the test's own, Ardour's plug-in scan run, a session
// made by Ardour's own Lua interpreter with a MIDI track holding the plug-in, and Ardour's GUI
// started on that session on the test's virtual X server (with a window manager). The test then
// looks at the screen and acts on it through the XTEST extension, as hands do, and reads what
// Ardour wrote (its session file) and what the plug-in wrote (the data folder).
//
// What is known of Ardour 7 on these machines, and used here: the first-run wizard is skipped by
// ~/.config/ardour7/.a7; its Dummy backend is offered with "hide-dummy-backend" 0 and started
// without the Audio/MIDI Setup dialog by a remembered engine state; VST3 plug-ins are known
// only after a scan, stamped with the module's time in whole seconds (a module newer than its
// scan is ignored); a session's "Window" entry of the plug-in's processor opens the plug-in's
// window as the session loads.
#include "kelvane/tests/juce_host/JuceHostDesktop.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::Test
{
// The waits of the Ardour cases: hang guards only, far beyond Ardour's start on a loaded machine.
inline constexpr int kArdourGuardMs = 180000;

// An X window as the window system knows it.
struct XWindowInfo
{
    unsigned long mId = 0;
    std::string mName;
    juce::Rectangle<int> mScreenBounds;
    bool mViewable = false;
};

// The windows of the server whose name is inName (all depths), in stacking order.
std::vector<XWindowInfo> FindWindowsNamed(const std::string& inName);
std::optional<XWindowInfo> FindWindowNamed(const std::string& inName);
std::optional<XWindowInfo> WindowInfo(unsigned long inWindow);
// Asks the window manager to close the top-level window inWindow, as its close button does.
void CloseWithWindowManager(unsigned long inWindow);

// Seconds of CPU (user and system) the process has used.
double ProcessCpuSeconds(pid_t inPid);

class ArdourRig
{
public:
    static constexpr const char* kSessionName = "kv";
    static constexpr const char* kPluginWindow = "Synth: Kelvane V (by Talvesk) [VST3]";
    static constexpr const char* kEditorView = "Editor Base View";
    static constexpr const char* kInstrumentUid = "64626E47584F54454B4C563350726F63";

    // Installs the bundle into a home folder of its own and scans it; makes the session.
    ArdourRig();
    ~ArdourRig();
    ArdourRig(const ArdourRig&) = delete;
    ArdourRig& operator=(const ArdourRig&) = delete;

    // Empty when the set-up went well, else what failed.
    const std::string& SetUpError() const { return mError; }
    const std::filesystem::path& Home() const { return mHome; }
    std::filesystem::path SessionFile() const;
    std::filesystem::path DataRoot() const;
    std::filesystem::path InstalledResources() const;

    // The session file's Window entry of the plug-in: Ardour opens the plug-in's window as the
    // session loads (or not), at the window manager's place inAt, and at inSize when given (the
    // size Ardour kept of the window, maybe from its generic controls).
    bool SetPluginWindowShown(bool inShown, juce::Point<int> inAt = {120, 60},
                              std::optional<juce::Point<int>> inSize = std::nullopt);
    // Runs inBody in Ardour's Lua interpreter with the session loaded as `s` (and the plug-in's
    // insert as `pi`), then saves it; Ardour must not be running.
    bool EditSession(const std::string& inBody);
    // Ids of the track's route and of the plug-in's processor in the session file.
    std::optional<std::pair<std::string, std::string>> PluginIds() const;

    // Starts Ardour on the session; false when it did not start.
    bool Start();
    // Ardour's main window is up and the session loaded (its title names the session).
    bool WaitForSession(int inGuardMs = kArdourGuardMs);
    // The plug-in's editor view inside Ardour's plug-in window, once it is mapped at a size
    // above inMinSide a side.
    std::optional<XWindowInfo> WaitForEditor(int inMinSide = 100, int inGuardMs = kArdourGuardMs);
    // Ends Ardour: Ctrl+Q, then a signal when it does not end.
    void Stop();
    bool IsRunning() const;
    // Ctrl+S in Ardour's main window, its title bar clicked first (which gives it the keyboard
    // and changes nothing in it): true once the session file is written again.
    bool SaveWithKeys(ScreenConnection& ioScreen, Desktop& ioKeys);
    // Ardour's main window and the plug-in's window, when shown.
    std::optional<XWindowInfo> MainWindow() const;
    std::optional<XWindowInfo> PluginWindow() const;
    pid_t Pid() const { return mPid; }
    std::string LogText() const;

private:
    bool Run(const std::vector<std::string>& inArgs, const std::map<std::string, std::string>& inEnv,
             const std::filesystem::path& inLog, int inGuardMs) const;
    std::map<std::string, std::string> ArdourEnvironment() const;
    bool WriteConfig();
    bool Install();
    bool Scan();
    bool MakeSession();

    std::filesystem::path mRoot;
    std::filesystem::path mHome;
    std::string mError;
    pid_t mPid = -1;
};

// The plug-in's editor inside Ardour: its elements' boxes on the screen from the installed
// bundle's GUI description, at the scale its window shows.
class ArdourEditor
{
public:
    ArdourEditor(ArdourRig& inRig, XWindowInfo inView) : mRig(inRig), mView(std::move(inView)) {}
    juce::Rectangle<int> Window() const { return mView.mScreenBounds; }
    // The view's window again (after a resize or a reopening): false when it is gone.
    bool Refresh();
    double Scale() const;
    std::optional<juce::Rectangle<int>> Titled(const juce::String& inTitle) const;
    std::optional<juce::Rectangle<int>> ControlOf(const juce::String& inParam) const;

private:
    std::optional<juce::Rectangle<int>> OnScreen(std::optional<juce::Rectangle<double>> inBox) const;

    ArdourRig& mRig;
    XWindowInfo mView;
};
} // namespace Talvesk::Test
