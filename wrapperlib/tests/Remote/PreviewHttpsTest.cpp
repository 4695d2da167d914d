// Web addresses over TLS, from a local server whose certificate the test trusts: the toolkit's
// stream reads an https body and refuses a certificate it cannot check, and the streamed preview
// player plays an MP3 from an https address.
#include "wrapperlib/src/Remote/StreamingPreviewPlayer.h"

#include "testsupport/src/CurlTrust.h"
#include "testsupport/src/LocalHttpsServer.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/ToneMp3.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
namespace KvTest = ::Talvesk::Test;

// A hang guard only: far beyond any local connection.
constexpr int kTimeoutMs = 30000;

std::unique_ptr<juce::InputStream> Open(const std::string& inUrl, int& outStatus)
{
    return juce::URL(juce::String(inUrl))
        .createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                               .withConnectionTimeoutMs(kTimeoutMs)
                               .withStatusCode(&outStatus));
}

TEST(ToolkitHttps, AStreamReadsAnHttpsBodyAndRefusesACertificateItCannotCheck)
{
    KvTest::LocalHttpsServer server;
    server.Serve("/hello.txt", "a body over TLS");
    {
        KvTest::ScopedCurlTrust trust(server.CaFile());
        int status = 0;
        const auto stream = Open(server.Url("/hello.txt"), status);
        ASSERT_NE(stream, nullptr) << "no https stream";
        EXPECT_EQ(status, 200);
        EXPECT_EQ(stream->readEntireStreamAsString(), "a body over TLS");
    }
    // Without the test's authority the same server's certificate is refused: no body.
    int status = 0;
    const auto refused = Open(server.Url("/hello.txt"), status);
    EXPECT_TRUE(refused == nullptr || refused->readEntireStreamAsString().isEmpty());
    EXPECT_NE(status, 200);
}

TEST(PreviewHttps, ThePlayerPlaysAnMp3FromAnHttpsAddress)
{
    if (!KvTest::CanWriteMp3())
        GTEST_SKIP() << "this libsndfile writes no MPEG layer III";
    KvTest::TempDir files("kv-preview-https");
    KvTest::LocalHttpsServer server;
    server.Serve("/tone.mp3", KvTest::MakeToneMp3(files.Path(), {}));
    KvTest::ScopedCurlTrust trust(server.CaFile());

    constexpr int kBlock = 256;
    StreamingPreviewPlayer player;
    player.Prepare(kBlock, 48000.0);
    player.SetUrl(server.Url("/tone.mp3"));
    player.SetPlaying(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (player.GetQueuedReadyFrames() < 48000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(player.GetQueuedReadyFrames(), 48000) << "no sound came over https";

    // Past the fade in, the tone's left amplitude of 0.5 through the codec within half a decibel.
    std::vector<float> left(kBlock), right(kBlock);
    float* channels[2] = {left.data(), right.data()};
    double sum = 0.0;
    int counted = 0;
    for (int block = 0; block < 64; ++block)
    {
        std::fill(left.begin(), left.end(), 0.f);
        std::fill(right.begin(), right.end(), 0.f);
        player.Render(channels, 2, kBlock);
        if (block < 32)
            continue;
        for (const float s : left)
            sum += static_cast<double>(s) * static_cast<double>(s);
        counted += kBlock;
    }
    const double rms = std::sqrt(sum / counted);
    EXPECT_NEAR(20.0 * std::log10(rms / (0.5 / std::sqrt(2.0))), 0.0, 0.5);
    player.SetPlaying(false);
}
} // namespace
} // namespace Talvesk::WrapperLib
