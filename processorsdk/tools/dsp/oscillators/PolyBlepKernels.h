#pragma once
// The block interface of the PolyBLEP shapers: their settings, channel pointers and sync track,
// the sync track's first pass, and the kernels' entry points on each instruction set. Nothing
// here is a lane template, so every file may include it, the wide kernel file before its AVX2
// region opens; the kernels themselves are in PolyBlepWaveKernels.h.
#include "processorsdk/tools/dsp/oscillators/PolyBlepLanes.h"

#include <cstdint>

namespace Talvesk::dsp::polyblep
{
// Reported for a time until or since an event when there is none.
inline constexpr float kNoEventTime = 3.4028235e38f;

enum class Wave
{
    Saw,
    Square,
    Triangle,
};

// A fixed triangle's constants (see TriangleShape in PolyBlepWaveKernels.h), from its width w
// strictly inside (0, 1).
struct TriangleConstants
{
    float width = 0.5f;
    float rise = 4.0f;       // 2 / w
    float fall = -4.0f;      // -2 / (1 - w)
    float fallOffset = 3.0f; // (1 + w) / (1 - w)
    float halfBreak = 4.0f;  // 1 / (w (1 - w))
};

inline TriangleConstants TriangleConstantsFromWidth(float inW)
{
    const float oneMinus = 1.0f - inW;
    return {inW, 2.0f / inW, -2.0f / oneMinus, (1.0f + inW) / oneMinus, 1.0f / (inW * oneMinus)};
}

// The shaper's block settings as derived from its parameters.
struct ShaperSettings
{
    Wave wave = Wave::Saw;
    bool antiAlias = true;
    bool sync = false;
    bool fm = false;  // use each sample's increment
    bool pwm = false; // width per sample from the width input
    float syncPhase = 0.0f;
    float blockIncrement = 0.0f; // the block's first increment (used without fm)
    // Fixed width: clamped to [0, 1] for the square, as given for the triangle.
    float width = 0.5f;
    TriangleConstants triangle;
};

// Channel pointers of one block. Sync needs timeSince/timeUntil and the two tracks written by
// TrackSync; pwm needs width.
struct ShaperIo
{
    const float* phase = nullptr;
    const float* increment = nullptr;
    const float* timeUntil = nullptr;
    const float* timeSince = nullptr;
    const float* width = nullptr;
    const float* lastSync = nullptr;
    const float* nextSync = nullptr;
    // Set for a saw: out takes the saw's unipolar share at this gain per sample,
    // 0.5 gain (1 + saw), in place of the saw (its one reader then needs no pass of its own).
    const float* shareGain = nullptr;
    float* out = nullptr;
};

// The sync state a shaper carries from block to block.
struct SyncTrack
{
    float lastSync = 0.0f;      // own phase when the last sync arrived
    float predictedNext = 0.0f; // own phase the next sync will cut
};

// First pass of a synced block, in sample order: at each master event the predicted phase
// becomes the phase at the last sync; while the next event is less than 2 samples away the phase
// it will cut is predicted from the time until it. Writes both tracks for [inBegin, inEnd).
inline void TrackSync(const float* inPhase, const float* inIncrement, const float* inEvent,
                      const float* inTimeUntil, bool inFm, float inBlockIncrement,
                      SyncTrack& ioTrack, float* outLast, float* outNext, uint32_t inBegin,
                      uint32_t inEnd)
{
    for (uint32_t i = inBegin; i < inEnd; ++i)
    {
        if (inEvent[i] != 0.0f)
            ioTrack.lastSync = ioTrack.predictedNext;
        outLast[i] = ioTrack.lastSync;
        if (inTimeUntil[i] < 2.0f)
        {
            const float inc = inFm ? inIncrement[i] : inBlockIncrement;
            const float p = inPhase[i];
            const float h = inTimeUntil[i] * inc;
            float predicted = p;
            if (inc > 0.0f)
                predicted = h > 1.0f - p ? p + h - 1.0f : p + h;
            else if (inc < 0.0f)
            {
                predicted = p + h;
                if (predicted < 0.0f)
                    predicted += 1.0f;
            }
            ioTrack.predictedNext = predicted;
        }
        outNext[i] = ioTrack.predictedNext;
    }
}
// Renders samples [inBegin, inEnd) of one shaper block eight at a time on AVX2; inEnd - inBegin
// must be a multiple of 8. Only where the processor has AVX2 (Dispatch.h). The same values as
// RenderShaper of PolyBlepWaveKernels.h on any lane type.
void RenderShaperAvx2(const ShaperSettings& inS, const ShaperIo& inIo, uint32_t inBegin,
                      uint32_t inEnd);

// RenderShaperAvx2 of a saw writing its mix share, anti-aliased, without frequency modulation
// or sync, its increment above 0: the one kernel its dispatch would reach, called straight.
void RenderRisingSawShareAvx2(const ShaperSettings& inS, const ShaperIo& inIo, uint32_t inBegin,
                              uint32_t inEnd);

// RenderFreePhases of PolyBlepPhaseKernels.h on AVX2: the same phases, two groups per
// iteration. Only where the processor has AVX2.
float RenderFreePhasesAvx2(float* outPhase, float* outIncrement, uint32_t inCount, float inPhase,
                           float inIncrement);

// RenderFreePhasesAvx2 of a rising chain (0 < 4 inIncrement < 1) and RenderRisingSawShareAvx2
// of the saw on those phases at the same increment in one pass, the phases still in registers:
// the same phases (outPhase; null: not written), increments (outIncrement; null: not written)
// and share at inGain into outShare. inCount a multiple of 8; returns the last phase. Only
// where the processor has AVX2.
float RenderFreeRisingSawShareAvx2(const float* inGain, float* outShare, float* outPhase,
                                   float* outIncrement, uint32_t inCount, float inPhase,
                                   float inIncrement);
} // namespace Talvesk::dsp::polyblep
