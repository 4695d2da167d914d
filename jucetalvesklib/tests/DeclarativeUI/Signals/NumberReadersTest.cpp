/*
 * Feeds strings straight to the int, float and double readers, with no signal or slot involved.
 * One test pins which leading part of a text counts as the number, one pins the exception type and
 * text of failures, and one repeats some readings under a comma-decimal locale. The tests share no
 * state and can run in any order.
 */
#include "jucetalvesklib/src/DeclarativeUI/Signals/NumberReaders.h"

#include "testsupport/src/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
TEST(NumberReadersTest, ReadTheLeadingNumberAsTheStandardConversionsDo)
{
    // Leading whitespace is skipped and reading stops at the first character that cannot extend
    // the number, so the trailing x is ignored.
    EXPECT_EQ(ReadIntLikeStoi("  \n\t42x"), 42);
    EXPECT_EQ(ReadIntLikeStoi("-0"), 0);
    EXPECT_EQ(ReadIntLikeStoi("2147483647"), 2147483647);
    EXPECT_EQ(ReadIntLikeStoi("007"), 7);
    EXPECT_FLOAT_EQ(ReadFloatLikeStof(" -1.5e2f"), -150.0f);
    EXPECT_FLOAT_EQ(ReadFloatLikeStof("0x1p3"), 8.0f);
    EXPECT_DOUBLE_EQ(ReadDoubleLikeStod("+2.5e-1s"), 0.25);
    EXPECT_DOUBLE_EQ(ReadDoubleLikeStod("-0x8"), -8.0);
    // No hex digit follows the x, so the number ends after the 0 and the result is 0 instead of an
    // exception.
    EXPECT_DOUBLE_EQ(ReadDoubleLikeStod("0xg"), 0.0);
    EXPECT_DOUBLE_EQ(ReadDoubleLikeStod("5."), 5.0);
}

// The exception types and texts are those of the standard conversions on every platform.
TEST(NumberReadersTest, FailuresCarryTheStandardTexts)
{
    struct Case
    {
        std::function<void()> read;
        // Picks the handler that must run below: true for std::out_of_range, false for
        // std::invalid_argument.
        bool outOfRange;
        const char* text;
    };
    const std::vector<Case> cases = {
        {[] { ReadIntLikeStoi(""); }, false, "invalid stoi argument"},
        {[] { ReadIntLikeStoi("-"); }, false, "invalid stoi argument"},
        {[] { ReadIntLikeStoi("- 5"); }, false, "invalid stoi argument"},
        {[] { ReadIntLikeStoi("x1"); }, false, "invalid stoi argument"},
        {[] { ReadIntLikeStoi("-2147483649"); }, true, "stoi argument out of range"},
        {[] { ReadFloatLikeStof("."); }, false, "invalid stof argument"},
        {[] { ReadFloatLikeStof("+-1"); }, false, "invalid stof argument"},
        {[] { ReadFloatLikeStof("-1e39"); }, true, "stof argument out of range"},
        {[] { ReadDoubleLikeStod("  "); }, false, "invalid stod argument"},
        {[] { ReadDoubleLikeStod("1e999"); }, true, "stod argument out of range"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        try
        {
            cases[i].read();
            // Reached only when the read returned. The other checks sit in the handlers, so
            // without this line a missing exception would pass unnoticed.
            ADD_FAILURE() << "case " << i << " did not throw";
        }
        catch (const std::out_of_range& inError)
        {
            EXPECT_TRUE(cases[i].outOfRange) << i;
            EXPECT_STREQ(inError.what(), cases[i].text) << i;
        }
        catch (const std::invalid_argument& inError)
        {
            EXPECT_FALSE(cases[i].outOfRange) << i;
            EXPECT_STREQ(inError.what(), cases[i].text) << i;
        }
    }
}

// A host in a comma-decimal locale changes nothing: the point stays the decimal mark.
TEST(NumberReadersTest, TheHostLocaleDoesNotChangeTheReading)
{
    Talvesk::Test::ScopedCommaDecimalLocale locale;
    // If the locale did not take effect, the readings below would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(Talvesk::Test::ScopedCommaDecimalLocale::IsActive());
    EXPECT_DOUBLE_EQ(ReadDoubleLikeStod("0.5"), 0.5);
    EXPECT_FLOAT_EQ(ReadFloatLikeStof("0.25"), 0.25f);
    // The comma ends the number, leaving 0; a reading that followed the locale would give 0.5.
    EXPECT_DOUBLE_EQ(ReadDoubleLikeStod("0,5"), 0.0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
