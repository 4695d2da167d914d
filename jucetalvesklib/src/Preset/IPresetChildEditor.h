#pragma once
// What the multi-part preset loader asks of the preset manager beyond IPresetManager: the child
// presets of the edited preset. A manager offers it by deriving from it; the loader finds it
// with a dynamic_cast.
#include <cstdint>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetChildEditor
{
public:
    virtual ~IPresetChildEditor() = default;
    // Loads inId (part inPart of it) into child inChild of the edited part.
    virtual bool LoadChildPreset(const PresetDataId& inId, int32_t inPart, int32_t inChild) = 0;
    virtual void CopyChildParameters(int32_t inFrom, int32_t inTo) = 0;
    // Writes child inChild of part inSlot (0: the current preset's part list).
    virtual void SetEditedChild(int32_t inSlot, int32_t inChild, const PresetDataId& inId) = 0;
    // Every parameter of child inChild of part inPart back to its default.
    virtual void ResetChildParameters(int32_t inPart, int32_t inChild) = 0;
    // Whether the edited preset of part inSlot has no children and is itself the one voice a
    // panel shows (a single preset of an instrument without parts): its loader then stays
    // usable, a preset chosen in it becomes the current preset, and an edit of the preset marks
    // it.
    virtual bool IsPresetItsOwnVoice(int32_t /*inSlot*/) const { return false; }
};
} // namespace Talvesk::JuceTalveskLib
