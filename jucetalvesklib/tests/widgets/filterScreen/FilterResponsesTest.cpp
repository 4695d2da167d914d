/*
 * Compares the response curves of several filter models with formulas worked out separately in
 * double precision. A curve function takes its settings, a span of frequencies and a span of the
 * same length that it fills, mostly with levels in decibels. The expected values largely come from
 * complex transfer functions at s = j w, with w the frequency divided by the cutoff. Cascaded
 * sections multiply, so their levels add, and many tolerances grow with the level because the
 * curves are computed in float.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "jucetalvesklib/src/widgets/filterScreen/FilterResponses.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace R = FilterResponse;
using Complex = std::complex<double>;

// Evaluates a curve at one frequency. The result starts at 0, so a curve that writes nothing reads
// as 0.
float One(const std::function<void(std::span<const float>, std::span<float>)>& inCurve, float inF)
{
    const std::vector<float> f{inF};
    std::vector<float> v(1, 0.0f);
    inCurve(f, v);
    return v[0];
}

// std::norm is the squared magnitude, so the factor 10 gives the usual 20 log10 of the amplitude.
// A zero response becomes minus infinity.
double Db2(Complex inH) { return 10.0 * std::log10(std::norm(inH)); }

// Second-order sections in s = j w (cutoff 1).
Complex Section(int inFamily, double inW, double inQ)
{
    const Complex s(0.0, inW);
    // At w = 1 the terms s * s and 1 cancel and leave j / Q. Low-pass and high-pass then have the
    // gain Q, the band-pass 1 and the notch 0.
    const Complex d = s * s + s / inQ + 1.0;
    // Family 1 is high-pass, 2 band-pass, 3 notch and 4 all-pass; other numbers fall through to
    // low-pass.
    switch (inFamily)
    {
    case 1:
        return s * s / d;
    case 2:
        return (s / inQ) / d;
    case 3:
        return (s * s + 1.0) / d;
    case 4:
        return (s * s - s / inQ + 1.0) / d;
    default:
        return 1.0 / d;
    }
}

TEST(FilterResponseTest, QCurveIsTheExponentialOfCurvatureFive)
{
    EXPECT_FLOAT_EQ(R::QCurve(0.5f, 15.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(R::QCurve(0.5f, 15.0f, 1.0f), 15.0f);
    // The curve starts slowly: halfway along it has covered only about 7.6 percent of the range,
    // which gives roughly 1.6 between 0.5 and 15.
    EXPECT_NEAR(R::QCurve(0.5f, 15.0f, 0.5f),
                0.5 + 14.5 * (std::exp(2.5) - 1.0) / (std::exp(5.0) - 1.0), 1e-5);
}

TEST(FilterResponseTest, MultiModeMagnitudesMatchTheCascadedSections)
{
    struct Case
    {
        int mMode;
        int mFamily;
        // One less than the number of equal sections in the cascade, so 2 means three sections.
        int mSlope;
        float mQ;
    };
    const Case cases[] = {
        {1, 0, 0, 0.707f}, {2, 0, 1, 3.0f},  {3, 0, 2, 1.2f},  {5, 1, 0, 0.9f},
        {6, 1, 1, 5.0f},   {7, 1, 2, 0.6f},  {8, 2, 0, 4.0f},  {9, 2, 1, 2.0f},
        {10, 2, 2, 9.0f},  {11, 3, 0, 1.0f}, {12, 3, 1, 2.5f}, {13, 3, 2, 0.8f},
        // A family outside the table draws a low-pass; a slope outside it one section.
        {1, 7, 0, 2.0f},   {1, 0, 5, 2.0f},
    };
    const float cutoff = 1000.0f;
    const std::vector<float> f{31.0f, 250.0f, 700.0f, 1300.0f, 4000.0f, 15000.0f};
    for (const Case& c : cases)
    {
        std::vector<float> v(f.size(), 0.0f);
        const bool phase =
            R::MultiMode({c.mMode, c.mFamily, c.mSlope, cutoff, c.mQ}, f, v);
        // False means that the values are levels; the all-pass modes return true and give a phase.
        EXPECT_FALSE(phase);
        const int family = c.mFamily > 3 ? 0 : c.mFamily;
        const int sections = c.mSlope >= 0 && c.mSlope <= 2 ? c.mSlope + 1 : 1;
        for (size_t i = 0; i < f.size(); ++i)
        {
            const double w = f[i] / cutoff;
            // Equal sections in a row multiply their gains, so the level of one is taken as many
            // times as there are sections.
            double expected = sections * Db2(Section(family, w, c.mQ));
            // The band-pass gets an extra 10 log10(Q) per section, because Section itself peaks at
            // 1. With Q 4 that is about 6 dB for one section.
            if (family == 2)
                expected += sections * 10.0 * std::log10(double(c.mQ));
            EXPECT_NEAR(v[i], expected, 2e-3 * std::max(1.0, std::abs(expected)))
                << "mode " << c.mMode << " family " << c.mFamily << " f " << f[i];
        }
    }
}

TEST(FilterResponseTest, MultiModeAtTheCutoff)
{
    const std::vector<float> f{440.0f};
    std::vector<float> v(1);
    R::MultiMode({8, 2, 0, 440.0f, 6.0f}, f, v);
    // At the cutoff the section contributes 0 dB, so only the Q term remains: 7.78 dB for Q 6, and
    // three times that for three sections.
    EXPECT_NEAR(v[0], 10.0f * std::log10(6.0f), 1e-4);
    R::MultiMode({10, 2, 2, 440.0f, 6.0f}, f, v);
    EXPECT_NEAR(v[0], 30.0f * std::log10(6.0f), 1e-4);
    R::MultiMode({11, 3, 0, 440.0f, 6.0f}, f, v);
    // At exactly the cutoff the notch numerator is zero. The curve passes on minus infinity
    // without a floor, so whoever draws it has to cope with that.
    EXPECT_EQ(v[0], -std::numeric_limits<float>::infinity());
}

TEST(FilterResponseTest, FirstOrderModesIgnoreFamilySlopeAndQ)
{
    const std::vector<float> f{100.0f, 1000.0f, 8000.0f};
    // Modes 0 and 4 are the first-order low-pass and high-pass. The slope of 2 and the Q of 12
    // passed below would change the result clearly if they were used.
    for (int mode : {0, 4})
        for (int family : {0, 2, 3})
        {
            std::vector<float> v(f.size());
            EXPECT_FALSE(R::MultiMode({mode, family, 2, 1000.0f, 12.0f}, f, v));
            for (size_t i = 0; i < f.size(); ++i)
            {
                const Complex s(0.0, double(f[i]) / 1000.0);
                const Complex h = mode == 0 ? 1.0 / (s + 1.0) : s / (s + 1.0);
                EXPECT_NEAR(v[i], Db2(h), 1e-3);
            }
        }
}

TEST(FilterResponseTest, AllPassIsThePhaseOfTheCascadeWrappedIntoOneTurn)
{
    // The cutoff itself is left out: there a single all-pass section equals -1, whose phase lies
    // right on the border between pi and -pi.
    const std::vector<float> f{50.0f, 500.0f, 900.0f, 1100.0f, 2000.0f, 9000.0f};
    for (int slope : {0, 1, 2})
    {
        std::vector<float> v(f.size());
        EXPECT_TRUE(R::MultiMode({14 + slope, 4, slope, 1000.0f, 0.8f}, f, v));
        for (size_t i = 0; i < f.size(); ++i)
        {
            const Complex h = std::pow(Section(4, double(f[i]) / 1000.0, 0.8), slope + 1);
            // Both ends are excluded, so the curve has to wrap before it reaches half a turn.
            EXPECT_GT(v[i], -std::numbers::pi);
            EXPECT_LT(v[i], std::numbers::pi);
            // Two wrapped phases can differ by whole turns and still mean the same angle, so the
            // difference in turns has to be an integer, not zero.
            const double turns = (double(v[i]) - std::arg(h)) / (2.0 * std::numbers::pi);
            EXPECT_NEAR(turns, std::round(turns), 1e-4) << "slope " << slope << " f " << f[i];
        }
    }
}

TEST(FilterResponseTest, CombFormsAgainstTheirDelayLines)
{
    const float combF = 300.0f;
    // At 300 and 600 Hz the delayed signal comes back in phase, at 150 and 450 Hz inverted, so
    // both peaks and dips are covered.
    const std::vector<float> f{20.0f, 150.0f, 300.0f, 450.0f, 600.0f, 1234.0f};
    // A gain of zero has to give a flat line in both forms. Feedback gains stay below 1 in size,
    // which keeps the divisor 1 - g z away from zero.
    for (float g : {0.0f, 0.5f, -0.7f, 0.99f})
        for (bool forward : {false, true})
        {
            std::vector<float> v(f.size());
            R::Comb({combF, g, forward}, f, v);
            for (size_t i = 0; i < f.size(); ++i)
            {
                // One pass through the delay turns the phase by f / combF turns, so the pattern
                // repeats with each multiple of the comb frequency.
                const Complex z = std::polar(1.0, -2.0 * std::numbers::pi * double(f[i] / combF));
                const Complex h = forward ? 1.0 + double(g) * z : 1.0 / (1.0 - double(g) * z);
                EXPECT_NEAR(v[i], Db2(h), 2e-3 * std::max(1.0, std::abs(Db2(h))));
                if (g == 0.0f)
                {
                    EXPECT_NEAR(v[i], 0.0f, 1e-6);
                }
            }
        }
    // Feedback peaks sit at multiples of the comb frequency.
    EXPECT_NEAR(One([](auto fs, auto vs) { R::Comb({300.0f, 0.9f, false}, fs, vs); }, 600.0f),
                10.0 * std::log10(1.0 / (0.1 * 0.1)), 1e-2);
    // Before the frequency is known nothing is a number.
    EXPECT_TRUE(std::isnan(One([](auto fs, auto vs) { R::Comb({0.0f, 0.5f, false}, fs, vs); }, 0.0f)));
}

// Works out a vowel from four band-passes. Their magnitudes are added, not their complex values,
// so the formants cannot cancel each other by phase; 15 dB is added to the sum.
double FormantDirect(double inShift, double inQScale, int inVowelRow, double inF)
{
    // Rows are vowels and columns are formants in the three tables: centre in Hz, gain in dB and
    // bandwidth in Hz.
    const double freq[5][4] = {{650, 1080, 2650, 2900},
                               {400, 1620, 2400, 2800},
                               {290, 1870, 2800, 3250},
                               {400, 800, 2600, 2800},
                               {202, 1400, 2200, 3800}};
    const double gain[5][4] = {{0, -6, -7, -8},
                               {0, -12, -9, -12},
                               {0, -15, -18, -20},
                               {0, -10, -12, -12},
                               {0, -12, -19, -20}};
    const double bw[5][4] = {{80, 90, 120, 130},
                             {40, 80, 100, 120},
                             {40, 90, 100, 120},
                             {40, 80, 100, 120},
                             {40, 60, 100, 120}};
    double sum = 0.0;
    for (int k = 0; k < 4; ++k)
    {
        // Q is centre over bandwidth, 650 / 80 = 8.125 for the first entry. It uses the centre
        // before the shift, so shifting moves a formant without changing its Q.
        const double q = inQScale * freq[inVowelRow][k] / bw[inVowelRow][k];
        // A band-pass section of peak 1, taken by its magnitude.
        const Complex s(0.0, inF / (inShift * freq[inVowelRow][k]));
        // At its own centre a section has magnitude 1, so a formant adds its table gain there, for
        // instance 0.5 for -6 dB.
        sum += std::pow(10.0, gain[inVowelRow][k] / 20.0) * std::abs((s / q) / (s * s + s / q + 1.0));
    }
    return 20.0 * std::log10(sum) + 15.0;
}

TEST(FilterResponseTest, FormantVowelsAndShift)
{
    const std::vector<float> f{100.0f, 402.0f, 650.0f, 1500.0f, 2800.0f, 6000.0f};
    struct Case
    {
        float mShift;
        float mQScale;
        float mVowel;
        int mRow;
    };
    // Whole vowel numbers fall exactly on a table row, so no blending between rows enters the
    // comparison.
    for (const Case c : {Case{1.0f, 1.0f, 0.0f, 0}, Case{1.0f, 2.0f, 3.0f, 3},
                         Case{1.5f, 0.5f, 4.0f, 4}, Case{2.0f, 1.0f, 2.0f, 2}})
    {
        std::vector<float> v(f.size());
        R::Formant({c.mShift, c.mQScale, c.mVowel}, f, v);
        for (size_t i = 0; i < f.size(); ++i)
            EXPECT_NEAR(v[i], FormantDirect(c.mShift, c.mQScale, c.mRow, f[i]), 2e-3)
                << "vowel " << c.mVowel << " f " << f[i];
    }
    // The midpoint of rows 2 and 3: formant 0 halfway between 290 and 400 Hz at full height.
    std::vector<float> mid(1);
    const std::vector<float> at{345.0f};
    R::Formant({1.0f, 1.0f, 2.5f}, at, mid);
    std::vector<float> neighbour(1);
    // 15 Hz below the blended centre, where the level has to be lower already.
    const std::vector<float> off{330.0f};
    R::Formant({1.0f, 1.0f, 2.5f}, off, neighbour);
    EXPECT_GT(mid[0], neighbour[0]);
    // A shift of 2 doubles the centres and keeps the Q: the curve moves one octave.
    const std::vector<float> octave{200.0f, 800.0f, 1300.0f, 5600.0f};
    // Half of each frequency above, so the pairs compare 200 with 100 Hz up to 5600 with 2800 Hz.
    // The vowel 1.3 lies between rows, so the blending is covered as well.
    const std::vector<float> base{100.0f, 400.0f, 650.0f, 2800.0f};
    std::vector<float> shifted(4);
    std::vector<float> plain(4);
    R::Formant({2.0f, 1.0f, 1.3f}, octave, shifted);
    R::Formant({1.0f, 1.0f, 1.3f}, base, plain);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(shifted[i], plain[i], 1e-3);
}

TEST(FilterResponseTest, PhaserPeaksAndNotches)
{
    // 3.0103 - 2.9897 leaves about 0.02 dB, the height the peaks reach in place of exactly 0.
    const float peak = 10.0f * std::log10(2.0f) - 2.9896998f;
    const auto at = [](int inStages, float inF)
    { return One([&](auto fs, auto vs) { R::Phaser({1000.0f, inStages}, fs, vs); }, inF); };
    // Two stages: one notch at the cutoff, flat peaks far away.
    EXPECT_LT(at(2, 1000.0f), -60.0f);
    EXPECT_NEAR(at(2, 1.0f), peak, 1e-3);
    // Four stages: a peak at the cutoff, notches where the phase is an odd quarter turn.
    EXPECT_NEAR(at(4, 1000.0f), peak, 1e-4);
    // The lower notch is near 414 Hz. The upper one mirrors it about the cutoff on the logarithmic
    // axis, 1e6 / 414 or about 2414 Hz.
    const double notch = 1000.0 * std::tan(std::numbers::pi / 8.0);
    // A looser bound than for the notch at the cutoff, as this frequency is irrational and float
    // only comes close to it.
    EXPECT_LT(at(4, static_cast<float>(notch)), -40.0f);
    EXPECT_LT(at(4, static_cast<float>(1e6 / notch)), -40.0f);
    // No stages: a flat line just above 0 dB.
    EXPECT_NEAR(at(0, 777.0f), peak, 1e-5);
    EXPECT_NEAR(peak, 0.0206, 1e-3);
}

TEST(FilterResponseTest, TovanModes)
{
    const float fc = 800.0f;
    const std::vector<float> f{40.0f, 400.0f, 800.0f, 1600.0f, 15000.0f};
    struct Case
    {
        bool mBandPass;
        float mMorph;
        float mResonance;
    };
    for (const Case c : {Case{true, 0.0f, 0.3f}, Case{false, 0.0f, 0.0f},
                         Case{false, 0.5f, 0.9f}, Case{false, 1.0f, 0.5f},
                         Case{false, 0.25f, 0.7f}})
    {
        std::vector<float> v(f.size());
        R::Tovan({fc, c.mResonance, c.mBandPass, c.mMorph}, f, v);
        // The damping falls in a straight line from 2 at resonance 0 to about 0.036 at resonance
        // 1, so it never reaches zero and the peak stays finite.
        const double k = (1.0 - double(c.mResonance)) * 1.9636412 + 0.036358833;
        for (size_t i = 0; i < f.size(); ++i)
        {
            const Complex s(0.0, double(f[i] / fc));
            // Morph blends the numerator: 0 leaves a low-pass, 1 a high-pass, and 0.5 gives -(s *
            // s + 1) / 2, a notch at the cutoff.
            const Complex n = c.mBandPass ? s : -double(c.mMorph) * s * s + (double(c.mMorph) - 1.0);
            const double expected = Db2(n / (s * s + k * s + 1.0));
            // Occurs for morph 0.5 at 800 Hz, where the exact numerator is zero. The float curve
            // may keep a tiny remainder there, so it only has to be very low.
            if (std::isinf(expected))
                EXPECT_LT(v[i], -80.0f);
            else
                EXPECT_NEAR(v[i], expected, 2e-3 * std::max(1.0, std::abs(expected)));
        }
    }
    EXPECT_NEAR(R::TovanDamping(0.0f), 2.0f, 1e-6);
    EXPECT_NEAR(R::TovanDamping(1.0f), 0.0364f, 1e-4);
    // The band-pass peak is 20 log10(1 / k) at the cutoff.
    const float k = R::TovanDamping(0.4f);
    EXPECT_NEAR(One([&](auto fs, auto vs) { R::Tovan({fc, 0.4f, true, 0.0f}, fs, vs); }, fc),
                20.0f * std::log10(1.0f / k), 1e-4);
}

TEST(FilterResponseTest, VarekTypes)
{
    const std::vector<float> f{30.0f, 200.0f, 1000.0f, 5000.0f, 19000.0f};
    // Low-pass: the amplitude ratio b^2 / |b^2 - f^2 + j d b f|, in 10 log10.
    for (float q : {0.2f, 1.0f, 3.0f})
    {
        std::vector<float> v(f.size());
        R::Varek({1000.0f, q, 1}, f, v);
        const double b = 1000.0;
        // Damping falls by half of q: 1.9 for q 0.2 and 0.5 for q 3. From q 4 on it stays at 0 and
        // does not turn negative.
        const double d = 2.0 - std::min(double(q) * 0.5, 2.0);
        for (size_t i = 0; i < f.size(); ++i)
        {
            const double ratio = std::abs(b * b / Complex(b * b - double(f[i]) * double(f[i]), d * b * double(f[i])));
            // The factor is 10 on an amplitude, so these levels are half of what Db2 would give.
            EXPECT_NEAR(v[i], 10.0 * std::log10(ratio), 2e-3) << "q " << q << " f " << f[i];
        }
    }
    // High-pass: 0 at high frequencies, falling at low ones.
    std::vector<float> hp(f.size());
    R::Varek({1000.0f, 1.0f, 0}, f, hp);
    EXPECT_NEAR(hp[4], 0.0f, 0.05f);
    EXPECT_LT(hp[0], hp[1]);
    EXPECT_LT(hp[1], hp[2]);
    // Far below the cutoff the high-pass follows f / b, and 10 log10(0.03) is about -15.2.
    EXPECT_NEAR(hp[0], 10.0f * std::log10(30.0f / 1000.0f), 0.1f);
    // Q 4 or more: no damping, unbounded towards the cutoff.
    EXPECT_GT(One([](auto fs, auto vs) { R::Varek({1000.0f, 4.0f, 1}, fs, vs); }, 999.0f), 25.0f);
    // With d = 0 the ratio is b^2 / (b^2 - f^2): about 500 at 999 Hz, or 27 in this scale, and
    // about 5000 at 999.9 Hz, or 37.
    EXPECT_GT(One([](auto fs, auto vs) { R::Varek({1000.0f, 4.0f, 1}, fs, vs); }, 999.9f), 35.0f);
    // The cutoff never goes below 20.001 Hz; other types give no magnitude.
    EXPECT_EQ(One([](auto fs, auto vs) { R::Varek({1.0f, 1.0f, 1}, fs, vs); }, 300.0f),
              One([](auto fs, auto vs) { R::Varek({20.001f, 1.0f, 1}, fs, vs); }, 300.0f));
    EXPECT_EQ(One([](auto fs, auto vs) { R::Varek({100.0f, 1.0f, 2}, fs, vs); }, 300.0f),
              -std::numeric_limits<float>::infinity());
}

TEST(FilterResponseTest, SurgeonCornersAndSelection)
{
    const float fc = 1000.0f;
    struct Case
    {
        int mMode;
        float mWidth;
        float mLow;
        float mHigh;
    };
    // Modes 0 and 1 keep both corners on the cutoff whatever the width. Otherwise the corners move
    // by width / 50 octaves: 50 gives 500 and 2000 Hz in mode 2, and 100 gives 4000 and 250 Hz in
    // mode 3, where they have crossed.
    for (const Case c : {Case{0, 50.0f, 1000.0f, 1000.0f}, Case{1, 120.0f, 1000.0f, 1000.0f},
                         Case{2, 50.0f, 500.0f, 2000.0f}, Case{3, 100.0f, 4000.0f, 250.0f},
                         Case{2, 5.0f, 1000.0f / std::pow(2.0f, 0.1f), 1000.0f * std::pow(2.0f, 0.1f)}})
    {
        const R::SurgeonCorners corners = R::SurgeonCornersOf({fc, c.mMode, c.mWidth});
        EXPECT_NEAR(corners.mLowPass, c.mLow, 1e-2) << c.mMode;
        EXPECT_NEAR(corners.mHighPass, c.mHigh, 1e-2) << c.mMode;
        const std::vector<float> f{100.0f, 707.0f, 1000.0f, 3000.0f};
        std::vector<float> v(f.size());
        R::Surgeon({fc, c.mMode, c.mWidth}, f, v);
        for (size_t i = 0; i < f.size(); ++i)
        {
            const double f4 = std::pow(double(f[i]), 4);
            const double lp = std::pow(double(c.mLow), 4) / (f4 + std::pow(double(c.mLow), 4));
            const double hp = f4 / (f4 + std::pow(double(c.mHigh), 4));
            // Mode 2 takes the larger of the two branches, which leaves a notch between the
            // corners; mode 3 multiplies them, which passes the band where they overlap. For width
            // 50 in mode 2 both branches are 1 / (1 + 2^4) = 1 / 17 at the cutoff.
            const double sel = c.mMode == 0 ? lp : c.mMode == 1 ? hp : c.mMode == 2 ? std::max(lp, hp) : lp * hp;
            // The factor is 100, so the 1 / 17 of that notch appears as about -123.
            EXPECT_NEAR(v[i], 100.0 * std::log10(sel), 1e-2 * std::max(1.0, std::abs(100.0 * std::log10(sel))));
        }
    }
    // Width 50 notch: the floor at the cutoff is 100 log10(1 / 17).
    EXPECT_NEAR(One([&](auto fs, auto vs) { R::Surgeon({fc, 2, 50.0f}, fs, vs); }, fc),
                100.0 * std::log10(1.0 / 17.0), 1e-2);
    // A mode outside the table leaves the points as they came.
    const std::vector<float> f{123.0f};
    std::vector<float> v{7.0f};
    R::Surgeon({fc, 4, 50.0f}, f, v);
    EXPECT_EQ(v[0], 7.0f);
}

TEST(FilterResponseTest, ClusterRangesAndQCurves)
{
    struct Case
    {
        int mMode;
        float mMin;
        float mMax;
        float mQMin;
        float mQMax;
    };
    // Modes come in pairs with the same limits up to 5, and 6 has its own. Mode 9 is outside that
    // set and gets the limits of 4 and 5.
    for (const Case c : {Case{0, -1, 5, 1.5f, 8}, Case{1, -1, 5, 1.5f, 8}, Case{2, -20, 20, 1.5f, 8},
                         Case{3, -20, 20, 1.5f, 8}, Case{4, -40, 30, 1.5f, 5}, Case{5, -40, 30, 1.5f, 5},
                         Case{6, -60, 10, 1, 8}, Case{9, -40, 30, 1.5f, 5}})
    {
        EXPECT_EQ(R::ClusterRangeOf(c.mMode).mMin, c.mMin) << c.mMode;
        EXPECT_EQ(R::ClusterRangeOf(c.mMode).mMax, c.mMax) << c.mMode;
        EXPECT_EQ(R::ClusterQRangeOf(c.mMode).mMin, c.mQMin) << c.mMode;
        EXPECT_EQ(R::ClusterQRangeOf(c.mMode).mMax, c.mQMax) << c.mMode;
    }
}

TEST(FilterResponseTest, ClusterCentresAndCorners)
{
    const float fc = 1000.0f;
    // Holds the cutoff, Q, mode, filter count and spread, in this order.
    R::ClusterValues five{fc, 2.0f, 6, 5, 1.0f};
    // The cutoff times 5 to the powers -1, -0.5, 0, 0.5 and 1: at full spread the outermost of
    // five filters lie a factor of five away.
    const float expected[] = {200.0f, 1000.0f / 2.236f, 1000.0f, 2236.0f, 5000.0f};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(R::ClusterCentre(five, k), expected[k], 0.1f) << k;
    // Four filters use the decimal 0.3333.
    R::ClusterValues four{fc, 2.0f, 6, 4, 1.0f};
    // 4^-0.3333 and 4^(-1/3) differ by about 0.03 Hz here, more than the tolerance, so an exact
    // third would fail.
    EXPECT_NEAR(R::ClusterCentre(four, 1), 1000.0 * std::pow(4.0, -0.3333), 1e-2);
    // Limited to 20..20000 Hz; one filter sits on the cutoff.
    R::ClusterValues wide{10000.0f, 2.0f, 6, 5, 1.0f};
    // Without the limit this centre would be 50000 Hz, and the one below 30 / 5 = 6 Hz.
    EXPECT_EQ(R::ClusterCentre(wide, 4), 20000.0f);
    R::ClusterValues low{30.0f, 2.0f, 6, 5, 1.0f};
    EXPECT_EQ(R::ClusterCentre(low, 0), 20.0f);
    EXPECT_EQ(R::ClusterCentre({fc, 2.0f, 6, 1, 1.0f}, 0), fc);
    // More filters than the table holds are taken as five.
    R::ClusterValues many{fc, 2.0f, 6, 9, 1.0f};
    EXPECT_NEAR(R::ClusterCentre(many, 4), 5000.0f, 0.1f);

    // The two factors are reciprocals, so the pair stays centred on the cutoff in octaves. Even at
    // spread 0 the corners keep a small gap.
    R::SurgeonCorners none = R::ClusterPairCorners({fc, 2.0f, 4, 1, 0.0f});
    EXPECT_NEAR(none.mLowPass / fc, 0.9777f, 1e-4);
    EXPECT_NEAR(none.mHighPass / fc, 1.0228f, 1e-4);
    R::SurgeonCorners full = R::ClusterPairCorners({fc, 2.0f, 4, 1, 1.0f});
    EXPECT_NEAR(full.mLowPass / fc, 0.0761f, 1e-4);
    EXPECT_NEAR(full.mHighPass / fc, 13.13f, 1e-2);
}

TEST(FilterResponseTest, ClusterCurves)
{
    const float fc = 1000.0f;
    const float q = 3.0f;
    const std::vector<float> f{150.0f, 600.0f, 1000.0f, 2500.0f, 9000.0f};
    // Mode 4 is left out here and checked at the end of the test.
    for (int mode : {0, 1, 2, 3, 5, 6})
        for (int n : {1, 3, 5})
        {
            const R::ClusterValues values{fc, q, mode, n, 0.6f};
            std::vector<float> v(f.size());
            R::Cluster(values, f, v);
            for (size_t i = 0; i < f.size(); ++i)
            {
                // Notches are summed, so mode 6 starts from 0. The other modes keep a maximum and
                // need a start below any level that can occur.
                double expected = mode == 6 ? 0.0 : -1e30;
                if (mode == 5)
                {
                    const R::SurgeonCorners corners = R::ClusterPairCorners(values);
                    // Mode 5 takes two sections on each side. The low-pass has the lower corner
                    // and the high-pass the upper one, so their maximum dips in between.
                    const double lp = 2.0 * Db2(Section(0, f[i] / corners.mLowPass, q));
                    const double hp = 2.0 * Db2(Section(1, f[i] / corners.mHighPass, q));
                    expected = std::max(lp, hp);
                }
                for (int k = 0; k < n && mode != 5; ++k)
                {
                    const double w = f[i] / R::ClusterCentre(values, k);
                    double value = 0.0;
                    // Mode 2 has one section and mode 3 two. Adding 10 log10(Q) inside the bracket
                    // makes mode 3 exactly twice mode 2.
                    if (mode == 2 || mode == 3)
                        value = (mode - 1) * (Db2(Section(2, w, q)) + 10.0 * std::log10(double(q)));
                    else if (mode == 6)
                        value = 2.0 * Db2(Section(3, w, q));
                    else
                    {
                        // A peaking section of 9 or 18 dB as amplitude deviation, scaled.
                        const double a = std::pow(10.0, (mode == 0 ? 9.0 : 18.0) / 40.0);
                        const Complex s(0.0, w);
                        const double amp =
                            std::abs((s * s + s * (a / double(q)) + 1.0) / (s * s + s / (a * double(q)) + 1.0));
                        value = (amp - 1.0) * (mode == 0 ? 1.05 : 0.6);
                    }
                    // Notch levels add up like filters in a row, while in the other modes the
                    // highest filter at a frequency sets the curve.
                    expected = mode == 6 ? expected + value : std::max(expected, value);
                }
                // Happens in mode 6 at 1000 Hz, where the middle or only notch lies on the cutoff.
                // The difference of two infinities is NaN, so EXPECT_NEAR would fail there.
                if (std::isinf(expected))
                    EXPECT_EQ(v[i], expected) << "mode " << mode << " n " << n << " f " << f[i];
                else
                    EXPECT_NEAR(v[i], expected, 3e-3 * std::max(1.0, std::abs(expected)))
                        << "mode " << mode << " n " << n << " f " << f[i];
            }
        }
    // Peak heights of the two peaking modes at the centre.
    EXPECT_NEAR(One([&](auto fs, auto vs) { R::Cluster({fc, q, 0, 1, 0.0f}, fs, vs); }, fc), 1.909f, 1e-3);
    EXPECT_NEAR(One([&](auto fs, auto vs) { R::Cluster({fc, q, 1, 1, 0.0f}, fs, vs); }, fc), 4.166f, 1e-3);
    // Five notches on one frequency dig five times as deep.
    const float one = One([&](auto fs, auto vs) { R::Cluster({fc, q, 6, 1, 0.0f}, fs, vs); }, 900.0f);
    // With spread 0 the five centres coincide on the cutoff, so the same level is added five
    // times.
    const float five = One([&](auto fs, auto vs) { R::Cluster({fc, q, 6, 5, 0.0f}, fs, vs); }, 900.0f);
    EXPECT_NEAR(five, 5.0f * one, 1e-3);
    // Mode 4 is the one-section pair: the filter count plays no part.
    EXPECT_EQ(One([&](auto fs, auto vs) { R::Cluster({fc, q, 4, 1, 0.5f}, fs, vs); }, 333.0f),
              One([&](auto fs, auto vs) { R::Cluster({fc, q, 4, 5, 0.5f}, fs, vs); }, 333.0f));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
