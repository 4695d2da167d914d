// The function editor's mouse and keyboard editing: click to add, point and segment drags alone
// or as a selection, the rubber band, deletion, the two context menus, the loop pins and the
// draw mode that paints steps and ramps cell by cell.
#include <algorithm>
#include <cmath>

#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/files/CopyBlockComponent.h"
#include "jucetalvesklib/src/widgets/files/MiniFileBrowser.h"
#include "jucetalvesklib/src/widgets/function/FunctionEditor.h"
#include "wrapperlib/src/Params/ScopedUndoTransaction.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using FunctionModel::FunctionEditing;

// Menu ids of the editor's menu; the copy targets follow from kFunctionMenuFirstCopy on.
enum FunctionMenuId : int32_t
{
    kFunctionMenuReset = 1,
    kFunctionMenuDuplicate = 2,
    kFunctionMenuHorizontalFlip = 3,
    kFunctionMenuVerticalFlip = 4,
    kFunctionMenuDeleteSelected = 5,
    // Ids from here on belong to the copy targets, so a new command of the editor needs an id
    // below this one or clear of the copy range.
    kFunctionMenuFirstCopy = 6,
    // Set far above the first copy id, which leaves 6 to 4999 for copy targets.
    kFunctionMenuSaveAs = 5000,
};

// Menu ids of a point's menu.
enum FunctionPointMenuId : int32_t
{
    kPointMenuDelete = 1,
    kPointMenuDeleteSelected = 2,
    kPointMenuLoopStart = 3,
    kPointMenuSustain = 4,
};

// Moves the ids of a whole menu tree by inOffset so that it can sit inside another menu without
// sharing ids. An id of 0 stays 0, but the items below it are still shifted.
void FunctionEditorShiftIds(std::vector<MenuItem>& ioItems, int32_t inOffset)
{
    for (MenuItem& item : ioItems)
    {
        if (item.mId != 0)
            item.mId += inOffset;
        FunctionEditorShiftIds(item.mSubItems, inOffset);
    }
}
} // namespace

// ---- editor events -------------------------------------------------------------------------

void FunctionEditor::BeginEditGesture()
{
    // A press forwarded to the new point belongs to the gesture already begun.
    if (mGestureUndo == nullptr)
        mGestureUndo = std::make_unique<WrapperLib::ScopedUndoTransaction>(mUndo, "Edit function");
}

// Destroying the transaction closes the gesture. Calling this with no open gesture does nothing,
// so the point's release and the editor's mouseUp may both call it.
void FunctionEditor::EndEditGesture()
{
    mGestureUndo.reset();
}

// A press on the empty area. With nothing selected it opens an undo gesture and adds a point or
// paints a cell; with something selected it only clears the selection.
void FunctionEditor::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    if (!isEnabled() && !GetReactToMouseWhenDisabled())
        return;
    // A press with command held changes nothing here, so the current selection remains until the
    // drag turns into a rubber band.
    if (mMenuShowing || inEvent.mods.isCommandDown())
        return;
    if (inEvent.mods.isRightButtonDown())
    {
        ShowEditorMenu();
        return;
    }
    if (mSelectedPoints.empty() && mSelectedSegments.empty())
    {
        BeginEditGesture();
        if (mDrawMode != 0)
            DrawModeStep(inEvent);
        else
            AddPointAndDrag(inEvent);
        return;
    }
    ClearSelection();
    // Id 0 stands for no point, so the drag that follows this press has no point to move.
    mDraggedPoint = 0;
    // Stays set until mouseUp and makes DrawModeStep return at once; otherwise the drag after a
    // clearing press would start painting, and without an open undo gesture.
    mSelectionClearedOnPress = true;
}

// Command takes precedence over the draw mode, so a rubber band can also be drawn while that mode
// is on. Without either, the drag is passed on to the point that the press added.
void FunctionEditor::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    if (!isEnabled() && !GetReactToMouseWhenDisabled())
        return;
    if (inEvent.mods.isRightButtonDown())
        return;
    if (inEvent.mods.isCommandDown())
    {
        RubberBand(inEvent);
        return;
    }
    if (mDrawMode != 0)
    {
        DrawModeStep(inEvent);
        return;
    }
    if (DraggablePoint* point = GetPointComponent(mPoints.FindIndex(mDraggedPoint)))
        point->mouseDrag(inEvent);
}

void FunctionEditor::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    if (!isEnabled() && !GetReactToMouseWhenDisabled())
        return;
    // From here on a new press may paint again.
    mSelectionClearedOnPress = false;
    if (DraggablePoint* point = GetPointComponent(mPoints.FindIndex(mDraggedPoint)))
    {
        point->mouseUp(inEvent);
        // Under the mouse the circle is left alone, because hovering shows it too; otherwise only
        // a selected point keeps it.
        if (!point->isMouseOver())
            point->SetCircled(IsSelected(mDraggedPoint) && mSelectedPointCircleAround);
        point->SetFillColour(mUnselectedFillPointColour);
    }
    mSelectionRect = {};
    // The next press starts a new stroke, so it inserts a shape even in the cell drawn last,
    // provided the point limit leaves room.
    mStrokeActive = false;
    EndEditGesture();
    MarkCurveDirty();
}

// Returns true only when something was deleted, so that JUCE can offer an unused key to other
// components. Selected segments alone do not count, since only points can be deleted.
bool FunctionEditor::keyPressed(const juce::KeyPress& inKey)
{
    const int code = inKey.getKeyCode();
    if (code != juce::KeyPress::deleteKey && code != juce::KeyPress::backspaceKey)
        return false;
    if (mSelectedPoints.empty())
        return false;
    DeleteSelectedPoints();
    return true;
}

// Adds a point at the press and makes the rest of the gesture drag it. The id is kept rather than
// the index, because indices shift when points are added or removed.
void FunctionEditor::AddPointAndDrag(const juce::MouseEvent& inEvent)
{
    const uint64_t id = mEditing.AddPoint(inEvent.position.x, inEvent.position.y, false);
    mDraggedPoint = id;
    // AddPoint returns 0 when no point was added. mDraggedPoint is then 0 as well, so the drag has
    // no target.
    if (id == 0)
        return;
    // Must run before the lookup below, since the new point needs its component first.
    SyncComponents();
    RefreshPointColours();
    MarkCurveDirty();
    const size_t index = mPoints.FindIndex(id);
    DraggablePoint* point = GetPointComponent(index);
    if (point == nullptr)
        return;
    // The same gesture drags the new point.
    point->mouseDown(inEvent.getEventRelativeTo(point));
    point->SetFilled(true);
    point->SetColour(MarkerColour(index));
    point->SetCircled(mSelectedPointCircleAround);
    // The point is moved to the press position in whole pixels under MovePoint's own rules, and
    // the sync after it brings the component along.
    mPoints.MovePoint(index, inEvent.x, inEvent.y, inEvent.mods.isCommandDown());
    SyncComponents();
    MarkCurveDirty();
}

void FunctionEditor::RubberBand(const juce::MouseEvent& inEvent)
{
    // The band runs from the press to the current position in either direction: a press at (50,
    // 80) and the mouse at (20, 100) give x 20, y 80, width 30 and height 20.
    const juce::Point<int> press = inEvent.mouseDownPosition.roundToInt();
    const juce::Point<int> now{static_cast<int>(inEvent.position.x), static_cast<int>(inEvent.position.y)};
    mSelectionRect = {std::min(press.x, now.x), std::min(press.y, now.y), std::abs(now.x - press.x),
                      std::abs(now.y - press.y)};
    // A handle counts as inside when its centre lies in the band; touching its edge is not enough.
    const auto centreOf = [](const juce::Component& inComponent)
    {
        return juce::Point<int>(inComponent.getX() + inComponent.getWidth() / 2,
                                inComponent.getY() + inComponent.getWidth() / 2);
    };
    // Both selections are rebuilt on every drag event, so a handle drops out again when the band
    // shrinks away from it, and an earlier selection is replaced rather than extended.
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    for (size_t i = 0; i < mPoints.GetCount(); ++i)
    {
        // A segment is selected under the id of the point with the same index, so one id can stand
        // in both lists.
        const uint64_t id = mPoints[i].mId;
        DraggablePoint* point = GetPointComponent(i);
        BendableSegment* segment = GetSegmentComponent(i);
        if (point == nullptr || segment == nullptr)
            continue;
        const bool pointIn = mSelectionRect.contains(centreOf(*point));
        if (pointIn)
            mSelectedPoints.push_back(id);
        point->SetCircled(pointIn && mSelectedPointCircleAround);
        const bool segmentIn = mSelectionRect.contains(centreOf(*segment));
        if (segmentIn)
            mSelectedSegments.push_back(id);
        // A selected segment's handle stays visible without the mouse over it.
        segment->SetShowOnHoverOnly(!segmentIn);
    }
    MarkCurveDirty();
}

// ---- points --------------------------------------------------------------------------------

void FunctionEditor::SetSnapFromParam(bool inShiftInverts, bool inShift)
{
    if (!HasRole(kSnapToGrid))
    {
        mPoints.mSnap = false;
        return;
    }
    const DeclarativeUI::IParameterController* snap = FindParamController(RoleId(kSnapToGrid));
    const bool on = snap != nullptr && snap->GetNormalizedValue() >= 0.5f;
    // With the parameter on and shift held, snapping is off, and the other way round. A caller
    // that passes false for inShiftInverts gets the parameter's plain state.
    mPoints.mSnap = inShiftInverts && inShift ? !on : on;
}

// Starts a point drag and settles the selection first, since that decides which points move
// together.
void FunctionEditor::OnPointPressed(DraggablePoint& ioPoint, int, juce::Point<int>,
                                    const juce::MouseEvent& inEvent)
{
    // This press was forwarded by the loop below from another point. Handling it again would
    // change the selection and forward it once more.
    if (mPropagatingDrag)
        return;
    const size_t index = IndexOf(ioPoint);
    if (index >= mPoints.GetCount())
        return;
    if (inEvent.mods.isRightButtonDown())
    {
        if (!mMenuShowing)
            ShowPointMenu(index);
        return;
    }
    const uint64_t id = mPoints[index].mId;
    BeginEditGesture();
    ioPoint.SetColour(MarkerColour(index));
    ioPoint.SetFilled(true);
    ioPoint.SetFillColour(mSelectedFillPointColour);
    // Command toggles the point. A plain press on an unselected point drops the selection, while
    // one on a selected point keeps it, so that the whole group can be dragged.
    if (inEvent.mods.isCommandDown())
        SetPointSelected(id, !IsSelected(id));
    else if (!IsSelected(id))
        ClearSelection();
    // Every selected point takes its place at the press as the anchor of the group's drag.
    mPropagatingDrag = true;
    // Loops over a copy, so the iteration holds even if a forwarded press alters the selection.
    for (const uint64_t selected : std::vector<uint64_t>(mSelectedPoints))
    {
        DraggablePoint* point = GetPointComponent(mPoints.FindIndex(selected));
        if (point == nullptr)
            continue;
        // The pressed point is left out because its own mouseDown is already being handled.
        if (point != &ioPoint)
            point->mouseDown(inEvent);
        point->SetFilled(true);
        point->SetFillColour(mSelectedFillPointColour);
    }
    mPropagatingDrag = false;
}

// Keeps the list free of duplicates and the point's look in step with it. The selection changes
// even when the point has no component.
void FunctionEditor::SetPointSelected(uint64_t inId, bool inOn)
{
    DraggablePoint* point = GetPointComponent(mPoints.FindIndex(inId));
    if (inOn)
    {
        if (!IsSelected(inId))
            mSelectedPoints.push_back(inId);
        if (point != nullptr)
            point->SetCircled(mSelectedPointCircleAround);
        return;
    }
    std::erase(mSelectedPoints, inId);
    if (point != nullptr)
    {
        point->SetFillColour(mUnselectedFillPointColour);
        point->SetCircled(false);
    }
}

// Moves the dragged point and, through forwarded events, the rest of the selection. Each forwarded
// drag comes back here for its own point, with mPropagatingDrag set so that it does not spread
// further.
void FunctionEditor::OnPointDragged(DraggablePoint& ioPoint, int, juce::Point<int> inPosition,
                                    const juce::MouseEvent& inEvent)
{
    if (inEvent.mods.isRightButtonDown() || mMenuShowing)
        return;
    const size_t index = IndexOf(ioPoint);
    if (index >= mPoints.GetCount())
        return;
    // Read again on every drag event, so pressing or releasing shift in the middle of a drag takes
    // effect at once.
    SetSnapFromParam(true, inEvent.mods.isShiftDown());
    mPoints.MovePoint(index, inPosition.x, inPosition.y, inEvent.mods.isCommandDown());
    if (!mPropagatingDrag)
    {
        mPropagatingDrag = true;
        for (const uint64_t selected : std::vector<uint64_t>(mSelectedPoints))
        {
            DraggablePoint* point = GetPointComponent(mPoints.FindIndex(selected));
            if (point != nullptr && point != &ioPoint)
                point->mouseDrag(inEvent);
        }
        mPropagatingDrag = false;
    }
    // The points are final for this event by now: first the components follow them, then the pins,
    // then the model receives the result.
    SyncComponents();
    PlacePins();
    PushPointsToModel();
    MarkCurveDirty();
}

void FunctionEditor::OnPointReleased(DraggablePoint& ioPoint, int, juce::Point<int>, const juce::MouseEvent&)
{
    for (const uint64_t selected : mSelectedPoints)
        if (DraggablePoint* point = GetPointComponent(mPoints.FindIndex(selected)))
        {
            point->SetFilled(true);
            point->SetFillColour(mUnselectedFillPointColour);
        }
    ioPoint.SetFillColour(mUnselectedFillPointColour);
    // Drops the shift inversion of the drag and returns snapping to the parameter's plain state.
    SetSnapFromParam(false, false);
    EndEditGesture();
}

void FunctionEditor::OnPointDoubleClicked(DraggablePoint& ioPoint, int, const juce::MouseEvent& inEvent)
{
    if (inEvent.mods.isRightButtonDown())
        return;
    const size_t index = IndexOf(ioPoint);
    if (index >= mPoints.GetCount())
        return;
    // Read before the removal, because afterwards the index may name another point. Removing a
    // selected point leaves the rest of the selection; removing an unselected one clears it.
    const bool wasSelected = IsSelected(mPoints[index].mId);
    RemovePointAt(index);
    if (!wasSelected)
        ClearSelection();
}

void FunctionEditor::OnPointEntered(DraggablePoint& ioPoint, int, const juce::MouseEvent&)
{
    ioPoint.SetCircled(mSelectedPointCircleAround);
}

void FunctionEditor::OnPointExited(DraggablePoint& ioPoint, int, const juce::MouseEvent&)
{
    // The circle from hovering goes, but a selected point keeps its own.
    const size_t index = IndexOf(ioPoint);
    if (index < mPoints.GetCount() && !IsSelected(mPoints[index].mId))
        ioPoint.SetCircled(false);
}

// ---- segments ------------------------------------------------------------------------------

int FunctionEditor::GetPointPixelY(int inIndex)
{
    const auto count = static_cast<int>(mPoints.GetCount());
    if (count == 0)
        return 0;
    // Wraps the index in both directions: with 5 points, -1 gives 4 and 5 gives 0. The added count
    // is needed because % keeps the sign of a negative number in C++.
    const int index = ((inIndex % count) + count) % count;
    return static_cast<int>(mPoints[static_cast<size_t>(index)].mScreenY);
}

// Stores the handle's bend in the points and reads it back, so the handle shows the value the
// points actually hold.
void FunctionEditor::SegmentBendChanged(size_t inIndex)
{
    BendableSegment* segment = GetSegmentComponent(inIndex);
    if (segment == nullptr)
        return;
    mPoints.SetBend(inIndex, segment->GetBend());
    segment->SetBend(mPoints[inIndex].mBend);
}

void FunctionEditor::SegmentChanged(size_t inIndex)
{
    if (inIndex >= mPoints.GetCount())
        return;
    mPoints.UpdateSegment(inIndex);
    PlaceComponents(inIndex);
    // During a batch edit only the geometry and the components are updated. DrawModeStep pushes
    // the points and marks the curve once at its end.
    if (mEditing.mBatchEdit)
        return;
    PushPointsToModel();
    MarkCurveDirty();
}

void FunctionEditor::CommitBend(int inIndex)
{
    SegmentBendChanged(static_cast<size_t>(inIndex));
}

void FunctionEditor::OnBendReset(int inIndex)
{
    SegmentBendChanged(static_cast<size_t>(inIndex));
}

// Refreshes the segment and its handle only; unlike SegmentChanged it neither pushes to the model
// nor marks the curve.
void FunctionEditor::PlaceSegmentHandle(int inIndex)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mPoints.GetCount())
        return;
    mPoints.UpdateSegment(static_cast<size_t>(inIndex));
    PlaceComponents(static_cast<size_t>(inIndex));
}

void FunctionEditor::OnSegmentReset(int inIndex, bool)
{
    // A negative index turns into a very large size_t here and is stopped by the range check in
    // SegmentChanged.
    SegmentChanged(static_cast<size_t>(inIndex));
}

// Selecting twice adds the id only once, and a selected handle is shown even without hovering.
void FunctionEditor::SetSegmentSelected(uint64_t inId, bool inOn)
{
    BendableSegment* segment = GetSegmentComponent(mPoints.FindIndex(inId));
    if (inOn && !IsSegmentSelected(inId))
        mSelectedSegments.push_back(inId);
    if (!inOn)
        std::erase(mSelectedSegments, inId);
    if (segment != nullptr)
        segment->SetShowOnHoverOnly(!inOn);
}

void FunctionEditor::OnSegmentPressed(BendableSegment& ioSegment, int, juce::Point<int>,
                                      const juce::MouseEvent& inEvent)
{
    // A press forwarded from another selected handle ends here, so it neither alters the selection
    // nor spreads again.
    if (mPropagatingDrag)
        return;
    const size_t index = IndexOf(ioSegment);
    if (index >= mPoints.GetCount())
        return;
    const uint64_t id = mPoints[index].mId;
    BeginEditGesture();
    // Follows the same rule as the points: command toggles, a plain press on an unselected handle
    // clears the selection, and one on a selected handle keeps the group.
    if (inEvent.mods.isCommandDown())
        SetSegmentSelected(id, !IsSegmentSelected(id));
    else if (!IsSegmentSelected(id))
        ClearSelection();
    // The other selected handles start their drag reference at this press.
    mPropagatingDrag = true;
    for (const uint64_t selected : mSelectedSegments)
        if (BendableSegment* segment = GetSegmentComponent(mPoints.FindIndex(selected));
            segment != nullptr && segment != &ioSegment)
            segment->mouseDown(inEvent);
    mPropagatingDrag = false;
}

void FunctionEditor::OnSegmentDragged(BendableSegment& ioSegment, int, juce::Point<int>,
                                      const juce::MouseEvent& inEvent)
{
    const size_t index = IndexOf(ioSegment);
    if (index >= mPoints.GetCount())
        return;
    // Measured from the press, not from the last event, in whole pixels and positive downwards: a
    // press at 100 and the mouse at 87.6 give -12.
    const float distance = static_cast<float>(juce::roundToInt(inEvent.position.y - inEvent.mouseDownPosition.y));
    ioSegment.DragBend(distance, inEvent.mods.isCommandDown() || inEvent.mods.isRightButtonDown());
    // Only the handle under the mouse forwards the drag; the others come back here with the flag
    // set and bend just their own segment.
    if (!mPropagatingDrag)
    {
        mPropagatingDrag = true;
        for (const uint64_t selected : std::vector<uint64_t>(mSelectedSegments))
            if (BendableSegment* segment = GetSegmentComponent(mPoints.FindIndex(selected));
                segment != nullptr && segment != &ioSegment)
                segment->mouseDrag(inEvent);
        mPropagatingDrag = false;
    }
    // The bend has to be stored first, because SegmentChanged updates the segment from the stored
    // points and then pushes them.
    SegmentBendChanged(index);
    SegmentChanged(index);
}

void FunctionEditor::OnSegmentReleased(BendableSegment&, int, juce::Point<int>, const juce::MouseEvent&)
{
    // A forwarded release must not close the undo gesture while the group is still being handled.
    if (!mPropagatingDrag)
        EndEditGesture();
}

// ---- pins ----------------------------------------------------------------------------------

void FunctionEditor::OnPinPressed(int inIndex)
{
    // The first pin pressed holds the drag until its release, and -1 means that no pin is held.
    // OnPinDragged ignores the other pin meanwhile.
    if (mDraggedPin == -1)
        mDraggedPin = inIndex;
}

void FunctionEditor::OnPinReleased(int inIndex)
{
    if (mDraggedPin == inIndex)
        mDraggedPin = -1;
}

// Snaps the dragged pin to the nearest point and stores that point's index as the loop start for
// pin 0 or as the sustain point for the other pin.
void FunctionEditor::OnPinDragged(int inIndex, juce::Point<int> inTopLeft)
{
    if (inIndex != mDraggedPin || mPoints.IsEmpty())
        return;
    const auto x = static_cast<float>(inTopLeft.x);
    const size_t count = mPoints.GetCount();
    size_t n = count - 1;
    // Finds the first point at or right of x, which relies on the points being ordered by x. If
    // there is none, n stays at the last point.
    for (size_t i = 0; i < count; ++i)
        if (mPoints[i].mScreenX >= x)
        {
            n = i;
            break;
        }
    // The left neighbour wins only when it is strictly closer. With points at 0, 40 and 100 and x
    // at 65 the search stops at 100, which is 35 away, and 40 is chosen because it is 25 away.
    if (n > 0 && std::abs(mPoints[n - 1].mScreenX - x) < std::abs(mPoints[n].mScreenX - x))
        --n;
    const auto nearest = static_cast<int32_t>(n);
    if (inIndex == 0)
    {
        // A drag that stays near the same point sets nothing.
        if (nearest == mEditing.GetLoopStartIndex())
            return;
        // Unsigned as the stored editors compute it: with a loop end of 0 the limit wraps and
        // does not apply.
        const uint32_t gap = mSupportEmptyLoop ? 0u : 1u;
        const uint32_t limit = static_cast<uint32_t>(mEditing.GetSustainIndex()) - gap;
        // With the sustain point at 3 and a gap of 1 the limit is 2, so dragging the start pin to
        // point 5 stores 2.
        SetLoopStartPoint(static_cast<int32_t>(std::min(limit, static_cast<uint32_t>(nearest))));
        return;
    }
    if (nearest == mEditing.GetSustainIndex())
        return;
    const int32_t gap = mSupportEmptyLoop ? 0 : 1;
    // The highest index the pin may take: with 6 points it is 5, or 4 when the last point is
    // excluded.
    const int32_t last = static_cast<int32_t>(count) - 1 - (mLoopOnLastPoint ? 0 : 1);
    // With the loop start at 2 and a gap of 1, dragging to point 1 gives 3. The limit at the end
    // is applied last, so it wins when the two conflict.
    SetSustainPoint(std::min(last, std::max(mEditing.GetLoopStartIndex() + gap, nearest)));
}

// ---- draw mode -----------------------------------------------------------------------------

void FunctionEditor::DrawModeStep(const juce::MouseEvent& inEvent)
{
    if (mSelectionClearedOnPress)
        return;
    // At least one column and at least one pixel of usable size keep the divisions below away from
    // zero.
    const int32_t columns = std::max<int32_t>(mGridColumns, 1);
    const float margin = mPoints.mMargin;
    const float usableWidth = std::max(mPoints.UsableWidth(), 1.0f);
    const float usableHeight = std::max(mPoints.UsableHeight(), 1.0f);
    const float fraction = std::clamp((static_cast<float>(inEvent.x) - margin) / usableWidth, 0.0f, 1.0f);
    // With 8 columns a fraction of 0.4 gives 3.2 and so cell 3. The right edge has a fraction of 1
    // and would give 8, one past the end, so it is clamped to 7.
    const int32_t cell = std::clamp(static_cast<int32_t>(std::floor(static_cast<float>(columns) * fraction)), 0,
                                    columns - 1);
    // The top of the usable area is 1 and the bottom 0: with a margin of 10 and a height of 200, y
    // 60 gives 0.75.
    const float level = std::clamp(1.0f - (inEvent.position.y - margin) / usableHeight, 0.0f, 1.0f);
    // Draw modes 1 to 3 map to shape types 0 to 2, and higher modes use the last one.
    const auto type = static_cast<FunctionModel::ShapeType>(std::clamp(mDrawMode - 1, 0, 2));
    const auto edge = [columns](int32_t inCell) { return static_cast<float>(inCell) / static_cast<float>(columns); };
    // Within the cell drawn last only the level changes. The same path is taken when there is no
    // room for 4 more points: with a limit of 32 and 29 points, 33 exceeds the limit. The stroke's
    // state stays as it was in both cases.
    if ((mStrokeActive && cell == mLastDrawnCell) || mPointsLimit < mPoints.GetCount() + 4)
    {
        mPoints.SetShapeLevel(edge(cell), edge(cell + 1), level, type);
        SyncComponents();
        PushPointsToModel();
        MarkCurveDirty();
        return;
    }
    // Holds back the pushes from SegmentChanged until the whole step is done. Each path from here
    // on has to reach the reset below, or later segment edits would not arrive in the model.
    mEditing.mBatchEdit = true;
    int32_t first = cell;
    int32_t last = cell;
    // A fast drag can skip cells, so the ones in between are filled with the current level: from 2
    // to 5 it draws 3, 4 and 5, and from 5 back to 2 it draws 2, 3 and 4.
    if (mStrokeActive && cell > mLastDrawnCell)
        first = mLastDrawnCell + 1;
    else if (mStrokeActive && cell < mLastDrawnCell)
        last = mLastDrawnCell - 1;
    for (int32_t r = first; r <= last; ++r)
    {
        const float x0 = edge(r);
        const float x1 = edge(r + 1);
        const std::vector<uint64_t> added = mPoints.InsertShape(x0, x1, level, type);
        SyncComponents();
        if (!added.empty())
        {
            // Gives mouseUp a point to release at the end of the stroke.
            mDraggedPoint = added.back();
            const auto grown = static_cast<int32_t>(added.size());
            auto firstNew = static_cast<int32_t>(mPoints.FindIndex(added.front()));
            // Finds the lowest index among the new points, whatever order their ids came in.
            for (const uint64_t id : added)
                firstNew = std::min(firstNew, static_cast<int32_t>(mPoints.FindIndex(id)));
            // The pins are stored as indices, so new points at or before them push them up: 4
            // points inserted at index 2 move a sustain point of 5 to 9. The sustain point goes
            // first, so the loop start does not pass it in between.
            if (firstNew <= mEditing.GetSustainIndex())
                mEditing.SetSustainPoint(mEditing.GetSustainIndex() + grown);
            if (firstNew <= mEditing.GetLoopStartIndex())
                mEditing.SetLoopStartPoint(mEditing.GetLoopStartIndex() + grown);
        }
        // Clears the older points strictly inside the cell. Those exactly on its edges stay, as do
        // the new ones, and at least one point is kept.
        for (size_t i = 0; i < mPoints.GetCount();)
        {
            const uint64_t id = mPoints[i].mId;
            const float x = mPoints[i].mValueX;
            const bool isNew = std::find(added.begin(), added.end(), id) != added.end();
            if (!isNew && x > x0 && x < x1 && mPoints.GetCount() > 1)
            {
                RemovePointAt(i);
                // After a removal i already names the next point. If the point is still there, i
                // has to move on, or the loop would not end.
                if (mPoints.FindIndex(id) < mPoints.GetCount())
                    ++i;
                continue;
            }
            ++i;
        }
        mPoints.UpdateAllSegments();
        SyncComponents();
    }
    mEditing.mBatchEdit = false;
    RefreshPointColours();
    PlacePins();
    PushPointsToModel();
    MarkCurveDirty();
    // The next drag event compares against this cell to decide between changing the level and
    // filling further cells.
    mLastDrawnCell = cell;
    mStrokeActive = true;
}

// ---- menus ---------------------------------------------------------------------------------

void FunctionEditor::ShowEditorMenu()
{
    if (mMenuShowing)
        return;
    MenuModel menu;
    int32_t copyTargets = 0;
    // With points selected the menu offers only their deletion; the commands for the whole curve
    // need an empty selection.
    if (mSelectedPoints.empty())
    {
        menu.AddItem(kFunctionMenuReset, "Reset");
        menu.AddItem(kFunctionMenuDuplicate, "Duplicate");
        menu.AddItem(kFunctionMenuHorizontalFlip, "Horizontal Flip");
        menu.AddItem(kFunctionMenuVerticalFlip, "Vertical Flip");
        if (mFileBrowser != nullptr)
            menu.AddItem(kFunctionMenuSaveAs, "Save as...");
        if (mCopyBlock != nullptr)
        {
            MenuModel copy = mCopyBlock->FillCopyMenu();
            // One fewer than the number of blocks, and not below zero when there are none.
            copyTargets = std::max(mCopyBlock->GetBlockCount() - 1, 0);
            // Moves the block's ids to start at kFunctionMenuFirstCopy, so they do not meet the
            // editor's own commands. The handler below reverses the shift before it calls
            // PerformCopy.
            FunctionEditorShiftIds(copy.mItems, kFunctionMenuFirstCopy - CopyBlockComponent::kFirstItemId);
            copy.mTarget = nullptr;
            menu.AddSubMenu("Copy to", copy);
        }
    }
    else
        menu.AddItem(kFunctionMenuDeleteSelected, "Delete selected points");
    // While this is set, presses on the editor and drags of points are ignored and no second menu
    // opens.
    mMenuShowing = true;
    ModalUi::ShowMenu(menu, *this,
                      [this, copyTargets](int32_t inChoice)
                      {
                          // Cleared before the choice is looked at, so every way out of the
                          // handler leaves the editor usable.
                          mMenuShowing = false;
                          switch (inChoice)
                          {
                          case kFunctionMenuReset:
                              ResetFunction(true);
                              if (mResetSignal != nullptr)
                                  (*mResetSignal)();
                              return;
                          case kFunctionMenuDuplicate:
                              DoubleCurve();
                              return;
                          case kFunctionMenuHorizontalFlip:
                              MirrorHorizontal();
                              return;
                          case kFunctionMenuVerticalFlip:
                              MirrorVertical();
                              return;
                          case kFunctionMenuDeleteSelected:
                              DeleteSelectedPoints();
                              return;
                          case kFunctionMenuSaveAs:
                              if (mFileBrowser != nullptr)
                                  mFileBrowser->SaveAs(".xml");
                              return;
                          default:
                              break;
                          }
                          // Accepts only ids in the range given to the copy menu: with 3 targets
                          // those are 6 to 9. Subtracting the first id and adding the block's own
                          // first id restores the id the copy block expects.
                          if (mCopyBlock != nullptr && inChoice >= kFunctionMenuFirstCopy &&
                              inChoice < kFunctionMenuFirstCopy + copyTargets + 1)
                              mCopyBlock->PerformCopy(inChoice - kFunctionMenuFirstCopy +
                                                      CopyBlockComponent::kFirstItemId);
                      });
}

void FunctionEditor::ShowPointMenu(size_t inIndex)
{
    const uint64_t id = mPoints[inIndex].mId;
    const auto index = static_cast<int32_t>(inIndex);
    const int32_t mode = mEditing.GetFunctionMode();
    MenuModel menu;
    if (!IsSelected(id))
    {
        // The first and last points can be deleted only with edge continuity; otherwise they hold
        // the ends of the curve.
        if ((inIndex != 0 && inIndex + 1 != mPoints.GetCount()) || mEdgeContinuity)
            menu.AddItem(kPointMenuDelete, "Delete point");
        if (mode == FunctionEditing::kEnvelope)
            menu.AddItem(kPointMenuSustain, "Set sustain");
        if (mode == FunctionEditing::kLoopableEnvelope)
        {
            // The choices keep the loop start at or before its end. With a loop from 2 to 5, point
            // 1 is offered only the start, point 7 only the end, and point 3 both.
            if (index <= mEditing.GetSustainIndex())
                menu.AddItem(kPointMenuLoopStart, "Set loop start");
            if (index >= mEditing.GetLoopStartIndex())
                menu.AddItem(kPointMenuSustain, "Set loop end");
        }
    }
    else
        menu.AddItem(kPointMenuDeleteSelected, "Delete selected points");
    // An end point can be left without a choice. Leaving before the flag is set matters, since no
    // handler would run to clear it.
    if (menu.mItems.empty())
        return;
    mMenuShowing = true;
    ModalUi::ShowMenu(menu, *this,
                      [this, id](int32_t inChoice)
                      {
                          mMenuShowing = false;
                          // The point may have gone while the menu was open.
                          const size_t at = mPoints.FindIndex(id);
                          const bool exists = at < mPoints.GetCount();
                          // Checked before the existence test because deleting the selection does
                          // not depend on the point that was clicked.
                          if (inChoice == kPointMenuDeleteSelected)
                              DeleteSelectedPoints();
                          else if (!exists)
                              return;
                          else if (inChoice == kPointMenuSustain)
                              SetSustainPoint(static_cast<int32_t>(at));
                          else if (inChoice == kPointMenuLoopStart)
                              SetLoopStartPoint(static_cast<int32_t>(at));
                          else if (inChoice == kPointMenuDelete)
                              RemovePointAt(at);
                      });
}
} // namespace Talvesk::JuceTalveskLib::Widgets
