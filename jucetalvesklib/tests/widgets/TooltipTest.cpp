// The floating tooltip bubble on the program's virtual X server: shown next to the hovered
// component with its text laid out, faded out after the pointer leaves, kept by a press.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/Tooltip.h"
#include "jucetalvesklib/src/widgets/tooltips/TextTooltipManager.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/DesktopWindows.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace T = ::Talvesk::Test;
using DeclarativeUI::SmartComponent;

class TooltipBubbleTest : public ::testing::Test, private T::DesktopWindowsAllowed
{
protected:
    void SetUp() override
    {
        if (!T::DesktopWindowsAllowed::HasDisplay())
            GTEST_SKIP() << "no display";
        mRoot.setBounds(100, 100, 300, 200);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        mRoot.addAndMakeVisible(mLamp);
        mLamp.setBounds(20, 20, 40, 20);
    }
    void TearDown() override { mRoot.removeFromDesktop(); }
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"Root"};
    SmartComponent mLamp{"Lamp"};
};

TEST_F(TooltipBubbleTest, HoverShowsTheTextAndLeavingFadesItOut)
{
    Tooltip bubble;
    bubble.ShowAt(mLamp, "Turns the lamp on");
    EXPECT_TRUE(bubble.isOnDesktop());
    EXPECT_TRUE(bubble.isVisible());
    int width = 0;
    int height = 0;
    bubble.getContentSize(width, height);
    EXPECT_EQ(width, static_cast<int>(bubble.GetLayout().getWidth() + 16.0f));
    EXPECT_EQ(height, static_cast<int>(bubble.GetLayout().getHeight() + 16.0f));
    EXPECT_LE(bubble.GetLayout().getWidth(), 256.0f);
    EXPECT_GT(bubble.GetLayout().getHeight(), 10.0f);
    // A long text wraps at 256 pixels.
    bubble.ShowAt(mLamp, "one two three four five six seven eight nine ten eleven twelve "
                         "thirteen fourteen fifteen sixteen seventeen eighteen");
    EXPECT_LE(bubble.GetLayout().getWidth(), 256.0f);
    EXPECT_GE(bubble.GetLayout().getNumLines(), 2);

    // A press cancels a pending hide.
    bubble.HideAfter(50);
    EXPECT_NE(bubble.GetExpiry(), 0u);
    bubble.mouseDown(T::MouseSynth(bubble).Make({1, 1}, T::MouseSynth::kLeft));
    EXPECT_EQ(bubble.GetExpiry(), 0u);
    T::PumpMessages(300);
    EXPECT_TRUE(bubble.isVisible());

    // The bubble fades by itself: no second desktop window stands in for it while it fades.
    const int windows = juce::Desktop::getInstance().getNumComponents();
    bubble.HideAfter(50);
    EXPECT_TRUE(T::PumpUntil([&] { return bubble.IsFading(); }));
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windows);
    EXPECT_FALSE(juce::Desktop::getInstance().getAnimator().isAnimating());
    EXPECT_TRUE(T::PumpUntil([&] { return !bubble.isVisible(); }));
    EXPECT_FALSE(bubble.IsFading());
    EXPECT_FLOAT_EQ(bubble.getAlpha(), 1.0f);
    // Faded out, it keeps no window: a hidden one's peer ticks on at the display's rate.
    EXPECT_FALSE(bubble.isOnDesktop());
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windows - 1);

    // Shown again while fading, it is whole again.
    bubble.ShowAt(mLamp, "Turns the lamp on");
    bubble.HideAfter(1);
    EXPECT_TRUE(T::PumpUntil([&] { return bubble.IsFading(); }));
    bubble.ShowAt(mLamp, "Turns the lamp on");
    EXPECT_FALSE(bubble.IsFading());
    EXPECT_FLOAT_EQ(bubble.getAlpha(), 1.0f);
    T::PumpMessages(300);
    EXPECT_TRUE(bubble.isVisible());
}

TEST_F(TooltipBubbleTest, TextTooltipModeShowsTheHoveredComponentsTextInTheBubble)
{
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    rig.mRoot.addToDesktop(0);
    rig.mRoot.setVisible(true);
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(
        "<sharedcomponents><text_tooltip/></sharedcomponents>" +
        DeclarativeUI::Components(DeclarativeUI::Box("Lamp", "tooltip=\"Turns the lamp on\"") +
                                  DeclarativeUI::Box("Mute")))))
        << rig.mBuilder->GetLastError();
    DeclarativeUI::TextTooltipManager& manager = *rig.mBuilder->GetShared().mTextTooltipManager;
    SmartComponent& lamp = *rig.Find("Lamp");
    const juce::MouseEvent event = T::MouseSynth(lamp).Make({1, 1}, 0);
    manager.OnMouseEnter(lamp, event);
    ASSERT_NE(manager.GetBubble(), nullptr);
    Tooltip& bubble = *manager.GetBubble();
    EXPECT_TRUE(bubble.isVisible());
    manager.OnMouseExit(lamp, event);
    EXPECT_NE(bubble.GetExpiry(), 0u);
    EXPECT_TRUE(T::PumpUntil([&] { return !bubble.isVisible(); }));
    EXPECT_FALSE(bubble.isOnDesktop());
    // Hovered again, the bubble shows again.
    manager.OnMouseEnter(lamp, event);
    EXPECT_TRUE(bubble.isOnDesktop());
    EXPECT_TRUE(bubble.isVisible());
    manager.OnMouseExit(lamp, event);
    EXPECT_TRUE(T::PumpUntil([&] { return !bubble.isOnDesktop(); }));
    rig.mRoot.removeFromDesktop();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
