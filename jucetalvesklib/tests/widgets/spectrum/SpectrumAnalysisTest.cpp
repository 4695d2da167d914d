// The spectrum pipeline: window, hop and smoothing rules, the frequency grid, and levels
// measured from streams a test fills.
#include "jucetalvesklib/src/widgets/spectrum/SpectrumAnalysis.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using FakeStreams = ::Talvesk::Test::FakeFeedbackStreams;

// The rate goes in last, so the settings and the point count already stand when it arrives and the
// window can be sized.
SpectrumAnalysis Configured(const SpectrumSettings& inSettings, float inRate, size_t inPoints,
                            size_t inStreams = 1)
{
    SpectrumAnalysis analysis(inStreams);
    analysis.SetSettings(inSettings);
    analysis.SetNumPoints(inPoints);
    analysis.SetSampleRate(inRate);
    return analysis;
}

TEST(SpectrumAnalysisTest, WindowLengthAndHopFollowTheirRules)
{
    struct Case
    {
        float mOverlap;
        float mHopMs;
        bool mFollows;
        float mRate;
        uint64_t mN;
        uint64_t mHop;
    };
    // In both timing columns -1 means unset. 16384 / 3 = 5461.33 is cut to 5461, 5 ms at 48000 Hz
    // is 240 samples, and 1000 ms would be 48000 samples, so it stops at 16384. A window that
    // follows the rate keeps its duration: 16384 / 48000 and 65536 / 192000 are both 341 ms.
    const Case cases[] = {
        {-1, -1, false, 44100, 16384, 8192}, // neither: N/2
        {4, -1, false, 48000, 16384, 4096},
        {3, -1, false, 48000, 16384, 5461}, // truncated
        {-1, 5, false, 48000, 16384, 240},
        {-1, 1000, false, 48000, 16384, 16384}, // never above N
        {-1, 0, false, 48000, 16384, 1},        // a frame still ends
        {1, -1, false, 48000, 16384, 16384},
        {-1, -1, true, 48000, 16384, 8192},
        {-1, -1, true, 44100, 16384, 8192},
        {-1, -1, true, 88200, 32768, 16384},
        {-1, -1, true, 96000, 32768, 16384},
        {-1, -1, true, 192000, 65536, 32768},
        {-1, -1, true, 22050, 16384, 8192}, // lower rates keep the window
        {-1, -1, false, 96000, 16384, 8192},
    };
    for (const Case& c : cases)
    {
        SpectrumSettings settings;
        settings.mOverlapFactor = c.mOverlap;
        settings.mHopMs = c.mHopMs;
        settings.mWindowFollowsRate = c.mFollows;
        const SpectrumAnalysis analysis = Configured(settings, c.mRate, 100);
        EXPECT_EQ(analysis.GetWindowLength(), c.mN) << c.mOverlap << " " << c.mHopMs << " " << c.mRate;
        EXPECT_EQ(analysis.GetHop(), c.mHop) << c.mOverlap << " " << c.mHopMs << " " << c.mRate;
        // A frame keeps the window less the hop for the next one: 16384 - 240 = 16144 samples at a
        // 5 ms hop, and nothing at all when the hop equals the window.
        EXPECT_EQ(analysis.GetStream(0).mOverlap.size(), c.mN - c.mHop);
        EXPECT_EQ(analysis.GetStream(0).mAccumulation.size(), 2 * c.mN);
    }
}

TEST(SpectrumAnalysisTest, SymmetricHannWindowAndItsGain)
{
    const SpectrumAnalysis analysis = Configured({}, 44100, 100);
    const std::vector<float>& w = analysis.GetWindow();
    ASSERT_EQ(w.size(), 16384u);
    EXPECT_FLOAT_EQ(w.front(), 0.0f);
    EXPECT_NEAR(w.back(), 0.0f, 1e-6f);
    // With an even length the centre falls between two samples, at 8191.5, so sample 8191 is not
    // quite 1. The gain checked below is the length over the window's sum, 16384 / 8191.5, so just
    // above 2.
    EXPECT_NEAR(w[8191], 1.0f, 1e-6f);
    EXPECT_NEAR(w[100], w[16383 - 100], 1e-6f);
    // The sum of a symmetric Hann window of N points is (N - 1) / 2.
    EXPECT_NEAR(analysis.GetWindowGain(), 32768.0f / 16383.0f, 1e-4f);
}

TEST(SpectrumAnalysisTest, BinWidthTopFrequencyAndSmoothingFromTheRealHop)
{
    const SpectrumAnalysis at44 = Configured({}, 44100, 500);
    // 44100 / 16384 = 2.6917 Hz. Half the rate less one bin is 22050 - 2.69 = 22047.3, and the
    // expected limit is the whole number 22047.
    EXPECT_NEAR(at44.GetBinWidth(), 2.6917f, 1e-4f);
    EXPECT_FLOAT_EQ(at44.GetTopFrequency(), 22047.0f);

    struct Case
    {
        float mHopMs;
        float mAverageMs;
        float mRate;
        double mHopSamples; // the hop the frames really take
    };
    // In the first row the hop lasts 5 ms, so alpha is 1 - exp(-2.2 * 5 / 70) = 0.145. The second
    // row's 8192 samples last 170.7 ms and give 0.995. Used as it stands, a hop of -1 ms would
    // yield 1 - exp(2.2 / 70) = -0.03.
    const Case cases[] = {
        {5, 70, 48000, 240},
        {-1, 70, 48000, 8192},  // unset: the N/2 hop, never a negative coefficient
        {-1, 300, 44100, 8192},
        {10, 70, 44100, 441},
    };
    for (const Case& c : cases)
    {
        SpectrumSettings settings;
        settings.mHopMs = c.mHopMs;
        settings.mTimeAverageMs = c.mAverageMs;
        const SpectrumAnalysis analysis = Configured(settings, c.mRate, 100);
        const double hopMs = c.mHopSamples * 1000.0 / double(c.mRate);
        const double expected = 1.0 - std::exp(-2.2 / (double(c.mAverageMs) / hopMs));
        EXPECT_NEAR(analysis.GetAlpha(), expected, 1e-6) << c.mHopMs << " " << c.mAverageMs;
        EXPECT_GT(analysis.GetAlpha(), 0.0f);
        EXPECT_LE(analysis.GetAlpha(), 1.0f);
    }
}

TEST(SpectrumAnalysisTest, UnusableConfigurationsAreNamed)
{
    struct Case
    {
        uint64_t mWindow;
        float mOverlap;
        bool mUsable;
    };
    // Check returns a message for unusable settings and an empty optional otherwise. The hop is
    // the window over the factor: 16384 leaves a hop of one sample, 16385 would cut it to zero,
    // and 0.5 would ask for a hop of twice the window.
    const Case cases[] = {
        {0, -1, false}, {1, -1, false}, {2, -1, true},   {16384, -1, true},
        {16384, 0, false}, {16384, 0.5f, false}, {16384, 1, true}, {16384, 16384, true},
        {16384, 16385, false},
    };
    for (const Case& c : cases)
    {
        SpectrumSettings settings;
        settings.mWindowSize = c.mWindow;
        settings.mOverlapFactor = c.mOverlap;
        EXPECT_EQ(!settings.Check().has_value(), c.mUsable) << c.mWindow << " " << c.mOverlap;
    }
    SpectrumSettings zero;
    zero.mWindowSize = 0;
    EXPECT_EQ(zero.Check().value(), "Parameter window-size-samples must be at least 2.");
}

TEST(SpectrumAnalysisTest, LogarithmicGridOf27LinesAndThreeLabels)
{
    SpectrumSettings settings;
    settings.mMinFrequency = 20;
    const SpectrumAnalysis analysis = Configured(settings, 44100, 600);
    ASSERT_FLOAT_EQ(analysis.GetTopFrequency(), 22047.0f);
    // 20 Hz is the left edge and gets no line; 100, 1000 and 10000 are absent because they carry
    // the labels. The last decade stops at 50000, though the axis ends at 22047 Hz: 20000 still
    // lands near 591, 30000 already near 625.
    const std::vector<double> frequencies = {30,   40,   50,   60,   70,   80,    90,    200,  300,
                                             400,  500,  600,  700,  800,  900,   2000,  3000, 4000,
                                             5000, 6000, 7000, 8000, 9000, 20000, 30000, 40000, 50000};
    // Positions come from a fast logarithm: within a point of the exact ones.
    const auto exact = [](double inHz)
    { return std::log10(inHz / 20.0) / std::log10(22047.0 / 20.0) * 599.0; };
    const auto& lines = analysis.GetGridLines();
    ASSERT_EQ(lines.size(), 27u);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const double f = frequencies[i];
        EXPECT_NEAR(lines[i].mX, exact(f), 1.0) << f;
        // The two lines right below a labelled frequency have a clearance of 1, for instance 80
        // and 90 below 100 Hz; the rest have 0.
        const bool shortLine = f == 80 || f == 90 || f == 800 || f == 900 || f == 8000 || f == 9000;
        EXPECT_EQ(lines[i].mClearance, shortLine ? 1 : 0) << f;
    }
    EXPECT_GT(lines.back().mX, 599.0f) << "the last lines fall beyond the view";
    const auto& labels = analysis.GetLabels();
    ASSERT_EQ(labels.size(), 3u);
    const char* texts[] = {"100Hz", "1kHz", "10kHz"};
    const float at[] = {100, 1000, 10000};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(labels[i].mText, texts[i]);
        EXPECT_NEAR(labels[i].mX, exact(at[i]), 1.0);
        EXPECT_NEAR(analysis.FrequencyToPosition(at[i]), exact(at[i]), 1.0);
    }
    EXPECT_NEAR(analysis.FrequencyToPosition(20), 0.0f, 1e-3f);
    EXPECT_NEAR(analysis.FrequencyToPosition(22047), 599.0f, 1e-3f);
}

TEST(SpectrumAnalysisTest, LinearGridSkipsTheLabelledKilohertz)
{
    SpectrumSettings settings;
    settings.mLogAxis = false;
    settings.mMinFrequency = 20;
    const SpectrumAnalysis analysis = Configured(settings, 44100, 600);
    // The linear grid spreads the range over the full count of 600, where the logarithmic formula
    // uses 599. 5 kHz lands at 4980 * 600 / 22027 = 135.65.
    const double perHz = 600.0 / (22047.0 - 20.0);
    const auto& labels = analysis.GetLabels();
    ASSERT_EQ(labels.size(), 4u);
    const char* texts[] = {"5kHz", "10kHz", "15kHz", "20kHz"};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(labels[i].mText, texts[i]);
        EXPECT_NEAR(labels[i].mX, (5000.0 * double(i + 1) - 20.0) * perHz, 1e-3);
    }
    const std::vector<double> khz = {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, 16, 17, 18, 19, 21, 22};
    const auto& lines = analysis.GetGridLines();
    ASSERT_EQ(lines.size(), 18u);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_NEAR(lines[i].mX, (khz[i] * 1000.0 - 20.0) * perHz, 1e-3) << khz[i];
        EXPECT_EQ(lines[i].mClearance, 0);
    }
}

TEST(SpectrumAnalysisTest, BoundariesEnclosePointsAndStopAtTheLimit)
{
    for (const bool log : {true, false})
    {
        SpectrumSettings settings;
        settings.mLogAxis = log;
        const SpectrumAnalysis analysis = Configured(settings, 44100, 300);
        const auto& points = analysis.GetPointFrequencies();
        const auto& bounds = analysis.GetBoundaryFrequencies();
        ASSERT_EQ(points.size(), 300u);
        ASSERT_EQ(bounds.size(), 301u);
        EXPECT_FLOAT_EQ(points.front(), 1.0f);
        EXPECT_NEAR(points.back(), 22047.0f, 0.5f);
        // On the linear axis the points lie 22046 / 299 = 73.7 Hz apart, so half a step below the
        // first point at 1 Hz would be about -36 Hz. The first edge must not go below zero.
        EXPECT_GE(bounds.front(), 0.0f);
        EXPECT_FLOAT_EQ(bounds.back(), 22047.0f) << "the last edge is the limit";
        for (size_t i = 0; i + 1 < bounds.size(); ++i)
            EXPECT_LT(bounds[i], bounds[i + 1]) << log << " " << i;
    }
}

TEST(SpectrumAnalysisTest, TiltIsZeroDbAtItsCentre)
{
    SpectrumSettings settings;
    settings.mTiltAmount = 3.0f;
    settings.mTiltCentre = 1000.0f;
    settings.mLogAxis = false;
    settings.mMinFrequency = 500.0f;
    settings.mMaxFrequency = 2000.0f;
    const SpectrumAnalysis analysis = Configured(settings, 48000, 4);
    // Points at 500, 1000, 1500, 2000 Hz: -3 dB, 0 dB, +1.75 dB, +3 dB.
    const auto& gains = analysis.GetTiltGains();
    // The tilt is in dB per octave and the gains are linear factors. 500 Hz lies one octave below
    // the centre, so its -3 dB becomes 10^(-3 / 20) = 0.708.
    EXPECT_NEAR(gains[0], std::pow(10.0, -0.15), 1e-5);
    EXPECT_NEAR(gains[1], 1.0, 1e-6);
    EXPECT_NEAR(gains[3], std::pow(10.0, 0.15), 1e-5);
}

// A sine on a bin of N = 16384 at 48 kHz: 341 bins of 2.9296875 Hz.
constexpr double kRate = 48000.0;
// At 999.02 Hz exactly 341 periods fit into one window, so the peak falls on a bin rather than
// between two and the full level can be read there.
constexpr double kOnBin = 341.0 * 48000.0 / 16384.0;

// The reader is opened from the handle's bytes, but no rate is set here; the tests do that
// themselves, as Pull leaves the samples queued until then. The ring of 1048576 samples holds the
// longest feed, 131072, without overflow.
class SpectrumPullTest : public ::testing::Test
{
protected:
    SpectrumPullTest() : mAnalysis(1)
    {
        mAnalysis.SetNumPoints(500);
        mHandle = mStreams.Add(float(kRate), 1 << 20);
        const auto data = FakeStreams::Data(mHandle);
        mAnalysis.GetStream(0).mReader = OpenFeedbackStream(data.data(), data.size());
    }
    void Feed(const std::vector<float>& inSamples) { mStreams.Push(mHandle, inSamples); }
    size_t PointOf(double inFrequency) const
    {
        return static_cast<size_t>(std::lround(mAnalysis.FrequencyToPosition(float(inFrequency))));
    }

    // Members are destroyed in reverse order, so mAnalysis and the reader it holds go before the
    // streams.
    FakeStreams mStreams;
    FakeStreams::Handle mHandle;
    SpectrumAnalysis mAnalysis;
};

TEST_F(SpectrumPullTest, NothingIsReadBeforeAPositiveRate)
{
    Feed(std::vector<float>(20000, 0.5f));
    mAnalysis.SetSampleRate(0.0f);
    mAnalysis.SetSampleRate(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(mAnalysis.Pull());
    EXPECT_EQ(mStreams.GetQueued(mHandle), 20000u) << "the samples wait in the ring";
}

TEST_F(SpectrumPullTest, AFullScaleSineConvergesToZeroDbAtItsPoint)
{
    mAnalysis.SetSampleRate(float(kRate));
    double phase = 0.0;
    // Six windows are twelve hops of 8192 samples, enough for the smoothing to settle at an alpha
    // of 0.995. The phase is carried into the next feed, because a jump in the sine would spread
    // energy over other bins.
    Feed(FakeStreams::Sine(kOnBin, kRate, 16384 * 6, 1.0, &phase));
    EXPECT_TRUE(mAnalysis.Pull());
    EXPECT_EQ(mStreams.GetQueued(mHandle), 0u);
    const auto& levels = mAnalysis.GetStream(0).mLevels;
    const size_t at = PointOf(kOnBin);
    const auto loudest = static_cast<size_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
    EXPECT_LE(std::abs(int(loudest) - int(at)), 1) << "peak at its point";
    EXPECT_NEAR(levels[loudest], 0.0f, 0.1f);
    EXPECT_LT(levels[PointOf(100.0)], -60.0f);
    EXPECT_LT(levels[PointOf(10000.0)], -60.0f);
    for (const float level : levels)
        EXPECT_TRUE(std::isfinite(level));
    EXPECT_TRUE(mAnalysis.GetStream(0).mHasData);
    // Half a sine at half scale: -6 dB.
    Feed(FakeStreams::Sine(kOnBin, kRate, 16384 * 8, 0.5, &phase));
    mAnalysis.Pull();
    EXPECT_NEAR(levels[loudest], -6.02f, 0.1f);
}

TEST_F(SpectrumPullTest, SilenceDecaysByAlphaPerFrameAndClearsHasDataAtMinus300)
{
    mAnalysis.SetSampleRate(float(kRate));
    Feed(FakeStreams::Sine(kOnBin, kRate, 16384 * 4));
    mAnalysis.Pull();
    SpectrumAnalysis::Stream& stream = mAnalysis.GetStream(0);
    const size_t at = PointOf(kOnBin);
    // Two frames to flush the sine out of the overlap, then whole silent frames.
    Feed(std::vector<float>(16384, 0.0f));
    mAnalysis.Pull();
    // Taken once the whole window is silent, so the next frame adds nothing and the value falls by
    // the factor 1 - alpha alone, here about 0.0047.
    const float before = stream.mSmoothed[at];
    Feed(std::vector<float>(8192, 0.0f));
    ASSERT_TRUE(mAnalysis.Pull());
    EXPECT_NEAR(stream.mSmoothed[at], before * (1.0f - mAnalysis.GetAlpha()), before * 1e-4f);
    EXPECT_TRUE(stream.mHasData);
    int frames = 0;
    while (stream.mHasData && frames < 200)
    {
        Feed(std::vector<float>(8192, 0.0f));
        mAnalysis.Pull();
        ++frames;
    }
    EXPECT_FALSE(stream.mHasData);
    for (const float level : stream.mLevels)
        EXPECT_LE(level, -300.0f);
    EXPECT_GT(frames, 3) << "cleared by the decay, not at once";
}

TEST_F(SpectrumPullTest, AFrameWithANaNIsTreatedAsSilence)
{
    mAnalysis.SetSampleRate(float(kRate));
    std::vector<float> frame = FakeStreams::Sine(kOnBin, kRate, 16384);
    // With a hop of half the window, sample 1000 also lies in the part kept for the next frame. A
    // NaN let into the smoothed values would never leave, as each new value builds on the last
    // one.
    frame[1000] = std::numeric_limits<float>::quiet_NaN();
    Feed(frame);
    EXPECT_TRUE(mAnalysis.Pull());
    for (const float level : mAnalysis.GetStream(0).mLevels)
        EXPECT_EQ(level, -300.0f);
    EXPECT_FALSE(mAnalysis.GetStream(0).mHasData);
}

TEST_F(SpectrumPullTest, AHiddenStreamIsDrainedButNotAnalysed)
{
    mAnalysis.SetSampleRate(float(kRate));
    mAnalysis.GetStream(0).mDisplayed = false;
    Feed(FakeStreams::Sine(kOnBin, kRate, 16384 * 2));
    EXPECT_TRUE(mAnalysis.Pull());
    // Pull still empties the ring of a hidden stream and returns true, so showing it again does
    // not start with a backlog of old samples.
    EXPECT_EQ(mStreams.GetQueued(mHandle), 0u);
    EXPECT_FALSE(mAnalysis.GetStream(0).mHasData);
    EXPECT_EQ(mAnalysis.GetStream(0).mLevels[PointOf(kOnBin)], -300.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
