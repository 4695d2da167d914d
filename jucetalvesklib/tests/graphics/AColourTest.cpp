/*
 * Checks how colour texts become ARGB values, through strict evaluation, two plain hex parsers,
 * the table of named colours and XML attributes. Evaluation is driven by a list of texts whose
 * outcome, a colour or a refusal, is reduced to one string, so both kinds are compared alike.
 * Constants come from a BasicShared built in the test, whereas the named colours live in one
 * process-wide table that has to be released before and after use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLDocument.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "testsupport/src/CommaDecimalLocale.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Cuts from the last opening bracket, where the location of an exception starts. Searching from
// the end matters because messages hold brackets themselves: "Attribute (none) required not
// defined" must keep its "(none)". A message without a location would lose text from its own last
// bracket.
std::string WithoutLocation(const std::string& inText)
{
    const size_t suffix = inText.rfind('(');
    return suffix == std::string::npos ? inText : inText.substr(0, suffix);
}

// "ok:AARRGGBB", or the refusal text (without location) of a colour text.
std::string Evaluate(const std::string& inText, const BasicShared& inShared)
{
    try
    {
        // Eight hex digits and the terminator fit easily. The zero padding matters for transparent
        // colours: "BG/-5" has to read 002E3033.
        char text[16];
        std::snprintf(text, sizeof(text), "%08X",
                      static_cast<unsigned>(AColour::EvaluateColour(inText, inShared).getARGB()));
        return std::string("ok:") + text;
    }
    catch (const CException& e)
    {
        return WithoutLocation(e.what());
    }
    catch (const std::invalid_argument& e)
    {
        // The prefix keeps a number that could not be parsed apart from the refusals that carry
        // the program's own exception type.
        return std::string("invalid_argument:") + e.what();
    }
}

struct ColourCase
{
    std::string mText;
    std::string mExpected;
};

// Alpha is a percentage, rounded and limited to 0 to 255: 50 gives 127.5 and so 80, 50.4 gives
// 128.52 and so 81, 250 ends at FF and -5 at 00. A nested mix is accepted as the first colour but
// not as the second. "remix-bg" is refused as a malformed mix because it merely contains that
// word. "red" may have blanks or capitals, "white" may not.
const ColourCase kCases[] = {
    {"#ff8000", "ok:FFFF8000"},
    {"0xFF8000", "ok:FFFF8000"},
    {"ff8000", "ok:FFFF8000"},
    {"#80ff8000", "ok:80FF8000"},
    {"#fff", "Attribute color malformed #fff"},
    {"#", "Attribute color malformed #"},
    {"0x", "Attribute color malformed 0x"},
    {" red ", "ok:FFFF0000"},
    {"RED", "ok:FFFF0000"},
    {"white", "ok:FFFFFFFF"},
    {"White", "Attribute color malformed White"},
    {" white ", "Attribute color malformed  white "},
    // The toolkit's interpolation truncates: 191.25 and 63.75 become BF and 3F.
    {"mix(red,blue,0.25)", "ok:FFBF003F"},
    {"mix(red,blue,1.5)", "ok:FF0000FF"},
    {"mix(red,blue,-1)", "ok:FFFF0000"},
    {"mix(red,blue,5.)", "Attribute color malformed mix(red,blue,5.). Expecting color formated as "
                         "mix(colorA,colorB,amountOfB)."},
    {"mix(red, blue, 0.5)", "Attribute color malformed mix(red, blue, 0.5). Expecting color "
                            "formated as mix(colorA,colorB,amountOfB)."},
    {"mix(mix(red,blue,0.5),white,0.5)", "ok:FFBF7FBF"},
    {"mix(red,mix(blue,white,0.5),0.5)", "Attribute color malformed red,mix(blue,white. Expecting "
                                         "color formated as mix(colorA,colorB,amountOfB)."},
    {"remix-bg", "Attribute color malformed remix-bg. Expecting color formated as "
                 "mix(colorA,colorB,amountOfB)."},
    {"BG/50", "ok:802E3033"},
    {"BG/50.4", "ok:812E3033"},
    {"BG/250", "ok:FF2E3033"},
    {"BG/-5", "ok:002E3033"},
    {"BG//50", "ok:802E3033"},
    {"BG/ 25%", "ok:402E3033"},
    {"BG/50/2", "Attribute color malformed BG/50/2. Expecting color formated as "
                "COLOR_NAME/alpha_value."},
    {"/50", "Attribute color malformed /50. Expecting color formated as COLOR_NAME/alpha_value."},
    {"red/50", "red is not a valid color constant name."},
    {"BG/half", "invalid_argument:invalid stof argument"},
    {"${BG}", "ok:FF2E3033"},
    {"{BG}", "ok:FF2E3033"},
    {"BG", "ok:FF2E3033"},
    {"", "Attribute color empty"},
};

TEST(AColour, ColourTexts)
{
    for (const bool substitution : {false, true})
    {
        BasicShared shared;
        // The same list runs under both syntax versions and must give equal results, including
        // "${BG}" and "{BG}". The texts that differ between versions are in the second list.
        shared.SetSyntaxVersion(substitution ? 2 : 1);
        shared.AddColourConstant("BG", juce::Colour(0xFF2E3033u), false);
        // Resolved in two steps: ALIAS stands for the text "BG", which is then looked up as a
        // colour constant. HEX shows that a string constant may also hold a literal colour.
        shared.AddStringConstant("ALIAS", "BG", false);
        shared.AddStringConstant("HEX", "#123456", false);
        for (const ColourCase& c : kCases)
            EXPECT_EQ(Evaluate(c.mText, shared), c.mExpected)
                << "'" << c.mText << "' substitution " << substitution;
        // String constants: whole names in legacy files, ${NAME} references otherwise.
        const ColourCase byConstant[] = {
            {substitution ? "${ALIAS}/50" : "ALIAS/50", "ok:802E3033"},
            {substitution ? "${ALIAS}" : "ALIAS", "ok:FF2E3033"},
            {substitution ? "${HEX}" : "HEX", "ok:FF123456"},
            {substitution ? "${NONE}/50" : "NONE/50",
             std::string(substitution ? "${NONE}" : "NONE") + " is not a valid color constant name."},
        };
        for (const ColourCase& c : byConstant)
            EXPECT_EQ(Evaluate(c.mText, shared), c.mExpected) << c.mText;
    }
}

TEST(AColour, ColourTextsIgnoreTheNumericLocale)
{
    ::Talvesk::Test::ScopedCommaDecimalLocale comma;
    // Without an active comma locale the checks below would pass for the wrong reason, so the test
    // stops here.
    ASSERT_TRUE(::Talvesk::Test::ScopedCommaDecimalLocale::IsActive());
    BasicShared shared;
    shared.AddColourConstant("BG", juce::Colour(0xFF2E3033u), false);
    // Reading 50.4 as 50 would give 80 instead of 81. In the next line the comma ends the number:
    // 25 gives 63.75 and so 40, while 25.9 would have given 42.
    EXPECT_EQ(Evaluate("BG/50.4", shared), "ok:812E3033");
    EXPECT_EQ(Evaluate("BG/25,9", shared), "ok:402E3033");
    EXPECT_EQ(Evaluate("mix(red,blue,0.25)", shared), "ok:FFBF003F");
}

// ParseColourString reports a malformed text by an empty result instead of an exception.
// ParseHexColour has no failure result and falls back to transparent white.
TEST(AColour, ParseColourStringAndHexColour)
{
    EXPECT_EQ(AColour::ParseColourString("#80ff8000")->getARGB(), 0x80FF8000u);
    EXPECT_FALSE(AColour::ParseColourString("#fff"));
    EXPECT_FALSE(AColour::ParseColourString("0x"));
    EXPECT_FALSE(AColour::ParseColourString("12345g"));
    EXPECT_FALSE(AColour::ParseColourString("White"));

    struct Case
    {
        const char* mText;
        juce::uint32 mExpected;
    };
    // Alpha is taken as written, so "ff8000" is fully transparent here, although evaluation makes
    // the same text opaque. Leading blanks, "0x" and trailing letters are tolerated. Text without
    // leading hex digits, including one starting with "#", gives the fallback, as does
    // "1FFFFFFFF", whose nine digits exceed 32 bits.
    const Case cases[] = {
        {"80FF8000", 0x80FF8000u}, {"  0xff102030", 0xFF102030u}, {"ff8000", 0x00FF8000u},
        {"ff8000zz", 0x00FF8000u}, {"zz", 0x00FFFFFFu},           {"", 0x00FFFFFFu},
        {"1FFFFFFFF", 0x00FFFFFFu}, {"#ff8000", 0x00FFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHexColour(c.mText).getARGB(), c.mExpected) << c.mText;
}

TEST(AColour, TableOfNamedColours)
{
    // The table is shared by the whole process, so it is dropped first; otherwise colours set by
    // an earlier test could show up as defaults.
    AColour::Kill();
    AColour& colours = *AColour::GetInstance();
    // Equals the number of entries listed below, so a colour added to the table without being
    // listed here fails the test.
    EXPECT_EQ(colours.GetTable().size(), 23u);
    struct Entry
    {
        const char* mName;
        juce::uint32 mArgb;
    };
    const Entry entries[] = {
        {"combobox-text", 0xFFFFFFFFu},  {"combobox-bg", 0xFF050505u},
        {"popupmenu-bg", 0xFF2E3033u},   {"popupmenu-active-bg", 0xFF1B1C1Fu},
        {"popupmenu-text", 0xFFF0F0F0u}, {"popupmenu-active-text", 0xFFFFFFFFu},
        {"popupmenu-separator-color", 0xFFF0F0F0u}, {"popupmenu-header-color", 0xFFF0F0F0u},
        {"scrollbar-bg", 0x00FFFFFFu},   {"scrollbar-thumb", 0xFF878584u},
        {"label-passive", 0xFF7AACDEu},  {"label-active-blue", 0xFFBFDFFFu},
        {"label-active-orange", 0xFFFF9900u}, {"bg-darkblue", 0xFF0F1D2Au},
        {"spark-darkgrey", 0xFF1A1A1Au}, {"spark-grey", 0xFFD1D1D1u},
        {"spark-blue", 0xFF008FF7u},     {"sc-default-text", 0xFF000000u},
        {"sc-hover", 0x00FFFFFFu},       {"window-bg", 0xFF27272Du},
        {"window-title-text", 0xFFB3B3B3u}, {"window-title-text-inactive", 0xFFB3B3B3u},
        {"window-title-bg", 0xFF111015u},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(colours.GetColour(e.mName).getARGB(), e.mArgb) << e.mName;

    // SetColour replaces existing names and refuses new ones with an exception, which is why the
    // size is checked again after the failed call.
    colours.SetColour("window-bg", juce::Colour(0xFF010203u));
    EXPECT_EQ(colours.GetColour("window-bg").getARGB(), 0xFF010203u);
    try
    {
        colours.SetColour("window-fg", juce::Colours::black);
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(WithoutLocation(e.what()), "Colour window-fg not defined.");
    }
    EXPECT_EQ(colours.GetTable().size(), 23u);

    {
        ::Talvesk::Test::LogCapture log;
        // An unknown name yields opaque red and a log line. The line is written once per name: two
        // requests for "no-such" leave a single entry, and "other-missing" gets its own.
        EXPECT_EQ(colours.GetColour("no-such").getARGB(), 0xFFFF0000u);
        EXPECT_EQ(colours.GetColour("no-such").getARGB(), 0xFFFF0000u);
        EXPECT_EQ(colours.GetColour("other-missing").getARGB(), 0xFFFF0000u);
        EXPECT_EQ(log.Matching("Colour no-such not found.").size(), 1u);
        EXPECT_EQ(log.Matching("Colour other-missing not found.").size(), 1u);
    }
    // A fresh table after a release holds the defaults again.
    AColour::Kill();
    // The instance is fetched anew because the reference held above belongs to the table just
    // released.
    EXPECT_EQ(AColour::GetInstance()->GetColour("window-bg").getARGB(), 0xFF27272Du);
    AColour::Kill();
}

TEST(AColour, ColourAttributes)
{
    BasicShared shared;
    shared.AddColourConstant("BG", juce::Colour(0xFF2E3033u), false);
    EXPECT_THROW(shared.AddColourConstant("BG", juce::Colours::red, false), CException);
    // With true as the last argument a duplicate is accepted silently, but the first value stays:
    // "BG/50" below still gives 802E3033 and not a red.
    shared.AddColourConstant("BG", juce::Colours::red, true);
    auto document = ParseXMLString(
        "<r><n c=\"BG/50\" e=\"\"/><style s=\"#010203\"/></r>", false);
    const auto* node = document->GetRootElement()->first_node("n");
    const auto* style = document->GetRootElement()->first_node("style");
    // The node is searched first and the style second: "c" comes from the node, "s" is found in
    // the style alone, and "none" is in neither, so the optional getter returns its default.
    EXPECT_EQ(GetRequiredColourAttribute("c", node, style, shared, "ctx").getARGB(), 0x802E3033u);
    EXPECT_EQ(GetRequiredColourAttribute("s", node, style, shared, "").getARGB(), 0xFF010203u);
    EXPECT_EQ(GetColourAttribute("none", node, style, juce::Colours::blue, shared).getARGB(),
              0xFF0000FFu);
    const auto message = [&](const std::function<void()>& inCall)
    {
        try
        {
            inCall();
        }
        catch (const CException& e)
        {
            return WithoutLocation(e.what());
        }
        return std::string("<none>");
    };
    // A context is put in front with a colon, and an empty one adds nothing. An attribute that is
    // present but empty counts as found, so "e" fails later, in the evaluation, with a different
    // message.
    EXPECT_EQ(message([&] { GetRequiredColourAttribute("none", node, style, shared, "ctx"); }),
              "ctx: Attribute (none) required not defined");
    EXPECT_EQ(message([&] { GetRequiredColourAttribute("none", node, style, shared, ""); }),
              "Attribute (none) required not defined");
    EXPECT_EQ(message([&] { GetRequiredColourAttribute("e", node, style, shared, ""); }),
              "Attribute color empty");
    EXPECT_EQ(message([&] { AColour::GetColourFromAttribute(nullptr, shared); }),
              "Attribute color empty - should be tested before calling function");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
