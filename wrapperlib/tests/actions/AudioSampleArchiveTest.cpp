/*
 * Pins the byte layout that SerializeAudioSample writes and checks what DeserializeAudioSample
 * makes of good, empty and broken input. A short record consists of a 29-byte header, a path field
 * of 256 bytes and five closing bytes, and the tests cut it at these borders.
 */
#include <gtest/gtest.h>

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/actions/AudioSampleArchive.h"

namespace Talvesk::WrapperLib
{
namespace
{
// The explicit length keeps the zero bytes at the end; without it the text would stop at the first
// of them.
const std::string kHeader = std::string("\x01\x16serialization::archive\x01\x0a\x00\x00\x00", 29);

TEST(AudioSampleArchiveTest, TheEmptyRecordIs290Bytes)
{
    const std::string bytes = SerializeAudioSample(ISamplesManager::AudioSample());
    ASSERT_EQ(bytes.size(), 290u);
    EXPECT_EQ(bytes.substr(0, 29), kHeader);
    EXPECT_EQ(bytes.substr(29, 256), std::string(256, '\0'));
    EXPECT_EQ(bytes.substr(285), std::string("\x00\xff\x01\xff\x01", 5));
}

// The path is padded with zeros and does not shift what follows: 10 characters and 246 zeros fill
// the 256 bytes, so the closing bytes still start at 285.
TEST(AudioSampleArchiveTest, ATenCharacterPathWithARootFolder)
{
    ISamplesManager::AudioSample sample("0123456789", 0);
    sample.mRootIndex = 2;
    const std::string bytes = SerializeAudioSample(sample);
    ASSERT_EQ(bytes.size(), 290u);
    EXPECT_EQ(bytes.substr(29, 10), "0123456789");
    EXPECT_EQ(bytes.substr(39, 246), std::string(246, '\0'));
    EXPECT_EQ(bytes.substr(285), std::string("\x01\x0a\x00\x01\x02", 5));
}

TEST(AudioSampleArchiveTest, LongPathsAreCutAndRecordsRoundTrip)
{
    ISamplesManager::AudioSample sample(std::string(300, 'p'), 0);
    EXPECT_EQ(sample.mPathLength, 255);
    EXPECT_EQ(sample.GetPath(), std::string(255, 'p'));
    // 300 does not fit in one byte, so the round trip fails if the index is stored too narrowly.
    sample.mRootIndex = 300;
    const ISamplesManager::AudioSample back = DeserializeAudioSample(SerializeAudioSample(sample));
    EXPECT_EQ(back.GetPath(), sample.GetPath());
    EXPECT_EQ(back.mPathLength, 255);
    EXPECT_EQ(back.mSampleState, 0);
    EXPECT_EQ(back.mRootIndex, 300);
}

TEST(AudioSampleArchiveTest, TextsThatAreNotRecordsGiveTheEmptyRecord)
{
    Kelvane::TestSupport::LogCapture log;
    // Without the debug level, a missing message could just mean that it was filtered out.
    CLog::Get().SetCategoryLevel("parameters", eLogDebug);
    const ISamplesManager::AudioSample empty = DeserializeAudioSample("");
    EXPECT_EQ(empty.mSampleState, -1);
    EXPECT_TRUE(log.Matching("[AudioSample]").empty());

    const ISamplesManager::AudioSample letter = DeserializeAudioSample("a");
    EXPECT_EQ(letter.mSampleState, -1);
    EXPECT_EQ(letter.mPathLength, 0);
    EXPECT_FALSE(
        log.Matching("[AudioSample]: Unable to deserialize audio sample data, boost exception: ")
            .empty());

    // An integer that claims more bytes than its field holds.
    std::string oversized = SerializeAudioSample(ISamplesManager::AudioSample("x", 0));
    // Keeps the header and the path field, 29 + 256 = 285 bytes, so that reading fails only after
    // the path.
    oversized.resize(285);
    oversized += std::string("\x09\x01\x02\x03\x04\x05\x06\x07\x08\x09", 10);
    EXPECT_EQ(DeserializeAudioSample(oversized).mSampleState, -1);
    // The path read before the failure is kept, although the state is -1 as in an empty record.
    EXPECT_EQ(DeserializeAudioSample(oversized).GetPath(), "x");
}
} // namespace
} // namespace Talvesk::WrapperLib
