#pragma once
// Shared helpers of the value-mapping tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace Talvesk::MappingTools::MappingTest
{
// Bit equality, with every NaN equal to every NaN.
inline bool SameFloat(float inA, float inB)
{
    if (std::isnan(inA) || std::isnan(inB))
        return std::isnan(inA) && std::isnan(inB);
    uint32_t a = 0;
    uint32_t b = 0;
    std::memcpy(&a, &inA, sizeof a);
    std::memcpy(&b, &inB, sizeof b);
    return a == b;
}

// Runs inThrowing and checks that it throws E whose text starts with inMessage. For CException
// the message is followed by the throw site "(file:line)".
template <typename E>
void ExpectThrowWithMessage(const std::function<void()>& inThrowing, const std::string& inMessage,
                            bool inFollowedBySite)
{
    try
    {
        inThrowing();
        ADD_FAILURE() << "expected an exception with: " << inMessage;
    }
    catch (const E& theError)
    {
        const std::string text = theError.what();
        if (inFollowedBySite)
        {
            ASSERT_GT(text.size(), inMessage.size()) << text;
            EXPECT_EQ(text.substr(0, inMessage.size() + 1), inMessage + "(") << text;
        }
        else
        {
            EXPECT_EQ(text, inMessage);
        }
    }
}
} // namespace Talvesk::MappingTools::MappingTest
