#pragma once
// Stereo feedback delay with pitch-shifted echoes.
//
// The input enters a main delay line. Its output feeds a delay-line pitch shifter: two read
// taps sweep through a short window at the rate that gives the wanted pitch ratio, half a
// window apart, and are cross-faded by an edge window so each tap sounds only away from its
// wrap. The window grows with the shift (about 30 ms up to 2.6 semitones, then about 10 ms
// more per semitone) so large shifts stay smooth. A high-pass and a low-pass follow; the
// filtered signal is the output (wet only) and, scaled by the feedback, returns into the main
// line. The main line is shortened by half a window so the average delay is the set time.
// Without a shift the module fades over 0.5 s to a single fixed tap and parks the sweeping
// taps where that tap reads, so the delay sounds clean and leaving the bypass is seamless.
// The right channel follows the left channel's taps until "Detune" asks for its own pitch.
//
// The window maths (two powers) only runs when a channel's smoothed pitch moved.
// Inputs: 0, 1 audio. Outputs: 0, 1 wet; a mono pass writes its result to both.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/effects/DelayLine.h"
#include "processorsdk/tools/dsp/primitives/Biquad.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class PitchShiftDelay : public UnitModule
{
public:
    // Holds audio longer than a fade: a cleared start ramps its input (ModuleVariant).
    static constexpr bool kDelaysAudio = true;
    enum EParam : uint32_t
    {
        kStereo = 0,
        kDelayTimeMs,
        kDelayTimeSynced,
        kFeedback,
        kPitchShift,
        kWindow,
        kSpray,
        kHPFreq,
        kLPFreq,
        kMidiSync,
        kRateSyncedType,
        kDelayOffset,
        kDetune,
        kModDelayConnected,
        kModOffsetConnected,
        kModPitchShiftConnected,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 2;
    static constexpr uint32_t kNumOutputs = 2;
    // Phase and previous window position of a parked channel: tap A reads where tap C does.
    static constexpr float kParkedPhase = 0.4999f;
    static constexpr float kParkedWindowPosition = 0.00019997358f;

    explicit PitchShiftDelay(std::string inName = "PitchShiftDelay");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // Jumps the smoothers to the current parameters (first block after a set-up or restart).
    void FirstBlockSetup(const ModuleProcessContext& inContext);

    // While set, blocks move the windows, phasors, smoothers and random draws on as usual but
    // read and write no line and give silence: for an owner that knows the lines are clear and
    // the input silent.
    void SetSkipAudio(bool inSkip) { mSkipAudio = inSkip; }
    // Lines and echo filters back to silence; the windows and phasors carry on.
    void ClearAudio();
    // Samples the main and tap lines of one channel hold.
    uint64_t GetAudioMemoryLength() const;

    // Window length in seconds for a shift of inSemitones.
    static float WindowSeconds(float inSemitones);
    // Windows per second for a shift (negative downwards).
    static float ShiftRate(float inSemitones);
    // Cross-fade width as a fraction of the window.
    static float CrossfadeWidth(float inSemitones);
    // Edge window value at position inA (0..1) for edge width inWidth, shape 0 raised cosine,
    // 1 quarter sine, 2 linear.
    static float Window(int32_t inType, float inA, float inWidth);
    // The fast sine of the windows: sin(2 pi inTurns).
    static float FastSineTurns(float inTurns);

    // Inspection for owners and tests.
    uint32_t GetChannelCount() const { return mChannelCount; }
    float GetDelayTarget() const { return static_cast<float>(mDelayTarget); }
    float GetDelayCurrent() const { return static_cast<float>(mDelayCurrent); }
    float GetBypass() const { return mBypass.current; }
    float GetPhase(uint32_t inChannel) const { return mChannels[inChannel].phase; }
    float GetShiftRate(uint32_t inChannel) const { return mChannels[inChannel].rate; }
    float GetWindowTarget(uint32_t inChannel) const
    {
        return static_cast<float>(mChannels[inChannel].window.target);
    }
    float GetCrossfadeTarget(uint32_t inChannel) const
    {
        return static_cast<float>(mChannels[inChannel].crossfade.target);
    }
    float GetPitchTarget(uint32_t inChannel) const
    {
        return static_cast<float>(mChannels[inChannel].pitch.target);
    }
    float GetSpray(uint32_t inChannel, uint32_t inTap) const
    {
        return inTap == 0 ? mChannels[inChannel].sprayA : mChannels[inChannel].sprayB;
    }
    float GetDetuneMixTarget() const { return static_cast<float>(mDetuneMix.target); }
    float GetMinDelay() const { return mMinDelay; }
    float GetMaxDelay() const { return mMaxDelay; }
    float GetHighPassCutoff() const { return mHighPassLimiter.current; }
    float GetLowPassCutoff() const { return mLowPassLimiter.current; }
    int32_t GetMainLineSize() const { return mMainLines[0].GetSize(); }
    int32_t GetTapLineSize() const { return mTapLines[0].GetSize(); }

private:
    struct Channel
    {
        float sprayA = 0.0f;
        float sprayB = 0.0f;
        float rate = 0.0f;
        float phase = kParkedPhase;
        float prevW1 = kParkedWindowPosition;
        float lastPitch = 0.0f;
        bool windowValid = false;
        SmootherLPF pitch{0.5};
        SmootherLPF window{0.01};
        SmootherLPF slowWindow{1.0};
        SmootherLPF crossfade{0.01};
        BiquadState highPass;
        BiquadState lowPass;
    };

    float Plain(uint32_t inId) { return mParams[inId].GetPlainValue(); }
    float Normalized(uint32_t inId) { return mParams[inId].GetNormalized(); }
    float DelayInSamples(bool inClamp);
    void SetVoiceWindow(float inSemitones, uint32_t inChannel);
    void SnapVoiceWindow(float inSemitones, uint32_t inChannel);
    void Park(Channel& ioChannel);
    void DesignFilters(bool inHighPass, bool inLowPass);
    uint32_t NextRandom();
    template <bool Audio> void RunFrames(ModuleProcessContext& ioContext, uint32_t inFrames);

    std::array<DelayLine, 2> mMainLines;
    // The pitch shifter's two taps read the same history, so one line per channel serves both.
    std::array<DelayLine, 2> mTapLines;
    std::array<Channel, 2> mChannels;
    std::array<float, 9> mSyncedTable{};

    uint32_t mBlockSize = 0;
    float mSampleRate = 48000.0f;
    float mInvSampleRate = 1.0f / 48000.0f;
    float mSamplesPerMs = 48.0f;
    float mMinDelay = 48.0f;
    float mMaxDelay = 192960.0f;
    uint32_t mChannelCount = 2;
    int32_t mWindowType = 0;
    float mSpray = 0.0f;
    float mFeedback = 0.0f;
    float mTempo = 120.0f;
    bool mSynced = true;
    int32_t mSyncType = 0;

    // Delay and channel-offset one-poles in samples, stepped per sample.
    double mDelayCurrent = 0.0;
    double mDelayTarget = 0.0;
    double mDelayThreshold = 1e-15;
    double mOffsetCurrent = 0.0;
    double mOffsetTarget = 0.0;
    double mDelayCoefficient = 0.0;

    SmootherSRL mBypass{0.5f};
    SmootherInterpLPF mDetuneMix{0.1};
    SmootherSRL mHighPassLimiter{0.004f};
    SmootherSRL mLowPassLimiter{0.004f};
    BiquadCoefficients mHighPass;
    BiquadCoefficients mLowPass;

    uint32_t mRandom = 1;
    bool mSkipAudio = false;
    PageBlockStorage mBufferStorage;
    std::array<float*, 2> mBuffers{};
};

inline constexpr std::array<ParamRecord, PitchShiftDelay::kNumParams> kPitchShiftDelayParams{{
    SwitchParam(PitchShiftDelay::kStereo, "Stereo").StartNormalized(1.0f),
    CurveParam(PitchShiftDelay::kDelayTimeMs, "DelayTimeMs", ModuleParam::eKindLinear, 1.0f,
               2000.0f, 1.0f),
    DiscreteParam(PitchShiftDelay::kDelayTimeSynced, "DelayTimeSynced",
                  static_cast<uint32_t>(tables::SyncedDelayTable.size()), 0.0f, 1.0f),
    IdentityParam(PitchShiftDelay::kFeedback, "Feedback"),
    CurveParam(PitchShiftDelay::kPitchShift, "PitchShift", ModuleParam::eKindLinear, -24.0f, 24.0f,
               1.0f),
    DiscreteParam(PitchShiftDelay::kWindow, "Window", 3, 0.0f, 1.0f),
    CurveParam(PitchShiftDelay::kSpray, "Spray", 4, 0.0f, 500.0f, 3.0f),
    CurveParam(PitchShiftDelay::kHPFreq, "HPFreq", 4, 20.0f, 10000.0f, 6.0f),
    CurveParam(PitchShiftDelay::kLPFreq, "LPFreq", 4, 250.0f, 20000.0f, 6.0f),
    IdentityParam(PitchShiftDelay::kMidiSync, "MidiSync"),
    DiscreteParam(PitchShiftDelay::kRateSyncedType, "RateSyncedType", 3, 0.0f, 1.0f),
    CurveParam(PitchShiftDelay::kDelayOffset, "DelayOffset", ModuleParam::eKindLinear, -20.0f,
               20.0f, 1.0f),
    CurveParam(PitchShiftDelay::kDetune, "Detune", ModuleParam::eKindLinear, -100.0f, 100.0f, 1.0f),
    IdentityParam(PitchShiftDelay::kModDelayConnected, "ModDelayConnected"),
    IdentityParam(PitchShiftDelay::kModOffsetConnected, "ModOffsetConnected"),
    IdentityParam(PitchShiftDelay::kModPitchShiftConnected, "ModPitchShiftConnected"),
}};
static_assert(IsWellFormedParamTable(kPitchShiftDelayParams));
} // namespace Talvesk::dsp
