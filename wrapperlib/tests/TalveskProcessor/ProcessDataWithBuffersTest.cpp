#include "wrapperlib/src/TalveskProcessor/ProcessDataWithBuffers.h"

#include "wrapperlib/tests/TalveskProcessor/HostingTestSupport.h"

#include <gtest/gtest.h>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Talvesk::Processor;

TEST(ProcessDataRecordsTest, ARecordNeverFilledGivesNoChannelsNoListsAnd44100At120)
{
    const TalveskProcessData plain;
    ProcessDataWithBuffers owned;
    for (const TalveskProcessData* record :
         {&plain, static_cast<const TalveskProcessData*>(&owned)})
    {
        for (const TransportInfo* transport : {&record->transportV1, &record->transport})
        {
            EXPECT_EQ(transport->sampleRate, 44100.0f);
            EXPECT_EQ(transport->tempo, 120.0f);
            EXPECT_EQ(transport->playing, 0);
            EXPECT_EQ(transport->offline, 0u);
        }
        EXPECT_EQ(record->outputs, nullptr);
        EXPECT_EQ(record->inputs, nullptr);
        EXPECT_EQ(record->numInputs + record->numOutputs + record->numFrames, 0u);
        EXPECT_EQ(record->numMidiPackets + record->numParamPackets + record->numInputMessages, 0u);
        EXPECT_EQ(record->numOutputParamPackets + record->numOutputMessages +
                      record->numMidiOutputPackets + record->numMidiOutputSlots,
                  0u);
        EXPECT_EQ(record->jumpOffset, 0u);
        EXPECT_EQ(record->jumpPosition, 0.0f);
    }
    EXPECT_EQ(plain.paramPackets, nullptr);
    EXPECT_EQ(plain.midiPackets, nullptr);
}

TEST(ProcessDataRecordsTest, OwnedStorageHoldsTheLargestListsOfOneBlock)
{
    EXPECT_EQ(ProcessDataWithBuffers::kParameterCapacity, 16384u);
    EXPECT_EQ(ProcessDataWithBuffers::kMidiCapacity, 1024u);
    EXPECT_EQ(ProcessDataWithBuffers::kInputMessageCapacity, 4096u);
    EXPECT_EQ(ProcessDataWithBuffers::kOutputParameterCapacity, 4096u);
    EXPECT_EQ(ProcessDataWithBuffers::kOutputMidiCapacity, 1024u);
    EXPECT_EQ(ProcessDataWithBuffers::kMaxSlotMidiOutputs, 4u);

    ProcessDataWithBuffers record;
    // The last entry of every list is writable (a sanitiser build checks the bounds).
    record.paramPackets[16383] = {1, 2, 0.5f};
    record.midiPackets[1023].status = 0x90;
    record.inputMessages[4095].id = 3;
    record.outputParamPackets[4095].id = 4;
    record.midiOutputPackets[1023].status = 0x80;
    for (uint32_t slot = 0; slot < 4; ++slot)
        record.midiOutputSlots[slot].packets[1023].status = 0xB0;

    EXPECT_EQ(record.GetFreeParameterPackets(), 16384u);
    record.numParamPackets = 16000;
    EXPECT_EQ(record.GetFreeParameterPackets(), 384u);
    record.numParamPackets = 16384;
    EXPECT_EQ(record.GetFreeParameterPackets(), 0u);
}

TEST(ProcessDataRecordsTest, SlotMidiOutputsAreBoundedAndChecked)
{
    HostingTest::HostingLog log;
    ProcessDataWithBuffers record;
    record.numMidiOutputSlots = 6;
    for (uint32_t slot = 0; slot < 4; ++slot)
        record.midiOutputSlots[slot].count = 9;
    record.numMidiOutputPackets = 5;
    // The audio thread empties the record: the refusal is answered, not logged there.
    EXPECT_FALSE(record.ResetSlotMidiOutputs());
    EXPECT_FALSE(log.Has("slot midi outputs"));
    DeferredReport report;
    report.Record(record.numMidiOutputSlots, ProcessDataWithBuffers::kMaxSlotMidiOutputs);
    ProcessDataWithBuffers::LogSlotCountReport(report);
    EXPECT_TRUE(log.Has("The engine requires 6 slot midi outputs, but ProcessDataWithBuffers "
                        "supports a maximum of 4"));
    EXPECT_EQ(record.numMidiOutputPackets, 0u);
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(record.midiOutputSlots[slot].count, 0u);

    record.numMidiOutputSlots = 4;
    EXPECT_TRUE(record.ResetSlotMidiOutputs());
    record.numMidiOutputSlots = 2;
    EXPECT_NE(record.GetSlotMidiOutputBuffer(1), nullptr);
    EXPECT_EQ(record.GetSlotMidiOutputBuffer(2), nullptr);
    EXPECT_TRUE(log.Has("Trying to access a midi output buffer for an unknown slot"));
}
} // namespace
} // namespace Talvesk::WrapperLib
