/*
 * Looks up log.conf and reloads the shared logger from it under the logger's mutex.
 */
#include "tandrel/src/TandrelLog.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <mutex>

namespace Talvesk::Tandrel
{
std::string ConfigureLogFromResources()
{
    Resources& resources = *Resources::GetInstance();
    resources.EnsureInitialized();
    std::string folder;
    if (!resources.FindFile("log.conf", folder, false))
        return {};
    // The name is appended directly, so folder must already end in a separator.
    const std::string path = folder + "log.conf";
    CLog& log = CLog::Get();
    std::lock_guard<std::mutex> lock(log.GetMutex());
    log.Init(path, {}, true);
    return path;
}
} // namespace Talvesk::Tandrel
