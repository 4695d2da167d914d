// The audio thread renders blocks of random sizes through the mixer while the message thread
// pushes values and notes, drains the output, takes and releases the slot lock words and swaps
// part engines through the engine cache. Run under ThreadSanitizer it proves the hand-over free
// of races; in any build it proves it free of deadlocks. KV_HOSTING_SOAK_BLOCKS sets the number
// of audio blocks (the long run uses 1000000).
#include "testsupport/wrapper/HostingFakes.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsMixer.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Steinberg::Vst;

constexpr uint32_t kHostingSoakInstrument = 97;

uint64_t SoakBlocks()
{
    if (const char* text = std::getenv("KV_HOSTING_SOAK_BLOCKS"))
        if (const uint64_t blocks = std::strtoull(text, nullptr, 10); blocks > 0)
            return blocks;
    return 100000;
}

TEST(HostingSoakTest, AudioAndMessageThreadsShareTheSlotsWithoutRaceOrDeadlock)
{
    ProcessorDescriptors::Kill();
    for (int p = 0; p < 3; ++p)
        ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\p" + std::to_string(p) + ".dll",
                                                           "P" + std::to_string(p), p == 0);
    HostingFakes::SharedTable(
        kHostingSoakInstrument,
        {HostingFakes::BoundParameter("Gain", 0), HostingFakes::BoundParameter("Mode", 1)}, {});
    HostingFakes::FakeHostingController controller;
    for (uint32_t s = 0; s < 3; ++s)
        controller.mInstruments[s] = kHostingSoakInstrument;
    controller.mTables[0] = controller.mTables[1] = controller.mTables[2] =
        InstrumentParamDescArray::Get().Find(kHostingSoakInstrument);
    controller.mProcessStarted = true;

    auto manager = std::make_unique<PlugInsManager>();
    ASSERT_TRUE(manager->Init(&controller, nullptr));
    for (int p = 0; p < 3; ++p)
    {
        HostingFakes::FakeEngineConfig config;
        config.mInputs = p == 0 ? 4 : 0;
        manager->AdoptFactories(p, {nullptr, new HostingFakes::FakeFactory("E", config, nullptr)});
    }
    manager->mCacheCapacity = 8;
    manager->GetCacheLimits(1) = {2, 4};
    manager->GetCacheLimits(2) = {2, 4};
    for (uint32_t s = 0; s < 3; ++s)
        ASSERT_TRUE(manager->PutProcessorInstanceInSlot(manager->mActiveSlots[s],
                                                        static_cast<int32_t>(s), kHostingSoakInstrument));
    manager->FillEngineCache();
    auto pdm = std::make_unique<ProcessDataManager>();
    pdm->SetUp(&controller, manager.get());
    auto mixer = std::make_unique<PlugInsMixer>(*manager, *pdm);
    mixer->SetUpProcessing(44100.0f, 0, false);
    mixer->SetProcessing(true);

    const uint64_t blocks = SoakBlocks();
    std::atomic<bool> audioDone{false};
    std::atomic<uint64_t> rendered{0};
    std::atomic<uint64_t> badSamples{0};
    std::thread audio(
        [&]
        {
            std::mt19937 random(1234);
            std::vector<float> left(4096), right(4096);
            float* outputs[2] = {left.data(), right.data()};
            AudioBusBuffers bus{};
            bus.numChannels = 2;
            bus.channelBuffers32 = outputs;
            ProcessContext context{};
            context.sampleRate = 44100.0;
            context.state = ProcessContext::kPlaying;
            ProcessData data{};
            data.numOutputs = 1;
            data.outputs = &bus;
            data.processContext = &context;
            MixerState state;
            for (uint64_t b = 0; b < blocks; ++b)
            {
                data.numSamples = static_cast<int32_t>(1 + random() % 512);
                state.mRenderPartsInParallel = (b / 64) % 2 == 0 ? 1 : 0;
                // A block that finds slot 0 held renders nothing; the host clears it.
                if (mixer->Process(data, state))
                {
                    rendered.fetch_add(1, std::memory_order_relaxed);
                    for (int32_t i = 0; i < data.numSamples; ++i)
                        if (!std::isfinite(left[static_cast<size_t>(i)]))
                            badSamples.fetch_add(1, std::memory_order_relaxed);
                }
                else // the next host callback comes a while later
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            audioDone.store(true);
        });

    std::mt19937 random(99);
    uint64_t swaps = 0;
    while (!audioDone.load())
    {
        const float value = static_cast<float>(random() % 1000) / 1000.0f;
        pdm->PushParamDataToProcessorFromUIThread(GlobalParamId(random() % 3, 0), &value,
                                                  sizeof(value));
        switch (random() % 8)
        {
        case 0:
            manager->SetSlotLock(true, 0);
            for (uint32_t s = 1; s < 3; ++s)
                manager->SetSlotLock(true, s);
            for (uint32_t s = 0; s < 3; ++s)
                manager->SetSlotLock(false, s);
            break;
        case 1:
        {
            const uint32_t slot = 1 + random() % 2;
            manager->SetSlotLock(true, slot);
            manager->PutProcessorInstanceInSlot(
                manager->mActiveSlots[slot], static_cast<int32_t>(1 + random() % 2), kHostingSoakInstrument);
            pdm->ClearSlotQueues(slot, false);
            pdm->RefreshSlot(slot);
            manager->SetSlotLock(false, slot);
            ++swaps;
            break;
        }
        case 2:
            pdm->timerCallback();
            break;
        case 3:
            pdm->ResizeFeedbackStreams(1, random() % 2,
                                       44100.0f + static_cast<float>(random() % 2));
            break;
        default:
            break;
        }
        // A message thread that does nothing else would hold the slots most of the time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    audio.join();
    mixer->SetProcessing(false);
    pdm->timerCallback();
    EXPECT_GT(rendered.load(), 0u);
    RecordProperty("rendered", std::to_string(rendered.load()));
    RecordProperty("swaps", std::to_string(swaps));
    EXPECT_EQ(badSamples.load(), 0u);
    EXPECT_GT(swaps, 0u);
    for (uint32_t s = 0; s < 3; ++s)
        EXPECT_EQ(manager->mActiveSlotLocks[s].load(), 0u);
    mixer.reset();
    pdm.reset();
    manager.reset();
    ProcessorDescriptors::Kill();
}
} // namespace
} // namespace Talvesk::WrapperLib
