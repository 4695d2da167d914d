// The streamed preview player against a local HTTP server serving an MP3 written with
// libsndfile: fades, the mono mix, replacement, release, failures, the host's rate, and an
// audio thread that never allocates while the message thread keeps changing the stream.
#include "wrapperlib/src/Remote/StreamingPreviewPlayer.h"

#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/LocalHttpServer.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/ToneMp3.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr int kBlock = 256;

class PreviewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!KvTest::CanWriteMp3())
            GTEST_SKIP() << "this libsndfile writes no MPEG layer III";
        mServer.Serve("/tone.mp3", KvTest::MakeToneMp3(mFiles.Path(), {}));
        KvTest::ToneFile high;
        high.mFrequency = 880.0;
        mServer.Serve("/high.mp3", KvTest::MakeToneMp3(mFiles.Path(), high));
        mServer.Serve("/text.mp3", "this is no audio, just words", "text/plain");
    }

    // Waits (bounded far beyond any network or decoding delay) until the queued stream holds
    // a second of sound, so that the first block has something to play.
    static bool WaitReady(const StreamingPreviewPlayer& inPlayer, int64_t inFrames = 48000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (inPlayer.GetQueuedReadyFrames() >= inFrames)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    struct Block
    {
        std::vector<float> mLeft = std::vector<float>(kBlock, 0.f);
        std::vector<float> mRight = std::vector<float>(kBlock, 0.f);
        float mGain = 0.f;
    };

    static Block RenderStereo(StreamingPreviewPlayer& ioPlayer)
    {
        Block block;
        float* channels[2] = {block.mLeft.data(), block.mRight.data()};
        ioPlayer.Render(channels, 2, kBlock);
        block.mGain = ioPlayer.GetCurrentGain();
        return block;
    }

    static double Rms(const std::vector<float>& inSamples)
    {
        double sum = 0.0;
        for (const float s : inSamples)
            sum += static_cast<double>(s) * static_cast<double>(s);
        return std::sqrt(sum / static_cast<double>(inSamples.size()));
    }

    static std::vector<float> Join(const std::vector<Block>& inBlocks, bool inLeft)
    {
        std::vector<float> all;
        for (const Block& b : inBlocks)
            all.insert(all.end(), (inLeft ? b.mLeft : b.mRight).begin(),
                       (inLeft ? b.mLeft : b.mRight).end());
        return all;
    }

    static double FrequencyOf(const std::vector<float>& inSamples, double inRate)
    {
        int crossings = 0;
        for (size_t i = 1; i < inSamples.size(); ++i)
            if (inSamples[i - 1] < 0.f && inSamples[i] >= 0.f)
                ++crossings;
        return crossings * inRate / static_cast<double>(inSamples.size());
    }

    KvTest::TempDir mFiles{"kv-preview"};
    KvTest::LocalHttpServer mServer;
};

TEST_F(PreviewFixture, PlayRisesOver24BlocksAndStopFallsBackThenReleases)
{
    StreamingPreviewPlayer player;
    player.Prepare(kBlock, 48000.0);
    EXPECT_EQ(player.GetStepsPerRamp(), 24);
    player.SetUrl(mServer.Url("/tone.mp3"));
    player.SetPlaying(true);
    ASSERT_TRUE(WaitReady(player));

    std::vector<Block> rise;
    for (int i = 0; i < 24; ++i)
        rise.push_back(RenderStereo(player));
    for (int i = 0; i < 24; ++i)
        EXPECT_FLOAT_EQ(rise[static_cast<size_t>(i)].mGain, static_cast<float>(i + 1) / 24.f)
            << "block " << i;
    EXPECT_TRUE(player.IsActive());

    std::vector<Block> full;
    for (int i = 0; i < 40; ++i)
        full.push_back(RenderStereo(player));
    // The tone's amplitudes, 0.5 and 0.25, through the codec within half a decibel.
    const double left = Rms(Join(full, true));
    const double right = Rms(Join(full, false));
    EXPECT_NEAR(20.0 * std::log10(left / (0.5 / std::sqrt(2.0))), 0.0, 0.5);
    EXPECT_NEAR(20.0 * std::log10(right / (0.25 / std::sqrt(2.0))), 0.0, 0.5);
    EXPECT_NEAR(FrequencyOf(Join(full, true), 48000.0), 440.0, 10.0);
    // Late in the rise (the codec's own start is over) each block's level follows its gain.
    for (int i = 12; i < 24; ++i)
        EXPECT_NEAR(Rms(rise[static_cast<size_t>(i)].mLeft) / Rms(full[0].mLeft),
                    static_cast<double>(i + 1) / 24.0, 0.08)
            << "block " << i;

    player.SetPlaying(false);
    std::vector<Block> fall;
    for (int i = 0; i < 24; ++i)
        fall.push_back(RenderStereo(player));
    for (int i = 0; i < 24; ++i)
        EXPECT_NEAR(fall[static_cast<size_t>(i)].mGain, static_cast<float>(23 - i) / 24.f, 1e-5)
            << "block " << i;
    EXPECT_FALSE(player.IsActive());
    // After the fall nothing is added, and one timer tick frees the stream.
    const Block after = RenderStereo(player);
    EXPECT_EQ(Rms(after.mLeft), 0.0);
    EXPECT_EQ(player.GetStreamCount(), 1);
    EXPECT_FALSE(player.ReleaseFinished());
    EXPECT_EQ(player.GetStreamCount(), 0);
}

TEST_F(PreviewFixture, MonoOutputsGetTheAverageAndFurtherChannelsStayAlone)
{
    StreamingPreviewPlayer player;
    player.Prepare(kBlock, 48000.0);
    player.SetUrl(mServer.Url("/tone.mp3"));
    player.SetPlaying(true);
    ASSERT_TRUE(WaitReady(player));
    std::vector<float> mono(kBlock), stereo0(kBlock), stereo1(kBlock), third(kBlock, 0.125f);
    // Past the rise, every other block mono, then three channels.
    for (int i = 0; i < 30; ++i)
        RenderStereo(player);
    double monoSum = 0.0;
    std::vector<float> monoAll;
    for (int i = 0; i < 20; ++i)
    {
        std::fill(mono.begin(), mono.end(), 0.f);
        float* one[1] = {mono.data()};
        player.Render(one, 1, kBlock);
        monoAll.insert(monoAll.end(), mono.begin(), mono.end());
    }
    monoSum = Rms(monoAll);
    // (0.5 + 0.25) / 2 of one sine, in phase.
    EXPECT_NEAR(20.0 * std::log10(monoSum / (0.375 / std::sqrt(2.0))), 0.0, 0.5);

    float* three[3] = {stereo0.data(), stereo1.data(), third.data()};
    player.Render(three, 3, kBlock);
    for (const float s : third)
        ASSERT_EQ(s, 0.125f);
    EXPECT_GT(Rms(stereo0), 0.1);
    // No output channel: nothing is touched and nothing breaks.
    player.Render(nullptr, 0, kBlock);
}

TEST_F(PreviewFixture, ANewAddressTakesOverWithoutAFadeAndTheOldOneIsReleased)
{
    StreamingPreviewPlayer player;
    player.Prepare(kBlock, 48000.0);
    player.SetUrl(mServer.Url("/tone.mp3"));
    player.SetPlaying(true);
    ASSERT_TRUE(WaitReady(player));
    for (int i = 0; i < 30; ++i)
        RenderStereo(player);
    const int requests = mServer.Requests();
    player.SetUrl(mServer.Url("/tone.mp3"));
    EXPECT_EQ(mServer.Requests(), requests) << "the same address changes nothing";
    EXPECT_EQ(player.GetQueuedReadyFrames(), -1);

    player.SetUrl(mServer.Url("/high.mp3"));
    EXPECT_EQ(player.GetUrl(), mServer.Url("/high.mp3"));
    ASSERT_TRUE(WaitReady(player));
    EXPECT_EQ(player.GetStreamCount(), 2);
    std::vector<Block> after;
    for (int i = 0; i < 40; ++i)
        after.push_back(RenderStereo(player));
    for (const Block& b : after)
        ASSERT_EQ(b.mGain, 1.f);
    std::vector<Block> settled(after.begin() + 10, after.end());
    EXPECT_NEAR(FrequencyOf(Join(settled, true), 48000.0), 880.0, 15.0);
    // The replaced stream goes at the next tick; the playing one stays.
    EXPECT_TRUE(player.ReleaseFinished());
    EXPECT_EQ(player.GetStreamCount(), 1);
}

TEST_F(PreviewFixture, StreamsFollowTheHostRateAndOverlongBlocksMixInPieces)
{
    StreamingPreviewPlayer player;
    player.Prepare(kBlock, 96000.0);
    EXPECT_EQ(player.GetStepsPerRamp(), 48);
    player.SetUrl(mServer.Url("/tone.mp3"));
    player.SetPlaying(true);
    ASSERT_TRUE(WaitReady(player, 96000));
    for (int i = 0; i < 60; ++i)
        RenderStereo(player);
    // Four times the prepared block in each call.
    std::vector<float> all;
    std::vector<float> left(kBlock * 4, 0.f), right(kBlock * 4, 0.f);
    for (int call = 0; call < 10; ++call)
    {
        std::fill(left.begin(), left.end(), 0.f);
        float* channels[2] = {left.data(), right.data()};
        player.Render(channels, 2, kBlock * 4);
        all.insert(all.end(), left.begin(), left.end());
    }
    // The file's 440 Hz at the host's rate, not an octave down.
    EXPECT_NEAR(FrequencyOf(all, 96000.0), 440.0, 10.0);
    const std::vector<float> lastPiece(left.end() - kBlock, left.end());
    EXPECT_NEAR(20.0 * std::log10(Rms(lastPiece) / (0.5 / std::sqrt(2.0))), 0.0, 1.0);
}

TEST_F(PreviewFixture, WithoutPrepareEveryGainChangeIsImmediate)
{
    StreamingPreviewPlayer player;
    EXPECT_EQ(player.GetStepsPerRamp(), 0);
    player.SetUrl(mServer.Url("/tone.mp3"));
    player.SetPlaying(true);
    ASSERT_TRUE(WaitReady(player));
    EXPECT_EQ(RenderStereo(player).mGain, 1.f);
    player.SetPlaying(false);
    EXPECT_EQ(RenderStereo(player).mGain, 0.f);
    EXPECT_FALSE(player.IsActive());
    EXPECT_FALSE(player.ReleaseFinished());
    EXPECT_EQ(player.GetStreamCount(), 0);
}

TEST_F(PreviewFixture, AStopWhileIdleDoesNotSilenceTheNextPlay)
{
    // The controller renders the player only while it has a stream: a stop sent while idle
    // is never taken by the audio thread.
    StreamingPreviewPlayer player;
    player.Prepare(kBlock, 48000.0);
    player.SetUrl(mServer.Url("/tone.mp3"));
    player.SetPlaying(false);
    player.SetPlaying(true);
    ASSERT_TRUE(WaitReady(player));
    Block last;
    for (int i = 0; i < 30; ++i)
        last = RenderStereo(player);
    EXPECT_EQ(last.mGain, 1.f);
    EXPECT_TRUE(player.IsActive());
}

struct FailureCase
{
    const char* mName;
    std::string mPath; // on the server; empty: mUrl as given
    std::string mUrl;
    std::string mLogged;
};

TEST_F(PreviewFixture, AddressesThatGiveNoMp3StopSilentlyAndSayWhy)
{
    const std::vector<FailureCase> cases = {
        {"not MP3", "/text.mp3", "", " | Error code: 200"},
        {"not found", "/missing.mp3", "", " | Error code: 404"},
        {"no web address", "", "file:///etc/hostname", "http and https only"},
        {"nothing listening", "", "http://127.0.0.1:1/tone.mp3", "Cannot open audio stream"},
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        KvTest::LogCapture log;
        StreamingPreviewPlayer player;
        player.Prepare(kBlock, 48000.0);
        // Something plays first: the failure fades it out.
        player.SetUrl(mServer.Url("/tone.mp3"));
        player.SetPlaying(true);
        ASSERT_TRUE(WaitReady(player));
        for (int i = 0; i < 30; ++i)
            RenderStereo(player);
        const std::string url = c.mPath.empty() ? c.mUrl : mServer.Url(c.mPath);
        player.SetUrl(url);
        // A body that turns out not to be MP3 fails on the read-ahead thread: wait for it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (log.Matching(c.mLogged).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::vector<std::string> lines = log.Matching(c.mLogged);
        ASSERT_EQ(lines.size(), 1u);
        if (!c.mPath.empty())
        {
            EXPECT_NE(lines[0].find("Cannot read audio stream from url " + url), std::string::npos)
                << lines[0];
        }
        // Faded out within 24 blocks (one more to take a late-failing stream in), then silent.
        for (int i = 0; i < 26; ++i)
            RenderStereo(player);
        EXPECT_FALSE(player.IsActive());
        EXPECT_EQ(Rms(RenderStereo(player).mLeft), 0.0);
        player.ReleaseFinished();
        EXPECT_EQ(player.GetStreamCount(), 0);
    }
}

TEST_F(PreviewFixture, RenderNeverAllocates)
{
    if (!KvTest::AllocationCountingAvailable())
        GTEST_SKIP() << "the sanitiser owns operator new";
    StreamingPreviewPlayer player;
    player.Prepare(kBlock, 48000.0);
    player.SetUrl(mServer.Url("/tone.mp3"));
    player.SetPlaying(true);
    ASSERT_TRUE(WaitReady(player));
    std::vector<float> left(kBlock), right(kBlock);
    float* channels[2] = {left.data(), right.data()};
    size_t allocations = 0;
    {
        KvTest::ScopedAllocationCheck check;
        for (int i = 0; i < 40; ++i)
            player.Render(channels, 2, kBlock);
        allocations += check.Count();
    }
    // Through a replacement and a fade-out as well.
    player.SetUrl(mServer.Url("/high.mp3"));
    ASSERT_TRUE(WaitReady(player));
    {
        KvTest::ScopedAllocationCheck check;
        for (int i = 0; i < 10; ++i)
            player.Render(channels, 2, kBlock);
        allocations += check.Count();
    }
    player.SetPlaying(false);
    {
        KvTest::ScopedAllocationCheck check;
        for (int i = 0; i < 30; ++i)
            player.Render(channels, 2, kBlock);
        allocations += check.Count();
    }
    EXPECT_EQ(allocations, 0u);
}

// For the ThreadSanitizer run: the message thread switches and swaps streams while the audio
// thread renders without pause.
TEST_F(PreviewFixture, SoakOfPlayAndAddressChangesAgainstRender)
{
    StreamingPreviewPlayer player;
    player.Prepare(kBlock, 48000.0);
    player.SetUrl(mServer.Url("/tone.mp3"));
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    std::thread audio(
        [&]
        {
            std::vector<float> left(kBlock), right(kBlock);
            float* channels[2] = {left.data(), right.data()};
            while (!stop.load())
            {
                std::fill(left.begin(), left.end(), 0.f);
                std::fill(right.begin(), right.end(), 0.f);
                player.Render(channels, 2, kBlock);
                for (const float s : left)
                    if (!std::isfinite(s))
                        finite = false;
                ++blocks;
            }
        });
    const std::string urls[2] = {mServer.Url("/tone.mp3"), mServer.Url("/high.mp3")};
    for (int i = 0; i < 60; ++i)
    {
        switch (i % 4)
        {
        case 0:
            player.SetPlaying(true);
            break;
        case 1:
            player.SetUrl(urls[(i / 4) % 2 == 0 ? 1 : 0]);
            break;
        case 2:
            player.SetPlaying(false);
            break;
        default:
            player.SetPlaying(true);
            player.SetUrl(urls[i % 2]);
            break;
        }
        player.ReleaseFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    player.SetPlaying(false);
    stop = true;
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_GT(blocks.load(), 0);
    // Audio stopped: at most the last stream is left to release, and the destructor takes it.
    player.ReleaseFinished();
    EXPECT_LE(player.GetStreamCount(), 2);
}
} // namespace
} // namespace Talvesk::WrapperLib
