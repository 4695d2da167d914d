// Names typed by users or carried in imported files: which characters pass, where the first
// bad one sits, and which names the operating systems reserve.
#include <gtest/gtest.h>

#include <string>

#include "constants/ReservedDeviceNames.h"
#include "constants/SharedNameConstants.h"

namespace
{
using namespace Talvesk;
using SharedNameConstants::FindFirstInvalidCharacter;
using SharedNameConstants::kNameCharacters;
using SharedNameConstants::kTextPunctuation;

// The search returns npos when it finds no bad character, so npos here means valid, which includes
// the empty text.
constexpr std::size_t kValid = std::string::npos;

TEST(NameValidationTest, FirstInvalidCharacterOfNamesAndFreeTexts)
{
    // The free-text set contains the whole name set, so a text valid as a name is also valid as
    // free text, and its first bad position can only stay or move back.
    const std::string freeText = std::string(kNameCharacters) + std::string(kTextPunctuation);
    struct Case
    {
        std::string mText;
        std::size_t mInName;     // position against the name set
        std::size_t mInFreeText; // position against name set + punctuation
    };
    // Positions are byte offsets from 0: in "Bass/Lead" the slash is at 4, and free text allows
    // it. The text with an embedded NUL is built with its length of 8, as the constructor would
    // otherwise stop after "nul".
    const Case cases[] = {
        {"Warm Pad 2", kValid, kValid},
        {"._- (){}[]&'", kValid, kValid},
        {"", kValid, kValid},
        {"Bass/Lead", 4, kValid},
        {"A+B", 1, kValid},
        {"Why?#", 3, kValid},
        {"back\\slash \"quoted\"", 4, kValid},
        {"semi;colon,comma", 4, kValid},
        {"tab\there", 3, 3},
        {"caf\xC3\xA9", 3, 3}, // UTF-8: no byte above 0x7F is in a set
        {"pipe|bar", 4, 4},
        {"per%cent", 3, 3},
        {std::string("nul\0byte", 8), 3, 3},
        {"..\\..\\evil", 2, kValid},
        {"line\nbreak", 4, 4},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FindFirstInvalidCharacter(c.mText, kNameCharacters), c.mInName) << c.mText;
        EXPECT_EQ(FindFirstInvalidCharacter(c.mText, freeText), c.mInFreeText) << c.mText;
        EXPECT_EQ(SharedNameConstants::HasOnlyCharacters(c.mText, kNameCharacters),
                  c.mInName == kValid);
    }
    // Pins the combined size, so a character added to or removed from either set shows up here.
    EXPECT_EQ(freeText.size(), 87u);
}

TEST(NameValidationTest, ReservedDeviceNamesMatchWholeNamesInAnyCase)
{
    struct Case
    {
        const char* mName;
        bool mReserved;
    };
    // COM and LPT are reserved only with one digit from 1 to 9. The whole text is compared, so an
    // extension or a blank at either end makes it another name.
    const Case cases[] = {
        {"CON", true},   {"con", true},      {"Con", true},
        {"prn", true},   {"aux", true},      {"NUL", true},
        {"COM1", true},  {"com9", true},     {"lpt9", true},
        {"LPT5", true},  {"CON.txt", false}, {"COM10", false},
        {"COM0", false}, {"LPT0", false},    {"CONSOLE", false},
        {" CON", false}, {"CON ", false},    {"", false},
        {"COM", false},  {"LPT", false},     {"\xEF\xBC\xA3ON", false}, // full-width C
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReservedDeviceNames::IsReservedDeviceName(c.mName), c.mReserved) << c.mName;
    for (const auto name : ReservedDeviceNames::kReservedDeviceNames)
        for (const char c : name)
            EXPECT_FALSE(c >= 'a' && c <= 'z') << name;
}
} // namespace
