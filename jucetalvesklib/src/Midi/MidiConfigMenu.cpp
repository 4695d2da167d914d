/*
 * Turns the state of the MIDI configuration manager into a menu, a label and a list of records,
 * and carries out what the menu offers. MidiConfigMenu is a snapshot: it reads the manager once in
 * its constructor, so a new one is needed after any action. MidiConfigActions changes the manager
 * and reports to its host. When it switches configuration it publishes unassignments while the old
 * one is still current, selects the new one, then publishes the new assignments; that order
 * matters because the records are built from whatever is current at that moment.
 */
#include "jucetalvesklib/src/Midi/MidiConfigMenu.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <filesystem>

namespace Talvesk::JuceTalveskLib
{
using WrapperLib::kMidiControllerLayouts;
using WrapperLib::kMidiControllerNames;
using WrapperLib::MidiAssignmentConfig;
using WrapperLib::MidiAssignmentRecord;
using WrapperLib::MidiConfigId;
using WrapperLib::MidiConfigManager;

std::vector<MidiAssignmentRecord> MidiConfigPublishedRecords(const MidiConfigManager& inManager,
                                                                    bool inUnassign)
{
    std::vector<MidiAssignmentRecord> records;
    for (int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel;
         ++controller)
        for (int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        {
            const WrapperLib::MidiControllerAssignment found =
                inManager.GetControllerAssignment(controller, channel, false);
            // An entry can be found and still have no parameter (-1); it has nothing to publish.
            if (!found.mFound || found.mParamId == -1)
                continue;
            // The unassign form keeps only the parameter, so one that is bound to two controllers
            // yields two equal records.
            if (inUnassign)
                records.push_back(MidiAssignmentRecord::Unassigned(found.mParamId));
            else
                records.push_back({found.mParamId, controller, channel, found.mMin, found.mMax,
                                   found.mIsRelative});
        }
    // The end mark comes even when nothing is assigned, so the list is never empty.
    records.push_back(MidiAssignmentRecord::EndMark());
    return records;
}

std::string MidiConfigLabel(const MidiConfigManager& inManager)
{
    return inManager.GetCurrentMidiConfigName() +
           (inManager.GetCurrentMidiConfig(false).mModified ? "*" : "");
}

std::string MidiConfigFilePattern(const std::string& inExtension)
{
    return inExtension.empty() ? std::string("*") : "*." + inExtension;
}

std::string MidiConfigExportFileName(const std::string& inName, const std::string& inExtension)
{
    return inName + "." + inExtension;
}

// The result holds positions in inItems, not indices of kMidiControllerNames. With 12 items and
// the first expected name at position 3, the order starts with 3, goes on with the nine other
// expected names and ends with the two unclaimed positions. If a name occurs twice, its first
// position is used and the second falls into the tail.
std::vector<int32_t> MidiControllerDisplayOrder(const std::vector<std::string>& inItems)
{
    std::vector<int32_t> order;
    std::vector<size_t> expected{0};
    for (size_t i = 5; i <= 13; ++i)
        expected.push_back(i);
    for (size_t index : expected)
    {
        const std::string name = kMidiControllerNames[index];
        const auto found = std::find(inItems.begin(), inItems.end(), name);
        if (found == inItems.end())
            THROW_EXCEPTION("The MIDI Controller expected name "
                            << name
                            << " defined in MidiAssignmentManager has not been found on "
                               "controllers.pref.xml");
        order.push_back(static_cast<int32_t>(found - inItems.begin()));
    }
    // The other items follow in their own order, each once.
    for (size_t i = 0; i < inItems.size(); ++i)
        if (std::find(order.begin(), order.end(), static_cast<int32_t>(i)) == order.end())
            order.push_back(static_cast<int32_t>(i));
    return order;
}

// mFactory, mUnstored and mDefault have to be set before the items are added, since the enabled
// flags and AddConfigurations read them.
MidiConfigMenu::MidiConfigMenu(const MidiConfigManager& inManager)
{
    const MidiAssignmentConfig& current = inManager.GetCurrentMidiConfig(false);
    const std::string& name = inManager.GetCurrentMidiConfigName();
    mFactory = current.mFactory;
    // Only the user configurations are searched, and a factory configuration never counts as
    // unstored.
    mUnstored = !mFactory && !inManager.MidiConfigExists({name, false});
    // The fallback configuration's name identifies the current controller, whose index selects the
    // slot of its user default.
    mDefault = inManager.GetControllerDefault(static_cast<size_t>(
        MidiConfigManager::GetMidiControllerIndex(inManager.GetCurrentFallbackMidiConfigName())));
    // Save, delete and set-default all need a user configuration that is already stored; edits to
    // a factory one can only be kept through "Save As".
    const bool user = !mFactory && !mUnstored;
    const size_t count = inManager.GetMidiConfigCount();

    mMenu.AddHeader("MIDI Controller Configs");
    mMenu.AddItem(kSaveAs, "Save Current Config As... ");
    mMenu.AddItem(kSave, "Save Current Config", false, current.mModified && user);
    mMenu.AddItem(kDelete, "Delete Current Config", false, count >= 1 && user);
    mMenu.AddSeparator();
    mMenu.AddItem(kSetDefault, "Set User Config As Default", false, user && name != mDefault);
    mMenu.AddItem(kResetDefault, "Reset Factory Default Config", false, !mDefault.empty());
    mMenu.AddSeparator();
    mMenu.AddItem(kImport, "Import Config");
    mMenu.AddItem(kExport, "Export Current Config", false, count > 0);
    mMenu.AddSeparator();
    // Both sections append to mConfigs, so item numbers run on from the factory entries into the
    // user ones.
    AddConfigurations(inManager, true);
    AddConfigurations(inManager, false);
}

void MidiConfigMenu::AddConfigurations(const MidiConfigManager& inManager, bool inFactory)
{
    const std::vector<std::string> names = inManager.GetMidiConfigNames(inFactory);
    if (names.empty())
        return;
    mMenu.AddHeader(inFactory ? "Factory" : "User");
    const std::string layout = kMidiControllerLayouts[static_cast<size_t>(
        MidiConfigManager::GetMidiControllerLayoutIndex(
            inManager.GetCurrentFallbackMidiConfigName()))];
    const MidiAssignmentConfig& current = inManager.GetCurrentMidiConfig(false);
    for (const std::string& name : names)
    {
        std::string text = name;
        if (inFactory)
        {
            // Of the factory configurations, only the one for the current controller's layout and
            // the two general ones are listed.
            if (name != layout && name != "Generic" && name != "Empty")
                continue;
            // The layout's factory configuration is the default only as long as the controller has
            // no user default.
            if (name == layout && mDefault.empty())
                text += " (default)";
        }
        else if (name == mDefault)
            text += " (default)";
        // A factory and a user configuration may share a name, so the kind has to match as well.
        const bool ticked =
            name == inManager.GetCurrentMidiConfigName() && inFactory == current.mFactory;
        // Appending first makes the item number follow from the size: the first listed
        // configuration gets 100, the next 101. Names skipped above use up no number.
        mConfigs.push_back({name, inFactory});
        mMenu.AddItem(kFirstConfig + static_cast<int32_t>(mConfigs.size() - 1), text, ticked);
    }
}

// With two configurations, 100 and 101 are answered and 102 gives null. The pointer leads into
// mConfigs, so it must not outlive this menu.
const MidiConfigId* MidiConfigMenu::ConfigOf(int32_t inItem) const
{
    if (inItem < kFirstConfig || static_cast<size_t>(inItem - kFirstConfig) >= mConfigs.size())
        return nullptr;
    return &mConfigs[static_cast<size_t>(inItem - kFirstConfig)];
}

MidiConfigActions::MidiConfigActions(IMidiAssignmentManager& ioManager,
                                     IMidiConfigActionsHost& ioHost)
    : mManager(ioManager), mHost(ioHost)
{
}

MidiConfigActions::~MidiConfigActions()
{
    *mAlive = false;
}

// "Save As" only opens the save popup and drops inAction; the user has to ask for it again
// afterwards. "Discard" goes through Post, so the action runs later than the prompt's own
// callback.
void MidiConfigActions::RunGuarded(std::function<void()> inAction)
{
    if (!mManager.GetCurrentMidiConfig(false).mModified)
    {
        inAction();
        return;
    }
    // A weak pointer lets the posted task find out that these actions are gone without keeping the
    // flag alive. The host is captured by reference and must still exist when the prompt is
    // answered.
    std::weak_ptr<bool> alive = mAlive;
    IMidiConfigActionsHost& host = mHost;
    mHost.ShowUnsavedChangesPrompt(
        [&host] { host.OpenSavePopup(); },
        [&host, alive, action = std::move(inAction)]
        {
            host.Post(
                [alive, action]
                {
                    const std::shared_ptr<bool> locked = alive.lock();
                    if (locked && *locked)
                        action();
                });
        });
}

// Listeners are notified only after the assignment pass, so a switch, which publishes twice,
// notifies once from here.
void MidiConfigActions::Publish(bool inUnassign)
{
    for (const MidiAssignmentRecord& record : MidiConfigPublishedRecords(mManager, inUnassign))
        mHost.PublishRecord(record);
    if (!inUnassign)
        mManager.NotifyMidiConfigChanged();
}

void MidiConfigActions::SwitchTo(const MidiConfigId& inId)
{
    // This must precede the selection: afterwards the old configuration's parameters could no
    // longer be listed.
    Publish(true);
    if (!inId.mName.empty())
        mManager.SetCurrentMidiConfigName(inId);
    else
        mManager.SelectMidiConfigForController(mManager.GetCurrentFallbackMidiConfigName());
    mHost.RefreshLabel();
    Publish(false);
}

// The edits and the fallback name are copied before the reload, so neither depends on what
// reloading or selecting does to the manager's state. When saving fails, the new configuration
// stays stored and selected in memory.
bool MidiConfigActions::SaveUnder(const std::string& inName)
{
    const std::string fallback = mManager.GetCurrentFallbackMidiConfigName();
    MidiAssignmentConfig copy = mManager.GetCurrentMidiConfig(false);
    mManager.LoadAllMIDIConfigs(false);
    copy.SetName(inName);
    copy.mFactory = false;
    // The identifier takes the name back from the copy, because SetName may have shortened inName.
    const MidiConfigId id{copy.GetName(), false};
    mManager.StoreMidiConfig(id, copy, false);
    mManager.SetCurrentMidiConfigName(id);
    mManager.SetCurrentFallbackMidiConfigName(fallback);
    const bool saved = mManager.SaveAllMIDIConfigs();
    if (!saved)
        TLOG("gui", eLogError, "Cannot save MIDI configs");
    mHost.RefreshLabel();
    return saved;
}

void MidiConfigActions::SaveCurrent()
{
    // The manager is handed a separate copy, not a reference to its own current configuration. The
    // assignments stay the same, so nothing is published.
    mManager.SaveMidiConfigAs(MidiAssignmentConfig(mManager.GetCurrentMidiConfig(false)), false);
    mHost.RefreshLabel();
}

void MidiConfigActions::DeleteCurrent()
{
    Publish(true);
    mManager.RemoveMidiConfig({mManager.GetCurrentMidiConfigName(), false});
    mManager.SaveAllMIDIConfigs();
    // After the removal the manager may report another current configuration; its parameters are
    // unassigned too before the controller's own configuration is selected.
    Publish(true);
    mManager.SelectMidiConfigForController(mManager.GetCurrentFallbackMidiConfigName());
    mHost.RefreshLabel();
    Publish(false);
}

// This is the slot MidiConfigMenu reads its default from, so setting and resetting act on what the
// menu shows.
size_t MidiConfigActions::ControllerIndex() const
{
    return static_cast<size_t>(
        MidiConfigManager::GetMidiControllerIndex(mManager.GetCurrentFallbackMidiConfigName()));
}

void MidiConfigActions::SetUserDefault()
{
    // Only the name is stored, without the factory flag; the menu offers this for user
    // configurations only.
    mManager.SetControllerDefault(ControllerIndex(), mManager.GetCurrentMidiConfigName());
    mManager.SaveAllMIDIConfigs();
}

void MidiConfigActions::ResetFactoryDefault()
{
    // The current configuration stays selected; only the controller's default changes.
    mManager.SetControllerDefault(ControllerIndex(), "");
    mManager.SaveAllMIDIConfigs();
}

std::string MidiConfigActions::Import(const std::string& inPath)
{
    mManager.LoadAllMIDIConfigs(false);
    std::string name;
    // A successful import can still leave the name empty when there is no single configuration to
    // switch to.
    if (!mManager.ImportMIDIConfigFromFile(inPath, name) || name.empty())
        return name;
    SwitchTo({name, false});
    return name;
}

bool MidiConfigActions::Export(const std::string& inPath)
{
    // Only the last extension is removed: "Live.set.ext" is exported under the name "Live.set".
    const std::string name = std::filesystem::path(inPath).stem().string();
    return mManager.ExportCurrentMIDIConfigOnFile(inPath, name);
}
} // namespace Talvesk::JuceTalveskLib
