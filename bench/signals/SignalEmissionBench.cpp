// One emission of a named signal into one slot, connected directly or through an adapter that
// forwards the signal's argument ("$1") or passes a constant of the list.
#include <benchmark/benchmark.h>

#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"

namespace
{
using namespace Talvesk::JuceTalveskLib::DeclarativeUI;

class Owner : public Signals, public Slots
{
public:
    Owner()
    {
        RegisterSignal("Int", &mInt);
        RegisterSignal("Text", &mText);
        RegisterSlot<void(int)>("SetInt", [this](int inValue) { mReceivedInt += inValue; });
        RegisterSlot<void(const std::string&)>("SetText", [this](const std::string& inText)
                                               { mReceivedSize += inText.size(); });
    }
    Signal<void(int)> mInt;
    Signal<void(const std::string&)> mText;
    long long mReceivedInt = 0;
    std::size_t mReceivedSize = 0;
};

void EmitInt(benchmark::State& ioState, const char* inSlotText)
{
    Owner source;
    Owner target;
    if (!SignalConnector(source, target).Connect("Int", inSlotText))
    {
        ioState.SkipWithError("connection refused");
        return;
    }
    int value = 0;
    for (auto _ : ioState)
    {
        source.mInt(++value);
        benchmark::DoNotOptimize(target.mReceivedInt);
    }
}

void EmitText(benchmark::State& ioState, const char* inSlotText)
{
    Owner source;
    Owner target;
    if (!SignalConnector(source, target).Connect("Text", inSlotText))
    {
        ioState.SkipWithError("connection refused");
        return;
    }
    const std::string text = "a text long enough to live on the heap";
    for (auto _ : ioState)
    {
        source.mText(text);
        benchmark::DoNotOptimize(target.mReceivedSize);
    }
}

void BM_IntDirect(benchmark::State& ioState)
{
    EmitInt(ioState, "SetInt");
}
void BM_IntAdaptedArgument(benchmark::State& ioState)
{
    EmitInt(ioState, "SetInt($1)");
}
void BM_IntAdaptedConstant(benchmark::State& ioState)
{
    EmitInt(ioState, "SetInt(7)");
}
void BM_TextDirect(benchmark::State& ioState)
{
    EmitText(ioState, "SetText");
}
void BM_TextAdaptedArgument(benchmark::State& ioState)
{
    EmitText(ioState, "SetText($1)");
}
void BM_TextAdaptedConstant(benchmark::State& ioState)
{
    EmitText(ioState, "SetText('a constant long enough to live on the heap')");
}
} // namespace

BENCHMARK(BM_IntDirect);
BENCHMARK(BM_IntAdaptedArgument);
BENCHMARK(BM_IntAdaptedConstant);
BENCHMARK(BM_TextDirect);
BENCHMARK(BM_TextAdaptedArgument);
BENCHMARK(BM_TextAdaptedConstant);

BENCHMARK_MAIN();
