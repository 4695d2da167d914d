#pragma once
// Small readers shared by the files of the description reader: element and attribute access
// over rapidxml, the common missing-attribute failure and checked integer conversions (every
// number of the description comes from text a user can edit).
#include <cstdint>
#include <string>
#include <string_view>

#include <rapidxml/rapidxml.hpp>

#include "basictools/text/VersionString.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib::Description
{
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

inline std::string_view NameOf(const Node* inNode)
{
    return {inNode->name(), inNode->name_size()};
}
inline std::string_view NameOf(const Attribute* inAttribute)
{
    return {inAttribute->name(), inAttribute->name_size()};
}
inline std::string ValueOf(const Attribute* inAttribute)
{
    return {inAttribute->value(), inAttribute->value_size()};
}
inline std::string_view ViewOf(const Attribute* inAttribute)
{
    return {inAttribute->value(), inAttribute->value_size()};
}
inline bool IsElement(const Node* inNode)
{
    return inNode->type() == rapidxml::node_element;
}
// The first attribute of that exact name, or null.
const Attribute* FindAttribute(const Node* inNode, std::string_view inName);
// Its value; throws "Attribute (<name>) required not defined" (with "<context>: " in front when
// a context is given) when absent.
std::string RequireAttribute(const Node* inNode, std::string_view inName,
                             std::string_view inContext = {});
[[noreturn]] void ThrowMissingAttribute(std::string_view inName, std::string_view inContext = {});

// The first element child of that name, or null; its next sibling element of that name.
const Node* FirstChild(const Node* inNode, std::string_view inName);
const Node* NextSibling(const Node* inNode, std::string_view inName);
// Element children of any name.
const Node* FirstElement(const Node* inNode);
const Node* NextElement(const Node* inNode);

// Truncation toward zero of a value that must fit a signed 32-bit integer; NaN, infinities and
// values out of range throw, naming inWhat.
int32_t TruncateToInt32(double inValue, std::string_view inWhat);
// The same for a count that must not be negative and not exceed inMax.
uint64_t TruncateToCount(double inValue, uint64_t inMax, std::string_view inWhat);
// Leading decimal integer of a text (blanks skipped, optional sign); 0 when there is none.
// Values past 32 bits throw, naming inWhat.
int32_t LeadingInt32(std::string_view inText, std::string_view inWhat);
// Leading floating-point number of a text; 0 when there is none.
double LeadingDouble(const std::string& inText);
// Appends a versioned entry; a version lower than the last entry's throws inOrderMessage.
VersionedParamInfo& AppendVersionedEntry(ParameterDescriptor& ioDescriptor,
                                         const VersionTriple& inVersion,
                                         const char* inOrderMessage);
// std::stoi's behaviour with its exception texts.
int32_t StrictInt32(const std::string& inText);
} // namespace Talvesk::WrapperLib::Description
