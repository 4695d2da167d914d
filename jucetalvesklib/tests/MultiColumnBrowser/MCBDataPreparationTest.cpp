// The browser's data preparation: rule files the test writes (line ends, empty and missing
// fields, unknown names) reshaping a fixed tree, printed as indented text with the tree's
// invariants checked; the dummy item, the node filter, and the seeded random pick.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/MultiColumnBrowser/MCBDataPreparation.h"
#include "jucetalvesklib/tests/MultiColumnBrowser/MCBTreeChecks.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
using Test::AddLeaf;
using Test::CheckTree;
using Test::PrintTree;
using Groups = std::vector<MCBRuleGroup>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Pad Lush, Leads/(Lead A, Lead B), Old Bank/(Old 1, Old 2), Synth/(PAD_Warm, PAD-Glass, PAD_, PAD,
// LEAD_Hard).
std::unique_ptr<MCBTreeNode> MakeTree()
{
    auto root = std::make_unique<MCBTreeNode>("", false);
    AddLeaf(*root, "", "Pad Lush");
    AddLeaf(*root, "Leads", "Lead A");
    AddLeaf(*root, "Leads", "Lead B");
    for (const char* name : {"Old 1", "Old 2"})
        AddLeaf(*root, "Old Bank", name);
    for (const char* name : {"PAD_Warm", "PAD-Glass", "PAD_", "PAD", "LEAD_Hard"})
        AddLeaf(*root, "Synth", name);
    return root;
}

const std::string kLeads = "Leads/\n  Lead A\n  Lead B\n";
const std::string kOldBank = "Old Bank/\n  Old 1\n  Old 2\n";
const std::string kSynth = "Synth/\n  PAD_Warm\n  PAD-Glass\n  PAD_\n  PAD\n  LEAD_Hard\n";
const std::string kFixture = "Pad Lush\n" + kLeads + kOldBank + kSynth;

TEST(MCBDataPreparationTest, RuleFilesReshapeTheTree)
{
    struct Case
    {
        const char* name;
        std::string reorder;
        std::string regroup;
        bool legacy;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"missing folder", "Lead A;Nope;Pads\n", "Nope;Pads;PAD\n", false, kFixture},
        {"unknown source", "Ghost;##ROOT;Pads\n", "", false, kFixture},
        {"root move", "Pad Lush;##ROOT;Pads\n", "", false,
         kLeads + kOldBank + kSynth + "Pads/\n  Pad Lush\n"},
        // The target is made before the source is looked for; pruning is one level deep.
        {"missing source still makes deep target", "Ghost;##ROOT;New/Deep\r\nGhost;##ROOT;Fresh",
         "", false, kFixture + "New/\n  Deep/\n"},
        {"legacy removed", "Old Bank/*;##ROOT;##LEGACY\n", "", false,
         "Pad Lush\n" + kLeads + kSynth},
        {"legacy kept while activated", "Old Bank/*;##ROOT;##LEGACY\n", "", true, kFixture},
        {"plain legacy line", "Pad Lush;##ROOT;##LEGACY\n", "", false, kLeads + kOldBank + kSynth},
        {"wildcard to a new top folder", "Old Bank/*;##ROOT;Archive\n", "", false,
         "Pad Lush\n" + kLeads + kSynth + "Archive/\n  Old 1\n  Old 2\n"},
        // A plain target is taken from the root, a wildcard's from the group's folder.
        {"targets relative to root and folder", "Lead A;Leads;Best\nOld Bank/*;Leads;Old\n", "",
         false,
         "Pad Lush\nLeads/\n  Lead B\n  Old/\n    Old 1\n    Old 2\n" + kSynth +
             "Best/\n  Lead A\n"},
        // The prefix and the one character after it go; a name with nothing after that keeps it.
        {"regroup by prefix", "", "Synth;Pads;PAD\n", false,
         "Pad Lush\n" + kLeads + kOldBank +
             "Synth/\n  LEAD_Hard\nPads/\n  Warm\n  Glass\n  PAD_\n  PAD\n"},
        {"regroup into the same folder", "", "Synth;Synth;LEAD\n", false,
         "Pad Lush\n" + kLeads + kOldBank +
             "Synth/\n  PAD_Warm\n  PAD-Glass\n  PAD_\n  PAD\n  Hard\n"},
        // A prefix that ends with the separator still drops one more character.
        {"reorder then regroup", "Pad Lush;##ROOT;Pads", "Synth;Pads;PAD_\n", false,
         kLeads + kOldBank +
             "Synth/\n  PAD-Glass\n  PAD\n  LEAD_Hard\nPads/\n  Pad Lush\n  arm\n  PAD_\n"},
        // Refused moves: into a leaf, into the moved folder itself (its target is made first).
        {"into a leaf", "Lead A;Leads;Pad Lush\n", "", false, kFixture},
        {"into its own subtree", "Leads;##ROOT;Leads/Sub\n", "", false,
         "Pad Lush\n" + kLeads + "  Sub/\n" + kOldBank + kSynth},
        // A wildcard whose legacy removal takes the group's own folder ends that group.
        {"group folder removed by its own rule",
         "/*;Leads;##LEGACY\nLead A;Leads;Best\nGhost;##ROOT;Kept/Deep\n", "", false,
         "Kept/\n  Deep/\n"},
        // Ill-formed lines are skipped, the good ones around them still apply.
        {"ill-formed lines skipped", "Pad Lush;;Pads\n\n;;;\nLead A;Leads;Best;extra;fields\n",
         "Synth;Pads\nSynth;Pads;PAD;x\nSynth;;Pads;;LEAD\n", false,
         "Pad Lush\nLeads/\n  Lead B\n" + kOldBank +
             "Synth/\n  PAD_Warm\n  PAD-Glass\n  PAD_\n  PAD\nBest/\n  Lead A\nPads/\n  Hard\n"},
    };
    ::Talvesk::Test::LogCapture log("gui warning\n");
    ::Talvesk::Test::TempDir dir("kv-mcb-rules");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MCBTreeNode> root = MakeTree();
        ASSERT_EQ(PrintTree(*root), kFixture);
        MCBTreeSettings settings;
        settings.mLegacyActivated = c.legacy;
        if (!c.reorder.empty())
            settings.mReorderFile = dir.WriteFile("reorder.txt", c.reorder).string();
        if (!c.regroup.empty())
            settings.mRegroupFile = dir.WriteFile("regroup.txt", c.regroup).string();
        PrepareTree(*root, settings);
        EXPECT_EQ(PrintTree(*root), c.expected);
        EXPECT_EQ(CheckTree(*root), "");
    }
    // The five ill-formed lines of the last case, each reported with its file.
    EXPECT_EQ(log.Matching("has an ill-formed line").size(), 5u);
    EXPECT_EQ(log.Matching("reorder.txt has an ill-formed line: Pad Lush;;Pads").size(), 1u);
}

TEST(MCBDataPreparationTest, ReadersGroupByFolderInFirstOccurrenceOrder)
{
    ::Talvesk::Test::LogCapture log("gui warning\n");
    ::Talvesk::Test::TempDir dir("kv-mcb-rules");
    // CR LF, no final line feed, spaces kept, a doubled separator dropped.
    const std::string reorder =
        dir.WriteFile("r.txt", "a;F1;T1\r\nb;F2;T2\r\n c ;;F1;; T3 \r\nd;F1;##LEGACY").string();
    EXPECT_EQ(ReadReorderFile(reorder, false).size(), 2u);
    const Groups groups = ReadReorderFile(reorder, false);
    EXPECT_EQ(groups[0].mFolderPath, "F1");
    EXPECT_EQ(groups[0].mPairs, (Pairs{{"a", "T1"}, {" c ", " T3 "}, {"d", "##LEGACY"}}));
    EXPECT_EQ(groups[1].mFolderPath, "F2");
    EXPECT_EQ(ReadReorderFile(reorder, true)[0].mPairs, (Pairs{{"a", "T1"}, {" c ", " T3 "}}));

    const std::string regroup = dir.WriteFile("g.txt", "F;T;P\r\nF;T;Q;R\r\nG;U;V").string();
    const Groups regroups = ReadRegroupFile(regroup);
    ASSERT_EQ(regroups.size(), 2u);
    EXPECT_EQ(regroups[0].mPairs, (Pairs{{"T", "P"}}));
    EXPECT_EQ(regroups[1].mFolderPath, "G");
    EXPECT_EQ(regroups[1].mPairs, (Pairs{{"U", "V"}}));
    EXPECT_EQ(log.Matching("ill-formed line: F;T;Q;R").size(), 1u);

    // A missing file gives no rules.
    EXPECT_TRUE(ReadReorderFile((dir.Path() / "absent.txt").string(), false).empty());
    EXPECT_EQ(log.Matching("Unable to open file: ").size(), 1u);
    // A Windows-style separator in the resources path still finds the file.
    const std::string windows = dir.Path().string() + "\\g.txt";
    EXPECT_EQ(ReadRegroupFile(windows).size(), 2u);
}

TEST(MCBDataPreparationTest, UnlistedTopLevelNodesGoToTheCategory)
{
    ::Talvesk::Test::TempDir dir("kv-mcb-rules");
    std::unique_ptr<MCBTreeNode> root = MakeTree();
    // Whole lines are names: "Synth " with a space and an unknown name match nothing.
    const std::string known =
        dir.WriteFile("known.txt", "Leads\r\nSynth \nNobody\nPad Lush").string();
    const Groups unlisted = ReadUnlistedContent(known, *root, "Other");
    ASSERT_EQ(unlisted.size(), 1u);
    EXPECT_EQ(unlisted[0].mFolderPath, "");
    EXPECT_EQ(unlisted[0].mPairs, (Pairs{{"Old Bank", "Other"}, {"Synth", "Other"}}));
    MCBTreeSettings settings;
    settings.mUnlistedContentFile = known;
    settings.mUnlistedContentCategory = "Other";
    PrepareTree(*root, settings);
    EXPECT_EQ(PrintTree(*root),
              "Pad Lush\n" + kLeads + "Other/\n  Old Bank/\n    Old 1\n    Old 2\n  " +
                  "Synth/\n    PAD_Warm\n    PAD-Glass\n    PAD_\n    PAD\n    LEAD_Hard\n");
    EXPECT_EQ(CheckTree(*root), "");

    // Every top-level name listed: a group without pairs, nothing changes.
    std::unique_ptr<MCBTreeNode> again = MakeTree();
    settings.mUnlistedContentFile =
        dir.WriteFile("all.txt", "Pad Lush\nLeads\nOld Bank\nSynth\n").string();
    PrepareTree(*again, settings);
    EXPECT_EQ(PrintTree(*again), kFixture);
}

TEST(MCBDataPreparationTest, DummyItemMergeAndFilter)
{
    std::unique_ptr<MCBTreeNode> root = MakeTree();
    ApplyDummyItem(*root, "Leads//None/");
    ApplyDummyItem(*root, "Fresh/Empty");
    EXPECT_EQ(PrintTree(*root), "Pad Lush\nLeads/\n  Lead A\n  Lead B\n  None*\n" + kOldBank +
                                    kSynth + "Fresh/\n  Empty*\n");
    EXPECT_TRUE(MCBTreeNode::FindNode(root.get(), "Fresh/Empty")->IsLeaf());
    EXPECT_EQ(CheckTree(*root), "");
    // A dummy path through a leaf is refused without harm.
    ApplyDummyItem(*root, "Pad Lush/x");
    EXPECT_TRUE(root->FindChild("Pad Lush")->GetChildren().empty());

    // Grouping by "_" adds nothing to the existing leaf PAD; the filter runs depth first: Old Bank
    // loses both leaves, then is refused itself as empty.
    std::unique_ptr<MCBTreeNode> filtered = MakeTree();
    MCBTreeSettings settings;
    settings.mMergeDelimiter = "_";
    settings.mNodeFilter = [](const MCBTreeNode& inNode)
    {
        return inNode.GetName().find("Old") == std::string::npos &&
               (inNode.IsLeaf() || inNode.HasChildren());
    };
    PrepareTree(*filtered, settings);
    EXPECT_EQ(PrintTree(*filtered), "Pad Lush\nLeads/\n  Lead A\n  Lead B\n"
                                    "Synth/\n  PAD-Glass\n  PAD\n  LEAD/\n    Hard\n");
    // Survivors keep their index values until the browser renumbers.
    EXPECT_EQ(CheckTree(*filtered, false), "");
    EXPECT_EQ(filtered->FindChild("Synth")->GetIndexInParent(), 3u);
}

TEST(MCBDataPreparationTest, SeededRandomPickDrawsOnlyFromTheCandidatesLeaves)
{
    ::Talvesk::Test::TempDir dir("kv-mcb-rules");
    auto root = std::make_unique<MCBTreeNode>("", false);
    for (const char* folder : {"Bass", "Keys", "Pads", "Leads"})
        for (int i = 0; i < 3; ++i)
            AddLeaf(*root, folder, std::string(folder) + std::to_string(i));
    const std::string restriction =
        dir.WriteFile("random.txt", "Keys;Pads;Ghost\r\nLeads;;Leads").string();
    MCBTreeNode* underPads = MCBTreeNode::FindNode(root.get(), "Pads/Pads1");
    MCBTreeNode* underBass = MCBTreeNode::FindNode(root.get(), "Bass/Bass0");
    MCBTreeNode* underLeads = MCBTreeNode::FindNode(root.get(), "Leads/Leads2");

    const auto topOf = [](const std::vector<MCBTreeNode*>& inNodes)
    {
        std::vector<std::string> names;
        for (MCBTreeNode* node : inNodes)
            names.emplace_back(node->GetParent() == nullptr ? "<root>"
                                                            : std::string(node->GetName()));
        return names;
    };
    EXPECT_EQ(topOf(RandomCandidates(*root, *underPads, restriction)),
              (std::vector<std::string>{"Keys", "Pads"}));
    EXPECT_EQ(topOf(RandomCandidates(*root, *underBass, restriction)),
              (std::vector<std::string>{"<root>"}));
    // A node named twice on its line counts twice.
    EXPECT_EQ(topOf(RandomCandidates(*root, *underLeads, restriction)),
              (std::vector<std::string>{"Leads", "Leads"}));
    EXPECT_EQ(topOf(RandomCandidates(*root, *underPads, "")), (std::vector<std::string>{"<root>"}));

    std::mt19937 generator(1234);
    const auto draw = [&generator] { return static_cast<int>(generator() & 0x7fffffff); };
    const std::vector<MCBTreeNode*> candidates = RandomCandidates(*root, *underPads, restriction);
    std::set<std::string> picked;
    for (int i = 0; i < 200; ++i)
    {
        MCBTreeNode* leaf = PickRandomLeaf(candidates, draw);
        ASSERT_NE(leaf, nullptr);
        ASSERT_TRUE(leaf->IsLeaf());
        picked.insert(std::string(leaf->GetParent()->GetName()) + "/" +
                      std::string(leaf->GetName()));
    }
    EXPECT_EQ(picked, (std::set<std::string>{"Keys/Keys0", "Keys/Keys1", "Keys/Keys2", "Pads/Pads0",
                                             "Pads/Pads1", "Pads/Pads2"}));
    // The draw picks the leaf at its value modulo the number of leaves.
    EXPECT_EQ(PickRandomLeaf(candidates, [] { return 10; })->GetName(), "Pads1");

    // No leaf: nothing is picked and no number is drawn.
    MCBTreeNode bare("", false);
    MCBTreeNode::FindOrCreateFolder(&bare, "A/B");
    int draws = 0;
    EXPECT_EQ(PickRandomLeaf(RandomCandidates(bare, bare, ""), [&draws] { return ++draws; }),
              nullptr);
    EXPECT_EQ(PickRandomLeaf({}, [&draws] { return ++draws; }), nullptr);
    EXPECT_EQ(draws, 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
