/*
 * Paints an area with a plain colour or a gradient, each property coming from the drawable itself
 * or from the nearest parent fill that sets it. The public accessors forward to the shared paint
 * base, and drawing picks the shape or the bounds, sets the fill and then paints. One static set
 * of rows feeds both the attribute table and the reading from XML, so the two cannot drift apart.
 */
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"


namespace Talvesk::JuceTalveskLib
{
bool SetShapeFill(juce::Graphics& ioGraphics, bool inGradientOn, const Gradient& inGradient,
                  juce::Colour inColour, juce::Rectangle<float> inRect)
{
    // The gradient is tested first, so a colour with zero alpha does not stop a gradient from
    // being painted.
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

juce::Colour FilledDrawable::GetColour() const { return ResolveColour(); }
void FilledDrawable::SetColour(juce::Colour inColour) { StoreColour(inColour); }

bool FilledDrawable::GetGradientOn() const { return ResolveGradientOn(); }
void FilledDrawable::SetGradientOn(bool inOn) { StoreGradientOn(inOn); }

const Gradient& FilledDrawable::GetGradient() const { return ResolveGradient(); }
Gradient& FilledDrawable::GetGradientForChange() { return OwnGradientForChange(); }
void FilledDrawable::SetGradient(const std::optional<Gradient>& inGradient)
{
    StoreGradient(inGradient);
}

ShapeDescription FilledDrawable::GetShape() const { return ResolveShape(); }
void FilledDrawable::SetShape(const ShapeDescription& inShape) { StoreShape(inShape); }

const DeclarativeUI::DrawableRows<FilledDrawable>& FilledDrawable::Rows()
{
    static const DeclarativeUI::DrawableRows<FilledDrawable> sRows = PaintRows();
    return sRows;
}

const DeclarativeUI::AttributesTable& FilledDrawable::GetAttributes() const
{
    static const DeclarativeUI::AttributesTable sTable = []
    {
        DeclarativeUI::AttributesTable table("filled-drawable");
        DeclarativeUI::AddDrawableRows(Rows(), table);
        return table;
    }();
    return sTable;
}

void FilledDrawable::Draw(juce::Graphics& ioGraphics)
{
    FillShape(ioGraphics, ShapeOrBounds());
}

void FilledDrawable::FillShape(juce::Graphics& ioGraphics, const ShapeDescription& inShape) const
{
    // A shape of width 0 and height 20 ends here, before any graphics state is saved.
    if (inShape.mRectangle.getWidth() <= 0.0f || inShape.mRectangle.getHeight() <= 0.0f)
        return;
    // Restores the caller's fill on every return below.
    juce::Graphics::ScopedSaveState state(ioGraphics);
    if (!SetShapeFill(ioGraphics, GetGradientOn(), GetGradient(), GetColour(), inShape.mRectangle))
        return;
    // A plain rectangle needs no path; the other kinds are converted to one.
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
    DeclarativeUI::ApplyDrawableRows(
        Rows(), DeclarativeUI::DrawableRowSource(inNode, inStyleNode, inShared, inPrefix), *this);
    // Callers that place the drawable themselves pass false and keep the bounds they set.
    if (inReadBounds)
        InitBoundsFromXML(inNode, inStyleNode, inShared, inPrefix);
}
} // namespace Talvesk::JuceTalveskLib
