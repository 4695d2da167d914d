#pragma once
// What a fill and a stroke share: a colour, a gradient and its switch, and an optional shape,
// each inherited up the parent chain of drawables of the same class (Self) when unset.
#include <optional>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/DrawableRows.h"
#include "jucetalvesklib/src/graphics/Drawables/IDrawable.h"
#include "jucetalvesklib/src/graphics/Drawables/ShapeDescription.h"
#include "jucetalvesklib/src/graphics/Gradient.h"

namespace Talvesk::JuceTalveskLib
{
// The gradient every drawable without one of its own uses.
const Gradient& DefaultGradient();

template <typename Self>
class PaintedDrawable : public IDrawable
{
public:
    using IDrawable::IDrawable;

protected:
    juce::Colour ResolveColour() const;
    void StoreColour(juce::Colour inColour) { Store(mColour, inColour.getARGB()); }
    bool ResolveGradientOn() const;
    void StoreGradientOn(bool inOn) { Store(mGradientOn, inOn); }
    const Gradient& ResolveGradient() const;
    // The own gradient, first copied from the inherited one when unset. No repaint.
    Gradient& OwnGradientForChange();
    // None drops the own gradient without a repaint.
    void StoreGradient(const std::optional<Gradient>& inGradient);
    ShapeDescription ResolveShape() const;
    void StoreShape(const ShapeDescription& inShape) { Store(mShape, inShape); }
    // The shape to paint: the set one, else the bounds.
    ShapeDescription ShapeOrBounds() const;

    // "color", "gradient" and the gradient attributes; what the element leaves out is unset.
    static DeclarativeUI::DrawableRows<Self> PaintRows();

    std::optional<juce::uint32> mColour;
    std::optional<Gradient> mGradient;
    std::optional<bool> mGradientOn;
    std::optional<ShapeDescription> mShape;

private:
    const Self& AsSelf() const { return static_cast<const Self&>(*this); }
};

class FilledDrawable;
class StrokeDrawable;
extern template class PaintedDrawable<FilledDrawable>;
extern template class PaintedDrawable<StrokeDrawable>;
} // namespace Talvesk::JuceTalveskLib
