#pragma once
// A free-hand breakpoint curve: a polyline through up to 32 draggable points ordered left to
// right, drawn as a glowing line over a translucent fill. A left click on the background adds a
// point and drags it at once, a right click on a point removes it, and a dragged point stays
// between its neighbours. The editor owns its points; a point's index is its position in the
// queue, looked up at each callback (the index a point was made with goes stale on inserts).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/curves/DraggablePoint.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

struct SBasicCurveAttributes
{
    bool mFirstXFixed = false;
    bool mLastXFixed = false;
    int32_t mGapSize = 0;
};

class BasicCurveEditor : public UI::SmartComponent, public DraggablePoint::Owner
{
public:
    static constexpr int kMaxPoints = 32;
    static constexpr int kDefaultPointSize = 50;

    BasicCurveEditor(const std::string& inName, const SBasicCurveAttributes& inAttributes);
    ~BasicCurveEditor() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    // "firstxaxisfixed", "lastxaxisfixed" (on only for the integer 1) and "gap-size", from the
    // element itself.
    static SBasicCurveAttributes ReadAttributes(const rapidxml::xml_node<char>& inNode);

    // Pixels; returns the position the point was inserted at.
    virtual int AddPoint(float inX, float inY);
    virtual void RemovePoint(int inIndex);
    virtual void RebuildPath();
    virtual void ResetPoints();

    void ConstrainPoint(int inIndex, juce::Point<int> inCentre);
    void UpdateConstraints();

    void OnPointDragged(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointPressed(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;

    int GetPointCount() const { return static_cast<int>(mPoints.size()); }
    DraggablePoint& GetPoint(int inIndex) const { return *mPoints.at(static_cast<size_t>(inIndex)); }
    // Position of the point in the queue, -1 when it is not one of this editor's.
    int PositionOf(const DraggablePoint& inPoint) const;
    juce::Point<int> CentreOf(int inIndex) const;
    int GetMaxPointCount() const { return mMaxPoints; }
    int GetGrabbedPoint() const { return mGrabbed; }
    int GetReferenceHeight() const { return mReferenceHeight; }
    int GetPointBaseSize() const { return mPointBaseSize; }
    const juce::Path& GetLinePath() const { return mLinePath; }
    const juce::Path& GetFillPath() const { return mFillPath; }

protected:
    void SetMaxPointCount(int inCount) { mMaxPoints = inCount; }
    void DeleteAllPoints();
    // The base handling of a press (add and grab a point on the background).
    void AddAndGrabPoint(const juce::MouseEvent& inEvent);
    float HeightRatio() const;

private:
    SBasicCurveAttributes mAttributes;
    std::deque<std::unique_ptr<DraggablePoint>> mPoints;
    int mMaxPoints = kMaxPoints;
    int mGrabbed = -1;
    int mReferenceHeight = 0;
    int mPointBaseSize = kDefaultPointSize;
    juce::Rectangle<int> mPreviousBounds;
    juce::Path mLinePath;
    juce::Path mFillPath;
};

// Registers "basiccurveeditor" with the widget factory; false when it was refused (logged).
bool RegisterBasicCurveEditorWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
