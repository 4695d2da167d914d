#pragma once
// Names the builder's files and the description readers share.
#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::JuceTalveskLib
{
// The element's name.
inline std::string XmlElementName(const rapidxml::xml_node<char>& inNode)
{
    return {inNode.name(), inNode.name_size()};
}

namespace DeclarativeUI
{
// The source the builder's files name in their errors.
inline constexpr const char* kUIBuilderSource = "jucetalvesklib/src/DeclarativeUI/UIBuilder";
} // namespace DeclarativeUI
} // namespace Talvesk::JuceTalveskLib
