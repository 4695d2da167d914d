#pragma once
// The framework's low-frequency oscillator on the generator base: six waveforms, amplitude,
// output smoothing, a fade-in after each restart, an optional second output with a phase spread,
// and two read-back parameters with its current phase and value.
//
// Inputs: 0 rate modulation (once per block), 1 amplitude modulation, 2 phase modulation; each
// is read at its first sample when connected. Outputs: 0, and 1 when "Stereo" is on. At control
// rate one value per block is written (the first sample of each output).
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/dsp/generators/IGenerator.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Talvesk::dsp
{
class LFO : public IGenerator
{
public:
    enum ELfoParam : uint32_t
    {
        eParamWaveform = IGenerator::kParameterCount, // 0 sine .. 5 sample and hold
        eParamAmp,
        eParamSmooth,           // seconds, or a fraction of a cycle when linked
        eParamSmoothRateLinked, // > 0.5: smoothing time = Smooth x cycle length
        eParamFade,             // fade-in seconds after a restart; 0 none
        eParamStereo,           // plain > 0.5: two outputs
        eParamStereoSpread,     // degrees of the second output
        eParamSnHStereoMode,    // sample and hold second output: 0 delayed, 1 inverted
        eParamUnipolar,         // > 0.5: (v + 1) / 2
        eParamCurrentPhaseFeedback,
        eParamCurrentValueLFeedback,
    };
    static constexpr uint32_t kParameterCount = 25;
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<LFO>);

    enum EWaveform : int32_t
    {
        eWaveSine = 0,
        eWaveTriangle = 1,
        eWaveSawDown = 2,
        eWaveSawUp = 3,
        eWaveSquare = 4,
        eWaveSampleAndHold = 5,
    };

    explicit LFO(std::string inName = "LFO");
    ~LFO() override;
    LFO(const LFO&) = default;
    LFO& operator=(const LFO&) = default;

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    void Restart() override;
    bool GenerateBlock(ModuleProcessContext& ioContext) override;

    // Smoothing on for a positive time; both output smoothers take max(time, 1e-12) seconds.
    void SetSmoothTime(float inSeconds);
    // Replaces the clock seed (tests, reproducible renders); 0 is replaced by a fixed seed.
    void SetRandomSeed(uint32_t inSeed) { mRandom.Seed(inSeed); }
    uint32_t GetRandomState() const { return mRandom.GetState(); }

    float GetFadeLevel() const { return mFadeLevel; }
    int32_t GetNumActiveOutputs() const { return mOutputCount; }

protected:
    // With no value changed, PrepareBlock does only the clock's share (the steady check's).
    bool PrepareSteadyBlock(ModuleProcessContext& /*ioContext*/) override { return true; }
    // A periodic shape with no smoothing or fade keeps nothing from block to block.
    bool RepeatsFromLastStep() const override
    {
        return !mSmoothingOn && !mSmoothLinked && !(mFadeLevel < 1.0f) &&
               mWaveform != eWaveSampleAndHold;
    }

private:
    float WaveValue(float inPhase) const;
    // A shape value to output inOutput's level: polarity, amplitude, then its smoother.
    float LevelOutput(int32_t inOutput, float inValue, float inAmplitude);

    SmootherLPF mSmoothers[2];
    XorShift32 mRandom;
    // What every block reads, side by side (one cache line).
    float mFadeLevel = 0.0f;
    int32_t mOutputCount = 1;
    int32_t mWaveform = eWaveSine;
    bool mSmoothLinked = false;
    bool mSmoothingOn = false;
    bool mUnipolar = false;
    float mFadeIncrement = 0.0f;
    float mHeldValues[2] = {0.0f, 0.0f};
    float mPreviousRandom = 0.0f;
    float mSecondLastPhase = 0.0f;
    bool mSecondPending = false;
    float mSamplesPerStep = 1.0f;
    int32_t mSnHMode = 0;

    static constexpr float kFadeNormaliser = 22025.5f; // e^10 - 1
};

// The LFO's own records, placed after the generator's: record i is parameter
// IGenerator::kParameterCount + i.
inline constexpr std::array<ParamRecord, LFO::kParameterCount - IGenerator::kParameterCount>
    kLfoParams{{
        DiscreteParam(LFO::eParamWaveform - IGenerator::kParameterCount, "Waveform", 6, 0.0f, 1.0f),
        IdentityParam(LFO::eParamAmp - IGenerator::kParameterCount, "Amp").StartNormalized(1.0f),
        IdentityParam(LFO::eParamSmooth - IGenerator::kParameterCount, "Smooth"),
        SwitchParam(LFO::eParamSmoothRateLinked - IGenerator::kParameterCount, "SmoothRateLinked"),
        IdentityParam(LFO::eParamFade - IGenerator::kParameterCount, "Fade"),
        IdentityParam(LFO::eParamStereo - IGenerator::kParameterCount, "Stereo"),
        CurveParam(LFO::eParamStereoSpread - IGenerator::kParameterCount, "StereoSpread",
                   ModuleParam::eKindLinear, 0.0f, 360.0f, 1.0f),
        SwitchParam(LFO::eParamSnHStereoMode - IGenerator::kParameterCount, "SnHStereoMode"),
        IdentityParam(LFO::eParamUnipolar - IGenerator::kParameterCount, "Unipolar"),
        IdentityParam(LFO::eParamCurrentPhaseFeedback - IGenerator::kParameterCount,
                      "CurrentPhaseFeedback"),
        CurveParam(LFO::eParamCurrentValueLFeedback - IGenerator::kParameterCount,
                   "CurrentValueLFeedback", ModuleParam::eKindLinear, -1.0f, 1.0f, 1.0f),
    }};
static_assert(IsWellFormedParamTable(kLfoParams));

constexpr uint32_t LFO::TableParameterCount(std::type_identity<LFO>)
{
    return static_cast<uint32_t>(kGeneratorParams.size() + kLfoParams.size());
}
} // namespace Talvesk::dsp
