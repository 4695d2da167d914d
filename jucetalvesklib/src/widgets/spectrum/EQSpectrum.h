#pragma once
// The equaliser and filter editor over a spectrum ("eq_spectrum"): response curves drawn on the
// spectrum's frequency axis with a decibel range of their own. Four modes: ready-made curves
// from the engine (data parameters, one dB value per column), a three-band equaliser, a low-pass
// and high-pass pair, or a simple high-pass/low-pass trapezoid, the last three with handles the
// user drags. Filters fade in and out; areas between two curves can be filled.
#include "jucetalvesklib/src/widgets/spectrum/Spectrum.h"

#include <array>

namespace Talvesk::JuceTalveskLib::Widgets
{
// A colour transition of a fixed number of steps, one per OpenGL frame.
struct ColourFade
{
    juce::uint32 mFrom = 0;
    juce::uint32 mCurrent = 0;
    juce::uint32 mTo = 0;
    int32_t mSteps = 1;
    int32_t mStep = -1; // -1: idle
    int32_t mEasing = 0;

    bool IsRunning() const { return mStep >= 0; }
    // Advances a running fade; returns the current colour.
    juce::uint32 Step();
    // Heads for inColour from wherever the fade is.
    void Retarget(juce::uint32 inColour);
    // Jumps to inColour.
    void Cut(juce::uint32 inColour);
};

class EQSpectrum : public Spectrum
{
public:
    enum Mode : int32_t
    {
        kFeedback = 0,
        kForceEq = 1,
        kForceFilter = 2,
        kSimpleHpLp = 3,
    };
    // Handle pick radius in units of the rendering scale.
    static constexpr float kHandleRadius = 20.0f;

    // "eq_spectrum"; null for an unknown "filter-curve-type". Throws CException.
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    // The parameter names of the band roles of a mode, in band-id order.
    static const std::vector<std::string>& BandNames(int32_t inMode);

    EQSpectrum(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
               const std::vector<int32_t>& inStreamIds, int32_t inMode,
               const std::vector<int32_t>& inFeedbackIds, int32_t inResolutionId,
               const std::vector<int32_t>& inBandIds, IClock& inClock = IClock::System(),
               const std::vector<bool>& inNamedStreams = {});

    void ReadAttributes(const Node& inNode, UI::SShared& ioShared, size_t inStreams) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void TimerTick() override;
    void LayoutChildren() override;
    void RenderOpenGL() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    // Mode 3 with a band selected: the selected band's frequency ("%.0f %s") and its name.
    void GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos) override;
    void GetParamInfoDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos) override;

    void SetFilterCount(size_t inCount);
    void SetEditedBandParameter(int32_t inId);
    void ComputeEqCurve();
    void ComputeFilterCurve();
    // OpenGL coordinates (y up) of band i's handle.
    juce::Point<float> GetBandHandle(int32_t inBand) const;
    bool IsOverHandle(juce::Point<float> inHandle) const;
    // The band under the last mouse position, in the mode's test order; -1 for none.
    int32_t PickBand() const;
    // The drag of the dragged band to a mouse position (x, y top-down).
    void DragTo(juce::Point<int> inMouse, bool inRightButton);
    void SetLastMouse(juce::Point<int> inMouse) { mLastMouse = inMouse; }

    // Slot bodies (1-based filter indexes; out of range is logged and ignored).
    void DisplayFilter(int32_t inIndex, int32_t inShow);
    void FillBetweenFilters(const std::string& inPair, int32_t inOn);
    void SetFilterColour(size_t inIndex, juce::uint32 inColour);

    int32_t GetMode() const { return mMode; }
    size_t GetFilterCount() const { return mCurveData.size(); }
    const std::vector<float>& GetCurveData(size_t inFilter) const { return mCurveData.at(inFilter); }
    bool IsFilterValid(size_t inFilter) const { return mValid.at(inFilter); }
    bool IsFilterDisplayed(size_t inFilter) const { return mDisplayed.at(inFilter); }
    ColourFade& GetFade(size_t inFilter) { return mFades.at(inFilter); }
    ColourFade& GetFillFade() { return mFillFade; }
    const std::vector<std::pair<size_t, size_t>>& GetFillPairs() const { return mFillPairs; }
    juce::uint32 GetFilterColour(size_t inFilter) const { return mColours.at(inFilter); }
    float GetFilterThickness(size_t inFilter) const { return mThicknesses.at(inFilter); }
    float GetFilterMinDb() const { return mFilterMinDb; }
    float GetFilterMaxDb() const { return mFilterMaxDb; }
    int32_t GetSelectedBand() const { return mSelected; }
    int32_t GetDraggedBand() const { return mDragged; }
    bool IsCurveDirty() const { return mCurveDirty; }
    int32_t GetPointStyle() const { return mPointStyle; }
    bool IsRightClickControl() const { return mRightClick; }
    bool IsResetFrequency() const { return mResetFrequency; }
    const std::vector<int32_t>& GetBandIds() const { return mBandIds; }
    int32_t GetResolutionId() const { return mResolutionId; }
    // The trapezoid of mode 3 as drawn (before stroking).
    Polyline GetTrapezoid() const;

private:
    float BandValue(size_t inRole) const;
    float BandPlain(size_t inRole) const;
    float BoundaryAt(size_t inColumn) const;
    std::optional<size_t> FilterIndex(const char* inSlot, int32_t inIndex) const;
    void SetBand(size_t inRole, float inNormalized);
    void ResetBand(size_t inRole);

    int32_t mMode = kFeedback;
    std::vector<int32_t> mFeedbackIds;
    int32_t mResolutionId = -1;
    int32_t mEditedBandId = -1;
    std::vector<int32_t> mBandIds;
    std::vector<std::vector<float>> mCurveData;
    std::vector<Polyline> mPoints;
    std::vector<VertexArray> mStrokes;
    std::vector<juce::uint32> mColours;
    std::vector<float> mThicknesses;
    std::vector<bool> mDisplayed;
    std::vector<bool> mValid;
    std::vector<ColourFade> mFades;
    std::vector<std::pair<size_t, size_t>> mFillPairs;
    juce::uint32 mFillColour = kDefaultColour;
    ColourFade mFillFade;
    float mFilterMinDb = -30.0f;
    float mFilterMaxDb = 20.0f;
    juce::uint32 mLegendColour = kDefaultColour;
    juce::uint32 mPointsColour = 0xFFFFFFFFu;
    juce::uint32 mSelectedFillColour = 0xFF555555u;
    juce::uint32 mSelectedBorderColour = 0xFF555555u;
    int32_t mPointStyle = 0;
    bool mRightClick = false;
    bool mResetFrequency = true;
    int32_t mSelected = -1;
    int32_t mDragged = -1;
    juce::Point<int> mDragOffset;
    juce::Point<int> mLastMouse{-100, -100};
    int mPreviousDragY = 0;
    bool mCurveDirty = false;
    VertexArray mTrapezoidStroke;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
