/*
 * Keeps a breakpoint curve and a flat list of parameters in step, in both directions. The
 * constructor splits the list by position into feedback, count and point pairs, and the later
 * lookups rely on that split. Mouse edits go through the base editor first and are then written
 * out whole, while UpdateViewFromModel takes one changed parameter and updates the hits, a point
 * or the whole set of points. Feedback values start a timer that fades the hits, and Draw paints
 * the ones still lit over the curve.
 */
#include "jucetalvesklib/src/widgets/curves/VelocityCurveEditor.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/curves/NoteHits.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
VelocityCurveEditor::VelocityCurveEditor(const std::string& inName, const SBasicCurveAttributes& inAttributes,
                                         UI::IParameterControllerGenerator* inGenerator,
                                         const std::vector<int32_t>& inIds, IClock& inClock)
    : BasicCurveEditor(inName, inAttributes), IViewControlled(inGenerator, inIds, this),
      mTimer([this] { TimerTick(); }, inClock)
{
    // This check has to come first: the sizes are unsigned, so with a shorter list the subtraction
    // below would wrap round and the iterator ranges would run past the end.
    if (inIds.size() <= kCountPosition)
        THROW_EXCEPTION("Velocity curve editor - needs " << kCountPosition + 1
                                                         << " parameters before its points, got " << inIds.size());
    if ((inIds.size() - kCountPosition - 1) % 2 != 0)
        THROW_EXCEPTION("Velocity curve editor - Wrong number of curve parameters");
    mFeedbackIds.assign(inIds.begin(), inIds.begin() + kFeedbackCount);
    mCountId = inIds[kCountPosition];
    mPairIds.assign(inIds.begin() + kCountPosition + 1, inIds.end());
    // The number of bound pairs sets the limit on points: 139 parameters leave 10 after the count,
    // so at most 5 points.
    SetMaxPointCount(static_cast<int>(mPairIds.size() / 2));
}

VelocityCurveEditor::~VelocityCurveEditor()
{
    // The timer's callback uses this object, so it is stopped before the members go.
    mTimer.Stop();
}

std::unique_ptr<UI::SmartComponent> VelocityCurveEditor::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    return std::make_unique<VelocityCurveEditor>(ioRequest.mTitle, ReadAttributes(ioRequest.mNode),
                                                 params.mGenerator, params.mIds);
}

// inPair counts single values, not points: point i has its x at 2i and its y at 2i + 1. Point 3
// therefore reads parameters 135 and 136.
float VelocityCurveEditor::PairValue(size_t inPair) const
{
    return ValueAt(*this, kCountPosition + 1 + inPair);
}

void VelocityCurveEditor::WritePointsToParameters()
{
    const int maximum = GetMaxPointCount();
    // The count is written as a fraction of the maximum, so 4 points of 16 give 0.25. The zero
    // case avoids a division by zero when no pairs are bound.
    WriteAt(*this, kCountPosition,
            maximum == 0 ? 0.0f : static_cast<float>(GetPointCount()) / static_cast<float>(maximum), true);
    const float width = static_cast<float>(std::max(getWidth(), 1));
    const float height = static_cast<float>(std::max(getHeight(), 1));
    for (int i = 0; i < GetPointCount() && i < maximum; ++i)
    {
        const juce::Point<int> centre = CentreOf(i);
        // Pixels are rounded to one of 128 steps and scaled back to 0..1, with y flipped so that
        // the top is 1. In a width of 254, x 100 becomes step 50 and is written as about 0.394.
        const float x = std::round(static_cast<float>(centre.x) / width * 127.0f);
        const float y = std::round((1.0f - static_cast<float>(centre.y) / height) * 127.0f);
        const size_t pair = kCountPosition + 1 + 2 * static_cast<size_t>(i);
        WriteAt(*this, pair, x * kStep, false);
        WriteAt(*this, pair + 1, y * kStep, false);
    }
}

int VelocityCurveEditor::FeedbackIndexOf(int32_t inParamId) const
{
    const auto it = std::find(mFeedbackIds.begin(), mFeedbackIds.end(), inParamId);
    return it == mFeedbackIds.end() ? -1 : static_cast<int>(it - mFeedbackIds.begin());
}

int VelocityCurveEditor::PairIndexOf(int32_t inParamId) const
{
    const auto it = std::find(mPairIds.begin(), mPairIds.end(), inParamId);
    return it == mPairIds.end() ? -1 : static_cast<int>(it - mPairIds.begin());
}

void VelocityCurveEditor::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId == -1)
        return;
    if (const int k = FeedbackIndexOf(inParamId); k >= 0)
    {
        const float v = ValueAt(*this, static_cast<size_t>(k));
        // Zero and out-of-range values light nothing, and a hit that is already fading goes on
        // fading.
        if (v <= 0.0f || v > 1.0f)
            return;
        mHits[static_cast<size_t>(k)] = kFreshHit;
        // The value itself says where along the velocity axis the bar stands; the index k only
        // picks the slot.
        mHitPositions[static_cast<size_t>(k)] = v;
        mTimer.Start(kTickMs);
    }
    if (const int c = PairIndexOf(inParamId); c >= 0)
    {
        const int t = c / 2;
        // A pair beyond the current point count is ignored here; its value is read when the count
        // grows and the points are rebuilt.
        if (t < GetPointCount())
        {
            float xv = PairValue(2 * static_cast<size_t>(t));
            const float yv = PairValue(2 * static_cast<size_t>(t) + 1);
            // The end points stay pinned to the left and right edges whatever their x parameters
            // hold, so the curve spans the full width.
            if (t == 0)
                xv = 0.0f;
            if (t == GetPointCount() - 1)
                xv = 1.0f;
            const int x = static_cast<int>(xv * static_cast<float>(getWidth()));
            const int y = static_cast<int>((1.0f - yv) * static_cast<float>(getHeight()));
            // Compared in whole pixels, so a change too small to see does not rebuild the path.
            if (CentreOf(t) != juce::Point<int>(x, y))
            {
                GetPoint(t).SetCentre(static_cast<float>(x), static_cast<float>(y));
                RebuildPath();
            }
        }
    }
    if (inParamId == mCountId)
    {
        const UI::IParameterController* count = ControllerAt(*this, kCountPosition);
        if (count == nullptr)
            return;
        int n = count->GetCurrentItemIndex();
        // A count past the pairs bound here would read parameters that do not exist.
        if (n > GetMaxPointCount())
        {
            TLOG_AT("gui", eLogError, "Velocity curve editor " << getName() << ": point count " << n
                                                               << " above " << GetMaxPointCount());
            n = GetMaxPointCount();
        }
        // A curve needs its two end points, so smaller counts leave the present one alone. An
        // unchanged count also keeps the points, whose positions follow the pair parameters
        // instead.
        if (n == GetPointCount() || n < 2)
            return;
        DeleteAllPoints();
        for (int i = 0; i < n; ++i)
        {
            const float xv = PairValue(2 * static_cast<size_t>(i));
            const float yv = PairValue(2 * static_cast<size_t>(i) + 1);
            AddPoint(static_cast<float>(static_cast<int>(xv * static_cast<float>(getWidth()))),
                     static_cast<float>(static_cast<int>((1.0f - yv) * static_cast<float>(getHeight()))));
        }
        UpdateConstraints();
    }
}

void VelocityCurveEditor::TimerTick()
{
    // A fresh hit of 20 loses one per 60 ms tick, so it is out after about 1.2 seconds. The
    // repaint below also runs on the last tick, which clears the final bar.
    if (DecayHits(mHits, kFreshHit) <= 0)
        mTimer.Stop();
    RepaintPaintingBounds();
}

void VelocityCurveEditor::mouseDown(const juce::MouseEvent& inEvent)
{
    BasicCurveEditor::mouseDown(inEvent);
    if (inEvent.mods.isLeftButtonDown())
        WritePointsToParameters();
}

void VelocityCurveEditor::OnPointDragged(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                                         const juce::MouseEvent& inEvent)
{
    // The base class moves the point first, so the values written are those after the drag step.
    BasicCurveEditor::OnPointDragged(ioPoint, inIndex, inPosition, inEvent);
    WritePointsToParameters();
}

void VelocityCurveEditor::OnPointPressed(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                                         const juce::MouseEvent& inEvent)
{
    // Other buttons stop here, and the base class does not see the press.
    if (!inEvent.mods.isRightButtonDown())
        return;
    BasicCurveEditor::OnPointPressed(ioPoint, inIndex, inPosition, inEvent);
    WritePointsToParameters();
}

void VelocityCurveEditor::UpdateAfterChildrenLoading()
{
    BasicCurveEditor::UpdateAfterChildrenLoading();
    // The count goes first because pair updates for points that do not exist yet are dropped. The
    // pairs then pin the end points, which the rebuild does not do.
    UpdateViewFromModel(mCountId);
    for (int32_t id : mPairIds)
        UpdateViewFromModel(id);
}

void VelocityCurveEditor::Draw(juce::Graphics& ioGraphics)
{
    BasicCurveEditor::Draw(ioGraphics);
    const int count = GetPointCount();
    if (count < 2)
        return;
    const int size = GetPointBaseSize() * getHeight() / std::max(GetReferenceHeight(), 1);
    const int width = getWidth();
    const int height = getHeight();
    for (size_t k = 0; k < kFeedbackCount; ++k)
    {
        if (mHits[k] <= 0)
            continue;
        const float a = static_cast<float>(mHits[k]) * 0.05f;
        const int alpha = a >= 1.0f ? 255 : juce::roundToInt(a * 255.0f);
        // The bar's range is inset by half a point at each side: with width 200, size 10 and
        // position 0.5, x is 95 + 5 = 100.
        const int x = static_cast<int>(static_cast<float>(width - size) * mHitPositions[k] +
                                       static_cast<float>(size / 2));
        // Finds the segment that holds x; at or past the last point the last segment is used.
        int j = count - 2;
        for (int i = 0; i <= count - 2; ++i)
            if (x < CentreOf(i + 1).x)
            {
                j = i;
                break;
            }
        const juce::Point<int> c0 = CentreOf(j);
        const juce::Point<int> c1 = CentreOf(j + 1);
        // Linear interpolation between the two points, from (0, 100) to (100, 0) giving y 75 at x
        // 25. Points at the same x would divide by zero, so the first one's y is taken.
        const float y = c1.x == c0.x ? static_cast<float>(c0.y)
                                     : static_cast<float>(c0.y) + static_cast<float>(c1.y - c0.y) *
                                                                       static_cast<float>(x - c0.x) /
                                                                       static_cast<float>(c1.x - c0.x);
        if (y < static_cast<float>(height))
        {
            ioGraphics.setColour(juce::Colour(0xFFD3D3D3).withAlpha(static_cast<juce::uint8>(alpha)));
            ioGraphics.fillRect(juce::Rectangle<float>(static_cast<float>(x), y, 1.0f, static_cast<float>(height) - y));
        }
    }
}

// Uses a batch of its own, apart from the one in RegisterCurveWidgets.
bool RegisterVelocityCurveEditorWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"velocitycurveeditor", {}, 0, &VelocityCurveEditor::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
