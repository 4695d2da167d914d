#include <gtest/gtest.h>

#include <functional>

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
    const Case cases[] = {
        {"1", 2, 15}, {"15", 2, 0}, {"2", 2, 0}, {"0", 2, 0}, {"0x1", 2, 15},
        {"tl", 2, 5}, {"A", 2, 15}, {"tlb", 3, 7}, {"b", 3, 2}, {"rB", 2, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ADrawable::GetSidesFromAttribute(c.mText, "knob", c.mMaxLetters), c.mSides)
            << c.mText;

    EXPECT_EQ(ErrorOf([] { ADrawable::GetSidesFromAttribute("tlb", "knob", 2); })
                  .rfind("Bad corner flag for drawable knob: \"tlb\".("
                         "Talvesk::JuceTalveskLib::ADrawable::GetSidesFromAttribute:",
                         0),
              0u);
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
    drawable.SetBorderOn(true);
    drawable.GetBorder().SetThickness(2.0f);
    drawable.GetBorder().SetColour(juce::Colours::white);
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
    ADrawable hover;
    hover.SetParentDrawable(&main);
    hover.SetReferenceBounds({0, 0, 30, 30});
    hover.InitFromXML(node.Get(), nullptr, shared, "hover-", false);
    const juce::Image a = Paint(main, 30, 30);
    const juce::Image b = Paint(hover, 30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(a.getPixelAt(x, y), b.getPixelAt(x, y)) << x << "," << y;
    EXPECT_EQ(a.getPixelAt(15, 15), juce::Colour(0xff204080));
}

TEST(ADrawable, PrefixedReadingSkipsFontGradientAndFittedAttributes)
{
    BasicShared shared;
    XmlNode node(R"(<n hover-font="DejaVu Serif" hover-fontsize="30" hover-gradient-color="#ff0000"
                       hover-text-fitted="1" hover-fitted-max-lines="2" hover-bg-color="#00ff00"/>)");
    ADrawable hover;
    hover.InitFromXML(node.Get(), nullptr, shared, "hover-", false);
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
    EXPECT_EQ(image.getPixelAt(10, 5), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(10, 11), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(10, 15), juce::Colours::red);
}

TEST(ADrawable, SettingTheSameTextRequestsNoRepaint)
{
    CountingHandler handler;
    ADrawable drawable("d");
    drawable.SetRepaintHandler(&handler);
    drawable.SetText("hello");
    ASSERT_EQ(handler.mChanged.size(), 1u);
    EXPECT_EQ(handler.mChanged[0], &drawable.GetTextDrawable());
    drawable.SetText("hello");
    EXPECT_EQ(handler.mChanged.size(), 1u);
    EXPECT_EQ(drawable.GetText(), "hello");
}

} // namespace
} // namespace Talvesk::JuceTalveskLib
