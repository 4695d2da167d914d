#pragma once
// Start phases of the sixteen voices' oscillators: of 256 draws from the engine's random source,
// the one whose unison stacks start nearest their average level. A single draw can start a stack
// 6 dB off (harmonics summing by chance more or less in phase for the first beats).
//
// Every engine runs this search at construction. Counting every draw with the library's sine,
// cosine and logarithm cost about 1.3 M instructions per engine, and most draws lose, so each
// draw is first screened with an estimate of the same sum from small tables shared by the
// process: one that surely cannot beat the best so far is dropped, one that surely beats it
// becomes the best on its estimate alone, and only a draw too close to the best to call is
// counted exactly (with the best, counted once). The estimate stays within kStackEstimateError
// of the exact sum, a tenth of the screen's margin, so the chosen draw is the same bit for bit.
// The estimate reads a draw's 24 bits as they come from the source, so a draw is turned into
// phases only when it becomes the best, and the voices past the stacks are only stepped over.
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

// The same sum from table phasors and logarithms, two at a time, stopped after a pair of voices
// once it reaches inBound: a stopped sum is at or past inBound and at most the whole. The whole
// is within kStackEstimateError of StackDeviation (the worst case is a stack that cancels, where
// the ratio's error is largest). Thread-safe.
double EstimateStackDeviation(const VoicePhases& inPhases, double inBound);
inline constexpr double kStackEstimateError = 1e-4;

// True when the estimate shows that inPhases cannot beat a best sum of inBest: its exact sum is
// surely at or past it. False for an infinite inBest.
bool ScreenDrops(const VoicePhases& inPhases, double inBest);

// Estimates this far apart order their exact sums the same way: ten times the estimate's error.
inline constexpr double kStartPhaseMargin = 10.0 * kStackEstimateError;

// What the estimates of a draw and of the best so far tell of their exact sums: the draw surely
// loses (its sum at or past the best's), surely wins (below it), or the two are too close to call
// (within inMargin, which must be kStartPhaseMargin or more). An infinite best (no draw yet) loses
// to every finite estimate.
enum class EstimateVerdict
{
    kLoses,
    kWins,
    kTooClose
};
EstimateVerdict CompareEstimates(double inEstimate, double inBestEstimate,
                                 double inMargin = kStartPhaseMargin);

// The search; inScreen false counts every draw exactly (the reference the screen must match). A
// wider inMargin leaves more draws to the exact count and chooses the same.
VoicePhases DrawStartPhases(dsp::XorShift32& ioRandom, bool inScreen = true,
                            double inMargin = kStartPhaseMargin);
} // namespace Talvesk::Processor
