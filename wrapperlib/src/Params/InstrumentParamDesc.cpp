/*
 * Builds one instrument's parameter table and answers lookups on it. Each added descriptor is
 * appended to the host or the internal list, chosen by bit 31 of its identifier, then keyed by
 * name and sorted into role lists that hold pointers to the stored copy. The capacity must
 * therefore be reserved before the first add. Engine bindings come later: they are written under
 * one process-wide lock, while the usual engine-id lookup reads atomics without it. A revision
 * number marks table changes for code that caches derived data.
 */
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <algorithm>
#include <mutex>
#include <type_traits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr uint32_t kMidiChannelCount = 16;

// The tables are shared by every instance of the process, and instances bind their engines on
// whatever thread the host uses: the engine ids are written once, under this lock, and a later
// binding to the same ids writes nothing (readers on audio threads never see a write).
std::mutex& BindingMutex()
{
    // One mutex serves every table of the process. It is not recursive, so code that holds it must
    // use IsEngineIdMappedTo and MapEngineId, which do not lock, and not GetParamIdFromEngineId,
    // which locks for large ids.
    static std::mutex sMutex;
    return sMutex;
}

// A "stream" parameter carries the handle its stream binding writes: nothing saves, loads,
// resets, undoes, learns or automates it, and the host does not see it. A sample path is saved
// whatever the saving bits say, so that bit goes too.
void KeepStreamParamForItsBindingOnly(ParameterDescriptor& ioDescriptor)
{
    // Clearing the sample path bit and setting kParamIgnoreOnLoad work together: IndexDescriptor
    // lets a sample path through even when the ignore bit is set, so only both changes keep a
    // stream out of the saved lists.
    ioDescriptor.mFlags &=
        ~(kParamSavedInState | kParamSavedInPreset | kParamSavedInPrefFile |
          kParamSavedInPresetIfUserChangeMacro | kParamResetOnLoad | kParamAudioSamplePath |
          kParamMidiAssignable | kParamTransferTarget);
    ioDescriptor.mFlags |= kParamIgnoreOnLoad | kParamNeverUndoable | kParamNotSetModified |
                           kParamHistoryIgnoreFromUI | kParamHistoryIgnoreFromProcessor;
    ioDescriptor.mHostFlags = kHostNoFlag;
}
} // namespace

size_t Fnv1aHash::operator()(std::string_view inText) const noexcept
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : inText)
    {
        // Plain char may be signed. Without the cast, a byte of 0x80 or more would be
        // sign-extended and flip all the upper bits of the hash, so the result would depend on the
        // platform.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

namespace
{
// The hash's high half folded in: its low bits alone see only the low bits of each byte.
size_t HomeSlot(size_t inHash, size_t inMask)
{
    return (inHash ^ (inHash >> 32)) & inMask;
}
} // namespace

void InstrumentParamDesc::NameIndex::Reserve(size_t inCount)
{
    // The size is a power of two, so that "& mask" can replace a modulo, and at least twice the
    // count. For 157 names, 2 * 157 = 314 gives 512 slots. The table never shrinks: a smaller
    // request returns early.
    size_t size = 16;
    while (size < 2 * inCount)
        size *= 2;
    if (size <= mEntries.size())
        return;
    std::vector<Entry> entries(size);
    const size_t mask = size - 1;
    for (const Entry& entry : mEntries)
    {
        if (!entry.mUsed)
            continue;
        // Slots depend on the mask, so entries can't be copied across in place; each is probed
        // again into the new array. The stored hash saves reading the names, and no equality test
        // is needed because the old table held no duplicates.
        size_t at = HomeSlot(entry.mHash, mask);
        while (entries[at].mUsed)
            at = (at + 1) & mask;
        entries[at] = entry;
    }
    mEntries.swap(entries);
}

bool InstrumentParamDesc::NameIndex::Insert(std::string_view inName, uint32_t inLocalId)
{
    // Keeps the table at most half full, which also guarantees the free slot that ends the probe
    // loops here and in Find. With 16 slots the eighth name still fits (2 * 8 = 16), while the
    // ninth (18) grows the table to 32. An empty table starts at 16 here.
    if (2 * (mCount + 1) > mEntries.size())
        Reserve(mCount + 1);
    const size_t hash = Fnv1aHash{}(inName);
    const size_t mask = mEntries.size() - 1;
    size_t at = HomeSlot(hash, mask);
    // Linear probing: names whose slots collide sit in the next free ones, wrapping at the end.
    // Comparing the hashes first avoids most text comparisons. Stopping at the first free slot is
    // valid because entries are never removed.
    for (; mEntries[at].mUsed; at = (at + 1) & mask)
        if (mEntries[at].mHash == hash && mEntries[at].mName == inName)
            return false;
    mEntries[at] = {inName, hash, inLocalId, true};
    ++mCount;
    return true;
}

// The returned pointer refers into the entry array, so it holds only until the next growth.
// GetParamIdFromName copies the value at once.
const uint32_t* InstrumentParamDesc::NameIndex::Find(std::string_view inName) const
{
    // A table that was never sized has no slots, and the mask below would wrap round to all ones.
    if (mEntries.empty())
        return nullptr;
    const size_t hash = Fnv1aHash{}(inName);
    const size_t mask = mEntries.size() - 1;
    for (size_t at = HomeSlot(hash, mask); mEntries[at].mUsed; at = (at + 1) & mask)
        if (mEntries[at].mHash == hash && mEntries[at].mName == inName)
            return &mEntries[at].mLocalId;
    return nullptr;
}

void InstrumentParamDesc::Reserve(size_t inHostCount, size_t inInternalCount)
{
    mVstParamDescriptors.reserve(inHostCount);
    mInternalParamDescriptors.reserve(inInternalCount);
    mParamIdsByName.Reserve(inHostCount + inInternalCount);
}

void InstrumentParamDesc::AddDescriptor(const ParameterDescriptor& inDescriptor, uint32_t inLocalId)
{
    AddDescriptorImpl(inDescriptor, inLocalId);
}

void InstrumentParamDesc::AddDescriptor(ParameterDescriptor&& inDescriptor, uint32_t inLocalId)
{
    AddDescriptorImpl(std::move(inDescriptor), inLocalId);
}

// Shared body of the two public overloads. Descriptor is deduced as a reference for the copying
// overload and as a plain type for the moving one, and takeBack uses that difference to know
// whether the caller's object has to be given its contents back.
template <typename Descriptor>
void InstrumentParamDesc::AddDescriptorImpl(Descriptor&& inDescriptor, uint32_t inLocalId)
{
    std::vector<ParameterDescriptor>& list =
        IsInternalParamId(inLocalId) ? mInternalParamDescriptors : mVstParamDescriptors;
    // Everything is checked before the table changes, so a failed add leaves it as it was.
    if ((inLocalId & ~kInternalParamBit) != list.size())
        THROW_EXCEPTION("Parameter " << inDescriptor.mName << " added under identifier "
                                     << inLocalId << " instead of the next index " << list.size());
    // The index lists point into the descriptor lists: growing past the reserve would move
    // the descriptors under them.
    if (list.size() == list.capacity())
        THROW_EXCEPTION("Parameter table full (" << list.size() << " reserved) when adding "
                                                 << inDescriptor.mName);
    // The name is keyed on the stored copy and checked by that insertion, so that it is hashed
    // once; a refused one takes the descriptor back out, as it came.
    list.push_back(std::forward<Descriptor>(inDescriptor));
    const auto takeBack = [&]
    {
        // On the moving overload the caller's object has been emptied by the push, so its contents
        // go back before the pop. This also keeps the name readable for the duplicate message
        // below. A copied descriptor needs no such step.
        if constexpr (!std::is_reference_v<Descriptor>)
            inDescriptor = std::move(list.back());
        list.pop_back();
    };
    bool added = false;
    try
    {
        // The index keeps a view, not a copy, of the name. It must be taken from the stored
        // descriptor, since a view of the argument's name would dangle once the caller's object is
        // gone.
        added = mParamIdsByName.Insert(list.back().mName, inLocalId);
    }
    catch (...)
    {
        takeBack();
        throw;
    }
    if (!added)
    {
        takeBack();
        THROW_EXCEPTION(inDescriptor.mName << ": duplicate parameter name.");
    }
    // Keyed on the attribute alone, so no combination of a description's flags can put a stream
    // handle into a state, a preset, the undo history or the host's list.
    if (list.back().mIsStream)
        KeepStreamParamForItsBindingOnly(list.back());
    // Must follow the stream adjustment above, because the role lists are chosen from the flags as
    // they are now. They are not sorted again when a flag changes later.
    IndexDescriptor(list.back(), inLocalId);
    mRevision.store(NextRevision(), std::memory_order_relaxed);
}

uint64_t InstrumentParamDesc::NextRevision()
{
    // The counter is shared by all tables, which makes a value unique across them. Relaxed order
    // is enough, since only the uniqueness of the number matters and no other data is published
    // through it.
    static std::atomic<uint64_t> sNext{1};
    return sNext.fetch_add(1, std::memory_order_relaxed);
}

void InstrumentParamDesc::IndexDescriptor(const ParameterDescriptor& inStored, uint32_t inLocalId)
{
    const uint32_t flags = inStored.mFlags;
    const DescriptorRef ref{inLocalId, &inStored};
    if (inStored.mMappingFlags != 0)
        mMappableParams.push_back(ref);
    if ((flags & kParamSavedInPrefFile) != 0)
        mPrefFileParams.push_back(ref);
    // A stream's handle belongs to its binding: no load resets it.
    if ((flags & kParamSavedInPreset) == 0 && !inStored.mIsStream)
    {
        // Only parameters that a preset does not save get here. One saved in the state goes to the
        // state-only list; one saved in neither goes to the unsaved list, unless it has
        // kParamResetOnLoad, in which case it joins neither.
        if ((flags & kParamSavedInState) != 0)
            mStateOnlyParamIds.push_back(inLocalId);
        else if ((flags & kParamResetOnLoad) == 0)
            mUnsavedParamIds.push_back(inLocalId);
    }
    if ((flags & kParamOptimizeLoad) != 0 && !inStored.mIsStream)
        mOptimizeLoadParamIds.push_back(inLocalId);
    if (!inStored.mVersionedInfos.empty())
        mVersionedParams.push_back(&inStored);
    if (inStored.mTarget != kTargetNotTransmitted)
    {
        if (inStored.mEngineListener)
            mEngineListenerParams.push_back(ref);
        SavedClass savedClass = kSavedHost;
        // Host parameters form one class whatever their value type; internal ones are split by
        // whether their default value is a float.
        if (IsInternalParamId(inLocalId))
            savedClass =
                inStored.mDefaultValue.IsFloat() ? kSavedInternalFloat : kSavedInternalData;
        SavedParamLists& saved = mSavedParams[savedClass];
        const DescriptorRef savedRef{inLocalId & ~kInternalParamBit, &inStored};
        const bool samplePath = (flags & kParamAudioSamplePath) != 0;
        // A sample path overrides all three flags tested here. With kParamAudioSamplePath and
        // kParamIgnoreOnLoad alone, a parameter enters both the state and the preset list; with
        // kParamSavedInState and kParamIgnoreOnLoad but no sample path, it enters neither.
        if (samplePath || (flags & kParamIgnoreOnLoad) == 0)
        {
            if (samplePath || (flags & kParamSavedInState) != 0)
                saved.mState.push_back(savedRef);
            if (samplePath || (flags & kParamSavedInPreset) != 0)
                saved.mPreset.push_back(savedRef);
        }
    }
    if (inStored.mIsStream)
        mStreamParamIds.insert(inLocalId);
}

// The quiet lookup: an index out of range gives null without a log, and callers decide whether
// that is an error. GetDescriptor logs and falls back to the invalid descriptor instead.
const ParameterDescriptor* InstrumentParamDesc::FindDescriptor(uint32_t inLocalId) const
{
    const uint32_t index = inLocalId & ~kInternalParamBit;
    const std::vector<ParameterDescriptor>& list =
        IsInternalParamId(inLocalId) ? mInternalParamDescriptors : mVstParamDescriptors;
    return index < list.size() ? &list[index] : nullptr;
}

ParameterDescriptor* InstrumentParamDesc::FindDescriptor(uint32_t inLocalId)
{
    // Casting const away is allowed here because this overload runs on a non-const table, so the
    // descriptor itself is not const.
    return const_cast<ParameterDescriptor*>(std::as_const(*this).FindDescriptor(inLocalId));
}

const ParameterDescriptor& InstrumentParamDesc::GetDescriptor(uint32_t inLocalId) const
{
    const uint32_t index = inLocalId & ~kInternalParamBit;
    if (IsInternalParamId(inLocalId))
    {
        if (index < mInternalParamDescriptors.size())
            return mInternalParamDescriptors[index];
        PARAMS_LOG_AT("internal", eLogError,
                      "out of range internal param idx "
                          << "\n[LOG] ## param_idx = " << index
                          << "\n[LOG] ## mInternalParamDescriptors.size() = "
                          << mInternalParamDescriptors.size());
        return mInvalidDescriptor;
    }
    if (index < mVstParamDescriptors.size())
        return mVstParamDescriptors[index];
    PARAMS_LOG_AT("internal", eLogError,
                  "out of range vst param id "
                      << "\n[LOG] ## inId = " << inLocalId
                      << "\n[LOG] ## mVstParamDescriptors.size() = "
                      << mVstParamDescriptors.size());
    return mInvalidDescriptor;
}

const ParameterDescriptor&
InstrumentParamDesc::GetDescriptorForTalveskMandatoryParameter(uint32_t inLocalId) const
{
    const ParameterDescriptor* descriptor = FindDescriptor(inLocalId);
    if (descriptor == nullptr)
        THROW_EXCEPTION("GetDescriptorForTalveskMandatoryParameter");
    return *descriptor;
}

std::pair<uint32_t, bool> InstrumentParamDesc::GetParamIdFromName(std::string_view inName) const
{
    const uint32_t* id = mParamIdsByName.Find(inName);
    // Zero is also the identifier of the first host parameter, so callers must test the flag and
    // not the number.
    if (id == nullptr)
        return {0, false};
    return {*id, true};
}

void InstrumentParamDesc::MarkMidiChannelParam(uint32_t inLocalId)
{
    ParameterDescriptor* descriptor = FindDescriptor(inLocalId);
    if (descriptor == nullptr)
        return;
    descriptor->mHostFlags = kHostNoFlag;
    descriptor->mFlags &= ~kParamMidiAssignable;
    descriptor->mIsMidiChannelParam = true;
}

void InstrumentParamDesc::RegisterMidiControllerParams(const std::string& inBaseName,
                                                       int32_t inController)
{
    // An unknown base name returns before the map is touched, so no empty list appears for that
    // controller.
    const auto [baseId, found] = GetParamIdFromName(inBaseName);
    if (!found)
        return;
    std::vector<std::optional<uint32_t>>& entries = mMidiControllerParams[inController];
    // The base goes in first, so that the position in the list equals the MIDI channel, with 0 for
    // all channels. A full set has 17 entries. This relies on one registration per controller,
    // since a second call would append behind the first.
    entries.emplace_back(baseId);
    MarkMidiChannelParam(baseId);
    for (uint32_t channel = 1; channel <= kMidiChannelCount; ++channel)
    {
        const std::string name = "Channel" + std::to_string(channel) + "_" + inBaseName;
        const auto [channelId, channelFound] = GetParamIdFromName(name);
        if (!channelFound)
        {
            // Without a first channel copy the instrument simply has no per-channel parameters.
            if (channel > 1)
                PARAMS_LOG_AT("parameters", eLogError,
                              "A MIDI channel VST3 param is missing: " << name);
            // Stopping at the first gap keeps position and channel equal: if channel 5 is missing,
            // entries 0 to 4 remain, and later copies are neither listed nor marked.
            return;
        }
        entries.emplace_back(channelId);
        MarkMidiChannelParam(channelId);
    }
}

void InstrumentParamDesc::RegisterMpeControllerParam(const std::string& inName, int32_t inChannel,
                                                     int32_t inController)
{
    const auto [id, found] = GetParamIdFromName(inName);
    // A later registration for the same channel and controller replaces the earlier one; an
    // unknown name is ignored.
    if (found)
        mMpeControllerParams[{inChannel, inController}] = id;
}

uint32_t InstrumentParamDesc::GetFirstMIDICCHelperVstIndex() const
{
    TCHECK_MSG(mFirstMIDIHelper != static_cast<uint32_t>(~0), "internal",
               "First midi helper index is not initialized ");
    return mFirstMIDIHelper;
}

void InstrumentParamDesc::LogBindingRangeError(uint32_t inLocalId) const
{
    if (IsInternalParamId(inLocalId))
        PARAMS_LOG_AT("parameters", eLogError,
                      "out of range internal param index "
                          << "\n[LOG] ## param_index = " << (inLocalId & ~kInternalParamBit));
    else
        PARAMS_LOG_AT("parameters", eLogError,
                      "out of range vst param index "
                          << "\n[LOG] ## inParamId = " << inLocalId);
}

// Returns true both when the binding was written and when it already held; false means only that
// the identifier is out of range.
bool InstrumentParamDesc::SetDescriptorPlugInsBinding(uint32_t inLocalId,
                                                      std::optional<uint32_t> inSecondEngineId,
                                                      uint32_t inEngineId)
{
    const std::lock_guard lock(BindingMutex());
    ParameterDescriptor* descriptor = FindDescriptor(inLocalId);
    if (descriptor == nullptr)
    {
        LogBindingRangeError(inLocalId);
        return false;
    }
    const auto engineId = static_cast<int32_t>(inEngineId);
    const bool sameEngineId = descriptor->mEngineParamId == engineId;
    // An absent second engine id counts as unchanged: the call neither compares nor clears the one
    // stored earlier.
    const bool sameSecondId =
        !inSecondEngineId.has_value() || descriptor->mSecondEngineParamId == inSecondEngineId;
    // The descriptor alone does not prove that the reverse map is current. If parameter 3 is bound
    // to engine id 40 and then parameter 7 to the same id, the map gives 7 while descriptor 3
    // still holds 40. Binding 3 again must then write the map.
    const auto mapped = [this, inLocalId](uint32_t inId)
    { return IsEngineIdMappedTo(inId, inLocalId); };
    if (sameEngineId && sameSecondId && mapped(inEngineId) &&
        (!inSecondEngineId.has_value() || mapped(*inSecondEngineId)))
        return true;
    if (descriptor->mEngineParamId >= 0 && !sameEngineId)
        // Another engine build of the same instrument: the newest binding holds.
        PARAMS_LOG_AT("parameters", eLogNotice,
                      "parameter " << descriptor->mName << " rebound from engine id "
                                   << descriptor->mEngineParamId << " to " << inEngineId);
    // Cleared before the first write, so that BoundEngineIds cannot hand out ids for the earlier
    // tables once a binding has changed. The early return above keeps the mark, because nothing
    // changed.
    mBoundWith.reset();
    descriptor->mEngineParamId = engineId;
    MapEngineId(inEngineId, inLocalId);
    if (inSecondEngineId.has_value())
    {
        descriptor->mSecondEngineParamId = inSecondEngineId;
        MapEngineId(*inSecondEngineId, inLocalId);
    }
    return true;
}

bool InstrumentParamDesc::BoundEngineIds(const std::shared_ptr<const void>& inTables,
                                         std::vector<int32_t>& outHost,
                                         std::vector<int32_t>& outInternal) const
{
    const std::lock_guard lock(BindingMutex());
    // A weak pointer lets the engine's tables die without this table holding them. An expired one
    // never matches, even if new tables are later allocated at the same address. On false, the
    // output vectors are left untouched.
    const std::shared_ptr<const void> bound = mBoundWith.lock();
    if (!bound || bound != inTables)
        return false;
    outHost.resize(mVstParamDescriptors.size());
    for (size_t i = 0; i < outHost.size(); ++i)
        outHost[i] = mVstParamDescriptors[i].mEngineParamId;
    outInternal.resize(mInternalParamDescriptors.size());
    for (size_t i = 0; i < outInternal.size(); ++i)
        outInternal[i] = mInternalParamDescriptors[i].mEngineParamId;
    return true;
}

void InstrumentParamDesc::MarkBoundWith(const std::shared_ptr<const void>& inTables,
                                        const std::vector<int32_t>& inHost,
                                        const std::vector<int32_t>& inInternal)
{
    const auto holds =
        [](const std::vector<ParameterDescriptor>& inDescriptors, const std::vector<int32_t>& inIds)
    {
        if (inIds.size() != inDescriptors.size())
            return false;
        // An id of 0 or more must equal the stored one, -1 refuses the mark, and other negative
        // values are skipped. With stored ids {5, 9}, the pass {5, -2} holds, while {5, -1} and
        // {5, 8} do not.
        for (size_t i = 0; i < inIds.size(); ++i)
            if (inIds[i] == -1 || (inIds[i] >= 0 && inDescriptors[i].mEngineParamId != inIds[i]))
                return false;
        return true;
    };
    // The comparison and the mark share one lock, so no binding can change between them. If the
    // check fails, an earlier mark stays as it was.
    const std::lock_guard lock(BindingMutex());
    if (inTables && holds(mVstParamDescriptors, inHost) &&
        holds(mInternalParamDescriptors, inInternal))
        mBoundWith = inTables;
}

InstrumentParamDesc::~InstrumentParamDesc() = default;

namespace
{
constexpr uint32_t kNoLocalId = ~0u;
}

// Caller holds the binding lock.
bool InstrumentParamDesc::IsEngineIdMappedTo(uint32_t inEngineId, uint32_t inLocalId) const
{
    if (inEngineId >= kFlatEngineIds)
    {
        const auto found = mFarParamIdsByEngineId.find(inEngineId);
        return found != mFarParamIdsByEngineId.end() && found->second == inLocalId;
    }
    // Relaxed loads are enough here: the writers hold the same lock as the caller, and that lock
    // already orders their writes.
    const EngineIdSlots* slots = mEngineIdSlots.load(std::memory_order_relaxed);
    return slots != nullptr && inEngineId < slots->mSize &&
           slots->mSlots[inEngineId].load(std::memory_order_relaxed) == inLocalId;
}

// Caller holds the binding lock.
void InstrumentParamDesc::MapEngineId(uint32_t inEngineId, uint32_t inLocalId)
{
    if (inEngineId >= kFlatEngineIds)
    {
        mFarParamIdsByEngineId[inEngineId] = inLocalId;
        return;
    }
    const EngineIdSlots* slots = mEngineIdSlots.load(std::memory_order_relaxed);
    if (slots == nullptr || inEngineId >= slots->mSize)
    {
        const uint32_t oldSize = slots != nullptr ? slots->mSize : 0;
        // Grows to at least 1024 slots, otherwise by doubling, and never past kFlatEngineIds. A
        // first id of 10 gives 1024, and id 1500 then gives max(1501, 2048) = 2048. The id is
        // below kFlatEngineIds here, so inEngineId + 1 can't overflow and always fits under the
        // cap.
        const uint32_t size =
            std::min(kFlatEngineIds, std::max({inEngineId + 1, oldSize * 2, 1024u}));
        auto grown = std::make_unique<EngineIdSlots>();
        grown->mSize = size;
        grown->mSlots = std::make_unique<std::atomic<uint32_t>[]>(size);
        // Slots without an old value get kNoLocalId explicitly, because 0 is a valid local
        // identifier and would read as a binding to the first host parameter.
        for (uint32_t i = 0; i < size; ++i)
            grown->mSlots[i].store(
                i < oldSize ? slots->mSlots[i].load(std::memory_order_relaxed) : kNoLocalId,
                std::memory_order_relaxed);
        slots = grown.get();
        // Ownership is taken before the pointer is published, so a failed push_back leaves readers
        // on the old table. The old table stays in mEngineIdTables because a reader may still be
        // using it.
        mEngineIdTables.push_back(std::move(grown));
        // Release order pairs with the acquire load in GetParamIdFromEngineId: a reader that sees
        // the new pointer also sees its size and its filled slots.
        mEngineIdSlots.store(slots, std::memory_order_release);
    }
    slots->mSlots[inEngineId].store(inLocalId, std::memory_order_release);
}

bool InstrumentParamDesc::SetShouldBeSentToEngine(uint32_t inLocalId)
{
    const std::lock_guard lock(BindingMutex());
    ParameterDescriptor* descriptor = FindDescriptor(inLocalId);
    if (descriptor == nullptr)
    {
        LogBindingRangeError(inLocalId);
        return false;
    }
    // Compared first, so that a repeated call writes nothing to a descriptor that other instances
    // may be reading.
    if (descriptor->mTarget != kTargetNotTransmitted)
        descriptor->mTarget = kTargetNotTransmitted;
    return true;
}

ParamItemList& InstrumentParamDesc::CreateItemList()
{
    // Each list is allocated on its own, so the returned reference stays valid when the vector
    // grows. The table keeps ownership.
    mItemLists.push_back(std::make_unique<ParamItemList>());
    return *mItemLists.back();
}

void InstrumentParamDesc::AddCustomMapping(
    const std::string& inName, std::unique_ptr<MappingTools::TablePotardMapping> inCurve)
{
    // Checked explicitly because emplace would silently keep the old curve. On a duplicate, the
    // curve passed in is destroyed with the argument.
    if (mCustomMappings.find(std::string_view(inName)) != mCustomMappings.end())
        THROW_EXCEPTION("Custom mapping '" << inName << "' already defined");
    mCustomMappings.emplace(inName, std::move(inCurve));
}

const MappingTools::TablePotardMapping*
InstrumentParamDesc::FindCustomMapping(std::string_view inName) const
{
    const auto it = mCustomMappings.find(inName);
    return it == mCustomMappings.end() ? nullptr : it->second.get();
}

std::optional<uint32_t> InstrumentParamDesc::GetParamIdFromEngineId(uint32_t inEngineId) const
{
    // Large ids take the lock, since a std::map can't be read while another thread inserts. Ids
    // below kFlatEngineIds never wait for it.
    if (inEngineId >= kFlatEngineIds)
    {
        const std::lock_guard lock(BindingMutex());
        const auto it = mFarParamIdsByEngineId.find(inEngineId);
        if (it == mFarParamIdsByEngineId.end())
            return std::nullopt;
        return it->second;
    }
    const EngineIdSlots* slots = mEngineIdSlots.load(std::memory_order_acquire);
    if (slots == nullptr || inEngineId >= slots->mSize)
        return std::nullopt;
    const uint32_t local = slots->mSlots[inEngineId].load(std::memory_order_acquire);
    if (local == kNoLocalId)
        return std::nullopt;
    return local;
}

void InstrumentParamDesc::SetVersion(int32_t inMajor, int32_t inMinor, int32_t inBugfix)
{
    // Clamped before narrowing, as a plain cast to uint8_t would wrap: 300 would become 44,
    // whereas here it becomes 127, and -3 becomes 0.
    const auto limit = [](int32_t inValue)
    { return static_cast<uint8_t>(std::clamp(inValue, 0, 127)); };
    mVersion = {limit(inMajor), limit(inMinor), limit(inBugfix)};
}
} // namespace Talvesk::WrapperLib
