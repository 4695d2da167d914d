#include <gtest/gtest.h>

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
        EXPECT_EQ(increment.GetParamValueForState(true, false, c.mFrom), c.mFrom);
        EXPECT_NEAR(increment.GetParamValueForState(true, true, c.mFrom), c.mNext, 1e-6f);
        EXPECT_EQ(increment.GetParamValueForState(false, true, c.mFrom), c.mFrom);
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
    EXPECT_NE(error(true, 4, {4}).find("[WithParamIncrement] inc: invalid skipped value 4. Parameter "
                                       "only has 4 discrete values."),
              std::string::npos);
    EXPECT_NE(error(true, 3, {0, 1, 2}).find("[WithParamIncrement] inc: all its values are skipped, "
                                             "wtf bro ?"),
              std::string::npos);
    EXPECT_EQ(error(true, 3, {0, 2}), "no error");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
