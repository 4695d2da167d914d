// Where an instance's start-up goes, step by step: the product controller in this process
// (reading the built bundle's resources, the engine library from a temporary data root), timed
// and measured in resident memory after each step of initialize (description reading, host
// parameter objects, mapping, engine creation, start-up preset, MIDI helpers ...), then the
// processing set-up and the first block. "first" is the first instance of the process (the
// description is read and shared tables are built there); "later" an instance created while
// four others are alive. Counters: <instance>_<step>_ms, _cpu_ms (the whole process) and _MiB.
#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "bench/instance_startup/StartupSteps.h"
#include "kelvane/src/controller/KelvaneController.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/BenchInitialize.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Talvesk;

constexpr Steinberg::int32 kBlock = 128;
constexpr double kRate = 48000.0;

using Bench::StartupStep;

// The product controller, with a clock marking each step of its initialize.
class StepTimedController : public Kelvane::KelvaneController
{
public:
    void Begin()
    {
        mClock.Clear();
        mClock.Restart();
    }
    void Mark(const char* inStep) { mClock.Mark(inStep); }
    const std::vector<StartupStep>& Steps() const { return mClock.Steps(); }

protected:
    void OnInitializeStep(const char* inStep) override { Mark(inStep); }

private:
    Bench::StepClock mClock;
};

struct Environment
{
    Environment()
        : mData("kv-bench-startup"), mVariable("TALVESK_PROGRAMDATA", mData.Path().string())
    {
        const auto shared = mData.Path() / "Talvesk" / "Shared" / "x64";
        std::filesystem::create_directories(shared);
        std::filesystem::create_symlink(BuildPaths::kProcessorLibrary,
                                        shared / "libkelvaneProcessor.so");
        Resources::GetInstance()->SetResourcesFolder(std::string(BuildPaths::kKelvaneBundle) +
                                                     "/Contents/Resources/");
        mHost.addRef(); // a member: never deleted by a release
    }
    Test::TempDir mData;
    Platform::ScopedEnvironmentVariable mVariable;
    Test::BenchHostApplication mHost;
};

Environment& GetEnvironment()
{
    static Environment environment;
    return environment;
}

// One instance through initialize, the processing set-up and one block; kept in outKeep.
std::vector<StartupStep> StartInstance(Steinberg::IPtr<StepTimedController>& outKeep)
{
    Environment& environment = GetEnvironment();
    auto controller = Steinberg::owned(new StepTimedController());
    controller->LocateDescriptionFiles("kelvane_vst3");
    controller->Begin();
    if (controller->initialize(environment.mHost.unknownCast()) != Steinberg::kResultOk)
        return {};

    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock,
                                       kRate};
    controller->setupProcessing(setup);
    controller->setActive(true);
    controller->setProcessing(true);
    controller->Mark("activate");

    Bench::ProcessFirstBlock(*controller, kBlock);
    controller->Mark("first block");
    outKeep = controller;
    return controller->Steps();
}

void Stop(Steinberg::IPtr<StepTimedController>& ioController)
{
    if (!ioController)
        return;
    ioController->setProcessing(false);
    ioController->setActive(false);
    ioController->terminate();
    ioController = nullptr;
}

// The first instance of the process, then a later one beside four others.
void BM_StartupSteps(benchmark::State& ioState)
{
    for (auto _ : ioState)
    {
        Steinberg::IPtr<StepTimedController> first;
        const std::vector<StartupStep> firstSteps = StartInstance(first);
        std::vector<Steinberg::IPtr<StepTimedController>> others(4);
        for (auto& other : others)
            StartInstance(other);
        Steinberg::IPtr<StepTimedController> later;
        const std::vector<StartupStep> laterSteps = StartInstance(later);
        if (firstSteps.empty() || laterSteps.empty())
        {
            ioState.SkipWithError("initialize failed");
            return;
        }
        Bench::ReportSteps(ioState, firstSteps, "first");
        Bench::ReportSteps(ioState, laterSteps, "later");
        Stop(later);
        for (auto& other : others)
            Stop(other);
        Stop(first);
    }
}
BENCHMARK(BM_StartupSteps)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
