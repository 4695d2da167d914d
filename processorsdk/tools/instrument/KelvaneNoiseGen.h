#pragma once
// The instrument's noise source, shared by all voices: two-level (+1 / -1) white noise from a
// 32-bit xorshift generator, band-limited to about 41.7 Hz .. 11.6 kHz for the oscillators'
// noise input (output 0), and further low-passed at about 159 Hz into a slowly varying random
// signal for the LFO's alternative source (output 1). Both outputs are scaled by
// sqrt(fs / 192000) so their level follows the rate the voices run at.
//
// The generator is seeded from the wall clock at construction and runs on across resets (only
// the filter states clear). SetSeed fixes the sequence (tests); a zero seed, which would hold a
// xorshift generator at zero for ever, is replaced by a fixed non-zero value.
//
// Engine use: SetProcessingSetup(fs, N) and Reset at set-up (not while processing), then per
// block PrepareBlock / ProcessBlock with no inputs and 2 outputs.
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/instrument/FirstOrderSection.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::Processor
{
namespace KelvaneNoiseGenParam
{
inline constexpr uint32_t kUnnamed = 0; // nothing reads it
} // namespace KelvaneNoiseGenParam

class KelvaneNoiseGen : public dsp::UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 1;
    // Time constants (2RC) of the three sections.
    static constexpr double kLowPassConstant = 0.00002750452586042229;    // about 11573 Hz
    static constexpr double kHighPassConstant = 0.007633329834789038;     // about 41.7 Hz
    static constexpr double kSlowLowPassConstant = 0.0020000620279461145; // about 159 Hz
    static constexpr float kAudioGain = 6.1669545f;
    static constexpr float kSlowGain = 80.0f;

    // Seeded from the wall clock in microseconds (low 32 bits).
    explicit KelvaneNoiseGen(std::string inName = "WhiteNoise");

    // A zero seed is replaced by the generator's fixed non-zero seed.
    void SetSeed(uint32_t inSeed) { mRandom.Seed(inSeed); }
    uint32_t GetState() const { return mRandom.GetState(); }

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override;
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override;

    // Which outputs someone reads (both by default): the owner clears them when no voice's
    // noise level and no route uses the noise, and the source then renders nothing (its
    // outputs are zeros). The sequence simply resumes when they are set again.
    void SetOutputsInUse(bool inAudio, bool inSlow)
    {
        mAudioInUse = inAudio;
        mSlowInUse = inSlow;
    }
    bool IsAudioInUse() const { return mAudioInUse; }
    bool IsSlowInUse() const { return mSlowInUse; }

    float GetAudioGain() const { return mAudioGain; }
    float GetSlowGain() const { return mSlowGain; }

private:
    dsp::XorShift32 mRandom;
    FirstOrderSection mLowPass;
    FirstOrderSection mHighPass;
    FirstOrderSection mSlowLowPass;
    float mAudioGain = 0.0f;
    float mSlowGain = 0.0f;
    bool mAudioInUse = true;
    bool mSlowInUse = true;
};

// One record with an empty name.
inline constexpr std::array<dsp::ParamRecord, KelvaneNoiseGen::kParameterCount>
    kKelvaneNoiseGenParams{{dsp::IdentityParam(KelvaneNoiseGenParam::kUnnamed, "")}};
static_assert(dsp::IsWellFormedParamTable(kKelvaneNoiseGenParams));
} // namespace Talvesk::Processor
