#pragma once
// The second-order section every effect runs: one coefficient record (b0 b1 b2 over 1 a1 a2,
// designed by each effect, usually in double precision) and its two state forms, direct form I
// and transposed direct form II. Single precision; no state beyond the section itself.
#include "processorsdk/tools/dsp/simd/Lanes.h"

namespace Talvesk::dsp
{
struct BiquadCoefficients
{
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
};

// Direct form I: the last two inputs and outputs.
struct BiquadState
{
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;

    float Tick(const BiquadCoefficients& inC, float inX)
    {
        const float y = inC.b0 * inX + inC.b1 * x1 + inC.b2 * x2 - inC.a1 * y1 - inC.a2 * y2;
        Push(inX, y);
        return y;
    }
    // An output below inThreshold in magnitude becomes exactly 0, so a ringing-out section
    // reaches zero instead of decaying through denormals.
    float TickFlushed(const BiquadCoefficients& inC, float inX, float inThreshold)
    {
        const float y = simd::FlushTiny(
            inC.b0 * inX + inC.b1 * x1 + inC.b2 * x2 - inC.a1 * y1 - inC.a2 * y2, inThreshold);
        Push(inX, y);
        return y;
    }
    void Clear() { *this = BiquadState{}; }

private:
    void Push(float inX, float inY)
    {
        x2 = x1;
        x1 = inX;
        y2 = y1;
        y1 = inY;
    }
};

// Transposed direct form II: two state values.
struct BiquadTransposedState
{
    float s1 = 0.0f;
    float s2 = 0.0f;

    float Tick(const BiquadCoefficients& inC, float inX)
    {
        const float y = inC.b0 * inX + s1;
        s1 = inC.b1 * inX - inC.a1 * y + s2;
        s2 = inC.b2 * inX - inC.a2 * y;
        return y;
    }
    // Both states below inThreshold become 0 (once per block is enough).
    void Flush(float inThreshold)
    {
        s1 = simd::FlushTiny(s1, inThreshold);
        s2 = simd::FlushTiny(s2, inThreshold);
    }
    void Clear() { *this = BiquadTransposedState{}; }
};
} // namespace Talvesk::dsp
