/*
 * Keeps twelve note buttons, up to twelve weight sliders, a mask parameter and an optional scale
 * selector in step. Parameter 0 holds the notes as a 12-bit mask, and parameter 1, if present,
 * picks a predefined scale or the custom one. Model changes enter through UpdateViewFromModel and
 * move the buttons and sliders; clicks and drags go the other way through TakeCustom and
 * WriteMask. mStates and mWeights hold the custom scale, so it can come back after a predefined
 * one was shown. The buttons are looked up in UpdateAfterChildrenLoading, and until then model
 * changes are merely recorded in mStates.
 */
#include "jucetalvesklib/src/widgets/editors/Scales.h"

#include <algorithm>
#include <map>

#include "basictools/exception/CException.h"
#include "constants/ScaleTable.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftBar.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// These names are the suffixes of the button components, and their order fixes which mask bit each
// button stands for.
const auto& kNoteNames = ScaleTable::kScaleNoteNames;

ScaleDefinition Define(uint32_t inMask, std::array<uint8_t, 12> inWeights)
{
    return {inMask, inWeights};
}

// Bit i of a mask is the note i semitones above C: Major is 2741 = 1 + 4 + 16 + 32 + 128 + 512 +
// 2048, so bits 0, 2, 4, 5, 7, 9 and 11. Weights run from 1 to 6, one per note in the same order.
// A new entry must stay in that range, because UpdateViewFromModel maps it to a slider value from
// 0 to 1.
const std::map<std::string, ScaleDefinition>& Table()
{
    static const std::map<std::string, ScaleDefinition> sTable = {
        {"Chromatic", Define(4095, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6})},
        {"Major", Define(2741, {6, 1, 3, 1, 4, 2, 1, 4, 1, 2, 1, 3})},
        {"Natural Minor", Define(1453, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 3, 1})},
        {"Harmonic Minor", Define(2477, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 1, 3})},
        {"Melodic Minor", Define(2733, {6, 1, 2, 4, 1, 2, 1, 4, 1, 3, 1, 3})},
        {"Lydian", Define(2773, {6, 1, 2, 1, 4, 1, 4, 4, 1, 2, 1, 2})},
        {"Mixolydian", Define(1717, {6, 1, 2, 1, 4, 3, 1, 4, 1, 2, 4, 1})},
        {"Dorian", Define(1709, {6, 1, 2, 4, 1, 2, 1, 4, 1, 4, 3, 1})},
        {"Phrygian", Define(1451, {6, 4, 1, 4, 1, 2, 1, 4, 2, 1, 3, 1})},
        {"Locrian", Define(1387, {6, 4, 1, 4, 1, 2, 4, 1, 2, 1, 3, 1})},
        {"Major Pentatonic", Define(661, {6, 1, 4, 1, 5, 1, 1, 5, 1, 4, 1, 1})},
        {"Minor Pentatonic", Define(1193, {6, 1, 1, 5, 1, 4, 1, 5, 1, 1, 4, 1})},
        {"Blues", Define(1257, {6, 1, 1, 5, 1, 4, 3, 5, 1, 1, 4, 3})},
        {"Fifth", Define(129, {6, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 1})},
        {"Acid Trap Style", Define(1451, {6, 5, 1, 4, 1, 2, 1, 5, 2, 1, 4, 1})},
        {"Pentacidic", Define(1187, {6, 5, 1, 1, 1, 3, 1, 5, 1, 1, 5, 1})},
        {"All About The Bass", Define(1451, {6, 3, 1, 3, 1, 2, 1, 3, 2, 1, 3, 1})},
        {"Fifth Cruiser", Define(1449, {6, 1, 1, 2, 1, 4, 1, 5, 4, 1, 4, 1})},
        {"Acid Dreams", Define(1741, {6, 1, 2, 2, 1, 1, 2, 3, 1, 2, 5, 1})},
        {"Wonky Acid", Define(521, {6, 1, 1, 5, 1, 1, 1, 1, 1, 5, 1, 1})},
        {"Diminished", Define(585, {6, 1, 1, 4, 1, 1, 4, 1, 1, 4, 1, 1})},
        {"Desert", Define(1203, {6, 4, 1, 1, 5, 4, 1, 2, 1, 1, 4, 1})},
        {"Maj/Min", Define(1177, {6, 1, 1, 5, 4, 1, 1, 3, 1, 1, 4, 1})},
        {"BlueAcid", Define(1725, {6, 1, 2, 3, 3, 2, 1, 4, 1, 3, 4, 1})},
        {"Asian Penta", Define(661, {6, 1, 6, 1, 5, 1, 1, 5, 1, 5, 1, 1})},
        {"Contrasting Minor", Define(1453, {6, 1, 2, 5, 1, 2, 1, 5, 2, 1, 3, 1})},
        {"Oriental", Define(1741, {6, 1, 4, 2, 1, 1, 2, 4, 1, 4, 2, 1})},
        {"Japanese Thriller", Define(397, {6, 1, 4, 3, 1, 1, 1, 4, 3, 1, 1, 1})},
        {"Swinggity", Define(1257, {6, 1, 1, 5, 1, 4, 5, 4, 1, 1, 2, 1})},
    };
    return sTable;
}

// Walks the tree depth first and lists each bar before its own children. This order gives the
// slider index, so the first bar found takes the weight of C; unlike the buttons, sliders aren't
// matched by name.
void CollectSoftBars(UI::SmartComponent& inComponent, std::vector<SoftBar*>& outBars)
{
    for (size_t i = 0; i < inComponent.GetChildCount(); ++i)
        if (UI::SmartComponent* child = inComponent.GetChildAt(i))
        {
            if (auto* bar = dynamic_cast<SoftBar*>(child))
                outBars.push_back(bar);
            CollectSoftBars(*child, outBars);
        }
}
} // namespace

// The match is exact, including case and spaces. The definition is returned as a copy, and an
// unknown name gives an empty optional.
std::optional<ScaleDefinition> Scales::FindScale(const std::string& inName)
{
    const auto it = Table().find(inName);
    if (it == Table().end())
        return std::nullopt;
    return it->second;
}

// The mask parameter is mandatory and the selector is optional; without a selector the names
// aren't looked up and mDefinitions stays empty.
Scales::Scales(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
               const std::vector<int32_t>& inIds, std::vector<std::string> inScaleNames)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), ISmartComponentListener(inName),
      mScaleNames(std::move(inScaleNames))
{
    const UI::IParameterController* mask = ControllerAt(0);
    if (mask == nullptr || mask->GetItemCount() != kMaskValues)
        THROW_EXCEPTION("[Scales] : ScaleData parameter has not a valid size.");
    if (const UI::IParameterController* selector = ControllerAt(1))
    {
        // Names given by the caller win; otherwise the selector's own items are used, leaving out
        // "Custom", which has no entry in the table.
        if (mScaleNames.empty())
            for (const std::string& item : selector->GetItemNames())
                if (item != "Custom")
                    mScaleNames.push_back(item);
        for (const std::string& name : mScaleNames)
        {
            const std::optional<ScaleDefinition> definition = FindScale(name);
            if (!definition)
                THROW_EXCEPTION("[Scales] : Scale " << name << " does not exist");
            // The selector's item index is used directly as an index into mDefinitions, so the
            // names must be in the selector's item order. An index past the last definition means
            // the custom scale.
            mDefinitions.push_back(*definition);
        }
    }
}

// Button entries can be null, either because the children weren't loaded or because OnDeleted has
// already let go of them.
Scales::~Scales()
{
    for (ButtonBase* button : mButtons)
        if (button != nullptr)
            button->RemoveListener(this);
    for (SoftBar* slider : mSliders)
        slider->RemoveListener(this);
}

std::unique_ptr<UI::SmartComponent> Scales::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    std::vector<std::string> names;
    // Empty items are dropped, so "Major,,Blues" gives two names. A list with nothing left makes
    // the constructor take the names from the selector.
    for (std::string& name :
         shared.GetStringListAttribute("scales-to-use", &ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode), ","))
        if (!name.empty())
            names.push_back(std::move(name));
    return std::make_unique<Scales>(ioRequest.mTitle, params.mGenerator, params.mIds, std::move(names));
}

// Returns null for a missing position instead of failing, which is how the callers find out that
// there is no selector.
UI::IParameterController* Scales::ControllerAt(size_t inPosition) const
{
    const auto& slots = GetParamSlots();
    return inPosition < slots.size() ? slots[inPosition].mController.get() : nullptr;
}

// The children have to exist by now: each button is found by name, such as "<name>_" plus the note
// name. A missing child and one of another type both fail the cast and throw. Sliders are
// optional, but either none or exactly twelve are accepted, since their index selects a weight.
void Scales::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    for (size_t i = 0; i < 12; ++i)
    {
        const std::string child = name + "_" + std::string(kNoteNames[i]);
        auto* button = dynamic_cast<ButtonBase*>(GetChild(child, true));
        if (button == nullptr)
            THROW_EXCEPTION("[Scales] : component " << child << " is not a button.");
        mButtons[i] = button;
        button->AddListener(this);
    }
    std::vector<SoftBar*> sliders;
    CollectSoftBars(*this, sliders);
    if (!sliders.empty())
    {
        if (sliders.size() != 12)
            THROW_EXCEPTION("[Scales] : if using weights, 12 weight sliders must be defined");
        for (SoftBar* slider : sliders)
        {
            const UI::IParameterController* controller = slider->FindParamController(-1);
            if (controller == nullptr || !controller->IsDiscrete() || controller->GetItemCount() != kWeightValues)
                THROW_EXCEPTION("[Scales] : weights sliders must use a discrete parameter with " << kWeightValues
                                                                                               << " values");
            slider->AddListener(this);
        }
        mSliders = std::move(sliders);
    }
    // Runs last because the update treats a non-null first button as the sign that all twelve are
    // set. It fills mStates from the stored mask.
    UpdateViewFromModel(GetParamIdFromIdx(size_t{0}));
}

// Sets the value through the slider's own controller, so the weight parameter changes and not just
// the drawing. An index without a slider is ignored.
void Scales::SetSliderValue(size_t inIndex, float inValue)
{
    if (inIndex >= mSliders.size())
        return;
    if (UI::IParameterController* controller = mSliders[inIndex]->FindParamController(-1))
        controller->SetValueFromGui(inValue, true);
}

// A mask change updates mStates; a selector change decides whether the buttons show a definition
// or mStates.
void Scales::UpdateViewFromModel(int32_t inParamId)
{
    UI::IParameterController* mask = ControllerAt(0);
    UI::IParameterController* selector = ControllerAt(1);
    // Either all twelve button pointers are set or none are, so testing the first one is enough
    // for the loops below.
    const bool ready = mButtons[0] != nullptr;
    if (inParamId == GetParamIdFromIdx(size_t{0}) && mask != nullptr)
    {
        const int32_t n = std::clamp(mask->GetCurrentItemIndex(), 0, kMaskValues - 1);
        // C is shown on at every mask change, whatever bit 0 holds.
        mStates[0] = 1;
        if (ready)
            mButtons[0]->SetToggleState(true);
        // For 2741, bit 1 is 0 and bit 2 is 1, so the second note is off and the third is on.
        for (size_t i = 1; i < 12; ++i)
            mStates[i] = static_cast<uint8_t>((n >> i) & 1);
        // While a predefined scale is selected, the buttons belong to its definition. The mask
        // then changes mStates alone, which is what the buttons return to when the custom scale is
        // chosen.
        const bool predefined =
            selector != nullptr && selector->GetCurrentItemIndex() < static_cast<int32_t>(mDefinitions.size());
        if (ready && !predefined)
            for (size_t i = 1; i < 12; ++i)
                mButtons[i]->SetToggleState(mStates[i] != 0);
    }
    else if (selector != nullptr && inParamId == GetParamIdFromIdx(size_t{1}))
    {
        const int32_t k = selector->GetCurrentItemIndex();
        if (k >= 0 && k < static_cast<int32_t>(mDefinitions.size()))
        {
            const ScaleDefinition& definition = mDefinitions[static_cast<size_t>(k)];
            for (size_t i = 0; i < 12 && ready; ++i)
                mButtons[i]->SetToggleState(((definition.mMask >> i) & 1u) != 0);
            // Table weights start at 1 and the slider range at 0: weight 1 gives 0.0, weight 4
            // gives 0.6 and weight 6 gives 1.0. mWeights isn't touched, so the custom weights
            // survive.
            for (size_t j = 0; j < mSliders.size(); ++j)
                SetSliderValue(j, static_cast<float>(definition.mWeights[j] - 1) * 0.2f);
        }
        else
        {
            for (size_t i = 0; i < 12 && ready; ++i)
                mButtons[i]->SetToggleState(mStates[i] != 0);
            // mWeights already counts from 0 to 5, so there is no subtraction here. The weights
            // are written back when there is no mask controller or its ForwardQuery returns false;
            // the buttons are restored in either case.
            if (mask == nullptr || !mask->ForwardQuery())
                for (size_t j = 0; j < mSliders.size(); ++j)
                    SetSliderValue(j, static_cast<float>(mWeights[j]) * 0.2f);
        }
    }
    repaint();
}

// Identity is compared by address, and -1 tells the mouse handlers that the component isn't one of
// the note buttons.
int Scales::ButtonIndex(const UI::SmartComponent& inComponent) const
{
    for (size_t i = 0; i < 12; ++i)
        if (mButtons[i] == &inComponent)
            return static_cast<int>(i);
    return -1;
}

int Scales::SliderIndex(const UI::SmartComponent& inComponent) const
{
    for (size_t i = 0; i < mSliders.size(); ++i)
        if (mSliders[i] == &inComponent)
            return static_cast<int>(i);
    return -1;
}

// Splits the slider range into six equal steps: 0.5 gives 3, and 1.0 gives 6, which the clamp
// brings back to 5. The values written as weight * 0.2 fall inside the matching step, for example
// 0.6 * 6 = 3.6, hence 3. A reversed bar is flipped first. The caller must pass an existing slider
// index.
uint8_t Scales::SliderWeight(size_t inIndex) const
{
    const SoftBar* slider = mSliders[inIndex];
    const UI::IParameterController* controller = slider->FindParamController(-1);
    float x = controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
    if (slider->mReverse)
        x = 1.0f - x;
    return static_cast<uint8_t>(std::clamp(static_cast<int>(x * 6.0f), 0, 5));
}

// States are 0 or 1, so the shifted sum equals a bitwise combination. The controller takes a
// normalized value: 2741 becomes about 0.669, and all notes on gives 1.0.
void Scales::WriteMask()
{
    uint32_t mask = 0;
    for (size_t i = 0; i < 12; ++i)
        mask += static_cast<uint32_t>(mStates[i]) << i;
    if (UI::IParameterController* controller = ControllerAt(0))
        controller->SetValueFromGui(static_cast<float>(mask) / 4095.0f, true);
}

// Turns everything on display into the custom scale, not just the control that was touched: all
// twelve toggles and every slider weight are copied. WriteMask comes last because it sums the
// states collected here.
void Scales::TakeCustom()
{
    if (UI::IParameterController* selector = ControllerAt(1))
        selector->SetValueFromGui(mCustomValue, true);
    for (size_t i = 0; i < 12; ++i)
        mStates[i] = mButtons[i] != nullptr && mButtons[i]->GetToggleState() ? 1 : 0;
    for (size_t j = 0; j < mSliders.size(); ++j)
        mWeights[j] = SliderWeight(j);
    WriteMask();
}

void Scales::onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    const int button = ButtonIndex(inComponent);
    const int slider = SliderIndex(inComponent);
    if (button < 0 && slider < 0)
        return;
    // Without a selector there is no custom scale to switch to, so a button click changes its own
    // bit, and a slider click needs nothing further here.
    if (!HasSelector())
    {
        if (button >= 0)
        {
            mStates[static_cast<size_t>(button)] = mButtons[static_cast<size_t>(button)]->GetToggleState() ? 1 : 0;
            WriteMask();
        }
        return;
    }
    TakeCustom();
}

void Scales::OnMouseDrag(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    // Keeps the stored custom weight level with the bar while it moves; the mask doesn't depend on
    // weights and isn't written.
    if (const int slider = SliderIndex(inComponent); slider >= 0)
    {
        mWeights[static_cast<size_t>(slider)] = SliderWeight(static_cast<size_t>(slider));
        return;
    }
    const int button = ButtonIndex(inComponent);
    if (button < 0 || HasSelector())
        return;
    // JUCE keeps sending drag events to the component where the press began, so the buttons under
    // the pointer have to be found by position. The pointer and each button's bounds, which are
    // relative to its parent, are both converted to this component's coordinates.
    const juce::Point<int> at = getLocalPoint(&inComponent, inEvent.position.roundToInt());
    const bool state = mButtons[static_cast<size_t>(button)]->GetToggleState();
    for (size_t i = 0; i < 12; ++i)
    {
        ButtonBase* other = mButtons[i];
        if (static_cast<int>(i) == button || other == nullptr ||
            !getLocalArea(other->getParentComponent(), other->getBounds()).contains(at))
            continue;
        // Dragging paints the pressed button's state onto the others. The mask is written just
        // when a button really changes, not on every move inside it.
        if (other->GetToggleState() != state)
        {
            other->SetToggleState(state);
            mStates[i] = state ? 1 : 0;
            WriteMask();
        }
    }
}

// Lets go of all the buttons whichever component is reported. With the pointers null, later model
// updates leave the buttons alone and the destructor skips them.
void Scales::OnDeleted(UI::SmartComponent&)
{
    for (ButtonBase* button : mButtons)
        if (button != nullptr)
            button->RemoveListener(this);
    mButtons.fill(nullptr);
}

bool RegisterScalesWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"scales", {}, 0, &Scales::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
