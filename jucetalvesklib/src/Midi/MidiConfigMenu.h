#pragma once
// The rules of the toolbar's MIDI configuration menu without any widget: the menu of
// configurations with its enabled flags, ticks and " (default)" marks, the label, the records
// the toolbar publishes to the assignment data parameter, the file rules of import and export,
// the controller selector's display order, and the actions (switch, save under a name, delete,
// defaults), the guarded ones asking first when the current configuration has unsaved changes.
//
// Message thread only.
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/Midi/MidiAssignmentRecord.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
// The table the toolbar publishes: every found assignment of the current configuration
// (controller by controller, channel by channel) with its relative flag in byte 20, or with
// inUnassign as {parameter, -1, -1, 0, 1, 0}; then the end mark.
std::vector<WrapperLib::MidiAssignmentRecord> MidiConfigPublishedRecords(
    const WrapperLib::MidiConfigManager& inManager, bool inUnassign);

// The current configuration's name, with "*" when it has unsaved changes.
std::string MidiConfigLabel(const WrapperLib::MidiConfigManager& inManager);
// "*." + extension, "*" without one.
std::string MidiConfigFilePattern(const std::string& inExtension);
// The exported file's name: the configuration's name, "." and the extension.
std::string MidiConfigExportFileName(const std::string& inName, const std::string& inExtension);
// The positions of the expected controller names (entries 0 and 5 to 13 of
// kMidiControllerNames) among inItems, then the remaining positions upwards. Throws CException
// when one is missing.
std::vector<int32_t> MidiControllerDisplayOrder(const std::vector<std::string>& inItems);

class MidiConfigMenu
{
public:
    enum Item : int32_t
    {
        kSaveAs = 1,
        kSave = 2,
        kDelete = 3,
        kSetDefault = 4,
        kResetDefault = 5,
        kImport = 6,
        kExport = 7,
        kFirstConfig = 100,
    };

    explicit MidiConfigMenu(const WrapperLib::MidiConfigManager& inManager);

    const MenuModel& GetMenu() const { return mMenu; }
    // The configuration an item switches to; null for another item.
    const WrapperLib::MidiConfigId* ConfigOf(int32_t inItem) const;
    // F, U and D of the menu: the current configuration is a factory one, is not stored, and
    // the current controller's user default.
    bool IsFactory() const { return mFactory; }
    bool IsUnstored() const { return mUnstored; }
    const std::string& GetControllerDefault() const { return mDefault; }

private:
    void AddConfigurations(const WrapperLib::MidiConfigManager& inManager, bool inFactory);

    MenuModel mMenu;
    std::vector<WrapperLib::MidiConfigId> mConfigs;
    bool mFactory = false;
    bool mUnstored = false;
    std::string mDefault;
};

// What the actions need from the toolbar that shows them.
class IMidiConfigActionsHost
{
public:
    virtual ~IMidiConfigActionsHost() = default;
    // Writes one record to the assignment data parameter.
    virtual void PublishRecord(const WrapperLib::MidiAssignmentRecord& inRecord) = 0;
    virtual void RefreshLabel() = 0;
    virtual void OpenSavePopup() = 0;
    // The unsaved-changes prompt: "Save As", "Discard", "Cancel".
    virtual void ShowUnsavedChangesPrompt(std::function<void()> inSaveAs,
                                          std::function<void()> inDiscard) = 0;
    // Runs inTask later on the message thread.
    virtual void Post(std::function<void()> inTask) = 0;
};

class MidiConfigActions
{
public:
    MidiConfigActions(IMidiAssignmentManager& ioManager, IMidiConfigActionsHost& ioHost);
    ~MidiConfigActions();

    // Runs inAction at once, or when the current configuration has unsaved changes only
    // through the prompt's "Discard", posted and dropped when these actions are gone by then.
    void RunGuarded(std::function<void()> inAction);
    // Publishes the unassignment, selects the configuration (the current controller's when the
    // name is empty), refreshes the label and publishes the assignments.
    void SwitchTo(const WrapperLib::MidiConfigId& inId);
    // Stores a copy of the current configuration as the user configuration inName (cut to 127
    // bytes at a character boundary), selects it and saves every file; false when that failed.
    bool SaveUnder(const std::string& inName);
    // Saves the current configuration to the user file.
    void SaveCurrent();
    void DeleteCurrent();
    void SetUserDefault();
    void ResetFactoryDefault();
    // Imports and, for one configuration, switches to it; answers the imported name.
    std::string Import(const std::string& inPath);
    // Exports under the file's name without its extension; false when the write failed.
    bool Export(const std::string& inPath);
    void Publish(bool inUnassign);

private:
    size_t ControllerIndex() const;

    IMidiAssignmentManager& mManager;
    IMidiConfigActionsHost& mHost;
    // Posted work runs only while this lives.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace Talvesk::JuceTalveskLib
