/*
 * Tests an octaver made of two pitch-shifting delay voices, first through its parameter tables and
 * then through rendered audio. Parameter ids run through voice one, voice two and then the
 * octaver's own entries; some own entries are copied to both voices at once, while pitch, detune
 * and feedback are checked after a block has been rendered. Mode 0 is compared with a single
 * delay, and modes 1 and 2 give the voices shifts that add up to an octave up or down. Most audio
 * tests start from MakeEcho, which fixes the settings that would otherwise colour the echoes.
 */
#include "processorsdk/tools/dsp/effects/OctaverDelay.h"

#include "processorsdk/tests/support/EffectBench.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
namespace tb = Talvesk::Test;
using tb::EffectBench;
using tb::InputChannel;
using tb::RenderResult;
using PSD = PitchShiftDelay;

constexpr float kRate = 48000.0f;
// Offset from a parameter id of the first voice to the same parameter of the second. Voice one
// starts at id 0, so its ids need no offset.
constexpr uint32_t kV2 = OctaverDelay::kSecondVoice;

// Free delay, no shift, detune or offset, filters open.
void MakeEcho(OctaverDelay& ioOctaver, float inDelayMs, float inFeedback, float inDryWet)
{
    ioOctaver.SetParamValue(OctaverDelay::kDelayTimeMs, inDelayMs);
    ioOctaver.SetParamValue(OctaverDelay::kPitchShift, 0.0f);
    ioOctaver.SetParamValue(OctaverDelay::kDetune, 0.0f);
    ioOctaver.SetParamValue(OctaverDelay::kDelayOffset, 0.0f);
    ioOctaver.SetParamValue(OctaverDelay::kHPFreq, 20.0f);
    ioOctaver.SetParamValue(OctaverDelay::kLPFreq, 20000.0f);
    ioOctaver.SetParamValue(OctaverDelay::kFeedback, inFeedback);
    // At 0.5 both dry and wet are at full level and at 1.0 the echoes are heard alone, so the
    // callers choose this value by whether the input should appear in the output.
    ioOctaver.SetParamValue(OctaverDelay::kDryWet, inDryWet);
}

// Takes an id in the voice's own numbering, not in the octaver's, and returns the value in real
// units such as semitones.
float VoicePlain(PitchShiftDelay& ioVoice, uint32_t inId)
{
    return ioVoice.GetParam(inId).GetPlainValue();
}

// Renders exactly one block. That is enough to make the octaver hand its pitch, detune and
// feedback settings to the voices, which can then be read back.
void RenderSilentBlock(OctaverDelay& ioOctaver, EffectBench& ioBench)
{
    const std::vector<float> silence(ioBench.BlockSize(), 0.0f);
    ioBench.Render(ioOctaver, {InputChannel::Audio(silence), InputChannel::Audio(silence)});
}

TEST(EffectsOctaver, IdentifiersNamesAndMappings)
{
    OctaverDelay octaver;
    // 47 is two voices of 16 parameters each plus 15 of the octaver's own. A different count would
    // shift the ids below, so the test stops here if it fails.
    ASSERT_EQ(OctaverDelay::kParameterCount, 47u);
    EXPECT_EQ(static_cast<uint32_t>(OctaverDelay::kMode), 32u);
    struct NameCase
    {
        uint32_t id;
        const char* name;
    };
    const NameCase names[] = {
        {0, "OctaverDelay_PitchShiftDelay1_Stereo"},
        {15, "OctaverDelay_PitchShiftDelay1_ModPitchShiftConnected"},
        {16, "OctaverDelay_PitchShiftDelay2_Stereo"},
        {20, "OctaverDelay_PitchShiftDelay2_PitchShift"},
        {32, "OctaverDelay_Mode"},
        {34, "OctaverDelay_DryWet"},
        {46, "OctaverDelay_Detune"},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(tb::ParamName(octaver, c.id), c.name);

    // Lists the 15 own parameters. OwnIndex turns an id in the full numbering into the position
    // that GetOwnParam expects.
    const tb::ExpectedParam cases[] = {
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kMode),
         .name = "Mode",
         .kind = 18,
         .min = 0.0f,
         .max = 2.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kStereo),
         .name = "Stereo",
         .kind = 0,
         .min = 0.0f,
         .max = 1.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kDryWet),
         .name = "DryWet",
         .kind = 0,
         .min = 0.0f,
         .max = 1.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kDelayTimeMs),
         .name = "DelayTimeMs",
         .kind = 1,
         .min = 1.0f,
         .max = 2000.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kDelayTimeSynced),
         .name = "DelayTimeSynced",
         .kind = 18,
         .min = 0.0f,
         .max = 8.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kFeedback),
         .name = "Feedback",
         .kind = 0,
         .min = 0.0f,
         .max = 1.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kPitchShift),
         .name = "PitchShift",
         .kind = 1,
         .min = -24.0f,
         .max = 24.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kWindow),
         .name = "Window",
         .kind = 18,
         .min = 0.0f,
         .max = 2.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kSpray),
         .name = "Spray",
         .kind = 4,
         .min = 0.0f,
         .max = 500.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kHPFreq),
         .name = "HPFreq",
         .kind = 4,
         .min = 20.0f,
         .max = 10000.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kLPFreq),
         .name = "LPFreq",
         .kind = 4,
         .min = 250.0f,
         .max = 20000.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kMidiSync),
         .name = "MidiSync",
         .kind = 0,
         .min = 0.0f,
         .max = 1.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kRateSyncedType),
         .name = "RateSyncedType",
         .kind = 18,
         .min = 0.0f,
         .max = 2.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kDelayOffset),
         .name = "DelayOffset",
         .kind = 1,
         .min = -20.0f,
         .max = 20.0f},
        {.index = OctaverDelay::OwnIndex(OctaverDelay::kDetune),
         .name = "Detune",
         .kind = 1,
         .min = -100.0f,
         .max = 100.0f},
    };
    // The return type is spelled out because a lambda with a deduced type would return a copy of
    // the parameter instead of a reference to it.
    const auto own = [&](uint32_t inOwn) -> const ModuleParam&
    { return octaver.GetOwnParam(inOwn); };
    tb::ExpectParams(own, cases);
    tb::ExpectBuiltFromTable(own, kOctaverDelayParams);

    // The voices as the octaver sets them up.
    EXPECT_EQ(VoicePlain(octaver.SecondVoice(), PSD::kFeedback), 0.0f);
    // The second voice needs a wider range than the user's -24 to 24, because it receives the
    // octave minus the first shift: with a shift of -24 in mode 1 that is 12 + 24 = 36, and with
    // 24 in mode 2 it is -12 - 24 = -36.
    EXPECT_EQ(octaver.SecondVoice().GetParam(PSD::kPitchShift).GetMin(), -36.0f);
    EXPECT_EQ(octaver.SecondVoice().GetParam(PSD::kPitchShift).GetMax(), 36.0f);
    EXPECT_EQ(octaver.FirstVoice().GetParam(PSD::kPitchShift).GetMax(), 24.0f);
    for (PitchShiftDelay* voice : {&octaver.FirstVoice(), &octaver.SecondVoice()})
    {
        EXPECT_EQ(VoicePlain(*voice, PSD::kWindow), 1.0f);
        EXPECT_EQ(VoicePlain(*voice, PSD::kStereo), 1.0f);
    }
}

TEST(EffectsOctaver, LinkedParametersReachBothVoices)
{
    struct Case
    {
        uint32_t own;
        uint32_t child;
        float normalized;
        float plain;
    };
    const Case cases[] = {
        {OctaverDelay::kRateSyncedType, PSD::kRateSyncedType, 1.0f, 2.0f},
        {OctaverDelay::kRateSyncedType, PSD::kRateSyncedType, 0.5f, 1.0f},
        {OctaverDelay::kMidiSync, PSD::kMidiSync, 1.0f, 1.0f},
        {OctaverDelay::kStereo, PSD::kStereo, 0.0f, 0.0f},
    };
    // No bench is involved, so the values must arrive in the voices during SetParamNormalized
    // itself. Both routes are checked, the voice's id within the octaver and the voice object. A
    // normalised 0.5 on a range of 0 to 2 must read as the plain value 1.
    for (const Case& c : cases)
    {
        OctaverDelay octaver;
        octaver.SetParamNormalized(c.own, c.normalized);
        EXPECT_EQ(octaver.GetParamNormalized(c.child), c.normalized) << c.own;
        EXPECT_EQ(octaver.GetParamNormalized(kV2 + c.child), c.normalized) << c.own;
        EXPECT_EQ(VoicePlain(octaver.FirstVoice(), c.child), c.plain) << c.own;
        EXPECT_EQ(VoicePlain(octaver.SecondVoice(), c.child), c.plain) << c.own;
    }
}

TEST(EffectsOctaver, ModeRoutesThePitchesAndTheFeedback)
{
    struct Case
    {
        float mode;
        float shift;
        float first;
        float second;
        float firstFeedback;
    };
    // In mode 0 both voices take the user's shift and the first one gets the feedback. In mode 1
    // the shifts add up to 12 and in mode 2 to -12: a shift of 3 gives 3 and 9, and a shift of 5
    // gives 5 and -17. The voices' own feedback is 0 in those two modes.
    const Case cases[] = {
        {0, 5, 5, 5, 0.6f},   {1, 0, 0, 12, 0.0f},     {1, 3, 3, 9, 0.0f},
        {2, 5, 5, -17, 0.0f}, {2, -24, -24, 12, 0.0f}, {1, 24, 24, -12, 0.0f},
    };
    for (const Case& c : cases)
    {
        OctaverDelay octaver;
        octaver.SetParamValue(OctaverDelay::kMode, c.mode);
        octaver.SetParamValue(OctaverDelay::kPitchShift, c.shift);
        octaver.SetParamValue(OctaverDelay::kFeedback, 0.6f);
        octaver.SetParamValue(OctaverDelay::kDetune, 40.0f);
        EffectBench bench({.sampleRate = kRate});
        bench.Initialize(octaver);
        RenderSilentBlock(octaver, bench);
        EXPECT_EQ(octaver.GetMode(), static_cast<int32_t>(c.mode));
        EXPECT_FLOAT_EQ(VoicePlain(octaver.FirstVoice(), PSD::kPitchShift), c.first) << c.mode;
        EXPECT_FLOAT_EQ(VoicePlain(octaver.SecondVoice(), PSD::kPitchShift), c.second) << c.mode;
        EXPECT_FLOAT_EQ(VoicePlain(octaver.FirstVoice(), PSD::kFeedback), c.firstFeedback);
        EXPECT_FLOAT_EQ(VoicePlain(octaver.SecondVoice(), PSD::kFeedback), 0.0f);
        // Detune is spread in opposite directions, +40 and -40, and this holds in each of the
        // modes.
        EXPECT_FLOAT_EQ(VoicePlain(octaver.FirstVoice(), PSD::kDetune), 40.0f);
        EXPECT_FLOAT_EQ(VoicePlain(octaver.SecondVoice(), PSD::kDetune), -40.0f);
    }
}

TEST(EffectsOctaver, DryWetBalance)
{
    struct Case
    {
        float dryWet;
        double dry;
        double wet;
    };
    // Each side stays at full level over its half of the control and falls linearly over the
    // other: dry is min(1, 2 - 2x) and wet is min(1, 2x). At 0.25 that gives 1.0 and 0.5, at 0.75
    // it gives 0.5 and 1.0.
    const Case cases[] = {
        {0.0f, 1.0, 0.0}, {0.25f, 1.0, 0.5}, {0.5f, 1.0, 1.0}, {0.75f, 0.5, 1.0}, {1.0f, 0.0, 1.0}};
    // Builds a new octaver for each render, so the echoes are the same from run to run and the
    // wet-only result can serve as the reference for the other settings.
    const auto render = [](float inDryWet, const std::vector<InputChannel>& inInputs)
    {
        OctaverDelay octaver;
        MakeEcho(octaver, 50.0f, 0.3f, inDryWet);
        EffectBench bench({.sampleRate = kRate});
        bench.Initialize(octaver);
        return bench.Render(octaver, inInputs);
    };
    const std::vector<float> left =
        tb::Noise(static_cast<size_t>(0.3 * static_cast<double>(kRate)), 51);
    const std::vector<float> right = tb::Noise(left.size(), 52);
    const std::vector<InputChannel> inputs{InputChannel::Audio(left), InputChannel::Audio(right)};
    const RenderResult wetOnly = render(1.0f, inputs);
    for (const Case& c : cases)
    {
        const RenderResult out = render(c.dryWet, inputs);
        for (uint32_t ch = 0; ch < 2; ++ch)
        {
            const std::vector<float>& in = ch == 0 ? left : right;
            double worst = 0.0;
            // Subtracts the expected dry share of the input and the expected wet share of the
            // wet-only render. What remains is the mixing error, and its largest value must be
            // near zero.
            for (size_t i = 0; i < in.size(); ++i)
                worst =
                    std::max(worst, std::fabs(static_cast<double>(out.Channel(ch)[i]) -
                                              c.dry * static_cast<double>(in[i]) -
                                              c.wet * static_cast<double>(wetOnly.Channel(ch)[i])));
            EXPECT_LT(worst, 1e-6) << c.dryWet;
        }
        // With the control at 0 the input must pass bit for bit, which is stricter than the
        // tolerance above.
        if (c.dryWet == 0.0f)
        {
            EXPECT_EQ(tb::MaxDifference(out.Channel(0), left), 0.0);
        }
    }
}

TEST(EffectsOctaver, ModeZeroIsOnePitchShiftDelayWithItsOwnFeedback)
{
    OctaverDelay octaver;
    MakeEcho(octaver, 80.0f, 0.5f, 0.5f); // dry and wet both at full level
    octaver.SetParamValue(OctaverDelay::kPitchShift, 7.0f);
    // The comparison delay gets the same delay, shift, filters and feedback by hand. Settings not
    // written here keep the delay's start values, so the match also depends on the octaver's first
    // voice agreeing with those.
    PitchShiftDelay single;
    single.SetParamValue(PSD::kDelayTimeMs, 80.0f);
    single.SetParamValue(PSD::kPitchShift, 7.0f);
    single.SetParamValue(PSD::kDetune, 0.0f);
    single.SetParamValue(PSD::kDelayOffset, 0.0f);
    single.SetParamValue(PSD::kHPFreq, 20.0f);
    single.SetParamValue(PSD::kLPFreq, 20000.0f);
    single.SetParamValue(PSD::kFeedback, 0.5f);

    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(octaver);
    EffectBench singleBench({.sampleRate = kRate});
    singleBench.Initialize(single);
    const std::vector<float> left = tb::Noise(bench.Frames(0.6), 31);
    const std::vector<float> right = tb::Noise(bench.Frames(0.6), 32);
    const std::vector<InputChannel> inputs{InputChannel::Audio(left), InputChannel::Audio(right)};
    const RenderResult out = bench.Render(octaver, inputs);
    const RenderResult reference = singleBench.Render(single, inputs);
    for (uint32_t c = 0; c < 2; ++c)
    {
        const std::vector<float>& in = c == 0 ? left : right;
        double worst = 0.0;
        // The octaver's output holds the input at full level plus the echoes, so the input is
        // taken off before the comparison with the plain delay, whose output is the echoes alone.
        for (size_t i = 0; i < in.size(); ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(out.Channel(c)[i]) -
                                              static_cast<double>(in[i]) -
                                              static_cast<double>(reference.Channel(c)[i])));
        EXPECT_LT(worst, 1e-6) << c;
    }
}

TEST(EffectsOctaver, ModeOneRepeatsClimbAnOctaveEverySecondEcho)
{
    OctaverDelay octaver;
    MakeEcho(octaver, 400.0f, 0.7f, 1.0f);
    octaver.SetParamValue(OctaverDelay::kMode, 1.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(octaver);
    // The burst lasts 0.25 s and the delay is 0.4 s, so the echoes do not overlap and each can be
    // measured by itself. The 1.8 s of signal leave room for four of them.
    std::vector<float> burst = tb::Sine(440.0, kRate, bench.Frames(1.8), 0.5);
    std::fill(burst.begin() + static_cast<long>(bench.Frames(0.25)), burst.end(), 0.0f);
    const RenderResult out =
        bench.Render(octaver, {InputChannel::Audio(burst), InputChannel::Audio(burst)});

    struct Echo
    {
        double start;
        double frequency;
    };
    // The signal passes the two voices in turn. The first voice has a shift of 0 and the second
    // one of 12, so the pitch doubles on the second and fourth echo and stays put on the third.
    const Echo echoes[] = {{0.4, 440.0}, {0.8, 880.0}, {1.2, 880.0}, {1.6, 1760.0}};
    const size_t span = bench.Frames(0.1);
    std::vector<double> levels;
    for (const Echo& e : echoes)
    {
        // The measured 0.1 s starts 0.07 s into the echo and ends at 0.17 s, clear of both edges
        // of the 0.25 s burst.
        const auto part = std::span(out.Channel(0)).subspan(bench.Frames(e.start + 0.07), span);
        const double peak = tb::MagnitudeSpectrum(part, kRate).FrequencyOfPeak(100.0, 5000.0);
        // Within a quarter of a semitone: each shift puts its lines a window rate apart.
        EXPECT_NEAR(peak, e.frequency, 0.015 * e.frequency) << e.start;
        levels.push_back(tb::Rms(part));
    }
    // The unshifted voice passes its input back at the feedback gain; the shifting voice adds
    // the same feedback gain (and its own window loss) each time it is passed.
    EXPECT_NEAR(levels[2] / levels[1], 0.7, 0.03);
    // The ratio must lie between 0.42 and 0.735: the shifting voice loses some level in its
    // windows on top of the feedback gain, but must not add any beyond a small margin. The fourth
    // echo passes the same voice again, so its ratio to the third should repeat this one.
    EXPECT_LT(levels[1] / levels[0], 0.7 * 1.05);
    EXPECT_GT(levels[1] / levels[0], 0.7 * 0.6);
    EXPECT_NEAR(levels[3] / levels[2], levels[1] / levels[0], 0.05);
}

TEST(EffectsOctaver, SwitchingModeCutsTheTail)
{
    OctaverDelay octaver;
    MakeEcho(octaver, 200.0f, 0.9f, 1.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(octaver);
    std::vector<float> burst = tb::Sine(440.0, kRate, bench.Frames(1.0), 0.5);
    std::fill(burst.begin() + static_cast<long>(bench.Frames(0.1)), burst.end(), 0.0f);
    RenderResult out =
        bench.Render(octaver, {InputChannel::Audio(burst), InputChannel::Audio(burst)});
    // Makes sure there is a tail to cut; without it the silence checked below would prove nothing.
    EXPECT_GT(tb::Rms(out.Tail(0, bench.Frames(0.8))), 0.05);

    octaver.SetParamValue(OctaverDelay::kMode, 2.0f);
    // The bench is not initialised again, so the delay lines still hold the old echoes. With a
    // delay of 0.2 s the next one is due at 1.0 s and lasts 0.1 s, which falls inside these 0.15 s
    // of silent input. An output of exactly zero therefore means the tail was dropped.
    const std::vector<float> silence(bench.Frames(0.15), 0.0f);
    tb::RenderOptions options;
    options.countAllocations = true;
    out = bench.Render(octaver, {InputChannel::Audio(silence), InputChannel::Audio(silence)},
                       options);
    EXPECT_EQ(tb::Peak(out.Channel(0)), 0.0);
    EXPECT_EQ(tb::Peak(out.Channel(1)), 0.0);
    // The restart happens inside the block protocol and allocates nothing.
    if (tb::AllocationCountingAvailable())
    {
        EXPECT_EQ(out.processAllocations, 0u);
    }
}

TEST(EffectsOctaver, StereoOffGivesTheMonoEchoOnBothSides)
{
    OctaverDelay octaver;
    // Fully wet, because the two inputs are different noises and any dry signal would make the
    // outputs differ. Mode 1 brings both voices into play.
    MakeEcho(octaver, 30.0f, 0.3f, 1.0f);
    octaver.SetParamNormalized(OctaverDelay::kStereo, 0.0f);
    octaver.SetParamValue(OctaverDelay::kMode, 1.0f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(octaver);
    const std::vector<float> noise = tb::Noise(bench.Frames(0.3), 41);
    const RenderResult out = bench.Render(
        octaver, {InputChannel::Audio(noise), InputChannel::Audio(tb::Noise(noise.size(), 42))});
    EXPECT_TRUE(tb::IsHealthy(out.Channel(1)));
    EXPECT_EQ(tb::MaxDifference(out.Channel(0), out.Channel(1)), 0.0);
}

TEST(EffectsOctaver, ModulationInputsReachTheVoices)
{
    OctaverDelay octaver;
    MakeEcho(octaver, 100.0f, 0.0f, 0.5f);
    EffectBench bench({.sampleRate = kRate});
    bench.Initialize(octaver);
    const std::vector<float> silence(bench.BlockSize(), 0.0f);
    std::vector<InputChannel> inputs{InputChannel::Audio(silence), InputChannel::Audio(silence)};
    // Connects inputs 3 and 7 and leaves the rest absent. Input 3 carries the constant 0, so the
    // test can tell a connected source that happens to be zero from one that is missing.
    for (uint32_t k = 2; k < 11; ++k)
        inputs.push_back(k == 7   ? InputChannel::Modulation(0.25f)
                         : k == 3 ? InputChannel::Modulation(0.0f)
                                  : InputChannel::Absent());
    bench.Render(octaver, inputs);
    // Pitch: normalised 0.5 (0 semitones) plus 0.25: +12.
    EXPECT_FLOAT_EQ(VoicePlain(octaver.FirstVoice(), PSD::kPitchShift), 12.0f);
    for (PitchShiftDelay* voice : {&octaver.FirstVoice(), &octaver.SecondVoice()})
    {
        // The connection flags must reach both voices. The delay flag is set although its source
        // is 0, while the offset flag stays clear because its input is absent.
        EXPECT_EQ(VoicePlain(*voice, PSD::kModPitchShiftConnected), 1.0f);
        EXPECT_EQ(VoicePlain(*voice, PSD::kModDelayConnected), 1.0f);
        EXPECT_EQ(VoicePlain(*voice, PSD::kModOffsetConnected), 0.0f);
    }
}
} // namespace
} // namespace Talvesk::dsp
