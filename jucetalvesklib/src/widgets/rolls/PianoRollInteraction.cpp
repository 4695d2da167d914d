// The piano roll under the pointer and the keyboard, and its painting. Hover picks a gesture
// zone; a press records the edited note; a drag changes only the edited state (and the
// parameters or free drawing); the release applies the gesture to the grids and writes them
// back.
#include <algorithm>
#include <cmath>

#include "constants/MidiNoteNames.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/widgets/rolls/PianoRoll.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Expects a pitch class already reduced to 0..11, counted from C, so 1, 3, 6, 8 and 10 are the
// sharps. A raw note number such as 13 gives false, which is why Draw takes the remainder by 12
// first.
bool IsBlackKey(int32_t inPitchClass)
{
    return inPitchClass == 1 || inPitchClass == 3 || inPitchClass == 6 || inPitchClass == 8 || inPitchClass == 10;
}

std::string NoteName(int32_t inNote)
{
    return std::string(MidiNoteNames::GetMidiNoteName(inNote));
}
} // namespace

// The bottom and right edges belong to the result: with 16 steps on 160 pixels, x = 159 gives step
// 15 but x = 160 gives step 16, one past the last. Callers that index the grids must cap the cell
// first, as UpdateHoverZone and mouseDown do.
PianoRoll::Cell PianoRoll::CellAt(float inX, float inY) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // The finite test comes before the clamp because clamp passes a NaN through, and converting a
    // NaN to an integer is undefined.
    if (w <= 0.0f || h <= 0.0f || !std::isfinite(inX) || !std::isfinite(inY))
        return {0, 0};
    const auto row = static_cast<int32_t>(std::clamp(inY, 0.0f, h) / h * static_cast<float>(mRows));
    const auto step = static_cast<int32_t>(std::clamp(inX, 0.0f, w) / w * static_cast<float>(mSteps));
    return {row, step};
}

// The result is in steps, cut down to a multiple of 0.5 with half steps and to a whole step
// otherwise. With 16 steps on 160 pixels, x = 37 gives 7.4 half steps, so 3.5; without half steps
// it gives 3. The right edge gives mSteps itself.
float PianoRoll::StepAtInHalfSteps(float inX) const
{
    const auto w = static_cast<float>(getWidth());
    if (w <= 0.0f || !std::isfinite(inX))
        return 0.0f;
    const float x = std::clamp(inX, 0.0f, w);
    if (!mSettings.mHalfSteps)
        return static_cast<float>(static_cast<int32_t>(x / w * static_cast<float>(mSteps)));
    return static_cast<float>(static_cast<int32_t>(static_cast<float>(mSteps) * x / w * 2.0f)) * 0.5f;
}

// The first matching test wins: the track length line, then the note's edges, then its top
// quarter, then the move. Changing this order changes which gesture a pointer position starts,
// since the areas overlap.
void PianoRoll::UpdateHoverZone(float inX, float inY, bool inShift)
{
    // Without rows, the cap below would give row -1 and the row height would divide by zero.
    if (mRows == 0)
        return;
    const Cell cell = CellAt(inX, inY);
    // The cell's row and step, also on the right edge of the grid.
    const int32_t row = std::min(cell.mRow, mRows - 1);
    const int32_t step = std::min(cell.mStep, mSteps - 1);
    const float fractional = StepAtInHalfSteps(inX);
    // A negative start means that no note covers the cell, in both lookups.
    const float start = mSettings.mHalfSteps ? FindNoteStartInHalfSteps(row, fractional)
                                             : static_cast<float>(FindNoteStart(row, step));
    const bool onNote = start >= 0.0f;
    // Over a note this holds the note's first step rather than the step under the pointer, so
    // moving along one note does not count as a change in mouseMove.
    mHovered = {row, onNote ? static_cast<int32_t>(start) : step};
    const float stepW = static_cast<float>(getWidth()) / static_cast<float>(mSteps);
    const float rowH = static_cast<float>(getHeight()) / static_cast<float>(mRows);
    if (IsBound(kTrackLength))
    {
        const float track = mTrackLengths[static_cast<size_t>(row)];
        // The grab area reaches a third of a step to each side of the line. With steps of 12
        // pixels and a track length of 8, the line is at 96 and the area runs from 92 to 100, both
        // ends excluded.
        if (track * stepW - stepW / 3.0f < inX && inX < (track + 1.0f / 3.0f) * stepW)
        {
            mZone = ZoneTrackLength;
            return;
        }
    }
    if (!onNote)
    {
        // A rubber band in progress survives empty cells; the other zones end here.
        if (mZone != ZoneRubberBand)
            mZone = ZoneNone;
        return;
    }
    const auto s0 = static_cast<int32_t>(start);
    const float length = mNotes[Index(row, s0)];
    const bool topQuarter = inY >= static_cast<float>(row) * rowH && inY < static_cast<float>(row) * rowH + rowH / 4.0f;
    // Without step editing, notes keep their place and length, and only the parameter drags
    // remain. They then work over the note's full height, not just its top quarter. Shift falls
    // back to the first parameter when the second is not bound.
    if (!mSettings.mStepEdit)
    {
        if (mSettings.mDragTopStep && IsBound(kParam2) && inShift)
            mZone = ZoneParam2;
        else if (mSettings.mDragTopStep && IsBound(kParam1))
            mZone = ZoneParam1;
        else
            mZone = ZoneNone;
        return;
    }
    // The position of the note's last step: a start of 4 and a length of 3 give 6. A length of 2.5
    // gives 5.5 with half steps.
    const float last = start + length - 1.0f;
    // The pointer position is cut down to halves, so both halves of the last step must match: for
    // a last step of 6, these are 6.0 and 6.5. The pixel test on the right edge below narrows this
    // further.
    const bool onLast = mSettings.mHalfSteps ? std::abs(fractional - last) <= 0.5f
                                             : step == static_cast<int32_t>(last);
    // Notes shorter than a step get narrower edges so that the two resize areas stay apart. For
    // half a step at 12 pixels per step, the start area covers 0 to 2 and the end area 4 to 6;
    // thirds would give 0 to 4 and 2 to 6, which overlap.
    const float edge = (mSettings.mHalfSteps && length < 1.0f) ? stepW / 6.0f : stepW / 3.0f;
    const float x0 = static_cast<float>(step) * stepW;
    const float right = mSettings.mHalfSteps ? last * stepW + stepW
                                             : static_cast<float>(static_cast<int32_t>(last)) * stepW + stepW;
    if (mSettings.mNotesResizing)
    {
        if (step == s0 && inX > x0 && inX < x0 + edge)
        {
            mZone = ZoneResizeStart;
            return;
        }
        if (onLast && inX > right - edge && inX < right)
        {
            mZone = ZoneResizeEnd;
            return;
        }
    }
    if (mSettings.mDragTopStep && topQuarter)
    {
        // With neither parameter bound, the top quarter has nothing to adjust and moves the note
        // like the rest of it.
        if (!IsBound(kParam1) && !IsBound(kParam2))
            mZone = ZoneMove;
        else if (IsBound(kParam2) && inShift)
            mZone = ZoneParam2;
        else if (IsBound(kParam1))
            mZone = ZoneParam1;
        return;
    }
    mZone = ZoneMove;
}

void PianoRoll::mouseMove(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseMove(inEvent);
    const Cell before = mHovered;
    // Shift counts if either the live keyboard state or the event reports it.
    const bool shift = juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown() || inEvent.mods.isShiftDown();
    UpdateHoverZone(inEvent.position.x, inEvent.position.y, shift);
    switch (mZone)
    {
    case ZoneResizeStart:
        setMouseCursor(juce::MouseCursor::LeftEdgeResizeCursor);
        break;
    case ZoneResizeEnd:
        setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor);
        break;
    case ZoneMove:
        setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
        break;
    case ZoneTrackLength:
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
        break;
    case ZoneParam1:
    case ZoneParam2:
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        break;
    default:
        setMouseCursor(juce::MouseCursor::NormalCursor);
        break;
    }
    // UpdateHoverZone has already replaced mHovered, hence the copy taken before it. The step info
    // goes out only when the hovered cell or note changes, not on each pixel of movement.
    if (mZone != ZoneNone && !(mHovered == before))
        EmitEditedStepInfo();
}

// Records what Drag and Release work from: the screen position, the edited cell and its length. No
// zone is worked out here; the gesture comes from mZone, which UpdateHoverZone sets while
// hovering.
void PianoRoll::mouseDown(const juce::MouseEvent& inEvent)
{
    ClearEditing();
    mScreenAtPress = getScreenPosition();
    SmartComponent::mouseDown(inEvent);
    const Cell pressed = CellAt(inEvent.position.x, inEvent.position.y);
    const int32_t row = std::min(pressed.mRow, mRows - 1);
    const int32_t step = std::min(pressed.mStep, mSteps - 1);
    if (!mSelection.empty())
    {
        // A press counts as inside when it falls on a step that a selected note covers, even in
        // part. A note at step 4 with length 2.5 covers steps 4, 5 and 6, because 6 is below 6.5.
        const bool inside = std::any_of(mSelection.begin(), mSelection.end(), [&](const Cell& inNote)
        {
            if (inNote.mRow != row || !Inside(inNote.mRow, inNote.mStep))
                return false;
            const float length = mNotes[Index(inNote.mRow, inNote.mStep)];
            return inNote.mStep <= step && static_cast<float>(step) < static_cast<float>(inNote.mStep) + length;
        });
        if (!inside)
        {
            mSelection.clear();
            repaint();
            // Returning here keeps the press from recording a new edited note: it only drops the
            // selection.
            return;
        }
    }
    int32_t start = step;
    if (mSettings.mHalfSteps)
    {
        const float found = FindNoteStartInHalfSteps(row, StepAtInHalfSteps(inEvent.position.x));
        if (found >= 0.0f)
            start = static_cast<int32_t>(found);
    }
    else if (const int32_t found = FindNoteStart(row, step); found >= 0)
        start = found;
    // When no note covers the pressed step, start is still that step, so mEdited names the empty
    // cell. Release relies on this to add a note after a plain click.
    mEdited = {row, start};
    mInitialLength = mNotes[Index(row, start)];
    mCurrentLength = mInitialLength;
    repaint();
}

void PianoRoll::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    Drag(inEvent);
}

// Runs the gesture chosen by mZone. Resizing and moving only set deltas and mCurrentLength, which
// Draw shows as an outline and Release applies, so the grid stays untouched until then. Track
// length, parameters and free drawing act at once.
void PianoRoll::Drag(const juce::MouseEvent& inEvent)
{
    const juce::Point<int> d = getScreenPosition() - mScreenAtPress;
    const Cell cell = CellAt(inEvent.position.x - static_cast<float>(d.x), inEvent.position.y - static_cast<float>(d.y));
    const int32_t row = cell.mRow;
    const int32_t step = cell.mStep;
    // The right button erases along its path whatever the zone is, and nothing below runs for it.
    if (inEvent.mods.isRightButtonDown())
    {
        if (RemoveNote(row, step, true))
            repaint();
        return;
    }
    if (!(mSelectedStep == mHovered))
        mSelectedStep = {};
    // Gestures that act on a note or a track need an edited cell inside the grid. The three exempt
    // zones go to DragOverGrid, which does not read mEdited.
    if (!Inside(mEdited.mRow, mEdited.mStep) && mZone != ZoneNone && mZone != ZoneRubberBand && mZone != ZoneFreeDraw)
    {
        EmitEditedStepInfo();
        return;
    }
    bool changed = false;
    switch (mZone)
    {
    case ZoneResizeStart:
        changed = mSettings.mNotesResizing && DragNoteStart(step);
        break;
    case ZoneResizeEnd:
        changed = mSettings.mNotesResizing && DragNoteEnd(step, StepAtInHalfSteps(inEvent.position.x));
        break;
    case ZoneMove:
        changed = DragNotes(inEvent, row, step);
        break;
    case ZoneTrackLength:
        changed = DragTrackLength(inEvent);
        break;
    case ZoneParam1:
        // The distance is counted from the press, not from the previous event, and negated because
        // y grows downwards. A press at y = 100 dragged to y = 80 gives +20 times the sensitivity,
        // so dragging up raises the value.
        AdjustParam1(mEdited.mRow, mEdited.mStep,
                     -static_cast<float>(juce::roundToInt(inEvent.position.y - inEvent.mouseDownPosition.y)) *
                         mSettings.mParam1Sensitivity);
        changed = !mSettings.mStepEdit;
        break;
    case ZoneParam2:
        AdjustParam2(mEdited.mRow, mEdited.mStep,
                     -static_cast<float>(juce::roundToInt(inEvent.position.y - inEvent.mouseDownPosition.y)) *
                         mSettings.mParam2Sensitivity);
        changed = !mSettings.mStepEdit;
        break;
    default:
        changed = DragOverGrid(row, step);
        break;
    }
    EmitEditedStepInfo();
    if (changed)
        repaint();
}

// The note's (or the selection's) first step follows the pointer; the length shrinks to no less
// than a step (half a step with half steps).
bool PianoRoll::DragNoteStart(int32_t inStep)
{
    // A positive delta moves the start to the right and shortens the note; a negative one
    // lengthens it.
    int32_t delta = inStep - mEdited.mStep;
    if (!mSelection.empty())
    {
        // One delta serves the whole selection, so each note narrows it in turn. A note of length
        // 3 turns a delta of 4 into 2, leaving one step; a note at step 1 turns -3 into -1. For
        // notes with a positive length both limits pull the delta towards zero, so earlier notes
        // still fit.
        for (const Cell& note : mSelection)
        {
            const float length = LengthAt(note);
            if (length - static_cast<float>(delta) < 1.0f)
                delta = static_cast<int32_t>(length - 1.0f);
            if (note.mStep + delta < 0)
                delta = -note.mStep;
        }
        mColumnDelta = delta;
        mCurrentLength = mInitialLength - static_cast<float>(delta);
    }
    else
    {
        float current = mInitialLength - static_cast<float>(delta);
        const bool whole = std::floor(mInitialLength) == mInitialLength;
        if (!mSettings.mHalfSteps && current < 1.0f)
        {
            delta = static_cast<int32_t>(mInitialLength) - 1;
            // The grid's left side needs no limit in this branch, because CellAt gives no negative
            // step.
            current = 1.0f;
        }
        else if (mSettings.mHalfSteps && current < (whole ? 1.0f : 0.5f))
        {
            // The start moves by whole steps, so a fractional length keeps its fraction. A length
            // of 2.5 dragged by 3 is limited to a delta of 2 and a length of 0.5, while a length
            // of 3 stops at 1.
            delta = static_cast<int32_t>(std::ceil(mInitialLength)) - 1;
            current = mInitialLength - static_cast<float>(delta);
        }
        mColumnDelta = delta;
        mCurrentLength = current;
    }
    return true;
}

// The last step follows the pointer, up to the grid's end.
bool PianoRoll::DragNoteEnd(int32_t inStep, float inFractional)
{
    // The last step may move up to the grid's last step, whatever the note's length.
    float upper = static_cast<float>(mSteps) - (static_cast<float>(mEdited.mStep) + mInitialLength);
    // The growth that would leave exactly one step: -2 for a length of 3. With a selection, the
    // loop below takes the tightest limits, so one growth suits all the notes.
    float lower = 1.0f - mInitialLength;
    if (!mSelection.empty())
        for (const Cell& note : mSelection)
        {
            const float length = LengthAt(note);
            upper = std::min(upper, static_cast<float>(mSteps) - (static_cast<float>(note.mStep) + length));
            lower = std::max(lower, 1.0f - length);
        }
    float g = 0.0f;
    if (!mSettings.mHalfSteps)
    {
        // The growth that makes the pointer's step the last one. A note at step 4 with length 2
        // and the pointer on step 6 gives 6 - 2 - 4 + 1 = 1, so the new length 3 covers steps 4 to
        // 6.
        g = static_cast<float>(inStep - static_cast<int32_t>(mInitialLength) - mEdited.mStep + 1);
        if (g < std::trunc(lower))
            g = std::trunc(lower);
        else
            g = std::min(g, std::trunc(upper));
    }
    else
    {
        // Half steps allow a note to shrink to half a step instead of a whole one.
        lower -= 0.5f;
        // Measured from the note's last half step. A note at step 4 with length 2 has its last
        // half at 5.5, so a pointer at 6.0 gives a growth of 0.5 and a length of 2.5.
        g = inFractional - (static_cast<float>(mEdited.mStep) + mInitialLength - 0.5f);
        // The inner max keeps the upper limit from falling below the lower one, for which clamp is
        // undefined.
        g = std::clamp(g, lower, std::max(lower, upper));
    }
    mCurrentLength = mInitialLength + g;
    mEndDelta = static_cast<int32_t>(g);
    return true;
}

// The note (or the selection) moves by whole steps and rows, kept inside the grid.
bool PianoRoll::DragNotes(const juce::MouseEvent& inEvent, int32_t inRow, int32_t inStep)
{
    // The move is the difference between the pressed cell and the current one, so a note keeps its
    // place under the pointer. A note at step 4 grabbed on step 6 and dragged to step 9 moves by
    // 3, to step 7.
    const Cell origin = CellAt(static_cast<float>(juce::roundToInt(inEvent.mouseDownPosition.x)),
                               static_cast<float>(juce::roundToInt(inEvent.mouseDownPosition.y)));
    int32_t column = inStep - origin.mStep;
    int32_t rows = inRow - origin.mRow;
    if (!mSelection.empty())
    {
        int32_t low = -mEdited.mStep;
        int32_t high = mSteps - static_cast<int32_t>(static_cast<float>(mEdited.mStep) + mInitialLength);
        int32_t rowLow = -mEdited.mRow;
        int32_t rowHigh = mRows - 1 - mEdited.mRow;
        // The tightest limits of all selected notes apply to the common move, so the selection
        // keeps its shape at the grid's edges. With 16 steps and notes of length 2 at steps 2 and
        // 10, the column may change by -2 to 4.
        for (const Cell& note : mSelection)
        {
            const float length = LengthAt(note);
            low = std::max(low, -note.mStep);
            high = std::min(high, mSteps - static_cast<int32_t>(static_cast<float>(note.mStep) + length));
            rowLow = std::max(rowLow, -note.mRow);
            rowHigh = std::min(rowHigh, mRows - 1 - note.mRow);
        }
        column = std::clamp(column, low, std::max(low, high));
        rows = std::clamp(rows, rowLow, std::max(rowLow, rowHigh));
    }
    else
    {
        // Cutting down after the subtraction keeps a fractional note inside the grid: a length of
        // 2.5 at step 4 leaves 9.5 of 16 steps, so it moves by at most 9 and ends at 15.5.
        const int32_t high = static_cast<int32_t>(static_cast<float>(mSteps) -
                                                  (static_cast<float>(mEdited.mStep) + mInitialLength));
        column = std::clamp(column, -mEdited.mStep, std::max(-mEdited.mStep, high));
    }
    mColumnDelta = column;
    // For a single note the row delta is not limited here. Draw and Release clamp the resulting
    // row themselves, and both must keep doing so.
    mRowDelta = rows;
    return true;
}

bool PianoRoll::DragTrackLength(const juce::MouseEvent& inEvent)
{
    const auto w = static_cast<float>(getWidth());
    // Adding half a step makes the line snap to the nearest step border instead of the one on its
    // left. With 16 steps on 160 pixels, x = 76 becomes 81 and gives 8, while x = 74 becomes 79
    // and gives 7.
    const float x = std::clamp(inEvent.position.x + static_cast<float>(getWidth() / mSteps) * 0.5f, 0.0f, w);
    // A position that is not a number leaves the length as it is (clamp keeps a NaN).
    return w > 0.0f && std::isfinite(x) &&
           SetTrackLength(mEdited.mRow, static_cast<int32_t>(x / w * static_cast<float>(mSteps)));
}

// Outside any note: a rubber band with multiple selection, else free drawing when allowed.
bool PianoRoll::DragOverGrid(int32_t inRow, int32_t inStep)
{
    int32_t row = inRow;
    int32_t step = inStep;
    // The band starts once the pointer leaves the hovered cell. Drag does not update mHovered, so
    // that cell stays the band's fixed corner for the whole gesture.
    if (mSettings.mMultiSelect && !(Cell{row, step} == mHovered))
    {
        mZone = ZoneRubberBand;
        row = std::min(row, mRows - 1);
        step = std::min(step, mSteps - 1);
        const int32_t fromRow = std::max(mHovered.mRow, 0);
        const int32_t fromStep = std::max(mHovered.mStep, 0);
        // The rectangle counts steps and rows, with the step as x and the row as y. Adding 1
        // includes both end cells: from step 6 back to step 3 gives x = 3 and a width of 4.
        mRubberBand = {std::min(step, fromStep), std::min(row, fromRow), std::abs(step - fromStep) + 1,
                       std::abs(row - fromRow) + 1};
        SelectRect(mRubberBand.getX(), mRubberBand.getY(), mRubberBand.getWidth(), mRubberBand.getHeight());
        return true;
    }
    else if (mSettings.mFreeDraw)
    {
        mZone = ZoneFreeDraw;
        // CellAt may give one past the last row or step, which AddNote must not receive here.
        row = std::clamp(row, 0, mRows - 1);
        step = std::clamp(step, 0, mSteps - 1);
        AddNote(row, step);
        mEdited = {row, step};
        // Free drawing writes to the model with each drag event, while the outlined gestures wait
        // for Release.
        WriteToModel();
        return true;
    }
    mZone = ZoneNone;
    return false;
}

void PianoRoll::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    Release(inEvent);
}

// Applies the pending deltas to the grid, then brings the editing state back in line with the
// result. The order matters: the edits read mEdited and the deltas, which the later steps clear or
// replace.
void PianoRoll::Release(const juce::MouseEvent& inEvent)
{
    // The lengths are read before the first edit, because moving or resizing one selected note may
    // change the grid cells of another.
    std::vector<float> lengths;
    for (const Cell& note : mSelection)
        lengths.push_back(LengthAt(note));
    bool changed = false;
    const bool alt = inEvent.mods.isAltDown();
    const bool edited = Inside(mEdited.mRow, mEdited.mStep);
    switch (mZone)
    {
    case ZoneResizeStart:
        if (!mSettings.mNotesResizing)
            break;
        if (!mSelection.empty())
            for (Cell& note : mSelection)
            {
                // The |= operator always evaluates its right side, so each note is moved even
                // after an earlier one has reported a change. The selection entry then follows its
                // note.
                changed |= MoveNoteStart(note.mRow, note.mStep, note.mStep + mColumnDelta);
                note.mStep += mColumnDelta;
            }
        else if (edited)
            changed = MoveNoteStart(mEdited.mRow, mEdited.mStep, mEdited.mStep + mColumnDelta);
        break;
    case ZoneResizeEnd:
        if (!mSettings.mNotesResizing)
            break;
        if (!mSelection.empty())
            for (size_t k = 0; k < mSelection.size(); ++k)
            {
                const Cell& note = mSelection[k];
                // Each note grows by the same amount and keeps its own base length: with a drag
                // from 2 to 3, lengths of 2 and 4 become 3 and 5. The setters take the last step,
                // hence the -1: step 4 with length 3 ends on step 6.
                const float length = lengths[k] + (mCurrentLength - mInitialLength);
                changed |= mSettings.mHalfSteps
                               ? SetNoteEndInHalfSteps(note.mRow, note.mStep,
                                                       static_cast<float>(note.mStep) + length - 1.0f)
                               : SetNoteEnd(note.mRow, note.mStep, note.mStep + static_cast<int32_t>(length) - 1);
            }
        else if (edited)
            changed = mSettings.mHalfSteps
                          ? SetNoteEndInHalfSteps(mEdited.mRow, mEdited.mStep,
                                                  static_cast<float>(mEdited.mStep) + mCurrentLength - 1.0f)
                          : SetNoteEnd(mEdited.mRow, mEdited.mStep,
                                       mEdited.mStep - 1 + static_cast<int32_t>(mCurrentLength));
        break;
    case ZoneMove:
        if (!mSelection.empty())
            for (size_t k = 0; k < mSelection.size(); ++k)
            {
                Cell& note = mSelection[k];
                const Cell target{std::min(note.mRow + mRowDelta, mRows - 1), note.mStep + mColumnDelta};
                changed |= MoveNote(note.mRow, note.mStep, target.mRow, target.mStep, alt, lengths[k]);
                note = target;
            }
        else if (edited)
            changed = MoveNote(mEdited.mRow, mEdited.mStep, std::clamp(mEdited.mRow + mRowDelta, 0, mRows - 1),
                               mEdited.mStep + mColumnDelta, alt, 0.0f);
        break;
    case ZoneRubberBand:
        repaint();
        break;
    default:
        break;
    }
    // In JUCE the modifiers of a mouse-up event still include the button that was released, so
    // this tells a left release from a right one.
    if (!inEvent.mods.isRightButtonDown())
    {
        // ZoneNone with an edited cell is a click that started no other gesture, so it adds a note
        // there.
        if (mSettings.mStepEdit && mZone == ZoneNone && edited)
            changed |= AddNote(mEdited.mRow, mEdited.mStep);
        if (mSettings.mEdit)
        {
            // The lookup runs after the edits, so the selected step names a note that exists now.
            // If no note covers the edited cell any more, the selection mark is emptied.
            const int32_t start = edited ? FindNoteStart(mEdited.mRow, mEdited.mStep) : -1;
            mSelectedStep = start >= 0 ? Cell{mEdited.mRow, start} : Cell{};
        }
    }
    else if (mSettings.mStepEdit && edited)
        changed |= RemoveNote(mEdited.mRow, mEdited.mStep, true);
    // Must come before the block below, which sets mEdited again from the first selected note.
    if (!mSettings.mShowSelectedStep)
        ClearEditing();
    if (mSettings.mMultiSelect)
    {
        std::erase(mSelection, Cell{});
        if (!mSelection.empty())
        {
            // The selected cells already hold their new places. Draw adds these deltas to them, so
            // leaving the old values would shift the outlines a second time.
            mColumnDelta = 0;
            mRowDelta = 0;
            mEndDelta = 0;
            mEdited = mSelection.front();
            if (Inside(mEdited.mRow, mEdited.mStep))
                mInitialLength = mCurrentLength = mNotes[Index(mEdited.mRow, mEdited.mStep)];
        }
    }
    mParam1Base = -1.0f;
    mParam2Base = -1.0f;
    // An empty hovered cell makes the next hover over a note count as a change, so its step info
    // is sent again.
    mHovered = {};
    // The repaint asked for above happens later, after this reset, so the band is gone when Draw
    // runs.
    if (mZone == ZoneRubberBand)
        mZone = ZoneNone;
    WriteToModel();
    EmitEditedStepInfo();
    if (changed || !mSettings.mStepEdit)
        repaint();
}

// Returning true consumes the key; false lets JUCE offer it to other components. Delete is
// consumed only when there is a selection or an edited cell, and select all returns false even
// after it has selected.
bool PianoRoll::keyPressed(const juce::KeyPress& inKey)
{
    if (inKey.isKeyCode(juce::KeyPress::deleteKey) && mSettings.mDelKey)
    {
        if (!mSelection.empty())
        {
            for (const Cell& note : mSelection)
                RemoveNote(note.mRow, note.mStep, false);
            mSelection.clear();
            ClearEditing();
        }
        else if (!Inside(mEdited.mRow, mEdited.mStep))
            return false;
        else
            RemoveNote(mEdited.mRow, mEdited.mStep, true);
        WriteToModel();
        repaint();
        return true;
    }
    if (mSettings.mSelectAll && inKey.getModifiers().isCtrlDown() &&
        (inKey.getKeyCode() == 'A' || inKey.getKeyCode() == 'a'))
        SelectRect(0, 0, mSteps, mRows);
    return false;
}

void PianoRoll::Show()
{
    setVisible(true);
    EmitEditedStepInfo();
}

// ---- painting ----------------------------------------------------------------------------------

void PianoRoll::DrawNote(juce::Graphics& ioGraphics, float inX, float inY, float inLength, float inStepW,
                         float inRowH, const std::string& inText, float inParam2, juce::Justification inJustification)
{
    // The note is drawn a twentieth of a step short, so that neighbours stay visibly apart: a
    // length of 2 at 20 pixels per step is 39 pixels wide.
    const float w = (inLength - 0.05f) * inStepW;
    if (mSettings.mShowParam2AsVelocity)
        ioGraphics.setColour(GetNoteColour(inParam2));
    ioGraphics.fillRect(inX, inY + 0.025f * inRowH, w, 0.95f * inRowH);
    if (mSettings.mShowParamInStep && IsBound(kParam1))
    {
        const TextDrawable& text = GetTextDrawable();
        ioGraphics.setColour(text.GetTextColour());
        ioGraphics.setFont(text.GetFont());
        ioGraphics.drawText(inText,
                            juce::Rectangle<int>(static_cast<int>(inX + 0.1f * inStepW),
                                                 static_cast<int>(inY + 0.025f * inRowH), static_cast<int>(0.8f * w),
                                                 static_cast<int>(0.95f * inRowH)),
                            inJustification, true);
    }
    // Here mSettings.mSteps is the note colour, not the step count. Draw sets it once before its
    // loop, so it must be restored after the velocity or text colour has replaced it.
    ioGraphics.setColour(mSettings.mSteps);
}

// Paints from back to front, so the order of the layers decides what covers what. It reads the
// edited state but changes none of it.
void PianoRoll::Draw(juce::Graphics& ioGraphics)
{
    const int width = getWidth();
    const int height = getHeight();
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float stepW = w / static_cast<float>(mSteps);
    const float rowH = h / static_cast<float>(mRows);
    const Settings& s = mSettings;
    // 1. Bands of four steps.
    if (mSteps >= 4)
    {
        const int32_t bands = mSteps / 4;
        const float bandW = w / static_cast<float>(bands);
        for (int32_t b = 0; b < bands; ++b)
            for (int32_t r = 0; r < mRows; ++r)
            {
                juce::Colour colour = b % 2 == 0 ? s.mBgDark : s.mBgLight;
                // Rows count downwards from pitch class 11: with offset 0, row 0 is 11 and row 1
                // is 10, a black key. The second remainder keeps negative offsets in range: an
                // offset of -1 at row 0 becomes 11 and gives pitch class 0.
                if (s.mColorKeyRows && IsBlackKey(11 - (((s.mColorKeyRowsOffset + r) % 12) + 12) % 12))
                {
                    const auto darker = [](juce::uint8 inC)
                    { return static_cast<juce::uint8>(static_cast<float>(inC) * 0.8333333f); };
                    colour = juce::Colour(darker(colour.getRed()), darker(colour.getGreen()),
                                          darker(colour.getBlue()), colour.getAlpha());
                }
                ioGraphics.setColour(colour);
                ioGraphics.fillRect(static_cast<float>(b) * bandW, static_cast<float>(r) * rowH, bandW, rowH);
            }
    }
    // 2. Grid lines.
    ioGraphics.setColour(s.mLines);
    // Adding 0.5 rounds each line to the nearest pixel: with steps of 6.25 pixels, the second
    // step's line is at 6 and the third's at 13.
    if (height > 0)
        for (int32_t st = 0; st < mSteps; ++st)
            ioGraphics.fillRect(static_cast<int>(static_cast<float>(st) * stepW + 0.5f), 0, 1, height);
    if (width > 0)
        for (int32_t r = 0; r < mRows; ++r)
            ioGraphics.fillRect(0, static_cast<int>(static_cast<float>(r) * rowH + 0.5f), width, 1);
    // 3. Notes.
    ioGraphics.setColour(s.mSteps);
    const UI::IParameterController* param1 = RoleController(kParam1);
    for (int32_t r = 0; r < mRows; ++r)
        for (int32_t st = 0; st < mSteps; ++st)
        {
            const size_t i = Index(r, st);
            const float length = mNotes[i];
            // Written as a negation so that a NaN length is skipped as well as zero.
            if (!(length > 0.0f))
                continue;
            std::string text;
            juce::Justification justification = juce::Justification::centred;
            if (s.mShowParamInStep && param1 != nullptr && !mParam1.empty())
            {
                if (s.mShowParam1AsNote)
                {
                    // The stored value is a fraction of the note range: 0.5 of a range of 127 is
                    // 63.5, which rounds to note 64.
                    text = NoteName(static_cast<int32_t>(std::round(static_cast<float>(GetNoteRange()) * mParam1[i])));
                    justification = juce::Justification::topLeft;
                }
                else
                {
                    const long rounded = std::lround(param1->GetValueMapping().ToValue(mParam1[i]));
                    // A value that rounds to zero skips the whole note, its rectangle as well as
                    // its text.
                    if (rounded == 0)
                        continue;
                    text = std::to_string(static_cast<unsigned long>(rounded));
                }
            }
            const float p2 = !mParam2.empty() ? mParam2[i] : 1.0f;
            DrawNote(ioGraphics, static_cast<float>(st) * stepW, static_cast<float>(r) * rowH, length, stepW, rowH,
                     text, p2, justification);
        }
    // 4. The edited note.
    if (s.mStepEdit && mCurrentLength > 0.0f)
    {
        ioGraphics.setColour(s.mEditedNote);
        if (!mSelection.empty())
            for (const Cell& note : mSelection)
            {
                const float length = Inside(note.mRow, note.mStep) ? mNotes[Index(note.mRow, note.mStep)] : 0.0f;
                ioGraphics.drawRect(juce::Rectangle<float>(
                                        static_cast<float>(note.mStep + mColumnDelta) * stepW,
                                        static_cast<float>(note.mRow + mRowDelta) * rowH + 0.025f * rowH,
                                        (mCurrentLength - mInitialLength + length - 0.05f) * stepW, 0.95f * rowH),
                                    1.0f);
            }
        else if (mEdited.mRow >= 0 && mEdited.mStep >= 0)
        {
            const int32_t r = std::clamp(mEdited.mRow + mRowDelta, 0, mRows - 1);
            const int32_t st = std::clamp(mEdited.mStep + mColumnDelta, 0, mSteps - 1);
            ioGraphics.drawRect(juce::Rectangle<float>(static_cast<float>(st) * stepW,
                                                       static_cast<float>(r) * rowH + 0.025f * rowH,
                                                       (mCurrentLength - 0.05f) * stepW, 0.95f * rowH),
                                1.0f);
        }
    }
    // 5. Track lengths and the playback line.
    for (int32_t r = 0; r < mRows; ++r)
    {
        int x = static_cast<int>(stepW * mTrackLengths[static_cast<size_t>(r)]);
        // A track of full length would put its line one pixel outside the component, so it moves
        // back onto the last column.
        if (x == width)
            x = width - 1;
        const int top = static_cast<int>(static_cast<float>(r) * rowH);
        // Taken from the next row's top rather than from a rounded height, so rows of fractional
        // height meet without gaps: at 10.4 pixels, they run 0 to 10, 10 to 20 and 20 to 31.
        const int bottom = static_cast<int>(static_cast<float>(r + 1) * rowH);
        ioGraphics.setColour(s.mTrackLengthColour);
        ioGraphics.fillRect(x, top, 1, bottom - top);
        ioGraphics.setColour(s.mInactive);
        ioGraphics.fillRect(x + 1, top, std::max(0, width - x - 1), bottom - top);
        if (mRunning)
        {
            ioGraphics.setColour(s.mPlaybackLine);
            const int line = static_cast<int>(stepW * mCurrentSteps[static_cast<size_t>(r)] + 0.5f) +
                             static_cast<int>(stepW * mPositionsInStep[static_cast<size_t>(r)]);
            ioGraphics.fillRect(line, top, 1, bottom - top);
        }
    }
    // 6. Off shades everything.
    if (!mOn)
    {
        ioGraphics.setColour(s.mInactive);
        ioGraphics.fillRect(0, 0, width, height);
    }
    // 7. The rubber band.
    if (mZone == ZoneRubberBand)
    {
        ioGraphics.setColour(juce::Colour(0xFFFFFFFFu));
        ioGraphics.drawRect(juce::Rectangle<float>(static_cast<float>(mRubberBand.getX()) * stepW,
                                                   static_cast<float>(mRubberBand.getY()) * rowH,
                                                   static_cast<float>(mRubberBand.getWidth()) * stepW,
                                                   static_cast<float>(mRubberBand.getHeight()) * rowH),
                            2.0f);
    }
    // 8. The selection.
    if (s.mMultiSelect)
    {
        ioGraphics.setColour(s.mEditedNote);
        for (const Cell& note : mSelection)
        {
            // A selected cell may lie outside the grid, where Index must not be used to read
            // mNotes.
            if (!Inside(note.mRow, note.mStep))
                continue;
            const float length = mNotes[Index(note.mRow, note.mStep)];
            // These outlines ignore the drag deltas, so during a move they mark the old places
            // while those of the edited note layer mark the new ones.
            ioGraphics.drawRect(juce::Rectangle<float>(static_cast<float>(note.mStep) * stepW,
                                                       static_cast<float>(note.mRow) * rowH + 0.025f * rowH,
                                                       (length - 0.05f) * stepW, 0.95f * rowH),
                                1.0f);
        }
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
