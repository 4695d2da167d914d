// Reads arbitrary bytes as the resources folder's "descriptions.xml" into a real preset
// database. The import either throws the XML reader's CException or returns; whatever the file
// holds, the database stays sound, keeps its schema and its other rows, and every stored
// description has its table display name and name.
#include "basictools/exception/CException.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "testsupport/db/SystemSqlite.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib;

namespace
{
class FuzzManager : public IPresetManager
{
};

// One database and resources folder for the whole run, removed when the process ends.
struct DescriptionsWork
{
    DescriptionsWork()
        : mFolder(fs::temp_directory_path() /
                  ("kv-descriptions-fuzz-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(mFolder / "Resources");
        fs::create_directories(mFolder / "Presets");
        Talvesk::Resources::GetInstance()->SetResourcesFolder((mFolder / "Resources").string());
        mController = std::make_unique<PresetBrowserController>(
            (mFolder / "Presets" / "db.db3").string(), std::vector<std::string>{"Kelvane V"},
            mManager, Talvesk::Test::SystemSqliteApi());
        mController->GetModel().GetDatabase().execute(
            "INSERT INTO Packs (name, factory) VALUES ('Keep', 1)");
    }
    ~DescriptionsWork()
    {
        mController.reset();
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    fs::path mFolder;
    FuzzManager mManager;
    std::unique_ptr<PresetBrowserController> mController;
};

DescriptionsWork& Work()
{
    static DescriptionsWork sWork;
    return sWork;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DescriptionsWork& work = Work();
    {
        std::ofstream file(work.mFolder / "Resources" / "descriptions.xml",
                           std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try
    {
        work.mController->ImportDescriptions();
    }
    catch (const Talvesk::CException&)
    {
        // A file that does not parse.
    }
    Database& database = work.mController->GetModel().GetDatabase();
    if (database.queryText("PRAGMA integrity_check") != "ok" ||
        database.queryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'") != 35 ||
        database.queryInt("SELECT COUNT(*) FROM Packs WHERE name = 'Keep'") != 1 ||
        database.queryInt("SELECT COUNT(*) FROM Descriptions WHERE table_display_name IS NULL OR "
                          "name IS NULL") != 0)
        std::abort();
    // No transaction may be left open by a throwing import.
    ScopedTransaction next(database);
    if (!next.HasBegun())
        std::abort();
    return 0;
}
