/*
 * Runs MidiConfigManager's file work against real files in a temporary folder: saving, exporting,
 * importing and reading back configurations, and choosing free names for them. The configurations
 * built by the helpers bind the same control, controller 7 on channel 0, and differ by parameter
 * number, so reading that one control back tells which configuration survived under which name.
 * Tests write XML text or let the manager write it, then check the return value, the manager's
 * lists, the file text or the captured log. Where a second manager appears, it shares nothing with
 * the first but the files on disk, which proves that the data really went through them.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <utf8cpp/utf8.h>

namespace Talvesk::WrapperLib::FileOperationsTest
{
namespace
{
using ::Talvesk::Test::LogCapture;
using ::Talvesk::Test::TempDir;

// Reads the file to its end in one go. A file that can't be opened gives an empty string, just as
// an empty one does, so a check that some text is absent means something only beside a check that
// other text is present.
std::string ReadText(const std::filesystem::path& inPath)
{
    std::ifstream in(inPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The length of the result is inCount times the byte size of inText, not a count of characters:
// Repeat("\xC3\xA9", 64) has 128 bytes. The name tests rely on this to land exactly on byte
// limits.
std::string Repeat(const std::string& inText, size_t inCount)
{
    std::string out;
    for (size_t i = 0; i < inCount; ++i)
        out += inText;
    return out;
}

// Sets the name and the factory flag in the configuration itself. The id given to StoreMidiConfig
// carries both again, so callers pass the same pair in both places.
MidiAssignmentConfig Config(const std::string& inName, bool inFactory, int32_t inParam = 5)
{
    MidiAssignmentConfig config;
    config.SetName(inName);
    config.mFactory = inFactory;
    config.AssignMidiCC(7, 0, inParam, false, false);
    return config;
}

// A manager whose resources and user folders lie below a temporary data root.
class MidiConfigFileOperationsTest : public ::testing::Test
{
protected:
    // The debug level is set for the "midi" category so that its messages get as far as mLog,
    // which some tests search.
    MidiConfigFileOperationsTest()
    {
        mManager.SetResourcesFolder((mDir.Path() / "bundle" / "Resources").string());
        mManager.SetUserFolder(
            MidiConfigManager::UserMidiConfigFolder(mDir.Path().string(), "Kelvane V"));
        ::Talvesk::CLog::Get().SetCategoryLevel("midi", ::Talvesk::eLogDebug);
    }
    std::string Write(const std::string& inRelative, const std::string& inText)
    {
        return mDir.WriteFile(inRelative, inText).string();
    }
    // The final false files the configuration with the ordinary ones; true would put it among the
    // controller layouts, which are looked up separately.
    void AddUser(const std::string& inName, int32_t inParam = 5)
    {
        mManager.StoreMidiConfig({inName, false}, Config(inName, false, inParam), false);
    }
    // Members are destroyed in reverse order, so the manager goes before the folder it works in.
    // Keep mDir first, since the constructor body takes its paths from it.
    TempDir mDir{"kv-midifiles"};
    LogCapture mLog;
    MidiConfigManager mManager;
};

TEST_F(MidiConfigFileOperationsTest, SaveAsStoresSelectsAndWritesUserConfigurationsOnly)
{
    // The factory configuration is there only to be left out: its name must not turn up in the
    // user file.
    mManager.StoreMidiConfig({"Generic", true}, Config("Generic", true), false);
    MidiAssignmentConfig live = Config("Live", false, 9);
    // Marked as modified beforehand, so that the check after the save shows the flag being
    // cleared.
    live.mModified = true;

    // The result doesn't report success: it says whether a user configuration of that name was
    // there already, so false is right for a first save.
    EXPECT_FALSE(mManager.SaveMidiConfigAs(live, false)); // not there before
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Live");
    EXPECT_FALSE(mManager.GetCurrentMidiConfig(false).mModified);
    const std::string text = ReadText(mManager.GetUserMidiConfigFilePath());
    EXPECT_NE(text.find("name=\"Live\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Generic"), std::string::npos) << text;

    // A second instance's save is read back first, so nothing written by it is lost.
    MidiConfigManager other;
    // Cuts the file name off at the last slash, so that the second manager works on the same user
    // file as the first.
    other.SetUserFolder(mManager.GetUserMidiConfigFilePath().substr(
        0, mManager.GetUserMidiConfigFilePath().rfind('/')));
    EXPECT_FALSE(other.SaveMidiConfigAs(Config("Studio", false), false));
    // This manager never held "Live" in memory. The true result can only come from reading the
    // file, where the first manager put it.
    EXPECT_TRUE(other.SaveMidiConfigAs(Config("Live", false, 11), false)); // existed on disk
    // "Studio" shows that the second save kept the first one's work, and parameter 11 shows that
    // "Live" was replaced by the newer version.
    const std::string both = ReadText(mManager.GetUserMidiConfigFilePath());
    EXPECT_NE(both.find("name=\"Studio\""), std::string::npos) << both;
    EXPECT_NE(both.find("paramid=\"11\""), std::string::npos) << both;
}

TEST_F(MidiConfigFileOperationsTest, PerControllerDefaultsAndControllerEditsSurviveSaveAndReload)
{
    AddUser("Mine");
    mManager.SetControllerDefault(7, "Mine"); // "Brisklet 3"
    const std::string layout = Write("bundle/Resources/controllers/controllers.prefmidi.xml",
                                     R"(<rootnode><defaultmidiconfig name="Wistral"/>
  <midiconfig name="Wistral"><assignment controller="20" channel="0" paramid="100" editable="1"/>
  </midiconfig></rootnode>)");
    // The layout has to be loaded before the edit below: its defaultmidiconfig entry makes
    // "Wistral" the current layout, and that is the one the edit changes.
    ASSERT_TRUE(mManager.LoadFallbackMIDIConfigs(layout, {}, false));
    // Moves controller 20 on channel 0 from the layout's parameter 100 to 300. The last argument
    // sends the edit to the layout instead of the user's current configuration.
    ASSERT_TRUE(mManager.SetMIDICCAssigned(300, 20, 0, true));
    ASSERT_TRUE(mManager.SaveAllMIDIConfigs());

    MidiConfigManager reader;
    reader.SetResourcesFolder((mDir.Path() / "bundle" / "Resources").string());
    reader.SetUserFolder(
        MidiConfigManager::UserMidiConfigFolder(mDir.Path().string(), "Kelvane V"));
    // Brings back the per-controller defaults along with the configurations; the layouts are
    // loaded separately below.
    ASSERT_TRUE(reader.LoadAllMIDIConfigs(true));
    EXPECT_EQ(reader.GetControllerDefault(7), "Mine");
    // A controller without a default of its own answers with an empty name.
    EXPECT_EQ(reader.GetControllerDefault(0), "");
    // Order matters: the plain layout comes first and gives 100, then the user's file, marked by
    // the final true, is laid over it and gives 300.
    ASSERT_TRUE(reader.LoadFallbackMIDIConfigs(layout, {}, false));
    ASSERT_TRUE(reader.LoadFallbackMIDIConfigs(reader.GetUserFallbackMidiConfigFilePath(), {}, true));
    EXPECT_EQ(reader.GetCurrentMidiConfig(true).GetMidiCCParamId(20, 0), 300);
}

TEST_F(MidiConfigFileOperationsTest, ExportWritesOneRenamedUserConfigurationAndImportNeverReplaces)
{
    MidiAssignmentConfig factory = Config("Generic", true, 42);
    mManager.StoreMidiConfig({"Generic", true}, factory, false);
    mManager.SetCurrentMidiConfigName({"Generic", true});
    const std::string path = (mDir.Path() / "Live.midiconfig").string();
    // The export writes the current configuration, here a factory one, under the name passed in.
    // The file must call it "Live" and carry factory="0", so that it reads as a user
    // configuration.
    ASSERT_TRUE(mManager.ExportCurrentMIDIConfigOnFile(path, "Live"));
    const std::string text = ReadText(path);
    EXPECT_NE(text.find("<midiconfig name=\"Live\" factory=\"0\""), std::string::npos) << text;
    EXPECT_EQ(text.find("version=\"2\""), std::string::npos) << text;

    // Both the exported name and its first suffixed form are taken, which makes the import go on:
    // "Live" becomes "Live_1", and that becomes "Live_1_1". The suffix is appended again, not
    // counted up to "Live_2".
    AddUser("Live", 1);
    AddUser("Live_1", 2);
    std::string imported;
    ASSERT_TRUE(mManager.ImportMIDIConfigFromFile(path, imported));
    EXPECT_EQ(imported, "Live_1_1");
    // Three different parameters, 42, 1 and 2, show that the import landed under the new name and
    // left both older configurations as they were.
    EXPECT_EQ(mManager.GetMidiConfig({"Live_1_1", false}).GetMidiCCParamId(7, 0), 42);
    EXPECT_EQ(mManager.GetMidiConfig({"Live", false}).GetMidiCCParamId(7, 0), 1);
    EXPECT_EQ(mManager.GetMidiConfig({"Live_1", false}).GetMidiCCParamId(7, 0), 2);
    // Neither selected nor notified: the caller does that.
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Generic");
}

TEST_F(MidiConfigFileOperationsTest, ImportNamesTable)
{
    const std::string long127 = Repeat("a", 127);
    const std::string long125 = Repeat("a", 125);
    // mUserNames are stored before the import, each with parameter 1, while the imported file
    // carries parameter 9. mFactoryAttr goes into the file's factory attribute as text.
    struct Case
    {
        const char* mWhat;
        std::string mFileName;
        const char* mFactoryAttr;
        std::vector<std::string> mUserNames;
        std::string mExpected;
    };
    // The limit is 127 bytes, suffix included. A taken name of 127 bytes is cut to 125 before "_1"
    // is added. Two-byte characters are dropped whole: 64 of them make 128 bytes and shrink to 63
    // (126 bytes); if that is taken, 63 plus "_1" would be 128, so 62 remain and the result has
    // 126.
    const Case cases[] = {
        {"free name", "Live", "0", {}, "Live"},
        // A factory flag in the file changes nothing: the copy is a user one and is checked as
        // such.
        {"factory flag in the file", "Live", "1", {"Live"}, "Live_1"},
        // "_1" is appended while the name is at most 99 bytes long; past that a number is
        // counted up instead of replacing the stored configuration.
        {"99 bytes appends", Repeat("a", 99), "0", {Repeat("a", 99), Repeat("a", 99) + "_1"},
         Repeat("a", 99) + "_1_1"},
        {"100 bytes counts", Repeat("a", 100), "0", {Repeat("a", 100), Repeat("a", 100) + "_1"},
         Repeat("a", 100) + "_2"},
        {"long name keeps the suffix", long127, "0", {long127}, long125 + "_1"},
        {"long name, suffixed form taken", long127, "0", {long127, long125 + "_1"},
         long125 + "_2"},
        // 64 two-byte characters: cut to 63 whole ones.
        {"multi-byte name", Repeat("\xC3\xA9", 64), "0", {}, Repeat("\xC3\xA9", 63)},
        {"multi-byte name taken", Repeat("\xC3\xA9", 64), "0", {Repeat("\xC3\xA9", 63)},
         Repeat("\xC3\xA9", 62) + "_1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        MidiConfigManager manager;
        for (const std::string& name : c.mUserNames)
            manager.StoreMidiConfig({name, false}, Config(name, false, 1), false);
        // A factory configuration doesn't occupy a user name: with only this one present, the
        // first case still imports as plain "Live".
        manager.StoreMidiConfig({"Live", true}, Config("Live", true, 1), false);
        const std::string path = Write("import.xml", "<rootnode><midiconfig name=\"" + c.mFileName +
                                                         "\" factory=\"" + c.mFactoryAttr +
                                                         "\"><assignment controller=\"7\" "
                                                         "channel=\"0\" paramid=\"9\"/>"
                                                         "</midiconfig></rootnode>");
        std::string imported;
        ASSERT_TRUE(manager.ImportMIDIConfigFromFile(path, imported));
        EXPECT_EQ(imported, c.mExpected);
        EXPECT_LE(imported.size(), 127u);
        // Fails if a name was cut in the middle of a character.
        EXPECT_TRUE(utf8::is_valid(imported.begin(), imported.end()));
        EXPECT_EQ(manager.GetMidiConfig({c.mExpected, false}).GetMidiCCParamId(7, 0), 9);
        // The two extra ones are the factory "Live" and the import itself. A smaller count would
        // mean that something was replaced.
        EXPECT_EQ(manager.GetMidiConfigCount(), c.mUserNames.size() + 2);
        for (const std::string& name : c.mUserNames)
            EXPECT_EQ(manager.GetMidiConfig({name, false}).GetMidiCCParamId(7, 0), 1) << name;
        EXPECT_EQ(manager.GetMidiConfig({"Live", true}).GetMidiCCParamId(7, 0), 1);
    }
}

TEST_F(MidiConfigFileOperationsTest, ImportOfSeveralConfigurationsAndBadFiles)
{
    AddUser("A", 1);
    const std::string two = Write("two.xml", R"(<rootnode>
  <midiconfig name="A"><assignment controller="7" channel="0" paramid="3"/></midiconfig>
  <midiconfig name="A"><assignment controller="7" channel="0" paramid="4"/></midiconfig>
</rootnode>)");
    // Filled in beforehand to show that the call writes to it: a file with several configurations
    // has no single name to report, so the result is empty.
    std::string imported = "unchanged";
    ASSERT_TRUE(mManager.ImportMIDIConfigFromFile(two, imported));
    EXPECT_EQ(imported, "");
    EXPECT_EQ(mManager.GetMidiConfig({"A", false}).GetMidiCCParamId(7, 0), 1);
    // The second "A" in the file must also avoid the name just given to the first one: parameter 3
    // goes to "A_1" and parameter 4 to "A_1_1".
    EXPECT_EQ(mManager.GetMidiConfig({"A_1", false}).GetMidiCCParamId(7, 0), 3);
    EXPECT_EQ(mManager.GetMidiConfig({"A_1_1", false}).GetMidiCCParamId(7, 0), 4);

    // Many copies of one name: each gets a name of its own, none replaces another.
    std::string many = "<rootnode>";
    // Parameters run from 100 to 399 and so never meet the 1, 3 and 4 already stored. Each
    // configuration therefore adds one value to the set counted below.
    for (int i = 0; i < 300; ++i)
        many += "<midiconfig name=\"A\"><assignment controller=\"7\" channel=\"0\" paramid=\"" +
                std::to_string(100 + i) + "\"/></midiconfig>";
    ASSERT_TRUE(mManager.ImportMIDIConfigFromFile(Write("many.xml", many + "</rootnode>"), imported));
    std::set<std::string> names;
    std::set<int32_t> params;
    for (const MidiAssignmentConfig& config : mManager.GetUserList())
    {
        EXPECT_TRUE(names.insert(config.GetName()).second) << config.GetName();
        EXPECT_LE(config.GetName().size(), 127u);
        params.insert(config.GetMidiCCParamId(7, 0));
    }
    // One from AddUser, two from the first file and 300 from this one.
    EXPECT_EQ(mManager.GetMidiConfigCount(), 303u);
    EXPECT_EQ(params.size(), 303u) << "every configuration kept";

    const size_t before = mManager.GetMidiConfigCount();
    EXPECT_FALSE(mManager.ImportMIDIConfigFromFile((mDir.Path() / "missing.xml").string(), imported));
    EXPECT_TRUE(!mLog.Matching(" Error on opening XML file : filename_plug_prefmidi = ").empty());
    // A single bad onlyifchanged value makes the import refuse the whole file, and the count
    // checked at the end stays the same.
    const std::string bad = Write("bad.xml", R"(<rootnode><midiconfig name="B">
  <assignment controller="7" channel="0" paramid="3" onlyifchanged="maybe"/></midiconfig></rootnode>)");
    EXPECT_FALSE(mManager.ImportMIDIConfigFromFile(bad, imported));
    EXPECT_TRUE(!mLog.Matching("[XML] Error on parse midi config file " + bad).empty());
    EXPECT_EQ(mManager.GetMidiConfigCount(), before);
}

// A file holds at most 100,000 configurations that are read; the rest are left out, logged.
TEST_F(MidiConfigFileOperationsTest, AFileGivesAtMostAHundredThousandConfigurations)
{
    // The two sizes sit on either side of the limit: the first is read completely and without a
    // message, the second loses its last configuration and logs that once.
    for (const size_t inFile : {size_t{100000}, size_t{100001}})
    {
        SCOPED_TRACE(inFile);
        std::string text = "<rootnode>";
        for (size_t i = 0; i < inFile; ++i)
            text += "<midiconfig name=\"C" + std::to_string(i) + "\"/>";
        const std::string path = Write("many.xml", text + "</rootnode>");
        ::Talvesk::Test::LogCapture log;
        // Manager and log capture are new for each pass, so neither the count nor the messages of
        // the first pass leak into the second.
        MidiConfigManager manager;
        std::string imported;
        ASSERT_TRUE(manager.ImportMIDIConfigFromFile(path, imported));
        EXPECT_EQ(manager.GetMidiConfigCount(), 100000u);
        EXPECT_EQ(log.Matching("Too many midi configs in one file: only the first 100000 are read")
                      .size(),
                  inFile > 100000 ? 1u : 0u);
    }
}

TEST_F(MidiConfigFileOperationsTest, FailedExportKeepsTheOldFile)
{
    AddUser("Mine");
    mManager.SetCurrentMidiConfigName({"Mine", false});
    // The old content must still be there after the failure, which rules out an export that
    // empties the target before its writing has succeeded.
    const std::string path = Write("out/Mine.xml", "old");
    // A file-size limit makes the new file's write fail part-way.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored because its default action ends the process. Once ignored, a write beyond
    // the limit comes back as an error that the export can report.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool exported = mManager.ExportCurrentMIDIConfigOnFile(path, "Mine");
    // Limit and signal handler are put back before the result is checked, because the limit holds
    // for the whole process and would hit the test's own file output too.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(exported);
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_TRUE(!mLog.Matching(" Failed to save midi config pref on file " + path).empty());
    // The export doesn't create a missing folder; it reports failure.
    EXPECT_FALSE(mManager.ExportCurrentMIDIConfigOnFile(
        (mDir.Path() / "no folder" / "x.xml").string(), "Mine"));
}

TEST_F(MidiConfigFileOperationsTest, EditedFactoryCopyTakesAFreeUserName)
{
    const std::string euro = "\xE2\x82\xAC";
    const std::string longName = Repeat(euro, 42) + "a"; // 127 bytes
    struct Case
    {
        const char* mWhat;
        std::string mFactoryName;
        std::vector<std::string> mTaken;
        std::string mExpected;
    };
    // "Generic" itself plus "Generic_1" to "Generic_99", so the search has to go on to a
    // three-digit number.
    std::vector<std::string> upTo99{"Generic"};
    for (int n = 1; n <= 99; ++n)
        upTo99.push_back("Generic_" + std::to_string(n));
    // Unlike an import, an edit counts the number up: after "Generic_99" comes "Generic_100". In
    // the last case 42 three-byte characters plus "_1" would take 128 bytes, so 41 are kept and
    // the name has 125.
    const Case cases[] = {
        {"no user copy yet", "Generic", {}, "Generic"},
        {"user Generic exists", "Generic", {"Generic"}, "Generic_1"},
        {"Generic_1 to Generic_99 taken", "Generic", upTo99, "Generic_100"},
        {"127 bytes of three-byte characters", longName, {longName}, Repeat(euro, 41) + "_1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        MidiConfigManager manager;
        manager.StoreMidiConfig({c.mFactoryName, true}, Config(c.mFactoryName, true), false);
        for (const std::string& name : c.mTaken)
            manager.StoreMidiConfig({name, false}, Config(name, false, 1), false);
        // The factory configuration has to be selected first, since the edit below acts on the
        // current one and makes the user copy from it.
        manager.SetCurrentMidiConfigName({c.mFactoryName, true});
        ASSERT_TRUE(manager.SetMIDICCAssigned(3, 1, 0, false));
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), c.mExpected);
        EXPECT_EQ(manager.GetCurrentMidiConfig(false).GetName(), c.mExpected);
        EXPECT_FALSE(manager.GetCurrentMidiConfig(false).mFactory);
        // Storing the copy replaces none of the user's configurations.
        manager.StoreCurrentMidiConfigIfModified(false);
        // The taken configurations bind only controller 7, so -1 on controller 1 means that the
        // edit didn't reach them.
        for (const std::string& name : c.mTaken)
            EXPECT_EQ(manager.GetMidiConfig({name, false}).GetMidiCCParamId(1, 0), -1) << name;
        EXPECT_EQ(manager.GetMidiConfig({c.mExpected, false}).GetMidiCCParamId(1, 0), 3);
    }
}

TEST_F(MidiConfigFileOperationsTest, RangeEndsThatAreNoFiniteNumberReadAsDefaults)
{
    struct Case
    {
        const char* mMin;
        const char* mMax;
        float mExpectedMin;
        float mExpectedMax;
    };
    // A number outside 0 to 1 is clamped, but an end that isn't finite falls back to its default.
    // Clamping "inf" would give a minimum of 1, while 0 is expected. Finite values are rounded to
    // steps of 1/127: 0.5 times 127 is 63.5 and becomes 64, and 0.25 gives 31.75 and becomes 32.
    const Case cases[] = {
        {"nan", "nan", 0.0f, 1.0f},       {"inf", "-inf", 0.0f, 1.0f},
        {"1e999", "-1e999", 0.0f, 1.0f},  {"-0.5", "2", 0.0f, 1.0f},
        {"abc", "0.5", 0.0f, 64.0f / 127}, {"0.25", "-0.5", 32.0f / 127, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mMin) + " " + c.mMax);
        MidiConfigManager manager;
        const std::string path =
            Write("range.xml", std::string("<rootnode><midiconfig name=\"R\"><assignment "
                                           "controller=\"7\" channel=\"0\" paramid=\"1\" min=\"") +
                                   c.mMin + "\" max=\"" + c.mMax + "\"/></midiconfig></rootnode>");
        ASSERT_TRUE(manager.LoadMIDIConfigs(path, false));
        const MidiAssignmentConfig& config = manager.GetMidiConfig({"R", false});
        EXPECT_FLOAT_EQ(config.GetMidiCCMin(7, 0), c.mExpectedMin);
        EXPECT_FLOAT_EQ(config.GetMidiCCMax(7, 0), c.mExpectedMax);
    }
    // The views' range setter keeps the defaults for an end that is no number.
    MidiAssignmentConfig config = Config("R", false);
    config.SetMidiCCRange(7, 0, std::nanf(""), std::nanf(""));
    EXPECT_FLOAT_EQ(config.GetMidiCCMin(7, 0), 0.0f);
    EXPECT_FLOAT_EQ(config.GetMidiCCMax(7, 0), 1.0f);
}
} // namespace
} // namespace Talvesk::WrapperLib::FileOperationsTest
