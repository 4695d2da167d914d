// What a host pays for one instance of the instrument, through the plug-in entry as it loads it:
// the built bundle opened once (ModuleEntry, the factory), then per instance the factory's
// create, initialize, the processing set-up, activation, the first block and terminate. Each
// step is measured in wall time, in the CPU time of the whole process (initialize runs on the
// plug-in's message thread, not the caller's) and in the resident size it added. "first" is the
// first instance of the process (the description is read and shared tables are built there);
// "later" one created while four others are alive; BM_LaterInstance repeats a later instance's
// whole life for a steadier figure. Counters: <instance>_<step>_ms, _cpu_ms, _MiB and _heap_MiB.
// KV_BENCH_BUNDLE and KV_BENCH_PROCESSOR name another build's bundle and engine library, so that
// one binary measures a kept "before" build and the current one in interleaved runs.
#include "basictools/platform/Platform.h"
#include "bench/instance_startup/StartupSteps.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/ResidentMemory.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/BenchInitialize.h"
#include "tools/vst3host/HostModule.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Talvesk;
using namespace Steinberg;

constexpr int32 kBlock = 128;
constexpr double kRate = 48000.0;

using Bench::StartupStep;
using Bench::StepClock;

const char* PathOr(const char* inVariable, const char* inBuilt)
{
    const char* path = std::getenv(inVariable);
    return path != nullptr && *path != 0 ? path : inBuilt;
}

struct Environment
{
    Environment()
        : mData("kv-bench-instance"), mVariable("TALVESK_PROGRAMDATA", mData.Path().string())
    {
        const auto shared = mData.Path() / "Talvesk" / "Shared" / "x64";
        std::filesystem::create_directories(shared);
        std::filesystem::create_symlink(PathOr("KV_BENCH_PROCESSOR", BuildPaths::kProcessorLibrary),
                                        shared / "libkelvaneProcessor.so");
        mHost.addRef(); // a member: never deleted by a release
    }
    Test::TempDir mData;
    Platform::ScopedEnvironmentVariable mVariable;
    Test::BenchHostApplication mHost;
    std::unique_ptr<Vst3Host::CHostModule> mModule;
    StartupStep mLoad;
};

Environment& GetEnvironment()
{
    static Environment environment;
    if (!environment.mModule)
    {
        StepClock clock;
        std::string error;
        environment.mModule = Vst3Host::CHostModule::Load(
            PathOr("KV_BENCH_BUNDLE", BuildPaths::kKelvaneBundle), error);
        if (!environment.mModule)
            std::fprintf(stderr, "bundle not loaded: %s\n", error.c_str());
        clock.Mark("load module");
        environment.mLoad = clock.Steps().front();
    }
    return environment;
}

struct Instance
{
    IPtr<Vst::IComponent> mComponent;
    IPtr<Vst::IAudioProcessor> mProcessor;
};

// One instance through create, initialize, set-up, activation and one block; false on a refusal.
bool StartInstance(Instance& outInstance, StepClock& ioClock)
{
    Environment& environment = GetEnvironment();
    if (!environment.mModule)
        return false;
    void* object = nullptr;
    if (environment.mModule->Factory()->createInstance(Test::kKelvaneInstrumentCid,
                                                       Vst::IComponent::iid, &object) != kResultOk)
        return false;
    outInstance.mComponent = owned(static_cast<Vst::IComponent*>(object));
    ioClock.Mark("create");
    if (outInstance.mComponent->initialize(environment.mHost.unknownCast()) != kResultOk)
        return false;
    ioClock.Mark("initialize");
    outInstance.mProcessor = FUnknownPtr<Vst::IAudioProcessor>(outInstance.mComponent);
    if (!outInstance.mProcessor)
        return false;
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kBlock, kRate};
    if (outInstance.mProcessor->setupProcessing(setup) != kResultOk)
        return false;
    ioClock.Mark("setup");
    if (outInstance.mComponent->setActive(true) != kResultOk)
        return false;
    outInstance.mProcessor->setProcessing(true);
    ioClock.Mark("activate");

    if (Bench::ProcessFirstBlock(*outInstance.mProcessor, kBlock) != kResultOk)
        return false;
    ioClock.Mark("first block");
    return true;
}

// StartInstance, the benchmark marked skipped with inError when the instance refuses.
bool StartOrSkip(benchmark::State& ioState, Instance& outInstance, StepClock& ioClock,
                 const char* inError)
{
    if (StartInstance(outInstance, ioClock))
        return true;
    ioState.SkipWithError(inError);
    return false;
}

void StopInstance(Instance& ioInstance, StepClock* ioClock)
{
    if (!ioInstance.mComponent)
        return;
    if (ioInstance.mProcessor)
        ioInstance.mProcessor->setProcessing(false);
    ioInstance.mComponent->setActive(false);
    ioInstance.mComponent->terminate();
    ioInstance.mProcessor = nullptr;
    ioInstance.mComponent = nullptr;
    if (ioClock)
        ioClock->Mark("terminate");
}

// The module's loading, the first instance of the process, then a later one beside four others.
void BM_FirstAndLaterInstances(benchmark::State& ioState)
{
    for (auto _ : ioState)
    {
        Environment& environment = GetEnvironment();
        StepClock firstClock;
        Instance first;
        if (!StartOrSkip(ioState, first, firstClock, "the first instance did not start"))
            return;
        std::vector<Instance> others(4);
        for (Instance& other : others)
        {
            StepClock ignored;
            StartInstance(other, ignored);
        }
        StepClock laterClock;
        Instance later;
        if (!StartOrSkip(ioState, later, laterClock, "a later instance did not start"))
            return;
        StopInstance(later, &laterClock);
        for (Instance& other : others)
            StopInstance(other, nullptr);
        firstClock.Restart(); // its terminate alone, not the others'
        StopInstance(first, &firstClock);
        Bench::ReportSteps(ioState, {environment.mLoad}, "module");
        Bench::ReportSteps(ioState, firstClock.Steps(), "first", "terminate");
        Bench::ReportSteps(ioState, laterClock.Steps(), "later", "terminate");
        ioState.counters["process_MiB"] = Test::ResidentMiB();
    }
}
BENCHMARK(BM_FirstAndLaterInstances)->Iterations(1)->Unit(benchmark::kMillisecond);

// A later instance's whole life, create to terminate, with one other instance alive (so the
// process's shared state stays as a host's project holds it). Manual time: create to first block.
void BM_LaterInstance(benchmark::State& ioState)
{
    StepClock keepClock;
    Instance keep;
    if (!StartOrSkip(ioState, keep, keepClock, "the kept instance did not start"))
        return;
    double cpu = 0.0;
    double mib = 0.0;
    double heap = 0.0;
    for (auto _ : ioState)
    {
        StepClock clock;
        Instance instance;
        if (!StartOrSkip(ioState, instance, clock, "an instance did not start"))
            break;
        double seconds = 0.0;
        for (const StartupStep& step : clock.Steps())
        {
            seconds += step.mSeconds;
            cpu += step.mCpuSeconds;
            mib += step.mMiB;
            heap += step.mHeapMiB;
        }
        ioState.SetIterationTime(seconds);
        StopInstance(instance, nullptr);
    }
    StopInstance(keep, nullptr);
    const double count = static_cast<double>(ioState.iterations());
    ioState.counters["cpu_ms"] = count > 0 ? 1000.0 * cpu / count : 0.0;
    ioState.counters["MiB"] = count > 0 ? mib / count : 0.0;
    ioState.counters["heap_MiB"] = count > 0 ? heap / count : 0.0;
}
BENCHMARK(BM_LaterInstance)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
