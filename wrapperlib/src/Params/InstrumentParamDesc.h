#pragma once
// The parameter table of one instrument: host-visible and internal descriptors and the indexes
// the rest of the system uses to find them by name, MIDI controller, engine identifier, storage
// class and role. Filled by the content loader, then read only (except the engine bindings and
// a few marks, set while the instrument is initialised). No lock.
//
// The index lists hold references into the two descriptor lists, so Reserve must size both
// lists before the first AddDescriptor; adding past the reserved capacity throws instead of
// moving the descriptors under those references.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "basictools/math/mapping/TablePotardMapping.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
// Bit 31 of a local identifier marks an internal parameter.
inline constexpr uint32_t kInternalParamBit = 0x80000000u;
// A global identifier adds slot * kSlotParamIdStride to the local one.
inline constexpr uint32_t kSlotParamIdStride = 1000000u;
// The parameter slots of a controller: the main instrument and the two parts of a multi
// preset.
inline constexpr uint32_t kParamSlotCount = 3;
// MIDI controller helpers: 16 channels of 130 controllers (128 channel aftertouch, 129 pitch
// bend) from the first helper on.
inline constexpr uint32_t kMidiHelperControllerCount = 130;
inline constexpr uint32_t kMidiHelperCount = 16 * kMidiHelperControllerCount; // 2080

constexpr bool IsInternalParamId(uint32_t inId)
{
    return (inId & kInternalParamBit) != 0;
}
// (identifier with bit 31 cleared) / 1000000.
constexpr uint32_t SlotOfParamId(uint32_t inGlobalId)
{
    return (inGlobalId & ~kInternalParamBit) / kSlotParamIdStride;
}
// The local identifier (bit 31 kept) of a global one.
constexpr uint32_t LocalParamId(uint32_t inGlobalId)
{
    return inGlobalId - SlotOfParamId(inGlobalId) * kSlotParamIdStride;
}
constexpr uint32_t GlobalParamId(uint32_t inSlot, uint32_t inLocalId)
{
    return inLocalId + inSlot * kSlotParamIdStride;
}

// 64-bit FNV-1a over the bytes of a text.
struct Fnv1aHash
{
    using is_transparent = void;
    size_t operator()(std::string_view inText) const noexcept;
};

class InstrumentParamDesc
{
public:
    using DescriptorRef = std::pair<uint32_t, const ParameterDescriptor*>;
    // State list and preset list of one class of saved parameters (identifiers without bit 31).
    struct SavedParamLists
    {
        std::vector<DescriptorRef> mState;
        std::vector<DescriptorRef> mPreset;
    };
    enum SavedClass : size_t
    {
        kSavedInternalFloat = 0,
        kSavedInternalData = 1,
        kSavedHost = 2,
    };
    struct Version
    {
        uint8_t mMajor = 0;
        uint8_t mMinor = 0;
        uint8_t mBugfix = 0;
    };
    // Reserved host and internal parameters that the content loader adds itself.
    static constexpr size_t kReservedHostParamCount = 94;
    static constexpr size_t kReservedInternalParamCount = 63;

    InstrumentParamDesc() = default;
    ~InstrumentParamDesc();
    InstrumentParamDesc(const InstrumentParamDesc&) = delete;
    InstrumentParamDesc& operator=(const InstrumentParamDesc&) = delete;

    // Sizes both descriptor lists and the name index; call before the first AddDescriptor.
    void Reserve(size_t inHostCount, size_t inInternalCount);
    // Appends a descriptor under inLocalId (the list's current size, bit 31 for internal) and
    // updates every index. A duplicate name throws CException before anything changes; so does
    // an identifier other than the next index or a list already at its reserved capacity.
    void AddDescriptor(const ParameterDescriptor& inDescriptor, uint32_t inLocalId);
    void AddDescriptor(ParameterDescriptor&& inDescriptor, uint32_t inLocalId);

    // The descriptor, or (after an error log) the invalid descriptor with default values.
    const ParameterDescriptor& GetDescriptor(uint32_t inLocalId) const;
    // For the marks set while the instrument is initialised (reverse links, ...); null out of
    // range.
    ParameterDescriptor* GetMutableDescriptor(uint32_t inLocalId)
    {
        mRevision.store(NextRevision(), std::memory_order_relaxed);
        return FindDescriptor(inLocalId);
    }
    // Changes with every descriptor added or handed out for change, and is never the same for
    // two tables of the process: what is derived from the descriptors can be kept with it.
    uint64_t GetRevision() const { return mRevision.load(std::memory_order_relaxed); }
    // Throws CException "GetDescriptorForTalveskMandatoryParameter" when out of range.
    const ParameterDescriptor& GetDescriptorForTalveskMandatoryParameter(uint32_t inLocalId) const;

    std::pair<uint32_t, bool> GetParamIdFromName(std::string_view inName) const;

    // The base parameter and its "Channel<n>_" copies for MIDI channels 1..16 serve controller
    // inController; they are marked as MIDI channel parameters (host flags 0, not MIDI
    // assignable). A missing channel copy after the first ends the list with an error log.
    void RegisterMidiControllerParams(const std::string& inBaseName, int32_t inController);
    void RegisterMpeControllerParam(const std::string& inName, int32_t inChannel,
                                    int32_t inController);

    // The first MIDI controller helper; logs a failed check while it is still unset (~0).
    uint32_t GetFirstMIDICCHelperVstIndex() const;
    void SetFirstMIDICCHelperVstIndex(uint32_t inIndex) { mFirstMIDIHelper = inIndex; }
    bool HasFirstMIDICCHelper() const { return mFirstMIDIHelper != ~0u; }

    bool SetDescriptorPlugInsBinding(uint32_t inLocalId, std::optional<uint32_t> inSecondEngineId,
                                     uint32_t inEngineId);
    // Engines that share one parameter table (inTables, kept alive by their handlers) find the
    // same engine id for every name. When the bindings were marked as made against inTables and
    // none changed since, gives the engine ids of the host and internal parameters by index (-1
    // where unbound), so that a later engine binds them without searching; else false.
    bool BoundEngineIds(const std::shared_ptr<const void>& inTables, std::vector<int32_t>& outHost,
                        std::vector<int32_t>& outInternal) const;
    // Marks the bindings as made against inTables, if the descriptors hold the ids given by index
    // and none is -1 (-2: not bound by that pass, left as it is). A changed binding clears it.
    void MarkBoundWith(const std::shared_ptr<const void>& inTables,
                       const std::vector<int32_t>& inHost, const std::vector<int32_t>& inInternal);
    bool SetShouldBeSentToEngine(uint32_t inLocalId);

    ParamItemList& CreateItemList();
    // Throws CException "Custom mapping '<name>' already defined" for a name already present.
    void AddCustomMapping(const std::string& inName,
                          std::unique_ptr<MappingTools::TablePotardMapping> inCurve);
    const MappingTools::TablePotardMapping* FindCustomMapping(std::string_view inName) const;

    size_t GetVstParamCount() const { return mVstParamDescriptors.size(); }
    size_t GetInternalParamCount() const { return mInternalParamDescriptors.size(); }
    const std::vector<ParameterDescriptor>& GetVstParamDescriptors() const
    {
        return mVstParamDescriptors;
    }
    const std::vector<ParameterDescriptor>& GetInternalParamDescriptors() const
    {
        return mInternalParamDescriptors;
    }
    // Controller number -> identifiers: entry 0 for all channels, entry n for MIDI channel n.
    const std::map<int32_t, std::vector<std::optional<uint32_t>>>& GetMidiControllerParams() const
    {
        return mMidiControllerParams;
    }
    const std::map<std::pair<int32_t, int32_t>, uint32_t>& GetMpeControllerParams() const
    {
        return mMpeControllerParams;
    }
    const std::vector<DescriptorRef>& GetMappableParams() const { return mMappableParams; }
    const std::vector<DescriptorRef>& GetPrefFileParams() const { return mPrefFileParams; }
    const std::vector<const ParameterDescriptor*>& GetVersionedParams() const
    {
        return mVersionedParams;
    }
    const std::vector<uint32_t>& GetStateOnlyParamIds() const { return mStateOnlyParamIds; }
    const std::vector<uint32_t>& GetUnsavedParamIds() const { return mUnsavedParamIds; }
    const std::vector<uint32_t>& GetOptimizeLoadParamIds() const { return mOptimizeLoadParamIds; }
    const std::vector<DescriptorRef>& GetEngineListenerParams() const
    {
        return mEngineListenerParams;
    }
    const SavedParamLists& GetSavedParams(SavedClass inClass) const
    {
        return mSavedParams[inClass];
    }
    const std::set<uint32_t>& GetStreamParamIds() const { return mStreamParamIds; }
    std::optional<uint32_t> GetParamIdFromEngineId(uint32_t inEngineId) const;

    const std::string& GetInstrumentVersionGenerated() const { return mInstrumentVersionGenerated; }
    void SetInstrumentVersionGenerated(const std::string& inText)
    {
        mInstrumentVersionGenerated = inText;
    }
    const Version& GetVersion() const { return mVersion; }
    // Each number is kept at most 127.
    void SetVersion(int32_t inMajor, int32_t inMinor, int32_t inBugfix);
    const ParameterDescriptor& GetInvalidDescriptor() const { return mInvalidDescriptor; }

private:
    template <typename Descriptor>
    void AddDescriptorImpl(Descriptor&& inDescriptor, uint32_t inLocalId);
    static uint64_t NextRevision();
    void IndexDescriptor(const ParameterDescriptor& inStored, uint32_t inLocalId);
    ParameterDescriptor* FindDescriptor(uint32_t inLocalId);
    const ParameterDescriptor* FindDescriptor(uint32_t inLocalId) const;
    void MarkMidiChannelParam(uint32_t inLocalId);
    void LogBindingRangeError(uint32_t inLocalId) const;
    void MapEngineId(uint32_t inEngineId, uint32_t inLocalId);
    bool IsEngineIdMappedTo(uint32_t inEngineId, uint32_t inLocalId) const;

    // Engine id -> local id. Written under the binding lock; read without a lock from any
    // thread. A grown table is published whole and the smaller ones are kept until the table
    // dies, so a reader never sees a freed or half-copied one. Ids past kFlatEngineIds (not
    // seen from the engines so far) go to a map read under the lock.
    struct EngineIdSlots
    {
        uint32_t mSize = 0;
        std::unique_ptr<std::atomic<uint32_t>[]> mSlots;
    };
    static constexpr uint32_t kFlatEngineIds = 1u << 16;

    std::atomic<uint64_t> mRevision{NextRevision()};
    // See MarkBoundWith; under the binding lock.
    std::weak_ptr<const void> mBoundWith;
    std::vector<ParameterDescriptor> mVstParamDescriptors;
    std::map<int32_t, std::vector<std::optional<uint32_t>>> mMidiControllerParams;
    std::map<std::pair<int32_t, int32_t>, uint32_t> mMpeControllerParams;
    std::vector<ParameterDescriptor> mInternalParamDescriptors;
    std::vector<DescriptorRef> mMappableParams;
    std::vector<DescriptorRef> mPrefFileParams;
    std::vector<const ParameterDescriptor*> mVersionedParams;
    std::vector<uint32_t> mStateOnlyParamIds;
    std::vector<uint32_t> mUnsavedParamIds;
    std::vector<uint32_t> mOptimizeLoadParamIds;
    std::vector<DescriptorRef> mEngineListenerParams;
    SavedParamLists mSavedParams[3];
    std::set<uint32_t> mStreamParamIds;
    std::vector<std::unique_ptr<ParamItemList>> mItemLists;
    std::unordered_map<std::string, std::unique_ptr<MappingTools::TablePotardMapping>, Fnv1aHash,
                       std::equal_to<>>
        mCustomMappings;
    std::string mInstrumentVersionGenerated;
    ParameterDescriptor mInvalidDescriptor;
    uint32_t mFirstMIDIHelper = ~0u;
    Version mVersion;
    // Name -> local id by open addressing over views of the stored descriptors' names (the
    // lists never move them). Sized by Reserve, so that an add allocates nothing: a node per
    // name was most of what adding a descriptor cost.
    class NameIndex
    {
    public:
        // Room for inCount names at most half full; the names held so far are kept.
        void Reserve(size_t inCount);
        // False, and nothing changed, when the name is held already.
        bool Insert(std::string_view inName, uint32_t inLocalId);
        const uint32_t* Find(std::string_view inName) const;

    private:
        struct Entry
        {
            std::string_view mName;
            size_t mHash = 0;
            uint32_t mLocalId = 0;
            bool mUsed = false;
        };
        std::vector<Entry> mEntries;
        size_t mCount = 0;
    };
    NameIndex mParamIdsByName;
    std::atomic<const EngineIdSlots*> mEngineIdSlots{nullptr};
    std::vector<std::unique_ptr<EngineIdSlots>> mEngineIdTables;
    std::map<uint32_t, uint32_t> mFarParamIdsByEngineId;
};
} // namespace Talvesk::WrapperLib
