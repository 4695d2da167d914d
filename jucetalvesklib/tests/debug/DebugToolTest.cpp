/*
 * Exercises the debug tool's panels, controller and window on real JUCE components, with synthetic
 * mouse events in place of a user. A panel gets its component through SetEditedComponent, either
 * from the test or from DebugController, which listens to the components' mouse events and passes
 * its selection on to the mover and the parameter editor. The text rows are both input and output:
 * a test types into one, then reports Return or lost focus, and reads the effect from the
 * component, the parent's layout record or the rows. The logger is process-wide, so its test puts
 * the "midi" level back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"
#include "jucetalvesklib/src/debug/DebugController.h"
#include "jucetalvesklib/src/debug/DebugSelection.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
using DeclarativeUI::ChildRecord;
using ::Talvesk::Test::MouseSynth;
using Widgets::Slider;
// Shift goes with dragging a component through the mover, Alt with picking one through the
// controller.
constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kAlt = juce::ModifierKeys::altModifier;

class DebugToolTest : public ::testing::Test
{
protected:
    DebugToolTest()
    {
        mParent.setBounds(0, 0, 200, 100);
        mChild = new SmartComponent("child");
        // The first call puts the child into the JUCE hierarchy; AddChild registers it with the
        // parent, whose child record the layout tests read.
        mParent.addAndMakeVisible(mChild);
        mParent.AddChild(mChild);
        mChild->setBounds(10, 10, 50, 40);
    }

    // Only changes the text and sends the change message. Nothing is applied until the test also
    // reports Return or lost focus to the panel.
    void Type(DebugComponentEditor& ioEditor, const std::string& inRow, const std::string& inText)
    {
        ioEditor.GetRow(inRow)->GetEditor().setText(inText, true);
    }

    // Declared first, so that JUCE is initialised before the components are built and shut down
    // after they are destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mParent{"parent"};
    SmartComponent* mChild = nullptr;
};

TEST_F(DebugToolTest, LogLevelEditorSetsTheProcessLoggersCategoryOnThePress)
{
    struct Case
    {
        const char* mCategory;
        const char* mLevel;
        // False when either field is empty: the press must then leave the whole level map as it
        // was, and the two members below are not looked at.
        bool mApplied;
        int mExpected;
        const char* mPrinted;
    };
    const Case cases[] = {
        {"midi", "debug", true, eLogDebug, "[LOG] Setting category midi to level debug"},
        {"kv_debugtool_new", "notice", true, eLogNotice,
         "[LOG] Setting category kv_debugtool_new to level notice"},
        // Outside the logger's names: the "error" level after its notice.
        {"midi", "verbose", true, eLogError, "Log level verbose not existing."},
        {"midi", "assert", true, eLogAssert, "to level assert"},
        {"", "info", false, 0, ""},
        {"midi", "", false, 0, ""},
    };
    CLog& log = CLog::Get();
    // The logger outlives this test, so the level is kept for restoring at the end.
    const auto before = log.GetCategoryLevels();
    LogLevelEditor editor("Log Level Editor");
    editor.setBounds(0, 0, 500, 180);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mCategory) + "/" + c.mLevel);
        // Warning is none of the levels expected below, so a case cannot pass on what the one
        // before it left. The snapshot follows this line because the unapplied cases compare
        // against it.
        log.SetCategoryLevel("midi", eLogWarning);
        const auto levels = log.GetCategoryLevels();
        editor.GetCategoryRow().GetEditor().setText(c.mCategory);
        editor.GetLevelRow().GetEditor().setText(c.mLevel);
        ::testing::internal::CaptureStdout();
        // The press applies the level; its release lands outside the button.
        MouseSynth mouse(editor.GetUpdateButton());
        mouse.Down({5.0f, 5.0f});
        mouse.Up({-50.0f, -50.0f});
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (c.mApplied)
        {
            EXPECT_EQ(log.GetCategoryLevels().at(c.mCategory), c.mExpected);
            EXPECT_NE(printed.find(c.mPrinted), std::string::npos) << printed;
        }
        else
            EXPECT_EQ(log.GetCategoryLevels(), levels);
    }
    // If the category had no level before the test, it is left at warning.
    log.SetCategoryLevel("midi", before.count("midi") != 0 ? before.at("midi") : eLogWarning);
}

// The children's bounds are relative to the editor, so its own y of 430 does not appear in them.
// Below the 50 high title the two rows and the button follow at steps of 40: 50, 90, 130. The rows
// take the editor's full width of 480 although they start at x 50.
TEST_F(DebugToolTest, LogLevelEditorLaysItsRowsAndButtonOut)
{
    LogLevelEditor editor("Log Level Editor");
    editor.setBounds(0, 430, 480, 180);
    EXPECT_EQ(editor.GetTitle().getBounds(), juce::Rectangle<int>(25, 0, 480, 50));
    EXPECT_EQ(editor.GetCategoryRow().getBounds(), juce::Rectangle<int>(50, 50, 480, 40));
    EXPECT_EQ(editor.GetLevelRow().getBounds(), juce::Rectangle<int>(50, 90, 480, 40));
    EXPECT_EQ(editor.GetUpdateButton().getBounds(), juce::Rectangle<int>(150, 130, 250, 40));
    // The displayed title is fixed and differs from the component name passed to the constructor.
    EXPECT_EQ(editor.GetTitle().GetText(), "Log Level Updater");
    EXPECT_EQ(editor.GetUpdateButton().GetText(), "Update log level");
}

// Return evaluates the fields and sets the bounds from them. The fields that were not typed in
// still hold the values filled in by SetEditedComponent, so "10+20" in x changes only x, from 10
// to 30.
TEST_F(DebugToolTest, MoverFieldsAreArithmeticAndAMistypedFieldKeepsTheBounds)
{
    struct Case
    {
        const char* mRow;
        const char* mText;
        juce::Rectangle<int> mBounds;
    };
    const Case cases[] = {
        {"x", "10+20", {30, 10, 50, 40}},     {"y", "7/2", {10, 3, 50, 40}}, // truncated
        {"w", "", {10, 10, 0, 40}},                                          // an empty field is 0
        {"h", "-7/2", {10, 10, 50, -3}},                                     // toward zero
        {"x", "12)", {10, 10, 50, 40}},       // refused: the component stays
        {"title", "other", {10, 10, 50, 40}}, // the name is not applied
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mRow) + "=" + c.mText);
        mChild->setBounds(10, 10, 50, 40);
        // A fresh mover per case, so no text typed for an earlier case is left in its fields.
        SmartComponentMover mover("Component Mover");
        mover.SetEditedComponent(mChild);
        EXPECT_EQ(mover.GetRow("x")->GetEditor().getText(), "10");
        Type(mover, c.mRow, c.mText);
        mover.textEditorReturnKeyPressed(mover.GetRow(c.mRow)->GetEditor());
        const juce::Rectangle<int> expected =
            c.mBounds.getHeight() < 0 ? juce::Rectangle<int>(10, 10, 50, 0) : c.mBounds;
        // The toolkit keeps sizes at 0 or above.
        EXPECT_EQ(mChild->getBounds(), expected);
        EXPECT_EQ(mChild->getName(), "child");
    }
    // Read directly, a malformed field throws a CException. The Return handler, given the same
    // text in the loop above, lets no exception out and keeps the bounds.
    SmartComponentMover reader("Component Mover");
    Type(reader, "x", "12)");
    try
    {
        reader.EvaluateAttributeRow("x");
        ADD_FAILURE() << "no error";
    }
    catch (const CException& inError)
    {
        EXPECT_NE(std::string(inError.what()).find("Unknown character or missing operator"),
                  std::string::npos)
            << inError.what();
    }
    // An unknown row name yields 0 and no error.
    EXPECT_EQ(reader.EvaluateAttributeRow("absent"), 0);

    // No edited component: Return and the arrows do nothing, the fields are empty.
    SmartComponentMover idle("Component Mover");
    idle.SetEditedComponent(nullptr);
    Type(idle, "x", "99");
    idle.textEditorReturnKeyPressed(idle.GetRow("x")->GetEditor());
    // False tells JUCE that the key was not used, so it can be offered to other components.
    EXPECT_FALSE(idle.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(mChild->getPosition(), juce::Point<int>(10, 10));
}

// The child moves by the distance from the press: from (5, 5) to (35, 25) is 30 and 20, which
// takes it from (10, 10) to (40, 30). The result is held between 0 and the parent's size less the
// child's, here 150 and 60.
TEST_F(DebugToolTest, MoverDragsWithShiftInsideTheParentAndRecordsTheLayout)
{
    struct Case
    {
        juce::Point<float> mTo;
        int mModifiers;
        juce::Point<int> mPosition;
    };
    const Case cases[] = {
        {{35.0f, 25.0f}, kShift, {40, 30}},
        {{505.0f, 505.0f}, kShift, {150, 60}}, // parent 200 x 100 less the child's size
        {{-95.0f, -95.0f}, kShift, {0, 0}},
        {{35.0f, 25.0f}, 0, {10, 10}}, // without Shift nothing moves
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mTo.toString());
        mChild->setBounds(10, 10, 50, 40);
        SmartComponentMover mover("Component Mover");
        mover.SetEditedComponent(mChild);
        MouseSynth mouse(*mChild);
        mouse.Down({5.0f, 5.0f}, MouseSynth::kLeft | c.mModifiers);
        mouse.Drag(c.mTo, MouseSynth::kLeft | c.mModifiers);
        EXPECT_EQ(mChild->getPosition(), c.mPosition);
        // The x and y fields follow the drag without Return; without Shift they keep the 10 they
        // were filled with.
        EXPECT_EQ(mover.GetRow("x")->GetEditor().getText(), juce::String(c.mPosition.x));
        EXPECT_EQ(mover.GetRow("y")->GetEditor().getText(), juce::String(c.mPosition.y));
        const ChildRecord* record = mParent.GetChildRecord(mChild);
        ASSERT_NE(record, nullptr);
        // The drag also stores the position in the parent's child record as unscaled coordinates,
        // which equal the pixels here. Without Shift the record is not compared.
        if (c.mModifiers == kShift)
        {
            EXPECT_DOUBLE_EQ(record->mUnscaledX, c.mPosition.x);
            EXPECT_DOUBLE_EQ(record->mUnscaledY, c.mPosition.y);
        }
        mouse.Up(c.mTo);
    }

    // A child larger than its parent sits at 0 on that axis.
    mChild->setBounds(10, 10, 300, 40);
    SmartComponentMover mover("Component Mover");
    mover.SetEditedComponent(mChild);
    MouseSynth mouse(*mChild);
    mouse.Down({5.0f, 5.0f}, MouseSynth::kLeft | kShift);
    mouse.Drag({25.0f, 15.0f}, MouseSynth::kLeft | kShift);
    // The room on the x axis is 200 - 300 = -100, so the upper limit lies below the lower one, and
    // 0 wins. The y axis still moves normally, 10 + 10 = 20.
    EXPECT_EQ(mChild->getPosition(), juce::Point<int>(0, 20));
}

// The last four cases start at an edge: 0 at the top and left, 200 - 50 = 150 at the right and 100
// - 40 = 60 at the bottom. The key must not push the child out there.
TEST_F(DebugToolTest, ArrowKeysNudgeByOnePixelWithinTheParentAndLeaveTheFields)
{
    struct Case
    {
        int mKey;
        juce::Point<int> mStart;
        juce::Point<int> mEnd;
    };
    const Case cases[] = {
        {juce::KeyPress::upKey, {10, 10}, {10, 9}},
        {juce::KeyPress::downKey, {10, 10}, {10, 11}},
        {juce::KeyPress::leftKey, {10, 10}, {9, 10}},
        {juce::KeyPress::rightKey, {10, 10}, {11, 10}},
        {juce::KeyPress::upKey, {10, 0}, {10, 0}},
        {juce::KeyPress::leftKey, {0, 10}, {0, 10}},
        {juce::KeyPress::rightKey, {150, 10}, {150, 10}},
        {juce::KeyPress::downKey, {10, 60}, {10, 60}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mKey);
        mChild->setBounds(c.mStart.x, c.mStart.y, 50, 40);
        SmartComponentMover mover("Component Mover");
        mover.SetEditedComponent(mChild);
        MouseSynth(*mChild).Down({1.0f, 1.0f}, MouseSynth::kLeft | kShift);
        // The key counts as used even at an edge where the child stays put.
        EXPECT_TRUE(mover.keyPressed(juce::KeyPress(c.mKey)));
        EXPECT_EQ(mChild->getPosition(), c.mEnd);
        // Unlike a drag, a nudge leaves the x field at the starting value, while the layout record
        // takes the new position.
        EXPECT_EQ(mover.GetRow("x")->GetEditor().getText(), juce::String(c.mStart.x));
        EXPECT_DOUBLE_EQ(mParent.GetChildRecord(mChild)->mUnscaledY, c.mEnd.y);
        // Other keys are reported as unused while a component is being edited.
        EXPECT_FALSE(mover.keyPressed(juce::KeyPress('a')));
    }
}

// A typed display name is stored under the parameter's tag, and from then on it is shown in place
// of the controller's own name. The first name stored for a tag stays.
TEST_F(DebugToolTest, ParamEditorShowsTheBoundParameterAndKeepsTheFirstDisplayName)
{
    ::Talvesk::Test::FakeControllerGenerator generator;
    Slider slider("knob", {}, &generator, 5);
    // Set after the slider was built: the editor reads value and name from the controller when the
    // component is handed to it.
    generator.mMade.at(0)->mValue = 0.5f;
    generator.mMade.at(0)->mCurrentName = "Cutoff";
    SmartComponentParamEditor editor("Component Param Editor");
    const auto text = [&](const char* inRow)
    { return editor.GetRow(inRow)->GetEditor().getText().toStdString(); };

    editor.SetEditedComponent(&slider);
    EXPECT_EQ(text("param"), "param5");
    // Values are shown with four decimals, so 0.125 later reads "0.1250".
    EXPECT_EQ(text("val"), "0.5000");
    EXPECT_EQ(text("display_name"), "Cutoff");

    Type(editor, "display_name", "Filter Cutoff");
    editor.textEditorReturnKeyPressed(editor.GetRow("display_name")->GetEditor());
    // A plain component empties the fields.
    editor.SetEditedComponent(nullptr);
    editor.SetEditedComponent(mChild);
    EXPECT_EQ(text("param"), "");
    EXPECT_EQ(text("val"), "");
    EXPECT_EQ(text("display_name"), "");

    editor.SetEditedComponent(nullptr);
    generator.mMade.at(0)->mValue = 0.125f;
    editor.SetEditedComponent(&slider);
    // The stored name wins over "Cutoff", which the controller still reports.
    EXPECT_EQ(text("display_name"), "Filter Cutoff");
    EXPECT_EQ(text("val"), "0.1250");
    // The second name given to the same parameter is not kept.
    Type(editor, "display_name", "Other");
    // Losing focus submits the field just as Return does, but the tag already has a name.
    editor.textEditorFocusLost(editor.GetRow("display_name")->GetEditor());
    EXPECT_EQ(editor.GetDisplayNames().at("param5"), "Filter Cutoff");
    // One entry also means that showing the plain component, which has no parameter, stored
    // nothing under an empty tag.
    EXPECT_EQ(editor.GetDisplayNames().size(), 1u);
}

// The controller learns of clicks as a listener on the components, so a component without it could
// not be picked. The selection shows in three places that must agree: the controller's pointer,
// the component's highlight and debug mark, and the panels' fields.
TEST_F(DebugToolTest, AltClickPicksMovesAndDropsTheSelection)
{
    DebugController controller(nullptr, false);
    SmartComponent* other = new SmartComponent("other");
    mParent.addAndMakeVisible(other);
    mParent.AddChild(other);
    other->setBounds(100, 10, 30, 30);
    mChild->AddListener(&controller);
    other->AddListener(&controller);

    MouseSynth(*mChild).Click({2.0f, 2.0f});
    EXPECT_EQ(controller.GetSelectedComponent(), nullptr);

    MouseSynth(*mChild).Click({2.0f, 2.0f}, MouseSynth::kLeft | kAlt);
    EXPECT_EQ(controller.GetSelectedComponent(), mChild);
    EXPECT_TRUE(mChild->mHighlight);
    EXPECT_TRUE(IsDebugSelected(*mChild));
    EXPECT_EQ(controller.GetMover().GetRow("title")->GetEditor().getText(), "child");

    // Picking another component moves the selection at once and clears the highlight and the mark
    // of the first.
    MouseSynth(*other).Click({2.0f, 2.0f}, MouseSynth::kLeft | kAlt);
    EXPECT_EQ(controller.GetSelectedComponent(), other);
    EXPECT_FALSE(mChild->mHighlight);
    EXPECT_FALSE(IsDebugSelected(*mChild));
    EXPECT_EQ(controller.GetMover().GetRow("x")->GetEditor().getText(), "100");

    // Alt-clicking the selected one drops it a little later.
    MouseSynth(*other).Click({2.0f, 2.0f}, MouseSynth::kLeft | kAlt);
    // Still selected right after the click, because a timer does the dropping. The message loop
    // has to run for it to fire, hence the pumping.
    EXPECT_EQ(controller.GetSelectedComponent(), other);
    EXPECT_TRUE(
        ::Talvesk::Test::PumpUntil([&] { return controller.GetSelectedComponent() == nullptr; }));
    EXPECT_FALSE(other->mHighlight);
    // The timer must stop after the drop, or it would go on firing and could drop a later
    // selection.
    EXPECT_FALSE(controller.isTimerRunning());
    EXPECT_EQ(controller.GetMover().GetRow("title")->GetEditor().getText(), "");

    // Deleting the selected component leaves no selection and empty fields.
    MouseSynth(*other).Click({2.0f, 2.0f}, MouseSynth::kLeft | kAlt);
    // From here on the pointer is dangling, so the controller and both panels must have let go of
    // it; the test only compares what they hold with null.
    mParent.DeleteChild(other);
    EXPECT_EQ(controller.GetSelectedComponent(), nullptr);
    EXPECT_EQ(controller.GetMover().GetEditedComponent(), nullptr);
    EXPECT_EQ(controller.GetParamEditor().GetEditedComponent(), nullptr);
    EXPECT_EQ(controller.GetMover().GetRow("title")->GetEditor().getText(), "");
}

// The Alt-click shows that the tool's own buttons cannot be picked as the selected component.
TEST_F(DebugToolTest, ToolButtonsWithoutAnEditorViewChangeOnlyThemselves)
{
    DebugController controller(nullptr, false);
    controller.setBounds(0, 0, 500, 680);
    MouseSynth(controller.GetRebuildButton()).Click({5.0f, 5.0f}, MouseSynth::kLeft | kAlt);
    EXPECT_EQ(controller.GetSelectedComponent(), nullptr);
    Button& repaint = controller.GetRepaintZonesButton();
    EXPECT_TRUE(repaint.IsToggle());
    MouseSynth(repaint).Click({5.0f, 5.0f});
    EXPECT_TRUE(repaint.GetToggleState());
    EXPECT_FALSE(controller.GetRebuildButton().IsToggle());
    EXPECT_EQ(controller.GetSelectedComponent(), nullptr);
}

TEST_F(DebugToolTest, WithAnEditorViewTheButtonsRebuildAndShowTheRepaintedAreas)
{
    DeclarativeUI::ViewComp root("ZUDAD_VIEW_COMP");
    root.setBounds(0, 0, 60, 40);
    // Declared before the controller, which is given its address, so the view is destroyed after
    // the controller.
    DeclarativeUI::BaseView view(nullptr, &root, true);
    DebugController controller(nullptr, false);
    controller.setBounds(0, 0, 500, 680);
    controller.SetEditorView(&view);
    ASSERT_EQ(controller.GetEditorView(), &view);

    MouseSynth(controller.GetRebuildButton()).Click({5.0f, 5.0f});
    // The click only schedules the rebuild, 200 ms ahead; the test checks the request and does not
    // wait for it.
    EXPECT_TRUE(view.IsRebuildPending());
    EXPECT_EQ(view.GetRebuildDelayMs(), 200);

    // The snapshot makes the root paint itself into an image; (30, 20) is the middle of its 60 by
    // 40 area.
    const auto painted = [&]
    {
        const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds(), true, 1.0f);
        return picture.getPixelAt(30, 20);
    };
    // Taken before the toggle is pressed, as the reference for both comparisons below.
    const juce::Colour plain = painted();
    MouseSynth(controller.GetRepaintZonesButton()).Click({5.0f, 5.0f});
    ASSERT_TRUE(controller.GetRepaintZonesButton().GetToggleState());
    // Each repaint fills the repainted area in a translucent colour over the view.
    EXPECT_NE(painted(), plain);
    MouseSynth(controller.GetRepaintZonesButton()).Click({5.0f, 5.0f});
    EXPECT_FALSE(controller.GetRepaintZonesButton().GetToggleState());
    EXPECT_EQ(painted(), plain);
}

// The three panels take y 0 to 610 at full width, in heights of 250, 180 and 180, and the buttons
// follow at 630.
TEST_F(DebugToolTest, ControllerLaysItsPanelsAndButtonsOut)
{
    struct Case
    {
        int mWidth;
        int mRebuildX;
        int mRepaintX;
        int mWidgetX;
    };
    // Integer divisions toward zero.
    const Case cases[] = {{500, 30, 180, 330}, {503, 30, 181, 332}, {100, -50, -20, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWidth);
        DebugController controller(nullptr, false);
        controller.setBounds(0, 0, c.mWidth, 680);
        EXPECT_EQ(controller.GetMover().getBounds(), juce::Rectangle<int>(0, 0, c.mWidth, 250));
        EXPECT_EQ(controller.GetParamEditor().getBounds(),
                  juce::Rectangle<int>(0, 250, c.mWidth, 180));
        EXPECT_EQ(controller.GetLogLevelEditor().getBounds(),
                  juce::Rectangle<int>(0, 430, c.mWidth, 180));
        EXPECT_EQ(controller.GetRebuildButton().getBounds(),
                  juce::Rectangle<int>(c.mRebuildX, 630, 140, 35));
        EXPECT_EQ(controller.GetRepaintZonesButton().getBounds(),
                  juce::Rectangle<int>(c.mRepaintX, 630, 140, 35));
        EXPECT_EQ(controller.GetWidgetEditorButton().getBounds(),
                  juce::Rectangle<int>(c.mWidgetX, 630, 140, 35));
        // Rows start at y 50, 40 high, at least 350 wide.
        const auto& rows = controller.GetMover().GetRows();
        // Must stop the test on failure, because the lines below index the rows.
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[1]->getBounds(), juce::Rectangle<int>(50, 90, 350, 40));
        EXPECT_EQ(rows[4]->getBounds(), juce::Rectangle<int>(50, 210, 350, 40));
    }
}

TEST_F(DebugToolTest, TheButtonRowStaysWholeInAContentShorterThanItsPlace)
{
    // The row sits at 630, 35 high, unless that leaves less than 4 pixels below it; in the window
    // of 500 by 680 the content is 652 high (title bar and border taken).
    const struct
    {
        int mHeight;
        int mRowY;
    } cases[] = {{680, 630}, {670, 630}, {669, 630}, {668, 629}, {652, 613}};
    // The row's y is the smaller of 630 and the height less 39, which is 35 for the button and 4
    // below it. So 669 still gives 630, 668 gives 629 and 652 gives 613. That stays below the log
    // level panel, which ends at 610 and does not move.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mHeight);
        DebugController controller(nullptr, false);
        controller.setBounds(0, 0, 500, c.mHeight);
        for (Button* button : {&controller.GetRebuildButton(), &controller.GetRepaintZonesButton(),
                               &controller.GetWidgetEditorButton()})
        {
            EXPECT_EQ(button->getY(), c.mRowY);
            EXPECT_EQ(button->getHeight(), 35);
        }
        EXPECT_EQ(controller.GetLogLevelEditor().getBounds(), juce::Rectangle<int>(0, 430, 500, 180));
    }
}

// A Shift-drag moves the picked component, so its release must not also count as a click on the
// toggle. Both conditions are needed: a picked toggle still flips without Shift, and an unpicked
// one flips with it.
TEST_F(DebugToolTest, AShiftReleaseOnThePickedToggleLeavesItsState)
{
    struct Case
    {
        bool mPicked;
        int mModifiers;
        bool mFlipped;
    };
    const Case cases[] = {{true, kShift, false}, {true, 0, true}, {false, kShift, true}};
    for (const Case& c : cases)
    {
        Button toggle("toggle", true);
        toggle.setBounds(0, 0, 40, 20);
        // Sets the mark directly, so no controller or Alt-click is needed here.
        SetDebugSelected(toggle, c.mPicked);
        MouseSynth(toggle).Click({5.0f, 5.0f}, MouseSynth::kLeft | c.mModifiers);
        EXPECT_EQ(toggle.GetToggleState(), c.mFlipped) << c.mPicked << " " << c.mModifiers;
    }
}

TEST_F(DebugToolTest, ThePickedComponentIsCoveredInTranslucentRedWithARedOutline)
{
    mParent.SetBackgroundColour(juce::Colours::white);
    // The child covers x 20 to 79 and y 20 to 59. The sampled points are its middle (50, 40), its
    // left outline (21, 40) and a spot of bare parent (10, 10), which must stay white.
    mChild->setBounds(20, 20, 60, 40);
    DebugController controller(nullptr, false);
    mChild->AddListener(&controller);
    MouseSynth(*mChild).Click({2.0f, 2.0f}, MouseSynth::kLeft | kAlt);
    const juce::Image picture =
        mParent.createComponentSnapshot(mParent.getLocalBounds(), true, 1.0f);
    ::Talvesk::Test::WritePicture(picture, "debug_tool_highlight.png");
    // 51 of 255 red over white: 255, 204, 204.
    const juce::Colour inside = picture.getPixelAt(50, 40);
    EXPECT_EQ(inside.getRed(), 255);
    // One step of tolerance leaves room for rounding in the blend.
    EXPECT_NEAR(inside.getGreen(), 204, 1);
    EXPECT_NEAR(inside.getBlue(), 204, 1);
    const juce::Colour edge = picture.getPixelAt(21, 40);
    EXPECT_EQ(edge.getARGB(), 0xFFFF0000u);
    EXPECT_EQ(picture.getPixelAt(10, 10).getARGB(), 0xFFFFFFFFu);

    // Drops the selection at once, unlike the second Alt-click, which goes through the timer. The
    // next snapshot must show the plain white again.
    controller.DropSelection();
    const juce::Image after = mParent.createComponentSnapshot(mParent.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(after.getPixelAt(50, 40).getARGB(), 0xFFFFFFFFu);
}

TEST_F(DebugToolTest, TheDebugWindowShowsItsPanels)
{
    DebugWindow window(nullptr, false);
    window.setBounds(100, 100, 500, 680);
    DebugController& controller = window.GetController();
    EXPECT_EQ(window.getName(), "Debug Tool Window");
    EXPECT_EQ(controller.getName(), "Debug Tool");
    bool closed = false;
    // Without a callback the press must simply return; the second press, with one set, has to
    // reach it.
    window.closeButtonPressed();
    window.SetCloseCallback([&] { closed = true; });
    window.closeButtonPressed();
    EXPECT_TRUE(closed);
    // Sets the full height directly, since the window's title bar and border leave its content
    // less. The button row then sits at 630.
    controller.setSize(500, 680);
    const juce::Image picture =
        controller.createComponentSnapshot(controller.getLocalBounds(), true, 1.0f);
    ::Talvesk::Test::WritePicture(picture, "debug_tool_window.png");
    // The buttons are filled in the pop-up menu's background.
    const juce::Rectangle<int> rebuild = controller.GetRebuildButton().getBounds();
    EXPECT_EQ(picture.getPixelAt(rebuild.getX() + 3, rebuild.getY() + 3).getARGB(), 0xFF2E3033u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Debug
