// The hosted VST3 plug-in as the AAX side sees it: its published parameters as AAX parameters,
// its processing set-up (rate, mode, the most samples a piece has), its buses for a mono input
// and the latency it reports.
#include "tandrel/tests/TandrelRig.h"

#include <gmock/gmock.h>

namespace Talvesk::Tandrel::Test
{
namespace
{
using ::testing::Contains;
using ::testing::Not;

TEST(TandrelVst3HostTest, PublishedParametersBecomeAAXParametersUnderTheirIndex)
{
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance);
    const std::vector<std::string> ids = fake->ParameterIds();
    ASSERT_EQ(ids.size(), static_cast<size_t>(Fake::kParameterCount - 1));
    EXPECT_EQ(ids[0], "MasterBypassID");
    EXPECT_EQ(ids[1], "0");
    EXPECT_EQ(ids[3], "2");
    EXPECT_EQ(ids[4], "5"); // 3 is read-only, 4 flagged unpublished
    EXPECT_THAT(ids, Not(Contains("3")));
    EXPECT_THAT(ids, Not(Contains("4")));
    AAX_IEffectParameters& effect = fake->Effect();
    const AAX_IParameter* bypass = effect.GetParameterByID(AAX_MasterBypassID);
    ASSERT_NE(bypass, nullptr);
    EXPECT_STREQ(bypass->Name(), "Master Bypass");
    EXPECT_EQ(bypass->GetNumberOfSteps(), 2u);
    EXPECT_EQ(bypass->GetType(), AAX_eParameterType_Discrete);
    char text[32];
    ASSERT_TRUE(bypass->GetValueString(text, sizeof(text)));
    EXPECT_STREQ(text, "bypass");
    const AAX_IParameter* param = effect.GetParameterByID("1200");
    ASSERT_NE(param, nullptr);
    EXPECT_STREQ(param->Name(), "Param 1200");
    EXPECT_EQ(param->GetNumberOfSteps(), 50u);
    EXPECT_TRUE(param->Automatable());
    EXPECT_FALSE(effect.GetParameterByID("6")->Automatable());
    ASSERT_EQ(fake->SetParameter("1200", 0.5), AAX_SUCCESS);
    ASSERT_TRUE(effect.GetParameterByID("1200")->GetValueString(text, sizeof(text)));
    EXPECT_STREQ(text, "0.50");
}

TEST(TandrelVst3HostTest, ProcessingIsSetUpAtTheHostsRateInPiecesOfAtMost256)
{
    AAXHost::InstanceOptions options;
    options.mSampleRate = 96000.0f;
    HostedFake fake("talvesk", options);
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    EXPECT_EQ(fake.mRecording->mSampleRate, 96000.0);
    EXPECT_EQ(fake.mRecording->mMaxSamplesPerBlock, 256);
    EXPECT_EQ(fake.mRecording->mProcessMode, 0);
    const int32_t offline = static_cast<int32_t>(AAX_eNotificationEvent_EnteringOfflineMode);
    EXPECT_EQ(fake->Effect().NotificationReceived(AAX_eNotificationEvent_EnteringOfflineMode,
                                                  &offline, sizeof(offline)),
              AAX_SUCCESS);
    EXPECT_EQ(fake.mRecording->mProcessMode, 2);
    EXPECT_EQ(
        fake->Effect().NotificationReceived(AAX_eNotificationEvent_ExitingOfflineMode, nullptr, 0),
        AAX_SUCCESS);
    EXPECT_EQ(fake.mRecording->mProcessMode, 0);

    // Every block size a host uses, the longer ones in pieces: the plug-in gets every sample.
    for (int32_t block : {32, 255, 256, 257, 1000, 4096})
    {
        SCOPED_TRACE(block);
        fake.mRecording.ClearBlocks();
        fake->QueueMidi(static_cast<uint32_t>(block - 1), 0x90, 60, 100);
        fake->Render(block);
        EXPECT_EQ(fake.mRecording->mBlocks, (block + 255) / 256);
        EXPECT_EQ(fake.mRecording->mLargestBlock, std::min(block, 256));
        ASSERT_EQ(fake.mRecording->mEventCount, 1);
        const Fake::RecordedEvent& note = fake.mRecording->mEvents[0];
        EXPECT_EQ(note.mBlock * 256 + note.mOffset, block - 1);
        // The note sounds from its sample on.
        EXPECT_EQ(fake->Output(0)[block - 1], Fake::kOutputLevel);
        fake->QueueMidi(0, 0x80, 60, 0);
        fake->Render(32);
    }
}

TEST(TandrelVst3HostTest, AFailingSampleRateIsReportedAndTheRateGivenIsUsed)
{
    AAXHost::InstanceOptions options;
    options.mSampleRate = 44100.0f;
    options.mSampleRateResult = AAX_ERROR_NULL_OBJECT;
    HostedFake fake("talvesk", options);
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    EXPECT_EQ(fake.mRecording->mSampleRate, 44100.0);
    bool reported = false;
    for (const auto& report : fake.mModule.mModule->HostServices().Reports())
        reported = reported || (report.mNote == "res == AAX_SUCCESS" && report.mFlags == 1);
    EXPECT_TRUE(reported);
}

TEST(TandrelVst3HostTest, AMonoInputArrangesTheBusesAndTheBypassCopiesByTheLayout)
{
    const struct
    {
        AAX_EStemFormat mOutput;
        uint64_t mOutputArrangement;
        int32_t mOutputs;
    } cases[] = {{AAX_eStemFormat_Stereo, 3, 2}, {AAX_eStemFormat_Mono, 0x80000, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mOutputs);
        AAXHost::InstanceOptions options;
        options.mInputStem = AAX_eStemFormat_Mono;
        options.mOutputStem = c.mOutput;
        HostedFake fake("talvesk", options);
        ASSERT_TRUE(fake.mInstance && fake.mRecording);
        EXPECT_EQ(fake.mRecording->mInputArrangement, 0x80000u);
        EXPECT_EQ(fake.mRecording->mOutputArrangement, c.mOutputArrangement);
        // Master bypass on: the plug-in has no bypass of its own, so the input is copied.
        ASSERT_EQ(fake->SetParameter(AAX_MasterBypassID, 1.0), AAX_SUCCESS);
        std::vector<float> input(64);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = 0.01f * static_cast<float>(i);
        fake->SetInput(0, input.data());
        fake->Render(64);
        for (int32_t channel = 0; channel < c.mOutputs; ++channel)
            EXPECT_TRUE(std::equal(input.begin(), input.end(), fake->Output(channel)));
        EXPECT_EQ(fake.mRecording->mBlocks, 0);
    }
}
} // namespace
} // namespace Talvesk::Tandrel::Test
