/*
 * Runs a pitch-shifting echo sample by sample. PrepareBlock turns the parameters into smoother
 * targets, fills two per-sample ramps (delay time and channel offset) and redesigns the filters;
 * ProcessBlock then consumes those ramps, so it has to follow PrepareBlock. For each frame
 * RunFrames reads the main line, blends two sweeping taps with one fixed tap on the tap line,
 * filters the blend and writes it, scaled by the feedback and added to the input, back into the
 * main line. SetProcessingSetup comes first because it sizes the lines and ramps, and the first
 * block after a set-up jumps the smoothers to their values instead of gliding.
 */
#include "processorsdk/tools/dsp/effects/PitchShiftDelay.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
constexpr float kTwoPi = 6.2831853071795865f;
constexpr float kPi = 3.1415926535897932f;
// A ringing-out tone filter reaches exact zero instead of decaying through denormals.
constexpr float kTiny = 1e-15f;

float Fraction(float inX)
{
    // Rounding down keeps the result at 0 or above for negative input too: -0.25 gives 0.75, where
    // trunc would leave -0.25.
    return inX - std::floor(inX);
}
} // namespace

PitchShiftDelay::PitchShiftDelay(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs,
                 MakeParamsAtBuild(kPitchShiftDelayParams))
{
    ApplyParamStarts(*this, kPitchShiftDelayParams);
    MarkReshapedParams(*this, kPitchShiftDelayParams);
    // mSyncedTable holds 9 entries, so the shared table must not grow beyond that without the
    // member growing as well.
    std::copy(tables::SyncedDelayTable.begin(), tables::SyncedDelayTable.end(),
              mSyncedTable.begin());
    mRandom = DrawRandomSeed();
}

// Xorshift generator: the state is also the result. A zero state would stay zero for good, so the
// seed has to be non-zero.
uint32_t PitchShiftDelay::NextRandom()
{
    uint32_t x = mRandom;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    mRandom = x;
    return x;
}

// ---- window maths ----

float PitchShiftDelay::WindowSeconds(float inSemitones)
{
    // Up and down shifts of equal size share one length. The curve meets the constant at the limit
    // (both about 0.02999 s), so a pitch gliding across it causes no jump; at 12 semitones it
    // gives about 0.120 s.
    const float b = std::fabs(inSemitones);
    if (b <= 2.63155f)
        return 0.029985627f;
    return (0.02872614f - 0.008806685f * b) / (1.0f + std::pow(0.34744045f * b, 8.770802f)) +
           0.0100279f * b - 0.0002163307f;
}

// A tap must drift by ratio - 1 samples per output sample, which crosses a window (ratio - 1) /
// seconds times per second. For +12 semitones that is 1 / 0.120, about 8.3 sweeps per second; for
// -12 it is about -4.2, and without a shift it is 0.
float PitchShiftDelay::ShiftRate(float inSemitones)
{
    const float ratio = std::exp2(inSemitones / 12.0f);
    return (ratio - 1.0f) / WindowSeconds(inSemitones);
}

float PitchShiftDelay::CrossfadeWidth(float inSemitones)
{
    const float f = ShiftRate(inSemitones);
    // The sign flip makes e non-negative for both directions, so 1 + e cannot reach zero. One
    // semitone up gives f = 1.98, e = 0.988 and a width of 0.497; from e = 1 on, the clamp holds
    // the width at 0.5.
    const float e = inSemitones >= 0.0f ? 0.498f * f : -0.498f * f;
    return std::clamp(e / (1.0f + e), 0.0f, 0.5f);
}

float PitchShiftDelay::FastSineTurns(float inTurns)
{
    // Only angles above pi are folded back, so a negative input must not have a fraction below
    // -0.5. Window passes 0 to 1.25 turns.
    float t = kTwoPi * (inTurns - std::trunc(inTurns));
    if (t > kPi)
        t -= kTwoPi;
    // A parabola that hits 0 and +-1 exactly at the quarter turns; the next line bends it closer
    // to a sine without moving those points.
    const float y = 1.2732395f * t - 0.40528473f * t * std::fabs(t);
    return y + 0.225f * (y * std::fabs(y) - y);
}

float PitchShiftDelay::Window(int32_t inType, float inA, float inWidth)
{
    const float w = inWidth == 0.0f ? 1e-8f : inWidth;
    float u = 0.0f;
    if (inA < w)
        u = inA;
    else if (1.0f - inA < w)
        u = 1.0f - inA;
    else
        return 1.0f;
    switch (inType)
    {
    case 0:
        // u / (2w) runs from 0 to 0.5, so the sine goes from its trough at 0.75 turns to its crest
        // at 1.25 and the gain rises from 0 to 1.
        return 0.5f + 0.5f * FastSineTurns(0.75f + u / (2.0f * w));
    case 1:
        return FastSineTurns(0.25f * u / w);
    default:
        return u / w;
    }
}

void PitchShiftDelay::SetVoiceWindow(float inSemitones, uint32_t inChannel)
{
    Channel& ch = mChannels[inChannel];
    // Same pitch, same targets: the powers are only worth computing when the pitch moved.
    if (ch.windowValid && inSemitones == ch.lastPitch)
        return;
    const float seconds = WindowSeconds(inSemitones);
    const float ratio = std::exp2(inSemitones / 12.0f);
    // The same formulas as ShiftRate and CrossfadeWidth, written out so that the window length and
    // the ratio are computed once per pitch change. SnapVoiceWindow uses those functions, so a
    // change to one place has to be made in both.
    const float f = (ratio - 1.0f) / seconds;
    const float e = inSemitones >= 0.0f ? 0.498f * f : -0.498f * f;
    ch.crossfade.SetTarget(std::clamp(e / (1.0f + e), 0.0f, 0.5f));
    // Two smoothers chase the same length: the fast one sets how far the taps sweep, the slow one
    // the half window that RunFrames takes off the main delay, so that read point drifts gently.
    ch.window.SetTarget(seconds * mSampleRate);
    ch.slowWindow.SetTarget(seconds * mSampleRate);
    // The rate changes at once while the lengths glide; the phase itself stays continuous, so only
    // the speed of the sweep steps.
    ch.rate = f;
    ch.lastPitch = inSemitones;
    ch.windowValid = true;
}

void PitchShiftDelay::SnapVoiceWindow(float inSemitones, uint32_t inChannel)
{
    // Unlike SetVoiceWindow this has no early return, so a new sample rate reaches the window
    // lengths even when the pitch is unchanged.
    Channel& ch = mChannels[inChannel];
    const float seconds = WindowSeconds(inSemitones);
    ch.crossfade.ResetTo(CrossfadeWidth(inSemitones));
    ch.window.ResetTo(seconds * mSampleRate);
    ch.slowWindow.ResetTo(seconds * mSampleRate);
    ch.rate = ShiftRate(inSemitones);
    ch.lastPitch = inSemitones;
    ch.windowValid = true;
}

void PitchShiftDelay::Park(Channel& ioChannel)
{
    // Phase 0.4999 puts tap A at 1 - 0.4999 = 0.5001 of the window, the same factor as the fixed
    // tap's position in RunFrames.
    ioChannel.phase = kParkedPhase;
    ioChannel.prevW1 = kParkedWindowPosition;
}

// ---- set-up ----

void PitchShiftDelay::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mBlockSize = inBlockSize;
    mSampleRate = inSampleRate;
    mInvSampleRate = 1.0f / inSampleRate;
    mSamplesPerMs = inSampleRate * 0.001f;
    const ModuleParam& time = mParams[kDelayTimeMs];
    mMinDelay = 0.001f * time.GetMin() * inSampleRate;
    // At least 4 s is reserved even though the millisecond parameter ends at 2 s, because synced
    // times may reach 4 s. At 48 kHz this is 4.02 x 48000 = 192960 samples.
    mMaxDelay = (0.001f * std::max(time.GetMax(), 4000.0f) + 0.020000001f) * inSampleRate;

    // Two seconds cover the furthest tap read within the parameter ranges: about 0.245 s of window
    // at 24.5 semitones plus up to 0.5 s of spray.
    const auto tapSize = static_cast<int32_t>(std::ceil(2.0f * inSampleRate)) + 5;
    const auto mainSize = static_cast<int32_t>(mMaxDelay) + 5;
    for (uint32_t c = 0; c < 2; ++c)
    {
        mTapLines[c].Resize(tapSize);
        mMainLines[c].Resize(mainSize);
        Channel& ch = mChannels[c];
        for (SmootherLPF* smoother : {&ch.pitch, &ch.window, &ch.slowWindow, &ch.crossfade})
            SetupTickedSmoother(*smoother, inSampleRate);
    }
    mBypass.sampleRate = inSampleRate;
    mBypass.samplesPerTick = 1;
    mBypass.range = 1.0f;
    mBypass.UpdateCoefficients();
    SetupBlockRamp(mDetuneMix, inSampleRate, inBlockSize);
    // One-pole step that leaves exp(-5), under 1%, of a jump after 0.5 s. At 48 kHz it is about
    // 0.000208 per sample.
    mDelayCoefficient = 1.0 - std::exp(-5.0 / (0.5 * static_cast<double>(inSampleRate)));

    const ModuleParam& lp = mParams[kLPFreq];
    const ModuleParam& hp = mParams[kHPFreq];
    for (auto [limiter, param] :
         {std::pair{&mLowPassLimiter, &lp}, std::pair{&mHighPassLimiter, &hp}})
    {
        // PrepareBlock ticks these limiters once per block, not per sample, so a tick is declared
        // as one block long. The lower bound of 1 covers a block size of 0.
        limiter->samplesPerTick = std::max<uint32_t>(inBlockSize, 1u);
        limiter->sampleRate = inSampleRate;
        limiter->range = param->GetMax() - param->GetMin();
        limiter->UpdateCoefficients();
    }
    AllocateBlockBuffers<2>(inBlockSize, mBufferStorage, mBuffers.data());
}

// Empties the lines and parks the taps, but leaves the smoothers and echo filter states alone;
// FirstBlockSetup restarts those.
void PitchShiftDelay::Reset(bool /*inHard*/)
{
    for (uint32_t c = 0; c < 2; ++c)
    {
        mMainLines[c].Clear();
        mTapLines[c].Clear();
        Channel& ch = mChannels[c];
        ch.sprayA = 0.0f;
        ch.sprayB = 0.0f;
        Park(ch);
    }
}

float PitchShiftDelay::DelayInSamples(bool inClamp)
{
    float samples = 0.0f;
    if (mSynced)
    {
        const float index =
            std::clamp(Plain(kDelayTimeSynced), 0.0f, static_cast<float>(mSyncedTable.size() - 1));
        // 240 / tempo is the length of four beats in seconds: 2 s at 120 bpm. The 4 s limit
        // applies before the type factor, so a factor of 1.5 can still give 6 s, which the clamp
        // below cuts to mMaxDelay.
        float seconds =
            std::clamp(240.0f / mTempo * mSyncedTable[static_cast<uint32_t>(index)], 1e-4f, 4.0f);
        if (mSyncType == 1)
            seconds *= 2.0f / 3.0f;
        else if (mSyncType == 2)
            seconds *= 1.5f;
        samples = seconds * mSampleRate;
    }
    else
    {
        samples = Plain(kDelayTimeMs) * 0.001f * mSampleRate;
    }
    if (inClamp)
        samples = std::clamp(samples, mMinDelay, mMaxDelay);
    return samples;
}

void PitchShiftDelay::FirstBlockSetup(const ModuleProcessContext& inContext)
{
    // Tempo, sync type and sync switch have to be in place before DelayInSamples runs, since it
    // reads these members and not the context.
    mTempo = SanitizedTempo(inContext.tempo);
    mSyncType = static_cast<int32_t>(Plain(kRateSyncedType));
    // The sync switch decides which time the delay starts from, so it is read here too.
    mSynced = Plain(kMidiSync) >= 0.5f;
    // Equal current and target mean the delay starts in place instead of sweeping up from an old
    // value. This start is not clamped, but PrepareBlock clamps the target and RunFrames clamps
    // each read position.
    mDelayCurrent = mDelayTarget = DelayInSamples(false);
    // Each channel takes half of the offset with opposite sign. At 48 kHz, 10 ms gives 240 samples
    // each way, so the channels end up 480 samples apart.
    mOffsetCurrent = mOffsetTarget =
        0.5 * 0.001 * static_cast<double>(mSampleRate) * static_cast<double>(Plain(kDelayOffset));
    for (Channel& ch : mChannels)
    {
        ch.highPass = {};
        ch.lowPass = {};
    }
    const float p = Plain(kPitchShift);
    // Detune is split between the channels: 100 gives 0.5 semitone down on the left and 0.5 up on
    // the right, one semitone in total.
    const float d = 0.005f * Plain(kDetune);
    mDetuneMix.ResetTo(std::clamp(std::fabs(Plain(kDetune)) * 0.5f, 0.0f, 1.0f));
    mChannels[0].pitch.ResetTo(p - d);
    mChannels[1].pitch.ResetTo(p + d);
    SnapVoiceWindow(p - d, 0);
    SnapVoiceWindow(p + d, 1);
    mBypass.ResetTo(p == 0.0f ? 1.0f : 0.0f);
}

void PitchShiftDelay::DesignFilters(bool inHighPass, bool inLowPass)
{
    const auto design = [this](float inCutoff, bool inIsHighPass, BiquadCoefficients& outC)
    {
        // Double precision matters at low cutoffs, where 1 - cos(w0) is tiny: about 0.00054 for
        // 250 Hz at 48 kHz.
        const double w0 = 2.0 * 3.141592653589793 *
                          static_cast<double>(ClampCutoff(inCutoff, mSampleRate)) /
                          static_cast<double>(mSampleRate);
        const double cw = std::cos(w0);
        const double alpha = std::sin(w0) * 0.70710355;
        // Dividing by 1 + alpha normalises the leading feedback coefficient to 1, which is why
        // only a1 and a2 are stored.
        const double n = 1.0 / (1.0 + alpha);
        if (inIsHighPass)
        {
            outC.b0 = static_cast<float>((1.0 + cw) * 0.5 * n);
            outC.b1 = static_cast<float>(-(1.0 + cw) * n);
        }
        else
        {
            outC.b0 = static_cast<float>((1.0 - cw) * 0.5 * n);
            outC.b1 = static_cast<float>((1.0 - cw) * n);
        }
        outC.b2 = outC.b0;
        outC.a1 = static_cast<float>(-2.0 * cw * n);
        outC.a2 = static_cast<float>((1.0 - alpha) * n);
    };
    if (inHighPass)
        design(mHighPassLimiter.current, true, mHighPass);
    if (inLowPass)
        design(mLowPassLimiter.current, false, mLowPass);
}

bool PitchShiftDelay::PrepareBlock(ModuleProcessContext& ioContext)
{
    // The flag also forces a filter design further down, since on a first block the limiters may
    // already sit on the wanted cutoffs and show no change.
    const bool first = IsSetupChanged();
    if (first)
        FirstBlockSetup(ioContext);
    if (IsParamChanged(kStereo))
        mChannelCount = Plain(kStereo) <= 0.5f ? 1u : 2u;
    if (IsParamChanged(kWindow))
        mWindowType = std::clamp(static_cast<int32_t>(Plain(kWindow)), 0, 2);
    if (IsParamChanged(kMidiSync))
        mSynced = Plain(kMidiSync) >= 0.5f;
    if (IsParamChanged(kRateSyncedType))
        mSyncType = static_cast<int32_t>(Plain(kRateSyncedType));

    const float d = 0.005f * Plain(kDetune);
    const float p = Plain(kPitchShift);
    mChannels[0].pitch.SetTarget(p - d);
    mChannels[1].pitch.SetTarget(p + d);
    // A connected pitch modulation keeps the sweeping taps in use even while its value is 0, so
    // passing through zero does not start the fade to the fixed tap.
    if (p != 0.0f || Plain(kModPitchShiftConnected) > 0.5f || d != 0.0f)
    {
        mBypass.SetTarget(0.0f);
    }
    else
    {
        mBypass.SetTarget(1.0f);
        // Parking moves the phase abruptly, so it waits until the fade is complete and the
        // sweeping taps have a gain of exactly 0.
        if (mBypass.current == 1.0f)
            for (Channel& ch : mChannels)
                Park(ch);
    }
    mDetuneMix.SetTarget(std::clamp(std::fabs(Plain(kDetune)) * 0.5f, 0.0f, 1.0f));
    mSpray = 0.001f * mSampleRate * Plain(kSpray);

    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    mDelayTarget = DelayInSamples(true);
    // The threshold scales with the delay and lies far above the rounding step of a double, so the
    // glide ends exactly on its target. For 24000 samples it is 2.4e-8, reached about 0.0001
    // sample away. RunFrames relies on that equality to leave interpolated reading.
    mDelayThreshold = std::max(std::fabs(mDelayTarget) * 1e-12, 1e-15);
    float* delay = mBuffers[0];
    float* offset = mBuffers[1];
    const auto fill = [frames](double& ioCurrent, double inTarget, double inCoefficient,
                               double inThreshold, float* outValues)
    {
        if (ioCurrent == inTarget)
        {
            std::fill(outValues, outValues + frames, static_cast<float>(inTarget));
            return;
        }
        for (uint32_t i = 0; i < frames; ++i)
        {
            const double step = (inTarget - ioCurrent) * inCoefficient;
            if (std::fabs(step) >= inThreshold)
                ioCurrent += step;
            else
                ioCurrent = inTarget;
            outValues[i] = static_cast<float>(ioCurrent);
        }
    };
    fill(mDelayCurrent, mDelayTarget, mDelayCoefficient, mDelayThreshold, delay);
    mOffsetTarget =
        0.5 * 0.001 * static_cast<double>(mSampleRate) * static_cast<double>(Plain(kDelayOffset));
    fill(mOffsetCurrent, mOffsetTarget, mDelayCoefficient, 1e-20, offset);

    // The cutoffs are remembered before the limiters tick, so the trigonometry in DesignFilters is
    // only repeated for a filter whose cutoff really moved.
    const float oldHigh = mHighPassLimiter.current;
    const float oldLow = mLowPassLimiter.current;
    if (first)
    {
        mHighPassLimiter.ResetTo(Plain(kHPFreq));
        mLowPassLimiter.ResetTo(Plain(kLPFreq));
    }
    else
    {
        mHighPassLimiter.SetTarget(Plain(kHPFreq));
        mLowPassLimiter.SetTarget(Plain(kLPFreq));
    }
    mHighPassLimiter.NextValue();
    mLowPassLimiter.NextValue();
    DesignFilters(first || mHighPassLimiter.current != oldHigh,
                  first || mLowPassLimiter.current != oldLow);
    mFeedback = Plain(kFeedback);
    return true;
}

// ---- audio ----

void PitchShiftDelay::ClearAudio()
{
    for (uint32_t c = 0; c < 2; ++c)
    {
        mMainLines[c].Clear();
        mTapLines[c].Clear();
        mChannels[c].highPass.Clear();
        mChannels[c].lowPass.Clear();
    }
}

uint64_t PitchShiftDelay::GetAudioMemoryLength() const
{
    // Both channels are resized alike, so channel 0 stands for either one. The lower bound keeps a
    // negative size from turning into a huge unsigned number.
    return static_cast<uint64_t>(std::max(mMainLines[0].GetSize(), 0)) +
           static_cast<uint64_t>(std::max(mTapLines[0].GetSize(), 0));
}

bool PitchShiftDelay::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    // PrepareBlock computes the delay target from mTempo, so a tempo change seen here takes effect
    // with the next block's target.
    mTempo = SanitizedTempo(ioContext.tempo);
    if (mSkipAudio)
        RunFrames<false>(ioContext, frames);
    else
        RunFrames<true>(ioContext, frames);
    SilenceOutputsFrom(ioContext, mSkipAudio ? 0 : frames);
    return true;
}

// Audio false: the same steps without the lines, the window gains and the echo filters.
template <bool Audio>
void PitchShiftDelay::RunFrames(ModuleProcessContext& ioContext, uint32_t inFrames)
{
    const uint32_t frames = inFrames;
    const float* in0 = ioContext.Input(0);
    const float* in1 = ioContext.Input(1);
    float* out0 = ioContext.Output(0);
    float* out1 = ioContext.Output(1);
    const uint32_t channels = mChannelCount;
    const float* delay = mBuffers[0];
    const float* offset = mBuffers[1];
    // The delay moved within this block when its first and last values differ.
    const bool moving =
        Plain(kModDelayConnected) > 0.5f || Plain(kModOffsetConnected) > 0.5f ||
        mDelayCurrent != mDelayTarget || mOffsetCurrent != mOffsetTarget ||
        (frames > 0 && (delay[0] != delay[frames - 1] || offset[0] != offset[frames - 1]));
    // Scales a 32-bit draw by 1 / 2^32 into 0 to 1; the top end can be reached because the
    // conversion to float rounds.
    const float invRandom = 2.3283064365386963e-10f;

    for (uint32_t n = 0; n < frames; ++n)
    {
        float win[2] = {0.0f, 0.0f};
        float slow[2] = {0.0f, 0.0f};
        float saw1[2] = {0.0f, 0.0f};
        float saw2[2] = {0.0f, 0.0f};
        float w1[2] = {0.0f, 0.0f};
        float w2[2] = {0.0f, 0.0f};
        float pc[2] = {0.0f, 0.0f};
        bool slowSettled = true;
        for (uint32_t c = 0; c < channels; ++c)
        {
            Channel& ch = mChannels[c];
            pc[c] = ch.pitch.NextValue();
            SetVoiceWindow(pc[c], c);
            win[c] = ch.window.NextValue();
            slow[c] = ch.slowWindow.NextValue();
            slowSettled = slowSettled && ch.slowWindow.current == ch.slowWindow.target;
            // The phase keeps the sign of the rate, so it lies between -1 and 1; adding 1 before
            // Fraction brings it into 0 to 1. A phase of 0.25 gives saw1 = 0.5 and w1 = 0.75,
            // while the second tap, half a cycle on, gets w2 = 0.25.
            const float ph = ch.phase + ch.rate * mInvSampleRate;
            ch.phase = ph - std::trunc(ph);
            const float phi = Fraction(ch.phase + 1.0f);
            saw1[c] = 1.0f - 2.0f * phi;
            saw2[c] = 1.0f - 2.0f * Fraction(ch.phase + 1.5f);
            w1[c] = std::clamp((saw1[c] + 1.0f) * 0.5f, 0.0f, 1.0f);
            w2[c] = std::clamp((saw2[c] + 1.0f) * 0.5f, 0.0f, 1.0f);
        }

        float main[2] = {0.0f, 0.0f};
        // With everything at rest a whole-sample read is enough. During a glide the fraction has
        // to be interpolated, or the read point would move in audible steps.
        const bool integerRead = !moving && slowSettled;
        for (uint32_t c = 0; c < channels && Audio; ++c)
        {
            const float sign = c == 0 ? -1.0f : 1.0f;
            // The taps add half a window on average, so it is taken off here: 0.5 s at 48 kHz with
            // a 1439-sample window reads at about 23280. For times shorter than half a window the
            // lower clamp wins and the echo comes later than set.
            const float dc =
                std::clamp(delay[n] - slow[c] * 0.5f + sign * offset[n], mMinDelay, mMaxDelay);
            const auto di = static_cast<int32_t>(dc);
            main[c] = integerRead ? mMainLines[c].Read(di)
                                  : mMainLines[c].ReadQuintic(di, dc - static_cast<float>(di));
        }

        // Both draws happen on every frame, used or not, so the random sequence advances equally
        // with and without audio.
        const float r1 = static_cast<float>(NextRandom()) * invRandom;
        const float r2 = static_cast<float>(NextRandom()) * invRandom;
        const float mix = mDetuneMix.NextValue();
        const float byp = mBypass.NextValue();

        float gA[2] = {0.0f, 0.0f};
        float gB[2] = {0.0f, 0.0f};
        float gC[2] = {0.0f, 0.0f};
        float posA[2] = {0.0f, 0.0f};
        float posB[2] = {0.0f, 0.0f};
        float posC[2] = {0.0f, 0.0f};
        for (uint32_t c = 0; c < channels; ++c)
        {
            Channel& ch = mChannels[c];
            const float xf = ch.crossfade.NextValue();
            // Maps the sweep so that the tap is silent at its wrap and the two edges overlap. With
            // xf = 0.5, a1 equals w1, and linear gains at positions 0.25 and 0.75 are 0.5 each,
            // adding up to 1.
            const float a1 = std::clamp((1.0f - xf) * saw1[c] + xf, 0.0f, 1.0f);
            const float a2 = std::clamp((1.0f - xf) * saw2[c] + xf, 0.0f, 1.0f);
            const float a3 = std::clamp((1.0f - xf) * kParkedWindowPosition + xf, 0.0f, 1.0f);
            const float absP = std::fabs(pc[c]);
            // Spray fades out with the shift: half strength at 0.01 semitone, 99% at one semitone
            // and none at zero.
            const float s = mSpray * absP / (absP + 0.01f);
            // A new spray offset may only be taken while its tap is silent, at the wrap. Shifting
            // up, w1 falls, so a rise marks tap A's wrap and a fall through 0.5 marks tap B's;
            // shifting down, both tests are mirrored.
            if (pc[c] >= 0.0f)
            {
                if (w1[c] > ch.prevW1)
                    ch.sprayA = r1 * s;
                if (ch.prevW1 > 0.5f && 0.5f >= w1[c])
                    ch.sprayB = r2 * s;
            }
            else
            {
                if (w1[c] < ch.prevW1)
                    ch.sprayA = r1 * s;
                if (ch.prevW1 < 0.5f && 0.5f <= w1[c])
                    ch.sprayB = r2 * s;
            }
            ch.prevW1 = w1[c];
            // The skip comes after the spray and prevW1 updates, so wraps are still detected
            // correctly once audio is switched on again.
            if constexpr (!Audio)
                continue;
            posA[c] = win[c] * w1[c] + ch.sprayA + 1.0f;
            posB[c] = win[c] * w2[c] + ch.sprayB + 1.0f;
            posC[c] = win[c] * 0.5001f + 1.0f;
            gA[c] = Window(mWindowType, a1, xf);
            gB[c] = Window(mWindowType, a2, xf);
            gC[c] = Window(mWindowType, a3, xf);
        }

        if constexpr (!Audio)
            continue;
        const auto read = [](const DelayLine& inLine, float inPosition)
        {
            const auto i = static_cast<int32_t>(inPosition);
            return inLine.ReadLinear(i, inPosition - static_cast<float>(i));
        };
        float y[2] = {0.0f, 0.0f};
        {
            const DelayLine& line = mTapLines[0];
            y[0] = (gA[0] * read(line, posA[0]) + gB[0] * read(line, posB[0])) * (1.0f - byp) +
                   gC[0] * read(line, posC[0]) * byp;
            // Written only after the taps have read, so the positions above refer to the history
            // before this frame.
            mTapLines[0].Write(main[0]);
        }
        if (channels > 1)
        {
            const DelayLine& line = mTapLines[1];
            // The left channel's gains and positions applied to the right channel's own history:
            // both sides move together while the right keeps its own signal. The mix then moves
            // over to the right's own taps, fully so from a detune of 2.
            const float shared = gA[0] * read(line, posA[0]) + gB[0] * read(line, posB[0]);
            const float own = gA[1] * read(line, posA[1]) + gB[1] * read(line, posB[1]);
            const float fixedShared = gC[0] * read(line, posC[0]);
            const float fixedOwn = gC[1] * read(line, posC[1]);
            y[1] = ((1.0f - mix) * shared + mix * own) * (1.0f - byp) +
                   ((1.0f - mix) * fixedShared + mix * fixedOwn) * byp;
            mTapLines[1].Write(main[1]);
        }

        for (uint32_t c = 0; c < channels; ++c)
        {
            Channel& ch = mChannels[c];
            const float filtered = ch.lowPass.TickFlushed(
                mLowPass, ch.highPass.TickFlushed(mHighPass, y[c], kTiny), kTiny);
            const float* in = c == 0 ? in0 : in1;
            const float x = in != nullptr ? in[n] : 0.0f;
            // The feedback is taken after both filters, so each repeat is filtered and
            // pitch-shifted once more. A missing input counts as silence and the echoes carry on.
            mMainLines[c].Write(filtered * mFeedback + x);
            float* out = c == 0 ? out0 : out1;
            if (out != nullptr)
                out[n] = filtered;
        }
    }
    // One channel: the right output carries the same echo as the left.
    if (Audio && channels == 1 && out0 != nullptr && out1 != nullptr)
        std::copy(out0, out0 + frames, out1);
}
} // namespace Talvesk::dsp
