#pragma once
// Chorus of one to three voices. Each voice is a delay line read with allpass interpolation at
// a delay that its own LFO sweeps around a centre delay; voices are 5 ms apart and their LFOs
// start at equal fractions of a cycle. Mono (inputs summed, one set of voices, the same signal
// on both outputs) or stereo (each side its own set of voices, the right side driven by the
// LFOs' second output a quarter cycle on). Feedback of either polarity, optional one-pole
// low-pass and high-pass inside each voice (so inside the feedback loop), equal-power dry/wet.
//
// The LFOs compute one value per block; the voice smoothers (a ramp across the block, then a
// 10 ms one-pole) turn them into per-sample sweeps, so the per-sample work is only the reads,
// the filters and the mix.
//
// Inputs: 0 left (or mono), 1 right (may be null), 2 "DryWet" modulation, 3 "Freq" modulation
// (handed to the voice LFOs), 4 "Feedback" modulation. Outputs: 0 left, 1 right (may be null).
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/effects/DelayLine.h"
#include "processorsdk/tools/dsp/effects/DryPathInput.h"
#include "processorsdk/tools/dsp/effects/EffectModuleLfo.h"
#include "processorsdk/tools/dsp/effects/SilenceSleep.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
// A voice's LFO. With no parameter, set-up or transport change, the oscillator's own share of
// a block's preparation is empty, so such a block may run as a steady one, without the module
// protocol around its single value.
class ChorusLfo final : public EffectLfo
{
public:
    using EffectLfo::EffectLfo;

private:
    bool PrepareSteadyBlock(ModuleProcessContext& /*ioContext*/) override { return true; }
};

// A sweep ramp's constants for the wide kernel.
struct ChorusSweepLanes
{
    double step;  // the ramp's advance over a group of four
    double pole4; // the pole's fourth power
    double start;
    double lag;
    double snap;
    // The first group's powers and ramp values are formed from these inside the kernel: built
    // here by narrow stores, a 32-byte load of them would wait for the stores to drain.
    double pole;
    double base;      // the ramp's value before the block
    double increment; // the ramp's advance per sample
};

// A voice sweep: the framework's ramped one-pole, retargeted every block by the LFO, so it
// nearly always ramps. ProcessSweep runs that ramp two lanes of doubles to a register, with
// each sample's operations in the framework's order (the same bits); every other case is the
// framework's own block.
class ChorusSweepSmoother : public SmootherInterpLPF
{
public:
    void ProcessSweep(float* outValues, unsigned inCount);
    // Advance's state by the same operations, for an asleep chorus that retargets the sweep
    // every block: the pole's power at the block's last sample depends on the pole and the
    // count alone, so it is formed once and kept instead of being stepped up every block.
    void AdvanceSweep(float* ioScratch, unsigned inCount);

    // ProcessSweep of two sweeps (a stereo voice's sides), their ramps side by side where both
    // ramp: neither waits on the other's chain. The same bits as one after the other.
    static void ProcessSweeps(ChorusSweepSmoother& ioA, float* outA, ChorusSweepSmoother& ioB,
                              float* outB, unsigned inCount);

private:
    ChorusSweepLanes WideLanes(const RampLanes& inLanes) const;
    // The samples past the wide kernel's groups, and the state after the block.
    void FinishWide(const RampLanes& inLanes, float* outValues, unsigned inCount, double inLast);
    // The ramp two lanes to a register, where AVX2 is not chosen: out of line, so that the
    // chosen path stays short.
    [[gnu::noinline]] void ProcessSweepPairs(RampLanes& ioLanes, float* outValues,
                                             unsigned inCount);

    double mLastPower = 0.0;
    double mPowerPole = -1.0;
    double mPowerPole4 = -1.0;
    unsigned mPowerCount = 0;
};

namespace choruslanes
{
struct VoiceFilters;
struct VoiceFilterRun;
struct PairedVoice;
struct PositionsOut;
struct VoiceMixSide;
} // namespace choruslanes

// inGroups groups of four sweep values from the lanes' first powers and ramp values (those of
// SmootherInterpLPF::GetRampLanes); writes them advanced past the groups to outPowers and
// outRamp and answers the last value. AVX2 only (ChorusAvx2.cpp).
double ChorusSweepGroupsAvx2(const ChorusSweepLanes& inLanes, double* outPowers, double* outRamp,
                             float* outValues, uint32_t inGroups);
// Two sweeps' groups side by side (inGroups of four each), answering each one's last value.
// AVX2 only (ChorusAvx2.cpp).
void ChorusSweepGroupsPairAvx2(const ChorusSweepLanes& inLanesA, double* outPowersA,
                               double* outRampA, float* outValuesA,
                               const ChorusSweepLanes& inLanesB, double* outPowersB,
                               double* outRampB, float* outValuesB, uint32_t inGroups,
                               double& outLastA, double& outLastB);
// The lane kernels of ChorusLanes.h at eight lanes, from sample 0; each answers where it stopped.
// AVX2 only (ChorusAvx2.cpp).
uint32_t ChorusPositionsAvx2(bool inSteady, const float* inSweep, const float* inCentre,
                             const float* inDepth, float inSteadyCentre, float inSteadyDepth,
                             float inOffset, float inMaxPosition, float* outPosition,
                             float* outWhole, float* outCoefficient, float& ioShortest,
                             float& ioLongest, uint32_t inCount);
uint32_t ChorusPositionsPairAvx2(bool inSteady, const float* inSweepA, const float* inSweepB,
                                 const float* inCentre, const float* inDepth,
                                 float inSteadyCentre, float inSteadyDepth, float inOffset,
                                 float inMaxPosition, choruslanes::PositionsOut& ioA,
                                 choruslanes::PositionsOut& ioB, uint32_t inCount);
uint32_t ChorusRunReadsAvx2(const float* inCoefficient, const float* inNear, const float* inFar,
                            float* outReads, uint32_t inCount);
// c near + far for sample i's whole delay inWhole[i] from write position inStart + i of a line
// of inSize samples at inData, eight samples a register by gathers. AVX2 only (ChorusAvx2.cpp).
uint32_t ChorusGatherReadsAvx2(const float* inData, int32_t inSize, int32_t inStart,
                               const float* inWhole, const float* inCoefficient, float* outReads,
                               uint32_t inCount);
// The same where every whole delay is inShortest or one more and the samples they read lie in
// one run of the line, inNearest at the first sample's nearer one: three overlapping loads and
// a choice per sample instead of two gathers. AVX2 only (ChorusAvx2.cpp).
uint32_t ChorusNeighbourReadsAvx2(const float* inNearest, const float* inWhole, float inShortest,
                                  const float* inCoefficient, float* outReads, uint32_t inCount);
// choruslanes::RecursionOf compiled for AVX2 (still one sample at a time), its chained steps
// fused: the by-sample path rounds the same way where this is chosen.
void ChorusRecursionAvx2(const choruslanes::VoiceFilters& inFilters, const float* inReads,
                         const float* inCoefficient, float* outValues, uint32_t inCount,
                         bool inFirst, float& ioAllpass, choruslanes::VoiceFilterRun& ioRun,
                         float inLowState, float inHighState);
// choruslanes::RecursionPairOf for AVX2 with ChorusRecursionAvx2's bits, the two voices in the
// lanes of one register.
void ChorusRecursionPairAvx2(const choruslanes::VoiceFilters& inFilters,
                             const choruslanes::PairedVoice& inA,
                             const choruslanes::PairedVoice& inB, uint32_t inCount, bool inFirst);
uint32_t ChorusVoiceMixPairAvx2(const choruslanes::VoiceMixSide& inA,
                                const choruslanes::VoiceMixSide& inB, const float* inDry,
                                const float* inWet, const float* inFeedback, float inInvVoices,
                                float inWetNorm, uint32_t inCount, bool inStartsSum);
uint32_t ChorusMeansAvx2(const float* inLeft, const float* inRight, float* outMean,
                         uint32_t inCount);
uint32_t ChorusVoiceMixAvx2(const float* inOut, const float* inX, const float* inD,
                            const float* inDry, const float* inWet, const float* inFeedback,
                            float inInvVoices, float inWetNorm, float* ioSum, float* outLineInput,
                            uint32_t inCount, bool inStartsSum);

class Chorus : public UnitModule, public DryPathInput
{
public:
    // Holds audio longer than a fade: a cleared start ramps its input (ModuleVariant).
    static constexpr bool kDelaysAudio = true;
    enum EParam : uint32_t
    {
        kDryWet = 0,
        kDelay,
        kDepth,
        kFreq,
        kFeedback,
        kFBPolarity,
        kStereoMode,
        kVoices,
        kLFOShape,
        kMidiSync,
        kRateSyncedType,
        kRateSynced,
        kLPFfc,
        kHPFfc,
        kLPFOn,
        kHPFOn,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kMaxVoices = 3;
    static constexpr uint32_t kNumInputs = 5;
    static constexpr uint32_t kNumOutputs = 2;
    // Samples of still-filling lines a block may set to the fill value.
    static constexpr uint32_t kZeroedPerBlock = 8192;

    explicit Chorus(std::string inName = "Chorus");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // Inspection for owners and tests.
    uint32_t GetVoiceCount() const { return mVoiceCount; }
    uint32_t GetChannelCount() const { return mChannelCount; }
    int32_t GetVoiceOffset(uint32_t inVoice) const { return mVoiceOffsets[inVoice]; }
    int32_t GetLineSize(uint32_t inLine) const { return mLines[inLine].GetSize(); }
    float GetCentreDelayTarget() const { return static_cast<float>(mCentreSmoother.target); }
    float GetDepthTarget() const { return static_cast<float>(mDepthSmoother.target); }
    float GetLowPassCutoff() const { return mLastLowPassCutoff; }
    float GetHighPassCutoff() const { return mLastHighPassCutoff; }
    float GetFeedbackSign() const { return mFeedbackSign; }
    EffectLfo& GetLfo(uint32_t inVoice) { return mLfos[inVoice]; }
    SilenceSleep& GetSilenceSleep() { return mSleep; }

private:
    enum EBuffer : uint32_t
    {
        kLfoLeft0 = 0,
        kLfoRight0 = 3,
        kMixAmount = 6,
        kCentreDelay,
        kDepthBuffer,
        kDryGain,
        kWetGain,
        kFeedbackBuffer,
        kPosition,    // one voice's read position
        kWhole,       // its whole part
        kCoefficient, // the allpass coefficient of its fraction
        kSum0,        // the voices summed, per output channel
        kSum1,
        kReads,        // a voice's allpass input from its line, then the line's input
        kVoiceOut,     // a voice's output
        kPosition1,    // the same five for a voice of the second channel
        kWhole1,
        kCoefficient1,
        kReads1,
        kVoiceOut1,
        kChannelInput, // a channel's input where it is a mix of the two sides
        kChannelDry,   // and its dry input
        kNumBuffers
    };

    float Plain(uint32_t inId) { return mParams[inId].GetPlainValue(); }
    float Normalized(uint32_t inId) { return mParams[inId].GetNormalized(); }
    void UpdateLowPass(float inCutoff);
    void UpdateHighPass(float inCutoff);
    void UpdateDelayTargets(bool inDelayChanged, bool inDepthChanged);
    // Clear lines and filter states; rare (a reset, or the input asleep), so kept apart.
    [[gnu::cold]] void ClearVoices();
    // The block's parameter changes into the voices, LFOs, smoothers and filters.
    void ApplyParamChanges();
    uint32_t ClampedVoiceCount();

    PageBlockStorage mBufferStorage;
    std::array<float*, kNumBuffers> mBuffers{};
    uint32_t mBlockSize = 0;

    std::array<ChorusLfo, kMaxVoices> mLfos;
    std::array<DelayLine, 2 * kMaxVoices> mLines;

    SmootherInterpLPF mMixSmoother{0.01};
    SmootherLPF mCentreSmoother{0.2};
    SmootherLPF mDepthSmoother{0.2};
    SmootherSRL mHighPassSmoother{0.1f};
    SmootherSRL mLowPassSmoother{0.1f};
    SmootherLPF mFeedbackSmoother{0.01};
    // The settled feedback value its block holds.
    SettledFill mFeedbackFill;
    std::array<ChorusSweepSmoother, kMaxVoices> mVoiceSmoothersA;
    std::array<ChorusSweepSmoother, kMaxVoices> mVoiceSmoothersB;

    float mDelayMax = 20.0f;
    float mDepthMax = 10.0f;
    float mFreqMin = 0.1f;
    float mFreqMax = 5.0f;

    float mLowPassB0 = 1.0f;
    float mLowPassB1 = 0.0f;
    float mLowPassA1 = 0.0f;
    float mHighPassB0 = 1.0f;
    float mHighPassB1 = 0.0f;
    float mHighPassA1 = 0.0f;
    float mLastLowPassCutoff = 20.0f;
    float mLastHighPassCutoff = 20.0f;
    bool mLowPassOn = false;
    bool mHighPassOn = false;
    std::array<float, 2 * kMaxVoices> mLowPassStates{};
    std::array<float, 2 * kMaxVoices> mHighPassStates{};

    float mFreeRate = 0.99f;
    float mSignedFeedback = 0.0f;
    uint32_t mChannelCount = 1;
    uint32_t mVoiceCount = 1;
    float mInvVoiceCount = 1.0f;
    std::array<int32_t, kMaxVoices> mVoiceOffsets{};
    float mFeedbackSign = 1.0f;
    float mWetNormalization = 1.0f;
    float mSampleRate = 48000.0f;
    bool mStereo = false;
    bool mGainsValid = false;
    // The eight-lane kernels, chosen at set-up.
    bool mWide = false;
    SilenceSleep mSleep;
};

inline constexpr std::array<ParamRecord, Chorus::kNumParams> kChorusParams{{
    CurveParam(Chorus::kDryWet, "DryWet", ModuleParam::eKindLinear, 0.0f, 1.0f, 1.0f)
        .StartPlain(0.5f),
    CurveParam(Chorus::kDelay, "Delay", ModuleParam::eKindLinear, 0.6f, 20.0f, 1.0f)
        .StartPlain(5.0f),
    CurveParam(Chorus::kDepth, "Depth", ModuleParam::eKindLinear, 0.0f, 10.0f, 1.0f)
        .StartPlain(2.2f),
    CurveParam(Chorus::kFreq, "Freq", 4, 0.1f, 5.0f, 1.0f).StartPlain(0.99f),
    CurveParam(Chorus::kFeedback, "Feedback", ModuleParam::eKindLinear, 0.0f, 0.9f, 1.0f)
        .StartPlain(0.0f),
    SwitchParam(Chorus::kFBPolarity, "FBPolarity").StartNormalized(0.0f),
    SwitchParam(Chorus::kStereoMode, "StereoMode"),
    DiscreteParam(Chorus::kVoices, "Voices", 3, 1.0f, 1.0f).StartPlain(1.0f),
    SwitchParam(Chorus::kLFOShape, "LFOShape").StartPlain(0.0f),
    SwitchParam(Chorus::kMidiSync, "MidiSync").StartNormalized(0.0f),
    DiscreteParam(Chorus::kRateSyncedType, "RateSyncedType", 3, 0.0f, 1.0f),
    DiscreteParam(Chorus::kRateSynced, "RateSynced",
                  static_cast<uint32_t>(tables::DefaultSyncedRates.size()), 0.0f, 1.0f),
    CurveParam(Chorus::kLPFfc, "LPFfc", ModuleParam::eKindLinear, 20.0f, 20000.0f, 1.0f),
    CurveParam(Chorus::kHPFfc, "HPFfc", ModuleParam::eKindLinear, 20.0f, 10000.0f, 1.0f),
    SwitchParam(Chorus::kLPFOn, "LPFOn"),
    SwitchParam(Chorus::kHPFOn, "HPFOn"),
}};
static_assert(IsWellFormedParamTable(kChorusParams));
} // namespace Talvesk::dsp
