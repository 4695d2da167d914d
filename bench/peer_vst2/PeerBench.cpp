// Side by side on one machine, in one run: a peer instrument's VST2 plug-in against our engine,
// N staggered held notes (0 = idle, 1, 4, 8, 16), 10 s at 48 kHz in 128-sample blocks, CPU time
// of the process calls only, median of interleaved runs. The peer plays its default patch; our
// engine plays two sawtooths into a resonant filter, with and without reverb + delay + chorus.
//
//   kv-peer-vst2 --peer PATH/TO/PLUGIN.so [--processor PATH] [--runs N] [--seconds S]
//
// The Debian peer scripts/setup installs: --peer /usr/lib/vst/amsynth_vst.so. Our own plug-in
// through its VST2 entry (the whole plug-in path, not only the engine) is a peer too:
// --peer build/default/kelvane/kelvane_vst3.vst3/Contents/x86_64-linux/kelvane_vst3.so.
#include "bench/peer_vst2/Vst2Peer.h"
#include "bench/voice_speed/KelvaneWorkload.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

using namespace Talvesk;

namespace
{
constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 128;

double Median(std::vector<double> inValues)
{
    std::sort(inValues.begin(), inValues.end());
    const size_t n = inValues.size();
    return n % 2 == 1 ? inValues[n / 2] : 0.5 * (inValues[n / 2 - 1] + inValues[n / 2]);
}

// The same note plan as the engine workload: one more note every stagger seconds.
double TimePeer(const std::string& inPath, uint32_t inVoices, double inSeconds, double inStagger,
                float& outPeak)
{
    static constexpr std::array<uint8_t, 16> kNotes = {48, 52, 55, 59, 60, 64, 67, 71,
                                                       72, 76, 79, 83, 84, 88, 91, 95};
    Bench::Vst2Peer peer(inPath, kRate, kBlock);
    const auto outputs = static_cast<size_t>(std::max<int32_t>(peer.GetNumOutputs(), 2));
    std::vector<std::vector<float>> buffers(outputs, std::vector<float>(kBlock));
    std::vector<float*> channels;
    for (auto& b : buffers)
        channels.push_back(b.data());
    const auto total = static_cast<uint64_t>(inSeconds * static_cast<double>(kRate));
    const auto staggerFrames = static_cast<uint64_t>(inStagger * static_cast<double>(kRate));
    uint32_t started = 0;
    double cpu = 0.0;
    std::vector<uint8_t> notes;
    for (uint64_t frame = 0; frame < total; frame += kBlock)
    {
        notes.clear();
        while (started < inVoices && started < kNotes.size() &&
               started * staggerFrames < frame + kBlock)
            notes.push_back(kNotes[started++]);
        const double t0 = Bench::ThreadSeconds();
        peer.Process(notes, channels.data());
        cpu += Bench::ThreadSeconds() - t0;
        for (const float v : buffers[0])
            outPeak = std::max(outPeak, std::fabs(v));
    }
    return cpu;
}
} // namespace

int main(int argc, char** argv)
{
    std::string peerPath;
    std::string processor;
#ifdef KV_DEFAULT_PROCESSOR_LIBRARY
    processor = KV_DEFAULT_PROCESSOR_LIBRARY;
#endif
    int runs = 5;
    double seconds = 10.0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--peer" && i + 1 < argc)
            peerPath = argv[++i];
        else if (a == "--processor" && i + 1 < argc)
            processor = argv[++i];
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::max(0.5, std::atof(argv[++i]));
        else
            peerPath.clear(), i = argc;
    }
    if (peerPath.empty() || processor.empty())
    {
        std::fprintf(stderr, "usage: kv-peer-vst2 --peer PLUGIN.so [--processor PATH] [--runs N] "
                             "[--seconds S]\n");
        return 2;
    }
    try
    {
        ProcessorHarness::ProcessorLibrary library(processor);
        std::printf("peer: %s\nengine: %s\n%d runs of %.1f s, 48 kHz, 128-sample blocks, CPU ms "
                    "per audio second (median)\n\n",
                    peerPath.c_str(), processor.c_str(), runs, seconds);
        std::printf("%-6s %9s %11s %8s %11s %8s %10s\n", "voices", "peer", "engine+fx", "ratio",
                    "engine", "ratio", "peer peak");
        for (const uint32_t voices : {0u, 1u, 4u, 8u, 16u})
        {
            std::vector<double> peer, withFx, without;
            float peak = 0.0f; // proves the peer plays
            for (int r = 0; r < runs; ++r)
            {
                peer.push_back(1000.0 * TimePeer(peerPath, voices, seconds, 0.05, peak) / seconds);
                withFx.push_back(1000.0 *
                                 Bench::TimeEngine(library, {kRate, voices, true, seconds}) /
                                 seconds);
                without.push_back(1000.0 *
                                  Bench::TimeEngine(library, {kRate, voices, false, seconds}) /
                                  seconds);
            }
            const double p = Median(peer), f = Median(withFx), o = Median(without);
            std::printf("%-6s %9.2f %11.2f %8.2f %11.2f %8.2f %7.1f dB\n",
                        voices == 0 ? "idle" : std::to_string(voices).c_str(), p, f, f / p, o,
                        o / p, peak > 0.0f ? 20.0 * static_cast<double>(std::log10(peak)) : -999.0);
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kv-peer-vst2: %s\n", e.what());
        return 1;
    }
    return 0;
}
