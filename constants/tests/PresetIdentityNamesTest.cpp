// The "Characteristics" value and the decimal metadata of a preset identity, including values
// from imported files that the format cannot hold.
#include "constants/PresetIdentityNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Talvesk::PresetIdentityNames;

TEST(CharacteristicsCodecTest, EncodesTypesInNameOrder)
{
    struct Case
    {
        const char* mName;
        CharacteristicsMap mInput;
        std::string mText;
        std::size_t mErrors;
    };
    const Case cases[] = {
        {"empty", {}, "", 0},
        {"type without values", {{"Genres", {}}}, "Genres,;", 0},
        {"values joined", {{"Styles", {"Dark", "Warm"}}}, "Styles,Dark|Warm;", 0},
        {"ascending type names",
         {{"Styles", {"Dark"}}, {"Genres", {"Ambient", "Techno"}}, {"Characteristics", {"Lo-Fi"}}},
         "Characteristics,Lo-Fi;Genres,Ambient|Techno;Styles,Dark;",
         0},
        {"value with separators refused",
         {{"Styles", {"Dark", "Hard;Soft", "a,b", "x|y", "Warm"}}},
         "Styles,Dark|Warm;",
         3},
        {"empty value refused", {{"Styles", {"", "Warm"}}}, "Styles,Warm;", 1},
        {"type with separator refused",
         {{"Bad;Type", {"x"}}, {"Genres", {"Pop"}}, {"", {"y"}}},
         "Genres,Pop;",
         2},
    };
    for (const auto& c : cases)
    {
        const auto encoded = EncodeCharacteristics(c.mInput);
        EXPECT_EQ(encoded.mText, c.mText) << c.mName;
        EXPECT_EQ(encoded.mErrors.size(), c.mErrors) << c.mName;
    }
}

TEST(CharacteristicsCodecTest, DecodesWithoutMisSplitting)
{
    struct Case
    {
        const char* mName;
        const char* mText;
        CharacteristicsMap mExpected;
        std::size_t mErrors;
    };
    const Case cases[] = {
        {"empty", "", {}, 0},
        {"type without values", "Genres,;", {{"Genres", {}}}, 0},
        {"type without comma", "Genres;", {{"Genres", {}}}, 0},
        {"no final semicolon", "Styles,Dark|Warm", {{"Styles", {"Dark", "Warm"}}}, 0},
        {"several types",
         "Genres,Pop;Styles,Dark;",
         {{"Genres", {"Pop"}}, {"Styles", {"Dark"}}},
         0},
        {"empty pieces", ";;Genres,Pop;;", {{"Genres", {"Pop"}}}, 0},
        {"empty values dropped", "Styles,|Dark||Warm|", {{"Styles", {"Dark", "Warm"}}}, 0},
        // An unescaped comma inside a value cannot be read back: the entry is skipped, not
        // cut into a wrong type or value.
        {"second comma", "Styles,Hard,Soft|Dark;Genres,Pop;", {{"Genres", {"Pop"}}}, 1},
        {"empty type name", ",Dark;Genres,Pop;", {{"Genres", {"Pop"}}}, 1},
        {"type given twice", "Genres,Pop;Genres,Rock;", {{"Genres", {"Pop"}}}, 1},
        {"only separators", ",;|;", {}, 2},
    };
    for (const auto& c : cases)
    {
        const auto decoded = DecodeCharacteristics(c.mText);
        EXPECT_EQ(decoded.mCharacteristics, c.mExpected) << c.mName;
        EXPECT_EQ(decoded.mErrors.size(), c.mErrors) << c.mName;
    }
}

TEST(CharacteristicsCodecTest, WhatIsWrittenReadsBack)
{
    const CharacteristicsMap input = {{"Characteristics", {"Bright", "Lo-Fi", "Stereo Wide"}},
                                      {"Genres", {}},
                                      {"Styles", {"Dark & Deep", "70's (Retro)"}}};
    const auto encoded = EncodeCharacteristics(input);
    ASSERT_TRUE(encoded.mErrors.empty());
    const auto decoded = DecodeCharacteristics(encoded.mText);
    EXPECT_TRUE(decoded.mErrors.empty());
    EXPECT_EQ(decoded.mCharacteristics, input);
}

TEST(DecimalMetadataTest, MalformedOrOverflowingValuesAreErrorsNotExceptions)
{
    struct Case
    {
        const char* mText;
        bool mAccepted;
        int32_t mValue;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-1", true, -1},
        {"+7", true, 7},
        {"007", true, 7},
        {"2147483647", true, std::numeric_limits<int32_t>::max()},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"+-1", false, 0},
        {"--1", false, 0},
        {" 12", false, 0},
        {"12 ", false, 0},
        {"12abc", false, 0},
        {"0x10", false, 0},
        {"1e3", false, 0},
        {"3.5", false, 0},
    };
    for (const auto& c : cases)
    {
        int32_t value = 12345;
        std::string error;
        EXPECT_NO_THROW(
            EXPECT_EQ(ParseDecimalMetadata(kPlaylistPresetKey, c.mText, value, error), c.mAccepted)
            << "'" << c.mText << "'");
        if (c.mAccepted)
        {
            EXPECT_EQ(value, c.mValue) << c.mText;
        }
        else
        {
            EXPECT_EQ(value, 12345) << "unchanged on error: " << c.mText;
            EXPECT_NE(error.find("PlaylistPreset"), std::string::npos) << error;
        }
    }

    // Wider entries keep their own range.
    int64_t wide = 0;
    std::string error;
    EXPECT_TRUE(ParseDecimalMetadata(kSampleDurationKey, "4294967296", 0,
                                     std::numeric_limits<int64_t>::max(), wide, error));
    EXPECT_EQ(wide, 4294967296LL);
    EXPECT_FALSE(ParseDecimalMetadata(kSampleDurationKey, "-5", 0,
                                      std::numeric_limits<int64_t>::max(), wide, error));
    EXPECT_FALSE(ParseDecimalMetadata(kSampleDurationKey, "9223372036854775808", 0,
                                      std::numeric_limits<int64_t>::max(), wide, error));
}

TEST(PresetIdentityKeysTest, EveryKeyButSampleDurationIsRemovedWhenUnset)
{
    const std::vector<std::string_view> expected = {"Tags",
                                                    "PlaylistPreset",
                                                    "OriginalPackName",
                                                    "OriginalPresetName",
                                                    "OriginalFactory",
                                                    "InstrumentPart1",
                                                    "InstrumentPart2",
                                                    "InstrumentPart1VariationIdx",
                                                    "InstrumentPart2VariationIdx",
                                                    "InstVersionPart1",
                                                    "InstVersionPart2",
                                                    "SVVersionFirst",
                                                    "SVVersionLast",
                                                    "Artist",
                                                    "Type",
                                                    "Subtype",
                                                    "Characteristics",
                                                    "HardwareVersion",
                                                    "IsInitPreset"};
    EXPECT_EQ(std::vector<std::string_view>(kMetadataKeysRemovedWhenUnset.begin(),
                                            kMetadataKeysRemovedWhenUnset.end()),
              expected);
    EXPECT_EQ(kModifiedPresetMarker, "*");
    EXPECT_EQ(kCharacteristicsTypeEnd, ';');
    EXPECT_EQ(kCharacteristicsNameSeparator, ',');
    EXPECT_EQ(kCharacteristicsValueSeparator, '|');
}
} // namespace
