#pragma once
// The description of one preset, or of a selection of presets, that the info panel edits and
// the save checks read. For a selection, every field on which the presets disagree is emptied
// and marked in the mixed-field bits; in a description built for saving, a set bit means that
// the field is not to be written.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
class Database;
class PresetBrowserController;

struct PresetSaveInfo
{
    // Bit n of mMixedFields stands for field n.
    enum Field : int32_t
    {
        kFieldName = 0,
        kFieldTypeKey = 1,
        kFieldTypeName = 2,
        kFieldSubtypeKey = 3,
        kFieldSubtypeName = 4,
        kFieldBankKey = 5,
        kFieldBankName = 6,
        kFieldSoundDesigner = 7,
        kFieldArtist = 8,
        kFieldInstrumentKey = 9,
        kFieldFavorite = 10,
        kFieldFilePath = 11,
        kFieldComment = 12,
    };
    enum MixedField : uint32_t
    {
        kMixedName = 1u << kFieldName,
        kMixedTypeKey = 1u << kFieldTypeKey,
        kMixedTypeName = 1u << kFieldTypeName,
        kMixedSubtypeKey = 1u << kFieldSubtypeKey,
        kMixedSubtypeName = 1u << kFieldSubtypeName,
        kMixedBankKey = 1u << kFieldBankKey,
        kMixedBankName = 1u << kFieldBankName,
        kMixedSoundDesigner = 1u << kFieldSoundDesigner,
        kMixedArtist = 1u << kFieldArtist,
        kMixedInstrumentKey = 1u << kFieldInstrumentKey,
        kMixedFavorite = 1u << kFieldFavorite,
        kMixedFilePath = 1u << kFieldFilePath,
        kMixedComment = 1u << kFieldComment,
    };
    using Characteristics = std::map<std::string, std::vector<std::string>>;

    PresetSaveInfo() = default;
    // The description of the preset of that database key.
    PresetSaveInfo(const std::string& inKey, PresetBrowserController& ioController);

    // Empties every field and flag but the artist-cleared flag.
    void Clear();
    // Merges one value into field inField (0 to 12; others are ignored): a mixed field stays
    // empty; an empty field takes the value; a field holding another value, an empty one
    // included, is emptied and marked mixed. So a value after an empty one is taken, and an
    // empty one after a value marks the field mixed: the save then leaves it untouched.
    void MergeField(int32_t inField, const std::string& inValue);
    // Clear, then the presets of inKeys merged in (keys that are no number are left out).
    void LoadFromDatabase(const std::vector<std::string>& inKeys,
                          PresetBrowserController& ioController);
    void LoadFromDatabase(const std::vector<std::string>& inKeys, Database& ioDatabase);
    bool IsMixed(int32_t inField) const
    {
        return inField >= 0 && inField < 32 && (mMixedFields & (1u << inField)) != 0;
    }

    std::string mName;
    // Database keys of the described presets (decimal).
    std::vector<std::string> mKeys;
    Characteristics mCharacteristics;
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
    bool mIsHidden = false;
    // The artist is to be removed.
    bool mNoArtist = false;
    uint32_t mMixedFields = 0;
};

// The description of the presets of inKeys as the database holds them; keys that are no
// number are left out.
PresetSaveInfo LoadPresetSaveInfo(Database& ioDatabase, const std::vector<std::string>& inKeys);
} // namespace Talvesk::JuceTalveskLib
