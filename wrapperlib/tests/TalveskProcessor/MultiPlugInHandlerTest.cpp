/*
 * Checks how several plug-in slots share one pre-processor. CreateSlotHandler gives each slot its
 * own engine and keeps the common pre-processor handler in a holder passed to every call. Only the
 * active slot drives the pre-processor directly; values from an inactive slot are held and
 * delivered when it becomes active, unless the parameter is shared. Fake factories and engines
 * record the calls, so the tests can check what arrived and under which id.
 */
#include "wrapperlib/src/TalveskProcessor/MultiPlugInHandler.h"

#include "wrapperlib/src/TalveskProcessor/CreateSlotHandler.h"
#include "wrapperlib/tests/TalveskProcessor/HostingTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Talvesk::Processor;
using HostingTest::FakeEngine;
using HostingTest::FakeEngineConfig;
using HostingTest::FakeFactory;
using Calls = std::vector<std::pair<uint32_t, float>>;

// PresetLoading sits in the middle on purpose: its local id 1 differs from both the first id and
// the count.
FakeEngineConfig PreConfig()
{
    FakeEngineConfig config;
    config.mNames = {"PreGain", "PresetLoading", "PreLevel"};
    return config;
}

// Two slots over a library with a pre-processor: the slots' own engines have 3 parameters
// (ids 0 to 2), the shared pre-processor's parameters are 3 to 5, "PresetLoading" being 4.
class MultiHandlerTest : public ::testing::Test
{
protected:
    // The first call creates the pre-processor and fills mHolder; the second finds it there. mPre
    // is taken between the two calls, so a test can tell whether another engine was made. Calls
    // recorded during initialization are cleared so that each test starts from an empty record.
    MultiHandlerTest()
    {
        const ProcessorFactoryPair pair{&mPreFactory, &mFactory};
        mFirst = CreateSlotHandler("Slot", 68, pair, mHolder, nullptr);
        mPre = mPreFactory.mLast;
        mSecond = CreateSlotHandler("Slot", 68, pair, mHolder, nullptr);
        EXPECT_TRUE(mFirst->Initialize(false));
        EXPECT_TRUE(mSecond->Initialize(false));
        mPre->mSetCalls.clear();
    }

    // Declaration order matters: members are destroyed in reverse, so the slot handlers go first,
    // then the shared handler, then the factories they were given.
    FakeFactory mFactory;
    FakeFactory mPreFactory{PreConfig()};
    std::unique_ptr<PrePlugInHandler> mHolder;
    std::unique_ptr<PlugInHandler> mFirst;
    std::unique_ptr<PlugInHandler> mSecond;
    FakeEngine* mPre = nullptr;
};

TEST(CreateSlotHandlerTest, WithoutAPreProcessorEverySlotGetsAPlainHandler)
{
    FakeFactory factory;
    std::unique_ptr<PrePlugInHandler> holder;
    for (int slot = 0; slot < 3; ++slot)
    {
        auto handler = CreateSlotHandler("Slot", 68, {nullptr, &factory}, holder, nullptr);
        // A null pre-processor factory must yield the base handler and leave the holder empty.
        EXPECT_EQ(dynamic_cast<MultiPlugInHandler*>(handler.get()), nullptr);
        EXPECT_TRUE(handler->HasEngine());
    }
    EXPECT_FALSE(holder);
}

TEST_F(MultiHandlerTest, SlotsShareOnePreProcessorAndOnlyTheFirstIsActive)
{
    ASSERT_TRUE(mHolder);
    EXPECT_EQ(mPreFactory.mLast, mPre); // made once
    auto* first = dynamic_cast<MultiPlugInHandler*>(mFirst.get());
    auto* second = dynamic_cast<MultiPlugInHandler*>(mSecond.get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetPreProcessorHandler(), mHolder.get());
    EXPECT_EQ(second->GetPreProcessorHandler(), mHolder.get());
    EXPECT_TRUE(first->IsPreProcessorActive());
    EXPECT_FALSE(second->IsPreProcessorActive());
    // The active handler numbers the pre-processor's parameters after its own.
    EXPECT_EQ(mHolder->GetFirstId(), 3u);
    EXPECT_EQ(mHolder->GetPresetLoadingParameter(), 4u);
    EXPECT_EQ(first->GetParameterInfoMap(kTargetPreProcessor).size(), 3u);
    EXPECT_TRUE(first->GetParameterInfoMap(kTargetPreProcessor).count(5));
    EXPECT_EQ(first->FindPreProcessorParameterId("PreLevel"), 5u);
    // An inactive handler does not resolve pre-processor names, even though it refers to the same
    // shared handler.
    EXPECT_FALSE(second->FindPreProcessorParameterId("PreLevel"));
    EXPECT_TRUE(first->IsPreProcessorParameterId(3));
    EXPECT_FALSE(first->IsPreProcessorParameterId(2));
}

TEST_F(MultiHandlerTest, ValuesForThePreProcessorWaitUntilTheHandlerIsActive)
{
    // The two calls answer differently for a held value: the packet returns false, the descriptor
    // call true. Neither reaches the engine yet.
    EXPECT_FALSE(mSecond->SendParameterPacket({5, 0, 0.7f}));
    ParameterDescriptor preGain;
    preGain.mEngineParamId = 3;
    preGain.mTarget = kTargetPreProcessor;
    EXPECT_TRUE(mSecond->SetParameterValue(preGain, 0.2f));
    EXPECT_TRUE(mPre->mSetCalls.empty());

    // The active handler's values go through at once.
    EXPECT_TRUE(mFirst->SetParameterValue(preGain, 0.9f));
    // The engine sees local ids: 3 minus the first id 3 gives 0.
    EXPECT_EQ(mPre->mSetCalls, (Calls{{0, 0.9f}}));
    mPre->mSetCalls.clear();

    // The old slot is deactivated before the new one takes over. Activation then makes four calls:
    // PresetLoading to 1, the two held values, PresetLoading back to 0.
    mFirst->SetPreProcessorActive(false);
    mSecond->SetPreProcessorActive(true);
    ASSERT_EQ(mPre->mSetCalls.size(), 4u);
    EXPECT_EQ(mPre->mSetCalls.front(), (std::pair<uint32_t, float>{1, 1.0f}));
    EXPECT_EQ(mPre->mSetCalls.back(), (std::pair<uint32_t, float>{1, 0.0f}));
    const Calls held(mPre->mSetCalls.begin() + 1, mPre->mSetCalls.end() - 1);
    // The order of the held values among themselves is not fixed, so both orders are accepted.
    EXPECT_TRUE((held == Calls{{2, 0.7f}, {0, 0.2f}}) || (held == Calls{{0, 0.2f}, {2, 0.7f}}));
    EXPECT_TRUE(dynamic_cast<MultiPlugInHandler&>(*mSecond).GetPendingValues().empty());
}

TEST_F(MultiHandlerTest, SharedParametersReachThePreProcessorAtOnce)
{
    // This value is held because the parameter is not yet shared. Once 0.6 has gone through
    // directly, nothing may stay pending, or a later activation would overwrite it with the older
    // 0.3.
    mSecond->SendParameterPacket({5, 0, 0.3f});
    mSecond->RegisterSharedParameter(5);
    mSecond->SendParameterPacket({5, 0, 0.6f});
    EXPECT_EQ(mPre->mSetCalls, (Calls{{2, 0.6f}}));
    EXPECT_TRUE(dynamic_cast<MultiPlugInHandler&>(*mSecond).GetPendingValues().empty());

    // A descriptor marked to go to the pre-processor during transitions is shared too.
    ParameterDescriptor both;
    // One value goes to two places: id 1 on the slot's own engine, and id 3, local 0, on the
    // pre-processor. mFactory.mLast is the second slot's engine, the last one made.
    both.mEngineParamId = 1;
    both.mSecondEngineParamId = 3;
    both.mTarget = kTargetSharedPreAndProcessor;
    both.mSendToPreproDuringTransition = true;
    mPre->mSetCalls.clear();
    EXPECT_TRUE(mSecond->SetParameterValue(both, 0.4f));
    EXPECT_EQ(mPre->mSetCalls, (Calls{{0, 0.4f}}));
    EXPECT_EQ(mFactory.mLast->mSetCalls.back(), (std::pair<uint32_t, float>{1, 0.4f}));
}

TEST_F(MultiHandlerTest, HeldDataIsACopyOfTheCallersBytes)
{
    std::vector<uint8_t> bytes = {1, 2, 3, 4};
    int32_t size = 4;
    EXPECT_TRUE(mSecond->SetParameterData(4, bytes.data(), size));
    // The size is unchanged, so assign overwrites the same memory. A handler that had kept only
    // the pointer would deliver 0xEE bytes.
    bytes.assign(4, 0xEE); // the caller reuses its block
    mFirst->SetPreProcessorActive(false);
    mSecond->SetPreProcessorActive(true);
    ASSERT_EQ(mPre->mDataCalls.size(), 1u);
    EXPECT_EQ(mPre->mDataCalls[0].first, 1u);
    EXPECT_EQ(mPre->mDataCalls[0].second, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(MultiHandlerTest, TerminateOfAnInactiveHandlerAnswersFalse)
{
    // False here does not mean that nothing happened: the slot's own engine has terminated. Only
    // the active handler takes the shared pre-processor down with it.
    EXPECT_FALSE(mSecond->Terminate());
    EXPECT_FALSE(mSecond->IsInitialized()); // its own engine did terminate
    EXPECT_TRUE(mFirst->Terminate());
    EXPECT_FALSE(mHolder->IsInitialized());
}
} // namespace
} // namespace Talvesk::WrapperLib
