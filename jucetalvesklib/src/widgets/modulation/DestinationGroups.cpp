/*
 * Reads the destination groups declared under a node's "content" children into two tables: names
 * by group id, and for each destination the set of groups it belongs to. Read walks the nodes and
 * ReadGroup adds one group at a time to the shared result. A counter passed between siblings
 * numbers the groups that give no id.
 */
#include "jucetalvesklib/src/widgets/modulation/DestinationGroups.h"

#include <limits>
#include <vector>

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace
{
using Node = rapidxml::xml_node<char>;

void ReadGroup(const Node& inGroup, UI::SShared& ioShared, int32_t& ioCounter, DestinationGroups& ioGroups)
{
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const auto id = static_cast<uint8_t>(
        XMLUtils::GetIntAttributeWithVariables("id", &inGroup, nullptr, ioCounter, variables, 255));
    // The next group without an "id" continues from here: groups with no id, 10 and no id become
    // 0, 10 and 11.
    ioCounter = id + 1;
    const std::string name = UI::GetOptionalAttribute("name", inGroup, ioShared);
    ioGroups.mNames.emplace(id, name);

    std::vector<int64_t> dests;
    for (const std::string& item : ioShared.GetStringListAttribute("dests", &inGroup, nullptr, ","))
        dests.push_back(static_cast<int64_t>(ArithmeticExpression::Evaluate(item, variables)));
    // Ranges "dest-from"/"dest-to", then with the suffixes 2, 3, ...; the first range that does
    // not go upwards ends them (a range of one destination cannot be written).
    for (int32_t range = 1;; ++range)
    {
        const std::string suffix = range == 1 ? std::string() : std::to_string(range);
        const int32_t from =
            XMLUtils::GetIntAttributeWithVariables("dest-from" + suffix, &inGroup, nullptr, -1, variables, kMax);
        const int32_t to =
            XMLUtils::GetIntAttributeWithVariables("dest-to" + suffix, &inGroup, nullptr, -1, variables, kMax);
        if (from < 0 || to <= from)
            break;
        // Both ends belong to the range, so 4 to 7 adds 4, 5, 6 and 7.
        for (int32_t dest = from; dest <= to; ++dest)
            dests.push_back(dest);
    }
    const int32_t parent = XMLUtils::GetIntAttributeWithVariables("parent", &inGroup, nullptr, -1, variables, kMax);
    for (int64_t dest : dests)
    {
        if (dest < 0)
            continue;
        // The set absorbs a destination listed twice. Group 5 with parent 2 and destination 3 puts
        // 2 and 5 into the set of destination 3; the parent's own parent is not followed.
        std::set<uint8_t>& groups = ioGroups.mGroupsOfDest[static_cast<uint32_t>(dest)];
        groups.insert(id);
        if (parent >= 0)
            groups.insert(static_cast<uint8_t>(parent));
    }
}
} // namespace

DestinationGroups DestinationGroups::Read(const Node& inNode, UI::SShared& ioShared)
{
    DestinationGroups groups;
    IterateChildNodes(&inNode, ioShared, "content", [&](Node& inContent) {
        // Declared outside the inner callback so that it lasts across sibling groups; it starts
        // again at 0 for each "content" node.
        int32_t counter = 0;
        IterateChildNodes(&inContent, ioShared, "dest-group",
                          [&](Node& inGroup) { ReadGroup(inGroup, ioShared, counter, groups); }, 0);
    }, 0);
    return groups;
}
} // namespace Talvesk::JuceTalveskLib
