/*
 * Builds and edits a browser tree of folders and leaves, in which a parent owns its children
 * through mChildren and also finds them by name through a map of raw pointers. Edits have to keep
 * four things in step: the owning list, the name map, a child's index in its parent and its depth.
 * Detaching a child leaves an empty entry in the list, so the code that reads it skips null
 * entries until a later pass compacts them. MoveChild is the common step beneath the rule-driven
 * Reorder and RegroupAndRename, while MCBTreeWalk answers the previous and next queries that
 * Navigate repeats.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/MCBTreeNode.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "basictools/log/CLog.h"
#include "constants/MCBBrowserNames.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
constexpr const char* kTreeLogCategory = "gui";
constexpr uint64_t kAllOnes = ~uint64_t{0};

// Splits at slashes and drops empty pieces: "a//b/" gives "a" and "b", and an empty path gives no
// pieces. The views point into inPath, so its text must outlive the result.
std::vector<std::string_view> PathPieces(std::string_view inPath)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start <= inPath.size())
    {
        const size_t end = std::min(inPath.find('/', start), inPath.size());
        if (end > start)
            pieces.push_back(inPath.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool IsEmptyFolder(const MCBTreeNode& inNode)
{
    return !inNode.IsLeaf() && !inNode.HasChildren();
}

// Climbs the parent links, counting a node as inside itself. Reorder relies on this to learn
// whether a folder is still in the tree, since a buried subtree has its parent link cut.
bool IsInside(const MCBTreeNode* inNode, const MCBTreeNode& inAncestor)
{
    for (const MCBTreeNode* node = inNode; node != nullptr; node = node->GetParent())
        if (node == &inAncestor)
            return true;
    return false;
}
} // namespace

// Previous and next at the same depth. The operation recurses on siblings that are empty
// folders and on ancestors; each node's answer is kept for the rest of the search, and a node
// asked again while its own answer is pending answers none, so a tree made only of empty
// folders ends the search where it began instead of circling.
class MCBTreeWalk
{
public:
    MCBTreeWalk(bool inNext, bool inCycle) : mNext(inNext), mCycle(inCycle) {}

    MCBTreeNode* Step(MCBTreeNode* inNode)
    {
        const auto known = mAnswers.find(inNode);
        if (known != mAnswers.end())
            return known->second;
        // The provisional null must be stored before Compute runs, because the search can come
        // back to this node through siblings or ancestors; without it the recursion would not end.
        mAnswers.emplace(inNode, nullptr);
        MCBTreeNode* answer = Compute(inNode);
        // Looked up afresh, since the recursion may have added entries and rehashed the map, which
        // invalidates iterators.
        mAnswers[inNode] = answer;
        return answer;
    }

private:
    // Tries the neighbour under the same parent first, then the neighbours of the ancestors from
    // the nearest upwards, and finally falls back to the parent's own children. A root has no
    // neighbours and answers null.
    MCBTreeNode* Compute(MCBTreeNode* inNode)
    {
        MCBTreeNode* parent = inNode->GetParent();
        if (parent == nullptr)
            return nullptr;
        MCBTreeNode* candidate = nullptr;
        if (const std::optional<uint64_t> index = inNode->GetIndexInParent())
        {
            if (mNext)
                candidate = parent->ChildWithIndex(*index + 1);
            else if (*index > 0)
                candidate = parent->ChildWithIndex(*index - 1);
            // Cycling wraps inside the parent before any neighbouring folder is tried: with
            // folders A and B, next of A's last child is A's first child when mCycle is set, and
            // otherwise B's first child.
            if (candidate == nullptr && mCycle)
                candidate = mNext ? parent->FirstChild() : parent->LastChild();
        }
        if (candidate != nullptr)
        {
            if (!IsEmptyFolder(*candidate))
                return candidate;
            if (MCBTreeNode* beyond = Step(candidate))
                return beyond;
        }
        // An ancestor's neighbour may itself be an empty folder, so the inner loop keeps stepping
        // past those; the seen set stops it when the answers start to repeat.
        for (MCBTreeNode* ancestor = parent; ancestor != nullptr; ancestor = ancestor->GetParent())
        {
            MCBTreeNode* found = Step(ancestor);
            std::unordered_set<const MCBTreeNode*> seen;
            while (found != nullptr && IsEmptyFolder(*found) && seen.insert(found).second)
                found = Step(found);
            if (found != nullptr && IsEmptyFolder(*found))
                found = nullptr;
            if (found != nullptr)
                return Descend(found, *inNode);
        }
        // Reached when no ancestor gave a usable neighbour. If the only folder holds a1 and a2,
        // next of a2 lands on a1 here, even with mCycle off.
        return Descend(parent, *inNode);
    }

    // Goes down from inFrom until it meets a leaf, a childless folder or the depth of inTowards,
    // so the result can be shallower than the starting node. It enters at the near edge: the first
    // child going forwards, the last going backwards. The depth of a node without a parent is not
    // compared, so a root is entered whatever its depth value.
    MCBTreeNode* Descend(MCBTreeNode* inFrom, const MCBTreeNode& inTowards) const
    {
        MCBTreeNode* node = inFrom;
        while (!node->IsLeaf() && node->HasChildren() &&
               !(node->GetParent() != nullptr && node->GetDepth() >= inTowards.GetDepth()))
            node = mNext ? node->FirstChild() : node->LastChild();
        return node;
    }

    const bool mNext;
    const bool mCycle;
    std::unordered_map<const MCBTreeNode*, MCBTreeNode*> mAnswers;
};

// mPath is initialised from mName, not from the moved-from argument, so mName has to be declared
// before mPath in the class.
MCBTreeNode::MCBTreeNode(std::string inName, bool inIsLeaf)
    : mName(std::move(inName)), mPath(mName), mIsLeaf(inIsLeaf)
{
}

MCBTreeNode::MCBTreeNode(std::string inName, const std::string& inPath, bool inIsLeaf)
    : mName(std::move(inName)), mPath(inPath), mIsLeaf(inIsLeaf)
{
}

MCBTreeNode::~MCBTreeNode() = default;

// Joins the path parts from the root down without adding a separator: "sub/" above "x" gives
// "sub/x". A folder's part must therefore carry its own trailing slash, or be empty to add
// nothing.
std::string MCBTreeNode::GetPath(bool) const
{
    if (mParent != nullptr)
        return mParent->GetPath(false) + mPath.string();
    return mPath.string();
}

size_t MCBTreeNode::CountChildren() const
{
    return static_cast<size_t>(std::count_if(mChildren.begin(), mChildren.end(),
                                             [](const auto& c) { return c != nullptr; }));
}

MCBTreeNode* MCBTreeNode::FindChild(std::string_view inName) const
{
    const auto it = mChildrenByName.find(std::string(inName));
    return it == mChildrenByName.end() ? nullptr : it->second;
}

// The old entry has to go while mName still holds the old name, as EraseNameOf searches by it.
// Afterwards the new name takes over any entry a sibling had under it.
void MCBTreeNode::Rename(std::string inName)
{
    if (mParent != nullptr)
        mParent->EraseNameOf(*this);
    mName = std::move(inName);
    if (mParent != nullptr)
        mParent->mChildrenByName[mName] = this;
}

// Siblings may share a name, and the entry then belongs to the one registered last. Comparing the
// pointer keeps the removal of another sibling from erasing that entry.
void MCBTreeNode::EraseNameOf(const MCBTreeNode& inChild)
{
    const auto it = mChildrenByName.find(inChild.mName);
    if (it != mChildrenByName.end() && it->second == &inChild)
        mChildrenByName.erase(it);
}

// The delta is unsigned and relies on wrap-around to move a subtree up: going from depth 3 to
// depth 1 adds 2^64 - 2.
void MCBTreeNode::ShiftDepth(uint64_t inDelta)
{
    mDepth += inDelta;
    for (const auto& child : mChildren)
        if (child != nullptr)
            child->ShiftDepth(inDelta);
}

// Takes ownership and returns a plain pointer, which stays valid when the list grows because the
// node itself does not move. On a leaf the child is refused and destroyed with the argument, so a
// caller that must not lose a node has to check for a leaf first.
MCBTreeNode* MCBTreeNode::AddChild(std::unique_ptr<MCBTreeNode> inChild)
{
    if (inChild == nullptr)
        return nullptr;
    if (IsLeaf())
    {
        TLOG(kTreeLogCategory, eLogError,
             "MCBTreeNode::AddChild: node cannot be a leaf; \""
                 << inChild->mName << "\" not added under \"" << mName << "\"");
        return nullptr;
    }
    inChild->mParent = this;
    // The slot number serves as the index, and empty entries count towards it, which keeps the new
    // index in line with the child's place in the list.
    inChild->mIndexInParent = mChildren.size();
    if (inChild->mDepth != mDepth + 1)
        inChild->ShiftDepth(mDepth + 1 - inChild->mDepth);
    MCBTreeNode* added = inChild.get();
    mChildrenByName[added->mName] = added;
    mChildren.push_back(std::move(inChild));
    return added;
}

void MCBTreeNode::RemoveChildAt(uint64_t inIndex)
{
    RemoveChildAt(inIndex, nullptr);
}

void MCBTreeNode::RemoveChildAt(uint64_t inIndex, Graveyard* ioGraveyard)
{
    if (inIndex >= mChildren.size())
        return;
    MCBTreeNode* doomed = ChildWithIndex(inIndex);
    if (doomed == nullptr)
        return;
    EraseNameOf(*doomed);
    // Holds the node past its removal from the list, so that Bury can decide whether it lives on.
    std::unique_ptr<MCBTreeNode> owned;
    for (auto it = mChildren.begin(); it != mChildren.end();)
    {
        if (it->get() == doomed)
        {
            owned = std::move(*it);
            it = mChildren.erase(it);
        }
        else
            ++it;
    }
    // Closes the gap in the numbering: removing index 1 from 0, 1, 2, 3 turns 2 and 3 into 1 and
    // 2.
    for (const auto& child : mChildren)
        if (child != nullptr && child->mIndexInParent && *child->mIndexInParent >= inIndex)
            --*child->mIndexInParent;
    Bury(std::move(owned), ioGraveyard);
}

// With a graveyard the node outlives its removal, so pointers to it or into its subtree stay
// usable; without one it is destroyed on return. Clearing mParent is what lets IsInside report
// that the subtree has left the tree.
void MCBTreeNode::Bury(std::unique_ptr<MCBTreeNode> inNode, Graveyard* ioGraveyard)
{
    if (inNode == nullptr || ioGraveyard == nullptr)
        return;
    inNode->mParent = nullptr;
    ioGraveyard->push_back(std::move(inNode));
}

void MCBTreeNode::ClearChildren()
{
    mChildrenByName.clear();
    mChildren.clear();
}

void MCBTreeNode::RemoveEmptyChildren()
{
    RemoveEmptyChildren(nullptr);
}

// Looks at direct children only. Besides pruning empty folders it drops null entries and renumbers
// what is kept, so index and slot agree again afterwards.
void MCBTreeNode::RemoveEmptyChildren(Graveyard* ioGraveyard)
{
    std::vector<std::unique_ptr<MCBTreeNode>> kept;
    kept.reserve(mChildren.size());
    for (auto& child : mChildren)
    {
        if (child == nullptr)
            continue;
        if (IsEmptyFolder(*child))
        {
            EraseNameOf(*child);
            Bury(std::move(child), ioGraveyard);
            continue;
        }
        child->mIndexInParent = kept.size();
        kept.push_back(std::move(child));
    }
    mChildren = std::move(kept);
}

// Leaves the indices as they were, so slot and index can differ until a caller renumbers;
// ChildWithIndex copes with that.
void MCBTreeNode::DropEmptyEntries()
{
    mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), nullptr), mChildren.end());
}

// Accepts only a complete permutation of the current children. The whole order is checked before a
// child is moved, so a rejected order leaves the sequence as it was.
void MCBTreeNode::ReorderChildren(const std::vector<MCBTreeNode*>& inOrder)
{
    DropEmptyEntries();
    if (inOrder.size() != mChildren.size())
        return;
    std::unordered_map<const MCBTreeNode*, size_t> positions;
    for (size_t i = 0; i < mChildren.size(); ++i)
        positions.emplace(mChildren[i].get(), i);
    std::vector<size_t> from;
    for (MCBTreeNode* wanted : inOrder)
    {
        const auto it = positions.find(wanted);
        if (it == positions.end())
            return;
        from.push_back(it->second);
        // Using up the position makes a repeated pointer fail: for children a and b, the order a,
        // a is rejected at the second a.
        positions.erase(it);
    }
    std::vector<std::unique_ptr<MCBTreeNode>> ordered;
    ordered.reserve(mChildren.size());
    for (size_t index : from)
        ordered.push_back(std::move(mChildren[index]));
    mChildren = std::move(ordered);
    for (size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->mIndexInParent = i;
}

// Empties the slot instead of erasing it, so the siblings keep their slots and indices. The node
// keeps its old index until AddChild assigns a new one. Null comes back if inChild is not a direct
// child.
std::unique_ptr<MCBTreeNode> MCBTreeNode::DetachChild(MCBTreeNode& inChild)
{
    for (auto& entry : mChildren)
        if (entry.get() == &inChild)
        {
            EraseNameOf(inChild);
            std::unique_ptr<MCBTreeNode> owned = std::move(entry);
            owned->mParent = nullptr;
            return owned;
        }
    return nullptr;
}

MCBTreeNode* MCBTreeNode::ChildWithIndex(uint64_t inIndex) const
{
    if (inIndex < mChildren.size() && mChildren[inIndex] != nullptr &&
        mChildren[inIndex]->mIndexInParent == inIndex)
        return mChildren[inIndex].get();
    // Slot and index may disagree after DropEmptyEntries: with the first of three children
    // detached, slot 0 then holds the child with index 1. The search goes by index.
    for (const auto& child : mChildren)
        if (child != nullptr && child->mIndexInParent == inIndex)
            return child.get();
    return nullptr;
}

MCBTreeNode* MCBTreeNode::FirstChild() const
{
    for (const auto& child : mChildren)
        if (child != nullptr)
            return child.get();
    return nullptr;
}

MCBTreeNode* MCBTreeNode::LastChild() const
{
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it)
        if (*it != nullptr)
            return it->get();
    return nullptr;
}

void MCBTreeNode::ForEach(const Visitor& inVisitor)
{
    inVisitor(*this);
    // Counts by position and reads the size again on each turn, so a visitor that appends children
    // does not invalidate the loop, and the new children are visited too.
    for (size_t i = 0; i < mChildren.size(); ++i)
        if (MCBTreeNode* child = mChildren[i].get())
            child->ForEach(inVisitor);
}

// Searches depth first, a parent before its children, and does not test the starting node itself.
MCBTreeNode* MCBTreeNode::FindFirst(const Predicate& inPredicate) const
{
    // Checked up front so that an empty predicate throws even on a node without children, where it
    // would never be called.
    if (!inPredicate)
        throw std::bad_function_call();
    for (const auto& child : mChildren)
    {
        if (child == nullptr)
            continue;
        if (inPredicate(*child))
            return child.get();
        if (MCBTreeNode* found = child->FindFirst(inPredicate))
            return found;
    }
    return nullptr;
}

void MCBTreeNode::FindAll(const Predicate& inPredicate, std::list<MCBTreeNode*>& outNodes) const
{
    if (!inPredicate)
        throw std::bad_function_call();
    for (const auto& child : mChildren)
    {
        if (child == nullptr)
            continue;
        if (inPredicate(*child))
            outNodes.push_back(child.get());
        // Descends below a match as well, so nested matches are all collected.
        child->FindAll(inPredicate, outNodes);
    }
}

bool MCBTreeNode::AnyOf(const Predicate& inPredicate) const
{
    return FindFirst(inPredicate) != nullptr;
}

MCBTreeNode* MCBTreeNode::FindLeafByDisplayName(const std::string& inText) const
{
    return FindFirst([&inText](const MCBTreeNode& inNode)
                     { return inNode.IsLeaf() && inNode.GetDisplayName() == inText; });
}

MCBTreeNode* MCBTreeNode::GetFirstLeaf()
{
    if (IsLeaf())
        return this;
    return FindFirst([](const MCBTreeNode& inNode) { return inNode.IsLeaf(); });
}

// Keeps the order of the input and does not remove duplicates: passing a folder together with one
// of its leaves returns that leaf twice.
std::vector<MCBTreeNode*> MCBTreeNode::GetLeaves(const std::vector<MCBTreeNode*>& inNodes)
{
    std::vector<MCBTreeNode*> leaves;
    for (MCBTreeNode* node : inNodes)
    {
        if (node == nullptr)
            continue;
        if (node->IsLeaf())
        {
            leaves.push_back(node);
            continue;
        }
        std::list<MCBTreeNode*> below;
        node->FindAll([](const MCBTreeNode& inNode) { return inNode.IsLeaf(); }, below);
        leaves.insert(leaves.end(), below.begin(), below.end());
    }
    return leaves;
}

// Gathers indices from the node upwards and reverses them: the second child of the third top-level
// folder gives 2, 1. The result is empty for a root, and also when a node on the way has no index.
std::vector<uint64_t> MCBTreeNode::GetIndexPath() const
{
    std::vector<uint64_t> path;
    for (const MCBTreeNode* node = this; node->mParent != nullptr; node = node->mParent)
    {
        if (!node->mIndexInParent)
            return {};
        path.push_back(*node->mIndexInParent);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Returns the ancestor directly below the root, which may be the node itself, and null for the
// root.
MCBTreeNode* MCBTreeNode::GetTopLevelNode()
{
    if (mParent == nullptr)
        return nullptr;
    MCBTreeNode* node = this;
    while (node->mParent->mParent != nullptr)
        node = node->mParent;
    return node;
}

// An empty path returns inNode itself; Reorder depends on this for a bare "*" source.
MCBTreeNode* MCBTreeNode::FindNode(MCBTreeNode* inNode, std::string_view inPath)
{
    MCBTreeNode* node = inNode;
    for (const std::string_view piece : PathPieces(inPath))
    {
        if (node == nullptr)
            return nullptr;
        node = node->FindChild(piece);
    }
    return node;
}

MCBTreeNode* MCBTreeNode::FindOrCreateFolder(MCBTreeNode* inNode, std::string_view inPath)
{
    MCBTreeNode* node = inNode;
    for (const std::string_view piece : PathPieces(inPath))
    {
        if (node == nullptr)
            return nullptr;
        MCBTreeNode* next = node->FindChild(piece);
        // Made folders get an empty path so that they add nothing to GetPath. If the node on the
        // way is a leaf, AddChild refuses and the result is null; an existing leaf as the last
        // piece is returned as it is, so callers must check for that.
        if (next == nullptr)
            next = node->AddChild(std::make_unique<MCBTreeNode>(std::string(piece), "", false));
        node = next;
    }
    return node;
}

MCBTreeNode* MCBTreeNode::GetPreviousAtSameDepth(MCBTreeNode* inNode, bool inCycle)
{
    if (inNode == nullptr)
        return nullptr;
    MCBTreeNode* found = MCBTreeWalk(false, inCycle).Step(inNode);
    // The walk may end where it began. That counts as an answer for a leaf or a filled folder, but
    // not for an empty one.
    return found == inNode && IsEmptyFolder(*found) ? nullptr : found;
}

MCBTreeNode* MCBTreeNode::GetNextAtSameDepth(MCBTreeNode* inNode, bool inCycle)
{
    if (inNode == nullptr)
        return nullptr;
    MCBTreeNode* found = MCBTreeWalk(true, inCycle).Step(inNode);
    return found == inNode && IsEmptyFolder(*found) ? nullptr : found;
}

// A direction of 1 means next and any other value previous. When a step finds nothing, the node
// reached so far is kept, so asking for too many steps does not give null.
MCBTreeNode* MCBTreeNode::Navigate(MCBTreeNode* inNode, uint64_t inSteps, int inDirection,
                                   bool inCycle, bool inToLeaf)
{
    const bool next = inDirection == 1;
    MCBTreeNode* node = inNode;
    for (uint64_t i = 0; i < inSteps && node != nullptr; ++i)
    {
        MCBTreeNode* stepped =
            next ? GetNextAtSameDepth(node, inCycle) : GetPreviousAtSameDepth(node, inCycle);
        if (stepped == nullptr)
            break;
        node = stepped;
    }
    // Also runs for zero steps, which turns a folder into its first or last leaf. A node whose
    // depth is kAllOnes is not descended from.
    if (inToLeaf && node != nullptr)
        while (!node->IsLeaf() && node->HasChildren() && node->GetDepth() != kAllOnes)
            node = next ? node->FirstChild() : node->LastChild();
    return node;
}

MCBTreeNode* MCBTreeNode::MoveChild(MCBTreeNode* inRoot, MCBTreeNode* inFrom,
                                    const std::string& inTarget, const std::string& inName)
{
    return MoveChild(inRoot, inFrom, inTarget, inName, nullptr);
}

MCBTreeNode* MCBTreeNode::MoveChild(MCBTreeNode* inRoot, MCBTreeNode* inFrom,
                                    const std::string& inTarget, const std::string& inName,
                                    Graveyard* ioGraveyard)
{
    if (inRoot == nullptr || inFrom == nullptr)
        return nullptr;
    // This target means removal, not a move; null is returned whether or not the child was there.
    if (inTarget == MCBBrowserNames::kMCBLegacyNodeId)
    {
        if (MCBTreeNode* legacy = inFrom->FindChild(inName); legacy && legacy->mIndexInParent)
            inFrom->RemoveChildAt(*legacy->mIndexInParent, ioGraveyard);
        return nullptr;
    }
    // The target is created before the child is looked up, so a rule that matches nothing can
    // leave an empty folder behind, which the callers' pruning may then remove.
    MCBTreeNode* folder = FindOrCreateFolder(inRoot, inTarget);
    MCBTreeNode* moving = inFrom->FindChild(inName);
    if (moving == nullptr)
        return nullptr;
    // Must come before DetachChild, because AddChild on a leaf would destroy the node that was
    // just detached.
    if (folder == nullptr || folder->IsLeaf())
    {
        TLOG(kTreeLogCategory, eLogError,
             "MCBTreeNode::MoveChild: target " << inTarget << " is not a folder; " << inName
                                               << " stays where it is");
        return nullptr;
    }
    // Also catches the target being the moving node itself. Going on would make the node its own
    // ancestor and cut the subtree off from the root.
    if (IsInside(folder, *moving))
    {
        TLOG(kTreeLogCategory, eLogError,
             "MCBTreeNode::MoveChild: target " << inTarget << " lies inside " << inName
                                               << ", which stays where it is");
        return nullptr;
    }
    std::unique_ptr<MCBTreeNode> node = inFrom->DetachChild(*moving);
    // The node takes the path part of the folder it leaves: "x" from "sub/" becomes "sub/x". A
    // parentless inFrom is left out, since GetPath still adds the root's part to nodes below it.
    if (!inName.empty() && inFrom->mParent != nullptr)
        node->mPath = inFrom->mPath / node->mPath;
    node->mCompletePath = true;
    return folder->AddChild(std::move(node));
}

// Pairs are read as source and target. A plain source names a child of the group's folder and its
// target is resolved from this node; a wildcard source is a path from this node, and its target is
// resolved from the group's folder.
void MCBTreeNode::Reorder(const std::vector<MCBRuleGroup>& inRuleGroups)
{
    if (IsLeaf())
        return;
    for (const MCBRuleGroup& group : inRuleGroups)
    {
        MCBTreeNode* folder = group.mFolderPath == MCBBrowserNames::kMCBRootNodeId
                                  ? this
                                  : FindNode(this, group.mFolderPath);
        if (folder == nullptr)
            continue;
        // A wildcard rule may remove the group's folder itself (its parent's children going as
        // legacy, or pruned when empty): what it removes stays alive until the group is done,
        // and the group stops once its folder has left the tree.
        Graveyard graveyard;
        bool attached = true;
        for (const auto& [source, target] : group.mPairs)
        {
            if (!IsInside(folder, *this))
            {
                attached = false;
                break;
            }
            if (source.empty() || source.back() != '*')
            {
                MoveChild(this, folder, target, source, &graveyard);
                continue;
            }
            const std::string wildcardPath =
                source.size() >= 2 ? source.substr(0, source.size() - 2) : "";
            MCBTreeNode* wildcard = FindNode(this, wildcardPath);
            if (wildcard == nullptr)
                continue;
            // Names first: a target inside the wildcard folder appends to the list being read.
            std::vector<std::string> names;
            for (const auto& child : wildcard->mChildren)
                if (child != nullptr)
                {
                    // A node without a last path component (a made folder, "sub/") goes by name.
                    std::string last = child->mPath.filename().string();
                    names.push_back(last.empty() || last == "." ? child->mName : std::move(last));
                }
            for (const std::string& name : names)
                MoveChild(folder, wildcard, target, name, &graveyard);
            wildcard->RemoveEmptyChildren(&graveyard);
        }
        // Checked again because the last pair may have removed the folder after the test at the
        // top of the loop.
        if (attached && IsInside(folder, *this))
            folder->RemoveEmptyChildren();
    }
    RemoveEmptyChildren();
}

// Here the pairs are read as target and prefix, the reverse of Reorder. Children whose names start
// with the prefix move to the target and lose the prefix plus one separator character: with
// "Kick", "Kick Deep" becomes "Deep".
void MCBTreeNode::RegroupAndRename(const std::vector<MCBRuleGroup>& inRuleGroups)
{
    if (IsLeaf())
        return;
    for (const MCBRuleGroup& group : inRuleGroups)
    {
        MCBTreeNode* folder = FindNode(this, group.mFolderPath);
        if (folder == nullptr)
            continue;
        for (const auto& [target, prefix] : group.mPairs)
        {
            // The names are copied first, since MoveChild changes the list and may append to this
            // same folder.
            std::vector<std::string> names;
            for (const auto& child : folder->mChildren)
                if (child != nullptr && child->mName.compare(0, prefix.size(), prefix) == 0)
                    names.push_back(child->mName);
            for (const std::string& name : names)
            {
                MCBTreeNode* moved = MoveChild(this, folder, target, name);
                // A name that is only the prefix (and separator) keeps its name.
                if (moved != nullptr && name.size() > prefix.size() + 1)
                    moved->Rename(name.substr(prefix.size() + 1));
            }
            folder->RemoveEmptyChildren();
        }
    }
}

// Groups direct leaves by the text before the first delimiter: with " - ", "Bass - Deep" becomes
// the leaf "Deep" in a folder "Bass", and "A - B - C" becomes "B - C" in "A". The sorted map adds
// new folders in name order.
void MCBTreeNode::MergeSimilarNodes(const std::string& inDelimiter, MCBTreeNode& ioNode)
{
    if (inDelimiter.empty())
        return;
    std::map<std::string, std::vector<std::unique_ptr<MCBTreeNode>>> groups;
    for (auto& entry : ioNode.mChildren)
    {
        if (entry == nullptr || !entry->IsLeaf())
            continue;
        const size_t at = entry->mName.find(inDelimiter);
        if (at == std::string::npos)
            continue;
        std::string prefix = entry->mName.substr(0, at);
        // Has to precede the change of mName, as the map entry is found by the old name.
        ioNode.EraseNameOf(*entry);
        std::unique_ptr<MCBTreeNode> leaf = std::move(entry);
        leaf->mName = leaf->mName.substr(at + inDelimiter.size());
        leaf->mDepth = ioNode.mDepth + 2;
        leaf->mParent = nullptr;
        groups[std::move(prefix)].push_back(std::move(leaf));
    }
    if (groups.empty())
        return;
    // Clears the slots emptied above and renumbers before folders are appended. An empty folder
    // that already bears a prefix goes too, and is made anew below.
    ioNode.RemoveEmptyChildren();
    for (auto& [prefix, leaves] : groups)
    {
        MCBTreeNode* existing = ioNode.FindChild(prefix);
        if (existing != nullptr && existing->IsLeaf())
            continue;
        std::unique_ptr<MCBTreeNode> made;
        MCBTreeNode* folder = existing;
        if (folder == nullptr)
        {
            made = std::make_unique<MCBTreeNode>(prefix, "", false);
            made->mDepth = ioNode.mDepth + 1;
            folder = made.get();
        }
        else if (!folder->mPath.empty())
        {
            // Pushes the folder's path down into its children, "sub" and "x" giving "sub/x", so
            // that the folder's own path can be cleared and does not end up in front of the leaves
            // added next.
            for (const auto& child : folder->mChildren)
                if (child != nullptr)
                    child->mPath = folder->mPath.string() + "/" + child->mPath.string();
            folder->mPath.clear();
        }
        for (auto& leaf : leaves)
            folder->AddChild(std::move(leaf));
        if (made != nullptr)
            ioNode.AddChild(std::move(made));
    }
}

// Keeps the address of inPreset, not a copy, so the preset must outlive the node and stay in
// place; a vector holding it must not reallocate meanwhile.
MCBPresetTreeNode::MCBPresetTreeNode(const PresetDataId& inPreset)
    : MCBTreeNode(inPreset.mName, inPreset.mName, true), mPreset(&inPreset)
{
    SetDepth(1);
}

MCBPresetTreeNode::~MCBPresetTreeNode() = default;
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
