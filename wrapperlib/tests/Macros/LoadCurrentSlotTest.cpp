#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "MappingTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/wrapper/InstrumentTables.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

namespace
{
// Instruments 22 and 71 as far as the preset migrations read them: "__Macro1" at internal index 3.
uint32_t MacroOneOf(uint32_t inInstrument)
{
    return ::Talvesk::Test::BuiltInstrumentTable(
               inInstrument,
               [](InstrumentParamDesc& table)
               {
                   table.Reserve(1, 8);
                   for (const char* name : {"Pad0", "Pad1", "Pad2", "__Macro1"})
                   {
                       ParameterDescriptor d;
                       d.mName = name;
                       table.AddDescriptor(
                           d, kInternalParamBit |
                                  static_cast<uint32_t>(table.GetInternalParamCount()));
                   }
               })
        .GetParamIdFromName("__Macro1")
        .first;
}
} // namespace

class LoadCurrentSlotTest : public MappingLogFixture
{
protected:
    void SetUp() override { Configure("parameters info\ncommon info\n"); }
};

TEST_F(LoadCurrentSlotTest, MigratesStoredTargetsOfOlderHostPresets)
{
    const int32_t macro22 = static_cast<int32_t>(MacroOneOf(22));
    const int32_t macro71 = static_cast<int32_t>(MacroOneOf(71));
    const auto internal = [](int32_t inIndex)
    { return static_cast<int32_t>(kInternalParamBit | static_cast<uint32_t>(inIndex)); };
    struct Row
    {
        const char* mVersion;
        uint32_t mPart1;
        int32_t mStored;
        int32_t mExpected;
    };
    const Row rows[] = {
        {"5.1.9", 91, 60001, 1000001},
        {"5.2.0", 91, 60001, 60001},
        {"", 91, 120005, 2000005},
        {"5.1.9", 22, 1001181, 1000000 + macro22 + 1},
        {"5.1.9", 22, 1001184, 1001184},
        {"5.8.4", 71, 1000000 + internal(143), 1000000 + macro71 + 1},
        {"5.8.5", 71, 1000000 + internal(143), 1000000 + internal(143)},
        {"5.8.4", 71, 1000000 + internal(146), 1000000 + internal(146)},
    };
    for (const Row& row : rows)
    {
        MappingTestRig rig(StandardMappingFile());
        ASSERT_TRUE(rig.Start());
        rig.mContext.mPreset.mId.mMode = JuceTalveskLib::kModeMulti;
        rig.mContext.mPreset.mId.mSVVersionLast = row.mVersion;
        rig.mContext.mPreset.mId.mInstrumentPart1 = row.mPart1;
        // The migrated target must exist to be listened to.
        rig.mParams.AddParam(static_cast<uint32_t>(row.mExpected), ParameterDescriptor());
        rig.SetMappingValue("__HW_Mapped__0", row.mStored);
        rig.mMgr->LoadCurrentSlot(2, false, false, false, 0);
        EXPECT_EQ(rig.Stored("__HW_Mapped__0"), row.mExpected)
            << row.mVersion << " " << row.mStored;
        EXPECT_EQ(rig.mMgr->GetSlotMappings(0).mFamilies.at("__HW_Mapped__").mTargets[0],
                  row.mExpected);
    }
}

TEST_F(LoadCurrentSlotTest, UnmapsWrongAndUnknownTargets)
{
    MappingTestRig rig(StandardMappingFile());
    ASSERT_TRUE(rig.Start());
    rig.SetMappingValue("__Mapped__2", 3000005);
    rig.SetMappingValue("__Mapped__3", 1000007);
    rig.mMgr->LoadCurrentSlot(2, false, false, false, 0);
    EXPECT_EQ(rig.Stored("__Mapped__2"), -1);
    EXPECT_TRUE(Logged("Incorrect mapped id 3000005 on slot 0 mapping_family __Mapped__ idx 2"));
    // A target that no parameter has is turned off.
    EXPECT_EQ(rig.Stored("__Mapped__3"), -1);
    EXPECT_TRUE(Logged("Mapped Param Id not found 1000007"));
}

TEST_F(LoadCurrentSlotTest, DefaultMappingsAndLayouts)
{
    MappingTestRig rig(StandardMappingFile());
    ASSERT_TRUE(rig.Start());
    rig.mMgr->LoadCurrentSlot(4, true, false, false, 0);
    // Hardware control k takes default destination k; generic ones too.
    EXPECT_EQ(rig.Stored("__HW_Mapped__0"), rig.Id("Cutoff"));
    EXPECT_EQ(rig.Stored("__HW_Mapped__1"), rig.Id("Resonance"));
    EXPECT_EQ(rig.Stored("__Mapped__4"), rig.Id("Release"));
    // The chosen hardware controller's layout replaces the destination.
    rig.Set("MIDI Controller", 0.9f, 8);
    rig.mMgr->LoadCurrentSlot(4, true, false, false, 0);
    EXPECT_EQ(rig.Stored("__HW_Mapped__1"), rig.Id("Drive"));
    // The hardware control mirrors its destination's value.
    rig.Set("Drive", 0.35f, 8);
    rig.mMgr->LoadCurrentSlot(4, false, false, false, 0);
    EXPECT_FLOAT_EQ(rig.Value("HwKnob1"), 0.35f);
}

TEST_F(LoadCurrentSlotTest, FormulasAndEnvelopeMidPoints)
{
    const ExpressionVariableMap variables{{"_CUR_", 0.25}};
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateFormula("", 0.7f, &variables), 0.7f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateFormula("0.3", 0.f, nullptr), 0.3f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateFormula("_CUR_*2", 0.f, &variables), 0.5f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateFormula("2+", 0.f, &variables), -1.f);
    EXPECT_TRUE(Logged("Invalid formula 2+"));

    MappingTestRig rig(StandardMappingFile());
    ASSERT_TRUE(rig.Start());
    rig.mMgr->SetMapping(rig.Id("__Macro1"), rig.Id("Cutoff"), 0);
    const EnvelopeControlIds envelope =
        rig.mMgr->GetSlotMappings(0).mFamilies.at("Macro1_Mapped").mEnvelopes[0];
    // (0.5, 0.5) lies on the straight envelope; (0.5, 0.3) does not and becomes point 1.
    EXPECT_FALSE(rig.mMgr->InsertEnvelopeMidPoint(envelope, 0.5f, 0.5f));
    EXPECT_TRUE(rig.mMgr->InsertEnvelopeMidPoint(envelope, 0.5f, 0.3f));
    EXPECT_FLOAT_EQ(rig.Value("Macro1_Env1_PointX2"), 0.5f);
    EXPECT_FLOAT_EQ(rig.Value("Macro1_Env1_PointY2"), 0.3f);
    EXPECT_FLOAT_EQ(rig.Value("Macro1_Env1_PointX3"), 1.f);
    EXPECT_FLOAT_EQ(rig.Value("Macro1_Env1_LastActivePointIndex"), 2.f / 32.f);
}

TEST_F(LoadCurrentSlotTest, DefaultMacroDestinationsSetRangesAndEnvelopes)
{
    const std::string file =
        StandardMappingFile().substr(0, StandardMappingFile().rfind("</rootnode>")) +
        R"(<defaultmappingmacro name="m"><macro name="Bright">)"
        R"(<dest name="Cutoff" min="0.2" max="0.8" env_ymin="0" env_ymid="0.3" env_ymax="1"/>)"
        R"(</macro><macro name="Steps"><dest name="Toggle" env_step1="0" env_step2="1"/>)"
        R"(</macro></defaultmappingmacro></rootnode>)";
    MappingTestRig rig(file);
    ASSERT_TRUE(rig.Start());
    rig.Set("Cutoff", 0.9f, 8);
    rig.mMgr->LoadCurrentSlot(4, false, true, false, 0);
    EXPECT_EQ(rig.Stored("Macro1_Mapped1"), rig.Id("Cutoff"));
    EXPECT_EQ(rig.Stored("Macro2_Mapped1"), rig.Id("Toggle"));
    // The range widens to hold the current value.
    EXPECT_FLOAT_EQ(rig.Value("Macro1_MinValue1"), 0.2f);
    EXPECT_FLOAT_EQ(rig.Value("Macro1_MaxValue1"), 0.9f);
    // env_ymid without env_xmid: the point (0.5, 0.3).
    EXPECT_FLOAT_EQ(rig.Value("Macro1_Env1_PointX2"), 0.5f);
    EXPECT_FLOAT_EQ(rig.Value("Macro1_Env1_PointY2"), 0.3f);
    // Steps 0 and 1 give the points (0, 0), (0.5, 1), (1, 1) and the envelope 2 / 32.
    EXPECT_FLOAT_EQ(rig.Value("Macro2_Env1_PointX2"), 0.5f);
    EXPECT_FLOAT_EQ(rig.Value("Macro2_Env1_PointY2"), 1.f);
    EXPECT_FLOAT_EQ(rig.Value("Macro2_Env1_PointX3"), 1.f);
    EXPECT_FLOAT_EQ(rig.Value("Macro2_Env1_PointY3"), 1.f);
    EXPECT_FLOAT_EQ(rig.Value("Macro2_Env1_LastActivePointIndex"), 2.f / 32.f);
    // The macro's name comes from the default macro; macro 2 has none and stays unmapped.
    EXPECT_EQ(rig.mMgr->GetSlotMappings(0).mMacroNames[0], "Bright");
    // Macro 3 has no default macro and stays unmapped.
    EXPECT_EQ(rig.Stored("Macro3_Mapped1"), -1);
}

TEST_F(LoadCurrentSlotTest, LoadWithOriginFourRewritesExactAmounts)
{
    MappingTestRig rig(StandardMappingFile());
    ASSERT_TRUE(rig.Start());
    rig.mMgr->SetMapping(rig.Id("__Macro1"), rig.Id("Cutoff"), 0);
    rig.Set("Macro1_Amount1", 1.f, 8);
    rig.Set("Macro1_MinValue1", 0.25f, 8);
    rig.Set("Macro1_MaxValue1", 0.75f, 8);
    rig.mMgr->LoadCurrentSlot(4, false, false, false, 0);
    EXPECT_FLOAT_EQ(rig.Value("Macro1_Amount1"), 0.75f);
}

TEST_F(LoadCurrentSlotTest, ReloadChoosesSlots)
{
    struct Row
    {
        uint32_t mInstrument;
        int32_t mMode;
        uint32_t mPart1;
        uint32_t mPart2;
        uint32_t mPart;
        std::vector<int32_t> mSlots;
        int32_t mSelected;
    };
    const Row rows[] = {
        {kRigInstrument, JuceTalveskLib::kModeSingle, 0, 0, 0, {0}, 0},
        {60, JuceTalveskLib::kModeMulti, 91, 91, 0, {1, 2, 0}, 0},
        {60, JuceTalveskLib::kModeMulti, 91, 0, 2, {1}, 1},
        {60, JuceTalveskLib::kModeMulti, 0, 91, 1, {2}, 2},
        {60, JuceTalveskLib::kModeSingle, 0, 91, 0, {2}, 2},
        {60, JuceTalveskLib::kModeSingle, 91, 0, 0, {1}, 1},
    };
    for (const Row& row : rows)
    {
        MappingTestRig rig(StandardMappingFile());
        ASSERT_TRUE(rig.Start());
        JuceTalveskLib::PresetData& preset = rig.mContext.mPreset;
        preset.mId.mInstrumentId = row.mInstrument;
        preset.mId.mMode = row.mMode;
        preset.mId.mInstrumentPart1 = row.mPart1;
        preset.mId.mInstrumentPart2 = row.mPart2;
        preset.mPartIds.resize(2);
        std::vector<int32_t> loaded;
        rig.mMgr->ReloadMappingsForPart(row.mPart,
                                        [&] { loaded.push_back(rig.mMgr->mCurrentSlot); });
        EXPECT_EQ(loaded, row.mSlots) << row.mInstrument << " part " << row.mPart;
        EXPECT_EQ(rig.mMgr->mSelectedSlot, row.mSelected);
        // The tab is written as slot * 0.33333334, which reads back as the slot.
        EXPECT_FLOAT_EQ(rig.Value("MapControllerTab"),
                        static_cast<float>(row.mSelected) * 0.33333334f);
        EXPECT_FALSE(rig.mMgr->mReloadRunning);
    }
}

TEST_F(LoadCurrentSlotTest, ReservedParameterRoles)
{
    MappingTestRig rig(StandardMappingFile());
    ASSERT_TRUE(rig.Start());
    ParamMappingMgr& mgr = *rig.mMgr;
    // The tab at 0.5 selects slot 1; again 0.5 does nothing; origin 5 only moves SplitPointMode.
    rig.Set("MapControllerTab", 0.5f, 2);
    EXPECT_EQ(mgr.mSelectedSlot, 1);
    EXPECT_EQ(rig.mContext.mBrowserCalls.back(), "shown 1");
    const size_t calls = rig.mContext.mBrowserCalls.size();
    rig.Set("MapControllerTab", 0.5f, 2);
    EXPECT_EQ(rig.mContext.mBrowserCalls.size(), calls);
    rig.Set("MapControllerTab", 0.7f, 5);
    EXPECT_EQ(mgr.mSelectedSlot, 1);
    EXPECT_FLOAT_EQ(rig.Value("SplitPointMode"), 1.f);
    rig.Set("MapControllerTab", 0.2f, 5);
    EXPECT_FLOAT_EQ(rig.Value("SplitPointMode"), 0.f);
    // A load's write (origin 4) is not acted on.
    rig.Set("MapControllerTab", 0.5f, 4);
    EXPECT_EQ(mgr.mSelectedSlot, 1);

    // A select button pressed and released asks the browser, which declines.
    rig.Set("ControllerTabSelect3", 1.f, 2);
    rig.Set("ControllerTabSelect3", 0.f, 2);
    EXPECT_EQ(rig.mContext.mBrowserCalls.back(), "select 1 2");
    EXPECT_EQ(mgr.mSelectedSlot, 1);
    // Both part buttons held, then released: no selection, the marker is cleared at the end.
    rig.mContext.mBrowserCalls.clear();
    rig.Set("ControllerTabSelect2", 1.f, 2);
    rig.Set("ControllerTabSelect3", 1.f, 2);
    EXPECT_TRUE(mgr.mSplitPointSetWhileHeld);
    rig.Set("ControllerTabSelect2", 0.f, 2);
    rig.Set("ControllerTabSelect3", 0.f, 2);
    EXPECT_FALSE(mgr.mSplitPointSetWhileHeld);
    EXPECT_TRUE(rig.mContext.mBrowserCalls.empty());
    EXPECT_FLOAT_EQ(rig.Value("SplitPointMode"), 0.f);

    // The assignment announcement is 8 bytes with zeroed padding.
    mgr.AnnounceMacroAssignment(1234, true);
    const ParamValue& value =
        rig.mParams.GetParamInterface(static_cast<uint32_t>(rig.Id("MacroAssignedParamIdChanged")))
            .GetValue();
    ASSERT_EQ(value.GetSize(), 8u);
    const uint8_t expected[8] = {0xD2, 0x04, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(value.GetBytes(), expected, 8), 0);

    // Without a browser controller the tab change fails inside the handler: logged, not thrown.
    rig.mContext.mHasBrowser = false;
    EXPECT_NO_THROW(rig.Set("MapControllerTab", 0.f, 2));
    EXPECT_TRUE(Logged("The preset Browser Controller hasn't been created yet"));
}

// The reserved parameters are found again once slot 0 holds another instrument: a change of
// the id its table gives a name is taken as that name's, whatever the earlier table gave it.
TEST_F(LoadCurrentSlotTest, ReservedParametersFollowTheInstrumentOfSlot0)
{
    MappingTestRig rig(StandardMappingFile());
    ASSERT_TRUE(rig.Start());
    ParamMappingMgr& mgr = *rig.mMgr;
    const int32_t modeId = rig.Id("MapAssignModeOn");
    const int32_t tabId = rig.Id("MapControllerTab");
    ASSERT_NE(modeId, tabId);
    rig.Set("MapControllerTab", 0.5f, 2);
    ASSERT_EQ(mgr.mSelectedSlot, 1);

    // Another instrument whose table gives the tab the place of the rig's assign mode.
    constexpr uint32_t kSwapped = 98;
    BuiltInstrumentTable(kSwapped,
                         [](InstrumentParamDesc& ioTable)
                         {
                             ioTable.Reserve(4, 4);
                             for (const char* name : {"MapControllerTab", "MapAssignModeOn"})
                             {
                                 ParameterDescriptor d;
                                 d.mName = name;
                                 d.mDisplayName = name;
                                 d.mDefaultValue = ParamValue(0.f);
                                 ioTable.AddDescriptor(
                                     std::move(d),
                                     kInternalParamBit | (name[3] == 'C' ? 0u : 1u));
                             }
                         });
    rig.mParams.SetInstrumentOfSlot(0, kSwapped);
    ASSERT_EQ(rig.Id("MapControllerTab"), modeId);
    // The rig's assign-mode parameter is now the tab: 0.1 selects slot 0.
    rig.mParams.SetParamValue(2, static_cast<uint32_t>(modeId), ParamValue(0.1f));
    EXPECT_EQ(mgr.mSelectedSlot, 0);

    // Back to the rig's instrument: its own tab again.
    rig.mParams.SetInstrumentOfSlot(0, kRigInstrument);
    rig.mParams.SetParamValue(2, static_cast<uint32_t>(tabId), ParamValue(0.5f));
    EXPECT_EQ(mgr.mSelectedSlot, 1);
}

TEST_F(LoadCurrentSlotTest, ReloadFlagsDecideWhatIsReloaded)
{
    struct Row
    {
        bool mMarker;
        float mHardwareChanged;
        bool mFactory;
        bool mMacroContent;
        const char* mHardware; // what hardware control 0 drives afterwards
        const char* mMacro;    // what macro 1 index 0 drives afterwards, null: nothing
    };
    // Without the selection marker the hardware defaults come back unless the user changed the
    // hardware mapping of a preset that is not plain; macros without content in the preset
    // take their (here empty) defaults.
    const Row rows[] = {
        {false, 0.f, false, false, "Cutoff", nullptr}, {false, 0.f, false, true, "Cutoff", "Drive"},
        {true, 1.f, false, true, "Release", "Drive"},  {false, 1.f, true, true, "Release", "Drive"},
        {false, 1.f, false, true, "Cutoff", "Drive"},
    };
    for (const Row& row : rows)
    {
        MappingTestRig rig(StandardMappingFile());
        ASSERT_TRUE(rig.Start());
        rig.SetMappingValue("__HW_Mapped__0", rig.Id("Release"));
        rig.SetMappingValue("Macro1_Mapped1", rig.Id("Drive"));
        rig.Set("HardwareMappingChanged", row.mHardwareChanged, 8);
        rig.mContext.mSelectionMarker = row.mMarker;
        rig.mContext.mPreset.mId.mIsFactory = row.mFactory;
        if (row.mMacroContent)
            rig.mContext.mPreset.mParamValues["__Macro1"] = 0.5f;
        rig.mMgr->ReloadMappingsForPart(0);
        const std::string label = std::to_string(row.mMarker) + std::to_string(row.mFactory) +
                                  std::to_string(row.mMacroContent);
        EXPECT_EQ(rig.Stored("__HW_Mapped__0"), rig.Id(row.mHardware)) << label;
        EXPECT_EQ(rig.Stored("Macro1_Mapped1"), row.mMacro ? rig.Id(row.mMacro) : -1) << label;
        EXPECT_EQ(rig.mMgr->mMacrosEdited, row.mMacroContent) << label;
        // The engine side follows the reload once it has ended.
        int32_t driven = -1;
        EXPECT_TRUE(rig.mMgr->GetDrivenParam(rig.Id("HwKnob0"), driven)) << label;
        EXPECT_EQ(driven, rig.Id(row.mHardware)) << label;
    }
}
} // namespace Talvesk::Test
