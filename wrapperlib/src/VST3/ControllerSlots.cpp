/*
 * Builds the parameters of a controller's slots from an instrument's descriptor table, and finds
 * and reads them afterwards. CreateSlotParameters gives each descriptor an identifier made of its
 * slot and its position in the table, and FindParamInSlot undoes that sum to index the slot's
 * lists. It then has FillReservedParamIds write the identifiers of the reserved names into the
 * slot's rows of ReservedParamTables. The search by name behind those rows is shared by the
 * process, while the rows belong to the instance. ReadSlotParameterValues copies the current
 * values into flat arrays of atomics.
 */
#include "wrapperlib/src/VST3/ControllerSlots.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "wrapperlib/src/LogCategories.h"
#include "wrapperlib/src/Params/InstanceDescriptors.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/TableRevisionMemo.h"

namespace Talvesk::WrapperLib
{
namespace
{
using LogCategories::kInternalCategory;

// The tables are flat, one row of inLength entries per slot: with rows of 10, slot 1 and position
// 3 read index 13. The position is tested against the row and not the whole table, since position
// 12 of slot 0 would otherwise answer with an entry of slot 1. An entry of kNoParamId becomes
// nullopt, so callers do not meet the marker itself.
std::optional<uint32_t> Entry(const uint32_t* inTable, size_t inLength, uint32_t inPosition,
                              uint32_t inSlot)
{
    if (inPosition >= inLength || inSlot >= kControllerSlotCount)
        return std::nullopt;
    const uint32_t id = inTable[inSlot * inLength + inPosition];
    if (id == kNoParamId)
        return std::nullopt;
    return id;
}

// N is the size of the whole table and inLength that of one row. The caller checks inSlot
// beforehand; nothing here does.
template <size_t N>
void SwapRow(std::array<uint32_t, N>& ioA, std::array<uint32_t, N>& ioB, size_t inLength,
             uint32_t inSlot)
{
    for (size_t i = 0; i < inLength; ++i)
        std::swap(ioA[inSlot * inLength + i], ioB[inSlot * inLength + i]);
}

constexpr uint32_t kNoLocalId = 0xFFFFFFFFu;

// The table's local identifiers of the reserved names, kNoLocalId where it has none; the MIDI
// controller entries as their table lays them out (a name's any-channel entry, then channels 1
// to 16). The same for every instance of the process.
struct ReservedLocalIds
{
    // These are local identifiers, without a slot, so one set can serve each slot; GlobalIdOf adds
    // the slot when a row is filled.
    std::array<uint32_t, kKnownParamCount> mKnown;
    std::array<uint32_t, kReservedVstParamCount> mVst;
    std::array<uint32_t, kReservedInternalParamCount> mInternal;
    std::array<uint32_t, kMidiControllerEntryCount> mMidiControllers;
};

uint32_t LocalIdOfName(const InstrumentParamDesc& inTable, std::string_view inName)
{
    const auto [id, found] = inTable.GetParamIdFromName(inName);
    return found ? id : kNoLocalId;
}

ReservedLocalIds FindReservedLocalIds(const InstrumentParamDesc& inTable)
{
    ReservedLocalIds ids;
    for (size_t i = 0; i < kKnownParamCount; ++i)
        ids.mKnown[i] = LocalIdOfName(inTable, kKnownParamNames[i]);
    for (size_t i = 0; i < kReservedVstParamCount; ++i)
        ids.mVst[i] = LocalIdOfName(inTable, kReservedVstParamNames[i]);
    for (size_t i = 0; i < kReservedInternalParamCount; ++i)
        ids.mInternal[i] = LocalIdOfName(inTable, kReservedInternalParamNames[i]);
    std::string name; // one buffer for every channel copy's name
    for (size_t k = 0; k < kMidiControllerParamNameCount; ++k)
        for (size_t n = 0; n < kMidiControllerEntriesPerName; ++n)
        {
            name.clear();
            // Entry 0 of a name keeps the bare name and the others get a channel prefix. With 17
            // entries per name, k = 2 and n = 3 look up "Channel3_" followed by the third name and
            // store the result at 2 * 17 + 3 = 37.
            if (n != 0)
                name.append("Channel").append(std::to_string(n)).append("_");
            name.append(kMidiControllerParamNames[k]);
            ids.mMidiControllers[k * kMidiControllerEntriesPerName + n] =
                LocalIdOfName(inTable, name);
        }
    return ids;
}

// Found by name once per table and revision in the process, not by every instance: an
// instance's rows are its own copies, made from these.
std::shared_ptr<const ReservedLocalIds> SharedReservedLocalIds(const InstrumentParamDesc& inTable)
{
    // Being a function's static, the memo is built on the first call and is one for the whole
    // process. The shared pointer it hands out keeps a result alive for as long as a caller is
    // still reading from it.
    static TableRevisionMemo<ReservedLocalIds> sMemo;
    return sMemo.Get(inTable, FindReservedLocalIds);
}

// slot * 1000000 + the local identifier, internal ones keeping bit 31.
uint32_t GlobalIdOf(uint32_t inLocalId, uint32_t inSlot)
{
    // The marker is tested before the sum, because adding a slot to it could give a number that
    // looks like a real identifier. Local identifier 12 in slot 1 becomes 1000012.
    return inLocalId == kNoLocalId ? kNoParamId : GlobalParamId(inSlot, inLocalId);
}

// The instance's copy of a descriptor, if it made one, else the table's.
const ParameterDescriptor& DescriptorOf(const ParameterDescriptor& inShared,
                                        const InstanceDescriptors* inOwn, uint32_t inInstrumentId,
                                        uint32_t inGlobalId)
{
    // The instance's copies are looked up by instrument and local identifier, so the slot is taken
    // off first. The result is a reference into the table or into inOwn and must not outlive its
    // owner.
    const ParameterDescriptor* own =
        inOwn ? inOwn->Find(inInstrumentId, LocalParamId(inGlobalId)) : nullptr;
    return own ? *own : inShared;
}
} // namespace

// A name's index here is the position that Known takes, so moving or inserting a name shifts the
// meaning of the positions after it. The same holds for the two arrays below with Vst and
// Internal. The count constants must match the lists: too many names do not compile, but too few
// leave null pointers at the end, which LocalIdOfName's string_view cannot be built from.
const std::array<const char*, kKnownParamCount> kKnownParamNames = {
    "KeyboardNote1", "NoteColor1", "SlotActive1", "ControllerTabSelect1", "PresetLoading",
    "PresetMode", "GUI Size", "Anti-aliasing", "FrameLimiter", "Mono", "MonoInput", "MonoOutput",
    "MapAssignModeOn", "MapControllerTab", "Macro Edited", "CurrentMapAssignTargetParamId",
    "MacroAssignedParamIdChanged", "FirstPlayableNote", "MultiCore", "StandaloneTempo",
    "StandaloneTempoExternalSync", "Split Mode", "Split Point", "Bass On/Off", "Grey Keys",
    "Lower Split", "Upper Split", "MIDI Mode", "Piano Model", "Slot1_LowNote", "Slot1_HighNote",
    "Slot1_MidiChannel", "Slot1_Transpose", "Slot1_TransposeOctave", "Slot2_LowNote",
    "Slot2_HighNote", "Slot2_MidiChannel", "Slot2_Transpose", "Slot2_TransposeOctave",
    "StartPage", "SplitPointMode", "SplitPointSwap", "SplitOnOff", "ParamTransferAssignModeOn",
    "MPE_Enabled", "MPE_GlobalChannel", "MPE_NoteChannelsNb", "MPE_SlideCC", "MPE_SlideMode",
    "LatencyUpdated", "Firmware Update", "HardwarePartLEDControl", "HardwareDisplayLEDControl1",
    "HardwareDisplayLEDControl2", "HardwareDisplayLEDControl3", "HardwareDisplayLEDControl4",
    "UrlAudioStreamerPlay", "HardwareSaveLEDControl", "HardwareUndoLEDControl",
    "HardwareRedoLEDControl", "ControlPartShortcuts", "HWOctaveMinusLEDColor",
    "HWOctavePlusLEDColor", "HWTransposeMinusLEDColor", "HWTransposePlusLEDColor",
    "TransposeMinus", "TransposePlus", "MIDI Controller Lock", "MidiEvent"};

const std::array<const char*, kReservedVstParamCount> kReservedVstParamNames = {
    "MPE_PitchBend_0", "MPE_Aftertouch_0", "MPE_Brightness_0", "VST_ProgramChange_0",
    "Select Preset Timeout", "Browse Preset", "Validate Preset", "Browse Filter",
    "Validate Filter", "Select Multi Filter", "Clear Filters", "Active Filter Preset",
    "Active Filter Category", "Browse Back", "SendValuesToMIDIController", "Previous Preset",
    "Next Preset", "HW Controller Shift", "Oct Minus", "Oct Plus", "Select MeltrixMk2 Filter",
    "MPE_GlobalBrightness", "HardwareSaveControl", "HardwareUndoControl", "HardwareRedoControl",
    "HardwareDisplayControl1", "HardwareDisplayControl2", "HardwareDisplayControl3",
    "HardwareDisplayControl4", "HardwareDisplayControl5", "HardwareDisplayControl6",
    "HardwareDisplayControl7", "HardwareDisplayControl8", "HardwareBackControl"};

const std::array<const char*, kReservedInternalParamCount> kReservedInternalParamNames = {
    "__Mapped__0", "__HW_Mapped__0", "MIDI Assign", "CurrentParamIdSelectedForMidiCCAssignment",
    "ParamIdMidiAssignmentChanged", "MIDI Channel", "CPU", "MIDI Controller",
    "MidiControllerName", "Hardware Display", "Preview Mode", "Hardware MeltrixMk2 Filter Mode",
    "Hardware MeltrixMk2 Filter Display", "MIDITakeOverMode", "GUI Visible", "PluginHostType",
    "PolyLimiter", "PolyBudget", "PolyMaxAllowedCPU", "HardwareMappingChanged",
    "EnableAccessibility", "HardwareReceiveSoftConnect", "HardwareSendSoftConnect",
    "WarnSafetyClip", "GlobalInputMidiChannel"};

// A value of 0 is a valid identifier, that of slot 0's first host parameter, so the rows start at
// kNoParamId instead. Until a slot is filled, its lookups therefore give nullopt. The MIDI
// controller entries are optionals and start empty by themselves.
ReservedParamTables::ReservedParamTables()
{
    mKnown.fill(kNoParamId);
    mVst.fill(kNoParamId);
    mInternal.fill(kNoParamId);
}

std::optional<uint32_t> ReservedParamTables::Known(uint32_t inPosition, uint32_t inSlot) const
{
    return Entry(mKnown.data(), kKnownParamCount, inPosition, inSlot);
}

std::optional<uint32_t> ReservedParamTables::Vst(uint32_t inPosition, uint32_t inSlot) const
{
    return Entry(mVst.data(), kReservedVstParamCount, inPosition, inSlot);
}

std::optional<uint32_t> ReservedParamTables::Internal(uint32_t inPosition, uint32_t inSlot) const
{
    return Entry(mInternal.data(), kReservedInternalParamCount, inPosition, inSlot);
}

// Takes over one slot's rows from another set of tables and leaves the other slots' rows as they
// are. A slot out of range changes nothing.
void ReservedParamTables::CopySlotRows(const ReservedParamTables& inOther, uint32_t inSlot)
{
    if (inSlot >= kControllerSlotCount)
        return;
    const auto copy = [inSlot](const auto& inFrom, auto& outTo, size_t inCount)
    {
        std::copy_n(inFrom.begin() + static_cast<std::ptrdiff_t>(inSlot * inCount), inCount,
                    outTo.begin() + static_cast<std::ptrdiff_t>(inSlot * inCount));
    };
    copy(inOther.mKnown, mKnown, kKnownParamCount);
    copy(inOther.mVst, mVst, kReservedVstParamCount);
    copy(inOther.mInternal, mInternal, kReservedInternalParamCount);
    // The MIDI controller entries have no row per slot. They are filled from slot 0's instrument
    // alone, so they travel with slot 0.
    if (inSlot == 0)
        mMidiControllers = inOther.mMidiControllers;
}

// The exchanging counterpart of CopySlotRows: both sets keep their other rows, and the MIDI
// controller entries again go with slot 0.
void ReservedParamTables::SwapSlotRows(ReservedParamTables& ioOther, uint32_t inSlot)
{
    if (inSlot >= kControllerSlotCount)
        return;
    SwapRow(mKnown, ioOther.mKnown, kKnownParamCount, inSlot);
    SwapRow(mVst, ioOther.mVst, kReservedVstParamCount, inSlot);
    SwapRow(mInternal, ioOther.mInternal, kReservedInternalParamCount, inSlot);
    if (inSlot == 0)
        std::swap(mMidiControllers, ioOther.mMidiControllers);
}

// Turns an identifier back into a position by taking off the slot's base, and returns null without
// logging when nothing is there. In slot 1, whose base is 1000000, identifier 1000012 is entry 12
// of mPartParameters; with the internal bit set as well, it is entry 12 of mInternalParameters.
// This works because CreateSlotParameters adds the parameters in table order without skipping one.
BaseParameter* FindParamInSlotQuiet(const SlotData& inSlotData, uint32_t inParamId)
{
    if (inParamId == kNoParamId || !inSlotData.mSlot)
        return nullptr;
    const uint32_t base = inSlotData.mSlotId * kSlotParamIdStride;
    if (IsInternalParamId(inParamId))
    {
        const uint32_t index = inParamId & ~kInternalParamBit;
        // The subtraction below is unsigned, so an identifier of a lower slot is turned away here
        // before it can wrap round to a huge position.
        if (index < base)
            return nullptr;
        const auto position = static_cast<size_t>(index - base);
        auto& list = inSlotData.mSlot->mInternalParameters;
        return position < list.size() ? list[position] : nullptr;
    }
    if (inSlotData.mSlotId == 0)
    {
        // Slot 0 has base 0, so the identifier is itself the position. The list can hold other
        // identifiers too, but one at or above Count is not looked up here.
        if (!inSlotData.mVstParameters ||
            inParamId >= static_cast<uint32_t>(inSlotData.mVstParameters->Count()))
            return nullptr;
        return inSlotData.mVstParameters->Find(inParamId);
    }
    if (inParamId < base)
        return nullptr;
    const auto position = static_cast<size_t>(inParamId - base);
    auto& list = inSlotData.mSlot->mPartParameters;
    return position < list.size() ? list[position].get() : nullptr;
}

BaseParameter* FindParamInSlot(const SlotData& inSlotData, uint32_t inParamId)
{
    BaseParameter* param = FindParamInSlotQuiet(inSlotData, inParamId);
    // A slot that is not there returns null silently, as the message below reads its fields. With
    // a slot present, a failed lookup is logged, one for kNoParamId included.
    if (param || !inSlotData.mSlot)
        return param;
    TLOG(kInternalCategory, eLogError,
         "Param not found (wrong id) "
             << "\n[LOG] ## inParamId = " << inParamId
             << "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = "
             << (inParamId & ~kInternalParamBit)
             << "\n[LOG] ## inSlotData.mSlot->mInternalParameters.size() = "
             << inSlotData.mSlot->mInternalParameters.size()
             << "\n[LOG] ## inSlotData.mVstParameters->getParameterCount() = "
             << (inSlotData.mVstParameters ? inSlotData.mVstParameters->Count() : 0)
             << "\n[LOG] ## inSlotData.mSlot->mInstrumentUI = " << inSlotData.mSlot->mInstrumentUI
             << "\n[LOG] ## inSlotData.mSlotId = " << inSlotData.mSlotId);
    return nullptr;
}

// Refreshes the two value caches of a slot. Each store is relaxed: a reader on another thread gets
// whole floats, but may see new values in some entries and old ones in others.
void ReadSlotParameterValues(const SlotData& inSlotData, std::atomic<float>* outHost,
                             size_t inHostCount, std::atomic<float>* outInternal,
                             size_t inInternalCount)
{
    // Identifier i of a slot is entry i of its list; slot 0's host list keeps the few other
    // identifiers in its own map, so its entries are found through it. A missing host
    // parameter reads 0, a missing internal one leaves its cache entry alone.
    const ParamSlot* slot = inSlotData.mSlot;
    // Without a slot, or for slot 0 without a host list, the listed count is 0. The loops that
    // read parameters then do not run, and the whole host cache is set to 0.
    const HostParamList* hostList = slot ? inSlotData.mVstParameters : nullptr;
    const size_t hostListed =
        slot == nullptr ? 0
        : inSlotData.mSlotId == 0
            ? (hostList ? static_cast<size_t>(hostList->Count()) : 0)
            : slot->mPartParameters.size();
    const size_t listed = std::min(inHostCount, hostListed);
    const auto store = [outHost](size_t inIndex, const BaseParameter* inParam)
    {
        outHost[inIndex].store(inParam ? inParam->GetNormalizedValue() : 0.0f,
                               std::memory_order_relaxed);
    };
    // One loop per kind of list, each read direct: a slot holds thousands.
    if (inSlotData.mSlotId == 0)
        for (size_t i = 0; i < listed; ++i)
            store(i, hostList->Find(static_cast<uint32_t>(i)));
    else
        for (size_t i = 0; i < listed; ++i)
            store(i, slot->mPartParameters[i].get());
    // Entries past the end of the list are cleared, so values of a longer, earlier list do not
    // linger. With 100 cache entries and 60 parameters, 0 to 59 are read and 60 to 99 become 0.
    for (size_t i = listed; i < inHostCount; ++i)
        outHost[i].store(0.0f, std::memory_order_relaxed);
    if (slot == nullptr)
        return;
    const InternalParamList& list = slot->mInternalParameters;
    const size_t internal = std::min(inInternalCount, list.size());
    const auto storeInternal = [outInternal](size_t inIndex, const InternalParam& inParam)
    {
        const ParamValue& value = inParam.GetValue();
        if (value.IsFloat())
        {
            outInternal[inIndex].store(value.GetFloat(), std::memory_order_relaxed);
            return;
        }
        const void* data = nullptr;
        uint32_t size = 0;
        value.GetData(data, size);
        // A data value of exactly four bytes is taken as the bits of a float, not converted as a
        // number: the bits 0x3F800000 give 1.0, while an integer 1 would give a tiny fraction near
        // 0. For other sizes the cache entry keeps its old value.
        if (size == 4 && data != nullptr)
        {
            float f = 0.0f;
            std::memcpy(&f, data, sizeof(f));
            outInternal[inIndex].store(f, std::memory_order_relaxed);
        }
    };
    // The run first, read straight from memory, then the entries after it.
    const size_t runCount = std::min(internal, list.RunSize());
    const InternalParam* run = list.RunData();
    for (size_t i = 0; i < runCount; ++i)
        storeInternal(i, *std::launder(run + i));
    for (size_t i = runCount; i < internal; ++i)
    {
        const InternalParam* param = list[i];
        if (param != nullptr)
            storeInternal(i, *param);
    }
}

// Replaces a slot's parameters with those of an instrument. The steps are ordered: the notifier is
// cleared, the internal list is emptied and rebuilt, then the host list, and last come the
// reserved identifiers. inSlotData.mSlot must not be null. Instrument 0, or one without a table,
// leaves the slot's lists empty and still returns true.
bool CreateSlotParameters(const SlotData& inSlotData, ReservedParamTables& ioTables,
                          uint32_t inInstrumentId, const InstanceDescriptors* inOwn)
{
    ParamSlot& slot = *inSlotData.mSlot;
    const uint32_t slotId = inSlotData.mSlotId;
    // A slot that already holds this instrument keeps its parameters and their values. Instrument
    // 0 does not take this way out, so passing it empties the slot.
    if (inInstrumentId != 0 && inInstrumentId == slot.mInstrumentId &&
        !slot.mInternalParameters.empty())
        return true;

    // Comes before the lists are cleared, while the slot's old parameters are still in them.
    if (slotId != 0 && inSlotData.mNotifier)
        inSlotData.mNotifier->ClearSlot(slotId, inSlotData.mAlternate);

    // With no copies made, a null pointer spares DescriptorOf a search for each descriptor.
    if (inOwn && !inOwn->Any())
        inOwn = nullptr;
    slot.mInternalParameters.clear();
    const InstrumentParamDesc* table =
        inInstrumentId != 0 ? InstrumentParamDescArray::Get().Find(inInstrumentId) : nullptr;
    if (table && inSlotData.mNotifier)
    {
        CTiming timing("Add internal params", eLogNotice, "timing");
        const auto& descriptors = table->GetInternalParamDescriptors();
        slot.mInternalParameters.reserve(descriptors.size());
        const size_t count = descriptors.size();
        InternalParamList& list = slot.mInternalParameters;
        InternalParam::Block block(count, *inSlotData.mNotifier);
        // Each parameter takes the block's next place; when all fit, they lie side by side from
        // the first and go to the list as one run at the end, not one add each.
        const bool oneRun = count < InternalParam::Block::kNoPlace;
        InternalParam* first = nullptr;
        size_t position = 0;
        try
        {
            for (; position < count; ++position)
            {
                // The position becomes the local identifier, so entry 5 of slot 1 gets 1000005
                // plus the internal bit. FindParamInSlotQuiet depends on this match of identifier
                // and list index.
                const uint32_t id =
                    kInternalParamBit + GlobalParamId(slotId, static_cast<uint32_t>(position));
                const ParameterDescriptor& descriptor =
                    DescriptorOf(descriptors[position], inOwn, inInstrumentId, id);
                // A default that is not a float passes 0 here; StartAt then sets the real default,
                // whatever its type.
                const float defaultFloat =
                    descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : 0.f;
                auto param = block.Make(id, descriptor, defaultFloat);
                param->StartAt(descriptor.mDefaultValue);
                if (!oneRun)
                {
                    list.push_back(std::move(param));
                    continue;
                }
                if (position == 0)
                    first = param.get();
                // From here until AppendRun no pointer owns the parameter, only first and position
                // keep track of it. Both ways out of the loop must therefore hand the run to the
                // list.
                param.release();
            }
        }
        catch (...)
        {
            // The list owns those built before the throw.
            if (oneRun)
                list.AppendRun(first, position);
            throw;
        }
        if (oneRun)
            list.AppendRun(first, count);
    }

    // Runs with or without a table, so an unknown instrument does not leave the former host
    // parameters behind. Slot 0 keeps its host parameters in mVstParameters, the other slots in
    // their own mPartParameters.
    if (slotId != 0)
        slot.mPartParameters.clear();
    else if (inSlotData.mVstParameters)
        inSlotData.mVstParameters->Clear();

    if (table && inSlotData.mNotifier)
    {
        CTiming timing("Add vst params", eLogNotice, "timing");
        const auto& descriptors = table->GetVstParamDescriptors();
        if (slotId != 0)
            slot.mPartParameters.reserve(descriptors.size());
        else if (inSlotData.mVstParameters)
            inSlotData.mVstParameters->Reserve(descriptors.size());
        VstParam::Block block(descriptors.size(), *inSlotData.mNotifier);
        for (size_t position = 0; position < descriptors.size(); ++position)
        {
            const uint32_t id = GlobalParamId(slotId, static_cast<uint32_t>(position));
            const ParameterDescriptor& descriptor =
                DescriptorOf(descriptors[position], inOwn, inInstrumentId, id);
            // GetFloat logs the error of a data default and gives 0.
            const float defaultFloat = descriptor.mDefaultValue.GetFloat();
            VstParam* param = block.Make(id, descriptor, defaultFloat, 0);
            // The creation reference must end up in one place: the host list for slot 0, the
            // slot's own list for the others. When slot 0 has no host list, it is given back at
            // once.
            if (slotId == 0 && inSlotData.mVstParameters)
                inSlotData.mVstParameters->Add(param); // takes the creation reference
            else if (slotId != 0)
                slot.mPartParameters.emplace_back(param, false);
            else
                param->release();
        }
    }

    // Passing 0 for an instrument without a table overwrites the row with kNoParamId, so no
    // identifier of the former instrument remains. mInstrumentId still records the number asked
    // for, but the empty internal list makes the next call search for the table again.
    FillReservedParamIds(table ? inInstrumentId : 0, ioTables, slotId);
    slot.mInstrumentId = inInstrumentId;
    return true;
}

// Rewrites the slot's whole row in each table; names the instrument lacks become kNoParamId. A
// slot out of range is ignored.
void FillReservedParamIds(uint32_t inInstrumentId, ReservedParamTables& ioTables, uint32_t inSlot)
{
    if (inSlot >= kControllerSlotCount)
        return;
    const InstrumentParamDesc* table =
        inInstrumentId != 0 ? InstrumentParamDescArray::Get().Find(inInstrumentId) : nullptr;
    // Stands in for the lookup result when there is no table, so the loops below need no second
    // path. It is built once and only read afterwards.
    static const ReservedLocalIds sNone = []
    {
        ReservedLocalIds none;
        none.mKnown.fill(kNoLocalId);
        none.mVst.fill(kNoLocalId);
        none.mInternal.fill(kNoLocalId);
        none.mMidiControllers.fill(kNoLocalId);
        return none;
    }();
    // Held in a local variable because ids refers into it until the end of the function.
    const std::shared_ptr<const ReservedLocalIds> shared =
        table ? SharedReservedLocalIds(*table) : nullptr;
    const ReservedLocalIds& ids = shared ? *shared : sNone;
    for (size_t i = 0; i < kKnownParamCount; ++i)
        ioTables.mKnown[inSlot * kKnownParamCount + i] = GlobalIdOf(ids.mKnown[i], inSlot);
    for (size_t i = 0; i < kReservedVstParamCount; ++i)
        ioTables.mVst[inSlot * kReservedVstParamCount + i] = GlobalIdOf(ids.mVst[i], inSlot);
    for (size_t i = 0; i < kReservedInternalParamCount; ++i)
        ioTables.mInternal[inSlot * kReservedInternalParamCount + i] =
            GlobalIdOf(ids.mInternal[i], inSlot);
    if (inSlot != 0)
        return;
    for (size_t i = 0; i < kMidiControllerEntryCount; ++i)
    {
        const uint32_t id = GlobalIdOf(ids.mMidiControllers[i], inSlot);
        // These entries are optionals, so the marker is turned into nullopt here, whereas the rows
        // above keep kNoParamId and leave that step to Entry.
        ioTables.mMidiControllers[i] = id == kNoParamId ? std::nullopt : std::optional<uint32_t>(id);
    }
}
} // namespace Talvesk::WrapperLib
