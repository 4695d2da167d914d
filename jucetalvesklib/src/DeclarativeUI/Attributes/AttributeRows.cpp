#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"

#include <cfloat>
#include <climits>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
RowSource::RowSource(const Node* inNode, SShared& ioShared)
    : mNode(inNode), mStyle(ioShared.GetStyleNode(inNode)), mShared(ioShared),
      mVariables(ioShared.mDoubleConstants), mElement(inNode->name(), inNode->name_size())
{
}

std::optional<float> RowSource::Real(std::string_view inName) const
{
    return XMLUtils::GetOptionalFloatAttribute(inName, mNode, mStyle, mVariables, FLT_MAX);
}

std::optional<int32_t> RowSource::Integer(std::string_view inName) const
{
    return XMLUtils::GetOptionalIntAttribute(inName, mNode, mStyle, mVariables, INT_MAX);
}

std::optional<bool> RowSource::Flag(std::string_view inName) const
{
    return DrawableXml::Bool(std::string(inName), mNode, mStyle, mShared);
}

std::optional<juce::Colour> RowSource::Colour(std::string_view inName) const
{
    return DrawableXml::Colour(std::string(inName), mNode, mStyle, mShared);
}

std::optional<std::string> RowSource::Text(std::string_view inName) const
{
    return DrawableXml::ExpandedText(std::string(inName), mNode, mStyle, mShared);
}
bool RowSource::Has(std::string_view inName) const
{
    return DrawableXml::Has(std::string(inName), mNode, mStyle);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
