/*
 * Answers whether a developer mode is on from the state of a marker path, and restarts the shared
 * logger into a file on request. The marker is looked up again on each call, so nothing is cached
 * between calls. Both parts build their paths from the common application-data folder and stop
 * early when that folder is unknown.
 */
#include "wrapperlib/src/GUI/DeveloperModes.h"

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/platform/Platform.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace Talvesk::WrapperLib
{
std::string GetDeveloperModeMarkerPath(const std::string& inDataFolder, const std::string& inMode)
{
    return inDataFolder + "/Talvesk/" + inMode + "mode.txt";
}

bool IsDeveloperModeEnabled(const std::string& inMode)
{
    return IsDeveloperModeEnabled(inMode,
                                  Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData));
}

bool IsDeveloperModeEnabled(const std::string& inMode, const std::string& inDataFolder)
{
    // Without this check, an empty folder would turn mode "debug" into "/Talvesk/debugmode.txt", a
    // path at the file system root.
    if (inDataFolder.empty())
        return false;
    // Never opened: a FIFO there would wait for a writer on the message thread.
    const std::string marker = GetDeveloperModeMarkerPath(inDataFolder, inMode);
    if (Platform::IsRegularFileByStatus(marker))
        return true;
    // A missing marker is the ordinary off state and stays silent.
    if (Platform::ExistsByStatus(marker))
        TLOG("gui", eLogWarning,
             "Developer mode marker " << marker << " is not a regular file: ignored");
    return false;
}

std::string GetLogFolder()
{
    const std::string data = Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData);
    return data.empty() ? std::string() : data + "/Talvesk/Logs";
}

bool ActivateLogs(const std::string& inProductFullName,
                  const std::function<void(const std::string&)>& inShowMessage)
{
    const std::string folder = GetLogFolder();
    std::error_code error;
    // create_directories also returns false when the folder already exists, so only false together
    // with an error code means failure.
    if (folder.empty() || (!std::filesystem::create_directories(folder, error) && error))
    {
        TLOG("gui", eLogError, "Cannot activate logs: no log folder (" << folder << ")");
        return false;
    }
    std::string conf = Platform::GetKnownFolder(Platform::EKnownFolder::Desktop) + "/sdk.log.conf";
    if (!std::filesystem::is_regular_file(conf, error))
        conf.clear();
    const std::string output = folder + "/" + inProductFullName + "_Log.txt";
    {
        // The block releases the logger's mutex before the notice is logged and the callback runs.
        CLog& log = CLog::Get();
        std::lock_guard<std::mutex> lock(log.GetMutex());
        log.Init(conf, output, false);
    }
    TLOG("gui", eLogNotice, "Activate Logs for this session");
    if (inShowMessage)
        inShowMessage("Logs activated on this session.");
    return true;
}
} // namespace Talvesk::WrapperLib
