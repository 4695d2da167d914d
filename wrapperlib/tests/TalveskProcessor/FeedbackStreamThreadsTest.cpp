// An audio thread feeding two feedback streams while the message thread pulls them through the
// registry and the host thread changes the rate and swaps the engine (new stream records). Every
// sample carries its position in its stream, so a read of a freed or foreign ring would show up
// as a value out of order; ThreadSanitizer runs this suite too.
#include "testsupport/wrapper/FeedbackStreamStorm.h"
#include "wrapperlib/src/TalveskProcessor/FeedbackStream.h"
#include "wrapperlib/src/TalveskProcessor/FeedbackStreamRegistry.h"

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
constexpr uint32_t kSlot = StreamTest::FeedbackStreamStorm::kSlot;
constexpr size_t kStreamCount = StreamTest::FeedbackStreamStorm::kStreamCount;

TEST(FeedbackStreamThreadsTest, ADisplayPullsSafelyWhileTheHostChangesRatesAndEngines)
{
    StreamTest::FeedbackStreamStorm storm;
    ASSERT_TRUE(storm.SetUp());
    auto& parameters = storm.mHandles;
    auto& pdm = storm.mPdm;
    auto& manager = storm.mManager;

    // Each stream counts up from where its last accepted sample left it.
    std::array<float, kStreamCount> next{};
    std::vector<float> block(240);
    storm.Start(
        [&](size_t inStream, FeedbackStream& ioStream)
        {
            for (size_t k = 0; k < block.size(); ++k)
                block[k] = next[inStream] + static_cast<float>(k);
            next[inStream] += static_cast<float>(ioStream.Append(block.data(), static_cast<uint32_t>(block.size())));
        },
        std::chrono::microseconds(200), std::chrono::milliseconds(3));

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
    while (!storm.AudioDone())
    {
        pull();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    storm.Join();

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
