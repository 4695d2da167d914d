/*
 * Puts a plug-in editor into an X window at a fixed place on the screen, plays mouse gestures into
 * it and measures what the screen then shows. Open goes through PrepareServer before it makes the
 * connection that the window, its captures and its gestures share. Sizes reach the embedded
 * windows through the CRedirectingParent taken in Open. XSync follows the mapping, resizing and
 * pointer requests, so the server has handled them before the next step relies on them. A captured
 * picture holds its own copy of the pixels and can be measured or written after the window is
 * gone.
 */
#include "tools/vst3host/HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Talvesk::Vst3Host
{
namespace
{
Display* AsDisplay(void* inDisplay)
{
    return static_cast<Display*>(inDisplay);
}

// Shift 16 picks red, 8 green and 0 blue: 0x336699 gives 0x33, 0x66 and 0x99. The result is signed
// so that ShareUnlike can subtract two channels and take the absolute value.
int Channel(uint32_t inPixel, int inShift)
{
    return static_cast<int>((inPixel >> inShift) & 0xFFu);
}
} // namespace

double HostPicture::LuminanceDeviation() const
{
    // An empty picture, which Capture returns when it gets no image, would otherwise divide zero
    // by zero.
    if (mPixels.empty())
        return 0.0;
    double sum = 0.0;
    double squares = 0.0;
    for (const uint32_t pixel : mPixels)
    {
        // The weights add up to 1, so luminance stays within 0 to 255 like the channels.
        const double l =
            0.299 * Channel(pixel, 16) + 0.587 * Channel(pixel, 8) + 0.114 * Channel(pixel, 0);
        sum += l;
        squares += l * l;
    }
    const double n = static_cast<double>(mPixels.size());
    const double mean = sum / n;
    // The mean of the squares less the square of the mean. Half black and half white gives 32512.5
    // - 16256.25, whose root is 127.5. Rounding can push the difference just below zero for a
    // plain picture, and the root would then be NaN, hence the clamp.
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

double HostPicture::ShareUnlike(uint32_t inColour, int inTolerance) const
{
    if (mPixels.empty())
        return 0.0;
    size_t unlike = 0;
    for (const uint32_t pixel : mPixels)
        for (const int shift : {16, 8, 0})
            if (std::abs(Channel(pixel, shift) - Channel(inColour, shift)) > inTolerance)
            {
                // A pixel counts once however many channels differ, which keeps the share at 1 or
                // below. With inColour 0x202020 and a tolerance of 8, 0x292020 counts and 0x282020
                // does not.
                ++unlike;
                break;
            }
    return static_cast<double>(unlike) / static_cast<double>(mPixels.size());
}

bool HostPicture::WritePng(const std::string& inPath) const
{
    if (mPixels.empty())
        return false;
    std::FILE* file = std::fopen(inPath.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    std::vector<png_byte> row(static_cast<size_t>(mWidth) * 3);
    // libpng reports an error by jumping back here with a nonzero value. The body is then skipped
    // with written still false, and the cleanup below runs as it does after success.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(mWidth), static_cast<png_uint_32>(mHeight),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < mHeight; ++y)
        {
            for (int x = 0; x < mWidth; ++x)
            {
                const uint32_t pixel = mPixels[static_cast<size_t>(y) * mWidth + x];
                row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(Channel(pixel, 16));
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(Channel(pixel, 8));
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(Channel(pixel, 0));
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose comes first in the condition so that the file is closed on failure too. It also
    // flushes the last buffered bytes, so a full disk may show up only here.
    return std::fclose(file) == 0 && written;
}

bool CHostWindow::PrepareServer()
{
    // The static initialiser runs the setup once, even when several threads call; later calls
    // return the stored result, a failure included.
    static const bool prepared = []
    {
        // Xlib requires this before its other calls when threads share it.
        XInitThreads();
        // Xlib's default handler ends the process on an X error; this one lets the failed request
        // pass.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return false;
        bool made = true;
        for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW",
                                 "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                                 "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
            made = XInternAtom(display, name, 0) != 0 && made;
        XCloseDisplay(display);
        return made;
    }();
    return prepared;
}

std::unique_ptr<CHostWindow> CHostWindow::Open(int inX, int inY, int inWidth, int inHeight,
                                               std::string& outError)
{
    Display* display = PrepareServer() ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr)
    {
        outError = "no X display";
        return nullptr;
    }
    std::unique_ptr<CHostWindow> window(new CHostWindow());
    // Stored at once, so that the destructor closes the connection when Open gives up further
    // down.
    window->mDisplay = display;
    window->mX = inX;
    window->mY = inY;
    window->mWidth = inWidth;
    window->mHeight = inHeight;
    XSetWindowAttributes attributes{};
    // No window manager places it: it stays where it was asked.
    attributes.override_redirect = 1;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    window->mWindow = XCreateWindow(display, DefaultRootWindow(display), inX, inY,
                                    static_cast<unsigned>(inWidth), static_cast<unsigned>(inHeight),
                                    0, CopyFromParent, InputOutput, CopyFromParent,
                                    CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window->mWindow);
    // Take receives only the window's id, so the server must have created the window by then.
    XSync(display, 0);
    window->mEmbedding = CRedirectingParent::Take(
        window->mWindow, CRedirectingParent::Policy::HostSizeOnly, false, outError);
    if (!window->mEmbedding)
        return nullptr;
    window->mEmbedding->Allocate(inWidth, inHeight);
    return window;
}

CHostWindow::~CHostWindow()
{
    // The redirect is let go while the window it was taken on still exists.
    mEmbedding.reset();
    if (mDisplay == nullptr)
        return;
    XDestroyWindow(AsDisplay(mDisplay), mWindow);
    XCloseDisplay(AsDisplay(mDisplay));
}

void CHostWindow::Resize(int inWidth, int inHeight)
{
    mWidth = inWidth;
    mHeight = inHeight;
    XResizeWindow(AsDisplay(mDisplay), mWindow, static_cast<unsigned>(inWidth),
                  static_cast<unsigned>(inHeight));
    XSync(AsDisplay(mDisplay), 0);
    mEmbedding->Allocate(inWidth, inHeight);
}

// The host window and its stored size stay as they are; only the embedded windows get the new
// size.
bool CHostWindow::ResizeEmbedded(int inWidth, int inHeight)
{
    Display* display = AsDisplay(mDisplay);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, mWindow, &root, &parent, &children, &count) == 0)
        return false;
    // Only the count is of interest, but Xlib allocated the list and the caller has to free it.
    if (children != nullptr)
        XFree(children);
    // Only the redirect's holder sizes the children.
    mEmbedding->Allocate(inWidth, inHeight);
    return count > 0;
}

void CHostWindow::Sync() const
{
    XSync(AsDisplay(mDisplay), 0);
}

HostPicture CHostWindow::Capture(int inWidth, int inHeight) const
{
    HostPicture picture;
    Display* display = AsDisplay(mDisplay);
    XSync(display, 0);
    // From the root window: what the screen shows, the embedded windows' content included.
    XImage* image = XGetImage(display, DefaultRootWindow(display), mX, mY,
                              static_cast<unsigned>(inWidth), static_cast<unsigned>(inHeight),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;
    picture.mWidth = inWidth;
    picture.mHeight = inHeight;
    picture.mPixels.reserve(static_cast<size_t>(inWidth) * static_cast<size_t>(inHeight));
    for (int y = 0; y < inHeight; ++y)
        for (int x = 0; x < inWidth; ++x)
            picture.mPixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu));
    XDestroyImage(image);
    return picture;
}

bool CHostWindow::Drag(int inFromX, int inFromY, int inToX, int inToY,
                       const std::function<void()>& inBetween) const
{
    Display* display = AsDisplay(mDisplay);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        return false;
    const auto move = [&](int inX, int inY)
    {
        // XTEST takes screen coordinates, so the window's origin is added; -1 means the screen the
        // pointer is on.
        XTestFakeMotionEvent(display, -1, mX + inX, mY + inY, 0);
        XSync(display, 0);
        inBetween();
    };
    constexpr int kSteps = 20;
    move(inFromX, inFromY);
    XTestFakeButtonEvent(display, 1, 1, 0);
    XSync(display, 0);
    inBetween();
    // Multiplying before dividing keeps the integer steps even, and the last one lands exactly on
    // the target. From 10 to 50 the pointer visits 12, 14 and so on up to 50.
    for (int i = 1; i <= kSteps; ++i)
        move(inFromX + (inToX - inFromX) * i / kSteps, inFromY + (inToY - inFromY) * i / kSteps);
    XTestFakeButtonEvent(display, 1, 0, 0);
    XSync(display, 0);
    inBetween();
    return true;
}
} // namespace Talvesk::Vst3Host
