/*
 * Runs one multimode filter as a simplified effect and blends its output with the dry input. In
 * each block PrepareBlock has to come before ProcessBlock: it fills the wet ramp that ProcessBlock
 * reads and turns the own mode and slope into a position in the child's mode map. ProcessBlock
 * then lets the child write straight into the effect's outputs and mixes the input back into them.
 * The child is addressed by map position, not by mode number, so kModeTable and the constructor's
 * map have to agree.
 */
#include "processorsdk/tools/dsp/effects/MultiModeFilterPresetQuenvarFX.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{

// Rows follow the own mode, columns the slope index. The two comb rows repeat one entry, so the
// slope makes no difference there.
constexpr int32_t kModeTable[5][3] = {
    {1, 2, 3}, {5, 6, 7}, {9, 10, 11}, {19, 19, 19}, {20, 20, 20}};
} // namespace

MultiModeFilterPresetQuenvarFX::MultiModeFilterPresetQuenvarFX(std::string inName)
    : ModuleContainer<MultiModeFilter>(std::move(inName), kNumInputs, kNumOutputs,
                                       MakeParamsAtBuild(kMultiModeFilterPresetQuenvarFXParams),
                                       kChildArgs, std::make_tuple(std::string("MultiModeFilter")))
{
    // Each mode in kModeTable has to appear in this list, because PrepareBlock looks up its
    // position here. Mode 6, for example, sits at position 4.
    GetFilter().SetModeMap({1, 2, 3, 5, 6, 7, 9, 10, 11, 19, 20});
    SetForwardingList(kFreq, ForwardingList{MultiModeFilter::kFreq});
    SetForwardingList(kQ, ForwardingList{MultiModeFilter::kQ});
    SetForwardingList(kCombFreq, ForwardingList{MultiModeFilter::kCombFreq});
    GetFilter().SetParamNormalized(MultiModeFilter::kStereo, 1.0f);
    GetFilter().SetParamNormalized(MultiModeFilter::kFMAmount, 0.0f);
    // Own values and their child counterparts start together.
    ApplyParamStarts(*this, kMultiModeFilterPresetQuenvarFXParams, kChildParameterCount);
}

int32_t MultiModeFilterPresetQuenvarFX::SelectMode(int32_t inMode, int32_t inSlopeIndex)
{
    // PrepareBlock takes -1 to mean that the child keeps its current mode.
    if (inMode < 0 || inMode > 4 || inSlopeIndex < 0 || inSlopeIndex > 2)
        return -1;
    return kModeTable[inMode][inSlopeIndex];
}

void MultiModeFilterPresetQuenvarFX::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mBlockSize = inBlockSize;
    AllocateBlockBuffers<1>(inBlockSize, mBufferStorage, mWetBuffer.data());
    // A block size of zero still counts as one step, which keeps the reciprocal below finite.
    const uint32_t steps = std::max<uint32_t>(inBlockSize, 1u);
    mWetSmoother.sampleRate = inSampleRate;
    mWetSmoother.samplesPerTick = 1;
    mWetSmoother.UpdateCoefficients();
    mWetSmoother.interpSteps = steps;
    mWetSmoother.invInterpSteps = 1.0 / static_cast<double>(steps);
}

void MultiModeFilterPresetQuenvarFX::Reset(bool /*inHard*/)
{
    // Jumps to the unmodulated value; the next PrepareBlock sets a target that includes
    // modulation.
    mWetSmoother.ResetTo(GetOwnParam(kWet - kChildParameterCount).GetPlainValue());
}

bool MultiModeFilterPresetQuenvarFX::PrepareBlock(ModuleProcessContext& ioContext)
{
    ModuleParam& wet = GetOwnParam(kWet - kChildParameterCount);
    // Only the first modulation sample is read, giving one target per block; the smoother spreads
    // the change over the samples.
    const float wetValue = IsModulationConnected(ioContext, 2)
                               ? wet.GetModulatedValue(ioContext.inputs[2][0])
                               : wet.GetPlainValue();
    mWetSmoother.SetTarget(wetValue);
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    if (frames > 0)
        mWetSmoother.ProcessBlock(mWetBuffer[0], frames);

    const uint32_t modeIndex = kMode - kChildParameterCount;
    const uint32_t slopeIndex = kSlope - kChildParameterCount;
    // A setup change counts too, so the child receives its mode even if neither control has moved.
    if (IsOwnParamChanged(modeIndex) || IsOwnParamChanged(slopeIndex) || IsSetupChanged())
    {
        const float mode = GetOwnParam(modeIndex).GetPlainValue();
        const float slope = GetOwnParam(slopeIndex).GetPlainValue();
        // Mode 1 with slope 24 gives 24 / 12 - 1 = 1, table entry 6 and so map position 4.
        const int32_t internal =
            SelectMode(static_cast<int32_t>(mode), static_cast<int32_t>(slope / 12.0f) - 1);
        if (internal >= 0)
        {
            const float position =
                std::max(GetFilter().GetModePosition(static_cast<uint32_t>(internal)), 0.0f);
            GetFilter().SetParamValue(MultiModeFilter::kMode, position);
        }
    }
    return true;
}

bool MultiModeFilterPresetQuenvarFX::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t frames = FramesToProcess(ioContext, mBlockSize);
    // Slot 2 stays empty because input 2 is the wet modulation here but the audio-rate FM source
    // in the child.
    float* childInputs[5] = {ioContext.Input(0), ioContext.Input(1), nullptr, ioContext.Input(3),
                             ioContext.Input(4)};
    const bool* childConnected[5] = {ioContext.InputConnected(0), ioContext.InputConnected(1),
                                     nullptr, ioContext.InputConnected(3),
                                     ioContext.InputConnected(4)};
    float* childOutputs[2] = {ioContext.Output(0), ioContext.Output(1)};
    ModuleProcessContext child =
        MakeChildContext(ioContext, childInputs, childConnected, 5, childOutputs, 2);
    child.numFrames = frames;
    RunModuleBlock(GetFilter(), child);

    const float* wet = mWetBuffer[0];
    for (uint32_t c = 0; c < 2; ++c)
    {
        // The dry signal is read after the child has written its outputs, so the mix relies on
        // input and output being separate buffers.
        const float* in = ioContext.Input(c);
        float* out = ioContext.Output(c);
        if (out == nullptr)
            continue;
        if (in == nullptr)
        {
            // A missing input counts as silence, which leaves only the wet term of the mix.
            for (uint32_t i = 0; i < frames; ++i)
                out[i] *= wet[i];
            continue;
        }
        for (uint32_t i = 0; i < frames; ++i)
            out[i] = (1.0f - wet[i]) * in[i] + wet[i] * out[i];
    }
    SilenceOutputsFrom(ioContext, frames);
    return true;
}
} // namespace Talvesk::dsp
