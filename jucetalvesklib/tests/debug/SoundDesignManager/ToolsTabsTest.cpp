// The Export and Utilities tabs and the type-ahead parameter field of the tools window over a
// small pack: layouts, choosers and menus as the designer answers them, the inputs handed to the
// controller, and the field's suggestions.
#include <gtest/gtest.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/TabExport.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/TabUtils.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/TypeaheadEditor.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/WindowFixture.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// Works the Export and Utilities pages through their own widgets and reads the outcome from the
// controller's status, the recorded menus and file choosers, and the files written. Presets go to
// disk before Open, which populates the database from them, and LoadPack then selects the ones an
// action works on. A button's triggerClick only posts the click, so the tests pump the message
// loop before they look at its effect, and wait separately for work that runs in the background.
// The parameter field has its own fixture further down, where the instrument check decides which
// names it offers.
class ToolsTabsTest : public WindowFixture
{
protected:
    TabExport& Export() { return *mWindow->GetTabs().GetExportPage(); }
    TabUtils& Utils() { return *mWindow->GetTabs().GetUtilsPage(); }
    static void Pump() { ::Talvesk::Test::PumpMessages(20); }
};

TEST_F(ToolsTabsTest, TheExportGridLeavesTheHiddenButtonsTheirCells)
{
    Open();
    TabExport& tab = Export();
    // Six columns of 100 fill the width of 600, and the button rows start at 40, 120 and 200,
    // which are multiples of r. The labels are half a row high.
    tab.setSize(600, 640); // r = 40, c = 100
    struct Cell
    {
        juce::Component* mChild;
        juce::Rectangle<int> mBounds;
        bool mVisible;
    };
    // The two hidden buttons are checked for bounds as well as visibility: the CSV button has to
    // start at 200, not slide left to 0. The import row likewise leaves the cell at 200 empty
    // before the comments button at 300.
    for (const Cell& cell : {
             Cell{&tab.GetFolderLabel(), {0, 0, 300, 20}, true},
             Cell{&tab.GetFolderButton(), {300, 0, 300, 20}, true},
             Cell{&tab.GetYamlButton(), {0, 40, 100, 40}, false},
             Cell{&tab.GetInAppButton(), {100, 40, 100, 40}, false},
             Cell{&tab.GetCsvButton(), {200, 40, 100, 40}, true},
             Cell{&tab.GetCommentsButton(), {300, 40, 100, 40}, true},
             Cell{&tab.GetArtistsButton(), {400, 40, 100, 40}, true},
             Cell{&tab.GetSpellButton(), {500, 40, 100, 40}, true},
             Cell{&tab.GetImportDefaultButton(), {0, 120, 100, 40}, true},
             Cell{&tab.GetImportFactoryButton(), {100, 120, 100, 40}, true},
             Cell{&tab.GetImportCommentsButton(), {300, 120, 100, 40}, true},
             Cell{&tab.GetSectionLabel(), {0, 170, 300, 20}, true},
             Cell{&tab.GetParamsButton(), {0, 200, 100, 40}, true},
             Cell{&tab.GetDiffButton(), {100, 200, 100, 40}, true},
         })
    {
        EXPECT_EQ(cell.mChild->getBounds(), cell.mBounds) << cell.mChild->getName();
        EXPECT_EQ(cell.mChild->isVisible(), cell.mVisible) << cell.mChild->getName();
    }
    EXPECT_EQ(tab.GetSectionLabel().getText(), "Actions on presets selected in the result list:");
    EXPECT_EQ(tab.GetParamsButton().getButtonText(), "Export all params\nto .CSV");
    EXPECT_EQ(tab.GetCsvButton().findColour(juce::TextButton::buttonColourId),
              juce::Colour(0xFF47464Du));
}

TEST_F(ToolsTabsTest, TheExportFolderIsShownAndChosen)
{
    Open();
    TabExport& tab = Export();
    EXPECT_EQ(tab.GetFolderLabel().getText().toStdString(),
              "Export Folder: " + ExportFolder().string());
    tab.GetFolderButton().triggerClick();
    Pump();
    ASSERT_EQ(mChooser.OpenCount(), 1u);
    EXPECT_EQ(mChooser.Shown().back().mTitle, "Choose a directory...");
    // Masking tests this one bit and leaves the chooser free to set other flags.
    EXPECT_NE(mChooser.Shown().back().mFlags & juce::FileBrowserComponent::canSelectDirectories, 0);
    const fs::path chosen = mFolder.Path() / "Chosen";
    fs::create_directories(chosen);
    ASSERT_TRUE(mChooser.Choose({juce::File(chosen.string())}));
    // The prefix differs from the one shown on opening: "Export Folder: " there, "Export path: "
    // after a choice.
    EXPECT_EQ(tab.GetFolderLabel().getText().toStdString(), "Export path: " + chosen.string());
    // One answer has to reach the stored preference, the status and the controller's own folder as
    // well as the label; the export choosers below start from it.
    EXPECT_EQ(mManager.mTexts[SoundDesignerModeController::kExportFolderPreference],
              chosen.string());
    EXPECT_EQ(Tools().GetStatusText(), "New path : " + chosen.string());
    EXPECT_EQ(Tools().GetStatusKind(), kStatusDone);
    EXPECT_EQ(Tools().GetExportFolder(), chosen.string());

    // The parameter export's chooser starts in that folder, with the diff's own file name.
    struct Case
    {
        juce::TextButton* mButton;
        const char* mFile;
    };
    for (const Case& c : {Case{&tab.GetParamsButton(), "presets.csv"},
                          Case{&tab.GetDiffButton(), "presets_diff.csv"}})
    {
        c.mButton->triggerClick();
        Pump();
        // A chooser that has been answered or cancelled no longer counts as open, so the count is
        // 1 again on each pass. Without the Cancel at the end of the loop, the second pass would
        // find two.
        ASSERT_EQ(mChooser.OpenCount(), 1u);
        const FileChooserRequest& request = mChooser.Shown().back();
        EXPECT_EQ(request.mTitle, "Export params to...");
        EXPECT_EQ(request.mPatterns, "*.csv");
        EXPECT_EQ(request.mInitial.getFullPathName().toStdString(), (chosen / c.mFile).string());
        EXPECT_NE(request.mFlags & juce::FileBrowserComponent::saveMode, 0);
        EXPECT_NE(request.mFlags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
        ASSERT_TRUE(mChooser.Cancel());
    }
}

TEST_F(ToolsTabsTest, ImportAsFactoryAsksForABankThenTheBundle)
{
    Open();
    TabExport& tab = Export();
    // 68 is the instrument id that the fixture gives both the controller and its presets, so the
    // menu opened below has to offer these same two banks.
    const std::vector<std::string> banks = TabExport::GetImportBankNames(68);
    ASSERT_EQ(banks.size(), 2u);
    EXPECT_EQ(banks.front(), "Factory");
    // An effect product offers the effect banks.
    const auto effect = GetInstrumentIdsOfKind9();
    ASSERT_FALSE(effect.empty());
    // Catalogue ids are text here, hence the conversion. The assertion before it guards front()
    // against an empty list.
    EXPECT_EQ(TabExport::GetImportBankNames(static_cast<uint32_t>(std::stoi(effect.front()))),
              (std::vector<std::string>{"Factory", "Mono", "Stereo", "MonoToStereo"}));

    // Dismissing the menu opens no chooser.
    tab.GetImportFactoryButton().triggerClick();
    Pump();
    ASSERT_EQ(mMenu.OpenCount(), 1u);
    ASSERT_EQ(mMenu.Last().mItems.size(), 2u);
    // Menu ids count from 1, so the second bank has id 2. JUCE reports a dismissed menu as 0,
    // which therefore cannot be mistaken for a bank.
    EXPECT_EQ(mMenu.Last().mItems[1].mId, 2);
    ASSERT_TRUE(mMenu.Dismiss());
    EXPECT_EQ(mChooser.OpenCount(), 0u);

    tab.GetImportFactoryButton().triggerClick();
    Pump();
    // Id 2 picks the second bank. The file chooser opens within this call, so no pumping is needed
    // before the count is read.
    ASSERT_TRUE(mMenu.Choose(2));
    ASSERT_EQ(mChooser.OpenCount(), 1u);
    EXPECT_EQ(mChooser.Shown().back().mTitle, "Choose an exported file...");
    // A cancelled chooser starts nothing.
    Tools().SetStatus(kStatusDone, "untouched");
    ASSERT_TRUE(mChooser.Cancel());
    Pump();
    EXPECT_EQ(Tools().GetStatusText(), "untouched");
    EXPECT_FALSE(Tools().IsTaskActive());

    struct Case
    {
        juce::TextButton* mButton;
        const char* mTitle;
    };
    // These two imports go straight to the file chooser, with no bank menu in between.
    for (const Case& c : {Case{&tab.GetImportDefaultButton(), "Choose a exported file..."},
                          Case{&tab.GetImportCommentsButton(), "Choose the comments file..."}})
    {
        c.mButton->triggerClick();
        Pump();
        ASSERT_EQ(mChooser.OpenCount(), 1u) << c.mTitle;
        EXPECT_EQ(mChooser.Shown().back().mTitle, c.mTitle);
        EXPECT_NE(mChooser.Shown().back().mFlags & juce::FileBrowserComponent::canSelectFiles, 0);
        ASSERT_TRUE(mChooser.Cancel());
    }
}

TEST_F(ToolsTabsTest, AnExportButtonRunsItsReportInTheBackground)
{
    Write(CleanPreset("Warm Lead", "Night Pack"));
    Open();
    // This leaves the status at "Selected Pack Night Pack", the text that the wait below watches
    // for a change.
    ASSERT_TRUE(Tools().LoadPack("Night Pack"));
    Export().GetArtistsButton().triggerClick();
    // The click is still queued at this point, so waiting for the task at once could look before
    // it has begun. A changed status shows that the click was handled.
    ASSERT_TRUE(::Talvesk::Test::PumpUntil(
        [&] { return Tools().GetStatusText() != "Selected Pack Night Pack"; }));
    WaitForTask();
    // The report's file name starts with the name of the selected pack.
    EXPECT_TRUE(fs::is_regular_file(ExportFolder() / "Night Pack_ARTISTS.csv"));
}

TEST_F(ToolsTabsTest, TheUtilitiesRowsAndChoosers)
{
    // Bob has presets in two packs, and his are written before Ann's. The designer list checked
    // below must therefore both merge duplicates and sort, rather than follow the order of
    // writing.
    PresetData ann = CleanPreset("Warm Lead", "Night Pack");
    ann.mId.mSoundDesigner = "Ann";
    PresetData bob = CleanPreset("Dark Bass", "Night Pack");
    bob.mId.mSoundDesigner = "Bob";
    PresetData again = CleanPreset("Soft Keys", "Day Pack");
    again.mId.mSoundDesigner = "Bob";
    for (const PresetData& preset : {bob, ann, again})
        Write(preset);
    Open();
    TabUtils& tab = Utils();
    // The columns are multiples of 30, a twentieth of the width. The two indexed buttons in the
    // table fit x = 150 + 30 * index: index 3 gives 240 and index 4 gives 270, in different rows.
    tab.setSize(600, 640); // d = 20
    struct Cell
    {
        juce::Component* mChild;
        juce::Rectangle<int> mBounds;
    };
    for (const Cell& cell : {
             Cell{&tab.GetAffixText(), {120, 0, 180, 20}},
             Cell{&tab.GetPositionChooser(), {300, 0, 120, 20}},
             Cell{&tab.GetActionChooser(), {420, 0, 120, 20}},
             Cell{&tab.GetAffixButton(), {540, 0, 60, 20}},
             Cell{&tab.GetCapitalizeButton(), {300, 40, 60, 20}},
             Cell{&tab.GetInstrumentChooser(), {300, 80, 240, 20}},
             Cell{&tab.GetInstrumentButton(), {540, 80, 60, 20}},
             Cell{&tab.GetResetButton(3), {240, 160, 30, 20}},
             Cell{&tab.GetRenameButton(4), {270, 200, 30, 20}},
             Cell{&tab.GetReformatButton(), {330, 200, 90, 20}},
             Cell{&tab.GetCheckButton(), {0, 264, 60, 20}},
             Cell{&tab.GetParameterEditor(), {60, 264, 120, 20}},
             Cell{&tab.GetOperatorChooser(), {180, 264, 120, 20}},
             Cell{&tab.GetValueText(), {300, 264, 120, 20}},
             Cell{&tab.GetParameterButton(), {420, 264, 60, 20}},
             Cell{&tab.GetResetListButton(), {480, 264, 60, 20}},
             Cell{&tab.GetDesignerChooser(), {120, 384, 120, 20}},
         })
        EXPECT_EQ(cell.mChild->getBounds(), cell.mBounds) << cell.mChild->getName();

    // Nothing chosen: the instrument chooser shows its hint; ids are catalogue rows plus one.
    juce::ComboBox& instrument = tab.GetInstrumentChooser();
    // A JUCE combo box reports 0 when nothing is selected and does not allow 0 as an item id. That
    // is why the ids are one above the catalogue rows and the name lookup below subtracts one.
    EXPECT_EQ(instrument.getSelectedId(), 0);
    EXPECT_EQ(instrument.getTextWhenNothingSelected(), "Instrument");
    ASSERT_GT(instrument.getNumItems(), 0);
    const int firstId = instrument.getItemId(0);
    EXPECT_EQ(instrument.getItemText(0).toStdString(), GetCatalogueName(firstId - 1));
    EXPECT_LE(instrument.getItemId(instrument.getNumItems() - 1), 104);

    // "ALL", then each designer of every pack once, by byte order.
    juce::ComboBox& designers = tab.GetDesignerChooser();
    // "ALL" takes id 1, so the designers start at id 2.
    ASSERT_EQ(designers.getNumItems(), 3);
    EXPECT_EQ(designers.getItemText(0), "ALL");
    EXPECT_EQ(designers.getItemId(0), 1);
    EXPECT_EQ(designers.getItemText(1), "Ann");
    EXPECT_EQ(designers.getItemId(1), 2);
    EXPECT_EQ(designers.getItemText(2), "Bob");
    EXPECT_EQ(designers.getItemId(2), 3);

    EXPECT_EQ(tab.GetParameterEditor().GetPart(), 0);
    EXPECT_EQ(tab.GetResetListButton().findColour(juce::TextButton::buttonColourId),
              juce::Colour(0xFFFFA500u));
    EXPECT_EQ(tab.GetCheckButton().findColour(juce::TextButton::buttonColourId),
              juce::Colour(0xFF47464Du));
}

TEST_F(ToolsTabsTest, TheOperatorSwitchesBetweenFilterAndSetMode)
{
    Open();
    TabUtils& tab = Utils();
    Pump(); // the initial choice's notification
    EXPECT_FALSE(tab.IsSetMode());
    EXPECT_EQ(tab.GetParameterButton().getButtonText(), "GET");
    juce::TextEditor& value = tab.GetValueText();
    // Filter mode keeps digits and dots only: the minus and the "a" are dropped, which leaves
    // "1.5".
    value.insertTextAtCaret("-1a.5");
    EXPECT_EQ(value.getText(), "1.5");
    // Three characters are already there and nine more would make twelve, so the field cuts the
    // text at its limit of ten.
    value.insertTextAtCaret("123456789");
    EXPECT_EQ(value.getText().length(), 10);

    struct Step
    {
        int mId;
        bool mSet;
        const char* mButton;
    };
    // The steps alternate between the modes, starting from filter mode, so each one has to change
    // both the flag and the button text. A handler that ignored a choice would fail at that step.
    for (const Step& step :
         {Step{8, true, "SET"}, Step{5, false, "GET"}, Step{7, true, "SET"}, Step{1, false, "GET"}})
    {
        tab.GetOperatorChooser().setSelectedId(step.mId, juce::sendNotificationSync);
        EXPECT_EQ(tab.IsSetMode(), step.mSet) << step.mId;
        EXPECT_EQ(tab.GetParameterButton().getButtonText(), step.mButton) << step.mId;
    }
    // Back in filter mode: what was typed stays, new text is filtered again.
    value.setText("");
    tab.GetOperatorChooser().setSelectedId(8, juce::sendNotificationSync);
    // Set mode accepts letters and the minus, since the value may be a text and not just a number.
    value.insertTextAtCaret("-warm");
    EXPECT_EQ(value.getText(), "-warm");
    tab.GetOperatorChooser().setSelectedId(5, juce::sendNotificationSync);
    EXPECT_EQ(value.getText(), "-warm");
    // The filter acts on inserted text only. The caret stands after "-warm", so "x2" loses its "x"
    // and the "2" is appended.
    value.insertTextAtCaret("x2");
    EXPECT_EQ(value.getText(), "-warm2");

    struct Code
    {
        const char* mOperator;
        std::optional<int32_t> mCode;
    };
    // The six comparisons map to 0 through 5. "=" and "New" compare nothing and give an empty
    // optional, so a caller has to test the result before using it as a code.
    for (const Code& c : {Code{"==", 0}, Code{"<=", 1}, Code{">=", 2}, Code{"<", 3}, Code{">", 4},
                          Code{"!=", 5}, Code{"=", std::nullopt}, Code{"New", std::nullopt}})
        EXPECT_EQ(TabUtils::ComparisonCode(c.mOperator), c.mCode) << c.mOperator;
}

TEST_F(ToolsTabsTest, AFilterValueThatIsNoNumberIsRefused)
{
    Write(CleanPreset("Warm Lead", "Night Pack"));
    Open();
    RecordingObserver observer;
    Tools().AddObserver(&observer);
    // The observer is told which tab a task ended on, so the tab is set before the first click.
    Tools().SetCurrentTab(kTabUtilities);
    TabUtils& tab = Utils();
    // "1..2" consists only of characters the field accepts, yet it is no number. The character
    // filter therefore cannot replace the check made on the click, and an empty field has to be
    // refused there too.
    for (const char* text : {"1..2", ""})
    {
        tab.GetValueText().setText(text);
        tab.GetParameterButton().triggerClick();
        Pump();
        EXPECT_EQ(Tools().GetStatusText(), "Wrong value") << text;
        EXPECT_EQ(Tools().GetStatusKind(), kStatusFailure) << text;
        EXPECT_FALSE(Tools().IsTaskActive());
    }
    // A refused value still notifies the observers of an end, although no task was started: two
    // texts, two entries.
    EXPECT_EQ(observer.mTaskEnds, (std::vector<int32_t>{kTabUtilities, kTabUtilities}));
}

TEST_F(ToolsTabsTest, CheckTellsWhetherThePresetsShareOneInstrument)
{
    Write(CleanPreset("Warm Lead", "Night Pack"));
    PresetData other = CleanPreset("Dark Bass", "Night Pack");
    // Both presets come from CleanPreset and so carry instrument id 68, which is what lets the
    // check succeed.
    Write(other);
    Open();
    ASSERT_TRUE(Tools().LoadPack("Night Pack"));
    Utils().GetCheckButton().triggerClick();
    Pump();
    EXPECT_EQ(Tools().GetStatusText(), "All presets shared the same instrument");
    EXPECT_EQ(Tools().GetStatusKind(), kStatusDone);
    EXPECT_TRUE(Tools().AreAllSameInstrument());

    // The macro reset runs on the message thread and ends idle: a background task starts after.
    Utils().GetResetButton(0).triggerClick();
    Pump();
    EXPECT_EQ(Tools().GetRunState(), kRunIdle);
    // The marker shows when the queued click has been handled; only then does waiting for the task
    // make sense.
    Tools().SetStatus(kStatusDone, "before");
    Utils().GetCapitalizeButton().triggerClick();
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return Tools().GetStatusText() != "before"; }));
    WaitForTask();
    // This is the refusal that would appear if the reset had left the controller marked as busy.
    EXPECT_NE(Tools().GetStatusText(), "A task is running. Wait or cancel it");
}

TEST_F(ToolsTabsTest, AMissingBrowserBecomesAFailureStatusOfTheClick)
{
    Open();
    // Open installed a browser controller, and a null one replaces it here, so both buttons run
    // into the error inside their click handlers. The handler has to turn it into a status with
    // its own prefix.
    mManager.SetPresetBrowserController(nullptr);
    for (juce::TextButton* button : {&Utils().GetResetListButton(), &Utils().GetParameterButton()})
    {
        // Resetting the status on each pass keeps the second button from passing on the first
        // one's message.
        Tools().SetStatus(kStatusDone, "before");
        button->triggerClick();
        Pump();
        EXPECT_EQ(Tools().GetStatusText(),
                  "A utilities tab action failed: The preset Browser Controller hasn't been "
                  "created yet")
            << button->getButtonText();
        EXPECT_EQ(Tools().GetStatusKind(), kStatusFailure);
        EXPECT_FALSE(Tools().IsTaskActive());
    }
}

// Puts the field alone in a small holder on the desktop, so that it has real screen coordinates
// for its popup. The pack is loaded first because the instrument check needs target presets to
// compare.
class TypeaheadEditorTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        Write(CleanPreset("Warm Lead", "Night Pack"));
        Open();
        ASSERT_TRUE(Tools().LoadPack("Night Pack"));
        mEditor = std::make_unique<TypeaheadEditor>(Tools());
        mEditor->setBounds(0, 0, 100, 20);
        mHolder.addAndMakeVisible(*mEditor);
        mHolder.setBounds(100, 100, 300, 100);
        // The popup is a separate window placed by screen position, so the holder needs a window
        // of its own.
        mHolder.addToDesktop(0);
    }
    // The editor goes first, while the holder it sits in and the controller it refers to still
    // exist; a JUCE component leaves its parent when it is destroyed.
    void TearDown() override
    {
        mEditor.reset();
        mHolder.removeFromDesktop();
    }
    void Type(const char* inText)
    {
        // Replaces the whole text instead of adding at the caret, so successive calls do not build
        // on each other. The second argument asks for the change notice that starts the filtering.
        mEditor->GetTextField().setText(inText, true);
        // The field tells its listeners from the message loop.
        ::Talvesk::Test::PumpMessages(20);
    }
    juce::Component mHolder;
    std::unique_ptr<TypeaheadEditor> mEditor;
};

TEST_F(TypeaheadEditorTest, TypedTextListsTheMatchingNamesInListOrder)
{
    mManager.mParamNames = {"Cutoff", "Filter Cutoff Mod", "Resonance"};
    // The check has to pass before the names are fetched, otherwise the field offers only its
    // check message.
    Tools().CheckSameInstrument();
    ASSERT_TRUE(Tools().AreAllSameInstrument());
    mEditor->FetchNames();
    EXPECT_EQ(Tools().GetStatusText(), "Retrieving parameters");
    EXPECT_EQ(Tools().GetStatusKind(), kStatusNotice);
    EXPECT_EQ(mManager.mPartsAsked.back(), 1u);
    // An empty text matches every name.
    ASSERT_NE(mEditor->GetPopup(), nullptr);
    EXPECT_EQ(mEditor->GetMatches().size(), 3u);

    Type("CUT");
    // Matching ignores case and looks anywhere in the name: "CUT" is found at the start of the
    // first name and in the middle of the second.
    EXPECT_EQ(mEditor->GetMatches(), (std::vector<std::string>{"Cutoff", "Filter Cutoff Mod"}));
    TypeaheadPopupMenu* popup = mEditor->GetPopup();
    ASSERT_NE(popup, nullptr);
    const juce::Rectangle<int> field = mEditor->GetTextField().getScreenBounds();
    // The popup hangs from the field's lower left corner and is 250 wide, although the editor is
    // only 100. Two matches at 22 each give the height of 44.
    EXPECT_EQ(popup->getBounds(), juce::Rectangle<int>(field.getX(), field.getBottom(), 250, 44));

    // A pick fills the field and closes the popup without filtering again.
    popup->listBoxItemClicked(1, ::Talvesk::Test::MouseSynth(*popup).Make({1.f, 1.f}, 0));
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(mEditor->GetText(), "Filter Cutoff Mod");
    EXPECT_EQ(mEditor->GetPopup(), nullptr);
    // Still the two matches for "CUT". Filtering again on the picked text would have left one,
    // since only the second name contains it.
    EXPECT_EQ(mEditor->GetMatches().size(), 2u);

    // No match closes the popup.
    Type("zzz");
    EXPECT_EQ(mEditor->GetPopup(), nullptr);
}

TEST_F(TypeaheadEditorTest, ThePopupIsAtMostFifteenRowsHigh)
{
    struct Case
    {
        size_t mNames;
        int mHeight;
    };
    // A row is 22 high, so one name gives 22 and fifteen give 15 * 22 = 330. Forty names would
    // need 880 but stop at the same 330.
    for (const Case& c : {Case{40, 330}, Case{15, 330}, Case{1, 22}})
    {
        mManager.mParamNames.clear();
        for (size_t i = 0; i < c.mNames; ++i)
            mManager.mParamNames.push_back("Osc " + std::to_string(i));
        Tools().CheckSameInstrument();
        // Closes the popup of the previous case, so that the height read below belongs to one
        // opened for this case's names.
        mEditor->Close();
        mEditor->FetchNames();
        ASSERT_NE(mEditor->GetPopup(), nullptr) << c.mNames;
        EXPECT_EQ(mEditor->GetPopup()->getHeight(), c.mHeight) << c.mNames;
    }
}

TEST_F(TypeaheadEditorTest, BeforeTheCheckTheOnlyNameIsTheCheckMessage)
{
    const std::string message = TypeaheadEditor::kCheckMessage;
    EXPECT_EQ(message, "Press Check ! The instrument must be the same for all presets");
    // The instrument does have a parameter, which shows that the missing check, and not an empty
    // list, keeps it out of the names.
    mManager.mParamNames = {"Cutoff"};
    ASSERT_FALSE(Tools().AreAllSameInstrument());
    mEditor->FetchNames();
    EXPECT_EQ(mEditor->GetNames(), (std::vector<std::string>{message}));
    EXPECT_EQ(Tools().GetStatusText(), message);
    EXPECT_EQ(Tools().GetStatusKind(), kStatusFailure);
    // The message does not open the popup by itself, unlike fetched names, which are listed at
    // once under an empty text.
    EXPECT_EQ(mEditor->GetPopup(), nullptr);

    // The message is filtered like any other name: "check" matches the "Check" in it, regardless
    // of case.
    Type("check");
    TypeaheadPopupMenu* popup = mEditor->GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetItems(), (std::vector<std::string>{message}));
    // A click on it changes nothing; Return on it writes it.
    popup->listBoxItemClicked(0, ::Talvesk::Test::MouseSynth(*popup).Make({1.f, 1.f}, 0));
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(mEditor->GetText(), "check");
    popup->returnKeyPressed(0);
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(mEditor->GetText(), message);
}
// Calls the observer method directly, so no task has to run. The three calls cover the right tab
// without a passed check, a passed check on the wrong tab, and finally both conditions together,
// which alone gives a load.
TEST_F(TypeaheadEditorTest, AnEndedUtilitiesTaskLoadsTheFirstTargetPreset)
{
    // Another tab, or a check that has not passed: nothing loads.
    mManager.mLoads.clear();
    mEditor->OnTaskEnded(kTabUtilities);
    Tools().CheckSameInstrument();
    ASSERT_TRUE(Tools().AreAllSameInstrument());
    mEditor->OnTaskEnded(kTabValidation);
    EXPECT_TRUE(mManager.mLoads.empty());
    mEditor->OnTaskEnded(kTabUtilities);
    ASSERT_EQ(mManager.mLoads.size(), 1u);
    // Compares the files themselves rather than the spelling of their paths, so a different but
    // equal form of the path still passes. The preset must exist on disk for this.
    EXPECT_TRUE(fs::equivalent(mManager.mLoads.front(),
                               PresetPath(CleanPreset("Warm Lead", "Night Pack").mId)));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
