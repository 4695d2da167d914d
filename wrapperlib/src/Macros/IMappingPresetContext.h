#pragma once
// What the mapping manager asks of the preset side: the current preset record, the undo
// system, the preset browser controller's slot hooks, the hardware output manager and the
// controller's value mirror. The controller core adapts its preset manager to this interface;
// tests use a fake. Message thread only.
#include <cstdint>

namespace Talvesk::JuceTalveskLib
{
struct PresetData;
}

namespace Talvesk::WrapperLib
{
class IUndoSystem;

class IMappingPresetContext
{
public:
    virtual ~IMappingPresetContext() = default;

    // The current preset record; null when there is none yet.
    virtual const JuceTalveskLib::PresetData* GetCurrentPreset() const = 0;
    // The run-time-only marks of the current preset's identity that the reload reads: its
    // selection marker and its two part bytes (inIndex 0 or 1).
    virtual bool HasRuntimeSelectionMarker() const = 0;
    virtual uint8_t GetRuntimePartByte(uint32_t inIndex) const = 0;
    // A preset load or a state application is running.
    virtual bool IsBusyLoading() const = 0;
    // Null without undo.
    virtual IUndoSystem* GetUndoSystem() = 0;
    // The current preset was edited through inParamId of inSlot (-1, 0, -1: no parameter).
    virtual void NotifyPresetEdited(int32_t inParamId, int32_t inSlot, int32_t inSingleId) = 0;
    virtual void SetCurrentPart(int32_t inPart) = 0;
    // The entry of inParamId in the controller's value mirror.
    virtual void SetValueMirror(uint32_t inParamId, float inValue) = 0;

    // Preset browser controller hooks. Each throws std::runtime_error "The preset Browser
    // Controller hasn't been created yet" when there is no browser controller.
    virtual bool BrowserSelectIndexOnSlot(uint32_t inSlot, uint32_t inIndex) = 0;
    virtual bool BrowserSlotShown(uint32_t inSlot) = 0;
    virtual bool BrowserCurrentSlot(uint32_t inSlot) = 0;

    // The hardware output manager re-reads the part selection; nothing without one.
    virtual void RefreshHardwarePartSelection() = 0;
};
} // namespace Talvesk::WrapperLib
