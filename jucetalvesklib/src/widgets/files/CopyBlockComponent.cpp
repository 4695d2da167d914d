/*
 * Turns a click into a menu of the other blocks and a choice into two signals, the copy itself
 * being left to the receivers. Menu ids carry the 1-based block number from FillCopyMenu through
 * PerformCopy to Destination, which turns it into a 0-based block, by way of mBlockMap when a
 * parameter is bound. That map starts as the identity once the children are loaded and is replaced
 * whenever UpdateViewFromModel finds data in the controller. Name lists are either empty or
 * exactly mBlockCount long, which lets the menu code index them without a check.
 */
#include "jucetalvesklib/src/widgets/files/CopyBlockComponent.h"

#include <optional>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/ScopedUndoTransaction.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kSource = "jucetalvesklib/src/widgets/CopyBlockComponent";
constexpr const char* kCreate = "Talvesk::JuceTalveskLib::CopyBlockComponent::Create";

// Consecutive, leading and trailing separators produce no piece: "A,,B," split at ',' gives {"A",
// "B"}. Callers that compare the number of pieces with the block count therefore count the
// non-empty names only.
std::vector<std::string> SplitDroppingEmpty(const std::string& inText, char inSeparator)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : inText)
    {
        if (c == inSeparator)
        {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // piece is gathered in it.
            piece.clear();
        }
        else
            piece += c;
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return pieces;
}
} // namespace

CopyBlockComponent::CopyBlockComponent(const std::string& inName,
                                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                       int32_t inParamId, IPresetManager* inPresets,
                                       int32_t inIndex, int32_t inBlockCount,
                                       std::string inBlockName)
    : Button(inName, false),
      IViewControlled(inGenerator, inParamId, this),
      mBlockName(std::move(inBlockName)),
      mIndex(inIndex),
      mBlockCount(inBlockCount),
      mBound(inParamId != -1),
      mPresets(inPresets)
{
    RegisterSignal("PerformCopyPaste", &mPerformCopyPaste);
    RegisterSignal("CopyItemClickedVoid", &mCopyItemClicked);
    RegisterSlot<void(int)>("SetIndex", [this](int inValue) { SetIndex(inValue); });
    if (!mBound)
        return;
    // These checks need the controller, so they apply to a bound component only. A parameter with
    // fewer bytes than blocks is accepted; Destination copes with the shorter map.
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr || !controller->HoldsData())
        throw CException("CopyBlockComponent: parameter should be a data.", kSource, __LINE__);
    if (controller->GetDefaultDataSize() > mBlockCount)
        throw CException("CopyBlockComponent: parameter data size > number of slot. Should be " +
                             std::to_string(mBlockCount) + " bytes.",
                         kSource, __LINE__);
}

CopyBlockComponent::~CopyBlockComponent() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
CopyBlockComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    const ExpressionVariables variables(shared.mDoubleConstants);
    const int32_t index = XMLUtils::GetRequiredIntAttribute("index", node, nullptr, variables,
                                                            ioRequest.mTitle, 2147483647);
    const int32_t count = XMLUtils::GetRequiredIntAttribute("nb-blocks", node, nullptr, variables,
                                                            ioRequest.mTitle, 2147483647);
    std::string blockName = shared.GetRequiredAttribute("block-name", node, nullptr,
                                                        ioRequest.mTitle);
    // The constructor may throw for an unsuitable parameter. The setters below must follow it
    // because they compare their lists with the block count it stores.
    auto component = std::make_unique<CopyBlockComponent>(
        ioRequest.mTitle, &ioRequest.mBuilder, params.mId, ioRequest.mBuilder.GetPresetManager(),
        index, count, std::move(blockName));
    component->SetUseLetters(XMLUtils::GetIntAttribute("use-letters", node, style, 0,
                                                       2147483647) != 0);
    // Empty names are dropped before the count is checked, so "A,,C" for three blocks yields two
    // names and SetIndexNames throws.
    if (const auto* names = node->first_attribute("index-names"))
        component->SetIndexNames(
            SplitDroppingEmpty(std::string(names->value(), names->value_size()), ','));
    if (params.mId != -1)
        DeclarativeUI::InitViewControlledAttributes(node, shared, params, *component, false);
    std::vector<std::string> items = shared.GetStringListAttribute("menu-item-names", node, style,
                                                                   ";");
    // Empty items go first, so that a trailing ";" does not spoil the count. A list with nothing
    // left is valid and leaves the menu with its generated texts.
    std::erase(items, std::string());
    if (!items.empty() && static_cast<int32_t>(items.size()) != count)
        throw CException("The number of item names (" + std::to_string(items.size()) +
                             ") must be the same than the number of block (" +
                             std::to_string(count) + ")",
                         kCreate, __LINE__);
    component->mMenuItemNames = std::move(items);
    component->SetToggleAttributes(GetToggleAttribute(*node, shared));
    return component;
}

void CopyBlockComponent::SetIndexNames(std::vector<std::string> inNames)
{
    if (!inNames.empty() && static_cast<int32_t>(inNames.size()) != mBlockCount)
        throw CException(
            "CopyBlockComponent: index names must contain as many indexes as the number of blocks",
            kSource, __LINE__);
    mIndexNames = std::move(inNames);
}

void CopyBlockComponent::SetMenuItemNames(std::vector<std::string> inNames)
{
    if (!inNames.empty() && static_cast<int32_t>(inNames.size()) != mBlockCount)
        throw CException("The number of item names (" + std::to_string(inNames.size()) +
                             ") must be the same than the number of block (" +
                             std::to_string(mBlockCount) + ")",
                         kCreate, __LINE__);
    mMenuItemNames = std::move(inNames);
}

// A bad index keeps the previous one instead of throwing, since this is also reached through the
// "SetIndex" slot while the interface runs. With 4 blocks, 0 and 5 are refused.
void CopyBlockComponent::SetIndex(int32_t inIndex)
{
    if (inIndex < 1 || inIndex > mBlockCount)
    {
        TLOG("gui", eLogError,
             "copy block index outside the blocks, ignored" << TLOG_VALUE(getName())
                                                            << TLOG_VALUE(inIndex)
                                                            << TLOG_VALUE(mBlockCount));
        return;
    }
    mIndex = inIndex;
}

// Explicit index names win over letters, and letters over plain numbers. With letters, 1 gives "A"
// and 26 gives "Z", while 27 gives "0"; with index names, a number beyond the list is shown as
// digits.
std::string CopyBlockComponent::GetBlockName(int32_t inIndex) const
{
    if (!mIndexNames.empty())
        return inIndex >= 1 && inIndex <= static_cast<int32_t>(mIndexNames.size())
                   ? mIndexNames[static_cast<size_t>(inIndex - 1)]
                   : std::to_string(inIndex);
    if (mUseLetters)
        return inIndex >= 1 && inIndex <= 26 ? std::string(1, static_cast<char>('A' + inIndex - 1))
                                             : std::string("0");
    return std::to_string(inIndex);
}

MenuModel CopyBlockComponent::FillCopyMenu() const
{
    MenuModel menu;
    // The menu needs a non-const target although filling it changes nothing in the component,
    // hence the cast.
    menu.mTarget = const_cast<CopyBlockComponent*>(this);
    for (int32_t i = 1; i <= mBlockCount; ++i)
    {
        // The current block is skipped but keeps its id: with 4 blocks and mIndex 2 the menu holds
        // ids 1, 3 and 4. Destination and PerformCopy rely on an id still meaning the block
        // number, not the row in the menu.
        if (i == mIndex)
            continue;
        const bool named = !mMenuItemNames.empty();
        menu.AddItem(kFirstItemId + i - 1,
                     named ? mMenuItemNames[static_cast<size_t>(i - 1)]
                           : "Copy to " + mBlockName + " " + GetBlockName(i));
    }
    return menu;
}

// Works in two steps when bound: the chosen number becomes a row among the other blocks, then that
// row is looked up in the map stripped of the current block. With 4 blocks, mIndex 2 and map {2,
// 0, 3, 1}, the stripped map is {2, 0, 3}; choosing block 3 gives row 1 and so destination 0.
// PerformCopy has already limited the choice to 1..N, which keeps the row from being negative.
int32_t CopyBlockComponent::Destination(int32_t inChosenId) const
{
    const int32_t chosen = inChosenId - kFirstItemId + 1;
    if (!mBound)
        return chosen - 1;
    int32_t position = chosen - 1;
    // Blocks after the current one move up a row because the menu leaves the current one out. An
    // mIndex outside 1..N removes no row, so nothing is shifted.
    if (mIndex >= 1 && mIndex <= mBlockCount && chosen > mIndex)
        --position;
    const int32_t current = mIndex - 1;
    // The map without the current block: the other blocks in menu order, never more than N - 1.
    std::vector<uint8_t> reduced(static_cast<size_t>(mBlockCount > 0 ? mBlockCount - 1 : 0), 0);
    // The bound on filled matters because the map's length comes from the parameter's data: extra
    // entries are dropped, and a short map leaves zeros at the end.
    size_t filled = 0;
    for (const uint8_t entry : mBlockMap)
        if (entry != current && filled < reduced.size())
            reduced[filled++] = entry;
    // Without a map entry for the current block the menu's own block is the destination.
    int32_t destination = chosen - 1;
    // The test on position keeps the read inside reduced, which has N - 1 elements; the test on
    // current keeps the read of mBlockMap below in range.
    if (current >= 0 && current < static_cast<int32_t>(mBlockMap.size()) &&
        position < mBlockCount - 1)
    {
        destination = reduced[static_cast<size_t>(position)];
        // Entries equal to current were filtered out, so this match can only come from the zero
        // padding while current is 0. With 3 blocks, mIndex 1 and map {2, 0}, reduced is {2, 0};
        // choosing block 3 reads the padded 0, and mBlockMap[0] gives 2 instead.
        if (destination == current)
            destination = mBlockMap[static_cast<size_t>(current)];
    }
    // Map bytes can name a block beyond the count, so the result is checked last; -1 makes
    // PerformCopy log and stop before a signal is sent.
    return destination >= 0 && destination < mBlockCount ? destination : -1;
}

void CopyBlockComponent::PerformCopy(int32_t inChosenId)
{
    const int32_t chosen = inChosenId - kFirstItemId + 1;
    // The menu never offers the current block: a copy onto itself is no copy.
    if (chosen < 1 || chosen > mBlockCount || chosen == mIndex)
        return;
    const int32_t destination = Destination(inChosenId);
    if (destination < 0)
    {
        TLOG("gui", eLogError,
             "copy block map names no block, nothing copied" << TLOG_VALUE(getName())
                                                             << TLOG_VALUE(chosen));
        return;
    }
    // The undo text uses the number chosen in the menu, not the mapped destination, so it matches
    // what the user picked, for instance "Copy Part A into Part C".
    const std::string undoName = "Copy " + mBlockName + " " + GetBlockName(mIndex) + " into " +
                                 mBlockName + " " + GetBlockName(chosen);
    WrapperLib::IUndoSystem* undo = mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr;
    // A copy inside someone else's transaction joins it and leaves its end to its owner.
    std::optional<WrapperLib::ScopedUndoTransaction> transaction;
    if (undo != nullptr && !undo->IsTransactionOpen())
        transaction.emplace(undo, undoName, false, true);
    // Both signals go out while transaction is still in scope; it ends on return, so work the
    // receivers do during the calls falls inside the undo step.
    mPerformCopyPaste(mIndex - 1, destination);
    mCopyItemClicked();
}

void CopyBlockComponent::mouseDown(const juce::MouseEvent& inEvent)
{
    Button::mouseDown(inEvent);
    if (!isEnabled() && !GetReactToMouseWhenDisabled())
        return;
    // The menu is asynchronous: the real release reaches the button as usual.
    ModalUi::ShowMenu(FillCopyMenu(), *this, [this](int32_t inChoice) { PerformCopy(inChoice); });
}

void CopyBlockComponent::UpdateAfterChildrenLoading()
{
    if (mBound)
    {
        // The identity map makes a bound component behave like an unbound one until data arrives:
        // with 4 blocks it is {0, 1, 2, 3}, and choosing block 3 gives destination 2.
        mBlockMap.clear();
        for (int32_t i = 0; i < mBlockCount; ++i)
            mBlockMap.push_back(static_cast<uint8_t>(i));
    }
    Button::UpdateAfterChildrenLoading();
}

void CopyBlockComponent::UpdateViewFromModel(int32_t)
{
    if (!mBound)
        return;
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    const DeclarativeUI::ParamDataBlock data = controller->GetData();
    if (data.first == nullptr)
    {
        // An empty map has no entry for the current block, so Destination falls back to the chosen
        // block itself.
        mBlockMap.clear();
        return;
    }
    // The bytes are copied, so later lookups do not depend on the controller's block. Their number
    // is not compared with mBlockCount here; Destination does the limiting.
    mBlockMap.assign(data.first, data.first + data.second);
}

bool CopyBlockComponent::CreateSlot(const std::string& inName)
{
    // This slot is registered when it is first asked for by name, unlike "SetIndex", which the
    // constructor registers. Other names are left to the base class.
    if (inName == "SetMenuItemNames")
    {
        RegisterSlot<void(const std::string&)>(
            "SetMenuItemNames",
            [this](const std::string& inText)
            {
                std::vector<std::string> names = SplitDroppingEmpty(inText, ';');
                // A wrong count clears the list rather than keeping the old one, so the menu
                // returns to its generated texts. Empty text does the same without a log entry.
                if (!names.empty() && static_cast<int32_t>(names.size()) != mBlockCount)
                {
                    TLOG("gui", eLogError,
                         "copy block menu needs one name per block, the block names are shown"
                             << TLOG_VALUE(getName()) << TLOG_VALUE(names.size())
                             << TLOG_VALUE(mBlockCount));
                    names.clear();
                }
                mMenuItemNames = std::move(names);
            });
        return true;
    }
    return Button::CreateSlot(inName);
}

bool RegisterCopyBlockWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"copy-block-component", {}, 0, &CopyBlockComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
