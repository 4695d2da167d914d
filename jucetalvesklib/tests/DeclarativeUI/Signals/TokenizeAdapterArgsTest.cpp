/*
 * Checks how an adapter argument list is split at commas into tokens, and which single error is
 * logged when the list is malformed. A table covers accepted and refused lists, and a second test
 * checks that the tokens point into the caller's own text, which must therefore outlive them.
 */
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/tests/DeclarativeUI/Signals/SignalsTestRig.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test
{
namespace
{
TEST(TokenizeAdapterArgsTest, SplitsWellFormedListsAndNamesTheFaultOfOthers)
{
    struct Case
    {
        std::string list;
        std::vector<std::string> tokens; // when accepted
        std::string error;               // the logged text, empty when accepted
    };
    // Single quotes and backticks protect commas, spaces and parentheses, but only when they open
    // a token: in "c'd" the quote is ordinary text. Double quotes protect nothing, so "a b" in
    // them breaks at the space. A tab is not treated as a space and stays in its token.
    const std::vector<Case> cases = {
        {"", {}, ""},
        {"   ", {}, ""},
        {"$1, 2", {"$1", "2"}, ""},
        {"  $1 ,  2  ", {"$1", "2"}, ""},
        {"'a, (b)'", {"'a, (b)'"}, ""},
        {"`it's`, 'say `x`'", {"`it's`", "'say `x`'"}, ""},
        {"\"a\"", {"\"a\""}, ""},
        {"\t1", {"\t1"}, ""},
        {"a\tb,c'd", {"a\tb", "c'd"}, ""},
        {"\"a b\"", {}, "Bad argument list: Name(\"a b\"): missing comma after \"a"},
        {"1 2", {}, "Bad argument list: Name(1 2): missing comma after 1"},
        {"'a'b", {}, "Bad argument list: Name('a'b): missing comma after 'a'"},
        {"1,,2", {}, "Bad argument list: Name(1,,2): missing argument before comma."},
        {",1", {}, "Bad argument list: Name(,1): missing argument before comma."},
        {" , 1", {}, "Bad argument list: Name( , 1): missing argument before comma."},
        {",,", {}, "Bad argument list: Name(,,): missing argument after last comma"},
        {"1,", {}, "Bad argument list: Name(1,): missing argument after last comma"},
        {"1,   ", {}, "Bad argument list: Name(1,): missing argument after last comma"},
        {"'abc", {}, "Bad argument list: Name('abc): mismatched ' quote."},
        {"1, '", {}, "Bad argument list: Name(1, '): mismatched ' quote."},
        {"`abc'", {}, "Bad argument list: Name(`abc'): mismatched ` quote."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("list [" + c.list + "]");
        LogRecorder log;
        // The call shortens the view it is given, so it gets a separate one and the case's text
        // stays whole.
        std::string_view list = c.list;
        std::vector<std::string_view> tokens;
        // "Name" does not affect the splitting; it only appears in the error text, as in
        // "Name(1,,2)".
        const bool accepted = SignalConnector::TokenizeAdapterArgs(list, tokens, "Name");
        EXPECT_EQ(accepted, c.error.empty());
        if (accepted)
        {
            // The views are copied into strings so that they compare by content with the expected
            // tokens.
            EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()), c.tokens);
            EXPECT_TRUE(log.Take().empty());
        }
        else
        {
            // Exactly one line is expected, even for ",,", which lacks more than one argument.
            EXPECT_EQ(log.Take(), (std::vector<Logged>{At("description", "error", c.error)}));
        }
    }
}

// Tokens are views into the caller's list, which loses its trailing spaces only.
TEST(TokenizeAdapterArgsTest, TokensViewTheListAndTheListLosesTrailingSpaces)
{
    const std::string text = " 7, 'x'   ";
    std::string_view list = text;
    std::vector<std::string_view> tokens;
    ASSERT_TRUE(SignalConnector::TokenizeAdapterArgs(list, tokens, "Name"));
    // The three trailing spaces are cut from the view, while the leading one stays.
    EXPECT_EQ(list, " 7, 'x'");
    ASSERT_EQ(tokens.size(), 2u);
    // The "7" sits at index 1 after the leading space, and the opening quote at index 4. Equal
    // addresses prove that nothing was copied.
    EXPECT_EQ(tokens[0].data(), text.data() + 1);
    EXPECT_EQ(tokens[1].data(), text.data() + 4);
    // The size is 3 because the quotes remain part of the token.
    EXPECT_EQ(tokens[1].size(), 3u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test
