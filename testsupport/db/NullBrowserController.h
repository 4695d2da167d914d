/*
 * Satisfies the browser controller interface with fixed answers: lookups and loads report false,
 * notifications do nothing, and file paths other than the database's come back empty. The one
 * piece of state is the database path, fixed at construction and handed back unchanged.
 */
#pragma once
// A browser controller that answers nothing but the database path it is given, which is all the
// preset manager asks of it for the presets root.
#include <cstdint>
#include <string>
#include <utility>

#include "jucetalvesklib/src/Preset/IPresetBrowserController.h"

namespace Talvesk::Test
{
class NullBrowserController : public JuceTalveskLib::IPresetBrowserController
{
public:
    using PresetDataId = JuceTalveskLib::PresetDataId;

    // Leaves the path empty, so GetDatabaseFilePath then returns an empty string.
    NullBrowserController() = default;
    // Taken by value and moved into the member, so a temporary string is not copied again.
    explicit NullBrowserController(std::string inDatabasePath)
        : mDatabasePath(std::move(inDatabasePath))
    {
    }
    // Reads none of its arguments, so a valid path gets the same false as a missing one.
    bool LoadPresetFromPath(bool, uint32_t, const std::string&, int32_t, bool) override
    {
        return false;
    }
    void NotifyPresetLoaded(uint32_t) override {}
    void NotifyLoadResult(int32_t) override {}
    void RefreshPresetList(bool, bool) override {}
    void UpdateSmartFilledControllers(bool) override {}
    bool IsBusy() const override { return false; }
    bool PresetNameExists(const std::string&) override { return false; }
    bool BankNameExists(const std::string&) override { return false; }
    bool IsPresetInDatabase(const PresetDataId&, bool) override { return false; }
    void UpdateDatabaseEntry(const PresetDataId&, const std::string&, bool, bool) override {}
    std::string GetPresetFilePath(const PresetDataId&) override { return {}; }
    std::string GetDatabaseFilePath() const override { return mDatabasePath; }
    std::string GetPlaylistEntryPath(int32_t) override { return {}; }

private:
    std::string mDatabasePath;
};
} // namespace Talvesk::Test
