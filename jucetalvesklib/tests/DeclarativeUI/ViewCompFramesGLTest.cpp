// When a root view that renders through a real OpenGL context draws: only when something
// changed, and then only the area that changed; nothing while it cannot be seen, and what changed
// meanwhile as soon as it can.
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/tests/DeclarativeUI/FrameCountingView.h"
#include "testsupport/widgets/FakeViewBuilder.h"
#include "testsupport/widgets/WidgetHarness.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

// Last: its macros (None, KeyPress) would clash with the headers above.
#include "testsupport/widgets/ScreenPixels.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI::FramesTest
{
namespace
{
namespace T = ::Talvesk::Test;
using T::HexColour;
using T::NearColour;

constexpr juce::uint32 kPanelColour = 0xFF2040C0u;
constexpr juce::uint32 kKnobColour = 0xFF208040u;
constexpr juce::uint32 kTurnedKnobColour = 0xFFE0C020u;
constexpr juce::uint32 kScreenColour = 0xFF20E040u;
constexpr juce::uint32 kNewScreenColour = 0xFFE02080u;
constexpr juce::uint32 kStreamColour = 0xFF40A0F0u;

// Draws its colour with OpenGL over its whole area; the colour is set from any thread.
class GlScreen : public SmartComponent
{
public:
    explicit GlScreen(const std::string& inName) : SmartComponent(inName) {}
    bool NeedsOpenGLRendering() const override { return true; }
    void RenderOpenGL() override
    {
        using namespace juce::gl;
        const juce::Colour colour(mColour.load());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
        glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), 1.0f);
        glRectf(0.0f, 0.0f, 1.0f, 1.0f);
    }
    std::atomic<juce::uint32> mColour{kScreenColour};
};

// A panel with a knob (painted in software) and two GL-drawn screens on it: one the message
// thread sets, one fed from a thread of its own as a stream.
// Public: the tables' steps act on it.
class ViewCompFramesGLTest : public ::testing::Test
{
public:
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
        mPanel.setBounds(0, 0, 240, 180);
        mRoot.addAndMakeVisible(mPanel);
        mKnob.SetBackgroundColour(juce::Colour(kKnobColour));
        mKnob.setBounds(20, 20, 40, 30);
        mPanel.addAndMakeVisible(mKnob);
        mGlScreen.setBounds(100, 20, 60, 40);
        mPanel.addAndMakeVisible(mGlScreen);
        mStreamScreen.setBounds(100, 100, 80, 50);
        mPanel.addAndMakeVisible(mStreamScreen);
        // As the builder does: each component takes its parent's render context.
        for (SmartComponent* component : std::initializer_list<SmartComponent*>{&mPanel, &mKnob, &mGlScreen, &mStreamScreen})
            component->SetupRenderContext();
        // The screen is read where the window lies: a place of its own on the program's server,
        // which the other suites' windows (at the top left) never cover.
        mHost.setBounds(1020, 820, 240, 180);
        mRoot.AttachToHost(&mHost);
        mHost.addToDesktop(0);
        mHost.setVisible(true);
        mRoot.SetupRenderContext();
        ASSERT_TRUE(mRoot.HasOpenGLContext());
        ASSERT_TRUE(T::PumpUntil([&] { return mRoot.GetComposedFrames() >= 1; }, kHangGuardMs))
            << "hang guard: no first frame";
        Settle();
    }
    void TearDown() override
    {
        mRoot.DetachOpenGLContext();
        for (SmartComponent* child : std::initializer_list<SmartComponent*>{&mKnob, &mGlScreen, &mStreamScreen})
            mPanel.removeChildComponent(child);
        mRoot.removeChildComponent(&mPanel);
        if (mHost.isOnDesktop())
            mHost.removeFromDesktop();
    }

    static constexpr int kHangGuardMs = 30000;
    static constexpr int kQuietMs = 500;

    // Until no frame was asked for a while: the opening's frames are over.
    void Settle()
    {
        uint64_t asked = FramesAsked();
        for (int round = 0; round < kHangGuardMs / kQuietMs; ++round)
        {
            T::PumpMessages(kQuietMs);
            if (FramesAsked() == asked)
                return;
            asked = FramesAsked();
        }
    }
    uint64_t FramesAsked() const { return mRoot.GetGlDriver()->GetFramesAsked(); }
    juce::uint32 Pixel(juce::Point<int> inLocal) const
    {
        return mScreen.PixelAt(mHost.localPointToGlobal(inLocal));
    }
    // Pumps until the pixel is near inExpected; the last pixel seen either way.
    juce::uint32 PixelBecomes(juce::Point<int> inLocal, juce::uint32 inExpected)
    {
        juce::uint32 pixel = 0;
        T::PumpUntil(
            [&]
            {
                pixel = Pixel(inLocal);
                return NearColour(pixel, inExpected);
            },
            kHangGuardMs);
        return pixel;
    }
    void TurnKnob()
    {
        mKnob.SetBackgroundColour(juce::Colour(kTurnedKnobColour));
        mKnob.repaint();
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    T::ScreenPixels mScreen;
    T::FakeViewBuilder mBuilder;
    FrameCountingView mRoot;
    SmartComponent mPanel{"Panel"};
    SmartComponent mKnob{"Knob"};
    GlScreen mGlScreen{"Screen"};
    GlScreen mStreamScreen{"Stream"};
    BaseView mHost{&mBuilder, &mRoot, true};
};

TEST_F(ViewCompFramesGLTest, NothingChangedAsksNoFrameAndAFrameAskedAnywayDrawsNothing)
{
    const uint64_t asked = FramesAsked();
    const uint64_t composed = mRoot.GetComposedFrames();
    const uint64_t regions = mRoot.GetPaintedRegions();
    T::PumpMessages(1000);
    EXPECT_EQ(FramesAsked(), asked);
    EXPECT_EQ(mRoot.GetComposedFrames(), composed);

    // A frame the toolkit asks itself (an expose, a move): it shows what was drawn, paints nothing.
    const int frames = mRoot.mFrames.load();
    mRoot.GetGlDriver()->GetContext().triggerRepaint();
    ASSERT_TRUE(T::PumpUntil([&] { return mRoot.mFrames.load() > frames; }, kHangGuardMs));
    EXPECT_EQ(mRoot.GetPaintedRegions(), regions);
    EXPECT_EQ(mRoot.GetComposedFrames(), composed);
    EXPECT_TRUE(NearColour(Pixel({200, 170}), kPanelColour)) << HexColour(Pixel({200, 170}));
}

struct ChangeCase
{
    const char* mName;
    std::function<void(ViewCompFramesGLTest&)> mChange;
    // The area composed, in pixels: the change's own and, for a GL-drawn widget, the pixel
    // around it (its area is rounded on its way to the root).
    uint64_t mComposedPixels;
    juce::Point<int> mAt;
    juce::uint32 mShows;
};

TEST_F(ViewCompFramesGLTest, EachChangeComposesItsOwnAreaAndReachesTheScreen)
{
    std::thread feeder;
    const ChangeCase cases[] = {
        {"a knob turned (painted in software)", [](ViewCompFramesGLTest& t) { t.TurnKnob(); },
         40 * 30, {40, 35}, kTurnedKnobColour},
        {"a GL-drawn screen asking to be drawn again",
         [](ViewCompFramesGLTest& t)
         {
             t.mGlScreen.mColour = kNewScreenColour;
             t.mGlScreen.TriggerOpenGLRepaint();
         },
         62 * 42, {130, 40}, kNewScreenColour},
        {"a stream's data arriving from its own thread",
         [&feeder](ViewCompFramesGLTest& t)
         {
             feeder = std::thread(
                 [&t]
                 {
                     t.mStreamScreen.mColour = kStreamColour;
                     juce::MessageManager::callAsync([&t] { t.mStreamScreen.TriggerOpenGLRepaint(); });
                 });
         },
         82 * 52, {140, 125}, kStreamColour},
    };
    for (const ChangeCase& change : cases)
    {
        SCOPED_TRACE(change.mName);
        Settle();
        const uint64_t composed = mRoot.GetComposedFrames();
        const uint64_t pixels = mRoot.GetComposedPixels();
        const uint64_t regions = mRoot.GetPaintedRegions();
        change.mChange(*this);
        const juce::uint32 shown = PixelBecomes(change.mAt, change.mShows);
        EXPECT_TRUE(NearColour(shown, change.mShows)) << HexColour(shown);
        if (feeder.joinable())
            feeder.join();
        Settle();
        EXPECT_EQ(mRoot.GetComposedFrames(), composed + 1);
        EXPECT_EQ(mRoot.GetPaintedRegions(), regions + 1);
        EXPECT_EQ(mRoot.GetComposedPixels() - pixels, change.mComposedPixels);
        // The panel around stays as it was.
        EXPECT_TRUE(NearColour(Pixel({200, 170}), kPanelColour)) << HexColour(Pixel({200, 170}));
    }
}

TEST_F(ViewCompFramesGLTest, AHiddenViewAsksNoFrameAndShowsTheChangesOnceShownAgain)
{
    struct HideCase
    {
        const char* mName;
        std::function<void(ViewCompFramesGLTest&)> mHide;
        std::function<void(ViewCompFramesGLTest&)> mShow;
    };
    const HideCase cases[] = {
        {"its window cannot be seen", [](ViewCompFramesGLTest& t) { t.mRoot.SetViewShown(false); },
         [](ViewCompFramesGLTest& t) { t.mRoot.SetViewShown(true); }},
        {"it has no area", [](ViewCompFramesGLTest& t) { t.mRoot.SetSize(0, 0); },
         [](ViewCompFramesGLTest& t) { t.mRoot.SetSize(240, 180); }},
    };
    bool turned = false;
    for (const HideCase& hide : cases)
    {
        SCOPED_TRACE(hide.mName);
        Settle();
        hide.mHide(*this);
        EXPECT_TRUE(mRoot.IsRenderLoopAsleep());
        T::PumpMessages(200);
        const uint64_t asked = FramesAsked();
        const int frames = mRoot.mFrames.load();
        turned = !turned;
        mKnob.SetBackgroundColour(juce::Colour(turned ? kTurnedKnobColour : kKnobColour));
        mKnob.repaint();
        mGlScreen.mColour = turned ? kNewScreenColour : kScreenColour;
        mGlScreen.TriggerOpenGLRepaint();
        T::PumpMessages(kQuietMs);
        EXPECT_EQ(FramesAsked(), asked);
        EXPECT_EQ(mRoot.mFrames.load(), frames);

        hide.mShow(*this);
        EXPECT_FALSE(mRoot.IsRenderLoopAsleep());
        const juce::uint32 knob = PixelBecomes({40, 35}, turned ? kTurnedKnobColour : kKnobColour);
        EXPECT_TRUE(NearColour(knob, turned ? kTurnedKnobColour : kKnobColour)) << HexColour(knob);
        const juce::uint32 screen = PixelBecomes({130, 40}, turned ? kNewScreenColour : kScreenColour);
        EXPECT_TRUE(NearColour(screen, turned ? kNewScreenColour : kScreenColour)) << HexColour(screen);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI::FramesTest
