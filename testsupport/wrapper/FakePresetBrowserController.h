#pragma once
// Stands in for the preset browser controller until the browser lands: loads files through the
// preset manager as the browser does, answers the database questions from the preset files
// below a presets root (bank = the folder holding the file, preset = the file name), and logs
// what it was told. Thread-safe: the loader's reports may reach it from any thread.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/IPresetBrowserController.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
}

namespace Talvesk::Test
{
class FakePresetBrowserController : public JuceTalveskLib::IPresetBrowserController
{
public:
    // The database file is inDatabaseFolder / "db.db3" (never created); inPresetsRoot is
    // searched for preset files.
    FakePresetBrowserController(JuceTalveskLib::IPresetManager& inManager,
                                std::filesystem::path inDatabaseFolder,
                                std::filesystem::path inPresetsRoot);

    std::vector<std::string> GetLog() const;
    std::vector<int32_t> GetLoadResults() const;
    void SetBusy(bool inBusy) { mBusy = inBusy; }
    void SetPlaylistEntry(int32_t inIndex, const std::string& inPath);
    // Names the database reports as taken besides the files on disk.
    void AddKnownBank(const std::string& inName);
    void AddKnownPreset(const std::string& inName);

    bool LoadPresetFromPath(bool inAsync, uint32_t inSlot, const std::string& inPath,
                            int32_t inRequestCode, bool inFlag) override;
    void NotifyPresetLoaded(uint32_t inPart) override;
    void NotifyLoadResult(int32_t inCode) override;
    void RefreshPresetList(bool inFlag, bool inSelect) override;
    void UpdateSmartFilledControllers(bool inFlag) override;
    bool IsBusy() const override { return mBusy; }
    bool PresetNameExists(const std::string& inName) override;
    bool BankNameExists(const std::string& inName) override;
    bool IsPresetInDatabase(const JuceTalveskLib::PresetDataId& inId, bool inFlag) override;
    void UpdateDatabaseEntry(const JuceTalveskLib::PresetDataId& inId, const std::string& inPath,
                             bool inFlag, bool inInTransaction) override;
    std::string GetPresetFilePath(const JuceTalveskLib::PresetDataId& inId) override;
    std::string GetDatabaseFilePath() const override;
    std::string GetPlaylistEntryPath(int32_t inIndex) override;

private:
    void Log(const std::string& inEntry);
    // In the list of names added, or the bank (or file) name of a preset file.
    bool IsKnown(const std::vector<std::string>& inKnown, const std::string& inName,
                 bool inBank) const;
    // Every preset file below the root: (bank, name) -> path.
    std::map<std::pair<std::string, std::string>, std::string> ScanFiles() const;

    JuceTalveskLib::IPresetManager& mManager;
    std::filesystem::path mDatabaseFolder;
    std::filesystem::path mPresetsRoot;
    bool mBusy = false;
    mutable std::mutex mMutex;
    std::vector<std::string> mLog;
    std::vector<int32_t> mLoadResults;
    std::map<int32_t, std::string> mPlaylist;
    std::vector<std::string> mKnownBanks;
    std::vector<std::string> mKnownPresets;
};
} // namespace Talvesk::Test
