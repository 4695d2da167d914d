// The zone overlay of the tutorial editor, built by the UI builder over a scrolling panel: the
// hit areas of a zone and their bounds, drawing a new zone (with the panel scrolled), moving and
// resizing by body and edges, the zone menu, the numbers' red squares, and the wheel passed on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/Tutorials/RegisterTutorials.h"
#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;
using ::Talvesk::Test::MouseSynth;
using Tutorials::TutoZone;
using Z = TutoZoneSelection;

// Returns one element as XML text. inMore is inserted as raw attributes and inChildren as raw
// elements; nothing is escaped, so callers must pass text that is already valid XML.
std::string At(const std::string& inElement, const std::string& inTitle,
               juce::Rectangle<int> inBounds, const std::string& inMore = {},
               const std::string& inChildren = {})
{
    return "<" + inElement + " title=\"" + inTitle + "\" x=\"" + std::to_string(inBounds.getX()) +
           "\" y=\"" + std::to_string(inBounds.getY()) + "\" w=\"" +
           std::to_string(inBounds.getWidth()) + "\" h=\"" + std::to_string(inBounds.getHeight()) +
           "\" " + inMore + ">" + inChildren + "</" + inElement + ">";
}

// A 300 x 240 scrolling panel (content 800 high) under the overlay.
std::string Editor(const std::string& inOverlayMore = "viewport=\"Panel\"")
{
    // "Plain" is there as a component that exists but can't act as a viewport, for the last test.
    // The overlay has the same bounds as the panel, so overlay and content coordinates differ only
    // by the scroll.
    return At("smartcomponent", "Plain", {0, 0, 10, 10}) +
           At("zoomablecomponent", "Panel", {0, 0, 300, 240}, "attached_comp=\"PanelContent\"",
              At("smartcomponent", "PanelContent", {0, 0, 300, 800}, "check-bounds=\"0\"")) +
           At("tuto_zone_selection", "Zones", {0, 0, 300, 240}, inOverlayMore);
}

// Both rectangles start out equal, so a test can tell which of them an action changed.
TutoZone Zone(juce::Rectangle<int> inRect, const std::string& inId = {})
{
    TutoZone zone;
    zone.mId = inId;
    zone.mRect = zone.mScaledRect = inRect;
    return zone;
}

// Each test calls Build itself, since some need another layout and the hit area test needs none.
class TutoZoneSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before Build so that the builder knows the element names. This runs for every
        // test, so both calls have to bear repetition.
        RegisterWidgets();
        Tutorials::RegisterTutorials();
    }
    // A failed assertion in here ends only Build, not the calling test, and leaves mZones null.
    void Build(const std::string& inComponents = Editor())
    {
        ASSERT_TRUE(mRig.BuildText(Description(Components(inComponents))))
            << mRig.mBuilder->GetLastError();
        mZones = dynamic_cast<TutoZoneSelection*>(mRig.Find("Zones"));
        ASSERT_NE(mZones, nullptr);
    }
    Widgets::ZoomableComponent& Panel()
    {
        // The cast is to a reference, so a component of another type throws std::bad_cast instead
        // of giving a null pointer.
        return dynamic_cast<Widgets::ZoomableComponent&>(*mRig.Find("Panel"));
    }
    // Presses at inFrom, passes through each step and releases at the last one. With no steps the
    // release is where the press was, which makes it a plain click. Points are in overlay
    // coordinates, without the scroll.
    void Drag(juce::Point<float> inFrom, std::vector<juce::Point<float>> inSteps)
    {
        MouseSynth mouse(*mZones);
        mouse.Down(inFrom);
        for (const juce::Point<float> step : inSteps)
            mouse.Drag(step);
        mouse.Up(inSteps.empty() ? inFrom : inSteps.back());
    }

    UIBuilderRig mRig;
    TutoZoneSelection* mZones = nullptr;
};

// The body takes the full width, x 100 to 149, but only y 105 to 134. The edges reach 5 pixels to
// either side of their line where the body doesn't claim the point: the top takes y 95 to 104, the
// bottom 135 to 144, and the right edge 150 to 154.
TEST_F(TutoZoneSelectionTest, EachHitAreaHasItsBoundsLowerIncludedUpperExcluded)
{
    struct Case
    {
        juce::Point<int> mAt;
        // Added to the point's y before the comparison: y 20 with a scroll of 100 is tested as
        // 120, inside the body.
        int32_t mScroll;
        // Expected area for a press, HitArea's last argument being true; mMove is the one for the
        // cursor, with false.
        int32_t mPress;
        int32_t mMove;
    };
    // Zone 100, 100, 50 x 40.
    const Case cases[] = {
        {{100, 105}, 0, Z::kDragMove, Z::kDragMove},
        {{144, 134}, 0, Z::kDragMove, Z::kDragMove},
        {{120, 135}, 0, Z::kDragBottom, Z::kDragBottom}, // body ends at y + 5 + h - 10
        {{149, 120}, 0, Z::kDragMove, Z::kDragMove},
        {{150, 120}, 0, Z::kDragRight, Z::kDragRight},
        {{154, 120}, 0, Z::kDragRight, Z::kDragRight},
        {{155, 120}, 0, Z::kDragNone, Z::kDragNone},
        {{120, 144}, 0, Z::kDragBottom, Z::kDragBottom},
        {{120, 145}, 0, Z::kDragNone, Z::kDragNone},
        {{120, 95}, 0, Z::kDragTop, Z::kDragTop},
        {{120, 94}, 0, Z::kDragNone, Z::kDragNone},
        {{120, 104}, 0, Z::kDragTop, Z::kDragTop},
        {{95, 120}, 0, Z::kDragLeft, Z::kDragLeft},
        {{94, 120}, 0, Z::kDragNone, Z::kDragNone},
        // The corner is on both the top and the left edge: a press takes the top, the cursor
        // the left.
        {{100, 100}, 0, Z::kDragTop, Z::kDragLeft},
        // Scrolled by 100, the zone lies 100 higher on the overlay.
        {{120, 20}, 100, Z::kDragMove, Z::kDragMove},
        {{120, 120}, 100, Z::kDragNone, Z::kDragNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAt.toString() + " scroll " + std::to_string(c.mScroll));
        EXPECT_EQ(Z::HitArea({100, 100, 50, 40}, c.mAt, c.mScroll, true), c.mPress);
        EXPECT_EQ(Z::HitArea({100, 100, 50, 40}, c.mAt, c.mScroll, false), c.mMove);
    }
    // A zone under 10 high has no body: its middle is its bottom edge.
    EXPECT_EQ(Z::HitArea({100, 100, 50, 6}, {120, 103}, 0, true), Z::kDragBottom);
}

// The drag goes up and to the left, so the corners must be put in order: from (60,60) to (10,10)
// the zone starts at x 10 and is 50 by 50. Its y is 10 plus the scroll of 100, which is 110 in the
// content.
TEST_F(TutoZoneSelectionTest, ANewZoneSpansThePressAndReleaseWithTheScrollAdded)
{
    Build();
    ASSERT_EQ(mZones->GetViewport(), &Panel());
    // A click without movement adds none.
    Drag({40.0f, 40.0f}, {});
    EXPECT_TRUE(mZones->GetZones().empty());

    // The content is 800 high in a 240 high panel, so there is room for an offset of 100.
    Panel().GetViewport().setViewPosition(0, 100);
    ASSERT_EQ(mZones->GetScrollOffset(), 100);
    Drag({60.0f, 60.0f}, {{30.0f, 30.0f}, {10.0f, 10.0f}});
    ASSERT_EQ(mZones->GetZones().size(), 1u);
    const TutoZone& zone = mZones->GetZones()[0];
    EXPECT_EQ(zone.mRect, juce::Rectangle<int>(10, 110, 50, 50));
    EXPECT_EQ(zone.mScaledRect, juce::Rectangle<int>(10, 110, 50, 50));
    EXPECT_EQ(zone.mId, "");
    EXPECT_FALSE(mZones->IsCreating());
    // Drawn 100 higher: the dimmed area leaves it out where it is shown.
    EXPECT_FALSE(
        mZones->GetDarkenedArea().intersectsRectangle(juce::Rectangle<int>(10, 10, 50, 50)));
    // The darkened area is in overlay coordinates. The zone is shown from (10,10) to (60,60), so
    // the strip above it and the block starting right at x 60 stay dark.
    EXPECT_TRUE(mZones->GetDarkenedArea().containsRectangle({0, 0, 200, 10}));
    EXPECT_TRUE(mZones->GetDarkenedArea().containsRectangle({60, 10, 150, 200}));
}

// Dragging changes mScaledRect and leaves mRect as it was set.
TEST_F(TutoZoneSelectionTest, BodyAndEdgesMoveAndResizeTheShownRectangleOnly)
{
    struct Case
    {
        const char* mWhat;
        juce::Point<float> mPress;
        // Two steps where the result must hold over a longer drag, such as the top edge going on
        // after the height has reached 0.
        std::vector<juce::Point<float>> mSteps;
        juce::Rectangle<int> mAfter;
    };
    // What counts is the distance from the press, not the pointer's position: pressed at 97 and
    // dragged to 87, the left edge goes from 100 to 90, not to 87. The opposite edge stays put, so
    // the width becomes 150 - 90 = 60. Dragged 60 to the right, the edge lands on 160 and the
    // width stops at 0 instead of turning negative.
    const Case cases[] = {
        {"move", {120, 120}, {{125, 120}, {130, 125}}, {110, 105, 50, 40}},
        {"right", {150, 120}, {{170, 120}}, {100, 100, 70, 40}},
        {"bottom", {120, 140}, {{120, 150}}, {100, 100, 50, 50}},
        {"top", {120, 100}, {{120, 90}}, {100, 90, 50, 50}},
        // Below the bottom the height stays 0 and the top follows the pointer.
        {"top past bottom", {120, 100}, {{120, 160}, {120, 170}}, {100, 170, 50, 0}},
        {"left", {97, 120}, {{87, 120}}, {90, 100, 60, 40}},
        {"left past right", {97, 120}, {{157, 120}}, {160, 100, 0, 40}},
    };
    Build();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Replaces the zones of the case before, so each case starts from the same rectangle.
        mZones->SetZones({Zone({100, 100, 50, 40})});
        Drag(c.mPress, c.mSteps);
        const TutoZone& zone = mZones->GetZones().at(0);
        EXPECT_EQ(zone.mScaledRect, c.mAfter);
        EXPECT_EQ(zone.mRect, juce::Rectangle<int>(100, 100, 50, 40));
        EXPECT_EQ(mZones->GetDragMode(), Z::kDragNone);
        // A press that grabs a zone must not also start a new one.
        EXPECT_EQ(mZones->GetZones().size(), 1u);
    }
}

// The press at (130,120) is in the body of both zones. The drag by 10 takes the first from x 100
// to 110, while the second keeps the 110 it began with.
TEST_F(TutoZoneSelectionTest, TheEarlierOfTwoOverlappingZonesTakesThePress)
{
    Build();
    mZones->SetZones({Zone({100, 100, 50, 40}), Zone({110, 110, 50, 40})});
    Drag({130.0f, 120.0f}, {{140.0f, 120.0f}});
    EXPECT_EQ(mZones->GetZones()[0].mScaledRect.getX(), 110);
    EXPECT_EQ(mZones->GetZones()[1].mScaledRect.getX(), 110);
}

// Menu ids run from 1 for Delete and 2 for None, and then a digit has its value plus 2, so "9" is
// 11. The press at (130,120) lies over both zones throughout, which decides whose menu opens first
// and where a dismissal goes.
TEST_F(TutoZoneSelectionTest, TheZoneMenuNumbersDeletesAndPassesDismissalsOn)
{
    Build();
    ::Talvesk::Test::ScriptedMenu menu;
    mZones->SetZones({Zone({100, 100, 50, 40}, "4"), Zone({110, 110, 50, 40})});
    MouseSynth mouse(*mZones);
    mouse.Down({130.0f, 120.0f}, MouseSynth::kRight);
    ASSERT_EQ(menu.OpenCount(), 1u);
    const MenuModel& shown = menu.Last();
    ASSERT_EQ(shown.mItems.size(), 2u);
    EXPECT_EQ(shown.mItems[0].mText, "Delete");
    EXPECT_EQ(shown.mItems[0].mId, 1);
    EXPECT_EQ(shown.mItems[1].mText, "Zone ID");
    ASSERT_EQ(shown.mItems[1].mSubItems.size(), 10u);
    EXPECT_EQ(shown.mItems[1].mSubItems[0].mText, "None");
    EXPECT_EQ(shown.mItems[1].mSubItems[0].mId, 2);
    EXPECT_EQ(shown.mItems[1].mSubItems[9].mText, "9");
    EXPECT_EQ(shown.mItems[1].mSubItems[9].mId, 11);

    // Id 9 stands for the digit 7, which replaces the "4" the zone started with.
    ASSERT_TRUE(menu.Choose(9));
    EXPECT_EQ(mZones->GetZones()[0].mId, "7");
    mouse.Down({130.0f, 120.0f}, MouseSynth::kRight);
    ASSERT_TRUE(menu.Choose(2));
    EXPECT_EQ(mZones->GetZones()[0].mId, "");

    // Dismissed over the first zone, the menu opens for the second one under the press.
    mouse.Down({130.0f, 120.0f}, MouseSynth::kRight);
    ASSERT_TRUE(menu.Dismiss());
    // The count is of menus open now, so 1 means that the second zone's menu has taken the place
    // of the dismissed one.
    ASSERT_EQ(menu.OpenCount(), 1u);
    ASSERT_TRUE(menu.Choose(1));
    ASSERT_EQ(mZones->GetZones().size(), 1u);
    // The zone left has x 100, so Delete removed the second zone, whose menu was open, and not the
    // first.
    EXPECT_EQ(mZones->GetZones()[0].mScaledRect.getX(), 100);

    // Dismissed over the last zone: the press counts as one outside every zone.
    EXPECT_FALSE(mZones->IsCreating());
    mouse.Down({130.0f, 120.0f}, MouseSynth::kRight);
    ASSERT_TRUE(menu.Dismiss());
    EXPECT_EQ(menu.OpenCount(), 0u);
    EXPECT_TRUE(mZones->IsCreating());
    // The press only starts a zone; nothing is added to the list yet.
    EXPECT_EQ(mZones->GetZones().size(), 1u);
}

TEST_F(TutoZoneSelectionTest, NumberedZonesShowTheirNumberInARedSquare)
{
    Build();
    mZones->SetZones({Zone({20, 30, 80, 80}, "3"), Zone({150, 30, 80, 80})});
    // The image starts fully transparent, so an alpha of 0 further down means that Draw painted
    // nothing there.
    juce::Image image(juce::Image::ARGB, 300, 240, true);
    {
        // The inner block ends the Graphics object before the image is read.
        juce::Graphics graphics(image);
        mZones->Draw(graphics);
    }
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "tuto-zone-selection-labels.png"));
    EXPECT_EQ(image.getPixelAt(21, 31).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(59, 69).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(61, 71).getAlpha(), 0);  // the square is 40 wide
    EXPECT_EQ(image.getPixelAt(170, 50).getAlpha(), 0); // no number, no square
    // The number is drawn in black inside the square.
    bool dark = false;
    // Stays 2 pixels inside the 40 by 40 square. The fill has a red value of 255 and the black
    // digit goes down towards 0, so a value under 100 can only come from the digit on the filled
    // square.
    for (int y = 32; y < 68; ++y)
        for (int x = 22; x < 58; ++x)
            dark = dark || image.getPixelAt(x, y).getRed() < 100;
    EXPECT_TRUE(dark);
}

// The overlay covers the panel and gets the wheel itself, so it has to hand the event on for the
// panel to scroll.
TEST_F(TutoZoneSelectionTest, TheWheelScrollsThePanelUnderTheOverlay)
{
    Build();
    juce::MouseWheelDetails wheel{};
    // A negative deltaY moves the view down, which is the only way to go from the top.
    wheel.deltaY = -0.5f;
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(),
                                 {100.0f, 100.0f}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, mZones, mZones, juce::Time::getCurrentTime(),
                                 {100.0f, 100.0f}, juce::Time::getCurrentTime(), 1, false);
    mZones->mouseWheelMove(event, wheel);
    EXPECT_GT(Panel().GetViewport().getViewPositionY(), 0);
    EXPECT_EQ(mZones->GetScrollOffset(), Panel().GetViewport().getViewPositionY());
}

// The two mistakes end differently. A name that isn't found fails the build; a component that
// isn't zoomable is logged, and the overlay works on without a viewport and with a scroll of 0.
TEST_F(TutoZoneSelectionTest, AViewportMissingOrNotZoomable)
{
    // Uses a rig of its own, so that the failed build doesn't touch the mRig used afterwards.
    UIBuilderRig missing;
    EXPECT_FALSE(missing.BuildText(Description(Components(Editor("viewport=\"Nowhere\"")))));
    EXPECT_NE(missing.ErrorMessage().find("Zones: viewport comp Nowhere not found."),
              std::string::npos)
        << missing.ErrorMessage();

    ::Talvesk::Test::LogCapture log;
    Build(Editor("viewport=\"Plain\""));
    ASSERT_NE(mZones, nullptr);
    EXPECT_EQ(mZones->GetViewport(), nullptr);
    EXPECT_EQ(mZones->GetScrollOffset(), 0);
    EXPECT_FALSE(
        log.Matching("The main viewport of this plugin is not a zoomable component.").empty());
    // Without viewport the whole overlay is darkened around the zones.
    mZones->SetZones({Zone({10, 10, 20, 20})});
    EXPECT_TRUE(mZones->GetDarkenedArea().containsRectangle({0, 40, 300, 200}));
    EXPECT_FALSE(
        mZones->GetDarkenedArea().intersectsRectangle(juce::Rectangle<int>(10, 10, 20, 20)));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
