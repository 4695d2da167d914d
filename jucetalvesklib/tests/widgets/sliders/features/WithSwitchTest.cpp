/*
 * Checks a slider with a switch at one end of its travel, together with features that act when the
 * mouse is pressed or released. Dragging past the end by more than the switch sensitivity turns
 * the switch on, hides the normal view and writes the switch parameter; dragging back or clicking
 * turns it off. Since a single mouse sequence can touch several parameters, the tests also count
 * open gestures, which must return to zero for each parameter after the release.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithSwitch.h"

#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithNotifyOnMouseUp.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithSecondaryParam.h"
#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Switch = TestBar<WithSwitch>;
using FaderSwitch = TestBar<WithFader, WithSwitch>;
using NotifyOnUp = TestBar<WithNotifyOnMouseUp>;
using MouseDown = TestBar<WithMouseDownParam>;
using DoubleModFader = TestBar<WithSecondaryParam, WithModulationDisplay, WithFader>;

// Main 5, switch 6.
std::string Element(const std::string& inAttributes)
{
    return "<s param='5' " + inAttributes + "><multiple_params title='Switch' param='6'/></s>";
}

// The unnamed namespace keeps this helper apart from the function of the same name in the sum
// tests. An id that was not made raises an exception.
SliderParam& Param(SliderGenerator& ioGenerator, int32_t inId)
{
    for (auto it = ioGenerator.mMade.rbegin(); it != ioGenerator.mMade.rend(); ++it)
        if ((*it)->mParamId == inId)
            return *static_cast<SliderParam*>(*it);
    throw std::runtime_error("no parameter");
}

TEST_F(FeatureTest, SwitchConstruction)
{
    // Holds an element with either the start of its expected error or the settings expected from a
    // successful construction.
    struct Case
    {
        std::string mElement;
        std::string mError;
        float mOn;
        float mOff;
        bool mOnMin;
    };
    // switch-on-state='0' swaps the two stored values, so the switch is on at 0 and off at 1. The
    // switch sits at the minimum by default; switch-on-max='1' and switch-on-min='0' both move it
    // to the maximum, and asking for both ends is an error.
    const Case cases[] = {
        {Element(""), "", 1.0f, 0.0f, true},
        {Element("switch-on-state='0'"), "", 0.0f, 1.0f, true},
        {Element("switch-on-max='1'"), "", 1.0f, 0.0f, false},
        {Element("switch-on-min='0'"), "", 1.0f, 0.0f, false},
        {Element("switch-on-min='1' switch-on-max='1'"),
         "Can't have both switch-on-min & switch-on-max in Switch Slider fader1", 0, 0, true},
        {"<s param='5'/>", "Can't find switch parameter for component fader1", 0, 0, true},
        {Element("switch-img='no-such-switch.png'"),
         "Can't find switch image no-such-switch.png for component fader1", 0, 0, true},
    };
    for (const Case& c : cases)
    {
        const std::string error = CreationError<Switch>(c.mElement);
        if (!c.mError.empty())
        {
            EXPECT_TRUE(StartsWith(error, c.mError)) << c.mElement;
            // No slider exists after a failed construction, so the on, off and end columns of the
            // error rows are not looked at.
            continue;
        }
        ASSERT_EQ(error, "") << c.mElement;
        // CreationError returns only text, so the element is built a second time to inspect its
        // fields.
        auto slider = Make<Switch>(c.mElement);
        EXPECT_FLOAT_EQ(slider->mOnStateValue, c.mOn) << c.mElement;
        EXPECT_FLOAT_EQ(slider->mOffStateValue, c.mOff) << c.mElement;
        EXPECT_EQ(slider->mSwitchOnMin, c.mOnMin) << c.mElement;
        EXPECT_FLOAT_EQ(slider->mSwitchSensitivity, 0.15f) << c.mElement;
    }
}

// Presses in the middle, drags down past the low end of a slider whose value is 0, and for the
// switched case drags back up.
TEST_F(FeatureTest, SwitchTurnsOnPastTheEndAndOffAgain)
{
    // At 0.004 per pixel: 40 pixels are 0.16, past the 0.15 sensitivity; 30 pixels are not.
    struct Case
    {
        float mDownPixels;
        bool mOn;
    };
    const Case cases[] = {{40.0f, true}, {30.0f, false}};
    for (const Case& c : cases)
    {
        auto slider = Make<Switch>(Element(""));
        const juce::Point<float> press(10.0f, 50.0f);
        slider->mouseDown(Event(*slider, press, press, kLeft));
        const juce::Point<float> down(10.0f, 50.0f + c.mDownPixels);
        slider->mouseDrag(Event(*slider, down, press, kLeft));
        // While the switch is on, the main parameter stays at its minimum and the overshoot shows
        // up in parameter 6 alone.
        EXPECT_EQ(slider->IsSwitchOn(), c.mOn) << c.mDownPixels;
        EXPECT_EQ(slider->GetViewDisplayState(), c.mOn ? kViewDisplayHidden : kViewDisplayNormal);
        EXPECT_FLOAT_EQ(Param(mGenerator, 6).mValue, c.mOn ? 1.0f : 0.0f) << c.mDownPixels;
        EXPECT_FLOAT_EQ(Param(mGenerator, 5).mValue, 0.0f);
        if (c.mOn)
        {
            // Going 40 pixels back undoes the overshoot and returns the pointer to the press
            // position, which must turn the switch off.
            const juce::Point<float> back(10.0f, down.y - 40.0f);
            slider->mouseDrag(Event(*slider, back, press, kLeft));
            EXPECT_FALSE(slider->IsSwitchOn());
            EXPECT_FLOAT_EQ(Param(mGenerator, 6).mValue, 0.0f);
            // From there the value follows the pointer.
            const juce::Point<float> up(10.0f, back.y - 25.0f);
            slider->mouseDrag(Event(*slider, up, press, kLeft));
            // The next 25 pixels at 0.004 each raise the main value from 0 to 0.1.
            EXPECT_NEAR(Param(mGenerator, 5).mValue, 0.1f, 1e-3f);
        }
        slider->mouseUp(Event(*slider, down, press, kLeft));
        // The switch and the main parameter can both be edited in one sequence, so both counts are
        // checked, also for the drag that stopped short.
        EXPECT_EQ(Param(mGenerator, 6).mOpenGestures, 0);
        EXPECT_EQ(Param(mGenerator, 5).mOpenGestures, 0);
    }
}

TEST_F(FeatureTest, SwitchClickTurnsItOffAndTooltips)
{
    auto slider = Make<Switch>(Element("tooltip-off='Off'"));
    Param(mGenerator, 6).mValue = 1.0f;
    // Writing the value into the parameter is not enough; this update makes the slider take over
    // the switch state.
    slider->UpdateViewFromModel(6);
    EXPECT_TRUE(slider->IsSwitchOn());
    std::vector<UI::ParamDisplayInfo> infos;
    slider->GetParamDisplayInfos(infos);
    ASSERT_FALSE(infos.empty());
    // With the switch on, the last tooltip entry is the main parameter. After the click it is the
    // switch parameter, with the text given by tooltip-off.
    EXPECT_EQ(infos.back().mParamId, 5);

    const juce::Point<float> at(10.0f, 50.0f);
    // Press and release at one point form a click, which turns the switch off without a drag.
    slider->mouseDown(Event(*slider, at, at, kLeft));
    slider->mouseUp(Event(*slider, at, at, kLeft));
    EXPECT_FALSE(slider->IsSwitchOn());
    EXPECT_FLOAT_EQ(Param(mGenerator, 6).mValue, 0.0f);
    EXPECT_EQ(slider->GetViewDisplayState(), kViewDisplayNormal);
    slider->GetParamDisplayInfos(infos);
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.back().mParamId, 6);
    EXPECT_EQ(infos.back().mValueText, "Off");
}

// Runs the same clicks and drags on three combinations of features and requires every gesture that
// was opened to be closed again.
TEST_F(FeatureTest, GesturesStayBalancedInSetsWithSwitchOrReleaseNotification)
{
    struct Case
    {
        float mPressY;
        float mReleaseY;
    };
    // The fader's handle at 0.5 covers rows 45 to 54: a press at 10 jumps, one at 50 drags.
    const Case cases[] = {{10.0f, 10.0f}, {50.0f, 50.0f}, {50.0f, 20.0f}, {10.0f, 80.0f}};
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
        auto faderSwitch = Make<FaderSwitch>(Element("fader-size='10'"));
        const juce::Point<float> press(10.0f, c.mPressY);
        const juce::Point<float> release(10.0f, c.mReleaseY);
        faderSwitch->mouseDown(Event(*faderSwitch, press, press, kLeft));
        // A drag event is sent only if the pointer moved, so the rows with equal positions test a
        // pure click.
        if (release != press)
            faderSwitch->mouseDrag(Event(*faderSwitch, release, press, kLeft));
        faderSwitch->mouseUp(Event(*faderSwitch, release, press, kLeft));
        // Checks the whole list instead of the main parameter alone, because a feature may
        // redirect the press to another parameter and must close the gesture there.
        for (auto* made : mGenerator.mMade)
            EXPECT_EQ(made->mOpenGestures, 0) << "param " << made->mParamId << " press "
                                              << c.mPressY << " release " << c.mReleaseY;
        faderSwitch.reset();

        auto notify = Make<NotifyOnUp>(
            "<s param='5'><multiple_params title='secondary' param='7'/></s>");
        notify->mouseDown(Event(*notify, press, press, kLeft));
        if (release != press)
            notify->mouseDrag(Event(*notify, release, press, kLeft));
        notify->mouseUp(Event(*notify, release, press, kLeft));
        for (auto* made : mGenerator.mMade)
            EXPECT_EQ(made->mOpenGestures, 0) << "param " << made->mParamId;
        notify.reset();

        auto doubleMod = Make<DoubleModFader>(
            "<s param='5' fader-size='10'><multiple_params title='secondary' param='6'/>"
            "<multiple_params title='mod-amount' param='9'/></s>");
        // Modulation has to be on here, otherwise a plain left press would stay on the main
        // parameter and the redirection to 9 would go untested.
        doubleMod->SetModulationEnabled(true);
        doubleMod->mouseDown(Event(*doubleMod, press, press, kLeft));
        if (release != press)
            doubleMod->mouseDrag(Event(*doubleMod, release, press, kLeft));
        doubleMod->mouseUp(Event(*doubleMod, release, press, kLeft));
        for (auto* made : mGenerator.mMade)
            EXPECT_EQ(made->mOpenGestures, 0) << "param " << made->mParamId;
    }
}

// Drags through several positions and checks that the second parameter receives one value, at the
// release.
TEST_F(FeatureTest, ReleaseNotificationCopiesTheFinalPositionOnce)
{
    auto slider = Make<NotifyOnUp>("<s param='5'><multiple_params title='secondary' param='7'/></s>");
    SliderParam& secondary = Param(mGenerator, 7);
    const juce::Point<float> press(10.0f, 50.0f);
    slider->mouseDown(Event(*slider, press, press, kLeft));
    for (const float y : {45.0f, 40.0f, 25.0f})
        slider->mouseDrag(Event(*slider, {10.0f, y}, press, kLeft));
    // The log is still empty after three drags, so the intermediate positions have not reached the
    // second parameter.
    EXPECT_TRUE(secondary.mLog.empty());
    slider->mouseUp(Event(*slider, {10.0f, 25.0f}, press, kLeft));
    ASSERT_EQ(secondary.mLog.size(), 1u);
    EXPECT_NEAR(secondary.mValue, Param(mGenerator, 5).mValue, 1e-6f);
    // From row 50 to row 25 is 25 pixels, and at 0.004 per pixel the value rises from 0 to 0.1.
    EXPECT_NEAR(secondary.mValue, 0.1f, 1e-3f);

    EXPECT_TRUE(StartsWith(CreationError<NotifyOnUp>("<s param='5'/>"),
                           "(fader1) WithNotifyOnMouseUp requires a multiple-param with title "
                           "\"secondary\" "));
}

// Parameter 8 mirrors the button: 1 from the press on, unchanged by a drag, and back to 0 at the
// release.
TEST_F(FeatureTest, MouseDownParamFollowsTheButton)
{
    auto slider =
        Make<MouseDown>("<s param='5'><multiple_params title='mouse-down-param' param='8'/></s>");
    SliderParam& down = Param(mGenerator, 8);
    const juce::Point<float> press(10.0f, 50.0f);
    slider->mouseDown(Event(*slider, press, press, kLeft));
    EXPECT_FLOAT_EQ(down.mValue, 1.0f);
    slider->mouseDrag(Event(*slider, {10.0f, 30.0f}, press, kLeft));
    EXPECT_FLOAT_EQ(down.mValue, 1.0f);
    slider->mouseUp(Event(*slider, {10.0f, 30.0f}, press, kLeft));
    EXPECT_FLOAT_EQ(down.mValue, 0.0f);
    // For a missing title it is enough that construction fails; the wording is left open.
    EXPECT_FALSE(CreationError<MouseDown>("<s param='5'/>").empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
