/*
 * Ties the logger's configuration to a count of live instances. One mutex guards that count and
 * stays held through the file lookup, the set-up and the final reset, so an instance created
 * meanwhile waits for that work to end. Locks are taken in one order: the instance mutex first,
 * then the logger's own.
 */
#include "basictools/log/LogBootstrap.h"

#include <mutex>
#include <string>

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

namespace Talvesk
{
namespace
{
// Function-local statics, so that instances built while other statics initialise are safe.
std::mutex& InstanceMutex()
{
    static std::mutex sMutex;
    return sMutex;
}

int32_t& InstanceCount()
{
    static int32_t sCount = 0;
    return sCount;
}
} // namespace

int32_t ConfigureLogOnFirstInstance()
{
    return ConfigureLogOnFirstInstance(*Resources::GetInstance());
}

int32_t ConfigureLogOnFirstInstance(Resources& inResources)
{
    std::lock_guard<std::mutex> lock(InstanceMutex());
    if (InstanceCount() == 0)
    {
        std::string folder;
        if (inResources.FindFile("log.conf", folder, true))
        {
            CLog& log = CLog::Get();
            std::lock_guard<std::mutex> logLock(log.GetMutex());
            log.Init(folder + "log.conf", {}, true);
        }
    }
    // Counts the instance even when no file was found, so later ones skip the search until the
    // count returns to zero.
    return ++InstanceCount();
}

int32_t OnInstanceCreated()
{
    return ConfigureLogOnFirstInstance();
}

void OnInstanceDestroyed()
{
    std::lock_guard<std::mutex> lock(InstanceMutex());
    if (InstanceCount() <= 0)
    {
        // An unbalanced call must not make the next instance skip reading "log.conf".
        TLOG("internal", eLogError, "Instance destroyed while none is counted");
        return;
    }
    // Kill takes the logger's lock itself, so only the instance mutex may be held here.
    if (--InstanceCount() == 0)
        CSingleton<CLog>::Kill();
}

int32_t GetLiveInstanceCount()
{
    std::lock_guard<std::mutex> lock(InstanceMutex());
    return InstanceCount();
}
} // namespace Talvesk
