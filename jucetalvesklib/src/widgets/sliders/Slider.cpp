/*
 * Builds sliders and knobs from XML attributes and ties mouse, typed text and a spring-back timer
 * to one parameter controller. Two scales run through the code: the controller's normalized value,
 * and the position on screen, which is flipped when mReversed is set. SnapToSteps goes from value
 * to position and SetNormalizedPosition goes back, so a number must pass through the matching one.
 * A press opens a gesture and records mPosition, drags move mPosition and send it on, and the
 * release closes the gesture and starts the timer. The text or image frame is chosen separately,
 * in UpdateViewFromModel, from the controller's value.
 */
#include "jucetalvesklib/src/widgets/sliders/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/debug/DebugSelection.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"
#include "jucetalvesklib/src/widgets/sliders/LeadingReal.h"
#include "jucetalvesklib/src/widgets/sliders/PrecisionRemainder.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Attribute = rapidxml::xml_attribute<char>;

// The length comes from the attribute, so no terminating zero is needed.
std::string Text(const Attribute* inAttribute)
{
    return std::string(inAttribute->value(), inAttribute->value_size());
}

// The match is exact, case included; a name without a row leaves the record's style as it was and
// logs a warning.
const std::pair<const char*, SliderStyle> kStyleNames[] = {
    {"kVerticalFader", kVerticalFader},
    {"kVerticalBar", kVerticalBar},
    {"kVerticalFaderAndBar", kVerticalFaderAndBar},
    {"kHorizontalFader", kHorizontalFader},
    {"kHorizontalBar", kHorizontalBar},
    {"kHorizontalFaderAndBar", kHorizontalFaderAndBar},
    {"kDraggableText", kDraggableText},
    {"kDraggableIcon", kDraggableIcon},
};

float Clamp01(float inValue)
{
    return std::clamp(inValue, 0.0f, 1.0f);
}
} // namespace

// The spring-back after a release: steps of 10 ms from the release position to the reset value.
class Slider::TimerReset : public juce::Timer
{
public:
    TimerReset(Slider& inOwner, int32_t inResetTimeMs) : mOwner(inOwner), mResetTimeMs(inResetTimeMs)
    {
    }
    // Stopped here, before the members that the callback uses are gone.
    ~TimerReset() override { stopTimer(); }

    void Start(float inStartPosition)
    {
        stopTimer();
        // Rounded up, so a partial tick counts as a step: with a 10 ms tick, 95 ms gives 10 steps.
        mStepsLeft = (mResetTimeMs + kResetTickMs - 1) / kResetTickMs;
        mStartPosition = inStartPosition;
        // A time of 0 or less, such as the -1 of an absent attribute, means no spring-back.
        if (mResetTimeMs > 0)
            startTimer(std::min(mResetTimeMs, kResetTickMs));
    }

    void timerCallback() override
    {
        // One shot per tick: the timer is started again below while steps remain.
        stopTimer();
        const int32_t steps = (mResetTimeMs + kResetTickMs - 1) / kResetTickMs;
        UI::IParameterController* controller = mOwner.FindParamController(-1);
        if (controller == nullptr || steps <= 0)
            return;
        // The default is a parameter value; it becomes a position here because the start point and
        // SetNormalizedPosition use positions.
        const float reset = mOwner.SnapToSteps(controller->GetDefaultValue());
        // A linear return: from 0.9 to 0.5 in 10 steps, the first tick gives 0.5 + 0.4 * 9 / 10 =
        // 0.86. The last tick has mStepsLeft = 1, so the distance is multiplied by 0 and the
        // slider lands on the reset position.
        const float position = reset + (mStartPosition - reset) *
                                           static_cast<float>(mStepsLeft - 1) /
                                           static_cast<float>(steps);
        mOwner.SetNormalizedPosition(position);
        if (mStepsLeft >= 2)
        {
            startTimer(std::max(1, std::min(mResetTimeMs - kResetTickMs * mStepsLeft, kResetTickMs)));
            --mStepsLeft;
        }
    }

    bool IsRunning() const { return isTimerRunning(); }

private:
    // The slider owns this timer and destroys it in its destructor, so the reference stays valid.
    Slider& mOwner;
    int32_t mResetTimeMs;
    // Ticks still to run, the current one included; 1 during the last tick.
    int32_t mStepsLeft = 0;
    float mStartPosition = 0.0f;
};

// Fills a record without touching a slider. The style is read before the image because the check
// for a missing frame count depends on it. Absent attributes keep the record's defaults or take
// the fallback passed in the call.
SSliderAttribute Slider::GetSliderAttribute(const Node* inNode, const std::string& inComponent,
                                            UI::SShared& ioShared)
{
    SSliderAttribute record;
    const Node* style = ioShared.GetStyleNode(inNode);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    // A lookup takes the node and its style node together, so a style can supply what the element
    // leaves out.
    const auto find = [&](const char* inName) { return XMLUtils::FindAttribute(inName, inNode, style); };
    const auto boolean = [&](const char* inName, bool& ioValue)
    {
        if (const Attribute* attribute = find(inName))
            ioValue = xml_tools::GetBoolAttribute(attribute, inNode->name());
    };
    const DrawableXml::Reader read(inNode, style, ioShared);

    if (const Attribute* attribute = find("style"))
    {
        const std::string name = Text(attribute);
        const auto known = std::find_if(std::begin(kStyleNames), std::end(kStyleNames),
                                        [&](const auto& inEntry) { return name == inEntry.first; });
        if (known != std::end(kStyleNames))
            record.mStyle = known->second;
        else
            TLOG("description", eLogWarning,
                 "unknown style :" << name << ", set it to default value kRotaryKnob");
    }
    if (const Attribute* attribute = find("inner-width"))
    {
        const float width = static_cast<float>(LeadingReal(Text(attribute)));
        // Both comparisons fail for NaN, which therefore ends as 1 like a width outside 0..1.
        record.mInnerWidth = (width >= 0.0f && width <= 1.0f) ? width : 1.0f;
    }
    if (const Attribute* attribute = find("shift-px"))
        record.mShift = static_cast<int32_t>(LeadingReal(Text(attribute)));
    boolean("style-reverse", record.mReversed);
    boolean("circular", record.mCircular);
    boolean("fine-tune", record.mFineTune);
    boolean("follow-mouse", record.mFollowMouse);
    read.Read("unbounded-drag", record.mUnboundedDrag);

    if (const Attribute* image = find("image"))
    {
        record.mImagePath = ioShared.ExpandConstants(Text(image));
        std::optional<int32_t> count;
        if (const Attribute* frames = find("image-nb"))
        {
            const std::string text = Text(frames);
            count = WholeDecimal(text);
            if (!count)
            {
                // A constant or a number with trailing text: its leading integer.
                const std::string expanded = ioShared.ExpandConstants(text);
                // stoi reports a missing number and one that is too large with exceptions derived
                // from std::logic_error, so one handler covers both.
                try
                {
                    count = std::stoi(expanded);
                }
                catch (const std::logic_error&)
                {
                    THROW_EXCEPTION("Slider " << inComponent << ": attribute image-nb is not an "
                                                                "integer: "
                                              << expanded);
                }
            }
        }
        else
        {
            // Without image-nb the count is taken from the file name: "img/knob_64.png" becomes
            // "knob_64" and then 64. The folder is cut off first, so a dot or underscore in it
            // cannot be mistaken for one in the name.
            std::string name = image->value();
            const size_t slash = name.find_last_of("/\\");
            if (slash != std::string::npos)
                name.erase(0, slash + 1);
            if (const size_t dot = name.rfind('.'); dot != std::string::npos)
                name.resize(dot);
            if (const size_t underscore = name.rfind('_'); underscore != std::string::npos)
                count = WholeDecimal(std::string_view(name).substr(underscore + 1));
        }
        // Only a rotary knob must have a frame count; the other styles keep the record's default.
        if (count)
            record.mFrameCount = *count;
        else if (record.mStyle == kRotaryKnob)
            THROW_EXCEPTION("Attribute (" << "image-nb" << ") required not defined");
    }
    read.Read("show-ghost", record.mShowGhost);

    const auto text = [&](const char* inName) -> std::optional<std::string>
    {
        const Attribute* attribute = find(inName);
        return attribute != nullptr ? std::optional<std::string>(Text(attribute)) : std::nullopt;
    };
    if (std::optional<MappingTools::ValueMapping> mapping =
            ReadElementMapping(text("mapping"), text("mapping-min"), text("mapping-max")))
    {
        record.mMapping = std::move(*mapping);
        // Lets Init tell a mapping given in the XML from the record's default, which must not
        // replace the controller's mapping.
        record.mMappingGiven = true;
    }
    if (const Attribute* attribute = find("mapping-precision"))
        record.mPrecision = LeadingDecimal(Text(attribute));
    if (const Attribute* attribute = find("mapping-precision-finetune"))
        record.mFinePrecision = LeadingDecimal(Text(attribute));
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    record.mResetTimeMs = XMLUtils::GetIntAttributeWithVariables("automatic-reset-ms", inNode,
                                                                 style, -1, variables, kMax);
    record.mCursorSize = XMLUtils::GetIntAttributeWithVariables("fader-cursor-size", inNode, style,
                                                                0, variables, kMax);
    record.mDiscreteValueOffset = XMLUtils::GetIntAttributeWithVariables(
        "discrete-value-offset", inNode, style, 0, variables, kMax);
    record.mOrigin = XMLUtils::GetFloatAttributeWithVariables(
        "origin", inNode, style, 0.0f, variables, std::numeric_limits<float>::max());
    if (const Attribute* attribute = find("cropping-min"))
        record.mCroppingMin = LeadingDecimal(Text(attribute));
    if (const Attribute* attribute = find("cropping-max"))
        record.mCroppingMax = LeadingDecimal(Text(attribute));
    return record;
}

// Reads the attributes, constructs the slider and then adds what needs the finished object: the
// image, the optional colours and typing, the view attributes and the MIDI assignment. The image
// comes after the constructor because Init has by then chosen the frame that LoadImage may take
// the size from.
std::unique_ptr<UI::SmartComponent> Slider::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node* node = &ioRequest.mNode;
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    const SSliderAttribute record = GetSliderAttribute(node, ioRequest.mTitle, shared);
    auto slider = std::make_unique<Slider>(ioRequest.mTitle, record, params.mGenerator, params.mId);
    slider->LoadImage(record, "slider");
    const Node* style = shared.GetStyleNode(node);
    // Both focused colours, or neither.
    const Attribute* focusedBackground = XMLUtils::FindAttribute("focused-bg-color", node, style);
    const Attribute* focusedBorder = XMLUtils::FindAttribute("focused-border-color", node, style);
    if (focusedBackground != nullptr && focusedBorder != nullptr)
    {
        slider->mFocusedBackground = AColour::GetColourFromAttribute(focusedBackground, shared);
        slider->mFocusedBorder = AColour::GetColourFromAttribute(focusedBorder, shared);
    }
    // The presence of the attribute is what counts; its text is not read.
    if (XMLUtils::FindAttribute("type-value", node, style) != nullptr)
        slider->mTypingEnabled = true;
    UI::InitViewControlledAttributes(node, shared, params, *slider, false);
    slider->InitMidiAssignables(&ioRequest.mBuilder.GetMidiAssignmentManager(),
                                slider.get());
    return slider;
}

Slider::Slider(const std::string& inName, const SSliderAttribute& inAttributes,
               UI::IParameterControllerGenerator* inGenerator, int32_t inParamId)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this), mParamId(inParamId)
{
    Init(inAttributes);
}

// With several parameters the first id is the one sent in the signals; an empty list gives -1.
Slider::Slider(const std::string& inName, const SSliderAttribute& inAttributes,
               UI::IParameterControllerGenerator* inGenerator,
               const std::vector<int32_t>& inParamIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamIds, this),
      mParamId(inParamIds.empty() ? -1 : inParamIds.front())
{
    Init(inAttributes);
}

// Shared by both constructors. The order matters: ReadDiscreteValues sets the step count that
// SnapToSteps needs, and the controller's mapping must be in place before the XML mapping and
// precisions override it.
void Slider::Init(const SSliderAttribute& inAttributes)
{
    mFrameCount = inAttributes.mFrameCount;
    mStyle = inAttributes.mStyle;
    mReversed = inAttributes.mReversed;
    mCircular = inAttributes.mCircular;
    mCursorSize = inAttributes.mCursorSize;
    mFineTune = inAttributes.mFineTune;
    mFollowMouse = inAttributes.mFollowMouse;
    mDiscreteValueOffset = inAttributes.mDiscreteValueOffset;
    mOrigin = inAttributes.mOrigin;
    mCroppingMin = inAttributes.mCroppingMin;
    mCroppingMax = inAttributes.mCroppingMax;
    mShowGhost = inAttributes.mShowGhost;
    mShift = inAttributes.mShift;
    mUnboundedDrag = inAttributes.mUnboundedDrag;
    const float inner = inAttributes.mInnerWidth;
    // Checked again because a record can also reach a constructor without going through
    // GetSliderAttribute.
    mInnerWidth = (inner >= 0.0f && inner <= 1.0f) ? inner : 1.0f;
    SetClickOnPress(true);
    if (mStyle == kDraggableText)
    {
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        mEditor = std::make_unique<juce::TextEditor>();
        // At most six characters, limited to digits, minus and point.
        mEditor->setInputRestrictions(6, "-0.123456789");
        mEditor->setSelectAllWhenFocused(true);
        mEditor->setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFF0000u));
        mEditor->setColour(juce::TextEditor::highlightColourId,
                           juce::Colour(0xFFFF9900u).withAlpha(static_cast<juce::uint8>(102)));
        mEditor->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        // No caret (and no blink timer) until typed entry shows the editor.
        mEditor->setCaretVisible(false);
        addChildComponent(mEditor.get());
    }
    else
    {
        SetTooltipPopup(true);
    }
    ReadDiscreteValues();
    UI::IParameterController& controller = GetParamController(-1);
    mMapping = controller.GetValueMapping();
    mPosition = SnapToSteps(controller.GetNormalizedValue());
    UpdateViewFromModel(-1);
    if (inAttributes.mMappingGiven)
        mMapping = inAttributes.mMapping;
    // -1 marks a precision that was not given. Without a fine precision the main one serves for
    // both, which makes the remainder 0 and fine rounding the same as normal rounding.
    if (inAttributes.mPrecision != -1)
    {
        mMapping.SetPrecision(inAttributes.mPrecision);
        mMapping.SetFinePrecision(inAttributes.mFinePrecision != -1 ? inAttributes.mFinePrecision
                                                                    : inAttributes.mPrecision);
    }
    // mouseUp, RunResetTick and IsResetRunning use the timer without a null check, so it is
    // created even when there is no reset time.
    mResetTimer = std::make_unique<TimerReset>(*this, inAttributes.mResetTimeMs);
}

// Sets mNbDiscreteValues: the item count for a discrete parameter, -1 for a continuous one. Other
// methods test it for > 0 to choose between item steps and the value mapping.
void Slider::ReadDiscreteValues()
{
    UI::IParameterController& controller = GetParamController(-1);
    if (controller.IsDiscrete())
    {
        mNbDiscreteValues = controller.GetItemCount();
        return;
    }
    // The offset is only ever applied to item indices, so it has no meaning for a continuous
    // parameter.
    if (mDiscreteValueOffset != 0)
        THROW_EXCEPTION("The slider attribute discrete-value-offset can be used only for discrete "
                        "parameters.");
    mNbDiscreteValues = -1;
}

// Two or more frames load as a strip, fewer as a single image. A path that cannot be loaded
// throws, while an empty path is accepted.
void Slider::LoadImage(const SSliderAttribute& inAttributes, const std::string& inWhat)
{
    if (!inAttributes.mImagePath.empty())
    {
        const bool strip = inAttributes.mFrameCount >= 2;
        const bool found = strip ? SetAndLoadImage("image", inAttributes.mImagePath)
                                 : SetImage("image", inAttributes.mImagePath);
        if (!found)
            THROW_EXCEPTION((strip ? "Can't find image strip " : "Can't find image ")
                            << inAttributes.mImagePath << " for " << inWhat << " "
                            << getName());
    }
    // A size given earlier wins; only a missing width or height is taken, and from one frame
    // rather than the whole strip.
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        const juce::Image frame = StripFrame(GetImage("image"), mFrameCount, mFrameIndex);
        if (frame.isValid())
            setSize(getWidth() > 0 ? getWidth() : frame.getWidth(),
                    getHeight() > 0 ? getHeight() : frame.getHeight());
    }
}

// Ends whatever could still call into the slider while its members are intact: the modal state,
// the timer, the open gesture and the editor's listener.
Slider::~Slider()
{
    // With false, a modal state that another modal component now covers counts too.
    if (isCurrentlyModal(false))
        exitModalState(0);
    mResetTimer.reset();
    CloseGesture();
    if (mEditor != nullptr)
        mEditor->removeListener(this);
    mValueScaledChanged.reset();
}

bool Slider::CreateSignal(const std::string& inName)
{
    if (inName == "ValueScaledChanged")
    {
        // Created on the first request; a second request finds the signal and does not register it
        // twice.
        if (mValueScaledChanged == nullptr)
        {
            mValueScaledChanged = std::make_unique<UI::Signal<void(double, double)>>();
            RegisterSignal(inName, mValueScaledChanged.get());
        }
        return true;
    }
    return SmartComponent::CreateSignal(inName);
}

bool Slider::CreateSlot(const std::string& inName)
{
    if (inName == "Reverse")
    {
        // Above 0 reverses, 0 or below restores the normal direction; mPosition follows at the
        // next press.
        RegisterSlot<void(int)>(inName, [this](int inValue) { mReversed = inValue > 0; });
        return true;
    }
    if (inName == "SetNbDiscretizationSteps")
    {
        // -1 switches the stepping in mouseDrag off, and 2 also makes a click toggle the value in
        // mouseUp.
        RegisterSlot<void(int)>(inName, [this](int inValue) { mNbDiscretizationSteps = inValue; });
        return true;
    }
    if (inName == "SetImage")
    {
        RegisterSlot<void(const std::string&)>(
            inName, [this](const std::string& inPath) { SetAndLoadImage("image", inPath); });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

bool Slider::IsHorizontal() const
{
    return mStyle == kHorizontalFader || mStyle == kHorizontalBar ||
           mStyle == kHorizontalFaderAndBar;
}

float Slider::CurrentValue() const
{
    const UI::IParameterController* controller = FindParamController(-1);
    return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
}

// Takes a position, undoes the reversal and returns the digits between the main and the fine
// precision: a value of 12.34 with precisions 0 and 2 gives 0.34. Discrete values have no such
// digits.
float Slider::RemainderOf(float inPosition) const
{
    if (mNbDiscreteValues > 0)
        return 0.0f;
    return GetPrecisionRemainder(mMapping.ToValue(mReversed ? 1.0f - inPosition : inPosition),
                                 mMapping.GetPrecision(), mMapping.GetFinePrecision());
}

bool Slider::IsIgnoringMouse() const
{
    return !isEnabled() && !GetReactToMouseWhenDisabled();
}

// The controller is checked first, so the assignable is asked for only when there is a parameter.
bool Slider::IsAssigning()
{
    return FindParamController(-1) != nullptr && GetMidiAssignable(-1).IsAssigning();
}

// Converts a normalized value into a position. With 5 items, 0.5 gives index 2 and position 2 / 4
// = 0.5, while 1.0 gives index 5, clamped to 4, and position 1. On a slider that is not reversed,
// step positions map to themselves, because n * i / (n - 1) is never below i, so repeated calls do
// not drift.
float Slider::SnapToSteps(float inValue) const
{
    float x = inValue;
    if (mNbDiscreteValues > 0)
    {
        const UI::IParameterController* controller = FindParamController(-1);
        const int32_t n = controller != nullptr ? controller->GetItemCount() : mNbDiscreteValues;
        const int32_t i = n <= 0 ? 0 : std::clamp(static_cast<int32_t>(static_cast<float>(n) * x), 0, n - 1);
        // A single item would otherwise divide by 0.
        x = mNbDiscreteValues == 1 ? 0.0f
                                   : static_cast<float>(i) / static_cast<float>(mNbDiscreteValues - 1);
    }
    return mReversed ? 1.0f - x : x;
}

// Drags, clicks, typed text and the spring-back all change the parameter through this method. It
// undoes the reversal, snaps to an item or to the precision, hands the result to the controller
// and emits the signals. It does not set mPosition, so a caller that goes on dragging has to keep
// that up to date itself.
void Slider::SetNormalizedPosition(float inPosition)
{
    float v = mReversed ? 1.0f - inPosition : inPosition;
    if (mNbDiscreteValues > 0)
    {
        const int32_t n = mNbDiscreteValues;
        // With 3 items, 0.4 gives index int(1.2) = 1 and v = 1 / 2; positions outside 0..1 end on
        // the first or last item.
        const int32_t i = std::clamp(static_cast<int32_t>(static_cast<float>(n) * v), 0, n - 1);
        v = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        EmitDiscreteParameterValueChanged(i);
    }
    else if (mMapping.GetPrecision() != -1)
    {
        // Coarse moves keep the finer digits the press found.
        const float rounded = SnapMappedValue(mMapping.ToValue(v), mMapping.GetPrecision(),
                                              mMapping.GetFinePrecision(), mFineMode,
                                              mPrecisionRemainder);
        v = mMapping.ToNormalized(rounded);
    }
    if (UI::IParameterController* controller = FindParamController(-1))
        controller->SetValueFromGui(v, true);
    // The signals from here on follow the controller update and carry the snapped value, not the
    // position.
    Emit(mValueScaledChanged, static_cast<double>(mParamId),
         static_cast<double>(mMapping.ToValue(v)));
    EmitParameterValueChanged(static_cast<double>(v));
    EmitParameterValueChangedWithParamId(mParamId, v);
}

// Returns the pixels that stand for the whole range, so a larger number means a slower drag. It
// also sets mFineMode, which SetNormalizedPosition reads, so mouseDrag has to call it first. The
// mode then stays until the next drag event or a Ctrl double-click.
float Slider::GetDragRangePixels(const juce::MouseEvent& inEvent)
{
    mFineMode = false;
    // One slider length per full range keeps the handle moving with the pointer. This case comes
    // before fine tuning, which therefore has no effect here.
    if (mFollowMouse && mStyle != kDraggableText && mStyle != kDraggableIcon)
        return static_cast<float>(IsHorizontal() ? getWidth() : getHeight());
    if (mFineTune && (inEvent.mods.isCtrlDown() || inEvent.mods.isRightButtonDown()))
    {
        mFineMode = true;
        return kFineRange;
    }
    // Twice the height: on a fader 100 pixels high, 200 pixels of movement cover all items.
    if (mNbDiscreteValues > 0 && mStyle == kVerticalFader)
        return 2.0f * static_cast<float>(getHeight());
    return kCoarseRange;
}

// Can be called repeatedly; only the first call after a press ends the gesture. The controller
// kept from mouseDown gets the end, so begin and end go to the same object even if the lookup
// would now give another.
void Slider::CloseGesture()
{
    if (!mEditOpen)
        return;
    if (mGestureController != nullptr)
        mGestureController->EndGesture();
    mGestureController = nullptr;
    mEditOpen = false;
}

// Opens the gesture, notes the remainder and the start point of the drag, and may move the handle
// to the pointer. When the press goes to an assignment the gesture is still open, and mouseUp
// closes it.
void Slider::mouseDown(const juce::MouseEvent& inEvent)
{
    if (IsIgnoringMouse())
        return;
    UI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    // A second press before the release must not begin a second gesture.
    if (!mEditOpen)
    {
        controller->BeginGesture();
        mGestureController = controller;
        mEditOpen = true;
    }
    // Taken before the jump below, because SetNormalizedPosition already adds it there.
    mPrecisionRemainder = RemainderOf(SnapToSteps(CurrentValue()));
    controller->SelectForAssignment(inEvent.mods.isRightButtonDown(), false);
    // While a learn mode shows its mark here the press belongs to the assignment.
    if (IsAssigning())
        return;
    const juce::Point<float> screen = inEvent.getScreenPosition().toFloat();
    mLastMouseX = screen.x;
    mLastMouseY = screen.y;

    const bool vertical = mStyle == kVerticalFader || mStyle == kVerticalBar ||
                          mStyle == kVerticalFaderAndBar || mStyle == kDraggableIcon;
    if ((vertical || IsHorizontal()) && (mCursorSize > 0 || !mClickJump) && getWidth() > 0 &&
        getHeight() > 0)
    {
        // Before the children are loaded there is no reference height: the cursor keeps its size.
        const float scale = mReferenceHeight > 0 ? static_cast<float>(getHeight()) /
                                                       static_cast<float>(mReferenceHeight)
                                                 : 1.0f;
        // A cursor of 20 in a slider first laid out at height 100 counts as 40 when the height is
        // now 200.
        const float cursorLength = scale * static_cast<float>(mCursorSize);
        const float length = static_cast<float>(IsHorizontal() ? getWidth() : getHeight());
        const float t = IsHorizontal() ? inEvent.position.x / static_cast<float>(getWidth())
                                       : Clamp01(1.0f - inEvent.position.y /
                                                            static_cast<float>(getHeight()));
        // Within half a cursor of the handle a press only grabs it: a 20 pixel cursor on a length
        // of 200 gives 0.05, so at position 0.5 a press at 0.53 leaves the value and one at 0.6
        // moves it. With mClickJump false the distance does not matter and the press moves the
        // handle.
        if (!mClickJump || std::abs(t - mPosition) > cursorLength * 0.5f / length)
            SetNormalizedPosition(t);
    }
    // Read back because snapping may have changed the value; the drag starts from what the
    // parameter holds.
    mPosition = SnapToSteps(CurrentValue());
    // Touch and pen sources are left alone. mUnboundedActive tells mouseUp that there is an
    // unbounded movement to end.
    if (mUnboundedDrag && inEvent.source.isMouse() && isShowing())
    {
        inEvent.source.enableUnboundedMouseMovement(true);
        mUnboundedActive = true;
    }
    SmartComponent::mouseDown(inEvent);
}

// Adds the movement since the last handled event to mPosition and sends the result on. Apart from
// the case of a disabled slider, the early exits still pass the event to the base class.
void Slider::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (IsIgnoringMouse())
        return;
    if (mDragDisabled || !mEditOpen || IsAssigning() ||
        Debug::IsDebugMoveGesture(*this, inEvent))
    {
        SmartComponent::mouseDrag(inEvent);
        return;
    }
    const float range = GetDragRangePixels(inEvent);
    const juce::Point<float> screen = inEvent.getScreenPosition().toFloat();
    // Right and up count as positive, hence the swapped order for y.
    const float offset = IsHorizontal() ? screen.x - mLastMouseX : mLastMouseY - screen.y;
    mDragged = mDragged || offset != 0.0f;
    // In follow-mouse mode the range is the slider's own size and can be 0; the drag then moves
    // nothing.
    const float delta = range > 0.0f ? offset / range : 0.0f;
    float p = mPosition + delta;
    if (mNbDiscretizationSteps != -1)
    {
        // Small moves accumulate until they reach a tenth of the range; then one step.
        if (std::abs(delta) < 0.1f)
        {
            // Returning before mLastMouseX and mLastMouseY are updated is what makes the movement
            // add up.
            SmartComponent::mouseDrag(inEvent);
            return;
        }
        // One step away from the current one: with 5 steps, 0.5 is step 2, and dragging up gives 3
        // / 4 = 0.75. At the first and last step the clamp holds the position.
        const int32_t steps = mNbDiscretizationSteps;
        const int32_t s = steps <= 0 ? 0
                                     : std::clamp(static_cast<int32_t>(static_cast<float>(steps) * mPosition),
                                                  0, steps - 1);
        p = steps == 1 ? 0.0f
                       : Clamp01(static_cast<float>(delta > 0.0f ? s + 1 : s - 1) /
                                 static_cast<float>(steps - 1));
    }
    // Wraps past the ends: 1.2 becomes 0.2 and -0.2 becomes 0.8, while exactly 1.0 stays.
    if (mCircular)
    {
        if (p > 1.0f)
            p = std::fmod(p, 1.0f);
        else if (p < 0.0f)
            p = 1.0f - std::fmod(-p, 1.0f);
    }
    // An unbounded pointer meets no screen edge, so the position stops at the ends and turning
    // back acts at once. Otherwise mPosition may run past them: at 1.3 with a range of 100 pixels,
    // the pointer must come back 30 pixels before the value moves.
    if (mUnboundedDrag)
        p = Clamp01(p);
    // Kept unsnapped, so movements too small for one item or decimal add up over several events.
    mPosition = p;
    mLastMouseX = screen.x;
    mLastMouseY = screen.y;
    SetNormalizedPosition(Clamp01(p));
    TLOG("gui_event", eLogNotice,
         "Slider::MouseDrag mGuiOldValueNormalized=" << mPosition << " - mParamFloatValue="
                                                     << SnapToSteps(CurrentValue())
                                                     << TLOG_VALUE(range) << TLOG_VALUE(delta)
                                                     << TLOG_VALUE(offset));
    SmartComponent::mouseDrag(inEvent);
}

void Slider::mouseUp(const juce::MouseEvent& inEvent)
{
    // What the press opened is closed even when the slider was disabled during the drag.
    CloseGesture();
    // A release that restores no position still has to give the pointer its normal limits back.
    if (mUnboundedActive && (IsIgnoringMouse() || !mDragged))
    {
        inEvent.source.enableUnboundedMouseMovement(false);
        mUnboundedActive = false;
    }
    if (IsIgnoringMouse())
    {
        mDragged = false;
        return;
    }
    const float p = SnapToSteps(CurrentValue());
    // With two steps, a click without movement toggles: a position above 0 goes to 0, and 0 goes
    // to 1.
    if (mNbDiscretizationSteps == 2 && !mDragged)
        SetNormalizedPosition(p > 0.0f ? 0.0f : 1.0f);
    if (mUnboundedActive)
    {
        const float position = SnapToSteps(CurrentValue());
        const int w = getWidth();
        const int h = getHeight();
        // The centre serves the rotary knob and the draggable text; the other styles move the
        // point to where the handle now is, so the pointer returns onto it.
        juce::Point<int> handle(w / 2, h / 2);
        if (IsHorizontal())
        {
            // The margin g keeps the pointer off the edge: w = 200 and a cursor of 20 give g = 10,
            // and position 0.75 gives 10 + 180 * 0.75 = 145.
            const int g = static_cast<int>(std::max(static_cast<float>(mCursorSize) * 0.5f,
                                                    static_cast<float>(w) * 0.05f));
            handle.x = g + static_cast<int>(static_cast<float>(w - 2 * g) * position);
        }
        else if (mStyle != kRotaryKnob && mStyle != kDraggableText)
        {
            const int g = static_cast<int>(std::max(static_cast<float>(mCursorSize) * 0.5f,
                                                    static_cast<float>(h) * 0.05f));
            // y runs downwards, so the same numbers give 200 - (135 + 10) = 55.
            handle.y = h - (static_cast<int>(static_cast<float>(h - 2 * g) * position) + g);
        }
        RestoreMousePositionAfterDrag(inEvent, localPointToGlobal(handle));
        mUnboundedActive = false;
    }
    mDragged = false;
    SmartComponent::mouseUp(inEvent);
    // Started last, from the position this release ended on.
    mResetTimer->Start(SnapToSteps(CurrentValue()));
}

// Resets the parameter or opens the editor. A draggable text opens the editor when typing is
// enabled or the parameter cannot be reset; the other styles only reset, and do nothing to the
// value when that is not possible.
void Slider::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    // A disabled slider keeps its value.
    if (IsIgnoringMouse() || IsAssigning())
        return;
    UI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    const bool resetBranch =
        mStyle != kDraggableText || (controller->IsResetable() && !mTypingEnabled);
    if (resetBranch)
    {
        if (controller->IsResetable())
        {
            float x = controller->GetDefaultValue();
            if (inEvent.mods.isCtrlDown())
            {
                // Re-rounded to the main precision.
                mFineMode = false;
                // With precisions 0 and 2, 12.34 becomes 12, because no remainder is left to add
                // back.
                mPrecisionRemainder = 0.0f;
                x = controller->GetNormalizedValue();
            }
            // x is a parameter value, so it is turned into a position first; on a reversed slider
            // the two flips cancel.
            SetNormalizedPosition(SnapToSteps(x));
        }
    }
    else
    {
        ShowTextEditor(true);
    }
    SmartComponent::mouseDoubleClick(inEvent);
}

// Runs one tick directly, without waiting for the timer.
void Slider::RunResetTick()
{
    mResetTimer->timerCallback();
}

bool Slider::IsResetRunning() const
{
    return mResetTimer->IsRunning();
}

// Brings the item text or the image frame in line with the controller. The id passed in is
// ignored, since the value is read again through CurrentValue.
void Slider::UpdateViewFromModel(int32_t)
{
    if (mStyle == kDraggableText)
    {
        const UI::IParameterController* controller = FindParamController(-1);
        if (controller != nullptr && mNbDiscreteValues > 0)
        {
            const int32_t n = controller->GetItemCount();
            const int32_t i = std::clamp(
                static_cast<int32_t>(static_cast<float>(n) * SnapToSteps(CurrentValue())), 0,
                std::max(n - 1, 0));
            const auto& items = controller->GetItemNames();
            // Set only when it differs; an index past the end of the names leaves the text alone.
            if (static_cast<size_t>(i) < items.size() && GetText() != items[static_cast<size_t>(i)])
                SetText(items[static_cast<size_t>(i)]);
        }
        repaint();
        return;
    }
    if (mFrameCount != 0)
    {
        // The stored index counts from 1: with 64 frames, 0.5 gives i = 32 and index 33, and 1.0
        // is clamped to i = 63 and index 64.
        const int32_t i = std::clamp(
            static_cast<int32_t>(static_cast<float>(mFrameCount) * SnapToSteps(CurrentValue())), 0,
            std::max(mFrameCount - 1, 0));
        // Value changes that fall on the same frame need no repaint.
        if (mFrameIndex == i + 1)
            return;
        mFrameIndex = i + 1;
    }
    else
    {
        // There is no frame to compare here, so the repaint below runs on each call.
        mFrameIndex = 1;
    }
    repaint();
}

// Keeps a frame index of its own beside the one for the controller's value. A negative or NaN
// value is stored but picks no frame, which also keeps NaN out of the integer conversion below.
void Slider::SetGhostValue(int32_t, float inValue)
{
    if (!mShowGhost)
        return;
    mGhostValue = inValue;
    if (inValue < 0.0f || std::isnan(inValue) || mStyle == kDraggableText)
        return;
    if (mFrameCount != 0)
    {
        // The value is used as it comes, without SnapToSteps, so neither the reversal nor the item
        // steps apply.
        const int32_t i = std::clamp(static_cast<int32_t>(static_cast<float>(mFrameCount) * inValue),
                                     0, mFrameCount - 1);
        if (mGhostFrameIndex == i + 1)
            return;
        mGhostFrameIndex = i + 1;
    }
    else
    {
        mGhostFrameIndex = 1;
    }
    repaint();
}

// For a continuous parameter the fine digits appear only when there are some: with precisions 0
// and 2, 12.34 is printed at precision 2 and 12 at precision 0.
std::string Slider::GetValueText(int32_t inParamId)
{
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return {};
    if (mNbDiscreteValues > 0)
    {
        const int32_t n = controller->GetItemCount();
        const int32_t i = std::clamp(
            static_cast<int32_t>(static_cast<float>(n) * SnapToSteps(controller->GetNormalizedValue())),
            0, std::max(n - 1, 0));
        // ApplyTypedText subtracts the same offset, so the text can be typed back: with offset 1,
        // index 2 reads "3".
        return std::to_string(i + mDiscreteValueOffset);
    }
    const float value = mMapping.ToValue(controller->GetNormalizedValue());
    const bool fine = std::abs(GetPrecisionRemainder(value, mMapping.GetPrecision(),
                                                     mMapping.GetFinePrecision())) > 0.0f;
    return MappingTools::FormatParamValue(value, fine ? mMapping.GetFinePrecision()
                                                      : mMapping.GetPrecision());
}

// Text without a number, or with one too large for its type, is logged and leaves the parameter as
// it was.
void Slider::ApplyTypedText(const std::string& inText)
{
    try
    {
        if (mNbDiscreteValues > 0)
        {
            const int32_t index = std::stoi(inText);
            // With 5 items and offset 1, "3" is step 2 and position 2 / 4 = 0.5. Numbers below the
            // first item end at step 0, and SetNormalizedPosition clamps those past the last.
            const int32_t step = std::max(index - mDiscreteValueOffset, 0);
            SetNormalizedPosition(mNbDiscreteValues == 1
                                      ? 0.0f
                                      : static_cast<float>(step) /
                                            static_cast<float>(mNbDiscreteValues - 1));
        }
        else
        {
            const float normalized = mMapping.ToNormalized(std::stof(inText));
            // The typed number is a parameter value; reversing it here cancels the reversal in
            // SetNormalizedPosition.
            SetNormalizedPosition(mReversed ? 1.0f - normalized : normalized);
        }
    }
    catch (const std::invalid_argument&)
    {
        // A lone "-" passes the editor's character filter and ends here.
        TLOG("gui", eLogError, "Slider " << getName() << ": std::invalid_argument for \"" << inText << "\"");
    }
    catch (const std::out_of_range&)
    {
        TLOG("gui", eLogError, "Slider " << getName() << ": std::out_of_range for \"" << inText << "\"");
    }
}

// Opens or closes the typed entry, and does nothing for styles without an editor. Closing does not
// apply the text: textEditorReturnKeyPressed does that before it calls this method.
void Slider::ShowTextEditor(bool inShow)
{
    if (mEditor == nullptr)
        return;
    const bool focusedColours = mFocusedBackground.getARGB() != kUnsetColour;
    if (inShow)
    {
        if (focusedColours)
            mEditor->setColour(juce::TextEditor::backgroundColourId, mFocusedBackground);
        mEditor->setText(GetValueText(-1), true);
        mEditor->addListener(this);
        mEditor->setVisible(true);
        // A click outside closes the editor: the slider is modal while it is open.
        if (!isCurrentlyModal(true))
            enterModalState(false, nullptr, false);
        mEditor->setCaretVisible(true);
        // Keyboard focus can only go to a component that is on screen.
        if (isShowing())
            mEditor->grabKeyboardFocus();
        return;
    }
    if (focusedColours)
        mEditor->setColour(juce::TextEditor::backgroundColourId, std::as_const(*this).GetBackground().GetColour());
    if (isCurrentlyModal(false))
        exitModalState(0);
    // Removed before hiding, so the loss of focus that hiding causes does not call back into this
    // method.
    mEditor->removeListener(this);
    mEditor->setVisible(false);
    mEditor->setCaretVisible(false);
}

// A press outside takes the same way as Escape, so the typed text is dropped.
void Slider::inputAttemptWhenModal()
{
    if (mEditor != nullptr && mEditor->isVisible())
        textEditorEscapeKeyPressed(*mEditor);
}

void Slider::textEditorReturnKeyPressed(juce::TextEditor& ioEditor)
{
    ApplyTypedText(ioEditor.getText().toStdString());
    ShowTextEditor(false);
}

void Slider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    ShowTextEditor(false);
}

void Slider::textEditorFocusLost(juce::TextEditor&)
{
    ShowTextEditor(false);
}

void Slider::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mEditor != nullptr)
    {
        mEditor->setBounds(getLocalBounds());
        const juce::Font font = GetTextDrawable().GetFont();
        // The font shrinks to fit but never grows: a height of 18 in an editor 12 pixels high
        // becomes 14.
        mEditor->setFont(font.withHeight(
            std::min(static_cast<float>(mEditor->getHeight() + 2), font.getHeight())));
    }
    // Keeps the first height that is not 0; mouseDown compares later heights with it to scale the
    // cursor.
    if (mReferenceHeight == 0)
        mReferenceHeight = getHeight();
}

// Registers Slider::Create for the "knob" entry; the result tells the caller whether the batch was
// accepted.
bool RegisterKnobWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"knob", {"fader"}, DeclarativeUI::kOwnChildren, &Slider::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
