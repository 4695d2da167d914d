/*
 * Runs a block-based filter whose mode number picks one of three kernels: first order, state
 * variable or comb. For each block PrepareBlock reads parameters and modulation, moves the
 * smoothers, designs coefficients and fills the per-sample buffers; ProcessBlock then runs the
 * kernel and applies the fade. A faded mode change spans several blocks: the old mode fades out,
 * ApplyMode switches while the output is at zero, and the new mode fades in. SetModeMap has to
 * come before SetProcessingSetup, which sizes the buffers and delay lines that the other methods
 * use.
 */
#include "processorsdk/tools/dsp/effects/MultiModeFilter.h"

#include "processorsdk/tools/dsp/FastTanh.h"
#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
constexpr float kPi = 3.14159265358979f;

// Gain compensation anchors (dB) over Q, per family row and section count.
constexpr std::array<float, 6> kCompQ{0.5f, 1.25f, 2.5f, 5.0f, 10.0f, 15.0f};
// Rows are indexed by section count minus one and columns line up with kCompQ. The cut grows with
// the number of sections because each one adds its own resonance peak.
constexpr std::array<std::array<float, 6>, 3> kCompPassDb{{
    {0.0f, -1.0f, -2.0f, -3.0f, -5.0f, -6.0f},
    {0.0f, -1.5f, -3.0f, -11.0f, -22.0f, -28.0f},
    {0.0f, -3.0f, -10.0f, -22.0f, -36.0f, -48.0f},
}};
constexpr std::array<std::array<float, 6>, 3> kCompBandDb{{
    {6.0f, 4.0f, 2.0f, -2.0f, -6.0f, -8.0f},
    {12.0f, 6.0f, 0.0f, -12.0f, -22.0f, -24.0f},
    {20.0f, 10.0f, -3.0f, -18.0f, -36.0f, -48.0f},
}};
// Entry i belongs to Q = (i + 1) / 2, so the table spans Q from 0.5 to 15.5 in steps of 0.5.
constexpr std::array<float, 31> kDriveCompDb{
    -31.0f,    -23.72727f, -16.45455f, -14.02865f, -12.81447f, -11.60029f, -10.38611f, -9.67724f,
    -9.20398f, -8.73071f,  -8.25745f,  -7.86912f,  -7.58209f,  -7.29506f,  -7.00804f,  -6.72101f,
    -6.43398f, -6.14696f,  -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f,
    -6.0f,     -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f,      -6.0f};

float DbToGain(float inDb)
{
    return std::pow(10.0f, inDb / 20.0f);
}

void ConfigureInterp(SmootherInterpLPF& ioSmoother, float inSampleRate, uint32_t inBlockSize)
{
    // A block size of zero is raised to one so that the reciprocal below stays finite.
    const uint32_t steps = std::max<uint32_t>(inBlockSize, 1u);
    ioSmoother.sampleRate = inSampleRate;
    ioSmoother.samplesPerTick = 1;
    ioSmoother.UpdateCoefficients();
    ioSmoother.interpSteps = steps;
    ioSmoother.invInterpSteps = 1.0 / static_cast<double>(steps);
}

void ConfigureStepped(SmootherLPF& ioSmoother, float inSampleRate, uint32_t inBlockSize)
{
    ioSmoother.sampleRate = inSampleRate;
    // These smoothers are advanced once per block through NextValue, so one tick has to stand for
    // a whole block of samples.
    ioSmoother.samplesPerTick = std::max<uint32_t>(inBlockSize, 1u);
    ioSmoother.UpdateCoefficients();
}

// True for the first-order modes and for all-pass, notch and bell. Among the state-variable modes
// this leaves low-pass, high-pass and band-pass to be driven.
bool ModeSkipsDriveComp(uint32_t inMode)
{
    return inMode == 0 || inMode == 4 || inMode == 8 || (inMode >= 12 && inMode <= 18);
}
} // namespace

MultiModeFilter::MultiModeFilter(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs,
                 MakeParamsAtBuild(kMultiModeFilterParams))
{
    ApplyParamStarts(*this, kMultiModeFilterParams);
    mPositions.fill(-1.0f);
}

MultiModeFilter::EFamily MultiModeFilter::FamilyOf(uint32_t inMode)
{
    if (inMode == 0 || inMode == 4 || inMode == 8)
        return eFirstOrder;
    if (inMode >= 19)
        return eComb;
    return eStateVariable;
}

uint32_t MultiModeFilter::SectionsOf(uint32_t inMode)
{
    if (FamilyOf(inMode) != eStateVariable || inMode == 18)
        return 1;
    // Modes 0, 4, 8 and 18 have already returned, so the remainders count cleanly: mode 17 gives 5
    // % 3 + 1 = 3 sections, and mode 6 gives 5 % 4 + 1 = 2.
    if (inMode >= 12)
        return (inMode - 12) % 3 + 1; // all-pass 12..14, notch 15..17
    return (inMode - 1) % 4 + 1;      // low 1..3, high 5..7, band 9..11
}

void MultiModeFilter::SetModeMap(const std::vector<uint32_t>& inModes)
{
    // After setup the map is fixed, because SetProcessingSetup decides from it whether the comb
    // lines get any memory.
    if (mConfigured)
        return;
    DefineDiscreteParam(kMode, BuildSelectionMap(inModes, mModeMap, mPositions), 0.0f, 1.0f);
}

uint32_t MultiModeFilter::MappedMode()
{
    return SelectedId<kNumModeIds>(Plain(kMode), mModeMap);
}

float MultiModeFilter::CompensationDb(uint32_t inMode, float inQ)
{
    const uint32_t sections = SectionsOf(inMode);
    // Guards the row index sections - 1 used below.
    if (sections < 1 || sections > 3)
        return 0.0f;
    const bool band = inMode >= 9 && inMode <= 11;
    const bool pass = (inMode >= 1 && inMode <= 3) || (inMode >= 5 && inMode <= 7);
    if (!band && !pass)
        return 0.0f;
    const auto& row = band ? kCompBandDb[sections - 1] : kCompPassDb[sections - 1];
    const float q = std::clamp(inQ, kCompQ.front(), kCompQ.back());
    uint32_t upper = 1;
    // Finds the first anchor at or above q. For mode 2 at Q = 7.5 that is 10, so t = 0.5 between
    // -11 and -22 dB gives -16.5 dB. The clamp above keeps t within 0 to 1.
    while (upper < kCompQ.size() - 1 && kCompQ[upper] < q)
        ++upper;
    const float t = (q - kCompQ[upper - 1]) / (kCompQ[upper] - kCompQ[upper - 1]);
    return row[upper - 1] + (row[upper] - row[upper - 1]) * t;
}

float MultiModeFilter::DriveCompensationDb(float inQ)
{
    const float position = std::clamp(2.0f * inQ - 1.0f, 0.0f, 30.0f);
    // Capping i at 29 keeps i + 1 on the last entry; at position 30 the fraction becomes 1 and
    // that entry is returned exactly. Q = 3.25 gives position 5.5, halfway between entries 5 and
    // 6, or about -10.99 dB.
    const auto i = std::min(static_cast<uint32_t>(position), 29u);
    const float f = position - static_cast<float>(i);
    return kDriveCompDb[i] + (kDriveCompDb[i + 1] - kDriveCompDb[i]) * f;
}

void MultiModeFilter::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mInvSampleRate = 1.0f / inSampleRate;
    mBlockSize = inBlockSize;
    mInvBlockSize = 1.0f / static_cast<float>(std::max<uint32_t>(inBlockSize, 1u));
    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());
    // An empty map places no limit on the modes, so it counts as containing a comb.
    const bool hasComb =
        std::find_if(mModeMap.begin(), mModeMap.end(),
                     [](uint32_t inMode) { return inMode >= 19; }) != mModeMap.end() ||
        mModeMap.empty();
    const float combMin = mParams[kCombFreq].GetMin();
    const float combMax = mParams[kCombFreq].GetMax();
    if (hasComb)
        for (auto& line : mCombLines)
            line.Resize(static_cast<int32_t>(inSampleRate / combMin) + 5);
    mFreqMin = mParams[kFreq].GetMin();
    mFreqMax = mParams[kFreq].GetMax();
    // Subtracting one makes the ramp start at exactly 0 and reach exactly 1 on the last sample of
    // the last fade block.
    mFadeStep =
        1.0f / (static_cast<float>(kFadeBlocks * std::max<uint32_t>(inBlockSize, 1u)) - 1.0f);
    ConfigureStepped(mCutoffSmoother, inSampleRate, inBlockSize);
    ConfigureStepped(mBellSmoother, inSampleRate, inBlockSize);
    ConfigureStepped(mQSmoother, inSampleRate, inBlockSize);
    ConfigureInterp(mGainCompSmoother, inSampleRate, inBlockSize);
    ConfigureInterp(mDriveCompSmoother, inSampleRate, inBlockSize);
    mCombSmoother.sampleRate = inSampleRate;
    mCombSmoother.samplesPerTick = 1;
    // The comb smoother runs on delays in samples, not on frequencies, so its range is the longest
    // delay minus the shortest.
    mCombSmoother.range = inSampleRate / combMin - inSampleRate / combMax;
    mCombSmoother.time = 0.03f;
    mCombSmoother.UpdateCoefficients();
    mConfigured = true;
    mAudioRateFM = mParams[kConfFMAudioRate].GetNormalized() > 0.5f;
}

// Restarts the fade logic but leaves the filter memories alone; those are cleared through
// ApplyMode. A counter of 0 also makes the next PrepareBlock compare the running mode with the
// selected one.
void MultiModeFilter::Reset(bool /*inHard*/)
{
    mFadeState = 0;
    mFadeCounter = 0;
    mPendingChange = false;
    mGainCompOn = mParams[kConfGainCompensationOn].GetPlainValue() > 0.5f;
}

float MultiModeFilter::Modulated(const ModuleProcessContext& inContext, uint32_t inId,
                                 uint32_t inChannel)
{
    // Only the first sample of the modulation input is read, so modulation taken through here
    // changes once per block.
    if (IsModulationConnected(inContext, inChannel))
        return mParams[inId].GetModulatedValue(inContext.inputs[inChannel][0]);
    return mParams[inId].GetPlainValue();
}

// Both designs use tan(pi * fc / rate) or a close relative of it, and that tangent grows without
// bound as fc nears half the sample rate, so cutoffs pass through here first.
float MultiModeFilter::SafeCutoff(float inCutoff) const
{
    return ClampCutoff(inCutoff, mSampleRate);
}

void MultiModeFilter::ClearFamilyStates()
{
    mFirstOrderState = {};
    mSvfState = {};
    // The comb lines are touched only when a comb is selected, so mFamily has to be up to date
    // before this call. The delay smoother jumps to the current delay, so that an emptied line
    // does not start with a glide.
    if (mFamily == eComb)
    {
        const float delay = mSampleRate / std::max(mParams[kCombFreq].GetPlainValue(), 1.0f);
        mCombSmoother.ResetTo(delay);
        for (auto& line : mCombLines)
            line.Clear();
    }
}

void MultiModeFilter::DesignFirstOrder(float inCutoff)
{
    const float fc = SafeCutoff(inCutoff);
    // Bilinear one-pole low-pass with unity gain at DC. At a quarter of the sample rate g = 1, so
    // mB0 = mB1 = 0.5 and mA1 = 0, which is the plain average of two neighbouring samples.
    const float g = std::tan(kPi * fc * mInvSampleRate);
    const float bigB = mSampleRate / (kPi * fc);
    // High-pass with unity gain at half the sample rate. It uses pi * fc / rate directly instead
    // of its tangent.
    const float h = bigB / (bigB + 1.0f);
    if (mMode == 4)
    {
        mB0 = h;
        mB1 = -h;
        mA1 = (1.0f - bigB) / (1.0f + bigB);
        return;
    }
    const float gg = g / (1.0f + g);
    mB0 = gg;
    mB1 = gg;
    mA1 = (g - 1.0f) / (g + 1.0f);
    // Second stage for mode 8, which runs the low-pass and this high-pass in series.
    mHb0 = h;
    mHb1 = -h;
    mHa1 = (1.0f - bigB) / (1.0f + bigB);
}

// Builds a trapezoidal state-variable section with damping k = 1 / Q. The three m values mix
// input, band and low outputs into the wanted response. mInvQ, mMode and mBellGain must be current
// before the call.
MultiModeFilter::SvfCoefficients MultiModeFilter::DesignSvf(float inCutoff) const
{
    const float g = std::tan(kPi * SafeCutoff(inCutoff) * mInvSampleRate);
    const float k = mInvQ;
    SvfCoefficients c;
    c.a1 = 1.0f / (1.0f + g * (g + k));
    c.a2 = c.a1 * g;
    c.a3 = c.a2 * g;
    const uint32_t m = mMode;
    if (m >= 1 && m <= 3)
    {
        c.m0 = 0.0f;
        c.m1 = 0.0f;
        c.m2 = 1.0f;
    }
    else if (m >= 5 && m <= 7)
    {
        c.m0 = 1.0f;
        c.m1 = -k;
        c.m2 = -1.0f;
    }
    else if (m >= 9 && m <= 11)
    {
        c.m0 = 0.0f;
        c.m1 = 1.0f;
        c.m2 = 0.0f;
    }
    else if (m >= 12 && m <= 14)
    {
        c.m0 = 1.0f;
        c.m1 = -2.0f * k;
        c.m2 = 0.0f;
    }
    else if (m >= 15 && m <= 17)
    {
        c.m0 = 1.0f;
        // At the cutoff the band output equals the input divided by k, so subtracting k times the
        // band output cancels the input there.
        c.m1 = -k;
        c.m2 = 0.0f;
    }
    else
    {
        c.m0 = 1.0f;
        // The same property gives the bell a centre gain of 1 + (mBellGain - 1) = mBellGain, and a
        // gain of 1 leaves the signal unchanged.
        c.m1 = (mBellGain - 1.0f) * k;
        c.m2 = 0.0f;
    }
    return c;
}

void MultiModeFilter::SetSvfTargets(const SvfCoefficients& inC, bool inJump)
{
    const std::array<float, 4> target{inC.a1, inC.a2, inC.a3, inC.m1};
    // Without a jump the ramp starts from the previous target, so consecutive blocks join up. A
    // move from 0.2 to 0.4 over 64 samples adds 0.003125 per sample.
    mSvfCurrent = inJump ? target : mSvfTarget;
    mSvfTarget = target;
    for (uint32_t k = 0; k < 4; ++k)
        mSvfIncrement[k] = (mSvfTarget[k] - mSvfCurrent[k]) * mInvBlockSize;
    // m0 and m2 depend only on the mode, so they need no ramp; m1 follows Q or the bell gain and
    // is ramped with the others.
    mM0 = inC.m0;
    mM2 = inC.m2;
}

float MultiModeFilter::GainCompensation() const
{
    if (!mGainCompOn || mFamily == eFirstOrder)
        return 1.0f;
    const uint32_t m = mMode;
    if ((m >= 12 && m <= 18) || m == 20)
        return 1.0f;
    if (m == 19)
    {
        const float fb = mCombFeedback;
        // The gain falls as feedback rises: about 1.0 without feedback and about 0.22 at the
        // maximum of 0.99. This comes before the bass check, so the feedback comb is compensated
        // either way.
        return 1.00086f - 0.5438554f * fb + 1.296221f * fb * fb - 1.560468f * fb * fb * fb;
    }
    // With bass compensation on, the drive gain takes over the level control for the remaining
    // modes, so the two are not stacked.
    if (mBassComp)
        return 1.0f;
    return DbToGain(CompensationDb(m, mQ));
}

// Switches mode at once: it recomputes all mode-dependent values and moves the smoothers straight
// to them, so the new filter does not glide from the old settings. Order matters, since the
// designs read Q, cutoff and bell gain, and GainCompensation reads the comb feedback.
void MultiModeFilter::ApplyMode(const ModuleProcessContext& inContext, bool inFirst)
{
    mMode = MappedMode();
    mBassComp = mParams[kBassComp].GetNormalized() > 0.5f;
    mDriveCompActive = mBassComp && !ModeSkipsDriveComp(mMode);
    mFamily = FamilyOf(mMode);
    mSections = SectionsOf(mMode);
    mBandPassFactor = mMode == 9 ? 2.0f : (mMode == 10 ? 4.0f : (mMode == 11 ? 10.0f : 1.0f));

    mQ = std::max(Modulated(inContext, kQ, 4), 1e-3f);
    mInvQ = 1.0f / mQ;
    mCombFeedbackTarget = mParams[kQ].GetModulatedNormalized(inContext, 4);
    mCutoff = std::clamp(Modulated(inContext, kFreq, 3), mFreqMin, mFreqMax);
    mBellGain = DbToGain(Modulated(inContext, kGain, 5));

    if (!inFirst)
        ClearFamilyStates();

    if (mFamily == eFirstOrder)
        DesignFirstOrder(mCutoff);
    else if (mFamily == eStateVariable)
        SetSvfTargets(DesignSvf(mCutoff), true);
    // The factor keeps the loop gain below 1 at a normalized value of 1, so a feedback comb still
    // decays.
    mCombFeedback = 0.99f * mCombFeedbackTarget;

    mQSmoother.ResetTo(mQ);
    mCutoffSmoother.ResetTo(mCutoff);
    // The bell smoother works in dB, and PrepareBlock converts its output back to a gain.
    mBellSmoother.ResetTo(20.0f * std::log10(mBellGain));
    mCombSmoother.ResetTo(mSampleRate / std::max(Modulated(inContext, kCombFreq, 3), 1.0f));
    mGainCompSmoother.ResetTo(GainCompensation());
    if (mDriveCompActive)
        mDriveCompSmoother.ResetTo(DbToGain(DriveCompensationDb(mQ)));

    if (inFirst)
        ClearFamilyStates();
}

// Must run before ProcessBlock on each block, because the kernels read the coefficients and
// buffers prepared here.
bool MultiModeFilter::PrepareBlock(ModuleProcessContext& ioContext)
{
    if (IsParamChanged(kConfBypassOnOpen))
        mBypassOnOpen = Plain(kConfBypassOnOpen) > 0.5f;
    if (IsParamChanged(kConfGainCompensationOn))
        mGainCompOn = Plain(kConfGainCompensationOn) > 0.5f;
    if (IsParamChanged(kConfFadeOnModeChange))
        mFadeOnModeChange = Plain(kConfFadeOnModeChange) > 0.5f;
    if (IsParamChanged(kStereo))
        mStereo = Normalized(kStereo) > 0.5f;

    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    if (IsSetupChanged())
    {
        ApplyMode(ioContext, true);
    }
    else
    {
        bool apply = false;
        const bool modeChanged = IsParamChanged(kMode);
        const bool bassChanged = IsParamChanged(kBassComp);
        // The counter is 0 only after Reset or at a fade boundary. This comparison catches a mode
        // change that arrived during a fade, when its change flag could not start a new one.
        const bool modeDiffers = mFadeCounter == 0 && MappedMode() != mMode;
        const bool bassDiffers = mFadeCounter == 0 && (Normalized(kBassComp) > 0.5f) != mBassComp;
        if (!mFadeOnModeChange && modeChanged)
            apply = true;
        if (mFadeState == 0)
        {
            const bool modeFade = mFadeOnModeChange && (modeChanged || modeDiffers);
            // A bass compensation change is faded even when fading of mode changes is switched
            // off.
            const bool bassFade = bassChanged || bassDiffers;
            if (modeFade || bassFade)
            {
                mFadeState = 1;
                mFadeCounter = 0;
                mPendingChange = true;
            }
        }
        else if (mFadeState == 2 && mFadeCounter == 0 && mPendingChange)
        {
            apply = true;
            mPendingChange = false;
        }
        if (apply)
            ApplyMode(ioContext, false);
    }

    if (IsParamChanged(kConfFMAudioRate))
        mAudioRateFM = Plain(kConfFMAudioRate) > 0.5f;

    // The FM source is read only when it is connected; an absent or unrouted input 2 means no FM.
    const float* fmSource = IsModulationConnected(ioContext, 2) ? ioContext.inputs[2] : nullptr;
    mPerSampleFM = false;
    if (mFamily != eComb)
    {
        mFMAmount = Modulated(ioContext, kFMAmount, 6);
        float f = Modulated(ioContext, kFreq, 3);
        if (!mAudioRateFM && mFMAmount > 0.0f && fmSource != nullptr)
            f = f * std::exp2(10.0f * mFMAmount * fmSource[0]);
        // The finite check comes before the clamp, because std::clamp lets NaN through.
        f = std::clamp(FiniteOr(f, mFreqMax), mFreqMin, mFreqMax);
        mCutoffSmoother.SetTarget(f);
        mCutoff = mCutoffSmoother.NextValue();
        if (mFamily == eStateVariable)
        {
            mQSmoother.SetTarget(Modulated(ioContext, kQ, 4));
            mQ = std::max(mQSmoother.NextValue(), 1e-3f);
            mInvQ = 1.0f / mQ;
            if (mMode == 18)
            {
                mBellSmoother.SetTarget(Modulated(ioContext, kGain, 5));
                mBellGain = DbToGain(mBellSmoother.NextValue());
            }
        }
        if (mAudioRateFM && mFMAmount > 0.0f && fmSource != nullptr)
        {
            // The kernels redesign their coefficients for each sample in this case, starting from
            // the smoothed cutoff, so no block design is made.
            mPerSampleFM = true;
            float* cutoffs = mBuffers[kCutoffBuffer];
            for (uint32_t i = 0; i < frames; ++i)
                cutoffs[i] = std::clamp(
                    FiniteOr(mCutoff * std::exp2(10.0f * mFMAmount * fmSource[i]), mFreqMax),
                    mFreqMin, mFreqMax);
        }
        else if (mFamily == eFirstOrder)
        {
            DesignFirstOrder(mCutoff);
        }
        else
        {
            SetSvfTargets(DesignSvf(mCutoff), false);
        }
    }
    else
    {
        const float comb = std::max(Modulated(ioContext, kCombFreq, 3), 1.0f);
        // The target is one period in samples, for example 480 for 100 Hz at 48 kHz.
        mCombSmoother.SetTarget(mSampleRate / comb);
        if (frames > 0)
            mCombSmoother.ProcessBlock(mBuffers[kDelayBuffer], frames);
        mCombFeedbackTarget = mParams[kQ].GetModulatedNormalized(ioContext, 4);
        mCombFeedback = 0.99f * mCombFeedbackTarget;
    }

    mGainCompSmoother.SetTarget(GainCompensation());
    if (frames > 0)
        mGainCompSmoother.ProcessBlock(mBuffers[kGainCompBuffer], frames);

    if (mBypassOnOpen)
    {
        // Low-pass modes are open at the top of the range and high-pass modes at the bottom. A
        // connected cutoff input rules out bypass, since it can move the cutoff.
        const bool open = !IsModulationConnected(ioContext, 3) &&
                          ((mMode <= 3 && mCutoff == mFreqMax) ||
                           (mMode >= 4 && mMode <= 7 && mCutoff == mFreqMin));
        // The kernels do not run during bypass, so their memories are out of date and have to be
        // cleared before filtering resumes.
        if (mBypassing && !open)
            ClearFamilyStates();
        mBypassing = open;
    }
    else if (mBypassing)
    {
        mBypassing = false;
        ClearFamilyStates();
    }

    if (mDriveCompActive)
    {
        // Uses the Q smoothed above, so this has to come after the cutoff and Q update.
        mDriveCompSmoother.SetTarget(DbToGain(DriveCompensationDb(mQ)));
        if (frames > 0)
            mDriveCompSmoother.ProcessBlock(mBuffers[kDriveCompBuffer], frames);
    }
    return true;
}

void MultiModeFilter::ProcessFirstOrder(const ModuleProcessContext& inContext, uint32_t inFrames)
{
    const uint32_t channels = mStereo ? 2u : 1u;
    const float* cutoffs = mBuffers[kCutoffBuffer];
    for (uint32_t c = 0; c < channels; ++c)
    {
        const float* in = inContext.Input(c);
        float* out = inContext.Output(c);
        if (out == nullptr)
            continue;
        if (in == nullptr)
        {
            std::fill(out, out + inFrames, 0.0f);
            continue;
        }
        float s = mFirstOrderState[c][0];
        float s2 = mFirstOrderState[c][1];
        for (uint32_t i = 0; i < inFrames; ++i)
        {
            // The coefficients are shared members, so each channel walks through the cutoff buffer
            // again from its first sample.
            if (mPerSampleFM)
                DesignFirstOrder(cutoffs[i]);
            const float x = in[i];
            // Transposed direct form: one stored value per stage carries everything the next
            // sample needs.
            float y = mB0 * x + s;
            s = mB1 * x - mA1 * y;
            if (mMode == 8)
            {
                // Low-pass and high-pass each pass about 0.71 at the shared cutoff, roughly half
                // in series, so doubling brings the centre back near unity.
                const float x2 = 2.0f * y;
                y = mHb0 * x2 + s2;
                s2 = mHb1 * x2 - mHa1 * y;
            }
            out[i] = y;
        }
        mFirstOrderState[c][0] = simd::FlushTiny(s, 1e-25f);
        mFirstOrderState[c][1] = simd::FlushTiny(s2, 1e-25f);
    }
}

void MultiModeFilter::ProcessStateVariable(const ModuleProcessContext& inContext, uint32_t inFrames)
{
    const uint32_t channels = mStereo ? 2u : 1u;
    const float* gainComp = mBuffers[kGainCompBuffer];
    const float* drive = mBuffers[kDriveCompBuffer];
    const float* cutoffs = mBuffers[kCutoffBuffer];
    std::array<const float*, 2> in{inContext.Input(0), channels > 1 ? inContext.Input(1) : nullptr};
    std::array<float*, 2> out{inContext.Output(0), channels > 1 ? inContext.Output(1) : nullptr};
    const bool driveComp = mDriveCompActive;
    const uint32_t sections = mSections;
    // Samples form the outer loop so that both channels share one coefficient step, or one
    // redesign under per-sample FM, for each sample.
    for (uint32_t i = 0; i < inFrames; ++i)
    {
        if (mPerSampleFM)
        {
            const SvfCoefficients c = DesignSvf(cutoffs[i]);
            mSvfCurrent = {c.a1, c.a2, c.a3, c.m1};
            // Keeping the target in step lets the next block without per-sample FM ramp from the
            // last coefficients used.
            mSvfTarget = mSvfCurrent;
            mSvfIncrement = {};
            mM0 = c.m0;
            mM2 = c.m2;
        }
        else
        {
            for (uint32_t k = 0; k < 4; ++k)
                mSvfCurrent[k] += mSvfIncrement[k];
        }
        const float a1 = mSvfCurrent[0];
        const float a2 = mSvfCurrent[1];
        const float a3 = mSvfCurrent[2];
        const float m1 = mSvfCurrent[3];
        for (uint32_t c = 0; c < channels; ++c)
        {
            if (out[c] == nullptr)
                continue;
            // A missing input is fed as silence, so the filter still rings out.
            const float x = in[c] != nullptr ? in[c][i] : 0.0f;
            float v = driveComp ? drive[i] * x * mBandPassFactor : x;
            auto& st = mSvfState[c];
            // Sections run in series with the same coefficients, each using two neighbouring state
            // values, so section 2 owns entries 4 and 5.
            for (uint32_t s = 0; s < sections; ++s)
            {
                float& s1 = st[2 * s];
                float& s2 = st[2 * s + 1];
                const float e = v - s2;
                const float bp = a1 * s1 + a2 * e;
                const float lp = s2 + a2 * s1 + a3 * e;
                if (driveComp)
                {
                    // Saturating the stored states rather than the output bounds the resonance
                    // inside the loop.
                    s1 = FastTanh(2.0f * bp - s1);
                    s2 = FastTanh(2.0f * lp - s2);
                }
                else
                {
                    s1 = 2.0f * bp - s1;
                    s2 = 2.0f * lp - s2;
                }
                v = mM0 * v + m1 * bp + mM2 * lp;
            }
            // Dividing by the drive restores the level while the states still saturate at the
            // driven level. The band-pass factor is not divided out.
            out[c][i] = driveComp ? v * gainComp[i] / drive[i] : v * gainComp[i];
        }
    }
    if (!mPerSampleFM)
        mSvfCurrent = mSvfTarget;
    for (auto& st : mSvfState)
        for (float& s : st)
            s = simd::FlushTiny(s, 1e-25f);
}

void MultiModeFilter::ProcessComb(const ModuleProcessContext& inContext, uint32_t inFrames)
{
    const uint32_t channels = mStereo ? 2u : 1u;
    const float* delay = mBuffers[kDelayBuffer];
    const float* gainComp = mBuffers[kGainCompBuffer];
    const float fb = mCombFeedback;
    for (uint32_t c = 0; c < channels; ++c)
    {
        const float* in = inContext.Input(c);
        float* out = inContext.Output(c);
        if (out == nullptr)
            continue;
        DelayLineBase<float>& line = mCombLines[c];
        for (uint32_t i = 0; i < inFrames; ++i)
        {
            const float x = in != nullptr ? in[i] : 0.0f;
            // Delays are cut to whole samples and never drop below 1, since the current sample is
            // written only after the read.
            const auto d = std::max(static_cast<int32_t>(delay[i]), 1);
            const float y = simd::FlushTiny(x + fb * line.Read(d), 1e-25f);
            if (mMode == 19)
            {
                // Writing y closes the loop: an impulse returns as fb, fb * fb and so on, every d
                // samples. The other branch stores the input instead, so the impulse returns only
                // once.
                line.Write(y);
                // The compensation is applied outside the loop and so does not affect the decay.
                out[i] = y * gainComp[i];
            }
            else
            {
                line.Write(x);
                out[i] = y;
            }
        }
    }
}

bool MultiModeFilter::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    // An empty block returns before the fade counter, so it does not use up a fade step.
    if (frames == 0)
        return true;
    const uint32_t channels = mStereo ? 2u : 1u;
    if (mBypassing)
    {
        for (uint32_t c = 0; c < channels; ++c)
        {
            float* out = ioContext.Output(c);
            if (out == nullptr)
                continue;
            if (const float* in = ioContext.Input(c))
                std::copy(in, in + frames, out);
            else
                std::fill(out, out + frames, 0.0f);
        }
    }
    else if (mFamily == eFirstOrder)
    {
        ProcessFirstOrder(ioContext, frames);
    }
    else if (mFamily == eStateVariable)
    {
        ProcessStateVariable(ioContext, frames);
    }
    else
    {
        ProcessComb(ioContext, frames);
    }

    if (!mBypassing && mFadeState != 0)
    {
        // Samples already faded in earlier blocks, so that the ramp continues across block
        // borders.
        const float base = static_cast<float>(frames * mFadeCounter);
        for (uint32_t c = 0; c < channels; ++c)
        {
            float* out = ioContext.Output(c);
            if (out == nullptr)
                continue;
            for (uint32_t j = 0; j < frames; ++j)
            {
                const float ramp = (static_cast<float>(j) + base) * mFadeStep;
                // State 1 fades out and state 2 fades in.
                out[j] *= mFadeState == 1 ? 1.0f - ramp : ramp;
            }
        }
    }
    // The counter also advances during bypass, where no gain is applied, so a pending mode change
    // still goes through.
    if (mFadeState != 0)
    {
        if (++mFadeCounter >= kFadeBlocks)
        {
            mFadeCounter = 0;
            mFadeState = mFadeState == 1 ? 2u : 0u;
        }
    }
    else
    {
        // A nonzero idle value switches off the mode and bass comparisons in PrepareBlock until
        // the next fade or Reset.
        mFadeCounter = 1;
    }

    // Copying after the fade gives the right output the same ramp as the left.
    if (channels == 1)
    {
        // Mono: the right output repeats the left one instead of keeping stale data.
        const float* out0 = ioContext.Output(0);
        if (float* out1 = ioContext.Output(1); out0 != nullptr && out1 != nullptr)
            std::copy(out0, out0 + frames, out1);
    }
    SilenceOutputsFrom(ioContext, frames);
    return true;
}
} // namespace Talvesk::dsp
