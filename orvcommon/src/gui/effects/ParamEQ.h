#pragma once
// The five-band equaliser editor: a low shelf, three peaks and a high shelf, their summed
// response on a logarithmic axis from 12 Hz to 20 kHz over +-30 dB, and one draggable point per
// band (frequency and gain; the right button sets a peak's Q; a double click resets the gain).
// The arithmetic lives in ParamEQResponse.h.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/curves/DraggablePoint.h"
#include "orvcommon/src/gui/effects/ParamEQResponse.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib
{
struct ParamEQSettings
{
    juce::Colour mColour{0x00000000u};
    int32_t mPointSize = 10;
    int32_t mDbLines = 2;
    int32_t mFreqLines = 1;
    bool mDrawGrid = true;
    bool mDrawGlow = false;
    std::string mPinImage;
    bool mInvertedQ = false;
};

class ParamEQ : public DeclarativeUI::SmartComponent,
                public DeclarativeUI::IViewControlled,
                public Widgets::DraggablePoint::Owner
{
public:
    // "param-eq": the older display in slot 1 and above of the instrument "Calder". Throws for
    // "freq-lines" below 1 and a "pin-image" that cannot be found.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(
        DeclarativeUI::WidgetRequest& ioRequest);
    // Reads the attributes (element, else its predefined style).
    static ParamEQSettings GetParamEQAttribute(const Node& inNode, DeclarativeUI::SShared& ioShared);

    ParamEQ(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
            const std::vector<int32_t>& inIds, const ParamEQSettings& inSettings);
    ~ParamEQ() override;

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;
    virtual void SelectBand(int32_t inIndex);

    void OnPointPressed(Widgets::DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointDragged(Widgets::DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointDoubleClicked(Widgets::DraggablePoint& ioPoint, int inIndex,
                              const juce::MouseEvent& inEvent) override;

    // The point callbacks without events (the callbacks call them).
    void PressBand(int32_t inBand);
    void MoveBand(int32_t inBand, juce::Point<float> inAt, bool inRightButton, float inPressY);
    void ResetBandGain(int32_t inBand, bool inRightButton);

    // The normalised frequency value at pixel column inX for a band.
    double NormalizedFrequencyAtX(int32_t inBand, double inX) const;
    // The band's frequency in Hz for its normalised value.
    double BandFrequency(int32_t inBand, double inNormalized) const;
    const std::array<ParamEQResponse::Band, 5>& GetBands() const { return mBands; }
    const std::array<ParamEQResponse::Biquad, 5>& GetFilters() const { return mFilters; }
    Widgets::DraggablePoint* GetPoint(int32_t inBand) const;
    // The drawn curve's y per pixel column, worked out again if a value or the size changed.
    const std::vector<double>& GetCurveYs() const;
    const ParamEQSettings& GetSettings() const { return mSettings; }
    ParamEQResponse::Plot GetPlot() const;
    void UpdateAll();

private:
    // Parameter index of each band's values; -1 when absent.
    struct BandParams
    {
        int32_t mFrequency = -1;
        int32_t mGain = -1;
        int32_t mQ = -1;
        int32_t mOn = -1;
    };
    static BandParams ParamsOfBand(int32_t inBand);
    float ParamValue(int32_t inIndex, float inDefault) const;
    void SetParam(int32_t inIndex, float inValue);
    void UpdateBand(int32_t inBand);

    ParamEQSettings mSettings;
    std::array<ParamEQResponse::Band, 5> mBands{};
    std::array<ParamEQResponse::Biquad, 5> mFilters{};
    // A band whose frequency parameter maps to a range of its own.
    std::array<float, 5> mRangeMin{};
    std::array<float, 5> mRangeMax{};
    std::array<Widgets::DraggablePoint*, 5> mPoints{};
    int32_t mSelectedBand = -1;
    float mPressedQ = 0.0f;
    int32_t mReferenceHeight = 0;
    // Worked out when it is read (drawn): a preset's values arrive one by one, and the screens of
    // the effects a slot does not show are never drawn.
    mutable std::vector<double> mCurveYs;
    mutable double mCurveFirstX = 1.0;
    mutable bool mCurveStale = true;
};

// Registers "param-eq" with the widget factory; false when it was refused (logged).
bool RegisterParamEQWidget();
} // namespace Talvesk::JuceTalveskLib
