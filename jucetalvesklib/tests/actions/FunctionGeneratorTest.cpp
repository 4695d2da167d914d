/*
 * Checks the values a FunctionGenerator writes to its parameter, with the clock stepped by hand so
 * that no test waits for a timer. Build creates the action from attributes and empties the call
 * log; Run ticks it and returns the writes those ticks made, in order. Build has to come first,
 * since Run works on the action it stored. The waveform table compares 120 ticks with a formula,
 * and the other tests look at end points, at a period taken from a second parameter and at the
 * messages of refused builds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/actions/FunctionGenerator.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::XmlSnippet;

using ActionTest::ErrorOf;

class FunctionGeneratorFixture : public ::testing::Test
{
protected:
    // The generator has to be in place before Build, since the action gets its parameter
    // controllers from it.
    void SetUp() override { mShared.mControllerGenerator = &mGenerator; }
    // Bound to parameter 7 unless inChildren lists "multiple_params".
    FunctionGenerator& Build(const std::string& inAttributes, const std::string& inChildren = {})
    {
        XmlSnippet xml("<function-generator " +
                       std::string(inChildren.empty() ? "param=\"7\" " : "") + inAttributes + ">" +
                       inChildren + "</function-generator>");
        // Replaces the action of an earlier Build, so a reference returned before is no longer
        // valid after this line.
        mAction = FunctionGenerator::Create(*xml.Root(), "fg", mShared);
        // Drops whatever was recorded during the build, so the first value Run returns belongs to
        // tick 0.
        mGenerator.mCalls.clear();
        return *mAction;
    }
    // The values sent to parameter 7 by inTicks ticks (stepped by hand, not by the timer).
    std::vector<float> Run(int inTicks)
    {
        for (int i = 0; i < inTicks; ++i)
            mAction->Tick();
        std::vector<float> values;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
            {
                // In the test with two parameters this also shows that parameter 8 is read but not
                // written.
                EXPECT_EQ(call.mParamId, 7);
                EXPECT_TRUE(call.mFlag);
                values.push_back(call.mValue);
            }
        mGenerator.mCalls.clear();
        return values;
    }

    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    DeclarativeUI::SShared mShared;
    // Declared last and so destroyed first, while the generator and the shared data it was built
    // from still exist.
    std::unique_ptr<FunctionGenerator> mAction;
};

TEST_F(FunctionGeneratorFixture, WaveformsOverTheSteppedClock)
{
    const float twoPi = 6.2831855f;
    struct Case
    {
        std::string mAttributes;
        int32_t mPeriod;
        std::function<float(int)> mExpected; // value of tick k (from 0)
    };
    // The period is the function time divided by the increment, 1000 / 20 = 50 in the first case.
    // A cycle takes one tick more than that, because both ends are sent: period 10 gives n =
    // 0..10, hence the remainders by 11. The square ignores the period and flips on each tick,
    // starting high.
    const Case cases[] = {
        {"increment-time=\"20\" function-time=\"1000\" function-type=\"sine\" min-val=\"0.2\" "
         "max-val=\"0.8\"",
         50,
         [&](int k)
         {
             // 51 ticks n = 0..50, then the cycle restarts at the middle and runs n = 1..50.
             const int n = k <= 50 ? k : (k - 51) % 51;
             // The middle is (0.2 + 0.8) / 2 = 0.5 and the swing (0.8 - 0.2) / 2 = 0.3. Tick 51
             // gives n = 0 and so 0.5 again, tick 52 gives n = 1.
             return 0.5f + 0.3f * std::sin(twoPi * static_cast<float>(n) / 50.0f);
         }},
        {"increment-time=\"10\" function-time=\"1000\" function-type=\"square\" min-val=\"0.25\" "
         "max-val=\"0.75\"",
         100, [](int k) { return k % 2 == 0 ? 0.75f : 0.25f; }},
        {"increment-time=\"10\" function-time=\"100\" function-type=\"linear\" reverse=\"true\"", 10,
         [](int k)
         {
             // Reversed, the ramp falls: 1 at tick 0, 0.5 at tick 5, 0 at tick 10, and back to 1
             // at tick 11.
             const int n = k % 11;
             return 1.0f - static_cast<float>(n) / 10.0f;
         }},
        {"increment-time=\"10\" function-time=\"100\" function-type=\"pure-cosine\"", 10,
         [&](int k)
         {
             // A new cycle starts at the low value, then runs n = 1..10.
             return k > 0 && k % 11 == 0 ? 0.0f
                                         : std::cos(twoPi * static_cast<float>(k % 11) / 10.0f);
         }},
        {"increment-time=\"10\" function-time=\"100\" function-type=\"exponential\"", 10,
         [](int k) { return 1.0f - std::exp(-5.0f * static_cast<float>(k % 11) / 10.0f); }},
        {"increment-time=\"10\" function-time=\"100\" function-type=\"cosine\" min-val=\"-0.5\" "
         "max-val=\"2\"",
         10,
         [&](int k)
         {
             // The attributes ask for -0.5 to 2, yet the curve runs from 1 at n = 0 to 0 at n = 5:
             // the bounds are cut to the range 0 to 1.
             const int n = k % 11;
             return (std::cos(twoPi * static_cast<float>(n) / 10.0f) + 1.0f) * 0.5f;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        FunctionGenerator& generator = Build(c.mAttributes);
        EXPECT_EQ(generator.GetPeriod(), c.mPeriod);
        // 120 ticks cover two full cycles of the longest smooth curve, 51 ticks each, so the
        // restart is tested too.
        const std::vector<float> values = Run(120);
        // Each tick must write exactly one value; the loop below relies on that when it indexes by
        // tick.
        ASSERT_EQ(values.size(), 120u);
        for (int k = 0; k < 120; ++k)
            EXPECT_NEAR(values[static_cast<size_t>(k)], c.mExpected(k), 1e-5f) << k;
    }
}

TEST_F(FunctionGeneratorFixture, HalfWayAndEndPoints)
{
    Build("increment-time=\"10\" function-time=\"100\" function-type=\"pure-cosine\"");
    // With period 10, tick 5 is half way, where the cosine is -1. Pure cosine is not fitted into
    // the range 0 to 1.
    std::vector<float> values = Run(6);
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    EXPECT_NEAR(values[5], -1.0f, 1e-6f);
    // Reversing 1 - exp(-5n / 10) leaves exp(-5n / 10): 1 at tick 0 and about 0.0067 at tick 10,
    // so the curve does not quite reach zero.
    Build("increment-time=\"10\" function-time=\"100\" function-type=\"exponential\" reverse=\"1\"");
    values = Run(11);
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    EXPECT_NEAR(values[10], std::exp(-5.0f), 1e-6f);
    Build("increment-time=\"10\" function-time=\"100\" function-type=\"random\" min-val=\"0.4\" "
          "max-val=\"0.6\"");
    // Random values can be checked only against their bounds; the lower one is included, the upper
    // one is not.
    for (const float value : Run(200))
        EXPECT_TRUE(value >= 0.4f && value < 0.6f) << value;
}

TEST_F(FunctionGeneratorFixture, ASecondParameterSetsThePeriod)
{
    FunctionGenerator& generator = Build(
        "increment-time=\"10\" function-time=\"100\" function-type=\"linear\" max-time=\"1010\"",
        "<multiple_params param=\"7\"/><multiple_params param=\"8\"/>");
    ASSERT_EQ(mGenerator.mMade.size(), 2u);
    // v = 0 gives the increment time itself: one tick per period, a square.
    Run(1);
    // The function-time attribute of 100 gives way to the second parameter. The value is picked up
    // during a tick, which is why a Run precedes the checks.
    EXPECT_EQ(generator.GetFunctionTime(), 10);
    EXPECT_EQ(generator.GetPeriod(), 1);
    EXPECT_EQ(generator.GetActiveType(), kFunctionSquare);
    mGenerator.mMade[1]->mValue = 0.5f;
    Run(1);
    EXPECT_EQ(generator.GetFunctionTime(), 510);
    EXPECT_EQ(generator.GetPeriod(), 51);
    EXPECT_EQ(generator.GetActiveType(), kFunctionLinear);
}

TEST_F(FunctionGeneratorFixture, BuildErrors)
{
    // The increment must be below half the function time: of 100, 50 is refused, while 49 passes
    // and the build fails later, on the type. Type names are case-sensitive, text that is no
    // number gets the same message as 0, and min-val requires max-val.
    const std::pair<std::string, std::string> cases[] = {
        {"function-time=\"100\" function-type=\"sine\"",
         "function-generator: Attribute (increment-time) required not defined"},
        {"increment-time=\"10\" function-type=\"sine\"",
         "function-generator: Attribute (function-time) required not defined"},
        {"increment-time=\"10\" function-time=\"100\"",
         "function-generator: Attribute (function-type) required not defined"},
        {"increment-time=\"50\" function-time=\"100\" function-type=\"sine\"",
         "Invalid increment time for this action"},
        {"increment-time=\"49\" function-time=\"100\" function-type=\"Sine\"",
         "Invalid function type : Sine"},
        // A tick of 0 ms would divide the period by zero.
        {"increment-time=\"0\" function-time=\"100\" function-type=\"sine\"",
         "Invalid increment time for this action"},
        {"increment-time=\"ms\" function-time=\"100\" function-type=\"sine\"",
         "Invalid increment time for this action"},
        {"increment-time=\"10\" function-time=\"100\" function-type=\"sine\" min-val=\"0.6\" "
         "max-val=\"0.4\"",
         "Invalid range : min is higher than max"},
        {"increment-time=\"10\" function-time=\"100\" function-type=\"sine\" min-val=\"0.6\"",
         "function-generator: Attribute (max-val) required not defined"},
    };
    for (const auto& [attributes, message] : cases)
        EXPECT_EQ(ErrorOf([&] { Build(attributes); }), message) << attributes;
    EXPECT_EQ(ErrorOf(
                  [&]
                  {
                      // With children given, Build leaves out its own param attribute, so exactly
                      // three parameters are counted.
                      Build("increment-time=\"10\" function-time=\"100\" function-type=\"sine\"",
                            "<multiple_params param=\"1\"/><multiple_params param=\"2\"/>"
                            "<multiple_params param=\"3\"/>");
                  }),
              "Too many parameters attached to this function, only 2 parameters can be used");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
