// One curve rebuild of a filter screen 800 px wide: the response at 2 points per pixel, then
// the points and the fill polygon, as the render pass does when a parameter moved.
#include <benchmark/benchmark.h>

#include <functional>
#include <span>
#include <vector>

#include "jucetalvesklib/src/widgets/filterScreen/FilterCurve.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterResponses.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterScreens.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace
{
using namespace Talvesk::JuceTalveskLib::Widgets;
namespace R = FilterResponse;
using Response = std::function<void(std::span<const float>, std::span<float>)>;

constexpr int32_t kWidth = 800;
constexpr float kHeight = 200.0f;

// The grid depends on the width alone, so it is built once, outside the timing. The buffers also
// live outside the loop, so that capacity gained in the first pass can serve the later ones.
void Rebuild(benchmark::State& ioState, const Response& inResponse)
{
    const std::vector<float> grid = FilterCurve::FrequencyGrid(kWidth, FrequencyAxis{});
    std::vector<float> values(grid.size());
    std::vector<float> points;
    std::vector<float> polygon;
    for (auto _ : ioState)
    {
        // Part of the measured cost. Each response then starts from zeros, even one that adds to
        // what the span holds, and passes can't build on each other.
        std::fill(values.begin(), values.end(), 0.0f);
        inResponse(grid, values);
        FilterCurve::BuildPoints(values, -80.0f, 60.0f, kHeight, points);
        FilterCurve::BuildFillPolygon(points, kWidth, polygon);
        benchmark::DoNotOptimize(polygon.data());
    }
    ioState.SetItemsProcessed(ioState.iterations() * static_cast<int64_t>(grid.size()));
}

// This and the next five cases pass constant settings, so each pass repeats the same work. The
// std::function wrapper costs one indirect call per rebuild, not one per point.
void MultiModeLowPass24(benchmark::State& ioState)
{
    Rebuild(ioState, [](auto inF, auto outV) { R::MultiMode({2, 0, 1, 1000.0f, 2.0f}, inF, outV); });
}
void MultiModeAllPass36(benchmark::State& ioState)
{
    Rebuild(ioState, [](auto inF, auto outV) { R::MultiMode({16, 4, 2, 1000.0f, 2.0f}, inF, outV); });
}
void Formant(benchmark::State& ioState)
{
    Rebuild(ioState, [](auto inF, auto outV) { R::Formant({1.0f, 1.0f, 2.5f}, inF, outV); });
}
void Comb(benchmark::State& ioState)
{
    Rebuild(ioState, [](auto inF, auto outV) { R::Comb({300.0f, 0.8f, false}, inF, outV); });
}
void ClusterFiveNotches(benchmark::State& ioState)
{
    Rebuild(ioState, [](auto inF, auto outV) { R::Cluster({1000.0f, 3.0f, 6, 5, 0.7f}, inF, outV); });
}
void Surgeon(benchmark::State& ioState)
{
    Rebuild(ioState, [](auto inF, auto outV) { R::Surgeon({1000.0f, 2, 30.0f}, inF, outV); });
}
// The whole rebuild of a screen 800 x 200 as its render pass makes it after a cutoff change.
void ScreenRebuild(benchmark::State& ioState)
{
    // Declared first so that it is destroyed last, after the screen. The generator also has to
    // outlive the screen, since the roles carry a raw pointer to it.
    juce::ScopedJuceInitialiser_GUI juceInit;
    Talvesk::Test::FakeControllerGenerator generator;
    // Set before the screen is constructed, so that controllers made from then on get the 20 to
    // 20000 mapping.
    generator.mOnCreate = [](Talvesk::Test::FakeParameterController& ioController)
    { ioController.mMapping = Talvesk::MappingTools::ValueMapping(20.0f, 20000.0f, 1, 1.0f); };
    UI::ParamRoleDescription roles;
    roles.mRoleNames = IFilterScreen::WithBaseRoles(MultiModeBiquadScreen::OwnRoles());
    roles.mIds = {1};
    roles.mTitles = {"Cutoff"};
    roles.mGenerator = &generator;
    MultiModeBiquadScreen screen("S", std::move(roles), false, false);
    screen.setSize(kWidth, static_cast<int>(kHeight));
    screen.LayoutChildren();
    screen.SetModeIndex(9);
    // at(0) throws if no controller has been made by now, so this has to follow the screen's
    // construction.
    auto& cutoff = *generator.mMade.at(0);
    float value = 0.1f;
    for (auto _ : ioState)
    {
        // Climbs from 0.1 in steps of 0.001 until it passes 0.9, then starts again, about 800
        // values. The cutoff differs from the last pass each time, so an unchanged curve is never
        // what gets timed.
        value = value > 0.9f ? 0.1f : value + 0.001f;
        cutoff.mValue = value;
        // The line above just stores the value in the fake. This call passes the change to the
        // screen under id 1, the one given in mIds, and has to come before PrepareCurve.
        screen.UpdateViewFromModel(1);
        screen.PrepareCurve();
        benchmark::DoNotOptimize(screen.GetCurvePoints().data());
    }
    // Counts 2 * 800 = 1600 points per rebuild, a fixed figure, where Rebuild takes the size of
    // its grid.
    ioState.SetItemsProcessed(ioState.iterations() * 2 * kWidth);
}
} // namespace

// Results are listed in this order, not in the order of definition.
BENCHMARK(ScreenRebuild);
BENCHMARK(MultiModeLowPass24);
BENCHMARK(MultiModeAllPass36);
BENCHMARK(Formant);
BENCHMARK(Comb);
BENCHMARK(ClusterFiveNotches);
BENCHMARK(Surgeon);
BENCHMARK_MAIN();
