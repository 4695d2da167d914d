/*
 * Runs a real Ardour in a throwaway home folder and finds its windows through X11. The rig's
 * constructor writes a configuration, installs the bundle, scans it and makes a session with one
 * instrument track; each step needs the ones before it. Tests then edit the session file while
 * Ardour is stopped, start it, wait for its windows and stop it again. Process control rests on
 * one child per run in a process group of its own, with its output in a log under the rig's root.
 * The editor helper turns boxes from the installed bundle's description into screen rectangles.
 */
#include "kelvane/tests/ardour/ArdourRig.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace Talvesk::Test
{
namespace
{
constexpr const char* kArdour = "/usr/bin/ardour";
constexpr const char* kArdourLua = "/usr/bin/ardour7-lua";
constexpr const char* kArdourLibraries = "/usr/lib/ardour7";
constexpr const char* kScanner = "/usr/lib/ardour7/ardour-vst3-scanner";

// A file that cannot be opened reads as an empty string, which callers such as MakeSession and
// ProcessCpuSeconds treat as nothing found.
std::string ReadAll(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The flush comes before the result is taken, so that an error in writing out buffered text is
// reported too and not lost in the destructor.
bool WriteAll(const std::filesystem::path& inPath, const std::string& inText)
{
    std::filesystem::create_directories(inPath.parent_path());
    std::ofstream file(inPath, std::ios::trunc);
    file << inText;
    return static_cast<bool>(file.flush());
}

// The process's environment with inChanges (an empty value removes the variable).
std::vector<std::string> Environment(const std::map<std::string, std::string>& inChanges)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        // Inherited entries named in inChanges are dropped here whatever their new value, so that
        // no name appears twice: LANG is dropped and added again below with its new value, while
        // XDG_CACHE_HOME with an empty value stays away.
        if (inChanges.count(name) == 0)
            result.push_back(text);
    }
    for (const auto& [name, value] : inChanges)
        if (!value.empty())
            result.push_back(name + "=" + value);
    return result;
}

// Starts inArgs[0] with its output appended to inLog and its input from /dev/null. The program
// needs its full path, because execve searches no PATH. The result is the child's id, or -1 when
// fork fails; a program that cannot be executed shows only later, as exit status 127.
pid_t Spawn(const std::vector<std::string>& inArgs, const std::map<std::string, std::string>& inEnv,
            const std::filesystem::path& inLog)
{
    // All strings and pointer arrays are built before the fork: in the child of a threaded process
    // only async-signal-safe calls are allowed until execve, and allocating memory is not one of
    // them. The arrays point into inArgs and environment, which must therefore stay unchanged
    // until then.
    std::vector<std::string> environment = Environment(inEnv);
    std::vector<char*> argv;
    for (const std::string& arg : inArgs)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        // A group of its own: a stop ends whatever it started too.
        setpgid(0, 0);
        const int log = open(inLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0)
        {
            dup2(log, 1);
            dup2(log, 2);
            close(log);
        }
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0)
        {
            dup2(null, 0);
            close(null);
        }
        execve(argv[0], argv.data(), envp.data());
        // _exit and not exit: the child must not run the test process's exit handlers or flush its
        // copied stream buffers a second time.
        _exit(127);
    }
    return pid;
}

// Waits for inPid up to inGuardMs; its exit status, or -1 when it is still running.
int WaitFor(pid_t inPid, int inGuardMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(inGuardMs);
    for (;;)
    {
        int status = 0;
        const pid_t done = waitpid(inPid, &status, WNOHANG);
        // A child ended by a signal gets a shell's status, 128 plus the signal's number: SIGKILL,
        // 9, gives 137. No such end can thus pass for the 0 of a success.
        if (done == inPid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // waitpid also fails when the child was collected before, for instance by IsRunning, so -1
        // means a running process only as long as nobody else has waited for it.
        if (done < 0 || std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A window's name, whatever its encoding (the toolkit's windows name themselves in UTF-8).
std::string NameOf(::Display* inDisplay, ::Window inWindow)
{
    XTextProperty property{};
    if (XGetWMName(inDisplay, inWindow, &property) == 0 || property.value == nullptr)
        return {};
    std::string name;
    char** list = nullptr;
    int count = 0;
    // A negative result means that the conversion failed; a positive one counts characters that
    // could not be converted, and the list is still usable. Without a list the property's raw
    // bytes serve as the name.
    if (Xutf8TextPropertyToTextList(inDisplay, &property, &list, &count) >= 0 && count > 0 &&
        list != nullptr)
        name = list[0];
    else
        name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    if (list != nullptr)
        XFreeStringList(list);
    XFree(property.value);
    return name;
}

// Walks the window tree depth first, a parent before its children, and appends each window whose
// name equals inName exactly. The whole tree is searched because a plug-in's view lies deep inside
// its host's window.
void Collect(::Display* inDisplay, ::Window inWindow, const std::string& inName,
             std::vector<XWindowInfo>& ioFound)
{
    if (NameOf(inDisplay, inWindow) == inName)
        if (auto info = WindowInfo(static_cast<unsigned long>(inWindow)))
            ioFound.push_back(*info);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    // A window that vanished since its parent was asked for its children gives 0 here; its branch
    // ends and the walk goes on with its siblings.
    if (XQueryTree(inDisplay, inWindow, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned i = 0; i < count; ++i)
        Collect(inDisplay, children[i], inName, ioFound);
    if (children != nullptr)
        XFree(children);
}

// One connection for the length of a query. mDisplay is null when no X server can be reached, so
// users test it before any call.
struct ScopedDisplay
{
    ScopedDisplay() : mDisplay(XOpenDisplay(nullptr)) {}
    ~ScopedDisplay()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    ::Display* mDisplay;
};

// Windows vanish between two questions: their errors are no failure.
int IgnoreXError(::Display*, XErrorEvent*)
{
    return 0;
}
// Runs while the program's static objects are initialised. Xlib has one error handler for the
// whole process, and its default one ends the program, so a window closing in the middle of a
// search would otherwise end the test run.
const bool kXErrorsIgnored = []
{
    XSetErrorHandler(IgnoreXError);
    return true;
}();
} // namespace

// Asks the server for the window's present state over a connection of its own. The result is a
// snapshot that does not follow later moves; it is empty when there is no display or the window is
// gone.
std::optional<XWindowInfo> WindowInfo(unsigned long inWindow)
{
    ScopedDisplay display;
    if (display.mDisplay == nullptr)
        return std::nullopt;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.mDisplay, static_cast<::Window>(inWindow), &attributes) == 0)
        return std::nullopt;
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent window, so the window's own origin is
    // translated to the root window to get screen coordinates.
    XTranslateCoordinates(display.mDisplay, static_cast<::Window>(inWindow),
                          DefaultRootWindow(display.mDisplay), 0, 0, &x, &y, &child);
    XWindowInfo info;
    info.mId = inWindow;
    info.mName = NameOf(display.mDisplay, static_cast<::Window>(inWindow));
    info.mScreenBounds = {x, y, attributes.width, attributes.height};
    // IsViewable asks more than being mapped: all ancestors must be mapped too, so a view inside a
    // hidden window does not count.
    info.mViewable = attributes.map_state == IsViewable;
    return info;
}

std::vector<XWindowInfo> FindWindowsNamed(const std::string& inName)
{
    std::vector<XWindowInfo> found;
    ScopedDisplay display;
    if (display.mDisplay != nullptr)
        Collect(display.mDisplay, DefaultRootWindow(display.mDisplay), inName, found);
    return found;
}

// Takes the first window of that name in tree order, but lets the first viewable one replace it.
// With a hidden, a shown and another shown window the second wins; with hidden ones only, the
// first. Callers that need a visible window must still check mViewable.
std::optional<XWindowInfo> FindWindowNamed(const std::string& inName)
{
    std::optional<XWindowInfo> best;
    for (const XWindowInfo& window : FindWindowsNamed(inName))
        if (!best || (window.mViewable && !best->mViewable))
            best = window;
    return best;
}

// Asks the window manager to close the window, as a click on its close button would, instead of
// destroying it; the program behind it can then react in its own way. The call does not wait for
// the window to go.
void CloseWithWindowManager(unsigned long inWindow)
{
    ScopedDisplay display;
    if (display.mDisplay == nullptr)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(inWindow);
    event.xclient.message_type = XInternAtom(display.mDisplay, "_NET_CLOSE_WINDOW", 0);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // a pager's request, as a user's
    // The request goes to the root window with the substructure masks, since that is where a
    // window manager listens; sent to the window itself it would not reach the manager.
    XSendEvent(display.mDisplay, DefaultRootWindow(display.mDisplay), 0,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Waits until the server has handled the request before the connection closes.
    XSync(display.mDisplay, 0);
}

// Adds up the processor time of the process, for callers that compare two readings. It prefers the
// threads' schedstat values, falls back to the tick counts in stat when none can be read, and
// gives -1 when that fails too.
double ProcessCpuSeconds(pid_t inPid)
{
    // The scheduler's own run time of each thread, in nanoseconds: the tick counts below are
    // sampled 100 times a second, too coarse for a difference of a few ticks.
    const std::filesystem::path tasks = "/proc/" + std::to_string(inPid) + "/task";
    std::error_code error;
    double runNs = 0.0;
    bool read = false;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error))
    {
        std::stringstream schedstat(ReadAll(task.path() / "schedstat"));
        double ns = 0.0;
        // The first number of schedstat is the time spent running. A thread that ended since the
        // folder was listed gives no number and is passed over.
        if (schedstat >> ns)
        {
            runNs += ns;
            read = true;
        }
    }
    if (read)
        return runNs / 1e9;
    const std::string stat = ReadAll("/proc/" + std::to_string(inPid) + "/stat");
    // The name in parentheses may itself hold spaces and parentheses, so the last closing one
    // marks its end. Two characters further on, past the space, the line splits cleanly.
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return -1.0;
    std::stringstream fields(stat.substr(end + 2));
    std::vector<std::string> values;
    for (std::string field; fields >> field;)
        values.push_back(field);
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    if (values.size() < 13)
        return -1.0;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    // values[0] is field 3, the state, so field 14 is values[11] and field 15 values[12]. With 100
    // ticks a second, 250 and 50 ticks make 3 seconds.
    return (std::stod(values[11]) + std::stod(values[12])) / ticks;
}

// The first step that fails leaves its message and log in mError and the later ones are not run;
// mError stays empty when all is ready. A test must check it before using the rig.
ArdourRig::ArdourRig()
{
    static std::atomic<int> sCount{0};
    // The process id keeps test programs running at once apart, the counter several rigs in one
    // program. A folder left by an earlier process with the same id is cleared first.
    mRoot = std::filesystem::temp_directory_path() /
            ("kv-ardour-" + std::to_string(getpid()) + "-" + std::to_string(sCount++));
    std::filesystem::remove_all(mRoot);
    mHome = mRoot / "home";
    std::filesystem::create_directories(mHome);
    if (!WriteConfig())
        mError = "the Ardour configuration could not be written";
    else if (!Install())
        mError = "scripts/install failed:\n" + ReadAll(mRoot / "install.log");
    else if (!Scan())
        mError = "Ardour's plug-in scan did not list Kelvane V:\n" + ReadAll(mRoot / "scan.log");
    else if (!MakeSession())
        mError = "the session could not be made:\n" + ReadAll(mRoot / "session.log");
}

// Ardour is stopped before its home folder is removed, as it may still be writing there. A failing
// removal is ignored, because a destructor must not throw.
ArdourRig::~ArdourRig()
{
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
}

std::filesystem::path ArdourRig::SessionFile() const
{
    return mRoot / "session" / (std::string(kSessionName) + ".ardour");
}

std::filesystem::path ArdourRig::DataRoot() const
{
    return mHome / ".local" / "share" / "Talvesk";
}

std::filesystem::path ArdourRig::InstalledResources() const
{
    return mHome / ".vst3" / "kelvane_vst3.vst3" / "Contents" / "Resources";
}

// Empty values remove a variable. Without the XDG variables the defaults below HOME apply,
// .config, .cache and .local/share, which is where WriteConfig, Scan and DataRoot expect the
// files; a value inherited from the developer's session would lead Ardour out of the rig's home.
std::map<std::string, std::string> ArdourRig::ArdourEnvironment() const
{
    // As a user's desktop session has it: the plug-in's data under the home folder.
    return {{"HOME", mHome.string()},
            {"LANG", "C.UTF-8"},
            {"LC_ALL", "C.UTF-8"},
            {"XDG_CONFIG_HOME", ""},
            {"XDG_CACHE_HOME", ""},
            {"XDG_DATA_HOME", ""},
            {"TALVESK_PROGRAMDATA", ""}};
}

// Runs a program to its end and succeeds only with exit status 0. Past inGuardMs the whole process
// group is killed, hence the negative id, and the child is collected so that no zombie stays
// behind.
bool ArdourRig::Run(const std::vector<std::string>& inArgs,
                    const std::map<std::string, std::string>& inEnv,
                    const std::filesystem::path& inLog, int inGuardMs) const
{
    const pid_t pid = Spawn(inArgs, inEnv, inLog);
    if (pid < 0)
        return false;
    const int status = WaitFor(pid, inGuardMs);
    if (status < 0)
    {
        kill(-pid, SIGKILL);
        WaitFor(pid, 10000);
        return false;
    }
    return status == 0;
}

// Chooses the dummy audio backend, so that no sound hardware is needed, at the 48000 Hz with which
// MakeSession creates the session. Discovery at start is off, since Scan has filled the plug-in
// cache before Ardour runs.
bool ArdourRig::WriteConfig()
{
    const std::filesystem::path config = mHome / ".config" / "ardour7";
    return WriteAll(config / ".a7", "") &&
           WriteAll(config / "config",
                    R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="check-announcements" value="0"/>
    <Option name="discover-plugins-on-start" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="2" input-latency="0" output-latency="0" input-channels="0" output-channels="0" active="1" use-buffered-io="0" midi-option="" lm-input="" lm-output="" lm-enabled="0" lm-valid="0"/>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
)xml");
}

bool ArdourRig::Install()
{
    if (!Run({"/bin/bash", BuildPaths::kInstallScript, BuildPaths::kBuildDir}, ArdourEnvironment(),
             mRoot / "install.log", kArdourGuardMs))
        return false;
    // The scan stamps the module's time in whole seconds: one installed in the second of the
    // scan would look newer than it, and Ardour would pass it over.
    const std::filesystem::path module =
        mHome / ".vst3" / "kelvane_vst3.vst3" / "Contents" / "x86_64-linux" / "kelvane_vst3.so";
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    // Setting the time fails when the module is not there, so the result also tells whether the
    // install script put it in place.
    std::filesystem::last_write_time(module, now - std::chrono::minutes(1), error);
    return !error;
}

// The scanner's exit status alone is not enough: one of the cache files it leaves must name the
// instrument's id. A missing cache folder gives an empty iteration and so a failure.
bool ArdourRig::Scan()
{
    std::map<std::string, std::string> env = ArdourEnvironment();
    // The scanner is started directly, so it is told here where Ardour's own libraries lie.
    env["LD_LIBRARY_PATH"] = kArdourLibraries;
    const std::string bundle = (mHome / ".vst3" / "kelvane_vst3.vst3").string();
    if (!Run({kScanner, "-f", bundle}, env, mRoot / "scan.log", kArdourGuardMs))
        return false;
    const std::filesystem::path cache = mHome / ".cache" / "ardour7" / "vst";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(cache, error))
        if (ReadAll(entry.path()).find(kInstrumentUid) != std::string::npos)
            return true;
    return false;
}

// Lets Ardour's Lua interpreter create the session with one MIDI track, named Synth, that holds
// the instrument and has two audio outputs. The name matters: PluginIds and EditSession find the
// track by it.
bool ArdourRig::MakeSession()
{
    const std::filesystem::path script = mRoot / "make-session.lua";
    const std::string session = (mRoot / "session").string();
    WriteAll(script, "local s = create_session(\"" + session + "\", \"" + kSessionName +
                         "\", 48000)\n"
                         "assert(s, \"no session\")\n"
                         "local info = ARDOUR.LuaAPI.new_plugin_info(\"" +
                         kInstrumentUid +
                         "\", ARDOUR.PluginType.VST3)\n"
                         "assert(not info:isnil(), \"no plug-in info\")\n"
                         "local tracks = s:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType(\"midi\"), 1), "
                         "ARDOUR.ChanCount(ARDOUR.DataType(\"audio\"), 2), false, info, nil, nil, 1, "
                         "\"Synth\", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)\n"
                         "assert(tracks:size() == 1, \"no track\")\n"
                         "s:save_state(\"\", false, false, false, false, false)\n"
                         "close_session()\n");
    if (!Run({kArdourLua, script.string()}, ArdourEnvironment(), mRoot / "session.log",
             kArdourGuardMs))
        return false;
    std::string text = ReadAll(SessionFile());
    // The file itself must show the track and its plug-in; a script that ended well without them
    // still counts as a failure.
    if (text.empty() || !PluginIds())
        return false;
    // The engine of the session's making differs from the test's: Ardour would ask.
    text = std::regex_replace(text, std::regex("\\s*<EngineHints[^>]*/>"), "");
    return WriteAll(SessionFile(), text);
}

// Reads the ids of the Synth track and its VST3 processor from the saved file, as Ardour's window
// entries are named after both. Nothing is returned when either is absent.
std::optional<std::pair<std::string, std::string>> ArdourRig::PluginIds() const
{
    const std::string text = ReadAll(SessionFile());
    std::smatch route;
    if (!std::regex_search(text, route, std::regex("<Route [^>]*id=\"([0-9]+)\" name=\"Synth\"")))
        return std::nullopt;
    // The search starts at the track's own element, so that a VST3 processor of a track earlier in
    // the file is not taken for the instrument.
    const std::string rest = text.substr(static_cast<size_t>(route.position(0)));
    std::smatch processor;
    if (!std::regex_search(rest, processor,
                           std::regex("<Processor id=\"([0-9]+)\"[^>]*type=\"vst3\"")))
        return std::nullopt;
    return std::make_pair(route[1].str(), processor[1].str());
}

// Writes the plug-in window's state into the session file, from which Ardour takes it when it
// opens the session; call it while Ardour is stopped. Without inSize both sizes are written as -1.
bool ArdourRig::SetPluginWindowShown(bool inShown, juce::Point<int> inAt,
                                     std::optional<juce::Point<int>> inSize)
{
    const auto ids = PluginIds();
    if (!ids)
        return false;
    std::string text = ReadAll(SessionFile());
    // Track 120 with processor 145, for example, gives P-120-145. Shown at 1000, 560 with a size
    // of 419 x 994, the entry carries visible 1, those offsets and those sizes.
    const std::string name = "P-" + ids->first + "-" + ids->second;
    const std::string entry =
        "<Window name=\"" + name + "\" visible=\"" + (inShown ? "1" : "0") + "\" x-off=\"" +
        std::to_string(inAt.x) + "\" y-off=\"" + std::to_string(inAt.y) + "\" x-size=\"" +
        std::to_string(inSize ? inSize->x : -1) + "\" y-size=\"" +
        std::to_string(inSize ? inSize->y : -1) + "\" custom-ui=\"1\"/>";
    const std::regex existing("<Window name=\"" + name + "\"[^>]*/>");
    // An entry already there is replaced, so the window never has two. Otherwise the new one goes
    // right behind the opening UI tag, four characters long, or, without such a tag, into a new
    // Extra block before the session's end.
    if (std::regex_search(text, existing))
        text = std::regex_replace(text, existing, entry);
    else if (const size_t ui = text.find("<UI>"); ui != std::string::npos)
        text.insert(ui + 4, entry);
    else if (const size_t end = text.rfind("</Session>"); end != std::string::npos)
        text.insert(end, "<Extra><UI>" + entry + "</UI></Extra>\n");
    else
        return false;
    return WriteAll(SessionFile(), text);
}

// Loads the session in the Lua interpreter, runs inBody with s as the session and pi as the
// instrument's insert, and saves. It refuses while Ardour runs, as both would write the same file.
bool ArdourRig::EditSession(const std::string& inBody)
{
    if (IsRunning())
        return false;
    const std::filesystem::path script = mRoot / "edit-session.lua";
    WriteAll(script, "local s = load_session(\"" + (mRoot / "session").string() + "\", \"" +
                         kSessionName +
                         "\")\n"
                         "assert(s, \"no session\")\n"
                         "local pi = s:route_by_name(\"Synth\"):nth_plugin(0):to_insert()\n"
                         "assert(not pi:isnil(), \"no plug-in\")\n" +
                         inBody +
                         "\ns:save_state(\"\", false, false, false, false, false)\n"
                         "close_session()\n");
    // Ardour's session file keeps the window entries the Lua interpreter knows nothing of.
    const std::string before = ReadAll(SessionFile());
    std::smatch extra;
    const bool hadWindows =
        std::regex_search(before, extra, std::regex("<Window name=\"P-[^>]*/>"));
    // Copied out before the script runs, because its save replaces the file.
    const std::string windows = hadWindows ? extra[0].str() : std::string();
    if (!Run({kArdourLua, script.string()}, ArdourEnvironment(), mRoot / "session.log",
             kArdourGuardMs))
        return false;
    std::string text = std::regex_replace(ReadAll(SessionFile()),
                                          std::regex("\\s*<EngineHints[^>]*/>"), "");
    if (!WriteAll(SessionFile(), text))
        return false;
    if (!hadWindows)
        return true;
    // The match refers to characters of windows and not to a copy, so windows must live as long as
    // it is read.
    const std::smatch visible = [&]
    {
        std::smatch match;
        std::regex_search(windows, match, std::regex("visible=\"([01])\""));
        return match;
    }();
    std::smatch at;
    std::regex_search(windows, at, std::regex("x-off=\"(-?[0-9]+)\" y-off=\"(-?[0-9]+)\" "
                                              "x-size=\"(-?[0-9]+)\" y-size=\"(-?[0-9]+)\""));
    if (visible.empty() || at.empty())
        return true;
    const int width = std::stoi(at[3].str());
    // The entry is written anew through the track's present ids and not pasted back. A width of -1
    // becomes no size, which is written as -1 again; 419 and 994 come back as they were.
    return SetPluginWindowShown(
        visible[1].str() == "1", {std::stoi(at[1].str()), std::stoi(at[2].str())},
        width > 0 ? std::optional<juce::Point<int>>({width, std::stoi(at[4].str())})
                  : std::nullopt);
}

// Presses Ctrl+S in Ardour's main window and waits until the session file's time changes, which
// shows that the save took place and not just that the keys were sent.
bool ArdourRig::SaveWithKeys(ScreenConnection& ioScreen, Desktop& ioKeys)
{
    const auto main = MainWindow();
    if (!main)
        return false;
    std::error_code error;
    const auto saved = std::filesystem::last_write_time(SessionFile(), error);
    // A write within the same second may keep the time on a coarse file system.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // Ten pixels above the window's own area, where none of Ardour's controls can take the click:
    // a window at 100, 80 is clicked at 250, 70.
    ioScreen.Click(main->mScreenBounds.getPosition() + juce::Point<int>(150, -10));
    PumpMessages(300);
    ioKeys.PressWith({XK_Control_L}, XK_s);
    return PumpUntil([&] { return std::filesystem::last_write_time(SessionFile(), error) != saved; },
                     kArdourGuardMs);
}

std::optional<XWindowInfo> ArdourRig::MainWindow() const
{
    const std::string title = std::string(kSessionName) + " - Ardour";
    // Ardour puts an asterisk before the title while the session has unsaved changes, so both
    // forms are looked for.
    for (const std::string& name : {title, "*" + title})
        if (auto window = FindWindowNamed(name); window && window->mViewable)
            return window;
    return std::nullopt;
}

std::optional<XWindowInfo> ArdourRig::PluginWindow() const
{
    auto window = FindWindowNamed(kPluginWindow);
    if (window && window->mViewable)
        return window;
    return std::nullopt;
}

// Does nothing when Ardour already runs. True means only that the child was created; whether
// Ardour came up is for WaitForSession to tell.
bool ArdourRig::Start()
{
    if (IsRunning())
        return true;
    mPid = Spawn({kArdour, "-a", "-n", SessionFile().string()}, ArdourEnvironment(),
                 mRoot / "ardour.log");
    return mPid > 0;
}

bool ArdourRig::IsRunning() const
{
    if (mPid <= 0)
        return false;
    int status = 0;
    // 0 means that the child exists and has not ended. Asking also collects a child that has
    // ended; later calls then get -1, which reads as not running too.
    return waitpid(mPid, &status, WNOHANG) == 0;
}

bool ArdourRig::WaitForSession(int inGuardMs)
{
    // An Ardour that ended stops the wait at once instead of using up the guard time; the second
    // check turns that case into a failure.
    return PumpUntil([&] { return !IsRunning() || MainWindow(); }, inGuardMs) && IsRunning();
}

// Waits for a viewable editor view with both sides at least inMinSide long, since a view can exist
// before it has its size.
std::optional<XWindowInfo> ArdourRig::WaitForEditor(int inMinSide, int inGuardMs)
{
    std::optional<XWindowInfo> view;
    PumpUntil(
        [&]
        {
            if (!IsRunning())
                return true;
            view = FindWindowNamed(kEditorView);
            return view && view->mViewable && view->mScreenBounds.getWidth() >= inMinSide &&
                   view->mScreenBounds.getHeight() >= inMinSide;
        },
        inGuardMs);
    // The wait also ends when Ardour exits or the time is up, and view may then hold a window that
    // is hidden or too small, so the conditions are tested again.
    if (!view || !view->mViewable || view->mScreenBounds.getWidth() < inMinSide ||
        view->mScreenBounds.getHeight() < inMinSide)
        return std::nullopt;
    return view;
}

// Ends Ardour and whatever it started by asking the process group to terminate, and kills the
// group after 20 seconds. Nothing is saved here; SaveWithKeys has to come first. It may be called
// again, or without a start.
void ArdourRig::Stop()
{
    if (mPid <= 0)
        return;
    if (IsRunning())
    {
        kill(-mPid, SIGTERM);
        if (WaitFor(mPid, 20000) < 0)
        {
            kill(-mPid, SIGKILL);
            WaitFor(mPid, 20000);
        }
    }
    else
        WaitFor(mPid, 0);
    // Marks the rig as stopped, so that Start can launch Ardour again on the same session.
    mPid = -1;
}

// Starts append to the same log, so after a reload the text covers the earlier runs as well.
std::string ArdourRig::LogText() const
{
    return ReadAll(mRoot / "ardour.log");
}

// Looks the view up again, as its size and place may have changed since. When it is not found, the
// last known one is kept and the result is false.
bool ArdourEditor::Refresh()
{
    auto view = FindWindowNamed(ArdourRig::kEditorView);
    if (!view)
        return false;
    mView = *view;
    return true;
}

// The factor from the description's units to screen pixels: a window as wide as the reference
// gives 1, and so does a description without a reference width.
double ArdourEditor::Scale() const
{
    const auto width = ReferenceWidth(mRig.InstalledResources());
    return width ? Window().getWidth() / *width : 1.0;
}

std::optional<juce::Rectangle<int>> ArdourEditor::OnScreen(
    std::optional<juce::Rectangle<double>> inBox) const
{
    if (!inBox)
        return std::nullopt;
    // Scaled first and moved afterwards, because the window's position is already in pixels. At
    // scale 1 a box at 10, 20 in a window at 1000, 560 lands at 1010, 580.
    return (*inBox * Scale()).toNearestInt() + Window().getPosition();
}

// The place is computed from the installed description and the last refreshed window, not from
// what is drawn, so a result does not mean that the element is visible yet.
std::optional<juce::Rectangle<int>> ArdourEditor::Titled(const juce::String& inTitle) const
{
    return OnScreen(FindElementInBundle(mRig.InstalledResources(),
                                        [&](const juce::XmlElement& inElement)
                                        { return inElement.getStringAttribute("title") == inTitle; }));
}

std::optional<juce::Rectangle<int>> ArdourEditor::ControlOf(const juce::String& inParam) const
{
    return OnScreen(FindControlInBundle(mRig.InstalledResources(), inParam));
}
} // namespace Talvesk::Test
