#include "processorsdk/tools/dsp/effects/SpaceEchoLite.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;

// A free delay of inMs without the fine offset, echo only.
void MakeEcho(SpaceEchoLite& ioEcho, float inMs, float inIntensity = 0.0f)
{
    ioEcho.SetRandomSeed(12345u);
    ioEcho.SetParamValue(SpaceEchoLite::kDelayTime, inMs);
    ioEcho.SetParamValue(SpaceEchoLite::kDelayTimeFine, 0.0f);
    ioEcho.SetParamValue(SpaceEchoLite::kIntensity, inIntensity);
    ioEcho.SetParamValue(SpaceEchoLite::kDryWet, 1.0f);
}

TEST(EffectsTapeEcho, ParametersHaveTheirNamesRangesAndDefaults)
{
    const tb::ExpectedParam cases[] = {
        {SpaceEchoLite::kInputVolume, "InputVolume", 1, -12.0f, 12.0f, -12.0f},
        {SpaceEchoLite::kDelayTime, "DelayTime", 2, 10.0f, 1000.0f, 10.0f},
        {SpaceEchoLite::kDelayTimeFine, "DelayTimeFine", 6, -50.0f, 50.0f, -50.0f},
        {SpaceEchoLite::kIntensity, "Intensity", 1, 0.0f, 1.2f, 0.0f},
        {SpaceEchoLite::kDryWet, "DryWet", 5, 0.0f, 1.0f, 0.0f},
        {SpaceEchoLite::kDelayTimeType, "DelayTimeType", 18, 0.0f, 3.0f, 0.0f},
        {SpaceEchoLite::kDelayTimeSynced, "DelayTimeSynced", 18, 0.0f, 8.0f, 0.0f},
        {SpaceEchoLite::kDelayType, "DelayType", 18, 0.0f, 1.0f, 0.0f},
        {SpaceEchoLite::kStereoWidth, "StereoWidth", 0, 0.0f, 1.0f, 0.0f},
        {SpaceEchoLite::kStereoWidthPP, "StereoWidthPP", 0, 0.0f, 1.0f, 0.0f},
        {SpaceEchoLite::kLPFreq, "LPFreq", 4, 250.0f, 20000.0f, 20000.0f},
        {SpaceEchoLite::kHPFreq, "HPFreq", 4, 20.0f, 10000.0f, 20.0f},
        {SpaceEchoLite::kPeakMeter, "PeakMeter", 0, 0.0f, 1.0f, 0.0f},
        {SpaceEchoLite::kConfInGainCompensated, "ConfInGainCompensated", 1, -36.0f, 36.0f, 0.0f},
    };
    SpaceEchoLite echo;
    ASSERT_EQ(echo.GetNumParams(), 14u);
    EXPECT_EQ(echo.GetNumInputs(), 10);
    EXPECT_EQ(echo.GetNumOutputs(), 2);
    const auto record = [&](uint32_t inId) -> const ModuleParam& { return echo.GetParam(inId); };
    tb::ExpectParams(record, cases);
    tb::ExpectBuiltFromTable(record, kSpaceEchoLiteParams);
    for (const tb::ExpectedParam& c : cases)
        EXPECT_EQ(tb::ParamName(echo, c.index), std::string("TapeEcho_") + c.name);
    EnvFollower& follower = echo.GetEnvFollower();
    EXPECT_EQ(follower.GetName(), "EnvFollower");
    EXPECT_FLOAT_EQ(follower.GetParam(EnvFollower::kAttack).GetPlainValue(), 0.001f);
    EXPECT_FLOAT_EQ(follower.GetParam(EnvFollower::kRelease).GetPlainValue(), 0.5f);
}

// Delay targets: free time plus fine offset, or the synced note (limited to 10 ms .. 4 s before
// the triplet/dotted factor); both then held inside 10 ms .. 4 s.
TEST(EffectsTapeEcho, DelayTargetsAreClamped)
{
    struct Case
    {
        float type;
        float time;
        float fine;
        float tempo;
        float entry;
        float width;
        float left;
        float right;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.0f, 10.0f, -50.0f, 120.0f, 0.0f, 0.0f, 480.0f, 480.0f},
        {0.0f, 1000.0f, 50.0f, 120.0f, 0.0f, 0.0f, 50400.0f, 50400.0f},
        {0.0f, 500.0f, 0.0f, 120.0f, 0.0f, 1.0f, 24000.0f, 28800.0f},
        {0.0f, 1000.0f, 0.0f, 120.0f, 0.0f, 1.0f, 48000.0f, 57600.0f},
        {1.0f, 10.0f, 0.0f, 100.0f, 8.0f, 0.0f, 192000.0f, 192000.0f}, // 19.2 s: 4 s
        {3.0f, 10.0f, 0.0f, 100.0f, 8.0f, 0.0f, 192000.0f, 192000.0f}, // dotted 6 s: 4 s
        {2.0f, 10.0f, 0.0f, 120.0f, 3.0f, 0.0f, 16000.0f, 16000.0f},   // triplet quarter
        {1.0f, 10.0f, 0.0f, 0.0f, 3.0f, 0.0f, 192000.0f, 192000.0f},   // no tempo
        {1.0f, 10.0f, 0.0f, nan, 3.0f, 0.0f, 28800.0f, 28800.0f},      // last tempo, 100
        {1.0f, 10.0f, -20.0f, 120.0f, 0.0f, 0.0f, 2040.0f, 2040.0f},   // 1/32 - 20 ms
        {1.0f, 10.0f, -50.0f, 240.0f, 0.0f, 0.0f, 480.0f, 480.0f},     // 1/32 - 50 ms
    };
    for (const Case& c : cases)
    {
        SpaceEchoLite echo;
        echo.SetParamValue(SpaceEchoLite::kDelayTimeType, c.type);
        echo.SetParamValue(SpaceEchoLite::kDelayTime, c.time);
        echo.SetParamValue(SpaceEchoLite::kDelayTimeFine, c.fine);
        echo.SetParamValue(SpaceEchoLite::kDelayTimeSynced, c.entry);
        echo.SetParamValue(SpaceEchoLite::kStereoWidth, c.width);
        EffectBench bench({.sampleRate = 48000.0f, .tempo = c.tempo});
        bench.Initialize(echo);
        const RenderResult out = bench.Render(echo, {InputChannel::Audio(tb::Noise(480, 1))});
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", " << c.time << " + " << c.fine
                                          << " ms, " << c.tempo << " bpm, entry " << c.entry);
        EXPECT_NEAR(echo.GetDelayTarget(0), c.left, 0.05f);
        EXPECT_NEAR(echo.GetDelayTarget(1), c.right, 0.05f);
        // The first block starts the tape at the target speed.
        EXPECT_NEAR(echo.GetTransport().GetCurrentDelay(0), c.left, 0.05f);
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    }
}

// The tape slows down over about 2 s (lengthening) and speeds up over about 1 s: e^-5 of the
// step is left after those times.
TEST(EffectsTapeEcho, TapeSpeedGlidesSlowerWhenLengthening)
{
    struct Case
    {
        float from;
        float to;
        double seconds;
    };
    const Case cases[] = {{300.0f, 600.0f, 2.0}, {600.0f, 300.0f, 1.0}};
    for (const Case& c : cases)
    {
        const float sr = 48000.0f;
        SpaceEchoLite echo;
        MakeEcho(echo, c.from);
        EffectBench bench({.sampleRate = sr});
        bench.Initialize(echo);
        bench.Render(echo, {InputChannel::Audio(tb::Noise(4800, 2))});
        echo.SetParamValue(SpaceEchoLite::kDelayTime, c.to);
        const float target = c.to * 48.0f;
        const float step = std::fabs(c.to - c.from) * 48.0f;
        size_t reached = 0;
        tb::RenderOptions options;
        options.beforeBlock = [&](Module&, size_t inFirst)
        {
            const float remaining = std::fabs(echo.GetTransport().GetCurrentDelay(0) - target);
            if (reached == 0 && remaining < std::exp(-5.0f) * step)
                reached = inFirst;
        };
        bench.Render(echo, {InputChannel::Audio(tb::Noise(9 * 24000, 3))}, options);
        EXPECT_NEAR(static_cast<double>(reached) / static_cast<double>(sr), c.seconds,
                    0.01 * c.seconds)
            << c.from << " -> " << c.to << " ms";
        // It lands exactly once the distance is below its first step.
        EXPECT_EQ(echo.GetTransport().GetCurrentDelay(0), echo.GetDelayTarget(0));
    }
}

// Lag (within inExpected +- inWindow) at which inOutput best matches the burst at the start of
// inInput.
long BurstLag(std::span<const float> inInput, size_t inBurst, std::span<const float> inOutput,
              long inExpected, long inWindow)
{
    long best = 0;
    double bestValue = -1.0;
    for (long lag = inExpected - inWindow; lag <= inExpected + inWindow; ++lag)
    {
        double sum = 0.0;
        for (size_t i = 0; i < inBurst; ++i)
            sum += static_cast<double>(inInput[i]) *
                   static_cast<double>(inOutput[i + static_cast<size_t>(lag)]);
        if (sum > bestValue)
        {
            bestValue = sum;
            best = lag;
        }
    }
    return best;
}

// The echo of a burst comes back at the delay time (give or take the wow and the filters).
TEST(EffectsTapeEcho, EchoArrivesAtTheDelayTime)
{
    for (const float sr : tb::kEffectSampleRates)
    {
        for (const float ms : {60.0f, 300.0f})
        {
            SpaceEchoLite echo;
            MakeEcho(echo, ms);
            const auto burst = static_cast<size_t>(0.02f * sr);
            std::vector<float> input = tb::Noise(burst, 4);
            input.resize(static_cast<size_t>((0.05f + 0.0012f * ms) * sr), 0.0f);
            EffectBench bench({.sampleRate = sr});
            bench.Initialize(echo);
            const RenderResult out = bench.Render(echo, {InputChannel::Audio(input)});
            const auto expected = static_cast<long>(ms * 0.001f * sr);
            const auto window = static_cast<long>(0.005f * sr);
            const long lag = BurstLag(input, burst, out.Channel(0), expected, window);
            EXPECT_NEAR(static_cast<double>(lag), static_cast<double>(expected),
                        0.0005 * static_cast<double>(sr))
                << ms << " ms at " << sr;
            EXPECT_GT(tb::Rms(out.Channel(0)), 1e-3) << ms << " ms at " << sr;
            EXPECT_EQ(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.0)
                << "a mono input is recorded on both tapes";
        }
    }
}

TEST(EffectsTapeEcho, DryWetEnds)
{
    const std::vector<float> noise = tb::Noise(24000, 5);
    SpaceEchoLite dry;
    MakeEcho(dry, 300.0f, 0.8f);
    dry.SetParamValue(SpaceEchoLite::kDryWet, 0.0f);
    EffectBench bench;
    bench.Initialize(dry);
    const RenderResult dryOut =
        bench.Render(dry, {InputChannel::Audio(noise), InputChannel::Audio(noise)});
    EXPECT_EQ(tb::MaxDifference(dryOut.Channel(0), noise), 0.0);
    EXPECT_EQ(tb::MaxDifference(dryOut.Channel(1), noise), 0.0);

    SpaceEchoLite wet;
    MakeEcho(wet, 300.0f, 0.8f);
    bench.Initialize(wet);
    const RenderResult wetOut =
        bench.Render(wet, {InputChannel::Audio(noise), InputChannel::Audio(noise)});
    // No dry path: silent until the tape brings the first echo.
    EXPECT_EQ(tb::Peak(std::span<const float>(wetOut.Channel(0)).first(12000)), 0.0);
    EXPECT_GT(tb::Rms(wetOut.Tail(0, 15000)), 1e-3);
}

// At the largest intensity the loop gain exceeds 1: the repeats run into the saturator and keep
// going without growing past it.
TEST(EffectsTapeEcho, HighestIntensityOscillatesWithinBounds)
{
    const float sr = 48000.0f;
    std::vector<float> input = tb::Noise(4800, 6);
    input.resize(10 * 48000, 0.0f);
    const auto render = [&](float inIntensity)
    {
        SpaceEchoLite echo;
        MakeEcho(echo, 120.0f, inIntensity);
        EffectBench bench({.sampleRate = sr});
        bench.Initialize(echo);
        return bench.Render(echo, {InputChannel::Audio(input), InputChannel::Audio(input)});
    };
    const RenderResult loud = render(1.2f);
    for (uint32_t c = 0; c < 2; ++c)
    {
        EXPECT_TRUE(tb::IsHealthy(loud.Channel(c), 1.0));
        const std::vector<double> levels = tb::WindowedRms(loud.Channel(c), 48000);
        EXPECT_GT(levels.back(), 0.01) << "still oscillating at the end";
        EXPECT_LT(tb::ToDb(levels.back()) - tb::ToDb(levels[5]), 3.0) << "bounded";
    }
    const RenderResult fading = render(0.6f);
    EXPECT_LT(tb::Rms(fading.Tail(0, 9 * 48000)), 1e-5);
}

TEST(EffectsTapeEcho, PingPongRouting)
{
    const std::vector<float> noise = tb::Noise(48000, 7);
    const std::vector<float> silence(noise.size(), 0.0f);
    SpaceEchoLite echo;
    MakeEcho(echo, 100.0f, 0.5f);
    echo.SetParamValue(SpaceEchoLite::kDelayType, 1.0f);
    EffectBench bench;
    bench.Initialize(echo);
    const RenderResult centred =
        bench.Render(echo, {InputChannel::Audio(noise), InputChannel::Audio(silence)});
    EXPECT_EQ(tb::MaxDifference(centred.Channel(0), centred.Channel(1)), 0.0);
    EXPECT_GT(tb::Rms(centred.Channel(0)), 1e-3);
    EXPECT_EQ(echo.GetTransport().GetHeadBumpOffset(1), 0.0f);
    EXPECT_GT(echo.GetTransport().GetHeadBumpOffset(0), 0.0f);
}

TEST(EffectsTapeEcho, PeakMeterFollowsTheRecordingLevel)
{
    SpaceEchoLite echo;
    MakeEcho(echo, 100.0f);
    EffectBench bench;
    bench.Initialize(echo);
    bench.Render(echo, {InputChannel::Audio(tb::Noise(9600, 8, 1.0))});
    EXPECT_EQ(echo.GetParamNormalized(SpaceEchoLite::kPeakMeter), 1.0f);
    bench.Render(echo, {InputChannel::Audio(std::vector<float>(3 * 48000, 0.0f))});
    EXPECT_EQ(echo.GetParamNormalized(SpaceEchoLite::kPeakMeter), 0.0f);
}

// Wow and flutter slow down as the tape does; the head losses follow the speed tables.
TEST(EffectsTapeEcho, TransportFollowsTheTapeSpeed)
{
    struct Case
    {
        float ms;
        float wowRate;
        float cutoff5;
        float cutoff6;
    };
    const Case cases[] = {
        {60.0f, 7.6362f, 16000.0f, 16100.0f},    {110.0f, 4.6497f, 16000.0f, 7000.0f},
        {124.0f, 3.8135f, 15619.05f, 6238.095f}, {173.0f, 0.88671f, 14500.0f, 5000.0f},
        {175.0f, 0.83399f, 14500.0f, 5000.0f},   {1000.0f, 0.001f, 14500.0f, 5000.0f},
    };
    for (const Case& c : cases)
    {
        SpaceEchoLite echo;
        MakeEcho(echo, c.ms);
        EffectBench bench;
        bench.Initialize(echo);
        bench.Render(echo, {InputChannel::Audio(tb::Noise(480, 9))});
        const TapeEchoTransport& transport = echo.GetTransport();
        EXPECT_NEAR(transport.GetWowRate(), c.wowRate, 1e-3f * c.wowRate) << c.ms;
        EXPECT_NEAR(transport.GetFlutterRate(), c.wowRate / 7.0f, 1e-3f * c.wowRate) << c.ms;
        EXPECT_NEAR(transport.GetCutoff5(0), c.cutoff5, 0.01f) << c.ms;
        EXPECT_NEAR(transport.GetCutoff6(0), c.cutoff6, 0.01f) << c.ms;
    }
    const TapeEchoTransport::SpeedTables& tables = TapeEchoTransport::GetSpeedTables();
    EXPECT_FLOAT_EQ(tables.cutoff5[103], 14500.0f);
    EXPECT_FLOAT_EQ(tables.q6[0], 0.49f);
    EXPECT_NEAR(tables.cutoff6[5], 15790.65f + 4.0f * (12800.0f - 15790.65f) / 10.0f, 0.01f);
}

TEST(EffectsTapeEcho, InstancesWobbleDifferently)
{
    SpaceEchoLite first;
    SpaceEchoLite second;
    first.Initialize(48000.0f, 48);
    second.Initialize(48000.0f, 48);
    EXPECT_NE(first.GetTransport().GetWowPhase(0), second.GetTransport().GetWowPhase(0));
    const TapeEchoTransport& t = first.GetTransport();
    EXPECT_FLOAT_EQ(t.GetWowAmplitude(0), 50.0f);
    EXPECT_NEAR(t.GetWowAmplitude(1), std::pow(10.0f, (19.0f - 53.0f * std::log10(2.0f)) * 0.05f),
                1e-5f);
    EXPECT_FLOAT_EQ(t.GetFlutterAmplitude(0), 8.3725f);
    EXPECT_EQ(t.GetFlutterAmplitude(2), 0.0f);
}

// Tone and head-loss filters above Nyquist (20 kHz and 16 kHz at a 24 kHz rate) are held below
// it.
TEST(EffectsTapeEcho, FiltersAboveNyquistStayStable)
{
    for (const float sr : {24000.0f, 16000.0f})
    {
        SpaceEchoLite echo;
        MakeEcho(echo, 60.0f, 1.0f);
        echo.SetParamValue(SpaceEchoLite::kHPFreq, 10000.0f);
        EffectBench bench({.sampleRate = sr});
        bench.Initialize(echo);
        const std::vector<float> noise = tb::Noise(static_cast<size_t>(2 * sr), 10);
        const RenderResult out = bench.Render(echo, {InputChannel::Audio(noise)});
        EXPECT_TRUE(tb::IsHealthy(out.Channel(0), 10.0)) << sr;
        EXPECT_TRUE(tb::IsHealthy(out.Channel(1), 10.0)) << sr;
    }
}
} // namespace
} // namespace Talvesk::dsp
