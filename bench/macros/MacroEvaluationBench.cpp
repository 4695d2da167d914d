// One parameter block of the process data manager: the base values copied and 4 macros of 36
// destinations each evaluated into the output list.
#include <benchmark/benchmark.h>

#include <vector>

#include "testsupport/wrapper/MacroMappingRig.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace
{
using namespace Talvesk;
using namespace Talvesk::WrapperLib;

void BM_FourMacrosOf36Destinations(benchmark::State& ioState)
{
    Test::MacroMappingRig rig(Test::MacroRigMappingFile());
    rig.Start();
    ParamMappingMgr& mgr = *rig.mMgr;
    // 144 distinct destinations: macro m drives the point-X parameters of another macro's first
    // envelopes (any float parameter serves as a destination for the evaluation).
    const InstrumentParamDesc& table = Test::MacroRigInstrumentTable();
    for (int m = 1; m <= 4; ++m)
        for (int i = 1; i <= 36; ++i)
        {
            const std::string other = "Macro" + std::to_string(m % 4 + 1);
            rig.SetMappingValue("Macro" + std::to_string(m) + "_Mapped" + std::to_string(i),
                                rig.Id(other + "_Env" + std::to_string((i - 1) / 32 + 1) +
                                       "_PointX" + std::to_string((i - 1) % 32 + 1)));
        }
    mgr.LoadCurrentSlot(2, false, false, false, 0);
    std::vector<float> host(table.GetVstParamCount(), 0.5f);
    std::vector<float> internal(table.GetInternalParamCount(), 0.5f);
    MacroEngineValues values;
    values.mHost[0] = host.data();
    values.mHostCount[0] = host.size();
    values.mInternal[0] = internal.data();
    values.mInternalCount[0] = internal.size();
    Test::MacroRigEngineBuffers engine(&values);
    MacroBaseValueCopy& bases = engine.mBases;
    MacroOutputList& output = engine.mOutput;
    const int32_t macros[] = {rig.Id("__Macro1"), rig.Id("__Macro2"), rig.Id("__Macro3"),
                              rig.Id("__Macro4")};
    for (auto _ : ioState)
    {
        bases.Clear();
        output.Clear();
        mgr.CopyBaseValues(bases);
        for (int32_t macro : macros)
            mgr.ApplyMacroToDestinations(macro, 0.6f, engine.mData);
        benchmark::DoNotOptimize(output.Size());
    }
    ioState.counters["outputs"] = static_cast<double>(output.Size());
}
BENCHMARK(BM_FourMacrosOf36Destinations)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
