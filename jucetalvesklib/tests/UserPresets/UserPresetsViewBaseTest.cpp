// The base of the tag and playlist views: its attributes, the item look, "IsEmpty" after adds
// and clears, the item kept alive through a clear while pressed, the dragging line's clamping,
// and the separators seen in its pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/UserPresets/UserPresetsViewBase.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::ViewBaseTest
{
namespace
{
namespace T = ::Talvesk::Test;

// Stacks its items from the top; the mouse is the test's.
class StackView : public UserPresetsViewBase
{
public:
    using UserPresetsViewBase::UserPresetsViewBase;
    bool isInterestedInDragSource(const SourceDetails&) override { return false; }
    void itemDropped(const SourceDetails&) override {}
    void LayoutChildren() override
    {
        int y = 0;
        for (const auto& item : GetItems())
        {
            // Rows are 20 high whatever item-h says, so item n covers y from n * 20 to n * 20 +
            // 19. The separator test takes its pixel rows from this.
            item->setBounds(0, y, getWidth(), 20);
            y += 20;
        }
    }
    // Answers from the fields instead of the real mouse, so a test can hold an item pressed
    // without any input events.
    bool IsMouseButtonDown() const override { return mButtonDown; }
    juce::Component* GetComponentUnderMouse() const override { return mUnder; }
    bool mButtonDown = false;
    juce::Component* mUnder = nullptr;
};

class UserPresetsViewBaseTest : public ::testing::Test
{
protected:
    // Each call replaces the view and deletes the former one with its items, so references from an
    // earlier Make or Add must not be used afterwards.
    StackView& Make(const std::string& inAttributes = {})
    {
        mView = std::make_unique<StackView>("Tags");
        const T::XmlSnippet node("<tagslist title='Tags' " + inAttributes + "/>");
        UserPresetsViewBase::ReadAttributes(*mView, *node.Root(), mBuilder.GetShared());
        mView->setBounds(0, 0, 100, 100);
        // The watch belongs to the new view, but the probe is shared and keeps older events. Tests
        // that compare the whole event list clear it first.
        mProbe.Watch<void(int)>(*mView, "IsEmpty");
        return *mView;
    }
    Button& Add(const std::string& inName)
    {
        auto item = std::make_unique<Button>(inName, true);
        // The reference is taken before the move, since the pointer is null afterwards. It stays
        // valid only as long as the view keeps the item.
        Button& added = *item;
        mView->AddItem(std::move(item));
        return added;
    }

    // Members are destroyed in reverse order, so declaring this first keeps JUCE running until the
    // view and its components are gone. The probe, declared last, goes before the view it watches.
    juce::ScopedJuceInitialiser_GUI mGui;
    T::HarnessBuilder mBuilder;
    std::unique_ptr<StackView> mView;
    T::SignalProbe mProbe;
};

TEST_F(UserPresetsViewBaseTest, AttributesAreReadAndAbsentOnesKeepTheirDefaults)
{
    StackView& plain = Make();
    EXPECT_EQ(plain.GetItemHeight(), 85);
    EXPECT_EQ(plain.GetItemCornerRadius(), 0.0f);
    EXPECT_EQ(plain.GetItemSpacing(), 0.0f);
    EXPECT_EQ(plain.GetSeparatorColour().getARGB(), 0x00000000u);
    EXPECT_TRUE(plain.GetDrawSeparators());
    EXPECT_FALSE(plain.GetDraggingLine().isVisible());
    EXPECT_EQ(plain.GetDraggingLine().getName(), "Tags_DraggingLine");

    StackView& view = Make("item-h='12*2.9' item-hover-color='FF102030' item-active-color='FF405060' "
                           "text-color-hover='FF111111' text-color-active='FF222222' "
                           "text-color-grey='FF333333' separator-color='FFFF0000' "
                           "item-rounded-corners-size='4.5' item-spacing='2' "
                           "minimum-height-component='Footer'");
    // The attribute is an expression: 12 * 2.9 = 34.8, which becomes 34 where rounding would give
    // 35.
    EXPECT_EQ(view.GetItemHeight(), 34) << "truncated towards zero";
    EXPECT_EQ(view.GetItemHoverColour().getARGB(), 0xFF102030u);
    EXPECT_EQ(view.GetItemActiveColour().getARGB(), 0xFF405060u);
    EXPECT_EQ(view.GetHoverTextColour().getARGB(), 0xFF111111u);
    EXPECT_EQ(view.GetActiveTextColour().getARGB(), 0xFF222222u);
    EXPECT_EQ(view.GetGreyTextColour().getARGB(), 0xFF333333u);
    EXPECT_EQ(view.GetSeparatorColour().getARGB(), 0xFFFF0000u);
    EXPECT_EQ(view.GetItemCornerRadius(), 4.5f);
    EXPECT_EQ(view.GetItemSpacing(), 2.0f);
    EXPECT_EQ(view.GetMinimumHeightComponentName(), "Footer");
}

TEST_F(UserPresetsViewBaseTest, ItemsTakeTheViewsLookAndIsEmptyFollowsAddsAndClears)
{
    // Transparent white leaves the hover highlight unset; transparent black sets it.
    const struct
    {
        const char* mColour;
        bool mHoverSet;
    } hovers[] = {{"00FFFFFF", false}, {"00000000", true}, {"FF102030", true}};
    // Each pass builds a new view, so one add gives exactly one IsEmpty(0) and nothing carries
    // over from the colour before.
    for (const auto& hover : hovers)
    {
        Make(std::string("item-hover-color='") + hover.mColour +
             "' item-rounded-corners-size='3' item-active-color='FF405060'");
        mProbe.Clear();
        Button& item = Add("Tag A");
        EXPECT_EQ(item.GetRepaintsOnMouseActivity(), hover.mHoverSet) << hover.mColour;
        EXPECT_EQ(item.GetCurrentDrawable().GetRoundedCorners(), 15);
        EXPECT_EQ(item.GetCurrentDrawable().GetCornerSize(), 3.0f);
        EXPECT_TRUE(item.isVisible());
        EXPECT_EQ(item.getParentComponent(), mView.get());
        EXPECT_TRUE(item.getWantsKeyboardFocus());
        EXPECT_EQ(mProbe.Events(), std::vector<std::string>{"IsEmpty(0)"});
    }
    // The view of the last pass still holds its "Tag A", so the clear removes two items.
    Add("Tag B");
    mView->ClearItems();
    EXPECT_TRUE(mView->GetItems().empty());
    EXPECT_EQ(mProbe.Events().back(), "IsEmpty(1)");
    // With no items left no index can be focused, and -1 stands for that.
    EXPECT_EQ(mView->GetFocusedIndex(), -1);
}

TEST_F(UserPresetsViewBaseTest, AClearWhilePressedKeepsThePressedItemUntilTheNextClear)
{
    StackView& view = Make();
    Add("Tag A");
    Button& pressed = Add("Tag B");
    // A SafePointer turns null when its component is deleted, so the test can see the deletion
    // without touching freed memory. The plain reference could not show it.
    juce::Component::SafePointer<Button> kept(&pressed);
    juce::Component::SafePointer<Button> other(view.GetItems()[0].get());
    view.mButtonDown = true;
    // Together the two fields make "Tag B" the pressed item. "Tag A" is not under the mouse and is
    // deleted by the same clear.
    view.mUnder = &pressed;
    view.ClearItems();
    ASSERT_NE(kept, nullptr) << "the pressed item lives on";
    EXPECT_EQ(other, nullptr);
    // The kept item has left the item list and must be hidden too, or it would still be drawn over
    // the new rows.
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(view.GetKeptItem(), kept.getComponent());

    // Still pressed: the kept item stays; then released: deleted with the new items.
    Add("Tag C");
    // The mouse still points at the kept item, not at "Tag C", so this clear must neither delete
    // the kept item nor replace it.
    view.ClearItems();
    EXPECT_NE(kept, nullptr);
    // The mouse still points at the kept item here. With the button up, that alone must not save
    // it from the next clear.
    view.mButtonDown = false;
    Button& fresh = Add("Tag D");
    juce::Component::SafePointer<Button> freshPointer(&fresh);
    view.ClearItems();
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(freshPointer, nullptr);
    EXPECT_EQ(view.GetKeptItem(), nullptr);
}

TEST_F(UserPresetsViewBaseTest, TheDraggingLineStaysInsideTheView)
{
    StackView& view = Make();
    // y, expected top: y - 1 when inside, 0 above, height - 3 below.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {10, 9}, {98, 97}, {99, 97}, {300, 97}};
    // The line is 3 high in a view of 100, so its top can be at most 97. For y = 99 the plain
    // result of 98 would end at 101 and is pulled back to 97; for y = 0 the result -1 is raised to
    // 0.
    for (const auto& [y, top] : cases)
    {
        view.ShowDraggingLine(y);
        EXPECT_TRUE(view.GetDraggingLine().isVisible());
        // The line spans the full width of 100 at each position, the clamped ones included.
        EXPECT_EQ(view.GetDraggingLine().getBounds(), juce::Rectangle<int>(0, top, 100, 3)) << y;
    }
    view.HideDraggingLine();
    EXPECT_FALSE(view.GetDraggingLine().isVisible());
}

TEST_F(UserPresetsViewBaseTest, SeparatorsLieUnderEveryVisibleItem)
{
    StackView& view = Make("separator-color='FFFF0000'");
    Add("Tag A");
    Add("Tag B");
    Button& hidden = Add("Tag C");
    // The layout is run by hand so that the rows lie at 0, 20 and 40 before anything is drawn.
    view.LayoutChildren();
    // Hidden after the layout, so the item keeps its bounds of 40 to 59. A missing line at y = 59
    // then comes from its visibility and not from empty bounds.
    hidden.setVisible(false);
    const juce::Image image = view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(T::WritePicture(image, "UserPresetsViewBaseSeparators.png"));
    const juce::uint32 red = 0xFFFF0000u;
    // Row 19 is the last pixel row of the first item (0 to 19), so the separator lies inside the
    // item's bounds. It must be painted after the items or they could cover it.
    EXPECT_EQ(image.getPixelAt(50, 19).getARGB(), red) << "under the first item";
    EXPECT_EQ(image.getPixelAt(99, 39).getARGB(), red) << "under the second, full width";
    EXPECT_NE(image.getPixelAt(50, 18).getARGB(), red) << "one pixel high at zoom 1";
    EXPECT_NE(image.getPixelAt(50, 59).getARGB(), red) << "none under a hidden item";

    // Only this flag changes between the two pictures, so the missing red at y = 19 is its effect.
    view.SetDrawSeparators(false);
    const juce::Image plain = view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
    EXPECT_NE(plain.getPixelAt(50, 19).getARGB(), red);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::ViewBaseTest
