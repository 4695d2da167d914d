// One whole build of a description of 2,000 components (40 panels of 49 children written out by
// a loop, plus the panels, the root's children and 40 connections), into a fresh root each time.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;
using namespace Talvesk::JuceTalveskLib::DeclarativeUI;

class Midi : public IMidiAssignmentManager
{
public:
    bool IsAftertouchController(int32_t) const override { return false; }
    bool IsPitchBendController(int32_t) const override { return false; }
    bool CheckMidiAssignmentLimits(int32_t, int32_t) const override { return true; }
    bool IsMidiLearnActive() const override { return false; }
    void SetMidiLearnActive(bool) override {}
    int32_t GetMidiLearnTargetParamId() override { return -1; }
    void SetMidiLearnTargetParamId(int32_t, bool) override {}
    int32_t GetMidiLearnState() const override { return -1; }
    int32_t GetMidiAssignmentParamId() const override { return -1; }
    std::string GetParamName(int32_t) const override { return {}; }
};

class Builder : public UIBuilder
{
public:
    using UIBuilder::UIBuilder;
    // Always hands back null, so no component in this build gets a parameter controller from here
    // and the cost of making one stays out of the timing.
    IParameterController* CreateController(int32_t, SmartComponent*, IViewControlled*) override
    {
        return nullptr;
    }
    void RebindController(IParameterController*, int32_t) override {}
};

// The expected count in the benchmark is a literal tied to these two: 40 + 40 x 49 + 1 = 2001.
// Change either and that check must change too. The connections name children 1 and 2 of each
// panel, so at least two children are needed.
constexpr int kPanels = 40;
constexpr int kChildrenPerPanel = 49;

std::string Description()
{
    std::string text = "<rootnode syntax_version=\"2\"><constants><double name=\"CELL\" "
                       "value=\"8\"/><string name=\"PREFIX\" value=\"Cell\"/></constants>"
                       "<predefined-styles><predefined-style title=\"cell\" w=\"CELL\" "
                       "h=\"CELL\" text=\"x\"/></predefined-styles>"
                       "<components x=\"0\" y=\"0\" w=\"2000\" h=\"1000\">";
    for (int panel = 0; panel < kPanels; ++panel)
    {
        const std::string p = std::to_string(panel);
        // Only the panel number is pasted in here; ${PREFIX} and ${i} stay in the text for the
        // builder to expand. Panel 3 with i = 1 gives "Cell3_1", the very name the connections
        // below spell out in full, so the two patterns must stay in step.
        text += "<smartcomponent title=\"Panel" + p + "\" x=\"PXE\" y=\"0\" w=\"48\" h=\"900\">"
                "<for src=\"i\" from=\"1\" to=\"" + std::to_string(kChildrenPerPanel) +
                "\"><component title=\"${PREFIX}" + p + "_${i}\" x=\"0\" y=\"PYE\" "
                "predefined-style=\"cell\"/></for></smartcomponent>";
    }
    // 40 panels + 40 x 49 cells = 2,000 components.
    text += "</components><actions>";
    for (int panel = 0; panel < kPanels; ++panel)
    {
        const std::string p = std::to_string(panel);
        text += "<connect signal=\"TextChanged\" src=\"Cell" + p + "_1\" slot=\"SetText\" "
                "dest=\"Cell" + p + "_2\"/>";
    }
    return text + "</actions></rootnode>";
}

void BuildLargeDescription(benchmark::State& ioState)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kv-bench-uibuilder";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "bench_gui.xml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first build is given its path.
    std::ofstream(file) << Description();
    Talvesk::Resources::GetInstance()->SetResourcesFolder(folder.string());
    Midi midi;
    for (auto _ : ioState)
    {
        // Root and builder are made and destroyed inside the timed loop, so their teardown counts
        // too. The builder holds a pointer to root and is declared after it, hence destroyed
        // first.
        SmartComponent root("Root");
        root.setBounds(0, 0, 2000, 1000);
        Builder builder(nullptr, midi, &root, 1);
        const bool built = builder.BuildUI(file.string(), "", "", false, nullptr);
        if (!built || builder.GetShared().mComponents.size() != 2001)
        {
            // SkipWithError does not leave the loop by itself, so the break is needed; breaking
            // rather than returning still reaches the folder's removal.
            ioState.SkipWithError(builder.GetLastError().c_str());
            break;
        }
        benchmark::DoNotOptimize(root.GetChildCount());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BuildLargeDescription)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Declared first so that JUCE is up before any component exists and shuts down only after the
    // benchmarks have finished.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
