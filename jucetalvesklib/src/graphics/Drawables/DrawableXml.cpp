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
    const Attribute* attribute = XMLUtils::FindAttribute(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

std::optional<std::string> ExpandedText(const std::string& inName, const Node* inNode,
                                        const Node* inStyleNode, const BasicShared& inShared)
{
    return Reader(inNode, inStyleNode, inShared).Text(inName);
}

std::optional<bool> Bool(const std::string& inName, const Node* inNode, const Node* inStyleNode,
                         const BasicShared& inShared)
{
    return Reader(inNode, inStyleNode, inShared).Bool(inName);
}

std::optional<float> Float(const std::string& inName, const Node* inNode,
                           const Node* inStyleNode, const BasicShared& inShared)
{
    return Reader(inNode, inStyleNode, inShared).Float(inName);
}

std::optional<int32_t> Int(const std::string& inName, const Node* inNode,
                           const Node* inStyleNode, const BasicShared& inShared)
{
    return Reader(inNode, inStyleNode, inShared).Int(inName);
}

std::optional<juce::Colour> Colour(const std::string& inName, const Node* inNode,
                                   const Node* inStyleNode, const BasicShared& inShared)
{
    return Reader(inNode, inStyleNode, inShared).Colour(inName);
}

const Attribute* Reader::Find(std::string_view inName) const
{
    return XMLUtils::FindAttribute(inName, mNode, mStyle);
}

bool Reader::HasPrefix(std::string_view inPrefix) const
{
    return XMLUtils::HasAttributeWithPrefix(inPrefix, mNode, mStyle);
}

std::string_view Reader::NodeName() const
{
    return DrawableXml::NodeName(mNode);
}

std::optional<std::string> Reader::Raw(std::string_view inName) const
{
    return DrawableXml::Text(std::string(inName), mNode, mStyle);
}

std::optional<std::string> Reader::Text(std::string_view inName) const
{
    std::optional<std::string> text = Raw(inName);
    if (text)
        *text = mShared.ExpandConstants(*text);
    return text;
}

std::optional<bool> Reader::Bool(std::string_view inName) const
{
    const Attribute* attribute = Find(inName);
    if (attribute == nullptr)
        return std::nullopt;
    return xml_tools::GetBoolAttribute(attribute, NodeName(), mShared.mDoubleConstants);
}

std::optional<float> Reader::Float(std::string_view inName, float inMax) const
{
    return XMLUtils::GetOptionalFloatAttribute(inName, mNode, mStyle, mShared.mDoubleConstants,
                                               inMax);
}

std::optional<int32_t> Reader::Int(std::string_view inName, int32_t inMax) const
{
    return XMLUtils::GetOptionalIntAttribute(inName, mNode, mStyle, mShared.mDoubleConstants,
                                             inMax);
}

std::optional<juce::Colour> Reader::Colour(std::string_view inName) const
{
    const Attribute* attribute = Find(inName);
    if (attribute == nullptr)
        return std::nullopt;
    return AColour::GetColourFromAttribute(attribute, mShared);
}

void Reader::Read(std::string_view inName, bool& ioValue) const
{
    ioValue = Bool(inName).value_or(ioValue);
}

void Reader::Read(std::string_view inName, float& ioValue) const
{
    ioValue = Float(inName).value_or(ioValue);
}

void Reader::Read(std::string_view inName, int32_t& ioValue) const
{
    ioValue = Int(inName).value_or(ioValue);
}

void Reader::Read(std::string_view inName, juce::Colour& ioValue) const
{
    ioValue = Colour(inName).value_or(ioValue);
}

void Reader::Read(std::string_view inName, std::string& ioValue) const
{
    ioValue = Text(inName).value_or(ioValue);
}
} // namespace Talvesk::JuceTalveskLib::DrawableXml
