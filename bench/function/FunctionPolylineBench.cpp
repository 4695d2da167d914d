// Rebuilding the function editor's polyline, which the render thread does at the start of every
// frame after an edit: one vertex per pixel over every curved segment.
#include <benchmark/benchmark.h>

#include <vector>

#include "basictools/math/function/FunctionPoints.h"

namespace
{
using namespace Talvesk::FunctionModel;

// 32 points over a 2000 x 400 editor, alternating levels, every segment bent both ways.
FunctionPoints MakeFunction(bool inTension)
{
    FunctionPoints points(40, 30, true);
    points.SetScreenProperty(2000.0f, 400.0f, 20.0f);
    points.mTensionMode = inTension;
    std::vector<FunctionRecord> records;
    for (int i = 0; i < 32; ++i)
        records.push_back({static_cast<float>(i) / 31.0f, (i % 2) != 0 ? 0.9f : 0.1f,
                           (i % 2) != 0 ? 0.8f : 0.2f});
    points.CreateFromList(records.data(), records.size());
    return points;
}

void BM_PolylineRebuild(benchmark::State& ioState)
{
    const FunctionPoints points = MakeFunction(ioState.range(0) != 0);
    std::vector<float> vertices;
    vertices.reserve(2 * 4096);
    for (auto _ : ioState)
    {
        points.BuildCurveVertices(2000.0f, 400.0f, 20.0f, 1000.0f, vertices);
        benchmark::DoNotOptimize(vertices.data());
    }
    ioState.counters["vertices"] = static_cast<double>(vertices.size() / 2);
    ioState.SetItemsProcessed(ioState.iterations() * static_cast<int64_t>(vertices.size() / 2));
}
BENCHMARK(BM_PolylineRebuild)->ArgName("tension")->Arg(0)->Arg(1);
} // namespace

BENCHMARK_MAIN();
