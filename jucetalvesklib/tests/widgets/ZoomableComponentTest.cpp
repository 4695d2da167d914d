// The zoomable container over its viewport: attaching the content, zoom buttons and Zoom,
// scrolling reports, the proportion slot, edge auto-scroll, adapt-to-children, fixed headers and
// the configuration errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;
namespace T = ::Talvesk::Test;

// Pastes both arguments into the layout as they are, with no escaping, so they must already be
// well-formed XML. The container is 200 x 100, and most expected numbers below derive from that
// size.
std::string Gui(const std::string& inAttributes, const std::string& inChildren)
{
    return "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"400\" h=\"400\">"
           "<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" " +
           inAttributes + ">" + inChildren + "</zoomablecomponent></components></rootnode>";
}

// Twice as wide and three times as high as the container, so the content can scroll on both axes
// and both bars are needed.
const std::string kContent = "<smartcomponent title=\"C\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" check-bounds=\"0\"/>";

// Has no SetUp, because most tests need their own attributes or children: a test calls Build
// first, and until then the two pointers are null. The test that tries several layouts in a loop
// makes its own rigs and leaves these members alone.
class ZoomableComponentTest : public ::testing::Test
{
protected:
    // Puts attached_comp="C" in front of the given attributes, so the children passed in must
    // include a component titled C. It returns void because the ASSERT macros leave the function
    // with a plain return.
    void Build(const std::string& inAttributes, const std::string& inChildren = kContent)
    {
        // Called before each build, so many times in one test run: repeated registration has to
        // stay harmless.
        RegisterWidgets();
        ASSERT_TRUE(mRig.BuildText(Gui("attached_comp=\"C\" " + inAttributes, inChildren)))
            << mRig.mBuilder->GetLastError();
        // The cast gives null both when Z is absent and when it is another type, so the one
        // assertion after it covers both.
        mZoomable = dynamic_cast<ZoomableComponent*>(mRig.Find("Z"));
        ASSERT_NE(mZoomable, nullptr);
        mContent = mZoomable->GetContentComponent();
        ASSERT_NE(mContent, nullptr);
        // Watching starts after the build, so the probe records only what the test itself sets
        // off.
        ASSERT_TRUE(mProbe.Watch<void(int)>(*mZoomable, "IsScrolling"));
    }
    // The visible area's top left in content coordinates. Its sign is the opposite of the
    // content's own position: a view of (50, 0) means the content sits at x -50.
    juce::Point<int> View() { return mZoomable->GetViewport().getViewPosition(); }

    // Declared first and therefore destroyed last: the pointers below are looked up through it,
    // and the probe goes away before it does.
    UIBuilderRig mRig;
    ZoomableComponent* mZoomable = nullptr;
    SmartComponent* mContent = nullptr;
    T::SignalProbe mProbe;
};

TEST_F(ZoomableComponentTest, TheContentMovesIntoTheViewport)
{
    Build("");
    EXPECT_EQ(mZoomable->GetAttachedComponentName(), "C");
    EXPECT_EQ(mZoomable->GetViewport().getViewedComponent(), mContent);
    EXPECT_EQ(mZoomable->GetViewport().getName(), "ZViewport");
    EXPECT_EQ(mZoomable->GetViewport().getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
    // Once attached, the content is no longer found as a direct child of the container. The zoom
    // buttons in a later test still are, through this same call.
    EXPECT_EQ(mZoomable->GetChild("C", false), nullptr);
}

TEST_F(ZoomableComponentTest, ZoomScalesAboutTheAnchorAndNeverBelowTheContainer)
{
    struct Case
    {
        // 1 scales the width, 0 the height; 2 stands for a value that is neither and must leave
        // the content alone.
        int mAxis;
        float mFactor;
        // In container coordinates. First case: the anchor is 100 - (-100) = 200 pixels into the
        // content, a tenth more width pushes x back by 20, so x goes from -100 to -120.
        juce::Point<int> mAnchor;
        juce::Rectangle<int> mExpected;
    };
    // Content 400 x 300 scrolled to view (100, 50): content at (-100, -50).
    const Case cases[] = {
        {1, 1.1f, {100, 0}, {-120, -50, 440, 300}},
        {1, 0.9f, {100, 0}, {-80, -50, 360, 300}},
        {1, 0.4f, {100, 0}, {0, -50, 200, 300}},
        {0, 1.5f, {0, 50}, {-100, -100, 400, 450}},
        {0, 0.2f, {0, 50}, {-100, 0, 400, 100}},
        {2, 2.0f, {100, 50}, {-100, -50, 400, 300}},
    };
    Build("");
    for (const Case& c : cases)
    {
        // Size first, then position: the case before may have left the content as small as the
        // container on one axis, and the viewport could not scroll to (100, 50) there.
        mContent->setBounds(0, 0, 400, 300);
        mZoomable->GetViewport().setViewPosition(100, 50);
        mZoomable->Zoom(c.mAxis, c.mFactor, c.mAnchor);
        // At factor 0.4 the width would be 160 and is held at the container's 200; at 0.2 the
        // height would be 60 and is held at 100. Content exactly as large as the container has no
        // room to scroll, so its position on that axis is 0.
        EXPECT_EQ(mContent->getBounds(), c.mExpected) << "axis " << c.mAxis << " factor " << c.mFactor;
    }
}

TEST_F(ZoomableComponentTest, ZoomButtonsZoomByATenthAndCtrlDoubleClickResets)
{
    Build("", kContent + "<smartcomponent title=\"h_zoom_in\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
                         "<smartcomponent title=\"h_zoom_out\" x=\"20\" y=\"0\" w=\"20\" h=\"20\"/>");
    SmartComponent* in = mZoomable->GetChild("h_zoom_in", false);
    SmartComponent* out = mZoomable->GetChild("h_zoom_out", false);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    T::MouseSynth(*in).Click({10.0f, 5.0f});
    // x = 0 - (int)((10 - 0) x 0.1) = -1.
    EXPECT_EQ(mContent->getBounds(), juce::Rectangle<int>(-1, 0, 440, 300));
    // Undoes the first zoom, so that the next one counts from 400: 400 x 0.9 = 360, where 440
    // would have given 396.
    mContent->setBounds(0, 0, 400, 300);
    T::MouseSynth(*out).Click({10.0f, 5.0f});
    EXPECT_EQ(mContent->getWidth(), 360);
    T::MouseSynth(*mZoomable).DoubleClick({50.0f, 50.0f}, T::MouseSynth::kLeft | juce::ModifierKeys::ctrlModifier);
    // The reset fits the content to the container on both axes; it does not bring back the 400 x
    // 300 of the layout.
    EXPECT_EQ(mContent->getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
}

TEST_F(ZoomableComponentTest, CtrlDoubleClickWithoutZoomingChangesNothing)
{
    // Zooming is on when the attribute is absent, as the test above shows. With it off, the same
    // gesture must not fit the content to 200 x 100.
    Build("zooming=\"false\"");
    T::MouseSynth(*mZoomable).DoubleClick({50.0f, 50.0f}, T::MouseSynth::kLeft | juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(mContent->getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
}

TEST_F(ZoomableComponentTest, ScrollingReportsOneThenZeroOnceQuiet)
{
    Build("");
    mZoomable->GetViewport().setViewPosition(50, 0);
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"IsScrolling(1)"}));
    EXPECT_TRUE(mZoomable->isTimerRunning(ZoomableComponent::kScrollingTimer));
    EXPECT_EQ(mZoomable->getTimerInterval(ZoomableComponent::kScrollingTimer), 500);
    // The callback is called by hand, so the test need not wait 500 ms. The second call shows that
    // the closing 0 goes out once, even if the timer fires again.
    mZoomable->timerCallback(ZoomableComponent::kScrollingTimer);
    mZoomable->timerCallback(ZoomableComponent::kScrollingTimer);
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"IsScrolling(1)", "IsScrolling(0)"}));
    EXPECT_FALSE(mZoomable->isTimerRunning(ZoomableComponent::kScrollingTimer));
    mProbe.Clear();
    // A visible area as large as the container is no scroll.
    mZoomable->OnVisibleAreaChanged({0, 0, 200, 100});
    EXPECT_TRUE(mProbe.Events().empty());
}

TEST_F(ZoomableComponentTest, ProportionSlotClampsBothValues)
{
    Build("");
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mZoomable->GetSlot("ScrollToProportion", entry));
    // The cast needs the exact slot signature and throws on any other. It yields a copy, so the
    // slot stays usable whatever entry is filled with later.
    auto slot = boost::any_cast<DeclarativeUI::SlotFunction<void(double, double)>>(entry.mValue);
    // Moves the view off the top first; otherwise the y of 0 expected next could simply be the
    // starting position.
    slot(0.5, 0.5);
    ASSERT_GT(View().y, 0);
    // The scrollable range is the content's size less the viewport's (400 - 200, 300 - 100).
    slot(2.0, -1.0);
    EXPECT_EQ(View(), juce::Point<int>(200, 0));
    // NaN compares false with everything, so a plain range check can let it through. Here it has
    // to count as 0: x returns from 200 to 0 while y goes to the full 200.
    slot(std::nan(""), 1.0);
    EXPECT_EQ(View(), juce::Point<int>(0, 200));
    ASSERT_TRUE(mZoomable->GetSlot("ScrollToTopLeft", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    EXPECT_EQ(View(), juce::Point<int>(0, 0));
}

TEST_F(ZoomableComponentTest, EdgeAutoScrollWaitsThenStepsTenPixels)
{
    Build("");
    TalveskViewport& viewport = mZoomable->GetViewport();
    // Leaves room above for four steps of 10 pixels.
    viewport.setViewPosition(0, 40);
    // Bands are y < 10 and y > height - 10: 10 and 90 are outside.
    mZoomable->ChildDraggedY(10);
    mZoomable->ChildDraggedY(90);
    EXPECT_FALSE(mZoomable->isTimerRunning(ZoomableComponent::kEdgeScrollTimer));
    mZoomable->ChildDraggedY(9);
    EXPECT_EQ(mZoomable->GetEdgeScrollStep(), -10);
    EXPECT_EQ(mZoomable->getTimerInterval(ZoomableComponent::kEdgeScrollTimer), 500);
    // The first callback scrolls one step, 40 to 30, and swaps the 500 ms wait for a 20 ms repeat.
    mZoomable->timerCallback(ZoomableComponent::kEdgeScrollTimer);
    EXPECT_EQ(View().y, 30);
    EXPECT_EQ(mZoomable->getTimerInterval(ZoomableComponent::kEdgeScrollTimer), 20);
    // A second report in the band stops it; a third starts it again.
    mZoomable->ChildDraggedY(5);
    EXPECT_FALSE(mZoomable->isTimerRunning(ZoomableComponent::kEdgeScrollTimer));
    EXPECT_EQ(mZoomable->GetEdgeScrollStep(), 0);
    mZoomable->ChildDraggedY(5);
    EXPECT_EQ(mZoomable->getTimerInterval(ZoomableComponent::kEdgeScrollTimer), 500);
    // From 30 the view needs three steps to reach 0, after which the timer has to stop by itself.
    // The limit of 100 only keeps the test from hanging if it does not.
    for (int n = 0; n < 100 && mZoomable->isTimerRunning(ZoomableComponent::kEdgeScrollTimer); ++n)
        mZoomable->timerCallback(ZoomableComponent::kEdgeScrollTimer);
    EXPECT_EQ(View().y, 0);
    EXPECT_FALSE(mZoomable->isTimerRunning(ZoomableComponent::kEdgeScrollTimer));
    // The step stays set once the end is reached: the next report clears it. Then the bottom
    // band, and a report outside both bands stops it.
    EXPECT_EQ(mZoomable->GetEdgeScrollStep(), -10);
    mZoomable->ChildDraggedY(5);
    EXPECT_EQ(mZoomable->GetEdgeScrollStep(), 0);
    // The first y inside the lower band, as 90 was still outside. The step is positive here, so
    // the view moves down from 0 to 10.
    mZoomable->ChildDraggedY(91);
    EXPECT_EQ(mZoomable->GetEdgeScrollStep(), 10);
    mZoomable->timerCallback(ZoomableComponent::kEdgeScrollTimer);
    EXPECT_EQ(View().y, 10);
    mZoomable->ChildDraggedY(50);
    EXPECT_EQ(mZoomable->GetEdgeScrollStep(), 0);
    EXPECT_FALSE(mZoomable->isTimerRunning(ZoomableComponent::kEdgeScrollTimer));
    // Mouse-up stops a pending scroll too.
    mZoomable->ChildDraggedY(95);
    T::MouseSynth(*mZoomable).Up({50.0f, 50.0f});
    EXPECT_FALSE(mZoomable->isTimerRunning(ZoomableComponent::kEdgeScrollTimer));
}

TEST_F(ZoomableComponentTest, AdaptToChildrenHeightFollowsTheContentUpToTheMaximum)
{
    struct Case
    {
        std::string mAttributes;
        int mExpectedHeight;
        int mExpectedWidth;
    };
    // The adapted side becomes the smaller of the content's size and the maximum: min(300, 250) =
    // 250, min(300, 1000) = 300, and for the width min(400, 300) = 300. The other side keeps its
    // 200 or 100.
    const Case cases[] = {
        {"adapt-to-children-height=\"1\" max-height=\"250\"", 250, 200},
        {"adapt-to-children-height=\"1\" max-height=\"1000\"", 300, 200},
        // A max-height left at 0 gives no height at all.
        {"adapt-to-children-height=\"1\"", 0, 200},
        {"adapt-to-children-width=\"1\" max-width=\"300\"", 100, 300},
    };
    for (const Case& c : cases)
    {
        // A fresh rig for each case, so no size adapted earlier carries over into the next one.
        UIBuilderRig rig;
        RegisterWidgets();
        ASSERT_TRUE(rig.BuildText(Gui("attached_comp=\"C\" " + c.mAttributes, kContent))) << rig.mBuilder->GetLastError();
        auto* zoomable = dynamic_cast<ZoomableComponent*>(rig.Find("Z"));
        ASSERT_NE(zoomable, nullptr);
        zoomable->AdaptToChildren();
        EXPECT_EQ(zoomable->getHeight(), c.mExpectedHeight) << c.mAttributes;
        EXPECT_EQ(zoomable->getWidth(), c.mExpectedWidth) << c.mAttributes;
    }
}

TEST_F(ZoomableComponentTest, HeadersFollowOneAxisOfTheScroll)
{
    // Offsets of 30 and 40 show that a header keeps its own place in addition to the scroll, and
    // the unequal scroll of 50 and 60 would expose swapped axes.
    Build("", kContent + "<zoomableheader title=\"Top\" x=\"30\" y=\"0\" w=\"400\" h=\"20\" check-bounds=\"0\" fixed-edge=\"top\"/>"
                         "<zoomableheader title=\"Left\" x=\"0\" y=\"40\" w=\"20\" h=\"300\" check-bounds=\"0\" fixed-edge=\"left\"/>");
    auto* top = dynamic_cast<ZoomableHeader*>(mRig.Find("Top"));
    auto* left = dynamic_cast<ZoomableHeader*>(mRig.Find("Left"));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(left, nullptr);
    // The headers sit in the viewport and not in the content, so they do not scroll along by
    // themselves; their position has to be set whenever the view moves.
    EXPECT_EQ(top->getParentComponent(), &mZoomable->GetViewport());
    mZoomable->GetViewport().setViewPosition(50, 60);
    // The top header follows x only, 30 - 50 = -20, and stays at y 0; the left one follows y only,
    // 40 - 60 = -20, and stays at x 0.
    EXPECT_EQ(top->getBounds(), juce::Rectangle<int>(30 - 50, 0, 400, 20));
    EXPECT_EQ(left->getBounds(), juce::Rectangle<int>(0, 40 - 60, 20, 300));
}

// Fixed headers keep the scroll bars off their side: a top header of 20 takes the vertical bar's
// first 20 pixels, a right header of 30 the horizontal bar's last 30.
TEST_F(ZoomableComponentTest, FixedHeadersTakeTheirSideOffTheScrollBars)
{
    Build("", kContent + "<zoomableheader title=\"Top\" x=\"0\" y=\"0\" w=\"400\" h=\"20\" check-bounds=\"0\" fixed-edge=\"top\"/>"
                         "<zoomableheader title=\"Right\" x=\"370\" y=\"0\" w=\"30\" h=\"300\" check-bounds=\"0\" fixed-edge=\"right\"/>");
    // Lays out the bars before their bounds are read.
    mZoomable->LayoutChildren();
    TalveskViewport& viewport = mZoomable->GetViewport();
    // References, so the checks after the content's resize read the new bounds of the same bars.
    const juce::ScrollBar& vertical = viewport.getVerticalScrollBar();
    const juce::ScrollBar& horizontal = viewport.getHorizontalScrollBar();
    ASSERT_TRUE(vertical.isVisible());
    ASSERT_TRUE(horizontal.isVisible());
    EXPECT_EQ(vertical.getY(), 20);
    EXPECT_EQ(vertical.getHeight(), 100 - 20);
    // There is no left header, so the horizontal bar still starts at 0 and only its far end is
    // shortened.
    EXPECT_EQ(horizontal.getX(), 0);
    EXPECT_EQ(horizontal.getWidth(), 200 - 30);
    // The toolkit lays its bars out again on a new content size: the bands stay.
    mContent->setSize(500, 400);
    EXPECT_EQ(vertical.getY(), 20);
    EXPECT_EQ(horizontal.getWidth(), 200 - 30);
}

// The run-time attributes: the flags that repaint, the ones only stored, and the bar colours set
// on both bars and read from the vertical one.
TEST_F(ZoomableComponentTest, RunTimeAttributesReachTheFlagsAndTheBars)
{
    Build("");
    const DeclarativeUI::AttributesTable& table = mZoomable->GetAttributes();
    // Goes straight through the table's setter with a typed value, so no XML text is parsed on the
    // way.
    const auto set = [&](const char* inName, const DeclarativeUI::AttributeValue& inValue)
    { table.GetAttribute(inName).setter(*mZoomable, inValue); };
    const auto get = [&](const char* inName) { return table.GetAttribute(inName).getter(*mZoomable); };

    // Each flag is set both ways: a setter that did nothing would fail one of the two checks
    // whatever the flag started as.
    for (const char* name : {"zooming", "stretch-width", "scroll-x-on-drag", "adapt-to-children-height",
                             "adapt-to-children-width"})
    {
        set(name, DeclarativeUI::AttributeValue(true));
        EXPECT_TRUE(get(name).AsBool()) << name;
        set(name, DeclarativeUI::AttributeValue(false));
        EXPECT_FALSE(get(name).AsBool()) << name;
    }
    set("scrollbar-color", DeclarativeUI::AttributeValue(juce::Colour(0xFF123456u)));
    // Read from the horizontal bar itself, because the getter below reports the vertical one; it
    // takes both checks to show that both bars were coloured.
    EXPECT_EQ(mZoomable->GetViewport().getHorizontalScrollBar().findColour(juce::ScrollBar::thumbColourId),
              juce::Colour(0xFF123456u));
    EXPECT_EQ(get("scrollbar-color").AsColour(), juce::Colour(0xFF123456u));
    set("scrollbar-bg-color", DeclarativeUI::AttributeValue(juce::Colour(0x80000000u)));
    EXPECT_EQ(get("scrollbar-bg-color").AsColour(), juce::Colour(0x80000000u));
    set("scrollbar-width", DeclarativeUI::AttributeValue(int32_t{9}));
    EXPECT_EQ(get("scrollbar-width").AsInt(), 9);
    // SmartComponent's own attributes are there too.
    EXPECT_NE(table.FindAttribute("tooltip"), nullptr);
}

TEST(ZoomableComponentErrors, ConfigurationErrorsNameTheWidget)
{
    struct Case
    {
        // A complete layout with one mistake in it, so the error found can only come from that
        // mistake.
        std::string mGui;
        std::string mMessage;
    };
    // Ends inside the open header tag: each case adds its own fixed-edge, or none, and closes it.
    // The component C is included so that attached_comp is valid and the header is the only thing
    // wrong.
    const std::string header = "<smartcomponent title=\"C\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/><zoomableheader "
                               "title=\"H\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" ";
    const Case cases[] = {
        {Gui("attached_comp=\"C\" controller_comp=\"X\"", kContent), "Zoomable Z uses deprecated attribute controller_comp"},
        {Gui("attached_comp=\"C\" adapt-to-children-height=\"1\" adapt-to-children-width=\"true\"", kContent),
         "Z : A zoomable comp can't adapt to children both width and height."},
        {Gui("attached_comp=\"Missing\"", kContent), "ZoomableComponent Z : undefined attached_comp Missing"},
        {Gui("attached_comp=\"C\"", header + "/>"), "H : A zoomable header must have fixed-edge attribute."},
        {Gui("attached_comp=\"C\"", header + "fixed-edge=\"middle\"/>"),
         "H : zoomable header fixed-edge attribute should be one of \"top\", \"bottom\", \"left\", \"right\"."},
        {Gui("attached_comp=\"C\" zooming=\"maybe\"", kContent), "zooming"},
    };
    for (const Case& c : cases)
    {
        // A new builder for each case, so GetLastError cannot still hold the message of the case
        // before.
        UIBuilderRig rig;
        RegisterWidgets();
        EXPECT_FALSE(rig.BuildText(c.mGui)) << c.mMessage;
        // Looks for the text anywhere in the error, as the builder may put more around it; for
        // zooming="maybe" just the attribute's name is required.
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mMessage), std::string::npos)
            << rig.mBuilder->GetLastError();
    }
}

TEST(ZoomableComponentErrors, HeaderOutsideAZoomableRefuses)
{
    // An ordinary component as the parent, which is what the header must refuse. The header is
    // given a valid edge, so the parent is the only reason left for the throw.
    SmartComponent parent("P");
    ZoomableHeader header("H", ZoomableHeader::kTop);
    parent.addChildComponent(header);
    DeclarativeUI::SShared* shared = nullptr;
    UIBuilderRig rig;
    shared = &rig.mBuilder->GetShared();
    // Caught by hand instead of with EXPECT_THROW, because the message is compared as well, here
    // in full and not as a part.
    try
    {
        header.InitAfterAllGUILoaded(*shared);
        FAIL() << "no throw";
    }
    catch (const std::runtime_error& inError)
    {
        EXPECT_STREQ(inError.what(), "Parent of ZoomableHeader should be a ZoomableComponent");
    }
    // Both components are locals, so the header is taken out of its parent before either is
    // destroyed.
    parent.removeChildComponent(&header);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
