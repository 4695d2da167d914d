#pragma once
// The tape of the tape echo: transport and playback head.
//
// Transport: the tape speed follows the delay target with an asymmetric glide (slowing down over
// about 2 s, speeding up over about 1 s), so a moving delay bends the pitch of the echoes. Wow
// and flutter come from a bank of 20 partials evaluated once per block (parabolic sine) and
// ramped across the block; drift is low-passed noise. The modulation is fed through a short
// comb of its own (the modulation line) and offsets the tape read, which interpolates.
//
// Playback: saturation, a de-emphasis shelf, speed-dependent head losses (five equal low-passes
// and a sixth one, looked up per block from the speed tables), a 100 Hz high-pass, a head bump
// (a moving-average boost of the lows centred D samples back, which is why the tape is read D
// samples early) and a first-order output high-pass.
//
// Owned by value by the tape echo, which calls the block and sample steps at its own places and
// writes the tape lines. Nothing here allocates after Setup.
#include "processorsdk/tools/dsp/effects/Delay.h"
#include "processorsdk/tools/dsp/effects/DelayLine.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace Talvesk::dsp
{
// Base of the tape-speed glides: holds the target.
class SpaceEchoSmootherDouble
{
public:
    virtual ~SpaceEchoSmootherDouble() = default;
    virtual void SetTarget(double inTarget) { target = inTarget; }

    double target = 0.0;
};

// One-pole glide that lands on its target once the remaining distance drops below the size of
// the first step taken towards it.
class SpaceEchoSmootherLPFDouble final : public SpaceEchoSmootherDouble
{
public:
    double Next()
    {
        if (std::fabs(current - target) >= threshold)
            current += (target - current) * coeff;
        else
            current = target;
        return current;
    }
    void SetTarget(double inTarget) override;
    void UpdateCoefficients();

    double current = 0.0;
    double time = 1.0;
    int32_t step = 1;
    double sampleRate = 48000.0;
    double coeff = 0.0;
    double threshold = 0.0;
};

class TapeEchoTransport
{
public:
    static constexpr uint32_t kNumWowPartials = 11;
    static constexpr uint32_t kNumFlutterPartials = 9;
    static constexpr uint32_t kSpeedTableSize = 104; // 60 .. 163 ms
    static constexpr double kLengthenTime = 10.0 * 0.2;
    static constexpr double kShortenTime = 5.0 * 0.2;

    // The speed tables, one entry per millisecond of delay from 60 to 163.
    struct SpeedTables
    {
        std::array<float, kSpeedTableSize> cutoff5{}; // five low-passes (Hz)
        std::array<float, kSpeedTableSize> q5{};
        std::array<float, kSpeedTableSize> cutoff6{}; // sixth low-pass (Hz)
        std::array<float, kSpeedTableSize> q6{};
    };
    static const SpeedTables& GetSpeedTables();

    TapeEchoTransport();

    // Seeds the random generator (wow phases and drift); 0 is replaced by a fixed seed.
    void Seed(uint32_t inSeed);

    // Not while processing: sizes the lines, sets glides and coefficients.
    void Setup(float inSampleRate, uint32_t inBlockSize);
    // Clears filter states and lines, redraws the wow and flutter phases.
    void Reset(uint32_t inBlockSize);
    // Tape, head and playback filters back to silence; the transport's own motion (glides,
    // wow, flutter, drift and its modulation line) carries on.
    void ClearAudio();
    // Samples the tape and head lines can hold.
    uint64_t GetAudioMemoryLength() const;

    // First block: the tape runs at the target speed at once.
    void SetDelaysImmediately(float inLeft, float inRight);

    // Per block, before the samples: oscillator rates from the tape speed and the wow/flutter
    // ramp for the block into outRamp (inCount values).
    void TransportBlockStep(float* outRamp, uint32_t inCount);
    // Per block: the speed-dependent head-loss filters.
    void PlaybackBlockStep();

    // Per sample: glide both tape delays towards the targets, compute the modulation and read
    // both tape lines (raw playback).
    void TransportSampleStep(float inTargetLeft, float inTargetRight, float inRamp,
                             bool inPingPong, float& outRawLeft, float& outRawRight);
    // The same motion without reading the tape (a silent tape reads zeros).
    void AdvanceSampleStep(float inTargetLeft, float inTargetRight, float inRamp, bool inPingPong);
    // Per sample: raw playback to head output (outHead, used for feedback) and wet signal.
    void PlaybackSampleStep(float inRawLeft, float inRawRight, bool inPingPong,
                            float& outHeadLeft, float& outHeadRight, float& outWetLeft,
                            float& outWetRight);

    void WriteTape(uint32_t inChannel, float inValue) { mTape[inChannel].Write(inValue); }
    const BiquadCoefficients& GetPreEmphasis() const { return mPreEmphasis; }

    // Inspection for owners and tests.
    float GetCurrentDelay(uint32_t inChannel) const { return mCurrentDelay[inChannel]; }
    float GetWowRate() const { return mWowRate; }
    float GetFlutterRate() const { return mFlutterRate; }
    float GetLongestRead() const { return mLongestRead; }
    const DelayLine& GetTape(uint32_t inChannel) const { return mTape[inChannel]; }
    const DelayLine& GetHeadBumpLine(uint32_t inChannel) const { return mHeadBump[inChannel]; }
    float GetHeadBumpOffset(uint32_t inChannel) const { return mBumpOffset[inChannel]; }
    float GetCutoff5(uint32_t inChannel) const { return mCutoff5[inChannel]; }
    float GetCutoff6(uint32_t inChannel) const { return mCutoff6[inChannel]; }
    float GetWowPhase(uint32_t inPartial) const { return mWowPhase[inPartial]; }
    float GetWowAmplitude(uint32_t inPartial) const { return mWowAmp[inPartial]; }
    float GetFlutterAmplitude(uint32_t inPartial) const { return mFlutterAmp[inPartial]; }
    const BiquadCoefficients& GetOutputHighPass100() const { return mHighPass100; }
    float GetOutputHighPassB() const { return mOutB; }
    float GetOutputHighPassA1() const { return mOutA1; }

    // Parabolic sine approximation used by the oscillator bank.
    static float FastSin(float inPhase);

private:
    template <bool ReadTape>
    void SampleStep(float inTargetLeft, float inTargetRight, float inRamp, bool inPingPong,
                    float* outRaw);
    float Bank(uint32_t inCount);
    uint32_t NextRandom();

    std::array<DelayLine, 2> mTape;
    std::array<DelayLine, 2> mModulation;
    std::array<DelayLine, 2> mHeadBump;
    std::array<float, 2> mCurrentDelay{};
    std::array<SpaceEchoSmootherLPFDouble, 2> mLengthen;
    std::array<SpaceEchoSmootherLPFDouble, 2> mShorten;
    std::array<float, 2> mModSum{};
    std::array<float, 2> mBumpOffset{};
    std::array<float, 2> mBumpWeight{};
    std::array<float, 2> mBumpAccumulator{};

    std::array<float, kNumWowPartials> mWowPhase{};
    std::array<float, kNumWowPartials> mWowAmp{};
    std::array<float, kNumWowPartials> mWowLast{};
    std::array<float, kNumFlutterPartials> mFlutterPhase{};
    std::array<float, kNumFlutterPartials> mFlutterAmp{};
    std::array<float, kNumFlutterPartials> mFlutterLast{};
    float mWowRate = 0.0f;
    float mFlutterRate = 0.0f;
    float mPreviousBank = 0.0f;
    float mBlockMs = 60.0f;

    uint32_t mRandom = 0x2545F491u;

    BiquadCoefficients mDrift;
    BiquadState mDriftState;

    BiquadCoefficients mDeEmphasis;
    std::array<BiquadState, 2> mDeEmphasisState{};
    std::array<BiquadCoefficients, 2> mLowPass5{};
    std::array<std::array<BiquadState, 5>, 2> mLowPass5State{};
    std::array<BiquadCoefficients, 2> mLowPass6{};
    std::array<BiquadState, 2> mLowPass6State{};
    BiquadCoefficients mHighPass100;
    std::array<BiquadState, 2> mHighPass100State{};
    float mOutB = 0.0f;
    float mOutA1 = 0.0f;
    std::array<float, 2> mOutPrevIn{};
    std::array<float, 2> mOutPrevOut{};
    std::array<float, 2> mCutoff5{};
    std::array<float, 2> mCutoff6{};

    BiquadCoefficients mPreEmphasis;

    float mSampleRate = 48000.0f;
    float mLongestRead = 0.0f;
    float mSpeedMin = 0.0f;
    float mSpeedMax = 0.0f;
    float mBumpFactor = 0.0f;
    float mSpeedScale = 1.0f;
};
} // namespace Talvesk::dsp
