// The streamed preview player: Render's cost per block while a stream plays (the audio thread's
// whole share), and the latency from SetPlaying(true) to the first block with sound, which
// covers the connection, the body's download and the first decoded chunk.
#include "testsupport/src/LocalHttpServer.h"
#include "testsupport/src/ToneMp3.h"
#include "wrapperlib/src/Remote/StreamingPreviewPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{
using Talvesk::WrapperLib::StreamingPreviewPlayer;

// The process id in the folder name keeps benchmark processes running side by side from writing
// to, or removing, each other's files.
struct Served
{
    Served()
    {
        mFolder = std::filesystem::temp_directory_path() /
                  ("kv-preview-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
        Talvesk::Test::ToneFile tone;
        tone.mSeconds = 10.0;
        mServer.Serve("/tone.mp3", Talvesk::Test::MakeToneMp3(mFolder, tone));
    }
    ~Served() { std::filesystem::remove_all(mFolder); }
    std::filesystem::path mFolder;
    Talvesk::Test::LocalHttpServer mServer;
};

// Created on the first call. Both benchmarks check CanWriteMp3 before they get here, so no tone is
// encoded where the library cannot write one.
Served& Server()
{
    static Served served;
    return served;
}

// Polls every millisecond until 90000 frames are ready, which is 1.875 s of sound at 48 kHz. The
// count is tested before the deadline, so false means that 60 s passed with too few frames queued.
bool WaitReady(const StreamingPreviewPlayer& inPlayer)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (inPlayer.GetQueuedReadyFrames() < 90000)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void BM_PreviewRender(benchmark::State& ioState)
{
    if (!Talvesk::Test::CanWriteMp3())
    {
        ioState.SkipWithError("this libsndfile writes no MP3");
        return;
    }
    const int block = static_cast<int>(ioState.range(0));
    StreamingPreviewPlayer player;
    player.Prepare(block, 48000.0);
    player.SetUrl(Server().mServer.Url("/tone.mp3"));
    player.SetPlaying(true);
    // Waiting here keeps connection and initial buffering out of the render timing.
    if (!WaitReady(player))
    {
        ioState.SkipWithError("the stream did not arrive");
        return;
    }
    // Allocated once outside the loop, so that only Render is timed.
    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    float* channels[2] = {left.data(), right.data()};
    for (auto _ : ioState)
    {
        player.Render(channels, 2, block);
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    // Items are frames: 1000 iterations of a 256-frame block count as 256000. Dividing the
    // reported rate by 48000 gives the multiple of real time.
    ioState.SetItemsProcessed(ioState.iterations() * block);
}
BENCHMARK(BM_PreviewRender)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096);

void BM_PreviewLatencyToFirstSound(benchmark::State& ioState)
{
    if (!Talvesk::Test::CanWriteMp3())
    {
        ioState.SkipWithError("this libsndfile writes no MP3");
        return;
    }
    constexpr int kBlock = 256;
    std::vector<float> left(kBlock), right(kBlock);
    float* channels[2] = {left.data(), right.data()};
    for (auto _ : ioState)
    {
        // A new player per iteration, so no stream state is carried over from the previous one.
        // Its construction, Prepare and SetUrl come before the start time and are not counted.
        StreamingPreviewPlayer player;
        player.Prepare(kBlock, 48000.0);
        player.SetUrl(Server().mServer.Url("/tone.mp3"));
        const auto start = std::chrono::steady_clock::now();
        player.SetPlaying(true);
        bool sounded = false;
        while (!sounded && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
        {
            // Cleared before every Render, so a non-zero sample can only come from this call.
            std::fill(left.begin(), left.end(), 0.f);
            player.Render(channels, 2, kBlock);
            for (const float s : left)
                sounded = sounded || s != 0.f;
            // Pauses only after a silent block, which adds roughly this sleep to the measurement's
            // granularity. A 256-frame block lasts about 5.3 ms at 48 kHz, so the loop polls far
            // faster than playback would.
            if (!sounded)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto end = std::chrono::steady_clock::now();
        ioState.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!sounded)
            ioState.SkipWithError("no sound within 60 s");
    }
}
// Manual time makes the benchmark report the value given to SetIterationTime instead of the loop's
// own duration.
BENCHMARK(BM_PreviewLatencyToFirstSound)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
} // namespace

BENCHMARK_MAIN();
