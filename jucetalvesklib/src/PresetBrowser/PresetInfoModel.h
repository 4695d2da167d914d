#pragma once
// What the preset info panel reads and writes of the database besides the preset rows: the key
// of the preset on display, the characteristics of the described presets, and the links of
// edited characteristics. Every value from a preset or the user is bound. Message thread.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/PresetSaveInfo.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class PresetBrowserController;

class PresetInfoModel
{
public:
    using Characteristics = PresetSaveInfo::Characteristics;
    // By type name: the characteristics a user toggled on a selection, with their new state.
    using Toggles = std::map<std::string, std::vector<std::pair<std::string, bool>>>;

    PresetInfoModel(PresetBrowserController& ioController, IPresetManager& ioManager);

    PresetSaveInfo& GetInfo() { return mInfo; }
    const PresetSaveInfo& GetInfo() const { return mInfo; }

    // Takes inInfo as the record and appends the key of its preset when the database has one:
    // by file path and name when it has a path, else by name, bank, instrument (or part
    // instrument), factory and hidden flags. True.
    bool FindPresetKey(const PresetSaveInfo& inInfo);
    // The characteristics of the record's presets by type, names ascending: of all of them
    // for a negative index or one outside the keys, else of the preset at that position.
    void GetCharacteristics(Characteristics& outMap, int32_t inIndex);
    // With one key, links it to exactly inChosen; with several, each preset keeps its own
    // characteristics but for those inToggles deselects, and gains those it selects. Every
    // preset is written in one transaction, which commits all or none. False when nothing was
    // written (no key, no database, or the transaction did not commit).
    bool SaveCharacteristics(const Characteristics& inChosen, const Toggles& inToggles);
    // Links the presets of inKeys back to what they had before the last SaveCharacteristics
    // (their files were not written); false when that did not commit.
    bool RestoreCharacteristics(const std::vector<std::string>& inKeys);

private:
    bool LinkAll(const std::vector<std::pair<int64_t, Characteristics>>& inLinks);

    PresetBrowserController& mController;
    [[maybe_unused]] IPresetManager& mManager;
    PresetSaveInfo mInfo;
    // Key to the characteristics it had before the last save.
    std::map<std::string, Characteristics> mPrevious;
};
} // namespace Talvesk::JuceTalveskLib
