/*
 * Keeps a folder tree as one flat list of rows, in which a folder's children follow it directly
 * with a depth one higher. Fill lists the top level and walks down the remembered chain of open
 * folders, while Toggle rebuilds that chain from the clicked row and then inserts or erases rows.
 * Both add rows through Insert.
 */
#include "jucetalvesklib/src/SampleBrowser/SampleFolderTree.h"

#include "basictools/text/TextHelpers.h"
#include "jucetalvesklib/src/SampleBrowser/SampleBrowserModel.h"

namespace Talvesk::JuceTalveskLib::SampleBrowser
{
namespace
{
std::string LastElement(const std::string& inPath)
{
    const size_t slash = inPath.find_last_of('/');
    return slash == std::string::npos ? inPath : inPath.substr(slash + 1);
}
} // namespace

void SampleFolderTree::Insert(const std::string& inFolder, size_t inAt, int32_t inDepth)
{
    const FolderContents contents = ListFolder(inFolder, mExtensions);
    std::vector<SampleFolderRow> rows;
    for (const std::string& folder : contents.mFolders)
        rows.push_back({folder, inDepth, true, false});
    for (const std::string& file : contents.mFiles)
        rows.push_back({file, inDepth, false, false});
    // Inserting can reallocate mRows, so a reference to a row is invalid afterwards. inFolder may
    // itself point into mRows, since it is last read before this step.
    mRows.insert(mRows.begin() + static_cast<std::ptrdiff_t>(inAt), rows.begin(), rows.end());
}

void SampleFolderTree::Fill(const std::string& inFolder)
{
    mFolder = inFolder;
    mRows.clear();
    Insert(inFolder, 0, 0);
    size_t chain = 0;
    // The children go in right behind the opened row, so the same pass reaches them next and
    // compares them with the following chain element. mRows.size() is read again on each turn
    // because the list grows.
    for (size_t row = 0; row < mRows.size() && chain < mOpenChain.size(); ++row)
        if (mRows[row].mIsFolder && LastElement(mRows[row].mPath) == mOpenChain[chain])
        {
            mRows[row].mExpanded = true;
            Insert(mRows[row].mPath, row + 1, mRows[row].mDepth + 1);
            ++chain;
        }
}

void SampleFolderTree::Toggle(size_t inRow)
{
    if (inRow >= mRows.size() || !mRows[inRow].mIsFolder)
        return;
    SampleFolderRow& row = mRows[inRow];
    // The chain: the row's path below the listed folder, one-character elements left out.
    mOpenChain.clear();
    // Row paths are expected to begin with mFolder: with "/s" listed, "/s/Drums/Kicks" leaves
    // "/Drums/Kicks" and the chain Drums, Kicks.
    const std::string below = row.mPath.size() > mFolder.size() ? row.mPath.substr(mFolder.size()) : std::string();
    for (const std::string& element : SplitString(below, "/", false))
        if (element.size() > 1)
            mOpenChain.push_back(element);
    if (row.mExpanded)
    {
        if (!mOpenChain.empty())
            mOpenChain.pop_back();
        row.mExpanded = false;
        // The subtree is the run of deeper rows after the folder; the first row of equal or lower
        // depth ends it.
        size_t end = inRow + 1;
        while (end < mRows.size() && mRows[end].mDepth > row.mDepth)
            ++end;
        mRows.erase(mRows.begin() + static_cast<std::ptrdiff_t>(inRow + 1),
                    mRows.begin() + static_cast<std::ptrdiff_t>(end));
        return;
    }
    // Set before Insert, which may leave the row reference dangling.
    row.mExpanded = true;
    const std::string path = row.mPath;
    Insert(path, inRow + 1, row.mDepth + 1);
}
} // namespace Talvesk::JuceTalveskLib::SampleBrowser
