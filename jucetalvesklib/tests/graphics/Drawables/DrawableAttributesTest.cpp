/*
 * Checks a composite drawable through its attribute table, where a row found by name carries a
 * getter, a setter, a parser, flags and a default value. Values go in through a row and are
 * checked on the part behind it, or come from an XML element and are read back through the row of
 * the same name. The last test gives a drawable a parent and follows an inherited gradient once
 * the child changes it.
 */
#include <gtest/gtest.h>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"
#include "jucetalvesklib/tests/graphics/Drawables/DrawableTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using Test::CountingHandler;
using Test::XmlNode;

AttributeValue Get(const IDrawable& inDrawable, const std::string& inName)
{
    return inDrawable.GetAttributes().GetAttribute(inName).getter(inDrawable);
}
// The setter gets a ready value and the row's parser is not run, so callers pass 3.0 for a
// thickness, not its text.
void Set(IDrawable& inDrawable, const std::string& inName, const AttributeValue& inValue)
{
    inDrawable.GetAttributes().GetAttribute(inName).setter(inDrawable, inValue);
}

TEST(DrawableAttributes, CompositeRowsReachTheirParts)
{
    // JUCE's GUI set-up lasts as long as this object, so it is declared first and destroyed after
    // the drawable.
    juce::ScopedJuceInitialiser_GUI juce;
    ADrawable drawable("knob");
    Set(drawable, "bg-color", juce::Colours::red);
    EXPECT_EQ(drawable.GetBackground().GetColour(), juce::Colours::red);
    Set(drawable, "border-thickness", 3.0);
    EXPECT_FLOAT_EQ(drawable.GetBorder().GetThickness(), 3.0f);
    Set(drawable, "fg-gradient", true);
    EXPECT_TRUE(drawable.GetForeground().GetGradientOn());
    EXPECT_FALSE(drawable.GetBackground().GetGradientOn());
    Set(drawable, "text", std::string("Cutoff"));
    EXPECT_EQ(drawable.GetText(), "Cutoff");
    // Nothing has set the text colour, so the getter gives transparent black. The row's
    // defaultValue, checked below, is opaque black: the two are separate answers.
    EXPECT_EQ(Get(drawable, "text-color").AsColour(), juce::Colour(0x00000000));
    EXPECT_EQ(Get(drawable, "text-justify").AsInt(), 36);
    EXPECT_EQ(Get(drawable, "border-style").AsInt(), 15);
    EXPECT_EQ(Get(drawable, "title").AsString(), "knob");

    const auto& table = drawable.GetAttributes();
    EXPECT_EQ(table.GetAttribute("title").flags, DeclarativeUI::kAttributeNotCopied);
    EXPECT_EQ(table.GetAttribute("text-color").defaultValue.AsColour(), juce::Colour(0xFF000000));
    EXPECT_EQ(table.GetAttribute("border-color").defaultValue.AsColour(), juce::Colour(0x00FFFFFF));
    // The same letters mean different flags to the two parsers: tl is left 1 plus top 8 = 9 as a
    // justification, but 5 as rounded corners.
    EXPECT_EQ(table.GetAttribute("text-justify").parser("tl", "knob").AsInt(), 9);
    EXPECT_EQ(table.GetAttribute("rounded-corners").parser("tl", "knob").AsInt(), 5);
    EXPECT_THROW(table.GetAttribute("rounded-corners").parser("tlb", "knob"), CException);

    // Sizes through the table are zoomed both ways.
    RenderContext context;
    context.mZoom = 2.0f;
    drawable.SetRenderContext(&context);
    // At zoom 2 the setter keeps 30 / 2 = 15 and the getter gives back 15 * 2 = 30. At zoom 1 the
    // kept size reads as 15, so the getter must use the context's current zoom, and both font size
    // names must reach one value.
    Set(drawable, "fontsize", 30.0);
    EXPECT_FLOAT_EQ(Get(drawable, "fontsize").AsFloat(), 30.0f);
    context.mZoom = 1.0f;
    EXPECT_FLOAT_EQ(Get(drawable, "text-fontsize").AsFloat(), 15.0f);

    // The table's rotation is in radians, unlike the XML attribute.
    Set(drawable, "text-rotate", 90.0);
    EXPECT_FLOAT_EQ(drawable.GetTextDrawable().GetRotation(), 90.0f);

    // Mode-backed booleans: false clears the mode whatever it was.
    Set(drawable, "text-uppercase", true);
    EXPECT_TRUE(Get(drawable, "uppercase").AsBool());
    Set(drawable, "text-lowercase", false);
    EXPECT_EQ(drawable.GetTextDrawable().GetCaseMode(), TextDrawable::kCaseAsWritten);
    Set(drawable, "text-fitted", true);
    // Multiline and fitted are values of one fit mode, so turning fitted on makes the multiline
    // row read false.
    EXPECT_FALSE(Get(drawable, "text-multiline").AsBool());
    EXPECT_EQ(drawable.GetTextDrawable().GetFitMode(), TextDrawable::kFitted);
}

// The reader and the table go by the same names: what an element writes, the table reads back,
// and an element without the attribute reads as the table's default.
TEST(DrawableAttributes, WhatTheElementWritesTheTableReadsBack)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BasicShared shared;
    struct Case
    {
        const char* mName;
        const char* mValue;
        double mRead;
        double mDefault;
    };
    // Switches are expected as 1 or 0 so that one numeric comparison serves all rows; underline
    // written as 2 therefore reads 1. The border-style letters tb give 3, and leaving them out
    // gives 15.
    const Case cases[] = {
        {"border", "1", 1, 0},
        {"border-style", "tb", 3, 15},
        {"rounded-corners", "tl", 5, 0},
        {"rounded-corners-size", "4", 4, 0},
        {"border-offset", "2.5", 2.5, 0},
        {"text-display", "0", 0, 1},
        {"fontsize", "20", 20, 14},
        {"ellipsize", "true", 1, 0},
        {"underline", "2", 1, 0},
        {"uppercase", "1", 1, 0},
        {"border-thickness", "3", 3, 0},
        {"border-dash-length", "6", 6, 0},
        {"bg-gradient", "1", 1, 0},
        {"fg-gradient", "1", 1, 0},
        {"border-gradient", "1", 1, 0},
    };
    for (const Case& c : cases)
        for (const bool written : {true, false})
        {
            const std::string attribute =
                written ? std::string(" ") + c.mName + "=\"" + c.mValue + "\"" : std::string();
            const XmlNode node("<d" + attribute + "/>");
            // A new drawable for each pass keeps a value from the written pass from being mistaken
            // for a default in the next.
            ADrawable drawable("d");
            drawable.SetReferenceBounds({0.0f, 0.0f, 40.0f, 20.0f});
            drawable.InitFromXML(node.Get(), nullptr, shared, "", false);
            EXPECT_FLOAT_EQ(static_cast<float>(Get(drawable, c.mName).AsDouble()),
                            static_cast<float>(written ? c.mRead : c.mDefault))
                << c.mName << "=" << c.mValue << (written ? "" : " left out");
        }
    // Colours by their part names under each prefix.
    const XmlNode node(
        R"(<d bg-color="#ff0000" fg-color="#00ff00" border-color="#0000ff"/>)");
    ADrawable drawable("d");
    drawable.InitFromXML(node.Get(), nullptr, shared, "", false);
    EXPECT_EQ(Get(drawable, "bg-color").AsColour().getARGB(), 0xFFFF0000u);
    EXPECT_EQ(Get(drawable, "fg-color").AsColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(Get(drawable, "border-color").AsColour().getARGB(), 0xFF0000FFu);
}

// A child without a gradient of its own reads its parent's. Setting one property must first copy
// the whole inherited gradient: without the copy, a new size would come with no stops, and writing
// to the parent's gradient would change the parent too.
TEST(DrawableAttributes, GradientRowsCopyTheInheritedGradientFirst)
{
    ADrawable parent("p");
    parent.GetBackground().GetGradientForChange().InitFromAttribute("0,#ff0000;1,#0000ff", nullptr);
    ADrawable child;
    child.SetParentDrawable(&parent);
    // The getter writes a stop as position and ARGB in hex, so #ff0000 at 0 comes back as
    // 0.000000,FFFF0000 with full alpha.
    EXPECT_EQ(Get(child, "bg-gradient-color").AsString(), "0.000000,FFFF0000;1.000000,FF0000FF");
    EXPECT_EQ(Get(child, "bg-gradient-direction").AsString(),
              "0.000000,0.000000,0.000000,1.000000");

    CountingHandler handler;
    child.SetRepaintHandler(&handler);
    Set(child, "bg-gradient-size", 0.5);
    // Changing the size through its row sends nothing to the repaint handler.
    EXPECT_TRUE(handler.mChanged.empty());
    EXPECT_FLOAT_EQ(child.GetBackground().GetGradient().mSize, 0.5f);
    EXPECT_EQ(child.GetBackground().GetGradient().mStops.size(), 2u);
    EXPECT_FLOAT_EQ(parent.GetBackground().GetGradient().mSize, 1.0f);

    Set(child, "bg-gradient-direction", std::string("0,0,1,1"));
    EXPECT_EQ(Get(child, "bg-gradient-direction").AsString(), "0.000000,0.000000,1.000000,1.000000");
    // The texts the getters give are read back by the setters.
    Set(child, "bg-gradient-color", Get(child, "bg-gradient-color"));
    EXPECT_EQ(child.GetBackground().GetGradient().mStops.size(), 2u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
