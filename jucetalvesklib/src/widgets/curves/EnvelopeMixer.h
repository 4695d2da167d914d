#pragma once
// A path of five points in a square of two mix coordinates, shown turned by 45 degrees as a
// diamond whose corners are the four extremes of the mix. Each point is an image handle dragged
// freely; optionally the editor also writes the bilinear weights of the dragged point.
#include <array>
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

struct SEnvelopeMixerAttributes
{
    std::string mImagePath;
    int32_t mPrecision = -1;
    int32_t mFinePrecision = -5;
    bool mComputeCoefficients = false;
    juce::Colour mLineColour{0x00000000};
    juce::Colour mHighlightColour{0x00000000};
};

class EnvelopeMixer : public UI::SmartComponent, public UI::IViewControlled
{
public:
    static constexpr size_t kPointCount = 5;
    static constexpr size_t kWeightsPosition = 10;
    static constexpr float kViewMin = -0.08f;
    static constexpr float kViewRange = 1.16f;
    static constexpr float kGrabDistance = 0.013f;

    // Throws CException naming the first missing point parameter (X0, Y0, ... Y4), and when
    // the weights are asked for without their four parameters.
    EnvelopeMixer(const std::string& inName, const SEnvelopeMixerAttributes& inAttributes,
                  UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds);
    ~EnvelopeMixer() override = default;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void UpdatePoint(int inPoint);
    void UpdateViewFromModel(int32_t inParamId) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

    juce::Point<int> ValueToPixel(float inX, float inY) const;
    juce::Point<float> PixelToValue(float inX, float inY) const;
    void SetPointValues(int inPoint, float inX, float inY);
    void SetSegmentHighlight(int inSegment, bool inOn);
    // 1 .. 4, or 0 when none is highlighted.
    int GetHighlightedSegment() const;
    juce::Point<float> GetPoint(size_t inIndex) const { return mPoints.at(inIndex); }
    int GetGrabbedPoint() const { return mGrabbed; }

private:
    bool IsIgnoringMouse() const;

    SEnvelopeMixerAttributes mAttributes;
    std::array<juce::Point<float>, kPointCount> mPoints{};
    std::array<bool, 4> mHighlights{};
    int mGrabbed = -1;
    juce::Point<float> mPressPosition;
    juce::Point<float> mPressPoint;
    float mDivisor = -1.0f;
    float mImageWidthFactor = 0.0f;
    float mImageHeightFactor = 0.0f;
};

// Registers "envelopemixer" with the widget factory; false when it was refused (logged).
bool RegisterEnvelopeMixerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
