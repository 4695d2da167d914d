/*
 * Turns the outline of a shape into a path of its own and fills that with the resolved colour or
 * gradient. Draw strokes the drawable's shape or its bounds, while StrokeShape takes the shape
 * from its caller and leaves the drawable unchanged. Thickness and dash length come from getters
 * with the zoom applied, so no drawing step scales them again. One list of rows feeds both the
 * attribute table and the reading from XML.
 */
#include "jucetalvesklib/src/graphics/Drawables/StrokeDrawable.h"

#include "constants/DrawableAttributeNames.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The least thickness, zoom included, that a visible stroke is drawn with.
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

// Built on the first call and shared by all instances; a row added here reaches both GetAttributes
// and ReadStrokeAttributes.
const DeclarativeUI::DrawableRows<StrokeDrawable>& StrokeDrawable::Rows()
{
    using DeclarativeUI::DrawableRowOf;
    static const DeclarativeUI::DrawableRows<StrokeDrawable> sRows = []
    {
        // Sizes from the element are unzoomed: stored as read.
        DeclarativeUI::DrawableRows<StrokeDrawable> rows = {
            DrawableRowOf(DrawableAttributeNames::kThicknessPartName, &StrokeDrawable::GetThickness,
                          &StrokeDrawable::SetThickness, 0.0f)
                .Own(&StrokeDrawable::mThickness),
        };
        for (DeclarativeUI::DrawableRow<StrokeDrawable>& row : PaintRows())
            rows.push_back(std::move(row));
        rows.push_back(DrawableRowOf(DrawableAttributeNames::kDashLengthPartName,
                                     &StrokeDrawable::GetDashLength, &StrokeDrawable::SetDashLength,
                                     0.0f)
                           .Own(&StrokeDrawable::mDashLength));
        return rows;
    }();
    return sRows;
}

const DeclarativeUI::AttributesTable& StrokeDrawable::GetAttributes() const
{
    static const DeclarativeUI::AttributesTable sTable = []
    {
        DeclarativeUI::AttributesTable table("stroke-drawable");
        DeclarativeUI::AddDrawableRows(Rows(), table);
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
    // A thickness of 0.04 is raised to 0.1, so a thin stroke does not vanish when zoomed out. Zero
    // or less stays as it is and ends in the return below.
    float thickness = GetThickness();
    if (thickness > 0.0f && thickness < kThinnestStroke)
        thickness = kThinnestStroke;
    // The rectangle is tested for paths too: a path passed with an mRectangle of zero height draws
    // nothing, whatever its outline.
    if (inShape.mRectangle.getWidth() <= 0.0f || inShape.mRectangle.getHeight() <= 0.0f ||
        thickness <= 0.0f)
        return;
    juce::Graphics::ScopedSaveState state(ioGraphics);
    // The fill is set inside the saved state, so the caller's fill comes back on every return.
    if (!SetShapeFill(ioGraphics, GetGradientOn(), GetGradient(), GetColour(), inShape.mRectangle))
        return;
    const juce::Path path = inShape.ToPath();
    const juce::PathStrokeType type(thickness, juce::PathStrokeType::mitered,
                                    juce::PathStrokeType::butt);
    juce::Path outline;
    const float dash = GetDashLength();
    if (dash > 0.0f)
    {
        // Dash and gap are equally long: a length of 4 gives 4 drawn, 4 left out, and so on along
        // the path.
        const float pattern[] = {dash, dash};
        type.createDashedStroke(outline, path, pattern, 2, {}, 1.0f);
    }
    else
    {
        // The physical scale makes curves split finely enough for the display's real pixels.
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
    DeclarativeUI::ApplyDrawableRows(
        Rows(), DeclarativeUI::DrawableRowSource(inNode, inStyleNode, inShared, inPrefix), *this);
}

void StrokeDrawable::InitFromXML(const Node* inNode, const Node* inStyleNode,
                                 const BasicShared& inShared, const std::string& inPrefix,
                                 bool inReadBounds)
{
    ReadStrokeAttributes(inNode, inStyleNode, inShared, inPrefix);
    // The bounds are read behind the same prefix as the stroke attributes.
    if (inReadBounds)
        InitBoundsFromXML(inNode, inStyleNode, inShared, inPrefix);
}
} // namespace Talvesk::JuceTalveskLib
