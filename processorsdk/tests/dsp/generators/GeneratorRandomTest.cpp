#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Talvesk::dsp
{
namespace
{
// A skip lands where the same number of draws lands, from any state, for counts around the
// powers of two the jump is built from.
TEST(GeneratorsRandom, SkipLandsWhereTheDrawsLand)
{
    for (const uint32_t seed : {1u, 0x9E3779B9u, 0x80000000u, 0xFFFFFFFFu, 0x5EEDu})
        for (const uint64_t count :
             {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{31}, uint64_t{32},
              uint64_t{33}, uint64_t{512}, uint64_t{1000}, uint64_t{65537}})
        {
            XorShift32 drawn(seed);
            for (uint64_t i = 0; i < count; ++i)
                drawn.NextBits();
            XorShift32 skipped(seed);
            skipped.Skip(count);
            EXPECT_EQ(skipped.GetState(), drawn.GetState()) << "seed " << seed << ", " << count;
        }
}

// Counts too large to draw: two skips make the skip of their sum, in either order.
TEST(GeneratorsRandom, SkipsAddUp)
{
    const uint32_t seed = 0x12345678u;
    const uint64_t a = (uint64_t{1} << 40) + 12345;
    const uint64_t b = (uint64_t{1} << 63) + 7;
    const uint32_t sum = XorShift32::Advance(seed, a + b);
    EXPECT_EQ(XorShift32::Advance(XorShift32::Advance(seed, a), b), sum);
    EXPECT_EQ(XorShift32::Advance(XorShift32::Advance(seed, b), a), sum);
    // The period is 2^32 - 1.
    EXPECT_EQ(XorShift32::Advance(seed, 0xFFFFFFFFull), seed);
}
} // namespace
} // namespace Talvesk::dsp
