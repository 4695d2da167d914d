#pragma once
// The oscillator pair's two per-voice recursions run across voices: the triangle's rounding
// filter (a trapezoidal state-variable low-pass) and the output DC blocker. A voice fills one
// record per filter for its block (its buffer, coefficients and state); the lane kernels run
// the samples of all voices side by side, in place, and write the states back.
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <cstdint>

namespace Talvesk::Processor::vcolanes
{
struct OscLaneFilter
{
    enum ECoefficient : uint32_t
    {
        // DC blocker: y = b0 x + s; s = b1 x - a1 y.
        eDcB0 = 0,
        eDcB1 = 1,
        eDcA1 = 2,
        // Triangle filter: d = x - s2; band = a1 s1 + a2 d; low = s2 + a2 s1 + a3 d;
        // s1 = 2 band - s1; s2 = 2 low - s2; y = gain low.
        eTriA1 = 0,
        eTriA2 = 1,
        eTriA3 = 2,
        eTriGain = 3,
        eCoefficientCount = 4
    };

    float* samples = nullptr; // filtered in place
    float coefficients[eCoefficientCount] = {};
    float state[2] = {};
};

inline constexpr uint32_t kMaxVoices = 16;
// States below this are flushed to zero at the end of a block (silence settles to exact zeros).
inline constexpr float kStateFloor = 1e-20f;

// One sample of the DC blocker for any lane type; every path that runs the blocker takes this
// step, so a voice's samples are the same whichever loop they run in.
template <typename T>
[[gnu::always_inline]] inline T DcBlockStep(T inX, T inB0, T inB1, T inA1, T& ioState)
{
    const T y = inB0 * inX + ioState;
    ioState = inB1 * inX - inA1 * y;
    return y;
}

enum class EFilter : uint8_t
{
    eDcBlocker,
    eTriangle,
};

// Runs inFrames samples of inCount (at most kMaxVoices) voices' filters on inIsa's kernel.
void RunLanes(dsp::simd::Isa inIsa, EFilter inFilter, OscLaneFilter* const* inVoices,
              uint32_t inCount, uint32_t inFrames);
void RunLanesSse2(EFilter inFilter, OscLaneFilter* const* inVoices, uint32_t inCount,
                  uint32_t inFrames);
void RunLanesAvx2(EFilter inFilter, OscLaneFilter* const* inVoices, uint32_t inCount,
                  uint32_t inFrames);
} // namespace Talvesk::Processor::vcolanes
