#pragma once
// Base of the description loaders. Several plug-in instances may ask for the same file at the
// same time; LoadOnce parses each path at most once per process and hands every later caller
// the stored result.
#include <cstdint>
#include <string>

namespace Talvesk
{
class MultiThreadLoader
{
public:
    // Stored results: 0 not loaded yet, otherwise what Load returned; a load that threw stores 2.
    static constexpr int32_t kNotLoaded = 0;
    static constexpr int32_t kLoadFailed = 2;

    virtual ~MultiThreadLoader() = default;

    // Runs Load(inArgument) for inPath unless some loader of this process already did; a caller
    // that arrives while the path is loading waits for that load. Returns the stored result.
    int32_t LoadOnce(const std::string& inPath, const std::string& inArgument);
    // The stored result for inPath, kNotLoaded when no load ran for it.
    static int32_t GetLoadState(const std::string& inPath);

    const std::string& GetPath() const { return mPath; }

protected:
    // Reads the file at GetPath(). Runs under the path's lock; may throw.
    virtual int32_t Load(const std::string& inArgument) = 0;

    std::string mPath;
};
} // namespace Talvesk
