#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"

#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
const Gradient& DefaultGradient()
{
    static const Gradient sDefault;
    return sDefault;
}

bool SetShapeFill(juce::Graphics& ioGraphics, bool inGradientOn, const Gradient& inGradient,
                  juce::Colour inColour, juce::Rectangle<float> inRect)
{
    if (inGradientOn)
    {
        ioGraphics.setFillType(GradientFill(inGradient.ToColourGradient(inRect, inColour), inRect));
        return true;
    }
    if (inColour.getAlpha() == 0)
        return false;
    ioGraphics.setColour(inColour);
    return true;
}

juce::Colour FilledDrawable::GetColour() const
{
    return juce::Colour(Resolve(*this, &FilledDrawable::mColour, juce::uint32{0}));
}
void FilledDrawable::SetColour(juce::Colour inColour) { Store(mColour, inColour.getARGB()); }

bool FilledDrawable::GetGradientOn() const
{
    return Resolve(*this, &FilledDrawable::mGradientOn, false);
}
void FilledDrawable::SetGradientOn(bool inOn) { Store(mGradientOn, inOn); }

const Gradient& FilledDrawable::GetGradient() const
{
    const FilledDrawable* holder = FindSet(*this, &FilledDrawable::mGradient);
    return holder != nullptr ? *holder->mGradient : DefaultGradient();
}

Gradient& FilledDrawable::GetGradientForChange()
{
    if (!mGradient)
        mGradient = GetGradient();
    return *mGradient;
}

void FilledDrawable::SetGradient(const std::optional<Gradient>& inGradient)
{
    if (!inGradient)
    {
        mGradient.reset();
        return;
    }
    Store(mGradient, *inGradient);
}

ShapeDescription FilledDrawable::GetShape() const
{
    return Resolve(*this, &FilledDrawable::mShape, ShapeDescription());
}
void FilledDrawable::SetShape(const ShapeDescription& inShape) { Store(mShape, inShape); }

const DeclarativeUI::AttributesTable& FilledDrawable::GetAttributes() const
{
    static const DeclarativeUI::AttributesTable sTable = [] {
        DeclarativeUI::AttributesTable table("filled-drawable");
        table.AddAccessorAttribute("color", &FilledDrawable::GetColour, &FilledDrawable::SetColour);
        table.AddAccessorAttribute("gradient", &FilledDrawable::GetGradientOn,
                                   &FilledDrawable::SetGradientOn, false);
        AddGradientAttributes<FilledDrawable>(table, "");
        return table;
    }();
    return sTable;
}

void FilledDrawable::Draw(juce::Graphics& ioGraphics)
{
    const ShapeDescription shape = GetShape();
    FillShape(ioGraphics, shape.IsEmpty() ? ShapeDescription::Rectangle(GetBounds()) : shape);
}

void FilledDrawable::FillShape(juce::Graphics& ioGraphics, const ShapeDescription& inShape) const
{
    if (inShape.mRectangle.getWidth() <= 0.0f || inShape.mRectangle.getHeight() <= 0.0f)
        return;
    juce::Graphics::ScopedSaveState state(ioGraphics);
    if (!SetShapeFill(ioGraphics, GetGradientOn(), GetGradient(), GetColour(), inShape.mRectangle))
        return;
    if (inShape.mKind == ShapeDescription::kRectangle)
    {
        ioGraphics.fillRect(inShape.mRectangle);
        return;
    }
    const juce::Path path = inShape.ToPath();
    if (ioGraphics.isClipEmpty() || path.isEmpty())
        return;
    ioGraphics.fillPath(path);
}

void FilledDrawable::InitFromXML(const Node* inNode, const Node* inStyleNode,
                                 const BasicShared& inShared, const std::string& inPrefix,
                                 bool inReadBounds)
{
    if (const auto colour = DrawableXml::Colour(inPrefix + "color", inNode, inStyleNode, inShared))
        SetColour(*colour);
    else
        mColour.reset();
    if (const auto on = DrawableXml::Bool(inPrefix + "gradient", inNode, inStyleNode, inShared))
        SetGradientOn(*on);
    else
        mGradientOn.reset();
    SetGradient(Gradient::FromXML(inNode, inStyleNode, inShared, inPrefix));
    if (inReadBounds)
        InitBoundsFromXML(inNode, inStyleNode, inShared, inPrefix);
}
} // namespace Talvesk::JuceTalveskLib
