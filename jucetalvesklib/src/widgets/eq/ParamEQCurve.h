#pragma once
// The numbers of the older four-band parametric EQ display: its axis (on the integer ratio of
// its frequency range), the band values read through fixed tables, the bilinear biquads at a
// fixed 44100 Hz and the level they sum to.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Talvesk::JuceTalveskLib::Widgets::ParamEQCurve
{
inline constexpr std::array<float, 11> kFrequencyTable{20.0f, 130.105f, 319.81f, 661.677f,
                                                         1204.197f, 2018.0f, 3242.058f, 5129.896f,
                                                         8095.801f, 12761.026f, 20000.0f};
inline constexpr std::array<float, 19> kGainTable{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f,
                                                    0.8f, 0.9f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f,
                                                    6.0f, 7.0f, 8.0f, 9.0f, 10.0f};
inline constexpr std::array<float, 6> kQTable{1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 20.0f};
inline constexpr double kSampleRate = 44100.0;
inline constexpr float kLevelSpan = 40.0f;

struct Axis
{
    int32_t mMinFreq = 12;
    int32_t mMaxFreq = 20000;
    int32_t mLeft = 35;
    int32_t mRight = 10;
    int32_t mTop = 5;
    int32_t mBottom = 14;
    int32_t mWidth = 0;
    int32_t mHeight = 0;

    int32_t Ratio() const { return mMaxFreq / mMinFreq; }
    int32_t PlotWidth() const { return mWidth - mLeft - mRight; }
    int32_t UsableHeight() const { return mHeight - mTop - mBottom; }
    // x of a frequency, floored.
    float X(float inFrequency) const;
    float ColumnFrequency(int32_t inColumn) const;
    // y of a level in dB, clamped to the plot unless told otherwise.
    float Y(float inLevel, bool inClamp = true) const;
};

// Margins: with the grid 35 left, 14 bottom, the point size right and half of it on top.
Axis MakeAxis(int32_t inMinFreq, int32_t inMaxFreq, bool inGrid, int32_t inPointSize,
              int32_t inWidth, int32_t inHeight);

// A band's frequency range in force: 0 <= min < max.
struct BandRange
{
    int32_t mMin = -1;
    int32_t mMax = -1;
    bool InForce() const { return mMin >= 0 && mMin < mMax; }
};

float BandFrequency(float inNormalized, int32_t inMinFreq, int32_t inMaxFreq, BandRange inRange);
float NormalizedFromX(float inX, const Axis& inAxis, BandRange inRange);
float GainDb(float inNormalized);
float QValue(float inNormalized);

struct Biquad
{
    std::array<double, 3> mB{1.0, 0.0, 0.0};
    std::array<double, 3> mA{1.0, 0.0, 0.0};
    double MagnitudeDb(double inFrequency) const;
};
enum BandKind : int32_t
{
    kLowShelf = 0,
    kPeak = 1,
    kHighShelf = 2,
};
// inRatio is the axis's integer ratio (the peaks' bandwidth follows it).
Biquad MakeBand(BandKind inKind, double inFrequency, double inGainDb, double inQ, int32_t inRatio);

// Why attributes cannot make a display (divisions by zero, tables read out of range), or none.
std::optional<std::string> CheckAttributes(int32_t inMinFreq, int32_t inMaxFreq, int32_t inDbLines,
                                           int32_t inFreqLines, size_t inParamCount);

// A grid label: v / 1000 with "K" from 1000 on, cut to one decimal, shown without ".0".
std::string Label(float inValue);
} // namespace Talvesk::JuceTalveskLib::Widgets::ParamEQCurve
