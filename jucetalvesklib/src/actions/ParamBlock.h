#pragma once
// Repeated groups of parameters seen as runs of consecutive ids. A pattern names a parameter of
// the group with the macro BLOCK_IDX at the place of the block index; the names of blocks 0 and
// 1 resolve to the first id and, by their distance, the stride. Read once while an action is
// created.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib
{
inline constexpr const char* kBlockIndexMacro = "BLOCK_IDX";

struct ParamBlock
{
    uint32_t mFirst = 0;
    uint32_t mStride = 0;
};

struct ParamBlockOptions
{
    // "param_block_modifier" or "param_block_selector": the element the messages name.
    std::string mElement;
    // Letters A, B... for the block index instead of digits.
    bool mAlphabetical = false;
    // The parameter just before block 1 must still belong to block 0.
    bool mFirstParamCheck = true;
};

struct ParamBlockDefinition
{
    std::vector<ParamBlock> mBlocks;
    // The patterns as written, one per block record.
    std::vector<std::string> mTexts;
    int32_t mStartValue = 1;
};

using ParamBlockChildCallback =
    std::function<void(rapidxml::xml_node<char>& inChild, ParamBlockDefinition& ioDefinition)>;

// The index text of a block (0-based from the start value).
std::string BlockIndexText(const ParamBlockOptions& inOptions, int32_t inStartValue,
                           int32_t inBlock);

// "start-value", the "block-start-param" attributes, then the "block" children; the other
// children go to inOtherChild in the same document-order walk. Errors throw CException.
ParamBlockDefinition ReadParamBlocks(const rapidxml::xml_node<char>& inNode,
                                     const std::string& inName, DeclarativeUI::SShared& ioShared,
                                     const ParamBlockOptions& inOptions,
                                     const ParamBlockChildCallback& inOtherChild = {});
void ParseBlockStartParam(const std::string& inPattern, const std::string& inName,
                          DeclarativeUI::SShared& ioShared, const ParamBlockOptions& inOptions,
                          ParamBlockDefinition& ioDefinition);

// The pattern's constants expanded with the macro left in place.
std::string ExpandKeepingMacro(const std::string& inText, const DeclarativeUI::SShared& inShared);
// The id of a parameter name through the build's resolver; -1 when unknown.
int32_t ResolveBlockParam(const std::string& inName, const std::string& inParam,
                          const DeclarativeUI::SShared& inShared);
// The name of a parameter id as its controller gives it; empty without a generator.
std::string BlockParamName(int64_t inId, const DeclarativeUI::SShared& inShared);
} // namespace Talvesk::JuceTalveskLib
