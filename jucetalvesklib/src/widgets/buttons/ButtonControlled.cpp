/*
 * Keeps a button and its bound parameter in step in both directions. Create reads the toggle and
 * parameter attributes, makes the button and passes it to InitButtonControlledFromXML for the
 * rest. A click reaches the parameter through SetToggleState and UpdateModelFromView. A parameter
 * change arrives in UpdateViewFromModel, which calls the base class's SetToggleState so that
 * nothing is written back. mModelUpdates tells the mouse handlers whether a click has written
 * already, and mResetTimer drives ResetStep while the button fades to off.
 */
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ButtonVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib
{
namespace V = ButtonVocabulary;
using DeclarativeUI::SShared;

namespace
{
constexpr const char* kButtonControlledFunction = "Talvesk::JuceTalveskLib::ButtonControlled::SetButtonControlledAttributes";

std::string ButtonControlledValueOf(const rapidxml::xml_attribute<char>* inAttribute)
{
    return std::string(inAttribute->value(), inAttribute->value_size());
}

// Maps a normalised value to an item index by cutting 0..1 into inCount equal parts. With 4 items,
// 0.5 gives 2, while 1.0 gives 4 and is clamped to the last index, 3.
int32_t DiscreteIndex(float inValue, int32_t inCount)
{
    // Without items the upper bound below would be -1, and std::clamp needs its low bound not to
    // exceed its high one.
    if (inCount <= 0)
        return 0;
    const auto index = static_cast<int64_t>(std::trunc(static_cast<double>(inCount) * static_cast<double>(inValue)));
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, inCount - 1));
}
} // namespace

ButtonControlled::ButtonControlled(const std::string& inName, bool inToggle,
                                   DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                   int32_t inParamId, IClock& inClock)
    : Button(inName, inToggle), IViewControlled(inGenerator, inParamId, this),
      mResetTimer([this] { ResetStep(); }, inClock)
{
}

ButtonControlled::~ButtonControlled()
{
    // The timer's callback holds this, so no step may fire once the button is being torn down.
    mResetTimer.Stop();
}

std::unique_ptr<DeclarativeUI::SmartComponent>
ButtonControlled::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    SShared& shared = ioRequest.mBuilder.GetShared();
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const ToggleAttributes record = GetToggleAttribute(ioRequest.mNode, shared);
    // The parameter id goes in at construction because the attribute reading that follows already
    // asks the bound parameter whether it is discrete and how many items it has.
    auto button = std::make_unique<ButtonControlled>(ioRequest.mTitle, record.mToggle,
                                                     &ioRequest.mBuilder, params.mId);
    InitButtonControlledFromXML(*button, ioRequest, record, params);
    return button;
}

void ButtonControlled::InitButtonControlledFromXML(ButtonControlled& ioButton,
                                                   DeclarativeUI::WidgetRequest& ioRequest,
                                                   const ToggleAttributes& inToggle,
                                                   const DeclarativeUI::ParametersAttributes& inParams)
{
    SShared& shared = ioRequest.mBuilder.GetShared();
    ioButton.SetToggleAttributes(inToggle);
    const auto* style = shared.GetStyleNode(&ioRequest.mNode);
    const DrawableXml::Reader read(&ioRequest.mNode, style, shared);
    // The element name alone is enough to make an icon button; a plain buttoncontrolled needs the
    // flag, and a missing flag counts as false.
    if (ioRequest.mElementName == "icon-buttoncontrolled" ||
        read.Bool(V::kIsIconAttributeName).value_or(false))
        ioButton.SetIconAttributes(GetIconAttribute(ioRequest.mNode, shared));
    if (read.Bool(V::kSwitchAttributePrefix).value_or(false))
    {
        SwitchAttributes switchAttributes;
        GetSwitchAttributes(ioRequest.mNode, shared, switchAttributes);
        ioButton.SetSwitchAttributes(switchAttributes);
    }
    ioButton.SetButtonControlledAttributes(ioRequest.mNode, shared);
    DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, inParams, ioButton, false);
    FinishParamBinding(ioRequest, ioButton, ioButton, inParams);
}

bool RegisterButtonControlledWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"buttoncontrolled", {"icon-buttoncontrolled"}, 0, &ButtonControlled::Create});
    return batch.Accepted();
}

void ButtonControlled::SetButtonControlledAttributes(const Node& inNode, SShared& ioShared)
{
    const auto* style = ioShared.GetStyleNode(&inNode);
    const DrawableXml::Reader read(&inNode, style, ioShared);
    const std::string name = getName().toStdString();
    const std::string prefix = "buttoncontrolled " + name + ": ";

    if (const std::optional<bool> invert = read.Bool(V::kInvertAttributeName))
    {
        // A missing attribute leaves mInvert as it was. The refresh uses the reset time and on
        // value held at this point, as both are read further down; UpdateAfterChildrenLoading
        // refreshes again with the final ones.
        mInvert = *invert;
        UpdateViewFromModel(-1);
    }
    if (const auto* reset = read.Find(V::kAutomaticResetMsAttributeName))
    {
        const std::string text = ButtonControlledValueOf(reset);
        try
        {
            // std::stoi throws for text without a leading number and for a number beyond int; both
            // exceptions derive from std::logic_error, so the one handler covers them.
            mResetMs = std::stoi(text);
        }
        catch (const std::logic_error&)
        {
            // The conversion's own exceptions would leave the build without naming the element.
            throw CException(prefix + std::string(V::kAutomaticResetMsAttributeName) + "=\"" + text +
                                 "\" is not an integer.",
                             kButtonControlledFunction, __LINE__);
        }
    }
    const auto number = [&](const rapidxml::xml_attribute<char>* inAttribute)
    {
        return static_cast<float>(
            ArithmeticExpression::Evaluate(ButtonControlledValueOf(inAttribute), ioShared.mDoubleConstants));
    };
    // Reads one state's value from either its plain or its discrete attribute. With neither
    // present outValue keeps what it had, so the member defaults of 1 for on and 0 for off stand.
    const auto readValue =
        [&](std::string_view inPlain, std::string_view inDiscrete, bool inOn, float& outValue)
    {
        const auto* plain = read.Find(inPlain);
        const auto* discrete = read.Find(inDiscrete);
        if (plain != nullptr && discrete != nullptr)
            throw CException(prefix + std::string(inPlain) + " and " + std::string(inDiscrete) +
                                 " are exclusive.",
                             kButtonControlledFunction, __LINE__);
        if (plain != nullptr)
            // Normalised values: anything outside 0..1 would be written as is.
            outValue = std::clamp(number(plain), 0.0f, 1.0f);
        if (discrete == nullptr)
            return;
        if (!IsParamDiscrete(-1))
            throw CException(prefix + "can't use " + std::string(inDiscrete) +
                                 (inOn ? " with non-discrete parameter." : " with non-discrete parameter ") +
                                 GetParamName(-1),
                             kButtonControlledFunction, __LINE__);
        // The expression may give a fraction, which is cut: 2.9 selects item 2.
        const auto index = static_cast<int64_t>(std::trunc(number(discrete)));
        const int32_t count = GetParamNbItems(-1);
        if (index >= count)
            throw CException(prefix + "using " + std::string(inDiscrete) + "=\"" +
                                 std::to_string(index) + "\" but param has " +
                                 std::to_string(count) + " discrete values.",
                             kButtonControlledFunction, __LINE__);
        // Spreads the items evenly over 0..1: item 2 of 5 gives 2 / 4 = 0.5. A single item would
        // divide by zero and so gets 0, and a negative index is clamped to 0. DiscreteIndex turns
        // the result back into the same item: 0.5 * 5 = 2.5, cut to 2.
        outValue = count <= 1 ? 0.0f
                              : std::clamp(static_cast<float>(index) / static_cast<float>(count - 1),
                                           0.0f, 1.0f);
    };
    readValue(V::kStateOnValueAttributeName, V::kStateOnDiscreteValueAttributeName, true, mOnValue);
    readValue(V::kStateOffValueAttributeName, V::kStateOffDiscreteValueAttributeName, false,
              mOffValue);
    read.Read(V::kMidiOnlyAttributeName, mMidiOnly);
}

// The main parameter's value, made fit for comparing: 0 without a controller, otherwise within
// 0..1.
float ButtonControlled::ClampedValue()
{
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return 0.0f;
    const float value = controller->GetNormalizedValue();
    // std::clamp would pass NaN through, since each comparison with it is false.
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

float ButtonControlled::ValueOfState(bool inState) const
{
    // Inversion swaps the two values: with mInvert set, the on state gives mOffValue and the off
    // state gives mOnValue.
    return (inState != mInvert) ? mOnValue : mOffValue;
}

void ButtonControlled::UpdateModelFromView()
{
    const float value = ValueOfState(GetToggleState());
    // A parameter that holds the value already gets neither a gesture nor a signal, so calling
    // this twice for one click does no harm once the first write has taken effect.
    if (value == ClampedValue())
        return;
    // A MIDI-only button leaves the parameter untouched but still emits the signal below.
    if (!mMidiOnly)
    {
        DeclarativeUI::IParameterController& controller = GetParamController(-1);
        controller.BeginGesture();
        controller.SetValueFromGui(value, true);
        controller.EndGesture();
    }
    const DeclarativeUI::ParamSlot* slot =
        GetParamSlots().empty() ? nullptr : &GetParamSlots().front();
    EmitParameterValueChangedWithParamId(slot != nullptr ? slot->mParamId : -1,
                                         GetToggleState() ? mOnValue : mOffValue);
}

void ButtonControlled::SetToggleState(bool inState)
{
    // The qualified call changes the button itself; the write to the parameter follows, because
    // UpdateModelFromView reads the new state back through GetToggleState.
    Button::SetToggleState(inState);
    ++mModelUpdates;
    UpdateModelFromView();
}

// Derives the lit state from the parameter. The state is set through Button::SetToggleState
// throughout, since this class's own override would send the value back to the parameter.
void ButtonControlled::UpdateViewFromModel(int32_t)
{
    if (FindParamController(-1) == nullptr)
        return;
    const float value = ClampedValue();
    // For a continuous parameter, anything above 0 counts as lit, whatever the on value is.
    bool lit = value > 0.0f;
    if (IsParamDiscrete(-1))
    {
        const int32_t count = GetParamNbItems(-1);
        // A discrete parameter is lit only on the item of the on value. With 4 items and an on
        // value of 1 that is item 3, so a parameter at 0.67, item 2, leaves it unlit.
        lit = DiscreteIndex(mOnValue, count) == DiscreteIndex(value, count);
    }
    if (lit != GetToggleState())
        EmitParameterValueChanged(value);
    const bool target = lit != mInvert;
    if (target)
    {
        Button::SetToggleState(true);
        // Without this stop, a fade begun earlier would go on and switch the button off again.
        mResetTimer.Stop();
        // A fade cut short leaves the button at full opacity.
        setAlpha(1.0f);
        return;
    }
    // Without a reset time the button goes off at once.
    if (mResetMs <= 0)
    {
        Button::SetToggleState(false);
        return;
    }
    mResetTimer.Stop();
    // One step per started 10 ms: a reset time of 95 ms gives 10 steps.
    mStepsLeft = static_cast<int32_t>(std::ceil(static_cast<float>(mResetMs) * 0.1f));
    // The button keeps its on state while it fades, so another off update during the fade finds it
    // on and starts over from full opacity.
    mStartLevel = GetToggleState() ? 1.0f : 0.0f;
    setAlpha(1.0f);
    mResetTimer.Start(std::min(mResetMs, 10));
}

// One step of the fade. The timer is stopped first and started again only while steps remain.
void ButtonControlled::ResetStep()
{
    mResetTimer.Stop();
    const float steps = std::ceil(static_cast<float>(mResetMs) * 0.1f);
    // For 30 ms there are 3 steps, and a button that was on goes through opacities 2/3, 1/3 and 0.
    const float level = static_cast<float>(mStepsLeft - 1) * mStartLevel / steps;
    setAlpha(level);
    if (mStepsLeft > 1)
    {
        const int32_t before = mStepsLeft;
        --mStepsLeft;
        mResetTimer.Start(std::max(1, std::min(10, mResetMs - 10 * before)));
    }
    if (level < 0.5f)
    {
        // The last step has level 0. Only now does the state go off, and the opacity returns to 1
        // so that the off image can be seen.
        Button::SetToggleState(false);
        setAlpha(1.0f);
    }
}

bool ButtonControlled::IgnoresPress() const
{
    return !isEnabled() && !GetReactToMouseWhenDisabled();
}

void ButtonControlled::mouseDown(const juce::MouseEvent& inEvent)
{
    if (IgnoresPress())
        return;
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    // The controller gets the first say on a press. The answer is kept in mPressTaken because
    // mouseUp has to drop the matching release as well.
    mPressTaken =
        controller != nullptr && controller->SelectForAssignment(inEvent.mods.isRightButtonDown(), false);
    if (mPressTaken)
        return;
    // If the count is the same after the base class has handled the press, SetToggleState was not
    // called and nothing has been written.
    const int64_t before = mModelUpdates;
    Button::mouseDown(inEvent);
    // A state change of the press has written already; a second pass would signal twice.
    if (GetClickOnPress() && mModelUpdates == before)
        UpdateModelFromView();
}

void ButtonControlled::mouseUp(const juce::MouseEvent& inEvent)
{
    if (IgnoresPress() || mPressTaken)
        return;
    const int64_t before = mModelUpdates;
    Button::mouseUp(inEvent);
    // A toggle that clicks on press has done its work in mouseDown, so its release writes nothing.
    if (IsToggle() && GetClickOnPress())
        return;
    if (mModelUpdates == before)
        UpdateModelFromView();
}

void ButtonControlled::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    // By now the on value, inversion and reset time are all read, so the button can take its first
    // proper state from the parameter.
    UpdateViewFromModel(-1);
}

void ButtonControlled::Draw(juce::Graphics& ioGraphics)
{
    // The button is painted first so that the learn overlay lies on top of it.
    Button::Draw(ioGraphics);
    if (AcceptsMouse())
        PaintLearnOverlay(ioGraphics, GetImageForState(GetToggleState()));
}

void ButtonControlled::PaintLearnOverlay(juce::Graphics& ioGraphics, const juce::Image& inShape)
{
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    // True means the colour is set but nothing has been filled, so the whole bounds stand in for
    // the missing shape.
    if (PaintLearnOverlayThroughImage(ioGraphics, *this, inShape, bounds))
        ioGraphics.fillRect(bounds);
}

bool PaintLearnOverlayThroughImage(juce::Graphics& ioGraphics, DeclarativeUI::IViewControlled& ioBinding,
                                   const juce::Image& inShape, juce::Rectangle<float> inArea)
{
    // The order matters: the MIDI record is asked for only once a bound parameter is known to
    // exist.
    if (ioBinding.FindParamController(-1) == nullptr ||
        !ioBinding.GetMidiAssignable(-1).PaintMidiLearnOverlay(ioGraphics))
        return false;
    return !Widgets::FillThroughVisibleImage(ioGraphics, inShape, inArea);
}

const DeclarativeUI::AttributesTable& ButtonControlled::GetAttributes() const
{
    // Built on the first call and shared by all buttons of this class, with the base button's
    // table as its parent.
    static const DeclarativeUI::AttributesTable table("buttoncontrolled", Button::GetAttributes());
    return table;
}

} // namespace Talvesk::JuceTalveskLib
