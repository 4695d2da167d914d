/*
 * Runs the look and feel's drawing calls against in-memory ARGB images and checks the resulting
 * pixels, so geometry and colours are pinned down without a window. A test fills a canvas, draws
 * inside an inner scope that ends the juce::Graphics, then reads pixels back. For menu text, a
 * second image is drawn by hand with the expected font and rectangles, and the two are compared
 * whole. Looks that need settings get them from XML through Load, which ties the parsed documents
 * to the fixture. The named colour table is a singleton and is dropped after each test.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/xml/XMLDocument.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
class LookAndFeelDrawingTest : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed. Without it, named colours created or
    // changed in one test would still be in the table when the next test constructs its look.
    void TearDown() override { AColour::Kill(); }

    static juce::Image Canvas(int inWidth, int inHeight, juce::Colour inFill)
    {
        juce::Image image(juce::Image::ARGB, inWidth, inHeight, true);
        image.clear(image.getBounds(), inFill);
        return image;
    }
    // Exact comparison without tolerance, which works because both images come from the same
    // renderer and fonts. The loops take their limits from inA alone, so both images must have the
    // same size.
    static bool SameImage(const juce::Image& inA, const juce::Image& inB)
    {
        for (int y = 0; y < inA.getHeight(); ++y)
            for (int x = 0; x < inA.getWidth(); ++x)
                if (inA.getPixelAt(x, y) != inB.getPixelAt(x, y))
                    return false;
        return true;
    }

    // Reads ioLook from a <lookandfeel> text; the document and shared state live on with the
    // test.
    void Load(BaseLookAndFeel& ioLook, const std::string& inXml)
    {
        auto document = ParseXMLString(inXml, false);
        ioLook.InitFromXML(document->GetRootElement(), mShared);
        // Moving the unique_ptr changes the owner but not the address of the XMLDocument, so
        // pointers into its nodes stay valid. A vector is used so that one test can load several
        // looks without ending an earlier document.
        mDocuments.push_back(std::move(document));
    }

    // Declared first so that JUCE is initialised before the look and its fonts are built; members
    // are destroyed in reverse order, so it is also shut down last.
    juce::ScopedJuceInitialiser_GUI mJuce;
    BaseLookAndFeel mLook{"probe"};
    BasicShared mShared;
    std::vector<std::unique_ptr<XMLDocument>> mDocuments;
};

TEST_F(LookAndFeelDrawingTest, ComboBoxArrowSitsAtTheLeft)
{
    juce::ComboBox box;
    box.setSize(100, 20);
    box.setColour(juce::ComboBox::backgroundColourId, juce::Colours::blue);
    box.setColour(juce::ComboBox::arrowColourId, juce::Colours::red);
    juce::Image image = Canvas(100, 20, juce::Colours::black);
    {
        juce::Graphics g(image);
        // The button rectangle passed here is x 80..100, at the right end. The arrow is
        // nevertheless expected around x 10, so this rectangle must not decide where the triangle
        // goes.
        mLook.drawComboBox(g, 100, 20, false, 80, 0, 20, 20, box);
    }
    // The downward triangle spans x 6..14 at its top row (y 11), its tip at (10, 15).
    EXPECT_EQ(image.getPixelAt(7, 11), juce::Colours::red);
    // Samples 7 and 12 lie inside the top row of the triangle, 5 and 15 just outside it. A shift
    // of a few pixels to either side makes at least one of the four checks fail.
    EXPECT_EQ(image.getPixelAt(12, 11), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(5, 11), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(15, 11), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(10, 6), juce::Colours::blue); // one triangle only
    // The body is inset by the padding of 2.
    EXPECT_EQ(image.getPixelAt(50, 1), juce::Colours::black);
    // With a height of 20 and 2 pixels off at each end, the body fills rows 2 to 17, so row 18 is
    // already canvas again.
    EXPECT_EQ(image.getPixelAt(50, 2), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(50, 18), juce::Colours::black);

    juce::Label label;
    mLook.positionComboBoxText(box, label);
    // The label begins at x 15, just past the arrow's span, and reaches the right edge: 15 + 85 =
    // 100. One pixel stays free above and below: 1 + 18 + 1 = 20.
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(15, 1, 85, 18));
    EXPECT_EQ(label.getFont().getHeight(), 17.0f);
}

TEST_F(LookAndFeelDrawingTest, ScrollBarThumbIsInsetByTenthsOfTheThickness)
{
    juce::ScrollBar bar(true);
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colours::red);
    juce::Image image = Canvas(10, 100, juce::Colours::black);
    {
        juce::Graphics g(image);
        // The default track colour is transparent: no track.
        mLook.drawScrollbar(g, bar, 0, 0, 10, 100, true, 20, 40, false, false);
    }
    // The default indent of 2 counts in tenths of the thickness: 10 * 2 / 10 = 2 pixels on each
    // side. Across the bar that leaves columns 2 to 7. Along it, the thumb given as start 20 and
    // size 40 shrinks from 20..60 to 22..58, so row 57 is the last red one.
    EXPECT_EQ(image.getPixelAt(1, 40), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(2, 40), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(7, 40), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(8, 40), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(5, 21), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(5, 22), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(5, 57), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(5, 58), juce::Colours::black);
    EXPECT_EQ(mLook.getDefaultScrollbarWidth(), 5);
    bar.setSize(5, 7);
    // A bar only 7 long must not ask for a thumb longer than itself, so it gets 7; at 70 long the
    // same bar gets the full minimum of 10.
    EXPECT_EQ(mLook.getMinimumScrollbarThumbSize(bar), 7);
    bar.setSize(5, 70);
    EXPECT_EQ(mLook.getMinimumScrollbarThumbSize(bar), 10);
}

TEST_F(LookAndFeelDrawingTest, PopupItemFontAndIconArea)
{
    const juce::Colour white = juce::Colours::white;
    juce::Image item = Canvas(200, 32, juce::Colours::black);
    {
        juce::Graphics g(item);
        mLook.drawPopupMenuItem(g, {0, 0, 200, 32}, false, true, false, false, false, "Hello",
                                "", nullptr, &white);
    }
    // The same text with the expected geometry: 30 * 0.71428573 high, after a 37-pixel icon
    // area and inside a 3-pixel right margin.
    juce::Image expected = Canvas(200, 32, juce::Colours::black);
    {
        juce::Graphics g(expected);
        g.setColour(white);
        juce::Font font = mLook.getPopupMenuFont();
        font.setHeight(30.0f * 0.71428573f);
        g.setFont(font);
        // The rectangle follows from the 200 x 32 item: 1 pixel off all round leaves 198 x 30, the
        // text starts at 1 + 37 = 38, and 198 - 37 - 3 = 158 pixels remain for it.
        g.drawFittedText("Hello", juce::Rectangle<int>(38, 1, 158, 30),
                         juce::Justification::centredLeft, 1);
    }
    EXPECT_TRUE(SameImage(item, expected));

    // Pairs the height of the separator's area with the number of rows its line must fill: 10
    // gives 1 row, 30 gives 3.
    struct Separator
    {
        int mHeight;
        int mRows;
    };
    for (const Separator s : {Separator{10, 1}, Separator{30, 3}})
    {
        // The separator takes its colour from this id, so a pure red makes its rows countable
        // against the black canvas.
        mLook.setColour(0x2000500, juce::Colours::red);
        juce::Image image = Canvas(100, s.mHeight, juce::Colours::black);
        {
            juce::Graphics g(image);
            mLook.drawPopupMenuItem(g, {0, 0, 100, s.mHeight}, true, true, false, false, false,
                                    "", "", nullptr, nullptr);
        }
        int rows = 0;
        // Matches pure red only. A line that did not start and end on whole pixels would blend
        // with black at its edges, and those rows would not be counted.
        for (int y = 0; y < s.mHeight; ++y)
            rows += image.getPixelAt(50, y) == juce::Colours::red ? 1 : 0;
        EXPECT_EQ(rows, s.mRows) << s.mHeight;
        // The line keeps 10 pixels clear at both ends: in a width of 100 it covers columns 10 to
        // 89. Half the height is a row inside the line for both cases, 5 of 10 and 15 of 30.
        EXPECT_EQ(image.getPixelAt(9, s.mHeight / 2), juce::Colours::black);
        EXPECT_EQ(image.getPixelAt(10, s.mHeight / 2), juce::Colours::red);
        EXPECT_EQ(image.getPixelAt(89, s.mHeight / 2), juce::Colours::red);
        EXPECT_EQ(image.getPixelAt(90, s.mHeight / 2), juce::Colours::black);
    }
}

TEST_F(LookAndFeelDrawingTest, HighlightedItemIsInsetAndTakesTheActiveColours)
{
    mLook.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::green);
    juce::Image image = Canvas(200, 32, juce::Colours::black);
    {
        juce::Graphics g(image);
        mLook.drawPopupMenuItem(g, {0, 0, 200, 32}, false, true, true, false, false, "", "",
                                nullptr, nullptr);
    }
    // Inset 1 + floor(0.015 * 200) = 4 on each side, 1 at top and bottom.
    EXPECT_EQ(image.getPixelAt(3, 16), juce::Colours::black);
    // The first and last green columns are 4 and 195, since 200 - 4 = 196 is the first one
    // outside. The item has no text, so nothing else can colour the sampled pixels.
    EXPECT_EQ(image.getPixelAt(4, 16), juce::Colours::green);
    EXPECT_EQ(image.getPixelAt(195, 16), juce::Colours::green);
    EXPECT_EQ(image.getPixelAt(196, 16), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(100, 0), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(100, 1), juce::Colours::green);
    EXPECT_EQ(image.getPixelAt(100, 31), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(4, 1), juce::Colours::green); // square corners by default

    // A corner size of 0.25 rounds the 30-pixel highlight with radius 7.5.
    BaseLookAndFeel rounded("rounded");
    Load(rounded, "<lookandfeel><constants name=\"popupmenu-rounded-corner-size\" "
                  "value=\"0.25\"/></lookandfeel>");
    // Colours belong to each look, so the green set on mLook has to be set again here.
    rounded.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::green);
    juce::Image corner = Canvas(200, 32, juce::Colours::black);
    {
        juce::Graphics g(corner);
        rounded.drawPopupMenuItem(g, {0, 0, 200, 32}, false, true, true, false, false, "", "",
                                  nullptr, nullptr);
    }
    EXPECT_EQ(corner.getPixelAt(4, 1), juce::Colours::black);
    // Colours::green has a green channel of 0x80, so a smaller value means the pixel is not fully
    // covered. Its centre (5.5, 3.5) is about 7.8 from the arc's centre (11.5, 8.5), just beyond
    // the radius of 7.5.
    EXPECT_LT(corner.getPixelAt(5, 3).getGreen(), 0x80);
    EXPECT_EQ(corner.getPixelAt(4 + 8, 16), juce::Colours::green);
    EXPECT_EQ(corner.getPixelAt(100, 1), juce::Colours::green);
}

TEST_F(LookAndFeelDrawingTest, TickedItemDrawsTheConfiguredIconText)
{
    BaseLookAndFeel look("icons");
    Load(look, "<lookandfeel><string name=\"popupmenu-tick-icon\" value=\"X\"/></lookandfeel>");
    const juce::Colour white = juce::Colours::white;
    juce::Image item = Canvas(200, 32, juce::Colours::black);
    {
        juce::Graphics g(item);
        look.drawPopupMenuItem(g, {0, 0, 200, 32}, false, true, false, true, false, "Hello", "",
                               nullptr, &white);
    }
    juce::Image expected = Canvas(200, 32, juce::Colours::black);
    {
        juce::Graphics g(expected);
        g.setColour(white);
        const float height = 30.0f * 0.71428573f;
        // The tick's rectangle is the 37 x 30 icon area at (1, 1) reduced by 7.5 on each side,
        // giving 8.5..30.5 by 8.5..23.5. Grown to whole pixels that is 8..31 by 8..24, hence (8,
        // 8, 23, 16).
        g.setFont(look.GetIconFont().withHeight(height));
        // The icon area is 37 wide; the tick sits in it, inset by 30 / 4.
        g.drawFittedText("X", juce::Rectangle<int>(8, 8, 23, 16), juce::Justification::centredLeft,
                         1);
        juce::Font font = look.getPopupMenuFont();
        font.setHeight(height);
        g.setFont(font);
        g.drawFittedText("Hello", juce::Rectangle<int>(38, 1, 158, 30),
                         juce::Justification::centredLeft, 1);
    }
    // Also shows that a tick does not push the label aside: it is expected in the same rectangle
    // as in an unticked item.
    EXPECT_TRUE(SameImage(item, expected));
}

TEST_F(LookAndFeelDrawingTest, GlowStrokes)
{
    const juce::Colour opaque(0xFF00FF00u);
    struct Case
    {
        // Index of the glow stroke; 0 is the faintest and 3 the strongest.
        int mK;
        juce::uint8 mAlpha;
    };
    // round(255 x 0.02, 0.04, 0.06, 0.1)
    for (const Case c : {Case{0, 5}, Case{1, 10}, Case{2, 15}, Case{3, 26}})
    {
        EXPECT_EQ(BaseLookAndFeel::GlowColour(opaque, c.mK).getAlpha(), c.mAlpha) << c.mK;
        EXPECT_EQ(BaseLookAndFeel::GlowColour(opaque, c.mK).getGreen(), 255);
    }
    // The factor multiplies the alpha the colour already has instead of replacing it: 0x80 is 128,
    // and 128 * 0.1 = 12.8 rounds to 13.
    EXPECT_EQ(BaseLookAndFeel::GlowColour(juce::Colour(0x80FFFFFFu), 3).getAlpha(), 13);

    // A horizontal line with a 40-wide glow: only the widest, faintest stroke reaches 18 pixels
    // out; the line itself is opaque.
    juce::Path line;
    // A y of 50.5 is the centre of pixel row 50, so the strokes lie symmetrically around that row.
    // The ends are 40 pixels from column 50, where the samples are taken, too far for a glow
    // reaching 20 pixels.
    line.startNewSubPath(10.0f, 50.5f);
    line.lineTo(90.0f, 50.5f);
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g(image);
        mLook.StrokePathWithGlow(g, line, 3.0f, 40.0f, opaque);
    }
    EXPECT_EQ(image.getPixelAt(50, 50).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(50, 50 + 18).getAlpha(), 5);
    EXPECT_EQ(image.getPixelAt(50, 50 - 18).getAlpha(), 5);
    // The widest stroke covers 50.5 - 20 = 30.5 to 70.5. Rows 32 and 68 are therefore inside it
    // and row 72 is outside.
    EXPECT_EQ(image.getPixelAt(50, 50 + 22).getAlpha(), 0);
    // The strokes lie over each other, so alpha builds up towards the line: 5 pixels out must be
    // stronger than 10 pixels out, which in turn exceeds the single faintest stroke.
    const int inner = image.getPixelAt(50, 50 + 5).getAlpha();
    EXPECT_GT(inner, image.getPixelAt(50, 50 + 10).getAlpha());
    EXPECT_GT(image.getPixelAt(50, 50 + 10).getAlpha(), 5);
}

TEST_F(LookAndFeelDrawingTest, TooltipDrawsNothingAndSaysSoOnce)
{
    ::Talvesk::Test::LogCapture log;
    juce::Image image = Canvas(40, 20, juce::Colours::blue);
    {
        juce::Graphics g(image);
        mLook.drawTooltip(g, "tip", 40, 20);
        mLook.drawTooltip(g, "tip", 40, 20);
    }
    // ASSERT ends the test at the first changed pixel rather than reporting up to 800 of them.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(image.getPixelAt(x, y), juce::Colours::blue);
    EXPECT_EQ(log.Matching("A reactiver si c'est necessaire").size(), 1u);
}

TEST_F(LookAndFeelDrawingTest, ButtonsAndToggles)
{
    juce::TextButton button("OK");
    button.setSize(60, 24);
    juce::Image image = Canvas(60, 24, juce::Colours::black);
    {
        juce::Graphics g(image);
        mLook.drawButtonBackground(g, button, juce::Colours::red, true, false);
    }
    // Red was passed as the background colour, yet the centre is near-black: the fill does not
    // come from that argument.
    EXPECT_EQ(image.getPixelAt(30, 12), juce::Colour(0xff111116u));
    // The highlight outline straddles the edge: half covered.
    EXPECT_GT(image.getPixelAt(30, 0).getBlue(), 0x70);
    EXPECT_EQ(image.getPixelAt(30, 0).getRed(), 0);

    // A disabled button's text is grey whatever its colours: no pixel is brighter.
    button.setEnabled(false);
    button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    juce::Image text = Canvas(60, 24, juce::Colours::black);
    {
        juce::Graphics g(text);
        mLook.drawButtonText(g, button, false, false);
    }
    int brightest = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x)
            brightest = std::max(brightest, static_cast<int>(text.getPixelAt(x, y).getRed()));
    // The lower bound proves that text was drawn at all, as the canvas is black; the upper bound
    // separates grey from the white that was set.
    EXPECT_GT(brightest, 0x40);
    EXPECT_LE(brightest, 0x80);

    // The user toggle style: dark box with the named blue tick.
    juce::ToggleButton toggle("on");
    toggle.setSize(100, 20);
    BaseLookAndFeel custom("custom");
    Load(custom, "<lookandfeel><user_togglebutton/></lookandfeel>");
    juce::Image box = Canvas(20, 20, juce::Colours::black);
    {
        juce::Graphics g(box);
        custom.drawTickBox(g, toggle, 0, 0, 20, 20, true, true, false, false);
    }
    EXPECT_EQ(box.getPixelAt(10, 1), juce::Colour(0xff2a2a2au));
    // Only pure tick-coloured pixels count, because antialiased edges mix with the box. A loose
    // minimum keeps the check independent of the tick's exact outline.
    int blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            blue += box.getPixelAt(x, y) == juce::Colour(0xFF008FF7u) ? 1 : 0;
    EXPECT_GT(blue, 10);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
