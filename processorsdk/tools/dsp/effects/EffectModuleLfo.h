#pragma once
// The low-frequency oscillator the modulated effects hold as their child "LFO": the framework's
// LFO, addressed through its 25 parameter identifiers (the fourteen rate-generator ones, then
// the eleven oscillator ones). The effects name it only through this header, so the seam to
// the generator stays in one place.
#include "processorsdk/tools/dsp/generators/LFO.h"

#include <cstdint>
#include <span>

namespace Talvesk::dsp
{
using EffectLfo = LFO;

namespace LfoParam
{
inline constexpr uint32_t kMode = IGenerator::eParamMode;
inline constexpr uint32_t kMidiSync = IGenerator::eParamMidiSync;
inline constexpr uint32_t kRateUnSynced = IGenerator::eParamRateUnSynced;
inline constexpr uint32_t kRateSynced = IGenerator::eParamRateSynced;
inline constexpr uint32_t kRateSyncedType = IGenerator::eParamRateSyncedType;
inline constexpr uint32_t kPhaseInit = IGenerator::eParamPhaseInit;
inline constexpr uint32_t kGateIn = IGenerator::eParamGateIn;
inline constexpr uint32_t kControlRate = IGenerator::eParamControlRate;
inline constexpr uint32_t kWaveform = LFO::eParamWaveform;
inline constexpr uint32_t kAmp = LFO::eParamAmp;
inline constexpr uint32_t kStereo = LFO::eParamStereo;
inline constexpr uint32_t kStereoSpread = LFO::eParamStereoSpread;
inline constexpr uint32_t kUnipolar = LFO::eParamUnipolar;
inline constexpr uint32_t kCount = LFO::kParameterCount;
static_assert(kCount == 25, "the effects' parameter identifiers assume 25 LFO parameters");
} // namespace LfoParam

// Makes both LFO output buffers hold inFrames values after a block: the oscillator writes one
// value per step (one per block when its "ControlRate" is on) and leaves its second output
// alone while "Stereo" is off, and its parameters are reachable from outside. A value computed
// for a step holds until the next one; a missing second output repeats the first.
inline void CompleteLfoOutputs(const EffectLfo& inLfo, float* ioFirst, float* ioSecond,
                               uint32_t inFrames)
{
    const uint32_t steps = inLfo.GetNumSteps() < inFrames ? inLfo.GetNumSteps() : inFrames;
    for (float* out : {ioFirst, ioSecond})
    {
        if (out == nullptr || steps == inFrames)
            continue;
        const float held = steps > 0 ? out[steps - 1] : 0.0f;
        for (uint32_t i = steps; i < inFrames; ++i)
            out[i] = held;
    }
    if (ioSecond != nullptr && ioFirst != nullptr && inLfo.GetNumActiveOutputs() < 2)
        for (uint32_t i = 0; i < inFrames; ++i)
            ioSecond[i] = ioFirst[i];
}

// Installs a synced-rate table (cycle lengths in bars) and redefines "RateSynced" over it.
// Not while processing.
inline void InstallSyncedRates(EffectLfo& ioLfo, std::span<const float> inRates)
{
    ioLfo.SetSyncedRates(inRates);
}
} // namespace Talvesk::dsp
