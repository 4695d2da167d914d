/*
 * Pins down two ways of putting constants into a text: ReplaceConstantsInString expands marked
 * references such as ${A}, while GetConstantValue replaces bare names inside an expression. The
 * reference cases share the table kConstants and compare either the expanded text or, through
 * ErrorOf, the message of the exception. Both functions also accept a byte limit as third
 * argument, past which they throw instead of returning a text.
 */
#include "basictools/strings/ConstantSubstitution.h"

#include "basictools/exception/CException.h"

#include <gtest/gtest.h>

#include <string>

namespace Talvesk
{
namespace
{
struct ExpansionCase
{
    const char* mText;
    const char* mExpected;
};

// Several entries are meant to be combined: INDEX completes GROUP_1, W holds the name WIDTH, and
// the values of C and REF contain reference syntax that must come through as plain text.
const ConstantTable kConstants = {
    {"A", "1"},      {"B", "x"},        {"A_x", "nested"}, {"E0", ""},
    {"C", "}"},      {"A}x", "brace"},  {"REF", "${B}"},   {"GROUP_1", "g1"},
    {"INDEX", "1"},  {"WIDTH", "10"},   {"W", "WIDTH"},
};

TEST(ConstantSubstitutionTest, ExpandsPlainAndNestedReferences)
{
    // Inner references are resolved first: in ${${W}} the inner one gives WIDTH, then ${WIDTH}
    // gives 10. An inserted value is not scanned again, so the brace from C does not close the
    // reference around it and the name looked up is A}x.
    const ExpansionCase cases[] = {
        {"no reference", "no reference"},
        {"${A}", "1"},
        {"w${A}h${B}", "w1hx"},
        {"${A_${B}}", "nested"},
        {"${GROUP_${INDEX}}", "g1"},
        {"${A${E0}}", "1"},
        {"${A${C}x}", "brace"},
        {"${REF}", "${B}"},
        {"$A } ${A}$", "$A } 1$"},
        {"${${W}}", "10"},
    };
    for (const ExpansionCase& c : cases)
    {
        SCOPED_TRACE(c.mText);
        EXPECT_EQ(ReplaceConstantsInString(c.mText, kConstants), c.mExpected);
    }
}

std::string ErrorOf(const std::string& inText)
{
    try
    {
        ReplaceConstantsInString(inText, kConstants);
    }
    catch (const CException& inError)
    {
        return inError.what();
    }
    return "no error";
}

TEST(ConstantSubstitutionTest, ReportsUnclosedAndUnknownReferencesWithTheInputText)
{
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message begins with this text; what follows it is left open.
    EXPECT_EQ(ErrorOf("${A").rfind("Brackets mismatch in string: ${A", 0), 0u) << ErrorOf("${A");
    EXPECT_EQ(ErrorOf("x${A_${B}").rfind("Brackets mismatch in string: x${A_${B}", 0), 0u);
    EXPECT_EQ(ErrorOf("${Z}").rfind("In string \"${Z}\", constant not found: Z", 0), 0u);
    EXPECT_EQ(ErrorOf("${}").rfind("In string \"${}\", constant not found: ", 0), 0u);
    EXPECT_EQ(ErrorOf("a${A}${Q_${B}}").rfind("In string \"a${A}${Q_${B}}\", constant not found: Q_x", 0),
              0u);
}

TEST(ConstantSubstitutionTest, DeepNestingNeedsNoDeepCallStack)
{
    std::string text;
    // An expansion that called itself once per level would need 200000 nested calls here.
    const int depth = 200000;
    for (int i = 0; i < depth; ++i)
        text += "${";
    text += "E0";
    for (int i = 0; i < depth; ++i)
        text += "}";
    // Every level expands to the empty name except the innermost, so the outer ones fail.
    EXPECT_NE(ErrorOf(text).find("constant not found"), std::string::npos);
}

TEST(ConstantSubstitutionTest, ConstantValueOfWholeNamesAndExpressions)
{
    const ConstantTable width = {{"WIDTH", "10"}};
    EXPECT_EQ(GetConstantValue("WIDTH", width), "10");
    EXPECT_EQ(GetConstantValue("WIDTH*2", width), "10*2");
    EXPECT_EQ(GetConstantValue("HEIGHT", width), "HEIGHT");

    // Later names see the result of earlier ones; a result that is a name gives its value.
    const ConstantTable chained = {{"A", "B"}, {"B", "C"}, {"XA", "final"}};
    EXPECT_EQ(GetConstantValue("A+A", chained), "C+C");
    // XB first becomes XA, which is itself a whole name in the table and so gives its value.
    EXPECT_EQ(GetConstantValue("XB", {{"B", "A"}, {"XA", "final"}}), "final");
    EXPECT_EQ(GetConstantValue("", width), "");
}
// A text may grow to the bound and not past it, in both syntaxes; many references are
// replaced in one pass.
TEST(ConstantSubstitutionTest, ReplacedTextsStayWithinTheirBound)
{
    const ConstantTable five = {{"A", "xxxxx"}};
    // Two values of five bytes make exactly 10, so a limit of 10 is met and a limit of 9 is
    // exceeded.
    EXPECT_EQ(GetConstantValue("AA", five, 10), "xxxxxxxxxx");
    EXPECT_EQ(ReplaceConstantsInString("${A}${A}", five, 10), "xxxxxxxxxx");
    const auto refused = [](const auto& inCall)
    {
        try
        {
            inCall();
        }
        catch (const std::exception& inError)
        {
            return std::string(inError.what());
        }
        return std::string("accepted");
    };
    EXPECT_NE(refused([&] { GetConstantValue("AA", five, 9); })
                  .find("Text longer than 9 bytes once its constants are replaced"),
              std::string::npos);
    EXPECT_NE(refused([&] { ReplaceConstantsInString("${A}${A}", five, 9); })
                  .find("Text longer than 9 bytes once its constants are replaced"),
              std::string::npos);
    // A million references, each growing the text: replaced in one pass.
    std::string doubled;
    for (int i = 0; i < (1 << 20); ++i)
        doubled += "xy";
    // The result has 2097152 bytes, which the default limit has to admit.
    EXPECT_EQ(GetConstantValue(std::string(1u << 20, 'A'), {{"A", "xy"}}), doubled);
}
} // namespace
} // namespace Talvesk
