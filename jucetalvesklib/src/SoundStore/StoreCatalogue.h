#pragma once
// The sound store's catalogue in the preset database: the "Purchasable_Packs" rows of one
// instrument and their link tables, brought in line with the catalogue source's list, and read
// back as records and as the short-info cache the store's lists and lookups use.
//
// Every text of the catalogue reaches SQL as a bound value. Catalogue rows and their hashes are
// committed only together with their link rows: a pack whose links could not be written keeps a
// stale hash and is written again by the next synchronisation.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/SoundStore/StoreProduct.h"

namespace Talvesk::JuceTalveskLib
{
class Database;

class StoreCatalogue
{
public:
    using ShortInfos = std::unordered_map<std::string, PresetPackShortInfo>;

    StoreCatalogue(Database& ioDatabase, uint32_t inInstrumentId)
        : mDatabase(ioDatabase), mInstrumentId(inInstrumentId)
    {
    }

    // The complete list of the instrument's products, in the source's order.
    void SyncPurchasablePacks(const std::vector<StoreProduct>& inProducts);

    // The key_id of the row whose inKeyColumn is inKeyValue, inserted from inPairs first when
    // missing; empty when there is still none. Only the catalogue's lookup tables are taken.
    std::string GetOrInsertKeyId(const std::string& inTable, const std::string& inKeyColumn,
                                 const std::string& inKeyValue,
                                 const std::vector<std::pair<std::string, std::string>>& inPairs);

    void ReloadPresetPackShortInfos();
    // A copy of the pack's entry; an empty record (logged) while reloading or for an unknown name.
    PresetPackShortInfo GetPresetPackShortInfo(const std::string& inName) const;
    bool IsReloading() const { return mReloading; }
    // Tests: a reload in progress.
    void SetReloading(bool inReloading) { mReloading = inReloading; }
    const ShortInfos& GetShortInfos() const { return mShortInfos; }
    // For changing entries' values; names and product ids stay as loaded.
    ShortInfos& GetShortInfos() { return mShortInfos; }
    // The entry of that product id, found by key; null when there is none (or while reloading).
    const ShortInfos::value_type* FindShortInfoById(int32_t inProductId) const;

    // The record of the row of that name (an empty one when there is none).
    StoreProduct ReadStoreProduct(const std::string& inName);

    uint32_t GetInstrumentId() const { return mInstrumentId; }

    // Rows per multi-row statement, within SQLite's bound-parameter limit.
    static constexpr size_t kMaxBoundValues = 30000;

private:
    // False for a product whose name or image folder could not be one path element (logged).
    static bool IsAcceptable(const StoreProduct& inProduct);

    Database& mDatabase;
    uint32_t mInstrumentId;
    ShortInfos mShortInfos;
    // Product id to its entry's name, made with the entries.
    std::unordered_map<int32_t, std::string> mNamesById;
    bool mReloading = false;
};
} // namespace Talvesk::JuceTalveskLib
