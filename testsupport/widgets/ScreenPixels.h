#pragma once
// The virtual X server's screen for the tests of views drawn through OpenGL: a pixel as the user
// sees it (OpenGL windows included, which a component snapshot leaves out), and a comparison of
// colours that allows the renderer's rounding. Xlib runs in threaded mode, and a harmless X error
// does not end the program.
// Include last: the X11 headers' macros (None, KeyPress) would clash with other names.
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Talvesk::Test
{
inline const bool kScreenPixelsXlibReady = []
{
    XInitThreads();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return true;
}();

class ScreenPixels
{
public:
    ScreenPixels() : mDisplay(XOpenDisplay(nullptr)) {}
    ~ScreenPixels()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    ScreenPixels(const ScreenPixels&) = delete;
    ScreenPixels& operator=(const ScreenPixels&) = delete;
    bool IsOpen() const { return mDisplay != nullptr; }
    // The pixel at inScreen; alpha forced opaque.
    juce::uint32 PixelAt(juce::Point<int> inScreen) const
    {
        XSync(mDisplay, 0);
        XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), inScreen.x, inScreen.y, 1,
                                  1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;
        const auto pixel =
            static_cast<juce::uint32>(XGetPixel(image, 0, 0) & 0xFFFFFFu) | 0xFF000000u;
        XDestroyImage(image);
        return pixel;
    }

private:
    Display* mDisplay;
};

// Each channel within 4 of the other's.
inline bool NearColour(juce::uint32 inPixel, juce::uint32 inExpected)
{
    const juce::Colour a(inPixel);
    const juce::Colour b(inExpected);
    return std::abs(a.getRed() - b.getRed()) <= 4 && std::abs(a.getGreen() - b.getGreen()) <= 4 &&
           std::abs(a.getBlue() - b.getBlue()) <= 4;
}

inline std::string HexColour(juce::uint32 inPixel)
{
    return juce::String::toHexString(static_cast<int>(inPixel)).paddedLeft('0', 8).toStdString();
}
} // namespace Talvesk::Test
