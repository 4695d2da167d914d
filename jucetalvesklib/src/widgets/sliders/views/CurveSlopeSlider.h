#pragma once
// The slider view that shows a slope parameter as the curve it bends: a quadratic curve across
// a centred square, rising from bottom-left to top-right or falling from top-left to
// bottom-right, its control point following the value. A rising curve turns "reverse" on, so
// that dragging up bends either curve upwards.
#include <string>

#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

namespace Talvesk::JuceTalveskLib
{
class CurveSlopeSlider : public ISlider
{
public:
    CurveSlopeSlider(const std::string& inName, const ISliderAttribute& inAttributes,
                     UI::IParameterControllerGenerator* inGenerator,
                     const std::vector<int32_t>& inParamIds);

    const UI::AttributesTable& GetAttributes() const override;
    void InitViewFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void UpdateAfterChildrenLoading() override;
    void enablementChanged() override;
    void Draw(juce::Graphics& ioGraphics) override;
    std::string_view GetViewName() const override { return "curveslopeslider"; }

    // The curve in component coordinates.
    juce::Path GetCurve() const;

    // Defaults from the slider's attribute rows.
    bool mRising{};
    float mMargin{};
    float mCurveSize{};

private:
    void UpdateCursor();
};
} // namespace Talvesk::JuceTalveskLib
