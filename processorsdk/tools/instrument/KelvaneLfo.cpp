/*
 * Turns the generator base's phase into a weighted mix of ramp, triangle and square, crossfades it
 * with an external source, and writes a direct and a low-passed copy. PrepareBlock passes the rate
 * type to the base, picks the gains and sets the crossfade target; GenerateBlock then advances the
 * crossfade one step and renders. For unread outputs, SkippedBlock or RepeatSteadyBlocks advance
 * the crossfade instead and mark the low-pass stale, so the next rendered block seeds it afresh.
 */
#include "processorsdk/tools/instrument/KelvaneLfo.h"

#include <algorithm>

namespace Talvesk::Processor
{
namespace
{
using namespace KelvaneLfoParam;
} // namespace

// Triangle alone swings from about -3.8 to 4.4, while ramp alone runs from 0 to 15.77 and square
// alone from 0 to 10.25. With all switches off the gains are zero and just the alternative source
// remains.
const std::array<KelvaneLfo::MixGains, 8> KelvaneLfo::kMixTable{{
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 10.25f, 0.0f},
    {0.0f, 4.0999999f, 0.0f, 0.31538463f},
    {0.0f, 3.9817309f, 5.125f, 0.63076925f},
    {15.769231f, 0.0f, 0.0f, 0.0f},
    {10.139616f, 0.0f, 3.2642307f, 0.0f},
    {7.8846154f, 4.2103848f, 0.0f, 0.63076925f},
    {5.156538f, 3.7491345f, 1.4980769f, 0.63076925f},
}};

KelvaneLfo::KelvaneLfo(std::string inName) : IGenerator(std::move(inName), 3, 2, kOwnCount)
{
    SetParamValue(eParamMode, 2.0f);
    ConfigureParam(eParamRateUnSynced, MappingTools::PotardMappingVariant::eKindInvPolynomial,
                   0.015f, 30.0f, 7.0f, 0.5f, false);
    SetRateInput(eRateInputPerBlock, 1);

    AddParamsAtStart(kKelvaneLfoParams);
}

void KelvaneLfo::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    IGenerator::SetProcessingSetup(inSampleRate, inBlockSize);
    float* channels[3];
    dsp::AllocateBlockBuffers<3>(inBlockSize, mWorkStorage, channels);
    mWorkStride = dsp::RoundedBlockSize(inBlockSize);
    // The crossfade steps once per block, so its tick length is the block size.
    mSourceMixSmoother.samplesPerTick = inBlockSize;
    mSourceMixSmoother.sampleRate = inSampleRate;
    mSourceMixSmoother.UpdateCoefficients();
    mLowPass.SetLowPass(kLowPassConstant, inSampleRate);
    mLowPass.Clear();
}

void KelvaneLfo::SkippedBlock(dsp::ModuleProcessContext& /*ioContext*/)
{
    mSourceMixSmoother.NextValue();
    mLowPassStale = true;
}

[[gnu::hot]] bool KelvaneLfo::RepeatSteadyBlocks(uint32_t inBlocks)
{
    if (AreOutputsInUse())
        return false;
    // Once on its target the crossfade's step leaves it there: the rest of the run is no step.
    for (uint32_t b = 0; b < inBlocks && mSourceMixSmoother.current != mSourceMixSmoother.target;
         ++b)
        mSourceMixSmoother.NextValue();
    mLowPassStale = true;
    return true;
}

void KelvaneLfo::Reset(bool inHard)
{
    IGenerator::Reset(inHard);
    mSourceMixSmoother.ResetTo(mParams[kSourceMix].GetPlainValue());
    mLowPass.Clear();
    mLowPassStale = false;
}

bool KelvaneLfo::PrepareBlock(dsp::ModuleProcessContext& ioContext)
{
    // Has to run before the base's PrepareBlock so the new sync settings are in place for this
    // block. Type 2 gives sync on with synced type 1; type 0 turns sync off and leaves the synced
    // type as it was.
    if (IsParamChanged(kRateType))
    {
        const float rateType = mParams[kRateType].GetPlainValue();
        if (rateType >= 1.0f)
        {
            SetParamValue(eParamMidiSync, 1.0f);
            SetParamValue(eParamRateSyncedType, rateType - 1.0f);
        }
        else
        {
            SetParamValue(eParamMidiSync, 0.0f);
        }
    }
    IGenerator::PrepareBlock(ioContext);

    if (IsParamChanged(kRampSwitch) || IsParamChanged(kTriSwitch) || IsParamChanged(kSqrSwitch))
    {
        mRampOn = mParams[kRampSwitch].GetNormalized() > 0.5f ? 1 : 0;
        mTriangleOn = mParams[kTriSwitch].GetNormalized() > 0.5f ? 1 : 0;
        mSquareOn = mParams[kSqrSwitch].GetNormalized() > 0.5f ? 1 : 0;
        mGains = kMixTable[static_cast<size_t>(mRampOn * 4 + mTriangleOn * 2 + mSquareOn)];
    }

    SetSourceMixTarget(ioContext);
    return true;
}

[[gnu::hot]] bool KelvaneLfo::PrepareSteadyBlock(dsp::ModuleProcessContext& ioContext)
{
    // Skips the rate and switch handling, so mGains stays as the last PrepareBlock left it.
    SetSourceMixTarget(ioContext);
    return true;
}

[[gnu::hot]] void KelvaneLfo::SetSourceMixTarget(const dsp::ModuleProcessContext& inContext)
{
    dsp::ModuleParam& sourceMix = mParams[kSourceMix];
    mSourceMixSmoother.SetTarget(dsp::IsModulationConnected(inContext, 2)
                                     ? sourceMix.GetModulatedValue(inContext.inputs[2][0])
                                     : sourceMix.GetPlainValue());
}

bool KelvaneLfo::GenerateBlock(dsp::ModuleProcessContext& ioContext)
{
    // Taken before the early return, so the crossfade moves on even when nothing is rendered.
    const float mix = mSourceMixSmoother.NextValue();
    const uint32_t n = std::min(ioContext.numFrames, mWorkStorage.empty() ? 0u : mWorkStride);
    const float* phase = GetPhaseBuffer();
    if (n == 0 || phase == nullptr)
        return true;

    float* ramp = Work(0);
    float* triangle = Work(1);
    float* square = Work(2);
    for (uint32_t i = 0; i < n; ++i)
    {
        const float p = phase[i] - static_cast<float>(static_cast<int32_t>(phase[i]));
        ramp[i] = p;
        // Falls from 1 at p = 0 to -1 at 0.5 and climbs back: p = 0.25 and 0.75 both give 0.
        triangle[i] = p < 0.5f ? 1.0f - 4.0f * p : 4.0f * (p - 0.5f) - 1.0f;
        square[i] = p >= 0.5f ? 1.0f : 0.0f;
    }

    const float* source = ioContext.Input(0);
    float* direct = ioContext.Output(0);
    float* smooth = ioContext.Output(1);
    const float wheel = mParams[kModWheel].GetPlainValue();
    const MixGains gains = mGains;
    const auto mixAt = [&](uint32_t inI)
    {
        const float w = square[inI] * gains.square + triangle[inI] * gains.triangle +
                        (ramp[inI] * gains.ramp + gains.offset);
        return w * (1.0f - mix) + mix * (source != nullptr ? source[inI] : 0.0f);
    };
    // The seeded state makes b0 * x plus the state equal x for the first sample, so the filter
    // starts without a jump from old content. Index 0 is valid since n is at least 1 here.
    if (mLowPassStale)
    {
        // Settled on the first value, as if it had been held.
        mLowPass.state = mixAt(0) * (1.0f - mLowPass.b0);
        mLowPassStale = false;
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        const float x = mixAt(i);
        // Runs even when output 1 is absent, so the filter state follows the signal.
        const float low = mLowPass.Process(x);
        if (direct != nullptr)
            direct[i] = x * kDirectGain * wheel;
        if (smooth != nullptr)
            smooth[i] = low * kSmoothGain * wheel;
    }
    return true;
}
} // namespace Talvesk::Processor
