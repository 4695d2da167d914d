// The preset menus over a fixed preset list: the trees and their item ids, which turn back into
// the chosen identity and part; blank names, hidden presets, multi presets by list mode, the
// browser's results, packs, subtypes, characteristics and the choice of instrument.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetPopupMenu.h"
#include "jucetalvesklib/tests/Preset/PresetMenuFixture.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// "path/text=id" per item, "path/text>" per submenu, "---" per separator, "*" when ticked.
void Flatten(const std::vector<MenuItem>& inItems, const std::string& inPath, std::vector<std::string>& outLines)
{
    for (const MenuItem& item : inItems)
    {
        const std::string tick = item.mTicked ? "*" : "";
        switch (item.mKind)
        {
        case MenuItem::Kind::kItem:
            outLines.push_back(inPath + item.mText + tick + "=" + std::to_string(item.mId));
            break;
        case MenuItem::Kind::kSubMenu:
            outLines.push_back(inPath + item.mText + tick + ">");
            // The path passed down leaves the tick out: a ticked "Filter" gives "Filter*>", while
            // its item reads "Filter/Deep=7".
            Flatten(item.mSubItems, inPath + item.mText + "/", outLines);
            break;
        case MenuItem::Kind::kSeparator:
            outLines.push_back(inPath + "---");
            break;
        // A kind not named above still leaves a line, so it makes a tree comparison fail instead
        // of vanishing from it.
        default:
            outLines.push_back(inPath + "?");
        }
    }
}

std::vector<std::string> Flatten(const MenuModel& inMenu)
{
    std::vector<std::string> lines;
    Flatten(inMenu.mItems, "", lines);
    return lines;
}

using PresetPopupMenuTest = PresetMenuFixture;

TEST_F(PresetPopupMenuTest, TypesMenuIdsMatchTheEntryTable)
{
    PresetPopupMenu menu(mManager, PresetPopupMenu::kListSingle, true);
    mBrowser->mResults = {Preset("Deep", "Bass", "Core", true), Preset("", "Pad", "Core", true)};
    // Active filters go with the tick on "Filter" in the expected tree; the tests that switch
    // browser results off and select nothing find it on "All Presets".
    mBrowser->mActiveFilters = true;
    const MenuModel model = menu.BuildMenu(PresetPopupMenu::MenuKind::kTypes);
    // Ids run through the menus in building order, one per entry: 1 to 6 for all presets, 7 and 8
    // for the browser's results, 9 and 10 for Bass, 11 to 14 for Pad. The gaps at 2, 8 and 9 are
    // blank names, and each part of "Duo" takes an id of its own.
    const std::vector<std::string> expected = {
        "All Presets>",      "All Presets/Warm=1", "All Presets/Deep=3", "All Presets/Mine=4",
        "All Presets/Duo>",  "All Presets/Duo/Upper=5", "All Presets/Duo/Lower=6",
        "Filter*>",          "Filter/Deep=7",
        "---",
        "Bass>",             "Bass/Deep=10",
        "Pad>",              "Pad/Warm=11", "Pad/Mine=12", "Pad/Duo>", "Pad/Duo/Upper=13", "Pad/Duo/Lower=14",
    };
    EXPECT_EQ(Flatten(model), expected);
    EXPECT_EQ(menu.GetAllPresetsCount(), 6);
    EXPECT_EQ(menu.GetBrowserResultsCount(), 2);
    ASSERT_EQ(menu.GetEntries().size(), 14u);

    // Every item's id names its own entry: the blank names used theirs up.
    const struct
    {
        int32_t mId;
        const char* mName;
        // The part counts from 0, so "Duo/Lower" is part 1. The entry from the browser's results
        // carries -1, although "Deep" under id 3 or 10 carries 0.
        int32_t mPart;
    } choices[] = {{1, "Warm", 0}, {3, "Deep", 0}, {6, "Duo", 1}, {7, "Deep", -1}, {10, "Deep", 0},
                   {13, "Duo", 0}, {14, "Duo", 1}};
    for (const auto& c : choices)
    {
        EXPECT_EQ(menu.TakeChoice(c.mId), c.mId);
        EXPECT_EQ(menu.GetSelected().mId.mName, c.mName) << c.mId;
        EXPECT_EQ(menu.GetSelected().mPart, c.mPart) << c.mId;
    }
    // Ids start at 1 and entries at 0, so id 2 is entry 1: the blank Bass preset that has no line
    // in the tree.
    EXPECT_TRUE(menu.GetEntries()[1].mId.mName.empty());
    EXPECT_EQ(menu.GetEntries()[1].mId.mType, "Bass");
}

TEST_F(PresetPopupMenuTest, DismissedAndUnknownChoicesKeepTheSelection)
{
    ::Talvesk::Test::LogCapture log("gui info\n");
    ::Talvesk::Test::ScriptedMenu presenter;
    PresetPopupMenu menu(mManager, PresetPopupMenu::kListAll, false);
    juce::Component owner;
    std::vector<int32_t> answers;
    // One menu serves all three answers, so the "Deep" chosen by 3 has to outlast the dismissal 0
    // and the unknown id 99. With the answers in another order the check of the selection would
    // not hold.
    for (int32_t choice : {3, 0, 99})
    {
        menu.ShowPopupMenu(PresetPopupMenu::MenuKind::kTypes, owner,
                           [&](int32_t inResult) { answers.push_back(inResult); });
        ASSERT_TRUE(presenter.Choose(choice));
        EXPECT_EQ(menu.GetSelected().mId.mName, "Deep") << choice;
    }
    // The callback hears 0 for the unknown id as well, so a caller cannot tell 99 from a dismissal
    // by the result; the log line sets them apart.
    EXPECT_EQ(answers, (std::vector<int32_t>{3, 0, 0}));
    EXPECT_EQ(log.Matching("could not find the preset from index 99").size(), 1u);
    EXPECT_EQ(log.Matching("presetselected on popupmenu : Name [ Deep ] - Pack [ Core ] - Idx [ 0 ]").size(), 1u);
}

TEST_F(PresetPopupMenuTest, ListModesAndTypeOrder)
{
    // "Duo" comes before "Low" here, so the database's type order is Pad, Bass. That differs from
    // the alphabetical order and lets the rows tell a kept order from a sorted one.
    mBrowser->mPresets = {Preset("Duo", "Pad", "Core", true, kModeMulti), Preset("Low", "Bass", "Core", true)};
    const struct
    {
        int32_t mListMode;
        bool mChildren;
        bool mPreserveOrder;
        // In the second row the Pad submenu goes too, since "Duo" was its only preset; "Low" then
        // moves up from id 3 to id 1.
        std::vector<std::string> mTree;
    } cases[] = {
        // "single" with children: one item per part.
        {PresetPopupMenu::kListSingle, true, false,
         {"All Presets*>", "All Presets/Duo>", "All Presets/Duo/Upper=1", "All Presets/Duo/Lower=2",
          "All Presets/Low=3", "---", "Bass>", "Bass/Low=4", "Pad>", "Pad/Duo>", "Pad/Duo/Upper=5",
          "Pad/Duo/Lower=6"}},
        // "single" without children: the multi preset is left out.
        {PresetPopupMenu::kListSingle, false, false,
         {"All Presets*>", "All Presets/Low=1", "---", "Bass>", "Bass/Low=2"}},
        // "all": one item; the database's type order kept.
        {PresetPopupMenu::kListAll, false, true,
         {"All Presets*>", "All Presets/Duo=1", "All Presets/Low=2", "---", "Pad>", "Pad/Duo=3", "Bass>",
          "Bass/Low=4"}},
    };
    for (const auto& c : cases)
    {
        PresetPopupMenu menu(mManager, c.mListMode, c.mChildren);
        menu.SetShowBrowserResults(false);
        menu.SetDisplayOptions(false, "", c.mPreserveOrder);
        EXPECT_EQ(Flatten(menu.BuildMenu(PresetPopupMenu::MenuKind::kTypes)), c.mTree)
            << c.mListMode << c.mChildren << c.mPreserveOrder;
    }
}

TEST_F(PresetPopupMenuTest, PackMenuTicksThePackOfTheSelection)
{
    PresetPopupMenu menu(mManager, PresetPopupMenu::kListAll, false);
    menu.SetShowBrowserResults(false);
    menu.SetSelected({Preset("Warm", "Pad", "Core", true), 0});
    std::vector<std::string> top;
    const MenuModel model = menu.BuildMenu(PresetPopupMenu::MenuKind::kPack);
    for (const MenuItem& item : model.mItems)
        top.push_back(item.mKind == MenuItem::Kind::kSeparator ? "---" : item.mText + (item.mTicked ? "*" : ""));
    EXPECT_EQ(top, (std::vector<std::string>{"All Packs", "---", "Core*", "---", "Own"}));
    // A preset listed under all packs and under its pack: two entries of one identity.
    int32_t warm = 0;
    for (const PresetPopupMenu::Entry& entry : menu.GetEntries())
        warm += entry.mId.mName == "Warm" ? 1 : 0;
    EXPECT_EQ(warm, 4); // all packs' "All Presets" and "Pad", the pack's "All Presets" and "Pad"
    // The user pack's menu lists only user presets.
    MenuModel ownMenu;
    // Index 4 is "Own", because separators count as items: "All Packs", "---", "Core" and "---"
    // come before it. Wrapping its items in a model of their own makes the paths start inside the
    // pack.
    ownMenu.mItems = model.mItems[4].mSubItems;
    const std::vector<std::string> own = Flatten(ownMenu);
    // Without this, an empty submenu would pass the loop below with nothing checked.
    ASSERT_FALSE(own.empty());
    // Submenu and separator lines hold no "=" and are let through; a line with an id must be for
    // "Mine".
    for (const std::string& line : own)
        EXPECT_TRUE(line.find("=") == std::string::npos || line.find("Mine=") != std::string::npos) << line;
    EXPECT_FALSE(menu.GetEntries().empty());
}

TEST_F(PresetPopupMenuTest, SubtypesOfListedTypesComeFirst)
{
    auto bass = Preset("Low", "Bass", "Core", true);
    bass.mSubtype = "Sub Bass";
    mBrowser->mPresets = {Preset("Warm", "Pad", "Core", true), bass};
    mBrowser->mSelectedTypes = {"Bass"};
    PresetPopupMenu menu(mManager, PresetPopupMenu::kListAll, false);
    menu.SetShowBrowserResults(false);
    menu.SetSelected({bass, 0});
    menu.SetDisplayOptions(false, "", true);
    // Bass is shown through its subtype in place of a "Bass" submenu, ahead of Pad although the
    // kept order has Pad first. "Unknown" matches no preset's type and adds nothing. "Low" is
    // ticked in both places, but of the submenus only "Sub Bass" is.
    menu.mSubtypeTypes = {"Bass", "Unknown"};
    EXPECT_EQ(Flatten(menu.BuildMenu(PresetPopupMenu::MenuKind::kTypes)),
              (std::vector<std::string>{"All Presets>", "All Presets/Warm=1", "All Presets/Low*=2", "---",
                                        "Sub Bass*>", "Sub Bass/Low*=3", "Pad>", "Pad/Warm=4"}));
}

TEST_F(PresetPopupMenuTest, CharacteristicMenus)
{
    const struct
    {
        std::string mText;
        // Both "[" and "|" lead from a name to its values, "+" stays inside a name, and empty
        // pieces are dropped. A ";" opens the next characteristic after "Cinematic", yet after
        // "Styles|Dark" it adds one more value.
        std::vector<std::pair<std::string, std::vector<std::string>>> mParsed;
    } parses[] = {
        {"Genres[Ambient[Cinematic;Styles|Dark;Bright",
         {{"Genres", {"Ambient", "Cinematic"}}, {"Styles", {"Dark", "Bright"}}}},
        {"A+B", {{"A+B", {}}}},
        {";;Moods[;", {{"Moods", {}}}},
        {"", {}},
    };
    for (const auto& p : parses)
    {
        std::vector<std::pair<std::string, std::vector<std::string>>> parsed;
        for (const auto& c : PresetPopupMenu::ParseShownCharacteristics(p.mText))
            parsed.emplace_back(c.mName, c.mValues);
        EXPECT_EQ(parsed, p.mParsed) << p.mText;
    }

    auto both = Preset("Both", "Pad", "Core", true);
    both.mCharacteristics["Characteristics"] = {"Dark", "Wide"};
    auto dark = Preset("Dark", "Pad", "Core", true);
    dark.mCharacteristics["Characteristics"] = {"Dark"};
    mBrowser->mPresets = {both, dark};
    PresetPopupMenu menu(mManager, PresetPopupMenu::kListAll, false);
    menu.SetShowBrowserResults(false);
    // "Dark+Wide" asks for both words and becomes "Dark Wide", holding "Both" alone.
    // "Dark[Wide[Cold" makes a "Dark" submenu with its own "All Presets" and then a submenu for
    // "Wide"; "Cold" fits no preset and is left out. The submenus by type do not appear.
    menu.SetDisplayOptions(false, "Dark+Wide;Dark[Wide[Cold", false);
    EXPECT_EQ(Flatten(menu.BuildMenu(PresetPopupMenu::MenuKind::kTypes)),
              (std::vector<std::string>{"All Presets*>", "All Presets/Both=1", "All Presets/Dark=2", "---",
                                        "Dark Wide>", "Dark Wide/Both=3", "Dark>", "Dark/All Presets*>",
                                        "Dark/All Presets/Both=4", "Dark/All Presets/Dark=5", "Dark/Wide>",
                                        "Dark/Wide/Both=6"}));
}

TEST_F(PresetPopupMenuTest, TheInstrumentComesFromTheEditedPart)
{
    PresetData current;
    current.mId.mInstrumentId = 60;
    PresetDataId part;
    part.mInstrumentId = 26;
    current.mPartIds = {part};
    const struct
    {
        // Edited parts count from 1: with 60, part 1 takes 26 from the first of mPartIds. Part 0,
        // and part 2 beyond the single part, fall back to the preset's own 60. With 13 the part is
        // ignored, and 0 turns into 105. Mode 1 goes with the part's instrument, 2 with the rest.
        uint32_t mInstrument;
        int32_t mEditedPart;
        int32_t mExpected;
        int32_t mModeFilter;
    } cases[] = {{60, 1, 26, 1}, {60, 0, 60, 2}, {60, 2, 60, 2}, {0, 0, 105, 2}, {13, 1, 13, 2}};
    for (const auto& c : cases)
    {
        current.mId.mInstrumentId = c.mInstrument;
        mManager.SetCurrent(current);
        mManager.SetEditedPart(c.mEditedPart);
        PresetPopupMenu menu(mManager, PresetPopupMenu::kListAll, false);
        // The fixture's browser is shared by the rows, so without clearing, queries of an earlier
        // row would be compared with this row's instrument.
        mBrowser->mQueries.clear();
        menu.BuildMenu(PresetPopupMenu::MenuKind::kTypes);
        ASSERT_FALSE(mBrowser->mQueries.empty());
        for (const auto& [mode, instrument] : mBrowser->mQueries)
        {
            EXPECT_EQ(instrument, c.mExpected) << c.mInstrument << "/" << c.mEditedPart;
            EXPECT_EQ(mode, c.mModeFilter) << c.mInstrument << "/" << c.mEditedPart;
        }
    }
}

TEST(PresetPopupMenuBrowserTest, WithoutABrowserControllerEveryBuildThrows)
{
    IPresetManager manager;
    PresetPopupMenu menu(manager, PresetPopupMenu::kListAll, false);
    for (auto kind : {PresetPopupMenu::MenuKind::kPack, PresetPopupMenu::MenuKind::kTypes})
    {
        // Caught by hand instead of with EXPECT_THROW because the message is compared too;
        // ADD_FAILURE covers a build that returns normally.
        try
        {
            menu.BuildMenu(kind);
            ADD_FAILURE() << "built";
        }
        catch (const std::runtime_error& inError)
        {
            EXPECT_STREQ(inError.what(), "The preset Browser Controller hasn't been created yet");
        }
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
