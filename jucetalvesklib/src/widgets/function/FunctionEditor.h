#pragma once
// The widget in which the user draws a function of one variable on a grid: a periodic shape, an
// envelope with a sustain point, a looping envelope or a MIDI curve. The breakpoint list and its
// edits are the plain model of basictools/math/function; this class keeps one point handle and
// one segment handle per entry in step with it, binds up to fourteen parameters by role, turns
// mouse, keys, slots and menus into model edits, and hands every change to be stored to
// PushPointsToModel. The curve, its fill, glow and playhead are drawn through OpenGL by the
// "common/FunctionTracer" program; the grid in the ordinary painting.
//
// Threads: everything runs on the message thread except RenderOpenGL, which reads a copy of the
// points and the playhead taken under a short lock.
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/math/function/FunctionEditing.h"
#include "basictools/math/function/FunctionPoints.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/curves/BendableSegment.h"
#include "jucetalvesklib/src/widgets/curves/DraggablePoint.h"
#include "jucetalvesklib/src/widgets/curves/LoopableMultipointEnvelopEditor.h"

namespace Talvesk::WrapperLib
{
class IUndoSystem;
class ScopedUndoTransaction;
} // namespace Talvesk::WrapperLib

namespace Talvesk::JuceTalveskLib
{
class CopyBlockComponent;
class MiniFileBrowser;
struct MenuModel;
namespace DeclarativeUI
{
class SShared;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::Widgets
{
class OpenGLRenderedSmartComponent;

struct FunctionEditorAttributes : public LooperPinAttributes
{
    enum FeedbackType : int32_t
    {
        kSmoothScanner = 0,
        kHardScanner = 1,
        kVerticalBar = 2,
        kPoint = 3,
    };

    bool mEdgeContinuity = true;
    float mResetValue = 0.0f;
    juce::Colour mPointColour{0xffffffff};
    juce::Colour mUnselectedFillPointColour{0xffffffff};
    juce::Colour mSelectedFillPointColour{0xffffffff};
    juce::Colour mPointSpecificColour{0xff7fff00};
    juce::Colour mCurveColour{0xffff0000};
    juce::Colour mGridColour{0xffd3d3d3};
    int32_t mPointSize = 40;
    float mPointBorderSize = 2.0f;
    bool mSelectedPointCircleAround = true;
    int32_t mSegmentHandleSize = 30;
    uint32_t mPointsLimit = 32;
    float mMaxTension = 1000.0f;
    bool mStereoFeedback = false;
    juce::Colour mFeedbackColour{0xffffffff};
    float mFeedbackWidth = -1.0f;
    bool mMidiCurve = false;
    int32_t mFeedbackType = kSmoothScanner;
    int32_t mFeedbackPointSize = 35;
    bool mIsSamplePath = false;

    // Reads the attributes of the element (else of its predefined style), then the loop pins'.
    // Throws CException for an unknown "feedback-type" and for numbers past their readers' maxima.
    void Read(const rapidxml::xml_node<char>* inNode, DeclarativeUI::SShared& ioShared);
};

// What the curve program receives for one frame, in the order it is set.
struct FunctionTracerUniforms
{
    float mTime = 0.0f;
    int32_t mLooped = 0;
    float mThickness = 0.0f;
    float mGlowSize = 0.0f;
    int32_t mFillUnderCurve = 1;
    int32_t mAlphaFill = 1;
    int32_t mBipolar = 0;
    std::array<float, 4> mColour{};
    int32_t mCurveFeedback = 0;
    int32_t mFillFeedback = 0;
    float mFeedbackWidth = 0.0f;
    float mFeedbackX0 = 0.0f;
    float mFeedbackX1 = 0.0f;
    std::array<float, 4> mFeedbackColour{};
    int32_t mFeedbackType = 0;
    int32_t mStereo = 0;
    float mMarginBottom = 0.0f;
};

class FunctionEditor : public DeclarativeUI::SmartComponent,
                       public FunctionEditorAttributes,
                       public DeclarativeUI::IViewControlledWithParamList,
                       public DraggablePoint::Owner,
                       public BendableSegment::Owner,
                       public LooperPin::Owner,
                       public FunctionModel::ScreenProperty,
                       private FunctionModel::FunctionEditing::Sink
{
public:
    enum Role : size_t
    {
        kHorizontalGrid = 0,
        kVerticalGrid,
        kSnapToGrid,
        kSustainPoint,
        kLoopStartPoint,
        kTensionMode,
        kFeedbackPhase,
        kFeedbackNextSegmentIndex,
        kFeedbackPhaseAdditional,
        kFeedbackNextSegmentIndexAdditional,
        kBipolar,
        kDrawMode,
        kCurrentPresetPath,
        kFunctionData,
        kRoleCount,
    };
    static const std::vector<std::string>& RoleNames();

    // The glyph of the draw mode's pen cursor in the product's icon font.
    static constexpr juce::juce_wchar kPenGlyph = 0xE9FE;
    static constexpr int kPenCursorSize = 30;

    // Reads the attributes and binds the parameters by role. Throws CException for a wrong
    // description (see FunctionEditorAttributes::Read, the role binding, a missing
    // "-additional" role with "stereo-feedback", a grid value text that is no integer).
    FunctionEditor(const std::string& inName, const rapidxml::xml_node<char>* inNode,
                   DeclarativeUI::SShared& ioShared, DeclarativeUI::ParamRoleDescription&& inParams,
                   std::string inRootFolder);
    ~FunctionEditor() override;

    // Stores the function; called after every change that must be kept.
    virtual void PushPointsToModel() = 0;

    void SetUndoSystem(WrapperLib::IUndoSystem* inUndo) { mUndo = inUndo; }
    WrapperLib::IUndoSystem* GetUndoSystem() const { return mUndo; }
    // Between the press and the release of a drag, whose writes form one undo step.
    bool IsEditGestureActive() const { return mGestureUndo != nullptr; }

    // ---- SmartComponent
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void ShowingChanged(bool inShowing) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void DrawOverChildren(juce::Graphics& ioGraphics) override;
    void RenderOpenGL() override;
    bool NeedsOpenGLRendering() const override { return true; }
    void UpdateViewFromModel(int32_t inParamId) override;
    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;
    bool CreateSignal(const std::string& inName) override;

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    bool keyPressed(const juce::KeyPress& inKey) override;

    // ---- DraggablePoint::Owner
    void OnPointDragged(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointReleased(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                         const juce::MouseEvent& inEvent) override;
    void OnPointPressed(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointDoubleClicked(DraggablePoint& ioPoint, int inIndex,
                              const juce::MouseEvent& inEvent) override;
    void OnPointEntered(DraggablePoint& ioPoint, int inIndex, const juce::MouseEvent& inEvent) override;
    void OnPointExited(DraggablePoint& ioPoint, int inIndex, const juce::MouseEvent& inEvent) override;

    // ---- BendableSegment::Owner
    int GetPointPixelY(int inIndex) override;
    void CommitBend(int inIndex) override;
    void OnBendReset(int inIndex) override;
    void PlaceSegmentHandle(int inIndex) override;
    void OnSegmentReset(int inIndex, bool inReset) override;
    float GetMaxBend() override { return mMaxTension; }
    void OnSegmentDragged(BendableSegment& ioSegment, int inIndex, juce::Point<int> inPosition,
                          const juce::MouseEvent& inEvent) override;
    void OnSegmentPressed(BendableSegment& ioSegment, int inIndex, juce::Point<int> inPosition,
                          const juce::MouseEvent& inEvent) override;
    void OnSegmentReleased(BendableSegment& ioSegment, int inIndex, juce::Point<int> inPosition,
                           const juce::MouseEvent& inEvent) override;

    // ---- LooperPin::Owner
    void OnPinPressed(int inIndex) override;
    void OnPinReleased(int inIndex) override;
    void OnPinDragged(int inIndex, juce::Point<int> inTopLeft) override;

    // ---- whole-function operations (slots and menus)
    void SetFunctionMode(int32_t inMode);
    void ResetFunction(bool inWithDefaults);
    void DoubleCurve();
    void ShiftCurve(int inDirection);
    void MirrorVertical();
    void MirrorHorizontal();
    void DeleteSelectedPoints();
    void ClearSelection();
    void RemovePointAt(size_t inIndex);
    void SetSustainPoint(int32_t inIndex);
    void SetLoopStartPoint(int32_t inIndex);
    void SetCurrentPresetRelativeToRoot(const std::string& inRelative);

    // ---- what the editor shows (tests and neighbours)
    const FunctionModel::FunctionPoints& GetPoints() const { return mPoints; }
    const FunctionModel::FunctionEditing& GetEditing() const { return mEditing; }
    int32_t GetFunctionMode() const { return mEditing.GetFunctionMode(); }
    int32_t GetSustainIndex() const { return mEditing.GetSustainIndex(); }
    int32_t GetLoopStartIndex() const { return mEditing.GetLoopStartIndex(); }
    DraggablePoint* GetPointComponent(size_t inIndex) const;
    BendableSegment* GetSegmentComponent(size_t inIndex) const;
    LooperPin& GetPin(int inIndex) const { return *mPins[static_cast<size_t>(inIndex)]; }
    juce::Component& GetPointsContainer() const;
    // Indexes of the selected points and segment handles, in selection order.
    std::vector<size_t> GetSelectedPointIndexes() const;
    std::vector<size_t> GetSelectedSegmentIndexes() const;
    juce::Rectangle<int> GetSelectionRect() const { return mSelectionRect; }
    uint8_t GetGridColumns() const { return mGridColumns; }
    uint8_t GetGridRows() const { return mGridRows; }
    const std::vector<uint8_t>& GetHorizontalGridChoices() const { return mHorizontalGridChoices; }
    const std::vector<uint8_t>& GetVerticalGridChoices() const { return mVerticalGridChoices; }
    bool IsBipolar() const { return mBipolar; }
    int32_t GetDrawMode() const { return mDrawMode; }
    bool IsMenuShowing() const { return mMenuShowing; }
    bool IsCurveDirty() const;
    const juce::Image& GetPenCursorImage() const { return mPenCursorImage; }
    const std::string& GetRootFolder() const { return mRootFolder; }
    void SetRootFolder(std::string inFolder) { mRootFolder = std::move(inFolder); }
    // The colour of vertical grid line inIndex as Draw paints it.
    juce::Colour GridLineColour(uint32_t inIndex) const;
    // Called with the uniforms of every OpenGL frame before they are set (tests).
    void SetUniformRecorder(std::function<void(const FunctionTracerUniforms&)> inRecorder)
    {
        mUniformRecorder = std::move(inRecorder);
    }
    // The clock of the animation, nanoseconds of a monotonic clock (tests replace it).
    void SetNanosecondClock(std::function<int64_t()> inClock) { mClock = std::move(inClock); }
    float GetElapsedTime() const { return mElapsedTime; }

protected:
    int32_t RoleId(Role inRole) const { return mIds[inRole]; }
    bool HasRole(Role inRole) const { return mIds[inRole] != -1; }
    // Builds the points from stored records while the view follows the model; an empty list
    // becomes the default function, which is stored.
    void LoadFunction(const void* inData, size_t inSize);
    void UpdateMarkerFromParam();
    bool IsUpdatingFromModel() const { return mEditing.mUpdatingFromModel; }

private:
    struct Handles
    {
        std::unique_ptr<DraggablePoint> mPoint;
        std::unique_ptr<BendableSegment> mSegment;
    };

    // FunctionEditing::Sink
    void PushPoints(const FunctionModel::FunctionPoints& inPoints) override;
    void WriteSustain(float inNormalised) override;
    void WriteLoopStart(float inNormalised) override;

    float Margin() const;
    float UsableHeight() const { return mPoints.UsableHeight(); }
    bool BipolarAboveHalf() const;
    // Makes, places, renumbers and removes the handle components to match the model.
    void SyncComponents();
    void PlaceComponents(size_t inIndex);
    void PlacePins();
    int PinSide() const;
    void RefreshPointColours();
    juce::Colour MarkerColour(size_t inIndex) const;
    void MarkCurveDirty();
    size_t IndexOf(const DraggablePoint& inPoint) const;
    size_t IndexOf(const BendableSegment& inSegment) const;
    bool IsSelected(uint64_t inId) const;
    bool IsSegmentSelected(uint64_t inId) const;
    void SetPointSelected(uint64_t inId, bool inOn);
    void SetSegmentSelected(uint64_t inId, bool inOn);
    void SetSnapFromParam(bool inShiftInverts, bool inShift);
    void BeginEditGesture();
    void EndEditGesture();
    void SegmentBendChanged(size_t inIndex);
    void SegmentChanged(size_t inIndex);
    void AddPointAndDrag(const juce::MouseEvent& inEvent);
    void RubberBand(const juce::MouseEvent& inEvent);
    void DrawModeStep(const juce::MouseEvent& inEvent);
    void ShowEditorMenu();
    void ShowPointMenu(size_t inIndex);
    void BuildPenCursor();
    void UpdateCursor();
    std::vector<uint8_t> GridChoicesFromParam(Role inRole) const;
    void ApplyGridFromParam(Role inRole);
    void UpdateFeedback(size_t inWhich);
    FunctionTracerUniforms MakeUniforms(const FunctionModel::FunctionPoints& inPoints, float inZoom,
                                        float inTime) const;

    FunctionModel::FunctionPoints mPoints;
    FunctionModel::FunctionEditing mEditing;
    WrapperLib::IUndoSystem* mUndo = nullptr;
    std::string mRootFolder;

    std::map<uint64_t, Handles> mHandles;
    std::unique_ptr<OpenGLRenderedSmartComponent> mPointsContainer;
    std::array<std::unique_ptr<LooperPin>, 2> mPins;
    int mDraggedPin = -1;

    int32_t mDrawMode = 0;
    int32_t mLastDrawnCell = 0;
    bool mStrokeActive = false;
    juce::MouseCursor mPenCursor;
    juce::Image mPenCursorImage;
    std::vector<uint8_t> mHorizontalGridChoices;
    std::vector<uint8_t> mVerticalGridChoices;
    bool mBipolar = false;
    bool mSelectionClearedOnPress = false;
    uint64_t mDraggedPoint = 0;
    juce::Colour mSustainPointColour;
    juce::Colour mLoopStartPointColour;
    std::vector<uint64_t> mSelectedPoints;
    std::vector<uint64_t> mSelectedSegments;
    juce::Rectangle<int> mSelectionRect;
    bool mMenuShowing = false;
    bool mPropagatingDrag = false;
    std::unique_ptr<WrapperLib::ScopedUndoTransaction> mGestureUndo;
    uint8_t mGridColumns = 16;
    uint8_t mGridRows = 1;

    CopyBlockComponent* mCopyBlock = nullptr;
    MiniFileBrowser* mFileBrowser = nullptr;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mResetSignal;

    // Shared with the render thread under mRenderLock.
    mutable std::mutex mRenderLock;
    FunctionModel::FunctionPoints mRenderPoints;
    bool mCurveDirty = true;
    std::array<float, 2> mFeedbackPhase{};
    std::array<int32_t, 2> mFeedbackSegment{};
    juce::Rectangle<int> mRenderSelectionRect;
    bool mRenderBipolar = false;
    juce::Colour mRenderCurveColour;

    // Render thread only.
    std::vector<float> mVertices;
    int32_t mVertexCount = 0;
    int64_t mLastFrameTime = 0;
    float mElapsedTime = 0.0f;
    float mTimeOffset = 0.0f;
    std::function<int64_t()> mClock;
    std::function<void(const FunctionTracerUniforms&)> mUniformRecorder;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
