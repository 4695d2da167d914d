/*
 * Feeds small XML descriptions through the fixture's Read and checks the parameter rows that the
 * reader adds by itself to those of the document. A Read that succeeds gives 1 and a rejected one
 * gives 2, with the reason in Error() or the log. After a good read, Param, Has and Id look rows
 * up by name, and Table() exposes the controller maps and the internal list. These lookups reflect
 * the latest Read, so each test asserts its result before relying on them.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "DescriptionFixture.h"

namespace Talvesk::WrapperLib::Test
{
namespace
{
class ReservedParamsTest : public DescriptionTest
{
};

TEST_F(ReservedParamsTest, HostRowsCarryTheirSettings)
{
    ASSERT_EQ(Read(MakeDescription("<param name=\"VST3_PitchBend\" automatable=\"0\"/>")), 1)
        << Error();
    const ParameterDescriptor& program = Param("VST_ProgramChange_15");
    EXPECT_EQ(program.mHostFlags, 0x8000u);
    EXPECT_EQ(program.mTarget, 3);
    EXPECT_EQ(program.mFlags, 0x10u);
    // 128 names ending in "127" means the items count from 0, unlike the channel titles below,
    // where row 15 reads "Ch 16".
    EXPECT_EQ(program.GetItemList().mNames.size(), 128u);
    EXPECT_EQ(program.GetItemList().mNames.back(), "127");
    // No engine values are stored for this list, whereas PolyLimiter carries a value beside its
    // names.
    EXPECT_TRUE(program.GetItemList().mEngineValues.empty());
    EXPECT_FLOAT_EQ(program.mDefaultValue.GetFloat(), 0.f);

    // Hosts show these titles: readable, channels counted from 1.
    for (const auto& [name, title] : std::vector<std::pair<const char*, const char*>>{
             {"VST_ProgramChange_0", "Program Change Ch 1"},
             {"VST_ProgramChange_15", "Program Change Ch 16"},
             {"SendValuesToMIDIController", "Send Values to MIDI Controller"},
             {"Oct Minus", "Octave Down"},
             {"HardwareDisplayControl8", "Controller Display 8"},
             {"MPE_PitchBend_0", "MPE Pitch Bend Ch 1"},
             {"MPE_Aftertouch_15", "MPE Aftertouch Ch 16"},
             {"MPE_Brightness_0", "MPE Brightness Ch 1"},
             {"MPE_GlobalBrightness", "MPE Global Brightness"}})
        EXPECT_EQ(Param(name).mDisplayName, title) << name;
    EXPECT_EQ(Param("Browse Preset").mDisplayName, "Navigate through presets");
    EXPECT_EQ(Param("Browse Preset").mFlags, 0x10010u);
    EXPECT_EQ(Param("Select Preset Timeout").mFlags, 0x10u);
    EXPECT_EQ(Param("Select Preset Timeout").mHostFlags, 2u);
    EXPECT_FLOAT_EQ(Param("SendValuesToMIDIController").mDefaultValue.GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(Param("Previous Preset").mDefaultValue.GetFloat(), 0.f);

    const ParameterDescriptor& bend = Param("MPE_PitchBend_3");
    EXPECT_EQ(bend.mHostFlags, 0x400u);
    EXPECT_EQ(bend.mTarget, 0);
    EXPECT_EQ(bend.mProcessorParamName, "MPE_PitchBend_3");
    // The bend range is bipolar: -1 maps to 0 and the rest position 0 to the middle, 0.5.
    EXPECT_FLOAT_EQ(bend.mMapping.ToNormalized(0.f), 0.5f);
    EXPECT_FLOAT_EQ(bend.mMapping.ToNormalized(-1.f), 0.f);
    // Keys are {channel, controller number}, with channel -1 for rows that belong to no single
    // channel. So {3, 129} finds the bend of channel index 3, and {-1, 129} the document's own
    // VST3_PitchBend.
    const auto& mpe = Table().GetMpeControllerParams();
    EXPECT_EQ(mpe.at({3, 129}), Id("MPE_PitchBend_3"));
    EXPECT_EQ(mpe.at({-1, 129}), Id("VST3_PitchBend"));
    EXPECT_EQ(mpe.at({-1, 74}), Id("MPE_GlobalBrightness"));
    // Uses count because at() would throw on the absent key.
    EXPECT_EQ(mpe.count({-1, 128}), 0u);

    const ParameterDescriptor& helper = Param("MIDI CC helper 7 [1]");
    EXPECT_EQ(helper.mHostFlags, 0x400u);
    EXPECT_EQ(helper.mFlags, 0u);
    // A host default within 0..1: no controller input yet.
    EXPECT_FLOAT_EQ(helper.mDefaultValue.GetFloat(), 0.f);
    EXPECT_FLOAT_EQ(helper.mResetValue, 0.f);
    // The controller parameter of the document is bound and no longer automatable.
    EXPECT_EQ(Table().GetMidiControllerParams().at(129).front(), Id("VST3_PitchBend"));
}

TEST_F(ReservedParamsTest, CalderRenamesTheTwoPresetRows)
{
    // The file name is what selects the renamed rows; the first test reads under its default name
    // and still finds "Previous Preset".
    ASSERT_EQ(Read(MakeDescription(""), true, {}, "Calder.xml"), 1);
    EXPECT_FALSE(Has("Previous Preset"));
    EXPECT_EQ(Param("Unused").mDisplayName, "SendValuesToMIDIController");
    EXPECT_EQ(Param("Unused2").mFlags, 0x10u);
}

TEST_F(ReservedParamsTest, InternalRowsCarryTheirItemsAndTexts)
{
    ASSERT_EQ(Read(MakeDescription("", "<param name=\"A\"/>"), true, {"Ctrl A", "Ctrl B"}), 1)
        << Error();
    const auto& internal = Table().GetInternalParamDescriptors();
    // One parameter from the document plus 63 added rows. The document's comes first, so the added
    // ones start at index 1.
    ASSERT_EQ(internal.size(), 1u + 63u);
    EXPECT_EQ(internal[1].mName, "CPU");
    EXPECT_EQ(internal.back().mName, "GlobalInputMidiChannel");
    // An internal id is bit 31 plus the position in the list: CPU at index 1 gets 0x80000000 + 1.
    EXPECT_EQ(Id("CPU"), 0x80000001u);

    EXPECT_EQ(Param("MIDI Channel").GetItemList().mNames.size(), 17u);
    EXPECT_EQ(Param("MIDI Channel").mTextDesc, "Defines the instrument input MIDI channel");
    EXPECT_EQ(Param("MIDI Channel").mFlags, 0xdu);
    EXPECT_EQ(Param("__Mapped__19").mMappingFlags, 4u);
    EXPECT_EQ(Param("__HW_Mapped__0").mDefaultValue.GetSize(), 4u);
    // The names handed to Read become the items, in the same order.
    EXPECT_EQ(Param("MIDI Controller").GetItemList().mNames,
              (std::vector<std::string>{"Ctrl A", "Ctrl B"}));
    EXPECT_EQ(Param("MIDI Controller").mHostFlags, 2u);
    EXPECT_EQ(Param("Hardware Display").mDefaultValue.GetSize(), 1024u);
    EXPECT_EQ(Param("MIDITakeOverMode").mDisplayName, "Fader Pick-Up Mode");
    EXPECT_FLOAT_EQ(Param("MIDITakeOverMode").mDefaultValue.GetFloat(), 1.f);
    EXPECT_EQ(Param("GUI Visible").mTarget, 0);
    EXPECT_EQ(Param("PluginHostType").GetItemList().mNames.size(), 48u);
    // Position matters as well as count: an entry inserted before index 38 would shift this name.
    EXPECT_EQ(Param("PluginHostType").GetItemList().mNames[38], "Studio One");
    EXPECT_EQ(Param("PluginHostType").mProcessorParamName, "PluginHostType");
    const ParamItemList& limiter = Param("PolyLimiter").GetItemList();
    // "None" at index 0 followed by 512 numbered entries, so index 3 is named "3" and has engine
    // value 3.
    EXPECT_EQ(limiter.mNames.size(), 513u);
    EXPECT_EQ(limiter.mNames[0], "None");
    EXPECT_EQ(limiter.mNames[3], "3");
    EXPECT_EQ(limiter.mEngineValues[3], 3);
    EXPECT_EQ(Param("PolyBudget").GetItemList().mEngineValues.back(), 1000);
    EXPECT_FALSE(Param("PolyMaxAllowedCPU").mIsDiscrete);
    EXPECT_EQ(Param("HardwareSendSoftConnect").mDisplayName, "Hardware Send Soft Connect");
}

TEST_F(ReservedParamsTest, OnceRowsKeepTheDocumentsParameter)
{
    // The document already declares MIDI Assign, and the attribute switches off the __Mapped__
    // rows while others are still added.
    ASSERT_EQ(Read(MakeDescription("", "<param name=\"MIDI Assign\" text_desc=\"mine\"/>", {},
                                   "solvarra_params=\"false\"")),
              1)
        << Error();
    // The document's text survives, so the built-in row neither replaces nor duplicates it; the
    // clash is logged once.
    EXPECT_EQ(Param("MIDI Assign").mTextDesc, "mine");
    EXPECT_EQ(
        LoggedCount("Internal parameter MIDI Assign is automatically added on the ContentLoader"),
        1u);
    EXPECT_FALSE(Has("__Mapped__0"));
    EXPECT_EQ(Id("MIDI Controller"), Id("CurrentParamIdSelectedForMidiCCAssignment") + 1);
    // With no controller names passed to Read, the list holds a single "None" instead of being
    // empty.
    EXPECT_EQ(Param("MIDI Controller").GetItemList().mNames, (std::vector<std::string>{"None"}));
}

TEST_F(ReservedParamsTest, MandatoryChecks)
{
    std::string notes;
    for (int i = 1; i <= 128; ++i)
        notes += "<param name=\"KeyboardNote" + std::to_string(i) + "\"/>";
    ASSERT_EQ(Read(MakeDescription("", notes + "<param name=\"PresetLoading\"/>")), 1) << Error();
    // The mask looks at bits 0, 1 and 4 only: bit 4 must be set and the other two clear. Flags of
    // 0xd would give 1 and fail, while bits outside the mask may vary.
    EXPECT_EQ(Param("PresetLoading").mFlags & 0x13u, 0x10u);
    EXPECT_EQ(Param("VST3_CtrlAllNotesOff").mFlags & 0x13u, 0x10u);

    std::string broken;
    // Stops at 127, one note short of the required 128, which is enough to reject the document.
    for (int i = 1; i <= 127; ++i)
        broken += "<param name=\"KeyboardNote" + std::to_string(i) + "\"/>";
    // GoogleTest runs SetUp once before the body, so it is called by hand to prepare the fixture
    // for each further Read.
    SetUp();
    EXPECT_EQ(Read(MakeDescription("", broken), true, {}, "short.xml"), 2);
    EXPECT_TRUE(Logged("[XML] One parameter KeyboardNote is defined - 128 need to be defined"));
    EXPECT_TRUE(Logged("[XML] CheckTalveskMandatoryParameterDescriptors failed, exit."));

    // Written out by hand because MakeDescription supplies VST3_CtrlAllNotesOff, as the first read
    // of this test shows.
    const std::string withoutNotesOff =
        std::string("<rootnode version=\"1.0.0\">") + kMainProcessor +
        "<vst><param name=\"VST3_CtrlAllSoundsOff\"/></vst><internal/></rootnode>";
    SetUp();
    EXPECT_EQ(Read(withoutNotesOff, true, {}, "main.xml"), 2);
    EXPECT_TRUE(Logged("[XML] Cannot find mandatory parameter VST3_CtrlAllNotesOff"));
    SetUp();
    // With a main processor registered beforehand and false passed to Read, the document rejected
    // above is accepted: the missing parameter matters only in the main description.
    ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\kp.dll", "Main", true);
    EXPECT_EQ(Read(withoutNotesOff, false, {}, "notmain.xml"), 1) << Error();
}

TEST_F(ReservedParamsTest, AMissingMainProcessorFailsTheReservedRows)
{
    // The only processor is not marked as main and, unlike the end of the previous test, none is
    // registered beforehand, so the reserved rows have no processor to attach to.
    const std::string document = "<rootnode version=\"1.0.0\"><processor instance=\"A\" "
                                 "libname=\"a\" libpath=\"p\" libpath64=\"x\"/>"
                                 "<vst/><internal/></rootnode>";
    EXPECT_EQ(Read(document, false), 2);
    EXPECT_NE(Error().find("No main processor !"), std::string::npos) << Error();
}
} // namespace
} // namespace Talvesk::WrapperLib::Test
