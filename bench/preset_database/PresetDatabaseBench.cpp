// Presets per second of the preset database's population over a library of 10,000 generated
// preset files: cold (a new database: every file read and written) and unchanged (a populated
// database: every file only listed and its time compared). Each run is a start of the browser
// controller as the plug-in makes it, the schema check included.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "testsupport/db/PresetLibraryGenerator.h"
#include "testsupport/db/SystemSqlite.h"

namespace
{
namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib;

constexpr size_t kPresets = 10000;

class BenchManager : public IPresetManager
{
};

// The library, written once per process.
struct Library
{
    Library()
        : mRoot(fs::temp_directory_path() /
                ("kv-presetdb-bench-" + std::to_string(std::random_device{}())))
    {
        Talvesk::Test::PresetLibraryOptions options;
        options.mCount = kPresets;
        const auto library = Talvesk::Test::GeneratePresetLibrary(mRoot, options);
        mFiles = library.mPresets.size();
    }
    ~Library()
    {
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }
    std::string Database() const { return (mRoot / "db.db3").string(); }
    void RemoveDatabase() const
    {
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(Database() + suffix);
    }
    fs::path mRoot;
    size_t mFiles = 0;
};

const Library& TheLibrary()
{
    static const Library sLibrary;
    return sLibrary;
}

void Populate(const Library& inLibrary)
{
    BenchManager manager;
    PresetBrowserController controller(inLibrary.Database(), {"Kelvane V"}, manager,
                                       Talvesk::Test::SystemSqliteApi());
    controller.Init(false);
    benchmark::DoNotOptimize(
        controller.GetModel().GetDatabase().queryInt("SELECT COUNT(*) FROM Preset_Id"));
}

// The mark of the last population reads as old, so that the next start populates again.
void AgeTheMark(const Library& inLibrary)
{
    Database database(inLibrary.Database(), Talvesk::Test::SystemSqliteApi());
    database.execute("UPDATE Status SET timestamp = '1' WHERE name = 'DBUpdate'");
}

void BM_PopulateCold(benchmark::State& ioState)
{
    const Library& library = TheLibrary();
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        library.RemoveDatabase();
        ioState.ResumeTiming();
        Populate(library);
    }
    ioState.SetItemsProcessed(ioState.iterations() * static_cast<int64_t>(library.mFiles));
    ioState.counters["files"] = static_cast<double>(library.mFiles);
}
BENCHMARK(BM_PopulateCold)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PopulateUnchanged(benchmark::State& ioState)
{
    const Library& library = TheLibrary();
    library.RemoveDatabase();
    Populate(library);
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        AgeTheMark(library);
        ioState.ResumeTiming();
        Populate(library);
    }
    ioState.SetItemsProcessed(ioState.iterations() * static_cast<int64_t>(library.mFiles));
    ioState.counters["files"] = static_cast<double>(library.mFiles);
}
BENCHMARK(BM_PopulateUnchanged)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
