// The controller core's preview player: made by InitProcessing only when the product asks,
// prepared by setupProcessing, mixed into process, and released by timer 4.
#include "wrapperlib/src/Remote/StreamingPreviewPlayer.h"
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include "testsupport/src/LocalHttpServer.h"
#include "testsupport/src/ToneMp3.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib::Test
{
namespace
{
namespace KvTest = ::Talvesk::Test;

// Differs from the base controller only in its answer to SupportsAudioPreview, which is what makes
// InitProcessing create a player. The tests compare it with a plain controller and then take it
// through the host's usual sequence.
class PreviewController : public BaseController
{
public:
    PreviewController() : BaseController(KvTest::TestProductIdentity()) {}
    bool SupportsAudioPreview() const override { return true; }
};

// Polls every 2 ms. The condition is tried before the deadline is looked at; false means that 60
// seconds passed without it.
template <typename Predicate> bool WaitFor(Predicate inDone)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!inDone())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(ControllerPreviewTest, OnlyAProductThatAsksGetsAPlayer)
{
    BaseControllerTestRig plain(false);
    EXPECT_EQ(plain.Initialize().GetPreviewPlayer(), nullptr);
    // The switch and the address do nothing without a player.
    plain.Controller().SetPreviewUrl("http://127.0.0.1:1/x.mp3");
    // The checks are that both calls return without a player to forward to.
    plain.Controller().SetPreviewPlaying(true);
}

// The order is the point: set up, activate, start processing, queue audio, measure, switch off,
// then wait for the release.
TEST(ControllerPreviewTest, SetupPreparesProcessMixesAndTimer4Releases)
{
    if (!KvTest::CanWriteMp3())
        GTEST_SKIP() << "this libsndfile writes no MPEG layer III";
    KvTest::TempDir files("kv-preview-controller");
    KvTest::LocalHttpServer server;
    server.Serve("/tone.mp3", KvTest::MakeToneMp3(files.Path(), {}));

    BaseControllerTestRig rig(false);
    // Must be set before Initialize, which is where the rig makes its controller.
    rig.mMakeController = [] { return new PreviewController(); };
    BaseController& controller = rig.Initialize();
    StreamingPreviewPlayer* player = controller.GetPreviewPlayer();
    ASSERT_NE(player, nullptr);

    constexpr int kBlock = 512;
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock,
                                       44100.0};
    // The host sets up processing before it activates, and the player learns the sample rate here:
    // 44100 x 0.0005 is 22.05, so 22 steps.
    ASSERT_EQ(controller.setupProcessing(setup), Steinberg::kResultOk);
    // floor(44100 x 0.0005) steps: the host's rate, not a fixed one.
    EXPECT_EQ(player->GetStepsPerRamp(), 22);
    ASSERT_EQ(controller.setActive(true), Steinberg::kResultOk);
    ASSERT_EQ(controller.setProcessing(true), Steinberg::kResultOk);

    // The lambda captures locals by reference, which works because the call waits for it to
    // finish, up to the given limit.
    ASSERT_TRUE(ControllerMessageThread::CallOnMessageThread(
        [&]
        {
            controller.SetPreviewUrl(server.Url("/tone.mp3"));
            controller.SetPreviewPlaying(true);
        },
        20000));
    // 44,100 frames are queued before the first block. The 60 blocks below use 60 x 512 = 30,720,
    // so the measurement cannot run dry.
    ASSERT_TRUE(WaitFor([&] { return player->GetQueuedReadyFrames() >= 44100; }));

    std::vector<float> left(kBlock), right(kBlock);
    float* channels[2] = {left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    auto process = [&]
    {
        // The buffers are emptied before each block, so what is measured comes from that one call.
        std::fill(left.begin(), left.end(), 0.f);
        std::fill(right.begin(), right.end(), 0.f);
        Steinberg::Vst::ProcessData data;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = kBlock;
        data.numOutputs = 1;
        data.outputs = &bus;
        return controller.process(data);
    };
    double sum = 0.0;
    for (int i = 0; i < 60; ++i)
    {
        ASSERT_EQ(process(), Steinberg::kResultOk);
        // The first 30 blocks are left out so that the fade-in does not lower the level. The other
        // 30 give the 30 x 512 samples used as divisor below.
        if (i >= 30)
            for (const float s : left)
                sum += static_cast<double>(s) * static_cast<double>(s);
    }
    // The engine plays no note: what comes out is the preview, the tone's 0.5 through the
    // codec and the output's soft clipper.
    const double rms = std::sqrt(sum / (30.0 * kBlock));
    // A sine of amplitude 0.5 has an RMS of about 0.354; 1.5 dB either way allows roughly 0.297 to
    // 0.420.
    EXPECT_NEAR(20.0 * std::log10(rms / (0.5 / std::sqrt(2.0))), 0.0, 1.5);
    EXPECT_TRUE(player->IsActive());

    ASSERT_TRUE(ControllerMessageThread::CallOnMessageThread(
        [&] { controller.SetPreviewPlaying(false); }, 20000));
    // 30 blocks are about 0.35 seconds, time for the fade-out to end. Only the last block is left
    // in the buffers and measured below.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(process(), Steinberg::kResultOk);
    EXPECT_FALSE(player->IsActive());
    double after = 0.0;
    for (const float s : left)
        after += static_cast<double>(s) * static_cast<double>(s);
    EXPECT_LT(std::sqrt(after / kBlock), 1e-3) << "the preview faded out";
    // The 50 ms timer frees the finished stream without anyone asking.
    EXPECT_TRUE(WaitFor([&] { return player->GetStreamCount() == 0; }));

    controller.setProcessing(false);
    controller.setActive(false);
}
} // namespace
} // namespace Talvesk::WrapperLib::Test
