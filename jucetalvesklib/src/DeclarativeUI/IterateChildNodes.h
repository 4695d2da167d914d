#pragma once
// The walker through which description readers visit the children of a node: "for" loops and
// "if" conditions expand in place, so a reader sees only ordinary elements. This is the subset
// that action files use; they refuse the array forms ("array", "replace", "group").
#include <cstdint>
#include <functional>
#include <string_view>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk::JuceTalveskLib
{
enum IterateFlags : uint32_t
{
    // Numeric loop values also become double constants.
    kIterateRegisterNumeric = 1u << 0,
    // Titled loops are timed (GUI builds).
    kIterateTimed = 1u << 1,
    // "array", "replace" and "group" are refused.
    kIterateRefuseArrays = 1u << 2,
};

// What action files use: loop values are numbers too, arrays are refused.
inline constexpr uint32_t kActionFileIterateFlags = kIterateRefuseArrays | kIterateRegisterNumeric;

using ChildNodeCallback = std::function<void(rapidxml::xml_node<char>& inChild)>;

// Calls inCallback for every ordinary child element of inNode (only those named inFilter when
// it is not empty), in document order, with loops and conditions expanded. Loop variables are
// string constants of ioShared while their loop runs. Errors throw CException.
void IterateChildNodes(const rapidxml::xml_node<char>* inNode, BasicShared& ioShared,
                       std::string_view inFilter, const ChildNodeCallback& inCallback,
                       uint32_t inFlags);
inline void IterateChildNodes(const rapidxml::xml_node<char>* inNode, BasicShared& ioShared,
                              const ChildNodeCallback& inCallback, uint32_t inFlags)
{
    IterateChildNodes(inNode, ioShared, {}, inCallback, inFlags);
}
} // namespace Talvesk::JuceTalveskLib
