/*
 * Evaluates expression texts and compares the resulting double, or the text of the CException
 * thrown instead, with tables of expected values. Failing input passes through ErrorOf, which
 * turns the exception into a string without its source location, and then HeadOf, which keeps the
 * part in front of the quoted expression. The remainder, the expression and a caret line, is
 * compared separately. The tests share no state, and those that need variables build their own
 * tables.
 */
#include "basictools/math/expression/ArithmeticExpression.h"

#include "basictools/exception/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Talvesk::ArithmeticExpression;
using Talvesk::CException;
using Talvesk::ExpressionVariableHashMap;
using Talvesk::ExpressionVariableMap;

namespace
{
// The message of the exception thrown by evaluating inText, without the "(file:line)" suffix.
std::string ErrorOf(const std::string& inText, Talvesk::ExpressionVariables inVariables = {})
{
    try
    {
        ArithmeticExpression::Evaluate(inText, inVariables);
    }
    catch (const CException& e)
    {
        std::string text = e.what();
        // The last '(' is searched because the message quotes the expression, which may have
        // parentheses of its own, as in "(1 + 2".
        const size_t suffix = text.rfind('(');
        return suffix == std::string::npos ? text : text.substr(0, suffix);
    }
    // Reached only when Evaluate returned normally; HeadOf passes this text through whole, so a
    // missing error shows up as a readable mismatch.
    return "<no error>";
}

// First line of the formatted message.
std::string HeadOf(const std::string& inMessage)
{
    // Without the marker, find gives npos and substr returns the whole message.
    return inMessage.substr(0, inMessage.find(" in expression:\n"));
}

} // namespace

TEST(ArithmeticExpression, GrammarAndPrecedence)
{
    struct Case
    {
        const char* mText;
        double mExpected;
    };
    const Case cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"7 \\ 2", 3},
        {"-7 \\ 2", -4},
        {"7 % 4", 3},
        {"2 ^ 3", 8},
        {"5 m 3", 3},
        {"5 M 3", 5},
        {"2^3^2", 64},
        {"10 - 4 - 3", 3},
        {"8 / 4 / 2", 1},
        {"-2^2", 4},
        {"1 < 2 and 3 ge 3", 1},
        {"1 == 1 == 1", 1},
        {"! 0", 1},
        {"!2", 0},
        {"1 || 0 && 0", 1},
        {"0 or 0", 0},
        {"1 and 0", 0},
        {"1 && 1", 1},
        {"2 != 3", 1},
        {"2 ne 2", 0},
        {"2 eq 2", 1},
        {"3 <= 2", 0},
        {"3 > 2", 1},
        {"2 lt 3", 1},
        {"3 gt 3", 0},
        {"3 le 3", 1},
        {"1 2", 12},
        {"1 . 5", 1.5},
        {".25", 0.25},
        {"3 < = 3", 1},
        {"+ + 4", 4},
        {"- - 4", 4},
        {"count(a,b,c)", 3},
        {"count()", 0},
        {"count(x) + 1", 2},
        {"  7  ", 7},
        {"2 * -3", -6},
        {"!(1 - 1)", 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate(c.mText), c.mExpected) << c.mText;
}

TEST(ArithmeticExpression, TruthIsExactlyZeroOrOne)
{
    // EXPECT_EQ demands exactly 1.0: the result is not the operand itself (-5), and 0.5 counts as
    // true rather than being truncated to 0.
    EXPECT_EQ(ArithmeticExpression::Evaluate("-5 or 0"), 1.0);
    EXPECT_EQ(ArithmeticExpression::Evaluate("0.5 and 2"), 1.0);
    // NaN counts as false, and compares equal to itself (neither less nor greater).
    EXPECT_EQ(ArithmeticExpression::Evaluate("!(0/0)"), 1.0);
    // A plain C++ comparison of two NaNs with == is false, so replacing the evaluator's equality
    // with it would break this line.
    EXPECT_EQ(ArithmeticExpression::Evaluate("0/0 == 0/0"), 1.0);
}

TEST(ArithmeticExpression, IeeeResultsAreNotErrors)
{
    EXPECT_TRUE(std::isinf(ArithmeticExpression::Evaluate("1 / 0")));
    EXPECT_TRUE(std::isnan(ArithmeticExpression::Evaluate("1 % 0")));
    // A negative base with a fractional exponent has no real result, so NaN comes back and no
    // exception is thrown.
    EXPECT_TRUE(std::isnan(ArithmeticExpression::Evaluate("(0-8) ^ 0.5")));
}

TEST(ArithmeticExpression, VariablesFromEitherTableType)
{
    // Both tables need the same entries, since one set of expectations runs over each of them.
    const ExpressionVariableMap ordered{{"WIDTH", 800}, {"A_x", 3}, {"pos.x", 2}};
    const ExpressionVariableHashMap hashed{{"WIDTH", 800}, {"A_x", 3}, {"pos.x", 2}};
    for (Talvesk::ExpressionVariables table :
         {Talvesk::ExpressionVariables(ordered), Talvesk::ExpressionVariables(hashed)})
    {
        EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate("${WIDTH} / 2", table), 400);
        EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate("WIDTH*2", table), 1600);
        // '.' and '_' are part of a name: 2 + 3 = 5.
        EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate("pos.x + A_x", table), 5);
    }
}

TEST(ArithmeticExpression, BracedGroupsStayInsideNames)
{
    const ExpressionVariableMap table{{"A_${I}", 7}, {"B{x}", 9}, {"C$d}", 4}};
    EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate("A_${I} + 1", table), 8);
    EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate("B{x}*2", table), 18);
    EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate("C$d}", table), 4);
}

TEST(ArithmeticExpression, ErrorTextsAndCaret)
{
    struct Case
    {
        const char* mText;
        std::string mHead;
        // Column of the '^', counted from 0; it equals the text length when the error is at the
        // end, as 3 for "2 *".
        size_t mCaret;
    };
    // An unknown operator is quoted with up to two characters, so a blank can be part of it ('o
    // '). Only a space counts as blank: the tab in row "1\t+ 2" is an error at column 1. There is
    // no exponent notation, so the 'e' of "1e3" is read as an operator. In "count(a,(b),c)" the
    // first ')' already ends the call, which puts the caret on the comma at column 11.
    const Case cases[] = {
        {"2 *", "Unexpected end", 3},
        {"1.2.3", "Unknown character or missing operator", 3},
        {"2 o 3", "Unknown operator 'o ', did you mean 'or' ?", 4},
        {"2 lx 3", "Unknown operator 'lx', did you mean 'lt' or 'le' ?", 3},
        {"2 gz 3", "Unknown operator 'gz', did you mean 'gt' or 'ge' ?", 3},
        {"2 l", "Unknown operator 'l', did you mean 'lt' or 'le' ?", 3},
        {"(1 + 2", "Mismatched parentheses", 6},
        {"count(a,(b),c)", "Unknown character or missing operator", 11},
        {"count(a", "Mismatched parentheses for count().", 6},
        {"1\t+ 2", "Unknown character or missing operator", 1},
        {"1e3", "Unknown operator 'e', did you mean 'eq' ?", 2},
        {"2 & 3", "Unknown operator '& ', did you mean '&&' ?", 4},
        {"2 | 3", "Unknown operator '| ', did you mean '||' ?", 4},
        {"2 = 3", "Unknown operator '= ', did you mean '==' ?", 4},
        {"2 nx", "Unknown operator 'n', did you mean 'ne' ?", 3},
        {"x", "Unknown constant: x", 0},
        {"1 + ${NOPE}", "Unknown constant: NOPE", 4},
        {"* 2", "Missing operand", 0},
        {"()", "Missing operand", 1},
        {"", "Unexpected end", 0},
    };
    for (const Case& c : cases)
    {
        const std::string message = ErrorOf(c.mText);
        EXPECT_EQ(HeadOf(message), c.mHead) << c.mText;
        // For "2 *" the rest must be " in expression:", the line "2 *" and a line of three blanks
        // and '^'.
        EXPECT_EQ(message.substr(message.find(" in expression:\n")),
                  std::string(" in expression:\n") + c.mText + "\n" + std::string(c.mCaret, ' ') +
                      "^\n")
            << c.mText;
    }
}

TEST(ArithmeticExpression, DeepNestingIsRefusedNotOverflowed)
{
    // The limit is inclusive: exactly this many parentheses still evaluate.
    const int depth = ArithmeticExpression::kMaxNestingDepth;
    const std::string fits = std::string(depth, '(') + "1" + std::string(depth, ')');
    EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate(fits), 1);

    for (char opener : {'(', '-', '!'})
    {
        // Parentheses, minus and '!' each add a level. The '(' text is never closed, so the depth
        // error must also come before any complaint about parentheses.
        const std::string deep(200000, opener);
        EXPECT_EQ(HeadOf(ErrorOf(deep + "1")), "Expression nested too deeply") << opener;
    }
    // A long flat chain is not nesting.
    std::string flat = "1";
    for (int i = 0; i < 100000; ++i)
        flat += "+1";
    EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate(flat), 100001);
    // Unlike '-' and '!', a leading '+' adds no level, however many there are.
    EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate(std::string(100000, '+') + "3"), 3);
}
