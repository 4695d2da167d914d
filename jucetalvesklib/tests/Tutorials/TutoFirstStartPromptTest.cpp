// The prompt at the end of a GUI load: welcome on fresh preferences, the update prompt while a
// news tutorial has not been offered, what Yes does, and the preferences that keep it from
// coming back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/tests/Tutorials/TutorialRig.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
const std::string kWelcomeMessage = "Hello! Thank you for installing this Talvesk plugin. \n Would you like to take "
                                    "a quick tour of some of its features?";
const std::string kUpdateMessage = "Hello! This update brings exciting new features and improvements to enhance "
                                   "your musical adventures. \n Would you like a quick tour of the latest features? ";

class TutoFirstStartPromptTest : public TutorialRig
{
protected:
    void SetUp() override
    {
        Write("01_Intro.xml", "<screen cond=\"next\"/>");
        AddViews();
        // The preset toolbar's "Tutorials" entry.
        auto& toolbar = Add<UI::SmartComponent>("ToolbarPreset", {0, 0, 10, 10});
        toolbar.RegisterSignal<void()>("TutoClicked", &mTutoClicked);
        mTutoClicked.connect([this] { ++mToolbarClicks; });
    }
    void WriteNews() { Write("02_News.xml", "<screen cond=\"next\" is-news-tuto=\"true\"/>"); }
    float Saved(const std::string& inKey) const { return mManager.mSaved.at({0, inKey}); }
    void BuildWith(bool inLaunch)
    {
        Build(std::string("<tuto_action title=\"Tutorial\" launch-first-time=\"") + (inLaunch ? "true" : "0") + "\"/>");
    }

    UI::Signal<void()> mTutoClicked;
    int mToolbarClicks = 0;
};

TEST_F(TutoFirstStartPromptTest, WelcomeOnceOnFreshPreferences)
{
    WriteNews();
    BuildWith(true);
    EXPECT_EQ(mFirstStart->mShown, 1);
    EXPECT_EQ(mFirstStart->mType, 6);
    EXPECT_EQ(mFirstStart->TitleText(), "Welcome");
    EXPECT_EQ(mFirstStart->IconText(), "\xEE\xA4\x80");
    EXPECT_EQ(mFirstStart->mMessage, kWelcomeMessage);
    EXPECT_TRUE(mFirstStart->mMessageVisible);
    EXPECT_EQ(mFirstStart->mFitted, kWelcomeMessage);
    EXPECT_EQ(mFirstStart->mRows[0].mText, "Yes");
    EXPECT_EQ(mFirstStart->mRows[1].mText, "No");
    EXPECT_TRUE(mFirstStart->mRows[1].mVisible);
    EXPECT_FLOAT_EQ(Saved("StartTutoOnLaunch"), 0.0f);
    EXPECT_FLOAT_EQ(Saved("StartNewsTuto"), 1.0f);
    // Centred in its parent (800 x 600) and kept there by the parent's layouts.
    EXPECT_EQ(mFirstStart->getBounds(), juce::Rectangle<int>(250, 240, 300, 120));
    const auto* record = mRoot.GetChildRecord(mFirstStart);
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(record->mUnscaledX, 250.0);
    EXPECT_DOUBLE_EQ(record->mUnscaledY, 240.0);
    // Both prompts were due: Yes opens the tutorials menu and starts nothing.
    EXPECT_TRUE(mFirstStart->Press(0));
    EXPECT_EQ(mToolbarClicks, 1);
    EXPECT_EQ(mRunner->GetCurrentIndex(), -1);

    // The next GUI load shows nothing, news tutorial or not.
    mRunner.reset();
    BuildWith(true);
    EXPECT_EQ(mFirstStart->mShown, 1);
}

TEST_F(TutoFirstStartPromptTest, UpdatePromptStartsTheNewsTutorial)
{
    WriteNews();
    BuildWith(false);
    EXPECT_EQ(mFirstStart->mShown, 1);
    EXPECT_EQ(mFirstStart->TitleText(), "Thank You For Updating!");
    EXPECT_EQ(mFirstStart->mMessage, kUpdateMessage);
    EXPECT_FLOAT_EQ(Saved("StartNewsTuto"), 1.0f);
    TakeEvents();
    EXPECT_TRUE(mFirstStart->Press(0));
    EXPECT_EQ(mToolbarClicks, 1);
    EXPECT_EQ(mRunner->GetCurrentIndex(), 1);
    // Already running: Yes again does not restart it.
    TakeEvents();
    EXPECT_TRUE(mFirstStart->Press(0));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(mRunner->GetCurrentIndex(), 1);
    // No closes and does nothing else.
    EXPECT_TRUE(mFirstStart->Press(1));
    EXPECT_EQ(mRunner->GetCurrentIndex(), 1);
}

TEST_F(TutoFirstStartPromptTest, StoredNewsFlagIsTruncated)
{
    WriteNews();
    const std::vector<std::pair<float, int>> cases = {{1.0f, 0}, {1.7f, 0}, {0.5f, 1}, {0.0f, 1}, {2.0f, 1}};
    for (const auto& [stored, shown] : cases)
    {
        SCOPED_TRACE(stored);
        mManager.mNumbers[{0, "StartNewsTuto"}] = stored;
        mManager.mNumbers[{0, "StartTutoOnLaunch"}] = 0.0f;
        mFirstStart->mShown = 0;
        mRunner.reset();
        BuildWith(true);
        EXPECT_EQ(mFirstStart->mShown, shown);
    }
}

TEST_F(TutoFirstStartPromptTest, NothingDueNothingShown)
{
    BuildWith(false);
    EXPECT_EQ(mFirstStart->mShown, 0);
    // Created without the preference: set from the attribute.
    EXPECT_FLOAT_EQ(mManager.mNumbers.at({0, "StartTutoOnLaunch"}), 0.0f);
}

TEST_F(TutoFirstStartPromptTest, DueButPopupMissingThrowsAndWithoutParentStaysHidden)
{
    mShared.mComponents.erase("First Start MessagePopup");
    try
    {
        BuildWith(true);
        FAIL() << "no error";
    }
    catch (const std::runtime_error& inError)
    {
        EXPECT_STREQ(inError.what(), "Mandatory component First Start MessagePopup not found");
    }
    // A popup outside any component: not shown, the preferences stay due.
    ::Talvesk::Test::FakeTitledMessagePopup loose("First Start MessagePopup");
    mShared.mComponents["First Start MessagePopup"] = &loose;
    mRunner.reset();
    BuildWith(true);
    EXPECT_EQ(loose.mShown, 0);
    EXPECT_FLOAT_EQ(mManager.mNumbers.at({0, "StartTutoOnLaunch"}), 1.0f);
    mShared.mComponents.erase("First Start MessagePopup");
    mRunner.reset();
}

TEST_F(TutoFirstStartPromptTest, WiderThanItsParentGetsNegativeX)
{
    mFirstStart->setSize(1000, 100);
    BuildWith(true);
    EXPECT_EQ(mFirstStart->getX(), -100);
    EXPECT_EQ(mFirstStart->getY(), 250);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Tutorials
