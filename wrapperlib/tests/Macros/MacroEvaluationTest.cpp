/*
 * Runs the mapping manager from both of its sides: edits and slot loads as the message thread
 * makes them, and evaluation as the engine does it, on plain value arrays. A typical test sets
 * mappings, calls MirrorValues to fill the arrays, overrides single values through EngineValue,
 * copies the base values into a MacroEngineBuffers and applies a macro, then reads the output
 * list. MirrorValues has to come before the overrides, since it rewrites both arrays. Cycles and
 * overflows met during evaluation are counted there and logged by ReportEngineCounters. The last
 * test checks the fixed-capacity value list alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <thread>
#include <vector>

#include "MappingTestRig.h"
#include "basictools/exception/CException.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/AllocationGuard.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

// mValues points into mHost and mInternal, so neither vector may be resized after SetUp; the tests
// only write elements in place.
class MacroEvaluationTest : public MappingLogFixture
{
protected:
    void SetUp() override
    {
        Configure("parameters info\n");
        ASSERT_TRUE(mRig.Start());
        const InstrumentParamDesc& table = RigInstrumentTable(kRigInstrument);
        mHost.resize(table.GetVstParamCount());
        mInternal.resize(table.GetInternalParamCount());
        mValues.mHost[0] = mHost.data();
        mValues.mHostCount[0] = mHost.size();
        mValues.mInternal[0] = mInternal.data();
        mValues.mInternalCount[0] = mInternal.size();
    }
    // The engine-side copy of the current values, as the process data manager keeps it.
    void MirrorValues()
    {
        for (size_t i = 0; i < mHost.size(); ++i)
            mHost[i] = mRig.mParams.GetParamFloatValue(static_cast<uint32_t>(i));
        // An internal id is the array index with kInternalParamBit set; EngineValue masks the bit
        // off again to get back to the index.
        for (size_t i = 0; i < mInternal.size(); ++i)
            mInternal[i] =
                mRig.mParams.GetParamFloatValue(static_cast<uint32_t>(i) | kInternalParamBit);
    }
    // Hands out a reference into the engine's copy, so a test can change what the engine reads
    // while the manager's parameter keeps its value.
    float& EngineValue(const std::string& inName)
    {
        const auto id = static_cast<uint32_t>(mRig.Id(inName));
        return IsInternalParamId(id) ? mInternal[id & ~kInternalParamBit] : mHost[id];
    }
    // Returns the first entry with the id, and nullopt when there is none, which keeps a missing
    // output apart from an output of 0.
    std::optional<float> Output(const MacroOutputList& inList, const std::string& inName)
    {
        for (size_t i = 0; i < inList.Size(); ++i)
            if (inList[i].mParamId == mRig.Id(inName))
                return inList[i].mValue;
        return std::nullopt;
    }

    MappingTestRig mRig{StandardMappingFile()};
    std::vector<float> mHost;
    std::vector<float> mInternal;
    MacroEngineValues mValues;
};

TEST_F(MacroEvaluationTest, TotalsFromEngineValuesAndBaseCopy)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    mgr.SetMapping(mRig.Id("__Macro1"), mRig.Id("Cutoff"), 0);
    mgr.SetMapping(mRig.Id("__Macro1"), mRig.Id("Resonance"), 1);
    mgr.SetDestinationBaseValue(2, mRig.Id("Cutoff"), 0.4f);
    mgr.SetDestinationBaseValue(2, mRig.Id("Resonance"), 0.1f);
    MirrorValues();
    // With bases 0.4 and 0.1, a macro at 0.8 takes Cutoff to 1.2, clamped to 1, and Resonance to
    // 0.9.
    struct Row
    {
        float mMacro;
        float mCutoff;
        float mResonance;
    };
    // Straight envelopes and amount 1: total = clamp(base + macro).
    for (const Row& row : {Row{0.5f, 0.9f, 0.6f}, Row{0.8f, 1.f, 0.9f}, Row{0.f, 0.4f, 0.1f}})
    {
        EngineValue("__Macro1") = row.mMacro;
        // New buffers for each row: Output takes the first match, so entries left from the row
        // before would hide the new total.
        MacroEngineBuffers engine(&mValues);
        mgr.CopyBaseValues(engine.mBases);
        mgr.ApplyMacroToDestinations(mRig.Id("__Macro1"), row.mMacro, engine.mData);
        ASSERT_TRUE(Output(engine.mOutput, "Cutoff")) << row.mMacro;
        EXPECT_FLOAT_EQ(*Output(engine.mOutput, "Cutoff"), row.mCutoff) << row.mMacro;
        EXPECT_FLOAT_EQ(*Output(engine.mOutput, "Resonance"), row.mResonance) << row.mMacro;
        EXPECT_EQ(engine.mData.mCapacityDrops, 0u);
    }
}

TEST_F(MacroEvaluationTest, ControlsNameWhatTheyDriveAndTargetsSumTheirMacros)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    // Two macros on one destination, as a stored preset holds them.
    mRig.SetMappingValue("Macro1_Mapped1", mRig.Id("Cutoff"));
    mRig.SetMappingValue("Macro2_Mapped1", mRig.Id("Cutoff"));
    // The load turns the mapping values written above into mappings that the engine side can walk.
    mgr.LoadCurrentSlot(2, false, false, false, 0);
    mgr.SetMapping(mRig.Id("Ctl0"), mRig.Id("Cutoff"), -1);
    MirrorValues();
    EngineValue("Macro1_Amount1") = 1.f;
    EngineValue("Macro2_Amount1") = 0.75f;
    EngineValue("__Macro1") = 0.5f;
    EngineValue("__Macro2") = 0.25f;

    int32_t driven = -1;
    EXPECT_TRUE(mgr.GetDrivenParam(mRig.Id("Ctl0"), driven));
    EXPECT_EQ(driven, mRig.Id("Cutoff"));
    EXPECT_FALSE(mgr.GetDrivenParam(mRig.Id("Ctl1"), driven)) << "an empty mapping drives nothing";
    EXPECT_FALSE(mgr.GetDrivenParam(mRig.Id("__Macro1"), driven))
        << "a macro drives many parameters, not one";

    // Straight envelopes: each macro adds value x (2 amount - 1): 0.5 x 1 + 0.25 x 0.5.
    EXPECT_FLOAT_EQ(mgr.SumContributions(mRig.Id("Cutoff"), &mValues), 0.625f);
    // A parameter without a macro and the id -1 both give a sum of 0 instead of an error.
    EXPECT_FLOAT_EQ(mgr.SumContributions(mRig.Id("Resonance"), &mValues), 0.f);
    EXPECT_FLOAT_EQ(mgr.SumContributions(-1, &mValues), 0.f);

    mgr.SetMapping(mRig.Id("Ctl0"), -1, -1);
    EXPECT_FALSE(mgr.GetDrivenParam(mRig.Id("Ctl0"), driven)) << "unmapping reaches the engine";
}

TEST_F(MacroEvaluationTest, EmptyEntriesBetweenAMacrosMappingsLeaveTheOthersDriven)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    // A stored preset's macro: empty entries before, between and after its three destinations.
    struct Entry
    {
        const char* mMapping;
        const char* mTarget;
    };
    // The names count from 1, so these are indexes 1, 3 and 35. Mapped1 is empty: a walk that
    // ended at the first empty entry would drive nothing.
    const Entry entries[] = {{"Macro1_Mapped2", "Cutoff"},
                             {"Macro1_Mapped4", "Resonance"},
                             {"Macro1_Mapped36", "Drive"}};
    for (const Entry& entry : entries)
        mRig.SetMappingValue(entry.mMapping, mRig.Id(entry.mTarget));
    mgr.LoadCurrentSlot(2, false, false, false, 0);
    MirrorValues();
    for (const char* amount : {"Macro1_Amount2", "Macro1_Amount4", "Macro1_Amount36"})
        EngineValue(amount) = 1.f;
    // SumContributions is given no macro value and reads this one from the array, while
    // ApplyMacroToDestinations gets its 0.5 as an argument.
    EngineValue("__Macro1") = 0.5f;
    MacroEngineBuffers engine(&mValues);
    mgr.CopyBaseValues(engine.mBases);
    mgr.ApplyMacroToDestinations(mRig.Id("__Macro1"), 0.5f, engine.mData);
    for (const char* target : {"Cutoff", "Resonance", "Drive"})
        EXPECT_TRUE(Output(engine.mOutput, target)) << target;
    EXPECT_FALSE(Output(engine.mOutput, "Attack")) << "no entry names it";
    // Each destination's sum holds the macro's share: 0.5 x (2 x 1 - 1).
    for (const char* target : {"Cutoff", "Resonance", "Drive"})
        EXPECT_FLOAT_EQ(mgr.SumContributions(mRig.Id(target), &mValues), 0.5f) << target;
}

TEST_F(MacroEvaluationTest, HeldPublishingReachesTheEngineAtTheLastRelease)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    int32_t driven = -1;
    // A release without a hold must not leave the next hold unbalanced.
    mgr.ReleasePublishing();
    // Were the stray release counted as -1, this hold would only bring the count back to 0 and the
    // mapping below would be published at once.
    mgr.HoldPublishing();
    mgr.SetMapping(mRig.Id("Ctl0"), mRig.Id("Cutoff"), -1);
    EXPECT_FALSE(mgr.GetDrivenParam(mRig.Id("Ctl0"), driven)) << "held back";
    mgr.HoldPublishing();
    mgr.SetMapping(mRig.Id("Ctl1"), mRig.Id("Resonance"), -1);
    // Holds nest: this release takes two down to one, so the edits from both levels stay hidden
    // until the next.
    mgr.ReleasePublishing();
    EXPECT_FALSE(mgr.GetDrivenParam(mRig.Id("Ctl0"), driven)) << "an outer hold remains";
    EXPECT_FALSE(mgr.GetDrivenParam(mRig.Id("Ctl1"), driven)) << "an outer hold remains";
    mgr.ReleasePublishing();
    ASSERT_TRUE(mgr.GetDrivenParam(mRig.Id("Ctl0"), driven));
    EXPECT_EQ(driven, mRig.Id("Cutoff"));
    ASSERT_TRUE(mgr.GetDrivenParam(mRig.Id("Ctl1"), driven));
    EXPECT_EQ(driven, mRig.Id("Resonance"));
    mgr.SetMapping(mRig.Id("Ctl0"), -1, -1);
    EXPECT_FALSE(mgr.GetDrivenParam(mRig.Id("Ctl0"), driven)) << "no hold left: at once";
}

TEST_F(MacroEvaluationTest, NoAllocationAfterWarmUp)
{
    if (!AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";
    ParamMappingMgr& mgr = *mRig.mMgr;
    const char* destinations[] = {"Cutoff", "Resonance", "Drive", "Attack", "Release", "Mode"};
    for (int i = 0; i < 6; ++i)
        mgr.SetMapping(mRig.Id("__Macro2"), mRig.Id(destinations[i]), i);
    MirrorValues();
    MacroEngineBuffers engine(&mValues);
    MacroBaseValueCopy& bases = engine.mBases;
    MacroOutputList& output = engine.mOutput;
    MacroEngineData& data = engine.mData;
    // One full round runs before counting starts, so that whatever the first use allocates stays
    // out of the check.
    mgr.CopyBaseValues(bases);
    mgr.ApplyMacroToDestinations(mRig.Id("__Macro2"), 0.3f, data);
    ScopedAllocationCheck check;
    for (int block = 0; block < 100; ++block)
    {
        bases.Clear();
        output.Clear();
        mgr.CopyBaseValues(bases);
        mgr.ApplyMacroToDestinations(mRig.Id("__Macro2"), 0.01f * static_cast<float>(block), data);
        mgr.ApplyMacroToDestination(mRig.Id("__Macro2"), 0.5f, data, mRig.Id("Drive"));
    }
    EXPECT_EQ(check.Count(), 0u);
    // The last block leaves six entries from the whole macro plus one from the single-destination
    // call: Drive is appended again, not merged.
    EXPECT_EQ(output.Size(), 7u);
}

TEST_F(MacroEvaluationTest, CyclesAndOverflowsAreCountedNotThrown)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    // Macro 1 drives macro 2, which drives macro 1: written raw, as a damaged preset holds it.
    mRig.SetMappingValue("Macro1_Mapped1", mRig.Id("__Macro2"));
    mRig.SetMappingValue("Macro2_Mapped1", mRig.Id("__Macro1"));
    mgr.LoadCurrentSlot(2, false, false, false, 0);
    MirrorValues();
    MacroEngineBuffers engine(&mValues);
    // The walk goes from macro 1 to macro 2 and back to macro 1, where it has to stop; the call
    // returns normally and only the counter tells.
    mgr.ApplyMacroToDestinations(mRig.Id("__Macro1"), 0.5f, engine.mData);
    EXPECT_GE(engine.mData.mCyclesStopped, 1u);

    // A full base-value copy drops what it has no room for.
    MacroBaseValueCopy full;
    for (size_t i = 0; i < MacroBaseValueCopy::kCapacity; ++i)
        full.PushBack(static_cast<int32_t>(i) + 5000, 0.f);
    // Gives the manager at least one base value to copy, for which the full list has no room.
    mgr.SetBaseValue(mRig.Id("Cutoff"), 0.2f);
    mgr.CopyBaseValues(full);
    EXPECT_GE(full.GetDroppedCount(), 1u);
    mgr.ReportEngineCounters();
    const auto messages = Messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [](const std::string& inMessage) {
                                return inMessage.find("walks at a parameter already visited") !=
                                       std::string::npos;
                            }));
}

TEST_F(MacroEvaluationTest, EvaluationRacesWithReloadsEditsAndSwaps)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    mgr.SetMapping(mRig.Id("__Macro1"), mRig.Id("Cutoff"), 0);
    mgr.SetMapping(mRig.Id("__Macro1"), mRig.Id("Resonance"), 1);
    MirrorValues();
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> rounds{0};
    std::thread engineThread(
        [&]
        {
            // The buffers belong to this thread alone. The value arrays behind mValues are shared,
            // which works because the main thread last writes them before this thread starts.
            MacroEngineBuffers engine(&mValues);
            while (!stop.load())
            {
                engine.mBases.Clear();
                engine.mOutput.Clear();
                mgr.CopyBaseValues(engine.mBases);
                mgr.ApplyMacroToDestinations(mRig.Id("__Macro1"), 0.5f, engine.mData);
                int32_t driven = -1;
                // Results are ignored here, as the mapping may be in any state between two edits;
                // what counts is that the calls survive running alongside them.
                mgr.GetDrivenParam(mRig.Id("Ctl0"), driven);
                mgr.SumContributions(mRig.Id("Cutoff"), &mValues);
                mgr.ConsumeMappingChanged();
                rounds.fetch_add(1);
            }
        });
    const char* destinations[] = {"Drive", "Attack", "Release", "Mode"};
    for (int round = 0; round < 40; ++round)
    {
        // Indexes run from 2 to 4, so these edits do not overwrite the two mappings set at the
        // start: round 5 puts Attack at index 4 and, in the next line, Release on Ctl0.
        mgr.SetMapping(mRig.Id("__Macro1"), mRig.Id(destinations[round % 4]), 2 + round % 3);
        mgr.SetMapping(mRig.Id("Ctl0"), mRig.Id(destinations[(round + 1) % 4]), -1);
        // New ids grow the base-value list while the engine copies it.
        for (int k = 0; k < 20; ++k)
            mgr.SetBaseValue(mRig.Id("Ctl" + std::to_string(k)) + round * 100000, 0.1f);
        mgr.LoadCurrentSlot(2, false, false, false, 0);
        mgr.InitializeSlot(0, kRigInstrument);
        mgr.SwapStagingSlot(0);
        mgr.ClearSlot(2, false);
    }
    // Waits for ten engine rounds, because the loop above could finish before the engine thread
    // has run much. The stop flag then has to be set before join, or the thread would never leave
    // its loop.
    while (rounds.load() < 10)
        std::this_thread::yield();
    stop = true;
    engineThread.join();
    EXPECT_GT(rounds.load(), 0u);
}

TEST_F(MacroEvaluationTest, ThirtySeventhDriverIsACapacityErrorOnTheMessageThreadOnly)
{
    ParamMappingMgr& mgr = *mRig.mMgr;
    // 37 macro mapping slots on one destination, as only damaged stored data can hold them.
    for (int i = 1; i <= kRigDestinations; ++i)
        mRig.SetMappingValue("Macro1_Mapped" + std::to_string(i), mRig.Id("Cutoff"));
    mRig.SetMappingValue("Macro2_Mapped1", mRig.Id("Cutoff"));
    // The kRigDestinations entries of macro 1 plus one of macro 2 make 37 drivers, one above the
    // capacity, and the message side throws.
    EXPECT_THROW(mgr.LoadCurrentSlot(2, false, false, false, 0), CException);
    MacroDestinationList list;
    EXPECT_THROW(mgr.GetMacroDestinationsForParam(mRig.Id("Cutoff"), list), CException);
    // The list was filled up to its capacity before the throw, so it holds 36 entries.
    EXPECT_EQ(list.Size(), MacroDestinationList::kCapacity);
    // The engine side evaluates the first 36 and reports the drop later.
    MirrorValues();
    MacroEngineBuffers engine(&mValues);
    // Although the load threw, macro 2 still finds Cutoff: the engine side yields an output and
    // does not throw.
    mgr.ApplyMacroToDestinations(mRig.Id("__Macro2"), 0.5f, engine.mData);
    EXPECT_TRUE(Output(engine.mOutput, "Cutoff").has_value());
    mgr.ReportEngineCounters();
    EXPECT_TRUE(Logged("destinations beyond capacity"));
}
// The lists are large and live in every instance: building one must leave its items unwritten
// (fresh memory stays unbacked), and what is pushed must still read back and fill it exactly.
TEST(MacroValueListTest, ConstructionLeavesItemsUnwrittenAndPushesReadBack)
{
    using List = MacroValueList<64>;
    constexpr unsigned char kFill = 0xA5;
    alignas(List) unsigned char storage[sizeof(List)];
    // Volatile so the fill survives as the bytes the constructor finds.
    volatile unsigned char* bytes = storage;
    for (size_t i = 0; i < sizeof(List); ++i)
        bytes[i] = kFill;
    // Without parentheses the list is default-initialized; List() could zero the storage first and
    // hide what the constructor leaves alone.
    List* list = new (storage) List;
    EXPECT_EQ(list->Size(), 0u);
    EXPECT_EQ(list->Find(0), nullptr);

    ASSERT_TRUE(list->PushBack(7, 0.25f));
    ASSERT_TRUE(list->PushBack(-3, 1.5f));
    size_t untouched = 0;
    for (size_t i = 0; i < sizeof(List); ++i)
        untouched += bytes[i] == kFill ? 1 : 0;
    // 62 items of {int32, float} never pushed.
    EXPECT_GE(untouched, 62u * 8u);

    ASSERT_NE(list->Find(-3), nullptr);
    EXPECT_EQ(list->Find(-3)->mValue, 1.5f);
    EXPECT_EQ((*list)[0].mParamId, 7);
    EXPECT_EQ((*list)[0].mValue, 0.25f);
    EXPECT_EQ(list->Find(8), nullptr);

    for (int32_t id = 0; id < 62; ++id)
        EXPECT_TRUE(list->PushBack(100 + id, 0.f));
    EXPECT_EQ(list->Size(), 64u);
    EXPECT_FALSE(list->PushBack(1, 0.f));
    EXPECT_EQ(list->GetDroppedCount(), 1u);
    // Items 2 to 63 hold ids 100 to 161, so 161 in the last place shows that the refused push did
    // not overwrite it.
    EXPECT_EQ((*list)[63].mParamId, 161);
    list->Clear();
    EXPECT_EQ(list->Size(), 0u);
    EXPECT_EQ(list->Find(7), nullptr);
    // Placement new does not own the storage, so the destructor has to be called by hand.
    list->~List();
}

} // namespace Talvesk::Test
