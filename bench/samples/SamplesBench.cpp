// - A ten-minute, 48 kHz, 16-bit stereo WAV file read whole through the sound-file binding, as
//   the waveform viewer does when its path changes.
// - A viewer's waveform rebuilt for an 800-pixel view of that sample (columns of minimum and
//   maximum, then the filled outlines), at full view and at the zoom ruler's deepest zoom
//   (1/512 of the sample): what a frame after a zoom change pays.
// - One step of the sample browser through a bank of 2,000 samples: the shown bank listed
//   again, the next sample written and its path taken back as the parameter returns it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../common/GuiBenchMain.h"
#include "jucetalvesklib/src/SampleBrowser/SampleBrowserModel.h"
#include "jucetalvesklib/src/Samples/SndfileWrapper.h"
#include "jucetalvesklib/src/widgets/MultiSampleMemory.h"
#include "jucetalvesklib/src/widgets/SampleViewer.h"

namespace
{
namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib;
using Talvesk::SndfileWrapper;

constexpr uint32_t kRate = 48000;
constexpr uint32_t kSeconds = 600;

const std::string& TenMinuteWav()
{
    static const std::string path = [] {
        const std::string file = (fs::temp_directory_path() / "kv-bench-samples-600s.wav").string();
        std::ofstream out(file, std::ios::binary);
        const auto u32 = [&](uint32_t inValue) { out.write(reinterpret_cast<const char*>(&inValue), 4); };
        const auto u16 = [&](uint16_t inValue) { out.write(reinterpret_cast<const char*>(&inValue), 2); };
        const uint32_t frames = kSeconds * kRate;
        const uint32_t bytes = frames * 4u;
        out.write("RIFF", 4);
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(2);
        u32(kRate);
        u32(kRate * 4);
        u16(4);
        u16(16);
        out.write("data", 4);
        u32(bytes);
        std::vector<uint16_t> block(2 * kRate);
        for (uint32_t second = 0; second < kSeconds; ++second)
        {
            for (uint32_t k = 0; k < block.size(); ++k)
                block[k] = static_cast<uint16_t>((second * kRate * 2 + k) * 31u);
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 2));
        }
        return file;
    }();
    return path;
}

void BM_ReadTenMinuteStereoFile(benchmark::State& ioState)
{
    const std::string& path = TenMinuteWav();
    for (auto _ : ioState)
    {
        SndfileWrapper file;
        std::vector<float> left;
        std::vector<float> right;
        if (!file.Open(path) || !file.ReadAllFrames(left, right, 0))
            ioState.SkipWithError("not read");
        benchmark::DoNotOptimize(right.data());
    }
}
BENCHMARK(BM_ReadTenMinuteStereoFile)->Unit(benchmark::kMillisecond);

const Widgets::SampleRecord& TenMinuteRecord()
{
    static const Widgets::SampleRecord record = [] {
        Widgets::SampleRecord r;
        SndfileWrapper file;
        file.Open(TenMinuteWav());
        file.ReadAllFrames(r.mLeft, r.mRight, 0);
        r.mChannels = 2;
        r.mSampleRate = static_cast<float>(kRate);
        r.mFrameCount = static_cast<int64_t>(r.mLeft.size());
        return r;
    }();
    return record;
}

// Argument: the visible window's size in 1/512 of the sample (512 is the full view).
void BM_RebuildWaveform(benchmark::State& ioState)
{
    const Widgets::SampleRecord& record = TenMinuteRecord();
    if (record.mFrameCount == 0)
    {
        ioState.SkipWithError("not read");
        return;
    }
    const double size = static_cast<double>(ioState.range(0)) / 512.0;
    const double start = (1.0 - size) / 2.0;
    Widgets::SampleColumns columns;
    std::array<std::vector<juce::Point<float>>, 2> outlines;
    for (auto _ : ioState)
    {
        Widgets::ComputeSampleColumns(&record, 800.0f, start, start + size, columns);
        Widgets::BuildWaveformOutlines(columns, 0.0f, 200.0f, 180.0f, 1.0f, outlines);
        benchmark::DoNotOptimize(outlines[1].data());
    }
}
BENCHMARK(BM_RebuildWaveform)->Arg(512)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LoadStepThroughTwoThousandSamples(benchmark::State& ioState)
{
    const fs::path root = fs::temp_directory_path() / "kv-bench-samples-root";
    fs::remove_all(root);
    const fs::path bank = root / "Factory" / "Bank";
    fs::create_directories(bank);
    for (int i = 0; i < 2000; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "sample%04d.wav", i);
        std::ofstream(bank / name) << "x";
    }
    SampleBrowser::SampleBrowserSettings settings;
    settings.mSamplesRoot = root.string();
    settings.mDefaultBank = "Bank";
    settings.mDefaultUserBank = "My Samples";
    std::unique_ptr<SampleBrowser::SampleBrowserModel> model;
    SampleBrowser::SampleBrowserHooks hooks;
    // The parameter's change comes back to the browser, as the host returns it.
    hooks.mWriteSamplePath = [&model](const std::string& inPath) { model->OnSamplePathChanged(inPath); };
    model = std::make_unique<SampleBrowser::SampleBrowserModel>(settings, hooks);
    model->ShowBank(true, "Bank");
    model->OnSamplePathChanged((bank / "sample0000.wav").generic_string());
    for (auto _ : ioState)
    {
        model->LoadStep(1);
        benchmark::DoNotOptimize(model->GetCurrentSamplePath().data());
    }
    model.reset();
    fs::remove_all(root);
}
BENCHMARK(BM_LoadStepThroughTwoThousandSamples)->Unit(benchmark::kMillisecond);
} // namespace

int main(int inArgc, char** inArgv)
{
    const int result = Talvesk::Bench::RunGuiBenchmarks(inArgc, inArgv);
    std::error_code error;
    fs::remove(fs::temp_directory_path() / "kv-bench-samples-600s.wav", error);
    return result;
}
