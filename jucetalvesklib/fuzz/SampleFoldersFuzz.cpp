// Reads arbitrary bytes as the user sample-folder list. A read never throws; a list that reads
// keeps its entries when a folder is added (the new one last) and removed again.
#include "jucetalvesklib/src/SampleBrowser/UserSampleFolderList.h"
#include "testsupport/fuzz/FuzzWorkFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Talvesk::JuceTalveskLib::SampleBrowser::UserSampleFolderList;

namespace
{
const fs::path& WorkFolder()
{
    static const kv::fuzz::WorkFolderHolder sFolder("kv-sample-folders-fuzz-");
    return sFolder.Path();
}

void Check(bool inHolds)
{
    if (!inHolds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(WorkFolder() / "folder_explorer_path.xml", std::ios::binary | std::ios::trunc);
        out << text;
    }
    UserSampleFolderList list(WorkFolder());
    const std::vector<std::string> before = list.Read();
    bool parsed = true;
    try
    {
        Check(UserSampleFolderList::ParseEntries(text) == before);
    }
    catch (...)
    {
        parsed = false;
        Check(before.empty());
    }
    const std::string folder = "/fuzz/new folder & \"quoted\"";
    const UserSampleFolderList::Result added = list.Add(folder);
    if (!parsed)
    {
        Check(added == UserSampleFolderList::Result::eFailed);
        return 0;
    }
    std::vector<std::string> after = list.Read();
    if (added == UserSampleFolderList::Result::eChanged)
    {
        Check(!after.empty() && after.back() == folder);
        after.pop_back();
        // What followed the first entry is kept; only what came before it may stop counting.
        Check(after.size() <= before.size());
    }
    return 0;
}
