#pragma once
// Base of the preset managers. It holds the preset being edited (the current preset), its file
// and the part being edited, keeps the listeners that show preset state and delivers preset
// events to them on the message thread, and owns the preset browser controller, the preset
// loader and the parameter wrapper through which preset values reach the parameters.
//
// The virtual operations are in the order the plug-in's manager overrides them; the base gives
// neutral answers for what only the plug-in knows (objects null, predicates false, actions
// nothing). The base's own logic lives in three files: events and the current preset here,
// single and multi-part editing in IPresetManagerParts.cpp, saving and exports in
// IPresetManagerSaving.cpp.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include "basictools/strings/ConstantSubstitution.h"
#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/DeclarativeUI/IBuilderPreferences.h"
#include "jucetalvesklib/src/Preset/IPresetBrowserController.h"
#include "jucetalvesklib/src/Preset/IPresetParamWrapper.h"
#include "jucetalvesklib/src/Preset/PresetBundle.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/Preset/PresetLoader.h"

namespace juce
{
class Component;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class UIBuilder;
}

namespace Talvesk::WrapperLib
{
class IUndoSystem;
class MidiConfigManager;
class OutputHWManager;
using UIBuilder = JuceTalveskLib::DeclarativeUI::UIBuilder;
struct SlotUIBuilders;
} // namespace Talvesk::WrapperLib

namespace Talvesk::JuceTalveskLib
{
class IOutputHWManager;
class IPresetManager;

// Receives the events posted from other threads; knows its manager.
class IPresetManagerMessageListener : public juce::MessageListener
{
public:
    class Message : public juce::Message
    {
    public:
        explicit Message(int32_t inCode) : mCode(inCode) {}
        const int32_t mCode;
    };

    explicit IPresetManagerMessageListener(IPresetManager& inManager) : mManager(inManager) {}
    void handleMessage(const juce::Message& inMessage) override;

private:
    IPresetManager& mManager;
};

// The builder reads its preferences through the base.
class IPresetManager : public DeclarativeUI::IBuilderPreferences
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnPresetManagerChanged() = 0;
        virtual void OnCurrentPresetChanged() = 0;
        virtual void OnPresetLoadFinished() {}
        virtual void OnCurrentPresetEdited(PresetDataId /*inId*/, int32_t /*inPart*/,
                                           int32_t /*inChild*/)
        {
        }
    };

    // Event codes of NotifyListeners.
    enum Event : int32_t
    {
        kEventPresetEdited = 0,
        kEventCurrentPresetChanged = 1,
        kEventManagerChanged = 2,
    };

    struct SaveCheck
    {
        bool mOk = true;
        std::string mTitle;
        std::string mMessage;
    };
    struct SaveResult
    {
        bool mOk = false;
        std::string mPath;
        // Why the save was refused, for the user; empty when it was not.
        std::string mMessage;
    };
    struct AuthoringModes
    {
        bool mSoundDesignFilePresent = false;
        bool mSoundDesignMode = false;
        bool mValidatorMode = false;
    };

    IPresetManager();
    ~IPresetManager() override;
    IPresetManager(const IPresetManager&) = delete;
    IPresetManager& operator=(const IPresetManager&) = delete;

    // --- Virtual operations, in slot order ---------------------------------------------------
    virtual WrapperLib::SlotUIBuilders* GetSlotUIBuilders() { return nullptr; }
    virtual WrapperLib::UIBuilder* CreateUIBuilder(juce::Component* /*inComponent*/,
                                                   uint32_t /*inSlot*/)
    {
        return nullptr;
    }
    // The constants a slot's editor was built with, as texts (colours as ARGB hex), so that a
    // preview of one of its widgets builds as the editor does; empty without that editor.
    virtual ConstantTable GetUIBuildConstants(uint32_t /*inSlot*/) const { return {}; }
    // Sound-design mode, else user presets only.
    virtual bool CanOverwritePreset(const PresetDataId& inId);
    virtual void MergeStats(const nlohmann::json& /*inPatch*/) {}
    virtual void AddStatsEvent(const std::string& /*inCategory*/, const std::string& /*inEvent*/,
                               int32_t /*inRev*/)
    {
    }
    virtual void AddStatsEventContent(const std::string& /*inCategory*/,
                                      const std::string& /*inEvent*/,
                                      const nlohmann::json& /*inContent*/, int32_t /*inRev*/)
    {
    }
    virtual void RefreshPresetBrowser() {}
    bool IsSoundDesignMode() const override { return false; }
    virtual void SetSoundDesignMode(int32_t /*inMode*/) {}
    virtual bool IsSoundDesignModeAvailable() const { return false; }
    virtual bool IsValidatorMode() const { return false; }
    virtual void SetHardwareFilterMode(float /*inValue*/) {}
    virtual void SetHardwareFilterDisplay(float /*inIndex*/) {}
    virtual void SetHardwareDisplayText(const std::string& /*inText*/) {}
    virtual void SetMapControllerTab(float /*inValue*/) {}
    virtual float GetMapControllerTab() const { return 0.f; }
    virtual bool IsRestoringState() const { return false; }
    // A manager without an instrument table answers nullopt.
    std::optional<InstrumentTableCounts> GetInstrumentTableCounts() const override
    {
        return std::nullopt;
    }
    virtual bool IsLoadRunning() const { return false; }
    virtual bool IsPresetLoading() const { return false; }
    virtual bool IsLoadingAnything() const { return false; }
    virtual void SetLoadRunning(bool /*inRunning*/) {}
    virtual void SetPresetLoading(bool /*inOn*/, uint32_t /*inPart*/) {}
    virtual bool GetLoadState() const { return mLoadState; }
    virtual void SetLoadState(bool inState) { mLoadState = inState; }
    virtual void OnCurrentPartModeChanged(uint32_t /*inPart*/) {}
    virtual bool IsAnySlotActive() const { return false; }
    // Hands the request to the loader.
    virtual void LoadPresetAsync(const PresetLoadRequest& inRequest);
    virtual void SetCurrentPreset(const PresetData& inPreset, const std::string& inPath,
                                  uint32_t inPart);
    virtual void SetCurrentPresetFavorite(bool inFavorite);
    virtual void ClearCurrentPresetComment();
    virtual void NotifyPresetEdited(uint32_t inParamId, int32_t inPart, int32_t inChild);
    // Applies a record read from the request's file, then makes it current.
    virtual bool LoadPreset(const PresetData& inPreset, const PresetLoadRequest& inRequest);
    virtual bool SaveCurrentPreset(const PresetData& inRequest, uint32_t inPart,
                                   bool inMakeCurrent);
    // This product's full catalogue name, whatever the slot.
    virtual std::string GetInstrumentName(uint32_t inSlot);
    virtual bool ConvertToMulti();
    virtual bool ConvertToSingle(int32_t inRemovedPart);
    virtual void SetCurrentPart(int32_t inPart) { mCurrentPart = inPart; }
    virtual bool GenerateMacros(int32_t /*inMode*/, std::optional<uint32_t> /*inMacro*/)
    {
        return true;
    }
    virtual bool LoadMacroPage(uint32_t /*inPart*/, std::optional<uint32_t> /*inMacro*/)
    {
        return true;
    }
    virtual bool FixMacros() { return false; }
    virtual bool ApplyStatePreset(const PresetData& /*inPreset*/, int32_t /*inValue*/)
    {
        return true;
    }
    virtual PresetData CreateEmptyPreset() { return {}; }
    virtual bool CanLoadInstrument(uint32_t /*inInstrumentId*/) { return false; }
    virtual void ConvertCurrentEditedPresetFromSingleToMulti(int32_t inFillChildren);
    virtual void ConvertCurrentEditedPresetFromMultiToSingle();
    virtual PresetData GetCurrentState() { return GetCurrentState(0); }
    virtual PresetData GetCurrentState(uint32_t inPart);
    virtual bool ExportPartToTempFile(std::string& outPath, uint32_t inPart);
    virtual bool ExportStateToTempFile(std::string& outPath);
    virtual bool ExportPresetToTempFile(std::string& outPath, const PresetData& inPreset);
    virtual bool ExportFilePartToTempFile(std::string& outPath, uint32_t inPart,
                                          const std::string& inSourceFile, uint32_t inChild);
    virtual void ImportSysexPresets(const std::string& /*inFile*/,
                                    std::vector<PresetData>& /*outPresets*/,
                                    const std::wstring& /*inBank*/)
    {
    }
    virtual bool CanImportSysex(const std::string& /*inFile*/,
                                std::vector<PresetData>& /*outPresets*/,
                                const std::wstring& /*inBank*/)
    {
        return false;
    }
    // The controller's per-slot GUI values (text and number maps), by store (slot) index. A
    // read fills the value and returns true when the key has an entry of that kind, else
    // returns false and leaves the value unchanged; a write creates or replaces the entry.
    // Number entries are 32-bit floats. A manager without stores reads nothing and ignores
    // writes.
    bool GetTextPreference(const std::string& /*inKey*/, std::string& /*outValue*/,
                           int /*inStoreIndex*/) override
    {
        return false;
    }
    virtual bool GetNumberPreference(const std::string& /*inKey*/, float& /*outValue*/,
                                     int /*inStoreIndex*/)
    {
        return false;
    }
    void SetTextPreference(const std::string& /*inKey*/, const std::string& /*inValue*/,
                           int /*inStoreIndex*/) override
    {
    }
    virtual void SetWideTextPreference(const std::string& /*inKey*/,
                                       const std::wstring& /*inValue*/, int /*inStoreIndex*/)
    {
    }
    virtual void SetNumberPreference(const std::string& /*inKey*/, float /*inValue*/,
                                     int /*inStoreIndex*/)
    {
    }
    virtual bool GetMidiAssignFlag() const { return false; }
    virtual void ExportNKSPerformanceFile() {}
    virtual WrapperLib::OutputHWManager* GetHardwareManager() { return nullptr; }
    virtual void SelectMidiControllerByName(const std::string& /*inName*/) {}
    virtual std::string GetParamNameFromDisplayName(const std::wstring& inDisplayName);
    virtual void ConvertPresetWithActions(PresetData& /*ioPreset*/,
                                          std::vector<FileToExport>& /*ioFiles*/, bool /*inFlag*/)
    {
    }
    virtual void ConvertPresetPartWithActions(PresetData& /*ioPreset*/, PresetData& /*ioPart*/,
                                              bool /*inFlag*/)
    {
    }
    virtual std::string GetParamText(uint32_t inParamId);
    virtual std::string GetParamSecondText(uint32_t inParamId);
    virtual std::vector<uint32_t> GetParamIdsOfPart(uint32_t inPart);
    // Display name and value text of a parameter of a preset saved with inVersion.
    virtual std::pair<std::string, std::string>
    GetParamDisplayTexts(uint32_t inInstrumentId, const std::string& inParamName,
                         float inNormalizedValue, const VersionTriple& inVersion);
    virtual std::string GetParamDisplayName(uint32_t inInstrumentId,
                                            const std::string& inParamName);
    virtual std::vector<uint32_t> GetParamIdsOfPartPrepared(uint32_t inPart, bool inFlag);
    virtual void SetAudioStreamerUrl(const std::string& /*inUrl*/) {}
    virtual bool StopAudioStreamer() { return false; }
    virtual WrapperLib::IUndoSystem* GetUndoSystem() { return nullptr; }
    virtual WrapperLib::MidiConfigManager* GetMidiConfigManager() { return nullptr; }
    virtual void BeginPresetUndoCapture(uint32_t /*inPart*/) {}
    virtual void RecordPresetUndoChange() {}
    virtual void EndPresetUndoCapture() {}
    // What the preset browser asks besides; a manager without the neighbour answers as here.
    // The connected hardware controller's manager, or none.
    virtual IOutputHWManager* GetOutputHWManager() { return nullptr; }
    // The controller core's internal preview parameter (normalised).
    virtual void SetPreviewValue(float /*inValue*/) {}
    // The controller core's internal category parameter, from a category number.
    virtual void SetHardwareCategoryValue(int32_t /*inCategory*/) {}
    // Hardware browsing on (the core remembers the current preset) or off.
    virtual void SetBrowseState(bool /*inOn*/, bool /*inSecond*/) {}
    // A copy of the current preset before a browser load replaces it.
    virtual void RememberCurrentPreset(int32_t /*inSlot*/) {}
    // The population of the preset database ended.
    virtual void NotifyDatabaseUpdateEnded() {}
    // Before a step to the previous or next preset; true when the core took the step itself.
    virtual bool OnBeforePresetStep() { return false; }
    // The current preset failed its signature check: it is not saved.
    virtual bool IsCurrentPresetUnverified() const { return false; }
    // Right before a playlist entry loads (inFlag false): the manager may record what the
    // preset undo step of the coming load needs.
    virtual void BeginPlaylistPresetChange(bool /*inFlag*/) {}
    // The playlist position the internal position parameter shows (an item index).
    virtual void SetPlaylistPositionParameter(float /*inIndex*/) {}

    // --- Listeners and events ----------------------------------------------------------------
    // On the message thread the listeners are called before this returns; from another thread,
    // or before the message manager exists, the event is posted.
    void NotifyListeners(int32_t inCode);
    void AddListener(IListener* inListener);
    void RemoveListener(IListener* inListener);
    // Called at once on the calling thread.
    void NotifyPresetManagerChanged();
    void NotifyCurrentPresetChanged();
    // Delivery of one event to every listener (the message listener's handler).
    void DeliverEvent(int32_t inCode);

    // --- Owned objects -------------------------------------------------------------------------
    // Throws std::runtime_error "The preset Browser Controller hasn't been created yet".
    IPresetBrowserController& GetPresetBrowserController() const;
    bool HasPresetBrowserController() const { return mPresetBrowserController != nullptr; }
    void SetPresetBrowserController(std::unique_ptr<IPresetBrowserController> inController);
    // Throws CException without a wrapper.
    IPresetParamWrapper& RequirePresetParamWrapper() const;
    // Null until a derived manager sets them.
    IPresetParamWrapper* GetPresetParamWrapper() const { return mPresetParamWrapper.get(); }
    PresetLoader* GetPresetLoader() const { return mPresetLoader.get(); }

    // --- The current preset --------------------------------------------------------------------
    const PresetData& GetCurrentPreset() const { return mCurrentPreset; }
    const std::string& GetCurrentPresetPath() const { return mCurrentPresetPath; }
    uint32_t GetCurrentPresetPart() const { return mCurrentPresetPart; }
    int32_t GetCurrentPart() const { return mCurrentPart; }
    bool IsModified() const { return mIsModified; }
    void SetModified(bool inModified) { mIsModified = inModified; }
    // "*" when modified.
    std::string GetModifiedMark() const;
    void SetCurrentPresetId(const PresetDataId& inId, uint32_t inInstrumentId);
    void RenamePart(const PresetDataId& inId, int32_t inPart, int32_t inChild);
    // A part of the current preset was loaded or removed: marks it modified and tells the
    // listeners (event 0 with the current preset's identity, the part and -1).
    void NotifyPartChanged(uint32_t inPart);
    const PresetDataId& GetEditedId() const { return mEditedId; }
    int32_t GetEditedPart() const { return mEditedPart; }
    int32_t GetEditedChild() const { return mEditedChild; }

    // The current part's identity for a multi-capable instrument, else the preset's own.
    const PresetDataId& GetEditedIdentity() const;
    PresetDataId& GetEditedIdentity();
    std::vector<PresetDataId>& GetCurrentPartList();
    bool CopyPartState(int32_t inSource, int32_t inDestination);
    bool LoadPresetIntoPart(const PresetDataId& inId, int32_t inSource, int32_t inDestination);
    // Copies the settings of child (group) inSource of the current preset into child inTarget and
    // applies them, with the loading flag raised meanwhile; answers whether it applied. Throws
    // without a parameter wrapper.
    virtual bool CopyPresetChild(int32_t inSource, int32_t inTarget)
    {
        return CopyPartState(inSource, inTarget);
    }

    // --- Saving, importing, exporting ----------------------------------------------------------
    SaveCheck CheckPresetSavable(const PresetDataId& inId) const;
    SaveResult SavePresetFileAndUpdatePresetList(const PresetData& inPreset, uint32_t inPart,
                                                 bool inKeepVersions, bool inSelectAfter);
    void AddPresetsToDataBase(std::vector<PresetData> inPresets, bool inKeepVersions);
    BundleExportResult ExportPresets(const std::string& inBundlePath,
                                     std::vector<PresetData> inPresets);
    // Removes what the exports wrote into the temporary folder (the folder itself when this
    // manager created it); true when anything was removed.
    bool RemoveTempFolder();
    bool PresetFileExists(const PresetDataId& inId) const;
    std::optional<PresetData> ReadPresetFromDatabase(const PresetDataId& inId) const;
    bool IsPresetVersionSupported(const PresetData& inPreset, uint32_t inInstrumentId) const;
    std::string MakeUniqueBankName(const std::string& inName) const;
    std::string MakeUniquePresetName(const std::string& inName) const;
    // "tmp" beside the preset database file (without a browser, in the presets root).
    std::string GetTempFolder() const;
    // An absolute folder; saving is refused until one is set.
    void SetPresetsRootFolder(const std::string& inFolder);
    const std::string& GetPresetsRootFolderPath() const { return mPresetsRootFolder; }
    const std::string& GetBankImageName() const { return mBankImageName; }
    bool IsSuppressingListRefresh() const { return mSuppressListRefresh; }
    // Why the last save that failed was refused (SaveResult::mMessage); empty for none.
    const std::string& GetLastSaveMessage() const { return mLastSaveMessage; }

    // --- Flags ---------------------------------------------------------------------------------
    bool IsBlockingPresetLoads() const { return mBlockPresetLoads; }
    void SetBlockPresetLoads(bool inBlock) { mBlockPresetLoads = inBlock; }
    bool IsLoadingFromUndo() const { return mLoadingFromUndo; }
    void SetLoadingFromUndoMark(bool inLoading) { mLoadingFromUndo = inLoading; }
    // Set when a GUI rebuild reloads the description files; every GUI build clears it.
    bool IsUiRebuildPending() const { return mUiRebuildPending; }
    void SetUiRebuildPending(bool inPending) override { mUiRebuildPending = inPending; }

    // The three flags of the marker files in the maker's folder of the common data folder.
    static AuthoringModes ReadAuthoringModeFiles();
    // That folder ("Talvesk" below the common data folder).
    static std::string GetAuthoringFolder();

protected:
    // Declared first: destroyed last, after the wrapper and the browser controller.
    std::unique_ptr<PresetLoader> mPresetLoader;
    std::unique_ptr<IPresetParamWrapper> mPresetParamWrapper;

    std::string mBankImageName{SharedNameConstants::kBankImageKey};
    std::set<IListener*> mListeners;
    IPresetManagerMessageListener mMessageListener{*this};
    std::string mPresetsRootFolder;
    std::unique_ptr<IPresetBrowserController> mPresetBrowserController;
    PresetData mCurrentPreset;
    bool mIsModified = false;
    std::string mCurrentPresetPath;
    uint32_t mCurrentPresetPart = 0;
    int32_t mCurrentPart = 0;
    bool mBlockPresetLoads = false;
    bool mSuppressListRefresh = false;
    std::string mLastSaveMessage;
    PresetDataId mEditedId;
    int32_t mEditedPart = 0;
    int32_t mEditedChild = -1;
    bool mLoadState = false;
    std::string mResourcesFolder;
    bool mLoadingFromUndo = false;
    bool mUiRebuildPending = false;

private:
    std::string GetDefaultFileRoot() const;
    // What the exports wrote: the folder, whether this manager created it, and the files.
    struct TempExports
    {
        std::filesystem::path mFolder;
        bool mCreated = false;
        std::vector<std::filesystem::path> mFiles;
    };
    bool WriteTempFile(std::string& outPath, PresetData inPreset, bool inInBankFolder);
    TempExports mTempExports;
};
} // namespace Talvesk::JuceTalveskLib
