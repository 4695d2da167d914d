/*
 * Checks Wavefolder from its parts up to the whole effect. The static fold curves, their integral
 * and the compensation table are first compared with known values, and the render tests then use
 * the same curves to predict output levels. Most render tests follow one order: configure the
 * parameter ranges, choose a mode, override single parameters, initialise on a 48 kHz bench,
 * render, and read the last samples once the effect has settled. The last test compares alias
 * energy between modes, using a spectrum measure defined beside it.
 */
#include "processorsdk/tools/dsp/effects/Wavefolder.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;

constexpr float kRate = 48000.0f;
constexpr double kPi = 3.14159265358979323846;

// The effect section's set-up: drive 0..48 dB, output gain -24..3 dB, stereo, fully wet.
void ConfigureLikeTheEffectSection(Wavefolder& ioFolder)
{
    // Drive and output gain have a range of 0 to 1 until they are configured here. This has to
    // come before any SetParamValue call that passes them decibels.
    ioFolder.ConfigureParam(Wavefolder::kDrive, 1, 0.0f, 48.0f, 1.0f, 0.5f, false);
    ioFolder.ConfigureParam(Wavefolder::kOutputGain, 1, -24.0f, 3.0f, 1.0f, 0.5f, false);
    // Stereo and wet both default to 0, so without these two lines the folder would run mono and
    // pass the dry signal.
    ioFolder.SetParamNormalized(Wavefolder::kStereo, 1.0f);
    ioFolder.SetParamNormalized(Wavefolder::kWet, 1.0f);
    ioFolder.SetParamValue(Wavefolder::kOutputGain, 0.0f);
}

// Tests fill this by position: triangle, upsample, antiAlias. {true, false, true} is thus the
// triangle fold, anti-aliased but not oversampled.
struct Mode
{
    bool triangle;
    bool upsample;
    bool antiAlias;
};

// Writes all three switches, including the false ones, because oversampling and anti-aliasing
// default to on. A test that skips this call runs the sine fold with both enabled.
void SetMode(Wavefolder& ioFolder, const Mode& inMode)
{
    ioFolder.SetParamValue(Wavefolder::kType, inMode.triangle ? 1.0f : 0.0f);
    ioFolder.SetParamValue(Wavefolder::kUpsmp, inMode.upsample ? 1.0f : 0.0f);
    ioFolder.SetParamValue(Wavefolder::kAntiAl, inMode.antiAlias ? 1.0f : 0.0f);
}

TEST(EffectsWavefolder, ParametersHaveTheirNamesRangesAndDefaults)
{
    // A row ends with minimum, maximum and default. Names are compared as they stand, including
    // the leading e of "eConfFeedbackOn", so renaming a parameter means changing its row.
    const tb::ParamRow cases[] = {
        {Wavefolder::kType, "Type", 0, 0, 1, 0},
        {Wavefolder::kWet, "Wet", 0, 0, 1, 0},
        {Wavefolder::kDrive, "Drive", 0, 0, 1, 0},
        {Wavefolder::kOutputGain, "OutputGain", 0, 0, 1, 0},
        {Wavefolder::kOverload, "Overload", 0, 0, 1, 0},
        {Wavefolder::kStereo, "Stereo", 18, 0, 1, 0},
        {Wavefolder::kUpsmp, "Upsmp", 0, 0, 1, 1},
        {Wavefolder::kAntiAl, "AntiAl", 0, 0, 1, 1},
        {Wavefolder::kAutoComp, "AutoComp", 0, 0, 1, 0},
        {Wavefolder::kConfFeedbackOn, "eConfFeedbackOn", 0, 0, 1, 0},
        {Wavefolder::kConfGainStagingIn, "ConfGainStagingIn", 1, -60, 60, 0},
        {Wavefolder::kConfGainStagingOut, "ConfGainStagingOut", 1, -60, 60, 0},
    };
    Wavefolder folder;
    // A fatal check: with a different count the test stops here, before the rows are used to look
    // parameters up by id.
    ASSERT_EQ(folder.GetNumParams(), 12u);
    tb::ExpectParamTable(
        folder, cases, [&](uint32_t inId) -> ModuleParam& { return folder.GetParam(inId); }, 1e-6f,
        "Wavefolder_");
    tb::ExpectBuiltFromTable([&](uint32_t inId) -> const ModuleParam&
                             { return folder.GetParam(inId); },
                             kWavefolderParams);
}

TEST(EffectsWavefolder, FoldCurveValues)
{
    struct Case
    {
        double x;
        double triangle;
        double integral;
    };
    // The triangle has period 4: it equals x from -1 to 1 and 2 - x from 1 to 3. Its integral from
    // 0 is x * x / 2 up to 1, so at 1.5 it is 0.5 + 0.375 = 0.875. As the mean over a period is
    // zero, the integral repeats too: 997.5 is 249 periods plus 1.5 and gives the same pair, 0.5
    // and 0.875.
    const Case cases[] = {
        {0.0, 0.0, 0.0},     {0.5, 0.5, 0.125},   {1.0, 1.0, 0.5},     {1.5, 0.5, 0.875},
        {2.0, 0.0, 1.0},     {2.5, -0.5, 0.875},  {3.0, -1.0, 0.5},    {4.0, 0.0, 0.0},
        {5.0, 1.0, 0.5},     {-0.5, -0.5, 0.125}, {-1.5, -0.5, 0.875}, {-3.0, 1.0, 0.5},
        {997.5, 0.5, 0.875}, {-998.0, 0.0, 1.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(Wavefolder::TriangleFold(c.x), c.triangle, 1e-12) << c.x;
        EXPECT_NEAR(Wavefolder::TriangleFoldIntegral(c.x), c.integral, 1e-12) << c.x;
    }
    // The sine fold has the period and peaks of the triangle, reaching 1 at x = 1 and returning to
    // 0 at x = 2.
    for (const float x : {0.0f, 0.25f, 0.5f, 1.0f, 1.7f, -2.3f})
        EXPECT_NEAR(Wavefolder::SineFold(x), std::sin(kPi / 2.0 * static_cast<double>(x)), 1e-6)
            << x;

    // The anti-aliased fold is the mean of the fold over the segment; equal ends take the
    // fold at the midpoint.
    struct Segment
    {
        float prev;
        float x;
    };
    // The segments cover a single straight piece, one peak, several turns, and a falling step. For
    // 0.5 to 1.5 the integral gives (0.875 - 0.125) / 1 = 0.75, and for -2 to 3 it gives (0.5 -
    // 1.0) / 5 = -0.1.
    const Segment segments[] = {{0.2f, 0.9f}, {0.5f, 1.5f}, {-2.0f, 3.0f}, {10.3f, 9.1f}};
    for (const Segment& s : segments)
    {
        double sum = 0.0;
        const int steps = 20000;
        // A midpoint sum gives a reference that does not rely on TriangleFoldIntegral. It is exact
        // on the straight pieces, so error arises just in steps that contain a peak or trough.
        for (int i = 0; i < steps; ++i)
            sum += Wavefolder::TriangleFold(static_cast<double>(s.prev) +
                                            static_cast<double>(s.x - s.prev) * (i + 0.5) / steps);
        // The current sample is passed first and the previous one second, the reverse of the order
        // in Segment.
        EXPECT_NEAR(Wavefolder::AntiAliasedTriangleFold(s.x, s.prev), sum / steps, 1e-4)
            << s.prev << " " << s.x;
    }
    // With equal ends the difference quotient would be 0 / 0, so this exercises the midpoint case:
    // the fold of 1.5 is 0.5.
    EXPECT_NEAR(Wavefolder::AntiAliasedTriangleFold(1.5f, 1.5f), 0.5f, 1e-6f);
    EXPECT_TRUE(std::isfinite(Wavefolder::AntiAliasedTriangleFold(1e30f, -1e30f)));
}

TEST(EffectsWavefolder, CompensationTableLookupIsInterpolatedAndClamped)
{
    struct Case
    {
        bool sine;
        float driveDb;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A drive in dB maps to table position (dB + 60) / 3. 0 dB is entry 20; 1.5 dB is position
    // 20.5, halfway between 0 and -2.90761; 4.5 dB is 21.5, the mean of entries 21 and 22. 108 dB
    // is the most that drive (48) and input staging (60) can add up to. NaN is expected to give
    // the lowest entry instead of an invalid index.
    const Case cases[] = {
        {false, 0.0f, 0.0f},
        {true, 0.0f, -3.29832f},
        {false, -60.0f, 54.0938f},
        {true, -60.0f, 53.754f},
        {false, 1.5f, -2.90761f * 0.5f},
        {true, 4.5f, (-5.5241f - 7.00587f) * 0.5f},
        {false, 60.0f, 1.35192f},
        // Beyond the table's span, the position is held at its ends.
        {false, 63.0f, 1.35192f},
        {false, 108.0f, 1.35192f},
        {true, 500.0f, -0.408865f},
        {true, -75.0f, 53.754f},
        {false, -1e9f, 54.0938f},
        {true, nan, 53.754f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Wavefolder::CompensationDb(c.sine, c.driveDb), c.expected, 1e-5f)
            << c.sine << " " << c.driveDb;
    // Every entry belongs to 3 i - 60 dB, and the last repeats the one before.
    for (const bool sine : {false, true})
    {
        const auto& table = Wavefolder::CompensationTable(sine);
        // Exact equality is intended: on a table position the interpolation fraction is zero, so
        // the entry must come back unchanged.
        for (uint32_t i = 0; i < Wavefolder::kCompensationSize; ++i)
            EXPECT_EQ(Wavefolder::CompensationDb(sine, 3.0f * i - 60.0f), table[i]) << i;
        EXPECT_EQ(table[40], table[41]);
    }
}

TEST(EffectsWavefolder, ConstantInputsFoldAsTheCurvesSay)
{
    struct Case
    {
        const char* what;
        Mode mode;
        float input;
        float expected;
    };
    // The sine fold of 0.5 is sin(pi / 2 * 0.5), about 0.7071.
    const float sineHalf = static_cast<float>(std::sin(kPi / 4.0));
    // With a constant input, oversampling and anti-aliasing must not change the settled value, so
    // the plain curve predicts all modes. 2.5 folds to 2 - 2.5 = -0.5, and -3.25 is one period
    // below 0.75.
    const Case cases[] = {
        {"sine fold", {false, false, false}, 0.5f, sineHalf},
        {"sine fold, oversampled", {false, true, false}, 0.5f, sineHalf},
        {"triangle fold", {true, false, false}, 1.5f, 0.5f},
        {"triangle fold, anti-aliased", {true, false, true}, 1.5f, 0.5f},
        {"triangle fold, oversampled and anti-aliased", {true, true, true}, 2.5f, -0.5f},
        {"negative input", {true, false, false}, -3.25f, 0.75f},
    };
    for (const Case& c : cases)
    {
        Wavefolder folder;
        ConfigureLikeTheEffectSection(folder);
        SetMode(folder, c.mode);
        EffectBench bench({.sampleRate = kRate});
        bench.Initialize(folder);
        const std::vector<float> dc = tb::Dc(bench.Frames(0.1), c.input);
        const RenderResult out =
            bench.Render(folder, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
        // The last sample is taken after 0.1 s, when the start-up of the oversampling filters has
        // died away.
        EXPECT_NEAR(out.Channel(0).back(), c.expected, 1e-4f) << c.what;
        EXPECT_NEAR(out.Channel(1).back(), c.expected, 1e-4f) << c.what;
    }
}

TEST(EffectsWavefolder, DriveOutputGainAndStagingSetTheLevels)
{
    // Drive raises the folder input by drive^1.25 and the output falls by drive^-0.25.
    Wavefolder folder;
    // Has to run before the values below are set, since it gives drive and output gain their dB
    // ranges and also resets the output gain to 0 dB.
    ConfigureLikeTheEffectSection(folder);
    SetMode(folder, {true, false, false});
    folder.SetParamValue(Wavefolder::kDrive, 8.0f);
    folder.SetParamValue(Wavefolder::kConfGainStagingIn, 4.0f); // 12 dB in all
    folder.SetParamValue(Wavefolder::kOutputGain, -6.0f);
    folder.SetParamValue(Wavefolder::kConfGainStagingOut, 2.0f); // -4 dB in all
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(folder);
    const float in = 0.1f;
    const std::vector<float> dc = tb::Dc(bench.Frames(0.1), in);
    const RenderResult out =
        bench.Render(folder, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
    // Drive and input staging add in dB: 8 + 4 = 12, a factor of about 3.98. The folder input
    // gains 15 dB, taking 0.1 to 0.562, which is below 1 and so passes the fold unchanged. The
    // output then loses 3 dB for the drive and 4 dB for gain and staging, leaving 8 dB in total,
    // or about 0.251.
    const double drive = std::pow(10.0, 12.0 / 20.0);
    const double pre = static_cast<double>(in) * std::pow(drive, 1.25);
    const double expected =
        Wavefolder::TriangleFold(pre) * std::pow(drive, -0.25) * std::pow(10.0, -4.0 / 20.0);
    EXPECT_NEAR(out.Channel(0).back(), expected, 1e-4);
}

TEST(EffectsWavefolder, NoWetGivesTheInputExactly)
{
    Wavefolder folder;
    ConfigureLikeTheEffectSection(folder);
    folder.SetParamNormalized(Wavefolder::kWet, 0.0f);
    // Maximum drive makes any leak of the wet path obvious. Oversampling is still on by default
    // here, so the exact match also requires that the dry signal is not delayed.
    folder.SetParamValue(Wavefolder::kDrive, 48.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(folder);
    const std::vector<float> left = tb::Noise(bench.Frames(0.2), 21);
    const std::vector<float> right = tb::Noise(bench.Frames(0.2), 22);
    const RenderResult out =
        bench.Render(folder, {InputChannel::Audio(left), InputChannel::Audio(right)});
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), left), 0.0);
    EXPECT_EQ(tb::MaxDifference(out.Channel(1), right), 0.0);
}

TEST(EffectsWavefolder, OverloadHoldsForAboutFiftyMilliseconds)
{
    Wavefolder folder;
    ConfigureLikeTheEffectSection(folder);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(folder);
    EXPECT_EQ(folder.GetHoldLength(), 50u);
    const size_t loud = bench.Frames(0.2);
    // At 0 dB drive the peaks of 1.3 exceed full scale. After the loud part the loop below halves
    // them to 0.65, inside the limit.
    std::vector<float> in = tb::Sine(440.0, kRate, bench.Frames(0.5), 1.3);
    for (size_t i = loud; i < in.size(); ++i)
        in[i] *= 0.5f;
    std::vector<float> overload;
    tb::RenderOptions options;
    // The parameter is sampled ahead of each block, so entry b shows the state left by the blocks
    // before it and entry 0 precedes any audio.
    options.beforeBlock = [&](Module&, size_t)
    { overload.push_back(folder.GetParamNormalized(Wavefolder::kOverload)); };
    bench.Render(folder, {InputChannel::Audio(in), InputChannel::Audio(in)}, options);
    const size_t block = bench.BlockSize();
    // Set within the first loud blocks, held while loud.
    EXPECT_EQ(overload[3], 1.0f);
    // The sine falls inside +-1 between its peaks, so an unbroken run of ones shows that the hold
    // bridges those gaps.
    for (size_t b = 10; b < loud / block; ++b)
        EXPECT_EQ(overload[b], 1.0f) << b;
    // Cleared within one hold period (plus a block) after the input drops inside +-1.
    const size_t clearedBy = (loud + bench.Frames(0.05)) / block + 2;
    for (size_t b = clearedBy; b < overload.size(); ++b)
        EXPECT_EQ(overload[b], 0.0f) << b;
}

TEST(EffectsWavefolder, AutomaticCompensationRampsOverOneBlock)
{
    Wavefolder folder;
    ConfigureLikeTheEffectSection(folder);
    // Oversampling is off because its filters remember past samples, which would smear the switch
    // of fold and spoil the sample-by-sample check of the ramp.
    SetMode(folder, {false, false, false});
    folder.SetParamNormalized(Wavefolder::kAutoComp, 1.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(folder);
    const float in = 0.1f;
    std::vector<float> dc = tb::Dc(bench.Frames(0.05), in);
    RenderResult out = bench.Render(folder, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
    // Sine fold at 0 dB drive: -3.29832 dB of compensation.
    const double sineFold = std::sin(kPi / 2.0 * static_cast<double>(in));
    // The sine fold of 0.1 is about 0.1564, and the compensation factor of about 0.684 brings it
    // down to 0.107.
    EXPECT_NEAR(out.Channel(0).back(), sineFold * std::pow(10.0, -3.29832 / 20.0), 1e-5);

    // Switching to the triangle fold ramps the compensation linearly to 0 dB within a block.
    folder.SetParamValue(Wavefolder::kType, 1.0f);
    // Two blocks: the first contains the ramp and the second shows that the gain then stays put.
    // The folder is not initialised again, because the ramp must start from the compensation left
    // by the first render.
    dc.resize(bench.BlockSize() * 2);
    out = bench.Render(folder, {InputChannel::Audio(dc), InputChannel::Audio(dc)});
    const uint32_t n = bench.BlockSize();
    const double start = std::pow(10.0, -3.29832 / 20.0);
    for (uint32_t i = 0; i < n; ++i)
    {
        // The factor i + 1 means the first sample has already moved one step and the last one
        // reaches exactly 1. Halfway through the block the gain is (0.684 + 1) / 2 = 0.842. The
        // triangle fold leaves 0.1 as it is, so the output is simply the input times this gain.
        const double comp = start + (1.0 - start) * (i + 1.0) / n;
        EXPECT_NEAR(out.Channel(0)[i], static_cast<double>(in) * comp, 1e-6) << i;
    }
    EXPECT_NEAR(out.Channel(0)[2 * n - 1], in, 1e-6);
}

TEST(EffectsWavefolder, DriveBeyondTheTableKeepsTheLastCompensation)
{
    Wavefolder folder;
    ConfigureLikeTheEffectSection(folder);
    SetMode(folder, {true, true, true});
    folder.SetParamNormalized(Wavefolder::kAutoComp, 1.0f);
    folder.SetParamValue(Wavefolder::kDrive, 48.0f);
    // Together with 48 dB of drive this makes 108 dB, far past the table's last position at 60 dB.
    // The folder input rises by 1.25 times that, 135 dB, or a factor of about 5.6 million.
    folder.SetParamValue(Wavefolder::kConfGainStagingIn, 60.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(folder);
    const std::vector<float> noise = tb::Noise(bench.Frames(0.2), 5);
    const RenderResult out =
        bench.Render(folder, {InputChannel::Audio(noise), InputChannel::Audio(noise)});
    EXPECT_TRUE(tb::IsHealthy(out.Channel(0)));
    // The stored compensation is a linear factor, not dB: the last entry of 1.35192 dB becomes
    // about 1.168.
    EXPECT_NEAR(folder.GetLastCompensation(), std::pow(10.0f, 1.35192f / 20.0f), 1e-5f);
}

TEST(EffectsWavefolder, FeedbackSendWritesOnlyOutputsTheOwnerSupplies)
{
    struct Case
    {
        const char* what;
        uint32_t numOutputs;
        std::vector<uint32_t> nullOutputs;
        bool stereo;
    };
    // The cases differ in whether outputs 2 and 3 are missing, present but null, or supplied. The
    // main outputs must be the same in all of them.
    const Case cases[] = {
        {"two outputs, as the effect section has it", 2, {}, true},
        {"four outputs, sends null", 4, {2, 3}, true},
        {"four outputs", 4, {}, true},
        {"four outputs, mono", 4, {}, false},
    };
    for (const Case& c : cases)
    {
        Wavefolder folder;
        ConfigureLikeTheEffectSection(folder);
        SetMode(folder, {true, false, false});
        folder.SetParamNormalized(Wavefolder::kConfFeedbackOn, 1.0f);
        folder.SetParamNormalized(Wavefolder::kStereo, c.stereo ? 1.0f : 0.0f);
        folder.SetParamValue(Wavefolder::kOutputGain, -6.0f);
        EffectBench bench({.sampleRate = kRate});
        bench.Initialize(folder);
        const std::vector<float> in = tb::Dc(bench.Frames(0.05), 0.4f);
        const std::vector<float> back = tb::Dc(bench.Frames(0.05), 1.1f);
        tb::RenderOptions options;
        options.numOutputs = c.numOutputs;
        options.nullOutputs = c.nullOutputs;
        // Inputs 0 and 1 are the signal, 2 and 3 are left absent, and 4 and 5 carry the feedback
        // return. Without the return the fold would give 0.4 instead of 0.5, so the expected
        // values also prove that it was mixed in.
        const RenderResult out = bench.Render(
            folder,
            {InputChannel::Audio(in), InputChannel::Audio(in), InputChannel::Absent(),
             InputChannel::Absent(), InputChannel::Audio(back), InputChannel::Audio(back)},
            options);
        // The return is added before the fold: T(0.4 + 1.1) = 0.5.
        const double gain = std::pow(10.0, -6.0 / 20.0);
        EXPECT_NEAR(out.Channel(0).back(), 0.5 * gain, 1e-5) << c.what;
        EXPECT_NEAR(out.Channel(1).back(), 0.5 * gain, 1e-5) << c.what;
        // Outputs 2 and 3 can be read just when the case supplies both. They carry the folded
        // signal before the output gain, so 0.5 is expected there against about 0.25 on the main
        // outputs, and in mono both sends are still filled.
        if (c.numOutputs == 4 && c.nullOutputs.empty())
        {
            EXPECT_NEAR(out.Channel(2).back(), 0.5, 1e-5) << c.what;
            EXPECT_NEAR(out.Channel(3).back(), 0.5, 1e-5) << c.what;
        }
    }
}

TEST(EffectsWavefolder, MonoWritesItsResultToBothOutputs)
{
    Wavefolder folder;
    ConfigureLikeTheEffectSection(folder);
    // Must follow the set-up call, which switches stereo on.
    folder.SetParamNormalized(Wavefolder::kStereo, 0.0f);
    folder.SetParamValue(Wavefolder::kDrive, 20.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(folder);
    const std::vector<float> left = tb::Noise(bench.Frames(0.1), 1);
    // The right input is different noise, so equal outputs cannot come from equal inputs. It is a
    // temporary that lives until the end of this statement, which covers the whole Render call.
    const RenderResult out = bench.Render(
        folder, {InputChannel::Audio(left), InputChannel::Audio(tb::Noise(left.size(), 2))});
    EXPECT_EQ(folder.GetChannelCount(), 1u);
    EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.0);
}

// Energy outside the bins of the harmonics of inFundamental, relative to the whole.
double AliasShareDb(std::span<const float> inSignal, double inFundamental)
{
    const tb::Spectrum spectrum = tb::MagnitudeSpectrum(inSignal, kRate);
    double total = 0.0;
    double alias = 0.0;
    // Bin 0 is skipped so that a constant offset counts neither as signal nor as alias.
    for (size_t k = 1; k < spectrum.mMagnitude.size(); ++k)
    {
        const double f = k * spectrum.mBinHz;
        const double m2 = spectrum.mMagnitude[k] * spectrum.mMagnitude[k];
        total += m2;
        const double harmonic = f / inFundamental;
        // The distance to the nearest harmonic is converted back to Hz, and four bins on either
        // side are allowed for spectral leakage. With a fundamental of 1237 Hz, 3000 Hz is 2.425
        // harmonics, 526 Hz from the second, and so counts as alias.
        if (std::fabs(harmonic - std::round(harmonic)) * inFundamental > 4.0 * spectrum.mBinHz)
            alias += m2;
    }
    return 10.0 * std::log10(alias / total);
}

TEST(EffectsWavefolder, OversamplingAndAntiAliasingLowerTheAliases)
{
    // Folded hard, the harmonics pass Nyquist many times over; this fundamental puts their
    // aliases between the harmonic lines.
    const double fundamental = 1237.0;
    std::vector<double> shares;
    // The order matters because the checks below compare neighbouring results by index: plain,
    // then anti-aliased, then oversampled as well.
    for (const Mode mode :
         {Mode{true, false, false}, Mode{true, false, true}, Mode{true, true, true}})
    {
        Wavefolder folder;
        ConfigureLikeTheEffectSection(folder);
        SetMode(folder, mode);
        // 18 dB of drive raises the input by 22.5 dB, taking the 0.9 peak to about 12, so the
        // signal runs through several folds in each half period.
        folder.SetParamValue(Wavefolder::kDrive, 18.0f);
        EffectBench bench({.sampleRate = kRate});
        bench.Initialize(folder);
        const std::vector<float> sine = tb::Sine(fundamental, kRate, bench.Frames(0.4), 0.9);
        const RenderResult out =
            bench.Render(folder, {InputChannel::Audio(sine), InputChannel::Audio(sine)});
        // The last 0.1 s of 0.4 s is analysed, which keeps the start-up transient out of the alias
        // sum.
        shares.push_back(AliasShareDb(out.Tail(0, bench.Frames(0.1)), fundamental));
    }
    // Measured: about -15 dB plain, -20 dB anti-aliased, -31 dB oversampled as well.
    EXPECT_LT(shares[1], shares[0] - 3.0);
    EXPECT_LT(shares[2], shares[1] - 6.0);
}
} // namespace
} // namespace Talvesk::dsp
