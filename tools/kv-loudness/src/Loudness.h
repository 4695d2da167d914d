#pragma once
// The loudness of a preset as a listener meets it: the K-weighted momentary loudness (400 ms
// windows every 100 ms, both channels) at its loudest, of a four-note chord and of a low note
// played through the plug-in, with the sample peak of both renders.
#include "tools/kv-loudness/src/PresetRender.h"

#include <span>
#include <string>
#include <vector>

namespace Talvesk::PresetMeasure
{
// The loudest momentary loudness of a stereo signal in LUFS (-inf floored at -200).
double MaxMomentaryLoudness(std::span<const float> inLeft, std::span<const float> inRight,
                            double inRate);

// The chord and the low note of the level reading, and how long each is held.
inline const std::vector<uint8_t> kLevelChord = {48, 55, 60, 64};
inline const std::vector<uint8_t> kLevelLowNote = {36};
inline constexpr double kLevelHoldSeconds = 3.0;

struct LevelReading
{
    double mChordLufs = 0.0;
    double mLowNoteLufs = 0.0;
    // The power mean of the two.
    double mLufs = 0.0;
    // Sample peak of both renders, dBFS.
    double mPeakDb = 0.0;
};

// Plays the chord, then (once it has died away, or after 6 s) the low note, at velocity 100, in
// a session that holds the preset.
LevelReading MeasureLevel(Vst3Host::CHostSession& ioSession, double inRate);

// The median of inValues (the mean of the middle two for an even count); 0 for none.
double Median(std::vector<double> inValues);

// Normalised value of the master volume (exponential curve of shape -3 over -60..0 dB) for a
// level in dB, and back. Levels above 0 dB give values above 1.
double MasterVolumeDb(double inNormalised);
double MasterVolumeNormalised(double inDb);
} // namespace Talvesk::PresetMeasure
