/*
 * Keeps a line as four fractions of the reference size and turns them back into pixels when it is
 * read or drawn. Points from XML pass through the same setter as points from code, so both need
 * the reference bounds set beforehand. A line with no points of its own takes those of its parent
 * chain, scaled by its own reference size.
 */
#include "jucetalvesklib/src/graphics/Drawables/DrawableLine.h"

#include "constants/DrawableAttributeNames.h"

namespace Talvesk::JuceTalveskLib
{
// With a 200 x 100 reference, (20, 50) to (180, 50) is stored as 0.1, 0.5, 0.9, 0.5; if the
// reference then grows to 400 wide, GetX1 gives 40.
void DrawableLine::SetLine(float inX1, float inY1, float inX2, float inY2)
{
    const juce::Rectangle<float> reference = GetReferenceBounds();
    if (reference.getWidth() <= 0.0f || reference.getHeight() <= 0.0f)
    {
        // Avoids dividing by zero. The zeros count as a line of its own, so they also hide a
        // parent's line, and the pixel points passed in are not kept for later.
        Store(mLine, std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f});
        return;
    }
    Store(mLine, std::array<float, 4>{inX1 / reference.getWidth(), inY1 / reference.getHeight(),
                                      inX2 / reference.getWidth(), inY2 / reference.getHeight()});
}

std::array<float, 4> DrawableLine::GetLine() const
{
    return Resolve(*this, &DrawableLine::mLine, std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f});
}

float DrawableLine::GetX1() const { return GetLine()[0] * GetReferenceBounds().getWidth(); }

const DeclarativeUI::DrawableRows<DrawableLine>& DrawableLine::Rows()
{
    namespace Names = DrawableAttributeNames;
    // The end points are one value: any of them given sets the line, the others 0.
    static const DeclarativeUI::DrawableRows<DrawableLine> sRows = {
        DeclarativeUI::DrawableRow<DrawableLine>{
            std::string(Names::kX1AttributeName),
            [](DrawableLine& ioLine, const DeclarativeUI::DrawableRowSource& inSource)
            {
                // All four are read in this single row because SetLine replaces them together: x2
                // = 100 alone gives a line from (0, 0) to (100, 0).
                const auto x1 = inSource.Get<float>(Names::kX1AttributeName);
                const auto x2 = inSource.Get<float>(Names::kX2AttributeName);
                const auto y1 = inSource.Get<float>(Names::kY1AttributeName);
                const auto y2 = inSource.Get<float>(Names::kY2AttributeName);
                // Leaves mLine unset, so the parent's line still shows through; calling SetLine
                // with zeros would hide it.
                if (!x1 && !x2 && !y1 && !y2)
                    return;
                ioLine.SetLine(x1.value_or(0.0f), y1.value_or(0.0f), x2.value_or(0.0f),
                               y2.value_or(0.0f));
            },
            {}},
    };
    return sRows;
}

void DrawableLine::InitFromXML(const Node* inNode, const Node* inStyleNode,
                               const BasicShared& inShared, const std::string&, bool)
{
    ReadStrokeAttributes(inNode, inStyleNode, inShared,
                         std::string(DrawableAttributeNames::kLinePrefix));
    // The row divides by the reference size, so that must be known by now.
    DeclarativeUI::ApplyDrawableRows(
        Rows(), DeclarativeUI::DrawableRowSource(inNode, inStyleNode, inShared, {}), *this);
}

void DrawableLine::Draw(juce::Graphics& ioGraphics)
{
    const juce::Rectangle<float> reference = GetReferenceBounds();
    const std::array<float, 4> line = GetLine();
    juce::Path path;
    // Only the size of the reference is used; its x and y are not added to the points.
    path.startNewSubPath(reference.getWidth() * line[0], reference.getHeight() * line[1]);
    path.lineTo(reference.getWidth() * line[2], reference.getHeight() * line[3]);
    juce::Rectangle<float> area = GetBounds();
    // A horizontal or vertical line has an empty box: its bounds stand for it.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        area = path.getBounds();
    StrokeShape(ioGraphics, ShapeDescription::FromPath(path, area));
}
} // namespace Talvesk::JuceTalveskLib
