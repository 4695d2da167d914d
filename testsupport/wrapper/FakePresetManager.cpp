/*
 * Writes presets to small text files and reads them back into the parameter manager, so undo steps
 * can run on real files. A file has the preset name on its first line, then one line per value
 * with name, tab and number. Loading looks names up in the map filled by MapParam, writes the
 * known ones and records a Load entry.
 */
#include "testsupport/wrapper/FakePresetManager.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace Talvesk::Test
{
namespace
{
constexpr const char* kNameKey = "PresetName";
} // namespace

FakePresetManager::FakePresetManager(WrapperLib::IParamManager& inParams,
                                     std::filesystem::path inPresetsRoot)
    : mParams(inParams), mPresetsRoot(std::move(inPresetsRoot))
{
}

FakePresetManager::PresetData
FakePresetManager::MakePreset(const std::string& inName,
                              const std::map<std::string, float>& inValues)
{
    PresetData preset;
    preset.mParamValues = inValues;
    preset.mTextValues[kNameKey] = inName;
    return preset;
}

// Presets of equal name share one file, and the later export replaces the earlier.
bool FakePresetManager::ExportPresetToTempFile(std::string& outPath, const PresetData& inPreset)
{
    // outPath keeps its old content in this case.
    if (mExportFails)
        return false;
    const std::filesystem::path folder = GetTempFolder() / "Bank";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / GetPresetName(inPreset, 0);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << GetPresetName(inPreset, 0) << '\n';
    for (const auto& [name, value] : inPreset.mParamValues)
    {
        char text[64];
        const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
        file << name << '\t' << std::string(text, end) << '\n';
    }
    outPath = path.string();
    return static_cast<bool>(file);
}

// A file that cannot be opened still adds a Load entry, with an empty name and mFileExisted false.
// A missing browser controller throws before anything is recorded.
bool FakePresetManager::LoadPresetFileNow(const std::string& inPath)
{
    if (!mHasBrowserController)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    Load load;
    load.mLoadingFromUndo = mLoadingFromUndo;
    std::ifstream file(inPath, std::ios::binary);
    load.mFileExisted = file.is_open();
    std::getline(file, load.mPresetName);
    std::string line;
    while (std::getline(file, line))
    {
        const size_t tab = line.find('\t');
        // With no tab, substr gets npos and yields the whole line; the test below then skips it,
        // as it does unmapped names.
        const auto id = mParamIds.find(line.substr(0, tab));
        if (tab == std::string::npos || id == mParamIds.end())
            continue;
        float value = 0.0f;
        std::from_chars(line.data() + tab + 1, line.data() + line.size(), value);
        mParams.SetParamValue(4, id->second, WrapperLib::ParamValue(value));
    }
    mLoads.push_back(load);
    return load.mFileExisted;
}

bool FakePresetManager::RemoveTempFolder()
{
    std::error_code error;
    return std::filesystem::remove_all(GetTempFolder(), error) > 0;
}

// A name the preset lacks gives an empty string. Part 2 looks up "PartName2".
std::string FakePresetManager::GetPresetName(const PresetData& inPreset, int32_t inPart) const
{
    const std::string key = inPart == 0 ? kNameKey : "PartName" + std::to_string(inPart);
    const auto it = inPreset.mTextValues.find(key);
    return it == inPreset.mTextValues.end() ? std::string() : it->second;
}
} // namespace Talvesk::Test
