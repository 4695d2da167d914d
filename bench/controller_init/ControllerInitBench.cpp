// initialize of the real bundle. The data root is a fresh temporary folder whose shared folder
// holds the engine library, so nothing of the machine's own data is read or written.
#include "testsupport/BuildPaths.h"
#include "testsupport/wrapper/BenchInitialize.h"
#include "tools/vst3host/HostModule.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using Talvesk::Test::BenchHostApplication;
using Talvesk::Test::TimeInitialize;

struct Environment
{
    Environment()
    {
        mRoot = std::filesystem::temp_directory_path() /
                ("kv-bench-init-" + std::to_string(::getpid()));
        const auto shared = mRoot / "Talvesk" / "Shared" / "x64";
        std::filesystem::create_directories(shared);
        std::filesystem::create_symlink(BuildPaths::kProcessorLibrary,
                                        shared / "libkelvaneProcessor.so");
        ::setenv("TALVESK_PROGRAMDATA", mRoot.c_str(), 1);
        std::string error;
        mModule = Talvesk::Vst3Host::CHostModule::Load(BuildPaths::kKelvaneBundle, error);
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
    std::unique_ptr<Talvesk::Vst3Host::CHostModule> mModule;
    BenchHostApplication mHost;
};

Environment& GetEnvironment()
{
    static Environment environment;
    return environment;
}

void InitializeOnce(benchmark::State& ioState, bool inTerminate)
{
    Environment& environment = GetEnvironment();
    TimeInitialize(ioState, environment.mModule.get(), environment.mHost, inTerminate);
}

// The first instance of the process: the description is read here.
void BM_FirstInitialize(benchmark::State& ioState)
{
    for (auto _ : ioState)
        InitializeOnce(ioState, true);
}
BENCHMARK(BM_FirstInitialize)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every later instance.
void BM_Initialize(benchmark::State& ioState)
{
    for (auto _ : ioState)
        InitializeOnce(ioState, true);
}
BENCHMARK(BM_Initialize)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
