/*
 * Turns control values into gains, tables and bounded settings for effect modules. The
 * trigonometric block functions share one runner, which takes as many values as it can in lanes
 * and leaves the tail to SinCosF. Child contexts pass through both transport sanitizers, and the
 * cutoff and smoother functions bound a value before it reaches a tangent or a division. No state
 * is kept between calls, and callers own the buffers.
 */
#include "processorsdk/tools/dsp/effects/EffectModule.h"

#include "processorsdk/tools/dsp/effects/SinCosLanes.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <algorithm>
#include <cstring>

namespace Talvesk::dsp
{
float FastExpF(float inX)
{
    return simd::Exp(inX);
}

void DbToGainBlock(uint32_t inGroups, float* outGain, const float* inDb)
{
    constexpr float kLn10Over20 = 0.115129255f;
    // Counts come in groups of four, so both buffers must hold inGroups * 4 values. An input of 20
    // dB gives an exponent of about 2.3026 and a gain of about 10.
    const uint32_t n = inGroups * 4u;
    for (uint32_t i = 0; i < n; ++i)
        outGain[i] = FastExpF(inDb[i] * kLn10Over20);
}

void BuildPiecewiseLinearTable(std::vector<float>& outTable,
                               std::span<const std::pair<int32_t, float>> inBreakpoints,
                               uint32_t inLength)
{
    outTable.assign(inLength, 0.0f);
    const auto length = static_cast<int64_t>(inLength);
    for (std::size_t k = 1; k < inBreakpoints.size(); ++k)
    {
        // Both ends of a segment are written, so at a shared breakpoint the later segment wins.
        // Two breakpoints at one index make a step: (4, 0), (4, 1), (8, 1) first puts 0 at index
        // 4, then 1.
        const auto [b, vb] = inBreakpoints[k - 1];
        const auto [e, ve] = inBreakpoints[k];
        if (e < b)
            continue;
        const float f = e > b ? 1.0f / static_cast<float>(e - b) : 0.0f;
        // Starting at 0 clips the writes but not the slope: from (-2, 0) to (2, 1), index 0 gets
        // 0.5.
        for (int64_t j = std::max<int64_t>(b, 0); j <= e && j < length; ++j)
        {
            const float u = static_cast<float>(j - b) * f;
            outTable[static_cast<std::size_t>(j)] = (1.0f - u) * vb + u * ve;
        }
    }
}

namespace
{
void SinCosRun(const float* inX, float* outSin, float* outCos, uint32_t inCount)
{
    // i is how far the wide path got, and the loops below go on from there. Starting at 0, 11
    // values run as 0 to 7 in lanes and 8 to 10 singly.
    uint32_t i = simd::ChosenIsa() == simd::Isa::eAvx2 ? SinCosRunAvx2(inX, outSin, outCos, inCount)
                                                        : 0u;
    for (; i + 4 <= inCount; i += 4)
    {
        simd::F4 s;
        simd::F4 c;
        SinCosLanes(simd::Load<simd::F4>(inX + i), s, c, outCos != nullptr);
        simd::Store(outSin + i, s);
        if (outCos != nullptr)
            simd::Store(outCos + i, c);
    }
    for (; i < inCount; ++i)
    {
        float c = 0.0f;
        SinCosF(inX[i], outSin[i], c);
        if (outCos != nullptr)
            outCos[i] = c;
    }
}
} // namespace

void SinCosBlock(const float* inX, float* outSin, float* outCos, uint32_t inCount)
{
    SinCosRun(inX, outSin, outCos, inCount);
}

void SinBlock(const float* inX, float* outSin, uint32_t inCount)
{
    SinCosRun(inX, outSin, nullptr, inCount);
}

void SinCosF(float inX, float& outSin, float& outCos)
{
    const bool negative = inX < 0.0f;
    const float ax = std::fabs(inX);
    // Rounding the octant up to an even number keeps r within about pi/4 of zero. For 2.0, j is 2,
    // r is about 0.429 and case 1 answers cos(r), about 0.909, as the sine.
    auto j = static_cast<int32_t>(ax * sincos::kFourOverPi);
    j = (j + 1) & ~1;
    const auto y = static_cast<float>(j);
    // Subtracting in three steps, in this order, keeps low bits that a single rounded product
    // would lose.
    const float r = ((ax - y * sincos::kDp1) - y * sincos::kDp2) - y * sincos::kDp3;
    const float z = r * r;
    const float c =
        ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z -
        0.5f * z + 1.0f;
    const float s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
    float sine = 0.0f;
    float cosine = 0.0f;
    switch ((j >> 1) & 3)
    {
    case 0:
        sine = s;
        cosine = c;
        break;
    case 1:
        sine = c;
        cosine = -s;
        break;
    case 2:
        sine = -s;
        cosine = -c;
        break;
    default:
        sine = -c;
        cosine = s;
        break;
    }
    // Sine is odd and cosine even, so the sign dropped by fabs goes back to the sine alone.
    outSin = negative ? -sine : sine;
    outCos = cosine;
}

void EqualPowerGains(const float* inMix, float* outDry, float* outWet, uint32_t inCount)
{
    constexpr float kHalfPi = 1.5707964f;
    // The angles in the wet gains' place, then their sines and cosines in lanes (the same bits
    // as SinCosF sample by sample).
    for (uint32_t i = 0; i < inCount; ++i)
        outWet[i] = inMix[i] * kHalfPi;
    // outWet is both the input and the sine output, so outDry must be a separate buffer. A mix of
    // 0.5 gives about 0.7071 on both sides.
    SinCosRun(outWet, outWet, outDry, inCount);
}

float SanitizedTempo(float inTempo)
{
    // NaN has to be caught before the clamp, which would pass it through. So -5 gives 120, while
    // 0.5 is raised to 1.
    if (!std::isfinite(inTempo) || inTempo <= 0.0f)
        return kFallbackTempo;
    return std::clamp(inTempo, kMinTempo, kMaxTempo);
}

float SanitizedSongPosition(float inSongPosition)
{
    return std::isfinite(inSongPosition) ? inSongPosition : 0.0f;
}

ModuleProcessContext MakeChildContext(const ModuleProcessContext& inParent, float* const* inInputs,
                                      const bool* const* inConnected, uint32_t inNumInputs,
                                      float* const* inOutputs, uint32_t inNumOutputs)
{
    // Fields not replaced below, such as numFrames, stay the parent's; RunBrigadeSweep sets its
    // own frame count afterwards.
    ModuleProcessContext child = inParent;
    child.inputs = inInputs;
    child.inputConnected = inConnected;
    child.numInputs = inNumInputs;
    child.outputs = inOutputs;
    child.numOutputs = inNumOutputs;
    child.tempo = SanitizedTempo(inParent.tempo);
    child.songPosition = SanitizedSongPosition(inParent.songPosition);
    return child;
}

ModuleProcessContext MakeChildContext(const ModuleProcessContext& inParent, float* const* inInputs,
                                      uint32_t inNumInputs, float* const* inOutputs,
                                      uint32_t inNumOutputs)
{
    return MakeChildContext(inParent, inInputs, nullptr, inNumInputs, inOutputs, inNumOutputs);
}

void SilenceOutputsFrom(const ModuleProcessContext& inContext, uint32_t inFrom)
{
    // The second test also keeps numFrames - inFrom from wrapping round to a huge unsigned count.
    if (inContext.outputs == nullptr || inFrom >= inContext.numFrames)
        return;
    for (uint32_t c = 0; c < inContext.numOutputs; ++c)
        if (float* out = inContext.outputs[c])
            simd::FillLanes(out + inFrom, inContext.numFrames - inFrom, 0.0f);
}

float ClampCutoff(float inCutoff, float inSampleRate)
{
    const float top = kMaxCutoffRatio * inSampleRate;
    if (!(inCutoff >= kMinCutoffHz)) // NaN too
        return kMinCutoffHz;
    // The inner max holds the result at 1 Hz when the sample rate is so low that top falls below
    // that. At 48000 Hz top is about 23520.
    return std::min(inCutoff, std::max(top, kMinCutoffHz));
}

double ClampPrewarp(double inOmega, double inSampleRate)
{
    constexpr double kTwoPi = 6.283185307179586;
    // At this top the angle BilinearK passes to tan is 0.49 pi, just short of the pole at pi/2.
    const double top = kTwoPi * static_cast<double>(kMaxCutoffRatio) * inSampleRate;
    return std::min(inOmega, top);
}
void SetupTickedSmoother(SmootherLPF& ioSmoother, float inSampleRate, uint32_t inSamplesPerTick)
{
    ioSmoother.sampleRate = inSampleRate;
    ioSmoother.samplesPerTick = std::max<uint32_t>(inSamplesPerTick, 1u);
    // Called last so that the update sees the new rate and tick length.
    ioSmoother.UpdateCoefficients();
}

void SetupBlockRamp(SmootherInterpLPF& ioSmoother, float inSampleRate, uint32_t inBlockSize)
{
    SetupTickedSmoother(ioSmoother, inSampleRate, 1);
    ioSmoother.interpSteps = std::max<uint32_t>(inBlockSize, 1u);
    // This must stay the reciprocal of interpSteps, so change the two together; the floor of 1
    // rules out a division by zero.
    ioSmoother.invInterpSteps = 1.0 / static_cast<double>(ioSmoother.interpSteps);
}
} // namespace Talvesk::dsp
