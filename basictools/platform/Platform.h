#pragma once
// The one place where operating-system services are reached. Everything the design names for
// Windows (module paths, library loading, known folders, thread names, clocks) maps here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::Platform
{
enum class EKnownFolder
{
    CommonAppData,    // $TALVESK_PROGRAMDATA, else $XDG_DATA_HOME, else ~/.local/share
    Desktop,          // $XDG_DESKTOP_DIR or ~/Desktop
    Downloads,        // $XDG_DOWNLOAD_DIR or ~/Downloads
    UserProfile,      // $HOME
    CommonProgramFiles // first of /usr/local/lib, /usr/lib
};

// Folder path without a trailing separator; empty when it cannot be determined. Environment
// values that are not absolute paths are ignored, so that no folder resolves against the
// current working directory.
std::string GetKnownFolder(EKnownFolder inFolder);
// Every existing common program-files folder, in search order (/usr/local/lib, /usr/lib).
std::vector<std::string> GetCommonProgramFilesFolders();

// Full path of the binary (executable or shared object) that contains inAddress; empty when
// the address belongs to no mapped file.
std::string GetModulePathOf(const void* inAddress);
// Full path of the process's executable; empty on failure.
std::string GetHostExecutablePath();

// Shared-library loading. inPath must be absolute: libraries are never looked up in the
// current working directory. On failure the handle is null and outError holds dlerror's text.
void* OpenLibrary(const std::string& inPath, std::string& outError);
// Null with outError set when the library has no such symbol.
void* FindSymbol(void* inHandle, const char* inName, std::string& outError);
void CloseLibrary(void* inHandle);

// Names the calling thread (truncated to what the system accepts).
void SetCurrentThreadName(const std::string& inName);
// Name of the calling thread as the system holds it.
std::string GetCurrentThreadName();
// Numeric id of the calling thread, as shown in log lines.
uint64_t GetCurrentThreadNumber();
// Lets the calling thread's timed sleeps end up to inNanoseconds late, so that the system can fold
// their wake-ups into others'. Does nothing where the system has no such setting.
void SetCurrentThreadTimerSlack(uint64_t inNanoseconds);

// Makes room in the calling thread's heap ahead of a burst of small allocations (building an
// editor's tree), once per thread: glibc grows a thread's own heap one page per mprotect call.
// Nothing stays allocated; does nothing under the sanitizers or another C library.
void ReserveThreadHeap();

// The X display the process was given ($DISPLAY); empty when it was given none. Nothing guesses
// one: the toolkit would open ":0.0", whoever's server that is.
std::string GetDisplayName();
// Whether the running user may create, rename and remove entries of the folder inFolder: false
// for a read-only mount, a folder without write permission for that user, or no folder.
bool CanWriteInFolder(const std::string& inFolder);

// Monotonic clock in nanoseconds (for durations).
uint64_t MonotonicNanoseconds();
// Wall clock in 100-nanosecond units since 1970-01-01 UTC.
int64_t WallClock100ns();
// Sets (or, with no value, removes) an environment variable for its lifetime and puts the old
// state back afterwards. Not thread-safe: the environment is process-wide.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* inName, const std::optional<std::string>& inValue);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};
} // namespace Talvesk::Platform
