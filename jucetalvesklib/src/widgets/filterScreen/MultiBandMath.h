#pragma once
// The numbers of the multiband equaliser display: analogue-prototype band magnitudes, the
// column frequencies with their grid, and the pixel positions of the response and the points.
#include <cstdint>
#include <vector>

#include "jucetalvesklib/src/widgets/filterScreen/FrequencyAxis.h"

namespace Talvesk::JuceTalveskLib::Widgets::MultiBandMath
{
enum BandType : int32_t
{
    kLowShelf = 0,
    kHighShelf = 1,
    kPeak = 2,
};

// 10 Hz to 30 kHz.
inline constexpr FrequencyAxis kAxis{10.0f, 30000.0f, 1.0f, 3.4771214f};
inline constexpr float kGainMin = -15.0f;
inline constexpr float kGainMax = 15.0f;

// Linear magnitude of one band at a column frequency; 1 for an unknown type.
float BandMagnitude(int32_t inType, float inBandFrequency, float inGainDb, float inQ,
                    float inFrequency);

struct Columns
{
    std::vector<float> mFrequencies;
    std::vector<int32_t> mMinor;
    std::vector<int32_t> mMajor;
};
Columns MakeColumns(int32_t inWidth);

// The y pixel of a summed linear magnitude (limited below to -120 dB).
float ResponseY(float inMagnitude, int32_t inHeight);

// The centre of a band's point.
float PointX(float inFrequency, int32_t inWidth);
float PointY(float inGainDb, int32_t inHeight);
} // namespace Talvesk::JuceTalveskLib::Widgets::MultiBandMath
