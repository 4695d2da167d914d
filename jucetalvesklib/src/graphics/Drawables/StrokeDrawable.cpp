#include "jucetalvesklib/src/graphics/Drawables/StrokeDrawable.h"

#include "constants/DrawableAttributeNames.h"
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

juce::Colour StrokeDrawable::GetColour() const { return ResolveColour(); }
void StrokeDrawable::SetColour(juce::Colour inColour) { StoreColour(inColour); }

bool StrokeDrawable::GetGradientOn() const { return ResolveGradientOn(); }
void StrokeDrawable::SetGradientOn(bool inOn) { StoreGradientOn(inOn); }

const Gradient& StrokeDrawable::GetGradient() const { return ResolveGradient(); }
Gradient& StrokeDrawable::GetGradientForChange() { return OwnGradientForChange(); }
void StrokeDrawable::SetGradient(const std::optional<Gradient>& inGradient)
{
    StoreGradient(inGradient);
}

float StrokeDrawable::GetDashLength() const
{
    return ResolveSize(*this, &StrokeDrawable::mDashLength, 0.0f);
}
void StrokeDrawable::SetDashLength(float inLength) { StoreSize(mDashLength, inLength); }

ShapeDescription StrokeDrawable::GetShape() const { return ResolveShape(); }
void StrokeDrawable::SetShape(const ShapeDescription& inShape) { StoreShape(inShape); }

const DeclarativeUI::AttributesTable& StrokeDrawable::GetAttributes() const
{
    static const DeclarativeUI::AttributesTable sTable = [] {
        DeclarativeUI::AttributesTable table("stroke-drawable");
        table.AddAccessorAttribute(std::string(DrawableAttributeNames::kThicknessPartName),
                                   &StrokeDrawable::GetThickness, &StrokeDrawable::SetThickness,
                                   0.0f);
        table.AddAccessorAttribute(std::string(DrawableAttributeNames::kColorPartName),
                                   &StrokeDrawable::GetColour, &StrokeDrawable::SetColour);
        table.AddAccessorAttribute(std::string(DrawableAttributeNames::kGradientPartName),
                                   &StrokeDrawable::GetGradientOn, &StrokeDrawable::SetGradientOn,
                                   false);
        table.AddAccessorAttribute(std::string(DrawableAttributeNames::kDashLengthPartName),
                                   &StrokeDrawable::GetDashLength, &StrokeDrawable::SetDashLength,
                                   0.0f);
        AddGradientAttributes<StrokeDrawable>(table, "");
        return table;
    }();
    return sTable;
}

void StrokeDrawable::Draw(juce::Graphics& ioGraphics)
{
    StrokeShape(ioGraphics, ShapeOrBounds());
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
    mThickness =
        DrawableXml::Float(inPrefix + std::string(DrawableAttributeNames::kThicknessPartName),
                           inNode, inStyleNode, inShared);
    ReadPaintAttributes(inNode, inStyleNode, inShared, inPrefix);
    mDashLength =
        DrawableXml::Float(inPrefix + std::string(DrawableAttributeNames::kDashLengthPartName),
                           inNode, inStyleNode, inShared);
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
