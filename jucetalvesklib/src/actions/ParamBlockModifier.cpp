#include "jucetalvesklib/src/actions/ParamBlockModifier.h"

#include <algorithm>
#include <climits>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/BlockGroupVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::IParameterController;

namespace
{
std::string ParamBlockText(const rapidxml::xml_attribute<char>& inAttribute)
{
    return std::string(inAttribute.value(), inAttribute.value_size());
}

struct Write
{
    int32_t mId = -1;
    float mValue = 0.0f;
    std::vector<uint8_t> mData;
    bool mIsData = false;
};
} // namespace

std::unique_ptr<ParamBlockModifier> ParamBlockModifier::Create(const Node& inNode,
                                                               const std::string& inTitle,
                                                               DeclarativeUI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    ParamBlockOptions options;
    options.mElement = "param_block_modifier";
    if (const auto* alphabetical = XMLUtils::FindAttribute(
            BlockGroupVocabulary::kUseAlphabeticalIndexAttributeName, &inNode, nullptr))
        options.mAlphabetical = xml_tools::ParseBool(ioShared.ExpandConstants(ParamBlockText(*alphabetical)),
                                                     "param_block_modifier",
                                                     "use-alphabetical-index");
    const auto* blockSizeAttribute =
        XMLUtils::FindAttribute(BlockGroupVocabulary::kBlockSizeAttributeName, &inNode, style);
    options.mFirstParamCheck = blockSizeAttribute == nullptr;

    std::vector<std::vector<uint32_t>> copyIgnore;
    std::vector<std::vector<uint32_t>> swapIgnore;
    std::vector<const Node*> groups;
    ParamBlockDefinition definition = ReadParamBlocks(
        inNode, inTitle, ioShared, options,
        [&](rapidxml::xml_node<char>& inChild, ParamBlockDefinition& ioDefinition)
        {
            const std::string element(inChild.name(), inChild.name_size());
            if (element != BlockGroupVocabulary::kCopyIgnoreName &&
                element != BlockGroupVocabulary::kSwapIgnoreName)
                return;
            const auto* pattern =
                inChild.first_attribute(BlockGroupVocabulary::kBlockStartParamAttributeName.data(),
                                        BlockGroupVocabulary::kBlockStartParamAttributeName.size());
            if (pattern == nullptr)
                (void)ioShared.GetRequiredAttribute(
                    BlockGroupVocabulary::kBlockStartParamAttributeName, &inChild, nullptr, {});
            const std::string expanded = ExpandKeepingMacro(ParamBlockText(*pattern), ioShared);
            const auto found =
                std::find(ioDefinition.mTexts.begin(), ioDefinition.mTexts.end(), expanded);
            if (found == ioDefinition.mTexts.end())
                THROW_EXCEPTION(expanded << " is not a valid param name");
            const auto record = static_cast<size_t>(found - ioDefinition.mTexts.begin());
            auto& lists =
                element == BlockGroupVocabulary::kCopyIgnoreName ? copyIgnore : swapIgnore;
            lists.resize(ioDefinition.mBlocks.size());
            std::vector<uint32_t>& list = lists[record];
            const size_t before = list.size();
            // Ignore lists name parameters of block 0.
            ioShared.mStringConstants[kBlockIndexMacro] =
                BlockIndexText(options, ioDefinition.mStartValue, 0);
            try
            {
                IterateChildNodes(
                    &inChild, ioShared, "multiple_params",
                    [&](rapidxml::xml_node<char>& inParams)
                    {
                        const std::string name =
                            ioShared.GetRequiredAttribute("param", &inParams, nullptr, {});
                        list.push_back(
                            static_cast<uint32_t>(ResolveBlockParam(inTitle, name, ioShared)));
                    },
                    0);
            }
            catch (...)
            {
                ioShared.mStringConstants.erase(kBlockIndexMacro);
                throw;
            }
            ioShared.mStringConstants.erase(kBlockIndexMacro);
            if (list.size() == before)
                THROW_EXCEPTION("No parameters found to add to the list of parameters to ignore");
            std::sort(list.begin(), list.end());
        });
    // The child walk takes "group" for an array construct: groups are read as they stand.
    for (const Node* child = inNode.first_node("group"); child != nullptr;
         child = child->next_sibling("group"))
        groups.push_back(child);
    copyIgnore.resize(definition.mBlocks.size());
    swapIgnore.resize(definition.mBlocks.size());

    const int32_t maxBlock = XMLUtils::GetRequiredIntAttribute(
        BlockGroupVocabulary::kMaxBlockAttributeName, &inNode, nullptr,
        ExpressionVariables(ioShared.mDoubleConstants), inTitle, INT32_MAX);
    int32_t blockSize = -1;
    if (blockSizeAttribute != nullptr)
        blockSize = static_cast<int32_t>(ArithmeticExpression::Evaluate(
            ioShared.ExpandConstants(ParamBlockText(*blockSizeAttribute)), ioShared.mDoubleConstants));

    BlockList patterns;
    for (size_t i = 0; i < definition.mBlocks.size(); ++i)
    {
        ModifierParamBlock record;
        record.mFirst = definition.mBlocks[i].mFirst;
        record.mStride = definition.mBlocks[i].mStride;
        record.mCopyIgnore = copyIgnore[i];
        record.mSwapIgnore = swapIgnore[i];
        patterns.push_back(std::move(record));
    }
    std::vector<BlockList> lists;
    for (const Node* group : groups)
    {
        BlockList list;
        for (size_t n = 1;; ++n)
        {
            const auto* attribute = XMLUtils::FindAttribute(
                "first-param-block-" + std::to_string(n), group, style);
            const std::string name =
                attribute != nullptr ? ioShared.ExpandConstants(ParamBlockText(*attribute)) : std::string();
            if (name.empty())
                break;
            if (n > patterns.size())
                THROW_EXCEPTION(inTitle << ": group has more first parameters than patterns");
            ModifierParamBlock record = patterns[n - 1];
            const auto first = static_cast<uint32_t>(ResolveBlockParam(inTitle, name, ioShared));
            const uint32_t shift = first - record.mFirst;
            for (auto* ignore : {&record.mCopyIgnore, &record.mSwapIgnore})
                for (uint32_t& id : *ignore)
                    id += shift;
            record.mFirst = first;
            list.push_back(std::move(record));
        }
        // A paste between groups walks the records position by position.
        if (list.size() != patterns.size())
            THROW_EXCEPTION(inTitle << ": group has fewer first parameters than patterns");
        lists.push_back(std::move(list));
    }
    if (lists.empty())
        lists.push_back(patterns);

    if (blockSize >= 0)
        for (const auto& record : patterns)
            if (record.mStride < static_cast<uint32_t>(blockSize))
                THROW_EXCEPTION(inTitle << ": param_block_modifier block-size is greater than the "
                                           "size of the block");

    std::vector<int32_t> ids;
    const auto countOf = [&](const ModifierParamBlock& inRecord)
    { return blockSize >= 0 ? static_cast<uint32_t>(blockSize) : inRecord.mStride; };
    if (lists.size() > 1)
    {
        for (const auto& list : lists)
            for (const auto& record : list)
                for (uint32_t k = 0; k < countOf(record); ++k)
                    ids.push_back(static_cast<int32_t>(record.mFirst + k));
    }
    else
    {
        for (const auto& record : lists.front())
            for (int32_t b = 0; b < maxBlock; ++b)
                for (uint32_t k = 0; k < countOf(record); ++k)
                    ids.push_back(static_cast<int32_t>(record.mFirst +
                                                       static_cast<uint32_t>(b) * record.mStride + k));
    }
    return std::make_unique<ParamBlockModifier>(inTitle, ioShared.mControllerGenerator, ids,
                                                std::move(lists), maxBlock, blockSize);
}

bool ParamBlockModifier::Register()
{
    return DeclarativeUI::RegisterAction(
        {"param_block_modifier",
         {},
         0,
         [](DeclarativeUI::ActionRequest& ioRequest)
             -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
         { return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared()); }});
}

ParamBlockModifier::ParamBlockModifier(const std::string& inTitle,
                                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                       const std::vector<int32_t>& inIds,
                                       std::vector<BlockList> inLists, int32_t inMaxBlock,
                                       int32_t inBlockSize)
    : ISmartComponentListener(inTitle), IViewControlled(inGenerator, inIds, nullptr),
      mLists(std::move(inLists)), mMaxIndex(inMaxBlock > 0 ? inMaxBlock - 1 : -1),
      mBlockSize(inBlockSize)
{
    RegisterSlot<void(int)>(BlockGroupVocabulary::kResetBlockSlotName,
                            [this](int inIndex) { ResetBlock(inIndex); });
    RegisterSlot<void(int, int)>(BlockGroupVocabulary::kCutPasteBlockSlotName,
                                 [this](int inSource, int inDestination)
                                 { PasteBlock(inSource, inDestination, true); });
    RegisterSlot<void(int, int)>(BlockGroupVocabulary::kCopyPasteBlockSlotName,
                                 [this](int inSource, int inDestination)
                                 { PasteBlock(inSource, inDestination, false); });
    RegisterSlot<void(int, int)>(BlockGroupVocabulary::kSwapBlockSlotName,
                                 [this](int inLeft, int inRight) { SwapBlock(inLeft, inRight); });
}

bool ParamBlockModifier::CreateSignal(const std::string& inName)
{
    if (inName != BlockGroupVocabulary::kBeforePasteSignalName &&
        inName != BlockGroupVocabulary::kAfterPasteSignalName &&
        inName != BlockGroupVocabulary::kBeforeSwapSignalName &&
        inName != BlockGroupVocabulary::kAfterSwapSignalName)
        return false;
    auto signal = std::make_unique<DeclarativeUI::Signal<void()>>();
    RegisterSignal(inName, signal.get());
    for (auto& entry : mSignals)
        if (entry.first == inName)
        {
            entry.second = std::move(signal);
            return true;
        }
    mSignals.emplace_back(inName, std::move(signal));
    return true;
}

void ParamBlockModifier::Emit(const std::string& inName)
{
    for (auto& entry : mSignals)
        if (entry.first == inName)
            (*entry.second)();
}

ParamBlockModifier::Address ParamBlockModifier::Locate(int32_t inIndex) const
{
    // With groups, an index beyond the last group has no list either.
    if (inIndex < 0 || inIndex > mMaxIndex ||
        (mLists.size() > 1 && static_cast<size_t>(inIndex) >= mLists.size()))
    {
        TLOG("gui", eLogError, "Trying to reset slot: " << inIndex << " whereas mMaxIndex=" << mMaxIndex);
        return {};
    }
    if (mLists.size() > 1)
        return {&mLists[static_cast<size_t>(inIndex)], 0};
    return {&mLists.front(), static_cast<uint32_t>(inIndex)};
}

int64_t ParamBlockModifier::Count(const ModifierParamBlock& inRecord) const
{
    return mBlockSize >= 0 ? mBlockSize : (mBlockSize == -1 ? inRecord.mStride : 0);
}

void ParamBlockModifier::ResetId(int32_t inId)
{
    IParameterController* controller = FindParamController(inId);
    if (controller == nullptr || !controller->IsResetable())
        return;
    if (controller->HoldsData())
        SetParamData(inId, {nullptr, 0}, true);
    else
        SetParamValue(inId, controller->GetDefaultValue(), true);
}

void ParamBlockModifier::ResetBlock(int32_t inIndex)
{
    const Address address = Locate(inIndex);
    if (address.mList == nullptr)
        return;
    for (const auto& record : *address.mList)
    {
        const int64_t start = record.mFirst + static_cast<int64_t>(address.mBlock) * record.mStride;
        for (int64_t id = start; id < start + Count(record); ++id)
            ResetId(static_cast<int32_t>(id));
    }
}

void ParamBlockModifier::PasteBlock(int32_t inSource, int32_t inDestination, bool inCut)
{
    const Address source = Locate(inSource);
    if (source.mList == nullptr)
        return;
    const Address destination = Locate(inDestination);
    if (destination.mList == nullptr)
        return;
    if (inSource == inDestination)
    {
        TLOG("gui", eLogError,
             "inSrcIdx: " << inSource << "must be different than inDestIdx:" << inDestination);
        return;
    }
    if (!inCut)
        Emit(std::string(BlockGroupVocabulary::kBeforePasteSignalName));
    const BlockList& left = *source.mList;
    const BlockList& right = *destination.mList;
    for (size_t k = 0; k < left.size() && k < right.size(); ++k)
    {
        const ModifierParamBlock& from = left[k];
        const ModifierParamBlock& to = right[k];
        const int64_t start = from.mFirst + static_cast<int64_t>(source.mBlock) * from.mStride;
        // Everything is read first: a destination block overlapping the source still receives
        // the source's values from before the paste.
        std::vector<Write> writes;
        std::vector<int32_t> resets;
        for (int64_t id = start; id < start + Count(from); ++id)
        {
            const auto blockZeroId = static_cast<uint32_t>(
                id - static_cast<int64_t>(from.mStride) * source.mBlock);
            const bool ignored = std::binary_search(from.mCopyIgnore.begin(),
                                                    from.mCopyIgnore.end(), blockZeroId);
            // An ignored parameter is neither copied nor, on a cut, reset.
            if (ignored)
                continue;
            const IParameterController* controller = FindParamController(static_cast<int32_t>(id));
            if (controller == nullptr)
                continue;
            Write write;
            write.mId = static_cast<int32_t>(to.mFirst +
                                             static_cast<int64_t>(to.mStride) * destination.mBlock +
                                             (id - start));
            write.mIsData = controller->HoldsData();
            if (write.mIsData)
            {
                const auto data = controller->GetData();
                if (data.first != nullptr)
                    write.mData.assign(data.first, data.first + data.second);
            }
            else
                write.mValue = controller->GetNormalizedValue();
            writes.push_back(std::move(write));
            if (inCut)
                resets.push_back(static_cast<int32_t>(id));
        }
        // A cut resets the source where the destination does not overlap it.
        for (const int32_t id : resets)
            if (std::none_of(writes.begin(), writes.end(),
                             [id](const Write& inWrite) { return inWrite.mId == id; }))
                ResetId(id);
        for (const Write& write : writes)
        {
            if (FindParamController(write.mId) == nullptr)
                continue;
            if (write.mIsData)
                SetParamData(write.mId,
                             {write.mData.data(), static_cast<uint32_t>(write.mData.size())}, true);
            else
                SetParamValue(write.mId, write.mValue, true);
        }
    }
    if (!inCut)
        Emit(std::string(BlockGroupVocabulary::kAfterPasteSignalName));
}

void ParamBlockModifier::SwapBlock(int32_t inLeft, int32_t inRight)
{
    const Address left = Locate(inLeft);
    if (left.mList == nullptr)
        return;
    const Address right = Locate(inRight);
    if (right.mList == nullptr)
        return;
    if (inLeft == inRight)
    {
        TLOG("gui", eLogError, "inLIdx: " << inLeft << "must be different than inRIdx:" << inRight);
        return;
    }
    Emit(std::string(BlockGroupVocabulary::kBeforeSwapSignalName));
    for (size_t k = 0; k < left.mList->size() && k < right.mList->size(); ++k)
    {
        const ModifierParamBlock& l = (*left.mList)[k];
        const ModifierParamBlock& r = (*right.mList)[k];
        const int64_t s = l.mFirst + static_cast<int64_t>(l.mStride) * left.mBlock;
        const int64_t d = r.mFirst + static_cast<int64_t>(r.mStride) * right.mBlock;
        std::vector<Write> values;
        std::vector<Write> datas;
        for (int64_t i = s; i < s + Count(l); ++i)
        {
            const int64_t j = d + (i - s);
            const auto blockZeroId =
                static_cast<uint32_t>(i - static_cast<int64_t>(l.mStride) * left.mBlock);
            if (std::binary_search(l.mSwapIgnore.begin(), l.mSwapIgnore.end(), blockZeroId))
                continue;
            const IParameterController* a = FindParamController(static_cast<int32_t>(i));
            const IParameterController* b = FindParamController(static_cast<int32_t>(j));
            if (a == nullptr || b == nullptr)
                continue;
            if (a->HoldsData())
            {
                const auto copy = [](const IParameterController& inController)
                {
                    const auto data = inController.GetData();
                    return data.first != nullptr
                               ? std::vector<uint8_t>(data.first, data.first + data.second)
                               : std::vector<uint8_t>();
                };
                datas.push_back({static_cast<int32_t>(j), 0.0f, copy(*a), true});
                datas.push_back({static_cast<int32_t>(i), 0.0f, copy(*b), true});
            }
            else
            {
                values.push_back({static_cast<int32_t>(j), a->GetNormalizedValue(), {}, false});
                values.push_back({static_cast<int32_t>(i), b->GetNormalizedValue(), {}, false});
            }
        }
        for (const Write& write : values)
            SetParamValue(write.mId, write.mValue, false);
        for (const Write& write : datas)
            SetParamData(write.mId, {write.mData.data(), static_cast<uint32_t>(write.mData.size())},
                         false);
    }
    Emit(std::string(BlockGroupVocabulary::kAfterSwapSignalName));
}
} // namespace Talvesk::JuceTalveskLib
