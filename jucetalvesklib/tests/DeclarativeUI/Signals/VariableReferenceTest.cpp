/*
 * Checks the replacement of "${name}" references in a text, including names that are themselves
 * built from references. ExpandAll drives the functions under test over a whole string, and the
 * tests compare its result or expect a CException when brackets do not match or nest too deeply.
 */
#include "jucetalvesklib/src/DeclarativeUI/Signals/VariableReference.h"

#include "basictools/exception/CException.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using Values = std::map<std::string, std::string>;

// Every reference of inText expanded left to right, as the builder's expansion walks a text.
std::string ExpandAll(const std::string& inText, const Values& inValues)
{
    // Expansion edits this copy; inText stays untouched because it is passed along for the error
    // message.
    std::string text = inText;
    std::size_t position = 0;
    while ((position = text.find("${", position)) != std::string::npos)
    {
        const std::size_t brace = position + 1;
        // The search resumes at the returned position, past the inserted value. So when a stands
        // for "${a}", the inserted text is not expanded again and the loop ends.
        position = ExpandVariableReference(text, brace, NextVariableReferenceStop(text, brace + 1),
                                           inText, inValues);
    }
    return text;
}

TEST(VariableReferenceTest, ExpandsNestedNamesAndKeepsUnknownReferences)
{
    struct Case
    {
        std::string text;
        Values values;
        std::string expanded;
    };
    // Inner references are resolved first and their values become part of the outer name: in the
    // last case c gives "1", b1 gives "2" and a2 gives "deep". An unknown inner reference stays as
    // text, so the outer name looked up is then "p${b}".
    const std::vector<Case> cases = {
        {"${p${a}}", {{"a", "x"}, {"px", "42"}}, "42"},
        {"w=${p${a}}px", {{"a", "x"}, {"px", "42"}}, "w=42px"},
        {"${p${e}}", {{"e", ""}, {"p", "v"}}, "v"},
        {"${nope} and ${a}", {{"a", "x"}}, "${nope} and x"},
        {"${a}${a}", {{"a", "${a}"}}, "${a}${a}"},
        {"${p${b}}", {{"a", "x"}}, "${p${b}}"},
        {"${p${b}}", {{"p${b}", "found"}}, "found"},
        {"${}", {{"", "E"}}, "E"},
        {"${}", {{"a", "x"}}, "${}"},
        {"a}b", {{"a", "x"}}, "a}b"},
        {"$a {a} $", {{"a", "x"}}, "$a {a} $"},
        {"${a${b${c}}}", {{"c", "1"}, {"b1", "2"}, {"a2", "deep"}}, "deep"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandAll(c.text, c.values), c.expanded) << c.text;
}

TEST(VariableReferenceTest, AnUnclosedReferenceThrowsWithTheWholeInput)
{
    for (const std::string text : {"x ${a", "${p${a}", "${a${b}${c"})
    {
        try
        {
            ExpandAll(text, {{"a", "x"}, {"b", "y"}});
            // Reached only if no exception was thrown, which is itself the failure.
            ADD_FAILURE() << text;
        }
        catch (const CException& inError)
        {
            // rfind from position 0 is a prefix test: the message must start with the complete
            // input, and what follows the parenthesis is left open.
            EXPECT_EQ(
                std::string(inError.what()).rfind("Brackets mismatch in string: " + text + "(", 0),
                0u)
                << inError.what();
        }
    }
}

// Names nested without end would recurse until the stack runs out; they are refused as a
// bracket mismatch instead, and moderate nesting still works.
TEST(VariableReferenceTest, NestingIsBounded)
{
    // The brackets balance, 200000 on each side, so only the depth can be the cause of the
    // refusal.
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "${";
    deep += "a";
    for (int i = 0; i < 200000; ++i)
        deep += "}";
    EXPECT_THROW(ExpandAll(deep, {{"a", "x"}}), CException);

    std::string moderate = "a";
    for (int i = 0; i < 10; ++i)
        moderate = "${" + moderate + "}";
    // Mapping "a" to itself gives every one of the ten levels a known name, so the result
    // collapses to "a".
    Values values{{"a", "a"}};
    EXPECT_EQ(ExpandAll(moderate, values), "a");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
