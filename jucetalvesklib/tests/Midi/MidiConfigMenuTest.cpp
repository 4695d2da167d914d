/*
 * Checks the menu, label, record and action logic for MIDI configurations without a toolbar or a
 * message loop. A fake assignment manager is filled with factory and user configurations; the free
 * functions and MidiConfigMenu read it, while MidiConfigActions changes it and reports through a
 * host interface. The host here only records, so published records, prompt callbacks and posted
 * tasks wait until a test inspects or runs them. The steps of a test share one manager and depend
 * on their order.
 */
#include <gtest/gtest.h>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/Midi/MidiConfigMenu.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"

#include <fstream>

namespace Talvesk::JuceTalveskLib::ConfigMenuTest
{
namespace
{
using WrapperLib::kMidiControllerNames;
using WrapperLib::MidiAssignmentConfig;
using WrapperLib::MidiConfigId;

// An unedited configuration made here carries one assignment, controller 7 on channel 0 driving
// parameter 5, so its published table is one record plus the end mark. Tests that count records
// rely on this.
MidiAssignmentConfig Config(const std::string& inName, bool inFactory)
{
    MidiAssignmentConfig config;
    config.SetName(inName);
    config.mFactory = inFactory;
    config.AssignMidiCC(7, 0, 5, false, false);
    return config;
}

// Takes the place of the user interface: nothing is shown and nothing runs by itself. The prompt's
// two callbacks are kept so that a test can play either answer, and posted tasks stay queued until
// called, which makes the moment between posting and running testable.
class Host : public IMidiConfigActionsHost
{
public:
    void PublishRecord(const WrapperLib::MidiAssignmentRecord& inRecord) override
    {
        mRecords.push_back(inRecord);
    }
    void RefreshLabel() override { ++mLabelRefreshes; }
    void OpenSavePopup() override { ++mSavePopups; }
    void ShowUnsavedChangesPrompt(std::function<void()> inSaveAs,
                                  std::function<void()> inDiscard) override
    {
        mSaveAs = std::move(inSaveAs);
        mDiscard = std::move(inDiscard);
    }
    void Post(std::function<void()> inTask) override { mPosted.push_back(std::move(inTask)); }

    std::vector<WrapperLib::MidiAssignmentRecord> mRecords;
    int mLabelRefreshes = 0;
    int mSavePopups = 0;
    std::function<void()> mSaveAs;
    std::function<void()> mDiscard;
    std::vector<std::function<void()>> mPosted;
};

class MidiConfigMenuTest : public ::testing::Test
{
protected:
    MidiConfigMenuTest()
    {
        mManager.SetResourcesFolder((mDir.Path() / "Resources").string());
        mManager.SetUserFolder((mDir.Path() / "tmp").string());
        // "Meltrix" is stored although no expected menu lists it: it proves that the factory
        // layout of another controller is left out.
        for (const char* name : {"Generic", "Brisklet 3", "Meltrix", "Empty"})
            mManager.StoreMidiConfig({name, true}, Config(name, true), false);
        for (const char* name : {"Live", "Studio"})
            mManager.StoreMidiConfig({name, false}, Config(name, false), false);
    }
    // The texts of the enabled items among ids 2 to 7, and the configuration entries.
    static std::vector<std::string> Enabled(const MenuModel& inMenu)
    {
        std::vector<std::string> texts;
        // Relies on the command ids being consecutive from kSave to kExport; a command outside
        // this range, such as Save As, has to be checked separately.
        for (int32_t id = MidiConfigMenu::kSave; id <= MidiConfigMenu::kExport; ++id)
            if (inMenu.FindItem(id)->mEnabled)
                texts.push_back(inMenu.FindItem(id)->mText);
        return texts;
    }
    static std::vector<std::string> Entries(const MenuModel& inMenu)
    {
        std::vector<std::string> texts;
        for (const MenuItem& item : inMenu.mItems)
            if (item.mId >= MidiConfigMenu::kFirstConfig)
                texts.push_back(item.mText + (item.mTicked ? " [x]" : ""));
        return texts;
    }

    ::Talvesk::Test::TempDir mDir{"kv-midimenu"};
    ::Talvesk::Test::FakeMidiAssignmentManager mManager;
    Host mHost;
};

// Four states run against one manager, so each case sets name, modified flag and default anew. The
// second shows that a configuration absent from the store can be neither saved, deleted nor made
// default, even when modified; the fourth that the current default is not offered as default
// again.
TEST_F(MidiConfigMenuTest, MenuTableOverFactoryUnstoredAndDefault)
{
    struct Case
    {
        const char* mWhat;
        MidiConfigId mCurrent;
        bool mModified;
        std::string mDefault; // of the "Brisklet 3" controller
        std::vector<std::string> mEnabled;
        std::vector<std::string> mEntries;
    };
    const std::vector<std::string> all{"Save Current Config", "Delete Current Config",
                                       "Set User Config As Default",
                                       "Reset Factory Default Config", "Import Config",
                                       "Export Current Config"};
    const Case cases[] = {
        {"F: factory current",
         {"Generic", true},
         false,
         "",
         {"Import Config", "Export Current Config"},
         {"Generic [x]", "Brisklet 3 (default)", "Empty", "Live", "Studio"}},
        {"U: not stored",
         {"Gone", false},
         true,
         "Live",
         {"Reset Factory Default Config", "Import Config", "Export Current Config"},
         {"Generic", "Brisklet 3", "Empty", "Live (default)", "Studio"}},
        {"user, unmodified, D elsewhere",
         {"Studio", false},
         false,
         "Live",
         {"Delete Current Config", "Set User Config As Default", "Reset Factory Default Config",
          "Import Config", "Export Current Config"},
         {"Generic", "Brisklet 3", "Empty", "Live (default)", "Studio [x]"}},
        {"user, modified, is D",
         {"Live", false},
         true,
         "Live",
         {"Save Current Config", "Delete Current Config", "Reset Factory Default Config",
          "Import Config", "Export Current Config"},
         {"Generic", "Brisklet 3", "Empty", "Live (default) [x]", "Studio"}},
    };
    mManager.StoreMidiConfig({"Brisklet 3", true}, Config("Brisklet 3", true), true);
    mManager.SetCurrentFallbackMidiConfigName("Brisklet 3");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mManager.SetCurrentMidiConfigName(c.mCurrent);
        // The flag belongs to the current configuration, so it can only be set after the name has
        // been selected.
        mManager.GetCurrentMidiConfig(false).mModified = c.mModified;
        if (!c.mCurrent.mFactory)
            mManager.GetCurrentMidiConfig(false).mFactory = false;
        mManager.SetControllerDefault(7, c.mDefault);
        const MidiConfigMenu menu(mManager);
        EXPECT_EQ(Enabled(menu.GetMenu()), c.mEnabled);
        EXPECT_TRUE(menu.GetMenu().FindItem(MidiConfigMenu::kSaveAs)->mEnabled);
        EXPECT_EQ(menu.GetMenu().FindItem(MidiConfigMenu::kSaveAs)->mText,
                  "Save Current Config As... ");
        // The factory section: the controller's layout, "Generic" and "Empty" only.
        EXPECT_EQ(Entries(menu.GetMenu()), c.mEntries);
    }
    // Entries choose their configuration.
    const MidiConfigMenu menu(mManager);
    // The entries are Generic 0, Brisklet 3 1, Empty 2, Live 3 and Studio 4, so offset 3 is
    // "Live". Command ids and offsets past the last entry give null instead of a configuration.
    EXPECT_EQ(*menu.ConfigOf(MidiConfigMenu::kFirstConfig + 3), (MidiConfigId{"Live", false}));
    EXPECT_EQ(menu.ConfigOf(MidiConfigMenu::kImport), nullptr);
    EXPECT_EQ(menu.ConfigOf(MidiConfigMenu::kFirstConfig + 9), nullptr);
}

TEST_F(MidiConfigMenuTest, LabelRecordsAndFileRules)
{
    mManager.SetCurrentMidiConfigName({"Live", false});
    EXPECT_EQ(MidiConfigLabel(mManager), "Live");
    // The upper end is kept in steps of 1/127: 0.5 x 127 = 63.5 rounds to 64, which is why the
    // record below holds 64/127.
    mManager.SetMIDICCRange(0.0f, 0.5f, 7, 0, false);
    mManager.SetMIDICCRelative(true, 7, 0, false);
    EXPECT_EQ(MidiConfigLabel(mManager), "Live*");

    const auto records = MidiConfigPublishedRecords(mManager, false);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (WrapperLib::MidiAssignmentRecord{5, 7, 0, 0.0f, 64.0f / 127.0f, true}));
    EXPECT_EQ(records[1], (WrapperLib::MidiAssignmentRecord{-1, -1, -1, 0.0f, 1.0f, false}));
    // The same table in withdrawing form: the parameter id stays 5, but controller and channel
    // turn to -1 and range and relative flag go back to 0, 1 and false.
    const auto unassign = MidiConfigPublishedRecords(mManager, true);
    EXPECT_EQ(unassign[0], (WrapperLib::MidiAssignmentRecord{5, -1, -1, 0.0f, 1.0f, false}));
    // The encoding has a fixed length of 24 bytes with the low byte first: parameter 5 starts at
    // byte 0, controller 7 at byte 4, and the relative flag is at byte 20.
    const std::array<uint8_t, 24> bytes = records[0].Encode();
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[4], 7);
    EXPECT_EQ(bytes[20], 1);
    EXPECT_EQ(bytes[21], 0);
    const std::array<uint8_t, 24> end = records[1].Encode();
    EXPECT_EQ(end[0], 0xFF);
    EXPECT_EQ(end[3], 0xFF);

    EXPECT_EQ(MidiConfigFilePattern(""), "*");
    EXPECT_EQ(MidiConfigFilePattern("kvmidi"), "*.kvmidi");
    EXPECT_EQ(MidiConfigExportFileName("Live", "kvmidi"), "Live.kvmidi");
}

TEST_F(MidiConfigMenuTest, ControllerSelectorOrderPutsTheExpectedNamesFirst)
{
    // "Other" in front shifts the table by one, so item i + 1 holds name i. The function returns
    // item positions in display order: names 0 and 5 to 13 come first as positions 1 and 6 to 14,
    // then the remaining positions in their existing order.
    std::vector<std::string> items{"Other"};
    for (size_t i = 0; i < kMidiControllerNames.size(); ++i)
        items.push_back(kMidiControllerNames[i]);
    const std::vector<int32_t> order = MidiControllerDisplayOrder(items);
    const std::vector<int32_t> head{1, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + 10), head);
    EXPECT_EQ(std::vector<int32_t>(order.begin() + 10, order.end()),
              (std::vector<int32_t>{0, 2, 3, 4, 5, 15, 16}));

    items.erase(items.begin() + 6); // "Brisklet"
    try
    {
        MidiControllerDisplayOrder(items);
        // FAIL returns from the test instead of throwing, so the handler below cannot catch it and
        // hide the missing exception.
        FAIL() << "a missing expected name is an error";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "The MIDI Controller expected name Brisklet defined in "
                      "MidiAssignmentManager has not been found on controllers.pref.xml",
                      0),
                  0u);
    }
}

TEST_F(MidiConfigMenuTest, GuardedActionsAskFirstAndDropWhatOutlivesThem)
{
    mManager.SetCurrentMidiConfigName({"Live", false});
    int runs = 0;
    {
        MidiConfigActions actions(mManager, mHost);
        actions.RunGuarded([&runs] { ++runs; });
        EXPECT_EQ(runs, 1); // unmodified: at once
        mManager.SetMIDICCRange(0.0f, 0.5f, 7, 0, false);
        actions.RunGuarded([&runs] { ++runs; });
        EXPECT_EQ(runs, 1);
        ASSERT_TRUE(mHost.mDiscard);
        // Answering with Save As opens the popup but drops the guarded action: runs is still 1
        // further down.
        mHost.mSaveAs();
        EXPECT_EQ(mHost.mSavePopups, 1);
        // "Discard" posts the action; it runs afterwards.
        mHost.mDiscard();
        EXPECT_EQ(runs, 1);
        ASSERT_EQ(mHost.mPosted.size(), 1u);
        mHost.mPosted[0]();
        EXPECT_EQ(runs, 2);
        mHost.mPosted.clear();
        mHost.mDiscard();
    }
    // The actions are gone before the posted call runs: it does nothing.
    ASSERT_EQ(mHost.mPosted.size(), 1u);
    mHost.mPosted[0]();
    EXPECT_EQ(runs, 2);
}

TEST_F(MidiConfigMenuTest, SaveUnderSwitchDeleteImportExport)
{
    MidiConfigActions actions(mManager, mHost);
    mManager.SetCurrentMidiConfigName({"Generic", true});
    mManager.SetMIDICCAssigned(9, 20, 1, false); // the factory copy becomes "Generic_1"
    const std::string longName = std::string(126, 'x') + "\xC3\xA9"; // 128 bytes
    // The last character takes two bytes. It is dropped whole, leaving 126 bytes, so the stored
    // name does not end in half a UTF-8 sequence.
    ASSERT_TRUE(actions.SaveUnder(longName));
    const std::string stored = std::string(126, 'x');
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), stored);
    EXPECT_FALSE(mManager.GetCurrentMidiConfig(false).mModified);
    // Parameter 9 on controller 20, channel 1 was assigned before saving and has to travel into
    // the newly named configuration, while the interim copy goes away.
    EXPECT_EQ(mManager.GetMidiConfig({stored, false}).GetMidiCCParamId(20, 1), 9);
    EXPECT_FALSE(mManager.MidiConfigExists({"Generic_1", false}));

    // Switching publishes the unassignment, then the new assignments.
    mHost.mRecords.clear();
    actions.SwitchTo({"Live", false});
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Live");
    // Two assignments and an end mark to withdraw, then one assignment and an end mark for "Live":
    // 3 + 2 = 5. Parameter 5 occurs in both tables, so the withdrawal must come first or its new
    // assignment would be cancelled again.
    ASSERT_EQ(mHost.mRecords.size(), 5u);
    EXPECT_EQ(mHost.mRecords[0].mController, -1);
    EXPECT_EQ(mHost.mRecords[1].mParamId, 9);
    EXPECT_EQ(mHost.mRecords[3], (WrapperLib::MidiAssignmentRecord{5, 7, 0, 0.0f, 1.0f, false}));

    // Export, then import: a free user name, selected.
    const std::string path = (mDir.Path() / "Live.kvmidi").string();
    ASSERT_TRUE(actions.Export(path));
    EXPECT_EQ(actions.Import(path), "Live_1");
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Live_1");
    // A failed export (no folder) reports it.
    EXPECT_FALSE(actions.Export((mDir.Path() / "none" / "x.kvmidi").string()));

    // Defaults of the current controller (entry 0 without a fallback).
    actions.SetUserDefault();
    EXPECT_EQ(mManager.GetControllerDefault(0), "Live_1");
    actions.ResetFactoryDefault();
    EXPECT_EQ(mManager.GetControllerDefault(0), "");

    // The current configuration is removed, so another has to take over: the choice falls on
    // "Generic".
    actions.DeleteCurrent();
    EXPECT_FALSE(mManager.MidiConfigExists({"Live_1", false}));
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Generic");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::ConfigMenuTest
