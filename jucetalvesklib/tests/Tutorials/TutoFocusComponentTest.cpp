// The focus overlay built by the UI builder from a description with the tutorial views: the
// holes it keeps out of the dimming, badges and tooltips, hit tests, the viewport's scrolling,
// the keyboard's dimming; and the whole tutorial GUI (overlay, list, display, runner) built and
// played from a description.
#include <gtest/gtest.h>

#include <string>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/Tutorials/RegisterTutorials.h"
#include "jucetalvesklib/src/Tutorials/TutoFocusComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoListComponent.h"
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;

std::string At(const std::string& inElement, const std::string& inTitle, juce::Rectangle<int> inBounds,
               const std::string& inMore = {}, const std::string& inChildren = {})
{
    return "<" + inElement + " title=\"" + inTitle + "\" x=\"" + std::to_string(inBounds.getX()) + "\" y=\"" +
           std::to_string(inBounds.getY()) + "\" w=\"" + std::to_string(inBounds.getWidth()) + "\" h=\"" +
           std::to_string(inBounds.getHeight()) + "\" " + inMore + ">" + inChildren + "</" + inElement + ">";
}

// A 400 x 300 editor: a scrolling panel (200 x 300, content 600 high) on the left, a side
// panel on the right, a keyboard, a focus target and the overlay over everything.
std::string Editor(const std::string& inOverlayMore = "viewport=\"Panel\"")
{
    return At("smartcomponent", "Keyboard", {0, 280, 300, 20}, "bg-color=\"FFFF0000\"") +
           At("smartcomponent", "SidePanel Tabs Container", {320, 0, 80, 300}) +
           At("smartcomponent", "Target", {0, 0, 400, 40}) +
           At("zoomablecomponent", "Panel", {0, 40, 200, 240}, "attached_comp=\"PanelContent\"",
              At("smartcomponent", "PanelContent", {0, 0, 200, 600}, "check-bounds=\"0\"",
                 At("smartcomponent", "Inner", {10, 100, 50, 30}))) +
           At("toplevel", "Popup", {250, 50, 60, 60}) +
           At("tuto_focus_component", "Tutorial_Focus", {0, 0, 400, 300}, inOverlayMore);
}

class TutoFocusComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterWidgets();
        RegisterTutorials();
    }
    void Build(const std::string& inComponents = Editor())
    {
        ASSERT_TRUE(mRig.BuildText(Description(Components(inComponents)))) << mRig.mBuilder->GetLastError();
        mFocus = dynamic_cast<TutoFocusComponent*>(mRig.Find("Tutorial_Focus"));
        ASSERT_NE(mFocus, nullptr);
        // Shown as a tutorial shows it.
        mFocus->setVisible(false);
        mFocus->setVisible(true);
    }
    SmartComponent& C(const std::string& inName) { return *mRig.Find(inName); }
    void Zones(std::vector<TutoZone> inZones)
    {
        for (TutoZone& zone : inZones)
            zone.mScaledRect = zone.mRect;
        mFocus->GetZones() = std::move(inZones);
    }
    static TutoZone Zone(const std::string& inId, juce::Rectangle<int> inRect)
    {
        TutoZone zone;
        zone.mId = inId;
        zone.mRect = inRect;
        return zone;
    }
    static TutoTooltip Tip(const std::string& inId, const std::string& inText, std::optional<juce::Rectangle<int>> inAt)
    {
        TutoTooltip tip;
        tip.mId = inId;
        tip.mText = inText;
        tip.mNoCoords = !inAt.has_value();
        if (inAt)
            tip.mRect = tip.mScaledRect = *inAt;
        return tip;
    }
    std::vector<juce::Rectangle<int>> Holes() const
    {
        std::vector<juce::Rectangle<int>> holes;
        for (const auto& hole : mFocus->GetHoles())
            holes.push_back(hole);
        return holes;
    }

    UIBuilderRig mRig;
    TutoFocusComponent* mFocus = nullptr;
};

TEST(TutoFocusHole, StaysFourPixelsInside)
{
    using R = juce::Rectangle<int>;
    const std::vector<std::pair<R, R>> cases = {
        {{0, 0, 800, 600}, {4, 4, 792, 592}},   {{10, 10, 50, 50}, {10, 10, 50, 50}},
        {{4, 4, 10, 10}, {4, 4, 10, 10}},       {{3, 5, 10, 10}, {4, 5, 9, 10}},
        {{0, 100, 800, 50}, {4, 100, 792, 50}}, {{700, 500, 96, 96}, {700, 500, 92, 92}},
        {{700, 500, 95, 95}, {700, 500, 95, 95}}, {{10, 10, 0, 5}, {}},
        {{10, 10, 5, -1}, {}},
    };
    for (const auto& [rect, hole] : cases)
        EXPECT_EQ(TutoFocusComponent::FocusHole(rect, 800, 600), hole) << rect.toString();
}

TEST_F(TutoFocusComponentTest, FocusComponentsZonesAndTheSidePanelAreHoles)
{
    Build();
    // Nothing to show: all dimmed but the side panel.
    mFocus->UpdateFocus();
    EXPECT_EQ(Holes(), std::vector<juce::Rectangle<int>>{juce::Rectangle<int>(320, 0, 80, 300)});
    juce::RectangleList<int> dimmed(juce::Rectangle<int>(0, 0, 320, 300));
    EXPECT_EQ(mFocus->GetDimmedArea().getBounds(), dimmed.getBounds());
    EXPECT_TRUE(mFocus->GetDimmedArea().containsRectangle({0, 0, 320, 300}));
    EXPECT_FALSE(mFocus->GetDimmedArea().intersectsRectangle({320, 0, 80, 300}));

    // A component at x 0 across the whole width: a hole from 4, ending 4 before the edge.
    mFocus->SetFocusComponents({&C("Target")});
    EXPECT_TRUE(mFocus->GetHoles().containsRectangle({4, 4, 392, 36}));
    EXPECT_FALSE(mFocus->GetHoles().containsPoint(juce::Point<int>(2, 20)));
    EXPECT_FALSE(mFocus->GetDimmedArea().intersectsRectangle({4, 4, 392, 36}));
    EXPECT_FALSE(mFocus->GetOutlines().empty());

    // A step zone without parent is a hole where the file puts it.
    mFocus->SetFocusComponents({});
    Zones({Zone("1", {100, 120, 80, 60})});
    mFocus->UpdateFocus();
    EXPECT_TRUE(mFocus->GetHoles().containsRectangle({100, 120, 80, 60}));
    EXPECT_TRUE(mFocus->GetDimmedArea().containsRectangle({0, 200, 300, 80}));
}

TEST_F(TutoFocusComponentTest, HitTestPassesClicksOnlyThroughHolesAndTheScrollBar)
{
    Build();
    Zones({Zone("1", {250, 100, 50, 50})});
    mFocus->UpdateFocus();
    EXPECT_FALSE(mFocus->hitTest(260, 110));
    EXPECT_TRUE(mFocus->hitTest(250, 200));
    // The side panel is a hole too.
    EXPECT_FALSE(mFocus->hitTest(350, 150));
    auto& panel = dynamic_cast<Widgets::ZoomableComponent&>(C("Panel"));
    juce::ScrollBar& bar = panel.GetViewport().getVerticalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    const juce::Point<int> onBar = mFocus->getLocalPoint(&bar, bar.getLocalBounds().getCentre());
    EXPECT_FALSE(mFocus->hitTest(onBar.x, onBar.y));
    bar.setVisible(false);
    EXPECT_TRUE(mFocus->hitTest(onBar.x, onBar.y));
}

TEST_F(TutoFocusComponentTest, TooltipsShowOnHoverAboveOrBelowTheirZone)
{
    Build();
    Zones({Zone("1", {100, 10, 100, 50}), Zone("2", {100, 200, 100, 60}), Zone("3", {220, 150, 60, 80})});
    auto& tips = mFocus->GetTooltips();
    tips["1"] = {Tip("1", "near the top", std::nullopt)};
    tips["2"] = {Tip("2", "above", std::nullopt)};
    tips["3"] = {Tip("3", "placed", juce::Rectangle<int>(200, 100, 90, 1))};
    mFocus->UpdateFocus();
    EXPECT_FALSE(mFocus->IsShowingTooltip());

    // Over zone 1, at the top: the box goes below it, half a badge (20) away.
    EXPECT_FALSE(mFocus->hitTest(150, 30));
    EXPECT_TRUE(mFocus->IsShowingTooltip());
    EXPECT_EQ(mFocus->GetCurrentTooltipId(), "1");
    const TutoTooltip& below = mFocus->GetTooltips().at("1")[0];
    EXPECT_EQ(below.mScaledRect.getY(), 60 + 20);
    EXPECT_EQ(below.mScaledRect.getX(), 100);
    EXPECT_EQ(below.mScaledRect.getWidth(), 100);
    EXPECT_GT(below.mScaledRect.getHeight(), 0);
    EXPECT_FALSE(mFocus->GetDimmedArea().intersectsRectangle(below.mScaledRect));

    // Zone 2 has room above: the box ends half a badge above the zone.
    mFocus->hitTest(150, 220);
    const TutoTooltip& above = mFocus->GetTooltips().at("2")[0];
    EXPECT_EQ(mFocus->GetCurrentTooltipId(), "2");
    EXPECT_EQ(above.mScaledRect.getBottom(), 200 - 20);

    // With a position: 50 above the zone's file position keeps that distance.
    mFocus->hitTest(250, 160);
    const TutoTooltip& placed = mFocus->GetTooltips().at("3")[0];
    EXPECT_EQ(placed.mScaledRect.getY(), 100);
    EXPECT_EQ(placed.mScaledRect.getX(), 200);
    EXPECT_EQ(placed.mScaledRect.getWidth(), 90);

    // Away from every zone with tooltips: hidden again.
    mFocus->hitTest(10, 150);
    EXPECT_FALSE(mFocus->IsShowingTooltip());
}

TEST_F(TutoFocusComponentTest, WhileAPopupIsOpenOnlyTheCurrentZoneShows)
{
    Build();
    mFocus->CollectPopups();
    SmartComponent& popup = C("Popup");
    ASSERT_EQ(mFocus->GetPopups().count(&popup), 1u);
    // A popup is never a focus component.
    mFocus->SetFocusComponents({&popup, &C("Target")});
    EXPECT_EQ(mFocus->GetFocusComponents(), std::set<SmartComponent*>{&C("Target")});
    Zones({Zone("1", {20, 100, 60, 60}), Zone("2", {120, 100, 60, 60})});
    auto& tips = mFocus->GetTooltips();
    tips["1"] = {Tip("1", "one", std::nullopt)};
    tips["2"] = {Tip("2", "two", std::nullopt)};
    popup.setVisible(false);
    mFocus->UpdateFocus();
    mFocus->hitTest(50, 130);
    ASSERT_EQ(mFocus->GetCurrentTooltipId(), "1");
    popup.setVisible(true);
    mFocus->UpdateFocus();
    // The open popup is a hole and keeps the tooltips shown.
    EXPECT_TRUE(mFocus->GetHoles().containsRectangle({250, 50, 60, 60}));
    EXPECT_TRUE(mFocus->IsShowingTooltip());
    // Hovering the other zone changes nothing.
    mFocus->hitTest(150, 130);
    EXPECT_EQ(mFocus->GetCurrentTooltipId(), "1");
    juce::Image image(juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics graphics(image);
        mFocus->Draw(graphics);
    }
    EXPECT_EQ(image.getPixelAt(20, 100), juce::Colour(0xFFFFFF00u));
    EXPECT_EQ(image.getPixelAt(120, 100).getAlpha(), 0);
}

TEST_F(TutoFocusComponentTest, WheelTurnsOverTheOverlayScrollTheViewport)
{
    Build();
    auto& panel = dynamic_cast<Widgets::ZoomableComponent&>(C("Panel"));
    ASSERT_EQ(panel.GetViewport().getViewPositionY(), 0);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -0.5f;
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {100.0f, 100.0f},
                                 juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, mFocus, mFocus,
                                 juce::Time::getCurrentTime(), {100.0f, 100.0f}, juce::Time::getCurrentTime(), 1,
                                 false);
    mFocus->mouseWheelMove(event, wheel);
    EXPECT_GT(panel.GetViewport().getViewPositionY(), 0);
}

TEST_F(TutoFocusComponentTest, BadgesOnlyOnZonesWithAnIdAndRoomForThem)
{
    Build();
    Zones({Zone("7", {50, 100, 60, 60}), Zone("8", {150, 100, 60, 40}), Zone("", {250, 100, 60, 60})});
    mFocus->UpdateFocus();
    juce::Image image(juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics graphics(image);
        mFocus->Draw(graphics);
    }
    const juce::Colour yellow(0xFFFFFF00u);
    // The badge's square starts 3 pixels up and left of the zone and is 40 wide.
    EXPECT_EQ(image.getPixelAt(50, 100), yellow);
    EXPECT_EQ(image.getPixelAt(95, 100).getAlpha(), 0);
    // Not above the badge size: none; no id: none.
    EXPECT_EQ(image.getPixelAt(150, 100).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(250, 100).getAlpha(), 0);
}

TEST_F(TutoFocusComponentTest, ScrollingByHundredMovesZonesWithoutParentUp)
{
    Build();
    Zones({Zone("1", {100, 200, 50, 50})});
    mFocus->SetScrollOffset(0);
    mFocus->UpdateFocus();
    EXPECT_EQ(mFocus->GetZones()[0].mScaledRect.getY(), 200);
    auto& panel = dynamic_cast<Widgets::ZoomableComponent&>(C("Panel"));
    // The viewport's scrolling reaches the overlay through its signal.
    panel.GetViewport().setViewPosition(0, 100);
    mFocus->UpdateFocus();
    EXPECT_EQ(mFocus->GetZones()[0].mScaledRect.getY(), 100);
    EXPECT_TRUE(mFocus->GetHoles().containsRectangle({100, 100, 50, 50}));
    EXPECT_EQ(mFocus->GetScrollOffset(), 100);
    // A component inside the scrolled content is a hole where it is now shown.
    mFocus->SetFocusComponents({&C("Inner")});
    EXPECT_TRUE(mFocus->GetHoles().containsRectangle({10, 40, 50, 30}));
}

TEST_F(TutoFocusComponentTest, KeyboardDimmedWhileShownAndRestoredWhenTheOverlayGoes)
{
    Build();
    SmartComponent& keyboard = C("Keyboard");
    EXPECT_EQ(keyboard.GetBackground().GetColour(), juce::Colour(0x64000000u));
    mFocus->setVisible(false);
    EXPECT_EQ(keyboard.GetBackground().GetColour(), juce::Colour(0xFFFF0000u));
    mFocus->setVisible(true);
    EXPECT_EQ(keyboard.GetBackground().GetColour(), juce::Colour(0x64000000u));
    // Destroyed while shown: the keyboard gets its colour back.
    mRig.mRoot.DeleteChild(mFocus);
    mFocus = nullptr;
    EXPECT_EQ(keyboard.GetBackground().GetColour(), juce::Colour(0xFFFF0000u));
}

TEST_F(TutoFocusComponentTest, AMissingViewportIsAConfigurationError)
{
    EXPECT_FALSE(mRig.BuildText(Description(Components(Editor("viewport=\"Nowhere\"")))));
    EXPECT_NE(mRig.ErrorMessage().find("Tutorial_Focus: viewport comp Nowhere not found."), std::string::npos)
        << mRig.ErrorMessage();
}

TEST_F(TutoFocusComponentTest, FocusColourAndAViewportThatDoesNotScroll)
{
    // A viewport that is no zoomable container is ignored.
    Build(Editor("focus-color=\"FF102030\" viewport=\"Target\""));
    EXPECT_EQ(mFocus->GetFocusColour(), juce::Colour(0xFF102030u));
    EXPECT_EQ(mFocus->GetViewport(), nullptr);
}

} // namespace
} // namespace Talvesk::JuceTalveskLib::Tutorials
