/*
 * Applies one block's gain to audio, either as a dry/wet crossfade or as a plain level change. A
 * BlockGain is made once per block from a smoother, then passed by reference to the calls for both
 * channels. While the gain moves, the first call to need the ramp renders it and later calls reuse
 * it; a settled gain takes constant-value paths that leave the smoother alone.
 */
#include "processorsdk/tools/engine/ModuleVariant.h"

#include <cstring>

namespace Talvesk::engine
{
namespace
{
void RenderRamp(uint32_t inCount, BlockGain& ioGain)
{
    // Rendering again for the right channel would advance the smoother twice in one block and give
    // the two channels different gains.
    if (!ioGain.rampPending)
        return;
    ioGain.smoother->ProcessBlock(ioGain.ramp, inCount);
    ioGain.rampPending = false;
}
} // namespace

BlockGain MakeBlockGain(dsp::SmootherSRL& inSmoother, float* inRamp)
{
    BlockGain gain;
    gain.smoother = &inSmoother;
    gain.ramp = inRamp;
    // Taken before any rendering: a ramp that reaches its target within this block still counts as
    // unsettled for both channels.
    gain.settled = inSmoother.target == inSmoother.current;
    gain.settledValue = inSmoother.current;
    gain.rampPending = true;
    return gain;
}

void CopyChannel(float* outDestination, const float* inSource, uint32_t inCount)
{
    if (outDestination == nullptr || inCount == 0)
        return;
    if (inSource == nullptr)
        std::memset(outDestination, 0, sizeof(float) * inCount);
    else if (inSource != outDestination)
        std::memmove(outDestination, inSource, sizeof(float) * inCount);
}

void CrossfadeBlock(uint32_t inCount, float* outMix, const float* inDry, const float* inWet,
                    BlockGain& ioGain)
{
    if (outMix == nullptr || inCount == 0)
        return;
    if (ioGain.settled)
    {
        const float x = ioGain.settledValue;
        if (x == 0.0f)
        {
            CopyChannel(outMix, inDry, inCount);
            return;
        }
        // When outMix is inWet, the copy finds equal pointers and leaves the samples alone.
        if (x == 1.0f)
        {
            CopyChannel(outMix, inWet, inCount);
            return;
        }
        // With x = 0.25, dry 0.8 and wet 0.4 the mix is 0.75 * 0.8 + 0.25 * 0.4 = 0.7.
        const float d = 1.0f - x;
        for (uint32_t i = 0; i < inCount; ++i)
        {
            const float dry = inDry != nullptr ? inDry[i] : 0.0f;
            const float wet = inWet != nullptr ? inWet[i] : 0.0f;
            outMix[i] = d * dry + x * wet;
        }
        return;
    }
    RenderRamp(inCount, ioGain);
    const float* g = ioGain.ramp;
    for (uint32_t i = 0; i < inCount; ++i)
    {
        // Both samples are read before outMix[i] is written, so mixing in place over either source
        // works.
        const float dry = inDry != nullptr ? inDry[i] : 0.0f;
        const float wet = inWet != nullptr ? inWet[i] : 0.0f;
        outMix[i] = (1.0f - g[i]) * dry + g[i] * wet;
    }
}

void ApplyGainBlock(uint32_t inCount, float* ioLeft, float* ioRight, BlockGain& ioGain)
{
    if (inCount == 0)
        return;
    if (ioGain.settled)
    {
        const float x = ioGain.settledValue;
        if (x == 1.0f)
            return;
        for (float* channel : {ioLeft, ioRight})
        {
            if (channel == nullptr)
                continue;
            // Zero-filling also clears a NaN or infinity, which a multiplication by 0 would leave
            // as NaN.
            if (x == 0.0f)
                std::memset(channel, 0, sizeof(float) * inCount);
            else
                for (uint32_t i = 0; i < inCount; ++i)
                    channel[i] *= x;
        }
        return;
    }
    RenderRamp(inCount, ioGain);
    const float* g = ioGain.ramp;
    for (float* channel : {ioLeft, ioRight})
    {
        if (channel == nullptr)
            continue;
        for (uint32_t i = 0; i < inCount; ++i)
            channel[i] *= g[i];
    }
}

BypassedModule::BypassedModule(std::string inName)
    : dsp::UnitModule(std::move(inName), kNumInputs, kNumOutputs, dsp::MakeParams(kParams))
{
}

bool BypassedModule::ProcessBlock(dsp::ModuleProcessContext& ioContext)
{
    const uint32_t frames = ioContext.numFrames;
    if (frames == 0)
        return true;
    // The third declared input is not read.
    for (uint32_t c = 0; c < 2; ++c)
        CopyChannel(ioContext.Output(c), ioContext.Input(c), frames);
    return true;
}
} // namespace Talvesk::engine
