// The reserved identifier rows of a slot: found by name in the instrument's table, per slot,
// the same whichever instance or thread fills them, and following the table when it changes.
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VST3/ControllerSlots.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib::Test
{
namespace
{
// Instrument identifiers of these tests only (tables live in the process-wide array and are
// never removed): each table is a new one, so the tests hold when repeated.
uint32_t NewInstrumentId()
{
    static uint32_t sNext = 9450;
    return sNext++;
}

ParameterDescriptor Named(const std::string& inName)
{
    ParameterDescriptor d;
    d.mName = inName;
    d.mDisplayName = inName;
    return d;
}

// Host: Cutoff (0), PresetLoading (1), Browse Preset (2), VST3_CtrlModWheel (3),
// Channel3_VST3_CtrlModWheel (4); internal: Hidden (0), MIDI Channel (1). Room for one more
// host parameter.
InstrumentParamDesc& MakeTable(uint32_t inInstrumentId)
{
    InstrumentParamDesc& table = InstrumentParamDescArray::Get().Create(inInstrumentId);
    table.Reserve(6, 2);
    uint32_t id = 0;
    for (const char* name : {"Cutoff", "PresetLoading", "Browse Preset",
                             "VST3_CtrlModWheel", "Channel3_VST3_CtrlModWheel"})
        table.AddDescriptor(Named(name), id++);
    table.AddDescriptor(Named("Hidden"), kInternalParamBit);
    table.AddDescriptor(Named("MIDI Channel"), kInternalParamBit + 1);
    return table;
}

// Positions in the name lists: known 4 "PresetLoading", 9 "Mono"; reserved host 5 "Browse
// Preset", 0 "MPE_PitchBend_0"; reserved internal 5 "MIDI Channel", 0 "__Mapped__0"; MIDI
// controller name 6 "VST3_CtrlModWheel" (any channel, then channels 1 to 16: 17 entries each).
struct Expected
{
    std::optional<uint32_t> mPresetLoading;
    std::optional<uint32_t> mMono;
    std::optional<uint32_t> mBrowsePreset;
    std::optional<uint32_t> mMidiChannel;
};

void ExpectRows(const ReservedParamTables& inTables, uint32_t inSlot, const Expected& inExpected)
{
    SCOPED_TRACE(inSlot);
    EXPECT_EQ(inTables.Known(4, inSlot), inExpected.mPresetLoading);
    EXPECT_EQ(inTables.Known(9, inSlot), inExpected.mMono);
    EXPECT_EQ(inTables.Vst(5, inSlot), inExpected.mBrowsePreset);
    EXPECT_EQ(inTables.Vst(0, inSlot), std::nullopt);
    EXPECT_EQ(inTables.Internal(5, inSlot), inExpected.mMidiChannel);
    EXPECT_EQ(inTables.Internal(0, inSlot), std::nullopt);
}

void ExpectModWheelEntries(const ReservedParamTables& inTables, std::optional<uint32_t> inAny,
                           std::optional<uint32_t> inChannel3)
{
    for (size_t n = 0; n < 17; ++n)
        EXPECT_EQ(inTables.mMidiControllers[6 * 17 + n],
                  n == 0 ? inAny : n == 3 ? inChannel3 : std::nullopt)
            << n;
    EXPECT_EQ(inTables.mMidiControllers[0], std::nullopt); // VST3_PitchBend: none
}
} // namespace

TEST(ControllerSlotsReservedIdsTest, RowsHoldEachSlotsIdentifiersOfTheReservedNames)
{
    const uint32_t instrument = NewInstrumentId();
    MakeTable(instrument);
    ReservedParamTables tables;
    for (const uint32_t slot : {0u, 2u})
        FillReservedParamIds(instrument, tables, slot);
    ExpectRows(tables, 0, {1u, std::nullopt, 2u, 0x80000001u});
    ExpectRows(tables, 2, {2000001u, std::nullopt, 2000002u, 0x80000000u + 2000001u});
    ExpectRows(tables, 1, {});
    // Only slot 0 has MIDI controller entries.
    ExpectModWheelEntries(tables, 3u, 4u);

    // A slot out of range changes nothing; instrument 0 or an unknown one empties the row.
    FillReservedParamIds(instrument, tables, kControllerSlotCount);
    ExpectRows(tables, 0, {1u, std::nullopt, 2u, 0x80000001u});
    FillReservedParamIds(0, tables, 2);
    ExpectRows(tables, 2, {});
    ExpectRows(tables, 0, {1u, std::nullopt, 2u, 0x80000001u});
    FillReservedParamIds(NewInstrumentId(), tables, 0); // no table of that identifier
    ExpectRows(tables, 0, {});
    ExpectModWheelEntries(tables, std::nullopt, std::nullopt);
}

// Two instances with the same instrument get the same rows, each its own: a change to one's
// rows is not seen in the other's, nor in a third filled afterwards.
TEST(ControllerSlotsReservedIdsTest, InstancesOfOneInstrumentHoldRowsOfTheirOwn)
{
    const uint32_t instrument = NewInstrumentId();
    MakeTable(instrument);
    ReservedParamTables first;
    ReservedParamTables second;
    FillReservedParamIds(instrument, first, 0);
    FillReservedParamIds(instrument, second, 0);
    ExpectRows(second, 0, {1u, std::nullopt, 2u, 0x80000001u});
    first.mKnown[4] = 77u;
    first.mMidiControllers[6 * 17] = 78u;
    ExpectRows(second, 0, {1u, std::nullopt, 2u, 0x80000001u});
    ExpectModWheelEntries(second, 3u, 4u);
    ReservedParamTables third;
    FillReservedParamIds(instrument, third, 0);
    ExpectRows(third, 0, {1u, std::nullopt, 2u, 0x80000001u});
    ExpectModWheelEntries(third, 3u, 4u);
}

// Rows follow their own instrument's table, and a table that gains a reserved name after a fill.
TEST(ControllerSlotsReservedIdsTest, RowsFollowTheirTableAndItsChanges)
{
    const uint32_t shifted = NewInstrumentId();
    const uint32_t plain = NewInstrumentId();
    // "Mono" first: every other name one place on.
    InstrumentParamDesc& shiftedTable = InstrumentParamDescArray::Get().Create(shifted);
    shiftedTable.Reserve(6, 2);
    uint32_t id = 0;
    for (const char* name : {"Mono", "Cutoff", "PresetLoading", "Browse Preset"})
        shiftedTable.AddDescriptor(Named(name), id++);
    shiftedTable.AddDescriptor(Named("MIDI Channel"), kInternalParamBit);
    InstrumentParamDesc& plainTable = MakeTable(plain);

    ReservedParamTables tables;
    FillReservedParamIds(plain, tables, 0);
    FillReservedParamIds(shifted, tables, 1);
    ExpectRows(tables, 0, {1u, std::nullopt, 2u, 0x80000001u});
    ExpectRows(tables, 1, {1000002u, 1000000u, 1000003u, 0x80000000u + 1000000u});

    plainTable.AddDescriptor(Named("Mono"), 5);
    FillReservedParamIds(plain, tables, 0);
    ExpectRows(tables, 0, {1u, 5u, 2u, 0x80000001u});
    FillReservedParamIds(plain, tables, 2);
    ExpectRows(tables, 2, {2000001u, 2000005u, 2000002u, 0x80000000u + 2000001u});
}

// Instances starting on several threads at once, the first fill of the table among them.
TEST(ControllerSlotsReservedIdsTest, RowsFilledFromSeveralThreadsAtOnceAgree)
{
    for (int round = 0; round < 8; ++round)
    {
        const uint32_t instrument = NewInstrumentId();
        MakeTable(instrument);
        std::vector<ReservedParamTables> tables(4);
        std::vector<std::thread> threads;
        for (ReservedParamTables& table : tables)
            threads.emplace_back(
                [&table, instrument]
                {
                    for (uint32_t slot = 0; slot < kControllerSlotCount; ++slot)
                        FillReservedParamIds(instrument, table, slot);
                });
        for (std::thread& thread : threads)
            thread.join();
        for (const ReservedParamTables& table : tables)
        {
            ExpectRows(table, 0, {1u, std::nullopt, 2u, 0x80000001u});
            ExpectRows(table, 1, {1000001u, std::nullopt, 1000002u, 0x80000000u + 1000001u});
            ExpectModWheelEntries(table, 3u, 4u);
        }
    }
}
} // namespace Talvesk::WrapperLib::Test
