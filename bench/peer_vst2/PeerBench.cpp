// Side by side on one machine, in one run: our instrument against two peer instruments, a VST2
// plug-in and an LV2 plug-in, N staggered held notes (0 = idle, 1, 4, 8, 16), 10 s at 48 kHz in
// 128-sample blocks, CPU time of the process calls only (less the thread clock's own cost, which
// the header prints), median of interleaved runs. Each peer plays its default patch, without
// effects and with its own (the VST2 peer's reverb and distortion, the LV2 peer's chorus, delay
// and reverb); ours plays two sawtooths into a resonant filter, without effects and with reverb +
// delay + chorus, through its VST2 entry (the whole plug-in path) when --plugin is given, and
// through the engine library as well. The plug-in columns set those values over its start-up
// sound (poly-mod routed to oscillator 1 at zero depth, the amplifier decaying to a sustain of 1,
// the matrix on), the engine columns over the engine's defaults: the two are not the same patch.
//
//   kv-peer-vst2 --peer PATH/TO/PLUGIN.so [--lv2 URI] [--plugin PATH] [--processor PATH]
//                [--runs N] [--seconds S] [--voices N,N...] [--only COLUMN]
//                [--startup vst2|lv2|plug-in]
//
// --voices and --only narrow the table for profiling one case (COLUMN is a heading of the
// table: engine, eng+fx, plug-in, plug+fx, vst2, vst2+fx, lv2, lv2+fx).
//
// --startup vst2|lv2|plug-in times nothing else: what one instance of that instrument costs to
// bring up to its first block returned, in this fresh process (the first instance, module load
// included) and then one more while four others are alive (a later instance): process CPU time
// (plug-ins start threads of their own), wall time and the resident size it added, at the first
// block and again after a 0.3 s settle for work handed to other threads. Run it in a new process
// per figure. The LV2 figures include the LV2 world's scan, which a host does once.
//
// The Debian peers scripts/setup installs: --peer /usr/lib/vst/amsynth_vst.so and
// --lv2 http://synthv1.sourceforge.net/lv2. Our plug-in's VST2 entry:
// --plugin build/default/kelvane/kelvane_vst3.vst3/Contents/x86_64-linux/kelvane_vst3.so.
// Every instrument gets an untimed pre-roll; the LV2 peer's scheduled work (it rebuilds its wave
// tables off the audio thread) runs between the timed calls, as a host's worker would.
#include "bench/peer_vst2/Lv2Peer.h"
#include "bench/peer_vst2/Vst2Peer.h"
#include "bench/voice_speed/KelvaneWorkload.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/ResidentMemory.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Talvesk;

namespace
{
constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 128;
constexpr int kPreRollBlocks = 40;

double Median(std::vector<double> inValues)
{
    std::sort(inValues.begin(), inValues.end());
    const size_t n = inValues.size();
    return n % 2 == 1 ? inValues[n / 2] : 0.5 * (inValues[n / 2 - 1] + inValues[n / 2]);
}

// One instrument behind the common calls of the timing loop.
struct Instrument
{
    std::function<void(const std::vector<uint8_t>&, float* const*)> process;
    std::function<void()> between; // untimed, after every block
    int32_t outputs = 2;
};

// Our parameters by their host-visible titles (the VST2 entry names parameters by title).
const std::vector<std::pair<std::string, std::string>> kTitles = {
    {"KelvaneVCO_SawOn1", "Osc 1 Saw"},       {"KelvaneVCO_Osc1Level", "Osc 1 Level"},
    {"KelvaneVCO_Freq1", "Osc 1 Transpose"},  {"KelvaneVCO_SawOn2", "Osc 2 Saw"},
    {"KelvaneVCO_Osc2Level", "Osc 2 Level"},  {"KelvaneVCO_Freq2", "Osc 2 Transpose"},
    {"KelvaneVCF_Freq", "Cutoff"},            {"KelvaneVCF_Res", "Resonance"},
    {"VCA_KelvaneADSR_Sustain", "Amp Env Sustain"},
    {"VCA_KelvaneADSR_Release", "Amp Env Release"},
    {"PlayMode", "Play Mode"},                {"Synth_Master_Volume", "Master Volume"},
    {"MasterTuneFactor", "Master Tune"},      {"FX_Enable", "Effects On"},
    {"FX1_ModuleType", "FX1 Type"},           {"FX2_ModuleType", "FX2 Type"},
    {"FX3_ModuleType", "FX3 Type"},
};

// The same note plan as the engine workload: one more note every stagger seconds.
double TimeInstrument(Instrument& ioInstrument, uint32_t inVoices, double inSeconds,
                      double inStagger, float& outPeak)
{
    static constexpr std::array<uint8_t, 16> kNotes = {48, 52, 55, 59, 60, 64, 67, 71,
                                                       72, 76, 79, 83, 84, 88, 91, 95};
    const auto outputs = static_cast<size_t>(std::max<int32_t>(ioInstrument.outputs, 2));
    // Channels at 64-byte boundaries, as hosts give them: the cost of a copy or clear into them
    // then does not move with where the heap happens to place the buffers.
    constexpr size_t kAlignFloats = 16;
    std::vector<float> storage(outputs * kBlock + kAlignFloats);
    const auto misalignment = reinterpret_cast<std::uintptr_t>(storage.data()) % 64;
    float* const aligned =
        storage.data() + (misalignment == 0 ? 0 : (64 - misalignment) / sizeof(float));
    std::vector<float*> channels;
    for (size_t c = 0; c < outputs; ++c)
        channels.push_back(aligned + c * kBlock);
    for (int b = 0; b < kPreRollBlocks; ++b)
    {
        ioInstrument.process({}, channels.data());
        if (ioInstrument.between)
            ioInstrument.between();
    }
    if (ioInstrument.between)
    {
        // Work a peer handed to a thread of its own finishes before timing starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ioInstrument.between();
    }
    const auto total = static_cast<uint64_t>(inSeconds * static_cast<double>(kRate));
    const auto staggerFrames = static_cast<uint64_t>(inStagger * static_cast<double>(kRate));
    uint32_t started = 0;
    double cpu = 0.0;
    uint64_t calls = 0;
    std::vector<uint8_t> notes;
    for (uint64_t frame = 0; frame < total; frame += kBlock)
    {
        notes.clear();
        while (started < inVoices && started < kNotes.size() &&
               started * staggerFrames < frame + kBlock)
            notes.push_back(kNotes[started++]);
        const double t0 = Bench::ThreadSeconds();
        ioInstrument.process(notes, channels.data());
        cpu += Bench::ThreadSeconds() - t0;
        ++calls;
        if (ioInstrument.between)
            ioInstrument.between();
        for (int32_t i = 0; i < kBlock; ++i)
            outPeak = std::max(outPeak, std::fabs(channels[0][i]));
    }
    return Bench::WithoutTimerOverhead(cpu, calls);
}

double TimeVst2(const std::string& inPath, bool inEffects, bool inOurs, uint32_t inVoices,
                double inSeconds, float& outPeak)
{
    Bench::Vst2Peer peer(inPath, kRate, kBlock);
    if (inOurs)
    {
        for (const auto& [name, value] : Bench::PatchValues(inEffects))
            for (const auto& [engineName, title] : kTitles)
                if (engineName == name)
                    peer.SetParameterByName(title, value);
    }
    else if (inEffects)
    {
        peer.SetParameterByName("reverb_wet", 0.3f);
        peer.SetParameterByName("distortion_crunch", 0.3f);
    }
    Instrument instrument{[&](const std::vector<uint8_t>& inNotes, float* const* outChannels)
                          { peer.Process(inNotes, outChannels); },
                          {}, peer.GetNumOutputs()};
    return TimeInstrument(instrument, inVoices, inSeconds, 0.05, outPeak);
}

double TimeLv2(const std::string& inUri, bool inEffects, uint32_t inVoices, double inSeconds,
               float& outPeak)
{
    Bench::Lv2Peer peer(inUri, kRate, kBlock);
    if (inEffects)
        for (const char* wet : {"CHO1_WET", "DEL1_WET", "REV1_WET"})
            peer.SetControl(wet, 0.3f);
    Instrument instrument{[&](const std::vector<uint8_t>& inNotes, float* const* outChannels)
                          { peer.Process(inNotes, outChannels); },
                          [&] { peer.RunPendingWork(); }, peer.GetNumOutputs()};
    return TimeInstrument(instrument, inVoices, inSeconds, 0.05, outPeak);
}

std::string Ratio(double inOurs, double inPeer)
{
    if (!(inPeer > 0.0))
        return "-";
    char text[32];
    std::snprintf(text, sizeof(text), "%.2fx", inOurs / inPeer);
    return text;
}
double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// inMake brings one instance up to its first block returned and hands it back, kept alive.
int RunStartup(const std::string& inName, const std::function<std::shared_ptr<void>()>& inMake)
{
    std::vector<std::shared_ptr<void>> alive;
    const auto measure = [&](const char* inLabel)
    {
        const double cpu0 = ProcessSeconds();
        const double wall0 = WallSeconds();
        const double mib0 = Test::ResidentMiB();
        alive.push_back(inMake());
        const double cpu1 = ProcessSeconds();
        const double wall1 = WallSeconds();
        const double mib1 = Test::ResidentMiB();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double cpu2 = ProcessSeconds();
        const double mib2 = Test::ResidentMiB();
        std::printf("%s %s: first block %.2f ms CPU, %.2f ms wall, %.2f MiB; settled %.2f ms CPU, "
                    "%.2f MiB\n",
                    inName.c_str(), inLabel, 1000.0 * (cpu1 - cpu0), 1000.0 * (wall1 - wall0),
                    mib1 - mib0, 1000.0 * (cpu2 - cpu0), mib2 - mib0);
    };
    measure("first");
    for (int i = 0; i < 4; ++i)
        alive.push_back(inMake());
    measure("later");
    return 0;
}

// One instance of Peer (made from inSource: a path or a URI) per call, up to its first block.
template <typename Peer>
int RunPeerStartup(const std::string& inName, const std::string& inSource)
{
    return RunStartup(inName,
                      [&]() -> std::shared_ptr<void>
                      {
                          auto peer = std::make_shared<Peer>(inSource, kRate, kBlock);
                          const auto outputs =
                              static_cast<size_t>(std::max<int32_t>(peer->GetNumOutputs(), 2));
                          std::vector<std::vector<float>> buffers(outputs,
                                                                  std::vector<float>(kBlock));
                          std::vector<float*> channels;
                          for (auto& b : buffers)
                              channels.push_back(b.data());
                          peer->Process({}, channels.data());
                          return peer;
                      });
}
} // namespace

int main(int argc, char** argv)
{
    std::string peerPath;
    std::string lv2Uri;
    std::string pluginPath;
    std::string processor = BuildPaths::kProcessorLibrary;
    int runs = 5;
    double seconds = 10.0;
    bool usage = false;
    std::vector<uint32_t> voiceCounts = {0u, 1u, 4u, 8u, 16u};
    std::string only;
    std::string startup;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--peer" && i + 1 < argc)
            peerPath = argv[++i];
        else if (a == "--lv2" && i + 1 < argc)
            lv2Uri = argv[++i];
        else if (a == "--plugin" && i + 1 < argc)
            pluginPath = argv[++i];
        else if (a == "--processor" && i + 1 < argc)
            processor = argv[++i];
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::max(0.5, std::atof(argv[++i]));
        else if (a == "--voices" && i + 1 < argc)
        {
            voiceCounts = Bench::ParseVoiceCounts(argv[++i]);
            usage = usage || voiceCounts.empty();
        }
        else if (a == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--startup" && i + 1 < argc)
            startup = argv[++i];
        else
            usage = true;
    }
    if (!startup.empty())
    {
        try
        {
            if (startup == "vst2" || startup == "plug-in")
            {
                const std::string path = startup == "vst2" ? peerPath : pluginPath;
                if (path.empty())
                    throw std::runtime_error("--startup " + startup + " needs its plug-in's path");
                return RunPeerStartup<Bench::Vst2Peer>(startup, path);
            }
            if (startup == "lv2" && !lv2Uri.empty())
                return RunPeerStartup<Bench::Lv2Peer>(startup, lv2Uri);
            usage = true;
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "kv-peer-vst2: %s\n", e.what());
            return 1;
        }
    }
    if (usage || peerPath.empty() || processor.empty())
    {
        std::fprintf(stderr, "usage: kv-peer-vst2 --peer PLUGIN.so [--lv2 URI] [--plugin OURS.so] "
                             "[--processor PATH] [--runs N] [--seconds S] [--voices N,N...] "
                             "[--only COLUMN] [--startup vst2|lv2|plug-in]\n");
        return 2;
    }
    try
    {
        ProcessorHarness::ProcessorLibrary library(processor);
        std::printf("VST2 peer: %s\nLV2 peer: %s\nplug-in: %s\nengine: %s\n%d runs of %.1f s, "
                    "48 kHz, 128-sample blocks, CPU ms per audio second (median; the thread clock's "
                    "own %.3f us a block taken off)\n\n",
                    peerPath.c_str(), lv2Uri.empty() ? "-" : lv2Uri.c_str(),
                    pluginPath.empty() ? "-" : pluginPath.c_str(), processor.c_str(), runs,
                    seconds, 1e6 * Bench::TimerOverheadSeconds());
        static constexpr std::array<const char*, 8> kColumns = {
            "engine", "eng+fx", "plug-in", "plug+fx", "vst2", "vst2+fx", "lv2", "lv2+fx"};
        if (!only.empty() && std::find(kColumns.begin(), kColumns.end(), only) == kColumns.end())
        {
            std::fprintf(stderr, "kv-peer-vst2: no column %s\n", only.c_str());
            return 2;
        }
        const auto wanted = [&](size_t inColumn)
        { return only.empty() || only == kColumns[inColumn]; };
        std::printf("%-6s %8s %8s %8s %8s %8s %8s %8s %8s\n", "voices", kColumns[0], kColumns[1],
                    kColumns[2], kColumns[3], kColumns[4], kColumns[5], kColumns[6], kColumns[7]);
        struct Row
        {
            uint32_t voices;
            double engine, engineFx, plugin, pluginFx, vst2, vst2Fx, lv2, lv2Fx;
            float vst2Peak, lv2Peak;
        };
        std::vector<Row> rows;
        for (const uint32_t voices : voiceCounts)
        {
            std::array<std::vector<double>, 8> t;
            float vst2Peak = 0.0f;
            float lv2Peak = 0.0f;
            float ourPeak = 0.0f;
            const auto perSecond = [&](double inCpu) { return 1000.0 * inCpu / seconds; };
            for (int r = 0; r < runs; ++r)
            {
                if (wanted(0))
                    t[0].push_back(
                        perSecond(Bench::TimeEngine(library, {kRate, voices, false, seconds})));
                if (wanted(1))
                    t[1].push_back(
                        perSecond(Bench::TimeEngine(library, {kRate, voices, true, seconds})));
                if (!pluginPath.empty())
                {
                    if (wanted(2))
                        t[2].push_back(
                            perSecond(TimeVst2(pluginPath, false, true, voices, seconds, ourPeak)));
                    if (wanted(3))
                        t[3].push_back(
                            perSecond(TimeVst2(pluginPath, true, true, voices, seconds, ourPeak)));
                }
                if (wanted(4))
                    t[4].push_back(
                        perSecond(TimeVst2(peerPath, false, false, voices, seconds, vst2Peak)));
                if (wanted(5))
                    t[5].push_back(
                        perSecond(TimeVst2(peerPath, true, false, voices, seconds, vst2Peak)));
                if (!lv2Uri.empty())
                {
                    if (wanted(6))
                        t[6].push_back(perSecond(TimeLv2(lv2Uri, false, voices, seconds, lv2Peak)));
                    if (wanted(7))
                        t[7].push_back(perSecond(TimeLv2(lv2Uri, true, voices, seconds, lv2Peak)));
                }
            }
            const auto median = [](const std::vector<double>& inValues)
            { return inValues.empty() ? 0.0 : Median(inValues); };
            Row row{voices,          median(t[0]), median(t[1]), median(t[2]),
                    median(t[3]),    median(t[4]), median(t[5]), median(t[6]),
                    median(t[7]),    vst2Peak,     lv2Peak};
            rows.push_back(row);
            std::printf("%-6s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n",
                        voices == 0 ? "idle" : std::to_string(voices).c_str(), row.engine,
                        row.engineFx, row.plugin, row.pluginFx, row.vst2, row.vst2Fx, row.lv2,
                        row.lv2Fx);
        }
        // Ours (the plug-in when timed, else the engine) over each peer, as the table.
        std::printf("\n%-6s %-24s %-24s %s\n", "voices", "ours / vst2 / lv2",
                    "ours+fx / vst2+fx / lv2+fx", "peer peaks (vst2, lv2)");
        for (const Row& row : rows)
        {
            const double ours = pluginPath.empty() ? row.engine : row.plugin;
            const double oursFx = pluginPath.empty() ? row.engineFx : row.pluginFx;
            const std::string plain = Ratio(ours, row.vst2) + " / " + Ratio(ours, row.lv2);
            const std::string effects =
                Ratio(oursFx, row.vst2Fx) + " / " + Ratio(oursFx, row.lv2Fx);
            const auto db = [](float inPeak)
            { return inPeak > 0.0f ? 20.0 * static_cast<double>(std::log10(inPeak)) : -999.0; };
            std::printf("%-6s %-24s %-24s %.1f dB, %.1f dB\n",
                        row.voices == 0 ? "idle" : std::to_string(row.voices).c_str(),
                        plain.c_str(), effects.c_str(), db(row.vst2Peak), db(row.lv2Peak));
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kv-peer-vst2: %s\n", e.what());
        return 1;
    }
    return 0;
}
