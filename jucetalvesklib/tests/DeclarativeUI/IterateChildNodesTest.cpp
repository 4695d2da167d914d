/*
 * Walks small XML bodies through IterateChildNodes and compares what the callback receives, in
 * order, with the expected expansion of loops, conditions, scoped constants, templates, arrays and
 * messages. Visit parses its own text, brings its own tables and uses the action-file flags, while
 * Walk takes the caller's tables and by default the flags of the GUI build, so a test can fill the
 * tables before a walk and inspect them after it. Refusals are mostly compared as message text
 * through ErrorOf. Many tests look at the constant tables again after the walk, because the
 * constants of a scope share those tables with the constants of the build.
 */
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"

#include "basictools/exception/CException.h"
#include "jucetalvesklib/tests/DeclarativeUI/XmlTestSupport.h"
#include "testsupport/src/LogCapture.h"

#include <gtest/gtest.h>

#include <rapidxml/rapidxml.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::ErrorOf;
using Test::TemplatesShared;
using Test::XmlDoc;
using Texts = std::vector<std::string>;

// Takes the text by value because rapidxml parses in place: it writes into the buffer and the
// nodes point into it, so this copy has to live as long as the document. The result holds strings
// of its own, which outlive both.
std::vector<std::string> Visit(std::string inXml)
{
    rapidxml::xml_document<char> document;
    document.parse<0>(inXml.data());
    BasicShared shared;
    // Syntax version 2 turns on the ${name} references that the bodies use.
    shared.SetSyntaxVersion(2);
    std::vector<std::string> names;
    IterateChildNodes(
        document.first_node("rootnode"), shared,
        [&](rapidxml::xml_node<char>& inChild)
        {
            const auto* param = inChild.first_attribute("param");
            // The value is expanded inside the callback, while the loop variable is defined; after
            // the walk F${i} could no longer be resolved. An element without "param" is recorded
            // by its name.
            names.push_back(param ? shared.ExpandConstants(param->value()) : inChild.name());
        },
        kActionFileIterateFlags);
    return names;
}

// Each ordinary element as its "v" expanded (its name without one; unknown references kept),
// in the GUI build's mode.
Texts Walk(const std::string& inBody, BasicShared& ioShared, std::string_view inFilter = {},
           uint32_t inFlags = kIterateRegisterNumeric | kIterateTimed)
{
    // The wrapping root lets a body hold several siblings; the walk visits the root's children.
    XmlDoc xml("<rootnode>" + inBody + "</rootnode>");
    Texts seen;
    IterateChildNodes(
        &xml.Root(), ioShared, inFilter,
        [&](rapidxml::xml_node<char>& inChild)
        {
            const auto* v = inChild.first_attribute("v");
            // Tolerant expansion lets a test see that a constant is not defined at this moment:
            // its reference stays in the result as text, as ${u} does in the test of "with".
            seen.push_back(v ? ioShared.ExpandConstantsTolerant(v->value()) : inChild.name());
        },
        inFlags);
    return seen;
}

// Loop variables are constants of the shared tables while their loop runs.
TEST(IterateChildNodesTest, LoopsExpandInPlace)
{
    EXPECT_EQ(
        Visit(R"(<rootnode><for src="i" from="0" to="2"><p param="F${i}"/></for></rootnode>)"),
        (std::vector<std::string>{"F0", "F1", "F2"}));
}

// Bounds from a file that no 32-bit loop count can hold are refused before any conversion.
TEST(IterateChildNodesTest, OutOfRangeOrNonFiniteBoundsAreRefused)
{
    // The last bound is one above 2147483647, the largest signed 32-bit value. -3e40 is finite but
    // far outside the range, and 1/0 is an expression whose result is not finite.
    for (const char* to : {"3111111111111111111111111111111111111111111111111111111111", "-3e40",
                           "1/0", "2147483648"})
    {
        const std::string xml = std::string(R"(<rootnode><for src="i" from="0" to=")") + to +
                                R"("><p param="F${i}"/></for></rootnode>)";
        EXPECT_THROW(Visit(xml), CException) << to;
    }
}
// Each loop alone is small, but nested they would expand to 10^10 elements.
TEST(IterateChildNodesTest, NestedLoopsCannotExpandWithoutEnd)
{
    // One loop may have up to 100000 values, the limit named in the last row of RefusedForLoops.
    // Both loops keep to it, so the refusal has to come from their combined size.
    EXPECT_THROW(Visit(R"(<rootnode><for src="i" from="1" to="100000"><for src="j" from="1"
        to="100000"><p param="F${i}${j}"/></for></for></rootnode>)"),
                 CException);
}

TEST(IterateChildNodesTest, ForLoopsEndAtTheirBound)
{
    struct Case
    {
        const char* mFor;
        Texts mExpected;
    };
    // A loop stops before a value that would pass its bound: 1 to 4 by 2 gives 1 and 3, since 5 is
    // too far. The step is positive and the order of the bounds gives the direction, so 4 to 1 by
    // 2 gives 4 and 2. C to a counts down to A, in the case of the start letter. Adding 2147483647
    // to the code of y would overflow 32 bits, yet the loop has to end after y. Empty list items
    // are dropped, "index" counts from 1, and N is 5, so N to N+1 gives 5 and 6.
    const Case cases[] = {
        {R"(src="i" from="1" to="3")", {"1", "2", "3"}},
        {R"(src="i" from="1" to="3" inclusive="false")", {"1", "2"}},
        {R"(src="i" from="3" to="3" inclusive="false")", {}},
        {R"(src="i" from="3" to="3")", {"3"}},
        {R"(src="i" from="3" to="1")", {"3", "2", "1"}},
        // Steps that never land on the bound stop before passing it.
        {R"(src="i" from="1" to="4" inc="2")", {"1", "3"}},
        {R"(src="i" from="4" to="1" inc="2")", {"4", "2"}},
        {R"(src="i" from="1" to="4" inc="2" inclusive="false")", {"1", "3"}},
        {R"(src="i" from="1" to="2" inc="1000")", {"1"}},
        {R"(src="i" from="a" to="e" inc="2")", {"a", "c", "e"}},
        {R"(src="i" from="a" to="f" inc="2")", {"a", "c", "e"}},
        {R"(src="i" from="y" to="z" inc="2147483647")", {"y"}},
        {R"(src="i" from="e" to="a")", {"e", "d", "c", "b", "a"}},
        {R"(src="i" from="C" to="a")", {"C", "B", "A"}},
        {R"(src="i" from="b" to="a" inclusive="false")", {"b"}},
        {R"(src="i" in="a,b,,c")", {"a", "b", "c"}},
        {R"(src="i" in=",,")", {}},
        {R"(src="i" from="0" to="4" inc="2" src2="j" in2="x,y,z")", {"0x", "2y", "4z"}},
        {R"(src="i" in="p,q" index="k")", {"p1", "q2"}},
        {R"(src="i" from="N" to="N+1")", {"5", "6"}},
    };
    for (const Case& c : cases)
    {
        TemplatesShared shared;
        shared.AddDoubleConstant("N", 5.0, false);
        const std::string body = std::string("<for ") + c.mFor + R"(><c v="${i}${j}${k}"/></for>)";
        // The body refers to i, j and k in every row. Defining j and k up front keeps a row
        // without them from leaving the text ${j} or ${k} in its result.
        shared.AddStringConstant("j", "", false);
        shared.AddStringConstant("k", "", false);
        // A loop refuses a variable whose name is already a constant, so a row that defines j or k
        // itself needs that name to be free.
        if (std::string(c.mFor).find("src2") != std::string::npos)
            shared.RemoveStringConstant("j");
        if (std::string(c.mFor).find("index") != std::string::npos)
            shared.RemoveStringConstant("k");
        EXPECT_EQ(Walk(body, shared), c.mExpected) << c.mFor;
        // Every loop variable is gone after its loop.
        EXPECT_EQ(shared.mStringConstants.count("i"), 0u) << c.mFor;
        // Walk passes kIterateRegisterNumeric by default, which puts numeric loop values into this
        // table as well, so both tables have to be checked.
        EXPECT_EQ(shared.mDoubleConstants.count("i"), 0u) << c.mFor;
    }
}

TEST(IterateChildNodesTest, RefusedForLoops)
{
    struct Case
    {
        const char* mFor;
        const char* mError;
    };
    // From 0 to 4 by 2 makes 3 values, which cannot be paired with the 2 of "x,y". From 0 to
    // 200000 with both ends counted makes 200001. An error about the second source names its
    // attributes with their number, as in2 and to2.
    const Case cases[] = {
        {R"(src="i" from="1" to="3" inc="0")", "<for>: src needs a positive 'inc' (got 0)."},
        {R"(src="i" from="a" to="c" inc="-1")", "<for>: src needs a positive 'inc' (got -1)."},
        {R"(src="i" from="0" to="4" inc="2" src2="j" in2="x,y")",
         "<for>: All src must have the same number of values (2 values for j conflicts with 3 "
         "for previous srcs."},
        {R"(src="i" in="a" from="1")",
         "<for>: src can't have both 'in' and 'from'/'to' for the same src."},
        {R"(src="i" from="1" src2="j" in2="a" from2="b")",
         "<for>: src needs 'from' and 'to', or 'in'."},
        {R"(src="i" from="1" to="1" src2="j" in2="a" to2="b")",
         "<for>: src2 can't have both 'in2' and 'from2'/'to2' for the same src."},
        {R"(index="k")", "<for>: requires at least one src."},
        {R"(src="USED" from="1" to="2")", "String constant USED already exists !"},
        // The numeric constant of that name is the build's own and stays.
        {R"(src="NUMBER" from="1" to="2")", "Double constant NUMBERalready exists !"},
        {R"(src="i" from="0" to="200000")", "<for>: src has too many values (200001, max 100000)"},
    };
    for (const Case& c : cases)
    {
        TemplatesShared shared;
        // These two play the part of constants that the build already had; a refused loop may
        // neither replace nor remove them.
        shared.AddStringConstant("USED", "x", false);
        shared.AddDoubleConstant("NUMBER", 1.0, false);
        EXPECT_EQ(ErrorOf([&] { Walk(std::string("<for ") + c.mFor + "><c/></for>", shared); }),
                  c.mError)
            << c.mFor;
        // A count of 1 means that nothing of the refused loop stayed. In the NUMBER row, for
        // example, no string constant NUMBER may be left beside the numeric one that caused the
        // refusal.
        EXPECT_EQ(shared.mStringConstants.size(), 1u) << c.mFor;
        EXPECT_EQ(shared.mDoubleConstants.size(), 1u) << c.mFor;
    }
}

TEST(IterateChildNodesTest, NumericListValuesAreNumbersToo)
{
    TemplatesShared shared;
    Texts sums;
    XmlDoc xml(R"(<rootnode><for src="x" in="1.5,2.5"><c/></for></rootnode>)");
    // The numeric table is read during the walk because x is removed from it when the loop ends.
    IterateChildNodes(
        &xml.Root(), shared,
        [&](rapidxml::xml_node<char>&)
        { sums.push_back(std::to_string(shared.mDoubleConstants.at("x"))); },
        kIterateRegisterNumeric);
    // The first value is read whole, later ones as their leading integer.
    EXPECT_EQ(sums, (Texts{"1.500000", "2.000000"}));
    // A lone minus sign goes to the number conversion and fails there, so the error is the bare
    // text of that conversion and not a message of the loop.
    EXPECT_EQ(ErrorOf([&] { Walk(R"(<for src="x" in="-"><c/></for>)", shared); }),
              "invalid stod argument");
}

TEST(IterateChildNodesTest, ConditionsHoldForOneOrPositive)
{
    struct Case
    {
        const char* mIf;
        bool mHolds;
    };
    // The value is cut to its whole part before the test: 0.9 counts as 0 and fails, 1.9 counts as
    // 1 and holds. Without "positive_or_negative" the whole part has to be 1, so 2 fails; with it
    // 2 holds and -3 does not. NUM*2 is 2 and therefore needs that attribute.
    const Case cases[] = {
        {R"(constant="1")", true},
        {R"(constant="2")", false},
        {R"(constant="2" positive_or_negative="")", true},
        {R"(constant="0.9")", false},
        {R"(constant="1.9")", true},
        {R"(constant="-3" positive_or_negative="1")", false},
        {R"(constant="${ONE}")", true},
        // Not a string constant: the expression reads the numeric constant.
        {R"(constant="${NUM}")", true},
        {R"(constant="NUM*2" positive_or_negative="1")", true},
    };
    for (const Case& c : cases)
    {
        TemplatesShared shared;
        shared.AddStringConstant("ONE", "1", false);
        shared.AddDoubleConstant("NUM", 1.0, false);
        // The one child is visited once or not at all, so the size of the result tells whether the
        // condition held.
        EXPECT_EQ(Walk(std::string("<if ") + c.mIf + R"(><c/></if>)", shared).size(),
                  c.mHolds ? 1u : 0u)
            << c.mIf;
    }
    TemplatesShared shared;
    // A missing "constant" is an error, not a condition that fails to hold.
    EXPECT_EQ(ErrorOf([&] { Walk("<if><c/></if>", shared); }),
              "if: Attribute (constant) required not defined");
}

TEST(IterateChildNodesTest, WithDefinesConstantsForItsChildrenOnly)
{
    TemplatesShared shared;
    shared.AddStringConstant("NAME", "cut", false);
    // Reading stops at the first missing source: "src3" without "src2" is not read.
    const Texts seen = Walk(R"(<with src="a" double="2.7" src2="t" string2="${NAME}off"
        src3="col" color3="FF102030"><c v="${a}/${t}"/></with><with src="t" string="x" src3="u"
        string3="y"><c v="${t}${u}"/></with>)",
                            shared);
    // In the first scope 2.7 is inserted as the text 2, and ${NAME}off becomes cutoff. The second
    // scope may define t again because the first has already removed it.
    EXPECT_EQ(seen, (Texts{"2/cutoff", "x${u}"}));
    EXPECT_TRUE(shared.mDoubleConstants.empty());
    EXPECT_EQ(shared.mStringConstants.size(), 1u);
    EXPECT_TRUE(shared.mColourConstants.empty());

    // What a "with" defines while its children are walked.
    XmlDoc xml(R"(<rootnode><with src="a" double="2.7" src2="t" string2="${NAME}off" src3="col"
        color3="FF102030"><c/></with></rootnode>)");
    // The flags are 0 here, yet the numeric value of a "with" is registered; it does not depend on
    // kIterateRegisterNumeric.
    IterateChildNodes(
        &xml.Root(), shared,
        [&](rapidxml::xml_node<char>&)
        {
            EXPECT_DOUBLE_EQ(shared.mDoubleConstants.at("a"), 2.7);
            EXPECT_EQ(shared.mStringConstants.at("a"), "2");
            EXPECT_EQ(shared.mStringConstants.at("t"), "cutoff");
            // The eight hex digits are alpha, red, green and blue in that order, so FF102030 is an
            // opaque colour.
            EXPECT_EQ(shared.mColourConstants.at("col").getARGB(), 0xFF102030u);
        },
        0);

    struct Case
    {
        const char* mWith;
        const char* mError;
    };
    const Case cases[] = {
        {R"(src="a" string="x" color="FF000000")", "<with>: src can't have both string and color."},
        {R"(src="a" string="x" double="1")", "<with>: src can't have both string and double."},
        {R"(src="a" double="1" color="FF000000")", "<with>: src can't have both double and color."},
        {R"(src="a" string="x" src2="b")", "<with>: src2 needs string2 or double2 or color2."},
        {R"(src="NAME" string="x")", "String constant NAME already exists !"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { Walk(std::string("<with ") + c.mWith + "><c/></with>", shared); }),
                  c.mError)
            << c.mWith;
    // The src2 row fails at its second source although the first one is complete. Even then the
    // constant a must not stay, so NAME is still alone in the table.
    EXPECT_EQ(shared.mStringConstants.size(), 1u);
}

// A build that fails inside a scope leaves none of its constants behind.
TEST(IterateChildNodesTest, ScopedConstantsAreRemovedWhenTheWalkThrows)
{
    // Between them the bodies use the string, numeric and colour tables: a "with" holding a double
    // and a colour, two nested loops, and a template whose parameter, default value and inner
    // "with" are in force when the "boom" element is reached.
    const char* bodies[] = {
        R"(<with src="w" double="1" src2="c" color2="FF000000"><boom/></with>)",
        R"(<for src="i" in="1,2"><for src="j" from="1" to="2"><boom/></for></for>)",
        R"(<template:t p="1"/>)",
    };
    for (const char* body : bodies)
    {
        TemplatesShared shared;
        XmlDoc templates(R"(<templates><template id="t"><attribute name="p" type="double"/>
            <attribute name="s" type="string" default="x"/><with src="w2" string="y">
            <boom/></with></template></templates>)");
        // The template has to be registered before the walk, which looks it up by its id t.
        DeclarativeUI::BuildComponentTemplatesNode(templates.Root(), shared, shared.mTemplates, {});
        XmlDoc xml(std::string("<rootnode>") + body + "</rootnode>");
        EXPECT_THROW(IterateChildNodes(
                         &xml.Root(), shared,
                         [](rapidxml::xml_node<char>&) { throw std::runtime_error("boom"); },
                         kIterateRegisterNumeric),
                     std::runtime_error)
            << body;
        // The tables started empty, so whatever is found here would be a leftover of a scope that
        // the exception ended.
        EXPECT_TRUE(shared.mStringConstants.empty()) << body;
        EXPECT_TRUE(shared.mDoubleConstants.empty()) << body;
        EXPECT_TRUE(shared.mColourConstants.empty()) << body;
        // The state of being inside a template has to be undone on the same path, or a later walk
        // with these tables would start as if it were still within one.
        EXPECT_FALSE(shared.mTemplates.IsInTemplate()) << body;
    }
}

TEST(IterateChildNodesTest, MessagesAreConsumedAtEveryLogLevel)
{
    // With V as 1.6 the text resolves to 1.6*2, which is 3.2; the evaluated result is logged as
    // the whole number 3.
    const char* body = R"(<message title="t" text="${V}*2" eval=""/><c/>)";
    for (const char* level : {"debug", "notice", "warning", "error"})
    {
        SCOPED_TRACE(level);
        Talvesk::Test::LogCapture log(std::string("gui ") + level + "\n");
        TemplatesShared shared;
        shared.AddStringConstant("V", "1.6", false);
        // The message is taken out of the walk whether or not it is logged, so the callback sees c
        // alone.
        EXPECT_EQ(Walk(body, shared), (Texts{"c"}));
        // The line appears at debug and notice and is held back at warning and error, although its
        // own text says DEBUG.
        const bool shown = std::string(level) == "debug" || std::string(level) == "notice";
        EXPECT_EQ(log.Matching("[XML][DEBUG] Message node t: 1.6*2. Evaluated to: 3").size(),
                  shown ? 1u : 0u);
    }
    // Without "eval" the text is shown as resolved; an unknown reference fails strictly.
    Talvesk::Test::LogCapture log("gui notice\n");
    TemplatesShared shared;
    Walk(R"(<message title="m" text="plain"/>)", shared);
    EXPECT_EQ(log.Matching("[XML][DEBUG] Message node m: plain").size(), 1u);
    EXPECT_EQ(ErrorOf([&] { Walk(R"(<message title="m" text="${U}"/>)", shared); }),
              "In string \"${U}\", constant not found: U");
}

TEST(IterateChildNodesTest, TheFilterNeverHidesControlElements)
{
    TemplatesShared shared;
    XmlDoc templates(R"(<templates><template id="pair"><attribute name="n" type="string"/>
        <knob v="t${n}"/><label v="no"/></template></templates>)");
    DeclarativeUI::BuildComponentTemplatesNode(templates.Root(), shared, shared.mTemplates, {});
    // A is defined before "replace" runs over it, whereas the variable of a "for" has to be a new
    // name.
    shared.AddStringConstant("A", "", false);
    const Texts seen = Walk(R"(<label v="no"/><knob v="plain"/>
        <for src="i" from="1" to="2"><knob v="f${i}"/><label/></for>
        <if constant="1"><knob v="if"/><label/></if>
        <with src="w" string="W"><knob v="${w}"/><label/></with>
        <template:pair n="1"/>
        <array><replace src="A" from="1" to="2"/><knob v="a${A}"/><label/></array>
        <attribute name="x"/><template: v="bare"/>)",
                            shared, "knob");
    // The label elements are dropped at the top level and inside the loop, condition, scope,
    // template and array, while those containers are still entered. The template inserts its n as
    // 1 and gives t1. The array repeats its other children with A as 1 and then 2, which gives a1
    // and a2.
    EXPECT_EQ(seen, (Texts{"plain", "f1", "f2", "if", "W", "t1", "a1", "a2"}));

    // "template:" with nothing after it is an ordinary element.
    EXPECT_EQ(Walk(R"(<template: v="bare"/><attribute/>)", shared), (Texts{"bare"}));
    // With a name after the colon the element is a template call, and an unknown id is an error
    // instead of an ordinary element.
    EXPECT_EQ(ErrorOf([&] { Walk("<template:missing/>", shared); }),
              "template: invalid id: 'missing' not found in the component template map");
}

TEST(IterateChildNodesTest, ArrayFormsAndTheirRefusals)
{
    TemplatesShared shared;
    shared.AddStringConstant("A", "", false);
    // Here "replace" stands directly under the walked node, without an "array" around it, and its
    // bounds may run downwards.
    EXPECT_EQ(Walk(R"(<replace src="A" from="2" to="1"/><c v="${A}"/>)", shared),
              (Texts{"2", "1"}));
    EXPECT_EQ(
        ErrorOf([&]
                { Walk(R"(<replace src="A" from="1" to="2"/><for src="i" in="1"/>)", shared); }),
        "Can't mix <for> and <replace> inside the same node");
    const std::string refused =
        "<array> and <replace> nodes are not supported in this context. Use <for> instead.";
    // The mixed body gave the "Can't mix" error above in GUI mode. With the action-file flags the
    // ban on arrays is reported instead, and it also covers an empty "group" or "array".
    for (const char* body : {R"(<replace src="A" from="1" to="2"/><for src="i" in="1"/>)",
                             R"(<group/>)", R"(<array/>)"})
        EXPECT_EQ(ErrorOf([&] { Walk(body, shared, {}, kActionFileIterateFlags); }), refused)
            << body;
}

TEST(IterateChildNodesTest, TitledLoopsAndArraysAreTimed)
{
    Talvesk::Test::LogCapture log("timing info\n");
    TemplatesShared shared;
    shared.AddStringConstant("A", "", false);
    XmlDoc xml(R"(<panel title="main"><for title="rows" src="i" in="1"><c/></for>
        <array title="cols"><replace src="A" from="1" to="1"/><c/></array>
        <for src="j" in="1"><c/></for></panel>)");
    IterateChildNodes(
        &xml.Root(), shared, [](rapidxml::xml_node<char>&) {}, kIterateTimed);
    EXPECT_EQ(log.Matching("Build Array rows - parent : main").size(), 1u);
    EXPECT_EQ(log.Matching("Build Array cols - parent : main").size(), 1u);
    // The loop over j has no title and is not logged, so the two titled blocks make up the total.
    // Their parent name is the title of the walked node.
    EXPECT_EQ(log.Matching("Build Array").size(), 2u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
