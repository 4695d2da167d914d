// The tips menu: its items and ticks, what each choice writes, and the confirmation before
// removing all tips (and a popup that is gone by then).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/highlight/HighlightMenu.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The menu takes the ids in this order: tips on, edit mode, hover.
constexpr int32_t kHighlightMenuOn = 1;
constexpr int32_t kHighlightMenuEdit = 2;
constexpr int32_t kHighlightMenuHover = 3;

class HighlightMenuTest : public ::testing::Test
{
protected:
    ::Talvesk::Test::FakeParameterController& Param(int32_t inId)
    {
        // Each test case makes its own menu on the same generator; the first controller with the
        // id is returned, and a missing one throws.
        for (auto* made : mGenerator.mMade)
            if (made->mParamId == inId)
                return *made;
        throw std::runtime_error("no controller");
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
};

TEST_F(HighlightMenuTest, ChoicesSwitchTipsAndEditMode)
{
    struct Case
    {
        float mOn;
        float mEdit;
        int mChoice;
        float mOnAfter;
        float mEditAfter;
    };
    // Choice 1 flips only the tips. Choice 2 flips edit mode and takes the tips along: from (0, 0)
    // to (1, 1), and from (0, 1) to (0, 0). Choice 0 means nothing was picked and leaves both as
    // they were.
    const Case cases[] = {
        {0.0f, 0.0f, 1, 1.0f, 0.0f}, {1.0f, 0.0f, 1, 0.0f, 0.0f}, {0.0f, 0.0f, 2, 1.0f, 1.0f},
        {0.0f, 1.0f, 2, 0.0f, 0.0f}, {1.0f, 1.0f, 0, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        HighlightMenu menu("Tips", &mGenerator,
                           {kHighlightMenuOn, kHighlightMenuEdit, kHighlightMenuHover});
        // Set after the menu is made but before Items(), so the ticks must come from the
        // parameters at the time of asking, not from construction.
        Param(kHighlightMenuOn).mValue = c.mOn;
        Param(kHighlightMenuEdit).mValue = c.mEdit;
        const std::vector<HighlightMenu::Item> items = menu.Items();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].mText, "Show Tips");
        EXPECT_EQ(items[0].mTicked, c.mOn > 0.5f);
        EXPECT_EQ(items[1].mText, "(Advanced) Edit Tips");
        EXPECT_EQ(items[1].mTicked, c.mEdit > 0.5f);
        EXPECT_EQ(items[2].mText, "Remove All");
        // Choices count from 1 while the items count from 0: choice 1 is items[0], "Show Tips".
        menu.ApplyChoice(c.mChoice);
        EXPECT_FLOAT_EQ(Param(kHighlightMenuOn).mValue, c.mOnAfter) << c.mChoice;
        EXPECT_FLOAT_EQ(Param(kHighlightMenuEdit).mValue, c.mEditAfter) << c.mChoice;
    }
}

TEST_F(HighlightMenuTest, RemovingAllAsksFirst)
{
    HighlightMenu menu("Tips", &mGenerator,
                       {kHighlightMenuOn, kHighlightMenuEdit, kHighlightMenuHover});
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void()>(menu, "RemoveAll"));
    auto popup = std::make_unique<::Talvesk::Test::FakeMessagePopup>();
    menu.SetPopup(popup.get());
    menu.ApplyChoice(3);
    EXPECT_TRUE(popup->mShown);
    EXPECT_EQ(popup->mType, 1);
    EXPECT_EQ(popup->mMessage, "Are you sure you want to remove all Sound Design Tips from this preset?");
    EXPECT_EQ(popup->mRows[0].mText, "Ok");
    EXPECT_EQ(popup->mRows[1].mText, "Cancel");
    // Button rows count from 0: row 1 is "Cancel", which must send nothing, and row 0 is "Ok",
    // which sends RemoveAll and closes the popup.
    popup->Press(1);
    EXPECT_TRUE(probe.Events().empty());
    menu.ApplyChoice(3);
    popup->Press(0);
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"RemoveAll"}));
    EXPECT_FALSE(popup->mShown);
    // The popup gone (a rebuild): nothing is asked, nothing breaks.
    popup.reset();
    menu.ApplyChoice(3);
    // Still the one event from "Ok" above: without a popup to confirm in, RemoveAll must not be
    // sent unasked.
    EXPECT_EQ(probe.Events().size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
