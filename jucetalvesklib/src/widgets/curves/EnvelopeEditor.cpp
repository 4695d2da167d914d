/*
 * Shows an envelope held in a list of parameters and lets the user drag its five handles. Values
 * come in through UpdatePoint, which copies them into mValues and has Recompute rebuild the
 * running times that GetHandle and Draw rely on. A press picks the nearest handle and stores its
 * starting values. Each drag computes new values from that start, writes them to the parameters
 * and reads them back, and the release of the button closes the gestures opened by the press.
 */
#include "jucetalvesklib/src/widgets/curves/EnvelopeEditor.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "constants/EnvelopeMixerVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/curves/GlowingPath.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
EnvelopeEditor::EnvelopeEditor(const std::string& inName,
                               const SEnvelopeEditorAttributes& inAttributes,
                               UI::IParameterControllerGenerator* inGenerator,
                               const std::vector<int32_t>& inIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mAttributes(inAttributes)
{
    if (inIds.size() < kParamCount)
        THROW_EXCEPTION("Envelope editor " << inName << " needs " << kParamCount
                                           << " parameters, got " << inIds.size());
    SetClickOnPress(true);
    // Fills mValues and mAbscissas before anything is painted. Until handle 5 has been read, the
    // later abscissas are provisional.
    for (int handle = 1; handle <= 5; ++handle)
        UpdatePoint(handle);
    repaint();
}

std::unique_ptr<UI::SmartComponent> EnvelopeEditor::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const EditorAttributes attributes(&ioRequest.mNode, shared);
    SEnvelopeEditorAttributes record;
    // The fallbacks repeat the defaults of SEnvelopeEditorAttributes, so change both together.
    record.mLineColour = attributes.Colour(
        EnvelopeMixerVocabulary::kEnvelopeEditorLineColorAttributeName, juce::Colour(0x00000000));
    record.mPrecision =
        attributes.Int(EnvelopeMixerVocabulary::kEnvelopeEditorMousePrecisionAttributeName, -1);
    record.mFinePrecision =
        attributes.Int(EnvelopeMixerVocabulary::kMousePrecisionFinetuneAttributeName, -5);
    record.mEndLevelLocked =
        attributes.Bool(EnvelopeMixerVocabulary::kY5LockedAttributeName, false);
    auto editor = std::make_unique<EnvelopeEditor>(ioRequest.mTitle, record, params.mGenerator, params.mIds);
    RegisterParamTooltip(*editor, *editor, shared.mParamTooltipManager, params);
    return editor;
}

// Reads the attributes of the element into a record, then builds the editor from it; a parameter
// list that is too short makes the constructor throw before any tooltip is registered.
float EnvelopeEditor::ReleaseDuration() const
{
    // HandlePositions makes the same choice by mode. The two must agree, or a drag would start
    // from one release and write the other.
    return mMode != 0 ? mValues[9] : mValues[7];
}

void EnvelopeEditor::Recompute()
{
    mAbscissas[0] = 0.0f;
    mAbscissas[1] = mValues[1];
    mAbscissas[2] = mAbscissas[1] + mValues[3];
    mAbscissas[3] = mAbscissas[2] + mValues[5];
    mAbscissas[4] = mAbscissas[3] + kSustainWidth;
    mAbscissas[5] = mAbscissas[4] + ReleaseDuration();
}

void EnvelopeEditor::UpdatePoint(int inHandle)
{
    const auto read = [this](size_t inPosition) { mValues[inPosition] = ValueAt(*this, inPosition); };
    switch (inHandle)
    {
    case 1: read(0); break;
    case 2: read(1); read(2); break;
    case 3: read(3); read(4); break;
    case 4: read(5); read(6); break;
    case 5:
        read(10);
        // The cast truncates, so a value of 0.9 still counts as mode 0.
        mMode = static_cast<int32_t>(mValues[10]);
        read(7);
        read(9);
        read(8);
        break;
    default: break;
    }
    // Needed whichever handle was read, because a longer stage shifts all the points after it.
    Recompute();
}

// Ignores which parameter changed and reads all handles again, as one duration or the mode can
// move several points.
void EnvelopeEditor::UpdateViewFromModel(int32_t)
{
    for (int handle = 1; handle <= 5; ++handle)
        UpdatePoint(handle);
    RepaintPaintingBounds();
}

void EnvelopeEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Truncated to whole pixels: a height of 150 gives 7.
    mHandleSize = static_cast<int>(static_cast<float>(getHeight()) * 0.05f);
    UpdateViewFromModel(-1);
}

juce::Point<float> EnvelopeEditor::GetHandle(int inHandle) const
{
    switch (inHandle)
    {
    case 1: return {mAbscissas[0], mValues[0]};
    case 2: return {mAbscissas[1], mValues[2]};
    case 3: return {mAbscissas[2], mValues[4]};
    case 4: return {mAbscissas[3], mValues[6]};
    case 5: return {mAbscissas[5], mValues[8]};
    default: return {};
    }
}

// Maps the view onto pixels 0 to size minus 1, flipping y so that high levels are at the top;
// adding 0.5 before the cast rounds to the nearest pixel. In a height of 107, level 1 lands on row
// 3 and level 0 on row 103.
juce::Point<int> EnvelopeEditor::ToPixel(juce::Point<float> inEnvelope) const
{
    const float w = static_cast<float>(getWidth() - 1);
    const float h = static_cast<float>(getHeight() - 1);
    return {static_cast<int>((inEnvelope.x - kViewMinX) / kViewRangeX * w + 0.5f),
            static_cast<int>((kViewMaxY - inEnvelope.y) / kViewRangeY * h + 0.5f)};
}

juce::Point<float> EnvelopeEditor::ToEnvelope(juce::Point<float> inPixel) const
{
    // A component without a size counts as one pixel, which avoids a division by zero.
    const float w = static_cast<float>(std::max(getWidth(), 1));
    const float h = static_cast<float>(std::max(getHeight(), 1));
    return {inPixel.x / w * kViewRangeX + kViewMinX, kViewMaxY - inPixel.y / h * kViewRangeY};
}

// Lists the parameter positions a handle edits, duration first and level second; mouseDrag depends
// on that order. Handle 1 has a level only, since it stays at time 0.
std::vector<size_t> EnvelopeEditor::HandlePositions(int inHandle) const
{
    switch (inHandle)
    {
    case 1: return {0};
    case 2: return {1, 2};
    case 3: return {3, 4};
    case 4: return {5, 6};
    // The shown release is the one dragged.
    case 5: return {mMode != 0 ? size_t{9} : size_t{7}, 8};
    default: return {};
    }
}

bool EnvelopeEditor::IsIgnoringMouse() const
{
    return !isEnabled() && !GetReactToMouseWhenDisabled();
}

void EnvelopeEditor::mouseDown(const juce::MouseEvent& inEvent)
{
    if (!IsIgnoringMouse())
    {
        const juce::Point<float> at = ToEnvelope(inEvent.position);
        int best = -1;
        float bestDistance = 0.0f;
        for (int handle = 1; handle <= 5; ++handle)
        {
            const float distance = at.getDistanceSquaredFrom(GetHandle(handle));
            // The strict comparison keeps the lower handle when two are equally near, for instance
            // when a stage has zero length and both levels match.
            if (best == -1 || distance < bestDistance)
            {
                best = handle;
                bestDistance = distance;
            }
        }
        // The limit is compared with a squared distance, so 0.01 means a reach of 0.1 in envelope
        // units, the same number for time and for level.
        if (best != -1 && bestDistance <= kGrabDistance)
        {
            mGrabbed = best;
            for (size_t position : HandlePositions(best))
                BeginGestureAt(*this, position);
            // For handles 2, 3 and 4 the index formula gives positions 1, 3 and 5, the duration of
            // the stage ending there.
            mPressDuration = best == 1 ? 0.0f
                             : best == 5 ? ReleaseDuration()
                                         : mValues[static_cast<size_t>(2 * best - 3)];
            mPressLevel = GetHandle(best).y;
            mPressPosition = at;
            mDivisor = DragDivisor(inEvent, mAttributes.mPrecision, mAttributes.mFinePrecision);
            repaint();
        }
    }
    // The base class receives the event in every case, even if no handle was hit or the mouse is
    // ignored.
    SmartComponent::mouseDown(inEvent);
}

void EnvelopeEditor::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (!IsIgnoringMouse() && mGrabbed != -1)
    {
        const juce::Point<float> at = ToEnvelope(inEvent.position);
        // Computed from the press, not from the previous drag event, so clamping and rounding do
        // not add up. The divisor is subtracted through, so a negative one follows the pointer:
        // from 0.4, a move of 0.2 gives 0.6 with -1 and 0.44 with -5.
        const float duration =
            std::clamp(mPressDuration - (at.x - mPressPosition.x) / mDivisor, 0.0f, 1.0f);
        float level = std::clamp(mPressLevel - (at.y - mPressPosition.y) / mDivisor, 0.0f, 1.0f);
        const std::vector<size_t> positions = HandlePositions(mGrabbed);
        if (mGrabbed == 1)
            WriteAt(*this, positions[0], level, false);
        else
        {
            // A locked end level still lets the release duration change; the level from the press
            // is written again.
            if (mGrabbed == 5 && mAttributes.mEndLevelLocked)
                level = mPressLevel;
            WriteAt(*this, positions[0], duration, false);
            WriteAt(*this, positions[1], level, false);
        }
        // Reads the written values back and moves the later points along before repainting.
        UpdatePoint(mGrabbed);
        repaint();
    }
    SmartComponent::mouseDrag(inEvent);
}

void EnvelopeEditor::mouseUp(const juce::MouseEvent& inEvent)
{
    if (!IsIgnoringMouse())
    {
        mPressPosition = {};
        if (mGrabbed != -1)
        {
            // Closes the same positions that mouseDown opened, so this must run before mGrabbed is
            // reset.
            for (size_t position : HandlePositions(mGrabbed))
                EndGestureAt(*this, position);
            mGrabbed = -1;
        }
    }
    SmartComponent::mouseUp(inEvent);
}

void EnvelopeEditor::Draw(juce::Graphics& ioGraphics)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    juce::Point<float> p[6];
    for (int handle = 1; handle <= 5; ++handle)
        p[handle - 1] = ToPixel(GetHandle(handle)).toFloat();
    const juce::Point<float> p3 = p[3];
    const juce::Point<float> p5 = p[4];
    // Places the control point 30% of the way across but 92% of the way to the end level, which
    // makes the curve fall fast and then flatten. From (100, 20) to (200, 120) it is (130, 112).
    const juce::Point<float> control(p3.x + 0.3f * std::abs(p5.x - p3.x), p3.y + 0.92f * (p5.y - p3.y));

    juce::Path line;
    line.startNewSubPath(p[0]);
    for (int i = 1; i <= 3; ++i)
        line.lineTo(p[i]);
    line.quadraticTo(control, p5);

    juce::Path fill;
    // Follows the line, but extends it flat to both side edges and closes it along the bottom, so
    // the area under the envelope spans the full width.
    fill.startNewSubPath(0.0f, height);
    fill.lineTo(0.0f, p[0].y);
    for (int i = 0; i <= 3; ++i)
        fill.lineTo(p[i]);
    fill.quadraticTo(control, p5);
    fill.lineTo(width, p5.y);
    fill.lineTo(width, height);
    fill.closeSubPath();

    const juce::Colour colour = mAttributes.mLineColour;
    DrawGlowingPath(ioGraphics, line, height * 0.007f, height * 0.03f, colour);
    // The casts select the 0 to 255 overload of withAlpha, not the one taking a float from 0 to 1.
    // The tint fades from 33 at the top to nothing at the bottom.
    ioGraphics.setGradientFill(juce::ColourGradient(colour.withAlpha(static_cast<juce::uint8>(33)), 0.0f,
                                                    0.0f, colour.withAlpha(static_cast<juce::uint8>(0)),
                                                    0.0f, height, false));
    ioGraphics.fillPath(fill);

    const float s = static_cast<float>(mHandleSize);
    for (int i = 0; i < 5; ++i)
    {
        const float x = p[i].x - static_cast<float>(mHandleSize / 2);
        const float y = p[i].y - static_cast<float>(mHandleSize / 2);
        ioGraphics.setColour(colour);
        ioGraphics.drawEllipse(x, y, s, s, 0.005f * height);
        // withAlpha replaces the alpha of the line colour, so the disc is half opaque whatever
        // that was.
        ioGraphics.setColour(colour.withAlpha(static_cast<juce::uint8>(128)));
        ioGraphics.fillEllipse(x + 1.0f, y + 1.0f, s - 2.0f, s - 2.0f);
    }
}

bool RegisterEnvelopeEditorWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"envelopeeditor", {}, DeclarativeUI::kOwnChildren, &EnvelopeEditor::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
