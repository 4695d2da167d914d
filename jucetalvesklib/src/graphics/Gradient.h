#pragma once
// A colour gradient described relative to the rectangle it paints: two points in units of the
// rectangle's width and height, colour stops, a size, a mirror switch and a type. Linear and
// radial gradients paint through the toolkit's own gradient fill; the angular type, which the
// toolkit lacks, is rendered in software into an image fill (GradientFill).
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"

namespace Talvesk::JuceTalveskLib
{
class BasicShared;

struct GradientStop
{
    float mPosition = 0.0f;
    juce::uint32 mColour = 0; // ARGB

    bool operator==(const GradientStop& inOther) const
    {
        return mPosition == inOther.mPosition && mColour == inOther.mColour;
    }
};

// The colour gradient to paint with, with its type (the toolkit's gradient knows only linear
// and radial).
struct TypedColourGradient
{
    juce::ColourGradient mGradient;
    int32_t mType = 0;
};

// A direction word ("up", "down", "left", "right") or four expressions "x0,y0,x1,y1".
std::array<float, 4> GradientDirection(const std::string& inText,
                                       const std::string& inComponentName);

class Gradient
{
public:
    using Node = rapidxml::xml_node<char>;

    static constexpr int32_t kLinear = 0;
    static constexpr int32_t kRadial = 1;
    static constexpr int32_t kAngular = 2;

    float mX0 = 0.0f;
    float mY0 = 0.0f;
    float mX1 = 0.0f;
    float mY1 = 1.0f;
    std::vector<GradientStop> mStops;
    float mSize = 1.0f;
    bool mMirror = false;
    int32_t mType = kLinear;

    // Reads the gradient attributes (each inPrefix + name) from the node or its style node.
    // inComponentName only serves error texts.
    void InitFromXML(const Node* inNode, const Node* inStyleNode, const BasicShared& inShared,
                     const std::string& inComponentName, const std::string& inPrefix);
    // A gradient when the node declares any gradient attribute, read over the default one.
    static std::optional<Gradient> FromXML(const Node* inNode, const Node* inStyleNode,
                                           const BasicShared& inShared,
                                           const std::string& inPrefix);
    static bool HasGradientAttributes(const Node* inNode, const Node* inStyleNode,
                                      const std::string& inPrefix);

    // Replaces the stops from a "pos,colour;pos,colour;..." list (or a single colour).
    void InitFromAttribute(const std::string& inText, const BasicShared* inShared);

    std::string StopsToText() const;
    std::string DirectionToText() const;

    TypedColourGradient ToColourGradient(juce::Rectangle<float> inRect,
                                         juce::Colour inBaseColour) const;

    bool operator!=(const Gradient& inOther) const;
    bool operator==(const Gradient& inOther) const { return !(*this != inOther); }
};


// The fill of a colour gradient over inArea (the painted shape's bounds, in the graphics'
// coordinates). Angular gradients are rendered into an image covering inArea.
juce::FillType GradientFill(const TypedColourGradient& inGradient, juce::Rectangle<float> inArea);

// Adds the gradient rows, each inPrefix + name, to a fill's or stroke's table. Getters read the
// drawable's effective gradient; setters change its own one (copied from the inherited one
// first) without a repaint.
template <class D>
void AddGradientAttributes(DeclarativeUI::AttributesTable& ioTable, const std::string& inPrefix)
{
    using DeclarativeUI::AttributesHolder;
    using DeclarativeUI::AttributeType;
    using DeclarativeUI::AttributeValue;
    const auto get = [](const AttributesHolder& inHolder) -> const Gradient& {
        return dynamic_cast<const D&>(inHolder).GetGradient();
    };
    const auto change = [](AttributesHolder& inHolder) -> Gradient& {
        return dynamic_cast<D&>(inHolder).GetGradientForChange();
    };
    ioTable.AddAttribute(
        inPrefix + "gradient-size", AttributeType::Double, 1.0,
        [get](const AttributesHolder& inHolder) {
            return AttributeValue(static_cast<double>(get(inHolder).mSize));
        },
        [change](AttributesHolder& inHolder, const AttributeValue& inValue) {
            change(inHolder).mSize = inValue.AsFloat();
        });
    ioTable.AddAttribute(
        inPrefix + "gradient-type", AttributeType::Int, int32_t{0},
        [get](const AttributesHolder& inHolder) { return AttributeValue(get(inHolder).mType); },
        [change](AttributesHolder& inHolder, const AttributeValue& inValue) {
            change(inHolder).mType = inValue.AsInt();
        });
    ioTable.AddAttribute(
        inPrefix + "mirror-gradient", AttributeType::Bool, false,
        [get](const AttributesHolder& inHolder) { return AttributeValue(get(inHolder).mMirror); },
        [change](AttributesHolder& inHolder, const AttributeValue& inValue) {
            change(inHolder).mMirror = inValue.AsBool();
        });
    ioTable.AddAttribute(
        inPrefix + "gradient-color", AttributeType::String, std::string(),
        [get](const AttributesHolder& inHolder) {
            return AttributeValue(get(inHolder).StopsToText());
        },
        [change](AttributesHolder& inHolder, const AttributeValue& inValue) {
            change(inHolder).InitFromAttribute(inValue.AsString(), nullptr);
        });
    ioTable.AddAttribute(
        inPrefix + "gradient-direction", AttributeType::String, std::string("down"),
        [get](const AttributesHolder& inHolder) {
            return AttributeValue(get(inHolder).DirectionToText());
        },
        [change](AttributesHolder& inHolder, const AttributeValue& inValue) {
            Gradient& gradient = change(inHolder);
            const std::array<float, 4> direction = GradientDirection(inValue.AsString(), "");
            gradient.mX0 = direction[0];
            gradient.mY0 = direction[1];
            gradient.mX1 = direction[2];
            gradient.mY1 = direction[3];
        });
}

// The angular position (0 to 1) of inPoint around inCentre, counted clockwise from the
// direction of inReference.
float AngularGradientPosition(juce::Point<float> inCentre, juce::Point<float> inReference,
                              juce::Point<float> inPoint);
} // namespace Talvesk::JuceTalveskLib
