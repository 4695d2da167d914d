#pragma once
// The attribute readers the drawables share: each looks the attribute up on the node, else on
// its predefined style node, and gives nothing when it is absent.
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::JuceTalveskLib
{
class BasicShared;

namespace DrawableXml
{
using Node = rapidxml::xml_node<char>;

bool Has(const std::string& inName, const Node* inNode, const Node* inStyleNode);
// True when the node or its style has an attribute whose name starts with inPrefix.
bool HasPrefix(const std::string& inPrefix, const Node* inNode, const Node* inStyleNode);
// The raw text.
std::optional<std::string> Text(const std::string& inName, const Node* inNode,
                                const Node* inStyleNode);
// The text with the build's string constants applied.
std::optional<std::string> ExpandedText(const std::string& inName, const Node* inNode,
                                        const Node* inStyleNode, const BasicShared& inShared);
// "0", "false", "1", "true" or a whole ${name} numeric constant.
std::optional<bool> Bool(const std::string& inName, const Node* inNode, const Node* inStyleNode,
                         const BasicShared& inShared);
// An arithmetic expression over the numeric constants, at most FLT_MAX.
std::optional<float> Float(const std::string& inName, const Node* inNode,
                           const Node* inStyleNode, const BasicShared& inShared);
// The same truncated to an integer, at most INT32_MAX.
std::optional<int32_t> Int(const std::string& inName, const Node* inNode,
                           const Node* inStyleNode, const BasicShared& inShared);
// A colour expression (literal, named colour, constant, mix).
std::optional<juce::Colour> Colour(const std::string& inName, const Node* inNode,
                                   const Node* inStyleNode, const BasicShared& inShared);
} // namespace DrawableXml
} // namespace Talvesk::JuceTalveskLib
