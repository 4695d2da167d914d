// Writes on single presets: whether a save-as, a rename or a move may go ahead (and why not),
// the saving of the current preset, edited information applied to a preset file and its row,
// and deleting the selected presets.
//
// A preset's name and bank become path components below the presets root: a name that is not
// one file-name component is refused, and no write replaces another preset's file.
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "constants/PresetQueryFragments.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kExistingPresetMessage =
    "You are trying to update to an existing preset.\nOperation not permitted.";
// Compares the files themselves and not the spelling of their paths. The callers use this to tell
// a real clash from a preset meeting itself, for instance when only the case of a name changes on
// a file system that ignores case. If the comparison fails, as with a missing file, the answer is
// false.
bool IsSameFile(const fs::path& inA, const fs::path& inB)
{
    std::error_code error;
    return fs::equivalent(inA, inB, error) && !error;
}

uint64_t LastWriteSecondsOr(const fs::path& inPath, uint64_t inFallback)
{
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(inPath, error);
    if (error)
        return inFallback;
    // The file clock may count from another epoch than the system clock, so the time is converted
    // before seconds are taken. A time before 1970 would wrap to a huge unsigned number, hence the
    // fallback.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::file_clock::to_sys(written).time_since_epoch())
                             .count();
    return seconds < 0 ? inFallback : static_cast<uint64_t>(seconds);
}
} // namespace

// Answers whether the save may go ahead and changes no preset. A selection of two or more rows is
// judged as a move of presets to another bank, anything else as a save of one preset with its name
// and bank.
bool PresetBrowserController::CheckPresetSaveTarget(const PresetSaveInfo& inTarget,
                                                    const PresetSaveInfo& inSource,
                                                    std::string& outMessage)
{
    if (RefuseEditOfReadOnlyFolder("The save of " + inTarget.mName, &outMessage))
        return false;
    const bool soundDesign = mManager.IsSoundDesignMode();
    PresetDataId target(inTarget.mName, inTarget.mBankName);
    int64_t instrument = 0;
    // The key arrives as text. Text that doesn't parse, zero, negative numbers and values above 32
    // bits, such as 4294967296, become 0 instead of being cut off to some other instrument.
    target.mInstrumentId = ParseKeyText(inSource.mInstrumentKey, instrument) && instrument > 0 &&
                                   instrument <= UINT32_MAX
                               ? static_cast<uint32_t>(instrument)
                               : 0;
    target.mIsFactory = soundDesign;
    IResultListView* list = mBrowserView ? mBrowserView->GetResultList() : nullptr;
    const bool single = list == nullptr || list->GetSelectedRows().size() < 2;
    // A bank of a reserved name made before stays usable; no new one gets such a name.
    const int32_t bankCode =
        BankExists(target.mPack) ? ValidatePathName(target.mPack) : ValidateBankName(target.mPack);
    const int32_t nameCode = ValidatePathName(target.mName);
    if (!single)
    {
        // Nothing would move in these cases: the bank field still holds the multiple-selection
        // text, the bank is unchanged, or there are no keys. They pass before the bank name is
        // validated.
        if (target.mPack == PresetQueryFragments::kMultipleSelectionName ||
            target.mPack == inSource.mBankName || inSource.mKeys.empty())
            return true;
        if (bankCode != 0)
        {
            outMessage = GetNameValidationErrorMessage(bankCode, "bank");
            return false;
        }
        // Each preset keeps its name and changes only its bank, so each new place is checked. One
        // clash refuses the whole selection.
        for (const std::string& key : inSource.mKeys)
        {
            PresetDataId moved = GetPresetIdFromPath(GetPresetFilePathFromKey(key));
            moved.mPack = target.mPack;
            if (soundDesign)
                moved.mIsFactory = true;
            // Looks in the database and on disk, because a file can exist without a row.
            if (PresetExistsInBank(moved, true) || mManager.PresetFileExists(moved))
            {
                outMessage =
                    "You are trying to move a multiple selection, but one of the preset is "
                    "already existing.\nOperation not permitted.";
                return false;
            }
        }
        return true;
    }
    // The bank name is judged only if it changes, so a preset can stay in a bank whose name would
    // be refused today. The preset name below is treated the same way.
    if (target.mPack != inSource.mBankName)
    {
        if (bankCode != 0)
        {
            outMessage = GetNameValidationErrorMessage(bankCode, "bank");
            return false;
        }
        if (!soundDesign && target.mPack == kFactoryBankName)
        {
            outMessage = "This bank name is not allowed.";
            return false;
        }
    }
    if (target.mName != inSource.mName && nameCode != 0)
    {
        outMessage = GetNameValidationErrorMessage(nameCode, "preset");
        return false;
    }
    const PresetDataId& current = mManager.GetCurrentPreset().mId;
    const bool known = PresetExistsInBank(target, true);
    // Catches a file at the target that the database doesn't know, if the target bank differs from
    // the current preset's bank. Files with a row are handled by the two tests after this one.
    if (mManager.PresetFileExists(target) && !known && target.mPack != current.mPack)
    {
        outMessage = kExistingPresetMessage;
        return false;
    }
    // In sound design mode the target counts as factory, so a user preset of the same name and
    // bank would land on a factory one. This case comes before the general test to give its more
    // exact message.
    if (soundDesign && !inSource.mIsFactory && known)
    {
        outMessage = "You are trying to save a modified USER preset under a FACTORY preset with "
                     "the SAME PRESET and BANK name.\nOperation not permitted.";
        return false;
    }
    // A known target is accepted only if it is the current preset itself. With "Lead" in bank
    // "Live" loaded, saving to "Lead" in "Live" passes, while an existing "Lead" in "Stage" is
    // refused.
    if (known && !(target.mName == current.mName && target.mPack == current.mPack))
    {
        outMessage = kExistingPresetMessage;
        return false;
    }
    return true;
}

bool PresetBrowserController::CheckSaveTarget(const PresetDataId& inId, const std::string& inPath,
                                              std::string& outMessage)
{
    if (RefuseEditOfReadOnlyFolder("The save of " + inPath, &outMessage))
        return false;
    // A bank folder (or a folder above it) that is a link to elsewhere would take the file out
    // of the presets root, where the browser never finds it.
    std::string resolved;
    // Must run before the link test, whose message reports the resolved path filled in here.
    if (!mModel->ResolvePresetPath(inPath, resolved))
    {
        outMessage = "The preset cannot be saved to " + inPath +
                     ": it leads out of the presets folder " + mModel->GetDatabaseFolder() + ".";
        return false;
    }
    // Saving writes a new file in the place of the old one: a link there would be replaced.
    std::error_code error;
    // symlink_status looks at the link itself, where status would follow it and report the file
    // behind it. A path that doesn't exist yet isn't a link and passes, so new presets can be
    // saved.
    if (fs::is_symlink(fs::symlink_status(inPath, error)))
    {
        outMessage = "The preset " + inPath + " is a link to " + resolved +
                     ": it is not replaced. Save the preset under another name.";
        return false;
    }
    if (!BankExists(inId.mPack) && ValidateBankName(inId.mPack) == kReservedBankName)
    {
        outMessage = GetNameValidationErrorMessage(kReservedBankName, "bank");
        return false;
    }
    return true;
}

// Chooses which preset identity a save is about and corrects the part number to match.
// ioNeedsSaveAs is only ever raised here, never cleared, so the caller has to start it at false.
PresetDataId PresetBrowserController::PrepareSaveTarget(int32_t& ioPart, bool& ioNeedsSaveAs)
{
    const PresetData& current = mManager.GetCurrentPreset();
    // Recorded before ioPart is adjusted, so the event describes what was asked for.
    mManager.AddStatsEventContent("Preset", ioPart != 0 ? "Save As Part" : "Save As",
                                  current.mId.ToJson(), 1);
    PresetDataId target = current.mId;
    if (current.mId.mInstrumentId == kSolvarraInstrumentId)
    {
        // For a multi, part 0 means the whole preset and part 2 means mPartIds[1]. A number beyond
        // the parts leaves the target as the multi itself.
        if (current.mId.mMode == kModeMulti)
        {
            if (ioPart != 0 && ioPart <= static_cast<int32_t>(current.mPartIds.size()))
                target = current.mPartIds[static_cast<size_t>(ioPart - 1)];
        }
        else
        {
            // Outside multi mode the save always concerns part 1, whatever was asked, and takes
            // that part's identity if there is one.
            ioPart = 1;
            if (!current.mPartIds.empty())
                target = current.mPartIds.front();
        }
    }
    else
        ioPart = 0;
    // A factory preset can't be overwritten outside sound design mode, except for one that belongs
    // to a playlist.
    if (target.mIsFactory && !mManager.IsSoundDesignMode() && target.mPlaylistPreset == 0)
    {
        TLOG("preset", eLogNotice, "can t save factory preset, use save as instead");
        ioNeedsSaveAs = true;
    }
    if (target.mName.empty() || target.mPack.empty())
    {
        TLOG("preset", eLogNotice,
             "can t save preset with no name or bank or type, use save as instead p b t "
                 << target.ToString());
        ioNeedsSaveAs = true;
    }
    return target;
}

void PresetBrowserController::SaveCurrentPreset(int32_t inMode)
{
    if (mToolbar == nullptr || mManager.IsCurrentPresetUnverified())
        return;
    mToolbar->Save(inMode, 0);
}

// Part 0 saves the preset as a whole, a higher number one of its parts. The record is built from
// the current preset with the target's identity, and a failure while building it is logged and
// reported as false before anything is saved.
bool PresetBrowserController::SaveEditedPreset(const PresetDataId& inTarget, int32_t inPart)
{
    if (inPart < 0)
        return false;
    PresetData content;
    try
    {
        content =
            PresetData::MakeSlotIdentityRecord(inTarget, mManager.GetCurrentPreset(),
                                               static_cast<uint32_t>(inPart), kOwnInstrumentKey);
    }
    catch (const std::exception& inError)
    {
        TLOG("preset", eLogError, "Preset not saved: " << inError.what());
        return false;
    }
    // The name and bank become the file's path.
    const PresetDataId& id =
        inPart == 0 ? content.mId : content.mPartIds[static_cast<size_t>(inPart - 1)];
    // A name such as "a/b" would add a folder level to the path, so name and bank must each be a
    // single component.
    if (id.mName.empty() || id.mPack.empty() || !IsSingleFileNameComponent(id.mName) ||
        !IsSingleFileNameComponent(id.mPack))
        return false;
    return mManager.SaveCurrentPreset(content, static_cast<uint32_t>(inPart), true);
}

bool PresetBrowserController::UpdatePresetFromInfo(const PresetSaveInfo& inInfo,
                                                   const std::string& inKey,
                                                   bool inTakeCharacteristics,
                                                   std::string* outMessage)
{
    std::string message;
    bool updated = false;
    try
    {
        // The read-only test comes first and, through the short circuit, keeps the edit from
        // starting. The message is handed out whatever the result, which replaces the text of an
        // earlier attempt.
        updated = !RefuseEditOfReadOnlyFolder("The edit of preset " + inKey, &message) &&
                  ApplyPresetInfo(inInfo, inKey, inTakeCharacteristics, message);
    }
    catch (const fs::filesystem_error& inError)
    {
        // The file kept its name and its row is unchanged.
        message = std::string("The preset could not be renamed: ") + inError.what();
        TLOG("Preset", eLogError, message);
    }
    if (outMessage != nullptr)
        *outMessage = message;
    return updated;
}

// Changes the file first and the database afterwards. Until the new file is written, each refusal
// after the rename has to undo it, so a new early return in that stretch needs undoRename too.
bool PresetBrowserController::ApplyPresetInfo(const PresetSaveInfo& inInfo,
                                              const std::string& inKey, bool inTakeCharacteristics,
                                              std::string& outMessage)
{
    int64_t key = 0;
    if (!ParseKeyText(inKey, key))
    {
        TLOG("Preset", eLogError,
             "Failed to convert '" << inKey << "' to an int. "
                                   << "not a decimal key");
        return false;
    }
    PresetBrowserModel& model = *mModel;
    Database& database = model.GetDatabase();
    // What the database holds now, used to see which fields really change and to fill in the
    // designer or artist if the edit leaves them open.
    const PresetSaveInfo stored = LoadPresetSaveInfo(database, {inKey});
    // Read, rewritten, renamed and moved only through its resolved path inside the presets root.
    std::string resolved;
    if (!model.ResolvePresetPath(stored.mFilePath, resolved))
    {
        TLOG("Preset", eLogError, "Error Can't read preset File " << stored.mFilePath);
        return false;
    }
    std::error_code error;
    fs::path path(resolved);
    const std::string designer =
        inInfo.mSoundDesigner.empty() ? stored.mSoundDesigner : inInfo.mSoundDesigner;
    std::map<std::string, std::vector<std::string>> characteristics;
    // Read from the database, not from the edit. They go into the file only if
    // inTakeCharacteristics is set, so the caller's changes to them must already be in the tables.
    database.execute(SqlStatement(PresetQueryFragments::kPresetCharacteristicsByKeyQuery).Bind(key),
                     [&](int inColumns, char** inValues, char**)
                     {
                         if (inColumns >= 2 && inValues[0] && inValues[1])
                             characteristics[inValues[1]].emplace_back(inValues[0]);
                         return 0;
                     });
    PresetData preset;
    if (stored.mFilePath.empty() ||
        !PresetData::ReadPresetFile(path.string(), preset, kReadCheckAgainstFileSystem))
    {
        TLOG("Preset", eLogError, "Error Can't read preset File " << path.generic_string());
        return false;
    }
    PresetDataId& id = preset.mId;
    const bool soundDesign = mManager.IsSoundDesignMode();
    if (soundDesign)
        id.mIsFactory = true;
    const fs::path originalPath = path;
    bool isCurrent = false;
    // Decided while the file still has its old name: after the rename the remembered path could
    // name a missing file, and IsSameFile would say false. A playlist preset is compared with the
    // current playlist entry, another one with the model's current path.
    if (id.mPlaylistPreset != 0)
        isCurrent = mManager.GetCurrentPreset().mId.mPlaylistPreset != 0 && mPlaylists &&
                    IsSameFile(mPlaylists->GetEntryPath(mPlaylists->GetCurrentItemIndex()), path);
    else
        isCurrent = !model.GetCurrentPath().empty() && IsSameFile(model.GetCurrentPath(), path);

    // The rename, refused when another preset's file has the new name.
    const std::string newName = inInfo.mName;
    // An empty name means that the name stays. The last test skips the rename if the file already
    // bears the new name and just the row is behind.
    if (!newName.empty() && newName != stored.mName && path.filename() != newName)
    {
        if (!IsSingleFileNameComponent(newName) || ValidateName(newName) != 0)
        {
            outMessage = GetNameValidationErrorMessage(ValidatePathName(newName), "preset");
            return false;
        }
        const fs::path renamed = path.parent_path() / newName;
        // An existing file at the new name is a clash unless it is this very file, so changing
        // "lead" to "Lead" works where the file system ignores case.
        if (fs::exists(renamed, error) && !IsSameFile(renamed, path))
        {
            outMessage = "A preset named " + newName + " already exists in this bank.";
            return false;
        }
        // This overload throws on failure, and UpdatePresetFromInfo catches it. Nothing else has
        // been changed by then.
        fs::rename(path, renamed);
        path = renamed;
    }
    // Undoes the rename when a later step fails: the file and its row stay together.
    const auto undoRename = [&]
    {
        // The lambda sees the variables by reference, so it compares the path as it is when called
        // and does nothing if no rename took place.
        if (path != originalPath)
        {
            std::error_code ignored;
            fs::rename(path, originalPath, ignored);
        }
    };
    if (!newName.empty())
        id.mName = newName;
    if (!inInfo.mSoundDesigner.empty())
        id.mSoundDesigner = inInfo.mSoundDesigner;
    IResultListView* list = mBrowserView ? mBrowserView->GetResultList() : nullptr;
    const bool single = list == nullptr || list->GetSelectedRows().size() < 2;
    // The artist's row, none without an artist.
    std::optional<std::string> artist;
    // There are three outcomes. The no-artist flag empties the field and the row. An empty text in
    // a multiple edit, or with no artist stored, leaves the file's field alone and keeps the
    // stored name. Otherwise the text is taken over, so in a single edit an empty text replaces a
    // stored artist.
    if (inInfo.mNoArtist)
        id.mArtist.clear();
    else if (inInfo.mArtist.empty() && (!single || stored.mArtist.empty()))
        artist = stored.mArtist;
    else
    {
        id.mArtist = inInfo.mArtist;
        artist = inInfo.mArtist;
    }
    if (!inInfo.mTypeName.empty())
        id.mType = inInfo.mTypeName;
    if (!inInfo.mSubtypeName.empty())
        id.mSubtype = inInfo.mSubtypeName;
    if (inTakeCharacteristics)
        id.mCharacteristics = characteristics;
    id.mTimeLastSave = static_cast<uint64_t>(NowSeconds());
    // In a single edit an empty comment is a real value and clears the old one. In a multiple edit
    // it means that each preset keeps its own.
    const bool updateComment = single || !inInfo.mComment.empty();
    if (updateComment)
        id.mComment = inInfo.mComment;
    // Compared with the bank in the file, and before id.mPack is overwritten below; later the two
    // would be equal and no move would be seen.
    const bool bankChanged = !inInfo.mBankName.empty() && inInfo.mBankName != id.mPack;
    if (bankChanged)
        id.mPack = inInfo.mBankName;

    fs::path target;
    // A playlist preset gets the new bank name in its data, but its file isn't moved.
    if (bankChanged && id.mPlaylistPreset == 0)
    {
        fs::path folder;
        if (!BankFolder(id.mInstrumentId, id.mIsFactory, id.mPack, folder))
        {
            undoRename();
            outMessage = GetNameValidationErrorMessage(ValidatePathName(id.mPack), "bank");
            return false;
        }
        // A failure is only logged here; whether the edit goes on is decided by the write to the
        // target.
        fs::create_directories(folder, error);
        if (error)
            TLOG("preset", eLogError,
                 "Cannot create bank folder " << folder.string() << ": " << error.message());
        target = folder / id.mName;
        if (fs::exists(target, error) && !IsSameFile(target, path))
        {
            undoRename();
            outMessage = "A preset named " + id.mName + " already exists in bank " + id.mPack + ".";
            return false;
        }
    }
    else
        target = fs::weakly_canonical(path, error);
    // If the write fails the old file hasn't been removed yet, and undoing the rename gives it
    // back its former name.
    if (!PresetData::WritePresetFile(target.string(), preset))
    {
        undoRename();
        outMessage = "The preset could not be written to " + target.generic_string() + ".";
        TLOG("preset", eLogError, outMessage);
        return false;
    }
    // The old file goes only after the new one is written, so a failure before this point can't
    // lose the preset. The comparison prevents deleting the file just written if both paths lead
    // to it. If the removal fails, that is logged and the edit still counts.
    if (bankChanged && !IsSameFile(target, path))
    {
        fs::remove(path, error);
        if (error)
            TLOG("preset", eLogError,
                 "Cannot remove " << path.string() << " after its move: " << error.message());
    }
    // If the edited preset is the loaded one, the model's current path must follow the file, or
    // later comparisons would look for the old place.
    if (isCurrent)
    {
        PresetRow row;
        row.mId = id;
        model.SetCurrentPreset(row, MakeComparablePath(target, true), -1);
        if (mBrowserView != nullptr)
            mManager.SetCurrentPresetId(id, id.mInstrumentId);
    }
    // The row and the tag files follow the file; met by a lock they do once it ends.
    const std::string oldComparable = MakeComparablePath(originalPath, false);
    const std::string newComparable = MakeComparablePath(target, true);
    // The work may run after this method has returned, so the lambda holds copies of the values it
    // needs. Through this it reads the model and the playlists as they are when it runs.
    WriteOrDefer(
        "The edit of preset " + newComparable,
        [this, key, id, inInfo, designer, artist, single, updateComment, bankChanged, target,
         oldComparable, newComparable, newName]
        {
            PresetBrowserModel& rows = *mModel;
            PresetBrowserModel::PresetRowUpdate update;
            update.mSoundDesigner = std::to_string(rows.GetOrInsertSoundDesigner(designer));
            // The favorite flag is set only in a single edit, so editing several presets at once
            // doesn't spread one value over them.
            update.mSetFavorite = single;
            update.mFavorite = inInfo.mFavorite == "1";
            update.mSetComment = updateComment;
            update.mComment = inInfo.mComment;
            update.mMode = std::to_string(id.mMode);
            update.mType = inInfo.mTypeKey;
            update.mSubtype = inInfo.mSubtypeKey;
            // A new bank may have no row yet, so its key is looked up or created from the name.
            // Otherwise the key that came with the edit is used.
            update.mPack = bankChanged
                               ? std::to_string(rows.GetOrInsertPack(id.mPack, id.mIsFactory))
                               : inInfo.mBankKey;
            update.mVariation = inInfo.mVariationKey;
            update.mArtist = std::to_string(artist ? rows.GetOrInsertArtist(*artist) : 0);
            update.mName = newName;
            update.mFilePath = target.string();
            update.mHidden = id.mPlaylistPreset != 0;
            rows.SetInstrumentFields(update, id);
            // Runs after SetInstrumentFields has completed the update and before the tags are
            // read, since those are looked up by the new path. The time is that of the file on
            // disk, or the save time if it can't be read.
            rows.UpdatePresetId(key, LastWriteSecondsOr(target, id.mTimeLastSave), update);
            // Every change of the file's path is followed by the tag files that name it.
            if (oldComparable != newComparable && mPlaylists)
                for (const std::string& tag : rows.GetPresetTags(newComparable))
                    mPlaylists->ReplacePresetPathInTag(tag, oldComparable, newComparable);
        });
    // True says that the file was written; the database rows may still be waiting at this point.
    return true;
}

void PresetBrowserController::DeleteSelectedPresets()
{
    // The selection consists of row indices, so it is turned into paths before the first deletion
    // can shift the rows.
    DeletePresets(mModel->GetPresetPathsFromIndices(mModel->GetSelection()));
}

void PresetBrowserController::DeletePresets(const std::vector<std::string>& inPaths)
{
    PresetBrowserModel& model = *mModel;
    if (inPaths.empty())
        return;
    // Remembered before the refresh, so that the preset now at the same position can be selected
    // and loaded afterwards.
    int32_t current = model.GetCurrentIndex();
    // The key is looked up for each path just before its deletion, and the list is refreshed once
    // after the loop instead of after each preset.
    for (const std::string& path : inPaths)
        DeletePreset(model.GetPresetKeyFromPath(path), path);
    RefreshPresetList(true, true);
    const int32_t count = static_cast<int32_t>(model.GetResults().size());
    // Steps back if the last row went away: with 5 results and index 4, one deletion leaves 4
    // results and the index becomes 3. If nothing is left, 0 becomes -1 and no preset is loaded.
    // An index further past the end also selects nothing.
    if (current == count)
        --current;
    if (current >= 0 && current < count)
    {
        SelectRowsInView({current}, true);
        LoadResultAt(current);
    }
}
} // namespace Talvesk::JuceTalveskLib
