// The multi-column browser's tree over 10,000 presets, from the preset list to the names of its
// first column: the folders of every type and subtype, the preset leaves, and then every
// reshaping step with all four rule files (delimiter grouping, reorder, unlisted content,
// regroup and rename). And a random pick restricted by the fourth file over the finished tree.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBDataPreparation.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

namespace
{
namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib;
using namespace Talvesk::JuceTalveskLib::MultiColumnBrowser;

constexpr size_t kPresets = 10000;
const char* const kBanks[] = {"CORE", "PAD", "LEAD", "ARCH", "VNT", "EXP"};

// The unnamed stream is destroyed at the end of its statement, so the text is flushed and the file
// closed before the path is returned. Binary mode keeps the line endings exactly as the caller
// wrote them.
std::string WriteFile(const fs::path& inPath, const std::string& inText)
{
    std::ofstream(inPath, std::ios::binary | std::ios::trunc) << inText;
    return inPath.string();
}

// The presets, their types and subtypes, and the rule files, made once per process.
struct Library
{
    Library()
        : mFolder(fs::temp_directory_path() /
                  ("kv-mcb-bench-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(mFolder);
        // The fixed seed puts every preset in the same folder on each run; only the temporary
        // folder's name is random.
        std::mt19937 generator(42);
        for (const auto& [type, subtypes] : Talvesk::PresetVocabulary::GetTypeSubtypes(false))
        {
            mFolders.push_back(type);
            for (const std::string& subtype : subtypes)
                mFolders.push_back(type + "/" + subtype);
        }
        mPresets.reserve(kPresets);
        mPresetFolders.reserve(kPresets);
        for (size_t i = 0; i < kPresets; ++i)
        {
            // A quarter carry a bank prefix, a fifth a " - " group.
            std::string name = "Preset " + std::to_string(i);
            // Multiples of 4 taken modulo 6 are 0, 4 or 2, so the prefixes used are CORE, VNT and
            // LEAD: i = 4 gives "VNT_Preset 4". Multiples of 20 end here too, which leaves 1,500
            // names for the group branch, such as "Group 5 - Preset 5".
            if (i % 4 == 0)
                name = std::string(kBanks[i % 6]) + "_" + name;
            else if (i % 5 == 0)
                name = "Group " + std::to_string(i % 17) + " - " + name;
            mPresets.emplace_back(name, "Factory");
            // Stores an index into mFolders rather than a node, since each BuildTree call makes
            // new nodes. The modulo needs at least one type in the vocabulary.
            mPresetFolders.push_back(generator() % mFolders.size());
        }

        std::string reorder;
        std::string unlisted;
        std::string regroup;
        std::string restriction;
        size_t line = 0;
        for (const auto& [type, subtypes] : Talvesk::PresetVocabulary::GetTypeSubtypes(false))
        {
            unlisted += type + "\r\n";
            // Types 3, 6, 9 and so on, joined on a single line. The count is raised before the
            // check below, so types without subtypes count as well.
            if (++line % 3 == 0)
                restriction += type + ";";
            // front() and back() below must not be called on an empty list.
            if (subtypes.empty())
                continue;
            if (subtypes.size() > 1)
            {
                reorder += subtypes.back() + ";" + type + ";" + type + "/More\n";
                reorder += type + "/" + subtypes.front() + "/*;##ROOT;" + type + "/First\n";
            }
            for (const char* bank : kBanks)
                regroup += type + "/" + subtypes.front() + ";Banks/" + bank + ";" + bank + "\n";
        }
        // Matches the "Legacy/Old" folder that BuildTree adds by hand; change the two together.
        reorder += "Legacy/*;##ROOT;##LEGACY\n";
        restriction += "\n";
        mSettings.mMergeDelimiter = " - ";
        // The settings keep paths, not text, so the folder has to exist for as long as trees are
        // prepared from them.
        mSettings.mReorderFile = WriteFile(mFolder / "reorder.txt", reorder);
        mSettings.mUnlistedContentFile = WriteFile(mFolder / "unlisted.txt", unlisted);
        mSettings.mUnlistedContentCategory = "Other";
        mSettings.mRegroupFile = WriteFile(mFolder / "regroup.txt", regroup);
        mSettings.mDummyItem = "Other/None";
        mRestriction = WriteFile(mFolder / "random.txt", restriction);
    }
    ~Library()
    {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }

    // Makes a new tree on each call because PrepareTree reshapes the one it is given. folders[k]
    // is the node for mFolders[k], so the preset loop attaches each leaf by index without
    // searching for its path again.
    std::unique_ptr<MCBTreeNode> BuildTree() const
    {
        auto root = std::make_unique<MCBTreeNode>("", false);
        std::vector<MCBTreeNode*> folders;
        folders.reserve(mFolders.size());
        for (const std::string& folder : mFolders)
            folders.push_back(MCBTreeNode::FindOrCreateFolder(root.get(), folder));
        MCBTreeNode::FindOrCreateFolder(root.get(), "Legacy/Old");
        for (size_t i = 0; i < mPresets.size(); ++i)
            folders[mPresetFolders[i]]->AddChild(std::make_unique<MCBPresetTreeNode>(mPresets[i]));
        return root;
    }

    fs::path mFolder;
    std::vector<std::string> mFolders;
    std::vector<PresetDataId> mPresets;
    // Parallel to mPresets: entry i is the position in mFolders of preset i's folder.
    std::vector<size_t> mPresetFolders;
    MCBTreeSettings mSettings;
    std::string mRestriction;
};

// Made on first use, which each benchmark does before its timed loop, and destroyed at normal
// program exit, when the temporary folder is removed.
const Library& GetLibrary()
{
    static const Library sLibrary;
    return sLibrary;
}

std::vector<std::string> FirstColumn(const MCBTreeNode& inRoot)
{
    std::vector<std::string> names;
    for (const auto& child : inRoot.GetChildren())
        if (child != nullptr)
            names.push_back(child->GetDisplayName());
    return names;
}

// The tree is also destroyed inside the loop body, so freeing its nodes is part of the time, as it
// is in BM_TreeWithoutRules.
void BM_TreeUpToTheFirstColumn(benchmark::State& ioState)
{
    const Library& library = GetLibrary();
    size_t columns = 0;
    for (auto _ : ioState)
    {
        std::unique_ptr<MCBTreeNode> root = library.BuildTree();
        PrepareTree(*root, library.mSettings);
        std::vector<std::string> column = FirstColumn(*root);
        columns += column.size();
        benchmark::DoNotOptimize(column.data());
    }
    // The average number of names per iteration; a changed value means the rules now shape the
    // tree differently.
    ioState.counters["first_column"] =
        static_cast<double>(columns) / static_cast<double>(ioState.iterations());
    ioState.SetItemsProcessed(static_cast<int64_t>(ioState.iterations() * kPresets));
}
BENCHMARK(BM_TreeUpToTheFirstColumn)->Unit(benchmark::kMillisecond);

// The tree alone, without the rule files, for comparison.
void BM_TreeWithoutRules(benchmark::State& ioState)
{
    const Library& library = GetLibrary();
    for (auto _ : ioState)
    {
        std::unique_ptr<MCBTreeNode> root = library.BuildTree();
        benchmark::DoNotOptimize(root.get());
    }
    ioState.SetItemsProcessed(static_cast<int64_t>(ioState.iterations() * kPresets));
}
BENCHMARK(BM_TreeWithoutRules)->Unit(benchmark::kMillisecond);

// The tree is prepared once and the selected leaf never changes, so the loop times only gathering
// the candidates and picking one. The tree must hold at least one leaf, as selected is
// dereferenced.
void BM_RestrictedRandomPick(benchmark::State& ioState)
{
    const Library& library = GetLibrary();
    std::unique_ptr<MCBTreeNode> root = library.BuildTree();
    PrepareTree(*root, library.mSettings);
    MCBTreeNode* selected = root->GetFirstLeaf();
    // Restarts the std::rand sequence on each call of this function, so the picks are repeatable
    // with the same C library.
    std::srand(7);
    for (auto _ : ioState)
    {
        MCBTreeNode* leaf =
            PickRandomLeaf(RandomCandidates(*root, *selected, library.mRestriction), std::rand);
        benchmark::DoNotOptimize(leaf);
    }
}
BENCHMARK(BM_RestrictedRandomPick)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
