// The folder explorer's rows: folders before files in byte order, folders opening in place and
// the open chain reopened by a refill, one-character folder names not remembered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jucetalvesklib/src/SampleBrowser/SampleFolderTree.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::SampleBrowser
{
namespace
{
using Strings = std::vector<std::string>;

Strings Rows(const SampleFolderTree& inTree, const std::string& inRoot)
{
    Strings rows;
    for (const SampleFolderRow& row : inTree.GetRows())
        rows.push_back(std::string(static_cast<size_t>(row.mDepth), '>') + row.mPath.substr(inRoot.size() + 1) +
                       (row.mIsFolder ? (row.mExpanded ? "/-" : "/+") : ""));
    return rows;
}

TEST(SampleFolderTreeTest, FoldersOpenInPlaceAndReopenAfterARefill)
{
    ::Talvesk::Test::TempDir dir("kv-folder-tree");
    for (const char* file : {"Zeta/z.wav", "alpha/In/deep.wav", "alpha/a.WAV", "alpha/skip.txt", "beta.wav",
                             "x/one.wav", "notes.txt"})
        dir.WriteFile(file, "");
    const std::string root = dir.Path().generic_string();
    SampleFolderTree tree({".wav"});
    tree.Fill(root);
    EXPECT_EQ(Rows(tree, root), (Strings{"Zeta/+", "alpha/+", "x/+", "beta.wav"}));
    tree.Toggle(1);
    EXPECT_EQ(Rows(tree, root), (Strings{"Zeta/+", "alpha/-", ">alpha/In/+", ">alpha/a.WAV", "x/+", "beta.wav"}));
    tree.Toggle(2);
    EXPECT_EQ(tree.GetOpenChain(), (Strings{"alpha", "In"}));
    // A refill shows the same folders open again.
    tree.Fill(root);
    EXPECT_EQ(Rows(tree, root), (Strings{"Zeta/+", "alpha/-", ">alpha/In/-", ">>alpha/In/deep.wav", ">alpha/a.WAV",
                                         "x/+", "beta.wav"}));
    // Closing a folder takes its rows away and shortens the chain.
    tree.Toggle(1);
    EXPECT_EQ(Rows(tree, root), (Strings{"Zeta/+", "alpha/+", "x/+", "beta.wav"}));
    EXPECT_EQ(tree.GetOpenChain(), Strings{});
    // A one-character folder opens but is not remembered.
    tree.Toggle(2);
    EXPECT_EQ(Rows(tree, root), (Strings{"Zeta/+", "alpha/+", "x/-", ">x/one.wav", "beta.wav"}));
    tree.Fill(root);
    EXPECT_EQ(Rows(tree, root), (Strings{"Zeta/+", "alpha/+", "x/+", "beta.wav"}));
    // File rows and rows beyond the end change nothing; a missing folder gives no rows.
    tree.Toggle(3);
    tree.Toggle(40);
    EXPECT_EQ(Rows(tree, root), (Strings{"Zeta/+", "alpha/+", "x/+", "beta.wav"}));
    tree.Fill(root + "/gone");
    EXPECT_TRUE(tree.GetRows().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SampleBrowser
