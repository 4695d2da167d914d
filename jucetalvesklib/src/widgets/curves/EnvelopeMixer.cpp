/*
 * Edits five points joined by four segments, each point being a pair of x and y parameters.
 * UpdatePoint copies a pair into mPoints, from which both Draw and the mouse handlers work. Values
 * are shown turned by about 45 degrees, so the unit square appears as a diamond; ValueToPixel and
 * PixelToValue convert in the two directions and must be changed together. A drag goes through
 * SetPointValues, which can also derive four weights from the point's position, and then reads the
 * point back. Slots switch the highlight of single segments on and off.
 */
#include "jucetalvesklib/src/widgets/curves/EnvelopeMixer.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "constants/EnvelopeMixerVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Angle in radians, about 45 degrees. ValueToPixel turns by its negative and PixelToValue by the
// angle itself, so sharing one constant keeps them inverse to each other.
constexpr double kTurn = 0.785379;
} // namespace

EnvelopeMixer::EnvelopeMixer(const std::string& inName, const SEnvelopeMixerAttributes& inAttributes,
                             UI::IParameterControllerGenerator* inGenerator,
                             const std::vector<int32_t>& inIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mAttributes(inAttributes)
{
    // Even positions hold x and odd ones y, so a missing controller at position 3 is reported as
    // Y1. The message counts points from 0, while the methods count them from 1.
    for (size_t position = 0; position < 2 * kPointCount; ++position)
        if (ControllerAt(*this, position) == nullptr)
            THROW_EXCEPTION("EnvelopeMixer::Create : unable to find parameter attached to "
                            << (position % 2 == 0 ? "X" : "Y") << position / 2);
    // The weights go to positions 10 to 13; without them a drag would write past the list.
    if (mAttributes.mComputeCoefficients && inIds.size() < kWeightsPosition + 4)
        THROW_EXCEPTION("EnvelopeMixer " << inName << ": compute-coeff needs "
                                         << kWeightsPosition + 4 << " parameters, got "
                                         << inIds.size());
    SetClickOnPress(true);
    static constexpr const std::string_view* kHighlightSlots[] = {
        &EnvelopeMixerVocabulary::kSegment1HlSlotName,
        &EnvelopeMixerVocabulary::kSegment2HlSlotName,
        &EnvelopeMixerVocabulary::kSegment3HlSlotName,
        &EnvelopeMixerVocabulary::kSegment4HlSlotName};
    static constexpr const std::string_view* kNoHighlightSlots[] = {
        &EnvelopeMixerVocabulary::kSegment1NoHlSlotName,
        &EnvelopeMixerVocabulary::kSegment2NoHlSlotName,
        &EnvelopeMixerVocabulary::kSegment3NoHlSlotName,
        &EnvelopeMixerVocabulary::kSegment4NoHlSlotName};
    for (int segment = 1; segment <= 4; ++segment)
    {
        // The segment number is captured by value, so each slot keeps its own; a reference would
        // outlive the loop variable.
        RegisterSlot<void()>(
            *kHighlightSlots[segment - 1],
            UI::SlotFunction<void()>([this, segment] { SetSegmentHighlight(segment, true); }));
        RegisterSlot<void()>(
            *kNoHighlightSlots[segment - 1],
            UI::SlotFunction<void()>([this, segment] { SetSegmentHighlight(segment, false); }));
    }
    // Runs after the controller check above, so each position read here has a controller.
    for (int point = 1; point <= static_cast<int>(kPointCount); ++point)
        UpdatePoint(point);
    repaint();
}

// Builds the mixer from the element's attributes and loads its images. A missing image file
// throws, and the mixer built so far is released by its unique_ptr.
std::unique_ptr<UI::SmartComponent> EnvelopeMixer::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const EditorAttributes attributes(&ioRequest.mNode, shared);
    SEnvelopeMixerAttributes record;
    record.mImagePath = attributes.Text(EnvelopeMixerVocabulary::kImgPathAttributeName);
    record.mPrecision =
        attributes.Int(EnvelopeMixerVocabulary::kEnvelopeMixerMousePrecisionAttributeName, -1);
    record.mFinePrecision =
        attributes.Int(EnvelopeMixerVocabulary::kMousePrecisionFinetuneAttributeName, -5);
    record.mComputeCoefficients =
        attributes.Bool(EnvelopeMixerVocabulary::kComputeCoeffAttributeName, false);
    record.mLineColour = attributes.Colour(
        EnvelopeMixerVocabulary::kEnvelopeMixerLineColorAttributeName, juce::Colour(0x00000000));
    record.mHighlightColour = attributes.Colour(EnvelopeMixerVocabulary::kHlLineColorAttributeName,
                                                juce::Colour(0x00000000));
    auto mixer = std::make_unique<EnvelopeMixer>(ioRequest.mTitle, record, params.mGenerator, params.mIds);
    // Without the attribute no image is loaded, and Draw then shows the lines alone.
    if (attributes.Find(EnvelopeMixerVocabulary::kImgPathAttributeName) != nullptr)
        for (int i = 0; i < 10; ++i)
        {
            // The path is a plain prefix with nothing inserted after it. Each point has two files
            // in a row: index 3 gives the prefix followed by "1On.png", stored as "img-path3".
            const std::string file =
                record.mImagePath + std::to_string(i / 2) + (i % 2 == 0 ? "Off.png" : "On.png");
            if (!mixer->SetImage("img-path" + std::to_string(i), file))
                THROW_EXCEPTION("Can't find image " << file << " for envelopemixer " << ioRequest.mTitle);
        }
    RegisterParamTooltip(*mixer, *mixer, shared.mParamTooltipManager, params);
    return mixer;
}

void EnvelopeMixer::UpdatePoint(int inPoint)
{
    // Points count from 1, and a number out of range is ignored. Point 3 becomes k = 2 and reads
    // positions 4 and 5.
    if (inPoint < 1 || inPoint > static_cast<int>(kPointCount))
        return;
    const auto k = static_cast<size_t>(inPoint - 1);
    mPoints[k] = {ValueAt(*this, 2 * k), ValueAt(*this, 2 * k + 1)};
}

// Reads every point again whichever parameter changed, so the id is not needed.
void EnvelopeMixer::UpdateViewFromModel(int32_t)
{
    for (int point = 1; point <= static_cast<int>(kPointCount); ++point)
        UpdatePoint(point);
    RepaintPaintingBounds();
}

// Stores the size of the first image relative to the component, and Draw multiplies it by the
// current size so that the images grow with the component. An image 40 wide in a component 400
// wide gives 0.1, hence 80 once the component is 800 wide. The factors stay at 0 without a valid
// image or a size, which also avoids dividing by zero.
void EnvelopeMixer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const juce::Image image = GetImage("img-path0");
    const bool sized = image.isValid() && getWidth() > 0 && getHeight() > 0;
    mImageWidthFactor = sized ? static_cast<float>(image.getWidth()) / static_cast<float>(getWidth()) : 0.0f;
    mImageHeightFactor = sized ? static_cast<float>(image.getHeight()) / static_cast<float>(getHeight()) : 0.0f;
}

// Turns the value about the centre (0.5, 0.5) and shrinks it by the square root of 2, so that the
// corners of the turned square still fit. Value (0, 0) goes to the middle of the left side, (1, 0)
// to the top, (1, 1) to the right and (0, 1) to the bottom. The view offset and rounding to whole
// pixels come last.
juce::Point<int> EnvelopeMixer::ValueToPixel(float inX, float inY) const
{
    const double theta = -kTurn;
    const double dx = static_cast<double>(inX) - 0.5;
    const double dy = static_cast<double>(inY) - 0.5;
    const double x = 0.5 + 0.70710677 * (std::cos(theta) * dx - std::sin(theta) * dy);
    const double y = 0.5 + 0.70710677 * (std::cos(theta) * dy + std::sin(theta) * dx);
    const double w = getWidth() - 1;
    const double h = getHeight() - 1;
    return {static_cast<int>((x - static_cast<double>(kViewMin)) / static_cast<double>(kViewRange) * w + 0.5),
            static_cast<int>((y - static_cast<double>(kViewMin)) / static_cast<double>(kViewRange) * h + 0.5)};
}

// Undoes the view mapping first, then turns back and enlarges by the square root of 2. The result
// is not clamped: a pointer outside the diamond gives values below 0 or above 1, which mouseDrag
// limits.
juce::Point<float> EnvelopeMixer::PixelToValue(float inX, float inY) const
{
    // Avoids a division by zero while the component has no size.
    const double w = std::max(getWidth(), 1);
    const double h = std::max(getHeight(), 1);
    const double sx = static_cast<double>(inX) / w * static_cast<double>(kViewRange) + static_cast<double>(kViewMin) - 0.5;
    const double sy = static_cast<double>(inY) / h * static_cast<double>(kViewRange) + static_cast<double>(kViewMin) - 0.5;
    const double phi = kTurn;
    return {static_cast<float>(0.5 + 1.4142135 * (std::cos(phi) * sx - std::sin(phi) * sy)),
            static_cast<float>(0.5 + 1.4142135 * (std::cos(phi) * sy + std::sin(phi) * sx))};
}

void EnvelopeMixer::SetSegmentHighlight(int inSegment, bool inOn)
{
    if (inSegment < 1 || inSegment > 4)
        return;
    // Each segment has its own flag, and switching one on leaves the others as they are.
    mHighlights[static_cast<size_t>(inSegment - 1)] = inOn;
    repaint();
}

// Returns the lowest segment whose flag is on, or 0 for none. With 2 and 4 both on the answer is
// 2, and 4 takes over only when 2 is switched off.
int EnvelopeMixer::GetHighlightedSegment() const
{
    for (size_t i = 0; i < mHighlights.size(); ++i)
        if (mHighlights[i])
            return static_cast<int>(i) + 1;
    return 0;
}

// Writes the parameters only; mPoints keeps the old position until UpdatePoint is called, as
// mouseDrag does next.
void EnvelopeMixer::SetPointValues(int inPoint, float inX, float inY)
{
    if (inPoint < 1 || inPoint > static_cast<int>(kPointCount))
        return;
    const auto k = static_cast<size_t>(inPoint - 1);
    WriteAt(*this, 2 * k, inX, false);
    WriteAt(*this, 2 * k + 1, inY, false);
    // Leaving here keeps the weight positions untouched, so a list without them is valid in this
    // mode.
    if (!mAttributes.mComputeCoefficients)
        return;
    // The weights follow the position just written, not the one stored before this step.
    const float x = inX;
    const float y = inY;
    // Bilinear weights of the corners (0, 0), (1, 0), (1, 1) and (0, 1), in that order. They add
    // up to 1: x = 0.25 and y = 0.5 give 0.375, 0.125, 0.125 and 0.375. All points share these
    // four positions, so the point moved last determines them.
    WriteAt(*this, kWeightsPosition, (1.0f - x) * (1.0f - y), false);
    WriteAt(*this, kWeightsPosition + 1, x * (1.0f - y), false);
    WriteAt(*this, kWeightsPosition + 2, x * y, false);
    WriteAt(*this, kWeightsPosition + 3, (1.0f - x) * y, false);
}

bool EnvelopeMixer::IsIgnoringMouse() const
{
    return !isEnabled() && !GetReactToMouseWhenDisabled();
}

void EnvelopeMixer::mouseDown(const juce::MouseEvent& inEvent)
{
    if (!IsIgnoringMouse())
    {
        // Distances are measured between values, not pixels, so the reach of a point scales with
        // the component.
        const juce::Point<float> at = PixelToValue(inEvent.position.x, inEvent.position.y);
        int best = -1;
        float bestDistance = 0.0f;
        for (size_t k = 0; k < kPointCount; ++k)
        {
            const float distance = at.getDistanceSquaredFrom(mPoints[k]);
            // With points on top of each other the strict comparison picks the lowest number.
            if (best == -1 || distance < bestDistance)
            {
                best = static_cast<int>(k) + 1;
                bestDistance = distance;
            }
        }
        if (best != -1 && bestDistance <= kGrabDistance)
        {
            mGrabbed = best;
            const auto k = static_cast<size_t>(best - 1);
            // Both coordinates are opened together because a drag writes both, even if the pointer
            // moves along one of them.
            BeginGestureAt(*this, 2 * k);
            BeginGestureAt(*this, 2 * k + 1);
            // The drag works from this pair, the point and the pointer at the press, so grabbing a
            // point off its centre does not make it jump.
            mPressPoint = mPoints[k];
            mPressPosition = at;
            mDivisor = DragDivisor(inEvent, mAttributes.mPrecision, mAttributes.mFinePrecision);
            repaint();
        }
    }
    SmartComponent::mouseDown(inEvent);
}

void EnvelopeMixer::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (!IsIgnoringMouse() && mGrabbed != -1)
    {
        const juce::Point<float> at = PixelToValue(inEvent.position.x, inEvent.position.y);
        // The offset since the press is divided by a divisor that is negative by default, which
        // turns the subtraction into a move with the pointer. From 0.3, an offset of 0.1 gives
        // 0.32 with a divisor of -5. Each coordinate is clamped on its own, so a point held at one
        // edge can still slide along it.
        const float x = std::clamp(mPressPoint.x - (at.x - mPressPosition.x) / mDivisor, 0.0f, 1.0f);
        const float y = std::clamp(mPressPoint.y - (at.y - mPressPosition.y) / mDivisor, 0.0f, 1.0f);
        SetPointValues(mGrabbed, x, y);
        // Takes the position back from the parameters, so the repaint shows what they hold.
        UpdatePoint(mGrabbed);
        repaint();
    }
    SmartComponent::mouseDrag(inEvent);
}

void EnvelopeMixer::mouseUp(const juce::MouseEvent& inEvent)
{
    if (!IsIgnoringMouse())
    {
        mPressPosition = {};
        if (mGrabbed != -1)
        {
            // Ends the gestures on the two positions opened in mouseDown; mGrabbed is cleared
            // afterwards because it supplies the index.
            const auto k = static_cast<size_t>(mGrabbed - 1);
            EndGestureAt(*this, 2 * k);
            EndGestureAt(*this, 2 * k + 1);
            mGrabbed = -1;
            repaint();
        }
    }
    SmartComponent::mouseUp(inEvent);
}

void EnvelopeMixer::Draw(juce::Graphics& ioGraphics)
{
    const float thickness = static_cast<float>(getHeight()) * 0.007f;
    const int highlighted = GetHighlightedSegment();
    for (int segment = 1; segment <= 4; ++segment)
    {
        // Segment n runs from point n to point n + 1, which are entries n - 1 and n of mPoints.
        const juce::Point<int> a = ValueToPixel(mPoints[static_cast<size_t>(segment - 1)].x,
                                                mPoints[static_cast<size_t>(segment - 1)].y);
        const juce::Point<int> b = ValueToPixel(mPoints[static_cast<size_t>(segment)].x,
                                                mPoints[static_cast<size_t>(segment)].y);
        // At most one segment gets the highlight colour, even if several flags are on.
        ioGraphics.setColour(segment == highlighted ? mAttributes.mHighlightColour : mAttributes.mLineColour);
        ioGraphics.drawLine(juce::Line<int>(a, b).toFloat(), thickness);
    }
    const int w = static_cast<int>(static_cast<float>(getWidth()) * mImageWidthFactor);
    const int h = static_cast<int>(static_cast<float>(getHeight()) * mImageHeightFactor);
    // Drawn after the lines, so that the images cover the line ends. A point whose image is not
    // valid is skipped, yet it can still be grabbed.
    for (size_t k = 0; k < kPointCount; ++k)
    {
        const bool grabbed = mGrabbed == static_cast<int>(k) + 1;
        const juce::Image image = GetImage("img-path" + std::to_string(2 * k + (grabbed ? 0 : 1)));
        if (!image.isValid())
            continue;
        const juce::Point<int> at = ValueToPixel(mPoints[k].x, mPoints[k].y);
        ioGraphics.drawImage(image, juce::Rectangle<int>(at.x - w / 2, at.y - h / 2, w, h).toFloat());
    }
}

bool RegisterEnvelopeMixerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"envelopemixer", {}, 0, &EnvelopeMixer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
