#include "wrapperlib/src/GUI/DeveloperModes.h"

#include "basictools/log/CLog.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/SpecialFiles.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Talvesk::WrapperLib
{
namespace
{
// Points one environment variable somewhere else for the test's duration.
class ScopedEnv
{
public:
    ScopedEnv(const char* inName, const std::string& inValue) : mName(inName)
    {
        if (const char* old = std::getenv(inName))
            mOld = old;
        setenv(inName, inValue.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    const char* mName;
    std::optional<std::string> mOld;
};
} // namespace

TEST(DeveloperModes, MarkerFileBelowTheDataRootSwitchesItsModeOn)
{
    ::Talvesk::Test::TempDir data("kv-devmodes");
    ScopedEnv programData("TALVESK_PROGRAMDATA", data.Path().string());
    EXPECT_EQ(GetDeveloperModeMarkerPath("/srv/data", "debug"), "/srv/data/Talvesk/debugmode.txt");

    data.WriteFile("Talvesk/debugmode.txt", "");        // zero bytes are enough
    data.WriteFile("Talvesk/nks2mode.txt", "anything"); // the content is never read
    data.WriteFile("Talvesk/TutoEditormode.txt", "");   // the name's case counts
    struct Case
    {
        const char* mMode;
        bool mOn;
    };
    for (const Case& c : {Case{kDeveloperModeDebug, true}, Case{kDeveloperModeNks2, true},
                          Case{kDeveloperModeTutoEditor, false}, Case{"other", false}})
    {
        SCOPED_TRACE(c.mMode);
        EXPECT_EQ(IsDeveloperModeEnabled(c.mMode), c.mOn);
        EXPECT_EQ(IsDeveloperModeEnabled(c.mMode, data.Path().string()), c.mOn);
    }
    EXPECT_FALSE(IsDeveloperModeEnabled(kDeveloperModeDebug, ""));
}

// The marker is told by its status alone: a FIFO there (which opening would wait on), a folder
// or a link to a device leaves the mode off, said in the log, and the call returns at once.
TEST(DeveloperModes, OnlyARegularFileIsAMarker)
{
    using ::Talvesk::Test::FileKind;
    ::Talvesk::Test::TempDir data("kv-devmodes");
    for (const FileKind kind : ::Talvesk::Test::AllFileKinds())
    {
        SCOPED_TRACE(::Talvesk::Test::FileKindName(kind));
        const std::string marker =
            GetDeveloperModeMarkerPath(data.Path().string(), kDeveloperModeDebug);
        std::filesystem::remove_all(marker);
        ::Talvesk::Test::MakeFileOfKind(marker, kind, "");
        ::Talvesk::Test::LogCapture log;
        // An unreadable file is a marker too: it is never opened.
        const bool on = kind == FileKind::eRegular || kind == FileKind::eEmpty ||
                        kind == FileKind::eGarbage || kind == FileKind::eHuge ||
                        kind == FileKind::eUnreadable;
        EXPECT_EQ(IsDeveloperModeEnabled(kDeveloperModeDebug, data.Path().string()), on);
        EXPECT_EQ(log.Matching("is not a regular file: ignored").size(), on ? 0u : 1u);
    }
}

TEST(DeveloperModes, ActivateLogsWritesIntoTheLogFolderOfTheDataRoot)
{
    ::Talvesk::Test::TempDir data("kv-devlogs");
    ::Talvesk::Test::TempDir desktop("kv-desktop");
    ScopedEnv programData("TALVESK_PROGRAMDATA", data.Path().string());
    ScopedEnv desktopDir("XDG_DESKTOP_DIR", desktop.Path().string());
    desktop.WriteFile("sdk.log.conf", "ExtendedFilename 0\ngui notice\n");
    const auto cwdBefore = std::distance(std::filesystem::directory_iterator("."),
                                         std::filesystem::directory_iterator());

    std::string shown;
    ASSERT_TRUE(ActivateLogs("Kelvane V", [&](const std::string& inText) { shown = inText; }));
    CLog::Get().Reset(); // closes the file
    EXPECT_EQ(shown, "Logs activated on this session.");

    const auto log = data.Path() / "Talvesk" / "Logs" / "Kelvane V_Log.txt";
    std::ifstream file(log);
    ASSERT_TRUE(file.is_open()) << log;
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("Activate Logs for this session"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              cwdBefore);
}
} // namespace Talvesk::WrapperLib
