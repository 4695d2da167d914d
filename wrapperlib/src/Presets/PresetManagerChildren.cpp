// The child presets the editor's preset loaders edit. The product's presets are singles without
// parts, so its preset bar's loader shows the current preset as its one voice and a preset
// chosen there (from the menu, or the previous and next buttons) is loaded as the current
// preset. Presets with parts edit their children through the base manager's operations.
#include <exception>
#include <filesystem>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "wrapperlib/src/Presets/PresetManager.h"

namespace Talvesk::WrapperLib
{
bool PresetManager::IsPresetItsOwnVoice(int32_t inSlot) const
{
    return inSlot == 0 && mCurrentPreset.mPartIds.empty() &&
           mCurrentPreset.mId.mMode == JuceTalveskLib::kModeSingle;
}

std::string PresetManager::FindPresetFile(const PresetDataId& inId) const
{
    if (HasPresetBrowserController())
        if (std::string path = GetPresetBrowserController().GetPresetFilePath(inId); !path.empty())
            return path;
    if (mPresetsRootFolder.empty())
        return {};
    try
    {
        const std::string path = inId.GetFilePath(
            mPresetsRootFolder + "/" +
                GetInstrumentFullName(static_cast<int32_t>(inId.mInstrumentId), true),
            inId.mIsFactory);
        std::error_code error;
        return std::filesystem::is_regular_file(path, error) ? path : std::string();
    }
    catch (const std::exception& inError)
    {
        PRESET_LOG(eLogError, "No preset file for " << inId.ToString() << ": " << inError.what());
        return {};
    }
}

bool PresetManager::LoadChildPreset(const PresetDataId& inId, int32_t inPart, int32_t inChild)
{
    if (!IsPresetItsOwnVoice(0) || inChild != 0)
        return LoadPresetIntoPart(inId, inPart, inChild);
    const std::string path = FindPresetFile(inId);
    PresetData preset;
    if (path.empty() || !PresetData::ReadPresetFile(path, preset,
                                                    JuceTalveskLib::kReadCheckAgainstFileSystem |
                                                        JuceTalveskLib::kReadMigrate))
    {
        PRESET_LOG(eLogError, "Cannot load " << inId.ToString() << ": no readable preset file");
        return false;
    }
    PresetLoadRequest request;
    request.mPath = path;
    return LoadPreset(preset, request);
}

void PresetManager::CopyChildParameters(int32_t inFrom, int32_t inTo)
{
    CopyPresetChild(inFrom, inTo);
}

void PresetManager::SetEditedChild(int32_t inSlot, int32_t inChild, const PresetDataId& inId)
{
    if (inChild < 0 || inSlot < 0)
        return;
    std::vector<PresetDataId>* children = &mCurrentPreset.mPartIds;
    if (inSlot > 0)
    {
        const auto part = static_cast<size_t>(inSlot) - 1;
        if (part >= mCurrentPreset.mPartChildIds.size())
            return;
        children = &mCurrentPreset.mPartChildIds[part];
    }
    if (static_cast<size_t>(inChild) < children->size())
        (*children)[static_cast<size_t>(inChild)] = inId;
}

void PresetManager::ResetChildParameters(int32_t inPart, int32_t inChild)
{
    JuceTalveskLib::IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
    const auto part = static_cast<uint32_t>(inPart < 0 ? 0 : inPart);
    // A record without values gives every parameter its default.
    wrapper.ApplyPresetParams(wrapper.GetParamIdsOfChild(inChild, part), PresetData(), part,
                              false);
}
} // namespace Talvesk::WrapperLib
