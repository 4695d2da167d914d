// The waveform display: the shape a "WaveForm" value selects (non-finite and out-of-range values
// included), the five shapes with both phase conventions, and its drawing read back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "jucetalvesklib/src/widgets/WaveformDisplay.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
TEST(WaveformShapeTest, ValueToShape)
{
    const struct
    {
        float mValue;
        int32_t mShape;
    } cases[] = {{0.0f, 0}, {0.2f, 0}, {0.25f, 1}, {0.5f, 2}, {0.75f, 3}, {1.0f, 4}, {1.2f, 4}, {1.25f, -1},
                 {-0.2f, 0}, {-0.25f, -1}, {1e30f, -1}, {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(WaveformShapeFromValue(c.mValue), c.mShape) << c.mValue;
}

TEST(WaveformShapeTest, ShapesAndPhases)
{
    constexpr int32_t kW = 8;
    // Centred sine leaves the centre line upwards in value (towards the bottom edge).
    const auto sine = WaveformShapeSamples(0, 0.0f, true, kW);
    ASSERT_EQ(sine.size(), 8u);
    EXPECT_NEAR(sine[2], 1.0f, 1e-6f);
    EXPECT_NEAR(WaveformShapeSamples(0, 0.0f, false, kW)[2], -1.0f, 1e-6f);
    // Triangle: 4u - 1 then 3 - 4u; not centred, half a period later.
    const auto triangle = WaveformShapeSamples(1, 0.0f, true, kW);
    EXPECT_FLOAT_EQ(triangle[0], -1.0f);
    EXPECT_FLOAT_EQ(triangle[2], 0.0f);
    EXPECT_FLOAT_EQ(triangle[4], 1.0f);
    EXPECT_FLOAT_EQ(WaveformShapeSamples(1, 0.0f, false, kW)[0], 1.0f);
    // Saws: centred starts half-way.
    EXPECT_FLOAT_EQ(WaveformShapeSamples(2, 0.0f, true, kW)[0], 0.0f);
    EXPECT_FLOAT_EQ(WaveformShapeSamples(2, 0.0f, false, kW)[0], -1.0f);
    EXPECT_FLOAT_EQ(WaveformShapeSamples(3, 0.0f, false, kW)[0], 1.0f);
    // Square: 1 in the first half, -1 from u = 0.5.
    const auto square = WaveformShapeSamples(4, 0.0f, true, kW);
    EXPECT_FLOAT_EQ(square[3], 1.0f);
    EXPECT_FLOAT_EQ(square[4], -1.0f);
    // A phase of 0.5 shifts by half a period; 1 looks like 0.
    EXPECT_FLOAT_EQ(WaveformShapeSamples(4, 0.5f, true, kW)[0], -1.0f);
    const auto full = WaveformShapeSamples(1, 1.0f, true, kW);
    for (size_t i = 0; i < triangle.size(); ++i)
        EXPECT_NEAR(full[i], triangle[i], 1e-5f) << i;
    EXPECT_TRUE(WaveformShapeSamples(5, 0.0f, true, kW).empty());
    EXPECT_TRUE(WaveformShapeSamples(-1, 0.0f, true, kW).empty());
}

class WaveformDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDisplay = std::make_unique<WaveformDisplay>("wave", &mGenerator, std::vector<int32_t>{3, 4},
                                                     std::vector<std::string>{"WaveForm", "Phase"});
        mDisplay->SetLook(juce::Colour(0xffff0000u), juce::Colour(0xff00ff00u), true);
        mDisplay->setSize(100, 60);
        mDisplay->UpdateAfterChildrenLoading();
    }
    void Set(size_t inIndex, int32_t inId, float inValue)
    {
        mGenerator.mMade[inIndex]->mValue = inValue;
        mDisplay->UpdateViewFromModel(inId);
    }
    juce::Image Paint()
    {
        juce::Image image(juce::Image::ARGB, 100, 60, true);
        juce::Graphics g(image);
        mDisplay->Draw(g);
        return image;
    }

    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    std::unique_ptr<WaveformDisplay> mDisplay;
};

TEST_F(WaveformDisplayTest, ParametersSelectShapeAndPhase)
{
    Set(0, 3, 0.25f);
    EXPECT_EQ(mDisplay->GetShapeIndex(), 1);
    Set(0, 3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(mDisplay->GetShapeIndex(), 0);
    Set(1, 4, 0.5f);
    EXPECT_FLOAT_EQ(mDisplay->GetPhase(), 0.5f);
    // A parameter that is not bound changes nothing and raises nothing.
    EXPECT_NO_THROW(mDisplay->UpdateViewFromModel(99));
    EXPECT_THROW(WaveformDisplay("w", &mGenerator, {1, 2}, {"WaveForm"}), std::runtime_error);
}

// Shapes 0 to 4 side by side: each draws a curve of its own.
TEST_F(WaveformDisplayTest, EachOfTheFiveShapesDrawsADifferentCurve)
{
    juce::Image sheet(juce::Image::ARGB, 500, 60, true);
    std::vector<juce::Image> shapes;
    for (int32_t k = 0; k <= 4; ++k)
    {
        Set(0, 3, static_cast<float>(k) / 4.0f);
        EXPECT_EQ(mDisplay->GetShapeIndex(), k);
        shapes.push_back(Paint());
        juce::Graphics(sheet).drawImageAt(shapes.back(), 100 * k, 0);
    }
    ::Talvesk::Test::WritePicture(sheet, "waveform_display_shapes.png");
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b)
        {
            int differing = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 100; ++x)
                    differing += shapes[a].getPixelAt(x, y) != shapes[b].getPixelAt(x, y) ? 1 : 0;
            EXPECT_GT(differing, 50) << a << " and " << b;
        }
}

TEST_F(WaveformDisplayTest, TheSquareIsDrawnHighThenLowOverItsAxes)
{
    Set(0, 3, 1.0f);
    const juce::Image image = Paint();
    // The horizontal axis (row 30) in green, away from the curve.
    EXPECT_GT(image.getPixelAt(10, 30).getGreen(), 200);
    // h = 25: value 1 at y = 55 (first half), -1 at y = 5 (second half); the area under the
    // curve is translucent red.
    EXPECT_GT(image.getPixelAt(25, 55).getRed(), 150);
    EXPECT_GT(image.getPixelAt(75, 5).getRed(), 150);
    EXPECT_LT(image.getPixelAt(25, 5).getRed(), 60);
    ::Talvesk::Test::WritePicture(image, "waveform_display_square.png");
    // Out of range: the axes only.
    Set(0, 3, 2.0f);
    const juce::Image axes = Paint();
    EXPECT_EQ(axes.getPixelAt(25, 55).getRed(), 0);
    EXPECT_GT(axes.getPixelAt(10, 30).getGreen(), 200);
    EXPECT_GT(axes.getPixelAt(50, 10).getGreen(), 200) << "the centre axis";
    // Not centred: no vertical axis.
    mDisplay->SetLook(juce::Colour(0xffff0000u), juce::Colour(0xff00ff00u), false);
    EXPECT_EQ(Paint().getPixelAt(50, 10).getGreen(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
