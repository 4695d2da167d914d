/*
 * Binds a multi-point envelope editor to a flat list of parameters, addressed by position in that
 * list. InitEditorFromXML matches parameter names to roles and BuildParamIndexLists derives which
 * positions hold points and bends; both must have run before updates can be routed. Edits travel
 * from pixels through the constraint and snap methods into the cached mPointX, mPointY,
 * mSegmentBend and randomness arrays, then out through the Write methods. Model changes come back
 * through UpdateViewFromModel, which picks one handler by position. Handlers compare before
 * writing in many places, so that the two directions do not keep triggering each other.
 */
#include "jucetalvesklib/src/widgets/curves/BasicMultiPointEnvelopEditor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/math/mapping/CurveInterpolate.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
bool Contains(const std::string& inText, const char* inPart)
{
    return inText.find(inPart) != std::string::npos;
}

// The decimal number after a prefix; CException when there is none.
int NumberAfter(const std::string& inName, size_t inPrefix, const std::string& inComponent)
{
    size_t end = inPrefix;
    while (end < inName.size() && std::isdigit(static_cast<unsigned char>(inName[end])) != 0)
        ++end;
    // Six digits at most keeps std::stoi within int, so a long number ends in the same exception
    // as a missing one.
    if (end == inPrefix || end - inPrefix > 6)
        THROW_EXCEPTION(inComponent << ": randomness parameter without a point number: " << inName);
    return std::stoi(inName.substr(inPrefix, end - inPrefix));
}

// Halves away from zero.
float RoundHalfAway(float inValue)
{
    return std::round(inValue);
}
} // namespace

BasicMultiPointEnvelopEditor::NotBendableSegment::NotBendableSegment(const std::string& inName,
                                                                     IMultiPointEnvelopeEditor* inEditor, int inIndex)
    : BendableSegment(inName, inEditor, inIndex)
{
    // Clicks pass through to whatever lies behind, so a segment without tension cannot be grabbed.
    setInterceptsMouseClicks(false, false);
}

BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor(const std::string& inName,
                                                           UI::IParameterControllerGenerator* inGenerator,
                                                           const std::vector<int32_t>& inParamIds)
    : IMultiPointEnvelopeEditor(inName), IViewControlled(inGenerator, inParamIds, this)
{
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    RegisterSignal<void(double)>("SendLastPtPosition", &mLastPointSignal);
    RegisterSignal<void(int)>("IsFirstPointSelected", &mFirstSelected);
    RegisterSignal<void(int)>("IsLastPointSelected", &mLastSelected);
    RegisterSlot<void(int)>("ShowRandom",
                            [this](int inOn)
                            {
                                const bool on = inOn != 0;
                                // Rebuilding the points is skipped when the flag does not change.
                                if (on == mShowRandom)
                                    return;
                                mShowRandom = on;
                                RebuildPoints(false);
                            });
    RegisterSlot<void()>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
    RegisterSlot<void(int, int)>("Status",
                                 [this](int inEditor, int inStatus)
                                 {
                                     // The signal counts editors from 0 while the "index"
                                     // attribute defaults to 1, so editor 0 addresses the one with
                                     // mIndex 1.
                                     if (inEditor + 1 == mIndex)
                                         SetStatus(inStatus);
                                 });
    RegisterSlot<void(double, double)>("SetGridSize",
                                       [this](double inX, double)
                                       {
                                           // Splits 0..1 into three choices: 0.2 gives 128 cells,
                                           // 0.5 gives int(1.5) = 1 and so 64, and 0.9 gives 32.
                                           // The clamp keeps an input of exactly 1.0, which yields
                                           // 3, in the last choice.
                                           const int k = std::clamp(static_cast<int>(inX * 3.0), 0, 2);
                                           mGridSize = k == 0 ? 128 : (k == 1 ? 64 : 32);
                                           repaint();
                                       });
    RegisterSlot<void()>("ResetEditedPoint", [this] { SelectPoint(0, true); });
    RegisterSlot<void(int)>("SetEditedPoint", [this](int inIndex) { SelectPoint(inIndex, true); });
    // While this flag is set, OnPointChanged does not copy a point's new value into the
    // edited-point parameters.
    RegisterSlot<void(int)>("UpdatingParamBlock", [this](int inOn) { mUpdatingParamBlock = inOn > 0; });
    SetStatus(3);
}

BasicMultiPointEnvelopEditor::~BasicMultiPointEnvelopEditor() = default;

std::unique_ptr<UI::SmartComponent> BasicMultiPointEnvelopEditor::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // A single binding may arrive as mId alone; -1 marks that there is none. The order of ids
    // fixes the positions used throughout the editor.
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    auto editor = std::make_unique<BasicMultiPointEnvelopEditor>(ioRequest.mTitle, params.mGenerator, ids);
    if (IPresetManager* presets = ioRequest.mBuilder.GetPresetManager())
        editor->SetUndoSystem(presets->GetUndoSystem());
    editor->InitEditorFromXML(editor->GetRoleNames(params.mTitles), &ioRequest.mNode, shared);
    return editor;
}

// Titles replace controller names position by position, and a blank title keeps the controller's
// own name. With titles {"", "Edited X"}, position 0 keeps its name and position 1 is matched as
// "Edited X".
std::vector<std::string> BasicMultiPointEnvelopEditor::GetRoleNames(const std::vector<std::string>& inTitles) const
{
    std::vector<std::string> names = GetBoundParamNames();
    for (size_t i = 0; i < names.size() && i < inTitles.size(); ++i)
        if (!inTitles[i].empty())
            names[i] = inTitles[i];
    return names;
}

std::vector<std::string> BasicMultiPointEnvelopEditor::GetBoundParamNames() const
{
    std::vector<std::string> names;
    // A slot without a controller still yields an empty name, because dropping it would shift the
    // positions of all later parameters.
    for (const UI::ParamSlot& slot : GetParamSlots())
        names.push_back(slot.mController != nullptr ? slot.mController->GetName() : std::string());
    return names;
}

// ---- parameters ----------------------------------------------------------------------------

UI::IParameterController* BasicMultiPointEnvelopEditor::ControllerAt(int inPosition) const
{
    const auto& slots = GetParamSlots();
    return inPosition >= 0 && static_cast<size_t>(inPosition) < slots.size()
               ? slots[static_cast<size_t>(inPosition)].mController.get()
               : nullptr;
}

float BasicMultiPointEnvelopEditor::ValueAt(int inPosition) const
{
    const UI::IParameterController* controller = ControllerAt(inPosition);
    if (controller == nullptr)
        return 0.0f;
    const float value = controller->GetNormalizedValue();
    // NaN and infinity become 0 here, since later code converts these values to int, which is
    // undefined for them.
    return std::isfinite(value) ? value : 0.0f;
}

void BasicMultiPointEnvelopEditor::WriteAt(int inPosition, float inValue)
{
    if (UI::IParameterController* controller = ControllerAt(inPosition))
        controller->SetValueFromGui(inValue, true);
}

// Maps a normalized value to a step: 0.2 with 16 steps gives round(0.2 * 15) = 3. A continuous
// parameter is treated as if it had one step per possible point. Fewer than two steps leave no
// choice, so the result is 0.
int BasicMultiPointEnvelopEditor::DiscreteIndex(int inPosition) const
{
    const UI::IParameterController* controller = ControllerAt(inPosition);
    if (controller == nullptr)
        return 0;
    const int steps = controller->IsDiscrete() ? controller->GetItemCount() : mSettings.mMaxPoints;
    if (steps < 2)
        return 0;
    return std::clamp(juce::roundToInt(ValueAt(inPosition) * static_cast<float>(steps - 1)), 0, steps - 1);
}

// With levels the list interleaves x and y, so point 3 has its x at position 6; without levels it
// is at position 3.
int BasicMultiPointEnvelopEditor::XPosition(int inIndex) const
{
    return WithLevel() ? 2 * inIndex : inIndex;
}

bool BasicMultiPointEnvelopEditor::IsBusy() const
{
    UI::IParameterController* first = ControllerAt(0);
    // With no controller at position 0 there is nothing to ask, and the editor counts as not busy.
    return first != nullptr && first->ForwardQuery();
}

bool BasicMultiPointEnvelopEditor::IsPresetBusy() const
{
    UI::IParameterController* first = ControllerAt(0);
    return first != nullptr && first->ForwardSecondQuery();
}

int BasicMultiPointEnvelopEditor::GetNbPoints()
{
    // The parameter holds the index of the last active point, so a stored index of 3 means four
    // points.
    return DiscreteIndex(mRoles.mActiveCount) + 1;
}

float BasicMultiPointEnvelopEditor::GetPointX(int inIndex)
{
    return ValueAt(XPosition(inIndex));
}

float BasicMultiPointEnvelopEditor::GetPointY(int inIndex)
{
    return WithLevel() ? ValueAt(YPosition(inIndex)) : 0.5f;
}

float BasicMultiPointEnvelopEditor::GetSegmentBend(int inIndex)
{
    // Bends begin after two positions for each possible point: with 16 points, segment 0 is at
    // position 32. An editor without tension reports the neutral 0.5, which OnBendChanged would
    // map to a bend of 0.
    return mHasTension ? ValueAt(2 * mSettings.mMaxPoints + inIndex) : 0.5f;
}

float BasicMultiPointEnvelopEditor::GetRandX(int inIndex)
{
    // mRandomness maps a point's axis to a parameter position, with -1 for unbound. Its entries
    // interleave x and y just as the point positions do, and an unbound entry reads as no
    // randomness.
    const size_t entry = static_cast<size_t>(WithLevel() ? 2 * inIndex : inIndex);
    return entry < mRandomness.size() && mRandomness[entry] >= 0 ? ValueAt(mRandomness[entry]) : 0.0f;
}

float BasicMultiPointEnvelopEditor::GetRandY(int inIndex)
{
    const size_t entry = static_cast<size_t>(2 * inIndex + 1);
    return WithLevel() && entry < mRandomness.size() && mRandomness[entry] >= 0 ? ValueAt(mRandomness[entry]) : 0.0f;
}

// Pulls a pixel to the nearest grid line when it is closer than mMagnetism, measured in cells.
// With an extent of 400, 32 cells and a magnetism of 0.2, pixel 52 is 4.16 cells; the distance
// 0.16 is small enough, so it becomes 400 * 4 / 32 = 50.
void BasicMultiPointEnvelopEditor::Snap(int& ioPixel, int inExtent, int inCells) const
{
    if (inExtent <= 0 || inCells <= 0)
        return;
    const float e = static_cast<float>(ioPixel) / static_cast<float>(inExtent) * static_cast<float>(inCells);
    const float r = RoundHalfAway(e);
    ioPixel = static_cast<int>(static_cast<float>(inExtent) * (std::fabs(r - e) < mMagnetism ? r : e) /
                               static_cast<float>(inCells));
}

float BasicMultiPointEnvelopEditor::PixelToPointX(int inX, int inPreviousPoint)
{
    const int w = getWidth();
    // Without a width no pixel has a place on the time axis.
    if (w <= 0)
        return 0.0f;
    if (mSnapping && mGridSize > 0)
    {
        const float e = static_cast<float>(inX) / static_cast<float>(w) * static_cast<float>(mGridSize);
        const float r = RoundHalfAway(e);
        // Snapping here works on the fraction itself, so a hit returns an exact grid value without
        // pixel rounding: pixel 52 of 400 with 32 cells gives 4 / 32 = 0.125.
        return (std::fabs(r - e) < mMagnetism ? r : e) / static_cast<float>(mGridSize);
    }
    if (!(mSettings.mXRelative && mSettings.mUsingRates))
        return static_cast<float>(inX) / static_cast<float>(w);
    // In rate mode x is a distance from the previous point, in units of one equal share of the
    // width. With a width of 300 and 4 points the unit is 100, so a pixel at 150 after a point at
    // 120 gives 0.3, or 0.7 with inverted rates.
    const int u = mSettings.mMaxPoints > 1 ? w / (mSettings.mMaxPoints - 1) : w;
    const int d = inPreviousPoint > 0 ? PointXToPixel(inPreviousPoint) : 0;
    float e = u > 0 ? static_cast<float>(inX - d) / static_cast<float>(u) : 0.0f;
    if (mSettings.mInvertedRates)
        e = 1.0f - e;
    return std::clamp(e, 0.0f, 1.0f);
}

float BasicMultiPointEnvelopEditor::PixelToPointY(int inY)
{
    const float p = static_cast<float>(GetPointSize());
    const float span = static_cast<float>(getHeight()) - p;
    // Levels span the height less one point size, so that a point at either extreme stays fully
    // visible. With a height of 220 and a size of 20, y 10 is level 1, y 210 is level 0 and y 60
    // is 0.75. If no span is left, the middle is returned.
    return span > 0.0f ? 1.0f - (static_cast<float>(inY) - p / 2.0f) / span : 0.5f;
}

int BasicMultiPointEnvelopEditor::PointXToPixel(int inIndex)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mPointX.size())
        return 0;
    const float x = mPointX[static_cast<size_t>(inIndex)];
    if (!(mSettings.mXRelative && mSettings.mUsingRates))
        return static_cast<int>(static_cast<float>(getWidth()) * x);
    if (inIndex < 1 || inIndex >= mNbActivePoints)
        return 0;
    const int u = mSettings.mMaxPoints > 1 ? getWidth() / (mSettings.mMaxPoints - 1) : getWidth();
    // In rate mode the position builds on the previous point's current centre. That point must be
    // placed first, and moving one point shifts those after it.
    return PointCentre(inIndex - 1).x + static_cast<int>(static_cast<float>(u) * (mSettings.mInvertedRates ? 1.0f - x : x));
}

int BasicMultiPointEnvelopEditor::PointYToPixel(int inIndex)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mPointY.size())
        return 0;
    const float p = static_cast<float>(GetPointSize());
    // Inverse of PixelToPointY: level 0.75 with a height of 220 and a size of 20 gives 10 + 0.25 *
    // 200 = 60.
    return static_cast<int>(p / 2.0f + (1.0f - mPointY[static_cast<size_t>(inIndex)]) *
                                           (static_cast<float>(getHeight()) - p));
}

void BasicMultiPointEnvelopEditor::WritePoint(int inIndex)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mPointX.size())
        return;
    const auto u = static_cast<size_t>(inIndex);
    WriteAt(XPosition(inIndex), mPointX[u]);
    if (WithLevel())
        WriteAt(YPosition(inIndex), mPointY[u]);
    // The edited-point parameters mirror the selected point, so they have to be written along with
    // it.
    if (inIndex == mEditedPoint)
    {
        WriteAt(mRoles.mEditedX, mPointX[u]);
        WriteAt(mRoles.mEditedY, mPointY[u]);
    }
}

void BasicMultiPointEnvelopEditor::WriteNbPoints()
{
    const int maxPoints = mSettings.mMaxPoints;
    // Inverse of GetNbPoints when the parameter has one step per possible point: 4 active points
    // of 16 are stored as 3 / 15 = 0.2.
    WriteAt(mRoles.mActiveCount,
            maxPoints > 1 ? static_cast<float>(mNbActivePoints - 1) / static_cast<float>(maxPoints - 1) : 0.0f);
}

void BasicMultiPointEnvelopEditor::WriteSegmentBend(int inIndex)
{
    const BendableSegment* segment = GetSegmentChild(inIndex);
    // Only segments between two active points are written; the last active point starts none.
    if (segment == nullptr || inIndex + 1 >= mNbActivePoints)
        return;
    const float maxTension = mSettings.mMaxTension;
    float& bend = mSegmentBend[static_cast<size_t>(inIndex)];
    // Maps a bend from -max..max to 0..1: with a maximum of 5, a bend of 2.5 becomes 7.5 / 10 =
    // 0.75. A maximum of 0 would divide by zero. The cached value is kept even if there is no
    // tension parameter to receive it.
    bend = maxTension != 0.0f ? (segment->GetBend() + maxTension) / (2.0f * maxTension) : 0.0f;
    if (mHasTension)
        WriteAt(2 * mSettings.mMaxPoints + inIndex, bend);
}

void BasicMultiPointEnvelopEditor::WriteRandomness(int inIndex)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mRandX.size())
        return;
    const auto u = static_cast<size_t>(inIndex);
    const size_t entry = static_cast<size_t>(WithLevel() ? 2 * inIndex : inIndex);
    // An entry may still hold -1 for an unbound axis; WriteAt ignores that position.
    if (entry < mRandomness.size())
        WriteAt(mRandomness[entry], mRandX[u]);
    if (WithLevel() && entry + 1 < mRandomness.size())
        WriteAt(mRandomness[entry + 1], mRandY[u]);
}

void BasicMultiPointEnvelopEditor::WriteAddedPoint(int inIndex)
{
    const int maxPoints = mSettings.mMaxPoints;
    if (maxPoints > 1)
        WriteAt(mRoles.mAddedPoint, static_cast<float>(inIndex + 1) / static_cast<float>(maxPoints - 1));
}

void BasicMultiPointEnvelopEditor::WriteRemovedPoint(int inIndex)
{
    const int maxPoints = mSettings.mMaxPoints;
    if (maxPoints > 1)
        WriteAt(mRoles.mRemovedPoint, static_cast<float>(inIndex + 1) / static_cast<float>(maxPoints - 1));
}

void BasicMultiPointEnvelopEditor::OnPointAdded(int inIndex)
{
    // A transaction is opened here only if none is running. Ending one that an outer edit had
    // started would split that edit into several undo steps.
    const bool own = mUndo != nullptr && !mUndo->IsTransactionOpen();
    if (own)
        mUndo->BeginTransaction(getName().toStdString() + " : Adding Point", false);
    IMultiPointEnvelopeEditor::OnPointAdded(inIndex);
    if (own)
        mUndo->EndTransaction(false);
}

void BasicMultiPointEnvelopEditor::OnPointRemoved(int inIndex)
{
    // Same ownership rule as in OnPointAdded: whoever opened the transaction closes it.
    const bool own = mUndo != nullptr && !mUndo->IsTransactionOpen();
    if (own)
        mUndo->BeginTransaction(getName().toStdString() + " : Removing Point", false);
    IMultiPointEnvelopeEditor::OnPointRemoved(inIndex);
    if (own)
        mUndo->EndTransaction(false);
}

bool BasicMultiPointEnvelopEditor::CanRemoveLastPoint()
{
    // Each of these settings gives the last point a fixed place or level, which would pass to
    // another point if it were removed.
    return !(mSettings.mConstrainedLastPoint || mLinkFirstLast || mZeroFirstLast || mZeroLastY);
}

std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment>
BasicMultiPointEnvelopEditor::CreateSegment(const std::string& inName, int inIndex)
{
    if (mHasTension)
        return std::make_unique<BendableSegment>(inName, this, inIndex);
    return std::make_unique<NotBendableSegment>(inName, this, inIndex);
}

// ---- attributes ----------------------------------------------------------------------------

void BasicMultiPointEnvelopEditor::InitEditorFromXML(const std::vector<std::string>& inParamNames,
                                                     const Node* inNode, UI::SShared& ioShared)
{
    IMultiPointEnvelopeEditor::InitEditorFromXML(inParamNames, inNode, ioShared);
    const Node* style = ioShared.GetStyleNode(inNode);
    const auto& numbers = ioShared.mDoubleConstants;
    const std::string context = getName().toStdString();
    const int n = mSettings.mMaxPoints;
    const auto plainFlag = [&](const char* inName, bool inDefault)
    { return XMLUtils::GetBoolAttribute(inName, inNode, style, inDefault); };
    mHasTension = plainFlag("has-tension", true);
    const bool level = WithLevel();

    mRoles = Roles();
    // Starts with all entries unbound, so points without a randomness parameter read as 0.
    mRandomness.assign(static_cast<size_t>(level ? 2 * n : n), -1);
    for (size_t p = 0; p < inParamNames.size(); ++p)
    {
        const std::string& name = inParamNames[p];
        const int position = static_cast<int>(p);
        // The first matching test wins, and apart from the point count the names are matched by
        // substring or prefix. The order therefore matters: a name containing both "Scale" and
        // "Snap To Grid" takes the scale role.
        if (name == "EnvelopLastActivePointIndex")
            mRoles.mActiveCount = position;
        else if (Contains(name, "Edited Point"))
            mRoles.mEditedPoint = position;
        else if (Contains(name, "Edited X"))
            mRoles.mEditedX = position;
        else if (Contains(name, "Edited Y"))
            mRoles.mEditedY = position;
        else if (Contains(name, "Feedback Current Phase"))
            mRoles.mPlaybackSegment = position;
        else if (Contains(name, "Current Phase Position"))
            mRoles.mPlaybackPosition = position;
        else if (Contains(name, "Bipolar"))
            mRoles.mBipolar = position;
        else if (Contains(name, "Added Point"))
            mRoles.mAddedPoint = position;
        else if (Contains(name, "Removed Point"))
            mRoles.mRemovedPoint = position;
        else if (Contains(name, "LinkFirstAndLast"))
            mRoles.mLink = position;
        else if (Contains(name, "Scale"))
            mRoles.mScale = position;
        else if (Contains(name, "Snap To Grid"))
        {
            mRoles.mSnap = position;
            // The result is not used here; the grid size itself is read further down, once the
            // snap role is known.
            XMLUtils::GetRequiredAttribute("grid-size", inNode, style, context);
        }
        else if (name.rfind("RandX", 0) == 0)
        {
            const int k = NumberAfter(name, 5, context);
            // Numbers in names count from 1: "RandX3" fills entry 4 with levels and entry 2
            // without, while "RandY3" fills entry 5. Numbers beyond the maximum point count are
            // ignored.
            if (k >= 1 && k <= n)
                mRandomness[static_cast<size_t>(level ? 2 * (k - 1) : k - 1)] = position;
        }
        else if (level && name.rfind("RandY", 0) == 0)
        {
            const int k = NumberAfter(name, 5, context);
            if (k >= 1 && k <= n)
                mRandomness[static_cast<size_t>(2 * (k - 1) + 1)] = position;
        }
    }
    // Without the count, role -1 would read and write point 0's X.
    if (mRoles.mActiveCount < 0)
        THROW_EXCEPTION(context << ": no EnvelopLastActivePointIndex parameter: the editor needs it");

    mIndex = static_cast<int>(XMLUtils::GetFloatAttributeWithVariables("index", inNode, style, 1.0f, numbers, FLT_MAX));
    mDisplayColour = GetColourAttribute("display-color", inNode, style, juce::Colour(0x00000000), ioShared);
    mHighlightColour = GetColourAttribute("hl-color", inNode, style, juce::Colour(0x00000000), ioShared);
    mLinkFirstLast = plainFlag("link-first-last", false);
    mZeroFirstLast = plainFlag("zero-first-last", false);
    mZeroLastY = plainFlag("zero-last-y", false);
    mShowRandom = plainFlag("show-random", false);
    mDisplayGrid = plainFlag("display-grid", true);
    const float magnetism = XMLUtils::GetFloatAttributeWithVariables("magnetism", inNode, style, 0.2f, numbers, FLT_MAX);
    // A value outside 0..0.5 leaves the current magnetism in place. No position is more than half
    // a cell from a grid line, so a larger reach would add nothing.
    if (magnetism >= 0.0f && magnetism <= 0.5f)
        mMagnetism = magnetism;
    mDisplayFeedbackLine = plainFlag("display-feedback-line", false);
    if (mRoles.mSnap >= 0)
    {
        mGridSize = XMLUtils::GetRequiredIntAttribute("grid-size", inNode, style, numbers, context, 4096);
        mGridSizeY = XMLUtils::GetIntAttributeWithVariables("grid-size-y", inNode, style, -1, numbers, 4096);
    }
    mGridAlpha = XMLUtils::GetFloatAttributeWithVariables("grid-color-alpha", inNode, style, 0.08f, numbers, FLT_MAX);
    mGridSnapFactor = XMLUtils::GetFloatAttributeWithVariables("grid-color-alpha-snap-to-grid-factor", inNode, style,
                                                               2.5f, numbers, FLT_MAX);
    mGridQuarterFactor = XMLUtils::GetFloatAttributeWithVariables("grid-color-alpha-quarter-line-factor", inNode,
                                                                  style, 2.8f, numbers, FLT_MAX);
    mInvertLinkParam = XMLUtils::GetBoolAttributeWithConstants("invert-link-param", inNode, style, false, numbers);
    // Keeps the configured colour, because statuses 0 to 2 overwrite mSegmentColour and status 3
    // has to restore it.
    mStatusColour = mSettings.mSegmentColour;
    mFillAlpha = 0.1f * mSettings.mAlphaMultiplier;
    BuildParamIndexLists();
}

void BasicMultiPointEnvelopEditor::BuildParamIndexLists()
{
    const int n = mSettings.mMaxPoints;
    const int count = Positions();
    // Cleared first so that a second initialization does not append duplicates.
    mPointPositions.clear();
    mBendPositions.clear();
    for (int i = 0; i < n; ++i)
    {
        for (const int p : WithLevel() ? std::vector<int>{2 * i, 2 * i + 1} : std::vector<int>{i})
            if (p < count)
                mPointPositions.push_back(p);
    }
    if (mHasTension)
        for (int j = 0; j < n - 1; ++j)
            if (2 * n + j < count)
                mBendPositions.push_back(2 * n + j);
    // Two points need four positions with levels, x and y for each, and two positions without.
    if (mPointPositions.size() < (WithLevel() ? 4u : 2u))
        throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 2 points");
    if (mHasTension && mBendPositions.empty())
        throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 1 segment");
}

// ---- edits ---------------------------------------------------------------------------------

int BasicMultiPointEnvelopEditor::ConstrainPointX(int inIndex, int inX, bool inRelative)
{
    int x = inX;
    // The grid is applied first, so the base class constraint receives the snapped pixel and has
    // the last word on the result.
    if (mSnapping && mGridSize > 0)
        Snap(x, getWidth(), mGridSize);
    return IMultiPointEnvelopeEditor::ConstrainPointX(inIndex, x, inRelative);
}

int BasicMultiPointEnvelopEditor::ConstrainPointY(int, int inY)
{
    int y = inY;
    // A vertical grid size of -1, the default, turns off snapping in this direction.
    if (WithLevel() && mSnapping && mGridSizeY > 0)
        Snap(y, getHeight(), mGridSizeY);
    return y;
}

// Copies the level between the two ends and carries it through to parameter, position and
// notification. Just inTo is checked, so inFrom has to be a valid index. The cache must be set
// first, as the calls after it read from it.
void BasicMultiPointEnvelopEditor::CopyEndY(int inFrom, int inTo)
{
    if (inTo < 0 || inTo >= mNbActivePoints)
        return;
    mPointY[static_cast<size_t>(inTo)] = mPointY[static_cast<size_t>(inFrom)];
    WritePoint(inTo);
    UpdatePointPosition(inTo);
    NotifyPointMoved(inTo);
}

void BasicMultiPointEnvelopEditor::MovePoint(int inX, int inY, int inIndex, bool inWrite, bool inRelative)
{
    const int last = mNbActivePoints - 1;
    // With both ends pinned, a drag on either is dropped entirely, horizontal movement included.
    if (mZeroFirstLast && (inIndex == 0 || inIndex == last))
        return;
    IMultiPointEnvelopeEditor::MovePoint(inX, inY, inIndex, inWrite, inRelative);
    if (!WithLevel())
        return;
    // Linking copies the level alone, so the other end keeps its x. WriteAt is used on its y
    // position rather than WritePoint, which would write the x as well.
    if (mLinkFirstLast)
    {
        if (inIndex == last)
        {
            mPointY[0] = mPointY[static_cast<size_t>(last)];
            WriteAt(YPosition(0), mPointY[0]);
            UpdatePointPosition(0);
        }
        else if (inIndex == 0)
        {
            mPointY[static_cast<size_t>(last)] = mPointY[0];
            WriteAt(YPosition(last), mPointY[0]);
            UpdatePointPosition(last);
        }
    }
    // This stands after the base move, which may have given the last point another level.
    if (mZeroLastY && inIndex == last)
    {
        mPointY[static_cast<size_t>(last)] = 0.0f;
        WriteAt(YPosition(last), 0.0f);
        UpdatePointPosition(last);
    }
}

void BasicMultiPointEnvelopEditor::SetBipolar(bool inOn)
{
    IMultiPointEnvelopeEditor::SetBipolar(inOn);
    if (!mZeroFirstLast)
        return;
    for (const int end : {0, mNbActivePoints - 1})
    {
        if (end < 0)
            continue;
        // Pinned ends rest on the zero line, which lies at 0.5 in a bipolar envelope and at 0
        // otherwise.
        mPointY[static_cast<size_t>(end)] = inOn ? 0.5f : 0.0f;
        WritePoint(end);
        UpdatePointPosition(end);
        NotifyPointMoved(end);
    }
}

void BasicMultiPointEnvelopEditor::OnPointDoubleClicked(DraggablePoint& ioPoint, int inIndex,
                                                        const juce::MouseEvent& inEvent)
{
    IMultiPointEnvelopeEditor::OnPointDoubleClicked(ioPoint, inIndex, inEvent);
    const int last = mNbActivePoints - 1;
    // A double click may change the end's level, so the linked end is brought in step after the
    // base class has handled it.
    if (mLinkFirstLast && (inIndex == 0 || inIndex == last))
        CopyEndY(inIndex, inIndex == 0 ? last : 0);
}

// Moving a point changes the segments on both sides of it, so both are refreshed.
void BasicMultiPointEnvelopEditor::UpdatePointPosition(int inIndex)
{
    IMultiPointEnvelopeEditor::UpdatePointPosition(inIndex);
    const int segments = mNbActivePoints - 1;
    if (segments < 1 || inIndex < 0 || inIndex >= mNbActivePoints)
        return;
    const auto wrap = [segments](int inSegment)
    {
        // The remainder of a negative number is negative in C++, hence the correction. With 4
        // points and 3 segments, point 0 gives -1 and wraps to segment 2, while point 3 refreshes
        // segments 2 and 0, so an end also refreshes the segment at the opposite end.
        const int r = inSegment % segments;
        return r < 0 ? r + segments : r;
    };
    UpdateSegment(wrap(inIndex - 1));
    UpdateSegment(wrap(inIndex));
}

void BasicMultiPointEnvelopEditor::NotifyPointMoved(int inIndex)
{
    if (inIndex >= 0 && inIndex <= mNbActivePoints - 1)
        IMultiPointEnvelopeEditor::NotifyPointMoved(inIndex);
}

void BasicMultiPointEnvelopEditor::OnSegmentBendChanged(int inIndex)
{
    IMultiPointEnvelopeEditor::OnSegmentBendChanged(inIndex);
    // Bending a segment selects the point where it starts, as segment i runs from point i to point
    // i + 1.
    mSavedEditedPoint = inIndex;
    SelectPoint(inIndex, true);
}

void BasicMultiPointEnvelopEditor::WriteEditedPoint()
{
    UI::IParameterController* controller = ControllerAt(mRoles.mEditedPoint);
    if (controller == nullptr)
        return;
    const int m = controller->IsDiscrete() ? controller->GetItemCount() : 0;
    // Index 3 of 16 items becomes 3 / 15 = 0.2. A parameter that is not discrete, or has a single
    // item, gets 0.
    const float x = m > 1 ? static_cast<float>(mEditedPoint) / static_cast<float>(m - 1) : 0.0f;
    // The parameter is written only on a real change, while the signal below goes out each time.
    if (x != controller->GetNormalizedValue())
        controller->SetValueFromGui(x, true);
    EmitDiscreteParameterValueChanged(mEditedPoint);
}

void BasicMultiPointEnvelopEditor::SelectPoint(int inIndex, bool inNotify)
{
    if (inIndex < 0 || inIndex >= mNbActivePoints)
        return;
    IMultiPointEnvelopeEditor::SelectPoint(inIndex, inNotify);
    // Both signals are reset before one is raised, so listeners do not keep a stale state from the
    // previous selection. When just one point is active, it counts as the first.
    mFirstSelected(0);
    mLastSelected(0);
    if (inIndex == 0)
        mFirstSelected(1);
    else if (inIndex == mNbActivePoints - 1)
        mLastSelected(1);
    // Callers reacting to the edited-point parameter pass false, so the value just read is not
    // written straight back.
    if (inNotify)
        WriteEditedPoint();
    // A hidden editor leaves the edited-point parameters alone; UpdateViewFromModel likewise
    // ignores their changes while the editor is hidden.
    if (isShowing())
    {
        WriteAt(mRoles.mEditedX, mPointX[static_cast<size_t>(mEditedPoint)]);
        WriteAt(mRoles.mEditedY, mPointY[static_cast<size_t>(mEditedPoint)]);
    }
}

// ---- model updates -------------------------------------------------------------------------

float BasicMultiPointEnvelopEditor::ReadXParamValue(int32_t inParamId)
{
    const UI::IParameterController* controller = FindParamController(inParamId);
    return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
}

float BasicMultiPointEnvelopEditor::ReadYParamValue(int32_t inParamId)
{
    return ReadXParamValue(inParamId);
}

void BasicMultiPointEnvelopEditor::UpdateViewFromModel(int32_t inParamId)
{
    const int position = GetParamIdxFromId(inParamId);
    // Updates can arrive before the points have been built, when the handlers would have nothing
    // to index.
    if (position < 0 || mPointX.empty())
        return;
    const bool busy = IsBusy();
    if (position == mRoles.mActiveCount)
    {
        SetNbPoints(GetNbPoints());
        repaint();
        return;
    }
    if (position == mRoles.mEditedPoint)
    {
        // Changes to the edited-point parameters are ignored while the editor is busy, because
        // these handlers write to other parameters in turn.
        if (!busy)
            OnEditedPointChanged(position);
        return;
    }
    if (position == mRoles.mEditedX)
    {
        if (!busy && isShowing())
            OnEditedXChanged(inParamId);
        return;
    }
    if (position == mRoles.mEditedY)
    {
        if (!busy && WithLevel() && isShowing())
            OnEditedYChanged(inParamId);
        return;
    }
    if (position == mRoles.mPlaybackSegment || position == mRoles.mPlaybackPosition)
    {
        // Repainted twice on purpose: the bounds before the change erase the old marker, and those
        // after it show the new one. The margin of 2 pixels covers smoothed edges.
        repaint(GetPlaybackMarkerBounds().getSmallestIntegerContainer().expanded(2));
        if (position == mRoles.mPlaybackSegment)
            mPlaybackSegment = DiscreteIndex(position);
        else
            mPlaybackPosition = ValueAt(position);
        repaint(GetPlaybackMarkerBounds().getSmallestIntegerContainer().expanded(2));
        return;
    }
    if (position == mRoles.mBipolar)
    {
        SetBipolar(ValueAt(position) > 0.0f);
        return;
    }
    if (position == mRoles.mLink)
    {
        OnLinkChanged(position);
        return;
    }
    if (position == mRoles.mSnap)
    {
        mSnapping = ValueAt(position) > 0.0f;
        repaint();
        return;
    }
    if (position == mRoles.mScale)
    {
        // Maps 0..1 to -1..1, so 0.75 becomes 0.5 and 0.5 is neutral. All segments and the path
        // depend on the scale and are rebuilt when it changes.
        const float t = 2.0f * ValueAt(position) - 1.0f;
        if (t != mScale)
        {
            mScale = t;
            UpdateSegmentsFrom(0);
            RebuildCurvePath();
        }
        return;
    }
    // Searched after the single roles, so a position that also has a role is handled by that role.
    for (size_t j = 0; j < mBendPositions.size() && j < mSegments.size(); ++j)
        if (mBendPositions[j] == position)
        {
            OnBendChanged(j, position);
            return;
        }
    if (std::find(mPointPositions.begin(), mPointPositions.end(), position) != mPointPositions.end())
    {
        OnPointChanged(position, busy);
        return;
    }
    for (size_t p = 0; p < mRandomness.size(); ++p)
        if (mRandomness[p] == position)
        {
            OnRandomnessChanged(p);
            return;
        }
}

// The edited point's index: a point that does not exist selects the last one before it.
void BasicMultiPointEnvelopEditor::OnEditedPointChanged(int inPosition)
{
    const int n = mNbActivePoints;
    const int k = DiscreteIndex(inPosition);
    if (k >= 0 && k < n)
    {
        SelectPoint(k, false);
        mSavedEditedPoint = k;
    }
    else
    {
        const int fixed = k >= 2 ? k - 1 : 0;
        SelectPoint(fixed, false);
        mSavedEditedPoint = fixed;
        WriteEditedPoint();
    }
}

// The edited point's x, kept between its neighbours unless x is a rate.
void BasicMultiPointEnvelopEditor::OnEditedXChanged(int32_t inParamId)
{
    const int n = mNbActivePoints;
    float v = ReadXParamValue(inParamId);
    const int s = mEditedPoint;
    const auto u = static_cast<size_t>(s);
    // The first point stays at time 0, and a constrained last point at 1, whatever the parameter
    // says.
    if (s == 0)
        v = 0.0f;
    else if (mSettings.mConstrainedLastPoint && s == n - 1)
        v = 1.0f;
    else if (!(mSettings.mXRelative && mSettings.mUsingRates))
    {
        const float high = s == n - 1 ? 1.0f : mPointX[u + 1];
        // std::clamp needs a lower bound no greater than the upper one. Taking the maximum keeps
        // that true even if the neighbours are out of order for a moment.
        const float clamped = std::clamp(v, mPointX[u - 1], std::max(high, mPointX[u - 1]));
        if (clamped != v)
            WriteAt(mRoles.mEditedX, mPointX[u]);
        v = clamped;
    }
    mPointX[u] = v;
    UpdatePointPosition(s);
    NotifyPointMoved(s);
    WriteAt(XPosition(s), mPointX[u]);
    if (mSettings.mXRelative && mSettings.mUsingRates)
        UpdatePointPositionsFrom(s);
}

void BasicMultiPointEnvelopEditor::OnEditedYChanged(int32_t inParamId)
{
    const int n = mNbActivePoints;
    const int s = mEditedPoint;
    float v = ReadYParamValue(inParamId);
    // Pinned ends replace the requested level by the zero line, the same values as in SetBipolar.
    if (mZeroFirstLast && (s == 0 || s == n - 1))
        v = mSettings.mBipolar ? 0.5f : 0.0f;
    mPointY[static_cast<size_t>(s)] = v;
    UpdatePointPosition(s);
    NotifyPointMoved(s);
    WriteAt(YPosition(s), v);
}

// Linking the ends copies the first point's level and randomness onto the last.
void BasicMultiPointEnvelopEditor::OnLinkChanged(int inPosition)
{
    const int n = mNbActivePoints;
    const bool was = mLinkFirstLast;
    // The comparison acts as an exclusive or: a value of 1 links the ends, but unlinks them when
    // "invert-link-param" is set.
    mLinkFirstLast = (ValueAt(inPosition) > 0.0f) != mInvertLinkParam;
    // Copying happens only on the change from unlinked to linked, so repeated updates do not write
    // parameters again. Fewer than two points have no separate ends.
    if (mLinkFirstLast && !was && n >= 2)
    {
        const auto last = static_cast<size_t>(n - 1);
        if (mRandY[last] != mRandY[0])
        {
            mRandY[last] = mRandY[0];
            WriteRandomness(n - 1);
        }
        if (mPointY[last] != mPointY[0])
            CopyEndY(0, n - 1);
    }
}

void BasicMultiPointEnvelopEditor::OnBendChanged(size_t inSegment, int inPosition)
{
    const float value = ValueAt(inPosition);
    mSegmentBend[inSegment] = value;
    const float maxTension = std::fabs(mSettings.mMaxTension);
    // Inverse of the mapping in WriteSegmentBend: 0.75 with a maximum of 5 gives 5 * (1.5 - 1) =
    // 2.5. The limits use the absolute maximum, so a negative setting still gives std::clamp a
    // valid range.
    mSegments[inSegment]->SetBend(std::clamp(mSettings.mMaxTension * (2.0f * value - 1.0f), -maxTension, maxTension));
    UpdateSegment(static_cast<int>(inSegment));
    RebuildCurvePath();
}

// A point's x or y from its own parameter, with the constraints a model value may break.
void BasicMultiPointEnvelopEditor::OnPointChanged(int inPosition, bool inBusy)
{
    const int n = mNbActivePoints;
    const bool level = WithLevel();
    const bool presetBusy = IsPresetBusy();
    // With levels, position 7 belongs to point 3 and, being odd, is its y; without levels, the
    // position is the point index.
    const int d = level ? inPosition / 2 : inPosition;
    const bool isY = level && inPosition % 2 == 1;
    if (d >= static_cast<int>(mPointX.size()))
        return;
    const auto u = static_cast<size_t>(d);
    // Both axes are read again whichever one changed, so the cached pair matches the model before
    // the constraints are applied.
    mPointX[u] = ReadXParamValue(GetParamIdFromIdx(XPosition(d)));
    mPointY[u] = GetPointY(d);
    if (!inBusy)
    {
        if (!(mSettings.mXRelative || mSettings.mUsingRates) && mSettings.mConstrainedLastPoint && d > 0 &&
            d < n - 1 && mPointX[u] < mPointX[u - 1])
        {
            mPointX[u] = mPointX[u - 1];
            WriteAt(XPosition(d), mPointX[u]);
        }
        // The corrected level is written back as well, otherwise the parameter would go on showing
        // a value the curve does not use.
        if (level && mZeroLastY && d == n - 1 && mPointY[u] != 0.0f)
        {
            mPointY[u] = 0.0f;
            WriteAt(YPosition(d), 0.0f);
        }
    }
    if (mLinkFirstLast && isY && (d == 0 || d == n - 1))
    {
        const int other = d == 0 ? n - 1 : 0;
        // If the copy comes back as an update for the other end, the levels are equal by then and
        // the exchange stops here.
        if (mPointY[static_cast<size_t>(other)] != mPointY[u])
            CopyEndY(d, other);
    }
    UpdatePointPosition(d);
    NotifyPointMoved(d);
    if (mSettings.mUsingRates || mSettings.mXRelative)
        UpdatePointPositionsFrom(d);
    // Copying to the edited-point parameters is held back during block updates, busy states and
    // preset activity, and a value that already matches is not written.
    if (!mUpdatingParamBlock && d == mEditedPoint && !inBusy && !presetBusy)
    {
        if (!isY && ValueAt(mRoles.mEditedX) != mPointX[u])
            WriteAt(mRoles.mEditedX, mPointX[u]);
        if (isY && ValueAt(mRoles.mEditedY) != mPointY[u])
            WriteAt(mRoles.mEditedY, mPointY[u]);
    }
    repaint();
}

void BasicMultiPointEnvelopEditor::OnRandomnessChanged(size_t inIndex)
{
    const int n = mNbActivePoints;
    const bool level = WithLevel();
    // Entry 5 with levels is point 2, vertical. The index is the place in mRandomness, not a
    // parameter position.
    const int d = level ? static_cast<int>(inIndex / 2) : static_cast<int>(inIndex);
    const bool vertical = level && inIndex % 2 == 1;
    if (d >= static_cast<int>(mRandX.size()))
        return;
    const auto u = static_cast<size_t>(d);
    mRandX[u] = GetRandX(d);
    mRandY[u] = GetRandY(d);
    if (vertical && mLinkFirstLast && (d == 0 || d == n - 1))
    {
        const int other = d == 0 ? n - 1 : 0;
        // The test for a difference keeps two linked ends from updating each other without end.
        if (other >= 0 && mRandY[static_cast<size_t>(other)] != mRandY[u])
        {
            mRandY[static_cast<size_t>(other)] = mRandY[u];
            WriteRandomness(other);
            UpdatePointPosition(other);
        }
    }
    // Points that are fixed in time may not vary horizontally, so a value other than 0 is reset
    // and written back.
    if (!vertical && (d == 0 || (mSettings.mConstrainedLastPoint && d == n - 1)) && mRandX[u] != 0.0f)
    {
        mRandX[u] = 0.0f;
        WriteRandomness(d);
    }
    UpdatePointPosition(d);
}

// ---- status and drawing --------------------------------------------------------------------

void BasicMultiPointEnvelopEditor::SetStatus(int inStatus)
{
    mStatus = inStatus;
    // The false argument raises the editor without taking the keyboard focus.
    if (inStatus != 0)
        toFront(false);
    else
        toBack();
    // Status 3 is the one in which points, segments and markers can be edited; all others just
    // display the curve.
    const bool editable = inStatus == 3;
    for (auto& point : mPoints)
    {
        point->setVisible(editable);
        point->setEnabled(editable);
    }
    for (auto& segment : mSegments)
    {
        // Without tension the segments stay hidden even in the editable status.
        segment->setVisible(editable && mHasTension);
        segment->setEnabled(editable);
    }
    for (auto& marker : mMarkers)
    {
        marker->setVisible(editable);
        marker->setEnabled(editable);
    }
    mEditable = editable;
    mSettings.mDrawGlow = editable;
    mSettings.mDrawAlpha = inStatus != 0;
    switch (inStatus)
    {
    // Status 0 sets a faint colour, 51 of 255 or 20 % alpha, and leaves the fill alpha as it was.
    case 0: mSettings.mSegmentColour = mHighlightColour.withAlpha(static_cast<juce::uint8>(51)); break;
    case 1:
        mSettings.mSegmentColour = mDisplayColour;
        mFillAlpha = 0.2f * mSettings.mAlphaMultiplier;
        break;
    case 2:
        mSettings.mSegmentColour = mHighlightColour;
        mFillAlpha = 0.2f * mSettings.mAlphaMultiplier;
        break;
    case 3:
        mSettings.mSegmentColour = mStatusColour;
        mFillAlpha = 0.1f * mSettings.mAlphaMultiplier;
        break;
    default: break;
    }
    // When not editable, clicks fall through to the component behind, for the editor and its
    // children alike.
    setInterceptsMouseClicks(editable, editable);
    repaint();
}

void BasicMultiPointEnvelopEditor::SendLastPointPosition()
{
    // Answers in statuses 2 and 3 alone, so a dimmed editor stays silent. The width test prevents
    // a division by zero.
    if ((mStatus != 2 && mStatus != 3) || !isVisible() || mPoints.empty() || getWidth() <= 0)
        return;
    const DraggablePoint& last = *mPoints[static_cast<size_t>(mNbActivePoints - 1)];
    mLastPointSignal(static_cast<double>(last.getRight()) / static_cast<double>(getWidth()));
}

juce::Rectangle<float> BasicMultiPointEnvelopEditor::GetPlaybackMarkerBounds() const
{
    const int k = mPlaybackSegment;
    // Playback segments count from 1, with segment k running from point k - 1 to point k. A value
    // of 0 or one past the active points means no marker, and empty bounds are returned.
    if (k <= 0 || k >= mNbActivePoints)
        return {};
    const float x0 = static_cast<float>(PointCentre(k - 1).x);
    const float x1 = static_cast<float>(PointCentre(k).x);
    const float y0 = ScaledHeight(k - 1);
    const float y1 = ScaledHeight(k);
    // The position is a fraction of the segment: from x 100 to 200 at 0.25, the marker is at 125.
    const float u = x0 + (x1 - x0) * mPlaybackPosition;
    const BendableSegment* segment = GetSegmentChild(k - 1);
    const float maxTension = std::fabs(mSettings.mMaxTension);
    const float c = segment != nullptr ? std::clamp(segment->GetBend(), -maxTension, maxTension) : 0.0f;
    float y = y1;
    // The curve is evaluated strictly inside the segment. The ends take their known levels, and a
    // vertical segment uses that of its end point.
    if (x0 != x1 && u != x0 && u != x1)
        y = MappingTools::CurveInterpolate(x0, y0, x1, y1, u, c);
    else if (u == x0 && x0 != x1)
        y = y0;
    // The marker measures 0.4 of a point's height, so 8 pixels for a point of 20, and follows the
    // points when they are resized.
    const float v = 0.4f * static_cast<float>(mPoints.empty() ? 0 : mPoints[0]->getHeight());
    if (mDisplayFeedbackLine)
        return {u - v / 2.0f, y, 1.0f, static_cast<float>(getHeight())};
    return {u - v / 2.0f, y - v / 2.0f, v, v};
}

void BasicMultiPointEnvelopEditor::Draw(juce::Graphics& ioGraphics)
{
    const int w = getWidth();
    const int h = getHeight();
    if (mDisplayGrid && h > 0)
    {
        const juce::Colour stroke = std::as_const(*this).GetBorder().GetColour();
        // The grid gets stronger while snapping is on. With an opaque border colour, an alpha of
        // 0.08 and a factor of 2.5, the lines have alpha 51, and the emphasised ones, times 2.8,
        // have 143.
        const float factor = mGridAlpha * (mSnapping ? mGridSnapFactor : 1.0f);
        const auto alphaTimes = [](juce::Colour inColour, float inFactor)
        {
            return inColour.withAlpha(static_cast<juce::uint8>(
                std::clamp(juce::roundToInt(static_cast<float>(inColour.getAlpha()) * inFactor), 0, 255)));
        };
        const juce::Colour base = alphaTimes(stroke, factor);
        if (mGridSize > 0)
            for (int k = 1; k <= mGridSize; ++k)
            {
                const bool quarter = k % 4 == 0 && k != mGridSize;
                ioGraphics.setColour(quarter ? alphaTimes(base, mGridQuarterFactor) : base);
                ioGraphics.fillRect(k * w / mGridSize, 0, 1, h);
            }
        if (mGridSizeY > 0)
            for (int k = 1; k <= mGridSizeY; ++k)
            {
                const bool quarter = k % 4 == 0 && k != mGridSizeY;
                ioGraphics.setColour(quarter ? alphaTimes(base, mGridQuarterFactor) : base);
                ioGraphics.fillRect(0, k * h / mGridSizeY, w, 1);
            }
    }
    // Painted after the grid and before the marker, so the curve covers the grid lines and the
    // marker stays visible on the curve.
    PaintEnvelope(ioGraphics);
    if (mPlaybackSegment > 0 && mPlaybackSegment < mNbActivePoints)
    {
        ioGraphics.setColour(mSettings.mSegmentColour.withAlpha(static_cast<juce::uint8>(mSettings.mDrawGlow ? 255 : 102)));
        const juce::Rectangle<float> marker = GetPlaybackMarkerBounds();
        if (mDisplayFeedbackLine)
            ioGraphics.fillRect(marker);
        else
            ioGraphics.fillEllipse(marker);
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
