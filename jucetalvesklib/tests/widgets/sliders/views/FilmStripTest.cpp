/*
 * Checks the arithmetic behind film strips without loading an image: the frame count in a file
 * name, the frame for a position, the frames that spell a number, the order of colour passes and
 * the pixel layout of digits. Frames are numbered from 1. Number drawing goes through two steps,
 * NumberText for the figures and the point, then DigitFrames for the strip frames.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/sliders/views/FilmStrip.h"

namespace Talvesk::JuceTalveskLib::FilmStrip
{
namespace
{
TEST(FilmStripTest, FrameCountFromFileName)
{
    // The count is the whole number after the last underscore of the file's own name, or the
    // entire name when it has no underscore. A sign is accepted, so a negative count can come out,
    // while a stray letter on either side gives no count. Underscores in a directory name do not
    // matter.
    const std::pair<std::string, std::optional<int32_t>> cases[] = {
        {"knob_64.png", 64},
        {"images/fader_128.png", 128},
        {"a_b_7.png", 7},
        {"knob.png", std::nullopt},
        {"knob_.png", std::nullopt},
        {"knob_x12.png", std::nullopt},
        {"knob_12x.png", std::nullopt},
        {"knob_+5.png", 5},
        {"knob_-3.png", -3},
        {"42.png", 42},
        {"dir_9/knob.png", std::nullopt},
    };
    for (const auto& [path, count] : cases)
        EXPECT_EQ(FrameCountFromFileName(path), count) << path;
    // Digits that overflow int32_t raise an error instead of counting as "no number".
    EXPECT_THROW(FrameCountFromFileName("knob_99999999999.png"), CException);
}

TEST(FilmStripTest, FrameOfAPosition)
{
    struct Case
    {
        float mPosition;
        int32_t mFrames;
        std::vector<float> mTable;
        int32_t mFrame;
    };
    // The results agree with floor(position x frames) + 1 held within 1..frames: 0.95 x 10 = 9.5
    // gives 10, and 1.0 would give 11 but stays at 10. A count of zero or less still yields frame
    // 1.
    const Case cases[] = {
        {0.0f, 10, {}, 1},
        {0.05f, 10, {}, 1},
        {0.1f, 10, {}, 2},
        {0.95f, 10, {}, 10},
        {1.0f, 10, {}, 10},
        {0.5f, 0, {}, 1},
        {0.5f, -4, {}, 1},
        {0.5f, 1, {}, 1},
        {-0.5f, 10, {}, 1},
        // A curve bends the position: 0, 0.8, 1 over 11 frames.
        {0.5f, 11, {0.0f, 0.8f, 1.0f}, 9},
        {0.25f, 11, {0.0f, 0.8f, 1.0f}, 5},
        {1.0f, 11, {0.0f, 0.8f, 1.0f}, 11},
        {0.0f, 11, {0.2f, 0.8f, 1.0f}, 3},
    };
    // An empty table stands for "no table" and is passed as null. With a table the position is
    // interpolated first: 0.25 lies halfway between the entries 0 and 0.8, so 0.4 x 11 = 4.4 gives
    // frame 5.
    for (const Case& c : cases)
        EXPECT_EQ(ComputeFrame(c.mPosition, c.mFrames, c.mTable.empty() ? nullptr : &c.mTable),
                  c.mFrame)
            << c.mPosition << " of " << c.mFrames;
}

TEST(FilmStripTest, DigitsOfANumber)
{
    struct Case
    {
        double mValue;
        size_t mDigits;
        bool mSigned;
        int32_t mDecimals;
        std::vector<int32_t> mFrames;
        std::optional<size_t> mPoint;
    };
    // Figure d is frame d + 1. A signed number gives up its first position to the sign, and zero
    // decimals does not mean none: free positions are filled, so 5 becomes 5.0. Figures that do
    // not fit are cut off, as 1234 shows 123.
    const Case cases[] = {
        // Filler, 5, 0 with the point before the last digit.
        {5.0, 3, true, 0, {kFillerFrame, 6, 1}, 2},
        {-5.0, 3, true, 0, {kMinusFrame, 6, 1}, 2},
        {0.0, 3, true, 0, {kFillerFrame, kMinusFrame, kFillerFrame}, 2},
        {123.4, 3, false, 0, {2, 3, 4}, std::nullopt},
        {1234.0, 3, false, 0, {2, 3, 4}, std::nullopt},
        {-7.0, 3, false, 0, {8, 1, 1}, 1},
        {2.5, 4, false, 1, {kFillerFrame, kFillerFrame, 3, 6}, 3},
    };
    for (const Case& c : cases)
    {
        const DigitText text = NumberText(c.mValue, c.mDigits, c.mSigned, c.mDecimals);
        EXPECT_EQ(DigitFrames(text, c.mDigits, c.mSigned, true), c.mFrames)
            << c.mValue << " -> '" << text.mText << "'";
        EXPECT_EQ(text.mPoint, c.mPoint) << c.mValue;
    }
    // Zero drawn as figures when the dash is off.
    const DigitText zero = NumberText(0.0, 3, true, 0);
    EXPECT_EQ(DigitFrames(zero, 3, true, false), (std::vector<int32_t>{kFillerFrame, 1, 1}));
    // An item text "12" of a discrete parameter.
    EXPECT_EQ(DigitFrames({"12", false, std::nullopt}, 3, true, true),
              (std::vector<int32_t>{kFillerFrame, 2, 3}));
    // Without text or without positions the result is empty, not a row of fillers.
    EXPECT_TRUE(DigitFrames({"", false, std::nullopt}, 3, true, true).empty());
    EXPECT_TRUE(DigitFrames({"5", false, std::nullopt}, 0, true, true).empty());
}

TEST(FilmStripTest, TintOrder)
{
    const juce::Colour overlay(0x80ff0000u);
    const juce::Colour hover(0x4000ff00u);
    const juce::Colour foreground(0x200000ffu);
    const juce::Colour disabled(0xd4555555u);
    // Only the alpha matters for skipping a pass: this colour is white underneath, yet it adds no
    // pass.
    const juce::Colour clear(0x00ffffffu);
    struct Case
    {
        juce::Colour mOverlay;
        bool mEnabled;
        bool mOver;
        juce::Colour mForeground;
        std::vector<juce::Colour> mPasses;
    };
    const Case cases[] = {
        {overlay, true, true, foreground, {overlay, hover, foreground}},
        {clear, true, true, foreground, {hover, foreground}},
        {clear, true, false, foreground, {foreground}},
        {clear, true, false, clear, {}},
        // Disabled: no hover pass, the disabled colour last.
        {overlay, false, true, foreground, {overlay, foreground, disabled}},
        {clear, false, false, clear, {disabled}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TintPasses(c.mOverlay, c.mEnabled, c.mOver, hover, c.mForeground, disabled),
                  c.mPasses)
            << c.mEnabled << c.mOver;
    EXPECT_EQ(TintPasses(clear, false, false, hover, clear, juce::Colour(0x00555555u)).size(), 0u);
}

TEST(FilmStripTest, DigitLayout)
{
    // Width 100, spacing 0.85: row 85, margin 7; frames 20 wide.
    struct Case
    {
        size_t mIndex;
        size_t mDigits;
        int32_t mX;
    };
    // The last digit starts at 7 + (85 - 20) = 72 and the others share the 65 pixels evenly,
    // rounded down: 65 / 2 = 32. A single digit stays at the margin, where dividing by digits - 1
    // would divide by zero.
    const Case cases[] = {{0, 3, 7}, {1, 3, 7 + 65 / 2}, {2, 3, 7 + 65}, {0, 1, 7}, {3, 4, 72}};
    for (const Case& c : cases)
        EXPECT_EQ(DigitX(c.mIndex, c.mDigits, 100, 0.85f, 20), c.mX)
            << c.mIndex << " of " << c.mDigits;
    // The point at position 2 of 3, 6 wide: 2 x 85 / 3 - 3 + 7.
    EXPECT_EQ(PointX(2, 3, 100, 0.85f, 6), 56 - 3 + 7);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::FilmStrip
