// A piano roll as a developer looks at it (pictures/piano_roll.png below the test folder),
// probed by pixels: colours at points, note sizes, and the note name of parameter 1.
#include "jucetalvesklib/tests/widgets/rolls/PianoRollFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace PianoRollFixture;

constexpr juce::uint32 kSteps = 0xFF2060C0u;
constexpr juce::uint32 kText = 0xFFFFFFFFu;

juce::uint32 Pixel(const juce::Image& inImage, int inX, int inY)
{
    return inImage.getPixelAt(inX, inY).getARGB();
}

// The first and last x of a row of pixels that hold the colour, from inFrom on.
std::pair<int, int> ColourRun(const juce::Image& inImage, int inY, int inFrom, juce::uint32 inColour)
{
    int first = -1;
    int last = -1;
    for (int x = inFrom; x < inImage.getWidth(); ++x)
    {
        const bool hit = inImage.getPixelAt(x, inY).getARGB() == inColour;
        if (hit && first < 0)
            first = x;
        if (hit)
            last = x;
        else if (first >= 0)
            break;
    }
    return {first, last};
}

TEST_F(PianoRollTest, PictureOfARollWithNoteNames)
{
    // 12 rows by 16 steps of 20 x 20 px.
    auto roll = Make(kRoles, 12, 16, "show-param-in-step='1' show-param1-as-note='1' steps-color='FF2060C0'");
    roll->setSize(320, 240);
    roll->GetTextDrawable().SetTextColour(juce::Colour(kText));
    Notes(*roll, {{{2, 1}, 2.0f}, {{5, 4}, 4.0f}, {{9, 12}, 1.0f}});
    std::vector<float> param1(12 * 16, 0.0f);
    param1[2 * 16 + 1] = 60.0f / 127.0f;
    param1[5 * 16 + 4] = 127.0f / 127.0f;
    Controller(PianoRoll::kParam1).mData = Block(param1);
    roll->UpdateViewFromModel(Id(PianoRoll::kParam1));

    juce::Image image(juce::Image::ARGB, 320, 240, true, juce::SoftwareImageType());
    {
        juce::Graphics graphics(image);
        roll->Draw(graphics);
    }
    EXPECT_TRUE(::Talvesk::Test::WritePicture(image, "piano_roll.png"));

    // Note sizes: (length - 0.05) steps wide, 95 % of a row high, from the note's cell.
    const auto [from, to] = ColourRun(image, 5 * 20 + 15, 80, kSteps);
    EXPECT_EQ(from, 80);
    EXPECT_NEAR(to - from + 1, 79, 1);
    EXPECT_EQ(Pixel(image, 12 * 20 + 10, 9 * 20 + 10), kSteps);
    EXPECT_NE(Pixel(image, 12 * 20 + 10, 9 * 20), kSteps);
    // Background bands and the empty cells around.
    EXPECT_EQ(Pixel(image, 10, 230), 0xFF4C4C4Cu);
    EXPECT_EQ(Pixel(image, 90, 230), 0xFF545454u);

    // "C3" is what the first note shows: the same box drawn with that text matches pixel by pixel.
    juce::Image expected(juce::Image::ARGB, 320, 240, true, juce::SoftwareImageType());
    {
        juce::Graphics graphics(expected);
        graphics.setColour(juce::Colour(kSteps));
        const float rowH = 20.0f;
        const float stepW = 20.0f;
        const float w = (2.0f - 0.05f) * stepW;
        graphics.fillRect(stepW, 2 * rowH + 0.025f * rowH, w, 0.95f * rowH);
        graphics.setColour(juce::Colour(kText));
        graphics.setFont(roll->GetTextDrawable().GetFont());
        graphics.drawText("C3",
                          juce::Rectangle<int>(static_cast<int>(stepW + 0.1f * stepW),
                                               static_cast<int>(2 * rowH + 0.025f * rowH), static_cast<int>(0.8f * w),
                                               static_cast<int>(0.95f * rowH)),
                          juce::Justification::topLeft, true);
    }
    int textPixels = 0;
    int differences = 0;
    for (int y = 41; y < 59; ++y)
        for (int x = 21; x < 58; ++x)
        {
            if (expected.getPixelAt(x, y).getARGB() != kSteps)
                ++textPixels;
            if (expected.getPixelAt(x, y).getARGB() != image.getPixelAt(x, y).getARGB())
                ++differences;
        }
    EXPECT_GT(textPixels, 10);
    EXPECT_EQ(differences, 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
