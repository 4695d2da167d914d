// The message popups built from a description (and, where a measured text must be exact, in
// code): finding the parts, resetting to a kind, button actions and the check box, growing to
// the message, the text-input, progress-bar and combobox forms, and the popups helper.
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/dialogs/BrowserCombobox.h"
#include "jucetalvesklib/src/dialogs/BrowserComboboxMessagePopup.h"
#include "jucetalvesklib/src/dialogs/MessagePopup.h"
#include "jucetalvesklib/src/dialogs/PopupsHelper.h"
#include "jucetalvesklib/src/dialogs/ProgressBarPopup.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/SourceText.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;

// Takes a bare file name and adds the fixtures directory itself, so a test writes just
// "popups.xml".
std::string ReadFixture(const std::string& inName)
{
    return ::Talvesk::Test::ReadSourceText(std::filesystem::path("jucetalvesklib/tests/dialogs/fixtures") / inName);
}

// Reads the text of titles, icons and buttons alike, since each is a SmartComponent with a text
// drawable. The pointer is dereferenced unchecked, so an optional part must be known to exist
// before it is passed.
std::string TextOf(const SmartComponent* inComponent)
{
    return inComponent->GetTextDrawable().GetText();
}

// Makes a left-button event at (2, 2) on the component but does not deliver it. The tests hand it
// to onSmartComponentClicked themselves, which runs the popup's handler without the button's own
// mouse handling.
juce::MouseEvent Click(juce::Component& inOn)
{
    return ::Talvesk::Test::MouseSynth(inOn).Make({2.0f, 2.0f}, ::Talvesk::Test::MouseSynth::kLeft);
}

// Builds the popups of popups.xml anew for each test, so no state set on a popup carries over from
// one test to the next.
class PopupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes before the build, because the description uses widget elements that
        // the builder has to know by then.
        RegisterWidgets();
        ASSERT_TRUE(mRig.BuildText(ReadFixture("popups.xml"))) << mRig.mBuilder->GetLastError();
    }
    // Finds a component by its title and casts it to the wanted type. The name must exist in the
    // fixture with type T. A missing name or another type is reported with the name; an ASSERT
    // cannot stand here, as it needs a function returning void.
    template <class T> T& Get(const std::string& inName)
    {
        auto* found = dynamic_cast<T*>(mRig.Find(inName));
        EXPECT_NE(found, nullptr) << inName;
        return *found;
    }
    // Declared before mRig on purpose: members are destroyed in reverse order, so the rig's
    // components are gone before JUCE shuts down.
    juce::ScopedJuceInitialiser_GUI mJuce;
    UIBuilderRig mRig;
};

// Every kind is applied to a popup still full of settings from an earlier use, so the test checks
// both what SetType sets and what it clears.
TEST_F(PopupsTest, KindsSetTitleIconAndOneOkButton)
{
    auto& popup = Get<MessagePopup>("MessagePopup");
    // Written as a sum of single bits, 25 in all; the text-input and progress popups expect 9 and
    // the combobox popup 26.
    EXPECT_EQ(popup.GetFlags(), 1 + 8 + 16);
    struct Case
    {
        int32_t mKind;
        const char* mTitle;
        const char* mIcon;
    };
    // Kinds 4, 5, 6 and 2 share one icon and differ at most in title, while 0 and 1 have icons of
    // their own. Kind 2 gets the same title and icon as 6.
    for (const Case& c : {Case{0, "Save", "\xEE\xA8\x9C"}, Case{1, "Delete", "\xEE\xA8\x8A"},
                          Case{4, "Error", "\xEE\xA4\x8E"}, Case{5, "Warning", "\xEE\xA4\x8E"},
                          Case{6, "Info", "\xEE\xA4\x8E"}, Case{2, "Info", "\xEE\xA4\x8E"}})
    {
        // Leaves a visible message, a second button and an active check box behind. Without this,
        // a part that SetType forgot to reset would look right by chance.
        popup.mMessage->setVisible(true);
        popup.mMessage->SetText("left over");
        // Rows count from 0 while the button titles count from 1: row 1 is mButtons[1], the
        // component titled "... Buttons 2".
        popup.SetRowText(1, "Cancel");
        popup.SetRowVisible(1, true);
        popup.mCheckBoxActive = true;
        popup.mCheckBoxButtons = {0};
        popup.SetType(c.mKind);
        EXPECT_EQ(TextOf(popup.mTitle), c.mTitle) << c.mKind;
        EXPECT_EQ(TextOf(popup.mTitleIcon), c.mIcon) << c.mKind;
        EXPECT_FALSE(popup.mMessage->isVisible());
        EXPECT_EQ(TextOf(popup.mMessage), "");
        EXPECT_TRUE(popup.mButtons[0].mButton->isVisible());
        EXPECT_EQ(TextOf(popup.mButtons[0].mButton), "Ok");
        EXPECT_FALSE(popup.mButtons[1].mButton->isVisible());
        EXPECT_FALSE(popup.mButtons[2].mButton->isVisible());
        // A hidden button loses its text too, so the "Cancel" given above cannot reappear when a
        // later user shows the row again.
        EXPECT_EQ(TextOf(popup.mButtons[1].mButton), "");
        EXPECT_FALSE(popup.mCheckBoxActive);
        EXPECT_TRUE(popup.mCheckBoxButtons.empty());
        EXPECT_FALSE(popup.mCheckBoxContainer->isVisible());
    }
}

// The table holds all four pairs of callback result and closing flag. The popup closes for true
// and true alone; a callback returning false keeps a closing button's popup open.
TEST_F(PopupsTest, ActionsCloseOnlyWhenClosingAndTrueAndPanelClicksDoNothing)
{
    auto& popup = Get<MessagePopup>("MessagePopup");
    int runs = 0;
    struct Case
    {
        bool mResult;
        bool mCloses;
        bool mClosed;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false},
                          Case{true, false, false}, Case{false, false, false}})
    {
        popup.SetType(6);
        // Set after SetType, because a reset puts the plain "Ok" back on the row. The case is
        // captured by value since the popup keeps the callback beyond this statement, and the
        // counter by reference so that the runs add up.
        popup.SetRowCallback(0, [&runs, c] { ++runs; return c.mResult; }, c.mCloses);
        popup.Show();
        popup.onSmartComponentClicked(*popup.mButtons[0].mButton, Click(*popup.mButtons[0].mButton));
        EXPECT_EQ(popup.isVisible(), !c.mClosed) << c.mResult << c.mCloses;
        // Three of the four cases leave the popup open, so it is hidden here to give the next case
        // the same start.
        popup.Hide();
    }
    // The callback ran in every case, also where the popup stayed open: the closing flag decides
    // about closing, not about running.
    EXPECT_EQ(runs, 4);

    // "close-on-click" is set, yet a press on the panel leaves the popup open.
    popup.Show();
    ::Talvesk::Test::MouseSynth(popup.GetPanel()).Down({3.0f, 3.0f});
    EXPECT_TRUE(popup.isVisible());
    // A click on anything that is not a button changes nothing.
    popup.onSmartComponentClicked(*popup.mTitle, Click(*popup.mTitle));
    EXPECT_TRUE(popup.isVisible());
}

// The check box action needs three things together: the box active, ticked, and the pressed
// button's index in mCheckBoxButtons. The second case lacks the tick; in the third, button 1 is
// not in the list {0}.
TEST_F(PopupsTest, TickedCheckBoxRunsItsActionAfterListedButtonsOnly)
{
    auto& popup = Get<MessagePopup>("MessagePopup");
    struct Case
    {
        bool mTicked;
        int32_t mButton;
        const char* mExpected;
    };
    for (const Case& c : {Case{true, 0, "action,check"}, Case{false, 0, "action"},
                          Case{true, 1, "action"}})
    {
        // Both callbacks append to this one string, so "action,check" proves the order as well as
        // the fact that both ran. They hold a reference to it and must not run after this round.
        std::string log;
        popup.SetType(5);
        // SetType has just hidden the second button, which the third case presses.
        popup.SetRowVisible(1, true);
        popup.SetRowCallback(c.mButton, [&log] { log += "action"; return true; }, true);
        // The check box is set up after SetType, which would otherwise clear the active flag and
        // the button list again.
        popup.mCheckBoxActive = true;
        popup.mCheckBoxButtons = {0};
        popup.mCheckBoxAction = [&log] { log += ",check"; return true; };
        popup.mCheckBox->SetToggleState(c.mTicked);
        IButton& button = *popup.mButtons[static_cast<size_t>(c.mButton)].mButton;
        popup.onSmartComponentClicked(button, Click(button));
        EXPECT_EQ(log, c.mExpected) << c.mTicked << " " << c.mButton;
    }
}

// A description is refused either for the popup's own title or for its parts. In the second case
// the title is fine and the Title part exists, so the absent Message part causes the error.
TEST_F(PopupsTest, NameWithoutTheTypeAndMissingPartsRefuseTheDescription)
{
    struct Case
    {
        const char* mChildren;
        const char* mTitle;
        const char* mError;
    };
    const Case cases[] = {
        {"", "Popup", "Popup title must have the format \"<some optional string> MessagePopup\""},
        {"<smartcomponent title=\"X MessagePopup Title\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>",
         "X MessagePopup", "Missing mandatory component in IMessagePopup"},
    };
    for (const Case& c : cases)
    {
        // A new rig for each case, so that the error read below belongs to this build and not to
        // the one before.
        UIBuilderRig rig;
        const std::string text = DeclarativeUI::Description(DeclarativeUI::Components(
            std::string("<message-popup title=\"") + c.mTitle +
            "\" x=\"0\" y=\"0\" w=\"50\" h=\"50\">" + c.mChildren + "</message-popup>"));
        EXPECT_FALSE(rig.BuildText(text));
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mError), std::string::npos)
            << rig.mBuilder->GetLastError();
    }
    // A word, a space and the type name is accepted.
    UIBuilderRig rig;
    // This description has no buttons and no check box either: Title and Message are the parts a
    // message popup cannot do without.
    EXPECT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<message-popup title=\"Save MessagePopup\" x=\"0\" y=\"0\" w=\"50\" h=\"50\">"
        "<smartcomponent title=\"Save MessagePopup Title\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>"
        "<smartcomponent title=\"Save MessagePopup Message\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>"
        "</message-popup>"))))
        << rig.mBuilder->GetLastError();
}

// A popup whose text measures a fixed height, so that the arithmetic shows exactly.
class MeasuredPopup : public MessagePopup
{
public:
    MeasuredPopup() : MessagePopup("MessagePopup") {}
    float MeasureTextHeight(const juce::String& inText) const override
    {
        // An empty message measures 0, so fitting to it adds no text height; any other text
        // measures 100, whatever its length or the font.
        return inText.isEmpty() ? 0.0f : 100.0f;
    }
};

// Puts a measured popup together in code and brings it to a known state: popup 200 high, message
// 60 high, and buttons 50, 40 and 25 above the bottom edge. FitToMessage then starts from round
// numbers.
struct Layout
{
    SmartComponent mParent{"Parent"};
    MeasuredPopup* mPopup = nullptr;

    Layout(bool inFirstButton, bool inAutoResize)
    {
        mParent.setBounds(0, 0, 400, 400);
        auto popup = std::make_unique<MeasuredPopup>();
        // The plain pointer is taken before release() gives the popup away; mPopup is for access
        // and does not own it.
        mPopup = popup.get();
        mParent.addAndMakeVisible(popup.get());
        mParent.AddChild(popup.release());
        mPopup->setBounds(10, 10, 200, 200);
        Add(std::make_unique<SmartComponent>("MessagePopup Title"), {0, 0, 200, 20});
        Add(std::make_unique<SmartComponent>("MessagePopup Message"), {0, 30, 200, 60});
        // Leaving out the first button tests that the other two are placed without relying on it.
        if (inFirstButton)
            Add(std::make_unique<IButton>("MessagePopup Buttons 1"), {10, 150, 50, 20});
        Add(std::make_unique<IButton>("MessagePopup Buttons 2"), {70, 160, 50, 20});
        Add(std::make_unique<IButton>("MessagePopup Buttons 3"), {130, 175, 50, 20});
        mPopup->mAutoResize = inAutoResize;
        // No builder runs here, so the step that follows the loading of children is called by
        // hand. It must come after the parts are added, since the lines below use the message and
        // buttons it has found.
        mPopup->UpdateAfterChildrenLoading();
        // Back to the declared sizes after the reset's own fit to an empty message.
        mPopup->mResizing = true;
        mPopup->setSize(200, 200);
        mPopup->mMessage->setSize(200, 60);
        const int ys[] = {150, 160, 175};
        // mButtons[0] is null in the layout without a first button, hence the check before moving
        // it.
        for (size_t i = 0; i < 3; ++i)
            if (IButton* button = mPopup->mButtons[i].mButton)
                button->setTopLeftPosition(button->getX(), ys[i]);
        // Lowered before a test calls FitToMessage, which is also expected to leave it false when
        // it is done.
        mPopup->mResizing = false;
        // The part of the popup's height that is not message: 200 - 60 = 140. It is set last so
        // that it matches the sizes just restored.
        mPopup->mExtraHeight = 140;
    }
    // The children are cleared while mParent is still whole, before its own destruction begins.
    ~Layout() { mParent.ClearChildren(); }
    // Gives the bounds twice: to the component itself, and to the popup's record of the child,
    // which a relayout works from.
    void Add(std::unique_ptr<SmartComponent> inChild, juce::Rectangle<int> inBounds)
    {
        SmartComponent* child = inChild.release();
        mPopup->addAndMakeVisible(child);
        mPopup->AddChild(child);
        child->setBounds(inBounds);
        mPopup->SetChildBounds(child, inBounds.getX(), inBounds.getY(), inBounds.getWidth(),
                               inBounds.getHeight());
    }
};

TEST_F(PopupsTest, FitToMessageGrowsByTheMeasuredTextAndKeepsButtonsAtTheBottom)
{
    {
        Layout layout(true, true);
        MeasuredPopup& popup = *layout.mPopup;
        popup.FitToMessage(juce::String("a long message"));
        // trunc(140 x 0.15 + 100) = 121; 121 + 140 = 261.
        EXPECT_EQ(popup.mMessage->getHeight(), 121);
        EXPECT_EQ(popup.getHeight(), 261);
        // Each button keeps its distance from the bottom edge. The first stood at 150 in a popup
        // 200 high, 50 from the bottom, so it moves to 261 - 50 = 211; all three move down by 61.
        EXPECT_EQ(popup.mButtons[0].mButton->getY(), 261 - 50);
        EXPECT_EQ(popup.mButtons[1].mButton->getY(), 261 - 40);
        EXPECT_EQ(popup.mButtons[2].mButton->getY(), 261 - 25);
        EXPECT_EQ(popup.mButtons[2].mButton->getX(), 130);
        // The parent keeps the new bounds: a relayout of the parent does not undo them.
        const DeclarativeUI::ChildRecord* record = layout.mParent.GetChildRecord(&popup);
        ASSERT_NE(record, nullptr);
        // Reads the parent's record rather than the component, because setting just the
        // component's height would last until the next relayout.
        EXPECT_DOUBLE_EQ(record->mUnscaledHeight, 261.0);
        EXPECT_FALSE(popup.mResizing);
    }
    {
        // Without the first button the other two keep their own distances.
        Layout layout(false, true);
        MeasuredPopup& popup = *layout.mPopup;
        // A missing button leaves a null in its own place and does not shift the others, so index
        // 1 is still "Buttons 2".
        EXPECT_EQ(popup.mButtons[0].mButton, nullptr);
        popup.FitToMessage(juce::String("a long message"));
        EXPECT_EQ(popup.mButtons[1].mButton->getY(), 261 - 40);
        EXPECT_EQ(popup.mButtons[2].mButton->getY(), 261 - 25);
    }
    {
        // With mAutoResize off the same long message changes nothing: the message stays 60 high,
        // the popup 200, and the first button at 150.
        Layout layout(true, false);
        MeasuredPopup& popup = *layout.mPopup;
        popup.FitToMessage(juce::String("a long message"));
        EXPECT_EQ(popup.mMessage->getHeight(), 60);
        EXPECT_EQ(popup.getHeight(), 200);
        EXPECT_EQ(popup.mButtons[0].mButton->getY(), 150);
    }
}

TEST_F(PopupsTest, MeasuredTextGrowsWithItsLines)
{
    auto& popup = Get<MessagePopup>("MessagePopup");
    const float one = popup.MeasureTextHeight("word");
    const float three = popup.MeasureTextHeight("word\nword\nword");
    EXPECT_GT(one, 0.0f);
    // Allows half a line for spacing and rounding. If one line measured 20, three would have to
    // lie between 50 and 70, which two or four evenly spaced lines would miss.
    EXPECT_NEAR(three, 3.0f * one, one * 0.5f);
    EXPECT_EQ(popup.MeasureTextHeight(""), 0.0f);
}

// The same text goes in twice, accepted once by the "Ok" button and once by Return. Only the
// button's way trims it.
TEST_F(PopupsTest, TextInputTrimsOnOkOnlyAndEditsAfterHalfASecond)
{
    auto& popup = Get<TextInputPopup>("TextInputPopup");
    EXPECT_EQ(popup.GetFlags(), 1 + 8);
    TextBox& box = *popup.GetTextBox();
    std::vector<std::string> accepted;
    // Returning true accepts the text and lets the popup close; false vetoes it, as tried further
    // down.
    popup.mAcceptCallback = [&](const std::string& inText)
    {
        accepted.push_back(inText);
        return true;
    };
    EXPECT_EQ(TextOf(popup.mButtons[0].mButton), "Ok");
    EXPECT_EQ(TextOf(popup.mButtons[1].mButton), "Cancel");

    popup.Show();
    // The false stops the editor from sending a change message, so the text is placed without
    // setting off listeners.
    box.GetEditor().setText("  Lead  ", false);
    popup.onSmartComponentClicked(*popup.mButtons[0].mButton, Click(*popup.mButtons[0].mButton));
    EXPECT_FALSE(popup.isVisible());
    popup.Show();
    box.GetEditor().setText("  Lead  ", false);
    popup.OnReturnKeyPressed(box);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(accepted, (std::vector<std::string>{"Lead", "  Lead  "}));

    // A refusing callback keeps the popup open with the text unchanged.
    popup.mAcceptCallback = [](const std::string&) { return false; };
    popup.Show();
    popup.onSmartComponentClicked(*popup.mButtons[0].mButton, Click(*popup.mButtons[0].mButton));
    EXPECT_TRUE(popup.isVisible());
    // Pressing "Ok" trims what is passed to the callback, not the box. The text is the one set
    // before Return was pressed, so showing the popup again has not cleared it either.
    EXPECT_EQ(box.GetEditor().getText(), "  Lead  ");

    // Hidden before 500 ms: the box never enters edit mode.
    popup.Hide();
    popup.Show();
    EXPECT_TRUE(popup.IsEditTimerRunning());
    popup.Hide();
    EXPECT_FALSE(popup.IsEditTimerRunning());
    ::Talvesk::Test::PumpMessages(700);
    // 700 ms is longer than the 500 ms delay, so a timer that survived Hide would have fired by
    // now and put the box into edit mode.
    EXPECT_FALSE(box.IsEditing());

    popup.Show();
    // Waits for the timer to stop instead of for a fixed time; by then the box must have entered
    // edit mode.
    EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] { return !popup.IsEditTimerRunning(); }));
    EXPECT_TRUE(box.IsEditing());
    popup.Hide();
    EXPECT_FALSE(box.IsEditing());
}

// Escape and the Cancel button both close the popup, but they are not the same: Escape reports the
// key as handled and leaves the cancel callback alone.
TEST_F(PopupsTest, TextInputCancelCallbackRunsOnlyThroughCancel)
{
    auto& popup = Get<TextInputPopup>("TextInputPopup");
    int cancels = 0;
    popup.SetCancelCallback([&] { ++cancels; });
    popup.Show();
    EXPECT_TRUE(popup.OnEscapeKeyPressed(*popup.GetTextBox()));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(cancels, 0);
    popup.Show();
    popup.onSmartComponentClicked(*popup.mButtons[1].mButton, Click(*popup.mButtons[1].mButton));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(cancels, 1);
    // An empty callback just closes.
    popup.SetCancelCallback({});
    popup.Show();
    popup.onSmartComponentClicked(*popup.mButtons[1].mButton, Click(*popup.mButtons[1].mButton));
    EXPECT_FALSE(popup.isVisible());
    // A press beside it does nothing, whatever "close-on-click" says.
    popup.Show();
    ::Talvesk::Test::MouseSynth(popup.GetPanel()).Down({3.0f, 3.0f});
    EXPECT_TRUE(popup.isVisible());
}

// In this popup "Cancel" sits in the first row, where the message popup has its "Ok". It closes
// first with no callback set, then with one that counts.
TEST_F(PopupsTest, ProgressCancelHidesWithOrWithoutCallbackUntilAReset)
{
    auto& popup = Get<ProgressBarPopup>("ProgressBarPopup");
    EXPECT_EQ(popup.GetFlags(), 1 + 8);
    ASSERT_NE(popup.GetProgressBar(), nullptr);
    IButton& cancel = *popup.mButtons[0].mButton;
    EXPECT_EQ(TextOf(&cancel), "Cancel");
    popup.Show();
    popup.onSmartComponentClicked(cancel, Click(cancel));
    EXPECT_FALSE(popup.isVisible());
    int cancels = 0;
    popup.mCancelCallback = [&] { ++cancels; };
    popup.Show();
    ::Talvesk::Test::MouseSynth(popup.GetPanel()).Down({3.0f, 3.0f});
    EXPECT_TRUE(popup.isVisible());
    popup.onSmartComponentClicked(cancel, Click(cancel));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(cancels, 1);
    // A reset by an owner gives back a plain closing "Ok".
    popup.SetType(6);
    popup.Show();
    // The reference still names the same button; the reset has changed its text and action. The
    // count stays at 1, which shows that the cancel callback is no longer reached from it.
    popup.onSmartComponentClicked(cancel, Click(cancel));
    EXPECT_EQ(TextOf(&cancel), "Ok");
    EXPECT_EQ(cancels, 1);

    UIBuilderRig rig;
    // Title and Message are present, so the build gets past the check for the common parts and
    // fails on the progress bar.
    EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<progressbar-popup title=\"ProgressBarPopup\" x=\"0\" y=\"0\" w=\"50\" h=\"50\">"
        "<smartcomponent title=\"ProgressBarPopup Title\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>"
        "<smartcomponent title=\"ProgressBarPopup Message\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>"
        "</progressbar-popup>"))));
    EXPECT_NE(rig.mBuilder->GetLastError().find("Missing mandatory ProgressBar in ProgressBarPopup"),
              std::string::npos);
}

// Init looks the popups up by name among the shared components and keeps plain pointers to them,
// null where the name or the type does not fit.
TEST_F(PopupsTest, HelperFindsThePopupsAndShowsInfo)
{
    PopupsHelper helper;
    helper.Init(mRig.mBuilder->GetShared());
    // An ASSERT, since the pointer is dereferenced below and going on with a null would crash the
    // test run.
    ASSERT_EQ(helper.mMessagePopup, &Get<MessagePopup>("MessagePopup"));
    EXPECT_EQ(helper.mTextInputPopup, &Get<TextInputPopup>("TextInputPopup"));
    EXPECT_EQ(helper.mProgressBarPopup, &Get<ProgressBarPopup>("ProgressBarPopup"));
    helper.ShowInfoPopup("Saved", "Preset stored");
    MessagePopup& popup = *helper.mMessagePopup;
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(TextOf(popup.mTitle), "Saved");
    EXPECT_TRUE(popup.mMessage->isVisible());
    EXPECT_EQ(TextOf(popup.mMessage), "Preset stored");
    EXPECT_EQ(TextOf(popup.mButtons[0].mButton), "Ok");
    popup.onSmartComponentClicked(*popup.mButtons[0].mButton, Click(*popup.mButtons[0].mButton));
    EXPECT_FALSE(popup.isVisible());
    helper.ShowInfoPopup("Title only", "");
    // An empty message keeps the message part hidden, although the call before had made it
    // visible.
    EXPECT_FALSE(popup.mMessage->isVisible());

    // A prefix names another progress popup; one of another type stays null.
    PopupsHelper prefixed;
    // The prefix has to be set before Init, which uses it to form the name it looks for.
    prefixed.mNamePrefix = "Other";
    prefixed.Init(mRig.mBuilder->GetShared());
    EXPECT_EQ(prefixed.mProgressBarPopup, nullptr);
    DeclarativeUI::SShared empty;
    // The key is the right one but the component under it is no MessagePopup, so the lookup
    // succeeds and the type check must give null.
    empty.mComponents["MessagePopup"] = mRig.Find("Field");
    PopupsHelper wrongType;
    wrongType.Init(empty);
    EXPECT_EQ(wrongType.mMessagePopup, nullptr);
    // There is nothing to compare: the call passes by returning quietly with no popup to show.
    wrongType.ShowInfoPopup("Nothing", "happens");
}

// The combobox popup over a stand-in combobox with a text box, built in code.
struct ComboboxPopupRig
{
    SmartComponent mParent{"Parent"};
    BrowserComboboxMessagePopup* mPopup = nullptr;
    BrowserCombobox* mCombobox = nullptr;
    TextBox* mBox = nullptr;

    // Only assembles the parts. UpdateAfterChildrenLoading is left to the tests, because without a
    // combobox it throws and one test wants to catch that.
    explicit ComboboxPopupRig(bool inWithCombobox = true)
    {
        mParent.setBounds(0, 0, 400, 300);
        auto popup = std::make_unique<BrowserComboboxMessagePopup>("Pack BrowserComboboxMessagePopup");
        mPopup = popup.get();
        mParent.addAndMakeVisible(popup.get());
        mParent.AddChild(popup.release());
        mPopup->setBounds(50, 50, 200, 120);
        Add(*mPopup, std::make_unique<SmartComponent>("Pack BrowserComboboxMessagePopup Title"));
        Add(*mPopup, std::make_unique<SmartComponent>("Pack BrowserComboboxMessagePopup Message"));
        for (int i = 1; i <= 3; ++i)
            Add(*mPopup, std::make_unique<IButton>("Pack BrowserComboboxMessagePopup Buttons " +
                                                   std::to_string(i)));
        if (inWithCombobox)
        {
            // The combobox is found by a fixed name of its own, unlike the title, message and
            // buttons, whose titles start with the popup's full title.
            auto combobox = std::make_unique<BrowserCombobox>(
                BrowserComboboxMessagePopup::kComboboxName);
            mCombobox = combobox.get();
            Add(*mPopup, std::move(combobox));
            TextBoxAttributes attributes;
            attributes.mEditable = true;
            auto box = std::make_unique<TextBox>("Pack Name", attributes);
            mBox = box.get();
            Add(*mCombobox, std::move(box));
            // Linked by hand, as no builder loads the combobox here. The popup reads the typed
            // text from this box.
            mCombobox->mTextBox = mBox;
        }
    }
    ~ComboboxPopupRig() { mParent.ClearChildren(); }
    // Takes the target as a parameter because the text box goes into the combobox and not into the
    // popup. All children get the same bounds, as no test using this rig checks the layout.
    static void Add(SmartComponent& ioTo, std::unique_ptr<SmartComponent> inChild)
    {
        SmartComponent* child = inChild.release();
        ioTo.addAndMakeVisible(child);
        ioTo.AddChild(child);
        child->setBounds(0, 0, 40, 20);
    }
};

// Both names reach the popup's own creation, which here asks for its combobox.
TEST_F(PopupsTest, TheComboboxPopupIsBuiltUnderItsNameAndItsOlderOne)
{
    // Each description leaves out the combobox. The error names the popup type, which shows that
    // the element reached the right creation code; an unknown element would fail differently.
    for (const std::string element : {"combobox-popup", "browsercombobox-message-popup"})
    {
        UIBuilderRig rig;
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<" + element + " title=\"Pack BrowserComboboxMessagePopup\" x=\"0\" y=\"0\" w=\"50\" h=\"50\">"
            "<smartcomponent title=\"Pack BrowserComboboxMessagePopup Title\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>"
            "<smartcomponent title=\"Pack BrowserComboboxMessagePopup Message\" x=\"0\" y=\"0\" w=\"5\" "
            "h=\"5\"/></" + element + ">"))));
        EXPECT_NE(rig.mBuilder->GetLastError().find("Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup"),
                  std::string::npos)
            << element << ": " << rig.mBuilder->GetLastError();
    }
}

TEST_F(PopupsTest, ComboboxPopupPassesTheTypedTextOrTheDefault)
{
    ComboboxPopupRig rig;
    BrowserComboboxMessagePopup& popup = *rig.mPopup;
    popup.UpdateAfterChildrenLoading();
    EXPECT_EQ(popup.GetFlags(), 2 + 8 + 16);
    std::vector<std::string> chosen;
    // This callback returns nothing, unlike the text-input popup's, so it cannot refuse a text and
    // keep the popup open.
    popup.mAcceptCallback = [&](const std::string& inText) { chosen.push_back(inText); };
    // Used when the box is empty, so the first "Ok" below passes "User" and the second passes the
    // typed "Pads".
    popup.mDefaultText = "User";

    popup.Show();
    IButton& ok = *popup.mButtons[0].mButton;
    popup.onSmartComponentClicked(ok, Click(ok));
    EXPECT_FALSE(popup.isVisible());
    popup.Show();
    rig.mBox->GetEditor().setText("Pads", false);
    popup.onSmartComponentClicked(ok, Click(ok));
    // Return in the box accepts and closes; with Shift it is an ordinary key.
    popup.Show();
    rig.mBox->GetEditor().setText("Keys", false);
    popup.OnReturnKeyPressed(*rig.mBox);
    EXPECT_FALSE(popup.isVisible());
    popup.Show();
    // Return pressed on the popup itself, not in the box. Showing it again has kept the text, so
    // "Keys" is passed a second time.
    EXPECT_TRUE(popup.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(popup.isVisible());
    popup.Show();
    popup.keyPressed(juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE(popup.isVisible());
    // Five shows but four entries: Shift with Return added nothing and left the popup open, and
    // the next steps rely on that.
    EXPECT_EQ(chosen, (std::vector<std::string>{"User", "Pads", "Keys", "Keys"}));

    // A third button and a press beside the popup do nothing; Escape closes.
    IButton& third = *popup.mButtons[2].mButton;
    // Made visible so that the click is ignored for being on the third button and not for being on
    // a hidden one.
    third.setVisible(true);
    popup.onSmartComponentClicked(third, Click(third));
    ::Talvesk::Test::MouseSynth(popup.GetPanel()).Down({3.0f, 3.0f});
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(popup.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(PopupsTest, ComboboxPopupRestrictsInputAndEditsAfterHalfASecond)
{
    ComboboxPopupRig rig;
    BrowserComboboxMessagePopup& popup = *rig.mPopup;
    popup.UpdateAfterChildrenLoading();
    juce::TextEditor& editor = rig.mBox->GetEditor();
    editor.setText("", false);
    // insertTextAtCaret runs the editor's input filter as typing does, whereas setText bypasses
    // it. The slash is dropped and its neighbours stay.
    editor.insertTextAtCaret("a/b");
    EXPECT_EQ(editor.getText(), "ab");
    editor.setText("", false);
    editor.insertTextAtCaret(juce::String::repeatedString("x", 40));
    // Of 40 inserted characters the first 32 are kept: a text that is too long is cut, not
    // refused.
    EXPECT_EQ(editor.getText().length(), 32);

    popup.Show();
    EXPECT_TRUE(popup.IsEditTimerRunning());
    EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] { return !popup.IsEditTimerRunning(); }));
    EXPECT_TRUE(rig.mBox->IsEditing());
    popup.Hide();

    ComboboxPopupRig without(false);
    try
    {
        without.mPopup->UpdateAfterChildrenLoading();
        // FAIL ends the test by returning, not by throwing, so the handler below does not catch
        // it.
        FAIL() << "no exception";
    }
    catch (const CException& inError)
    {
        EXPECT_NE(std::string(inError.what())
                      .find("Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup"),
                  std::string::npos);
    }
}

// Covers the three kinds of thrown value: a bare character string, a standard exception and the
// library's own. Each must end in the log with its text and stop at the handler.
TEST_F(PopupsTest, ThrowingActionsAreLoggedAndNeverLeaveTheHandler)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    auto& popup = Get<MessagePopup>("MessagePopup");
    auto& input = Get<TextInputPopup>("TextInputPopup");
    struct Case
    {
        // The lambdas below spell out "-> bool" for this type: a body that just throws would be
        // deduced as void, which does not convert.
        std::function<bool()> mAction;
        const char* mLogged;
    };
    const Case cases[] = {
        {[]() -> bool { throw "plain text"; }, "plain text"},
        {[]() -> bool { throw std::runtime_error("standard error"); }, "standard error"},
        {[]() -> bool { throw CException("configuration error", "here", 1); }, "configuration error"},
    };
    for (const Case& c : cases)
    {
        popup.SetType(6);
        // The row is a closing one, so when the popup is still open afterwards, the exception is
        // the reason: a throwing action counts like one that returned false.
        popup.SetRowCallback(0, c.mAction, true);
        popup.Show();
        EXPECT_NO_THROW(popup.onSmartComponentClicked(*popup.mButtons[0].mButton,
                                                      Click(*popup.mButtons[0].mButton)));
        EXPECT_TRUE(popup.isVisible());
        EXPECT_EQ(log.Matching(c.mLogged).size(), 1u) << c.mLogged;
        popup.Hide();
    }
    // The accept callback gets the same treatment on the Return key's way, which does not pass
    // through the button handler.
    input.mAcceptCallback = [](const std::string&) -> bool { throw std::runtime_error("refused"); };
    input.Show();
    EXPECT_NO_THROW(input.OnReturnKeyPressed(*input.GetTextBox()));
    EXPECT_TRUE(input.isVisible());
    EXPECT_EQ(log.Matching("refused").size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Dialogs
