// Registry handles of feedback streams: what a display may still read after the host replaced a
// ring or the engine took its streams away.
#include "wrapperlib/src/TalveskProcessor/FeedbackStream.h"
#include "wrapperlib/src/TalveskProcessor/FeedbackStreamRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using Handle = JuceTalveskLib::Widgets::FeedbackStreamHandle;

TEST(FeedbackStreamRegistryTest, IssuesDistinctHandlesAndReusesIdsWithANewGeneration)
{
    FeedbackStreamRegistry registry;
    const Handle a = registry.Register(std::make_shared<FeedbackStreamRecord>());
    const Handle b = registry.Register(std::make_shared<FeedbackStreamRecord>());
    EXPECT_FALSE(a.IsNull());
    EXPECT_NE(a.mGeneration, 0u) << "a live handle never looks like 8 zero bytes";
    EXPECT_NE(a.mId, b.mId);
    EXPECT_EQ(registry.GetLiveCount(), 2u);

    registry.Retire(a);
    EXPECT_EQ(registry.Open(a), nullptr);
    EXPECT_NE(registry.Open(b), nullptr);
    const Handle c = registry.Register(std::make_shared<FeedbackStreamRecord>());
    EXPECT_EQ(c.mId, a.mId) << "the freed id is reused";
    EXPECT_NE(c.mGeneration, a.mGeneration);
    EXPECT_EQ(registry.Open(a), nullptr) << "a stale handle opens nothing, not its successor";
    EXPECT_NE(registry.Open(c), nullptr);

    registry.Retire(a); // stale: the live stream on that id stays
    EXPECT_NE(registry.Open(c), nullptr);
    EXPECT_EQ(registry.GetLiveCount(), 2u);
}

TEST(FeedbackStreamRegistryTest, NullUnknownAndForeignHandlesOpenNothing)
{
    FeedbackStreamRegistry registry;
    const Handle live = registry.Register(std::make_shared<FeedbackStreamRecord>());
    const std::vector<Handle> cases = {
        {0, 0},                                 // 8 zero bytes: the cleared value
        {0, live.mGeneration},                  // id 0 is never issued
        {live.mId + 1, live.mGeneration},       // beyond the table
        {live.mId, live.mGeneration + 1},       // wrong generation
        {0xFFFFFFFFu, 0xFFFFFFFFu},             // garbage
    };
    for (const Handle& handle : cases)
        EXPECT_EQ(registry.Open(handle), nullptr) << handle.mId << "/" << handle.mGeneration;
    EXPECT_EQ(registry.Register(nullptr), Handle{});
}

TEST(FeedbackStreamRegistryTest, AReaderFollowsTheSlotsRingAcrossRateChanges)
{
    FeedbackStreamRegistry registry;
    FeedbackStreamSlot slot(registry);
    const auto reader = registry.Open(slot.GetHandle());
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->IsOpen());
    EXPECT_EQ(reader->GetSampleRate(), 0.0f);
    float out[16] = {};
    EXPECT_EQ(reader->Read(out, 16), 0u) << "no ring before a rate";

    slot.SetSampleRate(48000.0f);
    EXPECT_EQ(reader->GetSampleRate(), 48000.0f);
    const std::vector<float> block = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(slot.mStream->Append(block.data(), 6), 6u);
    EXPECT_EQ(reader->GetAvailable(), 6u);
    EXPECT_EQ(reader->Skip(2), 2u);
    EXPECT_EQ(reader->Read(out, 3), 3u);
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(out[2], 5.0f);
    EXPECT_EQ(reader->Skip(10), 1u) << "skips no further than the producer wrote";
    EXPECT_EQ(reader->GetAvailable(), 0u);

    const std::weak_ptr<FeedbackStream> old = slot.mStream;
    slot.SetSampleRate(96000.0f);
    EXPECT_TRUE(old.expired()) << "no reader held the old ring: it goes at once";
    EXPECT_EQ(reader->GetSampleRate(), 96000.0f);
    EXPECT_EQ(slot.mStream->GetCapacity(), 19201u);
    ASSERT_EQ(slot.mStream->Append(block.data(), 2), 2u);
    EXPECT_EQ(reader->Read(out, 16), 2u) << "the same reader reads the new ring";
    EXPECT_EQ(out[1], 2.0f);
}

TEST(FeedbackStreamRegistryTest, AReaderOutlivesItsSlotAndReadsNothing)
{
    FeedbackStreamRegistry registry;
    auto slot = std::make_unique<FeedbackStreamSlot>(registry);
    slot->SetSampleRate(44100.0f);
    const float sample = 0.25f;
    slot->mStream->Append(&sample, 1);
    const Handle handle = slot->GetHandle();
    const auto reader = registry.Open(handle);
    ASSERT_NE(reader, nullptr);
    slot.reset();

    EXPECT_FALSE(reader->IsOpen());
    EXPECT_EQ(reader->GetSampleRate(), 0.0f);
    EXPECT_EQ(reader->GetAvailable(), 0u);
    float out[4] = {};
    EXPECT_EQ(reader->Read(out, 4), 0u);
    EXPECT_EQ(reader->Skip(4), 0u);
    EXPECT_EQ(registry.Open(handle), nullptr);
    EXPECT_EQ(registry.GetLiveCount(), 0u);
}

TEST(FeedbackStreamRegistryTest, TheProcessRegistryIsTheDisplaysRegistry)
{
    FeedbackStreamSlot slot; // the process registry, installed by its first use
    slot.SetSampleRate(48000.0f);
    const uint64_t bits = slot.GetHandle().ToBits();
    const auto reader = JuceTalveskLib::Widgets::OpenFeedbackStream(&bits, sizeof(bits));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetSampleRate(), 48000.0f);
}
} // namespace
} // namespace Talvesk::WrapperLib
