// The sound store's catalogue synchronisation of 500 packs of 50 presets each into a real
// preset database: a first load (every row and link written) and an unchanged reload (equal
// hashes: no statement beyond the transaction's). And the Sound Banks list filled with a search
// over that catalogue. Over a catalogue of 100,000 packs: the short-info reload and the store's
// lookup of every pack by its product id, as a refresh of the store makes it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/Database.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"
#include "jucetalvesklib/src/SoundStore/StoreCatalogue.h"
#include "testsupport/db/SystemSqlite.h"

namespace
{
namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib;

// A full catalogue is 500 x 50 = 25,000 preset names. kPacks is also the item count per iteration,
// so the two sync benchmarks report packs per second.
constexpr int32_t kPacks = 500;
constexpr int32_t kPresetsPerPack = 50;

// Every field follows from the id alone, so repeated calls give the same catalogue with the same
// hashes. Pack 500, for example, costs "20,99 €", is by "Designer 6" and is dated 2020-09-25.
std::vector<StoreProduct> MakeCatalogue()
{
    std::vector<StoreProduct> products;
    for (int32_t id = 1; id <= kPacks; ++id)
    {
        StoreProduct product;
        product.product_id = id;
        product.name = "Pack " + std::to_string(id);
        product.icons_folder = "pack_" + std::to_string(id);
        product.price = std::to_string(id % 40) + ",99 €";
        product.base_price = product.price;
        product.baseline = "Sounds for " + std::to_string(id % 7) + " moods";
        product.description = "A pack of " + std::to_string(kPresetsPerPack) + " presets, number " +
                              std::to_string(id);
        product.sound_designer = "Designer " + std::to_string(id % 13);
        product.preset_count = kPresetsPerPack;
        // The remainders keep the date valid for any positive id: years 2020 to 2024, months 1 to
        // 12, and days 1 to 28, which even February has.
        product.issued_on = boost::gregorian::date(2020 + id % 5, 1 + id % 12, 1 + id % 28);
        for (int32_t preset = 0; preset < kPresetsPerPack; ++preset)
            product.preset_names.push_back(product.name + " preset " + std::to_string(preset));
        // Takes the first five names, so kPresetsPerPack must not fall below 5 or the range would
        // run past the end.
        product.preview_names.assign(product.preset_names.begin(),
                                     product.preset_names.begin() + 5);
        // The two sub-genres can coincide: pack 1 gets "Sub 1" twice, pack 12 gets "Sub 1" and
        // "Sub 12".
        product.genres = {{"Genre " + std::to_string(id % 6),
                           {"Sub " + std::to_string(id % 11), "Sub " + std::to_string(id % 17)}}};
        product.demo_songs = {
            {"Demo", "demo.mp3", "", "https://example.test/" + std::to_string(id)}};
        // Distinct and non-zero for each pack; the largest, 500 x 7919 = 3,959,500, stays well
        // inside 32 bits.
        product.hash = id * 7919;
        products.push_back(std::move(product));
    }
    return products;
}

// Owns a temporary folder and the model over the database file in it. There is no model until
// Reopen has been called, so Db() must not be used before that.
struct Work
{
    Work()
        : mFolder(fs::temp_directory_path() /
                  ("kv-store-bench-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(mFolder);
    }
    ~Work()
    {
        // The model goes first because members are destroyed only after this body, when the folder
        // under the open database would already have been removed.
        mModel.reset();
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    void Reopen()
    {
        // Closes the previous database before its files are deleted; on the first call there is
        // nothing to close.
        mModel.reset();
        std::error_code ignored;
        // SQLite's write-ahead log and shared-memory files belong to the database, so they go with
        // it and the next one starts empty. A file that does not exist is no error here.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(mFolder / (std::string("db.db3") + suffix), ignored);
        mModel = std::make_unique<PresetBrowserModel>((mFolder / "db.db3").string(),
                                                      std::vector<std::string>{"Kelvane V"},
                                                      Talvesk::Test::SystemSqliteApi());
    }
    // The reference belongs to the current model and dangles after the next Reopen, so whatever
    // was built on it must be made anew.
    Database& Db() { return mModel->GetDatabase(); }
    fs::path mFolder;
    std::unique_ptr<PresetBrowserModel> mModel;
};

void BM_SyncFirstLoad(benchmark::State& ioState)
{
    const std::vector<StoreProduct> products = MakeCatalogue();
    Work work;
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        work.Reopen();
        // Made inside the loop so that it is gone before the next Reopen destroys its database.
        // Its destruction at the end of the body falls into the timed part.
        StoreCatalogue catalogue(work.Db(), 68);
        ioState.ResumeTiming();
        catalogue.SyncPurchasablePacks(products);
    }
    ioState.SetItemsProcessed(ioState.iterations() * kPacks);
}
BENCHMARK(BM_SyncFirstLoad)->Unit(benchmark::kMillisecond);

void BM_SyncUnchanged(benchmark::State& ioState)
{
    const std::vector<StoreProduct> products = MakeCatalogue();
    Work work;
    work.Reopen();
    StoreCatalogue catalogue(work.Db(), 68);
    // This untimed sync writes the rows, so that each timed one meets the hashes it stored.
    catalogue.SyncPurchasablePacks(products);
    for (auto _ : ioState)
        catalogue.SyncPurchasablePacks(products);
    ioState.SetItemsProcessed(ioState.iterations() * kPacks);
}
BENCHMARK(BM_SyncUnchanged)->Unit(benchmark::kMillisecond);

void BM_SoundBanksSearch(benchmark::State& ioState)
{
    Work work;
    work.Reopen();
    StoreCatalogue catalogue(work.Db(), 68);
    catalogue.SyncPurchasablePacks(MakeCatalogue());
    StorePackList list(PackListMode::AllPacks, 68);
    list.SetOrdering(" search_found ASC");
    // In the test data this text occurs, case aside, in designers 1, 10, 11 and 12, which made 153
    // of the 500 packs.
    const StoreSearchClauses search = BuildStoreSearchClauses("designer 1", "pp");
    const SqlStatement condition(search.mCondition);
    for (auto _ : ioState)
    {
        // Building the query is timed together with loading; only the search clauses are prepared
        // once outside the loop.
        list.LoadItems(work.Db(), list.BuildListQuery(condition, search.mColumn), true);
        benchmark::DoNotOptimize(list.GetItems().size());
    }
    ioState.counters["items"] = static_cast<double>(list.GetItems().size());
}
BENCHMARK(BM_SoundBanksSearch)->Unit(benchmark::kMillisecond);

// Packs with nothing but their row: what the lookups read.
std::vector<StoreProduct> MakeLargeCatalogue(int32_t inPacks)
{
    std::vector<StoreProduct> products;
    products.reserve(static_cast<size_t>(inPacks));
    for (int32_t id = 1; id <= inPacks; ++id)
    {
        StoreProduct product;
        product.product_id = id;
        product.name = "Pack " + std::to_string(id);
        product.icons_folder = "pack_" + std::to_string(id);
        product.price = "9,99 €";
        // Every tenth pack is free: 10,000 of 100,000.
        product.is_free = id % 10 == 0;
        product.hash = id;
        products.push_back(std::move(product));
    }
    return products;
}

// The catalogue is declared after the Work it reads from, so it is destroyed first, while the
// database is still open.
struct LargeCatalogue
{
    explicit LargeCatalogue(int32_t inPacks)
    {
        mWork.Reopen();
        mCatalogue = std::make_unique<StoreCatalogue>(mWork.Db(), 68);
        mCatalogue->SyncPurchasablePacks(MakeLargeCatalogue(inPacks));
        // Must follow the sync, so that the short infos the lookups search include the packs just
        // written.
        mCatalogue->ReloadPresetPackShortInfos();
    }
    Work mWork;
    std::unique_ptr<StoreCatalogue> mCatalogue;
};

void BM_ReloadShortInfos(benchmark::State& ioState)
{
    LargeCatalogue large(static_cast<int32_t>(ioState.range(0)));
    for (auto _ : ioState)
        large.mCatalogue->ReloadPresetPackShortInfos();
    ioState.counters["packs"] = static_cast<double>(large.mCatalogue->GetShortInfos().size());
}
BENCHMARK(BM_ReloadShortInfos)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every pack once by its product id: the refresh of the store's action states.
void BM_LookUpEveryPackById(benchmark::State& ioState)
{
    const auto packs = static_cast<int32_t>(ioState.range(0));
    LargeCatalogue large(packs);
    size_t free = 0;
    for (auto _ : ioState)
        for (int32_t id = 1; id <= packs; ++id)
        {
            // The result points to an id and info pair, or is null for an unknown id, which counts
            // as not free.
            const auto* entry = large.mCatalogue->FindShortInfoById(id);
            free += entry != nullptr && entry->second.is_free ? 1 : 0;
        }
    // The sum depends on each lookup's result, so using it here keeps the compiler from dropping
    // the lookups.
    benchmark::DoNotOptimize(free);
    ioState.SetItemsProcessed(ioState.iterations() * packs);
}
BENCHMARK(BM_LookUpEveryPackById)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
