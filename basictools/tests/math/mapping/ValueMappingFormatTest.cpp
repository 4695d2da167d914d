// Value texts: rounding, the automatic precision table and the fine display of a mapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "basictools/math/mapping/ValueMapping.h"

namespace Talvesk::MappingTools
{
namespace
{
TEST(FormatParamValue, RoundsBeforePrintingWithFixedOrAutomaticPrecision)
{
    struct Case
    {
        float value;
        int32_t precision;
        const char* expected;
    };
    const Case cases[] = {
        {1.23456f, 2, "1.23"},
        {0.1234f, -1, "0.123"},
        {150.4f, -1, "150"},
        {0.0001f, -1, "0.00"},
        {-0.0000001f, 3, "0.000"},
        // The precision is chosen on the value before rounding.
        {99.96f, -1, "100.0"},
        {100.f, -1, "100"},
        // One row of the automatic table each.
        {0.5f, -1, "0.500"},
        {5.f, -1, "5.00"},
        {-50.f, -1, "-50.0"},
        {-1234.5f, -1, "-1235"},
        // Half away from zero, and never a negative zero.
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {-0.0004f, 3, "0.000"},
        {-0.f, 1, "0.0"},
        {12.f, 0, "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatParamValue(c.value, c.precision), c.expected)
            << c.value << " with precision " << c.precision;
}

TEST(FormatParamValue, TextsThatDoNotFitSixtyFourCharactersAreEmpty)
{
    EXPECT_EQ(FormatParamValue(1.f, 61), "1." + std::string(61, '0'));
    EXPECT_EQ(FormatParamValue(1.f, 62), "");
    EXPECT_EQ(FormatParamValue(std::numeric_limits<float>::max(), 30), "");
}

TEST(FormatParamValue, AutomaticPrecisionTable)
{
    struct Case
    {
        float value;
        int32_t decimals;
    };
    const Case cases[] = {{0.f, 2},    {0.0004f, 2}, {-0.0004f, 2}, {0.0006f, 3},
                          {0.999f, 3}, {1.f, 2},     {9.99f, 2},    {10.f, 1},
                          {-99.f, 1},  {100.f, 0},   {1e9f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AutomaticPrecision(c.value), c.decimals) << c.value;
}

TEST(ValueMappingFormat, ModesZeroOneAndTwo)
{
    struct Case
    {
        int32_t precision;
        int32_t fine;
        int32_t mode;
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {1, 3, 2, 1.5f, "1.5"},
        {1, 3, 2, 1.234f, "1.234"},
        {0, 2, 2, 1.f, "1"},
        {1, 3, 0, 1.234f, "1.2"},
        {1, 3, 1, 1.234f, "1.234"},
        // Any mode but 0 and 2 is the fine display.
        {1, 3, 7, 1.234f, "1.234"},
        {1, 3, -1, 1.234f, "1.234"},
        // Fine not above normal: the normal precision.
        {3, 1, 2, 1.23456f, "1.235"},
        {2, 2, 2, 1.5f, "1.50"},
        // Only as many zeros as the normal display would not show are dropped.
        {1, 3, 2, 2.f, "2.0"},
        {0, 3, 2, 12.f, "12"},
        {0, 3, 2, 12.5f, "12.500"},
        // Automatic precisions are resolved on the value: 2 decimals at 5.5.
        {-1, 3, 2, 5.5f, "5.50"},
        {-1, -1, 2, 5.5f, "5.50"},
    };
    for (const Case& c : cases)
    {
        ValueMapping mapping;
        mapping.SetPrecision(c.precision);
        mapping.SetFinePrecision(c.fine);
        EXPECT_EQ(mapping.FormatValue(c.value, c.mode), c.expected)
            << c.value << " precisions " << c.precision << "/" << c.fine << " mode " << c.mode;
    }
}
} // namespace
} // namespace Talvesk::MappingTools
