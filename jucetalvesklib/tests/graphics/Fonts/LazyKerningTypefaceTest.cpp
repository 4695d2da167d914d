/*
 * Compares typefaces made by LazyKerningTypeface with the toolkit's own for the same font, by
 * widths, glyph positions, outlines and pixels, which must match exactly. Further tests check
 * which fonts the class accepts, where the look and feel and the font provider use it, and how
 * SystemTypefaces finds font files and tells faces apart. For the latter, helpers change one
 * advance or one kerning value of a font in memory while its name stays the same. Tests that
 * change process-wide state, such as the default look and feel, the resources folder or an
 * environment variable, clear or restore it at their end.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/graphics/Fonts/LazyKerningTypeface.h"
#include "jucetalvesklib/src/graphics/Fonts/SystemTypefaces.h"
#include "testsupport/src/TempDir.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Talvesk::JuceTalveskLib
{
namespace
{
// A font with a kerning table, and the editor's fonts, which have none.
const std::filesystem::path kKernedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::filesystem::path kInterFont = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";
const std::filesystem::path kIconFont = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

// A file that cannot be opened gives an empty vector, not an error.
std::vector<char> ReadBytes(const std::filesystem::path& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lazy typeface and the toolkit's own one of the same font, both fresh.
struct TypefacePair
{
    // Both are made from the same bytes with no glyph loaded yet. The lazy one is null for a font
    // that LazyKerningTypeface does not take, so a caller has to check it before use.
    explicit TypefacePair(const std::vector<char>& inBytes)
        : lazy(LazyKerningTypeface::Create(inBytes.data(), inBytes.size())),
          plain(juce::Typeface::createSystemTypefaceFor(inBytes.data(), inBytes.size()))
    {
    }
    juce::Typeface::Ptr lazy;
    juce::Typeface::Ptr plain;
};

// Sends the same requests in the same order to both typefaces, since asking for a text also loads
// its glyphs and so affects what later requests find. Floats are compared exactly: the lazy
// kerning has to repeat the toolkit's sums, not just come close.
void ExpectSameLayout(juce::Typeface& inLazy, juce::Typeface& inPlain, const juce::String& inText)
{
    SCOPED_TRACE(inText.toStdString());
    EXPECT_EQ(inLazy.getStringWidth(inText), inPlain.getStringWidth(inText));
    juce::Array<int> lazyGlyphs, plainGlyphs;
    juce::Array<float> lazyOffsets, plainOffsets;
    inLazy.getGlyphPositions(inText, lazyGlyphs, lazyOffsets);
    inPlain.getGlyphPositions(inText, plainGlyphs, plainOffsets);
    EXPECT_EQ(lazyGlyphs, plainGlyphs);
    EXPECT_EQ(lazyOffsets, plainOffsets);
    // Outlines are compared for the glyphs of this text only, including whether each typeface
    // reports having one.
    for (const int glyph : plainGlyphs)
    {
        juce::Path lazyPath, plainPath;
        EXPECT_EQ(inLazy.getOutlineForGlyph(glyph, lazyPath), inPlain.getOutlineForGlyph(glyph, plainPath));
        EXPECT_TRUE(lazyPath == plainPath) << "glyph " << glyph;
    }
}

juce::Image RenderLine(const juce::Typeface::Ptr& inTypeface, float inHeight)
{
    // The software image type keeps both renderings on JUCE's own renderer, whatever the
    // platform's native image type is.
    juce::Image image(juce::Image::ARGB, 420, 60, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setColour(juce::Colours::black);
    // The renderer keeps laid-out lines and glyph images per font, and fonts of one name and
    // size compare equal: the line is laid out here, and a slight shear makes every glyph come
    // from the typeface itself.
    g.addTransform(juce::AffineTransform::shear(0.05f, 0.0f));
    juce::GlyphArrangement line;
    line.addLineOfText(juce::Font(inTypeface).withHeight(inHeight), "AVAST To Ta LT Yo W. 1234", 4.0f, 44.0f);
    line.draw(g);
    return image;
}

// Big-endian fields of a TrueType font, and its tables by tag.
unsigned ReadU16(const std::vector<char>& inBytes, size_t inAt)
{
    // The detour over unsigned char matters where char is signed: a byte such as 0xC0 would
    // otherwise become negative and fill the upper bits. Both inAt and inAt + 1 must lie inside
    // the bytes, as nothing is checked here.
    return (static_cast<unsigned>(static_cast<unsigned char>(inBytes[inAt])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(inBytes[inAt + 1]));
}

void WriteU16(std::vector<char>& ioBytes, size_t inAt, unsigned inValue)
{
    ioBytes[inAt] = static_cast<char>((inValue >> 8) & 0xFF);
    ioBytes[inAt + 1] = static_cast<char>(inValue & 0xFF);
}

// Returns the table's offset from the start of the file, or 0 if the tag is not listed; 0 cannot
// be a real table, because the font header lies there.
size_t TableOffset(const std::vector<char>& inBytes, const char* inTag)
{
    for (size_t i = 0, tables = ReadU16(inBytes, 4); i < tables; ++i)
    {
        // The header takes 12 bytes and each record 16: tag, checksum, offset, length. The record
        // with i = 2 starts at 44 and its 32-bit offset at 52, read as two halves.
        const size_t entry = 12 + 16 * i;
        if (std::equal(inTag, inTag + 4, inBytes.begin() + static_cast<std::ptrdiff_t>(entry)))
            return (size_t{ReadU16(inBytes, entry + 8)} << 16) | ReadU16(inBytes, entry + 10);
    }
    return 0;
}

// Looks the character up through FreeType, independently of the typefaces under test. The result
// is 0 for a character without a glyph and also when the font cannot be opened, so callers treat
// both alike.
unsigned GlyphOf(const std::vector<char>& inBytes, char inCharacter)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    unsigned glyph = 0;
    if (FT_Init_FreeType(&library) == 0 &&
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(inBytes.data()),
                           static_cast<FT_Long>(inBytes.size()), 0, &face) == 0)
        glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(inCharacter));
    // The face goes before the library, because closing the library also frees the faces still
    // open in it.
    if (face != nullptr)
        FT_Done_Face(face);
    if (library != nullptr)
        FT_Done_FreeType(library);
    return glyph;
}

// The font with one glyph's advance widened by a few units; false if it has no such glyph.
bool WidenAdvance(std::vector<char>& ioBytes, char inCharacter)
{
    const unsigned glyph = GlyphOf(ioBytes, inCharacter);
    const size_t hhea = TableOffset(ioBytes, "hhea");
    const size_t hmtx = TableOffset(ioBytes, "hmtx");
    // The field at hhea + 34 is the number of full entries in hmtx. Glyphs from that number on
    // share the last advance and have no entry of their own to change, so they are refused.
    if (glyph == 0 || hhea == 0 || hmtx == 0 || glyph >= ReadU16(ioBytes, hhea + 34))
        return false;
    // A full entry is 4 bytes, the advance followed by the side bearing; only the advance is
    // changed.
    WriteU16(ioBytes, hmtx + 4 * glyph, ReadU16(ioBytes, hmtx + 4 * glyph) + 7);
    return true;
}

// The font with the kerning of one pair of its first 'kern' subtable changed by a few units;
// false if that subtable does not list the pair.
bool ChangeKerning(std::vector<char>& ioBytes, char inLeft, char inRight)
{
    const unsigned left = GlyphOf(ioBytes, inLeft);
    const unsigned right = GlyphOf(ioBytes, inRight);
    const size_t kern = TableOffset(ioBytes, "kern");
    // Accepts only a version 0 table whose first subtable has format 0, the plain list of pairs;
    // the format is the high byte of the coverage field. Other layouts would make the offsets
    // below meaningless.
    if (kern == 0 || ReadU16(ioBytes, kern) != 0 || (ReadU16(ioBytes, kern + 8) >> 8) != 0)
        return false;
    const size_t subtable = kern + 4;
    for (size_t i = 0, pairs = ReadU16(ioBytes, subtable + 6); i < pairs; ++i)
    {
        // The pairs start 14 bytes into the subtable, 6 bytes each: left glyph, right glyph,
        // value. The pair with i = 1 is therefore at subtable + 20.
        const size_t pair = subtable + 14 + 6 * i;
        if (ReadU16(ioBytes, pair) == left && ReadU16(ioBytes, pair + 2) == right)
        {
            // The value is signed but handled as 16 unsigned bits, and the mask lets it wrap
            // correctly: -131 is stored as 0xFF7D, and adding 9 gives 0xFF86, which is -122.
            WriteU16(ioBytes, pair + 4, (ReadU16(ioBytes, pair + 4) + 9) & 0xFFFF);
            return true;
        }
    }
    return false;
}

class LazyKerningTypefaceTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
    // Constant on purpose: tests that alter the font work on a copy.
    const std::vector<char> mBytes = ReadBytes(kKernedFont);
};

TEST_F(LazyKerningTypefaceTest, MeasuresLaysOutAndOutlinesLikeTheToolkit)
{
    struct Case
    {
        const char* name;
        // Texts asked for first, in this order, so that glyphs are loaded before the measured text.
        std::vector<juce::String> before;
        juce::String text;
        // Whether 'A' is first loaded through its outline rather than through a text.
        bool outlineFirst = false;
    };
    // The rows differ mainly in which glyph of a pair is loaded first. With "V" asked for before
    // "AV", the right glyph is already there when the left one arrives; with "A" and "T" it is the
    // other way round. Kerning put off until later must come out the same in each order.
    const std::vector<Case> cases = {
        {"kerned pairs", {}, "AV To Ta LT Yo W."},
        {"preset name", {}, "Warm Pad (Velocity) - Vol. 2"},
        {"digits", {}, "0123456789 11 77 -4.5 dB"},
        {"missing character", {}, juce::String(L"A") + juce::String::charToString(0x4E2D) + "V"},
        {"empty", {}, ""},
        {"repeats", {}, "AAAVVVToTo..WW"},
        {"right loaded before left", {"V", "o", "."}, "AV Yo W."},
        {"left loaded alone before", {"A", "T"}, "AV To"},
        {"outline loaded first", {}, "VA", true},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh pair, or glyphs loaded by an earlier row would undo the order it
        // is meant to test.
        TypefacePair pair(mBytes);
        ASSERT_NE(pair.lazy, nullptr);
        if (row.outlineFirst)
        {
            juce::Path path;
            // These typefaces use the character code as the glyph number, so 'A' can be passed
            // directly. Both are asked, to keep their histories equal.
            pair.lazy->getOutlineForGlyph('A', path);
            pair.plain->getOutlineForGlyph('A', path);
        }
        for (const juce::String& text : row.before)
            ExpectSameLayout(*pair.lazy, *pair.plain, text);
        ExpectSameLayout(*pair.lazy, *pair.plain, row.text);
    }

    // The font kerns these pairs: the comparison above is not between two unkerned layouts.
    TypefacePair pair(mBytes);
    EXPECT_LT(pair.lazy->getStringWidth("AV"), pair.lazy->getStringWidth("A") + pair.lazy->getStringWidth("V"));
    EXPECT_LT(pair.lazy->getStringWidth("VA"), pair.lazy->getStringWidth("V") + pair.lazy->getStringWidth("A"));

    EXPECT_EQ(pair.lazy->getName(), pair.plain->getName());
    EXPECT_EQ(pair.lazy->getStyle(), pair.plain->getStyle());
    EXPECT_EQ(pair.lazy->getAscent(), pair.plain->getAscent());
    EXPECT_EQ(pair.lazy->getDescent(), pair.plain->getDescent());
}

// Draws the same line at two heights with each typeface and demands identical pixels.
void ExpectSamePixels(const juce::Typeface::Ptr& inLazy, const juce::Typeface::Ptr& inPlain)
{
    for (const float height : {13.0f, 27.0f})
    {
        SCOPED_TRACE(height);
        const juce::Image lazy = RenderLine(inLazy, height);
        const juce::Image plain = RenderLine(inPlain, height);
        // Counting the inked pixels keeps two blank images from passing as equal. Differences are
        // counted too, so that a mismatch gives one failure per height instead of one per pixel.
        int inked = 0;
        int differing = 0;
        for (int y = 0; y < plain.getHeight(); ++y)
            for (int x = 0; x < plain.getWidth(); ++x)
            {
                inked += plain.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
                differing += lazy.getPixelAt(x, y) != plain.getPixelAt(x, y) ? 1 : 0;
            }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(LazyKerningTypefaceTest, DrawsTheSamePixels)
{
    TypefacePair pair(mBytes);
    ExpectSamePixels(pair.lazy, pair.plain);
}

TEST_F(LazyKerningTypefaceTest, TheLookAndFeelKernsSystemFontsLazily)
{
    ALookAndFeel& lookAndFeel = ALookAndFeel::InstallAsDefault();
    // A stock look and feel supplies the toolkit's own typeface for the same font as the
    // reference.
    juce::LookAndFeel_V3 toolkit;
    struct Case
    {
        juce::String name;
        juce::String style;
        bool lazy;
    };
    // The machine's default sans-serif face and its bold have kerning tables; Inter has none.
    const std::vector<Case> cases = {
        {juce::Font::getDefaultSansSerifFontName(), "Regular", true},
        {"DejaVu Sans", "Book", true},
        {"DejaVu Sans", "Bold", true},
        {"Inter", "Regular", false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE((row.name + " " + row.style).toStdString());
        const juce::Font font(row.name, row.style, 14.0f);
        const juce::Typeface::Ptr plain = toolkit.getTypefaceForFont(font);
        const juce::Typeface::Ptr lazy = lookAndFeel.getTypefaceForFont(font);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(lazy, nullptr);
        // Both directions are checked: a font with kerning must get the lazy typeface, and one
        // without must not.
        EXPECT_EQ(dynamic_cast<LazyKerningTypeface*>(lazy.get()) != nullptr, row.lazy);
        EXPECT_EQ(lazy->getName(), plain->getName());
        EXPECT_EQ(lazy->getStyle(), plain->getStyle());
        ExpectSamePixels(lazy, plain);
        if (row.lazy)
        {
            // The same object has to come back, not merely an equal one.
            EXPECT_EQ(lookAndFeel.getTypefaceForFont(font).get(), lazy.get()) << "opened once per process";
        }
    }
    // Ends the use of the shared look and feel; the reference taken at the top is not valid after
    // this.
    ALookAndFeel::Delete();
}

// The font provider made first and the look and feel's kerned system fonts kept after it: the
// process's end deletes the provider, which lets go of those fonts, after every static made
// later is gone.
[[noreturn]] void KeepKernedFontsThenExit()
{
    // Must be the first of the two: statics are destroyed in the reverse order of their making,
    // and this order is the one under test.
    AFont::GetInstance();
    ALookAndFeel& lookAndFeel = ALookAndFeel::InstallAsDefault();
    const juce::Typeface::Ptr lazy =
        lookAndFeel.getTypefaceForFont(juce::Font("DejaVu Sans", "Book", 14.0f));
    // The death test reads stderr. The word tells whether a lazy typeface was really kept, without
    // which a clean exit would prove nothing.
    std::fputs(dynamic_cast<LazyKerningTypeface*>(lazy.get()) != nullptr ? "kept|" : "none|",
               stderr);
    // Unlike an abrupt end such as abort, exit destroys the static objects, which is the step
    // being tested.
    std::exit(0);
}

TEST_F(LazyKerningTypefaceTest, TheFontProviderDeletedAtExitFindsTheKeptFontsIntact)
{
    // In this style the child process starts the test program anew and runs only this test, so no
    // static made by an earlier test can disturb the order of construction.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(KeepKernedFontsThenExit(), ::testing::ExitedWithCode(0), "kept\\|");
}

TEST_F(LazyKerningTypefaceTest, SystemFontFilesAreTheFacesOfTheirFamilyAndStyle)
{
    // The pointer from getenv may become invalid once the environment changes, so the text is
    // copied before unsetenv.
    const char* const saved = std::getenv("JUCE_FONT_PATH");
    const std::optional<std::string> savedPath = saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    unsetenv("JUCE_FONT_PATH");
    // Forgets what was found under the former path; the same call at the end keeps results of this
    // test from reaching later ones.
    SystemTypefaces::Clear();
    // Families of several files, where a face of another width also lists the family and style.
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    const std::vector<std::array<std::string, 3>> cases = {
        {"DejaVu Sans", "Book", dejavu + "DejaVuSans.ttf"},
        {"DejaVu Sans", "Bold", dejavu + "DejaVuSans-Bold.ttf"},
        {"DejaVu Sans", "Condensed Bold", dejavu + "DejaVuSansCondensed-Bold.ttf"},
        {"DejaVu Sans Mono", "Book", dejavu + "DejaVuSansMono.ttf"},
        {"Inter", "Regular", "/usr/share/fonts/opentype/inter/Inter-Regular.otf"},
    };
    for (const auto& [name, style, file] : cases)
        EXPECT_EQ(SystemTypefaces::FontFile(name, style), file) << name << " " << style;

    // If the variable was not set before, it simply stays unset.
    if (savedPath)
        setenv("JUCE_FONT_PATH", savedPath->c_str(), 1);
    SystemTypefaces::Clear();
}

TEST_F(LazyKerningTypefaceTest, ASampledGlyphOrPairThatDiffersIsNotTheSameFace)
{
    const juce::Typeface::Ptr lazy = LazyKerningTypeface::Create(mBytes.data(), mBytes.size());
    ASSERT_NE(lazy, nullptr);
    const juce::Typeface::Ptr same = juce::Typeface::createSystemTypefaceFor(mBytes.data(), mBytes.size());
    // Two typefaces from the same bytes must count as one face; otherwise the negative results
    // below would prove nothing.
    EXPECT_TRUE(SystemTypefaces::SameFace(*lazy, *same));

    struct Case
    {
        const char* name;
        std::function<bool(std::vector<char>&)> change;
    };
    // Kerning depends on the order of the glyphs, so "AV" and "VA" are separate entries and each
    // is changed on its own.
    const std::vector<Case> cases = {
        {"A wider", [](std::vector<char>& ioBytes) { return WidenAdvance(ioBytes, 'A'); }},
        {"V wider", [](std::vector<char>& ioBytes) { return WidenAdvance(ioBytes, 'V'); }},
        {"A then V kerned otherwise", [](std::vector<char>& ioBytes) { return ChangeKerning(ioBytes, 'A', 'V'); }},
        {"V then A kerned otherwise", [](std::vector<char>& ioBytes) { return ChangeKerning(ioBytes, 'V', 'A'); }},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // A new copy for each row, so that a single value differs and the changes do not add up.
        std::vector<char> changed = mBytes;
        // The change must really have been made, as an unchanged font would rightly be the same
        // face.
        ASSERT_TRUE(row.change(changed));
        const juce::Typeface::Ptr other = juce::Typeface::createSystemTypefaceFor(changed.data(), changed.size());
        // The names still agree, so the difference has to be found in the glyph measures.
        ASSERT_EQ(other->getName(), lazy->getName());
        EXPECT_FALSE(SystemTypefaces::SameFace(*lazy, *other));
    }
}

// Create answers null for what it does not take, without throwing. The length of 20 used below
// ends inside the first table record, which runs from byte 12 to 28.
TEST_F(LazyKerningTypefaceTest, OnlyASingleFontWithAKerningTableIsTaken)
{
    const std::vector<char> inter = ReadBytes(kInterFont);
    EXPECT_EQ(LazyKerningTypeface::Create(inter.data(), inter.size()), nullptr);
    const std::vector<char> icons = ReadBytes(kIconFont);
    EXPECT_EQ(LazyKerningTypeface::Create(icons.data(), icons.size()), nullptr);
    // Cut inside the table directory, and a collection header in front of a font.
    EXPECT_EQ(LazyKerningTypeface::Create(mBytes.data(), 20), nullptr);
    std::vector<char> collection = mBytes;
    // Only the four-byte mark at the start is replaced by that of a font collection. All else is
    // still the accepted font, so the mark alone causes the refusal.
    std::copy_n("ttcf", 4, collection.begin());
    EXPECT_EQ(LazyKerningTypeface::Create(collection.data(), collection.size()), nullptr);
}

TEST_F(LazyKerningTypefaceTest, TheFontProviderUsesItOnlyForKernedFonts)
{
    ::Talvesk::Test::TempDir folder{"kv-kerned-fonts"};
    std::filesystem::create_directories(folder.Path() / "fonts");
    std::filesystem::copy_file(kKernedFont, folder.Path() / "fonts" / "Kerned.ttf");
    std::filesystem::copy_file(kInterFont, folder.Path() / "fonts" / "Inter-Regular.ttf");
    std::filesystem::copy_file(::Talvesk::Test::SourceDir() / "kelvane/resources/fonts/Talvesk.ttf",
                               folder.Path() / "fonts" / "Talvesk.ttf");
    Resources::GetInstance()->SetResourcesFolder(folder.Path().string() + "/");
    // The provider is dropped after the folder is set, so the next GetInstance makes a new one
    // without fonts remembered from earlier tests.
    AFont::Kill();

    const juce::Typeface::Ptr kerned = AFont::GetInstance()->LoadFont("Kerned.ttf");
    ASSERT_NE(kerned, nullptr);
    EXPECT_NE(dynamic_cast<LazyKerningTypeface*>(kerned.get()), nullptr);
    // The font goes by the name stored inside it, not by the name of the copied file.
    EXPECT_EQ(kerned->getName(), "DejaVu Sans");
    for (const char* name : {"Inter-Regular.ttf", "Talvesk.ttf"})
    {
        const juce::Typeface::Ptr plain = AFont::GetInstance()->LoadFont(name);
        ASSERT_NE(plain, nullptr) << name;
        EXPECT_EQ(dynamic_cast<LazyKerningTypeface*>(plain.get()), nullptr) << name;
    }
    // Both singletons go before the temporary folder, which is removed at the end of this scope,
    // so neither is left pointing to it.
    AFont::Kill();
    Resources::Kill();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
