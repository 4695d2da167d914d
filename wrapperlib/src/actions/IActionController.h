#pragma once
// What the parameter actions need of the controller core beyond the parameter manager: the
// private change-source counter, the flags of the user-edit test and the descriptor setters.
// The controller core implements it; tests use the recording fake of the test support library.
#include <cstdint>
#include <string>

#include "basictools/math/mapping/ValueMapping.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
}

namespace Talvesk::WrapperLib
{
class IParamManager;
class IUndoSystem;

class IActionController
{
public:
    virtual ~IActionController() = default;

    virtual IParamManager& GetParamManager() = 0;
    // May be null (no preset manager yet).
    virtual JuceTalveskLib::IPresetManager* GetPresetManager() = 0;
    // May be null.
    virtual IUndoSystem* GetUndoSystem() = 0;

    // The next private change source (13, 14, ...): an action that writes with it can tell its
    // own notifications from everybody else's.
    virtual uint32_t TakeChangeSource() = 0;
    // The saved state or preset data is being applied.
    virtual bool IsApplyingState() const = 0;
    // The editor is rebuilding the component tree of some slot. No by default: a controller
    // whose editor rebuilds while actions run says so.
    virtual bool IsAnySlotRebuilding() const { return false; }
    // The MIDI configuration is being read (consulted while a state is applied). No by default.
    virtual bool IsReadingMidiConfig() const { return false; }
    // Catalogue instrument held by the slot for the current kind of preset (0 = none).
    virtual uint32_t GetSlotInstrument(uint32_t inSlot) const = 0;

    // Presentation of a parameter: an empty name restores the descriptor's own.
    virtual void SetParamName(uint32_t inParamId, const std::string& inName) = 0;
    virtual void SetParamDefaultValue(uint32_t inParamId, float inNormalized) = 0;
    virtual void SetParamMapping(uint32_t inParamId,
                                 const MappingTools::ValueMapping& inMapping) = 0;
    virtual void SetParamUnit(uint32_t inParamId, const std::string& inUnit) = 0;
    // Host changes of inParamId reach the engine as 1 - value of inMasterId (reversed links of
    // part slots); written into the table of the instrument the slot holds.
    virtual void SetReverseLinkMaster(uint32_t inParamId, uint32_t inMasterId) = 0;
};
} // namespace Talvesk::WrapperLib
