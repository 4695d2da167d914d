// Presets per second of the preset database's population over a library of 10,000 generated
// preset files: cold (a new database: every file read and written) and unchanged (a populated
// database: every file only listed and its time compared). Each run is a start of the browser
// controller as the plug-in makes it, the schema check included.
//
// And the browser's answer to a filter change over that library: the result query, the result
// list and the matching names of every column, with three columns selected and a search text;
// and the same while the search text changes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "testsupport/db/BrowserFakes.h"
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
enum class ERefresh
{
    // The result list and the matching names of every column.
    Matching,
    // The result list alone.
    ResultsOnly,
    // As Matching, with another search text each time (more than the browser keeps answers for).
    SearchChanges,
};

// The filter change of the browser over the library: three columns selected and a search text.
void FilterRefresh(benchmark::State& ioState, ERefresh inRefresh)
{
    const Library& library = TheLibrary();
    if (!fs::exists(library.Database()))
        Populate(library);
    juce::ScopedJuceInitialiser_GUI juce;
    Talvesk::Test::RecordingPresetManager manager;
    PresetBrowserController controller(library.Database(), {"Kelvane V"}, manager,
                                       Talvesk::Test::SystemSqliteApi());
    controller.Init(false);
    Talvesk::Test::FakeBrowserView view;
    for (const std::string& name : Talvesk::Test::BrowserColumnViewNames())
        view.AddColumnView(name);
    controller.setBrowserComponent(&view);
    controller.SetBrowserShown(true);

    const auto& types = Talvesk::PresetVocabulary::GetInstrumentTypeSubtypes();
    const auto& characteristics = Talvesk::PresetVocabulary::GetInstrumentCharacteristics();
    controller.GetBanksColumn().SetSelectedItems({"Bank 0", "Bank 1", "Bank 2", "Bank 4"}, false);
    controller.GetTypesColumn().SetSelectedItems(
        {types.begin()->first, std::next(types.begin())->first}, false);
    controller.GetCharacteristicsColumn().SetSelectedItems(
        {characteristics.begin()->second.front()}, false);
    controller.GetModel().SetSearchText("e");
    if (inRefresh == ERefresh::ResultsOnly)
        for (SmartFilledController* column :
             {static_cast<SmartFilledController*>(&controller.GetCharacteristicsColumn()),
              static_cast<SmartFilledController*>(&controller.GetInstrumentsColumn()),
              static_cast<SmartFilledController*>(&controller.GetArtistsColumn()),
              static_cast<SmartFilledController*>(&controller.GetTypesColumn()),
              static_cast<SmartFilledController*>(&controller.GetBanksColumn()),
              static_cast<SmartFilledController*>(&controller.GetDesignersColumn())})
            column->SetTrackMatching(false);
    size_t rows = 0;
    const std::string letters = "abcdefghijklmnopqrst";
    size_t search = 0;
    for (auto _ : ioState)
    {
        if (inRefresh == ERefresh::SearchChanges)
            controller.GetModel().SetSearchText(std::string(1, letters[search++ % letters.size()]));
        controller.RefreshPresetList(true, true);
        rows = controller.GetModel().GetResults().size();
        benchmark::DoNotOptimize(rows);
    }
    ioState.counters["rows"] = static_cast<double>(rows);
    ioState.counters["presets"] = static_cast<double>(
        controller.GetModel().GetDatabase().queryInt("SELECT COUNT(*) FROM Preset_Id"));
}

double Percentile95(const std::vector<double>& inTimes)
{
    std::vector<double> sorted = inTimes;
    std::sort(sorted.begin(), sorted.end());
    return sorted[(sorted.size() * 95 + 99) / 100 - 1];
}

void BM_FilterRefreshAndMatchingNames(benchmark::State& ioState)
{
    FilterRefresh(ioState, ERefresh::Matching);
}
BENCHMARK(BM_FilterRefreshAndMatchingNames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(30)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p95", Percentile95);

// The share of the result query in the above.
void BM_FilterRefreshResultsOnly(benchmark::State& ioState)
{
    FilterRefresh(ioState, ERefresh::ResultsOnly);
}
BENCHMARK(BM_FilterRefreshResultsOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(30)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p95", Percentile95);

// A new search text at every change: the presets under the shared conditions are read again.
void BM_FilterRefreshSearchChanges(benchmark::State& ioState)
{
    FilterRefresh(ioState, ERefresh::SearchChanges);
}
BENCHMARK(BM_FilterRefreshSearchChanges)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(30)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p95", Percentile95);
} // namespace

BENCHMARK_MAIN();
