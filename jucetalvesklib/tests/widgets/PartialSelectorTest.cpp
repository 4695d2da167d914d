/*
 * Exercises the partial selector from its plain functions up to the built component. The state
 * rules are fed bare parameter lists and need no GUI, and the blinker is ticked by hand, so no
 * test waits for real time. The component tests build a three-item selector from a text
 * description, change the rig's parameters, and call UpdateViewFromModel, UpdateItem or
 * timerCallback themselves. What the selector then did is read back from the items' background
 * colours and from the normalized parameter values it wrote.
 */
#include <gtest/gtest.h>

#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/PartialSelector.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Look = PartialSelector::Look;
using Show = PartialSelector::Blinker::Show;

// Each row passes through InputsOf, which picks one item's values out of the flat list, and
// ComputeItemState, which ranks them: active, then selected, then disabled, then hovered, then
// default. With n items, item i has its selected flag at 1 + i, group B at 1 + n + i and group C
// at 1 + 2n + i. For three items a 1 at position 7 is therefore group C of item 0, which disables
// items 1 and 2 but leaves item 0 alone.
TEST(PartialSelectorTest, ItemStatesFollowTheParameterList)
{
    // Three items: position 0 last active (discrete), 1..3 selected, 4..6 group B, 7..9 group C.
    struct Case
    {
        const char* mWhat;
        std::vector<float> mValues;
        // Counted from one, because 0 means that no item is active: 2 makes item 1 active.
        // Position 0 of mValues stays 0 even in the active rows, so the active item comes from
        // this number and not from the list.
        int32_t mLastActive;
        uint32_t mItem;
        bool mHovered;
        Look mLook;
        // 0 for both the default and the disabled look, 1 for selected, 2 for hovered and 3 for
        // active. A disabled item can be told from a plain one only by its look.
        int32_t mStatus;
    };
    const Case cases[] = {
        {"active wins over selected", {0, 1, 1, 1}, 2, 1, false, Look::Active, 3},
        {"selected", {0, 0, 1, 0}, 0, 1, true, Look::Selected, 1},
        {"no groups: never disabled", {0, 0, 0, 0}, 0, 2, false, Look::Default, 0},
        {"no groups, hovered", {0, 0, 0, 0}, 0, 2, true, Look::Hovered, 2},
        {"discrete 0 means none active", {0, 0, 0, 0}, 0, 0, false, Look::Default, 0},
        {"group B set without any group C: disabled", {0, 0, 0, 0, 0, 1, 0}, 0, 1, false, Look::Disabled, 0},
        {"group C exactly 1 elsewhere: disabled", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 0, 1, false, Look::Disabled, 0},
        {"hover does not lift a disabled item", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 0, 2, true, Look::Disabled, 0},
        {"the group C item itself", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 0, 0, false, Look::Default, 0},
        {"group C 0.5 does not count", {0, 0, 0, 0, 0, 0, 0, 0.5f, 0, 0}, 0, 1, false, Look::Default, 0},
        {"group C 0.5 item is enabled", {0, 0, 0, 0, 0, 0, 0, 0.5f, 0, 0}, 0, 0, true, Look::Hovered, 2},
        {"active despite group C elsewhere", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 2, 1, false, Look::Active, 3},
        {"selected despite group C elsewhere", {0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, 0, 1, false, Look::Selected, 1},
        {"group C 0.25 keeps a group B item enabled", {0, 0, 0, 0, 0, 1, 0, 0, 0.25f, 0}, 0, 1, false,
         Look::Default, 0},
    };
    for (const auto& c : cases)
    {
        // The rows share the same two checks, so the trace is what tells which row failed.
        SCOPED_TRACE(c.mWhat);
        const auto inputs = PartialSelector::InputsOf(c.mValues, c.mLastActive, 3, c.mItem, c.mHovered);
        const auto state = PartialSelector::ComputeItemState(inputs);
        EXPECT_EQ(state.mLook, c.mLook);
        EXPECT_EQ(state.mStatus, c.mStatus);
    }
}

TEST(PartialSelectorTest, GroupCCountsOnlyAtExactlyOne)
{
    // With two items group C sits at positions 5 and 6, so the 1 at position 6 belongs to item 1.
    EXPECT_TRUE(PartialSelector::AnyGroupC({0, 0, 0, 0, 0, 0, 1}, 2));
    EXPECT_FALSE(PartialSelector::AnyGroupC({0, 0, 0, 0, 0, 0, 0, 0, 1}, 2));  // past the last item
    // The comparison has no tolerance: even 0.999 does not count as set.
    EXPECT_FALSE(PartialSelector::AnyGroupC({0, 0, 0, 0, 0, 0.5f, 0.999f}, 2));
    // Group B at 1 is not group C; a list without group C has none.
    EXPECT_FALSE(PartialSelector::AnyGroupC({0, 0, 0, 1, 1}, 2));
    EXPECT_FALSE(PartialSelector::AnyGroupC({0, 0, 0}, 2));
}

TEST(PartialSelectorTest, ImagePathsAndSuffixFallbacks)
{
    // The index counts from zero and the file name from one, so index 0 gives "1_on.png" and index
    // 11 gives "12_off.png".
    EXPECT_EQ(PartialSelector::ImagePath("parts", 0, "_on"), "parts/1_on.png");
    EXPECT_EQ(PartialSelector::ImagePath("a/b", 11, "_off"), "a/b/12_off.png");
    // The order is default, selected, disabled, active. There is no suffix for hovering, so a
    // hovered item shows the default picture.
    const PartialSelector::Suffixes suffixes{"_d", "_s", "_x", "_a"};
    EXPECT_EQ(suffixes.For(Look::Default), "_d");
    EXPECT_EQ(suffixes.For(Look::Hovered), "_d");
    EXPECT_EQ(suffixes.For(Look::Selected), "_s");
    EXPECT_EQ(suffixes.For(Look::Disabled), "_x");
    EXPECT_EQ(suffixes.For(Look::Active), "_a");
}

TEST(PartialSelectorTest, ImageSuffixesFallBackToTheRequiredDefault)
{
    // A missing selected or active suffix takes the default one, while the disabled suffix that
    // was given is kept.
    const auto fallback = PartialSelector::Suffixes::Resolve("_d", std::nullopt, "_x", std::nullopt);
    EXPECT_EQ(fallback.mDefault, "_d");
    EXPECT_EQ(fallback.mSelected, "_d");
    EXPECT_EQ(fallback.mDisabled, "_x");
    EXPECT_EQ(fallback.mActive, "_d");
    try
    {
        // The default has nothing to fall back to, so its absence throws even though the three
        // others are given.
        PartialSelector::Suffixes::Resolve(std::nullopt, "_s", "_x", "_a");
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& inError)
    {
        // Searching for a part of the message lets the exception add text around it.
        EXPECT_NE(std::string(inError.what()).find("Partial Editor - Missing default image suffix"),
                  std::string::npos);
    }
}

TEST(PartialSelectorTest, LastActiveValueOnTheDiscreteScale)
{
    // The value is (index + 1) / (steps - 1), because step 0 is kept for "none". Item 0 of 13
    // steps gives 1/12 and item 11 gives 12/12.
    EXPECT_FLOAT_EQ(PartialSelector::LastActiveValue(0, 13), 1.f / 12.f);
    EXPECT_FLOAT_EQ(PartialSelector::LastActiveValue(11, 13), 1.f);
    EXPECT_FLOAT_EQ(PartialSelector::LastActiveValue(-1, 13), 0.f);
    // A single step would make the divisor zero, and the result is 0 instead.
    EXPECT_FLOAT_EQ(PartialSelector::LastActiveValue(3, 1), 0.f);
}

// Ticks the blinker until it stops and returns what one item showed at each tick. The tick that
// stops it is included, which is why the expected lists end in Normal.
std::vector<Show> Sequence(PartialSelector::Blinker& ioBlinker, uint32_t inItem)
{
    std::vector<Show> sequence;
    while (ioBlinker.IsRunning())
    {
        const auto shows = ioBlinker.Tick();
        // An EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
        // value, so the index is tested again before it is used.
        EXPECT_LT(inItem, shows.size());
        if (inItem < shows.size())
            sequence.push_back(shows[inItem]);
        // A blinker that did not stop would keep this loop running, so a hundred entries count as
        // a failure and end it.
        EXPECT_LT(sequence.size(), 100u);
        if (sequence.size() >= 100u)
            break;
    }
    return sequence;
}

TEST(PartialSelectorTest, BlinkTiming)
{
    {
        // 800 ms at 200 ms: counter 800, 600, 400, 200 (modulo 400), then the normal look.
        PartialSelector::Blinker blinker(12);
        // Blink takes an item index from zero. A counter that divides evenly by twice the period
        // shows Disabled, any other shows Active: 800 % 400 = 0 is Disabled, 600 % 400 = 200 is
        // Active.
        blinker.Blink(4);
        EXPECT_EQ(blinker.GetPeriodMs(), 200);
        EXPECT_EQ(Sequence(blinker, 4),
                  (std::vector<Show>{Show::Disabled, Show::Active, Show::Disabled, Show::Active, Show::Normal}));
    }
    {
        // 900 ms at 300 ms: counter 900, 600, 300 (modulo 600), then normal.
        PartialSelector::Blinker blinker(8);
        // BlinkActive counts items from one, so 3 sets the counter of item 2. Its first look is
        // Active, since 900 % 600 = 300 is not zero.
        blinker.BlinkActive(3);
        EXPECT_EQ(blinker.GetPeriodMs(), 300);
        EXPECT_EQ(blinker.GetCounter(2), 900);
        EXPECT_EQ(Sequence(blinker, 2), (std::vector<Show>{Show::Active, Show::Disabled, Show::Active, Show::Normal}));
    }
    {
        // A running timer keeps the period that started it.
        PartialSelector::Blinker blinker(12);
        blinker.Blink(0);
        // The counter is kept per item and the period is shared: item 1 gets its full 900 ms
        // although the blinker goes on ticking at 200 ms.
        blinker.BlinkActive(2);
        EXPECT_EQ(blinker.GetPeriodMs(), 200);
        EXPECT_EQ(blinker.GetCounter(1), 900);
    }
}

TEST(PartialSelectorTest, BlinkOutsideTheFirstTwelveOrTheItemsIsIgnored)
{
    PartialSelector::Blinker many(16);
    // Items 12 and 15 exist among the sixteen but lie past the twelve that can blink; -1 is no
    // item at all.
    for (const int32_t index : {12, 15, -1})
    {
        many.Blink(index);
        EXPECT_FALSE(many.IsRunning()) << index;
    }
    PartialSelector::Blinker few(4);
    // With four items the item count is the tighter limit: 4 is refused and 3, the last one, is
    // accepted.
    few.Blink(4);
    EXPECT_FALSE(few.IsRunning());
    few.Blink(3);
    EXPECT_TRUE(few.IsRunning());
    // A tick reports a look for all four items, although only one of them blinks.
    EXPECT_EQ(few.Tick().size(), 4u);
}

// Three items in colour mode over a built description: "Last" (none, 1, 2, 3) says which item
// is active, "Sel1".."Sel3" which are selected.
class PartialSelectorComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Widgets and parameters are set up before the description is built, because loading
        // already reads the parameters: the first test finds item 1 in its active colour without
        // asking for an update.
        RegisterWidgets();
        // Current item 2 of four entries, with the matching normalized value 2 / (4 - 1).
        // Parameters 11 to 13 are the selected flags of items 0 to 2.
        mRig.mGenerator.mParams[10] = {"Last", {"none", "1", "2", "3"}, 2, 2.f / 3.f};
        for (int i = 1; i <= 3; ++i)
            mRig.mGenerator.mParams[10 + i] = {"Sel" + std::to_string(i), {"off", "on"}, 0, 0.f};
        std::string items;
        for (int i = 1; i <= 3; ++i)
            items += "<smartcomponent title=\"Parts_Item_" + std::to_string(i) + "\" x=\"" +
                     std::to_string(i * 20) + "\" y=\"0\" w=\"20\" h=\"20\"/>";
        // The parameters are listed in the order the state rules expect, last active first and
        // then the selected flags. No group B or C is given, so no item here can be disabled.
        const bool built = mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<partialselector title=\"Parts\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" nb-partial=\"3\" "
            "partial-default-color=\"FF101010\" partial-selected-color=\"FF00FF00\" "
            "partial-active-color=\"FFFF0000\" partial-hover-color=\"FF0000FF\">"
            "<multiple_params param=\"Last\"/><multiple_params param=\"Sel1\"/>"
            "<multiple_params param=\"Sel2\"/><multiple_params param=\"Sel3\"/>" +
            items + "</partialselector>")));
        // A fatal failure in SetUp keeps the test body from running, so the tests use mSelector
        // without testing it.
        ASSERT_TRUE(built) << mRig.mBuilder->GetLastError();
        mSelector = dynamic_cast<PartialSelector*>(mRig.Find("Parts"));
        ASSERT_NE(mSelector, nullptr);
    }
    // Takes an item index from zero and looks up the title, which counts from one. The lookup
    // result is used unchecked, so only 0 to 2 may be passed.
    juce::uint32 ColourOf(int inItem) const
    {
        return mRig.Find("Parts_Item_" + std::to_string(inItem + 1))->GetBackground().GetColour().getARGB();
    }

    // Declared first so that JUCE is running before the rig creates components and is shut down
    // only after they are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::UIBuilderRig mRig;
    PartialSelector* mSelector = nullptr;
};

TEST_F(PartialSelectorComponentTest, ItemsTakeTheColourOfTheirStateAsTheParametersChange)
{
    // Discrete index 2: item 1 is active.
    EXPECT_EQ(mSelector->GetItemCount(), 3u);
    EXPECT_EQ(ColourOf(0), 0xFF101010u);
    EXPECT_EQ(ColourOf(1), 0xFFFF0000u);
    EXPECT_EQ(ColourOf(2), 0xFF101010u);

    mRig.mGenerator.mParams[13].mNormalized = 1.f;
    // The argument is a parameter number: 13 is the selected flag of item 2. Changing the value
    // alone does not repaint anything.
    mSelector->UpdateViewFromModel(13);
    EXPECT_EQ(ColourOf(2), 0xFF00FF00u);

    mRig.mGenerator.mParams[10].mCurrentItem = 0;
    mSelector->UpdateViewFromModel(10);
    // Only the item the parameter names now is updated: item 1 stays as it was until asked.
    EXPECT_EQ(ColourOf(1), 0xFFFF0000u);
    mSelector->UpdateItem(1);
    // Loading selected the active item in the list, which wrote its selected flag.
    EXPECT_FLOAT_EQ(mRig.mGenerator.mParams[12].mNormalized, 1.f);
    EXPECT_EQ(ColourOf(1), 0xFF00FF00u);
    // With the flag cleared as well, nothing is left to raise item 1 above its default colour.
    mRig.mGenerator.mParams[12].mNormalized = 0.f;
    mSelector->UpdateViewFromModel(12);
    EXPECT_EQ(ColourOf(1), 0xFF101010u);
}

TEST_F(PartialSelectorComponentTest, SetLastActiveWritesTheIndexAndTheListSelection)
{
    mSelector->ClickItem(2, juce::ModifierKeys());
    mSelector->SetLastActive(2);
    // (2 + 1) / (4 - 1).
    EXPECT_FLOAT_EQ(mRig.mGenerator.mParams[10].mNormalized, 1.f);
    // The selection has moved with the active item: item 2 is selected and item 0 is not.
    EXPECT_FLOAT_EQ(mRig.mGenerator.mParams[11].mNormalized, 0.f);
    EXPECT_FLOAT_EQ(mRig.mGenerator.mParams[13].mNormalized, 1.f);
    // An index past the items changes nothing.
    mRig.mGenerator.mParams[10].mNormalized = 0.25f;
    // The planted 0.25 is none of the steps 0, 1/3, 2/3 and 1, so any write would show.
    mSelector->SetLastActive(3);
    EXPECT_FLOAT_EQ(mRig.mGenerator.mParams[10].mNormalized, 0.25f);
}

TEST_F(PartialSelectorComponentTest, ABlinkRunsTheTimerUntilEveryCounterIsSpent)
{
    mSelector->BlinkItem(7); // no such item
    EXPECT_FALSE(mSelector->isTimerRunning());
    mSelector->BlinkItem(0);
    ASSERT_TRUE(mSelector->isTimerRunning());
    EXPECT_EQ(mSelector->getTimerInterval(), 200);
    // 800 ms at 200 ms: four ticks blink, the fifth restores the look and stops.
    for (int tick = 0; tick < 4; ++tick)
    {
        // The callback is called directly, so the ticks need no message loop and no waiting.
        mSelector->timerCallback();
        EXPECT_TRUE(mSelector->isTimerRunning()) << tick;
    }
    mSelector->timerCallback();
    EXPECT_FALSE(mSelector->isTimerRunning());
    // Item 0 is neither active nor selected, so the look it returns to is the default colour.
    EXPECT_EQ(ColourOf(0), 0xFF101010u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
