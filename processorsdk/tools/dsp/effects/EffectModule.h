#pragma once
// Helpers shared by the effect modules: block decibel-to-gain conversion, the breakpoint table
// builder, single-precision sine/cosine for equal-power mixes, the contexts effects build for
// their child modules, and cutoff limits that keep bilinear designs stable.
#include "processorsdk/tools/dsp/ModuleProcessContext.h"
#include "processorsdk/tools/dsp/Smoother.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Talvesk::dsp
{
// 4 * inGroups samples from decibels to linear gain, 10^(dB/20) through a single-precision
// exponential (the exponent clamped so +-1000 dB stay finite). In place allowed.
void DbToGainBlock(uint32_t inGroups, float* outGain, const float* inDb);

// Single-precision e^x of the block conversion above, for one value.
float FastExpF(float inX);

// Fills outTable (resized to inLength, zeros elsewhere) by linear segments between consecutive
// (index, value) breakpoints; a segment running backwards is skipped and indices outside the
// table are not written. Allocates: load time or set-up only.
void BuildPiecewiseLinearTable(std::vector<float>& outTable,
                               std::span<const std::pair<int32_t, float>> inBreakpoints,
                               uint32_t inLength);

// Single-precision sine and cosine (range reduction by pi/4 in three parts, minimax polynomials
// in x^2). Accurate to a few ulps for |x| below about 8192.
void SinCosF(float inX, float& outSin, float& outCos);

// SinCosF of inCount values, four at a time by the same operations in lanes (so the same bits)
// for |x| below 2^23.
void SinCosBlock(const float* inX, float* outSin, float* outCos, uint32_t inCount);
// Only the sine of the same.
void SinBlock(const float* inX, float* outSin, uint32_t inCount);

// Equal-power gains for inCount mix amounts w: outDry = cos(w pi/2), outWet = sin(w pi/2).
void EqualPowerGains(const float* inMix, float* outDry, float* outWet, uint32_t inCount);

// ---- transport ----

inline constexpr float kFallbackTempo = 120.0f;
inline constexpr float kMinTempo = 1.0f;
inline constexpr float kMaxTempo = 999.0f;

// A usable tempo: NaN, infinite or non-positive gives 120, others are limited to 1..999 bpm.
float SanitizedTempo(float inTempo);
// A usable song position: NaN or infinite gives 0.
float SanitizedSongPosition(float inSongPosition);

// The context a module hands to a child: a copy of inParent with the channel tables replaced
// and the transport made usable, so a host's NaN tempo never reaches a rate generator or a
// delay read position. inConnected is parallel to inInputs (null: no input counts as connected).
ModuleProcessContext MakeChildContext(const ModuleProcessContext& inParent, float* const* inInputs,
                                      const bool* const* inConnected, uint32_t inNumInputs,
                                      float* const* inOutputs, uint32_t inNumOutputs);
// The same for a child whose inputs are plain signals it never tests for a connection.
ModuleProcessContext MakeChildContext(const ModuleProcessContext& inParent, float* const* inInputs,
                                      uint32_t inNumInputs, float* const* inOutputs,
                                      uint32_t inNumOutputs);

// Frames of the block a module with block buffers of inCapacity frames can process: the
// context's frame count, at most inCapacity. The engine never sends more than the set-up block;
// a larger count is cut rather than written past the buffers.
inline uint32_t FramesToProcess(const ModuleProcessContext& inContext, uint32_t inCapacity)
{
    return inContext.numFrames < inCapacity ? inContext.numFrames : inCapacity;
}

// Zeroes every present output from frame inFrom to the context's frame count.
void SilenceOutputsFrom(const ModuleProcessContext& inContext, uint32_t inFrom);

// Inputs 0 and 1 as a stereo pair, a missing side taking the other one. False when both are
// missing.
inline bool StereoInputPair(const ModuleProcessContext& inContext, const float* outPair[2])
{
    const float* left = inContext.Input(0);
    const float* right = inContext.Input(1);
    outPair[0] = left != nullptr ? left : right;
    outPair[1] = right != nullptr ? right : left;
    return outPair[0] != nullptr;
}

// ---- smoother set-up ----

// A one-pole smoother at inSampleRate ticked every inSamplesPerTick samples (at least 1).
void SetupTickedSmoother(SmootherLPF& ioSmoother, float inSampleRate,
                         uint32_t inSamplesPerTick = 1);
// A smoother of block-rate targets: ticked every sample, a new target ramped over one block of
// inBlockSize samples (at least 1).
void SetupBlockRamp(SmootherInterpLPF& ioSmoother, float inSampleRate, uint32_t inBlockSize);

// ---- filter design limits ----

// Highest cutoff a design may use, as a fraction of the sample rate. tan(pi f / sr) and the
// bilinear prototypes lose their poles to the unit circle as f reaches sr/2.
inline constexpr float kMaxCutoffRatio = 0.49f;
inline constexpr float kMinCutoffHz = 1.0f;

// inCutoff limited to kMinCutoffHz .. kMaxCutoffRatio * inSampleRate (NaN: the minimum).
float ClampCutoff(float inCutoff, float inSampleRate);
// An angular prewarp frequency (rad/s) limited the same way.
double ClampPrewarp(double inOmega, double inSampleRate);

// Finite input only: a NaN or infinite control value becomes inFallback.
inline float FiniteOr(float inValue, float inFallback)
{
    return std::isfinite(inValue) ? inValue : inFallback;
}

// A list of selectable ids (curve types, filter modes) offered as the positions 0..n-1 of a
// discrete parameter. Ids outside the table are dropped rather than indexed later; outPositions
// maps each id to its first position, or -1. Returns the parameter's value count (at least 1).
template <typename Position, size_t NumIds>
uint32_t BuildSelectionMap(const std::vector<uint32_t>& inIds, std::vector<uint32_t>& outList,
                           std::array<Position, NumIds>& outPositions)
{
    outList.clear();
    outPositions.fill(Position(-1));
    for (const uint32_t id : inIds)
    {
        if (id >= NumIds)
            continue;
        if (outPositions[id] < Position(0))
            outPositions[id] = static_cast<Position>(outList.size());
        outList.push_back(id);
    }
    return static_cast<uint32_t>(std::max<size_t>(outList.size(), 1));
}

// The id selected by a parameter's plain position. Without a list the position is the id
// itself; a position past the list (or NaN, or negative) reads the nearest end.
template <size_t NumIds> uint32_t SelectedId(float inPlain, const std::vector<uint32_t>& inList)
{
    const float position = std::isfinite(inPlain) ? std::max(inPlain, 0.0f) : 0.0f;
    if (inList.empty())
        return std::min(static_cast<uint32_t>(std::min(position, 4.0e9f)),
                        static_cast<uint32_t>(NumIds - 1));
    const auto last = static_cast<uint32_t>(inList.size() - 1);
    return inList[std::min(static_cast<uint32_t>(std::min(position, 4.0e9f)), last)];
}

} // namespace Talvesk::dsp
