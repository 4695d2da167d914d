#pragma once
// The host's side of a plug-in editor for our test hosts: a top-level X window of the host's own
// that the editor embeds in, what the screen shows there (OpenGL content included), pictures of
// it for review, and pointer gestures through the XTEST extension. Needs an X server ($DISPLAY).
// The window embeds as GTK does (CRedirectingParent): the editor's window takes only the sizes
// the host gives it.
#include "tools/vst3host/HostEmbedding.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::Vst3Host
{
struct HostPicture
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mPixels; // 0xRRGGBB per pixel, row by row

    // Standard deviation of the luminance: 0 for a picture of one colour.
    double LuminanceDeviation() const;
    // The share of pixels that differ from inColour by more than inTolerance on some channel.
    double ShareUnlike(uint32_t inColour, int inTolerance) const;
    // As a PNG file; false when it cannot be written.
    bool WritePng(const std::string& inPath) const;
};

class CHostWindow
{
public:
    // Once per process, before a plug-in opens its display: Xlib in threaded mode, X errors of a
    // window gone between two requests tolerated, and the window-manager atoms the toolkit
    // reads made (the virtual server runs no window manager). False without a display.
    static bool PrepareServer();
    // Null with outError set when no display is reachable.
    static std::unique_ptr<CHostWindow> Open(int inX, int inY, int inWidth, int inHeight,
                                             std::string& outError);
    ~CHostWindow();
    CHostWindow(const CHostWindow&) = delete;
    CHostWindow& operator=(const CHostWindow&) = delete;

    // The X window id, as a plug-in's editor takes its parent.
    unsigned long Id() const { return mWindow; }
    void* Parent() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)); }
    // The host's own resize: its window and the windows embedded in it.
    void Resize(int inWidth, int inHeight);
    // Resizes the windows embedded in this one to inWidth x inHeight, as an XEmbed socket sizes
    // its client to the socket's own size; false when none is embedded.
    bool ResizeEmbedded(int inWidth, int inHeight);
    // How the window answers its children's own requests; what they asked.
    CRedirectingParent& Embedding() { return *mEmbedding; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // What the screen shows inside the window, inWidth x inHeight from its top left corner.
    HostPicture Capture(int inWidth, int inHeight) const;
    // A press at (inFromX, inFromY), a move in steps to (inToX, inToY), a release; window
    // coordinates. inBetween runs after each step (the host's loop serving the editor).
    bool Drag(int inFromX, int inFromY, int inToX, int inToY,
              const std::function<void()>& inBetween) const;
    // The X server has seen every request so far.
    void Sync() const;

private:
    CHostWindow() = default;

    void* mDisplay = nullptr;
    unsigned long mWindow = 0;
    std::unique_ptr<CRedirectingParent> mEmbedding;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
};
} // namespace Talvesk::Vst3Host
