// User banks: creating one, copying presets into a bank, renaming and deleting a bank with its
// folders, image and rows, and the "Copy To Bank" menu with its "New bank" dialog.
//
// A bank name becomes a folder and a file name: one that is not a single file-name component is
// refused, every removal stays inside its parent folder, a rename never merges into an existing
// folder, and files the database does not know are moved with their bank, never deleted.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "constants/PresetIdentityNames.h"
#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/SoundStore/PackFiles.h"
#include "jucetalvesklib/src/dialogs/MessagePopupBase.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/TextBox.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace fs = std::filesystem;

// Caps what can be typed in the "New bank" dialog. A name that arrives another way does not pass
// through this limit; ValidateBankName judges it.
constexpr size_t kBankNameMaxLength = 256;
// The icon font's glyph of a new bank.
constexpr const char* kNewBankIcon = "\xEE\xA8\x92";

// The path in double quotes, an ampersand before every double quote or ampersand in it.
std::string Quoted(const fs::path& inPath)
{
    // For example, the path R&B comes out as "R&&B" with its quotes. The ampersand is the escape
    // sign, so it must be escaped itself, or an escaped quote could not be told from an ampersand
    // followed by the closing quote.
    std::string quoted = "\"";
    for (const char c : inPath.string())
    {
        if (c == '"' || c == '&')
            quoted += '&';
        quoted += c;
    }
    return quoted + "\"";
}

void LogRemovalError(const fs::path& inPath, const std::error_code& inError)
{
    TLOG("preset", eLogError,
         "Failed to remove:`" << Quoted(inPath) << "` with error:`" << inError.message() << "`");
}

bool BankNameAllowed(const std::string& inName)
{
    // ValidateBankName returns a code, and 0 means accepted. CreateBankFromDialog calls it
    // directly instead, because it needs the code to choose its message.
    return ValidateBankName(inName) == 0;
}

std::string Lower(std::string inText)
{
    // Works one byte at a time. The cast to unsigned char is needed because std::tolower is
    // undefined for negative values, which a plain char holds for bytes above 127 on many
    // platforms.
    for (char& c : inText)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return inText;
}

bool HasName(const std::vector<std::string>& inNames, const std::string& inName)
{
    // An exact comparison in which case counts. A caller that wants to ignore case has to lower
    // both sides first, as IsReservedSharedFolderName does.
    return std::find(inNames.begin(), inNames.end(), inName) != inNames.end();
}
} // namespace

bool IsReservedSharedFolderName(const std::string& inName)
{
    // Built once, on the first call, and kept for the life of the program. A name added to the
    // instrument catalogue later would not be seen here.
    static const std::vector<std::string> reserved = []
    {
        // The fixed names must be written in lower case, since the lookup lowers only the name it
        // is asked about. The loop adds the full name of each instrument for both values of the
        // generation flag and leaves out empty names, so an empty string is not reserved.
        std::vector<std::string> names = {"x64", "controllers", "images"};
        for (int32_t key = 0; key < kInstrumentCount; ++key)
            for (const bool generation : {true, false})
                if (std::string name = GetInstrumentFullName(key, generation); !name.empty())
                    names.push_back(Lower(std::move(name)));
        return names;
    }();
    // Lowered in the same way as the list, so that "Images" and "IMAGES" are both found as
    // "images".
    return HasName(reserved, Lower(inName));
}

std::string PresetBrowserController::GetPacksImageFolder() const
{
    // A folder set on the controller wins over the program-wide one.
    if (!mPacksImageFolder.empty())
        return mPacksImageFolder;
    try
    {
        return ::Talvesk::GetPacksImageFolder();
    }
    catch (const std::exception& inError)
    {
        // A missing image folder is no error for a bank. The empty string returned here tells
        // RenameUserBankFiles and DeleteUserBankFiles to leave out their image step.
        TLOG("preset", eLogDebug, "No bank images folder: " << inError.what());
        return {};
    }
}

bool PresetBrowserController::BankFolder(uint32_t inInstrumentKey, bool inFactory,
                                         const std::string& inBank, fs::path& outFolder) const
{
    // Builds root / instrument / factory or user folder / bank and touches nothing on disk.
    // outFolder is written only when the result is true, so a caller must test the result before
    // using it.
    const std::string root = mModel->GetDatabaseFolder();
    const std::string instrument =
        GetInstrumentFullName(static_cast<int32_t>(inInstrumentKey), true);
    // Each part must be present. An empty instrument name would drop one level, and the path would
    // then name a folder directly below the root that belongs to no instrument.
    if (root.empty() || instrument.empty() || !IsSingleFileNameComponent(inBank))
        return false;
    outFolder = fs::path(root) / instrument /
                (inFactory ? PresetIdentityNames::kFactoryName : PresetIdentityNames::kUserName) /
                inBank;
    return true;
}

void PresetBrowserController::RemoveInsideRoot(const fs::path& inPath, const fs::path& inRoot,
                                               bool inRecursive)
{
    // Checks the place first, then the kind of entry, then removes. Each refusal is logged and the
    // method returns nothing, so callers carry on with their other removals.
    std::error_code error;
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as
    // present and reaches the checks below. An entry that does not exist is left without a log
    // line.
    if (!fs::exists(fs::symlink_status(inPath, error)))
        return;
    // The entry itself is removed, never what a link of that name points to: its folder must
    // resolve inside the root.
    std::string folder;
    std::string root;
    std::string below;
    if (!ResolveComparablePath(inPath.parent_path(), folder) ||
        !ResolveComparablePath(inRoot, root) ||
        !PathBelowFolder(folder + "/" + inPath.filename().string(), root, below))
    {
        TLOG("preset", eLogError,
             "Not removed, outside " << inRoot.string() << ": " << inPath.string());
        return;
    }
    // Built from the resolved folder, not from inPath, so that what is removed is the same path
    // that was just compared with the root.
    const fs::path entry = fs::path(folder) / inPath.filename();
    if (fs::is_symlink(fs::symlink_status(entry, error)))
    {
        TLOG("preset", eLogError, "Not removed, a link: " << inPath.string());
        return;
    }
    // fs::remove takes a folder only when it is empty. With inRecursive false, a bank folder that
    // still holds files therefore stays, and the error is logged below.
    if (inRecursive)
        fs::remove_all(entry, error);
    else
        fs::remove(entry, error);
    if (error)
        LogRemovalError(inPath, error);
}

bool PresetBrowserController::CreateUserBank(const std::string& inName, std::string& outFolder)
{
    // Asked before anything is created. The text names the refused action, so each editing method
    // passes its own.
    if (RefuseEditOfReadOnlyFolder("The new bank " + inName))
        return false;
    fs::path folder;
    // The name is checked twice for two reasons: BankNameAllowed applies the naming rules, and
    // BankFolder makes sure that the name stays one path component. The folder belongs to this
    // product's own instrument.
    if (!BankNameAllowed(inName) || !BankFolder(kOwnInstrumentKey, false, inName, folder))
    {
        TLOG("preset", eLogError, "Bank name refused: " << inName);
        return false;
    }
    // Set before the folder is looked for, so a caller also gets the path when the method returns
    // false because the folder is already there.
    outFolder = folder.string();
    std::error_code error;
    // A file in the way throws, while a folder of that name just returns false below.
    // CreateBankFromDialog depends on the difference: it gives up on the exception but goes on to
    // copy after a plain false.
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
        throw std::runtime_error("Cannot create pack: Path already exists and is not a directory");
    if (fs::is_directory(folder, error))
        return false;
    fs::create_directories(folder, error);
    if (error)
    {
        TLOG("preset", eLogError,
             "Cannot create bank folder " << folder.string() << ": " << error.message());
        return false;
    }
    // The write may run after this method has returned, when a lock keeps the database busy, so
    // the name is captured by value. The folder exists on disk before its row is written.
    WriteOrDefer("The new bank " + inName,
                 [this, inName] { mModel->GetOrInsertPack(inName, false); });
    // These three refreshes, in this order, also end CopyPresetsToBank, RenameUserBank and
    // DeleteUserBank. A new kind of bank edit needs them too, or the browser goes on showing the
    // old state.
    UpdateSmartFilledControllers(true);
    RefreshActiveFilters();
    RefreshPresetList(true, true);
    return true;
}

bool PresetBrowserController::WritePresetToBank(PresetData inPreset, const std::string& inBank)
{
    // The preset is taken by value because its identity is changed in place here. The caller's
    // preset keeps its old bank.
    PresetDataId& id = inPreset.mId;
    id.mPack = inBank;
    // Origin 1 lists the user's banks, and a name that is not in it is marked as factory. The mark
    // matters for the disk as well, since MakePresetFilePath uses it to build the path.
    id.mIsFactory = !HasName(GetBankNamesByOrigin(1), inBank);
    // Both names become parts of the path, so each must be a single file-name component before a
    // path is made from them.
    if (!IsSingleFileNameComponent(inBank) || !IsSingleFileNameComponent(id.mName))
        return false;
    // A preset of that name in that bank is never overwritten.
    if (PresetExistsInBank(id, true))
        return false;
    // The path is built from the identity and then resolved against the presets root. Only the
    // resolved form is used for writing and for the row.
    const fs::path path = MakePresetFilePath(id);
    std::string resolved;
    if (!mModel->ResolvePresetPath(path.string(), resolved))
        return false;
    std::error_code error;
    // The error is not tested here: if the folder could not be made, the write below fails and the
    // method returns false.
    fs::create_directories(fs::path(resolved).parent_path(), error);
    // The order matters, since the file is written only when nothing of that name exists. A link
    // with a missing target also counts as taken.
    if (fs::exists(fs::symlink_status(resolved, error)) ||
        !PresetData::WritePresetFile(resolved, inPreset))
        return false;
    // Taken now, so that a deferred write still records the time at which the file was saved and
    // not the time at which the database became free.
    const uint64_t saved = static_cast<uint64_t>(NowSeconds());
    WriteOrDefer("The copy of preset " + id.mName + " into bank " + inBank,
                 [this, id, resolved, saved] { mModel->AddOrUpdatePreset(id, resolved, saved); });
    return true;
}

void PresetBrowserController::CopyPresetsToBank(const std::string& inBank,
                                                const std::vector<std::string>& inPaths)
{
    // Asked once for the whole batch, so one attempt gives one refusal and not one for each
    // preset.
    if (RefuseEditOfReadOnlyFolder("The copy into bank " + inBank))
        return;
    for (const std::string& path : inPaths)
    {
        PresetData preset;
        std::string resolved;
        // A path that does not resolve below the presets root, or a file that does not read, is
        // passed over and the loop goes on with the next one.
        if (mModel->ResolvePresetPath(path, resolved) &&
            PresetData::ReadPresetFile(resolved, preset,
                                       kReadCheckAgainstFileSystem | kReadMigrate))
            WritePresetToBank(std::move(preset), inBank);
    }
    // Done once after the loop, so that a large selection does not rebuild the list for each
    // preset.
    UpdateSmartFilledControllers(true);
    RefreshActiveFilters();
    RefreshPresetList(true, true);
}

std::vector<std::string> PresetBrowserController::GetUserBankNames()
{
    std::vector<std::string> names;
    // The callback appends the first column of each row to names. The query asks for no order, so
    // callers must not count on one.
    mModel->GetDatabase().execute("SELECT name FROM Packs WHERE factory = 0",
                                  &CollectFirstColumnCallback, &names);
    return names;
}

MenuSection
PresetBrowserController::GetCopyToBankMenuSection(const std::vector<std::string>& inPaths,
                                                  Widgets::IMessagePopup* inMessagePopup,
                                                  Dialogs::TextInputPopup* inTextPopup)
{
    std::vector<MenuSectionItem> items;
    // Each menu entry holds its own copy of the bank name and the paths, because it runs long
    // after this method has returned. The controller is captured as a bare pointer and must
    // outlive the menu.
    for (const std::string& name : GetUserBankNames())
        items.push_back(
            {name, true, false, [this, name, inPaths] { CopyPresetsToBank(name, inPaths); }});
    // The two popups are kept as bare pointers until the entry is chosen, so they must still exist
    // then. Either may be null: without the text popup no dialog opens, and without the message
    // popup a refused name shows no message.
    items.push_back({"+ New Bank", true, false, [this, inPaths, inMessagePopup, inTextPopup] {
                         ShowNewBankDialog(inPaths, inMessagePopup, inTextPopup);
                     }});
    MenuSection section;
    section.mSubMenus.emplace("Copy To Bank", std::move(items));
    return section;
}

void PresetBrowserController::ShowNewBankDialog(const std::vector<std::string>& inPaths,
                                                Widgets::IMessagePopup* inMessagePopup,
                                                Dialogs::TextInputPopup* inTextPopup)
{
    if (inTextPopup == nullptr)
        return;
    if (inTextPopup->mTitle != nullptr)
        inTextPopup->mTitle->SetText("New bank");
    if (inTextPopup->mTitleIcon != nullptr)
        inTextPopup->mTitleIcon->SetText(kNewBankIcon);
    if (TextBox* box = inTextPopup->GetTextBox())
    {
        // Limits length and characters while the user types. It does not replace the check in
        // CreateBankFromDialog, which still validates the finished name.
        box->GetEditor().setInputRestrictions(static_cast<int>(kBankNameMaxLength),
                                              juce::String(std::string(SharedNameConstants::kNameCharacters)));
        box->SetTextBoxText("New bank");
    }
    // The callback hands back the result of CreateBankFromDialog: false for a refused name or for
    // a path that is taken by a file, true once the copy has been attempted.
    inTextPopup->mAcceptCallback = [this, inPaths, inMessagePopup](const std::string& inName)
    { return CreateBankFromDialog(inName, inPaths, inMessagePopup); };
    // The popup is passed in from outside, so a cancel callback left from an earlier use is
    // cleared before it is shown.
    inTextPopup->SetCancelCallback({});
    inTextPopup->Show();
}

bool PresetBrowserController::CreateBankFromDialog(const std::string& inName,
                                                   const std::vector<std::string>& inPaths,
                                                   Widgets::IMessagePopup* inMessagePopup)
{
    // CreateUserBank checks the name again but only logs a refusal. Checking here first is what
    // lets the user see the reason.
    const int32_t code = ValidateBankName(inName);
    if (code != 0)
    {
        if (inMessagePopup != nullptr)
        {
            inMessagePopup->SetType(Widgets::IMessagePopup::kError);
            // The title belongs to MessagePopupBase and not to the interface, so it is set only
            // when the popup is of that type.
            if (auto* popup = dynamic_cast<Dialogs::MessagePopupBase*>(inMessagePopup);
                popup && popup->mTitle)
                popup->mTitle->SetText("Cannot create bank");
            const std::string message = GetNameValidationErrorMessage(code, "bank");
            inMessagePopup->SetMessageText(message);
            // A code without a text gives an empty message, and the text line is then hidden.
            inMessagePopup->SetMessageTextVisible(!message.empty());
            inMessagePopup->FitToMessage(message);
            inMessagePopup->Show();
        }
        return false;
    }
    std::string folder;
    try
    {
        // The result is not used. When the bank's folder is there already, the method returns
        // false and the presets are still copied into that bank.
        CreateUserBank(inName, folder);
    }
    catch (const std::exception& inError)
    {
        TLOG("preset", eLogError, "Bank " << inName << " not created: " << inError.what());
        return false;
    }
    CopyPresetsToBank(inName, inPaths);
    return true;
}

bool PresetBrowserController::CheckBankRename(const std::string& inNew, const std::string& inOld,
                                              std::string& outError)
{
    // Puts both names into the form that CheckPresetSaveTarget expects, so a rename is judged by
    // the same check as a save. RenameUserBank does not call this; its own checks log but give the
    // user no text.
    PresetSaveInfo target;
    target.mBankName = inNew;
    PresetSaveInfo source;
    source.mBankName = inOld;
    source.mInstrumentKey = std::to_string(kOwnInstrumentKey);
    return CheckPresetSaveTarget(target, source, outError);
}

bool PresetBrowserController::RenameUserBank(const std::string& inOld, const std::string& inNew)
{
    // The factory test comes first, so renaming a factory bank returns before the read-only
    // refusal is asked for.
    if (IsFactoryBank(inOld, kOwnInstrumentKey) ||
        RefuseEditOfReadOnlyFolder("The rename of bank " + inOld))
        return false;
    const std::vector<std::string> users = GetBankNamesByOrigin(1);
    // The old name must be a user bank and the new one must not be. The old name is checked as a
    // path component too, because it comes from the database and is about to become a folder name.
    if (!HasName(users, inOld) || HasName(users, inNew) || !BankNameAllowed(inNew) ||
        !IsSingleFileNameComponent(inOld))
        return false;
    // Nothing moves when one of the new folders is taken.
    for (const PresetDataId& preset : GetPresetsByTypesAndPacks(2, inOld, 1, "", 105, "", {}, true))
    {
        fs::path folder;
        std::error_code error;
        // Tested for each preset because one bank can have presets of several instruments, each
        // with its own folder. One taken folder refuses the whole rename before any file is
        // touched.
        if (!BankFolder(preset.mInstrumentId, false, inNew, folder) || fs::exists(folder, error))
        {
            TLOG("preset", eLogError,
                 "Bank " << inOld << " not renamed: " << folder.string() << " exists");
            return false;
        }
    }
    RenameUserBankFiles(inOld, inNew);
    UpdateSmartFilledControllers(true);
    RefreshActiveFilters();
    RefreshPresetList(true, true);
    return true;
}

void PresetBrowserController::RenameUserBankFiles(const std::string& inOld,
                                                  const std::string& inNew)
{
    const std::string root = mModel->GetDatabaseFolder();
    if (root.empty() || !IsSingleFileNameComponent(inOld) || !IsSingleFileNameComponent(inNew))
        return;
    const std::string images = GetPacksImageFolder();
    // The rows and tag files follow the files once these moved (later, when a lock keeps them
    // from the database).
    std::vector<std::pair<std::string, std::string>> moves;
    for (const PresetDataId& preset : GetPresetsByTypesAndPacks(2, inOld, 1, "", 105, "", {}, true))
    {
        fs::path oldFolder;
        fs::path newFolder;
        // A row's name becomes a path below the bank folder: one file-name component only.
        if (!IsSingleFileNameComponent(preset.mName) ||
            !BankFolder(preset.mInstrumentId, false, inOld, oldFolder) ||
            !BankFolder(preset.mInstrumentId, false, inNew, newFolder))
            continue;
        std::error_code error;
        // The image is named after the bank alone and is shared by its instruments. The first pass
        // of the loop moves it, and later passes find no old image and do nothing.
        if (!images.empty())
        {
            const fs::path oldImage = fs::path(images) / (inOld + ".png");
            if (fs::exists(oldImage, error))
                fs::rename(oldImage, fs::path(images) / (inNew + ".png"), error);
            if (error)
                TLOG("preset", eLogDebug,
                     "No image found for this preset bank. error : " << error.message());
        }
        // The whole folder moves with the first preset of its instrument. Later presets of that
        // instrument find the old folder gone and only add their pair of paths below.
        if (fs::exists(oldFolder, error))
            fs::rename(oldFolder, newFolder);
        // The row's name is used as the file name just as it stands. Renaming bank "Pads" to
        // "Keys", a preset "Soft" gives the pair .../Pads/Soft and .../Keys/Soft, both in the
        // comparable form in which rows are stored.
        const std::string oldPath = MakeComparablePath(oldFolder / preset.mName, false);
        const std::string newPath = MakeComparablePath(newFolder / preset.mName, true);
        // The file's bank follows its folder.
        PresetData content;
        // The content read is not used. The read is made for its check against the file system,
        // which brings the bank stored in the file into line with its folder, so it must come
        // after the move.
        PresetData::ReadPresetFile(newPath, content, kReadCheckAgainstFileSystem);
        moves.emplace_back(oldPath, newPath);
    }
    // The list of moves and both names are captured by value, since this may run after the method
    // has returned.
    WriteOrDefer("The rename of bank " + inOld + " to " + inNew,
                 [this, moves, inOld, inNew]
                 {
                     for (const auto& [oldPath, newPath] : moves)
                     {
                         // The path is changed first because the tags are then looked up under the
                         // new path. Asking for them before this call would look for a path that
                         // no row has yet.
                         mModel->UpdatePresetFilePath(oldPath, newPath);
                         if (mPlaylists)
                             for (const std::string& tag : mModel->GetPresetTags(newPath))
                                 mPlaylists->ReplacePresetPathInTag(tag, oldPath, newPath);
                     }
                     mModel->RenamePack(inOld, inNew);
                 });
    // What is left in the old folder of the product (files the database does not know) moves
    // too; the old folder goes once it is empty.
    fs::path oldFolder;
    fs::path newFolder;
    if (!BankFolder(kOwnInstrumentKey, false, inOld, oldFolder) ||
        !BankFolder(kOwnInstrumentKey, false, inNew, newFolder))
        return;
    std::error_code error;
    if (!fs::is_directory(oldFolder, error))
        return;
    // With no new folder in the way, one rename moves everything. If that fails, the error is
    // cleared and the entries are moved one by one below.
    if (!fs::exists(newFolder, error))
    {
        fs::rename(oldFolder, newFolder, error);
        if (!error)
            return;
        error.clear();
    }
    fs::create_directories(newFolder, error);
    // With an error code, a folder that cannot be opened gives an iterator that is already at its
    // end, so the loop just does not run.
    for (const fs::directory_entry& entry : fs::directory_iterator(oldFolder, error))
    {
        const fs::path destination = newFolder / entry.path().filename();
        std::error_code moveError;
        // Checked because a rename may silently replace an existing file. An entry whose name is
        // taken stays where it was, and the loop goes on with the others.
        if (fs::exists(fs::symlink_status(destination, moveError)))
        {
            TLOG("preset", eLogError,
                 "Left in " << oldFolder.string() << ": " << destination.string() << " exists");
            continue;
        }
        fs::rename(entry.path(), destination, moveError);
        if (moveError)
            TLOG("preset", eLogError,
                 "Left in " << oldFolder.string() << ": " << moveError.message());
    }
    // Removes the folder only when it is empty, so an entry left behind above also keeps the old
    // folder, and the failure is logged.
    fs::remove(oldFolder, error);
    if (error)
        LogRemovalError(oldFolder, error);
}

bool PresetBrowserController::DeleteUserBank(const std::string& inName)
{
    // The factory bank is refused in either mode, before the lists are asked for.
    if (inName == kFactoryBankName || !HasName(GetBankNamesByOrigin(2), inName) ||
        RefuseEditOfReadOnlyFolder("The removal of bank " + inName))
        return false;
    // Outside sound-design mode only the user's own banks go.
    if (!mManager.IsSoundDesignMode() && !HasName(GetBankNamesByOrigin(1), inName))
        return false;
    // An exception is caught here so that the clean-up and the refreshes below still run, and the
    // browser shows what was really removed.
    try
    {
        DeleteUserBankFiles(inName, kOwnInstrumentKey);
    }
    catch (const std::exception& inError)
    {
        TLOG("preset", eLogError,
             "Failed to delete pack:`" << inName << "` with error:`" << inError.what() << "`");
    }
    WriteOrDefer("The clean-up after bank " + inName,
                 [this] { DeleteUnusedDatabaseEntries(true); });
    UpdateSmartFilledControllers(true);
    RefreshActiveFilters();
    RefreshPresetList(true, true);
    return true;
}

void PresetBrowserController::DeleteUserBankFiles(const std::string& inName,
                                                  uint32_t inInstrumentKey)
{
    const fs::path root = mModel->GetDatabaseFolder();
    if (root.empty() || !IsSingleFileNameComponent(inName))
    {
        TLOG("preset", eLogError, "Bank name refused: " << inName);
        return;
    }
    // In sound-design mode the factory rows and folders of that name go as well. The flag is read
    // once, so the query and the folder removal below agree.
    const bool factoryToo = mManager.IsSoundDesignMode();
    // The bank's rows in one read: a row names its file, never its name and bank, so that two
    // rows of one name (from two roots, say) each delete what they name, checked.
    SqlStatement query("SELECT pi.key_id, pi.file_path, pi.instrument_key FROM Preset_Id pi "
                       "INNER JOIN Packs p ON p.key_id = pi.pack WHERE p.name = ");
    // The name is bound and not pasted into the text, so a quote in it cannot change the
    // statement. Hidden rows are left out and keep their files.
    query.Bind(inName) << " AND pi.hide_in_browser = 0";
    if (!factoryToo)
        query << " AND p.factory = 0";
    // With a variation selected, only the rows of that variation are deleted.
    if (HasCurrentVariation())
        query << " AND pi.instrument_variation_key_id = " << std::to_string(mCurrentVariationKey);
    // For this one key no instrument condition is added, so the bank's presets of every instrument
    // are taken.
    if (inInstrumentKey != kSolvarraInstrumentId)
    {
        query << " AND pi.instrument_key = ";
        query.Bind(int64_t{inInstrumentKey});
    }
    struct Row
    {
        int64_t mKey = 0;
        std::string mPath;
        uint32_t mInstrument = 0;
    };
    std::vector<Row> rows;
    mModel->GetDatabase().execute(query,
                                  [&](int inColumns, char** inValues, char**)
                                  {
                                      Row row;
                                      int64_t instrument = 0;
                                      // A row without a path, or whose keys do not read as
                                      // numbers, is skipped and stays in the database. Missing key
                                      // texts are replaced by an empty string before they are
                                      // parsed.
                                      if (inColumns == 3 && inValues[1] &&
                                          ParseKeyText(inValues[0] ? inValues[0] : "", row.mKey) &&
                                          ParseKeyText(inValues[2] ? inValues[2] : "", instrument))
                                      {
                                          row.mPath = inValues[1];
                                          row.mInstrument = static_cast<uint32_t>(instrument);
                                          rows.push_back(std::move(row));
                                      }
                                      // Zero tells the database to go on with the next row, also
                                      // after a skipped one.
                                      return 0;
                                  });
    std::vector<std::string> instruments;
    std::vector<int64_t> gone;
    gone.reserve(rows.size());
    for (const Row& row : rows)
    {
        // Each instrument is noted once, whether or not its file can be removed, so that its bank
        // folder is tried below.
        const std::string instrument =
            GetInstrumentFullName(static_cast<int32_t>(row.mInstrument), true);
        if (!HasName(instruments, instrument))
            instruments.push_back(instrument);
        // A file that stays (it could not be removed) keeps its row; a row naming a file
        // outside the presets root goes, the file untouched.
        bool inside = false;
        // Three cases: a removed file gives up its row, a file outside the root gives up its row
        // but stays on disk, and a file inside that could not be removed keeps both.
        // RemovePresetFile reports through inside which of the last two applies.
        if (RemovePresetFile(std::to_string(row.mKey), row.mPath, inside) || !inside)
            gone.push_back(row.mKey);
    }
    if (!gone.empty())
        WriteOrDefer("The removal of bank " + inName + "'s presets",
                     [this, gone] { mModel->DeletePresetRows(gone, OwnTransactionAllowed()); });
    RemoveInsideRoot(root / (inName + ".json"), root, false);
    if (const std::string images = GetPacksImageFolder(); !images.empty())
    {
        const fs::path image = fs::path(images) / (inName + ".png");
        // The image manager is told to forget the image before its file goes.
        TalveskImageManager::GetInstance()->ForgetImage(image.generic_string());
        RemoveInsideRoot(image, images, false);
    }
    // Of the maker's shared folder only what the bank's pack installed there, as its record of
    // installed files says: a folder of that name may be the user's or the product's own.
    const std::string shared(PresetIdentityNames::kSharedName);
    RemoveRecordedFiles(root.parent_path() / kInstalledPacksFolderName, inName, shared,
                        root.parent_path() / shared);
    for (const std::string& instrument : instruments)
    {
        // An empty name would drop a level from the path and point at a folder outside any
        // instrument.
        if (instrument.empty())
            continue;
        // A folder that still holds files stays (logged).
        if (factoryToo)
            RemoveInsideRoot(root / instrument / PresetIdentityNames::kFactoryName / inName, root,
                             false);
        // Comes after the preset files were removed, since the folder can go only when it is
        // empty.
        RemoveInsideRoot(root / instrument / PresetIdentityNames::kUserName / inName, root, false);
    }
    // Queued after the removal of the preset rows. The pack's row goes only when no preset refers
    // to it any more, so hidden presets and files that could not be removed keep their bank.
    WriteOrDefer("The removal of bank " + inName,
                 [this, inName]
                 {
                     mModel->GetDatabase().execute(
                         SqlStatement("DELETE FROM Packs WHERE name = ").Bind(inName)
                         << " AND key_id NOT IN (SELECT pack FROM Preset_Id)");
                 });
}
} // namespace Talvesk::JuceTalveskLib
