/*
 * Checks how PlugInsManager binds a slot's parameters to an engine, pushes their values and reads
 * engine values back, mostly with fake engines and at the end with the real processor library. The
 * usual path is to register a processor description, share a parameter table under an instrument
 * id, initialise the manager, adopt a factory, put an instance in slot 0 and call
 * InitSlotParameters with a SlotView. Fake engines write what they receive to a journal, from
 * which the tests read the order of events. The descriptions are a process-wide singleton, so they
 * are killed before and after each test. Binding writes engine ids into the shared tables, so
 * tests with one instrument id work on the same table.
 */
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/wrapper/HostingFakes.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace Talvesk::WrapperLib
{
namespace
{
// Each id stands for a table of its own, so the binding of one group of tests does not show up in
// the table of another.
constexpr uint32_t kInstrument = 94;
constexpr uint32_t kStrictInstrument = 95;
constexpr uint32_t kRealInstrument = 96;
constexpr uint32_t kDataInstrument = 97;
constexpr uint32_t kSharedEngineInstrument = 9401;
// The preset-loading frame at index 0 plus the 63 added parameters at 1 to 63.
constexpr uint32_t kInternalCount = 64;

// Starts without an engine id (-1), so an id of 0 or more found later is the result of binding by
// inEngineName. inName is the table's own name and may differ from it.
ParameterDescriptor Named(const std::string& inName, const std::string& inEngineName)
{
    ParameterDescriptor d = HostingFakes::BoundParameter(inName, -1);
    d.mProcessorParamName = inEngineName;
    return d;
}

// Host: Gain, Mode (ignoreonload), Level (optimizeload), the all-sounds-off parameter, then one
// of another engine and one never sent, which binding leaves alone.
// Internal: the preset-loading frame, then 63 parameters the plug-in adds itself, which the
// engine does not know.
InstrumentParamDesc& Table()
{
    ParameterDescriptor gain = Named("Gain", "Gain");
    // Gain and Level are the two engine listeners of this table, which gives the two read-back
    // entries expected further down.
    gain.mEngineListener = true;
    ParameterDescriptor mode = Named("Mode", "Mode");
    mode.SetFlag(kParamIgnoreOnLoad);
    ParameterDescriptor level = Named("Level", "Level");
    level.SetFlag(kParamOptimizeLoad);
    level.mEngineListener = true;
    std::vector<ParameterDescriptor> internal = {Named("Frame", "PresetLoading")};
    for (uint32_t i = 1; i < kInternalCount; ++i)
        internal.push_back(Named("Added" + std::to_string(i), "Unknown" + std::to_string(i)));
    // Names an engine parameter that does exist, so binding it by mistake would give id 0 instead
    // of leaving -1. Unsent does the same with Mode, where a mistake would give 1.
    ParameterDescriptor elsewhere = Named("Elsewhere", "Gain");
    elsewhere.mProcessorId = 1;
    ParameterDescriptor unsent = Named("Unsent", "Mode");
    unsent.mTarget = kTargetNotTransmitted;
    return HostingFakes::SharedTable(
        kInstrument,
        {gain, mode, level, Named("VST3_CtrlAllSoundsOff", "AllSoundsOff"), elsewhere, unsent},
        internal);
}

class HostingBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops whatever an earlier test registered, so the list made next holds just this one
        // processor.
        ProcessorDescriptors::Kill();
        ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\main.dll", "Main", true);
        mTable = &Table();
        mController.mNamed[{4, 0}] = kInternalParamBit; // the frame parameter
        // Differs from the parameter's own value, 0, so the journal tells a value taken from the
        // controller while binding from one pushed afterwards.
        mController.mFloats[0] = 0.8f;
        ASSERT_TRUE(mManager.Init(&mController, nullptr));
        HostingFakes::FakeEngineConfig config;
        // The position in this list is the engine id: Gain 0, Mode 1, Level 2, PresetLoading 3,
        // AllSoundsOff 4. The tests below compare with these numbers, so a new name belongs at the
        // end.
        config.mNames = {"Gain", "Mode", "Level", "PresetLoading", "AllSoundsOff"};
        mManager.AdoptFactories(
            0, {nullptr, new HostingFakes::FakeFactory("Main", config, &mJournal)});
        ASSERT_TRUE(mManager.PutProcessorInstanceInSlot(mManager.mActiveSlots[0], 0, kInstrument));

        // One object per table entry in table order, so that a position in the view's list and an
        // index in the table mean the same parameter. The internal ones below carry
        // kInternalParamBit in their id as well.
        for (uint32_t i = 0; i < mTable->GetVstParamCount(); ++i)
            mHost.push_back(
                std::make_unique<InternalParam>(i, "h", false, mItems, "", 0.5f, mNotifier));
        for (uint32_t i = 0; i < mTable->GetInternalParamCount(); ++i)
            mInternal.push_back(std::make_unique<InternalParam>(kInternalParamBit + i, "i", false,
                                                                mItems, "", 0.5f, mNotifier));
        // Level was sent before and did not change since.
        mHost[2]->SetValue(ParamValue(0.3f), 0, BaseParameter::kAlwaysNotify);
        mView.mInstrumentId = kInstrument;
        // The view takes raw pointers; mHost and mInternal own the objects and must keep them as
        // long as the view is used.
        for (auto& p : mHost)
            mView.mHostParameters.push_back(p.get());
        for (auto& p : mInternal)
            mView.mInternalParameters.push_back(p.get());
    }
    void TearDown() override { ProcessorDescriptors::Kill(); }

    // Events of the last call: before the push callback (binding) and after it (push).
    struct Phases
    {
        std::vector<std::string> mBinding;
        std::vector<std::string> mPush;
    };
    // Splits the journal by letting the progress callback write a marker into the same journal the
    // engine writes to. Events ahead of the first marker go to mBinding, later ones to mPush, and
    // the markers themselves are dropped. Without any marker all events would count as binding.
    Phases Run(bool& outResult)
    {
        // The journal keeps everything since SetUp, so a second Run in one test has to begin after
        // the events of the first.
        const size_t start = mJournal.Events().size();
        PlugInsManager::ProgressCallback callback;
        callback.mEnabled = true;
        callback.mUserData = &mJournal;
        // The lambda captures nothing and reaches the journal through mUserData.
        callback.mFunction = [](void* inJournal)
        { static_cast<HostingFakes::EngineJournal*>(inJournal)->Add("progress"); };
        outResult = mManager.InitSlotParameters(mManager.mActiveSlots[0], false, mView, callback);
        const auto events = mJournal.Events();
        Phases phases;
        bool push = false;
        for (size_t i = start; i < events.size(); ++i)
        {
            if (events[i] == "progress")
                push = true;
            else
                (push ? phases.mPush : phases.mBinding).push_back(events[i]);
        }
        return phases;
    }
    // rfind with position 0 can match at the start alone, which makes it a prefix test. "set Gain"
    // finds any value sent to Gain, "set Gain 0.800" just that one.
    static bool Contains(const std::vector<std::string>& inEvents, const std::string& inPrefix)
    {
        return std::any_of(inEvents.begin(), inEvents.end(),
                           [&](const std::string& e) { return e.rfind(inPrefix, 0) == 0; });
    }

    // Members are destroyed in reverse order, so the manager goes before the controller and the
    // journal, to which it and its fake engine were given pointers. The notifier and the items
    // likewise outlive the parameters built with them.
    HostingFakes::EngineJournal mJournal;
    HostingFakes::FakeHostingController mController;
    InstrumentParamDesc* mTable = nullptr;
    PlugInsManager mManager;
    std::vector<std::string> mItems;
    ParameterNotifier mNotifier;
    std::vector<std::unique_ptr<InternalParam>> mHost;
    std::vector<std::unique_ptr<InternalParam>> mInternal;
    SlotView mView;
};

// The first three and the last two events are checked by position, since their order is the point;
// what lies between is searched by prefix. The frame opens before anything else and closes after
// the last pushed value, and the warm-up block runs once it is closed.
TEST_F(HostingBindingTest, BindingIsFramedByPresetLoadingAfterAnAllSoundsOffPulse)
{
    bool result = false;
    const Phases phases = Run(result);
    EXPECT_TRUE(result) << "parameters the plug-in adds itself may be unknown to the engine";
    ASSERT_GE(phases.mBinding.size(), 4u);
    EXPECT_EQ(phases.mBinding[0], "set PresetLoading 1.000");
    EXPECT_EQ(phases.mBinding[1], "set AllSoundsOff 1.000");
    EXPECT_EQ(phases.mBinding[2], "set AllSoundsOff 0.000");
    EXPECT_TRUE(Contains(phases.mBinding, "set Gain 0.800")) << "the controller's value";
    EXPECT_FALSE(Contains(phases.mBinding, "set Mode")) << "ignoreonload is bound, not sent";
    EXPECT_FALSE(Contains(phases.mPush, "set Level")) << "optimizeload and unchanged";
    // Guards the index below: with fewer than two events size() - 2 would wrap around to a huge
    // number.
    ASSERT_GE(phases.mPush.size(), 2u);
    EXPECT_EQ(phases.mPush[phases.mPush.size() - 2], "set PresetLoading 0.000");
    EXPECT_EQ(phases.mPush.back(), "warm-up block");

    EXPECT_EQ(mTable->GetDescriptor(kInternalParamBit).mTarget, kTargetNotTransmitted)
        << "the frame reaches the engine only through its copy";
    // Index 5 is Added5, one of the parameters the engine does not know; binding turns its target
    // off instead of failing.
    EXPECT_EQ(mTable->GetDescriptor(kInternalParamBit + 5).mTarget, kTargetNotTransmitted);
    // Ids 0 and 2 are the positions of Gain and Level among the engine's names.
    EXPECT_EQ(mTable->GetDescriptor(0).mEngineParamId, 0);
    EXPECT_EQ(mTable->GetDescriptor(2).mEngineParamId, 2);
}

// Its own suite: the table's first binding, before another test's binding passed it.
class HostingFirstBindingTest : public HostingBindingTest
{
};

TEST_F(HostingFirstBindingTest, AFirstBindingWithToleratedUnknownsIsKeptForTheNextEngine)
{
    // The 63 internal parameters the engine does not know are tolerated, and those of another
    // engine or never sent are passed by; the binding still holds for every engine with these
    // parameter tables, so the next one binds by index.
    bool result = false;
    Run(result);
    ASSERT_TRUE(result);
    // The parameter tables of the engine are the key under which the bound ids are asked for
    // again.
    const auto tables = mManager.mActiveSlots[0].mHandler->GetParameterTables();
    ASSERT_TRUE(tables);
    std::vector<int32_t> host;
    std::vector<int32_t> internal;
    ASSERT_TRUE(mTable->BoundEngineIds(tables, host, internal));
    // AllSoundsOff gets 4 because PresetLoading, an internal parameter, takes 3 in the engine's
    // list. Mode has its id 1 although its value is not sent on load. Elsewhere and Unsent stay at
    // -1 even though the engine knows the names they use.
    EXPECT_EQ(host, (std::vector<int32_t>{0, 1, 2, 4, -1, -1}));
    ASSERT_EQ(internal.size(), kInternalCount);
    // Starts at 1, as entry 0 is the frame, which the engine does know.
    for (uint32_t i = 1; i < kInternalCount; ++i)
        EXPECT_EQ(internal[i], -1) << "unknown " << i;
}

// A view's slot counted from the manager's last slot: 0 is the last one, 1 the first past it.
class HostingBindingSlotRangeTest : public HostingBindingTest,
                                    public ::testing::WithParamInterface<uint32_t>
{
};

// Run passes slot 0 each time; what varies is the slot index in the view. An index past the
// manager's last slot must send no Gain and make the call return false.
TEST_P(HostingBindingSlotRangeTest, OnlyAViewOfASlotOfTheManagerIsBound)
{
    // The count is unsigned, so subtracting 1 from zero slots would wrap. With one slot the three
    // cases give the indexes 0, 1 and 6.
    ASSERT_GE(mManager.GetSlotCount(), 1u);
    mView.mSlotIndex = mManager.GetSlotCount() - 1 + GetParam();
    const bool inRange = GetParam() == 0;
    // Starts as true for the cases out of range, so the false expected there has to come from the
    // call and not from this initial value.
    bool result = !inRange;
    const Phases phases = Run(result);
    EXPECT_EQ(Contains(phases.mBinding, "set Gain"), inRange);
    if (!inRange)
    {
        EXPECT_FALSE(result) << "nothing of the slot could be bound";
    }
}

// The last slot itself, the first index past it and one further out, so both an off-by-one and a
// larger overshoot are covered.
INSTANTIATE_TEST_SUITE_P(LastAndPast, HostingBindingSlotRangeTest, ::testing::Values(0u, 1u, 6u));

// The first Run uses up the pending binding. Level has optimizeload and did not change, so a plain
// push leaves it out; with a transition kind set, its 0.300 is sent all the same.
TEST_F(HostingBindingTest, ASecondPassOnlyPushesAndATransitionKindSendsEverything)
{
    bool result = false;
    Run(result);
    mManager.mTransitionKind = 1;
    const Phases again = Run(result);
    EXPECT_TRUE(result);
    EXPECT_FALSE(Contains(again.mBinding, "set Gain")) << "binding is not pending any more";
    EXPECT_TRUE(Contains(again.mPush, "set Level 0.300"));
}

TEST_F(HostingBindingTest, TheFirstPushSendsAValueOtherThanTheOneJustBound)
{
    // Gain: the controller's 0.8 while binding, the parameter's own 0 when pushed.
    bool result = false;
    Phases phases = Run(result);
    EXPECT_TRUE(Contains(phases.mBinding, "set Gain 0.800"));
    EXPECT_TRUE(Contains(phases.mPush, "set Gain 0.000"));

    // Later passes bind nothing and push every saved value again.
    mManager.mTransitionKind = 1;
    phases = Run(result);
    // The engine took 0.000 in the first pass already, so this shows that a transition does not
    // skip a value for being unchanged.
    EXPECT_TRUE(Contains(phases.mPush, "set Gain 0.000"));
}

// With the controller's value equal to the parameter's own, the push has nothing new for Gain. The
// push compares with what the engine parameter took last, here the value sent while binding.
TEST_F(HostingBindingTest, ABoundValueEqualToThePushedOneReachesTheEngineOnce)
{
    mController.mFloats[0] = 0.0f; // as the controller gives it: the parameter's own value
    bool result = false;
    const Phases phases = Run(result);
    EXPECT_TRUE(result);
    EXPECT_EQ(std::count(phases.mBinding.begin(), phases.mBinding.end(), "set Gain 0.000"), 1);
    EXPECT_FALSE(Contains(phases.mPush, "set Gain")) << "sent while binding, unchanged since";
    // This comes from binding AllSoundsOff as an ordinary parameter, apart from the 1 and 0 of the
    // opening pulse. Its own value is 0, which differs from 0.5, so the push sends it again.
    EXPECT_TRUE(Contains(phases.mBinding, "set AllSoundsOff 0.500"));
    EXPECT_TRUE(Contains(phases.mPush, "set AllSoundsOff 0.000")) << "another value is sent";
}

// An engine id of 0 is a valid one and must not be taken for "not bound". The second half holds
// the slot's lock as the message side would and expects the read to be refused until it is free.
TEST_F(HostingBindingTest, ReadBackCoversEngineParameterZeroAndSkipsAHeldSlot)
{
    bool result = false;
    Run(result);
    const ReadBackSet& built = mManager.GetReadBackSet(0);
    // One entry for each of the two listeners, Gain and Level, in table order.
    ASSERT_EQ(built.mEntriesA.size(), 2u);
    EXPECT_EQ(built.mEntriesA[0].mEngineParameterId, 0u) << "engine parameter 0 is read back";
    // Changes the value in the engine alone, so the 0.125 found below can only have come through
    // the read-back.
    mManager.mActiveSlots[0].mHandler->SetParameterValue(HostingFakes::BoundParameter("Gain", 0),
                                                         0.125f);

    mManager.mReadBackLocks[0].store(PlugInsManager::kLockMessage);
    EXPECT_FALSE(mManager.ReadBackParameterValues(0));
    mManager.mReadBackLocks[0].store(PlugInsManager::kLockFree);
    EXPECT_TRUE(mManager.ReadBackParameterValues(0));
    // Reads go to the fill set. The exchange hands that set to the message side, where
    // GetReadBackSet finds it, and clears mReadBackDone, so a new read can be announced.
    mManager.ExchangeReadBackSets();
    EXPECT_FLOAT_EQ(mManager.GetReadBackSet(0).mEntriesA[0].mValue.GetFloat(), 0.125f);
    EXPECT_FALSE(mManager.mReadBackDone.load());
}

// Engine data read back in place: a saved data parameter "Text" (the only entry A) holding 64
// bytes and an unsaved one (entries B) that holds 10 bytes now but is declared with 64.
class HostingReadBackDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProcessorDescriptors::Kill();
        ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\main.dll", "Main", true);
        // The default value gives the declared length, 64 bytes, without any content. Clearing all
        // three saved flags is what moves a parameter from the entries A to the entries B.
        auto data = [](const std::string& inName, bool inSaved)
        {
            ParameterDescriptor d = Named(inName, inName);
            d.mEngineListener = true;
            d.mDefaultValue = ParamValue::FromData(nullptr, 64);
            if (!inSaved)
                d.mFlags &= ~(kParamSavedInState | kParamSavedInPreset | kParamSavedInPrefFile);
            return d;
        };
        // Gain is no engine listener here, so it adds no read-back entry and Text stays the single
        // entry A.
        HostingFakes::SharedTable(kDataInstrument, {Named("Gain", "Gain")},
                                  {data("Text", true), data("Scratch", false)});
        ASSERT_TRUE(mManager.Init(&mController, nullptr));
        HostingFakes::FakeEngineConfig config;
        config.mNames = {"Gain", "Text", "Scratch"};
        // The fake engine gets a pointer, not a copy, so each EngineGives call changes what the
        // next read returns. The vector is the first member and so is destroyed after the manager.
        config.mData = &mEngineData;
        mManager.AdoptFactories(0,
                                {nullptr, new HostingFakes::FakeFactory("Main", config, nullptr)});
        ASSERT_TRUE(
            mManager.PutProcessorInstanceInSlot(mManager.mActiveSlots[0], 0, kDataInstrument));
        mHost = std::make_unique<InternalParam>(0, "h", false, mItems, "", 0.5f, mNotifier);
        for (uint32_t i = 0; i < 2; ++i)
            mInternal.push_back(std::make_unique<InternalParam>(kInternalParamBit + i, "i", false,
                                                                mItems, "", 0.5f, mNotifier));
        const std::vector<uint8_t> text(64, 7);
        // Both values are set before InitSlotParameters, because the read-back entries begin with
        // the sizes held then: 64 for Text and 10 for Scratch.
        mInternal[0]->SetValue(ParamValue::FromData(text.data(), 64), 0,
                               BaseParameter::kAlwaysNotify);
        mInternal[1]->SetValue(ParamValue::FromData(text.data(), 10), 0,
                               BaseParameter::kAlwaysNotify);
        mView.mInstrumentId = kDataInstrument;
        mView.mHostParameters.push_back(mHost.get());
        for (auto& p : mInternal)
            mView.mInternalParameters.push_back(p.get());
        // Binds, pushes and builds the read-back sets in one call; the progress callback is left
        // empty, as these tests look at no journal.
        ASSERT_TRUE(mManager.InitSlotParameters(mManager.mActiveSlots[0], false, mView, {}));
    }
    void TearDown() override { ProcessorDescriptors::Kill(); }

    // The engine's data: inSize bytes counting up from inFirst.
    void EngineGives(size_t inSize, uint8_t inFirst)
    {
        // Once the vector has held 64 bytes, a resize up to that size allocates nothing, which the
        // allocation count in the first test relies on.
        mEngineData.resize(inSize);
        // The values wrap at 256: a start of 250 gives 250 to 255 and then 0.
        for (size_t i = 0; i < inSize; ++i)
            mEngineData[i] = static_cast<uint8_t>(inFirst + i);
    }

    std::vector<uint8_t> mEngineData;
    HostingFakes::FakeHostingController mController;
    PlugInsManager mManager;
    std::vector<std::string> mItems;
    ParameterNotifier mNotifier;
    std::unique_ptr<InternalParam> mHost;
    std::vector<std::unique_ptr<InternalParam>> mInternal;
    SlotView mView;
};

// Reads data of changing length into one entry 10000 times and checks that the buffer address
// stays the same and that nothing is allocated, as a shrinking value could otherwise give up the
// room a later, longer one needs.
TEST_F(HostingReadBackDataTest, DataShrinkingAndGrowingKeepsEachBuffer)
{
    ASSERT_EQ(mManager.mReadBackFill[0].mEntriesA.size(), 1u);
    ReadBackEntry& text = mManager.mReadBackFill[0].mEntriesA[0];
    ASSERT_EQ(text.mValue.GetSize(), 64u);
    // Taken before the loop; the comparison with mEngineData after it reads through this pointer,
    // which holds because the buffer is never replaced.
    const uint8_t* bytes = text.mValue.GetBytes();
    const void* buffer = bytes;

    // The whole length, 16 bytes (the inline length), under half of the buffer, and so on,
    // ending on the whole length.
    const size_t sizes[] = {64, 16, 24};
    // Brings the engine's vector to its full size before counting starts, so its own allocation is
    // not counted.
    EngineGives(64, 0);
    {
        ::Talvesk::Test::ScopedAllocationCheck check;
        // The last block is 9999, and 9999 % 3 = 0 picks 64 bytes. The start value is cast to a
        // byte, 9999 - 39 * 256 = 15, so the engine ends on the bytes 15 to 78.
        for (int block = 0; block < 10000; ++block)
        {
            EngineGives(sizes[block % 3], static_cast<uint8_t>(block));
            ASSERT_TRUE(mManager.ReadBackParameterValues(0));
            ASSERT_EQ(text.mValue.GetSize(), sizes[block % 3]);
            ASSERT_EQ(static_cast<const void*>(text.mValue.GetBytes()), buffer)
                << "the buffer was freed or replaced";
        }
        // The zero is expected just in builds where allocations can be counted; elsewhere the
        // pointer check in the loop still applies.
        if (::Talvesk::Test::AllocationCountingAvailable())
        {
            EXPECT_EQ(check.Count(), 0u);
        }
    }
    // The value stays on the heap even after holding 16 bytes, a length that would fit inline.
    EXPECT_EQ(text.mValue.GetKind(), ParamValue::kHeapData);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 64), mEngineData);

    // The message side gets the last read; its own buffer is just as long.
    mManager.ExchangeReadBackSets();
    const ParamValue& read = mManager.GetReadBackSet(0).mEntriesA[0].mValue;
    EXPECT_EQ(std::vector<uint8_t>(read.GetBytes(), read.GetBytes() + read.GetSize()), mEngineData);
    // After the exchange the fill side is the set that took no part in the loop, so this read
    // checks that its buffer has the full length too.
    EngineGives(64, 100);
    ASSERT_TRUE(mManager.ReadBackParameterValues(0));
    EXPECT_EQ(mManager.mReadBackFill[0].mEntriesA[0].mValue.GetBytes()[0], 100)
        << "the other set reads the whole length too";
}

// Goes through three reads: entries B switched off, switched on, and then engine data one byte too
// long. Entries A are read in the first case as well, which proves that the call did its work.
TEST_F(HostingReadBackDataTest, UnsavedDataIsReadOnlyWhenAllParametersAreAndFitsItsDeclaredLength)
{
    ASSERT_EQ(mManager.mReadBackFill[0].mEntriesB.size(), 1u);
    // A reference into the fill set; no sets are exchanged in this test, so it shows the result of
    // each read directly.
    const ParamValue& scratch = mManager.mReadBackFill[0].mEntriesB[0].mValue;
    ASSERT_EQ(scratch.GetSize(), 10u);
    EngineGives(64, 1);
    mController.mReadBackAll = false;
    ASSERT_TRUE(mManager.ReadBackParameterValues(0));
    EXPECT_EQ(scratch.GetSize(), 10u) << "entries B are not read";
    EXPECT_EQ(mManager.mReadBackFill[0].mEntriesA[0].mValue.GetBytes()[0], 1) << "entries A are";

    mController.mReadBackAll = true;
    ASSERT_TRUE(mManager.ReadBackParameterValues(0));
    ASSERT_EQ(scratch.GetSize(), 64u) << "room for the declared 64 bytes, not only the 10 held";
    // The engine counts up from 1, so the byte at index 63 is 1 + 63 = 64. This shows that the
    // tail was copied, not just the size raised.
    EXPECT_EQ(scratch.GetBytes()[63], 64);
    // Longer than any buffer: refused, the value stays as it was.
    EngineGives(65, 9);
    // The call still returns true, as one refused value does not fail the whole read. The bytes
    // sent now begin with 9, so the 1 found below is left from the read before.
    ASSERT_TRUE(mManager.ReadBackParameterValues(0));
    EXPECT_EQ(scratch.GetSize(), 64u);
    EXPECT_EQ(scratch.GetBytes()[0], 1);
}

// Lost is a host parameter, unlike the unknown internal ones of Table(), which are tolerated. The
// call reports the failure, yet the slot must keep a handler that is initialised.
TEST(HostingBindingStrictTest, AnUnknownOrdinaryParameterFailsTheBindingButTheSlotKeepsItsEngine)
{
    ProcessorDescriptors::Kill();
    ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\main.dll", "Main", true);
    HostingFakes::SharedTable(kStrictInstrument, {Named("Gain", "Gain"), Named("Lost", "Nowhere")},
                              {});
    HostingFakes::FakeHostingController controller;
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&controller, nullptr));
    manager.AdoptFactories(0, {nullptr, new HostingFakes::FakeFactory("Main", {}, nullptr)});
    PluginSlot& slot = manager.mActiveSlots[0];
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(slot, 0, kStrictInstrument));
    SlotView view;
    // The view lists no parameter objects; the unknown name is found from the table of this
    // instrument.
    view.mInstrumentId = kStrictInstrument;
    EXPECT_FALSE(manager.InitSlotParameters(slot, false, view, {}));
    EXPECT_TRUE(slot.HasInitializedHandler());
    ProcessorDescriptors::Kill();
}

// Two saved parameters of one engine parameter, each holding the value the controller gives it:
// binding sends both, the second last. The push sends a value only when it differs from the one
// the engine parameter took last, in its own order, so both go again and the engine ends on the
// second, as binding left it.
TEST(HostingBindingSharedEngineTest, TwoParametersOfOneEngineParameterArePushedInTheirOrder)
{
    ProcessorDescriptors::Kill();
    ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\main.dll", "Main", true);
    HostingFakes::SharedTable(kSharedEngineInstrument, {Named("A", "Gain"), Named("B", "Gain")},
                              {});
    HostingFakes::FakeHostingController controller;
    // The keys are the host ids of A and B; the same two values are set on the parameters below,
    // so neither differs from what its own binding sent.
    controller.mFloats = {{0, 0.25f}, {1, 0.75f}};
    HostingFakes::EngineJournal journal;
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&controller, nullptr));
    HostingFakes::FakeEngineConfig config;
    config.mNames = {"Gain"};
    manager.AdoptFactories(0, {nullptr, new HostingFakes::FakeFactory("Main", config, &journal)});
    PluginSlot& slot = manager.mActiveSlots[0];
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(slot, 0, kSharedEngineInstrument));

    // Declared before the parameters that use them, so they are destroyed after them.
    std::vector<std::string> items;
    ParameterNotifier notifier;
    InternalParam a(0, "a", false, items, "", 0.5f, notifier);
    InternalParam b(1, "b", false, items, "", 0.5f, notifier);
    a.SetValue(ParamValue(0.25f), 0, BaseParameter::kAlwaysNotify);
    b.SetValue(ParamValue(0.75f), 0, BaseParameter::kAlwaysNotify);
    SlotView view;
    view.mInstrumentId = kSharedEngineInstrument;
    view.mHostParameters = {&a, &b};
    // Taken right before the call, so events from placing the engine in the slot are not counted.
    const size_t start = journal.Events().size();
    ASSERT_TRUE(manager.InitSlotParameters(slot, false, view, {}));

    std::vector<std::string> sets;
    const auto events = journal.Events();
    for (size_t i = start; i < events.size(); ++i)
        if (events[i].rfind("set Gain", 0) == 0)
            sets.push_back(events[i]);
    // The first pair is binding. In the push, A's 0.25 differs from the 0.75 the engine took last
    // and is sent, then B's 0.75 differs from that 0.25 and is sent too. Comparing each parameter
    // with its own last value would leave out both and end the list after two.
    EXPECT_EQ(sets, (std::vector<std::string>{"set Gain 0.250", "set Gain 0.750", "set Gain 0.250",
                                              "set Gain 0.750"}));
    ProcessorDescriptors::Kill();
}

// Takes the names from the loaded library itself, builds a table from three of them and checks
// that binding by name finds the very ids the library reports. No ids are written into the test,
// so a new numbering in the library does not break it.
TEST(HostingBindingRealEngineTest, TheProcessorLibraryBindsByNameThroughTheManager)
{
    const std::filesystem::path library = BuildPaths::kProcessorLibrary;
    ProcessorDescriptors::Kill();
    ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\kelvaneProcessor.dll", "Kelvane",
                                                       true);
    HostingFakes::FakeHostingController controller;
    auto manager = std::make_unique<PlugInsManager>();
    // The folder is set before the factories are loaded, as the description above gives a file
    // name under x64 and no full path.
    manager->SetLibraryFolder(library.parent_path().string());
    ASSERT_TRUE(manager->Init(&controller, nullptr));
    ASSERT_TRUE(manager->LoadPlugInsFactories());
    PluginSlot& slot = manager->mActiveSlots[0];
    // Loading the factories already fills slot 0, so this test does not call
    // PutProcessorInstanceInSlot as the others do.
    ASSERT_TRUE(slot.HasInitializedHandler());
    // Pins the number of parameters of the library, so adding or removing one there needs a change
    // here.
    EXPECT_EQ(slot.mHandler->GetInfo().mParameterNumber, 2940u);

    // Three engine parameters by name, whatever their ids.
    std::vector<std::pair<std::string, uint32_t>> names(slot.mHandler->GetParameterIdMap().begin(),
                                                        slot.mHandler->GetParameterIdMap().end());
    // Sorting by id makes the choice of the three names independent of the order in which the map
    // is walked.
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_GE(names.size(), 3u);
    std::vector<ParameterDescriptor> host;
    for (size_t i = 0; i < 3; ++i)
        host.push_back(Named("P" + std::to_string(i), names[i].first));
    // Kept as a reference because binding writes the engine ids into this shared table, where the
    // loop at the end reads them.
    InstrumentParamDesc& table = HostingFakes::SharedTable(kRealInstrument, host, {});
    SlotView view;
    view.mInstrumentId = kRealInstrument;
    controller.mDefaultFloat = 0.0f;
    EXPECT_TRUE(manager->InitSlotParameters(slot, false, view, {}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(table.GetDescriptor(static_cast<uint32_t>(i)).mEngineParamId,
                  static_cast<int32_t>(names[i].second));
    // Destroys the manager with its engine while the descriptors still exist; only then is the
    // singleton killed.
    manager.reset();
    ProcessorDescriptors::Kill();
}
} // namespace
} // namespace Talvesk::WrapperLib
