/*
 * Reads small XML elements into text, fill, stroke, line and composite drawables and compares what
 * their attribute tables give back. The round trips are driven by data: a name, the text to write,
 * and the numbers expected with and without it. A prefix belongs to the element alone, while the
 * table keeps the plain names. Other tests cover what a second InitFromXML on the same object
 * keeps or clears, the messages for refused input, and the composite's fitted limits, which depend
 * on the fit mode.
 */
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableLine.h"
#include "jucetalvesklib/tests/graphics/Drawables/DrawableTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using Test::ErrorOf;
using Test::StartsWith;
using Test::XmlNode;

AttributeValue TableValue(const IDrawable& inDrawable, const std::string& inName)
{
    return inDrawable.GetAttributes().GetAttribute(inName).getter(inDrawable);
}

// Each attribute written alone on an element, read back through the table, and the table's
// reading of an element that leaves it out.
struct RowCase
{
    const char* mName;
    const char* mValue;
    // A double can hold switches as 1 or 0, sizes, radians and packed 32-bit colours, which a
    // float could round.
    double mRead;
    double mDefault;
};

// The caller names D and the compiler deduces N, so a new row needs no count. With prefix border-
// and the row thickness, the element gets border-thickness, InitFromXML is told border-, and the
// lookup asks for thickness.
template <class D, size_t N>
void ExpectRowsRoundTrip(const RowCase (&inCases)[N], const std::string& inPrefix = {})
{
    BasicShared shared;
    for (const RowCase& c : inCases)
        for (const bool written : {true, false})
        {
            const std::string attribute =
                written ? " " + inPrefix + c.mName + "=\"" + c.mValue + "\"" : std::string();
            const XmlNode node("<d" + attribute + "/>");
            // The object must be new for each pass: some modes survive a second InitFromXML, so a
            // reused one could show an old value as the default.
            D drawable;
            drawable.InitFromXML(node.Get(), nullptr, shared, inPrefix, false);
            EXPECT_FLOAT_EQ(static_cast<float>(TableValue(drawable, c.mName).AsDouble()),
                            static_cast<float>(written ? c.mRead : c.mDefault))
                << inPrefix << c.mName << "=" << c.mValue << (written ? "" : " left out");
        }
}

TEST(DrawableRows, TextAttributesRoundTrip)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The element gives text-rotate in degrees and the table gives radians, so 90 reads as pi / 2
    // = 1.5707964. The default justification 36 is JUCE's centred, 4 plus 32. TextDrawable reads
    // text-fitted-max-lines even without text-fitted, unlike the composite's fitted-max-lines.
    const RowCase cases[] = {
        {"text-ellipsize", "1", 1, 0},
        {"text-fontsize", "20", 20, 14},
        {"text-justify", "tl", 9, 36},
        {"text-rotate", "90", 1.5707964, 0},
        {"text-rotate-style", "left", 1, 0},
        {"text-multiline", "1", 1, 0},
        {"text-fitted", "true", 1, 0},
        {"text-fitted-max-lines", "3", 3, 1000},
        {"text-fitted-max-amount", "0.25", 0.25, 0},
        {"text-auto-reduce-fontsize", "1", 1, 0},
        {"text-uppercase", "1", 1, 0},
        {"text-lowercase", "1", 1, 0},
        {"text-titlecase", "1", 1, 0},
        {"text-char-spacing", "0.5", 0.5, 0},
        {"text-glow", "1", 1, 0},
        {"text-underline", "true", 1, 0},
        {"text-flip-horizontally", "1", 1, 0},
    };
    ExpectRowsRoundTrip<TextDrawable>(cases);
    // A state's look reads the same names behind its prefix.
    ExpectRowsRoundTrip<TextDrawable>(cases, "hover-");

    BasicShared shared;
    const XmlNode node(R"(<d text="Cutoff" text-color="#ff0000"/>)");
    TextDrawable text;
    text.InitFromXML(node.Get(), nullptr, shared, "", false);
    EXPECT_EQ(TableValue(text, "text").AsString(), "Cutoff");
    EXPECT_EQ(TableValue(text, "text-color").AsColour().getARGB(), 0xFFFF0000u);
    const XmlNode empty("<d/>");
    // The same object is read again, so the absent text and colour must be cleared, not left at
    // Cutoff and red.
    text.InitFromXML(empty.Get(), nullptr, shared, "", false);
    EXPECT_EQ(TableValue(text, "text").AsString(), "");
    EXPECT_EQ(TableValue(text, "text-color").AsColour().getARGB(), 0x00000000u);
}

// Read again from an element without them, the justification, rotation style, fit mode and
// case mode keep their values; the other properties become unset.
TEST(DrawableRows, TextModesKeepTheirValuesWhenLeftOut)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BasicShared shared;
    const XmlNode full(R"(<d text-justify="r" text-rotate-style="left" text-fitted="1"
        text-lowercase="1" text-fontsize="30" text-glow="1" text-rotate="45"/>)");
    // An empty text-justify or text-rotate-style counts as left out: it raises no error and
    // changes nothing.
    const XmlNode empty(R"(<d text-justify="" text-rotate-style=""/>)");
    TextDrawable text;
    text.InitFromXML(full.Get(), nullptr, shared, "", false);
    text.InitFromXML(empty.Get(), nullptr, shared, "", false);
    EXPECT_EQ(text.GetJustification(),
              juce::Justification::right | juce::Justification::verticallyCentred);
    EXPECT_EQ(text.GetRotationStyle(), TextDrawable::kRotateAboutTopLeft);
    EXPECT_EQ(text.GetFitMode(), TextDrawable::kFitted);
    EXPECT_EQ(text.GetCaseMode(), TextDrawable::kCaseLower);
    // After the first read these were 30, true and 45 degrees; once unset they fall back to 14,
    // false and 0.
    EXPECT_FLOAT_EQ(text.GetFontSize(), 14.0f);
    EXPECT_FALSE(text.GetGlow());
    EXPECT_FLOAT_EQ(text.GetRotation(), 0.0f);

    // Behind a prefix, the messages name the attributes without it.
    const std::string source = "(Talvesk::JuceTalveskLib::TextDrawable::InitFromXML:";
    // Only the start of the thrown text is compared: the message, followed at once by the class
    // and method that threw.
    const XmlNode rotate(R"(<d hover-text-rotate-style="right"/>)");
    EXPECT_TRUE(StartsWith(
        ErrorOf([&] { text.InitFromXML(rotate.Get(), nullptr, shared, "hover-", false); }),
        "[TextDrawable] Invalid rotation type attribute: right" + source));
    const XmlNode both(R"(<d hover-text-multiline="1" hover-text-fitted="1"/>)");
    EXPECT_TRUE(StartsWith(
        ErrorOf([&] { text.InitFromXML(both.Get(), nullptr, shared, "hover-", false); }),
        "[TextDrawable] Attributes text-multiline and text-fitted are exclusive." + source));
}

TEST(DrawableRows, FillAndStrokeAttributesRoundTrip)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const RowCase fill[] = {
        {"color", "#ff0000", static_cast<double>(0xFFFF0000u), 0},
        {"gradient", "1", 1, 0},
    };
    BasicShared shared;
    // The loop is written out because a colour is read with AsColour and compared as a packed
    // number: #ff0000 gains full alpha and becomes 0xFFFF0000, while an unset colour is 0.
    for (const char* prefix : {"", "bg-"})
        for (const RowCase& c : fill)
            for (const bool written : {true, false})
            {
                const std::string attribute =
                    written ? std::string(" ") + prefix + c.mName + "=\"" + c.mValue + "\""
                            : std::string();
                const XmlNode node("<d" + attribute + "/>");
                FilledDrawable filled;
                filled.InitFromXML(node.Get(), nullptr, shared, prefix, false);
                const AttributeValue value = TableValue(filled, c.mName);
                const double read = std::string(c.mName) == "color"
                                        ? static_cast<double>(value.AsColour().getARGB())
                                        : value.AsDouble();
                EXPECT_EQ(read, written ? c.mRead : c.mDefault)
                    << prefix << c.mName << (written ? "" : " left out");
            }

    const RowCase stroke[] = {
        {"thickness", "2.5", 2.5, 0},
        {"gradient", "true", 1, 0},
        {"dash-length", "4", 4, 0},
    };
    ExpectRowsRoundTrip<StrokeDrawable>(stroke, "border-");
    // A line reads its stroke behind "line-"; its table has the stroke's own names.
    for (const RowCase& c : stroke)
    {
        // The prefix passed to InitFromXML is empty, so DrawableLine itself must look for
        // line-thickness, while the table is asked for thickness.
        const XmlNode node(std::string("<d line-") + c.mName + "=\"" + c.mValue + "\"/>");
        DrawableLine line;
        line.InitFromXML(node.Get(), nullptr, shared, "", false);
        EXPECT_FLOAT_EQ(static_cast<float>(TableValue(line, c.mName).AsDouble()),
                        static_cast<float>(c.mRead))
            << c.mName;
    }
}

// The composite's text rows of its own: the fitted limits are read only for a fitted text, and
// the text spacing is read from the element.
TEST(DrawableRows, CompositeTextRowsFollowTheFitMode)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BasicShared shared;
    // No fit mode is given, so the limits 2 and 0.5 are ignored without an error and the rows read
    // 1000 and 0. The spacing does not need a fitted text and still reaches the text part.
    const XmlNode oneLine(R"(<d fitted-max-lines="2" fitted-horizontal-squeeze="0.5"
        text-spacing="0.25"/>)");
    ADrawable drawable("d");
    drawable.InitFromXML(oneLine.Get(), nullptr, shared, "", false);
    EXPECT_EQ(TableValue(drawable, "fitted-max-lines").AsInt(), 1000);
    EXPECT_FLOAT_EQ(TableValue(drawable, "fitted-horizontal-squeeze").AsFloat(), 0.0f);
    EXPECT_FLOAT_EQ(drawable.GetTextDrawable().GetCharSpacing(), 0.25f);

    // With text-fitted on, the same two limits take effect.
    const XmlNode fitted(R"(<d text-fitted="1" fitted-max-lines="2"
        fitted-horizontal-squeeze="0.5"/>)");
    ADrawable fittedDrawable("f");
    fittedDrawable.InitFromXML(fitted.Get(), nullptr, shared, "", false);
    EXPECT_EQ(TableValue(fittedDrawable, "fitted-max-lines").AsInt(), 2);
    EXPECT_FLOAT_EQ(TableValue(fittedDrawable, "fitted-horizontal-squeeze").AsFloat(), 0.5f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
