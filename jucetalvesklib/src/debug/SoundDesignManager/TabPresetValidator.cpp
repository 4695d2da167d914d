/*
 * Shows the controller's warnings and errors as two scrolling areas of collapsible groups, one
 * group per issue code and one row per issue. When a task ends on the validation tab, all groups
 * are dropped and built anew from the two reports, then laid out side by side or stacked. The list
 * boxes create and recycle the rows through the group, which is their model. Clicking a row
 * selects it and clears the other groups' selections; a double click loads its preset. Fixes go to
 * the controller and may delete the very component that asked for them.
 */
#include "jucetalvesklib/src/debug/SoundDesignManager/TabPresetValidator.h"

#include <algorithm>

#include "basictools/log/CLog.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace
{
// Codes above it are never fixed from the tab.
constexpr int32_t kLastFixableCode = 16;
} // namespace

// --- CustomLabelListener ------------------------------------------------------------------------

CustomLabelListener::CustomLabelListener(GroupPresetToValidate& inGroup, int inRow,
                                         std::string inPath)
    : mGroup(inGroup), mRow(inRow), mPath(std::move(inPath))
{
    // With editing off, a double click is free to load the preset and opens no text editor.
    setEditable(false, false, false);
    setColour(juce::Label::textColourId, juce::Colour(0xFFFFFFFF));
    // The label takes the clicks itself. It covers the whole row, so the list box does not see
    // them and mouseDown has to pass the selection on.
    setInterceptsMouseClicks(true, false);
}

// Rows are recycled while scrolling, so number and path must change together; otherwise a click
// would select one issue and a double click load the preset of another.
void CustomLabelListener::SetRow(int inRow, std::string inPath)
{
    mRow = inRow;
    mPath = std::move(inPath);
}

void CustomLabelListener::mouseDown(const juce::MouseEvent& inEvent)
{
    // Passing the modifiers on keeps the list box's usual shift and command or control selection
    // working.
    mGroup.GetList().selectRowsBasedOnModifierKeys(mRow, inEvent.mods, false);
}

void CustomLabelListener::mouseDoubleClick(const juce::MouseEvent& /*inEvent*/)
{
    SoundDesignerModeController& controller = mGroup.GetController();
    try
    {
        IPresetManager& manager = controller.GetPresetManager();
        // Thrown into the catch below, so a missing browser is reported in the same way as a
        // failed load.
        if (!manager.HasPresetBrowserController())
            throw std::runtime_error(SoundDesignerModeController::kBrowserMissingMessage);
        manager.GetPresetBrowserController().LoadPresetFromPath(false, 0, mPath, 3, false);
    }
    catch (const std::exception& error)
    {
        controller.ReportFailure("The preset could not be opened", error);
    }
}

// --- LinePresetToValidate -----------------------------------------------------------------------

LinePresetToValidate::LinePresetToValidate(const ValidationIssue& inIssue,
                                           GroupPresetToValidate& inGroup, bool inFixable,
                                           int inRow)
    : mIssue(inIssue), mGroup(inGroup), mLabel(inGroup, inRow, inIssue.mPath)
{
    setLookAndFeel(&mLook);
    mLabel.setText(juce::String::fromUTF8(inIssue.mMessage.c_str()), juce::dontSendNotification);
    addAndMakeVisible(mLabel);
    // Without a fix the button is never created, and mFix stays null for the life of the row.
    if (inFixable)
    {
        mFix = std::make_unique<juce::TextButton>("Fix");
        mFix->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF47464D));
        mFix->setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
        mFix->addListener(this);
        addAndMakeVisible(*mFix);
    }
}

LinePresetToValidate::~LinePresetToValidate()
{
    // mLook is a member and is destroyed before the Component base, which must not be left
    // pointing at it.
    setLookAndFeel(nullptr);
}

// Reuses the row for another issue of the same group. The Fix button needs no change because
// fixability is decided for the whole group.
void LinePresetToValidate::Update(const ValidationIssue& inIssue, int inRow)
{
    mIssue = inIssue;
    mLabel.SetRow(inRow, inIssue.mPath);
    mLabel.setText(juce::String::fromUTF8(inIssue.mMessage.c_str()), juce::dontSendNotification);
}

void LinePresetToValidate::resized()
{
    // The label fills the row and the button lies over its right end; being added later, the
    // button is in front and gets the clicks there. A row height of 32 puts the button at y 2 with
    // a height of 28.
    mLabel.setBounds(getLocalBounds());
    if (mFix != nullptr)
        mFix->setBounds(getWidth() - kFixWidth, getHeight() / 16, kFixWidth,
                        getHeight() - getHeight() / 8);
}

void LinePresetToValidate::buttonClicked(juce::Button* inButton)
{
    if (inButton != mFix.get())
        return;
    // The result is told to the observers, which rebuild the tab and delete this line: the
    // controller works on its own copy of the issue, and nothing of the line is used after.
    SoundDesignerModeController& controller = mGroup.GetController();
    try
    {
        controller.FixAndSave(mIssue);
    }
    catch (const std::exception& error)
    {
        controller.ReportFailure("The fix failed", error);
    }
}

// --- GroupPresetToValidate ----------------------------------------------------------------------

GroupPresetToValidate::GroupPresetToValidate(int32_t inCode, std::vector<ValidationIssue> inIssues,
                                             bool inFixCandidate,
                                             SoundDesignerModeController& inController, int inWidth,
                                             int inHeight, TabPresetValidator& inTab)
    : mTab(inTab), mFixable(inFixCandidate && inController.GetPresetManager().IsSoundDesignMode()),
      mController(inController), mCode(inCode), mIssues(std::move(inIssues))
{
    setLookAndFeel(&mLook);
    const std::string name = PresetVocabulary::GetValidationTitle(inCode);
    const int count = static_cast<int>(mIssues.size());

    // The list box may ask for its row count as soon as it has a model, so mIssues must be filled
    // before this, as the initialiser list does.
    mList.setModel(this);
    mList.setColour(juce::ListBox::outlineColourId, juce::Colour(0xFF808080));
    mList.setColour(juce::ListBox::backgroundColourId, juce::Colour(0xFF27272D));
    mList.setOutlineThickness(1);
    mList.setRowHeight(kRowHeight);
    mList.getViewport()->setSingleStepSizes(20, 25);
    mList.getViewport()->setScrollBarThickness(10);
    addAndMakeVisible(mList);

    addAndMakeVisible(mToggle);
    mToggle.addListener(this);

    // mFixable needs both a candidate code and sound design mode, so outside that mode neither
    // this button nor the rows' Fix buttons exist.
    if (mFixable && count > 0)
    {
        mFixAll = std::make_unique<juce::TextButton>("Fix All");
        mFixAll->setName(juce::String::fromUTF8(name.c_str()));
        mFixAll->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000));
        mFixAll->setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
        mFixAll->addListener(this);
        // Besides clicks, the group listens to the button's mouse events, so that hovering over it
        // can show the help text.
        mFixAll->addMouseListener(this, false);
        addAndMakeVisible(*mFixAll);
    }

    mTitle.setFont(juce::Font(20.f, juce::Font::plain));
    mTitle.setColour(juce::Label::textColourId, juce::Colour(0xFFFFFFFF));
    mTitle.setText(juce::String::fromUTF8((name + " (" + std::to_string(count) + ") ").c_str()),
                   juce::dontSendNotification);
    addAndMakeVisible(mTitle);

    const std::string_view fix = PresetVocabulary::GetValidationFix(inCode);
    if (!fix.empty())
        mHelp = "[HELP] " + std::string(fix);

    // Up to inHeight the group is as tall as its rows plus one more row height; from there on it
    // is capped and the list scrolls. BuildGroups passes half the tab's height, so a tab of 800
    // gives an inHeight of 400 and a cap of 200 plus kBottomMargin.
    const int height = count * kRowHeight >= inHeight ? kBottomMargin + inHeight / 2
                                                      : count * kRowHeight + kRowHeight;
    // Comes last because it triggers resized, which places the children created above.
    setSize(inWidth, height);
}

GroupPresetToValidate::~GroupPresetToValidate()
{
    if (mFixAll != nullptr)
        mFixAll->removeMouseListener(this);
    // Detaches the list from this model before the group's members are destroyed.
    mList.setModel(nullptr);
    setLookAndFeel(nullptr);
}

// Paints only the selection; the text is a component on top, and refreshComponentForRow turns it
// black so that it stays readable on white.
void GroupPresetToValidate::paintListBoxItem(int /*inRow*/, juce::Graphics& ioGraphics,
                                             int /*inWidth*/, int /*inHeight*/, bool inSelected)
{
    if (inSelected)
        ioGraphics.fillAll(juce::Colour(0xFFFFFFFF));
}

// The list box hands over ownership of ioExisting: it must be either returned or deleted here, or
// it leaks. The component returned then belongs to the list box.
juce::Component* GroupPresetToValidate::refreshComponentForRow(int inRow, bool inSelected,
                                                               juce::Component* ioExisting)
{
    // The list box also asks for rows past the end, to fill the visible space; those have no
    // component.
    if (inRow < 0 || inRow >= static_cast<int>(mIssues.size()))
    {
        delete ioExisting;
        return nullptr;
    }
    // Yields null both for a missing component and for one of another type, and in both cases a
    // new line is made.
    auto* line = dynamic_cast<LinePresetToValidate*>(ioExisting);
    if (line == nullptr)
    {
        delete ioExisting;
        line =
            new LinePresetToValidate(mIssues[static_cast<size_t>(inRow)], *this, mFixable, inRow);
    }
    else
        line->Update(mIssues[static_cast<size_t>(inRow)], inRow);
    line->GetLabel().setColour(juce::Label::textColourId,
                               juce::Colour(inSelected ? 0xFF000000 : 0xFFFFFFFF));
    // Only a selected row gets here, so the refresh of a group that has just been deselected does
    // not clear the others in turn.
    if (inSelected)
        mTab.DeselectOtherGroups(*this);
    return line;
}

void GroupPresetToValidate::resized()
{
    const int width = getWidth();
    const int rows = static_cast<int>(mIssues.size()) * kRowHeight;
    mToggle.setBounds(0, 4, kIndent, kIndent);
    if (mFixAll != nullptr)
        mFixAll->setBounds(width - kFixAllWidth, 0, kFixAllWidth, kTitleHeight);
    mTitle.setBounds(kIndent, 0, width - 80, kTitleHeight);
    if (mList.isVisible())
    {
        // The two extra pixels make room for the one-pixel outline above and below the rows. When
        // the rows do not fit, the list takes the space left under the title and scrolls.
        const int h = rows < getHeight() - kTitleHeight ? rows + 2 : getHeight() - kTitleHeight;
        mList.setBounds(kIndent, kTitleHeight, width - kIndent, h);
    }
}

void GroupPresetToValidate::buttonClicked(juce::Button* inButton)
{
    if (inButton == &mToggle)
    {
        // When collapsing, the height is saved before setSize overwrites it, and the list is
        // hidden first so that resized leaves it alone. When expanding, the list is made visible
        // before setSize so that resized places it again.
        if (mList.isVisible())
        {
            mExpandedHeight = getHeight();
            mList.setVisible(false);
            setSize(getWidth(), kTitleHeight);
        }
        else
        {
            mList.setVisible(true);
            mList.setBounds(kIndent, kTitleHeight, getWidth() - kIndent, mExpandedHeight - 30);
            setSize(getWidth(), mExpandedHeight);
        }
        // This group's height has changed, so the tab must restack the groups below it.
        if (mRelayout)
            mRelayout();
        repaint();
        return;
    }
    // The null test matters for a group without a Fix All button: mFixAll is null there, and a
    // null argument would pass the first comparison.
    if (inButton != mFixAll.get() || inButton == nullptr)
        return;
    // The fixes run the message loop and end by rebuilding the tab, which deletes this group:
    // the controller walks its own copy and nothing of the group is used afterwards.
    SoundDesignerModeController& controller = mController;
    std::vector<ValidationIssue> issues = mIssues;
    try
    {
        controller.FixAll(std::move(issues));
    }
    catch (const std::exception& error)
    {
        controller.ReportFailure("The fixes failed", error);
    }
}

// The group receives its own mouse events here as well as the button's, hence the check of the
// event's component. mouseExit tests the same conditions, so help is hidden just where it could
// have been shown.
void GroupPresetToValidate::mouseEnter(const juce::MouseEvent& inEvent)
{
    if (mFixAll != nullptr && inEvent.eventComponent == mFixAll.get() && !mHelp.empty())
        mController.ShowHelp(mHelp);
}

void GroupPresetToValidate::mouseExit(const juce::MouseEvent& inEvent)
{
    if (mFixAll != nullptr && inEvent.eventComponent == mFixAll.get() && !mHelp.empty())
        mController.HideHelp();
}

// --- TabPresetValidator -------------------------------------------------------------------------

TabPresetValidator::TabPresetValidator(SoundDesignerModeController& inController, int inWidth,
                                       int inHeight, int inDisplayWidth)
    : mController(inController), mInitialWidth(inWidth), mInitialHeight(inHeight),
      mDisplayWidth(inDisplayWidth)
{
    setLookAndFeel(&mLook);
    for (juce::GroupComponent* frame : {&mWarningsFrame, &mErrorsFrame})
    {
        frame->setColour(juce::GroupComponent::outlineColourId, juce::Colour(0xFF808080));
        frame->setColour(juce::GroupComponent::textColourId, juce::Colour(0xFFFFFFFF));
        frame->setTextLabelPosition(juce::Justification::centred);
        // Added hidden; resized shows a frame and its view only when there are groups to put in
        // them.
        addChildComponent(*frame);
    }
    // The views do not own the containers, which are members of this tab.
    mWarningsView.setViewedComponent(&mWarnings, false);
    mErrorsView.setViewedComponent(&mErrors, false);
    for (juce::Viewport* view : {&mWarningsView, &mErrorsView})
    {
        view->setScrollBarThickness(10);
        view->setLookAndFeel(&mLook);
        addChildComponent(*view);
    }
    mExport.addListener(this);
    addAndMakeVisible(mExport);
    mController.AddObserver(this);
}

TabPresetValidator::~TabPresetValidator()
{
    // The views let go of the containers first; then the groups, which refer back to this tab, are
    // deleted while it is still whole.
    mWarningsView.setViewedComponent(nullptr, false);
    mErrorsView.setViewedComponent(nullptr, false);
    mWarningsView.setLookAndFeel(nullptr);
    mErrorsView.setLookAndFeel(nullptr);
    mWarnings.GetGroups().clear();
    mErrors.GetGroups().clear();
    setLookAndFeel(nullptr);
}

void TabPresetValidator::OnTaskEnded(const int32_t& inCurrentTab)
{
    // A task that ends under another tab leaves the groups as they are, even if it has changed the
    // reports.
    if (inCurrentTab == kTabValidation)
        Rebuild();
}

void TabPresetValidator::Rebuild()
{
    // The containers forget their children before the groups that own them are destroyed.
    mWarnings.removeAllChildren();
    mErrors.removeAllChildren();
    mWarnings.GetGroups().clear();
    mErrors.GetGroups().clear();
    const IssueReport& warnings = mController.GetWarningReport();
    const IssueReport& errors = mController.GetErrorReport();
    if (!warnings.empty())
        BuildGroups(mWarnings, warnings);
    if (!errors.empty())
        BuildGroups(mErrors, errors);
    if (!warnings.empty() || !errors.empty())
        resized();
}

void TabPresetValidator::BuildGroups(PresetValidatorContainer& ioContainer,
                                     const IssueReport& inReport)
{
    // Before the first layout the tab measures 0 by 0, and the size given to the constructor
    // stands in.
    const int width = getWidth() > 0 ? getWidth() : mInitialWidth;
    const int height = getHeight() > 0 ? getHeight() : mInitialHeight;
    int sum = 0;
    for (const auto& [code, issues] : inReport)
    {
        // Code 16 is still a candidate for fixing, 17 is not. The group gets its own copy of the
        // issues, so it does not depend on the report staying unchanged.
        auto group = std::make_unique<GroupPresetToValidate>(code, issues, code <= kLastFixableCode,
                                                             mController, width - 30,
                                                             static_cast<int>(height * 0.5), *this);
        group->setBounds(0, sum, width - 30, group->getHeight());
        // Capturing this is sound because the containers holding the groups belong to the tab,
        // whose destructor clears them.
        group->SetRelayout([this] { resized(); });
        ioContainer.addAndMakeVisible(*group);
        // Stacks the groups: heights of 100 and 60 put them at y 0 and 100, in a container 160
        // high. The height is read before the move below leaves the pointer null.
        sum += group->getHeight();
        ioContainer.GetGroups().push_back(std::move(group));
    }
    ioContainer.setSize(width, sum);
}

// Goes through both containers, so one selection is shared by errors and warnings.
void TabPresetValidator::DeselectOtherGroups(const GroupPresetToValidate& inGroup)
{
    for (PresetValidatorContainer* container : {&mWarnings, &mErrors})
        for (const auto& group : container->GetGroups())
            if (group.get() != &inGroup)
                group->Deselect();
}

void TabPresetValidator::paint(juce::Graphics& ioGraphics)
{
    ioGraphics.fillAll(juce::Colour(kBackground));
}

void TabPresetValidator::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Side by side needs at least half the display's width: on a display 1920 wide, that is 960 or
    // more.
    const bool wide = w >= mDisplayWidth / 2;
    const bool showErrors = !mErrors.GetGroups().empty();
    const bool showWarnings = !mWarnings.GetGroups().empty();
    // Both empty: the frames keep their last layout until the next resize hides them.
    const auto place = [](juce::GroupComponent& ioFrame, juce::Viewport& ioView,
                          PresetValidatorContainer& ioContainer, juce::Rectangle<int> inFrame)
    {
        ioFrame.setBounds(inFrame);
        ioView.setBounds(inFrame.getX() + 15, inFrame.getY() + 15, inFrame.getWidth() - 15,
                         inFrame.getHeight() - 30);
        // A frame 480 wide gives a view of 465 and a column of 450; the 15 left over hold the
        // 10-pixel scroll bar. Groups keep their own heights, so collapsed ones stay collapsed.
        const int column = inFrame.getWidth() - 30;
        int y = 0;
        for (const auto& group : ioContainer.GetGroups())
        {
            group->setBounds(0, y, column, group->getHeight());
            y += group->getHeight();
        }
        ioContainer.setBounds(15, 15, column, y);
    };
    mErrorsFrame.setVisible(showErrors);
    mErrorsView.setVisible(showErrors);
    mWarningsFrame.setVisible(showWarnings);
    mWarningsView.setVisible(showWarnings);
    // Either way the bottom 40 pixels belong to the export button. Stacked at a height of 800,
    // errors take 0 to 380, warnings 380 to 760 and the button 760 to 800.
    if (showErrors && showWarnings)
    {
        if (wide)
        {
            place(mErrorsFrame, mErrorsView, mErrors, {0, 0, w / 2, h - 40});
            place(mWarningsFrame, mWarningsView, mWarnings, {w / 2, 0, w / 2, h - 40});
        }
        else
        {
            place(mErrorsFrame, mErrorsView, mErrors, {0, 0, w, h / 2 - 20});
            place(mWarningsFrame, mWarningsView, mWarnings, {0, h / 2 - 20, w, h / 2 - 20});
        }
    }
    else if (showErrors)
        place(mErrorsFrame, mErrorsView, mErrors, {0, 0, w, h - 40});
    else if (showWarnings)
        place(mWarningsFrame, mWarningsView, mWarnings, {0, 0, w, h - 40});
    mExport.setBounds(0, h - 40, w, 40);
}

void TabPresetValidator::buttonClicked(juce::Button* inButton)
{
    if (inButton == &mExport)
        ExportResultsToCsv();
}

void TabPresetValidator::ExportResultsToCsv()
{
    FileChooserRequest request;
    request.mTitle = "Export validation results";
    request.mPatterns = "*.csv";
    request.mFlags = juce::FileBrowserComponent::saveMode |
                     juce::FileBrowserComponent::canSelectFiles |
                     juce::FileBrowserComponent::warnAboutOverwriting;
    ModalUi::ShowFileChooser(request, *this,
                             [this](const juce::Array<juce::File>& inFiles)
                             {
                                 if (inFiles.isEmpty())
                                     return;
                                 try
                                 {
                                     // Called directly and not as a task, so its outcome is known
                                     // before the status is shown.
                                     mController.ExportValidationResults(
                                         inFiles[0].getFullPathName().toStdString());
                                 }
                                 catch (const std::exception& error)
                                 {
                                     mController.ReportFailure("The export failed", error);
                                     // Leaves early so that ShowStatus does not follow the failure
                                     // report.
                                     return;
                                 }
                                 mController.ShowStatus();
                             });
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
