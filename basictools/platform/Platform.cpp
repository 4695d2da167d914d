// Linux implementation of the platform layer. Only this file includes the system headers for
// these services.
#include "basictools/platform/Platform.h"

#include "basictools/platform/CheckedFileRead.h"

#include <dlfcn.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace Talvesk::Platform
{
namespace
{
bool IsAbsolute(const std::string& inPath) { return !inPath.empty() && inPath.front() == '/'; }

std::string WithoutTrailingSeparators(std::string inPath)
{
    while (inPath.size() > 1 && inPath.back() == '/')
        inPath.pop_back();
    return inPath;
}

// The value of an environment variable when it names an absolute path, else empty.
std::string AbsoluteEnvPath(const char* inName)
{
    const char* value = std::getenv(inName);
    if (!value || !IsAbsolute(value))
        return {};
    return WithoutTrailingSeparators(value);
}

std::string HomeFolder()
{
    std::string home = AbsoluteEnvPath("HOME");
    if (!home.empty())
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && IsAbsolute(found->pw_dir))
        return WithoutTrailingSeparators(found->pw_dir);
    return {};
}

std::string BelowHome(const char* inRelative)
{
    std::string home = HomeFolder();
    if (home.empty())
        return {};
    return (home == "/" ? "" : home) + "/" + inRelative;
}

bool IsFolder(const std::string& inPath)
{
    struct stat info{};
    return stat(inPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The file mapped at inAddress, from the kernel's map list. Used when the loader reports a
// relative name (a module opened by a relative path, or the executable by its argv[0]).
std::string MappedFileOf(const void* inAddress)
{
    std::ifstream maps("/proc/self/maps");
    const auto address = reinterpret_cast<uintptr_t>(inAddress);
    std::string line;
    while (std::getline(maps, line))
    {
        uintptr_t begin = 0;
        uintptr_t end = 0;
        int pathOffset = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %*s %*s %*s %*s %n", &begin, &end,
                        &pathOffset) < 2 ||
            pathOffset <= 0)
            continue;
        if (address < begin || address >= end)
            continue;
        std::string path = line.substr(static_cast<size_t>(pathOffset));
        const std::string deleted = " (deleted)";
        if (path.size() > deleted.size() &&
            path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
            path.erase(path.size() - deleted.size());
        return IsAbsolute(path) ? path : std::string();
    }
    return {};
}
} // namespace

std::string GetKnownFolder(EKnownFolder inFolder)
{
    switch (inFolder)
    {
    case EKnownFolder::CommonAppData:
    {
        std::string path = AbsoluteEnvPath("TALVESK_PROGRAMDATA");
        if (path.empty())
            path = AbsoluteEnvPath("XDG_DATA_HOME");
        if (path.empty())
            path = BelowHome(".local/share");
        return path;
    }
    case EKnownFolder::Desktop:
    {
        std::string path = AbsoluteEnvPath("XDG_DESKTOP_DIR");
        return path.empty() ? BelowHome("Desktop") : path;
    }
    case EKnownFolder::Downloads:
    {
        std::string path = AbsoluteEnvPath("XDG_DOWNLOAD_DIR");
        return path.empty() ? BelowHome("Downloads") : path;
    }
    case EKnownFolder::UserProfile:
        return HomeFolder();
    case EKnownFolder::CommonProgramFiles:
    {
        std::vector<std::string> folders = GetCommonProgramFilesFolders();
        return folders.empty() ? std::string() : folders.front();
    }
    }
    return {};
}

std::vector<std::string> GetCommonProgramFilesFolders()
{
    std::vector<std::string> folders;
    for (const char* candidate : {"/usr/local/lib", "/usr/lib"})
        if (IsFolder(candidate))
            folders.emplace_back(candidate);
    return folders;
}

std::string GetModulePathOf(const void* inAddress)
{
    Dl_info info{};
    if (dladdr(inAddress, &info) != 0 && info.dli_fname && IsAbsolute(info.dli_fname))
        return info.dli_fname;
    return MappedFileOf(inAddress);
}

std::string GetHostExecutablePath()
{
    // readlink does not say when it truncated, so grow until the answer fits with room to spare.
    std::string buffer(256, '\0');
    for (;;)
    {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<size_t>(length) < buffer.size())
        {
            buffer.resize(static_cast<size_t>(length));
            return buffer;
        }
        if (buffer.size() >= (1u << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

void* OpenLibrary(const std::string& inPath, std::string& outError)
{
    outError.clear();
    if (!IsAbsolute(inPath))
    {
        // A bare or relative name would be resolved against the search path or the current
        // directory, where anyone could plant a library.
        outError = inPath + ": refused, a library is only loaded from an absolute path";
        return nullptr;
    }
    // The loader opens the file itself and would wait on a FIFO for a writer, or read a device
    // without end.
    if (ExistsByStatus(inPath) && !IsRegularFileByStatus(inPath))
    {
        outError = inPath + ": cannot be loaded, not a regular file";
        return nullptr;
    }
    dlerror();
    void* handle = dlopen(inPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* text = dlerror();
        outError = text ? text : (inPath + ": cannot be loaded");
    }
    return handle;
}

void* FindSymbol(void* inHandle, const char* inName, std::string& outError)
{
    outError.clear();
    if (!inHandle || !inName)
    {
        outError = "no library loaded";
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(inHandle, inName);
    if (!symbol)
    {
        const char* text = dlerror();
        outError = text ? text : (std::string(inName) + ": symbol is null");
    }
    return symbol;
}

void CloseLibrary(void* inHandle)
{
    if (inHandle)
        dlclose(inHandle);
}

void SetCurrentThreadName(const std::string& inName)
{
    // The kernel keeps 15 bytes; cut on a UTF-8 character boundary.
    size_t length = inName.size() < 15 ? inName.size() : 15;
    if (length < inName.size())
        while (length > 0 && (static_cast<unsigned char>(inName[length]) & 0xC0) == 0x80)
            --length;
    pthread_setname_np(pthread_self(), inName.substr(0, length).c_str());
}

void SetCurrentThreadTimerSlack(uint64_t inNanoseconds)
{
#if defined(PR_SET_TIMERSLACK)
    prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(inNanoseconds), 0UL, 0UL, 0UL);
#else
    (void)inNanoseconds;
#endif
}

// Taking the space once and giving it back leaves it writable (its pages are returned), so
// that the burst only touches the memory it uses.
void ReserveThreadHeap()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    thread_local bool reserved = false;
    if (reserved)
        return;
    reserved = true;
    constexpr size_t kBlock = size_t{96} << 10; // below the size glibc maps on its own
    constexpr size_t kBlocks = (size_t{48} << 20) / kBlock;
    std::vector<void*> blocks;
    blocks.reserve(kBlocks);
    for (size_t i = 0; i < kBlocks; ++i)
    {
        void* block = std::malloc(kBlock);
        if (block == nullptr)
            break;
        blocks.push_back(block);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
#endif
}

std::string GetCurrentThreadName()
{
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof(name)) != 0)
        return {};
    return name;
}

uint64_t GetCurrentThreadNumber() { return static_cast<uint64_t>(syscall(SYS_gettid)); }

bool CanWriteInFolder(const std::string& inFolder)
{
    struct stat status{};
    return !inFolder.empty() && ::stat(inFolder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(inFolder.c_str(), W_OK | X_OK) == 0;
}

uint64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

int64_t WallClock100ns()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 10000000ll + static_cast<int64_t>(now.tv_nsec) / 100;
}

std::string GetDisplayName()
{
    const char* value = std::getenv("DISPLAY");
    return value != nullptr ? std::string(value) : std::string();
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* inName,
                                                     const std::optional<std::string>& inValue)
    : mName(inName)
{
    if (const char* old = std::getenv(inName))
        mOld = old;
    if (inValue)
        ::setenv(inName, inValue->c_str(), 1);
    else
        ::unsetenv(inName);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (mOld)
        ::setenv(mName.c_str(), mOld->c_str(), 1);
    else
        ::unsetenv(mName.c_str());
}
} // namespace Talvesk::Platform
