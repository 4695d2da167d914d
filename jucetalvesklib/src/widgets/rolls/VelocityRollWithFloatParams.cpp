/*
 * Keeps a grid of child sliders in step with the pitch, length, velocity and step state held by
 * float parameters, and spreads a drag over several selected sliders. A slider's place in the list
 * encodes its cell as step * mSlots + slot, and the methods convert back with division and
 * remainder. A parameter change enters through UpdateViewFromModel and refreshes one slider or a
 * value of the whole roll, while a layout refreshes them all. The list is filled in
 * UpdateAfterChildrenLoading; before that, lookups find no slider and do nothing. Pointer events
 * come in because the roll listens to its sliders.
 */
#include "jucetalvesklib/src/widgets/rolls/VelocityRollWithFloatParams.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
using Table = FloatRollIndexTable;

namespace
{
// Sets a named attribute through the slider's attribute table.
void SetSliderAttribute(ISlider& ioSlider, const char* inName, const UI::AttributeValue& inValue)
{
    // The attribute is searched by name at run time, so a slider without it, or with no setter for
    // it, ends in an exception.
    const UI::AttributeDescriptor* descriptor = ioSlider.GetAttributes().FindAttribute(inName);
    if (descriptor == nullptr || !descriptor->setter)
        THROW_EXCEPTION("attribute " << inName << " not found.");
    descriptor->setter(ioSlider, inValue);
}
} // namespace

// mReader is built from the members mTable and *this, and members are initialised in the order of
// their declaration, so mTable has to stay declared before mReader.
VelocityRollWithFloatParams::VelocityRollWithFloatParams(const std::string& inName,
                                                         UI::ParamRoleDescription&& inDescription, int32_t inSteps,
                                                         int32_t inSlots, bool inEdit, const FloatRollIndexTable& inTable)
    : PianoRoll(inName, std::move(inDescription), kPitches, inSteps, inEdit), ISmartComponentListener(inName),
      mSlots(inSlots), mTable(inTable), mReader(*this, mTable, inSlots)
{
    // An index is later divided by mSlots to get its step, so a count of zero has to be refused
    // here.
    if (inSlots < 1)
        THROW_EXCEPTION("Velocity Roll : max-steps-per-column must be at least 1 (" << inSlots << ")");
    // A role counts as missing when the id list is too short to reach it or holds -1 in its place.
    for (size_t role = 0; role < kRoleCount; ++role)
        if (ParamList::mIds.size() <= role || ParamList::mIds[role] == -1)
            THROW_EXCEPTION("Velocity Roll : unable to find mandatory parameter : IsRunning, PositionPointerCurrentStep, "
                            "PositionPointerInStep, Pitch_Sx, Length_Sx, and Velocity_Sx");
    // The pair -1, -1 means no note and clears the selection. Any other pair is added to the
    // selection, not put in its place, so a sender that wants a single note sends -1, -1 first, as
    // onSmartComponentClicked does.
    RegisterSlot<void(int, int)>("SetEditedNote", [this](int inStep, int inSlot)
                                 {
                                     if (inStep == -1 && inSlot == -1)
                                         ClearSliderSelection();
                                     else
                                         SelectSlider(inStep, inSlot);
                                 });
    // Widened before the multiplication so that the product is not computed in int32_t. With 128
    // rows and 16 steps each array gets 2048 cells.
    const size_t cells = static_cast<size_t>(mRows) * static_cast<size_t>(mSteps);
    mNotes.assign(cells, 0.0f);
    mParam1.assign(cells, 1.0f);
    mParam2.assign(cells, 0.8f);
    RegisterSignal("CurentNoteChanged", &mCurrentNoteChanged);
    mSettings.mMaxStepsPerColumn = inSlots;
}

VelocityRollWithFloatParams::~VelocityRollWithFloatParams()
{
    // The sliders hold this roll as a listener, so it takes itself off those still there. Entries
    // set to null by OnDeleted are skipped.
    for (ISlider* slider : mSliders)
        if (slider != nullptr)
            slider->RemoveListener(this);
}

std::unique_ptr<UI::SmartComponent> VelocityRollWithFloatParams::Create(UI::WidgetRequest& ioRequest)
{
    // The layout is read first because the constructor needs its step and slot counts. Only
    // mDescription is moved out of it below, so the style and the slot count can still be read
    // afterwards.
    FloatRollLayout layout = ReadFloatRollLayout(ioRequest, "Velocity Roll", false);
    auto roll = std::make_unique<VelocityRollWithFloatParams>(ioRequest.mTitle, std::move(layout.mDescription),
                                                              layout.mSteps, layout.mSlots, layout.mEdit, layout.mTable);
    roll->ReadAttributes(&ioRequest.mNode, layout.mStyle, ioRequest.mBuilder.GetShared());
    // Set again after ReadAttributes, so that mSettings agrees with the slot count the grid was
    // built with, whatever the attributes left there.
    roll->mSettings.mMaxStepsPerColumn = layout.mSlots;
    return roll;
}

ISlider* VelocityRollWithFloatParams::GetSlider(int32_t inIndex) const
{
    // Null stands both for an index outside the list and for a slider that has been deleted, so
    // callers need just one test.
    return inIndex >= 0 && static_cast<size_t>(inIndex) < mSliders.size() ? mSliders[static_cast<size_t>(inIndex)]
                                                                          : nullptr;
}

void VelocityRollWithFloatParams::UpdateAfterChildrenLoading()
{
    // The sliders are gathered in a local list and taken over once all are found, so a missing one
    // throws before mSliders changes or a listener is added. Steps run in the outer loop: with 4
    // slots, step 2 slot 1 lands at index 9.
    std::vector<ISlider*> found;
    const std::string name = getName().toStdString();
    for (int32_t k = 0; k < mSteps; ++k)
        for (int32_t j = 0; j < mSlots; ++j)
        {
            auto* slider = dynamic_cast<ISlider*>(
                GetChild(name + "_Slider_S" + std::to_string(k) + "_I" + std::to_string(j), true));
            if (slider == nullptr)
                THROW_EXCEPTION("Missing sliders");
            found.push_back(slider);
        }
    mSliders = std::move(found);
    for (ISlider* slider : mSliders)
        slider->AddListener(this);
}

void VelocityRollWithFloatParams::OnDeleted(UI::SmartComponent& inComponent)
{
    // A slider that goes is no longer listened to nor selected.
    const int32_t index = SliderIndex(inComponent);
    if (index < 0)
        return;
    // The entry is set to null, not erased, since erasing would shift the sliders behind it to
    // other cells. With 4 slots, index 9 also takes the pair (2, 1) out of the selection.
    mSliders[static_cast<size_t>(index)] = nullptr;
    std::erase(mSelected, std::make_pair(index / mSlots, index % mSlots));
}

int32_t VelocityRollWithFloatParams::SliderIndex(const UI::SmartComponent& inComponent) const
{
    // Matched by address without a cast to ISlider, which would fail for a component whose slider
    // part is already destroyed.
    for (size_t i = 0; i < mSliders.size(); ++i)
        if (mSliders[i] == &inComponent)
            return static_cast<int32_t>(i);
    return -1;
}

juce::Colour VelocityRollWithFloatParams::GetNoteColour(float inValue) const
{
    return FloatRollNoteColour(mSettings.mSteps, inValue);
}

void VelocityRollWithFloatParams::UpdateSlider(int32_t inIndex)
{
    ISlider* slider = GetSlider(inIndex);
    if (slider == nullptr)
        return;
    const int32_t step = inIndex / mSlots;
    const int32_t slot = inIndex % mSlots;
    const UI::IParameterController* state = mReader.StepState(step);
    // The slider shows when the slot holds a pitch index below 128 and its step has a state other
    // than zero. A step without a state controller hides the slider instead of failing.
    if (mReader.PitchIndex(step, slot) < kPitches && state != nullptr && state->GetValue() != 0.0f)
    {
        slider->setVisible(true);
        SetSliderAttribute(*slider, "fader-color", UI::AttributeValue(GetNoteColour(mReader.Velocity(step, slot))));
        // The length index counts half steps, with 0 for the first half. On 800 pixels and 16
        // steps, index 3 gives 4 * 0.5 * 800 / 16 = 100 pixels, which is two steps.
        const float width = static_cast<float>(mReader.LengthIndex(step, slot) + 1) * 0.5f *
                            static_cast<float>(getWidth()) / static_cast<float>(mSteps);
        slider->setSize(static_cast<int>(width), slider->getHeight());
    }
    else
        slider->setVisible(false);
}

void VelocityRollWithFloatParams::LayoutChildren()
{
    // The base lays out first, so that the widths set by UpdateSlider have the last word.
    SmartComponent::LayoutChildren();
    for (size_t i = 0; i < mSliders.size(); ++i)
        UpdateSlider(static_cast<int32_t>(i));
}

void VelocityRollWithFloatParams::UpdateViewFromModel(int32_t inParamId)
{
    // An empty result leaves nothing to do here, not even a repaint. Otherwise the value is a
    // position in the parameter list, not a parameter id, which is why it is compared with entries
    // of mTable.
    const std::optional<uint32_t> position = TakeBaseChange(inParamId);
    if (!position)
        return;
    const uint32_t k = *position;
    const UI::IParameterController* controller = mReader.At(k);
    if (controller == nullptr)
        return;
    // On/off and track length concern the whole roll. Any other position is turned into a slider
    // index by SlotOf, and an index outside the list is ignored because GetSlider yields null for
    // it.
    if (k == mTable[Table::kOnOff])
        mOn = controller->GetValue() >= 0.5f;
    else if (k == mTable[Table::kTrackLength])
    {
        // Items count from zero and lengths from one, so item 15 is a length of 16.
        const auto length = static_cast<float>(controller->GetCurrentItemIndex() + 1);
        std::fill(mTrackLengths.begin(), mTrackLengths.end(), length);
    }
    else
        UpdateSlider(mTable.SlotOf(k, mSlots));
    repaint();
}

void VelocityRollWithFloatParams::WriteToModel()
{
    UI::IParameterController* track = mReader.At(mTable[Table::kTrackLength]);
    if (track == nullptr)
        return;
    // A data controller gets the whole array as raw bytes. A plain one gets the first length
    // scaled to 0..1: with 16 steps, length 4 gives 3 / 15 = 0.2 and length 16 gives 1. A grid of
    // one step sends 0 and so avoids a division by zero.
    if (track->HoldsData())
        track->SetDataFromGui(reinterpret_cast<const uint8_t*>(mTrackLengths.data()),
                              static_cast<uint32_t>(mTrackLengths.size() * sizeof(float)), true);
    else
        track->SetValueFromGui(mSteps <= 1 ? 0.0f : (mTrackLengths.front() - 1.0f) / static_cast<float>(mSteps - 1),
                               true);
}

void VelocityRollWithFloatParams::SelectSlider(int32_t inStep, int32_t inSlot)
{
    // Step and slot are checked one by one, because a slot that is too large could still give a
    // valid index: with 4 slots, step 0 slot 5 would hit index 5, which is step 1 slot 1.
    if (inStep < 0 || inStep >= mSteps || inSlot < 0 || inSlot >= mSlots)
        return;
    ISlider* slider = GetSlider(inStep * mSlots + inSlot);
    if (slider == nullptr)
        return;
    SetSliderAttribute(*slider, "fader-border-color", UI::AttributeValue(mSettings.mEditedNote));
    SetSliderAttribute(*slider, "fader-border-thickness", UI::AttributeValue(2.0f));
    // A slider can be wider than a step and reach over its neighbours, so the selected one is
    // raised. The argument false leaves the keyboard focus where it is.
    slider->toFront(false);
    mSelected.emplace_back(inStep, inSlot);
}

void VelocityRollWithFloatParams::ClearSliderSelection()
{
    for (const auto& [step, slot] : mSelected)
        if (ISlider* slider = GetSlider(step * mSlots + slot))
        {
            SetSliderAttribute(*slider, "fader-border-thickness", UI::AttributeValue(0.0f));
            slider->repaint();
        }
    mSelected.clear();
}

void VelocityRollWithFloatParams::onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    const int32_t index = SliderIndex(inComponent);
    if (index < 0)
        return;
    const std::pair<int32_t, int32_t> cell{index / mSlots, index % mSlots};
    // A click on a slider already selected changes nothing, so a group survives a click on one of
    // its members.
    if (std::find(mSelected.begin(), mSelected.end(), cell) != mSelected.end())
        return;
    // Listeners are told to drop their note before they get the new one. The own selection is
    // rebuilt after both signals, so it ends with this one cell even if a receiver answers through
    // SetEditedNote.
    mCurrentNoteChanged(-1, -1);
    mCurrentNoteChanged(cell.first, cell.second);
    ClearSliderSelection();
    SelectSlider(cell.first, cell.second);
}

void VelocityRollWithFloatParams::Replay(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent, int inKind)
{
    // The replayed events come back to this roll, as it listens to the sliders that receive them;
    // the flag stops that recursion.
    if (mReplaying || dynamic_cast<ISlider*>(&inComponent) == nullptr)
        return;
    mReplaying = true;
    if (inKind == 0)
        mOrigins.clear();
    size_t next = 0;
    // Measured from the press, not from the previous event, so that rounding to whole pixels does
    // not add up over a long drag.
    const juce::Point<float> moved(static_cast<float>(juce::roundToInt(inEvent.position.x - inEvent.mouseDownPosition.x)),
                                   static_cast<float>(juce::roundToInt(inEvent.position.y - inEvent.mouseDownPosition.y)));
    for (const auto& [step, slot] : mSelected)
    {
        ISlider* slider = GetSlider(step * mSlots + slot);
        if (slider == nullptr || slider == &inComponent)
            continue;
        juce::Point<float> origin;
        if (inKind == 0)
        {
            // The press is aimed at the centre of the slider's own value marker, not at the
            // pointer. The origins are stored in the order of the selection, and drag and release
            // read them back in that order, so the selection must stay as it is during the
            // gesture.
            origin = slider->GetHandleBounds(slider->GetPosition(slider->GetMainParamId()), 2.0f).getCentre();
            mOrigins.push_back(origin);
        }
        else if (next < mOrigins.size())
            origin = mOrigins[next++];
        else
            continue;
        // With an origin of (10, 60) and a pointer moved by (0, -15), this slider sees its drag at
        // (10, 45).
        const juce::Point<float> at = inKind == 0 ? origin : origin + moved;
        // The slider stands as both event component and original component, and its origin as the
        // mouse-down position, so distances it takes from the event start at its own marker. The
        // last argument marks the event as dragged for kind 1 only.
        const juce::MouseEvent event(inEvent.source, at, inEvent.mods, inEvent.pressure, inEvent.orientation,
                                     inEvent.rotation, inEvent.tiltX, inEvent.tiltY, slider, slider, inEvent.eventTime,
                                     origin, inEvent.mouseDownTime, inEvent.getNumberOfClicks(), inKind == 1);
        if (inKind == 0)
            slider->mouseDown(event);
        else if (inKind == 1)
            slider->mouseDrag(event);
        else
            slider->mouseUp(event);
    }
    mReplaying = false;
}

void VelocityRollWithFloatParams::OnMouseDown(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    Replay(inComponent, inEvent, 0);
}

void VelocityRollWithFloatParams::OnMouseDrag(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    Replay(inComponent, inEvent, 1);
}

void VelocityRollWithFloatParams::OnMouseUp(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    Replay(inComponent, inEvent, 2);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
