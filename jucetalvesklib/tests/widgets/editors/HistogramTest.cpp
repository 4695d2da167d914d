/*
 * Checks a Histogram: how mouse tools, presets and stored parameters set its bars, what goes back
 * to the parameters, and what the tooltip, the painting and the animation make of them. Make gives
 * every bar 10 px of width and 100 px of height, so x / 10 is the bar and (100 - y) / 100 the
 * height under the pointer. GetValues gives the heights shown and Param the values stored; the two
 * differ when the histogram is shifted. Tests that change a stored height directly call
 * UpdateViewFromModel afterwards. The clock is stepped by hand, so the animation can be checked
 * tick by tick.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/curves/RegisterCurveWidgets.h"
#include "jucetalvesklib/src/widgets/editors/Histogram.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/curves/CurveSlots.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::MouseSynth;

// Ids are consecutive from 100, and Param counts on the same start to find a bar's parameter.
std::vector<int32_t> Ids(int inCount)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < inCount; ++i)
        ids.push_back(100 + i);
    return ids;
}

class HistogramTest : public ::testing::Test
{
protected:
    std::unique_ptr<Histogram> Make(int inBars, bool inSigned = false, float inShift = 0.0f)
    {
        // The parameters are in place before the histogram is given their ids. Each Make also
        // overwrites the entries of an earlier one, so a loop over cases starts again at 0 with no
        // items.
        for (int32_t id : Ids(inBars))
            mGenerator.mParams[id] = {"H", {}, 0, 0.0f};
        auto histogram = std::make_unique<Histogram>("H", &mGenerator, Ids(inBars), inBars, inSigned, inShift,
                                                     false, mClock);
        // 10 px per bar, 100 px high.
        histogram->setSize(inBars * 10, 100);
        return histogram;
    }
    // The stored value, not the height shown: with a shift of 0.5, a bar drawn at 0.2 reads 0.7
    // here.
    float Param(int inBar) { return mGenerator.mParams[100 + inBar].mNormalized; }

    // The tests keep their histogram in a local, so it is gone before the generator and the clock
    // that it was given.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeTableControllerGenerator mGenerator;
    ::Talvesk::Test::ManualClock mClock;
};

TEST_F(HistogramTest, TheTooltipNamesTheHarmonicAndItsLevelWithThreeDecimals)
{
    auto histogram = Make(4);
    const struct
    {
        int mBar;
        float mValue;
        const char* mLabel;
        const char* mText;
    } cases[] = {{2, 1.0f / 3.0f, "", "Harmonic 3 Level: 0.333"},
                 {0, 0.5f, "", "Harmonic 1 Level: 0.500"},
                 {1, 0.05f, "Phase", "Harmonic 2 Phase: 0.050"},
                 {3, 1.0f, "", "Harmonic 4 Level: 1.000"}};
    for (const auto& c : cases)
    {
        histogram->SetTooltipLabel(c.mLabel);
        histogram->SetBarValue(c.mBar, c.mValue);
        // The middle of the bar: bar 2 is probed at x 25. The text counts harmonics from 1, so
        // that bar is called Harmonic 3.
        histogram->UpdateTooltip(c.mBar * 10 + 5);
        EXPECT_EQ(histogram->GetBarTooltip(), c.mText);
    }
}

TEST_F(HistogramTest, BarCountsThatCannotWorkAreRefused)
{
    // Fifteen ids for sixteen bars: one bar would have no parameter.
    EXPECT_THAT([&] { Histogram h("H", &mGenerator, Ids(15), 16, false, 0.0f, false, mClock); },
                ::testing::ThrowsMessage<CException>(::testing::HasSubstr(
                    "Histogram: The number of bars is different from the number of parameters")));
    // No bars: every lookup of the bar under the mouse would miss.
    EXPECT_THROW(Histogram("H", &mGenerator, {}, 0, false, 0.0f, false, mClock), CException);
}

TEST_F(HistogramTest, BarUnderThePointer)
{
    auto histogram = Make(4);
    struct Case
    {
        int mX;
        int mY;
        int mBar;
        float mHeight;
    };
    // x 9 is the last pixel of bar 0 and x 10 the first of bar 1. Positions outside are held at
    // the edge: x 40 is one past the last bar and still gives bar 3, y -20 gives height 1, and
    // (-5, 130) gives bar 0 at height 0.
    const Case cases[] = {{0, 100, 0, 0.0f}, {9, 50, 0, 0.5f}, {10, 0, 1, 1.0f}, {39, 25, 3, 0.75f},
                          {40, -20, 3, 1.0f}, {-5, 130, 0, 0.0f}};
    for (const Case& c : cases)
    {
        const auto [bar, height] = histogram->GetBarAt(c.mX, c.mY);
        EXPECT_EQ(bar, c.mBar) << c.mX << "," << c.mY;
        EXPECT_FLOAT_EQ(height, c.mHeight) << c.mX << "," << c.mY;
    }
    // Before layout there is no bar, and a press changes nothing.
    histogram->setSize(0, 0);
    EXPECT_EQ(histogram->GetBarAt(5, 5).first, -1);
    // The whole gesture is played, so press, drag and release each have to cope with a bar index
    // of -1.
    MouseSynth mouse(*histogram);
    mouse.Down({5.0f, 5.0f});
    mouse.Drag({6.0f, 6.0f});
    mouse.Up({6.0f, 6.0f});
    EXPECT_THAT(histogram->GetValues(), ::testing::Each(0.0f));
}

TEST_F(HistogramTest, RestrictionsLeaveTheirHarmonicsFree)
{
    auto histogram = Make(16);
    const auto freeBars = [&]
    {
        // Turns the lock flags, which count from 0, into harmonic numbers, which count from 1.
        std::vector<int> harmonics;
        for (int i = 0; i < 16; ++i)
            if (!histogram->GetLocked()[static_cast<size_t>(i)])
                harmonics.push_back(i + 1);
        return harmonics;
    };
    struct Case
    {
        int mMode;
        std::vector<int> mFree;
    };
    // Mode 1 leaves the odd harmonics free, 2 the even ones, 3 the powers of two and 4 three times
    // a power of two. Mode 0 and the unknown mode 7 lock nothing. All cases run on one histogram,
    // so every mode must also release what the mode before it had locked.
    const Case cases[] = {
        {1, {1, 3, 5, 7, 9, 11, 13, 15}},
        {2, {2, 4, 6, 8, 10, 12, 14, 16}},
        {3, {1, 2, 4, 8, 16}},
        {4, {3, 6, 12}},
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases)
    {
        histogram->SetRestriction(c.mMode);
        EXPECT_EQ(freeBars(), c.mFree) << c.mMode;
    }
}

TEST_F(HistogramTest, ALockedBarKeepsItsHeightUnderToolsButNotUnderPresets)
{
    auto histogram = Make(4);
    histogram->SetRestriction(1); // bars 2 and 4 locked
    MouseSynth mouse(*histogram);
    for (int tool : {0, 1, 2, 3})
    {
        histogram->SetTool(tool);
        // x 15 is on the locked second bar. The heights under the pointer, 0.6 and then 0.8, must
        // not reach it.
        mouse.Down({15.0f, 40.0f});
        mouse.Drag({15.0f, 20.0f});
        mouse.Up({15.0f, 20.0f});
        EXPECT_FLOAT_EQ(histogram->GetValues()[1], 0.0f) << tool;
    }
    // Presets write through the lock: harmonic 2 of a sawtooth gets 1 / 2.
    histogram->SawtoothHarmonics();
    EXPECT_FLOAT_EQ(histogram->GetValues()[1], 0.5f);
}

TEST_F(HistogramTest, LineToolRunsFromThePressToThePointer)
{
    auto histogram = Make(8);
    histogram->SetTool(1);
    MouseSynth mouse(*histogram);
    struct Case
    {
        juce::Point<float> mDown;
        juce::Point<float> mDrag;
        std::vector<float> mExpected;
    };
    const Case cases[] = {
        // Bar 2 (index 1) at 1 to bar 6 (index 5) at 0.
        {{15.0f, 0.0f}, {55.0f, 100.0f}, {0.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f}},
        // Bar 2 at 0.2 to bar 6 at 0.6.
        {{15.0f, 80.0f}, {55.0f, 40.0f}, {0.0f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.0f, 0.0f}},
    };
    // The line covers four steps from index 1 to index 5, so the first case falls by 0.25 a bar
    // and the second rises by 0.1. Both cover the same bars, so the second replaces the first
    // completely, and the bars outside keep their 0.
    for (const Case& c : cases)
    {
        mouse.Down(c.mDown);
        mouse.Drag(c.mDrag);
        // Compared before the release: the parameters must follow during the drag, not only at its
        // end.
        for (size_t i = 0; i < c.mExpected.size(); ++i)
        {
            EXPECT_NEAR(histogram->GetValues()[i], c.mExpected[i], 1e-6) << c.mDown.toString() << " bar " << i;
            EXPECT_NEAR(Param(static_cast<int>(i)), c.mExpected[i], 1e-6) << c.mDown.toString() << " bar " << i;
        }
        mouse.Up(c.mDrag);
    }
    // Erasing from bar 6 back to bar 4 (either direction) returns them to the default.
    histogram->SetTool(2);
    // The pointer jumps from index 5 to index 3, yet index 4 between them has to be erased too.
    // Index 2 is outside the range and keeps the 0.3 of the second line.
    mouse.Down({55.0f, 40.0f});
    mouse.Drag({35.0f, 40.0f});
    EXPECT_THAT(std::vector<float>(histogram->GetValues().begin() + 3, histogram->GetValues().begin() + 6),
                ::testing::Each(0.0f));
    EXPECT_NEAR(histogram->GetValues()[2], 0.3f, 1e-6);
}

TEST_F(HistogramTest, ScalingLeavesBarsAtTheDefault)
{
    auto histogram = Make(3);
    histogram->SetBarValue(0, 0.4f);
    histogram->SetBarValue(2, 0.8f);
    histogram->SetTool(3);
    MouseSynth mouse(*histogram);
    mouse.Down({5.0f, 50.0f});
    // 10 px of the 100 px height gives a factor of 1.1, so 0.4 becomes 0.44 and 0.8 becomes 0.88,
    // while the bar at 0 stays there.
    mouse.Drag({5.0f, 40.0f}); // +10 % of the height
    EXPECT_NEAR(histogram->GetValues()[0], 0.44f, 1e-6);
    EXPECT_FLOAT_EQ(histogram->GetValues()[1], 0.0f);
    EXPECT_NEAR(histogram->GetValues()[2], 0.88f, 1e-6);
    // 240 px up from the last position is a factor of 3.4, which would take 0.88 to about 2.99.
    mouse.Drag({5.0f, -200.0f}); // limited to 1 on the bar
    EXPECT_FLOAT_EQ(histogram->GetValues()[2], 1.0f);
}

TEST_F(HistogramTest, Presets)
{
    auto histogram = Make(8);
    struct Case
    {
        // A pointer to a member function, so that one loop can run each preset on the same
        // histogram.
        void (Histogram::*mPreset)();
        std::vector<float> mHeights;
    };
    // Sawtooth is 1 / n for every harmonic n, square the same for odd n only, and triangle 1 / n
    // squared for odd n. The triangle's phases are 0.5 at harmonics 3 and 7, every second odd one,
    // and 0 elsewhere.
    const Case cases[] = {
        {&Histogram::SineHarmonics, {1, 0, 0, 0, 0, 0, 0, 0}},
        {&Histogram::SawtoothHarmonics, {1, 1 / 2.f, 1 / 3.f, 1 / 4.f, 1 / 5.f, 1 / 6.f, 1 / 7.f, 1 / 8.f}},
        {&Histogram::SquareHarmonics, {1, 0, 1 / 3.f, 0, 1 / 5.f, 0, 1 / 7.f, 0}},
        {&Histogram::TriangleHarmonics, {1, 0, 1 / 9.f, 0, 1 / 25.f, 0, 1 / 49.f, 0}},
        {&Histogram::TrianglePhases, {0, 0, 0.5f, 0, 0, 0, 0.5f, 0}},
        {&Histogram::Reset, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        (histogram.get()->*c.mPreset)();
        // Every bar is compared, zeros included, since a preset has to clear what the one before
        // it left behind. Reset comes last and so has the phases of 0.5 to remove.
        for (size_t i = 0; i < 8; ++i)
        {
            EXPECT_FLOAT_EQ(histogram->GetValues()[i], c.mHeights[i]) << i;
            EXPECT_FLOAT_EQ(Param(static_cast<int>(i)), c.mHeights[i]) << i;
        }
    }
}

TEST_F(HistogramTest, DiscreteBarsShowWhatWasDrawnAndTurnOnlyWhenShifted)
{
    // mDrawn is the height asked for, mSent the value the parameter must receive, and mShown the
    // height the bar must then have. Item k of n is stored as k / (n - 1), so item 2 of 4 is 2 /
    // 3.
    struct Case
    {
        int mItems;
        float mShift;
        float mDrawn;
        float mSent;
        float mShown;
    };
    const Case cases[] = {
        // Unshifted: the item under the pointer, as it is.
        {4, 0.0f, 0.0f, 0.0f, 0.0f},
        {4, 0.0f, 0.6f, 2 / 3.0f, 2 / 3.0f},
        {5, 0.0f, 0.99f, 1.0f, 1.0f},
        // Shifted: stored half a turn on, shown as drawn, for even and odd counts.
        {4, 0.5f, 0.0f, 2 / 3.0f, 0.0f},  // k 0 -> 2
        {4, 0.5f, 0.6f, 0.0f, 2 / 3.0f},  // k 2 -> 0
        {5, 0.5f, 0.0f, 3 / 4.0f, 0.0f},  // k 0 -> 3
        {5, 0.5f, 0.5f, 0.0f, 2 / 4.0f},  // k 2 -> 0
        {5, 0.5f, 0.99f, 2 / 4.0f, 1.0f}, // k 4 -> 2
        {1, 0.5f, 0.7f, 0.0f, 0.0f},
    };
    // With four items the turn is two places, and going two more would undo it. With five it is
    // three places: item 0 is stored as 3, and reading it back must go three places down, because
    // three more would end at item 1. That is why odd counts are tried as well as even ones. A
    // single item has n - 1 = 0 and must simply give 0.
    for (const Case& c : cases)
    {
        auto histogram = Make(1, false, c.mShift);
        // Set after the histogram was constructed, so it has to look up the item count when the
        // bar is set.
        mGenerator.mParams[100].mItems.assign(static_cast<size_t>(c.mItems), "x");
        histogram->SetBarValue(0, c.mDrawn);
        EXPECT_FLOAT_EQ(Param(0), c.mSent) << c.mItems << " items, shift " << c.mShift << " at " << c.mDrawn;
        EXPECT_FLOAT_EQ(histogram->GetValues()[0], c.mShown) << c.mItems << " items, shift " << c.mShift;
        // The stored value read back shows the same bar.
        histogram->UpdateViewFromModel(100);
        EXPECT_FLOAT_EQ(histogram->GetValues()[0], c.mShown) << c.mItems << " items read back, shift " << c.mShift;
    }
}

TEST_F(HistogramTest, ScalingRemembersUnclampedHeights)
{
    // Up by half the height: x 1.5, held at 1 on the bar but remembered as 1.2, so that a
    // quarter down again gives 1.2 x 0.75 = 0.9.
    auto scaled = Make(2);
    scaled->SetBarValue(0, 0.8f);
    scaled->SetBarValue(1, 0.4f);
    scaled->SetTool(3);
    MouseSynth scale(*scaled);
    // From y 80 to y 30 is 50 px, half of the height.
    scale.Down({5.0f, 80.0f});
    scale.Drag({5.0f, 30.0f});
    EXPECT_FLOAT_EQ(scaled->GetValues()[0], 1.0f);
    EXPECT_FLOAT_EQ(Param(0), 1.0f);
    EXPECT_NEAR(scaled->GetValues()[1], 0.6f, 1e-6);
    // Each drag scales by the move since the previous one. Measured from the press, the factor
    // would be 1.25 and the bars would end at 1 and 0.5 instead of 0.9 and 0.45.
    scale.Drag({5.0f, 55.0f});
    EXPECT_NEAR(scaled->GetValues()[0], 0.9f, 1e-6);
    EXPECT_NEAR(scaled->GetValues()[1], 0.45f, 1e-6);
}

TEST_F(HistogramTest, SignedAndFeedbackBarsPaintFromTheMiddle)
{
    // 20 x 100, bars 8 px wide at x 1 and 11; opaque red foreground on a clear background.
    struct Probe
    {
        int mX;
        int mY;
        // 255 is a painted bar, cap or middle line, 26 the faint track behind a bar, and 0 a pixel
        // that nothing touched.
        int mAlpha;
    };
    struct Case
    {
        const char* mWhat;
        bool mFeedback;
        float mLeft;
        float mRight;
        std::vector<Probe> mProbes;
    };
    // The middle of a signed histogram is y 50: the left bar rises from it and the right bar hangs
    // below it. Probes lie on the first and last row of a shape and just outside it, so an error
    // of one row shows. The probe at x 0 is left of both bars, where only the middle line can
    // paint.
    const Case cases[] = {
        // v 0.75: rows 26 .. 50 (top 1 + 25, height 50 - 26 + 1); v 0.25: rows 50 .. 74.
        {"signed", false, 0.75f, 0.25f,
         {{4, 26, 255}, {4, 25, 26}, {4, 49, 255}, {14, 50, 255}, {14, 74, 255}, {14, 75, 26}, {0, 50, 255}}},
        // Caps of 4 px above the top (rows 22 .. 25) and below the end (rows 75 .. 78); no tracks,
        // no middle line.
        {"feedback", true, 0.75f, 0.25f,
         {{4, 22, 255}, {4, 25, 255}, {4, 26, 0}, {4, 21, 0}, {14, 75, 255}, {14, 78, 255}, {14, 60, 0}, {0, 50, 0}}},
    };
    for (const Case& c : cases)
    {
        for (int32_t id : Ids(2))
            mGenerator.mParams[id] = {"H", {}, 0, 0.0f};
        // Built directly because Make always passes false for the feedback flag.
        Histogram histogram("H", &mGenerator, Ids(2), 2, true, 0.0f, c.mFeedback, mClock);
        histogram.setSize(20, 100);
        histogram.GetForeground().SetColour(juce::Colour(0xffff0000));
        histogram.SetBarValue(0, c.mLeft);
        histogram.SetBarValue(1, c.mRight);
        juce::Image image(juce::Image::ARGB, 20, 100, true);
        {
            // The inner block ends the Graphics before any pixel is read, so its drawing is
            // complete by then.
            juce::Graphics g(image);
            histogram.Draw(g);
        }
        for (const Probe& p : c.mProbes)
            EXPECT_NEAR(image.getPixelAt(p.mX, p.mY).getAlpha(), p.mAlpha, 1)
                << c.mWhat << " at " << p.mX << "," << p.mY;
    }
}

TEST_F(HistogramTest, ShiftedContinuousBarShowsWhatWasDrawn)
{
    auto histogram = Make(2, false, 0.5f);
    histogram->SetBarValue(0, 0.2f);
    // 0.2 + 0.5 = 0.7 is stored, while the bar itself stays at the height drawn.
    EXPECT_FLOAT_EQ(Param(0), 0.7f);
    EXPECT_FLOAT_EQ(histogram->GetValues()[0], 0.2f);
    mGenerator.mParams[101].mNormalized = 0.25f;
    histogram->UpdateViewFromModel(101);
    // The way back takes the shift off again: 0.25 - 0.5 is below 0 and wraps round to 0.75.
    EXPECT_FLOAT_EQ(histogram->GetValues()[1], 0.75f);
    histogram->UpdateViewFromModel(999); // not ours: ignored
}

TEST_F(HistogramTest, TooltipNamesTheHarmonic)
{
    auto histogram = Make(4);
    histogram->SetBarValue(2, 1.0f / 3.0f);
    histogram->UpdateTooltip(25);
    // Until a label is set, the tooltip says Level.
    EXPECT_EQ(histogram->GetBarTooltip(), "Harmonic 3 Level: 0.333");
    histogram->SetTooltipLabel("Phase");
    histogram->SetBarValue(0, 0.5f);
    histogram->UpdateTooltip(0);
    EXPECT_EQ(histogram->GetBarTooltip(), "Harmonic 1 Phase: 0.500");
    // A discrete bar names its item; an index past the names falls back to the height.
    mGenerator.mParams[101].mItems = {"0", "90", "180", "270"};
    // The item is changed behind the histogram's back, so the tooltip must ask for the current
    // item each time it is updated.
    mGenerator.mParams[101].mCurrentItem = 2;
    histogram->UpdateTooltip(15);
    EXPECT_EQ(histogram->GetBarTooltip(), "Harmonic 2 Phase: 180");
    mGenerator.mParams[101].mCurrentItem = 7;
    histogram->UpdateTooltip(15);
    // Index 7 is beyond the four names, and this bar was never raised, so the text shows its
    // height of 0.
    EXPECT_EQ(histogram->GetBarTooltip(), "Harmonic 2 Phase: 0.000");
}

TEST_F(HistogramTest, AnimationGrowsTheBarsInAboutHalfASecond)
{
    auto histogram = Make(2);
    histogram->SetBarValue(0, 0.8f);
    histogram->SetBarValue(1, 0.4f);
    histogram->Animate();
    EXPECT_TRUE(histogram->IsAnimating());
    // The bars drop to 0 at once, before the first tick.
    EXPECT_THAT(histogram->GetValues(), ::testing::Each(0.0f));
    // A tick lasts 50 ms and the first one is at t = 0, so tick n has t = (n - 1) / 10. At 0.4 the
    // easing is 8 x 0.0256 = 0.2048, which puts the first bar at about 0.164.
    mClock.Step(50.0 * 5); // t = 0.4 after the fifth tick: e = 8 x 0.4^4
    EXPECT_NEAR(histogram->GetValues()[0], 0.8f * 8.0f * 0.0256f, 1e-5);
    // t reaches 1 on the eleventh tick, so fifteen in all are past the end, and the bars must
    // stand exactly on their targets.
    mClock.Step(50.0 * 10);
    EXPECT_FALSE(histogram->IsAnimating());
    EXPECT_FLOAT_EQ(histogram->GetValues()[0], 0.8f);
    EXPECT_FLOAT_EQ(histogram->GetValues()[1], 0.4f);
    // A change during the animation retargets its bar and restarts the easing: after five
    // ticks (t = 0.4) a new target, then two ticks at t = 0 and 0.1 again.
    histogram->Animate();
    mClock.Step(50.0 * 5);
    mGenerator.mParams[101].mNormalized = 0.5f;
    histogram->UpdateViewFromModel(101);
    mClock.Step(50.0 * 2);
    // The restart holds for both bars, although only the second one changed: at t = 0.1 the easing
    // is 0.0008, so they stand at 0.00064 and 0.0004.
    EXPECT_NEAR(histogram->GetValues()[0], 0.8f * 8.0f * 0.0001f, 1e-6);
    EXPECT_NEAR(histogram->GetValues()[1], 0.5f * 8.0f * 0.0001f, 1e-6);
    EXPECT_TRUE(histogram->IsAnimating());
    mClock.Step(50.0 * 20);
    EXPECT_FLOAT_EQ(histogram->GetValues()[1], 0.5f);
}

TEST_F(HistogramTest, PaintsColumnsBarsAndTheBaseline)
{
    auto histogram = Make(2); // 20 x 100: bars 8 px wide at x 1 and 11
    histogram->GetForeground().SetColour(juce::Colour(0xffff0000));
    histogram->SetBarValue(0, 0.5f);
    histogram->SetBarValue(1, 0.5f);
    // Mode 2 frees the even harmonics, so the left bar is locked and the right one is not.
    histogram->SetRestriction(2); // harmonic 1 locked, shown at half strength
    juce::Image image(juce::Image::ARGB, 20, 100, true);
    {
        juce::Graphics g(image);
        histogram->Draw(g);
    }
    // y 20 is above the bar, which starts at y 50 for a height of 0.5, so only the column's faint
    // background shows.
    EXPECT_EQ(image.getPixelAt(4, 20).getAlpha(), 26);      // empty column
    EXPECT_EQ(image.getPixelAt(14, 70).getARGB(), 0xffff0000u); // the free bar, from y 50 down
    EXPECT_EQ(image.getPixelAt(14, 45).getAlpha(), 26);
    // Half-strength red over the column's 26: the two alphas combine to 128 + 26 - 13 = 141, with
    // a tolerance of 2 for rounding.
    EXPECT_NEAR(image.getPixelAt(4, 70).getAlpha(), 128 + 26 - 128 * 26 / 255, 2);
    EXPECT_EQ(image.getPixelAt(0, 20).getAlpha(), 0);       // gap between columns
    EXPECT_EQ(image.getPixelAt(0, 99).getARGB(), 0xffff0000u); // baseline at H - 1
}

using CurveTestSupport::CallSlot;

TEST_F(HistogramTest, SlotsDriveToolsRestrictionsPresetsAndTheAnimation)
{
    auto histogram = Make(4);
    ::Talvesk::Test::SignalProbe probe;
    // Watched before the first Animate, so that no signal can be missed.
    ASSERT_TRUE(probe.Watch<void()>(*histogram, "AnimationTriggered"));
    CallSlot<void(int32_t)>(*histogram, "SwitchRestriction", 2);
    EXPECT_TRUE(histogram->GetLocked()[0]);
    CallSlot<void()>(*histogram, "SquareHarmonics");
    // Harmonic 3 is locked by mode 2 at this point, and the preset sets it all the same.
    EXPECT_FLOAT_EQ(histogram->GetValues()[2], 1.0f / 3.0f);
    CallSlot<void()>(*histogram, "Animate");
    CallSlot<void()>(*histogram, "Animate"); // ignored while running
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"AnimationTriggered"});
    // A parameter change during the animation retargets its bar.
    mGenerator.mParams[101].mNormalized = 0.6f;
    histogram->UpdateViewFromModel(101);
    // 40 ticks, well past the end even though the change restarted the easing.
    mClock.Step(2000.0);
    EXPECT_FLOAT_EQ(histogram->GetValues()[1], 0.6f);
    CallSlot<void(int32_t)>(*histogram, "SwitchTool", 2);
    // Harmonic 3 has to be free again before the press below, or its lock would keep the eraser
    // from changing it.
    CallSlot<void(int32_t)>(*histogram, "SwitchRestriction", 0);
    MouseSynth mouse(*histogram);
    mouse.Down({25.0f, 10.0f});
    EXPECT_FLOAT_EQ(histogram->GetValues()[2], 0.0f); // erased
    CallSlot<void()>(*histogram, "Reset");
    EXPECT_THAT(histogram->GetValues(), ::testing::Each(0.0f));
}

TEST_F(HistogramTest, ModifierToolPicksByTheKeys)
{
    struct Case
    {
        int mModifiers;
        std::vector<float> mHeights;
    };
    const int left = MouseSynth::kLeft;
    // Pressed on bar 1 at 0.2, dragged to bar 3 at 0.6; bars start at 0.5.
    const Case cases[] = {
        {left, {0.2f, 0.5f, 0.6f}},                                   // draw
        {left | juce::ModifierKeys::shiftModifier, {0.2f, 0.4f, 0.6f}}, // line
        {MouseSynth::kRight, {0.0f, 0.0f, 0.0f}},                     // erase
        {left | juce::ModifierKeys::altModifier, {0.7f, 0.7f, 0.7f}},   // scaled by 1 + 40 / 100
    };
    for (const Case& c : cases)
    {
        // A new histogram for each case, so that every tool starts from the same three bars at
        // 0.5.
        auto histogram = Make(3);
        for (int i = 0; i < 3; ++i)
            histogram->SetBarValue(i, 0.5f);
        histogram->SetTool(4);
        MouseSynth mouse(*histogram);
        // The same modifiers go with the press and the drag, as when a key is held down
        // throughout.
        mouse.Down({5.0f, 80.0f}, c.mModifiers);
        mouse.Drag({25.0f, 40.0f}, c.mModifiers);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(histogram->GetValues()[i], c.mHeights[i], 1e-5) << c.mModifiers << " bar " << i;
    }
}

TEST_F(HistogramTest, DoubleClickResetsTheParameterEvenWhenLocked)
{
    auto histogram = Make(2);
    // Raised to 0.9 first, so that a reset to 0 can be told from no change at all.
    histogram->SetBarValue(1, 0.9f);
    histogram->SetRestriction(1); // harmonic 2 locked
    MouseSynth mouse(*histogram);
    // The handler is called directly with a click count of 2, so no press comes before it that
    // could change the bar.
    histogram->mouseDoubleClick(mouse.Make({15.0f, 50.0f}, MouseSynth::kLeft, 2));
    // The fake's reset value is 0.
    EXPECT_FLOAT_EQ(Param(1), 0.0f);
}

TEST(HistogramBuildTest, ElementThroughTheBuilder)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterCurveWidgets();
    DeclarativeUI::UIBuilderRig rig;
    rig.mGenerator.mParams[1] = {"Harm1", {}, 0, 0.0f};
    rig.mGenerator.mParams[2] = {"Harm2", {}, 0, 0.0f};
    // Two parameters are always written; only the attributes vary, so each failure below comes
    // from them and not from the parameter list.
    const auto description = [](const std::string& inMore)
    {
        return DeclarativeUI::Description(DeclarativeUI::Components(
            "<histogram title=\"Hi\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" " + inMore +
            "><multiple_params param=\"Harm1\"/><multiple_params param=\"Harm2\"/></histogram>"));
    };
    ASSERT_TRUE(rig.BuildText(description("bars-count=\"2\" signed=\"1\" tooltip-text=\"Gain\"")))
        << rig.mBuilder->GetLastError();
    auto* histogram = dynamic_cast<Histogram*>(rig.Find("Hi"));
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(histogram->GetNbBars(), 2);
    // A signed histogram rests in the middle, at 0.5, where an unsigned one rests at 0.
    EXPECT_FLOAT_EQ(histogram->GetDefaultValue(), 0.5f);

    // Without "bars-count": sixteen bars, sixteen parameters, all at 0.
    DeclarativeUI::UIBuilderRig sixteen;
    std::string params;
    for (int i = 0; i < 16; ++i)
    {
        // Names count from 1 like the ids, and they must match the list in the XML, or the element
        // would name a parameter that the rig does not have.
        sixteen.mGenerator.mParams[i + 1] = {"Harm" + std::to_string(i + 1), {}, 0, 0.0f};
        params += "<multiple_params param=\"Harm" + std::to_string(i + 1) + "\"/>";
    }
    ASSERT_TRUE(sixteen.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<histogram title=\"Hi\" x=\"0\" y=\"0\" w=\"160\" h=\"50\">" + params + "</histogram>"))))
        << sixteen.mBuilder->GetLastError();
    auto* defaults = dynamic_cast<Histogram*>(sixteen.Find("Hi"));
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->GetNbBars(), 16);
    EXPECT_THAT(defaults->GetValues(), ::testing::Each(0.0f));

    DeclarativeUI::UIBuilderRig wrongCount;
    // The same two parameters as in the successful build, so their names are known. Without
    // bars-count the element expects sixteen, and the count alone is what fails.
    wrongCount.mGenerator.mParams = rig.mGenerator.mParams;
    EXPECT_FALSE(wrongCount.BuildText(description("")));
    EXPECT_THAT(wrongCount.mBuilder->GetLastError(),
                ::testing::HasSubstr("Histogram: The number of bars is different from the number of parameters"));
    DeclarativeUI::UIBuilderRig badShift;
    badShift.mGenerator.mParams = rig.mGenerator.mParams;
    // The shift must be a number; the word half makes the build fail although the bar count is
    // right.
    EXPECT_FALSE(badShift.BuildText(description("bars-count=\"2\" shift=\"half\"")));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
