#pragma once
// The response curves of the filter screens as plain functions of the screens' values: one
// value per frequency (dB, or radians for the all-pass phase). The screens copy their values
// into these records on the render thread and call the function for the whole grid.
#include <array>
#include <cstdint>
#include <span>

namespace Talvesk::JuceTalveskLib::Widgets::FilterResponse
{
// Q = min + (max - min) * (e^(5p) - 1) / (e^5 - 1) of a resonance position p in 0..1.
float QCurve(float inMin, float inMax, float inPosition);

struct MultiModeValues
{
    int32_t mMode = 1;
    int32_t mFamily = 0;
    int32_t mSlope = 0;
    float mCutoff = 1.0f;
    // The Q of the family: the curve's Q for the all-pass family, else per the screen's setting.
    float mQ = 1.0f;
};
// Returns whether the values are phases (all-pass family).
bool MultiMode(const MultiModeValues& inValues, std::span<const float> inFrequencies,
               std::span<float> outValues);

struct CombValues
{
    float mFrequency = 0.0f;
    float mGain = 0.0f;
    bool mFeedForward = false;
};
void Comb(const CombValues& inValues, std::span<const float> inFrequencies,
          std::span<float> outValues);

// The vowel tables: five vowels by five formants (the fifth formant is not drawn).
using FormantTable = std::array<std::array<float, 5>, 5>;
extern const FormantTable kFormantFrequencies;
extern const FormantTable kFormantGains;
extern const FormantTable kFormantBandwidths;

struct FormantValues
{
    float mShift = 0.0f;
    float mQScale = 0.0f;
    float mVowel = 0.0f;
};
void Formant(const FormantValues& inValues, std::span<const float> inFrequencies,
             std::span<float> outValues);

struct PhaserValues
{
    float mCutoff = 1.0f;
    int32_t mStages = 0;
};
void Phaser(const PhaserValues& inValues, std::span<const float> inFrequencies,
            std::span<float> outValues);

struct TovanValues
{
    float mCutoff = 1.0f;
    float mResonance = 1.0f;
    bool mBandPass = false;
    float mMorph = 0.0f;
};
// The damping of a resonance value.
float TovanDamping(float inResonance);
void Tovan(const TovanValues& inValues, std::span<const float> inFrequencies,
           std::span<float> outValues);

struct VarekValues
{
    float mCutoff = 1.0f;
    float mQ = 1.0f;
    int32_t mType = 1;
};
void Varek(const VarekValues& inValues, std::span<const float> inFrequencies,
           std::span<float> outValues);

struct SurgeonValues
{
    float mCutoff = 1.0f;
    int32_t mMode = 0;
    float mWidth = 0.5f;
};
struct SurgeonCorners
{
    float mLowPass = 0.0f;
    float mHighPass = 0.0f;
};
SurgeonCorners SurgeonCornersOf(const SurgeonValues& inValues);
// Points of a mode outside the table keep the value they arrive with.
void Surgeon(const SurgeonValues& inValues, std::span<const float> inFrequencies,
             std::span<float> outValues);

inline constexpr int32_t kClusterMaxFilters = 5;
struct ClusterValues
{
    float mCutoff = 1.0f;
    float mQ = 1.0f;
    int32_t mMode = 6;
    int32_t mFilters = 1;
    float mSpread = 0.0f;
};
struct ClusterRange
{
    float mMin = -40.0f;
    float mMax = 30.0f;
};
ClusterRange ClusterRangeOf(int32_t inMode);
// The (min, max) of the Q curve of a mode.
ClusterRange ClusterQRangeOf(int32_t inMode);
// Centre of filter k of the bank; the count is clamped to 1..5.
float ClusterCentre(const ClusterValues& inValues, int32_t inFilter);
// The low-pass and high-pass corners of the pair modes.
SurgeonCorners ClusterPairCorners(const ClusterValues& inValues);
void Cluster(const ClusterValues& inValues, std::span<const float> inFrequencies,
             std::span<float> outValues);
} // namespace Talvesk::JuceTalveskLib::Widgets::FilterResponse
