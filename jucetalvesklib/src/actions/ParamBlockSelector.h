#pragma once
// Lets one set of controls, built bound to block 0, edit any block of a repeated parameter
// group: a discrete selector parameter names the block, and every bound parameter id of the
// targets moves by whole blocks when it changes. The ids move relative to the current block,
// so the slots always hold the ids of the block shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/actions/ParamBlock.h"

namespace Talvesk::JuceTalveskLib
{
struct BlockSelectorTarget
{
    DeclarativeUI::IViewControlled* mView = nullptr;
    std::string mName;
    // The component the view belongs to, watched; null for an action.
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    // One entry per parameter slot: the index of the block holding it, -1 for none.
    std::vector<int32_t> mBlockOfSlot;
};

class ParamBlockSelector : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Signals
{
public:
    using Node = rapidxml::xml_node<char>;

    // Errors throw CException.
    static std::unique_ptr<ParamBlockSelector> Create(const Node& inNode, const std::string& inTitle,
                                                      DeclarativeUI::SShared& ioShared);
    // Enters "param_block_selector" in the builder's action factory.
    static bool Register();

    ParamBlockSelector(const std::string& inTitle,
                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                       int32_t inSelectorId, std::vector<ParamBlock> inBlocks, bool inFirstItemNone,
                       bool inIgnoreOutside);

    void SetMaxIndex(int32_t inMaxIndex) { mMaxIndex = inMaxIndex; }
    // Throws CException for a parameter in two blocks or, unless ignored, in none.
    void AddTarget(DeclarativeUI::IViewControlled& ioView, const std::string& inName,
                   const DeclarativeUI::SShared& inShared,
                   DeclarativeUI::SmartComponent* inComponent = nullptr);
    void SelectBlock(int32_t inIndex);

    void onAllGUILoaded() override;
    // A deleted component's view is no longer moved.
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    int32_t GetMaxIndex() const { return mMaxIndex; }
    const std::vector<ParamBlock>& GetBlocks() const { return mBlocks; }
    const std::vector<BlockSelectorTarget>& GetTargets() const { return mTargets; }

private:
    int32_t mSelectorId = -1;
    std::vector<ParamBlock> mBlocks;
    int32_t mCurrentIndex = 0;
    int32_t mMaxIndex = -1;
    bool mFirstItemNone = false;
    bool mIgnoreOutside = false;
    std::vector<BlockSelectorTarget> mTargets;
    DeclarativeUI::Signal<void(int)> mBlockUpdating;
    DeclarativeUI::Signal<void()> mBlockUpdated;
};
} // namespace Talvesk::JuceTalveskLib
