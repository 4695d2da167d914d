/*
 * Checks how a Flex places fixed-size children, grows to its content, animates that growth and
 * reads its settings from XML. The fixture puts the flexes it lays out inside a 400 x 400 root and
 * replaces their clock and timer, so a test moves time by setting mNow and calling timerCallback
 * itself. A typical test makes a flex, adds children, calls InitAfterAllGUILoaded for the first
 * layout and compares bounds with numbers worked out by hand. The adaptive lengths expected here
 * are the sum of the counted children plus one pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/Flex.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using ::Talvesk::Test::XmlSnippet;

// Answers an animating flex's question whether the resolution is changing. A test sets the public
// flag to true to have a resize completed at once instead of animated.
class FakeRootView : public IFlexRootView
{
public:
    bool IsChangingResolution() const override { return mChanging; }
    bool mChanging = false;
};

class FlexTest : public ::testing::Test
{
protected:
    FlexTest() { mRoot.setSize(400, 400); }

    // A flex read from inXml, 100 x 40 inside the root (which owns it).
    Flex& MakeFlex(const std::string& inXml, bool inHorizontal = true)
    {
        // Kept in the fixture, so that the element handed to the flex stays valid for the whole
        // test and not just for this call.
        mSnippets.push_back(std::make_unique<XmlSnippet>(inXml));
        auto flex = Flex::CreateFromXML(mSnippets.back()->Root(), "flex", mShared, inHorizontal);
        // Both hooks are set before the flex gets bounds or children, so layouts run on the test's
        // time from the start. The lambda reads mNow when it is called, so a later assignment to
        // mNow is seen at the next tick.
        flex->SetClock([this] { return mNow; });
        flex->SetTimerSwitch([this](int32_t inInterval) { mTimerIntervals.push_back(inInterval); });
        mRoot.addAndMakeVisible(flex.get());
        // Bounds come before the root's AddChild, so the root registers a flex that already has
        // its 100 x 40 size.
        flex->setBounds(0, 0, 100, 40);
        // Ownership passes from the unique_ptr to the root. The returned reference is valid as
        // long as the root keeps the child.
        Flex* raw = flex.release();
        mRoot.AddChild(raw);
        return *raw;
    }
    // Fixed-size children, in order.
    std::vector<SmartComponent*> AddChildren(Flex& ioFlex, const std::vector<int>& inWidths,
                                             int inHeight = 30)
    {
        std::vector<SmartComponent*> children;
        for (const int width : inWidths)
        {
            auto* child = new SmartComponent("child" + std::to_string(children.size()));
            ioFlex.addAndMakeVisible(child);
            // The size must be set before AddChild, because the child's record takes its relative
            // size at that moment: 50 in a flex 200 wide is kept as a quarter.
            child->setSize(width, inHeight);
            ioFlex.AddChild(child);
            children.push_back(child);
        }
        return children;
    }
    static std::vector<int> Xs(const std::vector<SmartComponent*>& inChildren)
    {
        std::vector<int> xs;
        for (const SmartComponent* child : inChildren)
            xs.push_back(child->getX());
        return xs;
    }

    // Declared first, so it is constructed before the components below and destroyed after them;
    // JUCE components need its message manager while they live.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SShared mShared;
    SmartComponent mRoot{"root"};
    FakeRootView mRootView;
    // The time the flexes see, in milliseconds. It moves only when a test assigns it, which makes
    // the animated widths exact.
    uint32_t mNow = 1000;
    // What the flexes asked of their timer: an interval, 0 to stop.
    std::vector<int32_t> mTimerIntervals;
    std::vector<std::unique_ptr<XmlSnippet>> mSnippets;
};

TEST_F(FlexTest, AdaptiveRowTakesItsContentLength)
{
    // Three children of 50 make 150, and the extra pixel gives 151, which is wider than the 100
    // the flex starts with.
    Flex& flex = MakeFlex(R"(<flex-horizontal adapt-to-children-length="1"/>)");
    const auto children = AddChildren(flex, {50, 50, 50});
    EXPECT_EQ(flex.getWidth(), 100);
    ::Talvesk::Test::SignalProbe probe;
    // Watching starts after MakeFlex has set the bounds, so just the signals of the layout are
    // recorded.
    ASSERT_TRUE(probe.Watch<void(int)>(flex, "WidthChanged"));
    ASSERT_TRUE(probe.Watch<void(int)>(flex, "HeightChanged"));
    flex.InitAfterAllGUILoaded(mShared);
    EXPECT_EQ(Xs(children), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(flex.getWidth(), 151);
    // Told once the layout is done, with the new length.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"HeightChanged(40)", "WidthChanged(151)"}));
    EXPECT_EQ(flex.getHeight(), 40);
    // The parent's record follows, so that its own layout keeps the new length.
    const ChildRecord* record = mRoot.GetChildRecord(&flex);
    ASSERT_NE(record, nullptr);
    // The root is 400 wide, so the relative width becomes 151 / 400 = 0.3775. With the old record,
    // the root's next layout would put the flex back to 100.
    EXPECT_DOUBLE_EQ(record->mRelWidth, 151.0 / 400.0);
    EXPECT_DOUBLE_EQ(record->mUnscaledWidth, 151.0);

    // A hidden child is left out at once.
    children[1]->setVisible(false);
    // The third child moves from 100 to 50 and the length drops to 2 * 50 + 1 = 101, with no
    // further init or layout call from the test.
    EXPECT_EQ(Xs({children[0], children[2]}), (std::vector<int>{0, 50}));
    EXPECT_EQ(flex.getWidth(), 101);
    for (SmartComponent* child : children)
        child->setVisible(false);
    // With no visible child the content is 0 and the extra pixel alone remains.
    EXPECT_EQ(flex.getWidth(), 1);
}

// A rotated flex turns about its centre after every layout, the centre of its new bounds.
TEST_F(FlexTest, RotationFollowsEachLayout)
{
    struct Case
    {
        float mDegrees;
        juce::Rectangle<int> mBounds;
        // Where the right edge's midpoint ends up, in the parent's coordinates.
        juce::Point<float> mRightMid;
    };
    // First case: the centre of 100 x 40 at the origin is (50, 20) and the right edge's midpoint
    // (100, 20) lies 50 to its right. A quarter turn, clockwise as y points down, puts it 50 below
    // the centre, at (50, 70). In the second case the centre is (50, 30) and the distance 30,
    // which gives (50, 60); a pivot left over from the old bounds would miss that.
    const Case cases[] = {
        {90.0f, {0, 0, 100, 40}, {50.0f, 70.0f}},
        {90.0f, {20, 10, 60, 40}, {50.0f, 60.0f}},
        {180.0f, {0, 0, 100, 40}, {0.0f, 20.0f}},
        {0.0f, {0, 0, 100, 40}, {100.0f, 20.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mDegrees);
        Flex& flex = MakeFlex(R"(<flex-horizontal/>)");
        AddChildren(flex, {50});
        flex.SetRotation(c.mDegrees);
        flex.InitAfterAllGUILoaded(mShared);
        // Set after the rotation and the first layout, so the pivot has to be worked out again
        // from the new bounds.
        flex.setBounds(c.mBounds);
        // The unrotated midpoint, in the parent's coordinates, because a JUCE component transform
        // applies to the bounds there. transformPoint then changes both values in place.
        juce::Point<float> rightMid(static_cast<float>(c.mBounds.getRight()),
                                    static_cast<float>(c.mBounds.getCentreY()));
        flex.getTransform().transformPoint(rightMid.x, rightMid.y);
        EXPECT_NEAR(rightMid.x, c.mRightMid.x, 1e-3f);
        EXPECT_NEAR(rightMid.y, c.mRightMid.y, 1e-3f);
    }
}

TEST_F(FlexTest, ItemSizesBySizingKind)
{
    Flex& flex = MakeFlex(R"(<flex-horizontal/>)");
    // The flex must be 200 wide before the children are added: their records then hold 50 / 200 =
    // 0.25 and 200 / 200 = 1. The later change to 300 separates sizes that follow the flex from
    // sizes that do not.
    flex.setBounds(0, 0, 200, 40);
    const auto children = AddChildren(flex, {50, 200});
    flex.setSize(300, 40);
    const ChildRecord& quarter = *flex.GetChildRecord(children[0]);
    const ChildRecord& whole = *flex.GetChildRecord(children[1]);
    // Both force-scale switches on: the unscaled size at the zoom (1 here).
    EXPECT_EQ(flex.ComputeItemWidth(quarter), 50);
    // A child as wide as the flex follows the flex.
    EXPECT_EQ(flex.ComputeItemWidth(whole), 300);
    // With the flex's own switch off, the child's layout mode decides. Proportional gives 0.25 *
    // 300 = 75, scaled keeps the unscaled 50, desktop scaled comes to 25 here, and a child with no
    // mode is treated as proportional.
    flex.SetForceScaleResize(false);
    const std::pair<int32_t, int32_t> kinds[] = {{kLayoutProportional, 75},
                                                 {kLayoutScaled, 50},
                                                 {kLayoutDesktopScaled, 25},
                                                 {kLayoutNone, 75}};
    for (const auto& [kind, width] : kinds)
    {
        children[0]->SetLayoutMode(kind);
        EXPECT_EQ(flex.ComputeItemWidth(quarter), width) << kind;
    }
    // The height is relative to the flex's 40: 30 / 40 of it is 30, and adding 0.5 before the cast
    // rounds to the nearest pixel instead of cutting off.
    EXPECT_EQ(flex.ComputeItemHeight(quarter), static_cast<int32_t>(40 * (30.0 / 40.0) + 0.5));
}

TEST_F(FlexTest, VisibilitySwitches)
{
    Flex& hiddenKept = MakeFlex(R"(<flex-horizontal adapt-to-children-length="1" )"
                                R"(ignore-visible-state="true"/>)");
    auto children = AddChildren(hiddenKept, {50, 50, 50});
    children[2]->setVisible(false);
    hiddenKept.InitAfterAllGUILoaded(mShared);
    // The hidden third child still counts: 3 * 50 + 1. Without the attribute the result would be
    // 101.
    EXPECT_EQ(hiddenKept.getWidth(), 151);

    // A hidden flex lays nothing out ...
    Flex& hidden = MakeFlex(R"(<flex-horizontal adapt-to-children-length="1"/>)");
    AddChildren(hidden, {50, 50});
    hidden.setVisible(false);
    hidden.InitAfterAllGUILoaded(mShared);
    // The width is still the 100 from MakeFlex, so the init call alone did not adapt it.
    EXPECT_EQ(hidden.getWidth(), 100);
    // ... until it is shown.
    hidden.setVisible(true);
    EXPECT_EQ(hidden.getWidth(), 101);

    Flex& ownIgnored = MakeFlex(R"(<flex-horizontal adapt-to-children-length="1" )"
                                R"(ignore-own-visible-state="1"/>)");
    AddChildren(ownIgnored, {50});
    ownIgnored.setVisible(false);
    ownIgnored.InitAfterAllGUILoaded(mShared);
    // The flex is hidden as in the case before, yet it is laid out: 50 + 1.
    EXPECT_EQ(ownIgnored.getWidth(), 51);
}

TEST_F(FlexTest, WrappedRowGrowsDownwards)
{
    Flex& flex = MakeFlex(R"(<flex-horizontal adapt-to-children-length="1" wrap="wrap"/>)");
    const auto children = AddChildren(flex, {60, 60, 60});
    flex.InitAfterAllGUILoaded(mShared);
    EXPECT_TRUE(flex.GetVerticalGrowth());
    std::vector<int> ys;
    for (const SmartComponent* child : children)
        ys.push_back(child->getY());
    // Two children of 60 need 120 and the flex is 100 wide, so each one gets a line of its own, 30
    // high. The growth therefore goes into the height, 3 * 30 + 1 = 91, and the width is left
    // alone.
    EXPECT_EQ(ys, (std::vector<int>{0, 30, 60}));
    EXPECT_EQ(flex.getHeight(), 91);
    EXPECT_EQ(flex.getWidth(), 100);
}

TEST_F(FlexTest, GrowthFlagsFollowDirectionAndWrap)
{
    struct Row
    {
        int32_t mDirection;
        int32_t mWrap;
        bool mFromLast;
        bool mVertical;
    };
    // Directions 0 and 1 are the horizontal ones and 2 and 3 the vertical ones, the odd code being
    // the reversed form; wrap 1 is "wrap" and 2 "wrapReverse". Wrapping turns the growth to the
    // other axis, as in (0, 0) against (0, 1), except for (1, 1) and (3, 1), which keep the flags
    // of a plain row.
    const Row rows[] = {
        {0, 0, true, false},
        {0, 1, true, true},
        {0, 2, false, true},
        {2, 0, true, true},
        {2, 1, true, false},
        {2, 2, false, false},
        {1, 0, false, false},
        {1, 1, true, false},
        {1, 2, false, true},
        {3, 0, false, true},
        {3, 1, true, false},
        {3, 2, false, false},
        // Not in the table: as a plain row.
        {7, 0, true, false},
        {2, 5, true, false},
    };
    // Constructed directly, with no XML, parent or clock: the setters and the two growth flags
    // work without a layout.
    Flex flex("flex");
    const AttributesTable& table = flex.GetAttributes();
    for (const Row& row : rows)
    {
        // Both codes are written before either flag is read, so nothing from the previous row is
        // left in the result.
        table.GetAttribute("direction").setter(flex, AttributeValue(row.mDirection));
        table.GetAttribute("wrap").setter(flex, AttributeValue(row.mWrap));
        EXPECT_EQ(flex.GetGrowFromLastItem(), row.mFromLast) << row.mDirection << "," << row.mWrap;
        EXPECT_EQ(flex.GetVerticalGrowth(), row.mVertical) << row.mDirection << "," << row.mWrap;
    }
    // The codes read back through the table; the two alignments keep their fixed meaning.
    table.GetAttribute("vertical-align").setter(flex, AttributeValue(3));
    table.GetAttribute("horizontal-align").setter(flex, AttributeValue(5));
    EXPECT_EQ(flex.GetAlignContent(), 3);
    EXPECT_EQ(flex.GetJustifyContent(), 5);
    // These are the values of the constructor, 2 and 500. CreateFromXML replaces them with 5 and
    // 200 when the attributes are absent, so the two sets of defaults differ.
    EXPECT_EQ(table.GetAttribute("easing-type").getter(flex).AsInt64(), 2);
    EXPECT_EQ(table.GetAttribute("animation-duration").getter(flex).AsInt64(), 500);
    EXPECT_EQ(table.GetAttribute("animation-frames-per-second").getter(flex).AsInt64(), 1000);
}

TEST_F(FlexTest, ReadFromTheElement)
{
    struct Case
    {
        const char* mXml;
        bool mHorizontal;
        int32_t mDirection;
        int32_t mWrap;
        int32_t mJustify;
    };
    // Which alignment attribute fills justify-content depends on the direction. In a vertical flex
    // "vertical-align" does, so center gives 2, while "horizontal-align" leaves it at 0; in a
    // horizontal flex "horizontal-align" does.
    const Case cases[] = {
        {R"(<flex-horizontal reverse="true"/>)", true, 1, 0, 0},
        {R"(<flex-vertical reverse="true" vertical-align="center"/>)", false, 3, 0, 2},
        {R"(<flex-vertical horizontal-align="center"/>)", false, 2, 0, 0},
        {R"(<flex-horizontal wrap="wrapReverse" horizontal-align="space-evenly"/>)", true, 0, 2, 5},
    };
    for (const Case& c : cases)
    {
        mSnippets.push_back(std::make_unique<XmlSnippet>(c.mXml));
        auto flex = Flex::CreateFromXML(mSnippets.back()->Root(), "f", mShared, c.mHorizontal);
        EXPECT_EQ(flex->GetDirection(), c.mDirection) << c.mXml;
        EXPECT_EQ(flex->GetWrap(), c.mWrap) << c.mXml;
        EXPECT_EQ(flex->GetJustifyContent(), c.mJustify) << c.mXml;
        // Absent: 200 ms, OutCubic, the timer rate as constructed.
        EXPECT_EQ(flex->GetAnimationDuration(), 200);
        EXPECT_EQ(flex->GetEasingType(), 5);
        EXPECT_EQ(flex->GetFramesPerSecond(), 1000);
        EXPECT_EQ(flex->GetAlignItems(), 0);
        EXPECT_EQ(flex->GetAlignContent(), 1);
    }
    // Must precede the reads below. The easing name then comes from a string constant and the rate
    // from an expression over a numeric one: 30 * 2 = 60.
    mShared.SetSyntaxVersion(2);
    mShared.AddStringConstant("EASE", "BounceEaseOut", false);
    mShared.mDoubleConstants["FPS"] = 30.0;
    mSnippets.push_back(std::make_unique<XmlSnippet>(
        R"(<flex-horizontal easing-type="${EASE}" animation-frames-per-second="FPS * 2" )"
        R"(animation-duration="50"/>)"));
    auto flex = Flex::CreateFromXML(mSnippets.back()->Root(), "f", mShared, true);
    EXPECT_EQ(flex->GetEasingType(), 29);
    EXPECT_EQ(flex->GetFramesPerSecond(), 60);
    EXPECT_EQ(flex->GetAnimationDuration(), 50);

    const auto errorOf = [&](const char* inXml)
    {
        mSnippets.push_back(std::make_unique<XmlSnippet>(inXml));
        try
        {
            Flex::CreateFromXML(mSnippets.back()->Root(), "f", mShared, true);
        }
        catch (const CException& error)
        {
            const std::string text = error.what();
            // The message ends with the throw site in brackets, so the text is cut at the last
            // opening bracket.
            return text.substr(0, text.rfind('('));
        }
        return std::string("no exception");
    };
    EXPECT_EQ(errorOf(R"(<flex-horizontal wrap="wrap-reverse"/>)"),
              "wrap: 'wrap-reverse' doesn't exist.");
    EXPECT_EQ(errorOf(R"(<flex-horizontal wrap="nowrap"/>)"), "wrap: 'nowrap' doesn't exist.");
    EXPECT_EQ(errorOf(R"(<flex-horizontal align-items="space-around"/>)"),
              "align-items: 'space-around' doesn't exist.");
    // Unlike an unknown wrap or align-items value, an unknown easing name does not throw; it reads
    // as 0.
    mSnippets.push_back(std::make_unique<XmlSnippet>(R"(<flex-horizontal easing-type="Bogus"/>)"));
    EXPECT_EQ(Flex::CreateFromXML(mSnippets.back()->Root(), "f", mShared, true)->GetEasingType(),
              0);
}

TEST_F(FlexTest, SpaceEvenlySharesTheFreeSpace)
{
    Flex& flex = MakeFlex(R"(<flex-horizontal horizontal-align="space-evenly"/>)");
    // The children take 150 of 310, so each gap is 160 / 4 = 40: the first starts at 40, the
    // second at 40 + 50 + 40 = 130, the third at 220.
    flex.setBounds(0, 0, 310, 40);
    const auto children = AddChildren(flex, {50, 50, 50});
    flex.InitAfterAllGUILoaded(mShared);
    // 160 free over four gaps.
    EXPECT_EQ(Xs(children), (std::vector<int>{40, 130, 220}));
    // Each wrapped line shares its own free space.
    Flex& wrapped = MakeFlex(R"(<flex-horizontal horizontal-align="space-evenly" wrap="wrap"/>)");
    wrapped.setBounds(0, 0, 200, 100);
    const auto four = AddChildren(wrapped, {60, 60, 60, 60});
    wrapped.InitAfterAllGUILoaded(mShared);
    // Three children fit into 200 and leave 20 over four gaps, so 5 each. The fourth is alone on
    // its line with 140 over two gaps, so it starts at 70.
    EXPECT_EQ(Xs(four), (std::vector<int>{5, 70, 135, 70}));
    EXPECT_EQ(four[3]->getY(), 30);
    // Less room than content: no negative gaps.
    flex.setSize(120, 40);
    // 120 - 150 is negative; the free space counts as 0 and the row starts at the left edge.
    EXPECT_EQ(children[0]->getX(), 0);
}

TEST_F(FlexTest, AnimatedGrowthOnTheInjectedClock)
{
    Flex& flex = MakeFlex(R"(<flex-horizontal adapt-to-children-length="1" animate-resize="1" )"
                          R"(animation-duration="200"/>)");
    flex.SetRootView(&mRootView);
    AddChildren(flex, {90, 110, 99});
    flex.InitAfterAllGUILoaded(mShared);
    // The target is 90 + 110 + 99 + 1 = 300. The init call just starts the animation: the width
    // stays at 100 until the first tick.
    EXPECT_TRUE(flex.IsAnimating());
    ASSERT_FALSE(mTimerIntervals.empty());
    // The rate is 1000 as constructed, so the interval is 1000 / 1000 = 1 ms.
    EXPECT_EQ(mTimerIntervals.back(), 1);
    EXPECT_EQ(flex.getWidth(), 100);

    mNow = 1100;
    flex.timerCallback();
    // Half way with OutCubic: 1 - 0.5^3 of the change.
    EXPECT_EQ(flex.getWidth(), 100 + static_cast<int>(0.875 * 200));
    EXPECT_TRUE(flex.IsAnimating());
    mNow = 1200;
    flex.timerCallback();
    EXPECT_EQ(flex.getWidth(), 300);
    EXPECT_FALSE(flex.IsAnimating());
    // At the end of the duration the exact target is set and the timer is told to stop, which is
    // recorded as 0.
    EXPECT_EQ(mTimerIntervals.back(), 0);

    // The step interval is 1000 / rate in whole milliseconds, never below one.
    for (const auto& [rate, interval] : {std::pair{30, 33}, std::pair{2000, 1}})
    {
        Flex& other = MakeFlex(R"(<flex-horizontal adapt-to-children-length="1" )"
                               R"(animate-resize="1"/>)");
        // Set before the init call, which starts the timer. 1000 / 30 is cut to 33; 1000 / 2000
        // would be 0, which the timer hook takes as a stop, so it is raised to 1.
        other.SetFramesPerSecond(rate);
        other.SetRootView(&mRootView);
        AddChildren(other, {20});
        other.InitAfterAllGUILoaded(mShared);
        EXPECT_EQ(mTimerIntervals.back(), interval) << rate;
    }
}

TEST_F(FlexTest, ResizesThatCompleteAtOnce)
{
    struct Case
    {
        const char* mXml;
        bool mChangingResolution;
    };
    const Case cases[] = {
        // No timer rate: must not stay blocked in the animating state.
        {R"(<flex-horizontal adapt-to-children-length="1" animate-resize="1" )"
         R"(animation-frames-per-second="0"/>)",
         false},
        {R"(<flex-horizontal adapt-to-children-length="1" animate-resize="1" )"
         R"(animation-frames-per-second="-5"/>)",
         false},
        {R"(<flex-horizontal adapt-to-children-length="1" animate-resize="1" )"
         R"(animation-duration="0"/>)",
         false},
        {R"(<flex-horizontal adapt-to-children-length="1" animate-resize="1"/>)", true},
    };
    for (const Case& c : cases)
    {
        // Set before the flex is laid out, because the answer is asked for when the resize begins.
        mRootView.mChanging = c.mChangingResolution;
        Flex& flex = MakeFlex(c.mXml);
        flex.SetRootView(&mRootView);
        const auto children = AddChildren(flex, {90, 110, 99});
        flex.InitAfterAllGUILoaded(mShared);
        EXPECT_EQ(flex.getWidth(), 300) << c.mXml;
        EXPECT_FALSE(flex.IsAnimating()) << c.mXml;
        // The list is not cleared between cases, so this covers the earlier flexes as well. A
        // recorded 0, a stop, is allowed.
        EXPECT_TRUE(std::none_of(mTimerIntervals.begin(), mTimerIntervals.end(),
                                 [](int32_t inInterval) { return inInterval > 0; }))
            << c.mXml;
        // And it keeps following its children.
        children[2]->setVisible(false);
        // Without the child of 99 the length is 90 + 110 + 1. A flex left in the animating state
        // would ignore this layout and stay at 300.
        EXPECT_EQ(flex.getWidth(), 201) << c.mXml;
    }
}

TEST_F(FlexTest, ChildResizeStopsTheAnimation)
{
    Flex& flex = MakeFlex(R"(<flex-horizontal adapt-to-children-length="1" animate-resize="1" )"
                          R"(animation-duration="200"/>)");
    flex.SetRootView(&mRootView);
    const auto children = AddChildren(flex, {90, 110, 99});
    flex.InitAfterAllGUILoaded(mShared);
    mNow = 1100;
    flex.timerCallback();
    ASSERT_EQ(flex.getWidth(), 275);
    // While it runs, a new layout request changes nothing ...
    flex.UpdateLayout();
    EXPECT_EQ(flex.getWidth(), 275);
    // ... but a child's resize stops it and lays out at once, aiming at the new content.
    flex.SetChildBounds(children[2], children[2]->getX(), 0, 149, 30);
    children[2]->setSize(149, 30);
    // The layout kept the new width and did not put the child back to 99.
    EXPECT_EQ(children[2]->getWidth(), 149);
    EXPECT_TRUE(flex.IsAnimating());
    mNow = 1300;
    flex.timerCallback();
    // The new target is 90 + 110 + 149 + 1 = 350. The second run starts at 1100 and lasts 200 ms,
    // so it is over at 1300.
    EXPECT_EQ(flex.getWidth(), 350);
    EXPECT_FALSE(flex.IsAnimating());
}

TEST_F(FlexTest, NoResizeAgainstAParentWithoutSize)
{
    ::Talvesk::Test::LogCapture log("gui info\n");
    // Done before MakeFlex, so that the flex never sees the 400 x 400 set by the constructor.
    mRoot.setSize(0, 0);
    Flex& flex = MakeFlex(R"(<flex-horizontal adapt-to-children-length="1"/>)");
    AddChildren(flex, {50, 50});
    flex.InitAfterAllGUILoaded(mShared);
    // The content would ask for 101, but the resize is skipped: a width relative to a parent of 0
    // would be a division by zero, which the finite check on the record rules out.
    EXPECT_EQ(flex.getWidth(), 100);
    const ChildRecord* record = mRoot.GetChildRecord(&flex);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(std::isfinite(record->mRelWidth));
    EXPECT_EQ(log.Matching("[Flex] flex not resized: its parent has no size yet").size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
