/*
 * Draws and edits a velocity curve as draggable points, and wraps that editor in a second widget
 * that loads and saves curves through a menu. The editor keeps its points as pixel corners sorted
 * by x; mouse actions change them, ConstrainPoint keeps them in order and inside, and
 * WriteCurveToParameters sends them out as values from 0 to 1. UpdateViewFromModel goes the other
 * way and needs the point count before the coordinates. The browsable widget finds its editor and
 * list button by name once its children are loaded, and refers to curves by their index in
 * mCurves.
 */
#include "jucetalvesklib/src/widgets/keyboards/VelocityCurveEditor.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

namespace
{
// A missing attribute counts as off, and so does any text other than exactly 1, such as "true".
// The length is passed because a rapidxml value need not end in a null character.
bool FlagIsOne(const rapidxml::xml_node<char>& inNode, const char* inName)
{
    const auto* attribute = inNode.first_attribute(inName);
    return attribute != nullptr && std::string(attribute->value(), attribute->value_size()) == "1";
}
} // namespace

// ---- editor -------------------------------------------------------------------------------------

std::unique_ptr<UI::SmartComponent>
DeprecatedVelocityCurveEditor::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    return std::make_unique<DeprecatedVelocityCurveEditor>(
        ioRequest.mTitle, shared.mControllerGenerator, params.mIds,
        FlagIsOne(ioRequest.mNode, "firstxaxisfixed"),
        FlagIsOne(ioRequest.mNode, "lastxaxisfixed"));
}

DeprecatedVelocityCurveEditor::DeprecatedVelocityCurveEditor(
    const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
    const std::vector<int32_t>& inIds, bool inFirstXFixed, bool inLastXFixed)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mIds(inIds),
      mFirstXFixed(inFirstXFixed), mLastXFixed(inLastXFixed)
{
    // The feedback slots and the point count come first; without them every index is off.
    if (mIds.size() < kFirstPointParam)
        THROW_EXCEPTION("Velocity curve editor - needs at least 129 parameters, " << mIds.size()
                                                                                  << " given");
    // What follows the first point parameter is x and y in turn, so an odd remainder would leave a
    // point without its y. The size check above has to come first: the subtraction is unsigned and
    // would wrap on a shorter list.
    if ((mIds.size() - kFirstPointParam) % 2 != 0)
        THROW_EXCEPTION("Velocity curve editor - Wrong number of curve parameters");
    // The parameter list sets the limit: 20 ids after the fixed part allow 10 points.
    mMaxPoints = (mIds.size() - kFirstPointParam) / 2;
}

// Keeps the points in proportion to the widget: a picture 20 wide loaded at height 200 gives 30 at
// height 300.
int32_t DeprecatedVelocityCurveEditor::PointSize() const
{
    return getHeight() * mPointSizeAtLoad / std::max(mInitialHeight, 1);
}

void DeprecatedVelocityCurveEditor::UpdateAfterChildrenLoading()
{
    // PointSize depends on both members, and placing a point depends on PointSize, so they are set
    // before ResetPoints.
    mInitialHeight = std::max(getHeight(), 1);
    const juce::Image image = GetImage("bg-image");
    mPointSizeAtLoad = image.isValid() ? image.getWidth() : 40;
    ResetPoints();
    // The count is applied first, since it creates the points; a coordinate whose point does not
    // exist yet would be dropped. The coordinates then follow from left to right.
    UpdateViewFromModel(mIds[kFeedbackCount]);
    for (size_t i = kFirstPointParam; i < mIds.size(); ++i)
        UpdateViewFromModel(mIds[i]);
}

// Takes fractions of the free area, which is the widget less one point size, with inB measured
// from the top. At width 420 and point size 20, inA 0.5 gives x 200. Values outside 0 to 1 are not
// limited here; callers clamp them or run ConstrainAll.
void DeprecatedVelocityCurveEditor::AddPoint(float inA, float inB)
{
    const int32_t s = PointSize();
    const juce::Point<int> point(static_cast<int>(static_cast<float>(getWidth() - s) * inA),
                                 static_cast<int>(static_cast<float>(getHeight() - s) * inB));
    // Keeps mPoints sorted by x, which drawing and the neighbour limits rely on. A point with an x
    // already present goes after the existing ones.
    const auto after =
        std::upper_bound(mPoints.begin(), mPoints.end(), point,
                         [](const auto& inA2, const auto& inB2) { return inA2.x < inB2.x; });
    mPoints.insert(after, point);
    repaint();
}

// Leaves the straight rising line: bottom left to top right, as y counts downwards in pixels.
void DeprecatedVelocityCurveEditor::ResetPoints()
{
    mPoints.clear();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    ConstrainAll();
}

// Holds a point between its neighbours' x, so moving it cannot change its index. The end points
// have the widget's edge as their outer limit, or are pinned to it when their x is fixed.
void DeprecatedVelocityCurveEditor::ConstrainPoint(size_t inIndex, int32_t inX, int32_t inY)
{
    if (inIndex >= mPoints.size())
        return;
    const int32_t s = PointSize();
    const int32_t right = getWidth() - s;
    int32_t lo = 0;
    int32_t hi = 0;
    // The first point is handled before the last, so a curve of a single point takes this branch
    // and may move as far as the right edge.
    if (inIndex == 0)
        hi = mFirstXFixed ? 0 : (mPoints.size() > 1 ? mPoints[1].x : right);
    else if (inIndex == mPoints.size() - 1)
    {
        hi = right;
        lo = mLastXFixed ? right : mPoints[inIndex - 1].x;
    }
    else
    {
        lo = mPoints[inIndex - 1].x;
        hi = mPoints[inIndex + 1].x;
    }
    // Not std::clamp, which requires lo <= hi: neighbours that are not yet constrained can be out
    // of order. With lo 200 and hi 150 the result is 150.
    const int32_t x = std::min(std::max(inX, lo), hi);
    const int32_t y = std::clamp(inY, 0, std::max(getHeight() - s, 0));
    mPoints[inIndex] = {x, y};
}

void DeprecatedVelocityCurveEditor::ConstrainAll()
{
    // Goes from left to right, so the left limit of a point comes from a neighbour that has
    // already been corrected.
    for (size_t i = 0; i < mPoints.size(); ++i)
        ConstrainPoint(i, mPoints[i].x, mPoints[i].y);
    repaint();
}

void DeprecatedVelocityCurveEditor::LoadCurve(const CurvePoints& inPoints)
{
    mPoints.clear();
    // Curve values grow upwards and pixels downwards, hence the flip of y: a curve y of 0.75 is
    // placed at 0.25 from the top.
    for (const auto& [x, y] : inPoints)
        AddPoint(std::clamp(x, 0.0f, 1.0f), 1.0f - std::clamp(y, 0.0f, 1.0f));
    ConstrainAll();
    mModified = false;
}

// The inverse of AddPoint with y flipped back: at 200 pixels of free height, y 50 reads as 1 -
// 0.25 = 0.75. Positions are whole pixels, so a loaded value can come back slightly lower or
// higher. The minimum of 1 prevents a division by zero in a tiny widget.
CurvePoints DeprecatedVelocityCurveEditor::GetNormalizedPoints() const
{
    const int32_t s = PointSize();
    const auto w = static_cast<float>(std::max(getWidth() - s, 1));
    const auto h = static_cast<float>(std::max(getHeight() - s, 1));
    CurvePoints points;
    for (const juce::Point<int>& point : mPoints)
        points.emplace_back(static_cast<float>(point.x) / w,
                            1.0f - static_cast<float>(point.y) / h);
    return points;
}

void DeprecatedVelocityCurveEditor::WriteCurveToParameters()
{
    const auto count = static_cast<float>(mPoints.size());
    // The count travels as a share of the maximum: 5 points of 10 are written as 0.5. A controller
    // with 11 items reads that back as floor(5.5) = 5.
    SetParamValue(mIds[kFeedbackCount],
                  mMaxPoints == 0 ? 0.0f : count / static_cast<float>(mMaxPoints), false);
    const CurvePoints points = GetNormalizedPoints();
    // Pairs beyond the current points keep their former values; the count tells how many pairs
    // matter.
    for (size_t i = 0; i < points.size() && i < mMaxPoints; ++i)
    {
        SetParamValue(mIds[kFirstPointParam + 2 * i], points[i].first, false);
        SetParamValue(mIds[kFirstPointParam + 2 * i + 1], points[i].second, false);
    }
}

void DeprecatedVelocityCurveEditor::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t index = GetParamIdxFromId(inParamId);
    // Feedback slots do not shape the curve. The comparison is signed so that a negative index,
    // for an id not in the list, is dropped here too.
    if (index < static_cast<int32_t>(kFeedbackCount))
        return;
    const auto slot = static_cast<size_t>(index);
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    if (slot == kFeedbackCount)
    {
        const int32_t items = controller->GetItemCount();
        const int32_t n = items < 1
                              ? 0
                              : std::clamp(static_cast<int32_t>(std::floor(
                                               static_cast<float>(items) * controller->GetValue())),
                                           0, items - 1);
        // An unchanged count must not reset the curve, or the editor's own writes could wipe the
        // points being edited. Counts below 2 are ignored because a curve needs both ends.
        if (static_cast<size_t>(n) == mPoints.size() || n < 2)
            return;
        ResetPoints();
        // The extra points wait at the right edge until their coordinates arrive. Being there,
        // they do not limit the points to their left, which can take their x one after another.
        for (int32_t i = 2; i < n; ++i)
            AddPoint(1.0f, 1.0f);
        repaint();
        return;
    }
    // Both halves of a pair lead to the same point: offsets 4 and 5 after the first point
    // parameter give k = 2. Either change reads x and y together.
    const size_t k = (slot - kFirstPointParam) / 2;
    if (k >= mPoints.size())
        return;
    const UI::IParameterController* x = FindParamController(mIds[kFirstPointParam + 2 * k]);
    const UI::IParameterController* y = FindParamController(mIds[kFirstPointParam + 2 * k + 1]);
    if (x == nullptr || y == nullptr)
        return;
    const int32_t s = PointSize();
    const juce::Point<int> target(
        static_cast<int>(x->GetValue() * static_cast<float>(getWidth() - s)),
        static_cast<int>((1.0f - y->GetValue()) * static_cast<float>(getHeight() - s)));
    if (mPoints[k] != target)
    {
        // The stored position is taken as it comes and then constrained with the rest, so
        // parameter values that are out of order cannot break the sorting.
        mPoints[k] = target;
        ConstrainAll();
    }
}

// Points are squares placed by their top left corner. Where two overlap, the one with the lower
// index wins; -1 means none was hit.
int32_t DeprecatedVelocityCurveEditor::PointAt(juce::Point<int> inPosition) const
{
    const int32_t s = PointSize();
    for (size_t i = 0; i < mPoints.size(); ++i)
        if (juce::Rectangle<int>(mPoints[i].x, mPoints[i].y, s, s).contains(inPosition))
            return static_cast<int32_t>(i);
    return -1;
}

void DeprecatedVelocityCurveEditor::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    const int32_t hit = PointAt(inEvent.getPosition());
    if (hit != -1)
    {
        if (inEvent.mods.isRightButtonDown())
        {
            // The ends stay.
            if (hit > 0 && static_cast<size_t>(hit) + 1 < mPoints.size())
                mPoints.erase(mPoints.begin() + hit);
            repaint();
            WriteCurveToParameters();
            return;
        }
        mDragged = hit;
        // Remembers the corner at the press, so mouseDrag can add the whole offset to it. The
        // point then moves with the pointer without jumping to be centred under it.
        mDragStart = mPoints[static_cast<size_t>(hit)];
        return;
    }
    if (!inEvent.mods.isLeftButtonDown())
        return;
    // At the limit no point is added, since there would be no parameter pair to hold it.
    if (mPoints.size() < mMaxPoints)
    {
        const int32_t s0 = mPoints.empty() ? PointSize() : PointSize();
        const auto w = static_cast<float>(std::max(getWidth() - s0, 1));
        const auto h = static_cast<float>(std::max(getHeight() - s0, 1));
        // Subtracting half the size centres the new point under the pointer: at x 110 with size 20
        // and 400 free pixels it is 100 / 400 = 0.25, corner 100. A click near an edge can fall
        // below 0 or above 1, which ConstrainAll puts right.
        AddPoint((inEvent.position.x - static_cast<float>(s0 / 2)) / w,
                 (inEvent.position.y - static_cast<float>(s0 / 2)) / h);
        mModified = true;
        ConstrainAll();
    }
    WriteCurveToParameters();
}

void DeprecatedVelocityCurveEditor::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    if (mDragged < 0)
        return;
    // mDragged stays valid throughout the drag because ConstrainPoint stops the point at its
    // neighbours instead of letting it pass them. The parameters follow on every move, not just on
    // release.
    const juce::Point<int> target = mDragStart + inEvent.getOffsetFromDragStart();
    ConstrainPoint(static_cast<size_t>(mDragged), std::clamp(target.x, 0, getWidth()),
                   std::clamp(target.y, 0, getHeight()));
    repaint();
    WriteCurveToParameters();
}

void DeprecatedVelocityCurveEditor::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    mDragged = -1;
}

void DeprecatedVelocityCurveEditor::Draw(juce::Graphics& ioGraphics)
{
    if (mPoints.empty())
        return;
    // mPoints holds corners, so half a point size is added to run the line through the centres.
    const int32_t half = PointSize() / 2;
    juce::Path curve;
    juce::Path fill;
    const auto h = static_cast<float>(getHeight());
    fill.startNewSubPath(0.0f, h);
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        const juce::Point<float> centre = (mPoints[i] + juce::Point<int>(half, half)).toFloat();
        if (i == 0)
        {
            curve.startNewSubPath(centre);
            // The filled area reaches both side edges of the widget at the height of the end
            // points, while the stroked line stops at their centres.
            fill.lineTo(0.0f, centre.y);
        }
        else
            curve.lineTo(centre);
        fill.lineTo(centre);
    }
    fill.lineTo(static_cast<float>(getWidth()), static_cast<float>(mPoints.back().y + half));
    fill.lineTo(static_cast<float>(getWidth()), h);
    fill.closeSubPath();
    const juce::Colour colour = GetForeground().GetColour();
    // Fades from half of the colour's own opacity at the top to fully transparent at the bottom.
    ioGraphics.setGradientFill(juce::ColourGradient(colour.withMultipliedAlpha(0.5f), 0.0f, 0.0f,
                                                    colour.withAlpha(0.0f), 0.0f, h, false));
    ioGraphics.fillPath(fill);
    ioGraphics.setColour(colour);
    // The line is 3 pixels thick at the height the widget was loaded with and scales with it: 4.5
    // pixels at one and a half times that height.
    ioGraphics.strokePath(curve,
                          juce::PathStrokeType(3.0f * h / static_cast<float>(mInitialHeight)));
}

// ---- browsable editor ---------------------------------------------------------------------------

std::unique_ptr<UI::SmartComponent> BrowsableVelocityEditor::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    auto widget = std::make_unique<BrowsableVelocityEditor>(ioRequest.mTitle,
                                                            VelocityCurveFiles::ForProduct());
    // The curve editor child is this widget's own older editor, whatever its element says; the
    // other children are built as usual.
    ioRequest.mBuildChildren = false;
    const std::string editorName = ioRequest.mTitle + " Editor";
    for (const rapidxml::xml_node<char>* child = ioRequest.mNode.first_node(); child != nullptr;
         child = child->next_sibling())
    {
        const auto* title = child->first_attribute("title");
        // The title may contain constants, so it is resolved before comparing. The same name is
        // what UpdateAfterChildrenLoading searches for later.
        if (title != nullptr &&
            shared.ResolveConstants(std::string(title->value(), title->value_size())) == editorName)
        {
            const auto params = UI::GetParametersAttributes(child, editorName, shared, "param");
            auto* editor = new DeprecatedVelocityCurveEditor(
                editorName, shared.mControllerGenerator, params.mIds,
                FlagIsOne(*child, "firstxaxisfixed"), FlagIsOne(*child, "lastxaxisfixed"));
            widget->addAndMakeVisible(editor);
            UI::SmartComponent::GetSmartComponentAttribute(child, *editor, shared);
            widget->AddChild(editor);
        }
        else
            ioRequest.mBuilder.BuildComponentNode(*child, *widget, 1);
    }
    return widget;
}

BrowsableVelocityEditor::BrowsableVelocityEditor(const std::string& inName,
                                                 VelocityCurveFiles inFiles)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"),
      mFiles(std::move(inFiles))
{
}

BrowsableVelocityEditor::~BrowsableVelocityEditor()
{
    // The pointer is null until the children are found, and again when one was missing, so this
    // matches the AddListener call.
    if (mListButton != nullptr)
        mListButton->RemoveListener(this);
}

void BrowsableVelocityEditor::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    mEditor = dynamic_cast<DeprecatedVelocityCurveEditor*>(GetChild(name + " Editor", false));
    mListButton = dynamic_cast<Button*>(GetChild(name + " List Button", false));
    // Without both children the widget shows what it has and offers no menu.
    if (mEditor == nullptr || mListButton == nullptr)
    {
        TLOG_AT("gui", eLogError,
                name << ": needs the children \"" << name
                     << " Editor\" (a velocity curve editor) and \"" << name
                     << " List Button\" (a button)");
        // The button may exist without the editor. No listener was added to it, so it is forgotten
        // and the destructor has nothing to remove. An editor found alone is kept, and LoadProfile
        // and SaveCurrentCurve can still use it.
        mListButton = nullptr;
        return;
    }
    mListButton->AddListener(this);
    // Gives the editor its point size and its first points before a curve is loaded into it.
    mEditor->UpdateAfterChildrenLoading();
    mCurves = mFiles.Scan();
}

void BrowsableVelocityEditor::onSmartComponentClicked(UI::SmartComponent& inComponent,
                                                      const juce::MouseEvent&)
{
    if (&inComponent == mListButton)
        OpenMenu();
}

void BrowsableVelocityEditor::OpenMenu()
{
    if (mEditor == nullptr)
        return;
    // Scanned afresh at each opening, so curves saved since the last scan are listed.
    mCurves = mFiles.Scan();
    MenuModel menu = BuildVelocityCurveMenu(mCurves, mCurrentIndex, mEditor->IsModified());
    menu.mTarget = mListButton;
    ModalUi::ShowMenu(menu, *this,
                      [this](int32_t inChoice)
                      {
                          // The choice is an index into the list the menu was built from, so it is
                          // decoded and loaded before mCurves is scanned again. Choices other than
                          // loading change nothing in the editor.
                          const VelocityMenuChoice choice =
                              DecodeVelocityCurveChoice(inChoice, mCurves.size());
                          if (choice.mKind == VelocityMenuChoice::Kind::kLoad)
                              LoadProfile(choice.mCurve);
                          mCurves = mFiles.Scan();
                      });
}

bool BrowsableVelocityEditor::LoadProfile(size_t inIndex)
{
    if (mEditor == nullptr || inIndex >= mCurves.size())
        return false;
    // The editor's limit is passed on because a curve with more points would not fit its
    // parameters.
    const auto points = mFiles.Load(mCurves[inIndex], mEditor->GetMaxPointCount());
    if (!points)
    {
        // After a failed load no curve counts as current, yet the points in the editor stay as
        // they were. An index out of range, by contrast, leaves the current name and index alone.
        mCurrentName.clear();
        mCurrentIndex = -1;
        return false;
    }
    mEditor->LoadCurve(*points);
    mCurrentName = mCurves[inIndex].mName;
    mCurrentIndex = static_cast<int32_t>(inIndex);
    return true;
}

bool BrowsableVelocityEditor::SaveCurrentCurve(const std::string& inName, std::string& outError)
{
    if (mEditor == nullptr)
    {
        outError = "No velocity curve editor";
        return false;
    }
    // Saves the points as fractions, so the file does not depend on the size of the widget.
    // mCurves is not refreshed here; the next OpenMenu does that.
    return mFiles.Save(inName, mEditor->GetNormalizedPoints(), outError);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
