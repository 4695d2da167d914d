#pragma once
// What the preset managers ask of the preset browser controller: loading files, the database
// questions about names, banks and files, keeping the database in step after a save, and the
// browser's refreshes and notices; the MIDI output tells it the current controller.
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetBrowserController
{
public:
    virtual ~IPresetBrowserController() = default;

    // Builds a load request and hands it to the preset manager's LoadPresetAsync; inAsync false
    // loads before returning. False for slot 0 with an empty path, and while the manager blocks
    // preset loads.
    virtual bool LoadPresetFromPath(bool inAsync, uint32_t inSlot, const std::string& inPath,
                                    int32_t inRequestCode, bool inFlag) = 0;
    // After a load of part inPart: the browser's current preset follows the manager's.
    virtual void NotifyPresetLoaded(uint32_t inPart) = 0;
    // The result code of a load, for the browser's result view.
    virtual void NotifyLoadResult(int32_t inCode) = 0;
    // A preset file was prepared for a load: its last-open time is stamped. Message thread.
    virtual void UpdateTimeLastOpen(const std::string& /*inPath*/) {}
    virtual void RefreshPresetList(bool inFlag, bool inSelect) = 0;
    virtual void UpdateSmartFilledControllers(bool inFlag) = 0;
    // A filter query is running.
    virtual bool IsBusy() const = 0;

    virtual bool PresetNameExists(const std::string& inName) = 0;
    virtual bool BankNameExists(const std::string& inName) = 0;
    virtual bool IsPresetInDatabase(const PresetDataId& inId, bool inFlag) = 0;
    virtual void UpdateDatabaseEntry(const PresetDataId& inId, const std::string& inPath,
                                     bool inFlag, bool inInTransaction) = 0;
    // Whether a save of inId may write inPath; false with the reason for the user when the path
    // leads out of the presets folder, would replace a link, or the bank's name is not allowed.
    virtual bool CheckSaveTarget(const PresetDataId& /*inId*/, const std::string& /*inPath*/,
                                 std::string& /*outMessage*/)
    {
        return true;
    }
    // Empty when the database has no file for the preset.
    virtual std::string GetPresetFilePath(const PresetDataId& inId) = 0;
    // Its folder is the root of the temporary preset folder.
    virtual std::string GetDatabaseFilePath() const = 0;
    // The file of entry inIndex of the current playlist; empty for an index out of range or an
    // empty entry.
    virtual std::string GetPlaylistEntryPath(int32_t inIndex) = 0;

    // The mapping manager's questions about the slot a hardware controller shows. This product
    // shows one slot and selects nothing on it: a selection is refused (the pending hardware
    // selection is dropped), the slot counts as shown and never as the current one.
    virtual bool SelectIndexOnSlot(uint32_t /*inSlot*/, uint32_t /*inIndex*/) { return false; }
    virtual bool IsSlotShown(uint32_t /*inSlot*/) { return true; }
    virtual bool IsCurrentSlot(uint32_t /*inSlot*/) { return false; }
    // The hardware controllers' part questions: a browsed preset replaces the whole preset here,
    // so no part is its target (0), and browsing is open for any part.
    virtual int32_t GetTargetPart() const { return 0; }
    virtual bool QueryPartBrowsing(int32_t /*inPart*/) { return true; }

    // The current MIDI controller's name, for the browser view to show.
    virtual void SetMidiControllerName(const std::string& /*inName*/) {}
    // Leaves the active playlist, when one is active.
    virtual void LeaveActivePlaylist() {}
};
} // namespace Talvesk::JuceTalveskLib
