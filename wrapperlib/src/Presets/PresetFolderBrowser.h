#pragma once
// The product's preset browser controller: the base's database and browsing state, and the
// answers behind the preset menus (the preset bar's loader, its previous and next buttons),
// read from the preset files below the manager's presets root: the database is not populated
// with the presets yet. Every call lists the folders again, so a preset saved meanwhile is
// listed; a file's identity is read again only when the file changed. Message thread.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetPopupMenu.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"

namespace Talvesk::WrapperLib
{
class PresetFolderBrowser : public JuceTalveskLib::PresetBrowserController,
                            public JuceTalveskLib::IPresetMenuQueries
{
public:
    using PresetDataId = JuceTalveskLib::PresetDataId;

    PresetFolderBrowser(std::string inDatabasePath, std::vector<std::string> inInstrumentNames,
                        JuceTalveskLib::IPresetManager& inManager);
    ~PresetFolderBrowser() override { StopPopulationAndWait(); }

    // Every preset file "<root>/<instrument>/Factory|User/<pack>/<name>" whose identity reads,
    // factory presets first, then by pack and name. An unreadable file is logged (once until it
    // changes) and left out.
    std::vector<PresetDataId> ReadPresetFolders() const;

    // --- IPresetMenuQueries ----------------------------------------------------------------------
    // Mode filter: 0 single presets, 1 multi presets, 2 both. Instrument 105: any.
    std::vector<std::string> GetBankNames(int32_t inKind, int32_t inModeFilter,
                                          int32_t inInstrument) override;
    std::vector<std::string> GetPresetTypeNames(int32_t inModeFilter, const std::string& inPack,
                                                int32_t inFactoryFilter,
                                                int32_t inInstrument) override;
    std::vector<PresetDataId> GetPresets(int32_t inModeFilter, int32_t inInstrument) override;
    std::vector<PresetDataId>
    GetFilteredPresets(const JuceTalveskLib::PresetMenuFilter& inFilter) override;
    // The browser shows no results, selects no types and has no filters yet.
    std::vector<PresetDataId> GetCurrentResults() override { return {}; }
    std::vector<std::string> GetSelectedTypes() override { return {}; }
    std::vector<std::string> GetSelectedSubtypes() override { return {}; }
    int32_t GetBrowsingMode() override { return GetBrowseMode(); }
    bool HasActiveFilters() override { return false; }

private:
    struct ReadIdentity
    {
        std::filesystem::file_time_type mWritten;
        uintmax_t mSize = 0;
        bool mTried = false;
        bool mReadable = false;
        PresetDataId mId;
    };

    JuceTalveskLib::IPresetManager& mPresetManager;
    // By file path; files no longer listed are dropped at each listing.
    mutable std::map<std::string, ReadIdentity> mRead;
};
} // namespace Talvesk::WrapperLib
