/*
 * Draws a tree of components and passes visibility changes, events and messages through it.
 * Display draws at once and starts the refresh timer; calls made while it runs only set
 * mRefreshPending, which timerCallback turns into a single draw. A component counts as visible
 * only when its own flag and its ancestors' flags are on, so UpdateVisibility walks the subtree
 * after a change. Until OnChildrenBuilt sets mBuilt, a component neither draws nor handles events.
 */
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"

#include <exception>
#include <functional>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::WrapperLib
{
namespace
{
// A slot runs inside whoever emitted the signal: its errors end there, logged.
template <typename Function> void Guarded(const std::string& inName, const char* inSlot,
                                          Function&& inFunction)
{
    try
    {
        inFunction();
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError, inName << " " << inSlot << ": " << inError.what());
    }
}
} // namespace

SysexComponent::SysexComponent(std::string inName) : mName(std::move(inName))
{
    RegisterSignal<void()>("Shown", &mShown);
    RegisterSignal<void()>("Hidden", &mHidden);
    RegisterSignal<void(int)>("VisibilityChanged", &mVisibilityChanged);
    RegisterSlot<void(const std::string&)>(
        "SetText", [this](const std::string& inText)
        { Guarded(mName, "SetText", [&] { SetText(inText); }); });
    RegisterSlot<void(const std::string&)>(
        "SetColor", [this](const std::string& inText)
        { Guarded(mName, "SetColor", [&] { SetColourText(inText); }); });
    // Clears the colour without a redraw, as an empty SetColor text does.
    RegisterSlot<void()>("ResetColor", [this] { mColour.reset(); });
    RegisterSlot<void(int)>("ShowComponent", [this](int inShow)
                            { Guarded(mName, "ShowComponent", [&] { SetVisible(inShow != 0); }); });
    // The argument is the inverse of ShowComponent's: HideComponent(1) hides, HideComponent(0)
    // shows.
    RegisterSlot<void(int)>("HideComponent", [this](int inHide)
                            { Guarded(mName, "HideComponent", [&] { SetVisible(inHide == 0); }); });
}

SysexComponent::~SysexComponent()
{
    stopTimer(kRefreshTimer);
}

void SysexComponent::timerCallback(int inTimerId)
{
    if (inTimerId != kRefreshTimer)
        return;
    try
    {
        if (mRefreshPending)
        {
            TLOG("controllers", eLogDebug, mName << " DisplayImpl() in timerCallback()");
            // Cleared before Draw, so a draw that throws is not repeated; the timer is stopped
            // below in that case too, and the next Display can draw at once.
            mRefreshPending = false;
            Draw();
        }
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError, mName << " refresh failed: " << inError.what());
    }
    stopTimer(kRefreshTimer);
}

void SysexComponent::Draw()
{
    ++mDrawCount;
    DisplayImpl();
}

void SysexComponent::SendSysex(const std::vector<uint8_t>& inMessage)
{
    if (mParent != nullptr)
        mParent->SendSysex(inMessage);
}

// Returns nullptr for a null or already parented component. The returned pointer stays valid while
// mChildren grows, because the vector moves only the unique_ptrs.
SysexComponent* SysexComponent::AddChild(std::unique_ptr<SysexComponent> inChild)
{
    if (!inChild || inChild->mParent != nullptr)
        return nullptr;
    inChild->mParent = this;
    mChildren.push_back(std::move(inChild));
    return mChildren.back().get();
}

bool SysexComponent::IsEffectivelyVisible() const
{
    for (const SysexComponent* component = this; component != nullptr;
         component = component->mParent)
        if (!component->mVisible)
            return false;
    return true;
}

void SysexComponent::Display(bool inRecursive)
{
    TLOG("controllers", eLogInfo, "Display component " << mName);
    const bool children = ShouldDisplayChildren();
    if (mBuilt && IsEffectivelyVisible())
    {
        // Ten calls while the timer runs cost one later draw. A component that draws only when
        // needed starts no timer: it relies on SetNeedsDisplay, and without that the return skips
        // its children too.
        if (isTimerRunning(kRefreshTimer))
            mRefreshPending = true;
        else if (mDisplayOnlyWhenNeeded && !mNeedsDisplay)
            return;
        else
        {
            // Flags and timer change only after Draw returns, so after a throw mNeedsDisplay is
            // still set and the next Display tries again.
            Draw();
            mRefreshPending = false;
            if (mDisplayOnlyWhenNeeded)
                mNeedsDisplay = false;
            else
            {
                TLOG("controllers", eLogDebug, "startTimer(Refresh) in " << mName);
                startTimer(kRefreshTimer, kRefreshPeriodMs);
            }
        }
    }
    if (children && inRecursive)
        for (const auto& child : mChildren)
            child->Display(true);
}

bool SysexComponent::DispatchEvent(const HardwareEvent& inEvent)
{
    if (!IsEffectivelyVisible())
        return false;
    // An unbuilt component is passed over, but its children are still asked, in the order they
    // were added.
    if (mBuilt && HandleEvent(inEvent))
        return true;
    for (const auto& child : mChildren)
        if (child->DispatchEvent(inEvent))
            return true;
    return false;
}

void SysexComponent::UpdateVisibility()
{
    if (!mBuilt)
        return;
    const bool effective = IsEffectivelyVisible();
    mVisibilityChanged(effective ? 1 : 0);
    if (effective)
        mShown();
    else
    {
        mHidden();
        // Ends the refresh window, so that a component shown again draws at once instead of being
        // marked pending.
        stopTimer(kRefreshTimer);
    }
    for (const auto& child : mChildren)
        child->UpdateVisibility();
    Display(true);
}

void SysexComponent::SetText(const std::string& inText)
{
    mText = inText;
    Display(true);
}

void SysexComponent::SetColourText(const std::string& inText)
{
    if (inText.empty())
    {
        mColour.reset();
        return;
    }
    // Parsing throws before SetColour runs, so a malformed text leaves the previous colour in
    // place.
    SetColour(JuceTalveskLib::AColour::ParseColourStringOrThrow(inText));
}

void SysexComponent::SetColour(std::optional<juce::Colour> inColour)
{
    mColour = inColour;
    if (mColour)
        Display(true);
}

void SysexComponent::SetVisible(bool inVisible)
{
    if (inVisible == mVisible)
        return;
    // Before the build the flag is only stored, since UpdateVisibility returns at once.
    mVisible = inVisible;
    UpdateVisibility();
}
} // namespace Talvesk::WrapperLib
