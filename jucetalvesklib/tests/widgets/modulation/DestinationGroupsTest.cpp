#include <gtest/gtest.h>

#include <set>
#include <string>

#include "jucetalvesklib/src/widgets/modulation/DestinationGroups.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Groups = std::set<uint8_t>;

DestinationGroups Read(const std::string& inContent)
{
    ActionTest::Context context;
    return DestinationGroups::Read(context.Node("<destination-editor-with-matrix>" + inContent +
                                                "</destination-editor-with-matrix>"),
                                   context.mShared);
}

TEST(DestinationGroupsTest, RangesListsAndParents)
{
    const DestinationGroups groups =
        Read("<content><dest-group name='Filters' dest-from='3' dest-to='6'/>"
             "<dest-group name='Amp' dests='0, 1+1' dest-from='8' dest-to='9' dest-from2='11' dest-to2='11' "
             "dest-from3='20' dest-to3='21'/>"
             "<dest-group id='7' name='Env' parent='0' dests='10'/></content>"
             "<content><dest-group name='Again' dests='12'/><dest-group id='7' name='Later' dests='13'/></content>");
    // "dest-from" 3 to "dest-to" 6: 3, 4, 5 and 6.
    for (uint32_t dest : {3u, 4u, 5u, 6u})
        EXPECT_EQ(groups.mGroupsOfDest.at(dest), Groups{0}) << dest;
    EXPECT_EQ(groups.mGroupsOfDest.count(7), 0u);
    // Ids follow a counter per content node; a list of expressions; a one-destination range
    // (11 to 11) adds nothing and ends the ranges.
    for (uint32_t dest : {0u, 2u, 8u, 9u})
        EXPECT_EQ(groups.mGroupsOfDest.at(dest), Groups{1}) << dest;
    EXPECT_EQ(groups.mGroupsOfDest.count(11), 0u);
    EXPECT_EQ(groups.mGroupsOfDest.count(20), 0u);
    // A parent puts the destinations into both groups.
    EXPECT_EQ(groups.mGroupsOfDest.at(10), (Groups{0, 7}));
    // The counter starts again at 0 for the next content node; the first name of an id stays.
    EXPECT_EQ(groups.mGroupsOfDest.at(12), Groups{0});
    EXPECT_EQ(groups.mNames.at(0), "Filters");
    EXPECT_EQ(groups.mNames.at(7), "Env");
    EXPECT_EQ(groups.mGroupsOfDest.at(13), Groups{7});
}

TEST(DestinationGroupsTest, AnIdAboveTwoHundredFiftyFiveIsRefused)
{
    EXPECT_EQ(ActionTest::ErrorOf([] { Read("<content><dest-group id='256' dests='1'/></content>"); }),
              "attribute id too big: 256 (max 255)");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
