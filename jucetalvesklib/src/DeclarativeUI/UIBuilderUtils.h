#pragma once
// The small readers every widget uses on its description node: the lookup of a predefined
// style on an explicit style map and the list-valued attributes (texts and colours), with the
// node's own attribute first and its style's second.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
using StyleMap = std::map<std::string, const rapidxml::xml_node<char>*>;

// The style named by the attribute's value as written (no constants); null for a null
// attribute. An unknown name throws "Style <name> not existing".
const rapidxml::xml_node<char>*
FindPredefinedStyle(const rapidxml::xml_attribute<char>* inAttribute, const StyleMap& inStyles);

// The attribute (node, else style) with constants resolved, split at any of inSeparators,
// empty pieces dropped; empty when the attribute is absent.
std::vector<std::string> GetStringListAttribute(std::string_view inName,
                                                const rapidxml::xml_node<char>* inNode,
                                                const rapidxml::xml_node<char>* inStyleNode,
                                                const BasicShared& inShared,
                                                std::string_view inSeparators);
// The node's own attribute with constants resolved (strict); empty when it is absent.
std::string GetOptionalAttribute(std::string_view inName, const rapidxml::xml_node<char>& inNode,
                                 const BasicShared& inShared);
// The node's own boolean attribute ("true", "false" or a numeric expression); inDefault when it
// is absent.
bool GetOptionalBoolAttribute(std::string_view inName, const rapidxml::xml_node<char>& inNode,
                              const BasicShared& inShared, bool inDefault);

// The same list, each piece read as a colour (constant name, literal or mix expression).
std::vector<juce::Colour> GetColourListAttribute(std::string_view inName,
                                                 const rapidxml::xml_node<char>* inNode,
                                                 const rapidxml::xml_node<char>* inStyleNode,
                                                 const BasicShared& inShared,
                                                 std::string_view inSeparators);
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
