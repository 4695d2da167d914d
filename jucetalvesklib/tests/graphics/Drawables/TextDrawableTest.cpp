/*
 * Exercises TextDrawable from its static parsing helpers up to laid-out glyphs and painted pixels.
 * The parsing tests call the class directly or feed it small XML nodes, then compare values or the
 * start of the thrown error. The layout tests let LayoutText fill a glyph arrangement and measure
 * that, while the painting tests render into an image and look at alpha. The layout and painting
 * tests set a base font on the text under test, so that measured sizes come from a known face.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/tests/graphics/Drawables/DrawableTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::CountPainted;
using Test::ErrorOf;
using Test::Paint;
using Test::StartsWith;
using Test::XmlNode;

// The height of 12 is only a starting value: tests that depend on a height set it through
// SetFontSize after SetBaseFont.
juce::Font TestFont() { return juce::Font("DejaVu Sans", 12.0f, juce::Font::plain); }

class TextDrawableTest : public ::testing::Test
{
protected:
    // Declared first, so JUCE is running before mShared is built and until after it is destroyed.
    // Drawables are locals of the test bodies and are gone before either.
    juce::ScopedJuceInitialiser_GUI mJuce;
    BasicShared mShared;
};

TEST_F(TextDrawableTest, JustificationTexts)
{
    struct Case
    {
        const char* mText;
        int32_t mFlags;
    };
    // Letters add up JUCE's flag bits: left 1, right 2, centre 4, top 8, bottom 16, vertical
    // centre 32, justified 64. An axis without a letter is centred, so "l" is 1 + 32 = 33 and "j"
    // is 64 + 32 = 96, while "tl" names both axes and gives 1 + 8 = 9. Text that starts with a
    // digit is read as a number, hexadecimal included, and what follows the number is dropped, so
    // "12abc" is 12.
    const Case cases[] = {{"36", 36}, {"0x24", 36}, {"0", 0}, {"c", 36}, {"cc", 36}, {"l", 33},
                          {"tl", 9},  {"lt", 9},    {"br", 18}, {"j", 96}, {"tr", 10}, {"12abc", 12}};
    for (const Case& c : cases)
        EXPECT_EQ(TextDrawable::GetJustificationFromAttribute(c.mText, "t"), c.mFlags) << c.mText;

    struct Failure
    {
        const char* mText;
        const char* mMessage;
    };
    // Two flags on one axis, an unknown letter and an unusable text as a whole each have their own
    // message. "left" gets the last one: it is neither read as "l" nor reported for its unknown
    // 'e'.
    const Failure failures[] = {
        {"lr", "2 horizontal flags in justification type for drawable lbl: \"lr\"."},
        {"tb", "2 vertical flags in justification type for drawable lbl: \"tb\"."},
        {"x", "Unknown justification flag 'x' for drawable lbl: \"x\"."},
        {"left", "Bad justification type for drawable lbl: \"left\"."},
        {"", "Bad justification type for drawable lbl: \"\"."},
    };
    for (const Failure& f : failures)
    {
        // The thrown text goes on after the function name, so only its start is compared. The
        // bracket directly behind the message still pins where the message ends.
        const std::string error =
            ErrorOf([&] { TextDrawable::GetJustificationFromAttribute(f.mText, "lbl"); });
        EXPECT_TRUE(StartsWith(error, std::string(f.mMessage) +
                                          "(Talvesk::JuceTalveskLib::TextDrawable::"
                                          "GetJustificationFromAttribute:"))
            << error;
    }
}

TEST_F(TextDrawableTest, CaseModes)
{
    // Title case also lowers the rest of each word and keeps both spaces.
    EXPECT_EQ(TextDrawable::ApplyCase("hello  wORLD", TextDrawable::kCaseTitle), "Hello  World");
    // Leading blanks and tabs separate words just as a space does.
    EXPECT_EQ(TextDrawable::ApplyCase(" a\tb", TextDrawable::kCaseTitle), " A\tB");
    // The last two bytes are one accented letter in UTF-8. Upper case changes ASCII letters only,
    // so they must come back as they were.
    EXPECT_EQ(TextDrawable::ApplyCase("Mix\xc3\xa9", TextDrawable::kCaseUpper), "MIX\xc3\xa9");
    EXPECT_EQ(TextDrawable::ApplyCase("MiX", TextDrawable::kCaseLower), "mix");
}

TEST_F(TextDrawableTest, ExclusiveOptionsAndModesFromXml)
{
    // Each message is followed directly by the name of the reading method; appending it to the
    // expected text checks that nothing stands between.
    const std::string source = "(Talvesk::JuceTalveskLib::TextDrawable::InitFromXML:";
    TextDrawable text;
    XmlNode both(R"(<n text-uppercase="1" text-lowercase="1"/>)");
    EXPECT_TRUE(StartsWith(
        ErrorOf([&] { text.InitFromXML(both.Get(), nullptr, mShared, "", false); }),
        "[TextDrawable] Attributes text-uppercase and text-lowercase and text-titlecase are "
        "exclusive." + source));
    XmlNode fitted(R"(<n text-multiline="1" text-fitted="1"/>)");
    EXPECT_TRUE(StartsWith(
        ErrorOf([&] { text.InitFromXML(fitted.Get(), nullptr, mShared, "", false); }),
        "[TextDrawable] Attributes text-multiline and text-fitted are exclusive." + source));
    XmlNode rotate(R"(<n text-rotate-style="middle"/>)");
    EXPECT_TRUE(StartsWith(
        ErrorOf([&] { text.InitFromXML(rotate.Get(), nullptr, mShared, "", false); }),
        "[TextDrawable] Invalid rotation type attribute: middle" + source));

    // The child holds a plain pointer to the parent, which is therefore declared first and
    // destroyed last.
    TextDrawable parent;
    parent.SetCaseMode(TextDrawable::kCaseTitle);
    TextDrawable child;
    child.SetParentDrawable(&parent);
    // No case attribute at all: the child stays without a mode of its own and answers with the
    // parent's title case.
    XmlNode none(R"(<n text="a"/>)");
    child.InitFromXML(none.Get(), nullptr, mShared, "", false);
    EXPECT_EQ(child.GetCaseMode(), TextDrawable::kCaseTitle);
    // A switch set to "0" differs from an absent one: text-uppercase="0" gives the child its own
    // as-written mode, which hides the inherited title case. The "0" of text-fitted does not clash
    // with text-multiline either, since only switches that are on exclude each other.
    XmlNode upperOff(R"(<n text-uppercase="0" text-multiline="1" text-fitted="0" text-rotate="90"/>)");
    child.InitFromXML(upperOff.Get(), nullptr, mShared, "", false);
    EXPECT_EQ(child.GetCaseMode(), TextDrawable::kCaseAsWritten);
    EXPECT_EQ(child.GetFitMode(), TextDrawable::kMultiLine);
    // The attribute is in degrees and the getter in radians: 90 becomes pi / 2, about 1.5708.
    EXPECT_NEAR(child.GetRotation(), 1.5708f, 1e-4f);
}

TEST_F(TextDrawableTest, InvisibleTextPaintsNothing)
{
    TextDrawable text;
    text.SetReferenceBounds({0, 0, 60, 20});
    text.SetBaseFont(TestFont());
    text.SetTextColour(juce::Colours::white);
    const juce::Rectangle<int> all(0, 0, 60, 20);
    // Colour, font and bounds are set but there is no text yet, which alone makes the drawable
    // invisible.
    EXPECT_TRUE(text.IsInvisible());
    EXPECT_EQ(CountPainted(Paint(text, 60, 20), all), 0);
    text.SetText("Abc");
    // This positive count shows that the setup can paint, so the zero counts around it come from
    // the one property changed each time.
    EXPECT_GT(CountPainted(Paint(text, 60, 20), all), 0);
    text.SetFontSize(0.0f);
    EXPECT_TRUE(text.IsInvisible());
    EXPECT_EQ(CountPainted(Paint(text, 60, 20), all), 0);
    // The size is restored first, so that the transparent colour is the only remaining reason for
    // an empty image.
    text.SetFontSize(12.0f);
    text.SetTextColour(juce::Colour(0x00ffffff));
    EXPECT_EQ(CountPainted(Paint(text, 60, 20), all), 0);
}

TEST_F(TextDrawableTest, AutomaticReductionHalvesATextTwiceTooWide)
{
    TextDrawable text;
    text.SetBaseFont(TestFont());
    text.SetFontSize(20.0f);
    const std::string sample = "Reduce";
    const float width = text.GetFont().getStringWidthFloat(sample);
    // Half the natural width, but far more height than one line needs, so only the width can force
    // a reduction.
    text.SetReferenceBounds({0, 0, width / 2.0f, 100});
    text.SetAutoReduce(true);
    juce::GlyphArrangement glyphs;
    text.LayoutText(glyphs, sample, false);
    ASSERT_GT(glyphs.getNumGlyphs(), 0);
    // A count of -1 takes the glyphs up to the last one, and true includes white space, so this is
    // the width of the whole line.
    EXPECT_NEAR(glyphs.getBoundingBox(0, -1, true).getWidth(), width / 2.0f, 1.0f);

    // The switch is not inherited: a child of a reducing text keeps its size.
    TextDrawable child;
    child.SetParentDrawable(&text);
    // The child was never given the switch itself, yet its getter reports the parent's.
    EXPECT_TRUE(child.GetAutoReduce());
    juce::GlyphArrangement inherited;
    child.LayoutText(inherited, sample, false);
    EXPECT_GT(inherited.getNumGlyphs(), 0);
    EXPECT_LT(inherited.getBoundingBox(0, -1, true).getWidth(), width / 2.0f + 1.0f);
    // A glyph's box runs from the font's ascent to its descent, so its height is the font height.
    // The child was given no size either and lays out at the parent's 20.
    EXPECT_FLOAT_EQ(inherited.getGlyph(0).getBottom() - inherited.getGlyph(0).getTop(), 20.0f);

    // Narrower than the bounds: kept.
    text.SetReferenceBounds({0, 0, width * 2.0f, 100});
    juce::GlyphArrangement wide;
    text.LayoutText(wide, sample, false);
    EXPECT_NEAR(wide.getBoundingBox(0, -1, true).getWidth(), width, 1.0f);
}

TEST_F(TextDrawableTest, FittedTextShrinksUntilItFitsTheLineLimit)
{
    TextDrawable text;
    text.SetBaseFont(TestFont());
    text.SetFontSize(12.0f);
    text.SetFitMode(TextDrawable::kFitted);
    text.SetFittedMaxLines(2);
    text.SetReferenceBounds({0, 0, 150, 200});
    // Returns the number of lines and the greatest font height in the layout. Glyphs on one line
    // share a top, so the count of distinct tops, cut to whole pixels, is the count of lines.
    const auto layout = [&](const std::string& inText) {
        juce::GlyphArrangement glyphs;
        text.LayoutText(glyphs, inText, false);
        std::set<int> tops;
        float height = 0.0f;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            tops.insert(static_cast<int>(glyphs.getGlyph(i).getTop()));
            height = std::max(height, glyphs.getGlyph(i).getBottom() - glyphs.getGlyph(i).getTop());
        }
        return std::make_pair(tops.size(), height);
    };
    // Two lines fit at 12.
    EXPECT_EQ(layout("one\ntwo"), std::make_pair(size_t{2}, 12.0f));
    // Three given lines never fit in two: lowered in steps of 0.1 until 8 or less.
    const auto [lines, height] = layout("one\ntwo\nthree");
    // Given line breaks survive the shrinking, so the limit of two is exceeded and the search ends
    // at its lowest size instead.
    EXPECT_EQ(lines, 3u);
    EXPECT_LE(height, 8.0f);
    // The window leaves room for float rounding: 40 steps of 0.1 lead from 12 to about 8, and if
    // that sum lands just above 8, one more step gives about 7.9.
    EXPECT_GT(height, 7.89f);
}

TEST_F(TextDrawableTest, SeveralLinesEndInAnEllipsisAfterTheLastWordThatFits)
{
    TextDrawable text;
    text.SetBaseFont(TestFont());
    text.SetFontSize(12.0f);
    text.SetFitMode(TextDrawable::kMultiLine);
    // An ellipsis needs this switch and also the last argument of LayoutText; the end of the test
    // passes false there and gets the full text.
    text.SetEllipsize(true);
    // Room for two lines of about 100 px.
    text.SetReferenceBounds({0, 0, 100, 30});
    const std::string sample = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
    juce::GlyphArrangement glyphs;
    text.LayoutText(glyphs, sample, true);
    juce::String laidOut;
    // Joins the characters in glyph order. Spaces may or may not have glyphs of their own, so the
    // checks below accept both forms or remove the spaces first.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        laidOut << juce::String::charToString(glyphs.getGlyph(i).getCharacter());
    EXPECT_TRUE(laidOut.endsWith("...")) << laidOut;
    EXPECT_TRUE(laidOut.startsWith("alphabeta") || laidOut.startsWith("alpha beta")) << laidOut;
    // The cut falls after a whole word, and the block sits inside the bounds.
    const juce::String kept = laidOut.dropLastCharacters(3).trimEnd();
    // What stands before the dots must be the beginning of the sample, with nothing reordered or
    // left out in between.
    EXPECT_TRUE(juce::String(sample).removeCharacters(" ").startsWith(kept.removeCharacters(" ")))
        << laidOut;
    const juce::Rectangle<float> box = glyphs.getBoundingBox(0, -1, true);
    // Half a pixel of tolerance on the bounds of 0 to 30.
    EXPECT_LE(box.getBottom(), 30.5f);
    EXPECT_GE(box.getY(), -0.5f);

    // Not allowed by the caller: nothing is cut.
    juce::GlyphArrangement whole;
    text.LayoutText(whole, sample, false);
    EXPECT_GT(whole.getNumGlyphs(), glyphs.getNumGlyphs());
}

TEST_F(TextDrawableTest, GlowIsATenthOfTheTextAlpha)
{
    TextDrawable text;
    text.SetReferenceBounds({0, 0, 80, 40});
    text.SetBaseFont(TestFont());
    // A thin letter leaves most of the image empty, where the glow can be seen alone.
    text.SetText("I");
    text.SetTextColour(juce::Colours::white);
    const juce::Image plain = Paint(text, 80, 40);
    text.SetGlow(true);
    const juce::Image glowing = Paint(text, 80, 40);
    // Only pixels that are fully transparent without the glow are counted, which keeps the
    // letter's own soft edges out of the maximum.
    int glowPixels = 0;
    int maxAlpha = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (plain.getPixelAt(x, y).getAlpha() == 0 && glowing.getPixelAt(x, y).getAlpha() > 0)
            {
                ++glowPixels;
                maxAlpha = std::max(maxAlpha, int(glowing.getPixelAt(x, y).getAlpha()));
            }
    // Without this lower limit a glow that paints nothing would pass the alpha check with a
    // maximum of 0. A tenth of 255 is 25.5, rounded to the 26 used there.
    EXPECT_GT(glowPixels, 50);
    // Shadow of colour alpha 26: never stronger than that.
    EXPECT_LE(maxAlpha, 26);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
