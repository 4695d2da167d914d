#pragma once
// The shadow group of the slider views' attribute tables: prefix + "shadow" (drawn or not),
// "shadow-color", "shadow-radius" and "shadow-offset" ("x,y", each an expression without
// variables, stored truncated; an empty text is 0,0), bound to a ShadowEffect the view holds.
// The writers store what they are given and ask for no repaint: the next paint shows it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "constants/PluginMainConstants.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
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

// The placement words of the views' shadows and centre; any other text throws CException
// "<context>: unknown shadow position : '<text>'", "... ring shadow position ..." or
// "<context>: unknown center-shadow-position : '<text>'" (for both centre attributes).
int32_t ParseBarShadowPosition(const std::string& inText, const std::string& inContext);
int32_t ParseRingShadowPosition(const std::string& inText, const std::string& inContext);
// "under-everything" 0, "over-outlines" 1, "over-outlines-ring" 2.
int32_t ParseCenterShadowPosition(const std::string& inText, const std::string& inContext);

// "x,y" to an offset; a part that does not parse throws CException. A missing second part
// is 0 (the element readers' form).
juce::Point<int> ParseShadowOffset(const std::string& inText);
// The attribute writers' form: the empty text is 0,0, else exactly two non-empty pieces, the
// second evaluated first; anything else throws CException.
juce::Point<int> ParseShadowOffsetPair(const std::string& inText);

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

// The row of such an entry: left out, the placement is inDefault's; the element's text is
// parsed with the element's name for messages.
template <class T, class E>
DeclarativeUI::AttributeRow<T>
PlacementRow(std::string_view inName, E T::*inMember, std::string_view inDefault,
             int32_t (*inParse)(const std::string&, const std::string&))
{
    DeclarativeUI::AttributeRow<T> row;
    row.mName = inName;
    const std::string fallback(inDefault);
    row.mReset = [inMember, fallback, inParse](T& ioOwner)
    { ioOwner.*inMember = static_cast<E>(inParse(fallback, std::string())); };
    row.mRead = [name = row.mName, inMember, fallback,
                 inParse](T& ioOwner, const DeclarativeUI::RowSource& inSource)
    {
        const std::string text = inSource.Text(name).value_or(fallback);
        ioOwner.*inMember = static_cast<E>(inParse(text, inSource.GetElement()));
    };
    row.mAdd =
        [name = row.mName, inMember, fallback, inParse](DeclarativeUI::AttributesTable& ioTable)
    {
        AddPlacementAttribute<T, E>(ioTable, name, inMember, inParse(fallback, std::string()),
                                    inParse);
    };
    return row;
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
    const auto edit = [inShadow](AttributesHolder& ioHolder) -> ShadowEffect&
    { return dynamic_cast<T&>(ioHolder).*inShadow; };
    ioTable.AddAttribute(
        inPrefix + std::string(PluginMainConstants::kShadowKey), AttributeType::Bool, false,
        [get](const AttributesHolder& inHolder) { return AttributeValue(get(inHolder).mEnabled); },
        [edit](AttributesHolder& ioHolder, const AttributeValue& inValue)
        { edit(ioHolder).mEnabled = inValue.AsBool(); });
    ioTable.AddAttribute(
        inPrefix + std::string(PluginMainConstants::kShadowColorKey), AttributeType::Colour, juce::Colour(0xff000000u),
        [get](const AttributesHolder& inHolder) { return AttributeValue(get(inHolder).mColour); },
        [edit](AttributesHolder& ioHolder, const AttributeValue& inValue)
        { edit(ioHolder).mColour = inValue.AsColour(); });
    ioTable.AddAttribute(
        inPrefix + std::string(PluginMainConstants::kShadowRadiusKey), AttributeType::Double, 0.0,
        [get](const AttributesHolder& inHolder)
        { return AttributeValue(static_cast<double>(get(inHolder).mRadius)); },
        [edit](AttributesHolder& ioHolder, const AttributeValue& inValue)
        { edit(ioHolder).mRadius = inValue.AsFloat(); });
    ioTable.AddAttribute(
        inPrefix + std::string(PluginMainConstants::kShadowOffsetKey), AttributeType::String, std::string(),
        [get](const AttributesHolder& inHolder)
        {
            const juce::Point<int> offset = get(inHolder).mOffset;
            return AttributeValue(std::to_string(offset.x) + "," + std::to_string(offset.y));
        },
        [edit](AttributesHolder& ioHolder, const AttributeValue& inValue)
        { edit(ioHolder).mOffset = ParseShadowOffsetPair(inValue.AsString()); });
}

enum class ShadowKind
{
    Inner,
    Drop,
};

// The row of a view's inner or drop shadow read under inPrefix ("<prefix>inner-shadow", ...);
// in the table it is the shadow group under inPrefix and the kind's prefix.
template <class T>
DeclarativeUI::AttributeRow<T>
ShadowRow(std::string_view inPrefix, ShadowEffect T::*inShadow, ShadowKind inKind,
          DeclarativeUI::RowUse inUse = DeclarativeUI::RowUse::TableAndBuild)
{
    DeclarativeUI::AttributeRow<T> row;
    row.mName = inPrefix;
    row.mRead =
        [prefix = row.mName, inShadow, inKind](T& ioOwner, const DeclarativeUI::RowSource& inSource)
    {
        if (inKind == ShadowKind::Inner)
            ShadowEffect::InitInnerShadowFromXML(ioOwner.*inShadow, inSource.GetNode(),
                                                 inSource.GetStyle(), inSource.GetShared(), prefix);
        else
            ShadowEffect::InitDropShadowFromXML(ioOwner.*inShadow, inSource.GetNode(),
                                                inSource.GetStyle(), inSource.GetShared(), prefix);
    };
    if (inUse == DeclarativeUI::RowUse::TableAndBuild)
        row.mAdd = [prefix = row.mName, inShadow, inKind](DeclarativeUI::AttributesTable& ioTable)
        {
            const std::string_view kind = inKind == ShadowKind::Inner
                                              ? PluginMainConstants::kInnerPrefix
                                              : PluginMainConstants::kDropPrefix;
            AddShadowAttributes<T>(ioTable, prefix + std::string(kind), inShadow);
        };
    return row;
}
} // namespace Talvesk::JuceTalveskLib
