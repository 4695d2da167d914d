// The sound-file binding over the real libsndfile: files in several formats written by the test
// with the library itself, read back through the run-time table; the missing library, a library
// without a needed entry point, and headers that ask for more than a file can hold.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Samples/SndfileWrapper.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::Test
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kSystemLibrary = "/usr/lib/x86_64-linux-gnu/libsndfile.so.1";

// Channel c of frame f: a different slow ramp per channel, inside -1..1.
float Value(int32_t inChannel, int64_t inFrame)
{
    return std::sin(0.01f * static_cast<float>(inFrame) + static_cast<float>(inChannel)) * 0.8f;
}

void WriteFile(const fs::path& inPath, int inFormat, int32_t inChannels, int32_t inRate, int64_t inFrames)
{
    SF_INFO info{};
    info.samplerate = inRate;
    info.channels = inChannels;
    info.format = inFormat;
    SNDFILE* file = sf_open(inPath.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<size_t>(inFrames * inChannels));
    for (int64_t f = 0; f < inFrames; ++f)
        for (int32_t c = 0; c < inChannels; ++c)
            data[static_cast<size_t>(f * inChannels + c)] = Value(c, f);
    ASSERT_EQ(sf_writef_float(file, data.data(), inFrames), inFrames);
    sf_close(file);
}

class SndfileWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(kSystemLibrary))
            GTEST_SKIP() << "libsndfile is not installed";
    }
    std::string Path(const std::string& inName) const { return (mDir.Path() / inName).string(); }

    TempDir mDir{"kv-sndfile"};
};
} // namespace

TEST_F(SndfileWrapperTest, FormatsAreReadAsFloatFramesWithinTheirPrecision)
{
    struct Case
    {
        const char* mName;
        int mFormat;
        int32_t mChannels;
        int32_t mRate;
        int64_t mFrames;
        float mTolerance;
    };
    // Two steps of the format: the writer scales by 2^(n-1) - 1 and truncates, the reader divides
    // by 2^(n-1).
    constexpr float kStep16 = 2.0f / 32768.0f;
    constexpr float kStep24 = 2.0f / 8388608.0f;
    const Case cases[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 3000, kStep16},
        {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000, 1000, kStep24},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 96000, 1025, 0.0f},
        {"stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 5000, kStep16},
        {"mono.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 22050, 777, kStep16},
    };
    for (const Case& c : cases)
    {
        const std::string path = Path(c.mName);
        WriteFile(path, c.mFormat, c.mChannels, c.mRate, c.mFrames);
        SndfileWrapper file;
        ASSERT_TRUE(file.Open(path)) << c.mName;
        EXPECT_EQ(file.GetInfo().frames, c.mFrames) << c.mName;
        EXPECT_EQ(file.GetInfo().samplerate, c.mRate) << c.mName;
        EXPECT_EQ(file.GetInfo().channels, c.mChannels) << c.mName;
        std::vector<float> left;
        std::vector<float> right{9.0f};
        ASSERT_TRUE(file.ReadAllFrames(left, right, 0)) << c.mName;
        ASSERT_EQ(left.size(), static_cast<size_t>(c.mFrames)) << c.mName;
        // A mono file leaves the right vector as it was.
        ASSERT_EQ(right.size(), c.mChannels == 2 ? static_cast<size_t>(c.mFrames) : 1u) << c.mName;
        for (int64_t f = 0; f < c.mFrames; f += 97)
        {
            EXPECT_NEAR(left[static_cast<size_t>(f)], Value(0, f), c.mTolerance) << c.mName << " frame " << f;
            if (c.mChannels == 2)
            {
                EXPECT_NEAR(right[static_cast<size_t>(f)], Value(1, f), c.mTolerance) << c.mName << " frame " << f;
            }
        }
        // The last frame: a stereo file of 1000 or 1025 frames ends inside a second block.
        EXPECT_NEAR(left.back(), Value(0, c.mFrames - 1), c.mTolerance) << c.mName;
    }
}

TEST_F(SndfileWrapperTest, ReadingFollowsTheMaximumAndTheChannelCount)
{
    WriteFile(Path("long.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 100000);
    WriteFile(Path("three.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3, 48000, 100);
    struct Case
    {
        uint64_t mMaxMs;
        size_t mFrames;
    };
    // 48000 x ms / 1000, rounded down, never more than the file holds.
    const Case cases[] = {{0, 100000}, {1000, 48000}, {1, 48}, {2083, 99984}, {2084, 100000}, {UINT64_MAX, 100000}};
    for (const Case& c : cases)
    {
        SndfileWrapper file;
        ASSERT_TRUE(file.Open(Path("long.wav")));
        std::vector<float> left;
        std::vector<float> right;
        EXPECT_TRUE(file.ReadAllFrames(left, right, c.mMaxMs)) << c.mMaxMs;
        EXPECT_EQ(left.size(), c.mFrames) << c.mMaxMs;
        EXPECT_TRUE(right.empty());
    }
    SndfileWrapper three;
    ASSERT_TRUE(three.Open(Path("three.wav")));
    std::vector<float> left{1.0f};
    std::vector<float> right{2.0f, 3.0f};
    EXPECT_FALSE(three.ReadAllFrames(left, right, 0));
    EXPECT_EQ(left, std::vector<float>{1.0f});
    EXPECT_EQ(right, (std::vector<float>{2.0f, 3.0f}));
    // Frame by frame reading goes on where the file is and ends with 0.
    std::vector<float> buffer(300);
    EXPECT_EQ(three.ReadFloatFrames(buffer.data(), 60), 60);
    EXPECT_NEAR(buffer[3 * 59 + 2], Value(2, 59), 1e-6f);
    EXPECT_EQ(three.ReadFloatFrames(buffer.data(), 100), 40);
    EXPECT_EQ(three.ReadFloatFrames(buffer.data(), 100), 0);
}

TEST_F(SndfileWrapperTest, OpeningReplacesEmptiesAndRefuses)
{
    WriteFile(Path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 80);
    WriteFile(Path("b.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 16000, 40);
    std::ofstream(Path("text.wav")) << "not a sound at all";
    SndfileWrapper file;
    ASSERT_TRUE(file.Open(Path("a.wav")));
    ASSERT_TRUE(file.Open(Path("b.wav")));
    EXPECT_EQ(file.GetInfo().channels, 2);
    EXPECT_EQ(file.GetInfo().frames, 40);
    // An empty path closes and succeeds with nothing open.
    EXPECT_TRUE(file.Open(""));
    EXPECT_FALSE(file.IsOpen());
    std::vector<float> left;
    std::vector<float> right;
    EXPECT_FALSE(file.ReadAllFrames(left, right, 0));

    EXPECT_FALSE(file.Open(Path("text.wav")));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.GetLastErrorText().empty());
    for (const std::string& path : {Path("missing.wav"), mDir.Path().string()})
    {
        EXPECT_FALSE(file.Open(path)) << path;
        EXPECT_EQ(file.GetLastErrorText(), "not a readable regular file") << path;
    }
    EXPECT_TRUE(file.Open(Path("a.wav")));
    EXPECT_EQ(file.GetLastErrorText().find("not a readable"), std::string::npos);
}

TEST_F(SndfileWrapperTest, AHeaderClaimingMoreThanTheFileCanHoldReadsNothing)
{
    // A FLAC stream of nothing but its stream information, which claims 2^34 mono frames.
    std::string bytes = "fLaC";
    bytes += std::string("\x80\x00\x00\x22", 4);        // last metadata block, STREAMINFO, 34 bytes
    bytes += std::string("\x10\x00\x10\x00", 4);        // block sizes 4096
    bytes += std::string(6, '\0');                      // frame sizes unknown
    // 44100 Hz (20 bits), 1 channel (3 bits: 0), 16 bits (5 bits: 15), 2^34 samples (36 bits).
    bytes += std::string("\x0A\xC4\x40\xF4\x00\x00\x00\x00", 8);
    bytes += std::string(16, '\0');                     // MD5
    std::ofstream(Path("claims.flac"), std::ios::binary) << bytes;
    SndfileWrapper file;
    if (!file.Open(Path("claims.flac")))
        GTEST_SKIP() << "this libsndfile refuses the stream: " << file.GetLastErrorText();
    ASSERT_GT(file.GetInfo().frames, static_cast<sf_count_t>(SndfileWrapper::kMaxFramesPerChannel));
    std::vector<float> left{0.5f};
    std::vector<float> right;
    EXPECT_FALSE(file.ReadAllFrames(left, right, 0));
    EXPECT_EQ(left, std::vector<float>{0.5f});
    // A maximum that keeps the read inside what the bytes can hold is not refused for its size.
    EXPECT_EQ(file.FramesToRead(1), 44u);
}

TEST_F(SndfileWrapperTest, AMissingLibraryIsNamedAndTriedAgainUntilItIsThere)
{
    WriteFile(Path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 80);
    const fs::path library = mDir.Path() / "lib" / "libsndfile.so.1";
    SndfileBinding binding({library.string()});
    SndfileWrapper file(binding);
    // Closing with nothing open needs no table.
    EXPECT_NO_THROW(file.Close());
    EXPECT_FALSE(binding.IsAvailable());
    try
    {
        file.Open(Path("a.wav"));
        ADD_FAILURE() << "no error without the library";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("ERROR : unable to load libsndfile at " + library.string(), 0), 0u)
            << e.what();
    }
    fs::create_directories(library.parent_path());
    fs::copy_file(kSystemLibrary, library);
    ASSERT_TRUE(file.Open(Path("a.wav")));
    EXPECT_EQ(binding.Get().mPath, library.string());
    EXPECT_EQ(file.GetInfo().frames, 80);
}

TEST_F(SndfileWrapperTest, ALibraryWithoutANeededEntryPointIsRefusedWhenTheTableIsMade)
{
    try
    {
        SndfileFunctions::Make({BuildPaths::kFakeSndfilePartial});
        ADD_FAILURE() << "a library without sf_readf_float was bound";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string(e.what()).find(BuildPaths::kFakeSndfilePartial), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("sf_readf_float"), std::string::npos) << e.what();
    }
    // The next candidate is taken instead, and the optional entry points are bound.
    const auto functions = SndfileFunctions::Make({BuildPaths::kFakeSndfilePartial, kSystemLibrary});
    EXPECT_EQ(functions->mPath, kSystemLibrary);
    EXPECT_TRUE(functions->mCommand);
    EXPECT_TRUE(functions->mOpenVirtual);
}
} // namespace Talvesk::Test
