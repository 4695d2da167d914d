// The tools window over a small pack: its tabs in each mode, the layout of its three areas, the
// preset toolbar's entry, the Validation tab's groups, fixes (a failing fix or save keeps the
// issue) and help, and pictures of each tab and each status colour.
#include <gtest/gtest.h>

#include <fstream>

#include "basictools/platform/Platform.h"
#include "jucetalvesklib/src/PresetBrowser/BrowserToolbarPreset.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SDLookAndFeel.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/TabExport.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/TabPresetValidator.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/TabUtils.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorOpener.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/WindowFixture.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// Converts the tab names to std::string in tab order, so a plain vector comparison checks the
// names and their order together.
std::vector<std::string> TabNames(Tab& ioTabs)
{
    std::vector<std::string> names;
    for (const juce::String& name : ioTabs.getTabNames())
        names.push_back(name.toStdString());
    return names;
}

// The path points at no file the tests write, and the code is set by hand instead of coming from a
// validation. The preset itself is clean, so the issue suits tests of groups and lines, not tests
// that press a fix and look at the file afterwards.
ValidationIssue MakeIssue(const std::string& inName, int32_t inCode)
{
    ValidationIssue issue;
    issue.mPath = "/nowhere/" + inName;
    issue.mDisplayPath = issue.mPath;
    issue.mMessage = inName + " has an issue";
    issue.mPreset = CleanPreset(inName, "Night Pack");
    issue.mCode = inCode;
    return issue;
}

class SoundDesignerWindowTest : public WindowFixture
{
};

TEST_F(SoundDesignerWindowTest, TheTabsFollowTheModeAndTheCurrentTab)
{
    Write(CleanPreset("Warm Lead", "Night Pack"));
    Open();
    Tab& tabs = mWindow->GetTabs();
    EXPECT_EQ(mWindow->getName(), "Sound Design Manager");
    // The order matters as well as the names: the steps below and the picture test address the
    // pages by index, 0 for Validation, 1 for Utilities and 2 for Export.
    EXPECT_EQ(TabNames(tabs), (std::vector<std::string>{"Validation", "Utilities", "Export"}));
    EXPECT_EQ(tabs.getTabbedButtonBar().getOrientation(), juce::TabbedButtonBar::TabsAtLeft);
    EXPECT_EQ(tabs.getTabBarDepth(), 40);
    EXPECT_EQ(tabs.getTabBackgroundColour(1), juce::Colour(0xFF27272Du));
    juce::TextButton& validate = mWindow->GetToolbar().GetValidateButton();

    struct Step
    {
        int mIndex;
        int32_t mCurrent;
        bool mValidateShown;
    };
    // The walk leaves the Validation page first and comes back to it last, so the toolbar's button
    // is seen to hide and to return. JUCE reports a tab change only when the index differs from
    // the current one, so two equal steps in a row would test nothing the second time.
    for (const Step& step :
         {Step{1, kTabUtilities, false}, Step{2, kTabExport, false}, Step{0, kTabValidation, true}})
    {
        tabs.setCurrentTabIndex(step.mIndex);
        EXPECT_EQ(Tools().GetCurrentTab(), step.mCurrent) << step.mIndex;
        EXPECT_EQ(validate.isVisible(), step.mValidateShown) << step.mIndex;
    }
    EXPECT_EQ(validate.getButtonText(), "Validate/Refresh");
}

TEST_F(SoundDesignerWindowTest, ValidatorModeShowsTheValidationTabOnly)
{
    Write(CleanPreset("Warm Lead", "Night Pack"));
    // The two arguments are the sound-design mode and the validator mode, in that order.
    Open(false, true);
    EXPECT_EQ(TabNames(mWindow->GetTabs()), (std::vector<std::string>{"Validation"}));
    // Pages left out of a mode are null, not hidden, so code that reaches for the Utilities or
    // Export page must check the pointer first.
    EXPECT_NE(mWindow->GetTabs().GetValidatorPage(), nullptr);
    EXPECT_EQ(mWindow->GetTabs().GetUtilsPage(), nullptr);
    EXPECT_EQ(mWindow->GetTabs().GetExportPage(), nullptr);
}

TEST_F(SoundDesignerWindowTest, TheContentStacksToolbarTabsAndInfoBar)
{
    Open();
    struct Case
    {
        int mHeight;
        int mToolbar;
        int mTabs;
        int mInfoBar;
    };
    // The numbers fit a toolbar of a thirty-second and an info bar of a twenty-fourth of the
    // height, both rounded down, with the rest for the tabs. For 600: 600 / 32 = 18, 600 / 24 = 25
    // and 600 - 18 - 25 = 557. At 20 both bars round to 0 and the tabs take the whole height.
    for (const Case& c : {Case{600, 18, 557, 25}, Case{800, 25, 742, 33}, Case{20, 0, 20, 0}})
    {
        mWindow->GetContent().setSize(300, c.mHeight);
        EXPECT_EQ(mWindow->GetToolbar().getBounds(), juce::Rectangle<int>(0, 0, 300, c.mToolbar));
        EXPECT_EQ(mWindow->GetTabs().getBounds(),
                  juce::Rectangle<int>(0, c.mToolbar, 300, c.mTabs));
        EXPECT_EQ(mWindow->GetInfoBar().getBounds(),
                  juce::Rectangle<int>(0, c.mHeight - c.mInfoBar, 300, c.mInfoBar));
    }
}

TEST_F(SoundDesignerWindowTest, ThePresetToolbarOffersTheWindowOnlyInItsModes)
{
    Open(false, false);
    // The fixture's window goes before the toolbar exists, so the window looked at further down
    // can only be the one its opener made.
    mWindow.reset();
    const std::string entry = SoundDesignerWindowOpener::kMenuEntry;
    EXPECT_EQ(entry, "Open Sound Design Window ");
    const fs::path data = mFolder.Path() / "ProgramData";
    const fs::path maker = data / "Talvesk";
    fs::create_directories(maker);
    // Sends the marker lookup to the test's own folder for as long as this object lives. It has to
    // stand before the calls to ReadAuthoringModeFiles, or they would read the machine's real
    // folder and the result would depend on who runs the test.
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.string());
    ::Talvesk::Test::ManualClock clock;
    auto toolbar = std::make_unique<BrowserToolbarPreset>("Toolbar", mManager, false, 0, 0, clock);

    struct Mode
    {
        const char* mMarker;
        const char* mContent;
        int mTabs; // 0: no entry
    };
    // The two markers are read differently: sounddesignmode.txt counts with the content "1" and
    // not with "0", while an empty validatormode.txt is enough. A file with another name changes
    // nothing, even with "1" in it.
    for (const Mode& mode : {Mode{nullptr, "", 0}, Mode{"sounddesignmode.txt", "1", 3},
                             Mode{"sounddesignmode.txt", "0", 0}, Mode{"validatormode.txt", "", 1},
                             Mode{"elsewhere.txt", "1", 0}})
    {
        const std::string label = mode.mMarker != nullptr ? mode.mMarker : "no marker";
        // Markers of the previous round must go first. Otherwise validatormode.txt would still be
        // there in the last round, and elsewhere.txt would seem to switch a mode on.
        for (const auto& file : fs::directory_iterator(maker))
            fs::remove(file.path());
        if (mode.mMarker != nullptr)
            std::ofstream(maker / mode.mMarker) << mode.mContent;
        // The manager reads the markers once, as it is built.
        const IPresetManager::AuthoringModes modes = IPresetManager::ReadAuthoringModeFiles();
        mManager.mSoundDesign = modes.mSoundDesignMode;
        mManager.mValidator = modes.mValidatorMode;
        SoundDesignerWindowOpener& opener = toolbar->GetSoundDesignerOpener();
        if (mode.mTabs == 0)
        {
            // Both ways in are checked: the menu has no entry, and a direct call to the opener is
            // refused too, so the mode check does not rest on the menu alone.
            EXPECT_EQ(toolbar->BuildSettingsMenu().FindByText(entry), nullptr) << label;
            EXPECT_FALSE(opener.Open(mManager, {0, 0, 1600, 800})) << label;
            continue;
        }
        ASSERT_NE(toolbar->BuildSettingsMenu().FindByText(entry), nullptr) << label;
        ASSERT_TRUE(opener.Open(mManager, {0, 0, 1600, 800})) << label;
        // For a display of 1600 by 800 the size is 1600 x 3 / 8 = 600 by 800 x 7 / 8 = 700, and
        // the centred corner is (1600 - 600) / 2 = 500 and (800 - 700) / 2 = 50.
        SoundDesignerWindow* window = opener.GetWindow();
        // Three eighths by seven eighths of the display, centred.
        EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(500, 50, 600, 700));
        EXPECT_EQ(window->GetTabs().getNumTabs(), mode.mTabs) << label;
        // One window at a time.
        EXPECT_FALSE(opener.Open(mManager, {0, 0, 1600, 800}));
        // Closing lets the next round open a window again, as a second one is refused while the
        // first is there. The window pointer must not be used after this line.
        window->closeButtonPressed();
        EXPECT_FALSE(opener.IsOpen());
    }
    // The menu's entry opens it on the main display.
    mManager.mSoundDesign = true;
    ASSERT_TRUE(toolbar->BuildSettingsMenu().Choose(entry));
    // On a machine without a display the main area is empty and no window is expected, so the
    // check compares with the display instead of asking for an open window.
    EXPECT_EQ(toolbar->GetSoundDesignerOpener().IsOpen(),
              !TutoEditor::TutoEditorOpener::GetMainDisplayArea().isEmpty());
    toolbar.reset();
}

TEST_F(SoundDesignerWindowTest, AValidationFillsTheFramesByCodeAndSeverity)
{
    PresetData comment = CleanPreset("Warm Lead", "Night Pack");
    // The lower-case start and the trailing spaces give this preset its issues. Cold_Pad alone
    // yields errors but no warnings, as the next test shows, so the warnings group needed here
    // comes from this comment.
    comment.mId.mComment = "a warm and bright lead sound  ";
    Write(comment);
    Write(CleanPreset("Cold_Pad", "Night Pack"));
    Open();
    TabPresetValidator& tab = *mWindow->GetTabs().GetValidatorPage();
    Validate("Night Pack");
    ASSERT_FALSE(tab.GetErrors().GetGroups().empty());
    ASSERT_FALSE(tab.GetWarnings().GetGroups().empty());
    // Ascending codes, titles with their counts, Fix All in sound-design mode for codes up to 16.
    std::vector<int32_t> codes;
    // The errors go first, so the front part of the collected codes, as long as the number of
    // error groups, belongs to them. The sort check below covers that part, because the warnings
    // form a sequence of their own.
    for (PresetValidatorContainer* container : {&tab.GetErrors(), &tab.GetWarnings()})
        for (const auto& group : container->GetGroups())
        {
            codes.push_back(group->GetCode());
            EXPECT_TRUE(group->GetTitle().getText().endsWith(" (1) ")) << group->GetCode();
            EXPECT_EQ(group->GetFixAllButton() != nullptr, group->GetCode() <= 16);
        }
    EXPECT_TRUE(std::is_sorted(
        codes.begin(), codes.begin() + static_cast<long>(tab.GetErrors().GetGroups().size())));
    // Both severities in a tab narrower than half the display: errors above warnings.
    const int w = tab.getWidth();
    const int h = tab.getHeight();
    // The stacked layout below holds only under this width, so a wider window should stop the test
    // here instead of failing on the bounds.
    ASSERT_LT(w, 800);
    // The Export button takes the lowest 40 pixels and the frames share the rest, (h - 40) / 2 = h
    // / 2 - 20 each. With h = 742 that is 351 per frame, and 351 + 351 + 40 = 742.
    EXPECT_EQ(tab.GetErrorsFrame().getBounds(), juce::Rectangle<int>(0, 0, w, h / 2 - 20));
    EXPECT_EQ(tab.GetWarningsFrame().getBounds(),
              juce::Rectangle<int>(0, h / 2 - 20, w, h / 2 - 20));
    EXPECT_EQ(tab.GetErrorsView().getBounds(),
              juce::Rectangle<int>(15, 15, w - 15, h / 2 - 20 - 30));
    EXPECT_EQ(tab.GetExportButton().getBounds(), juce::Rectangle<int>(0, h - 40, w, 40));
    // Wide enough: side by side.
    mWindow->GetContent().setSize(900, 800);
    const int wide = tab.getWidth();
    EXPECT_EQ(tab.GetErrorsFrame().getBounds(),
              juce::Rectangle<int>(0, 0, wide / 2, tab.getHeight() - 40));
    EXPECT_EQ(tab.GetWarningsFrame().getX(), wide / 2);

    // Selecting a line in one group clears the other groups' selections.
    GroupPresetToValidate& first = *tab.GetErrors().GetGroups().front();
    GroupPresetToValidate& other = *tab.GetWarnings().GetGroups().front();
    // The warning line is selected first so that the later selection has something to clear. The
    // two groups sit in different containers, which shows that the clearing reaches across
    // severities and not just within one list.
    other.GetList().selectRow(0);
    first.GetList().selectRow(0);
    EXPECT_EQ(other.GetList().getNumSelectedRows(), 0);
    EXPECT_EQ(first.GetList().getNumSelectedRows(), 1);
}

TEST_F(SoundDesignerWindowTest, AValidationWithoutIssuesHidesTheFramesAtTheNextResize)
{
    Write(CleanPreset("Cold_Pad", "Night Pack"));
    Write(CleanPreset("Warm Lead", "Day Pack"));
    Open();
    TabPresetValidator& tab = *mWindow->GetTabs().GetValidatorPage();
    Validate("Night Pack");
    ASSERT_TRUE(tab.GetErrorsFrame().isVisible());
    // Only errors: the frame fills the tab above the Export button.
    EXPECT_FALSE(tab.GetWarningsFrame().isVisible());
    EXPECT_EQ(tab.GetErrorsFrame().getBounds(),
              juce::Rectangle<int>(0, 0, tab.getWidth(), tab.getHeight() - 40));
    // The second validation replaces the results of the first, so the error groups vanish at once,
    // but the frame that held them stays visible until a layout runs.
    Validate("Day Pack");
    EXPECT_TRUE(tab.GetErrors().GetGroups().empty());
    EXPECT_TRUE(tab.GetErrorsFrame().isVisible());
    // Visibility is settled during the layout, and JUCE calls resized() only when the size really
    // changes. Setting the size the content already has would leave the empty frame on show.
    mWindow->GetContent().setSize(610, 800);
    EXPECT_FALSE(tab.GetErrorsFrame().isVisible());
    EXPECT_FALSE(tab.GetWarningsFrame().isVisible());
}

TEST_F(SoundDesignerWindowTest, AGroupSizesItselfByItsIssuesAndCollapses)
{
    Open();
    TabPresetValidator& tab = *mWindow->GetTabs().GetValidatorPage();
    // Against a given height of 300, 12 issues need 12 x 25 = 300, which already counts as too
    // tall and gives 5 + 150 = 155. With 11 issues 275 is below the limit, so the group takes 275
    // + 25 = 300. A long list therefore ends up lower than one just under the limit.
    struct Case
    {
        size_t mIssues;
        int mGivenHeight;
        int mHeight;
    };
    // n x 25 at least the given height: 5 + half of it; else n x 25 + 25.
    for (const Case& c :
         {Case{100, 300, 155}, Case{3, 300, 100}, Case{12, 300, 155}, Case{11, 300, 300}})
    {
        std::vector<ValidationIssue> issues(c.mIssues, MakeIssue("Cold_Pad", 4));
        GroupPresetToValidate group(4, issues, true, Tools(), 500, c.mGivenHeight, tab);
        EXPECT_EQ(group.getHeight(), c.mHeight) << c.mIssues;
    }
    std::vector<ValidationIssue> three(3, MakeIssue("Cold_Pad", 17));
    GroupPresetToValidate group(17, three, false, Tools(), 500, 300, tab);
    // Code 17 is never fixable.
    EXPECT_EQ(group.GetFixAllButton(), nullptr);
    EXPECT_EQ(group.GetTitle().getText(), "Guideline (3) ");
    // The list starts below the title row of 20 and is indented by 12, so its width is 500 - 12 =
    // 488. Its height is 3 x 25 = 75 plus 2 for the outline.
    EXPECT_EQ(group.GetList().getBounds(), juce::Rectangle<int>(12, 20, 488, 77));
    // triggerClick posts the click as a message instead of running it here, so the height can be
    // checked only after the message loop has been pumped.
    group.GetToggle().triggerClick();
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(group.getHeight(), 20);
    EXPECT_FALSE(group.GetList().isVisible());
    group.GetToggle().triggerClick();
    ::Talvesk::Test::PumpMessages(20);
    // The restored height lays the list out again: three rows and its outline.
    EXPECT_EQ(group.getHeight(), 100);
    EXPECT_TRUE(group.GetList().isVisible());
    EXPECT_EQ(group.GetList().getBounds(), juce::Rectangle<int>(12, 20, 488, 77));
}

TEST_F(SoundDesignerWindowTest, FixOffersFollowTheSoundDesignMode)
{
    Open(false, true);
    TabPresetValidator& tab = *mWindow->GetTabs().GetValidatorPage();
    std::vector<ValidationIssue> issues(2, MakeIssue("Cold_Pad", 16));
    GroupPresetToValidate validatorOnly(16, issues, true, Tools(), 500, 300, tab);
    EXPECT_EQ(validatorOnly.GetFixAllButton(), nullptr);
    // Whether fixes are offered is decided as a group is built. The mode is switched between the
    // two groups, so the same issues and the same fixable code 16 give no button before and one
    // after.
    mManager.mSoundDesign = true;
    GroupPresetToValidate designer(16, issues, true, Tools(), 500, 300, tab);
    ASSERT_NE(designer.GetFixAllButton(), nullptr);
    EXPECT_EQ(designer.GetFixAllButton()->getBounds(), juce::Rectangle<int>(460, 0, 40, 20));
    EXPECT_EQ(designer.GetFixAllButton()->getName(),
              "Preset have custom SVR control panel assignments");
    // Passing null asks for a new line component. By JUCE's list contract the model takes charge
    // of a component handed back to it, as the call for row 2 below does, so the line must not be
    // used or deleted after that call.
    auto* line =
        dynamic_cast<LinePresetToValidate*>(designer.refreshComponentForRow(0, false, nullptr));
    ASSERT_NE(line, nullptr);
    // The line places its button when it is sized, so this call must come before the bounds are
    // read. The button takes the last 30 pixels: 400 - 30 = 370.
    line->setSize(400, 25);
    ASSERT_NE(line->GetFixButton(), nullptr);
    EXPECT_EQ(line->GetFixButton()->getBounds(), juce::Rectangle<int>(370, 1, 30, 22));
    // A row beyond the issues gives no component.
    EXPECT_EQ(designer.refreshComponentForRow(2, false, line), nullptr);
}

TEST_F(SoundDesignerWindowTest, HoveringFixAllShowsItsHelpAndLeavingRestoresTheStatus)
{
    Open();
    TabPresetValidator& tab = *mWindow->GetTabs().GetValidatorPage();
    BottomInfoBar& bar = mWindow->GetInfoBar();
    // Sets the status that the help text covers for a while. Leaving the button must bring back
    // both this text and its green, so the bar has to remember the kind along with the words.
    bar.SetStatus(kStatusDone, "Selected Pack Night Pack");
    std::vector<ValidationIssue> issues(1, MakeIssue("Cold_Pad", 12));
    GroupPresetToValidate group(12, issues, true, Tools(), 500, 300, tab);
    ASSERT_NE(group.GetFixAllButton(), nullptr);
    const std::string help = "[HELP] Reset Min-Max to 0-1 and change macro value while keeping "
                             "the parameter value when it's possible";
    EXPECT_EQ(group.GetHelpText(), help);
    ::Talvesk::Test::MouseSynth mouse(*group.GetFixAllButton());
    // The group listens to its button's mouse events.
    group.mouseEnter(mouse.Make({1.f, 1.f}, 0));
    EXPECT_EQ(bar.GetLabel().getText().toStdString(), help);
    EXPECT_TRUE(bar.IsHelpShown());
    EXPECT_EQ(bar.GetStatusColour(), juce::Colour(0xFFDAA520u));
    group.mouseExit(mouse.Make({-1.f, -1.f}, 0));
    EXPECT_EQ(bar.GetLabel().getText().toStdString(), "Selected Pack Night Pack");
    EXPECT_EQ(bar.GetStatusColour(), juce::Colour(0xFF008000u));
    EXPECT_FALSE(bar.IsHelpShown());
}

TEST_F(SoundDesignerWindowTest, AFailingFixKeepsTheIssueThroughFixAndFixAll)
{
    const fs::path coldPath = Write(CleanPreset("Cold_Pad", "Night Pack"));
    PresetData warm = CleanPreset("Warm Lead", "Night Pack");
    warm.mTextValues["Macro1_Mapped1"] = "Cutoff";
    // A macro maximum of 1.2 lies above the 0 to 1 range and raises code 12, whose fix resets that
    // range.
    warm.mParamValues["Macro1_MaxValue1"] = 1.2f;
    const fs::path warmPath = Write(warm);
    Open();
    // The instrument finds nothing to change in the macro mapping.
    mManager.mMacroCheckWorks = false;
    TabPresetValidator& tab = *mWindow->GetTabs().GetValidatorPage();
    // The validation runs before the blocking folder is made, so the report comes from the two
    // presets alone and the obstacle first matters when the fix saves.
    Validate("Night Pack");
    // Something that is no preset file stands where the renamed preset would go.
    fs::create_directories(coldPath.parent_path() / "Cold Pad" / "inside");

    struct Case
    {
        const char* what;
        int32_t code;
        std::string status;
        fs::path file;
        std::string nameInFile;
    };
    // The expected status names the preset as the fix would have it, "Cold Pad", while the file
    // must still say "Cold_Pad". The second case starts from the same window and reports, so it
    // relies on the first one leaving them as they were.
    const Case cases[] = {
        {"the save fails", 4, "Error when trying to fix Cold Pad", coldPath, "Cold_Pad"},
        {"the correction does not apply", 12, "Error when trying to fix Warm Lead", warmPath,
         "Warm Lead"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Looks the group up afresh at each call. A fix rebuilds the tab and destroys its groups,
        // so a pointer kept from before the click would dangle. The result is null when no group
        // has the code, which the assertions check before using it.
        const auto group = [&]() -> GroupPresetToValidate*
        {
            for (PresetValidatorContainer* container : {&tab.GetErrors(), &tab.GetWarnings()})
                for (const auto& candidate : container->GetGroups())
                    if (candidate->GetCode() == c.code)
                        return candidate.get();
            return nullptr;
        };
        ASSERT_NE(group(), nullptr);
        ASSERT_EQ(group()->getNumRows(), 1);
        // The whole text is kept, so even a rewrite that leaves the preset's name alone would show
        // up as a change.
        const std::string before = ReadText(c.file);

        // "Fix" on the line: the failure is told and the rebuilt tab still lists the issue.
        auto* line =
            dynamic_cast<LinePresetToValidate*>(group()->GetList().getComponentForRowNumber(0));
        ASSERT_NE(line, nullptr);
        ASSERT_NE(line->GetFixButton(), nullptr);
        line->GetFixButton()->triggerClick();
        ::Talvesk::Test::PumpMessages(20);
        EXPECT_EQ(Tools().GetStatusText(), c.status);
        EXPECT_EQ(Tools().GetStatusKind(), kStatusFailure);
        ASSERT_NE(group(), nullptr);
        EXPECT_EQ(group()->GetIssues().size(), 1u);
        EXPECT_EQ(ReadText(c.file), before);

        // "Fix All" of the group: the same.
        ASSERT_NE(group()->GetFixAllButton(), nullptr);
        group()->GetFixAllButton()->triggerClick();
        // Fix All is not finished when the click returns, so the test waits for its closing
        // status. That status is a notice, where the single fix above reports a failure.
        ASSERT_TRUE(::Talvesk::Test::PumpUntil(
            [&] { return Tools().GetStatusText() == "Some Fixes failed"; }));
        ::Talvesk::Test::PumpMessages(20);
        EXPECT_EQ(Tools().GetStatusKind(), kStatusNotice);
        ASSERT_NE(group(), nullptr);
        EXPECT_EQ(group()->GetIssues().size(), 1u);
        EXPECT_EQ(ReadBack(c.file).mId.mName, c.nameInFile);
        EXPECT_EQ(ReadText(c.file), before);
    }
}

TEST_F(SoundDesignerWindowTest, FixAllSavesTheFixedPresetAndEmptiesItsGroup)
{
    const fs::path oldPath = Write(CleanPreset("Cold_Pad", "Night Pack"));
    Open();
    TabPresetValidator& tab = *mWindow->GetTabs().GetValidatorPage();
    Validate("Night Pack");
    ASSERT_EQ(tab.GetErrors().GetGroups().size(), 1u);
    // This reference is good only until the fix has run. The rebuilt tab no longer has the group,
    // so the checks after the wait go through the tab again.
    GroupPresetToValidate& group = *tab.GetErrors().GetGroups().front();
    ASSERT_EQ(group.GetCode(), 4);
    ASSERT_NE(group.GetFixAllButton(), nullptr);
    group.GetFixAllButton()->triggerClick();
    ASSERT_TRUE(
        ::Talvesk::Test::PumpUntil([&] { return Tools().GetStatusText() == "Fixed 1 Presets"; }));
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_TRUE(tab.GetErrors().GetGroups().empty());
    // The fix changes the preset's name and the file is called after the preset, so saving must
    // also remove the file under the old name, or the pack would hold the preset twice.
    EXPECT_FALSE(fs::exists(oldPath));
    EXPECT_EQ(ReadBack(oldPath.parent_path() / "Cold Pad").mId.mName, "Cold Pad");
}

TEST_F(SoundDesignerWindowTest, TheValidationExportWritesTheChosenFileOrAFailure)
{
    Write(CleanPreset("Cold_Pad", "Night Pack"));
    Open();
    TabPresetValidator& tab = *mWindow->GetTabs().GetValidatorPage();
    Validate("Night Pack");
    tab.GetExportButton().triggerClick();
    ::Talvesk::Test::PumpMessages(20);
    ASSERT_EQ(mChooser.OpenCount(), 1u);
    EXPECT_EQ(mChooser.Shown().back().mTitle, "Export validation results");
    EXPECT_EQ(mChooser.Shown().back().mPatterns, "*.csv");
    EXPECT_NE(mChooser.Shown().back().mFlags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    const fs::path target = ExportFolder() / "results.csv";
    ASSERT_TRUE(mChooser.Choose({juce::File(target.string())}));
    // The text goes on after "on " with a part that varies from run to run, so the check stops
    // there.
    EXPECT_NE(ReadText(target).find("Validation of bank Night Pack on "), std::string::npos);

    // A folder in place of the file: a failure status, nothing quiet.
    fs::create_directories(ExportFolder() / "blocked.csv");
    tab.GetExportButton().triggerClick();
    ::Talvesk::Test::PumpMessages(20);
    ASSERT_TRUE(mChooser.Choose({juce::File((ExportFolder() / "blocked.csv").string())}));
    // A folder cannot be opened as a file for writing, so the export fails after the choice was
    // made and must say so in the status.
    EXPECT_EQ(Tools().GetStatusKind(), kStatusFailure);
    // A cancelled chooser does nothing.
    Tools().SetStatus(kStatusDone, "untouched");
    tab.GetExportButton().triggerClick();
    ::Talvesk::Test::PumpMessages(20);
    ASSERT_TRUE(mChooser.Cancel());
    EXPECT_EQ(Tools().GetStatusText(), "untouched");
}

TEST_F(SoundDesignerWindowTest, ADoubleClickOpensThePresetOrReportsTheMissingBrowser)
{
    const fs::path path = Write(CleanPreset("Cold_Pad", "Night Pack"));
    Open();
    TabPresetValidator& tab = *mWindow->GetTabs().GetValidatorPage();
    Validate("Night Pack");
    ASSERT_EQ(tab.GetErrors().GetGroups().size(), 1u);
    GroupPresetToValidate& group = *tab.GetErrors().GetGroups().front();
    auto* line = dynamic_cast<LinePresetToValidate*>(group.GetList().getComponentForRowNumber(0));
    ASSERT_NE(line, nullptr);
    CustomLabelListener& label = line->GetLabel();
    ::Talvesk::Test::MouseSynth mouse(label);
    // The label lies over the list's row and receives the mouse first, so it has to pass the press
    // on for the row to become selected.
    label.mouseDown(mouse.Make({2.f, 2.f}, ::Talvesk::Test::MouseSynth::kLeft));
    EXPECT_TRUE(group.GetList().isRowSelected(0));
    // Forgets any loads from opening the window and validating, so the single load counted below
    // is the double click's own.
    mManager.mLoads.clear();
    label.mouseDoubleClick(mouse.Make({2.f, 2.f}, ::Talvesk::Test::MouseSynth::kLeft, 2));
    ASSERT_EQ(mManager.mLoads.size(), 1u);
    // Compares the files themselves and not the spelling of their paths, which may differ for the
    // same file.
    EXPECT_TRUE(fs::equivalent(mManager.mLoads.front(), path));

    // Without the browser controller the click ends in a failure status, not an exception.
    mManager.SetPresetBrowserController(nullptr);
    label.mouseDoubleClick(mouse.Make({2.f, 2.f}, ::Talvesk::Test::MouseSynth::kLeft, 2));
    EXPECT_EQ(
        Tools().GetStatusText(),
        "The preset could not be opened: The preset Browser Controller hasn't been created yet");
    EXPECT_EQ(Tools().GetStatusKind(), kStatusFailure);
}

TEST_F(SoundDesignerWindowTest, TheToolsLookDrawsTogglesAndScrollBars)
{
    SDLookAndFeel look;
    EXPECT_EQ(look.GetName(), "SDLookAndFeel");
    juce::ToggleButton toggle;
    toggle.setSize(20, 20);
    const auto drawToggle = [&](bool inOn)
    {
        toggle.setToggleState(inOn, juce::dontSendNotification);
        juce::Image image(juce::Image::ARGB, 20, 20, true);
        juce::Graphics graphics(image);
        look.drawToggleButton(graphics, toggle, false, false);
        return image;
    };
    // Pointing down: its top edge spans the width, its tip stops at 0.866 of it.
    const juce::Image off = drawToggle(false);
    // With a width of 20 the tip lies at 20 x 0.866 = 17.3, so row 19 is empty. In row 1 the
    // triangle still covers about 0.6 to 19.4, which takes in x = 17.
    EXPECT_EQ(off.getPixelAt(10, 1).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(off.getPixelAt(17, 1).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(off.getPixelAt(10, 19).getAlpha(), 0);
    // On: turned by half a radian about its top-left corner, the top-right corner moves down.
    const juce::Image on = drawToggle(true);
    // The turn moves the corner (20, 0) to about (17.6, 9.6). At x = 17 the top edge now lies near
    // y = 9.3, so row 1 is empty there, while (12, 8) is just below the edge and filled.
    EXPECT_EQ(on.getPixelAt(17, 1).getAlpha(), 0);
    EXPECT_EQ(on.getPixelAt(12, 8).getARGB(), 0xFFFFFFFFu);

    juce::ScrollBar bar(true);
    juce::Image image(juce::Image::ARGB, 12, 100, true);
    {
        juce::Graphics graphics(image);
        // The thumb starts at 0 and is 30 long on a track of 100, so at x = 3 row 15 falls on the
        // thumb and row 60 on the bare slot.
        look.drawScrollbar(graphics, bar, 0, 0, 12, 100, true, 0, 30, false, false);
    }
    // White around a black rounded slot, a white thumb.
    EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(image.getPixelAt(3, 60).getARGB(), 0xFF000000u);
    EXPECT_EQ(image.getPixelAt(3, 15).getARGB(), 0xFFFFFFFFu);
}

TEST_F(SoundDesignerWindowTest, PicturesOfEachTab)
{
    PresetData comment = CleanPreset("Warm Lead", "Night Pack");
    comment.mId.mComment = "a warm and bright lead sound  ";
    Write(comment);
    Write(CleanPreset("Cold_Pad", "Night Pack"));
    Open();
    mWindow->GetContent().setSize(600, 800);
    Validate("Night Pack");
    Tab& tabs = mWindow->GetTabs();
    struct Page
    {
        int mIndex;
        const char* mFile;
    };
    for (const Page& page :
         {Page{0, "sound_design_validation.png"}, Page{1, "sound_design_utilities.png"},
          Page{2, "sound_design_export.png"}})
    {
        tabs.setCurrentTabIndex(page.mIndex);
        ::Talvesk::Test::PumpMessages(10);
        const juce::Image picture = mWindow->GetContent().createComponentSnapshot(
            mWindow->GetContent().getLocalBounds(), true, 1.0f);
        ASSERT_TRUE(::Talvesk::Test::WritePicture(picture, page.mFile));
        juce::Component* shown = tabs.getCurrentContentComponent();
        ASSERT_NE(shown, nullptr);
        // The page's bounds are brought into the content's coordinates, because the picture is
        // taken of the whole content and its pixels are counted from there.
        const juce::Rectangle<int> area =
            mWindow->GetContent().getLocalArea(shown, shown->getLocalBounds());
        // The page's own background just inside its bottom-right corner (below the Export
        // button on the Validation page: its frame), and the tab bar on the left.
        if (page.mIndex != 0)
        {
            EXPECT_EQ(picture.getPixelAt(area.getRight() - 3, area.getBottom() - 3).getARGB(),
                      0xFF27272Du)
                << page.mFile;
        }
        EXPECT_LT(area.getX(), 60) << page.mFile;
        EXPECT_GE(area.getX(), 40) << page.mFile;
    }
    // The Utilities page's white line at an eighth of its height.
    tabs.setCurrentTabIndex(1);
    juce::Component* utils = tabs.getCurrentContentComponent();
    const juce::Image page = utils->createComponentSnapshot(utils->getLocalBounds(), true, 1.0f);
    // The line is sampled 2 pixels from the right edge, so it must run nearly across the page. The
    // second sample, 6 rows lower, is background again, which keeps the line thin.
    EXPECT_EQ(page.getPixelAt(utils->getWidth() - 2, utils->getHeight() / 8).getARGB(),
              0xFFFFFFFFu);
    EXPECT_EQ(page.getPixelAt(utils->getWidth() - 2, utils->getHeight() / 8 + 6).getARGB(),
              0xFF27272Du);
}

TEST_F(SoundDesignerWindowTest, PicturesOfEachStatusColour)
{
    Open();
    // A bar of its own: no fade has begun and no cancel button is shown.
    BottomInfoBar bar(Tools(), Tools().GetProgressValue(), Tools().GetRunStateValue());
    bar.setSize(400, 30);
    struct Kind
    {
        int32_t mKind;
        juce::uint32 mColour;
        const char* mFile;
    };
    // The kinds are given as plain numbers, so the table ties each number to its colour, whatever
    // the constants are called.
    for (const Kind& kind :
         {Kind{0, 0xFFFF0000u, "status_failure.png"}, Kind{1, 0xFF008000u, "status_done.png"},
          Kind{2, 0xFFFF8C00u, "status_notice.png"}, Kind{3, 0xFF0000FFu, "status_information.png"},
          Kind{4, 0xFFDAA520u, "status_help.png"}})
    {
        bar.SetStatus(kind.mKind, "Status of kind " + std::to_string(kind.mKind));
        const juce::Image picture = bar.createComponentSnapshot(bar.getLocalBounds(), true, 1.0f);
        ASSERT_TRUE(::Talvesk::Test::WritePicture(picture, kind.mFile));
        EXPECT_EQ(picture.getPixelAt(3, 3).getARGB(), kind.mColour) << kind.mFile;
        // On a bar of 400 by 30 this pixel mirrors (3, 3) in the opposite corner: 400 - 4 = 396
        // and 30 - 4 = 26. Together they show that the colour fills the bar from end to end and
        // not just a patch behind the text.
        EXPECT_EQ(picture.getPixelAt(396, 26).getARGB(), kind.mColour) << kind.mFile;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
