#pragma once
// The preset toolbar's file operations: export of the edited preset or of one bank to a bundle,
// and import of chosen files (bundles, SysEx dumps, playlist archives, backups), with their
// progress and results in the toolbar's message popup. Everything runs on the message thread;
// the choosers go through ModalUi, so an answer that comes after the owner (or this object) was
// deleted is dropped.
//
// The toolbar owns one, passes its attributes in the settings and its own reactions as hooks.
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;

namespace Widgets
{
class IMessagePopup;
}

struct PresetExportImportSettings
{
    // Without the dot; either may be empty.
    std::string mExtension;
    std::string mBackupExtension;
    // With its dot (".tplst"); empty: no playlist archives are offered.
    std::string mPlaylistExtension;
    bool mSysexImport = false;
    // Imported banks become the bank filter's selection.
    bool mUpdateFiltersAfterImport = false;
};

struct PresetExportImportHooks
{
    // "ImportSuccessful": the user closed a success (or partial success) message.
    std::function<void()> mImportSuccessful;
    // Files with the backup extension.
    std::function<void(const std::string&)> mExtraHook;
    // Imports a playlist archive; true when it succeeded. Unset: playlist imports fail.
    std::function<bool(const std::string&)> mImportPlaylist;
    // The banks of the imported presets, one per preset in import order.
    std::function<void(const std::vector<std::string>&)> mSelectImportedBanks;
    // The local time of the date stamp; unset: now.
    std::function<std::tm()> mNow;
};

// The menu's "Overwrite" of the opening preset: the current preset with its current values is
// written to inPath by replacement (a failed write keeps the old file); a failure is shown in
// inPopup as an error. True when written.
bool WriteOpeningPreset(IPresetManager& inManager, Widgets::IMessagePopup& inPopup,
                        const std::string& inPath);

class PresetExportImport
{
public:
    PresetExportImport(IPresetManager& inManager, Widgets::IMessagePopup& inPopup,
                       juce::Component& inOwner, PresetExportImportSettings inSettings,
                       PresetExportImportHooks inHooks = {});
    ~PresetExportImport();
    PresetExportImport(const PresetExportImport&) = delete;
    PresetExportImport& operator=(const PresetExportImport&) = delete;

    // The operations; each throws std::runtime_error "The preset Browser Controller hasn't been
    // created yet" without a browser controller.
    void ExportCurrentPreset();
    void ExportBank(const std::string& inBank);
    void ShowImportDialog(const std::string& inPatterns);
    // Imports one file by its extension; true when it succeeded.
    bool Import(const std::string& inPath);

    // "%Y%m%d_%Hh%M".
    static std::string DateStamp(const std::tm& inTime);
    std::string DefaultPresetFileName(const PresetData& inCurrent) const;
    std::string DefaultBankFileName(const std::string& inBank) const;
    static std::string ExportPresetTitle(const PresetDataId& inCurrent);
    static std::string ExportBankTitle(const PresetDataId& inCurrent, const std::string& inBank);
    // "*.<extension>;*.<backup extension>", each part only when set.
    std::string PresetFilePatterns() const;
    // The import chooser's filter for the browser's pattern list.
    std::string ImportPatterns(const std::string& inPatterns) const;
    // Where an imported preset lands: presets root / instrument folder / Factory or User / ...
    std::string ImportedPresetPath(const PresetDataId& inId) const;

    const juce::File& GetLastFolder() const { return mLastFolder; }
    void SetLastFolder(const juce::File& inFolder) { mLastFolder = inFolder; }

private:
    void ShowProgress(int32_t inKind, const std::string& inTitle, const std::string& inMessage);
    void ShowMessage(int32_t inKind, const std::string& inMessage,
                     const std::function<void()>& inOnOk = {});
    void ShowError(const std::string& inMessage) { ShowMessage(4, inMessage); }
    void ChooseFiles(const std::string& inTitle, const juce::File& inInitial,
                     const std::string& inPatterns, int inFlags,
                     std::function<void(const juce::Array<juce::File>&)> inAfter);
    void Export(const juce::File& inTarget, std::vector<PresetData> inPresets,
                const std::string& inFallbackError);
    juce::File DefaultFile(const std::string& inName) const;
    void RememberFolder(const juce::File& inFile);
    bool ImportBundle(const std::string& inPath);
    // Moves to ioFailed the presets whose file would lie outside the presets root (a linked
    // bank folder, a name that is a path).
    void DropPresetsLeavingTheRoot(std::vector<PresetData>& ioPresets,
                                   std::vector<PresetDataId>& ioFailed) const;
    std::tm Now() const;

    IPresetManager& mManager;
    Widgets::IMessagePopup& mPopup;
    juce::Component& mOwner;
    PresetExportImportSettings mSettings;
    PresetExportImportHooks mHooks;
    juce::File mLastFolder;
    // Chooser answers hold it weakly: they are dropped once this object is gone.
    std::shared_ptr<PresetExportImport*> mAlive;
};
} // namespace Talvesk::JuceTalveskLib
