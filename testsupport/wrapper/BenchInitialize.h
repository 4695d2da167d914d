#pragma once
// The smallest host application a VST3 instance accepts, and one timed initialize of the built
// bundle's instrument: shared by the benchmarks that measure how long an instance takes to start.
#include "tools/vst3host/HostModule.h"

#include <base/source/fobject.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace Talvesk::Test
{
inline const Steinberg::TUID kKelvaneInstrumentCid = {'d', 'b', 'n', 'G', 'X', 'O', 'T', 'E',
                                                      'K', 'L', 'V', '3', 'P', 'r', 'o', 'c'};

class BenchHostApplication : public Steinberg::FObject, public Steinberg::Vst::IHostApplication
{
public:
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 outName) override
    {
        const char16_t name[] = u"Bench Host";
        std::memcpy(outName, name, sizeof(name));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID,
                                                 void** outObj) override
    {
        *outObj = nullptr;
        return Steinberg::kNotImplemented;
    }
    OBJ_METHODS(BenchHostApplication, Steinberg::FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IHostApplication)
    END_DEFINE_INTERFACES(Steinberg::FObject)
    REFCOUNT_METHODS(Steinberg::FObject)
};

// Creates an instance of the instrument and sets the iteration's manual time to its initialize
// alone; terminates it afterwards when inTerminate. False, with the benchmark marked skipped,
// when there is no module, no instance or initialize fails.
inline bool TimeInitialize(benchmark::State& ioState, Vst3Host::CHostModule* inModule,
                           BenchHostApplication& inHost, bool inTerminate)
{
    using namespace Steinberg;
    if (inModule == nullptr)
    {
        ioState.SkipWithError("bundle not loaded");
        return false;
    }
    void* object = nullptr;
    if (inModule->Factory()->createInstance(kKelvaneInstrumentCid, Vst::IComponent::iid,
                                            &object) != kResultOk)
    {
        ioState.SkipWithError("no instance");
        return false;
    }
    IPtr<Vst::IComponent> component = owned(static_cast<Vst::IComponent*>(object));
    const auto start = std::chrono::steady_clock::now();
    const tresult result = component->initialize(inHost.unknownCast());
    const auto end = std::chrono::steady_clock::now();
    ioState.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (inTerminate)
        component->terminate();
    if (result != kResultOk)
    {
        ioState.SkipWithError("initialize failed");
        return false;
    }
    return true;
}
} // namespace Talvesk::Test
