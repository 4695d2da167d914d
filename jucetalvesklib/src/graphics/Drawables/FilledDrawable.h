#pragma once
// Fills an area with a colour or a gradient: the drawable's bounds, or a shape its owner gives.
// Every property is inherited from the parent fill when unset.
#include <optional>

#include "jucetalvesklib/src/graphics/Drawables/PaintedDrawable.h"

namespace Talvesk::JuceTalveskLib
{
class FilledDrawable : public PaintedDrawable<FilledDrawable>
{
public:
    using PaintedDrawable::PaintedDrawable;

    const DeclarativeUI::AttributesTable& GetAttributes() const override;
    void Draw(juce::Graphics& ioGraphics) override;
    void InitFromXML(const Node* inNode, const Node* inStyleNode, const BasicShared& inShared,
                     const std::string& inPrefix, bool inReadBounds) override;

    // Paints inShape with the resolved colour or gradient.
    void FillShape(juce::Graphics& ioGraphics, const ShapeDescription& inShape) const;

    juce::Colour GetColour() const;
    void SetColour(juce::Colour inColour);
    void UnsetColour() { mColour.reset(); }
    bool GetGradientOn() const;
    void SetGradientOn(bool inOn);
    const Gradient& GetGradient() const;
    // The own gradient, first copied from the inherited one when unset. No repaint.
    Gradient& GetGradientForChange();
    void SetGradient(const std::optional<Gradient>& inGradient);
    bool HasOwnGradient() const { return mGradient.has_value(); }
    ShapeDescription GetShape() const;
    void SetShape(const ShapeDescription& inShape);

private:
    static const DeclarativeUI::DrawableRows<FilledDrawable>& Rows();
};

// Sets the fill of a shape from its colour or gradient; false when nothing is to be painted.
bool SetShapeFill(juce::Graphics& ioGraphics, bool inGradientOn, const Gradient& inGradient,
                  juce::Colour inColour, juce::Rectangle<float> inRect);

// The gradient every drawable without one of its own uses.
const Gradient& DefaultGradient();
} // namespace Talvesk::JuceTalveskLib
