/*
 * Lets the user pick files through choosers, passes presets between them and the manager's
 * database, and reports the outcome in one shared message popup. The chooser operations put up a
 * progress popup that has no button, so whichever way the chooser's answer goes, it has to hide
 * that popup or turn it into a message with an Ok button. Import picks a handler by file extension
 * and falls back to the bundle reader, which filters the presets by their target path before they
 * reach the database. The folder last chosen is shared by the choosers, and a weak copy of mAlive
 * tells late callbacks whether the object still exists.
 */
#include "jucetalvesklib/src/Preset/PresetExportImport.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/IPresetBrowserController.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetBundle.h"
#include "jucetalvesklib/src/Preset/PresetLoader.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "jucetalvesklib/src/Preset/PresetPopupMenu.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/dialogs/MessagePopup.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/TextBox.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// While the current preset has this instrument id, ImportBundle loads a single imported preset
// whatever its own instrument is.
constexpr uint32_t kPresetPlayerHost = 60;
constexpr int32_t kProgressKind = 6;
constexpr int32_t kInfoKind = 3;
constexpr int32_t kErrorKind = Widgets::IMessagePopup::kError;
constexpr const char* kImportError = "An error occured while importing ";

std::string Lowered(std::string inText)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of non-ASCII names can be where char is signed.
    std::transform(inText.begin(), inText.end(), inText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return inText;
}

// Also true for an empty string, since all_of holds on an empty range; ChooseFiles relies on that
// to replace missing patterns by "*".
bool IsBlank(const std::string& inText)
{
    return std::all_of(inText.begin(), inText.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

const char* LocationOf(const PresetDataId& inId)
{
    return inId.mIsFactory ? "Factory" : "User";
}

// Whether inPath, with every link of its existing part resolved, lies below inRoot.
bool ResolvesInside(const std::filesystem::path& inPath, const std::filesystem::path& inRoot)
{
    // weakly_canonical resolves links in the part of the path that exists and normalises the rest,
    // so a preset file that is yet to be written can be tested. A path that cannot be resolved
    // counts as outside.
    std::error_code error;
    const std::filesystem::path root = std::filesystem::weakly_canonical(inRoot, error);
    if (error)
        return false;
    const std::filesystem::path path = std::filesystem::weakly_canonical(inPath, error);
    if (error)
        return false;
    // Compares whole components, not characters: with root /p/Presets, /p/Presets/X/User lies
    // inside while /p/Presets2/X stops matching at the second name. The last condition excludes
    // the root itself, where both iterators reach their end together.
    auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end();
}

// Called as a guard as much as for its result. The exports call it with the popup after showing
// progress; the import entry points call it before they show anything and need no popup.
IPresetBrowserController& RequireBrowser(IPresetManager& inManager,
                                         Widgets::IMessagePopup* inProgress = nullptr)
{
    // A progress popup has no button: it must not stay up when the operation cannot run.
    if (inProgress != nullptr && !inManager.HasPresetBrowserController())
        inProgress->Hide();
    // Throws "The preset Browser Controller hasn't been created yet" without one.
    return inManager.GetPresetBrowserController();
}
} // namespace

bool WriteOpeningPreset(IPresetManager& inManager, Widgets::IMessagePopup& inPopup,
                        const std::string& inPath)
{
    // A false return and an exception both fall through to the popup below. The user gets one
    // general sentence; the path and reason go to the log.
    try
    {
        PresetData preset = inManager.GetCurrentState(0);
        // WritePresetFile goes through a temporary file renamed over the old one.
        if (PresetData::WritePresetFile(inPath, preset))
            return true;
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError, "Opening preset not written to " << inPath << ": " << error.what());
    }
    const std::string message = "The opening preset could not be saved.";
    inPopup.SetType(kErrorKind);
    inPopup.SetMessageText(message);
    inPopup.SetMessageTextVisible(true);
    inPopup.FitToMessage(message);
    inPopup.Show();
    return false;
}

// The manager, popup and owner are held by reference and must outlive this object. mAlive wraps a
// pointer to it, and the weak copies held by callbacks expire when the member is destroyed.
PresetExportImport::PresetExportImport(IPresetManager& inManager, Widgets::IMessagePopup& inPopup,
                                       juce::Component& inOwner,
                                       PresetExportImportSettings inSettings,
                                       PresetExportImportHooks inHooks)
    : mManager(inManager), mPopup(inPopup), mOwner(inOwner), mSettings(std::move(inSettings)),
      mHooks(std::move(inHooks)), mAlive(std::make_shared<PresetExportImport*>(this))
{
}

PresetExportImport::~PresetExportImport() = default;

std::tm PresetExportImport::Now() const
{
    if (mHooks.mNow)
        return mHooks.mNow();
    // localtime_r fills the caller's struct, unlike localtime, which shares one static buffer.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string PresetExportImport::DateStamp(const std::tm& inTime)
{
    // The stamp is 14 characters for a four-digit year, well within the buffer; hour 14 and minute
    // 7 end it in "_14h07".
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d_%Hh%M", &inTime);
    return text;
}

std::string PresetExportImport::DefaultPresetFileName(const PresetData& inCurrent) const
{
    // An id outside the catalogue is not looked up, and the file name then begins with "_Preset_".
    // As the id is unsigned, a value such as -1 becomes very large and fails the same test.
    const uint32_t instrument = inCurrent.GetPartInstrument().first;
    const std::string name = instrument < static_cast<uint32_t>(kInstrumentCount)
                                 ? GetCatalogueName(static_cast<int32_t>(instrument))
                                 : std::string();
    return name + "_Preset_" + inCurrent.mId.mName + "_" + DateStamp(Now());
}

std::string PresetExportImport::DefaultBankFileName(const std::string& inBank) const
{
    return GetInstrumentFullName(static_cast<int32_t>(kOwnInstrumentKey), true) + "_Bank_" +
           inBank + "_" + DateStamp(Now());
}

std::string PresetExportImport::ExportPresetTitle(const PresetDataId& inCurrent)
{
    return std::string("Export Preset ") + LocationOf(inCurrent) + "\\" + inCurrent.mPack + "\\" +
           inCurrent.mName;
}

std::string PresetExportImport::ExportBankTitle(const PresetDataId& inCurrent,
                                                const std::string& inBank)
{
    // Factory or User follows the current preset, while the bank name is the one passed in.
    return std::string("Export Bank ") + LocationOf(inCurrent) + "\\" + inBank;
}

std::string PresetExportImport::PresetFilePatterns() const
{
    std::string patterns;
    // With "abc" and "bak" set the result is "*.abc;*.bak"; with only one of them set there is no
    // separator. With neither it is empty, and ChooseFiles then offers every file.
    if (!mSettings.mExtension.empty())
        patterns = "*." + mSettings.mExtension;
    if (!mSettings.mExtension.empty() && !mSettings.mBackupExtension.empty())
        patterns += ";";
    if (!mSettings.mBackupExtension.empty())
        patterns += "*." + mSettings.mBackupExtension;
    return patterns;
}

std::string PresetExportImport::ImportPatterns(const std::string& inPatterns) const
{
    // The playlist extension carries its own dot, so only "*" goes in front of it, unlike the "*."
    // used in PresetFilePatterns. With ".tplst" and "*.abc" this gives "*.tplst;*.abc;".
    std::string patterns = "*" + mSettings.mPlaylistExtension + ";" + inPatterns + ";";
    if (mSettings.mSysexImport)
        patterns += ";*.syx";
    return patterns;
}

std::string PresetExportImport::ImportedPresetPath(const PresetDataId& inId) const
{
    std::string root = mManager.GetPresetsRootFolderPath();
    // The instrument folder is appended as plain text, so the root needs its closing slash: both
    // "/p" and "/p/" lead to "/p/X". An empty root is left alone, since a slash would make the
    // path start at the file system's root.
    if (!root.empty() && root.back() != '/')
        root += '/';
    root += GetInstrumentFullName(static_cast<int32_t>(inId.mInstrumentId), true);
    return inId.GetFilePath(root, mManager.IsSoundDesignMode());
}

juce::File PresetExportImport::DefaultFile(const std::string& inName) const
{
    // A default-constructed juce::File means that no folder has been remembered yet.
    const juce::File folder =
        mLastFolder == juce::File()
            ? juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
            : mLastFolder;
    // A name with a separator would point the chooser elsewhere.
    return folder.getChildFile(juce::File::createLegalFileName(juce::String(inName)));
}

void PresetExportImport::RememberFolder(const juce::File& inFile)
{
    mLastFolder = inFile.getParentDirectory();
}

void PresetExportImport::ShowProgress(int32_t inKind, const std::string& inTitle,
                                      const std::string& inMessage)
{
    mPopup.SetType(inKind);
    // An empty title leaves the popup's present title as it is; ShowImportDialog passes none.
    if (!inTitle.empty())
        mPopup.SetTitleText(inTitle);
    mPopup.SetMessageText(inMessage);
    mPopup.SetMessageTextVisible(true);
    mPopup.FitToMessage(inMessage);
    mPopup.SetRowText(0, "Please wait");
    // The row is hidden, but its callback is still replaced, so the Ok reaction of an earlier
    // ShowMessage is not left attached to it.
    mPopup.SetRowCallback(
        0, [] { return true; }, true);
    // With the row hidden the popup has no way out of its own. Code that shows progress has to
    // follow it with Hide or ShowMessage.
    mPopup.SetRowVisible(0, false);
    mPopup.Show();
}

void PresetExportImport::ShowMessage(int32_t inKind, const std::string& inMessage,
                                     const std::function<void()>& inOnOk)
{
    mPopup.SetType(inKind);
    mPopup.SetMessageText(inMessage);
    mPopup.SetMessageTextVisible(true);
    mPopup.FitToMessage(inMessage);
    mPopup.SetRowText(0, "Ok");
    mPopup.SetRowVisible(0, true);
    // The lambda keeps its own copy of inOnOk, because the click comes long after this call and
    // the argument may be a temporary. An empty function just closes the message.
    mPopup.SetRowCallback(
        0,
        [inOnOk]
        {
            if (inOnOk)
                inOnOk();
            return true;
        },
        true);
    mPopup.Show();
}

void PresetExportImport::ChooseFiles(const std::string& inTitle, const juce::File& inInitial,
                                     const std::string& inPatterns, int inFlags,
                                     std::function<void(const juce::Array<juce::File>&)> inAfter)
{
    FileChooserRequest request;
    request.mTitle = inTitle;
    request.mInitial = inInitial;
    request.mPatterns = IsBlank(inPatterns) ? "*" : inPatterns;
    request.mFlags = inFlags;
    // The answer arrives after this function has returned. The callbacks passed in capture a raw
    // this, so the weak pointer has to be tested before they run.
    std::weak_ptr<PresetExportImport*> alive = mAlive;
    ModalUi::ShowFileChooser(
        request, mOwner,
        [alive, after = std::move(inAfter)](const juce::Array<juce::File>& inFiles)
        {
            if (alive.lock())
                after(inFiles);
        });
}

void PresetExportImport::Export(const juce::File& inTarget, std::vector<PresetData> inPresets,
                                const std::string& inFallbackError)
{
    // The popup still shows progress at this point: success hides it, and failure reuses it for
    // the manager's message, or for the caller's text when the manager gives none.
    const BundleExportResult result =
        mManager.ExportPresets(inTarget.getFullPathName().toStdString(), std::move(inPresets));
    if (result.mSuccess)
    {
        mPopup.Hide();
        return;
    }
    ShowError(result.mMessage.empty() ? inFallbackError : result.mMessage);
}

void PresetExportImport::ExportCurrentPreset()
{
    // This copy is captured by the chooser's callback, so the preset that was current at the click
    // is exported even if another is selected while the chooser is open.
    const PresetData current = mManager.GetCurrentPreset();
    const juce::File initial = DefaultFile(DefaultPresetFileName(current));
    ShowProgress(kProgressKind, "Export Preset", "Exporting , please wait . . .");
    RequireBrowser(mManager, &mPopup);
    constexpr int kSaveFlags = juce::FileBrowserComponent::saveMode |
                               juce::FileBrowserComponent::canSelectFiles |
                               juce::FileBrowserComponent::warnAboutOverwriting;
    ChooseFiles(ExportPresetTitle(current.mId), initial, PresetFilePatterns(), kSaveFlags,
                [this, current](const juce::Array<juce::File>& inFiles)
                {
                    if (inFiles.isEmpty())
                    {
                        mPopup.Hide();
                        return;
                    }
                    RememberFolder(inFiles[0]);
                    mManager.AddStatsEventContent("Preset", "Export", current.mId.ToJson(), 1);
                    Export(inFiles[0], {current},
                           "An error occured while exporting the preset(s).");
                });
}

void PresetExportImport::ExportBank(const std::string& inBank)
{
    const juce::File initial = DefaultFile(DefaultBankFileName(inBank));
    ShowProgress(kProgressKind, "Export Bank", "Exporting, please wait . . .");
    RequireBrowser(mManager, &mPopup);
    constexpr int kSaveFlags = juce::FileBrowserComponent::saveMode |
                               juce::FileBrowserComponent::canSelectFiles |
                               juce::FileBrowserComponent::warnAboutOverwriting;
    ChooseFiles(
        ExportBankTitle(mManager.GetCurrentPreset().mId, inBank), initial, PresetFilePatterns(),
        kSaveFlags,
        [this, inBank](const juce::Array<juce::File>& inFiles)
        {
            if (inFiles.isEmpty())
            {
                mPopup.Hide();
                return;
            }
            // The bank is read when the answer arrives, so changes made to it while the chooser
            // was open are included.
            std::vector<PresetData> presets;
            // The cast gives null for a controller that does not offer menu queries; the list then
            // stays empty and goes to the manager that way.
            auto* queries = dynamic_cast<IPresetMenuQueries*>(&RequireBrowser(mManager));
            if (queries != nullptr)
            {
                PresetMenuFilter filter;
                filter.mModeFilter = 2;
                filter.mInstrument = static_cast<int32_t>(kOwnInstrumentKey);
                filter.mPack = inBank;
                filter.mFactoryFilter = mManager.IsSoundDesignMode() ? 2 : 1;
                // An id for which the database yields no preset is left out, so the bundle can
                // hold fewer presets than the filter returned.
                for (const PresetDataId& id : queries->GetFilteredPresets(filter))
                    if (std::optional<PresetData> preset = mManager.ReadPresetFromDatabase(id))
                        presets.push_back(std::move(*preset));
            }
            RememberFolder(inFiles[0]);
            mManager.AddStatsEventContent("Preset", "Export Bank", inBank, 1);
            Export(inFiles[0], std::move(presets), "An error occured while exporting the bank.");
        });
}

void PresetExportImport::ShowImportDialog(const std::string& inPatterns)
{
    // Comes before ShowProgress, so an exception leaves no popup behind.
    RequireBrowser(mManager);
    const std::string patterns = ImportPatterns(inPatterns);
    ShowProgress(kInfoKind, {}, "Importing, please wait . . .");
    int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    if (mManager.IsSoundDesignMode())
        flags |= juce::FileBrowserComponent::canSelectMultipleItems;
    ChooseFiles("Import", mLastFolder, patterns, flags,
                [this](const juce::Array<juce::File>& inFiles)
                {
                    if (inFiles.isEmpty())
                    {
                        mPopup.Hide();
                        return;
                    }
                    bool all = true;
                    for (const juce::File& file : inFiles)
                    {
                        RememberFolder(file);
                        // Import stands on the left of && so that it runs for each file even after
                        // a failure. If the first of two files fails and the second succeeds, both
                        // have been tried and all stays false.
                        all = Import(file.getFullPathName().toStdString()) && all;
                    }
                    // Import has already put a message in the popup for the file that failed; the
                    // success text would cover it.
                    if (!all)
                        return;
                    // The popup belongs to someone else and can be clicked after this object is
                    // gone, so the reaction reaches it through the weak pointer instead of
                    // capturing this.
                    std::weak_ptr<PresetExportImport*> alive = mAlive;
                    ShowMessage(kInfoKind, "Presets imported successfully.",
                                [alive]
                                {
                                    if (auto self = alive.lock();
                                        self && (*self)->mHooks.mImportSuccessful)
                                        (*self)->mHooks.mImportSuccessful();
                                });
                    // The getter throws without a controller, and by now the import is done, so a
                    // missing controller only skips the refresh.
                    if (mManager.HasPresetBrowserController())
                        mManager.GetPresetBrowserController().RefreshPresetList(true, true);
                });
}

bool PresetExportImport::Import(const std::string& inPath)
{
    RequireBrowser(mManager);
    const std::string filename = std::filesystem::path(inPath).filename().string();
    const size_t dot = filename.rfind('.');
    // Takes the text from the last dot on, in lower case: "a.b.SYX" gives ".syx". A name without a
    // dot gives an empty extension and ends up at ImportBundle.
    const std::string extension = dot == std::string::npos ? "" : Lowered(filename.substr(dot));

    if (extension == ".syx")
    {
        std::vector<PresetData> presets;
        std::error_code error;
        if (std::filesystem::exists(inPath, error))
        {
            mManager.AddStatsEventContent("Preset", "Import Sysex", nlohmann::json(), 1);
            const std::string folder =
                std::filesystem::path(inPath).parent_path().filename().string();
            // The temporary juce::String lives until the end of this full statement, so the wide
            // pointer stays valid for the whole call. Storing the pointer for later use would
            // leave it dangling.
            mManager.ImportSysexPresets(inPath, presets, juce::String(folder).toWideCharPointer());
        }
        // An empty list is the one sign of failure here, and it covers a missing file as well as a
        // dump that gave no presets.
        if (presets.empty())
        {
            ShowError("The Sysex file could not be converted.");
            return false;
        }
        return true;
    }
    // The emptiness test matters: without it a file with no dot, whose extension is empty, would
    // match an unset playlist extension and never reach the bundle reader.
    if (!mSettings.mPlaylistExtension.empty() && extension == Lowered(mSettings.mPlaylistExtension))
    {
        if (mHooks.mImportPlaylist && mHooks.mImportPlaylist(inPath))
            return true;
        ShowError(kImportError + inPath);
        PRESET_LOG_AT("playlist", eLogError, kImportError << inPath);
        return false;
    }
    // This setting is stored without its dot, so one is added before comparing. When it is unset,
    // a name ending in a bare dot must not match.
    if (!mSettings.mBackupExtension.empty() &&
        extension == "." + Lowered(mSettings.mBackupExtension))
    {
        if (mHooks.mExtraHook)
            mHooks.mExtraHook(inPath);
        // Nothing here imports a backup: the progress popup must not stay without a way out.
        ShowMessage(kInfoKind, "Backup files are not imported here: " + inPath);
        // False even when the hook ran, so ShowImportDialog leaves the message above in place and
        // reports no success.
        return false;
    }
    return ImportBundle(inPath);
}

void PresetExportImport::DropPresetsLeavingTheRoot(std::vector<PresetData>& ioPresets,
                                                   std::vector<PresetDataId>& ioFailed) const
{
    // front() below is undefined on an empty list.
    if (ioPresets.empty())
        return;
    // The database import files every preset in the first one's bank.
    const std::string bank = ioPresets.front().mId.mPack;
    const std::filesystem::path root = mManager.GetPresetsRootFolderPath();
    std::vector<PresetData> kept;
    for (PresetData& preset : ioPresets)
    {
        // Joining with an absolute right-hand part discards everything to its left, so a name that
        // is itself a path can replace the root; the finished target is therefore compared with
        // the root too.
        const std::filesystem::path target =
            root / GetInstrumentFullName(static_cast<int32_t>(preset.mId.mInstrumentId), true) /
            (mManager.IsSoundDesignMode() ? "Factory" : "User") / bank / preset.mId.mName;
        // The name tests look only at the text. ResolvesInside is needed as well because a
        // correctly named bank folder can be a link to somewhere else.
        if (IsSingleFileNameComponent(bank) && IsSingleFileNameComponent(preset.mId.mName) &&
            ResolvesInside(target, root))
        {
            kept.push_back(std::move(preset));
            continue;
        }
        PRESET_LOG(eLogError, "Import : preset refused, its file would leave the presets root: "
                                  << target.string());
        ioFailed.push_back(preset.mId);
    }
    ioPresets = std::move(kept);
}

bool PresetExportImport::ImportBundle(const std::string& inPath)
{
    bool ok = false;
    std::vector<PresetDataId> failed;
    try
    {
        mManager.AddStatsEventContent("Preset", "Import Files", nlohmann::json(), 1);
        std::vector<PresetData> imported;
        // Qualified because the plain name would find the member Import, which picks a handler by
        // extension.
        ok = JuceTalveskLib::Import(inPath, imported, failed, {},
                                    mManager.GetPresetsRootFolderPath());
        // Has to run before anything is added to the database, and before ok is combined with the
        // emptiness test, since it can remove the last preset.
        DropPresetsLeavingTheRoot(imported, failed);
        // A file that held no preset imported nothing.
        ok = ok && !imported.empty();
        // The database import moves a bank it already holds presets of to a new name: the
        // preset loaded below is the one just written there.
        if (ok && imported.size() == 1 &&
            mManager.GetPresetBrowserController().IsPresetInDatabase(imported.front().mId, false))
        {
            // The database gets the preset under its old bank name, while the local copy takes the
            // new one. The unique name must be asked for before the presets are added; afterwards
            // it would already be taken and a different one would come back.
            std::vector<PresetData> stored = imported;
            imported.front().mId.mPack = mManager.MakeUniqueBankName(imported.front().mId.mPack);
            mManager.AddPresetsToDataBase(std::move(stored), true);
        }
        else if (ok)
            mManager.AddPresetsToDataBase(imported, true);
        if (!imported.empty() && mSettings.mUpdateFiltersAfterImport && mHooks.mSelectImportedBanks)
        {
            std::vector<std::string> banks;
            for (const PresetData& preset : imported)
                banks.push_back(preset.mId.mPack);
            mHooks.mSelectImportedBanks(banks);
        }
        if (ok && imported.size() == 1)
        {
            const PresetDataId& id = imported.front().mId;
            const uint32_t current = mManager.GetCurrentPreset().mId.mInstrumentId;
            // A preset of another instrument is stored all the same; it is just not loaded.
            if (current == kPresetPlayerHost || current == id.mInstrumentId)
            {
                PresetLoadRequest request;
                // Built from the id, whose bank may just have been renamed, and not from inPath,
                // so the stored file is loaded and not the bundle the user chose.
                request.mPath = ImportedPresetPath(id);
                request.mPart = 0;
                request.mTargetInstrument = current;
                request.mReadFlags = kReadCheckAgainstFileSystem;
                request.mMarkModified = false;
                request.mAsync = 0;
                mManager.LoadPresetAsync(request);
            }
        }
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError, kImportError << inPath << " : " << error.what());
        ok = false;
    }
    // When presets are also listed as failed, the message further down replaces this one in the
    // same popup.
    if (!ok)
        ShowError(kImportError + inPath);
    if (failed.empty())
        return ok;

    std::string names;
    for (const PresetDataId& id : failed)
        names += id.mName + "\n";
    // Some of the bundle's presets may have been stored, so the import hook still runs on Ok
    // although the result is false.
    std::weak_ptr<PresetExportImport*> alive = mAlive;
    ShowMessage(kErrorKind, kImportError + inPath + ". List of preset in error :",
                [alive]
                {
                    if (auto self = alive.lock(); self && (*self)->mHooks.mImportSuccessful)
                        (*self)->mHooks.mImportSuccessful();
                });
    // The details box exists only in the concrete dialog. With another popup implementation the
    // message appears without the list of names.
    if (auto* popup = dynamic_cast<Dialogs::MessagePopup*>(&mPopup);
        popup != nullptr && popup->GetDetails() != nullptr)
    {
        popup->GetDetails()->SetTextBoxText(names);
        popup->GetDetails()->setVisible(!names.empty());
    }
    // ShowImportDialog refreshes the list only on full success, so a partly imported bundle has to
    // refresh it here.
    mManager.GetPresetBrowserController().RefreshPresetList(true, true);
    return false;
}
} // namespace Talvesk::JuceTalveskLib
