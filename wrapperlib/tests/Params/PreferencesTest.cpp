/*
 * Tests saving and loading of plugin preferences against real files. The fixture gives each test a
 * folder of its own, and the helpers read and write the raw text, so the tests compare exact file
 * contents and not only a round trip. Load replaces the values in memory and reports trouble
 * through its result and the log. Save is tested for what it must not destroy: a file that could
 * not be read, a link set by the user, and the previous file when writing fails. One object often
 * serves several rounds of a test, so the order of the Load and Save calls matters.
 */
#include "wrapperlib/src/Params/Preferences.h"

#include "basictools/platform/Platform.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;

// Binary mode gives the bytes as they are on disk. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadText(const fs::path& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Creates missing parent folders and overwrites the file in place, following a link if there is
// one. The temporary stream is closed at the end of the statement, so a Load right after it sees
// the whole text.
void WriteText(const fs::path& inPath, const std::string& inText)
{
    fs::create_directories(inPath.parent_path());
    std::ofstream(inPath, std::ios::binary) << inText;
}

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

class PreferencesTest : public Test::ProcessLogFixture
{
protected:
    void SetUp() override
    {
        Configure("gui notice\n");
        // The folder carries the name of the running test, so tests that share the data root do
        // not meet each other's files.
        mSlotFolder = fs::path(Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData)) /
                      "Talvesk" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder for the file has to exist beforehand, because Save does not create it. The
        // path given to SetFolder ends in "resources" without a slash, so that last part is
        // dropped and "tmp" lies beside it.
        fs::create_directories(mSlotFolder / "tmp");
        mPreferences.SetFolder((mSlotFolder / "resources").string());
    }
    void TearDown() override
    {
        fs::remove_all(mSlotFolder);
        ProcessLogFixture::TearDown();
    }

    fs::path FilePath() const { return mSlotFolder / "tmp" / "plugin.pref.xml"; }
    fs::path BadPath() const { return mSlotFolder / "tmp" / "plugin.pref.xml.bad"; }

    // The level and the text must belong to the same entry; an error somewhere and the text
    // elsewhere do not count. The text may be any part of the message.
    bool Logged(const std::string& inLevel, const std::string& inText)
    {
        const auto messages = Messages();
        const auto levels = Levels();
        for (size_t i = 0; i < messages.size() && i < levels.size(); ++i)
            if (levels[i] == inLevel && messages[i].find(inText) != std::string::npos)
                return true;
        return false;
    }

    fs::path mSlotFolder;
    Preferences mPreferences;
};

TEST(PreferencesFolder, FileLiesInTheTmpFolderBesideThePathOrNowhere)
{
    // Everything after the last slash or backslash is dropped, then "tmp/plugin.pref.xml" is
    // added. So "/data/instrument/" keeps its last folder, while "/data/instrument" loses it and
    // gives "/data/tmp/plugin.pref.xml".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:/Data/Instrument/resources/x", "C:/Data/Instrument/resources/tmp/plugin.pref.xml"},
        {"C:\\Data\\Instrument\\resources\\x", "C:/Data/Instrument/resources/tmp/plugin.pref.xml"},
        {"/data/instrument/", "/data/instrument/tmp/plugin.pref.xml"},
        {"/data/instrument", "/data/tmp/plugin.pref.xml"},
        // Without a folder (or in the root folder) nothing would be left but the shared /tmp.
        {"x", ""},
        {"", ""},
        {"/x", ""},
        {"\\x", ""},
    };
    for (const auto& [path, expected] : cases)
    {
        Preferences preferences;
        preferences.SetFolder(path);
        EXPECT_EQ(preferences.GetFilePath(), expected) << path;
    }
}

TEST_F(PreferencesTest, SavesEveryKindInFileOrderAndReadsItBack)
{
    mPreferences.SetParamFloat("Volume", 0.5f);
    mPreferences.SetParamFloat("Tune", -12.25f);
    // Set in the order Zoom, Alpha but expected in the file as Alpha, Zoom: the gui values lie in
    // a map sorted by name, while the float parameters keep the order in which they were set.
    mPreferences.GuiValues()["Zoom"] = 1.5f;
    mPreferences.GuiValues()["Alpha"] = 2.0f;
    mPreferences.GuiStrings()["Skin"] = "Dark & <\"Bold\">";
    const uint8_t bytes[] = {1, 2, 3};
    mPreferences.SetParamData("Blob", bytes, sizeof(bytes));
    // An entry without bytes is still an entry: it is written with an empty attribute and must
    // come back as an empty list instead of vanishing.
    mPreferences.SetParamData("Empty", nullptr, 0);
    ASSERT_TRUE(mPreferences.Save());

    // The text value is put in single quotes because it contains double ones. The bytes 1, 2, 3
    // are 24 bits, read in groups of six as 0, 16, 8, 3, which Base64 writes as AQID.
    EXPECT_EQ(ReadText(FilePath()),
              kDeclaration + "<rootnode>\n"
                             "\t<param name=\"Volume\" value=\"0.500000\"/>\n"
                             "\t<param name=\"Tune\" value=\"-12.250000\"/>\n"
                             "\t<gui name=\"Alpha\" value=\"2.000000\"/>\n"
                             "\t<gui name=\"Zoom\" value=\"1.500000\"/>\n"
                             "\t<guiStr name=\"Skin\" value='Dark &amp; &lt;\"Bold\"&gt;'/>\n"
                             "\t<param name=\"Blob\" data=\"AQID\"/>\n"
                             "\t<param name=\"Empty\" data=\"\"/>\n"
                             "</rootnode>\n\n");

    Preferences loaded;
    loaded.SetFolder((mSlotFolder / "resources").string());
    ASSERT_TRUE(loaded.Load());
    // Comparing floats exactly is fine here: 0.5 and -12.25 are exact in binary and need no more
    // than the six decimals written.
    EXPECT_EQ(loaded.GetFloatParams(),
              (Preferences::FloatParams{{"Volume", 0.5f}, {"Tune", -12.25f}}));
    EXPECT_EQ(loaded.GuiValues(), (std::map<std::string, float>{{"Alpha", 2.0f}, {"Zoom", 1.5f}}));
    EXPECT_EQ(loaded.GuiStrings().at("Skin"), "Dark & <\"Bold\">");
    EXPECT_EQ(loaded.GetDataParams(),
              (Preferences::DataParams{{"Blob", {1, 2, 3}}, {"Empty", {}}}));
}

TEST_F(PreferencesTest, SavingEmptyPreferencesWritesTheDeclarationAndAnEmptyRoot)
{
    ASSERT_TRUE(mPreferences.Save());
    EXPECT_EQ(ReadText(FilePath()), kDeclaration + "<rootnode/>\n\n");
    ASSERT_TRUE(mPreferences.Load());
    EXPECT_TRUE(mPreferences.GetFloatParams().empty());
}

TEST_F(PreferencesTest, AFileThatHoldsTheSameTextIsLeftAsItIs)
{
    // The inode tells whether Save replaced the file, which the content alone cannot show when the
    // text is the same. A file that cannot be queried gives 0.
    auto inode = [&]
    {
        struct stat status{};
        return ::stat(FilePath().c_str(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    struct Case
    {
        const char* mWhat;
        std::function<void()> mChange;
        bool mWritten;
    };
    // The cases run in this order on one object and build on each other. The last one changes the
    // file behind the object's back, so Save has to compare with what is on disk, not with what it
    // wrote last.
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"a value changed", [&] { mPreferences.SetParamFloat("Volume", 0.25f); }, true},
        {"a setting added", [&] { mPreferences.GuiValues()["Zoom"] = 2.0f; }, true},
        {"the file changed", [&] { WriteText(FilePath(), kDeclaration + "<rootnode/>\n\n"); },
         true},
    };
    mPreferences.SetParamFloat("Volume", 0.5f);
    ASSERT_TRUE(mPreferences.Save());
    for (const Case& c : cases)
    {
        // Taken before the change. WriteText overwrites in place and keeps the inode, so a
        // different number afterwards comes from Save.
        const ino_t before = inode();
        c.mChange();
        ASSERT_TRUE(mPreferences.Save()) << c.mWhat;
        EXPECT_EQ(inode() != before, c.mWritten) << c.mWhat;
    }
    EXPECT_EQ(ReadText(FilePath()), kDeclaration + "<rootnode>\n"
                                                   "\t<param name=\"Volume\" value=\"0.250000\"/>\n"
                                                   "\t<gui name=\"Zoom\" value=\"2.000000\"/>\n"
                                                   "</rootnode>\n\n");
}

TEST_F(PreferencesTest, NumbersIgnoreACommaDecimalLocale)
{
    ::Talvesk::Test::ScopedCommaDecimalLocale locale;
    // Without a locale that really uses the comma, the test would pass and prove nothing.
    ASSERT_TRUE(::Talvesk::Test::ScopedCommaDecimalLocale::IsActive());
    WriteText(FilePath(), kDeclaration + "<rootnode><param name=\"Cutoff\" value=\"0.75\"/>"
                                         "<gui name=\"Zoom\" value=\"1.25\"/></rootnode>");
    ASSERT_TRUE(mPreferences.Load());
    // A conversion that follows the locale would stop at the point and read 0.75 as 0; when
    // writing, it would give 0,750000.
    EXPECT_EQ(mPreferences.GetFloatParams(), (Preferences::FloatParams{{"Cutoff", 0.75f}}));
    EXPECT_EQ(mPreferences.GuiValues().at("Zoom"), 1.25f);

    ASSERT_TRUE(mPreferences.Save());
    const std::string text = ReadText(FilePath());
    EXPECT_NE(text.find("value=\"0.750000\""), std::string::npos) << text;
    EXPECT_NE(text.find("value=\"1.250000\""), std::string::npos) << text;
}

TEST_F(PreferencesTest, RepeatedNamesAreAllKeptAndOnlyTheFirstIsChanged)
{
    WriteText(FilePath(), kDeclaration + "<rootnode>"
                                         "<param name=\"A\" value=\"1\"/>"
                                         "<param name=\"A\" value=\"2\"/>"
                                         "<param name=\"Both\" value=\"3\" data=\"AQID\"/>"
                                         "<other name=\"Ignored\" value=\"4\"/>"
                                         "</rootnode>");
    ASSERT_TRUE(mPreferences.Load());
    // Both entries named A stay, in file order, and the element of an unknown kind is skipped
    // without making the load fail.
    EXPECT_EQ(mPreferences.GetFloatParams(), (Preferences::FloatParams{{"A", 1.0f}, {"A", 2.0f}}));
    // An element with both attributes is a data entry.
    EXPECT_EQ(mPreferences.GetDataParams(), (Preferences::DataParams{{"Both", {1, 2, 3}}}));

    mPreferences.SetParamFloat("A", 7.0f);
    ASSERT_TRUE(mPreferences.Save());
    const std::string text = ReadText(FilePath());
    EXPECT_NE(text.find("<param name=\"A\" value=\"7.000000\"/>\n\t<param name=\"A\" "
                        "value=\"2.000000\"/>"),
              std::string::npos)
        << text;
}

TEST_F(PreferencesTest, BadDataKeepsTheBytesDecodedBeforeTheFault)
{
    // The first four characters decode to 1, 2, 3; the asterisk is not a Base64 character, so
    // decoding ends there and the second group is not used.
    WriteText(FilePath(), kDeclaration + "<rootnode><param name=\"Blob\" data=\"AQID*AQID\"/>"
                                         "<param name=\"After\" value=\"1\"/></rootnode>");
    // Bad data in one entry does not fail the load: the element after it is still read, and the
    // fault is reported in the log.
    EXPECT_TRUE(mPreferences.Load());
    EXPECT_EQ(mPreferences.GetDataParams(), (Preferences::DataParams{{"Blob", {1, 2, 3}}}));
    EXPECT_EQ(mPreferences.GetFloatParams(), (Preferences::FloatParams{{"After", 1.0f}}));
    EXPECT_TRUE(Logged("error", "bad data for data pref Blob"));
}

TEST_F(PreferencesTest, MissingFileIsANotice)
{
    // A value set before the load shows that Load clears the old values even when there is no file
    // to read.
    mPreferences.GuiValues()["Stale"] = 1.0f;
    EXPECT_FALSE(mPreferences.Load());
    EXPECT_TRUE(mPreferences.GuiValues().empty());
    EXPECT_TRUE(Logged("notice", "xml pref file not found : " + FilePath().string()));
}

// A file that cannot be read must not be replaced by defaults: it is kept as ".bad" by the next
// save. What was read before the fault stays loaded.
TEST_F(PreferencesTest, UnreadableFileIsKeptAsBadBeforeTheNextSave)
{
    struct Case
    {
        const char* what;
        std::string content;
        Preferences::FloatParams loaded;
        std::string logged;
    };
    // The load ends at the first fault: in the case of the gui element without a value, A comes
    // before it and is kept, while B comes after it and is not read.
    const std::vector<Case> cases = {
        {"malformed",
         "<rootnode><param name=\"A\" value=\"1\"",
         {},
         "Error on parse preferences file"},
        {"no root", kDeclaration + "<other/>", {}, "Error on opening preferences XML file"},
        {"empty", "", {}, "Error on opening preferences XML file"},
        {"gui without value",
         kDeclaration + "<rootnode><param name=\"A\" value=\"1\"/><gui name=\"Zoom\"/>"
                        "<param name=\"B\" value=\"2\"/></rootnode>",
         {{"A", 1.0f}},
         "Attribute (value) required not defined"},
        {"element without name",
         kDeclaration + "<rootnode><param value=\"1\"/></rootnode>",
         {},
         "Attribute (name) required not defined"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Takes away the copy kept in the previous round, so that the file found later is the one
        // of this round.
        fs::remove(BadPath());
        WriteText(FilePath(), c.content);
        EXPECT_FALSE(mPreferences.Load());
        // Must be exactly the values of this file, so the "New" value set in the previous round
        // has to be gone as well.
        EXPECT_EQ(mPreferences.GetFloatParams(), c.loaded);
        EXPECT_TRUE(Logged("error", c.logged));

        mPreferences.SetParamFloat("New", 0.25f);
        ASSERT_TRUE(mPreferences.Save());
        // Saving first sets the unreadable file aside with its content unchanged and then writes
        // the new one under the usual name.
        EXPECT_EQ(ReadText(BadPath()), c.content);
        EXPECT_NE(ReadText(FilePath()).find("name=\"New\""), std::string::npos);

        // Saved once, the file is ours again: the next save leaves the kept copy alone.
        fs::remove(BadPath());
        ASSERT_TRUE(mPreferences.Save());
        EXPECT_FALSE(fs::exists(BadPath()));
    }

    // A file mended before the next load is read and saved as usual.
    WriteText(FilePath(), "<rootnode>");
    // This failed load marks the file as one to keep; the successful load after it has to take the
    // mark back, or the next save would set a good file aside.
    EXPECT_FALSE(mPreferences.Load());
    WriteText(FilePath(), kDeclaration + "<rootnode/>");
    EXPECT_TRUE(mPreferences.Load());
    ASSERT_TRUE(mPreferences.Save());
    EXPECT_FALSE(fs::exists(BadPath()));
}

// A link the user put at the file's path stays a link: the save goes through it to a regular
// file inside the data root, and is skipped (logged) for anything else.
TEST_F(PreferencesTest, SaveKeepsTheUsersLink)
{
    const fs::path dataRoot = mSlotFolder.parent_path();
    const fs::path inside = mSlotFolder / "synced" / "my.pref.xml";
    WriteText(inside, kDeclaration + "<rootnode><param name=\"A\" value=\"1\"/></rootnode>");
    fs::create_symlink(inside, FilePath());
    ASSERT_TRUE(mPreferences.Load());
    EXPECT_EQ(mPreferences.GetFloatParams(), (Preferences::FloatParams{{"A", 1.0f}}));
    mPreferences.SetParamFloat("B", 0.5f);
    ASSERT_TRUE(mPreferences.Save());
    EXPECT_TRUE(fs::is_symlink(FilePath()));
    EXPECT_EQ(fs::read_symlink(FilePath()), inside);
    EXPECT_NE(ReadText(inside).find("name=\"B\""), std::string::npos);
    // Resolving both paths first makes the comparison hold even if the data root is itself reached
    // through a link.
    EXPECT_TRUE(fs::canonical(inside).string().starts_with(fs::canonical(dataRoot).string()));

    struct Case
    {
        const char* mWhat;
        fs::path mTarget;
    };
    // The process id in the name keeps test runs going on at the same time from using the same
    // file.
    const fs::path outside =
        fs::temp_directory_path() / ("kv-pref-outside-" + std::to_string(::getpid()) + ".xml");
    const std::string theirs =
        kDeclaration + "<rootnode><param name=\"T\" value=\"1\"/></rootnode>";
    WriteText(outside, theirs);
    const Case cases[] = {
        {"link to a file outside the data root", outside},
        {"link to /dev/zero", "/dev/zero"},
        {"dangling link", mSlotFolder / "gone.xml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Removes the link of the previous round, not the file it points to.
        fs::remove(FilePath());
        fs::create_symlink(c.mTarget, FilePath());
        // The result is not checked, as the targets differ in what can be read from them. Whatever
        // Load made of them, Save has to refuse.
        mPreferences.Load();
        mPreferences.SetParamFloat("B", 0.5f);
        EXPECT_FALSE(mPreferences.Save());
        EXPECT_TRUE(Logged("warning", "Preferences not saved, the user's " + FilePath().string()));
        EXPECT_TRUE(fs::is_symlink(FilePath()));
        EXPECT_EQ(fs::read_symlink(FilePath()), c.mTarget);
    }
    // The refused saves and loads left the target outside the data root untouched.
    EXPECT_EQ(ReadText(outside), theirs);
    // Lies outside the test's folder, so TearDown would not remove it.
    fs::remove(outside);
}

TEST_F(PreferencesTest, WithoutAFolderLoadAndSaveFailAndWriteNothing)
{
    Preferences preferences;
    // A name without a slash gives an empty file path, so there is no place to write to or read
    // from.
    preferences.SetFolder("plugin");
    preferences.SetParamFloat("A", 1.0f);
    EXPECT_FALSE(preferences.Save());
    EXPECT_FALSE(preferences.Load());
    // Exactly one error from Save and one from Load, and nothing else in the log.
    EXPECT_EQ(Levels(), (std::vector<std::string>{"error", "error"}));
}

TEST_F(PreferencesTest, SaveIntoAMissingFolderFailsWithALoggedError)
{
    mPreferences.SetFolder((mSlotFolder / "nowhere" / "resources").string());
    EXPECT_FALSE(mPreferences.Save());
    EXPECT_TRUE(Logged("error", "Failed to save preferences on file"));
}

// The file-size limit makes the write fail part-way, as a full disk would (root ignores a
// read-only folder, not this limit).
TEST_F(PreferencesTest, SaveFailingPartWayKeepsThePreviousFile)
{
    mPreferences.SetParamFloat("Old", 1.0f);
    ASSERT_TRUE(mPreferences.Save());
    const std::string before = ReadText(FilePath());

    // Each of these entries takes at least 41 bytes, so the text comes to more than 8000 bytes and
    // goes far beyond the limit of 256 set below.
    for (int i = 0; i < 200; ++i)
        mPreferences.SetParamFloat("Param" + std::to_string(i), static_cast<float>(i));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it turns
    // into a failed write that Save can report. It has to be ignored before the limit is set.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without special rights.
    limited.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = mPreferences.Save();
    // Restored before anything is checked, because the limit holds for every file this process
    // writes.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    // The old text is complete, not cut off at 256 bytes: a failed write must not reach the file
    // under its usual name.
    EXPECT_EQ(ReadText(FilePath()), before);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(FilePath().parent_path()))
        files.push_back(entry.path());
    EXPECT_EQ(files, std::vector<fs::path>{FilePath()}); // no temporary file left behind
    EXPECT_TRUE(Logged("error", "Failed to save preferences on file"));
}

} // namespace
} // namespace Talvesk::WrapperLib
