#pragma once
// The description of one preset, or of a selection of presets, that the info panel edits and
// the save checks read. For a selection, every field whose value differs between the presets is
// emptied and marked in the mixed-field bits.
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
class Database;

struct PresetSaveInfo
{
    enum MixedField : uint32_t
    {
        kMixedName = 1u << 0,
        kMixedTypeKey = 1u << 1,
        kMixedTypeName = 1u << 2,
        kMixedSubtypeKey = 1u << 3,
        kMixedSubtypeName = 1u << 4,
        kMixedBankKey = 1u << 5,
        kMixedBankName = 1u << 6,
        kMixedSoundDesigner = 1u << 7,
        kMixedArtist = 1u << 8,
        kMixedInstrumentKey = 1u << 9,
        kMixedFavorite = 1u << 10,
        kMixedFilePath = 1u << 11,
        kMixedComment = 1u << 12,
    };

    std::string mName;
    // Database keys of the described presets (decimal).
    std::vector<std::string> mKeys;
    std::string mComment;
    std::string mBankName;
    std::string mBankKey;
    std::string mVariationKey;
    std::string mInstrumentKey;
    std::string mSoundDesigner;
    std::string mArtist;
    std::string mTypeKey;
    std::string mTypeName;
    std::string mSubtypeKey;
    std::string mSubtypeName;
    // "1" when liked.
    std::string mFavorite;
    std::string mFilePath;
    bool mIsFactory = false;
    // The artist is to be removed.
    bool mNoArtist = false;
    uint32_t mMixedFields = 0;
};

// The description of the presets of inKeys as the database holds them; keys that are no
// number are left out.
PresetSaveInfo LoadPresetSaveInfo(Database& ioDatabase, const std::vector<std::string>& inKeys);
} // namespace Talvesk::JuceTalveskLib
