/*
 * Adds a loop between two points to the envelope editor, shown either as two draggable pins or,
 * with the loop hidden, as a ring on the end point. The loop lives here as point indices,
 * mLoopStart and mLoopEnd, and in the parameters as fractions of the highest possible index.
 * Changes come in from the model through UpdateViewFromModel, from the mouse through the pin
 * callbacks, and from inserted or removed points, which shift the indices. Changes to the indices
 * on these paths finish in EnforceLoop, which pulls the pair back into range and moves the pins,
 * so code that changes the number of points must end there too.
 */
#include "jucetalvesklib/src/widgets/curves/LoopableMultipointEnvelopEditor.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// ---- pin -----------------------------------------------------------------------------------

LooperPin::LooperPin(const std::string& inName, Owner* inOwner, int inIndex)
    : SmartComponent(inName), mIndex(inIndex), mOwner(inOwner)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void LooperPin::mouseDown(const juce::MouseEvent&)
{
    // Drags are measured from this position rather than from the current one, because the pin
    // jumps to a point while it is being dragged. Adding the total distance to a moving origin
    // would count it more than once.
    mPressPosition = getPosition();
    if (mOwner != nullptr)
        mOwner->OnPinPressed(mIndex);
}

void LooperPin::mouseUp(const juce::MouseEvent&)
{
    if (mOwner != nullptr)
        mOwner->OnPinReleased(mIndex);
}

// Reports where the pin's top left corner would be if it followed the mouse freely: pressed at x
// 100 and dragged 30 to the right, it gives 130 wherever the pin sits by then. The owner decides
// which point that means and moves the pin itself.
void LooperPin::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (mOwner != nullptr)
        mOwner->OnPinDragged(
            mIndex, mPressPosition +
                        juce::Point<int>(juce::roundToInt(inEvent.getDistanceFromDragStartX()),
                                         juce::roundToInt(inEvent.getDistanceFromDragStartY())));
}

// ---- editor --------------------------------------------------------------------------------

LoopableMultipointEnvelopEditor::LoopableMultipointEnvelopEditor(
    const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
    const std::vector<int32_t>& inParamIds)
    : BasicMultiPointEnvelopEditor(inName, inGenerator, inParamIds)
{
    // Index 0 is the start pin and index 1 the end pin; the placing, drawing and drag code all
    // rely on this order.
    mPins[0] = std::make_unique<LooperPin>(inName + "StartPin", this, 0);
    mPins[1] = std::make_unique<LooperPin>(inName + "EndPin", this, 1);
}

LoopableMultipointEnvelopEditor::~LoopableMultipointEnvelopEditor()
{
    // The component tree holds plain pointers to the pins while mPins owns them, so they are
    // detached before the array frees them.
    for (auto& pin : mPins)
        removeChildComponent(pin.get());
}

std::unique_ptr<UI::SmartComponent>
LoopableMultipointEnvelopEditor::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // A node may give a list of ids or a single one; the single id is used when the list is empty,
    // and -1 stands for no id.
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    auto editor =
        std::make_unique<LoopableMultipointEnvelopEditor>(ioRequest.mTitle, params.mGenerator, ids);
    if (IPresetManager* presets = ioRequest.mBuilder.GetPresetManager())
        editor->SetUndoSystem(presets->GetUndoSystem());
    editor->InitEditorFromXML(editor->GetRoleNames(params.mTitles), &ioRequest.mNode, shared);
    return editor;
}

void LoopableMultipointEnvelopEditor::InitEditorFromXML(
    const std::vector<std::string>& inParamNames, const Node* inNode, UI::SShared& ioShared)
{
    BasicMultiPointEnvelopEditor::InitEditorFromXML(inParamNames, inNode, ioShared);
    // The position of a name in inParamNames is kept as the parameter's position for ValueAt and
    // WriteAt, so the names must be in the same order as the ids. The match is on part of the
    // name, so a prefix does no harm, and if two names match the same role the later one wins.
    for (size_t p = 0; p < inParamNames.size(); ++p)
    {
        const std::string& name = inParamNames[p];
        if (name.find("Sustain Point") != std::string::npos)
            mSustainPosition = static_cast<int>(p);
        else if (name.find("Loop Start") != std::string::npos)
            mLoopStartPosition = static_cast<int>(p);
        else if (name.find("Display Sust Point") != std::string::npos)
            mDisplayPosition = static_cast<int>(p);
    }
    const Node* style = ioShared.GetStyleNode(inNode);
    const auto& numbers = ioShared.mDoubleConstants;
    mPinSize = XMLUtils::GetFloatAttributeWithVariables("pin-size", inNode, style, 0.07f, numbers,
                                                        FLT_MAX);
    mPinColour = GetColourAttribute("pin-color", inNode, style, juce::Colour(0xFFFFFFFF), ioShared);
    mLoopColour =
        GetColourAttribute("loop-color", inNode, style, juce::Colour(0xFFFF0000), ioShared);
    mSupportEmptyLoop = XMLUtils::GetBoolAttributeWithConstants("support-empty-loop", inNode, style,
                                                                false, numbers);
    mLoopOnLastPoint = XMLUtils::GetBoolAttributeWithConstants("loop-on-last-point", inNode, style,
                                                               false, numbers);
    mPinLineWidth = XMLUtils::GetFloatAttributeWithVariables("pin-line-size", inNode, style, 1.77f,
                                                             numbers, FLT_MAX);
}

// Maps a point index to the 0..1 range of a parameter. The divisor is the maximum number of
// points, not the active one, so a stored index keeps its value when points are added: with a
// maximum of 5, index 2 is 2 / 4 = 0.5 however many points are active. A maximum of 1 gives 0
// instead of a division by zero.
float LoopableMultipointEnvelopEditor::IndexValue(int inIndex) const
{
    const int maxPoints = mSettings.mMaxPoints;
    return maxPoints > 1 ? static_cast<float>(inIndex) / static_cast<float>(maxPoints - 1) : 0.0f;
}

void LoopableMultipointEnvelopEditor::WriteLoopStart()
{
    // Nothing is sent while mRefreshing is non-zero, so that showing a model value does not write
    // back to the model. The index in mLoopStart stays changed even when the write is skipped.
    if (mRefreshing == 0)
        WriteAt(mLoopStartPosition, IndexValue(mLoopStart));
}

void LoopableMultipointEnvelopEditor::WriteSustain()
{
    if (mRefreshing == 0)
        WriteAt(mSustainPosition, IndexValue(mLoopEnd));
}

int LoopableMultipointEnvelopEditor::PinSide() const
{
    // The size is a share of the height, cut down to whole pixels: a height of 150 with the
    // default 0.07 gives 10.5, so 10.
    return std::max(static_cast<int>(static_cast<float>(getHeight()) * mPinSize), 0);
}

void LoopableMultipointEnvelopEditor::PlaceStartPin()
{
    // An index without an active point puts the pin at x -1 instead of asking for the centre of a
    // point that does not exist.
    const int x = mLoopStart >= 0 && mLoopStart < mNbActivePoints ? PointCentre(mLoopStart).x : -1;
    mPins[0]->setTopLeftPosition(x, 0);
}

void LoopableMultipointEnvelopEditor::PlaceEndPin()
{
    const int x = mLoopEnd >= 0 && mLoopEnd < mNbActivePoints ? PointCentre(mLoopEnd).x : -1;
    // The end pin lies to the left of its point, with its right edge on the point's centre. Its
    // width must therefore be set before it is placed.
    mPins[1]->setTopLeftPosition(x - mPins[1]->getWidth(), 0);
}

// Restores the rule 0 <= start <= end - gap, with the end no higher than the last point allowed.
// With a gap of 1 and a highest end of 3, a loop of 4 to 5 becomes 2 to 3. Does nothing until
// there are points.
void LoopableMultipointEnvelopEditor::EnforceLoop()
{
    if (mPointX.empty() || mNbActivePoints < 1)
        return;
    const int gap = LoopGap();
    // Keeps the upper limit from falling below the lower one when there are very few points;
    // std::clamp is undefined for reversed limits.
    const int maxEnd = std::max(MaxLoopEnd(), gap);
    const int end = std::clamp(mLoopEnd, gap, maxEnd);
    // The end has to be settled first, since it limits the start. It is at least gap, so end - gap
    // cannot be negative.
    const int start = std::clamp(mLoopStart, 0, end - gap);
    if (end != mLoopEnd)
        TLOG("gui", eLogWarning, "Loop end out of the points, corrected: [MSEG] Pt " << end);
    mLoopEnd = end;
    mLoopStart = start;
    // Compared as written: a value outside 0..1 reads as an index in range but is not one.
    if (mSustainPosition >= 0 &&
        std::fabs(ValueAt(mSustainPosition) - IndexValue(mLoopEnd)) > 1e-6f)
        WriteSustain();
    if (mLoopStartPosition >= 0 &&
        std::fabs(ValueAt(mLoopStartPosition) - IndexValue(mLoopStart)) > 1e-6f)
        WriteLoopStart();
    PlaceStartPin();
    PlaceEndPin();
}

void LoopableMultipointEnvelopEditor::UpdateAfterChildrenLoading()
{
    const Refresh refresh(*this);
    BasicMultiPointEnvelopEditor::UpdateAfterChildrenLoading();
    // Points whose colour is still fully transparent white take the status colour; a point with a
    // colour of its own keeps it.
    for (auto& point : mPoints)
        if (point->GetColour().getARGB() == 0x00FFFFFFu && point->GetColour() != mStatusColour)
            point->SetColour(mStatusColour);
    const int side = PinSide();
    for (auto& pin : mPins)
    {
        // Sized before the updates below, which place the end pin by its width.
        pin->setSize(side, side);
        addAndMakeVisible(pin.get());
    }
    // The display flag is read first because LoopEndChanged treats the end differently with the
    // loop shown or hidden. Roles that were not among the parameter names have a negative position
    // and are skipped.
    for (const int position : {mDisplayPosition, mSustainPosition, mLoopStartPosition})
        if (position >= 0)
            UpdateViewFromModel(GetParamIdFromIdx(position));
    EnforceLoop();
}

void LoopableMultipointEnvelopEditor::UpdateViewFromModel(int32_t inParamId)
{
    const Refresh refresh(*this);
    const int position = GetParamIdxFromId(inParamId);
    // The test for a negative position keeps an id that was not found from matching a role that is
    // absent.
    if (position >= 0 && position == mSustainPosition)
    {
        LoopEndChanged();
        EnforceLoop();
        return;
    }
    if (position >= 0 && position == mDisplayPosition)
    {
        SetLoopDisplayed(ValueAt(position) > 0.0f);
        return;
    }
    if (position >= 0 && position == mLoopStartPosition)
    {
        // A new start can push the end along. With a gap of 1, an end of 4 and a highest end of 6,
        // a start of 3 is simply taken, while a start of 5 moves the end to 6. A start of 6 would
        // put the end at 7, and EnforceLoop then brings the pair back to 5 and 6.
        const int gap = LoopGap();
        const int maxEnd = MaxLoopEnd();
        const int d = DiscreteIndex(position);
        // The end is read again from the model, so the new start is compared with the stored end
        // and not with one kept from before.
        mLoopEnd = DiscreteIndex(mSustainPosition);
        if (d != mLoopStart)
        {
            const bool endAcceptable = mLoopEnd <= maxEnd;
            if ((mSupportEmptyLoop ? d <= mLoopEnd : d < mLoopEnd) && endAcceptable)
                mLoopStart = d;
            else if (endAcceptable)
            {
                mLoopStart = d;
                mLoopEnd = d + gap;
                WriteSustain();
                PlaceEndPin();
            }
            else
            {
                // The stored end itself lies beyond the points, so the start is set just before it
                // and EnforceLoop then brings both into range.
                mLoopStart = mLoopEnd - gap;
                WriteLoopStart();
            }
            PlaceStartPin();
        }
        EnforceLoop();
        repaint();
        return;
    }
    BasicMultiPointEnvelopEditor::UpdateViewFromModel(inParamId);
}

// Takes over a new end from the model. With the loop hidden, the end is a single sustain point and
// goes through SetLoopEnd, which also moves the ring. With the loop shown, an end at or before the
// start normally pushes the start back, and one beyond the points is cut to the last point
// allowed.
void LoopableMultipointEnvelopEditor::LoopEndChanged()
{
    mLoopStart = DiscreteIndex(mLoopStartPosition);
    const int e = DiscreteIndex(mSustainPosition);
    const int n = mNbActivePoints;
    if (!mLoopDisplay)
    {
        // If the loop may not end on the last point, an end stored there steps back by one, and
        // the model is told.
        if (e == n - 1 && !mLoopOnLastPoint)
            SetLoopEnd(e - 1, true);
        else
            SetLoopEnd(e, false);
        return;
    }
    if (e == mLoopEnd)
        return;
    if (e <= mLoopStart)
    {
        // A start at 0 cannot move further back, so unless an empty loop is allowed the end gives
        // way and becomes 1.
        if (mLoopStart <= 0 && !mSupportEmptyLoop)
        {
            mLoopEnd = mLoopStart + 1;
            WriteSustain();
        }
        else
        {
            // The end wins here: with a start of 3, a new end of 2 and a gap of 1, the loop
            // becomes 1 to 2. The start stops at 0, and the caller's EnforceLoop restores the gap
            // if that leaves too little room.
            mLoopEnd = e;
            mLoopStart = std::max(e - LoopGap(), 0);
            WriteLoopStart();
            PlaceStartPin();
        }
    }
    else if (e > MaxLoopEnd())
    {
        mLoopEnd = mLoopOnLastPoint ? n - 1 : n - 2;
        WriteSustain();
        TLOG("gui", eLogWarning,
             "Sustain point beyond the points, corrected: [MSEG] Pt " << mLoopEnd);
    }
    else
        mLoopEnd = e;
    PlaceEndPin();
    repaint();
}

void LoopableMultipointEnvelopEditor::SetLoopEnd(int inIndex, bool inWrite)
{
    // Point 0 and points past the highest end are refused without any change, so callers may pass
    // an index they have not checked.
    if (inIndex < 1 || inIndex > MaxLoopEnd())
        return;
    if (mLoopStart >= inIndex && mLoopStart > 0)
    {
        // Cannot go below 0, as inIndex is at least 1 here.
        mLoopStart = inIndex - 1;
        WriteLoopStart();
    }
    mLoopEnd = inIndex;
    if (!mLoopDisplay)
    {
        // The ring belongs to one point at a time, so it is taken off all of them before the new
        // end gets it.
        for (auto& point : mPoints)
            point->SetCircled(false);
        if (DraggablePoint* point = GetPointChild(inIndex))
            point->SetCircled(true);
    }
    if (inWrite)
        WriteSustain();
    repaint();
}

void LoopableMultipointEnvelopEditor::SetLoopDisplayed(bool inOn)
{
    mLoopDisplay = inOn;
    DraggablePoint* end = mLoopEnd < mNbActivePoints ? GetPointChild(mLoopEnd) : nullptr;
    // Ring and pins exclude each other: the end point is ringed when the loop is hidden and loses
    // its ring when it is shown. In a status other than 3 the ring is left as it is.
    if (end != nullptr && mStatus == 3)
        end->SetCircled(!inOn);
    PlaceStartPin();
    PlaceEndPin();
    for (auto& pin : mPins)
    {
        // Showing the loop in another status records the wish in mLoopDisplay but leaves the pins
        // alone; SetStatus calls this method again when status 3 comes. Hiding takes effect in any
        // status.
        if (inOn && mStatus == 3)
        {
            pin->toFront(false);
            pin->setVisible(true);
            pin->setEnabled(true);
            pin->setInterceptsMouseClicks(true, true);
        }
        else if (!inOn)
        {
            pin->toBack();
            pin->setVisible(false);
            pin->setEnabled(false);
            pin->setInterceptsMouseClicks(false, false);
        }
    }
    repaint();
}

// ---- point changes -------------------------------------------------------------------------

int LoopableMultipointEnvelopEditor::InsertPoint(int inX, int inY, float inBendBefore,
                                                 float inBendAfter, bool inNotify)
{
    const int k =
        BasicMultiPointEnvelopEditor::InsertPoint(inX, inY, inBendBefore, inBendAfter, inNotify);
    if (WithLevel() && mZeroLastY && isShowing() && inNotify && mNbActivePoints > 0)
    {
        const int last = mNbActivePoints - 1;
        mPointY[static_cast<size_t>(last)] = 0.0f;
        WritePoint(last);
        UpdatePointPosition(last);
    }
    if (DraggablePoint* last = GetPointChild(mNbActivePoints - 1);
        last != nullptr && last->GetColour().getARGB() == 0x00FFFFFFu &&
        last->GetColour() != mStatusColour)
        last->SetColour(mStatusColour);
    // Points from index k on have moved up by one, so loop indices at or after k follow them to
    // stay on the same points. Inserting at 3 turns a loop of 2 to 4 into 2 to 5, and inserting at
    // 2 turns it into 3 to 5. Without inNotify the indices stay, which SetNbPoints relies on when
    // it follows a count from outside.
    if (inNotify && k >= 0)
    {
        if (mLoopEnd >= k)
        {
            WriteAt(mSustainPosition, IndexValue(mLoopEnd + 1));
            if (mLoopDisplay)
            {
                ++mLoopEnd;
                PlaceEndPin();
            }
            else
                SetLoopEnd(mLoopEnd + 1, false);
        }
        if (mLoopStart >= k)
        {
            ++mLoopStart;
            WriteLoopStart();
            PlaceStartPin();
        }
        EnforceLoop();
    }
    return k;
}

void LoopableMultipointEnvelopEditor::RemovePoint(int inIndex, bool inNotify)
{
    const int before = mNbActivePoints;
    BasicMultiPointEnvelopEditor::RemovePoint(inIndex, inNotify);
    // The base may refuse the removal; an unchanged count shows that, and the loop must then stay
    // where it is.
    if (!inNotify || inIndex <= 0 || mNbActivePoints == before)
        return;
    // The start has to move before the end, because the test on the end below compares it with the
    // shifted start. Removing point 1 from a loop of 2 to 3 gives a start of 1, so the end is two
    // away and moves to 2. In the reverse order the end would look adjacent and stay at 3.
    if (mLoopStart >= inIndex)
    {
        --mLoopStart;
        WriteLoopStart();
        PlaceStartPin();
    }
    const int oldEnd = mLoopEnd;
    if (mLoopEnd >= inIndex)
    {
        // When the end point of a loop one segment long is removed, the end keeps its index and so
        // passes to the next point. Lowering it would leave start and end on the same point.
        if (mLoopEnd != mLoopStart + 1)
        {
            WriteAt(mSustainPosition, IndexValue(mLoopEnd - 1));
            if (mLoopDisplay)
            {
                --mLoopEnd;
                PlaceEndPin();
            }
            else
                SetLoopEnd(mLoopEnd - 1, false);
        }
    }
    // The end left on a point the loop may no longer end on (the removal made it the last):
    // the loop moves down by one as a whole.
    if (mLoopEnd == mLoopStart + 1 && oldEnd >= mNbActivePoints - 1 && mLoopEnd > MaxLoopEnd())
    {
        // With five points and a loop of 2 to 3, removing point 3 leaves the end on the new last
        // point. If the loop may not end there, it becomes 1 to 2.
        if (mLoopDisplay)
        {
            mLoopEnd = mLoopStart;
            --mLoopStart;
            PlaceStartPin();
            PlaceEndPin();
            WriteSustain();
        }
        WriteLoopStart();
    }
    EnforceLoop();
}

// Brings the number of points to a count given from outside, within the minimum and maximum.
// Points are added and dropped without notification, so the loop indices are not shifted, only
// corrected at the end.
void LoopableMultipointEnvelopEditor::SetNbPoints(int inCount)
{
    const int count = std::clamp(inCount, mSettings.mMinPoints, mSettings.mMaxPoints);
    if (count == mNbActivePoints || mPointX.empty())
        return;
    if (count > mNbActivePoints)
    {
        const juce::Point<int> at = PointCentre(mNbActivePoints - 1);
        // New points start at the centre of the current last point. A refused insertion ends the
        // loop, which would otherwise never finish.
        while (mNbActivePoints < count)
            if (InsertPoint(at.x, at.y, 0.5f, 0.5f, false) < 0)
                break;
        const int last = mNbActivePoints - 1;
        // The last x is read from the model, since the insertions above put the point at a pixel
        // position and not at its stored value.
        mPointX[static_cast<size_t>(last)] = GetPointX(last);
        UpdatePointPosition(last);
    }
    else
    {
        while (mNbActivePoints > count && mNbActivePoints >= 2)
        {
            // Shrinks from the end while the last point's entry survives: it takes over the values
            // of the point before it, and that point is then removed. Going from 5 to 4 points,
            // entry 3 is copied to 4 and point 3 removed. With relative x the last entry gets a
            // neutral step instead of a copied one, which would count the same distance twice.
            const auto last = static_cast<size_t>(mNbActivePoints - 1);
            mPointX[last] =
                mSettings.mXRelative ? (mSettings.mUsingRates ? 1.0f : 0.0f) : mPointX[last - 1];
            mPointY[last] = mPointY[last - 1];
            const int before = mNbActivePoints;
            // Calls the root class directly, so that the loop shifting in RemovePoint above does
            // not run for these removals.
            IMultiPointEnvelopeEditor::RemovePoint(mNbActivePoints - 2, false);
            if (mNbActivePoints == before)
                break;
        }
    }
    EnforceLoop();
}

void LoopableMultipointEnvelopEditor::NotifyPointMoved(int inIndex)
{
    BasicMultiPointEnvelopEditor::NotifyPointMoved(inIndex);
    if (inIndex == mLoopStart)
        PlaceStartPin();
    if (inIndex == mLoopEnd)
        PlaceEndPin();
    repaint();
}

void LoopableMultipointEnvelopEditor::OnPointDoubleClicked(DraggablePoint&, int inIndex,
                                                           const juce::MouseEvent&)
{
    // With the loop shown, the end is set by its pin, so a double click has no effect.
    if (mLoopDisplay)
        return;
    SetLoopEnd(inIndex, true);
    repaint();
}

void LoopableMultipointEnvelopEditor::SetStatus(int inStatus)
{
    BasicMultiPointEnvelopEditor::SetStatus(inStatus);
    if (mPins[0] == nullptr)
        return;
    if (inStatus == 3)
    {
        // Leaving status 3 hides the pins without touching mLoopDisplay, so coming back restores
        // the loop as it was.
        SetLoopDisplayed(mLoopDisplay);
        SendLastPointPosition();
        return;
    }
    for (auto& pin : mPins)
    {
        pin->setEnabled(false);
        pin->setVisible(false);
        pin->setInterceptsMouseClicks(false, false);
    }
}

void LoopableMultipointEnvelopEditor::LayoutChildren()
{
    // The pins are placed from the point centres, so the base lays out the points first.
    BasicMultiPointEnvelopEditor::LayoutChildren();
    const int side = PinSide();
    for (auto& pin : mPins)
        pin->setSize(side, side);
    PlaceStartPin();
    PlaceEndPin();
    repaint();
}

void LoopableMultipointEnvelopEditor::DrawOverChildren(juce::Graphics& ioGraphics)
{
    BasicMultiPointEnvelopEditor::DrawOverChildren(ioGraphics);
    if (!mLoopDisplay || !mPins[0]->isVisible() || !mPins[1]->isVisible())
        return;
    const float w = static_cast<float>(PinSide());
    const float h = static_cast<float>(getHeight());
    const float x0 = static_cast<float>(mPins[0]->getX());
    // Adding the pin's width undoes the offset of PlaceEndPin and gives the x of the end point
    // again. The maximum keeps the width of the filled area from going negative.
    const float x1 = std::max(x0, static_cast<float>(mPins[1]->getX()) + w);
    ioGraphics.setColour(mLoopColour);
    ioGraphics.fillRect(x0, w / 2.0f, x1 - x0, h);
    ioGraphics.setColour(mPinColour);
    ioGraphics.drawLine(x0, 0.0f, x0, h, mPinLineWidth);
    ioGraphics.drawLine(x1, 0.0f, x1, h, mPinLineWidth);
    juce::Path marks;
    marks.addTriangle(x0, 0.0f, x0 + w, w / 2.0f, x0, w);
    marks.addTriangle(x1, 0.0f, x1, w, x1 - w, w / 2.0f);
    ioGraphics.fillPath(marks);
}

// ---- pins ----------------------------------------------------------------------------------

void LoopableMultipointEnvelopEditor::OnPinPressed(int inIndex)
{
    // One pin is dragged at a time: a second press is ignored until the first pin is released, and
    // OnPinDragged drops moves from any other pin.
    if (mDraggedPin == -1)
        mDraggedPin = inIndex;
}

void LoopableMultipointEnvelopEditor::OnPinReleased(int inIndex)
{
    if (mDraggedPin == inIndex)
        mDraggedPin = -1;
}

void LoopableMultipointEnvelopEditor::OnPinDragged(int inIndex, juce::Point<int> inTopLeft)
{
    if (inIndex != mDraggedPin || mNbActivePoints < 1)
        return;
    // Snaps to the active point nearest in x. On a tie the lower index stays, since a later point
    // must be strictly closer: with points at 0, 100 and 200, an x of 150 picks point 1.
    int nearest = 0;
    int best = INT32_MAX;
    for (int k = 0; k < mNbActivePoints; ++k)
    {
        const int distance = std::abs(PointCentre(k).x - inTopLeft.x);
        if (distance < best)
        {
            best = distance;
            nearest = k;
        }
    }
    // Most drag steps stay near the same point; returning here avoids writing the same value again
    // for each of them.
    if (nearest == (inIndex == 0 ? mLoopStart : mLoopEnd))
        return;
    if (inIndex == 0)
    {
        // A pin stops short of the other instead of pushing it: with the end at 3 and a gap of 1,
        // dragging the start to point 5 leaves it at 2.
        mLoopStart = std::min(nearest, mLoopEnd - LoopGap());
        WriteLoopStart();
        PlaceStartPin();
    }
    else
    {
        // The upper limit is applied last, so it wins over the gap if both cannot be met;
        // EnforceLoop then moves the start.
        mLoopEnd = std::min(MaxLoopEnd(), std::max(nearest, mLoopStart + LoopGap()));
        WriteSustain();
        PlaceEndPin();
    }
    EnforceLoop();
    repaint();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
