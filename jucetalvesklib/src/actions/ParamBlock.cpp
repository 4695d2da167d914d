#include "jucetalvesklib/src/actions/ParamBlock.h"

#include <climits>
#include <memory>

#include "basictools/exception/CException.h"
#include "basictools/strings/ConstantSubstitution.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/BlockGroupVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
std::string Expand(const std::string& inText, const DeclarativeUI::SShared& inShared)
{
    return inShared.IsConstantSubstitution()
               ? ReplaceConstantsInString(inText, inShared.mStringConstants)
               : GetConstantValue(inText, inShared.mStringConstants);
}
} // namespace

std::string BlockIndexText(const ParamBlockOptions& inOptions, int32_t inStartValue,
                           int32_t inBlock)
{
    if (inOptions.mAlphabetical)
        return std::string(1, static_cast<char>('A' + inBlock));
    return std::string(1, static_cast<char>('0' + inStartValue + inBlock));
}

std::string ExpandKeepingMacro(const std::string& inText, const DeclarativeUI::SShared& inShared)
{
    return inShared.IsConstantSubstitution() ? ExpandVariables(inText, inShared.mStringConstants)
                                             : GetConstantValue(inText, inShared.mStringConstants);
}

int32_t ResolveBlockParam(const std::string& inName, const std::string& inParam,
                          const DeclarativeUI::SShared& inShared)
{
    bool internal = false;
    return inShared.mParamResolver ? inShared.mParamResolver(inName, inParam, internal) : -1;
}

std::string BlockParamName(int64_t inId, const DeclarativeUI::SShared& inShared)
{
    if (inShared.mControllerGenerator == nullptr || inId < 0 || inId > INT32_MAX)
        return {};
    std::unique_ptr<DeclarativeUI::IParameterController> controller(
        inShared.mControllerGenerator->CreateController(static_cast<int32_t>(inId), nullptr,
                                                        nullptr));
    return controller != nullptr ? controller->GetName() : std::string();
}

ParamBlockDefinition ReadParamBlocks(const rapidxml::xml_node<char>& inNode,
                                     const std::string& inName, DeclarativeUI::SShared& ioShared,
                                     const ParamBlockOptions& inOptions,
                                     const ParamBlockChildCallback& inOtherChild)
{
    ParamBlockDefinition definition;
    definition.mStartValue = XMLUtils::GetIntAttributeWithVariables(
        BlockGroupVocabulary::kStartValueAttributeName, &inNode, nullptr, 1,
        ExpressionVariables(ioShared.mDoubleConstants), INT32_MAX);
    if (definition.mStartValue < 0)
        THROW_EXCEPTION(inName << ": invalid start value.");
    if (definition.mStartValue > 8 && !inOptions.mAlphabetical)
        THROW_EXCEPTION(inName
                        << ": can't have a start value greater than 8 (the code needs to be changed).");

    for (const auto* attribute =
             inNode.first_attribute(BlockGroupVocabulary::kBlockStartParamAttributeName.data(),
                                    BlockGroupVocabulary::kBlockStartParamAttributeName.size());
         attribute != nullptr; attribute = attribute->next_attribute(
                                   BlockGroupVocabulary::kBlockStartParamAttributeName.data(),
                                   BlockGroupVocabulary::kBlockStartParamAttributeName.size()))
    {
        const std::string value(attribute->value(), attribute->value_size());
        size_t begin = 0;
        while (true)
        {
            const size_t comma = value.find(',', begin);
            ParseBlockStartParam(value.substr(begin, comma == std::string::npos ? std::string::npos
                                                                                : comma - begin),
                                 inName, ioShared, inOptions, definition);
            if (comma == std::string::npos)
                break;
            begin = comma + 1;
        }
    }
    IterateChildNodes(
        &inNode, ioShared,
        [&](rapidxml::xml_node<char>& inChild)
        {
            const std::string element(inChild.name(), inChild.name_size());
            if (element != "block")
            {
                if (inOtherChild)
                    inOtherChild(inChild, definition);
                return;
            }
            const auto* pattern =
                inChild.first_attribute(BlockGroupVocabulary::kBlockStartParamAttributeName.data(),
                                        BlockGroupVocabulary::kBlockStartParamAttributeName.size());
            if (pattern == nullptr)
                THROW_EXCEPTION((inName.empty() ? std::string() : inName + ": ")
                                << "Attribute (block-start-param) required not defined");
            ParseBlockStartParam(std::string(pattern->value(), pattern->value_size()), inName,
                                 ioShared, inOptions, definition);
        },
        0);
    if (definition.mBlocks.empty())
        THROW_EXCEPTION(inName << ": " << inOptions.mElement
                               << " needs at least one block-start-param attribute.");
    return definition;
}

void ParseBlockStartParam(const std::string& inPattern, const std::string& inName,
                          DeclarativeUI::SShared& ioShared, const ParamBlockOptions& inOptions,
                          ParamBlockDefinition& ioDefinition)
{
    const size_t at = inPattern.find(kBlockIndexMacro);
    if (at == std::string::npos)
        THROW_EXCEPTION(inName << ": block-start-param attribute MUST contain the BLOCK_IDX macro. "
                                  "It's required to compute the block size.");
    if (inPattern.find(kBlockIndexMacro, at + 1) != std::string::npos)
        THROW_EXCEPTION(inName
                        << ": block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE.");
    if (ioShared.mStringConstants.count(kBlockIndexMacro) != 0)
        THROW_EXCEPTION(inName << ": macro BLOCK_IDX is already defined. Can't use "
                               << inOptions.mElement << " :(");
    const std::string index0 = BlockIndexText(inOptions, ioDefinition.mStartValue, 0);
    const std::string index1 = BlockIndexText(inOptions, ioDefinition.mStartValue, 1);
    std::string name0;
    std::string name1;
    try
    {
        ioShared.mStringConstants[kBlockIndexMacro] = index0;
        name0 = Expand(inPattern, ioShared);
        ioShared.mStringConstants[kBlockIndexMacro] = index1;
        name1 = Expand(inPattern, ioShared);
    }
    catch (...)
    {
        ioShared.mStringConstants.erase(kBlockIndexMacro);
        throw;
    }
    ioShared.mStringConstants.erase(kBlockIndexMacro);
    const std::string kept = ExpandKeepingMacro(inPattern, ioShared);

    const auto id0 = static_cast<uint32_t>(ResolveBlockParam(inName, name0, ioShared));
    const auto id1 = static_cast<uint32_t>(ResolveBlockParam(inName, name1, ioShared));
    if (!(id0 < id1))
        THROW_EXCEPTION(inName << ": bad parameter. '" << name0 << "' is greater than '" << name1
                               << "'");
    if (inOptions.mFirstParamCheck)
    {
        const std::string macro = ioShared.GetSyntaxVersion() <= 1
                                      ? std::string(kBlockIndexMacro)
                                      : std::string(BlockGroupVocabulary::kBlockIdxMacroReference);
        const size_t position = kept.find(macro);
        const std::string before = BlockParamName(static_cast<int64_t>(id1) - 1, ioShared);
        if (position == std::string::npos || before.size() <= position ||
            before[position] != index0[0])
            THROW_EXCEPTION(inName << ": block-start-param '" << inPattern
                                   << "' is not the first param of the block. There's at least "
                                      "one parameter before: '"
                                   << BlockParamName(static_cast<int64_t>(id0) - 1, ioShared)
                                   << "'");
    }
    ioDefinition.mBlocks.push_back({id0, id1 - id0});
    ioDefinition.mTexts.push_back(inPattern);
}
} // namespace Talvesk::JuceTalveskLib
