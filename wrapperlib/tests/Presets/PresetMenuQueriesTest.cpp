// The product's browser controller answers the preset menus from the preset database filled
// from the preset files below the presets root: by name, with the menus' filters; files that do
// not read left out; a preset saved or deleted through the browser seen at the next question.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "testsupport/db/SystemSqlite.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Presets/PresetManager.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceTalveskLib::PresetBrowserController;
using JuceTalveskLib::PresetData;
using JuceTalveskLib::PresetDataId;
using JuceTalveskLib::PresetMenuFilter;

// As the instrument argument it sets no limit: with it the queries return Own/Other, stored for
// instrument 7, beside the presets of 68.
constexpr int32_t kAny = 105;

// Tests write preset files first, then call Browser(), which fills the database from them, and
// only then ask. A file written after Browser() without going through the manager or the browser
// is not part of what these tests rely on.
class PresetMenuQueriesTest : public ::testing::Test
{
protected:
    // mRoot and mManager are both built before this body runs, so the folder exists when the
    // manager gets it.
    PresetMenuQueriesTest() { mManager.SetPresetsRootFolder(mRoot.Path().string()); }

    // A preset of the product at "<root>/Kelvane V/<Factory|User>/<pack>/<name>".
    void Write(const std::string& inName, const std::string& inPack, bool inFactory,
               const std::string& inType, int32_t inMode = JuceTalveskLib::kModeSingle,
               uint32_t inInstrument = 68)
    {
        PresetData preset;
        preset.mId = PresetDataId(inName, inPack);
        preset.mId.mIsFactory = inFactory;
        preset.mId.mType = inType;
        // Pluck is the one Keys preset in the filter test, so the subtype query for Bells must
        // find it alone.
        preset.mId.mSubtype = inType == "Keys" ? "Bells" : "";
        preset.mId.mMode = inMode;
        preset.mId.mInstrumentId = inInstrument;
        // Every written preset is Warm and none is Dark. A query for both therefore comes back
        // empty only if all the asked characteristics must match.
        preset.mId.mCharacteristics["Styles"] = {"Warm"};
        ASSERT_TRUE(PresetData::WritePresetFile(Path(inName, inPack, inFactory).string(), preset));
    }
    // Write, the broken file and the checks on disk share this one path rule; the name carries no
    // extension.
    fs::path Path(const std::string& inName, const std::string& inPack, bool inFactory) const
    {
        return mRoot.Path() / "Kelvane V" / (inFactory ? "Factory" : "User") / inPack / inName;
    }
    // The controller the plug-in makes, populated before the questions.
    PresetBrowserController& Browser()
    {
        auto browser = std::make_unique<PresetBrowserController>(
            (mRoot.Path() / "db.db3").string(), std::vector<std::string>{"Kelvane V"}, mManager,
            ::Talvesk::Test::SystemSqliteApi());
        // The reference is taken before the move. Moving the pointer hands over ownership but
        // leaves the controller at the same address, so it stays usable afterwards.
        PresetBrowserController& created = *browser;
        mManager.SetPresetBrowserController(std::move(browser));
        created.Init(false);
        return created;
    }
    // Keeps the order of the answer, so each comparison with a list checks the sorting as well as
    // the content.
    static std::vector<std::string> Names(const std::vector<PresetDataId>& inPresets)
    {
        std::vector<std::string> names;
        for (const PresetDataId& id : inPresets)
            names.push_back(id.mPack + "/" + id.mName);
        return names;
    }

    // Members die in reverse order: the manager with its controller goes first, then the folder
    // holding the database, and JUCE last.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mRoot{"kv-menu-queries"};
    PresetManager mManager{nullptr};
};

// Six readable presets and one broken file. The answers are sorted by preset name alone, so packs
// mix: Air, Layers, Mine, Other, Pluck, Sub.
TEST_F(PresetMenuQueriesTest, ListsPresetsByNameWithTheMenusFilters)
{
    ::Talvesk::Test::LogCapture log("preset error\n");
    Write("Pluck", "Pads", true, "Keys");
    Write("Air", "Pads", true, "Pad");
    Write("Sub", "Basses", true, "Bass");
    Write("Mine", "Own", false, "Pad");
    Write("Layers", "Own", false, "Pad", JuceTalveskLib::kModeMulti);
    Write("Other", "Own", false, "Pad", JuceTalveskLib::kModeSingle, 7);
    {
        // A file stream creates no folders; this one relies on Pads being there from the presets
        // written above.
        std::ofstream broken(Path("Broken", "Pads", true));
        broken << "not a preset";
    }
    PresetBrowserController& browser = Browser();

    // The first argument picks the mode: 2 gives singles and multis together, 0 leaves out Layers,
    // and 1 gives Layers alone.
    EXPECT_EQ(Names(browser.GetPresets(2, kAny)),
              (std::vector<std::string>{"Pads/Air", "Own/Layers", "Own/Mine", "Own/Other",
                                        "Pads/Pluck", "Basses/Sub"}));
    EXPECT_FALSE(log.Matching("Broken").empty());
    struct Case
    {
        const char* mWhat;
        std::vector<PresetDataId> mFound;
        std::vector<std::string> mExpected;
    };
    // The queries run while this table is built; the loop below only compares. In the filter the
    // second number is the instrument and the one after the pack is the origin: 0 factory, 1 user,
    // 2 both.
    const Case cases[] = {
        {"singles",
         browser.GetPresets(0, kAny),
         {"Pads/Air", "Own/Mine", "Own/Other", "Pads/Pluck", "Basses/Sub"}},
        {"multis", browser.GetPresets(1, kAny), {"Own/Layers"}},
        {"instrument 68",
         browser.GetPresets(2, 68),
         {"Pads/Air", "Own/Layers", "Own/Mine", "Pads/Pluck", "Basses/Sub"}},
        {"pack",
         browser.GetFilteredPresets(PresetMenuFilter{2, kAny, "Pads", 2, "", "", {}}),
         {"Pads/Air", "Pads/Pluck"}},
        {"user",
         browser.GetFilteredPresets(PresetMenuFilter{0, 68, "", 1, "", "", {}}),
         {"Own/Mine"}},
        {"type",
         browser.GetFilteredPresets(PresetMenuFilter{2, kAny, "", 2, "Pad", "", {}}),
         {"Pads/Air", "Own/Layers", "Own/Mine", "Own/Other"}},
        {"subtype",
         browser.GetFilteredPresets(PresetMenuFilter{2, kAny, "", 0, "", "Bells", {}}),
         {"Pads/Pluck"}},
        {"characteristic",
         browser.GetFilteredPresets(PresetMenuFilter{2, kAny, "Basses", 2, "", "", {"Warm"}}),
         {"Basses/Sub"}},
        {"missing characteristic",
         browser.GetFilteredPresets(PresetMenuFilter{2, kAny, "", 2, "", "", {"Warm", "Dark"}}),
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(c.mFound), c.mExpected) << c.mWhat;
    // Here the origin comes first and the mode second, the other way round from the type names
    // below.
    EXPECT_EQ(browser.GetBankNames(0, 2, kAny), (std::vector<std::string>{"Basses", "Pads"}));
    EXPECT_EQ(browser.GetBankNames(1, 0, 68), (std::vector<std::string>{"Own"}));
    EXPECT_EQ(browser.GetPresetTypeNames(2, "Pads", 0, kAny),
              (std::vector<std::string>{"Keys", "Pad"}));
    // All three user presets are of type Pad, and the name is listed once.
    EXPECT_EQ(browser.GetPresetTypeNames(2, "", 1, kAny), (std::vector<std::string>{"Pad"}));
}

TEST_F(PresetMenuQueriesTest, APresetSavedOrDeletedIsSeenAtTheNextQuestion)
{
    Write("Air", "Pads", true, "Pad");
    Write("Pluck", "Pads", true, "Keys");
    PresetBrowserController& browser = Browser();
    // Asking once before the changes matters: an answer remembered from here would show up as a
    // wrong list further down.
    ASSERT_EQ(browser.GetPresetTypeNames(2, "", 2, kAny),
              (std::vector<std::string>{"Keys", "Pad"}));

    PresetData saved;
    saved.mId = PresetDataId("Bell", "Mine");
    saved.mId.mInstrumentId = 68;
    saved.mId.mType = "Lead";
    // The save goes through the manager, not the browser, so this also checks that the manager
    // passes the change on.
    ASSERT_TRUE(mManager.SavePresetFileAndUpdatePresetList(saved, 0, true, false).mOk);
    // The database is searched by the comparable form of the path, so the plain path is converted
    // before the key is looked up.
    const std::string pluck = JuceTalveskLib::MakeComparablePath(Path("Pluck", "Pads", true), true);
    ASSERT_TRUE(browser.DeletePreset(browser.GetModel().GetPresetKeyFromPath(pluck), pluck));
    EXPECT_EQ(Names(browser.GetPresets(2, kAny)),
              (std::vector<std::string>{"Pads/Air", "Mine/Bell"}));
    // Keys went with its only preset, Pluck, and Lead came with Bell.
    EXPECT_EQ(browser.GetPresetTypeNames(2, "", 2, kAny),
              (std::vector<std::string>{"Lead", "Pad"}));
    EXPECT_FALSE(fs::exists(Path("Pluck", "Pads", true)));

    // Without the preset folders the database keeps what it knows until it is populated again.
    fs::remove_all(mRoot.Path() / "Kelvane V");
    EXPECT_EQ(browser.GetPresets(2, kAny).size(), 2u);
    // The second controller opens the same database file, so the two old entries must be removed
    // by populating, not by starting from an empty file.
    Browser();
    EXPECT_TRUE(mManager.HasPresetBrowserController());
    // The manager hands out a base type; the cast to a reference throws if the controller is of
    // another class.
    auto& repopulated =
        dynamic_cast<PresetBrowserController&>(mManager.GetPresetBrowserController());
    EXPECT_TRUE(repopulated.GetPresets(2, kAny).empty());
}
} // namespace
} // namespace Talvesk::WrapperLib
