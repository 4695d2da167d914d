#pragma once
// The oscilloscope's arithmetic: a time base that shows whole cycles of every playing note, the
// trigger search, and the four-point resampling of one window onto the pixel columns.
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::Widgets
{
// Longest time base shown, in seconds.
inline constexpr float kMaxScopePeriod = 0.08f;

// The period (seconds) that holds whole cycles of every frequency above 0, at most 0.08 s; the
// previous period when there is none.
float ScopePeriod(const std::vector<float>& inFrequencies, float inPrevious);

// Fractional index of the trigger crossing at or after inStart: a rising crossing of the level
// (the middle of the range when the samples stay on one side of zero, else 0), a falling one
// for a level below zero. Falls back to the first two samples, then 0.
float FindTrigger(const float* inSamples, int64_t inCount, int64_t inStart);

// Level the trigger crosses.
float TriggerLevel(const float* inSamples, int64_t inCount);

// inColumns values from inSamples starting at inPosition, inWindow samples across; samples at
// or beyond inWindow + inPosition (and before 0) count as 0.
void ResampleWindow(const float* inSamples, int64_t inCount, float inPosition, int64_t inWindow,
                    std::vector<float>& ioColumns);

// The value with six decimals and a "." whatever the process locale ("44100.000000").
std::string FixedSixDecimals(float inValue);
} // namespace Talvesk::JuceTalveskLib::Widgets
