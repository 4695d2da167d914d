/*
 * Checks how a stepping button picks the next of a parameter's discrete values, with plain calls
 * that need neither a widget nor a controller. A normalized value goes into GetParamValueForState
 * and the value to write comes back; index i of n values is i / (n - 1). Configure has to run
 * first, since it supplies the count, step, wrapping and skipped values, and it throws on a setup
 * that cannot work. Single steps are tested first, then chains that feed each result into the next
 * call, then the refusals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/buttons/WithParamIncrement.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
TEST(WithParamIncrementTest, NextValuesWrapClampAndSkip)
{
    struct Case
    {
        int32_t mCount;
        int32_t mStep;
        bool mWrap;
        std::vector<int32_t> mSkipped;
        float mFrom;
        float mNext;
    };
    const float third = 1.0f / 3.0f;
    // With four values, a step of 5 from index 0 gives 5 mod 4 = 1, so 1/3. A step of -6 has to
    // land on 2, so 2/3, although -6 % 4 is -2 in C++. With a single value n - 1 is 0, so the
    // result must not come from a division by it.
    const Case cases[] = {
        {4, 1, true, {}, 1.0f, 0.0f},
        {4, 1, false, {}, 1.0f, 1.0f},
        {4, -1, true, {}, 0.0f, 1.0f},
        {4, 1, true, {1}, 0.0f, 2.0f * third},
        {4, -1, true, {0}, third, 1.0f},
        // Without wrap the range ends at the last allowed value.
        {4, 1, false, {3}, 2.0f * third, 2.0f * third},
        {4, 5, true, {}, 0.0f, third},
        {4, -6, true, {}, 0.0f, 2.0f * third},
        {1, 1, true, {}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        WithParamIncrement increment;
        increment.Configure("inc", true, c.mCount, c.mStep, c.mWrap, c.mSkipped);
        // Triggering on release: the release steps, the press keeps the current value; and the
        // other way round when triggering on press.
        EXPECT_NEAR(increment.GetParamValueForState(false, false, c.mFrom), c.mNext, 1e-6f)
            << c.mCount << " " << c.mStep << " from " << c.mFrom;
        // Compared exactly, unlike the stepped values, because the input has to come back
        // unchanged.
        EXPECT_EQ(increment.GetParamValueForState(true, false, c.mFrom), c.mFrom);
        EXPECT_NEAR(increment.GetParamValueForState(true, true, c.mFrom), c.mNext, 1e-6f);
        EXPECT_EQ(increment.GetParamValueForState(false, true, c.mFrom), c.mFrom);
    }
}

// Clicks on a five-value parameter, each writing the value the last one wrote.
TEST(WithParamIncrementTest, FiveValueClickSequences)
{
    struct Case
    {
        const char* mWhat;
        int32_t mStep;
        bool mWrap;
        std::vector<int32_t> mSkipped;
        int32_t mStart;
        std::vector<int32_t> mVisited;
    };
    // A step of 5 from index 3 gives 8 mod 5 = 3, the same value. If 3 is skipped, the search goes
    // down to 2, where the next click stays.
    const Case cases[] = {
        {"up, wrapping", 1, true, {}, 0, {1, 2, 3, 4, 0, 1}},
        {"up, stopping", 1, false, {}, 2, {3, 4, 4, 4}},
        {"down", -1, true, {}, 1, {0, 4, 3}},
        {"down, stopping", -1, false, {}, 1, {0, 0}},
        {"a step of the count keeps", 5, true, {}, 3, {3, 3}},
        {"a step of the count leaves a skipped value downwards", 5, true, {3}, 3, {2, 2}},
        {"skipping 2 and 3 upwards", 1, true, {2, 3}, 1, {4, 0, 1, 4}},
        {"skipping 2 and 3 downwards, stopping", -1, false, {2, 3}, 4, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        WithParamIncrement increment;
        increment.Configure("inc", true, 5, c.mStep, c.mWrap, c.mSkipped);
        float value = static_cast<float>(c.mStart) / 4.0f;
        std::vector<int32_t> visited;
        for (size_t i = 0; i < c.mVisited.size(); ++i)
        {
            value = increment.GetParamValueForState(false, false, value);
            // Rounded instead of truncated, so a value slightly under 0.75 still reads as index 3.
            visited.push_back(static_cast<int32_t>(std::lround(value * 4.0f)));
        }
        EXPECT_EQ(visited, c.mVisited) << c.mWhat;
    }
}

TEST(WithParamIncrementTest, ConfigurationRefusals)
{
    const auto error = [](bool inDiscrete, int32_t inCount, std::vector<int32_t> inSkipped)
    {
        try
        {
            WithParamIncrement increment;
            increment.Configure("inc", inDiscrete, inCount, 1, true, inSkipped);
        }
        catch (const CException& e)
        {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_NE(error(false, 0, {}).find("[WithParamIncrement] inc doesn't control a discrete parameter."),
              std::string::npos);
    // Four values have the indices 0 to 3, so 4 is the first one refused.
    EXPECT_NE(error(true, 4, {4}).find("[WithParamIncrement] inc: invalid skipped value 4. Parameter "
                                       "only has 4 discrete values."),
              std::string::npos);
    EXPECT_NE(error(true, 3, {0, 1, 2}).find("[WithParamIncrement] inc: all its values are skipped, "
                                             "wtf bro ?"),
              std::string::npos);
    // Index 1 remains, and one allowed value is enough.
    EXPECT_EQ(error(true, 3, {0, 2}), "no error");
    EXPECT_NE(error(true, 5, {5}).find("[WithParamIncrement] inc: invalid skipped value 5. Parameter "
                                       "only has 5 discrete values."),
              std::string::npos);
    EXPECT_NE(error(true, 5, {0, 1, 2, 3, 4}).find("all its values are skipped, wtf bro ?"), std::string::npos);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
