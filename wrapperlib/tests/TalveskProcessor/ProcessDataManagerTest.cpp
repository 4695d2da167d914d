/*
 * Tests a ProcessDataManager on slot 0, between a fake hosting controller and a fake engine held
 * by a real PlugInsManager. Values from the UI thread go into per-slot rings, SetUpParams and
 * SetUpMidi move them into a block's ProcessDataWithBuffers, and TearDownTalveskProcessData sends
 * what the engine produced to the output rings. The tests fill one end of such a path, run one
 * step and read the other end through GetQueues. They play the UI, audio and message threads in
 * turn from the test's thread, and call timerCallback by hand where deferred logging or freeing is
 * due.
 */
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "testsupport/src/AllocationGuard.h"
#include "testsupport/wrapper/HostingFakes.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/tests/Midi/OutputMidiTestSupport.h"
#include "wrapperlib/tests/TalveskProcessor/HostingTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Steinberg::Vst;
using Processor::TalveskMIDIPacket;

constexpr uint32_t kProcessDataManagerInstrument = 91;
constexpr uint32_t kOtherInstrument = 92;
constexpr uint32_t kWiderInstrument = 93; // two internal parameters more
// Positions in the host list that ProcessDataTable builds, not engine ids. The engine ids are the
// numbers given to BoundParameter there; Gain, Mode and Level have the same number in both, while
// Data shares engine id 1 with Mode and Lossy shares 2 with Level.
constexpr uint32_t kGain = 0, kMode = 1, kLevel = 2, kChannel = 3, kData = 4, kLossy = 5;
// Lies far above the host ids 0 to 5, so a helper id such as 1001 can't be taken for an ordinary
// parameter.
constexpr uint32_t kFirstHelper = 1000;
constexpr uint32_t kKeyboardBase = kInternalParamBit; // internal 0..127

// Builds the parameter table of one instrument and registers it under its id. Instruments made
// with the same inExtraInternal get the same layout, so tests can tell an effect of the instrument
// id from one of the parameters.
InstrumentParamDesc& ProcessDataTable(uint32_t inInstrument, int inExtraInternal = 0)
{
    // The order of this list gives the ids kGain to kLossy, so an entry inserted in the middle
    // would shift the constants behind it.
    std::vector<ParameterDescriptor> host = {HostingFakes::BoundParameter("Gain", 0),
                                             HostingFakes::BoundParameter("Mode", 1),
                                             HostingFakes::BoundParameter("Level", 2)};
    // Gain's engine values also go to the MIDI output.
    host.front().mFlags |= kParamRealtimeMidi;
    ParameterDescriptor channel;
    channel.mName = "MIDI Channel";
    channel.mTarget = kTargetNotTransmitted;
    host.push_back(channel);
    ParameterDescriptor data = HostingFakes::BoundParameter("Data", 1);
    // The default's size of 8 bytes is the limit for data pushed to this parameter: 8 bytes are
    // accepted, 9 refused.
    data.mDefaultValue.SetData(nullptr, 8);
    host.push_back(data);
    ParameterDescriptor lossy = HostingFakes::BoundParameter("Lossy", 2);
    // Through the shared engine id 2, this flag also decides what happens to an engine's data
    // block sent under the number of kLevel.
    lossy.mCanLoseMessageFromProcessor = true;
    host.push_back(lossy);
    std::vector<ParameterDescriptor> internal;
    // One parameter per MIDI pitch. The index counts from 0 and the name from 1, so pitch 60 has
    // the id kKeyboardBase + 60 and the name "KeyboardNote61".
    for (int k = 0; k < 128; ++k)
    {
        ParameterDescriptor note;
        note.mName = "KeyboardNote" + std::to_string(k + 1);
        note.mTarget = kTargetNotTransmitted;
        internal.push_back(note);
    }
    // The extras follow the 128 notes, so that the note ids stay the same in a wider table; two
    // extras get the internal indices 128 and 129.
    for (int k = 0; k < inExtraInternal; ++k)
    {
        ParameterDescriptor extra;
        extra.mName = "Extra" + std::to_string(k + 1);
        extra.mTarget = kTargetNotTransmitted;
        internal.push_back(extra);
    }
    InstrumentParamDesc& table = HostingFakes::SharedTable(inInstrument, host, internal);
    table.SetFirstMIDICCHelperVstIndex(kFirstHelper);
    return table;
}

// Puts the instrument kProcessDataManagerInstrument into slot 0 with processing not yet started.
// Tests that need the queued path set mController.mProcessStarted themselves.
class ProcessDataManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The descriptors are reached through a process-wide instance, so what an earlier test
        // left there has to go before "Main" is added.
        ProcessorDescriptors::Kill();
        ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\main.dll", "Main", true);
        mTable = &ProcessDataTable(kProcessDataManagerInstrument);
        // Registered here because a test later switches only the controller's instrument id and
        // needs a table to exist for it.
        ProcessDataTable(kOtherInstrument);
        // The controller's answers must be in place before Init and RefreshSlot run, as the slot's
        // instrument, its keyboard and channel parameters and its first cached values come from
        // here.
        mController.mInstruments[0] = kProcessDataManagerInstrument;
        mController.mTables[0] = mTable;
        mController.mNamed[{0, 0}] = kKeyboardBase;
        mController.mReserved[{5, 0}] = kChannel;
        mController.mFloats[kLevel] = 0.5f;
        ASSERT_TRUE(mManager.Init(&mController, nullptr));
        mManager.AdoptFactories(0, {nullptr, new HostingFakes::FakeFactory("Main", {}, &mJournal)});
        // The engine instance is made from the factory adopted just before, and Handler() can only
        // be used once this has succeeded.
        ASSERT_TRUE(mManager.PutProcessorInstanceInSlot(mManager.mActiveSlots[0], 0,
                                                        kProcessDataManagerInstrument));
        mPdm = std::make_unique<ProcessDataManager>();
        mPdm->SetUp(&mController, &mManager);
        mPdm->RefreshSlot(0);
        // The host's block is one stereo bus of 32-bit samples with 64 frames. mBus and mHost only
        // point to the member arrays, so they stay valid for the whole test.
        mOutputs[0] = mLeft;
        mOutputs[1] = mRight;
        mBus.numChannels = 2;
        mBus.channelBuffers32 = mOutputs;
        mHost.numSamples = 64;
        mHost.numOutputs = 1;
        mHost.outputs = &mBus;
    }
    // The manager under test goes first, while the controller, the plug-ins manager and the
    // descriptors it works with still exist.
    void TearDown() override
    {
        mPdm.reset();
        ProcessorDescriptors::Kill();
    }
    PlugInHandler& Handler() { return *mManager.mActiveSlots[0].mHandler; }
    // Sends the float as its raw four bytes, the way a UI edit arrives. The result is false if the
    // change was refused, for example because the ring is full.
    bool PushFloat(uint32_t inId, float inValue)
    {
        return mPdm->PushParamDataToProcessorFromUIThread(inId, &inValue, sizeof(inValue));
    }
    // The parameter packets one set-up of slot 0 collects.
    std::vector<Processor::ParameterPacket> CollectParams(IParameterChanges* inChanges)
    {
        // Without this reset, packets of an earlier set-up could be returned again, since mData is
        // shared by all calls in a test.
        mData.numParamPackets = 0;
        mPdm->SetUpParams(inChanges, mData, 0, Handler());
        // Returns a copy, so a later set-up may overwrite mData while the caller still compares
        // these packets.
        return {mData.paramPackets, mData.paramPackets + mData.numParamPackets};
    }

    // Declared before mManager and so destroyed after it: the fake factory given to mManager
    // writes to this journal through a plain pointer.
    HostingFakes::EngineJournal mJournal;
    HostingFakes::FakeHostingController mController;
    InstrumentParamDesc* mTable = nullptr;
    PlugInsManager mManager;
    std::unique_ptr<ProcessDataManager> mPdm;
    // Holds storage of its own for incoming packets. Tests point its output fields at local
    // arrays, which must live until the block's tear-down has returned.
    ProcessDataWithBuffers mData;
    float mLeft[4096] = {};
    float mRight[4096] = {};
    float* mOutputs[2] = {};
    AudioBusBuffers mBus{};
    ProcessData mHost{};
};

// With processing not started, no block would come to empty the ring, so the push has to call the
// engine itself. The journal shows that call, the ring stays empty and the slot's lock count is
// back at 0.
TEST_F(ProcessDataManagerTest, BeforeTheFirstProcessAValueGoesStraightToTheEngine)
{
    ASSERT_TRUE(PushFloat(kGain, 0.75f));
    EXPECT_EQ(mJournal.Count("set Gain 0.750"), 1u);
    EXPECT_TRUE(mPdm->GetQueues(0).mParamInputQueue.IsEmpty());
    EXPECT_EQ(mManager.mActiveSlotLocks[0].load(), 0u) << "the slot was held only for the call";
}

// The ring takes 16384 changes and refuses the next one instead of overwriting an old one. One
// set-up then hands over 16383 of them, since collecting stops as soon as fewer than two places
// are left in the block's list.
TEST_F(ProcessDataManagerTest, OnceProcessingRunsValuesAreQueuedUntilTheRingIsFull)
{
    mController.mProcessStarted = true;
    for (int i = 0; i < 16384; ++i)
        ASSERT_TRUE(PushFloat(kGain, 0.25f));
    EXPECT_FALSE(PushFloat(kGain, 0.25f)) << "the 16385th change is refused";
    const auto packets = CollectParams(nullptr);
    EXPECT_EQ(packets.size(), 16383u) << "room for two packets must remain";
    EXPECT_FLOAT_EQ(packets.front().value, 0.25f);
}

TEST_F(ProcessDataManagerTest, KeyboardNotesOfSlot0ReachTheNoteRingOfEverySlot)
{
    // A value above 0 becomes a note-on whose velocity is value * 127 cut to an integer: 0.5 gives
    // 63.5 and so 63. The value 0 becomes a real note-off (0x80), not a note-on with velocity 0.
    ASSERT_TRUE(PushFloat(kKeyboardBase + 60, 0.5f));
    ASSERT_TRUE(PushFloat(kKeyboardBase + 60, 0.0f));
    for (uint32_t slot = 0; slot < 4; ++slot)
    {
        SCOPED_TRACE(slot);
        TalveskMIDIPacket on;
        TalveskMIDIPacket off;
        ASSERT_TRUE(mPdm->GetQueues(slot).mUiNoteQueue.Pop(on));
        ASSERT_TRUE(mPdm->GetQueues(slot).mUiNoteQueue.Pop(off));
        EXPECT_EQ(on.status, 0x90);
        EXPECT_EQ(on.data1, 60);
        EXPECT_EQ(on.data2, 63);
        EXPECT_EQ(off.status, 0x80);
        EXPECT_EQ(off.data2, 0);
    }
}

// The notes a block carries in and the engine plays out light the keyboard; a block without
// any leaves the ring as it is, after a block with notes too.
TEST_F(ProcessDataManagerTest, BlockNotesBecomeKeyboardValuesAndABlockWithoutNotesNone)
{
    // mIn are the notes the host sent into the block, mOut those the engine played, and mExpected
    // the keyboard values queued for the controller, in order.
    struct Case
    {
        std::vector<TalveskMIDIPacket> mIn, mOut;
        std::vector<std::pair<uint32_t, float>> mExpected;
    };
    const TalveskMIDIPacket on60{0x90, 60, 127};
    const TalveskMIDIPacket off60{0x80, 60, 0};
    const TalveskMIDIPacket on64{0x91, 64, 127};
    const TalveskMIDIPacket control{0xB0, 7, 100};
    // In the third case both sides carry pitch 60. One value per key is queued, and the incoming
    // note-off wins over the engine's note-on, so 60 goes to 0 while 64 still lights. A control
    // change is no note and queues nothing.
    const Case cases[] = {
        {{on60}, {}, {{kKeyboardBase + 60, 1.0f}}},
        {{}, {on64}, {{kKeyboardBase + 64, 1.0f}}},
        {{off60}, {on60, on64}, {{kKeyboardBase + 60, 0.0f}, {kKeyboardBase + 64, 1.0f}}},
        {{control}, {}, {}},
        {{}, {}, {}},
    };
    // Taken by copy: cases is const, and only a copy's mOut.data() gives a pointer to writable
    // packets.
    for (Case c : cases)
    {
        SCOPED_TRACE(c.mIn.size() * 10 + c.mOut.size());
        // Each case starts with an empty ring, so values of the case before can't be counted for
        // this one.
        mPdm->GetQueues(0).mParamOutputQueue.Discard();
        std::copy(c.mIn.begin(), c.mIn.end(), mData.midiPackets);
        mData.numMidiPackets = static_cast<uint32_t>(c.mIn.size());
        mData.midiOutputPackets = c.mOut.data();
        mData.numMidiOutputPackets = static_cast<uint32_t>(c.mOut.size());
        ASSERT_TRUE(mPdm->TearDownTalveskProcessData(mData, mHost, 0, Handler(), true));
        std::vector<std::pair<uint32_t, float>> queued;
        Processor::ParameterPacket packet;
        while (mPdm->GetQueues(0).mParamOutputQueue.Pop(packet))
            queued.emplace_back(packet.id, packet.value);
        EXPECT_EQ(queued, c.mExpected);
    }
    // midiOutputPackets still points into the last case's copy, which is gone by now, so mData
    // gets its own output storage back.
    mData.RestoreOutputStorage();
}

// The notes a block plays reach the port of a controller definition whose "midiforward" takes
// all MIDI (as played, the block's output first), and no other definition's; one that takes the
// parts on channels of their own hears All Notes Off on channels 1 and 2 when slot 0 is
// refreshed. A marker sent after the block tells that the output thread has passed everything
// queued before it.
TEST_F(ProcessDataManagerTest, PlayedNotesReachAControllerThatTakesAllMidi)
{
    using Bytes = MidiTest::Bytes;
    // All Notes Off on channel index 5. The kParts case sends the same message on indices 0 and 1
    // only, so the marker can't be mistaken for one of the expected messages.
    const Bytes marker = {0xB5, 123, 0};
    const struct
    {
        MidiForwardMode mMode;
        // The messages expected before the marker. Under kAll the engine's note comes first and
        // the two incoming notes follow; the incoming control change 0xB0 isn't forwarded.
        std::vector<Bytes> mSent;
    } cases[] = {
        {MidiForwardMode::kAll, {{0x91, 64, 100}, {0x80, 60, 0}, {0x90, 62, 127}}},
        {MidiForwardMode::kNone, {}},
        {MidiForwardMode::kParts, {{0xB0, 123, 0}, {0xB1, 123, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mMode));
        // A new rig for each mode, so no port, thread or logged message carries over from the
        // previous one.
        MidiTest::ManagerRig rig;
        OutputMidiController box;
        box.mName = "Box";
        box.mOutputNames = {"Port A"};
        box.mInputNames = {"Port A"};
        box.mMidiForward = static_cast<int32_t>(c.mMode);
        std::string input;
        std::string output;
        ASSERT_EQ(rig.mManager->SetCurrentController(box, rig.mDevices, input, output),
                  OutputMidiManager::kPortOpened);
        // Drops whatever opening the port has sent, since the whole log is compared at the end. It
        // must come before RefreshSlot, whose All Notes Off messages belong to the kParts case.
        rig.mLog->Clear();
        mController.mOutputMidi = rig.mManager.get();
        // Replaces the fixture's manager, which was set up without a MIDI output; the new one is
        // set up after mOutputMidi is in place.
        mPdm = std::make_unique<ProcessDataManager>();
        mPdm->SetUp(&mController, &mManager);
        mPdm->RefreshSlot(0);

        const TalveskMIDIPacket in[] = {{0x80, 60, 0}, {0x90, 62, 127}, {0xB0, 7, 100}};
        TalveskMIDIPacket out[] = {{0x91, 64, 100}};
        std::copy(std::begin(in), std::end(in), mData.midiPackets);
        mData.numMidiPackets = 3;
        mData.midiOutputPackets = out;
        mData.numMidiOutputPackets = 1;
        ASSERT_TRUE(mPdm->TearDownTalveskProcessData(mData, mHost, 0, Handler(), true));
        // mData outlives this pass, and the array out does not, so the counts go back to 0 before
        // the next case.
        mData.numMidiPackets = 0;
        mData.numMidiOutputPackets = 0;
        rig.mManager->SendAllNotesOffOnAudioMidiOutputQueue(5);
        // The messages arrive from another thread, so the test polls for the expected number plus
        // the marker. If some never come, the loop ends after 30 seconds and the comparison below
        // reports the difference instead of the test hanging.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (rig.mLog->Count() < c.mSent.size() + 1 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::vector<Bytes> expected = c.mSent;
        expected.push_back(marker);
        EXPECT_EQ(rig.mLog->Messages(), expected);
        // The rig ends with this pass, so the manager that uses its MIDI output must go first, and
        // the controller must not keep the pointer.
        mPdm.reset();
        mController.mOutputMidi = nullptr;
    }
}

// The array has 16 bytes, so the refusal of 9 comes from the parameter's default size of 8 and not
// from the source. The refused push leaves no entry behind: one message is queued, not two.
TEST_F(ProcessDataManagerTest, DataLargerThanTheDefaultIsRefusedWithoutVariableSize)
{
    mController.mProcessStarted = true;
    uint8_t bytes[16] = {};
    EXPECT_TRUE(mPdm->PushParamDataToProcessorFromUIThread(kData, bytes, 8));
    EXPECT_FALSE(mPdm->PushParamDataToProcessorFromUIThread(kData, bytes, 9));
    EXPECT_EQ(mPdm->GetQueues(0).mMessageInputQueue.Count(), 1u);
}

// Both instruments have the same table layout, so Gain exists in the second one too. The value is
// dropped only because it was queued under another instrument id, which keeps an edit for the old
// instrument from reaching the new one.
TEST_F(ProcessDataManagerTest, ValuesQueuedForAnotherInstrumentAreDropped)
{
    mController.mProcessStarted = true;
    ASSERT_TRUE(PushFloat(kGain, 0.25f));
    mController.mInstruments[0] = kOtherInstrument;
    EXPECT_TRUE(CollectParams(nullptr).empty());
}

// A slot refreshed for an instrument of more or fewer internal parameters keeps the cached
// values the controller leaves alone (it reads no number for them), and a new entry starts at 0.
TEST_F(ProcessDataManagerTest, ARefreshedSlotKeepsItsCachedValuesAcrossAnotherTableSize)
{
    // With two extras the internal indices run from 0 to 129, so the entry at 129 is the last of
    // the wider table and lies past the end of the normal one.
    ProcessDataTable(kWiderInstrument, 2);
    const uint32_t kept = kInternalParamBit + 5;
    const uint32_t added = kInternalParamBit + 129;
    ASSERT_TRUE(mPdm->SetCachedValue(kept, 0.625f));
    EXPECT_FALSE(mPdm->SetCachedValue(added, 0.5f)) << "not in the table yet";

    mController.mInstruments[0] = kWiderInstrument;
    mPdm->RefreshSlot(0);
    EXPECT_EQ(mPdm->GetCachedValue(kept), 0.625f);
    EXPECT_EQ(mPdm->GetCachedValue(added), 0.0f);
    ASSERT_TRUE(mPdm->SetCachedValue(added, 0.5f));

    // Going back to the smaller table cuts the cache at 128 entries: index 5 keeps 0.625 through
    // both changes, while index 129 can't be set any more.
    mController.mInstruments[0] = kProcessDataManagerInstrument;
    mPdm->RefreshSlot(0);
    EXPECT_EQ(mPdm->GetCachedValue(kept), 0.625f);
    EXPECT_FALSE(mPdm->SetCachedValue(added, 0.5f)) << "gone with the wider table";
}

// Clearing with false empties the parameter input ring but spares notes from the on-screen
// keyboard and MIDI that is held back. With true the keyboard notes go as well.
TEST_F(ProcessDataManagerTest, ClearingWithoutMidiLeavesBothMidiRings)
{
    mController.mProcessStarted = true;
    ASSERT_TRUE(PushFloat(kGain, 0.25f));
    ASSERT_TRUE(PushFloat(kKeyboardBase + 1, 1.0f));
    mPdm->GetQueues(0).mPendingMidiQueue.Push({});
    mPdm->ClearSlotQueues(0, false);
    EXPECT_TRUE(mPdm->GetQueues(0).mParamInputQueue.IsEmpty());
    EXPECT_EQ(mPdm->GetQueues(0).mUiNoteQueue.Count(), 1u);
    EXPECT_EQ(mPdm->GetQueues(0).mPendingMidiQueue.Count(), 1u);
    mPdm->ClearSlotQueues(0, true);
    EXPECT_TRUE(mPdm->GetQueues(0).mUiNoteQueue.IsEmpty());
}

TEST_F(ProcessDataManagerTest, RelativeControllerMovesItsTargetAroundTheCachedValue)
{
    // The fake controller files this assignment under {1, 0}, which is what a change of the helper
    // parameter kFirstHelper + 1 is looked up as.
    MidiAssignment relative;
    relative.mFound = true;
    relative.mTarget = static_cast<int32_t>(kLevel);
    relative.mRelative = true;
    mController.mAssignments[{1, 0}] = relative;
    // The sent value is cached + value - 64/127, limited to 0..1. From a cached 0.5, the value 1
    // gives 0.5 + 1 - 0.503937 = 0.996063, and 0 gives -0.003937, which becomes 0.
    struct Case
    {
        double mValue;
        float mExpected;
    };
    // 64/127 is the resting position; 127/127 adds 1 - 0.503937.
    for (const Case& c : {Case{64.0 / 127.0, 0.5f}, Case{1.0, 0.996063f}, Case{0.0, 0.0f}})
    {
        SCOPED_TRACE(c.mValue);
        // Each case has to start from 0.5 again, because the result depends on the cached value
        // and a former case may have moved it.
        mPdm->ApplyValueToCaches(kLevel, 0.5f);
        HostingFakes::FakeParameterChanges changes;
        changes.Add(kFirstHelper + 1, {{0, c.mValue}});
        const auto packets = CollectParams(&changes);
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].id, 2u);
        EXPECT_NEAR(packets[0].value, c.mExpected, 1e-5);
    }
}

// A host controller's value on the audio thread goes through the takeover of its assignment's
// mode, as on the message thread: "legacy_relative" (3) turns a sign-and-magnitude step into an
// offset around 64/127, "hook" (1) holds a first value far from the parameter back.
TEST_F(ProcessDataManagerTest, ControllerValuesPassTheTakeoverOfTheirMode)
{
    // mSent is the value expected at the engine, or empty if the takeover holds the change back
    // and no packet may appear.
    struct Case
    {
        const char* mWhat;
        int32_t mMode;
        double mValue;
        std::optional<float> mSent;
    };
    // In mode 3 the value is first read as a step of 0..127: below 64 it counts upwards, above 64
    // downwards by the excess. 65 gives 64 - 1 = 63, and 0.25 is 31.75, taken as 32, which gives
    // 64 + 32 = 96. The step is sent as it is and not added to the cached 0.5.
    const Case cases[] = {
        {"none", 0, 0.25, 0.25f},
        {"knob", 4, 0.25, 0.25f},
        {"legacy relative, 32 down", 3, 0.25, 96.0f / 127.0f},
        {"legacy relative, one step up", 3, 1.0 / 127.0, 65.0f / 127.0f},
        {"legacy relative, one step down", 3, 65.0 / 127.0, 63.0f / 127.0f},
        {"legacy relative, no step", 3, 64.0 / 127.0, 64.0f / 127.0f},
        {"hook, far from the parameter", 1, 0.9, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // The takeover keeps state between values, so each case gets its own and its value counts
        // as the first one.
        MidiConfigManager takeover;
        mController.mTakeover = &takeover;
        MidiAssignment assignment;
        assignment.mFound = true;
        assignment.mTarget = static_cast<int32_t>(kLevel);
        assignment.mTakeoverMode = c.mMode;
        mController.mAssignments[{1, 0}] = assignment;
        mPdm->ApplyValueToCaches(kLevel, 0.5f);
        HostingFakes::FakeParameterChanges changes;
        changes.Add(kFirstHelper + 1, {{0, c.mValue}});
        const auto packets = CollectParams(&changes);
        // Cleared before the assertions, because a failing ASSERT_EQ leaves the test at once and
        // the takeover dies with this pass.
        mController.mTakeover = nullptr;
        ASSERT_EQ(packets.size(), c.mSent ? 1u : 0u);
        if (c.mSent)
        {
            EXPECT_EQ(packets[0].id, 2u);
            EXPECT_NEAR(packets[0].value, *c.mSent, 1e-6);
        }
    }
}

TEST_F(ProcessDataManagerTest, ParametersOfAnUnsetHelperRangeAreOrdinaryIds)
{
    InstrumentParamDesc& table = ProcessDataTable(kProcessDataManagerInstrument);
    // The value ~0u means that no helper range is set. Adding a length to it wraps around to small
    // numbers, so a careless range check would take id 0, which is Gain, for a helper.
    table.SetFirstMIDICCHelperVstIndex(~0u);
    HostingFakes::FakeParameterChanges changes;
    changes.Add(kGain, {{3, 0.25}});
    const auto packets = CollectParams(&changes);
    // The table is shared by all tests that use this instrument, so it is put back before any
    // assertion can leave the test.
    table.SetFirstMIDICCHelperVstIndex(kFirstHelper);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].id, 0u);
    EXPECT_EQ(packets[0].offset, 3u);
}

// The gate is passed by reference. At 1, SetUpMidi lets events through until the first note-on,
// then sets it to 2 and puts that note and everything behind it into the pending ring.
TEST_F(ProcessDataManagerTest, MidiGateHoldsBackTheFirstNoteOnAndWhatFollows)
{
    HostingFakes::FakeEventList events;
    events.mEvents = {HostingFakes::FakeEventList::Note(true, 60, 0.5f),
                      HostingFakes::FakeEventList::Note(false, 61, 0.0f),
                      HostingFakes::FakeEventList::Note(true, 62, 1.0f)};
    mHost.inputEvents = &events;
    int32_t gate = 1;
    mPdm->SetUpMidi(mHost, mData, 0, Handler(), gate);
    EXPECT_EQ(gate, 2);
    EXPECT_EQ(mData.numMidiPackets, 0u) << "held back: the note-on, then everything behind it";
    // The note counts as held as soon as the host has sent it, even though the engine hasn't seen
    // it yet. That is what lets a later note-off be matched to it.
    EXPECT_TRUE(mPdm->IsNoteHeld(0, 60));
    EXPECT_EQ(mPdm->GetQueues(0).mPendingMidiQueue.Count(), 3u);
    TalveskMIDIPacket first;
    mPdm->GetQueues(0).mPendingMidiQueue.Pop(first);
    EXPECT_EQ(first.data2, 63) << "velocity 0.5 becomes 63";

    // Gate 1 again: a note-off of a held note passes and releases it.
    mData.numMidiPackets = 0;
    // The three events held back above would otherwise still be waiting and mix with the next
    // call's result.
    mPdm->GetQueues(0).mPendingMidiQueue.Discard();
    // The last two arguments are the channel and the sample offset; the offset 7 must arrive
    // unchanged in the packet.
    events.mEvents = {HostingFakes::FakeEventList::Note(false, 60, 0.0f, 0, 7)};
    gate = 1;
    mPdm->SetUpMidi(mHost, mData, 0, Handler(), gate);
    EXPECT_EQ(gate, 1);
    ASSERT_EQ(mData.numMidiPackets, 1u);
    EXPECT_EQ(mData.midiPackets[0].sampleOffset, 7);
    EXPECT_FALSE(mPdm->IsNoteHeld(0, 60));
}

// Ten packets are already in the list, so 1014 of the 1100 events fit before it reaches 1024. Gate
// 0 holds nothing back, which leaves the list's capacity as the only limit.
TEST_F(ProcessDataManagerTest, HostEventsBeyondTheListCapacityAreCutAtTheRoomLeft)
{
    HostingFakes::FakeEventList events;
    for (int i = 0; i < 1100; ++i)
        events.mEvents.push_back(HostingFakes::FakeEventList::Note(i % 2 == 0, 40, 0.5f));
    mHost.inputEvents = &events;
    mData.numMidiPackets = 10;
    int32_t gate = 0;
    mPdm->SetUpMidi(mHost, mData, 0, Handler(), gate);
    EXPECT_EQ(mData.numMidiPackets, 1024u);
}

TEST_F(ProcessDataManagerTest, EventConversionTable)
{
    Event sysex{};
    sysex.type = Event::kDataEvent;
    sysex.data.type = DataEvent::kMidiSysEx;
    const uint8_t bytes[] = {0xF0, 0x01, 0xF7};
    sysex.data.bytes = bytes;
    sysex.data.size = 3;
    // A data event that isn't SysEx, with no size and a null pointer: it must be turned down
    // without reading its bytes, and the packet stays at zero.
    Event empty{};
    empty.type = Event::kDataEvent;
    empty.data.type = 1;
    empty.data.size = 0;
    empty.data.bytes = nullptr;
    Event pressure{};
    pressure.type = Event::kPolyPressureEvent;
    pressure.polyPressure.channel = 2;
    pressure.polyPressure.pitch = 70;
    pressure.polyPressure.pressure = 1.0f;
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the scaling.
    // The note is still sent, with velocity 0.
    Event nan =
        HostingFakes::FakeEventList::Note(true, 60, std::numeric_limits<float>::quiet_NaN());
    // Pitch 200 doesn't fit a MIDI data byte, whose range is 0..127.
    Event high = HostingFakes::FakeEventList::Note(true, 200, 0.5f);
    struct Case
    {
        const char* mName;
        Event mEvent;
        bool mSent;
        uint8_t mStatus;
        uint8_t mData2;
    };
    // A result of false only means that the packet must not be sent. Its fields may be filled all
    // the same, as the SysEx status 0xF0 and the 0x90 and 63 of pitch 200 show.
    const Case cases[] = {
        {"note on", HostingFakes::FakeEventList::Note(true, 60, 0.5f, 3), true, 0x93, 63},
        {"note off", HostingFakes::FakeEventList::Note(false, 60, 1.0f), true, 0x80, 127},
        {"poly pressure", pressure, true, 0xA2, 127},
        {"sysex", sysex, false, 0xF0, 0},
        {"empty data event", empty, false, 0, 0},
        {"NaN velocity", nan, true, 0x90, 0},
        {"pitch 200", high, false, 0x90, 63},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        TalveskMIDIPacket packet;
        EXPECT_EQ(ProcessDataManager::SteinbergToTalveskMIDIPacket(c.mEvent, packet), c.mSent);
        EXPECT_EQ(packet.status, c.mStatus);
        EXPECT_EQ(packet.data2, c.mData2);
    }
}

namespace
{
constexpr uint32_t kChainInstrument = 9201;
// Controls (one mapping) that forward along their mapping, controls mapped for a slot, a macro,
// a cycle and an unmapped control.
enum ChainParam : uint32_t
{
    // These values are positions in the host list of BuildChainTable, so both must keep the same
    // order. kChainCount comes last to give the number of parameters.
    kA,
    kB,
    kC,
    kMacro,
    kSlotControl,
    kSlotTarget,
    kX,
    kY,
    kUnmapped,
    kLowControl,
    kLowTarget,
    kFar,
    kChainCount
};

void BuildChainTable()
{
    // Makes a source with exactly one mapping. A mapped slot of -1 forwards the value itself,
    // while slot 0 makes the target the value plus the sum of the macros.
    const auto control = [](const char* inName, int32_t inMappedSlot)
    {
        ParameterDescriptor d;
        d.mName = inName;
        d.mTarget = kTargetNotTransmitted;
        d.SetMappingFlag(kMappingMappable);
        d.mNbMapping = 1;
        d.mMappedSlot = inMappedSlot;
        return d;
    };
    const auto plain = [](const char* inName)
    {
        ParameterDescriptor d;
        d.mName = inName;
        d.mTarget = kTargetNotTransmitted;
        return d;
    };
    ParameterDescriptor macro = control("Macro", -1);
    // With 16 mappings the macro isn't a single-mapping source, so its value must not be forwarded
    // like that of A or B.
    macro.mNbMapping = 16;
    std::vector<ParameterDescriptor> host = {
        control("A", -1), control("B", -1), plain("C"),       macro,
        control("S", 0),  plain("T"),       control("X", -1), control("Y", -1),
        control("U", -1), control("L", 0),  plain("LT"),      control("F", 0)};
    HostingFakes::SharedTable(kChainInstrument, host, {});
}
} // namespace

TEST_F(ProcessDataManagerTest, SentValuesFollowTheirMappingsIntoTheCaches)
{
    BuildChainTable();
    mController.mInstruments[0] = kChainInstrument;
    // Removes the 0.5 that the fixture gives to id 2, which is kC here, so that the caches start
    // from 0.
    mController.mFloats.clear();
    mController.mDefaultFloat = 0.0f;
    mPdm->RefreshSlot(0);
    HostingFakes::FakeMacroEvaluation macros;
    const auto id = [](uint32_t inParam) { return static_cast<int32_t>(inParam); };
    // Pairs of a source and the target it drives. A target in another slot is written as slot *
    // 1000000 + id, so kFar points to kC in slot 3.
    macros.mDriven = {{id(kA), id(kB)},
                      {id(kB), id(kC)},
                      {id(kMacro), id(kC)},
                      {id(kSlotControl), id(kSlotTarget)},
                      {id(kX), id(kY)},
                      {id(kY), id(kX)},
                      {id(kLowControl), id(kLowTarget)},
                      {id(kFar), 3 * 1000000 + id(kC)}};
    // 0.5 + 0.3 gives 0.8 for the slot target, 0.9 + 0.3 is cut to 1, and 0.5 - 0.7 is raised to 0
    // for the low target. The sum for kC must have no effect: A reaches it with 0.6, not 0.85.
    macros.mSums = {{id(kSlotTarget), 0.3f}, {id(kLowTarget), -0.7f}, {id(kC), 0.25f}};

    struct Case
    {
        const char* mName;
        uint32_t mSource;
        float mValue;
        std::vector<std::pair<uint32_t, float>> mExpected;
    };
    const Case cases[] = {
        {"two controls forward the same value", kA, 0.6f, {{kA, 0.6f}, {kB, 0.6f}, {kC, 0.6f}}},
        {"a macro is no single-mapping source", kMacro, 0.7f, {{kMacro, 0.7f}, {kC, 0.0f}}},
        {"a slot control adds the macros' sum",
         kSlotControl,
         0.5f,
         {{kSlotControl, 0.5f}, {kSlotTarget, 0.8f}}},
        {"the sum clamps at 1", kSlotControl, 0.9f, {{kSlotTarget, 1.0f}}},
        {"the sum clamps at 0", kLowControl, 0.5f, {{kLowControl, 0.5f}, {kLowTarget, 0.0f}}},
        {"a cycle ends", kX, 0.4f, {{kX, 0.4f}, {kY, 0.4f}}},
        {"an unmapped control keeps to itself", kUnmapped, 0.3f, {{kUnmapped, 0.3f}}},
        {"a target in slot 3 is ignored", kFar, 0.2f, {{kFar, 0.2f}, {kC, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // The macros are detached while the caches are zeroed, so that these writes don't follow
        // any mapping themselves.
        mController.mMacros = nullptr;
        for (uint32_t p = 0; p < kChainCount; ++p)
            mPdm->ApplyValueToCaches(p, 0.0f);
        mController.mMacros = &macros;
        macros.mDrivenQueries = 0;
        mPdm->ApplyValueToCaches(c.mSource, c.mValue);
        for (const auto& [param, expected] : c.mExpected)
            EXPECT_FLOAT_EQ(mPdm->GetCachedValue(param), expected) << "parameter " << param;
        // X and Y drive each other, so a walk without a limit would never end. The limit is
        // checked for each case, not only for the cycle.
        EXPECT_LE(macros.mDrivenQueries, 65u) << "the walk along a chain is bounded";
    }
    // The evaluation is a local object, so the controller must not keep its address.
    mController.mMacros = nullptr;
}

TEST_F(ProcessDataManagerTest, MidiChannelParameterSelectsOneChannel)
{
    HostingFakes::FakeEventList events;
    events.mEvents = {HostingFakes::FakeEventList::Note(true, 60, 0.5f, 1),
                      HostingFakes::FakeEventList::Note(true, 61, 0.5f, 0)};
    mHost.inputEvents = &events;
    struct Case
    {
        float mChannelValue;
        uint32_t mPassed;
    };
    // The value 0.125 selects channel index 1, so only the note with pitch 60 passes; 0 selects no
    // single channel and lets both through. SetUpMidi reads the selection from the cache, so no
    // block has to carry the parameter.
    for (const Case& c : {Case{0.125f, 1}, Case{0.0f, 2}})
    {
        SCOPED_TRACE(c.mChannelValue);
        mPdm->ApplyValueToCaches(kChannel, c.mChannelValue);
        mData.numMidiPackets = 0;
        int32_t gate = 0;
        mPdm->SetUpMidi(mHost, mData, 0, Handler(), gate);
        EXPECT_EQ(mData.numMidiPackets, c.mPassed);
        EXPECT_EQ(mData.midiPackets[0].data1, 60);
    }
}

TEST_F(ProcessDataManagerTest, OutputBlocksUseTheArenaUpToItsLimit)
{
    // The source is longer than any of the three messages, so their sizes of 8192 and 8193 can be
    // read from it.
    std::vector<uint8_t> bytes(9000, 7);
    // A block of 8192 bytes still fits the arena; one byte more goes to the heap. The third has
    // the same size as the second but engine id 2, where the flag of Lossy allows it to be
    // dropped.
    Processor::MessagePacket messages[3] = {{kMode, 0, 8192, bytes.data()},
                                            {kMode, 0, 8193, bytes.data()},
                                            {kLevel, 0, 8193, bytes.data()}};
    mData.outputMessages = messages;
    mData.numOutputMessages = 3;
    ASSERT_TRUE(mPdm->TearDownTalveskProcessData(mData, mHost, 0, Handler(), true));
    auto& ring = mPdm->GetQueues(0).mMessageOutputQueue;
    ASSERT_EQ(ring.Count(), 2u) << "the lossy parameter's heap block is dropped";
    ProcessDataManager::MessageOutput first;
    ProcessDataManager::MessageOutput second;
    ring.Pop(first);
    ring.Pop(second);
    EXPECT_EQ(first.mInArena, 1);
    EXPECT_EQ(second.mInArena, 0);
    EXPECT_EQ(std::memcmp(second.mData, bytes.data(), 8193), 0);
    // Whoever takes a record out of the ring owns its block: a heap block needs delete[], an arena
    // block must go back through Release with its size.
    delete[] second.mData;
    mPdm->GetQueues(0).mArena.Release(first.mData, first.mSize);
}

// An engine may hand on a size without data: the receiver gets that many zero bytes, even
// where the arena's bytes held an earlier block (after a wrap) or the block comes from the heap.
TEST_F(ProcessDataManagerTest, OutputBlocksWithASizeButNoDataHoldZeros)
{
    auto& ring = mPdm->GetQueues(0).mMessageOutputQueue;
    auto& arena = mPdm->GetQueues(0).mArena;
    std::vector<uint8_t> dirt(8192, 0xAB);
    // Five full blocks take the arena past its wrap point; once given back, the next block
    // starts at the front again, over bytes of the first.
    for (int i = 0; i < 5; ++i)
    {
        Processor::MessagePacket message{kMode, 0, 8192, dirt.data()};
        mData.outputMessages = &message;
        mData.numOutputMessages = 1;
        ASSERT_TRUE(mPdm->TearDownTalveskProcessData(mData, mHost, 0, Handler(), true));
        ProcessDataManager::MessageOutput record;
        // Each block is taken out and given back before the next is made, so the arena moves on
        // without filling up.
        ASSERT_TRUE(ring.Pop(record));
        ASSERT_EQ(record.mInArena, 1);
        arena.Release(record.mData, record.mSize);
    }
    struct Case
    {
        uint64_t mSize;
        uint8_t mInArena;
    };
    // The first two sizes stay within the arena's limit of 8192 bytes, and 9000 exceeds it, so
    // both kinds of storage are checked for old contents.
    for (const Case c : {Case{16, 1}, Case{8192, 1}, Case{9000, 0}})
    {
        SCOPED_TRACE(c.mSize);
        // A freed heap block of the same size, full of dirt, for the heap case to land on.
        dirt.assign(c.mSize, 0xAB);
        // clear() alone keeps the memory; shrink_to_fit() asks for it to be freed. Should the
        // allocator hand out another block later, the check for zeros still holds.
        dirt.clear();
        dirt.shrink_to_fit();
        Processor::MessagePacket message{kMode, 0, c.mSize, nullptr};
        mData.outputMessages = &message;
        mData.numOutputMessages = 1;
        ASSERT_TRUE(mPdm->TearDownTalveskProcessData(mData, mHost, 0, Handler(), true));
        ProcessDataManager::MessageOutput record;
        ASSERT_TRUE(ring.Pop(record));
        EXPECT_EQ(record.mInArena, c.mInArena);
        // Size and pointer are asserted before the copy below, which reads c.mSize bytes from the
        // record.
        ASSERT_EQ(record.mSize, c.mSize);
        ASSERT_NE(record.mData, nullptr);
        const std::vector<uint8_t> got(record.mData, record.mData + c.mSize);
        EXPECT_EQ(got, std::vector<uint8_t>(c.mSize, 0));
        if (record.mInArena)
            arena.Release(record.mData, record.mSize);
        else
            delete[] record.mData;
    }
}

TEST_F(ProcessDataManagerTest, EngineValuesFlaggedForMidiOutputGoToItsRing)
{
    // Given to the controller before a new ProcessDataManager is set up, as in the fixture the
    // manager was set up without one.
    OutputMidiManager output(nullptr);
    mController.mOutputMidi = &output;
    mPdm = std::make_unique<ProcessDataManager>();
    mPdm->SetUp(&mController, &mManager);
    mPdm->RefreshSlot(0);
    // 600 values of Gain, 10 of Mode in one block: the MIDI output's ring takes 512 of Gain.
    std::vector<Processor::ParameterPacket> values(600, Processor::ParameterPacket{0, 0, 0.5f});
    // Mode lacks the flag kParamRealtimeMidi, so its ten values take no place in the MIDI ring and
    // don't count as dropped: 600 - 512 = 88.
    values.insert(values.end(), 10, Processor::ParameterPacket{1, 0, 0.5f});
    mData.outputParamPackets = values.data();
    mData.numOutputParamPackets = static_cast<uint32_t>(values.size());
    Talvesk::Test::LogCapture log;
    size_t allocations = 0;
    {
        // The scope covers just the block, so the test's own vectors and the log capture aren't
        // counted. The count is read before the check ends.
        Talvesk::Test::ScopedAllocationCheck check;
        ASSERT_TRUE(mPdm->TearDownTalveskProcessData(mData, mHost, 0, Handler(), true));
        allocations = check.Count();
    }
    if (Talvesk::Test::AllocationCountingAvailable())
    {
        EXPECT_EQ(allocations, 0u);
    }
    EXPECT_TRUE(log.Matching("No more space available").empty())
        << "never logged on the audio thread";
    mPdm->timerCallback();
    EXPECT_EQ(
        log.Matching("No more space available in the parameter outputqueue (88 dropped").size(),
        1u);
    // The output is a local object and the manager a member that would outlive it, so the manager
    // is destroyed here by hand.
    mPdm.reset();
    mController.mOutputMidi = nullptr;
}

// A full ring to the controller drops and pauses the slot's values until the next tick; the
// block neither logs nor allocates for it, and the timer says how many were dropped.
TEST_F(ProcessDataManagerTest, AFullOutputRingPausesTheSlotUntilTheNextTick)
{
    // One value more than the 4096 the ring holds, so exactly one is dropped and starts the pause.
    std::vector<Processor::ParameterPacket> values(4097, Processor::ParameterPacket{0, 0, 0.5f});
    mData.outputParamPackets = values.data();
    mData.numOutputParamPackets = 4097;
    Talvesk::Test::LogCapture log;
    size_t allocations = 0;
    {
        Talvesk::Test::ScopedAllocationCheck check;
        mPdm->TearDownTalveskProcessData(mData, mHost, 0, Handler(), true);
        allocations = check.Count();
    }
    if (Talvesk::Test::AllocationCountingAvailable())
    {
        EXPECT_EQ(allocations, 0u);
    }
    EXPECT_TRUE(log.Matching("No more space available").empty()) << "logged on the block";
    EXPECT_EQ(mPdm->GetQueues(0).mParamOutputQueue.Count(), 4096u);
    mData.outputParamPackets = values.data();
    mData.numOutputParamPackets = 1;
    // The ring is emptied first, so the next value is kept out by the pause and not by a lack of
    // room.
    mPdm->GetQueues(0).mParamOutputQueue.Discard();
    mPdm->TearDownTalveskProcessData(mData, mHost, 0, Handler(), true);
    EXPECT_TRUE(mPdm->GetQueues(0).mParamOutputQueue.IsEmpty()) << "paused after the overflow";
    mPdm->timerCallback();
    // The report counts only the value that hit the full ring. The one withheld during the pause
    // isn't included, so it says 1 and not 2.
    EXPECT_EQ(log.Matching("No more space available in the parameter output queue (1 dropped, "
                           "last parameter 0 of slot 0)")
                  .size(),
              1u);
    mPdm->timerCallback();
    EXPECT_EQ(log.Matching("No more space available").size(), 1u) << "reported once";
    mData.numOutputParamPackets = 1;
    mPdm->TearDownTalveskProcessData(mData, mHost, 0, Handler(), true);
    EXPECT_EQ(mPdm->GetQueues(0).mParamOutputQueue.Count(), 1u);
}

// An engine declaring more slot MIDI outputs than a record holds is reported from the timer,
// once for all the blocks since the last tick; the block's set-up neither logs nor allocates.
TEST_F(ProcessDataManagerTest, TooManySlotMidiOutputsAreReportedByTheTimerNotTheBlock)
{
    HostingTest::HostingLog log;
    // Two more than the supported four. The set-up still has to succeed, so a block isn't lost
    // over outputs that can't be provided.
    mData.numMidiOutputSlots = 6;
    size_t allocations = 0;
    {
        Talvesk::Test::ScopedAllocationCheck check;
        for (int b = 0; b < 3; ++b)
            EXPECT_TRUE(mPdm->SetUpTalveskProcessData(mHost, mData, 0, Handler(), true));
        allocations = check.Count();
    }
    if (Talvesk::Test::AllocationCountingAvailable())
    {
        EXPECT_EQ(allocations, 0u);
    }
    EXPECT_FALSE(log.Has("slot midi outputs"));
    mPdm->timerCallback();
    EXPECT_TRUE(log.Has("The engine requires 6 slot midi outputs, but ProcessDataWithBuffers "
                        "supports a maximum of 4 (3 blocks)"));
    // The second tick is compared with the number of lines after the first, so that it is checked
    // for adding none.
    const size_t lines = log.Matching("slot midi outputs").size();
    mPdm->timerCallback();
    EXPECT_EQ(log.Matching("slot midi outputs").size(), lines) << "reported once";
}

// What a slot's handler counts on the audio thread reaches the log from the same timer, once.
TEST_F(ProcessDataManagerTest, TheTimerLogsTheSlotHandlersDeferredReports)
{
    HostingTest::HostingLog log;
    // With the size set to 512, a block of 256 frames is refused. Two such blocks must lead to one
    // line with the count 2, and none before the timer runs.
    ASSERT_TRUE(Handler().SetFixedHostBlockSize(512u));
    mData.numFrames = 256;
    EXPECT_FALSE(Handler().Process(mData));
    EXPECT_FALSE(Handler().Process(mData));
    EXPECT_FALSE(log.Has("Standalone error"));
    mPdm->timerCallback();
    EXPECT_EQ(log.Matching("Standalone error: called setUpProcessing with a buffer size of 512, "
                           "but called process with a buffer size of 256. (2 blocks refused)")
                  .size(),
              1u);
    mPdm->timerCallback();
    EXPECT_EQ(log.Matching("Standalone error").size(), 1u) << "reported once";
}

TEST_F(ProcessDataManagerTest, DataBlocksAreOnlyTakenWhenTheirReleaseHasRoom)
{
    mController.mProcessStarted = true;
    auto& release = mPdm->GetQueues(0).mReleaseQueue;
    // 4093 entries leave three places in the ring of 4096. Of five data blocks, the set-up may
    // therefore take three, since each one taken needs a place to be handed back after the engine
    // has used it.
    for (int i = 0; i < 4093; ++i)
        release.Push({});
    uint8_t bytes[8] = {};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(mPdm->PushParamDataToProcessorFromUIThread(kData, bytes, 8));
    mData.numInputMessages = 0;
    mPdm->SetUpParams(nullptr, mData, 0, Handler());
    EXPECT_EQ(mData.numInputMessages, 3u);
    mPdm->TearDownTalveskProcessData(mData, mHost, 0, Handler(), true);
    // The tear-down gives the three consumed blocks back, which fills the ring exactly: 4093 + 3 =
    // 4096.
    EXPECT_EQ(release.Count(), 4096u);
    EXPECT_EQ(mPdm->GetQueues(0).mMessageInputQueue.Count(), 2u) << "the rest waits";
    mPdm->timerCallback(); // frees what the engine consumed
    EXPECT_TRUE(release.IsEmpty());
}

TEST_F(ProcessDataManagerTest, ConsumedDataBlocksAreReleasedEvenWhenTheInstrumentIsUnknown)
{
    mController.mProcessStarted = true;
    uint8_t bytes[8] = {};
    ASSERT_TRUE(mPdm->PushParamDataToProcessorFromUIThread(kData, bytes, 8));
    mData.numInputMessages = 0;
    mPdm->SetUpParams(nullptr, mData, 0, Handler());
    ASSERT_EQ(mData.numInputMessages, 1u);
    // A handler whose instrument id has no table. The tear-down fails for it, but must hand back
    // the input blocks before it returns, or nobody would free them.
    PlugInHandler unknown("Unknown", 4711, nullptr, nullptr);
    EXPECT_FALSE(mPdm->TearDownTalveskProcessData(mData, mHost, 0, unknown, true));
    EXPECT_EQ(mData.numInputMessages, 0u);
    EXPECT_EQ(mPdm->GetQueues(0).mReleaseQueue.Count(), 1u) << "handed back to be freed";
}

TEST_F(ProcessDataManagerTest, EngineMidiBecomesHostEvents)
{
    struct Case
    {
        TalveskMIDIPacket mPacket;
        // A channel to use instead of the packet's own; 0 leaves the packet's channel. In the
        // third case 0x0105 moves a control change from channel 0 to 5.
        uint16_t mOverride;
        Steinberg::uint16 mType;
        int32_t mControl;
        int32_t mChannel;
        int32_t mValue;
        int32_t mValue2;
    };
    // Pitch bend, channel pressure and poly pressure have no controller number in MIDI, so VST 3
    // gives them numbers above 127: 129, 128 and 131. The bend keeps its two 7-bit halves apart,
    // the low one (0) in value and the high one (64) in value2.
    const Case cases[] = {
        {{0xE3, 0x00, 0x40, 0, 0, 3}, 0, Event::kLegacyMIDICCOutEvent, 129, 3, 0, 64},
        {{0xD1, 0x22, 0x00, 0, 0, 3}, 0, Event::kLegacyMIDICCOutEvent, 128, 1, 0x22, 0},
        {{0xB0, 0x07, 0x64, 0, 0, 3}, 0x0105, Event::kLegacyMIDICCOutEvent, 7, 5, 0x64, 0},
        {{0xA2, 0x30, 0x10, 0, 0, 3}, 0, Event::kLegacyMIDICCOutEvent, 131, 2, 0x30, 0x10},
    };
    for (const Case& c : cases)
    {
        Event event{};
        ASSERT_TRUE(ProcessDataManager::ToSteinbergEvent(c.mPacket, c.mOverride, event));
        EXPECT_EQ(event.type, c.mType);
        EXPECT_EQ(event.midiCCOut.controlNumber, c.mControl);
        EXPECT_EQ(event.midiCCOut.channel, c.mChannel);
        EXPECT_EQ(event.midiCCOut.value, c.mValue);
        EXPECT_EQ(event.midiCCOut.value2, c.mValue2);
    }
    Event event{};
    // A program change (0xC0) isn't converted, and the caller learns from false that there is no
    // event to pass on.
    EXPECT_FALSE(ProcessDataManager::ToSteinbergEvent({0xC0, 1, 0, 0, 0, 3}, 0, event));
}
} // namespace
} // namespace Talvesk::WrapperLib
