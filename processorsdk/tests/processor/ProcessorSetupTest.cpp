// Sample-rate range and block-size rule.
#include "processorsdk/tools/processor/ProcessorSetup.h"
#include "testsupport/engine/ProbeEngine.h"

#include <gtest/gtest.h>

#include <limits>

namespace Talvesk::Processor
{
namespace
{
TEST(ProcessorSetup, BlockSizeTable)
{
    // Rates outside 44100 to 192000 take the block size of the nearer limit, so 22050 gives 44 and
    // 384000 gives 192. NaN lands on the upper limit, which keeps the result a usable multiple of
    // four even for bad input.
    const struct
    {
        float rate;
        uint32_t block;
    } cases[] = {
        {44100.0f, 44},
        {48000.0f, 48},
        {88200.0f, 88},
        {96000.0f, 96},
        {176400.0f, 176},
        {192000.0f, 192},
        {22050.0f, 44},
        {8000.0f, 44},
        {384000.0f, 192},
        {0.0f, 44},
        {-1.0f, 44},
        {std::numeric_limits<float>::quiet_NaN(), 192},
        {std::numeric_limits<float>::infinity(), 192},
        {-std::numeric_limits<float>::infinity(), 44},
    };
    Talvesk::Processor::Test::StandInProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(BlockSizeForSampleRate(c.rate), c.block);
        // The processor has to agree with the free function, or a host and an engine could work
        // with different block lengths.
        EXPECT_EQ(processor.GetBlockSize(c.rate), c.block);
        EXPECT_EQ(c.block % 4, 0u);
    }
}

TEST(ProcessorSetup, BlockIsTheMultipleOfFourNearestToOneMillisecondAt44k)
{
    // Multiples of four lie 4 apart, so the nearest is at most 2 away. The third rate, 46094,
    // shows how tight this is: exact is about 45.99, the block is 44 and the distance 1.99.
    for (float rate = 44100.0f; rate <= 192000.0f; rate += 997.0f)
    {
        const uint32_t block = BlockSizeForSampleRate(rate);
        const double exact = static_cast<double>(rate) * 44.0 / 44100.0;
        EXPECT_LE(std::abs(block - exact), 2.0) << rate;
    }
}

TEST(ProcessorSetup, SupportedRatesAndClamp)
{
    EXPECT_TRUE(IsSupportedSampleRate(44100.0f));
    EXPECT_TRUE(IsSupportedSampleRate(192000.0f));
    EXPECT_FALSE(IsSupportedSampleRate(44099.5f));
    EXPECT_FALSE(IsSupportedSampleRate(192000.5f));
    EXPECT_FALSE(IsSupportedSampleRate(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(ClampSampleRate(10.0f), 44100.0f);
    EXPECT_FLOAT_EQ(ClampSampleRate(1e9f), 192000.0f);
    // NaN goes to the upper limit here too, matching its block size of 192 in the table.
    EXPECT_FLOAT_EQ(ClampSampleRate(std::numeric_limits<float>::quiet_NaN()), 192000.0f);
    EXPECT_FLOAT_EQ(ClampSampleRate(50000.0f), 50000.0f);
}
} // namespace
} // namespace Talvesk::Processor
