#pragma once
// The keys each preset holds in the filter columns' tables, read from the database once and
// kept while its content stays the same: the browser works out which items of each column
// still lead to presets from them in memory, instead of a pass of SQL over every preset at each
// filter change. Beside them, the answers of a few statements that only a change of the content
// alters (the presets under the shared conditions, the key and name rows of the columns' tables).
//
// Before each use, Refresh compares the connection's content stamp (commits of other
// connections, rows this one changed, the schema) and reads everything again when it moved.
// Message thread.
#include <cstdint>
#include <limits>
#include <list>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/Database.h"
#include "jucetalvesklib/src/PresetBrowser/SqlStatement.h"

namespace Talvesk::JuceTalveskLib
{
class PresetKeyCache
{
public:
    // A NULL, or a value that is no key, in a key column.
    static constexpr int64_t kNoKey = std::numeric_limits<int64_t>::min();

    struct Preset
    {
        int64_t mKey = kNoKey;
        int64_t mInstrument = kNoKey;
        int64_t mPack = kNoKey;
        int64_t mType = kNoKey;
        int64_t mSubtype = kNoKey;
        int64_t mVariation = kNoKey;
        int64_t mDesigner = kNoKey;
        int64_t mArtist = kNoKey;
        int64_t mPart1 = kNoKey;
        int64_t mPart2 = kNoKey;
        // Another instrument supersedes the preset's.
        bool mSuperseded = false;
        // Its rows of Preset_Characteristics in the cache's list.
        uint32_t mFirstCharacteristic = 0;
        uint32_t mCharacteristicCount = 0;
    };
    using KeyNameRows = std::vector<std::pair<int64_t, std::string>>;

    // Reads the database again when its content changed since the last read. False when it
    // cannot be read (no database): the cache then holds nothing.
    bool Refresh(Database& ioDatabase);
    // Forgets everything: the next Refresh reads again.
    void Clear();

    const Preset* Find(int64_t inKey) const;
    // The characteristic keys of inPreset's rows.
    std::span<const int64_t> CharacteristicsOf(const Preset& inPreset) const;
    // The name of a row of Variations; null for none.
    const std::string* VariationName(int64_t inKey) const;
    const std::vector<Preset>& GetPresets() const { return mPresets; }

    // The preset keys (first column) of inQuery's rows, run once for the current content. An
    // answer stays valid until the next Refresh or until kMemoLimit others were asked for.
    const std::vector<int64_t>& PresetKeys(Database& ioDatabase, const SqlStatement& inQuery);
    // The preset keys of inShared's rows that inSearch's rows hold too (all of them without
    // inSearch), worked out once for the current content.
    const std::vector<int64_t>& PresetKeys(Database& ioDatabase, const SqlStatement& inShared,
                                           const SqlStatement* inSearch);
    // The rows (key, name) of inQuery, run once for the current content.
    const KeyNameRows& KeyNames(Database& ioDatabase, const SqlStatement& inQuery);

private:
    // Statement text and bound values, side by side.
    struct QueryKey
    {
        std::string mText;
        SqlParams mParams;
        bool operator==(const QueryKey&) const = default;
    };
    template <typename Rows> struct Memo
    {
        QueryKey mQuery;
        Rows mRows;
    };
    // Few statements recur: the answer used longest ago goes beyond this many.
    static constexpr size_t kMemoLimit = 16;

    bool Load(Database& ioDatabase);
    void Index();

    Database::ContentStamp mStamp;
    bool mValid = false;
    std::vector<Preset> mPresets;
    std::vector<int64_t> mCharacteristics;
    // Index into mPresets by key: dense for small keys, a map for any other.
    std::vector<int32_t> mDenseIndex;
    std::unordered_map<int64_t, int32_t> mSparseIndex;
    std::unordered_map<int64_t, std::string> mVariationNames;
    // Lists: an answer handed out stays in place while others are added or used.
    std::list<Memo<std::vector<int64_t>>> mPresetKeyMemos;
    std::list<Memo<KeyNameRows>> mKeyNameMemos;
    // The answer of a statement that failed, not kept.
    std::vector<int64_t> mUnkeptKeys;
    KeyNameRows mUnkeptNames;
};
} // namespace Talvesk::JuceTalveskLib
