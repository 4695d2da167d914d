#pragma once
// The non-visual core of the sound designers' tools window: the source of presets (a pack, the
// browser's whole result list or its selection), one task at a time on one worker thread with a
// status line, a progress and a cancel request, the validation reports and their fixes, and the
// batch operations and reports of the tools' tabs.
//
// The worker writes the status, progress and run state while the info bar reads them on the
// message thread: the numbers are atomics and the text is written and copied under a lock. The
// worker reaches the preset browser (its database connection and views belong to the message
// thread) only while it holds the message-manager lock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/Preset/PresetPathMap.h"
#include "jucetalvesklib/src/Preset/SpellChecker.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class PresetBrowserController;
struct PresetMenuFilter;
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
// One issue of a validation report: mPath is the preset's current path (its new one after a
// fix that renamed it), mDisplayPath the path of the file when the issue was found.
using ValidationIssue = PresetNote;
// Issue code to its issues; a code is present only with at least one issue.
using IssueReport = std::map<int32_t, std::vector<ValidationIssue>>;

// Kinds of the status line (the info bar's colour).
enum StatusKind : int32_t
{
    kStatusFailure = 0,
    kStatusDone = 1,
    kStatusNotice = 2,
    kStatusInformation = 3,
    kStatusHelp = 4,
};

// Run states of the task runner.
enum RunState : int32_t
{
    kRunIdle = 0,
    kRunCancelRequested = 1,
    kRunRunning = 2,
    kRunFinished = 3,
};

// Indices of the window's tabs.
enum ToolsTab : int32_t
{
    kTabValidation = 0,
    kTabUtilities = 1,
    kTabExport = 2,
    kTabReco = 3,
};

// The panels the controller tells about a new source and an ended task (message thread).
class ObserverSoundDesigner
{
public:
    virtual ~ObserverSoundDesigner() = default;
    // A new source was loaded. The tools' own panels rebuild on a task's end instead, so they
    // keep this default.
    virtual void OnPackChanged() {}
    virtual void OnTaskEnded(const int32_t& inCurrentTab) = 0;
};

// The display of the status (the window's info bar).
class IInfoBarDisplay
{
public:
    virtual ~IInfoBarDisplay() = default;
    // Shows the cancel button beside the status and restarts the bar's fade and timer.
    virtual void RestartStatusDisplay() = 0;
    // A help text over the status, and the status back.
    virtual void ShowHelp(const std::string& /*inText*/) {}
    virtual void HideHelp() {}
};

class SoundDesignerModeController
{
public:
    static constexpr const char* kFullResultList = "Full Result List";
    static constexpr const char* kFromSelection = "From Selection";
    static constexpr const char* kExportFolderPreference = "SoundDesign_export_folder_path";
    static constexpr const char* kBrowserMissingMessage =
        "The preset Browser Controller hasn't been created yet";
    // The tools in the host product cover every instrument.
    static constexpr uint32_t kHostInstrumentId = 60;
    static constexpr uint32_t kAnyInstrument = 105;
    static constexpr int32_t kIssueUnreadable = 43;
    static constexpr int32_t kIssueArchiveVersion = 37;
    static constexpr int32_t kIssueSpelling = 44;

    using Task = std::function<void()>;

    SoundDesignerModeController(IPresetManager& inManager, uint32_t inInstrumentId);
    // Asks a running task to stop and waits for it.
    virtual ~SoundDesignerModeController();
    SoundDesignerModeController(const SoundDesignerModeController&) = delete;
    SoundDesignerModeController& operator=(const SoundDesignerModeController&) = delete;

    // A per-product validation hook, run after the shared checks of every preset.
    virtual void CheckPresetForProduct(IssueReport& /*ioErrors*/, IssueReport& /*ioWarnings*/,
                                       const PresetData& /*inPreset*/)
    {
    }

    // --- Task runner --------------------------------------------------------------------------
    // In the background: started from idle (or from a cancel request left while nothing runs);
    // refused with a notice while a task runs; nothing while a finished task waits for the info
    // bar. Directly: runs on the calling thread, tells the observers and ends idle. A task's
    // exception is logged and becomes a failure status.
    void RunTask(Task inTask, bool inBackground);
    // The info bar's tick: a finished background task is told to the observers (message
    // thread) and the state goes back to idle. True when it reported one.
    bool ReportFinishedTask();
    // The info bar's cancel button.
    void RequestCancel() { mRunState.store(kRunCancelRequested); }
    bool IsTaskActive() const { return mTaskActive.load(); }
    // Asks a running task to stop and waits for it; nothing starts afterwards. The destructor
    // does it too; a derived class whose overrides the task calls does it first in its own.
    void StopAndWait();

    // --- Status ---------------------------------------------------------------------------------
    void SetStatus(int32_t inKind, const std::string& inText);
    std::string GetStatusText() const;
    int32_t GetStatusKind() const { return mStatusKind.load(); }
    double GetProgress() const { return mProgress.load(); }
    void SetProgress(double inProgress) { mProgress.store(inProgress); }
    void AddProgress(double inStep);
    int32_t GetRunState() const { return mRunState.load(); }
    void SetRunState(int32_t inState) { mRunState.store(inState); }
    // What the info bar polls.
    const std::atomic<double>* GetProgressValue() const { return &mProgress; }
    std::atomic<int32_t>* GetRunStateValue() { return &mRunState; }
    void ShowStatus();
    void ShowHelp(const std::string& inText);
    // What a panel's handler caught: logged, a failure status, shown.
    void ReportFailure(const std::string& inWhat, const std::exception& inError);
    void HideHelp();

    // --- Window state
    // -----------------------------------------------------------------------------
    void SetInfoBar(IInfoBarDisplay* inBar) { mInfoBar = inBar; }
    void AddObserver(ObserverSoundDesigner* inObserver) { mObservers.push_back(inObserver); }
    // OnTaskEnded with the current tab to every observer, in registration order (message thread).
    void NotifyTaskEnded();
    void SetCurrentTab(int32_t inTab) { mCurrentTab = inTab; }
    int32_t GetCurrentTab() const { return mCurrentTab; }
    IPresetManager& GetPresetManager() const { return mManager; }
    uint32_t GetInstrumentId() const { return mInstrumentId; }
    const std::string& GetPackLabel() const { return mPackLabel; }
    const SpellChecker* GetSpellChecker() const { return mSpellChecker.get(); }
    // Replaces the spell checker (null: none).
    void SetSpellChecker(std::unique_ptr<SpellChecker> inChecker);

    // --- Source of presets
    // ------------------------------------------------------------------------
    bool LoadPack(const std::string& inChoice);
    // Packs holding presets of the tools' instrument, sorted by byte value.
    std::vector<std::string> GetPackNames();
    // The identities of the presets of the current source.
    std::vector<PresetDataId> GetTargetPresets();
    // Every factory preset of every pack of the tools' instrument.
    std::vector<PresetDataId> GetAllPresets();

    // --- Validation and fixes
    // ---------------------------------------------------------------------
    void ValidatePack();
    const IssueReport& GetErrorReport() const { return mErrorReport; }
    const IssueReport& GetWarningReport() const { return mWarningReport; }
    // The automatic correction of the issue's code on its preset copy; whether one applied.
    bool FixPreset(ValidationIssue& ioIssue);
    // Saves the issue's fixed preset and takes the issue out of the reports; a failed save
    // leaves everything as it was.
    bool SaveFixedPreset(const ValidationIssue& inIssue, bool inNotify);
    // One issue's "Fix": the correction, saved and told as SaveFixedPreset does; a correction
    // that does not apply saves nothing, keeps the issue and is told as a failure.
    bool FixAndSave(ValidationIssue inIssue);
    // Fixes and saves a copy of inIssues, between presets watching for a cancel request.
    bool FixAll(std::vector<ValidationIssue> inIssues);
    // Saves through the preset manager under the message-manager lock; the path written, or
    // nothing.
    std::optional<std::string> SavePreset(const PresetData& inPreset);
    bool DeletePresetFile(const std::string& inPath);

    // --- Reports (files in the export folder) --------------------------------------------------
    void ExportPresetsToCsv();
    void ExportComments();
    void ExportArtists();
    void ExportSpellIssues();
    // Both reports of the last validation as CSV (the Validation tab's "Export"); false, with a
    // failure status, when the file cannot be written.
    bool ExportValidationResults(const std::string& inFilePath);
    // The YAML description of the source ("<source>_info.yml" in the export folder).
    void ExportPackDescription();
    // The export folder from the preference, else the desktop; kept in mExportFolder.
    std::string RefreshExportFolder();
    const std::string& GetExportFolder() const { return mExportFolder; }
    // Stores inFolder as the export folder preference and shows the folder now in use.
    void SetExportFolder(const std::string& inFolder);

    // --- Search and setting -----------------------------------------------------------------
    // Whether the targets share one instrument, and whether it is the host product.
    void CheckSameInstrument();
    bool AreAllSameInstrument() const { return mAllSameInstrument; }
    bool AreAllHostPresets() const { return mAllHostPresets; }
    // Every preset of the designer ("ALL": every preset) into the browser's result list.
    void FilterBySoundDesigner(const std::string& inDesigner);
    // The targets whose value passes the comparison (0 ==, 1 <=, 2 >=, 3 <, 4 >, 5 !=) into the
    // result list and a CSV report.
    void FilterByParameterValue(const std::string& inName, int32_t inKind, float inThreshold);
    // A number from 0 to 1 sets a parameter (added with inCreate), other text a data value.
    void SetParameterValue(const std::string& inName, const std::string& inValue, bool inCreate);
    // The "FXBus" parameters of the base preset into every other host target preset.
    void DuplicateFx(const std::string& inBaseName);
    // Copies of the targets in the bank of one variation of this (effect) product.
    void ConvertToVariation(const std::string& inVariation);

    // --- Imports --------------------------------------------------------------------------------
    // The file chosen for an import, and the bank a factory import goes to.
    void SetSelectedFile(const std::string& inPath) { mSelectedFile = inPath; }
    void SetImportBankName(const std::string& inBank) { mImportBankName = inBank; }
    // A bundle of exactly one preset becomes the instrument's "Default" factory preset.
    void ImportAsDefaultBank();
    // A bundle's presets become factory presets of the chosen bank.
    void ImportAsFactoryBank();
    // "relative preset path;comment" lines into the preset files below the presets root.
    void ImportComments();

    // --- In-app export ---------------------------------------------------------------------------
    // The targets, their samples, their bundle and the recommendation files into a time-stamped
    // folder of "<source>_InApp" in the export folder, then that folder into a zip beside it.
    void ExportToInApp();
    // The recommendation files of inFolder; false with inReportFailure, else whether no preset
    // was processed.
    virtual bool GenerateRecommendations(const std::string& inFolder, bool inAllPresets,
                                         bool inCheckOnly, bool inWriteDataset,
                                         bool inReportFailure);

    // --- Parameter export and diff -------------------------------------------------------------
    // The presets selected in the browser's result list into the CSV file inFilePath.
    void ExportParameters(const std::string& inFilePath, bool inDiff);

    // --- Batch edits ----------------------------------------------------------------------------
    void SetNameAffix(bool inPrefix, bool inAdd, const std::string& inAffix);
    void ConvertToMulti();
    // Runs the presets through the instrument (message thread); absent: all four macros.
    void ResetMacros(std::optional<uint32_t> inMacro);
    void RenameMacros(std::optional<uint32_t> inMacro);
    void ReformatMacros();
    void CapitalizeNames();
    void SetInstrumentId(uint32_t inInstrumentId);

protected:
    // Runs the message loop for a while, so that the window repaints and the cancel button can
    // be pressed during a fix on the message thread.
    virtual void RunMessageLoopFor(int32_t inMilliseconds);
    // The browser controller, or a runtime error.
    PresetBrowserController& RequireBrowser() const;
    // Runs inAction as if on the message thread: at once there, else under the message-manager
    // lock; false (nothing run) when the lock could not be had because the controller closes.
    bool WithMessageThread(const std::function<void()>& inAction);

private:
    void NotifyPackChanged();
    // The file of a target preset from the database; empty when unknown.
    std::string LookUpPresetFile(const PresetDataId& inId);
    // Replaces the preset read from inOldPath by inPreset: saved first, the old file removed only
    // when the preset now lives elsewhere.
    std::optional<std::string> ReplacePreset(const std::string& inOldPath,
                                             const PresetData& inPreset);
    void RemoveIssue(const ValidationIssue& inIssue, const std::string& inNewPath,
                     const PresetData& inFixed);
    // "Fixed <name>" or the failure in the status line, shown, and the observers told.
    void TellFixResult(bool inFixed, const std::string& inName);
    void ValidateOne(const PresetDataId& inId);
    bool ReadBundle(std::vector<PresetData>& outPresets);
    std::optional<PresetRow> MakeResultRow(const PresetDataId& inId);
    // The database query of one pack's presets of the tools' instrument (inFactory: 0 factory
    // presets only, 2 both).
    PresetMenuFilter PackFilter(const std::string& inPack, int32_t inFactory) const;
    void ShowResults(const std::vector<PresetRow>& inRows);
    std::vector<PresetDataId> ReadIdentities(const std::vector<std::string>& inPaths);
    // The batch frame: each target read, changed by inChange (false: not stored), stored.
    struct BatchFrame
    {
        bool mCancelTest = true;
        bool mReplace = true;
        bool mStopOnReadFailure = false;
        bool mNameInReadFailure = false;
        // The name in that status is the listed preset's, not the unread record's.
        bool mListedNameInReadFailure = false;
    };
    enum class BatchStep
    {
        kSkip,
        kStore,
        kStop,
    };
    // The macro renames: written in place, stopped by a file that does not read.
    static constexpr BatchFrame kInPlaceFrame{.mCancelTest = false,
                                              .mReplace = false,
                                              .mStopOnReadFailure = true,
                                              .mNameInReadFailure = true,
                                              .mListedNameInReadFailure = false};
    // False when the loop stopped on an error or a cancel request.
    bool RunBatch(const BatchFrame& inFrame, const std::function<BatchStep(PresetData&)>& inChange,
                  const std::function<void(const PresetData&)>& inAfterStore = {});

    IPresetManager& mManager;
    const uint32_t mInstrumentId;
    std::vector<ObserverSoundDesigner*> mObservers;
    IInfoBarDisplay* mInfoBar = nullptr;
    bool mUseResultList = false;
    bool mSelectionOnly = false;
    IssueReport mErrorReport;
    IssueReport mWarningReport;
    // Files that fixes moved since the last validation: old path to new.
    std::map<std::string, std::string> mMovedFiles;

    mutable std::mutex mStatusLock;
    std::string mStatusText;
    std::atomic<int32_t> mStatusKind{kStatusDone};
    std::string mPackLabel;

    std::thread mWorker;
    std::atomic<bool> mTaskActive{false};
    std::atomic<bool> mClosing{false};
    juce::MessageManager::Lock mMessageLock;
    std::mutex mTaskLock;
    std::atomic<int32_t> mRunState{kRunIdle};
    std::atomic<double> mProgress{0.0};

    std::string mExportFolder;
    std::string mSelectedFile;
    bool mAllSameInstrument = false;
    bool mAllHostPresets = false;
    std::string mImportBankName;
    int32_t mCurrentTab = kTabValidation;
    std::unique_ptr<SpellChecker> mSpellChecker;
};

// Upper-cases the first letter of every word that is not a small word, does not begin with a
// digit and is not a lone "("; a word beginning with "(" gets its second letter upper-cased.
std::string TitleCase(const std::string& inText);
// Whether every word TitleCase would change now begins with a capital.
bool IsTitleCased(const std::string& inText);
// Whether inValue passes the comparison of kind inKind (0 ==, 1 <=, 2 >=, 3 <, 4 >, 5 !=).
bool MatchesComparison(float inValue, int32_t inKind, float inThreshold);
// "(Presets :c created, r replaced, l left)".
std::string FormatVariationCounts(int32_t inCreated, int32_t inReplaced, size_t inTargets);
// A YAML scalar: the text as it stands where a reader takes it so, else double-quoted.
std::string YamlScalar(const std::string& inText);
// "DEEP BASS" to "Deep Bass": capitals after the first of a word become small letters.
std::string CapitalizeWords(const std::string& inName);
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
