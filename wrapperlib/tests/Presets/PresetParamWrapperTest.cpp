// The plug-in's parameter wrapper: what a preset writes into which parameter objects, what a
// state capture stores, the listing order and the conversion of values saved under older
// descriptions.
#include "wrapperlib/tests/Presets/PresetManagerRig.h"

#include <cmath>
#include <limits>

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Presets/PresetParamWrapper.h"

namespace Talvesk::WrapperLib::PresetTest
{
namespace
{
// The instrument sits in slot 0, so its parameter ids carry no slot offset.
constexpr uint32_t kSynth = 7;
// Host parameters of instrument kSynth.
constexpr uint32_t kLevel = 0;
// Each id is the position of the descriptor in the list given to AddInstrument in the constructor.
// Reordering one without the other makes the tests address the wrong parameter.
constexpr uint32_t kLazy = 1;
constexpr uint32_t kWave = 2;
constexpr uint32_t kDrive = 3;
constexpr uint32_t kReset = 4;
constexpr uint32_t kStateOnly = 5;
// Internal ones.
constexpr uint32_t kData = kInternalParamBit | 0;
// Internal parameters are counted from 0 in a list of their own; the bit keeps them apart from
// host parameters with the same position.
constexpr uint32_t kLean = kInternalParamBit | 1;

// The constructor builds one instrument in which each parameter shows a different rule: load and
// save optimisation, reset on load, state only, raw data and versioned descriptions. The tests
// then call mWrapper directly and look at the parameter objects, the recorded calls or the preset.
class PresetParamWrapperTest : public PresetManagerRig
{
protected:
    PresetParamWrapperTest()
    {
        ParameterDescriptor lazy = FloatParam("Lazy", 0.5f);
        // The flag is added to the default ones, so Lazy still belongs to presets and states.
        lazy.mFlags |= kParamOptimizeLoad;
        ParameterDescriptor wave = FloatParam("Wave", 0.f);
        wave.mIsDiscrete = true;
        ParameterDescriptor drive = FloatParam("Drive", 0.5f);
        drive.mMapping =
            MappingTools::ValueMapping(0.f, 20.f, MappingTools::PotardMappingType{1}, 0.f);
        // The flags given here replace the defaults. Reset is thus marked neither for presets nor
        // for states, yet the mask test expects it in each selection.
        ParameterDescriptor reset = FloatParam("Reset", 0.5f, kParamResetOnLoad);
        // Differs from the default 0.5, so a test can tell a reset from a fall back to the
        // default.
        reset.mResetValue = 0.75f;
        // Only the state flag is set, which is why this parameter drops out of the preset
        // selections.
        ParameterDescriptor stateOnly = FloatParam("StateOnly", 0.5f, kParamSavedInState);
        ParameterDescriptor data = FloatParam("Data", 0.f);
        const uint8_t bytes[4] = {9, 9, 9, 9};
        // The four bytes of the default also fix the size to which stored data is padded or cut.
        data.mDefaultValue = ParamValue::FromData(bytes, 4);
        ParameterDescriptor lean =
            FloatParam("Lean", 0.3f, kDefaultParamFlags | kParamOptimizeSave);
        // The braced list copies the descriptors. Later changes to the local ones would not reach
        // the table, so Wave and Drive are edited through GetMutableDescriptor below.
        InstrumentParamDesc& table = mController.AddInstrument(
            kSynth, {FloatParam("Level", 0.5f), lazy, wave, drive, reset, stateOnly}, {data, lean},
            "2.4.0");
        mController.SetSlotInstrument(0, kSynth);

        // The descriptors hold plain pointers to these lists, so the lists are made in the table
        // and not as locals of this constructor.
        ParamItemList& current = table.CreateItemList();
        current.mNames = {"Sine", "Tri", "Saw", "Square", "Noise"};
        ParamItemList& old = table.CreateItemList();
        old.mNames = {"Sine", "Saw"};
        ParamItemList& older = table.CreateItemList();
        older.mNames = {"Pulse", "Buzz"};
        ParameterDescriptor& waveStored = *table.GetMutableDescriptor(kWave);
        waveStored.mItemList = &current;
        // Each entry holds from its version until the next one. A preset of 1.5.0 is read with the
        // 1.0 names, one of 2.0.0 with Sine and Saw, and one of 2.4.0 with the five current names.
        waveStored.mVersionedInfos = {VersionedParamInfo{1, 0, 0, &older, {}},
                                      VersionedParamInfo{2, 0, 0, &old, {}},
                                      VersionedParamInfo{2, 4, 0, &current, {}}};
        ParameterDescriptor& driveStored = *table.GetMutableDescriptor(kDrive);
        // The range doubled from 0..10 to 0..20 at 2.4, so the same stored fraction means another
        // value in older presets. Nothing covers versions below 1.0.
        driveStored.mVersionedInfos = {
            VersionedParamInfo{
                1, 0, 0, nullptr,
                MappingTools::ValueMapping(0.f, 10.f, MappingTools::PotardMappingType{1}, 0.f)},
            VersionedParamInfo{
                2, 4, 0, nullptr,
                MappingTools::ValueMapping(0.f, 20.f, MappingTools::PotardMappingType{1}, 0.f)}};
        mWrapper = static_cast<PresetParamWrapper*>(mManager->GetPresetParamWrapper());
    }

    // Starts without any values; each test adds just those it needs. The version decides which
    // description the values are read with.
    PresetData SynthPreset(const std::string& inVersion)
    {
        PresetData preset = MakePreset("Patch", {});
        preset.mId.mInstrumentId = kSynth;
        preset.mId.mInstrumentVersion = inVersion;
        return preset;
    }
    // Reaches the objects of the active set, not those of the loading set. The result is
    // dereferenced at once, so the id must exist.
    BaseParameter& Active(uint32_t inId)
    {
        return *mController.GetFakeParams().FindParamObject(inId, false);
    }
    std::vector<uint8_t> Bytes(uint32_t inId)
    {
        const ParamValue& value = Active(inId).GetValue();
        return {value.GetBytes(), value.GetBytes() + value.GetSize()};
    }

    PresetParamWrapper* mWrapper = nullptr;
};

// Mask 0 and the state mask list all eight parameters; the preset, apply and MIDI selections leave
// out StateOnly. Internal ids come before host ids in each list.
TEST_F(PresetParamWrapperTest, MasksSelectParametersAndResetOnLoadAlwaysTakesPart)
{
    struct Case
    {
        // A pointer to the member function lets each row name the selection call it checks.
        void (PresetParamWrapper::*mSelect)();
        uint32_t mMask;
        int32_t mOrigin;
        std::vector<uint32_t> mIds;
    };
    const std::vector<uint32_t> all = {kData, kLean,  kLevel, kLazy,
                                       kWave, kDrive, kReset, kStateOnly};
    const std::vector<Case> cases = {
        {&PresetParamWrapper::SelectAllParams, 0, 4, all},
        {&PresetParamWrapper::SelectStateParams, 1, 1, all},
        {&PresetParamWrapper::SelectPresetParams,
         2,
         4,
         {kData, kLean, kLevel, kLazy, kWave, kDrive, kReset}},
        {&PresetParamWrapper::PrepareStateApply,
         2,
         2,
         {kData, kLean, kLevel, kLazy, kWave, kDrive, kReset}},
        {&PresetParamWrapper::SelectMidiAssignableParams,
         0x10000,
         2,
         {kData, kLean, kLevel, kLazy, kWave, kDrive, kReset}},
    };
    for (const Case& c : cases)
    {
        (mWrapper->*c.mSelect)();
        EXPECT_EQ(mWrapper->GetSelectionMask(), c.mMask);
        // The origin is compared only for rows with a mask, so the 4 in the first row has no
        // effect.
        if (c.mMask != 0)
        {
            EXPECT_EQ(mWrapper->GetOrigin(), c.mOrigin);
        }
        std::vector<uint32_t> ids;
        mWrapper->GetPresetParamIds(ids, 0, false);
        EXPECT_EQ(ids, c.mIds) << c.mMask;
    }
}

// A slot adds 1,000,000 times its number to the id, and the internal bit is set on top: parameter
// 0 of slot 2 is 2000000. Instrument 9 fills two slots and is listed once for each.
TEST_F(PresetParamWrapperTest, IdsOfEveryFilledSlotInSlotOrderInternalFirst)
{
    mController.AddInstrument(9, {FloatParam("H", 0.f)}, {FloatParam("I", 0.f)});
    mController.SetSlotInstrument(1, 9);
    mController.SetSlotInstrument(2, 9);
    mWrapper->SelectPresetParams();
    std::vector<uint32_t> ids;
    mWrapper->GetPresetParamIds(ids, 0, false);
    const std::vector<uint32_t> expected = {kData,    kLean,
                                            kLevel,   kLazy,
                                            kWave,    kDrive,
                                            kReset,   1000000u | kInternalParamBit,
                                            1000000u, 2000000u | kInternalParamBit,
                                            2000000u};
    EXPECT_EQ(ids, expected);
    // The vector still holds the eleven ids from above; the result shows that the call replaces
    // its content instead of appending.
    mWrapper->GetPresetParamIds(ids, 2, false);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2000000u | kInternalParamBit, 2000000u}));
    // The key carries the slot number, so the same parameter in two slots does not collide in one
    // preset. Slot 0 uses the bare name, as in "Level".
    EXPECT_EQ(PresetParamWrapper::KeyOf(2, "H"), "_Slot2_H");
}

// Walks through the ways a single value can arrive: stored, missing, overridden by a reset,
// unchanged, and as data of the wrong size.
TEST_F(PresetParamWrapperTest, ApplyingOneValue)
{
    Kelvane::TestSupport::LogCapture log;
    mWrapper->SelectPresetParams();
    PresetData preset = SynthPreset("2.4.0");
    // Lazy is left out on purpose, and Reset gets a value that must be ignored.
    preset.mParamValues = {{"Level", 0.9f}, {"Reset", 0.1f}};
    preset.mTextValues = {{"Data", std::string("\x01\x02\x03", 3)}};

    // Moves Lazy away from its default, so that the return to 0.5 can be seen.
    Active(kLazy).SetValue(ParamValue(0.2f), 0, BaseParameter::kNeverNotify);
    mController.GetFakeParams().ClearCalls();
    for (const uint32_t id : {kLevel, kLazy, kReset, kData})
        mWrapper->ApplyParamFromPreset(preset, id, false);
    EXPECT_FLOAT_EQ(Active(kLevel).GetValue().GetFloat(), 0.9f);
    EXPECT_FLOAT_EQ(Active(kLazy).GetValue().GetFloat(), 0.5f) << "missing: the default";
    EXPECT_FLOAT_EQ(Active(kReset).GetValue().GetFloat(), 0.75f) << "resetonload";
    EXPECT_EQ(Bytes(kData), (std::vector<uint8_t>{1, 2, 3, 0})) << "padded to the default's size";
    EXPECT_FALSE(log.Matching("Unexpected data size for parameter Data in preset: Patch, in bank: "
                              "Bank, expected:4, received: 3")
                     .empty());
    EXPECT_TRUE(mController.GetFakeParams().GetCalls("SetParamValue").empty())
        << "origin 4 writes the objects directly";

    // optimizeload: the unchanged default is not written again.
    Active(kLazy).SetValue(ParamValue(0.5f), 0, BaseParameter::kNeverNotify);
    // The value would be 0.5 either way, so the notification flag is what would give away a
    // needless write.
    const bool pendingBefore = Active(kLazy).IsPendingNotification();
    mWrapper->ApplyParamFromPreset(preset, kLazy, false);
    EXPECT_EQ(Active(kLazy).IsPendingNotification(), pendingBefore);

    // Five bytes for a four-byte parameter: the first four are kept and the 9 is dropped.
    preset.mTextValues["Data"] = std::string("\x05\x06\x07\x08\x09", 5);
    mWrapper->ApplyParamFromPreset(preset, kData, false);
    EXPECT_EQ(Bytes(kData), (std::vector<uint8_t>{5, 6, 7, 8}));
    EXPECT_FALSE(log.Matching("Data size too big for parameter Data").empty());
    // An entry that is present but empty is padded like a short one, giving four zeros and not the
    // default nines.
    preset.mTextValues["Data"].clear();
    mWrapper->ApplyParamFromPreset(preset, kData, false);
    EXPECT_EQ(Bytes(kData), (std::vector<uint8_t>{0, 0, 0, 0}));

    // Changes the origin from 4 to 2. That alone sends the same call through the parameter manager
    // instead of straight to the object.
    mWrapper->PrepareStateApply();
    mWrapper->ApplyParamFromPreset(preset, kLevel, false);
    const auto calls = mController.GetFakeParams().GetCalls("SetParamValue");
    ASSERT_EQ(calls.size(), 1u) << "origin 2 goes through the parameter manager";
    EXPECT_EQ(calls[0].mOrigin, 2u);
}

// Values outside 0 to 1 are moved to the nearer end. NaN and infinity take the default 0.5, so
// infinity does not count as a very large number that would end at 1.
TEST_F(PresetParamWrapperTest, StoredValuesThatCannotBeParameterValuesAreRepaired)
{
    mWrapper->SelectPresetParams();
    PresetData preset = SynthPreset("2.4.0");
    struct Case
    {
        float mStored;
        float mWritten;
    };
    for (const Case& c : std::vector<Case>{{std::numeric_limits<float>::quiet_NaN(), 0.5f},
                                           {std::numeric_limits<float>::infinity(), 0.5f},
                                           {1.5f, 1.f},
                                           {-0.5f, 0.f}})
    {
        preset.mParamValues["Level"] = c.mStored;
        mWrapper->ApplyParamFromPreset(preset, kLevel, false);
        EXPECT_FLOAT_EQ(Active(kLevel).GetValue().GetFloat(), c.mWritten) << c.mStored;
    }
}

// With the last argument true the new 0.9 lands in the loading set, while the active object keeps
// 0.5 and no call goes through the parameter manager.
TEST_F(PresetParamWrapperTest, AsynchronousLoadsWriteOnlyTheLoadingSet)
{
    mWrapper->SelectPresetParams();
    PresetData preset = SynthPreset("2.4.0");
    preset.mParamValues = {{"Level", 0.9f}};
    mController.GetFakeParams().ClearCalls();
    EXPECT_TRUE(mWrapper->ApplyPreset(preset, 0, true));
    EXPECT_FLOAT_EQ(mController.FindLoadingParam(kLevel)->GetValue().GetFloat(), 0.9f);
    EXPECT_FLOAT_EQ(Active(kLevel).GetValue().GetFloat(), 0.5f);
    for (const auto& call : mController.GetFakeParams().GetCalls())
        EXPECT_NE(call.mOperation, "SetParamValue");
}

// A discrete value is converted by the name of its item, a continuous one by the real value it
// stood for. The preset's version selects the old description.
TEST_F(PresetParamWrapperTest, ValuesOfOlderDescriptionsAreConverted)
{
    Kelvane::TestSupport::LogCapture log;
    struct Case
    {
        std::string mVersion;
        std::string mKey;
        float mStored;
        float mConverted;
        std::string mError;
    };
    const std::vector<Case> cases = {
        // "Saw" of version 2.0 is item 2 of the five current ones: 2 / 4.
        {"2.0.0", "Wave", 0.9f, 0.5f, ""},
        {"2.4.0", "Wave", 0.75f, 0.75f, ""},
        // "Buzz" of version 1.0 no longer exists.
        {"1.5.0", "Wave", 0.9f, 0.f,
         "This preset [Patch] Had value [Buzz] for parameter [Wave] which does not exist anymore."},
        // 0.5 of 0..10 is 5, which is 0.25 of 0..20.
        {"1.2.0", "Drive", 0.5f, 0.25f, ""},
        {"0.9.0", "Drive", 0.5f, 0.5f,
         "Preset [Patch] was saved with version '0.9.0', which is not found in versionned "
         "descriptor for param Drive"},
    };
    for (const Case& c : cases)
    {
        PresetData preset = SynthPreset(c.mVersion);
        preset.mParamValues[c.mKey] = c.mStored;
        // The conversion rewrites the value inside the preset itself and touches no parameter
        // object, so the preset is what gets checked.
        mWrapper->BeforeApplyParam(preset, c.mKey == "Wave" ? kWave : kDrive, false);
        EXPECT_NEAR(preset.mParamValues.at(c.mKey), c.mConverted, 1e-5f) << c.mVersion << c.mKey;
        // One log serves all rows; the expected messages differ, so an earlier row cannot satisfy
        // a later one.
        if (!c.mError.empty())
        {
            EXPECT_FALSE(log.Matching(c.mError).empty()) << c.mError;
        }
    }
}

TEST_F(PresetParamWrapperTest, StoringTheCurrentState)
{
    // Puts Lean exactly on its default, the case in which nothing should be stored.
    Active(kLean).SetValue(ParamValue(0.3f), 0, BaseParameter::kNeverNotify);
    Active(kLevel).SetValue(ParamValue(0.6f), 0, BaseParameter::kNeverNotify);
    PresetData record;
    // The record already holds an old value. Skipping the parameter would not be enough: the entry
    // has to be removed, or loading would bring 0.9 back.
    record.mParamValues["Lean"] = 0.9f;
    for (const uint32_t id : {kLean, kLevel, kReset, kData})
        mWrapper->StoreParamInPreset(record, id, nullptr);
    EXPECT_EQ(record.mParamValues.count("Lean"), 0u) << "optimizesave at its default";
    EXPECT_EQ(record.mParamValues.count("Reset"), 0u) << "resetonload is never stored";
    EXPECT_FLOAT_EQ(record.mParamValues.at("Level"), 0.6f);
    EXPECT_EQ(record.mTextValues.at("Data"), std::string("\x09\x09\x09\x09", 4));

    mWrapper->SelectPresetParams();
    PresetData capture = SynthPreset("2.4.0");
    // The entry is planted beforehand; preparing the record under the preset selection must take
    // it out.
    capture.mParamValues["StateOnly"] = 0.1f;
    mWrapper->InitStateRecord(capture, 0, false);
    EXPECT_EQ(capture.mParamValues.count("StateOnly"), 0u) << "not saved in presets";
}

TEST_F(PresetParamWrapperTest, DescriptorTextsAndVersions)
{
    EXPECT_EQ(mWrapper->GetParamText(kLevel), "Level Display");
    EXPECT_EQ(mWrapper->GetParamSecondText(kLevel), "Level");
    EXPECT_EQ(mWrapper->GetParamPart(kLevel), -1);
    // The id is parameter 0 of slot 3, which holds no instrument, so the text is empty rather than
    // that of Level.
    EXPECT_EQ(mWrapper->GetParamText(3000000u), "") << "slot 3 reads the default descriptor";
    EXPECT_EQ(mWrapper->GetInstrumentVersion(68), "1.3.5.6366");
    EXPECT_EQ(mWrapper->GetInstrumentVersion(kSynth), "2.4.0");
    // An instrument that was not added gives an empty version, not an error.
    EXPECT_EQ(mWrapper->GetInstrumentVersion(42), "");
}
} // namespace
} // namespace Talvesk::WrapperLib::PresetTest
