/*
 * Checks the attribute readers and the child iteration of XMLUtils on small documents parsed from
 * strings. A reader looks for the attribute on the node and then on an optional style node,
 * evaluates its text as an expression where a number or bool is wanted, and holds the result
 * against a maximum. Most tests are tables whose rows name either a result or an error text, and
 * an empty error text selects the branch that compares the result. Defaults for absent attributes
 * are checked apart from the tables, because they bypass the maximum.
 */
#include "basictools/xml/XMLUtils.h"

#include "basictools/tests/xml/XmlTestHelpers.h"
#include "basictools/xml/XMLDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Talvesk;
using Talvesk::Test::ExceptionMessage;

namespace
{
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// A node <n v="..."/> with the value given, and a style node <style s="7" v="style"/>.
class NodeWithValue
{
public:
    // The value is pasted in unescaped, so a double quote in it would end the attribute early.
    // <bare/> has no attributes at all, which lets a test force the lookup on to the style node.
    explicit NodeWithValue(const std::string& inValue)
        : mDocument(ParseXMLString("<r><n v=\"" + inValue +
                                       "\"/><style s=\"7\" v=\"style\"/>"
                                       "<bare/></r>",
                                   false))
    {
    }
    const XMLUtils::Node* Node() const { return mDocument->GetRootElement()->first_node("n"); }
    const XMLUtils::Node* Bare() const { return mDocument->GetRootElement()->first_node("bare"); }
    const XMLUtils::Node* Style() const { return mDocument->GetRootElement()->first_node("style"); }

private:
    // Owns the tree that the three accessors point into; their nodes are valid as long as this
    // object lives.
    std::unique_ptr<XMLDocument> mDocument;
};
} // namespace

TEST(XMLUtils, FindAttribute)
{
    NodeWithValue xml("own");
    // Both nodes have a "v" and the node's own wins; "s" exists on the style node alone and is
    // found there.
    EXPECT_STREQ(XMLUtils::FindAttribute("v", xml.Node(), xml.Style())->value(), "own");
    EXPECT_STREQ(XMLUtils::FindAttribute("s", xml.Node(), xml.Style())->value(), "7");
    EXPECT_EQ(XMLUtils::FindAttribute("s", xml.Node(), nullptr), nullptr);
    // Names are case-sensitive: "V" does not find "v" on either node.
    EXPECT_EQ(XMLUtils::FindAttribute("V", xml.Node(), xml.Style()), nullptr);
    // An empty name stands for the first attribute. On the bare node there is none, so the search
    // goes on and gives the style node's first one, "s".
    EXPECT_STREQ(XMLUtils::FindAttribute("", xml.Node(), nullptr)->name(), "v");
    EXPECT_STREQ(XMLUtils::FindAttribute("", xml.Bare(), xml.Style())->name(), "s");
    // A null node throws even though a style node is given, whereas a null style node is accepted
    // and just ends the search.
    EXPECT_EQ(ExceptionMessage([&] { XMLUtils::FindAttribute("width", nullptr, xml.Style()); }),
              "Node null when accessing to attribute width");
}

TEST(XMLUtils, GetIntAttribute)
{
    struct Case
    {
        std::string mValue;
        int32_t mMax;
        int32_t mExpected;
        std::string mError; // empty: returns mExpected
    };
    // The value is cut toward zero before it is compared: "10.9" becomes 10 and passes a maximum
    // of 10, and "-2.9" becomes -2. There is no lower bound, so a result below the 32-bit range is
    // clamped to kIntMin instead of being refused. The maximum may be negative: -50 is refused
    // because it is greater than -60.
    const Case cases[] = {
        {"2.9", kIntMax, 2, ""},
        {"-2.9", kIntMax, -2, ""},
        {"4*8", kIntMax, 32, ""},
        {"10", 10, 10, ""},
        {"11", 10, 0, "attribute v too big: 11 (max 10)"},
        {"10.9", 10, 10, ""},
        {"-50", -60, 0, "attribute v too big: -50 (max -60)"},
        // Beyond the 32-bit range: refused, not wrapped or undefined.
        {"99999999999", kIntMax, 0, "attribute v too big: 99999999999 (max 2147483647)"},
        {"0-99999999999", kIntMax, kIntMin, ""},
        {"0/0", kIntMax, 0, "attribute v is not a number"},
        {"1/0", kIntMax, 0, "attribute v too big: inf (max 2147483647)"},
    };
    // The default passed is -1, which is no row's expected value, so a reader that wrongly fell
    // back to it would fail the row.
    for (const Case& c : cases)
    {
        NodeWithValue xml(c.mValue);
        if (c.mError.empty())
            EXPECT_EQ(XMLUtils::GetIntAttribute("v", xml.Node(), nullptr, -1, c.mMax), c.mExpected)
                << c.mValue;
        else
            EXPECT_EQ(ExceptionMessage(
                          [&] { XMLUtils::GetIntAttribute("v", xml.Node(), nullptr, -1, c.mMax); }),
                      c.mError)
                << c.mValue;
    }

    NodeWithValue xml("3");
    // The default 77 comes back although the maximum is 0: an absent attribute is not checked.
    EXPECT_EQ(XMLUtils::GetIntAttribute("missing", xml.Node(), nullptr, 77, 0), 77);
    EXPECT_EQ(XMLUtils::GetIntAttribute("s", xml.Node(), xml.Style(), 77, 100), 7);
    NodeWithValue bad("3 3x");
    const std::string message =
        ExceptionMessage([&] { XMLUtils::GetIntAttribute("v", bad.Node(), nullptr, 0, 100); });
    // Compares the part before " in expression". If that text were missing, find would give npos
    // and substr the whole message, so the comparison would fail.
    EXPECT_EQ(message.substr(0, message.find(" in expression")),
              "Unknown character or missing operator");
}

TEST(XMLUtils, GetOptionalSizeAttribute)
{
    // A fractional variable, which shows that the cut to an integer is made on the result and not
    // on the variable: N * 2 is 25.4 and gives 25, where a cut N would give 24.
    const ExpressionVariableHashMap variables{{"N", 12.7}};
    struct Case
    {
        std::string mValue;
        uint64_t mMax;
        uint64_t mExpected;
        std::string mError;
    };
    const uint64_t big = std::numeric_limits<uint64_t>::max();
    // N * 3 is 38.1, so the error names the cut value 38. The -1 turns into 2^64 - 1 and is
    // accepted when the maximum is that same number, while 2^70 is refused even then, since it
    // does not fit into 64 bits.
    const Case cases[] = {
        {"N", 100, 12, ""},
        {"N * 2", 25, 25, ""},
        {"N * 3", 25, 0, "attribute v too big: 38 (max 25)"},
        // Negative values wrap and then fail the maximum.
        {"-1", 1000, 0, "attribute v too big: 18446744073709551615 (max 1000)"},
        {"-1", big, big, ""},
        {"2^70", big, 0, "attribute v too big: 1180591620717411303424 (max 18446744073709551615)"},
        {"0/0", big, 0, "attribute v is not a number"},
    };
    for (const Case& c : cases)
    {
        NodeWithValue xml(c.mValue);
        if (c.mError.empty())
            EXPECT_EQ(
                XMLUtils::GetOptionalSizeAttribute("v", xml.Node(), nullptr, 5, variables, c.mMax),
                c.mExpected)
                << c.mValue;
        else
            EXPECT_EQ(ExceptionMessage(
                          [&] {
                              XMLUtils::GetOptionalSizeAttribute("v", xml.Node(), nullptr, 5,
                                                                 variables, c.mMax);
                          }),
                      c.mError)
                << c.mValue;
    }
    // An absent attribute gives the default unchecked.
    NodeWithValue xml("1");
    EXPECT_EQ(
        XMLUtils::GetOptionalSizeAttribute("none", xml.Node(), xml.Style(), 500, variables, 10),
        500u);
}

TEST(XMLUtils, GetRequiredIntAttribute)
{
    const ExpressionVariableMap variables{{"W", 10}};
    struct Case
    {
        std::string mName;
        std::string mContext;
        int32_t mMax;
        int32_t mExpected;
        std::string mError;
    };
    // W * 2 is 20, so a maximum of 20 passes and 19 fails. The two errors treat an empty context
    // differently: the one for a value that is too big still starts with ": ", the one for a
    // missing attribute drops the separator. The "s" row takes its 7 from the style node.
    const Case cases[] = {
        {"v", "ctx", 20, 20, ""},
        {"v", "ctx", 19, 0, "ctx: attribute v too big: 20 (max 19)"},
        {"v", "", 19, 0, ": attribute v too big: 20 (max 19)"},
        {"s", "ctx", 19, 7, ""},
        {"gone", "ctx", 19, 0, "ctx: Attribute (gone) required not defined"},
        {"gone", "", 19, 0, "Attribute (gone) required not defined"},
    };
    // One node serves all the rows; they differ in attribute name, context and maximum.
    NodeWithValue xml("W * 2");
    for (const Case& c : cases)
    {
        if (c.mError.empty())
            EXPECT_EQ(XMLUtils::GetRequiredIntAttribute(c.mName, xml.Node(), xml.Style(), variables,
                                                        c.mContext, c.mMax),
                      c.mExpected);
        else
            EXPECT_EQ(ExceptionMessage(
                          [&]
                          {
                              XMLUtils::GetRequiredIntAttribute(c.mName, xml.Node(), xml.Style(),
                                                                variables, c.mContext, c.mMax);
                          }),
                      c.mError)
                << c.mName << " " << c.mContext;
    }
}

TEST(XMLUtils, GetRequiredAttributeWithConstants)
{
    const ConstantTable constants{{"A", "1"}, {"B", "x"}, {"WIDTH", "10"}};
    struct Case
    {
        std::string mValue;
        // Selects how constants are written in the value. True: as ${NAME} inside other text.
        // False: as bare names.
        bool mSubstitution;
        std::string mExpected;
        std::string mError;
    };
    // With substitution "w${A}h${B}" becomes "w1hx". Without it the name is replaced wherever it
    // stands, so "${WIDTH}" keeps its braces and becomes "${10}". The result stays text: "WIDTH*2"
    // gives "10*2", not 20. An unknown ${Z} is an error that quotes the whole string, without the
    // context "ctx".
    const Case cases[] = {
        {"w${A}h${B}", true, "w1hx", ""},
        {"${A}", true, "1", ""},
        {"WIDTH*2", false, "10*2", ""},
        {"WIDTH", false, "10", ""},
        {"${WIDTH}", false, "${10}", ""},
        {"", true, "", ""},
        {"", false, "", ""},
        {"${Z}", true, "", "In string \"${Z}\", constant not found: Z"},
    };
    for (const Case& c : cases)
    {
        NodeWithValue xml(c.mValue);
        if (c.mError.empty())
            EXPECT_EQ(XMLUtils::GetRequiredAttributeWithConstants("v", xml.Node(), nullptr, "ctx",
                                                                  constants, c.mSubstitution),
                      c.mExpected)
                << c.mValue;
        else
            EXPECT_EQ(ExceptionMessage(
                          [&]
                          {
                              XMLUtils::GetRequiredAttributeWithConstants(
                                  "v", xml.Node(), nullptr, "ctx", constants, c.mSubstitution);
                          }),
                      c.mError);
    }

    NodeWithValue xml("own");
    // The bare node has no attributes, so the value comes from the style node; text without
    // constants passes through unchanged.
    EXPECT_EQ(XMLUtils::GetRequiredAttributeWithConstants("s", xml.Bare(), xml.Style(), "",
                                                          constants, true),
              "7");
    // A missing attribute is reported with the context in front; with an empty context, as in the
    // next check, the separator goes too.
    EXPECT_EQ(ExceptionMessage(
                  [&]
                  {
                      XMLUtils::GetRequiredAttributeWithConstants("t", xml.Node(), xml.Style(),
                                                                  "panel", constants, true);
                  }),
              "panel: Attribute (t) required not defined");
    EXPECT_EQ(ExceptionMessage(
                  [&] {
                      XMLUtils::GetRequiredAttributeWithConstants("t", xml.Node(), nullptr, "",
                                                                  constants, false);
                  }),
              "Attribute (t) required not defined");
}

TEST(XMLUtils, NamedChildRange)
{
    // Holds what the range must pass over: text between the elements, a name that differs in case,
    // and an item nested one level down.
    auto document = ParseXMLString("<r>text<item id=\"1\"/><Item id=\"x\"/><other/>more"
                                   "<item id=\"2\"><item id=\"nested\"/></item></r>",
                                   false);
    const XMLUtils::Node* root = document->GetRootElement();

    // Lists the id of each node in the range, or the node's name if it has no id, so that <other/>
    // can be told apart in the result.
    auto ids = [](const XMLUtils::NamedChildRange& inRange)
    {
        std::vector<std::string> result;
        for (const XMLUtils::Node& node : inRange)
        {
            const XMLUtils::Attribute* id = node.first_attribute("id");
            result.push_back(id ? id->value() : node.name());
        }
        return result;
    };
    std::string name = "item";
    XMLUtils::NamedChildRange items = XMLUtils::MakeNamedChildRange(root, name);
    name = "other"; // the range keeps its own copy
    EXPECT_EQ(ids(items), (std::vector<std::string>{"1", "2"}));
    // An empty name selects every child element: "Item" and "other" are now included, the text is
    // still skipped and the nested item stays out because it is no direct child.
    EXPECT_EQ(ids(XMLUtils::MakeNamedChildRange(root, "")),
              (std::vector<std::string>{"1", "x", "other", "2"}));
    EXPECT_TRUE(XMLUtils::MakeNamedChildRange(root, "missing").empty());
    EXPECT_TRUE(XMLUtils::MakeNamedChildRange(root->first_node("other"), "").empty());
    // A null parent gives an empty range and not an exception, unlike a null node in
    // FindAttribute.
    EXPECT_TRUE(XMLUtils::MakeNamedChildRange(nullptr, "item").empty());
}

TEST(XMLUtils, BoundedOptionalReadersWithVariables)
{
    const ExpressionVariableHashMap variables{{"W", 10.5}};
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    // One text read twice, as a float and as an integer, each with its own maximum and its own
    // expected error.
    struct Case
    {
        std::string mValue;
        float mFloatMax;
        float mFloat;
        std::string mFloatError;
        int32_t mIntMax;
        int32_t mInt;
        std::string mIntError;
    };
    // The integer reader cuts first and compares then: W is 10.5 and passes an integer maximum of
    // 10. W+0.25 is 10.75, which the float error shows in full and the integer error as 10. 10^39
    // is above the largest float and is refused rather than turned into infinity; 3000000000 fits
    // a float but not 32 bits.
    const Case cases[] = {
        {"W*2", kFloatMax, 21.0f, "", kIntMax, 21, ""},
        {"W", 10.5f, 10.5f, "", 10, 10, ""},
        {"W+0.25", 10.5f, 0, "attribute v too big: 10.75 (max 10.5)", 9, 0,
         "attribute v too big: 10 (max 9)"},
        {"-W", 0.0f, -10.5f, "", 0, -10, ""},
        {"10^39", kFloatMax, 0, "attribute v too big: 1e+39 (max 3.4028234663852886e+38)", kIntMax,
         0, "attribute v too big: 999999999999999939709166371603178586112 (max 2147483647)"},
        {"3000000000", kFloatMax, 3e9f, "", kIntMax, 0, "attribute v too big: 3000000000 (max 2147483647)"},
        {"0/0", kFloatMax, 0, "attribute v is not a number", kIntMax, 0,
         "attribute v is not a number"},
    };
    for (const Case& c : cases)
    {
        NodeWithValue xml(c.mValue);
        if (c.mFloatError.empty())
        {
            EXPECT_EQ(XMLUtils::GetOptionalFloatAttribute("v", xml.Node(), nullptr, variables,
                                                          c.mFloatMax),
                      c.mFloat)
                << c.mValue;
            // The same value through the reader that takes a default: for a present attribute both
            // must agree.
            EXPECT_EQ(XMLUtils::GetFloatAttributeWithVariables("v", xml.Node(), nullptr, -1.0f,
                                                               variables, c.mFloatMax),
                      c.mFloat)
                << c.mValue;
        }
        else
            EXPECT_EQ(ExceptionMessage(
                          [&] {
                              XMLUtils::GetOptionalFloatAttribute("v", xml.Node(), nullptr,
                                                                  variables, c.mFloatMax);
                          }),
                      c.mFloatError)
                << c.mValue;
        // A good value is read by the variant with a default and a refused one by the optional
        // variant, so the error rows exercise the latter.
        if (c.mIntError.empty())
            EXPECT_EQ(XMLUtils::GetIntAttributeWithVariables("v", xml.Node(), nullptr, -1,
                                                             variables, c.mIntMax),
                      c.mInt)
                << c.mValue;
        else
            EXPECT_EQ(ExceptionMessage(
                          [&] {
                              XMLUtils::GetOptionalIntAttribute("v", xml.Node(), nullptr,
                                                                variables, c.mIntMax);
                          }),
                      c.mIntError)
                << c.mValue;
    }
    // Absent: no value, or the default unchecked; the style node is searched.
    NodeWithValue xml("1");
    EXPECT_FALSE(XMLUtils::GetOptionalFloatAttribute("none", xml.Node(), xml.Style(), variables,
                                                     kFloatMax));
    EXPECT_FALSE(
        XMLUtils::GetOptionalIntAttribute("none", xml.Node(), xml.Style(), variables, kIntMax));
    // The default 99 is returned although the maximum is 1.
    EXPECT_EQ(XMLUtils::GetFloatAttributeWithVariables("none", xml.Node(), nullptr, 99.0f,
                                                       variables, 1.0f),
              99.0f);
    EXPECT_EQ(XMLUtils::GetIntAttributeWithVariables("s", xml.Node(), xml.Style(), 0, variables,
                                                     kIntMax),
              7);
}

TEST(XMLUtils, BoundedBoolAttribute)
{
    const ExpressionVariableHashMap variables{{"ON", 1.0}};
    struct Case
    {
        std::string mValue;
        bool mMax;
        bool mExpected;
        std::string mError;
    };
    // The text is evaluated as a number: 0.5 counts as true and ON-1, which is 0, as false. Unlike
    // in the numeric readers, 0/0 is no error here but false. A maximum of false admits just
    // false, and the error prints both as numbers: 1 and 0.
    const Case cases[] = {
        {"ON", true, true, ""},       {"0.5", true, true, ""},    {"0", false, false, ""},
        {"ON-1", false, false, ""},   {"0/0", true, false, ""},
        {"ON", false, false, "attribute v too big: 1 (max 0)"},
    };
    for (const Case& c : cases)
    {
        NodeWithValue xml(c.mValue);
        // The default is the opposite of the expected value, so falling back to it would fail the
        // row.
        if (c.mError.empty())
            EXPECT_EQ(XMLUtils::GetBoolAttributeWithVariables("v", xml.Node(), nullptr, !c.mExpected,
                                                              variables, c.mMax),
                      c.mExpected)
                << c.mValue;
        else
            EXPECT_EQ(ExceptionMessage(
                          [&] {
                              XMLUtils::GetBoolAttributeWithVariables("v", xml.Node(), nullptr,
                                                                      false, variables, c.mMax);
                          }),
                      c.mError)
                << c.mValue;
    }
    // The default is returned even when it exceeds the maximum.
    NodeWithValue xml("1");
    EXPECT_TRUE(
        XMLUtils::GetBoolAttributeWithVariables("none", xml.Node(), nullptr, true, variables, false));
}

TEST(XMLUtils, HasAttributeWithPrefix)
{
    NodeWithValue xml("x");
    EXPECT_TRUE(XMLUtils::HasAttributeWithPrefix("v", xml.Node(), nullptr));
    EXPECT_FALSE(XMLUtils::HasAttributeWithPrefix("s", xml.Node(), nullptr));
    EXPECT_TRUE(XMLUtils::HasAttributeWithPrefix("s", xml.Node(), xml.Style()));
    // The whole name has to match: "vv" is not found although "v" exists on both nodes.
    EXPECT_FALSE(XMLUtils::HasAttributeWithPrefix("vv", xml.Node(), xml.Style()));
    // With an empty name any attribute counts, here the style node's, as the bare node has none.
    EXPECT_TRUE(XMLUtils::HasAttributeWithPrefix("", xml.Bare(), xml.Style()));
}
