// A factory preset loaded through the preset manager of a controller made by the product's
// factory, with the bundle's resources, while a four-note chord holds and the audio thread keeps
// rendering: the slot fades out before the new values reach the engine, so no sample steps
// further than the two presets' own steady sound does. The engine ends the voices that sounded
// while a preset loads; the chord struck again then sounds as the new preset does on its own.
#include "kelvane/tests/ControllerTestRig.h"

#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "kelvane/src/controller/KelvaneFactory.h"
#include "kelvane/src/controller/KelvaneIds.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/dsp/Analysis.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/sdkgap/vst2/HostProcessData.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <thread>

namespace Talvesk::Kelvane
{
namespace
{
namespace KvTest = ::Talvesk::Test;
using namespace Steinberg;

constexpr int16_t kChord[] = {48, 52, 55, 59};
constexpr const char* kFirst = "Stereo/Init";
// A steady pad: no free-running modulation whose phase at the second strike would depend on
// when the load's values reached the engine (a slowly modulated preset moved its octave shares
// by up to 12 dB with that moment).
constexpr const char* kSecond = "Pads/Hall Pad";
constexpr int32_t kPresetLoadWhilePlayingBlock = 256;
constexpr double kSettleSeconds = 1.0;
constexpr double kWindowSeconds = 0.25;
constexpr int32_t kHangGuardMs = 60000;

JuceTalveskLib::PresetData FactoryPreset(const std::string& inName)
{
    const std::filesystem::path path =
        std::filesystem::path(BuildPaths::kKelvanePresets) / "Kelvane V" / "Factory" / inName;
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    JuceTalveskLib::PresetData record;
    JuceTalveskLib::ReadPresetArchive(bytes, record);
    return record;
}

// The controller the factory makes, initialised with the rig's copy of the bundle, and an audio
// thread that renders it block by block (paced a little faster than real time) into one
// preallocated buffer while this thread, the message thread, loads presets.
class Player
{
public:
    Player(ControllerTestRig& ioRig, double inRate) : mRate(inRate)
    {
        IPluginFactory* factory = GetFactory();
        void* object = nullptr;
        EXPECT_EQ(factory->createInstance(kProcessorCid, Vst::IComponent::iid, &object), kResultOk);
        factory->release();
        auto* component = static_cast<Vst::IComponent*>(object);
        mController = dynamic_cast<KelvaneController*>(component);
        EXPECT_NE(mController, nullptr);
        if (!mController)
            return;
        mController->LocateDescriptionFiles("kelvane_vst3");
        EXPECT_EQ(mController->initialize(ioRig.HostContext()), kResultOk);
        // The load waits for the fade-out to finish on this test's audio thread, however late
        // a loaded machine lets it run; the bound only guards against a hang.
        mController->SetTransitionWaitLimitsMs(kHangGuardMs, kHangGuardMs);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kPresetLoadWhilePlayingBlock, inRate};
        EXPECT_EQ(mController->setupProcessing(setup), kResultOk);
        EXPECT_EQ(mController->setActive(true), kResultOk);
        EXPECT_EQ(mController->setProcessing(true), kResultOk);
        mOut.resize(static_cast<size_t>(inRate * 60.0));
    }
    ~Player()
    {
        Stop();
        if (!mController)
            return;
        mController->setProcessing(false);
        mController->setActive(false);
        mController->terminate();
        mController->release();
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    KelvaneController* Controller() { return mController; }
    bool Load(const JuceTalveskLib::PresetData& inPreset)
    {
        JuceTalveskLib::PresetLoadRequest request;
        request.mPath = inPreset.mId.mName;
        return mController->GetPresetManagerObject()->LoadPreset(inPreset, request);
    }
    void Start()
    {
        mRunning.store(true);
        mThread = std::thread([this] { Run(); });
    }
    void Stop()
    {
        mRunning.store(false);
        if (mThread.joinable())
            mThread.join();
    }
    // The chord goes in with the next block.
    void Strike() { mStrike.store(true); }
    // Waits (bounded far beyond any scheduling delay) until the chord went in; the frame it went
    // in at, which depends on when the audio thread took the strike, not on the caller.
    std::optional<size_t> WaitStruck() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (mStrike.load() && mRunning.load())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (mStrike.load())
            return std::nullopt;
        return mStruckAt.load();
    }
    size_t Frames() const { return mFrames.load(); }
    // Waits (bounded far beyond any scheduling delay) until inFrames frames are rendered.
    bool WaitFor(size_t inFrames) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (mFrames.load() < inFrames && mRunning.load())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return mFrames.load() >= inFrames;
    }
    // Valid once the thread stopped or for frames below Frames().
    std::span<const float> Output(size_t inFrom, size_t inCount) const
    {
        return std::span<const float>(mOut).subspan(inFrom, inCount);
    }

private:
    void Run()
    {
        Vst3Hosting::EventList events(16);
        std::vector<float> left(kPresetLoadWhilePlayingBlock), right(kPresetLoadWhilePlayingBlock);
        float* channels[2] = {left.data(), right.data()};
        Vst::AudioBusBuffers bus{};
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        const auto pause = std::chrono::microseconds(
            static_cast<int64_t>(0.5e6 * kPresetLoadWhilePlayingBlock / mRate)); // twice real time
        while (mRunning.load())
        {
            const size_t at = mFrames.load();
            if (at + kPresetLoadWhilePlayingBlock > mOut.size())
                break;
            events.Clear();
            if (mStrike.load())
            {
                mStruckAt.store(at);
                mStrike.store(false);
                for (int16_t note : kChord)
                {
                    Vst::Event on{};
                    on.type = Vst::Event::kNoteOnEvent;
                    on.noteOn.pitch = note;
                    on.noteOn.velocity = 0.8f;
                    on.noteOn.noteId = -1;
                    events.addEvent(on);
                }
            }
            Vst::ProcessData data;
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = kPresetLoadWhilePlayingBlock;
            data.numOutputs = 1;
            data.outputs = &bus;
            data.inputEvents = &events;
            mController->process(data);
            std::copy(left.begin(), left.end(), mOut.begin() + static_cast<std::ptrdiff_t>(at));
            mFrames.store(at + kPresetLoadWhilePlayingBlock);
            std::this_thread::sleep_for(pause);
        }
    }

    double mRate;
    KelvaneController* mController = nullptr;
    std::vector<float> mOut;
    std::atomic<size_t> mFrames{0};
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mStrike{false};
    std::atomic<size_t> mStruckAt{0};
    std::thread mThread;
};

struct Measured
{
    double mRmsDb = 0.0;
    // Share of the energy per octave band from 62.5 Hz up, in dB.
    std::vector<double> mBandsDb;
};

Measured Measure(std::span<const float> inSignal, double inRate)
{
    Measured measured;
    measured.mRmsDb = KvTest::ToDb(KvTest::Rms(inSignal));
    const KvTest::Spectrum spectrum = KvTest::MagnitudeSpectrum(inSignal, inRate);
    std::vector<double> energy;
    double total = 0.0;
    for (double low = 62.5; low < 16000.0; low *= 2.0)
    {
        double sum = 0.0;
        for (size_t k = 0; k < spectrum.mMagnitude.size(); ++k)
        {
            const double hz = static_cast<double>(k) * spectrum.mBinHz;
            if (hz >= low && hz < 2.0 * low)
                sum += spectrum.mMagnitude[k] * spectrum.mMagnitude[k];
        }
        energy.push_back(sum);
        total += sum;
    }
    for (double band : energy)
        measured.mBandsDb.push_back(10.0 * std::log10(std::max(band / std::max(total, 1e-30), 1e-12)));
    return measured;
}

// The chord under a preset loaded before it: the steady part.
std::vector<float> SteadyChord(double inRate, const std::string& inPreset)
{
    ControllerTestRig rig;
    Player player(rig, inRate);
    if (!player.Controller() || !player.Load(FactoryPreset(inPreset)))
    {
        ADD_FAILURE() << "cannot play " << inPreset;
        return {};
    }
    const auto settle = static_cast<size_t>(kSettleSeconds * inRate);
    const auto window = static_cast<size_t>(kWindowSeconds * inRate);
    player.Strike();
    player.Start();
    EXPECT_TRUE(player.WaitFor(settle + window));
    player.Stop();
    const auto steady = player.Output(settle, window);
    return std::vector<float>(steady.begin(), steady.end());
}

class PresetLoadWhilePlaying : public ::testing::TestWithParam<double>
{
protected:
    // The same noise and random steps in every run.
    Platform::ScopedEnvironmentVariable mSeed{"TALVESK_ENGINE_SEED", std::string("1")};
};
} // namespace

TEST_P(PresetLoadWhilePlaying, TheSlotFadesOutAroundTheLoadAndTheNewPresetSoundsAfterIt)
{
    const double rate = GetParam();
    const std::vector<float> first = SteadyChord(rate, kFirst);
    const std::vector<float> second = SteadyChord(rate, kSecond);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const double steadyStep = std::max(KvTest::MaxJump(first), KvTest::MaxJump(second));
    ASSERT_GT(KvTest::Rms(first), 1e-3);
    ASSERT_GT(KvTest::Rms(second), 1e-3);

    ControllerTestRig rig;
    Player player(rig, rate);
    ASSERT_NE(player.Controller(), nullptr);
    ASSERT_TRUE(player.Load(FactoryPreset(kFirst)));
    const auto settle = static_cast<size_t>(kSettleSeconds * rate);
    const auto window = static_cast<size_t>(kWindowSeconds * rate);
    player.Strike();
    player.Start();
    ASSERT_TRUE(player.WaitFor(settle));

    const size_t loadStart = player.Frames();
    ASSERT_TRUE(player.Load(FactoryPreset(kSecond)));
    const size_t loadEnd = player.Frames();
    // What the load posted to the message thread has reached the engine's queue (a loaded
    // machine let it lag behind the strike, which then played part of the old sound); 50 ms on,
    // the chord again.
    ASSERT_TRUE(WrapperLib::ControllerMessageThread::CallOnMessageThread([] {}));
    const size_t posted = player.Frames();
    const auto after = static_cast<size_t>(0.05 * rate);
    ASSERT_TRUE(player.WaitFor(posted + after));
    player.Strike();
    const std::optional<size_t> struckAt = player.WaitStruck();
    ASSERT_TRUE(struckAt) << "hang guard: the audio thread never took the strike";
    const size_t struck = *struckAt;
    ASSERT_TRUE(player.WaitFor(struck + settle + window));
    player.Stop();

    const auto whole = player.Output(0, struck + settle + window);
    ASSERT_TRUE(KvTest::AllFinite(whole));
    const auto transition = player.Output(loadStart - 1, struck + kPresetLoadWhilePlayingBlock - loadStart + 1);
    // A step may be a quarter larger than the two sounds' own steps, for the mix of both.
    EXPECT_LE(KvTest::MaxJump(transition), 1.25 * steadyStep)
        << "steady steps " << steadyStep << ", load over " << (loadEnd - loadStart) << " frames";

    const Measured reference = Measure(second, rate);
    const Measured loaded = Measure(player.Output(struck + settle, window), rate);
    // Level within 3 dB of the new preset's own render; every octave band holding at least a
    // thousandth of the energy within 6 dB of its share there.
    EXPECT_NEAR(loaded.mRmsDb, reference.mRmsDb, 3.0)
        << "load over frames " << loadStart << " to " << loadEnd << ", struck at " << struck;
    if (std::fabs(loaded.mRmsDb - reference.mRmsDb) > 3.0)
    {
        for (const std::string& line : rig.Log().Lines())
            std::cerr << "log: " << line;
    }
    for (size_t band = 0; band < reference.mBandsDb.size(); ++band)
    {
        if (reference.mBandsDb[band] > -30.0)
        {
            EXPECT_NEAR(loaded.mBandsDb[band], reference.mBandsDb[band], 6.0)
                << "octave band " << band;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, PresetLoadWhilePlaying, ::testing::Values(44100.0, 48000.0, 96000.0),
                         [](const ::testing::TestParamInfo<double>& inInfo)
                         { return std::to_string(static_cast<int>(inInfo.param)); });
} // namespace Talvesk::Kelvane
