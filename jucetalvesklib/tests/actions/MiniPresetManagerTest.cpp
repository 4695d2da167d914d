/*
 * Drives MiniPresetManager through saving, loading, undo and building, with fakes in place of
 * controllers, popup, samples manager and undo system. The fixture makes controllers by parameter
 * id and keeps them in the generator; tests set their state directly, run the manager, then
 * compare either that state or the recorded write calls. A manager comes from an XML snippet
 * through the fixture, or is constructed by hand when a test needs its own options and context.
 * Preset files live in a temporary folder that belongs to each fixture object. Reading the
 * recorded calls also empties them, so each check covers only what happened since the previous
 * one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/platform/Platform.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/actions/MiniPresetManager.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/FakeSamplesManager.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "testsupport/wrapper/FakeUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::FakeParameterController;
using Test::XmlSnippet;
namespace fs = std::filesystem;

using ActionTest::ErrorOf;

// Gives the whole file as one string. A file that cannot be opened gives an empty string rather
// than an error, so a failed save shows up as a text mismatch.
std::string ReadText(const fs::path& inPath)
{
    std::ifstream file(inPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Parameters: 1 "Cutoff" continuous 0..200 (default 0.5), 2 "Wave" discrete saw/square/sine,
// 3 "Table" data of 4 bytes, 4 "Sample" a sample path, 5 "Mode" discrete a/b, 6 "Path" the load
// parameter, 7 "Loading".
class SamplePathController : public FakeParameterController
{
public:
    using FakeParameterController::FakeParameterController;
    bool IsAudioSamplePath() const override { return true; }
};

// Gives each parameter id fixed properties, so that the expected texts and normalized values in
// the tests can be worked out by hand.
class Generator : public ::Talvesk::Test::FakeControllerGenerator
{
public:
    DeclarativeUI::IParameterController* CreateController(int32_t inParamId,
                                                          DeclarativeUI::SmartComponent* inOwner,
                                                          DeclarativeUI::IViewControlled* inView) override
    {
        FakeParameterController* c = nullptr;
        if (inParamId == 4)
        {
            // The base generator is bypassed for this id, so the creation and the controller must
            // be recorded here by hand. Without the entry in mMade, P(4) would throw.
            c = new SamplePathController(inParamId, &mCalls);
            mCalls.push_back({"create", inParamId});
            mMade.push_back(c);
        }
        else
            c = static_cast<FakeParameterController*>(
                FakeControllerGenerator::CreateController(inParamId, inOwner, inView));
        // Each controller starts at normalized 0, which for a discrete parameter is its first
        // item. Mode therefore starts as "a" and Wave as "saw".
        c->mValue = 0.0f;
        switch (inParamId)
        {
        // With the range 0..200, normalized 0.25 is saved as 50, and a preset text of 150 becomes
        // 150 / 200 = 0.75.
        case 1: c->mName = "Cutoff"; c->mMapping = MappingTools::ValueMapping(0.0f, 200.0f, 1, 0.0f); break;
        // Three items are spread evenly over 0..1: saw is 0, square 0.5, sine 1.
        case 2: c->mName = "Wave"; c->mItems = {"saw", "square", "sine"}; break;
        case 3: c->mName = "Table"; c->mDataSize = 4; break;
        case 4: c->mName = "Sample"; c->mDataSize = 256; break;
        case 5: c->mName = "Mode"; c->mItems = {"a", "b"}; break;
        case 6: c->mName = "Path"; c->mDataSize = 512; break;
        default: break;
        }
        return c;
    }
};

// Member order matters here: the folder comes before what is derived from its path, and the
// manager comes last so that it is destroyed before the generator and the shared data it was built
// with.
class MiniPresetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mShared.mControllerGenerator = &mGenerator;
        mShared.mResourcesFolder = (mDir.Path() / "res").string();
        // Resolves names to the same ids the generator switches on, so the two lists must be kept
        // in step. A name that is not in the map gives -1.
        mShared.mParamResolver = [](const std::string&, const std::string& inName, bool&)
        {
            static const std::map<std::string, int32_t> sIds{
                {"Cutoff", 1}, {"Wave", 2}, {"Table", 3}, {"Sample", 4},
                {"Mode", 5},   {"Path", 6}, {"Loading", 7}};
            const auto found = sIds.find(inName);
            return found == sIds.end() ? -1 : found->second;
        };
        // Created up front because several tests write their preset files straight into this
        // folder with an ofstream, which does not create folders.
        fs::create_directories(mData);
    }
    // Both arguments are pasted into the XML unescaped, so they must already be valid markup. A
    // second call replaces mAction and destroys the previous manager, which leaves any reference
    // returned earlier dangling.
    MiniPresetManager& Build(const std::string& inAttributes = {}, const std::string& inChildren = kParams)
    {
        XmlSnippet xml("<mini_preset_manager " + inAttributes + ">" + inChildren +
                       "</mini_preset_manager>");
        mAction = MiniPresetManager::Create(*xml.Root(), "mpm", mShared);
        // Drops the calls recorded while building, so that a test sees only those its own actions
        // cause.
        mGenerator.mCalls.clear();
        return *mAction;
    }
    // The binding's own controller of a parameter (made last).
    FakeParameterController& P(int32_t inId)
    {
        // Searches from the newest backwards, because mMade may hold several controllers for one
        // id: Wave is named twice in kParams, and repeated builds add more.
        for (auto it = mGenerator.mMade.rbegin(); it != mGenerator.mMade.rend(); ++it)
            if ((*it)->mParamId == inId)
                return **it;
        // Throwing makes a wrong id fail the test at once, where a reference to nothing would be
        // undefined behaviour.
        throw std::runtime_error("no controller");
    }
    // Turns the recorded writes into "id=value" texts in call order. Values get six decimals from
    // std::to_string, as in "1=0.750000"; data is appended as raw bytes, zeros included. Other
    // kinds of call, such as "create", are left out but cleared as well.
    std::vector<std::string> Writes()
    {
        std::vector<std::string> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                writes.push_back(std::to_string(call.mParamId) + "=" + std::to_string(call.mValue));
            else if (call.mWhat == "data")
                writes.push_back(std::to_string(call.mParamId) + "=" +
                                 std::string(call.mData.begin(), call.mData.end()));
        mGenerator.mCalls.clear();
        return writes;
    }

    // Static because it serves as a default argument of Build, where a non-static member is not
    // allowed. The "cond" entry depends on Mode being "b", which is not the starting state.
    static inline const std::string kParams =
        "<param key=\"cut\" name=\"Cutoff\"/><param key=\"wave\" name=\"Wave\"/>"
        "<param key=\"table\" name=\"Table\"/><param key=\"sample\" name=\"Sample\"/>"
        "<condition param=\"Mode\" value=\"b\"><param key=\"cond\" name=\"Wave\"/></condition>";
    ::Talvesk::Test::TempDir mDir{"kv-minipreset"};
    // Set before any manager is built, so that the program data location points into the temporary
    // folder and not at the user's real one.
    Platform::ScopedEnvironmentVariable mEnv{"TALVESK_PROGRAMDATA", mDir.Path().string()};
    fs::path mData = mDir.Path() / "Talvesk" / "mini";
    Generator mGenerator;
    DeclarativeUI::SShared mShared;
    std::unique_ptr<MiniPresetManager> mAction;
};

TEST_F(MiniPresetFixture, SaveWritesTheLayoutAndLoadReadsItBack)
{
    MiniPresetManager& manager = Build();
    P(1).mValue = 0.25f;
    P(2).mItems = {"saw", "square", "sine"};
    // In base64, 01 02 FF gives "AQL/" and the single remaining byte 00 gives "AA==", which is the
    // text expected in the file below.
    P(3).mData = {0x01, 0x02, 0xFF, 0x00};
    // The path takes 21 of 256 bytes and the rest stay zero. The saved text must end at the first
    // zero byte instead of carrying the padding.
    P(4).mData.assign(256, 0);
    const std::string sample = "/lib/samples/kick.wav";
    std::copy(sample.begin(), sample.end(), P(4).mData.begin());
    // The "sub" folder does not exist yet, so a status of 0 also shows that saving creates missing
    // parent folders.
    const fs::path file = mData / "sub" / "one.xml";
    ASSERT_EQ(manager.SaveInternal(file.string()), 0);
    // The discrete parameter answers item 0 ("saw"); Mode is "a", so "cond" is left out.
    EXPECT_EQ(ReadText(file),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
              "\t<instrument_version value=\"1.3.5.6366\"/>\n"
              "\t<param key=\"cut\" value=\"50.000000\" normalized=\"0.250000\"/>\n"
              "\t<param key=\"wave\" value=\"saw\" normalized=\"0.000000\"/>\n"
              "\t<param key=\"table\" value=\"AQL/AA==\"/>\n"
              "\t<param key=\"sample\" value=\"/lib/samples/kick.wav\"/>\n"
              "</rootnode>\n");
    // A parser reads what we wrote.
    xml_tools::Document document;
    std::string text;
    ASSERT_NE(xml_tools::LoadXMLRootNode(file.string(), document, text), nullptr);

    // Moves the state away from what was saved; otherwise the checks after the load would pass
    // even if nothing had been read.
    P(1).mValue = 0.9f;
    P(3).mData = {9, 9, 9, 9};
    EXPECT_EQ(manager.Load(file.string()), 0);
    EXPECT_FLOAT_EQ(P(1).mValue, 0.25f);
    EXPECT_EQ(P(3).mData, (std::vector<uint8_t>{0x01, 0x02, 0xFF, 0x00}));
    // Compares the full contents, so after a load the data holds just the path, without the zero
    // padding it had before the save.
    EXPECT_EQ(std::string(P(4).mData.begin(), P(4).mData.end()), sample);
    EXPECT_EQ(manager.GetLastLoadedPath(), file.string());
}

TEST_F(MiniPresetFixture, EntriesAreDecodedByKind)
{
    MiniPresetManager& manager = Build();
    struct Case
    {
        std::string mKey, mText;
        int32_t mStatus;
        std::string mWrite;
    };
    // An empty mWrite means that no parameter may be touched. Numbers must be used up entirely, so
    // "150abc" gives 3, while an unknown item name falls back to item 0 with status 0 and an
    // unknown key is ignored. "AQI=" holds two bytes and is filled with zeros to the parameter's
    // four; the explicit length 6 keeps those zeros in the expected string.
    const Case cases[] = {
        {"cut", "150", 0, "1=0.750000"},
        {"cut", "150abc", 3, ""},
        {"cut", "nan", 3, ""},
        {"wave", "sine", 0, "2=1.000000"},
        {"wave", "triangle", 0, "2=0.000000"},
        {"table", "AQI=", 0, std::string("3=\x01\x02\0\0", 6)},
        {"table", "!!", 3, ""},
        {"unknown", "1", 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mKey + " " + c.mText);
        EXPECT_EQ(manager.ReadAndNotifyValue(c.mKey, c.mText), c.mStatus);
        // Fetched once per case, which also empties the record so that no write leaks into the
        // next case.
        const auto writes = Writes();
        EXPECT_EQ(writes, c.mWrite.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{c.mWrite});
    }
}

TEST_F(MiniPresetFixture, SamplePathsRelativeToTheSamplesFolder)
{
    MiniPresetManager::Options options;
    MiniPresetManager::Context context;
    context.mSamplesFolder = "/lib/samples/";
    std::vector<MiniPresetManager::MiniPresetParam> params{{"sample", 4, {}}};
    MiniPresetManager manager("mpm", &mGenerator, params, options, context);
    mGenerator.mCalls.clear();
    EXPECT_EQ(manager.ReadAndNotifyValue("sample", "drums\\kick.wav"), 0);
    EXPECT_EQ(Writes(), std::vector<std::string>{"4=/lib/samples/drums/kick.wav"});
    // An absolute path elsewhere is kept whole, however long.
    const std::string outside = "/other/" + std::string(300, 'x') + ".wav";
    // This path is 7 + 300 + 4 = 311 characters, more than the 256 bytes the controller declares,
    // and must still arrive uncut.
    EXPECT_EQ(manager.ReadAndNotifyValue("sample", outside), 0);
    EXPECT_EQ(Writes(), std::vector<std::string>{"4=" + outside});
    // An empty text has to stay empty; joining it with the samples folder would turn "no sample"
    // into a folder path.
    EXPECT_EQ(manager.ReadAndNotifyValue("sample", ""), 0);
    EXPECT_EQ(Writes(), std::vector<std::string>{"4="});
    // On save, a path inside the samples folder is written relative to it.
    const std::string inside = "/lib/samples/drums/snare.wav";
    // The manager has a single parameter, so the controller made last is the sample's.
    mGenerator.mMade.back()->mData.assign(inside.begin(), inside.end());
    EXPECT_EQ(manager.GetValueText(manager.GetParams()[0]), "drums/snare.wav");
}

// As the builder makes it: sample paths go relative to the build's samples folder, and a load
// error shows in the GUI's "MessagePopup" (when the GUI has one).
TEST_F(MiniPresetFixture, TheBuiltActionUsesTheSamplesFolderAndTheMessagePopup)
{
    // Declared first so that it is destroyed last: the JUCE components below need the GUI set up
    // for their whole lifetime.
    juce::ScopedJuceInitialiser_GUI juce;
    ::Talvesk::Test::FakeSamplesManager samples;
    samples.mRoot = "/lib/samples/";
    // The root owns what it records.
    DeclarativeUI::SmartComponent root("root");
    auto* panel = new DeclarativeUI::SmartComponent("panel");
    // Sits inside the panel and not directly under the root, so the popup has to be found at a
    // deeper level.
    auto* popup = new ::Talvesk::Test::FakeMessagePopup();
    root.addChildComponent(panel);
    root.AddChild(panel);
    panel->addChildComponent(popup);
    panel->AddChild(popup);
    mShared.mSamplesManager = &samples;
    struct Case
    {
        DeclarativeUI::SmartComponent* mRoot;
        bool mShown;
    };
    const Case cases[] = {{&root, true}, {nullptr, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mShown);
        // Must be set before Build, which passes mShared to the manager's creation. With a null
        // root, loading has to get by without showing anything.
        mShared.mRootComponent = c.mRoot;
        popup->mShown = false;
        MiniPresetManager& manager = Build();
        EXPECT_EQ(manager.ReadAndNotifyValue("sample", "drums\\kick.wav"), 0);
        EXPECT_EQ(Writes(), std::vector<std::string>{"4=/lib/samples/drums/kick.wav"});
        const std::string missing = (mData / "missing.xml").string();
        manager.LoadWithUndo(missing);
        EXPECT_EQ(popup->mShown, c.mShown);
        if (c.mShown)
        {
            EXPECT_EQ(popup->mType, 4);
            EXPECT_EQ(popup->mMessage, MiniPresetManager::ErrorText(2, missing));
            EXPECT_TRUE(popup->mMessageVisible);
            EXPECT_EQ(popup->mFitted, std::vector<std::string>{popup->mMessage});
        }
    }
    // The shared data is a fixture member and outlives the local root and samples manager, so its
    // pointers to them are cleared before they go.
    mShared.mRootComponent = nullptr;
    mShared.mSamplesManager = nullptr;
}

TEST_F(MiniPresetFixture, StatusesAndTheirTexts)
{
    std::vector<std::string> shown;
    MiniPresetManager::Options options;
    MiniPresetManager::Context context;
    context.mDataFolder = (mDir.Path() / "Talvesk").string();
    // Captures the local list by reference; it is declared before the manager and therefore
    // outlives it.
    context.mShowMessage = [&](const std::string& inText) { shown.push_back(inText); };
    std::vector<MiniPresetManager::MiniPresetParam> params{{"cut", 1, {}}, {"wave", 2, {}}};
    MiniPresetManager manager("mpm", &mGenerator, params, options, context);
    const std::string base = (mData / "x").string();
    // The temporary stream is closed at the end of its statement, so the file is complete on disk
    // before its path is returned.
    const auto write = [&](const std::string& inName, const std::string& inText)
    {
        fs::create_directories(mData);
        std::ofstream(mData / inName) << inText;
        return (mData / inName).string();
    };
    struct Case
    {
        std::string mPath;
        int32_t mStatus;
    };
    // The files are written while this array is being initialised. In bad.xml the first entry
    // fails with 3 and the second succeeds with 0; the load must report 3. Going up twice from
    // mData leads to the temporary folder itself, outside the data folder set in the context.
    const Case cases[] = {
        {(mData / "missing.xml").string(), 2},
        {write("empty.xml", ""), 2},
        {write("broken.xml", "<rootnode><param"), 2},
        {write("other.xml", "<other/>"), 2},
        // The worst entry counts, not the last.
        {write("bad.xml", "<rootnode><param key=\"cut\" value=\"x\"/><param key=\"wave\" "
                          "value=\"sine\"/></rootnode>"),
         3},
        {write("nokey.xml", "<rootnode><param value=\"1\"/></rootnode>"), 3},
        // Outside the allowed folders, also through "..".
        {(mDir.Path() / "elsewhere.xml").string(), 2},
        {(mData / ".." / ".." / "elsewhere.xml").string(), 2},
    };
    // The file exists and has a valid root, so status 2 for it comes from its location and not
    // from a missing or unreadable file.
    std::ofstream(mDir.Path() / "elsewhere.xml") << "<rootnode/>";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mPath);
        shown.clear();
        manager.LoadWithUndo(c.mPath);
        // Comparing the whole list also checks that each failed load shows exactly one message.
        EXPECT_EQ(shown, std::vector<std::string>{MiniPresetManager::ErrorText(c.mStatus, c.mPath)});
    }
    EXPECT_EQ(MiniPresetManager::ErrorText(2, "f"),
              "An error occured when loading file f. File could not be opened.");
    EXPECT_EQ(MiniPresetManager::ErrorText(3, "f"),
              "An error occured when loading file f. File content is corrupted.");
    EXPECT_EQ(MiniPresetManager::ErrorText(4, "f"),
              "An error occured when saving file f. File content could not be created.");
    EXPECT_EQ(MiniPresetManager::ErrorText(5, "f"),
              "An error occured when saving file f. File could not be written on disk.");
    EXPECT_EQ(MiniPresetManager::ErrorText(1, "f"), "");
    // A folder cannot be replaced by a file.
    EXPECT_EQ(manager.SaveInternal(mData.string()), 5);
}

TEST_F(MiniPresetFixture, ResetAndLastPathOnlyAfterAGoodRead)
{
    MiniPresetManager& manager = Build("dont-reload=\"1\"");
    const fs::path good = mData / "good.xml";
    std::ofstream(good) << "<rootnode><param key=\"wave\" value=\"square\"/></rootnode>";
    const fs::path broken = mData / "broken.xml";
    std::ofstream(broken) << "<rootnode><param";
    P(1).mValue = 0.9f;
    EXPECT_EQ(manager.Load(broken.string()), 2);
    // Nothing was reset by a file that does not parse, and a retry reads again.
    EXPECT_FLOAT_EQ(P(1).mValue, 0.9f);
    EXPECT_EQ(manager.GetLastLoadedPath(), "");
    // Same result as the first time: a failed load is not remembered as the last path, so
    // dont-reload does not skip the retry.
    EXPECT_EQ(manager.Load(broken.string()), 2);
    EXPECT_EQ(manager.Load(good.string()), 0);
    // Cutoff is not in the file: back to its default.
    EXPECT_FLOAT_EQ(P(1).mValue, 0.5f);
    EXPECT_FLOAT_EQ(P(2).mValue, 0.5f);
    // Changed by hand to tell a skipped load from a real one. Reading good.xml again would set
    // Wave back to 0.5; with dont-reload the second load returns 0 and leaves 0.0 in place.
    P(2).mValue = 0.0f;
    EXPECT_EQ(manager.Load(good.string()), 0);
    EXPECT_FLOAT_EQ(P(2).mValue, 0.0f);
}

TEST_F(MiniPresetFixture, UndoRestoresAndRedoLoadsAgain)
{
    ::Talvesk::Test::FakeUndoSystem undo;
    MiniPresetManager::Options options;
    options.mUndoRedoTransaction = true;
    options.mPresetLoadingParam = 7;
    MiniPresetManager::Context context;
    context.mDataFolder = (mDir.Path() / "Talvesk").string();
    context.mUndoSystem = [&undo] { return &undo; };
    std::vector<MiniPresetManager::MiniPresetParam> params{{"cut", 1, {}}, {"wave", 2, {}}};
    MiniPresetManager manager("mpm", &mGenerator, params, options, context);
    const fs::path file = mData / "p.xml";
    std::ofstream(file) << "<rootnode><param key=\"cut\" value=\"150\"/>"
                           "<param key=\"wave\" value=\"sine\"/></rootnode>";
    // Gives undo a value to return to that differs from both the default 0.5 and the 0.75 in the
    // file.
    P(1).mValue = 0.1f;
    mGenerator.mCalls.clear();
    manager.LoadWithUndo(file.string());
    ASSERT_EQ(undo.GetHistorySize(), 1);
    // The undo entry is named after the file without its folder or extension.
    EXPECT_EQ(undo.GetChangeName(1), "Load p");
    // Loading flag around the whole load: reset, then the entries.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"7=1.000000", "1=0.500000", "2=0.500000",
                                                  "1=0.750000", "2=1.000000", "7=0.000000"}));
    undo.Undo();
    // In reverse order: the discrete first (its item 0), then the cutoff's real value 20.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"7=1.000000", "2=0.000000", "1=0.100000",
                                                  "7=0.000000"}));
    // Redo carries out the load again, so Cutoff is back at 150 / 200 = 0.75.
    undo.Redo();
    EXPECT_FLOAT_EQ(P(1).mValue, 0.75f);
}

TEST_F(MiniPresetFixture, BuildErrors)
{
    // Pairs of child markup and the exact error text. Cutoff has no item list, so it is refused as
    // a condition parameter, and "c" is refused because Mode knows only "a" and "b".
    const std::pair<std::string, std::string> cases[] = {
        {"<param key=\"a\" name=\"Cutoff\"/><param key=\"a\" name=\"Wave\"/>",
         "[MiniPresetManager] Key: a already found. [mpm]"},
        {"<condition param=\"Mode\"><param key=\"a\" name=\"Cutoff\"/></condition>",
         "[MiniPresetManager] Condition values are undefined. Make sure to define them as "
         "value=\"MyFirstValue\" (or value1=\"MyFirstValue\") value2=\"MySecondValue\" etc."},
        {"<condition param=\"Cutoff\" value=\"1\"/>",
         "[MiniPresetManager] Condition parameter must be discrete: Cutoff [mpm]"},
        {"<condition param=\"Mode\" value1=\"a\" value2=\"c\"/>",
         "[MiniPresetManager] Condition value c not valid for parameter Mode [mpm]"},
        {"<param name=\"Cutoff\"/>", "Attribute (key) required not defined"},
    };
    for (const auto& [children, message] : cases)
        EXPECT_EQ(ErrorOf([&] { Build({}, children); }), message) << children;
    // The load parameter has to hold a file path, so a continuous one such as Cutoff is rejected
    // while building.
    EXPECT_EQ(ErrorOf([&] { Build("load=\"Cutoff\""); }),
              "[MiniPresetManager] Load param should be a data representing a file path. [mpm]");
    // Nested conditions hold only together.
    MiniPresetManager& manager = Build(
        {}, "<condition param=\"Mode\" value=\"b\"><condition param=\"Wave\" value1=\"saw\" "
            "value2=\"sine\"><param key=\"a\" name=\"Cutoff\"/></condition></condition>");
    ASSERT_EQ(manager.GetParams().at(0).mConditions.size(), 2u);
    // Wave is "saw" and meets the inner condition, but Mode is "a" where "b" is required. One
    // unmet condition is enough to rule the parameter out.
    EXPECT_FALSE(manager.ConditionsHold(manager.GetParams()[0]));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
