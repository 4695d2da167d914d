#pragma once
// The tree a multi-column browser shows, one column per level. A node owns its children, knows
// its parent, depth and position, and indexes its children by name. The restructuring
// operations (moves by rule, regrouping by prefix, grouping by a delimiter) detach children by
// emptying their entries and compact the list afterwards; every walk skips empty entries.
//
// Nothing here leaves a pointer to a destroyed node: a child added to a leaf is refused, a move
// into a leaf or into the moved node's own subtree is refused before anything is detached, and
// the name index only ever loses entries that point to the node going away.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
struct PresetDataId;
}

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
// A folder path (names separated by "/", or "##ROOT" in reorder rules) and its rules in order.
struct MCBRuleGroup
{
    std::string mFolderPath;
    std::vector<std::pair<std::string, std::string>> mPairs;
};

class MCBTreeNode
{
public:
    using Predicate = std::function<bool(const MCBTreeNode&)>;
    using Visitor = std::function<void(MCBTreeNode&)>;

    // The path is made from the name.
    MCBTreeNode(std::string inName, bool inIsLeaf);
    MCBTreeNode(std::string inName, const std::string& inPath, bool inIsLeaf);
    virtual ~MCBTreeNode();
    MCBTreeNode(const MCBTreeNode&) = delete;
    MCBTreeNode& operator=(const MCBTreeNode&) = delete;

    virtual std::string_view GetName() const { return mName; }
    // The text shown for the node.
    virtual std::string GetDisplayName() const { return mName; }
    // The parent's path immediately followed by the own path (no separator is inserted).
    virtual std::string GetPath(bool inFull) const;

    bool IsLeaf() const { return mIsLeaf; }
    MCBTreeNode* GetParent() const { return mParent; }
    uint64_t GetDepth() const { return mDepth; }
    void SetDepth(uint64_t inDepth) { mDepth = inDepth; }
    std::optional<uint64_t> GetIndexInParent() const { return mIndexInParent; }
    const boost::filesystem::path& GetOwnPath() const { return mPath; }
    void SetOwnPath(const boost::filesystem::path& inPath) { mPath = inPath; }
    bool HasCompletePath() const { return mCompletePath; }
    void SetCompletePath(bool inComplete) { mCompletePath = inComplete; }
    bool IsFactory() const { return mIsFactory; }
    void SetFactory(bool inFactory) { mIsFactory = inFactory; }
    bool IsDummy() const { return mIsDummy; }
    void SetDummy(bool inDummy) { mIsDummy = inDummy; }
    // Entries may be empty between a move and the next RemoveEmptyChildren.
    const std::vector<std::unique_ptr<MCBTreeNode>>& GetChildren() const { return mChildren; }
    const std::unordered_map<std::string, MCBTreeNode*>& GetChildrenByName() const
    {
        return mChildrenByName;
    }
    // Non-empty children.
    size_t CountChildren() const;
    bool HasChildren() const { return CountChildren() > 0; }

    MCBTreeNode* FindChild(std::string_view inName) const;
    // Renames the node, keeping its parent's name index in step.
    void Rename(std::string inName);

    // Appends the child and returns it. A leaf takes no child: the call is refused and logged
    // and the given child (not part of any tree) is destroyed; null then.
    MCBTreeNode* AddChild(std::unique_ptr<MCBTreeNode> inChild);
    // Removes and destroys the child whose index is inIndex; later children move down by one.
    void RemoveChildAt(uint64_t inIndex);
    void ClearChildren();
    // Drops empty entries and childless folders among the direct children; renumbers the rest.
    void RemoveEmptyChildren();
    // Erases empty entries; the others keep their index values.
    void DropEmptyEntries();
    // Puts the children in the given order (every child once) and numbers them 0, 1, 2 ...;
    // a list that is not a permutation of the children changes nothing.
    void ReorderChildren(const std::vector<MCBTreeNode*>& inOrder);
    // Takes the child out of its entry (which becomes empty) and out of the name index.
    std::unique_ptr<MCBTreeNode> DetachChild(MCBTreeNode& inChild);

    // The node, then every descendant before its children, children in list order. The list is
    // read after the visitor returns, so the visitor may restructure the node it is given.
    void ForEach(const Visitor& inVisitor);
    MCBTreeNode* FindFirst(const Predicate& inPredicate) const;
    void FindAll(const Predicate& inPredicate, std::list<MCBTreeNode*>& outNodes) const;
    bool AnyOf(const Predicate& inPredicate) const;
    MCBTreeNode* FindLeafByDisplayName(const std::string& inText) const;
    MCBTreeNode* GetFirstLeaf();
    // Every leaf among and under the nodes, in preorder; a node listed twice counts twice.
    static std::vector<MCBTreeNode*> GetLeaves(const std::vector<MCBTreeNode*>& inNodes);
    std::vector<uint64_t> GetIndexPath() const;
    // The ancestor (or the node) that is a direct child of the root; null for the root.
    MCBTreeNode* GetTopLevelNode();

    // Follows names separated by "/" (empty pieces skipped); the node itself for an empty path.
    static MCBTreeNode* FindNode(MCBTreeNode* inNode, std::string_view inPath);
    // As FindNode, creating missing pieces as folders. Null when a piece would go below a leaf.
    static MCBTreeNode* FindOrCreateFolder(MCBTreeNode* inNode, std::string_view inPath);

    // The previous or next node of the same depth in depth-first order, skipping empty folders;
    // null for a root, and null when only empty folders remain to step to.
    static MCBTreeNode* GetPreviousAtSameDepth(MCBTreeNode* inNode, bool inCycle);
    static MCBTreeNode* GetNextAtSameDepth(MCBTreeNode* inNode, bool inCycle);
    // inDirection 1 steps forward, anything else backward.
    static MCBTreeNode* Navigate(MCBTreeNode* inNode, uint64_t inSteps, int inDirection,
                                 bool inCycle, bool inToLeaf);

    // Moves the child inName of inFrom into the folder at inTarget under inRoot (created when
    // missing); "##LEGACY" removes it instead. Null when nothing moved: the child is missing, or
    // the target is a leaf or lies inside the child (refused and logged).
    static MCBTreeNode* MoveChild(MCBTreeNode* inRoot, MCBTreeNode* inFrom,
                                  const std::string& inTarget, const std::string& inName);
    void Reorder(const std::vector<MCBRuleGroup>& inRuleGroups);
    // Pairs are (target, prefix); moved children lose the prefix and the character after it.
    void RegroupAndRename(const std::vector<MCBRuleGroup>& inRuleGroups);
    // Groups the node's leaves by the text before the first delimiter into folders of that name.
    static void MergeSimilarNodes(const std::string& inDelimiter, MCBTreeNode& ioNode);

private:
    // Removed nodes kept alive while a caller still holds pointers into them.
    using Graveyard = std::vector<std::unique_ptr<MCBTreeNode>>;
    void RemoveChildAt(uint64_t inIndex, Graveyard* ioGraveyard);
    void RemoveEmptyChildren(Graveyard* ioGraveyard);
    static void Bury(std::unique_ptr<MCBTreeNode> inNode, Graveyard* ioGraveyard);
    static MCBTreeNode* MoveChild(MCBTreeNode* inRoot, MCBTreeNode* inFrom,
                                  const std::string& inTarget, const std::string& inName,
                                  Graveyard* ioGraveyard);
    MCBTreeNode* ChildWithIndex(uint64_t inIndex) const;
    MCBTreeNode* FirstChild() const;
    MCBTreeNode* LastChild() const;
    void ShiftDepth(uint64_t inDelta);
    void EraseNameOf(const MCBTreeNode& inChild);

    std::vector<std::unique_ptr<MCBTreeNode>> mChildren;
    std::unordered_map<std::string, MCBTreeNode*> mChildrenByName;
    std::optional<uint64_t> mIndexInParent;
    bool mCompletePath = false;
    std::string mName;
    boost::filesystem::path mPath;
    MCBTreeNode* mParent = nullptr;
    uint64_t mDepth = 0;
    bool mIsLeaf = false;
    bool mIsFactory = true;
    bool mIsDummy = false;

    friend class MCBTreeWalk;
};

// A leaf for one preset; the identity belongs to the preset list that made the tree.
class MCBPresetTreeNode : public MCBTreeNode
{
public:
    explicit MCBPresetTreeNode(const PresetDataId& inPreset);
    ~MCBPresetTreeNode() override;

    const PresetDataId* GetPreset() const { return mPreset; }

private:
    const PresetDataId* mPreset;
};
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
