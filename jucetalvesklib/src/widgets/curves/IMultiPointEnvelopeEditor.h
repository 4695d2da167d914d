#pragma once
// The base of the editors that show a function of time as a chain of draggable points joined by
// bent segments. It keeps the shape as normalised arrays (X, Y and randomness per point, one
// bend per segment), owns one point child per active point and one bend handle per segment,
// edits the shape (insert, remove, move, bend) and paints the curve. Where the shape is stored
// is the subclass's business: reading and writing the model are pure virtual.
//
// Children are only ever added or dropped at the end of their vector while the values move, so
// a child's name and index always equal its position.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/curves/DraggablePoint.h"
#include "jucetalvesklib/src/widgets/curves/IDrawableComponent.h"
#include "jucetalvesklib/src/widgets/curves/RandomnessMarker.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class IMultiPointEnvelopeEditor : public UI::SmartComponent, public DraggablePoint::Owner, public IDrawableComponent
{
public:
    using Node = rapidxml::xml_node<char>;

    class EnvelopeListener
    {
    public:
        virtual ~EnvelopeListener() = default;
        virtual void OnEnvelopePointAdded(int) {}
        virtual bool AcceptPointRemoval(int) { return true; }
        virtual void OnEnvelopePointMoved(DraggablePoint*, int) {}
    };

    // The bend handle of one segment; its bend is in curvature units (0 straight).
    class BendableSegment : public UI::SmartComponent
    {
    public:
        BendableSegment(const std::string& inName, IMultiPointEnvelopeEditor* inEditor, int inIndex);
        int GetIndex() const { return mIndex; }
        float GetBend() const { return mBend; }
        void SetBend(float inBend) { mBend = inBend; }
        // One drag step: inDragY the rounded distance from the press.
        void DragTo(int inDragY, bool inFine);
        void Draw(juce::Graphics& ioGraphics) override;
        void mouseEnter(const juce::MouseEvent& inEvent) override;
        void mouseExit(const juce::MouseEvent& inEvent) override;
        void mouseDown(const juce::MouseEvent& inEvent) override;
        void mouseDrag(const juce::MouseEvent& inEvent) override;
        void mouseUp(const juce::MouseEvent& inEvent) override;
        void mouseDoubleClick(const juce::MouseEvent& inEvent) override;

    protected:
        IMultiPointEnvelopeEditor* mEditor = nullptr;
        int mIndex = 0;
        float mBend = 0.0f;
        float mLastDragY = 0.0f;
    };

    // The last point drag, for the bounds-scroll action.
    struct DragRecord
    {
        int mPixelX = 0;
        int mIndex = -1;
        std::unique_ptr<juce::MouseEvent> mEvent;
    };

    // The curve and model settings the attributes give.
    struct Settings
    {
        juce::Colour mSegmentColour{0};
        juce::Colour mBipolarLineColour{0};
        float mSegmentThickness = 3.0f;
        float mAlphaMultiplier = 1.0f;
        int mMaxPoints = 2;
        int mMinPoints = 2;
        float mMaxTension = 10.0f;
        bool mConstrainedLastPoint = true;
        bool mDrawAlpha = true;
        bool mPrettyAlpha = false;
        bool mDrawGlow = true;
        bool mFillBottom = true;
        bool mBipolar = false;
        float mWidgetsScale = 1.0f;
        bool mSetValueOnMouseUp = false;
        bool mWithoutLevel = false;
        bool mUsingRates = false;
        bool mInvertedRates = false;
        bool mXRelative = false;
        bool mForceRelativeMove = false;
    };

    explicit IMultiPointEnvelopeEditor(const std::string& inName);
    ~IMultiPointEnvelopeEditor() override;

    // Model access.
    virtual int GetNbPoints() = 0;
    virtual float GetPointX(int inIndex) = 0;
    virtual float GetPointY(int inIndex) = 0;
    virtual float GetSegmentBend(int inIndex) = 0;
    virtual float GetRandX(int) { return 0.0f; }
    virtual float GetRandY(int) { return 0.0f; }
    virtual float PixelToPointX(int inX, int inPreviousPoint) = 0;
    virtual float PixelToPointY(int inY) = 0;
    virtual int PointXToPixel(int inIndex) = 0;
    virtual int PointYToPixel(int inIndex) = 0;
    virtual void WritePoint(int inIndex) = 0;
    virtual void WriteNbPoints() = 0;
    virtual void WriteSegmentBend(int inIndex) = 0;
    virtual void WriteRandomness(int) {}
    virtual void WriteAddedPoint(int) {}
    virtual void WriteRemovedPoint(int) {}
    virtual void OnPointAdded(int inIndex);
    virtual void OnPointRemoved(int inIndex);
    virtual bool CanRemoveLastPoint() { return false; }
    // Edits.
    virtual int InsertPoint(int inX, int inY, float inBendBefore, float inBendAfter, bool inNotify);
    virtual void RemovePoint(int inIndex, bool inNotify);
    virtual void MovePoint(int inX, int inY, int inIndex, bool inWrite, bool inRelative);
    virtual void RebuildPoints(bool inWrite);
    virtual void SetBipolar(bool inOn);
    // Throws CException for a missing "segment-color" or "max-points".
    virtual void InitEditorFromXML(const std::vector<std::string>& inParamNames, const Node* inNode,
                                   UI::SShared& ioShared);
    virtual void SetNbPoints(int inCount);
    virtual void SelectPoint(int inIndex, bool inNotify);
    virtual std::unique_ptr<BendableSegment> CreateSegment(const std::string& inName, int inIndex);
    virtual int ConstrainPointX(int inIndex, int inX, bool inRelative);
    virtual int ConstrainPointY(int, int inY) { return inY; }
    virtual void OnSegmentBendChanged(int inIndex);
    virtual void UpdatePointPosition(int inIndex);
    virtual void RebuildCurvePath();
    virtual void NotifyPointMoved(int inIndex);
    virtual void WriteParamsFrom(int inIndex);

    // SmartComponent and mouse.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

    // DraggablePoint::Owner.
    void OnPointDragged(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointReleased(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                         const juce::MouseEvent& inEvent) override;
    void OnPointPressed(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointDoubleClicked(DraggablePoint& ioPoint, int inIndex, const juce::MouseEvent& inEvent) override;
    void OnPointEntered(DraggablePoint& ioPoint, int inIndex, const juce::MouseEvent& inEvent) override;
    void OnPointExited(DraggablePoint& ioPoint, int inIndex, const juce::MouseEvent& inEvent) override;

    // Helpers of the subclasses.
    void UpdateSegment(int inIndex);
    void UpdateSegmentsFrom(int inIndex);
    void UpdatePointPositionsFrom(int inIndex);
    int FindSegmentAt(int inX) const;
    int GetPointSize() const;
    int GetSegmentHandleWidth() const;
    int GetSegmentHandleHeight() const;
    void PaintEnvelope(juce::Graphics& ioGraphics);
    // The centre height of point i on the drawn curve (scale and bipolar applied).
    float ScaledHeight(int inIndex) const;
    float Baseline() const;
    // The point the bounds-scroll action follows for index i (never point 0).
    juce::Component* GetScrollComponent(int inIndex) const;

    // Reads.
    int GetActivePoints() const { return mNbActivePoints; }
    int GetEditedPoint() const { return mEditedPoint; }
    int GetPressedNewPoint() const { return mPressedNewPoint; }
    const std::vector<float>& GetX() const { return mPointX; }
    const std::vector<float>& GetY() const { return mPointY; }
    const std::vector<float>& GetB() const { return mSegmentBend; }
    const std::vector<float>& GetRX() const { return mRandX; }
    const std::vector<float>& GetRY() const { return mRandY; }
    const Settings& GetSettings() const { return mSettings; }
    DraggablePoint* GetPointChild(int inIndex) const;
    // Null without show-random.
    RandomnessMarker* GetMarkerChild(int inIndex) const;
    BendableSegment* GetSegmentChild(int inIndex) const;
    // Built here when the shape has changed since it was last built.
    const juce::Path& GetCurvePath() const;
    const DragRecord& GetLastDrag() const { return mLastDrag; }
    void AddEnvelopeListener(EnvelopeListener* inListener) { mListeners.push_back(inListener); }
    void RemoveEnvelopeListener(EnvelopeListener* inListener);
    void SetEditable(bool inOn) { mEditable = inOn; }
    bool IsEditable() const { return mEditable; }
    float GetFillAlpha() const { return mFillAlpha; }
    void SetScale(float inScale) { mScale = inScale; }

protected:
    // Point and handle centres as the curve uses them.
    juce::Point<int> PointCentre(int inIndex) const;
    void ClearChildrenVectors();
    // With show-random: a marker for point inIndex, sized and coloured as the editor draws it.
    void AddMarker(int inIndex);
    // A quarter of the editor's width by half its height, centred on inCentre.
    juce::Rectangle<int> MarkerBounds(juce::Point<int> inCentre) const;
    bool WithLevel() const { return !mSettings.mWithoutLevel; }

    Settings mSettings;
    std::vector<float> mPointX;
    std::vector<float> mPointY;
    std::vector<float> mRandX;
    std::vector<float> mRandY;
    std::vector<float> mSegmentBend;
    int mNbActivePoints = 0;
    int mEditedPoint = 0;
    int mSavedEditedPoint = 0;
    int mPressedNewPoint = -1;
    bool mPendingRemoval = false;
    float mScale = 1.0f;
    int mReferenceHeight = 1;
    float mFillAlpha = 0.3f;
    bool mEditable = true;
    bool mShowRandom = false;
    bool mHasTension = true;
    // What the curve is drawn from: the baseline, the first height and x, per segment its ends
    // and its bend (0 when straight), then the width, the last height and where the fill closes.
    std::vector<float> mCurveShape;
    std::vector<float> mCurveShapeScratch;
    mutable juce::Path mCurvePath;
    mutable bool mCurvePathStale = false;
    std::vector<EnvelopeListener*> mListeners;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::unique_ptr<BendableSegment>> mSegments;
    // One per point while show-random is on, else none.
    std::vector<std::unique_ptr<RandomnessMarker>> mMarkers;
    DragRecord mLastDrag;
    UI::Signal<void(int)> mPointMoved;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
