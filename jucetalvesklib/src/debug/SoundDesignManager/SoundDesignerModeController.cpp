/*
 * Runs one task at a time for the tools and finds the presets it works on. RunTask takes the run
 * state from idle to running; a background task leaves it at finished, and ReportFinishedTask then
 * brings it back to idle and tells the observers. LoadPack only records which source is chosen,
 * and GetTargetPresets resolves that choice again on each call. Browser queries, saves and
 * deletions go through WithMessageThread, so the same code serves both the worker and the message
 * thread. Once StopAndWait has set mClosing, new tasks are ignored and a worker that cannot get
 * the message thread gives up instead of blocking the shutdown.
 */
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/SpellChecker.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace juce
{
// The toolkit's platform messaging: dispatches one pending message (not in its headers).
bool dispatchNextMessageOnSystemQueue(bool inReturnIfNoPendingMessages);
} // namespace juce

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kBrowserMissing = "The preset Browser Controller hasn't been created yet";

// Returns the full path, or an empty string when the resource is not found, which FileExists then
// answers with false. The name is appended to the folder as it is, so the folder has to bring its
// own trailing separator.
std::string FindResource(const std::string& inName)
{
    std::string folder;
    if (!Resources::GetInstance()->FindFile(inName, folder, false))
        return {};
    return folder + inName;
}

bool FileExists(const std::string& inPath)
{
    // The error_code overload keeps an unreadable path from throwing: it simply counts as no file.
    // A directory gives false too.
    std::error_code error;
    return !inPath.empty() && fs::is_regular_file(inPath, error);
}
} // namespace

SoundDesignerModeController::SoundDesignerModeController(IPresetManager& inManager,
                                                         uint32_t inInstrumentId)
    : mManager(inManager), mInstrumentId(inInstrumentId)
{
    // The checker needs both the affix file and the word list. If either is missing, mSpellChecker
    // stays null, so users of GetSpellChecker must test for null.
    const std::string aff = FindResource("dictionary/en_US.aff");
    const std::string dic = FindResource("dictionary/en_US.dic");
    if (FileExists(aff) && FileExists(dic))
        mSpellChecker = SpellChecker::Create(aff, dic);
}

SoundDesignerModeController::~SoundDesignerModeController()
{
    StopAndWait();
}

void SoundDesignerModeController::StopAndWait()
{
    // Set before the cancel request, so that from here on RunTask starts nothing and
    // WithMessageThread no longer begins to wait for the lock. The cancel itself is cooperative: a
    // task that does not look at the run state keeps this loop going until it returns.
    mClosing.store(true);
    mRunState.store(kRunCancelRequested);
    // A worker waiting for the message-manager lock would wait for this very thread.
    while (mTaskActive.load())
    {
        // Repeated on every round, because the worker may have passed the mClosing test just
        // before it was set and enter the lock only after an earlier abort.
        mMessageLock.abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Needed even though the task is no longer active: the worker still writes mRunState after
    // clearing mTaskActive, and destroying a joinable std::thread ends the program. A second call
    // finds nothing to join and returns at once.
    if (mWorker.joinable())
        mWorker.join();
}

void SoundDesignerModeController::SetSpellChecker(std::unique_ptr<SpellChecker> inChecker)
{
    // The previous checker is destroyed here, so a pointer obtained earlier from GetSpellChecker
    // must not be used afterwards.
    mSpellChecker = std::move(inChecker);
}

// --- Task runner --------------------------------------------------------------------------------

void SoundDesignerModeController::RunTask(Task inTask, bool inBackground)
{
    // Shared by both ways of running. An exception that left the worker's thread function would
    // terminate the process, so whatever the task throws ends here, and the code after the call
    // can reset the active flag and the run state.
    const auto runGuarded = [this](const Task& inBody)
    {
        try
        {
            inBody();
        }
        catch (const std::exception& error)
        {
            TLOG_AT("preset", eLogError, "Sound design task failed: " << error.what());
            SetStatus(kStatusFailure, std::string("Task failed: ") + error.what());
        }
        catch (...)
        {
            TLOG_AT("preset", eLogError, "Sound design task failed");
            SetStatus(kStatusFailure, "Task failed");
        }
    };

    if (mClosing.load())
        return;
    // Both tests matter. After a cancel request the state is no longer running while the task is
    // still winding down, and only mTaskActive shows that.
    if (mTaskActive.load() || mRunState.load() == kRunRunning)
    {
        SetStatus(kStatusNotice, "A task is running. Wait or cancel it");
        ShowStatus();
        return;
    }
    if (!inBackground)
    {
        // The state is set before the task runs on this same thread, so a RunTask call made from
        // inside it, for example by a button pressed while messages are dispatched, is refused as
        // busy.
        mProgress.store(0.0);
        mRunState.store(kRunRunning);
        mTaskActive.store(true);
        ShowStatus();
        runGuarded(inTask);
        mTaskActive.store(false);
        // Idle before the observers hear of it: one of them may start the next task.
        mRunState.store(kRunIdle);
        NotifyTaskEnded();
        return;
    }
    // A finished task waits for the info bar to report it.
    if (mRunState.load() == kRunFinished)
        return;
    // The previous worker has ended its task but its thread object is still joinable, and
    // assigning a new thread to a joinable one would terminate the process.
    if (mWorker.joinable())
        mWorker.join();
    mProgress.store(0.0);
    mRunState.store(kRunRunning);
    // Set before the thread exists. Set afterwards, it could overwrite the false stored by a very
    // short task and leave the runner busy for good.
    mTaskActive.store(true);
    ShowStatus();
    // The task is moved into the thread's closure and outlives this call, so whatever it captures
    // by reference must live until the task ends.
    mWorker = std::thread(
        [this, runGuarded, task = std::move(inTask)]
        {
            runGuarded(task);
            // Not active first: a start seen after the finish is never refused as busy.
            mTaskActive.store(false);
            mRunState.store(kRunFinished);
        });
}

bool SoundDesignerModeController::ReportFinishedTask()
{
    // The exchange needs a variable because it writes the actual state back on failure. Only the
    // call that turns finished into idle goes on, so one ending is reported once. Idle comes
    // before the notification, since RunTask ignores background starts while the state is
    // finished.
    int32_t finished = kRunFinished;
    if (!mRunState.compare_exchange_strong(finished, kRunIdle))
        return false;
    NotifyTaskEnded();
    return true;
}

void SoundDesignerModeController::NotifyTaskEnded()
{
    // Read once, so the observers are all given the same tab even if one of them switches it. They
    // must not register another observer from inside the call: AddObserver may reallocate the
    // vector being walked.
    const int32_t tab = mCurrentTab;
    for (ObserverSoundDesigner* observer : mObservers)
    {
        // Caught per observer, so a panel that fails to reload does not keep the later ones from
        // being told.
        try
        {
            observer->OnTaskEnded(tab);
        }
        catch (const std::exception& error)
        {
            TLOG_AT("preset", eLogError, "A tools panel failed to reload: " << error.what());
            SetStatus(kStatusFailure, std::string("Panel update failed: ") + error.what());
        }
    }
}

void SoundDesignerModeController::NotifyPackChanged()
{
    for (ObserverSoundDesigner* observer : mObservers)
    {
        try
        {
            observer->OnPackChanged();
        }
        catch (const std::exception& error)
        {
            TLOG_AT("preset", eLogError, "A tools panel failed to load the pack: " << error.what());
            SetStatus(kStatusFailure, std::string("Panel update failed: ") + error.what());
        }
    }
}

void SoundDesignerModeController::RunMessageLoopFor(int32_t inMilliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(inMilliseconds);
    // Pending messages are dispatched back to back, and the loop sleeps only when there are none,
    // which avoids spinning. The time is tested between messages, so a slow handler can stretch
    // the wait beyond inMilliseconds.
    while (std::chrono::steady_clock::now() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool SoundDesignerModeController::WithMessageThread(const std::function<void()>& inAction)
{
    // Without a message manager, on its own thread or with its lock already held, the action runs
    // directly. The last case allows nested calls from an action that already runs under the lock.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread() ||
        manager->currentThreadHasLockedMessageManager())
    {
        inAction();
        return true;
    }
    if (mClosing.load())
        return false;
    // Despite its name this try-lock waits until the message thread yields, and it fails when
    // StopAndWait aborts it. The lock is scoped, so an action that throws still releases it.
    const juce::MessageManager::Lock::ScopedTryLockType lock(mMessageLock);
    if (!lock.isLocked())
    {
        TLOG_AT("preset", eLogWarning, "The tools close: message thread not reached");
        return false;
    }
    inAction();
    return true;
}

PresetBrowserController& SoundDesignerModeController::RequireBrowser() const
{
    // Tested first because the getter returns a reference and cannot express absence. Inside a
    // task the exception becomes a failure status through RunTask; other callers have to catch it
    // themselves.
    if (!mManager.HasPresetBrowserController())
        throw std::runtime_error(kBrowserMissing);
    auto* browser = dynamic_cast<PresetBrowserController*>(&mManager.GetPresetBrowserController());
    if (browser == nullptr)
        throw std::runtime_error(kBrowserMissing);
    return *browser;
}

// --- Status -------------------------------------------------------------------------------------

void SoundDesignerModeController::SetStatus(int32_t inKind, const std::string& inText)
{
    {
        const std::lock_guard<std::mutex> lock(mStatusLock);
        mStatusText = inText;
    }
    mStatusKind.store(inKind);
}

std::string SoundDesignerModeController::GetStatusText() const
{
    const std::lock_guard<std::mutex> lock(mStatusLock);
    return mStatusText;
}

void SoundDesignerModeController::AddProgress(double inStep)
{
    // A failed exchange reloads current, so no step is lost when two threads add. With 0.25 read
    // and a step of 0.25, another thread storing 0.5 makes the exchange fail, and the retry writes
    // 0.75. The sum is not limited to 1.
    double current = mProgress.load();
    while (!mProgress.compare_exchange_weak(current, current + inStep))
    {
    }
}

void SoundDesignerModeController::ShowStatus()
{
    // The bar is a component: only the message thread touches it.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    // Called from the worker this does nothing, but the text and kind set before remain for the
    // bar to read.
    if (mInfoBar != nullptr && manager != nullptr && manager->isThisTheMessageThread())
        mInfoBar->RestartStatusDisplay();
}

void SoundDesignerModeController::ShowHelp(const std::string& inText)
{
    // Unlike ShowStatus this does not test the thread, so callers must already be on the message
    // thread.
    if (mInfoBar != nullptr)
        mInfoBar->ShowHelp(inText);
}

void SoundDesignerModeController::ReportFailure(const std::string& inWhat,
                                                const std::exception& inError)
{
    TLOG_AT("preset", eLogError, inWhat << ": " << inError.what());
    SetStatus(kStatusFailure, inWhat + ": " + inError.what());
    ShowStatus();
}

void SoundDesignerModeController::HideHelp()
{
    if (mInfoBar != nullptr)
        mInfoBar->HideHelp();
}

void SoundDesignerModeController::SetExportFolder(const std::string& inFolder)
{
    // Stored before RefreshExportFolder runs, because that reads the preference back to find the
    // folder it returns.
    mManager.SetTextPreference(kExportFolderPreference, inFolder, 0);
    SetStatus(kStatusDone, "New path : " + RefreshExportFolder());
    ShowStatus();
}

// --- Source of presets --------------------------------------------------------------------------

bool SoundDesignerModeController::LoadPack(const std::string& inChoice)
{
    // The running task reads the source: it changes only between tasks.
    if (mTaskActive.load())
    {
        SetStatus(kStatusNotice, "A task is running. Wait or cancel it");
        ShowStatus();
        return false;
    }
    SetStatus(kStatusDone, "Loading Pack " + inChoice);
    // Both result-list choices keep the same label and differ only in mSelectionOnly: "From
    // Selection" gives a label of "Full Result List" with mSelectionOnly true. Any other text is
    // taken as a pack name.
    if (inChoice == kFullResultList || inChoice == kFromSelection)
    {
        mUseResultList = true;
        mSelectionOnly = inChoice == kFromSelection;
        mPackLabel = kFullResultList;
    }
    else
    {
        mUseResultList = false;
        mSelectionOnly = false;
        mPackLabel = inChoice;
    }
    // The presets are resolved here only to learn whether there are any. The list is not kept, so
    // a later task sees the selection as it is then.
    const bool any = !GetTargetPresets().empty();
    if (any)
        SetStatus(kStatusDone, "Selected Pack " + inChoice);
    else
        SetStatus(kStatusFailure, "No Preset in bank " + inChoice);
    // Observers are told even when the source is empty, so that they can drop the former one. The
    // status is shown afterwards, so a panel's failure is what appears.
    NotifyPackChanged();
    ShowStatus();
    return any;
}

std::vector<std::string> SoundDesignerModeController::GetPackNames()
{
    PresetBrowserController& browser = RequireBrowser();
    std::vector<std::string> names;
    WithMessageThread([&]
                      { names = browser.GetBankNames(2, 2, static_cast<int32_t>(mInstrumentId)); });
    // std::unique removes only neighbouring duplicates, so the sort has to come first: B, A, B
    // becomes A, B, B and then A, B.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<PresetDataId>
SoundDesignerModeController::ReadIdentities(const std::vector<std::string>& inPaths)
{
    // Files whose identity cannot be read are left out. The result keeps the order of inPaths but
    // may be shorter, so positions in the two lists need not match.
    std::vector<PresetDataId> ids;
    for (const std::string& path : inPaths)
    {
        PresetDataId id;
        if (PresetData::ReadPresetId(path, id, kReadCheckAgainstFileSystem | kReadMigrate))
            ids.push_back(id);
    }
    return ids;
}

std::vector<PresetDataId> SoundDesignerModeController::GetTargetPresets()
{
    PresetBrowserController& browser = RequireBrowser();
    if (mUseResultList)
    {
        // Only the paths are gathered under the message-manager lock. The files are read after it
        // is released, so the window is not held up by the disk.
        std::vector<std::string> paths;
        bool bound = true;
        WithMessageThread(
            [&]
            {
                if (mSelectionOnly)
                {
                    IPresetBrowserView* view = browser.GetBrowserView();
                    IResultListView* list = view != nullptr ? view->GetResultList() : nullptr;
                    // A selection exists only while the browser has a component and a result list.
                    // The flag carries this out of the lambda, so that it is reported as a failure
                    // and not taken for an empty selection.
                    if (browser.GetBrowserComponent() == nullptr || list == nullptr)
                    {
                        bound = false;
                        return;
                    }
                    paths = browser.GetModel().GetPresetPathsFromIndices(list->GetSelectedRows());
                }
                else
                    for (const PresetRow& row : browser.GetModel().GetResults())
                        paths.push_back(row.mFilePath);
            });
        if (!bound)
        {
            SetStatus(kStatusFailure, "Unable to get presets from the result list selection");
            return {};
        }
        return ReadIdentities(paths);
    }
    if (!mPackLabel.empty())
    {
        const PresetMenuFilter filter = PackFilter(mPackLabel, 2);
        std::vector<PresetDataId> ids;
        WithMessageThread([&] { ids = browser.GetFilteredPresets(filter); });
        return ids;
    }
    SetStatus(kStatusFailure, "Please select a pack");
    return {};
}

PresetMenuFilter SoundDesignerModeController::PackFilter(const std::string& inPack,
                                                         int32_t inFactory) const
{
    PresetMenuFilter filter;
    filter.mModeFilter = 2;
    filter.mPack = inPack;
    filter.mFactoryFilter = inFactory;
    // The tools of the host product cover every instrument.
    filter.mInstrument =
        static_cast<int32_t>(mInstrumentId == kHostInstrumentId ? kAnyInstrument : mInstrumentId);
    return filter;
}

std::vector<PresetDataId> SoundDesignerModeController::GetAllPresets()
{
    SetStatus(kStatusNotice, "Getting all presets... ");
    PresetBrowserController& browser = RequireBrowser();
    std::vector<PresetDataId> all;
    // The lock is taken anew for each pack, which gives the message thread a turn between queries.
    // The names are unique, so no pack is queried twice.
    for (const std::string& pack : GetPackNames())
    {
        const PresetMenuFilter filter = PackFilter(pack, 0);
        WithMessageThread(
            [&]
            {
                const std::vector<PresetDataId> found = browser.GetFilteredPresets(filter);
                all.insert(all.end(), found.begin(), found.end());
            });
    }
    return all;
}

std::string SoundDesignerModeController::LookUpPresetFile(const PresetDataId& inId)
{
    PresetBrowserController& browser = RequireBrowser();
    std::string path;
    WithMessageThread([&] { path = browser.GetModel().GetPresetFilePath(inId, true); });
    return path;
}

// --- Saving -----------------------------------------------------------------------------------

std::optional<std::string> SoundDesignerModeController::SavePreset(const PresetData& inPreset)
{
    IPresetManager::SaveResult result;
    // An unreachable message thread and a refused save look the same to the caller: no path. The
    // returned path is where the manager wrote the preset, which need not be where it was read
    // from.
    if (!WithMessageThread(
            [&] { result = mManager.SavePresetFileAndUpdatePresetList(inPreset, 0, true, true); }))
        return std::nullopt;
    if (!result.mOk)
        return std::nullopt;
    return result.mPath;
}

bool SoundDesignerModeController::DeletePresetFile(const std::string& inPath)
{
    PresetBrowserController& browser = RequireBrowser();
    bool deleted = false;
    WithMessageThread(
        [&]
        {
            // The model is asked with the path in its comparable form, while the deletion itself
            // receives the path as given.
            const std::string key =
                browser.GetModel().GetPresetKeyFromPath(MakeComparablePath(inPath, true));
            deleted = browser.DeletePreset(key, inPath);
        });
    return deleted;
}

std::optional<std::string> SoundDesignerModeController::ReplacePreset(const std::string& inOldPath,
                                                                      const PresetData& inPreset)
{
    // Saved first: a save that fails must not have cost the old file.
    const std::optional<std::string> saved = SavePreset(inPreset);
    if (!saved)
        return std::nullopt;
    std::error_code error;
    // Compares the files, not the path texts. On a file system that ignores case, renaming "bass"
    // to "Bass" yields two spellings of one file, and deleting the old spelling would delete the
    // preset just saved.
    const bool same = !inOldPath.empty() && fs::exists(inOldPath, error) &&
                      fs::equivalent(inOldPath, *saved, error);
    if (!same && FileExists(inOldPath))
    {
        DeletePresetFile(inOldPath);
        const fs::path folder = fs::path(inOldPath).parent_path();
        // Removes the folder when its last file has just left it. Only this one level goes; parent
        // folders stay even if they are now empty.
        if (fs::is_directory(folder, error) && fs::is_empty(folder, error))
            fs::remove(folder, error);
    }
    return saved;
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
