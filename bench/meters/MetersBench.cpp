// One tick of 32 soft meters as a mixer page shows them, 25 times a second: every meter takes a
// new level, runs its ballistics (release, peak hold and fall) and, when its drawn length
// changed, paints itself (three colour zones, a clipping zone and the peak cursor) into an image
// of its size. Also the ballistics alone, to separate them from the painting.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../common/GuiBenchMain.h"
#include "jucetalvesklib/src/widgets/meters/MeterCurve.h"
#include "jucetalvesklib/src/widgets/meters/VuMeterViews.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace
{
using namespace Talvesk::JuceTalveskLib::Widgets;
constexpr int kMeters = 32;
constexpr int kWidth = 12;
constexpr int kHeight = 160;

// A meter set up as its description would: 400 ms release, 400 ms hold, a 3 px cursor, zones at
// -20 and -6 dB and clipping from -0.5 dB.
class BenchMeter : public SoftVuMeter
{
public:
    BenchMeter(const std::string& inName, Talvesk::Test::FakeControllerGenerator& ioGenerator, int32_t inId)
        : SoftVuMeter(inName, &ioGenerator, inId)
    {
        mBallistics.mReleaseTicks = MillisecondsToTicks(400.0);
        mBallistics.mPeakHoldTicks = MillisecondsToTicks(400.0);
        mBallistics.mPeakReleaseTicks = MillisecondsToTicks(400.0);
        mBallistics.mShowPeak = true;
        mPeakCursorSize = 3;
        mZones = {{ToPpmPosition(0.1f), juce::Colour(0xffffff00u), {}, false},
                  {ToPpmPosition(0.5f), juce::Colour(0xffff8000u), juce::Colour(0xffff0000u), true}};
        mClippingZone = ColourZone{ToPpmPosition(0.944f), juce::Colour(0xffff0000u), {}, false};
        GetForeground().SetColour(juce::Colour(0xff00c000u));
        GetBackground().SetColour(juce::Colour(0xff101010u));
        setSize(kWidth, kHeight);
        UpdateAfterChildrenLoading();
        // The bench drives the ticks itself.
        stopTimer();
    }
};

struct Bank
{
    Bank()
    {
        for (int i = 0; i < kMeters; ++i)
        {
            meters.push_back(std::make_unique<BenchMeter>("M" + std::to_string(i), generator, i));
            images.emplace_back(juce::Image::ARGB, kWidth, kHeight, true);
        }
    }
    // Levels that move like programme material: each meter on its own slow wave with fast ripple.
    void Feed(int inTick)
    {
        for (int i = 0; i < kMeters; ++i)
        {
            const double t = inTick * 0.04 + i * 0.37;
            generator.mMade[static_cast<size_t>(i)]->mValue =
                static_cast<float>(0.5 + 0.45 * std::sin(t * 1.7) * std::abs(std::sin(t * 13.0)));
        }
    }
    Talvesk::Test::FakeControllerGenerator generator;
    std::vector<std::unique_ptr<BenchMeter>> meters;
    std::vector<juce::Image> images;
};

void BM_ThirtyTwoMetersTickAndPaint(benchmark::State& ioState)
{
    Bank bank;
    int tick = 0;
    int64_t painted = 0;
    for (auto _ : ioState)
    {
        bank.Feed(tick++);
        for (int i = 0; i < kMeters; ++i)
        {
            BenchMeter& meter = *bank.meters[static_cast<size_t>(i)];
            const float before = meter.GetBallistics().mLevel;
            meter.UpdateViewFromModel(i);
            if (meter.NeedsRepaint(before, meter.GetBallistics().mLevel, false))
            {
                juce::Graphics graphics(bank.images[static_cast<size_t>(i)]);
                meter.Draw(graphics);
                ++painted;
            }
        }
        benchmark::DoNotOptimize(bank.images[0].getPixelAt(kWidth / 2, kHeight - 1));
    }
    ioState.counters["paints/tick"] =
        benchmark::Counter(static_cast<double>(painted) / static_cast<double>(ioState.iterations()));
    // Share of one 40 ms tick spent here.
    ioState.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ioState.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThirtyTwoMetersTickAndPaint)->Unit(benchmark::kMicrosecond);

void BM_ThirtyTwoMetersBallisticsOnly(benchmark::State& ioState)
{
    Bank bank;
    int tick = 0;
    for (auto _ : ioState)
    {
        bank.Feed(tick++);
        for (int i = 0; i < kMeters; ++i)
        {
            bank.meters[static_cast<size_t>(i)]->UpdateViewFromModel(i);
        }
        benchmark::DoNotOptimize(bank.meters[0]->GetBallistics().mPeak);
    }
}
BENCHMARK(BM_ThirtyTwoMetersBallisticsOnly)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return Talvesk::Bench::RunGuiBenchmarks(argc, argv);
}
