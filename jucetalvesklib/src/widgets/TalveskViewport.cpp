/*
 * Extends the JUCE viewport with its own wheel handling, adjustable scroll bar extents and
 * listeners for the visible area. Wheel movement is turned into pixels and used up axis by axis,
 * and what is left goes to the parent component. Since the toolkit places the bars itself, the
 * bands are applied again after each resize and each change of the visible area. The step sizes
 * and the permissions to scroll without a bar are kept here as well as in the base class, so both
 * must be set together.
 */
#include "jucetalvesklib/src/widgets/TalveskViewport.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::Widgets
{
TalveskViewport::TalveskViewport(const juce::String& inName) : juce::Viewport(inName)
{
    juce::Viewport::setSingleStepSizes(mSingleStepX, mSingleStepY);
    getVerticalScrollBar().addComponentListener(&mBarFollower);
    getHorizontalScrollBar().addComponentListener(&mBarFollower);
}

// Listeners are not owned; the set goes with the viewport, so none is called after it.
TalveskViewport::~TalveskViewport()
{
    // The follower is a member and is destroyed before the base class that owns the bars, so it
    // has to be unregistered here.
    getVerticalScrollBar().removeComponentListener(&mBarFollower);
    getHorizontalScrollBar().removeComponentListener(&mBarFollower);
    mListeners.clear();
}



void TalveskViewport::AddListener(IListener* inListener)
{
    // Null and duplicates are ignored, so a listener is told once per change and a single
    // RemoveListener takes it out.
    if (inListener != nullptr && std::find(mListeners.begin(), mListeners.end(), inListener) == mListeners.end())
        mListeners.push_back(inListener);
}

void TalveskViewport::RemoveListener(IListener* inListener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), inListener), mListeners.end());
}

void TalveskViewport::SetScrollBarsShown(bool inShowVertical, bool inShowHorizontal, bool inAllowVerticalWithoutBar,
                                         bool inAllowHorizontalWithoutBar)
{
    // Kept because CanScrollVertically and CanScrollHorizontally read them. Using the toolkit's
    // setter directly would leave these copies out of date.
    mAllowVerticalWithoutBar = inAllowVerticalWithoutBar;
    mAllowHorizontalWithoutBar = inAllowHorizontalWithoutBar;
    setScrollBarsShown(inShowVertical, inShowHorizontal, inAllowVerticalWithoutBar, inAllowHorizontalWithoutBar);
}

void TalveskViewport::SetSingleStepSizes(int inStepX, int inStepY)
{
    mSingleStepX = inStepX;
    mSingleStepY = inStepY;
    setSingleStepSizes(inStepX, inStepY);
}

bool TalveskViewport::CanScrollVertically()
{
    return mAllowVerticalWithoutBar || getVerticalScrollBar().isVisible();
}

bool TalveskViewport::CanScrollHorizontally()
{
    return mAllowHorizontalWithoutBar || getHorizontalScrollBar().isVisible();
}

int TalveskViewport::WheelPixels(float inDelta, int inSingleStep)
{
    if (inDelta == 0.0f)
        return 0;
    const float t = inDelta * static_cast<float>(kWheelStepFactor) * static_cast<float>(inSingleStep);
    // The cast drops the fraction, so a small movement would be lost without the limit of one
    // pixel: 0.3 becomes 1 and -0.3 becomes -1, while -2.7 becomes -2.
    return static_cast<int>(t >= 0.0f ? std::max(t, 1.0f) : std::min(t, -1.0f));
}

bool TalveskViewport::UseMouseWheel(const juce::MouseEvent& inEvent, juce::MouseWheelDetails& ioWheel)
{
    // The deltas are left untouched here, so mouseWheelMove passes the whole movement to the
    // parent.
    if (inEvent.mods.isAltDown() || inEvent.mods.isCtrlDown() || inEvent.mods.isCommandDown())
        return false;
    const bool canV = CanScrollVertically();
    const bool canH = CanScrollHorizontally();
    if (!canV && !canH)
        return false;
    const int dx = WheelPixels(ioWheel.deltaX, mSingleStepX);
    const int dy = WheelPixels(ioWheel.deltaY, mSingleStepY);
    const bool shift = inEvent.mods.isShiftDown();
    const juce::Point<int> start = getViewPosition();
    juce::Point<int> p = start;
    // A delta set to zero counts as used. When both axes can scroll, a diagonal movement uses
    // both; when just the horizontal one can, and shift is up, deltaY stays for the parent.
    if (dx != 0 && dy != 0 && canH && canV)
    {
        p.x -= dx;
        p.y -= dy;
        ioWheel.deltaX = 0.0f;
        ioWheel.deltaY = 0.0f;
    }
    else if (canH && (dx != 0 || shift))
    {
        ioWheel.deltaX = 0.0f;
        // With shift held, the vertical wheel scrolls sideways, so deltaY is the one used up.
        p.x -= shift ? dy : dx;
        if (shift)
            ioWheel.deltaY = 0.0f;
    }
    else if (canV && dy != 0)
    {
        ioWheel.deltaY = 0.0f;
        p.y -= dy;
    }
    if (p == start)
        return false;
    // The target is not limited to the content before this point, so a movement at the end of the
    // range still counts as used.
    setViewPosition(p);
    return true;
}

void TalveskViewport::mouseWheelMove(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel)
{
    juce::MouseWheelDetails rest = inWheel;
    // The result is not needed: what remains in the copy decides whether the parent is called,
    // with the event converted to its coordinates.
    UseMouseWheel(inEvent, rest);
    if ((rest.deltaX != 0.0f || rest.deltaY != 0.0f) && getParentComponent() != nullptr)
        getParentComponent()->mouseWheelMove(inEvent.getEventRelativeTo(getParentComponent()), rest);
}

void TalveskViewport::resized()
{
    // The base class lays out its bars here, which would overwrite the bands if they were applied
    // first.
    juce::Viewport::resized();
    ApplyScrollBarBands();
}

void TalveskViewport::SetScrollBarBand(bool inVertical, Band inBand)
{
    (inVertical ? mVerticalBand : mHorizontalBand) = inBand;
    ApplyScrollBarBands();
}

void TalveskViewport::ApplyScrollBarBands()
{
    // setBounds below notifies the component listeners of the bar, and mBarFollower is one of
    // them. The flag ends a nested call at once, and the scoped setter resets it on leaving.
    if (mApplyingBands)
        return;
    const juce::ScopedValueSetter<bool> applying(mApplyingBands, true);
    juce::ScrollBar& vertical = getVerticalScrollBar();
    if (vertical.isVisible() && (mVerticalBand.mStart || mVerticalBand.mSize))
    {
        // A part of the band that is not set keeps the toolkit's value: with a start of 20 and no
        // size, a bar 200 high moves to y = 20 and stays 200 high. A negative size becomes 0.
        const int start = mVerticalBand.mStart.value_or(vertical.getY());
        const int size = mVerticalBand.mSize.value_or(vertical.getHeight());
        vertical.setBounds(vertical.getX(), start, vertical.getWidth(), std::max(size, 0));
    }
    juce::ScrollBar& horizontal = getHorizontalScrollBar();
    if (horizontal.isVisible() && (mHorizontalBand.mStart || mHorizontalBand.mSize))
    {
        const int start = mHorizontalBand.mStart.value_or(horizontal.getX());
        const int size = mHorizontalBand.mSize.value_or(horizontal.getWidth());
        horizontal.setBounds(start, horizontal.getY(), std::max(size, 0), horizontal.getHeight());
    }
}

void TalveskViewport::visibleAreaChanged(const juce::Rectangle<int>& inNewVisibleArea)
{
    // The toolkit has just laid its bars out again.
    ApplyScrollBarBands();
    // A copy: a listener may add another while it is told.
    const std::vector<IListener*> listeners = mListeners;
    // Adding to mListeners can move its storage, which would invalidate a loop running over it
    // directly. A listener added during the round is first told at the next change.
    for (IListener* listener : listeners)
        listener->OnVisibleAreaChanged(inNewVisibleArea);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
