/*
 * Listens to the desktop's focus changes between Raise and Drop and hands the focus back when a
 * parent of the owner takes it. The destructor drops as well, so the desktop keeps no pointer to a
 * dead listener.
 */
#include "jucetalvesklib/src/widgets/FocusKeeper.h"

namespace Talvesk::JuceTalveskLib
{
FocusKeeper::FocusKeeper(juce::Component& inKept, juce::Component& inOwner, bool inDropWhenFocusLeaves)
    : mKept(inKept), mOwner(inOwner), mDropWhenFocusLeaves(inDropWhenFocusLeaves)
{
}

FocusKeeper::~FocusKeeper()
{
    Drop();
}

void FocusKeeper::Raise()
{
    // The flag keeps repeated calls to a single registration.
    if (!mRaised)
        juce::Desktop::getInstance().addFocusChangeListener(this);
    mRaised = true;
}

void FocusKeeper::Drop()
{
    if (mRaised)
        juce::Desktop::getInstance().removeFocusChangeListener(this);
    mRaised = false;
}

bool FocusKeeper::TookFrom(const juce::Component* inFocused) const
{
    return mRaised && inFocused != nullptr && inFocused != &mKept && inFocused->isParentOf(&mOwner) &&
           mOwner.isShowing();
}

void FocusKeeper::globalFocusChanged(juce::Component* inFocused)
{
    // Giving back causes another focus change, but TookFrom is false for the kept component, so
    // this does not repeat.
    if (TookFrom(inFocused))
    {
        GiveBack();
        return;
    }
    // Another component took the focus (or the window lost it): the keeping ends with that.
    if (mDropWhenFocusLeaves && inFocused != nullptr && inFocused != &mOwner &&
        !mOwner.isParentOf(inFocused))
        Drop();
}
} // namespace Talvesk::JuceTalveskLib
