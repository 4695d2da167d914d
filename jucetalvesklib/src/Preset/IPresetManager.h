#pragma once
// Base of the preset managers: owns the preset loader and the parameter wrapper. This header
// holds what the stand-alone model needs; the presets subsystem extends it.
#include <memory>
#include <string>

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

    // User preferences, in the controller's store chosen by inStoreIndex (the browser uses 0).
    // A read fills the value and returns true when the key has an entry of that kind, else
    // returns false and leaves the value unchanged; a write creates or replaces the entry.
    // Number entries are 32-bit floats. A manager without preference stores reads nothing and
    // ignores writes.
    virtual bool GetTextPreference(const std::string& inKey, std::string& outValue,
                                   int inStoreIndex)
    {
        return false;
    }
    virtual bool GetNumberPreference(const std::string& inKey, float& outValue, int inStoreIndex)
    {
        return false;
    }
    virtual void SetTextPreference(const std::string& inKey, const std::string& inValue,
                                   int inStoreIndex)
    {
    }
    virtual void SetWideTextPreference(const std::string& inKey, const std::wstring& inValue,
                                       int inStoreIndex)
    {
    }
    virtual void SetNumberPreference(const std::string& inKey, float inValue, int inStoreIndex) {}

    // Null until a derived manager sets them.
    IPresetParamWrapper* GetPresetParamWrapper() const { return mPresetParamWrapper.get(); }
    PresetLoader* GetPresetLoader() const { return mPresetLoader.get(); }

protected:
    // The loader first: it is destroyed after the wrapper.
    std::unique_ptr<PresetLoader> mPresetLoader;
    std::unique_ptr<IPresetParamWrapper> mPresetParamWrapper;
};
} // namespace Talvesk::JuceTalveskLib
