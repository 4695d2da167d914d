/*
 * Drives the MIDI configuration toolbar from its markup to its effects on the assignment manager.
 * A test builds the toolbar and its save popup from XML strings, delivers clicks and keys straight
 * to the toolbar's handlers, and answers menus, message popups and file choosers through scripted
 * fakes. Results are read back from the manager, the name label and the records sent to the
 * assignment parameter. Work the toolbar posts for later is queued, and a test runs it by hand.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/Midi/TalveskToolbarMidiConfig.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "testsupport/widgets/ScriptedMenu.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace Talvesk::JuceTalveskLib::ToolbarMidiConfigTest
{
namespace
{
using namespace DeclarativeUI;
using WrapperLib::MidiAssignmentConfig;
using WrapperLib::MidiAssignmentRecord;

// Links three places: the manager's assignment parameter, the generator's parameter table and the
// filter in Published. They must use the same id or no record is seen.
constexpr int32_t kAssignmentParam = 900;

// The titles are the keys the tests look up with Find and Click. The name component is nested in
// "Holder" rather than being a direct child, and "Holder" itself later serves as the source of a
// click that has no handler.
const std::string kToolbar =
    "<toolbar_midi_config title='Toolbar' x='0' y='0' w='300' h='20' extension='kvmidi'>"
    "<button title='Toolbar_MidiConfig_MidiMenu' x='0' y='0' w='20' h='20'/>"
    "<smartcomponent title='Holder' x='20' y='0' w='200' h='20'>"
    "<smartcomponent title='Toolbar_MidiConfig_ConfigName' x='0' y='0' w='200' h='20'/>"
    "</smartcomponent></toolbar_midi_config>";
// A component beside the toolbar, not inside it: Build joins the two strings, and the toolbar has
// to find the popup by its title.
const std::string kSavePopup =
    "<smartcomponent title='MidiSavePopup' x='0' y='40' w='300' h='120'>"
    "<smartcomponent title='MidiConfig_Save Title' x='0' y='0' w='300' h='20' text='Save as'/>"
    "<textbox title='Save MidiConfig Name Editor' x='0' y='20' w='300' h='20' editable='1'/>"
    "<smartcomponent title='Save MidiConfig Name Label' x='0' y='40' w='300' h='20' text='Name it'/>"
    "<button title='MidiConfig Save Buttons Ok' x='0' y='60' w='20' h='20'/>"
    "<button title='MidiConfig Save Buttons Cancel' x='20' y='60' w='20' h='20'/>"
    "<button title='MidiConfig Save Buttons Discard' x='40' y='60' w='20' h='20'/>"
    "</smartcomponent>";

// Gives each configuration the same single assignment, controller 7 on channel 0 to parameter 5. A
// switch therefore withdraws and republishes parameter 5, which makes the order of the records
// visible.
MidiAssignmentConfig Config(const std::string& inName, bool inFactory)
{
    MidiAssignmentConfig config;
    config.SetName(inName);
    config.mFactory = inFactory;
    config.AssignMidiCC(7, 0, 5, false, false);
    return config;
}

class TalveskToolbarMidiConfigTest : public ::testing::Test
{
protected:
    // What the toolbar works with has to be in place before it is built: the current
    // configuration, because its name and table appear right after the build, and the assignment
    // parameter to which that table is published.
    TalveskToolbarMidiConfigTest()
    {
        RegisterWidgets();
        std::filesystem::create_directories(mRig.File("user"));
        mRig.mMidi.SetResourcesFolder(mRig.File("Resources"));
        mRig.mMidi.SetUserFolder(mRig.File("user"));
        mRig.mMidi.StoreMidiConfig({"Generic", true}, Config("Generic", true), false);
        for (const char* name : {"Live", "Studio"})
            mRig.mMidi.StoreMidiConfig({name, false}, Config(name, false), false);
        mRig.mMidi.SetCurrentMidiConfigName({"Live", false});
        mRig.mMidi.mAssignmentParamId = kAssignmentParam;
        mRig.mGenerator.mParams[kAssignmentParam] = {"ParamIdMidiAssignmentChanged", {}, 0, 0.0f,
                                                     std::vector<uint8_t>(24, 0)};
        mRig.mBuilder->GetShared().mComponents["MessagePopup"] = &mPopup;
    }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. On failure the
    // result may be null, so callers assert it before use.
    TalveskToolbarMidiConfig* Build(const std::string& inSavePopup = kSavePopup)
    {
        EXPECT_TRUE(mRig.BuildText(Description(Components(kToolbar + inSavePopup))))
            << mRig.mBuilder->GetLastError();
        auto* toolbar = dynamic_cast<TalveskToolbarMidiConfig*>(mRig.Find("Toolbar"));
        // Replaces the posting of tasks after the build, so a deferred action waits in mPosted and
        // the state before it can be checked.
        if (toolbar != nullptr)
            toolbar->SetPoster([this](std::function<void()> inTask) { mPosted.push_back(std::move(inTask)); });
        return toolbar;
    }
    std::string Label(TalveskToolbarMidiConfig& inToolbar) const
    {
        return inToolbar.GetNameLabel()->GetText();
    }
    // Calls the toolbar's handler directly with a made left click, so neither hit testing nor the
    // source's own mouse handling takes part.
    void Click(const std::string& inName, TalveskToolbarMidiConfig& ioToolbar)
    {
        SmartComponent* source = mRig.Find(inName);
        // A failed ASSERT in here leaves only this helper, not the calling test.
        ASSERT_NE(source, nullptr) << inName;
        ::Talvesk::Test::MouseSynth mouse(*source);
        ioToolbar.onSmartComponentClicked(*source, mouse.Make({1.0f, 1.0f}, ::Talvesk::Test::MouseSynth::kLeft));
    }
    // Returns what was sent to the assignment parameter since the build or the last clearing of
    // mGuiData. The first table is published during the build, so a test that looks at a later
    // switch has to clear the list first.
    std::vector<MidiAssignmentRecord> Published() const
    {
        std::vector<MidiAssignmentRecord> records;
        for (const auto& [id, bytes] : mRig.mGenerator.mGuiData)
            if (id == kAssignmentParam)
                records.push_back(*MidiAssignmentRecord::Decode(bytes.data(), bytes.size()));
        return records;
    }
    // The menu item whose text is inText, 0 when none.
    static int32_t ItemOf(const MenuModel& inMenu, const std::string& inText)
    {
        for (const MenuItem& item : inMenu.mItems)
            if (item.mText == inText)
                return item.mId;
        return 0;
    }
    void TypeAndReturn(TalveskToolbarMidiConfig& ioToolbar, const std::string& inText)
    {
        TextBox* editor = ioToolbar.GetNameEditor();
        editor->GetEditor().setText(juce::String::fromUTF8(inText.c_str()), false);
        ioToolbar.textEditorReturnKeyPressed(editor->GetEditor());
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    UIBuilderRig mRig;
    ::Talvesk::Test::FakeMessagePopup mPopup;
    ::Talvesk::Test::ScriptedMenu mMenu;
    ::Talvesk::Test::ScriptedFileChooser mFiles;
    std::vector<std::function<void()>> mPosted;
};

TEST_F(TalveskToolbarMidiConfigTest, BuiltFromItsElementItShowsTheNameAndPublishesTheTable)
{
    TalveskToolbarMidiConfig* toolbar = Build();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetExtension(), "kvmidi");
    ASSERT_NE(toolbar->GetNameLabel(), nullptr);
    EXPECT_EQ(Label(*toolbar), "Live");
    // The hint label has a text of its own: it shows.
    EXPECT_TRUE(mRig.Find("Save MidiConfig Name Label")->isVisible());

    // The table of the current configuration, closed by the end mark.
    const std::vector<MidiAssignmentRecord> published = Published();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0], (MidiAssignmentRecord{5, 7, 0, 0.0f, 1.0f, false}));
    EXPECT_EQ(published[1], MidiAssignmentRecord::EndMark());

    // Any edit marks the label; saving the configuration removes the mark.
    mRig.mMidi.SetMIDICCRelative(true, 7, 0, false);
    // No refresh is called in between: the label has to follow the manager's change by itself.
    EXPECT_EQ(Label(*toolbar), "Live*");
    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    ASSERT_EQ(mMenu.OpenCount(), 1u);
    EXPECT_EQ(mMenu.Last().mTarget, mRig.Find("Toolbar_MidiConfig_MidiMenu"));
    ASSERT_TRUE(mMenu.Choose(MidiConfigMenu::kSave));
    EXPECT_EQ(Label(*toolbar), "Live");
}

TEST_F(TalveskToolbarMidiConfigTest, TheSavePopupNamesAConfiguration)
{
    TalveskToolbarMidiConfig* toolbar = Build();
    ASSERT_NE(toolbar, nullptr);
    SmartComponent* popup = toolbar->GetSavePopup();
    ASSERT_NE(popup, nullptr);
    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    ASSERT_TRUE(mMenu.Choose(MidiConfigMenu::kSaveAs));
    EXPECT_TRUE(popup->isVisible());
    // The markup contains a discard button, but a popup opened through Save As must not offer it.
    EXPECT_FALSE(mRig.Find("MidiConfig Save Buttons Discard")->isVisible());
    EXPECT_EQ(toolbar->GetNameEditor()->GetEditor().getText(), "Live");

    // An empty name asks for one and keeps the popup.
    TypeAndReturn(*toolbar, "");
    EXPECT_EQ(mRig.Find("Save MidiConfig Name Label")->GetText(), "Please enter a name for this config");
    EXPECT_TRUE(popup->isVisible());

    // A taken name asks before overwriting; "Cancel" keeps the popup open.
    TypeAndReturn(*toolbar, "Studio");
    ASSERT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mTitle, "Save Current Config As... ");
    EXPECT_EQ(mPopup.mMessage, "This config name is already in use. Overwrite ?");
    EXPECT_EQ(mPopup.mRows[0].mText, "Overwrite");
    EXPECT_EQ(mPopup.mRows[1].mText, "Cancel");
    mPopup.Press(1);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(mRig.mMidi.GetCurrentMidiConfigName(), "Live");

    // A name of its own is stored as a user configuration, selected and written to the file.
    TypeAndReturn(*toolbar, "Stage");
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(mRig.mMidi.GetCurrentMidiConfigName(), "Stage");
    EXPECT_TRUE(mRig.mMidi.MidiConfigExists({"Stage", false}));
    EXPECT_EQ(Label(*toolbar), "Stage");
    EXPECT_TRUE(std::filesystem::exists(mRig.File("user/plugin.prefmidi.xml")));

    // Overwriting through the prompt.
    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    ASSERT_TRUE(mMenu.Choose(MidiConfigMenu::kSaveAs));
    TypeAndReturn(*toolbar, "Studio");
    mPopup.Press(0);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(mRig.mMidi.GetCurrentMidiConfigName(), "Studio");

    // "Cancel" empties the editor and hides the popup; Escape does the same.
    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    ASSERT_TRUE(mMenu.Choose(MidiConfigMenu::kSaveAs));
    Click("MidiConfig Save Buttons Cancel", *toolbar);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(toolbar->GetNameEditor()->GetEditor().isEmpty());
    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    ASSERT_TRUE(mMenu.Choose(MidiConfigMenu::kSaveAs));
    toolbar->textEditorEscapeKeyPressed(toolbar->GetNameEditor()->GetEditor());
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(TalveskToolbarMidiConfigTest, UnsavedChangesAskBeforeSwitching)
{
    TalveskToolbarMidiConfig* toolbar = Build();
    ASSERT_NE(toolbar, nullptr);
    mRig.mMidi.SetMIDICCRelative(true, 7, 0, false);

    // "Save As" opens the save popup and drops the switch.
    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    // The id is taken from the menu as shown and used again for the second opening, which works
    // because no configuration is added or removed in between that would shift the entries.
    const int32_t studio = ItemOf(mMenu.Shown().back(), "Studio");
    ASSERT_NE(studio, 0);
    ASSERT_TRUE(mMenu.Choose(studio));
    ASSERT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mType, 5);
    EXPECT_EQ(mPopup.mMessage, "Unsaved changes on the current MIDI config will be lost. Would "
                               "you like to save your current MIDI config?");
    EXPECT_EQ(mPopup.mRows[0].mText, "Save As");
    EXPECT_EQ(mPopup.mRows[1].mText, "Discard");
    EXPECT_EQ(mPopup.mRows[2].mText, "Cancel");
    mPopup.Press(0);
    EXPECT_TRUE(toolbar->GetSavePopup()->isVisible());
    // An empty queue shows that the switch was dropped, not merely put off.
    EXPECT_TRUE(mPosted.empty());
    EXPECT_EQ(mRig.mMidi.GetCurrentMidiConfigName(), "Live");

    // "Discard" switches afterwards, through the message thread.
    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    ASSERT_TRUE(mMenu.Choose(studio));
    mPopup.Press(1);
    // Pressing "Discard" alone changes nothing yet; the switch happens when the posted task runs.
    EXPECT_EQ(mRig.mMidi.GetCurrentMidiConfigName(), "Live");
    ASSERT_EQ(mPosted.size(), 1u);
    // Removes the table sent by the build, so that the count below covers the switch alone.
    mRig.mGenerator.mGuiData.clear();
    mPosted.front()();
    EXPECT_EQ(mRig.mMidi.GetCurrentMidiConfigName(), "Studio");
    EXPECT_EQ(Label(*toolbar), "Studio");
    // The old table is withdrawn, then the new one published.
    const std::vector<MidiAssignmentRecord> published = Published();
    // Each table has one assignment and one end mark: two records to withdraw, two to publish. If
    // the order were reversed, the withdrawal of parameter 5 would cancel its new assignment.
    ASSERT_EQ(published.size(), 4u);
    EXPECT_EQ(published[0], MidiAssignmentRecord::Unassigned(5));
    EXPECT_EQ(published[1], MidiAssignmentRecord::EndMark());
    EXPECT_EQ(published[2], (MidiAssignmentRecord{5, 7, 0, 0.0f, 1.0f, false}));
}

TEST_F(TalveskToolbarMidiConfigTest, ExportThenImportThroughTheFileChoosers)
{
    TalveskToolbarMidiConfig* toolbar = Build();
    ASSERT_NE(toolbar, nullptr);
    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    ASSERT_TRUE(mMenu.Choose(MidiConfigMenu::kExport));
    ASSERT_EQ(mFiles.OpenCount(), 1u);
    EXPECT_EQ(mFiles.Shown().back().mTitle, "Export MIDI Configuration");
    EXPECT_EQ(mFiles.Shown().back().mPatterns, "*.kvmidi");
    const juce::File exported(juce::String(mRig.File("out/Mine.kvmidi")));
    // The folder has to exist before the choice is made, since an export into a missing folder
    // fails.
    ASSERT_TRUE(exported.getParentDirectory().createDirectory());
    ASSERT_TRUE(mFiles.Choose({exported}));
    EXPECT_TRUE(exported.existsAsFile());
    EXPECT_EQ(toolbar->GetLastExportFolder(), mRig.File("out"));

    // The next export starts there, under the configuration's name.
    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    ASSERT_TRUE(mMenu.Choose(MidiConfigMenu::kExport));
    // The suggestion joins the remembered folder and the current configuration's name, so it is
    // "Live.kvmidi" although the last export was called "Mine.kvmidi".
    EXPECT_EQ(mFiles.Shown().back().mInitial.getFullPathName().toStdString(),
              mRig.File("out/Live.kvmidi"));
    ASSERT_TRUE(mFiles.Cancel());

    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    ASSERT_TRUE(mMenu.Choose(MidiConfigMenu::kImport));
    // OpenCount counts the choosers open at this moment: this is the third one shown, but the
    // first two have been answered.
    ASSERT_EQ(mFiles.OpenCount(), 1u);
    EXPECT_EQ(mFiles.Shown().back().mTitle, "Import MIDI Configuration File ");
    ASSERT_TRUE(mFiles.Choose({exported}));
    // The new configuration takes its name from the file, although "Live" was the one exported.
    // "Mine" is free, so it needs no number.
    EXPECT_EQ(mRig.mMidi.GetCurrentMidiConfigName(), "Mine");
    EXPECT_EQ(Label(*toolbar), "Mine");
}

TEST_F(TalveskToolbarMidiConfigTest, DeleteAsksFirstAndStrayClicksAreReported)
{
    TalveskToolbarMidiConfig* toolbar = Build();
    ASSERT_NE(toolbar, nullptr);
    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    ASSERT_TRUE(mMenu.Choose(MidiConfigMenu::kDelete));
    ASSERT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mTitle, "Delete Current Config");
    EXPECT_EQ(mPopup.mMessage, "Are you sure you want to delete this config?");
    mPopup.Press(1);
    EXPECT_TRUE(mRig.mMidi.MidiConfigExists({"Live", false}));
    Click("Toolbar_MidiConfig_MidiMenu", *toolbar);
    ASSERT_TRUE(mMenu.Choose(MidiConfigMenu::kDelete));
    mPopup.Press(0);
    EXPECT_FALSE(mRig.mMidi.MidiConfigExists({"Live", false}));

    ::Talvesk::Test::LogCapture capture("gui error\n");
    // The toolbar has no action for "Holder", so the click must end in exactly one such log entry.
    // The capture starts just before it to leave out earlier messages.
    Click("Holder", *toolbar);
    EXPECT_EQ(capture.Matching("No widgets contains the event").size(), 1u);
}

TEST_F(TalveskToolbarMidiConfigTest, TheControllerSelectorIsOrderedAndItsClicksComeHere)
{
    const std::string selector = "<combobox title='Midi_Settings_Select_MidiController' x='0' "
                                 "y='200' w='100' h='20' param='MidiController'/>";
    // The expected controllers first, in the table's order; the others after them.
    std::vector<std::string> items{WrapperLib::kMidiControllerNames[15],
                                   WrapperLib::kMidiControllerNames[0]};
    // Position 0 is name 15, position 1 is name 0, and positions 2 to 10 are names 5 to 13. The
    // ten expected names therefore come first in display order, as positions 1 to 10, and position
    // 0 ends up at display place 10.
    for (size_t i = 5; i <= 13; ++i)
        items.push_back(WrapperLib::kMidiControllerNames[i]);
    mRig.mGenerator.mParams[901] = {"MidiController", items, 0, 0.0f, {}};
    TalveskToolbarMidiConfig* toolbar = Build(kSavePopup + selector);
    ASSERT_NE(toolbar, nullptr);
    auto* combobox = dynamic_cast<Combobox*>(mRig.Find("Midi_Settings_Select_MidiController"));
    ASSERT_NE(combobox, nullptr);
    // The combobox must not open its own menu on a click, or the question about unsaved changes
    // would be bypassed.
    EXPECT_FALSE(combobox->IsShowPopup());
    ASSERT_GE(combobox->GetDisplayToParam().size(), 11u);
    EXPECT_EQ(combobox->GetDisplayToParam()[0], 1);
    EXPECT_EQ(combobox->GetDisplayToParam()[9], 10);
    EXPECT_EQ(combobox->GetDisplayToParam()[10], 0);

    // With unsaved changes a click asks first; without, the selector's menu opens at once.
    mRig.mMidi.SetMIDICCRelative(true, 7, 0, false);
    Click("Midi_Settings_Select_MidiController", *toolbar);
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mMenu.OpenCount(), 0u);
    mPopup.Press(2);
    // Selects an unmodified configuration directly in the manager, which removes the reason to
    // ask.
    mRig.mMidi.SetCurrentMidiConfigName({"Studio", false});
    Click("Midi_Settings_Select_MidiController", *toolbar);
    EXPECT_EQ(mMenu.OpenCount(), 1u);
}

TEST_F(TalveskToolbarMidiConfigTest, ASelectorWithoutAnExpectedControllerStopsTheBuild)
{
    const std::string selector = "<combobox title='Midi_Settings_Select_MidiController' x='0' "
                                 "y='200' w='100' h='20' param='MidiController'/>";
    // Name 0 is left out and the other expected ones are kept, so the error can only be about that
    // one.
    std::vector<std::string> items{WrapperLib::kMidiControllerNames[15]};
    for (size_t i = 5; i <= 13; ++i)
        items.push_back(WrapperLib::kMidiControllerNames[i]);
    mRig.mGenerator.mParams[901] = {"MidiController", items, 0, 0.0f, {}};
    // BuildText is called directly because Build expects success.
    EXPECT_FALSE(mRig.BuildText(Description(Components(kToolbar + kSavePopup + selector))));
    EXPECT_NE(mRig.ErrorMessage().find("The MIDI Controller expected name Generic MIDI Controller "
                                       "defined in MidiAssignmentManager has not been found on "
                                       "controllers.pref.xml"),
              std::string::npos)
        << mRig.ErrorMessage();
}

TEST_F(TalveskToolbarMidiConfigTest, AMissingSavePopupStopsTheBuild)
{
    // Without the popup's markup the build has to fail and name the missing component, instead of
    // leaving a toolbar that has no popup to open.
    EXPECT_FALSE(mRig.BuildText(Description(Components(kToolbar))));
    EXPECT_NE(mRig.ErrorMessage().find("MidiSavePopup"), std::string::npos) << mRig.ErrorMessage();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::ToolbarMidiConfigTest
