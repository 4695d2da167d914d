#pragma once
// A TrueType font made in memory for tests, standing in for icon fonts that no Debian package
// ships. Each glyph is one filled rectangle, so a test can tell from the pixels which glyph of
// which face was drawn. The file is just enough for FreeType: a character map (format 4), the
// outlines, metrics, names and the header tables.
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::Test
{
struct StandInGlyph
{
    // A code point of the Basic Multilingual Plane.
    uint16_t mCodePoint = 0;
    // The rectangle in font units (1000 to the em, the baseline at 0, ascent 800, descent 200).
    int16_t mLeft = 0;
    int16_t mBottom = 0;
    int16_t mRight = 0;
    int16_t mTop = 0;
};

// The bytes of a font named inFamily holding the glyphs (advance 1000 each).
std::vector<uint8_t> MakeStandInFont(const std::string& inFamily,
                                     const std::vector<StandInGlyph>& inGlyphs);
} // namespace Talvesk::Test
