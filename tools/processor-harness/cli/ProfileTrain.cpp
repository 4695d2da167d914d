// Plays the speed benchmarks' workloads through one processor library: the training run of the
// engine's profile-guided build (cmake/ProfileGuided.cmake). One voice with the three effects at
// 48 kHz, the case the plug-in's cost is judged by, runs longest; every other rate, voice count
// and effect case runs briefly, so that none of their paths counts as never taken.
//   kv-profile-train --processor PATH
#include "basictools/platform/Platform.h"
#include "bench/voice_speed/KelvaneWorkload.h"

#include <sys/personality.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    using namespace Talvesk;
    if (argc != 3 || std::string(argv[1]) != "--processor")
    {
        std::fprintf(stderr, "usage: kv-profile-train --processor PATH\n");
        return 2;
    }
    struct Case
    {
        float rate;
        uint32_t voices;
        bool effects;
        bool startupSound;
        double seconds;
        double releaseAfter;
    };
    static constexpr Case kCases[] = {
        {48000.0f, 1, true, true, 20.0, 0.0},   {48000.0f, 1, false, true, 5.0, 0.0},
        {48000.0f, 1, true, false, 5.0, 0.0},   {48000.0f, 1, false, false, 2.0, 0.0},
        {48000.0f, 0, true, true, 2.0, 0.0},    {48000.0f, 0, false, true, 2.0, 0.0},
        {48000.0f, 4, true, true, 2.0, 1.0},    {48000.0f, 8, false, false, 2.0, 0.0},
        {48000.0f, 16, false, false, 3.0, 0.0}, {48000.0f, 16, true, true, 2.0, 1.0},
        {44100.0f, 1, true, true, 2.0, 1.0},    {44100.0f, 16, false, false, 1.0, 0.0},
        {96000.0f, 1, true, true, 2.0, 1.0},    {96000.0f, 16, false, false, 1.0, 0.0},
    };
    // Some counters keep pointer values (for their alignment): the run starts again once without
    // address randomisation where the system allows it, so that they come out the same too.
    const int persona = personality(0xffffffff);
    if (persona != -1 && (persona & ADDR_NO_RANDOMIZE) == 0 &&
        personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE) != -1)
        execv("/proc/self/exe", argv);
    // One seed for every engine's random sources: the same counts from every run, so that only
    // the objects whose code changed compile again.
    const Platform::ScopedEnvironmentVariable seed("TALVESK_ENGINE_SEED", "7");
    try
    {
        const ProcessorHarness::ProcessorLibrary library(
            std::filesystem::absolute(argv[2]).string());
        for (const Case& c : kCases)
        {
            Bench::Workload work;
            work.rate = c.rate;
            work.voices = c.voices;
            work.effects = c.effects;
            work.startupSound = c.startupSound;
            work.seconds = c.seconds;
            work.releaseAfter = c.releaseAfter;
            Bench::TimeEngine(library, work);
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kv-profile-train: %s\n", e.what());
        return 1;
    }
    return 0;
}
