// Resident memory of a host process driving the built bundle: rounds of instances created,
// played, saved, restored and released on eight threads at once, and one instance restoring
// saved states three thousand times. The counters give the resident size before and after and
// its growth; a flat figure means nothing accumulates per instance or per restore. The data
// root is a fresh temporary folder.
#include "testsupport/BuildPaths.h"
#include "testsupport/src/ResidentMemory.h"
#include "tools/vst3host/HostSession.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Talvesk::Vst3Host::CHostModule;
using Talvesk::Vst3Host::CHostSession;

constexpr const char* kInstrumentCidHex = "64626E47584F54454B4C563350726F63";

using ::Talvesk::Test::ResidentMiB;

struct Environment
{
    Environment()
    {
        mRoot = std::filesystem::temp_directory_path() /
                ("kv-bench-memory-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mRoot);
        ::setenv("TALVESK_PROGRAMDATA", mRoot.c_str(), 1);
        std::string error;
        mModule = CHostModule::Load(BuildPaths::kKelvaneBundle, error);
        if (!mModule)
            std::fprintf(stderr, "bundle not loaded: %s\n", error.c_str());
    }
    ~Environment()
    {
        mModule.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    std::filesystem::path mRoot;
    std::unique_ptr<CHostModule> mModule;
};

Environment& GetEnvironment()
{
    static Environment environment;
    return environment;
}

// One instance's life, as a host loading a project lives it.
bool LiveOnce(CHostModule& inModule, std::string& outState)
{
    std::string error;
    auto session = CHostSession::Create(inModule, kInstrumentCidHex, error);
    if (!session || !session->Start(48000.0, 512, false, error))
        return false;
    session->QueueMidi(0, 0x90, 60, 100);
    std::vector<float> left(512);
    std::vector<float> right(512);
    for (int b = 0; b < 8; ++b)
        session->Process(512, left.data(), right.data());
    session->Stop();
    if (!session->GetState(outState, error))
        return false;
    return session->SetState(outState, error);
}

// 8 threads x 6 instances per round; the resident size after the first round and after the
// last.
void BM_ParallelInstanceRounds(benchmark::State& ioState)
{
    Environment& environment = GetEnvironment();
    if (!environment.mModule)
    {
        ioState.SkipWithError("bundle not loaded");
        return;
    }
    const auto rounds = static_cast<int>(ioState.range(0));
    double afterFirst = 0.0;
    double afterLast = 0.0;
    bool failed = false;
    for (auto _ : ioState)
    {
        for (int round = 0; round < rounds; ++round)
        {
            std::vector<std::thread> threads;
            std::vector<char> ok(8, 1);
            for (size_t t = 0; t < 8; ++t)
                threads.emplace_back(
                    [&, t]
                    {
                        std::string state;
                        for (int i = 0; i < 6; ++i)
                            ok[t] = static_cast<char>(ok[t] && LiveOnce(*environment.mModule, state));
                    });
            for (std::thread& thread : threads)
                thread.join();
            for (const char value : ok)
                failed = failed || value == 0;
            (round == 0 ? afterFirst : afterLast) = ResidentMiB();
        }
    }
    if (failed)
        ioState.SkipWithError("an instance failed");
    ioState.counters["rss_first_round_mib"] = afterFirst;
    ioState.counters["rss_last_round_mib"] = afterLast;
    ioState.counters["growth_mib"] = afterLast - afterFirst;
}
BENCHMARK(BM_ParallelInstanceRounds)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

// One instance restoring three thousand saved states that differ, after a hundred.
void BM_HostStateRestores(benchmark::State& ioState)
{
    Environment& environment = GetEnvironment();
    if (!environment.mModule)
    {
        ioState.SkipWithError("bundle not loaded");
        return;
    }
    std::string error;
    auto session = CHostSession::Create(*environment.mModule, kInstrumentCidHex, error);
    if (!session)
    {
        ioState.SkipWithError("no instance");
        return;
    }
    std::vector<std::string> states;
    for (int i = 0; i < 16; ++i)
    {
        session->SetParameter(0, static_cast<double>(i) / 16.0);
        std::string state;
        if (!session->GetState(state, error))
        {
            ioState.SkipWithError("no state");
            return;
        }
        states.push_back(state);
    }
    const auto restores = static_cast<int>(ioState.range(0));
    double before = 0.0;
    double after = 0.0;
    bool failed = false;
    for (auto _ : ioState)
    {
        // The first hundred restores settle what is created once.
        for (int i = 0; i < 100; ++i)
            failed =
                !session->SetState(states[static_cast<size_t>(i) % states.size()], error) || failed;
        before = ResidentMiB();
        for (int i = 0; i < restores; ++i)
            failed = !session->SetState(states[static_cast<size_t>(i) % states.size()], error) ||
                     failed;
        after = ResidentMiB();
    }
    if (failed)
        ioState.SkipWithError(error.c_str());
    ioState.counters["rss_before_mib"] = before;
    ioState.counters["rss_after_mib"] = after;
    ioState.counters["growth_mib"] = after - before;
}
BENCHMARK(BM_HostStateRestores)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();
