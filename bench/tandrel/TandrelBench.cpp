// Render-callback overhead: a held chord rendered block by block through the AAX module's render
// callback (which hands the context to its VST3 host, in pieces of at most 256 samples), through
// the hosted plug-in's process called alone (BM_DirectProcess) and through our plain VST3 host
// (BM_BareProcess, which clears and copies its buffers around each call), for the product and
// for a fake plug-in that does almost nothing.
#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"
#include "tools/aaxhost/AAXHost.h"
#include "tools/vst3host/HostModule.h"
#include "tools/vst3host/HostSession.h"

#include "wrapperlib/src/VST3/sdkgap/vst2/HostProcessData.h"

#include "basictools/platform/Platform.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Talvesk;
namespace fs = std::filesystem;

std::string Bundle(bool inFake)
{
    return inFake ? std::string(BuildPaths::kBuildDir) + "/tandrel/fakes/talvesk/kelvane_vst3.vst3"
                  : std::string(BuildPaths::kKelvaneBundle);
}

// MIDI note numbers of a C major chord. No benchmark sends a note-off, so the notes stay held.
constexpr uint8_t kChord[] = {48, 55, 60, 64, 67};

// The plug-in's process alone: one call per block on buffers and lists made once, the held
// chord given in the first block; nothing copied or cleared around it.
void BM_DirectProcess(benchmark::State& ioState)
{
    using namespace Steinberg;
    using namespace Steinberg::Vst;
    const auto block = static_cast<int32_t>(ioState.range(0));
    const bool fake = ioState.range(1) != 0;
    std::string error, cidHex, name;
    // Declared before the component, so the plug-in's code stays loaded until the last reference
    // to its objects is released.
    auto module = Vst3Host::CHostModule::Load(Bundle(fake), error);
    Vst3Host::FactoryDescription description;
    TUID cid;
    // Each step needs the result of the one before, and the short circuit stops at the first
    // failure. cid is filled only by the last step, so it must not be read unless all of them
    // succeeded.
    if (!module || !Vst3Host::DescribeFactory(module->Factory(), description, error) ||
        !Vst3Host::FindAudioModuleClass(description, cidHex, name) ||
        !Vst3Host::CidFromHex(cidHex, cid))
    {
        ioState.SkipWithError(error.c_str());
        return;
    }
    void* object = nullptr;
    module->Factory()->createInstance(reinterpret_cast<FIDString>(cid), IComponent::iid, &object);
    // createInstance hands over a reference already counted, and owned takes it without adding
    // another. If creation failed, object is still null and the check below catches it.
    IPtr<IComponent> component = owned(static_cast<IComponent*>(object));
    HostApplication context;
    FUnknownPtr<IAudioProcessor> processor(component);
    if (!component ||
        component->initialize(static_cast<IHostApplication*>(&context)) != kResultOk || !processor)
    {
        ioState.SkipWithError("no processor");
        return;
    }
    // 4096 is the largest block the plug-in is told to expect and also the largest in kArgs. VST3
    // wants the setup while the component is inactive, then activation, then processing switched
    // on.
    ProcessSetup setup{kRealtime, kSample32, 4096, 48000.0};
    processor->setupProcessing(setup);
    component->setActive(true);
    processor->setProcessing(true);
    // Sized for the largest block whatever the argument; a run with 64 uses only the first 64
    // samples.
    std::vector<float> left(4096), right(4096);
    float* channels[2] = {left.data(), right.data()};
    AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    Vst3Hosting::EventList events(64);
    Vst3Hosting::ParameterChanges changes(1, 1);
    for (uint8_t note : kChord)
    {
        Event event{};
        event.type = Event::kNoteOnEvent;
        // Velocity 100 / 127, about 0.79, matches the MIDI velocity 100 the other two benchmarks
        // queue. The note id -1 means that none is given.
        event.noteOn = {0, note, 0.0f, 100 / 127.0f, 0, -1};
        events.addEvent(event);
    }
    ProcessContext time{};
    // Zeroed first, so the input bus count stays 0 and the output event and parameter lists stay
    // null.
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = block;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputEvents = &events;
    data.inputParameterChanges = &changes;
    data.processContext = &time;
    for (auto _ : ioState)
    {
        processor->process(data);
        // The same list is passed on every call, so without this the chord would be struck again
        // in each block. After the first call the list is empty.
        events.Clear();
        benchmark::DoNotOptimize(left.data());
    }
    // Items are sample frames: the reported rate divided by 48,000 tells how many times faster
    // than real time the plug-in runs.
    ioState.SetItemsProcessed(ioState.iterations() * block);
    // Shuts down in the reverse order of the start: processing off, inactive, then terminate.
    processor->setProcessing(false);
    component->setActive(false);
    component->terminate();
}

void BM_BareProcess(benchmark::State& ioState)
{
    const auto block = static_cast<int32_t>(ioState.range(0));
    const bool fake = ioState.range(1) != 0;
    std::string error, cid, name;
    auto module = Vst3Host::CHostModule::Load(Bundle(fake), error);
    Vst3Host::FactoryDescription description;
    if (!module || !Vst3Host::DescribeFactory(module->Factory(), description, error) ||
        !Vst3Host::FindAudioModuleClass(description, cid, name))
    {
        ioState.SkipWithError(error.c_str());
        return;
    }
    auto session = Vst3Host::CHostSession::Create(*module, cid, error);
    if (!session || !session->Start(48000.0, 4096, false, error))
    {
        ioState.SkipWithError(error.c_str());
        return;
    }
    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    // 0x90 is a note-on on the first MIDI channel. The notes are queued once, before the loop, so
    // no iteration strikes them again.
    for (uint8_t note : kChord)
        session->QueueMidi(0, 0x90, note, 100);
    for (auto _ : ioState)
    {
        session->Process(block, left.data(), right.data());
        benchmark::DoNotOptimize(left.data());
    }
    ioState.SetItemsProcessed(ioState.iterations() * block);
    // The session uses the module, so it ends before the module does.
    session.reset();
}

void BM_RenderCallback(benchmark::State& ioState)
{
    const auto block = static_cast<int32_t>(ioState.range(0));
    const bool fake = ioState.range(1) != 0;
    Test::TempDir home("kv-bench-tandrel-home");
    // On Linux, ~/.vst3 is the user's VST3 folder. This one holds a single link, named alike for
    // the product and the fake, so the argument alone decides what is found there. HOME must point
    // to it before the AAX module is loaded.
    fs::create_directories(home.Path() / ".vst3");
    fs::create_directory_symlink(Bundle(fake), home.Path() / ".vst3" / "kelvane_vst3.vst3");
    Platform::ScopedEnvironmentVariable homeVariable("HOME", home.Path().string());
    std::string error;
    auto module = AAXHost::CModule::Load(BuildPaths::kTandrelModule, error);
    AAXHost::CCollection collection;
    // The check for an empty collection protects the begin() dereferenced below.
    if (!module || module->Describe(collection) != AAX_SUCCESS || collection.mEffects.empty())
    {
        ioState.SkipWithError(error.c_str());
        return;
    }
    auto instance = AAXHost::CInstance::Create(*collection.mEffects.begin()->second,
                                               AAXHost::InstanceOptions{}, error);
    // Fewer than two parameters is taken to mean that the module came up without its hosted
    // plug-in.
    if (!instance || instance->Effect().GetNumberOfParameters() < 2)
    {
        ioState.SkipWithError("no plug-in hosted");
        return;
    }
    // The product silences itself once after an AAX host activates it: let that land first.
    uint32_t size = 0;
    instance->Effect().GetChunkSize(AAX_FourCharCode("KLVN"), &size);
    // Rendered before the chord is queued and outside the timing, so the silence does not fall on
    // the held notes.
    instance->Render(256);
    for (uint8_t note : kChord)
        instance->QueueMidi(0, 0x90, note, 100);
    for (auto _ : ioState)
    {
        // With pieces of at most 256 samples, a block of 64 or 256 is one piece and a block of
        // 4096 is sixteen.
        instance->Render(block);
        benchmark::DoNotOptimize(instance->Output(0));
    }
    ioState.SetItemsProcessed(ioState.iterations() * block);
    instance.reset();
}

// The product of both lists gives 4 x 2 = 8 runs per benchmark. A block above 4096 would overrun
// the fixed buffers and the setup in BM_DirectProcess.
const std::vector<std::vector<int64_t>> kArgs = {{64, 256, 1024, 4096}, {0, 1}};
} // namespace

BENCHMARK(BM_DirectProcess)->ArgNames({"block", "fake"})->ArgsProduct(kArgs);
BENCHMARK(BM_BareProcess)->ArgNames({"block", "fake"})->ArgsProduct(kArgs);
BENCHMARK(BM_RenderCallback)->ArgNames({"block", "fake"})->ArgsProduct(kArgs);

int main(int argc, char** argv)
{
    Talvesk::Test::TempDir dataRoot("kv-bench-programdata");
    // Set before any benchmark loads a plug-in, replacing an inherited value. dataRoot lives until
    // main returns, so the folder outlasts every run.
    setenv("TALVESK_PROGRAMDATA", dataRoot.Path().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
