#include "jucetalvesklib/src/graphics/Drawables/StrokeDrawable.h"

#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr float kThinnestStroke = 0.1f;
} // namespace

float StrokeDrawable::GetThickness() const
{
    return ResolveSize(*this, &StrokeDrawable::mThickness, 0.0f);
}
void StrokeDrawable::SetThickness(float inThickness) { StoreSize(mThickness, inThickness); }

juce::Colour StrokeDrawable::GetColour() const
{
    return juce::Colour(Resolve(*this, &StrokeDrawable::mColour, juce::uint32{0}));
}
void StrokeDrawable::SetColour(juce::Colour inColour) { Store(mColour, inColour.getARGB()); }

bool StrokeDrawable::GetGradientOn() const
{
    return Resolve(*this, &StrokeDrawable::mGradientOn, false);
}
void StrokeDrawable::SetGradientOn(bool inOn) { Store(mGradientOn, inOn); }

const Gradient& StrokeDrawable::GetGradient() const
{
    const StrokeDrawable* holder = FindSet(*this, &StrokeDrawable::mGradient);
    return holder != nullptr ? *holder->mGradient : DefaultGradient();
}

Gradient& StrokeDrawable::GetGradientForChange()
{
    if (!mGradient)
        mGradient = GetGradient();
    return *mGradient;
}

void StrokeDrawable::SetGradient(const std::optional<Gradient>& inGradient)
{
    if (!inGradient)
    {
        mGradient.reset();
        return;
    }
    Store(mGradient, *inGradient);
}

float StrokeDrawable::GetDashLength() const
{
    return ResolveSize(*this, &StrokeDrawable::mDashLength, 0.0f);
}
void StrokeDrawable::SetDashLength(float inLength) { StoreSize(mDashLength, inLength); }

ShapeDescription StrokeDrawable::GetShape() const
{
    return Resolve(*this, &StrokeDrawable::mShape, ShapeDescription());
}
void StrokeDrawable::SetShape(const ShapeDescription& inShape) { Store(mShape, inShape); }

const DeclarativeUI::AttributesTable& StrokeDrawable::GetAttributes() const
{
    static const DeclarativeUI::AttributesTable sTable = [] {
        DeclarativeUI::AttributesTable table("stroke-drawable");
        table.AddAccessorAttribute("thickness", &StrokeDrawable::GetThickness,
                                   &StrokeDrawable::SetThickness, 0.0f);
        table.AddAccessorAttribute("color", &StrokeDrawable::GetColour, &StrokeDrawable::SetColour);
        table.AddAccessorAttribute("gradient", &StrokeDrawable::GetGradientOn,
                                   &StrokeDrawable::SetGradientOn, false);
        table.AddAccessorAttribute("dash-length", &StrokeDrawable::GetDashLength,
                                   &StrokeDrawable::SetDashLength, 0.0f);
        AddGradientAttributes<StrokeDrawable>(table, "");
        return table;
    }();
    return sTable;
}

void StrokeDrawable::Draw(juce::Graphics& ioGraphics)
{
    const ShapeDescription shape = GetShape();
    StrokeShape(ioGraphics, shape.IsEmpty() ? ShapeDescription::Rectangle(GetBounds()) : shape);
}

void StrokeDrawable::StrokeShape(juce::Graphics& ioGraphics, const ShapeDescription& inShape) const
{
    float thickness = GetThickness();
    if (thickness > 0.0f && thickness < kThinnestStroke)
        thickness = kThinnestStroke;
    if (inShape.mRectangle.getWidth() <= 0.0f || inShape.mRectangle.getHeight() <= 0.0f ||
        thickness <= 0.0f)
        return;
    juce::Graphics::ScopedSaveState state(ioGraphics);
    if (!SetShapeFill(ioGraphics, GetGradientOn(), GetGradient(), GetColour(), inShape.mRectangle))
        return;
    const juce::Path path = inShape.ToPath();
    const juce::PathStrokeType type(thickness, juce::PathStrokeType::mitered,
                                    juce::PathStrokeType::butt);
    juce::Path outline;
    const float dash = GetDashLength();
    if (dash > 0.0f)
    {
        const float pattern[] = {dash, dash};
        type.createDashedStroke(outline, path, pattern, 2, {}, 1.0f);
    }
    else
    {
        type.createStrokedPath(outline, path, {},
                               ioGraphics.getInternalContext().getPhysicalPixelScaleFactor());
    }
    if (outline.isEmpty())
        return;
    ioGraphics.fillPath(outline);
}

void StrokeDrawable::ReadStrokeAttributes(const Node* inNode, const Node* inStyleNode,
                                          const BasicShared& inShared, const std::string& inPrefix)
{
    // XML sizes are unzoomed: stored as read.
    mThickness = DrawableXml::Float(inPrefix + "thickness", inNode, inStyleNode, inShared);
    if (const auto colour = DrawableXml::Colour(inPrefix + "color", inNode, inStyleNode, inShared))
        SetColour(*colour);
    else
        mColour.reset();
    if (const auto on = DrawableXml::Bool(inPrefix + "gradient", inNode, inStyleNode, inShared))
        SetGradientOn(*on);
    else
        mGradientOn.reset();
    SetGradient(Gradient::FromXML(inNode, inStyleNode, inShared, inPrefix));
    mDashLength = DrawableXml::Float(inPrefix + "dash-length", inNode, inStyleNode, inShared);
}

void StrokeDrawable::InitFromXML(const Node* inNode, const Node* inStyleNode,
                                 const BasicShared& inShared, const std::string& inPrefix,
                                 bool inReadBounds)
{
    ReadStrokeAttributes(inNode, inStyleNode, inShared, inPrefix);
    if (inReadBounds)
        InitBoundsFromXML(inNode, inStyleNode, inShared, inPrefix);
}
} // namespace Talvesk::JuceTalveskLib
