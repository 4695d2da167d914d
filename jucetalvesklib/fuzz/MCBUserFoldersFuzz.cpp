// Reads arbitrary bytes as the file-system browser's user folder list. A read never throws; a
// text that parses loads exactly the strings the reader takes from it and saves and reads back
// to the same list with a folder added; a text that does not parse loads nothing and is never
// overwritten.
#include "jucetalvesklib/src/MultiColumnBrowser/MCBUserFolderList.h"
#include "testsupport/fuzz/FuzzWorkFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Talvesk::JuceTalveskLib::MultiColumnBrowser::MCBUserFolderList;

namespace
{
const fs::path& WorkFolder()
{
    static const kv::fuzz::WorkFolderHolder sFolder("kv-mcb-user-folders-fuzz-");
    return sFolder.Path();
}

void Check(bool inHolds)
{
    if (!inHolds)
        std::abort();
}

std::string ReadBack(const fs::path& inFile)
{
    std::ifstream in(inFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path file = WorkFolder() / "data" / "lists" / "user.json";
    fs::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    MCBUserFolderList list("lists\\user.json", WorkFolder() / "bundle", WorkFolder() / "data");
    Check(list.GetFile() == file);
    const MCBUserFolderList::Folders loaded = list.Load();
    const auto parsed = MCBUserFolderList::ParseEntries(text);
    if (!parsed)
    {
        Check(loaded.empty() && list.IsReadOnly());
        Check(!list.Save({"/fuzz/other"}));
        Check(ReadBack(file) == text);
        return 0;
    }
    Check(!list.IsReadOnly());
    Check(loaded.size() == parsed->size());
    auto entry = parsed->begin();
    for (const auto& folder : loaded)
        Check(folder.string() == *entry++);
    MCBUserFolderList::Folders more = loaded;
    more.emplace_back("/fuzz/new folder \"quoted\" \xc3\xa9");
    Check(list.Save(more));
    Check(list.Load() == more);
    return 0;
}
