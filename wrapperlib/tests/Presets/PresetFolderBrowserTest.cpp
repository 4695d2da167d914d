// The product's browser controller answers the preset menus from the preset files below the
// presets root: factory presets first, by pack and name; the filters of the menus; files that
// do not read left out; a changed, added or removed file seen at the next question.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Presets/PresetFolderBrowser.h"
#include "wrapperlib/src/Presets/PresetManager.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceTalveskLib::PresetData;
using JuceTalveskLib::PresetDataId;
using JuceTalveskLib::PresetMenuFilter;

// Passed as the instrument argument of a query. With it a listing holds presets of instruments 68
// and 7 alike, while 68 leaves out "Other", which is written with 7.
constexpr int32_t kAny = 105;

class PresetFolderBrowserTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so mBrowser exists before the root is set. It
    // has to get the root through mManager when a listing is asked for, not when it is
    // constructed.
    PresetFolderBrowserTest() { mManager.SetPresetsRootFolder(mRoot.Path().string()); }

    // A preset of the product at "<root>/Kelvane V/<Factory|User>/<pack>/<name>".
    void Write(const std::string& inName, const std::string& inPack, bool inFactory,
               const std::string& inType, int32_t inMode = JuceTalveskLib::kModeSingle,
               uint32_t inInstrument = 68)
    {
        PresetData preset;
        preset.mId = PresetDataId(inName, inPack);
        preset.mId.mIsFactory = inFactory;
        preset.mId.mType = inType;
        preset.mId.mSubtype = inType + " Sub";
        preset.mId.mMode = inMode;
        preset.mId.mInstrumentId = inInstrument;
        // Every preset written here carries "Warm" and nothing else, so a filter for Warm finds
        // presets and one for Warm and Cold together finds none: a preset must have all the wanted
        // characteristics.
        preset.mId.mCharacteristics["Timbre"] = {"Warm"};
        // A failed ASSERT in a helper returns from the helper only. The test body goes on, and its
        // listing checks then fail as well.
        ASSERT_TRUE(PresetData::WritePresetFile(Path(inName, inPack, inFactory).string(), preset));
    }
    fs::path Path(const std::string& inName, const std::string& inPack, bool inFactory) const
    {
        return mRoot.Path() / "Kelvane V" / (inFactory ? "Factory" : "User") / inPack / inName;
    }
    // Gives "pack/name" in the order received, without sorting, so that the comparisons check the
    // browser's order too.
    static std::vector<std::string> Names(const std::vector<PresetDataId>& inPresets)
    {
        std::vector<std::string> names;
        for (const PresetDataId& id : inPresets)
            names.push_back(id.mPack + "/" + id.mName);
        return names;
    }

    // Members are destroyed in reverse order: the browser goes before the manager it was given,
    // then the folder is removed, and JUCE shuts down last.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mRoot{"kv-folder-browser"};
    PresetManager mManager{nullptr};
    PresetFolderBrowser mBrowser{"", {}, mManager};
};

TEST_F(PresetFolderBrowserTest, ListsFactoryPresetsFirstByPackAndNameWithTheMenusFilters)
{
    ::Talvesk::Test::LogCapture log("preset error\n");
    // The presets are not written in the expected order, so the listing cannot pass by following
    // the order of creation.
    Write("Pluck", "Pads", true, "Keys");
    Write("Air", "Pads", true, "Pad");
    Write("Sub", "Basses", true, "Bass");
    Write("Mine", "Own", false, "Pad");
    Write("Layers", "Own", false, "Pad", JuceTalveskLib::kModeMulti);
    Write("Other", "Own", false, "Pad", JuceTalveskLib::kModeSingle, 7);
    {
        // The stream does not create folders, so this needs the Pads folder left by the writes
        // above. The inner block closes the file, which puts the text on disk before the first
        // listing.
        std::ofstream broken(Path("Broken", "Pads", true));
        broken << "not a preset";
    }

    // Mode 2 takes singles and multis. Factory presets come before user ones whatever the pack is
    // called: Own would sort before Pads by name, yet it is listed last.
    EXPECT_EQ(Names(mBrowser.GetPresets(2, kAny)),
              (std::vector<std::string>{"Basses/Sub", "Pads/Air", "Pads/Pluck", "Own/Layers",
                                        "Own/Mine", "Own/Other"}));
    EXPECT_FALSE(log.Matching("Broken").empty());
    struct Case
    {
        const char* mWhat;
        std::vector<PresetDataId> mFound;
        std::vector<std::string> mExpected;
    };
    // The queries run while this array is built, so all nine listings are done before the first
    // comparison. In the filter, the fourth value selects the origin: 1 gives user presets only,
    // and 2 gives both, as the "type" case shows with Pads/Air beside the Own presets.
    const Case cases[] = {
        {"singles", mBrowser.GetPresets(0, kAny),
         {"Basses/Sub", "Pads/Air", "Pads/Pluck", "Own/Mine", "Own/Other"}},
        {"multis", mBrowser.GetPresets(1, kAny), {"Own/Layers"}},
        {"instrument 68", mBrowser.GetPresets(2, 68),
         {"Basses/Sub", "Pads/Air", "Pads/Pluck", "Own/Layers", "Own/Mine"}},
        {"pack", mBrowser.GetFilteredPresets(PresetMenuFilter{2, kAny, "Pads", 2, "", "", {}}),
         {"Pads/Air", "Pads/Pluck"}},
        {"user", mBrowser.GetFilteredPresets(PresetMenuFilter{0, 68, "", 1, "", "", {}}),
         {"Own/Mine"}},
        {"type", mBrowser.GetFilteredPresets(PresetMenuFilter{2, kAny, "", 2, "Pad", "", {}}),
         {"Pads/Air", "Own/Layers", "Own/Mine", "Own/Other"}},
        {"subtype",
         mBrowser.GetFilteredPresets(PresetMenuFilter{2, kAny, "", 0, "", "Keys Sub", {}}),
         {"Pads/Pluck"}},
        {"characteristic",
         mBrowser.GetFilteredPresets(PresetMenuFilter{2, kAny, "Basses", 2, "", "", {"Warm"}}),
         {"Basses/Sub"}},
        {"missing characteristic",
         mBrowser.GetFilteredPresets(PresetMenuFilter{2, kAny, "", 2, "", "", {"Warm", "Cold"}}),
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(c.mFound), c.mExpected) << c.mWhat;
    // The first argument selects the origin here: 0 gives the factory packs and 1, in the next
    // check, the user packs.
    EXPECT_EQ(mBrowser.GetBankNames(0, 2, kAny), (std::vector<std::string>{"Basses", "Pads"}));
    EXPECT_EQ(mBrowser.GetBankNames(1, 0, 68), (std::vector<std::string>{"Own"}));
    EXPECT_EQ(mBrowser.GetPresetTypeNames(2, "Pads", 0, kAny),
              (std::vector<std::string>{"Keys", "Pad"}));
    // Three user presets have the type Pad, but the name is returned once.
    EXPECT_EQ(mBrowser.GetPresetTypeNames(2, "", 1, kAny), (std::vector<std::string>{"Pad"}));
    // Each listing above read the folders again; the unreadable file was said once, and is read
    // again once it changed.
    EXPECT_EQ(log.Matching("Broken").size(), 1u);
    {
        // The new text is 18 bytes long instead of 12, so the file differs in size as well, even
        // if both writes get the same file time.
        std::ofstream broken(Path("Broken", "Pads", true));
        broken << "still not a preset";
    }
    mBrowser.GetPresets(2, kAny);
    // The capture is never cleared, so 2 is the earlier message plus one for the changed file.
    EXPECT_EQ(log.Matching("Broken").size(), 2u);
}

TEST_F(PresetFolderBrowserTest, AChangedAddedOrRemovedFileIsSeenAtTheNextQuestion)
{
    Write("Air", "Pads", true, "Pad");
    Write("Pluck", "Pads", true, "Keys");
    // This first question gives the browser a chance to remember the files, without which the
    // later checks would say nothing about noticing changes.
    ASSERT_EQ(mBrowser.GetPresetTypeNames(2, "", 2, kAny), (std::vector<std::string>{"Keys", "Pad"}));

    // Three kinds of change before one question: Pluck turns from Keys to Lead Synth, Bell is new
    // and brings Keys back, and removing Air takes away the only Pad.
    Write("Pluck", "Pads", true, "Lead Synth");
    Write("Bell", "Pads", true, "Keys");
    fs::remove(Path("Air", "Pads", true));
    EXPECT_EQ(Names(mBrowser.GetPresets(2, kAny)),
              (std::vector<std::string>{"Pads/Bell", "Pads/Pluck"}));
    EXPECT_EQ(mBrowser.GetPresetTypeNames(2, "", 2, kAny),
              (std::vector<std::string>{"Keys", "Lead Synth"}));

    // Without the presets root there is nothing to list.
    fs::remove_all(mRoot.Path() / "Kelvane V");
    EXPECT_TRUE(mBrowser.GetPresets(2, kAny).empty());
    EXPECT_TRUE(mBrowser.GetBankNames(0, 2, kAny).empty());
}
} // namespace
} // namespace Talvesk::WrapperLib
