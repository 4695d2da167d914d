// Reads arbitrary bytes as an instrument's "presets.featured.xml" into a real preset database.
// The load either throws its attribute errors or returns; whatever the file holds, the database
// stays sound, an error leaves the featured order as it was, and a load stores only rows of
// existing presets of the instrument, numbered within the file's items.
#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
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
// One database with a few presets for the whole run, removed when the process ends.
struct FeaturedWork
{
    FeaturedWork()
        : mFolder(fs::temp_directory_path() /
                  ("kv-featured-fuzz-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(mFolder / "Kelvane V");
        mModel = std::make_unique<PresetBrowserModel>((mFolder / "db.db3").string(),
                                                      std::vector<std::string>{"Kelvane V"},
                                                      Talvesk::Test::SystemSqliteApi());
        for (const char* relative :
             {"Kelvane V/Factory/Stereo/Init", "Kelvane V/Factory/Leads/It's Lead",
              "Kelvane V/User/Mine/Pad"})
        {
            const fs::path path = mFolder / relative;
            PresetDataId id(path.filename().string(), path.parent_path().filename().string());
            id.mInstrumentId = 68;
            id.mSoundDesigner = "Fuzz";
            id.mType = "Pad";
            mModel->AddOrUpdatePreset(id, path.string(), 1);
        }
    }
    ~FeaturedWork()
    {
        mModel.reset();
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    fs::path mFolder;
    std::unique_ptr<PresetBrowserModel> mModel;
};

FeaturedWork& Work()
{
    static FeaturedWork sWork;
    return sWork;
}

std::string FeaturedRows(Database& ioDatabase)
{
    return ioDatabase.queryText("SELECT group_concat(preset_key || ':' || featured_idx) FROM "
                                "(SELECT * FROM Featured ORDER BY key_id)");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FeaturedWork& work = Work();
    {
        std::ofstream file(work.mFolder / "Kelvane V" / "presets.featured.xml",
                           std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Database& database = work.mModel->GetDatabase();
    const std::string before = FeaturedRows(database);
    bool loaded = false;
    try
    {
        loaded = work.mModel->LoadFeaturedPresets(68);
    }
    catch (const Talvesk::CException&)
    {
        if (FeaturedRows(database) != before)
            std::abort();
    }
    if (!loaded && FeaturedRows(database) != before)
        std::abort();
    if (database.queryText("PRAGMA integrity_check") != "ok" ||
        database.queryInt("SELECT COUNT(*) FROM Featured f LEFT JOIN Preset_Id pi ON pi.key_id = "
                          "f.preset_key WHERE pi.key_id IS NULL OR f.instrument_key != 68 OR "
                          "f.featured_idx < 1") != 0 ||
        database.queryInt("SELECT COUNT(*) FROM Preset_Id") != 3)
        std::abort();
    return 0;
}
