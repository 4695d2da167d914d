// The free piano roll's editing: pointer gestures, keyboard commands and the operations that
// keep notes of one pitch from overlapping. Pitches never leave 0..127 nor the visible rows.
#include <algorithm>
#include <cmath>

#include "jucetalvesklib/src/widgets/rolls/FreePianoRoll.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
float FreeRollFraction(float inBeat)
{
    return inBeat - std::floor(inBeat);
}

// Clamps without assuming lo <= hi: limits taken from notes outside the track may cross.
float FreeRollLimit(float inValue, float inLo, float inHi)
{
    return std::max(inLo, std::min(inValue, inHi));
}
} // namespace

using Roll = FreePianoRoll<1024>;

float Roll::Snap(float inDelta, float inFraction)
{
    const float base = std::floor(inDelta);
    const float r = inDelta - base;
    if (r == 0.0f)
        return inDelta;
    const float half = (1.0f - inFraction) / 2.0f;
    if (r < half)
        return base;
    if (r < half + 0.5f)
        return base + (1.0f - inFraction);
    return std::ceil(inDelta);
}

// A pointer dragged outside the roll stands at its edge: no cursor, range or note lands before
// beat 0, past L, or outside the rows.
float Roll::BeatsAt(float inX) const
{
    const float w = static_cast<float>(getWidth());
    const float length = static_cast<float>(mShape.mMaxLength);
    const float beats = w > 0.0f ? length * inX / w : 0.0f;
    return std::isfinite(beats) ? std::clamp(beats, 0.0f, length) : 0.0f;
}

float Roll::RowsAt(float inY) const
{
    const float h = static_cast<float>(getHeight());
    const float rows = static_cast<float>(mShape.mRows);
    const float at = h > 0.0f ? rows * (h - inY) / h : 0.0f;
    return std::isfinite(at) ? std::clamp(at, 0.0f, rows) : 0.0f;
}

int32_t Roll::RowIndexAt(float inRows) const
{
    // The top edge is R rows up: it belongs to the top row.
    return std::clamp(static_cast<int32_t>(inRows), 0, mShape.mRows - 1);
}

// ---- pointer -------------------------------------------------------------------------------

void Roll::UpdateHoverAndMode(const juce::MouseEvent& inEvent)
{
    const float xs = BeatsAt(static_cast<float>(inEvent.x));
    const float yr = RowsAt(static_cast<float>(inEvent.y));
    EmitHoveredNote(mShape.mMinNote + RowIndexAt(yr));
    mHovered = -1;
    const float row = std::floor(yr);
    for (size_t i = 0; i < mCommitted.Size(); ++i)
    {
        const FreeNote& note = mCommitted[i];
        if (static_cast<float>(note.mPitch - mShape.mMinNote) == row && note.mStart <= xs && xs < note.End())
        {
            mHovered = static_cast<int32_t>(i);
            break;
        }
    }
    if (mHovered < 0)
    {
        if (mMode != kModeLasso)
            mMode = kModeNone;
        return;
    }
    const FreeNote& note = mCommitted[static_cast<size_t>(mHovered)];
    if (note.mLength == 0.0f)
        return;
    if (inEvent.mods.isAltDown())
        mMode = kModeVelocity;
    else if (inEvent.mods.isShiftDown())
        mMode = kModeShiftClick;
    else
    {
        const float px = PixelsPerBeat();
        const float edge = std::min(0.3f * note.mLength * px, 15.0f * Zoom());
        const float d = static_cast<float>(inEvent.x) - note.mStart * px;
        if (d < edge)
            mMode = kModeLeftEdge;
        else if (d < note.mLength * px - edge)
            mMode = kModeMove;
        else
            mMode = kModeRightEdge;
    }
}

void Roll::mouseMove(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseMove(inEvent);
    const int32_t before = mHovered;
    UpdateHoverAndMode(inEvent);
    switch (mMode)
    {
    case kModeLeftEdge: setMouseCursor(juce::MouseCursor::LeftEdgeResizeCursor); break;
    case kModeRightEdge: setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor); break;
    case kModeMove: setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor); break;
    case kModeVelocity: setMouseCursor(juce::MouseCursor::UpDownResizeCursor); break;
    default: setMouseCursor(juce::MouseCursor::NormalCursor); break;
    }
    if (before == mHovered)
        return;
    Notes& notes = Current();
    if (before >= 0 && static_cast<size_t>(before) < notes.Size())
        notes[static_cast<size_t>(before)].SetFlag(kFreeNoteHovered, false);
    if (mHovered >= 0 && static_cast<size_t>(mHovered) < notes.Size())
        notes[static_cast<size_t>(mHovered)].SetFlag(kFreeNoteHovered, true);
    NotifyNotes(notes);
}

void Roll::mouseExit(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseExit(inEvent);
    EmitHoveredNote(-1);
}

void Roll::mouseDown(const juce::MouseEvent& inEvent)
{
    CommitEditCopy();
    SmartComponent::mouseDown(inEvent);
    UpdateHoverAndMode(inEvent);
    mDownBeats = BeatsAt(inEvent.position.x);
    mDownRows = RowsAt(inEvent.position.y);
    mDownY = inEvent.position.y;
    for (FreeNote& note : mCommitted)
        note.mFlags = static_cast<uint8_t>(note.mFlags & ~(kFreeNoteVelocityHovered | kFreeNoteHovered));
    const bool shift = inEvent.mods.isShiftDown();
    if (mMode == kModeNone)
    {
        const float xr = std::round(mDownBeats);
        if (!shift)
            DeselectAllAndSetCursor(xr);
        else
        {
            FreeRange range = mRange;
            if (range.IsCursor())
                (xr >= range.mStart ? range.mEnd : range.mStart) = xr;
            else
                (std::abs(range.mStart - xr) >= std::abs(range.mEnd - xr) ? range.mEnd : range.mStart) = xr;
            mRange = range;
            FitRangeToSelection(mRange, false);
        }
    }
    else if (mHovered >= 0)
    {
        FreeNote& hovered = mCommitted[static_cast<size_t>(mHovered)];
        if (hovered.IsSelected())
        {
            if (shift && mMode == kModeShiftClick)
            {
                hovered.SetSelected(false);
                mHovered = -1;
                FitRangeToSelection(mRange, true);
            }
        }
        else
        {
            if (shift)
            {
                hovered.SetSelected(true);
                if (mRange.IsCursor())
                    mRange = {hovered.mStart, hovered.End()};
            }
            else
            {
                DeselectAllAndSetCursor(0.0f);
                hovered.SetSelected(true);
                mRange = {hovered.mStart, hovered.End()};
            }
            NotifyRange(mRange);
        }
    }
    mRangeDrag = mMode == kModeMove;
    mDragRange = mRange;
    mEdit = mCommitted;
    mEditActive = true;
    NotifyNotes(mEdit);
    repaint();
}

void Roll::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    mEdit = mCommitted;
    mEditActive = true;
    mAltHeld = inEvent.mods.isAltDown();
    const float xs = BeatsAt(inEvent.position.x);
    const float yr = RowsAt(inEvent.position.y);
    float d = xs - mDownBeats;
    const float e = yr - mDownRows;
    const bool hasHovered = mHovered >= 0 && static_cast<size_t>(mHovered) < mCommitted.Size();
    // Edge drags: the first beat of movement is free, then the edge snaps.
    const auto edgeSnap = [&](float inReference)
    {
        bool snap = mThresholdPassed;
        if (!mThresholdPassed && std::abs(d) > 1.0f)
            snap = mThresholdPassed = true;
        if (snap && !mAltHeld && hasHovered)
            d = Snap(d, FreeRollFraction(inReference));
    };
    if (!inEvent.mods.isRightButtonDown())
    {
        switch (mMode)
        {
        case kModeLeftEdge:
            edgeSnap(hasHovered ? mCommitted[static_cast<size_t>(mHovered)].mStart : 0.0f);
            for (size_t i = 0; i < mEdit.Size(); ++i)
            {
                FreeNote& note = mEdit[i];
                if (!note.IsSelected())
                    continue;
                const float a = note.mStart;
                const float l = note.mLength;
                float c = d;
                if (a + d < 0.0f)
                    c -= a + d;
                if ((a + l) - (a + d) < 0.1f)
                    c = l - 0.1f;
                note.mLength = l - c;
                note.mStart = a + c;
                ResolveOverlaps(i);
            }
            break;
        case kModeRightEdge:
            edgeSnap(hasHovered ? mCommitted[static_cast<size_t>(mHovered)].End() : 0.0f);
            ResizeSelectedNotesEnd(d, true);
            break;
        case kModeMove:
            if (inEvent.mods.isCommandDown())
            {
                const size_t sources = mEdit.Size();
                for (size_t i = 0; i < sources && !mEdit.IsFull(); ++i)
                    if (mEdit[i].IsSelected())
                    {
                        mEdit.Append(mEdit[i]);
                        mEdit[i].SetSelected(false);
                    }
            }
            MoveSelectedNotes(d, static_cast<int32_t>(e));
            break;
        case kModeVelocity:
        {
            const float h = static_cast<float>(getHeight());
            const float r = std::round(inEvent.position.y - mDownY);
            const int32_t v = h > 0.0f ? static_cast<int32_t>(-r * 2540.0f / h) : 0;
            for (FreeNote& note : mEdit)
                if (note.IsSelected())
                    note.mVelocity = static_cast<uint8_t>(std::clamp<int32_t>(note.mVelocity + v, 1, 127));
            break;
        }
        default:
            mMode = kModeLasso;
            mRangeDrag = true;
            mLasso = {std::min(mDownBeats, xs), std::min(mDownRows, yr), std::abs(mDownBeats - xs),
                      std::abs(mDownRows - yr)};
            LassoSelect(mLasso);
            break;
        }
    }
    NotifyNotes(mEdit);
    if (mHovered >= 0 && static_cast<size_t>(mHovered) < mEdit.Size())
        EmitHoveredNote(mEdit[static_cast<size_t>(mHovered)].mPitch);
    else
        EmitHoveredNote(mShape.mMinNote + RowIndexAt(yr));
    repaint();
}

void Roll::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    EditStep step(*this);
    mThresholdPassed = false;
    mEditActive = false;
    mRangeDrag = false;
    const float d = BeatsAt(inEvent.position.x) - mDownBeats;
    const float e = RowsAt(inEvent.position.y) - mDownRows;
    switch (mMode)
    {
    case kModeLeftEdge:
    case kModeRightEdge:
        if (d != 0.0f)
        {
            mCommitted = mEdit;
            SortAndDropRemovedNotes();
            PushNotesToParameter(mCommitted);
        }
        break;
    case kModeMove:
        if (d != 0.0f || static_cast<int32_t>(e) != 0)
        {
            mCommitted = mEdit;
            SortAndDropRemovedNotes();
            PushNotesToParameter(mCommitted);
            mRange = {std::max(mDragRange.mStart, 0.0f),
                      std::min(mDragRange.mEnd, static_cast<float>(mShape.mMaxLength))};
            NotifyRange(mRange);
        }
        break;
    case kModeLasso:
        mRange = mDragRange;
        mCommitted = mEdit;
        PushNotesToParameter(mCommitted);
        break;
    case kModeVelocity:
        if (e != 0.0f)
        {
            mCommitted = mEdit;
            PushNotesToParameter(mCommitted);
        }
        break;
    default: break;
    }
    repaint();
    if (mMode == kModeLasso)
        mMode = kModeNone;
    ResetKeyboardAnchor();
}

void Roll::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    EditStep step(*this);
    UpdateHoverAndMode(inEvent);
    if (mHovered < 0)
    {
        AddNoteAt(BeatsAt(inEvent.position.x), RowsAt(inEvent.position.y));
        SortAndDropRemovedNotes();
    }
    else if (static_cast<size_t>(mHovered) < mCommitted.Size())
    {
        mCommitted[static_cast<size_t>(mHovered)].mStart = static_cast<float>(mShape.mMaxLength + 1);
        SortAndDropRemovedNotes();
    }
    ResetKeyboardAnchor();
    PushNotesToParameter(mCommitted);
    repaint();
}

// ---- keys ----------------------------------------------------------------------------------

bool Roll::keyPressed(const juce::KeyPress& inKey)
{
    EditStep step(*this);
    const int32_t code = inKey.getKeyCode();
    const bool ctrl = inKey.getModifiers().isCommandDown();
    const auto letter = static_cast<int32_t>(juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code)));
    bool handled = true;
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        DeleteSelectedNotes();
        ResetKeyboardAnchor();
    }
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey ||
             code == juce::KeyPress::rightKey)
        Nudge(inKey);
    else if (ctrl && letter == 'A')
    {
        CommitEditCopy();
        for (FreeNote& note : mCommitted)
            note.SetSelected(true);
        FitRangeToSelection(mRange, true);
        ResetKeyboardAnchor();
        NotifyNotes(mCommitted);
    }
    else if (ctrl && letter == 'D')
    {
        CommitEditCopy();
        Duplicate();
        ResetKeyboardAnchor();
    }
    else if (ctrl && letter == 'C')
        CopySelection();
    else if (ctrl && letter == 'X')
    {
        CopySelection();
        DeleteSelectedNotes();
        ResetKeyboardAnchor();
    }
    else if (ctrl && letter == 'V')
    {
        PasteClipboard(false);
        ResetKeyboardAnchor();
    }
    else
        handled = false;
    repaint();
    return handled;
}

void Roll::Nudge(const juce::KeyPress& inKey)
{
    if (mAnchor < 0 || static_cast<size_t>(mAnchor) >= mCommitted.Size())
        return;
    const int32_t code = inKey.getKeyCode();
    const bool shift = inKey.getModifiers().isShiftDown();
    const bool alt = inKey.getModifiers().isAltDown();
    float dx = mNudgeBeats;
    int32_t dk = mNudgeSemitones;
    float dl = mNudgeLength;
    float f = mAnchorFraction;
    bool grid = mOnGrid;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        dk += (code == juce::KeyPress::upKey ? 1 : -1) * (shift ? 12 : 1);
    else
    {
        const bool right = code == juce::KeyPress::rightKey;
        const float sign = right ? 1.0f : -1.0f;
        if (shift)
            dl += sign * (alt ? 0.025f : 1.0f);
        else if (alt)
        {
            dx += sign * 0.025f;
            f = FreeRollFraction(mCommitted[static_cast<size_t>(mAnchor)].mStart + dx);
            grid = f == 0.0f;
        }
        else if (f == 0.0f)
        {
            dx += sign;
            grid = true;
        }
        else if (right)
        {
            dx += grid ? f : 1.0f - f;
            grid = !grid;
        }
        else
        {
            dx += grid ? f - 1.0f : -f;
            grid = !grid;
        }
    }
    mNudgeSnapshot = mEdit;
    mEdit = mCommitted;
    mEditActive = true;
    mAltHeld = true;
    ResizeSelectedNotesEnd(dl, false);
    MoveSelectedNotes(dx, dk);
    SortAndDropRemovedNotes();
    if (!mEdit.SameNotes(mNudgeSnapshot))
    {
        mNudgeBeats = dx;
        mNudgeSemitones = dk;
        mNudgeLength = dl;
        mAnchorFraction = f;
        mOnGrid = grid;
    }
    mAltHeld = false;
    PushNotesToParameter(mEdit);
}

// ---- operations ----------------------------------------------------------------------------

void Roll::CommitEditCopy()
{
    if (!mEditActive)
        return;
    mCommitted = mEdit;
    mRange = mDragRange;
    mNudgeBeats = 0.0f;
    mNudgeSemitones = 0;
    mNudgeLength = 0.0f;
    mOnGrid = false;
    mEditActive = false;
}

void Roll::ResetKeyboardAnchor()
{
    mNudgeBeats = 0.0f;
    mNudgeSemitones = 0;
    mNudgeLength = 0.0f;
    mEditActive = false;
    mAnchor = -1;
    mAnchorFraction = 0.0f;
    mOnGrid = false;
    for (size_t i = 0; i < mCommitted.Size(); ++i)
        if (mCommitted[i].IsSelected())
        {
            mAnchor = static_cast<int32_t>(i);
            mAnchorFraction = FreeRollFraction(mCommitted[i].mStart);
            mOnGrid = mAnchorFraction == 0.0f;
            break;
        }
}

void Roll::DeselectAllAndSetCursor(float inBeat)
{
    for (FreeNote& note : mCommitted)
        note.SetSelected(false);
    mRange = mDragRange = {inBeat, inBeat};
    NotifyRange(mRange);
}

void Roll::FitRangeToSelection(FreeRange& ioRange, bool inReset)
{
    float lo = inReset ? static_cast<float>(mShape.mMaxLength + 1) : std::max(ioRange.mStart, 0.0f);
    float hi = inReset ? -1.0f : ioRange.mEnd;
    for (const FreeNote& note : GetCurrent())
        if (note.IsSelected())
        {
            lo = std::min(lo, note.mStart);
            hi = std::max(hi, note.End());
        }
    ioRange = lo > hi ? FreeRange{} : FreeRange{lo, hi};
    NotifyRange(ioRange);
}

void Roll::LassoSelect(const Lasso& inLasso)
{
    for (FreeNote& note : mEdit)
    {
        const float row = static_cast<float>(note.mPitch - mShape.mMinNote);
        if (std::min(note.End(), inLasso.mX + inLasso.mWidth) - std::max(note.mStart, inLasso.mX) > 0.0f &&
            std::min(inLasso.mY + inLasso.mHeight, row + 1.0f) - std::max(inLasso.mY, row) > 0.0f)
            note.SetSelected(!note.IsSelected());
    }
    const float a = mRange.mStart;
    const float b = mRange.mEnd;
    const float dr = std::round(inLasso.mX);
    const float er = std::round(inLasso.mX + inLasso.mWidth);
    mDragRange.mStart = a == b || a > dr ? dr : a;
    mDragRange.mEnd = a != b && b > er ? b : er;
    FitRangeToSelection(mDragRange, false);
    repaint();
}

void Roll::AddNoteAt(float inBeat, float inRow)
{
    const auto pitch = static_cast<uint8_t>(mShape.mMinNote + RowIndexAt(inRow));
    if (!FreeScale::Contains(FreeScale::MaskOf(mScale), pitch))
        return;
    const float x = std::floor(inBeat);
    bool replaced = false;
    for (FreeNote& note : mCommitted)
        if (std::floor(note.mStart) == x && note.mPitch == pitch)
        {
            note.mStart = static_cast<float>(mShape.mMaxLength + 1);
            replaced = true;
        }
    if (replaced)
        SortAndDropRemovedNotes();
    if (mCommitted.IsFull())
        return;
    FreeNote note;
    note.mStart = x;
    note.mLength = 1.0f;
    note.mPitch = pitch;
    note.mRawPitch = pitch;
    note.mVelocity = 100;
    note.mFlags = kFreeNoteSelected;
    mCommitted.Append(note);
    mRange = mDragRange = {x, x + 1.0f};
    NotifyRange(mRange);
}

void Roll::DeleteSelectedNotes()
{
    if (mEditActive)
    {
        mEditActive = false;
        mNudgeBeats = 0.0f;
        mNudgeSemitones = 0;
        mNudgeLength = 0.0f;
        mOnGrid = false;
    }
    for (FreeNote& note : mCommitted)
        if (note.IsSelected())
            note.mStart = static_cast<float>(mShape.mMaxLength + 1);
    SortAndDropRemovedNotes();
    mRange.mEnd = mDragRange.mStart = mDragRange.mEnd = mRange.mStart;
    NotifyRange(mRange);
    PushNotesToParameter(mCommitted);
}

void Roll::MoveSelectedNotes(float inBeats, int32_t inSemitones)
{
    if (mHovered < 0 || static_cast<size_t>(mHovered) >= mEdit.Size())
    {
        mHovered = -1;
        for (size_t i = 0; i < mEdit.Size() && mHovered < 0; ++i)
            if (mEdit[i].IsSelected())
                mHovered = static_cast<int32_t>(i);
        if (mHovered < 0)
            return;
    }
    const auto h = static_cast<size_t>(mHovered);
    float d = inBeats;
    bool snap = mThresholdPassed;
    if (!mThresholdPassed)
    {
        if (std::abs(d) > 1.0f)
            snap = mThresholdPassed = true;
        else
            snap = std::abs(d) < 0.2f;
    }
    if (snap && !mAltHeld)
        d = Snap(d, FreeRollFraction(h < mCommitted.Size() ? mCommitted[h].mStart : mEdit[h].mStart));

    const float length = static_cast<float>(mShape.mMaxLength);
    const int32_t bottom = mShape.mMinNote;
    const int32_t top = mShape.mMinNote + mShape.mRows - 1;
    float dLo = -mEdit[h].mStart;
    float dHi = length - mEdit[h].End();
    int32_t kLo = bottom - std::min(mEdit[h].mPitch, mEdit[h].mRawPitch);
    int32_t kHi = top - std::max(mEdit[h].mPitch, mEdit[h].mRawPitch);
    for (const FreeNote& note : mEdit)
        if (note.IsSelected())
        {
            dLo = std::max(dLo, -note.mStart);
            dHi = std::min(dHi, length - note.End());
            // The raw pitch moves too: it must land in the rows as well.
            kLo = std::max(kLo, bottom - std::min<int32_t>(note.mPitch, note.mRawPitch));
            kHi = std::min(kHi, top - std::max<int32_t>(note.mPitch, note.mRawPitch));
        }
    d = FreeRollLimit(d, dLo, dHi);
    const int32_t k = std::max(kLo, std::min(inSemitones, kHi));
    for (size_t i = 0; i < mEdit.Size(); ++i)
    {
        FreeNote& note = mEdit[i];
        if (!note.IsSelected())
            continue;
        note.mStart += d;
        note.mPitch = static_cast<uint8_t>(std::clamp(note.mPitch + k, 0, 127));
        note.mRawPitch = static_cast<uint8_t>(std::clamp(note.mRawPitch + k, 0, 127));
        QuantiseToScale(mEdit, i);
        // Rounding into the scale may step past the top or bottom row.
        if (note.mPitch >= bottom && note.mPitch <= top)
            continue;
        note.mPitch = static_cast<uint8_t>(std::clamp<int32_t>(note.mPitch, bottom, top));
    }
    for (size_t i = 0; i < mEdit.Size(); ++i)
        if (mEdit[i].IsSelected())
            ResolveOverlaps(i);
    mDragRange = {mRange.mStart + d, mRange.mEnd + d};
    NotifyRange(mDragRange);
}

void Roll::ResizeSelectedNotesEnd(float inBeats, bool inResolve)
{
    const float length = static_cast<float>(mShape.mMaxLength);
    for (size_t i = mEdit.Size(); i-- > 0;)
    {
        FreeNote& note = mEdit[i];
        if (!note.IsSelected())
            continue;
        if (inBeats >= 0.1f - note.mLength)
            note.mLength = std::min(note.mLength + inBeats, length - note.mStart);
        else
            note.mLength = 0.1f;
        if (inResolve)
            ResolveOverlaps(i);
    }
}

void Roll::ResolveOverlaps(size_t inIndex)
{
    Notes& notes = Current();
    if (inIndex >= kCapacity || inIndex >= notes.Size())
        return;
    FreeNote& a = notes[inIndex];
    for (size_t i = 0; i < notes.Size(); ++i)
    {
        FreeNote& other = notes[i];
        if (i == inIndex || other.mPitch != a.mPitch || other.mLength <= 0.0f || a.mLength <= 0.0f)
            continue;
        if (!(a.mStart < other.End() && other.mStart < a.End()))
            continue;
        if (other.IsSelected())
        {
            if (other.mStart > a.mStart)
                a.mLength = other.mStart - a.mStart;
            else
            {
                const float end = a.End();
                a.mStart = other.End();
                a.mLength = end - a.mStart;
            }
        }
        else if (a.mStart < other.mStart + 0.1f)
            other.mStart = static_cast<float>(mShape.mMaxLength + 1);
        else
            other.mLength = a.mStart - other.mStart;
    }
}

void Roll::CopySelection()
{
    mClipboard.mCount = 0;
    const float base = mEditActive ? mDragRange.mStart : mRange.mStart;
    for (const FreeNote& note : GetCurrent())
        if (note.IsSelected())
        {
            FreeNote copy = note;
            copy.mStart -= base;
            mClipboard.Append(copy);
        }
    mClipboardLength = mEditActive ? mDragRange.mEnd - mDragRange.mStart : mRange.mEnd - mRange.mStart;
}

void Roll::PasteClipboard(bool inResetSelection)
{
    EditStep step(*this);
    CommitEditCopy();
    // A range moved by a nudge may start before beat 0; notes never do.
    const float base = std::max(mRange.mStart, 0.0f);
    DeselectAllAndSetCursor(base);
    const float length = static_cast<float>(mShape.mMaxLength);
    for (const FreeNote& note : mClipboard)
    {
        if (mCommitted.IsFull())
            break;
        FreeNote copy = note;
        copy.mStart = base + note.mStart;
        if (copy.mStart >= length)
            break;
        if (copy.mStart < 0.0f)
            continue;
        mCommitted.Append(copy);
        QuantiseToScale(mCommitted, mCommitted.Size() - 1);
        ResolveOverlaps(mCommitted.Size() - 1);
    }
    SortAndDropRemovedNotes();
    if (inResetSelection)
    {
        for (FreeNote& note : mCommitted)
            note.SetSelected(false);
        mRange = mDragRange = {base, base};
        NotifyRange(mRange);
    }
    PushNotesToParameter(mCommitted);
    mRange.mEnd = mRange.mStart + mClipboardLength;
}

void Roll::Duplicate()
{
    EditStep step(*this);
    const int32_t n = mTransport.GetTrackLength();
    const bool selected =
        std::any_of(mCommitted.begin(), mCommitted.end(), [](const FreeNote& inNote) { return inNote.IsSelected(); });
    int32_t newLength = n;
    if (selected)
        FitRangeToSelection(mRange, false);
    else
    {
        for (FreeNote& note : mCommitted)
            note.SetSelected(true);
        mRange = {0.0f, static_cast<float>(n)};
        newLength = std::min(mShape.mMaxLength, 2 * n);
    }
    CopySelection();
    mRange.mStart = mRange.mEnd;
    PasteClipboard(!selected);
    if (newLength != 0 && newLength <= mShape.mMaxLength)
    {
        mTransport.SetTrackLength(newLength);
        WriteTrackLength(newLength);
        repaint();
    }
}

void Roll::Legato()
{
    EditStep step(*this);
    const bool selected =
        std::any_of(mCommitted.begin(), mCommitted.end(), [](const FreeNote& inNote) { return inNote.IsSelected(); });
    if (mCommitted.Size() == 0 || !selected)
    {
        for (FreeNote& note : mCommitted)
            note.SetSelected(true);
        WriteTrackLength(mTransport.GetTrackLength());
    }
    const auto track = static_cast<float>(mTransport.GetTrackLength());
    for (size_t i = 0; i < mCommitted.Size(); ++i)
    {
        FreeNote& note = mCommitted[i];
        if (!note.IsSelected())
            continue;
        const float si = note.mStart;
        int32_t next = -1;
        for (size_t j = i + 1; j < mCommitted.Size() && next < 0; ++j)
            if (mCommitted[j].IsSelected() && mCommitted[j].mStart > si)
                next = static_cast<int32_t>(j);
        for (size_t j = i + 1; j < mCommitted.Size() && next < 0; ++j)
            if (mCommitted[j].mStart > si)
                next = static_cast<int32_t>(j);
        if (next >= 0)
            note.mLength = mCommitted[static_cast<size_t>(next)].mStart - si;
        else if (si < track)
            note.mLength = track - si;
        ResolveOverlaps(i);
    }
    SortAndDropRemovedNotes();
    PushNotesToParameter(mCommitted);
    FitRangeToSelection(mRange, false);
    repaint();
}

void Roll::TransposeAll(int32_t inSemitones)
{
    EditStep step(*this);
    CommitEditCopy();
    if (mCommitted.Size() == 0)
    {
        PushNotesToParameter(mCommitted);
        repaint();
        return;
    }
    const int32_t bottom = mShape.mMinNote;
    const int32_t top = mShape.mMinNote + mShape.mRows - 1;
    // 64-bit sums: a slot may pass any int.
    const bool fits = std::all_of(mCommitted.begin(), mCommitted.end(), [&](const FreeNote& inNote) {
        const int64_t raw = static_cast<int64_t>(inNote.mRawPitch) + inSemitones;
        return raw >= bottom && raw <= top;
    });
    if (fits)
    {
        for (size_t i = 0; i < mCommitted.Size(); ++i)
        {
            FreeNote& note = mCommitted[i];
            note.mRawPitch = static_cast<uint8_t>(note.mRawPitch + inSemitones);
            QuantiseToScale(mCommitted, i);
        }
        PushNotesToParameter(mCommitted);
    }
    repaint();
}

void Roll::ApplyScale()
{
    EditStep step(*this);
    CommitEditCopy();
    for (FreeNote& note : mCommitted)
        note.mRawPitch = note.mPitch;
    PushNotesToParameter(mCommitted);
    repaint();
    ResetKeyboardAnchor();
}

void Roll::Clear()
{
    EditStep step(*this);
    CommitEditCopy();
    mCommitted.mCount = 0;
    ResetKeyboardAnchor();
    PushNotesToParameter(mCommitted);
    repaint();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
