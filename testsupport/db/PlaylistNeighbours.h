#pragma once
// What the playlist and tag code meets around it, for its tests, fuzzers and benchmarks: a preset
// manager that records usage events, playlist loads and position updates; a hardware controller
// manager with a screen; a preset browser on a real database whose loads are recorded instead of
// run; and a zip writer that puts any name, attribute or size into an archive (hostile archives).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <zlib.h>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "testsupport/db/FakeHardwareManager.h"
#include "testsupport/db/SystemSqlite.h"

namespace Talvesk::Test
{
// The toolkit comes first and goes last: the preset manager listens for its messages.
struct PlaylistToolkit
{
    juce::ScopedJuceInitialiser_GUI mJuce;
};

class PlaylistPresetManager : private PlaylistToolkit, public JuceTalveskLib::IPresetManager
{
public:
    struct UsageEvent
    {
        std::string mCategory;
        std::string mEvent;
        std::string mContent;
        bool operator==(const UsageEvent&) const = default;
    };

    void AddStatsEventContent(const std::string& inCategory, const std::string& inEvent,
                              const nlohmann::json& inContent, int32_t /*inRev*/) override
    {
        mEvents.push_back(
            {inCategory, inEvent,
             inContent.is_string() ? inContent.get<std::string>() : inContent.dump()});
    }
    void BeginPlaylistPresetChange(bool inFlag) override { mPlaylistChanges.push_back(inFlag); }
    void SetPlaylistPositionParameter(float inIndex) override { mPositions.push_back(inIndex); }
    JuceTalveskLib::IOutputHWManager* GetOutputHWManager() override
    {
        return mWithHardware ? &mHardware : nullptr;
    }
    // The current preset as a load would leave it.
    void SetCurrentPlaylistMark(int32_t inMark)
    {
        JuceTalveskLib::PresetData preset = GetCurrentPreset();
        preset.mId.mPlaylistPreset = inMark;
        JuceTalveskLib::IPresetManager::SetCurrentPreset(preset, "/x", 0);
    }

    std::vector<UsageEvent> mEvents;
    std::vector<bool> mPlaylistChanges;
    std::vector<float> mPositions;
    FakeHardwareManager mHardware;
    bool mWithHardware = false;
};

// A browser controller on the database at a path, its status timer not run and its loads kept.
class LoadRecordingBrowser : public JuceTalveskLib::PresetBrowserController
{
public:
    LoadRecordingBrowser(const std::string& inDatabasePath,
                         JuceTalveskLib::IPresetManager& inManager)
        : PresetBrowserController(inDatabasePath, {"Kelvane V"}, inManager, SystemSqliteApi())
    {
    }
    ~LoadRecordingBrowser() override { StopPopulationAndWait(); }

    bool LoadPresetFromPath(bool /*inAsync*/, uint32_t /*inSlot*/, const std::string& inPath,
                            int32_t /*inRequestCode*/, bool /*inFlag*/) override
    {
        mLoads.push_back(inPath);
        return mAcceptLoads;
    }

    void UpdatePlaylistFilterEntries() override
    {
        ++mFilterUpdates;
        PresetBrowserController::UpdatePlaylistFilterEntries();
    }

    std::vector<std::string> mLoads;
    bool mAcceptLoads = true;
    int mFilterUpdates = 0;

protected:
    void StartStatusTimer(int32_t /*inIntervalMs*/) override {}
    void StopStatusTimer() override {}
};

// One entry of a hand-made archive.
struct RawZipEntry
{
    std::string mName;
    std::string mData;
    // Deflated instead of stored.
    bool mDeflate = false;
    // Unix file mode in the upper half of the external attributes (0: none).
    uint32_t mUnixMode = 0;
};

// A zip archive written byte by byte: names, attributes and sizes exactly as given.
inline std::string MakeRawZip(const std::vector<RawZipEntry>& inEntries)
{
    std::string out;
    const auto u16 = [](std::string& ioOut, uint32_t inValue)
    {
        ioOut.push_back(static_cast<char>(inValue & 0xff));
        ioOut.push_back(static_cast<char>((inValue >> 8) & 0xff));
    };
    const auto u32 = [&](std::string& ioOut, uint32_t inValue)
    {
        u16(ioOut, inValue & 0xffff);
        u16(ioOut, inValue >> 16);
    };
    std::string directory;
    for (const RawZipEntry& entry : inEntries)
    {
        std::string data = entry.mData;
        if (entry.mDeflate)
        {
            z_stream stream{};
            deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
            std::string packed(deflateBound(&stream, entry.mData.size()) + 64, '\0');
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entry.mData.data()));
            stream.avail_in = static_cast<uInt>(entry.mData.size());
            stream.next_out = reinterpret_cast<Bytef*>(packed.data());
            stream.avail_out = static_cast<uInt>(packed.size());
            deflate(&stream, Z_FINISH);
            packed.resize(stream.total_out);
            deflateEnd(&stream);
            data = packed;
        }
        const uint32_t crc =
            static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.mData.data()),
                                        static_cast<uInt>(entry.mData.size())));
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint16_t method = entry.mDeflate ? 8 : 0;
        u32(out, 0x04034b50);
        u16(out, 20);
        u16(out, 0);
        u16(out, method);
        u16(out, 0);
        u16(out, 0x21);
        u32(out, crc);
        u32(out, static_cast<uint32_t>(data.size()));
        u32(out, static_cast<uint32_t>(entry.mData.size()));
        u16(out, static_cast<uint32_t>(entry.mName.size()));
        u16(out, 0);
        out += entry.mName;
        out += data;
        u32(directory, 0x02014b50);
        u16(directory, (3u << 8) | 20u);
        u16(directory, 20);
        u16(directory, 0);
        u16(directory, method);
        u16(directory, 0);
        u16(directory, 0x21);
        u32(directory, crc);
        u32(directory, static_cast<uint32_t>(data.size()));
        u32(directory, static_cast<uint32_t>(entry.mData.size()));
        u16(directory, static_cast<uint32_t>(entry.mName.size()));
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u32(directory, entry.mUnixMode << 16);
        u32(directory, offset);
        directory += entry.mName;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, static_cast<uint32_t>(inEntries.size()));
    u16(out, static_cast<uint32_t>(inEntries.size()));
    u32(out, static_cast<uint32_t>(directory.size()));
    u32(out, directoryOffset);
    u16(out, 0);
    return out;
}

inline void WriteBytes(const std::filesystem::path& inPath, const std::string& inBytes)
{
    std::filesystem::create_directories(inPath.parent_path());
    std::ofstream(inPath, std::ios::binary | std::ios::trunc) << inBytes;
}
} // namespace Talvesk::Test
