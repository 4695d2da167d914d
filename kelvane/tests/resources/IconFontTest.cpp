// The icon fonts as the bundle ships them, read by the toolkit's own font reader: every icon the
// editor asks for of our own font is a glyph with an outline inside the line, centred on the
// line's middle so that a label centring its text centres the icon; the symbol font has the
// arrows the widgets draw.
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::Kelvane
{
namespace
{
const std::filesystem::path kFonts =
    std::filesystem::path(BuildPaths::kKelvaneBundle) / "Contents" / "Resources" / "fonts";

std::string BytesOf(const std::filesystem::path& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The icon code points of the widgets, pop-ups and browsers.
constexpr juce::juce_wchar kIcons[] = {
    0xE900, 0xE905, 0xE908, 0xE90E, 0xE913, 0xE97D, 0xE9F1, 0xE9F2, 0xE9FE, 0xEA0A, 0xEA0D, 0xEA12,
    0xEA16, 0xEA1A, 0xEA1B, 0xEA1C, 0xEA46, 0xEA48, 0xEA4A, 0xEA82, 0xEAAC, 0xEAAD, 0xEB2B};

TEST(IconFontTest, TheShippedIconFontHasAnOutlineForEveryIcon)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    const auto shipped = kFonts / "Talvesk.ttf";
    const std::string data = BytesOf(shipped);
    ASSERT_FALSE(data.empty()) << shipped;
    EXPECT_EQ(data, BytesOf(::Talvesk::Test::SourceDir() / "kelvane/resources/fonts/Talvesk.ttf"));

    const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor(data.data(), data.size());
    ASSERT_NE(typeface, nullptr);
    EXPECT_EQ(typeface->getName(), "Talvesk Icons");
    // Heights are normalised to 1: ascent 850 and descent 150 of 1000 units.
    EXPECT_NEAR(typeface->getAscent(), 0.85f, 1e-3f);
    EXPECT_NEAR(typeface->getDescent(), 0.15f, 1e-3f);
    for (const juce::juce_wchar code : kIcons)
    {
        SCOPED_TRACE(juce::String::toHexString(static_cast<int>(code)).toStdString());
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions(juce::String::charToString(code), glyphs, offsets);
        ASSERT_EQ(glyphs.size(), 1);
        EXPECT_GT(glyphs[0], 0); // not the missing-glyph box
        juce::Path outline;
        ASSERT_TRUE(typeface->getOutlineForGlyph(glyphs[0], outline));
        ASSERT_FALSE(outline.isEmpty());
        const juce::Rectangle<float> box = outline.getBounds();
        EXPECT_GE(box.getX(), 0.0f);
        EXPECT_LE(box.getRight(), 1.0f);
        EXPECT_GE(box.getY(), -0.85f);
        EXPECT_LE(box.getBottom(), 0.15f);
        EXPECT_GT(box.getWidth(), 0.3f);
        EXPECT_GT(box.getHeight(), 0.3f);
        // The line's middle lies 0.35 above the base line.
        EXPECT_NEAR(box.getCentreY(), -0.35f, 0.12f);
    }
}
// Chevrons up and down and carets down and up.
TEST(IconFontTest, TheSymbolFontHasTheArrowsTheWidgetsDraw)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    const std::string data = BytesOf(kFonts / "fontawesome-webfont.ttf");
    ASSERT_FALSE(data.empty());
    const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor(data.data(), data.size());
    ASSERT_NE(typeface, nullptr);
    for (const juce::juce_wchar code : {0xF077, 0xF078, 0xF0D7, 0xF0D8})
    {
        SCOPED_TRACE(juce::String::toHexString(static_cast<int>(code)).toStdString());
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions(juce::String::charToString(code), glyphs, offsets);
        ASSERT_EQ(glyphs.size(), 1);
        EXPECT_GT(glyphs[0], 0);
        juce::Path outline;
        EXPECT_TRUE(typeface->getOutlineForGlyph(glyphs[0], outline));
        EXPECT_FALSE(outline.isEmpty());
    }
}
} // namespace
} // namespace Talvesk::Kelvane
