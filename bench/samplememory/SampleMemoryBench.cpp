// A slot's decode: a 60 s, 48 kHz, 16-bit stereo WAV file read into a record, as each
// sample-path change at a preset load asks for. And the log viewer's Write, what every logging
// thread pays per line while a viewer is open (drained every queue-full, as the timer would).
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "../common/GuiBenchMain.h"
#include "jucetalvesklib/src/widgets/LoggerOutputView.h"
#include "jucetalvesklib/src/widgets/MultiSampleMemory.h"

namespace
{
using namespace Talvesk::JuceTalveskLib::Widgets;

std::string WriteWav(int32_t inSeconds)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kv-bench-" + std::to_string(inSeconds) + "s.wav")).string();
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](uint32_t inValue) { out.write(reinterpret_cast<const char*>(&inValue), 4); };
    const auto u16 = [&](uint16_t inValue) { out.write(reinterpret_cast<const char*>(&inValue), 2); };
    const uint32_t frames = static_cast<uint32_t>(inSeconds) * 48000u;
    const uint32_t bytes = frames * 4u;
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(48000);
    u32(48000 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (uint32_t k = 0; k < frames * 2; ++k)
        u16(static_cast<uint16_t>(k * 31u));
    return path;
}

void BM_DecodeSlot(benchmark::State& ioState)
{
    const std::string path = WriteWav(60);
    SampleMemoryAttributes attributes{"Bench", 0, 60000, {1}};
    MultiSampleMemory memory(attributes, {}, nullptr, nullptr);
    for (auto _ : ioState)
    {
        SampleRecord record;
        std::string error;
        if (!memory.LoadSampleFile(path, record, error, 0))
            ioState.SkipWithError(error.empty() ? "not decoded" : error.c_str());
        benchmark::DoNotOptimize(record.mLeft.data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DecodeSlot)->Unit(benchmark::kMillisecond);

void BM_LogViewWrite(benchmark::State& ioState)
{
    LoggerOutputView view("Log");
    const std::string line = "|      1234 | T17   | gui         | notice  | a log line of about a hundred bytes.\n";
    std::size_t written = 0;
    for (auto _ : ioState)
    {
        view.Write(line);
        if (++written == LoggerOutputView::kQueueCapacity)
        {
            ioState.PauseTiming();
            view.DrainQueuedLines();
            written = 0;
            ioState.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LogViewWrite);
} // namespace

int main(int argc, char** argv)
{
    return Talvesk::Bench::RunGuiBenchmarks(argc, argv);
}
