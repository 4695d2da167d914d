// The tooltip bubble in a root view that renders through a real OpenGL context: shown over a
// GL-drawn screen, the bubble is what the user sees there, not the screen under it.
#include "jucetalvesklib/src/widgets/TooltipComponent.h"

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeViewBuilder.h"
#include "testsupport/widgets/WidgetHarness.h"

#include <gtest/gtest.h>

// Last: its Xlib macros would clash with the headers above.
#include "jucetalvesklib/tests/DeclarativeUI/GlScreenRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace T = ::Talvesk::Test;
namespace UI = DeclarativeUI;
using T::GlScreenRig::GlScreen;
using T::GlScreenRig::Near;

constexpr juce::uint32 kRootColour = 0xFF202428u;
// What the screen draws with OpenGL over its whole area.
constexpr juce::uint32 kScreenGlColour = 0xFF20E040u;
constexpr juce::uint32 kBubbleColour = 0xFF1030A0u;

class TooltipGLTest : public T::GlScreenRig::RootOnScreenTest
{
protected:
    void SetUp() override
    {
        RootOnScreenTest::SetUp();
        if (IsSkipped())
            return;
        // The product's shaders draw the textures.
        Resources::GetInstance()->SetResourcesFolder(
            (T::SourceDir() / "kelvane" / "resources").string());
        mRoot.SetBackgroundColour(juce::Colour(kRootColour));
        mRoot.setOpaque(true);
        mScreenWidget.setBounds(120, 20, 180, 120);
        mRoot.addAndMakeVisible(mScreenWidget);
        mScreenWidget.SetupRenderContext();
        mTarget.setBounds(20, 60, 60, 40);
        mRoot.addAndMakeVisible(mTarget);
        Show(320, 160);
    }

    GlScreen mScreenWidget{kScreenGlColour};
    UI::SmartComponent mTarget{"Target"};
    TooltipComponent mPopup{"Tooltip"};
};

TEST_F(TooltipGLTest, TheBubbleShowsOverAGlDrawnScreen)
{
    ASSERT_TRUE(mRoot.HasOpenGLContext());
    ASSERT_TRUE(WaitFirstFrame()) << "hang guard: no frames";
    // As the message manager does when the pointer rests on the target: a bubble of 24 pixels
    // right of it, reaching well into the screen.
    mPopup.SetRenderContext(mRoot.GetRenderContext());
    mPopup.SetDefaultColours(juce::Colours::white, juce::Colour(kBubbleColour));
    mPopup.setSize(10, 24);
    mRoot.addAndMakeVisible(mPopup);
    mPopup.SetAnchor(&mTarget);
    MessageLine line;
    line.mValueText = "Cutoff 1200 Hz, resonance 40 %";
    mPopup.ShowRecords({line});
    ASSERT_GT(mPopup.getRight(), 200) << mPopup.getBounds().toString();

    // A point of the bubble's body over the screen, clear of its text.
    const juce::Point<int> inBubble(mPopup.getRight() - 6, mPopup.getY() + 3);
    ASSERT_TRUE(mScreenWidget.getBounds().contains(inBubble));
    const juce::Rectangle<int> window = mHost.getScreenBounds();
    juce::Image shown;
    T::PumpUntil(
        [&]
        {
            shown = mScreen.Capture(window);
            return Near(shown.getPixelAt(inBubble.x, inBubble.y), kBubbleColour);
        },
        10000);
    EXPECT_TRUE(T::WritePicture(shown, "tooltip-over-gl-screen.png"));
    EXPECT_TRUE(Near(shown.getPixelAt(inBubble.x, inBubble.y), kBubbleColour))
        << shown.getPixelAt(inBubble.x, inBubble.y).toDisplayString(true);
    // The screen still shows beside the bubble.
    EXPECT_TRUE(Near(shown.getPixelAt(290, 130), kScreenGlColour))
        << shown.getPixelAt(290, 130).toDisplayString(true);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
