#pragma once
// The walker through which description readers visit the children of a node. Control elements
// expand in place, so a reader sees only ordinary elements: "for" loops, "array", "replace" and
// "group" expansions, template instances ("template:<id>"), "if" conditions, "with" scoped
// constants, "message" debug lines and "attribute" declarations. Constants that a "with", a
// "for" or a template defines exist only while its children are walked, also when the walk
// ends with an exception.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk::JuceTalveskLib
{
enum IterateFlags : uint32_t
{
    // Numeric loop values also become double constants.
    kIterateRegisterNumeric = 1u << 0,
    // Titled loops and arrays are timed (GUI builds).
    kIterateTimed = 1u << 1,
    // "array", "replace" and "group" are refused.
    kIterateRefuseArrays = 1u << 2,
};

// The bounds of a walk: nesting this deep is a runaway description (or a template that
// instantiates itself), and since nested loops multiply, a walk visits at most this many elements.
inline constexpr int kMaxIterateDepth = 64;
inline constexpr size_t kMaxIterateVisits = 1000000;

// What action files use: loop values are numbers too, arrays are refused.
inline constexpr uint32_t kActionFileIterateFlags = kIterateRefuseArrays | kIterateRegisterNumeric;

using ChildNodeCallback = std::function<void(rapidxml::xml_node<char>& inChild)>;

// Calls inCallback for every ordinary child element of inNode (only those named inFilter when
// it is not empty; control elements expand whatever the filter), in document order. Errors
// throw CException.
void IterateChildNodes(const rapidxml::xml_node<char>* inNode, BasicShared& ioShared,
                       std::string_view inFilter, const ChildNodeCallback& inCallback,
                       uint32_t inFlags);
inline void IterateChildNodes(const rapidxml::xml_node<char>* inNode, BasicShared& ioShared,
                              const ChildNodeCallback& inCallback, uint32_t inFlags)
{
    IterateChildNodes(inNode, ioShared, {}, inCallback, inFlags);
}

// The constants of one "with" element, in the order of its entries.
struct WithConstants
{
    std::vector<std::pair<std::string, std::string>> mTexts;
    std::vector<std::pair<std::string, double>> mNumbers;
    std::vector<std::pair<std::string, juce::Colour>> mColours;
};

// Entries "src"/"string" (or "double" or "color"), "src2"/"string2", ... up to the first
// missing source; each needs exactly one kind.
WithConstants ReadWithNode(const rapidxml::xml_node<char>& inNode, const BasicShared& inShared);
} // namespace Talvesk::JuceTalveskLib
