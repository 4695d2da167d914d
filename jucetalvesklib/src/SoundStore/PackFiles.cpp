/*
 * Turns a downloaded pack in a staging folder into installed files, and can take recorded files
 * out again later. InstallPackFolder first plans the whole install without touching the
 * destination's existing entries, then CarryOut performs the plan and undoes it on failure. Both
 * rely on a JSON record per pack, whose keys such as "Samples/Kick/a.wav" say which files belong
 * to that pack; RemoveRecordedFiles works from the same record. The staging helpers and the side
 * file reader and writer stand beside this path and report failures through the log. Existing
 * entries are mostly examined with symlink_status, so a link is seen as a link and not as what it
 * points to.
 */
#include "jucetalvesklib/src/SoundStore/PackFiles.h"

#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/platform/Platform.h"
#include "basictools/text/TextHelpers.h"
#include "constants/UserPresetJsonKeys.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace PackKeys = ::Talvesk::UserPresetJsonKeys;

// Streaming a path writes it in double quotes with inner quotes and backslashes escaped, so spaces
// or odd characters in a name stay visible in the log.
std::string Quoted(const fs::path& inPath)
{
    std::ostringstream stream;
    stream << inPath;
    return stream.str();
}
} // namespace

// Only picks a name; CreateStagingFolder makes the folder. Ids are drawn until one is unused, and
// because symlink_status does not follow links, a dangling link also counts as taken.
std::string MakeStagingFolderPath()
{
    const std::string common = Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData);
    if (common.empty())
    {
        TLOG("soundstore", eLogError,
             "SoundStoreController: failed to get temporary directory path: no application data "
             "folder");
        return {};
    }
    try
    {
        const fs::path base = fs::path(common) / "Talvesk" / "tmp";
        for (;;)
        {
            const fs::path candidate = base / GenerateIdFromPattern("%%%%-%%%%-%%%%-%%%%");
            if (fs::symlink_status(candidate).type() == fs::file_type::not_found)
                return candidate.string();
        }
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG("soundstore", eLogError,
             "SoundStoreController: failed to get temporary directory path: " << inError.what());
        return {};
    }
}

// An empty path, which is what MakeStagingFolderPath returns on failure, is ignored. The caller
// gets no result: a failed creation shows only in the log.
void CreateStagingFolder(const std::string& inPath)
{
    if (inPath.empty())
        return;
    std::error_code error;
    if (!fs::is_directory(inPath, error))
    {
        fs::create_directories(inPath, error);
        if (error)
            TLOG("init", eLogError,
                 "SoundStoreController: failed to create temporary directory: " << error.message());
    }
}

// The empty check matches the failure value of MakeStagingFolderPath. Removal is best effort, its
// error is dropped, and links inside the folder are deleted as links without touching what they
// point to.
void RemoveStagingFolder(const std::string& inPath)
{
    if (inPath.empty())
        return;
    std::error_code error;
    fs::remove_all(inPath, error);
}

// Copies a file directly and a folder by calling itself for each child. Failures become a false
// result instead of an exception, so one bad entry does not stop its siblings from being copied.
bool CopyEntry(const fs::path& inEntry, const fs::path& inDestination)
{
    try
    {
        const fs::path target = inDestination / inEntry.filename();
        const fs::file_status entry = fs::symlink_status(inEntry);
        if (!fs::is_directory(entry) && !fs::is_regular_file(entry))
        {
            TLOG("soundstore", eLogError,
                 "Refused to copy " << Quoted(inEntry) << ": neither a file nor a folder");
            return false;
        }
        const fs::file_status existing = fs::symlink_status(target);
        // Must come before the copy: writing to a target that is a link would change the file the
        // link points to, which may lie outside inDestination.
        if (fs::is_symlink(existing))
        {
            TLOG("soundstore", eLogError,
                 "Refused to copy " << Quoted(inEntry) << ": the target " << Quoted(target)
                                    << " is a link");
            return false;
        }
        if (fs::is_directory(entry))
        {
            // A file in the way of a folder is deleted without asking, which is why this function
            // is only fit for the staging tree.
            if (fs::exists(existing) && !fs::is_directory(existing))
                fs::remove(target);
            if (!fs::is_directory(target))
                fs::create_directories(target);
            bool ok = true;
            // The recursive call stands left of the && so that it still runs after an earlier
            // child failed; swapping the operands would skip the remaining children.
            for (const fs::directory_entry& child : fs::directory_iterator(inEntry))
                ok = CopyEntry(child.path(), target) && ok;
            return ok;
        }
        // The entry is a regular file from here on. It may replace another regular file, but not a
        // folder or a special file.
        if (fs::exists(existing) && !fs::is_regular_file(existing))
        {
            TLOG("soundstore", eLogError,
                 "Refused to copy " << Quoted(inEntry) << ": the target " << Quoted(target)
                                    << " is a folder or a special file");
            return false;
        }
        fs::copy_file(inEntry, target, fs::copy_options::overwrite_existing);
        return true;
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG("soundstore", eLogError, "Error when copying file:" << inError.what());
        return false;
    }
}

// A source that is missing, or is itself a link to a folder, gives false before anything is
// copied. A failed entry is logged and the rest still follow, so false can mean a partial copy.
bool CopyFolderContents(const fs::path& inSource, const fs::path& inDestination)
{
    try
    {
        if (!fs::is_directory(fs::symlink_status(inSource)))
            return false;
        bool ok = true;
        for (const fs::directory_entry& entry : fs::directory_iterator(inSource))
            if (!CopyEntry(entry.path(), inDestination))
            {
                TLOG("soundstore", eLogError,
                     "Failed to copy " << Quoted(entry.path()) << " to " << Quoted(inDestination));
                ok = false;
            }
        return ok;
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG("soundstore", eLogError, "Error when copying file:" << inError.what());
        return false;
    }
}

// A folder that is already missing counts as success. If the path is a link, only the link is
// removed.
bool RemoveFolder(const fs::path& inFolder)
{
    std::error_code error;
    if (fs::symlink_status(inFolder, error).type() == fs::file_type::not_found)
        return true;
    fs::remove_all(inFolder, error);
    if (error)
    {
        TLOG("soundstore", eLogError,
             "Failed to remove folder " << inFolder.string() << " : " << error.message()
                                        << " (error code " << error.value() << ")");
        return false;
    }
    return true;
}

bool IsPlainFolder(const fs::path& inPath)
{
    std::error_code error;
    return fs::symlink_status(inPath, error).type() == fs::file_type::directory;
}

namespace
{
// The files a pack installed, as "Presets/...", "Shared/..." or "Samples/..." relative to
// their destination. Only these may be replaced by a later install of the same pack.
using InstalledFiles = std::set<std::string>;

// Maps a pack name to its record, for example "Foo" to "Foo.json" in the records folder. The name
// goes into the path as given, so it has to be a single file name component.
fs::path InstalledFilesRecord(const fs::path& inFolder, const std::string& inPackName)
{
    return inFolder / (inPackName + ".json");
}

// A record that cannot be read counts as empty: the install then replaces nothing.
InstalledFiles ReadInstalledFiles(const fs::path& inRecord)
{
    std::string bytes;
    // A missing record is the normal state before a first install and is not logged. Any other
    // read failure is thrown below so that it shares the log line with bad JSON, a missing "files"
    // key or entries that are not strings.
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(inRecord.string(), Platform::kMaxSettingsFileBytes, bytes);
    if (status == Platform::FileReadStatus::eMissing)
        return {};
    try
    {
        if (status != Platform::FileReadStatus::eRead)
            throw std::runtime_error("unreadable");
        return nlohmann::json::parse(bytes).at("files").get<InstalledFiles>();
    }
    catch (const std::exception& inError)
    {
        TLOG("soundstore", eLogError,
             "The record of installed pack files " << Quoted(inRecord) << " is not valid ("
                                                   << inError.what() << ")");
        return {};
    }
}

// Writes an object with one key, "files", holding the sorted list of keys. The error from creating
// the parent folder is ignored because the result of ReplaceFile alone decides success.
bool WriteInstalledFiles(const fs::path& inRecord, const InstalledFiles& inFiles)
{
    std::error_code error;
    fs::create_directories(inRecord.parent_path(), error);
    const nlohmann::json document = {{"files", inFiles}};
    return Files::ReplaceFile(inRecord, document.dump(1)) == Files::ReplaceResult::eReplaced;
}

// What installing a staged pack does to its destinations, worked out before anything is
// touched: folders to make, files to copy, and files of the same pack that a folder replaces.
struct InstallPlan
{
    struct Copy
    {
        fs::path mSource;
        fs::path mTarget;
        // True when the target is a file this pack's record already lists; CarryOut then renames
        // over it instead of insisting that the name is free.
        bool mReplaces = false;
    };
    std::vector<fs::path> mFolders; // parents first
    std::vector<Copy> mCopies;
    // Files of this pack whose place a staged folder of the same name needs.
    std::vector<fs::path> mSetAside;
    // Record keys of the files to copy, including those already recorded; being a set, it merges
    // into the old record without duplicates.
    InstalledFiles mAdded;
    // Record keys of the files in mSetAside, to be dropped from the record.
    InstalledFiles mGone;
    // Once set it stays set. Planning goes on after a refusal so that further conflicts are logged
    // too, and the plan must then not be carried out.
    bool mRefused = false;
};

void Refuse(InstallPlan& ioPlan, const std::string& inPackName, const fs::path& inWhere,
            const char* inWhy)
{
    TLOG("soundstore", eLogError,
         "Refused to install pack " << inPackName << ": " << Quoted(inWhere) << " " << inWhy);
    ioPlan.mRefused = true;
}

// Any staged entry that is not a plain file or folder refuses the pack: a link is never
// followed, neither to copy its target nor to remove the staged copy afterwards.
void RefuseLinks(const fs::path& inPack, const std::string& inPackName, InstallPlan& ioPlan)
{
    if (!IsPlainFolder(inPack))
    {
        Refuse(ioPlan, inPackName, inPack, "is not a folder");
        return;
    }
    // The recursive iterator does not descend into linked folders by default, so a link is
    // reported once and nothing behind it is visited.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(inPack))
    {
        const fs::file_status status = entry.symlink_status();
        if (!fs::is_directory(status) && !fs::is_regular_file(status))
            Refuse(ioPlan, inPackName, entry.path(), "is a link or a special file");
    }
}

// Walks the staged tree beside its destination and sorts each entry into the plan, changing
// nothing on disk. inKey grows with the path: from "Presets", a folder "Bass" holding "a.json"
// gives the key "Presets/Bass/a.json", which is looked up in inOwn.
void PlanFolder(const fs::path& inSource, const fs::path& inTarget, const std::string& inKey,
                const std::string& inPackName, const InstalledFiles& inOwn, InstallPlan& ioPlan)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(inSource))
    {
        const std::string name = entry.path().filename().string();
        const fs::path target = inTarget / name;
        const std::string key = inKey + "/" + name;
        std::error_code error;
        const fs::file_status existing = fs::symlink_status(target, error);
        const bool missing = existing.type() == fs::file_type::not_found;
        // Being listed is not enough: if a link or folder now stands where the recorded file was,
        // it is not treated as the pack's own.
        const bool own = fs::is_regular_file(existing) && inOwn.count(key) != 0;
        // A target that does not exist may set the error code as well, so an error refuses the
        // pack only when the type is not "not found".
        if (error && !missing)
            Refuse(ioPlan, inPackName, target, "cannot be examined");
        else if (fs::is_directory(entry.symlink_status()))
        {
            // An existing real folder is merged into and not listed in mFolders, so a rollback
            // will not remove it. A link to a folder does not pass this test and is refused below.
            if (fs::is_directory(existing))
            {
                PlanFolder(entry.path(), target, key, inPackName, inOwn, ioPlan);
                continue;
            }
            if (!missing && !own)
            {
                Refuse(ioPlan, inPackName, target, "exists and is not a folder");
                continue;
            }
            if (own)
            {
                ioPlan.mSetAside.push_back(target);
                ioPlan.mGone.insert(key);
            }
            // Added before the recursion, which keeps parents ahead of their children; CarryOut
            // creates one level at a time and depends on that order.
            ioPlan.mFolders.push_back(target);
            PlanFolder(entry.path(), target, key, inPackName, inOwn, ioPlan);
        }
        else if (missing || own)
        {
            ioPlan.mCopies.push_back({entry.path(), target, own});
            ioPlan.mAdded.insert(key);
        }
        else
            Refuse(ioPlan, inPackName, target, "exists and was not installed by this pack");
    }
}

// The plan carried out; on any failure everything it made is removed again and the files it
// set aside come back, so the destinations are as they were (files of this pack that were
// already replaced keep the staged version).
bool CarryOut(const InstallPlan& inPlan, const fs::path& inRecord, const InstalledFiles& inOwn,
              bool inHadRecord)
{
    // These lists record what has been done so far, so that the rollback undoes just those steps.
    std::vector<std::pair<fs::path, fs::path>> setAside;
    std::vector<fs::path> madeFolders;
    std::vector<std::pair<fs::path, fs::path>> temporaries; // temporary, target
    std::vector<fs::path> madeFiles;
    bool recordWritten = false;
    try
    {
        // Renamed away rather than deleted, which frees the name for a folder and still lets the
        // rollback restore the file. The pair is stored only after the rename succeeded.
        for (const fs::path& target : inPlan.mSetAside)
        {
            const fs::path aside = Files::TemporaryPathFor(target);
            fs::rename(target, aside);
            setAside.emplace_back(target, aside);
        }
        // create_directory returns false for a folder that already exists, so one that appeared
        // since planning is not claimed and survives a rollback.
        for (const fs::path& folder : inPlan.mFolders)
            if (fs::create_directory(folder))
                madeFolders.push_back(folder);
        for (const InstallPlan::Copy& copy : inPlan.mCopies)
        {
            const fs::path temporary = Files::TemporaryPathFor(copy.mTarget);
            // Listed before the copy starts, so a partly written temporary is also cleaned up.
            // Copying everything first means that a full disk, for instance, fails before any
            // target is replaced.
            temporaries.emplace_back(temporary, copy.mTarget);
            fs::copy_file(copy.mSource, temporary);
        }
        // Old keys minus mGone plus mAdded. With "Presets/A" and "Presets/B" recorded and B now a
        // folder holding x, the result is "Presets/A" and "Presets/B/x". Recorded files that the
        // new pack no longer contains stay listed.
        InstalledFiles record = inOwn;
        for (const std::string& gone : inPlan.mGone)
            record.erase(gone);
        record.insert(inPlan.mAdded.begin(), inPlan.mAdded.end());
        // Set before the write so that a failed attempt is rolled back too. The record is written
        // before files reach their targets: if the process stops midway, files already placed are
        // listed and a later install can replace them.
        recordWritten = true;
        if (!WriteInstalledFiles(inRecord, record))
            throw std::runtime_error("the record of installed files " + Quoted(inRecord) +
                                     " could not be written");
        for (size_t index = 0; index < inPlan.mCopies.size(); ++index)
        {
            // The loop above added one temporary per copy in the same order, so one index fits
            // both lists.
            const auto& [temporary, target] = temporaries[index];
            if (inPlan.mCopies[index].mReplaces)
            {
                fs::rename(temporary, target);
                continue;
            }
            // A link of the copy, not a rename: a file that appeared meanwhile stays.
            std::error_code error;
            fs::create_hard_link(temporary, target, error);
            if (error == std::errc::file_exists)
                throw std::runtime_error(Quoted(target) + " appeared during the install");
            // Hard links can fail for other reasons, such as a file system without them. The name
            // is then checked by hand and the temporary renamed into place.
            if (error)
            {
                if (fs::symlink_status(target).type() != fs::file_type::not_found)
                    throw std::runtime_error(Quoted(target) + " appeared during the install");
                fs::rename(temporary, target);
            }
            // Only new files are listed; replaced ones take the continue above, because removing
            // them in a rollback would leave the pack without either version.
            madeFiles.push_back(target);
            // After a hard link this drops the second name and the file lives on under its target.
            // After the rename there is nothing left to remove, which is no error.
            fs::remove(temporary);
        }
        for (const auto& aside : setAside)
            fs::remove(aside.second);
        return true;
    }
    catch (const std::exception& inError)
    {
        TLOG("soundstore", eLogError, "Error when copying file:" << inError.what());
    }
    // The order matters: fs::remove deletes a folder only when it is empty, so files and
    // temporaries go first, then folders from the deepest up, and only then are the names free for
    // the set-aside files. Errors are ignored so that each step is still tried.
    std::error_code ignored;
    for (const fs::path& file : madeFiles)
        fs::remove(file, ignored);
    for (const auto& temporary : temporaries)
        fs::remove(temporary.first, ignored);
    for (auto folder = madeFolders.rbegin(); folder != madeFolders.rend(); ++folder)
        fs::remove(*folder, ignored);
    for (const auto& [target, aside] : setAside)
        fs::rename(aside, target, ignored);
    if (recordWritten)
    {
        // An earlier record gets its old keys back; a first install leaves no record behind.
        if (inHadRecord)
            WriteInstalledFiles(inRecord, inOwn);
        else
            fs::remove(inRecord, ignored);
    }
    return false;
}
} // namespace

bool RemoveRecordedFiles(const fs::path& inRecordsFolder, const std::string& inPackName,
                         const std::string& inPrefix, const fs::path& inDestination)
{
    std::error_code error;
    const fs::path record = InstalledFilesRecord(inRecordsFolder, inPackName);
    // Without a usable pack name or a record there is nothing known to remove, which counts as
    // success.
    if (!IsSingleFileNameComponent(inPackName) ||
        fs::symlink_status(record, error).type() == fs::file_type::not_found)
        return true;
    std::string destination;
    if (!ResolveComparablePath(inDestination, destination))
        return true;
    InstalledFiles rest = ReadInstalledFiles(record);
    const std::string head = inPrefix + "/";
    std::set<fs::path> folders;
    bool removedAll = true;
    for (auto key = rest.begin(); key != rest.end();)
    {
        // A starts-with test: for "Samples" the head is "Samples/", so "Samples/Kick/a.wav" gives
        // "Kick/a.wav", while "Samples2/x" and "Presets/y" give an empty string and stay in the
        // record.
        const std::string relative = key->rfind(head, 0) == 0 ? key->substr(head.size()) : "";
        if (relative.empty())
        {
            ++key;
            continue;
        }
        const fs::path file = inDestination / relative;
        std::string folder;
        std::string below;
        // The record is a file on disk: each of its paths must lie below the destination.
        if (HasDotComponent(relative) || !ResolveComparablePath(file.parent_path(), folder) ||
            !PathBelowFolder(folder + "/" + file.filename().string(), destination, below))
        {
            TLOG("soundstore", eLogError,
                 "The record of pack " << inPackName << " names " << Quoted(file)
                                       << " outside " << Quoted(inDestination) << ": kept");
            ++key;
            continue;
        }
        const fs::file_status status = fs::symlink_status(file, error);
        // Anything else found in the file's place, such as a link or a folder, is turned into an
        // error so that it stays on disk, its key stays in the record and the result becomes
        // false.
        if (fs::is_regular_file(status))
            fs::remove(file, error);
        else if (status.type() != fs::file_type::not_found)
            error = std::make_error_code(std::errc::not_supported);
        if (error)
        {
            TLOG("soundstore", eLogError,
                 "Pack " << inPackName << ": " << Quoted(file) << " not removed ("
                         << error.message() << ")");
            error.clear();
            removedAll = false;
            ++key;
            continue;
        }
        // Collects each folder above the removed file, relative to the destination:
        // "Kick/Deep/a.wav" adds "Kick/Deep" and "Kick". The loop ends at the empty path, so the
        // destination itself is not a candidate.
        for (fs::path parent = fs::path(relative).parent_path(); !parent.empty();
             parent = parent.parent_path())
            folders.insert(parent);
        key = rest.erase(key);
    }
    // Deepest first: a folder the pack's files left empty goes, any other stays.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
    {
        const fs::path path = inDestination / *folder;
        if (fs::is_directory(fs::symlink_status(path, error)) && fs::is_empty(path, error))
            fs::remove(path, error);
        error.clear();
    }
    // What is left are keys of other prefixes and files that were kept. Failing to rewrite the
    // record is logged but does not change the result.
    if (rest.empty())
        fs::remove(record, error);
    else if (!WriteInstalledFiles(record, rest))
        TLOG("soundstore", eLogError, "The record " << Quoted(record) << " was not rewritten");
    return removedAll;
}

bool InstallPackFolder(const fs::path& inStagingFolder, const std::string& inPackName,
                       const PackDestinations& inDestinations, const InstrumentRenames& inRenames)
{
    try
    {
        const fs::path pack = inStagingFolder / inPackName;
        const fs::path presets = pack / "Presets";
        const fs::path samples = pack / "Samples";
        const fs::path shared = pack / "Shared";
        InstallPlan plan;
        // A staged "Presets" that is a link passes the second test on purpose, so that RefuseLinks
        // reports it as a link and not as a missing folder.
        if (fs::is_symlink(fs::symlink_status(pack)))
            Refuse(plan, inPackName, pack, "is a link");
        else if (!fs::is_directory(fs::symlink_status(presets)) &&
                 !fs::is_symlink(fs::symlink_status(presets)))
        {
            TLOG("soundstore", eLogError,
                 "Error when installing preset pack: folder \"" << Quoted(presets)
                                                                << "\" not found.");
            return false;
        }
        else
            RefuseLinks(pack, inPackName, plan);
        if (plan.mRefused)
            return false;

        // Names are gathered first because the next loop creates and deletes folders in the
        // directory being listed.
        std::vector<std::string> instruments;
        for (const fs::directory_entry& entry : fs::directory_iterator(presets))
            if (fs::is_directory(entry.symlink_status()))
                instruments.push_back(entry.path().filename().string());
        for (const std::string& instrument : instruments)
        {
            const auto rename = inRenames.find(instrument);
            if (rename == inRenames.end())
                continue;
            TLOG("soundstore", eLogWarning,
                 "Deprecated instrument " << rename->first << ", move presets into "
                                          << rename->second);
            fs::create_directories(presets / rename->second);
            // The old folder goes only when everything in it was copied. Otherwise it remains
            // staged and is installed under its old name as well.
            if (CopyFolderContents(presets / rename->first, presets / rename->second))
                fs::remove_all(presets / rename->first);
        }

        const fs::path record = InstalledFilesRecord(inDestinations.mRecordsFolder, inPackName);
        // Tells the rollback whether to restore a record or delete the new one; an empty key set
        // alone could not tell a missing record from an empty one.
        const bool hadRecord = fs::symlink_status(record).type() != fs::file_type::not_found;
        const InstalledFiles own = ReadInstalledFiles(record);
        const bool hasShared = IsPlainFolder(shared);
        const bool hasSamples = IsPlainFolder(samples);
        // An empty destination marks a part to skip, either because the pack lacks it or because
        // no folder was given for it.
        const std::pair<fs::path, fs::path> roots[] = {
            {presets, inDestinations.mPresetsRoot},
            {shared, hasShared ? inDestinations.mSharedFolder : fs::path()},
            {samples, hasSamples ? inDestinations.mSamplesFolder : fs::path()}};
        for (const auto& [source, destination] : roots)
        {
            if (destination.empty())
                continue;
            // The destinations themselves may be links the user made; only what is below them
            // is checked.
            if (source != presets)
                fs::create_directories(destination);
            if (!fs::is_directory(destination))
                Refuse(plan, inPackName, destination, "is not a folder");
            else
                PlanFolder(source, destination, source.filename().string(), inPackName, own, plan);
        }
        // All parts are planned before any is carried out, so a conflict among the samples also
        // keeps the presets from being installed.
        if (plan.mRefused || !CarryOut(plan, record, own, hadRecord))
        {
            TLOG("soundstore", eLogError, "Error when installing downloaded preset pack.");
            return false;
        }
        // The install is complete by now, so a failed cleanup is logged by RemoveFolder and does
        // not change the result.
        RemoveFolder(presets);
        if (hasShared)
            RemoveFolder(shared);
        if (hasSamples)
            RemoveFolder(samples);
        return true;
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG("soundstore", eLogError,
             "Error when installing downloaded preset pack:" << inError.what());
        return false;
    }
}

// Fills a local record and assigns it at the end, so ioRecord is unchanged on failure. The version
// is required and must be a string; the preview flag may be absent, in which case ioRecord
// receives the default and not its earlier value.
bool ParsePresetPackFile(const fs::path& inPath, JsonData::PresetPack& ioRecord)
{
    std::string bytes;
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(inPath.string(), Platform::kMaxSettingsFileBytes, bytes);
    if (status == Platform::FileReadStatus::eMissing)
        return false;
    try
    {
        if (status != Platform::FileReadStatus::eRead)
            throw std::runtime_error("unreadable");
        const nlohmann::json document = nlohmann::json::parse(bytes);
        JsonData::PresetPack record;
        record.version = document.at(std::string(PackKeys::kVersionKey)).get<std::string>();
        if (const auto flag = document.find(std::string(PackKeys::kIsPreviewKey)); flag != document.end())
        {
            if (!flag->is_boolean())
                throw std::invalid_argument(std::string("type must be boolean, but is ") +
                                            flag->type_name());
            record.is_preview = flag->get<bool>();
        }
        ioRecord = record;
        return true;
    }
    catch (const std::exception& inError)
    {
        TLOG_AT("preset", eLogError,
                "[INVALID JSON] The json file is not valid " << inPath.string() << " ("
                                                             << inError.what() << ")");
        return false;
    }
}

// Writes just these two keys, so other content of the old file is not carried over. A failed
// replacement is thrown to share the log line with JSON errors, for example a version that is not
// valid UTF-8.
bool SerializePresetPackFile(const fs::path& inPath, const JsonData::PresetPack& inRecord)
{
    std::error_code error;
    if (!fs::is_regular_file(inPath, error))
        return false;
    try
    {
        const nlohmann::json document = {
            {std::string(PackKeys::kIsPreviewKey), inRecord.is_preview},
            {std::string(PackKeys::kVersionKey), inRecord.version}};
        if (Files::ReplaceFile(inPath, document.dump()) == Files::ReplaceResult::eReplaced)
            return true;
        throw std::runtime_error("not written");
    }
    catch (const std::exception& inError)
    {
        TLOG_AT("preset", eLogError,
                "[INVALID JSON] The json data is not valid " << inPath.string() << " "
                                                             << inError.what());
        return false;
    }
}
} // namespace Talvesk::JuceTalveskLib
