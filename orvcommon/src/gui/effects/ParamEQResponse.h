#pragma once
// The five-band equaliser editor's arithmetic, free of the component: value tables, the
// logarithmic frequency axis, the biquad of each band and the summed response curve.
//
// Two choices are kept as the product has always shown them, and flagged for the product
// owners: the axis ratio 20000 / 12 is taken in integer arithmetic (1666, so the axis ends at
// 19992 Hz under its "20K" label), and every biquad is designed at a fixed 44100 Hz whatever
// the host's rate.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
namespace ParamEQResponse
{
constexpr double kMinFrequency = 12.0;
constexpr double kMaxFrequency = 20000.0;
constexpr double kAxisRatio = static_cast<double>(20000 / 12);
constexpr double kSampleRate = 44100.0;
constexpr double kDbRange = 30.0;

enum BandKind : int32_t
{
    kLowShelf = 0,
    kPeak = 1,
    kHighShelf = 2,
};

// The kind of band 0 .. 4.
BandKind KindOfBand(int32_t inBand);

// Normalised frequency to Hz through the 11-entry table (20 Hz .. 20 kHz).
double TableFrequency(double inNormalized);
// Hz back to the normalised value; 0 below the table, 1 at its top.
double NormalizedFromTableFrequency(double inHz);
// Normalised gain to dB (-20 .. +20 through the gain factor table).
double GainDb(double inNormalized);
// Normalised Q to Q (1 .. 20); inverted reads 1 - q.
double QValue(double inNormalized, bool inInverted);

// The plot: width and height less the paddings (left 0, bottom 0, right 1, top 1).
struct Plot
{
    double mWidth = 0.0;
    double mHeight = 0.0;

    double PlotWidth() const { return mWidth - 1.0; }
    double PlotHeight() const { return mHeight - 1.0; }
};
// Hz to the pixel column.
double FrequencyToX(const Plot& inPlot, double inHz);
// The pixel column's frequency.
double XToFrequency(const Plot& inPlot, double inX);

struct Biquad
{
    double mB0 = 1.0;
    double mB1 = 0.0;
    double mB2 = 0.0;
    double mA1 = 0.0;
    double mA2 = 0.0;
};
// The band's filter as designed: it attenuates by inGainDb (the display flips the sign).
Biquad DesignBand(BandKind inKind, double inHz, double inGainDb, double inQ);
// |H| of one biquad at inHz (fixed sample rate).
double Magnitude(const Biquad& inFilter, double inHz);

// One band's settings in Hz, dB and Q.
struct Band
{
    double mHz = 1000.0;
    double mGainDb = 0.0;
    double mQ = 1.0;
    bool mOn = false;
};
// The drawn response in dB at inHz: minus the sum of the enabled bands' attenuations.
double ResponseDb(const std::array<Biquad, 5>& inFilters, const std::array<Band, 5>& inBands,
                  double inHz);
// The y of each pixel column from left + 1 up to the 20 kHz column, clamped to the plot and
// smoothed by a centred average of up to five values. outFirstX receives the first column.
std::vector<double> ResponseCurve(const Plot& inPlot, const std::array<Biquad, 5>& inFilters,
                                  const std::array<Band, 5>& inBands, double& outFirstX);
// A dB value to its y pixel (y down).
double DbToY(const Plot& inPlot, double inDb);
// A frequency label: "K" from 1000 Hz on, one decimal shown only when there is one.
std::string FrequencyLabel(double inHz);
} // namespace ParamEQResponse
} // namespace Talvesk::JuceTalveskLib
