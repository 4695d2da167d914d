/*
 * Points a set of views at one of several equal parameter blocks by shifting the parameter ids in
 * their slots. Create reads the blocks and targets from XML, and AddTarget notes for every slot
 * which block its id belongs to. When the selector parameter changes, UpdateViewFromModel turns
 * its item index into a block index and SelectBlock moves the ids by the distance from the current
 * block. Because moves are relative, the slot ids, the recorded block of each slot and
 * mCurrentIndex have to stay in step. Targets hold plain pointers, which OnDeleted drops when a
 * listened component goes away.
 */
#include "jucetalvesklib/src/actions/ParamBlockSelector.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/curves/BasicMultiPointEnvelopEditor.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;

namespace
{
// An absent attribute counts as false and is never parsed. A present one has its constants
// expanded first, so the flag may itself come from a constant.
bool ReadFlag(const rapidxml::xml_node<char>& inNode, const char* inName,
              const DeclarativeUI::SShared& inShared)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, nullptr);
    if (attribute == nullptr)
        return false;
    return xml_tools::ParseBool(
        inShared.ExpandConstants(std::string(attribute->value(), attribute->value_size())),
        std::string(inNode.name(), inNode.name_size()), inName);
}

// Gathers names from every "exclude" attribute of the node, as the attribute may be repeated.
// Constants are expanded once over the whole text, so one constant can hold a comma-separated
// list, and again on each piece. The split does not trim: "a, b" is cut into "a" and " b".
std::set<std::string> ReadExcludes(const rapidxml::xml_node<char>& inNode,
                                   const DeclarativeUI::SShared& inShared)
{
    std::set<std::string> names;
    for (const auto* attribute = inNode.first_attribute("exclude"); attribute != nullptr;
         attribute = attribute->next_attribute("exclude"))
    {
        std::stringstream all(
            inShared.ExpandConstants(std::string(attribute->value(), attribute->value_size())));
        std::string piece;
        while (std::getline(all, piece, ','))
            names.insert(inShared.ExpandConstants(piece));
    }
    return names;
}

// Walks the tree below inComponent depth first, parents before their children. inComponent itself
// is not added; the caller does that.
void CollectViews(juce::Component& inComponent, const std::set<std::string>& inExcludes,
                  std::vector<std::pair<IViewControlled*, std::string>>& ioViews)
{
    for (int i = 0; i < inComponent.getNumChildComponents(); ++i)
    {
        juce::Component* child = inComponent.getChildComponent(i);
        // Skipping here comes before the recursion, so an excluded name removes its whole subtree
        // and not just that one component.
        if (inExcludes.count(child->getName().toStdString()) != 0)
            continue;
        if (auto* view = dynamic_cast<IViewControlled*>(child))
            ioViews.emplace_back(view, child->getName().toStdString());
        // The recursion also enters children that are not views, since they may contain some.
        CollectViews(*child, inExcludes, ioViews);
    }
}
} // namespace

// Builds the selector in two passes: target nodes are only collected while the blocks are read,
// then resolved once the selector exists, because AddTarget matches slots against its blocks.
// Targets are looked up by title among the components and actions already present in ioShared, so
// those must be created before this action. A missing or unsuitable target throws.
std::unique_ptr<ParamBlockSelector> ParamBlockSelector::Create(const Node& inNode,
                                                               const std::string& inTitle,
                                                               DeclarativeUI::SShared& ioShared)
{
    const auto params = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    // When several ids are given, only the first acts as the selector parameter.
    const int32_t selectorId = params.mIds.empty() ? params.mId : params.mIds.front();
    ParamBlockOptions options;
    options.mElement = "param_block_selector";
    std::vector<rapidxml::xml_node<char>*> targets;
    ParamBlockDefinition definition = ReadParamBlocks(
        inNode, inTitle, ioShared, options,
        [&](rapidxml::xml_node<char>& inChild, ParamBlockDefinition&)
        {
            const std::string element(inChild.name(), inChild.name_size());
            if (element == "smartcomponent" || element == "action")
                targets.push_back(&inChild);
        });
    auto selector = std::make_unique<ParamBlockSelector>(
        inTitle, ioShared.mControllerGenerator, selectorId, definition.mBlocks,
        ReadFlag(inNode, "param-first-item-none", ioShared),
        ReadFlag(inNode, "ignore-params-outside-block-range", ioShared));
    const int32_t maxBlock = XMLUtils::GetIntAttributeWithVariables(
        "max-block", &inNode, nullptr, 0, ExpressionVariables(ioShared.mDoubleConstants), INT32_MAX);
    // max-block is a count while the limit is an index: 16 allows blocks 0 to 15. With 0, the
    // default, no limit is set here.
    if (maxBlock > 0)
        selector->SetMaxIndex(maxBlock - 1);

    for (rapidxml::xml_node<char>* child : targets)
    {
        const std::string element(child->name(), child->name_size());
        const std::string name = ioShared.GetRequiredAttribute("title", child, nullptr, {});
        if (element == "action")
        {
            // The mere presence of the attribute is refused, even with a false value.
            if (XMLUtils::FindAttribute("include-children", child, nullptr) != nullptr)
                THROW_EXCEPTION(inTitle << ": include-children is not accepted on actions.");
            const auto found = ioShared.mActions.find(name);
            if (found == ioShared.mActions.end() || found->second == nullptr)
                THROW_EXCEPTION(inTitle << ": action " << name << " not found.");
            auto* view = dynamic_cast<IViewControlled*>(found->second);
            if (view == nullptr)
                THROW_EXCEPTION(inTitle << ": action \"" << name << "\" is not a IViewControlled.");
            selector->AddTarget(*view, name, ioShared);
            continue;
        }
        const auto found = ioShared.mComponents.find(name);
        if (found == ioShared.mComponents.end() || found->second == nullptr)
            THROW_EXCEPTION(inTitle << ": smartcomponent " << name << " not found.");
        SmartComponent& component = *found->second;
        const bool includeChildren = ReadFlag(*child, "include-children", ioShared);
        const std::set<std::string> excludes = ReadExcludes(*child, ioShared);
        auto* own = dynamic_cast<IViewControlled*>(&component);
        if (!includeChildren)
        {
            if (own == nullptr)
                THROW_EXCEPTION(inTitle << ": if include-children is false, smartcomponent \""
                                        << name << "\" must be a IViewControlled.");
            // Excluded names matter only to the walk through the children, so giving them without
            // that walk is reported as an error.
            if (child->first_attribute("exclude") != nullptr)
                THROW_EXCEPTION(inTitle << ": exclude is accepted only if include-children is true");
            selector->AddTarget(*own, name, ioShared, &component);
            continue;
        }
        std::vector<std::pair<IViewControlled*, std::string>> views;
        if (own != nullptr)
            views.emplace_back(own, name);
        CollectViews(component, excludes, views);
        // A collected view need not be a SmartComponent; the cast then gives null and AddTarget
        // registers no listener for it.
        for (const auto& [view, viewName] : views)
            selector->AddTarget(*view, viewName, ioShared, dynamic_cast<SmartComponent*>(view));
    }
    return selector;
}

bool ParamBlockSelector::Register()
{
    return DeclarativeUI::RegisterAction(
        {"param_block_selector",
         {},
         0,
         [](DeclarativeUI::ActionRequest& ioRequest)
             -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
         { return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared()); }});
}

ParamBlockSelector::ParamBlockSelector(const std::string& inTitle,
                                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                       int32_t inSelectorId, std::vector<ParamBlock> inBlocks,
                                       bool inFirstItemNone, bool inIgnoreOutside)
    : ISmartComponentListener(inTitle), IViewControlled(inGenerator, inSelectorId, nullptr),
      mSelectorId(inSelectorId), mBlocks(std::move(inBlocks)), mFirstItemNone(inFirstItemNone),
      mIgnoreOutside(inIgnoreOutside)
{
    // Without a controller the item count is 0 and the size test below passes for any stride.
    const auto* controller = FindParamController(mSelectorId);
    const int64_t items = controller != nullptr ? controller->GetItemCount() : 0;
    for (const ParamBlock& block : mBlocks)
        if (items * static_cast<int64_t>(block.mStride) > INT32_MAX)
            THROW_EXCEPTION(inTitle << ": Block size is way too big, there must be a problem in "
                                       "the parameters you gave.");
    RegisterSignal("BlockUpdated", &mBlockUpdated);
    RegisterSignal("BlockUpdating", &mBlockUpdating);
}

// Records a view and, for each of its slots, the index of the block holding its id. Only the first
// block of each range is tested: with mFirst 100 and mStride 20, ids 100 to 119 match and 120 does
// not, so a view must be added while its ids are still those of block 0. Add a view only once,
// since SelectBlock would shift a second entry by the same distance again.
void ParamBlockSelector::AddTarget(IViewControlled& ioView, const std::string& inName,
                                   const DeclarativeUI::SShared& inShared,
                                   SmartComponent* inComponent)
{
    BlockSelectorTarget target{&ioView, inName, inComponent, {}};
    for (const auto& slot : ioView.GetParamSlots())
    {
        const auto id = static_cast<uint32_t>(slot.mParamId);
        int32_t found = -1;
        for (size_t b = 0; b < mBlocks.size(); ++b)
        {
            const ParamBlock& block = mBlocks[b];
            // The first comparison keeps the unsigned subtraction from wrapping for ids below the
            // block.
            if (id < block.mFirst || id - block.mFirst >= block.mStride)
                continue;
            // An overlap shows up only through a slot lying in both ranges: with 100 to 119 and
            // 110 to 129, id 112 throws but 105 does not.
            if (found != -1)
                THROW_EXCEPTION(GetListenerName()
                                << ": blocks managed by the same param_block_selector can't overlap !");
            found = static_cast<int32_t>(b);
        }
        if (found == -1 && slot.mParamId != -1 && !mIgnoreOutside)
        {
            std::string ranges;
            for (size_t b = 0; b < mBlocks.size(); ++b)
            {
                const ParamBlock& block = mBlocks[b];
                const int64_t last = static_cast<int64_t>(block.mFirst) + block.mStride;
                ranges += (b == 0 ? "" : "  or ") + std::string("between ") +
                          BlockParamName(block.mFirst, inShared) + " (id " +
                          std::to_string(block.mFirst) + ") and " + BlockParamName(last, inShared) +
                          " (id " + std::to_string(last) + ").\n";
            }
            THROW_EXCEPTION("ParamBlockSelector '"
                            << GetListenerName() << "': Bad parameter in target \"" << inName
                            << "\":\n  Got param " << BlockParamName(slot.mParamId, inShared)
                            << " (id " << slot.mParamId << ").\n  But expected a param " << ranges
                            << "  You might want to add \"" << inName
                            << "\" to the exclude list, or check the block-start-param "
                               "attributes.\n");
        }
        // Pushed for unmatched slots too, as -1, so that positions here equal slot positions in
        // the view.
        target.mBlockOfSlot.push_back(found);
    }
    // A target without a component is never removed by OnDeleted, so its view must stay valid for
    // as long as blocks can be selected.
    if (inComponent != nullptr)
        inComponent->AddListener(this);
    mTargets.push_back(std::move(target));
}

// Shifts every bound slot by (new index - current index) * stride. With stride 20, id 105 at block
// 0 becomes 165 for block 3, then 125 for block 1, as the delta is -2. BlockUpdating brackets the
// move with 1 and 0, and BlockUpdated follows once all views and mCurrentIndex are up to date.
void ParamBlockSelector::SelectBlock(int32_t inIndex)
{
    mBlockUpdating(1);
    const int64_t delta = static_cast<int64_t>(inIndex) - mCurrentIndex;
    for (BlockSelectorTarget& target : mTargets)
    {
        const auto& slots = target.mView->GetParamSlots();
        for (size_t i = 0; i < slots.size() && i < target.mBlockOfSlot.size(); ++i)
        {
            const int32_t id = slots[i].mParamId;
            const int32_t block = target.mBlockOfSlot[i];
            if (id == -1 || (mIgnoreOutside && block == -1))
                continue;
            // Each slot moves by the stride of its own block: with strides 20 and 4 and a delta of
            // 2, ids 105 and 302 become 145 and 310.
            const int64_t stride =
                mBlocks.size() == 1 ? mBlocks[0].mStride : mBlocks[static_cast<size_t>(block)].mStride;
            target.mView->SetParamIdAtIdx(static_cast<int32_t>(i),
                                          static_cast<int32_t>(id + delta * stride));
        }
        // Refreshed after the whole slot loop, so the view never updates with ids from two
        // different blocks.
        target.mView->UpdateAllParams();
    }
    mCurrentIndex = inIndex;
    mBlockUpdating(0);
    mBlockUpdated();
}

// Erases every target registered with this component, so that SelectBlock no longer reaches its
// view. Only the address is compared.
void ParamBlockSelector::OnDeleted(SmartComponent& inComponent)
{
    std::erase_if(mTargets, [&](const BlockSelectorTarget& inTarget)
                  { return inTarget.mComponent == &inComponent; });
}

// Connects the editors before the first selection, so they already receive BlockUpdating for it.
// The set keeps an editor found in several targets from being connected twice.
void ParamBlockSelector::onAllGUILoaded()
{
    // An envelope editor holds back its point writes while its ids move.
    std::set<Widgets::BasicMultiPointEnvelopEditor*> connected;
    for (const BlockSelectorTarget& target : mTargets)
    {
        auto* editor = dynamic_cast<Widgets::BasicMultiPointEnvelopEditor*>(target.mComponent);
        if (editor == nullptr || !connected.insert(editor).second)
            continue;
        if (!DeclarativeUI::SignalConnector(*this, *editor).Connect("BlockUpdating",
                                                                    "UpdatingParamBlock"))
            THROW_EXCEPTION("Cannot connect signal BlockUpdating from ParamBlockSelector to slot "
                            "UpdatingParamBlock from BasicMultiPointEnvelopEditor");
    }
    // The selector parameter may already name another block when the editor opens.
    UpdateViewFromModel(mSelectorId);
}

// Reacts to the selector parameter alone. An index that is negative, already current or above the
// limit leaves the views where they are.
void ParamBlockSelector::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId != mSelectorId)
        return;
    const auto* controller = FindParamController(mSelectorId);
    if (controller == nullptr)
        return;
    int32_t index = controller->GetCurrentItemIndex();
    // Item 0 then means no block and keeps the current one, while the others are shifted down:
    // item 5 selects block 4.
    if (mFirstItemNone)
    {
        if (index == 0)
            return;
        --index;
    }
    if (index < 0 || index == mCurrentIndex)
        return;
    // A maximum of -1 means no limit.
    if (mMaxIndex == -1 || index <= mMaxIndex)
        SelectBlock(index);
}
} // namespace Talvesk::JuceTalveskLib
