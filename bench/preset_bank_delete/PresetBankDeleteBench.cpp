// The delete of a user bank of 10,000 presets: every row read, every file resolved inside the
// presets root and removed, the rows and what only they referred to deleted, the lists refreshed.
// And, beside it, the start of a browser on an unchanged library of that bank: the population
// that checks every row's file against the root first.
//
// Each run starts from the same files (hard links to a kept copy, so their times stay and the
// population finds them unchanged) and the same database.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "testsupport/db/SystemSqlite.h"

namespace
{
namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib;

constexpr size_t kPresets = 10000;
constexpr const char* kBank = "MyBank";

class BenchManager : public IPresetManager
{
};

// A controller whose status timer is not run.
class BenchController : public PresetBrowserController
{
public:
    BenchController(const std::string& inDatabase, IPresetManager& inManager)
        : PresetBrowserController(inDatabase, {"Kelvane V"}, inManager,
                                  Talvesk::Test::SystemSqliteApi())
    {
    }
    ~BenchController() override { StopPopulationAndWait(); }

protected:
    void StartStatusTimer(int32_t) override {}
    void StopStatusTimer() override {}
};

struct Library
{
    Library()
        : mFolder(fs::temp_directory_path() /
                  ("kv-bankdelete-bench-" + std::to_string(std::random_device{}())))
    {
        const fs::path kept = Kept();
        fs::create_directories(kept);
        for (size_t i = 0; i < kPresets; ++i)
        {
            PresetData preset;
            preset.mId = PresetDataId("Preset " + std::to_string(i), kBank);
            preset.mId.mInstrumentId = 68;
            preset.mId.mSoundDesigner = "Designer " + std::to_string(i % 7);
            preset.mId.mType = "Bass";
            PresetData::WritePresetFile((kept / preset.mId.mName).string(), preset);
        }
        Restore(false);
        BenchManager manager;
        BenchController controller(Database(), manager);
        controller.Init(false);
        fs::copy_file(Database(), KeptDatabase(), fs::copy_options::overwrite_existing);
    }
    ~Library()
    {
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    fs::path Root() const { return mFolder / "Presets"; }
    fs::path Bank() const { return Root() / "Kelvane V" / "User" / kBank; }
    fs::path Kept() const { return mFolder / "kept"; }
    fs::path KeptDatabase() const { return mFolder / "kept.db3"; }
    std::string Database() const { return (Root() / "db.db3").string(); }
    // The bank's files as they were, and the database too when inDatabase.
    void Restore(bool inDatabase) const
    {
        fs::remove_all(Bank());
        fs::create_directories(Bank());
        for (const fs::directory_entry& entry : fs::directory_iterator(Kept()))
            fs::create_hard_link(entry.path(), Bank() / entry.path().filename());
        if (!inDatabase)
            return;
        for (const char* suffix : {"-wal", "-shm"})
            fs::remove(Database() + suffix);
        fs::copy_file(KeptDatabase(), Database(), fs::copy_options::overwrite_existing);
    }
    fs::path mFolder;
};

const Library& TheLibrary()
{
    static const Library sLibrary;
    return sLibrary;
}

void BM_DeleteBankOf10000Presets(benchmark::State& ioState)
{
    const Library& library = TheLibrary();
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        library.Restore(true);
        {
            BenchManager manager;
            BenchController controller(library.Database(), manager);
            controller.Init(false);
            ioState.ResumeTiming();
            if (!controller.DeleteUserBank(kBank))
                ioState.SkipWithError("the bank was not deleted");
            ioState.PauseTiming();
            if (controller.GetModel().GetDatabase().queryInt("SELECT COUNT(*) FROM Preset_Id") != 0)
                ioState.SkipWithError("rows are left");
        }
        ioState.ResumeTiming();
    }
    ioState.SetItemsProcessed(ioState.iterations() * static_cast<int64_t>(kPresets));
    ioState.counters["rows"] = static_cast<double>(kPresets);
}
BENCHMARK(BM_DeleteBankOf10000Presets)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_StartOnAnUnchangedBankOf10000Presets(benchmark::State& ioState)
{
    const Library& library = TheLibrary();
    library.Restore(true);
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        library.Restore(true);
        ioState.ResumeTiming();
        BenchManager manager;
        BenchController controller(library.Database(), manager);
        controller.Init(false);
        benchmark::DoNotOptimize(
            controller.GetModel().GetDatabase().queryInt("SELECT COUNT(*) FROM Preset_Id"));
    }
    ioState.SetItemsProcessed(ioState.iterations() * static_cast<int64_t>(kPresets));
}
BENCHMARK(BM_StartOnAnUnchangedBankOf10000Presets)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // The preset manager listens for the toolkit's messages.
    juce::MessageManager::getInstance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::MessageManager::deleteInstance();
    return 0;
}
