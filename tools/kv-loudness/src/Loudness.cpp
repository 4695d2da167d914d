/*
 * Turns rendered notes into loudness and peak figures, and maps the master volume between dB and
 * its normalised value. MaxMomentaryLoudness filters each channel, adds the squares of both and
 * looks for the window with the highest mean. MeasureLevel feeds it two renders made one after the
 * other in the same session and joins the results as powers.
 */
#include "tools/kv-loudness/src/Loudness.h"

#include "testsupport/src/dsp/Analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Talvesk::PresetMeasure
{
namespace
{
// A second-order filter section whose z1 and z2 carry over from sample to sample, so every stage
// of every channel needs its own instance. With the default coefficients it passes the input
// unchanged.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;
    double Process(double inX)
    {
        const double y = b0 * inX + z1;
        // z1 takes the old z2, so it has to be updated first.
        z1 = b1 * inX - a1 * y + z2;
        z2 = b2 * inX - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting (a +4 dB shelf above about 1.7 kHz, a high-pass near
// 38 Hz) from their analogue prototypes, so that any sample rate gets the same curve.
std::vector<double> KWeighted(std::span<const float> inSignal, double inRate)
{
    Biquad shelf;
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(std::numbers::pi * f0 / inRate);
        const double vh = std::pow(10.0, gainDb / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / q + k * k) / a0;
    }
    Biquad highPass;
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(std::numbers::pi * f0 / inRate);
        const double a0 = 1.0 + k / q + k * k;
        // The numerator is not divided by a0, so the gain at the top of the band is a0 rather than
        // 1: about 1.005 (0.04 dB) at 48 kHz.
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        highPass.a2 = (1.0 - k / q + k * k) / a0;
    }
    std::vector<double> out(inSignal.size());
    for (size_t i = 0; i < inSignal.size(); ++i)
        out[i] = highPass.Process(shelf.Process(static_cast<double>(inSignal[i])));
    return out;
}

// Averages powers rather than decibels, so the louder value dominates: -20 and -10 give about
// -12.6, not -15.
double PowerMeanDb(double inA, double inB)
{
    return 10.0 * std::log10((std::pow(10.0, inA / 10.0) + std::pow(10.0, inB / 10.0)) / 2.0);
}
} // namespace

double MaxMomentaryLoudness(std::span<const float> inLeft, std::span<const float> inRight,
                            double inRate)
{
    const std::vector<double> left = KWeighted(inLeft, inRate);
    const std::vector<double> right = KWeighted(inRight, inRate);
    const size_t frames = std::min(left.size(), right.size());
    const auto window = static_cast<size_t>(0.4 * inRate);
    const auto hop = static_cast<size_t>(0.1 * inRate);
    // Running totals: energy[i] covers the frames before i, so one subtraction gives the sum of a
    // window.
    std::vector<double> energy(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i)
        energy[i + 1] = energy[i] + left[i] * left[i] + right[i] * right[i];
    double loudest = 0.0;
    for (size_t start = 0; start + window <= frames; start += hop)
        loudest = std::max(loudest,
                           (energy[start + window] - energy[start]) / static_cast<double>(window));
    // The offset cancels the gain of the weighting near 1 kHz: a sine of amplitude 0.1 in both
    // channels has a summed mean square of 0.01 and reads -20. A signal shorter than one window
    // leaves loudest at 0, which has no logarithm, and reads -200.
    return loudest > 0.0 ? std::max(-0.691 + 10.0 * std::log10(loudest), -200.0) : -200.0;
}

LevelReading MeasureLevel(Vst3Host::CHostSession& ioSession, double inRate)
{
    LevelReading reading;
    double peak = 0.0;
    for (const auto* notes : {&kLevelChord, &kLevelLowNote})
    {
        NotePlay play;
        play.mNotes = *notes;
        play.mHoldSeconds = kLevelHoldSeconds;
        play.mMaxReleaseSeconds = 6.0;
        const NoteRender render = PlayNotes(ioSession, inRate, play);
        const double lufs = MaxMomentaryLoudness(render.mLeft, render.mRight, inRate);
        (notes == &kLevelChord ? reading.mChordLufs : reading.mLowNoteLufs) = lufs;
        peak = std::max({peak, Test::Peak(render.mLeft), Test::Peak(render.mRight)});
    }
    reading.mLufs = PowerMeanDb(reading.mChordLufs, reading.mLowNoteLufs);
    reading.mPeakDb = Test::ToDb(peak);
    return reading;
}

double Median(std::vector<double> inValues)
{
    if (inValues.empty())
        return 0.0;
    std::sort(inValues.begin(), inValues.end());
    const size_t half = inValues.size() / 2;
    return inValues.size() % 2 == 1 ? inValues[half] : (inValues[half - 1] + inValues[half]) / 2.0;
}

double MasterVolumeDb(double inNormalised)
{
    return -60.0 + 60.0 * std::expm1(-3.0 * inNormalised) / std::expm1(-3.0);
}

// Solves the curve of MasterVolumeDb for its argument. The logarithm is finite only for inDb below
// about 3.14.
double MasterVolumeNormalised(double inDb)
{
    return std::log1p((inDb + 60.0) / 60.0 * std::expm1(-3.0)) / -3.0;
}
} // namespace Talvesk::PresetMeasure
