/*
 * Reads XML attributes as text, booleans and bounded numbers, and checks both the values and the
 * exact error texts. Each reader looks at the node, then at its style, then falls back to a
 * default or fails. Numbers and booleans may also go through constant tables passed in by the
 * caller.
 */
#include "jucetalvesklib/src/Utils/XMLUtils.h"

#include <gtest/gtest.h>

#include "jucetalvesklib/tests/DeclarativeUI/XmlTestSupport.h"

namespace Talvesk::XMLUtils
{
namespace
{
using JuceTalveskLib::Test::ErrorOf;
using JuceTalveskLib::Test::XmlDoc;

// "w" stands on both nodes and the element's own 1 wins; "h" stands on the style alone and gives
// 3; "x" stands on neither and gives the default.
TEST(XMLUtilsReadersTest, OwnAttributeFirstThenTheStyle)
{
    XmlDoc xml(
        R"(<rootnode><e w="1" hover-bg-image="a.png"/><s w="2" h="3" on="true"/></rootnode>)");
    const Node* node = &xml.First("e");
    const Node* style = &xml.First("s");
    EXPECT_EQ(GetAttributeOr("w", node, style, "d"), "1");
    EXPECT_EQ(GetAttributeOr("h", node, style, "d"), "3");
    EXPECT_EQ(GetAttributeOr("x", node, style, "d"), "d");
    EXPECT_EQ(GetRequiredAttribute("h", node, style, ""), "3");
    // A node name that is not empty is put in front of the message; an empty one leaves out the
    // colon too.
    EXPECT_EQ(ErrorOf([&] { GetRequiredAttribute("x", node, style, "knob"); }),
              "knob: Attribute (x) required not defined");
    EXPECT_EQ(ErrorOf([&] { GetRequiredAttribute("x", node, nullptr, ""); }),
              "Attribute (x) required not defined");
    EXPECT_TRUE(GetBoolAttribute("on", node, style, false));
    // "off" is on neither node, so the default comes back.
    EXPECT_TRUE(GetBoolAttribute("off", node, style, true));
    // A value that is present but is no boolean is an error, not a reason to use the default.
    EXPECT_NE(ErrorOf([&] { GetBoolAttribute("hover-bg-image", node, nullptr, false); }), "");
    EXPECT_EQ(FindAttributeWithPrefix("bg-image", node, style, "hover-")->value(),
              std::string("a.png"));
    // A null node is refused even though a style is given.
    EXPECT_EQ(ErrorOf([&] { FindAttributeWithPrefix("bg-image", nullptr, style, "hover-"); }),
              "Node null when accessing to attribute hover-bg-image");
}

// The maximum itself is allowed: 100 passes with a limit of 100, while 100.5 does not. Values are
// expressions, so "N*2" with N at 21 gives 42.
TEST(XMLUtilsReadersTest, DoublesAreBoundedInclusively)
{
    XmlDoc xml(R"(<rootnode><e at="100" above="100.5" sum="N*2"/></rootnode>)");
    const Node* node = &xml.First("e");
    const ExpressionVariableHashMap numbers{{"N", 21.0}};
    EXPECT_DOUBLE_EQ(GetDoubleAttribute("at", node, nullptr, 0.0, numbers, 100.0), 100.0);
    EXPECT_DOUBLE_EQ(GetDoubleAttribute("sum", node, nullptr, 0.0, numbers, 100.0), 42.0);
    // The default is returned without being held against the maximum: 7.5 comes back although the
    // limit is 1.
    EXPECT_DOUBLE_EQ(GetDoubleAttribute("absent", node, nullptr, 7.5, numbers, 1.0), 7.5);
    EXPECT_EQ(ErrorOf([&] { GetDoubleAttribute("above", node, nullptr, 0.0, numbers, 100.0); }),
              "attribute above too big: 100.500000 (max 100.000000)");
    // Here an empty node name still leaves its ": " in front, unlike the message for a missing
    // attribute.
    EXPECT_EQ(
        ErrorOf([&] { GetRequiredDoubleAttribute("above", node, nullptr, numbers, "", 100.0); }),
        ": attribute above too big: 100.500000 (max 100.000000)");
    EXPECT_EQ(
        ErrorOf([&] { GetRequiredDoubleAttribute("absent", node, nullptr, numbers, "k", 100.0); }),
        "k: Attribute (absent) required not defined");
}

TEST(XMLUtilsReadersTest, BooleansMayNameNumericConstants)
{
    XmlDoc xml(
        R"(<rootnode><e a="${FLAG}" b="FLAG" c="${HALF}" d="${NEG}" e="${S}" f="maybe"/></rootnode>)");
    const Node* node = &xml.First("e");
    const ExpressionVariableHashMap numbers{{"FLAG", 0.6}, {"HALF", 0.5}, {"NEG", -0.4}};
    const ConstantTable strings{{"S", "true"}};
    EXPECT_TRUE(GetBoolAttributeWithConstants("a", node, nullptr, false, numbers));
    EXPECT_TRUE(GetBoolAttributeWithConstants("b", node, nullptr, false, numbers));
    // Halves round away from zero.
    EXPECT_TRUE(GetBoolAttributeWithConstants("c", node, nullptr, false, numbers));
    // The default is true here, so a false result shows that the constant was really read.
    EXPECT_FALSE(GetBoolAttributeWithConstants("d", node, nullptr, true, numbers));
    EXPECT_TRUE(GetBoolAttributeWithConstants("absent", node, nullptr, true, numbers));
    // The string step keeps an unknown reference, which the numeric step then reads.
    EXPECT_TRUE(
        GetBoolAttributeWithConstants(node->first_attribute("a"), "e", numbers, strings, true));
    // "${S}" becomes "true" in the string step, so no number is needed.
    EXPECT_TRUE(
        GetBoolAttributeWithConstants(node->first_attribute("e"), "e", numbers, strings, true));
    // "maybe" is neither a boolean nor a known constant.
    EXPECT_NE(ErrorOf(
                  [&] {
                      GetBoolAttributeWithConstants(node->first_attribute("f"), "e", numbers,
                                                    strings, true);
                  }),
              "");
    EXPECT_EQ(ErrorOf([&] { GetBoolAttributeWithConstants(nullptr, "e", numbers, strings, true); }),
              "Attribute empty for node e");
}
} // namespace
} // namespace Talvesk::XMLUtils
