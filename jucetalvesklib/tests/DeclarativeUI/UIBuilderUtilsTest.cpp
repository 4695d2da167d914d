/*
 * Checks how list attributes and predefined styles are read from parsed XML nodes. Each test fills
 * a shared context with constants or styles, passes nodes of small inline documents to the lookup
 * helpers, and compares the results or the exact error text. The style map holds pointers into a
 * parsed document, so that document has to outlive the lookups.
 */
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderUtils.h"

#include <gtest/gtest.h>

#include "jucetalvesklib/tests/DeclarativeUI/XmlTestSupport.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using Test::ErrorOf;
using Test::XmlDoc;

TEST(UIBuilderUtilsTest, ListAttributesResolveThenSplit)
{
    BasicShared shared;
    shared.SetSyntaxVersion(2);
    shared.AddStringConstant("SECOND", "b", false);
    shared.AddColourConstant("ACCENT", juce::Colour(0xFF102030u), false);
    XmlDoc xml(R"(<rootnode><e names="a,,${SECOND}" colours="ACCENT;FF000000"/>
        <s names="style" other="x y"/></rootnode>)");
    const auto* node = &xml.First("e");
    const auto* style = &xml.First("s");
    // The node's own "names" wins over the style's. The text resolves to "a,,b", and the empty
    // entry between the commas is dropped.
    EXPECT_EQ(GetStringListAttribute("names", node, style, shared, ","),
              (std::vector<std::string>{"a", "b"}));
    // Only the style has "other", so its value is used. Each character of ", " separates on its
    // own, which is why "x y" splits at the space.
    EXPECT_EQ(GetStringListAttribute("other", node, style, shared, ", "),
              (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(GetStringListAttribute("absent", node, style, shared, ",").empty());
    // An entry can be a constant's bare name or eight hex digits, alpha first.
    const auto colours = GetColourListAttribute("colours", node, nullptr, shared, ";");
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].getARGB(), 0xFF102030u);
    EXPECT_EQ(colours[1].getARGB(), 0xFF000000u);
    XmlDoc bad(R"(<e names="${MISSING}"/>)");
    EXPECT_EQ(ErrorOf([&] { GetStringListAttribute("names", &bad.Root(), nullptr, shared, ","); }),
              "In string \"${MISSING}\", constant not found: MISSING");
}

TEST(UIBuilderUtilsTest, StylesAreLookedUpAsWritten)
{
    XmlDoc xml(R"(<rootnode><style/><e predefined-style="big" other="${X}"/></rootnode>)");
    const StyleMap styles{{"big", &xml.First("style")}};
    const auto& node = xml.First("e");
    EXPECT_EQ(FindPredefinedStyle(node.first_attribute("predefined-style"), styles),
              &xml.First("style"));
    EXPECT_EQ(FindPredefinedStyle(nullptr, styles), nullptr);
    // The error quotes ${X} unresolved, which shows that this function does no constant
    // substitution.
    EXPECT_EQ(ErrorOf([&] { FindPredefinedStyle(node.first_attribute("other"), styles); }),
              "Style ${X} not existing");

    // Through the build context the name is resolved first.
    JuceTalveskLib::Test::TemplatesShared shared;
    shared.AddStringConstant("S", "big", false);
    shared.mStyles = styles;
    XmlDoc viaConstant(R"(<e predefined-style="${S}"/>)");
    EXPECT_EQ(shared.GetPredefinedStyleOf(&viaConstant.Root()), &xml.First("style"));
    // Substitution also works inside a longer name: "${S}x" becomes "bigx", which is not in the
    // map.
    XmlDoc unknown(R"(<e predefined-style="${S}x"/>)");
    EXPECT_EQ(ErrorOf([&] { shared.GetPredefinedStyleOf(&unknown.Root()); }),
              "Style bigx not existing");
    EXPECT_EQ(shared.GetPredefinedStyleOf(nullptr), nullptr);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
