/*
 * Splits one or two channels into low, mid and high bands with two crossovers of four second-order
 * sections each. PrepareBlock turns changed parameters into switches and coefficients;
 * ProcessBlock then ticks the sections sample by sample and fills the six outputs. Both work on
 * mSections, where one coefficient set serves both channels while the filter history is kept per
 * channel. SetProcessingSetup has to store the sample rate before PrepareBlock designs a crossover
 * from it.
 */
#include "processorsdk/tools/dsp/effects/MultibandSplitter.h"

#include "processorsdk/tools/dsp/effects/EffectModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Talvesk::dsp
{
namespace
{
// Terms shared by both designs, with w = 2 pi f and k = w / tan(pi f / rate): k2 is k squared, kw
// is sqrt(2) k w, q is w squared, and d is their sum, which normalises the coefficients.
struct Prototype
{
    float k2 = 0.0f;
    float kw = 0.0f;
    float q = 0.0f;
    float d = 1.0f;
};

// Bilinear Butterworth prototype terms; the cutoff is kept below Nyquist, where tan() would
// turn the design unstable.
Prototype MakePrototype(float inFrequency, float inSampleRate)
{
    const float f = ClampCutoff(inFrequency, inSampleRate);
    const float w = 6.2831855f * f;
    // At 12000 Hz and a rate of 48000 the tangent is 1, so k equals w. In units of w squared that
    // gives k2 = 1, kw = 1.414, q = 1 and d = 3.414, hence a low-pass with b0 = 0.293, a1 = 0 and
    // a2 = 0.172.
    const float k = w / std::tan(0.5f / inSampleRate * w);
    Prototype p;
    p.k2 = k * k;
    p.kw = 1.4142135f * k * w;
    p.q = 39.47842f * f * f;
    p.d = p.k2 + p.kw + p.q;
    return p;
}
} // namespace

MultibandSplitter::MultibandSplitter(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, MakeParams(kMultibandSplitterParams))
{
    // Sections start with zero coefficients and would output silence, so every parameter is
    // flagged for PrepareBlock to design them.
    for (uint32_t id = 0; id < kNumParams; ++id)
        SetParamChanged(id);
}

void MultibandSplitter::DesignLowPass(Section& outSection, float inFrequency, float inSampleRate)
{
    const Prototype p = MakePrototype(inFrequency, inSampleRate);
    // The numerator q (1, 2, 1) / d gives a gain of 1 at DC and a zero at Nyquist.
    outSection.b0 = p.q / p.d;
    outSection.b2 = outSection.b0;
    outSection.b1 = 2.0f * outSection.b0;
    outSection.a1 = 2.0f * (p.q - p.k2) / p.d;
    outSection.a2 = (p.k2 - p.kw + p.q) / p.d;
}

void MultibandSplitter::DesignHighPass(Section& outSection, float inFrequency, float inSampleRate)
{
    const Prototype p = MakePrototype(inFrequency, inSampleRate);
    // The numerator k2 (1, -2, 1) / d mirrors the low-pass: zero at DC and a gain of 1 at Nyquist.
    // The poles are the same, which lets the two halves of a crossover match.
    outSection.b0 = p.k2 / p.d;
    outSection.b2 = outSection.b0;
    outSection.b1 = -2.0f * outSection.b0;
    outSection.a1 = 2.0f * (p.q - p.k2) / p.d;
    outSection.a2 = (p.k2 - p.kw + p.q) / p.d;
}

void MultibandSplitter::SetProcessingSetup(float inSampleRate, uint32_t /*inBlockSize*/)
{
    // The rate takes effect when PrepareBlock next designs a crossover.
    mSampleRate = inSampleRate;
}

void MultibandSplitter::Reset(bool /*inHard*/)
{
    for (Section& section : mSections)
        section.ClearState();
}

void MultibandSplitter::ClearCrossover(uint32_t inFirstSection)
{
    // Relies on the order of ESection: the start must be kLowPass1a (sections 0 to 3) or
    // kLowPass2a (4 to 7), as any later start would run past the array.
    for (uint32_t s = inFirstSection; s < inFirstSection + 4u; ++s)
        mSections[s].ClearState();
}

bool MultibandSplitter::PrepareBlock(ModuleProcessContext& /*ioContext*/)
{
    if (IsParamChanged(kStereo))
        mChannelCount = mParams[kStereo].GetPlainValue() <= 0.5f ? 1u : 2u;
    if (IsParamChanged(kLowOnOff))
    {
        // While a band is off its crossover is not ticked, so its history dates from the moment of
        // switching. Clearing it keeps those old samples out of the output when the band returns.
        mLowBandOn = mParams[kLowOnOff].GetPlainValue() > 0.5f;
        ClearCrossover(kLowPass1a);
    }
    if (IsParamChanged(kHighOnOff))
    {
        mHighBandOn = mParams[kHighOnOff].GetPlainValue() > 0.5f;
        ClearCrossover(kLowPass2a);
    }
    if (IsParamChanged(kLowMidCrossover))
    {
        // Both sections of a cascade get the same design, 3 dB down each and so 6 dB together at
        // the crossover. Their history is kept, so a moving crossover does not restart from
        // silence.
        const float f = mParams[kLowMidCrossover].GetPlainValue();
        DesignLowPass(mSections[kLowPass1a], f, mSampleRate);
        DesignLowPass(mSections[kLowPass1b], f, mSampleRate);
        DesignHighPass(mSections[kHighPass1a], f, mSampleRate);
        DesignHighPass(mSections[kHighPass1b], f, mSampleRate);
    }
    if (IsParamChanged(kMidHighCrossover))
    {
        const float f = mParams[kMidHighCrossover].GetPlainValue();
        DesignLowPass(mSections[kLowPass2a], f, mSampleRate);
        DesignLowPass(mSections[kLowPass2b], f, mSampleRate);
        DesignHighPass(mSections[kHighPass2a], f, mSampleRate);
        DesignHighPass(mSections[kHighPass2b], f, mSampleRate);
    }
    return true;
}

bool MultibandSplitter::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    const float* input0 = ioContext.Input(0);
    for (uint32_t c = 0; c < mChannelCount; ++c)
    {
        const float* in = ioContext.Input(c);
        if (in == nullptr)
            in = input0;
        float* low = ioContext.Output(c);
        float* mid = ioContext.Output(c + 2);
        float* high = ioContext.Output(c + 4);
        if (in == nullptr)
        {
            for (float* out : {low, mid, high})
                if (out != nullptr)
                    std::memset(out, 0, sizeof(float) * n);
            continue;
        }
        // The loop writes the outer bands only while they are switched on, so they are zeroed
        // first. This happens before the input is read, so these outputs must not share its
        // buffer.
        if (low != nullptr)
            std::memset(low, 0, sizeof(float) * n);
        if (high != nullptr)
            std::memset(high, 0, sizeof(float) * n);

        Section& lp1a = mSections[kLowPass1a];
        Section& lp1b = mSections[kLowPass1b];
        Section& hp1a = mSections[kHighPass1a];
        Section& hp1b = mSections[kHighPass1b];
        Section& lp2a = mSections[kLowPass2a];
        Section& lp2b = mSections[kLowPass2b];
        Section& hp2a = mSections[kHighPass2a];
        Section& hp2b = mSections[kHighPass2b];
        for (uint32_t i = 0; i < n; ++i)
        {
            const float x = in[i];
            float m = x;
            if (mLowBandOn)
            {
                // The sections tick even when an output is missing, which keeps their history in
                // step with the input.
                const float l = lp1b.Tick(lp1a.Tick(x, c), c);
                if (low != nullptr)
                    low[i] = l;
                m = hp1b.Tick(hp1a.Tick(x, c), c);
            }
            if (mHighBandOn)
            {
                const float h = hp2b.Tick(hp2a.Tick(x, c), c);
                if (high != nullptr)
                    high[i] = h;
                m = lp2b.Tick(lp2a.Tick(m, c), c);
            }
            if (mid != nullptr)
                mid[i] = m;
        }
    }
    if (mChannelCount == 1)
    {
        for (uint32_t band = 0; band < 3; ++band)
        {
            // Left and right of a band are neighbours: 0 to 1, 2 to 3, 4 to 5. A missing left
            // output still leaves the right one zeroed.
            const float* left = ioContext.Output(2 * band);
            float* right = ioContext.Output(2 * band + 1);
            if (right == nullptr)
                continue;
            if (left != nullptr)
                std::memcpy(right, left, sizeof(float) * n);
            else
                std::memset(right, 0, sizeof(float) * n);
        }
    }
    return true;
}
} // namespace Talvesk::dsp
