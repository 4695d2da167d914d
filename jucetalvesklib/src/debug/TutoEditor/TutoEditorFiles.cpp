// The tutorial editor's operations on whole tutorial files: new and duplicated tutorials, the
// open one deleted, all moved into a backup folder, and exports of one or all of them.
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorController.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/xml/LoadXmlDocument.h"
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"
#include "jucetalvesklib/src/UserPresets/PlaylistArchive.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
namespace fs = std::filesystem;

namespace
{
// Runs a file operation; its file-system error is logged and gives false.
template <typename Operation> bool Guarded(const char* inName, Operation&& inOperation)
{
    // Every std::exception is turned into false here, so a failed allocation inside the operation
    // is reported the same way as a file-system error. Nothing is rolled back.
    try
    {
        return inOperation();
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "[" << inName << "] " << inError.what());
        return false;
    }
}

// One empty step element, so a new tutorial opens with a step to edit.
constexpr const char* kNewTutorial =
    "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>";
} // namespace

// The text is exact to the second and carries no year, so two calls within one second give the
// same folder name.
std::string TutoEditorController::MakeTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream text;
    // The classic locale keeps the month names English whatever global locale the host has set.
    text.imbue(std::locale::classic());
    text << std::put_time(&local, "%d-%B_%H-%M-%S");
    return text.str();
}

// The checks come before the first write, so a refused name or a missing folder leaves the disk
// and the open tutorial as they were.
bool TutoEditorController::CreateTuto(const std::string& inName, bool inDuplicate)
{
    if (mTutoAction == nullptr)
    {
        TLOG("gui", eLogError, "[CreateTuto] no tutorial list");
        return false;
    }
    // The name stays a file of the tutorials folder.
    if (inName.empty() || inName == "." || inName == ".." ||
        inName.find_first_of("/\\") != std::string::npos)
    {
        TLOG("gui", eLogError, "[CreateTuto] not a tutorial name: " << inName);
        return false;
    }
    const std::string folder = mTutoAction->GetSetup().mTutorialFolder;
    std::error_code error;
    // The error_code overloads are used because this method does not run inside Guarded: a failing
    // status query counts as "does not exist" instead of throwing.
    if (!fs::exists(folder, error))
    {
        TLOG("gui", eLogError, "[CreateTuto] no tutorials folder " << folder);
        return false;
    }
    const std::string path = folder + "/" + inName + ".xml";
    if (fs::exists(path, error))
        return false;
    std::string source;
    // The source is saved first so that the copy holds the current edits, and read completely
    // before the new file is created, so an unreadable source leaves no empty tutorial behind. A
    // duplicate asked for with no tutorial loaded gets the starter text instead.
    if (inDuplicate && mTutoLoaded)
    {
        SaveTuto();
        if (Platform::ReadRegularFile(mTutoPath, Platform::kMaxSettingsFileBytes, source) !=
            Platform::FileReadStatus::eRead)
        {
            TLOG("gui", eLogError, "[CreateTuto] " << mTutoPath << " not readable: no copy made");
            return false;
        }
    }
    {
        // The inner block closes the stream before the list and the controller read the file.
        std::ofstream file(path, std::ios::trunc);
        if (inDuplicate && mTutoLoaded)
            file << source;
        else
            file << kNewTutorial;
        // Small texts may still sit in the stream's buffer; flushing first lets the check below
        // see a full disk.
        file.flush();
        if (!file)
        {
            TLOG("gui", eLogError, "[CreateTuto] could not write " << path);
            return false;
        }
    }
    // The load below replaces the open document, so its edits go to disk first.
    SaveTuto();
    mTutoAction->ReloadTutos();
    LoadTutoFromPath(path);
    return true;
}

bool TutoEditorController::DeleteTuto()
{
    std::error_code error;
    // remove also gives false for a file that was already missing, but then without an error; that
    // case goes on and closes the tutorial. A real error leaves it open.
    if (!mTutoPath.empty() && !fs::remove(mTutoPath, error) && error)
    {
        TLOG("gui", eLogError, "[DeleteTuto] " << mTutoPath << ": " << error.message());
        return false;
    }
    mSteps.clear();
    // clear() invalidates the iterator, so it must be set to end() before anyone asks for the
    // current step.
    mCurrentStep = mSteps.end();
    mHighlighted.clear();
    mSignalTargets.clear();
    mTutoPath.clear();
    mTutoIndex = 0;
    mTutoDocument = std::make_unique<XmlDocument>();
    mRootNode = nullptr;
    mTutoLoaded = false;
    // Told last, so that observers find the closed state and no half-cleared one.
    NotifyObservers();
    return true;
}

bool TutoEditorController::BackupTutos()
{
    if (mTutoAction == nullptr)
        return false;
    const fs::path folder(mTutoAction->GetSetup().mTutorialFolder);
    return Guarded("BackupTutos", [&] { return BackupFolder(folder); });
}

bool TutoEditorController::BackupFolder(const std::filesystem::path& inFolder)
{
    // A missing folder has nothing to back up: it is created and counts as success. Only its last
    // level is created, so a missing parent throws and becomes false in Guarded.
    if (!fs::is_directory(inFolder))
    {
        fs::create_directory(inFolder);
        return true;
    }
    // One .xml file is enough to start a backup, which then takes the other files along; without
    // one, no backup folder appears.
    bool any = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(inFolder))
        any = any || (entry.is_regular_file() && entry.path().extension() == ".xml");
    if (!any)
        return true;
    // Beside the tutorials folder, also when its path ends in a separator.
    fs::path folder = inFolder.lexically_normal();
    // "/a/tutorials/" has an empty file name, and its parent is "/a/tutorials"; without this step
    // the backup would land inside the tutorials folder instead of in "/a".
    if (!folder.has_filename())
        folder = folder.parent_path();
    const fs::path backup = folder.parent_path() / ("tutorials_backup_" + MakeTimestamp());
    fs::create_directory(backup);
    for (const fs::directory_entry& entry : fs::directory_iterator(inFolder))
    {
        if (entry.is_directory())
            continue;
        // The original is removed after its copy exists. An existing target makes copy_file throw,
        // which leaves the original in place.
        fs::copy_file(entry.path(), backup / entry.path().filename());
        fs::remove(entry.path());
    }
    return true;
}

bool TutoEditorController::ExportTutos(std::string& ioDestination, bool inAll)
{
    SaveTuto();
    if (mTutoAction == nullptr)
    {
        TLOG("gui", eLogError, "[ExportTutos] no tutorial list");
        return false;
    }
    if (!inAll)
    {
        const std::vector<std::string> names = mTutoAction->GetTutoNames();
        // The index is 0 after a deletion too, which could be a listed tutorial, so the empty path
        // is what tells that none is open.
        if (mTutoIndex >= names.size() || mTutoPath.empty())
        {
            TLOG("gui", eLogError, "[ExportTutos] the open tutorial is not listed");
            return false;
        }
        // The caller's string is changed before the copy, so it names the target even when the
        // copy fails.
        ioDestination += "/" + names[mTutoIndex] + ".xml";
        return Guarded("ExportTutos",
                       [&] {
                           return fs::copy_file(mTutoPath, ioDestination,
                                                fs::copy_options::overwrite_existing);
                       });
    }
    return Guarded("ExportTutos", [&] { return ExportAll(ioDestination); });
}

bool TutoEditorController::ExportAll(const std::string& inDestination)
{
    const fs::path exportFolder = fs::path(inDestination) / ("export_tutorials_" + MakeTimestamp());
    fs::create_directory(exportFolder);
    const fs::path presets = exportFolder / "presets";
    fs::create_directory(presets);
    // Of two tutorials with the same name, the later one in the list ends up in the export.
    for (const Tutorials::TutoData& tutorial : mTutoAction->GetTutorials())
        fs::copy_file(tutorial.mPath, exportFolder / (tutorial.mName + ".xml"),
                      fs::copy_options::overwrite_existing);
    for (const fs::directory_entry& entry : fs::directory_iterator(mTutoPresetsFolder))
        fs::copy_file(entry.path(), presets / entry.path().filename());
    std::string zipError;
    // The archive takes the folder's name plus ".zip", and the unpacked folder stays beside it.
    if (!UserPresets::WriteFolderArchive(exportFolder.string(), exportFolder.string() + ".zip", {},
                                         false, zipError))
    {
        TLOG("gui", eLogError, "[ExportTutos] " << zipError);
        return false;
    }
    return true;
}
} // namespace Talvesk::JuceTalveskLib::TutoEditor
