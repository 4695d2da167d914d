/*
 * One object serves both the test and the code it runs. The test fills tables and slots, sets the
 * public flags, arms throws and hands the object over as an IPresetController. Getters then answer
 * from those flags and records, and the load steps append to the log. Afterwards GetLog, mMirror
 * and the undo fields tell what was asked for. Some getters, such as those for UI builders and the
 * hardware manager, answer null.
 */
#pragma once
// A controller core for preset-manager tests: instrument tables and real parameter objects for
// the slots (an active set behind the recording parameter manager and a loading set of its
// own, as an asynchronous load prepares it), settable flags, and one log of the load steps in
// the order they were called, parameter writes included. The log may be written from the
// loader thread; everything else is message-thread only.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Presets/IPresetController.h"

namespace Talvesk::Test
{
// Cannot be copied or moved, because of the mutex and the atomics. The parameter manager inside
// keeps a reference to this object and relies on its fixed address.
class FakePresetController : public WrapperLib::IPresetController
{
public:
    using ParameterDescriptor = WrapperLib::ParameterDescriptor;

    FakePresetController();
    ~FakePresetController() override;

    // A parameter table for an instrument, with parameter objects in both sets of every slot
    // that holds it (later SetSlotInstrument calls create them as needed).
    WrapperLib::InstrumentParamDesc&
    AddInstrument(uint32_t inInstrumentId, const std::vector<ParameterDescriptor>& inHost,
                  const std::vector<ParameterDescriptor>& inInternal,
                  const std::string& inVersion = {});
    // Both records of the slot.
    void SetSlotInstrument(uint32_t inSlot, uint32_t inInstrumentId);
    // Changes the loading record alone, which makes the slot look as if another instrument were
    // being loaded.
    void SetLoadingSlotInstrument(uint32_t inSlot, uint32_t inInstrumentId);

    // The same object as GetParams returns, with the fake's own type.
    FakeParamManager& GetFakeParams();
    // The loading set's object, null when unknown.
    WrapperLib::BaseParameter* FindLoadingParam(uint32_t inParamId);

    // The log ("SendStateToEngines(0)", "SetParamValue(PresetLoading,1)", ...).
    std::vector<std::string> GetLog() const;
    // Empties the step list only; armed throws, flags, mirror and undo count stay.
    void ClearLog();
    void Log(const std::string& inEntry);
    // "<operation>(<part>)".
    void LogPart(const char* inOperation, int64_t inPart);
    // The next call of inOperation throws std::runtime_error.
    void ThrowOnce(const std::string& inOperation);

    // Answers for the getters and steps below. The defaults describe a controller that is set up
    // and idle, so a test sets just what differs.
    std::atomic<bool> mRestoringState{false};
    std::atomic<bool> mInitialized{true};
    std::atomic<bool> mHasProcessorManager{true};
    std::atomic<bool> mHasMixer{true};
    std::atomic<bool> mEngineCacheInUse{false};
    std::atomic<bool> mEngineSwapping{false};
    std::atomic<bool> mAnySlotActive{false};
    std::atomic<bool> mMacrosEdited{false};
    // Returned by RunParamForcers, which changes no value itself.
    std::atomic<bool> mForcerChangesValue{false};
    // Result of SendStateToEngines when no throw is armed for it.
    std::atomic<bool> mSendStateResult{true};
    // The mirror writes accepted: (slot, internal, index) -> value.
    std::map<std::tuple<uint32_t, bool, uint32_t>, float> mMirror;
    // While true, WriteValueMirror returns false and mMirror stays as it was.
    bool mMirrorSuspended = false;
    // Open preset undo step, and the steps recorded.
    bool mUndoStepOpen = false;
    // Grows by one when RecordPresetUndoStep finds a step open; two begins in a row still make one
    // step.
    int32_t mUndoStepsRecorded = 0;
    // Keyed by slot, colon and key. A test that fills this map or the next one directly must use
    // the same form, such as "0:Page", for the getters to find the entry.
    std::map<std::string, std::string> mGuiTexts;
    std::map<std::string, float> mGuiValues;

    WrapperLib::IParamManager& GetParams() override;
    uint32_t GetSlotInstrument(uint32_t inSlot, bool inLoadingRecord) const override;
    const WrapperLib::InstrumentParamDesc*
    GetInstrumentTable(uint32_t inInstrumentId) const override;
    Performance::IMeasureRecorder* GetPerformanceRecorder() override { return nullptr; }

    bool IsRestoringState() const override { return mRestoringState.load(); }
    // Setting this flag leaves no log entry, unlike the preset loading flag below.
    bool IsLoadRunning() const override { return mLoadRunning.load(); }
    void SetLoadRunning(bool inRunning) override { mLoadRunning.store(inRunning); }
    bool IsPresetLoadingFlag() const override { return mPresetLoading.load(); }
    void SetPresetLoadingFlag(bool inOn) override;
    bool IsAnySlotActive() const override { return mAnySlotActive.load(); }
    bool IsInitialized() const override { return mInitialized.load(); }
    bool HasProcessorManager() const override { return mHasProcessorManager.load(); }
    bool HasMixer() const override { return mHasMixer.load(); }
    bool IsEngineCacheInUse() const override { return mEngineCacheInUse.load(); }
    bool IsEngineSwappingEnabled() const override { return mEngineSwapping.load(); }

    // Steps without arguments are logged as the bare name, with no parentheses.
    void DiscardWaitingEngines() override { Log("DiscardWaitingEngines"); }
    void FadeOutSlot(uint32_t inSlot) override;
    void ClearFadeMark(uint32_t inSlot) override;
    void FinishEngineSwaps() override { Log("FinishEngineSwaps"); }
    void SwapSlotEngine(uint32_t inSlot, uint32_t inInstrumentId, bool inAsync) override;
    void SwapAllEngines(const std::array<uint32_t, 3>& inInstruments, bool inAsync) override;
    void PrepareSlotForInstrument(uint32_t inSlot, uint32_t inInstrumentId) override;
    void LockSlot(uint32_t inSlot, bool inLock) override;
    // Has a real effect on parameters besides its log entry: it copies loading values to the
    // active objects in slots whose two records agree.
    void MovePreparedValues(uint32_t inPart) override;
    void ResetMappingsForLoad() override { Log("ResetMappingsForLoad"); }
    void PrepareValueExchange(uint32_t inPart, bool inAsync) override;
    bool RunParamForcers(uint32_t inPart) override;
    void RefreshParamActions(uint32_t inPart) override;
    void ReloadSamples(uint32_t inPart) override;
    bool SendStateToEngines(uint32_t inPart) override;
    void ReloadMappingsForPart(uint32_t inPart) override;
    void SendPresetParams(uint32_t inPart) override;
    void RefreshHardwareDisplay() override { Log("RefreshHardwareDisplay"); }
    void NotifyHostParamValuesChanged() override { Log("NotifyHostParamValuesChanged"); }

    void BeginPresetUndoStep(uint32_t inPart) override;
    void RecordPresetUndoStep() override;
    void AbandonPresetUndoStep() override;

    WrapperLib::SlotUIBuilders* GetSlotUIBuilders() override { return nullptr; }
    WrapperLib::UIBuilder* CreateUIBuilder(juce::Component*, uint32_t) override { return nullptr; }
    void PreparePartEditor(int32_t inPart) override;
    bool GenerateMacros(int32_t inMode, std::optional<uint32_t> inMacro) override;
    void LoadMacroPage(uint32_t inPart, std::optional<uint32_t> inMacro) override;
    bool FixMacro(uint32_t inSlot, uint32_t inMacro) override;
    bool AreMacrosEdited() const override { return mMacrosEdited.load(); }
    void SetMappingCurrentPart(int32_t inPart) override;
    // Set by the test alone; SetMappingCurrentPart is logged and does not alter it.
    int32_t GetMappingSelectedSlot() const override { return mMappingSelectedSlot; }
    void SetMappingModeParam(bool inOn) override;
    // Returns true without applying anything; the log keeps the preset's name and the value.
    bool ApplyStatePreset(const JuceTalveskLib::PresetData& inPreset, int32_t inValue) override;
    bool CheckInstrumentDescription(uint32_t inInstrumentId) override;
    bool GetSlotGuiText(const std::string& inKey, std::string& outText, int32_t inSlot) override;
    bool GetSlotGuiValue(const std::string& inKey, float& outValue, int32_t inSlot) override;
    void SetSlotGuiText(const std::string& inKey, const std::string& inText, bool inSave,
                        int32_t inSlot) override;
    void SetSlotGuiValue(const std::string& inKey, float inValue, bool inSave,
                         int32_t inSlot) override;
    bool GetMidiAssignFlag() const override { return false; }
    void ExportNKSPerformanceFile() override { Log("ExportNKSPerformanceFile"); }
    WrapperLib::OutputHWManager* GetHardwareManager() override { return nullptr; }
    void SetHardwareDisplayText(const std::string& inText) override;
    void SelectMidiControllerByName(const std::string& inName) override;
    void ConvertPresetWithActions(JuceTalveskLib::PresetData& ioPreset,
                                  std::vector<JuceTalveskLib::FileToExport>* ioFiles,
                                  JuceTalveskLib::PresetData* ioPart, bool inFlag) override;
    void SetAudioStreamerUrl(const std::string& inUrl) override;
    // Null until a test sets mUndoSystem, which must then outlive its use here.
    WrapperLib::IUndoSystem* GetUndoSystem() override { return mUndoSystem; }
    WrapperLib::MidiConfigManager* GetMidiConfigManager() override { return nullptr; }
    bool ConvertVersionedPreset(WrapperLib::PresetPartContext& ioContext,
                                uint32_t inInstrumentId) override;
    bool HasSysexConverter(const std::string& inFile) override;
    bool WriteValueMirror(uint32_t inSlot, bool inInternal, uint32_t inIndex,
                          float inValue) override;

    // Tests may plug in an undo system (not owned).
    WrapperLib::IUndoSystem* mUndoSystem = nullptr;
    int32_t mMappingSelectedSlot = 0;

private:
    // Only declared here, so the constructor and destructor are defined in the source file, where
    // the type is complete and unique_ptr can delete it.
    class Params;
    void MaybeThrow(const std::string& inOperation);
    void CreateObjects(uint32_t inSlot, uint32_t inInstrumentId);
    // The name of a parameter id in its slot's table, for the log.
    std::string NameOf(uint32_t inParamId) const;

    // Declared ahead of mLoadingParams and so destroyed after it; those objects were built with
    // this manager's notifier.
    std::unique_ptr<Params> mParams;
    // Tables are held by pointer, so references from AddInstrument survive the adding of other
    // instruments.
    std::map<uint32_t, std::unique_ptr<WrapperLib::InstrumentParamDesc>> mTables;
    // One id per slot, starting at 0. This record and the loading one agree unless
    // SetLoadingSlotInstrument has set them apart.
    std::array<std::atomic<uint32_t>, 3> mActiveInstruments{};
    std::array<std::atomic<uint32_t>, 3> mLoadingInstruments{};
    // Keyed by global parameter id, the same ids the active objects were added under.
    std::map<uint32_t, std::unique_ptr<WrapperLib::BaseParameter>> mLoadingParams;
    // Pairs of slot and instrument already served; setting the same instrument again makes no new
    // objects.
    std::set<std::pair<uint32_t, uint32_t>> mObjectsMade;
    std::atomic<bool> mLoadRunning{false};
    std::atomic<bool> mPresetLoading{false};
    // Guards mLog and mThrowOnce; mutable so that the const GetLog can lock it.
    mutable std::mutex mLogMutex;
    std::vector<std::string> mLog;
    // Names armed by ThrowOnce, each removed by the call that throws.
    std::set<std::string> mThrowOnce;
};
} // namespace Talvesk::Test
