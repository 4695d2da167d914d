#pragma once
// Readers shared by the actions' Create functions (constants, names, numbers) and the tests
// that every action applies to a notification.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class IActionController;

namespace ActionReading
{
using Node = rapidxml::xml_node<char>;
using JuceTalveskLib::BasicShared;

// inText with the build's string constants applied; literal without a build context.
std::string Expand(const BasicShared* inShared, const std::string& inText);
// The attribute's raw text, or nothing.
std::optional<std::string> FindRaw(const Node* inNode, std::string_view inName);
// The attribute with constants expanded; missing throws
// "[<context>: ]Attribute (<name>) required not defined".
std::string RequiredText(const Node* inNode, std::string_view inName, const BasicShared* inShared,
                         std::string_view inContext = {});
std::optional<std::string> OptionalText(const Node* inNode, std::string_view inName,
                                        const BasicShared* inShared);
// An arithmetic expression over the double constants (none without a build context); string
// constants are not applied to numbers.
double Evaluate(const std::string& inText, const BasicShared* inShared);
std::optional<double> OptionalNumber(const Node* inNode, std::string_view inName,
                                     const BasicShared* inShared);
double RequiredNumber(const Node* inNode, std::string_view inName, const BasicShared* inShared,
                      std::string_view inContext = {});
// Truncated toward zero; a value above inMax throws
// "[<context>: ]attribute <name> too big: <value> (max <max>)"; NaN and negative values are
// refused as well, since every caller uses the result as a count or an index.
uint32_t OptionalUnsigned(const Node* inNode, std::string_view inName, const BasicShared* inShared,
                          uint32_t inDefault, uint32_t inMax, std::string_view inContext = {});
uint32_t RequiredUnsigned(const Node* inNode, std::string_view inName, const BasicShared* inShared,
                          uint32_t inMax, std::string_view inContext = {});
// Names a parameter: constants expanded, then resolved.
uint32_t ResolveParam(const ParamIdResolver& inResolver, const BasicShared* inShared,
                      const std::string& inText);
// The walker needs a build context; without one it runs on an empty table.
BasicShared& SharedOrEmpty(BasicShared* inShared, BasicShared& ioFallback);

// Slot of a global identifier (bit 31 marks internal parameters).
inline uint32_t SlotOfParam(uint32_t inParamId)
{
    return (inParamId & 0x7fffffffu) / 1000000u;
}
inline bool IsInternalParam(uint32_t inParamId)
{
    return (inParamId & 0x80000000u) != 0;
}
// Item k of n as a normalised value: k / (n - 1), 0 when n <= 1.
inline float ItemToNormalized(size_t inItem, size_t inCount)
{
    return inCount > 1 ? static_cast<float>(inItem) / static_cast<float>(inCount - 1) : 0.f;
}
} // namespace ActionReading

// A notification is a user edit when no preset load is in progress, no state is being applied,
// the change source is neither 1 nor 4 and no slot is rebuilding its editor.
bool IsUserEdit(IActionController& inController, uint32_t inChangeSource);
} // namespace Talvesk::WrapperLib
