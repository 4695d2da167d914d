// initialize of the real bundle. The data root is a fresh temporary folder whose shared folder
// holds the engine library, so nothing of the machine's own data is read or written.
#include "tools/vst3host/HostModule.h"

#include <base/source/fobject.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using namespace Steinberg;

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
        mRoot = std::filesystem::temp_directory_path() /
                ("kv-bench-init-" + std::to_string(::getpid()));
        const auto shared = mRoot / "Talvesk" / "Shared" / "x64";
        std::filesystem::create_directories(shared);
        std::filesystem::create_symlink(KV_REAL_PROCESSOR_LIBRARY,
                                        shared / "libkelvaneProcessor.so");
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
        std::filesystem::remove_all(mRoot, ignored);
    }
    std::filesystem::path mRoot;
    std::unique_ptr<Talvesk::Vst3Host::CHostModule> mModule;
    BenchHost mHost;
};

Environment& GetEnvironment()
{
    static Environment environment;
    return environment;
}

void InitializeOnce(benchmark::State& ioState, bool inTerminate)
{
    Environment& environment = GetEnvironment();
    if (!environment.mModule)
    {
        ioState.SkipWithError("bundle not loaded");
        return;
    }
    void* object = nullptr;
    if (environment.mModule->Factory()->createInstance(kInstrumentCid, Vst::IComponent::iid,
                                                       &object) != kResultOk)
    {
        ioState.SkipWithError("no instance");
        return;
    }
    IPtr<Vst::IComponent> component = owned(static_cast<Vst::IComponent*>(object));
    const auto start = std::chrono::steady_clock::now();
    const tresult result = component->initialize(environment.mHost.unknownCast());
    const auto end = std::chrono::steady_clock::now();
    ioState.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (result != kResultOk)
        ioState.SkipWithError("initialize failed");
    if (inTerminate)
        component->terminate();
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
