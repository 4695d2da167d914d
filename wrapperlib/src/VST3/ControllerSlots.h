#pragma once
// The controller's parameter slots. Slot 0 holds the main instrument (its host-visible
// parameters are what the host lists), slots 1 and 2 the parts of a multi preset. Every slot
// exists twice: the main set and the alternate set that an engine-cache preset transition
// prepares on the loader thread before the two are exchanged.
//
// Registration builds one slot's parameter objects from its instrument's descriptors and fills
// the reserved identifier tables by name at the same time, so that lookups of well-known
// parameters never search by name afterwards.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wrapperlib/src/Params/HostParamList.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/InternalParamList.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/VST3/PartMidiControllerTable.h"

namespace Talvesk::WrapperLib
{
class ParameterNotifier;
class ParameterDescriptor;
class InstanceDescriptors;

inline constexpr uint32_t kControllerSlotCount = kParamSlotCount;
inline constexpr uint32_t kNoParamId = 0xFFFFFFFFu;

inline constexpr size_t kKnownParamCount = 69;
inline constexpr size_t kReservedVstParamCount = 34;
inline constexpr size_t kReservedInternalParamCount = 25;
inline constexpr size_t kMidiControllerParamNameCount = kMidiControllerParamNames.size();
// Per name: the any-channel entry, then channels 1 to 16.
inline constexpr size_t kMidiControllerEntriesPerName = kMidiControllerColumns;
inline constexpr size_t kMidiControllerEntryCount =
    kMidiControllerParamNameCount * kMidiControllerEntriesPerName;

extern const std::array<const char*, kKnownParamCount> kKnownParamNames;
extern const std::array<const char*, kReservedVstParamCount> kReservedVstParamNames;
extern const std::array<const char*, kReservedInternalParamCount> kReservedInternalParamNames;

// Positions of the tables that the controller core itself reads.
enum KnownParamIndex : uint32_t
{
    kKnownKeyboardNote1 = 0,
    kKnownSlotActive1 = 2,
    kKnownPresetLoading = 4,
};
enum ReservedVstParamIndex : uint32_t
{
    kReservedVstProgramChange0 = 3,
};
enum ReservedInternalParamIndex : uint32_t
{
    kReservedInternalMidiChannel = 5,
    kReservedInternalCpu = 6,
    kReservedInternalMidiController = 7,
    kReservedInternalHardwareDisplay = 9,
    kReservedInternalHardwareFilterDisplay = 12,
    kReservedInternalEnableAccessibility = 20,
};

// The reserved identifier tables of one set: slot * table length + position; -1 when the
// instrument has no parameter of that name.
struct ReservedParamTables
{
    ReservedParamTables();

    std::array<uint32_t, kKnownParamCount * kControllerSlotCount> mKnown;
    std::array<uint32_t, kReservedVstParamCount * kControllerSlotCount> mVst;
    std::array<uint32_t, kReservedInternalParamCount * kControllerSlotCount> mInternal;
    // Slot 0 only.
    std::array<std::optional<uint32_t>, kMidiControllerEntryCount> mMidiControllers;

    // Nothing for a position or slot out of range, or an absent entry.
    std::optional<uint32_t> Known(uint32_t inPosition, uint32_t inSlot) const;
    std::optional<uint32_t> Vst(uint32_t inPosition, uint32_t inSlot) const;
    std::optional<uint32_t> Internal(uint32_t inPosition, uint32_t inSlot) const;
    // Exchanges the rows of one slot (and, for slot 0, the MIDI-controller entries).
    void SwapSlotRows(ReservedParamTables& ioOther, uint32_t inSlot);
    // Takes inOther's rows of one slot (and, for slot 0, its MIDI-controller entries).
    void CopySlotRows(const ReservedParamTables& inOther, uint32_t inSlot);
};

// One slot of one set.
struct ParamSlot
{
    uint32_t mInstrumentId = 0;
    std::string mInstrumentUI;
    // Position = local index. Held by pointer so that references handed out stay valid while
    // the lists are exchanged between sets.
    InternalParamList mInternalParameters;
    // Slots 1 and 2 only: the host-visible parameters of slot 0 live in the set's host list.
    std::vector<Steinberg::IPtr<VstParam>> mPartParameters;
    Preferences mPreferences;
    // Read by the audio thread.
    std::atomic<bool> mBusy{false};
    bool mBroadcastPending = false;
    bool mLoading = false;
    bool mInstrumentChanged = false;
    bool mNeedsReload = false;
    bool mMappingMark = false;
};

// The view through which every lookup reaches one slot of one set.
struct SlotData
{
    ParamSlot* mSlot = nullptr;
    HostParamList* mVstParameters = nullptr;
    ParameterNotifier* mNotifier = nullptr;
    uint32_t mSlotId = 0;
    bool mAlternate = false;
};

// The parameter of a global identifier in the view, or null (logged as a wrong identifier).
BaseParameter* FindParamInSlot(const SlotData& inSlotData, uint32_t inParamId);
// The same without the error lines, for callers that test for presence.
BaseParameter* FindParamInSlotQuiet(const SlotData& inSlotData, uint32_t inParamId);
// The value caches' fill of one slot, as FillSlotValues over FindParamInSlotQuiet gives it, read
// from the slot's lists in index order instead of one identifier lookup at a time.
void ReadSlotParameterValues(const SlotData& inSlotData, std::atomic<float>* outHost,
                             size_t inHostCount, std::atomic<float>* outInternal,
                             size_t inInternalCount);

// Builds the slot's parameter objects for inInstrumentId (0 empties it) and fills its reserved
// rows. A slot that already holds that instrument keeps its objects and registrations. Objects
// are built from the instance's own copy of a descriptor where inOwn holds one.
bool CreateSlotParameters(const SlotData& inSlotData, ReservedParamTables& ioTables,
                          uint32_t inInstrumentId, const InstanceDescriptors* inOwn = nullptr);
// The slot's reserved rows for inInstrumentId (0 or an unknown one: every entry absent). The
// names are looked up once per table and revision in the process; any thread may fill.
void FillReservedParamIds(uint32_t inInstrumentId, ReservedParamTables& ioTables, uint32_t inSlot);
} // namespace Talvesk::WrapperLib
