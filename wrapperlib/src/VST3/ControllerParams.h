/*
 * Gives the controller one object through which parameters are found, described to the host and
 * changed. Lookups turn a slot and a position into a parameter id, and most other calls take that
 * id. A change enters through one of the SetParamValue forms, and PerformEdit takes it through a
 * fixed series of steps: check, mark, store, follow-up changes, report. Follow-up changes run
 * synchronously, so an edit can start while another is still on the stack; the edit state is kept
 * in members so that the nested edit sees it.
 */
#pragma once
// The controller's parameter side, owned by the controller core: the parameter manager's role
// (slot contexts, lookups, reserved tables, listener registrations, presentation, the host's
// parameter queries) and the edit chain (SetParamValue, PerformEdit, gestures, broadcasts,
// posting). The controller stays the one object callers see; its calls land here.
//
// The parameter containers themselves stay the controller's (the services, presets and audio
// sides read them too); the state of the edit chain is this object's own. Calls the controller
// lets a product override (the IParamManager and host calls, PushToProcessor, the posting
// hooks) are made through the controller so that an override still takes them.
//
// Message thread, except the host's parameter queries and the lookups that take the
// container's lock, as on the controller.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <pluginterfaces/vst/ivstunits.h>
#include <pluginterfaces/vst/vsttypes.h>

#include "wrapperlib/src/Params/HostParamList.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/VST3/ControllerMessage.h"
#include "wrapperlib/src/VST3/ControllerSlots.h"
#include "wrapperlib/src/VST3/IBaseController.h"

namespace Talvesk::JuceTalveskLib
{
// A forward declaration is enough because the type is used here through a pointer; a file that
// calls into the preset manager must include its full definition.
class IPresetManager;
}

namespace Talvesk::WrapperLib
{
// Declared rather than included, since this header needs no more than a reference to it. Inline
// code added here could not call controller methods while the type is incomplete.
class BaseController;

// Works on containers it does not own, so the references and pointers it hands out are tied to the
// controller's storage and must not be deleted by the caller. The members at the end have no lock
// or atomic of their own in this class, which is why code that touches them has to stay on the
// message thread.
class ControllerParams
{
public:
    // Binds the reference and does nothing else, so it can run while the controller is still being
    // constructed. Keep it that way: calling into inController here could reach members that do
    // not exist yet. The controller must outlive this object.
    explicit ControllerParams(BaseController& inController) : mController(inController) {}
    // A copy would share the controller but carry its own edit depth, gesture and automation
    // marks, and the two would then disagree about the edit in progress. Declaring these as
    // deleted also rules out moving.
    ControllerParams(const ControllerParams&) = delete;
    ControllerParams& operator=(const ControllerParams&) = delete;

    // --- Slot contexts ------------------------------------------------------------------------
    bool IsAlternateSetForThisThread() const;
    int32_t GetCurrentLoadMode() const;
    // Returns the record itself, so writing through the result changes the stored slot. Bind it to
    // a reference; a plain auto variable would attempt a copy instead.
    ParamSlot& GetSlotRecord(uint32_t inSlot, bool inAlternate);
    HostParamList& GetVstParameters(bool inAlternate);
    ReservedParamTables& GetReservedTables(bool inAlternate);
    // Returned by value, so assigning to a field of the result does not change the slot's record.
    // GetSlotRecord is the call that gives access to the record.
    SlotData GetSlotContext(uint32_t inSlot);
    SlotData GetSlotContextOfParam(uint32_t inParamId);
    bool SlotHasInstrument(uint32_t inSlot);
    int32_t GetSlotInstrumentIdOfSet(uint32_t inSlot);
    Preferences* GetSlotPreferences(uint32_t inSlot);
    uint32_t GetInstrumentOfSlot(uint32_t inSlot) const;
    uint32_t GetSlotInstrument(uint32_t inSlot, bool inLoadingRecord) const;
    uint32_t GetSlotInstrument(uint32_t inSlot) const;
    const InstrumentParamDesc* GetInstrumentTable(uint32_t inInstrumentId) const;
    const InstrumentParamDesc* GetMainInstrumentParamDesc() const;
    JuceTalveskLib::IPresetManager* GetPresetManager();

    // --- Lookups ------------------------------------------------------------------------------
    ParamInterface* GetParamInterfaceOrNull(uint32_t inParamId);
    // A reference has no way to say "not found". Use GetParamInterfaceOrNull when the id may be
    // unknown, and test its result before use.
    ParamInterface& GetParamInterface(uint32_t inParamId);
    BaseParameter* FindParamObject(uint32_t inParamId, bool inLoadingSet);
    // A float holds about seven significant decimal digits, so a value kept as a double can come
    // back rounded. Comparing the result for exact equality with a double is unreliable.
    float GetParamFloatValue(uint32_t inParamId) const;
    ParamValue GetInternalParamData(uint32_t inParamId) const;
    const ParameterDescriptor& GetDescriptor(uint32_t inParamId) const;
    const ParameterDescriptor* FindOwnDescriptor(uint32_t inParamId) const;
    // Absence is a separate state because 0 can be a real parameter id. Test the optional itself,
    // not the number in it: an optional holding 0 is true, while its content compared with 0 would
    // look like nothing was found.
    std::optional<uint32_t> GetKnownParamId(uint32_t inPosition, uint32_t inSlot) const;
    std::optional<uint32_t> GetReservedVstParamId(uint32_t inPosition, uint32_t inSlot) const;
    std::optional<uint32_t> GetReservedInternalId(uint32_t inPosition, uint32_t inSlot) const;
    std::optional<uint32_t> GetMidiControllerParamEntry(uint32_t inNamePosition,
                                                        uint32_t inEntry) const;
    std::optional<uint32_t> GetReservedParamId(uint32_t inIndex, uint32_t inSlot) const;
    std::optional<uint32_t> GetReservedHostParamId(uint32_t inIndex, uint32_t inSlot) const;
    std::optional<uint32_t> GetReservedInternalParamId(uint32_t inIndex, uint32_t inSlot) const;
    ParamInterface* GetReservedParam(uint32_t inIndex, uint32_t inSlot);
    // Returns a reference where GetReservedParam returns a pointer, so the caller gets no null to
    // test. The index and slot have to be valid beforehand.
    ParamInterface& GetReservedInternalParam(uint32_t inIndex, uint32_t inSlot);
    ParamInterface& GetReservedVstParamInterface(uint32_t inPosition, uint32_t inSlot);
    // The listener is passed by reference and stays the caller's property. Pair this with
    // RemoveReservedInternalParamListener, using the same index, slot and listener, before the
    // listener is destroyed.
    bool AddReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                          IParamListener& inListener);
    bool RemoveReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                             IParamListener& inListener);

    // --- Listener registrations -----------------------------------------------------------------
    ParamInterface& RegisterController(uint32_t inParamId, IParamListener& inListener);
    void RemoveParamListenerById(uint32_t inParamId, IParamListener& inListener);
    // Takes a signed id, unlike RemoveParamListenerById. A caller's -1 stays -1 here, but once
    // converted to uint32_t it becomes 4294967295, so test for a negative id before passing it to
    // an unsigned overload or lookup.
    void UnregisterController(int32_t inParamId, IParamListener& inListener);
    // Both ids are signed and of the same type, so the compiler will not notice if they are
    // swapped: the old id comes first, then the new one.
    void ChangeRegisteredController(IParamListener& inListener, int32_t inOldId, int32_t inNewId);
    uint32_t AddParamListener(int32_t inParamId, IParamListener& inListener);

    // --- Presentation -------------------------------------------------------------------------
    void SetParamDisplayText(uint32_t inParamId, const std::string& inText);
    void SetParamName(uint32_t inParamId, const std::string& inName);
    void SetParamUnits(uint32_t inParamId, const std::string& inUnits);
    void SetParamUnit(uint32_t inParamId, const std::string& inUnit);
    void SetParamDefaultValue(uint32_t inParamId, float inNormalized);
    void SetParamMapping(uint32_t inParamId, const MappingTools::ValueMapping& inMapping);
    // Call under the controller's container lock.
    ParameterDescriptor* OwnDescriptor(uint32_t inParamId);
    void SetReverseLinkMaster(uint32_t inParamId, uint32_t inMasterId);
    InstrumentParamDesc* FindInstrumentParamDescForSlot(uint32_t inSlot);
    void SwitchOffMidiLearn();
    void ClearMidiLearnSelection();

    // --- Parameter information ------------------------------------------------------------------
    bool GetVstParamInfo(uint32_t inParamId, bool& outDiscrete, uint32_t& outItemCount,
                         std::string& outName);
    // The descriptor is the return value, while the parameter object comes back through outParam,
    // a pointer to the caller's own pointer. The search takes a slot as well as a name, so a name
    // has meaning only together with its slot.
    const ParameterDescriptor* FindDescriptorByName(const std::string& inName, uint32_t inSlot,
                                                    BaseParameter** outParam);
    bool HasParamNamed(const std::string& inName, uint32_t inSlot);
    bool IsParamOptimizeSave(const std::string& inName, uint32_t inSlot, float& outDefault);
    bool IsParamSavedInState(const std::string& inName, uint32_t inSlot, float& outDefault);
    bool IsParamSavedInPresetUnlessMacro(const std::string& inName, uint32_t inSlot,
                                         float& outDefault);
    bool IsParamResetOnLoad(const std::string& inName, uint32_t inSlot);

    // --- Host parameter queries -----------------------------------------------------------------
    Steinberg::int32 getParameterCount();
    // inIndex is a position from 0 to getParameterCount() - 1, not a parameter id. With three
    // parameters whose ids are 100, 205 and 7, the valid indexes are 0, 1 and 2; the id the host
    // uses afterwards is the one in outInfo. Success is kResultOk, which is 0, so do not test the
    // result as a bool.
    Steinberg::tresult getParameterInfo(Steinberg::int32 inIndex,
                                        Steinberg::Vst::ParameterInfo& outInfo);
    std::vector<IBaseController::HostParamSummary> GetHostParamSummaries() const;
    // Takes ids, not host list positions. The values are normalized, so they lie in the range 0 to
    // 1 rather than in the parameter's own units.
    std::vector<double> ReadHostParamsNormalized(const std::vector<uint32_t>& inIds) const;
    // String128 is an array type, and as an argument it decays to a pointer, so sizeof(outText)
    // gives the size of a pointer. The room is 128 UTF-16 units including the terminating zero,
    // which leaves 127 for text.
    Steinberg::tresult getParamStringByValue(Steinberg::Vst::ParamID inId,
                                             Steinberg::Vst::ParamValue inValue,
                                             Steinberg::Vst::String128 outText);
    Steinberg::tresult getParamValueByString(Steinberg::Vst::ParamID inId,
                                             Steinberg::Vst::TChar* inText,
                                             Steinberg::Vst::ParamValue& outValue);
    // Plain means the parameter's own units. With a linear range of 0 to 200, for example, 0.25
    // normalized is 50 plain, and plainParamToNormalized has to bring 50 back to 0.25. The two
    // must stay inverses of each other, or a value drifts as the host converts it back and forth.
    Steinberg::Vst::ParamValue normalizedParamToPlain(Steinberg::Vst::ParamID inId,
                                                      Steinberg::Vst::ParamValue inValue);
    Steinberg::Vst::ParamValue plainParamToNormalized(Steinberg::Vst::ParamID inId,
                                                      Steinberg::Vst::ParamValue inValue);
    Steinberg::Vst::ParamValue getParamNormalized(Steinberg::Vst::ParamID inId);
    // The const counterpart of getParamNormalized, usable from const code such as the other const
    // readers.
    Steinberg::Vst::ParamValue ReadParamNormalized(Steinberg::Vst::ParamID inId) const;
    Steinberg::tresult getUnitInfo(Steinberg::int32 inUnitIndex, Steinberg::Vst::UnitInfo& outInfo);
    Steinberg::tresult getProgramListInfo(Steinberg::int32 inListIndex,
                                          Steinberg::Vst::ProgramListInfo& outInfo);
    Steinberg::tresult getUnitByBus(Steinberg::Vst::MediaType inType,
                                    Steinberg::Vst::BusDirection inDirection,
                                    Steinberg::int32 inBusIndex, Steinberg::int32 inChannel,
                                    Steinberg::Vst::UnitID& outUnitId);

    // --- Edits --------------------------------------------------------------------------------
    bool IsOnMessageThread() const;
    bool IsLoadingPreset() const;
    void SetSlotBusy(bool inBusy);
    bool SetParamValue(uint32_t inOrigin, uint32_t inParamId, const ParamValue& inValue);
    bool SetParamValueIfChanged(uint32_t inOrigin, uint32_t inParamId, const ParamValue& inValue);
    bool SetParamValueOrPost(ControllerMessageKind inKind, uint32_t inOrigin, uint32_t inParamId,
                             const ParamValue& inValue);
    bool SetParamValueFromAnyThread(uint32_t inOrigin, uint32_t inParamId,
                                    const ParamValue& inValue);
    // Edits set off by an edit run before the outer one returns, so a loop of parameters driving
    // each other would otherwise recurse until the stack is exhausted. The depth therefore has to
    // be restored on every way out, early returns included.
    bool RunEditWithinDepth(uint32_t inChangeSource, uint32_t inParamId, const ParamValue& inValue,
                            BaseParameter& ioParam, uint32_t inSlot);
    bool IsUndoableChange(uint32_t inChangeSource, const ParameterDescriptor& inDescriptor) const;
    void RecordParamChange(uint32_t inOrigin, uint32_t inParamId, const ParamValue& inNewValue,
                           bool inForce);
    void RecordUndo(uint32_t inChangeSource, uint32_t inParamId, const ParamValue& inNewValue,
                    bool inForce, const ParameterDescriptor& inDescriptor);
    // Receives the parameter object but no separate value, so what the host is told comes from the
    // parameter. The new value has to be stored before this is called.
    bool HostPerformEdit(uint32_t inParamId, const BaseParameter& inParam,
                         const ParameterDescriptor& inDescriptor);
    bool IsMacroDestination(uint32_t inParamId) const;
    int32_t SourceTargetOf(uint32_t inParamId) const;
    bool IsPlainSourceParam(uint32_t inParamId) const;
    void RunMappingRoles(uint32_t inChangeSource, uint32_t inParamId, const ParamValue& inValue,
                         const ParameterDescriptor& inDescriptor);
    uint32_t ResolveGestureTarget(uint32_t inParamId) const;
    ParamValue LimitedValue(uint32_t inSlot, uint32_t inParamId, const ParamValue& inValue);
    // inParam is a pointer, but the steps below take references. It has to be resolved to a real
    // object before the first of them that needs it.
    bool PerformEdit(uint32_t inChangeSource, uint32_t inParamId, const ParamValue& inValue,
                     BaseParameter* inParam, uint32_t inSlot);
    bool IsPitchBendOrModWheel(uint32_t inParamId) const;
    // VST 3 expects a host edit to sit between a begin and an end for the same parameter id. Each
    // begin needs its EndEdit, including when a drag is cancelled, or the host goes on treating
    // the parameter as held.
    bool BeginEdit(uint32_t inOrigin, uint32_t inParamId);
    bool EndEdit(uint32_t inOrigin, uint32_t inParamId);
    // A call made directly from inside this class lands here and passes by a product's override,
    // so internal callers go through mController.
    void PushToProcessor(uint32_t inParamId, const ParamValue* inValue);
    void RefreshSlotParameters(int32_t inSlot, int32_t inKind);
    void RefreshAllSlots(int32_t inKind);
    void NotifySlotParameters(int32_t inSlot, int32_t inKind);
    void BroadcastSlotParameters(uint32_t inSlot, int32_t inKind);
    bool RunControllerMessage(const ControllerMessage& inMessage);
    void PostControllerMessage(const ControllerMessage& inMessage);
    void PostMessageToMessageQueue(const ControllerMessage& inMessage);

    uint64_t GetRefusedDeepEdits() const { return mRefusedDeepEdits; }
    // Signed so that -1 can mean none. Check for a negative result before comparing it with an
    // unsigned id, since the comparison converts -1 to 4294967295.
    int32_t GetAutomatedParamId() const { return mParamIdAutomation; }
    int32_t GetEditedParamId() const { return mEditedParamId; }

private:
    // The steps of PerformEdit, in the order it takes them.
    bool CheckEditValue(const ParamValue& inValue, const ParameterDescriptor& inDescriptor) const;
    bool TakeEngineProgramChange(uint32_t inChangeSource, uint32_t inParamId,
                                 const ParamValue& inValue,
                                 const ParameterDescriptor& inDescriptor);
    void MarkAutomatedParam(uint32_t inChangeSource, uint32_t inParamId);
    // Runs ahead of StoreEditValue, so inParam still holds the old value while inValue is the new
    // one. Moved after the store, the two could no longer be told apart here.
    void MarkPresetEdited(uint32_t inChangeSource, uint32_t inParamId, const ParamValue& inValue,
                          const BaseParameter& inParam, const ParameterDescriptor& inDescriptor,
                          uint32_t inSlot);
    // The step that takes the parameter as non-const. Those before it work from inValue, and those
    // after it can rely on the parameter holding the new value.
    void StoreEditValue(uint32_t inChangeSource, const ParamValue& inValue, BaseParameter& ioParam,
                        const ParameterDescriptor& inDescriptor);
    // Comes after the store so that a follow-up edit which reads this parameter finds the new
    // value. These edits can re-enter PerformEdit, so do not assume the edit members are unchanged
    // across this call.
    void RunDerivedChanges(uint32_t inChangeSource, uint32_t inParamId, const ParamValue& inValue,
                           uint32_t inSlot);
    void SilenceOldMidiChannel(uint32_t inChangeSource, uint32_t inParamId);
    void EndAutomationSkips(uint32_t inChangeSource, uint32_t inParamId);
    bool ReportsEdit(uint32_t inChangeSource, uint32_t inParamId,
                     const ParameterDescriptor& inDescriptor) const;
    // The last step. It is given no value of its own and reads inParam, so it reports what was
    // stored.
    void SendEdit(uint32_t inChangeSource, uint32_t inParamId, const BaseParameter& inParam,
                  const ParameterDescriptor& inDescriptor, uint32_t inSlot);

    // A reference does not pass constness on: a const method of this class can still change the
    // controller through it, so const here promises no more than that this object's own members
    // stay as they are.
    BaseController& mController;
    // The host-automated parameter while its edit and what it triggers run; -1 otherwise.
    int32_t mParamIdAutomation = -1;
    // The host-visible parameter of the open gesture; -1 otherwise.
    int32_t mEditedParamId = -1;
    // Depth and length of the synchronous edit chain, and the edits it refused.
    int32_t mEditDepth = 0;
    // Counted apart from the depth because a chain can be long without being deep: one source that
    // drives ten parameters in turn makes ten further edits, yet each is just one level below the
    // source.
    int32_t mChainEdits = 0;
    uint64_t mRefusedDeepEdits = 0;
    // What a host-automated source drives: no undo step of its own while the automation runs.
    std::set<uint32_t> mMacroSkipSet;
};
} // namespace Talvesk::WrapperLib
