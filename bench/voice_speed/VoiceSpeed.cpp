// Real-time cost of the engine by voice count, sample rate and effects: CPU milliseconds per
// second of audio (median of several interleaved runs) for 0 (idle), 1, 4, 8 and 16 voices at
// 44.1, 48 and 96 kHz, effects off and with reverb + delay + chorus, with the straight line
// through the voice counts (slope: cost per sounding voice; intercept: the idle engine).
//
//   kv-voice-speed [--processor PATH]... [--runs N] [--seconds S] [--voices N,N...]
//                  [--rate HZ] [--fx off|on] [--fx1 TYPE] [--set NAME=VALUE]... [--startup]
//
// --voices, --rate and --fx narrow the table (for profiling one case); the line through the
// voice counts needs at least two of them. --fx1 puts effect type TYPE (1..16) alone in slot 1
// for the rows with effects. --set gives a parameter of the patch another normalised value
// (e.g. --set KelvaneVCF_Res=1 for a filter at its resonance limit). --startup plays the patch
// over the plug-in's start-up sound, as the peer bench's plug-in columns do (poly-mod routed to
// oscillator 1 at zero depth, the modulation matrix on), instead of over the engine's defaults.
//
// Several --processor libraries are measured in the same run, their runs interleaved, so that a
// before/after comparison shares the machine's state; the first one is the reference of the
// ratio column.
//
// --digest times nothing: each case runs once per library with its notes released after 60 %
// of the run, and a digest of the output's bits is printed (with, for a library that differs
// from the first, the peak difference and when the first differing sample falls), so a change
// meant to keep the sound bit for bit is checked against the library built before it (and one
// meant to change it from an event on, against the event's time). The cases: no effects, the three
// effects, and every effect type alone in slot 1 (or the --fx1 type alone), each slot half wet.
// The engine seed is fixed (TALVESK_ENGINE_SEED, 1 unless set) so that runs can agree at all.
#include "bench/voice_speed/KelvaneWorkload.h"
#include "testsupport/BuildPaths.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

using namespace Talvesk;

namespace
{
double Median(std::vector<double> inValues)
{
    std::sort(inValues.begin(), inValues.end());
    const size_t n = inValues.size();
    return n % 2 == 1 ? inValues[n / 2] : 0.5 * (inValues[n / 2 - 1] + inValues[n / 2]);
}

// Least squares y = a + b x.
std::pair<double, double> Line(const std::vector<double>& inX, const std::vector<double>& inY)
{
    const double n = static_cast<double>(inX.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < inX.size(); ++i)
    {
        sx += inX[i];
        sy += inY[i];
        sxx += inX[i] * inX[i];
        sxy += inX[i] * inY[i];
    }
    const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return {(sy - b * sx) / n, b};
}

// One line per case: the digest of every library's output; false when any library differs
// from the first. A library that differs also gets the peak of its difference from the first
// library's output, in dB relative to that output's peak.
bool PrintDigests(const std::vector<std::unique_ptr<ProcessorHarness::ProcessorLibrary>>& inLibs,
                  const std::vector<float>& inRates, const std::vector<uint32_t>& inVoices,
                  int32_t inSlot1Type, double inSeconds,
                  const std::vector<std::pair<std::string, float>>& inOverrides, bool inStartup)
{
    // -2: no effects, -1: the three effects, else that type alone in slot 1.
    std::vector<int32_t> cases = {-2, -1};
    if (inSlot1Type >= 0)
        cases.push_back(inSlot1Type);
    else
        for (int32_t type = 1; type <= 16; ++type)
            cases.push_back(type);
    setenv("TALVESK_ENGINE_SEED", "1", 0);
    bool same = true;
    for (const float rate : inRates)
        for (const int32_t fx : cases)
            for (const uint32_t voices : inVoices)
            {
                std::printf("%-8.0f fx %-3s %2uv", static_cast<double>(rate),
                            fx == -2   ? "off"
                            : fx == -1 ? "on"
                                       : std::to_string(fx).c_str(),
                            voices);
                uint64_t first = 0;
                std::vector<float> reference;
                std::string differences;
                for (size_t l = 0; l < inLibs.size(); ++l)
                {
                    std::vector<float> output;
                    uint64_t value = 0xcbf29ce484222325ull;
                    Bench::Workload work{rate, voices, fx != -2, inSeconds};
                    work.slot1Type = fx >= 0 ? fx : -1;
                    work.digest = &value;
                    work.capture = &output;
                    work.releaseAfter = 0.6 * inSeconds;
                    work.slotWet = 0.5f;
                    work.overrides = inOverrides;
                    work.startupSound = inStartup;
                    Bench::TimeEngine(*inLibs[l], work);
                    if (l == 0)
                    {
                        first = value;
                        reference = std::move(output);
                    }
                    else if (value != first)
                    {
                        double peak = 0.0;
                        double worst = 0.0;
                        size_t firstDifference = reference.size();
                        for (size_t i = 0; i < reference.size() && i < output.size(); ++i)
                        {
                            peak = std::max(peak, std::fabs(static_cast<double>(reference[i])));
                            worst = std::max(worst, std::fabs(static_cast<double>(output[i]) -
                                                              static_cast<double>(reference[i])));
                            if (firstDifference == reference.size() &&
                                std::bit_cast<uint32_t>(output[i]) !=
                                    std::bit_cast<uint32_t>(reference[i]))
                                firstDifference = i;
                        }
                        // The capture holds both channels, so a sample index is twice a frame.
                        char text[96];
                        std::snprintf(
                            text, sizeof(text), " lib%zu %.1f dB from %.3f s", l,
                            20.0 * std::log10(std::max(worst, 1e-300) / std::max(peak, 1e-300)),
                            static_cast<double>(firstDifference) / 2.0 / static_cast<double>(rate));
                        differences += output.size() == reference.size() ? text : " lengths differ";
                    }
                    same = same && value == first;
                    std::printf(" %016llx", static_cast<unsigned long long>(value));
                }
                std::printf("%s\n", differences.c_str());
            }
    std::printf(same ? "all libraries agree\n" : "LIBRARIES DIFFER\n");
    return same;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> paths;
    int runs = 5;
    double seconds = 10.0;
    std::vector<uint32_t> voiceCounts = {0, 1, 4, 8, 16};
    std::vector<float> rates = {44100.0f, 48000.0f, 96000.0f};
    std::vector<bool> effectModes = {false, true};
    int32_t slot1Type = -1;
    bool digest = false;
    bool startup = false;
    std::vector<std::pair<std::string, float>> overrides;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--processor" && i + 1 < argc)
            paths.emplace_back(argv[++i]);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::max(0.5, std::atof(argv[++i]));
        else if (a == "--voices" && i + 1 < argc)
        {
            voiceCounts = Bench::ParseVoiceCounts(argv[++i]);
        }
        else if (a == "--rate" && i + 1 < argc)
            rates = {static_cast<float>(std::atof(argv[++i]))};
        else if (a == "--fx" && i + 1 < argc)
            effectModes = {std::string(argv[++i]) == "on"};
        else if (a == "--fx1" && i + 1 < argc)
            slot1Type = std::clamp(std::atoi(argv[++i]), 0, 16);
        else if (a == "--digest")
            digest = true;
        else if (a == "--startup")
            startup = true;
        else if (a == "--set" && i + 1 < argc && std::string(argv[i + 1]).find('=') != 0 &&
                 std::string(argv[i + 1]).find('=') != std::string::npos)
        {
            const std::string setting = argv[++i];
            const size_t equals = setting.find('=');
            overrides.emplace_back(setting.substr(0, equals),
                                   static_cast<float>(std::atof(setting.c_str() + equals + 1)));
        }
        else
        {
            std::fprintf(stderr, "usage: kv-voice-speed [--processor PATH]... [--runs N] "
                                 "[--seconds S] [--voices N,N...] [--rate HZ] [--fx off|on] "
                                 "[--fx1 TYPE] [--set NAME=VALUE]... [--startup] "
                                 "[--digest]\n");
            return 2;
        }
    }
    if (paths.empty())
        paths.emplace_back(BuildPaths::kProcessorLibrary);
    if (voiceCounts.empty() || rates.front() < 8000.0f)
    {
        std::fprintf(stderr, "kv-voice-speed: no voice counts or a bad rate\n");
        return 2;
    }
    try
    {
        std::vector<std::unique_ptr<ProcessorHarness::ProcessorLibrary>> libraries;
        for (const std::string& p : paths)
            libraries.push_back(std::make_unique<ProcessorHarness::ProcessorLibrary>(p));
        for (size_t l = 0; l < paths.size(); ++l)
            std::printf("library %zu: %s\n", l, paths[l].c_str());
        if (digest)
            return PrintDigests(libraries, rates, voiceCounts, slot1Type, seconds, overrides,
                                startup)
                       ? 0
                       : 1;
        std::printf("%d runs of %.1f s each in the engine's own blocks, CPU ms per audio second "
                    "(median; the thread clock's own %.3f us a block taken off)\n\n",
                    runs, seconds, 1e6 * Bench::TimerOverheadSeconds());

        std::printf("%-8s %-4s %-4s", "rate", "fx", "lib");
        for (uint32_t v : voiceCounts)
            std::printf(" %8s", v == 0 ? "idle" : (std::to_string(v) + "v").c_str());
        std::printf(" %9s %9s %7s\n", "slope/v", "intercept", "x lib0");
        for (const float rate : rates)
        {
            for (const bool effects : effectModes)
            {
                std::vector<std::vector<double>> cost(libraries.size());
                for (const uint32_t voices : voiceCounts)
                {
                    std::vector<std::vector<double>> samples(libraries.size());
                    for (int r = 0; r < runs; ++r)
                        for (size_t l = 0; l < libraries.size(); ++l)
                        {
                            Bench::Workload work{rate, voices, effects, seconds};
                            if (effects)
                                work.slot1Type = slot1Type;
                            work.overrides = overrides;
                            work.startupSound = startup;
                            samples[l].push_back(1000.0 * Bench::TimeEngine(*libraries[l], work) /
                                                 seconds);
                        }
                    for (size_t l = 0; l < libraries.size(); ++l)
                        cost[l].push_back(Median(samples[l]));
                }
                for (size_t l = 0; l < libraries.size(); ++l)
                {
                    std::printf("%-8.0f %-4s %-4zu", static_cast<double>(rate),
                                effects ? "on" : "off", l);
                    for (double c : cost[l])
                        std::printf(" %8.2f", c);
                    std::vector<double> x(voiceCounts.begin(), voiceCounts.end());
                    if (x.size() >= 2)
                    {
                        const auto [a, b] = Line(x, cost[l]);
                        std::printf(" %9.3f %9.2f", b, a);
                    }
                    else
                        std::printf(" %9s %9s", "-", "-");
                    std::printf(" %7.2f\n", cost[l].back() / cost[0].back());
                }
            }
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kv-voice-speed: %s\n", e.what());
        return 1;
    }
    return 0;
}
