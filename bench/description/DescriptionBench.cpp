// Reading a typical instrument description (a few hundred declared parameters in nested
// blocks, item lists, stepped lists, table mappings) with the main-load flag, so that the full
// reserved block with its 2080 MIDI CC helpers is built too. The plug-in's initialisation has a
// budget of 150 ms; the "budget" counter is the read's share of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

namespace
{
using namespace Talvesk::WrapperLib;

// In milliseconds, like the mean it divides: a mean read of 15 ms gives a "budget" of 0.1.
constexpr double kInitialiseBudgetMs = 150.0;

// Points the inherited mPath straight at the generated file; the benchmark sets it before calling
// ReadContent.
class BenchLoader : public ContentLoader
{
public:
    using ContentLoader::ContentLoader;
    void SetDescriptionPath(const std::string& inPath) { mPath = inPath; }
};

// With the nested blocks multiplied out, this declares 4 x (22 + 4 x 8) = 216 block parameters, 2
// VST3 controls and 100 internal ones. Constants, the item list and the mapping table are referred
// to by name further down, so a renamed one must change in both places.
std::string MakeDescription()
{
    std::string text =
        "<rootnode version=\"1.0.0\">"
        "<processor instance=\"Main\" libname=\"kp\" libpath=\"x\" libpath64=\"x64\"/>"
        "<constants><double name=\"NB_OSC\" value=\"4\"/><double name=\"NB_ENV\" "
        "value=\"4\"/></constants>"
        "<item_list name=\"Waves\"><item text=\"Saw\"/><item text=\"Square\"/><item "
        "text=\"Sine\"/></item_list>"
        "<mapping-table name=\"Cut\" values=\"20, 200, 2000, 20000\"/><vst>";
    text += "<block name=\"Osc\" nbblock=\"NB_OSC\" display_name=\"Oscillator\">";
    for (int i = 0; i < 20; ++i)
        text += "<param name=\"P" + std::to_string(i) +
                "\" mapping=\"Exp(2)\" mapping-min=\"0\" mapping-max=\"100\" display_name=\"Param "
                "IDX_Osc\"/>";
    text += "<param name=\"Wave\" default_item=\"1\"><item_list name=\"Waves\"/></param>"
            "<param name=\"Semi\"><item from=\"-24\" to=\"24\"/></param>"
            "<block name=\"Env\" nbblock=\"NB_ENV\">";
    for (int i = 0; i < 8; ++i)
        text += "<param name=\"E" + std::to_string(i) + "\" mapping-table=\"Cut\"/>";
    text += "</block></block>";
    text += "<param name=\"VST3_CtrlAllNotesOff\" automatable=\"0\"/><param "
            "name=\"VST3_CtrlAllSoundsOff\" automatable=\"0\"/></vst><internal>";
    for (int i = 0; i < 100; ++i)
        text += "<param name=\"I" + std::to_string(i) +
                "\" datasize=\"16\" transmittedtoprocessor=\"0\"/>";
    text += "</internal></rootnode>";
    return text;
}

void BM_ReadDescriptionWithHelpers(benchmark::State& ioState)
{
    // The random suffix keeps runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("kv-bench-description-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "description.xml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before any loader opens it.
    std::ofstream(path) << MakeDescription();

    double totalMs = 0.0;
    for (auto _ : ioState)
    {
        // Both shared registries are reset before the clock starts, so a pass does not build on
        // the previous one and the reset is not timed. Nothing resets them after a pass, which
        // lets the count below the loop look at the last read.
        ProcessorDescriptors::Kill();
        InstrumentParamDescArray::Kill();
        BenchLoader loader(68, true, {"Controller"});
        loader.SetDescriptionPath(path.string());
        const auto start = std::chrono::steady_clock::now();
        const int32_t result = loader.ReadContent("bench");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Any result other than 1 ends the run. Leaving by break rather than return still reaches
        // the folder's removal, and the failed pass adds nothing to totalMs.
        if (result != 1)
        {
            ioState.SkipWithError("the description did not read");
            break;
        }
        ioState.SetIterationTime(seconds);
        totalMs += seconds * 1000.0;
    }
    // Guards the division: without a pass there is no mean.
    if (ioState.iterations() > 0)
    {
        const double meanMs = totalMs / static_cast<double>(ioState.iterations());
        ioState.counters["ms"] = meanMs;
        ioState.counters["budget"] = meanMs / kInitialiseBudgetMs;
        // 68 is the id the loader was constructed with; the two must match.
        ioState.counters["host_params"] = static_cast<double>(
            InstrumentParamDescArray::Get().GetInstrumentParamDesc(68).GetVstParamCount());
    }
    std::filesystem::remove_all(folder);
}
// Manual time makes the reported figure the seconds passed to SetIterationTime, leaving out the
// resets and the loader's construction.
BENCHMARK(BM_ReadDescriptionWithHelpers)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
