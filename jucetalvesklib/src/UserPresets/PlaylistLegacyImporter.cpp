/*
 * Migrates zipped playlist projects of an older host into this instrument's preset tree, once per
 * data root. ImportLegacySVR drives the static helpers in a fixed order: list the projects, back
 * the folder up, then per project unpack, parse the concert XML, pick a free name, plan the copies
 * and make them. Data travels as a vector of LegacyPlaylist whose preset paths the planning step
 * rewrites from project-relative to their final place, while the PresetMovePlan carries the
 * matching source and target files. Deleting the projects folder comes last and is what stops a
 * later start from migrating again. Helpers log failures and report them as false; the map of
 * imported playlists is filled after a project's files are in place.
 */
#include "jucetalvesklib/src/UserPresets/PlaylistLegacyImporter.h"

#include <filesystem>
#include <iomanip>
#include <sstream>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/xml_tools.h"
#include "constants/PlaylistLegacyNames.h"
#include "jucetalvesklib/src/Json/StoredPaths.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/UserPresets/PlaylistArchive.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
namespace fs = std::filesystem;
namespace Names = PlaylistLegacyNames;
constexpr const char* kInitCategory = "init";

// Makes an owning string: a string_view has no guaranteed terminator, and the XML lookups below
// need c_str().
std::string Text(std::string_view inView)
{
    return std::string(inView);
}

// A path as the file-system library writes it: quoted, '&' before '"' and '&'.
std::string Quoted(const std::string& inPath)
{
    // For example, R&B "x" comes out as "R&&B &"x&"", outer quotes included.
    std::ostringstream stream;
    stream << std::quoted(inPath, '"', '&');
    return stream.str();
}

// Gives category and number instead of the message text, so a "generic" error of value 2 reads
// "generic:2".
std::string ErrorCodeText(const std::error_code& inError)
{
    return std::string(inError.category().name()) + ":" + std::to_string(inError.value());
}

// outFound separates a missing attribute from one present but empty; both give an empty string. It
// is overwritten on each call, so test it before the next lookup.
std::string AttributeValue(const xml_tools::Node* inNode, const char* inName, bool& outFound)
{
    const xml_tools::Attribute* attribute = inNode->first_attribute(inName);
    outFound = attribute != nullptr;
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// A relative path of a project that stays inside the folder it is relative to.
bool IsRelativeInside(const std::string& inPath)
{
    // Absolute paths are refused in both styles, a leading slash or backslash and a drive prefix
    // such as "C:". An empty path is refused too, since it would name the folder itself.
    if (inPath.empty() || inPath.front() == '/' || inPath.front() == '\\' ||
        (inPath.size() >= 2 && inPath[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= inPath.size())
    {
        // Walks the components, with both separators counting on every platform. For "a/../b" the
        // first round sees "a" (0 to 1), the second starts at 2, ends at 4, finds ".." and
        // refuses. A name such as "..a" passes because the whole component must equal "..".
        // Without a further separator, end becomes the size and the next start lies past it, which
        // ends the loop.
        const size_t end = std::min(inPath.find_first_of("/\\", start), inPath.size());
        if (inPath.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

PlaylistLegacyImporter::PlaylistLegacyImporter(std::string inDataRoot, std::string inPresetsRoot)
    : mDataRoot(std::move(inDataRoot)), mPresetsRoot(std::move(inPresetsRoot))
{
}

// ValidateName signals acceptance with 0. The second test matters because accepted names are
// joined into paths with "/", where a name of several components would reach another folder.
bool PlaylistLegacyImporter::IsAcceptedName(const std::string& inName)
{
    return ValidateName(inName) == 0 && IsSingleFileNameComponent(inName);
}

// Reads direct children of the root as playlists and their direct children as presets; elements of
// other names are passed over and take no position number. A missing required attribute throws, is
// caught below and fails the whole file. Playlists finished before that point stay in outInfo, so
// use the vector only when the result is true.
bool PlaylistLegacyImporter::ParseFromFile(std::vector<LegacyPlaylist>& outInfo,
                                           const std::string& inFile)
{
    outInfo.clear();
    TLOG_AT(kInitCategory, eLogInfo,
            " [ImportLegacySVR::ParseFromFile] Opening playlist XML file : " << inFile);
    try
    {
        std::error_code error;
        if (!fs::exists(inFile, error))
        {
            TLOG_AT(kInitCategory, eLogInfo,
                    " [ImportLegacySVR::ParseFromFile] File not found : " << inFile);
            return false;
        }
        xml_tools::Document document;
        std::string text;
        const xml_tools::Node* root = xml_tools::LoadXMLRootNode(inFile, document, text);
        if (root == nullptr)
        {
            TLOG_AT(kInitCategory, eLogError,
                    " [ImportLegacySVR::ParseFromFile] Error on opening playlist XML file : "
                        << inFile);
            return false;
        }
        const std::string playlistElement = Text(Names::kPlaylistElementName);
        const std::string presetElement = Text(Names::kPresetElementName);
        const std::string nameAttribute = Text(Names::kNameAttributeName);
        const std::string notesAttribute = Text(Names::kNotesAttributeName);
        const std::string pathAttribute = Text(Names::kPathAttributeName);
        int position = 0;
        for (const xml_tools::Node* node = root->first_node(playlistElement.c_str()); node;
             node = node->next_sibling(playlistElement.c_str()))
        {
            LegacyPlaylist playlist;
            playlist.position = position++;
            bool found = false;
            playlist.name = AttributeValue(node, nameAttribute.c_str(), found);
            if (!found)
                THROW_EXCEPTION("Attribute (" << nameAttribute << ") required not defined");
            // Notes are optional: found is deliberately not tested here, and a missing attribute
            // leaves them empty.
            playlist.notes = AttributeValue(node, notesAttribute.c_str(), found);
            int presetPosition = 0;
            for (const xml_tools::Node* item = node->first_node(presetElement.c_str()); item;
                 item = item->next_sibling(presetElement.c_str()))
            {
                LegacyPlaylistPreset preset;
                preset.position = presetPosition++;
                // The identifier is drawn here and not at copy time because UpdatePathPresetToMove
                // uses it as a folder name and the caller later gets it with the playlist; the two
                // must agree.
                preset.identifier = MakeEntryUuid();
                preset.path = AttributeValue(item, pathAttribute.c_str(), found);
                if (!found)
                    THROW_EXCEPTION("Attribute (" << pathAttribute << ") required not defined");
                preset.name = AttributeValue(item, nameAttribute.c_str(), found);
                if (!found)
                {
                    // Without a name attribute the last path component serves: "Keys/Lead" gives
                    // "Lead", and a path with no '/' is taken whole. Only '/' splits, so a
                    // backslash stays in the name and is left to IsAcceptedName.
                    const size_t slash = preset.path.rfind('/');
                    preset.name =
                        slash == std::string::npos ? preset.path : preset.path.substr(slash + 1);
                }
                playlist.presets.push_back(std::move(preset));
            }
            outInfo.push_back(std::move(playlist));
        }
        // A well-formed file without any playlist counts as a failure, so callers never go on with
        // an empty list.
        if (outInfo.empty())
        {
            TLOG(kInitCategory, eLogError,
                 "[ImportLegacySVR::ParseFromFile] Failed to parse playlist file, outInfo is empty"
                     << inFile);
            return false;
        }
        return true;
    }
    catch (const std::exception& inError)
    {
        TLOG_AT(kInitCategory, eLogError,
                "[ImportLegacySVR::ParseFromFile][XML] Error on parse playlist file "
                    << inFile << " : " << inError.what());
    }
    catch (...)
    {
        TLOG_AT(kInitCategory, eLogError,
                "[ImportLegacySVR::ParseFromFile][XML] Error on parse playlist file " << inFile);
    }
    return false;
}

// A file of that name counts as much as a folder. The error_code form is used so that a failing
// lookup does not throw; the code itself is dropped.
bool PlaylistLegacyImporter::ExistsInPresetsFolder(const std::string& inRelativePath,
                                                   const std::string& inPresetsRoot)
{
    std::error_code error;
    return fs::exists(inPresetsRoot + "/" + inRelativePath, error);
}

// Looks for a name that is free under all instruments, not just this one. A rename made for one
// instrument may clash with another already checked, so passes repeat until one goes through
// without a change.
void PlaylistLegacyImporter::MakeUniquePlaylistName(std::string& ioName,
                                                    const std::string& inPresetsRoot)
{
    const std::string playlists = Text(Names::kPlaylistsFolderName);
    // The counter is never reset, so numbers only grow and the search cannot return to a name it
    // has tried.
    int n = 0;
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (int32_t id = 0; id < kInstrumentCount; ++id)
        {
            const std::string instrument = GetInstrumentFullName(id, true) + "/" + playlists + "/";
            if (!ExistsInPresetsFolder(instrument + ioName, inPresetsRoot))
                continue;
            // With "Live" and "Live (1)" present, the first candidate clashes and the second,
            // "Live (2)", is taken. If a later instrument already has "Live (2)", the suffix is
            // added to that name and gives "Live (2) (3)".
            std::string candidate;
            do
                candidate = ioName + " (" + std::to_string(++n) + ")";
            while (ExistsInPresetsFolder(instrument + candidate, inPresetsRoot));
            ioName = candidate;
            changed = true;
        }
    }
}

// Plans the copies without making them. A source is project folder / playlist name / preset path;
// its target is presets root / instrument / playlists folder / plan name / playlist name /
// identifier / preset name. ioPlan.playlistName must already be set, normally to the result of
// MakeUniquePlaylistName. False means that no preset qualified, and then neither the plan nor the
// playlists were changed.
bool PlaylistLegacyImporter::UpdatePathPresetToMove(const std::string& inProjectFolder,
                                                    std::vector<LegacyPlaylist>& ioPlaylists,
                                                    PresetMovePlan& ioPlan,
                                                    const std::string& inPresetsRoot)
{
    std::vector<PresetFileCopy> copies;
    const std::string playlistFolder =
        GetInstrumentFullName(static_cast<int32_t>(kOwnInstrumentKey), true) + "/" +
        Text(Names::kPlaylistsFolderName) + "/" + ioPlan.playlistName;
    const std::string project = MakeComparablePath(inProjectFolder, true);
    for (LegacyPlaylist& playlist : ioPlaylists)
    {
        // The plan's name is tested along with each playlist's, so a refused plan name skips all
        // playlists and the call ends with false.
        if (!IsAcceptedName(playlist.name) || !IsAcceptedName(ioPlan.playlistName))
        {
            TLOG_AT(kInitCategory, eLogWarning,
                    "[ImportLegacySVR::UpdatePathPresetToMove] Playlist \""
                        << playlist.name << "\" skipped: the name cannot be a folder");
            continue;
        }
        for (LegacyPlaylistPreset& preset : playlist.presets)
        {
            const std::string source = inProjectFolder + "/" + playlist.name + "/" + preset.path;
            std::string resolved;
            // The project's own files only, by name and after links were resolved.
            if (!IsRelativeInside(preset.path) || !IsAcceptedName(preset.name) ||
                !ResolveComparablePath(source, resolved) || !IsInsideFolder(resolved, project))
            {
                TLOG_AT(kInitCategory, eLogWarning,
                        "[ImportLegacySVR::UpdatePathPresetToMove] Preset "
                            << source << " skipped: its path or name is refused");
                continue;
            }
            // The read is a test that the file is a loadable preset; its contents are not used
            // afterwards, as the copy is made from the file.
            PresetData scratch;
            if (!PresetData::ReadPresetFile(source, scratch,
                                            kReadCheckAgainstFileSystem | kReadMigrate))
            {
                TLOG_AT(kInitCategory, eLogWarning,
                        "[ImportLegacySVR::UpdatePathPresetToMove] Preset "
                            << source << " could not be read");
                continue;
            }
            PresetFileCopy copy;
            copy.source = source;
            // The identifier gets a folder of its own, so two presets called "Lead" in one
            // playlist do not overwrite each other.
            copy.targetFolder = inPresetsRoot + "/" + playlistFolder + "/" + playlist.name + "/" +
                                preset.identifier;
            copy.targetFile = copy.targetFolder + "/" + preset.name;
            // From here on the path is the full target, although the file does not exist until
            // CopyPlaylists has run. Skipped presets stay in the list with their relative path.
            preset.path = copy.targetFile;
            copies.push_back(std::move(copy));
        }
    }
    if (copies.empty())
    {
        TLOG_AT(kInitCategory, eLogWarning,
                "[ImportLegacySVR::UpdatePathPresetToMove] No preset to move from playlists ");
        return false;
    }
    ioPlan.copies = std::move(copies);
    return true;
}

// Stops at the first failure and leaves the files copied so far in place. An empty list succeeds.
bool PlaylistLegacyImporter::CopyPlaylists(const std::vector<PresetFileCopy>& inCopies)
{
    for (const PresetFileCopy& copy : inCopies)
    {
        std::error_code error;
        if (!fs::exists(copy.targetFolder, error))
        {
            // Creates missing parents as well, so the playlist folders need no step of their own.
            fs::create_directories(copy.targetFolder, error);
            if (error)
            {
                TLOG_AT(kInitCategory, eLogError,
                        "[ImportLegacySVR::CopyPlaylists] Couldn't create directory : "
                            << copy.targetFolder << " " << ErrorCodeText(error));
                return false;
            }
        }
        fs::copy_file(copy.source, copy.targetFile, fs::copy_options::overwrite_existing, error);
        if (error)
        {
            TLOG_AT(kInitCategory, eLogError,
                    "[ImportLegacySVR::CopyPlaylists] Couldn't copy file : \n"
                        << copy.source << " to \n"
                        << copy.targetFile << " " << ErrorCodeText(error));
            return false;
        }
    }
    // A second pass once all copies are done: the import counts as successful only if every target
    // can be found on disk.
    for (const PresetFileCopy& copy : inCopies)
    {
        std::error_code error;
        if (!fs::exists(copy.targetFile, error))
        {
            TLOG_AT(kInitCategory, eLogError,
                    "[ImportLegacySVR::CopyPlaylists] File doesn't exist : \n"
                        << copy.targetFile);
            return false;
        }
    }
    return true;
}

// A folder that is not there counts as cleared, which lets ImportLegacySVR call this before the
// first unpacking.
bool PlaylistLegacyImporter::ClearPath(const std::string& inFolder)
{
    std::error_code error;
    if (!fs::exists(inFolder, error))
    {
        TLOG_AT(kInitCategory, eLogNotice,
                "[ImportLegacySVR::ClearPath] The directory doesn't exist : " << Quoted(inFolder));
        return true;
    }
    fs::remove_all(inFolder, error);
    if (error)
    {
        TLOG_AT(kInitCategory, eLogError,
                "[ImportLegacySVR::ClearPath] Failed to delete old playlist directory : "
                    << inFolder << ": " << error.message());
        return false;
    }
    // Checks the result on disk as well, so true means the folder is really gone and not just that
    // no error was reported.
    if (fs::exists(inFolder, error))
    {
        TLOG_AT(kInitCategory, eLogError,
                "[ImportLegacySVR::ClearPath] Failed to delete old playlist directory : "
                    << Quoted(inFolder));
        return false;
    }
    return true;
}

// Appends to ioNames without clearing it, and the result tells whether the list holds anything at
// the end, including names the caller put in. Names found before a listing error are kept and
// still give true.
bool PlaylistLegacyImporter::GetAvailableProjectsSVR(const std::string& inFolder,
                                                     std::vector<std::string>& ioNames)
{
    std::error_code error;
    if (!fs::exists(inFolder, error))
        TLOG_AT(kInitCategory, eLogError,
                " [ImportLegacySVR::GetAvailableProjectsSVR] Project folder does not exist."
                    << inFolder);
    else
    {
        const std::string extension = Text(Names::kPlaylistFileExtension);
        fs::directory_iterator it(inFolder, error), end;
        for (; !error && it != end; it.increment(error))
        {
            const std::string name = it->path().filename().string();
            // The extension from path::extension includes its dot, so the constant has to as well.
            // The name is cut by that length: with a four-character extension, an eight-character
            // file name leaves the first four.
            if (it->path().extension().string() == extension)
                ioNames.push_back(name.substr(0, name.size() - extension.size()));
        }
        if (error)
            TLOG_AT(kInitCategory, eLogError,
                    " [ImportLegacySVR::GetAvailableProjectsSVR] Failed to find/create project "
                    "directory: "
                        << error.message());
    }
    if (!ioNames.empty())
        return true;
    TLOG_AT(kInitCategory, eLogError,
            " [ImportLegacySVR::GetAvailableProjectsSVR] No project detected " << inFolder);
    return false;
}

// Unpacks the archive, then gives its project entry the name of the archive. The entry inside can
// be called something else, while ImportLegacySVR looks for scratch/name+extension and would not
// find it.
bool PlaylistLegacyImporter::UnzipAndRenameProject(const std::string& inProjectName,
                                                   const std::string& inArchive,
                                                   const std::string& inTargetFolder)
{
    std::string top;
    std::string error;
    if (!ExtractArchive(inArchive, inTargetFolder, top, error))
    {
        TLOG_AT(kInitCategory, eLogError,
                " [ImportLegacySVR::UnzipAndRenameProject] Failed to unzip "
                    << inArchive << " ERROR CODE : " << error);
        return false;
    }
    const std::string extension = Text(Names::kPlaylistFileExtension);
    const std::string target = inProjectName + extension;
    // The entries are collected before any rename, because changing a folder while iterating over
    // it leaves open which entries the iterator still reports. A listing error or an archive
    // without a project entry is not reported here; the caller notices it when the concert file is
    // missing.
    std::error_code listError;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(inTargetFolder, listError), end; !listError && it != end;
         it.increment(listError))
        entries.push_back(it->path());
    for (const fs::path& entry : entries)
    {
        // Both the current and the older concert extension are accepted, and both end up with the
        // current one. An entry that already has the target name needs no rename.
        const std::string extensionOf = entry.extension().string();
        if ((extensionOf != extension && extensionOf != Names::kLegacyConcertFileExtension) ||
            entry.filename() == target)
            continue;
        const std::string renamed = entry.parent_path().generic_string() + "/" + target;
        TLOG_AT(kInitCategory, eLogNotice,
                " [ImportLegacySVR::UnzipAndRenameProject] Renaming " << entry.generic_string()
                                                                      << " To " << Quoted(renamed));
        std::error_code renameError;
        fs::rename(entry, renamed, renameError);
        if (renameError)
        {
            TLOG_AT(kInitCategory, eLogNotice,
                    " [ImportLegacySVR::UnzipAndRenameProject] Cannot rename imported project "
                    "folder from "
                        << entry.generic_string() << " to " << renamed << renameError.message());
            return false;
        }
    }
    return true;
}

bool PlaylistLegacyImporter::BackupFolder(const std::string& inZipFile, const std::string& inFolder)
{
    // A fresh name beside the backup: the old backup stays until the new one is proven.
    const std::string fresh = Files::TemporaryPathFor(inZipFile).string();
    std::string error;
    // The order is write, compare with the folder, then rename over inZipFile. If any step fails,
    // the temporary file is removed and an earlier backup remains as it was; error holds the text
    // of the step that failed.
    if (WriteFolderArchive(inFolder, fresh, Text(Names::kProjectsFolderName), true, error) &&
        ArchiveMatchesFolder(fresh, inFolder, Text(Names::kProjectsFolderName), error))
    {
        std::error_code renameError;
        fs::rename(fresh, inZipFile, renameError);
        if (!renameError)
            return true;
        error = renameError.message();
    }
    std::error_code ignored;
    fs::remove(fresh, ignored);
    TLOG_AT(kInitCategory, eLogError,
            "[ImportLegacySVR::BackupFolder] Couldn't archive : \n"
                << inZipFile << " " << error);
    return false;
}

// True also covers runs in which single projects were skipped, since a bad project only moves the
// loop on. False means that no project was found, the backup failed or the projects folder could
// not be removed at the end.
bool PlaylistLegacyImporter::ImportLegacySVR()
{
    if (mDataRoot.empty() || mPresetsRoot.empty())
        return true;
    const std::string projects = mDataRoot + "/" + Text(Names::kProjectsFolderName);
    std::error_code error;
    // The project info file marks a folder still to be migrated. The final ClearPath removes it
    // with the rest, so the next start returns here.
    if (!fs::exists(projects + "/" + Text(Names::kProjectInfoXmlFileName), error))
        return true;
    const std::string backup = mDataRoot + "/" + Text(Names::kProjectsBackupZipFileName);
    std::vector<std::string> names;
    // Listing comes before the backup, so a folder without projects does not replace an existing
    // backup.
    if (!GetAvailableProjectsSVR(projects, names))
        return false;
    // The backup first: without a proven one nothing changes, and the next start tries again.
    if (!BackupFolder(backup, projects))
        return false;
    const std::string extension = Text(Names::kPlaylistFileExtension);
    for (std::string& name : names)
    {
        if (name == Names::kDemoPlaylistName)
            continue;
        const std::string archive = projects + "/" + name + extension;
        if (!IsAcceptedName(name))
        {
            TLOG_AT(kInitCategory, eLogError,
                    "[ImportLegacySVR] Can't load project " << name << ": the name is refused");
            continue;
        }
        if (!fs::exists(archive, error))
        {
            TLOG_AT(kInitCategory, eLogError,
                    "[ImportLegacySVR] Can't load project " << name
                                                            << ". File not found: " << archive);
            continue;
        }
        // The scratch folder lies inside the projects folder, next to its archive and told apart
        // from it by the missing extension. The backup is already written, so unpacked files do
        // not get into it, and whatever a skipped project leaves behind goes with the final
        // ClearPath.
        const std::string scratch = projects + "/" + name;
        const std::string projectFolder =
            scratch + "/" + name + extension + "/" + Text(Names::kPlaylistFolderName);
        // Remains of an interrupted run would otherwise mix with the newly unpacked files.
        ClearPath(scratch);
        if (!UnzipAndRenameProject(name, archive, scratch))
            continue;
        const std::string concert = projectFolder + "/" + Text(Names::kPluginConcertXmlFileName);
        if (!fs::exists(concert, error))
        {
            TLOG_AT(kInitCategory, eLogError,
                    "[ImportLegacySVR] Can't find " << Names::kPluginConcertXmlFileName
                                                    << " For project: " << archive);
            continue;
        }
        std::vector<LegacyPlaylist> playlists;
        if (!ParseFromFile(playlists, concert))
            continue;
        // Changes name in place, so it has to come after archive, scratch and projectFolder were
        // built from the original. From here on name is the new playlist's name, while the
        // project's files are still found through those strings.
        MakeUniquePlaylistName(name, mPresetsRoot);
        PresetMovePlan plan;
        plan.playlistName = name;
        // Planning must succeed before copying starts, and the playlists are recorded only after
        // both. A project that fails here therefore never shows up in GetImportedPlaylists with
        // paths to files that were not copied.
        if (UpdatePathPresetToMove(projectFolder, playlists, plan, mPresetsRoot) &&
            CopyPlaylists(plan.copies))
        {
            ClearPath(scratch);
            mImportedPlaylists[name] = std::move(playlists);
        }
    }
    // Removes skipped projects too; the backup zip is then where their archives remain.
    return ClearPath(projects);
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
