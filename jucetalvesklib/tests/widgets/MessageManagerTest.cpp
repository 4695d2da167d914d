// The message manager and its tooltip popup: notifications kept over hover descriptions, the
// popup's delay, its width and side, the marker file's parameter text, and the bound manager's
// exchange with the engine through a request and an answer parameter.
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/widgets/MessageManager.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/TooltipComponent.h"
#include "jucetalvesklib/src/widgets/opengl/RegisterOpenGLWidgets.h"
#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"
#include "jucetalvesklib/src/widgets/tooltips/TextTooltipManager.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/SourceText.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;
namespace T = ::Talvesk::Test;

// Takes only a fixture's file name; the folder is fixed here, so callers pass names such as
// messagemanager.xml.
std::string ReadFixture(const std::string& inName)
{
    return ::Talvesk::Test::ReadSourceText(std::filesystem::path("jucetalvesklib/tests/widgets/fixtures") / inName);
}

// Dereferences its argument without a check, so the component must have been found first.
std::string TextOf(const SmartComponent* inComponent)
{
    return inComponent->GetTextDrawable().GetText();
}

// Builds one popup record. The defaults leave the name and number empty and the flag false, so
// Line("a") is a record with nothing but its text.
MessageLine Line(const std::string& inText, const std::string& inName = {},
                 const std::string& inNumber = {}, bool inShown = false)
{
    MessageLine line;
    line.mValueText = inText;
    line.mName = inName;
    line.mNumberText = inNumber;
    line.mFlag = inShown;
    return line;
}

// Builds a complete interface from messagemanager.xml, so the manager, its description label and
// the text tooltip manager are connected by the builder and not by the test. The tests then call
// mouse handlers and timer callbacks by hand.
class MessageManagerTest : public ::testing::Test
{
protected:
    // Widgets are registered before the build, which has to know the element names. A failed
    // ASSERT here ends the set-up, and GoogleTest then skips the test body, so no test runs with a
    // null mManager.
    void SetUp() override
    {
        RegisterWidgets();
        ASSERT_TRUE(mRig.BuildText(ReadFixture("messagemanager.xml")))
            << mRig.mBuilder->GetLastError();
        // The cast gives null both when no component has this title and when it is of another
        // type; the check below covers both.
        mManager = dynamic_cast<MessageManager*>(mRig.Find("Message Manager"));
        ASSERT_NE(mManager, nullptr);
        mBar = mRig.Find("Toolbar_bottom_Description");
    }
    DeclarativeUI::TextTooltipManager& TextManager()
    {
        return *mRig.mBuilder->GetShared().mTextTooltipManager;
    }
    // Makes an event at (1, 1) inside the component. It is handed straight to a tooltip manager's
    // handler, so no real pointer has to move.
    juce::MouseEvent Event(SmartComponent& inOn) { return T::MouseSynth(inOn).Make({1, 1}, 0); }

    // Declared first and so destroyed last: the rig and its components go while JUCE is still
    // initialised.
    juce::ScopedJuceInitialiser_GUI mJuce;
    UIBuilderRig mRig;
    // Plain pointers into the interface that mRig built; they must not be used once the rig is
    // gone.
    MessageManager* mManager = nullptr;
    SmartComponent* mBar = nullptr;
};

TEST_F(MessageManagerTest, NotificationIsKeptOverHoverUntilItsTimerEnds)
{
    ASSERT_EQ(mManager->GetDescriptionLabel(), mBar);
    // The probe is attached before the first message, because the event list checked at the end
    // must hold the whole sequence from the start.
    T::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(*mManager, "is-showing-tooltip"));
    // The second argument is the time in milliseconds and becomes the interval of the notification
    // timer.
    ASSERT_TRUE(mRig.mBuilder->ShowTimedMessage("Preset saved", 2000));
    EXPECT_TRUE(mManager->isTimerRunning(MessageManager::kNotificationTimer));
    EXPECT_EQ(mManager->getTimerInterval(MessageManager::kNotificationTimer), 2000);
    EXPECT_EQ(TextOf(mBar), "Preset saved");

    SmartComponent& lamp = *mRig.Find("Lamp");
    TextManager().OnMouseEnter(lamp, Event(lamp));
    EXPECT_EQ(TextOf(mBar), "Preset saved");
    // Leaving does not clear it either.
    TextManager().OnMouseExit(lamp, Event(lamp));
    EXPECT_EQ(TextOf(mBar), "Preset saved");

    // Calling the callback directly replaces a wait of 2000 ms. The timer has not really fired, so
    // the callback itself has to stop it and clear the label.
    mManager->timerCallback(MessageManager::kNotificationTimer);
    EXPECT_FALSE(mManager->isTimerRunning(MessageManager::kNotificationTimer));
    EXPECT_EQ(TextOf(mBar), "");
    TextManager().OnMouseEnter(lamp, Event(lamp));
    EXPECT_EQ(TextOf(mBar), "Lamp help");
    // The 1 comes from the notification, the 0 from the end of its timer and the last 1 from the
    // hover that follows. Entering and leaving the lamp during the notification adds no event.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"is-showing-tooltip(1)",
                                                        "is-showing-tooltip(0)",
                                                        "is-showing-tooltip(1)"}));
    // "show-msg-window" exists and does nothing.
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mManager->GetSlot("show-msg-window", entry));
    // any_cast needs the exact stored function type; with another signature it throws
    // boost::bad_any_cast and the test fails.
    boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)("x");
    EXPECT_EQ(TextOf(mBar), "Lamp help");
}

TEST_F(MessageManagerTest, TextPopupWaitsForTheComponentsDelay)
{
    SmartComponent& lamp = *mRig.Find("Lamp");
    TooltipComponent& popup = mManager->GetPopup();
    struct Case
    {
        const char* mName;
        int mDelay;
    };
    // The two components expect different intervals, 350 and 900 ms, which shows that the delay
    // belongs to the hovered component and is set again for each hover.
    for (const Case& c : {Case{"Lamp", 350}, Case{"Slow", 900}})
    {
        SmartComponent& target = *mRig.Find(c.mName);
        TextManager().OnMouseEnter(target, Event(target));
        // Requested and visible are separate states: the request is made on entering, while the
        // running timer keeps the popup hidden.
        EXPECT_TRUE(mManager->IsPopupRequested());
        EXPECT_TRUE(popup.isTimerRunning()) << c.mName;
        EXPECT_EQ(popup.getTimerInterval(), c.mDelay) << c.mName;
        EXPECT_FALSE(popup.isVisible()) << c.mName;
        // Leaving ends this hover, so the next target starts from a fresh request.
        TextManager().OnMouseExit(target, Event(target));
    }
    TextManager().OnMouseEnter(lamp, Event(lamp));
    // Refreshes before the delay ends leave the popup hidden; after it, the popup shows.
    TextManager().timerCallback();
    EXPECT_FALSE(popup.isVisible());
    // JUCE timers fire from the message loop, so the loop has to be pumped here for the delay to
    // end.
    ASSERT_TRUE(T::PumpUntil([&] { return !popup.isTimerRunning(); }));
    TextManager().timerCallback();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.getParentComponent(), &mRig.mRoot);
    EXPECT_EQ(popup.GetShownText(), "Lamp help");
    // Beside the target: 10 + 40 + 5 + 1.
    EXPECT_EQ(popup.getX(), 56);
    TextManager().OnMouseExit(lamp, Event(lamp));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(TextOf(mBar), "");
}

// Fixture for the popup alone, with no manager: the tests set the anchor and hand over the records
// themselves.
class TooltipPopupTest : public ::testing::Test
{
protected:
    TooltipPopupTest()
    {
        mParent.setBounds(0, 0, 400, 300);
        mParent.addAndMakeVisible(mLeft);
        mParent.addAndMakeVisible(mRight);
        // mLeft covers x 10 to 50, which leaves 350 free pixels on its right. mRight ends at 400,
        // exactly the parent's edge, so there is no room for a popup on its right.
        mLeft.setBounds(10, 100, 40, 20);
        mRight.setBounds(370, 100, 30, 20);
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    // Declared before the two targets, so they are destroyed first and can still detach from a
    // living parent. The popups are locals of the tests and go even earlier.
    SmartComponent mParent{"Parent"};
    SmartComponent mLeft{"Left"};
    SmartComponent mRight{"Right"};
};

TEST_F(TooltipPopupTest, WidthIsTwoHeightsAtLeastPlusTheArrow)
{
    TooltipComponent popup("P_Popup");
    mParent.addAndMakeVisible(popup);
    // The height of 30 is the input for all the sizes below. The width of 10 is only a start
    // value, which ShowRecords replaces.
    popup.setBounds(0, 0, 10, 30);
    popup.SetAnchor(&mLeft);
    popup.ShowRecords({Line("a")});
    // max(2 x 30, 0.7 x 30 + ceil(text)) + 30 / 3.
    EXPECT_EQ(popup.getWidth(), 70);
    EXPECT_FLOAT_EQ(popup.GetArrowLength(), 10.0f);
    const std::string longText = "A much longer tooltip text than the bubble";
    const float textWidth = std::ceil(popup.GetTextDrawable().GetFont().getStringWidthFloat(longText));
    // Guards the case below: with a text wider than 60, 21 + text exceeds the minimum of 60, so
    // the text and not the minimum decides the width.
    ASSERT_GT(textWidth, 60.0f);
    popup.ShowRecords({Line(longText)});
    EXPECT_EQ(popup.getWidth(), static_cast<int>(21.0f + textWidth + 10.0f));
    EXPECT_EQ(popup.getHeight(), 30);
    // Centred on the target's height: 100 + 1 + 10 - 15.
    EXPECT_EQ(popup.getY(), 96);
    // Two records, the second marked as shown: the second is shown.
    popup.ShowRecords({Line("first"), Line("second", {}, {}, true)});
    EXPECT_EQ(popup.GetShownText(), "second");
    // No records: nothing changes.
    popup.ShowRecords({});
    EXPECT_EQ(popup.GetShownText(), "second");
}

TEST_F(TooltipPopupTest, NearTheRightEdgeItFlipsLeftUntilANewTargetResetsTheSide)
{
    TooltipComponent popup("P_Popup");
    mParent.addAndMakeVisible(popup);
    popup.setBounds(0, 0, 10, 30);
    popup.SetAnchor(&mRight);
    popup.ShowRecords({Line("edge")});
    EXPECT_TRUE(popup.IsOnLeft());
    // The popup's right edge lands at 370 - 5 + 1 = 366, whatever its width, so a longer text
    // grows away from the target.
    EXPECT_EQ(popup.getX(), 370 - 5 + 1 - popup.getWidth());
    // A new text for the same target keeps the left side.
    popup.ShowRecords({Line("edge, again")});
    EXPECT_TRUE(popup.IsOnLeft());
    // A new target: the side is chosen again at the next text.
    popup.SetAnchor(&mLeft);
    popup.ShowRecords({Line("left")});
    EXPECT_FALSE(popup.IsOnLeft());
    EXPECT_EQ(popup.getX(), 10 + 40 + 5 + 1);
}

TEST_F(TooltipPopupTest, MarkerFileAddsTheParameterNameAndValue)
{
    const juce::File marker(juce::String(TooltipComponent::GetTooltipModeMarkerPath()));
    // The path is checked before the loop writes to it and deletes it, so a wrong path stops the
    // test before any file is touched.
    ASSERT_NE(marker.getFullPathName().toStdString().find("Talvesk/tooltipmode.txt"),
              std::string::npos);
    struct Case
    {
        bool mMarker;
        const char* mShown;
    };
    // The case with the marker comes first and the one without it last, so the marker file is gone
    // when the loop has finished.
    for (const Case& c : {Case{true, "50 % [Cutoff:0.500000]"}, Case{false, "50 %"}})
    {
        if (c.mMarker)
        {
            // The folder may not exist yet, and the marker needs it before it can be written.
            marker.getParentDirectory().createDirectory();
            ASSERT_TRUE(marker.replaceWithText("1"));
        }
        else
            marker.deleteFile();
        // The popup is created only after the marker has been written or deleted, so each case
        // starts with a popup that has never seen the other state.
        TooltipComponent popup("P_Popup");
        mParent.addAndMakeVisible(popup);
        popup.setBounds(0, 0, 10, 30);
        popup.ShowRecords({Line("50 %", "Cutoff", "0.500000")});
        EXPECT_EQ(popup.IsTooltipMode(), c.mMarker);
        EXPECT_EQ(popup.GetShownText(), c.mShown);
        // A record without a value text never gets the brackets.
        popup.ShowRecords({Line("plain", "Cutoff", "")});
        EXPECT_EQ(popup.GetShownText(), "plain");
    }
}

// A parameter widget that the message manager can ask about.
class Knob : public SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // SmartComponent is the first base and is therefore complete when this is handed on to
    // IViewControlled.
    Knob(DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId)
        : SmartComponent("Knob"), IViewControlled(inGenerator, inParamId, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

// Plays the engine's side of the exchange. Parameter 100 carries the request, 101 the answer, and
// 7 is the hovered knob. The fake controllers hold the data, and the tests trigger each step by
// hand.
class EngineExchangeTest : public ::testing::Test
{
protected:
    EngineExchangeTest()
    {
        mParent.setBounds(0, 0, 400, 300);
        auto manager = std::make_unique<MessageManagerControlled>("Message Manager", &mGenerator,
                                                                  std::vector<int32_t>{100, 101});
        mManager = manager.get();
        mParent.addAndMakeVisible(manager.get());
        // release() comes last, after the pointer has been used for display; from here on mManager
        // is a plain pointer to a child of mParent.
        mParent.AddChild(manager.release());
        mManager->UpdateAfterChildrenLoading();
        mManager->SetDescriptionLabel(&mBar);
        // With the popup off, these tests deal only with the status and the description label.
        mManager->SetPopupActive(false);
        mKnob = std::make_unique<Knob>(&mGenerator, 7);
        // This name is the label put before the engine's answer, as in "Cutoff: Resonant low
        // pass".
        mKnob->SetTooltipName("Cutoff");
        // Has to follow the knob's construction: the controller for id 7 is made on the knob's
        // request, and the lookup throws if there is none.
        Controller(7).mValueText = "50 %";
    }
    // Runs before the members are destroyed. mBar and mKnob are declared after mParent and would
    // go first, leaving a manager still held by mParent with pointers to them.
    ~EngineExchangeTest() override { mParent.ClearChildren(); }
    // Returns the first controller made for the id. Throwing makes a missing one a clear test
    // failure instead of a null access.
    T::FakeParameterController& Controller(int32_t inId)
    {
        for (auto* made : mGenerator.mMade)
            if (made->mParamId == inId)
                return *made;
        throw std::runtime_error("no controller");
    }
    // Stores the answer's bytes first and then notifies the manager, which reads them during that
    // call. The reverse order would deliver the previous answer.
    void Answer(const std::string& inText)
    {
        Controller(101).mData.assign(inText.begin(), inText.end());
        mManager->UpdateViewFromModel(101);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    T::FakeControllerGenerator mGenerator;
    SmartComponent mParent{"Parent"};
    SmartComponent mBar{"Toolbar_bottom_Description"};
    MessageManagerControlled* mManager = nullptr;
    std::unique_ptr<Knob> mKnob;
};

TEST_F(EngineExchangeTest, RequestCarriesTheHoveredIdAndTheAnswerShowsWithTheLabel)
{
    mManager->SetHoveredControl(mKnob.get());
    EXPECT_EQ(mManager->GetStatus(), "waitingforengine");
    EXPECT_TRUE(mManager->isTimerRunning(MessageManager::kRequestTimer));
    EXPECT_EQ(mManager->getTimerInterval(MessageManager::kRequestTimer), 20);
    // Stands for one tick of the 20 ms timer, which writes the hovered id into parameter 100. The
    // id is sent as a plain float, so 7 arrives as 7.0.
    mManager->timerCallback(MessageManager::kRequestTimer);
    EXPECT_FLOAT_EQ(Controller(100).mValue, 7.0f);

    Answer("Resonant low pass");
    EXPECT_EQ(TextOf(&mBar), "Cutoff: Resonant low pass");
    // Hovering the same parameter again leaves the exchange as the engine left it.
    mManager->SetHoveredControl(mKnob.get());
    EXPECT_EQ(mManager->GetStatus(), "Resonant low pass");

    mManager->SetHoveredControl(nullptr);
    EXPECT_EQ(mManager->GetStatus(), "");
    // -1 stands for no hovered parameter.
    EXPECT_EQ(mManager->GetHoveredParamId(), -1);
    EXPECT_FALSE(mManager->isTimerRunning(MessageManager::kRequestTimer));
    // Answers with nothing hovered are ignored.
    Answer("late");
    EXPECT_EQ(mManager->GetStatus(), "");
}

// A trailing "@" marks an answer that still needs the widget's text. "Low pass@" with "24 dB"
// becomes "Low pass, 24 dB"; with an empty text, two blanks take the place of the mark. The label
// name is not put in front here. The fixture sets no mode, so this is the initial one.
TEST_F(EngineExchangeTest, IncompleteAnswerWaitsForTheWidgetsTextInModeZero)
{
    struct Case
    {
        const char* mText;
        const char* mShown;
    };
    for (const Case& c : {Case{"24 dB", "Low pass, 24 dB"}, Case{"", "Low pass  "}})
    {
        // Hovering the same parameter twice does not start a new exchange, so the hover is cleared
        // first to make the second case begin afresh.
        mManager->SetHoveredControl(nullptr);
        // A known text in the label shows that neither the hover nor the incomplete answer writes
        // to it.
        mBar.SetText("before");
        mManager->SetHoveredControl(mKnob.get());
        Answer("Low pass@");
        EXPECT_EQ(TextOf(&mBar), "before") << c.mText;
        mManager->PostDescription(c.mText);
        EXPECT_EQ(mManager->GetStatus(), c.mShown);
        EXPECT_EQ(TextOf(&mBar), c.mShown);
    }
}

TEST_F(EngineExchangeTest, ModeTwoShowsLabelStatusAndTheTextInBrackets)
{
    mManager->SetDescriptionMode(2);
    mManager->SetHoveredControl(mKnob.get());
    // While the engine has not answered, the widget's text does not show.
    mBar.SetText("before");
    // This text is dropped, not kept for later: the label below shows "50 %", posted after the
    // answer.
    mManager->PostDescription("plain");
    EXPECT_EQ(TextOf(&mBar), "before");
    Answer("Resonant");
    mManager->PostDescription("50 %");
    EXPECT_EQ(TextOf(&mBar), "Cutoff: Resonant [50 %]");
    // An empty text removes the brackets too, while the label name and the engine's status stay.
    mManager->PostDescription("");
    EXPECT_EQ(TextOf(&mBar), "Cutoff: Resonant");
}

// Parameter tooltips through a plain message manager: the description by mode, the popup lines.
TEST_F(EngineExchangeTest, ParameterTooltipDescriptionFollowsTheMode)
{
    // Declared before the tooltip manager that holds a pointer to it, so it outlives that manager.
    MessageManager plain("Plain Manager");
    mParent.addAndMakeVisible(plain);
    plain.UpdateAfterChildrenLoading();
    plain.SetDescriptionLabel(&mBar);
    plain.SetPopupHost(&mParent);
    DeclarativeUI::ParamTooltipManager manager(&plain);
    Controller(7).mDescription = "Brightness of the sound";
    mKnob->SetTooltipPopup(true);
    mParent.addAndMakeVisible(*mKnob);
    ASSERT_TRUE(manager.Watch(*mKnob, mKnob.get()));
    struct Case
    {
        int32_t mMode;
        const char* mShown;
    };
    // The name and "50 %" come from the fixture, the description from controller 7 above. Mode 0
    // shows the name, mode 1 adds the description, and mode 2 puts the value text after the name
    // and the description in brackets.
    for (const Case& c : {Case{0, "Cutoff"}, Case{1, "Cutoff: Brightness of the sound"},
                          Case{2, "Cutoff: 50 % [Brightness of the sound]"}})
    {
        plain.SetDescriptionMode(c.mMode);
        const juce::MouseEvent event = T::MouseSynth(*mKnob).Make({1, 1}, 0);
        manager.OnMouseEnter(*mKnob, event);
        EXPECT_EQ(TextOf(&mBar), c.mShown) << c.mMode;
        EXPECT_TRUE(plain.IsPopupRequested());
        EXPECT_EQ(plain.GetPopup().getTimerInterval(), 350);
        manager.OnMouseExit(*mKnob, event);
        EXPECT_EQ(TextOf(&mBar), "");
    }
    // A drag shows the popup at once: the delay is cut short.
    const juce::MouseEvent event = T::MouseSynth(*mKnob).Make({1, 1}, 0);
    manager.OnMouseEnter(*mKnob, event);
    manager.OnMouseDrag(*mKnob, event);
    EXPECT_FALSE(plain.GetPopup().isTimerRunning());
    manager.timerCallback();
    EXPECT_TRUE(plain.GetPopup().isVisible());
    EXPECT_EQ(plain.GetPopup().GetShownText(), "50 %");
    manager.OnMouseExit(*mKnob, event);
    // Both were added for display only: the fixture owns mKnob and plain is a local, so they are
    // detached before mParent clears its children.
    mParent.removeChildComponent(mKnob.get());
    mParent.removeChildComponent(&plain);
}
// Parameter widgets built under a message manager are watched by its parameter tooltip
// manager, unless their element turns the tooltip off.
TEST(MessageManagerBuildTest, ParameterWidgetsRegisterTheirTooltip)
{
    juce::ScopedJuceInitialiser_GUI juce;
    RegisterWidgets();
    RegisterOpenGLWidgets();
    // Makes inCount child elements with the parameters P0, P1 and so on, matching the names put
    // into the generator below.
    const auto params = [](int inCount)
    {
        std::string text;
        for (int i = 0; i < inCount; ++i)
            text += "<multiple_params param=\"P" + std::to_string(i) + "\" title=\"t" + std::to_string(i) + "\"/>";
        return text;
    };
    // With inParams at 0 the element closes itself and names P0 directly, as the knob needs;
    // otherwise its parameters become child elements. The title is "W" in both forms, so one
    // lookup serves all the cases.
    const auto element = [&](const std::string& inName, const std::string& inMore, int inParams)
    {
        const std::string open = "<" + inName + " title=\"W\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" " + inMore;
        return inParams == 0 ? open + " param=\"P0\"/>" : open + ">" + params(inParams) + "</" + inName + ">";
    };
    struct Case
    {
        std::string mElement;
        bool mWatched;
    };
    const Case cases[] = {
        {element("envelopeeditor", "", 11), true},
        {element("envelopeeditor", "param-tooltip=\"0\"", 11), false},
        {element("envelopemixer", "", 10), true},
        {element("opengl_knob", "", 0), true},
    };
    for (const Case& c : cases)
    {
        // A new rig for each case keeps the title "W" unique and starts with an empty set of
        // watched widgets.
        UIBuilderRig rig;
        // Eleven parameters, P0 to P10 under ids 1 to 11, cover the largest case. They are entered
        // before the build, which looks them up by name.
        for (int i = 0; i < 11; ++i)
            rig.mGenerator.mParams[i + 1] = {"P" + std::to_string(i), {}, 0, 0.5f};
        ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(
            "<sharedcomponents><messagemanager x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></sharedcomponents>" +
            DeclarativeUI::Components(c.mElement))))
            << rig.mBuilder->GetLastError();
        const DeclarativeUI::ParamTooltipManager* manager = rig.mBuilder->GetShared().mParamTooltipManager;
        // The pointer is null unless the build set up a parameter tooltip manager, so it is
        // checked before being asked about the widget.
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->IsWatched(rig.Find("W")), c.mWatched) << c.mElement;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
