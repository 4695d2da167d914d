/*
 * Turns the clicks on the tutorial editor's top bar into calls on the controller and the tutorial
 * player. The bar is in one of three states: the normal one, the title prompt for a new or
 * duplicated tutorial, and the delete confirmation; SetMode switches the widgets and hides the
 * step view during a prompt. A menu choice either acts at once or opens a prompt, whose buttons
 * finish the job later, with mDuplicate carrying the choice across. Parsing and migration are
 * longer runs that work on tutorial files and reload what they touch.
 */
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorToolbar.h"

#include <algorithm>
#include <vector>

#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/ReadFile.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Tutorials/TutoFiles.h"
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorController.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorWindow.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoStepEditor.h"
#include "jucetalvesklib/src/dialogs/TalveskDialog.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
namespace
{
// juce::Colour reads these as ARGB, so the leading FF makes the buttons opaque.
constexpr juce::uint32 kToolbarMenuColour = 0xFF00008Bu;
constexpr juce::uint32 kToolbarMigrationColour = 0xFF008B8Bu;
constexpr juce::uint32 kToolbarSaveColour = 0xFF008000u;

// The parser folder: "parse_tuto" of the maker's folder, with a trailing separator.
std::string DefaultParserFolder()
{
    const std::string maker = IPresetManager::GetAuthoringFolder();
    // An empty maker's folder stays empty, so that no path at the file-system root comes out of
    // it.
    return maker.empty() ? std::string() : maker + "/parse_tuto/";
}

// The start of the inCount-th step element at or after inFrom, counted from 0.
size_t FindScreen(const std::string& inText, size_t inCount, size_t inFrom)
{
    // The match is 7 characters long and the character after it must end the tag name, so
    // "<screenshot" is passed over. With steps at 20 and 90, a count of 1 gives 90 both from 0 and
    // from 20, since an element exactly at inFrom counts as number 0. A count of 2 gives npos.
    size_t at = inFrom;
    // The increment also runs on continue; without it the search would find the same rejected tag
    // for ever.
    for (size_t seen = 0;; ++at)
    {
        at = inText.find("<screen", at);
        if (at == std::string::npos)
            return at;
        const char after = at + 7 < inText.size() ? inText[at + 7] : '\0';
        if (after != ' ' && after != '>' && after != '/' && after != '\t' && after != '\n' &&
            after != '\r')
            continue;
        if (seen++ == inCount)
            return at;
    }
}

// Where a prompt's two buttons of width inButton start: at inWideX, or further left so that both
// stay inside a bar inBarWidth wide.
int PromptButtonsX(int inWideX, int inBarWidth, int inButton)
{
    // A bar of 1000 with buttons of 200 allows 600, so the wide position 400 holds; a bar of 500
    // with buttons of 100 allows 300, and the buttons move there.
    return std::min(inWideX, inBarWidth - 2 * inButton);
}

// Rewrites the zone elements between inFrom and inEnd only, so that one step's zones never land
// in another step's elements.
void RewriteWithin(TutoEditorController& ioController, std::string& ioText, size_t inFrom,
                   size_t inEnd)
{
    // RewriteZoneElements takes a start but no end, hence the cut-out part. The part may change
    // length, so positions in ioText beyond inFrom are stale after this call and must be searched
    // again.
    std::string part = ioText.substr(inFrom, inEnd - inFrom);
    ioController.RewriteZoneElements(part, 0);
    ioText.replace(inFrom, inEnd - inFrom, part);
}
} // namespace

// Both pointers may be null: without a controller the migration button stays hidden and the menu
// offers no tutorials, and without a content window SetMode leaves out the step view.
TutoEditorToolbar::TutoEditorToolbar(TutoEditorController* inController, ContentWindow* inContent)
    : mController(inController), mContent(inContent), mParserFolder(DefaultParserFolder())
{
    mMenuButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kToolbarMenuColour));
    mMigrationButton.setColour(juce::TextButton::buttonColourId,
                               juce::Colour(kToolbarMigrationColour));
    mSaveButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kToolbarSaveColour));
    for (juce::TextButton* button : {&mMenuButton, &mMigrationButton, &mSaveButton})
        button->setLookAndFeel(&mLookAndFeel);
    mNameLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(mMenuButton);
    addChildComponent(mMigrationButton);
    // Added hidden and then shown in debug mode only, as migration is a developer's tool.
    mMigrationButton.setVisible(mController != nullptr && mController->IsDebugMode());
    addAndMakeVisible(mNameLabel);
    // The casts give the list one element type, which a braced range of different widgets needs.
    for (juce::Component* hidden :
         {static_cast<juce::Component*>(&mSaveButton), static_cast<juce::Component*>(&mPromptLabel),
          static_cast<juce::Component*>(&mTitleEditor),
          static_cast<juce::Component*>(&mPromptSaveButton),
          static_cast<juce::Component*>(&mCancelButton),
          static_cast<juce::Component*>(&mNameTakenLabel),
          static_cast<juce::Component*>(&mYesButton), static_cast<juce::Component*>(&mNoButton),
          static_cast<juce::Component*>(&mDeleteLabel)})
        addChildComponent(hidden);
    for (juce::TextButton* button : {&mMenuButton, &mMigrationButton, &mSaveButton,
                                     &mPromptSaveButton, &mCancelButton, &mYesButton, &mNoButton})
        button->addListener(this);
}

// The buttons must let go of mLookAndFeel before it is destroyed; JUCE asserts when a
// look-and-feel dies while components still refer to it.
TutoEditorToolbar::~TutoEditorToolbar()
{
    for (juce::TextButton* button : {&mMenuButton, &mMigrationButton, &mSaveButton})
        button->setLookAndFeel(nullptr);
}

std::string TutoEditorToolbar::GetOutputFolder() const
{
    std::string folder;
    if (mController != nullptr && mController->GetTutoAction() != nullptr)
        folder = mController->GetTutoAction()->GetSetup().mTutorialFolder;
    else
        folder = Tutorials::TutorialFolder(Resources::GetInstance()->GetResourcesFolder());
    // Callers append file names directly, so the separator is added here. An empty folder stays
    // empty, since "/" would mean the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

void TutoEditorToolbar::resized()
{
    // The normal bar and both prompts are laid out together, whatever is visible, so SetMode has
    // no layout to do.
    const int w = getWidth();
    const int h = getHeight();
    const int c = w / 5;
    mMenuButton.setBounds(0, 0, c, h);
    mMigrationButton.setBounds(c + 5, 0, c, h);
    mNameLabel.setBounds(c, 0, w - 2 * c, h);
    mSaveButton.setBounds(w - c, 0, c, h);
    // The prompts' buttons stay inside a bar narrower than their wide layout.
    const int promptSaveX = PromptButtonsX(400, w, c);
    // A bar of 500 has c = 100 and promptSaveX = 300, so the editor runs from 150 to 300, Save
    // from 300 to 400 and Cancel from 400 to 500. A bar of 1000 keeps the wide layout, with the
    // editor from 200 to 400.
    const int editorX = std::min(200, promptSaveX / 2);
    mPromptLabel.setBounds(10, 0, std::min(200, editorX), h);
    mTitleEditor.setBounds(editorX, 0, std::min(200, promptSaveX - editorX), h);
    mPromptSaveButton.setBounds(promptSaveX, 0, c, h);
    mCancelButton.setBounds(promptSaveX + c, 0, c, h);
    mNameTakenLabel.setBounds(10, 0, 200, h);
    // The wide position holds down to a bar of about 334. At 300, c is 60 and Yes starts at 180,
    // so the label gets 170 and ends at 180.
    const int yesX = PromptButtonsX(200, w, c);
    // Lying above Yes, a narrowed label ends where Yes starts so that it takes none of its clicks.
    mDeleteLabel.setBounds(10, 0, yesX < 200 ? yesX - 10 : 200, h);
    mYesButton.setBounds(yesX, 0, c, h);
    mNoButton.setBounds(yesX + c, 0, c, h);
}

void TutoEditorToolbar::paint(juce::Graphics& ioGraphics)
{
    ioGraphics.fillAll(mBackground);
    ioGraphics.setColour(juce::Colours::white);
}

// A mode other than the normal one and the title prompt shows the delete confirmation. The
// migration button and the name-taken label are left alone here, so callers that need them changed
// do it themselves.
void TutoEditorToolbar::SetMode(int32_t inMode)
{
    const bool normal = inMode == kModeNormal;
    for (juce::Component* bar : {static_cast<juce::Component*>(&mMenuButton),
                                 static_cast<juce::Component*>(&mNameLabel),
                                 static_cast<juce::Component*>(&mSaveButton)})
        bar->setVisible(normal);
    const bool prompt = inMode == kModeTitlePrompt;
    for (juce::Component* part : {static_cast<juce::Component*>(&mPromptLabel),
                                  static_cast<juce::Component*>(&mTitleEditor),
                                  static_cast<juce::Component*>(&mPromptSaveButton),
                                  static_cast<juce::Component*>(&mCancelButton)})
        part->setVisible(!normal && prompt);
    for (juce::Component* part : {static_cast<juce::Component*>(&mYesButton),
                                  static_cast<juce::Component*>(&mNoButton),
                                  static_cast<juce::Component*>(&mDeleteLabel)})
        part->setVisible(!normal && !prompt);
    if (mContent != nullptr)
        mContent->ShowSteps(normal);
}

void TutoEditorToolbar::ShowMenu()
{
    MenuModel menu;
    menu.mTarget = &mMenuButton;
    MenuModel load;
    if (mController != nullptr && mController->GetTutoAction() != nullptr)
    {
        // Ids run upwards in the order of GetTutoNames, which OnMenuChosen relies on to get back
        // to the name: the third tutorial has kItemFirstTuto + 2.
        int32_t id = kItemFirstTuto;
        for (const std::string& name : mController->GetTutoAction()->GetTutoNames())
            load.AddItem(id++, name);
    }
    menu.AddItem(kItemNew, "New")
        .AddItem(kItemDuplicate, "Duplicate")
        .AddSubMenu("Load", load)
        .AddSeparator()
        .AddItem(kItemParse, "Parse Google Docs")
        .AddSeparator()
        .AddItem(kItemDelete, "Delete")
        .AddItem(kItemExport, "Export")
        .AddItem(kItemExportAll, "Export All")
        .AddSeparator()
        .AddItem(kItemRun, "Run Tuto");
    ModalUi::ShowMenu(menu, *this, [this](int32_t inId)
                      { Widgets::GuardUi("[TutoEditorToolbar] menu", [&] { OnMenuChosen(inId); }); });
}

void TutoEditorToolbar::OnMenuChosen(int32_t inId)
{
    // Id 0 stands for a menu closed without a choice.
    if (mController == nullptr || inId == 0)
        return;
    switch (inId)
    {
    case kItemNew:
    case kItemDuplicate:
        // SetMode does not hide this button, and it would otherwise stay on top of the prompt's
        // area.
        mMigrationButton.setVisible(false);
        SetMode(kModeTitlePrompt);
        // Kept until the prompt's Save button reads it; Cancel resets it.
        mDuplicate = inId == kItemDuplicate;
        return;
    case kItemParse:
        OpenParseDialog();
        return;
    case kItemDelete:
        SetMode(kModeDeleteConfirm);
        return;
    case kItemExport:
    case kItemExportAll:
        ChooseExportFolder(inId == kItemExportAll);
        return;
    case kItemRun:
        RunTuto();
        return;
    // The remaining ids belong to the Load submenu and are resolved below.
    default:
        break;
    }
    const std::vector<std::string> names = mController->GetTutoAction() != nullptr
                                               ? mController->GetTutoAction()->GetTutoNames()
                                               : std::vector<std::string>{};
    // An id below the first one wraps to a huge index in this cast, so the check that follows
    // tests the id itself as well. The names are fetched again, and a list that has become shorter
    // ends in the log instead of a read past its end.
    const auto index = static_cast<size_t>(inId - kItemFirstTuto);
    if (inId < kItemFirstTuto || index >= names.size())
    {
        TLOG("TutoEditor", eLogError, "[ButtonClicked] id " << inId << " not found");
        return;
    }
    mController->LoadTutoFromName(names[index]);
    // A file that no longer reads leaves the open tutorial, and its name, in place.
    const auto& tutorials = mController->GetTutoAction()->GetTutorials();
    // The controller keeps its old path when the load fails, so equal paths show that the chosen
    // tutorial is the one now open.
    if (index < tutorials.size() && mController->GetTutoPath() == tutorials[index].mPath)
        mNameLabel.setText(juce::String::fromUTF8(names[index].c_str()),
                           juce::dontSendNotification);
    mSaveButton.setVisible(true);
    mMigrationButton.setVisible(false);
}

void TutoEditorToolbar::ChooseExportFolder(bool inAll)
{
    FileChooserRequest request;
    request.mTitle = inAll ? "Export all tutorials into: " : "Export current tutorial into: ";
    request.mInitial = juce::File::getCurrentWorkingDirectory();
    request.mPatterns = "*";
    request.mFlags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    ModalUi::ShowFileChooser(request, *this,
                             [this, inAll](const juce::Array<juce::File>& inFiles)
                             {
                                 // Cancelling the chooser gives an empty list.
                                 if (inFiles.isEmpty() || mController == nullptr)
                                     return;
                                 // A local copy, because ExportTutos appends the file name to it
                                 // when a single tutorial is exported.
                                 std::string folder =
                                     inFiles.getFirst().getFullPathName().toStdString();
                                 Widgets::GuardUi("[TutoEditorToolbar] export", [&]
                                                  { mController->ExportTutos(folder, inAll); });
                             });
}

// The controller is used without a null test; OnMenuChosen has made it.
void TutoEditorToolbar::RunTuto()
{
    Tutorials::TutorialAction* player = mController->GetTutoAction();
    if (!mController->IsTutoLoaded() || player == nullptr)
        return;
    if (!mController->SaveTuto())
        TLOG("TutoEditor", eLogWarning,
             "[Run Tuto] " << mController->GetTutoPath() << " not saved: the last saved form runs");
    // The list is read after the save and before the start, so the player gets the new form. The
    // index is compared with the reloaded list, which may be shorter than before.
    player->ReloadTutos();
    player->CloseTuto();
    const uint8_t index = mController->GetTutoIndex();
    if (index < player->GetTutorials().size())
        player->LoadTuto(index);
}

void TutoEditorToolbar::buttonClicked(juce::Button* inButton)
{
    Widgets::GuardUi("[TutoEditorToolbar] button", [&] {
        // The menu comes before the null test, so it opens without a controller as well; the other
        // buttons then do nothing.
        if (inButton == &mMenuButton)
            ShowMenu();
        else if (mController == nullptr)
            return;
        else if (inButton == &mSaveButton)
            mController->SaveTuto();
        else if (inButton == &mPromptSaveButton)
        {
            const juce::String title = mTitleEditor.getText();
            if (!IsTutoName(title))
            {
                // The rejected title is replaced by the message in the editor itself, and the
                // prompt stays open for another try.
                mTitleEditor.setText(kWrongName, false);
                return;
            }
            // The label appears for every failure of CreateTuto, an unwritable file as much as a
            // taken name; the log tells them apart, except that a taken name is not logged.
            if (!mController->CreateTuto(title.toStdString(), mDuplicate))
            {
                mNameTakenLabel.setVisible(true);
                return;
            }
            mNameLabel.setText(title, juce::dontSendNotification);
            // Leaves the prompt the same way as Cancel does: mDuplicate is reset, the normal bar
            // returns and the name-taken label goes. The new name in the bar is not touched by it.
            buttonClicked(&mCancelButton);
        }
        else if (inButton == &mCancelButton)
        {
            mDuplicate = false;
            SetMode(kModeNormal);
            mNameTakenLabel.setVisible(false);
        }
        else if (inButton == &mYesButton)
        {
            // A file that could not be removed stays open under its name.
            if (mController->DeleteTuto())
                mNameLabel.setText({}, juce::dontSendNotification);
            // The confirmation closes after a failed deletion too.
            SetMode(kModeNormal);
        }
        else if (inButton == &mNoButton)
            SetMode(kModeNormal);
        else if (inButton == &mMigrationButton)
            Migrate();
    });
}

void TutoEditorToolbar::OpenParseDialog()
{
    // Assigning a new dialog destroys the one from an earlier use.
    mParseDialog = std::make_unique<Dialogs::TalveskDialog>("TEST", 500, 150, this, true);
    mParseDialog->SetTitle("Parse Tutorials from Google Docs");
    mParseDialog->SetDescription(
        "WARNING ! Parsing tutorials from Google Docs will erase the current ones, hence deleting "
        "zones and linked presets. A backup will be created in the tutorial root folder.",
        -1);
    mParseDialog->AddTextEditor("tuto_id", "Tuto ID", "Tuto ID", 75, 150,
                                [](Dialogs::TalveskDialog*) { return true; });
    mParseDialog->AddButton("Parse", [this](Dialogs::TalveskDialog* ioDialog)
                            {
                                // Starts as false, so a parse that does not run to its end reports
                                // failure to the dialog.
                                bool done = false;
                                Widgets::GuardUi("[TutoEditorToolbar] parse",
                                                 [&] { done = OnParseClicked(ioDialog); });
                                return done;
                            });
    mParseDialog->Show(Dialogs::TalveskDialog::ResultCallback{});
}

bool TutoEditorToolbar::OnParseClicked(Dialogs::TalveskDialog* ioDialog)
{
    if (ioDialog == nullptr || mController == nullptr)
        return false;
    // The typed text must be collected before the attribute is read.
    ioDialog->CollectValues();
    TutoParseRequest request;
    request.mId = ioDialog->GetAttributeValue("tuto_id");
    request.mParserFolder = mParserFolder;
    request.mOutputFolder = GetOutputFolder();
    request.mTimeoutMs = mParserTimeoutMs;
    // The open tutorial's edits are saved before its file goes into the backup; saved after
    // the run, they would overwrite the parsed file of the same name.
    request.mBeforeRun = [this]
    {
        if (mController->IsTutoLoaded())
            mController->SaveTuto();
        mController->BackupTutos();
    };
    std::string message;
    const TutoParseResult result = RunTutoParser(request, message);
    // The message is shown for success and failure alike, in place of the warning.
    ioDialog->SetDescription(juce::String::fromUTF8(message.c_str()), -1);
    // On failure neither the list nor the open tutorial is loaded again, so the editor keeps
    // showing what it had.
    if (result != TutoParseResult::eParsed)
        return false;
    // The list is renewed before the tutorial is loaded from its path, so that both describe the
    // parsed files.
    if (Tutorials::TutorialAction* player = mController->GetTutoAction())
        player->ReloadTutos();
    // The editor shows the parsed form of the tutorial it had open.
    if (mController->IsTutoLoaded())
        mController->LoadTutoFromPath(mController->GetTutoPath());
    return true;
}

// Goes through the listed tutorials with the player and the controller moving in step: the player
// brings up the GUI state of a step, and the controller then measures that step's zones against
// the components. The resulting anchors are written into the file's text, not through SaveTuto, so
// the rest of the text keeps its form.
bool TutoEditorToolbar::Migrate()
{
    if (mController == nullptr || mController->GetTutoAction() == nullptr)
        return false;
    Tutorials::TutorialAction& player = *mController->GetTutoAction();
    for (const std::string& name : player.GetTutoNames())
    {
        TLOG("gui", eLogInfo, "Migration" << "Start migrating tuto: " << name);
        // A negative id means the player does not know the name; the controller still loads the
        // tutorial and its steps are processed.
        const int32_t id = player.GetTutoIdFromName(name);
        if (id >= 0)
            player.LoadTuto(id);
        mController->LoadTutoFromName(name);
        const std::string path = mController->GetTutoPath();
        // Read once, changed in memory step by step and written once after the last step, so the
        // file on disk is not touched in between.
        std::string text = ReadFileToString(path);
        if (text.empty())
        {
            TLOG("gui", eLogWarning, "Migration" << "Can not read tuto file: " << path);
            player.CloseTuto();
            continue;
        }
        // The numbers are copied out first, so the loop does not hold an iterator into the
        // controller's list while steps are being selected.
        std::vector<int32_t> numbers;
        for (const Debug::StepController& step : mController->GetSteps())
            numbers.push_back(step.mIndex);
        for (size_t i = 0; i < numbers.size(); ++i)
        {
            // The first step is taken as already current in both after loading, so an advance here
            // would put the player one step ahead.
            if (i > 0)
            {
                player.GoToStep(true);
                mController->SelectStep(numbers[i]);
            }
            // The search starts from 0 each time because the previous rewrite may have moved what
            // follows. With steps at 20 and 90, a first step that grows by 15 puts the second at
            // 105.
            const size_t begin = FindScreen(text, static_cast<size_t>(numbers[i]), 0);
            if (begin == std::string::npos)
            {
                TLOG("gui", eLogWarning,
                     "Migration" << "No element for step " << numbers[i] << " in " << path);
                // The remaining steps are skipped, but the steps rewritten so far are still
                // written to the file below.
                break;
            }
            // Count 1 from begin passes over the step itself and finds the following one; npos
            // marks the last step, whose part runs to the end of the text.
            const size_t next = FindScreen(text, 1, begin);
            mController->UpdateZoneAnchors();
            RewriteWithin(*mController, text, begin, next == std::string::npos ? text.size() : next);
        }
        player.CloseTuto();
        // A failed write is logged and the run goes on with the next tutorial, so the return value
        // true means that the run finished, not that each file was replaced.
        if (Files::ReplaceFile(path, text) != Files::ReplaceResult::eReplaced)
            TLOG("gui", eLogError, "Migration" << "Can not write tuto file: " << path);
    }
    TLOG("gui", eLogInfo, "Migration" << "End migration of all tuto");
    // One run covers the whole list, so the button goes away afterwards.
    mMigrationButton.setVisible(false);
    return true;
}
} // namespace Talvesk::JuceTalveskLib::TutoEditor
