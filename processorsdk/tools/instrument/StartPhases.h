#pragma once
// Start phases of the sixteen voices' oscillators: of 256 draws from the engine's random source,
// the one whose unison stacks start nearest their average level. A single draw can start a stack
// 6 dB off (harmonics summing by chance more or less in phase for the first beats).
//
// Every engine runs this search at construction. Counting every draw with the library's sine,
// cosine and logarithm cost about 1.3 M instructions per engine, and most draws lose, so each
// draw is first screened with an estimate of the same sum from small tables shared by the
// process: one that surely cannot beat the best so far is dropped, every other is counted exactly
// as before. The estimate stays within kStackEstimateError of the exact sum, a tenth of the
// screen's margin, so the chosen draw is the same bit for bit.
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"

#include <array>
#include <cstdint>

namespace Talvesk::Processor
{
inline constexpr uint32_t kStartPhaseVoices = 16;
using VoicePhases = std::array<std::array<float, 2>, kStartPhaseVoices>;

// How far the low harmonics of every unison stack (voices 0 to U - 1, U from 2 to 8) started at
// inPhases lie from the power they have on average once the detune has moved the phases apart:
// the sum of squared log ratios, the fundamental weighted most. The count stops as soon as it
// reaches inBound (such a draw cannot win) and gives the sum reached.
double StackDeviation(const VoicePhases& inPhases, double inBound);

// The same sum from table phasors and logarithms, counted in the same order and stopped the same
// way. Within kStackEstimateError of StackDeviation at every point of the count (the worst case
// is a stack that cancels, where the ratio's error is largest). Thread-safe.
double EstimateStackDeviation(const VoicePhases& inPhases, double inBound);
inline constexpr double kStackEstimateError = 1e-4;

// True when the estimate shows that inPhases cannot beat a best sum of inBest: its exact sum is
// surely at or past it. False for an infinite inBest.
bool ScreenDrops(const VoicePhases& inPhases, double inBest);

// The search; inScreen false counts every draw exactly (the reference the screen must match).
VoicePhases DrawStartPhases(dsp::XorShift32& ioRandom, bool inScreen = true);
} // namespace Talvesk::Processor
