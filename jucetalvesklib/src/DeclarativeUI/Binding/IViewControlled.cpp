/*
 * Binds a widget to its parameters by filling a list of slots through the generator and passing
 * reads and writes to the slots' controllers. Calls that take an id resolve it in
 * FindParamController, where the switched index overrides the id asked for, while group calls walk
 * the slots and pick them by notify flag. Rebinding changes the slots first, then moves the flag
 * and the switched index, and last asks the widget to redraw through UpdateViewFromModel. Slot
 * order matters throughout, since the switched index and the notify calls address slots by
 * position.
 */
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>

#include <boost/make_shared.hpp>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IParameterControllerGenerator.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Six decimals and a full stop whatever the host's locale.
std::string SixDecimals(float inValue)
{
    std::ostringstream text;
    // A new stream takes the global locale, which may use a decimal comma; with the classic one
    // 0.5 gives "0.500000" everywhere.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << inValue;
    return text.str();
}
} // namespace

// Binding comes before registration, so when Init throws the owner has not been given a pointer to
// this object. The shared char carries no data: only its lifetime counts, as weak holders see it
// expire with the binding. It is declared as the last member, so it is destroyed before the slots
// and their controllers.
IViewControlled::IViewControlled(IParameterControllerGenerator* inGenerator,
                                 const std::vector<int32_t>& inIds, SmartComponent* inOwner)
    : mGenerator(inGenerator), mOwner(inOwner), mAlive(boost::make_shared<char>(0))
{
    // An empty list is allowed here and leaves the binding without slots until Init or SetParamIds
    // is called; Init itself would throw on it.
    if (!inIds.empty())
        Init(inIds);
    if (mOwner != nullptr)
        mOwner->SetSignalSlotCreationListener(this);
}

// The list built here is never empty, so Init runs even for -1 and yields one slot without a
// controller.
IViewControlled::IViewControlled(IParameterControllerGenerator* inGenerator, int32_t inId,
                                 SmartComponent* inOwner)
    : IViewControlled(inGenerator, std::vector<int32_t>{inId}, inOwner)
{
}

IViewControlled::~IViewControlled()
{
    // The owner holds a raw pointer to this object and would forward names to a dead listener if
    // it were not cleared.
    if (mOwner != nullptr)
        mOwner->SetSignalSlotCreationListener(nullptr);
}

std::string IViewControlled::OwnerName() const
{
    return mOwner != nullptr ? mOwner->getName().toStdString() : std::string();
}

// ---- binding ---------------------------------------------------------------------------------

void IViewControlled::Init(const std::vector<int32_t>& inIds)
{
    if (mGenerator == nullptr)
        THROW_EXCEPTION("Init failed, ParameterController Generator is null for component "
                        << OwnerName());
    if (inIds.empty())
        THROW_EXCEPTION("Init failed, no param id defined for component" << OwnerName());
    bool bound = false;
    for (const int32_t id : inIds)
    {
        // Every id takes a slot, -1 included, so slot positions match positions in the list.
        // Growing the vector may move earlier slots: controllers keep their address because they
        // are held by pointer, but references to a slot or to its MIDI hook do not survive.
        ParamSlot& slot = mParamSlots.emplace_back();
        if (id == -1)
            continue;
        slot.mParamId = id;
        // Only the first real id of the list starts notified. With {-1, 12, 15} slot 1 gets the
        // flag, so group writes reach parameter 12 alone until SwitchParam or SetParamNotifyAtIdx
        // changes that.
        slot.mNotify = !bound;
        bound = true;
        // When Init runs from the constructor, the widget's derived part does not exist yet. The
        // generator must not call UpdateViewFromModel on the observer it receives here, as that is
        // still pure virtual at this point.
        slot.mController.reset(mGenerator->CreateController(id, mOwner, this));
    }
    RecomputeHasController();
}

void IViewControlled::RecomputeHasController()
{
    mHasController = std::any_of(mParamSlots.begin(), mParamSlots.end(),
                                 [](const ParamSlot& inSlot) { return inSlot.mController != nullptr; });
}

int32_t IViewControlled::GetParamIdFromIdx(int32_t inIndex) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge unsigned
    // one. A result of -1 is ambiguous: a valid slot that holds no parameter returns it too, but
    // without a log entry.
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mParamSlots.size())
    {
        TLOG("gui", eLogError,
             "Cannot find index " << inIndex << " on the parameter controller list (size:"
                                  << mParamSlots.size() << ")");
        return -1;
    }
    return mParamSlots[static_cast<size_t>(inIndex)].mParamId;
}

int32_t IViewControlled::GetParamIdFromIdx(size_t inIndex) const
{
    if (inIndex >= mParamSlots.size())
    {
        TLOG("gui", eLogError,
             "Cannot find index " << inIndex << " on the parameter controller list (size:"
                                  << mParamSlots.size() << ")");
        return -1;
    }
    return mParamSlots[inIndex].mParamId;
}

int32_t IViewControlled::GetParamIdxFromId(int32_t inParamId) const
{
    // Searching for -1 is valid and finds the first unbound slot. With duplicate ids the lowest
    // index wins.
    for (size_t i = 0; i < mParamSlots.size(); ++i)
        if (mParamSlots[i].mParamId == inParamId)
            return static_cast<int32_t>(i);
    // The id is logged as unsigned, so -1 shows up as 4294967295.
    TLOG("gui", eLogError,
         "Cannot find param id " << static_cast<uint32_t>(inParamId)
                                 << " on the parameter controller list (size:"
                                 << mParamSlots.size() << ")");
    return -1;
}

IParameterController* IViewControlled::FindParamController(int32_t inParamId) const
{
    int32_t id = inParamId;
    // Once a slot is switched, the id passed in is ignored. With ids {10, 20} and switched index
    // 1, asking for 10 returns the controller of 20.
    if (mSwitchedIndex != -1)
        id = GetParamIdFromIdx(mSwitchedIndex);
    const ParamSlot* slot = nullptr;
    // Reached when the caller passed -1 or when the switched slot itself holds -1; both fall back
    // to the first slot, whose controller may be null.
    if (id == -1)
    {
        if (!mParamSlots.empty())
            slot = &mParamSlots.front();
    }
    else
    {
        const auto found = std::find_if(mParamSlots.begin(), mParamSlots.end(),
                                        [id](const ParamSlot& inSlot)
                                        { return inSlot.mParamId == id; });
        if (found != mParamSlots.end())
            slot = &*found;
    }
    return slot != nullptr ? slot->mController.get() : nullptr;
}

IParameterController& IViewControlled::GetParamController(int32_t inParamId) const
{
    IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
    {
        // The id is worked out again so that the message names the switched parameter that was
        // really looked up, not the one the caller asked for.
        const int32_t id = mSwitchedIndex != -1 ? GetParamIdFromIdx(mSwitchedIndex) : inParamId;
        THROW_EXCEPTION("An IViewControlled does not have its IParameterController param_id "
                        << id);
    }
    return *controller;
}

IParameterController& IViewControlled::GetParamControllerAtIdx(size_t inIndex) const
{
    // Addresses the slot directly: neither the switched index nor the -1 rule applies here.
    if (inIndex >= mParamSlots.size())
        THROW_EXCEPTION("IViewControlled: out of range ParameterController index " << inIndex);
    if (!mParamSlots[inIndex].mController)
        THROW_EXCEPTION("IViewControlled: does not have a IParameterController at index "
                        << inIndex);
    return *mParamSlots[inIndex].mController;
}

ParamSlot* IViewControlled::FindSlot(int32_t inParamId)
{
    // Unlike FindParamController, this compares stored ids only and ignores the switched index; -1
    // matches an unbound slot.
    for (ParamSlot& slot : mParamSlots)
        if (slot.mParamId == inParamId)
            return &slot;
    return nullptr;
}

MidiAssignable& IViewControlled::GetMidiAssignable(int32_t inParamId)
{
    if (mParamSlots.empty())
        THROW_EXCEPTION("Calling GetMidiAssignable on IViewControlled \""
                        << OwnerName() << "\" with no parameters.");
    // An unknown id falls back to the first slot's hook instead of throwing. The reference points
    // into the slot vector, so it must not be kept across Init or SetParamIds.
    ParamSlot* slot = FindSlot(inParamId);
    return (slot != nullptr ? *slot : mParamSlots.front()).mMidiAssignable;
}

void IViewControlled::InitMidiAssignables(IMidiLearnSource* inManager, juce::Component* inParent)
{
    for (ParamSlot& slot : mParamSlots)
    {
        // Unbound slots are passed over. SetParamIds builds new slots whose hooks have no manager,
        // so this has to be called again after it.
        if (!slot.mController)
            continue;
        slot.mMidiAssignable.Init(inManager, inParent);
        slot.mMidiAssignable.SetController(slot.mController.get(), slot.mParamId);
    }
}

int32_t IViewControlled::GetNbDiscreteValues(int32_t inParamId) const
{
    IParameterController& controller = GetParamController(inParamId);
    const int32_t count = controller.GetItemCount();
    // An item count of 0 is how a continuous parameter is recognised.
    if (count == 0)
        THROW_EXCEPTION("IViewControlled - The parameter "
                        << controller.GetName() << "(attached to "
                        << (mOwner != nullptr ? OwnerName() : std::string("None"))
                        << ") should be discrete but isn't, maybe you forgot to assign an item "
                           "list for this parameter.");
    return count;
}

void IViewControlled::CheckNbDiscreteValues(int32_t inParamId, int32_t inCount) const
{
    // This call throws first for a continuous parameter, so an expected count of 0 can never pass
    // the check.
    const int32_t count = GetNbDiscreteValues(inParamId);
    if (count != inCount)
        THROW_EXCEPTION("IViewControlled - The parameter "
                        << GetParamController(inParamId).GetName() << "(attached to "
                        << (mOwner != nullptr ? OwnerName() : std::string("None")) << ") have "
                        << count
                        << " discrete values but this not match to the component nb values ("
                        << inCount << ")");
}

void IViewControlled::ReleaseController(ParamSlot& ioSlot)
{
    // The order matters: the MIDI hook drops its raw pointer and the generator is told that the
    // controller now stands for -1 while the controller still exists. Destroying it first would
    // leave both working with a dangling pointer.
    ioSlot.mMidiAssignable.SetController(nullptr, -1);
    if (ioSlot.mController && mGenerator != nullptr)
        mGenerator->RebindController(ioSlot.mController.get(), -1);
    ioSlot.mController.reset();
}

void IViewControlled::SetParamIdAtIdx(int32_t inIndex, int32_t inParamId)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mParamSlots.size())
        return;
    ParamSlot& slot = mParamSlots[static_cast<size_t>(inIndex)];
    // The id is stored even when no generator is there to build a controller for it. The notify
    // flag and the switched index stay as they were.
    slot.mParamId = inParamId;
    if (inParamId == -1)
    {
        ReleaseController(slot);
        return;
    }
    if (mGenerator == nullptr)
        return;
    // An existing controller is redirected, not replaced, so pointers to it stay valid across the
    // change.
    if (slot.mController)
        mGenerator->RebindController(slot.mController.get(), inParamId);
    else
        slot.mController.reset(mGenerator->CreateController(inParamId, mOwner, this));
    // Comes last because the hook needs the controller that was just created or rebound.
    slot.mMidiAssignable.SetController(slot.mController.get(), inParamId);
}

void IViewControlled::SetParamIds(const std::vector<int32_t>& inIds)
{
    const bool wasEmpty = mParamSlots.empty();
    // The id of the old first slot has to be read before the slots are cleared.
    const int32_t remembered = wasEmpty ? -1 : mParamSlots.front().mParamId;
    for (ParamSlot& slot : mParamSlots)
        ReleaseController(slot);
    mParamSlots.clear();
    RecomputeHasController();
    // Throws on an empty list, at which point the old slots are already gone.
    Init(inIds);
    int32_t active = 0;
    // The parameter that used to be first stays active if the new list still has it: going from
    // {5, 7} to {7, 5} gives index 1. If it is absent, the -1 returned is raised to 0.
    if (!wasEmpty)
        active = std::max(GetParamIdxFromId(remembered), 0);
    SwitchParam(active);
}

void IViewControlled::FollowFirstNotified()
{
    const auto first = std::find_if(mParamSlots.begin(), mParamSlots.end(),
                                    [](const ParamSlot& inSlot) { return inSlot.mNotify; });
    // With no slot notified, the switched index keeps its value and nothing is redrawn.
    if (first == mParamSlots.end())
        return;
    // The index is looked up by id, so if two slots share an id the first of them becomes the
    // switched one, even when the flag is on the other.
    mSwitchedIndex = GetParamIdxFromId(first->mParamId);
    UpdateViewFromModel(GetParamIdFromIdx(mSwitchedIndex));
}

void IViewControlled::SwitchParam(int32_t inIndex)
{
    const auto count = static_cast<int32_t>(mParamSlots.size());
    // Makes the flag exclusive: after a switch at most one slot takes part in group operations.
    for (ParamSlot& slot : mParamSlots)
        slot.mNotify = false;
    if (inIndex >= 0 && inIndex < count)
        mParamSlots[static_cast<size_t>(inIndex)].mNotify = true;
    if (mSwitchedIndex != -1)
        FollowFirstNotified();
    // The index is clamped whereas the flag is not: with three slots, 5 switches to index 2 but
    // leaves no slot notified. From here on the index is no longer -1, so lookups by id follow the
    // switched slot.
    mSwitchedIndex = count == 0 ? 0 : std::clamp(inIndex, 0, count - 1);
    UpdateViewFromModel(GetParamIdFromIdx(mSwitchedIndex));
}

void IViewControlled::SetParamNotifyAtIdx(int32_t inIndex, int32_t inOn)
{
    // Other slots keep their flags, so several can be notified together. Zero and negative values
    // both switch the flag off.
    if (inIndex >= 0 && static_cast<size_t>(inIndex) < mParamSlots.size())
        mParamSlots[static_cast<size_t>(inIndex)].mNotify = inOn > 0;
    if (mSwitchedIndex != -1)
        FollowFirstNotified();
}

void IViewControlled::UpdateAllParams()
{
    std::vector<int32_t> ids;
    for (size_t i = 0; i < mParamSlots.size(); ++i)
    {
        const int32_t id = mParamSlots[i].mParamId;
        ids.push_back(id);
        if (id != -1)
            OnParamIdChanged(static_cast<int32_t>(i), id);
    }
    // Id changes are announced in slot order, while views are refreshed in ascending id order,
    // after all announcements. An id held by two slots is refreshed twice.
    std::sort(ids.begin(), ids.end());
    for (const int32_t id : ids)
        if (id != -1)
            UpdateViewFromModel(id);
}

// ---- per-parameter reads ---------------------------------------------------------------------

int32_t IViewControlled::GetParamEngineId(int32_t inParamId)
{
    // Like the other reads by id below, this goes through GetParamController, so it follows the
    // switched slot and throws if there is no controller.
    return GetParamController(inParamId).GetIntegerProperty();
}

std::string IViewControlled::GetParamName(int32_t inParamId)
{
    return GetParamController(inParamId).GetName();
}

std::string IViewControlled::GetParamDisplayName(int32_t inParamId)
{
    return GetParamController(inParamId).GetSecondName();
}

std::string IViewControlled::GetParamValueText(int32_t inParamId)
{
    return GetParamController(inParamId).GetValueText();
}

std::string IViewControlled::GetParamInfoText(int32_t inParamId)
{
    return GetParamController(inParamId).GetDescription();
}

std::vector<std::string> IViewControlled::GetParamItemNames(int32_t inParamId)
{
    return GetParamController(inParamId).GetItemNames();
}

std::string IViewControlled::GetParamValueAsText(int32_t inParamId)
{
    return SixDecimals(GetParamController(inParamId).GetValue());
}

float IViewControlled::GetParamDefaultValue(int32_t inParamId)
{
    return GetParamController(inParamId).GetDefaultValue();
}

bool IViewControlled::IsParamDiscrete(int32_t inParamId)
{
    return GetParamController(inParamId).IsDiscrete();
}

int32_t IViewControlled::GetParamNbItems(int32_t inParamId)
{
    // Returns 0 for a continuous parameter, where GetNbDiscreteValues would throw.
    return GetParamController(inParamId).GetItemCount();
}

std::vector<std::string> IViewControlled::GetNotifiedParamNames()
{
    std::vector<std::string> names;
    // Slots without a controller are left out, so a position in the result is not a slot index.
    // The three group reads use the same filter, and their results line up entry by entry as long
    // as the slots do not change in between.
    for (const ParamSlot& slot : mParamSlots)
        if (slot.mNotify && slot.mController)
            names.push_back(slot.mController->GetName());
    return names;
}

std::vector<std::string> IViewControlled::GetNotifiedParamValueTexts()
{
    std::vector<std::string> texts;
    for (const ParamSlot& slot : mParamSlots)
        if (slot.mNotify && slot.mController)
            texts.push_back(slot.mController->GetValueText());
    return texts;
}

std::vector<float> IViewControlled::GetNotifiedParamValues()
{
    std::vector<float> values;
    for (const ParamSlot& slot : mParamSlots)
        if (slot.mNotify && slot.mController)
            values.push_back(slot.mController->GetValue());
    return values;
}

std::string IViewControlled::GetParamTooltipName(int32_t inParamId)
{
    // A name set on the binding replaces the display name of whichever parameter is asked for.
    return !mTooltipName.empty() ? mTooltipName : GetParamDisplayName(inParamId);
}

void IViewControlled::GetParamDisplayInfos(std::vector<ParamDisplayInfo>& outInfos)
{
    outInfos.clear();
    // Asked on hover: a binding with nothing bound there shows no tooltip instead of throwing.
    IParameterController* first = FindParamController(-1);
    if (first == nullptr || FindParamController(GetDisplayedParamId()) == nullptr)
        return;
    ParamDisplayInfo info;
    // The slot is found by controller address because a switched binding may have returned a
    // controller other than the first slot's.
    const auto slot = std::find_if(mParamSlots.begin(), mParamSlots.end(),
                                   [first](const ParamSlot& inSlot)
                                   { return inSlot.mController.get() == first; });
    info.mParamId = slot != mParamSlots.end() ? slot->mParamId : -1;
    info.mTitle = GetParamTooltipName(-1);
    // The value text comes from the displayed parameter, which a widget can override, while the
    // title, number and name describe the first or switched one.
    info.mValueText = GetParamValueText(GetDisplayedParamId());
    info.mColour = mTooltipColour;
    info.mFlag = false;
    info.mNumberText = SixDecimals(first->GetValue());
    info.mName = GetParamName(-1);
    outInfos.push_back(std::move(info));
}

void IViewControlled::GetParamInfoDisplayInfos(std::vector<ParamDisplayInfo>& outInfos)
{
    outInfos.clear();
    if (FindParamController(-1) == nullptr || FindParamController(GetDisplayedParamId()) == nullptr)
        return;
    ParamDisplayInfo info;
    // Stored as the widget reports it, so it stays -1 unless GetDisplayedParamId is overridden.
    // The number text and name are left empty in this record.
    info.mParamId = GetDisplayedParamId();
    info.mTitle = GetParamTooltipName(-1);
    info.mValueText = GetParamInfoText(GetDisplayedParamId());
    info.mColour = 0x00FFFFFFu;
    info.mFlag = false;
    outInfos.push_back(std::move(info));
}

// ---- writes ----------------------------------------------------------------------------------

void IViewControlled::SetNotifiedParamsData(ParamDataBlock inBlock, bool inUpdateView)
{
    // Every notified slot receives the same block, whatever data size its own parameter has.
    for (ParamSlot& slot : mParamSlots)
        if (slot.mNotify && slot.mController)
            slot.mController->SetDataFromGui(inBlock.first, inBlock.second, inUpdateView);
}

void IViewControlled::SetNotifiedParamsValue(float inValue, bool inUpdateView)
{
    for (ParamSlot& slot : mParamSlots)
        if (slot.mNotify && slot.mController)
            slot.mController->SetValueFromGui(inValue, inUpdateView);
}

void IViewControlled::SetParamData(int32_t inParamId, ParamDataBlock inBlock, bool inUpdateView)
{
    GetParamController(inParamId).SetDataFromGui(inBlock.first, inBlock.second, inUpdateView);
}

void IViewControlled::SetParamValue(int32_t inParamId, float inNormalized, bool inUpdateView)
{
    GetParamController(inParamId).SetValueFromGui(inNormalized, inUpdateView);
}

void IViewControlled::SetParamText(int32_t inParamId, const std::string& inText,
                                   bool inUpdateView)
{
    IParameterController& controller = GetParamController(inParamId);
    // A negative size is treated as 0. For a size of 8, "abc" is sent as three characters and five
    // zero bytes; a text of ten characters is cut to eight and has no terminating zero.
    const auto size = static_cast<size_t>(std::max(controller.GetDefaultDataSize(), 0));
    std::vector<uint8_t> block(size, 0);
    std::copy_n(inText.begin(), std::min(size, inText.size()), block.begin());
    controller.SetDataFromGui(block.data(), static_cast<uint32_t>(block.size()), inUpdateView);
}

void IViewControlled::SetParamDiscreteIndex(int32_t inParamId, int32_t inIndex, bool inUpdateView)
{
    // A continuous parameter (no items) writes 0 as a single item does, never -index.
    const int32_t last = GetParamController(inParamId).GetItemCount() - 1;
    // Five items make last 4, so index 2 gives 0.5. The cast comes before the division, which
    // would otherwise truncate to an integer.
    const float value = last <= 0 ? 0.0f : static_cast<float>(inIndex) / static_cast<float>(last);
    SetParamValue(inParamId, value, inUpdateView);
}

void IViewControlled::ResetParamsToDefault(bool inUpdateView)
{
    // Covers every slot that has a controller, notified or not, and ignores the switched index.
    for (ParamSlot& slot : mParamSlots)
        if (slot.mController)
            slot.mController->SetValueFromGui(slot.mController->GetDefaultValue(), inUpdateView);
}

// ---- signals and slots -----------------------------------------------------------------------

void IViewControlled::EmitParameterValueChanged(double inValue)
{
    // The pointer is null until the signal has been created, so widgets may emit unconditionally.
    if (mValueChanged)
        (*mValueChanged)(inValue);
}

void IViewControlled::EmitParameterValueChangedWithParamId(int32_t inParamId, float inValue)
{
    if (mValueChangedWithParamId)
        (*mValueChangedWithParamId)(inParamId, inValue);
}

void IViewControlled::EmitDiscreteParameterValueChanged(int32_t inIndex)
{
    if (mDiscreteValueChanged)
        (*mDiscreteValueChanged)(inIndex);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
