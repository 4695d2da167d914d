#include "jucetalvesklib/src/graphics/Drawables/DrawableLine.h"

#include "constants/DrawableAttributeNames.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
void DrawableLine::SetLine(float inX1, float inY1, float inX2, float inY2)
{
    const juce::Rectangle<float> reference = GetReferenceBounds();
    if (reference.getWidth() <= 0.0f || reference.getHeight() <= 0.0f)
    {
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

void DrawableLine::InitFromXML(const Node* inNode, const Node* inStyleNode,
                               const BasicShared& inShared, const std::string&, bool)
{
    ReadStrokeAttributes(inNode, inStyleNode, inShared,
                         std::string(DrawableAttributeNames::kLinePrefix));
    const auto x1 = DrawableXml::Float(std::string(DrawableAttributeNames::kX1AttributeName),
                                       inNode, inStyleNode, inShared);
    const auto x2 = DrawableXml::Float(std::string(DrawableAttributeNames::kX2AttributeName),
                                       inNode, inStyleNode, inShared);
    const auto y1 = DrawableXml::Float(std::string(DrawableAttributeNames::kY1AttributeName),
                                       inNode, inStyleNode, inShared);
    const auto y2 = DrawableXml::Float(std::string(DrawableAttributeNames::kY2AttributeName),
                                       inNode, inStyleNode, inShared);
    if (!x1 && !x2 && !y1 && !y2)
        return;
    SetLine(x1.value_or(0.0f), y1.value_or(0.0f), x2.value_or(0.0f), y2.value_or(0.0f));
}

void DrawableLine::Draw(juce::Graphics& ioGraphics)
{
    const juce::Rectangle<float> reference = GetReferenceBounds();
    const std::array<float, 4> line = GetLine();
    juce::Path path;
    path.startNewSubPath(reference.getWidth() * line[0], reference.getHeight() * line[1]);
    path.lineTo(reference.getWidth() * line[2], reference.getHeight() * line[3]);
    juce::Rectangle<float> area = GetBounds();
    // A horizontal or vertical line has an empty box: its bounds stand for it.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        area = path.getBounds();
    StrokeShape(ioGraphics, ShapeDescription::FromPath(path, area));
}
} // namespace Talvesk::JuceTalveskLib
