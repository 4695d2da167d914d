/*
 * Edits a breakpoint function on screen: mEditing applies changes to the list in mPoints and
 * reports back to the editor, which writes points and markers to the parameters. Each point has an
 * id that survives renumbering, and the handle components, the selection and the current drag are
 * kept by that id. After a change to the list, SyncComponents must run before colours or bounds
 * are touched, because it creates and drops handles to match. MarkCurveDirty then copies the
 * result under mRenderLock for OpenGL drawing. Changes from the model arrive through LoadFunction
 * and UpdateViewFromModel and follow the same path.
 */
#include "jucetalvesklib/src/widgets/function/FunctionEditor.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ParamListRoleNames.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/files/CopyBlockComponent.h"
#include "jucetalvesklib/src/widgets/files/MiniFileBrowser.h"
#include "jucetalvesklib/src/widgets/files/MiniFileBrowserFiles.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"
#include "wrapperlib/src/Params/ScopedUndoTransaction.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using FunctionModel::FunctionEditing;

// An id of -1 means that no parameter is bound to the role, so mEditing learns here whether the
// sustain and loop start markers have one. inIds is indexed by Role without a range check, so it
// must reach at least as far as both of these roles.
FunctionModel::FunctionEditingSettings FunctionEditorSettings(const FunctionEditorAttributes& inAttributes,
                                                              const std::vector<int32_t>& inIds)
{
    FunctionModel::FunctionEditingSettings settings;
    settings.mEdgeContinuity = inAttributes.mEdgeContinuity;
    settings.mResetValue = inAttributes.mResetValue;
    settings.mMidiCurve = inAttributes.mMidiCurve;
    settings.mPointsLimit = inAttributes.mPointsLimit;
    settings.mHasSustainRole = inIds[FunctionEditor::kSustainPoint] != -1;
    settings.mHasLoopStartRole = inIds[FunctionEditor::kLoopStartPoint] != -1;
    return settings;
}

// The attributes are read before the bases and members that need them are built.
FunctionEditorAttributes FunctionEditorReadAttributes(const rapidxml::xml_node<char>* inNode,
                                                      DeclarativeUI::SShared& ioShared)
{
    FunctionEditorAttributes attributes;
    attributes.Read(inNode, ioShared);
    return attributes;
}

// A whole base-10 number kept as its low 8 bits; anything else is refused.
uint8_t FunctionEditorGridValue(const std::string& inText)
{
    // from_chars takes no leading space or plus sign and fails on an empty text, and the test on
    // next refuses trailing characters such as "8x". There is no range check: 300 parses and comes
    // out as 44, and -1 comes out as 255.
    int value = 0;
    const char* end = inText.data() + inText.size();
    const auto [next, error] = std::from_chars(inText.data(), end, value);
    if (error != std::errc() || next != end)
        THROW_EXCEPTION("[FunctionEditor] invalid argument: grid value " << inText
                                                                         << " is not an integer");
    return static_cast<uint8_t>(value);
}
} // namespace

// ---- attributes ----------------------------------------------------------------------------

void FunctionEditorAttributes::Read(const rapidxml::xml_node<char>* inNode,
                                    DeclarativeUI::SShared& ioShared)
{
    const rapidxml::xml_node<char>* style = ioShared.GetStyleNode(inNode);
    const auto& numbers = ioShared.mDoubleConstants;
    const DrawableXml::Reader read(inNode, style, ioShared);

    mEdgeContinuity = read.Bool("edge-continuity").value_or(true);
    mResetValue = read.Float("reset-value").value_or(0.0f);
    mPointColour = read.Colour("point-color").value_or(juce::Colour(0xffffffff));
    mUnselectedFillPointColour =
        read.Colour("unselected-fill-point-color").value_or(juce::Colour(0xffffffff));
    // The fallback is the point colour itself, so this line has to stay below the one that reads
    // "point-color"; above it, the fallback would be whatever mPointColour held before.
    mSelectedFillPointColour = read.Colour("selected-fill-point-color").value_or(mPointColour);
    mPointSpecificColour = read.Colour("point-specific-color").value_or(juce::Colour(0xff7fff00));
    mCurveColour = read.Colour("curve-color").value_or(juce::Colour(0xffff0000));
    mGridColour = read.Colour("grid-color").value_or(juce::Colour(0xffd3d3d3));
    mPointSize = read.Int("point-size").value_or(40);
    mPointBorderSize = read.Float("point-border-size").value_or(2.0f);
    mSelectedPointCircleAround = read.Bool("selected-point-circle-around").value_or(true);
    mSegmentHandleSize = read.Int("segment-handle-size").value_or(30);
    mPointsLimit = static_cast<uint32_t>(
        XMLUtils::GetOptionalSizeAttribute("points-limit", inNode, style, 32, numbers, UINT32_MAX));
    mMaxTension = read.Float("max-tension").value_or(1000.0f);
    mStereoFeedback = read.Bool("stereo-feedback").value_or(false);
    mFeedbackColour = read.Colour("feedback-color").value_or(juce::Colour(0xffffffff));
    mFeedbackWidth = read.Float("feedback-width").value_or(-1.0f);
    mMidiCurve = read.Bool("midi-curve").value_or(false);
    const rapidxml::xml_attribute<char>* type = read.Find("feedback-type");
    // A missing attribute and an empty one both become an empty text and choose the smooth
    // scanner. A text that matches none of the four names throws, so a misspelt type stops the
    // load instead of falling back.
    const std::string typeText = type != nullptr ? std::string(type->value()) : std::string();
    if (typeText.empty() || typeText == "smooth-scanner")
        mFeedbackType = kSmoothScanner;
    else if (typeText == "hard-scanner")
        mFeedbackType = kHardScanner;
    else if (typeText == "vertical-bar")
        mFeedbackType = kVerticalBar;
    else if (typeText == "point")
        mFeedbackType = kPoint;
    else
        THROW_EXCEPTION("[FunctionEditor] Unknown feedback type " << typeText);
    // The size is read for the point type alone; with the other types the member keeps the value
    // it had before Read.
    if (mFeedbackType == kPoint)
        mFeedbackPointSize = read.Int("feedback-point-size").value_or(35);
    mIsSamplePath = read.Bool("is-sample-path").value_or(false);

    mPinSize = read.Float("pin-size").value_or(0.07f);
    mPinColour = read.Colour("pin-color").value_or(juce::Colour(0xffffffff));
    mLoopColour = read.Colour("loop-color").value_or(juce::Colour(0xffff0000));
    mSupportEmptyLoop = read.Bool("support-empty-loop").value_or(false);
    mLoopOnLastPoint = read.Bool("loop-on-last-point").value_or(false);
    mPinLineWidth = read.Float("pin-line-size").value_or(1.77f);
}

// ---- construction --------------------------------------------------------------------------

static_assert(FunctionEditor::kRoleCount == ParamListRoleNames::kFunctionEditorParamNames.size() +
                                                ParamListRoleNames::kFunctionEditorDataParamNames.size());

// The parameter names come first and the data names after them, so a Role value is also the index
// of its name, as the error text in the constructor relies on. The static_assert above checks only
// the total, so reordering either list or the enum would go unnoticed. The list is built once, on
// the first call.
const std::vector<std::string>& FunctionEditor::RoleNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> all(ParamListRoleNames::kFunctionEditorParamNames.begin(),
                                     ParamListRoleNames::kFunctionEditorParamNames.end());
        all.insert(all.end(), ParamListRoleNames::kFunctionEditorDataParamNames.begin(),
                   ParamListRoleNames::kFunctionEditorDataParamNames.end());
        return all;
    }();
    return names;
}

// The initialiser order matters: the attributes base is built before the members, so mPointSize,
// mSegmentHandleSize and mEdgeContinuity are already set when mPoints and mRenderPoints take them.
// mEditing works on mPoints and gets this object as the receiver of its writes. Both lists are
// built with the same three values, since mRenderPoints later receives copies of mPoints.
FunctionEditor::FunctionEditor(const std::string& inName, const rapidxml::xml_node<char>* inNode,
                               DeclarativeUI::SShared& ioShared,
                               DeclarativeUI::ParamRoleDescription&& inParams, std::string inRootFolder)
    : SmartComponent(inName),
      FunctionEditorAttributes(FunctionEditorReadAttributes(inNode, ioShared)),
      IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams)),
      mPoints(mPointSize, mSegmentHandleSize, mEdgeContinuity),
      mEditing(mPoints, FunctionEditorSettings(*this, mIds), *this),
      mRootFolder(std::move(inRootFolder)),
      mHorizontalGridChoices{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32},
      mRenderPoints(mPointSize, mSegmentHandleSize, mEdgeContinuity)
{
    mPoints.mMaxTension = mMaxTension;
    for (uint8_t i = 1; i <= 24; ++i)
        mVerticalGridChoices.push_back(i);
    // Half a point's side is kept free at the border, so a 40 pixel point gives a margin of 20.
    // The scale factor is not applied yet; UpdateAfterChildrenLoading and LayoutChildren set the
    // margin again through Margin().
    const float margin = static_cast<float>(mPointSize) * 0.5f;
    ScreenProperty::SetScreenProperty(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    mPoints.SetScreenProperty(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    // A starting value only: a reset level of exactly 0.5, the middle of the range, counts as
    // bipolar until UpdateViewFromModel reads the bipolar parameter, if there is one.
    mBipolar = mResetValue == 0.5f;
    mSustainPointColour = mPointColour;
    mLoopStartPointColour = mPointColour;

    DraggablePoint::GetDraggablePointAttribute(*this, inNode, ioShared);

    mPointsContainer = std::make_unique<OpenGLRenderedSmartComponent>(inName + "PtsContainer");
    // The container covers the whole editor, so it must let clicks on empty space fall through to
    // the editor while its children, the point and segment handles, still receive theirs.
    mPointsContainer->setInterceptsMouseClicks(false, true);
    addAndMakeVisible(mPointsContainer.get());
    setWantsKeyboardFocus(true);

    // The value texts of a bound grid parameter replace the built-in choices completely, because
    // ApplyGridFromParam spreads the normalised value over the list and its length must match the
    // parameter's steps. A text that is not an integer throws from here.
    if (HasRole(kHorizontalGrid))
        mHorizontalGridChoices = GridChoicesFromParam(kHorizontalGrid);
    if (HasRole(kVerticalGrid))
        mVerticalGridChoices = GridChoicesFromParam(kVerticalGrid);

    setMouseCursor(juce::MouseCursor::CrosshairCursor);

    // Stereo feedback needs its second phase and segment parameters. Checking now turns a faulty
    // description into a load error that names the role, where UpdateFeedback would just show
    // zeros.
    if (mStereoFeedback)
        for (const Role role : {kFeedbackPhaseAdditional, kFeedbackNextSegmentIndexAdditional})
            if (!HasRole(role))
                THROW_EXCEPTION("Mandatory param " << RoleNames()[role] << " not found ");

    mPins[0] = std::make_unique<LooperPin>(inName + "StartPin", this, 0);
    mPins[1] = std::make_unique<LooperPin>(inName + "EndPin", this, 1);
    // Converts high resolution ticks to nanoseconds. The product is formed in double before the
    // division, which keeps fractions of a second and avoids integer overflow: 12000000 ticks at
    // 24000000 per second give 500000000.
    mClock = [] { return static_cast<int64_t>(juce::Time::getHighResolutionTicks() * 1000000000.0 /
                                              static_cast<double>(juce::Time::getHighResolutionTicksPerSecond())); };
}

// JUCE parents hold plain pointers to their children while the unique_ptrs here own them, so the
// components are detached before they are destroyed. The handles are children of the container and
// go before it does.
FunctionEditor::~FunctionEditor()
{
    for (auto& pin : mPins)
        if (pin != nullptr)
            removeChildComponent(pin.get());
    for (auto& [id, handles] : mHandles)
    {
        mPointsContainer->removeChildComponent(handles.mPoint.get());
        mPointsContainer->removeChildComponent(handles.mSegment.get());
    }
    mHandles.clear();
    removeChildComponent(mPointsContainer.get());
}

// An empty result means either no controller or no value texts. ApplyGridFromParam tests for that
// before it indexes the list.
std::vector<uint8_t> FunctionEditor::GridChoicesFromParam(Role inRole) const
{
    std::vector<uint8_t> choices;
    const DeclarativeUI::IParameterController* controller = FindParamController(RoleId(inRole));
    if (controller == nullptr)
        return choices;
    for (const std::string& text : controller->GetItemNames())
        choices.push_back(FunctionEditorGridValue(text));
    return choices;
}

// Half a point's side in scaled pixels: at a scale factor of 2 and a point size of 40 the margin
// is 40.
float FunctionEditor::Margin() const
{
    return GetScaleFactor() * static_cast<float>(mPointSize) * 0.5f;
}

int FunctionEditor::PinSide() const
{
    return std::max(static_cast<int>(mPoints.UsableHeight() * mPinSize), 0);
}

void FunctionEditor::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const float margin = Margin();
    ScreenProperty::SetScreenProperty(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    mPoints.SetScreenProperty(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    BuildPenCursor();
    // The pins become children only now and are sent to the back, so they lie behind the points
    // container and the children from the description. A point that sits on a pin therefore still
    // gets the mouse first.
    for (auto& pin : mPins)
    {
        pin->setSize(PinSide(), PinSide());
        pin->setVisible(true);
        addChildComponent(pin.get());
        pin->toBack();
    }
    // The first child of each type is kept and later ones are ignored. Both pointers stay null
    // when the description has no such child, so users must test them.
    for (juce::Component* child : getChildren())
    {
        if (mCopyBlock == nullptr)
            mCopyBlock = dynamic_cast<CopyBlockComponent*>(child);
        if (mFileBrowser == nullptr)
            mFileBrowser = dynamic_cast<MiniFileBrowser*>(child);
    }
    // Setting the current mode again applies its colours and settles the pins' visibility, which
    // the loop above switched on regardless of the mode.
    SetFunctionMode(mEditing.GetFunctionMode());
}

// Works in a fixed order: the screen size, margin and scale go into mPoints first, then all the
// points are placed, then the segments between them, and only then the components that copy those
// positions.
void FunctionEditor::LayoutChildren()
{
    const float zoom = GetScaleFactor();
    const float margin = Margin();
    ScreenProperty::SetScreenProperty(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    mPoints.SetScreenProperty(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    mPoints.mScale = zoom;
    // The screen position is derived afresh from the stored values, not scaled from the old
    // position, so repeated resizing does not add up rounding errors.
    for (size_t i = 0; i < mPoints.GetCount(); ++i)
        mPoints.SetValuePosition(i, mPoints[i].mValueX, mPoints[i].mValueY);
    mPoints.UpdateAllSegments();
    mPointsContainer->SetRenderContext(GetRenderContext());
    mPointsContainer->setBounds(getLocalBounds());
    SmartComponent::LayoutChildren();
    SyncComponents();
    if (!mPoints.IsEmpty())
        MarkCurveDirty();
    // The size has to be set before PlacePins, which subtracts the end pin's width to find its
    // left edge.
    for (auto& pin : mPins)
        pin->setSize(PinSide(), PinSide());
    PlacePins();
    repaint();
}

void FunctionEditor::ShowingChanged(bool inShowing)
{
    SmartComponent::ShowingChanged(inShowing);
    if (inShowing)
        mPointsContainer->repaint();
}

juce::Component& FunctionEditor::GetPointsContainer() const
{
    return *mPointsContainer;
}

// ---- the handle components -----------------------------------------------------------------

void FunctionEditor::SyncComponents()
{
    std::map<uint64_t, bool> alive;
    for (size_t i = 0; i < mPoints.GetCount(); ++i)
    {
        const uint64_t id = mPoints[i].mId;
        alive[id] = true;
        Handles& handles = mHandles[id];
        if (handles.mPoint == nullptr)
        {
            handles.mPoint = std::make_unique<DraggablePoint>("Point", this, static_cast<int>(i),
                                                              juce::Point<int>());
            handles.mPoint->SetPointStyle(mPointStyle);
            handles.mPoint->SetColour(mPointColour);
            handles.mPoint->SetFillColour(mUnselectedFillPointColour);
            handles.mPoint->SetBorderThickness(mPointBorderSize);
            handles.mPoint->SetFilled(true);
            mPointsContainer->addAndMakeVisible(handles.mPoint.get());
        }
        // A segment knows its index (it asks for the heights of its two ends): a renumbered
        // entry gets a new handle, never during its own drag (drags do not reorder).
        if (handles.mSegment == nullptr || handles.mSegment->GetIndex() != static_cast<int>(i))
        {
            // The bend and the selected state are taken from the model, not from the old handle,
            // so the replacement looks the same. After an insertion at index 1 the former entries
            // 1, 2 and 3 become 2, 3 and 4 and each gets a new segment, while their point
            // components stay.
            const float bend = mPoints[i].mBend;
            const bool selected = IsSegmentSelected(id);
            if (handles.mSegment != nullptr)
                mPointsContainer->removeChildComponent(handles.mSegment.get());
            handles.mSegment = std::make_unique<BendableSegment>("Segment", this, static_cast<int>(i));
            handles.mSegment->SetColour(mCurveColour);
            handles.mSegment->SetShowOnHoverOnly(!selected);
            handles.mSegment->SetBend(bend);
            mPointsContainer->addChildComponent(handles.mSegment.get());
            handles.mSegment->toBack();
        }
        PlaceComponents(i);
    }
    for (auto it = mHandles.begin(); it != mHandles.end();)
    {
        if (alive.count(it->first) != 0)
        {
            ++it;
            continue;
        }
        // The components leave the container before erase destroys them. The id is also taken out
        // of both selections and the drag, so later code does not look for a point that no longer
        // exists; 0 in mDraggedPoint means no drag.
        mPointsContainer->removeChildComponent(it->second.mPoint.get());
        mPointsContainer->removeChildComponent(it->second.mSegment.get());
        std::erase(mSelectedPoints, it->first);
        std::erase(mSelectedSegments, it->first);
        if (mDraggedPoint == it->first)
            mDraggedPoint = 0;
        it = mHandles.erase(it);
    }
}

// Copies the pixel positions already worked out in mPoints, so the entry and its segment must be
// up to date before the call. An entry without handles is skipped, which allows calls before
// SyncComponents has seen it.
void FunctionEditor::PlaceComponents(size_t inIndex)
{
    const FunctionModel::FunctionPoint& entry = mPoints[inIndex];
    const auto found = mHandles.find(entry.mId);
    if (found == mHandles.end())
        return;
    const int pointSide = mPoints.PointSide();
    const int handleSide = mPoints.HandleSide();
    found->second.mPoint->setBounds(entry.mPointLeft, entry.mPointTop, pointSide, pointSide);
    BendableSegment& segment = *found->second.mSegment;
    segment.setBounds(entry.mHandleLeft, entry.mHandleTop, handleSide, handleSide);
    segment.setVisible(entry.mHandleVisible);
    // The bend is passed on only when it differs, so merely moving a segment does not set it
    // again.
    if (segment.GetBend() != entry.mBend)
        segment.SetBend(entry.mBend);
    segment.repaint();
}

// Goes from index to id to handle. The result is null for an index past the end and for an entry
// not yet synchronised, and the pointer is valid only until SyncComponents drops or replaces the
// component.
DraggablePoint* FunctionEditor::GetPointComponent(size_t inIndex) const
{
    if (inIndex >= mPoints.GetCount())
        return nullptr;
    const auto found = mHandles.find(mPoints[inIndex].mId);
    return found == mHandles.end() ? nullptr : found->second.mPoint.get();
}

BendableSegment* FunctionEditor::GetSegmentComponent(size_t inIndex) const
{
    if (inIndex >= mPoints.GetCount())
        return nullptr;
    const auto found = mHandles.find(mPoints[inIndex].mId);
    return found == mHandles.end() ? nullptr : found->second.mSegment.get();
}

// Compares addresses in list order, so the answer is the point's current index even after points
// were inserted or removed. The number of points is returned when the component is not found, and
// callers must test for it before indexing.
size_t FunctionEditor::IndexOf(const DraggablePoint& inPoint) const
{
    for (size_t i = 0; i < mPoints.GetCount(); ++i)
        if (GetPointComponent(i) == &inPoint)
            return i;
    return mPoints.GetCount();
}

size_t FunctionEditor::IndexOf(const BendableSegment& inSegment) const
{
    for (size_t i = 0; i < mPoints.GetCount(); ++i)
        if (GetSegmentComponent(i) == &inSegment)
            return i;
    return mPoints.GetCount();
}

// The indexes follow the order of selection, not the order along the curve, and ids that are no
// longer in the list are left out. They hold only until the list changes.
std::vector<size_t> FunctionEditor::GetSelectedPointIndexes() const
{
    std::vector<size_t> indexes;
    for (const uint64_t id : mSelectedPoints)
        if (const size_t i = mPoints.FindIndex(id); i < mPoints.GetCount())
            indexes.push_back(i);
    return indexes;
}

std::vector<size_t> FunctionEditor::GetSelectedSegmentIndexes() const
{
    std::vector<size_t> indexes;
    for (const uint64_t id : mSelectedSegments)
        if (const size_t i = mPoints.FindIndex(id); i < mPoints.GetCount())
            indexes.push_back(i);
    return indexes;
}

bool FunctionEditor::IsSelected(uint64_t inId) const
{
    return std::find(mSelectedPoints.begin(), mSelectedPoints.end(), inId) != mSelectedPoints.end();
}

bool FunctionEditor::IsSegmentSelected(uint64_t inId) const
{
    return std::find(mSelectedSegments.begin(), mSelectedSegments.end(), inId) != mSelectedSegments.end();
}

// When both markers sit on the same point the sustain colour wins, because it is tested first. A
// marker of -1 matches no point.
juce::Colour FunctionEditor::MarkerColour(size_t inIndex) const
{
    const auto index = static_cast<int32_t>(inIndex);
    if (index == mEditing.GetSustainIndex())
        return mSustainPointColour;
    if (index == mEditing.GetLoopStartIndex())
        return mLoopStartPointColour;
    return mPointColour;
}

void FunctionEditor::RefreshPointColours()
{
    for (size_t i = 0; i < mPoints.GetCount(); ++i)
    {
        DraggablePoint* point = GetPointComponent(i);
        if (point == nullptr)
            continue;
        point->SetColour(MarkerColour(i));
        point->SetFilled(true);
        point->SetFillColour(mUnselectedFillPointColour);
        point->SetBorderThickness(mPointBorderSize);
    }
}

// The start pin has its left edge on the loop start and the end pin its right edge on the sustain
// point, so they enclose the loop. With the sustain point at x 200 and a pin 20 wide, the end
// pin's left edge is at 180. An index outside the list counts as x 0.
void FunctionEditor::PlacePins()
{
    const int margin = static_cast<int>(mPoints.mMargin);
    const auto screenX = [this](int32_t inIndex)
    {
        return inIndex >= 0 && static_cast<size_t>(inIndex) < mPoints.GetCount()
                   ? mPoints[static_cast<size_t>(inIndex)].mScreenX
                   : 0.0f;
    };
    mPins[0]->setTopLeftPosition(static_cast<int>(screenX(mEditing.GetLoopStartIndex())), margin);
    mPins[1]->setTopLeftPosition(
        static_cast<int>(screenX(mEditing.GetSustainIndex()) - static_cast<float>(mPins[1]->getWidth())),
        margin);
}

// Drawing works from this copy, so the list can go on changing without the lock. Points, selection
// rectangle, bipolar flag and curve colour are copied together, which keeps a frame from mixing
// old and new state. The repaint is requested after the inner block has released the lock.
void FunctionEditor::MarkCurveDirty()
{
    {
        const std::lock_guard<std::mutex> lock(mRenderLock);
        mRenderPoints = mPoints;
        mCurveDirty = true;
        mRenderSelectionRect = mSelectionRect;
        mRenderBipolar = mBipolar;
        mRenderCurveColour = mCurveColour;
    }
    TriggerOpenGLRepaint();
}

bool FunctionEditor::IsCurveDirty() const
{
    const std::lock_guard<std::mutex> lock(mRenderLock);
    return mCurveDirty;
}

// ---- storage -------------------------------------------------------------------------------

void FunctionEditor::PushPoints(const FunctionModel::FunctionPoints&)
{
    PushPointsToModel();
}

// Without a bound parameter the write is dropped and the marker lives in mEditing alone;
// WriteLoopStart does the same.
void FunctionEditor::WriteSustain(float inNormalised)
{
    if (HasRole(kSustainPoint))
        SetParamValue(RoleId(kSustainPoint), inNormalised, false);
}

void FunctionEditor::WriteLoopStart(float inNormalised)
{
    if (HasRole(kLoopStartPoint))
        SetParamValue(RoleId(kLoopStartPoint), inNormalised, false);
}

// Gives the level that reset and load start from. The comparison is strict, so a value of exactly
// 0.5, a missing role and a missing controller all give false.
bool FunctionEditor::BipolarAboveHalf() const
{
    if (!HasRole(kBipolar))
        return false;
    const DeclarativeUI::IParameterController* bipolar = FindParamController(RoleId(kBipolar));
    return bipolar != nullptr && bipolar->GetNormalizedValue() > 0.5f;
}

// Replaces the whole function with stored data. The selection and drag are cleared first because
// their ids belong to the old points. A problem text is logged, and the view is still brought in
// line with whatever mPoints then holds.
void FunctionEditor::LoadFunction(const void* inData, size_t inSize)
{
    // The flag stays up until the markers are updated too, marking all of this as a change that
    // came from the model and not from the user.
    mEditing.mUpdatingFromModel = true;
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    mDraggedPoint = 0;
    const std::string problem = mEditing.LoadStoredFunction(inData, inSize, BipolarAboveHalf());
    if (!problem.empty())
        TLOG("gui", eLogError, "[FunctionEditor] " << getName() << ": stored function " << problem);
    SyncComponents();
    RefreshPointColours();
    // The marker parameters hold point indexes, so they are applied after the new points are in
    // place; earlier they would refer to the old list.
    UpdateMarkerFromParam();
    mEditing.mUpdatingFromModel = false;
    MarkCurveDirty();
}

// A missing role or controller gives -1, which stands for no marker. Both markers are read again
// even when only one parameter changed, so mEditing gets them as a pair.
void FunctionEditor::UpdateMarkerFromParam()
{
    const auto index = [this](Role inRole)
    {
        const DeclarativeUI::IParameterController* controller =
            HasRole(inRole) ? FindParamController(RoleId(inRole)) : nullptr;
        return controller != nullptr ? controller->GetCurrentItemIndex() : -1;
    };
    mEditing.SetMarkersFromModel(index(kSustainPoint), index(kLoopStartPoint));
    PlacePins();
    RefreshPointColours();
}

// ---- parameters ----------------------------------------------------------------------------

void FunctionEditor::ApplyGridFromParam(Role inRole)
{
    const DeclarativeUI::IParameterController* controller = FindParamController(RoleId(inRole));
    std::vector<uint8_t>& choices = inRole == kHorizontalGrid ? mHorizontalGridChoices : mVerticalGridChoices;
    // A declared grid without value texts keeps the grid as it is.
    if (controller == nullptr || choices.empty())
        return;
    const auto n = static_cast<int32_t>(choices.size());
    // Splits the range 0 to 1 into n equal steps. With the 15 built-in column choices, 0.5 gives
    // 7.5, cut to index 7, which is 8 columns; 1.0 gives 15 and is held at index 14, which is 32
    // columns. Without the upper bound a full value would read past the end.
    const int32_t i = std::max(std::min(static_cast<int32_t>(static_cast<float>(n) * controller->GetNormalizedValue()), n - 1), 0);
    const uint8_t value = choices[static_cast<size_t>(i)];
    if (inRole == kHorizontalGrid)
    {
        mGridColumns = value;
        mPoints.mGridX = value;
    }
    else
    {
        mGridRows = value;
        mPoints.mGridY = value;
    }
    repaint();
}

void FunctionEditor::UpdateFeedback(size_t inWhich)
{
    const Role phaseRole = inWhich == 0 ? kFeedbackPhase : kFeedbackPhaseAdditional;
    const Role segmentRole = inWhich == 0 ? kFeedbackNextSegmentIndex : kFeedbackNextSegmentIndexAdditional;
    const DeclarativeUI::IParameterController* phase = HasRole(phaseRole) ? FindParamController(RoleId(phaseRole)) : nullptr;
    const DeclarativeUI::IParameterController* segment =
        HasRole(segmentRole) ? FindParamController(RoleId(segmentRole)) : nullptr;
    {
        // Phase and segment index are written under one lock, so drawing cannot pair a new phase
        // with an old segment. Values whose parameter is missing become 0.
        const std::lock_guard<std::mutex> lock(mRenderLock);
        mFeedbackPhase[inWhich] = phase != nullptr ? phase->GetNormalizedValue() : 0.0f;
        mFeedbackSegment[inWhich] = segment != nullptr ? segment->GetCurrentItemIndex() : 0;
    }
    TriggerOpenGLRepaint();
}

// An id of -1 means refresh everything, so the tests are separate ifs and not a chain; one call
// may run them all. A role without a parameter never matches, even for -1.
void FunctionEditor::UpdateViewFromModel(int32_t inParamId)
{
    const auto is = [&](Role inRole) { return HasRole(inRole) && (inParamId == -1 || inParamId == RoleId(inRole)); };
    const auto normalised = [&](Role inRole)
    {
        const DeclarativeUI::IParameterController* controller = FindParamController(RoleId(inRole));
        return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
    };
    if (is(kHorizontalGrid))
        ApplyGridFromParam(kHorizontalGrid);
    if (is(kVerticalGrid))
        ApplyGridFromParam(kVerticalGrid);
    if (is(kSnapToGrid))
        mPoints.mSnap = normalised(kSnapToGrid) >= 0.5f;
    if (is(kSustainPoint) || is(kLoopStartPoint))
        UpdateMarkerFromParam();
    if (is(kTensionMode))
    {
        mPoints.mTensionMode = normalised(kTensionMode) > 0.5f;
        // The tension mode changes the shape of the segments, so they are recomputed before
        // SyncComponents copies the handle positions and bends, and before the curve is copied for
        // drawing.
        mPoints.UpdateAllSegments();
        SyncComponents();
        MarkCurveDirty();
    }
    if (is(kFeedbackPhase) || is(kFeedbackNextSegmentIndex))
        UpdateFeedback(0);
    if (mStereoFeedback && (is(kFeedbackPhaseAdditional) || is(kFeedbackNextSegmentIndexAdditional)))
        UpdateFeedback(1);
    if (is(kBipolar))
    {
        mBipolar = normalised(kBipolar) >= 0.5f;
        MarkCurveDirty();
        repaint();
    }
    if (is(kDrawMode))
    {
        const DeclarativeUI::IParameterController* controller = FindParamController(RoleId(kDrawMode));
        mDrawMode = controller != nullptr ? controller->GetCurrentItemIndex() : 0;
        UpdateCursor();
    }
}

// ---- slots and signal ----------------------------------------------------------------------

bool FunctionEditor::CreateSlot(const std::string& inName)
{
    const auto voidSlot = [&](std::function<void()> inAction)
    {
        RegisterSlot<void()>(inName, std::move(inAction));
        return true;
    };
    const auto intSlot = [&](std::function<void(int)> inAction)
    {
        RegisterSlot<void(int)>(inName, std::move(inAction));
        return true;
    };
    // The colour text is parsed at each call, not at registration, so one slot can be sent
    // different colours.
    const auto colourSlot = [&](std::function<void(juce::Colour)> inApply)
    {
        RegisterSlot<void(const std::string&)>(inName, [inApply](const std::string& inText)
                                               { inApply(ParseHexColour(inText)); });
        return true;
    };
    if (inName == "DoubleCurve")
        return voidSlot([this] { DoubleCurve(); });
    // Shift exists only with edge continuity, where the curve can wrap round. Otherwise the name
    // falls through to SmartComponent like an unknown one.
    if (inName == "Shift" && mEdgeContinuity)
        return intSlot([this](int inDirection) { ShiftCurve(inDirection); });
    if (inName == "Clear")
        return voidSlot([this] { ResetFunction(true); });
    if (inName == "SetFunctionMode")
        return intSlot([this](int inMode) { SetFunctionMode(inMode); });
    if (inName == "MirrorVertical")
        return voidSlot([this] { MirrorVertical(); });
    if (inName == "MirrorHorizontal")
        return voidSlot([this] { MirrorHorizontal(); });
    if (inName == "SetCurrentPresetRelativeToPresetRootFolder")
    {
        RegisterSlot<void(const std::string&)>(
            inName, [this](const std::string& inPath) { SetCurrentPresetRelativeToRoot(inPath); });
        return true;
    }
    if (inName == "SetCurveColor")
        return colourSlot(
            [this](juce::Colour inColour)
            {
                // Existing segment handles keep their own copy of the colour and must be told,
                // while later ones take it from mCurveColour in SyncComponents. MarkCurveDirty
                // hands it to the drawing side.
                mCurveColour = inColour;
                for (auto& [id, handles] : mHandles)
                    handles.mSegment->SetColour(inColour);
                MarkCurveDirty();
                repaint();
            });
    if (inName == "SetPointColor" || inName == "SetSpecificPointColor")
    {
        const bool specific = inName == "SetSpecificPointColor";
        return colourSlot(
            [this, specific](juce::Colour inColour)
            {
                (specific ? mPointSpecificColour : mPointColour) = inColour;
                // The sustain and loop start colours are copies of one of the two colours set
                // here. Setting the current mode again derives them anew; without it the markers
                // would keep the old colour.
                SetFunctionMode(mEditing.GetFunctionMode());
                RefreshPointColours();
                repaint();
            });
    }
    if (inName == "SetLoopColor")
        return colourSlot(
            [this](juce::Colour inColour)
            {
                mLoopColour = inColour;
                repaint();
            });
    if (inName == "SetPinColor")
        return colourSlot(
            [this](juce::Colour inColour)
            {
                mPinColour = inColour;
                repaint();
            });
    return SmartComponent::CreateSlot(inName);
}

bool FunctionEditor::CreateSignal(const std::string& inName)
{
    if (CreateNamedSignal<void()>(inName, "FunctionReset", mResetSignal))
        return true;
    return SmartComponent::CreateSignal(inName);
}

void FunctionEditor::SetCurrentPresetRelativeToRoot(const std::string& inRelative)
{
    if (!HasRole(kCurrentPresetPath))
        return;
    // The text comes from the description or a preset: it names a file below the root only.
    const std::optional<std::string> path = BrowserFiles::ResolveBelowRoot(mRootFolder, inRelative);
    if (!path)
    {
        TLOG("gui", eLogError,
             "[FunctionEditor] " << getName() << ": preset path outside the root folder refused"
                                 << TLOG_VALUE(inRelative));
        return;
    }
    SetParamText(RoleId(kCurrentPresetPath), *path, false);
}

// ---- whole-function operations -------------------------------------------------------------

void FunctionEditor::SetFunctionMode(int32_t inMode)
{
    mEditing.SetFunctionMode(inMode);
    mSustainPointColour = inMode != FunctionEditing::kFunction ? mPointSpecificColour : mPointColour;
    mLoopStartPointColour = inMode == FunctionEditing::kLoopableEnvelope ? mPointSpecificColour : mPointColour;
    RefreshPointColours();
    for (auto& pin : mPins)
        pin->setVisible(inMode == FunctionEditing::kLoopableEnvelope);
    PlacePins();
    repaint();
}

void FunctionEditor::SetSustainPoint(int32_t inIndex)
{
    mEditing.SetSustainPoint(inIndex);
    PlacePins();
    RefreshPointColours();
    repaint();
}

void FunctionEditor::SetLoopStartPoint(int32_t inIndex)
{
    mEditing.SetLoopStartPoint(inIndex);
    PlacePins();
    RefreshPointColours();
    repaint();
}

// The selection is cleared while the old handles still exist, because ClearSelection finds them by
// id to restore their look. Handles, colours and pins are then rebuilt from the new points.
void FunctionEditor::ResetFunction(bool inWithDefaults)
{
    ClearSelection();
    mDraggedPoint = 0;
    mEditing.ResetFunction(inWithDefaults, BipolarAboveHalf());
    SyncComponents();
    RefreshPointColours();
    PlacePins();
    MarkCurveDirty();
    repaint();
}

void FunctionEditor::DoubleCurve()
{
    // A false result means the curve was not doubled, so there is nothing to synchronise or
    // redraw.
    if (!mEditing.DoubleCurve())
        return;
    SyncComponents();
    RefreshPointColours();
    MarkCurveDirty();
}

void FunctionEditor::ShiftCurve(int inDirection)
{
    mEditing.ShiftCurve(inDirection);
    SyncComponents();
    RefreshPointColours();
    PlacePins();
    MarkCurveDirty();
    repaint();
}

void FunctionEditor::MirrorVertical()
{
    mEditing.MirrorVertical();
    SyncComponents();
    MarkCurveDirty();
    repaint();
}

void FunctionEditor::MirrorHorizontal()
{
    // The flip is made directly on mPoints and not through mEditing, so this method has to push
    // the points to the model itself. Colours go by index and are therefore set again after the
    // flip.
    mPoints.FlipHorizontally();
    SyncComponents();
    RefreshPointColours();
    PushPointsToModel();
    MarkCurveDirty();
    repaint();
}

// An index past the end is ignored. Without edge continuity the first and last points are fixed
// and the call does nothing for them, so callers that loop until a point is gone must test for
// this first, as DeleteSelectedPoints does.
void FunctionEditor::RemovePointAt(size_t inIndex)
{
    if (inIndex >= mPoints.GetCount())
        return;
    if (!mEdgeContinuity && (inIndex == 0 || inIndex + 1 == mPoints.GetCount()))
        return;
    if (mPoints.GetCount() <= 1)
    {
        // The list is never left empty: the default function, at the bipolar level when set.
        ResetFunction(true);
        return;
    }
    // The id is read before the removal, since afterwards inIndex refers to the next point or to
    // none.
    const uint64_t id = mPoints[inIndex].mId;
    std::erase(mSelectedPoints, id);
    std::erase(mSelectedSegments, id);
    if (mDraggedPoint == id)
        mDraggedPoint = 0;
    mEditing.RemovePointAt(inIndex);
    SyncComponents();
    RefreshPointColours();
    // During a batch the copy for drawing is not made for each point, so the code that set
    // mBatchEdit has to call MarkCurveDirty when it is done.
    if (!mEditing.mBatchEdit)
        MarkCurveDirty();
    PlacePins();
    repaint();
}

// Restores the look of the selected handles before the lists are emptied, as the ids are the only
// link to them. Ids whose handles are already gone are skipped.
void FunctionEditor::ClearSelection()
{
    for (const uint64_t id : mSelectedSegments)
        if (const auto found = mHandles.find(id); found != mHandles.end())
        {
            found->second.mSegment->SetColour(mCurveColour);
            found->second.mSegment->SetShowOnHoverOnly(true);
        }
    for (const uint64_t id : mSelectedPoints)
        if (const auto found = mHandles.find(id); found != mHandles.end())
            found->second.mPoint->SetCircled(false);
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    RefreshPointColours();
}

void FunctionEditor::DeleteSelectedPoints()
{
    // Takes the front id and looks up its index afresh each time, since a removal shifts later
    // points: with selected points at 1 and 3, the second is found at 2 once the first is gone.
    // The loop ends because each pass shortens the selection, either here, in RemovePointAt or
    // through the reset of the last point.
    while (!mSelectedPoints.empty())
    {
        const size_t index = mPoints.FindIndex(mSelectedPoints.front());
        if (index >= mPoints.GetCount() ||
            (!mEdgeContinuity && (index == 0 || index + 1 == mPoints.GetCount())))
        {
            // A fixed end stays; it only leaves the selection.
            mSelectedPoints.erase(mSelectedPoints.begin());
            continue;
        }
        RemovePointAt(index);
    }
    ClearSelection();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
