#pragma once
// The pieces the level meters share: the meter curve from a linear amplitude to a position along
// the meter, tick counts of the 40 ms meter timer, the peak strip name derived from a meter
// image, the peak readout text and the two reset-mode tables of the peak readout and the clip
// light. Plain functions, so that they can be checked without a component.
#include <cstdint>
#include <string>

namespace Talvesk::JuceTalveskLib::Widgets
{
// One tick of every meter timer.
inline constexpr int kMeterTickMs = 40;
// Levels at or above this are in the clip zone.
inline constexpr float kClipLevel = 0.999f;

// Piecewise linear in log10(x): 0 dB gives 1, -20 dB 0.5, -30 dB 0.3, -40 dB 0.15, -50 dB 0.075,
// -60 dB 0.05, -70 dB and below 0. Above 0 dB the position exceeds 1 (drawing clamps).
float ToPpmPosition(float inAmplitude);

// trunc(ms x 0.025): 30 ms gives 0 ticks.
int32_t MillisecondsToTicks(double inMs);

// The peak strip of a meter image without an explicit one: with more than one frame the image
// name with the frame count before the extension (meter.png -> meter10.png), or, with
// inBracketForStrips and a ".astr" bundle, the count in brackets after the name
// (meter.astr -> meter.astr[10]); with one frame or none the image itself.
std::string DerivePeakImagePath(const std::string& inImagePath, int32_t inFrameCount,
                                bool inBracketForStrips);

// "-inf" for exactly 0, "CLIP" for exactly 1, else the level in dB with one decimal, " dB" when
// inShowUnit, and a line feed. Printed with "." whatever the process locale.
std::string PeakDisplayText(float inLevel, bool inShowUnit);

// What an item of a "Reset Mode" parameter selects.
struct ResetModeChoice
{
    bool mTimed = false;
    // The reset time; mKeepTime leaves the time held before as it is.
    int32_t mTimeMs = 0;
    bool mKeepTime = false;
};

// The peak readout: 0 no timed reset and time 0; 2 1500 ms; 3 3000 ms; others untimed, time kept.
ResetModeChoice PeakDisplayResetMode(int32_t inItem);
// The clip light: 0 200 ms; 2 1500 ms; 3 3000 ms; others untimed with time 0.
ResetModeChoice ClipResetMode(int32_t inItem);
} // namespace Talvesk::JuceTalveskLib::Widgets
