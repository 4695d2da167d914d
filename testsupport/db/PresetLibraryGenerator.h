#pragma once
// A preset library of real preset files below a presets root, for the database's tests,
// fuzzers and benchmarks: every identity field varied (names and banks with quotes and SQL
// punctuation, types, subtypes and characteristics of the vocabulary, designers, artists,
// comments, favourites, factory and user banks), multi-part presets of the host product, a
// hidden "Playlists" tree, and the files a scan must pass over (dot files, files that are no
// preset, a file at the category level).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::Test
{
struct GeneratedPreset
{
    std::string mPath;
    JuceTalveskLib::PresetDataId mId;
    // Found in a "Playlists" tree: stored hidden.
    bool mInPlaylistTree = false;
};

struct GeneratedLibrary
{
    std::vector<GeneratedPreset> mPresets;
    // Files a scan reads and refuses, and files it never reads.
    std::vector<std::string> mUnreadable;
    std::vector<std::string> mIgnored;
};

struct PresetLibraryOptions
{
    size_t mCount = 200;
    uint32_t mSeed = 1;
    // Every n-th preset is a multi-part preset in the host product's folder (0: none).
    size_t mMultiEvery = 17;
    // Presets in the product's "Playlists" tree.
    size_t mPlaylistPresets = 6;
    bool mJunkFiles = true;
};

inline const char* const kProductFolderName = "Kelvane V";

inline JuceTalveskLib::PresetData MakeGeneratedRecord(size_t inIndex, std::mt19937& ioRandom,
                                                      bool inMulti)
{
    using namespace JuceTalveskLib;
    static const char* const kNameParts[] = {"Warm",  "It's",   "Glass", "--",   "Deep",
                                             "Brass", "O'Neil", "Soft",  "%_50", ";DROP TABLE x"};
    static const char* const kDesigners[] = {"Kelvane V", "Ann O'Hara", "", "Studio \"9\"", "Ravi"};
    static const char* const kArtists[] = {"", "", "Mira", "The Band's", "Kai"};
    const auto pick = [&](size_t inCount) { return static_cast<size_t>(ioRandom() % inCount); };
    PresetData record;
    PresetDataId& id = record.mId;
    id.mName = std::string(kNameParts[inIndex % 10]) + " " + std::to_string(inIndex);
    id.mSoundDesigner = kDesigners[pick(5)];
    id.mArtist = kArtists[pick(5)];
    const auto& types = PresetVocabulary::GetInstrumentTypeSubtypes();
    auto type = types.begin();
    std::advance(type, static_cast<std::ptrdiff_t>(pick(types.size())));
    id.mType = type->first;
    if (!type->second.empty() && pick(5) != 0)
        id.mSubtype = type->second[pick(type->second.size())];
    for (const auto& [kind, words] : PresetVocabulary::GetInstrumentCharacteristics())
        for (size_t n = pick(3); n > 0 && !words.empty(); --n)
        {
            const std::string& word = words[pick(words.size())];
            auto& list = id.mCharacteristics[kind];
            if (std::find(list.begin(), list.end(), word) == list.end())
                list.push_back(word);
        }
    id.mComment = pick(3) == 0 ? std::string()
                               : "A comment's text -- with; punctuation " + std::to_string(inIndex);
    id.mIsFavorite = pick(4) == 0;
    id.mInstrumentVersion = "1." + std::to_string(pick(4)) + ".0";
    id.mInstrumentId = static_cast<uint32_t>(inMulti ? kSolvarraInstrumentId : 68);
    if (inMulti)
    {
        id.mMode = kModeMulti;
        id.mInstrumentPart1 = 68;
        id.mInstrumentPart2 = pick(2) == 0 ? 68 : 0;
        id.mInstrumentPart1VariationIdx = 0;
        id.mInstVersionPart1 = "1.0.0";
    }
    record.mParamValues["Synth_Master_Volume"] = static_cast<float>(pick(100)) / 100.f;
    record.mParamValues["KelvaneVCF_Freq"] = static_cast<float>(pick(100)) / 100.f;
    return record;
}

// Writes the library below inRoot (the presets root, the folder of "db.db3").
inline GeneratedLibrary GeneratePresetLibrary(const std::filesystem::path& inRoot,
                                              const PresetLibraryOptions& inOptions)
{
    namespace fs = std::filesystem;
    using namespace JuceTalveskLib;
    GeneratedLibrary library;
    std::mt19937 random(inOptions.mSeed);
    const std::string host =
        GetInstrumentFullName(static_cast<int32_t>(kSolvarraInstrumentId), true);
    const auto write = [&](PresetData& ioRecord, const fs::path& inPath, bool inPlaylist)
    {
        fs::create_directories(inPath.parent_path());
        if (!PresetData::WritePresetFile(inPath.string(), ioRecord))
            throw std::runtime_error("cannot write " + inPath.string());
        library.mPresets.push_back({inPath.string(), ioRecord.mId, inPlaylist});
    };
    for (size_t i = 0; i < inOptions.mCount; ++i)
    {
        const bool multi = inOptions.mMultiEvery != 0 && i % inOptions.mMultiEvery == 1;
        PresetData record = MakeGeneratedRecord(i, random, multi);
        record.mId.mIsFactory = i % 3 != 0;
        const size_t bank = i % 23;
        record.mId.mPack =
            bank % 7 == 3 ? "Bank's " + std::to_string(bank) : "Bank " + std::to_string(bank);
        const fs::path instrument = inRoot / (multi ? host : kProductFolderName);
        write(record,
              instrument / (record.mId.mIsFactory ? "Factory" : "User") / record.mId.mPack /
                  record.mId.mName,
              false);
    }
    for (size_t i = 0; i < inOptions.mPlaylistPresets; ++i)
    {
        PresetData record = MakeGeneratedRecord(inOptions.mCount + i, random, false);
        const std::string song = "Song " + std::to_string(i / 2);
        record.mId.mPack = "Slot " + std::to_string(i % 2);
        write(record,
              inRoot / kProductFolderName / "Playlists" / "Live Set" / song / record.mId.mPack /
                  record.mId.mName,
              true);
    }
    if (inOptions.mJunkFiles)
    {
        const auto text = [&](const fs::path& inPath, const std::string& inContent)
        {
            fs::create_directories(inPath.parent_path());
            std::ofstream(inPath, std::ios::binary | std::ios::trunc) << inContent;
        };
        const fs::path bank = inRoot / kProductFolderName / "User" / "Bank 0";
        text(bank / ".DS_Store", "not a preset");
        library.mIgnored.push_back((bank / ".DS_Store").string());
        text(inRoot / kProductFolderName / "Factory" / "Loose", "at the category level");
        library.mIgnored.push_back((inRoot / kProductFolderName / "Factory" / "Loose").string());
        text(bank / "Broken", "22 serialization::archive 10 garbage");
        library.mUnreadable.push_back((bank / "Broken").string());
        text(bank / "Empty", "");
        library.mUnreadable.push_back((bank / "Empty").string());
    }
    return library;
}
} // namespace Talvesk::Test
