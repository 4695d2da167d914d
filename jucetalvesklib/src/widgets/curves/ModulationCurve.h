/*
 * Keeps a cached copy of the bound values and the state of one drag, and converts between
 * component pixels and curve units. The view is slightly larger than the unit square, so handles
 * at 0 or 1 stay inside the component.
 */
#pragma once
// A modulation response curve of four parameters (start level, middle x and level, end level)
// drawn as a quadratic Bezier with three handles that the user drags.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

struct SModulationCurveColours
{
    juce::Colour mLine{0x00000000};
    juce::Colour mArrow{0x00000000};
    juce::Colour mBackground{0x00000000};
};

class ModulationCurve : public UI::SmartComponent, public UI::IViewControlled
{
public:
    // The visible window in curve units: x runs from -0.055 to about 1.045 and y from 1.1 at the
    // top down to -0.1.
    static constexpr float kViewMinX = -0.055f;
    static constexpr float kViewRangeX = 1.0999999f;
    static constexpr float kViewMaxY = 1.1f;
    static constexpr float kViewRangeY = 1.2f;
    // Compared with a squared distance, so the reach is the square root of 0.02, about 0.14 curve
    // units.
    static constexpr float kGrabDistance = 0.02f;

    ModulationCurve(const std::string& inName, const SModulationCurveColours& inColours,
                    UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds);
    ~ModulationCurve() override = default;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

    juce::Point<int> ToPixel(float inU, float inV) const;
    juce::Point<float> ToCurve(juce::Point<float> inPixel) const;
    // -1 none, 1 start, 2 middle, 3 end.
    int GetGrabbedPoint() const { return mGrabbed; }
    float GetStart() const { return mStart; }
    float GetMiddleX() const { return mMiddleX; }
    float GetMiddleLevel() const { return mMiddleLevel; }
    float GetEnd() const { return mEnd; }

private:
    void ReadValues();
    // Start and end take just inY; the middle handle takes both coordinates.
    void WriteGrabbed(float inX, float inY);
    std::vector<size_t> GrabbedPositions() const;

    SModulationCurveColours mColours;
    float mStart = 0.0f;
    float mMiddleX = 0.0f;
    float mMiddleLevel = 0.0f;
    float mEnd = 0.0f;
    int mGrabbed = -1;
    // Where the press happened, in curve units; a drag is measured from it.
    juce::Point<float> mPressPosition;
    // Where the grabbed handle stood once the press had moved it. Together with mPressPosition it
    // gives an absolute target for each drag event, so rounding does not build up.
    juce::Point<float> mGrabOrigin;
};

// Registers "modulation-curve" with the widget factory; false when it was refused (logged).
bool RegisterModulationCurveWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
