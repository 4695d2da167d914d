#pragma once
// A stand-in for the editor's root view until the editor view lands: only its type, which the
// parameter selector's factory checks the build's root component against.
#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::JuceTalveskLib
{
// The editor's root view component type.
class ZudadViewComp : public juce::Component
{
};
} // namespace Talvesk::JuceTalveskLib
