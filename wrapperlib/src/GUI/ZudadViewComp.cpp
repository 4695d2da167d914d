/*
 * Connects the GUI description's named signals and slots to the host view, and keeps the editor's
 * height in step with the display. SetBaseView finds the host and starts the timer, whose ticks
 * run UpdateSize. That method compares the height the GUI wishes with what GetAvailableHeight
 * allows, reports through a signal whether the editor could grow, and applies a height once it was
 * requested. In optimise-size mode it also caps the height on each tick, and LayoutChildren holds
 * the ticks back while layouts keep coming.
 */
#include "wrapperlib/src/GUI/ZudadViewComp.h"

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"

#include <algorithm>

namespace Talvesk::WrapperLib
{
// The strings are the names under which the signals are registered, so changing one cuts off
// whatever connects by that name, even though the member keeps working.
ZudadViewComp::ZudadViewComp(const std::string& inName) : UI::ViewComp(inName)
{
    RegisterSignal<void(const std::string&)>("CurrentGuiVariation", &mCurrentGuiVariation);
    RegisterSignal<void()>("CurrentGuiBuildInvalid", &mCurrentGuiBuildInvalid);
    RegisterSignal<void(int)>("CurrentSlotEdited", &mCurrentSlotEdited);
    RegisterSignal<void()>("SlotLoaded", &mSlotLoaded);
    RegisterSignal<void()>("KeyPressedEchap", &mKeyPressedEchap);
    RegisterSignal<void(int)>("SetAudioSettingsEnabled", &mSetAudioSettingsEnabled);
    RegisterSignal<void()>("GuiLoaded", &mGuiLoaded);
    RegisterSignal<void(int)>("CanOptimizeSize", &mCanOptimizeSize);
    RegisterSignal<void()>("BaseViewLoaded", &mBaseViewLoaded);
    RegisterSignal<void(int)>("UpOrDownArrowKeyPressed", &mUpOrDownArrowKeyPressed);
    RegisterSignal<void(int)>("LeftOrRightArrowKeyPressed", &mLeftOrRightArrowKeyPressed);
    RegisterSlots();
}

ZudadViewComp::~ZudadViewComp()
{
    // The signals are declared after the timer and would be destroyed before it. Stopping it here
    // keeps a tick from running UpdateSize, which emits one of them, on a half-destroyed object.
    mSizeUpdater.reset();
}

void ZudadViewComp::RegisterSlots()
{
    // Without a host view, or with one that has no standalone notifier, the slot does nothing.
    RegisterSlot<void()>("OpenAudioSettings", [this] {
        if (mHostView != nullptr)
            if (StandaloneHostNotifier* notifier = mHostView->GetStandaloneNotifier())
                notifier->OpenAudioSettings();
    });
    RegisterSlot<void()>("OpenAbout", [this] {
        if (mHostView != nullptr)
            mHostView->OpenAboutBox();
    });
    RegisterSlot<void()>("OptimizeSize", [this] {
        // Set first, because the UpdateSize call right after it consumes the request.
        mSizeUpdateRequested = true;
        UpdateSize();
    });
    RegisterSlot<void()>("Automap", [this] {
        if (mHostView != nullptr)
            mHostView->Automap();
    });
    RegisterSlot<void()>("FocusSearchBar", [this] {
        if (mHostView != nullptr)
            mHostView->FocusSearchBar();
    });
    RegisterSlot<void()>("ZoomIn", [this] {
        if (mHostView != nullptr)
            mHostView->Zoom(true);
    });
    RegisterSlot<void()>("ZoomOut", [this] {
        if (mHostView != nullptr)
            mHostView->Zoom(false);
    });
}

void ZudadViewComp::SetBaseView(juce::Component* inView)
{
    // Two independent casts: a BaseView need not be an IZudadHostView, and a null view makes both
    // null, which detaches the root and drops the timer.
    AttachToHost(dynamic_cast<UI::BaseView*>(inView));
    mHostView = dynamic_cast<IZudadHostView*>(inView);
    if (mHostView != nullptr)
    {
        // Replaces any earlier updater, whose destructor stops both of its timers.
        mSizeUpdater = std::make_unique<SizeUpdaterTimer>(*this);
        if (mHostView->IsOptimiseSizeMode())
            mSizeUpdater->startTimer(kPostponeTimer, kPostponeMs);
        else
            mSizeUpdater->startTimer(kUpdateTimer, kUpdatePeriodMs);
    }
    else
        mSizeUpdater.reset();
    // Emitted last, so that receivers find the host view and the timer already in place.
    if (inView != nullptr)
        mBaseViewLoaded();
}

bool ZudadViewComp::IsSizeUpdaterRunning(int inTimer) const
{
    return mSizeUpdater != nullptr && mSizeUpdater->isTimerRunning(inTimer);
}

void ZudadViewComp::SizeUpdaterTimer::timerCallback(int inTimerId)
{
    if (inTimerId == kUpdateTimer)
    {
        mRoot.UpdateSize();
        return;
    }
    // The postpone timer fires once and hands over to the periodic one: after a layout at 0 ms it
    // ends at about 1000 ms, and the first size update follows at about 1100 ms.
    stopTimer(kPostponeTimer);
    startTimer(kUpdateTimer, kUpdatePeriodMs);
}

void ZudadViewComp::SetupRenderContext()
{
    // Zero differs from a real display's scale, so the next UpdateSize that finds a host and a
    // display refreshes for the scale again.
    mLastDisplayScale = 0.0f;
    UI::ViewComp::SetupRenderContext();
}

void ZudadViewComp::LayoutChildren()
{
    UI::ViewComp::LayoutChildren();
    if (mHostView == nullptr || !mHostView->IsOptimiseSizeMode() || mSizeUpdater == nullptr)
        return;
    // Each layout postpones the next size update by one second.
    if (mSizeUpdater->isTimerRunning(kUpdateTimer))
        mSizeUpdater->stopTimer(kUpdateTimer);
    else if (mSizeUpdater->isTimerRunning(kPostponeTimer))
        mSizeUpdater->stopTimer(kPostponeTimer);
    // Started afresh, so the full second counts from the latest layout.
    mSizeUpdater->startTimer(kPostponeTimer, kPostponeMs);
}

void ZudadViewComp::ResizeHost()
{
    if (mHostView == nullptr)
    {
        UI::ViewComp::ResizeHost();
        return;
    }
    // setBounds calls the host's resized() before it returns; the raised flag lets the host know
    // during that call that the root caused the change.
    mHostView->SetResizingHost(true);
    mHostView->GetViewComponent().setBounds(0, 0, getWidth(), getHeight());
    mHostView->SetResizingHost(false);
}

int32_t ZudadViewComp::GetAvailableHeight() const
{
    const float zoom = GetScaleFactor();
    // Outside optimise-size mode the result never falls below this, even on a shorter screen: a
    // zoom of 1.5 gives 1725.
    int32_t minimum = static_cast<int32_t>(zoom * 1150.0f);
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenPosition());
    // With no display known there is no limit.
    if (display == nullptr)
        return INT_MAX;
    int32_t height = 0;
    if (mHostView != nullptr && mHostView->GetViewComponent().isVisible())
    {
        // From the host's top edge to the bottom of the usable area: bottom 1040 and top 200 leave
        // 840. Optimise-size mode turns that into 772 and returns it; otherwise a zoom of 1 raises
        // it to 1150.
        height = display->userArea.getBottom() - mHostView->GetViewComponent().getScreenY();
        if (mHostView->IsOptimiseSizeMode())
        {
            height -= 68;
            minimum = 0;
        }
    }
    else
    {
        height = display->userArea.getHeight() - getY();
        if (getParentComponent() != nullptr)
            height -= 2 * GetWindowFrameMetrics().mPaddedBorder +
                      GetWindowFrameMetrics().mCaptionHeight;
    }
    return std::max(height, minimum);
}

void ZudadViewComp::UpdateSize()
{
    const int32_t wished = GetRequestedHeight();
    if (mHostView != nullptr && mHostView->IsOptimiseSizeMode())
    {
        // In this mode the cap itself is at least 500, however little room is left. With 900
        // wished and 772 available, the first pass sets 772 and remembers it, and the next pass
        // finds both values equal and changes nothing.
        const float available = std::max(500.0f, static_cast<float>(GetAvailableHeight()));
        const float capped = std::min(static_cast<float>(wished), available);
        if (capped != static_cast<float>(mAppliedMaxHeight))
            SetHeight(static_cast<int32_t>(capped));
        if (available != static_cast<float>(mAppliedMaxHeight))
        {
            mAppliedMaxHeight = static_cast<int32_t>(available);
            repaint();
        }
    }
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenPosition());
    if (mHostView != nullptr && display != nullptr &&
        static_cast<float>(display->scale) != mLastDisplayScale)
    {
        // Remembered before the refresh, so one change of scale asks for one refresh rather than
        // one per tick.
        mLastDisplayScale = static_cast<float>(display->scale);
        mHostView->RefreshForDisplayScale();
    }
    const int32_t fitting = std::min(wished, GetAvailableHeight());
    // With 1400 wished, 1150 available and a current height of 900, the editor can grow and the
    // signal sends 1. It is emitted on a change, not on each tick.
    const bool canOptimise = fitting > getHeight();
    if (canOptimise != mCanOptimise)
    {
        mCanOptimise = canOptimise;
        mCanOptimizeSize(canOptimise ? 1 : 0);
    }
    // A GUI that failed to build requests no height: its error screen keeps its size.
    if (mSizeUpdateRequested && wished > 0)
    {
        // The request is cleared only here, so one made while no height is wished waits for a
        // later update.
        setBounds(getX(), getY(), getWidth(), fitting);
        mSizeUpdateRequested = false;
    }
}

void ZudadViewComp::ShowSplash(const std::string& inInstrument)
{
    // "Piano" gives "images/instrument_splash/Piano.jpg".
    mCurrentGuiVariation(inInstrument.empty()
                             ? std::string()
                             : "images/instrument_splash/" + inInstrument + ".jpg");
}

bool ZudadViewComp::keyPressed(const juce::KeyPress& inKey)
{
    const int code = inKey.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // Up sends 1 and down 0. Returning true consumes the key, so the base class does not see
        // it.
        mUpOrDownArrowKeyPressed(code == juce::KeyPress::upKey ? 1 : 0);
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        // Right sends 1 and left 0.
        mLeftOrRightArrowKeyPressed(code == juce::KeyPress::rightKey ? 1 : 0);
        return true;
    }
    return UI::ViewComp::keyPressed(inKey);
}
} // namespace Talvesk::WrapperLib
