#pragma once
// A shared library loaded at run time by full path, with the loader's error text kept for the
// log line of the caller.
#include <functional>
#include <string>
#include <vector>

namespace Talvesk
{
class SharedLibrary
{
public:
    SharedLibrary() = default;
    ~SharedLibrary() { Unload(); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& inOther) noexcept;
    SharedLibrary& operator=(SharedLibrary&& inOther) noexcept;

    // Loads the library at inPath, first freeing one already held. The path must be absolute; a
    // relative path is refused rather than resolved against the search path or the current
    // directory. On failure the error text says why and the result is false.
    bool LoadLib(const std::string& inPath);
    // Frees the module when one is held and clears the error text.
    void Unload();

    bool IsLoaded() const { return mHandle != nullptr; }
    void* GetHandle() const { return mHandle; }
    // Empty when the last load succeeded.
    const std::string& GetErrorText() const { return mErrorText; }

    // Address of an exported symbol; null when the library has none of that name.
    void* GetSymbol(const char* inName) const;
    template <typename Function>
    Function GetFunction(const char* inName) const
    {
        return reinterpret_cast<Function>(GetSymbol(inName));
    }

private:
    void* mHandle = nullptr;
    std::string mErrorText;
};

// Why one candidate path of LoadFirstLibrary was passed over.
struct LibraryCandidateFailure
{
    std::string mPath;
    // The loader's text, or the binder's when it refused the loaded library.
    std::string mReason;
    bool mRefused = false;
};

// Binds the caller's functions from a loaded library: null to keep it, else why it is refused.
using LibraryBinder = std::function<const char*(const SharedLibrary&)>;

// Tries inPaths in order and keeps in ioLibrary the first that loads and that inBind accepts; a
// refused library is unloaded before the next path. With inSkipMissing a path that is no regular
// file is passed over without a failure. Returns one failure per path tried and given up;
// ioLibrary.IsLoaded() says whether one was kept.
std::vector<LibraryCandidateFailure> LoadFirstLibrary(SharedLibrary& ioLibrary,
                                                      const std::vector<std::string>& inPaths,
                                                      bool inSkipMissing,
                                                      const LibraryBinder& inBind);

// "path: reason; " for each failure, in order, for a log line.
std::string JoinFailures(const std::vector<LibraryCandidateFailure>& inFailures);
} // namespace Talvesk
