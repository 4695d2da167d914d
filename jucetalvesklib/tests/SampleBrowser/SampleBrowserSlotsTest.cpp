// The older sample browser's parameter layout: how many samples a list holds, which position
// the slots write, and the lists that would make a slot look past their end.
#include <gtest/gtest.h>

#include <string>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/SampleBrowser/SampleBrowserSlots.h"

namespace Talvesk::JuceTalveskLib::SampleBrowser
{
namespace
{
namespace Slots = SampleBrowserSlots;

TEST(SampleBrowserSlotsTest, TheListLayoutGivesTheSamplesAndTheAdditionalParameterPosition)
{
    struct Case
    {
        size_t mParams;
        bool mAdditional;
        int32_t mSamples;
    };
    const Case cases[] = {{1, false, 1}, {2, false, 1}, {4, false, 3}, {2, true, 1}, {3, true, 1}, {7, true, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(Slots::SampleCount(c.mParams, c.mAdditional), c.mSamples) << c.mParams << " " << c.mAdditional;
    // An even count of more than two leaves the last sample without its additional parameter.
    for (const size_t params : {size_t{1}, size_t{4}, size_t{6}})
        EXPECT_THROW(Slots::SampleCount(params, true), CException) << params;

    // Three samples, the selector on the second: position 1 + 3 + 1.
    EXPECT_EQ(Slots::AdditionalParamPosition(3, 1), 5u);
    EXPECT_EQ(Slots::AdditionalParamPosition(1, 0), 1u);
    EXPECT_EQ(Slots::AdditionalParamPosition(1, 4), 1u);
    // A selector index beyond the samples stays inside the list of 7.
    EXPECT_EQ(Slots::AdditionalParamPosition(3, 9), 6u);
    EXPECT_EQ(Slots::AdditionalParamPosition(3, -2), 4u);
}

TEST(SampleBrowserSlotsTest, TheTriggerAndTheFactoryButtonChooseTheirValues)
{
    EXPECT_EQ(Slots::AdditionalTriggerValue(0, true), 1.0f);
    EXPECT_EQ(Slots::AdditionalTriggerValue(0, false), 1.0f);
    EXPECT_EQ(Slots::AdditionalTriggerValue(-3, true), 0.0f);
    EXPECT_EQ(Slots::AdditionalTriggerValue(1, false), 1.0f);
    EXPECT_EQ(Slots::FactoryButtonValue("Pads", "Pads"), 0.0f);
    EXPECT_EQ(Slots::FactoryButtonValue("Keys", "Pads"), 1.0f);
    EXPECT_EQ(Slots::FactoryButtonValue("", ""), 0.0f);
    EXPECT_EQ(Slots::FactoryButtonValue("", "Pads"), 1.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SampleBrowser
