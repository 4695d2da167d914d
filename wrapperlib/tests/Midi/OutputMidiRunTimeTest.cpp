// The MIDI output at run time on a real message loop with an injected clock: which changes
// become pending, when the timer sends them, controller selection with its ports, and the
// audio rings.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Midi/OutputMidiManagerJucePorts.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/tests/Midi/OutputMidiTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using MidiTest::Bytes;

constexpr int32_t kCutoff = 10;
constexpr int32_t kResonance = 11;
constexpr int32_t kDrive = 12;
// One millisecond in the unit of the injected clock, which therefore counts nanoseconds.
constexpr int64_t kMs = 1'000'000;

// Value message of protocol 1 for item inItem.
Bytes Value(uint8_t inItem, uint8_t inValue)
{
    // Item and value are the last two bytes before the closing F7. The set_led messages in the
    // tests below have the same layout and differ in the sixth byte, 0x08 instead of 0x02.
    return {0xF0, 0x00, 0x7F, 0x6B, 0x02, 0x02, 0x03, inItem, inValue, 0xF7};
}

// The test thread is the message thread, so timers fire only while a test pumps messages. The
// injected clock moves only when a test adds to mNow, which makes time windows exact.
class OutputMidiRunTimeTest : public ::testing::Test
{
protected:
    // Loads a definition "Box" (its port: "Port B") with the given controller attributes and
    // children; on the message thread it becomes current at once.
    void Load(const std::string& inAttributes, const std::string& inChildren)
    {
        mRig.mHost->AddParam(kCutoff, "Cutoff");
        mRig.mHost->AddParam(kResonance, "Resonance");
        mRig.mHost->AddParam(kDrive, "Drive");
        const std::string path =
            mDir.WriteFile("controllers.prefmidi.xml",
                           "<rootnode><defaultcontroller name=\"Box\"/><controller name=\"Box\" "
                           "midiname=\"Port B\" " +
                               inAttributes + ">" + inChildren + "</controller></rootnode>")
                .string();
        // A failed assertion in this helper leaves only the helper; the test that called it goes
        // on.
        ASSERT_TRUE(Manager().LoadMIDIControllersFile(path, mRig.mHost->Resolver()));
        // Has to follow the load, because the actions that name the parameters exist only from
        // then on.
        Manager().ListenToActionParams();
        ASSERT_EQ(Manager().GetCurrentControllerName(), "Box");
        ASSERT_NE(Manager().GetOutputPort(), nullptr);
        // Selecting the controller may already have sent its init actions. Clearing here lets each
        // test count from zero.
        mRig.mLog->Clear();
    }
    OutputMidiManager& Manager() { return *mRig.mManager; }
    // The default origin is one whose changes are sent to the hardware; tests pass another origin
    // to see a change held back.
    void Change(int32_t inId, float inValue, uint32_t inOrigin = ChangeSource::kProgram)
    {
        mRig.mHost->Change(inId, inValue, inOrigin);
    }
    bool SentCount(size_t inCount)
    {
        // Waits for at least the count but then demands exactly the count, so one message too many
        // fails at once instead of waiting for the time limit. With a count of 0 the condition
        // already holds at the start, and the result only says that nothing has arrived so far.
        return Talvesk::Test::PumpUntil([&] { return mRig.mLog->Count() >= inCount; }, 10000) &&
               mRig.mLog->Count() == inCount;
    }

    // Declared first, so the toolkit's message handling is up before the manager with its timer is
    // built and is taken down after the manager is gone.
    const juce::ScopedJuceInitialiser_GUI mMessages;
    Talvesk::Test::TempDir mDir{"kv-outmidi-run"};
    MidiTest::ManagerRig mRig;
};

TEST_F(OutputMidiRunTimeTest, AValueTurnedOnTheHardwareIsNotEchoedForFiftyMilliseconds)
{
    Load("", R"(<action param="Cutoff" type="set_value" version="1" itemid="3"/>)");
    Change(kCutoff, 1.0f);
    // The change only waits in the list here; the timer sends it once the loop runs in SentCount.
    EXPECT_EQ(Manager().GetPendingChangeCount(), 1u);
    ASSERT_TRUE(SentCount(1));
    // The normalized value 1.0 becomes 127, the top of a 7-bit data byte.
    EXPECT_EQ(mRig.mLog->Messages()[0], Value(3, 127));
    // The port it went to is the one of "Port B".
    EXPECT_EQ(mRig.mLog->Ports()[0], 1);

    // Turned on the hardware: not sent back, and the window opens.
    Change(kCutoff, 0.5f, ChangeSource::kMidiLearned);
    EXPECT_EQ(Manager().GetPendingChangeCount(), 0u);
    // Brings the clock to exactly 50 ms after the learned change. The limit itself still counts as
    // inside, so blocking ends at 51 ms.
    mRig.mNow += 50 * kMs;
    // A change inside the window is dropped, not postponed: 0.25 does not turn up later. It does
    // not restart the window either, since the next change comes just 1 ms after this one and is
    // accepted.
    Change(kCutoff, 0.25f);
    EXPECT_EQ(Manager().GetPendingChangeCount(), 0u) << "50 ms is still inside the window";
    mRig.mNow += 1 * kMs;
    Change(kCutoff, 0.0f);
    EXPECT_EQ(Manager().GetPendingChangeCount(), 1u);
    ASSERT_TRUE(SentCount(2));
    // The second message carries 0, the value set after the window, so neither 0.5 nor 0.25 went
    // out in between.
    EXPECT_EQ(mRig.mLog->Messages()[1], Value(3, 0));
}

TEST_F(OutputMidiRunTimeTest, IgnoredOriginsAndHostDrivenChangesSendNothing)
{
    Load("", R"(<action param="Cutoff" type="set_value" version="1" itemid="3"/>)");
    Change(kCutoff, 1.0f, ChangeSource::kHostAutomation);
    Change(kCutoff, 1.0f, ChangeSource::kNotifyOnly);
    // While the controller core applies a host change, what follows from it is not sent.
    mRig.mHost->mAutomated = kResonance;
    // The host is driving Resonance, yet the change of Cutoff is held back too: it is enough that
    // some parameter is being automated. The value -1 below means none.
    Change(kCutoff, 1.0f);
    EXPECT_EQ(Manager().GetPendingChangeCount(), 0u);
    mRig.mHost->mAutomated = -1;
    // An RPN change is sent only with "transmitfromrpn".
    Change(kCutoff, 1.0f, ChangeSource::kNrpn);
    EXPECT_EQ(Manager().GetPendingChangeCount(), 0u);
    // Lets the loop run, so that a message sent late by the timer would still show up in the log.
    Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(mRig.mLog->Count(), 0u);
}

TEST_F(OutputMidiRunTimeTest, AsyncChangesMergeAndOthersQueueInOrder)
{
    // The two actions differ in async alone. The loop is not pumped before the explicit timer
    // call, so the pending counts below cannot be changed by a tick in between.
    Load(R"(sleep_between_messages="0")",
         R"(<action param="Cutoff" type="set_value" version="1" itemid="3" async="1"/>
            <action param="Resonance" type="set_value" version="1" itemid="4"/>)");
    Change(kCutoff, 1.0f);
    Change(kCutoff, 0.0f);
    // The second change of an async parameter takes over the entry that is already waiting.
    EXPECT_EQ(Manager().GetPendingChangeCount(), 1u);
    Change(kResonance, 1.0f);
    Change(kResonance, 0.0f);
    // One merged entry for Cutoff plus two separate ones for Resonance.
    EXPECT_EQ(Manager().GetPendingChangeCount(), 3u);
    // Without pacing, one tick sends everything.
    Manager().timerCallback();
    // The merged entry sends the latest value, so Cutoff gives a single 0 and its 127 is lost,
    // while Resonance sends 127 and then 0. Order follows the first change of each entry.
    EXPECT_EQ(mRig.mLog->Messages(), (std::vector<Bytes>{Value(3, 0), Value(4, 127), Value(4, 0)}));
    EXPECT_EQ(Manager().GetPendingChangeCount(), 0u);
}

TEST_F(OutputMidiRunTimeTest, APacedControllerGetsOneParameterPerTick)
{
    // Without a sleep_between_messages attribute the controller is paced.
    Load("", R"(<action param="Cutoff" type="set_value" version="1" itemid="3"/>
            <action param="Resonance" type="set_value" version="1" itemid="4"/>
            <action param="Drive" type="set_value" version="1" itemid="5" onlyifchanged="1"/>)");
    Change(kCutoff, 1.0f);
    Change(kResonance, 1.0f);
    Change(kDrive, 1.0f);
    for (size_t tick = 1; tick <= 3; ++tick)
    {
        // Called directly instead of pumping, so that exactly one tick lies between two checks.
        Manager().timerCallback();
        EXPECT_EQ(mRig.mLog->Count(), tick);
        // After the first tick 2 entries are left, then 1, then 0. The tick stops at 3, so the
        // unsigned difference cannot wrap.
        EXPECT_EQ(Manager().GetPendingChangeCount(), 3 - tick);
    }
    EXPECT_EQ(mRig.mLog->Messages(),
              (std::vector<Bytes>{Value(3, 127), Value(4, 127), Value(5, 127)}));

    // "onlyifchanged": the value last sent is not sent again; its entry goes with the list.
    Change(kDrive, 1.0f);
    // The tick removes the entry without sending it: the log stays at three messages although the
    // pending count drops to 0.
    Manager().timerCallback();
    EXPECT_EQ(mRig.mLog->Count(), 3u);
    EXPECT_EQ(Manager().GetPendingChangeCount(), 0u);
}

TEST_F(OutputMidiRunTimeTest, SelectionOpensPortsAndRunsInitAndCloseActions)
{
    Load("", R"(<action init="1" type="set_led" version="1" itemid="20"/>
                <action on_close="1" type="set_led" version="1" itemid="21"/>)");
    // An init action without onvalue lights its item with 127, and the close action below sends 0.
    const Bytes on = {0xF0, 0x00, 0x7F, 0x6B, 0x02, 0x08, 0x03, 20, 127, 0xF7};
    const Bytes off = {0xF0, 0x00, 0x7F, 0x6B, 0x02, 0x08, 0x03, 21, 0, 0xF7};
    // A copy, so the selections that follow cannot alter the definition they are given.
    const OutputMidiController box = Manager().GetControllerByName("Box");
    EXPECT_EQ(Manager().GetSelectedDeviceName(), "Port B");

    // Selected again with empty names: the devices are kept, also the first of the list.
    std::string input;
    std::string output;
    // Moves the box from Port B, where Load opened it, to Port A. This puts the device choice at
    // odds with the midiname, so the next selection can show which of the two wins.
    ASSERT_EQ(Manager().SetMidiOutput(box, "In A", "Port A", 0), OutputMidiManager::kPortOpened);
    EXPECT_EQ(Manager().SetCurrentController(box, mRig.mDevices, input, output),
              OutputMidiManager::kPortOpened);
    // The two names are in-out arguments: passed empty, they come back holding the devices in use.
    EXPECT_EQ(input, "In A");
    EXPECT_EQ(output, "Port A");
    // Index 0 is a real port, the first of the list. The value for no device is -1, so a test for
    // zero must not be mistaken for a test for none.
    EXPECT_EQ(mRig.mFactory->mOpened.back(), 0);
    // init (port A), close, init (port A again).
    EXPECT_EQ(mRig.mLog->Messages(), (std::vector<Bytes>{on, off, on}));
    EXPECT_EQ(mRig.mHost->mRemembered, "Box");

    // "openoutput" 0: nothing to open, no init actions.
    OutputMidiController silent = box;
    // The copy still has both actions of the box. That no init message appears below is therefore
    // due to mOpenOutput, not to a missing action.
    silent.mName = "Silent";
    silent.mOpenOutput = false;
    mRig.mLog->Clear();
    input.clear();
    output.clear();
    const size_t opened = mRig.mFactory->mOpened.size();
    EXPECT_EQ(Manager().SetCurrentController(silent, mRig.mDevices, input, output),
              OutputMidiManager::kNoPortToOpen);
    EXPECT_EQ(mRig.mFactory->mOpened.size(), opened);
    EXPECT_EQ(Manager().GetOutputPort(), nullptr);
    // The controller being left sends its close action while its port is still there; after that
    // the port is gone.
    EXPECT_EQ(mRig.mLog->Messages(), std::vector<Bytes>{off});

    // No device: the hardware controller mode goes back to 0.
    mRig.mHost->mModes.clear();
    // Empty names with index -1 stand for no device. The modes were cleared just before, so the
    // single 0 comes from this call.
    EXPECT_EQ(Manager().SetMidiOutput(box, "", "", -1), OutputMidiManager::kNoPortToOpen);
    EXPECT_EQ(mRig.mHost->mModes, std::vector<int32_t>{0});

    // A port that cannot be opened leaves the controller current without a port.
    mRig.mFactory->mRefuse = true;
    input.clear();
    output.clear();
    // The names are emptied first so that the manager chooses the devices itself. The failure is
    // told by the result alone, and the selection is not undone.
    EXPECT_EQ(Manager().SetCurrentController(box, mRig.mDevices, input, output),
              OutputMidiManager::kPortFailed);
    EXPECT_EQ(Manager().GetCurrentControllerName(), "Box");
}

TEST_F(OutputMidiRunTimeTest, AMissingBrowserControllerStillFinishesTheSelection)
{
    Load("", R"(<action init="1" type="set_led" version="1" itemid="20"/>)");
    const OutputMidiController box = Manager().GetControllerByName("Box");
    Talvesk::Test::LogCapture log;
    mRig.mHost->mBrowserMissing = true;
    std::string input;
    std::string output = "Port B";
    int32_t result = -1;
    // The result is declared outside because the macro runs its statement in a block of its own.
    EXPECT_NO_THROW(result = Manager().SetCurrentController(box, mRig.mDevices, input, output));
    EXPECT_EQ(result, OutputMidiManager::kPortOpened);
    // The init action still went out and the controller was still remembered, so the missing
    // browser controller costs no more than a log line.
    EXPECT_EQ(mRig.mLog->Count(), 1u);
    EXPECT_EQ(mRig.mHost->mRemembered, "Box");
    EXPECT_FALSE(log.Matching("The preset Browser Controller hasn't been created yet").empty());
}

TEST_F(OutputMidiRunTimeTest, AReleasedInstanceSendsItsCloseActionsAndThenNothing)
{
    Load("", R"(<action param="Cutoff" type="set_value" version="1" itemid="3"/>
                <action on_close="1" type="set_led" version="1" itemid="21"/>)");
    Change(kCutoff, 1.0f);
    // Sends at once: the messages are compared without pumping the loop, so neither a timer tick
    // nor pacing is waited for.
    Manager().Release();
    // The pending change goes out first, then the close action.
    EXPECT_EQ(mRig.mLog->Messages(),
              (std::vector<Bytes>{Value(3, 127),
                                  {0xF0, 0x00, 0x7F, 0x6B, 0x02, 0x08, 0x03, 21, 0, 0xF7}}));
    Change(kCutoff, 0.0f);
    Talvesk::Test::PumpMessages(20);
    // Still the two messages from before: a change after the release leads to nothing, even with
    // the loop running.
    EXPECT_EQ(mRig.mLog->Count(), 2u);
    EXPECT_EQ(Manager().GetOutputPort(), nullptr);
}

// Each ring of the audio thread holds 512 items: the 513th push of a block is refused, counted,
// and reported once by the next report of the timer; once drained, pushing succeeds again.
TEST_F(OutputMidiRunTimeTest, AFullRingRefusesTheNextPushAndSaysSoLater)
{
    // No actions are needed, because the rings are filled directly. The port is open all the same,
    // and the notes go to it.
    Load("", "");
    const std::string paramFull = "No more space available in the parameter outputqueue";
    const std::string noteFull = "No more space available in the midi notes outputqueue";
    struct RingCase
    {
        const char* mWhat;
        // Returns whether the ring took the item, the argument being the running number of the
        // push.
        std::function<bool(int32_t)> mPush;
        std::string mReport;
        std::string mOtherReport;
        size_t mReachingThePort; // drained items that become messages of the port
    };
    // The same steps run for both rings, and each case names the other ring's report to show that
    // the two are counted apart. Push numbers go up to 512, so the note is taken modulo 128 to
    // stay a valid note: 127 stays 127, 128 becomes 0 and 512 becomes 0.
    const RingCase cases[] = {
        {"parameter ring",
         [&](int32_t inIndex) {
             return Manager().AddParameterPacketOnAudioMidiOutputQueue({inIndex, 0, 0.5f, 0});
         },
         paramFull, noteFull, 0},
        {"note ring",
         [&](int32_t inIndex)
         { return Manager().AddMidiNoteOnAudioMidiOutputQueue(inIndex % 128, 100, true, 1, 0); },
         noteFull, paramFull, 512},
    };
    for (const RingCase& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mRig.mLog->Clear();
        // What the pushes that waited for the drain of the case before counted goes first.
        Manager().ReportAudioQueueOverflows();
        // Starts after the leftover count has been reported, so that this older report is not
        // taken for one of this case.
        Talvesk::Test::LogCapture log;
        // Nothing wakes the output thread: the ring fills.
        for (int32_t i = 0; i < 512; ++i)
            ASSERT_TRUE(c.mPush(i)) << i;
        // Numbers 0 to 511 have filled the ring, so number 512 is the 513th push.
        EXPECT_FALSE(c.mPush(512));
        // The refused push only counts. Writing to the log is left to the report, away from the
        // audio thread.
        EXPECT_TRUE(log.Matching(c.mReport).empty());
        Manager().ReportAudioQueueOverflows();
        const std::vector<std::string> reported = log.Matching(c.mReport);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find("(1 dropped"), std::string::npos) << reported[0];
        EXPECT_TRUE(log.Matching(c.mOtherReport).empty());
        Manager().ReportAudioQueueOverflows();
        // Reporting resets the count, so a second report without new refusals adds no line.
        EXPECT_EQ(log.Matching(c.mReport).size(), 1u) << "reported once";

        // The pushes alone do not start the draining; this wakes the output thread, which then
        // empties the ring.
        Manager().WakeOutputThreadIfPending();
        ASSERT_TRUE(SentCount(c.mReachingThePort));
        // For the parameter ring the wait above ends at once, as 0 messages are expected, and the
        // output thread may not have drained yet. The push is therefore repeated until there is
        // room. Each refused try adds to the dropped count, which the next case clears before it
        // starts.
        ASSERT_TRUE(Talvesk::Test::PumpUntil([&] { return c.mPush(1); }));
        // Drained parameter packets are engine values: none reaches the port.
        if (c.mReachingThePort == 0)
        {
            EXPECT_EQ(mRig.mLog->Count(), 0u);
        }
    }
}

TEST_F(OutputMidiRunTimeTest, AllNotesOffGoesOutWithoutAnotherProcessingBlock)
{
    Load("", "");
    // Asked from the message thread with the host stopped: no block follows to wake anyone.
    EXPECT_TRUE(Manager().SendAllNotesOffOnAudioMidiOutputQueue(3));
    // Unlike in the ring test, nothing here calls WakeOutputThreadIfPending: the request itself
    // has to wake the output thread.
    ASSERT_TRUE(SentCount(1));
    // The channel counts from 0, so channel 3 gives the status byte 0xB0 + 3 = 0xB3. Controller
    // 123 with value 0 is All Notes Off in the MIDI standard.
    EXPECT_EQ(mRig.mLog->Messages()[0], (Bytes{0xB3, 123, 0}));
}

TEST_F(OutputMidiRunTimeTest, DevicesFindTheirControllersByNameOrPartOfIt)
{
    const std::string path = mDir.WriteFile("devices.xml", R"(<rootnode>
  <defaultcontroller name="None"/>
  <controller name="None" midiname="Zed"/>
  <controller name="Exact" midiname="Port A"/>
  <controller name="Part" midiname="Port" substr="1"/>
</rootnode>)")
                                 .string();
    ASSERT_TRUE(Manager().LoadMIDIControllersFile(path, mRig.mHost->Resolver()));
    std::vector<OutputMidiController> found;
    // One entry is added per matching pair of device and controller. Port A matches Exact by its
    // full name and Part by a piece of it, Port B matches Part only, which makes three. Zed
    // matches no device, so None is left out.
    Manager().FindControllersForDevices(found);
    std::vector<std::string> names;
    for (const OutputMidiController& controller : found)
        names.push_back(controller.mName);
    // "Port" is part of both devices' names.
    EXPECT_EQ(names, (std::vector<std::string>{"Exact", "Part", "Part"}));

    // The input "Port B" is found by part of its name; the output is the first device holding
    // that part.
    EXPECT_TRUE(Manager().SelectControllerForInputDevice("Port B"));
    EXPECT_EQ(Manager().GetCurrentControllerName(), "Part");
    EXPECT_EQ(mRig.mFactory->mOpened.back(), 0);
    // An input that fits no controller leaves the current selection as it was.
    EXPECT_FALSE(Manager().SelectControllerForInputDevice("Keyboard"));
    EXPECT_EQ(Manager().GetCurrentControllerName(), "Part");
}

TEST_F(OutputMidiRunTimeTest, CurrentValuesAreSentForTheValueKindsOnly)
{
    // Pacing is off, so SendCurrentValues sends directly and the messages can be checked without
    // pumping.
    Load(R"(sleep_between_messages="0")",
         R"(<action param="Cutoff" type="set_value" version="1" itemid="3"/>
            <action param="Resonance" type="set_led" version="1" itemid="4"/>
            <action param="Drive" type="lcd" version="2"/>)");
    // Set on the parameter itself instead of through Change, so no change is announced and the
    // messages below can come only from SendCurrentValues.
    mRig.mHost->mParams.at(kCutoff)->mValue = ParamValue(1.0f);
    mRig.mHost->mParams.at(kResonance)->mValue = ParamValue(1.0f);
    mRig.mHost->mParams.at(kDrive)->mValue = ParamValue::FromData("ab", 2);
    Manager().SendCurrentValues();
    // Drive holds the text "ab" for an lcd action, and this kind is left out when current values
    // are sent.
    EXPECT_EQ(mRig.mLog->Messages(),
              (std::vector<Bytes>{Value(3, 127),
                                  {0xF0, 0x00, 0x7F, 0x6B, 0x02, 0x08, 0x03, 4, 127, 0xF7}}));
    EXPECT_EQ(Manager().GetPendingChangeCount(), 0u);
}

TEST_F(OutputMidiRunTimeTest, APacedControllerQueuesItsCurrentValues)
{
    Load("", R"(<action param="Cutoff" type="set_value" version="1" itemid="3"/>
                <action param="Resonance" type="set_value" version="1" itemid="4"/>)");
    Manager().SendCurrentValues();
    // With pacing, the same call only fills the pending list, and the timer sends the two values
    // one by one.
    EXPECT_EQ(Manager().GetPendingChangeCount(), 2u);
    EXPECT_EQ(mRig.mLog->Count(), 0u);
    ASSERT_TRUE(SentCount(2));
    // No value was set in this test, so both parameters send their initial value, 0.
    EXPECT_EQ(mRig.mLog->Messages(), (std::vector<Bytes>{Value(3, 0), Value(4, 0)}));
}

TEST_F(OutputMidiRunTimeTest, ControlActionsFollowTheParametersTheConfigurationAssigns)
{
    // These actions name control numbers instead of parameters, so they have no parameter until
    // the MIDI configuration supplies one.
    Load("", R"(<actions type="set_value" version="1">
                  <control control="7" itemid="5"/><control control="20" itemid="6"/>
                </actions>)");
    MidiConfigManager configs;
    ASSERT_TRUE(configs.SetMIDICCAssigned(kCutoff, 7, 0, false));
    // With -1 the controls are all brought up to date; a control number limits the update to that
    // one, as done further down with 20.
    Manager().UpdateControlActions(configs, -1);
    // Held as a reference, so the check after the second update sees the changed controller and
    // not an old copy.
    const OutputMidiController& box = Manager().GetCurrentController();
    EXPECT_EQ(box.mControlActions.at(7).mParamId, kCutoff);
    // No parameter is assigned to control 20 yet, which is stored as -1.
    EXPECT_EQ(box.mControlActions.at(20).mParamId, -1);
    const MidiAssignmentConfig& config = configs.GetCurrentMidiConfig(false);
    // The assignment on channel 1 takes the hardware knob's takeover; nothing else is bound.
    EXPECT_EQ(config.GetMidiCCTakeover(7, 0), static_cast<int32_t>(TakeoverMode::kKnob));
    EXPECT_EQ(config.GetMidiCCTakeover(20, 0), static_cast<int32_t>(TakeoverMode::kNone));
    // The definition names no parameter itself, so Cutoff can be listened to only because the
    // update bound it to control 7.
    EXPECT_EQ(Manager().GetListenedParamIds().count(kCutoff), 1u);
    Change(kCutoff, 1.0f);
    ASSERT_TRUE(SentCount(1));
    // The item is 5, the one given for control 7 in the definition.
    EXPECT_EQ(mRig.mLog->Messages()[0], Value(5, 127));

    // One control again: its parameter moves to the other control.
    ASSERT_TRUE(configs.SetMIDICCAssigned(kCutoff, 20, 0, false));
    Manager().UpdateControlActions(configs, 20);
    EXPECT_EQ(box.mControlActions.at(20).mParamId, kCutoff);
}

TEST(OutputMidiPortsTest, TheToolkitPortFactoryWithoutDevices)
{
    Talvesk::Test::LogCapture log;
    JuceMidiOutputPortFactory factory;
    const int available = juce::MidiOutput::getAvailableDevices().size();
    // The number of devices is one past the last valid index, so this fails on a machine with any
    // number of ports, including none.
    EXPECT_EQ(factory.OpenPortByIndex(available), nullptr);
    EXPECT_EQ(factory.OpenPortByIndex(-1), nullptr);
    EXPECT_EQ(factory.OpenPortByName("no such device"), nullptr);
    // One line for each of the three failed openings.
    EXPECT_EQ(log.Matching("Couldn't open port").size(), 3u);
    // An empty name is put in as it is, which leaves the blank before the full stop.
    EXPECT_EQ(factory.GetOpenFailureMessage(""), "Couldn't open port .");
    EXPECT_EQ(factory.GetOpenFailureMessage("ZQ"), "Couldn't open port ZQ.");
}

TEST(OutputMidiPortsTest, ALoopbackPortReceivesWhatTheToolkitPortSends)
{
    // The toolkit delivers messages on a thread of its own while the test polls from another, so
    // both sides take the mutex.
    class Receiver : public juce::MidiInputCallback
    {
    public:
        void handleIncomingMidiMessage(juce::MidiInput*,
                                       const juce::MidiMessage& inMessage) override
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            // The bytes are copied, because the message is only lent for the duration of the
            // callback.
            mMessages.emplace_back(inMessage.getRawData(),
                                   inMessage.getRawData() + inMessage.getRawDataSize());
        }
        std::vector<Bytes> Messages()
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            // Returns a copy made under the lock, so the caller can compare it while further
            // messages arrive.
            return mMessages;
        }

    private:
        std::mutex mMutex;
        std::vector<Bytes> mMessages;
    };
    // Asked before the toolkit tries: without a sequencer it keeps the port it made.
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no ALSA sequencer here: the virtual loopback port cannot be created";
    // Declared before the input, so it is destroyed after it and the input does not outlive its
    // callback.
    Receiver receiver;
    std::unique_ptr<juce::MidiInput> input =
        juce::MidiInput::createNewDevice("KV Loopback", &receiver);
    if (input == nullptr)
        GTEST_SKIP() << "no ALSA sequencer here: the virtual loopback port cannot be created";
    // A created input passes nothing on until it is started, so this has to come before the send.
    input->start();
    const juce::Array<juce::MidiDeviceInfo> devices = juce::MidiOutput::getAvailableDevices();
    int32_t index = -1;
    // Searches for a part of the name, as the device list may show the port with additions. The
    // index stays -1 when it is not listed, and the assertion below then stops the test.
    for (int i = 0; i < devices.size(); ++i)
        if (devices[i].name.contains("KV Loopback"))
            index = i;
    ASSERT_GE(index, 0);
    JuceMidiOutputPortFactory factory;
    std::unique_ptr<IMidiOutputPort> port = factory.OpenPortByIndex(index);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->SendMessage(juce::MidiMessage(0x90, 60, 100)));
    // Delivery is asynchronous, so the test polls until the message arrives. The steady clock is
    // not affected by changes of the system time, and the limit keeps a lost message from hanging
    // the test; the comparison below then fails on an empty list.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (receiver.Messages().empty() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(receiver.Messages(), (std::vector<Bytes>{Bytes{0x90, 60, 100}}));
    input->stop();
}

TEST(OutputMidiPortsTest, SendMessageLogsEveryByteAtDebugLevel)
{
    Talvesk::Test::LogCapture log;
    // The dump of the bytes is a debug message, so the category has to be set to that level before
    // sending.
    CLog::Get().SetCategoryLevel("midi", eLogDebug);
    // Shared between the port and the test, which reads from it what the port was given.
    auto sent = std::make_shared<MidiTest::PortLog>();
    MidiTest::RecordingPort port(sent, 0);
    EXPECT_TRUE(port.SendMessage(juce::MidiMessage(0x90, 0x3C, 0x64)));
    // Two lower-case hexadecimal digits per byte, each followed by a blank, also after the last
    // one.
    EXPECT_EQ(log.Matching("90 3c 64 ").size(), 1u);
    EXPECT_EQ(sent->Messages(), (std::vector<Bytes>{Bytes{0x90, 0x3C, 0x64}}));
}
} // namespace
} // namespace Talvesk::WrapperLib
