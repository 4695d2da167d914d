#pragma once
// Edits whole parameter blocks: resets one block to its defaults, copies or moves one block
// onto another, and swaps two. Every write goes through the parameter controllers like a GUI
// edit. All values of a block are read before any is written, so overlapping blocks copy what
// they held before the paste began.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/actions/ParamBlock.h"

namespace Talvesk::JuceTalveskLib
{
struct ModifierParamBlock : ParamBlock
{
    // Ids of block 0 of this record, ascending.
    std::vector<uint32_t> mCopyIgnore;
    std::vector<uint32_t> mSwapIgnore;
};

class ParamBlockModifier : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Slots,
                           public DeclarativeUI::Signals
{
public:
    using Node = rapidxml::xml_node<char>;
    using BlockList = std::vector<ModifierParamBlock>;

    // Errors throw CException.
    static std::unique_ptr<ParamBlockModifier> Create(const Node& inNode, const std::string& inTitle,
                                                      DeclarativeUI::SShared& ioShared);
    // Enters "param_block_modifier" in the builder's action factory.
    static bool Register();

    ParamBlockModifier(const std::string& inTitle,
                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                       const std::vector<int32_t>& inIds, std::vector<BlockList> inLists,
                       int32_t inMaxBlock, int32_t inBlockSize);

    void ResetBlock(int32_t inIndex);
    void PasteBlock(int32_t inSource, int32_t inDestination, bool inCut);
    void SwapBlock(int32_t inLeft, int32_t inRight);

    // It only writes its parameters: nothing of it shows their values.
    void UpdateViewFromModel(int32_t) override {}
    using DeclarativeUI::IViewControlled::CreateSignal;
    bool CreateSignal(const std::string& inName) override;

    const std::vector<BlockList>& GetLists() const { return mLists; }
    int32_t GetMaxIndex() const { return mMaxIndex; }

private:
    struct Address
    {
        const BlockList* mList = nullptr;
        uint32_t mBlock = 0;
    };
    // Null list for an index out of range, logged.
    Address Locate(int32_t inIndex) const;
    int64_t Count(const ModifierParamBlock& inRecord) const;
    void ResetId(int32_t inId);
    void Emit(const std::string& inName);

    std::vector<BlockList> mLists;
    int32_t mMaxIndex = -1;
    int32_t mBlockSize = -1;
    std::vector<std::pair<std::string, std::unique_ptr<DeclarativeUI::Signal<void()>>>> mSignals;
};
} // namespace Talvesk::JuceTalveskLib
