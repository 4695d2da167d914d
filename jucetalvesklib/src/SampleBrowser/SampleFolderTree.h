#pragma once
// The rows of the sample folder explorer without a window: a folder shown as a tree, the
// sub-folders first, then the accepted sample files, each folder opening in place one level
// deeper. The chain of open folders survives a refill.
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::SampleBrowser
{
struct SampleFolderRow
{
    // Full path, "/" separators.
    std::string mPath;
    int32_t mDepth = 0;
    bool mIsFolder = false;
    bool mExpanded = false;
};

class SampleFolderTree
{
public:
    explicit SampleFolderTree(std::vector<std::string> inExtensions) : mExtensions(std::move(inExtensions)) {}

    // Lists the folder's top level and opens the remembered chain again.
    void Fill(const std::string& inFolder);
    // Opens a closed folder row or closes an open one, remembering the chain; a file row or an
    // index beyond the rows changes nothing.
    void Toggle(size_t inRow);

    const std::vector<SampleFolderRow>& GetRows() const { return mRows; }
    const std::vector<std::string>& GetOpenChain() const { return mOpenChain; }

private:
    void Insert(const std::string& inFolder, size_t inAt, int32_t inDepth);

    std::vector<std::string> mExtensions;
    std::string mFolder;
    std::vector<SampleFolderRow> mRows;
    std::vector<std::string> mOpenChain;
};
} // namespace Talvesk::JuceTalveskLib::SampleBrowser
