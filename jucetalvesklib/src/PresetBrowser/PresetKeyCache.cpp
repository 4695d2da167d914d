/*
 * Loads the key columns of the presets, their characteristic links and the variation names into
 * memory, and answers lookups and repeated statements from there. Refresh has to come first: it
 * compares content stamps and, when the content moved, clears everything and runs Load. Load fills
 * the presets, indexes them by key and only then attaches the characteristic rows, which are found
 * through that index. PresetKeys and KeyNames run a statement against the database once and keep
 * its rows in lists ordered by last use. Clear empties those lists with the tables, so no kept
 * answer outlives the content it came from.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetKeyCache.h"

#include <algorithm>
#include <cstring>

#include "basictools/log/CLog.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// A commit of another connection while the cache reads: read again, a few times at most.
constexpr int kLoadAttempts = 3;

// A NULL column and text that ParseKeyText refuses both become kNoKey, so callers have a single
// value to test for.
int64_t KeyOf(const char* inValue)
{
    int64_t key = 0;
    return inValue != nullptr && ParseKeyText(inValue, key) ? key : PresetKeyCache::kNoKey;
}

// The answer to inQuery, now the last one used; null for none.
template <typename Memos> auto* FindMemo(Memos& ioMemos, const SqlStatement& inQuery)
{
    // The text alone does not identify a statement: the same text with other bound values asks
    // something else, so both must match.
    for (auto memo = ioMemos.begin(); memo != ioMemos.end(); ++memo)
        if (memo->mQuery.mText == inQuery.Text() && memo->mQuery.mParams == inQuery.Params())
        {
            // Splicing relinks the node without copying it, so references to its rows survive the
            // move. It also keeps the front of the list as the answer used longest ago, which
            // AddMemo relies on.
            ioMemos.splice(ioMemos.end(), ioMemos, memo);
            return &ioMemos.back();
        }
    return static_cast<typename Memos::value_type*>(nullptr);
}

// Appends an empty answer for inQuery, which the caller fills. At the limit the front answer is
// destroyed first, and references to its rows end with it. Duplicates are not looked for here, so
// callers try FindMemo before.
template <typename Memos> auto& AddMemo(Memos& ioMemos, const SqlStatement& inQuery, size_t inLimit)
{
    if (ioMemos.size() >= inLimit)
        ioMemos.pop_front();
    ioMemos.emplace_back();
    ioMemos.back().mQuery = {inQuery.Text(), inQuery.Params()};
    return ioMemos.back();
}
} // namespace

bool PresetKeyCache::Refresh(Database& ioDatabase)
{
    Database::ContentStamp stamp = ioDatabase.GetContentStamp();
    // A stamp without a connection is never taken as a match, even if it equals the stored one.
    if (mValid && stamp.mConnection != nullptr && stamp == mStamp)
        return true;
    // Another program holds the database locked: what was read stays until it is free.
    if (mValid && stamp.mConnection == nullptr && ioDatabase.IsLocked())
        return true;
    Clear();
    // No database: nothing to read, and nothing to report again at every refresh.
    if (stamp.mConnection == nullptr)
        return false;
    for (int attempt = 0; attempt < kLoadAttempts; ++attempt)
    {
        // The stamp is taken on both sides of the read. Only when the two are equal do the three
        // statements of Load describe one state of the database.
        const bool loaded = Load(ioDatabase);
        const Database::ContentStamp after = ioDatabase.GetContentStamp();
        if (loaded && after == stamp)
        {
            mStamp = stamp;
            mValid = true;
            return true;
        }
        Clear();
        if (!loaded || after.mConnection == nullptr)
            break;
        // The stamp after this read becomes the one before the next. If the content goes from A to
        // B during the first read, the second read is kept when it still ends at B.
        stamp = after;
    }
    // Reached when a statement failed, the connection went away or each attempt was overtaken by a
    // change; the cache has been emptied by then.
    TLOG(kDatabaseLogCategory, eLogWarning, "The preset keys could not be read");
    return false;
}

// The indexes and the characteristic ranges hold positions in the other vectors, so they must all
// be emptied together.
void PresetKeyCache::Clear()
{
    mValid = false;
    mStamp = {};
    mPresets.clear();
    mCharacteristics.clear();
    mDenseIndex.clear();
    mSparseIndex.clear();
    mVariationNames.clear();
    mPresetKeyMemos.clear();
    mKeyNameMemos.clear();
}

// Only appends, so it expects emptied tables. When a statement fails it returns false and leaves
// them partly filled, for Refresh to clear.
bool PresetKeyCache::Load(Database& ioDatabase)
{
    const auto& succession = PresetVocabulary::GetInstrumentSuccession();
    int32_t code = ioDatabase.execute(
        "SELECT key_id, instrument_key, pack, type_v2, subtype_v2, instrument_variation_key_id, "
        "sound_designer, artist, instrument_key_part1, instrument_key_part2 FROM Preset_Id",
        [&](int inColumns, char** inValues, char**)
        {
            if (inColumns < 10)
                return 1;
            Preset preset;
            preset.mKey = KeyOf(inValues[0]);
            // A row without a usable key cannot be looked up; it is skipped and does not fail the
            // read.
            if (preset.mKey == kNoKey)
                return 0;
            preset.mInstrument = KeyOf(inValues[1]);
            preset.mPack = KeyOf(inValues[2]);
            preset.mType = KeyOf(inValues[3]);
            preset.mSubtype = KeyOf(inValues[4]);
            preset.mVariation = KeyOf(inValues[5]);
            preset.mDesigner = KeyOf(inValues[6]);
            preset.mArtist = KeyOf(inValues[7]);
            preset.mPart1 = KeyOf(inValues[8]);
            preset.mPart2 = KeyOf(inValues[9]);
            // The succession table is searched with 32-bit keys, so the range is tested before the
            // cast: 4294967297 would otherwise be cut to 1 and could match an unrelated
            // instrument.
            preset.mSuperseded = preset.mInstrument != kNoKey &&
                                 preset.mInstrument >= std::numeric_limits<int32_t>::min() &&
                                 preset.mInstrument <= std::numeric_limits<int32_t>::max() &&
                                 succession.count(static_cast<int32_t>(preset.mInstrument)) != 0;
            mPresets.push_back(preset);
            return 0;
        });
    if (code != 0)
        return false;
    // Must follow the last push_back and precede the next statement, whose rows are matched to
    // presets through Find.
    Index();

    std::vector<std::pair<int32_t, int64_t>> links;
    code = ioDatabase.execute(
        "SELECT preset_key, characteristic_key FROM Preset_Characteristics",
        [&](int inColumns, char** inValues, char**)
        {
            if (inColumns < 2)
                return 1;
            // A link to a preset that was not loaded, or without a characteristic key, is dropped.
            // The others keep the preset's position in mPresets, which is what the sort below
            // groups by.
            const Preset* preset = Find(KeyOf(inValues[0]));
            const int64_t characteristic = KeyOf(inValues[1]);
            if (preset != nullptr && characteristic != kNoKey)
                links.emplace_back(static_cast<int32_t>(preset - mPresets.data()), characteristic);
            return 0;
        });
    if (code != 0)
        return false;
    // Brings the rows of each preset together so that a start and a count can describe them; being
    // stable, the sort keeps them in the order the database gave.
    std::stable_sort(links.begin(), links.end(),
                     [](const auto& inA, const auto& inB) { return inA.first < inB.first; });
    mCharacteristics.reserve(links.size());
    for (size_t i = 0; i < links.size(); ++i)
    {
        // With sorted links (0, 70), (2, 50), (2, 40), preset 0 gets start 0 and count 1, preset 2
        // gets start 1 and count 2, and preset 1 keeps count 0. The start is set at the first link
        // only, while the count is still 0.
        Preset& preset = mPresets[static_cast<size_t>(links[i].first)];
        if (preset.mCharacteristicCount == 0)
            preset.mFirstCharacteristic = static_cast<uint32_t>(i);
        ++preset.mCharacteristicCount;
        mCharacteristics.push_back(links[i].second);
    }

    code = ioDatabase.execute("SELECT key_id, name FROM Variations",
                              [&](int inColumns, char** inValues, char**)
                              {
                                  if (inColumns < 2)
                                      return 1;
                                  const int64_t key = KeyOf(inValues[0]);
                                  // A variation without a name is left out, so VariationName
                                  // answers null for it as for an unknown key.
                                  if (key != kNoKey && inValues[1] != nullptr)
                                      mVariationNames[key] = inValues[1];
                                  return 0;
                              });
    return code == 0;
}

// Keys from 0 up to the limit go into the vector, negative and larger ones into the map. The limit
// is 65536 or four times the number of presets: 1000 presets give 65536, 20000 give 80000. This
// bounds the vector's memory when one key is huge. If a key occurs twice, the later preset wins.
void PresetKeyCache::Index()
{
    // Keys are row ids: dense unless a file says otherwise.
    const int64_t limit =
        std::max<int64_t>(int64_t(1) << 16, 4 * static_cast<int64_t>(mPresets.size()));
    for (size_t i = 0; i < mPresets.size(); ++i)
    {
        const int64_t key = mPresets[i].mKey;
        if (key >= 0 && key < limit)
        {
            const size_t slot = static_cast<size_t>(key);
            // The vector grows only as far as the largest key met, and the gaps hold -1 for no
            // preset.
            if (slot >= mDenseIndex.size())
                mDenseIndex.resize(slot + 1, -1);
            mDenseIndex[slot] = static_cast<int32_t>(i);
        }
        else
            mSparseIndex[key] = static_cast<int32_t>(i);
    }
}

// The pointer leads into mPresets and ends with the next Clear or reload.
const PresetKeyCache::Preset* PresetKeyCache::Find(int64_t inKey) const
{
    if (inKey >= 0 && static_cast<uint64_t>(inKey) < mDenseIndex.size())
    {
        const int32_t index = mDenseIndex[static_cast<size_t>(inKey)];
        return index < 0 ? nullptr : &mPresets[static_cast<size_t>(index)];
    }
    // Keys past the end of the vector come here too, including those below the limit that no
    // preset has; the map does not hold them, so they give null. The same goes for kNoKey, which
    // Load never stores.
    const auto found = mSparseIndex.find(inKey);
    return found == mSparseIndex.end() ? nullptr : &mPresets[static_cast<size_t>(found->second)];
}

std::span<const int64_t> PresetKeyCache::CharacteristicsOf(const Preset& inPreset) const
{
    // Without rows the start was never set, so it is not used.
    if (inPreset.mCharacteristicCount == 0)
        return {};
    return {mCharacteristics.data() + inPreset.mFirstCharacteristic, inPreset.mCharacteristicCount};
}

const std::string* PresetKeyCache::VariationName(int64_t inKey) const
{
    const auto found = mVariationNames.find(inKey);
    return found == mVariationNames.end() ? nullptr : &found->second;
}

const std::vector<int64_t>& PresetKeyCache::PresetKeys(Database& ioDatabase,
                                                       const SqlStatement& inQuery)
{
    if (auto* memo = FindMemo(mPresetKeyMemos, inQuery))
        return memo->mRows;
    std::vector<int64_t> keys;
    const int32_t code = ioDatabase.execute(inQuery,
                                            [&](int inColumns, char** inValues, char**)
                                            {
                                                const int64_t key =
                                                    inColumns >= 1 ? KeyOf(inValues[0]) : kNoKey;
                                                // Rows whose first column is no key are left out of
                                                // the answer.
                                                if (key != kNoKey)
                                                    keys.push_back(key);
                                                return 0;
                                            });
    // A failed statement is asked again next time.
    if (code != 0)
    {
        // This member is shared by all failing statements, so the returned reference shows other
        // rows once another one fails.
        mUnkeptKeys = std::move(keys);
        return mUnkeptKeys;
    }
    auto& memo = AddMemo(mPresetKeyMemos, inQuery, kMemoLimit);
    memo.mRows = std::move(keys);
    return memo.mRows;
}

const std::vector<int64_t>& PresetKeyCache::PresetKeys(Database& ioDatabase,
                                                       const SqlStatement& inShared,
                                                       const SqlStatement* inSearch)
{
    if (inSearch == nullptr)
        return PresetKeys(ioDatabase, inShared);
    // Both statements under one key: the texts cannot run into each other, as no statement
    // holds a NUL.
    SqlStatement both(inShared.Text() + std::string(1, '\0') + inSearch->Text());
    // The values are appended in the same order as the texts, so equal pairs of statements give
    // equal keys.
    both.AppendParams(inShared).AppendParams(*inSearch);
    if (auto* memo = FindMemo(mPresetKeyMemos, both))
        return memo->mRows;
    std::vector<uint8_t> found;
    std::unordered_map<int64_t, bool> foundElsewhere;
    // Marks use a byte per slot of the dense index, and a map for keys outside it. Mark and
    // isFound must split the keys by the same test, or a marked key would be looked for in the
    // wrong place.
    const auto mark = [&](int64_t inKey)
    {
        if (inKey >= 0 && static_cast<uint64_t>(inKey) < mDenseIndex.size())
        {
            // Allocated at the first mark, so a search without hits costs no memory; isFound
            // therefore tests for an empty vector before indexing.
            if (found.empty())
                found.resize(mDenseIndex.size(), 0);
            found[static_cast<size_t>(inKey)] = 1;
        }
        else
            foundElsewhere[inKey] = true;
    };
    const auto isFound = [&](int64_t inKey)
    {
        if (inKey >= 0 && static_cast<uint64_t>(inKey) < mDenseIndex.size())
            return !found.empty() && found[static_cast<size_t>(inKey)] != 0;
        return foundElsewhere.count(inKey) != 0;
    };
    // This loop is done with its answer before the next statement runs, as adding that one may
    // push an older answer out of the list.
    for (const int64_t key : PresetKeys(ioDatabase, *inSearch))
        mark(key);
    std::vector<int64_t> keys;
    // The result follows the order of inShared: shared keys 3, 5, 9 and search keys 9, 3 give 3,
    // 9.
    for (const int64_t key : PresetKeys(ioDatabase, inShared))
        if (isFound(key))
            keys.push_back(key);
    auto& memo = AddMemo(mPresetKeyMemos, both, kMemoLimit);
    memo.mRows = std::move(keys);
    return memo.mRows;
}

const PresetKeyCache::KeyNameRows& PresetKeyCache::KeyNames(Database& ioDatabase,
                                                            const SqlStatement& inQuery)
{
    if (auto* memo = FindMemo(mKeyNameMemos, inQuery))
        return memo->mRows;
    KeyNameRows rows;
    const int32_t code = ioDatabase.execute(inQuery,
                                            [&](int inColumns, char** inValues, char**)
                                            {
                                                // Rows without a name or a usable key are skipped,
                                                // so each kept pair has both.
                                                if (inColumns >= 2 && inValues[1] != nullptr)
                                                {
                                                    const int64_t key = KeyOf(inValues[0]);
                                                    if (key != kNoKey)
                                                        rows.emplace_back(key, inValues[1]);
                                                }
                                                return 0;
                                            });
    if (code != 0)
    {
        mUnkeptNames = std::move(rows);
        return mUnkeptNames;
    }
    // Added only after the statement succeeded, so a failed one leaves no entry behind.
    auto& memo = AddMemo(mKeyNameMemos, inQuery, kMemoLimit);
    memo.mRows = std::move(rows);
    return memo.mRows;
}
} // namespace Talvesk::JuceTalveskLib
