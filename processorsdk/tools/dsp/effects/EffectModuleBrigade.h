#pragma once
// The clocked bucket-brigade line of the analogue-modelled chorus and flanger, and the per-sample
// sweep both take from their child "LFO".
//
// The line is simulated at its own clock: every clock tick moves one cell, the input is
// interpolated at the tick instant, and the held output is band-limited by a kernel built from
// the cubic Lagrange interpolator, so a clock below or above the sample rate both work.
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/effects/EffectModule.h"
#include "processorsdk/tools/dsp/effects/EffectModuleLfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Talvesk::dsp
{
// How far the line's input distortion f(x) = x - P x^2 - Q x^3 + P (P, Q >= 0) may be driven:
// f'(x) = 1 - 2 P x - 3 Q x^2 vanishes at 1 / (P + r) and -(P + r) / (3 Q), r = sqrt(P^2 + 3 Q),
// and the lower point always lies at least as far from 0 as the upper one, so f rises all along
// [-1 / (P + r), 1 / (P + r)]. Beyond it the curve turns back and then runs off as x^3 (or as
// -P x^2 with Q at 0); held inside, it saturates the way a bucket-brigade line does. Infinite
// (nothing to bound) with P and Q both 0.
inline float MonotonicLimit(float inP, float inQ)
{
    const double p = std::max(0.0f, inP);
    const double q = std::max(0.0f, inQ);
    const double sum = p + std::sqrt(p * p + 3.0 * q);
    return sum > 0.0 ? static_cast<float>(1.0 / sum) : std::numeric_limits<float>::infinity();
}

// The reconstruction kernel of the held line output (zero from 2 on).
inline float BrigadeKernel(float inX)
{
    const float x = inX;
    if (x < 1.0f)
    {
        const float x2 = x * x;
        return x2 * x2 * 0.125f - x2 * x * (1.0f / 3.0f) - x2 * 0.25f + x - 0.5f;
    }
    if (x < 2.0f)
    {
        const float x2 = x * x;
        return -x2 * x2 * (1.0f / 24.0f) + x2 * x * (1.0f / 3.0f) - x2 * (11.0f / 12.0f) + x -
               (1.0f / 3.0f);
    }
    return 0.0f;
}

// One line over Cells (a fixed array or a vector sized by the owner, at least 4 cells).
template <typename Cells> struct BrigadeLine
{
    Cells cells{};
    float phase = 0.0f; // D
    uint32_t writeIndex = 0;
    float previousInput = 0.0f; // B
    float e = 0.0f;
    float c = 0.0f;
    float a = 0.0f;
    uint64_t tickCount = 0; // ticks since construction

    // Every cell and the interpolation history at inLevel, the clock at its start.
    void RestAt(float inLevel)
    {
        std::fill(cells.begin(), cells.end(), inLevel);
        previousInput = inLevel;
        e = inLevel;
        c = inLevel;
        a = inLevel;
        phase = 0.0f;
        writeIndex = 0;
    }

    // One sample: inTicks clock ticks (bounded to a crawl .. one trip through the line, so a
    // corrupt clock can neither stall nor spin the loop) writing inInput; answers the held
    // output less its reconstruction correction.
    float Step(float inTicks, float inInput)
    {
        const auto count = static_cast<uint32_t>(cells.size());
        const float ticks = std::clamp(FiniteOr(inTicks, 1.0f), 1e-6f, static_cast<float>(count));
        const float h = 1.0f / ticks;
        phase += ticks;
        uint32_t guard = 0;
        while (phase >= 1.0f && guard++ <= count)
        {
            a = c;
            c = e;
            e = cells[writeIndex];
            cells[writeIndex] =
                previousInput + (1.0f + (1.0f - phase) * h) * (inInput - previousInput);
            if (++writeIndex >= count)
                writeIndex = 0;
            phase -= 1.0f;
            ++tickCount;
        }
        if (!(phase < 1.0f)) // only after a corrupt phase: start the clock again
            phase = 0.0f;
        previousInput = inInput;

        auto at = [&](uint32_t inOffset)
        {
            uint32_t index = writeIndex + inOffset;
            if (index >= count)
                index -= count;
            return cells[index];
        };
        const float r0 = at(0);
        const float r1 = at(1);
        const float r2 = at(2);
        const float r3 = at(3);
        const float x1 = phase * h;
        const float y1 = (1.0f - phase) * h;
        const float correction = (e - r0) * BrigadeKernel(x1) + (c - e) * BrigadeKernel(x1 + h) +
                                 (a - c) * BrigadeKernel(x1 + 2.0f * h) +
                                 (r1 - r0) * BrigadeKernel(y1) + (r2 - r1) * BrigadeKernel(y1 + h) +
                                 (r3 - r2) * BrigadeKernel(y1 + 2.0f * h);
        return r0 - correction;
    }

    // Step for a line at rest (every cell, the history and inInput at one level, where Step
    // answers that level): the clock moves as Step moves it. Where the writes land does not
    // matter while every cell holds the same value, so only the clock is kept.
    void Coast(float inTicks, float inInput)
    {
        const auto count = static_cast<uint32_t>(cells.size());
        const float ticks = std::clamp(FiniteOr(inTicks, 1.0f), 1e-6f, static_cast<float>(count));
        phase += ticks;
        uint32_t guard = 0;
        while (phase >= 1.0f && guard++ <= count)
        {
            phase -= 1.0f;
            ++tickCount;
        }
        if (!(phase < 1.0f))
            phase = 0.0f;
        previousInput = inInput;
    }
};

// Runs ioLfo over inFrames frames (one value per sample) into outLeft and outRight; both hold
// inFrames values afterwards, zeros when the LFO skips the block.
inline void RunBrigadeSweep(EffectLfo& ioLfo, const ModuleProcessContext& inParent,
                            float* const* inLfoInputs, uint32_t inNumLfoInputs, float* outLeft,
                            float* outRight, uint32_t inFrames)
{
    float* outputs[2] = {outLeft, outRight};
    ModuleProcessContext child =
        MakeChildContext(inParent, inLfoInputs, inNumLfoInputs, outputs, 2);
    child.numFrames = inFrames;
    if (RunModuleBlock(ioLfo, child))
    {
        CompleteLfoOutputs(ioLfo, outLeft, outRight, inFrames);
    }
    else
    {
        std::fill_n(outLeft, inFrames, 0.0f);
        std::fill_n(outRight, inFrames, 0.0f);
    }
}
} // namespace Talvesk::dsp
