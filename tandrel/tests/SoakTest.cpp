// The threads of an AAX host on one instance at once: a render thread playing notes and
// controllers while other threads set parameters and the master bypass, edit parameters as the
// hosted editor does, save and restore both chunks and tick the GUI's timer (the VST3 host's own
// timer runs as well). Run under ThreadSanitizer, a data race fails it; in every build the
// instance must come out playing, with finite output and every chunk call answered.
#include "tandrel/tests/TandrelRig.h"
#include "testsupport/src/dsp/Analysis.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace Talvesk::Tandrel::Test
{
namespace
{
constexpr int32_t kBlock = 256;

struct SoakResult
{
    bool mFinite = true;
    int32_t mChunkFailures = 0;
    int32_t mRetries = 0;
    int32_t mRestores = 0;
};

// Runs the threads until the render thread has played its blocks. inEdit: an edit of the
// hosted editor (null: the plug-in gets none).
SoakResult Soak(AAXHost::CInstance& ioInstance, int32_t inBlocks,
                const std::function<void(int)>& inEdit)
{
    SoakResult result;
    std::atomic<bool> done{false};
    std::thread render(
        [&]
        {
            for (int32_t block = 0; block < inBlocks; ++block)
            {
                if (block % 40 == 0)
                    ioInstance.QueueMidi(0, 0x90, static_cast<uint8_t>(48 + block % 24), 100);
                if (block % 40 == 20)
                    ioInstance.QueueMidi(3, 0x80, static_cast<uint8_t>(48 + (block - 20) % 24), 0);
                ioInstance.QueueMidi(7, 0xB0, 1, static_cast<uint8_t>(block % 128));
                ioInstance.QueueMidi(9, 0xE0, 0, static_cast<uint8_t>(block % 128));
                ioInstance.Render(kBlock);
                for (int32_t i = 0; i < kBlock; ++i)
                    if (!std::isfinite(ioInstance.Output(0)[i]))
                        result.mFinite = false;
            }
            done = true;
        });
    std::thread parameters(
        [&]
        {
            for (int i = 0; !done; ++i)
            {
                ioInstance.SetParameter(std::to_string(i % 40), (i % 100) / 100.0);
                if (i % 50 == 0)
                    ioInstance.SetParameter(AAX_MasterBypassID, (i / 50) % 2);
                std::this_thread::yield();
            }
        });
    std::thread editor(
        [&]
        {
            for (int i = 0; !done; ++i)
            {
                if (inEdit)
                    inEdit(i);
                ioInstance.TimerWakeup();
                std::this_thread::yield();
            }
        });
    std::thread chunks(
        [&]
        {
            std::vector<AAXHost::CInstance::Chunk> saved;
            std::string error;
            while (!done)
            {
                const AAX_Result saving = ioInstance.SaveChunks(saved, error);
                // A state that changed between its size and its save is asked for again.
                if (saving == AAX_ERROR_INCORRECT_CHUNK_SIZE)
                    ++result.mRetries;
                else if (saving != AAX_SUCCESS)
                    ++result.mChunkFailures;
                else if (ioInstance.RestoreChunks(saved) != AAX_SUCCESS)
                    ++result.mChunkFailures;
                else
                    ++result.mRestores;
            }
        });
    render.join();
    parameters.join();
    editor.join();
    chunks.join();
    return result;
}

TEST(TandrelSoakTest, TheFakePlugInSurvivesEveryThreadOfTheHostAtOnce)
{
    HostedFake fake;
    ASSERT_TRUE(fake.mInstance && fake.mRecording);
    fake->OpenEditor(AAX_eViewContainer_Type_NULL, nullptr); // the GUI's timer reaches the host
    const SoakResult result =
        Soak(*fake, 100000,
             [&](int inStep) { fake.mRecording.Edit(static_cast<uint32_t>(inStep % 30), 0.5); });
    EXPECT_TRUE(result.mFinite);
    EXPECT_EQ(result.mChunkFailures, 0);
    EXPECT_GT(result.mRestores, 0);
    // Still playing afterwards.
    fake->SetParameter(AAX_MasterBypassID, 0.0);
    fake->QueueMidi(0, 0x90, 60, 100);
    fake->Render(kBlock);
    EXPECT_EQ(fake->Output(0)[kBlock - 1], Fake::kOutputLevel);
    fake->CloseEditor();
}

TEST(TandrelSoakTest, TheProductSurvivesEveryThreadOfTheHostAtOnce)
{
    ScopedHome home(BuildPaths::kKelvaneBundle);
    DescribedModule described;
    auto instance = described.NewInstance();
    ASSERT_TRUE(instance && HostsPlugIn(*instance));
    instance->OpenEditor(AAX_eViewContainer_Type_NULL, nullptr);
    std::vector<AAXHost::CInstance::Chunk> initial;
    std::string error;
    ASSERT_EQ(instance->SaveChunks(initial, error), AAX_SUCCESS) << error;
    const SoakResult result = Soak(*instance, 4000, nullptr);
    EXPECT_TRUE(result.mFinite);
    EXPECT_EQ(result.mChunkFailures, 0);
    // Once the other threads are done the chunks come back whole, and the sound of before.
    std::vector<AAXHost::CInstance::Chunk> saved;
    ASSERT_EQ(instance->SaveChunks(saved, error), AAX_SUCCESS) << error;
    EXPECT_EQ(instance->RestoreChunks(saved), AAX_SUCCESS);
    EXPECT_EQ(instance->RestoreChunks(initial), AAX_SUCCESS);
    SettleActivation(*instance);
    std::vector<float> sound;
    instance->QueueMidi(0, 0x90, 69, 100);
    for (int block = 0; block < 100; ++block)
    {
        instance->Render(kBlock);
        sound.insert(sound.end(), instance->Output(0), instance->Output(0) + kBlock);
    }
    EXPECT_TRUE(Talvesk::Test::AllFinite(sound));
    EXPECT_GT(Talvesk::Test::ToDb(Talvesk::Test::Rms(sound)), -60.0);
    instance->CloseEditor();
}
} // namespace
} // namespace Talvesk::Tandrel::Test
