#pragma once
// The editor's named colours and the colour text syntax of the GUI description.
//
// AColour is a fixed table of named interface colours, filled with built-in defaults on
// creation; the look-and-feel description overwrites entries, never adds any. Colour texts
// ("#ff8000", "red", "BG/50", "mix(a,b,0.25)", a colour constant) are evaluated against the
// constants of the current build.
#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <rapidxml/rapidxml.hpp>

#include "basictools/singleton/CSingleton.h"

namespace Talvesk::JuceTalveskLib
{
class BasicShared;

class AColour : public CSingleton<AColour>
{
public:
    using Node = rapidxml::xml_node<char>;
    using Attribute = rapidxml::xml_attribute<char>;

    // The table's colour; an unknown name is logged once per name and drawn opaque red.
    juce::Colour GetColour(const std::string& inName);
    // Overwrites an entry; an unknown name throws "Colour <name> not defined.".
    void SetColour(const std::string& inName, juce::Colour inColour);
    const std::map<std::string, juce::Colour>& GetTable() const { return mColours; }

    // A colour name of the toolkit, "white", or hexadecimal RRGGBB / AARRGGBB behind an
    // optional "#" or "0x". Never throws.
    static std::optional<juce::Colour> ParseColourString(std::string_view inText);
    // Throws "Attribute color malformed <text>".
    static juce::Colour ParseColourStringOrThrow(std::string_view inText);
    // A colour constant by name; "${NAME}" and "{NAME}" name it too.
    static std::optional<juce::Colour> FindColourConstant(std::string_view inName,
                                                          const BasicShared& inShared);
    // A full colour text: a mix(...) expression, CONSTANT/alpha percent, a constant, a literal.
    static juce::Colour EvaluateColour(const std::string& inText, const BasicShared& inShared);
    // A null attribute throws "Attribute color empty - should be tested before calling function".
    static juce::Colour GetColourFromAttribute(const Attribute* inAttribute,
                                               const BasicShared& inShared);

private:
    friend class CSingleton<AColour>;
    AColour();

    std::map<std::string, juce::Colour> mColours;
    std::set<std::string> mReportedMissing;
};

// The node's (else its style node's) colour attribute; missing throws
// "<context>: Attribute (<name>) required not defined".
juce::Colour GetRequiredColourAttribute(std::string_view inName, const AColour::Node* inNode,
                                        const AColour::Node* inStyleNode,
                                        const BasicShared& inShared, std::string_view inContext);
// The same with a default for a missing attribute.
juce::Colour GetColourAttribute(std::string_view inName, const AColour::Node* inNode,
                                const AColour::Node* inStyleNode, juce::Colour inDefault,
                                const BasicShared& inShared);

// Hexadecimal AARRGGBB as the widgets read it: leading blanks skipped, optional "0x", reading
// stops at the first non-digit. No digit, or more than 32 bits, gives transparent white; six
// digits leave alpha 0.
juce::Colour ParseHexColour(std::string_view inText);
} // namespace Talvesk::JuceTalveskLib
