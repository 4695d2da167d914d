#pragma once
// Measurements on rendered audio: level, spectrum, pitch, delay, clicks, number health.
#include <cstddef>
#include <span>
#include <vector>

namespace Talvesk::Test
{
double Rms(std::span<const float> inSignal);
double Peak(std::span<const float> inSignal);
double ToDb(double inLinear); // 20 log10, -inf floor at -400 dB
// Magnitude of one frequency by the Goertzel algorithm, normalised so a unit sine reads 1.
double GoertzelMagnitude(std::span<const float> inSignal, double inFrequency, double inSampleRate);
// Magnitude spectrum (Hann window, zero-padded to a power of two, normalised so a unit sine
// whose frequency falls on a bin reads about 1). Bin k is k * sampleRate / fftSize.
struct Spectrum
{
    std::vector<double> mMagnitude;
    double mBinHz = 0.0;
    double FrequencyOfPeak(double inMinHz = 0.0, double inMaxHz = 1e12) const;
    // The lowest local maximum within inWithinDb of the strongest bin of the range: the pitch of
    // a note whose fundamental is not its loudest partial (two beating oscillators, a bright
    // patch). Interpolated like FrequencyOfPeak.
    double FundamentalFrequency(double inMinHz, double inMaxHz, double inWithinDb = 20.0) const;
    double MagnitudeAt(double inHz) const; // nearest bin
};
Spectrum MagnitudeSpectrum(std::span<const float> inSignal, double inSampleRate);
// Power-weighted mean frequency of the magnitude spectrum ("brightness"), 0 for silence.
double SpectralCentroid(std::span<const float> inSignal, double inSampleRate);
// Frequency from upward zero crossings with linear interpolation between samples.
double ZeroCrossingFrequency(std::span<const float> inSignal, double inSampleRate);
// Lag (in samples, 0..inMaxLag) at which inDelayed best matches inReference.
long CrossCorrelationDelay(std::span<const float> inReference, std::span<const float> inDelayed,
                           long inMaxLag);
// Pearson correlation of two channels over their common length (each about its own mean): 1 for
// identical channels, -1 for one the negation of the other, 0 when either is constant.
double InterChannelCorrelation(std::span<const float> inLeft, std::span<const float> inRight);
// Indices of local maxima of |x| above inThreshold, at least inMinDistance apart.
std::vector<size_t> FindPeaks(std::span<const float> inSignal, float inThreshold,
                              size_t inMinDistance = 1);
// Largest |x[n] - x[n-1]|.
double MaxJump(std::span<const float> inSignal);
// Largest |x[n] - 3 x[n-1] + 3 x[n-2] - x[n-3]|: a step or a corner (a slope that changes at
// once) stands out by its own size, while a smooth low tone of amplitude A adds only about
// A (2 pi f / rate)^3.
double MaxThirdDifference(std::span<const float> inSignal);
// A click around an event in dB against a steady note: the largest third difference of
// inAround relative to the peak of inSteady.
double ClickDb(std::span<const float> inAround, std::span<const float> inSteady);
bool AllFinite(std::span<const float> inSignal);
bool AnyDenormal(std::span<const float> inSignal);
// Index of the first sample whose bits differ between two renders, over their common length;
// that length when every sample agrees.
size_t FirstBitDifference(std::span<const float> inA, std::span<const float> inB);
} // namespace Talvesk::Test
