/*
 * Turns successive random words into two noise signals. Set-up derives the gains and filter
 * coefficients from the sample rate, so it has to run before the first block. Each draw then
 * passes the low-pass and high-pass for output 0, and that same filtered value feeds the slow
 * low-pass for output 1.
 */
#include "processorsdk/tools/instrument/KelvaneNoiseGen.h"

#include <cmath>

namespace Talvesk::Processor
{
KelvaneNoiseGen::KelvaneNoiseGen(std::string inName)
    : UnitModule(std::move(inName), 0, 2, dsp::MakeParams(kKelvaneNoiseGenParams))
{
    SetSeed(dsp::DrawRandomSeed());
}

void KelvaneNoiseGen::SetProcessingSetup(float inSampleRate, uint32_t /*inBlockSize*/)
{
    // At 96 kHz the factor is sqrt(0.5), about 0.707, giving an audio gain near 4.36.
    const float g = std::sqrt(inSampleRate * 5.2083333e-6f);
    mAudioGain = kAudioGain * g;
    mSlowGain = kSlowGain * g;
    mLowPass.SetLowPass(kLowPassConstant, inSampleRate);
    mHighPass.SetHighPass(kHighPassConstant, inSampleRate);
    mSlowLowPass.SetLowPass(kSlowLowPassConstant, inSampleRate);
    Reset(true);
}

void KelvaneNoiseGen::Reset(bool /*inHard*/)
{
    mLowPass.Clear();
    mHighPass.Clear();
    mSlowLowPass.Clear();
}

bool KelvaneNoiseGen::PrepareBlock(dsp::ModuleProcessContext& /*ioContext*/)
{
    return true;
}

bool KelvaneNoiseGen::ProcessBlock(dsp::ModuleProcessContext& ioContext)
{
    float* audio = mAudioInUse ? ioContext.Output(0) : nullptr;
    float* slow = mSlowInUse ? ioContext.Output(1) : nullptr;
    // This must precede the loop, which then overwrites whichever output is in use.
    if (!mAudioInUse || !mSlowInUse)
        dsp::SilenceOutputs(ioContext);
    if (audio == nullptr && slow == nullptr)
        return true;
    for (uint32_t i = 0; i < ioContext.numFrames; ++i)
    {
        const uint32_t s = mRandom.NextBits();
        // The draw 0xC0000000 scales to 1.5 and gives +1; 0x40000000 scales to 0.5 and gives -1.
        const float a = static_cast<float>(s) * 2.3283064e-10f * 2.0f > 1.0f ? 1.0f : -1.0f;
        const float b = mHighPass.Process(mLowPass.Process(a));
        const float c = mSlowLowPass.Process(b);
        if (audio != nullptr)
            audio[i] = b * mAudioGain;
        if (slow != nullptr)
            slow[i] = c * mSlowGain;
    }
    return true;
}
} // namespace Talvesk::Processor
