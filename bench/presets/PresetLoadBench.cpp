// A preset of 2,000 parameters (1,000 host, 1,000 internal) loaded on the message thread:
// step 1 (values into the parameter objects) and the apply step, over the recording controller
// (no engines, so no engine swap). The file variant adds reading the preset file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/FakePresetBrowserController.h"
#include "testsupport/wrapper/FakePresetController.h"
#include "testsupport/wrapper/TestProductIdentity.h"
#include "wrapperlib/src/Presets/PresetManager.h"

namespace
{
using namespace Talvesk;
using JuceTalveskLib::PresetData;
using JuceTalveskLib::PresetLoadRequest;

// The libraries run for the product's identity, as its controller core registers it.
[[maybe_unused]] const bool kProductRegistered = (Test::RegisterTestProduct(), true);

// Used once for the host parameters and once for the internal ones, so each preset carries 2 x
// 1000 = 2000 values.
constexpr int kHalf = 1000;

// Everything a load needs, built once. The manager keeps working with the controller whose address
// it was given, so mController is declared before mManager and outlives it on destruction. For the
// same reason mJuce comes first: JUCE is up before the other members are built and goes down after
// them.
struct Rig
{
    Rig()
    {
        std::vector<WrapperLib::ParameterDescriptor> host(kHalf);
        std::vector<WrapperLib::ParameterDescriptor> internal(kHalf);
        for (int i = 0; i < kHalf; ++i)
        {
            host[i].mName = "Host" + std::to_string(i);
            host[i].mDefaultValue = WrapperLib::ParamValue(0.5f);
            internal[i].mName = "Internal" + std::to_string(i);
            internal[i].mDefaultValue = WrapperLib::ParamValue(0.25f);
        }
        // Takes the place of Internal0 among the descriptors, which leaves Internal1 to
        // Internal999 beside it.
        internal[0].mName = "PresetLoading";
        internal[0].mFlags = 0;
        // The id 68 and the version are repeated in both presets below; change them together so
        // that the presets still belong to the instrument in slot 0.
        mController.AddInstrument(68, host, internal, "1.3.5");
        mController.SetSlotInstrument(0, 68);
        mManager = std::make_unique<WrapperLib::PresetManager>(&mController);
        mManager->SetPresetBrowserController(std::make_unique<Test::FakePresetBrowserController>(
            *mManager, mRoot.Path(), mRoot.Path()));
        for (int variant = 0; variant < 2; ++variant)
        {
            PresetData& preset = mPresets[variant];
            preset.mId = JuceTalveskLib::PresetDataId("Big" + std::to_string(variant), "Bench");
            preset.mId.mInstrumentId = 68;
            preset.mId.mInstrumentVersion = "1.3.5";
            // Variant 0 holds 0.9 and 0.8, variant 1 holds 0.1 and 0.2. The two differ in every
            // value, and none equals the defaults of 0.5 and 0.25.
            for (int i = 0; i < kHalf; ++i)
            {
                preset.mParamValues["Host" + std::to_string(i)] = variant ? 0.1f : 0.9f;
                preset.mParamValues["Internal" + std::to_string(i)] = variant ? 0.2f : 0.8f;
            }
            // The file gets the same data as the record in memory, so the two benchmarks load
            // equal content and differ in the route taken.
            mPaths[variant] = (mRoot.Path() / ("Big" + std::to_string(variant))).string();
            PresetData::WritePresetFile(mPaths[variant], preset);
        }
    }
    // Drops what the fakes have recorded, so that entries do not pile up from one iteration to the
    // next.
    void Clear()
    {
        mController.ClearLog();
        mController.GetFakeParams().ClearCalls();
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    Test::TempDir mRoot{"kv-bench-presets"};
    Test::FakePresetController mController;
    std::unique_ptr<WrapperLib::PresetManager> mManager;
    PresetData mPresets[2];
    std::string mPaths[2];
};

Rig& GetRig()
{
    // Built on the first call and shared by both benchmarks. RunLoads calls this ahead of its
    // loop, so the setup stays out of the measured time.
    static Rig rig;
    return rig;
}

// Alternates the two presets so that every load changes every value.
template <typename Load> void RunLoads(benchmark::State& ioState, Load&& inLoad)
{
    Rig& rig = GetRig();
    int variant = 0;
    for (auto _ : ioState)
    {
        // A fresh request each time, since the load receives it by non-const reference. Building
        // it and copying the path is part of the measured time.
        PresetLoadRequest request;
        request.mPath = rig.mPaths[variant];
        inLoad(rig, request, variant);
        variant ^= 1;
        // Clearing is bookkeeping of the fakes, not part of a load, so the timer stands still for
        // it.
        ioState.PauseTiming();
        rig.Clear();
        ioState.ResumeTiming();
    }
}

void BM_LoadPresetRecord(benchmark::State& ioState)
{
    RunLoads(ioState,
             [](Rig& ioRig, PresetLoadRequest& ioRequest, int inVariant)
             {
                 // LoadPreset is called directly here, so the request is first handed to the
                 // loader as accepted. The values come from the record in memory.
                 ioRig.mManager->GetPresetLoader()->AcceptRequest(ioRequest);
                 benchmark::DoNotOptimize(
                     ioRig.mManager->LoadPreset(ioRig.mPresets[inVariant], ioRequest));
             });
}
BENCHMARK(BM_LoadPresetRecord)->Unit(benchmark::kMillisecond);

void BM_LoadPresetFile(benchmark::State& ioState)
{
    // The path in the request alone selects the preset, so the variant index goes unused.
    RunLoads(ioState, [](Rig& ioRig, PresetLoadRequest& ioRequest, int)
             { ioRig.mManager->LoadPresetAsync(ioRequest); });
}
BENCHMARK(BM_LoadPresetFile)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
