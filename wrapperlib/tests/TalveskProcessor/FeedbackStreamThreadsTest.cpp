// An audio thread feeding two feedback streams while the message thread pulls them through the
// registry and the host thread changes the rate and swaps the engine (new stream records). Every
// sample carries its position in its stream, so a read of a freed or foreign ring would show up
// as a value out of order; ThreadSanitizer runs this suite too.
#include "testsupport/wrapper/HostingFakes.h"
#include "wrapperlib/src/TalveskProcessor/FeedbackStream.h"
#include "wrapperlib/src/TalveskProcessor/FeedbackStreamRegistry.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using Handle = JuceTalveskLib::Widgets::FeedbackStreamHandle;
using Reader = JuceTalveskLib::Widgets::IFeedbackStreamReader;
constexpr uint32_t kSlot = 0;
constexpr size_t kStreamCount = 2;

TEST(FeedbackStreamThreadsTest, ADisplayPullsSafelyWhileTheHostChangesRatesAndEngines)
{
    HostingFakes::FakeHostingController controller;
    auto manager = std::make_unique<PlugInsManager>();
    ASSERT_TRUE(manager->Init(&controller, nullptr));
    auto pdm = std::make_unique<ProcessDataManager>();
    pdm->SetUp(&controller, manager.get());

    // What the controller's binding would put into the two stream parameters.
    std::array<std::atomic<uint64_t>, kStreamCount> parameters{};
    auto bind = [&]
    {
        const auto& slots = pdm->GetQueues(kSlot).mFeedbackStreams;
        for (size_t i = 0; i < kStreamCount; ++i)
            parameters[i].store(i < slots.size() ? slots[i]->GetHandle().ToBits() : 0);
    };
    pdm->ResizeFeedbackStreams(kSlot, kStreamCount, 48000.0f);
    bind();

    std::atomic<bool> hostDone{false};
    std::atomic<bool> audioDone{false};
    // The audio thread: 240-sample blocks (5 ms at 48 kHz) into whatever streams the slot has,
    // only while it holds the slot, as the mixer does.
    std::thread audio(
        [&]
        {
            std::array<float, kStreamCount> next{};
            std::vector<float> block(240);
            while (!hostDone.load())
            {
                uint32_t expected = PlugInsManager::kLockFree;
                if (manager->mActiveSlotLocks[kSlot].compare_exchange_strong(
                        expected, PlugInsManager::kLockAudio))
                {
                    const auto& slots = pdm->GetQueues(kSlot).mFeedbackStreams;
                    for (size_t i = 0; i < slots.size() && i < kStreamCount; ++i)
                        if (FeedbackStream* stream = slots[i]->mStream.get())
                        {
                            for (size_t k = 0; k < block.size(); ++k)
                                block[k] = next[i] + static_cast<float>(k);
                            next[i] += static_cast<float>(
                                stream->Append(block.data(), static_cast<uint32_t>(block.size())));
                        }
                    manager->mActiveSlotLocks[kSlot].store(PlugInsManager::kLockFree);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            audioDone.store(true);
        });
    // The host thread: rate changes (rings replaced) and engine swaps (records replaced).
    std::thread host(
        [&]
        {
            for (int change = 0; change < 60; ++change)
            {
                const float rate = change % 2 ? 96000.0f : 48000.0f;
                if (change % 3 == 2)
                {
                    pdm->ResizeFeedbackStreams(kSlot, 0, rate);
                    bind();
                }
                pdm->ResizeFeedbackStreams(kSlot, kStreamCount, rate);
                bind();
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
            hostDone.store(true);
        });

    // The message thread: a display per stream, reopened whenever its parameter changes.
    std::array<uint64_t, kStreamCount> opened{};
    std::array<std::shared_ptr<Reader>, kStreamCount> readers{};
    std::array<float, kStreamCount> last{-1.0f, -1.0f};
    uint64_t outOfOrder = 0;
    uint64_t reopened = 0;
    std::vector<float> buffer(4096);
    auto pull = [&]
    {
        for (size_t i = 0; i < kStreamCount; ++i)
        {
            const uint64_t bits = parameters[i].load();
            if (bits != opened[i])
            {
                opened[i] = bits;
                readers[i] = FeedbackStreamRegistry::Instance().Open(Handle::FromBits(bits));
                ++reopened;
            }
            if (!readers[i])
                continue;
            (void)readers[i]->GetSampleRate();
            const uint32_t wanted = std::min<uint32_t>(readers[i]->GetAvailable(), 4096);
            const uint32_t got = readers[i]->Read(buffer.data(), wanted);
            for (uint32_t k = 0; k < got; ++k)
            {
                outOfOrder += buffer[k] > last[i] ? 0 : 1;
                last[i] = buffer[k];
            }
        }
    };
    while (!audioDone.load())
    {
        pull();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    audio.join();
    host.join();

    // One more sample after the threads stopped reaches the display whatever the timing was.
    for (int round = 0; round < 16; ++round)
        pull(); // drains what is queued (up to 4096 a round) and opens the final handles
    const auto& slots = pdm->GetQueues(kSlot).mFeedbackStreams;
    ASSERT_EQ(slots.size(), kStreamCount);
    for (size_t i = 0; i < kStreamCount; ++i)
    {
        const float sample = 1.0e7f;
        ASSERT_EQ(slots[i]->mStream->Append(&sample, 1), 1u);
    }
    pull();
    for (size_t i = 0; i < kStreamCount; ++i)
        EXPECT_EQ(last[i], 1.0e7f) << "stream " << i;
    EXPECT_EQ(outOfOrder, 0u);
    EXPECT_GT(reopened, kStreamCount);

    const std::array<std::shared_ptr<Reader>, kStreamCount> held = readers;
    pdm.reset();
    for (const auto& reader : held)
        EXPECT_FALSE(reader->IsOpen()) << "the torn-down slot's readers are closed, not dangling";
    manager.reset();
}
} // namespace
} // namespace Talvesk::WrapperLib
