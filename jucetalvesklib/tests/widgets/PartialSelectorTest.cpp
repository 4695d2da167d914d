#include <gtest/gtest.h>

#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/PartialSelector.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Look = PartialSelector::Look;
using Show = PartialSelector::Blinker::Show;

TEST(PartialSelectorTest, ItemStatesFollowTheParameterList)
{
    // Three items: position 0 last active (discrete), 1..3 selected, 4..6 group B, 7..9 group C.
    struct Case
    {
        const char* mWhat;
        std::vector<float> mValues;
        int32_t mLastActive;
        uint32_t mItem;
        bool mHovered;
        Look mLook;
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
        SCOPED_TRACE(c.mWhat);
        const auto inputs = PartialSelector::InputsOf(c.mValues, c.mLastActive, 3, c.mItem, c.mHovered);
        const auto state = PartialSelector::ComputeItemState(inputs);
        EXPECT_EQ(state.mLook, c.mLook);
        EXPECT_EQ(state.mStatus, c.mStatus);
    }
}

TEST(PartialSelectorTest, GroupCCountsOnlyAtExactlyOne)
{
    EXPECT_TRUE(PartialSelector::AnyGroupC({0, 0, 0, 0, 0, 0, 1}, 2));
    EXPECT_FALSE(PartialSelector::AnyGroupC({0, 0, 0, 0, 0, 0, 0, 0, 1}, 2));  // past the last item
    EXPECT_FALSE(PartialSelector::AnyGroupC({0, 0, 0, 0, 0, 0.5f, 0.999f}, 2));
    // Group B at 1 is not group C; a list without group C has none.
    EXPECT_FALSE(PartialSelector::AnyGroupC({0, 0, 0, 1, 1}, 2));
    EXPECT_FALSE(PartialSelector::AnyGroupC({0, 0, 0}, 2));
}

TEST(PartialSelectorTest, ImagePathsAndSuffixFallbacks)
{
    EXPECT_EQ(PartialSelector::ImagePath("parts", 0, "_on"), "parts/1_on.png");
    EXPECT_EQ(PartialSelector::ImagePath("a/b", 11, "_off"), "a/b/12_off.png");
    const PartialSelector::Suffixes suffixes{"_d", "_s", "_x", "_a"};
    EXPECT_EQ(suffixes.For(Look::Default), "_d");
    EXPECT_EQ(suffixes.For(Look::Hovered), "_d");
    EXPECT_EQ(suffixes.For(Look::Selected), "_s");
    EXPECT_EQ(suffixes.For(Look::Disabled), "_x");
    EXPECT_EQ(suffixes.For(Look::Active), "_a");
}

TEST(PartialSelectorTest, ImageSuffixesFallBackToTheRequiredDefault)
{
    const auto fallback = PartialSelector::Suffixes::Resolve("_d", std::nullopt, "_x", std::nullopt);
    EXPECT_EQ(fallback.mDefault, "_d");
    EXPECT_EQ(fallback.mSelected, "_d");
    EXPECT_EQ(fallback.mDisabled, "_x");
    EXPECT_EQ(fallback.mActive, "_d");
    try
    {
        PartialSelector::Suffixes::Resolve(std::nullopt, "_s", "_x", "_a");
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& inError)
    {
        EXPECT_NE(std::string(inError.what()).find("Partial Editor - Missing default image suffix"),
                  std::string::npos);
    }
}

TEST(PartialSelectorTest, LastActiveValueOnTheDiscreteScale)
{
    EXPECT_FLOAT_EQ(PartialSelector::LastActiveValue(0, 13), 1.f / 12.f);
    EXPECT_FLOAT_EQ(PartialSelector::LastActiveValue(11, 13), 1.f);
    EXPECT_FLOAT_EQ(PartialSelector::LastActiveValue(-1, 13), 0.f);
    EXPECT_FLOAT_EQ(PartialSelector::LastActiveValue(3, 1), 0.f);
}

std::vector<Show> Sequence(PartialSelector::Blinker& ioBlinker, uint32_t inItem)
{
    std::vector<Show> sequence;
    while (ioBlinker.IsRunning())
    {
        const auto shows = ioBlinker.Tick();
        EXPECT_LT(inItem, shows.size());
        if (inItem < shows.size())
            sequence.push_back(shows[inItem]);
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
        blinker.Blink(4);
        EXPECT_EQ(blinker.GetPeriodMs(), 200);
        EXPECT_EQ(Sequence(blinker, 4),
                  (std::vector<Show>{Show::Disabled, Show::Active, Show::Disabled, Show::Active, Show::Normal}));
    }
    {
        // 900 ms at 300 ms: counter 900, 600, 300 (modulo 600), then normal.
        PartialSelector::Blinker blinker(8);
        blinker.BlinkActive(3);
        EXPECT_EQ(blinker.GetPeriodMs(), 300);
        EXPECT_EQ(blinker.GetCounter(2), 900);
        EXPECT_EQ(Sequence(blinker, 2), (std::vector<Show>{Show::Active, Show::Disabled, Show::Active, Show::Normal}));
    }
    {
        // A running timer keeps the period that started it.
        PartialSelector::Blinker blinker(12);
        blinker.Blink(0);
        blinker.BlinkActive(2);
        EXPECT_EQ(blinker.GetPeriodMs(), 200);
        EXPECT_EQ(blinker.GetCounter(1), 900);
    }
}

TEST(PartialSelectorTest, BlinkOutsideTheFirstTwelveOrTheItemsIsIgnored)
{
    PartialSelector::Blinker many(16);
    for (const int32_t index : {12, 15, -1})
    {
        many.Blink(index);
        EXPECT_FALSE(many.IsRunning()) << index;
    }
    PartialSelector::Blinker few(4);
    few.Blink(4);
    EXPECT_FALSE(few.IsRunning());
    few.Blink(3);
    EXPECT_TRUE(few.IsRunning());
    EXPECT_EQ(few.Tick().size(), 4u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
