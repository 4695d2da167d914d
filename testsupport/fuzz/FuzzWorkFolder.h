#pragma once
// A fresh folder for a fuzzer's whole run, removed when the process ends.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace kv::fuzz
{
class WorkFolderHolder
{
public:
    explicit WorkFolderHolder(const std::string& inPrefix)
        : mPath(std::filesystem::temp_directory_path() /
                (inPrefix + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(mPath);
    }
    ~WorkFolderHolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    WorkFolderHolder(const WorkFolderHolder&) = delete;
    WorkFolderHolder& operator=(const WorkFolderHolder&) = delete;
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};
} // namespace kv::fuzz
