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
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdlib>

// Last: its macros (None, KeyPress) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace T = ::Talvesk::Test;
namespace UI = DeclarativeUI;

const bool kXlibReady = []
{
    XInitThreads();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return true;
}();

constexpr juce::uint32 kRootColour = 0xFF202428u;
// What the screen draws with OpenGL over its whole area.
constexpr juce::uint32 kScreenGlColour = 0xFF20E040u;
constexpr juce::uint32 kBubbleColour = 0xFF1030A0u;

class FrameCountingView : public UI::ViewComp
{
public:
    FrameCountingView() : ViewComp("ZUDAD_VIEW_COMP") {}
    void renderOpenGL() override
    {
        ViewComp::renderOpenGL();
        ++mFrames;
    }
    std::atomic<int> mFrames{0};
};

class GlScreen : public UI::SmartComponent
{
public:
    GlScreen() : SmartComponent("Screen") {}
    bool NeedsOpenGLRendering() const override { return true; }
    void RenderOpenGL() override
    {
        using namespace juce::gl;
        const juce::Colour colour(kScreenGlColour);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
        glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), 1.0f);
        glRectf(0.0f, 0.0f, 1.0f, 1.0f);
    }
};

// What the server shows, OpenGL windows included.
class Screen
{
public:
    Screen() : mDisplay(XOpenDisplay(nullptr)) {}
    ~Screen()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    bool IsOpen() const { return mDisplay != nullptr; }
    juce::Image Capture(juce::Rectangle<int> inArea) const
    {
        XSync(mDisplay, 0);
        juce::Image picture(juce::Image::RGB, inArea.getWidth(), inArea.getHeight(), true);
        XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), inArea.getX(),
                                  inArea.getY(), static_cast<unsigned>(inArea.getWidth()),
                                  static_cast<unsigned>(inArea.getHeight()), AllPlanes, ZPixmap);
        if (image == nullptr)
            return picture;
        for (int y = 0; y < inArea.getHeight(); ++y)
            for (int x = 0; x < inArea.getWidth(); ++x)
                picture.setPixelAt(
                    x, y,
                    juce::Colour(static_cast<juce::uint32>(XGetPixel(image, x, y) & 0xFFFFFFu) |
                                 0xFF000000u));
        XDestroyImage(image);
        return picture;
    }

private:
    Display* mDisplay;
};

bool Near(juce::Colour inPixel, juce::uint32 inExpected)
{
    const juce::Colour b(inExpected);
    return std::abs(inPixel.getRed() - b.getRed()) <= 4 &&
           std::abs(inPixel.getGreen() - b.getGreen()) <= 4 &&
           std::abs(inPixel.getBlue() - b.getBlue()) <= 4;
}

class TooltipGLTest : public ::testing::Test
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
        // The product's shaders draw the textures.
        Resources::GetInstance()->SetResourcesFolder(
            (T::SourceDir() / "kelvane" / "resources").string());
        mRoot.setSize(320, 160);
        mRoot.SetBackgroundColour(juce::Colour(kRootColour));
        mRoot.setOpaque(true);
        mScreenWidget.setBounds(120, 20, 180, 120);
        mRoot.addAndMakeVisible(mScreenWidget);
        mScreenWidget.SetupRenderContext();
        mTarget.setBounds(20, 60, 60, 40);
        mRoot.addAndMakeVisible(mTarget);
        mHost.setBounds(0, 0, 320, 160);
        mRoot.AttachToHost(&mHost);
        mHost.addToDesktop(0);
        mHost.setVisible(true);
        mRoot.SetupRenderContext();
    }
    void TearDown() override
    {
        mRoot.DetachOpenGLContext();
        mRoot.removeChildComponent(&mPopup);
        mRoot.removeChildComponent(&mScreenWidget);
        mRoot.removeChildComponent(&mTarget);
        if (mHost.isOnDesktop())
            mHost.removeFromDesktop();
    }
    bool WaitFrames(int inCount)
    {
        const int target = mRoot.mFrames.load() + inCount;
        return T::PumpUntil([&] { return mRoot.mFrames.load() >= target; }, 30000);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    Screen mScreen;
    T::FakeViewBuilder mBuilder;
    FrameCountingView mRoot;
    GlScreen mScreenWidget;
    UI::SmartComponent mTarget{"Target"};
    TooltipComponent mPopup{"Tooltip"};
    UI::BaseView mHost{&mBuilder, &mRoot, true};
};

TEST_F(TooltipGLTest, TheBubbleShowsOverAGlDrawnScreen)
{
    ASSERT_TRUE(mRoot.HasOpenGLContext());
    ASSERT_TRUE(WaitFrames(5)) << "hang guard: no frames";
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
