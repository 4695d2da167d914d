// What the MIDI output costs: the audio thread's push of an engine value into its ring, and a
// parameter change on the message thread until its bytes are at the port (median and worst).
#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"

namespace
{
using namespace Talvesk::WrapperLib;

// Serves both benchmarks: as the parameter of the pushed packets, and as the id the controller
// file's parameter name resolves to.
constexpr int32_t kCutoff = 10;

// Stands in for a device: accepts everything and adds up the raw size of messages sent one at a
// time. Whole buffers are accepted too, but do not count.
class CountingPort : public IMidiOutputPort
{
public:
    bool LockPort() override { return true; }
    bool UnlockPort() override { return true; }
    bool SendMessageNow(const juce::MidiMessage& inMessage) override
    {
        mBytes += static_cast<size_t>(inMessage.getRawDataSize());
        return true;
    }
    bool SendMidiBuffer(const juce::MidiBuffer&) override { return true; }
    bool SendSoftDisconnect() override { return true; }
    bool CanSpeak() override { return true; }
    int32_t GetLockState() override { return 0; }
    size_t mBytes = 0;
};

// Opens ports by index only; a request by name gets null. It remembers the port it made so that
// the benchmark can read the byte count.
class CountingFactory : public IMidiOutputPortFactory
{
public:
    std::unique_ptr<IMidiOutputPort> OpenPortByName(const std::string&) override { return nullptr; }
    std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t) override
    {
        auto port = std::make_unique<CountingPort>();
        // Taken before ownership passes to the caller. The pointer is good only while the caller
        // keeps the port, and another open replaces it with the newer one.
        mPort = port.get();
        return port;
    }
    std::string GetOpenFailureMessage(const std::string&) override { return {}; }
    CountingPort* mPort = nullptr;
};

// A host without parameters: lookups find nothing, listeners are accepted and dropped, and -1 is
// reported as the automated parameter.
class Host : public IOutputMidiHost
{
public:
    const ParamInterface* FindParam(int32_t) override { return nullptr; }
    bool AddParamListener(int32_t, IParamListener&) override { return true; }
    void RemoveParamListener(int32_t, IParamListener&) override {}
    int32_t GetAutomatedParamId() override { return -1; }
};

// The lambda below captures the caller's pointer by reference and fills it when the manager asks
// for a factory. That variable must therefore outlive the manager, which is why both callers
// declare it first.
std::unique_ptr<OutputMidiManager> MakeManager(CountingFactory*& outFactory)
{
    OutputMidiManager::Options options;
    options.mMakeSharedPortFactory = [&outFactory](OutputMidiManager::StateListener)
    {
        auto factory = std::make_unique<CountingFactory>();
        outFactory = factory.get();
        return factory;
    };
    // The one device name has to match the midiname in the controller file of the second
    // benchmark.
    options.mListOutputDevices = [] { return OutputMidiManager::DeviceList{"Bench"}; };
    return std::make_unique<OutputMidiManager>(std::make_unique<Host>(), std::move(options));
}

void BM_AudioThreadPush(benchmark::State& ioState)
{
    CountingFactory* factory = nullptr;
    auto manager = MakeManager(factory);
    int32_t pushed = 0;
    for (auto _ : ioState)
    {
        benchmark::DoNotOptimize(
            manager->AddParameterPacketOnAudioMidiOutputQueue({kCutoff, 0, 0.5f, 0}));
        // Empties the ring after every 256 pushes, so that it does not keep filling and the timed
        // path stays that of a push with room left.
        if (++pushed == 256)
        {
            // Nothing wakes the output thread: this thread is the only consumer.
            ioState.PauseTiming();
            manager->DrainParameterRing();
            pushed = 0;
            ioState.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AudioThreadPush);

void BM_ParameterChangeToBytesAtThePort(benchmark::State& ioState)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "kv-bench-midi-output.prefmidi.xml";
    {
        // The inner block closes the stream, so the file is complete before it is loaded.
        std::ofstream out(file);
        out << R"(<rootnode><defaultcontroller name="Box"/><controller name="Box" midiname="Bench">
  <action param="Cutoff" type="set_value" version="2" itemid="3"/></controller></rootnode>)";
    }
    CountingFactory* factory = nullptr;
    auto manager = MakeManager(factory);
    // The resolver ignores the name it is given, so the file's "Cutoff" becomes kCutoff, the id
    // notified in the loop.
    manager->LoadMIDIControllersFile(file.string(), [](const std::string&) { return kCutoff; });
    // Removed before the check below, so the early return leaves no file behind.
    std::filesystem::remove(file);
    // The port is read through these pointers after the loop, and without one there would be no
    // bytes to time.
    if (factory == nullptr || factory->mPort == nullptr)
    {
        ioState.SkipWithError("no port opened");
        return;
    }
    std::vector<double> times;
    // Room for 1,048,576 samples, so up to that count storing a time does not reallocate between
    // measurements.
    times.reserve(1 << 20);
    float value = 0.0f;
    for (auto _ : ioState)
    {
        // Flips between 1 and 0, starting with 1, so every notification carries a changed value.
        value = value > 0.5f ? 0.0f : 1.0f;
        const auto start = std::chrono::steady_clock::now();
        manager->ParamChangedNotification(kCutoff, ParamValue(value), ChangeSource::kProgram);
        // Called directly instead of waiting for the timer to fire, so the measured time holds the
        // work of sending and not the timer's interval.
        manager->timerCallback();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    manager->stopTimer();
    // An empty vector has no last element to read.
    if (!times.empty())
    {
        std::sort(times.begin(), times.end());
        // The middle of the sorted times; with an even count it is the upper of the two middle
        // ones, such as index 2 of 4.
        ioState.counters["median_ns"] = times[times.size() / 2];
        ioState.counters["worst_ns"] = times.back();
    }
    // A total over all iterations of the run, not bytes per change. The manager is still alive
    // here, and with it the port.
    ioState.counters["bytes"] = static_cast<double>(factory->mPort->mBytes);
}
BENCHMARK(BM_ParameterChangeToBytesAtThePort);
} // namespace

// Written out instead of using BENCHMARK_MAIN so that the JUCE initialiser spans all the
// benchmarks and is destroyed after them.
int main(int argc, char** argv)
{
    // The send timer belongs to the message thread: this one.
    const juce::ScopedJuceInitialiser_GUI messages;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
