// Feeds arbitrary bytes as the four rule files of a multi-column browser into a fixed tree.
// Whatever the files say, the tree keeps its structure (parents, depths, compact indices, a
// name index pointing only to live children), every walk by depth ends, and a random pick is
// a leaf below its candidates. The first byte chooses the browser's switches; the rest splits
// at zero bytes into the reorder, regroup, unlisted-content and random-restriction files.
#include "jucetalvesklib/src/MultiColumnBrowser/MCBDataPreparation.h"
#include "jucetalvesklib/tests/MultiColumnBrowser/MCBTreeChecks.h"
#include "testsupport/fuzz/FuzzWorkFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace mcb = Talvesk::JuceTalveskLib::MultiColumnBrowser;

namespace
{
// The holder is a function-local static, so the first call makes the folder and each later input
// reuses it until the process ends.
const fs::path& WorkFolder()
{
    static const kv::fuzz::WorkFolderHolder sFolder("kv-mcb-rules-fuzz-");
    return sFolder.Path();
}

// Calls abort itself instead of using assert, so a broken rule still stops the run in builds that
// define NDEBUG.
void Check(bool inHolds)
{
    if (!inHolds)
        std::abort();
}

// Truncation matters because each input reuses the same file names: a shorter text must not keep
// the tail of the previous one. Binary mode keeps line endings as given. The stream closes on
// return, before the caller can use the path.
std::string WriteRuleFile(const char* inName, const std::string& inText)
{
    const fs::path path = WorkFolder() / inName;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << inText;
    return path.string();
}

std::unique_ptr<mcb::MCBTreeNode> MakeTree()
{
    auto root = std::make_unique<mcb::MCBTreeNode>("", false);
    using mcb::Test::AddLeaf;
    AddLeaf(*root, "", "Pad Lush");
    AddLeaf(*root, "Leads", "Lead A");
    AddLeaf(*root, "Leads", "Lead - B");
    AddLeaf(*root, "Leads/Mono", "PAD_Mono");
    AddLeaf(*root, "Old Bank", "Old 1");
    AddLeaf(*root, "Old Bank", "Old - 2");
    AddLeaf(*root, "Old Bank/Inner/Deep", "x");
    // Names sharing one prefix but joined by "_", "-" or nothing, one with nothing after its "_",
    // and one holding " - " twice.
    for (const char* name :
         {"PAD_Warm", "PAD-Glass", "PAD_", "PAD", "LEAD_Hard", "Synth - Pad - Warm"})
        AddLeaf(*root, "Synth", name);
    // These folders have no leaf below them, so the rules also meet empty branches, both nested
    // and directly below the root.
    mcb::MCBTreeNode::FindOrCreateFolder(root.get(), "Empty/Nested");
    mcb::MCBTreeNode::FindOrCreateFolder(root.get(), "Keys");
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    std::vector<std::string> files(4);
    size_t part = 0;
    // A zero byte moves on to the next file until the fourth is reached; later zeros are content
    // of that one. After the flag byte, 41 00 42 gives "A" and "B" and leaves the last two files
    // empty.
    for (size_t i = 1; i < size; ++i)
    {
        if (data[i] == 0 && part + 1 < files.size())
            ++part;
        else
            files[part].push_back(static_cast<char>(data[i]));
    }

    mcb::MCBTreeSettings settings;
    settings.mLegacyActivated = (flags & 1) != 0;
    if ((flags & 2) != 0)
        settings.mMergeDelimiter = " - ";
    // The fourth text serves twice, here cut to 40 bytes and below as the restriction file. An
    // empty text gives an empty item, as substr accepts position 0.
    if ((flags & 4) != 0)
        settings.mDummyItem = files[3].substr(0, 40);
    const bool filtered = (flags & 8) != 0;
    // Of the starting names only the leaf "x" fails this filter, and it is the sole leaf below
    // "Old Bank/Inner".
    if (filtered)
        settings.mNodeFilter = [](const mcb::MCBTreeNode& inNode)
        { return inNode.GetName().find('x') == std::string::npos; };
    settings.mReorderFile = WriteRuleFile("reorder.txt", files[0]);
    settings.mRegroupFile = WriteRuleFile("regroup.txt", files[1]);
    settings.mUnlistedContentFile = WriteRuleFile("unlisted.txt", files[2]);
    // "Leads" is already a folder of the starting tree while "Other" is not, so both cases get
    // tried.
    settings.mUnlistedContentCategory = (flags & 16) != 0 ? "Leads" : "Other";
    const std::string restriction = WriteRuleFile("random.txt", files[3]);

    std::unique_ptr<mcb::MCBTreeNode> root = MakeTree();
    mcb::PrepareTree(*root, settings);
    Check(mcb::Test::CheckTree(*root, !filtered).empty());
    if (filtered)
        root->ForEach([](mcb::MCBTreeNode& ioNode) { ioNode.RemoveEmptyChildren(); });

    // Collected only after the empty children are gone, because these raw pointers stay valid only
    // while no node is removed.
    std::vector<mcb::MCBTreeNode*> nodes;
    root->ForEach([&nodes](mcb::MCBTreeNode& ioNode) { nodes.push_back(&ioNode); });
    for (mcb::MCBTreeNode* node : nodes)
        for (const bool cycle : {false, true})
        {
            // A missing neighbour is allowed, but a returned one must have a parent, which rules
            // out the root. Navigate below has to give a node in either cycle mode.
            for (mcb::MCBTreeNode* step : {mcb::MCBTreeNode::GetNextAtSameDepth(node, cycle),
                                           mcb::MCBTreeNode::GetPreviousAtSameDepth(node, cycle)})
                Check(step == nullptr || step->GetParent() != nullptr);
            Check(mcb::MCBTreeNode::Navigate(node, 3, 1, cycle, true) != nullptr);
        }

    // Seeding from the flag byte makes a failing input repeat its picks. Unsigned arithmetic wraps
    // without undefined behaviour, and the shift clears the top bit, so the int is never negative:
    // flags 0 gives 12345, then 6172.
    unsigned int next = flags;
    const auto draw = [&next]
    { return static_cast<int>((next = next * 1103515245u + 12345u) >> 1); };
    for (mcb::MCBTreeNode* node : nodes)
    {
        const std::vector<mcb::MCBTreeNode*> candidates =
            mcb::RandomCandidates(*root, *node, restriction);
        Check(!candidates.empty());
        // Candidates must exist even when the restriction text matches nothing, but they may have
        // no leaf below them, so a null pick is accepted.
        mcb::MCBTreeNode* leaf = mcb::PickRandomLeaf(candidates, draw);
        if (leaf == nullptr)
            continue;
        Check(leaf->IsLeaf());
        bool below = false;
        // Climbs from the leaf through its parents until a candidate is met. It starts at the leaf
        // itself, so a leaf that is its own candidate passes.
        for (const mcb::MCBTreeNode* candidate : candidates)
            for (const mcb::MCBTreeNode* up = leaf; up != nullptr && !below; up = up->GetParent())
                below = up == candidate;
        Check(below);
    }
    // Repeated without the filter's allowance, as the empty children are gone by now and the walks
    // and picks must not have changed the tree.
    Check(mcb::Test::CheckTree(*root).empty());
    return 0;
}
