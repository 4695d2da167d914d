#pragma once
// The multipoint envelope editor whose shape lives in plug-in parameters: with N possible points,
// the X of point i at list position 2i and its Y at 2i + 1 (i alone without levels), the bend of
// segment j at 2N + j; further parameters are found by their names (the active-point count, the
// edited point and its coordinates, the playing position, bipolar mode, first-and-last linking,
// grid snapping, a vertical scale, randomness). It adds a grid and a playback marker, four
// display states, and frames interactive insertions and removals in undo transactions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/curves/IMultiPointEnvelopeEditor.h"

namespace Talvesk::WrapperLib
{
class IUndoSystem;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class BasicMultiPointEnvelopEditor : public IMultiPointEnvelopeEditor, public UI::IViewControlled
{
public:
    // The handle of a segment that cannot bend: it draws nothing and takes no clicks.
    class NotBendableSegment : public BendableSegment
    {
    public:
        NotBendableSegment(const std::string& inName, IMultiPointEnvelopeEditor* inEditor, int inIndex);
        void Draw(juce::Graphics&) override {}
        void mouseDown(const juce::MouseEvent&) override {}
        void mouseDrag(const juce::MouseEvent&) override {}
        void mouseUp(const juce::MouseEvent&) override {}
        void mouseDoubleClick(const juce::MouseEvent&) override {}
    };

    // List positions of the parameters found by name; -1 when absent.
    struct Roles
    {
        int mActiveCount = -1;
        int mEditedPoint = -1;
        int mEditedX = -1;
        int mEditedY = -1;
        int mPlaybackSegment = -1;
        int mPlaybackPosition = -1;
        int mBipolar = -1;
        int mAddedPoint = -1;
        int mRemovedPoint = -1;
        int mLink = -1;
        int mScale = -1;
        int mSnap = -1;
    };

    BasicMultiPointEnvelopEditor(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                                 const std::vector<int32_t>& inParamIds);
    ~BasicMultiPointEnvelopEditor() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    // The parameter names of the binding in list order (the controllers' names).
    std::vector<std::string> GetBoundParamNames() const;
    // The names the roles are found by: the element's title of each list entry where it gives
    // one, else the controller's name, so that an instrument's own parameter names can serve
    // the editor's roles.
    std::vector<std::string> GetRoleNames(const std::vector<std::string>& inTitles) const;

    // Model access.
    int GetNbPoints() override;
    float GetPointX(int inIndex) override;
    float GetPointY(int inIndex) override;
    float GetSegmentBend(int inIndex) override;
    float GetRandX(int inIndex) override;
    float GetRandY(int inIndex) override;
    float PixelToPointX(int inX, int inPreviousPoint) override;
    float PixelToPointY(int inY) override;
    int PointXToPixel(int inIndex) override;
    int PointYToPixel(int inIndex) override;
    void WritePoint(int inIndex) override;
    void WriteNbPoints() override;
    void WriteSegmentBend(int inIndex) override;
    void WriteRandomness(int inIndex) override;
    void WriteAddedPoint(int inIndex) override;
    void WriteRemovedPoint(int inIndex) override;
    void OnPointAdded(int inIndex) override;
    void OnPointRemoved(int inIndex) override;
    bool CanRemoveLastPoint() override;
    void MovePoint(int inX, int inY, int inIndex, bool inWrite, bool inRelative) override;
    void SetBipolar(bool inOn) override;
    // Throws CException without an active-point count parameter, for a "Snap To Grid" parameter
    // without "grid-size", for "RandX"/"RandY" without a number; std::logic_error for too few
    // point or bend positions.
    void InitEditorFromXML(const std::vector<std::string>& inParamNames, const Node* inNode,
                           UI::SShared& ioShared) override;
    void SelectPoint(int inIndex, bool inNotify) override;
    std::unique_ptr<BendableSegment> CreateSegment(const std::string& inName, int inIndex) override;
    int ConstrainPointX(int inIndex, int inX, bool inRelative) override;
    int ConstrainPointY(int inIndex, int inY) override;
    void OnSegmentBendChanged(int inIndex) override;
    void UpdatePointPosition(int inIndex) override;
    void NotifyPointMoved(int inIndex) override;
    void OnPointDoubleClicked(DraggablePoint& ioPoint, int inIndex, const juce::MouseEvent& inEvent) override;

    virtual float ReadXParamValue(int32_t inParamId);
    virtual float ReadYParamValue(int32_t inParamId);
    virtual void BuildParamIndexLists();
    virtual void SetStatus(int inStatus);
    virtual void SendLastPointPosition();

    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;

    // Settings and state.
    const Roles& GetRoles() const { return mRoles; }
    const std::vector<int>& GetRandomnessPositions() const { return mRandomness; }
    int GetGridSize() const { return mGridSize; }
    void SetGridSize(int inColumns) { mGridSize = inColumns; }
    void SetSnapping(bool inOn) { mSnapping = inOn; }
    float GetMagnetism() const { return mMagnetism; }
    int GetStatus() const { return mStatus; }
    int GetIndex() const { return mIndex; }
    void SetUndoSystem(WrapperLib::IUndoSystem* inUndo) { mUndo = inUndo; }
    void SetUpdatingParamBlock(bool inOn) { mUpdatingParamBlock = inOn; }
    bool IsUpdatingParamBlock() const { return mUpdatingParamBlock; }
    juce::Rectangle<float> GetPlaybackMarkerBounds() const;

protected:
    // What a change of each kind of parameter does to the view (UpdateViewFromModel's cases).
    void OnEditedPointChanged(int inPosition);
    void OnEditedXChanged(int32_t inParamId);
    void OnEditedYChanged(int32_t inParamId);
    void OnLinkChanged(int inPosition);
    void OnBendChanged(size_t inSegment, int inPosition);
    void OnPointChanged(int inPosition, bool inBusy);
    void OnRandomnessChanged(size_t inIndex);
    UI::IParameterController* ControllerAt(int inPosition) const;
    float ValueAt(int inPosition) const;
    void WriteAt(int inPosition, float inValue);
    int DiscreteIndex(int inPosition) const;
    int XPosition(int inIndex) const;
    int YPosition(int inIndex) const { return 2 * inIndex + 1; }
    int Positions() const { return static_cast<int>(GetParamCount()); }
    void WriteEditedPoint();
    bool IsBusy() const;
    bool IsPresetBusy() const;
    void Snap(int& ioPixel, int inExtent, int inCells) const;
    void CopyEndY(int inFrom, int inTo);

    Roles mRoles;
    std::vector<int> mRandomness;
    std::vector<int> mPointPositions;
    std::vector<int> mBendPositions;
    float mMagnetism = 0.2f;
    int mGridSize = -1;
    int mGridSizeY = -1;
    bool mSnapping = false;
    bool mDisplayGrid = true;
    float mGridAlpha = 0.08f;
    float mGridSnapFactor = 2.5f;
    float mGridQuarterFactor = 2.8f;
    int mPlaybackSegment = 0;
    float mPlaybackPosition = 0.0f;
    bool mLinkFirstLast = false;
    bool mZeroFirstLast = false;
    bool mZeroLastY = false;
    bool mDisplayFeedbackLine = false;
    bool mInvertLinkParam = false;
    bool mUpdatingParamBlock = false;
    int mIndex = 1;
    int mStatus = 3;
    juce::Colour mStatusColour{0x00FFFFFF};
    juce::Colour mDisplayColour{0x00FFFFFF};
    juce::Colour mHighlightColour{0x00FFFFFF};
    WrapperLib::IUndoSystem* mUndo = nullptr;
    UI::Signal<void(double)> mLastPointSignal;
    UI::Signal<void(int)> mFirstSelected;
    UI::Signal<void(int)> mLastSelected;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
