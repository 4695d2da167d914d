// The instrument played through the built AAX module over the built bundle: a note from the MIDI
// node sounds at its pitch, at every block size a host uses, with mono-input stems, with the
// master bypass either copying audio (a plug-in without a bypass) or switching the plug-in's own,
// and the render callback allocates nothing.
#include "tandrel/tests/TandrelRig.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gmock/gmock.h>

#include <cmath>

namespace Talvesk::Tandrel::Test
{
namespace
{
constexpr double kRate = 48000.0;
constexpr double kA4 = 440.0;

struct Played
{
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

// Note 69 for inSeconds, rendered in blocks of inBlock.
Played PlayA4(AAXHost::CInstance& ioInstance, int32_t inBlock, double inSeconds, int32_t inOutputs)
{
    Played played;
    const auto total = static_cast<size_t>(inSeconds * kRate);
    ioInstance.QueueMidi(0, 0x90, 69, 100);
    while (played.mLeft.size() < total)
    {
        ioInstance.Render(inBlock);
        played.mLeft.insert(played.mLeft.end(), ioInstance.Output(0),
                            ioInstance.Output(0) + inBlock);
        const float* right = ioInstance.Output(inOutputs > 1 ? 1 : 0);
        played.mRight.insert(played.mRight.end(), right, right + inBlock);
    }
    ioInstance.QueueMidi(0, 0x80, 69, 0);
    ioInstance.Render(inBlock);
    return played;
}

// The strongest frequency of the steady part.
double PeakFrequency(const std::vector<float>& inSignal)
{
    const std::span<const float> steady(inSignal.data() + inSignal.size() / 4, inSignal.size() / 2);
    return Talvesk::Test::MagnitudeSpectrum(steady, kRate).FundamentalFrequency(50.0, 5000.0);
}

class TandrelAudioTest : public ::testing::Test
{
protected:
    // Each engine draws its voices' start phases and its LFO and noise sources from a clock seed,
    // which moves a note's level by up to a decibel between instances: one seed for all of them,
    // so that the block sizes are compared on the same start.
    Platform::ScopedEnvironmentVariable mSeed{"TALVESK_ENGINE_SEED", std::string("1")};
    ScopedHome mHome{BuildPaths::kKelvaneBundle};
    DescribedModule mModule;
};

TEST_F(TandrelAudioTest, ANoteFromTheMidiNodeSoundsAtItsPitchAtEveryBlockSize)
{
    std::vector<double> levels;
    for (int32_t block : {32, 256, 1000, 4096})
    {
        SCOPED_TRACE(block);
        AAXHost::InstanceOptions options;
        options.mSampleRate = static_cast<float>(kRate);
        auto instance = mModule.NewInstance(options);
        ASSERT_TRUE(instance && HostsPlugIn(*instance));
        SettleActivation(*instance);
        const Played played = PlayA4(*instance, block, 1.0, 2);
        ASSERT_TRUE(Talvesk::Test::AllFinite(played.mLeft));
        const double level = Talvesk::Test::ToDb(Talvesk::Test::Rms(played.mLeft));
        EXPECT_GT(level, -40.0);
        EXPECT_LT(Talvesk::Test::Peak(played.mLeft), 1.0);
        EXPECT_NEAR(PeakFrequency(played.mLeft), kA4, kA4 * 0.01);
        EXPECT_GT(Talvesk::Test::ToDb(Talvesk::Test::Rms(played.mRight)), -40.0);
        levels.push_back(level);
    }
    // The block size changes no level.
    for (double level : levels)
        EXPECT_NEAR(level, levels.front(), 0.25);
}

TEST_F(TandrelAudioTest, MonoInputStemsPlayTheInstrument)
{
    for (AAX_EStemFormat output : {AAX_eStemFormat_Stereo, AAX_eStemFormat_Mono})
    {
        SCOPED_TRACE(output);
        AAXHost::InstanceOptions options;
        options.mInputStem = AAX_eStemFormat_Mono;
        options.mOutputStem = output;
        auto instance = mModule.NewInstance(options);
        ASSERT_TRUE(instance && HostsPlugIn(*instance));
        SettleActivation(*instance);
        const int32_t outputs = output == AAX_eStemFormat_Stereo ? 2 : 1;
        const Played played = PlayA4(*instance, 512, 0.5, outputs);
        EXPECT_GT(Talvesk::Test::ToDb(Talvesk::Test::Rms(played.mLeft)), -40.0);
        EXPECT_GT(Talvesk::Test::ToDb(Talvesk::Test::Rms(played.mRight)), -40.0);
        EXPECT_NEAR(PeakFrequency(played.mLeft), kA4, kA4 * 0.01);
    }
}

TEST_F(TandrelAudioTest, TheMasterBypassCopiesTheInputWhenThePlugInHasNoBypass)
{
    auto instance = mModule.NewInstance();
    ASSERT_TRUE(instance && HostsPlugIn(*instance));
    SettleActivation(*instance);
    std::vector<float> left(512), right(512);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = std::sin(0.01f * static_cast<float>(i));
        right[i] = -left[i];
    }
    instance->SetInput(0, left.data());
    instance->SetInput(1, right.data());
    ASSERT_EQ(instance->SetParameter(AAX_MasterBypassID, 1.0), AAX_SUCCESS);
    EXPECT_EQ(instance->BypassPacket(), 1);
    instance->QueueMidi(0, 0x90, 69, 100);
    instance->Render(512);
    EXPECT_TRUE(std::equal(left.begin(), left.end(), instance->Output(0)));
    EXPECT_TRUE(std::equal(right.begin(), right.end(), instance->Output(1)));
    ASSERT_EQ(instance->SetParameter(AAX_MasterBypassID, 0.0), AAX_SUCCESS);
    EXPECT_EQ(instance->BypassPacket(), 0);
    const Played played = PlayA4(*instance, 512, 0.25, 2);
    EXPECT_GT(Talvesk::Test::ToDb(Talvesk::Test::Rms(played.mLeft)), -40.0);
}

TEST(TandrelBypassTest, APlugInWithABypassFollowsTheMasterBypassAndLeadsIt)
{
    HostedFake fake("bypass");
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    std::vector<float> input(128, 0.25f);
    fake->SetInput(0, input.data());
    ASSERT_EQ(fake->SetParameter(AAX_MasterBypassID, 1.0), AAX_SUCCESS);
    // The plug-in's controller gets its bypass first, then the processor.
    EXPECT_THAT(fake.mRecording.ControllerSets(),
                ::testing::Contains(std::pair<uint32_t, double>{Fake::kBypassId, 1.0}));
    fake->Render(128);
    EXPECT_EQ(fake.mRecording->mBlocks, 1); // processed, not copied around it
    ASSERT_GE(fake.mRecording->mPointCount, 1);
    EXPECT_EQ(fake.mRecording->mPoints[0].mId, Fake::kBypassId);
    EXPECT_EQ(fake->Output(0)[127], 0.25f); // the plug-in's own bypass
    // Switching the plug-in's bypass switches the master bypass.
    ASSERT_EQ(fake->SetParameter("7", 0.0), AAX_SUCCESS);
    EXPECT_EQ(fake->GetParameter(AAX_MasterBypassID), 0.0);
    EXPECT_EQ(fake->BypassPacket(), 0);
    ASSERT_EQ(fake->SetParameter("7", 1.0), AAX_SUCCESS);
    EXPECT_EQ(fake->GetParameter(AAX_MasterBypassID), 1.0);
}

TEST_F(TandrelAudioTest, TheRenderCallbackAllocatesNothing)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "the sanitizer's runtime owns the allocator";
    auto instance = mModule.NewInstance();
    ASSERT_TRUE(instance && HostsPlugIn(*instance));
    {
        // The hook sees what the modules allocate.
        Talvesk::Test::ScopedAllocationCheck check;
        uint32_t size = 0;
        instance->Effect().GetChunkSize(AAX_FourCharCode("KLVN"), &size);
        ASSERT_GT(check.Count(), 0u);
    }
    for (int i = 0; i < 8; ++i)
        instance->Render(512);
    std::vector<float> input(4096, 0.1f);
    instance->SetInput(0, input.data());
    ASSERT_EQ(instance->SetParameter("1", 0.5), AAX_SUCCESS);
    size_t allocations = 0;
    for (int32_t block : {512, 4096, 33, 512})
    {
        instance->QueueMidi(0, 0x90, 60, 100);
        instance->QueueMidi(3, 0xB0, 1, 64);
        instance->QueueMidi(5, 0xE0, 0, 0x50);
        instance->QueueMidi(7, 0xB0, 0x90, 1); // refused, counted
        instance->PrepareContext(block, true);
        void* contexts[1] = {instance->Context()};
        Talvesk::Test::ScopedAllocationCheck check;
        instance->ProcessProc()(contexts, contexts + 1);
        allocations += check.Count();
        instance->FinishBlock(block);
    }
    ASSERT_EQ(instance->SetParameter(AAX_MasterBypassID, 1.0), AAX_SUCCESS);
    {
        instance->PrepareContext(512, true);
        void* contexts[1] = {instance->Context()};
        Talvesk::Test::ScopedAllocationCheck check;
        instance->ProcessProc()(contexts, contexts + 1);
        allocations += check.Count();
        instance->FinishBlock(512);
    }
    EXPECT_EQ(allocations, 0u);
}
} // namespace
} // namespace Talvesk::Tandrel::Test
