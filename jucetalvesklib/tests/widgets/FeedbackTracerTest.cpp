/*
 * Checks how a feedback trace is stored, drawn and fed. Append packs samples into points of a
 * value and a length, and BuildVertices turns those points into x and y pairs that end at the
 * right edge. Throughout, the lengths add up to the sample count, which never exceeds the history
 * size. The widget tests go one level up: UpdateViewFromModel takes the data block of a fake
 * controller and appends it to the same kind of history. Tests that make a tracer start JUCE
 * first, and set up the fake generator before the tracer asks it for anything.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/FeedbackTracer.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using History = FeedbackTracerHistory;

// Gives the number of samples the points stand for, which should equal GetCount. The lengths are
// small whole numbers, so the float sum is exact and can be compared for equality.
float SumOfLens(const History& inHistory)
{
    float sum = 0.f;
    for (const History::Point& point : inHistory.GetPoints())
        sum += point.mLen;
    return sum;
}

// Sample k has the value k x 0.01, so a value read back tells which sample it came from.
// Consecutive calls join up: Ramp(30, 30) continues Ramp(0, 30).
std::vector<float> Ramp(int inFirst, int inCount)
{
    std::vector<float> samples;
    for (int k = inFirst; k < inFirst + inCount; ++k)
        samples.push_back(static_cast<float>(k) * 0.01f);
    return samples;
}

TEST(FeedbackTracerHistoryTest, ConstantInputTakesOnePointPerEightSamples)
{
    // 80 samples make ten points of eight, and the zero-length front point brings the total to 11.
    History history(800);
    const std::vector<float> constant(80, 0.5f);
    EXPECT_TRUE(history.Append(constant.data(), constant.size()));
    const auto& points = history.GetPoints();
    // The front point starts the line; then one point per 8 samples.
    ASSERT_EQ(points.size(), 11u);
    EXPECT_EQ(points.front().mLen, 0.f);
    for (size_t i = 1; i < points.size(); ++i)
    {
        EXPECT_EQ(points[i].mLen, 8.f) << i;
        EXPECT_EQ(points[i].mVal, 0.5f) << i;
    }
    EXPECT_EQ(history.GetCount(), 80u);

    // A ramp also compresses to one point per 8 samples; a step starts a new point at once.
    History ramp(800);
    std::vector<float> samples = Ramp(0, 33);
    samples.push_back(0.9f);
    ramp.Append(samples.data(), samples.size());
    // An upper bound, not an exact count: 2 + 33 / 8 + 2 is 8 points for 34 samples. The step from
    // 0.32 to 0.9 must not be merged into the ramp, so the last point has length 1.
    EXPECT_LE(ramp.GetPoints().size(), 2u + 33u / 8u + 2u);
    EXPECT_EQ(ramp.GetPoints().back().mVal, 0.9f);
    EXPECT_EQ(ramp.GetPoints().back().mLen, 1.f);
    EXPECT_EQ(SumOfLens(ramp), 34.f);
}

TEST(FeedbackTracerHistoryTest, AFullFlatHistoryStopsRepaintingAfterTheSecondSameUpdate)
{
    // The history is as long as one block, so each Append replaces all of its samples. The return
    // value tells whether a repaint is needed, and a flat value of -1 means that the history is
    // not flat.
    History history(80);
    const std::vector<float> constant(80, 0.25f);
    EXPECT_TRUE(history.Append(constant.data(), constant.size()));
    EXPECT_EQ(history.GetFlatValue(), 0.25f);
    EXPECT_FALSE(history.Append(constant.data(), constant.size()));
    EXPECT_FALSE(history.Append(constant.data(), constant.size()));
    // A new level: the front point still carries the old one, so the history turns flat only
    // with the next block, and stops repainting with the one after.
    const std::vector<float> other(80, 0.75f);
    EXPECT_TRUE(history.Append(other.data(), other.size()));
    EXPECT_EQ(history.GetFlatValue(), -1.f);
    EXPECT_TRUE(history.Append(other.data(), other.size()));
    EXPECT_EQ(history.GetFlatValue(), 0.75f);
    EXPECT_FALSE(history.Append(other.data(), other.size()));
    // Not yet full: never flat.
    History partial(100);
    // 80 and then 90 samples in a history of 100: even though they are all equal, each block moves
    // the start of the trace to the left, so each one asks for a repaint.
    EXPECT_TRUE(partial.Append(constant.data(), constant.size()));
    EXPECT_EQ(partial.GetFlatValue(), -1.f);
    EXPECT_TRUE(partial.Append(constant.data(), 10));
}

TEST(FeedbackTracerHistoryTest, TheFourthBlockDropsTheOldestTwentySamplesInsideASegment)
{
    History history(100);
    // Three blocks reach 90 of 100 samples, so nothing has been dropped yet.
    for (int block = 0; block < 3; ++block)
    {
        const std::vector<float> samples = Ramp(block * 30, 30);
        history.Append(samples.data(), samples.size());
    }
    EXPECT_EQ(history.GetCount(), 90u);
    EXPECT_EQ(SumOfLens(history), 90.f);
    // 90 + 30 is 20 too many, so samples 0 to 19 go and 20 to 119 stay. The front point has no
    // length and carries the value the line starts from, here that of the last dropped sample; the
    // back is 119 x 0.01 = 1.19.
    const std::vector<float> fourth = Ramp(90, 30);
    history.Append(fourth.data(), fourth.size());
    EXPECT_EQ(history.GetCount(), 100u);
    EXPECT_EQ(SumOfLens(history), 100.f);
    // The cut fell inside a segment: the front point moved along it to the value of the first
    // kept position, which on the ramp is sample 19.
    EXPECT_EQ(history.GetPoints().front().mLen, 0.f);
    EXPECT_NEAR(history.GetPoints().front().mVal, 0.19f, 1e-4f);
    EXPECT_NEAR(history.GetPoints().back().mVal, 1.19f, 1e-4f);
}

TEST(FeedbackTracerHistoryTest, ABlockLargerThanTheHistoryKeepsItsNewestSamples)
{
    History history(10);
    const std::vector<float> first = Ramp(0, 4);
    history.Append(first.data(), first.size());
    // Values 1.00 to 1.24. The last ten start at 1.15, and the four samples appended before are
    // gone. Here the front point takes the value of the first kept sample.
    const std::vector<float> samples = Ramp(100, 25);
    history.Append(samples.data(), samples.size());
    EXPECT_EQ(history.GetCount(), 10u);
    EXPECT_EQ(SumOfLens(history), 10.f);
    EXPECT_NEAR(history.GetPoints().front().mVal, 1.15f, 1e-4f);
    EXPECT_NEAR(history.GetPoints().back().mVal, 1.24f, 1e-4f);
    // An empty history keeps nothing at all.
    History none(0);
    // With size zero Append still asks for a repaint, but stores nothing, and no vertices are
    // built.
    EXPECT_TRUE(none.Append(samples.data(), samples.size()));
    EXPECT_TRUE(none.IsEmpty());
    std::vector<float> vertices;
    EXPECT_EQ(none.BuildVertices(200.f, 100.f, 2.f, false, vertices), 0u);
}

TEST(FeedbackTracerHistoryTest, VerticesEndAtTheRightEdgeAndAreBounded)
{
    History half(100);
    const std::vector<float> constant(50, 0.75f);
    half.Append(constant.data(), constant.size());
    std::vector<float> vertices;
    const size_t points = half.BuildVertices(200.f, 100.f, 3.f, false, vertices);
    // There is one vertex more than there are points, at two floats each. The zero padding follows
    // in the vector and is not part of the returned count.
    ASSERT_EQ(points, half.GetPoints().size() + 1);
    ASSERT_EQ(vertices.size(), points * 2 + History::kVertexPadding);
    EXPECT_EQ(vertices[0], 100.f); // floor((100 - 50) x 200 / 100)
    EXPECT_FLOAT_EQ(vertices[(points - 1) * 2], 200.f);
    // Unipolar: 3 + (0.75 - 0.5) x 2 x (100 - 6); bipolar: 3 + 0.75 x 94.
    EXPECT_FLOAT_EQ(vertices[1], 50.f);
    // The same vector is passed again and holds the new vertices from its start.
    half.BuildVertices(200.f, 100.f, 3.f, true, vertices);
    EXPECT_FLOAT_EQ(vertices[1], 73.5f);

    // Every sample a new point: far more points than a frame takes.
    History busy(5000);
    // Alternating 0 and 1 leaves no neighbours that can share a point, which drives the point
    // count over the vertex limit.
    std::vector<float> zigzag(5000);
    for (size_t i = 0; i < zigzag.size(); ++i)
        zigzag[i] = i % 2 == 0 ? 0.f : 1.f;
    busy.Append(zigzag.data(), zigzag.size());
    ASSERT_GT(busy.GetPoints().size(), History::kMaxVertexPoints);
    // Above the limit the count is capped at exactly kMaxVertexPoints, so the vector size stays
    // fixed however busy the input is.
    EXPECT_EQ(busy.BuildVertices(300.f, 100.f, 1.f, true, vertices), History::kMaxVertexPoints);
    ASSERT_EQ(vertices.size(), History::kMaxVertexPoints * 2 + History::kVertexPadding);
    for (size_t i = History::kMaxVertexPoints * 2; i < vertices.size(); ++i)
        ASSERT_EQ(vertices[i], 0.f) << i;
}

TEST(FeedbackTracerHistoryTest, DataBlocksOfBytesAndFloats)
{
    // Bytes are scaled by 1/255, so 51 becomes 0.2.
    const uint8_t bytes[] = {255, 0, 51};
    std::vector<float> samples;
    History::DecodeBytes(bytes, sizeof(bytes), samples);
    EXPECT_EQ(samples, (std::vector<float>{1.f, 0.f, 0.2f}));
    // Six bytes hold one whole float.
    const float values[2] = {0.5f, 0.25f};
    // Decoding replaces the earlier contents of samples, and a trailing part of a float is
    // dropped: 6 / 4 gives one value, and the 3 bytes below give none.
    History::DecodeFloats(reinterpret_cast<const uint8_t*>(values), 6, samples);
    EXPECT_EQ(samples, (std::vector<float>{0.5f}));
    History::DecodeFloats(reinterpret_cast<const uint8_t*>(values), 3, samples);
    EXPECT_TRUE(samples.empty());
}

TEST(FeedbackTracerTest, GridEmphasisByDivisions)
{
    struct Case
    {
        uint32_t mDivisions;
        uint32_t mIndex;
        float mFactor;
    };
    const Case cases[] = {
        {4, 1, 1.f},    {11, 5, 1.f},    {12, 3, 1.f},    {12, 4, 0.35f},  {16, 8, 1.f},  {16, 6, 0.35f},
        {32, 16, 1.f},  {32, 12, 0.675f}, {32, 6, 0.35f}, {24, 8, 1.f},    {24, 4, 0.35f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeedbackTracer::GridEmphasis(c.mDivisions, c.mIndex), c.mFactor) << c.mDivisions << " " << c.mIndex;
}

TEST(FeedbackTracerTest, ByteBlocksFillTheTraceUntilItIsHidden)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ::Talvesk::Test::FakeControllerGenerator generator;
    // Set before the tracer is constructed, because its history size comes from the controller's
    // data size of 16.
    generator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
        ioController.mDataSize = 16;
        ioController.mData.assign(16, 255);
    };
    FeedbackTracer::Settings settings;
    settings.mDataType = FeedbackTracer::DataType::kByte;
    // No history size given: the data block's size.
    FeedbackTracer tracer("T", &generator, 3, settings);
    EXPECT_EQ(tracer.GetHistory().GetSize(), 16u);
    tracer.UpdateViewFromModel(3);
    EXPECT_EQ(tracer.GetHistory().GetCount(), 16u);
    EXPECT_EQ(tracer.GetHistory().GetPoints().back().mVal, 1.f);
    EXPECT_EQ(tracer.GetRepaintRequests(), 1);

    // Hiding empties the history and makes later updates do nothing, so showing the trace again
    // starts from an empty one.
    tracer.ShowFeedback(false);
    EXPECT_TRUE(tracer.GetHistory().IsEmpty());
    tracer.UpdateViewFromModel(3);
    EXPECT_TRUE(tracer.GetHistory().IsEmpty()) << "frozen while hidden";
    tracer.ShowFeedback(true);
    // Changes the data of the controller already in use. The block is now shorter than the
    // history, so the count shows that no old samples came back.
    generator.mMade.front()->mData.assign(4, 0);
    tracer.UpdateViewFromModel(3);
    EXPECT_EQ(tracer.GetHistory().GetCount(), 4u) << "starts empty and grows from the right";

    tracer.SetFeedbackColour("FF00FF00");
    EXPECT_EQ(tracer.GetSettings().mFeedbackColour, juce::Colour(0xff00ff00u));
    // Text that is not a colour does not keep the previous one: it gives white with zero alpha,
    // which is invisible.
    tracer.SetFeedbackColour("no colour");
    EXPECT_EQ(tracer.GetSettings().mFeedbackColour, juce::Colour(0x00ffffffu));
}

TEST(FeedbackTracerTest, CreationReadsTheDataTypeAndRefusesOthers)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    struct Case
    {
        const char* mAttributes;
        const char* mError;
    };
    const Case cases[] = {
        {"feedback-data-type=\"double\"", "T: feedback-data-type unknown: double"},
        {"feedback-history-size=\"100000000\"", "too big"},
    };
    for (const Case& c : cases)
    {
        DeclarativeUI::UIBuilderRig rig;
        // The description refers to the parameter by name, so "Env" has to be registered with the
        // generator before the text is built.
        rig.mGenerator.mParams[2] = {"Env", {}, 0, 0.f};
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            std::string("<feedbacktracer title=\"T\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" param=\"Env\" ") +
            c.mAttributes + "/>"))));
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr(c.mError)) << c.mAttributes;
    }
    // A fresh rig for the accepted description, so nothing is carried over from the refused ones.
    DeclarativeUI::UIBuilderRig rig;
    rig.mGenerator.mParams[2] = {"Env", {}, 0, 0.f};
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<feedbacktracer title=\"T\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" param=\"Env\" feedback-data-type=\"byte\" "
        "feedback-history-size=\"400\" line-thickness=\"4\" bipolar=\"1\" horizontal-grid=\"16\"/>"))))
        << rig.mBuilder->GetLastError();
    auto* tracer = dynamic_cast<FeedbackTracer*>(rig.Find("T"));
    ASSERT_NE(tracer, nullptr);
    EXPECT_EQ(tracer->GetSettings().mDataType, FeedbackTracer::DataType::kByte);
    EXPECT_EQ(tracer->GetHistory().GetSize(), 400u);
    EXPECT_TRUE(tracer->GetSettings().mBipolar);
    EXPECT_EQ(tracer->GetSettings().mGridX, 16u);
    // Relative to the width: 4 px at 200 px stays 4 px at that width.
    EXPECT_FLOAT_EQ(tracer->LineThickness(), 4.f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
