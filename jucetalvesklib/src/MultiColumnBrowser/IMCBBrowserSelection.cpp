// The browser between the user and its tree: selection and pre-selection, filling the next
// column, stepping, back and forward, keys, clicks and confirmed removal.
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowser.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowserItem.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
// Stands for the row count of a leaf, which keeps it distinct from a folder that has no children.
constexpr uint64_t kLeafRowCount = UINT64_MAX;
constexpr const char* kRemovalQuestion = "Are you sure you want to remove this file ?";

// The child whose index is inIndex; null for a leaf or an index out of range.
MCBTreeNode* ChildAt(const MCBTreeNode* inNode, uint64_t inIndex)
{
    if (inNode == nullptr || inNode->IsLeaf())
        return nullptr;
    // The slot is tried first, then all children are searched, because a child's recorded index
    // may differ from its slot. With children recorded as 0, 1 and 3, asking for 3 finds the one
    // in slot 2, while asking for 2 gives null.
    const auto& children = inNode->GetChildren();
    if (inIndex < children.size() && children[inIndex] != nullptr &&
        children[inIndex]->GetIndexInParent() == inIndex)
        return children[inIndex].get();
    for (const auto& child : children)
        if (child != nullptr && child->GetIndexInParent() == inIndex)
            return child.get();
    return nullptr;
}

uint64_t RowsOf(const MCBTreeNode& inNode)
{
    return inNode.IsLeaf() ? kLeafRowCount : inNode.CountChildren();
}

// Whether inNode is inAncestor or lies below it.
bool IsAtOrBelow(const MCBTreeNode* inNode, const MCBTreeNode* inAncestor)
{
    // The walk starts at the node itself and ends at the root. A null node gives false, so callers
    // may pass an unset mark.
    for (const MCBTreeNode* node = inNode; node != nullptr; node = node->GetParent())
        if (node == inAncestor)
            return true;
    return false;
}

// A path shorter than inLength never matches, and length 0 matches always. {1, 2, 3} and {1, 2, 5}
// agree for length 2 but not for 3.
bool SamePrefix(const std::vector<uint64_t>& inA, const std::vector<uint64_t>& inB, size_t inLength)
{
    if (inA.size() < inLength || inB.size() < inLength)
        return false;
    for (size_t i = 0; i < inLength; ++i)
        if (inA[i] != inB[i])
            return false;
    return true;
}
} // namespace

void IMCBBrowser::EmitLeafSignals(const MCBTreeNode& inNode)
{
    if (const MCBTreeNode* parent = inNode.GetParent())
    {
        EmitSignal("ParentItemNameChanged", parent->GetDisplayName());
        // The cast is needed only to call GetTopLevelNode; the node is not changed here.
        const MCBTreeNode* top = const_cast<MCBTreeNode&>(inNode).GetTopLevelNode();
        EmitSignal("FirstColumnItemNameChanged", top != nullptr ? top->GetDisplayName() : "");
    }
    EmitSignal("ItemNameChanged", inNode.GetDisplayName());
    EmitSignal("ItemPathChanged", inNode.GetPath(true));
}

// Makes a node the selected or pre-selected one and brings columns, signals and parameters in
// line. A null node is ignored, which lets callers pass the result of ChildAt unchecked. A node's
// depth is also the index of the column that lists it.
void IMCBBrowser::SelectNode(MCBTreeNode* inNode, bool inPreSelect, bool)
{
    if (inNode == nullptr)
        return;
    const uint64_t depth = inNode->GetDepth();
    GetOrCreateList(depth);
    ExpandNode(inNode, inPreSelect);
    const std::string path = inNode->GetPath(true);
    const std::string name = inNode->GetDisplayName();
    // A leaf or childless node needs no column after its own. A leaf at depth 2 leaves three
    // columns, a folder with children at depth 2 leaves four.
    TruncateColumns(inNode->IsLeaf() || !inNode->HasChildren() ? depth + 1 : depth + 2);
    MCBBrowserListContainer* column = ColumnAt(depth);
    const std::optional<uint64_t> index = inNode->GetIndexInParent();
    if (inPreSelect)
    {
        if (index)
        {
            mPreSelectedNode = inNode;
            if (column != nullptr && *index < column->GetItems().size())
            {
                // The rows up to the index are asked for before the row is marked, scrolled to and
                // fetched.
                column->EnsureItems(*index);
                column->PreSelectItem(*index);
                column->SetPreSelectedIndex(*index);
                column->ScrollToCurrentItem(false, false);
                if (IMCBBrowserItem* item = column->GetItem(*index))
                    item->OnPreSelected();
            }
        }
    }
    else if (index)
    {
        mSelectedNode = inNode;
        if (column != nullptr)
        {
            column->EnsureItems(*index);
            column->SelectItem(*index, true);
        }
        // Signals go out for a selected leaf only; pre-selecting one, or selecting a folder, sends
        // none.
        if (inNode->IsLeaf())
            EmitLeafSignals(*inNode);
    }
    // Folders leave the parameters as they were. A dummy leaf writes empty strings in place of its
    // path and name.
    if (mNotifyParamChange && inNode->IsLeaf())
    {
        const bool dummy = inNode->IsDummy();
        WriteParameter(inPreSelect ? kPreSelectedItem : kSelectedItem, dummy ? "" : path);
        WriteParameter(inPreSelect ? kPreSelectedItemName : kSelectedItemName, dummy ? "" : name);
    }
    // Below the first column the ancestors are marked again too. A selected path {2, 0, 5} marks
    // row 2 in column 0, row 0 in column 1 and row 5 in column 2, as far as those columns exist.
    if (!inPreSelect && inNode->GetParent() != mRoot.get() && mSelectedNode != nullptr)
    {
        const std::vector<uint64_t> selected = mSelectedNode->GetIndexPath();
        for (size_t i = 0; i < selected.size() && i < mColumns.size(); ++i)
            mColumns[i]->SelectItem(selected[i], false);
    }
    for (MCBBrowserListContainer* each : mColumns)
        each->RefreshItems();
}

// Marks the node in its own column and fills the next column with its children. With mPreSelection
// on, it moves the pre-selection even when the caller is selecting, so SelectNode then sets both
// marks.
void IMCBBrowser::ExpandNode(MCBTreeNode* inNode, bool inForcePreSelect)
{
    if (inNode == nullptr || !inNode->GetIndexInParent())
        return;
    const uint64_t depth = inNode->GetDepth();
    const uint64_t index = *inNode->GetIndexInParent();
    MCBBrowserListContainer& column = GetOrCreateList(depth);
    if (mPreSelection || inForcePreSelect)
    {
        mPreSelectedNode = inNode;
        column.EnsureItems(index);
        column.PreSelectItem(index);
        column.SetPreSelectedIndex(index);
    }
    else
    {
        mSelectedNode = inNode;
        column.EnsureItems(index);
        column.SelectItem(index, true);
        column.RefreshItems();
    }
    // The next column may show a selected row only if the selection lies below this node. With
    // selection {1, 4}, expanding {1} selects row 4 in the next column; expanding {2} selects none
    // there. When the selection was just moved to this node, nothing deeper is selected.
    const std::vector<uint64_t> selected =
        mSelectedNode != nullptr ? mSelectedNode->GetIndexPath() : std::vector<uint64_t>{};
    const std::vector<uint64_t> own = inNode->GetIndexPath();
    const size_t common = std::min(selected.size(), own.size());
    const bool agree = SamePrefix(selected, own, common);
    MCBTreeNode* first = ChildAt(inNode, 0);
    if (!inNode->IsLeaf() && first != nullptr)
    {
        MCBBrowserListContainer& next = GetOrCreateList(depth + 1);
        next.SetItemCount(inNode->CountChildren());
        // The column may have listed another folder before, so its old selected row is cleared
        // first.
        next.SelectItem(MCBBrowserListContainer::kNone, true);
        next.repaint();
        if (agree && selected.size() > depth + 1 && own.size() > depth &&
            selected[depth] == own[depth])
            next.SelectItem(selected[depth + 1], true);
    }
    if (const MCBTreeNode* current = CurrentNode(mPreSelection))
        mCurrentColumn = current->GetDepth();
    // If the first child is itself a folder, deeper columns are left standing here; SelectNode and
    // StepSelection do their own cutting afterwards.
    if (inNode->IsLeaf())
        TruncateColumns(depth + 1);
    else if (first == nullptr || first->IsLeaf())
        TruncateColumns(depth + 2);
}

// Sets the starting marks and cuts surplus columns, but does not fill any; SyncColumns does that.
// With pre-selection on, both marks start on the same node.
void IMCBBrowser::InitSelection()
{
    mSelectedNode = GetInitialSelection();
    if (mPreSelection)
        mPreSelectedNode = mSelectedNode;
    if (mSelectedNode == nullptr)
        return;
    const uint64_t depth = mSelectedNode->GetDepth();
    // The current column follows the current node from the start.
    mCurrentColumn = depth;
    TruncateColumns(mSelectedNode->IsLeaf() ? depth + 1 : depth + 2);
}

void IMCBBrowser::SyncColumns()
{
    // Nothing is done while the browser is not on screen, so this has to be called again once it
    // is showing.
    if (!isVisible() || !isShowing())
        return;
    if (mRoot != nullptr && mSelectedNode != nullptr)
    {
        const std::vector<uint64_t> path = mSelectedNode->GetIndexPath();
        // Column i lists the children of the node reached after i steps. For the path {2, 0},
        // column 0 lists the root's children with row 2 selected, and column 1 lists that child's
        // children with row 0 selected. A step that finds no child ends the walk.
        const MCBTreeNode* node = mRoot.get();
        for (size_t i = 0; i < path.size() && node != nullptr; ++i)
        {
            MCBBrowserListContainer& column = GetOrCreateList(i);
            column.SetItemCount(RowsOf(*node));
            column.SelectItem(path[i], true);
            column.ScrollToCurrentItem(true, false);
            column.PreSelectItem(path[i]);
            node = ChildAt(node, path[i]);
        }
        if (const MCBTreeNode* current = CurrentNode(mPreSelection))
            mCurrentColumn = current->GetDepth();
    }
    else
        TruncateColumns(0);
    for (MCBBrowserListContainer* column : mColumns)
        column->RefreshItems();
}

// Moves the current mark by a number of steps and rebuilds the columns on the way. It returns
// false, with nothing changed, when there is no current node or no node to step to.
bool IMCBBrowser::StepSelection(int64_t inSteps, bool inPreSelect, bool inForceRotation,
                                bool inToLeaf)
{
    MCBTreeNode* from = CurrentNode(inPreSelect);
    if (from == nullptr)
        return false;
    // Adding 1 before negating keeps the smallest int64_t from overflowing. For -3 this gives
    // -(-2) + 1 = 3.
    const uint64_t steps =
        inSteps < 0 ? static_cast<uint64_t>(-(inSteps + 1)) + 1 : static_cast<uint64_t>(inSteps);
    MCBTreeNode* to = MCBTreeNode::Navigate(from, steps, inSteps >= 0 ? 1 : -1,
                                            mUseBrowsingRotation || inForceRotation, inToLeaf);
    if (to == nullptr)
        return false;
    const std::vector<uint64_t> old = from->GetIndexPath();
    const std::vector<uint64_t> now = to->GetIndexPath();
    const std::vector<uint64_t> selected =
        mSelectedNode != nullptr ? mSelectedNode->GetIndexPath() : std::vector<uint64_t>{};
    // Columns need rebuilding only when the parent changes. {1, 4} to {1, 5} stays in the same
    // list; {1, 4} to {2, 0} or to {1} does not.
    const bool changes =
        old.size() != now.size() || old.empty() || !SamePrefix(old, now, old.size() - 1);
    // Tells whether the new row lies above the old one at a level. From {1, 4} to {2, 0} this is
    // false at level 0 and true at level 1. Where only one path has the level, the path lengths
    // decide.
    const auto upwardsAt = [&](size_t inLevel)
    {
        if (inLevel < old.size() && inLevel < now.size())
            return now[inLevel] < old[inLevel];
        return now.size() >= old.size();
    };
    if (changes)
    {
        MCBTreeNode* parent = mRoot.get();
        for (size_t i = 0; i < now.size() && parent != nullptr; ++i)
        {
            MCBTreeNode* node = ChildAt(parent, now[i]);
            MCBBrowserListContainer& column = GetOrCreateList(i);
            // The count is set before ExpandNode, which marks a row in this same column.
            column.SetItemCount(RowsOf(*parent));
            ExpandNode(node, false);
            // ExpandNode may have cut the columns; the column of this level stays.
            MCBBrowserListContainer& same = GetOrCreateList(i);
            same.ScrollToCurrentItem(false, upwardsAt(i));
            same.RefreshItems();
            same.repaint();
            // The selection as it stands now: without pre-selection ExpandNode has just moved it.
            const std::vector<uint64_t> chosen =
                mSelectedNode != nullptr ? mSelectedNode->GetIndexPath() : std::vector<uint64_t>{};
            // The chosen row belongs in this column only if the paths agree on all levels before
            // it. With chosen {1, 4} and now {1, 6, 0}, columns 0 and 1 select rows 1 and 4, while
            // column 2 selects none.
            if (i < chosen.size() && SamePrefix(chosen, now, i))
                same.SelectItem(chosen[i], !inPreSelect);
            parent = node;
        }
        TruncateColumns(now.size());
    }
    mCurrentColumn = now.size() - 1;
    // The loop above only prepared the columns; the final mark, the signals and the parameters
    // come from this call.
    SelectNode(to, inPreSelect);
    if (MCBBrowserListContainer* column = ColumnAt(mCurrentColumn))
        column->ScrollToCurrentItem(false, upwardsAt(now.size() - 1));
    // For a folder, the chain of first children is opened as well. A folder at depth 1, whose
    // first child is a folder holding a leaf, fills columns 2 and 3, and the cut then leaves four
    // columns.
    if (!to->IsLeaf() && to->HasChildren())
    {
        uint64_t last = to->GetDepth();
        for (MCBTreeNode* node = to; node != nullptr && !node->IsLeaf() && node->HasChildren();)
        {
            MCBTreeNode* first = ChildAt(node, 0);
            if (first == nullptr)
                break;
            const uint64_t depth = first->GetDepth();
            MCBBrowserListContainer& column = GetOrCreateList(depth);
            column.SetItemCount(node->CountChildren());
            const std::vector<uint64_t> own = node->GetIndexPath();
            // This uses the selection as it was before the step, so a folder containing it shows
            // the selected row again.
            if (selected.size() > own.size() && SamePrefix(selected, own, own.size()))
                column.SelectItem(selected[depth], !inPreSelect);
            last = depth;
            node = first;
        }
        TruncateColumns(last + 1);
    }
    return true;
}

// Moves to the parent in the column on the left. It returns false in the first column, so the left
// key is then reported as unused.
bool IMCBBrowser::GoBack(bool inPreSelect)
{
    MCBTreeNode* node = CurrentNode(inPreSelect);
    if (node == nullptr || node->GetParent() == nullptr || mCurrentColumn == 0 ||
        ColumnAt(mCurrentColumn) == nullptr || ColumnAt(mCurrentColumn - 1) == nullptr ||
        !node->GetIndexInParent())
        return false;
    MCBBrowserListContainer* column = ColumnAt(mCurrentColumn);
    // The column being left stays on screen as the parent's child list, so the row has to lose its
    // marked look explicitly.
    if (IMCBBrowserItem* item = column->GetItem(*node->GetIndexInParent()))
        if (column->GetItemTemplate() != nullptr)
            item->ApplyItemState(*column->GetItemTemplate(), IMCBBrowserItem::kNormal);
    // This comes before SelectNode, which moves mCurrentColumn to the parent's column.
    column->setWantsKeyboardFocus(false);
    SelectNode(node->GetParent(), inPreSelect);
    if (MCBBrowserListContainer* current = ColumnAt(mCurrentColumn))
    {
        current->setWantsKeyboardFocus(true);
        if (!current->hasKeyboardFocus(false) && current->isShowing())
            current->grabKeyboardFocus();
    }
    return true;
}

bool IMCBBrowser::GoForward(bool inPreSelect)
{
    MCBTreeNode* node = CurrentNode(inPreSelect);
    // The empty check stands before size() - 1, which would otherwise wrap round to a huge value.
    // The next column must already exist, since this only moves into it.
    if (node == nullptr || node->IsLeaf() || ColumnAt(mCurrentColumn + 1) == nullptr ||
        mColumns.empty() || node->GetDepth() >= mColumns.size() - 1 ||
        ColumnAt(node->GetDepth()) == nullptr)
        return false;
    if (MCBBrowserListContainer* column = ColumnAt(mCurrentColumn))
        column->setWantsKeyboardFocus(false);
    SelectNode(ChildAt(node, 0), inPreSelect);
    if (MCBBrowserListContainer* current = ColumnAt(mCurrentColumn))
    {
        current->setWantsKeyboardFocus(true);
        // JUCE can give focus only to a component that is showing.
        if (current->isShowing())
            current->grabKeyboardFocus();
        current->ScrollToCurrentItem(true, false);
    }
    return true;
}

// Only a leaf can be confirmed; a pre-selected folder changes nothing. Without pre-selection the
// selected leaf is selected again, which repeats its signals and parameter writes.
void IMCBBrowser::ConfirmPreSelection()
{
    if (mPreSelection)
    {
        if (mPreSelectedNode != nullptr && mPreSelectedNode->IsLeaf())
        {
            mSelectedNode = mPreSelectedNode;
            SelectNode(mSelectedNode, false);
        }
    }
    else if (mSelectedNode != nullptr && mSelectedNode->IsLeaf())
        SelectNode(mSelectedNode, false);
}

// A folder is entered one column deeper instead of being confirmed, so several calls can lead down
// to a leaf.
void IMCBBrowser::Validate()
{
    if (mPreSelectedNode == nullptr || !mPreSelectedNode->IsLeaf())
    {
        GoForward(true);
        return;
    }
    ConfirmPreSelection();
}

void IMCBBrowser::SelectPrevious()
{
    // While the browser is hidden, or when a click selects at once, the step moves the selection
    // itself instead of the pre-selection.
    StepSelection(-1, mPreSelection && isShowing() && !mSelectOnClick, false, true);
}

void IMCBBrowser::SelectNext()
{
    StepSelection(1, mPreSelection && isShowing() && !mSelectOnClick, false, true);
}

bool IMCBBrowser::OnItemClicked(uint64_t inColumn, uint64_t inItem)
{
    const MCBTreeNode* current = CurrentNode(mPreSelection);
    if (current == nullptr)
        return false;
    const std::vector<uint64_t> old = current->GetIndexPath();
    MCBTreeNode* clicked = nullptr;
    if (inColumn < mColumns.size())
    {
        const MCBTreeNode* node = mRoot.get();
        // The clicked column is reached along the current path and, past its end, along first
        // children, which is the chain StepSelection opens. With current {1}, a click on item 3 of
        // column 2 resolves to {1, 0, 3}.
        for (uint64_t i = 0; i < inColumn && node != nullptr; ++i)
            node = ChildAt(node, i < old.size() ? old[i] : 0);
        clicked = ChildAt(node, inItem);
    }
    // A leaf is selected at once if a click also closes or selects; otherwise it is only
    // pre-selected while that mode is on.
    const bool leaf = clicked != nullptr && clicked->IsLeaf() && (mCloseOnClick || mSelectOnClick);
    SelectNode(clicked, mPreSelection && !leaf);
    if (mSelectOnClick)
        ConfirmPreSelection();
    const MCBTreeNode* after = CurrentNode(mPreSelection);
    if (mCloseOnClick && after != nullptr && after->IsLeaf())
        Hide();
    // Paths are compared, so the result tells whether the current position changed.
    return after == nullptr || after->GetIndexPath() != old;
}

void IMCBBrowser::OnItemDoubleClicked(bool inCloseAllowed)
{
    ConfirmPreSelection();
    // With pre-selection on, a double click on a folder does not close the browser.
    if (inCloseAllowed && mCloseOnDoubleClick &&
        (!mPreSelection || (mPreSelectedNode != nullptr && mPreSelectedNode->IsLeaf())))
        Hide();
}

bool IMCBBrowser::keyPressed(const juce::KeyPress& inKey)
{
    if (!mKeyboardEnabled)
        return false;
    // The result tells JUCE whether the key was consumed; false lets it pass on to other
    // components. Escape counts as used only if it closes the browser, and an arrow key only if
    // the move was possible.
    bool used = false;
    Widgets::GuardUi("IMCBBrowser keyPressed",
                     [&]
                     {
                         const int code = inKey.getKeyCode();
                         if (code == juce::KeyPress::returnKey)
                         {
                             ConfirmPreSelection();
                             if (mCloseOnReturn)
                                 Hide();
                             used = true;
                         }
                         else if (code == juce::KeyPress::escapeKey)
                         {
                             if (mCloseOnEscape)
                                 Hide();
                             used = mCloseOnEscape;
                         }
                         else if (code == juce::KeyPress::leftKey)
                             used = GoBack(mPreSelection);
                         else if (code == juce::KeyPress::upKey)
                             used = StepSelection(-1, mPreSelection, false, false);
                         else if (code == juce::KeyPress::rightKey)
                             used = GoForward(mPreSelection);
                         else if (code == juce::KeyPress::downKey)
                             used = StepSelection(1, mPreSelection, false, false);
                     });
    return used;
}

// Follows the marked row of each column before inColumn, unlike OnItemClicked, which follows the
// current node's path. It gives null as soon as a column is absent or its index leads to no child.
MCBTreeNode* IMCBBrowser::GetNodeAt(uint64_t inColumn, uint64_t inItem) const
{
    const MCBTreeNode* node = mRoot.get();
    if (node == nullptr)
        return nullptr;
    for (uint64_t i = 0; i < inColumn; ++i)
    {
        const MCBBrowserListContainer* column = ColumnAt(i);
        if (column == nullptr)
            return nullptr;
        node = ChildAt(node,
                       mPreSelection ? column->GetPreSelectedIndex() : column->GetSelectedIndex());
        if (node == nullptr)
            return nullptr;
    }
    return ChildAt(node, inItem);
}

// Only asks the question and returns at once; the removal happens in the callback of row 0.
void IMCBBrowser::RemoveItem(MCBTreeNode* inNode)
{
    if (inNode == nullptr)
        return;
    if (mMessagePopup == nullptr)
    {
        TLOG("gui", eLogError,
             getName().toStdString() << ": no message popup to confirm a removal");
        return;
    }
    // The popup outlives this call and the tree may be rebuilt meanwhile: the node is found
    // again by its position and path when "Ok" is pressed.
    const std::vector<uint64_t> where = inNode->GetIndexPath();
    const std::string path = inNode->GetPath(true);
    mMessagePopup->SetType(Widgets::IMessagePopup::kDelete);
    mMessagePopup->SetMessageText(kRemovalQuestion);
    mMessagePopup->SetMessageTextVisible(true);
    mMessagePopup->FitToMessage(kRemovalQuestion);
    mMessagePopup->SetRowText(0, "Ok");
    mMessagePopup->SetRowVisible(0, true);
    juce::Component::SafePointer<juce::Component> self(this);
    mMessagePopup->SetRowCallback(
        0,
        [this, self, where, path]
        {
            // The SafePointer becomes null when the browser is destroyed, so this test must come
            // before any use of this.
            if (self == nullptr)
                return true;
            Widgets::GuardUi(
                "IMCBBrowser removal",
                [&]
                {
                    MCBTreeNode* node = mRoot.get();
                    for (size_t i = 0; i < where.size() && node != nullptr; ++i)
                        node = ChildAt(node, where[i]);
                    // The position alone is not enough: after a sibling is gone, {1, 4} can name
                    // what was {1, 5}. The differing path then stops the removal. An empty
                    // position would mean the root, which is refused.
                    if (node == nullptr || where.empty() || node->GetPath(true) != path)
                    {
                        TLOG("gui", eLogError, "The item to remove is no longer listed: " << path);
                        return;
                    }
                    CompleteRemoval(node);
                });
            return true;
        },
        true);
    // The second row is optional; its callback does nothing but return true.
    if (mMessagePopup->HasRow(1))
    {
        mMessagePopup->SetRowText(1, "Cancel");
        mMessagePopup->SetRowVisible(1, true);
        mMessagePopup->SetRowCallback(
            1, [] { return true; }, true);
    }
    mMessagePopup->Show();
}

// Moves the marks off the node, detaches it from the tree and then refreshes the columns, in that
// order. It gives up if RemoveNode reports failure.
bool IMCBBrowser::CompleteRemoval(MCBTreeNode* inNode)
{
    if (inNode == nullptr)
        return false;
    // A selection strictly below the node is dropped, while one on the node itself is kept as the
    // starting point for the step further down.
    if (mSelectedNode != nullptr && mSelectedNode != inNode && IsAtOrBelow(mSelectedNode, inNode))
        mSelectedNode = nullptr;
    if (!RemoveNode(*inNode))
        return false;
    if (inNode == mSelectedNode)
    {
        const uint64_t depth = inNode->GetDepth();
        if (MCBBrowserListContainer* column = ColumnAt(depth))
        {
            const bool several = column->GetItems().size() > 1;
            // The step is taken while the node is still in the tree, as navigation starts from it.
            // With several rows it goes forward with rotation forced, so the last row can wrap; a
            // lone row steps back without forcing it.
            StepSelection(several ? 1 : -1, false, several, false);
            // If the step found no other node, the selection is still on the removed one and has
            // to be cleared.
            if (mSelectedNode == inNode)
                mSelectedNode = nullptr;
        }
        else
            mSelectedNode = nullptr;
    }
    // No mark may point into what is about to be destroyed.
    if (IsAtOrBelow(mSelectedNode, inNode))
        mSelectedNode = nullptr;
    if (IsAtOrBelow(mPreSelectedNode, inNode))
        mPreSelectedNode = mSelectedNode;
    DetachRemovedNode(inNode);
    // Both marks end on the same node, which SyncColumns then uses to fill the columns from the
    // reduced tree.
    if (mPreSelectedNode != nullptr)
        mSelectedNode = mPreSelectedNode;
    SyncColumns();
    return true;
}

// Destroys the node, so callers must have moved their pointers off it and must not use it
// afterwards.
void IMCBBrowser::DetachRemovedNode(MCBTreeNode* inNode)
{
    if (inNode == nullptr || mRoot == nullptr)
        return;
    const std::vector<uint64_t> where = inNode->GetIndexPath();
    MCBTreeNode* node = mRoot.get();
    for (size_t i = 0; i < where.size() && node != nullptr; ++i)
        node = ChildAt(node, where[i]);
    // The node is removed only if its path still leads to this very object. The root is refused
    // for lack of a parent, which also ensures that where.back() has an element to read.
    if (node == nullptr || node != inNode || node->GetParent() == nullptr)
        return;
    // The rows of the columns show nodes by index; they are made again by SyncColumns.
    node->ClearChildren();
    node->GetParent()->RemoveChildAt(where.back());
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
