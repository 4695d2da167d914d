/*
 * Runs a velocity curve editor against fake parameters, a hand-stepped clock and synthetic mouse
 * events, then checks its point positions, parameter writes and painted pixels. Make describes the
 * fake parameters, builds the editor on them and finishes its loading. A test then either changes
 * a fake and calls UpdateViewFromModel, or acts with the mouse. Results come back as pixel centres
 * or from the generator's call log, which tests clear just before the action they measure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/curves/VelocityCurveEditor.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
using Test::MouseSynth;

// 1 / 127 rounded to nine decimals. Expected values are built as a whole number times this float
// because most writes are compared with exact equality.
constexpr float kStep = 0.007874016f;

class VelocityCurveEditorTest : public ::testing::Test
{
protected:
    // Ids equal positions: 0 .. 127 feedback, 128 the count, then the pairs with inPairs values.
    VelocityCurveEditor& Make(std::vector<float> inPairs, int inCountItem)
    {
        mGenerator.mCalls.clear();
        // The lists are captured by value because the hook stays in the generator after Make has
        // returned.
        mGenerator.mOnCreate = [inPairs, inCountItem](FakeParameterController& ioParam)
        {
            const auto id = static_cast<size_t>(ioParam.mParamId);
            if (id == 128)
            {
                // One item more than there are pairs, so that the item index is itself the point
                // count: four values make two pairs and the items 0, 1 and 2.
                ioParam.mItems.assign(inPairs.size() / 2 + 1, "n");
                ioParam.mCurrentItem = inCountItem;
            }
            else if (id > 128)
                ioParam.mValue = inPairs.at(id - 129);
        };
        std::vector<int32_t> ids;
        for (size_t i = 0; i < 129 + inPairs.size(); ++i)
            ids.push_back(static_cast<int32_t>(i));
        // The new editor is built before the old one is destroyed, and a reference from an earlier
        // Make dangles from here on.
        mEditor = std::make_unique<VelocityCurveEditor>("V", SBasicCurveAttributes{}, &mGenerator, ids, mClock);
        // At this size x 0.5 lies at pixel 100, and y 1 at pixel 0, since pixels count downwards.
        mEditor->setSize(200, 100);
        mEditor->UpdateAfterChildrenLoading();
        return *mEditor;
    }
    // Gives access to the fake itself, so a test can change what the editor will read. An unknown
    // id throws, which fails the test instead of handing back a null.
    FakeParameterController& Param(size_t inId)
    {
        for (FakeParameterController* made : mGenerator.mMade)
            if (made->mParamId == static_cast<int32_t>(inId))
                return *made;
        throw std::runtime_error("no parameter");
    }
    // Keeps the order of the calls. Tests index into the result: the count comes first, then x and
    // y of each point.
    std::vector<std::pair<int32_t, float>> Writes() const
    {
        std::vector<std::pair<int32_t, float>> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                writes.emplace_back(call.mParamId, call.mValue);
        return writes;
    }
    std::vector<juce::Point<int>> Centres() const
    {
        std::vector<juce::Point<int>> centres;
        for (int i = 0; i < mEditor->GetPointCount(); ++i)
            centres.push_back(mEditor->CentreOf(i));
        return centres;
    }
    using Points = std::vector<juce::Point<int>>;

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::ManualClock mClock;
    FakeControllerGenerator mGenerator;
    // Declared last and so destroyed first, while the generator, the clock and JUCE are still
    // alive.
    std::unique_ptr<VelocityCurveEditor> mEditor;
};

TEST_F(VelocityCurveEditorTest, ParameterListsWithoutTheCountOrWithAnOddPairPartAreRefused)
{
    // 128 ids end just before the count; 134 = 129 + 5 leaves an x without its y.
    const std::pair<size_t, const char*> cases[] = {
        {128, "needs 129 parameters"},
        {134, "Velocity curve editor - Wrong number of curve parameters"},
    };
    for (const auto& [count, message] : cases)
    {
        std::vector<int32_t> ids(count, 1);
        EXPECT_THAT([&] { VelocityCurveEditor("V", {}, &mGenerator, ids, mClock); },
                    ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr(message)))
            << count;
    }
}

TEST_F(VelocityCurveEditorTest, TwoPairsAllowNoNewPointButAClickRewritesTheCurve)
{
    // 133 parameters: two pairs, so at most two points.
    VelocityCurveEditor& editor = Make({0.3f, 0.0f, 0.7f, 1.0f}, 2);
    EXPECT_EQ(editor.GetMaxPointCount(), 2);
    // The ends are forced to x 0 and 1.
    EXPECT_EQ(Centres(), (Points{{0, 100}, {200, 0}}));
    mGenerator.mCalls.clear();
    MouseSynth(editor).Click({100.0f, 50.0f});
    EXPECT_EQ(editor.GetPointCount(), 2);
    const auto writes = Writes();
    // The count plus x and y of both points. The count goes out as a fraction of the largest one,
    // here 2 / 2 = 1.
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[0], (std::pair<int32_t, float>{128, 1.0f}));
    EXPECT_EQ(writes[1], (std::pair<int32_t, float>{129, 0.0f}));
    EXPECT_EQ(writes[2], (std::pair<int32_t, float>{130, 0.0f}));
    EXPECT_EQ(writes[3], (std::pair<int32_t, float>{131, 127 * kStep}));
    EXPECT_EQ(writes[4], (std::pair<int32_t, float>{132, 127 * kStep}));
}

TEST_F(VelocityCurveEditorTest, DraggedPointsAreWrittenInStepsOf1Over127)
{
    VelocityCurveEditor& editor = Make({0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}, 3);
    EXPECT_EQ(Centres(), (Points{{0, 100}, {100, 50}, {200, 0}}));
    mGenerator.mCalls.clear();
    MouseSynth point(editor.GetPoint(1));
    point.Down({0.0f, 0.0f});
    // The point starts at y 50, so this drag aims at -30, above the editor; the value written
    // stops at the top.
    point.Drag({1.0f, -80.0f});
    // x 101 / 200 * 127 = 64.1 -> 64; the very top is y = 127 steps.
    auto writes = Writes();
    // 1 + 3 * 2 values, with the inner point's x and y at indexes 3 and 4.
    ASSERT_EQ(writes.size(), 7u);
    EXPECT_EQ(writes[3], (std::pair<int32_t, float>{131, 64 * kStep}));
    EXPECT_EQ(writes[4], (std::pair<int32_t, float>{132, 127 * kStep}));
    EXPECT_EQ(writes[4].second, 127 * kStep);
    point.Up({1.0f, -80.0f});
    // A right click removes the inner point and writes the count 2 / 3.
    mGenerator.mCalls.clear();
    MouseSynth(editor.GetPoint(1)).Down({0.0f, 0.0f}, MouseSynth::kRight);
    writes = Writes();
    // 1 + 2 * 2 values: the pair that is no longer in use is not written.
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_FLOAT_EQ(writes[0].second, 2.0f / 3.0f);
}

TEST_F(VelocityCurveEditorTest, TheCountRebuildsThePointsWithinThePairsBound)
{
    struct Case
    {
        int mItem;
        Points mCentres;
    };
    const std::vector<float> pairs = {0.1f, 0.0f, 0.5f, 0.5f, 0.9f, 1.0f};
    const Case cases[] = {
        // Placed as the pairs say: the ends are not forced by a count change.
        {3, {{20, 100}, {100, 50}, {180, 0}}},
        // An index of 1 changes nothing (at least two points): the first pair's x and y
        // and the second pair's y, with the ends forced.
        {1, {{0, 100}, {200, 50}}},
        // Past the three pairs bound here: three points, no read past the list.
        {7, {{20, 100}, {100, 50}, {180, 0}}},
    };
    for (const Case& c : cases)
    {
        VelocityCurveEditor& editor = Make(pairs, 2);
        ASSERT_EQ(editor.GetPointCount(), 2);
        // Item 7 is also past the four items that Make creates, so the bound has to come from the
        // pairs.
        Param(128).mCurrentItem = c.mItem;
        editor.UpdateViewFromModel(128);
        EXPECT_EQ(Centres(), c.mCentres) << c.mItem;
    }
}

TEST_F(VelocityCurveEditorTest, PlayedVelocitiesLightABarThatFadesOverTwentyTicks)
{
    VelocityCurveEditor& editor = Make({0.0f, 0.0f, 1.0f, 1.0f}, 2);
    // Only values above 0 and up to 1 count as a hit; the 1.0 further down shows that the upper
    // end is included.
    for (float ignored : {0.0f, -0.5f, 1.5f})
    {
        Param(7).mValue = ignored;
        editor.UpdateViewFromModel(7);
        EXPECT_EQ(editor.GetHit(7), 0) << ignored;
        EXPECT_FALSE(editor.IsTimerRunning());
    }
    Param(7).mValue = 1.0f;
    editor.UpdateViewFromModel(7);
    EXPECT_EQ(editor.GetHit(7), 20);
    EXPECT_TRUE(editor.IsTimerRunning());
    // The bar of 1.0 at x = (200 - 50) * 1 + 25 = 175, under the curve from y = 12.5 down.
    const auto barAlpha = [&]
    {
        juce::Image image(juce::Image::ARGB, 200, 100, true);
        juce::Graphics graphics(image);
        editor.Draw(graphics);
        // The column next to the bar and the area above the curve must stay clear, so the alpha
        // returned belongs to the bar alone.
        EXPECT_EQ(image.getPixelAt(176, 80).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(175, 5).getAlpha(), 0);
        return image.getPixelAt(175, 80).getAlpha();
    };
    // 255 * hit / 20, rounded: 20 gives 255, 19 gives 242.25, 18 gives 229.5 and 17 gives 216.75.
    const int alphas[] = {255, 242, 230, 217};
    for (int expected : alphas)
    {
        EXPECT_EQ(barAlpha(), expected);
        mClock.Step(60.0);
    }
    // The loop has already made 4 steps, so these 16 complete the twenty; the timer must then stop
    // by itself.
    mClock.Step(16 * 60.0);
    EXPECT_EQ(editor.GetHit(7), 0);
    EXPECT_FALSE(editor.IsTimerRunning());
    EXPECT_EQ(barAlpha(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
