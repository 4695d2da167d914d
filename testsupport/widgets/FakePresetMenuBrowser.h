/*
 * Answers preset menu queries by scanning mPresets, which the test fills, and returning matches in
 * that order. The mode filter and instrument are written to mQueries but do not narrow a result,
 * so a test checks them there. Current results, selected types and subtypes, browsing mode and the
 * active-filter flag come straight from fields, are not derived from mPresets and leave no entry
 * in mQueries.
 */
#pragma once
// A browser controller for the preset menus: a fixed list of preset identities answers the
// database queries (in list order), the browser's filter state is set by the test, and every
// query is recorded. The load and database operations do nothing (as the null controller's).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetPopupMenu.h"
#include "testsupport/db/NullBrowserController.h"

namespace Talvesk::Test
{
class FakePresetMenuBrowser : public NullBrowserController,
                              public JuceTalveskLib::IPresetMenuQueries
{
public:
    using PresetDataId = JuceTalveskLib::PresetDataId;

    std::vector<PresetDataId> mPresets;
    // Independent of mPresets: a test that wants current results fills this list itself.
    std::vector<PresetDataId> mResults;
    std::vector<std::string> mSelectedTypes;
    std::vector<std::string> mSelectedSubtypes;
    int32_t mBrowsingMode = 0;
    bool mActiveFilters = false;
    // (mode filter, instrument) of every query.
    std::vector<std::pair<int32_t, int32_t>> mQueries;

    // --- IPresetMenuQueries: the list in order, names and types in first-seen order ---------
    std::vector<std::string> GetBankNames(int32_t inKind, int32_t inModeFilter, int32_t inInstrument) override
    {
        mQueries.emplace_back(inModeFilter, inInstrument);
        std::vector<std::string> names;
        // Kind 0 picks factory presets and any other kind picks the rest. Packs A, B, A of the
        // right kind give A, B, because a name already in the list is skipped.
        for (const PresetDataId& preset : mPresets)
            if (preset.mIsFactory == (inKind == 0) && !Has(names, preset.mPack))
                names.push_back(preset.mPack);
        return names;
    }
    std::vector<std::string> GetPresetTypeNames(int32_t inModeFilter, const std::string& inPack,
                                                int32_t inFactoryFilter, int32_t inInstrument) override
    {
        mQueries.emplace_back(inModeFilter, inInstrument);
        std::vector<std::string> names;
        // Presets without a type are left out, so the menu never receives an empty type name from
        // here.
        for (const PresetDataId& preset : mPresets)
            if (InPack(preset, inPack, inFactoryFilter) && !preset.mType.empty() && !Has(names, preset.mType))
                names.push_back(preset.mType);
        return names;
    }
    std::vector<PresetDataId> GetPresets(int32_t inModeFilter, int32_t inInstrument) override
    {
        mQueries.emplace_back(inModeFilter, inInstrument);
        // The whole list comes back whatever the arguments were.
        return mPresets;
    }
    std::vector<PresetDataId> GetFilteredPresets(const JuceTalveskLib::PresetMenuFilter& inFilter) override
    {
        mQueries.emplace_back(inFilter.mModeFilter, inFilter.mInstrument);
        std::vector<PresetDataId> found;
        for (const PresetDataId& preset : mPresets)
        {
            if (!InPack(preset, inFilter.mPack, inFilter.mFactoryFilter))
                continue;
            // An empty type or subtype in the filter means no restriction. A non-empty one must
            // match exactly.
            if (!inFilter.mType.empty() && preset.mType != inFilter.mType)
                continue;
            if (!inFilter.mSubtype.empty() && preset.mSubtype != inFilter.mSubtype)
                continue;
            // Every requested word must be found, though different words may come from different
            // characteristic kinds. With no words requested, all_of is true and the preset passes.
            const bool all = std::all_of(inFilter.mCharacteristics.begin(), inFilter.mCharacteristics.end(),
                                         [&](const std::string& inWord) { return HasCharacteristic(preset, inWord); });
            if (all)
                found.push_back(preset);
        }
        return found;
    }
    std::vector<PresetDataId> GetCurrentResults() override { return mResults; }
    std::vector<std::string> GetSelectedTypes() override { return mSelectedTypes; }
    std::vector<std::string> GetSelectedSubtypes() override { return mSelectedSubtypes; }
    int32_t GetBrowsingMode() override { return mBrowsingMode; }
    bool HasActiveFilters() override { return mActiveFilters; }


private:
    static bool Has(const std::vector<std::string>& inList, const std::string& inText)
    {
        return std::find(inList.begin(), inList.end(), inText) != inList.end();
    }
    static bool InPack(const PresetDataId& inPreset, const std::string& inPack, int32_t inFactoryFilter)
    {
        // An empty pack name accepts every pack.
        if (!inPack.empty() && inPreset.mPack != inPack)
            return false;
        // Filter 2 accepts both sorts, 0 accepts factory presets and any other value accepts the
        // rest. For a factory preset and filter 1 the comparison is true == false, so it is
        // rejected.
        return inFactoryFilter == 2 || inPreset.mIsFactory == (inFactoryFilter == 0);
    }
    static bool HasCharacteristic(const PresetDataId& inPreset, const std::string& inWord)
    {
        // The kind is ignored: a word counts under whichever kind it is listed.
        for (const auto& [kind, words] : inPreset.mCharacteristics)
            if (Has(words, inWord))
                return true;
        return false;
    }
};
} // namespace Talvesk::Test
