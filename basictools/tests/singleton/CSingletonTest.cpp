/*
 * Tests two kinds of singleton: one that lives until it is killed or the process ends, and one
 * that lives as long as a handle to it. Small classes count their constructions and destructions
 * in atomics, or print a letter to stderr when deleted. What happens at exit can be seen only from
 * outside, so those cases run as death tests, where a child process exits and its output is
 * matched. The instances belong to the whole process, so one test can find what another left
 * behind.
 */
#include "basictools/singleton/CSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Talvesk
{
namespace
{
std::atomic<int> gConstructed{0};
std::atomic<int> gDestroyed{0};

class Counted : public CSingleton<Counted>
{
public:
    Counted()
    {
        ++gConstructed;
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // widen the race window
    }
    ~Counted() override { ++gDestroyed; }
    int mState = 0;
};

std::atomic<int> gThrowsLeft{0};

// Its constructor fails as many times as gThrowsLeft says, which lets a test follow a failed
// construction with a good one.
class Fragile : public CSingleton<Fragile>
{
public:
    Fragile()
    {
        // fetch_sub returns the value before the subtraction: starting from 1, the first
        // construction sees 1 and throws, the second sees 0 and succeeds.
        if (gThrowsLeft.fetch_sub(1) > 0)
            throw std::runtime_error("not yet");
    }
};

class Shared : public CRefCountedSingleton<Shared>
{
public:
    Shared() { ++sLive; }
    ~Shared() override { --sLive; }
    static inline std::atomic<int> sLive{0};
    int mState = 0;
};

TEST(CSingletonTest, ConcurrentFirstUseBuildsOneInstance)
{
    // An instance left by another test would be handed out without a construction and the count
    // would stay at 0. The counter is reset after this, before the threads start.
    CSingleton<Counted>::Kill();
    gConstructed = 0;
    std::vector<std::thread> threads;
    std::vector<Counted*> seen(8, nullptr);
    // i is captured by value because the loop goes on changing it. Each thread writes only its own
    // element and the vector keeps its size, so no lock is needed; the joins make the writes
    // visible.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = CSingleton<Counted>::GetInstance(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(gConstructed.load(), 1);
    for (Counted* instance : seen)
        EXPECT_EQ(instance, seen[0]);
}

TEST(CSingletonTest, KillThenGetBuildsAFreshInstance)
{
    Counted::GetInstance()->mState = 42;
    // Other tests may have raised the counter already, so only the difference is checked.
    const int destroyed = gDestroyed.load();
    Counted::Kill();
    EXPECT_EQ(gDestroyed.load(), destroyed + 1);
    EXPECT_FALSE(Counted::Exists());
    Counted::Kill(); // nothing to kill
    EXPECT_EQ(gDestroyed.load(), destroyed + 1);
    // 0 instead of 42 shows a new object and not the old one handed out again.
    EXPECT_EQ(Counted::GetInstance()->mState, 0);
    EXPECT_TRUE(Counted::Exists());
}

TEST(CSingletonTest, ThrowingConstructorLeavesNoInstance)
{
    gThrowsLeft = 1;
    EXPECT_THROW(Fragile::GetInstance(), std::runtime_error);
    EXPECT_FALSE(Fragile::Exists());
    EXPECT_NE(Fragile::GetInstance(), nullptr);
    EXPECT_TRUE(Fragile::Exists());
    Fragile::Kill();
}

TEST(CRefCountedSingletonTest, LivesWhileAHandleDoes)
{
    ASSERT_EQ(Shared::sLive.load(), 0);
    {
        Shared::Ref first;
        first->mState = 7;
        {
            Shared::Ref second;
            EXPECT_EQ(Shared::GetRefCount(), 2);
            EXPECT_EQ(second->mState, 7);
        }
        EXPECT_EQ(Shared::sLive.load(), 1);
        EXPECT_EQ(first->mState, 7);
        // A copied handle counts like a new one. second is gone by now, so the count is 2 and not
        // 3.
        const Shared::Ref copy = first;
        EXPECT_EQ(Shared::GetRefCount(), 2);
    }
    EXPECT_EQ(Shared::sLive.load(), 0);
    EXPECT_FALSE(Shared::Exists());
    // The last handle took the instance with it, so this one builds another, whose mState is 0 and
    // not 7.
    Shared::Ref third;
    EXPECT_EQ(Shared::sLive.load(), 1);
    EXPECT_EQ(third->mState, 0);
}

TEST(CRefCountedSingletonTest, HandlesFromManyThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
            {
                Shared::Ref ref;
                // The instance may go and be rebuilt many times over the 1600 rounds. The count is
                // 1 each time only if an old instance is fully destroyed before the next is built.
                EXPECT_EQ(Shared::sLive.load(), 1);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(Shared::sLive.load(), 0);
    EXPECT_EQ(Shared::GetRefCount(), 0);
}
// Singletons that write their letter to the standard error output when deleted.
template <char Letter> class Lettered : public CSingleton<Lettered<Letter>>
{
public:
    ~Lettered() override { std::fputc(Letter, stderr); }
};

// Registered at load in the order A, B, C, they go at unload in the reverse order however they
// were first used; one first used later without registering (D) goes before them all.
void UseInScrambledOrderAndExit()
{
    Lettered<'A'>::RegisterForUnload();
    Lettered<'B'>::RegisterForUnload();
    Lettered<'C'>::RegisterForUnload();
    Lettered<'C'>::GetInstance();
    Lettered<'A'>::GetInstance();
    Lettered<'B'>::GetInstance();
    Lettered<'D'>::GetInstance();
    std::fputc('|', stderr);
    std::exit(0);
}

// Prints its letter when deleted.
template <char Letter> class Announced : public CSingleton<Announced<Letter>>
{
public:
    ~Announced() override { std::fputc(Letter, stderr); }
};

bool gObjectsLive = false;

[[noreturn]] void ExitWithObjectsLive(bool inLive)
{
    // The query is asked later, at exit, so it reads the global instead of the parameter of this
    // function.
    SingletonUnload::SetLiveObjectsQuery([] { return gObjectsLive; });
    gObjectsLive = inLive;
    // Neither class registers for unload, so the order of first use decides: x is made before y,
    // and they go as "yx".
    Announced<'x'>::GetInstance();
    Announced<'y'>::GetInstance();
    std::fputc('|', stderr);
    std::exit(1);
}

// A process that exits while objects that may use the singletons still live leaves them; with
// none alive it deletes them as before.
TEST(CSingletonTest, ExitWhileObjectsLiveLeavesTheInstances)
{
    // The pattern ends right after the bar, so a single letter printed at exit would fail it.
    EXPECT_EXIT(ExitWithObjectsLive(true), ::testing::ExitedWithCode(1), "\\|$");
    EXPECT_EXIT(ExitWithObjectsLive(false), ::testing::ExitedWithCode(1), "\\|yx$");
}

TEST(CSingletonTest, UnloadFollowsTheRegistrationOrder)
{
    EXPECT_EXIT(UseInScrambledOrderAndExit(), ::testing::ExitedWithCode(0), "\\|DCBA");
    // Registering alone creates nothing.
    EXPECT_FALSE(Lettered<'E'>::Exists());
    Lettered<'E'>::RegisterForUnload();
    EXPECT_FALSE(Lettered<'E'>::Exists());
}
} // namespace
} // namespace Talvesk
