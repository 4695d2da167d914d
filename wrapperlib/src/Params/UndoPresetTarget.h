#pragma once
// What the undo steps need of the preset manager: marking the current preset modified, and
// reloading a kept preset through a file of the temporary preset folder.
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::WrapperLib
{
class IUndoPresetTarget
{
public:
    virtual ~IUndoPresetTarget() = default;

    // Sets the modified mark and tells the listeners (event 0, whole preset).
    virtual void MarkModifiedAndNotify() = 0;
    // Writes inPreset into the temporary preset folder; false when it cannot be written.
    virtual bool ExportPresetToTempFile(std::string& outPath,
                                        const JuceTalveskLib::PresetData& inPreset) = 0;
    // The manager's loading-from-undo mark.
    virtual void SetLoadingFromUndo(bool inLoading) = 0;
    // Loads the file now, on the calling (message) thread, through the preset browser
    // controller. Throws std::runtime_error "The preset Browser Controller hasn't been created
    // yet" without one.
    virtual bool LoadPresetFileNow(const std::string& inPath) = 0;
    // Deletes the temporary preset folder; true when anything was removed.
    virtual bool RemoveTempFolder() = 0;
    // Name of the preset (inPart 0) or of its part inPart.
    virtual std::string GetPresetName(const JuceTalveskLib::PresetData& inPreset,
                                      int32_t inPart) const = 0;
};
} // namespace Talvesk::WrapperLib
