#pragma once
// The shape screens: one LFO cycle as it will sound (drawn by the curve shader from a point
// list), and the grain window and trance-gate step envelopes (a strip over a gradient fill).
// Parameters, layout and the mouse run on the message thread; the curves are rebuilt by the
// next frame on the render thread, which holds the message-manager lock around RenderOpenGL.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterCurve.h"
#include "jucetalvesklib/src/widgets/filterScreen/ShapeCurves.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class LfoShapeScreen : public UI::SmartComponent, public UI::IViewControlled
{
public:
    enum Role : int32_t
    {
        kShape = 0,
        kSymmetry,
        kShapeEdit,
        kSymmetryEdit,
        kUnipolar,
        kPhase,
        kSetting,
        kSmooth,
        kKeyTrack,
        kFade,
        kPhaseFeedback,
        kValueFeedback,
        kRoleCount,
    };
    enum FeedbackType : int32_t
    {
        kSmoothScanner = 0,
        kHardScanner = 1,
        kVerticalBar = 2,
        kPoint = 3,
    };
    static constexpr const char* kSourcePath = "jucetalvesklib/src/widgets/LfoShapeScreen";
    static const std::array<const char*, kRoleCount>& RoleNames();
    // "lfoscreen".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // Throws CException "[LfoShapeScreen] Too many parameters." for more than 12 ids.
    LfoShapeScreen(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                   const std::vector<int32_t>& inIds, const std::vector<std::string>& inRoleNames);

    void InitFromXML(const Node* inNode, const Node* inStyle, UI::SShared& ioShared) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    // Background and border only: the foreground colour is the curve's, drawn by RenderOpenGL.
    void Draw(juce::Graphics& ioGraphics) override;
    void RenderOpenGL() override;
    bool NeedsOpenGLRendering() const override { return true; }
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

    // The frame's rebuild of a dirty curve.
    void PrepareCurve();
    // Where the point marker is drawn this frame, if it is.
    std::optional<juce::Point<float>> MarkerPosition() const;
    // The scanner's position, 0..1 of the width.
    float ScannerPosition() const;

    void SetHideCurve(bool inOn) { mHideCurve = inOn; }
    bool GetHideCurve() const { return mHideCurve; }
    int32_t RoleId(Role inRole) const { return mRoleIds[static_cast<size_t>(inRole)]; }
    const std::vector<int32_t>& GetWaveforms() const { return mWaveforms; }
    float GetShapePosition() const { return mShapePosition; }
    float GetSymmetry() const { return mSymmetry; }
    bool IsUnipolar() const { return mUnipolar; }
    float GetPhase() const { return mPhase; }
    const std::array<float, 3>& GetSettingValues() const { return mSettingValues; }
    float GetSampleAndHoldAmount() const { return mSampleAndHold; }
    const std::vector<float>& GetCurve() const { return mCurve; }
    const std::vector<float>& GetPoints() const { return mPoints; }
    bool IsCurveDirty() const { return mCurveDirty; }
    bool IsShowingFade() const { return mShowFade; }
    int32_t GetFeedbackType() const { return mFeedbackType; }
    float GetFeedbackWidth() const { return mFeedbackWidth; }
    float GetPointSizeFactor() const { return mPointSizeFactor; }
    float GetLineThickness() const { return mLineThickness; }
    bool DrawsGlow() const { return mDrawGlow; }
    bool DrawsSampleAndHold() const { return mDrawSnh; }
    float GetOffset() const { return mOffset; }
    float GetSpan() const { return mSpan; }

private:
    UI::IParameterController* Controller(Role inRole) const;
    void Repaint() { TriggerOpenGLRepaint(); }

    std::array<int32_t, kRoleCount> mRoleIds{};
    std::vector<int32_t> mWaveforms{ShapeCurves::kSine, ShapeCurves::kTriangle, ShapeCurves::kSquare,
                                    ShapeCurves::kSampleAndHold};
    float mShapePosition = 0.0f;
    float mSymmetry = 0.5f;
    bool mUnipolar = false;
    float mPhase = 0.0f;
    int32_t mSetting = 0;
    std::array<float, 3> mSettingValues{};
    float mPhaseFeedback = 0.0f;
    float mValueFeedback = 0.0f;
    float mSampleAndHold = 0.0f;
    bool mShowFade = false;
    bool mHideCurve = false;
    juce::uint32 mFadeColour = 0xFFFFFFFFu;
    std::array<std::vector<float>, ShapeCurves::kWaveformCount> mTables;
    std::vector<float> mCurve;
    float mOffset = 0.0f;
    float mSpan = 0.0f;
    bool mDrawGlow = true;
    bool mDrawSnh = true;
    float mLineThickness = 1.0f;
    std::vector<float> mPoints;
    float mFeedbackWidth = -1.0f;
    juce::uint32 mFeedbackColour = 0xFFFFFFFFu;
    float mPointSizeFactor = 0.05f;
    int32_t mFeedbackType = kPoint;
    float mTime = 0.0f;
    double mLastTimestamp = 0.0;
    bool mCurveDirty = false;
    FilterCurve::AxisDrag mDrag;
};

// The grain window and trance-gate step screens, twins that differ in their shape tables, their
// placement and their fill.
class EnvelopeShapeScreen : public UI::SmartComponent, public UI::IViewControlledWithParamList
{
public:
    enum Role : size_t
    {
        kEnvType = 0,
        kEnvParam = 1,
        kEnvParamCont = 2,
    };
    static std::vector<std::string> WithRoles(const std::vector<std::string>& inRoles);

    EnvelopeShapeScreen(const std::string& inName, UI::ParamRoleDescription&& inParams, bool inGate,
                        std::vector<int32_t> inShapeOrder);

    void UpdateAfterChildrenLoading() override { mCurveDirty = true; }
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void RenderOpenGL() override;
    bool NeedsOpenGLRendering() const override { return true; }
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

    void PrepareCurve();
    bool IsGate() const { return mGate; }
    int32_t GetShapeNumber() const { return mShape; }
    float GetAmount() const { return mAmount; }
    const std::vector<int32_t>& GetShapeOrder() const { return mShapeOrder; }
    const ShapeCurves::Placement& GetPlacement() const { return mPlacement; }
    const std::vector<float>& GetPoints() const { return mPoints; }
    const std::vector<float>& GetFillPolygon() const { return mFillPolygon; }
    const std::vector<float>& GetStrip() const { return mStrip; }
    bool IsCurveDirty() const { return mCurveDirty; }

protected:
    // Shared by both factories: the "shape-order" check with the screen's own texts.
    static std::unique_ptr<UI::SmartComponent> CreateScreen(UI::WidgetRequest& ioRequest, bool inGate);

private:
    void Place();
    UI::IParameterController* Controller(Role inRole) const;

    bool mGate = false;
    float mAmount = 0.0f;
    int32_t mShape = 0;
    std::vector<int32_t> mShapeOrder;
    ShapeCurves::Placement mPlacement;
    float mMarginFactor = 0.1f;
    std::vector<float> mPoints;
    std::vector<float> mStrip;
    std::vector<float> mFillPolygon;
    bool mCurveDirty = false;
    juce::Point<int> mLastMouse;
};

class GrainShapeScreen : public EnvelopeShapeScreen
{
public:
    // "grainshapescreen".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest)
    {
        return CreateScreen(ioRequest, false);
    }
    using EnvelopeShapeScreen::EnvelopeShapeScreen;
};

class TranceGateShapeScreen : public EnvelopeShapeScreen
{
public:
    // "trancegateshapescreen".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest)
    {
        return CreateScreen(ioRequest, true);
    }
    using EnvelopeShapeScreen::EnvelopeShapeScreen;
};

// Registers "lfoscreen", "grainshapescreen" and "trancegateshapescreen" with the widget factory.
bool RegisterShapeScreenWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
