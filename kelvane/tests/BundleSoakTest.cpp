// The built bundle under a host that loads a project in parallel: several threads each create,
// initialise, play, save, restore and terminate a handful of instances at once, round after
// round. Run under the thread and address sanitizers as well, where a race or a corrupted heap
// in the instances' shared process state shows.
#include "basictools/platform/Platform.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/ResidentMemory.h"
#include "testsupport/src/TempDir.h"
#include "tools/vst3host/HostSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
using Vst3Host::CHostModule;
using Vst3Host::CHostSession;

constexpr const char* kInstrumentCidHex = "64626E47584F54454B4C563350726F63";
constexpr int kThreads = 8;
constexpr int kInstancesPerThread = 6;
// The sanitizers slow everything down tenfold and multiply the memory an instance takes: a few
// rounds there, with half of each thread's instances alive at a time; all of them here.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 2;
constexpr int kAliveAtOnce = 3;
#else
constexpr int kRounds = 50;
constexpr int kAliveAtOnce = kInstancesPerThread;
#endif
constexpr int32_t kBlock = 512;
constexpr int kBlocksPlayed = 8;

using ::Talvesk::Test::ResidentMiB;

// What went wrong on the worker threads, reported on the test's thread.
class Failures
{
public:
    void Add(const std::string& inWhat)
    {
        const std::lock_guard lock(mMutex);
        if (mTexts.size() < 20)
            mTexts.push_back(inWhat);
        ++mCount;
    }
    size_t Count()
    {
        const std::lock_guard lock(mMutex);
        return mCount;
    }
    std::string Text()
    {
        const std::lock_guard lock(mMutex);
        std::string text;
        for (const std::string& line : mTexts)
            text += line + "\n";
        return text;
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mTexts;
    size_t mCount = 0;
};

// One thread's round: its instances go through their lives interleaved with each other (all
// created, then all started, played block by block in turn, saved, restored from a neighbour's
// state, and released in another order than they were made).
void RunWave(CHostModule& inModule, int inThread, const std::string& inWhere,
             Failures& outFailures)
{
    const std::string& where = inWhere;
    std::vector<std::unique_ptr<CHostSession>> sessions;
    for (int i = 0; i < kAliveAtOnce; ++i)
    {
        std::string error;
        auto session = CHostSession::Create(inModule, kInstrumentCidHex, error);
        if (!session)
        {
            outFailures.Add(where + "create/initialize: " + error);
            continue;
        }
        sessions.push_back(std::move(session));
    }
    for (auto& session : sessions)
    {
        std::string error;
        if (!session->Start(48000.0, kBlock, false, error))
            outFailures.Add(where + "start: " + error);
        session->QueueMidi(0, 0x90, static_cast<uint8_t>(48 + inThread), 100);
    }
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    for (int b = 0; b < kBlocksPlayed; ++b)
        for (const auto& session : sessions)
        {
            if (!session->Process(kBlock, left.data(), right.data()))
                outFailures.Add(where + "process refused");
            if (!std::all_of(left.begin(), left.end(), [](float x) { return std::isfinite(x); }))
                outFailures.Add(where + "a sample is not finite");
        }

    std::vector<std::string> states(sessions.size());
    for (size_t s = 0; s < sessions.size(); ++s)
    {
        std::string error;
        sessions[s]->Stop();
        if (!sessions[s]->GetState(states[s], error))
            outFailures.Add(where + "save: " + error);
    }
    for (size_t s = 0; s < sessions.size(); ++s)
    {
        std::string error;
        if (!sessions[s]->SetState(states[(s + 1) % states.size()], error))
            outFailures.Add(where + "restore: " + error);
    }
    // Released in another order than made: terminate interleaves with the others' lives.
    for (size_t k = 0; k < sessions.size(); ++k)
        sessions[(k * 5 + static_cast<size_t>(inThread)) % sessions.size()].reset();
}

void RunRound(CHostModule& inModule, int inThread, int inRound, Failures& outFailures)
{
    const std::string where =
        "thread " + std::to_string(inThread) + " round " + std::to_string(inRound) + ": ";
    for (int wave = 0; wave < kInstancesPerThread / kAliveAtOnce; ++wave)
        RunWave(inModule, inThread, where, outFailures);
}

TEST(KelvaneBundleSoak, ParallelInstancesLiveAndDieWithoutHarm)
{
    ::Talvesk::Test::TempDir data("kv-soak-data");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    std::string error;
    auto module = CHostModule::Load(BuildPaths::kKelvaneBundle, error);
    ASSERT_TRUE(module) << error;

    Failures failures;
    std::vector<double> resident;
    std::barrier roundStart(kThreads);
    std::barrier roundEnd(kThreads, [&]() noexcept { resident.push_back(ResidentMiB()); });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    roundStart.arrive_and_wait();
                    RunRound(*module, t, round, failures);
                    roundEnd.arrive_and_wait();
                }
            });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures.Count(), 0u) << failures.Text();
    ASSERT_EQ(resident.size(), static_cast<size_t>(kRounds));
    std::string line;
    for (const double mib : resident)
        line += std::to_string(static_cast<int>(std::lround(mib))) + " ";
    // The numbers for the record; memory is judged by its bench, not here.
    RecordProperty("resident_mib_per_round", line);
    std::printf("resident MiB after each round: %s\n", line.c_str());
}
} // namespace
} // namespace Talvesk::Kelvane
