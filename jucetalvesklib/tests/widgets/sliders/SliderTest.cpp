/*
 * Sends hand-made mouse events and typed text to sliders over fake parameters, then checks the
 * values written, the gestures opened and closed, the frame chosen and the pixels painted. The
 * fixture keeps one slider at a time: Make and MakeDiscrete replace it, Drag plays a press, a move
 * and a release on it, and Writes picks the value changes out of the fake's log. Expected numbers
 * follow from a travel of 250 pixels for the full range unless a case says otherwise. The later
 * tests build widgets from description text instead, so their parameters and image files must be
 * in place before BuildText runs.
 */
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testsupport/widgets/FakeMidiAssignmentManager.h"

#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"
#include "jucetalvesklib/src/widgets/sliders/DoubleSlider.h"
#include "jucetalvesklib/src/widgets/sliders/HoverableSlider.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/FakeTableControllerGenerator.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::ControllerCall;
using ::Talvesk::Test::FakeControllerGenerator;
using ::Talvesk::Test::FakeParameterController;
using ::Talvesk::Test::FakeTableControllerGenerator;
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

// Both points are in inComponent's own coordinates, and the component is given as event target and
// originator alike. The event counts as a drag exactly when the two points differ, so passing the
// same point twice makes a plain click.
juce::MouseEvent Event(juce::Component& inComponent, juce::Point<float> inPress,
                       juce::Point<float> inAt, juce::ModifierKeys inMods = {}, int inClicks = 1)
{
    // A default juce::Time is the zero of the clock and not the current time. Press and event
    // share it, so the press lasts 0 ms.
    const juce::Time now;
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), inAt, inMods, 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &inComponent, &inComponent, now, inPress, now,
                            inClicks, inAt != inPress);
}

// Continuous sliders run on mGenerator, whose log Writes reads; discrete ones run on mTable, where
// changes land in mGuiChanges. A test must look at the log that matches the helper it called.
class SliderTest : public ::testing::Test
{
protected:
    // A continuous slider of 40 x 100 over parameter 5, starting at inValue.
    Slider& Make(SSliderAttribute inAttributes = {}, float inValue = 0.2f)
    {
        // The old slider goes before its controllers are dropped. Emptying mMade also puts the new
        // slider's controller at index 0, where Param() looks for it.
        mSlider.reset();
        mGenerator.mMade.clear();
        // Set after the caller's attributes, so a case cannot switch unbounded drag on through
        // this helper.
        inAttributes.mUnboundedDrag = false;
        mSlider = std::make_unique<Slider>("S", inAttributes, &mGenerator, 5);
        mSlider->setSize(40, 100);
        // The value goes straight into the fake, past the slider. A test that looks at the view
        // without a mouse event has to call UpdateViewFromModel first, as the frame test does.
        Param().mValue = inValue;
        // Drops whatever was logged while the slider was being made, so that Writes() starts out
        // empty.
        mGenerator.mCalls.clear();
        return *mSlider;
    }
    // A discrete slider over a table parameter of inItems items.
    Slider& MakeDiscrete(size_t inItems, SSliderAttribute inAttributes = {}, float inValue = 0.0f)
    {
        mSlider.reset();
        std::vector<std::string> items;
        for (size_t i = 0; i < inItems; ++i)
            items.push_back("i" + std::to_string(i));
        // The entry has to exist before the slider is made over id 6. With n items the steps lie 1
        // / (n - 1) apart: five items give 0, 0.25, 0.5, 0.75 and 1.
        mTable.mParams[6] = {"D", items, 0, inValue};
        inAttributes.mUnboundedDrag = false;
        mSlider = std::make_unique<Slider>("S", inAttributes, &mTable, 6);
        mSlider->setSize(40, 100);
        mTable.mGuiChanges.clear();
        return *mSlider;
    }
    // Fetch this anew after each Make, which replaces the controller. After MakeDiscrete it does
    // not speak for the current slider, because that one lives on mTable.
    FakeParameterController& Param() { return *mGenerator.mMade.at(0); }
    // The log also holds other calls, such as "select", so they are filtered out here. The order
    // of the writes is kept, which lets back() stand for the final value.
    std::vector<float> Writes() const
    {
        std::vector<float> writes;
        for (const ControllerCall& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                writes.push_back(call.mValue);
        return writes;
    }
    // inUp counts pixels upwards while y grows downwards, hence the minus: 125 up from y = 50 ends
    // at y = -75, outside the control, which a drag may do. The release repeats the last position,
    // so it adds no movement.
    void Drag(Slider& ioSlider, float inUp, juce::ModifierKeys inMods = {})
    {
        const juce::Point<float> press(20.0f, 50.0f);
        ioSlider.mouseDown(Event(ioSlider, press, press, inMods));
        ioSlider.mouseDrag(Event(ioSlider, press, {20.0f, 50.0f - inUp}, inMods));
        ioSlider.mouseUp(Event(ioSlider, press, {20.0f, 50.0f - inUp}, inMods));
    }

    // Members are destroyed in reverse order. The slider goes first, while the generators it was
    // given by address and the JUCE GUI still exist, so keep mSlider last.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    FakeTableControllerGenerator mTable;
    std::unique_ptr<Slider> mSlider;
};

TEST_F(SliderTest, DragRangeAndFineModeFollowStyleAndModifiers)
{
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    struct Case
    {
        SliderStyle mStyle;
        bool mFineTune;
        bool mFollowMouse;
        juce::ModifierKeys mMods;
        float mRange;
        bool mFine;
    };
    // The plain travel is 250 pixels for the whole range, and fine mode makes it 16 times longer:
    // 250 x 16 = 4000. Following the mouse replaces it with the height of 100 for a vertical style
    // or the width of 40 for a horizontal one. The text and icon styles ignore that flag, so they
    // keep 4000 and 250.
    const Case cases[] = {
        {kRotaryKnob, true, false, {}, 250.0f, false},
        {kRotaryKnob, true, false, ctrl, 4000.0f, true},
        {kRotaryKnob, true, false, right, 4000.0f, true},
        {kRotaryKnob, false, false, ctrl, 250.0f, false},
        // Follow-mouse covers the control's length, and Ctrl gives no fine mode.
        {kVerticalFader, true, true, ctrl, 100.0f, false},
        {kHorizontalBar, true, true, {}, 40.0f, false},
        {kDraggableText, true, true, ctrl, 4000.0f, true},
        {kDraggableIcon, true, true, {}, 250.0f, false},
    };
    for (const Case& c : cases)
    {
        SSliderAttribute attributes;
        attributes.mStyle = c.mStyle;
        attributes.mFineTune = c.mFineTune;
        attributes.mFollowMouse = c.mFollowMouse;
        Slider& slider = Make(attributes);
        const juce::Point<float> at(1.0f, 1.0f);
        EXPECT_FLOAT_EQ(slider.GetDragRangePixels(Event(slider, at, at, c.mMods)), c.mRange)
            << c.mStyle;
        // No press was sent, so the fine state read here comes from the event handed to
        // GetDragRangePixels just before. Swapping the two checks would read the state of a fresh
        // slider.
        EXPECT_EQ(slider.IsFineMode(), c.mFine) << c.mStyle;
    }
    // A discrete vertical fader covers its range over twice its height.
    SSliderAttribute fader;
    fader.mStyle = kVerticalFader;
    Slider& discrete = MakeDiscrete(5, fader);
    const juce::Point<float> at(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(discrete.GetDragRangePixels(Event(discrete, at, at)), 200.0f);
}

TEST_F(SliderTest, DragsMoveByTheRangeAndCloseTheirGesture)
{
    Slider& slider = Make({}, 0.2f);
    // 125 of 250 pixels is half the range, so 0.2 becomes 0.7.
    Drag(slider, 125.0f);
    ASSERT_FALSE(Writes().empty());
    EXPECT_FLOAT_EQ(Writes().back(), 0.7f);
    EXPECT_FALSE(slider.IsEditOpen());
    // Sixteen times finer with Ctrl.
    Param().mValue = 0.2f;
    // Without this, back() could still return the 0.7 of the first drag if the second one wrote
    // nothing.
    mGenerator.mCalls.clear();
    Drag(slider, 125.0f, juce::ModifierKeys::ctrlModifier);
    EXPECT_NEAR(Writes().back(), 0.2f + 0.5f / 16.0f, 1e-6);

    // Circular without unbounded drag: past the top wraps to the bottom.
    SSliderAttribute circular;
    circular.mCircular = true;
    Slider& wrapping = Make(circular, 0.9f);
    // 50 of 250 pixels adds 0.2, and 0.9 + 0.2 = 1.1 wraps to 0.1. Without the circular attribute
    // the value would stop at 1.
    Drag(wrapping, 50.0f);
    EXPECT_NEAR(Writes().back(), 0.1f, 1e-5);

    // Disabled during the drag: the release still ends the gesture.
    Slider& disabled = Make({}, 0.2f);
    const juce::Point<float> press(20.0f, 50.0f);
    disabled.mouseDown(Event(disabled, press, press));
    EXPECT_TRUE(disabled.IsEditOpen());
    // Switched off between press and release, when the gesture is already open. A release that
    // returned early on a disabled slider would leave the parameter in an edit that nobody ends.
    disabled.setEnabled(false);
    disabled.mouseUp(Event(disabled, press, press));
    EXPECT_FALSE(disabled.IsEditOpen());
    // The exact log catches a doubled begin or end as well as a missing one, which the open count
    // alone could hide.
    EXPECT_EQ(Param().mLog, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(Param().mOpenGestures, 0);
}

TEST_F(SliderTest, DiscretizationStepsMoveOneStepPerTenthOfTheRange)
{
    Slider& slider = Make({}, 0.0f);
    // The slot is created by name first and then looked up under that same name.
    slider.CreateSlot("SetNbDiscretizationSteps");
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider.GetSlot("SetNbDiscretizationSteps", entry));
    // The cast needs the exact stored type, UI::SlotFunction<void(int)>; with another signature
    // boost::any_cast throws. Five steps lie 1 / (5 - 1) = 0.25 apart.
    boost::any_cast<UI::SlotFunction<void(int)>>(entry.mValue)(5);
    const juce::Point<float> press(20.0f, 60.0f);
    slider.mouseDown(Event(slider, press, press));
    // 10 px then 20 px: small moves accumulate until 25 px (a tenth of 250).
    slider.mouseDrag(Event(slider, press, {20.0f, 50.0f}));
    slider.mouseDrag(Event(slider, press, {20.0f, 40.0f}));
    EXPECT_TRUE(Writes().empty());
    // 30 pixels from the press have now passed the threshold of 25, so a single step is written. A
    // plain drag over the same way would have given 30 / 250 = 0.12 instead of 0.25.
    slider.mouseDrag(Event(slider, press, {20.0f, 30.0f}));
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_FLOAT_EQ(Writes().back(), 0.25f);
    slider.mouseUp(Event(slider, press, {20.0f, 30.0f}));

    // With two steps a click without drag toggles between the ends.
    boost::any_cast<UI::SlotFunction<void(int)>>(entry.mValue)(2);
    // The slider and its controller are still those of the drag, so the log and the value are put
    // back by hand before the click.
    mGenerator.mCalls.clear();
    Param().mValue = 0.0f;
    slider.mouseDown(Event(slider, press, press));
    slider.mouseUp(Event(slider, press, press));
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_FLOAT_EQ(Writes().back(), 1.0f);
}

TEST_F(SliderTest, SpringBackReachesTheResetValueInTenStepsOf10ms)
{
    SSliderAttribute attributes;
    // 100 ms at 10 ms a tick makes ten ticks, each taking away a tenth of the distance to the
    // default.
    attributes.mResetTimeMs = 100;
    Slider& slider = Make(attributes, 0.5f);
    // This is where the spring goes back to. It is set after Make, because Make replaces the
    // controller.
    Param().mDefault = 0.25f;
    Drag(slider, 125.0f);
    ASSERT_FLOAT_EQ(Param().mValue, 1.0f);
    EXPECT_TRUE(slider.IsResetRunning());
    mGenerator.mCalls.clear();
    // The ticks are run by hand, so the test needs no timer and no message loop. The limit of ten
    // makes a reset that does not finish fail the next check instead of looping for ever.
    for (int tick = 0; tick < 10 && slider.IsResetRunning(); ++tick)
        slider.RunResetTick();
    EXPECT_FALSE(slider.IsResetRunning());
    const std::vector<float> writes = Writes();
    ASSERT_EQ(writes.size(), 10u);
    // The drag ended at 1, which is 0.75 above the default, so the first write is 0.25 + 0.75 x
    // 0.9 = 0.925 and the last is 0.25. The index is unsigned, so 9 - i relies on the size of 10
    // asserted above.
    for (size_t i = 0; i < writes.size(); ++i)
        EXPECT_NEAR(writes[i], 0.25f + 0.75f * static_cast<float>(9 - i) / 10.0f, 1e-6) << i;
    EXPECT_FLOAT_EQ(writes.back(), 0.25f);
}

TEST_F(SliderTest, DoubleClickResetsOnlyAnEnabledSlider)
{
    Slider& slider = Make({}, 0.8f);
    Param().mDefault = 0.3f;
    const juce::Point<float> at(5.0f, 5.0f);
    slider.setEnabled(false);
    // The same event is sent before and after enabling, so the enabled state alone makes the
    // difference.
    slider.mouseDoubleClick(Event(slider, at, at, {}, 2));
    EXPECT_TRUE(Writes().empty());
    slider.setEnabled(true);
    slider.mouseDoubleClick(Event(slider, at, at, {}, 2));
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_FLOAT_EQ(Writes().back(), 0.3f);

    // Ctrl re-rounds the current value to the coarse precision.
    SSliderAttribute precise;
    precise.mPrecision = 1;
    Slider& rounded = Make(precise, 0.46f);
    // Rounded to one decimal, 0.46 becomes 0.5.
    rounded.mouseDoubleClick(Event(rounded, at, at, juce::ModifierKeys::ctrlModifier, 2));
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_NEAR(Writes().back(), 0.5f, 1e-6);
}

TEST_F(SliderTest, CoarseDragsKeepTheFinerDigitsFoundAtThePress)
{
    // The digits below the coarse precision are carried along unchanged: 0.234 is 0.2 plus 0.034,
    // and 0.2 + 0.3 + 0.034 = 0.534. Rounding the whole result to one digit would write 0.5 and
    // lose them.
    struct Case
    {
        float mStart;
        bool mReversed;
        float mWritten;
        const char* mText;
    };
    // Precision 1, fine precision 3, dragged up by 75 of 250 pixels (+0.3).
    const Case cases[] = {
        {0.234f, false, 0.534f, "0.534"},
        {0.2f, false, 0.5f, "0.5"},
        // Reversed: the position rises by 0.3 and the value falls.
        {0.734f, true, 0.434f, "0.434"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mStart);
        SSliderAttribute precise;
        precise.mPrecision = 1;
        precise.mFinePrecision = 3;
        precise.mReversed = c.mReversed;
        Slider& slider = Make(precise, c.mStart);
        Drag(slider, 75.0f);
        ASSERT_FALSE(Writes().empty());
        EXPECT_NEAR(Writes().back(), c.mWritten, 1e-5f);
        // The text shows as many digits as the value needs, up to the fine precision: "0.534" in
        // the first case, but "0.5" and not "0.500" in the second.
        EXPECT_EQ(slider.GetValueText(-1), c.mText);
    }
}

TEST_F(SliderTest, TypedValuesApplyUnmirroredAndBadTextChangesNothing)
{
    SSliderAttribute text;
    text.mStyle = kDraggableText;
    text.mReversed = true;
    Slider& slider = Make(text, 0.5f);
    ASSERT_NE(slider.GetTextEditor(), nullptr);
    // A mirrored reading would write 1 - 0.3 = 0.7. Reversal turns the position around and leaves
    // the number the user types alone.
    slider.ApplyTypedText("0.3");
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_FLOAT_EQ(Writes().back(), 0.3f);
    mGenerator.mCalls.clear();
    // 1e99999 is well formed but beyond the range of a double, so overflow must be turned down
    // just as text that is not a number is.
    for (const char* bad : {"abc", "", "1e99999"})
        slider.ApplyTypedText(bad);
    EXPECT_TRUE(Writes().empty());

    // Discrete with an offset of 1: the first step shows and takes 1.
    SSliderAttribute offset;
    offset.mStyle = kDraggableText;
    offset.mDiscreteValueOffset = 1;
    Slider& discrete = MakeDiscrete(5, offset, 0.0f);
    EXPECT_EQ(discrete.GetValueText(-1), "1");
    // Moved off the first step beforehand, so that typing "1" is a real change and has something
    // to write.
    mTable.mParams[6].mNormalized = 0.5f;
    discrete.ApplyTypedText("1");
    ASSERT_FALSE(mTable.mGuiChanges.empty());
    EXPECT_FLOAT_EQ(mTable.mGuiChanges.back().second, 0.0f);
    // The offset is taken off again: 4 - 1 = 3, and step 3 of 0 to 4 is 3 / 4 = 0.75.
    discrete.ApplyTypedText("4");
    EXPECT_FLOAT_EQ(mTable.mGuiChanges.back().second, 0.75f);
    mTable.mGuiChanges.clear();
    discrete.ApplyTypedText("x");
    EXPECT_TRUE(mTable.mGuiChanges.empty());
}

TEST_F(SliderTest, WhileALearnModeShowsItsMarkTheMouseBelongsToTheAssignment)
{
    ::Talvesk::Test::FakeMidiAssignmentManager owner;
    const juce::Point<float> press(20.0f, 90.0f);
    const struct
    {
        const char* mWhat;
        bool mLearning;
        bool mWritten;
    } cases[] = {{"learning", true, false}, {"not learning", false, true}};
    // Both cases get the same events and differ in mMidiLearnOn alone. The second shows that these
    // events do write, so the silence of the first is owed to the learn mode.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        SSliderAttribute fader;
        fader.mStyle = kVerticalFader;
        fader.mCursorSize = 10;
        // At 0.8 the cursor sits near the top, so the press at y = 90 misses it. The default of
        // 0.3 differs from the value, so a double-click reset would show up as a write too.
        Slider& slider = Make(fader, 0.8f);
        Param().mDefault = 0.3f;
        slider.InitMidiAssignables(&owner, &slider);
        // Learnable in both cases: this flag by itself must not take the mouse away from the
        // slider.
        slider.GetMidiAssignable(-1).mLearnable = true;
        slider.GetMidiAssignable(-1).mMidiLearnOn = c.mLearning;
        // A press far from the cursor would jump, a drag would move, a double-click would reset.
        slider.mouseDown(Event(slider, press, press, juce::ModifierKeys::rightButtonModifier));
        slider.mouseDrag(
            Event(slider, press, {20.0f, 40.0f}, juce::ModifierKeys::rightButtonModifier));
        slider.mouseUp(Event(slider, press, {20.0f, 40.0f}));
        slider.mouseDoubleClick(Event(slider, press, press, {}, 2));
        EXPECT_EQ(!Writes().empty(), c.mWritten);
        // The press is offered to the parameter first, with the right button's state.
        const auto select =
            std::find_if(mGenerator.mCalls.begin(), mGenerator.mCalls.end(),
                         [](const ControllerCall& inCall) { return inCall.mWhat == "select"; });
        // Has to stop the test here, because the next line reads through the iterator.
        ASSERT_NE(select, mGenerator.mCalls.end());
        EXPECT_TRUE(select->mFlag);
        // Holds in both cases, although the release carries no right button while the press did.
        EXPECT_FALSE(slider.IsEditOpen());
    }
}

TEST_F(SliderTest, TheTypingEditorIsModalAndAClickOutsideClosesItUnapplied)
{
    SSliderAttribute text;
    text.mStyle = kDraggableText;
    Slider& slider = Make(text, 0.5f);
    juce::TextEditor& editor = *slider.GetTextEditor();
    slider.ShowTextEditor(true);
    EXPECT_TRUE(editor.isVisible());
    // With false, the slider counts as modal even if another modal component lies in front of it.
    // The slider itself holds the modal state and not its editor, so JUCE reports outside clicks
    // to the slider.
    EXPECT_TRUE(slider.isCurrentlyModal(false));
    editor.setText("0.9");
    // JUCE calls this when the user clicks outside a modal component; the test calls it directly.
    // The typed 0.9 must be dropped along with the editor.
    slider.inputAttemptWhenModal();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(slider.isCurrentlyModal(false));
    EXPECT_TRUE(Writes().empty());
    // Closed, a click outside does nothing; Return applies and leaves the modal state.
    slider.inputAttemptWhenModal();
    EXPECT_FALSE(editor.isVisible());
    slider.ShowTextEditor(true);
    editor.setText("0.7");
    // Called in place of a real key press, which would need keyboard focus.
    slider.textEditorReturnKeyPressed(editor);
    EXPECT_FALSE(slider.isCurrentlyModal(false));
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_FLOAT_EQ(Writes().back(), 0.7f);
}

TEST_F(SliderTest, FramesFollowTheSnappedPosition)
{
    SSliderAttribute strip;
    strip.mFrameCount = 64;
    struct Case
    {
        float mValue;
        bool mReversed;
        int32_t mFrame;
    };
    // Frames count from 1, so 0 shows the first frame and 1 the last, 64, not one past it. 0.5
    // falls on 33, the first frame of the upper half. Reversing mirrors the choice: 0 shows frame
    // 64.
    const Case cases[] = {{0.0f, false, 1}, {1.0f, false, 64}, {0.5f, false, 33}, {0.0f, true, 64}};
    for (const Case& c : cases)
    {
        strip.mReversed = c.mReversed;
        Slider& slider = Make(strip, c.mValue);
        // Make sets the value behind the slider's back, so the frame is brought up to date here
        // before it is read.
        slider.UpdateViewFromModel(-1);
        EXPECT_EQ(slider.GetFrameIndex(), c.mFrame) << c.mValue;
    }
    // A discrete parameter of 3 items snaps 0.5 to its middle item.
    strip.mReversed = false;
    // The three items lie at 0, 0.5 and 1, so 0.99 goes up to the last one.
    Slider& discrete = MakeDiscrete(3, strip, 0.5f);
    EXPECT_FLOAT_EQ(discrete.SnapToSteps(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(discrete.SnapToSteps(0.99f), 1.0f);
}

TEST_F(SliderTest, DoubleSliderEditsTheSecondWithShiftOrRightButtonAndResetsBoth)
{
    SSliderAttribute attributes;
    attributes.mUnboundedDrag = false;
    DoubleSlider slider("DS", attributes, &mGenerator, {5, 6});
    slider.setSize(40, 100);
    // The controllers lie in mMade in the order of the ids given, 5 then 6, and mGenerator is new
    // for this test, so they start at index 0.
    FakeParameterController& first = *mGenerator.mMade.at(0);
    FakeParameterController& second = *mGenerator.mMade.at(1);
    first.mValue = 0.2f;
    second.mValue = 0.2f;
    const juce::Point<float> press(20.0f, 50.0f);
    for (const juce::ModifierKeys mods :
         {juce::ModifierKeys(juce::ModifierKeys::shiftModifier),
          juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)})
    {
        // Put back for each modifier, since the round before left it at 0.7. The first parameter
        // is not put back, because no round may touch it.
        second.mValue = 0.2f;
        slider.mouseDown(Event(slider, press, press, mods));
        slider.mouseDrag(Event(slider, press, {20.0f, 50.0f - 125.0f}, mods));
        slider.mouseUp(Event(slider, press, {20.0f, 50.0f - 125.0f}, mods));
        // The right button edits at the normal speed here.
        EXPECT_FLOAT_EQ(second.mValue, 0.7f);
        EXPECT_FLOAT_EQ(first.mValue, 0.2f);
        EXPECT_EQ(second.mOpenGestures, 0);
        // Not even a begin or an end may reach the parameter that is not being edited.
        EXPECT_TRUE(first.mLog.empty());
    }
    // After the release the first parameter is the default one again.
    slider.mouseDown(Event(slider, press, press));
    // 25 of 250 pixels adds 0.1, so the first goes from 0.2 to 0.3 while the second keeps its 0.7.
    slider.mouseDrag(Event(slider, press, {20.0f, 50.0f - 25.0f}));
    slider.mouseUp(Event(slider, press, {20.0f, 50.0f - 25.0f}));
    EXPECT_FLOAT_EQ(first.mValue, 0.3f);
    EXPECT_FLOAT_EQ(second.mValue, 0.7f);

    first.mDefault = 0.1f;
    second.mDefault = 0.9f;
    // Sent without modifiers, and still both parameters return to their own defaults.
    slider.mouseDoubleClick(Event(slider, press, press, {}, 2));
    EXPECT_FLOAT_EQ(first.mValue, 0.1f);
    EXPECT_FLOAT_EQ(second.mValue, 0.9f);

    // One parameter is refused when the slider is made.
    EXPECT_THROW(DoubleSlider("DS1", attributes, &mGenerator, {5}), CException);
}

TEST(SliderBuildTest, AttributesAndErrorsFromTheDescription)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterParameterControlCreators();
    // The text goes into the tag as it is, so callers pass complete name="value" pairs. The tag
    // refers to the parameter "Cut", which each rig has to define before it builds.
    const auto knob = [](const std::string& inAttributes)
    {
        return Description(Components("<knob title=\"K\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" "
                                      "param=\"Cut\" " + inAttributes + "/>"));
    };
    {
        UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"Cut", {}, 0, 0.5f};
        ASSERT_TRUE(rig.BuildText(knob("style=\"kVerticalFader\" inner-width=\"1.5\" "
                                       "mapping-min=\"0\" mapping-max=\"10\" mapping-precision=\"2\"")))
            << rig.mBuilder->GetLastError();
        auto* slider = dynamic_cast<Slider*>(rig.Find("K"));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetStyle(), kVerticalFader);
        // The width of 1.5 from the description is cut back to 1.
        EXPECT_FLOAT_EQ(slider->GetInnerWidth(), 1.0f);
        EXPECT_FLOAT_EQ(slider->GetMapping().GetMax(), 10.0f);
        EXPECT_EQ(slider->GetMapping().GetPrecision(), 2);
        // No fine precision was given, so it takes over the mapping precision of 2.
        EXPECT_EQ(slider->GetMapping().GetFinePrecision(), 2);
    }
    {
        // An unknown style, kRotaryKnob's own name included, is the knob; without an image it
        // needs no frame count.
        UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"Cut", {}, 0, 0.5f};
        ASSERT_TRUE(rig.BuildText(knob("style=\"kRotaryKnob\""))) << rig.mBuilder->GetLastError();
        auto* slider = dynamic_cast<Slider*>(rig.Find("K"));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetStyle(), kRotaryKnob);
        EXPECT_EQ(slider->GetFrameCount(), 0);
    }
    // Each pair holds the attributes and a piece of the expected message. "knob.png" has no frame
    // count in its name, so image-nb is required; "knob_12.png" carries its count and gets as far
    // as looking for the file. 99999999999 does not fit a 32-bit integer. Either end of the
    // mapping asks for the other. The offset is refused because "Cut" has no items and is
    // therefore continuous.
    const std::pair<std::string, std::string> errors[] = {
        {"image=\"knob.png\"", "Attribute (image-nb) required not defined"},
        {"image=\"knob_12.png\"", "Can't find image strip knob_12.png for slider K"},
        {"image=\"knob.png\" image-nb=\"lots\"", "Slider K: attribute image-nb is not an integer: lots"},
        {"image=\"knob.png\" image-nb=\"99999999999\"", "Slider K: attribute image-nb is not an integer"},
        {"mapping=\"linear\" mapping-max=\"1\"", "Attribute (mapping-min) required not defined"},
        {"mapping-min=\"1\"", "Attribute (mapping-max) required not defined"},
        {"discrete-value-offset=\"1\"",
         "The slider attribute discrete-value-offset can be used only for discrete parameters."},
        {"circular=\"maybe\"", "circular"},
    };
    for (const auto& [attributes, message] : errors)
    {
        UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"Cut", {}, 0, 0.5f};
        EXPECT_FALSE(rig.BuildText(knob(attributes))) << attributes;
        // Only a part is compared, so the builder may add more text around the message.
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr(message)) << attributes;
    }
}

TEST(SliderBuildTest, FocusedColoursDressTheTypingEditorOnlyWhenBothAreGiven)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterParameterControlCreators();
    // 0x00FFFFFF, a fully transparent white, is what both getters return when one colour is
    // missing. The colour that was given is then ignored as well.
    const struct
    {
        const char* mAttributes;
        juce::uint32 mBackground;
        juce::uint32 mBorder;
    } cases[] = {
        {"focused-bg-color=\"0xFF102030\" focused-border-color=\"0xFFA0B0C0\"", 0xFF102030u,
         0xFFA0B0C0u},
        {"focused-bg-color=\"0xFF102030\"", 0x00FFFFFFu, 0x00FFFFFFu},
        {"focused-border-color=\"0xFFA0B0C0\"", 0x00FFFFFFu, 0x00FFFFFFu},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"Cut", {}, 0, 0.5f};
        ASSERT_TRUE(rig.BuildText(Description(
            Components("<knob title=\"K\" x=\"0\" y=\"0\" w=\"60\" h=\"20\" param=\"Cut\" "
                       "style=\"kDraggableText\" "
                       "type-value=\"\" bg-color=\"0xFF000000\" text-color=\"0xFF00FF00\" " +
                       std::string(c.mAttributes) + "/>"))))
            << rig.mBuilder->GetLastError();
        auto* slider = dynamic_cast<Slider*>(rig.Find("K"));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetFocusedBackground().getARGB(), c.mBackground);
        EXPECT_EQ(slider->GetFocusedBorder().getARGB(), c.mBorder);
        juce::TextEditor& editor = *slider->GetTextEditor();
        if (c.mBackground == 0x00FFFFFFu)
        {
            // The description asks for green text, yet the editor's is red here: the slider's text
            // colour reaches the editor only along with the complete pair. The checks after this
            // need that pair, so the case ends.
            EXPECT_EQ(editor.findColour(juce::TextEditor::textColourId).getARGB(), 0xFFFF0000u);
            continue;
        }
        // Selected text is inverted: it takes the focused background colour and lies on a
        // highlight in the border colour.
        EXPECT_EQ(editor.findColour(juce::TextEditor::highlightedTextColourId).getARGB(),
                  c.mBackground);
        // The ids come from enums of two different classes, and a braced list needs a single type,
        // hence the casts to int.
        for (const int id : {static_cast<int>(juce::TextEditor::outlineColourId),
                             static_cast<int>(juce::CaretComponent::caretColourId),
                             static_cast<int>(juce::TextEditor::highlightColourId)})
            EXPECT_EQ(editor.findColour(id).getARGB(), c.mBorder) << id;
        EXPECT_EQ(editor.findColour(juce::TextEditor::textColourId).getARGB(), 0xFF00FF00u);
        // Typing shows the focused background; closing gives back the slider's own.
        slider->ShowTextEditor(true);
        EXPECT_EQ(editor.findColour(juce::TextEditor::backgroundColourId).getARGB(), c.mBackground);
        slider->ShowTextEditor(false);
        EXPECT_EQ(editor.findColour(juce::TextEditor::backgroundColourId).getARGB(), 0xFF000000u);
    }
}

TEST(SliderPictureTest, OlderKnobShowsTheFrameOfItsValue)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterParameterControlCreators();
    UIBuilderRig rig;
    // Four frames of 20 x 20, one colour each.
    const juce::Colour colours[] = {juce::Colours::red, juce::Colours::lime, juce::Colours::blue,
                                    juce::Colours::white};
    juce::Image strip(juce::Image::ARGB, 20, 80, true);
    {
        // The block ends the Graphics before the strip is written to disk.
        juce::Graphics g(strip);
        for (int i = 0; i < 4; ++i)
        {
            g.setColour(colours[i]);
            g.fillRect(0, i * 20, 20, 20);
        }
    }
    // Written before the build, which loads it. The "_4" in the name supplies the frame count, so
    // no image-nb is needed.
    ASSERT_TRUE(::Talvesk::Test::WritePng(strip, rig.File("knob_4.png")));
    rig.mGenerator.mParams[1] = {"Cut", {}, 0, 0.6f};
    ASSERT_TRUE(rig.BuildText(Description(Components(
        "<knob title=\"K\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" param=\"Cut\" image=\"knob_4.png\"/>"))))
        << rig.mBuilder->GetLastError();
    auto* slider = dynamic_cast<Slider*>(rig.Find("K"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetFrameCount(), 4);
    // 0.6 of four frames is the third.
    EXPECT_EQ(slider->GetFrameIndex(), 3);
    juce::Image picture(juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g(picture);
        // Paints the slider into the picture without a window on the desktop.
        slider->paintEntireComponent(g, false);
    }
    EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "older_knob.png"));
    EXPECT_EQ(picture.getPixelAt(20, 20), juce::Colours::blue);
    // A point near the corner shows that the 20 x 20 frame is stretched over all of the 40 x 40
    // slider and not just placed in its middle.
    EXPECT_EQ(picture.getPixelAt(2, 37), juce::Colours::blue);
    rig.mGenerator.mParams[1].mNormalized = 0.0f;
    // Changing the table entry does not tell the slider, so without this call it would still show
    // the blue frame.
    slider->UpdateViewFromModel(-1);
    // Wipes the blue of the first painting, so the red below can only come from the second.
    picture.clear(picture.getBounds());
    {
        juce::Graphics g(picture);
        slider->paintEntireComponent(g, false);
    }
    EXPECT_EQ(picture.getPixelAt(20, 20), juce::Colours::red);
}
TEST(SliderPictureTest, HoverableKnobTakesTheLargerStripAndACircularHitArea)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterParameterControlCreators();
    // Makes two square frames, one above the other: the first in the given colour, the second
    // black. The parameter stands at 0 and picks the first, so black in a picture would mean the
    // wrong frame.
    const auto strip = [](int inSize, juce::Colour inColour)
    {
        juce::Image image(juce::Image::ARGB, inSize, 2 * inSize, true);
        juce::Graphics g(image);
        g.setColour(inColour);
        g.fillRect(0, 0, inSize, inSize);
        g.setColour(juce::Colours::black);
        g.fillRect(0, inSize, inSize, inSize);
        return image;
    };
    const auto build = [&](UIBuilderRig& ioRig, const std::string& inMore)
    {
        // EXPECT is used because ASSERT returns without a value, which a lambda that returns a
        // pointer does not allow. Callers check the pointer themselves.
        EXPECT_TRUE(::Talvesk::Test::WritePng(strip(20, juce::Colours::red), ioRig.File("hk_2.png")));
        EXPECT_TRUE(::Talvesk::Test::WritePng(strip(40, juce::Colours::lime), ioRig.File("hkh_2.png")));
        ioRig.mGenerator.mParams[1] = {"Cut", {}, 0, 0.0f};
        EXPECT_TRUE(ioRig.BuildText(Description(Components(
            "<hoverableslider title=\"H\" x=\"0\" y=\"0\" param=\"Cut\" "
            "image=\"hk_2.png\" hover-image=\"hkh_2.png\" " + inMore + "/>"))))
            << ioRig.mBuilder->GetLastError();
        return dynamic_cast<HoverableSlider*>(ioRig.Find("H"));
    };
    UIBuilderRig rig;
    HoverableSlider* slider = build(rig, "");
    ASSERT_NE(slider, nullptr);
    // The description gives no width or height, so the size comes from a frame of the larger hover
    // strip.
    EXPECT_EQ(slider->getWidth(), 40);
    EXPECT_EQ(slider->getHeight(), 40);
    const auto paint = [&]
    {
        // Each call starts from a transparent image, so a pixel the slider leaves alone has alpha
        // 0.
        juce::Image picture(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(picture);
        slider->paintEntireComponent(g, false);
        return picture;
    };
    juce::Image normal = paint();
    EXPECT_TRUE(::Talvesk::Test::WritePicture(normal, "hoverable_knob.png"));
    // The normal frame at half size in the middle.
    EXPECT_EQ(normal.getPixelAt(20, 20), juce::Colours::red);
    // The 20 x 20 frame centred in 40 x 40 covers 10 to 29, so (2, 2) stays empty. Once the mouse
    // has entered, the hover frame fills the whole area and reaches that point.
    EXPECT_EQ(normal.getPixelAt(2, 2).getAlpha(), 0);
    const juce::Point<float> at(20.0f, 20.0f);
    slider->mouseEnter(Event(*slider, at, at));
    juce::Image hovered = paint();
    EXPECT_EQ(hovered.getPixelAt(2, 2), juce::Colours::lime);

    // (0.9 w, 0.5 h) is inside the default circle, outside with "hit-radius" 0.5.
    EXPECT_TRUE(slider->hitTest(36, 20));
    UIBuilderRig small;
    HoverableSlider* narrow = build(small, "hit-radius=\"0.5\"");
    ASSERT_NE(narrow, nullptr);
    // (36, 20) lies 16 pixels from the centre at (20, 20), while (22, 20) lies only 2 from it and
    // still hits with the smaller radius.
    EXPECT_FALSE(narrow->hitTest(36, 20));
    EXPECT_TRUE(narrow->hitTest(22, 20));
    // A radius of 0 would leave nothing to hit, so it is refused and the earlier 0.5 stays.
    narrow->SetHitRadius(0.0f);
    EXPECT_FLOAT_EQ(narrow->GetHitRadius(), 0.5f);

    UIBuilderRig missing;
    missing.mGenerator.mParams[1] = {"Cut", {}, 0, 0.0f};
    // The parameter and the normal strip are supplied, which leaves the absent hover-image as the
    // reason for the failure.
    EXPECT_TRUE(::Talvesk::Test::WritePng(strip(20, juce::Colours::red), missing.File("hk_2.png")));
    EXPECT_FALSE(missing.BuildText(Description(Components(
        "<hoverableslider title=\"H\" x=\"0\" y=\"0\" param=\"Cut\" "
        "image=\"hk_2.png\"/>"))));
    EXPECT_THAT(missing.mBuilder->GetLastError(),
                ::testing::HasSubstr("Attribute (hover-image) required not defined"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
