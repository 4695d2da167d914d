/*
 * Tests the scope arithmetic on its own, then the Oscilloscope widget that uses it. The arithmetic
 * picks a period from the notes, finds a trigger point and resamples the window to one value per
 * column. The widget tests feed samples through fake streams: a handle written to parameter 1
 * connects the scope, floats in parameter 2 set its notes, and each Tick moves a manual clock and
 * runs the timer callback by hand. Repaint counts, window length and buffer size then show what a
 * tick did. A scope must exist before its parameters can be written, as making it creates the
 * controllers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/scopes/Oscilloscope.h"
#include "jucetalvesklib/src/widgets/scopes/ScopeMath.h"
#include "testsupport/src/CommaDecimalLocale.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// A window is the period times the sample rate, rounded down: 44100 / 110 = 400.9 gives 400
// samples. Frequencies of zero or below are skipped, and with no usable note the previous period
// is returned, so the display keeps its time base between notes.
TEST(ScopeMathTest, TheTimeBaseShowsWholeCyclesOfEveryNote)
{
    struct Case
    {
        std::vector<float> mFrequencies;
        float mPrevious;
        float mPeriod;
    };
    const Case cases[] = {
        // 1/220 divides 1/110 exactly: one period of the lower note.
        {{110.f, 220.f}, 0.02f, 1.f / 110.f},
        {{220.f, 110.f, 0.f, -5.f}, 0.02f, 1.f / 110.f},
        // A single slow note is capped at 0.08 s.
        {{10.f}, 0.02f, 0.08f},
        // No note: the period stays.
        {{}, 0.035f, 0.035f},
        {{0.f, -1.f}, 0.035f, 0.035f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ScopePeriod(c.mFrequencies, c.mPrevious), c.mPeriod) << c.mFrequencies.size();
    // 110 and 220 Hz at 44.1 kHz: a window of 400 samples.
    EXPECT_EQ(static_cast<int>(std::floor(ScopePeriod({110.f, 220.f}, 0.02f) * 44100.f)), 400);
    // Two notes that share no period merge into one holding both within 5 % of the larger.
    const float merged = ScopePeriod({100.f, 150.f}, 0.02f);
    // 0.01 s is one cycle of the 100 Hz note, the longer of the two, so neither note may show less
    // than a whole cycle.
    EXPECT_GE(merged, 0.01f);
    EXPECT_LE(merged, kMaxScopePeriod);
}

TEST(ScopeMathTest, TriggerLevelsAndCrossings)
{
    struct Case
    {
        const char* mWhat;
        std::vector<float> mSamples;
        // First index the search looks at; earlier samples serve only as the fallback.
        int64_t mStart;
        float mLevel;
        // A fractional sample index, interpolated linearly between the two samples around the
        // crossing.
        float mTrigger;
    };
    // The level is 0 when the samples span zero, otherwise the middle of their range. A negative
    // level looks for a falling crossing, the others for a rising one. In the fourth case the
    // search starts at index 2, where -0.2 falls to -0.6 and passes -0.5 after 0.3 / 0.4 of the
    // step, hence 2.75. In the last case the only crossing falls, so the result is 0.
    const Case cases[] = {
        {"rising through 0", {0.5f, -0.5f, -0.25f, 0.25f, 0.75f}, 0, 0.f, 2.5f},
        {"rising at or above: the level itself counts", {-0.5f, 0.f, 0.5f}, 0, 0.f, 1.f},
        {"between 0.2 and 0.6: level 0.4", {0.6f, 0.2f, 0.3f, 0.5f}, 0, 0.4f, 2.5f},
        {"between -0.9 and -0.1: falling through -0.5", {-0.1f, -0.9f, -0.2f, -0.6f}, 2, -0.5f, 2.75f},
        {"none after the start: the first two samples", {-0.5f, 0.5f, 0.6f, 0.7f}, 2, 0.f, 0.5f},
        {"none at all", {0.5f, 0.6f, -0.2f}, 0, 0.f, 0.f},
    };
    for (const Case& c : cases)
    {
        const auto n = static_cast<int64_t>(c.mSamples.size());
        EXPECT_NEAR(TriggerLevel(c.mSamples.data(), n), c.mLevel, 1e-6f) << c.mWhat;
        EXPECT_NEAR(FindTrigger(c.mSamples.data(), n, c.mStart), c.mTrigger, 1e-5f) << c.mWhat;
    }
}

TEST(ScopeMathTest, ResamplingPassesThroughTheSamplesAndIsZeroBeyondTheWindow)
{
    std::vector<float> samples(64);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin(static_cast<float>(i) * 0.2f);
    // One column per sample: the samples themselves.
    std::vector<float> columns(16);
    // The window starts at sample 10 and holds 16 samples. The start is a float, so a fractional
    // trigger position can be used as it is.
    ResampleWindow(samples.data(), 64, 10.f, 16, columns);
    for (size_t j = 0; j < columns.size(); ++j)
        EXPECT_NEAR(columns[j], samples[10 + j], 1e-6f) << j;
    // Halfway points of a smooth curve land close to it.
    std::vector<float> fine(32);
    // 32 columns over 16 samples advance half a sample each, so column 1 reads position 10.5.
    ResampleWindow(samples.data(), 64, 10.f, 16, fine);
    EXPECT_NEAR(fine[1], std::sin(10.5f * 0.2f), 2e-3f);
    // Past the end of the window and the buffer: zeros feed the interpolation.
    std::vector<float> edge(4);
    // Only 3 samples are declared, so column 3 has to be 0 although the array goes on with
    // sin(0.6) = 0.56 there.
    ResampleWindow(samples.data(), 3, 0.f, 4, edge);
    EXPECT_EQ(edge[3], 0.f);
}

TEST(ScopeMathTest, LabelNumbersKeepTheirPointUnderACommaLocale)
{
    // Needs a name: an unnamed temporary would restore the locale at the end of this statement.
    const ::Talvesk::Test::ScopedCommaDecimalLocale comma;
    // Without an active comma locale the comparisons would pass and prove nothing, so the test
    // stops here.
    ASSERT_TRUE(comma.IsActive());
    struct Case
    {
        float mValue;
        const char* mText;
    };
    const Case cases[] = {
        {44100.f, "44100.000000"}, {0.02f, "0.020000"}, {-0.25f, "-0.250000"}, {0.f, "0.000000"}, {96000.f, "96000.000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixedSixDecimals(c.mValue), c.mText) << c.mText;
}

// A scope on screen without a window, over the fake streams and a manual clock.
class ShownScope : public Oscilloscope
{
public:
    using Oscilloscope::Oscilloscope;
    // Stands in for real visibility. Tests flip it by hand, as a scope without a window is not
    // showing as far as JUCE is concerned.
    bool mShown = true;

protected:
    bool IsDisplayed() const override { return mShown; }
};

// Supplies the controllers, the clock and the steps that drive a scope. Scopes keep a callback
// into this fixture for the time, so they must not outlive it.
class OscilloscopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs as each controller is created, so it has to be set before a scope is made.
        // Parameter 1 gets 8 bytes for the stream handle, parameter 2 gets 16 bytes, room for four
        // float frequencies.
        mGenerator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
            ioController.mDataSize = ioController.mParamId == 1 ? 8 : 16;
            ioController.mData.assign(static_cast<size_t>(ioController.mDataSize), 0);
        };
    }
    ::Talvesk::Test::FakeParameterController& Controller(int32_t inId)
    {
        for (::Talvesk::Test::FakeParameterController* c : mGenerator.mMade)
            if (c->mParamId == inId)
                return *c;
        // Reached when no scope has asked for this parameter yet, for instance if Connect ran
        // before MakeScope.
        throw std::runtime_error("no controller");
    }
    std::unique_ptr<ShownScope> MakeScope()
    {
        // The ids are given in order: stream first, frequencies second. The clock reads mNow at
        // each call, so later ticks are seen.
        auto scope = std::make_unique<ShownScope>("S", &mGenerator, std::vector<int32_t>{1, 2},
                                                  [this] { return mNow; });
        scope->setSize(200, 100);
        scope->LayoutChildren();
        scope->UpdateAfterChildrenLoading();
        return scope;
    }
    void Connect(Oscilloscope& ioScope, ::Talvesk::Test::FakeFeedbackStreams::Handle inHandle)
    {
        // Setting mData is a plain assignment that tells nobody, so the scope has to be told to
        // read the parameter again.
        Controller(1).mData = ::Talvesk::Test::FakeFeedbackStreams::Data(inHandle);
        ioScope.UpdateViewFromModel(1);
    }
    void SetNotes(Oscilloscope& ioScope, const std::vector<float>& inNotes)
    {
        // Unused slots stay 0, which counts as no note. The copy is cut at 16 bytes: five notes
        // would need 20, and the fifth is dropped.
        std::vector<uint8_t> data(16, 0);
        std::memcpy(data.data(), inNotes.data(), std::min<size_t>(16, inNotes.size() * sizeof(float)));
        Controller(2).mData = data;
        ioScope.UpdateViewFromModel(2);
    }
    void Tick(Oscilloscope& ioScope, int64_t inMs)
    {
        // Milliseconds to nanoseconds. The clock moves before the callback, so the scope sees the
        // time as already elapsed.
        mNow += inMs * 1000000;
        ioScope.timerCallback();
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    // In nanoseconds, starting at one second.
    int64_t mNow = 1000000000;
};

TEST_F(OscilloscopeTest, TheFrequencyParameterMustHoldData)
{
    // Replaces the handler from SetUp: parameter 2 now reports a size of 0, which the constructor
    // must refuse.
    mGenerator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
        ioController.mDataSize = ioController.mParamId == 1 ? 8 : 0;
    };
    try
    {
        ShownScope scope("S", &mGenerator, {1, 2});
        ADD_FAILURE() << "no exception";
    }
    catch (const ::Talvesk::CException& inError)
    {
        EXPECT_THAT(inError.what(), ::testing::HasSubstr("[Oscilloscope] Paremeter used for frequencies data is not a data."));
    }
}

TEST_F(OscilloscopeTest, NotesSetTheWindowAndATriggeredSineIsShown)
{
    ::Talvesk::Test::FakeFeedbackStreams streams;
    const auto handle = streams.Add(44100.f);
    auto scope = MakeScope();
    Connect(*scope, handle);
    EXPECT_TRUE(scope->HasStream());
    EXPECT_TRUE(scope->isTimerRunning());
    EXPECT_EQ(scope->getTimerInterval(), 20);
    // Before any note the period is 0.02 s: 44100 x 0.02 = 882 samples.
    EXPECT_EQ(scope->GetWindow(), 882);
    SetNotes(*scope, {110.f, 220.f});
    double phase = 0.0;
    streams.Push(handle, ::Talvesk::Test::FakeFeedbackStreams::Sine(110.0, 44100.0, 2000, 0.5, &phase));
    Tick(*scope, 20);
    // Read after the tick: the lower note, 110 Hz, now sets the window.
    EXPECT_EQ(scope->GetWindow(), 400);
    ASSERT_EQ(scope->GetRepaints(), 1);
    // The window starts at a rising zero crossing: the first column is about 0 and the trace
    // rises from there; one whole cycle spans the width.
    const std::vector<float>& columns = scope->GetColumns();
    EXPECT_NEAR(columns.front(), 0.f, 0.02f);
    EXPECT_GT(columns[10], 0.f);
    EXPECT_NEAR(*std::max_element(columns.begin(), columns.end()), 0.5f, 0.01f);
    // 400 samples on 200 columns make 2 samples a column, so column 100 is sample 200 of a cycle
    // of about 400.9.
    EXPECT_NEAR(columns[100], 0.f, 0.03f); // half the cycle
}

TEST_F(OscilloscopeTest, SilenceStopsRepaintingAfterTwoTicksAndALongPauseStillReads)
{
    ::Talvesk::Test::FakeFeedbackStreams streams;
    const auto handle = streams.Add(48000.f);
    auto scope = MakeScope();
    Connect(*scope, handle);
    const std::vector<float> silence(2000, 0.f);
    int64_t expected = 0;
    for (int tick = 0; tick < 4; ++tick)
    {
        streams.Push(handle, silence);
        Tick(*scope, 20);
        // The first silent window is drawn; from the second silent tick on nothing is.
        if (tick == 0)
            ++expected;
        EXPECT_EQ(scope->GetRepaints(), expected) << tick;
    }
    // Shown again: the next tick draws even on silence.
    scope->setVisible(false);
    // mShown stays true throughout, so it is the visibility change itself that makes the next tick
    // draw.
    scope->setVisible(true);
    streams.Push(handle, silence);
    Tick(*scope, 20);
    EXPECT_EQ(scope->GetRepaints(), ++expected);

    // Three seconds without a tick (beyond a 32-bit nanosecond count): the backlog is read and
    // the newest samples kept.
    streams.Push(handle, ::Talvesk::Test::FakeFeedbackStreams::Sine(200.0, 48000.0, 8000, 0.5));
    // 3000 ms are 3,000,000,000 ns, more than a signed 32-bit integer can hold.
    Tick(*scope, 3000);
    EXPECT_EQ(streams.GetQueued(handle), 0u);
    EXPECT_EQ(scope->GetRepaints(), ++expected);
    // With a window of about 960 samples the limit is near 3,848, so over half of the 8,000 pushed
    // samples must have been dropped.
    EXPECT_LE(scope->GetBuffered(), static_cast<size_t>(4 * scope->GetWindow() + 8));
}

// A scope in a window's tree, shown again after silence by whichever ancestor hid it: the next
// tick draws the silent window instead of keeping the old waveform.
TEST_F(OscilloscopeTest, ShownAgainByAnyAncestorItDrawsOnSilence)
{
    ::Talvesk::Test::FakeFeedbackStreams streams;
    const auto handle = streams.Add(48000.f);
    const std::vector<float> silence(2000, 0.f);
    // Puts a child into JUCE's tree, which decides whether it is showing, and into
    // SmartComponent's own through AddChild, then returns it for nesting.
    const auto record = [](DeclarativeUI::SmartComponent& ioParent, DeclarativeUI::SmartComponent* inChild)
    {
        inChild->setBounds(0, 0, 200, 100);
        ioParent.addAndMakeVisible(inChild);
        ioParent.AddChild(inChild);
        return inChild;
    };
    for (int depth = 0; depth < 3; ++depth)
    {
        DeclarativeUI::SmartComponent root("root");
        root.setBounds(0, 0, 200, 100);
        DeclarativeUI::SmartComponent* panel = record(root, new DeclarativeUI::SmartComponent("panel"));
        DeclarativeUI::SmartComponent* inner = record(*panel, new DeclarativeUI::SmartComponent("inner"));
        auto* scope = static_cast<ShownScope*>(record(*inner, MakeScope().release()));
        // isShowing needs a native window at the top of the tree, so the root goes on the desktop
        // before visibility is read.
        root.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        root.setVisible(true);
        Connect(*scope, handle);
        // Three silent ticks bring the scope to the state where it has stopped repainting; the
        // count taken next is the baseline.
        for (int tick = 0; tick < 3; ++tick)
        {
            streams.Push(handle, silence);
            Tick(*scope, 20);
        }
        const int64_t before = scope->GetRepaints();
        // At depth 1 and 2 the scope's own visible flag stays set while an ancestor hides it, so
        // watching that flag alone would miss the change.
        DeclarativeUI::SmartComponent* hider = depth == 0 ? scope : depth == 1 ? inner : panel;
        hider->setVisible(false);
        // IsDisplayed is overridden, so the real state of the tree has to be copied over after
        // each change.
        scope->mShown = scope->isShowing();
        streams.Push(handle, silence);
        Tick(*scope, 20);
        hider->setVisible(true);
        scope->mShown = scope->isShowing();
        ASSERT_TRUE(scope->mShown);
        streams.Push(handle, silence);
        Tick(*scope, 20);
        // Exactly one more: the hidden tick must not draw, and the first tick after showing must.
        EXPECT_EQ(scope->GetRepaints(), before + 1) << "hidden at depth " << depth;
        root.removeFromDesktop();
    }
}

TEST_F(OscilloscopeTest, AHiddenScopeKeepsDrainingWithoutRepainting)
{
    ::Talvesk::Test::FakeFeedbackStreams streams;
    const auto handle = streams.Add(48000.f);
    auto scope = MakeScope();
    Connect(*scope, handle);
    scope->mShown = false;
    for (int tick = 0; tick < 5; ++tick)
    {
        streams.Push(handle, ::Talvesk::Test::FakeFeedbackStreams::Sine(300.0, 48000.0, 960, 0.5));
        Tick(*scope, 20);
    }
    EXPECT_EQ(scope->GetRepaints(), 0);
    // Five pushes of 960 make 4,800 samples, so staying under 3,000 shows that old ones are
    // discarded while hidden too.
    EXPECT_LT(scope->GetBuffered(), 3000u);
    // The stream going away leaves a scope that reads nothing and does not fail.
    streams.Remove(handle);
    Tick(*scope, 20);
    EXPECT_EQ(scope->GetRepaints(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
