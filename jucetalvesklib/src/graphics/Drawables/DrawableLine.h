#pragma once
// One straight stroked segment. The end points are stored as fractions of the reference size,
// so a line scales with its component.
#include <array>
#include <optional>

#include "jucetalvesklib/src/graphics/Drawables/StrokeDrawable.h"

namespace Talvesk::JuceTalveskLib
{
class DrawableLine : public StrokeDrawable
{
public:
    using StrokeDrawable::StrokeDrawable;

    void Draw(juce::Graphics& ioGraphics) override;
    // Stroke attributes behind "line-", then "x1", "y1", "x2", "y2"; the prefix and bounds flag
    // are not used.
    void InitFromXML(const Node* inNode, const Node* inStyleNode, const BasicShared& inShared,
                     const std::string& inPrefix, bool inReadBounds) override;

    // Points in pixels, stored against the current reference size (zero without one).
    void SetLine(float inX1, float inY1, float inX2, float inY2);
    // Relative points: own, else up the chain, else zeros.
    std::array<float, 4> GetLine() const;
    float GetX1() const;

private:
    static const DeclarativeUI::DrawableRows<DrawableLine>& Rows();

    std::optional<std::array<float, 4>> mLine;
};
} // namespace Talvesk::JuceTalveskLib
