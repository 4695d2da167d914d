#pragma once
// What the state chunk, the default presets and the message listener need from the controller
// core. BaseController implements it; tests use small fakes. Everything here is called on the
// message thread unless a comment says otherwise.
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/VST3/ControllerMessage.h"
#include "wrapperlib/src/VST3/ProductIdentity.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
}

namespace Talvesk::WrapperLib
{
class ParamValue;

class IStateHost
{
public:
    virtual ~IStateHost() = default;

    // --- Lifecycle (any thread) ------------------------------------------------------------------
    // Between the end of initialize and the start of terminate. State calls outside that span
    // answer false and change nothing.
    virtual bool IsStateReady() const = 0;
    // setComponentState reads into the component-state record (only inside the maker's
    // VST3-in-AU wrapper under host kind 15); otherwise it reads nothing.
    virtual bool ReadsComponentState() const = 0;

    // --- Presets ---------------------------------------------------------------------------------
    // Null before initialize and after terminate.
    virtual JuceTalveskLib::IPresetManager* GetStatePresetManager() = 0;
    // A copy of the current record whose numeric values are the current parameter values of the
    // main slot and its parts (the preset parameter wrapper in state mode).
    virtual JuceTalveskLib::PresetData CaptureParameterState() = 0;
    // The preset loader refuses an instrument the record includes.
    virtual bool IsPresetRefused(const JuceTalveskLib::PresetData& inRecord) = 0;
    // Clears the preset manager's loading flags and the loader's pending request before a
    // saved state is applied over an interrupted load.
    virtual void ResetPresetLoadState() = 0;
    // The controller's restoring flag, set while a record is applied.
    virtual void SetRestoringState(bool inRestoring) = 0;
    // The folder holding the product folders with their "Factory" banks and the featured file.
    virtual std::string GetPresetRootFolder() = 0;

    // --- Browser and playlists -------------------------------------------------------------------
    // Browse mode 1 (liked presets).
    virtual bool IsBrowsingLiked() = 0;
    virtual void BrowseLiked() = 0;
    // The active playlist and the uuid of its selected entry; false without a playlist
    // controller.
    virtual bool GetSelectedPlaylistEntry(std::string& outPlaylist, std::string& outEntryUuid) = 0;
    // Makes the named playlist active and selects the entry (its first song's first preset when
    // no entry has the uuid); nothing when no playlist has that name.
    virtual void RestorePlaylist(const std::string& inPlaylist, const std::string& inEntryUuid) = 0;
    virtual bool IsStageViewShown() = 0;
    virtual void ShowStageView(bool inShow) = 0;

    // --- Hardware controllers --------------------------------------------------------------------
    virtual void NotifyHardwarePresetLoaded(const JuceTalveskLib::PresetData& inRecord) = 0;
    virtual void RefreshHardwareBrowser() = 0;

    // --- MIDI configuration ----------------------------------------------------------------------
    virtual bool IsStandaloneHost() const = 0;
    // The current MIDI configuration as XML text.
    virtual std::string GetMidiConfigXml() = 0;
    // The current configuration has changes not yet stored in the configuration list.
    virtual bool HasUnstoredMidiConfigChanges() = 0;
    // The text of the main slot's reserved internal parameter MidiControllerName (empty
    // without one).
    virtual std::string GetSavedMidiControllerName() = 0;
    // Selects the "MIDI Controller" by name (a name of an earlier version already translated).
    virtual void SelectMidiControllerByName(const std::string& inName) = 0;
    virtual void RestoreMidiConfig(const std::string& inXml) = 0;
    // Selects the configuration named by the "defaultmidiconfig" entry when it is not empty.
    virtual void SelectDefaultMidiConfig() = 0;
    // The mapping manager's applying-state flag, and its apply of slot 0 with origin "state".
    virtual void SetMappingApplyingState(bool inApplying) = 0;
    virtual void ApplyMappingSlotForState() = 0;

    // --- Default presets -------------------------------------------------------------------------
    // Host family code (10: the family that may ask for the stereo default with 0.0).
    virtual int32_t GetHostFamily() const = 0;
    // Sets the main instrument's "Variations" parameters to inValue.
    virtual void SetVariationsValue(float inValue) = 0;

    // --- Posting (any thread) --------------------------------------------------------------------
    // Posts a message to the controller's message listener, or runs it at once on the message
    // thread.
    virtual void PostControllerMessage(const ControllerMessage& inMessage) = 0;

    // --- Identity
    // ---------------------------------------------------------------------------------
    virtual const ProductIdentity& GetProductIdentity() const = 0;
};
} // namespace Talvesk::WrapperLib
