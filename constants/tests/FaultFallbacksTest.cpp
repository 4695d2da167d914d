// Numbers outside the fixed tables fall back to the nearest entry and are logged once, so a
// bad description never reads past a table.
#include <gtest/gtest.h>

#include <climits>

#include "testsupport/src/LogCapture.h"
#include "constants/BlockGroupVocabulary.h"
#include "constants/FilterScreenParamNames.h"

namespace
{
using namespace Talvesk;

class FaultFallbacksTest : public Talvesk::Test::ProcessLogFixture
{
};

TEST_F(FaultFallbacksTest, GroupNumbersOutsideTheTableAreClampedAndLoggedOnce)
{
    Configure("description warning\n");
    struct Case
    {
        int32_t mGroup;
        uint32_t mColour;
    };
    // Groups 0 to 4 are in the table. 5 and 1000000 get the colour of group 4, while -1 and
    // INT32_MIN get that of group 0.
    const Case cases[] = {
        {0, 0xFF5E5E62u},  {2, 0xFFEC9CF9u},       {4, 0xFFFF9187u},         {5, 0xFFFF9187u},
        {-1, 0xFF5E5E62u}, {1000000, 0xFFFF9187u}, {INT32_MIN, 0xFF5E5E62u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockGroupVocabulary::GetGroupColour(c.mGroup), c.mColour) << c.mGroup;
    // Four of the seven cases are out of range, yet only the first of them adds a message.
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(FaultFallbacksTest, ClusterStepsOutsideTheTableAreClampedAndLoggedOnce)
{
    Configure("description warning\n");
    using namespace FilterScreenParamNames;
    EXPECT_EQ(GetClusterFilterSpreadRow(0)[0], 0.0f);
    EXPECT_EQ(GetClusterFilterSpreadRow(4)[4], 1.0f);
    // Addresses are compared, not values: step 7 must give row 4 of the table itself and step -3
    // row 0, not a copy with equal numbers.
    EXPECT_EQ(&GetClusterFilterSpreadRow(7), &kClusterFilterSpreadPositions[4]);
    EXPECT_EQ(&GetClusterFilterSpreadRow(-3), &kClusterFilterSpreadPositions[0]);
    EXPECT_EQ(Messages().size(), 1u);
}
} // namespace
