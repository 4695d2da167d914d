/*
 * Builds small component trees with a layout action over container L and checks the positions and
 * sizes the layout gives its items. Build makes a new rig from XML, C looks components up by
 * title, and the tests then hide, resize, zoom or delete items and read the bounds back. A plain
 * column makes L fit its visible items, while a fixed width or height makes the items share L's
 * length. The last tests cover lifetime, where neither a deleted item nor a deleted builder may
 * leave a layout acting on the components, and the exact texts for refused descriptions.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/Layout.h"
#include "jucetalvesklib/src/actions/UiActions.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;

// Children start at 0, 0, so a non-zero position seen later was set by the layout.
std::string LayoutChild(const std::string& inTitle, int inW, int inH)
{
    return "<smartcomponent title='" + inTitle + "' x='0' y='0' w='" + std::to_string(inW) + "' h='" +
           std::to_string(inH) + "'/>";
}

class LayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterUiActions(); }
    // A container L of inW x inH holding the children, and the given layout over it.
    bool Build(const std::string& inChildren, const std::string& inLayout, int inW = 100, int inH = 300)
    {
        // The previous rig is destroyed here, so component references and action pointers taken
        // after an earlier Build are stale once this runs again.
        mRig = std::make_unique<UIBuilderRig>();
        const std::string container = "<smartcomponent title='L' x='0' y='0' w='" + std::to_string(inW) + "' h='" +
                                      std::to_string(inH) + "'>" + inChildren + "</smartcomponent>";
        // The extra component "outside" is a sibling of L, which gives the root two children
        // whatever L holds.
        return mRig->BuildText(Description(Components(container + LayoutChild("outside", 5, 5)) +
                                           "<actions>" + inLayout + "</actions>"));
    }
    // Dereferences the result of Find, so the title must exist in the current rig.
    SmartComponent& C(const std::string& inName) { return *mRig->Find(inName); }
    std::string Error() const
    {
        // Removes the parser's prefix so that the cases list the message alone. A text that does
        // not begin with it is returned whole, which keeps an unexpected error readable in the
        // failure output.
        const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
        const std::string text = mRig->ErrorMessage();
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }
    std::unique_ptr<UIBuilderRig> mRig;
};

// The order of the items here, not their order inside L, is written to match a, b, c from top to
// bottom; each title must name a direct child of L.
const char* const kColumn = "<layout title='col' component='L'><smartcomponent title='a'/>"
                            "<smartcomponent title='b'/><smartcomponent title='c'/></layout>";

TEST_F(LayoutTest, AColumnStacksItsItemsAndFollowsHidingAndShowing)
{
    ::Talvesk::Test::LogCapture log("gui info\n");
    ASSERT_TRUE(Build(
        LayoutChild("a", 40, 20) + LayoutChild("b", 40, 30) + LayoutChild("c", 40, 50), kColumn))
        << mRig->mBuilder->GetLastError();
    // Each item starts where the one before it ends: 0, then 20, then 20 + 30 = 50. L, described
    // as 300 high, shrinks to the total of 100.
    EXPECT_EQ(C("a").getY(), 0);
    EXPECT_EQ(C("b").getY(), 20);
    EXPECT_EQ(C("c").getY(), 50);
    EXPECT_EQ(C("L").getHeight(), 100);
    // The logged heights are running totals, 20, 20 + 30 and 20 + 30 + 50, and each must appear
    // exactly once.
    EXPECT_EQ(log.Matching("update height of layout 20 by adding component a").size(), 1u);
    EXPECT_EQ(log.Matching("update height of layout 50 by adding component b").size(), 1u);
    EXPECT_EQ(log.Matching("update height of layout 100 by adding component c").size(), 1u);

    // No explicit layout call follows: the change of visibility alone must trigger the new
    // arrangement, leaving 20 + 50 = 70.
    C("b").setVisible(false);
    EXPECT_EQ(C("c").getY(), 20);
    EXPECT_EQ(C("L").getHeight(), 70);
    // The hidden item keeps its place in the list and gets bounds at the current offset.
    EXPECT_EQ(C("b").getY(), 20);
    C("b").setVisible(true);
    EXPECT_EQ(C("b").getY(), 20);
    EXPECT_EQ(C("c").getY(), 50);
    EXPECT_EQ(C("L").getHeight(), 100);

    // A grown item pushes the next one and the container.
    C("a").setSize(40, 35);
    EXPECT_EQ(C("b").getY(), 35);
    // The new total is 35 + 30 + 50 = 115, so L grows by the same 15 pixels as item a.
    EXPECT_EQ(C("L").getHeight(), 115);
}

TEST_F(LayoutTest, AFixedWidthIsSharedByTheFlexibleItems)
{
    ASSERT_TRUE(Build(LayoutChild("a", 100, 20) + LayoutChild("b", 100, 20),
                      "<layout title='row' component='L' horizontal='1' fixed-width='true'>"
                      "<smartcomponent title='a'/><smartcomponent title='b'/></layout>",
                      300, 20))
        << mRig->mBuilder->GetLastError();
    auto* layout = dynamic_cast<Layout*>(mRig->mBuilder->FindActionByName("row"));
    ASSERT_NE(layout, nullptr);
    layout->UpdateLayout(true);
    // The items were described as 100 wide, yet L's fixed 300 is split evenly, 300 / 2 = 150 each.
    EXPECT_EQ(C("a").getWidth(), 150);
    EXPECT_EQ(C("b").getWidth(), 150);
    EXPECT_EQ(C("b").getX(), 150);
    // A resize from outside is kept as a's new width, and b takes the rest, 300 - 200 = 100. L
    // itself must not grow, unlike the container of a plain column.
    C("a").setSize(200, 20);
    EXPECT_EQ(C("a").getWidth(), 200);
    EXPECT_EQ(C("b").getWidth(), 100);
    EXPECT_EQ(C("b").getX(), 200);
    EXPECT_EQ(C("L").getWidth(), 300);
}

TEST_F(LayoutTest, AMinimumIsScaledByTheZoom)
{
    ASSERT_TRUE(
        Build(LayoutChild("a", 40, 10) + LayoutChild("b", 40, 90),
              "<layout title='col' component='L' fixed-height='1'><smartcomponent title='a' "
              "min-length='40'/><smartcomponent title='b' max-length='20'/></layout>",
              40, 100))
        << mRig->mBuilder->GetLastError();
    RenderContext zoomed;
    // The limits in the XML are unscaled lengths: at 1.5 the minimum of 40 becomes 60 and the
    // maximum of 20 becomes 30. The container's 100 pixels are not scaled, so an even share would
    // be 50, which a's minimum overrides.
    zoomed.mZoom = 1.5f;
    C("a").SetRenderContext(&zoomed);
    C("b").SetRenderContext(&zoomed);
    dynamic_cast<Layout*>(mRig->mBuilder->FindActionByName("col"))->UpdateLayout(true);
    EXPECT_EQ(C("a").getHeight(), 60);
    // After a's 60 pixels 40 remain, but b stops at its maximum of 30, so the two items fill 90 of
    // the 100.
    EXPECT_EQ(C("b").getY(), 60);
    // b gives back what a took beyond its share (90 - 50), capped at 20 x 1.5.
    EXPECT_EQ(C("b").getHeight(), 30);
    // The context is a local variable and the components live on in the fixture's rig, so they
    // must let go of it before this test returns.
    C("a").SetRenderContext(nullptr);
    C("b").SetRenderContext(nullptr);
}

TEST_F(LayoutTest, ADeletedItemLeavesTheLayoutInertAndTheBuilderLeavesTheComponents)
{
    ASSERT_TRUE(Build(
        LayoutChild("a", 40, 20) + LayoutChild("b", 40, 30) + LayoutChild("c", 40, 50), kColumn));
    auto* layout = dynamic_cast<Layout*>(mRig->mBuilder->FindActionByName("col"));
    // Losing one item empties the whole layout: it drops its item list and its container, while
    // the layout object itself still exists in the builder.
    C("L").DeleteChild(&C("b"));
    EXPECT_TRUE(layout->GetItems().empty());
    EXPECT_EQ(layout->GetLayoutComponent(), nullptr);
    C("a").setSize(40, 80);
    // A working layout would have moved c when a grew to 80; it stays at the 50 it had before the
    // deletion.
    EXPECT_EQ(C("c").getY(), 50);

    ASSERT_TRUE(Build(LayoutChild("a", 40, 20) + LayoutChild("b", 40, 30),
                      "<layout title='col' component='L'>"
                      "<smartcomponent title='a'/><smartcomponent title='b'/></layout>"));
    // The reference is taken before the builder goes, so the resize below needs no lookup.
    SmartComponent& a = C("a");
    mRig->mBuilder.reset();
    // No listener is left on the components; resizing them reaches no layout.
    a.setSize(40, 70);
    // L and "outside" are still there: destroying the builder removes its actions but not the
    // components under the root.
    EXPECT_EQ(mRig->mRoot.getNumChildComponents(), 2);
}

// mLayout is placed inside the actions element as it stands; mError is the message without the
// parser's prefix.
struct LayoutErrorCase
{
    const char* mLayout;
    const char* mError;
};

class LayoutErrorTest : public LayoutTest, public ::testing::WithParamInterface<LayoutErrorCase>
{
};

TEST_P(LayoutErrorTest, RefusesTheDescription)
{
    // The tree suits each case: "deep" exists but is a grandchild of L, so it must be refused as
    // not being a direct child, and "a" is a valid item whose attributes alone cause the error.
    EXPECT_FALSE(Build("<smartcomponent title='inner' x='0' y='0' w='10' h='10'>" +
                           LayoutChild("deep", 5, 5) + "</smartcomponent>" +
                           LayoutChild("a", 10, 10),
                       GetParam().mLayout));
    // The comparison is exact, down to the double space in "Layout item  a", so a change of
    // wording in the layout code has to be repeated in the cases.
    EXPECT_EQ(Error(), GetParam().mError);
}

// A layout without the horizontal attribute is vertical, which is why fixed-width is refused there
// and min-height is refused in the horizontal case. An unknown tabbed-group gives the same message
// as an unknown component. Tests are named by index, so inserting a case renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, LayoutErrorTest,
    ::testing::Values(
        LayoutErrorCase{"<layout title='l' component='nope'/>", "The layout component nope has not been found."},
        LayoutErrorCase{"<layout title='l' component='L' tabbed-group='nope'/>",
                        "The layout component nope has not been found."},
        LayoutErrorCase{"<layout title='l' component='L'><smartcomponent/></layout>",
                        "Attribute (title) required not defined"},
        LayoutErrorCase{"<layout title='l' component='L'><smartcomponent title='deep'/></layout>",
                        "The layout child component deep has not been found. Must be a DIRECT child of layout "
                        "component L"},
        LayoutErrorCase{"<layout title='l' component='L'><smartcomponent title='a' fixed-width='1'/></layout>",
                        "Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead "
                        "of fixed-width or fixed-height."},
        LayoutErrorCase{"<layout title='l' component='L' horizontal='1'><smartcomponent title='a' "
                        "min-height='1'/></layout>",
                        "Can't have items with min-height in an horizontal layout. Prefer to use min-length instead "
                        "of min-width or min-height."},
        LayoutErrorCase{"<layout title='l' component='L'><smartcomponent title='a' keep-ratio='1' "
                        "min-length='1'/></layout>",
                        "Layout item  a: can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")"},
        LayoutErrorCase{"<layout title='l' component='L'><box/></layout>", "[LAYOUT] Unknown node box"}),
    [](const auto& inInfo) { return "Case" + std::to_string(inInfo.index); });
} // namespace
} // namespace Talvesk::JuceTalveskLib
