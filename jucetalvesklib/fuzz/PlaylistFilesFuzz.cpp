// Reads arbitrary bytes as a tag file, a playlist file and a legacy concert description. A read
// either fails or gives a record whose names are what a file may hold: a record read writes and
// reads back to the same record, every stored path it keeps resolves inside the presets folder
// or is refused, and every legacy playlist read has a name and entries with fresh uuids.
#include "jucetalvesklib/src/Json/JsonRecords.h"
#include "jucetalvesklib/src/Json/StoredPaths.h"
#include "jucetalvesklib/src/UserPresets/PlaylistLegacyImporter.h"
#include "testsupport/fuzz/FuzzWorkFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;
using namespace Talvesk;
using namespace Talvesk::JuceTalveskLib;

namespace
{
const std::string kFolder = "/presets/root";

// The compact text of a record; none when it holds text that is no UTF-8.
template <typename Record> std::optional<std::string> Text(const Record& inRecord)
{
    try
    {
        return JsonData::ToJson(inRecord).dump();
    }
    catch (const nlohmann::json::type_error&)
    {
        return std::nullopt;
    }
}

// A path that resolves lies below the folder, with no "." or ".." step and no backslash.
void CheckStoredPath(const std::string& inStored)
{
    std::string full;
    std::string stored;
    if (!ResolveStoredPath(kFolder, inStored, full, stored))
        return;
    if (full.compare(0, kFolder.size() + 1, kFolder + "/") != 0 ||
        full.size() <= kFolder.size() + 1 || full.find('\\') != std::string::npos)
        std::abort();
    size_t start = 0;
    while (start <= full.size())
    {
        const size_t end = std::min(full.find('/', start), full.size());
        const std::string_view step(full.data() + start, end - start);
        if (step == "." || step == "..")
            std::abort();
        start = end + 1;
    }
}

template <typename Record> void CheckRecord(const nlohmann::json& inDocument)
{
    Record read;
    try
    {
        JsonData::FromJson(inDocument, read);
    }
    catch (const std::exception&)
    {
        return;
    }
    const std::optional<std::string> text = Text(read);
    if (!text)
        return;
    // What is written reads back as the same text.
    Record back;
    JsonData::FromJson(nlohmann::json::parse(*text), back);
    if (Text(back) != text)
        std::abort();
    if constexpr (std::is_same_v<Record, JsonData::Tag>)
    {
        for (const auto& preset : read.presets)
            CheckStoredPath(preset.path);
    }
    else
    {
        for (const auto& song : read.songs)
            for (const auto& preset : song.presets)
                CheckStoredPath(preset.path);
    }
}

void CheckConcert(const uint8_t* inData, size_t inSize)
{
    static const kv::fuzz::WorkFolderHolder sFolder("kv-playlist-files-fuzz-");
    const fs::path file = sFolder.Path() / "plugin.concert.xml";
    {
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(inData), static_cast<std::streamsize>(inSize));
    }
    std::vector<UserPresets::LegacyPlaylist> playlists;
    try
    {
        if (!UserPresets::PlaylistLegacyImporter::ParseFromFile(playlists, file.string()))
            return;
    }
    catch (const std::exception&)
    {
        return;
    }
    for (const auto& playlist : playlists)
    {
        if (playlist.name.size() > inSize)
            std::abort();
        for (const auto& preset : playlist.presets)
            if (!IsEntryUuid(preset.identifier) || preset.path.size() > inSize)
                std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json document;
    try
    {
        document = nlohmann::json::parse(data, data + size);
    }
    catch (const nlohmann::json::exception&)
    {
        document = nullptr;
    }
    if (!document.is_null())
    {
        CheckRecord<JsonData::Tag>(document);
        CheckRecord<JsonData::Playlist>(document);
    }
    CheckConcert(data, size);
    return 0;
}
