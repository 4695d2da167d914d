// The tutorial editor's window over a tutorials folder in a temporary folder: the step list,
// the step editor and the toolbar driven as the author does (scripted menus and choosers), the
// edits saved and read back, the parse dialog over a fake parser, the zone migration step by
// step, the opener's marker, and a picture of the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Preset/SpellChecker.h"
#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorOpener.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorWindow.h"
#include "jucetalvesklib/src/dialogs/TalveskDialog.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeTutorialNeighbours.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
namespace
{
namespace fs = std::filesystem;
using ::Talvesk::Test::MouseSynth;

// Three steps with one zone each. The y values 120, 130 and 140 all differ, so the migration test
// can tell from each zone's offset which step it came from.
const char* const kIntro =
    R"(<rootnode>)"
    R"(<screen cond="next" title="First"><zone x="10" y="120" w="30" h="40" id="a"/></screen>)"
    R"(<screen cond="next" title="Second"><zone x="11" y="130" w="30" h="40" id="b"/></screen>)"
    R"(<screen cond="next" title="Third"><zone x="12" y="140" w="30" h="40" id="c"/></screen>)"
    R"(</rootnode>)";

// Binary mode keeps the bytes as written, so files can be compared exactly. An unreadable file
// gives an empty string.
std::string ReadWindowFile(const fs::path& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The titles of the file's screens, in file order.
std::vector<std::string> WindowFileTitles(const fs::path& inPath)
{
    std::vector<std::string> titles;
    const std::string text = ReadWindowFile(inPath);
    // Closing tags start with "</" and so don't match. Searching on from at + 1 moves past the tag
    // just handled.
    for (size_t at = text.find("<screen"); at != std::string::npos; at = text.find("<screen", at + 1))
    {
        // The 7 is the length of title=" with its quote, so the text up to the next quote is the
        // title. Each screen needs a title attribute, as the search would otherwise run on into
        // the next screen.
        const size_t title = text.find("title=\"", at) + 7;
        titles.push_back(text.substr(title, text.find('"', title) - title));
    }
    return titles;
}

// Builds a small GUI by hand, a root, a viewport and three named components, and opens the editor
// window over it. Tests press the window's real buttons, answer its menus and choosers from
// scripts, and then compare the controller's state, the shown texts and the files.
class TutoEditorWindowTest : public ::testing::Test
{
protected:
    TutoEditorWindowTest()
    {
        mTutorials = mDir.Path() / "gui_xml" / "tutorials";
        fs::create_directories(mTutorials);
        mIntro = mDir.WriteFile("gui_xml/tutorials/Intro.xml", kIntro);
        mPresets.SetPresetsRootFolder((mDir.Path() / "presets").string());
        mRoot.setBounds(0, 0, 800, 600);
        mViewport = new SmartComponent("Main Viewport");
        mRoot.addAndMakeVisible(mViewport);
        mRoot.AddChild(mViewport);
        // The viewport's top lies 100 pixels below the root's. The migration test depends on it: a
        // zone at y 120 gets offset-y 20.
        mViewport->setBounds(0, 100, 800, 500);
        // The root and the named components are registered before MakePlayer, which passes mShared
        // on to the player and the window.
        mShared.mRootComponent = &mRoot;
        mShared.mComponents["Main Viewport"] = mViewport;
        mShared.mComponents["Knob"] = &mKnob;
        mShared.mComponents["Power"] = &mPower;
        mShared.mComponents["Zones"] = &mZones;
        MakePlayer();
    }
    // Builds the player and the window from the files as they are now. Tests call it again after
    // writing files, or to read saved edits back with none of the old editor's memory left.
    void MakePlayer()
    {
        // The old window was given a raw pointer to the old player, so it must go before the
        // assignment to mAction destroys that player.
        mWindow.reset();
        ::Talvesk::Test::XmlSnippet node(R"(<tuto_action title="Tutorial"/>)");
        Tutorials::TutorialAction::Setup setup;
        setup.mTutorialFolder = mTutorials.string();
        setup.mPresetsRoot = (mDir.Path() / "presets").string();
        mAction = Tutorials::TutorialAction::Create(*node.Root(), "Tutorial", &mPresets, mShared,
                                                    setup);
        mWindow = std::make_unique<TutoEditorWindow>(mPresets, mAction.get(), &mZones, mShared,
                                                     true);
        // Needs the components to be in mShared already, so it comes after the registrations in
        // the constructor.
        Controller().InitAfterAllGUILoaded(mShared);
        // The positions and pixels checked in the tests are worked out for this size.
        Content().setSize(900, 600);
    }
    TutoEditorController& Controller() { return mWindow->GetController(); }
    ContentWindow& Content() { return mWindow->GetContent(); }
    TutoEditorToolbar& Toolbar() { return Content().GetToolbar(); }
    TutoStepEditor& Editor() { return Content().GetStepEditor(); }
    // triggerClick only posts a message; without the pump the checks after a press would run
    // before the click is handled.
    void Press(juce::Button& ioButton) { ioButton.triggerClick(); Pump(); }
    // The toolkit delivers clicks and text changes from the message loop.
    static void Pump() { ::Talvesk::Test::PumpMessages(20); }
    // Expects an open count of 1 after its press, so a test calls it before opening another menu.
    // Its ASSERTs leave only this helper, not the calling test.
    void LoadIntroFromMenu()
    {
        Press(Toolbar().GetMenuButton());
        ASSERT_EQ(mMenu.OpenCount(), 1u);
        ASSERT_TRUE(mMenu.Choose(TutoEditorToolbar::kItemFirstTuto));
    }
    // Joins each row's number, title and a star for the selected one, as in "Step 2: Third*", so
    // that one comparison covers order, numbering and selection.
    std::vector<std::string> RowTexts()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < Content().GetRowCount(); ++i)
            rows.push_back(Content().GetRow(i)->GetNumberLabel().getText().toStdString() +
                           Content().GetRow(i)->GetTitleLabel().getText().toStdString() +
                           (Content().GetRow(i)->IsSelected() ? "*" : ""));
        return rows;
    }

    // First member, so JUCE outlives the components, images and windows declared below it.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::ScriptedMenu mMenu;
    ::Talvesk::Test::ScriptedFileChooser mChooser;
    ::Talvesk::Test::ScriptedDialogs mDialogs;
    ::Talvesk::Test::TempDir mDir{"kv-tutowindow"};
    fs::path mTutorials;
    fs::path mIntro;
    SmartComponent mRoot{"root"};
    SmartComponent* mViewport = nullptr;
    SmartComponent mKnob{"Knob"};
    Button mPower{"Power", false};
    TutoZoneSelection mZones{"Zones"};
    // Holds raw pointers to the root and components above. Declared after them, it is destroyed
    // before they are.
    DeclarativeUI::SShared mShared;
    ::Talvesk::Test::FakeTutoPresetManager mPresets;
    std::unique_ptr<Tutorials::TutorialAction> mAction;
    // Last member, so it is destroyed first, while the player, the zones and the shared data it
    // was given still exist.
    std::unique_ptr<TutoEditorWindow> mWindow;
};

TEST_F(TutoEditorWindowTest, TheStepListFollowsTheTutorialAndMovesSteps)
{
    EXPECT_EQ(mWindow->getName(), "Tutorial Editor");
    // Before a tutorial: the toolbar and an empty list only.
    EXPECT_TRUE(Toolbar().isVisible());
    // With nothing loaded, the step controls and Save stay hidden while the migration button
    // shows; loading a tutorial reverses this.
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_FALSE(Content().GetNewStepButton().isVisible());
    EXPECT_FALSE(Toolbar().GetSaveButton().isVisible());
    EXPECT_TRUE(Toolbar().GetMigrationButton().isVisible());

    LoadIntroFromMenu();
    EXPECT_EQ(Toolbar().GetNameLabel().getText(), "Intro");
    EXPECT_TRUE(Toolbar().GetSaveButton().isVisible());
    EXPECT_FALSE(Toolbar().GetMigrationButton().isVisible());
    EXPECT_TRUE(Editor().isVisible());
    // Loading selects the first step without a click.
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Step 1: First*", "Step 2: Second",
                                                    "Step 3: Third"}));
    // 900 wide: list buttons of 80 at 20, 100 and 180; the editor on the right two thirds.
    for (auto [button, x] : {std::pair{&Content().GetNewStepButton(), 20},
                             std::pair{&Content().GetMoveUpButton(), 100},
                             std::pair{&Content().GetMoveDownButton(), 180}})
        EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(x, 570, 80, 30));
    // The editor starts at a third of the width, 900 / 3 = 300, and takes the remaining 600.
    EXPECT_EQ(Editor().getBounds(), juce::Rectangle<int>(300, 0, 600, 600));

    // A click on a row selects its step; Move Up on the first step changes nothing.
    Content().GetRow(2)->triggerClick();
    // triggerClick is asynchronous, so the selection has changed only after the pump.
    Pump();
    EXPECT_EQ(Controller().GetCurrentStep()->mTitle, "Third");
    Press(Content().GetMoveUpButton());
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Step 1: First", "Step 2: Third*",
                                                    "Step 3: Second"}));
    // The first of these two presses brings Third to the top; the second finds it there already
    // and must change nothing.
    Press(Content().GetMoveUpButton());
    Press(Content().GetMoveUpButton());
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Step 1: Third*", "Step 2: First",
                                                    "Step 3: Second"}));
    Press(Content().GetMoveDownButton());
    // mIndex counts from 1: Third went from place 1 to place 2.
    EXPECT_EQ(Controller().GetCurrentStep()->mIndex, 2);

    // New Step after the current one; Remove on a row deletes its step.
    Press(Content().GetNewStepButton());
    // The new step goes in after step 2, gets the title "No Title" and becomes the current one;
    // Second is renumbered to 4.
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Step 1: First", "Step 2: Third",
                                                    "Step 3: No Title*", "Step 4: Second"}));
    Press(Content().GetRow(0)->GetRemoveButton());
    EXPECT_EQ(Content().GetRowCount(), 3);

    Press(Toolbar().GetSaveButton());
    // The file follows the list after all moves: First is gone and the new step stands between
    // Third and Second.
    EXPECT_EQ(WindowFileTitles(mIntro), (std::vector<std::string>{"Third", "No Title", "Second"}));
}

TEST_F(TutoEditorWindowTest, ARowShowsFiftyCharactersOnOneLine)
{
    // The title is 61 characters long. The first fifty are 30 a's, the line break and 19 b's; the
    // break uses up one place but isn't shown, so 49 remain visible.
    TutoStepItem row(&Controller(), 4, std::string(30, 'a') + "\n" + std::string(30, 'b'), 7, false);
    EXPECT_EQ(row.GetNumberLabel().getText(), "Step 4: ");
    EXPECT_EQ(row.GetTitleLabel().getText(), juce::String(std::string(30, 'a') + std::string(19, 'b')));
    EXPECT_EQ(row.getButtonText(), "Step 4");
}

TEST_F(TutoEditorWindowTest, StepEditsAreSavedAndReadBack)
{
    LoadIntroFromMenu();
    juce::TextEditor& title = Editor().GetTitleEditor();
    EXPECT_EQ(title.getText(), "First");
    EXPECT_EQ(Editor().GetTitleLabel().getText(), "Step 1 title ");

    // What is typed, what the field shows afterwards and what the step keeps. The order of the
    // cases matters: the two refused titles must leave the one stored by the first case.
    struct Case
    {
        const char* mTyped;
        const char* mShown;
        const char* mStored;
    } cases[] = {
        {"Intro (part 1) [a]", "Intro (part 1) [a]", "Intro (part 1) [a]"},
        {"Oh!", TutoStepEditor::kWrongTitle, "Intro (part 1) [a]"},
        {"a/b", TutoStepEditor::kWrongTitle, "Intro (part 1) [a]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mTyped);
        // false means that no change message is sent, so the handler called next runs exactly once
        // and at once, without a pump.
        title.setText(c.mTyped, false);
        Editor().textEditorTextChanged(title);
        EXPECT_EQ(title.getText(), c.mShown);
        EXPECT_EQ(Controller().GetCurrentStep()->mTitle, c.mStored);
    }
    // The message holds an exclamation mark itself: it fails the check again.
    Editor().textEditorTextChanged(title);
    EXPECT_EQ(Controller().GetCurrentStep()->mTitle, "Intro (part 1) [a]");

    Press(Editor().GetAddButton());
    Press(Editor().GetAddButton());
    ASSERT_EQ(Editor().GetTextContainer().getNumChildComponents(), 2);
    auto* first = dynamic_cast<SubstepComponent*>(Editor().GetTextContainer().getChildComponent(0));
    auto* second = dynamic_cast<SubstepComponent*>(Editor().GetTextContainer().getChildComponent(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The blocks are named from 0, so the second one is "Substep 1".
    EXPECT_EQ(second->getName(), "Substep 1");
    // The first added block starts out as a header. The test leaves its style alone and sets only
    // the second one's.
    EXPECT_EQ(Controller().GetCurrentStep()->mTexts[0].style, Tutorials::kStyleHeader);
    first->GetEditor().setText("Turn the knob", false);
    first->textEditorTextChanged(first->GetEditor());
    // The style is set silently and the handler called directly, for the same reason as with the
    // title's text.
    second->GetStyleBox().setSelectedId(Tutorials::kStyleTips, juce::dontSendNotification);
    second->comboBoxChanged(&second->GetStyleBox());
    second->GetEditor().setText("Tip", false);
    second->textEditorTextChanged(second->GetEditor());
    EXPECT_EQ(Controller().GetCurrentStep()->mTexts,
              (std::vector<Debug::StepTextBlock>{{"Turn the knob", Tutorials::kStyleHeader},
                                                 {"Tip", Tutorials::kStyleTips}}));
    // MakePlayer below destroys this window and its controller, so edits that were not in the file
    // by then would be lost.
    ASSERT_TRUE(Controller().SaveTuto());

    // Read back by a new editor.
    MakePlayer();
    Controller().LoadTutoFromPath(mIntro.string());
    const Debug::StepController& step = *Controller().GetCurrentStep();
    EXPECT_EQ(step.mTitle, "Intro (part 1) [a]");
    EXPECT_EQ(step.mTexts, (std::vector<Debug::StepTextBlock>{{"Turn the knob", Tutorials::kStyleHeader},
                                                             {"Tip", Tutorials::kStyleTips}}));
    ASSERT_EQ(step.mZones.size(), 1u);
    // The zone was not touched here; it must survive the rewriting of its step.
    EXPECT_EQ(step.mZones[0].mRect, juce::Rectangle<int>(10, 120, 30, 40));

    // Removing a block rebuilds the panel; a block index beyond the list changes nothing.
    auto* block = dynamic_cast<SubstepComponent*>(Editor().GetTextContainer().getChildComponent(0));
    ASSERT_NE(block, nullptr);
    // The panel is rebuilt by this press, so block must not be used after it.
    Press(block->GetRemoveButton());
    EXPECT_EQ(Controller().GetCurrentStep()->mTexts.size(), 1u);
    EXPECT_EQ(Editor().GetTextContainer().getNumChildComponents(), 1);
    // Index 5 with a single block left. The component stands alone outside the window, so its
    // handler is called directly.
    SubstepComponent beyond(5, &Controller());
    beyond.buttonClicked(&beyond.GetRemoveButton());
    EXPECT_EQ(Controller().GetCurrentStep()->mTexts.size(), 1u);
}

TEST_F(TutoEditorWindowTest, ModeButtonsSignalRowsAndZones)
{
    LoadIntroFromMenu();
    juce::TextButton& row0 = Editor().GetSignalButton(0);
    juce::TextButton& row1 = Editor().GetSignalButton(1);
    Press(row0);
    EXPECT_EQ(Controller().mMode, kModeSignals);
    // A click on a button of the GUI links it to row 0, shown with its slot.
    Controller().onSmartComponentClicked(mPower, MouseSynth(mPower).Make({1, 1}, 0));
    // Refreshes the editor by a direct call, so that the row's text and slot box are current
    // before the checks.
    Editor().OnTutoChanged();
    EXPECT_EQ(row0.getButtonText(), "Power");
    EXPECT_TRUE(Editor().GetSlotBox(0).isVisible());
    EXPECT_FALSE(Editor().GetSlotBox(1).isVisible());
    Editor().GetSlotBox(0).setSelectedId(Debug::kSlotSwitchOff, juce::dontSendNotification);
    Editor().comboBoxChanged(&Editor().GetSlotBox(0));
    // The signals are keyed by the component's name, with the chosen slot as the value.
    EXPECT_EQ(Controller().GetCurrentStep()->mSignals.at("Power"), Debug::kSlotSwitchOff);

    // Pressing the other row keeps the signal mode and only moves the selection; pressing the
    // selected row again leaves the mode.
    Press(row1);
    EXPECT_EQ(Controller().mMode, kModeSignals);
    EXPECT_EQ(Controller().mSelectedSignalRow, 1);
    EXPECT_FALSE(row0.getToggleState());
    Press(row1);
    EXPECT_EQ(Controller().mMode, kModeNone);

    // Zone editing, then another mode: the overlay's zones reach the step.
    Press(Editor().GetZonesButton());
    EXPECT_EQ(Controller().mMode, kModeZones);
    EXPECT_EQ(Editor().GetZonesButton().getButtonText(), "Save Zones");
    EXPECT_TRUE(mZones.isVisible());
    // Changes the overlay's own list in place of a mouse drag. The step gets the new rectangle
    // when the next press leaves zone mode.
    mZones.GetZones()[0].mRect = {1, 2, 3, 4};
    Press(Editor().GetComponentButton());
    EXPECT_EQ(Controller().mMode, kModeComponents);
    // The press on another mode's button must also reset this one, both its text and its toggle
    // state.
    EXPECT_EQ(Editor().GetZonesButton().getButtonText(), "Zones Selection");
    EXPECT_FALSE(Editor().GetZonesButton().getToggleState());
    EXPECT_EQ(Controller().GetCurrentStep()->mZones[0].mRect, juce::Rectangle<int>(1, 2, 3, 4));
    // In component mode a click on the GUI picks the component.
    Controller().onSmartComponentClicked(mKnob, MouseSynth(mKnob).Make({1, 1}, 0));
    // The click adds the component by name and highlights it in the GUI.
    EXPECT_EQ(Controller().GetCurrentStep()->mComponents, (std::vector<std::string>{"Knob"}));
    EXPECT_TRUE(mKnob.mHighlight);
}

TEST_F(TutoEditorWindowTest, TheTitlePromptAndTheDeleteConfirmation)
{
    LoadIntroFromMenu();
    Press(Toolbar().GetMenuButton());
    mMenu.Choose(TutoEditorToolbar::kItemDuplicate);
    EXPECT_TRUE(Toolbar().IsDuplicate());
    EXPECT_TRUE(Toolbar().GetTitleEditor().isVisible());
    EXPECT_FALSE(Toolbar().GetMenuButton().isVisible());
    // While the title is being asked for, neither the step editor nor the step list can be used.
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_FALSE(Content().GetViewport().isVisible());

    Toolbar().GetTitleEditor().setText("Bad/Name", false);
    Press(Toolbar().GetPromptSaveButton());
    EXPECT_EQ(Toolbar().GetTitleEditor().getText(), TutoEditorToolbar::kWrongName);
    // "Bad/Name" as a path would need a folder named Bad, so its absence shows that the name never
    // reached the disk.
    EXPECT_FALSE(fs::exists(mTutorials / "Bad"));
    // A taken name keeps the prompt open.
    Toolbar().GetTitleEditor().setText("Intro", false);
    Press(Toolbar().GetPromptSaveButton());
    EXPECT_TRUE(Toolbar().GetNameTakenLabel().isVisible());
    EXPECT_TRUE(Toolbar().GetTitleEditor().isVisible());
    Toolbar().GetTitleEditor().setText("Intro Copy", false);
    Press(Toolbar().GetPromptSaveButton());
    // The accepted name writes the copy and opens it; the toolbar's name label changes from Intro
    // to the copy.
    EXPECT_EQ(ReadWindowFile(mTutorials / "Intro Copy.xml"), ReadWindowFile(mIntro));
    EXPECT_EQ(Toolbar().GetNameLabel().getText(), "Intro Copy");
    EXPECT_FALSE(Toolbar().GetNameTakenLabel().isVisible());
    EXPECT_TRUE(Toolbar().GetMenuButton().isVisible());
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_FALSE(Toolbar().IsDuplicate());

    Press(Toolbar().GetMenuButton());
    mMenu.Choose(TutoEditorToolbar::kItemNew);
    // The flag follows the last choice: New must clear what Duplicate had set, or a new tutorial
    // would be made as a copy.
    EXPECT_FALSE(Toolbar().IsDuplicate());
    Press(Toolbar().GetCancelButton());

    // Delete, confirmed: the open tutorial's file goes.
    Controller().LoadTutoFromPath((mTutorials / "Intro Copy.xml").string());
    Press(Toolbar().GetMenuButton());
    mMenu.Choose(TutoEditorToolbar::kItemDelete);
    EXPECT_TRUE(Toolbar().GetYesButton().isVisible());
    // The delete confirmation is a prompt of its own and doesn't bring up the title field.
    EXPECT_FALSE(Toolbar().GetTitleEditor().isVisible());
    Press(Toolbar().GetYesButton());
    EXPECT_FALSE(fs::exists(mTutorials / "Intro Copy.xml"));
    // Only the open tutorial's file is removed; the one it was copied from stays.
    EXPECT_TRUE(fs::exists(mIntro));
    EXPECT_EQ(Toolbar().GetNameLabel().getText(), "");
    EXPECT_TRUE(Toolbar().GetMenuButton().isVisible());
}

// Both prompts keep their two buttons inside the bar, the label before them clear of the first:
// at 320 pixels (a fifth is 64) they move left, at 800 they stand in their wide places.
TEST_F(TutoEditorWindowTest, ThePromptsButtonsStayInsideTheBar)
{
    // The bar's width and the expected left edges of the first button in each prompt: Save for the
    // title, Yes for the deletion.
    struct Case
    {
        int mWidth;
        int mSaveX, mYesX;
    };
    // At 320 a cell is 64, so two buttons end at the bar's right edge when they start at 320 - 128
    // = 192; at 300 it is 300 - 120 = 180. At 800 the wide places fit: Save and Cancel take 400 to
    // 720, Yes and No 200 to 520.
    for (const Case& c : {Case{320, 192, 192}, Case{300, 180, 180}, Case{800, 400, 200}})
    {
        SCOPED_TRACE(c.mWidth);
        Toolbar().setSize(c.mWidth, 30);
        const int cell = c.mWidth / 5;
        const juce::Rectangle<int> bar = Toolbar().getLocalBounds();
        EXPECT_EQ(Toolbar().GetPromptSaveButton().getBounds(), juce::Rectangle<int>(c.mSaveX, 0, cell, 30));
        EXPECT_EQ(Toolbar().GetCancelButton().getBounds(),
                  juce::Rectangle<int>(c.mSaveX + cell, 0, cell, 30));
        EXPECT_EQ(Toolbar().GetYesButton().getBounds(), juce::Rectangle<int>(c.mYesX, 0, cell, 30));
        EXPECT_EQ(Toolbar().GetNoButton().getBounds(), juce::Rectangle<int>(c.mYesX + cell, 0, cell, 30));
        for (juce::Button* button : {static_cast<juce::Button*>(&Toolbar().GetPromptSaveButton()),
                                     static_cast<juce::Button*>(&Toolbar().GetCancelButton()),
                                     static_cast<juce::Button*>(&Toolbar().GetYesButton()),
                                     static_cast<juce::Button*>(&Toolbar().GetNoButton())})
            EXPECT_TRUE(bar.contains(button->getBounds())) << button->getButtonText();
        // The delete label keeps its width where Yes stands in its wide place.
        EXPECT_EQ(Toolbar().GetDeleteLabel().getX(), 10);
        // In the narrow bars the label ends where Yes begins: at 320 it is 192 - 10 = 182 wide
        // from x 10, at 300 it is 170.
        EXPECT_EQ(Toolbar().GetDeleteLabel().getWidth(), c.mYesX == 200 ? 200 : c.mYesX - 10);
    }

    // The confirmation as it shows at 320 pixels: No's right edge, unlike its flat fill 16
    // pixels into it, is drawn in the bar's last columns.
    Toolbar().setSize(320, 30);
    Toolbar().SetMode(TutoEditorToolbar::kModeDeleteConfirm);
    const juce::Image picture = Toolbar().createComponentSnapshot(Toolbar().getLocalBounds(), true, 1.0f);
    ::Talvesk::Test::WritePicture(picture, "tuto_editor_delete_confirmation.png");
    // No covers x 256 to 319 here, so x 272 lies 16 pixels inside it, at half the bar's height.
    const juce::Colour fill = picture.getPixelAt(272, 15);
    // Column 2 lies left of the delete label, which starts at 10, so it shows the bar's own
    // background.
    EXPECT_NE(fill.getARGB(), picture.getPixelAt(2, 15).getARGB()) << "no button fill under No";
    bool edge = false;
    for (int x = 316; x < 320; ++x)
    {
        const juce::Colour pixel = picture.getPixelAt(x, 15);
        // Adds up the differences of the three colour channels. The threshold of 24 keeps slight
        // shading from passing as an edge.
        edge = edge || std::abs(pixel.getRed() - fill.getRed()) + std::abs(pixel.getGreen() - fill.getGreen()) +
                               std::abs(pixel.getBlue() - fill.getBlue()) > 24;
    }
    EXPECT_TRUE(edge) << "No runs past the bar's right end";
    Toolbar().SetMode(TutoEditorToolbar::kModeNormal);
}

TEST_F(TutoEditorWindowTest, MenuItemsWithoutWorkToDo)
{
    ::Talvesk::Test::LogCapture log;
    // Run Tuto without an open tutorial, an unknown tutorial id, a cancelled export.
    Toolbar().OnMenuChosen(TutoEditorToolbar::kItemRun);
    // The index of -1 shows that no tutorial is running.
    EXPECT_EQ(mAction->GetCurrentIndex(), -1);
    Toolbar().OnMenuChosen(TutoEditorToolbar::kItemFirstTuto + 5);
    // The 13 is kItemFirstTuto + 5, so this text depends on kItemFirstTuto being 8 and has to
    // change along with that constant.
    EXPECT_FALSE(log.Matching("[ButtonClicked] id 13 not found").empty());
    EXPECT_FALSE(Controller().IsTutoLoaded());
    Toolbar().OnMenuChosen(TutoEditorToolbar::kItemExportAll);
    ASSERT_EQ(mChooser.OpenCount(), 1u);
    EXPECT_EQ(mChooser.Shown()[0].mTitle, "Export all tutorials into: ");
    // Counts the temporary folder's entries before and after, so that anything a cancelled export
    // left there would show.
    const auto before = std::distance(fs::directory_iterator(mDir.Path()), fs::directory_iterator());
    mChooser.Cancel();
    EXPECT_EQ(std::distance(fs::directory_iterator(mDir.Path()), fs::directory_iterator()), before);
    // An export into a chosen folder.
    LoadIntroFromMenu();
    Toolbar().OnMenuChosen(TutoEditorToolbar::kItemExport);
    // The folder is made while the chooser is already open, but must exist before it is chosen,
    // since an export into a missing folder fails.
    const fs::path target = mDir.Path() / "handover";
    fs::create_directories(target);
    mChooser.Choose({juce::File(target.string())});
    EXPECT_EQ(ReadWindowFile(target / "Intro.xml"), ReadWindowFile(mIntro));
}

TEST_F(TutoEditorWindowTest, TheParseDialogRunsTheParserAndReloadsTheTutorials)
{
    const fs::path parser = mDir.Path() / "maker" / "parse_tuto";
    Toolbar().SetParserFolder(parser.string() + "/");
    Toolbar().OnMenuChosen(TutoEditorToolbar::kItemParse);
    Dialogs::TalveskDialog* dialog = Toolbar().GetParseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Parse Tutorials from Google Docs");
    ASSERT_EQ(dialog->GetTextFieldCount(), 1u);
    juce::TextEditor& id = *dialog->GetTextField(0);
    EXPECT_EQ(id.getText(), "Tuto ID");

    id.setText("", false);
    // OnParseClicked returns false on a failure and puts the reason in the dialog's description.
    // The same dialog is then used for the next attempt.
    EXPECT_FALSE(Toolbar().OnParseClicked(dialog));
    EXPECT_EQ(dialog->GetDescription().getText(), "Error parsing the tutorial (internal).");
    id.setText("Doc_42", false);
    // The id is usable now, but the parser's folder has not been made yet, so the run stops at
    // looking for the parser.
    EXPECT_FALSE(Toolbar().OnParseClicked(dialog));
    EXPECT_EQ(dialog->GetDescription().getText(),
              juce::String("The parser hasn't been found in : " + parser.string() + "/"));
    EXPECT_TRUE(fs::exists(mIntro)); // no backup made

    // The fake parser writes the tutorial Intro again and one named after the id into the
    // output folder ($4).
    fs::create_directories(parser);
    // A shell script standing in for the parser: $2 is the typed id and $4 the output folder, so
    // it writes Intro.xml and Doc_42.xml. The stream closes at the end of the statement, before
    // the script is run.
    std::ofstream(parser / "parse_tuto")
        << "#!/bin/sh\nfor name in Intro \"$2\"; do\n"
           "printf '<rootnode><screen cond=\"next\" title=\"P\"/></rootnode>' > \"$4/$name.xml\"\n"
           "done\n";
    // Replaces all permissions with read, write and execute for the owner alone. The script needs
    // the execute bit to run, and must not be writable by others.
    fs::permissions(parser / "parse_tuto", fs::perms::owner_all);
    LoadIntroFromMenu();
    // An unsaved edit, used as a marker: it is looked for in the backup below.
    Controller().GetCurrentStep()->mComponents = {"Knob"};
    EXPECT_TRUE(Toolbar().OnParseClicked(dialog));
    EXPECT_EQ(dialog->GetDescription().getText(), "Tutorials successfully parsed");
    // The player lists the parsed tutorials; the editor shows the parsed Intro.
    EXPECT_EQ(mAction->GetTutoNames(), (std::vector<std::string>{"Doc_42", "Intro"}));
    EXPECT_EQ(WindowFileTitles(mIntro), (std::vector<std::string>{"P"}));
    // Intro had three steps before, so a single one shows that the editor loaded the parsed file
    // instead of keeping its old steps.
    ASSERT_EQ(Controller().GetSteps().size(), 1u);
    EXPECT_EQ(Controller().GetCurrentStep()->mTitle, "P");
    // The backup beside the tutorials folder holds the edited Intro, saved before it moved.
    std::vector<fs::path> backups;
    // The backup is a sibling of the tutorials folder with a varying end to its name, so it is
    // found by its prefix.
    for (const auto& entry : fs::directory_iterator(mTutorials.parent_path()))
        if (entry.path().filename().string().rfind("tutorials_backup_", 0) == 0)
            backups.push_back(entry.path());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(ReadWindowFile(backups[0] / "Intro.xml").find(R"(components="Knob")"),
              std::string::npos);
    // A parser that others may change is not run.
    fs::permissions(parser / "parse_tuto", fs::perms::group_write, fs::perm_options::add);
    // The same script ran a moment ago; the added group write permission alone makes the
    // difference.
    EXPECT_FALSE(Toolbar().OnParseClicked(dialog));
    EXPECT_NE(dialog->GetDescription().getText().indexOf("only its owner may change"), -1);
}

TEST_F(TutoEditorWindowTest, TheMigrationAnchorsEachStepsZonesInItsOwnElement)
{
    // The last step is written self-closed: fewer "</screen>" than steps.
    mDir.WriteFile("gui_xml/tutorials/Short.xml",
                   R"(<rootnode><screen cond="next" title="A"><zone x="1" y="150" w="5" h="5" id="s"/></screen>)"
                   R"(<screen cond="next" title="B"/><screen cond="next" title="C"><zone x="2" y="160" w="5" h="5" id="t"/></screen></rootnode>)");
    // Builds the player again so that it also lists Short.xml, which did not exist when the
    // fixture was set up.
    MakePlayer();
    ASSERT_TRUE(Toolbar().GetMigrationButton().isVisible());
    // No tutorial is open here: the one press migrates the files of both listed tutorials.
    Press(Toolbar().GetMigrationButton());
    EXPECT_FALSE(Toolbar().GetMigrationButton().isVisible());
    // Each zone now moves with the main viewport, 100 pixels below the root's top.
    const std::string intro = ReadWindowFile(mIntro);
    // The viewport's top is at 100, so y 120, 130 and 140 give the offsets 20, 30 and 40. The old
    // attributes, y included, stay as they were, with the new ones after them.
    for (const char* zone :
         {R"(<zone x="10" y="120" w="30" h="40" id="a" parent="Main Viewport" offset-y="20" />)",
          R"(<zone x="11" y="130" w="30" h="40" id="b" parent="Main Viewport" offset-y="30" />)",
          R"(<zone x="12" y="140" w="30" h="40" id="c" parent="Main Viewport" offset-y="40" />)"})
        EXPECT_NE(intro.find(zone), std::string::npos) << zone << "\n" << intro;
    // Only the zones change; the steps keep their titles and their order.
    EXPECT_EQ(WindowFileTitles(mIntro), (std::vector<std::string>{"First", "Second", "Third"}));
    // Step B is self-closed: C's zones still land in C's element.
    const std::string shorter = ReadWindowFile(mTutorials / "Short.xml");
    // Step A's zone at y 150 gives 150 - 100 = 50.
    EXPECT_NE(shorter.find(R"(id="s" parent="Main Viewport" offset-y="50" />)"), std::string::npos)
        << shorter;
    // B stays self-closed and gets no zone, and C's zone at y 160 gets 60. Matching both elements
    // in one string also shows that nothing was put between them.
    EXPECT_NE(shorter.find(R"(<screen cond="next" title="B"/><screen cond="next" title="C"><zone x="2" y="160" w="5" h="5" id="t" parent="Main Viewport" offset-y="60" />)"),
              std::string::npos)
        << shorter;
}

TEST_F(TutoEditorWindowTest, TheOpenerNeedsTheMarkerAndHearsTheGuisClicks)
{
    const fs::path maker = mDir.Path() / "Talvesk";
    fs::create_directories(maker);
    TutoEditorOpener opener(maker.string());
    // The built GUI's player and overlay, as the builder registers them.
    mShared.mActions["Tutorial"] = mAction.get();
    const juce::Rectangle<int> area(0, 0, 1600, 1000);
    // The player is registered, but without the marker file nothing opens.
    EXPECT_FALSE(opener.Open(mPresets, mShared, area));
    // A folder in place of the marker is no marker.
    fs::create_directories(maker / "tutoeditormode.txt");
    EXPECT_FALSE(opener.Open(mPresets, mShared, area));
    fs::remove(maker / "tutoeditormode.txt");
    // An empty file is enough: its presence counts, not its content.
    std::ofstream(maker / "tutoeditormode.txt") << "";
    ASSERT_TRUE(opener.Open(mPresets, mShared, area));
    // While a window is open, a second call is refused.
    EXPECT_FALSE(opener.Open(mPresets, mShared, area));
    // This reference and the controller's below point into the opener's window, so neither may be
    // used after closeButtonPressed.
    TutoEditorWindow& window = *opener.GetWindow();
    // The window is 1200 by 800. In an area 1600 wide, x is (1600 - 1200) / 2 = 200, so it is
    // centred across.
    EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(200, 63, 1200, 800));
    EXPECT_TRUE(window.isVisible());
    // Without "debugmode.txt" there is no migration.
    EXPECT_FALSE(window.GetContent().GetToolbar().GetMigrationButton().isVisible());
    TutoEditorController& controller = window.GetController();
    // The opener is given no player or overlay directly; it has to find them through mShared.
    ASSERT_EQ(controller.GetTutoAction(), mAction.get());
    EXPECT_EQ(controller.GetZoneSelection(), &mZones);
    controller.LoadTutoFromName("Intro");
    ASSERT_NE(controller.GetCurrentStep(), nullptr);
    controller.mMode = kModeComponents;
    // The knob has had no size so far. It needs one for the click at 5, 5 to fall inside it.
    mKnob.setBounds(0, 0, 20, 20);
    // A synthesized click on the component itself, where the mode test calls the controller's
    // handler directly. This one passes only if the opened editor really listens to the GUI.
    MouseSynth(mKnob).Click({5, 5});
    EXPECT_EQ(controller.GetCurrentStep()->mComponents, (std::vector<std::string>{"Knob"}));
    window.closeButtonPressed();
    EXPECT_FALSE(opener.IsOpen());
    // The closed editor left no highlight and hears no more clicks.
    EXPECT_FALSE(mKnob.mHighlight);
    MouseSynth(mKnob).Click({5, 5});
    EXPECT_FALSE(mKnob.mHighlight);
}

TEST_F(TutoEditorWindowTest, RunTutoSavesAndStartsTheEditedTutorial)
{
    LoadIntroFromMenu();
    // Changed in memory only, so finding it in the file and in the player shows that running saves
    // first and then reads the file again.
    Controller().GetCurrentStep()->mComponents = {"Knob"};
    Toolbar().OnMenuChosen(TutoEditorToolbar::kItemRun);
    EXPECT_NE(ReadWindowFile(mIntro).find(R"(components="Knob")"), std::string::npos);
    // The player read the saved file again and started it.
    ASSERT_EQ(mAction->GetTutorials().size(), 1u);
    // The player keeps the screen's components as one string, unlike the step controller's list of
    // names.
    EXPECT_EQ(mAction->GetTutorials()[0].mSteps.at(0).mScreen.mComponents, "Knob");
    // Intro is the only tutorial, so the running one has index 0.
    EXPECT_EQ(mAction->GetCurrentIndex(), 0);
}

TEST_F(TutoEditorWindowTest, CheckSpellListsTheWarningsOfEveryTextBlock)
{
    const auto aff = mDir.WriteFile("en.aff", "SET UTF-8\n");
    // The first line gives the number of words. Only these three, in lower case, are known, so the
    // texts below use lower case too.
    const auto dic = mDir.WriteFile("en.dic", "3\nturn\nthe\nknob\n");
    Controller().SetSpellChecker(SpellChecker::Create(aff.string(), dic.string()));
    LoadIntroFromMenu();
    Press(Editor().GetSpellButton());
    // The loaded step has no text blocks, so checking it gives no warnings.
    EXPECT_EQ(Editor().GetWarningsContainer().getNumChildComponents(), 0);
    // One unknown word in the first block, none in the second and one in the third: two warnings,
    // in the order of the blocks.
    Controller().GetCurrentStep()->mTexts = {{"turn the knbo", Tutorials::kStyleBody},
                                             {"the knob", Tutorials::kStyleBody},
                                             {"zzq", Tutorials::kStyleTips}};
    // The texts were set on the step without going through the editor, which has to be refreshed
    // before the check.
    Editor().OnTutoChanged();
    Press(Editor().GetSpellButton());
    juce::Component& warnings = Editor().GetWarningsContainer();
    ASSERT_EQ(warnings.getNumChildComponents(), 2);
    auto* first = dynamic_cast<juce::Label*>(warnings.getChildComponent(0));
    auto* second = dynamic_cast<juce::Label*>(warnings.getChildComponent(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Only the word and the arrow are compared; the suggestions after them are left to the spell
    // checker.
    EXPECT_TRUE(first->getText().startsWith("knbo -> ")) << first->getText();
    EXPECT_TRUE(second->getText().startsWith("zzq -> ")) << second->getText();
    // The warnings are stacked downwards, with the second one starting 16 pixels from the top.
    EXPECT_EQ(second->getBounds().getY(), 16);
}

TEST_F(TutoEditorWindowTest, ButtonsAreRoundedOnlyWhereTheyJoinANeighbour)
{
    TELookAndFeel look;
    juce::TextButton button("B");
    button.setSize(40, 20);
    button.setColour(juce::ComboBox::outlineColourId, juce::Colour(0xFFFF0000u));
    // Draws the background onto a fresh transparent image, so the alpha at a corner tells whether
    // the shape covers it: 255 for a square corner, a low value for a rounded one.
    const auto draw = [&](int inFlags)
    {
        button.setConnectedEdges(inFlags);
        juce::Image image(juce::Image::ARGB, 40, 20, true);
        juce::Graphics graphics(image);
        look.drawButtonBackground(graphics, button, juce::Colour(0xFF00008Bu), false, false);
        return image;
    };
    // Connected on its top edge only: a plain rectangle, its corner filled.
    EXPECT_EQ(draw(juce::Button::ConnectedOnTop).getPixelAt(1, 1).getAlpha(), 255);
    // Connected on its left: square left corners, rounded right ones.
    const juce::Image left = draw(juce::Button::ConnectedOnLeft);
    EXPECT_EQ(left.getPixelAt(1, 1).getAlpha(), 255);
    // One pixel in from the right and top edges, where rounding leaves most of the pixel
    // uncovered.
    EXPECT_LT(left.getPixelAt(38, 1).getAlpha(), 128);
    // The connected edges change only the outline's shape: the fill in the middle must match that
    // of a button with no neighbours.
    EXPECT_EQ(left.getPixelAt(20, 10).getBlue(), draw(0).getPixelAt(20, 10).getBlue());
}

TEST_F(TutoEditorWindowTest, APictureOfTheWindow)
{
    LoadIntroFromMenu();
    Content().GetRow(1)->triggerClick();
    // The row's click arrives through the message loop, so the second step is current only after
    // this.
    Pump();
    // Gives the step a text block, so that the picture also shows the step editor with some
    // content.
    Press(Editor().GetAddButton());
    const juce::Image picture =
        Content().createComponentSnapshot(Content().getLocalBounds(), true, 1.0f);
    ::Talvesk::Test::WritePicture(picture, "tuto_editor_window.png");
    // The step editor's panel, the content's background below the list and the current row's
    // outline.
    EXPECT_EQ(picture.getPixelAt(300 + 200, 598 - 60).getARGB(), 0xFF27272Du);
    // Left of the editor, which starts at x 300, and below the three rows.
    EXPECT_EQ(picture.getPixelAt(5, 300).getARGB(), 0xFF1B1B20u);
    TutoStepItem* row = Content().GetRow(1);
    // Converts the row's area into the content's coordinates, which are also those of the picture.
    const juce::Rectangle<int> rowArea = Content().getLocalArea(row, row->getLocalBounds());
    // The left edge of the selected row carries the outline's colour, while five pixels further in
    // the row has the same fill as the step editor's panel.
    EXPECT_EQ(picture.getPixelAt(rowArea.getX(), rowArea.getCentreY()).getARGB(), 0xFF007491u);
    EXPECT_EQ(picture.getPixelAt(rowArea.getX() + 5, rowArea.getCentreY()).getARGB(), 0xFF27272Du);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::TutoEditor
