/*
 * Turns load calls into requests to the preset manager and answers name and path questions by
 * walking the presets folder anew each time, so files added or removed meanwhile are seen at once.
 * Names a test adds count as taken too, but only for the two name checks. One mutex guards the
 * log, the load results, the playlist and the added names; it is not recursive, so no method may
 * call Log or IsKnown while holding it.
 */
#include "testsupport/wrapper/FakePresetBrowserController.h"

#include <algorithm>
#include <system_error>

#include "jucetalvesklib/src/Preset/IPresetManager.h"

namespace Talvesk::Test
{
namespace fs = std::filesystem;

// The manager is kept by reference and has to outlive this object.
FakePresetBrowserController::FakePresetBrowserController(JuceTalveskLib::IPresetManager& inManager,
                                                         fs::path inDatabaseFolder,
                                                         fs::path inPresetsRoot)
    : mManager(inManager), mDatabaseFolder(std::move(inDatabaseFolder)),
      mPresetsRoot(std::move(inPresetsRoot))
{
}

void FakePresetBrowserController::Log(const std::string& inEntry)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mLog.push_back(inEntry);
}

std::vector<std::string> FakePresetBrowserController::GetLog() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The copy is made under the lock, so the caller can read it while other threads go on
    // logging.
    return mLog;
}

std::vector<int32_t> FakePresetBrowserController::GetLoadResults() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLoadResults;
}

void FakePresetBrowserController::SetPlaylistEntry(int32_t inIndex, const std::string& inPath)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPlaylist[inIndex] = inPath;
}

void FakePresetBrowserController::AddKnownBank(const std::string& inName)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mKnownBanks.push_back(inName);
}

void FakePresetBrowserController::AddKnownPreset(const std::string& inName)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mKnownPresets.push_back(inName);
}

bool FakePresetBrowserController::LoadPresetFromPath(bool inAsync, uint32_t inSlot,
                                                     const std::string& inPath,
                                                     int32_t inRequestCode, bool /*inFlag*/)
{
    // Only the file name is logged, so expected entries do not depend on the test's folder. An
    // asynchronous load of /x/Bass/Deep.fxp into slot 0 gives LoadPresetFromPath(1,0,Deep.fxp).
    Log("LoadPresetFromPath(" + std::to_string(inAsync) + "," + std::to_string(inSlot) + "," +
        fs::path(inPath).filename().string() + ")");
    // An empty path is refused for slot 0 only; for other slots it is passed on to the manager.
    if (inSlot == 0 && inPath.empty())
        return false;
    if (mManager.IsBlockingPresetLoads())
        return false;
    JuceTalveskLib::PresetLoadRequest request;
    request.mPath = inPath;
    request.mPart = inSlot;
    request.mSecondIndex = inRequestCode;
    request.mAsync = inAsync ? 1 : 0;
    mManager.LoadPresetAsync(request);
    // True means that the request was handed over, not that the preset has loaded.
    return true;
}

void FakePresetBrowserController::NotifyPresetLoaded(uint32_t inPart)
{
    Log("NotifyPresetLoaded(" + std::to_string(inPart) + ")");
}

void FakePresetBrowserController::NotifyLoadResult(int32_t inCode)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Result codes have a list of their own and do not appear in the log.
    mLoadResults.push_back(inCode);
}

void FakePresetBrowserController::RefreshPresetList(bool inFlag, bool inSelect)
{
    Log("RefreshPresetList(" + std::to_string(inFlag) + "," + std::to_string(inSelect) + ")");
}

void FakePresetBrowserController::UpdateSmartFilledControllers(bool inFlag)
{
    Log("UpdateSmartFilledControllers(" + std::to_string(inFlag) + ")");
}

std::map<std::pair<std::string, std::string>, std::string>
FakePresetBrowserController::ScanFiles() const
{
    std::map<std::pair<std::string, std::string>, std::string> files;
    std::error_code error;
    // A missing root counts as an empty database rather than an error.
    if (!fs::is_directory(mPresetsRoot, error))
        return files;
    // The error code overloads end the walk on a failure instead of throwing; what was found until
    // then is returned.
    for (fs::recursive_directory_iterator it(mPresetsRoot, error), end; it != end && !error;
         it.increment(error))
    {
        if (!it->is_regular_file(error) || it->path().filename() == "db.db3")
            continue;
        // The temporary exports are not in the database.
        if (*fs::relative(it->path(), mPresetsRoot, error).begin() == "tmp")
            continue;
        // A file root/Bass/Deep.fxp gets the key (Bass, Deep.fxp), and one directly in the root
        // takes the root folder's name as its bank. Only the nearest folder counts, so equal
        // folder and file names at different depths share a key and the last one visited stays.
        files[{it->path().parent_path().filename().string(), it->path().filename().string()}] =
            it->path().string();
    }
    return files;
}

bool FakePresetBrowserController::IsKnown(const std::vector<std::string>& inKnown,
                                          const std::string& inName, bool inBank) const
{
    {
        // The lock ends with this block, so the slow walk over the disk does not hold up threads
        // that report. ScanFiles needs no lock, as it reads only the root path.
        std::lock_guard<std::mutex> lock(mMutex);
        if (std::find(inKnown.begin(), inKnown.end(), inName) != inKnown.end())
            return true;
    }
    for (const auto& [key, path] : ScanFiles())
        if ((inBank ? key.first : key.second) == inName)
            return true;
    return false;
}

bool FakePresetBrowserController::PresetNameExists(const std::string& inName)
{
    // Passes just a reference; the list is read under the lock in IsKnown.
    return IsKnown(mKnownPresets, inName, false);
}

bool FakePresetBrowserController::BankNameExists(const std::string& inName)
{
    return IsKnown(mKnownBanks, inName, true);
}

bool FakePresetBrowserController::IsPresetInDatabase(const JuceTalveskLib::PresetDataId& inId,
                                                     bool /*inFlag*/)
{
    // Looks at files only, so a name from AddKnownPreset is not found here.
    return ScanFiles().count({inId.mPack, inId.mName}) > 0;
}

void FakePresetBrowserController::UpdateDatabaseEntry(const JuceTalveskLib::PresetDataId& inId,
                                                      const std::string& inPath, bool /*inFlag*/,
                                                      bool inInTransaction)
{
    // Nothing is stored: later questions are still answered from the files. The path is logged in
    // full.
    Log("UpdateDatabaseEntry(" + inId.mPack + "/" + inId.mName + "," +
        std::to_string(inInTransaction) + "," + inPath + ")");
}

std::string FakePresetBrowserController::GetPresetFilePath(const JuceTalveskLib::PresetDataId& inId)
{
    // The map has to stay in a local variable, since the iterator points into it.
    const auto files = ScanFiles();
    const auto it = files.find({inId.mPack, inId.mName});
    return it == files.end() ? std::string() : it->second;
}

std::string FakePresetBrowserController::GetDatabaseFilePath() const
{
    return (mDatabaseFolder / "db.db3").string();
}

std::string FakePresetBrowserController::GetPlaylistEntryPath(int32_t inIndex)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto it = mPlaylist.find(inIndex);
    // An index that was never set gives an empty path.
    return it == mPlaylist.end() ? std::string() : it->second;
}
} // namespace Talvesk::Test
