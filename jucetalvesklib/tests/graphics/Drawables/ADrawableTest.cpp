/*
 * Checks a drawable composed of background, border, text and foreground: how XML attributes become
 * its state, what it paints, and how a hover drawable inherits from a main one. Tests set
 * reference bounds, configure the drawable by attributes or setters, paint it into an image and
 * inspect pixels. The same XML node can feed both looks, with the "hover-" prefix selecting the
 * attributes of the second. Parts are created on first non-const access, and the later tests fix
 * the rules for this: reading creates none, creation reaches the parent look, and existing parts
 * keep their address.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"
#include "jucetalvesklib/tests/graphics/Drawables/DrawableTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::CountPainted;
using Test::CountingHandler;
using Test::ErrorOf;
using Test::Paint;
using Test::XmlNode;

TEST(ADrawable, SidesFromAttributeTexts)
{
    struct Case
    {
        const char* mText;
        size_t mMaxLetters;
        int32_t mSides;
    };
    // A number acts as a switch, not as a mask: 1 gives all sides, 15, while "15" and "2" give 0.
    // Letters ignore case and add up: b is 2 and r is 8, so "rB" is 10, and "tl" is 5, so "tlb" is
    // 7. "A" means all sides. "0x1" has three characters but passes a limit of 2, so the limit
    // applies to side letters and not to numbers.
    const Case cases[] = {
        {"1", 2, 15}, {"15", 2, 0}, {"2", 2, 0}, {"0", 2, 0}, {"0x1", 2, 15},
        {"tl", 2, 5}, {"A", 2, 15}, {"tlb", 3, 7}, {"b", 3, 2}, {"rB", 2, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ADrawable::GetSidesFromAttribute(c.mText, "knob", c.mMaxLetters), c.mSides)
            << c.mText;

    // rfind with position 0 matches at the start only, so this is a prefix test; the rest of the
    // location text is left open.
    EXPECT_EQ(ErrorOf([] { ADrawable::GetSidesFromAttribute("tlb", "knob", 2); })
                  .rfind("Bad corner flag for drawable knob: \"tlb\".("
                         "Talvesk::JuceTalveskLib::ADrawable::GetSidesFromAttribute:",
                         0),
              0u);
    // Two letters are within the limit here, so the refusal comes from the letter itself, and the
    // message names both it and the whole text.
    EXPECT_EQ(ErrorOf([] { ADrawable::GetSidesFromAttribute("tX", "knob", 2); })
                  .rfind("Unknown Corner flag 'X' for drawable knob: \"tX\".", 0),
              0u);
}

TEST(ADrawable, RoundedCornersFromXml)
{
    BasicShared shared;
    struct Case
    {
        const char* mXml;
        int32_t mMask;
    };
    // The size decides whether there are corners at all. A positive size with no corners named, or
    // with "0", rounds all four; naming "tl" restricts it to 5; and "15" without a size leaves 0.
    const Case cases[] = {
        {R"(<n rounded-corners-size="6"/>)", 15},
        {R"(<n rounded-corners="0" rounded-corners-size="6"/>)", 15},
        {R"(<n rounded-corners="tl" rounded-corners-size="6"/>)", 5},
        {R"(<n rounded-corners="15"/>)", 0},
    };
    for (const Case& c : cases)
    {
        XmlNode node(c.mXml);
        ADrawable drawable("d");
        drawable.InitFromXML(node.Get(), nullptr, shared, "", false);
        EXPECT_EQ(drawable.GetRoundedCorners(), c.mMask) << c.mXml;
    }
}

TEST(ADrawable, ABorderAddsItsThicknessToTheBackgroundRadius)
{
    ADrawable drawable("d");
    drawable.SetReferenceBounds({0, 0, 100, 100});
    drawable.SetCornerSize(6.0f);
    drawable.SetRoundedCorners(15);
    // A corner of radius r leaves r (1 - 1/sqrt 2) free on the diagonal: 1.76 for 6, 2.34 for 8.
    EXPECT_TRUE(drawable.GetShape().mPath.contains(2.05f, 2.05f));
    // With the border visible, the radius grows from 6 to 6 + 2 = 8. The point (2.05, 2.05) lies
    // between the two diagonal limits, so it falls inside the first shape and outside the second,
    // while (2.5, 2.5) is inside both.
    drawable.SetBorderOn(true);
    drawable.GetBorder().SetThickness(2.0f);
    drawable.GetBorder().SetColour(juce::Colours::white);
    // The radius grows only for a visible border, so the checks below would be meaningless if this
    // did not hold.
    ASSERT_TRUE(drawable.HasVisibleBorder());
    const ShapeDescription shape = drawable.GetShape();
    EXPECT_EQ(shape.mKind, ShapeDescription::kPath);
    EXPECT_FALSE(shape.mPath.contains(2.05f, 2.05f));
    EXPECT_TRUE(shape.mPath.contains(2.5f, 2.5f));
}

TEST(ADrawable, TheBorderFlagFollowsTheThickness)
{
    BasicShared shared;
    struct Case
    {
        const char* mXml;
        bool mDrawn;
    };
    // A thickness switches the border on without a border attribute, an explicit "0" overrules
    // that, and a border without a colour paints nothing.
    const Case cases[] = {
        {R"(<n border-thickness="2" border-color="#ffffff"/>)", true},
        {R"(<n border="0" border-thickness="2" border-color="#ffffff"/>)", false},
        {R"(<n border-thickness="2"/>)", false},
    };
    for (const Case& c : cases)
    {
        XmlNode node(c.mXml);
        ADrawable drawable("d");
        drawable.SetReferenceBounds({0, 0, 20, 20});
        drawable.InitFromXML(node.Get(), nullptr, shared, "", false);
        // No background, text or foreground is configured, so a single painted pixel can only come
        // from the border.
        EXPECT_EQ(CountPainted(Paint(drawable, 20, 20), {0, 0, 20, 20}) > 0, c.mDrawn) << c.mXml;
    }
}

TEST(ADrawable, OneBorderSideIsAStraightLineAcrossTheWidth)
{
    ADrawable drawable("d");
    drawable.SetReferenceBounds({0, 0, 20, 20});
    drawable.SetBorderOn(true);
    drawable.SetBorderStyle(kSideBottom);
    drawable.GetBorder().SetThickness(2.0f);
    drawable.GetBorder().SetColour(juce::Colours::white);
    const juce::Image image = Paint(drawable, 20, 20);
    // The line runs from left - half to right + half: every pixel of the bottom two rows.
    EXPECT_EQ(CountPainted(image, {0, 18, 20, 2}, 250), 40);
    // The bottom line must stay in its 2 rows: 20 * 2 = 40 pixels there and none in the 18 rows
    // above.
    EXPECT_EQ(CountPainted(image, {0, 0, 20, 18}), 0);
}

TEST(ADrawable, AHoverCopyWithNothingSetPaintsLikeTheMain)
{
    BasicShared shared;
    XmlNode node(R"(<n bg-color="#ff204080" border-thickness="3" border-color="#ffffffff"
                        rounded-corners-size="5" hover-other="1"/>)");
    ADrawable main("d");
    main.SetReferenceBounds({0, 0, 30, 30});
    main.InitFromXML(node.Get(), nullptr, shared, "", false);
    // The hover look is linked to its parent before the XML is read. The node has no attribute for
    // this look apart from hover-other, so its colours, thickness and corners must come from the
    // parent.
    ADrawable hover;
    hover.SetParentDrawable(&main);
    hover.SetReferenceBounds({0, 0, 30, 30});
    hover.InitFromXML(node.Get(), nullptr, shared, "hover-", false);
    const juce::Image a = Paint(main, 30, 30);
    const juce::Image b = Paint(hover, 30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(a.getPixelAt(x, y), b.getPixelAt(x, y)) << x << "," << y;
    // Guards against an empty match: two blank images would pass the loop above as well.
    EXPECT_EQ(a.getPixelAt(15, 15), juce::Colour(0xff204080));
}

TEST(ADrawable, PrefixedReadingSkipsFontGradientAndFittedAttributes)
{
    BasicShared shared;
    XmlNode node(R"(<n hover-font="DejaVu Serif" hover-fontsize="30" hover-gradient-color="#ff0000"
                       hover-text-fitted="1" hover-fitted-max-lines="2" hover-bg-color="#00ff00"/>)");
    // Has no parent, so the values checked below are its own defaults and not inherited ones.
    ADrawable hover;
    hover.InitFromXML(node.Get(), nullptr, shared, "hover-", false);
    // The background colour shows that the prefix itself is recognised; the font size stays at 14
    // and the line limit at 1000 although the node asks for 30 and 2.
    EXPECT_EQ(hover.GetBackground().GetColour(), juce::Colour(0xff00ff00));
    EXPECT_EQ(hover.GetTextDrawable().GetFitMode(), TextDrawable::kFitted);
    EXPECT_FALSE(hover.GetBackground().HasOwnGradient());
    EXPECT_FLOAT_EQ(hover.GetTextDrawable().GetFontSize(), 14.0f);
    EXPECT_EQ(hover.GetTextDrawable().GetFittedMaxLines(), 1000);
    EXPECT_NE(hover.GetTextDrawable().GetBaseFont().getTypefaceName(), "DejaVu Serif");

    // Without a prefix they are read.
    XmlNode plain(R"(<n fontsize="30" gradient-color="0,#ff0000;1,#0000ff" text-fitted="1"
                        fitted-max-lines="2"/>)");
    ADrawable main("m");
    main.InitFromXML(plain.Get(), nullptr, shared, "", false);
    EXPECT_FLOAT_EQ(main.GetTextDrawable().GetFontSize(), 30.0f);
    // Stops are separated by semicolons, each one a position, a comma and a colour, so the text
    // above gives two.
    EXPECT_EQ(main.GetBackground().GetGradient().mStops.size(), 2u);
    EXPECT_EQ(main.GetTextDrawable().GetFittedMaxLines(), 2);
}

TEST(ADrawable, FillAndBorderWithGivenColours)
{
    ADrawable drawable("d");
    drawable.SetReferenceBounds({0, 0, 20, 20});
    drawable.SetBorderStyle(kSideTop);
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics graphics(image);
        drawable.FillShapeWithColour(graphics, juce::Colours::red);
        // Another rectangle and thickness than the drawable's own; the sides are its own.
        drawable.DrawBorderWith(graphics, juce::Colours::white, 4.0f, {0, 10, 20, 10});
        // A transparent colour paints nothing.
        drawable.FillShapeWithColour(graphics, juce::Colour(0x00ffffff));
    }
    // The border goes along the top of the given rectangle, rows 10 to 13 for a thickness of 4.
    // Row 11 is therefore white, while rows 5 and 15 keep the red fill, which also shows that the
    // transparent fill changed nothing.
    EXPECT_EQ(image.getPixelAt(10, 5), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(10, 11), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(10, 15), juce::Colours::red);
}

TEST(ADrawable, SettingTheSameTextRequestsNoRepaint)
{
    // Declared before the drawable that keeps a pointer to it, so it is destroyed after it.
    CountingHandler handler;
    ADrawable drawable("d");
    drawable.SetRepaintHandler(&handler);
    drawable.SetText("hello");
    // ASSERT rather than EXPECT, because the next line indexes the first element.
    ASSERT_EQ(handler.mChanged.size(), 1u);
    // The change is reported for the text part, not for the drawable that contains it.
    EXPECT_EQ(handler.mChanged[0], &drawable.GetTextDrawable());
    drawable.SetText("hello");
    EXPECT_EQ(handler.mChanged.size(), 1u);
    EXPECT_EQ(drawable.GetText(), "hello");
}

using Part = ADrawable::Part;
// A Part added to the enum has to be added here too, or CountParts and the loops below would not
// see it.
constexpr Part kAllParts[] = {Part::kBackground, Part::kBorder, Part::kText, Part::kForeground};

// Takes a const reference and asks HasPart only, so counting creates nothing.
int CountParts(const ADrawable& inDrawable)
{
    int count = 0;
    for (const Part part : kAllParts)
        count += inDrawable.HasPart(part) ? 1 : 0;
    return count;
}

TEST(ADrawable, ADrawableWithNoPartsPaintsNothingAndReadsMakeNone)
{
    BasicShared shared;
    // Shape rows only: none of them is a part.
    XmlNode node(R"(<n rounded-corners-size="4" border="1" border-offset="2" hover-other="1"/>)");
    ADrawable main("d");
    main.SetReferenceBounds({0, 0, 20, 20});
    main.InitFromXML(node.Get(), nullptr, shared, "", false);
    ADrawable hover;
    hover.SetParentDrawable(&main);
    hover.InitFromXML(node.Get(), nullptr, shared, "hover-", false);

    for (ADrawable* drawable : {&main, &hover})
    {
        EXPECT_EQ(CountPainted(Paint(*drawable, 20, 20), {0, 0, 20, 20}), 0);
        // The const reference selects the const getters. The non-const ones create the part they
        // return, which would spoil the counts checked below.
        const ADrawable& reader = *drawable;
        EXPECT_EQ(reader.GetBackground().GetColour(), juce::Colour(0x00000000));
        EXPECT_FLOAT_EQ(reader.GetBorder().GetThickness(), 0.0f);
        EXPECT_EQ(reader.GetText(), "");
        EXPECT_EQ(reader.GetTextDrawable().GetJustification(), 36);
        EXPECT_FALSE(reader.HasVisibleBorder());
        // The results of these calls are dropped on purpose: what matters is that neither a shape
        // query nor an attribute getter creates a part.
        reader.GetShapeInsideBorder();
        reader.GetAttributes().GetAttribute("bg-color").getter(reader);
        reader.GetAttributes().GetAttribute("text-color").getter(reader);
        reader.GetAttributes().GetAttribute("fg-gradient").getter(reader);
        reader.GetAttributes().GetAttribute("border-thickness").getter(reader);
        reader.GetAttributes().GetAttribute("text-x").getter(reader);
    }
    EXPECT_EQ(CountParts(main), 0);
    EXPECT_EQ(CountParts(hover), 0);

    // Setting one part makes that one alone, on the look and the looks it inherits from.
    hover.GetForeground().SetColour(juce::Colours::red);
    // Only the hover look was touched, but the main look gets a foreground as well, so that the
    // new part has one to inherit from.
    for (const Part part : kAllParts)
    {
        EXPECT_EQ(hover.HasPart(part), part == Part::kForeground);
        EXPECT_EQ(main.HasPart(part), part == Part::kForeground);
    }
    // The part created on the parent holds default values and paints nothing, so the main look's
    // appearance does not change.
    EXPECT_EQ(main.GetForeground().GetColour(), juce::Colour(0x00000000));
    EXPECT_EQ(CountPainted(Paint(main, 20, 20), {0, 0, 20, 20}), 0);
}

TEST(ADrawable, APartMadeLaterFollowsTheLookItInheritsFrom)
{
    const juce::Colour blue(0xff0000ff);
    const juce::Colour green(0xff00ff00);
    const juce::Colour red(0xffff0000);
    struct Case
    {
        const char* mName;
        // Links the hover look to the main one at the step it is called for (0 to 2).
        int mLinkAt;
    };
    // The look is linked before the main one has any part, between the two, or after both.
    const Case cases[] = {{"linked first", 0}, {"linked between", 1}, {"linked last", 2}};
    for (const Case& c : cases)
    {
        ADrawable main("d");
        main.SetReferenceBounds({0, 0, 20, 20});
        ADrawable hover;
        // Called at each step of the sequence, but acts only at the step chosen by the case; the
        // rest of the sequence is the same for all three.
        const auto linkAt = [&](int inStep)
        {
            if (c.mLinkAt == inStep)
                hover.SetParentDrawable(&main);
        };
        linkAt(0);
        main.GetBackground().SetColour(blue);
        linkAt(1);
        // The look's own border, made while the main one has none; no look sets a thickness.
        hover.SetBorderOn(true);
        hover.GetBorder().SetColour(green);
        linkAt(2);

        juce::Image image = Paint(hover, 20, 20);
        EXPECT_EQ(image.getPixelAt(10, 10), blue) << c.mName;
        // The border has a colour but no thickness from either look, so the edge pixel still shows
        // the background.
        EXPECT_EQ(image.getPixelAt(0, 10), blue) << c.mName;
        // The hover look paints the main look's background without having one itself.
        EXPECT_FALSE(hover.HasPart(Part::kBackground)) << c.mName;
        // The main look must have a border by now in all cases. In "linked last" the hover border
        // was created before the link, so linking has to add the missing counterpart.
        EXPECT_TRUE(main.HasPart(Part::kBorder)) << c.mName;

        // The main look's later changes show through: its colour, and the thickness the
        // look's own border leaves unset.
        main.GetBackground().SetColour(red);
        main.GetBorder().SetThickness(2.0f);
        // Nothing is called on the hover look between the two paints, so the main look's new
        // values must arrive without linking again.
        image = Paint(hover, 20, 20);
        EXPECT_EQ(image.getPixelAt(10, 10), red) << c.mName;
        EXPECT_EQ(image.getPixelAt(0, 10), green) << c.mName;
        // The inherited thickness of 2 covers columns 0 and 1 in the hover look's own green;
        // column 2 is background again.
        EXPECT_EQ(image.getPixelAt(1, 10), green) << c.mName;
        EXPECT_EQ(image.getPixelAt(2, 10), red) << c.mName;
        // The main look has no border of its own to show.
        EXPECT_EQ(Paint(main, 20, 20).getPixelAt(0, 10), red) << c.mName;
    }
}

TEST(ADrawable, APartStaysWhereItWasWhenOthersAreMade)
{
    ADrawable main("d");
    main.SetReferenceBounds({0, 0, 20, 20});
    ADrawable hover;
    hover.SetParentDrawable(&main);
    // Keeps a reference across all the changes that follow. It stays valid only if creating other
    // parts or linking again neither moves nor replaces this one.
    FilledDrawable& background = hover.GetBackground();
    // Made after the held one: the other parts of both looks; then the look is linked again.
    main.GetBorder().SetThickness(1.0f);
    main.SetText("x");
    hover.GetForeground().SetColour(juce::Colour(0x00000000));
    hover.GetTextDrawable().SetGlow(false);
    main.GetForeground().SetGradientOn(false);
    hover.SetParentDrawable(&main);
    EXPECT_EQ(&background, &hover.GetBackground());
    // as_const selects the const getter, which must return the very same object as the non-const
    // one.
    EXPECT_EQ(&std::as_const(hover).GetBackground(), &background);

    background.SetColour(juce::Colour(0xff00ff00));
    // Writing through the old reference still affects what is painted, so it is the live part and
    // not a stale copy.
    EXPECT_EQ(Paint(hover, 20, 20).getPixelAt(10, 15), juce::Colour(0xff00ff00));
    // Inheritance runs one way: the hover look's green must not appear in the main look.
    EXPECT_EQ(Paint(main, 20, 20).getPixelAt(10, 15), juce::Colour(0x00000000));
}

} // namespace
} // namespace Talvesk::JuceTalveskLib
