#include "processorsdk/tools/instrument/KelvaneVCO.h"

#include "processorsdk/tools/dsp/oscillators/PolyBlepLanes.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/instrument/KelvaneVCOLaneVoice.h"
#include "processorsdk/tools/instrument/KelvaneVCOMixKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Talvesk::Processor
{
namespace
{
using dsp::ModuleProcessContext;
using dsp::polyblep::Clamp;
using dsp::polyblep::ForEachLane;
using dsp::polyblep::Load;
using dsp::polyblep::Store;

constexpr float kOneTwelfth = 0.083333336f;
constexpr float kMinOscFrequency = 0.01f;
constexpr float kMaxOscFrequency = 21000.0f;
constexpr float kFixedOsc2Frequency = 92.15f;
constexpr float kLowFrequencyFactor = 0.03125f; // five octaves down
constexpr float kOsc1Detune = 0.00016666668f;   // 0.002 semitone, in octaves

// Shaper records shared by saw, pulse and triangle.
constexpr uint32_t kShaperOn = dsp::PolyBlepShaper::eParamOn;
constexpr uint32_t kShaperSlave = dsp::PolyBlepShaper::eParamHSSlave;
constexpr uint32_t kShaperAAOn = dsp::PolyBlepShaper::eParamAAOn;
constexpr uint32_t kShaperWidth = dsp::PolyBlepShaper::eParamPulseWidth;
constexpr uint32_t kShaperPWMOn = dsp::PolyBlepShaper::eParamPWMOn;
using PhaseGen = dsp::PolyBlepPhaseGenBase<1>;

// One of the mix kernels over [0, inCount): eight lanes a group on AVX2, then four, then single
// samples. Every width gives the same samples.
template <typename Body>
[[gnu::noinline]] void RunMixWithTail(dsp::simd::Isa inIsa, uint32_t inCount, const Body& inBody)
{
    uint32_t done = 0;
    if (inIsa == dsp::simd::Isa::eAvx2)
    {
        done = inCount & ~7u;
        if (done > 0)
            vcomix::RunMixAvx2(inBody, done);
    }
    const uint32_t whole = inCount & ~3u;
    if (whole > done)
        vcomix::RunGroups<dsp::simd::F4>(inBody, done, whole);
    vcomix::RunGroups<float>(inBody, whole, inCount);
}
// The engine's blocks are whole AVX2 registers: those go straight to the kernel, inline.
template <typename Body>
[[gnu::always_inline]] inline void RunMix(dsp::simd::Isa inIsa, uint32_t inCount,
                                          const Body& inBody)
{
    if (inIsa == dsp::simd::Isa::eAvx2 && inCount > 0 && inCount % 8 == 0)
        vcomix::RunMixAvx2(inBody, inCount);
    else
        RunMixWithTail(inIsa, inCount, inBody);
}

struct Osc1Gains
{
    float saw;
    float square;
};
struct Osc2Gains
{
    float saw;
    float square;
    float triangle;
};

// Gains of the unipolar waveforms by which of them are switched on together, so the mix keeps
// its loudness: index bit 0 saw, bit 1 square (bit 2 triangle for oscillator 2).
constexpr Osc1Gains kOsc1Gains[4] = {
    {0.0f, 0.0f},
    {9.4f, 0.0f},
    {0.0f, 5.9f},
    {7.1f, 1.75f},
};
constexpr Osc2Gains kOsc2Gains[8] = {
    {0.0f, 0.0f, 0.0f}, {9.4f, 0.0f, 0.0f},      {0.0f, 5.9f, 0.0f},  {7.1f, 1.75f, 0.0f},
    {0.0f, 0.0f, 7.2f}, {2.375f, 0.0f, 7.3125f}, {0.0f, 1.48f, 7.2f}, {1.545f, 0.43f, 7.1474996f},
};

float First(const ModuleProcessContext& inContext, uint32_t inInput)
{
    return dsp::IsModulationConnected(inContext, inInput) ? inContext.inputs[inInput][0] : 0.0f;
}

float Clamp01(float inValue)
{
    return std::clamp(inValue, 0.0f, 1.0f);
}

float ClampFrequency(float inFrequency)
{
    return std::clamp(inFrequency, kMinOscFrequency, kMaxOscFrequency);
}

// Mean of one oscillator's mix over a cycle: the unipolar saw (1 + saw) / 2 averages 1/2, the
// unipolar pulse (1 - pulse) / 2 is 1 on the low part, which is 1 - width of the cycle.
float MixMean(bool inSawActive, bool inSquareActive, float inSawGain, float inSquareGain,
              float inWidth)
{
    return (inSawActive ? 0.5f * inSawGain : 0.0f) +
           (inSquareActive ? inSquareGain * (1.0f - inWidth) : 0.0f);
}
} // namespace

KelvaneVCO::KelvaneVCO(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, kParameterCount),
      mPhaseGen1("PolyBlepPhaseGen"), mPhaseGen2("PolyBlepPhaseGen"), mSquare1("PolyBlepSquare"),
      mSaw1("PolyBlepSaw"), mSquare2("PolyBlepSquare"), mSaw2("PolyBlepSaw"),
      mTriangle("PolyBlepTriangle"), mPostFilter("PolyBlepPostFilter")
{
    AddParamsAtStart(kKelvaneVCOParams);
    // The first block derives the frequencies and offsets from these even before a set-up marks
    // every record.
    for (const dsp::ParamRecord& record : kKelvaneVCOParams)
        if (record.index == eParamBaseFreq || record.start != dsp::ParamRecord::Start::kAtMin)
            SetParamChanged(record.index);

    // The phase generators keep "on" where the shapers do.
    static_assert(PhaseGen::eParamOn == kShaperOn);
    for (dsp::UnitModule* core : Cores())
        core->SetParamNormalized(kShaperOn, 1.0f);
    for (dsp::PolyBlepShaper* shaper : Shapers())
        shaper->SetParamNormalized(kShaperAAOn, 1.0f);
    // A symmetric triangle; the pulses always take their width from the width channel.
    mTriangle.SetParamNormalized(kShaperWidth, 0.5f);
    mSquare1.SetParamValue(kShaperPWMOn, 1.0f);
    mSquare2.SetParamValue(kShaperPWMOn, 1.0f);
}

float KelvaneVCO::TrackingCorrection(float inFrequency)
{
    const float f = inFrequency;
    const float c =
        (((3.6634546e-11f - 2.9898148e-15f * f) * f - 1.5057422e-7f) * f + 0.0002001288f) * f -
        0.012769424f;
    return std::clamp(c, -0.16f, 0.16f);
}

float KelvaneVCO::FastExp2(float inX)
{
    return dsp::simd::FastExp2(inX);
}

void KelvaneVCO::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mIsa = dsp::simd::ChosenIsa();
    // The generators restart from their start phases: nothing owed survives.
    LeaveRestHold();
    mDeferredFrames = 0;
    mRestSelfContained = false;
    mBlockSize = inBlockSize;
    mSampleRate = inSampleRate;
    mInvSampleRate = inSampleRate != 0.0f ? 1.0f / inSampleRate : 0.0f;
    for (dsp::UnitModule* core : Cores())
    {
        core->SetProcessingSetup(inSampleRate, inBlockSize);
        core->Reset(true);
        core->SetSetupChanged(true);
        core->MarkAllParamsChanged(true);
    }

    float* buffers[eBufCount] = {};
    dsp::AllocateBlockBuffers<eBufCount>(inBlockSize, mWork, buffers);
    mStride = dsp::RoundedBlockSize(inBlockSize);
    if (inBlockSize == 0)
        mStride = 0;
    mFills = {};
    mPreparedHeld = false;
    mPolyModFill = {};
    mZeroedPolyOut = nullptr;
    mFmFill = {};
    mIncrementFills = {};
    mFusedRuns = {};
    mResting = false;
    mZeroedOutput = nullptr;

    for (dsp::SmootherLPF* smoother :
         {&mLevel1Smoother, &mLevel2Smoother, &mPulseWidth1Smoother, &mPulseWidth2Smoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->UpdateCoefficients();
    }
    for (dsp::SmootherSRL* smoother :
         {&mSawGain1Smoother, &mSquareGain1Smoother, &mSawGain2Smoother, &mSquareGain2Smoother,
          &mTriangleGainSmoother})
    {
        smoother->range = 1.0f;
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->UpdateCoefficients();
    }

    // Bilinear transform of a 0.02 s RC high-pass.
    const double k = static_cast<double>(inSampleRate) * 0.04000023752450943;
    const double w = 1.0 / static_cast<double>(static_cast<float>(k + 1.0));
    mDcB0 = static_cast<float>(k * w);
    mDcB1 = -mDcB0;
    mDcA1 = static_cast<float>((1.0 - k) * w);
    mDcState = 0.0f;
}

void KelvaneVCO::SetStartPhases(float inPhase1, float inPhase2)
{
    auto wrap = [](float inPhase)
    { return std::isfinite(inPhase) ? inPhase - std::floor(inPhase) : 0.0f; };
    mStartPhase1 = wrap(inPhase1);
    mStartPhase2 = wrap(inPhase2);
    Reset(false);
}

void KelvaneVCO::Reset(bool)
{
    // The generators restart from their start phases: nothing owed survives.
    LeaveRestHold();
    mDeferredFrames = 0;
    mRestSelfContained = false;
    mPhaseGen1.SetParamNormalized(PhaseGen::eParamPhase0, mStartPhase1);
    mPhaseGen2.SetParamNormalized(PhaseGen::eParamPhase0, mStartPhase2);
    for (dsp::UnitModule* core : Cores())
    {
        core->Reset(false);
        core->SetSetupChanged(true);
    }
    mTriS1 = 0.0f;
    mTriS2 = 0.0f;
    mFusedRuns = {};
    mResting = false;
    mPreparedHeld = false;
    mZeroedOutput = nullptr;
    mZeroedPolyOut = nullptr;
}

float KelvaneVCO::ModulatedPlain(const ModuleProcessContext& inContext, uint32_t inIndex,
                                 uint32_t inInput)
{
    if (dsp::IsModulationConnected(inContext, inInput))
        return GetParam(inIndex).GetModulatedValue(inContext.inputs[inInput][0]);
    return Plain(inIndex);
}

float KelvaneVCO::Level1(const ModuleProcessContext& inContext)
{
    return ModulatedPlain(inContext, eParamOsc1Level, eInputOsc1Level) * mOsc1LevelFactor;
}

float KelvaneVCO::Level2(const ModuleProcessContext& inContext)
{
    return ModulatedPlain(inContext, eParamOsc2Level, eInputOsc2Level) * mOsc2LevelFactor;
}

float KelvaneVCO::PulseWidth(const ModuleProcessContext& inContext, uint32_t inParam,
                             uint32_t inOwnInput, float inOffset)
{
    const bool own = dsp::IsModulationConnected(inContext, inOwnInput);
    const bool both = dsp::IsModulationConnected(inContext, eInputPulseWidthBoth);
    float width = 0.0f;
    if (!own && !both)
        width = Plain(inParam);
    else
        width = GetParam(inParam).GetModulatedValue(First(inContext, inOwnInput) +
                                                    First(inContext, eInputPulseWidthBoth));
    return Clamp01(width + inOffset);
}

void KelvaneVCO::UpdateOsc1Gains()
{
    mSawOn1 = Switch(eParamSawOn1);
    mSquareOn1 = Switch(eParamSquareOn1);
    const Osc1Gains& gains = kOsc1Gains[(mSawOn1 ? 1 : 0) | (mSquareOn1 ? 2 : 0)];
    mSawGain1 = gains.saw;
    mSquareGain1 = gains.square;
}

void KelvaneVCO::UpdateOsc2Gains()
{
    mSawOn2 = Switch(eParamSawOn2);
    mSquareOn2 = Switch(eParamSquareOn2);
    mTriangleOn = Switch(eParamTriangleOn2);
    const Osc2Gains& gains =
        kOsc2Gains[(mSawOn2 ? 1 : 0) | (mSquareOn2 ? 2 : 0) | (mTriangleOn ? 4 : 0)];
    mSawGain2 = gains.saw;
    mSquareGain2 = gains.square;
    mTriangleGain = gains.triangle;
}

void KelvaneVCO::Snap(const ModuleProcessContext& inContext)
{
    mLevel1Smoother.ResetTo(Level1(inContext));
    mLevel2Smoother.ResetTo(Level2(inContext));
    mPulseWidthOffset1 = Plain(eParamPW1Disp) * 0.26f * Plain(eParamPWDispAmt);
    mPulseWidthOffset2 = Plain(eParamPW2Disp) * 0.26f * Plain(eParamPWDispAmt);
    mPulseWidth1Smoother.ResetTo(
        PulseWidth(inContext, eParamPW1, eInputPulseWidth1, mPulseWidthOffset1));
    mPulseWidth2Smoother.ResetTo(
        PulseWidth(inContext, eParamPW2, eInputPulseWidth2, mPulseWidthOffset2));
    UpdateOsc1Gains();
    mSawGain1Smoother.ResetTo(mSawOn1 ? mSawGain1 : 0.0f);
    mSquareGain1Smoother.ResetTo(mSquareOn1 ? mSquareGain1 : 0.0f);
    UpdateOsc2Gains();
    mSawGain2Smoother.ResetTo(mSawOn2 ? mSawGain2 : 0.0f);
    mSquareGain2Smoother.ResetTo(mSquareOn2 ? mSquareGain2 : 0.0f);
    mTriangleGainSmoother.ResetTo(mTriangleOn ? mTriangleGain : 0.0f);
}

bool KelvaneVCO::PrepareBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    mRestSelfContained = false;
    // The work buffers hold the set-up block size: a longer block cannot be rendered.
    if (mWork.empty() || n > mStride)
        return false;
    // A sounding voice is never resting: the test without the call.
    mRestBlock = mResting && IsRestBlock(ioContext);
    if (mRestBlock)
        return true;
    // A sounding voice whose last block left every level and gain settled on what its buffer
    // holds: with nothing changed and the levels unmodulated, this block would do nothing.
    if (mPreparedHeld && n <= mPreparedFrames && !IsAnyParamChanged() && !IsSetupChanged() &&
        !dsp::IsModulationConnected(ioContext, eInputOsc1Level) &&
        !dsp::IsModulationConnected(ioContext, eInputOsc2Level))
        return true;

    auto changed = [this](std::initializer_list<uint32_t> inIndices)
    {
        for (uint32_t index : inIndices)
            if (IsParamChanged(index))
                return true;
        return false;
    };

    if (IsAnyParamChanged())
    {
        if (changed({eParamBaseFreq, eParamFreq1, eParamPitchOsc1Disp, eParamPitchDispAmt}))
            mOsc1Freq = Plain(eParamBaseFreq) * std::exp2(Plain(eParamFreq1) * kOneTwelfth +
                                                          Plain(eParamPitchDispAmt) * 0.27083334f *
                                                              Plain(eParamPitchOsc1Disp));
        if (changed({eParamBaseFreq, eParamFreq2, eParamFineTune, eParamLowFreqOn2, eParamKeyOn2,
                     eParamPitchOsc2Disp, eParamPitchDispAmt}))
        {
            const float base = Switch(eParamKeyOn2) ? Plain(eParamBaseFreq) : kFixedOsc2Frequency;
            const float octave = Switch(eParamLowFreqOn2) ? kLowFrequencyFactor : 1.0f;
            mOsc2Freq =
                base * octave *
                std::exp2(Plain(eParamFreq2) * kOneTwelfth +
                          Plain(eParamPitchDispAmt) * 0.27083334f * Plain(eParamPitchOsc2Disp));
            mOsc2FreqFine = mOsc2Freq * std::exp2(Plain(eParamFineTune) * kOneTwelfth);
        }
        if (changed({eParamSawOn1, eParamSquareOn1}))
        {
            UpdateOsc1Gains();
            mSawGain1Smoother.SetTarget(mSawOn1 ? mSawGain1 : 0.0f);
            mSquareGain1Smoother.SetTarget(mSquareOn1 ? mSquareGain1 : 0.0f);
        }
        if (changed({eParamSawOn2, eParamSquareOn2, eParamTriangleOn2}))
        {
            UpdateOsc2Gains();
            mSawGain2Smoother.SetTarget(mSawOn2 ? mSawGain2 : 0.0f);
            mSquareGain2Smoother.SetTarget(mSquareOn2 ? mSquareGain2 : 0.0f);
            mTriangleGainSmoother.SetTarget(mTriangleOn ? mTriangleGain : 0.0f);
        }
        if (changed({eParamGenerateOutput}))
        {
            mGenerateOutput = Switch(eParamGenerateOutput);
            if (mGenerateOutput)
            {
                // A voice starts from clean waveform state and without glides.
                for (dsp::PolyBlepShaper* shaper : Shapers())
                {
                    shaper->Reset(false);
                    shaper->SetSetupChanged(true);
                }
                mTriS1 = 0.0f;
                mTriS2 = 0.0f;
                mDcState = 0.0f;
                Snap(ioContext);
            }
            mDcPrime = true;
        }
        if (changed({eParamPW1, eParamPW1Disp, eParamPWDispAmt}))
            mPulseWidthOffset1 = Plain(eParamPW1Disp) * 0.26f * Plain(eParamPWDispAmt);
        if (changed({eParamPW2, eParamPW2Disp, eParamTriSawDisp, eParamPWDispAmt}))
        {
            mPulseWidthOffset2 = Plain(eParamPW2Disp) * 0.26f * Plain(eParamPWDispAmt);
            mSawLeak = std::fabs(Plain(eParamTriSawDisp)) * 0.25f * Plain(eParamPWDispAmt);
        }
        if (changed({eParamHardSyncOn}))
        {
            mHardSync = Switch(eParamHardSyncOn);
            const float on = mHardSync ? 1.0f : 0.0f;
            mPhaseGen2.SetParamValue(PhaseGen::eParamHSMaster, on);
            mPhaseGen1.SetParamValue(PhaseGen::eParamHSSlave, on);
            mSaw1.SetParamValue(kShaperSlave, on);
            mSquare1.SetParamValue(kShaperSlave, on);
        }
        if (changed({eParamLFOFreqModOn1, eParamLFOFreqModOn2, eParamPW1FMDestOn, eParamLFOPWModOn1,
                     eParamLFOPWModOn2, eParamVCFFMDestOn}))
        {
            mLfoToFreq1 = Switch(eParamLFOFreqModOn1);
            mLfoToFreq2 = Switch(eParamLFOFreqModOn2);
            mPolyModToPW1 = Switch(eParamPW1FMDestOn);
            mLfoToPW1 = Switch(eParamLFOPWModOn1);
            mLfoToPW2 = Switch(eParamLFOPWModOn2);
            mPolyModToFilter = Switch(eParamVCFFMDestOn);
        }
        if (changed({eParamOsc1FMDestOn}))
        {
            mPolyModToOsc1 = Switch(eParamOsc1FMDestOn);
            const float on = mPolyModToOsc1 ? 1.0f : 0.0f;
            mPhaseGen1.SetParamValue(PhaseGen::eParamFMOn, on);
            mSaw1.SetParamValue(dsp::PolyBlepSawBase<1>::eParamFMOn, on);
            mSquare1.SetParamValue(dsp::PolyBlepSquareBase<1>::eParamFMOn, on);
        }
        if (changed({eParamLfoPitchModDisp, eParamPolyPitchModDisp, eParamLfoPWModDisp,
                     eParamPolyPWModDisp, eParamModDispAmt}))
        {
            const float depth = Plain(eParamModDispAmt);
            mLfoPitchDepth = 1.0f + Plain(eParamLfoPitchModDisp) * 1.3f * depth;
            mPolyPitchDepth = 1.0f + Plain(eParamPolyPitchModDisp) * 0.39000002f * depth;
            mLfoPulseWidthDepth = 1.0f + Plain(eParamLfoPWModDisp) * 1.04f * depth;
            mPolyPulseWidthDepth = 1.0f + Plain(eParamPolyPWModDisp) * 1.3f * depth;
        }
        if (changed({eParamOsc1LevelDisp, eParamLevelDispAmt}))
            mOsc1LevelFactor = 1.0f + Plain(eParamOsc1LevelDisp) * 1.3f * Plain(eParamLevelDispAmt);
        if (changed({eParamOsc2LevelDisp, eParamLevelDispAmt}))
            mOsc2LevelFactor = 1.0f + Plain(eParamOsc2LevelDisp) * 1.3f * Plain(eParamLevelDispAmt);
        if (changed({eParamNoiseLevelDisp, eParamLevelDispAmt}))
            mNoiseLevelFactor =
                1.0f + Plain(eParamNoiseLevelDisp) * 1.3f * Plain(eParamLevelDispAmt);
    }

    if (IsSetupChanged())
        Snap(ioContext);

    // A silent voice reads none of these buffers this block: a smoother that stands still need
    // not fill them, one that moves still advances.
    const bool generating = mGenerateOutput;
    // A settled smoother whose buffer still holds its value from an earlier block need not
    // fill it again.
    auto tick = [n, generating](auto& ioSmoother, float* outValues, dsp::SettledFill& ioFill)
    {
        if (!generating && ioSmoother.target == ioSmoother.current)
            return;
        // Settled on what the buffer holds: ProcessBlockOnce would only check that.
        if (ioSmoother.target == ioSmoother.current &&
            ioFill.Holds(static_cast<float>(ioSmoother.target), n))
            return;
        dsp::ProcessBlockOnce(ioSmoother, outValues, n, ioFill);
    };
    mLevel1Smoother.SetTarget(Level1(ioContext));
    mLevel2Smoother.SetTarget(Level2(ioContext));
    mLevelsPlain = !dsp::IsModulationConnected(ioContext, eInputOsc1Level) &&
                   !dsp::IsModulationConnected(ioContext, eInputOsc2Level);
    // Standing still for the whole block, the switches alone decide what runs: the same
    // inputs next block would change nothing.
    auto still = [](const auto& inSmoother) { return inSmoother.target == inSmoother.current; };
    mResting = !generating && still(mLevel1Smoother) && still(mLevel2Smoother) &&
               still(mSawGain1Smoother) && still(mSquareGain1Smoother) &&
               still(mSawGain2Smoother) && still(mSquareGain2Smoother) &&
               still(mTriangleGainSmoother);
    tick(mLevel1Smoother, Buffer(eBufLevel1), mFills[eFillLevel1]);
    tick(mLevel2Smoother, Buffer(eBufLevel2), mFills[eFillLevel2]);

    // A waveform switched off keeps running until its gain has glided to 0.
    auto activate = [&tick](dsp::SmootherSRL& ioSmoother, bool inSwitch, dsp::UnitModule& ioShaper,
                            bool inAlsoNeeded, float* outGain, dsp::SettledFill& ioFill)
    {
        const bool active = inSwitch || ioSmoother.target != ioSmoother.current;
        const float on = (active || inAlsoNeeded) ? 1.0f : 0.0f;
        if (ioShaper.GetParam(kShaperOn).GetNormalized() != on)
            ioShaper.SetParamNormalized(kShaperOn, on);
        tick(ioSmoother, outGain, ioFill);
        return active;
    };
    mSaw1Active = activate(mSawGain1Smoother, mSawOn1, mSaw1, false, Buffer(eBufSawGain1),
                           mFills[eFillSawGain1]);
    mSquare1Active = activate(mSquareGain1Smoother, mSquareOn1, mSquare1, false,
                              Buffer(eBufSquareGain1), mFills[eFillSquareGain1]);
    mSquare2Active = activate(mSquareGain2Smoother, mSquareOn2, mSquare2, false,
                              Buffer(eBufSquareGain2), mFills[eFillSquareGain2]);
    mTriangleActive = activate(mTriangleGainSmoother, mTriangleOn, mTriangle, false,
                               Buffer(eBufTriangleGain), mFills[eFillTriangleGain]);
    // The triangle mix reads the saw 2 output for its leak.
    mSaw2Active = activate(mSawGain2Smoother, mSawOn2, mSaw2, mTriangleActive,
                           Buffer(eBufSawGain2), mFills[eFillSawGain2]);
    auto held = [n](const auto& inSmoother, const dsp::SettledFill& inFill)
    {
        return inSmoother.target == inSmoother.current &&
               inFill.Holds(static_cast<float>(inSmoother.target), n);
    };
    mPreparedHeld = generating && mLevelsPlain && held(mLevel1Smoother, mFills[eFillLevel1]) &&
                    held(mLevel2Smoother, mFills[eFillLevel2]) &&
                    held(mSawGain1Smoother, mFills[eFillSawGain1]) &&
                    held(mSquareGain1Smoother, mFills[eFillSquareGain1]) &&
                    held(mSawGain2Smoother, mFills[eFillSawGain2]) &&
                    held(mSquareGain2Smoother, mFills[eFillSquareGain2]) &&
                    held(mTriangleGainSmoother, mFills[eFillTriangleGain]);
    mPreparedFrames = n;
    return true;
}

template <typename Core>
void KelvaneVCO::RunCore(Core& ioCore, const ModuleProcessContext& inContext,
                         float* const* inInputs, uint32_t inNumInputs, float* const* inOutputs,
                         uint32_t inNumOutputs)
{
    ModuleProcessContext context = inContext;
    context.inputs = inInputs;
    context.inputConnected = nullptr; // the cores read their work buffers untested
    context.numInputs = inNumInputs;
    context.outputs = inOutputs;
    context.numOutputs = inNumOutputs;
    // The channel counts are the cores' own, so the protocol's check would pass too.
    if (!ioCore.IsAnyParamChanged() && !ioCore.IsSetupChanged())
        ioCore.Core::ProcessBlock(context);
    else
        dsp::RunModuleBlock(ioCore, context);
}

void KelvaneVCO::RunPhaseGen(PhaseGen& ioGen, const ModuleProcessContext& inContext)
{
    ApplyDeferredRest();
    // Oscillator 2 writes its events into the shared buffers; oscillator 1 reads them as its
    // sync inputs and overwrites them with its own. Each has its own increment buffer, which
    // keeps a steady increment from one block to the next: a generator with nothing pending
    // need not write it again.
    const bool second = &ioGen == &mPhaseGen2;
    dsp::SettledFill& fill = mIncrementFills[second ? 1 : 0];
    const uint32_t n = inContext.numFrames;
    float* increments = Buffer(second ? eBufIncrement2 : eBufIncrement);
    const bool held = !ioGen.IsAnyParamChanged() && !ioGen.IsSetupChanged() &&
                      ioGen.WritesBlockIncrement() && fill.Holds(ioGen.GetIncrement(), n);
    if (!ioGen.IsAnyParamChanged() && !ioGen.IsSetupChanged() && ioGen.IsFree())
    {
        // A modulation that FillFmOffset left at one value for the block (routed at zero
        // depth) gives one increment too.
        if (!ioGen.WritesBlockIncrement() && mSteadyFmAllowed && mFmFill.frames != 0 &&
            n <= mFmFill.frames)
        {
            RunSteadyFmPhaseGen(ioGen, fill, increments, n);
            return;
        }
        // No sync: the generator writes its phase and increment only.
        ioGen.RenderFreeBlock(Buffer(eBufFmOffset), Buffer(eBufPhase), held ? nullptr : increments,
                              n);
    }
    else
    {
        float* const inputs[4] = {Buffer(eBufEvent), Buffer(eBufTimeUntil), Buffer(eBufTimeSince),
                                  Buffer(eBufFmOffset)};
        float* const outputs[5] = {Buffer(eBufPhase), held ? nullptr : increments,
                                   Buffer(eBufEvent), Buffer(eBufTimeUntil), Buffer(eBufTimeSince)};
        RunCore(ioGen, inContext, inputs, 4, outputs, 5);
    }
    if (!ioGen.WritesBlockIncrement())
        fill = {};
    else if (!held)
        fill = {std::bit_cast<uint32_t>(ioGen.GetIncrement()), n};
}

// Out of line: the common free block's path stays as short as it was.
[[gnu::noinline]] void KelvaneVCO::RunSteadyFmPhaseGen(PhaseGen& ioGen, dsp::SettledFill& ioFill,
                                                       float* outIncrements, uint32_t inCount)
{
    const float increment = ioGen.SteadyFmIncrement(std::bit_cast<float>(mFmFill.bits));
    const bool held = ioFill.Holds(increment, inCount);
    ioGen.RenderFreeBlock(Buffer(eBufFmOffset), Buffer(eBufPhase), held ? nullptr : outIncrements,
                          inCount, true);
    if (!held)
        ioFill = {std::bit_cast<uint32_t>(increment), inCount};
}

bool KelvaneVCO::RunPhaseGenWithSawMix(PhaseGen& ioGen, dsp::PolyBlepShaper& ioSaw,
                                       EBuffer inIncrement, const float* inGain, float* outMix,
                                       bool inPhaseRead, const ModuleProcessContext& inContext)
{
    const uint32_t n = inContext.numFrames;
    const uint32_t oscillator = &ioGen == &mPhaseGen2 ? 1 : 0;
    FusedRun& run = mFusedRuns[oscillator];
    const bool marked = ioGen.IsAnyParamChanged() || ioGen.IsSetupChanged() ||
                        ioSaw.IsAnyParamChanged() || ioSaw.IsSetupChanged();
    // The voice's last block took this path on these frames, and nothing was marked since.
    const bool again =
        !marked && run.frames == n && run.block + 1 == mVoiceBlocks && mFusedRepeatAllowed;
    if (!again)
    {
        // RunPhaseGen's free branch and RenderSawMix's tests. A modulated generator never
        // takes the one-pass kernel: it is refused before the rest is owed and the fill is
        // read, which RunPhaseGen does next anyway.
        run.frames = 0;
        if (marked || !ioGen.IsFree() || !ioGen.WritesBlockIncrement() ||
            ioSaw.GetParam(kShaperOn).GetPlainValue() < 0.5f || ioSaw.GetSettings().sync)
            return false;
    }
    ApplyDeferredRest();
    dsp::SettledFill& fill = mIncrementFills[oscillator];
    const bool held = ioGen.WritesBlockIncrement() && fill.Holds(ioGen.GetIncrement(), n);
    float* const phase = inPhaseRead ? Buffer(eBufPhase) : nullptr;
    float* const increment = held ? nullptr : Buffer(inIncrement);
    if (again)
        ioGen.RenderRisingSawShare(phase, increment, inGain, outMix, n);
    else if (!ioGen.RenderFreeBlockWithSawShare(ioSaw, phase, increment, inGain, outMix, n))
        return false;
    if (!ioGen.WritesBlockIncrement())
        fill = {};
    else if (!held)
        fill = {std::bit_cast<uint32_t>(ioGen.GetIncrement()), n};
    run = {mVoiceBlocks, n};
    return true;
}

bool KelvaneVCO::RunsWhenUnread(dsp::PolyBlepShaper& ioShaper) const
{
    // RunShaper's first test: switched off and not read, the waveform has nothing to do.
    return !(ioShaper.GetParam(kShaperOn).GetPlainValue() < 0.5f) || !mUnreadSkipAllowed;
}

void KelvaneVCO::RunShaper(dsp::PolyBlepShaper& ioShaper, const ModuleProcessContext& inContext,
                           EBuffer inIncrement, bool inWithWidth, EBuffer inOutput, bool inRead)
{
    // A switched-off waveform would only write zeros: they are written here, and only where the
    // mix reads them, without the module's round. Switching it on again marks its switch
    // changed, so it starts afresh then as it would have anyway (it keeps no state while off).
    if (ioShaper.GetParam(kShaperOn).GetPlainValue() < 0.5f)
    {
        if (inRead)
            dsp::simd::FillLanes(Buffer(inOutput), inContext.numFrames, 0.0f);
        return;
    }
    // Without sync and with nothing pending, the block needs only the phase, the increment and
    // the width.
    if (!ioShaper.IsAnyParamChanged() && !ioShaper.IsSetupChanged() && !ioShaper.GetSettings().sync)
    {
        ioShaper.RenderWithoutSync(Buffer(eBufPhase), Buffer(inIncrement),
                                   inWithWidth ? Buffer(eBufPulseWidth) : nullptr, Buffer(inOutput),
                                   inContext.numFrames);
        return;
    }
    float* const inputs[6] = {Buffer(eBufPhase),     Buffer(inIncrement),   Buffer(eBufEvent),
                              Buffer(eBufTimeUntil), Buffer(eBufTimeSince), Buffer(eBufPulseWidth)};
    float* const outputs[1] = {Buffer(inOutput)};
    RunCore(ioShaper, inContext, inputs, inWithWidth ? 6 : 5, outputs, 1);
}

bool KelvaneVCO::RenderSawMix(dsp::PolyBlepShaper& ioSaw, EBuffer inIncrement, const float* inGain,
                              float* outMix, uint32_t inCount)
{
    // Only where RunShaper would take the saw's block straight from the channels; the share is
    // MixOscillator's saw-only mix, computed as each sample is rendered.
    if (ioSaw.GetParam(kShaperOn).GetPlainValue() < 0.5f || ioSaw.IsAnyParamChanged() ||
        ioSaw.IsSetupChanged() || ioSaw.GetSettings().sync)
        return false;
    // The increment buffer's fill says whether it holds one value for the block (a modulation
    // standing still gives one too).
    const dsp::SettledFill& fill = mIncrementFills[inIncrement == eBufIncrement2 ? 1 : 0];
    const bool steady = mSteadyFmAllowed && fill.frames != 0 && inCount <= fill.frames;
    return ioSaw.RenderShareWithoutSync(Buffer(eBufPhase), Buffer(inIncrement), inGain, outMix,
                                        inCount, steady);
}

void KelvaneVCO::FillPulseWidth(dsp::SmootherLPF& ioSmoother, float inTarget, uint32_t inCount)
{
    ioSmoother.SetTarget(inTarget);
    ioSmoother.ProcessBlock(Buffer(eBufPulseWidth), inCount);
}

void KelvaneVCO::MixOscillator(float* outMix, bool inSawActive, bool inSquareActive,
                               const float* inSawGain, const float* inSquareGain, uint32_t inCount)
{
    if (!inSawActive && !inSquareActive)
    {
        dsp::simd::FillLanes(outMix, inCount, 0.0f);
        return;
    }
    // Unipolar forms: (1 + saw) / 2 runs 0..1, (1 - pulse) / 2 is 1 on the pulse's low part.
    const float* saw = Buffer(eBufSaw);
    const float* pulse = Buffer(eBufPulse);
    if (!inSquareActive)
    {
        // The pulse's share is a zero (its gain times 0), and adding a zero to the saw's share
        // (never -0: both its factors are at least +0) leaves it as it is.
        RunMix(mIsa, inCount, vcomix::SawShare{outMix, inSawGain, saw});
        return;
    }
    const float sawOn = inSawActive ? 1.0f : 0.0f;
    const float squareOn = inSquareActive ? 1.0f : 0.0f;
    RunMix(mIsa, inCount,
           vcomix::SawPulseShare{outMix, inSawGain, inSquareGain, saw, pulse, sawOn, squareOn});
}

void KelvaneVCO::FillFmOffset(float inFrequency, uint32_t inCount, bool inPolyModZero)
{
    const float* polyMod = Buffer(eBufPolyMod);
    float* fm = Buffer(eBufFmOffset);
    const float scale = 0.33898306f * mPolyPitchDepth;
    if (inPolyModZero)
    {
        // One value for the block, written only when the buffer does not hold it already. The
        // curve's fit gives exactly 1 at 0 and -0 octaves (1.0f's bit pattern), so its chain (a
        // division among it) runs only for a depth that is not finite.
        const float octaves = 0.0f * scale;
        const float curve = octaves == 0.0f ? 1.0f : dsp::simd::FastExp2(octaves);
        const float rise = inFrequency * (curve - 1.0f);
        const float value = dsp::polyblep::Min(rise, kMaxOscFrequency);
        if (!mFmFill.Holds(value, inCount))
        {
            dsp::simd::FillLanes(fm, inCount, value);
            mFmFill = {std::bit_cast<uint32_t>(value), inCount};
        }
        return;
    }
    mFmFill = {};
    ForEachLane(inCount,
                [=]<typename T>(uint32_t inI)
                {
                    const T octaves = Load<T>(polyMod + inI) * T(scale);
                    const T rise = T(inFrequency) * (dsp::simd::FastExp2(octaves) - 1.0f);
                    Store(fm + inI, dsp::polyblep::Min(rise, T(kMaxOscFrequency)));
                });
}

float KelvaneVCO::Osc2Frequency(const ModuleProcessContext& inContext, float inLfoPitch)
{
    float f2 = mOsc2FreqFine;
    if (dsp::IsModulationConnected(inContext, eInputPitch2) ||
        dsp::IsModulationConnected(inContext, eInputPitchBoth) ||
        dsp::IsModulationConnected(inContext, eInputFineTune))
    {
        const float fine = ModulatedPlain(inContext, eParamFineTune, eInputFineTune);
        f2 = mOsc2Freq * std::exp2(5.0f * First(inContext, eInputPitch2) +
                                   5.0f * First(inContext, eInputPitchBoth) + fine * kOneTwelfth);
    }
    f2 = Tracked(mTracking2, f2, 0.0f);
    if (mLfoToFreq2)
        f2 = f2 * std::exp2(inLfoPitch * mLfoPitchDepth * kOneTwelfth);
    return f2;
}

float KelvaneVCO::Tracked(TrackingMemo& ioMemo, float inFrequency, float inOffset)
{
    // A held pitch asks the same question every block: answer it from the last one.
    if (inFrequency != ioMemo.in || inOffset != ioMemo.offset)
    {
        ioMemo.in = inFrequency;
        ioMemo.offset = inOffset;
        ioMemo.out =
            inFrequency * std::exp2(TrackingCorrection(inFrequency) * kOneTwelfth + inOffset);
    }
    return ioMemo.out;
}

// Oscillator 1's tracking correction comes after its modulation.
float KelvaneVCO::Osc1Frequency(const ModuleProcessContext& inContext, float inLfoPitch)
{
    float f1 = mOsc1Freq;
    if (dsp::IsModulationConnected(inContext, eInputPitch1) ||
        dsp::IsModulationConnected(inContext, eInputPitchBoth))
        f1 = f1 * std::exp2(5.0f * First(inContext, eInputPitch1) +
                            5.0f * First(inContext, eInputPitchBoth));
    if (mLfoToFreq1)
        f1 = f1 * std::exp2(inLfoPitch * mLfoPitchDepth * kOneTwelfth);
    return Tracked(mTracking1, f1, kOsc1Detune);
}

bool KelvaneVCO::IsRestBlock(const ModuleProcessContext& inContext)
{
    if (!mResting || !mRestSkipAllowed || mGenerateOutput || IsAnyParamChanged() ||
        IsSetupChanged())
        return false;
    // The level targets are the only smoother inputs a silent block reads. Unmodulated now and
    // when last set, they are the unchanged parameters' values still.
    if (mLevelsPlain && !dsp::IsModulationConnected(inContext, eInputOsc1Level) &&
        !dsp::IsModulationConnected(inContext, eInputOsc2Level))
        return true;
    return static_cast<double>(Level1(inContext)) == mLevel1Smoother.target &&
           static_cast<double>(Level2(inContext)) == mLevel2Smoother.target;
}

bool KelvaneVCO::IsPitchStill(const ModuleProcessContext& inContext) const
{
    // Without pitch modulation both frequencies are their remembered answers; when those are
    // what the generators already run at, the frequency step would change nothing.
    if (mLfoToFreq1 || mLfoToFreq2 || dsp::IsModulationConnected(inContext, eInputPitch1) ||
        dsp::IsModulationConnected(inContext, eInputPitch2) ||
        dsp::IsModulationConnected(inContext, eInputPitchBoth) ||
        dsp::IsModulationConnected(inContext, eInputFineTune))
        return false;
    return mTracking2.in == mOsc2FreqFine && mTracking2.offset == 0.0f &&
           mTracking2.out == mOsc2FreqModulated && mTracking1.in == mOsc1Freq &&
           mTracking1.offset == kOsc1Detune && mTracking1.out == mOsc1FreqModulated;
}

void KelvaneVCO::SilenceOutput(float* outAudio, uint32_t inCount)
{
    if (outAudio == nullptr)
        return;
    if (outAudio != mZeroedOutput || inCount > mZeroedFrames)
    {
        dsp::simd::FillLanes(outAudio, inCount, 0.0f);
        mZeroedOutput = outAudio;
        mZeroedFrames = inCount;
    }
}

void KelvaneVCO::AdvancePhasesSilently(const ModuleProcessContext& inContext)
{
    // Generators with nothing to react to need none of the protocol around their advance.
    if (mRestBlock && !mPhaseGen1.IsAnyParamChanged() && !mPhaseGen2.IsAnyParamChanged() &&
        !mPhaseGen1.IsSetupChanged() && !mPhaseGen2.IsSetupChanged())
    {
        DeferRest(inContext.numFrames);
        return;
    }
    // The generators may take a new frequency or phase now: what is owed runs at the old one.
    ApplyDeferredRest();

    // The generators' own protocol, with the closed-form advance in place of their render.
    ModuleProcessContext context = inContext;
    context.inputs = nullptr;
    context.inputConnected = nullptr;
    context.numInputs = 0;
    context.outputs = nullptr;
    context.numOutputs = 0;
    auto advance = [&context](PhaseGen& ioGen, const PhaseGen::SilentBlock* inMaster)
    {
        PhaseGen::SilentBlock result;
        if (!dsp::BeginModuleBlock(ioGen, context))
            return result;
        result = ioGen.AdvanceSilently(context.numFrames, inMaster);
        dsp::EndModuleBlock(ioGen);
        return result;
    };
    const PhaseGen::SilentBlock master = advance(mPhaseGen2, nullptr);
    advance(mPhaseGen1, &master);
}

bool KelvaneVCO::RunSilentRestBlock(ModuleProcessContext& ioContext)
{
    // What PrepareBlock, the channel check, BeginVoice and AdvancePhasesSilently would find;
    // anything else goes the whole way. The change and setup flags are clear, so the block's
    // end would leave them as they are.
    const uint32_t n = ioContext.numFrames;
    if (mWork.empty() || n > mStride || mNumInputs < 0 || mNumOutputs < 0 ||
        static_cast<uint32_t>(mNumInputs) < ioContext.numInputs ||
        static_cast<uint32_t>(mNumOutputs) < ioContext.numOutputs)
        return false;
    if (!IsRestBlock(ioContext) || !IsPitchStill(ioContext) || mPhaseGen1.IsAnyParamChanged() ||
        mPhaseGen2.IsAnyParamChanged() || mPhaseGen1.IsSetupChanged() ||
        mPhaseGen2.IsSetupChanged())
        return false;
    mRestBlock = true;
    DeferRest(n);
    SilenceOutput(ioContext.Output(eOutputAudio), n);
    mDcState = 0.0f;
    // The checks above read only this voice's parameters when its levels and pitch are
    // unmodulated (IsPitchStill already refused modulated pitch).
    mRestSelfContained = mLevelsPlain && !dsp::IsModulationConnected(ioContext, eInputOsc1Level) &&
                         !dsp::IsModulationConnected(ioContext, eInputOsc2Level);
    return true;
}

void KelvaneVCO::DeferRestBlocks(uint32_t inFrames, uint64_t inBlocks) const
{
    if (inFrames == 0)
    {
        mRestBlocks += inBlocks;
        return;
    }
    while (inBlocks > 0)
    {
        // Calls until the owed frames reach the limit (they stand below it between calls).
        const uint64_t toLimit = (kMaxDeferredFrames - mDeferredFrames + inFrames - 1) / inFrames;
        const uint64_t now = std::min(toLimit, inBlocks);
        mRestBlocks += now;
        mDeferredFrames += now * inFrames;
        inBlocks -= now;
        if (mDeferredFrames >= kMaxDeferredFrames)
            ApplyDeferredRest();
    }
}

void KelvaneVCO::ApplyOwedRest() const
{
    TakeHeldRest();
    while (mDeferredFrames > 0)
    {
        const auto n = static_cast<uint32_t>(std::min(mDeferredFrames, kMaxDeferredFrames));
        mDeferredFrames -= n;
        const PhaseGen::SilentBlock master = mPhaseGen2.AdvanceSilently(n, nullptr);
        mPhaseGen1.AdvanceSilently(n, &master);
    }
}

KelvaneVCO::Stage KelvaneVCO::BeginVoice(ModuleProcessContext& ioContext)
{
    ++mVoiceBlocks;
    const uint32_t n = ioContext.numFrames;
    mRestSelfContained = false;
    if (mWork.empty() || n > mStride)
        return Stage::eFailed;
    const ModuleProcessContext& context = ioContext;
    // Inputs 0 to 3 are always wired by the engine; a missing one reads as zeros.
    const float* lfoPulseWidth = context.Input(eInputLfoPulseWidth);

    // Both pitches once per block (a rest block whose pitches stand still has them already).
    if (!mRestBlock || !IsPitchStill(context))
    {
        // A held pitch sets what the generators hold: no call.
        auto setFrequency = [](PhaseGen& ioGen, float inFrequency)
        {
            if (!ioGen.HoldsPlainValue(PhaseGen::eParamFrequency, inFrequency))
                ioGen.SetParamValue(PhaseGen::eParamFrequency, inFrequency);
        };
        // Unmodulated (the common case), both are their memos' answers, without the calls.
        const bool plainPitch = !mLfoToFreq1 && !mLfoToFreq2 &&
                                !dsp::IsModulationConnected(context, eInputPitch1) &&
                                !dsp::IsModulationConnected(context, eInputPitch2) &&
                                !dsp::IsModulationConnected(context, eInputPitchBoth) &&
                                !dsp::IsModulationConnected(context, eInputFineTune);
        // The LFO's sample is read only where a pitch takes it.
        const float* lfoPitchInput = plainPitch ? nullptr : context.Input(eInputLfoPitch);
        const float lfoPitch = (lfoPitchInput != nullptr && n > 0) ? lfoPitchInput[0] : 0.0f;
        const float f2 = plainPitch ? Tracked(mTracking2, mOsc2FreqFine, 0.0f)
                                    : Osc2Frequency(context, lfoPitch);
        mOsc2FreqModulated = f2;
        setFrequency(mPhaseGen2, ClampFrequency(f2));
        const float f1 = plainPitch ? Tracked(mTracking1, mOsc1Freq, kOsc1Detune)
                                    : Osc1Frequency(context, lfoPitch);
        mOsc1FreqModulated = f1;
        setFrequency(mPhaseGen1, ClampFrequency(f1));
    }

    float* out = context.Output(eOutputAudio);
    if (!mGenerateOutput)
    {
        // Nobody hears a silent voice: only its phases move on. The blocker's tail would be
        // cleared at the next note start anyway.
        AdvancePhasesSilently(context);
        SilenceOutput(out, n);
        mDcState = 0.0f;
        return Stage::eDone;
    }
    mZeroedOutput = nullptr;
    float* pulseWidth = Buffer(eBufPulseWidth);
    float* mix2 = Buffer(eBufMix2);
    // A saw heard alone (its triangle's leak reads it too) gives the mix itself, in the pass
    // that moves the phase where it can.
    const bool sawAlone2 = mSaw2Active && !mSquare2Active && !mTriangleActive;
    const bool square2Runs = RunsWhenUnread(mSquare2);
    const bool triangleRuns = RunsWhenUnread(mTriangle);
    const bool phaseRead2 = square2Runs || triangleRuns;
    const bool fusedSaw2 = sawAlone2 && RunPhaseGenWithSawMix(mPhaseGen2, mSaw2, eBufIncrement2,
                                                             Buffer(eBufSawGain2), mix2,
                                                             phaseRead2, context);
    if (!fusedSaw2)
        RunPhaseGen(mPhaseGen2, context);

    mWidth2 = 0.5f; // first pulse width of oscillator 2, for the blocker's start
    {
        if (mSquareOn2)
        {
            FillPulseWidth(mPulseWidth2Smoother,
                           PulseWidth(context, eParamPW2, eInputPulseWidth2, mPulseWidthOffset2),
                           n);
            mWidth2 = n > 0 ? pulseWidth[0] : mWidth2;
            if (mLfoToPW2 && lfoPulseWidth != nullptr)
            {
                const float depth = mLfoPulseWidthDepth;
                ForEachLane(n,
                            [=]<typename T>(uint32_t inI)
                            {
                                const T width = Load<T>(pulseWidth + inI) +
                                                T(depth) * Load<T>(lfoPulseWidth + inI);
                                Store(pulseWidth + inI, Clamp(width, T(0.0f), T(1.0f)));
                            });
            }
        }
        const bool sawMix =
            fusedSaw2 ||
            (sawAlone2 && RenderSawMix(mSaw2, eBufIncrement2, Buffer(eBufSawGain2), mix2, n));
        // The pulse mix reads the saw (times a zero gain) even when the saw is off.
        if (!sawMix)
            RunShaper(mSaw2, context, eBufIncrement2, false, eBufSaw, mSquare2Active);
        if (square2Runs)
            RunShaper(mSquare2, context, eBufIncrement2, true, eBufPulse, false);
        if (triangleRuns)
            RunShaper(mTriangle, context, eBufIncrement2, false, eBufTriangle, false);
        if (!sawMix)
            MixOscillator(mix2, mSaw2Active, mSquare2Active, Buffer(eBufSawGain2),
                          Buffer(eBufSquareGain2), n);
    }
    if (!mTriangleActive)
        return Stage::eMix;
    PrepareTriangle();
    return Stage::eTriangle;
}

// The rest of the voice's block once its triangle is filtered: the triangle's share of
// oscillator 2, the poly-mod, oscillator 1, the mix and noise, and the blocker's record.
void KelvaneVCO::ContinueVoice(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    const ModuleProcessContext& context = ioContext;
    const float* envelope = context.Input(eInputFilterEnvelope);
    const float* noise = context.Input(eInputNoise);
    const float* lfoPulseWidth = context.Input(eInputLfoPulseWidth);
    const float f1 = mOsc1FreqModulated;
    const float width2 = mWidth2;
    float* out = context.Output(eOutputAudio);
    float* pulseWidth = Buffer(eBufPulseWidth);
    float* polyMod = Buffer(eBufPolyMod);
    float* mix2 = Buffer(eBufMix2);
    bool polyModZero = false;
    {
        if (mTriangleActive)
        {
            // The triangle enters inverted, with a per-voice share of the sawtooth.
            mTriS1 = mTriLane.state[0];
            mTriS2 = mTriLane.state[1];
            const float* triangle = Buffer(eBufTriangle);
            const float* saw = Buffer(eBufSaw);
            const float* gain = Buffer(eBufTriangleGain);
            const float leak = mSawLeak;
            RunMix(mIsa, n, vcomix::TriangleShare{mix2, gain, saw, triangle, leak});
        }
        if (mPolyModToOsc1 || mPolyModToPW1 || mPolyModToFilter)
        {
            const float e = ModulatedPlain(context, eParamEnvFMAmount, eInputEnvFMAmount);
            const float o = ModulatedPlain(context, eParamOsc2FMAmount, eInputOsc2FMAmount);
            const float envelopeScale = 9.0f * e;
            const float oscScale = 0.5f * o;
            // A routed source at zero depth (the start-up sound's own routing) is zeros.
            polyModZero = envelopeScale == 0.0f && oscScale == 0.0f;
            if (!polyModZero)
            {
                RunMix(mIsa, n,
                       vcomix::PolyModSource{polyMod, envelope, mix2, envelopeScale, oscScale});
                mPolyModFill = {};
            }
            else if (!mPolyModFill.Holds(0.0f, n))
            {
                dsp::simd::FillLanes(polyMod, n, 0.0f);
                mPolyModFill = {0, n};
            }
            // Zeros again where the last block left them need no copy.
            float* polyOut = context.Output(eOutputPolyMod);
            if (polyOut != nullptr &&
                (!polyModZero || polyOut != mZeroedPolyOut || n > mZeroedPolyOutFrames))
            {
                std::memcpy(polyOut, polyMod, sizeof(float) * n);
                mZeroedPolyOut = polyModZero ? polyOut : nullptr;
                mZeroedPolyOutFrames = n;
            }
        }
        else if (!mPolyModFill.Holds(0.0f, n))
        {
            // Only these branches write the buffer: zeros from an earlier block are still
            // there.
            dsp::simd::FillLanes(polyMod, n, 0.0f);
            mPolyModFill.bits = 0;
            mPolyModFill.frames = n;
        }
    }

    if (mPolyModToOsc1)
        FillFmOffset(f1, n, polyModZero);
    float* mix1 = Buffer(eBufMix1);
    const bool sawAlone1 = mSaw1Active && !mSquare1Active;
    const bool square1Runs = RunsWhenUnread(mSquare1);
    const bool fusedSaw1 =
        sawAlone1 && RunPhaseGenWithSawMix(mPhaseGen1, mSaw1, eBufIncrement, Buffer(eBufSawGain1),
                                           mix1, square1Runs, context);
    if (!fusedSaw1)
        RunPhaseGen(mPhaseGen1, context);

    if (out == nullptr)
        out = Buffer(eBufPostMix);
    {
        if (mSquareOn1)
        {
            FillPulseWidth(mPulseWidth1Smoother,
                           PulseWidth(context, eParamPW1, eInputPulseWidth1, mPulseWidthOffset1),
                           n);
            const float p = mPolyModToPW1 ? mPolyPulseWidthDepth * 0.3322034f : 0.0f;
            const float q = (mLfoToPW1 && lfoPulseWidth != nullptr) ? mLfoPulseWidthDepth : 0.0f;
            if (mPolyModToPW1 || q != 0.0f)
                ForEachLane(n,
                            [=]<typename T>(uint32_t inI)
                            {
                                const T lfo =
                                    q != 0.0f ? T(q) * Load<T>(lfoPulseWidth + inI) : T(0.0f);
                                const T width =
                                    Load<T>(pulseWidth + inI) + T(p) * Load<T>(polyMod + inI) + lfo;
                                Store(pulseWidth + inI, Clamp(width, T(0.0f), T(1.0f)));
                            });
        }
        const bool sawMix =
            fusedSaw1 ||
            (sawAlone1 && RenderSawMix(mSaw1, eBufIncrement, Buffer(eBufSawGain1), mix1, n));
        if (!sawMix)
            RunShaper(mSaw1, context, eBufIncrement, false, eBufSaw, mSquare1Active);
        if (square1Runs)
            RunShaper(mSquare1, context, eBufIncrement, true, eBufPulse, false);
        if (!sawMix)
            MixOscillator(mix1, mSaw1Active, mSquare1Active, Buffer(eBufSawGain1),
                          Buffer(eBufSquareGain1), n);
        float* finalMix = Buffer(eBufFinalMix);
        const float* level1 = Buffer(eBufLevel1);
        const float* level2 = Buffer(eBufLevel2);
        float* post = Buffer(eBufPostMix);
        // The correction filter, off and with nothing pending, would only copy the mix: the
        // mix goes where the copy would.
        const bool postCopies = !mPostFilter.IsOn() && !mPostFilter.IsAnyParamChanged() &&
                                !mPostFilter.IsSetupChanged();
        const float noiseLevel =
            ModulatedPlain(context, eParamNoiseLevel, eInputNoiseLevel) * mNoiseLevelFactor;
        if (postCopies)
        {
            // Nothing between the mix and the noise: one pass writes the output.
            if (noise != nullptr)
                RunMix(mIsa, n,
                       vcomix::LevelNoiseMix{out, mix1, level1, mix2, level2, noise, noiseLevel});
            else
                RunMix(mIsa, n, vcomix::LevelMix{out, mix1, level1, mix2, level2});
        }
        else
        {
            RunMix(mIsa, n, vcomix::LevelMix{finalMix, mix1, level1, mix2, level2});
            float* const filterIn[1] = {finalMix};
            float* const filterOut[1] = {post};
            RunCore(mPostFilter, context, filterIn, 1, filterOut, 1);
            if (noise != nullptr)
                RunMix(mIsa, n, vcomix::NoiseAdd{out, noise, post, noiseLevel});
            else if (out != post)
                std::memcpy(out, post, sizeof(float) * n);
        }
        if (mDcPrime && n > 0)
        {
            // The blocker starts settled at the mix's expected mean, so that a note starts
            // centred whatever phase its oscillators are at (starting from the first sample
            // would offset the whole note by that sample's distance from the mean).
            const float width1 = mSquareOn1 ? pulseWidth[0] : 0.5f;
            const float mean1 = MixMean(mSaw1Active, mSquare1Active, Buffer(eBufSawGain1)[0],
                                        Buffer(eBufSquareGain1)[0], width1);
            float mean2 = MixMean(mSaw2Active, mSquare2Active, Buffer(eBufSawGain2)[0],
                                  Buffer(eBufSquareGain2)[0], width2);
            if (mTriangleActive)
                mean2 += 0.5f * Buffer(eBufTriangleGain)[0] * mSawLeak;
            mDcState = mDcB1 * (level1[0] * mean1 + level2[0] * mean2);
            mDcPrime = false;
        }
    }

    mDcLane.samples = out;
    mDcLane.coefficients[vcolanes::OscLaneFilter::eDcB0] = mDcB0;
    mDcLane.coefficients[vcolanes::OscLaneFilter::eDcB1] = mDcB1;
    mDcLane.coefficients[vcolanes::OscLaneFilter::eDcA1] = mDcA1;
    mDcLane.state[0] = mDcState;
}

void KelvaneVCO::PrepareTriangle()
{
    mTriangleCutoff = std::min(std::max(20.0f * mOsc2FreqModulated, 50.0f), 0.49f * mSampleRate);
    const float g = std::tan(std::numbers::pi_v<float> * mTriangleCutoff * mInvSampleRate);
    mTriA1 = 1.0f / ((g + 1.8181818f) * g + 1.0f);
    mTriA2 = g * mTriA1;
    mTriA3 = g * mTriA2;
    mTriLane.samples = Buffer(eBufTriangle);
    mTriLane.coefficients[vcolanes::OscLaneFilter::eTriA1] = mTriA1;
    mTriLane.coefficients[vcolanes::OscLaneFilter::eTriA2] = mTriA2;
    mTriLane.coefficients[vcolanes::OscLaneFilter::eTriA3] = mTriA3;
    mTriLane.coefficients[vcolanes::OscLaneFilter::eTriGain] = mTriOutputGain;
    mTriLane.state[0] = mTriS1;
    mTriLane.state[1] = mTriS2;
}

bool KelvaneVCO::ProcessBlock(ModuleProcessContext& ioContext)
{
    KelvaneVCO* self = this;
    ModuleProcessContext* context = &ioContext;
    bool result = false;
    ProcessBlocks(&self, &context, &result, 1);
    return result;
}

void KelvaneVCO::ProcessBlocks(KelvaneVCO* const* inVoices, ModuleProcessContext* const* inContexts,
                               bool* outResults, uint32_t inCount)
{
    // Every sounding voice renders its oscillators on its own; the two recursions of the voice
    // (the triangle's filter, then after the mix the DC blocker) run for all voices side by
    // side. Voices that share the frame count and the kernel go together; the engine's do.
    KelvaneVCO* voices[vcolanes::kMaxVoices];
    ModuleProcessContext* contexts[vcolanes::kMaxVoices];
    vcolanes::OscLaneFilter* filters[vcolanes::kMaxVoices];
    for (uint32_t first = 0; first < inCount;)
    {
        uint32_t count = 0;
        uint32_t frames = 0;
        dsp::simd::Isa isa = dsp::simd::Isa::eSse2;
        uint32_t i = first;
        for (; i < inCount && count < vcolanes::kMaxVoices; ++i)
        {
            KelvaneVCO& voice = *inVoices[i];
            const uint32_t n = inContexts[i]->numFrames;
            if (count > 0 && (n != frames || voice.mIsa != isa))
                break;
            // A blocker left pending by an owner that never settled it runs before the output
            // is overwritten.
            if (voice.mDcPending)
                voice.FinishDcBlocker(false);
            const Stage stage = voice.BeginVoice(*inContexts[i]);
            outResults[i] = stage != Stage::eFailed;
            if (stage == Stage::eFailed || stage == Stage::eDone)
                continue;
            voice.mTrianglePending = stage == Stage::eTriangle;
            frames = n;
            isa = voice.mIsa;
            voices[count] = &voice;
            contexts[count++] = inContexts[i];
        }
        first = i;
        if (count == 0)
            continue;
        uint32_t triangles = 0;
        for (uint32_t k = 0; k < count; ++k)
            if (voices[k]->mTrianglePending)
                filters[triangles++] = &voices[k]->mTriLane;
        if (triangles > 0)
            vcolanes::RunLanes(isa, vcolanes::EFilter::eTriangle, filters, triangles, frames);
        for (uint32_t k = 0; k < count; ++k)
        {
            voices[k]->ContinueVoice(*contexts[k]);
            filters[k] = &voices[k]->mDcLane;
        }
        bool deferred = true;
        for (uint32_t k = 0; k < count; ++k)
            deferred = deferred && voices[k]->mDcDeferRequested;
        if (deferred)
        {
            for (uint32_t k = 0; k < count; ++k)
            {
                voices[k]->mDcPending = true;
                voices[k]->mDcPendingFrames = frames;
            }
            continue;
        }
        vcolanes::RunLanes(isa, vcolanes::EFilter::eDcBlocker, filters, count, frames);
        for (uint32_t k = 0; k < count; ++k)
            voices[k]->mDcState = voices[k]->mDcLane.state[0];
    }
    for (uint32_t i = 0; i < inCount; ++i)
        inVoices[i]->mDcDeferRequested = false;
}

void KelvaneVCO::FinishDcBlocker(bool inRan)
{
    if (!mDcPending)
        return;
    mDcPending = false;
    if (!inRan)
    {
        vcolanes::OscLaneFilter* lane = &mDcLane;
        vcolanes::RunLanes(mIsa, vcolanes::EFilter::eDcBlocker, &lane, 1, mDcPendingFrames);
    }
    mDcState = mDcLane.state[0];
}
} // namespace Talvesk::Processor
