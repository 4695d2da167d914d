// Imports arbitrary bytes as the tools' comments file ("relative preset path;comment" lines) into
// a small presets root that holds a link to a folder outside it. Whatever the file names, no file
// outside the root changes, no file appears or goes anywhere, every preset still reads, and the
// import ends with a done or a failure status.
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"
#include "testsupport/fuzz/FuzzWorkFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib;
using namespace Talvesk::JuceTalveskLib::SoundDesignManager;

namespace
{
class FuzzManager : public IPresetManager
{
};

std::string Bytes(const fs::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

PresetData Preset(const std::string& inName)
{
    PresetData preset;
    preset.mId = PresetDataId(inName, "Pack");
    preset.mId.mInstrumentId = 68;
    preset.mId.mIsFactory = true;
    preset.mId.mComment = "First comment";
    return preset;
}

struct CommentsWork
{
    CommentsWork()
    {
        const fs::path root = Root();
        const fs::path inside = root / "Kelvane V" / "Factory" / "Pack";
        const fs::path outside = mFolder.Path() / "Outside" / "Factory" / "Pack";
        fs::create_directories(inside);
        fs::create_directories(outside);
        PresetData lead = Preset("Lead");
        PresetData other = Preset("Lead");
        if (!PresetData::WritePresetFile((inside / "Lead").string(), lead) ||
            !PresetData::WritePresetFile((outside / "Lead").string(), other))
            std::abort();
        // A folder of the root that leads out of it.
        fs::create_directory_symlink(outside, root / "Kelvane V" / "Factory" / "Link");
        mManager.SetPresetsRootFolder(root.string());
        mTools = std::make_unique<SoundDesignerModeController>(mManager, 68);
        mOutside = Snapshot(mFolder.Path() / "Outside");
    }
    fs::path Root() const { return mFolder.Path() / "Presets"; }
    fs::path CommentsFile() const { return mFolder.Path() / "comments.csv"; }
    // Every regular file below inFolder (links not followed) with its bytes.
    static std::map<std::string, std::string> Snapshot(const fs::path& inFolder)
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(inFolder))
            if (entry.is_regular_file() && !entry.is_symlink())
                files[entry.path().string()] = Bytes(entry.path());
        return files;
    }

    kv::fuzz::WorkFolderHolder mFolder{"kv-comments-fuzz-"};
    FuzzManager mManager;
    std::unique_ptr<SoundDesignerModeController> mTools;
    std::map<std::string, std::string> mOutside;
};

CommentsWork& Work()
{
    static CommentsWork sWork;
    return sWork;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CommentsWork& work = Work();
    {
        std::ofstream file(work.CommentsFile(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::map<std::string, std::string> before = CommentsWork::Snapshot(work.Root());
    work.mTools->SetSelectedFile(work.CommentsFile().string());
    work.mTools->SetStatus(kStatusNotice, "");
    work.mTools->ImportComments();

    const int32_t kind = work.mTools->GetStatusKind();
    if (kind != kStatusDone && kind != kStatusFailure)
        std::abort();
    if (CommentsWork::Snapshot(work.mFolder.Path() / "Outside") != work.mOutside)
        std::abort();
    const std::map<std::string, std::string> after = CommentsWork::Snapshot(work.Root());
    if (after.size() != before.size())
        std::abort();
    for (const auto& [path, bytes] : after)
    {
        if (before.count(path) == 0)
            std::abort();
        PresetData preset;
        if (!PresetData::ReadPresetFile(path, preset, kReadMigrate))
            std::abort();
    }
    return 0;
}
