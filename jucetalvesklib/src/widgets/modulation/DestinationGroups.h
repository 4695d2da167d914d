#pragma once
// The named groups of modulation destinations that a destination editor declares ("content"
// children holding "dest-group" children): which groups a destination belongs to, so that
// hovering a route can highlight its groups.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

struct DestinationGroups
{
    // Throws CException for an id above 255 or an expression that does not evaluate.
    static DestinationGroups Read(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared);

    // The first name registered for an id.
    std::map<uint8_t, std::string> mNames;
    std::map<uint32_t, std::set<uint8_t>> mGroupsOfDest;
};
} // namespace Talvesk::JuceTalveskLib
