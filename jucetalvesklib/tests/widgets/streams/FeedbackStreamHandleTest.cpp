// A stream parameter's 8 bytes and the way a display opens them.
#include "jucetalvesklib/src/widgets/streams/IFeedbackStreamRegistry.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using FakeStreams = ::Talvesk::Test::FakeFeedbackStreams;

TEST(FeedbackStreamHandleTest, EightBytesHoldIdAndGeneration)
{
    const FeedbackStreamHandle handle{0x01020304u, 0xA0B0C0D0u};
    // The first field fills the low 32 bits and the second the high 32: 0xA0B0C0D0 shifted up by
    // 32, plus 0x01020304.
    EXPECT_EQ(handle.ToBits(), 0xA0B0C0D001020304ull);
    EXPECT_EQ(FeedbackStreamHandle::FromBits(handle.ToBits()), handle);
    const std::vector<uint8_t> data = FakeStreams::Data(handle);
    // Fatal on failure, because the lines below read 8 bytes from this buffer.
    ASSERT_EQ(data.size(), 8u);
    EXPECT_EQ(FeedbackStreamHandle::FromData(data.data(), data.size()), handle);
    // Longer data: the first 8 bytes count.
    std::vector<uint8_t> longer = data;
    longer.push_back(0xFF);
    EXPECT_EQ(FeedbackStreamHandle::FromData(longer.data(), longer.size()), handle);
    // Shorter data, no data and 8 zero bytes hold no stream.
    EXPECT_TRUE(FeedbackStreamHandle::FromData(data.data(), 7).IsNull());
    // The size alone would pass here, so the pointer has to be tested separately.
    EXPECT_TRUE(FeedbackStreamHandle::FromData(nullptr, 8).IsNull());
    const uint64_t zero = 0;
    EXPECT_TRUE(FeedbackStreamHandle::FromData(&zero, 8).IsNull());
}

TEST(FeedbackStreamHandleTest, OpeningGoesThroughTheInstalledRegistry)
{
    // Taken before the fake exists, so the last check can tell whether its destruction at the end
    // of the inner scope restored this registry.
    IFeedbackStreamRegistry* before = GetFeedbackStreamRegistry();
    FeedbackStreamHandle handle;
    {
        FakeStreams streams;
        EXPECT_EQ(GetFeedbackStreamRegistry(), &streams);
        handle = streams.Add(48000.0f);
        const auto data = FakeStreams::Data(handle);
        const auto reader = OpenFeedbackStream(data.data(), data.size());
        // Fatal on failure, because the reader is dereferenced from here on.
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->GetSampleRate(), 48000.0f);
        // The fake drops what does not fit, like the real ring: 9601 samples, 9600 usable.
        EXPECT_EQ(streams.Push(handle, std::vector<float>(10000, 0.5f)), 9600u);
        float out[4] = {};
        EXPECT_EQ(reader->Read(out, 4), 4u);
        // The array starts as zeros, so 0.5 in the last place shows that the read filled all four.
        EXPECT_EQ(out[3], 0.5f);
        // A skip is cut to what is left: 9600 accepted less 4 read gives 9596.
        EXPECT_EQ(reader->Skip(100000), 9596u);
        // Skipped samples count as consumed like read ones: 4 + 9596 = 9600.
        EXPECT_EQ(streams.GetConsumed(handle), 9600u);

        // The reader outlives its stream: it stays callable, reports itself closed and reads 0
        // samples, while the old 8 bytes no longer open anything.
        streams.Remove(handle);
        EXPECT_FALSE(reader->IsOpen());
        EXPECT_EQ(reader->Read(out, 4), 0u);
        EXPECT_EQ(OpenFeedbackStream(data.data(), data.size()), nullptr);
        const uint64_t zero = 0;
        EXPECT_EQ(OpenFeedbackStream(&zero, 8), nullptr);
    }
    EXPECT_EQ(GetFeedbackStreamRegistry(), before) << "the fake puts the previous one back";
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
