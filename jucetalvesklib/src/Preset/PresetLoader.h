#pragma once
// Loads preset records for a preset manager. This header holds what the stand-alone model
// needs (construction for a manager); the preset browser subsystem extends it.
namespace Talvesk::JuceTalveskLib
{
class IPresetManager;

class PresetLoader
{
public:
    explicit PresetLoader(IPresetManager& inPresetManager) : mPresetManager(inPresetManager) {}
    virtual ~PresetLoader() = default;
    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    IPresetManager& GetPresetManager() const { return mPresetManager; }

private:
    IPresetManager& mPresetManager;
};
} // namespace Talvesk::JuceTalveskLib
