/*
 * Follows a part's MIDI assignments from file to table: candidate paths become a lookup by
 * controller and channel, and that lookup is one of the sources for filling one part's block of
 * the controller table. Files are written between the steps, so each lookup shows what was on disk
 * when it was made.
 */
#include "wrapperlib/src/VST3/ControllerMidiPart.h"

#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

namespace Talvesk::WrapperLib
{
namespace
{
using Talvesk::Test::TempDir;

// inRoot goes in ahead of the midiconfig element. The id bound to controller 129 on channel 0
// tells the test which file was read.
std::string ConfigFile(const std::string& inRoot, int32_t inParam)
{
    return "<rootnode>" + inRoot +
           "<midiconfig name=\"Generic\" factory=\"1\">"
           "<assignment controller=\"129\" channel=\"0\" paramid=\"" +
           std::to_string(inParam) + "\"/></midiconfig></rootnode>";
}

TEST(ControllerMidiPart, ThePartsFirstConfigurationFileThatOpensIsUsed)
{
    TempDir dir("kv-partmidi");
    const std::string data = dir.Path().string();
    // No file exists yet; the same list serves again once the user's copy is written.
    const auto candidates = PartMidiConfigFiles(data, "Pad", "Collection");
    dir.WriteFile("Talvesk/Pad/resources/plugin.prefmidi.xml", ConfigFile("", 12));
    dir.WriteFile("Talvesk/Collection/resources/Pad/resources/plugin.prefmidi.xml",
                  ConfigFile("", 13));

    const auto factory = MakePartMidiAssignmentLookup(candidates);
    EXPECT_EQ(factory(129, 0), 12u);
    EXPECT_EQ(factory(129, 1), std::nullopt);
    EXPECT_EQ(factory(1, 0), std::nullopt);

    // The user's copy comes first and its recorded default is selected.
    dir.WriteFile("Talvesk/Pad/tmp/plugin.prefmidi.xml",
                  "<rootnode><defaultmidiconfig name=\"Mine\" factory=\"0\"/>"
                  "<midiconfig name=\"Other\"><assignment controller=\"129\" channel=\"0\" "
                  "paramid=\"3\"/></midiconfig>"
                  "<midiconfig name=\"Mine\"><assignment controller=\"129\" channel=\"0\" "
                  "paramid=\"14\"/></midiconfig></rootnode>");
    EXPECT_EQ(MakePartMidiAssignmentLookup(candidates)(129, 0), 14u);

    // With no file, the part's table is filled from its own parameters only.
    const auto none = MakePartMidiAssignmentLookup(PartMidiConfigFiles(data, "Lead", "Collection"));
    EXPECT_EQ(none(129, 0), std::nullopt);

    MidiControllerParamMap mainControllers = {{129, {900}}};
    PartMidiControllerSources sources{
        [](const std::string&) { return std::optional<uint32_t>(); },
        [](const std::string& inName)
        { return inName == "VST3_PitchBend" ? std::optional<uint32_t>(900) : std::nullopt; },
        &mainControllers, factory, 100};
    // Room for three parts, of which part 1 is filled. The expected entry is the file's 12 plus
    // 1000000, not the 900 that the other sources offer.
    MidiControllerTable table(3 * kMidiControllerEntriesPerSlot);
    FillPartMidiControllerTable(table, 1, 3, sources);
    EXPECT_EQ(table[MidiControllerTableIndex(1, 0, 0)], 1000012u);
}
} // namespace
} // namespace Talvesk::WrapperLib
