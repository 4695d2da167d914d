// The layout actions at the sizes an editor page gives them. Measured: one re-stack of a
// column of 50 items after its first item grew or shrank (what a hidden or resized panel
// costs), and one tick of an animated row with 20 moves running (what each millisecond of a
// closing-up row costs while it slides).
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

#include "../common/GuiBenchMain.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/actions/AnimatedLayout.h"
#include "jucetalvesklib/src/actions/Layout.h"
#include "jucetalvesklib/src/widgets/Clock.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;
using DeclarativeUI::SmartComponent;

// Time moves when the benchmark says so; timers never fire, the benchmark ticks by hand.
class HandClock : public IClock
{
public:
    double GetMilliseconds() const override { return mNow; }
    void Start(ClockTimer&, int32_t) override {}
    void Stop(ClockTimer&) override {}
    double mNow = 0.0;
};

// A container of inCount items of inSize along the axis, and the record of a layout over it.
struct Tree
{
    Tree(int inCount, int inSize, bool inHorizontal)
    {
        mRoot.setBounds(0, 0, 4000, 4000);
        mRoot.AddChild(mContainer);
        mContainer->setBounds(0, 0, inHorizontal ? inCount * inSize : 100, inHorizontal ? 20 : inCount * inSize);
        mAttributes.mLayoutComponent = mContainer;
        mAttributes.mHorizontal = inHorizontal;
        for (int i = 0; i < inCount; ++i)
        {
            auto* item = new SmartComponent("item" + std::to_string(i));
            mContainer->AddChild(item);
            item->setBounds(0, 0, inHorizontal ? inSize : 100, inHorizontal ? 20 : inSize);
            LayoutItem record;
            record.mComponent = item;
            record.mLength = static_cast<float>(inSize);
            mAttributes.mItems.push_back(record);
        }
    }
    ~Tree() { mRoot.ClearChildren(); }
    SmartComponent& Item(int inIndex) { return *mContainer->GetChildAt(static_cast<size_t>(inIndex)); }

    SmartComponent mRoot{"root"};
    SmartComponent* mContainer = new SmartComponent("L");
    LayoutAttributes mAttributes;
};

void BM_Restack50(benchmark::State& ioState)
{
    Tree tree(50, 20, false);
    Layout layout("column", tree.mAttributes);
    layout.onAllGUILoaded();
    bool grow = false;
    for (auto _ : ioState)
    {
        // The first item's resize re-stacks the 49 after it and refits the container.
        grow = !grow;
        tree.Item(0).setSize(100, grow ? 30 : 20);
        benchmark::DoNotOptimize(tree.Item(49).getY());
    }
    ioState.counters["items"] = 50;
}
BENCHMARK(BM_Restack50)->Unit(benchmark::kMicrosecond);

void BM_AnimatedMoves20(benchmark::State& ioState)
{
    Tree tree(21, 20, true);
    HandClock clock;
    AnimatedLayout layout("row", tree.mAttributes);
    layout.SetClock(clock);
    layout.onAllGUILoaded();
    bool right = false;
    const auto startMoves = [&]
    {
        // Items 1..20 slide 200 px one way or the other; item 0 never slides.
        right = !right;
        for (int i = 1; i <= 20; ++i)
            layout.SetItemBounds(tree.Item(i), i * 20 + (right ? 200 : 0), 0, 20, 20);
    };
    startMoves();
    for (auto _ : ioState)
    {
        clock.mNow += 1.0;
        layout.Tick();
        if (layout.GetTasks().empty())
        {
            ioState.PauseTiming();
            startMoves();
            ioState.ResumeTiming();
        }
    }
    ioState.counters["moves"] = 20;
}
BENCHMARK(BM_AnimatedMoves20)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return Talvesk::Bench::RunGuiBenchmarks(argc, argv);
}
