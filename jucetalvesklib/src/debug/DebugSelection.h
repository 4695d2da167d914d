#pragma once
// The mark the debug tool puts on the component it picked: while it is set, a Shift gesture on
// the component belongs to the component mover, so toggles and sliders leave their value alone.
#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::JuceTalveskLib::Debug
{
inline const juce::Identifier& DebugSelectedProperty()
{
    static const juce::Identifier sName("debug-selected");
    return sName;
}

inline void SetDebugSelected(juce::Component& ioComponent, bool inSelected)
{
    if (inSelected)
        ioComponent.getProperties().set(DebugSelectedProperty(), true);
    else
        ioComponent.getProperties().remove(DebugSelectedProperty());
}

inline bool IsDebugSelected(const juce::Component& inComponent)
{
    return inComponent.getProperties().contains(DebugSelectedProperty());
}

// A Shift gesture on the picked component, which the mover takes.
inline bool IsDebugMoveGesture(const juce::Component& inComponent, const juce::MouseEvent& inEvent)
{
    return inEvent.mods.isShiftDown() && IsDebugSelected(inComponent);
}
} // namespace Talvesk::JuceTalveskLib::Debug
