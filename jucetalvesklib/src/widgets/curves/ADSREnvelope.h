#pragma once
// The editor of a delay-attack-decay-sustain-release envelope bound by role name to up to
// sixteen parameters. Five draggable points stand for the envelope's corners; the time roles
// give the horizontal lengths of the segments, the level roles the heights. Dragging a point
// writes the parameters, and the parameter changes coming back place the points, so the model
// is always the parameters. Role values are cached in pixels, so a notification that changes
// nothing moves nothing.
//
// Two drawings exist: in software (Draw) with a dot at the playing position, or, when a
// feedback type is given, through OpenGL with the curve handed to a shader as one vertex list.
// The OpenGL pass runs on the render thread while the message thread is held (the tree is
// rendered under the message-manager lock), so it reads the same fields; the dirty flag it
// shares with the message thread is atomic.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/curves/BendableSegment.h"
#include "jucetalvesklib/src/widgets/curves/DraggablePoint.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class ADSREnvelope : public UI::SmartComponent,
                     public UI::IViewControlledWithParamList,
                     public DraggablePoint::Owner,
                     public BendableSegment::Owner
{
public:
    enum Role : int
    {
        kAttack = 0,
        kDecay = 1,
        kSustain = 2,
        kRelease = 3,
        kDelay = 4,
        kAttackCurve = 5,
        kDecayCurve = 6,
        kReleaseCurve = 7,
        kPeak = 8,
        kInitialPeak = 9,
        kReleaseLevel = 10,
        kFeedbackPhase = 11,
        kFeedbackPhasePosition = 12,
        kEditedPoint = 13,
        kAmplitudeStart = 14,
        kFeedbackValue = 15,
        kRoleCount = 16,
    };
    enum class SustainStyle : int
    {
        kNone = 0,
        kImage = 1,
        kLine = 2,
    };
    enum class FeedbackType : int
    {
        kSmoothScanner = 0,
        kHardScanner = 1,
        kVerticalBar = 2,
        kNone = 3,
    };
    // The largest grid counts the line loops draw.
    static constexpr uint32_t kMaxGridX = 254;
    static constexpr uint32_t kMaxGridY = 255;
    static constexpr float kUnread = 3.4028235e38f;

    static const std::vector<std::string>& RoleNames();

    // The last point drag, for the bounds-scroll action.
    struct DragRecord
    {
        int mPixelX = 0;
        int mIndex = -1;
        std::unique_ptr<juce::MouseEvent> mEvent;
    };

    // Throws CException for a missing required role, for both feedback roles bound, and for a
    // phase role that is not discrete.
    ADSREnvelope(const std::string& inName, UI::ParamRoleDescription&& inParams, bool inShiftDrag,
                 IClock& inClock = IClock::System());
    ~ADSREnvelope() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // Model reading and point placement.
    bool ReadRoleValue(int inRole);
    void PlacePointsForRole(int inRole, bool inAlone);
    float GetRoleValue(int inRole) const { return mRoleValues[static_cast<size_t>(inRole)]; }
    bool IsRoleBound(int inRole) const;
    bool HasDelay() const { return mWithDelay; }
    bool HasStartLevel() const { return mWithStartLevel; }
    float GetSustainWidth() const { return mSustainWidth; }
    DraggablePoint& GetPoint(int inIndex) const { return *mPoints[static_cast<size_t>(inIndex)]; }
    BendableSegment* GetHandle(int inIndex) const { return mHandles[static_cast<size_t>(inIndex)].get(); }
    const DragRecord& GetLastDrag() const { return mLastDrag; }
    // The component the bounds-scroll action follows for index i: points 1 to 4.
    juce::Component* GetScrollComponent(int inIndex) const;

    void SetDisplayMode(int inMode);
    int GetDisplayMode() const { return mDisplayMode; }
    void SendLastPointPosition();
    int GetIndex() const { return mIndex; }

    // Settings (the attributes of the element).
    void SetIndex(int inIndex) { mIndex = inIndex; }
    void SetSustainStyle(SustainStyle inStyle, float inSize);
    void SetUsingRates(bool inOn) { mUsingRates = inOn; }
    void SetLinearTime(bool inOn) { mLinearTime = inOn; }
    void SetDrawGlow(bool inOn) { mDrawGlow = inOn; }
    void SetFillBelow(bool inOn) { mFillBelow = inOn; }
    void SetPrettyAlpha(bool inOn, float inAmount);
    void SetBipolar(bool inOn) { mBipolar = inOn; }
    void SetLineThickness(float inThickness) { mLineThickness = inThickness; }
    void SetColours(juce::Colour inDefault, juce::Colour inHighlight);
    void SetFakeCurves(float inDecayAndRelease, float inRelease);
    void SetWidgetsScale(float inScale) { mWidgetsScale = inScale; }
    void SetCurveEdition(bool inOn) { mCurveEdition = inOn; }
    // Counts above the drawable limits are clamped; 0 keeps 1.
    void SetGrid(juce::Colour inColour, uint64_t inX, uint64_t inY);
    void SetBendHandleColour(juce::Colour inColour) { mBendHandleColour = inColour; }
    // Throws CException "[ADSR] Unknown feedback type <text>" for an unknown non-empty name.
    void SetFeedbackType(const std::string& inType);
    void SetFeedbackLook(juce::Colour inColour, float inWidth, float inDotSize, float inPointSize);
    FeedbackType GetFeedbackType() const { return mFeedbackType; }
    uint32_t GetGridX() const { return mGridX; }
    uint32_t GetGridY() const { return mGridY; }

    // Drawing (software and OpenGL).
    juce::Colour GetGridLineColour(int inLine) const;
    // The curve's colour in software drawing (mode and disabled state).
    juce::Colour GetCurveColour() const;
    // Curvature of the segment that ends at point inPoint.
    float GetSegmentCurvature(int inPoint) const;
    // The playing phase's point and the one before it; false when no dot is shown.
    bool GetPhasePoints(int& outPoint, int& outPrevious) const;
    std::optional<juce::Point<float>> GetFeedbackDot() const;
    void RebuildCurveGeometry();
    const std::vector<float>& GetCurveVertices() const { return mCurveVertices; }
    int GetVertexCount() const { return mVertexCount; }
    juce::Point<float> GetFeedbackPosition() const { return mFeedbackPosition; }
    bool IsGeometryDirty() const { return mGeometryDirty.load(); }
    // The shader's uniforms of one chunk; the program must be current.
    void SetCurveShaderUniforms(uint32_t inProgram);
    float GetElapsedRenderTime() const { return mElapsedRenderTime; }

    // SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void RenderOpenGL() override;
    bool NeedsOpenGLRendering() const override { return mFeedbackType != FeedbackType::kNone; }
    bool hitTest(int inX, int inY) override;
    using UI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;
    const UI::AttributesTable& GetAttributes() const override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t inParamId) override;

    // DraggablePoint::Owner.
    void OnPointDragged(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointReleased(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                         const juce::MouseEvent& inEvent) override;
    void OnPointPressed(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    float GetLastPointRatio() override;

    // BendableSegment::Owner.
    int GetPointPixelY(int inIndex) override;
    void CommitBend(int inIndex) override;
    void OnBendReset(int inIndex) override;
    void PlaceSegmentHandle(int inIndex) override;
    void OnSegmentReset(int, bool) override {}
    float GetMaxBend() override;
    void OnSegmentDragged(BendableSegment& ioSegment, int inIndex, juce::Point<int> inPosition,
                          const juce::MouseEvent& inEvent) override;
    void OnSegmentPressed(BendableSegment& ioSegment, int inIndex, juce::Point<int> inPosition,
                          const juce::MouseEvent& inEvent) override;

    struct ClampedX
    {
        int mX = 0;
        int mMainRole = -1;
        int mOtherRole = -1;
    };
    ClampedX ClampDraggedX(int inIndex, int inX, bool inShift) const;

private:
    friend class ADSREnvelopeAttributes;
    UI::IParameterController* RoleController(int inRole) const;
    int32_t RoleId(int inRole) const;
    float Step() const { return mWithDelay ? 0.25f : 1.0f / 3.0f; }
    int SegmentCount() const { return mWithDelay ? 4 : 3; }
    float ZoomFactor() const;
    juce::Point<int> Centre(int inPoint) const;
    void WriteRole(int inRole, float inValue, bool inNotify);
    void EmitRole(int inRole);
    float TimeNormalised(int inRole, float inFraction) const;
    void SetAllPointsColour(const std::string& inColour, bool inDotOnly);
    // The path of the software drawing; the x of the last phase crossing in outPhaseX.
    juce::Path BuildCurvePath(float& outPhaseX) const;
    void AppendSegment(juce::Path& ioPath, juce::Point<float> inStart, juce::Point<float> inEnd,
                       float inCurvature, bool inTrackPhase, float& ioPhaseX) const;
    juce::Colour GetOpenGLCurveColour() const;
    bool IsDisabledWithColour() const;

    int mDisplayMode = 3;
    juce::Colour mDefaultColour;
    juce::Colour mHighlightColour;
    bool mDrawGlow;
    bool mFillBelow;
    bool mPrettyAlpha;
    float mPrettyAlphaAmount;
    float mFakeDecayReleaseCurve = 0.0f;
    float mFakeReleaseCurve = 0.0f;
    float mLineThickness;
    int mIndex = -1;
    int mReferenceHeight = 1;
    int mAnchorX = 0;
    float mWidgetsScale = 1.0f;
    std::array<float, kRoleCount> mRoleValues{};
    std::array<std::unique_ptr<DraggablePoint>, 5> mPoints;
    std::array<std::unique_ptr<BendableSegment>, 3> mHandles;
    juce::Colour mBendHandleColour;
    bool mUsingRates;
    bool mLinearTime;
    bool mWithDelay = false;
    bool mWithStartLevel = false;
    SustainStyle mSustainStyle = SustainStyle::kNone;
    float mSustainSize = 1.0f;
    float mSustainWidth = 0.0f;
    bool mCurveEdition;
    juce::Colour mGridColour{0x00FFFFFF};
    uint32_t mGridX = 1;
    uint32_t mGridY = 1;
    std::vector<float> mCurveVertices;
    int64_t mLastRenderTime = 0;
    float mElapsedRenderTime = 0.0f;
    float mFeedbackWidth = -1.0f;
    float mFeedbackPointSize = 25.6f;
    float mPointSize = 64.0f;
    juce::Colour mFeedbackColour{0xFFFFFFFF};
    int mVertexCount = 0;
    std::atomic<bool> mGeometryDirty{true};
    juce::Point<float> mFeedbackPosition;
    FeedbackType mFeedbackType = FeedbackType::kNone;
    bool mShiftDrag = false;
    bool mBipolar;
    DragRecord mLastDrag;
    IClock& mClock;
    // The values a render pass hands to the shader.
    float mRenderThickness = 0.0f;
    float mRenderGlow = 0.0f;
    float mRenderFeedbackWidth = 0.0f;
    juce::Colour mRenderColour;
    UI::Signal<void(double)> mLastPointSignal;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
