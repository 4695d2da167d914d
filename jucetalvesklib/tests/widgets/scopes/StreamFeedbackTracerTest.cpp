/*
 * Tests a scrolling tracer widget end to end, from the bytes of a parameter to the points and
 * pixels it produces. The fixture makes fake controllers whose data holds a stream handle; handing
 * that handle over through a model update binds the stream, and a direct timer callback then pulls
 * samples into the core's histories. Geometry is built on demand from those histories, so a test
 * has to bind, push, tick and build in that order. Visibility is scripted, because no window
 * exists, and errors are checked by the text of the exception.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/scopes/StreamFeedbackTracer.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/ScopeViewSupport.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Streams = ::Talvesk::Test::FakeFeedbackStreams;

// A tracer on screen without a window.
class ShownTracer : public StreamFeedbackTracer
{
public:
    using StreamFeedbackTracer::StreamFeedbackTracer;
    // Stands in for real visibility: the timer callback asks IsDisplayed, so flipping this is
    // enough to simulate leaving the screen. It does not send the ShowingChanged notification,
    // which a test has to call itself.
    bool mShown = true;

protected:
    bool IsDisplayed() const override { return mShown; }
};

// Holds what a tracer needs around it. The tracers are locals of the tests, so they are destroyed
// before the generator whose address they were given.
class StreamFeedbackTracerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every controller gets eight zeroed bytes of data unless a test replaces this hook. The
        // constructor refuses a parameter without data, so the hook has to be in place before a
        // tracer is made.
        mGenerator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
            ioController.mDataSize = 8;
            ioController.mData.assign(8, 0);
        };
    }
    ::Talvesk::Test::FakeParameterController& Controller(int32_t inId)
    {
        return ::Talvesk::Test::MadeController(mGenerator, inId);
    }
    // Builds a tracer in the order a loaded view goes through: size, layout, then the step after
    // loading. The first inAudio ids are audio streams and the rest value streams, so ids {1, 2}
    // with inAudio 1 make stream 0 audio and stream 1 a value. The width matters early, since
    // samples per column follow from it.
    std::unique_ptr<ShownTracer> Make(std::vector<int32_t> inIds, size_t inAudio, float inSeconds, int inWidth,
                                      int inHeight = 100)
    {
        auto tracer = std::make_unique<ShownTracer>("T", &mGenerator, inIds, inAudio, inSeconds);
        tracer->setSize(inWidth, inHeight);
        tracer->LayoutChildren();
        tracer->UpdateAfterChildrenLoading();
        return tracer;
    }
    // Binds as the model would: the handle is written into the parameter's data first, then the
    // tracer is told to read it. The other way round it would find the old bytes.
    void Connect(StreamFeedbackTracer& ioTracer, int32_t inId, Streams::Handle inHandle)
    {
        Controller(inId).mData = Streams::Data(inHandle);
        ioTracer.UpdateViewFromModel(inId);
    }

    // Declared first so that it is destroyed last: JUCE components and timers need its message
    // manager while they exist.
    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
};

TEST_F(StreamFeedbackTracerTest, AParameterWithoutStreamDataIsRefused)
{
    // Replaces the hook from SetUp so that parameter 2 alone has no data. Parameter 1 stays valid,
    // which proves that the check goes through the whole list and names the right culprit.
    mGenerator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
        ioController.mDataSize = ioController.mParamId == 2 ? 0 : 8;
    };
    // Caught by hand rather than with EXPECT_THROW because the message is under test too.
    try
    {
        ShownTracer tracer("T", &mGenerator, {1, 2}, 1, 3.f);
        ADD_FAILURE() << "no exception";
    }
    catch (const ::Talvesk::CException& inError)
    {
        EXPECT_THAT(inError.what(), ::testing::HasSubstr("StreamFeedbackTracer : param2 param must be a stream data."));
    }
}

TEST_F(StreamFeedbackTracerTest, TheTimerWaitsForEveryStreamThenPullsWholeColumns)
{
    // Declared before the tracer, so it outlives the tracer that reads from it.
    Streams streams;
    const auto audio = streams.Add(1000.f, 20000);
    const auto value = streams.Add(1000.f, 20000);
    auto tracer = Make({1, 2}, 1, 5.f, 500);
    // 100 ms is the slow interval, used while a stream is missing and again when the tracer is
    // hidden; the running interval is 20 ms.
    EXPECT_EQ(tracer->getTimerInterval(), 100);
    // One stream bound: still waiting.
    Connect(*tracer, 1, audio);
    streams.Push(audio, std::vector<float>(37, 0.5f));
    tracer->timerCallback();
    EXPECT_EQ(tracer->getTimerInterval(), 100);
    // Reading one stream before the other is bound would shift the two traces against each other,
    // so the whole queue must still be there.
    EXPECT_EQ(streams.GetQueued(audio), 37u);
    // 5 s at 1000 Hz on 500 px: 5000-sample histories, 10 samples a column; 37 unread give 30
    // read and 3 columns of scroll, 7 stay queued.
    Connect(*tracer, 2, value);
    streams.Push(value, std::vector<float>(37, 0.25f));
    // Clears any scroll left over from the setup, so that the count after the tick comes from this
    // pull alone.
    tracer->GetCore().SetScrollCount(0);
    tracer->timerCallback();
    EXPECT_EQ(tracer->getTimerInterval(), 20);
    EXPECT_EQ(tracer->GetCore().GetStream(0).mHistory.size(), 5000u);
    EXPECT_EQ(streams.GetQueued(audio), 7u);
    EXPECT_EQ(streams.GetQueued(value), 7u);
    EXPECT_EQ(tracer->GetCore().GetScrollCount(), 3u);
    // New samples enter at the back of the history, so back() is the latest one.
    EXPECT_EQ(tracer->GetCore().GetStream(1).mHistory.back(), 0.25f);
    // Off screen: nothing is read and the timer slows down.
    tracer->mShown = false;
    // Three more on top of the 7 left make 10, a whole column on both streams. There is now enough
    // to read, so a queue that stays at 10 shows that being hidden is what stops the pull.
    streams.Push(value, std::vector<float>(3, 0.25f));
    streams.Push(audio, std::vector<float>(3, 0.25f));
    tracer->timerCallback();
    EXPECT_EQ(tracer->getTimerInterval(), 100);
    EXPECT_EQ(streams.GetQueued(audio), 10u);
}

// Samples queued while hidden are stale. Drawing them on return would show a burst of old signal,
// so the history restarts at the default and the backlog is thrown away.
TEST_F(StreamFeedbackTracerTest, HidingThenShowingDiscardsWhatQueuedMeanwhile)
{
    Streams streams;
    const auto handle = streams.Add(1000.f, 20000);
    auto tracer = Make({1}, 0, 1.f, 100);
    // Set to a value that is never pushed, so a history refilled with the default can be told from
    // one holding 0.1 or 0.9.
    tracer->GetCore().GetStream(0).mDefault = 0.75f;
    Connect(*tracer, 1, handle);
    streams.Push(handle, std::vector<float>(100, 0.1f));
    // 1000 samples of history on 100 px are 10 a column, so the 100 queued samples are read
    // completely as 10 columns.
    tracer->timerCallback();
    EXPECT_EQ(tracer->GetCore().GetStream(0).mHistory.back(), 0.1f);
    // The notification and the flag are separate here, so both are changed, on the way out and on
    // the way back.
    tracer->ShowingChanged(false);
    tracer->mShown = false;
    streams.Push(handle, std::vector<float>(500, 0.9f));
    tracer->mShown = true;
    tracer->ShowingChanged(true);
    // The first tick after showing empties the queue without storing anything; that is why the
    // history below holds no 0.9.
    tracer->timerCallback();
    EXPECT_EQ(streams.GetQueued(handle), 0u);
    for (float sample : tracer->GetCore().GetStream(0).mHistory)
        ASSERT_EQ(sample, 0.75f);
    // The next render recomputes every column, all at the default.
    tracer->BuildGeometry();
    // Padding is 5 % of the 100 px height, leaving 90 px for the range 0..1: 5 + 90 x 0.75 = 72.5.
    const float expected = 100.f * 0.05f + 90.f * 0.75f;
    for (const auto& point : tracer->GetPoints(0))
        ASSERT_FLOAT_EQ(point.y, expected);
}

// A column holds several samples but draws one value for a value stream, chosen by the computing
// type.
TEST_F(StreamFeedbackTracerTest, ColumnsTakeTheirValueByComputingType)
{
    // 1 s at 40 Hz on 10 px: 4 samples a column, ramping 0, 0.1, 0.2, 0.3 in every column.
    struct Case
    {
        StreamFeedbackTracer::ValueComputing mType;
        float mValue;
    };
    // All three results come from the same ramp: its minimum 0, its maximum 0.3, and 0.15 halfway
    // between them.
    const Case cases[] = {{StreamFeedbackTracer::ValueComputing::kMin, 0.f}, {StreamFeedbackTracer::ValueComputing::kMax, 0.3f}, {StreamFeedbackTracer::ValueComputing::kMiddle, 0.15f}};
    for (const Case& c : cases)
    {
        // Fresh streams and a fresh tracer for each type, so no history carries over between
        // cases.
        Streams streams;
        const auto handle = streams.Add(40.f, 400);
        auto tracer = Make({1}, 0, 1.f, 10, 100);
        // Without padding the value 1 lies at the full height of 100, so the expected y is simply
        // 100 times the value.
        tracer->SetPaddingFraction(0.f);
        tracer->GetLook(0).mComputing = c.mType;
        Connect(*tracer, 1, handle);
        std::vector<float> ramp;
        // Forty samples fill the whole history, and i % 4 restarts the ramp at each column border.
        // A pull that was off by one sample would mix two ramps.
        for (int i = 0; i < 40; ++i)
            ramp.push_back(0.1f * static_cast<float>(i % 4));
        streams.Push(handle, ramp);
        tracer->timerCallback();
        tracer->BuildGeometry();
        for (const auto& point : tracer->GetPoints(0))
            EXPECT_NEAR(point.y, 100.f * c.mValue, 1e-4f) << static_cast<int>(c.mType);
    }
}

// Silence gives a column equal extremes, so an audio outline would have no height and vanish. The
// lower edge is therefore held one line thickness under the upper one.
TEST_F(StreamFeedbackTracerTest, ABipolarSilentAudioStreamKeepsItsLowerEdgeALineBelow)
{
    Streams streams;
    const auto handle = streams.Add(100.f, 1000);
    // 100 samples on 50 px give 2 a column, and the 100 pushed below fill all 50 columns.
    auto tracer = Make({1}, 1, 1.f, 50, 100);
    tracer->SetBipolar(true);
    tracer->GetLook(0).mLineThickness = 3.f;
    Connect(*tracer, 1, handle);
    streams.Push(handle, std::vector<float>(100, 0.f));
    tracer->timerCallback();
    tracer->BuildGeometry();
    const auto& points = tracer->GetPoints(0);
    // The outline has two points per column. It must be an ASSERT, since the loop indexes up to
    // 99.
    ASSERT_EQ(points.size(), 100u);
    for (size_t c = 0; c < 50; ++c)
    {
        // The upper edge runs left to right in points 0 to 49 and the lower edge returns right to
        // left in 50 to 99, so column c pairs with point 99 - c. Bipolar 0 sits at half height,
        // 50, and the thickness 3 puts the lower edge at 47.
        EXPECT_FLOAT_EQ(points[c].y, 50.f) << c;
        EXPECT_FLOAT_EQ(points[99 - c].y, 47.f) << c;
        EXPECT_FLOAT_EQ(points[99 - c].x, static_cast<float>(c));
    }
}

TEST_F(StreamFeedbackTracerTest, SlotsAndPaddingBounds)
{
    auto tracer = Make({1, 2}, 1, 1.f, 20);
    struct Case
    {
        float mFraction;
        bool mAccepted;
    };
    // The range is half open: padding applies at top and bottom, so 0.5 would use up the whole
    // height and leave nothing to draw in.
    for (const Case& c : {Case{0.f, true}, Case{0.4999f, true}, Case{0.5f, false}, Case{-0.01f, false}})
        EXPECT_EQ(tracer->SetPaddingFraction(c.mFraction), c.mAccepted) << c.mFraction;
    // Only the low byte of "visible" counts; an index outside the streams changes nothing.
    tracer->ShowStream(1, 0x100);
    // 0x100 is not zero as an int, but its low byte is 0 and the stream is hidden; 0x101 ends in 1
    // and shows it again.
    EXPECT_FALSE(tracer->GetCore().GetStream(1).mVisible);
    tracer->ShowStream(1, 0x101);
    EXPECT_TRUE(tracer->GetCore().GetStream(1).mVisible);
    {
        ::Talvesk::Test::LogCapture log;
        // With two streams, 2 is the first index past the end and -1 lies before the start. Each
        // is logged once and otherwise ignored.
        tracer->ShowStream(2, 0);
        tracer->ShowStream(-1, 0);
        EXPECT_EQ(log.Matching("ShowStream").size(), 2u);
    }
    EXPECT_TRUE(tracer->GetCore().GetStream(0).mVisible);
    // Zeroed first so that the 20 below can only come from the clear, which marks the full width
    // of 20 columns for redrawing.
    tracer->GetCore().SetScrollCount(0);
    tracer->ClearDisplayBuffers();
    EXPECT_EQ(tracer->GetCore().GetScrollCount(), 20u);
}
// Values on the grid must use the same mapping as the traces, or a line labelled 0.5 would not
// meet a signal of 0.5.
TEST_F(StreamFeedbackTracerTest, GridLinesSitWhereTheTracesPutTheirValues)
{
    struct Case
    {
        bool mBipolar;
        float mValue;
        // Rows count down from the top, while the mapping counts up from the bottom. Value 0.25
        // lies at 10 + 80 x 0.25 = 30 from the bottom, hence row 70. Bipolar 0.5 is first taken to
        // (0.5 + 1) / 2 = 0.75, giving 70 from the bottom and row 30.
        int mRow;
    };
    // 100 x 100, padding 0.1: usable height 80.
    const Case cases[] = {{false, 0.25f, 70}, {false, 1.f, 10}, {true, 0.5f, 30}, {true, -1.f, 90}};
    for (const Case& c : cases)
    {
        auto tracer = Make({1}, 0, 2.f, 100, 100);
        tracer->SetBipolar(c.mBipolar);
        tracer->SetPaddingFraction(0.1f);
        tracer->SetGrid({0.5f, 1.f}, {c.mValue}, juce::Colours::white, 1.f);
        // The image starts transparent, so an opaque pixel was drawn by the tracer.
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        {
            juce::Graphics g(image);
            tracer->Draw(g);
        }
        // Full alpha is demanded because a line lying across two pixel rows would be blended into
        // both, and would miss this test in each.
        const auto lit = [&](int inX, int inY) { return image.getPixelAt(inX, inY).getAlpha() == 255; };
        // 0.5 s and 1 s of 2 s across 100 px: columns 25 and 50, one pixel wide.
        EXPECT_TRUE(lit(25, 3));
        // The unlit neighbours prove that the line is one pixel wide. Row 3 is clear of the value
        // lines, as column 10 below is clear of the time lines at 25 and 50.
        EXPECT_FALSE(lit(24, 3));
        EXPECT_FALSE(lit(26, 3));
        EXPECT_TRUE(lit(50, 3));
        EXPECT_TRUE(lit(10, c.mRow)) << c.mValue;
        EXPECT_FALSE(lit(10, c.mRow - 1)) << c.mValue;
        EXPECT_FALSE(lit(10, c.mRow + 1)) << c.mValue;
    }
}

// Each faulty input must fail with a text that points to the attribute, parameter or title at
// fault.
TEST_F(StreamFeedbackTracerTest, CreationErrorsNameTheirCause)
{
    DeclarativeUI::UIBuilderRig rig;
    rig.mGenerator.mParams[1] = {"LowF", {}, 0, 0.0f};
    struct Case
    {
        const char* mXml;
        // True sends the XML through Create, which also checks stream counts and parameters. False
        // applies it to a tracer already built with two valid streams, so the attribute is the one
        // thing that can fail.
        bool mThroughFactory;
        const char* mText;
    };
    const Case cases[] = {
        {"<streamfeedbacktracer title=\"Tr\"/>", true, "Tr: You must specify at least one stream"},
        {"<streamfeedbacktracer title=\"Tr\" nb-audio-streams=\"0\" nb-val-streams=\"0\"/>", true,
         "Tr: You must specify at least one stream"},
        // The table's parameters hold no data.
        {"<streamfeedbacktracer title=\"Tr\" nb-audio-streams=\"1\"><multiple_params param=\"LowF\" "
         "title=\"AudioStream0\"/></streamfeedbacktracer>",
         true, "StreamFeedbackTracer : LowF param must be a stream data."},
        {"<streamfeedbacktracer y-relative-padding=\"0.5\"/>", false,
         "StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < 0.5, but is 0.500000"},
        {"<streamfeedbacktracer y-relative-padding=\"-0.25\"/>", false,
         "StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < 0.5, but is -0.250000"},
        {"<streamfeedbacktracer ValStream0-value-computing-type=\"mean\"/>", false,
         "StreamFeedbackTracer: Attribute ValStream0-value-computing-type - value 'mean' not expected."},
    };
    for (const Case& c : cases)
    {
        const ::Talvesk::Test::XmlSnippet xml(c.mXml);
        try
        {
            if (c.mThroughFactory)
            {
                const std::string element = "streamfeedbacktracer";
                const std::string title = "Tr";
                bool buildChildren = true;
                DeclarativeUI::WidgetRequest request{*rig.mBuilder, *xml.Root(), element, title, buildChildren};
                StreamFeedbackTracer::Create(request);
            }
            else
            {
                ShownTracer tracer("T", &mGenerator, {1, 2}, 1, 3.f);
                tracer.InitTracerFromXML(xml.Root(), rig.mBuilder->GetShared());
            }
            ADD_FAILURE() << "no exception: " << c.mXml;
        }
        catch (const ::Talvesk::CException& inError)
        {
            EXPECT_THAT(inError.what(), ::testing::HasSubstr(c.mText)) << c.mXml;
        }
    }
    // Accepted attributes reach the streams.
    const ::Talvesk::Test::XmlSnippet good("<streamfeedbacktracer bipolar=\"1\" y-relative-padding=\"0.25\" "
                                           "AudioStream0-default=\"0.5\" ValStream0-invert=\"1\" "
                                           "ValStream0-value-computing-type=\"max\"/>");
    // Stream 0 is the audio stream and stream 1 the value stream, so AudioStream0 attributes land
    // in index 0 and ValStream0 attributes in index 1.
    ShownTracer tracer("T", &mGenerator, {1, 2}, 1, 3.f);
    tracer.InitTracerFromXML(good.Root(), rig.mBuilder->GetShared());
    EXPECT_FLOAT_EQ(tracer.GetPaddingFraction(), 0.25f);
    EXPECT_FLOAT_EQ(tracer.GetCore().GetStream(0).mDefault, 0.5f);
    EXPECT_TRUE(tracer.GetCore().GetStream(1).mInvert);
    EXPECT_EQ(tracer.GetLook(1).mComputing, StreamFeedbackTracer::ValueComputing::kMax);
    // The XML names no colour, so these are the defaults, which differ between value and audio
    // streams.
    EXPECT_EQ(tracer.GetLook(1).mColour, juce::Colour(0xffff0000u));
    EXPECT_EQ(tracer.GetLook(0).mColour, juce::Colour(0xffffe4c4u));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
