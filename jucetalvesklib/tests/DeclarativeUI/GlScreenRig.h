#pragma once
// Pieces of the cases that look at what a root view rendering through a real OpenGL context
// puts on the X server's screen: a root view counting its frames, a widget drawing one colour
// with OpenGL, and the server's pixels as the user sees them. Include it after every other
// header: Xlib's macros (None, KeyPress) clash with the toolkit's.
#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"
#include "jucetalvesklib/tests/DeclarativeUI/GlColourScreen.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/FakeViewBuilder.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Talvesk::Test::GlScreenRig
{
// Before any display opens: the GL thread and the test thread share the server, and a window
// gone before its capture must not end the program.
inline const bool kXlibReady = []
{
    XInitThreads();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return true;
}();

class FrameCountingView : public JuceTalveskLib::DeclarativeUI::ViewComp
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

using ::Talvesk::Test::GlScreen;

// What the server shows, OpenGL windows included; alpha forced opaque.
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
    juce::uint32 PixelAt(juce::Point<int> inScreen) const
    {
        return Capture({inScreen.x, inScreen.y, 1, 1}).getPixelAt(0, 0).getARGB();
    }

private:
    Display* mDisplay;
};

// A root view on the screen, rendering through OpenGL: a derived fixture's SetUp calls this
// SetUp, returns when the case is skipped, adds its children to mRoot and calls Show.
class RootOnScreenTest : public ::testing::Test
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
    }
    void Show(int inWidth, int inHeight)
    {
        mRoot.setSize(inWidth, inHeight);
        mHost.setBounds(0, 0, inWidth, inHeight);
        mRoot.AttachToHost(&mHost);
        mHost.addToDesktop(0);
        mHost.setVisible(true);
        mRoot.SetupRenderContext();
    }
    void TearDown() override
    {
        mRoot.DetachOpenGLContext();
        mRoot.removeAllChildren();
        if (mHost.isOnDesktop())
            mHost.removeFromDesktop();
    }
    // The first frame (the view draws only on change, so no others need come); a hang guard far
    // beyond any scheduling delay.
    bool WaitFirstFrame()
    {
        return PumpUntil([&] { return mRoot.mFrames.load() >= 1; }, 30000);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    Screen mScreen;
    FakeViewBuilder mBuilder;
    FrameCountingView mRoot;
    JuceTalveskLib::DeclarativeUI::BaseView mHost{&mBuilder, &mRoot, true};
};

// Within 4 levels in each of red, green and blue.
inline bool Near(juce::Colour inPixel, juce::uint32 inExpected)
{
    const juce::Colour expected(inExpected);
    return std::abs(inPixel.getRed() - expected.getRed()) <= 4 &&
           std::abs(inPixel.getGreen() - expected.getGreen()) <= 4 &&
           std::abs(inPixel.getBlue() - expected.getBlue()) <= 4;
}
inline bool Near(juce::uint32 inPixel, juce::uint32 inExpected)
{
    return Near(juce::Colour(inPixel), inExpected);
}
} // namespace Talvesk::Test::GlScreenRig
