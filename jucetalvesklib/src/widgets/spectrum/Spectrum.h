#pragma once
// The spectrum analyser view ("spectrum"): the levels of one or more engine feedback streams
// per display point, drawn through OpenGL as a curve, a gradient or filled areas over a grid,
// with frequency and dB labels painted by the toolkit on top. Its timer pulls the streams on the
// message thread into the analysis (SpectrumAnalysis); the equaliser and lo-fi screens derive
// from it and place their own graphics on the same frequency axis.
//
// Threads: attributes, slots, parameters, the timer and painting run on the message thread;
// RenderOpenGL on the render thread, which the editor runs under the message-manager lock, so
// the levels and colours both sides read are plain fields.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/opengl/GLGeometry.h"
#include "jucetalvesklib/src/widgets/spectrum/SpectrumAnalysis.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
class SShared;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class Spectrum : public UI::SmartComponent, public UI::IViewControlled
{
public:
    enum DisplayMode : int32_t
    {
        kCurve = 0,
        kGradient = 1,
        kPlainCurve = 2,
        kCurveGradient = 3,
        kPlainCurveOutlined = 4,
    };
    static constexpr juce::uint32 kDefaultColour = 0xFFFFE4C4u;
    static constexpr float kUnsetTop = -3.4028235e38f;
    static constexpr float kUnsetBottom = 3.4028235e38f;

    // "spectrum". Throws CException.
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // Throws CException for a parameter that holds no data (a plain float parameter); with
    // inChecked, only the streams it marks are checked (a derived view's placeholders are not).
    Spectrum(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
             const std::vector<int32_t>& inStreamIds, float inAlphaOrder,
             IClock& inClock = IClock::System(), const std::vector<bool>& inChecked = {});
    ~Spectrum() override;

    // The element's attributes for inStreams streams (numbered colour names from 2 on).
    // Throws CException.
    virtual void ReadAttributes(const Node& inNode, UI::SShared& ioShared, size_t inStreams);
    virtual void TimerTick();

    void UpdateViewFromModel(int32_t inParamId) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(UI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void RenderOpenGL() override;
    void LayoutChildren() override;
    bool NeedsOpenGLRendering() const override { return true; }

    // Drains the streams into the analysis; true when a frame completed.
    bool PullStreams();
    void SetSampleRate(float inRate);
    void SetNumPoints(size_t inPoints);
    // Display points 0 .. N_pts - 1 on the configured axis.
    float FrequencyToPosition(float inFrequency) const { return mAnalysis.FrequencyToPosition(inFrequency); }
    // The curve and lists of stream k from its levels (render thread).
    void ComputeCurvePoints(size_t inStream);
    // The vertical range drawn: the dB range, or -220 .. -180 while auto scale has seen nothing.
    std::pair<float, float> GetDrawnRange() const;
    // Horizontal dB lines (dB values) and labels (dB values) as drawn and painted.
    std::vector<int> GetDbLineValues() const;
    std::vector<int> GetDbLabelValues() const;
    void RestartAutoScale();

    // Slot bodies (1-based indexes; out of range is logged and ignored).
    void SetStreamColour(size_t inIndex, juce::uint32 inColour);
    void SetStreamOutlineColour(size_t inIndex, juce::uint32 inColour);
    void DisplayStream(int32_t inIndex, int32_t inShow);
    void SetDbScale(int32_t inMin, int32_t inMax);

    SpectrumAnalysis& GetAnalysis() { return mAnalysis; }
    const SpectrumAnalysis& GetAnalysis() const { return mAnalysis; }
    size_t GetStreamCount() const { return mStreamIds.size(); }
    const std::vector<int32_t>& GetStreamIds() const { return mStreamIds; }
    bool HasReader(size_t inStream) const { return mAnalysis.GetStream(inStream).mReader != nullptr; }
    bool IsPulling() const { return mTimer.IsRunning(); }
    int32_t GetDisplayMode() const { return mDisplayMode; }
    bool IsLogAxis() const { return mSettings.mLogAxis; }
    int32_t GetDbLinesInterval() const { return mDbInterval; }
    float GetPaddingRatio() const { return mPaddingRatio; }
    float GetMinDb() const { return mMinDb; }
    float GetMaxDb() const { return mMaxDb; }
    bool IsAutoScale() const { return mAutoScale; }
    int32_t GetPullPeriod() const { return mPullPeriod; }
    float GetCurveThickness() const { return mCurveThickness; }
    bool IsFlipped() const { return mFlip; }
    bool IsDisplayed(size_t inStream) const { return mAnalysis.GetStream(inStream).mDisplayed; }
    juce::uint32 GetStreamColour(size_t inStream) const { return mColours.at(inStream); }
    juce::uint32 GetOutlineColour(size_t inStream) const { return mOutlineColours.at(inStream); }
    juce::uint32 GetGridColour() const { return mGridColour; }
    juce::uint32 GetGridHighlightColour() const { return mGridHighlightColour; }
    juce::uint32 GetBoldLinesColour() const { return mBoldLinesColour; }
    juce::uint32 GetAmplitudeLabelsColour() const { return mAmplitudeLabelsColour; }
    const SpectrumSettings& GetSettings() const { return mSettings; }
    const Polyline& GetCurvePoints(size_t inStream) const { return mRender.at(inStream).mPoints; }
    const Polyline& GetCurveCopy(size_t inStream) const { return mRender.at(inStream).mCopy; }
    const VertexArray& GetStrokeList(size_t inStream) const { return mRender.at(inStream).mStroke; }
    const VertexArray& GetFillList(size_t inStream) const { return mRender.at(inStream).mFill; }
    float GetFontSize() const;

protected:
    // The stream parameters' indexes of a slot argument; none (logged) outside 1 .. S.
    std::optional<size_t> SlotIndex(const char* inSlot, int32_t inIndex) const;
    float RenderScale() const;
    IClock& GetClock() const { return mTimer.GetClock(); }

private:
    struct RenderState
    {
        Polyline mPoints;
        Polyline mCopy;
        VertexArray mStroke;
        VertexArray mFill;
    };
    void DrawGrid(float inTop, float inBottom);
    void DrawStream(size_t inStream);

    std::vector<int32_t> mStreamIds;
    SpectrumAnalysis mAnalysis;
    SpectrumSettings mSettings;
    std::vector<RenderState> mRender;
    std::vector<juce::uint32> mColours;
    std::vector<juce::uint32> mOutlineColours;
    juce::uint32 mGridColour = 0xFF4F4F4Fu;
    juce::uint32 mGridHighlightColour = 0xFF717171u;
    juce::uint32 mBoldLinesColour = 0xFF717171u;
    juce::uint32 mAmplitudeLabelsColour = 0xFF717171u;
    int32_t mDisplayMode = kCurve;
    int32_t mDbInterval = 12;
    float mPaddingRatio = 0.0f;
    float mMinDb = -160.0f;
    float mMaxDb = 0.0f;
    bool mAutoScale = false;
    float mAlphaOrder = 4.0f;
    bool mExpAlpha = false;
    float mCurveThickness = 4.0f;
    bool mFlip = false;
    bool mFillPrettyAlpha = false;
    bool mClipInBounds = true;
    bool mFrequencyLabels = true;
    bool mVerticalLines = true;
    bool mAmplitudeLabels = true;
    bool mLabelsOnTop = true;
    int32_t mPullPeriod = 10;
    ClockTimer mTimer;
};

// Registers "spectrum" and "eq_spectrum" with the widget factory.
bool RegisterSpectrumWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
