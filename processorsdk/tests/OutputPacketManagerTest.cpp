// The engine's fixed output queues.
#include "processorsdk/tools/OutputPacketManager.h"

#include <gtest/gtest.h>

namespace Talvesk::Processor
{
namespace
{
TEST(OutputPacketManager, ParameterQueueKeepsPushOrderUpToItsCapacity)
{
    OutputPacketManager<64, 10> manager;
    ParameterPacket* packets = nullptr;
    // Starts at a value no pop would give, so the 0 below shows that a failed pop writes the count
    // too.
    uint32_t count = 99;
    EXPECT_FALSE(manager.PopParams(&packets, &count));
    EXPECT_EQ(packets, nullptr);
    EXPECT_EQ(count, 0u);

    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_TRUE(manager.PushParam(100 + i, i / 64.0f));
    // A full queue refuses the new packet and keeps the old ones; both refusals are counted as
    // drops.
    EXPECT_FALSE(manager.PushParam(1, 0.0f));
    EXPECT_FALSE(manager.PushParam(2, 0.0f));

    ASSERT_TRUE(manager.PopParams(&packets, &count));
    ASSERT_EQ(count, 64u);
    for (uint32_t i = 0; i < 64; ++i)
    {
        EXPECT_EQ(packets[i].id, 100 + i);
        // PushParam takes no offset, so its packets carry 0.
        EXPECT_EQ(packets[i].offset, 0u);
        EXPECT_FLOAT_EQ(packets[i].value, i / 64.0f);
    }
    EXPECT_EQ(manager.TakeDroppedParams(), 2u);
    // Taking the drop count resets it, so the same losses are not counted twice.
    EXPECT_EQ(manager.TakeDroppedParams(), 0u);
    EXPECT_FALSE(manager.PopParams(&packets, &count));

    // Room again after the pop.
    EXPECT_TRUE(manager.PushParam(5, 0.5f));
    EXPECT_EQ(manager.PendingParams(), 1u);
}

TEST(OutputPacketManager, MessageQueueHoldsTen)
{
    OutputPacketManager<64, 10> manager;
    MessagePacket packet;
    for (uint32_t i = 0; i < 10; ++i)
    {
        packet.id = i;
        ASSERT_TRUE(manager.PushMessage(packet));
    }
    // The refused packet still has id 9, the same as the last one accepted, so the count of 10 is
    // what shows that it was not stored.
    EXPECT_FALSE(manager.PushMessage(packet));
    MessagePacket* packets = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(manager.PopMessages(&packets, &count));
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(packets[9].id, 9u);
    EXPECT_EQ(manager.TakeDroppedMessages(), 1u);
    manager.ReportDrops(); // nothing left to report
}

TEST(OutputPacketManager, FreshQueueEntriesCarryNoId)
{
    // Zero cannot mark an empty entry, since it can be a real id: the message test above pushes
    // one with id 0.
    constexpr uint32_t kNoParameter = 0xFFFFFFFFu;
    OutputPacketQueue<ParameterPacket, 4> queue;
    for (const ParameterPacket& p : queue.entries)
    {
        EXPECT_EQ(p.id, kNoParameter);
        EXPECT_EQ(p.value, 0.0f);
    }
    OutputPacketQueue<MessagePacket, 2> messages;
    EXPECT_EQ(messages.entries[1].id, kNoParameter);
    EXPECT_EQ(messages.entries[1].size, 0u);
    EXPECT_EQ(messages.entries[1].data, nullptr);
}
} // namespace
} // namespace Talvesk::Processor
