// The host side of a process call: parameter queues sharing one pool of points, their order and
// limits, and no allocation once built.
#include "wrapperlib/src/VST3/sdkgap/vst2/HostProcessData.h"

#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Talvesk::Vst3Hosting
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

using Points = std::vector<std::pair<int32, double>>;

Points ReadAll(IParamValueQueue& inQueue)
{
    Points points;
    for (int32 i = 0; i < inQueue.getPointCount(); ++i)
    {
        int32 offset = -1;
        double value = -1.0;
        EXPECT_EQ(inQueue.getPoint(i, offset, value), kResultOk);
        points.emplace_back(offset, value);
    }
    return points;
}

TEST(HostProcessData, PointsReadBackInOffsetOrderWithALaterPointAtAnOffsetReplacingTheFirst)
{
    struct Case
    {
        const char* mName;
        Points mAdded;
        std::vector<int32> mIndexes; // addPoint's outIndex for each added point
        Points mRead;
    };
    const Case cases[] = {
        {"rising", {{0, 0.1}, {5, 0.2}, {9, 0.3}}, {0, 1, 2}, {{0, 0.1}, {5, 0.2}, {9, 0.3}}},
        {"falling", {{9, 0.3}, {5, 0.2}, {0, 0.1}}, {0, 0, 0}, {{0, 0.1}, {5, 0.2}, {9, 0.3}}},
        {"middle", {{0, 0.1}, {9, 0.3}, {5, 0.2}}, {0, 1, 1}, {{0, 0.1}, {5, 0.2}, {9, 0.3}}},
        {"same offset", {{3, 0.1}, {7, 0.2}, {3, 0.9}}, {0, 1, 0}, {{3, 0.9}, {7, 0.2}}},
        {"same last", {{3, 0.1}, {7, 0.2}, {7, 0.5}}, {0, 1, 1}, {{3, 0.1}, {7, 0.5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ParameterChanges changes(4, 8, 12);
        int32 queueIndex = -1;
        IParamValueQueue* queue = changes.addParameterData(42, queueIndex);
        ASSERT_NE(queue, nullptr);
        EXPECT_EQ(queueIndex, 0);
        EXPECT_EQ(queue->getParameterId(), 42u);
        for (size_t i = 0; i < c.mAdded.size(); ++i)
        {
            int32 index = -1;
            EXPECT_EQ(queue->addPoint(c.mAdded[i].first, c.mAdded[i].second, index), kResultOk);
            EXPECT_EQ(index, c.mIndexes[i]);
        }
        EXPECT_EQ(ReadAll(*queue), c.mRead);
        // Reading backwards and out of turn gives the same points.
        for (int32 i = queue->getPointCount() - 1; i >= 0; --i)
        {
            int32 offset = -1;
            double value = -1.0;
            ASSERT_EQ(queue->getPoint(i, offset, value), kResultOk);
            EXPECT_EQ(std::make_pair(offset, value), c.mRead[static_cast<size_t>(i)]);
        }
        int32 offset = 0;
        double value = 0.0;
        EXPECT_EQ(queue->getPoint(-1, offset, value), kInvalidArgument);
        EXPECT_EQ(queue->getPoint(queue->getPointCount(), offset, value), kInvalidArgument);
    }
}

TEST(HostProcessData, ABlockMayChangeEveryParameterAndThePoolHoldsExactlyItsSize)
{
    constexpr int32 kQueues = 3000;
    constexpr int32 kEach = 32;
    constexpr int32 kExtra = 2048;
    ParameterChanges changes(kQueues, kEach, kQueues + kExtra);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        changes.Clear();
        for (int32 id = 0; id < kQueues; ++id)
            ASSERT_TRUE(changes.Add(static_cast<ParamID>(id), 0, id / 4096.0));
        // The extra points all go to one queue up to its limit, the rest to others.
        for (int32 i = 1; i < kEach; ++i)
            ASSERT_TRUE(changes.Add(7, i, 0.5));
        EXPECT_FALSE(changes.Add(7, kEach, 0.5)) << "a queue holds at most its share";
        EXPECT_EQ(changes.TakeDropped(), 1u);
        for (int32 i = kEach - 1; i < kExtra; ++i)
            ASSERT_TRUE(changes.Add(static_cast<ParamID>(100 + i % 256), 1 + i, 0.25));
        EXPECT_FALSE(changes.Add(5, 9999, 0.5)) << "the pool is used up";
        EXPECT_EQ(changes.TakeDropped(), 1u);
        // Replacing a point needs no new one, so it still works on a full pool.
        EXPECT_TRUE(changes.Add(5, 0, 0.75));
        EXPECT_EQ(changes.TakeDropped(), 0u);
        EXPECT_FALSE(changes.Add(kQueues + 1, 0, 0.5)) << "every queue is taken";
        EXPECT_EQ(changes.TakeDropped(), 1u);

        ASSERT_EQ(changes.getParameterCount(), kQueues);
        int32 points = 0;
        for (int32 i = 0; i < kQueues; ++i)
        {
            IParamValueQueue* queue = changes.getParameterData(i);
            ASSERT_NE(queue, nullptr);
            ASSERT_EQ(queue->getParameterId(), static_cast<ParamID>(i));
            int32 offset = -1;
            double value = -1.0;
            ASSERT_EQ(queue->getPoint(0, offset, value), kResultOk);
            EXPECT_EQ(offset, 0);
            EXPECT_EQ(value, i == 5 ? 0.75 : i / 4096.0);
            points += queue->getPointCount();
        }
        EXPECT_EQ(points, kQueues + kExtra);
        EXPECT_EQ(changes.getParameterData(7)->getPointCount(), kEach);
    }
}

TEST(HostProcessData, WithoutAPoolSizeEveryQueueGetsItsFullShare)
{
    ParameterChanges changes(3, 4);
    for (ParamID id = 0; id < 3; ++id)
        for (int32 offset = 0; offset < 4; ++offset)
            ASSERT_TRUE(changes.Add(id, offset, 0.5));
    EXPECT_FALSE(changes.Add(1, 4, 0.5));
    EXPECT_EQ(changes.TakeDropped(), 1u);
}

TEST(HostProcessData, BlocksUsingMoreOrFewerQueuesThanBeforeReadOnlyTheirOwnPoints)
{
    // Each block: the parameters it changes, in order, each with points at offsets 0..n-1.
    struct Block
    {
        std::vector<std::pair<ParamID, int32>> mChanges;
    };
    const std::vector<Block> blocks = {
        {{{40, 1}, {41, 3}}},
        {{{7, 2}, {40, 1}, {9, 4}, {1000, 1}, {3, 2}}},
        {{{41, 1}}},
        {{}},
        {{{5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}}},
    };
    ParameterChanges changes(6, 4, 24);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        SCOPED_TRACE(b);
        changes.Clear();
        for (const auto& [id, count] : blocks[b].mChanges)
            for (int32 offset = 0; offset < count; ++offset)
                ASSERT_TRUE(changes.Add(id, offset, id + offset / 8.0));
        ASSERT_EQ(changes.getParameterCount(), static_cast<int32>(blocks[b].mChanges.size()));
        EXPECT_EQ(changes.getParameterData(changes.getParameterCount()), nullptr);
        for (int32 i = 0; i < changes.getParameterCount(); ++i)
        {
            const auto [id, count] = blocks[b].mChanges[static_cast<size_t>(i)];
            IParamValueQueue* queue = changes.getParameterData(i);
            ASSERT_NE(queue, nullptr);
            EXPECT_EQ(queue->getParameterId(), id);
            Points expected;
            for (int32 offset = 0; offset < count; ++offset)
                expected.emplace_back(offset, id + offset / 8.0);
            EXPECT_EQ(ReadAll(*queue), expected);
        }
    }
}

TEST(HostProcessData, EventsReadBackInOrderUpToTheCapacity)
{
    EventList events(3);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        events.Clear();
        EXPECT_EQ(events.getEventCount(), 0);
        Event read{};
        EXPECT_EQ(events.getEvent(0, read), kInvalidArgument);
        for (int32 i = 0; i < 4; ++i)
        {
            Event event{};
            event.sampleOffset = 10 * i + round;
            event.type = Event::kNoteOnEvent;
            event.noteOn.pitch = static_cast<int16>(60 + i);
            EXPECT_EQ(events.addEvent(event), i < 3 ? kResultOk : kResultFalse);
        }
        EXPECT_EQ(events.TakeDropped(), 1u);
        ASSERT_EQ(events.getEventCount(), 3);
        for (int32 i = 0; i < 3; ++i)
        {
            ASSERT_EQ(events.getEvent(i, read), kResultOk);
            EXPECT_EQ(read.sampleOffset, 10 * i + round);
            EXPECT_EQ(read.noteOn.pitch, 60 + i);
        }
        EXPECT_EQ(events.getEvent(3, read), kInvalidArgument);
        EXPECT_EQ(events.getEvent(-1, read), kInvalidArgument);
    }
}

TEST(HostProcessData, FillingAndReadingAllocatesNothing)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in this build";
    ParameterChanges changes(500, 32, 1100);
    EventList events(64);
    Talvesk::Test::ScopedAllocationCheck check;
    for (int block = 0; block < 3; ++block)
    {
        changes.Clear();
        events.Clear();
        for (ParamID id = 0; id < 500; ++id)
            changes.Add(id, static_cast<int32>(id % 7), 0.5);
        for (int32 i = 0; i < 600; ++i)
            changes.Add(static_cast<ParamID>(i % 50), 10 + i, 0.25);
        Event event{};
        for (int i = 0; i < 70; ++i)
            events.addEvent(event);
        double sum = 0.0;
        for (int32 i = 0; i < changes.getParameterCount(); ++i)
        {
            IParamValueQueue* queue = changes.getParameterData(i);
            for (int32 p = 0; p < queue->getPointCount(); ++p)
            {
                int32 offset = 0;
                double value = 0.0;
                queue->getPoint(p, offset, value);
                sum += value;
            }
        }
        EXPECT_EQ(sum, 500 * 0.5 + 600 * 0.25);
    }
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::Vst3Hosting
