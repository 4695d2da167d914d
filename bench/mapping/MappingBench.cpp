// Block mapping of the four-wide curves against mapping the same buffer one value at a time
// through Map, as modulation buffers and engine parameters use them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/math/mapping/TablePotardMapping.h"

namespace
{
using namespace Talvesk::MappingTools;

// Owns the eight curves under test. Get returns pointers to what this object holds, so a Curves
// must outlive the pointers taken from it; both benchmarks keep theirs in a function-local static.
struct Curves
{
    PotardMappingVariant mExponential = PotardMappingUtils::CreateMapping(4, 5.f, 0.5f);
    PotardMappingVariant mBipolarExp = PotardMappingUtils::CreateMapping(5, 4.f, 0.5f);
    PotardMappingVariant mPolynomial = PotardMappingUtils::CreateMapping(2, 2.5f, 0.5f);
    PotardMappingVariant mInvPolynomial = PotardMappingUtils::CreateMapping(3, 3.f, 0.5f);
    PotardMappingVariant mVariableCenter = PotardMappingUtils::CreateMapping(7, 2.f, 0.3f);
    PotardMappingVariant mHarmonic = PotardMappingUtils::CreateMapping(12, 4.f, 0.5f);
    PotardMappingVariant mReverse = PotardMappingUtils::CreateMapping(13, 0.f, 0.f);
    TablePotardMapping mTable{{0.0013301417f, 0.0053908741f, 0.021843525f, 0.08842808f, 0.35666355f,
                               1.4175709f, 5.3268232f, 16.666443f, 35.103107f}};

    // The case order has to match kNames and the curve numbers 0 to 7 passed by Arguments.
    // Anything outside 0 to 6 yields the table curve, but kNames has no such fallback, so a new
    // curve needs a case, a name and a wider loop together.
    const IPotardMapping* Get(int inIndex) const
    {
        switch (inIndex)
        {
        case 0:
            return mExponential.Get();
        case 1:
            return mBipolarExp.Get();
        case 2:
            return mPolynomial.Get();
        case 3:
            return mInvPolynomial.Get();
        case 4:
            return mVariableCenter.Get();
        case 5:
            return mHarmonic.Get();
        case 6:
            return mReverse.Get();
        default:
            return &mTable;
        }
    }
};

const char* const kNames[] = {"exponential",     "bipolar_exp", "polynomial", "inv_polynomial",
                              "variable_centre", "harmonic",    "reverse",    "table"};

// Rises evenly from 0 and stops one step short of 1: with 32 values the step is 0.03125 and the
// last value 0.96875. A count of 0 gives an empty vector and never reaches the division.
std::vector<float> Ramp(std::size_t inCount)
{
    std::vector<float> values(inCount);
    for (std::size_t i = 0; i < inCount; ++i)
        values[i] = static_cast<float>(i) / static_cast<float>(inCount);
    return values;
}

void BlockFourWide(benchmark::State& ioState)
{
    // Built on the first call and kept, so constructing the curves stays outside the timed loop.
    static const Curves curves;
    const IPotardMapping* curve = curves.Get(static_cast<int>(ioState.range(0)));
    const auto count = static_cast<std::size_t>(ioState.range(1));
    const std::vector<float> input = Ramp(count);
    std::vector<float> buffer(count);
    for (auto _ : ioState)
    {
        // MapBlock works in place, so the ramp is restored each time; otherwise the curve would be
        // fed its own output. ScalarMap makes the same copy, which keeps the two timings
        // comparable.
        buffer = input;
        curve->MapBlock(buffer.data(), static_cast<uint32_t>(count));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    // Counts single values, so the rates for 32 and 512 values can be compared directly.
    ioState.SetItemsProcessed(static_cast<int64_t>(ioState.iterations() * count));
    ioState.SetLabel(kNames[ioState.range(0)]);
}

void ScalarMap(benchmark::State& ioState)
{
    static const Curves curves;
    const IPotardMapping* curve = curves.Get(static_cast<int>(ioState.range(0)));
    const auto count = static_cast<std::size_t>(ioState.range(1));
    const std::vector<float> input = Ramp(count);
    std::vector<float> buffer(count);
    for (auto _ : ioState)
    {
        buffer = input;
        // One call through the interface pointer per value, against one per buffer in
        // BlockFourWide.
        for (std::size_t i = 0; i < count; ++i)
            buffer[i] = curve->Map(buffer[i]);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    ioState.SetItemsProcessed(static_cast<int64_t>(ioState.iterations() * count));
    ioState.SetLabel(kNames[ioState.range(0)]);
}

void Arguments(benchmark::internal::Benchmark* ioBench)
{
    // Gives 8 x 2 = 16 runs per benchmark; range(0) is the curve and range(1) the count.
    for (int curve = 0; curve < 8; ++curve)
        for (int count : {32, 512})
            ioBench->Args({curve, count});
}
} // namespace

BENCHMARK(BlockFourWide)->Apply(Arguments);
BENCHMARK(ScalarMap)->Apply(Arguments);

BENCHMARK_MAIN();
