#pragma once
// A component shaped by a polygon or an open polyline of points from the GUI description. A
// closed shape is filled, outlined and clips its foreground; an open one is stroked with an
// end-cap style. Corners round generically or by quarter-circle arcs; the shape scales with the
// component.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
class CustomShapedComponent : public DeclarativeUI::SmartComponent
{
public:
    enum EndCap
    {
        kButt = 0,
        kSquare = 1,
        kRounded = 2
    };

    explicit CustomShapedComponent(const std::string& inName);

    // The widget factory's creator for "custom-shaped-component". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Throws CException with too few points.
    void SetPoints(std::vector<juce::Point<float>> inPoints);
    void SetClosed(bool inClosed) { mClosed = inClosed; }
    void SetCubicRoundedCorners(bool inOn) { mCubic = inOn; }
    void SetEndCap(EndCap inCap) { mEndCap = inCap; }
    // Throws CException for an unknown word; empty is butt.
    static EndCap EndCapFromText(const std::string& inText, const std::string& inName);

    ShapeDescription GetShape() const override;
    void Draw(juce::Graphics& ioGraphics) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    // Builds the normalised path from the points at the current (load) size.
    void BuildPath();
    const juce::Path& GetNormalisedPath() const { return mNormalised; }
    const juce::Path& GetCurrentPath() const { return mCurrent; }
    bool IsClosed() const { return mClosed; }

private:
    void RebuildCurrentPath();
    juce::PathStrokeType Stroke(float inWidth) const;
    float BorderWidth() const;

    std::vector<juce::Point<float>> mPoints;
    juce::Path mNormalised;
    juce::Path mCurrent;
    bool mClosed = true;
    bool mCubic = false;
    EndCap mEndCap = kButt;
};

bool RegisterCustomShapedComponentWidget();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
