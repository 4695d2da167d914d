#pragma once
// For the hosting tests over an installed library: the preset database the hosted instance
// keeps (read through the system's SQLite, read only), the wait for its background population,
// the age of its status rows, and the state chunk a host saves, with the texts it carries.
#include "testsupport/MessagePump.h"
#include "testsupport/db/SystemSqlite.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::Test
{
// The first column of every row inSql answers from the database at inPath; none when the file
// cannot be opened or the statement fails.
inline std::optional<std::vector<std::string>> QueryColumn(const std::filesystem::path& inPath,
                                                           const std::string& inSql)
{
    const PresetDatabaseSchema::SqliteApi& api = SystemSqliteApi();
    constexpr int kOpenReadOnly = 0x00000001;
    sqlite3* db = nullptr;
    if (api.mOpenV2(inPath.c_str(), &db, kOpenReadOnly, nullptr) != 0)
    {
        if (db != nullptr)
            api.mCloseV2(db);
        return std::nullopt;
    }
    api.mBusyTimeout(db, 10000);
    std::vector<std::string> rows;
    const int status = api.mExec(
        db, inSql.c_str(),
        [](void* ioRows, int inColumns, char** inValues, char**)
        {
            static_cast<std::vector<std::string>*>(ioRows)->push_back(
                inColumns > 0 && inValues[0] != nullptr ? inValues[0] : "");
            return 0;
        },
        &rows, nullptr);
    api.mCloseV2(db);
    if (status != 0)
        return std::nullopt;
    return rows;
}

// Runs the message loop until the population of the database at inPath has ended ("DBUpdate"
// back at "0"); a hang guard only.
inline bool WaitForPopulation(const std::filesystem::path& inPath)
{
    return PumpUntil(
        [&]
        {
            std::error_code error;
            if (!std::filesystem::exists(inPath, error))
                return false;
            const auto value =
                QueryColumn(inPath, "SELECT value FROM Status WHERE name = 'DBUpdate'");
            return value && value->size() == 1 && value->front() == "0";
        },
        300000);
}

// How many seconds ago the status row inName of the database at inPath was written (its
// timestamp is in whole seconds since 1970); none when the row cannot be read.
inline std::optional<int64_t> StatusAgeSeconds(const std::filesystem::path& inPath,
                                               const std::string& inName)
{
    const auto stamp = QueryColumn(inPath, "SELECT timestamp FROM Status WHERE name = '" + inName + "'");
    if (!stamp || stamp->size() != 1)
        return std::nullopt;
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    try
    {
        return now - std::stoll(stamp->front());
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

// What the host saves of an instance: its own wrapping around the plug-in's chunks.
inline juce::MemoryBlock HostStateOf(juce::AudioPluginInstance& ioInstance)
{
    juce::MemoryBlock state;
    ioInstance.getStateInformation(state);
    return state;
}

inline void ApplyHostState(juce::AudioPluginInstance& ioInstance, const juce::MemoryBlock& inState)
{
    ioInstance.setStateInformation(inState.getData(), static_cast<int>(inState.getSize()));
}

// The plug-in's own state chunk inside what JUCE's hosting saves: the edit controller's chunk,
// kept in base 64 in an XML document; empty when there is none.
inline std::string PluginChunkOf(const juce::MemoryBlock& inHostState)
{
    const std::unique_ptr<juce::XmlElement> xml = juce::AudioProcessor::getXmlFromBinary(
        inHostState.getData(), static_cast<int>(inHostState.getSize()));
    const juce::XmlElement* controller = xml ? xml->getChildByName("IEditController") : nullptr;
    juce::MemoryBlock chunk;
    if (controller == nullptr || !chunk.fromBase64Encoding(controller->getAllSubText()))
        return {};
    return std::string(static_cast<const char*>(chunk.getData()), chunk.getSize());
}

inline std::string StateOf(juce::AudioPluginInstance& ioInstance)
{
    return PluginChunkOf(HostStateOf(ioInstance));
}

// A text of the archive as it writes one: its length, a blank, its bytes.
inline std::string ArchivedText(const std::string& inText)
{
    return std::to_string(inText.size()) + " " + inText;
}

// The text the state's text map keeps under inKey; none when the map has no such entry.
inline std::optional<std::string> StateTextValue(const std::string& inState, const std::string& inKey)
{
    const std::string key = " " + ArchivedText(inKey) + " ";
    const size_t at = inState.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    size_t cursor = at + key.size();
    size_t length = 0;
    size_t digits = 0;
    while (cursor < inState.size() && inState[cursor] >= '0' && inState[cursor] <= '9')
    {
        length = length * 10 + static_cast<size_t>(inState[cursor++] - '0');
        ++digits;
    }
    if (digits == 0 || cursor >= inState.size() || inState[cursor] != ' ' ||
        cursor + 1 + length > inState.size())
        return std::nullopt;
    return inState.substr(cursor + 1, length);
}
} // namespace Talvesk::Test
