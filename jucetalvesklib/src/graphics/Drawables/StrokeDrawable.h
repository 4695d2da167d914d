#pragma once
// Strokes the outline of an area with a thickness, a colour or gradient, and optional dashes.
// Thickness and dash length are sizes (stored unzoomed). Rectangles are stroked as paths, so
// dashes run on around the corners.
#include <optional>

#include "jucetalvesklib/src/graphics/Drawables/PaintedDrawable.h"

namespace Talvesk::JuceTalveskLib
{
class StrokeDrawable : public PaintedDrawable<StrokeDrawable>
{
public:
    using PaintedDrawable::PaintedDrawable;

    const DeclarativeUI::AttributesTable& GetAttributes() const override;
    void Draw(juce::Graphics& ioGraphics) override;
    void InitFromXML(const Node* inNode, const Node* inStyleNode, const BasicShared& inShared,
                     const std::string& inPrefix, bool inReadBounds) override;

    void StrokeShape(juce::Graphics& ioGraphics, const ShapeDescription& inShape) const;

    // Zoom applied.
    float GetThickness() const;
    void SetThickness(float inThickness);
    juce::Colour GetColour() const;
    void SetColour(juce::Colour inColour);
    bool GetGradientOn() const;
    void SetGradientOn(bool inOn);
    const Gradient& GetGradient() const;
    Gradient& GetGradientForChange();
    void SetGradient(const std::optional<Gradient>& inGradient);
    float GetDashLength() const;
    void SetDashLength(float inLength);
    ShapeDescription GetShape() const;
    void SetShape(const ShapeDescription& inShape);

protected:
    // Reads the stroke attributes behind inPrefix.
    void ReadStrokeAttributes(const Node* inNode, const Node* inStyleNode,
                              const BasicShared& inShared, const std::string& inPrefix);

private:
    static const DeclarativeUI::DrawableRows<StrokeDrawable>& Rows();

    std::optional<float> mThickness;
    std::optional<float> mDashLength;
};
} // namespace Talvesk::JuceTalveskLib
