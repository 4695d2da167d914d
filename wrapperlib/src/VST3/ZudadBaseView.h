#pragma once
// The editor view the controller hands to the host: on Linux it embeds the editor's component
// as a child of the host's X window, keeps its size in step with the root component, watches
// whether the host window is shown, and gives the frame's run loop to the message thread while
// it is open (see ControllerMessageThread: the host's UI thread then runs the editor). Keys
// reach the embedded window directly. The host's onKeyDown answers true for a key the editor
// already used, and delivers the keys a host offers there to a text field being typed into
// (HostKeys); onKeyUp answers true while such a field is typed into, so that the release stays
// the field's too.
//
// The root decides the size: it is laid out only at the sizes of its GUI size choice. A size
// from the host side (onSize, or a host whose embedding resizes our window, as XEmbed sockets
// do) never reaches the root: the view keeps the root's size and asks the frame to follow.
#include <juce_gui_basics/juce_gui_basics.h>
#include <public.sdk/source/vst/vsteditcontroller.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"

namespace Steinberg::Linux
{
class IRunLoop;
}

namespace Talvesk::WrapperLib
{
class ZudadBaseView;

// What the view embeds: its component and the root that decides the size. The editor glue
// gives the base view holding the built root; tests give plain components.
class IEditorContent
{
public:
    virtual ~IEditorContent() = default;
    virtual juce::Component& GetViewComponent() = 0;
    // Null before a GUI exists.
    virtual juce::Component* GetRoot() = 0;
    // After attaching: the root sets up its render context, refreshes for the display scale,
    // is shown and asks for a size update.
    virtual void RootAttached() {}
    // Before detaching: the root releases its OpenGL context and is hidden.
    virtual void RootRemoved() {}
    // The controller's GUI-visible state follows the host window.
    virtual void HostWindowShownChanged(bool /*inShown*/) {}
    // The editor lost the keyboard focus: shown tooltips go.
    virtual void EditorFocusLost() {}
};

class IEditorContentFactory
{
public:
    virtual ~IEditorContentFactory() = default;
    virtual std::unique_ptr<IEditorContent> CreateContent(ZudadBaseView& inView) = 0;
};

class ZudadBaseView : public Steinberg::Vst::EditorView,
                      public StandaloneHostNotifier,
                      private juce::Timer,
                      private juce::ComponentListener
{
public:
    using RunLoopRegistry = std::function<void(Steinberg::Linux::IRunLoop*, bool inAdd)>;
    // Without a root: what a view may take at most.
    static constexpr int kMaxViewSide = 4096;
    using WindowShownQuery = std::function<bool(uintptr_t inWindow)>;

    static constexpr int kWatchPeriodMs = 100;

    ZudadBaseView(Steinberg::Vst::EditController* inController, IEditorContentFactory& inFactory,
                  Steinberg::ViewRect* inRect = nullptr);
    ~ZudadBaseView() override;

    // The last release stops what the message thread calls into before any destructor runs.
    Steinberg::uint32 PLUGIN_API release() override;

    // IPlugView.
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString inType) override;
    Steinberg::tresult PLUGIN_API attached(void* inParent, Steinberg::FIDString inType) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel(float) override { return Steinberg::kResultFalse; }
    // Keys the host offers go to a text field being typed into (HostKeys); otherwise only a key
    // the editor already used answers true.
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 inKey, Steinberg::int16 inKeyCode,
                                            Steinberg::int16 inModifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16, Steinberg::int16,
                                          Steinberg::int16) override;
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* outSize) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* inNewSize) override;
    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* inFrame) override;
    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* ioRect) override;

    // A registered standalone application enables the root's audio settings.
    void SetHost(IStandaloneHost* inHost) override;
    bool IsStandaloneHostSet() const { return mStandaloneHostSet; }

    // The editor used a key the host will offer through onKeyDown: that call answers true once.
    void MarkKeyConsumed() { mKeyConsumed = true; }
    // Set while the root resizes the view (the root's ResizeHost).
    void SetResizingHost(bool inResizing) { mResizingHost = inResizing; }
    bool IsResizingHost() const { return mResizingHost; }
    // The view takes the root's size and asks the host frame to follow.
    void ResizeToContent(bool inForce);
    bool IsHostWindowShown() const { return mHostWindowShown.load(); }
    bool IsEditorFocused() const { return mEditorFocused.load(); }
    uintptr_t GetParentWindow() const { return mParentWindow; }
    const std::string& GetPlatformType() const { return mPlatformType; }
    IEditorContent& GetContent() { return *mContent; }
    // The 100 ms watch of the host window and the focus (also run by the timer).
    void WatchHostWindow();

    // Seams: the host type and wrapper fact of the size negotiation, the run-loop registry
    // (the message thread by default), the host-window query (the X server by default).
    void SetHostType(int inHostType, bool inUnderVst2Wrapper)
    {
        mHostType = inHostType;
        mUnderVst2Wrapper = inUnderVst2Wrapper;
    }
    void SetRunLoopRegistry(RunLoopRegistry inRegistry)
    {
        mRunLoopRegistry = std::move(inRegistry);
    }
    void SetWindowShownQuery(WindowShownQuery inQuery) { mWindowShownQuery = std::move(inQuery); }

    OBJ_METHODS(ZudadBaseView, Steinberg::Vst::EditorView)

protected:
    // On the message thread, before the view is destroyed: ends the timer and the listeners
    // through which that thread calls into the view. A subclass that listens adds its own.
    virtual void StopMessageThreadCalls();

private:
    void timerCallback() override
    {
        WatchHostWindow();
        DropFirstPicture(false);
    }
    // Paints the editor into the view's window as its background before the window is mapped:
    // the window shows the editor itself from its first moment, not the empty window the first
    // frame would replace. The painting is the first frame's layer, which it then does not paint.
    void ShowFirstPicture();
    // Once the first frame is drawn, or the root has no context (or with inAlways), the window's
    // background and the root's layer painted ahead go.
    void DropFirstPicture(bool inAlways);
    void componentMovedOrResized(juce::Component& inComponent, bool inMoved, bool inResized) override;
    // On the thread of the host's call: the frame's run loop may make it the message thread.
    void RegisterFrameRunLoop();
    void UnregisterFrameRunLoop();
    void NoteAttached(bool inAttached);
    // A size from the host side: with a root, the view component goes back to the root's size;
    // false when the root has another size than inWidth x inHeight. Without a root the size is
    // taken within 1 to kMaxViewSide a side.
    bool KeepRootSize(int inWidth, int inHeight);
    // True the first time the host gives inWidth x inHeight since the view was attached or the
    // root last changed size: only then is the host asked for the root's size. Bounded: a host
    // that gives ever new sizes is answered kMaxOffersAnswered times in all.
    bool FirstOfferOf(int inWidth, int inHeight);
    // Asks the frame to take that size; the host's answer may call onSize, which then asks
    // nothing again. kResultFalse without a frame or from inside such a request.
    Steinberg::tresult AskFrameForSize(int inWidth, int inHeight);
    // Runs a host call on the message thread (a hop when our own thread is the message thread).
    Steinberg::tresult OnMessageThread(const std::function<Steinberg::tresult()>& inCall);

    std::unique_ptr<IEditorContent> mContent;
    uintptr_t mParentWindow = 0;
    bool mKeyConsumed = false;
    std::string mPlatformType;
    bool mResizingHost = false;
    std::atomic<bool> mHostWindowShown{true};
    std::atomic<bool> mEditorFocused{true};
    Steinberg::Linux::IRunLoop* mFrameRunLoop = nullptr;
    bool mAttachedToHost = false;
    bool mAskingFrame = false;
    static constexpr size_t kMaxOffersAnswered = 32;
    std::vector<std::pair<int, int>> mOffersAnswered;
    int mHostType = 0;
    bool mUnderVst2Wrapper = false;
    bool mStandaloneHostSet = false;
    RunLoopRegistry mRunLoopRegistry;
    WindowShownQuery mWindowShownQuery;
    // The window and the pixmap of its first picture while it is set.
    uintptr_t mPictureWindow = 0;
    uintptr_t mPicturePixmap = 0;
};
} // namespace Talvesk::WrapperLib
