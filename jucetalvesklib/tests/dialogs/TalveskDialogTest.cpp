// Dialogs in windows of their own on the program's virtual X server: button layout, results of
// the asynchronous modal state (button index, -1 for Escape and the close button), the name
// check of the OK/cancel form, non-modal closing, a dialog deleted while open, and pictures of
// the window measured for size, background and text.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "jucetalvesklib/src/dialogs/OkCancelDialog.h"
#include "jucetalvesklib/src/dialogs/TalveskDialog.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/DesktopWindows.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
namespace
{
namespace T = ::Talvesk::Test;

// Shared state of the dialog tests. mResult stays empty until the callback given in Open has run,
// so an empty value means "not answered yet" and is distinct from the answers -1 and 0. The
// private base is constructed before the members, so it is in force by the time mEditor is
// created.
class DialogFocusTest : public ::testing::Test, private T::DesktopWindowsAllowed
{
protected:
    // Skipping here keeps the test body from running, but gtest still calls TearDown. That is
    // harmless, since removeFromDesktop does nothing for a component that has no window.
    void SetUp() override
    {
        if (!T::DesktopWindowsAllowed::HasDisplay())
            GTEST_SKIP() << "no display";
        // PanelCoversTheParentWhileOpen expects the panel to have exactly this size, so the two
        // places must change together.
        mEditor.setBounds(0, 0, 800, 600);
        mEditor.addToDesktop(0);
        mEditor.setVisible(true);
    }
    void TearDown() override { mEditor.removeFromDesktop(); }

    // Shows inDialog modally; the result lands in mResult.
    void Open(TalveskDialog& ioDialog)
    {
        // Cleared before showing, because the table tests call Open once per case and
        // WaitForResult would otherwise return at once with the previous case's answer. The ASSERT
        // below leaves just this helper when it fails, not the test that called it.
        mResult.reset();
        ioDialog.Show([this](int inResult) { mResult = inResult; });
        ASSERT_TRUE(ioDialog.IsOpen());
    }
    // Runs the message loop until the callback has stored a result. Callers assert on the returned
    // bool before they dereference mResult.
    bool WaitForResult()
    {
        return T::PumpUntil([this] { return mResult.has_value(); });
    }

    // Must stay ahead of mEditor: members are built in this order and destroyed in reverse, so
    // JUCE is running for the whole life of the component.
    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SmartComponent mEditor{"Editor"};
    std::optional<int> mResult;
};

// The last button ends 20 short of the right edge, and 20 separates neighbours. Three buttons of
// 80 step by 100, so the last is at 500 and ends at 580 of 600. Seven are narrowed to 65 and step
// by 85: 5 + 6 * 85 = 515, and 515 + 65 = 580. The row starts at 130 - 27 = 103 and, being 22
// high, ends 5 above the bottom.
TEST_F(DialogFocusTest, ButtonsShareTheRowFromTheRight)
{
    struct Case
    {
        int mCount;
        int mWidth;
        std::vector<int> mX;
    };
    for (const Case& c : {Case{3, 80, {300, 400, 500}},
                          Case{7, 65, {5, 90, 175, 260, 345, 430, 515}}, Case{1, 80, {500}}})
    {
        TalveskDialog dialog("D", 600, 130, nullptr, false);
        for (int i = 0; i < c.mCount; ++i)
            dialog.AddButton("B" + juce::String(i), nullptr);
        // Measured after the whole row has been added, because a button's place depends on the
        // final count: button 0 is at 500 when alone but at 300 among three.
        for (int i = 0; i < c.mCount; ++i)
        {
            const juce::Rectangle<int> bounds = dialog.GetButton(static_cast<size_t>(i))->getBounds();
            EXPECT_EQ(bounds, juce::Rectangle<int>(c.mX[static_cast<size_t>(i)], 130 - 27, c.mWidth, 22))
                << c.mCount << " buttons, button " << i;
        }
    }
}

// Rows are 5 apart. The description runs from 5 to 45, so the first field starts at 50; that one
// is 25 high and ends at 75, so the second starts at 80. Fields leave 100 free on both sides of
// the 600 wide dialog.
TEST_F(DialogFocusTest, FieldsStackBelowTheDescriptionAndTheLastSetsTheEditLength)
{
    TalveskDialog dialog("D", 600, 200, nullptr, false);
    dialog.SetDescription("Name it", 40);
    EXPECT_EQ(dialog.GetDescription().getBounds(), juce::Rectangle<int>(10, 5, 580, 40));
    dialog.AddTextEditor("first", "First", "a", 25, 16, nullptr);
    EXPECT_EQ(dialog.GetEditLength(), 16);
    dialog.AddTextEditor("second", "Second", "b", 30, 40, nullptr);
    EXPECT_EQ(dialog.GetEditLength(), 40);
    EXPECT_EQ(dialog.GetTextField(0)->getBounds(), juce::Rectangle<int>(100, 50, 400, 25));
    EXPECT_EQ(dialog.GetTextField(1)->getBounds(), juce::Rectangle<int>(100, 80, 400, 30));
    // An empty text collapses the label to no size, although it was given a height of 40 before.
    dialog.SetDescription("");
    EXPECT_EQ(dialog.GetDescription().getWidth(), 0);
    EXPECT_EQ(dialog.GetDescription().getHeight(), 0);
    // Unknown or not yet collected values are logged and empty.
    EXPECT_EQ(dialog.GetAttributeValue("first"), "");
}

// Button indexes follow the form's fixed order: 0 is "Don't show this again", 1 is Cancel and 2 is
// Ok. Escape has two meanings: on the window it answers -1 like the close button, while inside a
// text field it acts as Cancel and answers 1.
TEST_F(DialogFocusTest, OkCancelResultsFromButtonsEscapeAndTheCloseButton)
{
    struct Case
    {
        const char* mWhat;
        std::function<void(OkCancelDialog&)> mAct;
        // The expected answer. The fixture's member of the same name holds the real one, hence the
        // comparison of *mResult with c.mResult below.
        int mResult;
    };
    const Case cases[] = {
        {"Ok", [](OkCancelDialog& inD) { inD.GetButton(2)->triggerClick(); }, 2},
        {"Cancel", [](OkCancelDialog& inD) { inD.GetButton(1)->triggerClick(); }, 1},
        {"close button", [](OkCancelDialog& inD) { inD.GetWindow()->closeButtonPressed(); }, -1},
        {"Escape on the window",
         [](OkCancelDialog& inD)
         { static_cast<juce::Component*>(inD.GetWindow())->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); },
         -1},
        {"Hide", [](OkCancelDialog& inD) { inD.Hide(); }, -1},
        {"Don't show again",
         [](OkCancelDialog& inD)
         {
             // This button is hidden by default, so the case shows it first, as a user could not
             // click it otherwise.
             inD.GetButton(0)->setVisible(true);
             inD.GetButton(0)->triggerClick();
         },
         0},
        {"Escape in a field",
         [](OkCancelDialog& inD)
         { inD.GetTextField(0)->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); },
         1},
    };
    for (const Case& c : cases)
    {
        int okRuns = 0;
        // The arguments after the Ok callback are the Ok and Cancel captions, the Cancel callback
        // and the caption of button 0. Empty captions select the defaults.
        OkCancelDialog dialog("Ask", "Please choose a new name \nfor this velocity curve",
                              [&okRuns](TalveskDialog*) { ++okRuns; return true; }, "", "",
                              [](TalveskDialog*) { return true; }, "");
        dialog.AddTextField("name", "Name", "Curve 2");
        Open(dialog);
        // triggerClick posts a message instead of clicking at once, so for the button cases the
        // answer arrives while WaitForResult pumps.
        c.mAct(dialog);
        ASSERT_TRUE(WaitForResult()) << c.mWhat;
        EXPECT_EQ(*mResult, c.mResult) << c.mWhat;
        EXPECT_FALSE(dialog.IsOpen()) << c.mWhat;
        // Whatever closed it, the typed text is collected.
        EXPECT_EQ(dialog.GetAttributeValue("name"), "Curve 2") << c.mWhat;
        // The Ok callback belongs to button 2 alone; the six other ways of closing must leave the
        // counter at 0.
        EXPECT_EQ(okRuns, c.mResult == 2 ? 1 : 0) << c.mWhat;
    }
}

TEST_F(DialogFocusTest, OkCancelTextsAndDefaults)
{
    OkCancelDialog plain("Q", "Sure?", nullptr, "", "", nullptr, "");
    EXPECT_EQ(plain.GetButton(0)->getButtonText(), "Don't show this again");
    EXPECT_EQ(plain.GetButton(1)->getButtonText(), "Cancel");
    EXPECT_EQ(plain.GetButton(2)->getButtonText(), "Ok");
    EXPECT_FALSE(plain.GetButton(0)->isVisible());
    EXPECT_TRUE(plain.GetButton(2)->isVisible());
    EXPECT_EQ(plain.getWidth(), 600);
    EXPECT_EQ(plain.getHeight(), 130);
    EXPECT_EQ(plain.GetSidePadding(), 20);
    // The description is 50 high whatever height is asked.
    EXPECT_EQ(plain.GetDescription().getBounds(), juce::Rectangle<int>(10, 5, 580, 50));
    // Both a larger requested height and an error text leave the label at 50, so the fields below
    // it would not move when a message replaces the question.
    plain.SetDescription("Other", 90);
    EXPECT_EQ(plain.GetDescription().getHeight(), 50);
    plain.ShowError("Bad", true);
    EXPECT_EQ(plain.GetDescription().getHeight(), 50);

    // Captions are passed in the order Ok, Cancel, "don't show", which is the reverse of the
    // button indexes 2, 1, 0.
    OkCancelDialog named("Q", "Sure?", nullptr, "Replace", "Keep", nullptr, "Never ask");
    EXPECT_EQ(named.GetButton(0)->getButtonText(), "Never ask");
    EXPECT_EQ(named.GetButton(1)->getButtonText(), "Keep");
    EXPECT_EQ(named.GetButton(2)->getButtonText(), "Replace");
}

// A refused name leaves the form open: the message replaces the description, Ok is disabled until
// the text changes, and neither the Ok callback nor the modal result is delivered.
TEST_F(DialogFocusTest, OkValidatesEveryFieldAndShowsTheFirstFailureInRed)
{
    struct Case
    {
        const char* mFirst;
        const char* mSecond;
        std::string mMessage;
    };
    // The second text has 26 + 7 = 33 characters, one over the limit. The fourth holds an accented
    // letter as two UTF-8 bytes, so letters outside ASCII count as refused characters. In the last
    // case the first field passes and the second one fails.
    const Case cases[] = {
        {"", nullptr, "Please enter a name for this config"},
        {"abcdefghijklmnopqrstuvwxyzABCDEFG", nullptr,
         "The name's length cannot exceed 32 characters"},
        {"a/b", nullptr, "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
        {"caf\xC3\xA9", nullptr, "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
        {"Fine", "", "Please enter a name for this config"},
    };
    for (const Case& c : cases)
    {
        bool okCalled = false;
        std::string seenFirst;
        OkCancelDialog dialog("Ask", "Name?",
                              [&](TalveskDialog* inDialog)
                              {
                                  okCalled = true;
                                  // Values are collected before the callback runs, so it can read
                                  // what was typed. The last case relies on this when it expects
                                  // "Fine".
                                  seenFirst = inDialog->GetAttributeValue("first");
                                  return true;
                              },
                              "", "", nullptr, "");
        dialog.AddTextField("first", "First", c.mFirst);
        if (c.mSecond != nullptr)
            dialog.AddTextField("second", "Second", c.mSecond);
        Open(dialog);
        // The fields' first change notices arrive before the user can click.
        T::PumpMessages(50);
        // Called directly, so validation runs at once and not through a posted click. The pumping
        // that follows gives a wrongly sent result time to show up before its absence is checked.
        dialog.buttonClicked(dialog.GetButton(2));
        T::PumpMessages(20);
        EXPECT_FALSE(mResult.has_value()) << c.mFirst;
        EXPECT_TRUE(dialog.IsOpen()) << c.mFirst;
        EXPECT_FALSE(okCalled);
        EXPECT_EQ(dialog.GetDescription().getText().toStdString(), c.mMessage) << c.mFirst;
        EXPECT_EQ(dialog.GetDescription().findColour(juce::Label::textColourId),
                  juce::Colour(0xFFFF0000u));
        EXPECT_FALSE(dialog.GetButton(2)->isEnabled());
        // The first field's value is collected even when the second fails.
        EXPECT_EQ(dialog.GetAttributeValue("first"), c.mFirst);

        // Typing a valid name enables "Ok" again and it is accepted.
        juce::TextEditor& field = *dialog.GetTextField(c.mSecond != nullptr ? 1 : 0);
        // The second argument asks for a change notice, which is what enables Ok again. JUCE posts
        // that notice, so the test has to pump for it.
        field.setText("Good", true);
        EXPECT_TRUE(T::PumpUntil([&] { return dialog.GetButton(2)->isEnabled(); })) << c.mFirst;
        // Cases with one field end with Hide, which also proves that the form can still be left
        // after an error. The two-field case goes on to press Ok a second time.
        if (c.mSecond == nullptr)
        {
            dialog.Hide();
            ASSERT_TRUE(WaitForResult());
            continue;
        }
        dialog.buttonClicked(dialog.GetButton(2));
        ASSERT_TRUE(WaitForResult());
        EXPECT_EQ(*mResult, 2);
        EXPECT_TRUE(okCalled);
        EXPECT_EQ(seenFirst, "Fine");
    }
}

// Return on an empty field does nothing, not even show the "Please enter a name" error, so the
// form stays open. With "Lead" typed it counts as Ok and answers 2.
TEST_F(DialogFocusTest, ReturnInAFieldClicksOkOnlyWithText)
{
    OkCancelDialog dialog("Ask", "Name?", [](TalveskDialog*) { return true; }, "", "", nullptr, "");
    dialog.AddTextField("name", "Name", "");
    Open(dialog);
    juce::TextEditor& field = *dialog.GetTextField(0);
    dialog.textEditorReturnKeyPressed(field);
    T::PumpMessages(50);
    EXPECT_FALSE(mResult.has_value());
    field.setText("Lead", true);
    dialog.textEditorReturnKeyPressed(field);
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(*mResult, 2);
}

// A button callback's return value decides whether a modal dialog closes: false keeps it open with
// no result, true ends it with that button's index, here 1.
TEST_F(DialogFocusTest, FalseCallbackKeepsTheDialogOpen)
{
    TalveskDialog dialog("D", 300, 100, nullptr, false);
    int clicks = 0;
    dialog.AddButton("Stay", [&clicks](TalveskDialog*) { ++clicks; return false; });
    dialog.AddButton("Go", [](TalveskDialog*) { return true; });
    Open(dialog);
    dialog.GetButton(0)->triggerClick();
    EXPECT_TRUE(T::PumpUntil([&] { return clicks == 1; }));
    // The click has been counted by now; pumping on lets a close that it might have caused arrive
    // before the dialog is checked as still open.
    T::PumpMessages(30);
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_FALSE(mResult.has_value());
    dialog.GetButton(1)->triggerClick();
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(*mResult, 1);
}

TEST_F(DialogFocusTest, PanelCoversTheParentWhileOpen)
{
    auto owned = std::make_unique<TalveskDialog>("Dlg", 300, 100, &mEditor, false);
    TalveskDialog& dialog = *owned;
    // Added as a hidden child, since Show is what makes the dialog visible. The next line gives up
    // ownership, so the test uses the reference taken above from then on.
    mEditor.addChildComponent(owned.get());
    mEditor.AddChild(owned.release());
    // Has to come after the dialog has been put into its parent, because the panel is expected to
    // sit in that same parent.
    dialog.UpdateAfterChildrenLoading();
    EXPECT_EQ(dialog.GetPanel().getParentComponent(), &mEditor);
    EXPECT_EQ(dialog.GetPanel().getName(), "Dlg_TransparentPanel");
    T::SignalProbe probe;
    // The probe is attached before Open so that IsVisible is caught. Hide passes through the same
    // path as the close button, which is why ButtonClosePressed appears between the two visibility
    // signals.
    ASSERT_TRUE(probe.Watch<void()>(dialog, "IsVisible"));
    ASSERT_TRUE(probe.Watch<void()>(dialog, "IsNotVisible"));
    ASSERT_TRUE(probe.Watch<void()>(dialog, "ButtonClosePressed"));
    Open(dialog);
    EXPECT_TRUE(dialog.GetPanel().isVisible());
    EXPECT_EQ(dialog.GetPanel().getBounds(), juce::Rectangle<int>(0, 0, 800, 600));
    dialog.Hide();
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(*mResult, -1);
    EXPECT_FALSE(dialog.GetPanel().isVisible());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"IsVisible", "ButtonClosePressed", "IsNotVisible"}));
    mEditor.ClearChildren();
}

// Without the modal state a callback returning true does not close the dialog, so "Apply" can be
// pressed repeatedly. Closing the window still collects the fields: the value is "8", the text
// typed after the click, not the initial "7".
TEST_F(DialogFocusTest, NonModalButtonsDoNotCloseAndClosingCollects)
{
    TalveskDialog dialog("D", 300, 100, nullptr, false);
    dialog.SetModal(false);
    int clicks = 0;
    dialog.AddButton("Apply", [&clicks](TalveskDialog*) { ++clicks; return true; });
    dialog.AddTextEditor("value", "Value", "7", 25, 10, nullptr);
    T::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void()>(dialog, "IsNotVisible"));
    dialog.Show();
    ASSERT_TRUE(dialog.IsOpen());
    dialog.GetButton(0)->triggerClick();
    EXPECT_TRUE(T::PumpUntil([&] { return clicks == 1; }));
    EXPECT_TRUE(dialog.IsOpen());
    dialog.GetTextField(0)->setText("8", true);
    dialog.GetWindow()->closeButtonPressed();
    EXPECT_TRUE(T::PumpUntil([&] { return !dialog.IsOpen(); }));
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"IsNotVisible"});
    EXPECT_EQ(dialog.GetAttributeValue("value"), "8");
}

TEST_F(DialogFocusTest, AnswerOfADeletedDialogIsDropped)
{
    bool answered = false;
    auto dialog = std::make_unique<OkCancelDialog>("Gone", "Sure?", nullptr, "", "", nullptr, "");
    dialog->Show([&answered](int) { answered = true; });
    ASSERT_TRUE(dialog->IsOpen());
    // Destroyed while its modal state is still running. The pumping afterwards gives a late answer
    // the chance to arrive, and the callback must stay silent.
    dialog.reset();
    T::PumpMessages(200);
    EXPECT_FALSE(answered);

    // The same with the scripted presenter answering after the dialog went.
    T::ScriptedDialogs scripted;
    auto second = std::make_unique<OkCancelDialog>("Gone", "Sure?", nullptr, "", "", nullptr, "");
    second->Show([&answered](int) { answered = true; });
    // The count is 1 because the first dialog was shown before the scripted presenter existed. Its
    // entry outlives the dialog, so Dismiss still succeeds and the answer goes nowhere.
    EXPECT_EQ(scripted.OpenCount(), 1u);
    second.reset();
    EXPECT_TRUE(scripted.Dismiss());
    EXPECT_FALSE(answered);
}

// With the scripted presenter the result is there as soon as buttonClicked returns, so the test
// checks mResult without pumping.
TEST_F(DialogFocusTest, ScriptedPresenterEndsWithTheButtonIndex)
{
    T::ScriptedDialogs scripted;
    OkCancelDialog dialog("Ask", "Sure?", [](TalveskDialog*) { return true; }, "", "", nullptr, "");
    Open(dialog);
    EXPECT_EQ(scripted.EnteredCount(), 1);
    dialog.buttonClicked(dialog.GetButton(1));
    ASSERT_TRUE(mResult.has_value());
    EXPECT_EQ(*mResult, 1);
    EXPECT_EQ(scripted.Results(), std::vector<int>{1});
}

// Distinct from the background by a clear margin in any channel.
bool DiffersFrom(juce::Colour inPixel, juce::Colour inBackground)
{
    // One channel is enough. Against the background used below, whose red is 0x27 or 39, a pixel
    // needs a red of at least 80 to count by that channel; faint smoothing at the edges of letters
    // is left out.
    return std::abs(inPixel.getRed() - inBackground.getRed()) > 40 ||
           std::abs(inPixel.getGreen() - inBackground.getGreen()) > 40 ||
           std::abs(inPixel.getBlue() - inBackground.getBlue()) > 40;
}

TEST_F(DialogFocusTest, PictureShowsTheDialogOnItsBackgroundWithText)
{
    OkCancelDialog dialog("Rename", "Please choose a new name \nfor this velocity curve", nullptr,
                          "", "", nullptr, "");
    dialog.AddTextField("name", "Name", "Curve 2");
    Open(dialog);
    T::PumpMessages(100);
    // Snapshots are painted by the components themselves and not read from the screen. The content
    // is exactly the dialog's 600 by 130, while the window adds its title bar and is therefore
    // taller.
    const juce::Image content = dialog.createComponentSnapshot(dialog.getLocalBounds(), true, 1.0f);
    const juce::Image window =
        dialog.GetWindow()->createComponentSnapshot(dialog.GetWindow()->getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(T::WritePicture(window, "dialogs/okcancel_window.png"));
    ASSERT_TRUE(T::WritePicture(content, "dialogs/okcancel_content.png"));
    EXPECT_EQ(content.getWidth(), 600);
    EXPECT_EQ(content.getHeight(), 130);
    EXPECT_GE(window.getWidth(), 600);
    EXPECT_GT(window.getHeight(), 130);

    const juce::Colour background(0xFF27272Du);
    // The window background shows around the content: a spot left of the buttons, below the
    // field.
    const juce::Point<int> inContent =
        dialog.GetWindow()->getLocalPoint(&dialog, juce::Point<int>(50, 120));
    // The spot is given in dialog coordinates and converted, because the title bar shifts the
    // content inside the window picture. The comparison is exact, so nothing else may be painted
    // there.
    EXPECT_EQ(window.getPixelAt(inContent.x, inContent.y).getARGB(), background.getARGB());
    // Text is drawn in the description area.
    int textPixels = 0;
    const juce::Rectangle<int> description = dialog.GetDescription().getBounds();
    for (int y = description.getY(); y < description.getBottom(); ++y)
        for (int x = description.getX(); x < description.getRight(); ++x)
            if (DiffersFrom(content.getPixelAt(x, y), background))
                ++textPixels;
    EXPECT_GT(textPixels, 50);
    dialog.Hide();
    ASSERT_TRUE(WaitForResult());
}

TEST_F(DialogFocusTest, DescriptionBuildsDialogsAndRequiresTheirTitle)
{
    // Has to run before the builder reads the text, as it makes the two element names known.
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<dialog title=\"Ask\" x=\"0\" y=\"0\" w=\"300\" h=\"100\" window-title=\"Question\" "
        "padding-w=\"30\" edit-length=\"10\" darkening-parent=\"1\" modal=\"0\"/>"
        "<okcanceldialog title=\"Confirm\" x=\"0\" y=\"0\" w=\"300\" h=\"100\" "
        "window-title=\"Sure\" label=\"Replace the preset?\"/>"))))
        << rig.mBuilder->GetLastError();
    // Components are looked up by their title attribute, while GetTitle returns window-title. The
    // two differ here so that a mix-up would fail.
    auto* dialog = dynamic_cast<TalveskDialog*>(rig.Find("Ask"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Question");
    EXPECT_EQ(dialog->GetSidePadding(), 30);
    EXPECT_EQ(dialog->GetEditLength(), 10);
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->GetPanel().getParentComponent(), &rig.mRoot);
    auto* confirm = dynamic_cast<OkCancelDialog*>(rig.Find("Confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->GetTitle(), "Sure");
    EXPECT_EQ(confirm->GetDescription().getText(), "Replace the preset?");
    // The second element names neither modal nor edit-length, so this and the next check show the
    // defaults: modal, and 128 characters.
    EXPECT_TRUE(confirm->IsModal());
    EXPECT_EQ(confirm->GetEditLength(), 128);

    for (const char* element : {"dialog", "okcanceldialog"})
    {
        // A new builder for both elements, so that the error text read below cannot be left over
        // from the previous round.
        DeclarativeUI::UIBuilderRig missing;
        EXPECT_FALSE(missing.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            std::string("<") + element + " title=\"D\" x=\"0\" y=\"0\" w=\"50\" h=\"50\"/>"))));
        EXPECT_NE(missing.mBuilder->GetLastError().find("Attribute (window-title) required not defined"),
                  std::string::npos)
            << element << ": " << missing.mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Dialogs
