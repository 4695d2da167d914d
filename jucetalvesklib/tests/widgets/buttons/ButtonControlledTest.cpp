// The parameter-bound button over the fake controller: state-to-value mappings, gestures, the
// refusals of its element and the stepped reset fade on a hand-stepped clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::FakeParameterController;
using ::Talvesk::Test::MouseSynth;
using ::Talvesk::Test::SignalProbe;
using ::Talvesk::Test::XmlSnippet;
using Log = std::vector<std::string>;

// Holds one parameter-bound button at a time, with a controller that logs every gesture and write
// and a clock that moves when a test steps it. Tests call Make first, then act through clicks or
// parameter moves and read the log.
class ButtonControlledTest : public ::testing::Test
{
protected:
    // A button on parameter 7 whose controller has inItems discrete values (continuous when 0)
    // and the value inValue; attributes read from inXml.
    ButtonControlled& Make(const std::string& inXml, int inItems = 2, float inValue = 0.0f)
    {
        XmlSnippet snippet(inXml);
        // The attributes are read before the button exists because its constructor already needs
        // the toggle flag.
        const Button::ToggleAttributes record = Button::GetToggleAttribute(*snippet.Root(), mShared);
        mButton = std::make_unique<ButtonControlled>("bc", record.mToggle, &mGenerator, 7, mClock);
        mButton->setBounds(0, 0, 40, 20);
        // Constructing the button has made the controller, so it can be set up from here on. With
        // selection off, a press reaches the button as an ordinary click.
        Controller().mTakesSelection = false;
        // The items must be in place before the attributes are read below, since discrete
        // positions are checked against their number and converted with it.
        for (int i = 0; i < inItems; ++i)
            Controller().mItems.push_back("item" + std::to_string(i));
        Controller().mValue = inValue;
        mButton->SetToggleAttributes(record);
        mButton->SetButtonControlledAttributes(*snippet.Root(), mShared);
        mButton->UpdateAfterChildrenLoading();
        // Whatever setup logged is dropped, so a test sees just the writes it caused.
        Controller().mLog.clear();
        return *mButton;
    }
    // Repeated Make calls leave older controllers in the list, and the last one belongs to the
    // current button. Calling this before the first Make would read an empty list.
    FakeParameterController& Controller() { return *mGenerator.mMade.back(); }
    // Turns a refusal into its message so that cases can be compared as text. Any other exception
    // type passes through and fails the test.
    std::string Error(const std::string& inXml, int inItems)
    {
        try
        {
            Make(inXml, inItems);
        }
        catch (const CException& e)
        {
            return e.what();
        }
        return "no error";
    }
    void Click()
    {
        MouseSynth mouse(*mButton);
        mouse.Click(mouse.Centre());
    }
    // The parameter moves by itself.
    void ParamMovesTo(float inValue)
    {
        // The value is set directly, bypassing the logged write path, so a later log entry can
        // only come from the button.
        Controller().mValue = inValue;
        mButton->UpdateViewFromModel(7);
    }

    // The button is declared last and so destroyed first, while the clock, the generator and JUCE
    // that it was built on still exist.
    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SShared mShared;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    ::Talvesk::Test::ManualClock mClock;
    std::unique_ptr<ButtonControlled> mButton;
};

TEST_F(ButtonControlledTest, ToggleClicksWriteOneThenZeroInBalancedGestures)
{
    ButtonControlled& button = Make(R"(<buttoncontrolled/>)");
    SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int, float)>(button, "ParameterValueChangedWithParamId"));
    Click();
    EXPECT_TRUE(button.GetToggleState());
    Click();
    EXPECT_FALSE(button.GetToggleState());
    // Each write has to sit between its own begin and end, so a host would see two complete
    // gestures and none left open.
    EXPECT_EQ(Controller().mLog,
              (Log{"begin", "value 1 notify", "end", "begin", "value 0 notify", "end"}));
    EXPECT_EQ(Controller().mOpenGestures, 0);
    EXPECT_EQ(probe.Events(), (Log{"ParameterValueChangedWithParamId(7,1)",
                                   "ParameterValueChangedWithParamId(7,0)"}));
}

TEST_F(ButtonControlledTest, MappingsFromStateToValueAndBack)
{
    struct Case
    {
        const char* mXml;
        int mItems;
        float mOn;
        float mOff;
        // Parameter values and whether each lights the button.
        std::vector<std::pair<float, bool>> mLit;
    };
    // A discrete position converts to index / (count - 1): 2 of 5 items gives 2 / 4 = 0.5. Back
    // again, the value times the count is truncated, so 0.4 to just under 0.6 lights index 2. A
    // single item covers the whole range and maps to 0 without dividing by zero. For a continuous
    // parameter anything above 0 lights the button, even 0.01 with an on value of 0.7, and on and
    // off values outside 0 to 1 are clamped.
    const Case cases[] = {
        {R"(<b/>)", 2, 1.0f, 0.0f, {{0.0f, false}, {0.49f, false}, {0.5f, true}, {1.0f, true}}},
        {R"(<b invert="1"/>)", 2, 1.0f, 0.0f, {{1.0f, false}, {0.0f, true}}},
        {R"(<b state-on-discrete-value="2"/>)", 5, 0.5f, 0.0f,
         {{0.4f, true}, {0.59f, true}, {0.39f, false}, {0.6f, false}, {1.0f, false}}},
        {R"(<b state-on-discrete-value="0"/>)", 1, 0.0f, 0.0f, {{0.0f, true}, {1.0f, true}}},
        {R"(<b state-on-value="0.7"/>)", 0, 0.7f, 0.0f,
         {{0.01f, true}, {0.0f, false}, {1.5f, true}, {-1.0f, false}}},
        {R"(<b state-on-value="1.5" state-off-value="-0.5"/>)", 0, 1.0f, 0.0f, {}},
        {R"(<b state-off-discrete-value="3" state-on-discrete-value="1"/>)", 4, 1.0f / 3.0f,
         1.0f, {{0.3f, true}, {0.9f, false}}},
    };
    for (const Case& c : cases)
    {
        // Each row gets a fresh button and controller, so no state or log entry carries over from
        // the row before.
        ButtonControlled& button = Make(c.mXml, c.mItems);
        EXPECT_FLOAT_EQ(button.GetOnValue(), c.mOn) << c.mXml;
        EXPECT_FLOAT_EQ(button.GetOffValue(), c.mOff) << c.mXml;
        for (const auto& [value, lit] : c.mLit)
        {
            ParamMovesTo(value);
            EXPECT_EQ(button.GetToggleState(), lit) << c.mXml << " at " << value;
        }
        // The view following the parameter never writes it.
        EXPECT_TRUE(Controller().mLog.empty()) << c.mXml;
    }
}

TEST_F(ButtonControlledTest, InvertWritesTheOffValueAndSignalsTheOnValue)
{
    ButtonControlled& button = Make(R"(<buttoncontrolled invert="1"/>)", 2, 1.0f);
    // Inversion applies to the display too: the parameter is at 1 and the button is dark.
    EXPECT_FALSE(button.GetToggleState());
    SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int, float)>(button, "ParameterValueChangedWithParamId"));
    Click();
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_EQ(Controller().mLog, (Log{"begin", "value 0 notify", "end"}));
    // The signal carries the value before inversion, so listeners get 1 for a lit button while the
    // parameter receives 0.
    EXPECT_EQ(probe.Events(), (Log{"ParameterValueChangedWithParamId(7,1)"}));
}

TEST_F(ButtonControlledTest, NothingIsWrittenWhenTheValueIsThereOrTheClickIsTaken)
{
    ButtonControlled& button = Make(R"(<buttoncontrolled/>)", 2, 1.0f);
    SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int, float)>(button, "ParameterValueChangedWithParamId"));
    // The parameter is already on: lighting the button writes and emits nothing.
    button.Button::SetToggleState(false);
    // The base class call above darkens the button while the parameter stays at 1, so this one
    // finds its target value already present.
    button.SetToggleState(true);
    EXPECT_TRUE(Controller().mLog.empty());
    EXPECT_TRUE(probe.Events().empty());

    // A press taken by MIDI learn changes nothing, nor does its release.
    Controller().mTakesSelection = true;
    Click();
    // An ordinary click would have switched the lit button off, so staying lit shows that the
    // press was ignored.
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_TRUE(Controller().mLog.empty());
}

TEST_F(ButtonControlledTest, MidiOnlyTogglesAndSignalsButNeverWrites)
{
    ButtonControlled& button = Make(R"(<buttoncontrolled midi-only="1"/>)");
    SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int, float)>(button, "ParameterValueChangedWithParamId"));
    Click();
    EXPECT_TRUE(button.GetToggleState());
    // The parameter keeps its value although the button is lit, so the two may disagree in this
    // mode and listeners have to act on the signal.
    EXPECT_EQ(Controller().mValue, 0.0f);
    EXPECT_TRUE(Controller().mLog.empty());
    EXPECT_EQ(probe.Events(), (Log{"ParameterValueChangedWithParamId(7,1)"}));
}

TEST_F(ButtonControlledTest, ElementErrors)
{
    // Positions count from 0, so 5 is already out of range for 5 items, while the check after the
    // loop accepts 4. A number too large for an int gets the same message as a word.
    const struct
    {
        const char* mXml;
        int mItems;
        const char* mMessage;
    } cases[] = {
        {R"(<b state-on-value="1" state-on-discrete-value="1"/>)", 2,
         "buttoncontrolled bc: state-on-value and state-on-discrete-value are exclusive."},
        {R"(<b state-off-value="0" state-off-discrete-value="1"/>)", 2,
         "buttoncontrolled bc: state-off-value and state-off-discrete-value are exclusive."},
        {R"(<b state-on-discrete-value="1"/>)", 0,
         "buttoncontrolled bc: can't use state-on-discrete-value with non-discrete parameter.param7"},
        {R"(<b state-off-discrete-value="1"/>)", 0,
         "buttoncontrolled bc: can't use state-off-discrete-value with non-discrete parameter param7"},
        {R"(<b state-on-discrete-value="5"/>)", 5,
         "buttoncontrolled bc: using state-on-discrete-value=\"5\" but param has 5 discrete values."},
        {R"(<b automatic-reset-ms="soon"/>)", 2,
         "buttoncontrolled bc: automatic-reset-ms=\"soon\" is not an integer."},
        {R"(<b automatic-reset-ms="99999999999"/>)", 2,
         "buttoncontrolled bc: automatic-reset-ms=\"99999999999\" is not an integer."},
    };
    // A substring search allows the exception to add text of its own around the message.
    for (const auto& c : cases)
        EXPECT_NE(Error(c.mXml, c.mItems).find(c.mMessage), std::string::npos)
            << c.mXml << " -> " << Error(c.mXml, c.mItems);
    EXPECT_EQ(Error(R"(<b state-on-discrete-value="4"/>)", 5), "no error");
}

TEST_F(ButtonControlledTest, ResetFadeStepsDownThenTurnsOffAtFullOpacity)
{
    ButtonControlled& button = Make(R"(<buttoncontrolled automatic-reset-ms="100"/>)", 2, 1.0f);
    ASSERT_TRUE(button.GetToggleState());
    // The parameter drops to off, but the button stays lit at full opacity because this starts the
    // fade instead of switching it at once.
    ParamMovesTo(0.0f);
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_FLOAT_EQ(button.getAlpha(), 1.0f);
    // A reset time of 100 ms means 0.1 of opacity per 10 ms, so the first step ends at 0.9.
    mClock.Step(10.0);
    EXPECT_NEAR(button.getAlpha(), 0.9f, 0.01f);
    // Steps of 0.1 down to one half, the button still on; the next step turns it off.
    double offAt = -1.0;
    // Opacity is sampled only while the button is lit, since it jumps back to 1 on turning off and
    // would hide the low point.
    float lowestWhileOn = 1.0f;
    // Single milliseconds pin down the exact moment of switching. The limit of 200 ends the loop
    // if the button never turns off, and offAt then stays at -1 and fails the check.
    for (int ms = 11; ms <= 200 && offAt < 0.0; ++ms)
    {
        mClock.Step(1.0);
        if (button.GetToggleState())
            lowestWhileOn = std::min(lowestWhileOn, button.getAlpha());
        else
            offAt = mClock.GetMilliseconds();
    }
    // Half opacity is reached at 50 ms and the button goes dark on the next tick, so the fade
    // takes about half of the configured time.
    EXPECT_DOUBLE_EQ(offAt, 51.0);
    EXPECT_NEAR(lowestWhileOn, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(button.getAlpha(), 1.0f);
    // More time must change nothing, which shows that the fade has ended and does not start over.
    mClock.Step(200.0);
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_FLOAT_EQ(button.getAlpha(), 1.0f);
    EXPECT_FALSE(button.IsFading());
    EXPECT_TRUE(Controller().mLog.empty());
}

TEST_F(ButtonControlledTest, ParameterBackOnDuringTheFadeRestoresTheButton)
{
    ButtonControlled& button = Make(R"(<buttoncontrolled automatic-reset-ms="100"/>)", 2, 1.0f);
    ParamMovesTo(0.0f);
    // 25 ms is in the middle of the fade, before the button would go dark at 51 ms.
    mClock.Step(25.0);
    ASSERT_LT(button.getAlpha(), 1.0f);
    ParamMovesTo(1.0f);
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_FALSE(button.IsFading());
    EXPECT_FLOAT_EQ(button.getAlpha(), 1.0f);
    // This goes far beyond the reset time, so a fade that was merely hidden and not cancelled
    // would still turn the button off here.
    mClock.Step(200.0);
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_FLOAT_EQ(button.getAlpha(), 1.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
