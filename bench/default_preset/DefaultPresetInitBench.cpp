// initialize of the built bundle with the start-up default preset applied, against without:
// the data root is a fresh temporary folder that holds a copy of the factory library or none.
// The first initialize of the process (which reads the description) runs before either.
#include "testsupport/BuildPaths.h"
#include "testsupport/wrapper/BenchInitialize.h"
#include "tools/vst3host/HostModule.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using Talvesk::Test::BenchHostApplication;

struct Environment
{
    Environment()
    {
        mRoot = fs::temp_directory_path() / ("kv-bench-default-" + std::to_string(::getpid()));
        fs::create_directories(mRoot / "Talvesk");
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
        fs::remove_all(mRoot, ignored);
    }
    void UseLibrary(bool inWith)
    {
        const fs::path presets = mRoot / "Talvesk" / "Presets";
        std::error_code ignored;
        fs::remove_all(presets, ignored);
        if (inWith)
            fs::copy(BuildPaths::kKelvanePresets, presets, fs::copy_options::recursive);
        else
            fs::create_directories(presets);
    }
    fs::path mRoot;
    std::unique_ptr<Talvesk::Vst3Host::CHostModule> mModule;
    BenchHostApplication mHost;
};

Environment& GetEnvironment()
{
    static Environment environment;
    return environment;
}

bool InitializeOnce(benchmark::State& ioState)
{
    Environment& environment = GetEnvironment();
    return Talvesk::Test::TimeInitialize(ioState, environment.mModule.get(), environment.mHost,
                                         true);
}

void Run(benchmark::State& ioState, bool inWithLibrary)
{
    GetEnvironment().UseLibrary(inWithLibrary);
    for (auto _ : ioState)
        if (!InitializeOnce(ioState))
            break;
}

// Reads the description, so that the two measured cases compare like with like.
void BM_FirstInitialize(benchmark::State& ioState)
{
    Run(ioState, false);
}
BENCHMARK(BM_FirstInitialize)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_InitializeWithDefaultPreset(benchmark::State& ioState)
{
    Run(ioState, true);
}
BENCHMARK(BM_InitializeWithDefaultPreset)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_InitializeWithoutDefaultPreset(benchmark::State& ioState)
{
    Run(ioState, false);
}
BENCHMARK(BM_InitializeWithoutDefaultPreset)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
