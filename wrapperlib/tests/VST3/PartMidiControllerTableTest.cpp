#include "wrapperlib/src/VST3/PartMidiControllerTable.h"

#include <gtest/gtest.h>

#include <map>

namespace Talvesk::WrapperLib
{
namespace
{
std::function<std::optional<uint32_t>(const std::string&)>
Lookup(std::map<std::string, uint32_t> inIds)
{
    return [ids = std::move(inIds)](const std::string& inName) -> std::optional<uint32_t>
    {
        const auto found = ids.find(inName);
        return found == ids.end() ? std::nullopt : std::optional<uint32_t>(found->second);
    };
}

// The main instrument ties pitch bend to controller 129 and the mod wheel to controller 1;
// the part has its own channel-3 mod wheel and, through its configuration, controller 129 on
// its parameter 12 and controller 1 on a parameter it does not have.
struct Fixture
{
    MidiControllerParamMap mMainControllers = {{129, {900}}, {1, {901}}};
    PartMidiControllerSources mSources{
        Lookup({{"Channel3_VST3_CtrlModWheel", 40}}),
        Lookup({{"VST3_PitchBend", 900}, {"VST3_CtrlModWheel", 901}}),
        &mMainControllers,
        [](int32_t inController, int32_t inChannel) -> std::optional<uint32_t>
        {
            if (inChannel != 0)
                return std::nullopt;
            if (inController == 129)
                return 12;
            if (inController == 1)
                return 5000;
            return std::nullopt;
        },
        100,
    };
};
} // namespace

TEST(PartMidiControllerTable, LayoutAndNames)
{
    EXPECT_EQ(kMidiControllerEntriesPerSlot, 238u);
    EXPECT_EQ(MidiControllerTableIndex(2, 13, 16), 2u * 238 + 13 * 17 + 16);
    EXPECT_EQ(MidiControllerTableName(0, 0), "VST3_PitchBend");
    EXPECT_EQ(MidiControllerTableName(6, 3), "Channel3_VST3_CtrlModWheel");
    EXPECT_EQ(MidiControllerTableName(13, 16), "Channel16_VST3_CtrlPolyModeOn");
    EXPECT_EQ(MidiControllerTableName(3, 0), "VST3_CtrlSustenutoOnOff");
}

TEST(PartMidiControllerTable, PartRowsComeFromOwnParametersOrTheConfiguration)
{
    Fixture fixture;
    MidiControllerTable table(3 * 238, 77u);
    FillPartMidiControllerTable(table, 1, 3, fixture.mSources);

    EXPECT_EQ(table[MidiControllerTableIndex(1, 6, 3)], 1000040u);
    EXPECT_EQ(table[MidiControllerTableIndex(1, 0, 0)], 1000012u);
    // The configured parameter lies beyond the part's host-visible parameters.
    EXPECT_EQ(table[MidiControllerTableIndex(1, 6, 0)], std::nullopt);
    // Neither instrument has the name.
    EXPECT_EQ(table[MidiControllerTableIndex(1, 1, 0)], std::nullopt);
    EXPECT_EQ(table[MidiControllerTableIndex(1, 0, 1)], std::nullopt);
    // Other slots keep what they had.
    EXPECT_EQ(table[MidiControllerTableIndex(0, 0, 0)], 77u);
    EXPECT_EQ(table[MidiControllerTableIndex(2, 6, 3)], 77u);

    // Without a configuration only the part's own parameters are found.
    fixture.mSources.mPartAssignment = [](int32_t, int32_t) { return std::optional<uint32_t>(); };
    FillPartMidiControllerTable(table, 2, 3, fixture.mSources);
    EXPECT_EQ(table[MidiControllerTableIndex(2, 6, 3)], 2000040u);
    EXPECT_EQ(table[MidiControllerTableIndex(2, 0, 0)], std::nullopt);

    // Slot 0 and slots without a record are left alone.
    const MidiControllerTable before = table;
    FillPartMidiControllerTable(table, 0, 3, fixture.mSources);
    FillPartMidiControllerTable(table, 3, 3, fixture.mSources);
    EXPECT_EQ(table, before);
}

TEST(PartMidiControllerTable, ConfigurationFilesInTheOrderTried)
{
    const auto files = PartMidiConfigFiles("/data", "Ondel V", "Collection X");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].mPath, "/data/Talvesk/Ondel V/tmp/plugin.prefmidi.xml");
    EXPECT_FALSE(files[0].mFactory);
    EXPECT_EQ(files[1].mPath, "/data/Talvesk/Ondel V/resources/plugin.prefmidi.xml");
    EXPECT_TRUE(files[1].mFactory);
    EXPECT_EQ(files[2].mPath,
              "/data/Talvesk/Collection X/resources/Ondel V/resources/plugin.prefmidi.xml");
    EXPECT_TRUE(files[2].mFactory);
}
} // namespace Talvesk::WrapperLib
