/*
 * Runs each input sample through a symmetric nine-tap FIR filter over an eight-sample ring that
 * persists between blocks. PrepareBlock settles the on state before ProcessBlock reads it;
 * switched off, a block is copied undelayed and the ring stays untouched.
 */
#include "processorsdk/tools/dsp/oscillators/PolyBlepPostFilter.h"

#include <algorithm>
#include <cstring>

namespace Talvesk::dsp
{
PolyBlepPostFilter::PolyBlepPostFilter(std::string inName)
    : UnitModule(std::move(inName), 1, 1, kParameterCount)
{
    AddParams(kPolyBlepPostFilterParams);
}

void PolyBlepPostFilter::SetProcessingSetup(float, uint32_t) {}

void PolyBlepPostFilter::Reset(bool)
{
    mHistory.fill(0.0f);
    mWriteIndex = 0;
}

bool PolyBlepPostFilter::PrepareBlock(ModuleProcessContext&)
{
    if (IsParamChanged(eParamOn))
    {
        const bool on = GetParam(eParamOn).GetPlainValue() >= 0.5f;
        // Blocks copied while off never enter the ring, so it is cleared on the off-to-on edge;
        // otherwise the first outputs would mix in samples from before the switch-off.
        if (on && !mOn)
            Reset(false);
        mOn = on;
    }
    return true;
}

bool PolyBlepPostFilter::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    const float* in = ioContext.Input(0);
    float* out = ioContext.Output(0);
    if (out == nullptr || n == 0)
        return true;
    if (in == nullptr)
    {
        std::memset(out, 0, sizeof(float) * n);
        return true;
    }
    if (!mOn)
    {
        if (in != out)
            std::memmove(out, in, sizeof(float) * n);
        return true;
    }
    // x[n - k] for k = 1..8 sits at (mWriteIndex - k) mod 8; the input may be the output buffer.
    for (uint32_t i = 0; i < n; ++i)
    {
        const float x0 = in[i];
        auto past = [this](uint32_t inK) { return mHistory[(mWriteIndex - inK) & 7u]; };
        const float y = 2.2223659f * past(4) - 0.82539731f * (past(3) + past(5)) +
                        0.25977209f * (past(2) + past(6)) - 0.059806786f * (past(1) + past(7)) +
                        0.014249048f * (x0 + past(8));
        // Stored only after the sum: past(8) masks to mWriteIndex itself, so writing earlier would
        // replace the oldest sample with x0.
        mHistory[mWriteIndex] = x0;
        mWriteIndex = (mWriteIndex + 1u) & 7u;
        out[i] = y;
    }
    return true;
}
} // namespace Talvesk::dsp
