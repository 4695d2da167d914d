// What a ZQ3 list screen costs: a 20-row list scrolled one row at a time from the first row to
// the last and back, and a full refresh; the counters give the messages and bytes sent.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3ListScreen.h"

namespace
{
using namespace Talvesk::WrapperLib::ZQ3Format;

constexpr size_t kRows = 20;

struct Counted
{
    Counted() : mList("SOUND BANKS")
    {
        mList.SetShown(false);
        for (size_t i = 0; i < kRows; ++i)
            mList.AppendItem({"Preset name " + std::to_string(i), {}, Icon(1 + i % 14)});
        mList.SetShown(true);
        mList.SetSend(
            [this](const Bytes& inMessage)
            {
                ++mMessages;
                mBytes += inMessage.size();
            });
    }
    ListScreen<NoPayload> mList;
    size_t mMessages = 0;
    size_t mBytes = 0;
};

void Report(benchmark::State& ioState, const Counted& inCounted, double inPasses)
{
    ioState.counters["messages_per_pass"] = static_cast<double>(inCounted.mMessages) / inPasses;
    ioState.counters["bytes_per_pass"] = static_cast<double>(inCounted.mBytes) / inPasses;
}

void BM_ScrollEndToEnd(benchmark::State& ioState)
{
    Counted counted;
    double passes = 0;
    for (auto _ : ioState)
    {
        for (size_t row = 1; row < kRows; ++row)
            counted.mList.Select(row);
        for (size_t row = kRows - 1; row-- > 0;)
            counted.mList.Select(row);
        ++passes;
    }
    Report(ioState, counted, passes);
}
BENCHMARK(BM_ScrollEndToEnd);

void BM_FullRefresh(benchmark::State& ioState)
{
    Counted counted;
    counted.mList.Select(10);
    counted.mMessages = 0;
    counted.mBytes = 0;
    double passes = 0;
    for (auto _ : ioState)
    {
        counted.mList.FullRefresh();
        ++passes;
    }
    Report(ioState, counted, passes);
}
BENCHMARK(BM_FullRefresh);
} // namespace

BENCHMARK_MAIN();
