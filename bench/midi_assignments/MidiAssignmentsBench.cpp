// What learned MIDI controllers cost: the audio thread's lookup and takeover per incoming
// controller value, and the message thread's republication of every control's resolved
// assignment after a configuration change; and the import of a file whose configurations all
// share one name.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "wrapperlib/src/VST3/ControllerMidi.h"

namespace
{
using namespace Talvesk::WrapperLib;

// Only the configuration side is exercised: nothing here reaches the controller.
class NoHost : public IMidiInputHost
{
public:
    // Returns a reference and this class has no manager to give, so a call throws and the
    // exception shows that the input path has strayed from configuration work.
    IParamManager& GetParamManager() override { throw std::logic_error("not used"); }
    std::optional<uint32_t> FindSlot0ParamId(std::string_view) override { return std::nullopt; }
    std::optional<uint32_t> GetFirstMidiHelperId() override { return 5000; }
    const MidiControllerParamMap& GetControllerParamMap() override { return mControllers; }
    const MpeControllerParamMap& GetMpeParamMap() override { return mMpe; }
    bool IsParamInEditGesture(uint32_t) override { return false; }
    bool SetHostParameterNormalized(uint32_t, double) override { return false; }
    void RestartComponent(int32_t) override {}
    int GetHostKind() override { return 0; }
    bool IsPlainHost() override { return true; }
    bool HasPresetManager() override { return false; }
    bool IsPresetLoading() override { return false; }
    bool GetPresetManagerExtraFlag() override { return false; }
    void RecordPresetUsageEvent(const std::string&) override {}
    bool HasPresetBrowserController() override { return false; }
    void NotifyBrowserMidiInput() override {}
    void SelectPlaylistAt(int32_t) override {}
    void SelectSongAt(int32_t) override {}
    void SelectPresetOfLiveSongAt(int32_t) override {}
    int GetNrpnValueMode() override { return 1; }
    void RefreshValuePopups() override {}
    void ShowHardwareParamValue(uint32_t, float, int32_t, bool, bool) override {}
    bool IsMappingAssignMode() override { return false; }
    void OfferParamToMappingManager(uint32_t) override {}
    bool IsParamTransferMode() override { return false; }
    void TransferParam(int32_t) override {}
    OutputMidiManager* GetOutputMidiManager() override { return nullptr; }

    // Both maps stay empty and are handed out by reference, so this host has to outlive whoever
    // asked for them.
    MidiControllerParamMap mControllers;
    MpeControllerParamMap mMpe;
};

// 64 learned controllers over four channels, half of them with hook takeover.
void Learn(ControllerMidi& ioMidi)
{
    ioMidi.SetLoaded(true);
    // The remainder picks the controller and the quotient the channel, so no pair repeats: i = 37
    // gives controller 15 on channel 2, bound to parameter 137.
    for (int32_t i = 0; i < 64; ++i)
    {
        MidiAssignmentConfig& config = ioMidi.GetCurrentMidiConfig(false);
        config.AssignMidiCC(10 + i % 16, i / 16, 100 + i, false, false);
        // Uses the same controller and channel as the assignment above. Sixteen is even, so the
        // parity of the controller decides the mode on every channel: 10 gets 0, 11 gets 1.
        config.SetMidiCCTakeover(10 + i % 16, i / 16, i % 2);
    }
    // One notification after the whole batch, rather than one for each of the 64 edits.
    ioMidi.NotifyMidiConfigChanged();
}

void BM_AudioThreadLookupAndTakeover(benchmark::State& ioState)
{
    // Declared before the ControllerMidi that is built on it, so it is destroyed after it.
    NoHost host;
    auto midi = std::make_unique<ControllerMidi>(host);
    Learn(*midi);
    float incoming = 0.0f;
    for (auto _ : ioState)
    {
        // One block with 16 controller values.
        for (uint32_t c = 0; c < 16; ++c)
        {
            // Every lookup hits a learned pair: c = 6 asks for controller 16 on channel 2, which
            // Learn filled at i = 38 with parameter 138. The odd values of c find takeover mode 1,
            // so half of the block takes that path.
            const MidiAssignment a = midi->GetMidiAssignment(10 + c, c % 4);
            // Set afresh for each value, so the result of one takeover does not become the
            // starting point of the next.
            float current = 0.5f;
            const bool applied =
                midi->ApplyTakeover(10 + c, c % 4, a.mTakeoverMode, incoming, current);
            benchmark::DoNotOptimize(applied);
            benchmark::DoNotOptimize(current);
        }
        // Moves once per block, not per value. The sweep from 0 upwards crosses the fixed 0.5
        // above, so takeover sees values on both sides of it.
        incoming = incoming >= 1.0f ? 0.0f : incoming + 0.01f;
    }
    ioState.SetItemsProcessed(ioState.iterations() * 16);
}
BENCHMARK(BM_AudioThreadLookupAndTakeover);

void BM_RepublishAfterRangeChange(benchmark::State& ioState)
{
    NoHost host;
    auto midi = std::make_unique<ControllerMidi>(host);
    Learn(*midi);
    float maximum = 1.0f;
    for (auto _ : ioState)
    {
        // Controller 10 on channel 0 is the first pair Learn assigned, so the range change lands
        // on an existing assignment.
        midi->SetMIDICCRange(0.0f, maximum, 10, 0, false);
        // Keeps the maximum different from one call to the next, between about 0.5 and 1, so no
        // call repeats the range already set.
        maximum = maximum > 0.5f ? maximum - 0.01f : 1.0f;
    }
}
BENCHMARK(BM_RepublishAfterRangeChange);

// range(0) configurations named "Live", each with one assignment, imported into a list that
// holds a user "Live": each needs a name of its own.
void BM_ImportConfigurationsSharingOneName(benchmark::State& ioState)
{
    const auto count = static_cast<size_t>(ioState.range(0));
    // The process id keeps two runs on one machine from writing the same file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("kv-bench-import-" + std::to_string(getpid()) + ".xml");
    {
        // The stream lives in its own block: leaving it closes the file, so all the text is on
        // disk before the first import reads it.
        std::ofstream out(path);
        out << "<rootnode>";
        for (size_t i = 0; i < count; ++i)
            out << "<midiconfig name=\"Live\"><assignment controller=\"7\" channel=\"0\" "
                   "paramid=\""
                << i << "\"/></midiconfig>";
        out << "</rootnode>";
    }
    for (auto _ : ioState)
    {
        // Each pass needs a new manager, because an import adds to the list and a second one would
        // start from a longer list. Building it is kept out of the measured time.
        ioState.PauseTiming();
        auto manager = std::make_unique<MidiConfigManager>();
        MidiAssignmentConfig live;
        live.SetName("Live");
        manager->StoreMidiConfig({"Live", false}, live, false);
        ioState.ResumeTiming();
        std::string imported;
        benchmark::DoNotOptimize(manager->ImportMIDIConfigFromFile(path.string(), imported));
        ioState.PauseTiming();
        // The user's own entry plus one per imported configuration: 4001 for the argument 4000. A
        // smaller count means that entries with the same name replaced each other.
        if (manager->GetMidiConfigCount() != count + 1)
            ioState.SkipWithError("a configuration was lost");
        // Destroyed while the timer is stopped, since freeing thousands of configurations is not
        // part of the import.
        manager.reset();
        ioState.ResumeTiming();
    }
    std::filesystem::remove(path);
    ioState.SetItemsProcessed(ioState.iterations() * static_cast<int64_t>(count));
}
// The second size is five times the first, so the two times show how naming scales: about five
// times longer if the work is linear, about 25 times if each name is searched for through all
// earlier ones.
BENCHMARK(BM_ImportConfigurationsSharingOneName)
    ->Arg(4000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
