#include "wrapperlib/src/TalveskProcessor/ProcessDataWithBuffers.h"

#include "wrapperlib/tests/TalveskProcessor/HostingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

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

// The lists share one record's storage and two records share none: every list filled to its
// capacity with a mark of its own (the second record with other marks) still holds its marks
// in full, each list at its packet's alignment.
TEST(ProcessDataRecordsTest, EveryListHasRoomOfItsOwnInEveryRecord)
{
    ProcessDataWithBuffers records[2];
    const auto fill = [](ProcessDataWithBuffers& ioRecord, uint32_t inMark)
    {
        for (uint32_t i = 0; i < 1024; ++i)
            ioRecord.MidiStorage()[i].sampleOffset = static_cast<int32_t>(inMark + 1);
        for (uint32_t i = 0; i < 16384; ++i)
            ioRecord.ParameterStorage()[i] = {inMark + 2, 0, 0.0f};
        for (uint32_t i = 0; i < 4096; ++i)
            ioRecord.InputMessageStorage()[i].size = inMark + 3;
        for (uint32_t i = 0; i < 4096; ++i)
            ioRecord.OutputParameterStorage()[i] = {inMark + 4, 0, 0.0f};
        for (uint32_t i = 0; i < 1024; ++i)
            ioRecord.OutputMidiStorage()[i].length = inMark + 5;
        for (uint32_t slot = 0; slot < 4; ++slot)
            for (uint32_t i = 0; i < 1024; ++i)
                ioRecord.SlotMidiStorage(slot)[i].length = inMark + 6 + slot;
    };
    fill(records[0], 0);
    fill(records[1], 100);
    for (uint32_t r = 0; r < 2; ++r)
    {
        ProcessDataWithBuffers& record = records[r];
        const uint32_t mark = r * 100;
        const auto aligned = [](const void* inList, size_t inAlignment)
        { return reinterpret_cast<uintptr_t>(inList) % inAlignment == 0; };
        EXPECT_TRUE(aligned(record.MidiStorage(), alignof(TalveskMIDIPacket)));
        EXPECT_TRUE(aligned(record.ParameterStorage(), alignof(ParameterPacket)));
        EXPECT_TRUE(aligned(record.InputMessageStorage(), alignof(MessagePacket)));
        EXPECT_TRUE(aligned(record.OutputParameterStorage(), alignof(ParameterPacket)));
        EXPECT_TRUE(aligned(record.OutputMidiStorage(), alignof(TalveskMIDIPacket)));
        uint32_t wrong = 0;
        for (uint32_t i = 0; i < 1024; ++i)
            wrong += record.MidiStorage()[i].sampleOffset != static_cast<int32_t>(mark + 1);
        for (uint32_t i = 0; i < 16384; ++i)
            wrong += record.ParameterStorage()[i].id != mark + 2;
        for (uint32_t i = 0; i < 4096; ++i)
            wrong += record.InputMessageStorage()[i].size != mark + 3;
        for (uint32_t i = 0; i < 4096; ++i)
            wrong += record.OutputParameterStorage()[i].id != mark + 4;
        for (uint32_t i = 0; i < 1024; ++i)
            wrong += record.OutputMidiStorage()[i].length != mark + 5;
        for (uint32_t slot = 0; slot < 4; ++slot)
            for (uint32_t i = 0; i < 1024; ++i)
                wrong += record.SlotMidiStorage(slot)[i].length != mark + 6 + slot;
        EXPECT_EQ(wrong, 0u) << "record " << r;
        // The record's lists designate that storage.
        EXPECT_EQ(record.paramPackets, record.ParameterStorage());
        EXPECT_EQ(record.midiPackets, record.MidiStorage());
        EXPECT_EQ(record.midiOutputSlots[3].packets, record.SlotMidiStorage(3));
    }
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
