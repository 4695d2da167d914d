/*
 * Computes a stereo plate reverb block: the input pair is band-limited, folded to mono and fed to
 * the plate core, whose stereo output is cross-mixed and blended with the dry input.
 * SetProcessingSetup has to accept a sample rate and allocate the buffers first; PrepareBlock then
 * refreshes gain and filters once per block, and ProcessBlock does the audio. Both lean on shared
 * members: the block buffers, the smoothers, the two filters' states and a sleep tracker that lets
 * silent blocks skip the filters and the mix. Cached sines and filter designs are recomputed when
 * their inputs change.
 */
#include "processorsdk/tools/dsp/effects/Reverb.h"

#include "basictools/log/CLog.h"
#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/effects/ReverbLanes.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
constexpr double kPi = 3.141592653589793;
constexpr float kHalfPi = 1.5707964f;

// The rest mix's baseline widths from inFirst: four lanes, then one by one. Out of line, so a
// block of whole eight-lane registers does not carry them through the instruction cache.
[[gnu::noinline]] void RestMixRest(const float* inDry0, const float* inDry1,
                                   const float* inWetLeft, const float* inWetRight, float inGain,
                                   float inCosine, float inWetGain, float inCross, float* outLeft,
                                   float* outRight, uint32_t inFirst, uint32_t inCount)
{
    uint32_t i = inFirst;
    for (; i + 4 <= inCount; i += 4)
        reverblanes::RestMix<simd::F4>(inDry0, inDry1, inWetLeft, inWetRight, inGain, inCosine,
                                       inWetGain, inCross, outLeft, outRight, i);
    // At most three frames are left here. From inFirst 8 with inCount 14, the loop above takes 8
    // to 11 and stops, since 12 + 4 exceeds 14; 12 and 13 go singly.
    for (; i < inCount; ++i)
        reverblanes::RestMix<float>(inDry0, inDry1, inWetLeft, inWetRight, inGain, inCosine,
                                    inWetGain, inCross, outLeft, outRight, i);
}
} // namespace

Reverb::Reverb(std::string inName)
    : ModuleContainer<ReverbPlateCore>(std::move(inName), kNumInputs, kNumOutputs,
                                       MakeParamsAtBuild(kReverbParams))
{
    ApplyParamStarts(*this, kReverbParams, kChildParameterCount);
}

// Redesigns the flagged filters from the cutoffs held in mLowPassCutoff and mHighPassCutoff, so
// callers store new cutoffs and mSampleRate first. Filter states are left alone, which lets a
// cutoff move while sound runs without restarting the filters from zero.
void Reverb::UpdateBandFilters(bool inLowPass, bool inHighPass)
{
    const double sr = mSampleRate;
    if (inLowPass)
    {
        // Prewarped bilinear low-pass; the cutoff stays below Nyquist, where tan() diverges.
        const double f = ClampCutoff(mLowPassCutoff, mSampleRate);
        // The factors f and pi cancel, leaving k = 1 / tan(pi f / sr). A cutoff of a quarter of
        // the sample rate gives k = 1, so d = 0.5, a0 = a1 = 0.5 and b1 = 0. The gain at DC, (a0 +
        // a1) / (1 + b1), is 1 for every k.
        const double k = (kPi * f / std::tan(kPi * f / sr)) * (1.0 / kPi) / f;
        const double d = 1.0 / (k + 1.0);
        mLowPass.a0 = static_cast<float>(d);
        mLowPass.a1 = static_cast<float>(d);
        mLowPass.b1 = static_cast<float>((1.0 - k) * d);
        ++mLowPassUpdates;
    }
    if (inHighPass)
    {
        const double f = ClampCutoff(mHighPassCutoff, mSampleRate);
        // c = sr / (pi f), the bilinear high-pass without the tangent, so the corner lands
        // slightly under f: at 48 kHz, 1000 Hz gives about 998.6 Hz. Since a1 = -a0, DC is removed
        // entirely, and the gain at Nyquist is 1.
        const double c = (1.0 / kPi) / f * sr;
        const double d = 1.0 / (c + 1.0);
        mHighPass.a0 = static_cast<float>(c * d);
        mHighPass.a1 = static_cast<float>(-c * d);
        mHighPass.b1 = static_cast<float>((1.0 - c) * d);
        ++mHighPassUpdates;
    }
    // The block form folds both filters into one recursion, so a change to either one makes the
    // whole of it stale.
    if (inLowPass || inHighPass)
        DesignBandBlocks();
}

// A refused rate clears mReady and leaves everything else as it was; PrepareBlock then answers
// false until a later call brings a usable rate.
void Reverb::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    if (!DattorroCore::IsUsableSampleRate(inSampleRate))
    {
        mReady = false;
        TLOG("audio_engine", eLogError,
             "Reverb::SetProcessingSetup: sample rate " << inSampleRate << " refused");
        return;
    }
    mReady = true;
    // The instruction set is looked up once here, so the block code tests a plain flag before
    // calling the AVX2 kernels.
    mWide = simd::ChosenIsa() == simd::Isa::eAvx2;
    mSampleRate = inSampleRate;
    // An empty block size still gives one step, which keeps the reciprocal below finite.
    const uint32_t rampSteps = std::max<uint32_t>(inBlockSize, 1u);
    for (SmootherInterpLPF* smoother : {&mAngleSmoother, &mCrossMixSmoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->interpSteps = rampSteps;
        smoother->invInterpSteps = 1.0 / static_cast<double>(rampSteps);
        smoother->UpdateCoefficients();
    }
    // Unlike the two smoothers above, which tick every sample, the gain ticks once per block:
    // PrepareBlock takes a single NextValue, and samplesPerTick tells the smoother how much time
    // that step covers.
    mGainSmoother.sampleRate = inSampleRate;
    mGainSmoother.samplesPerTick = rampSteps;
    mGainSmoother.UpdateCoefficients();

    float* slices[9] = {};
    AllocateBlockBuffers<9>(inBlockSize, mBufferStorage, slices);
    mAngle = slices[0];
    mMono = slices[1];
    mFilteredLeft = slices[2];
    mFilteredRight = slices[3];
    mWetLeft = slices[4];
    mWetRight = slices[5];
    mCrossMix = slices[6];
    mSine = slices[7];
    mCosine = slices[8];
    // The sine and cosine slices have just been reassigned, so what was noted about their contents
    // no longer holds.
    mSineFill = {};
    mBlockCapacity = RoundedBlockSize(inBlockSize);
    // Comes after mSampleRate is set, because both the cutoff clamp and the coefficients depend on
    // it.
    UpdateBandFilters(true, true);
}

// Clears the filter memories and the sleep tracker and puts the gain straight on its parameter,
// with no glide. The angle and cross-mix smoothers are not touched here; PrepareBlock snaps them
// when the setup has changed.
void Reverb::Reset(bool /*inHard*/)
{
    mLowPass.state = {};
    mHighPass.state = {};
    mSleep.Reset();
    const float gainDb = GetOwnParam(kOutputGain).GetPlainValue();
    mGainSmoother.ResetTo(gainDb);
    // Decibels to a linear factor: 20 dB gives 10, and -6 dB gives about 0.501.
    mLinearGain = std::pow(10.0f, 0.05f * gainDb);
    // Pretending both cutoffs were modulated forces the next PrepareBlock to read them again and
    // redesign both filters, whether or not a parameter changed.
    mLowPassWasModulated = true;
    mHighPassWasModulated = true;
}

// Reads one value for the whole block: with modulation connected, just the first sample of
// inChannel counts, so faster movement inside a block has no effect on the value.
float Reverb::OwnModulated(uint32_t inOwn, const ModuleProcessContext& inContext,
                           uint32_t inChannel)
{
    ModuleParam& param = GetOwnParam(inOwn);
    if (IsModulationConnected(inContext, inChannel)) [[unlikely]]
        return param.GetModulatedValue(inContext.inputs[inChannel][0]);
    return param.GetPlainValue();
}

// Answers false when the block cannot be run. The frame count is checked against mBlockCapacity
// because the filters and the mix write that many frames into the block buffers without checking
// again.
bool Reverb::PrepareBlock(ModuleProcessContext& ioContext)
{
    if (!mReady || !GetCore().IsReady() || mAngle == nullptr ||
        ioContext.numFrames > mBlockCapacity)
        return false;

    if (IsSetupChanged()) [[unlikely]]
    {
        // Wet turns into an angle whose cosine weighs the dry signal and whose sine weighs the
        // plate: 0 is all dry, 0.5 gives about 0.707 to each, 1 is all plate. ResetTo starts at
        // that angle, so a new setup does not fade in from a stale one.
        mAngleSmoother.ResetTo(OwnModulated(kWet, ioContext, 2) * kHalfPi);
        // Maps the mix to the share of the opposite channel: 0 gives 1 (both sides carry left plus
        // right), 0.5 gives 0 (plain stereo), 1 gives -1 (each side minus the other).
        mCrossMixSmoother.ResetTo(1.0f - 2.0f * OwnModulated(kMSMix, ioContext, 10));
    }
    if (IsOwnParamChanged(kOutputGain)) [[unlikely]]
        mGainSmoother.SetTarget(GetOwnParam(kOutputGain).GetPlainValue());
    // A gain at rest keeps the linear factor from before and spares the power function.
    if (mGainSmoother.target != mGainSmoother.current) [[unlikely]]
        mLinearGain = std::pow(10.0f, 0.05f * mGainSmoother.NextValue());

    const bool lowPassModulated = IsModulationConnected(ioContext, 3);
    const bool highPassModulated = IsModulationConnected(ioContext, 4);
    // The WasModulated term buys one more redesign in the block after a modulation cable is
    // pulled; without it the filter would stay at the last modulated cutoff instead of returning
    // to the parameter.
    const bool updateLowPass =
        lowPassModulated || mLowPassWasModulated || IsOwnParamChanged(kLPBandWith);
    const bool updateHighPass =
        highPassModulated || mHighPassWasModulated || IsOwnParamChanged(kHPBandWith);
    if (updateLowPass || updateHighPass) [[unlikely]]
    {
        mLowPassCutoff = OwnModulated(kLPBandWith, ioContext, 3);
        mHighPassCutoff = OwnModulated(kHPBandWith, ioContext, 4);
        UpdateBandFilters(updateLowPass, updateHighPass);
    }
    mLowPassWasModulated = lowPassModulated;
    mHighPassWasModulated = highPassModulated;
    return true;
}

void Reverb::DesignBandBlocks()
{
    // Terms: the group's four inputs, then the low-pass's and the high-pass's states. Two
    // first-order sections: fused sums round within -130 dB of the rounded ones.
    const auto a0l = static_cast<double>(mLowPass.a0), a1l = static_cast<double>(mLowPass.a1),
               b1l = static_cast<double>(mLowPass.b1);
    const auto a0h = static_cast<double>(mHighPass.a0), a1h = static_cast<double>(mHighPass.a1),
               b1h = static_cast<double>(mHighPass.b1);
    mBandBlocks.Design(2,
                       [&](const BlockRecursion::Terms& inTerms, BlockRecursion::Group& outY,
                           BlockRecursion::Group& outStates)
                       {
                           // Terms 4 and 5 are the low-pass and high-pass states, the same order
                           // in which outStates returns them and FilterBands packs them. Changing
                           // one place means changing all three.
                           double low = inTerms[4];
                           double high = inTerms[5];
                           for (uint32_t k = 0; k < BlockRecursion::kGroup; ++k)
                           {
                               const double x = inTerms[k];
                               // Each output uses the state left by the frame before, and only
                               // then is that state replaced; swapping the two lines would change
                               // the filter.
                               const double yl = a0l * x + low;
                               low = a1l * x - b1l * yl;
                               const double yh = a0h * yl + high;
                               high = a1h * yl - b1h * yh;
                               outY[k] = yh;
                           }
                           outStates = {low, high, 0.0, 0.0};
                       },
                       true);
}

void Reverb::FilterBands(const float* inLeft, const float* inRight, uint32_t inCount)
{
    // Both channels through the low-pass, then the high-pass, four frames at a time; frames
    // past whole groups tick.
    const uint32_t grouped = inCount & ~3u;
    // The filters keep their state by channel, while the block recursion wants one channel's two
    // states side by side, so they are transposed here and transposed back afterwards.
    std::array<float, 4> left{mLowPass.state[0], mHighPass.state[0], 0.0f, 0.0f};
    std::array<float, 4> right{mLowPass.state[1], mHighPass.state[1], 0.0f, 0.0f};
    RunBlockRecursion(mBandBlocks, inLeft, inRight, mFilteredLeft, mFilteredRight, grouped / 4,
                      left.data(), right.data());
    // Has to happen before the tail loop, whose Tick calls continue from these states. With 10
    // frames, 8 go through the groups and the last 2 tick.
    mLowPass.state = {left[0], right[0]};
    mHighPass.state = {left[1], right[1]};
    for (uint32_t i = grouped; i < inCount; ++i)
    {
        mFilteredLeft[i] = mHighPass.Tick(mLowPass.Tick(inLeft[i], 0), 0);
        mFilteredRight[i] = mHighPass.Tick(mLowPass.Tick(inRight[i], 1), 1);
    }
    // The wide kernel answers the index where it stopped, and the narrower loops carry on from
    // there; without AVX2 they start at 0. The filtered pair is kept as well, since ProcessBlock
    // measures its peak.
    uint32_t i = mWide ? ReverbMonoFeedAvx2(mFilteredLeft, mFilteredRight, mMono, inCount) : 0;
    for (; i + 4 <= inCount; i += 4)
        reverblanes::MonoFeed<simd::F4>(mFilteredLeft, mFilteredRight, mMono, i);
    for (; i < inCount; ++i)
        reverblanes::MonoFeed<float>(mFilteredLeft, mFilteredRight, mMono, i);
}

void Reverb::MixMoving(const float* inDry0, const float* inDry1, float* outLeft, float* outRight,
                       uint32_t inCount)
{
    const bool angleSettled = mAngleSmoother.current == mAngleSmoother.target;
    mAngleSmoother.ProcessBlock(mAngle, inCount);
    mCrossMixSmoother.ProcessBlock(mCrossMix, inCount);
    // A settled angle fills its block with one value: its sine and cosine are taken once, and
    // the buffers filled again only when the angle moved or the block outgrew them.
    if (angleSettled)
    {
        if (!mSineFill.Holds(mAngle[0], inCount))
        {
            float s = 0.0f;
            float c = 0.0f;
            SinCosF(mAngle[0], s, c);
            simd::FillLanes(mSine, inCount, s);
            simd::FillLanes(mCosine, inCount, c);
            // Remembers the exact bits of the angle and the number of frames filled, so a later
            // settled block can reuse both buffers.
            mSineFill = {std::bit_cast<uint32_t>(mAngle[0]), inCount};
        }
    }
    else
    {
        SinCosBlock(mAngle, mSine, mCosine, inCount);
        // The buffers now hold a curve, so the next settled block must fill them again even if its
        // angle equals one filled earlier.
        mSineFill = {};
    }

    const float g = mLinearGain;
    simd::ForEachLane(inCount,
                      [&]<typename T>(uint32_t inI)
                      {
                          const T wetGain = T(kWetScale) * simd::Load<T>(mSine + inI);
                          const T c = simd::Load<T>(mCosine + inI);
                          const T m = simd::Load<T>(mCrossMix + inI);
                          const T wl = simd::Load<T>(mWetLeft + inI);
                          const T wr = simd::Load<T>(mWetRight + inI);
                          // Output gain covers dry and plate alike, and the cross share m is
                          // applied to the plate alone. With m = 1 both sides receive wl + wr;
                          // with m = -1 they receive wl - wr and wr - wl.
                          const T l =
                              T(g) * (c * simd::Load<T>(inDry0 + inI) + wetGain * (wl + m * wr));
                          const T r =
                              T(g) * (c * simd::Load<T>(inDry1 + inI) + wetGain * (wr + m * wl));
                          if (outLeft != nullptr)
                              simd::Store(outLeft + inI, l);
                          if (outRight != nullptr)
                              simd::Store(outRight + inI, r);
                      });
}

// Without a stereo input pair the outputs are silenced and the call returns at once, so filters,
// core, smoothers and sleep tracker do not advance for that block.
bool Reverb::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    const float* pair[2] = {};
    if (!StereoInputPair(ioContext, pair))
    {
        SilenceOutputs(ioContext);
        return true;
    }
    const float* in0 = pair[0];
    const float* in1 = pair[1];
    const float* dry0 = DryInput(0, in0);
    const float* dry1 = DryInput(1, in1);

    // The input's silence may be known from the owner; the dry input's is scanned.
    const bool silent = mSleep.InputIsSilent(in0, in1, n) &&
                        (dry0 == in0 || SilenceSleep::IsSilent(dry0, nullptr, n)) &&
                        (dry1 == in1 || SilenceSleep::IsSilent(dry1, nullptr, n));
    // Skipping silences the outputs, dry path included, which is why a separate dry input must be
    // silent too before the block counts as silent.
    const bool skip = mSleep.SkipBlock(silent);

    // 1. Band-limited mono feed for the core.
    if (!skip)
        FilterBands(in0, in1, n);

    // 2. The core, on inputs 5..9 of this context (absent where the context has none).
    float* coreInputs[ReverbPlateCore::kNumInputs] = {mMono,
                                                      ioContext.Input(5),
                                                      ioContext.Input(6),
                                                      ioContext.Input(7),
                                                      ioContext.Input(8),
                                                      ioContext.Input(9)};
    // The first input is this module's own mono buffer, so it is marked connected whatever the
    // host has patched. Channels 2, 3, 4 and 10 are missing from the table because they modulate
    // Wet, the two cutoffs and the cross-mix here.
    const bool* coreConnected[ReverbPlateCore::kNumInputs] = {
        &kAlwaysConnected,           ioContext.InputConnected(5), ioContext.InputConnected(6),
        ioContext.InputConnected(7), ioContext.InputConnected(8), ioContext.InputConnected(9)};
    float* coreOutputs[2] = {mWetLeft, mWetRight};
    ModuleProcessContext coreContext = MakeChildContext(
        ioContext, coreInputs, coreConnected, ReverbPlateCore::kNumInputs, coreOutputs, 2);
    using Silence = DattorroCore::ESilence;
    bool coreRan = false;
    // On a skipped block the core is first offered its own short way through; if it declines, it
    // still runs, told that the block is being skipped. On any other block the first test is
    // enough and SkipAsleepBlock is not called.
    if (!skip || !GetCore().SkipAsleepBlock(coreContext))
    {
        GetCore().SetSilence(skip     ? Silence::kSkipping
                             : silent ? Silence::kTracking
                                      : Silence::kSounding);
        coreRan = RunModuleBlock(GetCore(), coreContext);
    }

    // 3, 4. Wet angle and cross-mix per sample.
    mAngleSmoother.SetTarget(OwnModulated(kWet, ioContext, 2) * kHalfPi);
    mCrossMixSmoother.SetTarget(1.0f - 2.0f * OwnModulated(kMSMix, ioContext, 10));
    if (skip) [[unlikely]]
    {
        // The smoothers still take this block's n frames, so a change to Wet or the cross-mix made
        // during silence does not wait for sound before it starts moving.
        mAngleSmoother.Advance(mAngle, n);
        mCrossMixSmoother.Advance(mCrossMix, n);
        SilenceOutputs(ioContext);
        return true;
    }
    // 5. Equal-power mix with the unfiltered dry input.
    float* out0 = ioContext.Output(0);
    float* out1 = ioContext.Output(1);
    const float g = mLinearGain;
    // Both smoothers at rest (no ramp end left to take): their buffers would hold one value
    // each, so the mix takes the values, the same operations on them.
    const auto resting = [](const SmootherInterpLPF& inSmoother)
    {
        return inSmoother.current == inSmoother.target &&
               inSmoother.interpTarget == inSmoother.target;
    };
    if (resting(mAngleSmoother) && resting(mCrossMixSmoother))
    {
        const auto angle = static_cast<float>(mAngleSmoother.target);
        // The sine and cosine are kept between blocks under the angle's bits, so they are taken
        // again only when the resting angle differs. The gain and cross values are read afresh
        // each block, as they need no costly function.
        if (!mRestAngle.known || mRestAngle.bits != std::bit_cast<uint32_t>(angle)) [[unlikely]]
        {
            mRestAngle.known = true;
            mRestAngle.bits = std::bit_cast<uint32_t>(angle);
            SinCosF(angle, mRestAngle.sine, mRestAngle.cosine);
        }
        const float wetGain = kWetScale * mRestAngle.sine;
        const float cosine = mRestAngle.cosine;
        const auto cross = static_cast<float>(mCrossMixSmoother.target);
        const uint32_t i = mWide ? ReverbRestMixAvx2(dry0, dry1, mWetLeft, mWetRight, g, cosine,
                                                     wetGain, cross, out0, out1, n)
                                 : 0;
        // With AVX2 and a block that is a whole number of eight-lane registers, nothing is left
        // and the call is avoided.
        if (i < n)
            RestMixRest(dry0, dry1, mWetLeft, mWetRight, g, cosine, wetGain, cross, out0, out1,
                        i, n);
    }
    else
    {
        MixMoving(dry0, dry1, out0, out1, n);
    }
    if (silent)
    {
        // The peak joins the core's own with both filtered channels, so a filter still ringing
        // after its input stopped also counts as activity.
        float peak = coreRan ? GetCore().GetBlockPeak() : 0.0f;
        for (uint32_t i = 0; i < n; ++i)
            peak = PeakOf(PeakOf(peak, mFilteredLeft[i]), mFilteredRight[i]);
        // The hold follows the core's memory length, since sound may still be travelling through
        // its delay lines while the measured peak is low.
        mSleep.SetHoldSamples(GetCore().GetMemoryLength());
        if (mSleep.AfterBlock(true, peak, n))
        {
            // On falling asleep, the remains in the filters and the core are wiped, so the next
            // sound starts from empty memories rather than on top of an old tail.
            mLowPass.state = {};
            mHighPass.state = {};
            GetCore().ClearMemory();
        }
    }
    else
    {
        // A sounding block is reported without measuring a peak, sparing the scan.
        mSleep.AfterBlock(false, 0.0f, n);
    }
    return true;
}
} // namespace Talvesk::dsp
