/*
 * Splits the gained input into three bands, compresses each one and sums them under a common
 * output gain. PrepareBlock has to run first in each block: it passes the controls on to the
 * splitter and the bands, and fills the two gain ramps and the channel and band switches that
 * ProcessBlock reads. ProcessBlock then works through the shared buffers in a fixed order, from
 * gained input to split signals to band outputs to sum, each stage reading what the one before it
 * wrote.
 */
#include "processorsdk/tools/dsp/effects/MultibandCompressor.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Talvesk::dsp
{
namespace
{

// Envelope follower times for one band. The entries of kBandSettings are indexed like Band(), from
// low to high.
struct BandSetting
{
    float envelopeAttack;
    float envelopeRelease;
};
constexpr std::array<BandSetting, 3> kBandSettings{
    {{50.0f, 280.0f}, {22.0f, 280.0f}, {14.0f, 130.0f}}};

// Amplitude scale: 0 dB gives 1, 20 dB gives 10 and 6 dB about 2.
float DbToGain(float inDb)
{
    return std::pow(10.0f, inDb / 20.0f);
}
} // namespace

MultibandCompressor::MultibandCompressor(std::string inName)
    : ModuleContainer(std::move(inName), kNumInputs, kNumOutputs,
                      MakeParamsAtBuild(kMultibandCompressorParams), kChildArgs,
                      std::make_tuple(std::string("MultibandSplitter")),
                      std::make_tuple(std::string("CompressorLow")),
                      std::make_tuple(std::string("CompressorMid")),
                      std::make_tuple(std::string("CompressorHigh")))
{
    MarkReshapedParams(*this, kMultibandCompressorParams, kChildParameterCount);
    ApplyParamStarts(*this, kMultibandCompressorParams, kChildParameterCount);
    for (uint32_t b = 0; b < 3; ++b)
        Band(b).SetParamValue(CompressorUpDown::kInputGain, 0.0f);
    Splitter().SetParamNormalized(MultibandSplitter::kStereo, 1.0f);
    for (uint32_t b = 0; b < 3; ++b)
    {
        // The envelope times differ per band, while the level floor coefficients are the same for
        // all three.
        CompressorUpDown& band = Band(b);
        band.SetParamValue(CompressorUpDown::kEnvFollowerAttack, kBandSettings[b].envelopeAttack);
        band.SetParamValue(CompressorUpDown::kEnvFollowerRelease, kBandSettings[b].envelopeRelease);
        band.SetLevelFloorCoefficients(kFloorP0, kFloorP1, kFloorP2);
    }
}

// Maps 0, 1 and 2 to the low, mid and high compressor, which are children 1 to 3 because child 0
// is the splitter. A larger index also yields the high band.
CompressorUpDown& MultibandCompressor::Band(uint32_t inBand)
{
    if (inBand == 0)
        return GetChild<1>();
    if (inBand == 1)
        return GetChild<2>();
    return GetChild<3>();
}

// Takes this class's own identifier and a modulation input. Only the input's first sample counts,
// so the result holds for the whole block.
float MultibandCompressor::Modulated(const ModuleProcessContext& inContext, uint32_t inId,
                                     uint32_t inChannel)
{
    ModuleParam& param = Own(inId);
    if (IsModulationConnected(inContext, inChannel))
        return param.GetModulatedValue(inContext.inputs[inChannel][0]);
    return param.GetPlainValue();
}

// inLocalId is an identifier of CompressorUpDown, not one from this class's EParam.
void MultibandCompressor::SetAllBandsValue(uint32_t inLocalId, float inValue)
{
    for (uint32_t b = 0; b < 3; ++b)
        Band(b).SetParamValue(inLocalId, inValue);
}

void MultibandCompressor::SetAllBandsNormalized(uint32_t inLocalId, float inValue)
{
    for (uint32_t b = 0; b < 3; ++b)
        Band(b).SetParamNormalized(inLocalId, inValue);
}

void MultibandCompressor::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mBlockSize = inBlockSize;
    AllocateBlockBuffers<kNumBuffers>(inBlockSize, mBufferStorage, mBuffers.data());
    for (SmootherInterpLPF* smoother : {&mOutputGainSmoother, &mInputGainSmoother})
        SetupBlockRamp(*smoother, inSampleRate, inBlockSize);
}

// Nothing is cleared here; the gain smoothers are reset in PrepareBlock, where the modulated
// values are known.
void MultibandCompressor::Reset(bool /*inHard*/) {}

bool MultibandCompressor::PrepareBlock(ModuleProcessContext& ioContext)
{
    const float outputDb = Modulated(ioContext, kOutput, 6);
    const float inputDb = Modulated(ioContext, kInput, 5);
    const float amount = Modulated(ioContext, kAmount, 2);
    // A start jumps to the gains the block asks for ("Amount" scaling them): jumping to the
    // unscaled gains would have every start (a new type, leaving bypass) glide in from them.
    if (IsSetupChanged())
    {
        // "Amount" scales the decibels, not the linear gain: 12 dB at an amount of 50 becomes 6
        // dB, a factor of about 2, and an amount of 0 gives unity gain.
        mOutputGainSmoother.ResetTo(DbToGain(outputDb * (amount * 0.01f)));
        mInputGainSmoother.ResetTo(DbToGain((amount * 0.01f) * inputDb));
    }
    // Only mode 0 enables the "below" part of the band compressors; the other position turns it
    // off in all three.
    if (OwnChanged(kMode))
        SetAllBandsNormalized(CompressorUpDown::kBelowEnabled,
                              static_cast<int32_t>(Own(kMode).GetPlainValue()) == 0 ? 1.0f : 0.0f);
    if (OwnChanged(kStereo))
    {
        const float value = Own(kStereo).GetPlainValue();
        mStereo = value > 0.5f;
        // ProcessBlock and RunBand rely on mStereo and mChannelCount agreeing, so both are set
        // together and the splitter is told in the same step.
        mChannelCount = mStereo ? 2u : 1u;
        Splitter().SetParamNormalized(MultibandSplitter::kStereo, value);
    }
    if (OwnChanged(kStereoLinked))
        SetAllBandsNormalized(CompressorUpDown::kStereoMode, Own(kStereoLinked).GetPlainValue());
    if (OwnChanged(kRMS))
        SetAllBandsNormalized(CompressorUpDown::kRMS, Own(kRMS).GetPlainValue());
    if (OwnChanged(kKneeWidth))
        SetAllBandsValue(CompressorUpDown::kKneeWidth, Own(kKneeWidth).GetPlainValue());
    if (OwnChanged(kTime))
        SetAllBandsValue(CompressorUpDown::kTime, Own(kTime).GetPlainValue());
    if (OwnChanged(kLowOnOff))
    {
        const float value = Own(kLowOnOff).GetPlainValue();
        // The flag decides whether ProcessBlock runs the band at all. The splitter gets the same
        // switch, so the split and the sum stay in step.
        mLowBandOn = value > 0.5f;
        Splitter().SetParamNormalized(MultibandSplitter::kLowOnOff, value);
        Band(0).Reconfigure(false);
    }
    if (OwnChanged(kHighOnOff))
    {
        const float value = Own(kHighOnOff).GetPlainValue();
        mHighBandOn = value > 0.5f;
        Splitter().SetParamNormalized(MultibandSplitter::kHighOnOff, value);
        Band(2).Reconfigure(false);
    }
    if (OwnChanged(kConfInGainCompensated))
    {
        // The two factors are reciprocals: 12 dB gives about 3.98 before the split and 0.251 after
        // the sum. The level the compressors detect therefore shifts, while the plain gain through
        // the chain cancels. Both members start at 0, so the output stays silent until this branch
        // has run once.
        const float c = DbToGain(Own(kConfInGainCompensated).GetPlainValue());
        mInputCompensation = c;
        mOutputCompensation = 1.0f / c;
    }

    // Set in every block without a change test, because modulation can move the amount while the
    // parameter itself stands still. Attack and release below are handled the same way.
    SetAllBandsValue(CompressorUpDown::kAmount, amount);
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    // Uses the same formula as the jump above, so after a start the ramp begins at its own target.
    mOutputGainSmoother.SetTarget(DbToGain(outputDb * (amount * 0.01f)));
    mOutputGainSmoother.ProcessBlock(mBuffers[kOutputGainBuffer], frames);
    mInputGainSmoother.SetTarget(DbToGain((amount * 0.01f) * inputDb));
    mInputGainSmoother.ProcessBlock(mBuffers[kInputGainBuffer], frames);
    SetAllBandsValue(CompressorUpDown::kAttack, Modulated(ioContext, kAttack, 3));
    SetAllBandsValue(CompressorUpDown::kRelease, Modulated(ioContext, kRelease, 4));
    return true;
}

void MultibandCompressor::RunBand(CompressorUpDown& ioBand, const ModuleProcessContext& inContext,
                                  uint32_t inSplitLeft, uint32_t inBandLeft,
                                  uint32_t inModulationInput, uint32_t inFrames)
{
    // Slots 0 and 1 carry the band's own signal, 2 and 3 the gained full-band signal, and 4 the
    // band's output-gain modulation. The + 1 needs each right buffer to follow its left one
    // directly in EBuffer. In mono the right pointers are null.
    float* inputs[5] = {mBuffers[inSplitLeft], mStereo ? mBuffers[inSplitLeft + 1] : nullptr,
                        mBuffers[kGainedLeft], mStereo ? mBuffers[kGainedRight] : nullptr,
                        inContext.Input(inModulationInput)};
    const bool* connected[5] = {&kAlwaysConnected, &kAlwaysConnected, &kAlwaysConnected,
                                &kAlwaysConnected, inContext.InputConnected(inModulationInput)};
    float* outputs[2] = {mBuffers[inBandLeft], mBuffers[inBandLeft + 1]};
    ModuleProcessContext context = MakeChildContext(inContext, inputs, connected, 5, outputs, 2);
    context.numFrames = inFrames;
    RunModuleBlock(ioBand, context);
}

bool MultibandCompressor::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    const uint32_t channels = mChannelCount;
    const float* inputGain = mBuffers[kInputGainBuffer];
    float* gained[2] = {mBuffers[kGainedLeft], mBuffers[kGainedRight]};
    for (uint32_t c = 0; c < channels; ++c)
    {
        const float* in = ioContext.Input(c);
        // In stereo, a missing right input falls back to the left one. A missing left input is not
        // replaced and gives silence.
        if (in == nullptr && c == 1)
            in = ioContext.Input(0);
        // The gained signal feeds the splitter and is also handed to each band in RunBand, so it
        // has to stay unchanged until the last band has run.
        for (uint32_t k = 0; k < frames; ++k)
            gained[c][k] = in != nullptr ? inputGain[k] * in[k] * mInputCompensation : 0.0f;
    }

    float* splitIn[2] = {gained[0], gained[1]};
    float* splitOut[6] = {mBuffers[kSplitLowLeft],  mBuffers[kSplitLowRight],
                          mBuffers[kSplitMidLeft],  mBuffers[kSplitMidRight],
                          mBuffers[kSplitHighLeft], mBuffers[kSplitHighRight]};
    ModuleProcessContext split = MakeChildContext(ioContext, splitIn, 2, splitOut, 6);
    split.numFrames = frames;
    RunModuleBlock(Splitter(), split);

    // The sum below reads all three band buffers regardless of the switches, so a band that is off
    // has to be zeroed or its samples from an earlier block would be heard again.
    const auto silence = [&](uint32_t inBandLeft)
    {
        for (uint32_t c = 0; c < channels; ++c)
            std::fill(mBuffers[inBandLeft + c], mBuffers[inBandLeft + c] + frames, 0.0f);
    };
    if (mLowBandOn)
        RunBand(Band(0), ioContext, kSplitLowLeft, kBandLowLeft, 7, frames);
    else
        silence(kBandLowLeft);
    // The mid band has no switch and runs in every block.
    RunBand(Band(1), ioContext, kSplitMidLeft, kBandMidLeft, 8, frames);
    if (mHighBandOn)
        RunBand(Band(2), ioContext, kSplitHighLeft, kBandHighLeft, 9, frames);
    else
        silence(kBandHighLeft);

    const float* outputGain = mBuffers[kOutputGainBuffer];
    for (uint32_t c = 0; c < channels; ++c)
    {
        float* out = ioContext.Output(c);
        // A missing output is skipped on its own; the other channel is still written.
        if (out == nullptr)
            continue;
        const float* low = mBuffers[kBandLowLeft + c];
        const float* mid = mBuffers[kBandMidLeft + c];
        const float* high = mBuffers[kBandHighLeft + c];
        // The output gain follows its ramp sample by sample, while the compensation factor is
        // constant over the block.
        for (uint32_t k = 0; k < frames; ++k)
            out[k] = (mid[k] + low[k] + high[k]) * outputGain[k] * mOutputCompensation;
    }
    // Mono: the right output carries the same result as the left.
    if (channels == 1)
    {
        const float* out0 = ioContext.Output(0);
        if (float* out1 = ioContext.Output(1); out0 != nullptr && out1 != nullptr)
            std::copy(out0, out0 + frames, out1);
    }
    SilenceOutputsFrom(ioContext, frames);
    return true;
}
} // namespace Talvesk::dsp
