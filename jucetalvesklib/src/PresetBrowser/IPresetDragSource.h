#pragma once
// What a drop target reads of a drag of preset rows ("ROW_PRESET_DRAG"): the dragged presets'
// files and, once the drop has been handled, a callback the source runs on the message thread.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetDragSource
{
public:
    using DraggedPresetList = std::vector<std::pair<PresetData, std::string>>;

    virtual ~IPresetDragSource() = default;
    // The file of the first dragged preset; empty without one.
    virtual std::string GetDraggedPresetPath() const = 0;
    // The readable dragged presets with their files, in row order.
    virtual DraggedPresetList GetDraggedPresets() const = 0;
    virtual int32_t GetDraggedPresetCount() const = 0;

    // Runs once, posted to the message thread, when the drag ends.
    void SetDropCallback(std::function<void()> inCallback)
    {
        mDropCallback = std::move(inCallback);
    }

protected:
    std::function<void()> mDropCallback;
};
} // namespace Talvesk::JuceTalveskLib
