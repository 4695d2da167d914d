#pragma once
// The controller's parameter manager as the parameter, mapping, undo and preset code sees it:
// values, edit gestures, descriptors, reserved parameters and listeners. The controller core
// implements it; tests use the recording fake of the test support library.
//
// Identifiers are global (slot * 1000000 + local identifier, bit 31 for internal parameters);
// -1 stands for "none". Origin codes: 1 saved state or prepared values, 2 direct writes (preset
// manager, undo, mapping bookkeeping), 4 preset load, 6 silent update, 8 derived by the mapping
// manager, 9 destination totals and hardware mirrors, 11 macro repairs.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamValue.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
}

namespace Talvesk::WrapperLib
{
class BaseParameter;
class IParamListener;
class ParamInterface;
class ParameterDescriptor;

class IParamManager
{
public:
    virtual ~IParamManager() = default;

    // Off the message thread: posts the change and answers true. On it: runs the edit path with
    // inOrigin (parameter, listeners, host, engine queue, undo as the origin allows); false for
    // a slot the controller does not run.
    virtual bool SetParamValue(uint32_t inOrigin, uint32_t inParamId,
                               const ParamValue& inValue) = 0;
    // As SetParamValue, but on the message thread true at once for an equal value and false
    // for a value of the other kind or an unknown parameter.
    virtual bool SetParamValueFromAnyThread(uint32_t inOrigin, uint32_t inParamId,
                                            const ParamValue& inValue) = 0;
    // Host edit gesture of a parameter, also tracked by the undo system.
    virtual bool BeginEdit(uint32_t inOrigin, uint32_t inParamId) = 0;
    virtual bool EndEdit(uint32_t inOrigin, uint32_t inParamId) = 0;
    // Records an undo step from the current value to inNewValue (see the origin rules above;
    // inForce records whatever the origin).
    virtual void RecordParamChange(uint32_t inOrigin, uint32_t inParamId,
                                   const ParamValue& inNewValue, bool inForce) = 0;

    // Never fails: unknown identifiers give the default descriptor.
    virtual const ParameterDescriptor& GetDescriptor(uint32_t inParamId) const = 0;
    // The instance's own copy of a descriptor (an action changed its unit or mapping), or null.
    virtual const ParameterDescriptor* FindOwnDescriptor(uint32_t /*inParamId*/) const
    {
        return nullptr;
    }
    // Throws std::out_of_range "ParamInterface <id> not found" for an unknown identifier or -1.
    virtual ParamInterface& GetParamInterface(uint32_t inParamId) = 0;
    // -1 for -1, an unknown identifier or a data value.
    virtual float GetParamFloatValue(uint32_t inParamId) const = 0;
    // The parameter object (a VstParam for host identifiers) of the active set, or of the
    // loading set when inLoadingSet; null (logged) when unknown.
    virtual BaseParameter* FindParamObject(uint32_t inParamId, bool inLoadingSet) = 0;
    // The current value of an internal parameter; the default value when unknown.
    virtual ParamValue GetInternalParamData(uint32_t inParamId) const = 0;

    // Reserved parameters by index in the controller's tables (69 names), the host table (34)
    // and the internal table (25); found only for a slot below 3 whose instrument declares it.
    virtual std::optional<uint32_t> GetReservedParamId(uint32_t inIndex, uint32_t inSlot) const = 0;
    virtual std::optional<uint32_t> GetReservedHostParamId(uint32_t inIndex,
                                                           uint32_t inSlot) const = 0;
    virtual std::optional<uint32_t> GetReservedInternalParamId(uint32_t inIndex,
                                                               uint32_t inSlot) const = 0;
    // Null when the instrument has no such parameter.
    virtual ParamInterface* GetReservedParam(uint32_t inIndex, uint32_t inSlot) = 0;
    // False when the reserved internal parameter is not found.
    virtual bool AddReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                                  IParamListener& inListener) = 0;
    virtual bool RemoveReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                                     IParamListener& inListener) = 0;
    // Throws std::out_of_range "ParamInterface for reserved internal <name> not found".
    virtual ParamInterface& GetReservedInternalParam(uint32_t inIndex, uint32_t inSlot) = 0;

    // Adds inListener to the parameter's notifier; throws like GetParamInterface.
    virtual ParamInterface& RegisterController(uint32_t inParamId, IParamListener& inListener) = 0;
    // Unknown identifiers are ignored.
    virtual void RemoveParamListenerById(uint32_t inParamId, IParamListener& inListener) = 0;
    // A new change-source code (0, 1, 2, ... one per call); registers inListener for inParamId
    // unless it is -1.
    virtual uint32_t AddParamListener(int32_t inParamId, IParamListener& inListener) = 0;
    // Nothing for -1; unknown identifiers are logged.
    virtual void UnregisterController(int32_t inParamId, IParamListener& inListener) = 0;

    // The name shown for a parameter in the editor; empty restores the descriptor's name.
    virtual void SetParamDisplayText(uint32_t inParamId, const std::string& inText) = 0;
    // "MIDI Assign" = 0 and "CurrentParamIdSelectedForMidiCCAssignment" = -1, origin 2.
    virtual void SwitchOffMidiLearn() = 0;
    virtual void ClearMidiLearnSelection() = 0;
    // Catalogue instrument of slot 0..2 (0 = empty).
    virtual uint32_t GetInstrumentOfSlot(uint32_t inSlot) const = 0;
    // The controller's preset manager; may be null.
    virtual JuceTalveskLib::IPresetManager* GetPresetManager() = 0;
};
} // namespace Talvesk::WrapperLib
