#pragma once
#include <filesystem>
#include <string>

namespace Talvesk::Test
{
// A fresh folder below the system temp folder, removed with the object.
class TempDir
{
public:
    explicit TempDir(const std::string& inPrefix = "kv-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // Writes a text file below the folder (creating parents) and returns its path.
    std::filesystem::path WriteFile(const std::string& inRelative, const std::string& inContent) const;

private:
    std::filesystem::path mPath;
};

// The source tree root, for test data files checked into the repository.
std::filesystem::path SourceDir();
} // namespace Talvesk::Test
