#pragma once
// The older four-band parametric EQ display (low shelf, two peaks, high shelf): the summed
// response of its fourteen parameters over a logarithmic axis with an optional grid, and one
// pin per band (left drag: frequency and gain; right drag on a peak: Q). Software drawn on the
// message thread. Attributes that would divide by zero or read its tables out of range are
// refused at creation.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/eq/ParamEQCurve.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

struct ParamEQAttribute
{
    juce::uint32 mColour = 0;
    int32_t mPointSize = 10;
    int32_t mMinFreq = 12;
    int32_t mMaxFreq = 20000;
    int32_t mDbLines = 2;
    int32_t mFreqLines = 11;
    bool mDrawGrid = true;
    bool mDrawGlow = false;
    std::string mPinImage;
    std::array<ParamEQCurve::BandRange, 4> mRanges{};
};

class DeprecatedParamEQ : public UI::SmartComponent, public UI::IViewControlled
{
public:
    static constexpr size_t kParamCount = 14;
    static constexpr const char* kSource = "jucetalvesklib/src/widgets/eq/DeprecatedParamEQ";

    // "param-eq" of the older product. Throws CException.
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    static ParamEQAttribute GetParamEQAttribute(const Node& inNode, UI::SShared& ioShared);

    // Throws CException for attributes or ids that cannot make a display.
    DeprecatedParamEQ(const std::string& inName, const ParamEQAttribute& inAttribute,
                      UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;

    // The level in dB at a frequency: the sum over the bands that are on.
    double LevelAt(double inFrequency) const;
    ParamEQCurve::Axis GetAxis() const;
    float BandFrequency(size_t inBand) const;
    float BandGain(size_t inBand) const { return mValues[GainIndex(inBand)]; }
    bool IsBandOn(size_t inBand) const;
    int32_t GetSelectedBand() const { return mSelected; }
    const std::array<float, kParamCount>& GetValues() const { return mValues; }
    const juce::Path& GetCurvePath() const { return mCurve; }
    const juce::Path& GetFillPath() const { return mFill; }

private:
    static size_t GainIndex(size_t inBand);
    void ReadValues();
    void Rebuild();
    void SetBand(bool inRight, float inX, float inY);
    // The parameter indices a band's gesture covers.
    std::vector<size_t> GestureIndices(size_t inBand) const;
    bool IgnoresMouse() const;

    ParamEQAttribute mAttribute;
    std::vector<int32_t> mIds;
    std::array<float, kParamCount> mValues{};
    std::array<ParamEQCurve::Biquad, 4> mBands{};
    int32_t mSelected = -1;
    float mCapturedQ = 0.0f;
    int32_t mReferenceHeight = 0;
    int32_t mPinHeight = 0;
    juce::Path mCurve;
    juce::Path mFill;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
