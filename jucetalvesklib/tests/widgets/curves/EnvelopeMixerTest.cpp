/*
 * Checks an EnvelopeMixer that shows the unit square of values turned into a diamond, with five
 * points whose coordinates sit at parameter positions 0 to 9 and four optional weights at 10 to
 * 13. Make builds a mixer on fake parameters, mouse events or SetPointValues move a point, and
 * Writes filters the resulting value calls in order. Make does not clear the recorded calls, so a
 * test that counts writes after building more than one mixer has to clear them itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "jucetalvesklib/src/widgets/curves/EnvelopeMixer.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
using Test::MouseSynth;

// Points on the diagonal from the left corner to the right one.
const std::vector<float> kPoints = {0.0f, 0.0f, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1.0f, 1.0f};

// The inverse turn of the diamond: a pointer position to value units, for a 117 x 117 mixer.
juce::Point<float> ExpectedValue(float inX, float inY)
{
    const double x = static_cast<double>(inX) / 117.0 * 1.16 - 0.08 - 0.5;
    const double y = static_cast<double>(inY) / 117.0 * 1.16 - 0.08 - 0.5;
    const double c = std::cos(0.785379);
    const double s = std::sin(0.785379);
    return {static_cast<float>(0.5 + 1.4142135 * (c * x - s * y)),
            static_cast<float>(0.5 + 1.4142135 * (c * y + s * x))};
}

class EnvelopeMixerTest : public ::testing::Test
{
protected:
    EnvelopeMixer& Make(size_t inCount = 10, bool inWeights = false, std::vector<int32_t> inIds = {})
    {
        // A non-empty id list is used as it is and inCount is then ignored; an empty one stands
        // for the default ids 0 to inCount - 1.
        if (inIds.empty())
            for (size_t i = 0; i < inCount; ++i)
                inIds.push_back(static_cast<int32_t>(i));
        mGenerator.mOnCreate = [](FakeParameterController& ioParam)
        {
            const auto id = static_cast<size_t>(ioParam.mParamId);
            // The cast turns an id of -1 into a huge number, so it takes the 0.0 branch instead of
            // indexing out of range. The weight ids 10 to 13 start at 0 the same way.
            ioParam.mValue = id < kPoints.size() ? kPoints[id] : 0.0f;
        };
        SEnvelopeMixerAttributes attributes;
        attributes.mComputeCoefficients = inWeights;
        mMixer = std::make_unique<EnvelopeMixer>("M", attributes, &mGenerator, inIds);
        mMixer->setSize(117, 117);
        return *mMixer;
    }
    // Returns the value calls since the last clear, oldest first, and leaves out other kinds of
    // call such as those for gestures.
    std::vector<std::pair<int32_t, float>> Writes() const
    {
        std::vector<std::pair<int32_t, float>> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                writes.emplace_back(call.mParamId, call.mValue);
        return writes;
    }

    // Declared first so that it is destroyed last, after the mixer and the generator the mixer was
    // given.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    std::unique_ptr<EnvelopeMixer> mMixer;
};

TEST_F(EnvelopeMixerTest, MissingParametersAreRefusedByName)
{
    struct Case
    {
        std::vector<int32_t> mIds;
        bool mWeights;
        const char* mMessage;
    };
    // The names in the messages count points from 0: position 3 is Y1 and position 4 is X2.
    // GetGrabbedPoint and SetPointValues count from 1, so the point named 2 here is point 3 there.
    const Case cases[] = {
        {{0, 1, 2, -1, 4, 5, 6, 7, 8, 9}, false, "unable to find parameter attached to Y1"},
        {{0, 1, 2, 3}, false, "unable to find parameter attached to X2"},
        // The weights need positions 10 to 13.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true, "compute-coeff needs 14 parameters, got 13"},
    };
    for (const Case& c : cases)
        EXPECT_THAT([&] { Make(0, c.mWeights, c.mIds); },
                    ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr(c.mMessage)))
            << c.mMessage;
    // Fourteen parameters are needed with weights and ten are enough without, so both smallest
    // accepted lists are tried.
    EXPECT_NO_THROW(Make(14, true));
    EXPECT_NO_THROW(Make(10, false));
}

TEST_F(EnvelopeMixerTest, TheValueSquareIsShownAsADiamond)
{
    EnvelopeMixer& mixer = Make();
    struct Case
    {
        float mX;
        float mY;
        juce::Point<int> mPixel;
    };
    // (X + 0.08) / 1.16 * 116 + 0.5, truncated: the centre at 58, the corners 50 px away.
    const Case cases[] = {
        {0.5f, 0.5f, {58, 58}}, {0.0f, 0.0f, {8, 58}}, {1.0f, 0.0f, {58, 8}},
        {0.0f, 1.0f, {58, 108}}, {1.0f, 1.0f, {108, 58}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(mixer.ValueToPixel(c.mX, c.mY), c.mPixel) << c.mX << "," << c.mY;
        const juce::Point<float> back = mixer.PixelToValue(static_cast<float>(c.mPixel.x),
                                                           static_cast<float>(c.mPixel.y));
        // One pixel is about 0.01 in value units, so 0.02 leaves room for the truncation to whole
        // pixels in ValueToPixel.
        EXPECT_NEAR(back.x, c.mX, 0.02f);
        EXPECT_NEAR(back.y, c.mY, 0.02f);
    }
}

TEST_F(EnvelopeMixerTest, DragsMoveBothCoordinatesAlongTheDiamondSides)
{
    struct Case
    {
        const char* mWhat;
        float mDx;
        int mModifiers;
        float mDivisor;
    };
    // A divisor of 0 marks the case that ends at the limit. There 200 px would add about 1.98 to
    // each coordinate, 0.5 + 1.98 is past the range, and both stop at 1.
    const Case cases[] = {
        {"follows the pointer", 1.0f, MouseSynth::kLeft, 1.0f},
        {"a fifth with ctrl", 1.0f, MouseSynth::kLeft | juce::ModifierKeys::ctrlModifier, 5.0f},
        {"stops at the edge", 200.0f, MouseSynth::kLeft, 0.0f},
    };
    for (const Case& c : cases)
    {
        EnvelopeMixer& mixer = Make();
        mGenerator.mCalls.clear();
        MouseSynth mouse(mixer);
        const juce::Point<float> press(58.0f, 58.0f);
        mouse.Down(press, c.mModifiers);
        // Pixel (58, 58) is the centre of the diamond, where the third point lies with 0.5 and 0.5
        // at positions 4 and 5.
        ASSERT_EQ(mixer.GetGrabbedPoint(), 3) << c.mWhat;
        mouse.Drag(press + juce::Point<float>(c.mDx, 0.0f), c.mModifiers);
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), 2u) << c.mWhat;
        EXPECT_EQ(writes[0].first, 4);
        EXPECT_EQ(writes[1].first, 5);
        const juce::Point<float> from = ExpectedValue(58.0f, 58.0f);
        const juce::Point<float> to = ExpectedValue(58.0f + c.mDx, 58.0f);
        // The move is relative to the press. ExpectedValue at the press pixel gives a y of about
        // 0.49 and not 0.5, so taking the pointer's own value would make the point jump; the
        // difference is added to the stored 0.5 instead. With ctrl one pixel adds about 0.002.
        const float expectedX = c.mDivisor == 0.0f ? 1.0f : 0.5f + (to.x - from.x) / c.mDivisor;
        const float expectedY = c.mDivisor == 0.0f ? 1.0f : 0.5f + (to.y - from.y) / c.mDivisor;
        EXPECT_NEAR(writes[0].second, expectedX, 1e-4f) << c.mWhat;
        EXPECT_NEAR(writes[1].second, expectedY, 1e-4f) << c.mWhat;
        // One pixel right raises both coordinates together.
        EXPECT_GT(writes[0].second, 0.5f);
        EXPECT_GT(writes[1].second, 0.5f);
        mouse.Up(press, c.mModifiers);
        EXPECT_EQ(mixer.GetGrabbedPoint(), -1);
        for (size_t i : {4u, 5u})
        {
            // The gesture has to open before the first value is set, and the release has to close
            // it again.
            EXPECT_EQ(mGenerator.mMade[i]->mLog.front(), "begin");
            EXPECT_EQ(mGenerator.mMade[i]->mOpenGestures, 0);
        }
    }
}

TEST_F(EnvelopeMixerTest, PressesBeyondTheGrabDistanceOrWhileDisabledGrabNothing)
{
    EnvelopeMixer& mixer = Make();
    MouseSynth mouse(mixer);
    // Halfway between two points on the diagonal: 0.125 from each in both coordinates.
    const juce::Point<int> between = mixer.ValueToPixel(0.375f, 0.375f);
    mouse.Down(between.toFloat());
    EXPECT_EQ(mixer.GetGrabbedPoint(), -1);
    mouse.Drag(between.toFloat() + juce::Point<float>(10.0f, 0.0f));
    mouse.Up(between.toFloat());
    mixer.setEnabled(false);
    // The drag test grabs point 3 with this very press, so here the disabled state is what
    // prevents it.
    mouse.Down({58.0f, 58.0f});
    EXPECT_EQ(mixer.GetGrabbedPoint(), -1);
    // Nothing was cleared since Make, so this also shows that building the mixer writes no value.
    EXPECT_TRUE(Writes().empty());
}

TEST_F(EnvelopeMixerTest, WeightsAreBilinearInTheWrittenPosition)
{
    EnvelopeMixer& mixer = Make(14, true);
    struct Case
    {
        int mPoint;
        float mX;
        float mY;
        float mWeights[4];
    };
    const Case cases[] = {
        {1, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f, 0.0f}},
        {5, 1.0f, 1.0f, {0.0f, 0.0f, 1.0f, 0.0f}},
        // Whichever point is dragged, the weights go to the same four parameters.
        {3, 0.25f, 0.5f, {0.375f, 0.125f, 0.125f, 0.375f}},
    };
    for (const Case& c : cases)
    {
        mGenerator.mCalls.clear();
        mixer.SetPointValues(c.mPoint, c.mX, c.mY);
        const auto writes = Writes();
        // Two coordinates come first, then the four weights. Point 5 writes positions 8 and 9,
        // that is 2 * (5 - 1) and the one after.
        ASSERT_EQ(writes.size(), 6u);
        EXPECT_EQ(writes[0].first, 2 * (c.mPoint - 1));
        EXPECT_EQ(writes[1].first, 2 * (c.mPoint - 1) + 1);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(writes[static_cast<size_t>(2 + i)].first, 10 + i);
            EXPECT_FLOAT_EQ(writes[static_cast<size_t>(2 + i)].second, c.mWeights[i]) << c.mPoint << " " << i;
        }
    }
}

TEST_F(EnvelopeMixerTest, OnlyTheFirstFlaggedSegmentIsHighlighted)
{
    EnvelopeMixer& mixer = Make();
    const auto call = [&](const std::string& inName)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mixer.GetSlot(inName, entry)) << inName;
        // The cast must name the exact stored type, otherwise boost throws. A failed lookup above
        // leaves just this lambda, not the test.
        boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    };
    EXPECT_EQ(mixer.GetHighlightedSegment(), 0);
    call("segment-3-hl");
    call("segment-2-hl");
    // Segment 3 was flagged first, yet the lower number wins. Its flag is kept, so it shows again
    // once segment 2 is cleared; 0 means no highlight.
    EXPECT_EQ(mixer.GetHighlightedSegment(), 2);
    call("segment-2-no-hl");
    EXPECT_EQ(mixer.GetHighlightedSegment(), 3);
    call("segment-3-no-hl");
    EXPECT_EQ(mixer.GetHighlightedSegment(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
