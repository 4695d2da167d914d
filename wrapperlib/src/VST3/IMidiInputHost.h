#pragma once
// What the controller's MIDI side (ControllerMidi) needs from the controller core. The core
// implements it; tests use a fake of their own. Every call comes on the message thread.
#include "wrapperlib/src/VST3/MidiControllerInput.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Talvesk::WrapperLib
{
class IParamManager;
class OutputMidiManager;

class IMidiInputHost
{
public:
    virtual ~IMidiInputHost() = default;

    // Values, descriptors and SetParamValue with its change sources (undo follows the source).
    virtual IParamManager& GetParamManager() = 0;
    // The id of a named parameter of slot 0, reserved host-visible ("Browse Preset",
    // "VST_ProgramChange_0", ...) or internal ("MIDI Assign", "MapAssignModeOn", ...).
    virtual std::optional<uint32_t> FindSlot0ParamId(std::string_view inName) = 0;
    // Slot 0's first MIDI helper parameter; nothing when the instrument has none.
    virtual std::optional<uint32_t> GetFirstMidiHelperId() = 0;
    // Slot 0's controller-parameter and MPE maps.
    virtual const MidiControllerParamMap& GetControllerParamMap() = 0;
    virtual const MpeControllerParamMap& GetMpeParamMap() = 0;
    // The parameter is between the host's begin and end of an edit gesture.
    virtual bool IsParamInEditGesture(uint32_t inId) = 0;
    // The SDK's host parameter object takes the normalised value; false when it has none.
    virtual bool SetHostParameterNormalized(uint32_t inId, double inValue) = 0;
    // IComponentHandler::restartComponent.
    virtual void RestartComponent(int32_t inFlags) = 0;
    // Host kind (0 to 47) and whether the host is none of the four wrappers.
    virtual int GetHostKind() = 0;
    virtual bool IsPlainHost() = 0;

    // Presets and the preset browser controller.
    virtual bool HasPresetManager() = 0;
    virtual bool IsPresetLoading() = 0;
    // The preset manager's extra flag that lifts the learned-controller refusal of the host
    // MIDI mapping.
    virtual bool GetPresetManagerExtraFlag() = 0;
    // A usage event of category "Preset", revision 1.
    virtual void RecordPresetUsageEvent(const std::string& inEvent) = 0;
    virtual bool HasPresetBrowserController() = 0;
    // The browser controller's MIDI-input notification.
    virtual void NotifyBrowserMidiInput() = 0;
    // Indexes outside the lists do nothing.
    virtual void SelectPlaylistAt(int32_t inIndex) = 0;
    virtual void SelectSongAt(int32_t inIndex) = 0;
    virtual void SelectPresetOfLiveSongAt(int32_t inIndex) = 0;

    // Hardware controller manager: NRPN value mode (0 signed, 1 unsigned), value pop-ups of the
    // three slots' editors, and the parameter display on the controller.
    virtual int GetNrpnValueMode() = 0;
    virtual void RefreshValuePopups() = 0;
    // inController is the MIDI controller number that moved it (128 aftertouch, 129 pitch bend).
    virtual void ShowHardwareParamValue(uint32_t inId, float inValue, int32_t inController,
                                        bool inKnobMode, bool inApplied) = 0;

    // Parameter-mapping manager in its assignment mode: offers a selected parameter as a
    // member of its current target (the manager checks what it accepts).
    virtual bool IsMappingAssignMode() = 0;
    virtual void OfferParamToMappingManager(uint32_t inId) = 0;
    // The product controller's parameter-transfer mode (off in the core).
    virtual bool IsParamTransferMode() = 0;
    // Hands the id (-1 when deselecting) to the product controller and ends the mode.
    virtual void TransferParam(int32_t inId) = 0;

    // The MIDI output manager; may be null.
    virtual OutputMidiManager* GetOutputMidiManager() = 0;
};
} // namespace Talvesk::WrapperLib
