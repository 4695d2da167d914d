/*
 * Presses, drags and draws a curve widget of four parameters and checks which values it writes,
 * which gestures it opens and where its handles land. Make builds a fresh curve on the fake
 * controllers, At turns curve units into a pointer position for the synthetic mouse, and Writes
 * reads back the recorded value calls. The fixture keeps one generator for all curves of a test,
 * so the recorded calls have to be cleared before a step whose writes are counted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/curves/ModulationCurve.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
using Test::MouseSynth;

class ModulationCurveTest : public ::testing::Test
{
protected:
    // Start 0.2, middle (0.5, 0.8), end 0.6 on 110 x 120 px: a pointer at (x, y) is at about
    // (x / 100 - 0.055, 1.1 - y / 100) in curve units.
    ModulationCurve& Make()
    {
        // Cleared before the curve is built, so writes made while it is constructed would be
        // counted too.
        mGenerator.mCalls.clear();
        mGenerator.mOnCreate = [](FakeParameterController& ioParam)
        {
            // Indexed by parameter id: 0 is the start level, 1 and 2 are the middle's x and y, 3
            // is the end level. The callback stays in the generator, so a later curve bound to ids
            // 0 to 3 starts from the same values.
            const float values[] = {0.2f, 0.5f, 0.8f, 0.6f};
            ioParam.mValue = values[ioParam.mParamId];
        };
        mCurve = std::make_unique<ModulationCurve>("C", SModulationCurveColours{}, &mGenerator,
                                                   std::vector<int32_t>{0, 1, 2, 3});
        mCurve->setSize(110, 120);
        return *mCurve;
    }
    // The inverse of the mapping above. At(0.52, 0.78) is pixel (57.5, 32); a larger v gives a
    // smaller y.
    static juce::Point<float> At(float inU, float inV) { return {(inU + 0.055f) * 100.0f, (1.1f - inV) * 100.0f}; }
    std::vector<std::pair<int32_t, float>> Writes() const
    {
        std::vector<std::pair<int32_t, float>> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                writes.emplace_back(call.mParamId, call.mValue);
        return writes;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    // Declared after the generator, so the curve is destroyed while the generator it points to
    // still exists.
    std::unique_ptr<ModulationCurve> mCurve;
};

TEST_F(ModulationCurveTest, APressGrabsTheNearestHandleAndSetsItAtOnce)
{
    struct Case
    {
        const char* mWhat;
        juce::Point<float> mAt;
        // The handle number, not a parameter id: 1 start, 2 middle, 3 end, -1 for no handle.
        int mGrabbed;
        std::vector<std::pair<int32_t, float>> mWritten;
    };
    const Case cases[] = {
        {"start", At(0.0f, 0.25f), 1, {{0, 0.25f}}},
        // The middle handle takes the pointer's x as it is.
        {"middle", At(0.52f, 0.78f), 2, {{1, 0.52f}, {2, 0.78f}}},
        {"end", At(1.0f, 0.58f), 3, {{3, 0.58f}}},
        // 0.15 from the start handle (squared 0.0225) is beyond the grab distance.
        {"nothing", At(0.15f, 0.2f), -1, {}},
    };
    for (const Case& c : cases)
    {
        ModulationCurve& curve = Make();
        MouseSynth mouse(curve);
        mouse.Down(c.mAt);
        EXPECT_EQ(curve.GetGrabbedPoint(), c.mGrabbed) << c.mWhat;
        const auto writes = Writes();
        // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(writes.size(), c.mWritten.size()) << c.mWhat;
        for (size_t i = 0; i < writes.size(); ++i)
        {
            EXPECT_EQ(writes[i].first, c.mWritten[i].first) << c.mWhat;
            EXPECT_NEAR(writes[i].second, c.mWritten[i].second, 1e-4f) << c.mWhat;
        }
        // A written parameter keeps one gesture open until the button is released; the middle
        // handle opens two, for ids 1 and 2.
        for (const auto& [id, value] : c.mWritten)
            EXPECT_EQ(mGenerator.mMade[static_cast<size_t>(id)]->mOpenGestures, 1) << c.mWhat;
        mouse.Up(c.mAt);
        for (const auto* made : mGenerator.mMade)
            EXPECT_EQ(made->mOpenGestures, 0) << c.mWhat;
        EXPECT_EQ(curve.GetGrabbedPoint(), -1);
    }
}

TEST_F(ModulationCurveTest, DragsAreLimitedToTheUnitSquare)
{
    struct Case
    {
        const char* mWhat;
        juce::Point<float> mPress;
        juce::Point<float> mTo;
        // Compared in full with what the drag wrote. The start and end handles write their level
        // alone: the start dragged to u 0.3 gives no x.
        std::vector<std::pair<int32_t, float>> mLast;
    };
    const Case cases[] = {
        {"end above the top", At(1.0f, 0.6f), At(1.0f, 1.6f), {{3, 1.0f}}},
        {"middle far right", At(0.5f, 0.8f), At(1.7f, 0.7f), {{1, 1.0f}, {2, 0.7f}}},
        {"start below", At(0.0f, 0.2f), At(0.3f, -0.5f), {{0, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        ModulationCurve& curve = Make();
        MouseSynth mouse(curve);
        mouse.Down(c.mPress);
        // The press has already written the handle's value, so it is dropped and the drag's writes
        // are counted alone.
        mGenerator.mCalls.clear();
        mouse.Drag(c.mTo);
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), c.mLast.size()) << c.mWhat;
        for (size_t i = 0; i < writes.size(); ++i)
        {
            EXPECT_EQ(writes[i].first, c.mLast[i].first) << c.mWhat;
            EXPECT_NEAR(writes[i].second, c.mLast[i].second, 1e-3f) << c.mWhat;
        }
        mouse.Up(c.mTo);
    }
}

TEST_F(ModulationCurveTest, ADisabledEditorIgnoresTheMouse)
{
    ModulationCurve& curve = Make();
    curve.setEnabled(false);
    MouseSynth mouse(curve);
    mouse.Down(At(0.5f, 0.8f));
    mouse.Drag(At(0.9f, 0.1f));
    mouse.Up(At(0.9f, 0.1f));
    EXPECT_EQ(curve.GetGrabbedPoint(), -1);
    EXPECT_TRUE(Writes().empty());
    // The log is checked besides the value writes, so an opened gesture would not go unnoticed.
    for (const auto* made : mGenerator.mMade)
        EXPECT_TRUE(made->mLog.empty());
}

TEST_F(ModulationCurveTest, TheViewWindowMapsTheUnitSquareInsideTheComponent)
{
    ModulationCurve& curve = Make();
    // x = round((u + 0.055) / 1.0999999 * 109), y = round((1.1 - v) / 1.2 * 119).
    EXPECT_EQ(curve.ToPixel(0.0f, 0.0f), juce::Point<int>(5, 109));
    // x is 1.055 / 1.1 x 109 = 104.5, rounded to 105; y is 0.1 / 1.2 x 119 = 9.9, rounded to 10.
    EXPECT_EQ(curve.ToPixel(1.0f, 1.0f), juce::Point<int>(105, 10));
    SModulationCurveColours colours;
    colours.mLine = juce::Colour(0xffff0000);
    colours.mBackground = juce::Colour(0xff000000);
    ModulationCurve drawn("D", colours, &mGenerator, {0, 1, 2, 3});
    drawn.setSize(110, 120);
    juce::Image image(juce::Image::ARGB, 110, 120, true);
    {
        // The graphics context ends with this block, so the drawing is finished before pixels are
        // read.
        juce::Graphics graphics(image);
        drawn.Draw(graphics);
    }
    // The start and end handles in the line colour over the opaque background.
    const juce::Point<int> start = drawn.ToPixel(0.0f, 0.2f);
    const juce::Point<int> end = drawn.ToPixel(1.0f, 0.6f);
    EXPECT_GT(image.getPixelAt(start.x, start.y).getRed(), 200);
    EXPECT_GT(image.getPixelAt(end.x, end.y).getRed(), 200);
    // Row 115 lies below the row of level 0, which is 109, so neither curve nor handle reaches
    // this pixel.
    EXPECT_EQ(image.getPixelAt(100, 115).getARGB(), 0xff000000u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
