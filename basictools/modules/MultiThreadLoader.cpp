#include "basictools/modules/MultiThreadLoader.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <vector>

namespace Talvesk
{
namespace
{
struct LoadEntry
{
    std::mutex mMutex;
    int32_t mState = MultiThreadLoader::kNotLoaded;
};

// Entries are never removed, so a reference to one stays valid once the registry lock is gone.
struct LoadRegistry
{
    std::mutex mMutex;
    std::map<std::string, LoadEntry> mEntries;
};

LoadRegistry& Registry()
{
    static LoadRegistry sRegistry;
    return sRegistry;
}

LoadEntry& FindOrAddEntry(const std::string& inPath)
{
    LoadRegistry& registry = Registry();
    std::lock_guard<std::mutex> registryLock(registry.mMutex);
    return registry.mEntries.try_emplace(inPath).first->second;
}

// Paths whose load runs on this thread, outermost first. A load that asks for a path already in
// it (a file that includes itself, directly or through others) would wait on its own lock.
thread_local std::vector<std::string> tLoading;

struct LoadingScope
{
    explicit LoadingScope(const std::string& inPath) { tLoading.push_back(inPath); }
    ~LoadingScope() { tLoading.pop_back(); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;
};
} // namespace

int32_t MultiThreadLoader::LoadOnce(const std::string& inPath, const std::string& inArgument)
{
    if (std::find(tLoading.begin(), tLoading.end(), inPath) != tLoading.end())
    {
        TLOG("description", eLogError,
             "[XML] Error on parse file " << inPath << " : the file includes itself");
        return kLoadFailed;
    }
    // The registry lock is released before waiting for the entry: a caller waiting for a long
    // load must not hold up every other file, nor a nested load that needs the registry.
    LoadEntry& entry = FindOrAddEntry(inPath);
    std::unique_lock<std::mutex> entryLock(entry.mMutex);

    if (entry.mState == kNotLoaded)
    {
        mPath = inPath;
        LoadingScope scope(inPath);
        try
        {
            entry.mState = Load(inArgument);
        }
        catch (const std::exception& inError)
        {
            TLOG("description", eLogError,
                 "[XML] Error on parse file " << inPath << " : " << inError.what());
            entry.mState = kLoadFailed;
        }
        catch (...)
        {
            TLOG("description", eLogError, "[XML] Error on parse file " << inPath);
            entry.mState = kLoadFailed;
        }
    }
    return entry.mState;
}

int32_t MultiThreadLoader::GetLoadState(const std::string& inPath)
{
    // Asked from within that path's own load: it is not loaded yet, and its lock is ours.
    if (std::find(tLoading.begin(), tLoading.end(), inPath) != tLoading.end())
        return kNotLoaded;
    LoadRegistry& registry = Registry();
    LoadEntry* entry = nullptr;
    {
        std::lock_guard<std::mutex> registryLock(registry.mMutex);
        const auto found = registry.mEntries.find(inPath);
        if (found == registry.mEntries.end())
            return kNotLoaded;
        entry = &found->second;
    }
    std::lock_guard<std::mutex> entryLock(entry->mMutex);
    return entry->mState;
}
} // namespace Talvesk
