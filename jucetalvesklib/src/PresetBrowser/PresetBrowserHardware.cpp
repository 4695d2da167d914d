// Browsing without the mouse: the tree of categories a hardware controller's encoder walks, the
// cursor's moves, entries and returns, the category buttons, and what the controller's screen
// and the screen readers are told.
#include <algorithm>

#include "basictools/log/CLog.h"
#include "constants/PresetBrowserVocabulary.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/IOutputHWManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/Utils/Accessibility.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The types of the category buttons 1 to 8.
const char* const kCategoryTypes[] = {"Piano", "Electric Piano", "Organ",    "Pad",
                                      "Bass",  "Lead",           "Sequence", "Keys"};
// Follows the eight type buttons and filters the instruments column by "Multi" instead of
// filtering the types.
constexpr int32_t kMultiCategory = 9;

// A missing button counts as off, and so does a hidden one, even if it is still toggled on.
bool IsOn(IBrowseButton* inButton)
{
    return inButton != nullptr && inButton->IsShowing() && inButton->IsToggledOn();
}
} // namespace

// --- Nodes -----------------------------------------------------------------------------------

BrowseNode& BrowseNode::AddChild(std::string inName, int32_t inKind,
                                 SmartFilledController* inColumn, IBrowseButton* inView)
{
    // The parent owns its children through unique_ptr, so the returned reference stays valid while
    // the vector grows and ends when the child is removed or cleared.
    mChildren.push_back(
        std::make_unique<BrowseNode>(std::move(inName), inKind, inColumn, inView, this));
    return *mChildren.back();
}

// Makes this node an item list: its mIndex now counts the items of its column, and its single
// child stands for whichever item is entered. The auto-descend value is set on this node, not on
// the new child.
BrowseNode& BrowseNode::AddItemListChild(int32_t inKind, int32_t inAutoDescend,
                                         SmartFilledController* inColumn, IBrowseButton* inView)
{
    mItemList = true;
    mAutoDescend = inAutoDescend;
    return AddChild({}, inKind, inColumn, inView);
}

// Both kind and name must match. A group found again keeps its place among its siblings, which is
// how the favorites and playlists can be refilled without moving.
BrowseNode& BrowseNode::FindOrAddChild(const std::string& inName, int32_t inKind)
{
    for (const auto& child : mChildren)
        if (child->mKind == inKind && child->mName == inName)
            return *child;
    return AddChild(inName, inKind, nullptr, nullptr);
}

void BrowseNode::RemoveChild(const std::string& inName, int32_t inKind)
{
    std::erase_if(mChildren, [&](const std::unique_ptr<BrowseNode>& inChild)
                  { return inChild->mKind == inKind && inChild->mName == inName; });
    // Keeps the index inside the shortened list: with three children and index 2, removing one
    // gives 1. Removing the last child gives -1, meaning no entry.
    mIndex = std::min<int32_t>(mIndex, static_cast<int32_t>(mChildren.size()) - 1);
}

// Leaves mIndex alone, so a caller whose cursor stays on this node must bring the index back into
// range after refilling.
void BrowseNode::ClearChildren()
{
    mChildren.clear();
    mItemList = false;
}

// Walks up from inNode through its parents, so a node also holds itself, and a null inNode gives
// false.
bool BrowseNode::Holds(const BrowseNode* inNode) const
{
    for (const BrowseNode* node = inNode; node != nullptr; node = node->mParent)
        if (node == this)
            return true;
    return false;
}

// Drops the view pointers of the whole subtree while the nodes stay, so the cursor remains valid
// without the buttons.
void BrowseNode::ForgetViews()
{
    mView = nullptr;
    for (const auto& child : mChildren)
        child->ForgetViews();
}

// --- The tree --------------------------------------------------------------------------------

void PresetBrowserController::SetHardwareCapabilities(uint32_t inBits)
{
    mHardwareOptions = HardwareBrowseOptions::FromCapabilityBits(inBits);
    mSubtypesColumn.SetAllItemMode((inBits & HardwareBrowseOptions::kSubtypesAllItemBit) != 0,
                                   mHardwareOptions.mStayInSubtypes);
}

// Must run before the nodes are deleted, because mBrowseCursor is a plain pointer into the tree
// and would be left dangling.
void PresetBrowserController::MoveCursorOutOf(BrowseNode& inBranch, bool inDeleteBranchItself)
{
    // The children of inBranch (and with inDeleteBranchItself inBranch too) are about to be
    // deleted: a cursor among them moves to what stays.
    if (mBrowseCursor == nullptr || !inBranch.Holds(mBrowseCursor))
        return;
    // The branch itself survives in this case, so a cursor on it can stay with its index.
    if (mBrowseCursor == &inBranch && !inDeleteBranchItself)
        return;
    BrowseNode* safe = inDeleteBranchItself ? inBranch.mParent : &inBranch;
    mBrowseCursor = safe != nullptr ? safe : &mBrowseRoot;
    // The old index counted entries that are about to go, so the cursor starts again at the first
    // one.
    mBrowseCursor->mIndex = 0;
    mBrowseCursor->mAtBack = false;
}

// Rebuilds the tree from the columns in use. The order of the calls is the order in which the
// encoder meets the categories. A cursor below the root is first moved to the root, as its node is
// about to be deleted.
void PresetBrowserController::BuildBrowseTree()
{
    MoveCursorOutOf(mBrowseRoot, false);
    mBrowseRoot.ClearChildren();
    // Without a browser view the nodes get no button and work through their columns alone.
    const auto button = [&](const char* inName)
    { return mBrowserView ? mBrowserView->FindBrowseButton(inName) : nullptr; };
    if (mInstrumentsColumn.IsColumnUsed())
        mBrowseRoot
            .AddChild("Instruments", BrowseNode::kInstruments, &mInstrumentsColumn,
                      button("Variations Filter Button"))
            .AddItemListChild(BrowseNode::kPresets, 0, nullptr, nullptr);
    // Types is the one branch with two item levels: Types lists the types, the kEnteredType node
    // below it lists the subtypes of the entered type, and the presets come last. The 2 belongs to
    // the kEnteredType node and lets EnterBrowseItem pass it when at most one subtype is enabled.
    if (mTypesColumn.IsColumnUsed())
        mBrowseRoot
            .AddChild("Types", BrowseNode::kTypes, &mTypesColumn, button("Types Filter Button"))
            .AddItemListChild(BrowseNode::kEnteredType, 0, &mSubtypesColumn,
                              button("Types Filter Button"))
            .AddItemListChild(BrowseNode::kPresets, 2, nullptr, nullptr);
    AddFavoritesBranch();
    UpdatePlaylistFilterEntries();
    const auto list = [&](const char* inName, int32_t inKind, SmartFilledController& ioColumn,
                          const char* inButton, int32_t inAutoDescend)
    {
        if (ioColumn.IsColumnUsed())
            mBrowseRoot.AddChild(inName, inKind, &ioColumn, button(inButton))
                .AddItemListChild(BrowseNode::kPresets, inAutoDescend, nullptr, nullptr);
    };
    list("Characteristics", BrowseNode::kCharacteristics, mCharacteristicsColumn,
         "Characteristics Filter Button", 2);
    list("Sound Banks", BrowseNode::kBanks, mBanksColumn, "Packs Filter Button", 0);
    list("Artists", BrowseNode::kArtists, mArtistsColumn, "Artists Filter Button", 2);
    if (mBrowseCursor == &mBrowseRoot)
        mBrowseRoot.mIndex = std::min<int32_t>(
            mBrowseRoot.mIndex, static_cast<int32_t>(mBrowseRoot.mChildren.size()) - 1);
}

// Refills the favorites group in place: the liked sounds first, then one node for each tag. A
// cursor on a child moves up to the group before the children are deleted.
void PresetBrowserController::AddFavoritesBranch()
{
    BrowseNode& favorites = mBrowseRoot.FindOrAddChild("My Favorites", BrowseNode::kFavorites);
    MoveCursorOutOf(favorites, false);
    favorites.ClearChildren();
    favorites.AddChild("Liked Sounds", BrowseNode::kLiked, nullptr,
                       mBrowserView ? mBrowserView->FindBrowseButton(std::string(PresetBrowserVocabulary::kLikedSoundsButtonName))
                                    : nullptr);
    for (const TagListEntry& tag : mModel->GetTags(true))
        favorites.AddChild(tag.mDisplayName, BrowseNode::kTag, nullptr, nullptr);
    // The group may now be shorter, so a cursor resting on it must not point past the last entry.
    if (mBrowseCursor == &favorites)
        favorites.mIndex = std::min<int32_t>(favorites.mIndex,
                                             static_cast<int32_t>(favorites.mChildren.size()) - 1);
}

void PresetBrowserController::UpdatePlaylistFilterEntries()
{
    if (!mPlaylists)
        return;
    const std::vector<std::string> names = mPlaylists->GetPlaylistNames();
    if (names.empty())
    {
        // The last playlist went: its group goes too, the cursor leaving it first.
        for (const auto& child : mBrowseRoot.mChildren)
            if (child->mKind == BrowseNode::kPlaylists && child->mName == "My Playlists")
            {
                MoveCursorOutOf(*child, true);
                mBrowseRoot.RemoveChild("My Playlists", BrowseNode::kPlaylists);
                // RemoveChild has changed the vector this loop runs over, so the loop must end
                // here.
                break;
            }
        return;
    }
    // The group has kind kPlaylists and its entries kPlaylist. The singular kind is what
    // EnterBrowseItem tests before it sets the current playlist.
    BrowseNode& playlists = mBrowseRoot.FindOrAddChild("My Playlists", BrowseNode::kPlaylists);
    MoveCursorOutOf(playlists, false);
    playlists.ClearChildren();
    for (const std::string& name : names)
        playlists.AddChild(name, BrowseNode::kPlaylist, nullptr, nullptr);
    if (mBrowseCursor == &playlists)
        playlists.mIndex = std::min<int32_t>(playlists.mIndex,
                                             static_cast<int32_t>(playlists.mChildren.size()) - 1);
}

// --- Reading the cursor ----------------------------------------------------------------------

std::string PresetBrowserController::EntryAtCursor() const
{
    const BrowseNode* cursor = mBrowseCursor;
    if (cursor == nullptr)
        return {};
    // In an item list the index refers to the column's items, so the name comes from the column
    // and not from the single child.
    if (cursor->mItemList)
        return cursor->mColumn ? cursor->mColumn->GetItemAt(cursor->mIndex) : std::string();
    if (cursor->mIndex >= 0 && cursor->mIndex < static_cast<int32_t>(cursor->mChildren.size()))
        return cursor->mChildren[static_cast<size_t>(cursor->mIndex)]->mName;
    return {};
}

// Counts enabled items in an item list, so items that the column has disabled don't keep a level
// from being descended into automatically.
int32_t PresetBrowserController::CountCursorEntries(const BrowseNode& inNode) const
{
    if (inNode.mItemList)
        return inNode.mColumn ? static_cast<int32_t>(inNode.mColumn->GetEnabledIndices().size())
                              : 0;
    return static_cast<int32_t>(inNode.mChildren.size());
}

// Null just for a node without children. An item list gives its single child whatever the index,
// and elsewhere an index of -1 is clamped to the first child.
BrowseNode* PresetBrowserController::CurrentChildOf(BrowseNode& inNode) const
{
    if (inNode.mChildren.empty())
        return nullptr;
    if (inNode.mItemList)
        return inNode.mChildren.front().get();
    const int32_t last = static_cast<int32_t>(inNode.mChildren.size()) - 1;
    return inNode.mChildren[static_cast<size_t>(std::clamp(inNode.mIndex, 0, last))].get();
}

// Needs a cursor. In an item list being within range is not enough: the item must be among the
// enabled ones.
bool PresetBrowserController::IsCursorItemValid() const
{
    const BrowseNode* cursor = mBrowseCursor;
    if (cursor->mItemList)
    {
        if (cursor->mColumn == nullptr)
            return false;
        const std::vector<int32_t> enabled = cursor->mColumn->GetEnabledIndices();
        return std::find(enabled.begin(), enabled.end(), cursor->mIndex) != enabled.end();
    }
    return cursor->mIndex >= 0 && cursor->mIndex < static_cast<int32_t>(cursor->mChildren.size());
}

// Needs mPlaylists, so callers test IsPlaylistActive first. The song name takes the place of the
// category.
BrowseStatus PresetBrowserController::PlaylistStatus() const
{
    BrowseStatus status = mPlaylists->GetBrowsedItemStatus();
    status.mCategoryName = mPlaylists->GetCurrentSongName();
    return status;
}

// Describes the playlist's item while a playlist is active, else the tree's cursor. In the
// playlist case it also browses to an entry when none is browsed yet, so that there is something
// to show.
BrowseStatus PresetBrowserController::GetBrowseStatus() const
{
    if (IsPlaylistActive())
    {
        if (mPlaylists->GetBrowsedItemIndex() < 0)
            mPlaylists->BrowsePresetEntry(true);
        return PlaylistStatus();
    }
    BrowseStatus status;
    const BrowseNode* cursor = mBrowseCursor;
    if (cursor == nullptr)
        return status;
    status.mCategoryName = cursor->mName;
    if (cursor->mAtBack)
        status.mItemText = "Back";
    else if (cursor->mChildren.empty() && mHardwareOptions.mPresetsInTree)
    {
        // At a preset list a picked but not yet loaded row comes before the loaded one, so the
        // screen follows the encoder. mIsLoaded is set when the two are the same row.
        const int32_t row =
            mModel->GetPendingIndex() != -1 ? mModel->GetPendingIndex() : mModel->GetCurrentIndex();
        const std::vector<PresetRow>& rows = mModel->GetResults();
        if (row >= 0 && row < static_cast<int32_t>(rows.size()))
        {
            const PresetRow& preset = rows[static_cast<size_t>(row)];
            status.mItemText = preset.mId.mName;
            if (IOutputHWManager* hardware = GetHardwareManager();
                hardware && preset.mId.mIsFavorite)
                status.mExtraText = hardware->GetFavoriteMarker();
            status.mIsLoaded = row == mModel->GetCurrentIndex();
        }
    }
    else
        status.mItemText = EntryAtCursor();
    return status;
}

// --- Showing the cursor ----------------------------------------------------------------------

void PresetBrowserController::UpdateBrowseViews()
{
    BrowseNode* cursor = mBrowseCursor;
    if (cursor == nullptr)
        return;
    // Clears the marks in the playlist view first. The steps below set again what matches the
    // cursor.
    if (mPlaylists)
    {
        mPlaylists->SelectTagInList({});
        mPlaylists->SetMenuSelection(-1);
    }
    if (cursor->mColumn != nullptr)
        cursor->mColumn->SetCurrentIndex(cursor->mIndex, mStepRemainder != 0.f);
    if (cursor->mItemList)
    {
        // The child of an item list stands for the whole list, so its button is hovered while the
        // first item is current.
        if (IBrowseButton* view = cursor->mChildren.front()->mView)
            view->SetHovered(cursor->mIndex == 0);
        return;
    }
    // Goes over all children, not just the current one, so that the button left behind loses its
    // hover. An index of -1 therefore clears them all, which BrowseUp and ResetBrowse use.
    for (size_t i = 0; i < cursor->mChildren.size(); ++i)
    {
        const BrowseNode& child = *cursor->mChildren[i];
        const bool atCursor = static_cast<int32_t>(i) == cursor->mIndex;
        if (child.mView != nullptr)
            child.mView->SetHovered(atCursor);
        else if (atCursor && child.mKind == BrowseNode::kTag && mPlaylists)
            mPlaylists->SelectTagInList(mModel->GetTagNameFromDisplayName(child.mName));
    }
    if (cursor->mKind == BrowseNode::kPlaylists && mPlaylists &&
        (cursor->mIndex == -1 ||
         cursor->mIndex < static_cast<int32_t>(mPlaylists->GetPlaylistNames().size())))
        mPlaylists->SetMenuSelection(cursor->mIndex);
}

// A button that is already on is left alone, so moving within a category doesn't click it again
// with each step.
void PresetBrowserController::ClickBrowseNodeView(BrowseNode& ioNode)
{
    if (ioNode.mView != nullptr && !ioNode.mView->IsToggledOn())
        ioNode.mView->Click();
}

// --- Moving the cursor -----------------------------------------------------------------------

void PresetBrowserController::MoveBrowseCursor(int32_t inStep, int32_t inEnterMode, bool inUnitStep)
{
    // With no cursor the move itself is not applied: browsing starts inside Types, or through
    // BrowseUp when the types column isn't in use.
    if (mBrowseCursor == nullptr)
    {
        mBrowseCursor = &mBrowseRoot;
        const auto types =
            std::find_if(mBrowseRoot.mChildren.begin(), mBrowseRoot.mChildren.end(),
                         [](const auto& inChild) { return inChild->mKind == BrowseNode::kTypes; });
        if (types != mBrowseRoot.mChildren.end())
        {
            mBrowseRoot.mIndex = static_cast<int32_t>(types - mBrowseRoot.mChildren.begin());
            EnterBrowseItem(inEnterMode, true);
        }
        else
            BrowseUp(true);
        return;
    }
    BrowseNode* cursor = mBrowseCursor;
    // A node without children is a preset list. Either the encoder walks the presets, or it leaves
    // the list, passing the subtype level as well.
    if (cursor->mChildren.empty())
    {
        if (mHardwareOptions.mPresetsInTree)
            PickRelativePreset({inStep, 0.f});
        else
        {
            BrowseUp(true);
            if (mBrowseCursor != nullptr && mBrowseCursor->mKind == BrowseNode::kEnteredType)
                BrowseUp(true);
        }
        return;
    }
    const int32_t current = cursor->mIndex;
    int32_t next = 0;
    if (cursor->mItemList)
        next = cursor->mColumn ? cursor->mColumn->GetNextEnabledIndex(current, inStep, inUnitStep)
                               : current;
    else
        next = std::clamp(current + inStep, 0, static_cast<int32_t>(cursor->mChildren.size()) - 1);
    // True at the top of a level, where a backward step changes nothing, or when no entry is
    // current. The hardware options then decide: show Back, stay, or leave the level.
    if ((inStep < 0 && next == current) || current == -1)
    {
        const bool enteredType = cursor->mKind == BrowseNode::kEnteredType;
        if (mHardwareOptions.mBackInSubtypes && enteredType)
        {
            cursor->mAtBack = true;
            cursor->mIndex = -1;
            return;
        }
        if (mHardwareOptions.mStayInSubtypes && enteredType)
            return;
        if (!mHardwareOptions.mPresetsInTree)
        {
            // Leaving Types drops the cursor altogether, so the next move starts afresh at the top
            // of this method.
            if (cursor->mKind == BrowseNode::kTypes)
                mBrowseCursor = nullptr;
            else
                BrowseUp(true);
            return;
        }
    }
    cursor->mAtBack = false;
    cursor->mIndex = next;
    ClickBrowseNodeView(*cursor);
    UpdateBrowseViews();
}

// Activates the current entry, then moves the cursor into its child. inEnterMode is handed to
// OnBrowseLevelEntered, with two special values: 0 skips that call, and 3 makes it at once and
// returns before any automatic descent.
void PresetBrowserController::EnterBrowseItem(int32_t inEnterMode, bool inApplyFilter)
{
    if (mBrowseCursor == nullptr)
        return;
    // On the Back entry, entering means going up one level instead.
    if (mBrowseCursor->mAtBack)
    {
        mBrowseCursor->mAtBack = false;
        BrowseUp(true);
        return;
    }
    mStepRemainder = 0.f;
    // Read before ActivateBrowseItem, which can click buttons and change filters, so the name is
    // that of the entry the user chose. The cursor is fetched again afterwards for the same
    // reason.
    std::string entered = EntryAtCursor();
    ActivateBrowseItem(inApplyFilter);
    BrowseNode* cursor = mBrowseCursor;
    if (cursor == nullptr)
        return;
    // With this option the cursor stops above the preset list. Entering a subtype selects its
    // type, whose name the kEnteredType node received when it was entered, and with presets
    // outside the tree the list is refreshed.
    if (mHardwareOptions.mTypeOnSubtypeLeaf)
    {
        const BrowseNode* child = CurrentChildOf(*cursor);
        if (child != nullptr && child->mKind == BrowseNode::kPresets)
        {
            if (cursor->mKind == BrowseNode::kEnteredType)
            {
                mTypesColumn.SetSelectedItems({cursor->mName}, false);
                if (!mHardwareOptions.mPresetsInTree)
                {
                    mFilterBrowsing = false;
                    RefreshPresetList(true, true);
                }
            }
            return;
        }
    }
    if (!cursor->mChildren.empty())
    {
        const int32_t entries = CountCursorEntries(*cursor);
        int32_t index = cursor->mIndex;
        if (index < 0 || index >= entries)
            index = 0;
        BrowseNode* next = nullptr;
        if (cursor->mItemList)
        {
            next = cursor->mChildren.front().get();
            // The single child takes the name of the entered item. GetBrowseStatus later shows it
            // as the category.
            next->mName = entered;
        }
        else
            next = cursor
                       ->mChildren[static_cast<size_t>(std::min<int32_t>(
                           index, static_cast<int32_t>(cursor->mChildren.size()) - 1))]
                       .get();
        mBrowseCursor = next;
        if (next->mChildren.empty())
        {
            // A step of 0 goes through the picking code without moving on, and the list and the
            // hardware are then told that a preset list has been reached.
            PickRelativePreset({0, 0.f});
            if (IResultListView* list = mBrowserView ? mBrowserView->GetResultList() : nullptr)
                list->Refresh();
            if (IOutputHWManager* hardware = GetHardwareManager())
                hardware->SetBrowsing(false);
        }
        else
        {
            if (next->mResetIndexOnEnter)
                next->mIndex = next->mItemList && next->mColumn
                                   ? next->mColumn->GetNextEnabledIndex(-1, 1, true)
                                   : 0;
            UpdateBrowseViews();
            if (inEnterMode == 3)
            {
                OnBrowseLevelEntered(3);
                if (mBrowseCursor != nullptr && mBrowseCursor->mKind == BrowseNode::kPlaylist &&
                    mPlaylists)
                    mPlaylists->SetCurrentPlaylistName(entered);
                return;
            }
            // Levels with no real choice are passed automatically. A value of 1 asks for exactly
            // one enabled item, while 2 also passes an empty level: a type without enabled
            // subtypes leads straight to its presets. The second call gets false so that the
            // filter set one level above is kept.
            if (next->mItemList && next->mAutoDescend != 0)
            {
                const int32_t enabled = CountCursorEntries(*next);
                if (enabled == 1 && next->mAutoDescend == 1)
                    EnterBrowseItem(1, true);
                else if (enabled <= 1 && next->mAutoDescend == 2)
                    EnterBrowseItem(1, false);
            }
        }
    }
    if (inEnterMode != 0)
        OnBrowseLevelEntered(inEnterMode);
    if (mBrowseCursor != nullptr && mBrowseCursor->mKind == BrowseNode::kPlaylist && mPlaylists)
        mPlaylists->SetCurrentPlaylistName(entered);
}

void PresetBrowserController::ActivateBrowseItem(bool inApplyFilter)
{
    BrowseNode* cursor = mBrowseCursor;
    if (cursor == nullptr)
        return;
    if (cursor->mChildren.empty())
    {
        // At a preset list the action is loading the picked preset, if presets belong to the tree
        // at all.
        if (mHardwareOptions.mPresetsInTree)
            LoadPickedPreset();
        return;
    }
    if (cursor == &mBrowseRoot && mBrowserView != nullptr && !mBrowserView->IsAllSoundsTabActive())
        mBrowserView->EmitHomePageSignals();
    BrowseNode* child = CurrentChildOf(*cursor);
    // The filter is applied before the child's button is clicked, and the click replaces the
    // handling by kind below.
    if (inApplyFilter)
        ApplyBrowseItemFilter();
    if (child->mView != nullptr)
    {
        ClickBrowseNodeView(*child);
        return;
    }
    if (child->mKind == BrowseNode::kLiked)
        SetBrowseMode(kBrowseModeLiked, true);
    else if (child->mKind == BrowseNode::kTag)
    {
        SetSelectedTagName(mModel->GetTagNameFromDisplayName(child->mName));
        if (mPlaylists)
            mPlaylists->SelectTagInList(mSelectedTagName);
        // Another tag in the tag mode: the list follows it.
        if (mModel->GetBrowseMode() == kBrowseModeTags)
            RefreshPresetList(true, true);
        else
            SetBrowseMode(kBrowseModeTags, true);
    }
}

// The entry replaces the previous search and filters instead of adding to them. The "all" item is
// the exception: it leaves what is set, so the filter of the level above stays in force.
void PresetBrowserController::ApplyBrowseItemFilter()
{
    BrowseNode* cursor = mBrowseCursor;
    if (cursor != nullptr && cursor->mColumn != nullptr)
    {
        const std::string entry = EntryAtCursor();
        if (!(cursor->mColumn->IsAllItemMode() && entry == kAllItemName))
        {
            ClearSearchAndFilters(false);
            cursor->mColumn->SetSelectedItems({entry}, true);
        }
    }
    RefreshActiveFilters();
}

// Climbs at least one level, and further while a level would be descended into at once. inReset
// says whether the first step clears the browse mode, search and filters; each further step does
// so regardless.
void PresetBrowserController::BrowseUp(bool inReset)
{
    bool reset = inReset;
    while (true)
    {
        if (reset)
        {
            mModel->SetBrowseMode(0);
            SelectResultByPath(mModel->GetCurrentPath());
            ClearSearchAndFilters(true);
        }
        mStepRemainder = 0.f;
        if (mBrowseCursor != nullptr && mBrowseCursor->mParent != nullptr)
            mBrowseCursor = mBrowseCursor->mParent;
        if (mBrowseCursor != nullptr)
            ClickBrowseNodeView(*mBrowseCursor);
        UpdateBrowseViews();
        if (mBrowseCursor == nullptr || mBrowseCursor == &mBrowseRoot)
            break;
        BrowseNode* parent = mBrowseCursor->mParent;
        // The filter of the level above was lost in the reset, so the cursor goes to the parent
        // and enters again, which applies it anew. Mode 3 is needed here: it returns before the
        // automatic descent, which would lead straight back down.
        if (parent != nullptr && parent->mColumn != nullptr)
        {
            mBrowseCursor = parent;
            EnterBrowseItem(3, true);
        }
        else
            OnBrowseLevelEntered(3);
        // From the presets of a type with one subtype, the first round lands on the subtype level,
        // which has auto-descend 2 and one entry, so a second round goes on to Types, where the
        // value is 0 and the climb ends.
        if (mBrowseCursor == nullptr || mBrowseCursor->mAutoDescend == 0 ||
            CountCursorEntries(*mBrowseCursor) > 1)
            return;
        // A level that would be descended into at once is passed on the way up.
        reset = true;
    }
    mBrowseCursor = &mBrowseRoot;
    // Updating the views with -1 removes the hover from the root's buttons before the index is set
    // to the first category.
    mBrowseRoot.mIndex = -1;
    UpdateBrowseViews();
    mBrowseRoot.mIndex = 0;
    if (IOutputHWManager* hardware = GetHardwareManager();
        hardware && !hardware->IsParticularModel())
        EnterBrowseItem(3, true);
}

// Moves from the current category to a neighbor without stopping at the level between. The index
// of -1 clears the marks of the level being left.
void PresetBrowserController::BrowseSiblingCategory(int32_t inStep)
{
    if (mBrowseCursor == nullptr || mBrowseCursor->mParent == nullptr)
        return;
    mBrowseCursor->mIndex = -1;
    UpdateBrowseViews();
    mBrowseCursor = mBrowseCursor->mParent;
    // When the level above the parent has a column, its filter is applied again first, with the
    // cursor placed there for the call. For presets below a subtype this restores the type's
    // filter before the next subtype is chosen.
    if (BrowseNode* grandparent = mBrowseCursor->mParent; grandparent && grandparent->mColumn)
    {
        BrowseNode* parent = mBrowseCursor;
        mBrowseCursor = grandparent;
        ApplyBrowseItemFilter();
        mBrowseCursor = parent;
    }
    MoveBrowseCursor(inStep, 0, true);
    EnterBrowseItem(2, true);
}

// Jumps to a top category by kind, whatever the cursor's place. If the tree has none, the cursor
// stays where BrowseUp left it and nothing is announced.
void PresetBrowserController::SetCurrentFilterCategory(int32_t inKind)
{
    mFilterBrowsing = false;
    BrowseUp(false);
    const auto found = std::find_if(mBrowseRoot.mChildren.begin(), mBrowseRoot.mChildren.end(),
                                    [&](const auto& inChild) { return inChild->mKind == inKind; });
    if (found == mBrowseRoot.mChildren.end())
    {
        TLOG_AT("controllers", eLogError, ": Subvisitable not found - " << inKind);
        return;
    }
    mBrowseCursor = found->get();
    mBrowseCursor->mIndex = 0;
    UpdateBrowseViews();
    ClickBrowseNodeView(*mBrowseCursor);
    const BrowseStatus status = GetBrowseStatus();
    PostAccessibilityAnnouncement("Browsing " + status.mCategoryName + ", " + status.mItemText);
    SendBrowseStatusToHardware(status);
}

// Goes up as far as BrowseUp decides, which can be a single level, and reports the new place to
// the hardware.
void PresetBrowserController::BrowseHome()
{
    BrowseUp(true);
    SendBrowseStatusToHardware(GetBrowseStatus());
}

void PresetBrowserController::StartFilterBrowsing()
{
    mStepRemainder = 0.f;
    // The hook of slot 93 answers true in this product.
    if (!IsPlaylistActive() || mFilterBrowsing)
    {
        if (mPlaylists)
        {
            mPlaylists->SetMenuSelection(-1);
            if (mPlaylists->IsActive())
                mPlaylists->Deactivate();
        }
    }
    else if (mPlaylists->GetBrowsedItemIndex() < 0)
        mPlaylists->BrowsePresetEntry(true);
    // Set after the test above, so the first call during an active playlist keeps it running,
    // while a second call finds the flag set and deactivates it.
    mFilterBrowsing = true;
    BrowseUp(true);
    const BrowseStatus status = GetBrowseStatus();
    PostAccessibilityAnnouncement("Browsing " + status.mCategoryName + ", " + status.mItemText);
    SendBrowseStatusToHardware(status);
    mManager.SetPreviewValue(0.f);
}

BrowseStatus PresetBrowserController::BrowseStep(EncoderMove inMove, bool inUnitStep)
{
    // Turns the encoder's movement into whole steps, with the rest handled through mStepRemainder.
    // The result can be 0, in which case OnBrowseStepped is not called.
    const int32_t steps = ApplyStepRemainder(inMove);
    if (IsPlaylistActive())
    {
        if (mPlaylists->GetSongCount() == 1 ||
            (mBrowseCursor != nullptr && mBrowseCursor->mChildren.empty()))
            mPlaylists->BrowsePresetEntry(steps >= 1);
        else if (steps > 0)
            mPlaylists->BrowseSong(true);
        else if (steps < 0)
            mPlaylists->BrowseSong(false);
        PostAccessibilityAnnouncement(mPlaylists->GetCurrentSongName());
        return PlaylistStatus();
    }
    MoveBrowseCursor(steps, 1, inUnitStep);
    if (steps != 0)
        OnBrowseStepped();
    const BrowseStatus status = GetBrowseStatus();
    PostAccessibilityAnnouncement(status.mItemText);
    return status;
}

BrowseStatus PresetBrowserController::BrowseEnter(bool inApplyFilter)
{
    if (IsPlaylistActive())
    {
        mPlaylists->LoadBrowsedItem();
        return PlaylistStatus();
    }
    EnterBrowseItem(1, inApplyFilter);
    const BrowseStatus status = GetBrowseStatus();
    // The first result is loaded just below the top categories: entering Types doesn't load, but
    // entering a type inside it does.
    if (mHardwareOptions.mLoadFirstOnEnter && mBrowseCursor != nullptr &&
        mBrowseCursor->mParent != nullptr && mBrowseCursor->mParent->mName != "Root")
        LoadFirstResult();
    return status;
}

// Ends browsing. The views are updated with index -1 to clear their marks while the cursor still
// exists, and only then is the cursor dropped, so the next move starts afresh.
PresetDataId PresetBrowserController::ResetBrowse(bool inUpdateView)
{
    mFilterBrowsing = false;
    mStepRemainder = 0.f;
    if (mBrowseCursor != nullptr)
    {
        mBrowseCursor->mIndex = -1;
        UpdateBrowseViews();
        mBrowseCursor = nullptr;
    }
    const PresetDataId picked = PickRelativePreset({0, 0.f});
    mManager.SetPreviewValue(1.f);
    if (!IsPlaylistActive())
        SendPresetToHardware(picked);
    if (mBrowserView != nullptr && inUpdateView)
    {
        if (IResultListView* list = mBrowserView->GetResultList())
            list->Refresh();
        // The home page signals are skipped while the sound banks or liked sounds button is
        // visibly on.
        if (!IsOn(mBrowserView->FindBrowseButton("Browser Sound Banks Button")) &&
            !IsOn(mBrowserView->FindBrowseButton(std::string(PresetBrowserVocabulary::kLikedSoundsButtonName))))
            mBrowserView->EmitHomePageSignals();
    }
    return picked;
}

// Replaces the search and filters with the one behind the button. Pressing 4 while 4 is active
// gives category 0 and no filter, while pressing 5 then selects "Bass".
bool PresetBrowserController::SelectHardwareCategory(int32_t inActive, int32_t inPressed)
{
    // Pressing the active category again turns it off.
    const int32_t category = inActive != 0 && inActive == inPressed ? 0 : inPressed;
    if (mBrowserView != nullptr)
    {
        mBrowserView->ClearSearch();
        if (IResultListView* list = mBrowserView->GetResultList())
            list->Reset();
        mBrowserView->EmitFilterSignal();
    }
    if (IsPlaylistActive())
    {
        mPlaylists->Deactivate();
        if (mBrowserView != nullptr)
            mBrowserView->EmitHomePageSignals();
    }
    ClearSearchAndFilters(false);
    if (category >= 1 && category <= 8)
        mTypesColumn.SetSelectedItems({kCategoryTypes[category - 1]}, false);
    else if (category == kMultiCategory)
        mInstrumentsColumn.SetSelectedItems({"Multi"}, false);
    // Announced just when exactly one item is selected, so turning a category off stays silent
    // here.
    if (mTypesColumn.GetSelectedSet().size() == 1)
        PostAccessibilityAnnouncement("Select " + *mTypesColumn.GetSelectedSet().begin());
    else if (mInstrumentsColumn.GetSelectedSet().size() == 1)
        PostAccessibilityAnnouncement("Select " + *mInstrumentsColumn.GetSelectedSet().begin());
    // The list is refreshed immediately because LoadRelativePreset below picks from the results of
    // the new filter.
    RefreshPresetListNow();
    RefreshActiveFilters();
    mManager.SetHardwareCategoryValue(category);
    LoadRelativePreset(0);
    return true;
}

// --- The hardware manager and the browser view -------------------------------------------------

void PresetBrowserController::SendCurrentPresetToHardware(bool inFlag)
{
    // There may be no hardware manager, and the call then does nothing. The other methods that
    // forward to it follow the same rule.
    if (IOutputHWManager* hardware = GetHardwareManager())
        hardware->ShowCurrentPreset(inFlag);
}

void PresetBrowserController::SetHardwareScreenState(int32_t inState)
{
    if (IOutputHWManager* hardware = GetHardwareManager())
        hardware->SetScreenState(inState);
}

void PresetBrowserController::RefreshHardwarePartState()
{
    if (IOutputHWManager* hardware = GetHardwareManager())
        hardware->RefreshParts();
}

void PresetBrowserController::RefreshHardwareBrowser()
{
    if (IOutputHWManager* hardware = GetHardwareManager())
        hardware->RefreshBrowser();
}

void PresetBrowserController::SendPresetToHardware(const PresetDataId& inId)
{
    if (IOutputHWManager* hardware = GetHardwareManager())
        hardware->ShowPreset(inId, 0, 0);
}

void PresetBrowserController::SendBrowseStatusToHardware(const BrowseStatus& inStatus)
{
    if (IOutputHWManager* hardware = GetHardwareManager())
        hardware->ShowBrowseStatus(inStatus);
}

// The text is kept in mBrowserMessage even without a view, so it isn't lost while the browser is
// closed.
void PresetBrowserController::SetBrowserMessage(const std::string& inText)
{
    if (mBrowserView != nullptr)
    {
        mBrowserView->SetMessage(inText);
        mBrowserView->SetMessageVisible(mHardwareOptions.mMessageVisible);
    }
    mBrowserMessage = inText;
}

void PresetBrowserController::SetBrowserIndicator(int32_t inValue)
{
    if (mBrowserView != nullptr)
        mBrowserView->SetIndicator(inValue);
    // Stored with or without a view, like the message above.
    mBrowserIndicator = inValue;
}

void PresetBrowserController::RepaintBrowserPanel()
{
    if (mBrowserView != nullptr)
        mBrowserView->EmitPanelSignal();
}
} // namespace Talvesk::JuceTalveskLib
