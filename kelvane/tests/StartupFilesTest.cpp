// Every file the controller reads at start-up, replaced by each thing a user or a broken tool
// may leave there: initialize returns (a FIFO must not wait for a writer, a link to /dev/zero
// must not be read without end), the case is logged, and what the user put there is still
// there after terminate (a preferences file that could not be read is kept beside it as
// ".bad", as the preferences always do).
#include "kelvane/tests/ControllerTestRig.h"

#include "testsupport/src/SpecialFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <iterator>
#include <string>

namespace Talvesk::Kelvane
{
namespace
{
namespace fs = std::filesystem;
using ::Talvesk::Test::FileKind;

// Far beyond any scheduling delay: only a real hang reaches it.
constexpr auto kHangGuard = std::chrono::seconds(30);

std::string ReadText(const fs::path& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

struct StartupFile
{
    const char* mName;
    // Where the file lies for this rig.
    std::function<fs::path(ControllerTestRig&)> mPath;
    // The content of a good file.
    std::function<std::string(ControllerTestRig&)> mGoodContent;
    // Whether a bad file may be kept beside its path as ".bad" (the preferences).
    bool mKeptAsBad = false;
    // Whether the log capture sees what is said about the file: the logger reports on its own
    // configuration file through its own output, before the capture's.
    bool mLogged = true;
    // A bundle resource the instrument cannot start without: any other content fails
    // initialize (logged) instead of a start with parts missing.
    bool mRequired = false;
};

void PrintTo(const StartupFile& inFile, std::ostream* outStream)
{
    *outStream << inFile.mName;
}

fs::path DataFolder(ControllerTestRig& inRig)
{
    return inRig.DataRoot() / "Talvesk";
}
fs::path Resource(ControllerTestRig& inRig, const std::string& inName)
{
    return fs::path(inRig.ResourcesFolder()) / inName;
}

const StartupFile kStartupFiles[] = {
    {"preferences",
     [](ControllerTestRig& inRig)
     { return DataFolder(inRig) / inRig.ProductName() / "tmp" / "plugin.pref.xml"; },
     [](ControllerTestRig&)
     { return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode/>"); },
     true},
    {"MIDI configuration",
     [](ControllerTestRig& inRig)
     { return DataFolder(inRig) / inRig.ProductName() / "tmp" / "plugin.prefmidi.xml"; },
     [](ControllerTestRig&)
     { return std::string("<rootnode version=\"2\"><midiconfig name=\"Mine\"/></rootnode>"); }},
    {"accessibility state",
     [](ControllerTestRig& inRig) { return DataFolder(inRig) / "AccessibilityState.txt"; },
     [](ControllerTestRig&) { return std::string("1"); }},
    {"mapping preferences",
     [](ControllerTestRig& inRig) { return Resource(inRig, "mapping.pref.xml"); },
     [](ControllerTestRig& inRig) { return ReadText(Resource(inRig, "mapping.pref.xml")); },
     false, true, true},
    {"log configuration", [](ControllerTestRig& inRig) { return Resource(inRig, "log.conf"); },
     // Comments only: the capture keeps its own configuration.
     [](ControllerTestRig&) { return std::string("# no settings\n"); }, false, false},
    {"default preset",
     [](ControllerTestRig& inRig) { return DataFolder(inRig) / "tmp" / "defaultpreset.pref"; },
     [](ControllerTestRig&)
     {
         return std::string("22 serialization::archive 10 0 7 0 7 1 A 1 B 68 0  7 Unknown 0 0 0 0 "
                            "0 0 0  0 0  0 0 0 0 -1 0 0 0  0 0 0 0 0 0 0 7 0 0 0 0 0 0 1 0 0 0 1 "
                            "C 0.5 0 0");
     }},
    {"featured presets",
     [](ControllerTestRig& inRig)
     {
         // The presets lie beside the resources folder.
         return fs::path(inRig.ResourcesFolder()).parent_path().parent_path() / "preset" /
                "Kelvane V" / "presets.featured.xml";
     },
     [](ControllerTestRig&) { return std::string("<rootnode/>"); }},
};

class StartupFilesTest : public ::testing::TestWithParam<StartupFile>
{
};

// Runs initialize on a thread of its own, so that a hang fails the test instead of the run.
Steinberg::tresult InitializeGuarded(ControllerTestRig& ioRig, KelvaneController& ioController)
{
    auto done = std::async(std::launch::async,
                           [&] { return ioController.initialize(ioRig.HostContext()); });
    if (done.wait_for(kHangGuard) != std::future_status::ready)
    {
        ADD_FAILURE() << "hang: initialize did not return";
        std::cerr << "hang: initialize did not return\n";
        std::_Exit(1); // the stuck thread cannot be joined
    }
    return done.get();
}

TEST_P(StartupFilesTest, InitializeReturnsLogsAndKeepsTheUsersFile)
{
    const StartupFile& file = GetParam();
    for (const FileKind kind : ::Talvesk::Test::AllFileKinds())
    {
        SCOPED_TRACE(std::string(file.mName) + ": " + ::Talvesk::Test::FileKindName(kind));
        if (kind == FileKind::eUnreadable && ::Talvesk::Test::ReadsEveryFile())
        {
            std::cout << "[ SKIPPED  ] " << file.mName
                      << ", unreadable: running as root, every file is readable\n";
            continue;
        }
        ControllerTestRig rig;
        const fs::path path = file.mPath(rig);
        const std::string good = file.mGoodContent(rig);
        std::error_code error;
        fs::remove(path, error);
        ::Talvesk::Test::MakeFileOfKind(path, kind, good);

        auto controller = rig.MakeController();
        controller->LocateDescriptionFiles("kelvane_vst3");
        const bool starts = kind == FileKind::eRegular || !file.mRequired;
        EXPECT_EQ(InitializeGuarded(rig, *controller),
                  starts ? Steinberg::kResultOk : Steinberg::kResultFalse);
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        controller = nullptr;

        std::string what;
        std::string besideWhat;
        const bool kept = ::Talvesk::Test::StillHolds(path, kind, what) ||
                          (file.mKeptAsBad &&
                           ::Talvesk::Test::StillHolds(path.string() + ".bad", kind, besideWhat));
        EXPECT_TRUE(kept) << path << ": " << what;
        if (kind == FileKind::eRegular || !file.mLogged)
            continue;
        // Reported, and not over and over: the read and, for the preferences, the keeping of
        // the unreadable file at the next save are separate lines.
        const size_t lines = rig.Log().Matching(path.filename().string()).size();
        EXPECT_GE(lines, 1u);
        EXPECT_LE(lines, 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, StartupFilesTest, ::testing::ValuesIn(kStartupFiles),
                         [](const ::testing::TestParamInfo<StartupFile>& inInfo)
                         {
                             std::string name;
                             for (const char* c = inInfo.param.mName; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
} // namespace
} // namespace Talvesk::Kelvane
