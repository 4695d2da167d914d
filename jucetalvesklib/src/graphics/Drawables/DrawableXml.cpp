#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

#include <cfloat>
#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib::DrawableXml
{
namespace
{
std::string_view NodeName(const Node* inNode)
{
    return inNode != nullptr ? std::string_view(inNode->name(), inNode->name_size())
                             : std::string_view();
}

} // namespace

bool Has(const std::string& inName, const Node* inNode, const Node* inStyleNode)
{
    return XMLUtils::FindAttribute(inName, inNode, inStyleNode) != nullptr;
}

bool HasPrefix(const std::string& inPrefix, const Node* inNode, const Node* inStyleNode)
{
    return XMLUtils::HasAttributeWithPrefix(inPrefix, inNode, inStyleNode);
}

std::optional<std::string> Text(const std::string& inName, const Node* inNode,
                                const Node* inStyleNode)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

std::optional<std::string> ExpandedText(const std::string& inName, const Node* inNode,
                                        const Node* inStyleNode, const BasicShared& inShared)
{
    const auto text = Text(inName, inNode, inStyleNode);
    if (!text)
        return std::nullopt;
    return inShared.ExpandConstants(*text);
}

std::optional<bool> Bool(const std::string& inName, const Node* inNode, const Node* inStyleNode,
                         const BasicShared& inShared)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        return std::nullopt;
    return xml_tools::GetBoolAttribute(attribute, NodeName(inNode), inShared.mDoubleConstants);
}

std::optional<float> Float(const std::string& inName, const Node* inNode,
                           const Node* inStyleNode, const BasicShared& inShared)
{
    return XMLUtils::GetOptionalFloatAttribute(inName, inNode, inStyleNode,
                                               inShared.mDoubleConstants, FLT_MAX);
}

std::optional<int32_t> Int(const std::string& inName, const Node* inNode,
                           const Node* inStyleNode, const BasicShared& inShared)
{
    return XMLUtils::GetOptionalIntAttribute(inName, inNode, inStyleNode,
                                             inShared.mDoubleConstants,
                                             std::numeric_limits<int32_t>::max());
}

std::optional<juce::Colour> Colour(const std::string& inName, const Node* inNode,
                                   const Node* inStyleNode, const BasicShared& inShared)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        return std::nullopt;
    return AColour::GetColourFromAttribute(attribute, inShared);
}
} // namespace Talvesk::JuceTalveskLib::DrawableXml
