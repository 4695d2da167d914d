#pragma once
// A colour with optional hover and disabled variants, read from an attribute and its "hover-"
// and "disable-" forms; the variant is chosen from the owner's state at paint time.
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::JuceTalveskLib
{
class BasicShared;

struct StateColours
{
    juce::Colour mNormal;
    juce::Colour mHover;
    bool mHasHover = false;
    juce::Colour mDisabled;
    bool mHasDisabled = false;
    const juce::Component* mOwner = nullptr;

    // The colour for the owner's current state.
    juce::Colour Get() const;
};

// Reads inName, "hover-" + inName and "disable-" + inName; an absent plain attribute keeps
// the normal colour as it was.
void ReadStateColours(StateColours& ioColours, const std::string& inName,
                      const rapidxml::xml_node<char>* inNode,
                      const rapidxml::xml_node<char>* inStyleNode, const BasicShared& inShared,
                      const juce::Component* inOwner);
} // namespace Talvesk::JuceTalveskLib
