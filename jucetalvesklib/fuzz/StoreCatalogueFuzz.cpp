// Reads arbitrary bytes as a store catalogue file and synchronises what it gives into a real
// preset database, twice (the second run over the first one's rows). Whatever the file holds,
// the database passes its integrity check, every catalogue name and image folder stored is one
// plain path element, a repeated list changes no hash, and the work folder holds only the
// database's files.
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucetalvesklib/src/SoundStore/StoreCatalogue.h"
#include "jucetalvesklib/src/SoundStore/StoreCatalogueSource.h"
#include "testsupport/db/SystemSqlite.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib;

namespace
{
struct StoreWork
{
    StoreWork()
        : mFolder(fs::temp_directory_path() /
                  ("kv-store-fuzz-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(mFolder);
        mModel = std::make_unique<PresetBrowserModel>((mFolder / "db.db3").string(),
                                                      std::vector<std::string>{"Kelvane V"},
                                                      Talvesk::Test::SystemSqliteApi());
    }
    ~StoreWork()
    {
        mModel.reset();
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    fs::path mFolder;
    std::unique_ptr<PresetBrowserModel> mModel;
};

StoreWork& Work()
{
    static StoreWork sWork;
    return sWork;
}

void Check(bool inCondition)
{
    if (!inCondition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StoreWork& work = Work();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto products = FileStoreCatalogueSource::ParseCatalogue(text);
    if (!products)
        return 0;
    Database& database = work.mModel->GetDatabase();
    StoreCatalogue catalogue(database, 68);
    catalogue.SyncPurchasablePacks(*products);
    const std::string hashes =
        database.queryText("SELECT group_concat(product_id || ':' || hash) FROM (SELECT * FROM "
                           "Purchasable_Packs ORDER BY product_id)");
    catalogue.SyncPurchasablePacks(*products);
    Check(hashes == database.queryText("SELECT group_concat(product_id || ':' || hash) FROM "
                                       "(SELECT * FROM Purchasable_Packs ORDER BY product_id)"));
    Check(database.queryText("PRAGMA integrity_check") == "ok");
    database.execute("SELECT name, icons_folder FROM Purchasable_Packs",
                     [](int inColumns, char** inValues, char**)
                     {
                         Check(inColumns == 2 && inValues[0] && inValues[1]);
                         Check(IsPlainPathElement(inValues[0]) && IsPlainPathElement(inValues[1]));
                         return 0;
                     });
    catalogue.ReloadPresetPackShortInfos();
    for (const auto& [name, info] : catalogue.GetShortInfos())
        catalogue.ReadStoreProduct(name);
    static const std::set<std::string> sAllowed = {"db.db3", "db.db3-wal", "db.db3-shm",
                                                   "db.db3-journal"};
    for (const fs::directory_entry& entry : fs::directory_iterator(work.mFolder))
        Check(sAllowed.count(entry.path().filename().string()) != 0);
    // The next input starts from an empty catalogue.
    catalogue.SyncPurchasablePacks({});
    return 0;
}
