#pragma once
// Base of the preset managers: owns the preset loader and the parameter wrapper. This header
// holds what the stand-alone model needs; the presets subsystem extends it.
#include <memory>

#include "jucetalvesklib/src/Preset/IPresetParamWrapper.h"
#include "jucetalvesklib/src/Preset/PresetLoader.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager
{
public:
    IPresetManager() = default;
    virtual ~IPresetManager() = default;
    IPresetManager(const IPresetManager&) = delete;
    IPresetManager& operator=(const IPresetManager&) = delete;

    // Whether the hidden sound-design mode is on.
    virtual bool IsSoundDesignMode() const { return false; }

    // Null until a derived manager sets them.
    IPresetParamWrapper* GetPresetParamWrapper() const { return mPresetParamWrapper.get(); }
    PresetLoader* GetPresetLoader() const { return mPresetLoader.get(); }

protected:
    // The loader first: it is destroyed after the wrapper.
    std::unique_ptr<PresetLoader> mPresetLoader;
    std::unique_ptr<IPresetParamWrapper> mPresetParamWrapper;
};
} // namespace Talvesk::JuceTalveskLib
