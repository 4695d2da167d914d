// What reaches the screen of a root view that renders through a real OpenGL context: the
// GL-drawn widgets lie over the software-painted panels around them, and later software paints
// still reach the screen.
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/tests/DeclarativeUI/FrameCountingView.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/tests/DeclarativeUI/GlColourScreen.h"
#include "testsupport/widgets/FakeViewBuilder.h"
#include "testsupport/widgets/WidgetHarness.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>

// Last: its macros (None, KeyPress) would clash with the headers above.
#include "testsupport/widgets/ScreenPixels.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
namespace T = ::Talvesk::Test;

constexpr juce::uint32 kPanelColour = 0xFF2040C0u;
constexpr juce::uint32 kRepaintedPanelColour = 0xFFE0C020u;
constexpr juce::uint32 kScreenBackground = 0xFFC02020u;
// What the screen draws with OpenGL over its whole area.
constexpr juce::uint32 kScreenGlColour = 0xFF20E040u;

using T::GlScreen;

using Screen = T::ScreenPixels;
using T::HexColour;
using T::NearColour;

class ViewCompLayersGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "real GL context under the thread checker";
#endif
        if (!mScreen.IsOpen() ||
            juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no X display";
        mRoot.setSize(240, 180);
        mPanel.SetBackgroundColour(juce::Colour(kPanelColour));
        mPanel.setOpaque(true);
        mPanel.setBounds(20, 20, 200, 140);
        mRoot.addAndMakeVisible(mPanel);
        mScreenWidget.SetBackgroundColour(juce::Colour(kScreenBackground));
        mScreenWidget.setBounds(50, 40, 100, 60);
        mPanel.addAndMakeVisible(mScreenWidget);
        // As the builder does: each component takes its parent's render context.
        mPanel.SetupRenderContext();
        mScreenWidget.SetupRenderContext();
        // The screen is read where the window lies: a place of its own on the program's server,
        // which the other suites' windows (at the top left) never cover.
        mHost.setBounds(1020, 620, 240, 180);
        mRoot.AttachToHost(&mHost);
        mHost.addToDesktop(0);
        mHost.setVisible(true);
        mRoot.SetupRenderContext();
    }
    void TearDown() override
    {
        mRoot.DetachOpenGLContext();
        mPanel.removeChildComponent(&mScreenWidget);
        mRoot.removeChildComponent(&mPanel);
        if (mHost.isOnDesktop())
            mHost.removeFromDesktop();
    }
    // The first frame composed (it is asked as the context attaches); a hang guard far beyond
    // any scheduling delay.
    bool WaitFirstFrame()
    {
        return T::PumpUntil([&] { return mRoot.GetComposedFrames() >= 1; }, 30000);
    }
    // Pumps until the pixel is near inExpected; the last pixel seen either way.
    juce::uint32 PixelBecomes(juce::Point<int> inLocal, juce::uint32 inExpected)
    {
        juce::uint32 pixel = 0;
        T::PumpUntil(
            [&]
            {
                pixel = mScreen.PixelAt(mHost.localPointToGlobal(inLocal));
                return NearColour(pixel, inExpected);
            },
            10000);
        return pixel;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    Screen mScreen;
    T::FakeViewBuilder mBuilder;
    FrameCountingView mRoot;
    SmartComponent mPanel{"Panel"};
    GlScreen mScreenWidget{kScreenGlColour};
    BaseView mHost{&mBuilder, &mRoot, true};
};

TEST_F(ViewCompLayersGLTest, GlDrawnWidgetLiesOverTheOpaquePanelAroundIt)
{
    ASSERT_TRUE(mRoot.HasOpenGLContext());
    ASSERT_TRUE(WaitFirstFrame()) << "hang guard: no frames";
    ASSERT_GT(mScreenWidget.mDrawn.load(), 0);
    // Screen centre (panel 20,20 + screen 50,40 + half of 100x60), a panel point, each as shown.
    const juce::Point<int> screenCentre(120, 90);
    const juce::Point<int> panelPoint(30, 30);
    const juce::uint32 centre = PixelBecomes(screenCentre, kScreenGlColour);
    EXPECT_TRUE(NearColour(centre, kScreenGlColour)) << "screen centre shows " << HexColour(centre);
    const juce::uint32 panel = PixelBecomes(panelPoint, kPanelColour);
    EXPECT_TRUE(NearColour(panel, kPanelColour)) << "panel shows " << HexColour(panel);
    EXPECT_GE(mRoot.GetGlDriver()->GetMajorVersion(), 2);
}

TEST_F(ViewCompLayersGLTest, SoftwareRepaintsReachTheScreenAfterTheFirstFrame)
{
    ASSERT_TRUE(mRoot.HasOpenGLContext());
    ASSERT_TRUE(WaitFirstFrame()) << "hang guard: no frames";
    const juce::Point<int> panelPoint(30, 30);
    ASSERT_TRUE(NearColour(PixelBecomes(panelPoint, kPanelColour), kPanelColour));
    mPanel.SetBackgroundColour(juce::Colour(kRepaintedPanelColour));
    mPanel.repaint();
    const juce::uint32 after = PixelBecomes(panelPoint, kRepaintedPanelColour);
    EXPECT_TRUE(NearColour(after, kRepaintedPanelColour)) << "panel shows " << HexColour(after);
    // The GL drawing stays over the repainted panel.
    const juce::uint32 centre = PixelBecomes({120, 90}, kScreenGlColour);
    EXPECT_TRUE(NearColour(centre, kScreenGlColour)) << "screen centre shows " << HexColour(centre);
}

// The layer painted ahead of the context (the picture a window shows before its first frame)
// starts the first frame: what changed since it was painted is painted again, the GL drawing
// lies over it.
TEST_F(ViewCompLayersGLTest, AFirstLayerPaintedAheadShowsWhatChangedSince)
{
    mRoot.DetachOpenGLContext();
    const float scale =
        static_cast<float>(juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale);
    const juce::Image ahead = mRoot.PaintFirstLayer(scale);
    ASSERT_TRUE(ahead.isValid());
    const juce::Point<int> panelPoint(30, 30);
    EXPECT_EQ(ahead.getPixelAt(juce::roundToInt(30.0f * scale), juce::roundToInt(30.0f * scale))
                  .getARGB(),
              kPanelColour);
    mPanel.SetBackgroundColour(juce::Colour(kRepaintedPanelColour));
    mPanel.repaint();
    mRoot.SetupRenderContext();
    ASSERT_TRUE(WaitFirstFrame()) << "hang guard: no frames";
    const juce::uint32 panel = PixelBecomes(panelPoint, kRepaintedPanelColour);
    EXPECT_TRUE(NearColour(panel, kRepaintedPanelColour)) << "panel shows " << HexColour(panel);
    const juce::uint32 centre = PixelBecomes({120, 90}, kScreenGlColour);
    EXPECT_TRUE(NearColour(centre, kScreenGlColour)) << "screen centre shows " << HexColour(centre);
}

// Fills itself with one colour and counts its paints (render thread and message thread).
class CountingPatch : public juce::Component
{
public:
    explicit CountingPatch(juce::uint32 inColour) : mColour(inColour) {}
    void paint(juce::Graphics& ioGraphics) override
    {
        ++mPaints;
        ioGraphics.fillAll(juce::Colour(mColour));
    }
    const juce::uint32 mColour;
    std::atomic<int> mPaints{0};
};

// The display-scale refresh that follows a context's attachment finds the layer painted ahead
// at that scale with the images now selected: the first frames show it without painting it
// again. Images of another size paint the view again.
TEST_F(ViewCompLayersGLTest, ARefreshAtTheFirstLayersScaleKeepsTheLayerPaintedAhead)
{
    constexpr juce::uint32 kPatchColour = 0xFF30A0A0u;
    mRoot.DetachOpenGLContext();
    // Away from the panel and the GL screen, which repaint themselves as the context comes.
    CountingPatch patch(kPatchColour);
    patch.setBounds(2, 2, 12, 12);
    mRoot.addAndMakeVisible(patch);
    const float scale =
        static_cast<float>(juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale);
    ASSERT_TRUE(mRoot.PaintFirstLayer(scale).isValid());
    ASSERT_EQ(patch.mPaints.load(), 1);
    mRoot.SetupRenderContext();
    // As the host view does once the context is set up: the same images reselected.
    mRoot.DisplayScaleChanged();
    ASSERT_TRUE(WaitFirstFrame()) << "hang guard: no frames";
    const juce::uint32 shown = PixelBecomes({8, 8}, kPatchColour);
    EXPECT_TRUE(NearColour(shown, kPatchColour)) << "patch shows " << HexColour(shown);
    EXPECT_EQ(patch.mPaints.load(), 1);

    TalveskImageManager& images = *TalveskImageManager::GetInstance();
    const std::string size = images.GetCurrentSize();
    images.SetSize(size + "-other");
    mRoot.DisplayScaleChanged();
    EXPECT_TRUE(T::PumpUntil([&] { return patch.mPaints.load() > 1; }, 10000))
        << "other images, no repaint";
    images.SetSize(size);
    mRoot.removeChildComponent(&patch);
}

// A pop-up shown above the view hides the GL drawing under it, and gives it back as it closes;
// a component on top that is not opaque (an overlay with holes) leaves the GL drawing there.
TEST_F(ViewCompLayersGLTest, AShownPopupLiesOverTheGlDrawingUnderIt)
{
    constexpr juce::uint32 kPopupColour = 0xFF8040A0u;
    ASSERT_TRUE(mRoot.HasOpenGLContext());
    ASSERT_TRUE(WaitFirstFrame()) << "hang guard: no frames";
    const juce::Point<int> screenCentre(120, 90);
    ASSERT_TRUE(NearColour(PixelBecomes(screenCentre, kScreenGlColour), kScreenGlColour));

    // Over the screen's left half, kept on top as the pop-ups keep themselves; inside the panel
    // (the walk finds it below the root's children).
    SmartComponent popup("Popup");
    popup.SetBackgroundColour(juce::Colour(kPopupColour));
    popup.setBounds(60, 40, 60, 40);
    popup.setAlwaysOnTop(true);
    mPanel.addAndMakeVisible(popup);
    popup.SetupRenderContext();
    const juce::Point<int> underPopup(100, 80);
    const juce::Point<int> besidePopup(160, 80);
    const juce::uint32 covered = PixelBecomes(underPopup, kPopupColour);
    EXPECT_TRUE(NearColour(covered, kPopupColour)) << "under the pop-up: " << HexColour(covered);
    const juce::uint32 beside = PixelBecomes(besidePopup, kScreenGlColour);
    EXPECT_TRUE(NearColour(beside, kScreenGlColour)) << "beside the pop-up: " << HexColour(beside);
    // A GL widget asking to be drawn again does not draw through the pop-up.
    mScreenWidget.TriggerOpenGLRepaint();
    const int drawn = mScreenWidget.mDrawn.load();
    ASSERT_TRUE(T::PumpUntil([&] { return mScreenWidget.mDrawn.load() > drawn; }, 10000));
    EXPECT_TRUE(NearColour(mScreen.PixelAt(mHost.localPointToGlobal(underPopup)), kPopupColour));

    popup.setVisible(false);
    const juce::uint32 closed = PixelBecomes(underPopup, kScreenGlColour);
    EXPECT_TRUE(NearColour(closed, kScreenGlColour)) << "after closing: " << HexColour(closed);

    // See-through on top: the GL drawing stays.
    popup.SetBackgroundColour(juce::Colour(0x60FFFFFFu));
    popup.setVisible(true);
    popup.repaint();
    // The GL green under the veil, not the screen's painted red.
    const auto greenShows = [&](juce::uint32 inPixel)
    { return juce::Colour(inPixel).getGreen() > juce::Colour(inPixel).getRed() + 0x40; };
    juce::uint32 through = 0;
    T::PumpUntil(
        [&]
        {
            through = mScreen.PixelAt(mHost.localPointToGlobal(underPopup));
            return greenShows(through);
        },
        10000);
    EXPECT_TRUE(greenShows(through)) << "under the veil: " << HexColour(through);
    mPanel.removeChildComponent(&popup);
}

TEST_F(ViewCompLayersGLTest, WithoutOpenGLTheToolkitPaintsTheViewAgain)
{
    ASSERT_TRUE(WaitFirstFrame()) << "hang guard: no frames";
    mRoot.DetachOpenGLContext();
    EXPECT_EQ(mRoot.getCachedComponentImage(), nullptr);
    // Software painting: the screen's own background, no GL drawing.
    const juce::Image picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(NearColour(picture.getPixelAt(120, 90).getARGB(), kScreenBackground))
        << HexColour(picture.getPixelAt(120, 90).getARGB());
    EXPECT_TRUE(NearColour(picture.getPixelAt(30, 30).getARGB(), kPanelColour));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Records how it was told that the context closes.
class ClosingProbe : public SmartComponent
{
public:
    ClosingProbe() : SmartComponent("Probe") {}
    void OpenGLContextClosing() override
    {
        ++mCalls;
        mContextCurrent = juce::OpenGLContext::getCurrentContext() != nullptr;
        mOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    }
    int mCalls = 0;
    bool mContextCurrent = false;
    bool mOnMessageThread = true;
};

// A subtree about to go frees its GL resources in the live context, made current on the
// render thread rather than on the message thread beside it.
TEST_F(ViewCompLayersGLTest, ASubtreeHearsTheContextCloseWithTheContextCurrent)
{
    ASSERT_TRUE(mRoot.HasOpenGLContext());
    ASSERT_TRUE(WaitFirstFrame()) << "hang guard: no frames";
    SmartComponent subtree("Subtree");
    ClosingProbe probe;
    subtree.addAndMakeVisible(probe);
    mRoot.addAndMakeVisible(subtree);
    mRoot.CloseOpenGLContextFor(subtree);
    EXPECT_EQ(probe.mCalls, 1);
    EXPECT_TRUE(probe.mContextCurrent);
    EXPECT_FALSE(probe.mOnMessageThread);

    // Hidden, or without a context: nothing to tell. (Out of the root's tree first: the
    // context's own closing tells that tree.)
    mRoot.removeChildComponent(&subtree);
    mHost.setVisible(false);
    mRoot.CloseOpenGLContextFor(subtree);
    mHost.setVisible(true);
    EXPECT_EQ(probe.mCalls, 1);
    mRoot.DetachOpenGLContext();
    mRoot.CloseOpenGLContextFor(subtree);
    EXPECT_EQ(probe.mCalls, 1);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
