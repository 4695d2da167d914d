/*
 * Turns mouse drags on three handles into writes to four bound parameters, and paints the curve
 * those parameters describe. The parameters are addressed by position: 0 start level, 1 middle x,
 * 2 middle level, 3 end level. A press picks a handle and opens a gesture on its positions, a drag
 * writes to them, and the release closes the gesture. After each write the cached values are read
 * back before the repaint, so the drawing follows the parameters and not the mouse.
 */
#include "jucetalvesklib/src/widgets/curves/ModulationCurve.h"

#include <algorithm>
#include <cmath>

#include "constants/EnvelopeMixerVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
ModulationCurve::ModulationCurve(const std::string& inName, const SModulationCurveColours& inColours,
                                 UI::IParameterControllerGenerator* inGenerator,
                                 const std::vector<int32_t>& inIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mColours(inColours)
{
    ReadValues();
    repaint();
}

std::unique_ptr<UI::SmartComponent> ModulationCurve::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const EditorAttributes attributes(&ioRequest.mNode, shared);
    SModulationCurveColours colours;
    // The three colours fall back to fully transparent, so a part whose attribute is absent from
    // the node is not visible.
    colours.mLine = attributes.Colour(
        EnvelopeMixerVocabulary::kModulationCurveLineColorAttributeName, juce::Colour(0x00000000));
    colours.mArrow = attributes.Colour(EnvelopeMixerVocabulary::kArrowColorAttributeName,
                                       juce::Colour(0x00000000));
    colours.mBackground = attributes.Colour(EnvelopeMixerVocabulary::kBackgroundColorAttributeName,
                                            juce::Colour(0x00000000));
    auto curve = std::make_unique<ModulationCurve>(ioRequest.mTitle, colours, params.mGenerator, params.mIds);
    curve->InitMidiAssignables(&ioRequest.mBuilder.GetMidiAssignmentManager(), curve.get());
    UI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *curve, false);
    return curve;
}

// Refreshes the cached values that painting and hit testing use. It has to follow each write, or
// the handles would be drawn and grabbed at their old places.
void ModulationCurve::ReadValues()
{
    mStart = ValueAt(*this, 0);
    mMiddleX = ValueAt(*this, 1);
    mMiddleLevel = ValueAt(*this, 2);
    mEnd = ValueAt(*this, 3);
}

// The id is ignored: a change to one parameter reloads the four together.
void ModulationCurve::UpdateViewFromModel(int32_t)
{
    ReadValues();
    repaint();
}

// Maps curve units to pixels with y turned upside down, since pixel rows grow downwards. In a
// component 121 high, level 1 lands on row 0.1 / 1.2 * 120 = 10 and level 0 on row 110, which
// leaves a margin for the handles.
juce::Point<int> ModulationCurve::ToPixel(float inU, float inV) const
{
    const float w = static_cast<float>(getWidth() - 1);
    const float h = static_cast<float>(getHeight() - 1);
    return {juce::roundToInt((inU - kViewMinX) / kViewRangeX * w),
            juce::roundToInt((kViewMaxY - inV) / kViewRangeY * h)};
}

juce::Point<float> ModulationCurve::ToCurve(juce::Point<float> inPixel) const
{
    // Sizes are held at 1 or more, so a component without an area does not divide by zero.
    const float w = static_cast<float>(std::max(getWidth(), 1));
    const float h = static_cast<float>(std::max(getHeight(), 1));
    return {inPixel.x / w * kViewRangeX + kViewMinX, kViewMaxY - inPixel.y / h * kViewRangeY};
}

// The middle handle owns two parameters and the others one. The press and the release both take
// their list from here, so the gestures begun and ended match.
std::vector<size_t> ModulationCurve::GrabbedPositions() const
{
    switch (mGrabbed)
    {
    case 1: return {0};
    case 2: return {1, 2};
    case 3: return {3};
    default: return {};
    }
}

void ModulationCurve::WriteGrabbed(float inX, float inY)
{
    switch (mGrabbed)
    {
    case 1: WriteAt(*this, 0, inY, true); break;
    case 2:
        WriteAt(*this, 1, inX, true);
        WriteAt(*this, 2, inY, true);
        break;
    case 3: WriteAt(*this, 3, inY, true); break;
    default: break;
    }
}

void ModulationCurve::mouseDown(const juce::MouseEvent& inEvent)
{
    if (isEnabled())
    {
        const juce::Point<float> at = ToCurve(inEvent.position);
        // Squared distances in curve units, in handle order: start at x = 0, middle, end at x = 1.
        // On a tie the strict comparison below keeps the earlier handle.
        const float distances[] = {
            at.x * at.x + (mStart - at.y) * (mStart - at.y),
            (mMiddleX - at.x) * (mMiddleX - at.x) + (mMiddleLevel - at.y) * (mMiddleLevel - at.y),
            (1.0f - at.x) * (1.0f - at.x) + (mEnd - at.y) * (mEnd - at.y)};
        int best = 0;
        for (int i = 1; i < 3; ++i)
            if (distances[i] < distances[best])
                best = i;
        if (distances[best] <= kGrabDistance)
        {
            mGrabbed = best + 1;
            for (size_t position : GrabbedPositions())
                BeginGestureAt(*this, position);
            mPressPosition = at;
            // The start and end handles are pinned to x = 0 and x = 1. The level is the pointer's,
            // so the grabbed handle jumps to the press.
            mGrabOrigin = {mGrabbed == 1 ? 0.0f : mGrabbed == 3 ? 1.0f : at.x, at.y};
            WriteGrabbed(at.x, at.y);
            ReadValues();
            repaint();
        }
    }
    SmartComponent::mouseDown(inEvent);
}

void ModulationCurve::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (isEnabled() && mGrabbed != -1)
    {
        const juce::Point<float> at = ToCurve(inEvent.position);
        // Adds the movement since the press to the origin: pressed at level 0.4 and dragged up by
        // 0.3, the handle goes to 0.7. The clamp holds it within 0 to 1 when the pointer leaves
        // the view.
        const float x = std::clamp(mGrabOrigin.x + (at.x - mPressPosition.x), 0.0f, 1.0f);
        const float y = std::clamp(mGrabOrigin.y + (at.y - mPressPosition.y), 0.0f, 1.0f);
        WriteGrabbed(x, y);
        ReadValues();
        repaint();
    }
    SmartComponent::mouseDrag(inEvent);
}

void ModulationCurve::mouseUp(const juce::MouseEvent& inEvent)
{
    if (isEnabled())
    {
        mPressPosition = {};
        if (mGrabbed != -1)
        {
            // The gestures must end before mGrabbed is reset, because the list of positions is
            // derived from it.
            for (size_t position : GrabbedPositions())
                EndGestureAt(*this, position);
            mGrabbed = -1;
        }
    }
    SmartComponent::mouseUp(inEvent);
}

void ModulationCurve::Draw(juce::Graphics& ioGraphics)
{
    const float h = static_cast<float>(getHeight());
    ioGraphics.fillAll(mColours.mBackground);
    ioGraphics.setColour(mColours.mArrow);
    ioGraphics.drawArrow(juce::Line<int>(ToPixel(0.0f, 0.0f), ToPixel(0.0f, 1.0f)).toFloat(), 0.01f * h,
                         0.04f * h, 0.08f * h);
    ioGraphics.drawArrow(juce::Line<int>(ToPixel(0.0f, 0.5f), ToPixel(1.0f, 0.5f)).toFloat(), 0.01f * h,
                         0.04f * h, 0.08f * h);
    ioGraphics.setColour(mColours.mLine);
    const float diameter = 0.04f * h;
    const juce::Point<float> start = ToPixel(0.0f, mStart).toFloat();
    const juce::Point<float> middle = ToPixel(mMiddleX, mMiddleLevel).toFloat();
    const juce::Point<float> end = ToPixel(1.0f, mEnd).toFloat();
    for (const juce::Point<float>& handle : {start, end, middle})
        ioGraphics.fillEllipse(handle.x - diameter / 2.0f, handle.y - diameter / 2.0f, diameter, diameter);
    juce::Path curve;
    curve.startNewSubPath(start);
    // The middle handle is the Bezier control point, so the curve is pulled towards it without
    // generally passing through it. With start and end at 0 and the middle level at 1, the curve's
    // halfway point is at 0.5.
    curve.quadraticTo(middle, end);
    ioGraphics.strokePath(curve, juce::PathStrokeType(0.01f * h));
}

bool RegisterModulationCurveWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"modulation-curve", {}, DeclarativeUI::kOwnChildren, &ModulationCurve::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
