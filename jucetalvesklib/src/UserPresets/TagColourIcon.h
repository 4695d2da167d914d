#pragma once
// The tag colour icon of the preset menus: a filled disc for a tag the preset carries, a ring
// for the others, on a 100 x 100 transparent image.
#include <juce_graphics/juce_graphics.h>

#include <string_view>

namespace Talvesk::JuceTalveskLib::UserPresets
{
// Throws CException "Attribute color malformed <text>" for a colour text that does not parse.
juce::Image MakeTagColourIcon(std::string_view inColour, bool inFilled);
} // namespace Talvesk::JuceTalveskLib::UserPresets
