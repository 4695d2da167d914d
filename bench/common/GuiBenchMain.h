#pragma once
// The main() of benchmark programs whose views need the GUI toolkit set up (message manager,
// fonts) before the first view is built.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::Bench
{
inline int RunGuiBenchmarks(int inArgc, char** inArgv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&inArgc, inArgv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace Talvesk::Bench
