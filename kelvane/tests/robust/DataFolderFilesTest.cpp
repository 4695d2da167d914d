// Every file the plug-in reads, tests or writes in the data folder (its marker files included),
// replaced by what a careless user or a broken tool may leave there: a FIFO (opening it for
// reading waits for a writer, for writing waits for a reader), a link to /dev/zero (never
// ends), a folder, a 300 MB file and garbage. initialize, createView, each developer shortcut of
// the editor and terminate all return; what the user put there is still there afterwards.
//
// Each step runs on the test's thread, the message thread, under a watchdog whose bound is far
// beyond any scheduling delay: a step that blocks ends the program with its name instead of
// hanging the run. The slowest time of each step is printed for the record, never asserted.
#include "kelvane/tests/ControllerTestRig.h"
#include "kelvane/tests/robust/CaseNames.h"

#include "testsupport/MessagePump.h"
#include "testsupport/src/SpecialFiles.h"
#include "wrapperlib/src/GUI/ZudadEditorContent.h"
#include "wrapperlib/src/VST3/ZudadBaseView.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace fs = std::filesystem;
using ::Talvesk::Test::FileKind;

constexpr auto kHangGuard = std::chrono::seconds(30);

// The debug window is a window of the toolkit's on the test's server: Xlib in threaded mode,
// and a harmless X error must not end the program.
// (Xlib's header is left out: its macros would rewrite the toolkit's names.)
extern "C"
{
    int XInitThreads();
    using XlibErrorHandler = int (*)(void*, void*);
    XlibErrorHandler XSetErrorHandler(XlibErrorHandler);
}
const bool kXlibReady = []
{
    XInitThreads();
    XSetErrorHandler([](void*, void*) { return 0; });
    return true;
}();

// The slowest run of each step over the whole table, in milliseconds.
std::map<std::string, double>& Slowest()
{
    static std::map<std::string, double> slowest;
    return slowest;
}

// Runs inStep here; ends the process when it has not returned within kHangGuard.
void Bounded(const std::string& inWhat, const std::function<void()>& inStep)
{
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::thread watchdog(
        [&done, inWhat]
        {
            if (done.wait_for(kHangGuard) == std::future_status::ready)
                return;
            std::cerr << "hang: " << inWhat << " did not return" << std::endl;
            std::_Exit(1); // the stuck step cannot be left
        });
    const auto start = std::chrono::steady_clock::now();
    try
    {
        inStep();
    }
    catch (...)
    {
        finished.set_value();
        watchdog.join();
        throw;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    finished.set_value();
    watchdog.join();
    double& slowest = Slowest()[inWhat];
    slowest = std::max(slowest, ms);
}

struct DataFile
{
    const char* mName;
    // Below the data root's "Talvesk" folder (or the desktop), "@" standing for the product's
    // name.
    const char* mPath;
    // A regular file there is the plug-in's own to replace (a log): only what is no regular
    // file must stay.
    bool mReplacedWhenRegular = false;
    // Something the instrument cannot start without, or that takes the place of one of the
    // bundle's files: initialize may refuse (logged) instead of starting.
    bool mMayRefuse = false;
    bool mOnDesktop = false;
};

// What the plug-in looks at in the data folder during initialize, the editor's opening, the
// developer shortcuts and terminate, as a trace of its file calls lists them.
const DataFile kSettingsFiles[] = {
    {"preferences", "@/tmp/plugin.pref.xml"},
    {"MIDI configuration", "@/tmp/plugin.prefmidi.xml"},
    {"accessibility state", "AccessibilityState.txt"},
    {"default preset", "tmp/defaultpreset.pref"},
    {"featured presets", "Presets/Kelvane V/presets.featured.xml"},
    {"preset database", "Presets/db.db3"},
};
const DataFile kLogFiles[] = {
    {"activated log", "Logs/@_Log.txt", true},
    {"log configuration on the desktop", "sdk.log.conf", false, false, true},
    {"product log configuration", "@/log.conf"},
    {"product resources log configuration", "@/resources/log.conf"},
};
const DataFile kDescriptionFiles[] = {
    {"instrument description", "@/@.xml", false, true},
    {"actions description", "@/@_actions.xml", false, true},
    {"GUI description", "@/@_gui.xml", false, true},
    {"resources instrument description", "@/resources/@.xml", false, true},
    {"resources actions description", "@/resources/@_actions.xml", false, true},
    {"resources GUI description", "@/resources/@_gui.xml", false, true},
    {"skins", "@/gui_xml/skins", false, true},
    {"resources skins", "@/resources/gui_xml/skins", false, true},
};
const DataFile kMarkersAndLibraries[] = {
    {"sound design marker", "sounddesignmode.txt"},
    {"validator marker", "validatormode.txt"},
    {"debug marker", "debugmode.txt"},
    {"tutorial editor marker", "tutoeditormode.txt"},
    {"NKS2 marker", "nks2mode.txt"},
    {"tooltip marker", "tooltipmode.txt"},
    {"MIDI output library", "Shared/x64/quorlis.so"},
    {"database library", "Shared/x64/sqlite.so"},
    {"processor library", "Shared/x64/libkelvaneProcessor.so", false, true},
};

const FileKind kKinds[] = {FileKind::eFifo, FileKind::eLinkToZero, FileKind::eDirectory,
                           FileKind::eHuge, FileKind::eGarbage};

fs::path PathOf(ControllerTestRig& inRig, const fs::path& inDesktop, const DataFile& inFile)
{
    std::string relative = inFile.mPath;
    const std::string product = inRig.ProductName();
    for (size_t at = relative.find('@'); at != std::string::npos; at = relative.find('@'))
        relative.replace(at, 1, product);
    return inFile.mOnDesktop ? inDesktop / relative : inRig.DataRoot() / "Talvesk" / relative;
}

struct Shortcut
{
    const char* mName;
    juce::KeyPress mKey;
};

// The developer shortcuts, each pressed in this order: the debug window opened and closed (also
// in its control form), the developer reload of the GUI, and the activation of the logs (last:
// it restarts the logger).
std::vector<Shortcut> DeveloperShortcuts()
{
    const int shift = juce::ModifierKeys::shiftModifier;
    const int control = juce::ModifierKeys::ctrlModifier;
    const int alt = juce::ModifierKeys::altModifier;
    return {
        {"Shift+D (open)", juce::KeyPress('D', shift, 'D')},
        {"Shift+D (close)", juce::KeyPress('D', shift, 'D')},
        {"Ctrl+Shift+D (open)", juce::KeyPress('D', shift | control, 'D')},
        {"Ctrl+Shift+D (close)", juce::KeyPress('D', shift | control, 'D')},
        {"Shift+R", juce::KeyPress('R', shift, 'R')},
        {"Alt+L", juce::KeyPress('L', alt, 'l')},
    };
}

class DataFolderFilesTest : public ::testing::TestWithParam<DataFile>
{
public:
    static void TearDownTestSuite()
    {
        for (const auto& [step, ms] : Slowest())
            std::cout << "[ SLOWEST  ] " << step << ": " << ms << " ms\n";
    }
};

TEST_P(DataFolderFilesTest, EveryStepReturnsAndTheUsersFileStays)
{
    const DataFile& file = GetParam();
    for (const FileKind kind : kKinds)
    {
        const std::string kindName = ::Talvesk::Test::FileKindName(kind);
        SCOPED_TRACE(std::string(file.mName) + ": " + kindName);
        ControllerTestRig rig;
        // The sdk.log.conf of the log activation is looked for on the desktop.
        const ::Talvesk::Test::TempDir desktop("kv-desktop");
        const Platform::ScopedEnvironmentVariable desktopDir("XDG_DESKTOP_DIR",
                                                             desktop.Path().string());
        const fs::path path = PathOf(rig, desktop.Path(), file);
        // Debug mode on, so that the developer shortcuts act (the debug marker's own row aside).
        const fs::path debugMarker = rig.DataRoot() / "Talvesk" / "debugmode.txt";
        if (path != debugMarker)
            ::Talvesk::Test::MakeFileOfKind(debugMarker, FileKind::eRegular, "");
        std::error_code error;
        fs::remove_all(path, error);
        ::Talvesk::Test::MakeFileOfKind(path, kind, "");

        auto controller = rig.MakeController();
        controller->LocateDescriptionFiles("kelvane_vst3");
        Steinberg::tresult initialized = Steinberg::kResultFalse;
        Bounded("initialize", [&] { initialized = controller->initialize(rig.HostContext()); });
        if (!file.mMayRefuse)
        {
            EXPECT_EQ(initialized, Steinberg::kResultOk);
        }
        else if (initialized != Steinberg::kResultOk)
        {
            EXPECT_FALSE(rig.Log().Matching("error").empty()) << "refused without a word";
        }
        Steinberg::IPlugView* view = nullptr;
        if (initialized == Steinberg::kResultOk)
            Bounded("createView",
                    [&] { view = controller->createView(Steinberg::Vst::ViewType::kEditor); });
        EXPECT_EQ(view != nullptr, initialized == Steinberg::kResultOk);
        if (view != nullptr)
        {
            auto& content = dynamic_cast<WrapperLib::ZudadEditorContent&>(
                static_cast<WrapperLib::ZudadBaseView*>(view)->GetContent());
            WrapperLib::EditorHostView& editor = content.GetHostView();
            for (const Shortcut& shortcut : DeveloperShortcuts())
            {
                Bounded(shortcut.mName, [&] { editor.keyPressed(shortcut.mKey); });
                // The reload runs from a timer, after a short delay.
                if (std::string(shortcut.mName) == "Shift+R")
                    Bounded("GUI reload", [] { ::Talvesk::Test::PumpMessages(300); });
            }
            Bounded("view release", [&] { view->release(); });
        }
        Steinberg::tresult terminated = Steinberg::kResultFalse;
        Bounded("terminate", [&] { terminated = controller->terminate(); });
        EXPECT_EQ(terminated, Steinberg::kResultOk);
        controller = nullptr;

        if (file.mReplacedWhenRegular && (kind == FileKind::eHuge || kind == FileKind::eGarbage))
            continue;
        std::string what;
        std::string besideWhat;
        bool kept = ::Talvesk::Test::StillHolds(path, kind, what) ||
                    ::Talvesk::Test::StillHolds(path.string() + ".bad", kind, besideWhat);
        // A damaged preset database is set aside under a dated name and a new one is built.
        const std::string damaged = path.filename().string() + ".damaged-";
        for (const auto& entry : fs::directory_iterator(path.parent_path(), error))
            if (!kept && entry.path().filename().string().starts_with(damaged))
                kept = ::Talvesk::Test::StillHolds(entry.path(), kind, besideWhat);
        EXPECT_TRUE(kept) << path << ": " << what;
    }
}

// Suites of a few rows each, so that the table runs side by side: under ThreadSanitizer a row
// takes half a minute, and the whole table in one suite passed its time limit.
INSTANTIATE_TEST_SUITE_P(Settings, DataFolderFilesTest, ::testing::ValuesIn(kSettingsFiles),
                         CaseName<DataFile>);
INSTANTIATE_TEST_SUITE_P(Logs, DataFolderFilesTest, ::testing::ValuesIn(kLogFiles),
                         CaseName<DataFile>);
INSTANTIATE_TEST_SUITE_P(Descriptions, DataFolderFilesTest, ::testing::ValuesIn(kDescriptionFiles),
                         CaseName<DataFile>);
INSTANTIATE_TEST_SUITE_P(Markers, DataFolderFilesTest, ::testing::ValuesIn(kMarkersAndLibraries),
                         CaseName<DataFile>);
} // namespace
} // namespace Talvesk::Kelvane
