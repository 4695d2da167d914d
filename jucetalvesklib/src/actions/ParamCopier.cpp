/*
 * Moves values or raw data between equal blocks of bound parameters through a clipboard of fixed
 * size. Create checks the id list and expands it with BlockIds into one flat list, which ParamAt
 * indexes. The copy slots clear the clipboard and append blocks, with mStored counting the filled
 * entries; the paste slots divide that count by the block size to learn how many blocks they can
 * write. PasteFirst and PasteLast bracket the pastes of one or more copiers in a transaction, so
 * PasteFirst has to run first and PasteLast last.
 */
#include "jucetalvesklib/src/actions/ParamCopier.h"

#include <algorithm>
#include <cstring>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/ConverterVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// "1" only; other numbers and texts are false.
bool IsOne(const rapidxml::xml_node<char>& inNode, const char* inName, DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = inNode.first_attribute(inName);
    return attribute != nullptr && ioShared.ExpandConstants(attribute->value()) == "1";
}

int32_t ReadInt(const rapidxml::xml_node<char>& inNode, const char* inName, DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = inNode.first_attribute(inName);
    return attribute == nullptr ? 0 : static_cast<int32_t>(std::stol(ioShared.ExpandConstants(attribute->value())));
}
} // namespace

// inList holds inBlocks selectors, the first and last id of the first block, then the index
// parameter. Later blocks are derived from the first, with inJump ids skipped between blocks. With
// 2 blocks, a jump of 1 and the list 10, 11, 20, 22, 50, the block size is 3 and the result is 10,
// 11, then 20 to 22, 24 to 26, and 50.
std::vector<int32_t> ParamCopier::BlockIds(const std::vector<int32_t>& inList, int32_t inBlocks, int32_t inJump,
                                           int32_t& outBlockSize)
{
    const auto s = static_cast<size_t>(inBlocks);
    outBlockSize = inList[s + 1] - inList[s] + 1;
    std::vector<int32_t> ids(inList.begin(), inList.begin() + inBlocks);
    for (int32_t j = 0; j < inBlocks; ++j)
        for (int32_t k = 0; k < outBlockSize; ++k)
            ids.push_back(inList[s] + j * (inJump + outBlockSize) + k);
    ids.push_back(inList[s + 2]);
    return ids;
}

std::unique_ptr<ParamCopier> ParamCopier::Create(const Node& inNode, const std::string& inTitle,
                                                 DeclarativeUI::SShared& ioShared, IPresetManager* inPresetManager)
{
    const auto parameters = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    std::vector<int32_t> list = parameters.mIds;
    if (list.empty() && parameters.mId != -1)
        list.push_back(parameters.mId);
    const int32_t blocks =
        ReadInt(inNode, ConverterVocabulary::kSelectorsCountAttributeName.data(), ioShared);
    const int32_t jump = ReadInt(inNode, ConverterVocabulary::kJumpAttributeName.data(), ioShared);
    // BlockIds reads up to index blocks + 2 without checking, so the count has to be verified
    // before it is called. With no selectors, exactly three ids are needed.
    if (blocks < 0 || list.size() != static_cast<size_t>(blocks) + 3)
        THROW_EXCEPTION("[ParamCopier] invalid number of parameters :" << list.size());
    if (jump < 0)
        THROW_EXCEPTION("[ParamCopier] " << inTitle << ": jump must not be negative, not " << jump);
    ParamCopierSettings settings;
    const std::vector<int32_t> ids = BlockIds(list, blocks, jump, settings.mBlockSize);
    // The last parameter of a block before its first gives no block at all.
    if (settings.mBlockSize <= 0)
        THROW_EXCEPTION("[ParamCopier] " << inTitle << ": the last parameter of the block (" << list[blocks + 1]
                                         << ") comes before its first (" << list[blocks] << ")");
    settings.mBlocks = blocks;
    settings.mData = IsOne(inNode, ConverterVocabulary::kIsDataAttributeName.data(), ioShared);
    settings.mReset = IsOne(inNode, ConverterVocabulary::kResetAttributeName.data(), ioShared);
    settings.mPasteInSelected =
        IsOne(inNode, ConverterVocabulary::kPasteInSelectedAttributeName.data(), ioShared);
    settings.mNotEmpty =
        IsOne(inNode, ConverterVocabulary::kNotEmptyAttributeName.data(), ioShared);
    if (const auto* name =
            inNode.first_attribute(ConverterVocabulary::kTransactionNameAttributeName.data(),
                                   ConverterVocabulary::kTransactionNameAttributeName.size()))
        settings.mTransactionName = ioShared.ExpandConstants(name->value());
    return std::make_unique<ParamCopier>(inTitle, ioShared.mControllerGenerator, ids, std::move(settings),
                                         inPresetManager);
}

// inIds must be laid out as BlockIds returns it, since ParamAt and IndexParamPosition rely on
// positions in it.
ParamCopier::ParamCopier(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                         const std::vector<int32_t>& inIds, ParamCopierSettings inSettings,
                         IPresetManager* inPresetManager)
    : IViewControlled(inGenerator, inIds, nullptr), ISmartComponentListener(inTitle),
      mSettings(std::move(inSettings)), mIds(inIds), mPresetManager(inPresetManager)
{
    RegisterSignal(ConverterVocabulary::kCopySignalSignalName, &mCopySignal);
    RegisterSignal(ConverterVocabulary::kPasteSignalSignalName, &mPasteSignal);
    RegisterSignal(ConverterVocabulary::kCopySignalVoidSignalName, &mCopySignalVoid);
    RegisterSignal(ConverterVocabulary::kPasteSignalVoidSignalName, &mPasteSignalVoid);
    RegisterSlot<void()>(ConverterVocabulary::kCopySlotName,
                         [this] { CopySelected(mSettings.mReset); });
    RegisterSlot<void()>(ConverterVocabulary::kCopyAsResetSlotName, [this] { CopySelected(true); });
    RegisterSlot<void()>(ConverterVocabulary::kPasteSlotName, [this] { PasteAtIndexParam(); });
    RegisterSlot<void()>(ConverterVocabulary::kPasteFirstSlotName, [this] { PasteFirst(); });
    RegisterSlot<void()>(ConverterVocabulary::kPasteLastSlotName, [this] { PasteLast(); });
    RegisterSlot<void(int)>(ConverterVocabulary::kCopyAtIndexSlotName,
                            [this](int inBlock)
                            {
                                // CopyAtIndex appends, so the old content has to go first;
                                // otherwise a paste would start with the previous blocks.
                                ClearClipboard();
                                CopyAtIndex(inBlock, mSettings.mReset, true);
                            });
    RegisterSlot<void(int)>(ConverterVocabulary::kCopyAtIndexAsResetSlotName,
                            [this](int inBlock)
                            {
                                ClearClipboard();
                                CopyAtIndex(inBlock, true, true);
                            });
    RegisterSlot<void(int)>(ConverterVocabulary::kPasteAtIndexSlotName,
                            [this](int inPosition) { PasteAt(inPosition, true); });
    // The clipboard is sized once, for all blocks, and only the vector of the chosen kind gets
    // entries; copying just moves mStored. Two blocks of three parameters give six entries.
    const auto entries = static_cast<size_t>(mSettings.mBlocks) * static_cast<size_t>(mSettings.mBlockSize);
    if (mSettings.mData)
        mData.resize(entries);
    else
        mValues.resize(entries, 0.0f);
}

// Skips the selectors, then counts whole blocks: with 2 blocks of size 3, block 1 and index 2 give
// position 2 + 3 + 2 = 7. Neither argument is checked here, so callers must keep both in range.
int32_t ParamCopier::ParamAt(int inBlock, int inIndex) const
{
    return mIds[static_cast<size_t>(mSettings.mBlocks + inBlock * mSettings.mBlockSize + inIndex)];
}

bool ParamCopier::CopyAtIndex(int inBlock, bool inReset, bool inVoidSignal)
{
    if (inBlock < 0 || inBlock >= mSettings.mBlocks)
    {
        TLOG("gui", eLogError,
             "[ParamCopier] " << GetListenerName() << ": no block " << inBlock << " to copy");
        return false;
    }
    for (int k = 0; k < mSettings.mBlockSize; ++k)
    {
        // Values and data are not mixed: a parameter of the other kind ends the copy without a
        // signal, as does a missing one or a full clipboard. One of the two vectors is empty, so
        // the larger size is the capacity.
        DeclarativeUI::IParameterController* parameter = FindParamController(ParamAt(inBlock, k));
        if (parameter == nullptr || parameter->HoldsData() != mSettings.mData || mStored >= std::max(mValues.size(), mData.size()))
            return false;
        // A reset copy stores the default only for parameters that are resetable; the others give
        // their current value, and data ignores inReset.
        if (mSettings.mData)
        {
            const auto [bytes, size] = parameter->GetData();
            if (size > kMaxDataSize)
            {
                TLOG("parameters", eLogError, "[Param Copier] : param data is bigger than max allowed : " << size);
                return false;
            }
            // Null or empty data skips the memcpy and gets size 0, so bytes left in the entry by
            // an earlier copy are not pasted.
            DataEntry& entry = mData[mStored];
            if (bytes != nullptr && size > 0)
                std::memcpy(entry.mBytes.data(), bytes, size);
            entry.mSize = bytes == nullptr ? 0 : size;
        }
        else
            mValues[mStored] = inReset && parameter->IsResetable() ? parameter->GetDefaultValue()
                                                                   : parameter->GetNormalizedValue();
        ++mStored;
    }
    mCopySignal(inBlock);
    if (inVoidSignal)
        mCopySignalVoid();
    return true;
}

// Selected blocks are packed together in block order: with blocks 0 and 2 selected, they become
// stored blocks 0 and 1. The void signal is sent once at the end, even when nothing was selected,
// so the inner calls suppress it.
void ParamCopier::CopySelected(bool inReset)
{
    ClearClipboard();
    for (int i = 0; i < mSettings.mBlocks; ++i)
    {
        // Only a selector at exactly 1.0 marks a block for copying, while PasteAt accepts any
        // value but 0.
        DeclarativeUI::IParameterController* selector = FindParamController(mIds[static_cast<size_t>(i)]);
        if (selector != nullptr && selector->GetNormalizedValue() == 1.0f)
            CopyAtIndex(i, inReset, false);
    }
    mCopySignalVoid();
}

// Without mPasteInSelected, the stored blocks go to consecutive blocks from inPosition and the
// excess is dropped: with 4 blocks, 2 stored and position 1, blocks 1 and 2 are written; from
// position 3, only block 3 is.
void ParamCopier::PasteAt(int inPosition, bool inVoidSignal)
{
    const auto size = static_cast<size_t>(mSettings.mBlockSize);
    // Integer division leaves out an incomplete block at the end of the clipboard.
    const int stored = static_cast<int>(mStored / size);
    // An empty clipboard has nothing to give, and no position comes before the first block.
    if (stored == 0 || (inPosition < 0 && !mSettings.mPasteInSelected))
    {
        if (inPosition < 0)
            TLOG("gui", eLogError, "[ParamCopier] " << GetListenerName() << ": no block " << inPosition);
        return;
    }
    for (int i = 0; i < mSettings.mBlocks; ++i)
    {
        // In selected mode the source stays 0: every selected block gets the first stored one, and
        // inPosition plays no part.
        int source = 0;
        if (mSettings.mPasteInSelected)
        {
            DeclarativeUI::IParameterController* selector = FindParamController(mIds[static_cast<size_t>(i)]);
            if (selector == nullptr || selector->GetNormalizedValue() == 0.0f)
                continue;
        }
        else
        {
            if (i < inPosition)
                continue;
            if (i >= inPosition + stored)
                break;
            source = i - inPosition;
        }
        for (int k = 0; k < mSettings.mBlockSize; ++k)
        {
            // Entries lie block after block: source 1 with size 3 and k 1 reads entry 4.
            const size_t entry = static_cast<size_t>(source) * size + static_cast<size_t>(k);
            const int32_t id = ParamAt(i, k);
            if (FindParamController(id) == nullptr)
                continue;
            if (mSettings.mData)
                SetParamData(id, {mData[entry].mBytes.data(), static_cast<uint32_t>(mData[entry].mSize)}, true);
            else
                SetParamValue(id, mValues[entry], true);
        }
        mPasteSignal(i);
    }
    if (inVoidSignal)
        mPasteSignalVoid();
}

// With mNotEmpty false, item 0 of the index parameter means no position and gives -1, while item 1
// gives block 0. With it true, item 0 is block 0. A missing index parameter counts as item 0.
int32_t ParamCopier::IndexParamPosition() const
{
    DeclarativeUI::IParameterController* index = FindParamController(mIds.back());
    const int32_t item = index == nullptr ? 0 : index->GetCurrentItemIndex();
    return mSettings.mNotEmpty ? item : item - 1;
}

bool ParamCopier::PasteAtIndexParam()
{
    // The conditions of PasteAt are tested beforehand, because PasteAt itself returns nothing that
    // could be passed on.
    const int32_t position = IndexParamPosition();
    if (mStored < static_cast<size_t>(mSettings.mBlockSize) || mStored == 0 ||
        (position < 0 && !mSettings.mPasteInSelected))
        return false;
    PasteAt(position, false);
    mPasteSignalVoid();
    return true;
}

WrapperLib::IUndoSystem* ParamCopier::UndoSystem() const
{
    return mPresetManager == nullptr ? nullptr : mPresetManager->GetUndoSystem();
}

void ParamCopier::PasteFirst()
{
    WrapperLib::IUndoSystem* undo = UndoSystem();
    const int32_t position = IndexParamPosition();
    // Only a paste that will happen opens a transaction, so none is left open.
    const bool willPaste = mStored >= static_cast<size_t>(mSettings.mBlockSize) && mStored > 0 &&
                           (position >= 0 || mSettings.mPasteInSelected);
    if (undo != nullptr && willPaste)
    {
        std::string name = mSettings.mTransactionName.empty() ? GetListenerName() : mSettings.mTransactionName;
        // Only a configured name has its first '@' replaced, by the block number counted from 1:
        // position 2 turns "Paste @" into "Paste 3". A listener name is used unchanged.
        if (const size_t at = name.find('@'); at != std::string::npos && !mSettings.mTransactionName.empty())
            name.replace(at, 1, std::to_string(position + 1));
        undo->BeginTransaction(name, true);
    }
    PasteAtIndexParam();
}

void ParamCopier::PasteLast()
{
    // The paste comes before the close, so that it still belongs to the open transaction.
    PasteAtIndexParam();
    // Another copier's "PasteFirst" may have opened it; an unopened one is not closed.
    if (WrapperLib::IUndoSystem* undo = UndoSystem(); undo != nullptr && undo->IsTransactionOpen())
        undo->EndTransaction(false);
}
} // namespace Talvesk::JuceTalveskLib
