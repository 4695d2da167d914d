// The distortion stage and container: type switching, the overdrive's level compensation and
// output gain, the input gain around the mix, filter modes, the dark low-pass and the DC blocker
// of the wet signal; and the two channel adapters.
#include "processorsdk/tests/section/SectionTestSupport.h"
#include "processorsdk/tools/engine/IOSubset.h"
#include "processorsdk/tools/instrument/effects/DistoContainer.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace Talvesk::SectionTest
{
namespace
{
namespace tb = ::Talvesk::Test;
using Processor::DistoContainer;
using Processor::DistoDefaultFilterModes;
using Processor::DistoVariant;
using Container = DistoContainer<DistoDefaultFilterModes>;

// Renders short signals through the distortion stage, the container around it and the two channel
// adapters, and compares samples, levels or handed-over pointers with expected values. Most stage
// and container tests build a fresh object, set parameters, call Initialize and then send the
// signal through RenderLeft. Tests that change a running module set the parameter, render a silent
// block and read the state afterwards. The adapter tests wrap AdapterProbe, which records the
// inputs, flags and outputs it receives.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

// Plays one signal into inputs 0 and 1 and collects output 0, so inInputs must be at least 2.
// Samples after the last whole block are dropped: 100 samples in give 96 out, which is why callers
// that compare whole vectors pass multiples of kBlock.
std::vector<float> RenderLeft(dsp::Module& ioModule, uint32_t inInputs,
                              const std::vector<float>& inSignal)
{
    Channels in(inInputs, kBlock);
    Channels out(2, kBlock);
    std::vector<float> result;
    for (size_t b = 0; b < inSignal.size() / kBlock; ++b)
    {
        for (uint32_t i = 0; i < kBlock; ++i)
            in[0][i] = in[1][i] = inSignal[b * kBlock + i];
        // Refilled before every block, so a module that skips writing output 0 leaves NaN in the
        // result and the later checks fail.
        out.Fill(0, std::nanf(""));
        RunBlock(ioModule, in, out);
        result.insert(result.end(), out[0], out[0] + kBlock);
    }
    return result;
}

// A zero-mean pulse of one quarter duty: no half-wave symmetry, so a symmetric shaper turns it
// into an offset.
std::vector<float> QuarterPulse(double inFrequency, size_t inLength, float inAmplitude)
{
    // For an amplitude of 0.5 the pulse is 0.375 for a quarter of the period and -0.125 for the
    // rest: 0.25 * 0.375 - 0.75 * 0.125 = 0. inAmplitude is the distance between the two levels,
    // not the peak.
    std::vector<float> pulse(inLength);
    const double period = static_cast<double>(kRate) / inFrequency;
    for (size_t i = 0; i < inLength; ++i)
    {
        const double phase = std::fmod(static_cast<double>(i), period) / period;
        pulse[i] = phase < 0.25 ? 0.75f * inAmplitude : -0.25f * inAmplitude;
    }
    return pulse;
}

// Sums in double so that rounding over tens of thousands of samples stays below the offsets being
// tested. An empty span would divide 0 by 0 and give NaN.
double Mean(std::span<const float> inSignal)
{
    double sum = 0.0;
    for (const float x : inSignal)
        sum += static_cast<double>(x);
    return sum / static_cast<double>(inSignal.size());
}

TEST(SectionDistortionStage, TypeNumbersSelectEngineAndAlgorithm)
{
    struct Row
    {
        uint32_t type;
        uint32_t engine;
        float algorithm; // -1: the multi-distortion's algorithm is not touched
    };
    // The algorithm number counts the types in order but skips 0, 3 and 9, which have engines of
    // their own. So type 2 gives 1, type 4 gives 4 - 2 = 2, type 8 gives 6, and types 10 and 15,
    // past all three, give 7 and 12.
    const Row rows[] = {
        {0, DistoVariant::kOverdrive, -1.0f},  {3, DistoVariant::kWaveshaper, -1.0f},
        {9, DistoVariant::kWavefolder, -1.0f}, {1, DistoVariant::kMultiDist, 0.0f},
        {2, DistoVariant::kMultiDist, 1.0f},   {4, DistoVariant::kMultiDist, 2.0f},
        {8, DistoVariant::kMultiDist, 6.0f},   {10, DistoVariant::kMultiDist, 7.0f},
        {15, DistoVariant::kMultiDist, 12.0f}};
    DistoVariant stage;
    stage.Initialize(kRate, kBlock);
    const std::vector<float> silence(kBlock, 0.0f);
    for (const Row& row : rows)
    {
        SCOPED_TRACE("type " + std::to_string(row.type));
        const float before = FindRecord(stage, DistoVariant::kMultiDistFirst + 1)->GetPlainValue();
        stage.SetParamValue(DistoVariant::kInternalDistoType, static_cast<float>(row.type));
        RenderLeft(stage, 8, silence);
        EXPECT_EQ(stage.GetActiveModuleIndex(), row.engine);
        const float algorithm =
            FindRecord(stage, DistoVariant::kMultiDistFirst + 1)->GetPlainValue();
        EXPECT_FLOAT_EQ(algorithm, row.algorithm < 0.0f ? before : row.algorithm);
    }
}

TEST(SectionDistortionStage, TwoMultiDistortionTypesCauseNoFade)
{
    DistoVariant stage;
    stage.SetParamNormalized(DistoVariant::kFirstVariantId + DistoVariant::kFadeOnModuleChange,
                             1.0f);
    stage.SetParamValue(DistoVariant::kInternalDistoType, 1.0f);
    stage.Initialize(kRate, kBlock);
    // The first block moves from the default engine to the multi-distortion (a fade).
    const std::vector<float> tone = tb::Sine(200.0, kRate, kBlock * 60, 0.5);
    RenderLeft(stage, 8, tone);
    EXPECT_EQ(stage.GetActiveModuleIndex(), DistoVariant::kMultiDist);
    stage.SetParamValue(DistoVariant::kInternalDistoType, 2.0f);
    RenderLeft(stage, 8, tone);
    // Current and target both at exactly 1 mean that no fade is under way. Types 1 and 2 share an
    // engine and differ in its algorithm, so the module index stays the same across the change.
    EXPECT_EQ(stage.GetModuleFade().current, 1.0f);
    EXPECT_EQ(stage.GetModuleFade().target, 1.0f);
    EXPECT_EQ(stage.GetActiveModuleIndex(), DistoVariant::kMultiDist);
}

TEST(SectionDistortionStage, OverdriveAutoGainAttenuatesAbove0_5EvenWhenBypassed)
{
    const std::vector<float> tone = tb::Sine(200.0, kRate, kBlock * 10, 0.5);
    // Each call builds its own stage, so two renders start from the same state and can be compared
    // sample by sample. Copy-on-bypass is on throughout, which makes a bypassed stage pass its
    // input on.
    const auto render = [&](float inAutoGain, bool inBypassed)
    {
        DistoVariant stage;
        stage.SetParamValue(DistoVariant::kInternalDistoType, 0.0f);
        stage.SetParamNormalized(DistoVariant::kAutoGain, inAutoGain);
        stage.SetParamNormalized(DistoVariant::kOverdriveFirst + 3, 1.0f); // "Level"
        stage.SetParamNormalized(DistoVariant::kFirstVariantId + DistoVariant::kBypass,
                                 inBypassed ? 1.0f : 0.0f);
        stage.SetParamNormalized(DistoVariant::kFirstVariantId + DistoVariant::kCopyOnBypass, 1.0f);
        stage.Initialize(kRate, kBlock);
        return RenderLeft(stage, 8, tone);
    };
    // "AutoGain" reaches no overdrive parameter, so its only effect there is the -12 dB.
    const std::vector<float> plain = render(0.0f, false);
    // A value of exactly 0.5 still counts as off and must give identical samples, while 0.51
    // already brings the whole -12 dB: 10^(-12/20) = 0.251189.
    const std::vector<float> atHalf = render(0.5f, false);
    const std::vector<float> above = render(0.51f, false);
    ASSERT_TRUE(tb::AllFinite(plain));
    // Silence would satisfy the comparisons below, as 0 equals 0 * 0.251189, so the reference
    // render has to carry signal.
    EXPECT_GT(tb::Rms(plain), 0.01);
    for (size_t i = 0; i < plain.size(); ++i)
    {
        ASSERT_EQ(atHalf[i], plain[i]) << "sample " << i;
        ASSERT_FLOAT_EQ(above[i], plain[i] * 0.251189f) << "sample " << i;
    }
    // Bypassed (copying), the input itself is attenuated.
    const std::vector<float> bypassed = render(0.51f, true);
    for (size_t i = 0; i < tone.size(); ++i)
        ASSERT_FLOAT_EQ(bypassed[i], tone[i] * 0.251189f) << "sample " << i;
    const std::vector<float> bypassedOff = render(0.0f, true);
    EXPECT_EQ(bypassedOff, tone);
}

// "OutputGain" is a gain in dB for the overdrive as for the other engines: its level follows it
// 1 dB per dB, it still sounds at the -24 dB minimum, and a value set before the start holds
// from the first block on.
TEST(SectionDistortionStage, OverdriveOutputGainIsInDecibels)
{
    const std::vector<float> tone = tb::Sine(200.0, kRate, kBlock * 500, 0.25);
    const auto render = [&](float inDb, float& outLevel)
    {
        DistoVariant stage;
        stage.SetParamValue(DistoVariant::kInternalDistoType, 0.0f);
        stage.SetParamNormalized(DistoVariant::kDrive, 0.5f);
        stage.SetParamValue(DistoVariant::kOutputGain, inDb);
        stage.Initialize(kRate, kBlock);
        outLevel = FindRecord(stage, DistoVariant::kOverdriveFirst + 3)->GetPlainValue();
        return RenderLeft(stage, 8, tone);
    };
    const auto rmsDb = [](const std::vector<float>& inOut, size_t inFrom, size_t inCount)
    { return tb::ToDb(tb::Rms(std::span<const float>(inOut).subspan(inFrom, inCount))); };
    // The last 100 ms hold 20 full cycles of the 200 Hz tone and the early window of 40 ms holds
    // 8, so neither RMS is biased by a partial cycle.
    const size_t late = tone.size() - kBlock * 100;
    float level = 0.0f;
    const std::vector<float> unity = render(0.0f, level);
    EXPECT_NEAR(level, 1.0f, 1e-4f);
    const double unityDb = rmsDb(unity, late, kBlock * 100);
    EXPECT_GT(unityDb, -30.0);
    for (const float db : {-24.0f, -18.0f, -6.0f, 3.0f})
    {
        SCOPED_TRACE(std::to_string(db) + " dB");
        const std::vector<float> out = render(db, level);
        ASSERT_TRUE(tb::AllFinite(out));
        // The expected level is 10^(dB/20): about 0.063 at -24 dB, 0.501 at -6 dB and 1.413 at 3
        // dB. The tolerance scales with it, so the check is equally strict at the quiet end.
        EXPECT_NEAR(level, std::pow(10.0f, db / 20.0f), 1e-4f * std::pow(10.0f, db / 20.0f));
        const double lateDb = rmsDb(out, late, kBlock * 100);
        EXPECT_NEAR(lateDb - unityDb, db, 0.05);
        // 20 to 60 ms in: no glide up from another starting level.
        EXPECT_NEAR(rmsDb(out, kBlock * 20, kBlock * 40), lateDb, 0.5);
    }
}

TEST(SectionDistortionContainer, WetOutputCarriesNoDc)
{
    // The overdrive, the waveshaper, the wavefolder and a multi-distortion algorithm, each
    // gently and fully driven, at unity output.
    const std::vector<float> pulse = QuarterPulse(110.0, kBlock * 1000, 0.5f);
    for (const float type : {0.0f, 3.0f, 9.0f, 1.0f})
        for (const float drive : {0.3f, 1.0f})
        {
            SCOPED_TRACE("type " + std::to_string(type) + " drive " + std::to_string(drive));
            Container container;
            container.SetParamValue(Container::kType, type);
            container.SetParamValue(Container::kDryWet, 1.0f);
            container.SetParamNormalized(DistoVariant::kDrive, drive);
            container.SetParamValue(DistoVariant::kOutputGain, 0.0f);
            container.Initialize(kRate, kBlock);
            const std::vector<float> out = RenderLeft(container, 8, pulse);
            ASSERT_TRUE(tb::AllFinite(out));
            const std::span<const float> settled =
                std::span<const float>(out).subspan(out.size() / 2);
            const double rms = tb::Rms(settled);
            EXPECT_GT(rms, 0.01);
            // The offset is judged against the signal: the mean must stay below one thousandth of
            // the RMS, whatever level the type and drive produce.
            EXPECT_LT(tb::ToDb(std::abs(Mean(settled)) / rms), -60.0);
        }
}

TEST(SectionDistortionContainer, DcBlockerLeavesTheBassAndRemovesSlowOffsets)
{
    // With the stage bypassed (copying) the blocker is all there is on the wet path.
    const auto passed = [](const std::vector<float>& inSignal)
    {
        Container wet;
        wet.SetParamValue(Container::kDryWet, 1.0f);
        wet.SetParamNormalized(DistoVariant::kFirstVariantId + DistoVariant::kBypass, 1.0f);
        wet.SetParamNormalized(DistoVariant::kFirstVariantId + DistoVariant::kCopyOnBypass, 1.0f);
        wet.Initialize(kRate, kBlock);
        return RenderLeft(wet, 8, inSignal);
    };
    const auto gainDb = [&](double inHz)
    {
        // Four seconds are rendered and the second half measured, so the filter's start has died
        // away and even 1 Hz still gives two cycles. The matching half of the input is the
        // reference, so both magnitudes share one window.
        const std::vector<float> tone = tb::Sine(inHz, kRate, kBlock * 4000, 0.25);
        const std::vector<float> out = passed(tone);
        const auto tail = std::span<const float>(out).subspan(out.size() / 2);
        const auto ref = std::span<const float>(tone).subspan(tone.size() / 2);
        return tb::ToDb(tb::GoertzelMagnitude(tail, inHz, kRate) /
                        tb::GoertzelMagnitude(ref, inHz, kRate));
    };
    // Two first-order sections at 5 Hz: -3 dB near 7.8 Hz, 12 dB per octave below.
    EXPECT_NEAR(gainDb(7.8), -3.0, 0.3);
    EXPECT_NEAR(gainDb(1.0), -28.3, 1.0);
    EXPECT_GT(gainDb(30.0), -0.25);
    // An offset is 60 dB down 0.3 s later.
    const std::vector<float> out = passed(tb::Dc(kBlock * 400, 0.5f));
    // One section's time constant is 1 / (2π * 5) = 31.8 ms. After 0.3 s, about 9.4 of them, the
    // step response of both is near 0.0007 of the offset.
    const auto from = static_cast<size_t>(0.3f * kRate);
    EXPECT_LT(tb::Peak(std::span<const float>(out).subspan(from)), 0.5 * 1e-3);
}

TEST(SectionDistortionContainer, InputGainIsRemovedOnTheDryPath)
{
    Container container;
    // +12 dB is a factor of about 3.98 that has to be undone when the mix is fully dry. Samples of
    // equal index are compared, so the dry path must not add delay either; the tolerance covers
    // rounding.
    container.SetParamValue(Container::kInGainCompensated, 12.0f);
    container.SetParamValue(Container::kDryWet, 0.0f);
    container.Initialize(kRate, kBlock);
    const std::vector<float> noise = tb::WhiteNoise(kBlock * 20, 7, 0.5);
    const std::vector<float> out = RenderLeft(container, 8, noise);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], noise[i], 1e-6) << "sample " << i;
}

TEST(SectionDistortionContainer, InputGainDrivesTheStageWithoutRaisingTheLevelAsMuch)
{
    // The wavefolder (type 9) folds what the input gain pushes past full scale.
    const std::vector<float> tone = tb::Sine(200.0, kRate, kBlock * 100, 0.5);
    std::vector<double> levels;
    // 24 dB is a factor of 15.8 and takes the tone's peak from 0.5 to about 7.9, yet the output
    // may rise by less than 6 dB.
    for (const float gainDb : {0.0f, 24.0f})
    {
        Container container;
        container.SetParamValue(Container::kType, 9.0f);
        container.SetParamValue(Container::kDryWet, 1.0f);
        container.SetParamValue(Container::kInGainCompensated, gainDb);
        container.Initialize(kRate, kBlock);
        const std::vector<float> out = RenderLeft(container, 8, tone);
        ASSERT_TRUE(tb::AllFinite(out));
        levels.push_back(tb::Rms(std::span<const float>(out).subspan(out.size() / 2)));
    }
    EXPECT_LT(tb::ToDb(levels[1] / levels[0]), 6.0);
}

TEST(SectionDistortionContainer, FilterModesAndMixTimes)
{
    Container container;
    container.Initialize(kRate, kBlock);
    const std::vector<float> silence(kBlock, 0.0f);
    struct ModeRow
    {
        float family;
        float slope;
        float position;
    };
    // The position is 3 * family + slope: family 1 with slope 2 gives 5, family 2 with slope 0
    // gives 6. The container is kept across rows, so position 0 has to be reached by a change from
    // 5.
    for (const ModeRow row :
         {ModeRow{1, 2, 5}, ModeRow{0, 0, 0}, ModeRow{2, 2, 8}, ModeRow{2, 0, 6}})
    {
        container.SetParamValue(Container::kFilterType, row.family);
        container.SetParamValue(Container::kFilterSlope, row.slope);
        RenderLeft(container, 8, silence);
        EXPECT_FLOAT_EQ(FindRecord(container, Container::kFilterMode)->GetPlainValue(),
                        row.position)
            << "family " << row.family << " slope " << row.slope;
    }
    struct TimeRow
    {
        float type;
        double time;
    };
    // The smoothing time of the mix follows the type: 2 ms for the waveshaper (3), 50 ms for the
    // overdrive (0) and the wavefolder (9), and 5 ms for the two multi-distortion types tried
    // here.
    for (const TimeRow row : {TimeRow{3, 0.002}, TimeRow{0, 0.05}, TimeRow{9, 0.05},
                              TimeRow{5, 0.005}, TimeRow{15, 0.005}})
    {
        container.SetParamValue(Container::kType, row.type);
        RenderLeft(container, 8, silence);
        EXPECT_DOUBLE_EQ(container.GetMixSmoother().time, row.time) << "type " << row.type;
    }
}

TEST(SectionDistortionContainer, RoutingIsIgnoredWhileTheFilterIsOff)
{
    const std::vector<float> noise = tb::WhiteNoise(kBlock * 20, 9, 0.5);
    std::vector<std::vector<float>> outputs;
    for (const float routing : {0.0f, 1.0f})
    {
        Container container;
        container.SetParamValue(Container::kDryWet, 1.0f);
        // The wavefolder is not linear, so a filter before it and one after it would give
        // different samples. Equal outputs show that the filter is out of the path, although
        // IsFilterFirst still reports the chosen routing.
        container.SetParamValue(Container::kType, 9.0f);
        container.SetParamValue(Container::kFilterRouting, routing);
        container.Initialize(kRate, kBlock);
        outputs.push_back(RenderLeft(container, 8, noise));
        EXPECT_FALSE(container.IsFilterOn());
        EXPECT_EQ(container.IsFilterFirst(), routing == 0.0f);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(SectionDistortionContainer, DarkLowPassAt6kHz)
{
    Container container;
    // The coefficients are read after Initialize has supplied the sample rate. The response below
    // takes them as b0, b1, b2, a1, a2 with the leading denominator coefficient equal to 1.
    const std::array<float, 5> coefficients = [&]
    {
        container.Initialize(kRate, kBlock);
        return container.GetDarkCoefficients();
    }();
    // The audio-EQ cookbook low-pass at 6 kHz, Q 1: unity at DC, gain Q at the corner.
    const auto response = [&](double inHz)
    {
        const double w = 2.0 * std::numbers::pi * inHz / static_cast<double>(kRate);
        const std::complex<double> z1 = std::polar(1.0, -w);
        const std::complex<double> z2 = z1 * z1;
        const auto c = [&](size_t inIndex) { return static_cast<double>(coefficients[inIndex]); };
        return std::abs((c(0) + c(1) * z1 + c(2) * z2) / (1.0 + c(3) * z1 + c(4) * z2));
    };
    EXPECT_NEAR(response(0.0), 1.0, 1e-5);
    EXPECT_NEAR(response(6000.0), 1.0, 1e-4);
    EXPECT_LT(response(18000.0), 0.1);

    // Measured through the container, fully wet, with the stage bypassed (copying) so that the
    // dark filter is all there is on the wet path.
    for (const double hz : {200.0, 6000.0, 15000.0})
    {
        Container wet;
        wet.SetParamValue(Container::kDryWet, 1.0f);
        wet.SetParamNormalized(Container::kDarkOn, 1.0f);
        wet.SetParamNormalized(DistoVariant::kFirstVariantId + DistoVariant::kBypass, 1.0f);
        wet.SetParamNormalized(DistoVariant::kFirstVariantId + DistoVariant::kCopyOnBypass, 1.0f);
        wet.Initialize(kRate, kBlock);
        const std::vector<float> tone = tb::Sine(hz, kRate, kBlock * 200, 0.25);
        const std::vector<float> out = RenderLeft(wet, 8, tone);
        const std::span<const float> tail = std::span<const float>(out).subspan(out.size() / 2);
        const std::span<const float> ref = std::span<const float>(tone).subspan(tone.size() / 2);
        // The 5 Hz DC blocker is on the wet path as well. At 200 Hz it passes 0.9994, and that
        // difference of 0.0006 still fits the tolerance of 1e-3.
        EXPECT_NEAR(tb::GoertzelMagnitude(tail, hz, kRate) / tb::GoertzelMagnitude(ref, hz, kRate),
                    response(hz), 1e-3)
            << hz << " Hz";
    }
}

// ---- adapters ----

// Four outputs; writes input 0 to outputs 0 and 2 and input 1 to 1 and 3 (where present), and
// remembers what it was handed.
class AdapterProbe : public dsp::UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 1;
    explicit AdapterProbe(std::string inName = "Probe")
        : dsp::UnitModule(std::move(inName), 5, 4, std::vector<std::string>{"P"})
    {
    }
    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override
    {
        preparedInputs = ioContext.numInputs;
        return true;
    }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        // The pointers are kept so that a test can compare addresses after the call and see which
        // buffers were handed on. The flags are appended one by one, so their list is emptied
        // first or a second block would lengthen it.
        inputs.assign(ioContext.inputs, ioContext.inputs + ioContext.numInputs);
        connected.clear();
        for (uint32_t k = 0; k < ioContext.numInputs; ++k)
            connected.push_back(dsp::IsModulationConnected(ioContext, k));
        outputs.assign(ioContext.outputs, ioContext.outputs + ioContext.numOutputs);
        for (uint32_t c = 0; c < ioContext.numOutputs; ++c)
            for (uint32_t i = 0; i < ioContext.numFrames; ++i)
                ioContext.outputs[c][i] = ioContext.inputs[c % 2][i];
        return true;
    }
    uint32_t preparedInputs = 0;
    std::vector<float*> inputs;
    std::vector<bool> connected;
    std::vector<float*> outputs;
};

TEST(SectionAdapters, SubsetHandsFirstInputsAndScratchForExtraOutputs)
{
    engine::IOSubset<AdapterProbe, 6, 2> adapted("Probe");
    EXPECT_EQ(adapted.GetNumInputs(), 6);
    EXPECT_EQ(adapted.GetNumOutputs(), 2);
    EXPECT_EQ(adapted.GetNumParams(), 1u);
    adapted.Initialize(kRate, kBlock);
    Channels in(6, kBlock);
    Channels out(2, kBlock);
    in.Fill(0, 0.25f);
    in.Fill(1, -0.25f);
    EXPECT_TRUE(RunBlock(adapted, in, out));
    // The module's own five inputs, its four outputs: two real, two scratch.
    EXPECT_EQ(adapted.preparedInputs, 5u);
    EXPECT_EQ(adapted.inputs, (std::vector<float*>{in[0], in[1], in[2], in[3], in[4]}));
    ASSERT_EQ(adapted.outputs.size(), 4u);
    EXPECT_EQ(adapted.outputs[0], out[0]);
    EXPECT_EQ(adapted.outputs[1], out[1]);
    EXPECT_NE(adapted.outputs[2], nullptr);
    EXPECT_NE(adapted.outputs[3], nullptr);
    EXPECT_EQ(out[0][kBlock - 1], 0.25f);
    EXPECT_EQ(out[1][kBlock - 1], -0.25f);
}

TEST(SectionAdapters, IgnoreInputsHidesOneInput)
{
    engine::IOSubset<engine::IgnoreInputs<AdapterProbe, 2>, 6, 2> adapted("Probe");
    EXPECT_EQ(adapted.GetNumInputs(), 6);
    adapted.Initialize(kRate, kBlock);
    Channels in(6, kBlock);
    Channels out(2, kBlock);
    EXPECT_TRUE(RunBlock(adapted, in, out));
    // Index 2 is taken out and the later inputs move down by one: the probe's inputs 2, 3 and 4
    // are the outer 3, 4 and 5.
    EXPECT_EQ(adapted.inputs, (std::vector<float*>{in[0], in[1], in[3], in[4], in[5]}));
}

TEST(SectionAdapters, ConnectionFlagsMoveWithTheirInputs)
{
    engine::IOSubset<engine::IgnoreInputs<AdapterProbe, 2>, 6, 2> adapted("Probe");
    adapted.Initialize(kRate, kBlock);
    Channels in(6, kBlock);
    Channels out(2, kBlock);
    in.MarkModulated(2, true); // the hidden one
    in.MarkModulated(4, true);
    EXPECT_TRUE(RunBlock(adapted, in, out));
    // Outer input 4 arrives as the probe's input 3, and its flag has to move with it. Flags left
    // at their outer positions would show true at 2 and 4 instead.
    EXPECT_EQ(adapted.connected, (std::vector<bool>{false, false, false, true, false}));
}
} // namespace
} // namespace Talvesk::SectionTest
