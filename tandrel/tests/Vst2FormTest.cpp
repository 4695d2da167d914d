// The module of the same sources that hosts the VST2 form, over the built bundle's VST2 entry and
// over the fake's: the instrument plays and keeps its state through the product chunk, a chunk
// too short to hold one is refused, and the plug-in's automation reaches the AAX side.
#include "tandrel/src/vst2/CFakeHostVST2.h"
#include "tandrel/tests/TandrelRig.h"
#include "testsupport/src/dsp/Analysis.h"

#include <cmath>
#include <gmock/gmock.h>

#include <algorithm>
#include <thread>

namespace Talvesk::Tandrel::Test
{
namespace
{
constexpr AAX_CTypeID kProduct = AAX_FourCharCode("KLVN");

struct Played
{
    double mPitch = 0.0;
    double mLevel = -400.0;
};

Played PlayAHere(AAXHost::CInstance& ioInstance, int32_t inBlock);
// On a render thread of its own, as AAX hosts render: the VST2 form tells the plug-in's
// controller of a parameter change at once only off the render thread.
Played PlayA(AAXHost::CInstance& ioInstance, int32_t inBlock)
{
    Played played;
    std::thread render([&] { played = PlayAHere(ioInstance, inBlock); });
    render.join();
    return played;
}

Played PlayAHere(AAXHost::CInstance& ioInstance, int32_t inBlock)
{
    std::vector<float> sound;
    ioInstance.QueueMidi(0, 0x90, 69, 100);
    while (sound.size() < 48000)
    {
        ioInstance.Render(inBlock);
        sound.insert(sound.end(), ioInstance.Output(0), ioInstance.Output(0) + inBlock);
    }
    ioInstance.QueueMidi(0, 0x80, 69, 0);
    ioInstance.Render(inBlock);
    const std::span<const float> steady(sound.data() + sound.size() / 4, sound.size() / 2);
    return {Talvesk::Test::MagnitudeSpectrum(steady, 48000.0).FundamentalFrequency(50.0, 5000.0),
            Talvesk::Test::ToDb(Talvesk::Test::Rms(steady))};
}

TEST(TandrelVst2FormTest, TheInstrumentPlaysAndKeepsItsStateThroughTheVst2Entry)
{
    // Each engine draws its voices' start phases from a clock seed, which moves a note's level
    // by up to a decibel between instances: one seed, so that the restored note compares.
    Platform::ScopedEnvironmentVariable seed{"TALVESK_ENGINE_SEED", std::string("1")};
    ScopedHome home(BuildPaths::kKelvaneBundle);
    DescribedModule described(Vst2FormModule());
    std::vector<AAXHost::CInstance::Chunk> saved;
    Played before;
    AAXHost::InstanceOptions options;
    options.mMaxBlock = 8192;
    {
        auto instance = described.NewInstance(options);
        ASSERT_TRUE(instance && HostsPlugIn(*instance));
        EXPECT_GT(instance->Effect().GetNumberOfParameters(), 1000);
        SettleActivation(*instance);
        for (int32_t block : {64, 512, 5000})
        {
            SCOPED_TRACE(block);
            const Played played = PlayA(*instance, block);
            EXPECT_NEAR(played.mPitch, 440.0, 4.4);
            EXPECT_GT(played.mLevel, -40.0);
        }
        ASSERT_EQ(instance->SetParameter("2", 0.9), AAX_SUCCESS);
        ASSERT_EQ(instance->SetParameter("7", 0.9), AAX_SUCCESS);
        before = PlayA(*instance, 512);
        // Both oscillators transposed: a state of its own, heard away from 440 Hz.
        EXPECT_GT(std::abs(before.mPitch - 440.0), 44.0) << before.mPitch;
        std::string error;
        ASSERT_EQ(instance->SaveChunks(saved, error), AAX_SUCCESS) << error;
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_GT(saved[1].mRecord.size(), 1000u);
    }
    auto restored = described.NewInstance();
    ASSERT_TRUE(restored && HostsPlugIn(*restored));
    ASSERT_EQ(restored->RestoreChunks(saved), AAX_SUCCESS);
    EXPECT_NEAR(restored->GetParameter("2"), 0.9, 1e-6);
    EXPECT_NEAR(restored->GetParameter("7"), 0.9, 1e-6);
    SettleActivation(*restored);
    const Played after = PlayA(*restored, 512);
    EXPECT_NEAR(after.mPitch, before.mPitch, before.mPitch * 0.01);
    EXPECT_NEAR(after.mLevel, before.mLevel, 1.0);
}

TEST(TandrelVst2FormTest, TheProductChunkCarriesTheEffectsChunkAndRefusesShortRecords)
{
    HostedFake fake("talvesk", {}, Vst2FormModule());
    ASSERT_TRUE(fake.mInstance && fake.mRecording && HostsPlugIn(*fake));
    uint32_t size = 0;
    ASSERT_EQ(fake->Effect().GetChunkSize(kProduct, &size), AAX_SUCCESS);
    std::vector<char> record;
    ASSERT_EQ(fake->GetChunkRecord(kProduct, size, record), AAX_SUCCESS);
    ASSERT_EQ(AAXHost::CInstance::Record(record).fSize, static_cast<int32_t>(size));
    fake.mRecording.ClearBlocks();
    ASSERT_EQ(fake->Effect().SetChunk(kProduct, &AAXHost::CInstance::Record(record)), AAX_SUCCESS);
    EXPECT_EQ(fake.mRecording->mSetStateCalls, 1);
    EXPECT_TRUE(fake.mRecording->mLastStateMatches);

    for (int32_t shortSize : {59, 0, -1})
    {
        SCOPED_TRACE(shortSize);
        AAXHost::CInstance::Record(record).fSize = shortSize;
        EXPECT_EQ(fake->Effect().SetChunk(kProduct, &AAXHost::CInstance::Record(record)),
                  AAX_ERROR_INCORRECT_CHUNK_SIZE);
    }
    AAXHost::CInstance::Record(record).fSize = 60; // an empty chunk restores nothing
    EXPECT_EQ(fake->Effect().SetChunk(kProduct, &AAXHost::CInstance::Record(record)), AAX_SUCCESS);
    EXPECT_EQ(fake.mRecording->mSetStateCalls, 1);
}

TEST(TandrelVst2FormTest, ThePlugInsAutomationReachesTheAAXParameters)
{
    HostedFake fake("talvesk", {}, Vst2FormModule());
    ASSERT_TRUE(fake.mInstance && fake.mRecording && HostsPlugIn(*fake));
    fake->ClearAutomationEvents();
    fake.mRecording.Edit(2, 0.25);
    EXPECT_THAT(fake->AutomationEvents(), ::testing::Contains("set 2 0.25"));
    EXPECT_DOUBLE_EQ(fake->GetParameter("2"), 0.25);
    // An AAX change reaches the effect at once.
    fake.mRecording.ClearBlocks();
    ASSERT_EQ(fake->SetParameter("1", 0.5), AAX_SUCCESS);
    fake->QueueMidi(0, 0x90, 60, 100);
    fake->Render(64);
    EXPECT_GE(fake.mRecording->mEventCount, 1);
}

TEST(TandrelVst2FormTest, TheDiagnosticsRunWhenTheBundleLogAsksForThem)
{
    ModuleLog log("tandrel_vst2", "bundle debug\ninit debug\n");
    HostedFake fake("talvesk", {}, Vst2FormModule());
    ASSERT_TRUE(fake.mInstance && HostsPlugIn(*fake));
    const std::vector<std::string> lines = log.Matching("");
    const auto has = [&](const std::string& inText)
    { return std::find(lines.begin(), lines.end(), inText) != lines.end(); };
    EXPECT_TRUE(has("*** This is a 64 Bit Build! ***"));
    EXPECT_TRUE(has("VstIntPtr = 8 Bytes, VstInt32 = 4 Bytes, Pointer = 8 Bytes, AEffect = 192 "
                    "Bytes"));
    // The VST2 form offers the program-change parameter as its five programs.
    EXPECT_TRUE(has("numPrograms = 5"));
    EXPECT_TRUE(has("numParams = 1209"));
    EXPECT_TRUE(has("Can do receiveVstEvents"));
    EXPECT_TRUE(has("Iterate parameters OK"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "HOST> Process Replacing..."), 5);
    EXPECT_TRUE(has("HOST> Done..."));
}

TEST(TandrelVst2FormTest, TheVendorVersionIsWrittenFromItsHighestByteDown)
{
    const struct
    {
        Vst2::VstIntPtr mVersion;
        const char* mText;
    } cases[] = {{0x01020304, "V1.2.3.4"},
                 {0x00010203, "V1.2.3"},
                 {0, ""},
                 {0x0000FF00, "V255.0"},
                 {7, "V7"}};
    for (const auto& c : cases)
        EXPECT_EQ(CFakeHostVST2::FormatVendorVersion(c.mVersion), c.mText) << c.mVersion;
}
} // namespace
} // namespace Talvesk::Tandrel::Test
