/*
 * A two-state button whose state can follow and drive parameters. Create picks the plain or
 * composed type and binds it, then InitFromXML reads the values, images, drawables and effect
 * states of the on state. Changes by mouse, slot or parameter meet in SetToggleState, which stores
 * the state, writes the parameter unless the change came from it, then tells signals and
 * listeners. Painting and hit testing read mToggleState to choose between the active set and the
 * base class's looks. mUpdatingFromModel and mPressTakenByController carry context between calls.
 */
#include "jucetalvesklib/src/widgets/buttons/IButton.h"

#include <limits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ButtonVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Effects/IComponentFX.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonComposer.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SShared;

namespace
{
constexpr const char* kActiveBgImage = "active-bg-image";
constexpr const char* kHoverActiveBgImage = "hover-active-bg-image";
constexpr const char* kDisableActiveBgImage = "disable-active-bg-image";
// An image path of this value counts as no image in HasImageFor.
constexpr const char* kNoImage = "NO_IMAGE";
constexpr float kIButtonFloatMax = 3.4028235e38f;
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr const char* kIButtonSource = "Talvesk::JuceTalveskLib::IButton::InitFromXML";

// Makes the button of a creation request: plain or of the composed type.
template <class Made>
std::unique_ptr<IButton> MakeButton(const std::vector<int32_t>& inIds, const std::string& inTitle,
                                    DeclarativeUI::IParameterControllerGenerator* inGenerator)
{
    // Without ids the name-only constructor is used, so the button gets no generator and no
    // parameter slots.
    if (inIds.empty())
        return std::make_unique<Made>(inTitle);
    return std::make_unique<Made>(inTitle, inGenerator, inIds);
}
} // namespace

// The signals start empty and are handed to CreateNamedSignal when asked for by name. The struct
// is defined here, so the header needs no more than its declaration.
struct IButton::ToggleSignals
{
    std::unique_ptr<DeclarativeUI::Signal<void()>> mToggledOn, mToggledOff;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mToggleStateChanged;
};

IButton::IButton(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inParamIds)
    : ButtonBase(inName), IViewControlled(inGenerator, inParamIds, this),
      mSignals(std::make_unique<ToggleSignals>())
{
    // The parents form a chain: the hover and disabled variants hang below the active drawable,
    // which hangs below the button's own drawable base.
    mActiveDrawable.SetParentDrawable(static_cast<ADrawable*>(this));
    mHoverActiveDrawable.SetParentDrawable(&mActiveDrawable);
    mDisableActiveDrawable.SetParentDrawable(&mActiveDrawable);
    // The active drawables are members, not child components, so the button itself serves as their
    // repaint handler.
    for (ADrawable* drawable : {&mActiveDrawable, &mHoverActiveDrawable, &mDisableActiveDrawable})
        drawable->SetRepaintHandler(this);
}

IButton::IButton(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                 int32_t inParamId)
    : IButton(inName, inGenerator, std::vector<int32_t>{inParamId})
{
}

IButton::IButton(const std::string& inName) : IButton(inName, nullptr, std::vector<int32_t>{}) {}

// Defaulted here, where ToggleSignals is complete, because the unique_ptr holding it needs the
// full type to delete it.
IButton::~IButton() = default;

// ---- creation --------------------------------------------------------------------------------

std::unique_ptr<DeclarativeUI::SmartComponent> IButton::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* style = shared.GetStyleNode(&ioRequest.mNode);
    const std::string type = DrawableXml::Reader(&ioRequest.mNode, style, shared)
                                 .Text(ButtonVocabulary::kButtonTypeAttributeName)
                                 .value_or(std::string());

    using Maker = std::unique_ptr<IButton> (*)(const std::vector<int32_t>&, const std::string&,
                                               DeclarativeUI::IParameterControllerGenerator*);
    // An element without a type gets the plain button; an unknown type is refused before anything
    // is built.
    Maker maker = &MakeButton<IButton>;
    if (type == MouseGroupButton::kType)
        maker = &MakeButton<ButtonComposer<MouseGroupButton, WithMouseOverGroup>>;
    else if (type == ToggleSwitch::kType)
        maker = &MakeButton<ButtonComposer<ToggleSwitch, WithToggleSwitch>>;
    else if (type == IconButton::kType)
        maker = &MakeButton<ButtonComposer<IconButton, WithIcon>>;
    else if (type == IncrementButton::kType)
        maker = &MakeButton<ButtonComposer<IncrementButton, WithParamIncrementFeature>>;
    else if (!type.empty())
        throw CException("IButton: Button unknown type='" + type + "'",
                         "Talvesk::JuceTalveskLib::IButton::Create", __LINE__);

    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // The single id is used when the list is empty, and -1 means none: an empty list with id 7
    // gives {7}, while {3, 5} stays as it is.
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    std::unique_ptr<IButton> button = maker(ids, ioRequest.mTitle, &ioRequest.mBuilder);
    // An unbound button skips the binding steps altogether.
    if (!ids.empty())
    {
        DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *button, false);
        FinishParamBinding(ioRequest, *button, *button, params);
    }
    if (shared.mRecordUsedComponents)
    {
        // Adds the general name and, for a typed button, one with the type: "icon" records
        // "IButton" and "IButton_icon".
        shared.mUsedComponents.insert("IButton");
        if (!type.empty())
            shared.mUsedComponents.insert("IButton_" + type);
    }
    return button;
}

bool RegisterIButtonWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"ibutton", {}, 0, &IButton::Create});
    return batch.Accepted();
}

// ---- reading the element ---------------------------------------------------------------------

void IButton::InitFromXML(const Node* inNode, const Node* inStyleNode, SShared& ioShared)
{
    const auto& variables = ioShared.mDoubleConstants;
    mMonostable = XMLUtils::GetBoolAttributeWithVariables("monostable", inNode, inStyleNode, false,
                                                          variables, true);
    SetClickOnPress(XMLUtils::GetBoolAttributeWithVariables("trig-on-mouse-down", inNode,
                                                            inStyleNode, false, variables, true));
    // The values depend on whether the parameter is discrete and on its item count, so they are
    // read for a bound button alone.
    if (IsBound())
        ReadValues(inNode, inStyleNode, ioShared);

    const std::pair<ADrawable*, const char*> drawables[] = {
        {&mActiveDrawable, "active-"},
        {&mHoverActiveDrawable, "hover-active-"},
        {&mDisableActiveDrawable, "disable-active-"},
    };
    // A drawable is initialised when the element or its style holds at least one attribute with
    // its prefix; otherwise it stays as constructed.
    for (const auto& [drawable, prefix] : drawables)
        if (XMLUtils::HasAttributeWithPrefix(prefix, inNode, inStyleNode))
            drawable->InitFromXML(inNode, inStyleNode, ioShared, prefix, false);

    for (const char* role : {kActiveBgImage, kDisableActiveBgImage, kHoverActiveBgImage})
    {
        // The role string is both the attribute's name and the key under which the image is stored
        // and later looked up.
        const std::optional<std::string> image =
            DrawableXml::Reader(inNode, inStyleNode, ioShared).Text(role);
        if (!image)
            continue;
        const std::string& path = *image;
        // An image that was named but cannot be set stops the creation; a role without the
        // attribute is simply passed over.
        if (!SetImage(role, path))
            throw CException("Can't find image " + path + " for component " + getName().toStdString(),
                             kIButtonSource, __LINE__);
    }
    // Only the active image decides transparency; without it the whole face hits.
    if (AlphaHitTestOn() && !HasImageFor(kActiveBgImage))
        SetAlphaHitTest(false);
    ReadEffectStates(inNode, inStyleNode, ioShared);
}

void IButton::ReadValues(const Node* inNode, const Node* inStyleNode, SShared& ioShared)
{
    const auto& variables = ioShared.mDoubleConstants;
    mInvert =
        XMLUtils::GetBoolAttributeWithVariables("invert", inNode, inStyleNode, false, variables, true);
    if (IsParamDiscrete(-1))
    {
        // Discrete values are given as indices and turned into normalized values. With 5 values
        // the defaults are 4 and 0, so 1.0 and 0.0; an active index of 2 gives 0.5.
        const int32_t count = GetParamNbItems(-1);
        const int32_t active = XMLUtils::GetIntAttributeWithVariables(
            "active-discrete-value", inNode, inStyleNode, count - 1, variables, kIntMax);
        const int32_t inactive = XMLUtils::GetIntAttributeWithVariables(
            "inactive-discrete-value", inNode, inStyleNode, 0, variables, kIntMax);
        const float last = static_cast<float>(count - 1);
        // One value alone would divide by zero. Both results are then 0.0, which the equality
        // check below refuses.
        mActiveValue = count - 1 == 0 ? 0.0f : static_cast<float>(active) / last;
        mInactiveValue = count - 1 == 0 ? 0.0f : static_cast<float>(inactive) / last;
    }
    else
    {
        mActiveValue = XMLUtils::GetFloatAttributeWithVariables("active-value", inNode, inStyleNode,
                                                                1.0f, variables, kIButtonFloatMax);
        mInactiveValue = XMLUtils::GetFloatAttributeWithVariables(
            "inactive-value", inNode, inStyleNode, 0.0f, variables, kIButtonFloatMax);
    }
    // With equal values both states would write the same number, and the state could not be told
    // from the parameter any more.
    if (mActiveValue == mInactiveValue)
        throw CException("[IButton] " + getName().toStdString() +
                             ": active-value and inactive-value cannot be the same.",
                         kIButtonSource, __LINE__);
}

// Takes the effect stack as it is at this moment, so the effects have to be in place before.
// Without a stack both lists stay empty and PrepareDraw changes nothing.
void IButton::ReadEffectStates(const Node* inNode, const Node* inStyleNode, SShared& ioShared)
{
    const ComponentFXStack* effects = GetEffects();
    mInactiveEffectStates.clear();
    mActiveEffectStates.clear();
    if (effects == nullptr)
        return;
    for (size_t i = 0; i < effects->GetEffects().size(); ++i)
    {
        const bool on = effects->GetEffects()[i]->IsEnabled();
        // The enabled flag found at load is the off state's setting and the default for the on
        // state. Attribute numbers start at 1: the effect at index 0 reads "active-fx1-on".
        mInactiveEffectStates.push_back(on);
        mActiveEffectStates.push_back(XMLUtils::GetBoolAttributeWithVariables(
            "active-fx" + std::to_string(i + 1) + "-on", inNode, inStyleNode, on,
            ioShared.mDoubleConstants, true));
    }
}

// ---- state -----------------------------------------------------------------------------------

void IButton::SetMonostable(bool inOn)
{
    // An unchanged value causes no repaint.
    if (mMonostable == inOn)
        return;
    mMonostable = inOn;
    repaint();
}

float IButton::GetParamValueForState(bool inState)
{
    // Without inversion, on gives the active value and off the inactive one. With mInvert set, on
    // equals mInvert and gives the inactive value, and off gives the active one.
    return inState == mInvert ? mInactiveValue : mActiveValue;
}

bool IButton::GetStateForParamValue(int32_t inParamId)
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    // With no controller to ask, the current state is kept, so the caller's SetToggleState does
    // nothing.
    if (controller == nullptr)
        return mToggleState;
    // An exact comparison with the active value alone: with an active value of 1.0, a parameter at
    // 0.5 reads as off, or as on when inverted. The inactive value plays no part in reading.
    return (controller->GetNormalizedValue() == mActiveValue) != mInvert;
}

void IButton::WriteValue(float inValue)
{
    // One gesture per write, so that each state change is one undo step.
    for (const DeclarativeUI::ParamSlot& slot : GetParamSlots())
    {
        // Slots without a controller are passed over; the others receive the same value.
        if (slot.mController == nullptr)
            continue;
        slot.mController->BeginGesture();
        slot.mController->SetValueFromGui(inValue, true);
        slot.mController->EndGesture();
    }
}

void IButton::SetToggleState(bool inState)
{
    // Repeated calls with the same state write and signal nothing, which also ends a chain of
    // buttons that switch each other through signals.
    if (inState == mToggleState)
        return;
    // Stored before the write, so a parameter change reported back during the write finds the
    // state already equal and stops at the check above.
    mToggleState = inState;
    // A change that came from the parameter must not be written back: a value that is neither
    // active nor inactive would be overwritten by one of the two.
    if (IsBound() && !mUpdatingFromModel)
        WriteValue(GetParamValueForState(inState));
    // Signals and listeners are told about changes from the parameter too, and they see the new
    // state because it is already stored.
    Emit(mSignals->mToggleStateChanged, inState ? 1 : 0);
    Emit(inState ? mSignals->mToggledOn : mSignals->mToggledOff);
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener& inListener)
                    { inListener.OnToggleStateChanged(*this); });
    repaint();
}

void IButton::UpdateViewFromModel(int32_t inParamId)
{
    if (!IsBound())
        return;
    // The flag covers the whole call, signals and listeners included, and suppresses the write
    // alone; the look and the notifications follow as for a click.
    mUpdatingFromModel = true;
    SetToggleState(GetStateForParamValue(inParamId));
    mUpdatingFromModel = false;
}

void IButton::InitAfterAllGUILoaded(SShared& ioShared)
{
    ButtonBase::InitAfterAllGUILoaded(ioShared);
    // Sends the starting state once, though nothing changed, so that receivers connected during
    // loading begin in step with the button. The parameter is not written.
    Emit(mSignals->mToggleStateChanged, mToggleState ? 1 : 0);
    Emit(mToggleState ? mSignals->mToggledOn : mSignals->mToggledOff);
}

// ---- mouse -----------------------------------------------------------------------------------

bool IButton::IgnoresMouse() const
{
    // Checked by the four mouse handlers below; a disabled button still handles the mouse when it
    // is set to react while disabled.
    return !isEnabled() && !GetReactToMouseWhenDisabled();
}

void IButton::mouseEnter(const juce::MouseEvent& inEvent)
{
    if (!IgnoresMouse())
        ButtonBase::mouseEnter(inEvent);
}

void IButton::mouseExit(const juce::MouseEvent& inEvent)
{
    if (!IgnoresMouse())
        ButtonBase::mouseExit(inEvent);
}

void IButton::mouseDown(const juce::MouseEvent& inEvent)
{
    if (IgnoresMouse())
        return;
    if (IsBound())
    {
        DeclarativeUI::IParameterController* controller = FindParamController(-1);
        // The controller may claim the press for an assignment. The press then ends before the
        // state or the base class is touched, and the kept flag makes mouseUp drop the release as
        // well.
        mPressTakenByController =
            controller != nullptr &&
            controller->SelectForAssignment(inEvent.mods.isRightButtonDown(), false);
        if (mPressTakenByController)
            return;
    }
    // A monostable button is on from press to release, so a bound one writes two values per click,
    // whatever the trigger setting says. Otherwise the state flips once, on the press or on the
    // release.
    if (mMonostable)
        SetToggleState(true);
    else if (GetClickOnPress())
        SetToggleState(!mToggleState);
    ButtonBase::mouseDown(inEvent);
}

void IButton::mouseUp(const juce::MouseEvent& inEvent)
{
    if (IgnoresMouse() || mPressTakenByController)
        return;
    // Mirrors mouseDown: the monostable button goes off here, and a button that did not flip on
    // the press flips now.
    if (mMonostable)
        SetToggleState(false);
    else if (!GetClickOnPress())
        SetToggleState(!mToggleState);
    ButtonBase::mouseUp(inEvent);
}

bool IButton::AlphaHitTestOn() const
{
    // The flag is reached through the attribute table by name, as is its setter below, so both go
    // through the accessors registered for that attribute.
    return GetAttributes().GetAttribute("alpha-hit-test").getter(*this).AsBool();
}

void IButton::SetAlphaHitTest(bool inOn)
{
    GetAttributes().GetAttribute("alpha-hit-test").setter(*this, DeclarativeUI::AttributeValue(inOn));
}

bool IButton::HasImageFor(const std::string& inRole) const
{
    // A role can be set and still mean no image, when its path is kNoImage.
    return HasImage(inRole) && GetImagePath(inRole) != kNoImage;
}

bool IButton::hitTest(int inX, int inY)
{
    const bool inside = juce::Component::hitTest(inX, inY);
    // The component's own test decides unless the alpha test is on; a point outside it is never
    // turned into a hit.
    if (!AlphaHitTestOn() || !inside)
        return inside;
    const bool enabled = isEnabled();
    std::string role = "bg-image";
    const ADrawable* drawable = this;
    if (mToggleState)
    {
        // An on button without an image for its state keeps testing "bg-image", but the fallback
        // colour below then comes from the active drawable. Hover images play no part here.
        const char* own = enabled ? kActiveBgImage : kDisableActiveBgImage;
        if (HasImageFor(own))
            role = own;
        drawable = enabled ? &mActiveDrawable : &mDisableActiveDrawable;
    }
    else if (!enabled)
    {
        if (HasImageFor("disable-bg-image"))
            role = "disable-bg-image";
        drawable = &GetDisabledDrawable();
    }
    const juce::Image image = HasImageFor(role) ? GetImage(role) : juce::Image();
    // Without a usable image the background colour decides for the whole area: fully transparent
    // misses, any other alpha hits.
    if (!image.isValid())
        return std::as_const(*drawable).GetBackground().GetColour().getAlpha() != 0;
    // A component without a size would divide by zero in the scaling below.
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;
    // Scales the point from the button to the image, taking the image as stretched over the whole
    // button: 25 on a button 100 wide reads pixel 50 of an image 200 wide.
    const auto px = static_cast<int>(static_cast<float>(image.getWidth()) * static_cast<float>(inX) /
                                     static_cast<float>(getWidth()));
    const auto py = static_cast<int>(static_cast<float>(image.getHeight()) * static_cast<float>(inY) /
                                     static_cast<float>(getHeight()));
    // Stays 0 for a point outside the image. Pixel alpha is scaled to 0 to 1, so 128 becomes about
    // 0.502 and passes a threshold of 0.5; an equal value hits too.
    float alpha = 0.0f;
    if (px >= 0 && py >= 0 && px < image.getWidth() && py < image.getHeight())
        alpha = static_cast<float>(image.getPixelAt(px, py).getAlpha()) / 255.0f;
    return alpha >= GetAlphaThreshold();
}

// ---- painting --------------------------------------------------------------------------------

ADrawable& IButton::GetCurrentDrawable()
{
    if (mToggleState)
    {
        // Disabled is tested before hover, so a disabled button under the mouse keeps its disabled
        // look.
        if (!isEnabled())
            return mDisableActiveDrawable;
        if (IsHovered())
            return mHoverActiveDrawable;
        return mActiveDrawable;
    }
    return ButtonBase::GetCurrentDrawable();
}

std::string IButton::GetCurrentBackgroundImageRole() const
{
    if (mToggleState)
    {
        // A role without an image falls through to the next: a disabled button that is on and has
        // just an active image uses that one. With none of the three, the base class chooses as
        // for an off button.
        if (!isEnabled() && HasImageFor(kDisableActiveBgImage))
            return kDisableActiveBgImage;
        if (IsHovered() && HasImageFor(kHoverActiveBgImage))
            return kHoverActiveBgImage;
        if (HasImageFor(kActiveBgImage))
            return kActiveBgImage;
    }
    return ButtonBase::GetCurrentBackgroundImageRole();
}

void IButton::PrepareDraw()
{
    ComponentFXStack* effects = GetEffects();
    if (effects == nullptr)
        return;
    const std::vector<bool>& states = mToggleState ? mActiveEffectStates : mInactiveEffectStates;
    const auto& list = effects->GetEffects();
    // The flags were taken at load, so the index is held within both sizes; effects beyond the
    // recorded flags keep their setting.
    for (size_t i = 0; i < states.size() && i < list.size(); ++i)
    {
        // An effect about to come back on drops its cache first, so that nothing rendered before
        // it was switched off is shown. This must precede SetEnabled, which makes the old flag
        // unreadable.
        if (states[i] && !list[i]->IsEnabled())
            list[i]->DropCache();
        list[i]->SetEnabled(states[i]);
    }
}

void IButton::Draw(juce::Graphics& ioGraphics)
{
    ButtonBase::Draw(ioGraphics);
    if (!AcceptsMouse())
        return;
    // The overlay takes its shape from the same role as the background, so it follows the state.
    // When the helper returns true, the fill is done here with the current drawable's shape and
    // the overlay colour.
    const juce::Image shape = GetImage(GetCurrentBackgroundImageRole());
    if (PaintLearnOverlayThroughImage(ioGraphics, *this, shape, getLocalBounds().toFloat()))
        GetCurrentDrawable().FillShapeWithColour(
            ioGraphics, juce::Colour(GetMidiAssignable(-1).GetMidiLearnOverlayColour()));
}

void IButton::LayoutChildren()
{
    ButtonBase::LayoutChildren();
    // Read after the base class has laid out, then copied, so that the three active drawables use
    // the same reference area as the button's own.
    const juce::Rectangle<float> reference = ADrawable::GetReferenceBounds();
    for (ADrawable* drawable : {&mActiveDrawable, &mHoverActiveDrawable, &mDisableActiveDrawable})
        drawable->SetReferenceBounds(reference);
}

// ---- signals, slots, attributes --------------------------------------------------------------

bool IButton::CreateSignal(const std::string& inName)
{
    // The chain stops at the first name that matches; names unknown here end at the base class.
    return CreateNamedSignal(inName, "ToggledOn", mSignals->mToggledOn) ||
           CreateNamedSignal(inName, "ToggledOff", mSignals->mToggledOff) ||
           CreateNamedSignal(inName, "ToggleStateChanged", mSignals->mToggleStateChanged) ||
           ButtonBase::CreateSignal(inName);
}

bool IButton::CreateSlot(const std::string& inName)
{
    using DeclarativeUI::SlotFunction;
    if (inName == V::kSwitchOnSlotName)
    {
        // The slots go through SetToggleState, so on a bound button they also write the parameter,
        // and calling one twice has no further effect.
        RegisterSlot<void()>(inName, SlotFunction<void()>([this] { SetToggleState(true); }));
        return true;
    }
    if (inName == V::kSwitchOffSlotName)
    {
        RegisterSlot<void()>(inName, SlotFunction<void()>([this] { SetToggleState(false); }));
        return true;
    }
    if (inName == "SetToggleState")
    {
        // Numbers above zero switch on; zero and negative ones switch off.
        RegisterSlot<void(int)>(inName,
                                SlotFunction<void(int)>([this](int inOn) { SetToggleState(inOn > 0); }));
        return true;
    }
    return ButtonBase::CreateSlot(inName);
}

const DeclarativeUI::AttributesTable& IButton::GetAttributes() const
{
    using DeclarativeUI::AttributesHolder;
    using DeclarativeUI::AttributeType;
    using Value = DeclarativeUI::AttributeValue;
    // Built once, on the first call, and shared by later calls from other buttons. The captured
    // button serves during building alone; the stored accessors take their holder as an argument
    // and must not keep this pointer.
    static const DeclarativeUI::AttributesTable table = [this]
    {
        DeclarativeUI::AttributesTable t("ibutton", ButtonBase::GetAttributes());
        const DeclarativeUI::AttributesTable& drawable = mActiveDrawable.GetAttributes();
        // The entries refer to a member of the class rather than to one button's drawable, so the
        // shared table works for each holder it is given.
        t.AddPrefixedAttributes("active-", &IButton::mActiveDrawable, drawable);
        t.AddPrefixedAttributes("hover-active-", &IButton::mHoverActiveDrawable, drawable);
        t.AddPrefixedAttributes("disable-active-", &IButton::mDisableActiveDrawable, drawable);
        t.AddAttribute(
            "monostable", AttributeType::Bool, false,
            [](const AttributesHolder& inHolder)
            { return Value(dynamic_cast<const IButton&>(inHolder).mMonostable); },
            [](AttributesHolder& ioHolder, const Value& inValue)
            { dynamic_cast<IButton&>(ioHolder).SetMonostable(inValue.AsBool()); });
        t.AddImageAttribute<SmartComponent>(kActiveBgImage);
        t.AddImageAttribute<SmartComponent>(kHoverActiveBgImage);
        t.AddImageAttribute<SmartComponent>(kDisableActiveBgImage);
        t.AddAttribute(
            "trig-on-mouse-down", AttributeType::Bool, false,
            [](const AttributesHolder& inHolder)
            { return Value(dynamic_cast<const IButton&>(inHolder).GetClickOnPress()); },
            [](AttributesHolder& ioHolder, const Value& inValue)
            { dynamic_cast<IButton&>(ioHolder).SetClickOnPress(inValue.AsBool()); });
        return t;
    }();
    return table;
}

// ---- accessibility ---------------------------------------------------------------------------

std::unique_ptr<juce::AccessibilityHandler> IButton::createAccessibilityHandler()
{
    juce::AccessibilityActions actions;
    // A press from assistive technology runs through the same handlers as the mouse, so the
    // disabled check, assignment and trigger setting apply. The safe pointer covers an action
    // invoked after the button is gone.
    actions.addAction(juce::AccessibilityActionType::press,
                      [safe = juce::Component::SafePointer<IButton>(this)]
                      {
                          if (safe == nullptr)
                              return;
                          const juce::MouseEvent event = MakeMouseEvent(*safe);
                          safe->mouseDown(event);
                          // Checked again because the press can run signals and listeners that
                          // delete the button before its release.
                          if (safe != nullptr)
                              safe->mouseUp(event);
                      });
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::button,
                                                        std::move(actions));
}
} // namespace Talvesk::JuceTalveskLib
