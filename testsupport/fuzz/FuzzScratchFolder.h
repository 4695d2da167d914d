#pragma once
// A fuzzer's own scratch folder for the files it writes from an input, removed when the run ends
// (libFuzzer leaves through exit(), which runs the destructor of a static instance), so repeated
// runs leave nothing behind in the temporary folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace Talvesk::Test
{
struct FuzzScratchFolder
{
    explicit FuzzScratchFolder(const std::string& inPrefix)
        : path(std::filesystem::temp_directory_path() / (inPrefix + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~FuzzScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

    std::filesystem::path path;
};

inline void WriteFuzzFile(const std::filesystem::path& inPath, std::string_view inText)
{
    std::ofstream file(inPath, std::ios::binary | std::ios::trunc);
    file.write(inText.data(), static_cast<std::streamsize>(inText.size()));
}
} // namespace Talvesk::Test
