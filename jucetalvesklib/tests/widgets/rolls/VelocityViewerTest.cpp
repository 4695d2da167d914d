/*
 * Paints a velocity viewer into an image in memory and judges the pixels. A test picks two
 * velocities through the viewer's signal slot, calls Paint, and reads from the image the rows of
 * the marker lines and the span of the numbers. Lines and text have colours of their own, by which
 * the two scans tell them apart. The tests cover one velocity, the two ends of the range, close
 * neighbours and input that must leave the image empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/rolls/VelocityViewer.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr juce::uint32 kLine = 0xFF00FF00u;
constexpr juce::uint32 kVelocityViewerText = 0xFFFF0000u;

class VelocityViewerTest : public ::testing::Test
{
protected:
    VelocityViewerTest()
    {
        // With a band of 20 px, 147 - 20 = 127 px remain for the velocities, so one velocity step
        // is about one pixel and rows can be worked out by hand.
        mViewer.setSize(40, 147);
        mViewer.GetBorder().SetColour(juce::Colour(kLine));
        mViewer.GetTextDrawable().SetTextColour(juce::Colour(kVelocityViewerText));
    }
    juce::Image Paint()
    {
        // The image starts cleared, so a coloured pixel comes from Draw. The software type keeps
        // the pixels in memory, where getPixelAt can read them.
        juce::Image image(juce::Image::ARGB, mViewer.getWidth(), mViewer.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics graphics(image);
        mViewer.Draw(graphics);
        return image;
    }
    void Select(int inFirst, int inSecond)
    {
        UI::SignalSlotEntry entry;
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(mViewer.GetSlot("SetSelectedVelocityRange", entry));
        boost::any_cast<UI::SlotFunction<void(int, int)>>(entry.mValue)(inFirst, inSecond);
    }
    // Rows whose marker column (x 36 of 40) holds the line colour.
    static std::vector<int> LineRows(const juce::Image& inImage)
    {
        std::vector<int> rows;
        // The comparison is exact, so a row with a blended shade of the line colour does not
        // count.
        for (int y = 0; y < inImage.getHeight(); ++y)
            if (inImage.getPixelAt(36, y).getARGB() == kLine)
                rows.push_back(y);
        return rows;
    }
    // The first and last rows holding text pixels.
    static std::pair<int, int> TextRows(const juce::Image& inImage)
    {
        // The pair stays {-1, -1} when there is no text. The colour test below uses thresholds,
        // because the edges of glyphs are smoothed and rarely have the pure text colour.
        int first = -1;
        int last = -1;
        for (int y = 0; y < inImage.getHeight(); ++y)
            for (int x = 0; x < inImage.getWidth(); ++x)
                if (inImage.getPixelAt(x, y).getRed() > 128 && inImage.getPixelAt(x, y).getGreen() < 64)
                {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        return {first, last};
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    VelocityViewer mViewer{"viewer"};
};

TEST_F(VelocityViewerTest, OneVelocityDrawsOneLineAndItsNumber)
{
    Select(64, 64);
    // Velocity 1 sits at 147 - 20 / 2 = 137, and 64 lies 63 steps of about one pixel above it: 137
    // - 63 = 74.
    EXPECT_EQ(VelocityViewer::LineY(64, 147.0f, 20.0f), 74);
    const juce::Image image = Paint();
    EXPECT_EQ(LineRows(image), std::vector<int>{74});
    // No line left of 0.8 W.
    EXPECT_NE(image.getPixelAt(30, 74).getARGB(), kLine);
    const auto [top, bottom] = TextRows(image);
    // Stops on -1, which would otherwise pass the next check as a row above 80.
    ASSERT_GE(top, 0);
    EXPECT_LT(top, 80);
    EXPECT_GT(bottom, 65);
}

TEST_F(VelocityViewerTest, ExtremesSitHalfABandInsideTheEdges)
{
    Select(1, 127);
    // 127 lies s/2 = 10 px below the top; in 32-bit floats 126 x 0.007874016 x 127 falls just
    // short of 126, so the truncated line is row 11.
    EXPECT_EQ(LineRows(Paint()), (std::vector<int>{11, 137}));
    const auto [top, bottom] = TextRows(Paint());
    EXPECT_LT(top, 8);
    EXPECT_GT(bottom, 138);
}

TEST_F(VelocityViewerTest, CloseVelocitiesPushTheirNumbersApart)
{
    Select(60, 61);
    const juce::Image image = Paint();
    // The two lines are about one pixel apart and still have to be drawn separately.
    EXPECT_EQ(LineRows(image).size(), 2u);
    // Two numbers of one text height each: together taller than two text heights apart would be.
    const auto [top, bottom] = TextRows(image);
    Select(60, 60);
    const auto [singleTop, singleBottom] = TextRows(Paint());
    // Numbers left centred on such close lines would together cover little more than one text
    // height. A span of over two heights shows that they were moved apart.
    EXPECT_GT(bottom - top, 2 * (singleBottom - singleTop));
}

TEST_F(VelocityViewerTest, InvalidVelocitiesAndZeroWidthDrawNothing)
{
    // 0 and 128 are the first values outside 1 to 127. The mixed pairs show that one invalid end
    // hides the valid one as well.
    for (const auto& [first, second] : std::vector<std::pair<int, int>>{{0, 0}, {128, 128}, {0, 64}, {64, 200}})
    {
        Select(first, second);
        const juce::Image image = Paint();
        EXPECT_TRUE(LineRows(image).empty()) << first << "," << second;
        EXPECT_EQ(TextRows(image).first, -1) << first << "," << second;
    }
    mViewer.setSize(0, 147);
    Select(64, 64);
    // Paint would take the width 0 from the viewer, so this image is made by hand, one pixel wide.
    juce::Image image(juce::Image::ARGB, 1, 147, true, juce::SoftwareImageType());
    juce::Graphics graphics(image);
    mViewer.Draw(graphics);
    for (int y = 0; y < 147; ++y)
        EXPECT_NE(image.getPixelAt(0, y).getARGB(), kLine);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
