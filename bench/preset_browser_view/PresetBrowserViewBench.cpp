// The preset browser view over a library of 10,000 generated preset files: the rows of the result
// list built from the controller's results (FillResultRows), and a repaint of the list into an
// image, at the top and scrolled to the middle.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowser.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucetalvesklib/src/PresetBrowser/PresetsResultListController.h"
#include "testsupport/db/BrowserFakes.h"
#include "testsupport/db/PresetLibraryGenerator.h"
#include "testsupport/db/SystemSqlite.h"

namespace
{
namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib;

constexpr size_t kPresets = 10000;

Widgets::ResultListStyle Style()
{
    Widgets::ResultListStyle style;
    style.mRowHeight = 20.0f;
    style.mPaddingX = 0.05f;
    style.mFontSize = 12.0f;
    style.mActiveTextColour = juce::Colour(0xFF00FF00u);
    style.mHoverTextColour = juce::Colour(0xFFFF0000u);
    style.mGreyTextColour = juce::Colour(0xFF808080u);
    style.mActiveBackgroundColour = juce::Colour(0xFF000080u);
    style.mHoverBackgroundColour = juce::Colour(0xFF400000u);
    return style;
}

// The library, the controller on its database and a bound browser view, once per process.
struct Browser
{
    Browser()
        : mRoot(fs::temp_directory_path() /
                ("kv-browserview-bench-" + std::to_string(std::random_device{}())))
    {
        Talvesk::Test::PresetLibraryOptions options;
        options.mCount = kPresets;
        Talvesk::Test::GeneratePresetLibrary(mRoot, options);
        mManager.SetPresetsRootFolder(mRoot.string());
        auto controller = std::make_unique<PresetBrowserController>(
            (mRoot / "db.db3").string(), std::vector<std::string>{"Kelvane V"}, mManager,
            Talvesk::Test::SystemSqliteApi());
        mController = controller.get();
        mController->Init(false);
        mManager.SetPresetBrowserController(std::move(controller));
        mView = std::make_unique<PresetBrowser>("Preset Browser", mManager);
        mView->setBounds(0, 0, 600, 400);
        for (const std::string& name : Talvesk::Test::BrowserColumnViewNames())
            mView->AddChild(new Talvesk::Test::FakeColumnView(name));
        auto* list = new Widgets::PresetBrowserResultList(
            "PRL Body",
            std::make_unique<PresetsResultListController>(mController, &mController->GetModel()),
            Style(), 2, "");
        list->setBounds(0, 0, 600, 400);
        mView->AddChild(list);
        list->UpdateAfterChildrenLoading();
        mView->UpdateAfterChildrenLoading();
        mController->RefreshPresetList(true, true);
    }
    ~Browser()
    {
        mView.reset();
        mManager.SetPresetBrowserController(nullptr);
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }
    fs::path mRoot;
    juce::ScopedJuceInitialiser_GUI mJuce;
    Talvesk::Test::RecordingPresetManager mManager;
    PresetBrowserController* mController = nullptr;
    std::unique_ptr<PresetBrowser> mView;
};

// Made by main before the benchmarks run and deleted before JUCE's own statics go.
Browser* gBrowser = nullptr;

Browser& TheBrowser() { return *gBrowser; }

void BM_FillResultRows(benchmark::State& ioState)
{
    Browser& browser = TheBrowser();
    const std::vector<PresetRow>& results = browser.mController->GetModel().GetResults();
    for (auto _ : ioState)
        benchmark::DoNotOptimize(browser.mView->FillResultRows(results));
    ioState.SetItemsProcessed(ioState.iterations() * static_cast<int64_t>(results.size()));
    ioState.counters["rows"] = static_cast<double>(results.size());
}
BENCHMARK(BM_FillResultRows)->Unit(benchmark::kMillisecond);

// The list as the controller leaves it after a refresh: the rows set, the current row selected.
void BM_SetRows(benchmark::State& ioState)
{
    Browser& browser = TheBrowser();
    const std::vector<PresetRow>& results = browser.mController->GetModel().GetResults();
    for (auto _ : ioState)
        browser.mView->GetResultListComponent()->SetRows(results);
    ioState.SetItemsProcessed(ioState.iterations() * static_cast<int64_t>(results.size()));
}
BENCHMARK(BM_SetRows)->Unit(benchmark::kMillisecond);

void Repaint(benchmark::State& ioState, bool inMiddle)
{
    Browser& browser = TheBrowser();
    Widgets::PresetBrowserResultList& list = *browser.mView->GetResultListComponent();
    const int32_t rows = list.GetRowCount();
    const int32_t first = inMiddle ? rows / 2 : 0;
    list.SetSelection({first}, false);
    // The list is as tall as its rows; a window of 400 pixels from the first row is painted,
    // as the scrolling owner shows it.
    juce::Image image(juce::Image::ARGB, list.getWidth(), 400, true);
    for (auto _ : ioState)
    {
        juce::Graphics graphics(image);
        graphics.setOrigin({0, -first * 20});
        list.paintEntireComponent(graphics, false);
    }
    ioState.counters["rows"] = static_cast<double>(rows);
}
void BM_RepaintTop(benchmark::State& ioState) { Repaint(ioState, false); }
void BM_RepaintMiddle(benchmark::State& ioState) { Repaint(ioState, true); }
BENCHMARK(BM_RepaintTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintMiddle)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    gBrowser = new Browser();
    benchmark::RunSpecifiedBenchmarks();
    delete gBrowser;
    benchmark::Shutdown();
    return 0;
}
