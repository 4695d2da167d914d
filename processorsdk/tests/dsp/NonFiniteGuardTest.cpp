// The guard's finiteness test on its edges: the largest finite values and denormals pass, every
// infinity and NaN (whatever its sign or payload) silences the block, wherever it sits (in a
// group of four or in the block's tail).
#include "processorsdk/tools/dsp/NonFiniteGuard.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
TEST(NonFiniteGuard, FiniteEdgesPassAndEveryNonFiniteValueSilencesTheBlock)
{
    using Limits = std::numeric_limits<float>;
    const struct
    {
        float value;
        bool finite;
    } cases[] = {
        {Limits::max(), true},
        {-Limits::max(), true},
        {Limits::denorm_min(), true},
        {-0.0f, true},
        {Limits::infinity(), false},
        {-Limits::infinity(), false},
        {Limits::quiet_NaN(), false},
        {std::bit_cast<float>(0xFF800001u), false}, // negative signalling NaN
        {std::bit_cast<float>(0x7FFFFFFFu), false},
    };
    for (const auto& c : cases)
        for (const uint32_t position : {0u, 37u, 129u})
        {
            SCOPED_TRACE(::testing::Message() << c.value << " at " << position);
            NonFiniteGuard guard;
            std::vector<float> left(130, 0.25f);
            std::vector<float> right(130, -0.25f);
            right[position] = c.value;
            float* channels[2] = {left.data(), right.data()};
            EXPECT_EQ(guard.Check(channels, 2, 130), c.finite);
            EXPECT_EQ(guard.TakeCount(), c.finite ? 0u : 1u);
            EXPECT_EQ(left[5], c.finite ? 0.25f : 0.0f);
            EXPECT_EQ(right[position] == c.value || std::isnan(right[position]), c.finite);
        }
}
} // namespace
} // namespace Talvesk::dsp
