#pragma once
// The plug-in's preset manager: ties the preset logic of the UI library to the controller core.
// It loads presets in two steps (step 1 on the loader thread for asynchronous requests, the
// apply step always on the message thread), frames every load with the engine's
// "PresetLoading" parameter and one preset undo step, keeps the authoring marker flags,
// answers display texts for the browser, writes a few reserved parameters, forwards many
// questions to the controller and keeps the usage statistics in memory.
//
// Load state: mLoadMutex covers step 1 and the whole apply step, so they never overlap.
// mPendingApply holds the serial of the request whose apply step is scheduled and has not
// started; a step 1 waits for it, and gives up on a flush or at shutdown. Posted apply steps
// hold the manager weakly and are dropped once it is gone.
//
// The loading operations are in PresetManagerLoading.cpp, the statistics in
// PresetManagerStats.cpp, the child presets the editor's preset loaders edit in
// PresetManagerChildren.cpp.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "jucetalvesklib/src/Preset/IPresetChildEditor.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/UndoPresetTarget.h"

namespace Talvesk::WrapperLib
{
class AsyncPresetLoader;
class IPresetController;

class PresetManager : public JuceTalveskLib::IPresetManager,
                      public IUndoPresetTarget,
                      public JuceTalveskLib::IPresetChildEditor
{
public:
    using PresetData = JuceTalveskLib::PresetData;
    using PresetDataId = JuceTalveskLib::PresetDataId;
    using PresetLoadRequest = JuceTalveskLib::PresetLoadRequest;

    // One scheduled apply step: what step 1 read and the request it came from.
    struct DeferredPresetLoad
    {
        PresetData mPreset;
        PresetLoadRequest mRequest;
        // The request's asynchronous flag as read at the start of step 1.
        int32_t mAsyncAtStart = 0;
    };

    // inController may be null (every forwarding operation then answers its default). Starts
    // the loader thread.
    explicit PresetManager(IPresetController* inController);
    ~PresetManager() override;

    // --- Virtual operations, in slot order ---------------------------------------------------
    SlotUIBuilders* GetSlotUIBuilders() override;
    UIBuilder* CreateUIBuilder(juce::Component* inComponent, uint32_t inSlot) override;
    ConstantTable GetUIBuildConstants(uint32_t inSlot) const override;
    void MergeStats(const nlohmann::json& inPatch) override;
    void AddStatsEvent(const std::string& inCategory, const std::string& inEvent,
                       int32_t inRev) override;
    void AddStatsEventContent(const std::string& inCategory, const std::string& inEvent,
                              const nlohmann::json& inContent, int32_t inRev) override;
    void RefreshPresetBrowser() override;
    bool IsSoundDesignMode() const override { return mSoundDesignMode; }
    void SetSoundDesignMode(int32_t inMode) override;
    bool IsSoundDesignModeAvailable() const override { return mSoundDesignModeAvailable; }
    bool IsValidatorMode() const override { return mValidatorMode; }
    void SetHardwareFilterMode(float inValue) override;
    void SetHardwareFilterDisplay(float inIndex) override;
    void SetHardwareDisplayText(const std::string& inText) override;
    void SetMapControllerTab(float inValue) override;
    float GetMapControllerTab() const override;
    bool IsRestoringState() const override;
    bool IsLoadRunning() const override;
    bool IsPresetLoading() const override;
    bool IsLoadingAnything() const override;
    void SetLoadRunning(bool inRunning) override;
    void SetPresetLoading(bool inOn, uint32_t inPart) override;
    void OnCurrentPartModeChanged(uint32_t inPart) override;
    bool IsAnySlotActive() const override;
    void SetCurrentPreset(const PresetData& inPreset, const std::string& inPath,
                          uint32_t inPart) override;
    void NotifyPresetEdited(uint32_t inParamId, int32_t inPart, int32_t inChild) override;
    bool LoadPreset(const PresetData& inPreset, const PresetLoadRequest& inRequest) override;
    bool SaveCurrentPreset(const PresetData& inRequest, uint32_t inPart,
                           bool inMakeCurrent) override;
    std::string GetInstrumentName(uint32_t inSlot) override;
    bool ConvertToMulti() override;
    bool ConvertToSingle(int32_t inRemovedPart) override;
    void SetCurrentPart(int32_t inPart) override;
    bool GenerateMacros(int32_t inMode, std::optional<uint32_t> inMacro) override;
    bool LoadMacroPage(uint32_t inPart, std::optional<uint32_t> inMacro) override;
    bool FixMacros() override;
    bool ApplyStatePreset(const PresetData& inPreset, int32_t inValue) override;
    PresetData CreateEmptyPreset() override;
    bool CanLoadInstrument(uint32_t inInstrumentId) override;
    void ConvertCurrentEditedPresetFromSingleToMulti(int32_t inFillChildren) override;
    void ImportSysexPresets(const std::string& inFile, std::vector<PresetData>& outPresets,
                            const std::wstring& inBank) override;
    bool CanImportSysex(const std::string& inFile, std::vector<PresetData>& outPresets,
                        const std::wstring& inBank) override;
    bool GetTextPreference(const std::string& inKey, std::string& outValue,
                           int inStoreIndex) override;
    bool GetNumberPreference(const std::string& inKey, float& outValue, int inStoreIndex) override;
    void SetTextPreference(const std::string& inKey, const std::string& inValue,
                           int inStoreIndex) override;
    void SetWideTextPreference(const std::string& inKey, const std::wstring& inValue,
                               int inStoreIndex) override;
    void SetNumberPreference(const std::string& inKey, float inValue, int inStoreIndex) override;
    bool GetMidiAssignFlag() const override;
    void ExportNKSPerformanceFile() override;
    OutputHWManager* GetHardwareManager() override;
    void SelectMidiControllerByName(const std::string& inName) override;
    std::string GetParamNameFromDisplayName(const std::wstring& inDisplayName) override;
    void ConvertPresetWithActions(PresetData& ioPreset,
                                  std::vector<JuceTalveskLib::FileToExport>& ioFiles,
                                  bool inFlag) override;
    void ConvertPresetPartWithActions(PresetData& ioPreset, PresetData& ioPart,
                                      bool inFlag) override;
    std::pair<std::string, std::string>
    GetParamDisplayTexts(uint32_t inInstrumentId, const std::string& inParamName,
                         float inNormalizedValue, const VersionTriple& inVersion) override;
    std::string GetParamDisplayName(uint32_t inInstrumentId,
                                    const std::string& inParamName) override;
    void SetAudioStreamerUrl(const std::string& inUrl) override;
    bool StopAudioStreamer() override;
    IUndoSystem* GetUndoSystem() override;
    MidiConfigManager* GetMidiConfigManager() override;
    void BeginPresetUndoCapture(uint32_t inPart) override;
    void RecordPresetUndoChange() override;
    void EndPresetUndoCapture() override;
    virtual void RemovePartFromCurrentPreset(uint32_t inPart);

    // --- What the undo steps need ----------------------------------------------------------------
    void MarkModifiedAndNotify() override;
    bool ExportPresetToTempFile(std::string& outPath, const PresetData& inPreset) override;
    void SetLoadingFromUndo(bool inLoading) override { SetLoadingFromUndoMark(inLoading); }
    bool LoadPresetFileNow(const std::string& inPath) override;
    bool RemoveTempFolder() override { return IPresetManager::RemoveTempFolder(); }
    std::string GetPresetName(const PresetData& inPreset, int32_t inPart) const override;

    // --- Child presets (the editor's preset loaders) ----------------------------------------------
    // A preset without children is its own voice: loading child 0 of it loads the chosen preset
    // file as the current preset. Otherwise the preset's child inChild takes part inPart of the
    // chosen preset.
    bool LoadChildPreset(const PresetDataId& inId, int32_t inPart, int32_t inChild) override;
    void CopyChildParameters(int32_t inFrom, int32_t inTo) override;
    void SetEditedChild(int32_t inSlot, int32_t inChild, const PresetDataId& inId) override;
    void ResetChildParameters(int32_t inPart, int32_t inChild) override;
    // Slot 0 while the current preset is a single preset without parts.
    bool IsPresetItsOwnVoice(int32_t inSlot) const override;
    // The file of a preset: the browser's database entry, else its place below the presets
    // root; empty when neither exists.
    std::string FindPresetFile(const PresetDataId& inId) const;

    // --- Loading ---------------------------------------------------------------------------------
    // The apply step of a load (message thread); the result of sending the state to the
    // engines, true when it was superseded.
    bool ApplyDeferredLoad(const DeferredPresetLoad& inLoad);
    bool IsApplyPending() const { return mPendingApply.load() != 0; }
    bool IsApplyRunning() const { return mApplyRunning.load(); }
    // BaseController::terminate sets it before stopping the loader.
    void SetShuttingDown() { mShuttingDown.store(true); }
    // 1 while the thread handling an asynchronous request writes its values into the loading
    // records, else 0.
    int32_t GetCurrentLoadMode() const { return mCurrentLoadMode.load(); }
    // A saved state was applied: a load it interrupted starts from a clean state.
    void ResetLoadState();
    AsyncPresetLoader& GetAsyncLoader() const;

    // The engine-side mirror of a parameter's value.
    void SetValueMirror(uint32_t inParamId, float inValue);

    // --- Statistics
    // -------------------------------------------------------------------------------
    const nlohmann::json& GetStats() const { return mStats; }
    // Adds the "Loaded" event of the preset being left and restarts the clock.
    void RecordPresetUsage();
    void GatherMachineData();

    // A reserved parameter of a slot by name; nothing when the slot's instrument lacks it.
    std::optional<uint32_t> FindReservedParam(const std::string& inName, uint32_t inSlot) const;

private:
    bool WriteReserved(const std::string& inName, float inValue);
    void CloseLoad(uint32_t inPart, bool& outClosed);

    IPresetController* mController;
    std::chrono::system_clock::time_point mCreationTime;
    std::chrono::steady_clock::time_point mPresetStartTime;
    bool mPresetTimed = false;
    bool mSoundDesignModeAvailable = false;
    bool mSoundDesignMode = false;
    bool mValidatorMode = false;
    std::mutex mLoadMutex;
    std::atomic<bool> mApplyRunning{false};
    std::atomic<uint64_t> mPendingApply{0};
    std::atomic<bool> mShuttingDown{false};
    std::atomic<int32_t> mCurrentLoadMode{0};
    nlohmann::json mStats;
    // Posted apply steps hold it weakly.
    std::shared_ptr<PresetManager*> mAlive;
};
} // namespace Talvesk::WrapperLib
