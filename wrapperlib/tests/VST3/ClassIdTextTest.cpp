#include "wrapperlib/src/VST3/ClassIdText.h"

#include "constants/ControllerCoreConstants.h"
#include "wrapperlib/src/VST3/sdkgap/INKSHost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Talvesk::WrapperLib
{
TEST(ClassIdText, FirstWordsAreReadInMachineByteOrder)
{
    Steinberg::TUID id;
    std::memcpy(id, "dbnGXOTEKLV3Proc", 16);
    // "dbnG" read as a little-endian 32-bit number, "XO" and "TE" as 16-bit numbers, then the
    // remaining eight bytes one by one.
    EXPECT_EQ(ClassIdToText(id), "476E62644F5845544B4C563350726F63");
}

TEST(ClassIdText, TextRoundTripsThroughTheIdentifier)
{
    const std::string text = "0123456789ABCDEFFEDCBA9876543210";
    Steinberg::TUID id;
    ASSERT_TRUE(ClassIdFromText(text, id));
    EXPECT_EQ(ClassIdToText(id), text);
    // Lower-case digits are read as well and printed upper-case.
    ASSERT_TRUE(ClassIdFromText("0123456789abcdeffedcba9876543210", id));
    EXPECT_EQ(ClassIdToText(id), text);
}

TEST(ClassIdText, MalformedTextLeavesAnAllZeroIdentifier)
{
    const Steinberg::TUID zero = {};
    for (const std::string& text : {std::string(), std::string(31, 'A'), std::string(33, 'A'),
                                    std::string("0123456789ABCDEFFEDCBA987654321G"),
                                    std::string("0123 456789ABCDEFFEDCBA98765432")})
    {
        Steinberg::TUID id;
        std::memset(id, 0x55, sizeof(id));
        EXPECT_FALSE(ClassIdFromText(text, id)) << '"' << text << '"';
        EXPECT_EQ(std::memcmp(id, zero, sizeof(id)), 0) << '"' << text << '"';
    }
}

TEST(ClassIdText, Vst2EditionDigitsFollowTheHostsDerivation)
{
    struct Case
    {
        const char* mName;
        std::uint32_t mId;
        const char* mDigits;
    };
    const Case cases[] = {
        // "VST", the unique id, then the nine characters of the lower-cased name.
        {"Kelvane V", 0x4B4C564E, "5653544B4C564E6B656C76616E652076"},
        // A short name is padded with 00 pairs up to nine characters.
        {"Abcd", 0x4B4C564E, "5653544B4C564E616263640000000000"},
        {"", 0x00000001,
         "56535400000001"
         "000000000000000000"},
        // Only the first nine characters count.
        {"ABCDEFGHIJKL", 0xFFFFFFFF, "565354FFFFFFFF616263646566676869"},
    };
    for (const Case& c : cases)
    {
        const std::string digits = Vst2EditionIdDigits(c.mName, c.mId);
        EXPECT_EQ(digits.size(), 32u);
        EXPECT_EQ(digits, c.mDigits) << c.mName;
    }
}

TEST(ClassIdText, Vst2EditionIdentifierPrintsAsItsDigits)
{
    Steinberg::TUID id;
    Vst2EditionClassId("Kelvane V", 0x4B4C564E, id);
    EXPECT_EQ(ClassIdToText(id), "5653544B4C564E6B656C76616E652076");
    // The words are stored in machine byte order: "VST" and the first id byte form the
    // first 32-bit number.
    const std::uint32_t expectedFirst = 0x5653544B;
    std::uint32_t first = 0;
    std::memcpy(&first, id, 4);
    EXPECT_EQ(first, expectedFirst);
}
// The host extension that NKS hosts offer is queried under the identifier the protocol
// publishes: the same four words, laid out as this platform's SDK lays any identifier out.
TEST(ClassIdText, TheHostExtensionIdentifierIsTheProtocolsOne)
{
    const Steinberg::FUID expected(0x66CE0222u, 0xEF124867u, 0xA29B88E1u, 0xF6565E61u);
    EXPECT_TRUE(nks::INKSHost::iid == expected);
    const auto words = ControllerCoreConstants::InterfaceIdWords(
        ControllerCoreConstants::kHostExtensionInterfaceId);
    EXPECT_TRUE(Steinberg::FUID(words[0], words[1], words[2], words[3]) == nks::INKSHost::iid);
    // An identifier that differs in its last byte alone is another interface.
    const Steinberg::FUID other(0x66CE0222u, 0xEF124867u, 0xA29B88E1u, 0xF6565E60u);
    EXPECT_FALSE(nks::INKSHost::iid == other);
}
} // namespace Talvesk::WrapperLib
