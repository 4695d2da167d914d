/*
 * Evaluates closed-form magnitude or phase formulas at a list of frequencies, one formula set per
 * filter model. The curve functions take a value record, derive their constants once, then fill
 * the output point by point up to the shorter of the two spans, so surplus output entries stay
 * untouched. Frequencies are mostly normalised to w = f / cutoff, and powers of w stand in for
 * complex arithmetic. The small helpers for corners, centres and Q ranges feed the curve functions
 * and the screens that call them. Apart from the constant tables there is no shared state.
 */
#include "jucetalvesklib/src/widgets/filterScreen/FilterResponses.h"
#include "constants/FilterScreenParamNames.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Talvesk::JuceTalveskLib::Widgets::FilterResponse
{
namespace
{
constexpr float kPeakGainFactor = 0.057564627f; // ln(10) / 40
constexpr float kTwoPi = 6.2831855f;

float Square(float inX) { return inX * inX; }

float ClampAudible(float inFrequency) { return std::clamp(inFrequency, 20.0f, 20000.0f); }

// The band-pass of peak Q at w = 1 (the multimode and cluster screens share it).
float BandPassRatio(float inW2, float inQ)
{
    return inW2 / (inQ * (inW2 / Square(inQ) + Square(1.0f - inW2)));
}

// Zero at w = 1 and near 1 far from it; the logarithm of the zero is minus infinity, which
// FilterCurve::PointY places below the axis.
float NotchRatio(float inW2, float inQ)
{
    return Square(inW2 - 1.0f) / (inW2 / Square(inQ) + Square(1.0f - inW2));
}
} // namespace

// Frequencies in Hz, gains in dB and bandwidths in Hz. Formant indexes all three tables with the
// same row and column, so a row must describe the same vowel in each of them.
const FormantTable kFormantFrequencies{{
    {650, 1080, 2650, 2900, 3250},
    {400, 1620, 2400, 2800, 3100},
    {290, 1870, 2800, 3250, 3540},
    {400, 800, 2600, 2800, 3000},
    {202, 1400, 2200, 3800, 5000},
}};
const FormantTable kFormantGains{{
    {0, -6, -7, -8, -22},
    {0, -12, -9, -12, -18},
    {0, -15, -18, -20, -30},
    {0, -10, -12, -12, -26},
    {0, -12, -19, -20, -29},
}};
const FormantTable kFormantBandwidths{{
    {80, 90, 120, 130, 140},
    {40, 80, 100, 120, 120},
    {40, 90, 100, 120, 120},
    {40, 80, 100, 120, 120},
    {40, 60, 100, 120, 120},
}};

float QCurve(float inMin, float inMax, float inPosition)
{
    // The position is bent so that low values get fine control: with 0.5..15, position 0.5 gives
    // about 1.6, not 7.75. Positions 0 and 1 hit the two limits exactly.
    return inMin + (inMax - inMin) * (std::exp(5.0f * inPosition) - 1.0f) / (std::exp(5.0f) - 1.0f);
}

bool MultiMode(const MultiModeValues& inValues, std::span<const float> inFrequencies,
               std::span<float> outValues)
{
    const bool phase = inValues.mFamily == 4;
    const size_t count = std::min(inFrequencies.size(), outValues.size());
    const float q = inValues.mQ;
    for (size_t i = 0; i < count; ++i)
    {
        const float w = inFrequencies[i] / inValues.mCutoff;
        const float w2 = w * w;
        // First-order low-pass (mode 0) and high-pass (mode 4), about -3 dB at the cutoff. They
        // are tested ahead of the family, because the screen gives these modes family 3, which
        // would draw a notch below.
        if (inValues.mMode == 0 || inValues.mMode == 4)
        {
            const float n = inValues.mMode == 0 ? 1.0f : w2;
            outValues[i] = 10.0f * std::log10(n / (w2 + 1.0f));
            continue;
        }
        if (phase)
        {
            // With tan(a) = h / g for one all-pass section, l / m is tan(2a) and the slope 2
            // expression is tan(3a), so slopes 0, 1 and 2 show one, two and three sections in
            // series. The arctangent keeps the result within -pi..pi, so the curve jumps where the
            // phase wraps.
            const float h = w / q;
            const float g = 1.0f - w2;
            const float l = 2.0f * g * h;
            const float m = g * g - h * h;
            if (inValues.mSlope == 1)
                outValues[i] = -2.0f * std::atan(l / m);
            else if (inValues.mSlope == 2)
                outValues[i] = -2.0f * std::atan((m * h + l * g) / (m * g - l * h));
            else
                outValues[i] = -2.0f * std::atan(h / g);
            continue;
        }
        // Squared magnitude of a second-order section: d is the common denominator and n selects
        // the family, with n = 1 for the low-pass. At w = 1 the low-pass and high-pass reach q *
        // q.
        float d = w2 / Square(q) + Square(1.0f - w2);
        float n = 1.0f;
        switch (inValues.mFamily)
        {
        case 1:
            n = w2 * w2;
            break;
        case 2:
            n = w2;
            // The extra factor lowers the band-pass peak from q * q to q.
            d *= q;
            break;
        case 3:
            n = Square(w2 - 1.0f);
            break;
        default:
            break;
        }
        // Identical sections in series add their dB, so two double the factor and three triple it.
        const float k = inValues.mSlope == 1 ? 20.0f : inValues.mSlope == 2 ? 30.0f : 10.0f;
        outValues[i] = k * std::log10(n / d);
    }
    return phase;
}

void Comb(const CombValues& inValues, std::span<const float> inFrequencies,
          std::span<float> outValues)
{
    const size_t count = std::min(inFrequencies.size(), outValues.size());
    const float g = inValues.mGain;
    for (size_t i = 0; i < count; ++i)
    {
        // One turn of the cosine per multiple of the comb frequency. At such a multiple a gain of
        // 0.5 gives 3.5 dB feed-forward and 6 dB feedback.
        const float c = std::cos(kTwoPi * inFrequencies[i] / inValues.mFrequency);
        outValues[i] = inValues.mFeedForward
                           ? 10.0f * std::log10(1.0f + g * g + 2.0f * g * c)
                           : 10.0f * std::log10(1.0f / (1.0f + g * g - 2.0f * g * c));
    }
}

void Formant(const FormantValues& inValues, std::span<const float> inFrequencies,
             std::span<float> outValues)
{
    // The clamp keeps i0 within the five table rows.
    const float vowel = std::clamp(inValues.mVowel, 0.0f, 4.0f);
    const float floorVowel = std::floor(vowel);
    const auto i0 = static_cast<size_t>(floorVowel);
    // Vowel 4 would otherwise ask for row 5. It wraps to row 0, which adds nothing because t is 0
    // there. Vowel 1.25 blends rows 1 and 2, giving a first formant of 400 - 110 * 0.25 = 372.5
    // Hz.
    const size_t i1 = (i0 + 1) % 5;
    const float t = vowel - floorVowel;
    const auto lerp = [&](const FormantTable& inTable, size_t inK)
    { return inTable[i0][inK] + (inTable[i1][inK] - inTable[i0][inK]) * t; };

    std::array<float, 4> centre{};
    std::array<float, 4> amplitude{};
    std::array<float, 4> q{};
    for (size_t k = 0; k < 4; ++k)
    {
        const float fk = lerp(kFormantFrequencies, k);
        centre[k] = inValues.mShift * fk;
        amplitude[k] = std::pow(10.0f, lerp(kFormantGains, k) * 0.05f);
        // Q is centre over bandwidth, taken from the unshifted frequency, so mShift moves the
        // peaks without changing their Q. The first formant of row 0 has 650 / 80 = 8.125 before
        // scaling.
        q[k] = inValues.mQScale * fk / lerp(kFormantBandwidths, k);
    }
    const size_t count = std::min(inFrequencies.size(), outValues.size());
    for (size_t i = 0; i < count; ++i)
    {
        float sum = 0.0f;
        for (size_t k = 0; k < 4; ++k)
        {
            const float w = inFrequencies[i] / centre[k];
            const float w2 = w * w;
            // A band-pass magnitude that equals 1 at its centre, so the peak height is the
            // formant's amplitude. Magnitudes are added without regard to phase.
            sum += amplitude[k] * w / (q[k] * std::sqrt(w2 / Square(q[k]) + Square(1.0f - w2)));
        }
        outValues[i] = 20.0f * std::log10(sum) + 15.0f;
    }
}

void Phaser(const PhaserValues& inValues, std::span<const float> inFrequencies,
            std::span<float> outValues)
{
    const size_t count = std::min(inFrequencies.size(), outValues.size());
    const float fc = inValues.mCutoff;
    const auto stages = static_cast<float>(inValues.mStages);
    for (size_t i = 0; i < count; ++i)
    {
        const float f = inFrequencies[i];
        // Phase of one stage, from pi at 0 Hz through pi / 2 at the cutoff towards 0. Mixing the
        // shifted signal with the dry one cancels where stages * theta is an odd multiple of pi: 4
        // stages give two notches.
        const float theta = std::atan2(2.0f * fc * f, f * f - fc * fc);
        outValues[i] = 10.0f * std::log10(1.0f + std::cos(stages * theta)) - 2.9896998f;
    }
}

// Runs from 2 at resonance 0 down to about 0.036 at 1, so the peak in Tovan stays finite over that
// range.
float TovanDamping(float inResonance) { return (1.0f - inResonance) * 1.9636412f + 0.036358833f; }

void Tovan(const TovanValues& inValues, std::span<const float> inFrequencies,
           std::span<float> outValues)
{
    const float k = TovanDamping(inValues.mResonance);
    const size_t count = std::min(inFrequencies.size(), outValues.size());
    for (size_t i = 0; i < count; ++i)
    {
        const float w = inFrequencies[i] / inValues.mCutoff;
        const float w2 = w * w;
        // Morph 0 gives -1 (low-pass), 1 gives w2 (high-pass) and 0.5 gives (w2 - 1) / 2, a notch.
        // The sign is lost in the square below.
        const float n =
            inValues.mBandPass ? w : inValues.mMorph * w2 + inValues.mMorph - 1.0f;
        outValues[i] = 10.0f * std::log10(n * n / (Square(1.0f - w2) + w2 * k * k));
    }
}

void Varek(const VarekValues& inValues, std::span<const float> inFrequencies,
           std::span<float> outValues)
{
    const float b = std::max(inValues.mCutoff, 20.001f);
    const float e = b * b;
    // Capped at 2 so that the damping d cannot turn negative. An mQ of 1 gives c = 0.75 for type 0
    // and 0.5 for the others.
    const float c = std::min(inValues.mQ * (inValues.mType == 0 ? 0.75f : 0.5f), 2.0f);
    const float d = 2.0f - c;
    const size_t count = std::min(inFrequencies.size(), outValues.size());
    for (size_t i = 0; i < count; ++i)
    {
        const float f = inFrequencies[i];
        const float h = f * f;
        // Type 0 passes high frequencies and type 1 low ones; another type leaves 0, hence minus
        // infinity for the curve.
        float m = 0.0f;
        if (inValues.mType == 0)
            m = std::sqrt(Square((1.0f - c) * h * e + h * h) +
                          Square(((1.0f - c) * h + e) * b * f));
        else if (inValues.mType == 1)
            m = std::sqrt(Square(f * d * e * b) + Square((h - e) * e));
        outValues[i] = 10.0f * std::log10(m / (Square(e - h) + Square(d * f * b)));
    }
}

SurgeonCorners SurgeonCornersOf(const SurgeonValues& inValues)
{
    const float fc = inValues.mCutoff;
    if (inValues.mMode != 2 && inValues.mMode != 3)
        return {fc, fc};
    // Width 50 gives r = 2. With a cutoff of 1000, mode 2 then has its low-pass at 500 and its
    // high-pass at 2000, leaving a gap; mode 3 swaps them so that the two overlap.
    const float r = std::pow(2.0f, inValues.mWidth * 0.02f);
    if (inValues.mMode == 2)
        return {fc / r, fc * r};
    return {fc * r, fc / r};
}

void Surgeon(const SurgeonValues& inValues, std::span<const float> inFrequencies,
             std::span<float> outValues)
{
    if (inValues.mMode < 0 || inValues.mMode > 3)
        return;
    const SurgeonCorners corners = SurgeonCornersOf(inValues);
    const float c4 = Square(Square(corners.mLowPass));
    const float b4 = Square(Square(corners.mHighPass));
    const size_t count = std::min(inFrequencies.size(), outValues.size());
    for (size_t i = 0; i < count; ++i)
    {
        const float f4 = Square(Square(inFrequencies[i]));
        // Each response is 0.5 at its own corner, which the factor 100 below turns into about -30
        // dB.
        const float lp = c4 / (f4 + c4);
        const float hp = f4 / (f4 + b4);
        float selected = lp;
        if (inValues.mMode == 1)
            selected = hp;
        else if (inValues.mMode == 2)
            selected = std::max(lp, hp);
        else if (inValues.mMode == 3)
            selected = hp * lp;
        outValues[i] = 100.0f * std::log10(selected);
    }
}

// Modes 0 and 1 use a linear scale instead of dB, matching the peak formula in Cluster; the pair
// modes 4 and 5 take the default.
ClusterRange ClusterRangeOf(int32_t inMode)
{
    switch (inMode)
    {
    case 0:
    case 1:
        return {-1.0f, 5.0f};
    case 2:
    case 3:
        return {-20.0f, 20.0f};
    case 6:
        return {-60.0f, 10.0f};
    default:
        return {-40.0f, 30.0f};
    }
}

ClusterRange ClusterQRangeOf(int32_t inMode)
{
    switch (inMode)
    {
    case 0:
    case 1:
    case 2:
    case 3:
        return {1.5f, 8.0f};
    case 6:
        return {1.0f, 8.0f};
    default:
        return {1.5f, 5.0f};
    }
}

float ClusterCentre(const ClusterValues& inValues, int32_t inFilter)
{
    const int32_t n = std::clamp(inValues.mFilters, 1, kClusterMaxFilters);
    const auto row = static_cast<size_t>(n - 1);
    const auto column = static_cast<size_t>(std::clamp(inFilter, 0, n - 1));
    const float offset = FilterScreenParamNames::kClusterFilterSpreadPositions[row][column];
    // One filter, or a spread of 0, sits on the cutoff since the power is then 1. With 4 filters
    // and offset * spread = 0.5 the centre is twice the cutoff.
    return ClampAudible(std::pow(static_cast<float>(n), offset * inValues.mSpread) *
                        inValues.mCutoff);
}

SurgeonCorners ClusterPairCorners(const ClusterValues& inValues)
{
    // The constant 0.014 keeps the corners slightly apart at spread 0: a cutoff of 1000 gives
    // about 978 and 1023.
    const float p = inValues.mSpread * 0.793f * 2.0f + 0.014f;
    return {ClampAudible(inValues.mCutoff * std::pow(5.0f, -p)),
            ClampAudible(inValues.mCutoff * std::pow(5.0f, p))};
}

void Cluster(const ClusterValues& inValues, std::span<const float> inFrequencies,
             std::span<float> outValues)
{
    const size_t count = std::min(inFrequencies.size(), outValues.size());
    const float q = inValues.mQ;
    const int32_t mode = inValues.mMode;
    const int32_t n = std::clamp(inValues.mFilters, 1, kClusterMaxFilters);
    std::array<float, kClusterMaxFilters> centres{};
    for (int32_t k = 0; k < n; ++k)
        centres[static_cast<size_t>(k)] = ClusterCentre(inValues, k);

    // Modes 0 to 3 and 6 evaluate a bank of n filters; the rest fall through to the low-pass and
    // high-pass pair.
    if (mode == 2 || mode == 3 || mode == 0 || mode == 1 || mode == 6)
    {
        const float bandK = mode == 2 ? 10.0f : 20.0f;
        const float gain = mode == 0 ? 9.0f : 18.0f;
        // a * a is the gain as an amplitude ratio: 9 dB gives 2.82, so a mode 0 peak is drawn at
        // (2.82 - 1) * 1.05 = 1.91.
        const float a = std::exp(gain * kPeakGainFactor);
        const float a2 = a * a;
        const float scale = mode == 0 ? 1.05f : 0.6f;
        for (size_t i = 0; i < count; ++i)
        {
            float value = 0.0f;
            for (int32_t k = 0; k < n; ++k)
            {
                const float w = inFrequencies[i] / centres[static_cast<size_t>(k)];
                const float w2 = w * w;
                float v = 0.0f;
                if (mode == 6)
                    v = 20.0f * std::log10(NotchRatio(w2, q));
                else if (mode == 2 || mode == 3)
                    v = bandK * std::log10(BandPassRatio(w2, q));
                else
                    v = (std::sqrt((w2 * a2 / Square(q) + Square(1.0f - w2)) /
                                   (w2 / (a2 * Square(q)) + Square(1.0f - w2))) -
                         1.0f) *
                        scale;
                // Notches act in series, so their dB add up. The other modes show the upper
                // envelope, which starts from the first filter because a start at 0 would hide
                // negative dB values.
                if (mode == 6)
                    value += v;
                else
                    value = k == 0 ? v : std::max(value, v);
            }
            outValues[i] = value;
        }
        return;
    }

    // The envelope of a resonant low-pass and high-pass pair; mode 5 doubles the dB of mode 4.
    const SurgeonCorners corners = ClusterPairCorners(inValues);
    const float k = mode == 5 ? 20.0f : 10.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const float wl = inFrequencies[i] / corners.mLowPass;
        const float wh = inFrequencies[i] / corners.mHighPass;
        const float wl2 = wl * wl;
        const float wh2 = wh * wh;
        const float lp = k * std::log10(1.0f / (wl2 / Square(q) + Square(1.0f - wl2)));
        const float hp = k * std::log10(wh2 * wh2 / (wh2 / Square(q) + Square(1.0f - wh2)));
        outValues[i] = std::max(lp, hp);
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets::FilterResponse
