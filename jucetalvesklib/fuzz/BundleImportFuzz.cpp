// Imports arbitrary bytes as a preset bundle. An import either throws the zip container's
// CException or returns; whatever the bundle holds, nothing is written outside the work folder
// and no link is ever created inside it.
#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/Preset/PresetBundle.h"
#include "testsupport/fuzz/FuzzWorkFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib;

namespace
{
const fs::path& WorkFolder()
{
    static const kv::fuzz::WorkFolderHolder sFolder("kv-bundle-fuzz-");
    return sFolder.Path();
}

void CheckNoLinks(const fs::path& inFolder)
{
    for (const auto& entry : fs::recursive_directory_iterator(inFolder))
        if (entry.is_symlink())
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path& work = WorkFolder();
    const fs::path bundle = work / "input.zip";
    const fs::path files = work / "files";
    const fs::path images = work / "images";
    {
        std::ofstream stream(bundle, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<PresetData> presets;
    std::vector<PresetDataId> failed;
    try
    {
        Import(bundle.string(), presets, failed, nullptr, files.string(), images.string());
    }
    catch (const Talvesk::CException&)
    {
    }
    for (const PresetData& preset : presets)
        if (!IsSingleFileNameComponent(preset.mId.mName) ||
            !IsSingleFileNameComponent(preset.mId.mPack))
            std::abort();
    std::error_code ignored;
    if (fs::exists(files))
        CheckNoLinks(files);
    fs::remove_all(files, ignored);
    fs::remove_all(images, ignored);
    return 0;
}
