// initialize of the built bundle with the start-up default preset applied, against without:
// the data root is a fresh temporary folder that holds a copy of the factory library or none.
// The first initialize of the process (which reads the description) runs before either.
#include "tools/vst3host/HostModule.h"

#include <base/source/fobject.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
using namespace Steinberg;
namespace fs = std::filesystem;

const TUID kInstrumentCid = {'d', 'b', 'n', 'G', 'X', 'O', 'T', 'E',
                             'K', 'L', 'V', '3', 'P', 'r', 'o', 'c'};

class BenchHost : public FObject, public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName(Vst::String128 outName) override
    {
        const char16_t name[] = u"Bench Host";
        std::memcpy(outName, name, sizeof(name));
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(TUID, TUID, void** outObj) override
    {
        *outObj = nullptr;
        return kNotImplemented;
    }
    OBJ_METHODS(BenchHost, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(Vst::IHostApplication)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)
};

struct Environment
{
    Environment()
    {
        mRoot = fs::temp_directory_path() / ("kv-bench-default-" + std::to_string(::getpid()));
        fs::create_directories(mRoot / "Talvesk");
        ::setenv("TALVESK_PROGRAMDATA", mRoot.c_str(), 1);
        std::string error;
        mModule = Talvesk::Vst3Host::CHostModule::Load(KV_KELVANE_BUNDLE, error);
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
            fs::copy(KV_KELVANE_PRESETS, presets, fs::copy_options::recursive);
        else
            fs::create_directories(presets);
    }
    fs::path mRoot;
    std::unique_ptr<Talvesk::Vst3Host::CHostModule> mModule;
    BenchHost mHost;
};

Environment& GetEnvironment()
{
    static Environment environment;
    return environment;
}

bool InitializeOnce(benchmark::State& ioState)
{
    Environment& environment = GetEnvironment();
    void* object = nullptr;
    if (!environment.mModule || environment.mModule->Factory()->createInstance(
                                    kInstrumentCid, Vst::IComponent::iid, &object) != kResultOk)
    {
        ioState.SkipWithError("no instance");
        return false;
    }
    IPtr<Vst::IComponent> component = owned(static_cast<Vst::IComponent*>(object));
    const auto start = std::chrono::steady_clock::now();
    const tresult result = component->initialize(environment.mHost.unknownCast());
    const auto end = std::chrono::steady_clock::now();
    ioState.SetIterationTime(std::chrono::duration<double>(end - start).count());
    component->terminate();
    if (result != kResultOk)
    {
        ioState.SkipWithError("initialize failed");
        return false;
    }
    return true;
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
