#pragma once
// A plug-in's editor as a Linux VST3 host opens it: the controller's view embedded in a host
// window, with a plug frame that asks the host to resize and, when the host offers one, a run
// loop. The loop is served by the thread that calls Serve, the host's UI thread: it calls the
// handlers of the descriptors the plug-in registered when they are ready, and its timers when
// due. A host without a run loop only keeps its own window.
#include "tools/vst3host/HostWindow.h"
#include "wrapperlib/src/VST3/sdkgap/RunLoopHandlers.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::Vst3Host
{
class CHostFrame final : public WrapperLib::RunLoopFrame
{
public:
    CHostFrame(CHostWindow& inWindow, bool inOffersRunLoop)
        : RunLoopFrame(inOffersRunLoop), mWindow(inWindow)
    {
    }

    // The host's window follows, then the view is told its new size; a host that keeps its
    // size answers kResultFalse and changes nothing.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* inView,
                                             Steinberg::ViewRect* inNewSize) override;
    const std::vector<Steinberg::ViewRect>& Resizes() const { return mResizes; }
    void KeepSize(bool inKeep) { mKeepsSize = inKeep; }

private:
    CHostWindow& mWindow;
    std::vector<Steinberg::ViewRect> mResizes;
    bool mKeepsSize = false;
};

class CHostEditor
{
public:
    // Creates the controller's editor and embeds it in a window of its size at (inX, inY).
    // Null with outError set when a step fails.
    static std::unique_ptr<CHostEditor> Open(Steinberg::Vst::IEditController& inController,
                                             bool inOffersRunLoop, int inX, int inY,
                                             std::string& outError);
    // The same in a window of the host's own size, as a host that keeps a window's size
    // between openings: the editor is asked its size only after it is attached.
    static std::unique_ptr<CHostEditor> OpenInWindow(Steinberg::Vst::IEditController& inController,
                                                     bool inOffersRunLoop, int inX, int inY,
                                                     int inWidth, int inHeight,
                                                     std::string& outError);
    // Removes the view from the window and releases it.
    ~CHostEditor();
    CHostEditor(const CHostEditor&) = delete;
    CHostEditor& operator=(const CHostEditor&) = delete;

    Steinberg::IPlugView& View() { return *mView; }
    CHostWindow& Window() { return *mWindow; }
    CHostFrame& Frame() { return *mFrame; }
    // The host's loop for inMs: the run loop when offered, else a plain wait.
    void Serve(int inMs);
    // Serves until inDone() holds; false when it does not within inHangGuardMs.
    bool ServeUntil(const std::function<bool()>& inDone, int inHangGuardMs);

private:
    CHostEditor() = default;

    std::unique_ptr<CHostWindow> mWindow;
    std::unique_ptr<CHostFrame> mFrame;
    Steinberg::IPlugView* mView = nullptr;
    bool mOffersRunLoop = false;
    bool mAttached = false;
};
} // namespace Talvesk::Vst3Host
