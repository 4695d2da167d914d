/*
 * Steps a discrete parameter by a fixed number of values per click. Create reads the step, the
 * wrap flag and the skip list from the element, builds the button and binds it; the constructor
 * refuses a skip list that leaves no value. A press or release then reaches AdvanceValue, which
 * turns the controller's normalized value into an index, moves it, passes over skipped indices and
 * writes the result back as one gesture. mouseDown and mouseUp share mPressTaken, so a press
 * claimed for assignment steps nothing. A slot can change the skip set at run time, so
 * AdvanceValue checks it again.
 */
#include "jucetalvesklib/src/widgets/buttons/CircularButton.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ButtonVocabulary.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib
{
namespace V = ButtonVocabulary;

namespace
{
// Brings an index into 0 to inCount - 1 by going around; inCount must be above zero.
int32_t Wrap(int64_t inIndex, int32_t inCount)
{
    // The remainder keeps the sign of the dividend, so a step below zero needs the count added:
    // with 5 values, -1 gives -1, then 4; 6 gives 1 directly.
    const int64_t wrapped = inIndex % inCount;
    return static_cast<int32_t>(wrapped < 0 ? wrapped + inCount : wrapped);
}

// Holds an index at the ends instead; inCount must be at least 1, or the bounds given to
// std::clamp would cross.
int32_t Clamp(int64_t inIndex, int32_t inCount)
{
    return static_cast<int32_t>(std::clamp<int64_t>(inIndex, 0, inCount - 1));
}
} // namespace

CircularButton::CircularButton(const std::string& inName,
                               DeclarativeUI::IParameterControllerGenerator* inGenerator,
                               int32_t inParamId, int32_t inStep, bool inWrap,
                               std::unordered_set<int32_t> inSkipped)
    : Button(inName, false), IViewControlled(inGenerator, inParamId, this), mStep(inStep),
      mWrap(inWrap), mSkipped(std::move(inSkipped))
{
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    // Without a controller the count is 0, so a non-empty skip list is refused. With 4 values, 3
    // skipped ones pass (3 > 3 is false) and 4 are refused.
    const int32_t count = controller != nullptr ? controller->GetItemCount() : 0;
    // Without skipped values a parameter that is not discrete is refused at the click, logged.
    if (!mSkipped.empty() && static_cast<int64_t>(mSkipped.size()) > static_cast<int64_t>(count) - 1)
        throw CException("[CircularButton] You should not skip as many values as the number of "
                         "discrete values of the parameter controlled",
                         "Talvesk::JuceTalveskLib::CircularButton::CircularButton", __LINE__);
}

std::unique_ptr<DeclarativeUI::SmartComponent>
CircularButton::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    const ToggleAttributes record = GetToggleAttribute(*node, shared);
    const DrawableXml::Reader read(node, style, shared);
    // An element that gives neither attribute steps forward by one value and wraps around.
    const int32_t step = read.Int(V::kStepAttributeName).value_or(1);
    const bool wrap = read.Bool(V::kWrapAttributeName).value_or(true);
    std::unordered_set<int32_t> skipped;
    if (const std::optional<std::string> values = read.Text(V::kValuesSkippedAttributeName))
    {
        const std::string& text = *values;
        size_t start = 0;
        // The bound includes text.size() so that a last piece after a trailing comma, or an empty
        // text, is still visited; empty pieces are ignored, so "1,,3" yields 1 and 3.
        while (start <= text.size())
        {
            // Without a further comma, find returns npos and min turns it into the end of the
            // text; start then becomes size + 1 and the loop ends.
            const size_t comma = std::min(text.find(',', start), text.size());
            const std::string piece = text.substr(start, comma - start);
            if (!piece.empty())
            {
                // std::stoi throws invalid_argument for text without a number and out_of_range for
                // one too large for int; both derive from std::logic_error, so one handler reports
                // either.
                try
                {
                    skipped.insert(std::stoi(piece));
                }
                catch (const std::logic_error&)
                {
                    throw CException("[CircularButton] " + ioRequest.mTitle + ": " +
                                         std::string(V::kValuesSkippedAttributeName) + " holds \"" +
                                         piece + "\", not an integer.",
                                     "Talvesk::JuceTalveskLib::CircularButton::Create", __LINE__);
                }
            }
            start = comma + 1;
        }
    }
    auto button = std::make_unique<CircularButton>(ioRequest.mTitle, &ioRequest.mBuilder,
                                                   params.mId, step, wrap, std::move(skipped));
    button->SetToggleAttributes(record);
    DeclarativeUI::InitViewControlledAttributes(node, shared, params, *button, false);
    FinishParamBinding(ioRequest, *button, *button, params);
    return button;
}

bool RegisterCircularButtonWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"circularbutton", {}, 0, &CircularButton::Create});
    return batch.Accepted();
}

void CircularButton::AdvanceValue()
{
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    const int32_t count = controller != nullptr ? controller->GetItemCount() : 0;
    // A parameter without a positive item count has no index to step, so the click ends here
    // before the helpers divide or clamp by the count.
    if (count <= 0)
    {
        TLOG("param", eLogError, "Parameter is not discrete for circular button");
        return;
    }
    float value = controller->GetNormalizedValue();
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // Cuts the range into count equal parts. With 4 values, 0.667 gives 2.67, so index 2; 1.0
    // gives 4, which Clamp brings back to 3.
    const int32_t index = Clamp(static_cast<int64_t>(std::trunc(static_cast<double>(count) *
                                                                 static_cast<double>(value))),
                                count);
    const auto next = [&](int64_t inIndex) { return mWrap ? Wrap(inIndex, count) : Clamp(inIndex, count); };
    // Added in 64 bits so that a large step cannot overflow before it is wrapped or clamped. From
    // index 3 of 4, a step of 2 wraps to 1, or stays at 3 without wrapping.
    int32_t candidate = next(static_cast<int64_t>(index) + mStep);
    // The step's size counts for the first jump; after that, skipped values are passed one at a
    // time in the step's direction. With 5 values, index 1 and step 2, a skipped 3 leads to 4.
    const int32_t direction = mStep >= 1 ? 1 : -1;
    int32_t examined = 1;
    while (mSkipped.count(candidate) != 0)
    {
        const int32_t following = next(static_cast<int64_t>(candidate) + direction);
        // At an end without wrapping, the next index is the same one, so the search stops there.
        if (following == candidate)
            break;
        // The first candidate counts as examined, so after count single steps around the ring each
        // index has been seen once and going on would loop forever.
        if (examined >= count)
        {
            // Every value is skipped: the parameter keeps its value.
            TLOG("gui", eLogError,
                 "Circular button " << getName() << ": every value is skipped, nothing written");
            return;
        }
        candidate = following;
        ++examined;
    }
    // Inverse of the index computation above: 2 of 4 values becomes 2/3. A single value would
    // divide by zero, so it is written as 0.
    const float out = count == 1 ? 0.0f
                                 : static_cast<float>(candidate) / static_cast<float>(count - 1);
    controller->BeginGesture();
    controller->SetValueFromGui(out, true);
    controller->EndGesture();
    // The signal carries the id of the first bound slot, and is sent after the gesture has ended.
    const int32_t id = GetParamSlots().empty() ? -1 : GetParamSlots().front().mParamId;
    EmitParameterValueChangedWithParamId(id, out);
}

bool CircularButton::IgnoresPress() const
{
    return !isEnabled() && !GetReactToMouseWhenDisabled();
}

void CircularButton::mouseDown(const juce::MouseEvent& inEvent)
{
    if (IgnoresPress())
        return;
    // The controller gets the press first. If it takes it, neither the pressed look nor the step
    // happens, and the stored flag makes mouseUp ignore the matching release.
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    mPressTaken = controller != nullptr &&
                  controller->SelectForAssignment(inEvent.mods.isRightButtonDown(), false);
    if (mPressTaken)
        return;
    // The toggle state serves as the pressed look here: on from press to release, independent of
    // the parameter's value.
    Button::SetToggleState(true);
    if (GetClickOnPress())
        AdvanceValue();
    SmartComponent::mouseDown(inEvent);
}

void CircularButton::mouseUp(const juce::MouseEvent& inEvent)
{
    if (IgnoresPress() || mPressTaken)
        return;
    Button::SetToggleState(false);
    if (!GetClickOnPress())
        AdvanceValue();
    // Calls the component's handler directly, so any release handling of Button does not run on
    // top of the step made here.
    SmartComponent::mouseUp(inEvent);
}

void CircularButton::Draw(juce::Graphics& ioGraphics)
{
    Button::Draw(ioGraphics);
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    // A true result leaves the fill to this method, which covers the whole bounds with the colour
    // then set in the graphics context.
    if (PaintLearnOverlayThroughImage(ioGraphics, *this, GetImageForState(GetToggleState()), bounds))
        ioGraphics.fillRect(bounds);
}

bool CircularButton::CreateSlot(const std::string& inName)
{
    if (inName == V::kSetValueSkippedSlotName)
    {
        // A flag of 1 marks the value as skipped, any other flag unmarks it; repeating a call
        // changes nothing. Values are indices from 0, compared with the candidates of AdvanceValue
        // at the next click.
        RegisterSlot<void(int, int)>(inName, DeclarativeUI::SlotFunction<void(int, int)>(
                                                 [this](int inValue, int inFlag)
                                                 {
                                                     if (inFlag == 1)
                                                         mSkipped.insert(inValue);
                                                     else
                                                         mSkipped.erase(inValue);
                                                 }));
        return true;
    }
    return Button::CreateSlot(inName);
}
} // namespace Talvesk::JuceTalveskLib
