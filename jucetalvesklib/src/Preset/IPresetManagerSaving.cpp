// Saving the edited preset, importing presets under free names, bundles and the temporary
// preset files of undo steps and drag and drop.
#include <cctype>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "jucetalvesklib/src/Preset/PresetMigration.h"

namespace Talvesk::JuceTalveskLib
{
namespace fs = std::filesystem;

namespace
{
constexpr size_t kMaxBankNameLength = 24;

std::string Lower(std::string inText)
{
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which bytes above 127 give where char is signed.
    for (char& c : inText)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return inText;
}

// The name without a trailing "_<digits>".
std::string NameBase(const std::string& inName)
{
    const size_t underscore = inName.rfind('_');
    if (underscore == std::string::npos || underscore + 1 == inName.size())
        return inName;
    // One character that is not a digit keeps the whole name: "Pad_2b" stays as it is, while
    // "Pad_12" becomes "Pad" and "Pad_1_2" becomes "Pad_1", as the search starts from the last
    // underscore.
    for (size_t i = underscore + 1; i < inName.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(inName[i])))
            return inName;
    return inName.substr(0, underscore);
}

std::string InstrumentFolder(uint32_t inInstrumentId)
{
    return GetInstrumentFullName(static_cast<int32_t>(inInstrumentId), true);
}

} // namespace

IPresetManager::SaveCheck IPresetManager::CheckPresetSavable(const PresetDataId& inId) const
{
    auto refuse = [](std::string inTitle, std::string inMessage) {
        return SaveCheck{false, std::move(inTitle), std::move(inMessage)};
    };
    if (inId.mName.empty())
        return refuse("Missing information", "Preset's name is mandatory");
    if (inId.mSoundDesigner.empty())
        return refuse("Missing information", "Author's name is mandatory");
    if (inId.mPack.empty())
        return refuse("Missing information", "Bank's name is mandatory");
    if (inId.mType.empty())
        return refuse("Missing information", "Type's name is mandatory");
    // The comparison ignores case, so "FACTORY" is refused as well. In sound design mode the name
    // is allowed, because saves made there are flagged as factory presets.
    if (!IsSoundDesignMode() && Lower(inId.mPack) == "factory")
        return refuse("Reserved bank name", inId.mPack + " is a reserved bank name");
    if (const int32_t code = ValidateName(inId.mPack); code != 0)
        return refuse("Action canceled", GetNameValidationErrorMessage(code, "bank"));
    if (const int32_t code = ValidateName(inId.mName); code != 0)
        return refuse("Action canceled", GetNameValidationErrorMessage(code, "preset"));
    return {};
}

// Builds the record from the live parameter values and takes from the request the identity and,
// unless the request is the current preset itself, the part identities. With inMakeCurrent set, a
// successful save also turns the record into the current preset; a failed save skips that step.
bool IPresetManager::SaveCurrentPreset(const PresetData& inRequest, uint32_t inPart,
                                       bool inMakeCurrent)
{
    RequirePresetParamWrapper();
    PresetData record = GetCurrentState(inPart);
    record.mId = inRequest.mId;
    if (!IsSoundDesignMode())
        record.mId.mArtist.clear();
    // This compares addresses, not contents: a caller may pass mCurrentPreset itself, and then the
    // part identities that GetCurrentState delivered stay.
    if (&inRequest != &mCurrentPreset)
    {
        record.mPartIds = inRequest.mPartIds;
        record.mPartChildIds = inRequest.mPartChildIds;
    }
    const SaveResult saved =
        SavePresetFileAndUpdatePresetList(record, inPart, false, inMakeCurrent);
    if (saved.mOk && inMakeCurrent)
    {
        // The reference follows the live member, so the comparison has to be made before
        // SetCurrentPreset puts the new record there.
        const PresetDataId& current = mCurrentPreset.mId;
        const bool differs = record.mId.mName != current.mName ||
                             record.mId.mPack != current.mPack ||
                             record.mId.mInstrumentId != current.mInstrumentId;
        // The undo step is opened before the switch and recorded after it, so that it spans the
        // change. Saving again under the same name, bank and instrument records no step.
        if (differs)
            BeginPresetUndoCapture(0);
        SetCurrentPreset(record, saved.mPath, inPart);
        if (differs)
            RecordPresetUndoChange();
    }
    return saved.mOk;
}

// Writes a copy of the preset, either to the file of its playlist entry or below the presets root
// folder, then brings the browser's database and list up to date. A failure gives a result with
// mOk false, and its text is also kept in mLastSaveMessage. An inPart of 1 or 2 saves that slot as
// a single preset.
IPresetManager::SaveResult
IPresetManager::SavePresetFileAndUpdatePresetList(const PresetData& inPreset, uint32_t inPart,
                                                  bool inKeepVersions, bool inSelectAfter)
{
    PresetData copy = inPreset;
    copy.mId.mIsFactory = IsSoundDesignMode();
    if (inPart == 1 || inPart == 2)
        copy.ConvertSolvarraSlotToPluginSingle(inPart, false);
    copy.UpdateVariationIndex();
    copy.UpdatePartFields();
    if (!inKeepVersions)
        RequirePresetParamWrapper().StampInstrumentVersions(copy);

    SaveResult result;
    mLastSaveMessage.clear();
    // The browser knows where a save may write: never out of the presets folder, never over a
    // link.
    const auto allowed = [&](const std::string& inPath)
    {
        if (!mPresetBrowserController ||
            mPresetBrowserController->CheckSaveTarget(copy.mId, inPath, result.mMessage))
            return true;
        PRESET_LOG(eLogError, "Preset not saved: " << result.mMessage);
        return false;
    };
    bool written = false;
    // A playlist number above 0 selects the file of that entry. Without a browser controller the
    // path stays empty and the save fails.
    if (copy.mId.mPlaylistPreset > 0)
    {
        const std::string path =
            mPresetBrowserController
                ? mPresetBrowserController->GetPlaylistEntryPath(copy.mId.mPlaylistPreset)
                : std::string();
        written = !path.empty() && allowed(path) && copy.SaveToFileFromFullPath(path);
        result.mPath = path;
    }
    else if (mPresetsRootFolder.empty())
        PRESET_LOG(eLogError, "no presets root folder set, could not save " << copy.mId.ToString());
    else
    {
        const std::string root =
            mPresetsRootFolder + "/" + InstrumentFolder(copy.mId.mInstrumentId);
        try
        {
            // Bank and name must each be one file-name component, or the file would land
            // outside the bank folder.
            result.mPath = copy.mId.GetFilePath(root, copy.mId.mIsFactory);
            written = allowed(result.mPath) && copy.SaveToFile(root);
        }
        catch (const std::exception& error)
        {
            PRESET_LOG(eLogError, error.what());
        }
    }
    if (!written)
    {
        PRESET_LOG(eLogError, "could not save to file " << copy.mId.ToString());
        // The suppression lasts for one save: it is cleared on failure here and on success below,
        // so a failed save cannot silence the refresh of the next one.
        mSuppressListRefresh = false;
        mLastSaveMessage =
            result.mMessage.empty() ? "The preset could not be written." : result.mMessage;
        return {false, {}, result.mMessage};
    }
    result.mPath = ToNativeSeparators(result.mPath);
    if (mPresetBrowserController)
    {
        // The database entry is updated even while list refreshes are suppressed, so that a
        // running import can look up the presets it has already saved.
        mPresetBrowserController->UpdateDatabaseEntry(copy.mId, result.mPath, false, true);
        if (!mSuppressListRefresh)
            mPresetBrowserController->RefreshPresetList(true, inSelectAfter);
    }
    mSuppressListRefresh = false;
    result.mOk = true;
    return result;
}

namespace
{
// The name as given while it is free, else the first free candidate n = 1, 2, ...
template <typename Taken, typename Candidate>
std::string FirstFreeName(const std::string& inName, Taken&& inTaken, Candidate&& inCandidate)
{
    std::string candidate = inName;
    for (int32_t n = 1; inTaken(candidate); ++n)
        candidate = inCandidate("_" + std::to_string(n));
    return candidate;
}
} // namespace

std::string IPresetManager::MakeUniqueBankName(const std::string& inName) const
{
    if (!mPresetBrowserController)
        return inName;
    // Numbering starts again from the base, not from the given number: a taken "Bass_7" is
    // followed by "Bass_1", then "Bass_2" and so on.
    const std::string base = NameBase(inName);
    return FirstFreeName(
        inName,
        [this](const std::string& inCandidate)
        { return mPresetBrowserController->BankNameExists(inCandidate); },
        [&base](const std::string& inSuffix)
        {
            // The suffix counts towards the limit: "_1" leaves room for 24 - 2 = 22 and "_10" for
            // 21. The test keeps the unsigned subtraction from wrapping.
            const size_t room =
                kMaxBankNameLength > inSuffix.size() ? kMaxBankNameLength - inSuffix.size() : 0;
            return TruncateUtf8(base, room) + inSuffix;
        });
}

std::string IPresetManager::MakeUniquePresetName(const std::string& inName) const
{
    if (!mPresetBrowserController)
        return inName;
    const std::string base = NameBase(inName);
    return FirstFreeName(
        inName,
        [this](const std::string& inCandidate)
        { return mPresetBrowserController->PresetNameExists(inCandidate); },
        [&base](const std::string& inSuffix) { return base + inSuffix; });
}

// Puts the presets into one bank, named after the bank of the first preset, and saves them one
// after another. A preset that cannot be saved is logged and the loop goes on. The vector is taken
// by value because bank and name are rewritten on the way.
void IPresetManager::AddPresetsToDataBase(std::vector<PresetData> inPresets, bool inKeepVersions)
{
    if (inPresets.empty())
        return;
    std::string bank = inPresets.front().mId.mPack;
    if (mPresetBrowserController)
        for (const PresetData& preset : inPresets)
            if (mPresetBrowserController->IsPresetInDatabase(preset.mId, false))
            {
                // One match is enough to give the whole import a new bank name. The search ends
                // there, since a second match would look for yet another free name.
                bank = MakeUniqueBankName(bank);
                break;
            }
    // The bank becomes a folder and an image file name.
    if (!IsSingleFileNameComponent(bank) || ValidateName(bank) != 0)
    {
        PRESET_LOG(eLogError, "Import : bank name not allowed: \"" << bank << "\"");
        return;
    }
    try
    {
        const fs::path folder = GetPacksImageFolder();
        const fs::path image = folder / mBankImageName;
        std::error_code error;
        if (fs::is_regular_file(image, error))
        {
            const fs::path target = folder / (bank + ".png");
            fs::rename(image, target, error);
            if (error)
            {
                // Across volumes: copy, then remove the original.
                std::error_code copyError;
                fs::copy_file(image, target, fs::copy_options::overwrite_existing, copyError);
                if (!copyError)
                    fs::remove(image, copyError);
                if (copyError)
                    PRESET_LOG(eLogError, "could not rename bank png file to "
                                              << bank << ".png " << copyError.message());
            }
        }
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError,
                   "could not rename bank png file to " << bank << ".png " << error.what());
    }
    for (PresetData& preset : inPresets)
    {
        // The bank has to be set before the lookup, which goes by the new identity. Earlier
        // presets of the loop are in the database by now, so a name repeated within the import can
        // be noticed too.
        preset.mId.mPack = bank;
        if (mPresetBrowserController &&
            mPresetBrowserController->IsPresetInDatabase(preset.mId, false))
            preset.mId.mName = MakeUniquePresetName(preset.mId.mName);
        preset.mId.mIsFactory = false;
        // This is set again for each preset, as SavePresetFileAndUpdatePresetList clears the flag
        // before it returns. Otherwise the list would be refreshed from the second save on.
        mSuppressListRefresh = true;
        if (!SavePresetFileAndUpdatePresetList(preset, 0, inKeepVersions, false).mOk)
            PRESET_LOG(eLogError, "Import : could not save to file " << preset.mId.ToString());
    }
    mSuppressListRefresh = false;
    if (mPresetBrowserController)
        mPresetBrowserController->RefreshPresetList(true, false);
}

// A record that matches the current preset's bank and name is replaced by the state captured from
// the live parameters, so edits not yet saved go into the bundle.
BundleExportResult IPresetManager::ExportPresets(const std::string& inBundlePath,
                                                 std::vector<PresetData> inPresets)
{
    if (mPresetParamWrapper)
    {
        for (PresetData& preset : inPresets)
            if (preset.mId.mPack == mCurrentPreset.mId.mPack &&
                preset.mId.mName == mCurrentPreset.mId.mName)
                preset = GetCurrentState(0);
    }
    return Export(inBundlePath, inPresets,
                  [this](const PresetData& inRecord, std::vector<FileToExport>& ioFiles)
                  {
                      PresetData record = inRecord;
                      ConvertPresetWithActions(record, ioFiles, false);
                  });
}

void IPresetManager::SetPresetsRootFolder(const std::string& inFolder)
{
    if (!IsAbsolutePath(inFolder))
    {
        PRESET_LOG(eLogError, "presets root folder must be absolute: \"" << inFolder << "\"");
        return;
    }
    mPresetsRootFolder = ToNativeSeparators(inFolder);
    // File paths are built as root, "/" and folder, so trailing slashes are cut: "/presets//"
    // becomes "/presets". A lone "/" is kept.
    while (mPresetsRootFolder.size() > 1 && mPresetsRootFolder.back() == '/')
        mPresetsRootFolder.pop_back();
}

std::string IPresetManager::GetTempFolder() const
{
    const std::string root = GetDefaultFileRoot();
    // An empty root gives an empty result and not "/tmp", so that WriteTempFile refuses instead of
    // writing at the top of the file system.
    return root.empty() ? std::string() : root + "/tmp";
}

// The four temporary exports end here. A written file is noted in mTempExports, from which
// RemoveTempFolder works later, and outPath is set only on success.
bool IPresetManager::WriteTempFile(std::string& outPath, PresetData inPreset, bool inInBankFolder)
{
    const std::string folderText = GetTempFolder();
    if (folderText.empty() || !IsSingleFileNameComponent(inPreset.mId.mName) ||
        (inInBankFolder && !IsSingleFileNameComponent(inPreset.mId.mPack)))
    {
        PRESET_LOG(eLogError,
                   "could not export to the temporary folder: " << inPreset.mId.ToString());
        return false;
    }
    const fs::path folder = folderText;
    std::error_code error;
    if (mTempExports.mFolder != folder)
        mTempExports = TempExports{folder, false, {}};
    // mCreated becomes true only when the folder was made here, and it later lets RemoveTempFolder
    // delete the whole tree. Further exports find the folder and leave the flag alone. As
    // symlink_status looks at a link itself, a link in this place counts as existing.
    if (!fs::exists(fs::symlink_status(folder, error)))
    {
        fs::create_directories(folder, error);
        mTempExports.mCreated = !error;
    }
    const fs::path path = inInBankFolder ? folder / inPreset.mId.mPack / inPreset.mId.mName
                                         : folder / inPreset.mId.mName;
    if (!PresetData::WritePresetFile(path.string(), inPreset))
        return false;
    mTempExports.mFiles.push_back(path);
    outPath = ToNativeSeparators(path.string());
    return true;
}

bool IPresetManager::ExportStateToTempFile(std::string& outPath)
{
    return WriteTempFile(outPath, GetCurrentState(0), false);
}

bool IPresetManager::ExportPartToTempFile(std::string& outPath, uint32_t inPart)
{
    PresetData state = GetCurrentState(inPart);
    state.ConvertSolvarraSlotToPluginSingle(inPart, false);
    return WriteTempFile(outPath, std::move(state), false);
}

bool IPresetManager::ExportPresetToTempFile(std::string& outPath, const PresetData& inPreset)
{
    return WriteTempFile(outPath, inPreset, true);
}

bool IPresetManager::ExportFilePartToTempFile(std::string& outPath, uint32_t inPart,
                                              const std::string& inSourceFile, uint32_t inChild)
{
    PresetData preset;
    if (!PresetData::ReadPresetFile(inSourceFile, preset,
                                    kReadCheckAgainstFileSystem | kReadMigrate))
        return false;
    preset.ConvertSolvarraSlotToPluginSingle(inPart, inChild != 0);
    return WriteTempFile(outPath, std::move(preset), true);
}

// Deletes the temporary exports and then forgets them. A folder made by WriteTempFile goes with
// its contents; one that existed before loses the recorded files and the bank subfolders they
// leave empty. A link in place of the folder is no directory to symlink_status, so nothing is
// deleted through it.
bool IPresetManager::RemoveTempFolder()
{
    std::error_code error;
    bool removed = false;
    const fs::file_status status = fs::symlink_status(mTempExports.mFolder, error);
    if (mTempExports.mCreated && fs::is_directory(status))
        removed = fs::remove_all(mTempExports.mFolder, error) > 0;
    else if (fs::is_directory(status))
    {
        // A folder that was there before: only what the exports wrote goes.
        for (const fs::path& file : mTempExports.mFiles)
        {
            // An export written twice under one name is listed twice; the second entry finds no
            // file any more and is passed over.
            if (fs::is_regular_file(fs::symlink_status(file, error)))
                removed = fs::remove(file, error) || removed;
            const fs::path parent = file.parent_path();
            // The temporary folder itself is kept, while a bank subfolder goes once it is empty.
            // On an error is_empty gives false, so the subfolder stays.
            if (parent != mTempExports.mFolder && fs::is_empty(parent, error))
                fs::remove(parent, error);
        }
    }
    mTempExports = TempExports{};
    return removed;
}

bool IPresetManager::PresetFileExists(const PresetDataId& inId) const
{
    const std::string root = GetDefaultFileRoot();
    if (root.empty())
        return false;
    try
    {
        std::error_code error;
        return fs::exists(
            inId.GetFilePath(root + "/" + InstrumentFolder(inId.mInstrumentId), inId.mIsFactory),
            error);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::optional<PresetData> IPresetManager::ReadPresetFromDatabase(const PresetDataId& inId) const
{
    if (!mPresetBrowserController)
        return std::nullopt;
    const std::string path = mPresetBrowserController->GetPresetFilePath(inId);
    PresetData preset;
    if (path.empty() ||
        !PresetData::ReadPresetFile(path, preset, kReadCheckAgainstFileSystem | kReadMigrate))
        return std::nullopt;
    return preset;
}

// A preset saved with an equal or older version passes and a newer one is refused. An
// inInstrumentId of 0 skips the check, and for kSolvarraInstrumentId the versions of the parts are
// compared instead of the preset's own.
bool IPresetManager::IsPresetVersionSupported(const PresetData& inPreset,
                                              uint32_t inInstrumentId) const
{
    if (inInstrumentId == 0)
        return true;
    auto newer = [](const std::string& inSaved, const std::string& inInstalled)
    { return ParseMajorMinor(inSaved) > ParseMajorMinor(inInstalled); };
    if (inInstrumentId == kSolvarraInstrumentId)
    {
        for (const PresetDataId& part : inPreset.mPartIds)
        {
            if (part.mInstrumentId == 0)
                continue;
            const std::string installed =
                RequirePresetParamWrapper().GetInstrumentVersion(part.mInstrumentId);
            if (installed.empty())
                return true;
            if (newer(part.mInstrumentVersion, installed))
                return false;
        }
        return true;
    }
    const std::string installed =
        RequirePresetParamWrapper().GetInstrumentVersion(inPreset.mId.mInstrumentId);
    return installed.empty() || !newer(inPreset.mId.mInstrumentVersion, installed);
}
} // namespace Talvesk::JuceTalveskLib
