/*
 * Checks case folding of UTF-8 text and the comparison that ignores case. Folding may change the
 * length of a text and must not depend on the process locale, which the second test switches while
 * comparing. Both tests run over tables of byte strings, with some letters spelled as escapes so
 * that the exact bytes are visible.
 */
#include "basictools/text/CaseFolding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace Talvesk
{
namespace
{
// Unicode's default full case folding of the UTF-8 bytes.
TEST(CaseFoldingTest, FoldsAsUnicodeDefaultFolding)
{
    struct Case
    {
        const char* mName;
        std::string mText;
        std::string mFolded;
    };
    // Lengths may change either way: the three bytes of the Kelvin sign become one, and the two
    // bytes of CE 90 become six. In the ill-formed case B is written as \x42 because a hex escape
    // takes in all hex digits after it, so \xFFB would be read as a single escape.
    const Case cases[] = {
        {"ASCII letters only", "Knob_2.PNG", "knob_2.png"},
        {"sharp s expands", "Stra\u00DFe", "strasse"},
        {"capital sharp s", "\xE1\xBA\x9E", "ss"},
        {"final sigma as sigma", "\xCE\xA3\xCE\x91\xCF\x82", "\xCF\x83\xCE\xB1\xCF\x83"},
        {"Kelvin sign to ASCII", "\xE2\x84\xAA", "k"},
        {"long s to ASCII", "\xC5\xBF", "s"},
        {"title-case digraph", "\xC7\x85", "\xC7\x86"},
        {"dotted capital I is not Turkic", "\xC4\xB0", "i\xCC\x87"},
        {"ligature expands", "\xEF\xAC\x81", "fi"},
        {"triple expansion", "\xCE\x90", "\xCE\xB9\xCC\x88\xCC\x81"},
        {"ill-formed bytes kept", "A\xFF\x42\xE2\x82", "a\xFF\x62\xE2\x82"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
    {
        const std::optional<std::string> folded = FoldCaseUtf8(c.mText);
        ASSERT_TRUE(folded.has_value()) << c.mName;
        EXPECT_EQ(*folded, c.mFolded) << c.mName;
    }
}

TEST(CaseFoldingTest, ComparesWithoutCaseInAnyProcessLocale)
{
    struct Case
    {
        const char* mA;
        const char* mB;
        bool mEqual;
    };
    const Case cases[] = {
        {"Images", "images", true},
        {"Images", "Image", false},
        {"knob.png", "knob.pnh", false},
        {"STRASSE", "Stra\u00DFe", true},
        {"\u212Anob", "KNOB", true},                      // ASCII on one side only
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", true}, // É and é
        {"\xC3\xA9", "e", false},                         // no accent stripping
        {"I", "\xC4\xB1", false},                         // dotless i is its own letter
        {"a\xFF", "A\xFE", false},
    };
    // The copy is needed because a later setlocale call may overwrite the text behind the returned
    // pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "tr_TR.UTF-8"})
    {
        std::setlocale(LC_ALL, locale); // may be missing: the C locale stays
        for (const Case& c : cases)
        {
            // Both orders are checked, since a pair may have plain ASCII on one side only.
            EXPECT_EQ(EqualIgnoringCaseUtf8(c.mA, c.mB), c.mEqual) << c.mA << " / " << c.mB;
            EXPECT_EQ(EqualIgnoringCaseUtf8(c.mB, c.mA), c.mEqual) << c.mB << " / " << c.mA;
        }
    }
    // The locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    std::setlocale(LC_ALL, previous.c_str());
}
} // namespace
} // namespace Talvesk
