/*
 * Builds a button that serves two purposes, depending on whether the modulation view is shown. The
 * parameter slots are positional: slot 0 holds the on/off value, slot 1 the modulation amount and
 * slot 2, when present, the feedback. The constructor checks this layout once, and the rest of the
 * code indexes the slots relying on that check. Parameter changes arrive in UpdateViewFromModel,
 * which updates the feedback state, the enablement and the "HasModulation" signal. Mouse handling,
 * images and tooltips then read that state together with the shown flag.
 */
#include "jucetalvesklib/src/widgets/buttons/ModulableButton.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ButtonHighlightVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace H = ButtonHighlightVocabulary;
constexpr const char* kModulableButtonSource = "Talvesk::JuceTalveskLib::ModulableButton::ModulableButton";

bool HasItems(const DeclarativeUI::IParameterController* inController, int32_t inCount)
{
    return inController != nullptr && inController->IsDiscrete() &&
           inController->GetItemCount() == inCount;
}

// NaN has to be caught first: std::clamp would pass it through, and the feedback code converts the
// result to an integer, which is undefined for NaN.
float Clamped(float inValue)
{
    return std::isnan(inValue) ? 0.0f : std::clamp(inValue, 0.0f, 1.0f);
}
} // namespace

// The base takes the first id, or -1 for an empty list, and Init gets the others. Too short a list
// is therefore not refused until the slot count is checked below, after the base has been built.
ModulableButton::ModulableButton(const std::string& inName, bool inToggle,
                                 DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                 const std::vector<int32_t>& inParamIds, IClock& inClock)
    : ButtonControlled(inName, inToggle, inGenerator, inParamIds.empty() ? -1 : inParamIds.front(),
                       inClock)
{
    if (inParamIds.size() > 1)
        Init(std::vector<int32_t>(inParamIds.begin() + 1, inParamIds.end()));
    mHasModulation = std::make_unique<DeclarativeUI::Signal<void(int)>>();
    // The signal is registered by raw pointer while mHasModulation keeps the ownership, so the
    // object must not be replaced while the registration is in use.
    RegisterSignal<void(int)>("HasModulation", mHasModulation.get());
    if (GetParamCount() < 2)
        throw CException("ModulableButton need a param for the on/off value and a param for the "
                         "modulation.",
                         kModulableButtonSource, __LINE__);
    // HasItems is false for a null controller too, so an amount parameter without a controller is
    // refused here just like one with the wrong number of values.
    if (!HasItems(GetParamSlots()[1].mController.get(), 2))
        throw CException("ModulableButton: Mod Amount must be a On/Off parameter.", kModulableButtonSource, __LINE__);
    if (GetParamCount() >= 3)
    {
        if (!HasItems(GetParamSlots()[2].mController.get(), 4))
            throw CException("ModulableButton: Feedback param must have 4 discrete values: Off, "
                             "Not Assigned Off, Note Assigned On, and On.",
                             kModulableButtonSource, __LINE__);
        // Set only once the four values are confirmed; until then FeedbackParamId gives -1 and
        // slot 2 is not read.
        mHasFeedback = true;
    }
}

ModulableButton::~ModulableButton() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
ModulableButton::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // A single id given outside the list still counts as the first parameter. With neither form
    // the list stays empty and the constructor throws.
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    const ToggleAttributes record = GetToggleAttribute(ioRequest.mNode, shared);
    auto button = std::make_unique<ModulableButton>(ioRequest.mTitle, record.mToggle,
                                                    &ioRequest.mBuilder, ids);
    button->SetToggleAttributes(record);
    DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *button, false);
    button->SetButtonControlledAttributes(ioRequest.mNode, shared);
    const DrawableXml::Reader read(&ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode), shared);
    read.Read(H::kModColorAttributeName, button->mModulationColour);
    for (const std::string_view role :
         {H::kImgAssignedOnAttributeName, H::kImgAssignedOffAttributeName})
    {
        const std::optional<std::string> image = read.Text(role);
        if (!image)
            continue;
        const std::string& path = *image;
        // A missing image leaves the role without one: the button keeps its normal images.
        if (!path.empty() && !button->SetImage(std::string(role), path))
            TLOG("gui", eLogError,
                 "Can't find image " << path << " for component " << ioRequest.mTitle);
    }
    FinishParamBinding(ioRequest, *button, *button, params);
    return button;
}

bool RegisterModulableButtonWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"modulable-button", {}, 0, &ModulableButton::Create});
    return batch.Accepted();
}

// ---- parameters ------------------------------------------------------------------------------

int32_t ModulableButton::AmountParamId() const
{
    return GetParamSlots()[1].mParamId;
}

int32_t ModulableButton::FeedbackParamId() const
{
    return mHasFeedback ? GetParamSlots()[2].mParamId : -1;
}

float ModulableButton::AmountValue() const
{
    const DeclarativeUI::IParameterController* controller = GetParamSlots()[1].mController.get();
    return controller == nullptr ? 0.0f : Clamped(controller->GetNormalizedValue());
}

// Any amount above 0 counts as on, so 0.3 goes to 0 and 0 goes to 1. The write is enclosed in a
// begin and end gesture pair, so the null test must come before both.
void ModulableButton::ToggleModulationAmount()
{
    DeclarativeUI::IParameterController* controller = GetParamSlots()[1].mController.get();
    if (controller == nullptr)
        return;
    const float value = AmountValue() > 0.0f ? 0.0f : 1.0f;
    controller->BeginGesture();
    controller->SetValueFromGui(value, true);
    controller->EndGesture();
}

void ModulableButton::EmitHasModulation(int inValue)
{
    (*mHasModulation)(inValue);
}

void ModulableButton::UpdateEnabled()
{
    // Only the two assigned states disable the button, and only while modulation is hidden, since
    // the amount must stay clickable when it is shown. Without a feedback parameter the state
    // stays at kFeedbackOff, so the button is enabled.
    setEnabled(mModulationShown || mFeedbackState == kFeedbackOff || mFeedbackState == kFeedbackOn);
    // Needed even when the enablement stays the same: going from assigned off to assigned on keeps
    // the button disabled but changes its image.
    repaint();
}

void ModulableButton::SetModulationEnabled(bool inEnabled)
{
    if (inEnabled == mModulationShown)
        return;
    // The flag must change before the update, because UpdateViewFromModel ignores the amount while
    // modulation is hidden. On showing, that call emits 1 or 0 from the amount; on hiding it emits
    // nothing, hence the explicit 0 below.
    mModulationShown = inEnabled;
    UpdateViewFromModel(AmountParamId());
    UpdateEnabled();
    if (!mModulationShown)
        EmitHasModulation(0);
}

void ModulableButton::UpdateViewFromModel(int32_t inParamId)
{
    // The -1 test keeps an unset id from matching a slot whose own id is -1; such a call goes on
    // to the base class.
    if (inParamId != -1 && inParamId == AmountParamId())
    {
        if (!mModulationShown)
            return;
        EmitHasModulation(AmountValue() > 0.0f ? 1 : 0);
        repaint();
        return;
    }
    if (mHasFeedback && inParamId != -1 && inParamId == FeedbackParamId())
    {
        const DeclarativeUI::IParameterController* controller = GetParamSlots()[2].mController.get();
        if (controller == nullptr)
            return;
        // The item index of the value: int(4 x value), at most the last item.
        const auto index = static_cast<int32_t>(std::clamp(
            std::floor(4.0f * Clamped(controller->GetNormalizedValue())), 0.0f, 3.0f));
        // Four evenly spaced values 0, 1/3, 2/3 and 1 give indices 0, 1, 2 and 3; for 1 the
        // product is 4 and the clamp brings it back to 3. A repeated index stops here, without
        // another repaint.
        if (index == mFeedbackState)
            return;
        mFeedbackState = index;
        UpdateEnabled();
        return;
    }
    ButtonControlled::UpdateViewFromModel(inParamId);
}

void ModulableButton::UpdateAfterChildrenLoading()
{
    ButtonControlled::UpdateAfterChildrenLoading();
    // A source may set the value from the start: show that at once, not at its next change.
    if (mHasFeedback)
        UpdateViewFromModel(FeedbackParamId());
}

// ---- mouse -----------------------------------------------------------------------------------

bool ModulableButton::IgnoresMouse() const
{
    return !isEnabled() && !GetReactToMouseWhenDisabled();
}

void ModulableButton::mouseDown(const juce::MouseEvent& inEvent)
{
    if (IgnoresMouse())
        return;
    // Decided at the press and kept for the release. If modulation becomes shown in between,
    // mouseUp still goes to ButtonControlled, which received the press, and the amount is not
    // toggled.
    mPressAsButton = !mModulationShown;
    if (mPressAsButton)
    {
        ButtonControlled::mouseDown(inEvent);
        return;
    }
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    // When the controller takes the click for an assignment, the flag makes the release do nothing
    // as well, so the amount stays unchanged.
    mClickTaken = controller != nullptr &&
                  controller->SelectForAssignment(inEvent.mods.isRightButtonDown(), false);
    if (mClickTaken)
        return;
    if (GetClickOnPress())
        ToggleModulationAmount();
    // Calls SmartComponent directly, passing over ButtonControlled, whose press handling is meant
    // for the on/off value.
    DeclarativeUI::SmartComponent::mouseDown(inEvent);
}

void ModulableButton::mouseUp(const juce::MouseEvent& inEvent)
{
    if (IgnoresMouse())
        return;
    if (mPressAsButton)
    {
        ButtonControlled::mouseUp(inEvent);
        return;
    }
    if (mClickTaken)
        return;
    // Complements the test in mouseDown: a click toggles the amount once, either at the press or
    // at the release.
    if (!GetClickOnPress())
        ToggleModulationAmount();
    DeclarativeUI::SmartComponent::mouseUp(inEvent);
}

// ---- painting and tooltips -------------------------------------------------------------------

juce::Image ModulableButton::GetImageForState(bool inState)
{
    const std::string on(H::kImgAssignedOnAttributeName);
    const std::string off(H::kImgAssignedOffAttributeName);
    // In the assigned states the feedback decides the image and inState is ignored. A role without
    // an image falls through to the normal one for inState.
    if (mFeedbackState == kFeedbackAssignedOn && HasImage(on))
        return GetImage(on);
    if (mFeedbackState == kFeedbackAssignedOff && HasImage(off))
        return GetImage(off);
    return ButtonControlled::GetImageForState(inState);
}

void ModulableButton::Draw(juce::Graphics& ioGraphics)
{
    Button::Draw(ioGraphics);
    if (mModulationShown && AmountValue() > 0.0f)
    {
        ADrawable& drawable = GetCurrentDrawable();
        // The fill covers the drawable that was just painted, so the border is drawn again on top
        // of it.
        drawable.FillShapeWithColour(ioGraphics, mModulationColour);
        drawable.DrawBorder(ioGraphics);
    }
    // No test of its own enablement: the learn record decides for a disabled button.
    PaintLearnOverlay(ioGraphics, GetImageForState(GetToggleState()));
}

void ModulableButton::GetParamDisplayInfos(std::vector<DeclarativeUI::ParamDisplayInfo>& outInfos)
{
    outInfos.clear();
    // In the assigned states the text comes from the feedback and not from the parameter's own
    // value. Assigned on reads "On (Controlled by an ASSIGN source)" while modulation is hidden,
    // and plain "On" while it is shown, when a second entry for the amount follows.
    if (mFeedbackState == kFeedbackAssignedOff || mFeedbackState == kFeedbackAssignedOn)
    {
        if (FindParamController(-1) == nullptr)
            return;
        DeclarativeUI::ParamDisplayInfo info;
        info.mParamId = GetParamSlots().front().mParamId;
        info.mTitle = GetParamTooltipName(-1);
        info.mValueText = mFeedbackState == kFeedbackAssignedOn ? "On" : "Off";
        if (!mModulationShown)
            info.mValueText += " (Controlled by an ASSIGN source)";
        outInfos.push_back(std::move(info));
    }
    else
        IViewControlled::GetParamDisplayInfos(outInfos);
    if (!mModulationShown)
        return;
    DeclarativeUI::ParamDisplayInfo amount;
    amount.mParamId = AmountParamId();
    amount.mTitle = GetParamTooltipName(AmountParamId());
    amount.mValueText = AmountValue() > 0.0f ? "On" : "Off";
    outInfos.push_back(std::move(amount));
}
} // namespace Talvesk::JuceTalveskLib
