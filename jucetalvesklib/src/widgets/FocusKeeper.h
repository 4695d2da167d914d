#pragma once
// Keeps the keyboard focus on a component while raised. A window that learns late that it has the
// window system's focus again (a host or window manager moved it away and back as the click that
// opened the component arrived) gives the toolkit's focus to its own component, or back to the
// one that had it before, and the component that took it since hears nothing; when the focus so
// goes to a component around this one, it comes back. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::JuceTalveskLib
{
class FocusKeeper : private juce::FocusChangeListener
{
public:
    // inKept takes the focus back; inOwner is the component it stands for (itself, or the box
    // around an editor): the focus moving to inOwner itself is no loss.
    FocusKeeper(juce::Component& inKept, juce::Component& inOwner, bool inDropWhenFocusLeaves);
    ~FocusKeeper() override;
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

    void Raise();
    void Drop();
    bool IsRaised() const { return mRaised; }
    // inFocused, which holds the focus now, is a component around the owner that took it.
    bool TookFrom(const juce::Component* inFocused) const;
    void GiveBack() { mKept.grabKeyboardFocus(); }

private:
    void globalFocusChanged(juce::Component* inFocused) override;

    juce::Component& mKept;
    juce::Component& mOwner;
    bool mDropWhenFocusLeaves;
    bool mRaised = false;
};
} // namespace Talvesk::JuceTalveskLib
