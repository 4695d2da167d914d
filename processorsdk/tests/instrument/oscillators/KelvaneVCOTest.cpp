#include "processorsdk/tools/instrument/KelvaneVCO.h"

#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
using Vco = KelvaneVCO;
namespace T = Talvesk::Test;

// The oscillator pitch correction in semitones, from its polynomial.
double ReferenceTracking(double inF)
{
    const double c =
        (((3.6634546e-11 - 2.9898148e-15 * inF) * inF - 1.5057422e-7) * inF + 0.0002001288) * inF -
        0.012769424;
    return std::clamp(c, -0.16, 0.16);
}

double Cents(double inMeasured, double inExpected)
{
    return 1200.0 * std::log2(inMeasured / inExpected);
}

// One voice with its 16 input channels (16-byte aligned, with their connection flags) and 2
// outputs.
class KelvaneVCOVoice
{
public:
    explicit KelvaneVCOVoice(float inRate = 88200.0f, uint32_t inBlock = 88)
        : mRate(inRate), mBlock(inBlock), mStorage(Vco::kNumInputs * (inBlock + 4), 0.0f),
          mOut0(inBlock + 8), mOut1(inBlock + 8)
    {
        for (uint32_t k = 0; k < Vco::kNumInputs; ++k)
            mInputs[k] = mStorage.data() + k * (inBlock + 4) + 4;
        mOutputs[0] = mOut0.data();
        mOutputs[1] = mOut1.data();
        vco = std::make_unique<Vco>();
    }

    void Initialize() { vco->Initialize(mRate, mBlock); }
    void Plain(uint32_t inIndex, float inValue) { vco->SetParamValue(inIndex, inValue); }
    void On(uint32_t inIndex, bool inOn = true)
    {
        vco->SetParamNormalized(inIndex, inOn ? 1.0f : 0.0f);
    }
    // Inputs 0-3 are signals; from 4 on a value makes the channel a connected modulation.
    void Input(uint32_t inChannel, float inValue)
    {
        std::fill(mInputs[inChannel], mInputs[inChannel] + mBlock, inValue);
        if (inChannel >= Vco::eInputPitch1)
            mConnected[inChannel] = &dsp::kAlwaysConnected;
    }

    // A signal input rising by inStep a sample from inFirst, the same every block.
    void InputRamp(uint32_t inChannel, float inFirst, float inStep)
    {
        for (uint32_t i = 0; i < mBlock; ++i)
            mInputs[inChannel][i] = inFirst + inStep * static_cast<float>(i);
    }

    // A sounding saw on oscillator 1 at inFrequency (plain semitone offsets 0).
    void PlaySaw1(float inFrequency)
    {
        Plain(Vco::eParamBaseFreq, inFrequency);
        Plain(Vco::eParamFreq1, 0.0f);
        Plain(Vco::eParamFreq2, 0.0f);
        Plain(Vco::eParamFineTune, 0.0f);
        Plain(Vco::eParamOsc1Level, 1.0f);
        On(Vco::eParamSawOn1);
        On(Vco::eParamKeyOn2);
        On(Vco::eParamGenerateOutput);
    }

    // Both oscillators at 441 Hz (semitone offsets 0), pulse widths 0.5, and the level of
    // oscillator 2 (inOsc2) or 1 at 1; no waveform switched on.
    void Tune441(bool inOsc2)
    {
        Plain(Vco::eParamBaseFreq, 441.0f);
        Plain(Vco::eParamFreq1, 0.0f);
        Plain(Vco::eParamFreq2, 0.0f);
        Plain(Vco::eParamFineTune, 0.0f);
        Plain(Vco::eParamPW1, 0.5f);
        Plain(Vco::eParamPW2, 0.5f);
        On(Vco::eParamKeyOn2);
        Plain(inOsc2 ? Vco::eParamOsc2Level : Vco::eParamOsc1Level, 1.0f);
    }

    // Renders inSeconds and returns output 0 (and output 1 into outPolyMod).
    std::vector<float> Render(double inSeconds, std::vector<float>* outPolyMod = nullptr)
    {
        const size_t blocks =
            static_cast<size_t>(std::ceil(inSeconds * static_cast<double>(mRate) / mBlock));
        std::vector<float> out;
        out.reserve(blocks * mBlock);
        for (size_t b = 0; b < blocks; ++b)
        {
            lastResult = RenderBlock();
            out.insert(out.end(), mOut0.begin(), mOut0.begin() + mBlock);
            if (outPolyMod != nullptr)
                outPolyMod->insert(outPolyMod->end(), mOut1.begin(), mOut1.begin() + mBlock);
        }
        return out;
    }

    // One block (inFrames, 0: the whole block); output 0.
    std::vector<float> RenderOne(uint32_t inFrames = 0)
    {
        lastResult = RenderBlock(inFrames);
        return std::vector<float>(mOut0.begin(), mOut0.begin() + (inFrames != 0 ? inFrames : mBlock));
    }

    dsp::ModuleProcessContext Context(uint32_t inFrames = 0)
    {
        dsp::ModuleProcessContext context;
        context.inputs = mInputs;
        context.inputConnected = mConnected;
        context.numInputs = Vco::kNumInputs;
        context.outputs = mOutputs;
        context.numOutputs = Vco::kNumOutputs;
        context.numFrames = inFrames != 0 ? inFrames : mBlock;
        return context;
    }

    bool RenderBlock(uint32_t inFrames = 0)
    {
        dsp::ModuleProcessContext context = Context(inFrames);
        return dsp::RunModuleBlock(*vco, context);
    }

    float Rate() const { return mRate; }
    // Output 1 (the poly-mod) of the last block.
    std::span<const float> PolyModOut(uint32_t inFrames) const { return {mOut1.data(), inFrames}; }

    std::unique_ptr<Vco> vco;
    bool lastResult = false;

private:
    float mRate;
    uint32_t mBlock;
    std::vector<float> mStorage;
    std::vector<float> mOut0; // room beyond the block for the oversized-block check
    std::vector<float> mOut1;
    float* mInputs[Vco::kNumInputs] = {};
    const bool* mConnected[Vco::kNumInputs] = {};
    float* mOutputs[Vco::kNumOutputs] = {};
};

std::span<const float> Steady(const std::vector<float>& inSignal, double inRate,
                              double inSkipSeconds = 0.2)
{
    const size_t skip = std::min(inSignal.size(), static_cast<size_t>(inSkipSeconds * inRate));
    return std::span<const float>(inSignal).subspan(skip);
}

// Fundamental by zero crossings for periods of many samples, else by the spectral peak.
double MeasurePitch(std::span<const float> inSignal, double inRate, double inExpected)
{
    if (inExpected < 3000.0)
        return T::ZeroCrossingFrequency(inSignal, inRate);
    const T::Spectrum spectrum = T::MagnitudeSpectrum(inSignal, inRate);
    return spectrum.FrequencyOfPeak(0.8 * inExpected, 1.2 * inExpected);
}

// Share of the spectral energy (above 20 Hz) within a few bins of a harmonic of inF0.
double HarmonicShare(std::span<const float> inSignal, double inRate, double inF0)
{
    const T::Spectrum spectrum = T::MagnitudeSpectrum(inSignal, inRate);
    double on = 0.0;
    double all = 0.0;
    for (size_t k = 0; k < spectrum.mMagnitude.size(); ++k)
    {
        const double f = static_cast<double>(k) * spectrum.mBinHz;
        if (f < 20.0)
            continue;
        const double e = spectrum.mMagnitude[k] * spectrum.mMagnitude[k];
        all += e;
        const double harmonic = std::round(f / inF0);
        if (harmonic >= 1.0 && std::fabs(f - harmonic * inF0) <= 4.0 * spectrum.mBinHz)
            on += e;
    }
    return on / all;
}

TEST(OscKelvaneVCOTest, TrackingCorrectionFollowsItsCurveAndLimits)
{
    struct Point
    {
        float frequency;
        float semitones;
        float tolerance;
    };
    const Point points[] = {
        {20.0f, -0.009f, 0.001f}, {67.0f, 0.0f, 0.001f},     {440.0f, 0.049f, 0.001f},
        {975.0f, 0.070f, 0.001f}, {1000.0f, 0.070f, 0.001f}, {2540.0f, 0.0f, 0.002f},
        {5900.0f, -0.16f, 0.0f},  {21000.0f, -0.16f, 0.0f},  {0.01f, -0.0128f, 0.0001f},
    };
    for (const Point& p : points)
    {
        EXPECT_NEAR(Vco::TrackingCorrection(p.frequency), p.semitones, p.tolerance)
            << p.frequency << " Hz";
        EXPECT_NEAR(Vco::TrackingCorrection(p.frequency), ReferenceTracking(p.frequency), 1e-5)
            << p.frequency << " Hz";
    }
}

TEST(OscKelvaneVCOTest, FastExponentialStaysCloseToTheExactOne)
{
    double worst = 0.0;
    for (double x = -20.0; x <= 20.0; x += 0.0137)
        worst =
            std::max(worst, std::fabs(static_cast<double>(Vco::FastExp2(static_cast<float>(x))) /
                                          std::exp2(x) -
                                      1.0));
    EXPECT_LT(worst, 1e-4);
    // A poly-mod value of 2.95 raises the frequency by one octave.
    EXPECT_NEAR(Vco::FastExp2(2.95f * 0.33898306f), 2.0f, 2e-4f);
    // Far below the smallest normal exponent the result stays a small positive number.
    EXPECT_GT(Vco::FastExp2(-500.0f), 0.0f);
    EXPECT_LT(Vco::FastExp2(-500.0f), 1e-37f);
}

TEST(OscKelvaneVCOTest, OscillatorOnePitchAcrossTheKeyboard)
{
    for (float rate : {88200.0f, 96000.0f, 44100.0f})
    {
        for (int note = 21; note <= 127; note += 9)
        {
            const auto base = static_cast<float>(440.0 * std::exp2((note - 69) / 12.0));
            if (base > 0.4f * rate)
                continue;
            KelvaneVCOVoice voice(rate, rate > 50000.0f ? 88 : 44);
            voice.PlaySaw1(base);
            voice.Initialize();
            const std::vector<float> out = voice.Render(1.2);
            const double expected =
                static_cast<double>(base) * std::exp2((ReferenceTracking(base) + 0.002) / 12.0);
            const double measured = MeasurePitch(Steady(out, rate), rate, expected);
            EXPECT_NEAR(Cents(measured, expected), 0.0, 0.05)
                << "note " << note << " at " << rate << " Hz: " << measured << " Hz";
            EXPECT_TRUE(T::AllFinite(out));
        }
    }
}

TEST(OscKelvaneVCOTest, OscillatorTwoTuningModes)
{
    struct Case
    {
        const char* name;
        float base;
        bool key;
        bool low;
        float semitones;
        float fine;
        float expectedBeforeCorrection;
    };
    const Case cases[] = {
        {"keyboard", 440.0f, true, false, 0.0f, 0.0f, 440.0f},
        {"keyboard +7 -0.5", 261.6256f, true, false, 7.0f, -0.5f,
         261.6256f * std::exp2(6.5f / 12.0f)},
        {"fixed", 1000.0f, false, false, 0.0f, 0.0f, 92.15f},
        {"fixed +12 +0.6", 50.0f, false, false, 12.0f, 0.6f, 184.3f * std::exp2(0.05f)},
        {"low", 880.0f, true, true, 0.0f, 0.0f, 27.5f},
        {"low fixed +36", 5.0f, false, true, 36.0f, 0.0f, 92.15f / 32.0f * 8.0f},
    };
    for (const Case& c : cases)
    {
        KelvaneVCOVoice voice;
        voice.Plain(Vco::eParamBaseFreq, c.base);
        voice.Plain(Vco::eParamFreq2, c.semitones);
        voice.Plain(Vco::eParamFineTune, c.fine);
        voice.Plain(Vco::eParamOsc2Level, 1.0f);
        voice.On(Vco::eParamSawOn2);
        voice.On(Vco::eParamKeyOn2, c.key);
        voice.On(Vco::eParamLowFreqOn2, c.low);
        voice.On(Vco::eParamGenerateOutput);
        voice.Initialize();
        const std::vector<float> out = voice.Render(1.5);
        const double f = c.expectedBeforeCorrection;
        const double expected = f * std::exp2(ReferenceTracking(f) / 12.0);
        const double measured =
            MeasurePitch(Steady(out, voice.Rate(), 0.3), voice.Rate(), expected);
        EXPECT_NEAR(Cents(measured, expected), 0.0, 0.05) << c.name << ": " << measured << " Hz";
    }
}

TEST(OscKelvaneVCOTest, PitchModulationInputsMoveTheRightOscillator)
{
    struct Case
    {
        const char* name;
        uint32_t input;
        float value;
        bool lfoToOsc1;
        double octaves; // expected shift of oscillator 1 before its correction
    };
    const Case cases[] = {
        {"osc 1 pitch", Vco::eInputPitch1, 0.2f, false, 1.0},
        {"both pitch", Vco::eInputPitchBoth, -0.1f, false, -0.5},
        {"osc 2 pitch leaves osc 1", Vco::eInputPitch2, 0.2f, false, 0.0},
        {"lfo in semitones", Vco::eInputLfoPitch, 12.0f, true, 1.0},
        {"lfo while off", Vco::eInputLfoPitch, 12.0f, false, 0.0},
    };
    for (const Case& c : cases)
    {
        KelvaneVCOVoice voice;
        voice.PlaySaw1(220.0f);
        voice.On(Vco::eParamLFOFreqModOn1, c.lfoToOsc1);
        voice.Input(c.input, c.value);
        voice.Initialize();
        const std::vector<float> out = voice.Render(1.0);
        const double f = 220.0 * std::exp2(c.octaves);
        const double expected = f * std::exp2((ReferenceTracking(f) + 0.002) / 12.0);
        const double measured = MeasurePitch(Steady(out, voice.Rate()), voice.Rate(), expected);
        EXPECT_NEAR(Cents(measured, expected), 0.0, 0.05) << c.name << ": " << measured << " Hz";
    }
}

// Unmodulated pitches are taken from the remembered answers without the modulated path; that
// path with its inputs routed at zero gives the same bits, also with the fine tune, oscillator
// 2 off the keyboard, dispersion and hard sync.
TEST(OscKelvaneVCOTest, UnmodulatedPitchesEqualTheModulatedPathAtZero)
{
    struct PitchCase
    {
        const char* name;
        uint32_t input; // routed at zero in the modulated twin
        float fineTune;
        bool keyOn2;
        bool hardSync;
    };
    const PitchCase cases[] = {{"pitch 1", Vco::eInputPitch1, 0.0f, true, false},
                               {"pitch 2 and fine tune", Vco::eInputPitch2, 0.35f, true, false},
                               {"both, fixed oscillator 2", Vco::eInputPitchBoth, -0.2f, false, false},
                               {"pitch 1, hard sync", Vco::eInputPitch1, 0.1f, true, true}};
    for (const PitchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<float> outputs[2];
        for (const bool routed : {false, true})
        {
            KelvaneVCOVoice voice;
            voice.PlaySaw1(233.0f);
            voice.Plain(Vco::eParamFreq2, -5.0f);
            voice.Plain(Vco::eParamFineTune, c.fineTune);
            voice.Plain(Vco::eParamOsc2Level, 1.0f);
            voice.Plain(Vco::eParamPitchOsc1Disp, 0.4f);
            voice.Plain(Vco::eParamPitchDispAmt, 0.5f);
            voice.On(Vco::eParamSawOn2);
            voice.On(Vco::eParamKeyOn2, c.keyOn2);
            voice.On(Vco::eParamHardSyncOn, c.hardSync);
            if (routed)
                voice.Input(c.input, 0.0f);
            voice.Initialize();
            outputs[routed ? 1 : 0] = voice.Render(0.1);
        }
        EXPECT_GT(T::Rms(outputs[0]), 0.1);
        EXPECT_EQ(outputs[0], outputs[1]);
    }
}

TEST(OscKelvaneVCOTest, PitchDispersionDetunesOscillatorOne)
{
    KelvaneVCOVoice voice;
    voice.PlaySaw1(440.0f);
    voice.Plain(Vco::eParamPitchDispAmt, 0.25f);
    voice.Plain(Vco::eParamPitchOsc1Disp, 1.0f);
    voice.Initialize();
    const std::vector<float> out = voice.Render(1.0);
    const double f = 440.0 * std::exp2(0.8125 / 12.0);
    const double expected = f * std::exp2((ReferenceTracking(f) + 0.002) / 12.0);
    EXPECT_NEAR(Cents(MeasurePitch(Steady(out, voice.Rate()), voice.Rate(), expected), expected),
                0.0, 0.05);
}

TEST(OscKelvaneVCOTest, FrequenciesAreLimitedToTheGeneratorRange)
{
    struct Case
    {
        float base;
        float semitones;
        float expectedHz;
    };
    const Case cases[] = {
        {30000.0f, 0.0f, 21000.0f}, {0.01f, -24.0f, 0.01f}, {40000.0f, 36.0f, 21000.0f}};
    for (const Case& c : cases)
    {
        KelvaneVCOVoice voice;
        voice.PlaySaw1(c.base);
        voice.Plain(Vco::eParamFreq1, c.semitones);
        voice.Initialize();
        const std::vector<float> out = voice.Render(0.1);
        EXPECT_FLOAT_EQ(voice.vco->GetPhaseGen1().GetIncrement(), c.expectedHz / voice.Rate())
            << c.base;
        EXPECT_TRUE(T::AllFinite(out));
    }
}

TEST(OscKelvaneVCOTest, HardSyncFollowsTheMastersPeriod)
{
    for (bool sync : {true, false})
    {
        KelvaneVCOVoice voice;
        voice.PlaySaw1(220.0f);
        voice.Plain(Vco::eParamFreq1, 7.0f); // oscillator 1 a fifth above its master
        voice.On(Vco::eParamHardSyncOn, sync);
        voice.Initialize();
        const std::vector<float> out = voice.Render(1.2);
        const std::span<const float> steady = Steady(out, voice.Rate());
        const double master = 220.0 * std::exp2(ReferenceTracking(220.0) / 12.0);
        const double share = HarmonicShare(steady, voice.Rate(), master);
        if (sync)
        {
            // Every partial sits on a harmonic of oscillator 2, and the fundamental is its pitch.
            EXPECT_GT(share, 0.999);
            const T::Spectrum spectrum = T::MagnitudeSpectrum(steady, voice.Rate());
            const double strongest =
                *std::max_element(spectrum.mMagnitude.begin(), spectrum.mMagnitude.end());
            EXPECT_GT(spectrum.MagnitudeAt(master), 0.1 * strongest);
        }
        else
        {
            EXPECT_LT(share, 0.5);
        }
    }
}

// Fraction of a period the output sits in its lower half (the pulse's high part).
double LowFraction(std::span<const float> inSignal)
{
    const auto [lo, hi] = std::minmax_element(inSignal.begin(), inSignal.end());
    const float middle = 0.5f * (*lo + *hi);
    const size_t below = static_cast<size_t>(
        std::count_if(inSignal.begin(), inSignal.end(), [middle](float x) { return x < middle; }));
    return static_cast<double>(below) / static_cast<double>(inSignal.size());
}

TEST(OscKelvaneVCOTest, PulseWidthSetsTheDutyCycle)
{
    struct Case
    {
        const char* name;
        float width;
        float ownModulation;  // input 7 (normalised)
        float bothModulation; // input 9
        float dispersion;
        float lfo; // input 2 with LFO-to-width on
        double expected;
    };
    auto modulated = [](float inWidth, float inOffset)
    {
        return 0.02 +
               ((static_cast<double>(inWidth) - 0.02) / 0.98 + static_cast<double>(inOffset)) *
                   0.98;
    };
    const Case cases[] = {
        {"10%", 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1},
        {"25%", 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25},
        {"50%", 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5},
        {"80%", 0.8f, 0.0f, 0.0f, 0.0f, 0.0f, 0.8},
        {"modulated", 0.3f, 0.2f, 0.0f, 0.0f, 0.0f, modulated(0.3f, 0.2f)},
        {"modulated both", 0.3f, 0.1f, 0.15f, 0.0f, 0.0f, modulated(0.3f, 0.25f)},
        {"dispersed", 0.5f, 0.0f, 0.0f, -1.0f, 0.0f, 0.5 - 0.26},
        {"lfo", 0.4f, 0.0f, 0.0f, 0.0f, 0.15f, 0.55},
        {"clamped", 0.9f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0},
    };
    for (const Case& c : cases)
    {
        KelvaneVCOVoice voice;
        voice.PlaySaw1(441.0f);
        voice.On(Vco::eParamSawOn1, false);
        voice.On(Vco::eParamSquareOn1);
        voice.Plain(Vco::eParamPW1, c.width);
        if (c.ownModulation != 0.0f)
            voice.Input(Vco::eInputPulseWidth1, c.ownModulation);
        if (c.bothModulation != 0.0f)
            voice.Input(Vco::eInputPulseWidthBoth, c.bothModulation);
        voice.Plain(Vco::eParamPW1Disp, c.dispersion);
        voice.Plain(Vco::eParamPWDispAmt, 1.0f);
        voice.On(Vco::eParamLFOPWModOn1, c.lfo != 0.0f);
        voice.Input(Vco::eInputLfoPulseWidth, c.lfo);
        voice.Initialize();
        const std::vector<float> out = voice.Render(0.5);
        const std::span<const float> steady = Steady(out, voice.Rate());
        if (c.expected >= 1.0)
        {
            // A pulse that is high all the time: nothing but the settling DC blocker.
            EXPECT_LT(T::Rms(steady), 0.05) << c.name;
            continue;
        }
        EXPECT_NEAR(LowFraction(steady), c.expected, 0.01) << c.name;
    }
}

TEST(OscKelvaneVCOTest, WaveformGainsFollowTheTable)
{
    // With the pulse at width 0.5 the unipolar forms have fundamentals in phase: amplitude
    // (saw gain + 2 pulse gain) / pi; only the saw has a second harmonic, saw gain / (2 pi).
    struct Case
    {
        bool saw;
        bool square;
        bool osc2;
        double sawGain;
        double squareGain;
    };
    const Case cases[] = {
        {true, false, false, 9.4, 0.0}, {false, true, false, 0.0, 5.9},
        {true, true, false, 7.1, 1.75}, {true, false, true, 9.4, 0.0},
        {false, true, true, 0.0, 5.9},  {true, true, true, 7.1, 1.75},
    };
    const double pi = 3.141592653589793;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("saw ") + std::to_string(c.saw) + " square " +
                     std::to_string(c.square) + " osc2 " + std::to_string(c.osc2));
        KelvaneVCOVoice voice;
        voice.Tune441(c.osc2);
        voice.On(c.osc2 ? Vco::eParamSawOn2 : Vco::eParamSawOn1, c.saw);
        voice.On(c.osc2 ? Vco::eParamSquareOn2 : Vco::eParamSquareOn1, c.square);
        voice.On(Vco::eParamGenerateOutput);
        voice.Initialize();
        const std::vector<float> out = voice.Render(0.8);
        const std::span<const float> steady = Steady(out, voice.Rate(), 0.3);
        const double f =
            441.0 * std::exp2((ReferenceTracking(441.0) + (c.osc2 ? 0.0 : 0.002)) / 12.0);
        const double first = T::GoertzelMagnitude(steady, f, voice.Rate());
        const double second = T::GoertzelMagnitude(steady, 2.0 * f, voice.Rate());
        EXPECT_NEAR(first, (c.sawGain + 2.0 * c.squareGain) / pi, 0.01 * first);
        EXPECT_NEAR(second, c.sawGain / (2.0 * pi), 0.01 * first);
        // The DC blocker centres the unipolar mix.
        double mean = 0.0;
        for (float x : steady)
            mean += static_cast<double>(x);
        EXPECT_NEAR(mean / static_cast<double>(steady.size()), 0.0, 0.05);
    }
}

TEST(OscKelvaneVCOTest, TriangleIsSymmetricUntilTheSawLeakIsDispersedIn)
{
    for (float leakDispersion : {0.0f, 1.0f, -1.0f})
    {
        KelvaneVCOVoice voice;
        voice.Plain(Vco::eParamBaseFreq, 441.0f);
        voice.Plain(Vco::eParamFreq2, 0.0f);
        voice.Plain(Vco::eParamFineTune, 0.0f);
        voice.On(Vco::eParamKeyOn2);
        voice.Plain(Vco::eParamOsc2Level, 1.0f);
        voice.On(Vco::eParamTriangleOn2);
        voice.Plain(Vco::eParamTriSawDisp, leakDispersion);
        voice.Plain(Vco::eParamPWDispAmt, 1.0f);
        voice.On(Vco::eParamGenerateOutput);
        voice.Initialize();
        const std::vector<float> out = voice.Render(1.0);
        const std::span<const float> steady = Steady(out, voice.Rate());
        const double f = 441.0 * std::exp2(ReferenceTracking(441.0) / 12.0);
        const double first = T::GoertzelMagnitude(steady, f, voice.Rate());
        const double second = T::GoertzelMagnitude(steady, 2.0 * f, voice.Rate());
        const double third = T::GoertzelMagnitude(steady, 3.0 * f, voice.Rate());
        if (leakDispersion == 0.0f)
        {
            EXPECT_NEAR(T::ToDb(third / first), T::ToDb(1.0 / 9.0), 1.0); // triangle: 1/k^2
            EXPECT_LT(T::ToDb(second / first), -60.0);
        }
        else
        {
            EXPECT_GT(T::ToDb(second / first), -30.0); // |disp|: the sign does not matter
        }
    }
}

TEST(OscKelvaneVCOTest, LevelsAndTheirDispersionScaleTheOutput)
{
    auto rms = [](float inLevel, float inDispersion, float inNoise)
    {
        KelvaneVCOVoice voice;
        voice.PlaySaw1(441.0f);
        voice.Plain(Vco::eParamOsc1Level, inLevel);
        voice.Plain(Vco::eParamOsc1LevelDisp, inDispersion);
        voice.Plain(Vco::eParamLevelDispAmt, 0.5f);
        voice.Plain(Vco::eParamNoiseLevel, inNoise);
        voice.Input(Vco::eInputNoise, 0.5f);
        voice.Initialize();
        return T::Rms(Steady(voice.Render(0.6), voice.Rate(), 0.4));
    };
    const double full = rms(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(rms(0.5f, 0.0f, 0.0f) / full, 0.5, 0.005);
    EXPECT_NEAR(rms(0.5f, 1.0f, 0.0f) / full, 0.5 * 1.65, 0.01);
    EXPECT_NEAR(rms(0.5f, -1.0f, 0.0f) / full, 0.5 * 0.35, 0.005);
    // A constant noise input is a DC offset, which the blocker removes.
    EXPECT_NEAR(rms(1.0f, 0.0f, 1.0f) / full, 1.0, 0.01);
}

TEST(OscKelvaneVCOTest, WaveformSwitchesGlideTheirGain)
{
    KelvaneVCOVoice voice;
    voice.PlaySaw1(2205.0f);
    voice.Initialize();
    voice.Render(0.2);
    const double rate = voice.Rate();
    const double f = 2205.0 * std::exp2((ReferenceTracking(2205.0) + 0.002) / 12.0);
    // Of the first difference, so the DC blocker's slow settling does not leak into the bin.
    auto amplitude = [&](const std::vector<float>& inSignal, double inFrom, double inTo)
    {
        const auto from = static_cast<size_t>(inFrom * rate);
        const auto to = static_cast<size_t>(inTo * rate);
        std::vector<float> difference;
        for (size_t i = from + 1; i < to; ++i)
            difference.push_back(inSignal[i] - inSignal[i - 1]);
        return T::GoertzelMagnitude(difference, f, rate);
    };
    const double before = amplitude(voice.Render(0.02), 0.0, 0.02);
    voice.On(Vco::eParamSawOn1, false);
    const std::vector<float> after = voice.Render(0.03);
    // 9.4 of gain at 1 per millisecond: still sounding early on, gone after 9.4 ms.
    const double early = amplitude(after, 0.001, 0.003);
    EXPECT_GT(early, 0.6 * before);
    EXPECT_LT(early, 0.95 * before);
    EXPECT_LT(amplitude(after, 0.012, 0.03), 1e-3 * before);
}

TEST(OscKelvaneVCOTest, WaveformsSwitchedOffAndOnAgainSoundAsBefore)
{
    // Each waveform alone: silent at its fundamental once its gain has glided out (but for the
    // DC blocker's tail after the unipolar form's step), then the same harmonics as before once
    // it has glided back in.
    struct Case
    {
        uint32_t on;
        bool osc2;
    };
    const Case cases[] = {{Vco::eParamSawOn1, false},
                          {Vco::eParamSquareOn1, false},
                          {Vco::eParamSawOn2, true},
                          {Vco::eParamSquareOn2, true},
                          {Vco::eParamTriangleOn2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.on);
        KelvaneVCOVoice voice;
        voice.Tune441(c.osc2);
        voice.On(c.on);
        voice.On(Vco::eParamGenerateOutput);
        voice.Initialize();
        const double rate = voice.Rate();
        const double f = 441.0 * std::exp2((ReferenceTracking(441.0) + (c.osc2 ? 0.0 : 0.002)) /
                                           12.0);
        auto harmonics = [&](const std::vector<float>& inSignal, double inSkipSeconds)
        {
            const std::span<const float> part = Steady(inSignal, rate, inSkipSeconds);
            return std::pair{T::GoertzelMagnitude(part, f, rate),
                             T::GoertzelMagnitude(part, 2.0 * f, rate)};
        };
        const auto before = harmonics(voice.Render(0.5), 0.3);
        voice.On(c.on, false);
        EXPECT_LT(harmonics(voice.Render(0.2), 0.02).first, 1e-2 * before.first);
        voice.On(c.on);
        const auto after = harmonics(voice.Render(0.5), 0.3);
        EXPECT_NEAR(after.first, before.first, 0.01 * before.first);
        EXPECT_NEAR(after.second, before.second, 0.01 * before.first);
    }
}

TEST(OscKelvaneVCOTest, PolyModRaisesOscillatorOneAndFeedsTheFilterOutput)
{
    struct Case
    {
        const char* name;
        bool toOsc1;
        bool toFilter;
        double octaves;
        float polyMod; // expected output 1 (envelope 1, oscillator 2 silent)
    };
    const Case cases[] = {
        {"to osc 1", true, false, 9.0 * 0.33898306, 9.0f},
        {"to filter only", false, true, 0.0, 9.0f},
        {"off", false, false, 0.0, 0.0f},
    };
    for (const Case& c : cases)
    {
        KelvaneVCOVoice voice;
        voice.PlaySaw1(220.0f);
        voice.Plain(Vco::eParamEnvFMAmount, 1.0f);
        voice.On(Vco::eParamOsc1FMDestOn, c.toOsc1);
        voice.On(Vco::eParamVCFFMDestOn, c.toFilter);
        voice.Input(Vco::eInputFilterEnvelope, 1.0f);
        voice.Initialize();
        std::vector<float> polyMod;
        const std::vector<float> out = voice.Render(1.0, &polyMod);
        const double f1 = 220.0 * std::exp2((ReferenceTracking(220.0) + 0.002) / 12.0);
        const double expected = f1 * std::exp2(c.octaves);
        const double measured = MeasurePitch(Steady(out, voice.Rate()), voice.Rate(), expected);
        EXPECT_NEAR(Cents(measured, expected), 0.0, 0.3) << c.name << ": " << measured;
        // Without a poly-mod destination output 1 is never written and keeps its zeros.
        EXPECT_FLOAT_EQ(polyMod.back(), c.polyMod) << c.name;
    }
}

// Output 1 carries each block's poly-mod (envelope 1: nine times the depth), zeros included:
// a zero-depth block after blocks of other values, or longer than the zero blocks before it,
// and after a reset.
TEST(OscKelvaneVCOTest, PolyModOutputHoldsEachBlocksValuesWhateverCameBefore)
{
    struct Step
    {
        float amount;
        uint32_t frames;
        bool reset = false; // before the block
    };
    const Step steps[] = {{0.0f, 88}, {0.0f, 88}, {1.0f, 88}, {0.0f, 88}, {0.0f, 88},
                          {0.5f, 44}, {0.0f, 44}, {0.0f, 88}, {1.0f, 88}, {0.0f, 40},
                          {0.0f, 88}, {0.0f, 88}, {0.25f, 88}, {0.0f, 88, true}};
    KelvaneVCOVoice voice;
    voice.PlaySaw1(220.0f);
    voice.On(Vco::eParamOsc1FMDestOn);
    voice.On(Vco::eParamVCFFMDestOn);
    voice.Input(Vco::eInputFilterEnvelope, 1.0f);
    voice.Initialize();
    for (size_t k = 0; k < std::size(steps); ++k)
    {
        const Step& step = steps[k];
        if (step.reset)
            voice.vco->Reset(false);
        voice.Plain(Vco::eParamEnvFMAmount, step.amount);
        voice.RenderOne(step.frames);
        const std::span<const float> polyMod = voice.PolyModOut(step.frames);
        for (uint32_t i = 0; i < step.frames; ++i)
            ASSERT_FLOAT_EQ(polyMod[i], 9.0f * step.amount) << "block " << k << ", sample " << i;
    }
}

// Routed at zero depth the poly-mod leaves oscillator 1 at its pitch; turned up and down again
// while the voice plays, the pitch follows each depth.
TEST(OscKelvaneVCOTest, PolyModAtZeroDepthThenTurnedUpAndDownFollowsEachDepth)
{
    KelvaneVCOVoice voice;
    voice.PlaySaw1(220.0f);
    voice.On(Vco::eParamOsc1FMDestOn);
    voice.Input(Vco::eInputFilterEnvelope, 1.0f);
    voice.Initialize();
    const double f1 = 220.0 * std::exp2((ReferenceTracking(220.0) + 0.002) / 12.0);
    const std::pair<float, double> depths[] = {
        {0.0f, 0.0}, {1.0f, 9.0 * 0.33898306}, {0.0f, 0.0}, {0.5f, 4.5 * 0.33898306}};
    for (const auto& [amount, octaves] : depths)
    {
        voice.Plain(Vco::eParamEnvFMAmount, amount);
        const std::vector<float> out = voice.Render(1.0);
        const double expected = f1 * std::exp2(octaves);
        const double measured = MeasurePitch(Steady(out, voice.Rate()), voice.Rate(), expected);
        EXPECT_NEAR(Cents(measured, expected), 0.0, 0.3) << "amount " << amount << ": " << measured;
    }
}

namespace
{
// Two renders of one voice that must agree bit for bit; the first must sound.
void ExpectSoundingAndSameBits(const std::vector<float>& inA, const std::vector<float>& inB)
{
    EXPECT_GT(T::Rms(inA), 0.1);
    ASSERT_EQ(inA.size(), inB.size());
    const size_t differs = T::FirstBitDifference(inA, inB);
    EXPECT_EQ(differs, inA.size()) << "first differing sample " << differs;
}
} // namespace

// A poly-mod routed to oscillator 1 at zero depth stands still for the block and renders in
// runs; the samples are bit for bit those of the modulation rendered sample by sample, also
// where the depth is turned up and down again, the pitch steps, blocks change length, the
// voice falls silent and sounds again, and the pulse joins the saw.
TEST(OscKelvaneVCOTest, PolyModStandingStillRendersAsTheModulationSampleBySample)
{
    using Step = std::function<void(KelvaneVCOVoice&)>;
    struct Block
    {
        uint32_t count;
        uint32_t frames; // 0: the set-up block size
        Step before;
    };
    const Step none = [](KelvaneVCOVoice&) {};
    const auto depth = [](float inAmount)
    {
        return [inAmount](KelvaneVCOVoice& ioVoice)
        { ioVoice.Plain(Vco::eParamEnvFMAmount, inAmount); };
    };
    const std::vector<Block> blocks = {
        {8, 0, none},
        {12, 0, depth(0.4f)},
        {6, 0, depth(0.0f)},
        {2, 37, none},
        {3, 0, [](KelvaneVCOVoice& ioVoice) { ioVoice.Plain(Vco::eParamBaseFreq, 1975.5f); }},
        {3, 0, [](KelvaneVCOVoice& ioVoice) { ioVoice.On(Vco::eParamGenerateOutput, false); }},
        {4, 0, [](KelvaneVCOVoice& ioVoice) { ioVoice.On(Vco::eParamGenerateOutput); }},
        {4, 0, [](KelvaneVCOVoice& ioVoice) { ioVoice.On(Vco::eParamSquareOn1); }},
        {4, 0, [](KelvaneVCOVoice& ioVoice) { ioVoice.On(Vco::eParamSquareOn1, false); }},
        {12, 0, depth(1.0f)},
        {6, 0, depth(0.0f)},
    };
    std::vector<float> outputs[2];
    for (const bool steady : {true, false})
    {
        KelvaneVCOVoice voice;
        voice.PlaySaw1(261.62558f);
        voice.On(Vco::eParamOsc1FMDestOn);
        // Turned up, the poly-mod moves within each block.
        voice.InputRamp(Vco::eInputFilterEnvelope, 0.2f, 0.008f);
        voice.vco->SetSteadyFmAllowed(steady);
        voice.Initialize();
        std::vector<float>& out = outputs[steady ? 0 : 1];
        for (const Block& block : blocks)
        {
            block.before(voice);
            for (uint32_t k = 0; k < block.count; ++k)
            {
                const std::vector<float> rendered = voice.RenderOne(block.frames);
                out.insert(out.end(), rendered.begin(), rendered.end());
            }
        }
    }
    ExpectSoundingAndSameBits(outputs[0], outputs[1]);
}

// At zero depth the poly-mod is one offset for the block: oscillator 1's frequency times the
// curve's value at 0 octaves less 1. A held pitch reuses it; a pitch that steps, or a depth
// dispersion that moves, takes the offset of the new values: each block's phase is the
// recursion from the last one with that block's own increment.
TEST(OscKelvaneVCOTest, PolyModAtZeroDepthTakesEachPitchsOwnOffset)
{
    using Step = std::function<void(KelvaneVCOVoice&)>;
    const auto pitch = [](float inHz)
    { return [inHz](KelvaneVCOVoice& ioVoice) { ioVoice.Plain(Vco::eParamBaseFreq, inHz); }; };
    const Step dispersion = [](KelvaneVCOVoice& ioVoice)
    {
        ioVoice.Plain(Vco::eParamPolyPitchModDisp, 1.0f);
        ioVoice.Plain(Vco::eParamModDispAmt, 1.0f);
    };
    const std::pair<uint32_t, Step> steps[] = {
        {4, pitch(261.62558f)}, {3, pitch(1975.5f)}, {3, pitch(261.62558f)},
        {3, dispersion},        {3, pitch(55.0f)},
    };
    const float offsetPerHz = Vco::FastExp2(0.0f) - 1.0f;
    KelvaneVCOVoice voice;
    voice.PlaySaw1(261.62558f);
    voice.On(Vco::eParamOsc1FMDestOn);
    voice.Input(Vco::eInputFilterEnvelope, 0.5f);
    voice.Initialize();
    voice.RenderOne();
    int block = 0;
    for (const auto& [count, before] : steps)
    {
        before(voice);
        for (uint32_t k = 0; k < count; ++k, ++block)
        {
            float phase = voice.vco->GetPhaseGen1().GetPhase();
            const std::vector<float> out = voice.RenderOne();
            auto& gen = const_cast<dsp::PolyBlepPhaseGenBase<1>&>(voice.vco->GetPhaseGen1());
            // The frequency the voice set this block (reading a plain value may refresh it).
            const float hz =
                gen.GetParam(dsp::PolyBlepPhaseGenBase<1>::eParamFrequency).GetPlainValue();
            const float increment = gen.SteadyFmIncrement(hz * offsetPerHz);
            for (size_t i = 0; i < out.size(); ++i)
            {
                const float x = phase + increment;
                phase = x >= 1.0f ? x - 1.0f : x;
            }
            ASSERT_EQ(std::bit_cast<uint32_t>(gen.GetPhase()), std::bit_cast<uint32_t>(phase))
                << "block " << block << " at " << hz << " Hz: " << gen.GetPhase() << " against "
                << phase;
        }
    }
}

TEST(OscKelvaneVCOTest, SilentVoiceKeepsItsPhasesRunning)
{
    KelvaneVCOVoice voice;
    voice.PlaySaw1(440.0f);
    voice.On(Vco::eParamHardSyncOn);
    voice.On(Vco::eParamGenerateOutput, false);
    voice.Initialize();
    const std::vector<float> silent = voice.Render(0.1);
    EXPECT_EQ(T::Peak(silent), 0.0);
    const float phase1 = voice.vco->GetPhaseGen1().GetPhase();
    const float phase2 = voice.vco->GetPhaseGen2().GetPhase();
    voice.RenderBlock();
    EXPECT_NE(voice.vco->GetPhaseGen1().GetPhase(), phase1);
    EXPECT_NE(voice.vco->GetPhaseGen2().GetPhase(), phase2);

    // The voice starts where its oscillators are, from clean shaper state, centred.
    voice.On(Vco::eParamGenerateOutput);
    const std::vector<float> sounding = voice.Render(0.2);
    EXPECT_GT(T::Rms(sounding), 1.0);
    double sum = 0.0;
    for (const float sample : sounding)
        sum += static_cast<double>(sample);
    EXPECT_LT(std::fabs(sum / static_cast<double>(sounding.size())), 0.01 * T::Peak(sounding));
}

// Blocks handed to a resting voice all at once leave it where the same blocks handed over one
// by one leave it, also where the owed frames (some are owed from the render before) pass the
// limit at which they are applied (2^24 frames) near the last block, in the middle, or twice.
TEST(OscKelvaneVCOTest, RestBlocksHandedOverTogetherEqualThemOneByOne)
{
    struct RestCase
    {
        uint32_t frames;
        uint64_t blocks;
    };
    const RestCase cases[] = {{88, 0},      {88, 1},      {88, 1000},   {0, 5},
                              {4099, 4093}, {4099, 4094}, {4099, 8186}, {4099, 8200}};
    for (const RestCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.blocks << " blocks of " << c.frames);
        KelvaneVCOVoice single;
        KelvaneVCOVoice together;
        for (KelvaneVCOVoice* voice : {&single, &together})
        {
            voice->PlaySaw1(440.0f);
            voice->Plain(Vco::eParamFreq2, 7.0f);
            voice->On(Vco::eParamSawOn2);
            voice->On(Vco::eParamGenerateOutput, false);
            voice->Initialize();
            voice->Render(0.05);
        }
        for (uint64_t b = 0; b < c.blocks; ++b)
            single.vco->DeferRest(c.frames);
        together.vco->DeferRestBlocks(c.frames, c.blocks);
        EXPECT_EQ(together.vco->GetRestBlocks(), single.vco->GetRestBlocks());
        const auto bits = [](float inValue) { return std::bit_cast<uint32_t>(inValue); };
        EXPECT_EQ(bits(together.vco->GetPhaseGen1().GetPhase()),
                  bits(single.vco->GetPhaseGen1().GetPhase()));
        EXPECT_EQ(bits(together.vco->GetPhaseGen2().GetPhase()),
                  bits(single.vco->GetPhaseGen2().GetPhase()));
        // And the note that follows sounds the same.
        for (KelvaneVCOVoice* voice : {&single, &together})
            voice->On(Vco::eParamGenerateOutput);
        const std::vector<float> a = single.Render(0.01);
        const std::vector<float> b = together.Render(0.01);
        EXPECT_EQ(a, b);
    }
}

// A resting voice owes its phases the frames it rested through: the block that sounds again
// starts from where they would have moved, whichever way its oscillators render (a saw alone in
// the pass that moves its phase, or a generator of its own).
TEST(OscKelvaneVCOTest, TheBlockAfterARestStartsFromThePhasesRestedTo)
{
    struct WaveCase
    {
        const char* name;
        bool saw2;
        bool square2;
    };
    const WaveCase cases[] = {{"saw 1 alone", false, false},
                              {"both saws alone", true, false},
                              {"saw 1 and pulse 2", false, true}};
    constexpr uint32_t kRestBlockFrames = 88;
    constexpr uint32_t kRestBlocks = 37;
    for (const WaveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        KelvaneVCOVoice voice(88200.0f, kRestBlockFrames);
        voice.PlaySaw1(440.0f);
        voice.Plain(Vco::eParamFreq2, 7.0f);
        voice.On(Vco::eParamSawOn2, c.saw2);
        voice.On(Vco::eParamSquareOn2, c.square2);
        voice.On(Vco::eParamGenerateOutput, false);
        voice.Initialize();
        voice.Render(0.05);
        const double start1 = voice.vco->GetPhaseGen1().GetPhase();
        const double start2 = voice.vco->GetPhaseGen2().GetPhase();
        const double inc1 = voice.vco->GetPhaseGen1().GetIncrement();
        const double inc2 = voice.vco->GetPhaseGen2().GetIncrement();
        const uint64_t restsBefore = voice.vco->GetRestBlocks();
        for (uint32_t b = 0; b < kRestBlocks; ++b)
            voice.RenderBlock();
        ASSERT_EQ(voice.vco->GetRestBlocks(), restsBefore + kRestBlocks);
        voice.On(Vco::eParamGenerateOutput);
        const std::vector<float> sounding = voice.RenderOne();
        EXPECT_GT(T::Peak(sounding), 0.1);
        // The rest and the sounding block (the rest alone is no whole number of turns).
        const double frames = static_cast<double>((kRestBlocks + 1) * kRestBlockFrames);
        const auto turnDistance = [](double inA, double inB)
        {
            const double d = std::fabs(inA - inB);
            return std::min(d, 1.0 - d);
        };
        const auto expected = [&](double inStart, double inIncrement)
        {
            const double x = inStart + frames * inIncrement;
            return x - std::floor(x);
        };
        EXPECT_LT(turnDistance(voice.vco->GetPhaseGen1().GetPhase(), expected(start1, inc1)), 1e-4);
        EXPECT_LT(turnDistance(voice.vco->GetPhaseGen2().GetPhase(), expected(start2, inc2)), 1e-4);
    }
}

// A switched-off waveform that nothing reads is not called: the voice sounds bit for bit as
// one that still calls it, with the saws alone, beside the other waveforms, and while a
// waveform switched off glides out and after it has.
TEST(OscKelvaneVCOTest, UnreadWaveformsLeftUncalledSoundAsCalledOnes)
{
    struct SwitchCase
    {
        const char* name;
        uint32_t waveform; // switched on for the first half, off for the second
        bool saw2;
    };
    const SwitchCase cases[] = {{"pulse 1", Vco::eParamSquareOn1, true},
                                {"pulse 2", Vco::eParamSquareOn2, true},
                                {"triangle", Vco::eParamTriangleOn2, true},
                                {"triangle without saw 2", Vco::eParamTriangleOn2, false}};
    for (const SwitchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<float> outputs[2];
        for (const bool skip : {true, false})
        {
            KelvaneVCOVoice voice;
            voice.PlaySaw1(220.0f);
            voice.Plain(Vco::eParamFreq2, 7.0f);
            voice.Plain(Vco::eParamOsc2Level, 1.0f);
            voice.Plain(Vco::eParamPW1, 0.3f);
            voice.Plain(Vco::eParamPW2, 0.6f);
            voice.On(Vco::eParamSawOn2, c.saw2);
            voice.On(c.waveform);
            voice.vco->SetUnreadSkipAllowed(skip);
            voice.Initialize();
            std::vector<float>& out = outputs[skip ? 0 : 1];
            out = voice.Render(0.05);
            voice.On(c.waveform, false);
            const std::vector<float> after = voice.Render(0.1);
            out.insert(out.end(), after.begin(), after.end());
        }
        EXPECT_GT(T::Rms(outputs[0]), 0.1);
        EXPECT_EQ(outputs[0], outputs[1]);
    }
}

// Two saws heard alone, block after block, through everything that may refuse or change their
// one-pass render between two such blocks: frame counts, silent stretches and stretches under
// pulses in which the generators are prepared for another pitch or for sync, sync itself. Letting a
// render that follows another skip its tests must sound as testing every block.
TEST(OscKelvaneVCOTest, SawsRenderedInOnePassBlockAfterBlockSoundAsTestedEveryBlock)
{
    struct Block
    {
        const char* what;
        uint32_t frames; // 0: the whole block
        std::function<void(KelvaneVCOVoice&)> before;
    };
    const auto none = [](KelvaneVCOVoice&) {};
    const auto output = [](bool inOn)
    { return [inOn](KelvaneVCOVoice& ioVoice) { ioVoice.On(Vco::eParamGenerateOutput, inOn); }; };
    const auto sync = [](bool inOn)
    { return [inOn](KelvaneVCOVoice& ioVoice) { ioVoice.On(Vco::eParamHardSyncOn, inOn); }; };
    const auto pitch = [](float inHz)
    { return [inHz](KelvaneVCOVoice& ioVoice) { ioVoice.Plain(Vco::eParamBaseFreq, inHz); }; };
    std::vector<Block> blocks;
    const auto add = [&](const char* inWhat, uint32_t inCount, uint32_t inFrames, auto inBefore)
    {
        blocks.push_back({inWhat, inFrames, inBefore});
        for (uint32_t k = 1; k < inCount; ++k)
            blocks.push_back({inWhat, inFrames, none});
    };
    add("held", 6, 0, none);
    add("a short block", 1, 40, none);
    add("an odd block", 1, 36, none);
    add("held again", 3, 0, none);
    add("silent", 3, 0, output(false));
    add("a pitch while silent", 2, 0, pitch(1330.0f));
    add("sounding", 4, 0, output(true));
    add("silent", 2, 0, output(false));
    add("sync while silent", 2, 0, sync(true));
    add("sounding in sync", 4, 0, output(true));
    add("sync off", 4, 0, sync(false));
    add("a pitch step", 4, 0, pitch(97.0f));
    const auto pulses = [](bool inOn)
    {
        return [inOn](KelvaneVCOVoice& ioVoice)
        {
            ioVoice.On(Vco::eParamSquareOn1, inOn);
            ioVoice.On(Vco::eParamSquareOn2, inOn);
        };
    };
    // Under the pulses the saws render apart, so the generators are prepared for sync there.
    add("pulses join", 3, 0, pulses(true));
    add("sync under the pulses", 3, 0, sync(true));
    add("the pulses leave, in sync", 16, 0, pulses(false));
    add("sync off", 3, 0, sync(false));
    add("a short block", 2, 48, none);

    std::vector<float> outputs[2];
    for (const bool repeat : {true, false})
    {
        KelvaneVCOVoice voice;
        voice.PlaySaw1(220.0f);
        voice.Plain(Vco::eParamFreq2, 7.0f);
        voice.Plain(Vco::eParamOsc2Level, 1.0f);
        voice.On(Vco::eParamSawOn2);
        voice.vco->SetFusedRepeatAllowed(repeat);
        voice.Initialize();
        std::vector<float>& out = outputs[repeat ? 0 : 1];
        for (const Block& block : blocks)
        {
            block.before(voice);
            const std::vector<float> rendered = voice.RenderOne(block.frames);
            out.insert(out.end(), rendered.begin(), rendered.end());
        }
    }
    ExpectSoundingAndSameBits(outputs[0], outputs[1]);
}

// The short block asked before the protocol, as the side-by-side runner asks it of every
// voice: a silent voice at rest takes it, a sounding one never does, and either way the output
// and the phases are the protocol's.
TEST(OscKelvaneVCOTest, RestBlocksAskedBeforeTheProtocolAreTakenOnlyBySilentVoices)
{
    struct Stretch
    {
        const char* what;
        uint32_t blocks;
        bool sounding;
        float frequency;
    };
    const Stretch stretches[] = {{"silent", 20, false, 220.0f},
                                 {"a note", 10, true, 220.0f},
                                 {"silent again", 20, false, 220.0f},
                                 {"a pitch while silent", 10, false, 330.0f},
                                 {"another note", 10, true, 330.0f}};
    KelvaneVCOVoice asked;
    KelvaneVCOVoice protocol;
    for (KelvaneVCOVoice* voice : {&asked, &protocol})
    {
        voice->PlaySaw1(220.0f);
        voice->On(Vco::eParamGenerateOutput, false);
        voice->Initialize();
    }
    uint32_t taken = 0;
    for (const Stretch& stretch : stretches)
    {
        SCOPED_TRACE(stretch.what);
        for (KelvaneVCOVoice* voice : {&asked, &protocol})
        {
            voice->On(Vco::eParamGenerateOutput, stretch.sounding);
            voice->Plain(Vco::eParamBaseFreq, stretch.frequency);
        }
        uint32_t takenHere = 0;
        for (uint32_t b = 0; b < stretch.blocks; ++b)
        {
            dsp::ModuleProcessContext context = asked.Context();
            if (asked.vco->RunRestBlock(context))
                ++takenHere;
            else
                ASSERT_TRUE(dsp::RunModuleBlock(*asked.vco, context));
            const std::vector<float> expected = protocol.RenderOne();
            const std::vector<float> got(context.outputs[0], context.outputs[0] + expected.size());
            ASSERT_EQ(got, expected) << "block " << b;
        }
        if (stretch.sounding)
            EXPECT_EQ(takenHere, 0u);
        else
            EXPECT_GT(takenHere, stretch.blocks / 2);
        taken += takenHere;
    }
    EXPECT_EQ(asked.vco->GetRestBlocks(), protocol.vco->GetRestBlocks());
    EXPECT_GT(taken, 0u);
}

// A voice that joined a rest hold takes the blocks counted while it followed the hold, when
// anything looks at it, and none after a reset or after it left; a copy of it follows none.
TEST(OscKelvaneVCOTest, AVoiceTakesTheBlocksOfItsRestHoldWhileItFollowsIt)
{
    KelvaneVCOVoice single;
    KelvaneVCOVoice held;
    for (KelvaneVCOVoice* voice : {&single, &held})
    {
        voice->PlaySaw1(330.0f);
        voice->On(Vco::eParamGenerateOutput, false);
        voice->Initialize();
        voice->Render(0.05);
    }
    Vco::RestHold hold;
    hold.frames = 88;
    hold.blocks = 40; // counted before the voice joined: not its own
    held.vco->JoinRestHold(&hold);
    hold.blocks += 25;
    for (int b = 0; b < 25; ++b)
        single.vco->DeferRest(88);
    const auto phases = [](const KelvaneVCOVoice& inVoice)
    {
        return std::pair{std::bit_cast<uint32_t>(inVoice.vco->GetPhaseGen1().GetPhase()),
                         std::bit_cast<uint32_t>(inVoice.vco->GetPhaseGen2().GetPhase())};
    };
    EXPECT_EQ(phases(held), phases(single));
    EXPECT_EQ(held.vco->GetRestBlocks(), single.vco->GetRestBlocks());

    // Taken once: looking again takes nothing more; a copy follows no hold.
    hold.blocks += 10;
    for (int b = 0; b < 10; ++b)
        single.vco->DeferRest(88);
    EXPECT_EQ(held.vco->GetRestBlocks(), single.vco->GetRestBlocks());
    const Vco copy = *held.vco;
    hold.blocks += 5;
    EXPECT_EQ(copy.GetRestBlocks() + 5, held.vco->GetRestBlocks());
    for (int b = 0; b < 5; ++b)
        single.vco->DeferRest(88);
    EXPECT_EQ(phases(held), phases(single));

    // After a reset the hold's later blocks are not the voice's.
    held.vco->Reset(false);
    single.vco->Reset(false);
    hold.blocks += 7;
    EXPECT_EQ(phases(held), phases(single));
    EXPECT_EQ(held.vco->GetRestBlocks(), single.vco->GetRestBlocks());

    // Nor after it left.
    held.vco->JoinRestHold(&hold);
    held.vco->JoinRestHold(nullptr);
    hold.blocks += 3;
    EXPECT_EQ(phases(held), phases(single));
}

// A DC blocker left pending gives the output of the plain voice whichever way its owner ends
// it: run elsewhere and handed back, run by the voice when settled, or never settled, when the
// next block runs it first. Only a voice rendered alone is granted the deferral.
TEST(OscKelvaneVCOTest, ADeferredDcBlockerEndsAsTheBlockerRunInPlace)
{
    enum class End
    {
        eRanElsewhere,
        eSettled,
        eNever,
    };
    const End ends[] = {End::eRanElsewhere, End::eSettled, End::eNever,   End::eRanElsewhere,
                        End::eNever,        End::eNever,   End::eSettled, End::eRanElsewhere};
    KelvaneVCOVoice plain;
    KelvaneVCOVoice deferred;
    for (KelvaneVCOVoice* voice : {&plain, &deferred})
    {
        voice->PlaySaw1(220.0f);
        voice->On(Vco::eParamSquareOn1);
        voice->Plain(Vco::eParamPW1, 0.2f); // a pulse far from half: a mean for the blocker
        voice->Initialize();
    }
    const std::vector<float> warm = plain.Render(0.02);
    ASSERT_EQ(deferred.Render(0.02), warm);
    bool owed = false; // the last block's output still holds the mix before the blocker
    for (size_t b = 0; b < std::size(ends); ++b)
    {
        SCOPED_TRACE(testing::Message() << "block " << b);
        const std::vector<float> want = plain.RenderOne();
        deferred.vco->DeferDcBlocker();
        const std::vector<float> before = deferred.RenderOne();
        vcolanes::OscLaneFilter* blocker = deferred.vco->PendingDcBlocker();
        ASSERT_NE(blocker, nullptr);
        if (!owed)
        {
            EXPECT_NE(before, want);
        }
        switch (ends[b])
        {
        case End::eRanElsewhere:
            vcolanes::RunLanes(dsp::simd::Isa::eSse2, vcolanes::EFilter::eDcBlocker, &blocker, 1,
                               static_cast<uint32_t>(want.size()));
            deferred.vco->SettleDcBlocker(true);
            break;
        case End::eSettled:
            deferred.vco->SettleDcBlocker(false);
            break;
        case End::eNever:
            break;
        }
        owed = ends[b] == End::eNever;
        if (!owed)
        {
            EXPECT_EQ(std::vector<float>(blocker->samples, blocker->samples + want.size()), want);
            EXPECT_EQ(deferred.vco->PendingDcBlocker(), nullptr);
        }
    }
    // Not deferred any more (the last request was taken): the same output on.
    EXPECT_EQ(deferred.Render(0.01), plain.Render(0.01));

    // Two voices rendered together run their blockers in place.
    KelvaneVCOVoice second;
    second.PlaySaw1(330.0f);
    second.Initialize();
    std::array<Vco*, 2> pair{deferred.vco.get(), second.vco.get()};
    std::array<dsp::ModuleProcessContext, 2> contexts{deferred.Context(), second.Context()};
    std::array<dsp::ModuleProcessContext*, 2> contextList{&contexts[0], &contexts[1]};
    deferred.vco->DeferDcBlocker();
    ASSERT_TRUE(dsp::RunModuleBlocks(pair.data(), contextList.data(), 2));
    EXPECT_EQ(deferred.vco->PendingDcBlocker(), nullptr);
    EXPECT_EQ(second.vco->PendingDcBlocker(), nullptr);
}

// Voices rendered together that all ask are all granted the deferral, and end as each voice's
// blocker run in place: settled by the voice, or run elsewhere side by side and handed back.
TEST(OscKelvaneVCOTest, VoicesDeferringTogetherEndAsTheirBlockersRunInPlace)
{
    constexpr size_t kCount = 3;
    std::array<KelvaneVCOVoice, kCount> plain;
    std::array<KelvaneVCOVoice, kCount> deferred;
    for (size_t v = 0; v < kCount; ++v)
    {
        for (KelvaneVCOVoice* voice : {&plain[v], &deferred[v]})
        {
            voice->PlaySaw1(220.0f + 110.0f * static_cast<float>(v));
            voice->On(Vco::eParamSquareOn1);
            voice->Plain(Vco::eParamPW1, 0.2f + 0.1f * static_cast<float>(v));
            voice->Initialize();
        }
    }
    for (size_t b = 0; b < 6; ++b)
    {
        SCOPED_TRACE(testing::Message() << "block " << b);
        std::array<Vco*, kCount> voices{};
        std::array<dsp::ModuleProcessContext, kCount> contexts{};
        std::array<dsp::ModuleProcessContext*, kCount> contextList{};
        for (size_t v = 0; v < kCount; ++v)
        {
            voices[v] = deferred[v].vco.get();
            contexts[v] = deferred[v].Context();
            contextList[v] = &contexts[v];
            deferred[v].vco->DeferDcBlocker();
        }
        ASSERT_TRUE(dsp::RunModuleBlocks(voices.data(), contextList.data(), kCount));
        std::array<vcolanes::OscLaneFilter*, kCount> blockers{};
        for (size_t v = 0; v < kCount; ++v)
        {
            blockers[v] = deferred[v].vco->PendingDcBlocker();
            ASSERT_NE(blockers[v], nullptr) << "voice " << v;
        }
        const bool elsewhere = b % 2 == 1;
        const auto frames = static_cast<uint32_t>(contexts[0].numFrames);
        if (elsewhere)
            vcolanes::RunLanes(dsp::simd::Isa::eSse2, vcolanes::EFilter::eDcBlocker,
                               blockers.data(), kCount, frames);
        for (size_t v = 0; v < kCount; ++v)
        {
            deferred[v].vco->SettleDcBlocker(elsewhere);
            const std::vector<float> want = plain[v].RenderOne();
            EXPECT_EQ(std::vector<float>(blockers[v]->samples, blockers[v]->samples + frames),
                      want)
                << "voice " << v;
            EXPECT_EQ(deferred[v].vco->PendingDcBlocker(), nullptr) << "voice " << v;
        }
    }
}

// A fresh note starts centred, whatever phase its oscillators are at: the DC blocker starts at
// the mix's mean instead of at its first sample, so the note does not thump while the blocker
// settles. Measured as the mean of 20 to 100 ms after the start against the steady peak.
TEST(OscKelvaneVCOTest, FreshNotesStartCentredAtEveryPhase)
{
    struct KelvaneVCOPatch
    {
        const char* name;
        bool saw1, square1, saw2, square2, triangle;
        float width1, width2, level2;
    };
    const KelvaneVCOPatch patches[] = {
        {"saw 1", true, false, false, false, false, 0.5f, 0.5f, 0.0f},
        {"narrow pulse 1", false, true, false, false, false, 0.1f, 0.5f, 0.0f},
        {"saw and pulse 1, pulse 2", true, true, false, true, false, 0.3f, 0.8f, 0.7f},
        {"saw 2 and triangle", false, false, true, false, true, 0.5f, 0.5f, 1.0f},
    };
    for (const KelvaneVCOPatch& patch : patches)
    {
        SCOPED_TRACE(patch.name);
        KelvaneVCOVoice voice(96000.0f, 96);
        voice.PlaySaw1(130.81f);
        voice.On(Vco::eParamSawOn1, patch.saw1);
        voice.On(Vco::eParamSquareOn1, patch.square1);
        voice.On(Vco::eParamSawOn2, patch.saw2);
        voice.On(Vco::eParamSquareOn2, patch.square2);
        voice.On(Vco::eParamTriangleOn2, patch.triangle);
        voice.Plain(Vco::eParamPW1, patch.width1);
        voice.Plain(Vco::eParamPW2, patch.width2);
        voice.Plain(Vco::eParamOsc2Level, patch.level2);
        voice.Plain(Vco::eParamFreq2, 7.0f);
        voice.Initialize();
        double worstDb = -400.0;
        for (int start = 0; start < 16; ++start)
        {
            // Silent for a different time before each note: the phases run on meanwhile.
            voice.On(Vco::eParamGenerateOutput, false);
            voice.Render(0.0011 * (start + 1));
            voice.On(Vco::eParamGenerateOutput);
            const std::vector<float> note = voice.Render(0.4);
            const auto from = static_cast<size_t>(0.02 * static_cast<double>(voice.Rate()));
            const auto to = static_cast<size_t>(0.1 * static_cast<double>(voice.Rate()));
            double sum = 0.0;
            for (size_t i = from; i < to; ++i)
                sum += static_cast<double>(note[i]);
            const double mean = std::fabs(sum / static_cast<double>(to - from));
            const double peak = T::Peak(Steady(note, voice.Rate(), 0.3));
            worstDb = std::max(worstDb, T::ToDb(mean / peak));
        }
        EXPECT_LT(worstDb, -30.0);
    }
}

TEST(OscKelvaneVCOTest, StaysFiniteAndFreeOfSubnormalsThroughNotesAndSilence)
{
    for (float rate : {44100.0f, 88200.0f, 192000.0f})
    {
        KelvaneVCOVoice voice(rate, 64);
        voice.PlaySaw1(110.0f);
        for (uint32_t sw :
             {Vco::eParamSquareOn1, Vco::eParamSawOn2, Vco::eParamSquareOn2, Vco::eParamTriangleOn2,
              Vco::eParamHardSyncOn, Vco::eParamOsc1FMDestOn, Vco::eParamPW1FMDestOn,
              Vco::eParamVCFFMDestOn, Vco::eParamLFOPWModOn1, Vco::eParamLFOPWModOn2,
              Vco::eParamLFOFreqModOn1, Vco::eParamLFOFreqModOn2})
            voice.On(sw);
        voice.Plain(Vco::eParamOsc2Level, 0.7f);
        voice.Plain(Vco::eParamNoiseLevel, 0.3f);
        voice.Plain(Vco::eParamEnvFMAmount, 0.8f);
        voice.Plain(Vco::eParamOsc2FMAmount, 1.0f);
        voice.Plain(Vco::eParamPWDispAmt, 1.0f);
        voice.Plain(Vco::eParamTriSawDisp, 0.5f);
        voice.Input(Vco::eInputFilterEnvelope, 1.0f);
        voice.Input(Vco::eInputNoise, -0.25f);
        voice.Input(Vco::eInputLfoPulseWidth, 0.3f);
        voice.Input(Vco::eInputLfoPitch, 5.0f);
        voice.Input(Vco::eInputPitch2, 0.1f);
        voice.Initialize();
        std::vector<float> all;
        for (float base : {110.0f, 3000.0f, 15000.0f, 0.01f, 40000.0f})
        {
            voice.Plain(Vco::eParamBaseFreq, base);
            const std::vector<float> out = voice.Render(0.2);
            all.insert(all.end(), out.begin(), out.end());
        }
        voice.On(Vco::eParamGenerateOutput, false);
        const std::vector<float> tail = voice.Render(6.0);
        all.insert(all.end(), tail.begin(), tail.end());
        EXPECT_TRUE(T::AllFinite(all)) << rate;
        EXPECT_FALSE(T::AnyDenormal(all)) << rate;
        EXPECT_LT(T::Peak(all), 100.0) << rate;
        EXPECT_EQ(tail.back(), 0.0f) << rate; // the blocker's tail has died out
    }
}

TEST(OscKelvaneVCOTest, ProcessingDoesNotAllocateAndOversizedBlocksAreSkipped)
{
    KelvaneVCOVoice voice;
    voice.PlaySaw1(300.0f);
    for (uint32_t sw : {Vco::eParamSquareOn1, Vco::eParamSawOn2, Vco::eParamTriangleOn2,
                        Vco::eParamHardSyncOn, Vco::eParamOsc1FMDestOn, Vco::eParamLFOPWModOn1})
        voice.On(sw);
    voice.Input(Vco::eInputFilterEnvelope, 0.5f);
    voice.Input(Vco::eInputPulseWidth1, 0.1f);
    voice.Initialize();
    voice.RenderBlock();
    {
        T::ScopedAllocationCheck check;
        for (int b = 0; b < 50; ++b)
        {
            if (b == 20)
                voice.On(Vco::eParamSquareOn1, false); // a glide under way
            voice.RenderBlock();
        }
        if (T::AllocationCountingAvailable())
        {
            EXPECT_EQ(check.Count(), 0u);
        }
    }
    EXPECT_TRUE(voice.RenderBlock(88));
    EXPECT_FALSE(voice.RenderBlock(92)); // longer than the set-up block
}
TEST(OscKelvaneVCOTest, ParameterRecordsHaveTheirNamesRangesAndStarts)
{
    using dsp::ModuleParam;
    constexpr int32_t kSwitch = ModuleParam::eKindDiscrete;
    constexpr int32_t kExponential = MappingTools::PotardMappingVariant::eKindInvPolynomial;
    Vco vco;
    const T::ExpectedParam expected[] = {
        {0, "BaseFreq", ModuleParam::eKindLinear, 0.01f, 40000.0f, 0.01f},
        {1, "GenerateOutput", kSwitch, 0.0f, 1.0f, 0.0f},
        {2, "Freq1", ModuleParam::eKindDiscrete, -24.0f, 36.0f, -24.0f},
        {3, "PW1", ModuleParam::eKindLinear, 0.02f, 1.0f, 0.02f},
        {4, "SawOn1", kSwitch, 0.0f, 1.0f, 0.0f},
        {5, "SquareOn1", kSwitch, 0.0f, 1.0f, 0.0f},
        {6, "HardSyncOn", kSwitch, 0.0f, 1.0f, 0.0f},
        {7, "Freq2", ModuleParam::eKindDiscrete, -24.0f, 36.0f, -24.0f},
        {8, "FineTune", ModuleParam::eKindLinear, -0.6f, 0.6f, -0.6f},
        {9, "PW2", ModuleParam::eKindLinear, 0.02f, 1.0f, 0.02f},
        {10, "SawOn2", kSwitch, 0.0f, 1.0f, 0.0f},
        {11, "SquareOn2", kSwitch, 0.0f, 1.0f, 0.0f},
        {12, "TriangleOn2", kSwitch, 0.0f, 1.0f, 0.0f},
        {13, "LowFreqOn2", kSwitch, 0.0f, 1.0f, 0.0f},
        {14, "KeyOn2", kSwitch, 0.0f, 1.0f, 0.0f},
        {15, "LFOPWModOn1", kSwitch, 0.0f, 1.0f, 0.0f},
        {16, "LFOPWModOn2", kSwitch, 0.0f, 1.0f, 0.0f},
        {17, "LFOFreqModOn1", kSwitch, 0.0f, 1.0f, 0.0f},
        {18, "LFOFreqModOn2", kSwitch, 0.0f, 1.0f, 0.0f},
        {19, "EnvFMAmount", ModuleParam::eKindIdentity, 0.0f, 1.0f, 0.0f},
        {20, "Osc2FMAmount", ModuleParam::eKindIdentity, 0.0f, 1.0f, 0.0f},
        {21, "Osc1FMDestOn", kSwitch, 0.0f, 1.0f, 0.0f},
        {22, "PW1FMDestOn", kSwitch, 0.0f, 1.0f, 0.0f},
        {23, "VCFFMDestOn", kSwitch, 0.0f, 1.0f, 0.0f},
        {24, "Osc1Level", ModuleParam::eKindLinear, 0.0f, 1.0f, 0.0f},
        {25, "Osc2Level", ModuleParam::eKindLinear, 0.0f, 1.0f, 0.0f},
        {26, "NoiseLevel", kExponential, 0.0f, 1.0f, 0.0f},
        {27, "__PitchOsc1Disp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {28, "__PitchOsc2Disp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {29, "__PW1Disp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {30, "__PW2Disp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {31, "__TriSawDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {32, "PitchDispAmt", kExponential, 0.0f, 0.25f, 0.0f},
        {33, "PWDispAmt", ModuleParam::eKindIdentity, 0.0f, 1.0f, 0.0f},
        {34, "__LfoPitchModDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {35, "__PolyPitchModDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {36, "__LfoPWModDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {37, "__PolyPWModDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {38, "ModDispAmt", ModuleParam::eKindIdentity, 0.0f, 1.0f, 0.0f},
        {39, "__Osc1LevelDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {40, "__Osc2LevelDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {41, "__NoiseLevelDisp", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f},
        {42, "LevelDispAmt", ModuleParam::eKindLinear, 0.0f, 0.5f, 0.0f},
    };
    const auto get = [&](uint32_t inIndex) -> const ModuleParam& { return vco.GetParam(inIndex); };
    ASSERT_EQ(vco.GetNumParams(), 43u);
    EXPECT_EQ(vco.GetName(), "");
    T::ExpectParams(get, expected);
    T::ExpectBuiltFromTable(get, kKelvaneVCOParams);
    // The semitone lists step by one: 61 values.
    EXPECT_EQ(vco.GetParam(2).GetValueCount(), 61.0f);
    EXPECT_EQ(vco.GetParam(7).GetValueCount(), 61.0f);
    // The reconfigured note frequency and the centred dispersions count as changes.
    for (const uint32_t changed : {0u, 27u, 28u, 29u, 30u, 31u, 34u, 35u, 36u, 37u, 39u, 40u, 41u})
        EXPECT_TRUE(vco.IsParamChanged(changed)) << changed;
    EXPECT_TRUE(vco.IsAnyParamChanged());
    EXPECT_FALSE(vco.IsParamChanged(1));
}
} // namespace
} // namespace Talvesk::Processor
