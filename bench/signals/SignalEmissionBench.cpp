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
    // The signals are registered by address and the slots capture this, so an Owner must stay
    // where it was constructed while it is connected.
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

// Source only emits and target only receives. A refused connection ends the function before the
// loop, so an emission that reaches no slot is never timed as a result.
void EmitInt(benchmark::State& ioState, const char* inSlotText)
{
    Owner source;
    Owner target;
    // The connector is a temporary that is gone before the loop starts, so the connection must not
    // depend on it.
    if (!SignalConnector(source, target).Connect("Int", inSlotText))
    {
        ioState.SkipWithError("connection refused");
        return;
    }
    int value = 0;
    for (auto _ : ioState)
    {
        // The argument changes with each emission. After three, a slot given the argument has
        // summed 1 + 2 + 3 = 6, while "SetInt(7)" has summed 21.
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
    // Built once outside the loop, so its allocation is not timed. At 38 characters it exceeds the
    // usual small-string buffers, so any copy made on the way to the slot costs an allocation.
    const std::string text = "a text long enough to live on the heap";
    for (auto _ : ioState)
    {
        source.mText(text);
        benchmark::DoNotOptimize(target.mReceivedSize);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Each slot text once directly, once through an adapter with the argument, once through an
    // adapter with a constant.
    struct Case
    {
        const char* mName;
        void (*mEmit)(benchmark::State&, const char*);
        const char* mSlotText;
    };
    // The emitter fixes which signal is connected, so each row must pair it with a slot taking
    // that signal's type.
    const Case cases[] = {
        {"BM_IntDirect", EmitInt, "SetInt"},
        {"BM_IntAdaptedArgument", EmitInt, "SetInt($1)"},
        {"BM_IntAdaptedConstant", EmitInt, "SetInt(7)"},
        {"BM_TextDirect", EmitText, "SetText"},
        {"BM_TextAdaptedArgument", EmitText, "SetText($1)"},
        {"BM_TextAdaptedConstant", EmitText,
         "SetText('a constant long enough to live on the heap')"},
    };
    // The loop passes only pointers to string literals and functions, which stay valid for the
    // later run. Registration has to come before RunSpecifiedBenchmarks.
    for (const Case& c : cases)
        benchmark::RegisterBenchmark(c.mName, c.mEmit, c.mSlotText);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the arguments it recognises; anything left over is reported and ends the
    // program with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
