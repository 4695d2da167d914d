#pragma once
// Stereo delay effect: one circular line per channel with a high-pass and a low-pass inside the
// feedback loop. Stereo mode repeats each channel into itself, the right line up to 20 % longer
// ("StereoWidth"); ping-pong mode sends the left echo through the right line so echoes alternate
// sides ("StereoWidthPP" blends them towards the centre). Free times in milliseconds or
// tempo-synced note values (a synced time longer than 4 s falls back to the longest note value
// that fits), a fine offset and a vibrato input. The wet/dry law keeps both at full level in the
// middle position.
//
// The delay time glides through a 0.2 s one-pole, which bends the pitch of the echoes when the
// time moves. While it is steady (and nothing modulates it) the lines are read at integer
// delays, so echoes land exactly on the sample; otherwise they are read with a fifth-order
// interpolator.
//
// Inputs: 0 left, 1 right (may be absent), 2 "Wet", 3 delay time ("DelayTimeMs", or
// "DelayTimeSynced" when synced), 4 "Feedback", 5 "HPFreq", 6 "LPFreq", 7 "StereoWidth" /
// "StereoWidthPP", 8 "DelayFineMs" modulation, 9 vibrato signal. Outputs: 0 left, 1 right (may be
// absent). All modulation is read once per block.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/effects/DelayLine.h"
#include "processorsdk/tools/dsp/effects/DryPathInput.h"
#include "processorsdk/tools/dsp/effects/SilenceSleep.h"
#include "processorsdk/tools/dsp/primitives/Biquad.h"
#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace ToneFilter
{
// alpha = sin w x this: a hair below 1/sqrt(2).
inline constexpr double kAlphaFactor = 0.70710355;
// w = 2 pi f / sr with f kept below Nyquist.
double Omega(double inFrequency, double inSampleRate);
// Cookbook low-pass and high-pass at angular frequency inOmega (radians per sample).
BiquadCoefficients LowPass(double inOmega, double inAlpha);
BiquadCoefficients HighPass(double inOmega, double inAlpha);
// The tone filters: cookbook at f with alpha = sin w x kAlphaFactor.
BiquadCoefficients ToneLowPass(float inFrequency, float inSampleRate);
BiquadCoefficients ToneHighPass(float inFrequency, float inSampleRate);
// The high-pass into the low-pass, four frames at a time (BlockRecursion.h), each section in
// transposed direct form.
void DesignCascade(BlockRecursion& outRecursion, const BiquadCoefficients& inHighPass,
                   const BiquadCoefficients& inLowPass);
} // namespace ToneFilter

class Delay : public UnitModule, public DryPathInput
{
public:
    // Holds audio longer than a fade: a cleared start ramps its input (ModuleVariant).
    static constexpr bool kDelaysAudio = true;
    enum EParam : uint32_t
    {
        kDelayTimeMs = 0,
        kFeedback,
        kWet,
        kHPFreq,
        kLPFreq,
        kStereoWidth,
        kStereoWidthPP,
        kStereoMode,
        kMidiSync,
        kRateSyncedType,
        kDelayTimeSynced,
        kDelayFineMs,
        kVibratoMaxAmount,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 10;
    static constexpr uint32_t kNumOutputs = 2;
    static constexpr float kLongestTimeSeconds = 4.0f;

    explicit Delay(std::string inName = "Delay");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // Synced time in seconds of list entry inIndex at the current tempo and sync type, with the
    // fall-back to the longest entry below 4 s; at least 0.0001 s.
    float SyncedSeconds(uint32_t inIndex) const;

    // Inspection for owners and tests.
    const std::vector<float>& GetSyncedValues() const { return mSyncedValues; }
    int32_t GetLongestDelay() const { return mLongestDelay; }
    int32_t GetLongestRightDelay() const { return mLongestRightDelay; }
    int32_t GetShortestDelay() const { return mShortestDelay; }
    int32_t GetLeftLineSize() const { return mLeft.GetSize(); }
    int32_t GetRightLineSize() const { return mRight.GetSize(); }
    float GetTempo() const { return mTempo; }
    float GetDelayTarget() const { return static_cast<float>(mDelaySmoother.target); }
    float GetDelaySamples() const { return static_cast<float>(mDelaySmoother.current); }
    bool UsedInterpolatedReads() const { return mInterpolated; }
    bool IsStereoMode() const { return mStereo; }
    bool IsSynced() const { return mSynced; }
    float GetLowPassFrequency() const { return mLowPassFreq; }
    float GetHighPassFrequency() const { return mHighPassFreq; }
    float GetFeedbackGain() const { return mFeedbackGain; }
    const BiquadCoefficients& GetLowPass() const { return mLowPass; }
    const BiquadCoefficients& GetHighPass() const { return mHighPass; }
    SilenceSleep& GetSilenceSleep() { return mSleep; }
    // Off: every block sets its targets and smoothers even when nothing moves (tests compare
    // the two paths).
    void SetStillBlocksAllowed(bool inAllowed) { mStillBlocksAllowed = inAllowed; }
    // Blocks that took the still path.
    uint64_t GetStillBlocks() const { return mStillBlocks; }

private:
    // Inline: a block reads seven or eight of them, nearly always unmodulated (the modulated
    // read is laid out apart from the block's straight path). inConnected holds the block's
    // connected modulation inputs, bit k for input k (ConnectedInputs in Delay.cpp): one look
    // at the context's tables for all of them instead of one inlined per read.
    float Modulated(uint32_t inParam, const ModuleProcessContext& inContext, uint32_t inChannel,
                    uint32_t inConnected)
    {
        ModuleParam& param = mParams[inParam];
        if (((inConnected >> inChannel) & 1u) != 0) [[unlikely]]
            return param.GetModulatedValue(inContext.inputs[inChannel][0]);
        return param.GetPlainValue();
    }
    // Sets the block's targets from the parameters and moves the smoothers into their buffers
    // (a skipped block only moves them on).
    void SetBlockTargets(const ModuleProcessContext& inContext, uint32_t inConnected, bool inSkip,
                         uint32_t inFrames);
    // A stereo block that the set-up above would leave exactly as it is: the targets it would
    // set are the ones it set last (unchanged parameters, tempo and setup, no modulation
    // input), every smoother stands on its target and its buffer holds it.
    // In line: nearly every block of a held note is still and found so by the kept rests alone.
    bool IsStill(uint32_t inConnected, uint32_t inFrames) const
    {
        if (!TargetsUnchanged() || inConnected != 0 || !mStereo || mToneChanged)
            return false;
        return (mRestsHeld && mRestFrames == inFrames) || RestsOnTargets(inFrames);
    }
    // The rests IsStill looks for when none are kept: every smoother on the target it was last
    // handed, its buffer filled with it.
    bool RestsOnTargets(uint32_t inFrames) const;
    // Whatever sets or resets a smoother or limiter, or refills a buffer, drops the kept rests
    // and the integer delays found on them.
    void DropRests()
    {
        mRestsHeld = false;
        mReadsHeld = false;
    }
    // The last set-up's targets still stand: taken from the parameters, none of which changed
    // since, nor the setup or the tempo.
    bool TargetsUnchanged() const
    {
        return mTargetsFromParams && !IsAnyParamChanged() && !IsSetupChanged() &&
               mTempo == mTargetTempo;
    }
    // Asleep and nothing would move in a skipped block: targets from unchanged parameters,
    // settled smoothers, no modulation input.
    bool IsSteadyAsleep(const ModuleProcessContext& inContext) const;
    // The block's delay in samples: free or synced time, fine offset and vibrato, clamped to
    // the line.
    float DelayTarget(const ModuleProcessContext& inContext, uint32_t inConnected);
    // Lines and tone filters back to silence.
    void ClearMemory();
    // The stereo frames at integer delays of at least the block: every echo of the block was
    // written before it, so the lines are read, filtered and written a block at a time.
    // Returns the block's peak when inTracking.
    // In line in its one caller: the settled stereo block's path.
    [[gnu::always_inline]] float RunStereoBlock(uint32_t inCount, int32_t inLeftDelay,
                                                int32_t inRightDelay, float inFeedback,
                                                bool inTracking, const float* inLeft,
                                                const float* inRight, const float* inDryLeft,
                                                const float* inDryRight, float* outLeft,
                                                float* outRight);

    float mMaxStereoWidth = 0.2f;
    BiquadCoefficients mLowPass;
    BiquadCoefficients mHighPass;
    // Both tone filters per channel, aligned to the stream so that how blocks cut it changes no
    // bit; designed from the coefficients above unless mToneChanged.
    BlockRecursion mToneBlocks;
    std::array<BlockRecursionStream, 2> mToneStreams{};
    bool mToneChanged = true;
    DelayLine mLeft;
    DelayLine mRight;
    std::vector<float> mSyncedValues;
    float mSampleRate = 48000.0f;
    float mInvSampleRate = 1.0f / 48000.0f;
    float mSamplesPerMs = 48.0f;
    float mFeedbackGain = 0.0f;
    float mHighPassFreq = 20.0f;
    float mLowPassFreq = 250.0f;
    float mTempo = 100.0f;
    float mVibratoDepth = 100.0f;
    int32_t mLongestDelay = 0;
    int32_t mLongestRightDelay = 0;
    int32_t mShortestDelay = 2;
    bool mStereo = true;
    bool mSynced = false;
    int32_t mSyncType = 0;
    bool mInterpolated = false;
    bool mTargetsFromParams = false;
    bool mStillBlocksAllowed = true;
    float mTargetTempo = 0.0f;
    uint64_t mStillBlocks = 0;
    // The last IsStill found every smoother and limiter resting on its target with its buffer
    // filled for mRestFrames frames: a still block moves none of them, so the next block need
    // not look again. Cleared by whatever sets or resets one.
    bool mRestsHeld = false;
    uint32_t mRestFrames = 0;
    // What a still block of mReadFrames frames found its settled delay and width blocks to give:
    // both lines' integer delays and whether the block-at-a-time pass takes them. The buffers
    // and line sizes stay while the rests are held, so the next still block finds the same.
    bool mReadsHeld = false;
    bool mReadsFit = false;
    uint32_t mReadFrames = 0;
    int32_t mReadLeft = 0;
    int32_t mReadRight = 0;
    // What the last set-up handed each smoother's SetTarget.
    struct Targets
    {
        float delay = 0.0f;
        float width = 0.0f;
        float wet = 0.0f;
        float highPass = 0.0f;
        float lowPass = 0.0f;
    };
    Targets mTargetsSet;

    SmootherInterpLPF mPingPongSmoother{0.002};
    SmootherInterpLPF mWetSmoother{0.002};
    SmootherSRL mLowPassLimiter{0.004f};
    SmootherSRL mHighPassLimiter{0.004f};
    SmootherLPF mDelaySmoother{0.2};
    SmootherLPF mWidthSmoother{0.2};

    PageBlockStorage mBufferStorage;
    float* mWetGain = nullptr;
    float* mDryGain = nullptr;
    // The settled wet value whose limited gains the two blocks above hold.
    SettledFill mGainFill;
    // The same for the delay and width blocks while their smoothers rest.
    SettledFill mDelayFill;
    SettledFill mWidthFill;
    float* mDelayBuffer = nullptr;
    float* mWidthBuffer = nullptr;
    float* mPingPongBuffer = nullptr;
    std::array<float*, 2> mEchoes{};   // what the lines give, per channel
    std::array<float*, 2> mFiltered{}; // the echoes through the tone filters
    uint32_t mBlockSize = 0;
    uint32_t mBlockCapacity = 0;
    SilenceSleep mSleep;
    bool mWide = false; // the eight-lane pass of DelayAvx2.cpp runs
};

namespace delaylanes
{
struct StereoPass;
}
// AVX2 only (DelayAvx2.cpp): the stereo last pass over whole groups of eight frames; answers the
// frames it did.
uint32_t DelayStereoPassAvx2(const delaylanes::StereoPass& inPass, uint32_t inCount);
// AVX2 only: the tone filters (four states, rounded sums, inTone's weights read where they lie)
// over inGroups whole groups of four stereo echoes with each group's last pass done while
// it is still in a register: the bits of the filters into the pass above, without the filtered
// block's round trip through memory. The pass's filtered inputs are not read. A frame's echo is
// read before its feed is written. inSteadyGains: the pass's gain blocks hold their first values
// throughout.
void DelayToneStereoPassAvx2(const BlockRecursion& inTone, const float* inEchoLeft,
                             const float* inEchoRight, const delaylanes::StereoPass& inPass,
                             uint32_t inGroups, bool inSteadyGains, float* ioLeftState,
                             float* ioRightState);

inline constexpr std::array<ParamRecord, Delay::kNumParams> kDelayParams{{
    CurveParam(Delay::kDelayTimeMs, "DelayTimeMs", 4, 2.0f, 2000.0f, 3.0f),
    CurveParam(Delay::kFeedback, "Feedback", ModuleParam::eKindLinear, 0.0f, 1.0f, 1.0f),
    CurveParam(Delay::kWet, "Wet", ModuleParam::eKindLinear, 0.0f, 1.0f, 1.0f),
    CurveParam(Delay::kHPFreq, "HPFreq", 4, 20.0f, 10000.0f, 6.0f),
    CurveParam(Delay::kLPFreq, "LPFreq", 4, 250.0f, 20000.0f, 6.0f),
    CurveParam(Delay::kStereoWidth, "StereoWidth", ModuleParam::eKindLinear, 0.0f, 0.2f, 1.0f),
    CurveParam(Delay::kStereoWidthPP, "StereoWidthPP", ModuleParam::eKindLinear, 0.0f, 1.0f, 1.0f),
    SwitchParam(Delay::kStereoMode, "StereoMode"),
    SwitchParam(Delay::kMidiSync, "MidiSync"),
    DiscreteParam(Delay::kRateSyncedType, "RateSyncedType", 3, 0.0f, 1.0f),
    DiscreteParam(Delay::kDelayTimeSynced, "DelayTimeSynced",
                  static_cast<uint32_t>(tables::SyncedDelayTable.size()), 0.0f, 1.0f),
    CurveParam(Delay::kDelayFineMs, "DelayFineMs", 6, -50.0f, 50.0f, 3.0f).StartPlain(0.0f),
    CurveParam(Delay::kVibratoMaxAmount, "VibratoMaxAmount", ModuleParam::eKindLinear, 0.0f, 100.0f,
               1.0f)
        .StartPlain(100.0f),
}};
static_assert(IsWellFormedParamTable(kDelayParams));
} // namespace Talvesk::dsp
