/*
 * Keeps one instrument's pack rows in step with a delivered product list and answers lookups from
 * them. SyncPurchasablePacks compares stored hashes with the incoming ones, commits the pack rows
 * with hash 0 in a first transaction, then writes links and real hashes in a second. Helpers cut
 * the work into statements of bounded size, and GetOrInsertKeyId turns genre, subgenre and song
 * texts into keys for the link rows. Readers take a different path: ReloadPresetPackShortInfos
 * fills two maps that the short-info lookups use, and must run again after a sync before they show
 * its changes, while ReadStoreProduct queries the database directly.
 */
#include "jucetalvesklib/src/SoundStore/StoreCatalogue.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/PresetBrowser/Database.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The order here, the Bind calls in BindPackValues and kPackColumnCount must change together,
// since values are matched to columns by position alone. The columns is_new and in_cart are left
// out, so an update of a pack does not touch them.
const char* const kPackColumns =
    "product_id, instrument_id, name, baseline, description, issued_on, price, base_price, "
    "is_free, is_currently_free, preset_count, icons_folder, parents, discount, sound_designer, "
    "hash";
constexpr size_t kPackColumnCount = 16;

// Used for log lines only: 3, 7 and 12 become "3 7 12", and an empty list gives an empty text.
std::string JoinIds(const std::vector<int32_t>& inIds)
{
    std::string text;
    for (const int32_t id : inIds)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
}

// The pack's values in kPackColumns order; the hash as stored before its links are written.
void BindPackValues(SqlStatement& ioStatement, const StoreProduct& inProduct,
                    uint32_t inInstrumentId, int64_t inHash)
{
    // The same value list serves the UPDATE and the INSERT, so the brackets around it are left to
    // the caller.
    ioStatement.Bind(int64_t{inProduct.product_id});
    ioStatement << ", ";
    ioStatement.Bind(int64_t{inInstrumentId});
    for (const std::string* text : {&inProduct.name, &inProduct.baseline, &inProduct.description})
    {
        ioStatement << ", ";
        ioStatement.Bind(*text);
    }
    ioStatement << ", ";
    ioStatement.Bind(FormatIssuedOn(inProduct.issued_on));
    ioStatement << ", ";
    ioStatement.Bind(inProduct.price);
    ioStatement << ", ";
    ioStatement.Bind(inProduct.base_price);
    ioStatement << ", ";
    // Flags are stored as 1 or 0, the form ToFlag expects when the row is read back.
    ioStatement.Bind(int64_t{inProduct.is_free ? 1 : 0});
    ioStatement << ", ";
    ioStatement.Bind(int64_t{inProduct.is_currently_free ? 1 : 0});
    ioStatement << ", ";
    ioStatement.Bind(int64_t{inProduct.preset_count});
    ioStatement << ", ";
    ioStatement.Bind(inProduct.icons_folder);
    ioStatement << ", ";
    ioStatement.Bind(FormatParents(inProduct.parents));
    ioStatement << ", ";
    ioStatement.Bind(inProduct.discount);
    ioStatement << ", ";
    ioStatement.Bind(inProduct.sound_designer);
    ioStatement << ", ";
    ioStatement.Bind(inHash);
}

// One row of bound values per entry, in statements of at most kMaxBoundValues values.
template <typename Row, typename BindRow>
bool InsertRows(Database& ioDatabase, const std::string& inHead, const std::vector<Row>& inRows,
                size_t inValuesPerRow, const BindRow& inBindRow)
{
    // A failed statement does not stop the later slices; it only turns the result false. No rows
    // means no statement and true. inBindRow must bind exactly inValuesPerRow values, with the
    // commas between them, or the slice size no longer keeps to the limit.
    bool ok = true;
    // With 16 values per row, 30000 / 16 gives 1875 rows, so 2000 packs go out as statements of
    // 1875 and 125 rows. The lower bound of 1 keeps the loop advancing should a row ever have more
    // values than the limit.
    const size_t rowsPerStatement =
        std::max<size_t>(1, StoreCatalogue::kMaxBoundValues / inValuesPerRow);
    for (size_t first = 0; first < inRows.size(); first += rowsPerStatement)
    {
        SqlStatement statement(inHead);
        const size_t last = std::min(inRows.size(), first + rowsPerStatement);
        for (size_t i = first; i < last; ++i)
        {
            statement << (i == first ? "(" : ", (");
            inBindRow(statement, inRows[i]);
            statement << ")";
        }
        // The statement stands left of && so that it is executed even after an earlier slice has
        // failed.
        ok = ioDatabase.execute(statement) == 0 && ok;
    }
    return ok;
}

// inHead + " IN (?, ...)" + inTail for every slice of the ids.
bool ExecuteForIds(Database& ioDatabase, const std::string& inHead,
                   const std::vector<int32_t>& inIds, const std::string& inTail = {})
{
    // Each id takes one bound value and a slice may use up the whole limit, so inHead and inTail
    // must bring no bound values of their own. 30001 ids make two statements, the second with a
    // single id. An empty id list runs nothing and returns true, so no "IN ()" is ever built.
    bool ok = true;
    const size_t perStatement = StoreCatalogue::kMaxBoundValues;
    for (size_t first = 0; first < inIds.size(); first += perStatement)
    {
        const size_t last = std::min(inIds.size(), first + perStatement);
        std::vector<int64_t> slice(inIds.begin() + static_cast<ptrdiff_t>(first),
                                   inIds.begin() + static_cast<ptrdiff_t>(last));
        SqlStatement statement(inHead);
        statement << " IN (";
        statement.BindList(slice);
        statement << ")" << inTail;
        ok = ioDatabase.execute(statement) == 0 && ok;
    }
    return ok;
}

// The names in list order without repeats; a repeat is logged.
std::vector<std::string> WithoutDuplicates(const std::vector<std::string>& inNames,
                                           const StoreProduct& inProduct, const char* inWhat)
{
    // The set decides whether a name is new, the vector keeps the order: "A", "B", "A" gives "A",
    // "B" and one log line. The comparison is exact, so names differing in case both stay.
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const std::string& name : inNames)
        if (seen.insert(name).second)
            names.push_back(name);
        else
            TLOG("database", eLogWarning,
                 "Duplicate " << inWhat << " name " << name << " dropped from the preset pack "
                              << inProduct.name << " (product ID: " << inProduct.product_id << ")");
    return names;
}

// Checks the pair, not the table alone: Demo_Songs is looked up by url and not by title. SQL
// cannot bind table or column names, so GetOrInsertKeyId puts them into the statement text, and
// this list limits which ones get there.
bool IsLookupTable(const std::string& inTable, const std::string& inColumn)
{
    static const std::set<std::pair<std::string, std::string>> sAllowed = {
        {"Genres", "name"}, {"SubGenres", "name"}, {"Demo_Songs", "url"}};
    return sAllowed.count({inTable, inColumn}) != 0;
}

// The columns an insert may fill, wider than the key columns above: genre_id is written for
// SubGenres but is not accepted as a lookup key.
bool IsLookupColumn(const std::string& inTable, const std::string& inColumn)
{
    static const std::set<std::pair<std::string, std::string>> sAllowed = {
        {"Genres", "name"},      {"SubGenres", "name"},  {"SubGenres", "genre_id"},
        {"Demo_Songs", "title"}, {"Demo_Songs", "file"}, {"Demo_Songs", "description"},
        {"Demo_Songs", "url"}};
    return sAllowed.count({inTable, inColumn}) != 0;
}

// Null and text without leading digits both give 0, so a caller that must tell a missing value
// from zero has to test the pointer first, as the hash query does.
int32_t ToInt(const char* inText)
{
    return inText ? static_cast<int32_t>(std::strtol(inText, nullptr, 10)) : 0;
}
// A NULL column arrives as a null pointer, from which a std::string must not be built; it becomes
// an empty text.
std::string ToText(const char* inText)
{
    return inText ? inText : "";
}
// Only the exact text "1" is true; null, "0" and "true" are all false.
bool ToFlag(const char* inText)
{
    return inText && std::string_view(inText) == "1";
}
} // namespace

// The name is tested first because the second message quotes it; when the name itself is refused,
// the log gives the product ID only. SyncPurchasablePacks treats a refused product as if it were
// not in the list.
bool StoreCatalogue::IsAcceptable(const StoreProduct& inProduct)
{
    if (!IsPlainPathElement(inProduct.name))
    {
        TLOG("soundstore", eLogError,
             "Refused the preset pack of product ID " << inProduct.product_id
                                                      << ": its name is no plain file name");
        return false;
    }
    if (!IsPlainPathElement(inProduct.icons_folder))
    {
        TLOG("soundstore", eLogError,
             "Refused the preset pack " << inProduct.name
                                        << " (product ID: " << inProduct.product_id
                                        << "): its image folder is no plain folder name");
        return false;
    }
    return true;
}

// Works out deletes, updates and adds by product id, then writes in two transactions. Because
// stored packs not found in the list are deleted, an empty list removes all packs of this
// instrument. The work lists hold pointers into inProducts, which must stay unchanged until the
// method returns.
void StoreCatalogue::SyncPurchasablePacks(const std::vector<StoreProduct>& inProducts)
{
    ScopedTransaction transaction(mDatabase);

    std::map<int32_t, int64_t> stored;
    {
        SqlStatement select(
            "SELECT product_id, hash FROM Purchasable_Packs WHERE instrument_id = ");
        select.Bind(int64_t{mInstrumentId});
        mDatabase.execute(select,
                          [&](int inColumns, char** inValues, char**)
                          {
                              // The hash uses the full 64 bits and is therefore read with strtoll
                              // instead of ToInt. A NULL hash counts as 0, the same value a pack
                              // has while its links are still to be written.
                              if (inColumns >= 2 && inValues[0])
                                  stored[ToInt(inValues[0])] =
                                      inValues[1] ? std::strtoll(inValues[1], nullptr, 10) : 0;
                              return 0;
                          });
    }

    std::vector<const StoreProduct*> updates;
    std::vector<const StoreProduct*> adds;
    std::set<int32_t> incoming;
    for (const StoreProduct& product : inProducts)
    {
        // The order of the two tests matters. A refused product does not enter incoming, so its
        // stored row is deleted below, and a later acceptable product with the same id can still
        // be taken. Among acceptable products sharing an id the first one wins.
        if (!IsAcceptable(product) || !incoming.insert(product.product_id).second)
            continue;
        if (!product.hash)
            TLOG("soundstore", eLogWarning, "Hash not computed for Preset Pack " << product.name);
        // With 7 stored under hash 100, an incoming 7 with hash 100 is left alone, with hash 101
        // it is updated, and an unknown 8 is added. A product without a hash cannot be compared
        // and is updated on every run.
        const auto found = stored.find(product.product_id);
        if (found == stored.end())
            adds.push_back(&product);
        else if (!product.hash || *product.hash != found->second)
            updates.push_back(&product);
    }
    std::vector<int32_t> deletes;
    for (const auto& [id, hash] : stored)
        if (incoming.count(id) == 0)
            deletes.push_back(id);

    // Written into the statement text as a plain number, which leaves the whole bound-value limit
    // to the ids in ExecuteForIds.
    const std::string instrument = std::to_string(mInstrumentId);
    if (!deletes.empty())
    {
        TLOG("soundstore", eLogNotice, "Delete packs " << JoinIds(deletes));
        // Must run before the link deletes below, whose subquery asks which product ids are still
        // present in Purchasable_Packs.
        ExecuteForIds(mDatabase,
                      "DELETE FROM Purchasable_Packs WHERE instrument_id = " + instrument +
                          " AND product_id",
                      deletes);
        // Their links go with them; the tables without an instrument column keep the links of a
        // product id another instrument still lists.
        ExecuteForIds(mDatabase,
                      "DELETE FROM Purchasable_Packs_Preview WHERE instrument_id = " + instrument +
                          " AND product_id",
                      deletes);
        // If id 7 is listed for instruments 1 and 2 and goes from 1, the row of 2 remains, the
        // subquery returns 7 and its shared links stay. Once 2 drops it as well, they are removed.
        const std::string orphan =
            " AND product_id NOT IN (SELECT product_id FROM Purchasable_Packs)";
        for (const char* table : {"Purchasable_Packs_Presets", "Purchasable_Packs_SubGenres",
                                  "Purchasable_Packs_DemoSongs"})
            ExecuteForIds(mDatabase, std::string("DELETE FROM ") + table + " WHERE product_id",
                          deletes, orphan);
    }

    // Collected outside the block because the second transaction needs these ids again to clear
    // old subgenre links.
    std::vector<int32_t> updateIds;
    for (const StoreProduct* product : updates)
        updateIds.push_back(product->product_id);
    if (!updates.empty())
    {
        TLOG("soundstore", eLogNotice, "Update packs " << JoinIds(updateIds));
        // Packs are updated one statement at a time since each has its own values. The WHERE
        // clause names the instrument too, because another instrument may have a row with the same
        // product id.
        for (const StoreProduct* product : updates)
        {
            // The hash waits for the links (second transaction).
            SqlStatement update("UPDATE Purchasable_Packs SET (");
            update << kPackColumns << ") = (";
            BindPackValues(update, *product, mInstrumentId, 0);
            update << ") WHERE product_id = ";
            update.Bind(int64_t{product->product_id});
            update << " AND instrument_id = ";
            update.Bind(int64_t{mInstrumentId});
            mDatabase.execute(update);
        }
    }
    if (!adds.empty())
    {
        std::vector<int32_t> addIds;
        for (const StoreProduct* product : adds)
            addIds.push_back(product->product_id);
        TLOG("soundstore", eLogNotice, "Add packs " << JoinIds(addIds));
        // Hash 0 marks the new rows as unfinished. OR IGNORE skips a row that would break a
        // uniqueness rule instead of failing the whole multi-row statement.
        InsertRows(mDatabase,
                   std::string("INSERT OR IGNORE INTO Purchasable_Packs (") + kPackColumns +
                       ") VALUES ",
                   adds, kPackColumnCount,
                   [&](SqlStatement& ioStatement, const StoreProduct* inProduct)
                   { BindPackValues(ioStatement, *inProduct, mInstrumentId, 0); });
    }

    // From here on the pack rows and deletes are permanent, with hash 0 on every updated or added
    // pack. If the links fail later, or the program stops, a non-zero incoming hash differs from
    // that 0 and the pack is picked up again. A run with deletes only is complete at this point.
    transaction.CommitAndBegin();
    if (updates.empty() && adds.empty())
        return;

    std::vector<const StoreProduct*> changed = updates;
    changed.insert(changed.end(), adds.begin(), adds.end());
    std::vector<int32_t> changedIds;
    // One row to be written to the preview or preset table. It owns its name, which is moved out
    // of the temporary list made by WithoutDuplicates.
    struct NameRow
    {
        int32_t mId;
        std::string mName;
    };
    std::vector<NameRow> previews;
    std::vector<NameRow> presets;
    std::vector<std::pair<int32_t, int64_t>> subgenreLinks;
    std::vector<std::pair<int32_t, int64_t>> songLinks;
    // Collects failures over the whole batch: one missing key or failed statement is enough to
    // withhold the commit for all changed packs, including those whose own links went well.
    bool ok = true;
    for (const StoreProduct* product : changed)
    {
        const int32_t id = product->product_id;
        changedIds.push_back(id);
        for (std::string& name : WithoutDuplicates(product->preview_names, *product, "preview"))
            previews.push_back({id, std::move(name)});
        for (std::string& name : WithoutDuplicates(product->preset_names, *product, "preset"))
            presets.push_back({id, std::move(name)});

        if (product->genres.empty())
            TLOG("database", eLogWarning,
                 "No genre found for the preset pack " << product->name << " (product ID: " << id
                                                       << ")");
        for (const auto& [genre, subgenres] : product->genres)
        {
            // Links point at subgenres, so a genre without any cannot be linked. Leaving before
            // the lookup also avoids creating a Genres row for it, and it does not count as a
            // failure.
            if (subgenres.empty())
            {
                TLOG("database", eLogWarning,
                     "No subgenre found for the genre " << genre << " from the preset pack "
                                                        << product->name << " (product ID : " << id
                                                        << ")");
                continue;
            }
            // The key stays text because it is passed on as genre_id of the subgenre rows. Parsing
            // it only proves that there is a usable key; otherwise the subgenres of this genre are
            // skipped and the batch fails.
            const std::string genreKey =
                GetOrInsertKeyId("Genres", "name", genre, {{"name", genre}});
            int64_t genreId = 0;
            if (!ParseKeyText(genreKey, genreId))
            {
                ok = false;
                continue;
            }
            for (const std::string& subgenre : subgenres)
            {
                const std::string key = GetOrInsertKeyId(
                    "SubGenres", "name", subgenre, {{"name", subgenre}, {"genre_id", genreKey}});
                int64_t subgenreId = 0;
                if (ParseKeyText(key, subgenreId))
                    subgenreLinks.emplace_back(id, subgenreId);
                else
                    ok = false;
            }
        }

        if (product->demo_songs.empty())
            TLOG("database", eLogWarning,
                 "No demo song found for the preset pack " << product->name
                                                           << " (product ID: " << id << ")");
        for (const StoreDemoSong& song : product->demo_songs)
        {
            // Songs are identified by url, so packs naming the same url share one row. A row that
            // already exists keeps its stored title, file and description.
            const std::string key = GetOrInsertKeyId("Demo_Songs", "url", song.url,
                                                     {{"title", song.title},
                                                      {"file", song.file},
                                                      {"description", song.description},
                                                      {"url", song.url}});
            int64_t songId = 0;
            if (ParseKeyText(key, songId))
                songLinks.emplace_back(id, songId);
            else
                ok = false;
        }
    }

    // Here and below the call comes before "&& ok", so each step runs even when an earlier one has
    // failed.
    ok = ExecuteForIds(mDatabase,
                       "DELETE FROM Purchasable_Packs_Preview WHERE instrument_id = " + instrument +
                           " AND product_id",
                       changedIds) &&
         ok;
    // This is a plain INSERT, so the delete above has to come first or an updated pack would keep
    // its old names beside the new ones. At three values a row, a statement holds up to 10000
    // previews.
    ok = InsertRows(mDatabase,
                    "INSERT INTO Purchasable_Packs_Preview (product_id, instrument_id, name) "
                    "VALUES ",
                    previews, 3,
                    [&](SqlStatement& ioStatement, const NameRow& inRow)
                    {
                        ioStatement.Bind(int64_t{inRow.mId});
                        ioStatement << ", ";
                        ioStatement.Bind(int64_t{mInstrumentId});
                        ioStatement << ", ";
                        ioStatement.Bind(inRow.mName);
                    }) &&
         ok;
    // This table has no instrument column, so the delete covers added packs too: their id may
    // already have preset rows through another instrument.
    ok = ExecuteForIds(mDatabase, "DELETE FROM Purchasable_Packs_Presets WHERE product_id",
                       changedIds) &&
         ok;
    ok = InsertRows(mDatabase, "INSERT INTO Purchasable_Packs_Presets (product_id, name) VALUES ",
                    presets, 2,
                    [&](SqlStatement& ioStatement, const NameRow& inRow)
                    {
                        ioStatement.Bind(int64_t{inRow.mId});
                        ioStatement << ", ";
                        ioStatement.Bind(inRow.mName);
                    }) &&
         ok;
    // Added packs are left out here; links their id already has through another instrument stay,
    // and OR IGNORE below passes over pairs that are there already.
    if (!updateIds.empty())
        ok = ExecuteForIds(mDatabase, "DELETE FROM Purchasable_Packs_SubGenres WHERE product_id",
                           updateIds) &&
             ok;
    const auto bindLink = [](SqlStatement& ioStatement, const std::pair<int32_t, int64_t>& inLink)
    {
        ioStatement.Bind(int64_t{inLink.first});
        ioStatement << ", ";
        ioStatement.Bind(inLink.second);
    };
    ok = InsertRows(mDatabase,
                    "INSERT OR IGNORE INTO Purchasable_Packs_SubGenres (product_id, subgenre_id) "
                    "VALUES ",
                    subgenreLinks, 2, bindLink) &&
         ok;
    ok = InsertRows(mDatabase,
                    "INSERT OR IGNORE INTO Purchasable_Packs_DemoSongs (product_id, song_id) "
                    "VALUES ",
                    songLinks, 2, bindLink) &&
         ok;
    // The hashes last: a pack counts as current only with its links.
    for (const StoreProduct* product : changed)
    {
        // Nothing to write in these cases: the row already holds 0 from the first transaction.
        if (!product->hash || *product->hash == 0)
            continue;
        SqlStatement update("UPDATE Purchasable_Packs SET hash = ");
        update.Bind(*product->hash);
        update << " WHERE product_id = ";
        update.Bind(int64_t{product->product_id});
        update << " AND instrument_id = ";
        update.Bind(int64_t{mInstrumentId});
        ok = mDatabase.execute(update) == 0 && ok;
    }
    // Leaves without Commit, so the second transaction's work is not confirmed, while the pack
    // rows from the first one stay with hash 0.
    if (!ok)
    {
        TLOG("soundstore", eLogError,
             "The links of the packs " << JoinIds(changedIds)
                                       << " were not written; they are written again next time");
        return;
    }
    transaction.Commit();
}

// Selects, inserts if nothing was found, then selects again. inPairs must contain the key column
// with inKeyValue, otherwise the second select cannot find the new row. An existing row is
// returned as it is and never updated from inPairs.
std::string
StoreCatalogue::GetOrInsertKeyId(const std::string& inTable, const std::string& inKeyColumn,
                                 const std::string& inKeyValue,
                                 const std::vector<std::pair<std::string, std::string>>& inPairs)
{
    if (!IsLookupTable(inTable, inKeyColumn))
    {
        TLOG("database", eLogError, "GetOrInsertKeyId: unknown table " << inTable);
        return {};
    }
    const auto select = [&]
    {
        SqlStatement statement("SELECT key_id FROM ");
        statement << inTable << " WHERE " << inKeyColumn << " = ";
        statement.Bind(inKeyValue);
        return mDatabase.queryText(statement);
    };
    std::string key = select();
    // An empty inPairs turns the call into a pure lookup that inserts nothing.
    if (!key.empty() || inPairs.empty())
        return key;
    SqlStatement insert("INSERT OR IGNORE INTO ");
    insert << inTable << " (";
    for (size_t i = 0; i < inPairs.size(); ++i)
    {
        // The columns are checked while the text is being built, so an unknown one ends the call
        // before anything is executed.
        if (!IsLookupColumn(inTable, inPairs[i].first))
        {
            TLOG("database", eLogError,
                 "GetOrInsertKeyId: unknown column " << inPairs[i].first << " of " << inTable);
            return {};
        }
        insert << (i == 0 ? "" : ", ") << inPairs[i].first;
    }
    insert << ") VALUES (";
    for (size_t i = 0; i < inPairs.size(); ++i)
    {
        insert << (i == 0 ? "" : ", ");
        insert.Bind(inPairs[i].second);
    }
    insert << ")";
    mDatabase.execute(insert);
    // The result of the insert is not needed: this select returns the key of the new row, or an
    // empty text if there still is none.
    return select();
}

// Rebuilds both maps from scratch, so pointers and references to earlier entries become invalid.
// While the flag is set, FindShortInfoById and GetPresetPackShortInfo give empty answers instead
// of half-filled data.
void StoreCatalogue::ReloadPresetPackShortInfos()
{
    mReloading = true;
    mShortInfos.clear();
    mNamesById.clear();
    SqlStatement count("SELECT COUNT(*) FROM Purchasable_Packs WHERE instrument_id = ");
    count.Bind(int64_t{mInstrumentId});
    // A negative result is raised to 0 before the cast; -1 as size_t would ask reserve for an
    // enormous table.
    const auto rows = static_cast<size_t>(std::max(0, mDatabase.queryInt(count)));
    mShortInfos.reserve(rows);
    mNamesById.reserve(rows);

    SqlStatement select("SELECT name, price, base_price, is_free, is_currently_free, "
                        "preset_count, icons_folder, product_id, baseline, discount, is_new, "
                        "in_cart FROM Purchasable_Packs WHERE instrument_id = ");
    select.Bind(int64_t{mInstrumentId});
    mDatabase.execute(select,
                      [&](int inColumns, char** inValues, char**)
                      {
                          // The indexes below follow the column order of the select. A row without
                          // a name is skipped because the name is the map's key.
                          if (inColumns < 12 || !inValues[0])
                              return 0;
                          PresetPackShortInfo info;
                          info.name = inValues[0];
                          info.price = ToText(inValues[1]);
                          info.base_price = ToText(inValues[2]);
                          info.is_free = ToFlag(inValues[3]);
                          info.is_currently_free = ToFlag(inValues[4]);
                          info.preset_count = ToInt(inValues[5]);
                          info.icons_folder = ToText(inValues[6]);
                          info.product_id = ToInt(inValues[7]);
                          info.baseline = ToText(inValues[8]);
                          info.discount = ToText(inValues[9]);
                          info.is_new = ToFlag(inValues[10]);
                          info.in_cart = ToFlag(inValues[11]);
                          // A second row of the same name is not listed (the first one is).
                          const int32_t id = info.product_id;
                          // emplace may empty info even when the name is already present, so the
                          // id is saved beforehand and the name is taken from inValues. The id map
                          // gets an entry only if the pack was listed, which keeps the two maps in
                          // step.
                          if (mShortInfos.emplace(info.name, std::move(info)).second)
                              mNamesById.emplace(id, inValues[0]);
                          return 0;
                      });

    // Counts the presets per factory pack and matches it to the store pack by name. Packs without
    // presets produce no row here and keep the default count; with 40 presets in a pack, its entry
    // gets 40. It has to run after the entries exist.
    SqlStatement installed(
        "SELECT COUNT(pi.key_id), p.name FROM Preset_Id pi JOIN Packs p ON pi.pack = p.key_id "
        "JOIN Purchasable_Packs pp ON pp.name = p.name WHERE p.factory = 1 AND "
        "pp.instrument_id = ");
    installed.Bind(int64_t{mInstrumentId});
    installed << " GROUP BY p.key_id";
    mDatabase.execute(installed,
                      [&](int inColumns, char** inValues, char**)
                      {
                          if (inColumns < 2 || !inValues[1])
                              return 0;
                          const auto found = mShortInfos.find(inValues[1]);
                          if (found != mShortInfos.end())
                              found->second.installed_preset_count = ToInt(inValues[0]);
                          return 0;
                      });
    mReloading = false;
}

const StoreCatalogue::ShortInfos::value_type*
StoreCatalogue::FindShortInfoById(int32_t inProductId) const
{
    if (mReloading)
        return nullptr;
    const auto name = mNamesById.find(inProductId);
    if (name == mNamesById.end())
        return nullptr;
    const auto found = mShortInfos.find(name->second);
    // The id is compared again because entries can be changed through GetShortInfos. The returned
    // pointer refers to the map's own element and holds until the next reload.
    return found != mShortInfos.end() && found->second.product_id == inProductId ? &*found
                                                                                 : nullptr;
}

PresetPackShortInfo StoreCatalogue::GetPresetPackShortInfo(const std::string& inName) const
{
    if (mReloading)
    {
        TLOG("database", eLogWarning, "GetPresetPackShortInfo during update for pack " << inName);
        return {};
    }
    const auto found = mShortInfos.find(inName);
    if (found == mShortInfos.end())
    {
        TLOG("database", eLogWarning, "No short info found for the preset pack " << inName);
        return {};
    }
    return found->second;
}

// Genres, demo songs, preset names and the hash are not read, so the result is no full input for
// SyncPurchasablePacks.
StoreProduct StoreCatalogue::ReadStoreProduct(const std::string& inName)
{
    StoreProduct product;
    std::string issuedOn;
    std::string parents;
    bool found = false;
    SqlStatement select("SELECT name, description, price, base_price, is_free, preset_count, "
                        "icons_folder, product_id, parents, baseline, is_currently_free, "
                        "discount, sound_designer, issued_on FROM Purchasable_Packs WHERE name = ");
    select.Bind(inName);
    select << " AND instrument_id = ";
    select.Bind(int64_t{mInstrumentId});
    mDatabase.execute(select,
                      [&](int inColumns, char** inValues, char**)
                      {
                          if (inColumns < 14)
                              return 0;
                          found = true;
                          product.name = ToText(inValues[0]);
                          product.description = ToText(inValues[1]);
                          product.price = ToText(inValues[2]);
                          product.base_price = ToText(inValues[3]);
                          product.is_free = ToFlag(inValues[4]);
                          product.preset_count = ToInt(inValues[5]);
                          product.icons_folder = ToText(inValues[6]);
                          product.product_id = ToInt(inValues[7]);
                          parents = ToText(inValues[8]);
                          product.baseline = ToText(inValues[9]);
                          product.is_currently_free = ToFlag(inValues[10]);
                          product.discount = ToText(inValues[11]);
                          product.sound_designer = ToText(inValues[12]);
                          issuedOn = ToText(inValues[13]);
                          return 0;
                      });
    // Returning before the date is parsed keeps an unknown name from being logged as an invalid
    // date.
    if (!found)
        return product;
    // A bad date is logged but does not spoil the record; issued_on then keeps its default and the
    // other fields are still returned.
    if (const auto date = ParseIssuedOn(issuedOn))
        product.issued_on = *date;
    else
        TLOG("database", eLogError,
             "Invalid value for the field 'issued_on' of the pack "
                 << product.product_id << ": " << issuedOn << " is not a date.");
    const std::vector<StoreProductParent> read = ParseParents(parents);
    product.parents.insert(product.parents.end(), read.begin(), read.end());

    // The query goes by product id without the instrument, and each instrument has its own preview
    // rows, so DISTINCT keeps a shared pack from listing its names twice.
    SqlStatement previews(
        "SELECT DISTINCT name FROM Purchasable_Packs_Preview WHERE product_id = ");
    previews.Bind(int64_t{product.product_id});
    mDatabase.execute(previews,
                      [&](int inColumns, char** inValues, char**)
                      {
                          if (inColumns >= 1 && inValues[0])
                              product.preview_names.emplace_back(inValues[0]);
                          return 0;
                      });
    return product;
}
} // namespace Talvesk::JuceTalveskLib
