/*
 * Reads optional and list-valued attributes from description nodes and looks up predefined styles
 * by name. Absence is an ordinary result here, giving null, an empty value or the caller's
 * default, whereas an unknown style name throws. The colour list builds on the text list, and
 * constants come from the BasicShared that the caller passes in.
 */
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/exception/CException.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
const rapidxml::xml_node<char>*
FindPredefinedStyle(const rapidxml::xml_attribute<char>* inAttribute, const StyleMap& inStyles)
{
    if (inAttribute == nullptr)
        return nullptr;
    // Built with the explicit size, so the lookup does not rely on the attribute text being
    // zero-terminated.
    const std::string name(inAttribute->value(), inAttribute->value_size());
    const auto found = inStyles.find(name);
    // A name mapped to a null node is treated like an unknown one, so a non-null attribute gives
    // either a usable style or an exception.
    if (found == inStyles.end() || found->second == nullptr)
        THROW_EXCEPTION("Style " << name << " not existing");
    return found->second;
}

std::vector<std::string> GetStringListAttribute(std::string_view inName,
                                                const rapidxml::xml_node<char>* inNode,
                                                const rapidxml::xml_node<char>* inStyleNode,
                                                const BasicShared& inShared,
                                                std::string_view inSeparators)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        return {};
    // Constants are expanded before the split, so one constant can supply several entries: text
    // that expands to "a,b" gives two pieces when "," is a separator.
    const std::string value =
        inShared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    return SplitString(value, inSeparators, false);
}

std::string GetOptionalAttribute(std::string_view inName, const rapidxml::xml_node<char>& inNode,
                                 const BasicShared& inShared)
{
    // The presence check comes first so that an absent attribute returns empty without reaching
    // the required lookup. The null style keeps a style's value from standing in for the node's
    // own.
    if (XMLUtils::FindAttribute(inName, &inNode, nullptr) == nullptr)
        return {};
    return inShared.GetRequiredAttribute(inName, &inNode, nullptr, {});
}

bool GetOptionalBoolAttribute(std::string_view inName, const rapidxml::xml_node<char>& inNode,
                              const BasicShared& inShared, bool inDefault)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, nullptr);
    if (attribute == nullptr)
        return inDefault;
    return xml_tools::GetBoolAttribute(attribute,
                                       std::string_view(inNode.name(), inNode.name_size()),
                                       Talvesk::ExpressionVariables(inShared.mDoubleConstants));
}

std::vector<juce::Colour> GetColourListAttribute(std::string_view inName,
                                                 const rapidxml::xml_node<char>* inNode,
                                                 const rapidxml::xml_node<char>* inStyleNode,
                                                 const BasicShared& inShared,
                                                 std::string_view inSeparators)
{
    std::vector<juce::Colour> colours;
    // The split comes before the colour evaluation, so a separator must not occur inside a single
    // colour expression, or the expression is cut in two. Colours keep the order of the pieces.
    for (const std::string& piece :
         GetStringListAttribute(inName, inNode, inStyleNode, inShared, inSeparators))
        colours.push_back(AColour::EvaluateColour(piece, inShared));
    return colours;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
