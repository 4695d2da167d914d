/*
 * Drives LoadOnce of MultiThreadLoader through a fake whose Load runs a lambda, so a test decides
 * what a load returns, throws or waits for. The result is kept per path and shared between
 * instances: the first caller runs Load, and later or waiting callers on that path get its stored
 * state, failures included. Each test therefore works on paths of its own.
 */
#include "basictools/modules/MultiThreadLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk
{
namespace
{
// Stands in for a real loader: LoadOnce reaches Load, which counts the call and hands over to the
// lambda given at construction. The lambda receives the loader itself so that it can ask for
// GetPath.
class FakeLoader : public MultiThreadLoader
{
public:
    explicit FakeLoader(std::function<int32_t(FakeLoader&, const std::string&)> inBody)
        : mBody(std::move(inBody))
    {
    }
    std::atomic<int> mCalls{0};

protected:
    int32_t Load(const std::string& inArgument) override
    {
        ++mCalls;
        return mBody(*this, inArgument);
    }

private:
    std::function<int32_t(FakeLoader&, const std::string&)> mBody;
};

// The registry lives as long as the process: every test (and every repetition) gets its own
// paths.
class MultiThreadLoaderTest : public ::testing::Test
{
protected:
    // The counter grows with each fixture, so a repeated run gets /kv-test/2/ after /kv-test/1/
    // and does not meet a state stored earlier.
    MultiThreadLoaderTest() : mPrefix("/kv-test/" + std::to_string(++sRun) + "/") {}
    std::string UniquePath(const char* inName) const { return mPrefix + inName; }

private:
    static inline std::atomic<int> sRun{0};
    std::string mPrefix;
};

TEST_F(MultiThreadLoaderTest, ConcurrentInstancesParseAFileOnce)
{
    const std::string path = UniquePath("Kelvane V.xml");
    std::atomic<int> parses{0};
    auto body = [&](FakeLoader& inLoader, const std::string& inArgument) {
        EXPECT_EQ(inLoader.GetPath(), path);
        EXPECT_EQ(inArgument, "host");
        ++parses;
        // Keeps the first load busy long enough for other threads to arrive while it runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return 1;
    };

    constexpr int kInstances = 8;
    std::vector<std::unique_ptr<FakeLoader>> loaders;
    for (int i = 0; i < kInstances; ++i)
        loaders.push_back(std::make_unique<FakeLoader>(body));
    // The vector is sized up front and each thread writes its own element, so no lock is needed;
    // -1 would show a thread that stored nothing.
    std::vector<int32_t> states(kInstances, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kInstances; ++i)
        threads.emplace_back([&, i] { states[i] = loaders[i]->LoadOnce(path, "host"); });
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(parses.load(), 1);
    for (int32_t state : states)
        EXPECT_EQ(state, 1);
    EXPECT_EQ(MultiThreadLoader::GetLoadState(path), 1);
    EXPECT_EQ(MultiThreadLoader::GetLoadState(UniquePath("other.xml")), MultiThreadLoader::kNotLoaded);
}

TEST_F(MultiThreadLoaderTest, FailureIsStoredAndNotRetried)
{
    const std::string standardPath = UniquePath("standard.xml");
    const std::string otherPath = UniquePath("other.xml");
    FakeLoader throwsStandard([](FakeLoader&, const std::string&) -> int32_t {
        throw std::runtime_error("bad node");
    });
    // Throws an int, so a handler for std::exception alone would let it escape from LoadOnce.
    FakeLoader throwsOther([](FakeLoader&, const std::string&) -> int32_t { throw 42; });
    EXPECT_EQ(throwsStandard.LoadOnce(standardPath, ""), MultiThreadLoader::kLoadFailed);
    EXPECT_EQ(throwsOther.LoadOnce(otherPath, ""), MultiThreadLoader::kLoadFailed);

    FakeLoader later([](FakeLoader&, const std::string&) { return 1; });
    EXPECT_EQ(later.LoadOnce(standardPath, ""), MultiThreadLoader::kLoadFailed);
    EXPECT_EQ(later.LoadOnce(otherPath, ""), MultiThreadLoader::kLoadFailed);
    EXPECT_EQ(later.mCalls.load(), 0);
}

TEST_F(MultiThreadLoaderTest, WaitingForOneFileDoesNotHoldUpOthers)
{
    // A second instance waits for the first file; a third file must still load meanwhile.
    std::atomic<bool> firstStarted{false};
    std::atomic<bool> otherDone{false};
    const std::string first = UniquePath("first.xml");
    const std::string other = UniquePath("other.xml");
    FakeLoader slow([&](FakeLoader&, const std::string&) {
        firstStarted = true;
        // Hang guard only: the other file loads long before.
        for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             !otherDone && std::chrono::steady_clock::now() < giveUp;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A 2 means the guard ran out, which fails the check in slowThread: that happens if the
        // load of first blocks the load of other.
        return otherDone ? 1 : 2;
    });
    FakeLoader waiting([](FakeLoader&, const std::string&) { return 3; });
    FakeLoader quick([](FakeLoader&, const std::string&) { return 1; });

    std::thread slowThread([&] { EXPECT_EQ(slow.LoadOnce(first, ""), 1); });
    // Waits until slow owns the load of first; otherwise waiting could get there before it and run
    // its own body, giving 3.
    while (!firstStarted)
        std::this_thread::yield();
    std::thread waitingThread([&] { EXPECT_EQ(waiting.LoadOnce(first, ""), 1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(quick.LoadOnce(other, ""), 1);
    otherDone = true;
    slowThread.join();
    waitingThread.join();
    EXPECT_EQ(waiting.mCalls.load(), 0);
}

TEST_F(MultiThreadLoaderTest, FileThatIncludesItselfFailsInsteadOfRecursing)
{
    const std::string path = UniquePath("self.xml");
    const std::string child = UniquePath("child.xml");
    int32_t innerState = -1;
    int32_t stateSeenInside = -1;
    FakeLoader loader([&](FakeLoader& inLoader, const std::string&) {
        if (inLoader.GetPath() == path)
        {
            stateSeenInside = MultiThreadLoader::GetLoadState(path);
            // The file pulls in a child, which in turn includes the first file.
            FakeLoader childLoader([&](FakeLoader&, const std::string&) {
                FakeLoader again([](FakeLoader&, const std::string&) { return 1; });
                // Same thread, same path, load still running: waiting here would never end, so
                // LoadOnce has to answer kLoadFailed at once.
                innerState = again.LoadOnce(path, "");
                return innerState == 1 ? 1 : 2;
            });
            return childLoader.LoadOnce(child, "");
        }
        return 1;
    });
    // The failure travels outwards: the inner call yields kLoadFailed, the child body turns that
    // into 2 and is stored as kLoadFailed, and the outer body returns the child's state.
    EXPECT_EQ(loader.LoadOnce(path, ""), MultiThreadLoader::kLoadFailed);
    EXPECT_EQ(innerState, MultiThreadLoader::kLoadFailed);
    EXPECT_EQ(stateSeenInside, MultiThreadLoader::kNotLoaded);
    EXPECT_EQ(MultiThreadLoader::GetLoadState(child), MultiThreadLoader::kLoadFailed);
}
} // namespace
} // namespace Talvesk
