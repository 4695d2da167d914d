/*
 * Tests the part of the tracer that works without a widget: sample histories, scroll counts and
 * the mapping from value to height. Opened fake streams are bound to the core, and each update
 * takes whole columns at the given width, limited by the shortest queue. The scroll count then
 * tells a drawing caller how many columns are new.
 */
#include <gtest/gtest.h>

#include <vector>

#include "jucetalvesklib/src/widgets/scopes/StreamTracerCore.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Streams = ::Talvesk::Test::FakeFeedbackStreams;

TEST(StreamTracerCoreTest, PullsWholeColumnsAndScrollsByThem)
{
    Streams streams;
    const auto handle = streams.Add(1000.f, 20000);
    StreamTracerCore core(1, 5.f);
    core.Bind(0, streams.Open(handle));
    // The history length is rate times duration, 1000 Hz x 5 s, and is known only once a stream is
    // bound.
    ASSERT_EQ(core.GetStream(0).mHistory.size(), 5000u);
    // 5 s at 1000 Hz on 500 px: 10 samples per column; 37 unread give 30 read, 3 columns.
    EXPECT_EQ(core.SamplesPerColumn(500), 10u);
    streams.Push(handle, std::vector<float>(37, 0.5f));
    EXPECT_EQ(core.UpdateFromStreams(500), 30u);
    EXPECT_EQ(core.GetScrollCount(), 3u);
    EXPECT_EQ(streams.GetQueued(handle), 7u);
    EXPECT_EQ(core.GetStream(0).mHistory.back(), 0.5f);
    // Its length stays fixed: 30 old samples leave as 30 new ones come in.
    EXPECT_EQ(core.GetStream(0).mHistory.size(), 5000u);
    // The scroll never exceeds the width.
    // 6007 unread at 100 samples per column: 60 columns, but the width is 50.
    streams.Push(handle, std::vector<float>(6000, 0.f));
    // Everything in whole columns is read even though 6000 samples exceed the history of 5000;
    // only the scroll is capped.
    EXPECT_EQ(core.UpdateFromStreams(50), 6000u);
    EXPECT_EQ(core.GetScrollCount(), 50u);
}

// With more columns than samples the division gives 0, which would never read anything, so at
// least one sample per column is used.
TEST(StreamTracerCoreTest, AHistoryNarrowerThanTheWidthStillTakesOneSamplePerColumn)
{
    Streams streams;
    const auto handle = streams.Add(100.f);
    StreamTracerCore core(1, 1.f);
    core.Bind(0, streams.Open(handle));
    // 100 samples across 400 columns: floor(100 / 400) is 0, read as 1.
    EXPECT_EQ(core.SamplesPerColumn(400), 1u);
    streams.Push(handle, std::vector<float>(7, 1.f));
    EXPECT_EQ(core.UpdateFromStreams(400), 7u);
    EXPECT_EQ(core.GetScrollCount(), 7u);
}

TEST(StreamTracerCoreTest, HidingThenShowingDiscardsWhatQueuedMeanwhile)
{
    Streams streams;
    const auto audio = streams.Add(1000.f);
    const auto value = streams.Add(1000.f);
    StreamTracerCore core(2, 1.f);
    // The default and the inversion are combined on purpose: the refilled history must hold 0.25
    // itself, not 1 - 0.25.
    core.GetStream(1).mDefault = 0.25f;
    core.GetStream(1).mInvert = true;
    core.Bind(0, streams.Open(audio));
    core.Bind(1, streams.Open(value));
    streams.Push(audio, std::vector<float>(40, 0.9f));
    streams.Push(value, std::vector<float>(40, 0.9f));
    core.OnShown(100);
    EXPECT_TRUE(core.IsDiscardPending());
    EXPECT_EQ(core.GetStream(1).mHistory.back(), 0.25f);
    // Discarded samples are not reported as read, so a caller does not scroll for them.
    EXPECT_EQ(core.UpdateFromStreams(100), 0u);
    EXPECT_EQ(streams.GetQueued(audio), 0u);
    EXPECT_EQ(streams.GetQueued(value), 0u);
    // The smallest backlog decides; inverted values are stored as 1 - x.
    streams.Push(audio, std::vector<float>(30, 0.9f));
    streams.Push(value, std::vector<float>(20, 0.9f));
    // 1000 samples on 100 columns make 10 a column. The shorter queue of 20 gives two columns, and
    // the audio stream keeps its other 10 so that both stay in step.
    EXPECT_EQ(core.UpdateFromStreams(100), 20u);
    EXPECT_NEAR(core.GetStream(1).mHistory.back(), 0.1f, 1e-6f);
    EXPECT_EQ(streams.GetQueued(audio), 10u);
}

TEST(StreamTracerCoreTest, ShowStreamChecksTheIndexAndOneMappingServesTracesAndGrid)
{
    StreamTracerCore core(2, 1.f);
    ::Talvesk::Test::LogCapture log;
    // The result tells whether the index was valid; of the three calls, the two refused ones are
    // logged.
    EXPECT_TRUE(core.ShowStream(1, false));
    EXPECT_FALSE(core.GetStream(1).mVisible);
    EXPECT_FALSE(core.ShowStream(2, true));
    EXPECT_FALSE(core.ShowStream(-1, true));
    EXPECT_EQ(log.Matching("ShowStream").size(), 2u);

    struct Case
    {
        float mValue;
        bool mBipolar;
        float mY;
    };
    // 100 px high, 5 % padding: 0 sits on the bottom padding, 1 under the top one.
    const Case cases[] = {{0.f, false, 5.f}, {1.f, false, 95.f}, {0.5f, false, 50.f}, {2.f, false, 95.f},
                          {0.f, true, 50.f},  {1.f, true, 95.f},  {-1.f, true, 5.f}};
    // The mapping is 5 + 90 x value, with bipolar values first taken to (value + 1) / 2. So 0.5
    // gives 50, bipolar -1 gives 5, and 2 is clamped to 1 and gives 95.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(StreamTracerCore::ValueToY(c.mValue, c.mBipolar, 100.f, 0.05f), c.mY)
            << c.mValue << (c.mBipolar ? " bipolar" : "");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
