// The browser tree: structure and name index, walks by depth (with the empty-folder cases that
// must end), moves that are refused, and delimiter grouping. Every case checks the structural
// invariants after each operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/MultiColumnBrowser/MCBTreeNode.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/tests/MultiColumnBrowser/MCBTreeChecks.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
using Test::AddLeaf;
using Test::CheckTree;
using Test::PrintTree;

// The three-argument constructor gives the folder an empty own path, so it adds nothing to its
// descendants' paths. The parent owns the node; the returned pointer is just a view of it.
MCBTreeNode* AddFolder(MCBTreeNode& ioParent, const std::string& inName)
{
    return ioParent.AddChild(std::make_unique<MCBTreeNode>(inName, "", false));
}

// A(a1, a2), B(b1, b2).
struct TwoFolders
{
    // Children keep the order in which they are added, and the step tests rely on it: in preorder
    // the leaves are a1, a2, b1, b2, all at depth 2. A second call for "A" finds the folder that
    // the first one made.
    TwoFolders()
    {
        a1 = AddLeaf(root, "A", "a1");
        a2 = AddLeaf(root, "A", "a2");
        b1 = AddLeaf(root, "B", "b1");
        b2 = AddLeaf(root, "B", "b2");
    }
    // Owns every node the four pointers refer to, so they are valid only as long as this struct
    // lives.
    MCBTreeNode root{"", false};
    MCBTreeNode* a1;
    MCBTreeNode* a2;
    MCBTreeNode* b1;
    MCBTreeNode* b2;
};

TEST(MCBTreeNodeTest, ChildrenKnowParentDepthIndexAndPath)
{
    MCBTreeNode root("", false);
    // Empty segments count for nothing: the leading, doubled and trailing slashes still give just
    // x, y and z, which puts z at depth 3.
    MCBTreeNode* deep = MCBTreeNode::FindOrCreateFolder(&root, "/x//y/z/");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->GetDepth(), 3u);
    EXPECT_EQ(MCBTreeNode::FindNode(&root, "x/y/z"), deep);
    // An empty path names the start node itself. AddLeaf relies on the same rule in
    // FindOrCreateFolder to put leaves straight under the root.
    EXPECT_EQ(MCBTreeNode::FindNode(&root, ""), &root);
    EXPECT_EQ(MCBTreeNode::FindNode(&root, "x/q"), nullptr);
    EXPECT_EQ(MCBTreeNode::FindOrCreateFolder(&root, "x/y/z"), deep);

    // A built subtree added at depth 3: it and its children are shifted below the folder.
    auto built = std::make_unique<MCBTreeNode>("sub", "sub/", false);
    built->AddChild(std::make_unique<MCBTreeNode>("leaf", "leaf.txt", true));
    MCBTreeNode* sub = deep->AddChild(std::move(built));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetDepth(), 4u);
    EXPECT_EQ(sub->GetChildren()[0]->GetDepth(), 5u);
    // No separator is inserted between the parent's path and the own path.
    EXPECT_EQ(sub->GetChildren()[0]->GetPath(true), "sub/leaf.txt");
    EXPECT_EQ(CheckTree(root), "");

    // One index for each level below the root: x, y, z, sub and leaf are each the first child of
    // their parent, hence five zeros. The root adds no entry, so its own index path is empty.
    EXPECT_EQ(sub->GetChildren()[0]->GetIndexPath(), (std::vector<uint64_t>{0, 0, 0, 0, 0}));
    // The top-level node is the ancestor directly below the root. A node already at that level is
    // its own answer, and the root has none.
    EXPECT_EQ(sub->GetTopLevelNode(), MCBTreeNode::FindNode(&root, "x"));
    EXPECT_EQ(MCBTreeNode::FindNode(&root, "x")->GetTopLevelNode(),
              MCBTreeNode::FindNode(&root, "x"));
    EXPECT_EQ(root.GetTopLevelNode(), nullptr);
    EXPECT_TRUE(root.GetIndexPath().empty());

    // A root whose depth is all ones has its children at depth 0.
    MCBTreeNode toolbar("", false);
    // Depth is unsigned, so the child's depth, all ones plus one, wraps to 0. The comparison in
    // CheckTree wraps in the same way and still holds.
    toolbar.SetDepth(~uint64_t{0});
    EXPECT_EQ(AddFolder(toolbar, "All")->GetDepth(), 0u);
    EXPECT_EQ(CheckTree(toolbar), "");
}

TEST(MCBTreeNodeTest, NameIndexFollowsAddsRemovesAndRenames)
{
    MCBTreeNode root("", false);
    MCBTreeNode* first = AddFolder(root, "same");
    AddFolder(root, "other");
    MCBTreeNode* second = AddLeaf(root, "", "same");
    MCBTreeNode* third = AddLeaf(root, "", "x");
    // Names need not be unique. The index keeps one node per name, the last one added, so the leaf
    // hides the folder "same" from lookups.
    EXPECT_EQ(root.FindChild("same"), second);
    EXPECT_EQ(third->GetIndexPath(), (std::vector<uint64_t>{3}));

    root.RemoveChildAt(4); // one past the end
    EXPECT_EQ(root.CountChildren(), 4u);
    // This removes the "same" that the index points to. The entry goes with it and is not handed
    // back to the first "same", which stays in the list but can no longer be found by name. The
    // node "x" moves from index 3 to 2.
    root.RemoveChildAt(2);
    EXPECT_EQ(root.FindChild("same"), nullptr);
    EXPECT_EQ(root.GetChildren()[0].get(), first);
    EXPECT_EQ(third->GetIndexInParent(), 2u);
    EXPECT_EQ(CheckTree(root), "");

    // Renaming must also update the parent's index, or the old name would still lead to this node.
    third->Rename("y");
    EXPECT_EQ(root.FindChild("x"), nullptr);
    EXPECT_EQ(root.FindChild("y"), third);

    // Removing the first of two equal names keeps the second findable.
    AddLeaf(root, "", "dup");
    MCBTreeNode* dup2 = AddLeaf(root, "", "dup");
    // The list is now same, other, y, dup, dup, so position 3 is the older "dup". The index
    // already points to the newer one, so removal may drop an entry only when it refers to the
    // removed node.
    root.RemoveChildAt(3);
    EXPECT_EQ(root.FindChild("dup"), dup2);
    EXPECT_EQ(CheckTree(root), "");

    root.ClearChildren();
    EXPECT_TRUE(root.GetChildrenByName().empty());
    EXPECT_FALSE(root.HasChildren());
}

TEST(MCBTreeNodeTest, ALeafNeverTakesAChildWhateverTheLogSays)
{
    for (const char* level : {"gui error\n", "gui except\n", "gui assert\n"})
    {
        // The capture and the tree are made anew in each pass, so messages counted below belong to
        // one level. The refusal itself must be a null result, without an exception, at each of
        // the three levels.
        SCOPED_TRACE(level);
        ::Talvesk::Test::LogCapture log(level);
        MCBTreeNode root("", false);
        MCBTreeNode* leaf = AddLeaf(root, "F", "leaf");
        MCBTreeNode* result = nullptr;
        EXPECT_NO_THROW(result = leaf->AddChild(std::make_unique<MCBTreeNode>("child", true)));
        EXPECT_EQ(result, nullptr);
        EXPECT_TRUE(leaf->GetChildren().empty());
        EXPECT_TRUE(leaf->GetChildrenByName().empty());
        // A folder path through the leaf is refused the same way.
        EXPECT_EQ(MCBTreeNode::FindOrCreateFolder(&root, "F/leaf/below"), nullptr);
        EXPECT_TRUE(leaf->GetChildren().empty());
        EXPECT_EQ(CheckTree(root), "");
        if (std::string(level) == "gui error\n")
        {
            // One message comes from the direct AddChild and one from the folder path, which fails
            // when "below" would have to be created under the leaf.
            EXPECT_EQ(log.Matching("node cannot be a leaf").size(), 2u);
        }
    }
}

TEST(MCBTreeNodeTest, MovesIntoALeafOrTheMovedSubtreeAreRefused)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    MCBTreeNode root("", false);
    MCBTreeNode* mono =
        AddFolder(root, "Leads")->AddChild(std::make_unique<MCBTreeNode>("Mono", false));
    mono->AddChild(std::make_unique<MCBTreeNode>("m1", true));
    AddLeaf(root, "", "Solo");
    // The tree as text before the refused moves; comparing it afterwards shows that a refusal
    // leaves no half-done change, such as a node detached but not attached again.
    const std::string before = PrintTree(root);

    // The third argument is the target folder's path from the root, the fourth the moved node's
    // path from the second argument. The targets are, in turn, a leaf, a folder inside the moved
    // one, and the moved folder itself; the last two would cut the subtree off from the root.
    EXPECT_EQ(MCBTreeNode::MoveChild(&root, &root, "Solo", "Leads"), nullptr);
    EXPECT_EQ(MCBTreeNode::MoveChild(&root, &root, "Leads/Mono", "Leads"), nullptr);
    EXPECT_EQ(MCBTreeNode::MoveChild(&root, &root, "Leads", "Leads"), nullptr);
    EXPECT_EQ(PrintTree(root), before);
    EXPECT_EQ(CheckTree(root), "");
    EXPECT_EQ(log.Matching("MoveChild").size(), 3u);

    // A legal move sets the complete path: from's own path joined with the node's.
    MCBTreeNode* moved = MCBTreeNode::MoveChild(&root, mono, "Keep", "m1");
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->HasCompletePath());
    EXPECT_EQ(moved->GetOwnPath().generic_string(), "Mono/m1");
    EXPECT_EQ(moved->GetDepth(), 2u);
    // The non-compact check accepts empty entries in a child list and indexes that differ from
    // positions.
    EXPECT_EQ(CheckTree(root, false), "");
}

TEST(MCBTreeNodeTest, StepsAtTheSameDepth)
{
    TwoFolders t;
    struct Case
    {
        MCBTreeNode* from;
        bool next;
        bool cycle;
        MCBTreeNode* expected;
    };
    // Without cycling a step crosses folders and wraps around the whole tree: after b2 comes a1.
    // With cycling it stays among the siblings: after a2 comes a1, not b1.
    const std::vector<Case> cases = {
        {t.b2, true, false, t.a1}, {t.a1, false, false, t.b2}, {t.a2, true, true, t.a1},
        {t.a2, true, false, t.b1}, {t.a1, false, true, t.a2},  {t.b1, false, false, t.a2},
        {t.a1, true, false, t.a2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from->GetName()) + (c.next ? " next" : " previous") +
                     (c.cycle ? " cycle" : ""));
        EXPECT_EQ(c.next ? MCBTreeNode::GetNextAtSameDepth(c.from, c.cycle)
                         : MCBTreeNode::GetPreviousAtSameDepth(c.from, c.cycle),
                  c.expected);
    }
    EXPECT_EQ(MCBTreeNode::GetNextAtSameDepth(&t.root, false), nullptr);
    // Three steps forward pass a2 and b1 and end on b2. In the next call, two steps back from b2
    // pass b1 and end on a2.
    EXPECT_EQ(MCBTreeNode::Navigate(t.a1, 3, 1, false, false), t.b2);
    EXPECT_EQ(MCBTreeNode::Navigate(t.b2, 2, -1, false, false), t.a2);
    // Folder steps: A to B, then down to B's last leaf when going backwards.
    MCBTreeNode* a = t.a1->GetParent();
    EXPECT_EQ(MCBTreeNode::Navigate(a, 1, 1, false, true), t.b1);
    // Direction 0 goes backwards, as -1 does above. The folder before A is B, by wrapping around,
    // and the descent then takes b2 instead of b1.
    EXPECT_EQ(MCBTreeNode::Navigate(a, 1, 0, false, true), t.b2);
}

TEST(MCBTreeNodeTest, EmptyFoldersAreSkippedAndASearchOfOnlyEmptyFoldersEnds)
{
    MCBTreeNode root("", false);
    MCBTreeNode* a1 = AddLeaf(root, "A", "a1");
    MCBTreeNode* empty = AddFolder(root, "E");
    MCBTreeNode* b1 = AddLeaf(root, "B", "b1");
    EXPECT_EQ(MCBTreeNode::GetNextAtSameDepth(a1, false), b1);
    EXPECT_EQ(MCBTreeNode::GetPreviousAtSameDepth(b1, false), a1);
    // E lies between A and B at the same depth, yet it is passed over because it is empty. The
    // next line shows that an empty folder can still be the starting point.
    EXPECT_EQ(MCBTreeNode::GetNextAtSameDepth(a1->GetParent(), false), b1->GetParent());
    EXPECT_EQ(MCBTreeNode::GetNextAtSameDepth(empty, false), b1->GetParent());

    // Nothing but empty folders to step to, with and without cycling: the search ends, at most
    // on an empty folder of the same depth that a descent reached.
    MCBTreeNode top("", false);
    MCBTreeNode* e1 = AddFolder(top, "E1");
    AddFolder(top, "E2");
    MCBTreeNode inside("", false);
    MCBTreeNode* i1 = AddFolder(*AddFolder(inside, "P"), "I1");
    AddFolder(*i1->GetParent(), "I2");
    for (bool cycle : {false, true})
        for (MCBTreeNode* from : {e1, i1})
            for (int direction : {1, 0})
            {
                MCBTreeNode* step = direction == 1
                                        ? MCBTreeNode::GetNextAtSameDepth(from, cycle)
                                        : MCBTreeNode::GetPreviousAtSameDepth(from, cycle);
                EXPECT_TRUE(step == nullptr || (!step->IsLeaf() && !step->HasChildren() &&
                                                step->GetDepth() == from->GetDepth()));
                // Fifty steps are far more than there are folders, so the walk has to cope with
                // having nowhere to go. Unlike the single step, which may give null, Navigate
                // still returns a node at the starting depth.
                MCBTreeNode* end = MCBTreeNode::Navigate(from, 50, direction, cycle, true);
                ASSERT_NE(end, nullptr);
                EXPECT_EQ(end->GetDepth(), from->GetDepth());
            }
    EXPECT_EQ(MCBTreeNode::GetNextAtSameDepth(e1, false), nullptr);
    EXPECT_EQ(MCBTreeNode::GetNextAtSameDepth(i1, true), nullptr);
}

TEST(MCBTreeNodeTest, DelimiterGroupingNestsAndKeepsPaths)
{
    MCBTreeNode root("", "/lib/", false);
    for (const char* name : {"Bass - Sub", "Bass - Acid", "Lead", "Key - Soft - Felt"})
        root.AddChild(std::make_unique<MCBTreeNode>(name, true));
    // Taken before the merge, because grouping changes a leaf's name and parent but must leave its
    // full path as it was.
    const std::string subPath = root.GetChildren()[0]->GetPath(true);
    root.ForEach([](MCBTreeNode& ioNode) { MCBTreeNode::MergeSimilarNodes(" - ", ioNode); });
    // "Lead" has no delimiter and stays a direct child; the groups follow it in the order their
    // prefixes first appeared, and members are not sorted. A prefix with one member still gets a
    // folder, and two delimiters give two levels.
    EXPECT_EQ(PrintTree(root), "Lead\n"
                               "Bass/\n"
                               "  Sub\n"
                               "  Acid\n"
                               "Key/\n"
                               "  Soft/\n"
                               "    Felt\n");
    EXPECT_EQ(CheckTree(root), "");
    EXPECT_EQ(MCBTreeNode::FindNode(&root, "Bass/Sub")->GetPath(true), subPath);

    // Into an existing folder with a path: its children keep their full paths.
    MCBTreeNode other("", false);
    MCBTreeNode* pads = other.AddChild(std::make_unique<MCBTreeNode>("Pads", "pads", false));
    pads->AddChild(std::make_unique<MCBTreeNode>("Old", "old.p", true));
    other.AddChild(std::make_unique<MCBTreeNode>("Pads - New", "new.p", true));
    other.AddChild(std::make_unique<MCBTreeNode>("Solo", true));
    // The name "Solo" is already held by a leaf, which cannot take children, so "Lost" is no
    // longer in the tree after the merge.
    other.AddChild(std::make_unique<MCBTreeNode>("Solo - Lost", true));
    MCBTreeNode::MergeSimilarNodes(" - ", other);
    EXPECT_EQ(PrintTree(other), "Pads/\n  Old\n  New\nSolo\n");
    EXPECT_EQ(MCBTreeNode::FindNode(&other, "Pads/Old")->GetPath(true), "pads/old.p");
    // "New" was never below the folder with the path "pads", so it does not gain that prefix by
    // being grouped there.
    EXPECT_EQ(MCBTreeNode::FindNode(&other, "Pads/New")->GetPath(true), "new.p");
    EXPECT_EQ(CheckTree(other), "");
}

TEST(MCBTreeNodeTest, WalksAndLeavesInPreorder)
{
    TwoFolders t;
    std::vector<std::string> seen;
    t.root.ForEach([&seen](MCBTreeNode& ioNode) { seen.emplace_back(ioNode.GetName()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"", "A", "a1", "a2", "B", "b1", "b2"}));
    MCBTreeNode* b = t.b1->GetParent();
    // A leaf stands for itself and a folder for the leaves below it. Null entries are skipped, and
    // a folder given twice yields its leaves twice.
    EXPECT_EQ(MCBTreeNode::GetLeaves({t.a2, b, nullptr, b}),
              (std::vector<MCBTreeNode*>{t.a2, t.b1, t.b2, t.b1, t.b2}));
    EXPECT_EQ(t.root.FindLeafByDisplayName("b1"), t.b1);
    EXPECT_EQ(t.root.GetFirstLeaf(), t.a1);
    EXPECT_EQ(t.a2->GetFirstLeaf(), t.a2);
    std::list<MCBTreeNode*> folders;
    t.root.FindAll([](const MCBTreeNode& inNode) { return !inNode.IsLeaf(); }, folders);
    // Just A and B: FindAll leaves out the node it starts from, whereas ForEach above visits it
    // first.
    EXPECT_EQ(folders.size(), 2u);
    EXPECT_FALSE(t.root.AnyOf([](const MCBTreeNode& inNode) { return inNode.IsDummy(); }));
    // The braces make an empty std::function, and calling one throws.
    EXPECT_THROW(t.root.FindFirst({}), std::bad_function_call);
}

TEST(MCBTreeNodeTest, APresetLeafKeepsItsIdentity)
{
    PresetDataId preset("Cross Mod Lead", "Factory");
    MCBPresetTreeNode node(preset);
    EXPECT_EQ(node.GetName(), "Cross Mod Lead");
    EXPECT_EQ(node.GetPath(false), "Cross Mod Lead");
    EXPECT_TRUE(node.IsLeaf());
    EXPECT_EQ(node.GetDepth(), 1u);
    // The node refers to the caller's object and holds no copy, so the preset must outlive the
    // node.
    EXPECT_EQ(node.GetPreset(), &preset);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
