/*
 * Chooses a colour from the owner's state at the moment of the call, and fills the variants from
 * XML. Disabled is tested before hover, and a variant that was not read is passed over.
 */
#include "jucetalvesklib/src/graphics/Effects/StateColours.h"

#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
juce::Colour StateColours::Get() const
{
    if (mOwner != nullptr && !mOwner->isEnabled() && mHasDisabled)
        return mDisabled;
    // The true argument counts child components too, so the hover colour holds while the pointer
    // is over a child.
    if (mOwner != nullptr && mOwner->isMouseOver(true) && mHasHover)
        return mHover;
    return mNormal;
}

void ReadStateColours(StateColours& ioColours, const std::string& inName,
                      const rapidxml::xml_node<char>* inNode,
                      const rapidxml::xml_node<char>* inStyleNode, const BasicShared& inShared,
                      const juce::Component* inOwner)
{
    if (const auto normal = DrawableXml::Colour(inName, inNode, inStyleNode, inShared))
        ioColours.mNormal = *normal;
    const auto hover = DrawableXml::Colour("hover-" + inName, inNode, inStyleNode, inShared);
    // Rewritten on each read, so a later read without the attribute retires an earlier hover
    // colour.
    ioColours.mHasHover = hover.has_value();
    if (hover)
        ioColours.mHover = *hover;
    const auto disabled = DrawableXml::Colour("disable-" + inName, inNode, inStyleNode, inShared);
    ioColours.mHasDisabled = disabled.has_value();
    if (disabled)
        ioColours.mDisabled = *disabled;
    ioColours.mOwner = inOwner;
}
} // namespace Talvesk::JuceTalveskLib
