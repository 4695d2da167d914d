#pragma once
// The shadow group of the slider views' attribute tables: prefix + "shadow" (drawn or not),
// "shadow-color", "shadow-radius" and "shadow-offset" ("x,y", each an expression without
// variables, stored truncated; an empty text is 0,0), bound to a ShadowEffect the view holds.
// Every change repaints the view.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/graphics/Effects/ShadowEffect.h"

namespace Talvesk::JuceTalveskLib
{
// Which rectangles (or rings) a view's shadow is drawn for.
enum class ShadowPlacement : int32_t
{
    All = 0,
    Foreground = 1,
    Background = 2,
};

// "all", "foreground" or "background"; anything else throws CException
// "<element>: unknown <inWhat> : '<text>'".
ShadowPlacement ParseShadowPlacement(const std::string& inText, const std::string& inElement,
                                     const std::string& inWhat);

inline bool ShadowAllowed(ShadowPlacement inPlacement, bool inForeground)
{
    return inPlacement == ShadowPlacement::All ||
           (inPlacement == ShadowPlacement::Foreground) == inForeground;
}

// "x,y" to an offset; a part that does not parse throws CException. A missing second part
// is 0.
juce::Point<int> ParseShadowOffset(const std::string& inText);

// An entry holding one of a view's three-valued placement enums: read as its number, written
// clamped to 0..2 (a change repaints), parsed from its text with inParse.
template <class T, class E, class Parse>
void AddPlacementAttribute(DeclarativeUI::AttributesTable& ioTable, const std::string& inName,
                           E T::*inMember, int32_t inDefault, Parse inParse)
{
    using DeclarativeUI::AttributesHolder;
    using DeclarativeUI::AttributeValue;
    ioTable.AddAttribute(
        inName, DeclarativeUI::AttributeType::Int, inDefault,
        [inMember](const AttributesHolder& inHolder)
        { return AttributeValue(static_cast<int32_t>(dynamic_cast<const T&>(inHolder).*inMember)); },
        [inMember](AttributesHolder& ioHolder, const AttributeValue& inValue)
        {
            T& owner = dynamic_cast<T&>(ioHolder);
            const auto value = static_cast<E>(std::clamp(inValue.AsInt(), 0, 2));
            if (owner.*inMember != value)
            {
                owner.*inMember = value;
                owner.repaint();
            }
        },
        [inParse](const std::string& inText, const std::string& inHolder)
        { return AttributeValue(static_cast<int32_t>(inParse(inText, inHolder))); });
}

template <class T>
void AddShadowAttributes(DeclarativeUI::AttributesTable& ioTable, const std::string& inPrefix,
                         ShadowEffect T::*inShadow)
{
    using DeclarativeUI::AttributesHolder;
    using DeclarativeUI::AttributeType;
    using DeclarativeUI::AttributeValue;
    const auto get = [inShadow](const AttributesHolder& inHolder) -> const ShadowEffect&
    { return dynamic_cast<const T&>(inHolder).*inShadow; };
    // Applies a change and repaints when it changed something.
    const auto change = [inShadow](AttributesHolder& ioHolder, auto inApply)
    {
        T& owner = dynamic_cast<T&>(ioHolder);
        if (inApply(owner.*inShadow))
            owner.repaint();
    };
    ioTable.AddAttribute(
        inPrefix + "shadow", AttributeType::Bool, false,
        [get](const AttributesHolder& inHolder) { return AttributeValue(get(inHolder).mEnabled); },
        [change](AttributesHolder& ioHolder, const AttributeValue& inValue)
        {
            const bool on = inValue.AsBool();
            change(ioHolder, [on](ShadowEffect& ioShadow)
                   { return std::exchange(ioShadow.mEnabled, on) != on; });
        });
    ioTable.AddAttribute(
        inPrefix + "shadow-color", AttributeType::Colour, juce::Colour(0xff000000u),
        [get](const AttributesHolder& inHolder) { return AttributeValue(get(inHolder).mColour); },
        [change](AttributesHolder& ioHolder, const AttributeValue& inValue)
        {
            const juce::Colour colour = inValue.AsColour();
            change(ioHolder, [colour](ShadowEffect& ioShadow)
                   { return std::exchange(ioShadow.mColour, colour) != colour; });
        });
    ioTable.AddAttribute(
        inPrefix + "shadow-radius", AttributeType::Double, 0.0,
        [get](const AttributesHolder& inHolder)
        { return AttributeValue(static_cast<double>(get(inHolder).mRadius)); },
        [change](AttributesHolder& ioHolder, const AttributeValue& inValue)
        {
            const float radius = inValue.AsFloat();
            change(ioHolder, [radius](ShadowEffect& ioShadow)
                   { return std::exchange(ioShadow.mRadius, radius) != radius; });
        });
    ioTable.AddAttribute(
        inPrefix + "shadow-offset", AttributeType::String, std::string(),
        [get](const AttributesHolder& inHolder)
        {
            const juce::Point<int> offset = get(inHolder).mOffset;
            return AttributeValue(std::to_string(offset.x) + "," + std::to_string(offset.y));
        },
        [change](AttributesHolder& ioHolder, const AttributeValue& inValue)
        {
            const juce::Point<int> offset = ParseShadowOffset(inValue.AsString());
            change(ioHolder, [offset](ShadowEffect& ioShadow)
                   { return std::exchange(ioShadow.mOffset, offset) != offset; });
        });
}
} // namespace Talvesk::JuceTalveskLib
