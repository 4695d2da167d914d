#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/actions/SlidingTabbedGroup.h"
#include "jucetalvesklib/src/widgets/opengl/BlurableComponent.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Widgets::BlurableComponent;

// Pages of 400 x 300 blurable components over parameter P7 with one item per page.
class SlidingTabbedGroupTest : public ::testing::Test
{
protected:
    std::unique_ptr<SlidingTabbedGroupControlled> Make(const std::string& inAttributes, int inPages = 4)
    {
        mContext.mGenerator.mItems[7].assign(static_cast<size_t>(inPages), "page");
        mPages.clear();
        for (int i = 0; i < inPages; ++i)
        {
            mPages.push_back(std::make_unique<BlurableComponent>("page" + std::to_string(i)));
            mPages.back()->setBounds(0, 0, 400, 300);
        }
        auto group = SlidingTabbedGroupControlled::Create(
            mContext.Node("<sliding_tabbed_group title='slide' " + inAttributes +
                          "><default param='P7'/></sliding_tabbed_group>"),
            "slide", mContext.mShared, mClock);
        for (auto& page : mPages)
            group->AddPage(nullptr, {page.get()}, nullptr);
        mReceiver = &mContext.AddReceiver("log");
        DeclarativeUI::SignalConnector connector(*group, *mReceiver);
        EXPECT_TRUE(connector.Connect("SwitchVisible", "Int"));
        EXPECT_TRUE(connector.Connect("ChangeFinishedForComponent", "Int"));
        EXPECT_TRUE(connector.Connect("ChangeFinished", "Void"));
        return group;
    }
    // The parameter moves to page inPage of the group's pages, as the model reports it.
    void GoTo(SlidingTabbedGroupControlled& ioGroup, int inPage, int inPages = 4)
    {
        mContext.mGenerator.Latest(7).mValue = static_cast<float>(inPage) / static_cast<float>(inPages - 1);
        ioGroup.UpdateViewFromModel(7);
    }
    // The component's own and its children's click settings.
    static std::pair<bool, bool> Clicks(const juce::Component& inComponent)
    {
        bool own = false;
        bool children = false;
        inComponent.getInterceptsMouseClicks(own, children);
        return {own, children};
    }
    std::string Visible() const
    {
        std::string text;
        for (const auto& page : mPages)
            text += page->isVisible() ? '1' : '0';
        return text;
    }

    ActionTest::Context mContext;
    ::Talvesk::Test::ManualClock mClock;
    std::vector<std::unique_ptr<BlurableComponent>> mPages;
    ActionTest::Receiver* mReceiver = nullptr;
};

TEST_F(SlidingTabbedGroupTest, AttributesAndTheOneComponentRule)
{
    auto group = Make("time-ms='520' easing='OutQuad' circular-order='1' horizontal-sliding='2'");
    EXPECT_EQ(group->GetDuration(), 520);
    EXPECT_EQ(group->GetStepCount(), 10);
    EXPECT_EQ(group->GetEasing(), 2);
    EXPECT_TRUE(group->IsCircular());
    EXPECT_TRUE(group->IsHorizontal());
    auto plain = Make("");
    EXPECT_EQ(plain->GetStepCount(), 1);
    EXPECT_EQ(plain->GetEasing(), 0);
    EXPECT_FALSE(plain->IsHorizontal());
    plain->onAllGUILoaded();
    EXPECT_EQ(mReceiver->Take(), (std::vector<std::string>{"Int(0)"}));

    BlurableComponent extra("extra");
    plain->AddPage(nullptr, {mPages[0].get(), &extra}, nullptr);
    EXPECT_EQ(ActionTest::ErrorOf([&] { plain->onAllGUILoaded(); }),
              "SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:slide");
}

TEST_F(SlidingTabbedGroupTest, FiveHundredMillisecondsSlideInTenStepsAndElevenTicks)
{
    auto group = Make("time-ms='500' horizontal-sliding='1'");
    // The first change is immediate.
    GoTo(*group, 1);
    EXPECT_EQ(Visible(), "0100");
    EXPECT_FALSE(group->IsSliding());
    mReceiver->Take();

    GoTo(*group, 0);
    ASSERT_TRUE(group->IsSliding());
    // To a lower page is a forward slide: A leaves to the right, B comes in from the left,
    // by w / 10 per linear step.
    EXPECT_TRUE(group->IsSlideForward());
    mPages[0]->setInterceptsMouseClicks(true, true);
    const int64_t ticks = mClock.GetTickCount();
    mClock.Step(50.0);
    EXPECT_EQ(mPages[1]->getX(), 40);
    EXPECT_EQ(mPages[0]->getX(), -360);
    EXPECT_EQ(Visible(), "1100");
    // The eased step of 0.1 on 400 px: 0.1 x 0.04 x 400.
    EXPECT_FLOAT_EQ(mPages[1]->GetBlurAmount(), 1.6f);
    EXPECT_EQ(mPages[0]->GetBlurMode(), BlurableComponent::kHorizontal);
    EXPECT_EQ(Clicks(*mPages[0]), std::make_pair(false, false));
    mClock.Step(400.0);
    EXPECT_EQ(mPages[1]->getX(), 360);
    EXPECT_TRUE(mReceiver->Take().empty());
    // Step 10 ends the blur, tells the page that slid out and hides it.
    mClock.Step(50.0);
    EXPECT_EQ(mReceiver->Take(), (std::vector<std::string>{"Int(1)", "Int(1)"}));
    EXPECT_EQ(mPages[1]->GetBlurMode(), BlurableComponent::kNone);
    EXPECT_EQ(Visible(), "1000");
    EXPECT_EQ(Clicks(*mPages[0]), std::make_pair(true, true));
    // The eleventh tick places B at the origin.
    mClock.Step(50.0);
    EXPECT_EQ(mReceiver->Take(), (std::vector<std::string>{"Void()"}));
    EXPECT_FALSE(group->IsSliding());
    EXPECT_EQ(mClock.GetTickCount() - ticks, 11);
    EXPECT_EQ(mPages[0]->getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(group->GetShownPage(), 0);
}

TEST_F(SlidingTabbedGroupTest, ForwardRulesWithAndWithoutCircularOrder)
{
    struct Case
    {
        bool mCircular;
        int mFrom;
        int mTo;
        bool mForward;
    };
    const Case cases[] = {{true, 3, 0, false}, {true, 0, 3, true}, {false, 3, 0, true}, {false, 0, 3, false},
                          {true, 1, 3, false}, {false, 2, 1, true}};
    for (const Case& c : cases)
    {
        auto group = Make(c.mCircular ? "time-ms='200' circular-order='1'" : "time-ms='200'");
        GoTo(*group, c.mFrom);
        GoTo(*group, c.mTo);
        EXPECT_EQ(group->IsSlideForward(), c.mForward) << c.mCircular << " " << c.mFrom << "->" << c.mTo;
    }
    // Not forward and vertical: A leaves upwards, B comes in from below.
    auto group = Make("time-ms='200'");
    GoTo(*group, 0);
    GoTo(*group, 2);
    mClock.Step(50.0);
    EXPECT_EQ(mPages[0]->getY(), -75);
    EXPECT_EQ(mPages[2]->getY(), 225);
}

TEST_F(SlidingTabbedGroupTest, ShortSlidesStillEndOnTheNewPage)
{
    for (const char* attributes : {"", "time-ms='30'"})
    {
        auto group = Make(attributes);
        GoTo(*group, 0);
        mReceiver->Take();
        GoTo(*group, 2);
        mClock.Step(200.0);
        EXPECT_FALSE(group->IsSliding()) << attributes;
        EXPECT_EQ(Visible(), "0010") << attributes;
        EXPECT_EQ(group->GetShownPage(), 2) << attributes;
        const std::vector<std::string> signals = mReceiver->Take();
        EXPECT_EQ(signals.back(), "Void()") << attributes;
    }
}

TEST_F(SlidingTabbedGroupTest, AChangeDuringASlideRestartsFromTheOldTarget)
{
    auto group = Make("time-ms='500' horizontal-sliding='1'");
    GoTo(*group, 0);
    GoTo(*group, 2);
    mClock.Step(100.0);
    GoTo(*group, 3);
    EXPECT_EQ(group->GetShownPage(), 2);
    EXPECT_EQ(group->GetTargetPage(), 3);
    // The old shown page's blur is over and only the new shown page is on screen.
    EXPECT_EQ(mPages[0]->GetBlurMode(), BlurableComponent::kNone);
    EXPECT_EQ(Visible(), "0010");
    mClock.Step(1000.0);
    EXPECT_EQ(Visible(), "0001");
    // An index outside the pages is ignored.
    mContext.mGenerator.Latest(7).mItems.assign(6, "page");
    mContext.mGenerator.Latest(7).mValue = 1.0f;
    group->UpdateViewFromModel(7);
    EXPECT_FALSE(group->IsSliding());
    EXPECT_EQ(Visible(), "0001");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
