/*
 * Drives ControllerMidi through a fake host and a fake parameter manager, then judges it by the
 * calls those two recorded. Controller movements enter as normalised values of helper parameters,
 * as a host would send them, and leave as SetParamValue calls whose origin number tells the path
 * taken: 5 and 6 for learned controllers, 12 for NRPN and RPN, 0 for host automation. The last
 * tests read the assignments published for the audio thread and decode encoders and buttons.
 * Recorded calls pile up, so a test clears them after its setup and before the step it counts.
 */
#include "wrapperlib/src/VST3/ControllerMidi.h"

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "jucetalvesklib/src/Midi/MidiAssignmentRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace Talvesk::WrapperLib
{
namespace
{
using Talvesk::Test::FakeParamManager;
using Talvesk::Test::LogCapture;

// Helper parameters take one id per channel and controller, 130 controllers for each of 16
// channels, which gives ids 5000 to 7079. The other ids below stay clear of that block.
constexpr uint32_t kFirstHelper = 5000;
// The top bit marks internal parameters. Cast to int32_t such an id turns negative, so a negative
// id is not the same as the -1 that stands for no parameter.
constexpr uint32_t kInternal = 0x80000000u;
constexpr uint32_t kMidiAssign = kInternal | 10;
constexpr uint32_t kSelected = kInternal | 11;
constexpr uint32_t kChanged = kInternal | 12;
constexpr uint32_t kHiddenInternal = kInternal | 50;
// First of 16 consecutive ids, one per channel: 40 to 55.
constexpr uint32_t kProgramChange0 = 40;
constexpr uint32_t kP = 100;
constexpr uint32_t kQ = 101;
constexpr uint32_t kData = 102;
constexpr uint32_t kMpePitchBend2 = 302;
constexpr uint32_t kMpeGlobalSlide = 300;

// Channel and controller both count from 0. Helper(2, 7) is 5000 + 2 * 130 + 7 = 5267; a
// controller of 130 or more would run into the next channel's ids.
constexpr uint32_t Helper(int32_t inChannel, int32_t inController)
{
    return kFirstHelper + static_cast<uint32_t>(inChannel * 130 + inController);
}

// Host side of ControllerMidi, steered through public fields. Requests that a test wants to check
// are appended to vectors or counted, the queries return the field's present value, and the
// remaining calls do nothing. Clearing the calls of mParams does not touch the vectors here, so
// their sizes add up over a whole test.
class FakeMidiHost : public IMidiInputHost
{
public:
    IParamManager& GetParamManager() override { return mParams; }
    std::optional<uint32_t> FindSlot0ParamId(std::string_view inName) override
    {
        const auto found = mNames.find(std::string(inName));
        return found == mNames.end() ? std::nullopt : std::optional<uint32_t>(found->second);
    }
    std::optional<uint32_t> GetFirstMidiHelperId() override { return kFirstHelper; }
    const MidiControllerParamMap& GetControllerParamMap() override { return mControllers; }
    const MpeControllerParamMap& GetMpeParamMap() override { return mMpe; }
    bool IsParamInEditGesture(uint32_t inId) override { return mInGesture.count(inId) != 0; }
    bool SetHostParameterNormalized(uint32_t inId, double inValue) override
    {
        // An id unknown to the parameter manager is refused and leaves no entry, so
        // mHostNormalized holds accepted values only.
        if (mParams.FindParamObject(inId, false) == nullptr)
            return false;
        mHostNormalized.emplace_back(inId, inValue);
        return true;
    }
    void RestartComponent(int32_t inFlags) override { mRestarts.push_back(inFlags); }
    int GetHostKind() override { return mHostKind; }
    bool IsPlainHost() override { return mPlainHost; }
    bool HasPresetManager() override { return mPresetManager; }
    bool IsPresetLoading() override { return mPresetLoading; }
    bool GetPresetManagerExtraFlag() override { return false; }
    void RecordPresetUsageEvent(const std::string& inEvent) override { mEvents.push_back(inEvent); }
    bool HasPresetBrowserController() override { return mBrowser; }
    void NotifyBrowserMidiInput() override { ++mBrowserMidiInputs; }
    void SelectPlaylistAt(int32_t inIndex) override
    {
        mSelections.emplace_back("playlist", inIndex);
    }
    void SelectSongAt(int32_t inIndex) override { mSelections.emplace_back("song", inIndex); }
    void SelectPresetOfLiveSongAt(int32_t inIndex) override
    {
        mSelections.emplace_back("preset", inIndex);
    }
    int GetNrpnValueMode() override { return mNrpnMode; }
    void RefreshValuePopups() override {}
    void ShowHardwareParamValue(uint32_t, float, int32_t, bool, bool) override {}
    bool IsMappingAssignMode() override { return false; }
    void OfferParamToMappingManager(uint32_t) override {}
    bool IsParamTransferMode() override { return false; }
    void TransferParam(int32_t) override {}
    OutputMidiManager* GetOutputMidiManager() override { return mOutput; }

    FakeParamManager mParams;
    std::map<std::string, uint32_t> mNames = {
        {"MIDI Assign", kMidiAssign},
        {"CurrentParamIdSelectedForMidiCCAssignment", kSelected},
        {"ParamIdMidiAssignmentChanged", kChanged},
        {"VST_ProgramChange_0", kProgramChange0},
    };
    MidiControllerParamMap mControllers;
    // Keys are channel and controller, with channel -1 for the global channel. The two targets are
    // plain ids that are not added to mParams, since the mapping test just compares them.
    MpeControllerParamMap mMpe = {{{-1, 74}, kMpeGlobalSlide}, {{2, 129}, kMpePitchBend2}};
    std::set<uint32_t> mInGesture;
    std::vector<std::pair<uint32_t, double>> mHostNormalized;
    std::vector<int32_t> mRestarts;
    int mHostKind = 0;
    bool mPlainHost = true;
    bool mPresetManager = false;
    bool mPresetLoading = false;
    bool mBrowser = false;
    int mBrowserMidiInputs = 0;
    std::vector<std::string> mEvents;
    std::vector<std::pair<std::string, int32_t>> mSelections;
    int mNrpnMode = 1;
    OutputMidiManager* mOutput = nullptr;
};

// What the controller's parameter reaction does for "MIDI Assign".
class LearnReaction : public IParamListener
{
public:
    explicit LearnReaction(ControllerMidi& inMidi) : mMidi(inMidi) {}
    void ParamChangedNotification(uint32_t, const ParamValue& inValue, uint32_t) override
    {
        // Closes the loop for learn mode: a write to "MIDI Assign" in the parameter manager comes
        // back to ControllerMidi as its learn flag. From 0.5 up the flag is set; a lower value, or
        // one that is not a float, clears it.
        mMidi.SetMidiLearnFlag(inValue.IsFloat() && inValue.GetFloat() >= 0.5f);
    }
    ControllerMidi& mMidi;
};

// The default also fixes the kind of value: callers that need a data parameter replace the float
// default with a data block.
ParameterDescriptor Descriptor(const std::string& inName, float inDefault)
{
    ParameterDescriptor d;
    d.mName = inName;
    d.mDefaultValue = ParamValue(inDefault);
    return d;
}

// Holds a loaded ControllerMidi over a parameter set with all 2080 helpers, the internal learn
// parameters, two ordinary float parameters, one data parameter and the 16 program change
// parameters. Tests may add a parameter again under the same id to give it another descriptor.
class ControllerMidiTest : public ::testing::Test
{
protected:
    ControllerMidiTest()
    {
        for (uint32_t id = kFirstHelper; id < kFirstHelper + 2080; ++id)
        {
            ParameterDescriptor helper = Descriptor("helper", 0.0f);
            // This flag is what sets a helper apart from an ordinary parameter in the descriptor;
            // the program change parameters below carry their own.
            helper.mHostFlags = kHostMidiCCHelper;
            mHost.mParams.AddParam(id, helper, true);
        }
        mHost.mParams.AddParam(kMidiAssign, Descriptor("MIDI Assign", 0.0f));
        mHost.mParams.AddParam(kSelected,
                               Descriptor("CurrentParamIdSelectedForMidiCCAssignment", -1.0f));
        ParameterDescriptor changed = Descriptor("ParamIdMidiAssignmentChanged", 0.0f);
        changed.mDefaultValue = ParamValue::FromData(nullptr, 24);
        mHost.mParams.AddParam(kChanged, changed);
        mHost.mParams.AddParam(kP, Descriptor("Cutoff", 0.5f), true);
        mHost.mParams.AddParam(kQ, Descriptor("Resonance", 0.5f), true);
        ParameterDescriptor data = Descriptor("Sample", 0.0f);
        data.mDefaultValue = ParamValue::FromData(nullptr, 8);
        mHost.mParams.AddParam(kData, data);
        mHost.mParams.AddParam(kHiddenInternal, Descriptor("Hidden", 0.0f));
        for (uint32_t channel = 0; channel < 16; ++channel)
        {
            ParameterDescriptor program = Descriptor("program", 0.0f);
            program.mHostFlags = kHostProgramChange;
            mHost.mParams.AddParam(kProgramChange0 + channel, program, true);
        }
        // Registered before SetLoaded, so that learn mode changes reach the flag from the first
        // test step on.
        mHost.mParams.RegisterController(kMidiAssign, mReaction);
        mMidi.SetLoaded(true);
    }

    // Every data block given to "ParamIdMidiAssignmentChanged", decoded.
    std::vector<MidiAssignmentRecord> Records() const
    {
        // Keeps the order of the calls, which matters where one learned controller yields a record
        // for the old parameter and then one for the new. Each record must have been written with
        // origin 2, and the result of Decode is dereferenced unchecked, so a block that can't be
        // decoded is a test error.
        std::vector<MidiAssignmentRecord> records;
        for (const auto& call : mHost.mParams.GetCalls("SetParamValue"))
            if (call.mParamId == kChanged)
            {
                EXPECT_EQ(call.mOrigin, 2u);
                records.push_back(
                    *MidiAssignmentRecord::Decode(call.mValue.GetBytes(), call.mValue.GetSize()));
            }
        return records;
    }
    // SetParamValue calls on inId with inOrigin.
    std::vector<float> SetsOf(uint32_t inId, uint32_t inOrigin) const
    {
        // Values come back in call order. The origin filter separates, for one parameter, a value
        // set by a controller from one that is merely shown or that the test wrote itself. The
        // parameter must hold floats.
        std::vector<float> values;
        for (const auto& call : mHost.mParams.GetCalls("SetParamValue"))
            if (call.mParamId == inId && call.mOrigin == inOrigin)
                values.push_back(call.mValue.GetFloat());
        return values;
    }
    // Sends a controller the way a host does, by setting its helper parameter. inValue is
    // normalised, so a 7-bit byte b is passed as b / 127.0.
    Steinberg::tresult Move(int32_t inChannel, int32_t inController, double inValue)
    {
        return mMidi.SetParamNormalized(Helper(inChannel, inController), inValue);
    }

    // The order of these three members matters: mMidi keeps a reference to mHost, and mReaction
    // one to mMidi. They are built from top to bottom and destroyed in reverse, so neither
    // reference outlives its object.
    FakeMidiHost mHost;
    ControllerMidi mMidi{mHost};
    LearnReaction mReaction{mMidi};
};

// Asks for the parameter behind a channel and controller under varying settings. An instrument's
// own mapping comes before the helper, while the channel filter and the MPE zone can refuse the
// request altogether.
TEST_F(ControllerMidiTest, HostMappingWithChannelFilterAndMpeZones)
{
    struct Case
    {
        const char* mWhat;
        int32_t mChannelIndex;
        bool mMpe;
        int16_t mChannel;
        int16_t mController;
        std::optional<uint32_t> mExpected;
    };
    // The channel index counts from 1, with 0 for no filter, while the channel asked for counts
    // from 0. Index 2 therefore refuses channel 0 and accepts channel 1. Helpers end at controller
    // 129, so 130 has no target.
    const Case cases[] = {
        {"CC 7 on channel index 2", 0, false, 2, 7, Helper(2, 7)},
        {"mapped by the instrument", 0, false, 0, 1, 77u},
        {"mapped for another channel only", 0, false, 1, 1, Helper(1, 1)},
        {"filtered channel", 2, false, 0, 7, std::nullopt},
        {"listened channel", 2, false, 1, 7, Helper(1, 7)},
        {"beyond the helpers", 0, false, 0, 130, std::nullopt},
        {"MPE: channel above the lower zone", 0, true, 4, 7, std::nullopt},
        {"MPE: pitch bend of a note channel", 0, true, 2, 129, kMpePitchBend2},
        {"MPE: slide on the global channel", 0, true, 0, 74, kMpeGlobalSlide},
        {"MPE: other controllers use helpers", 0, true, 3, 7, Helper(3, 7)},
    };
    LogCapture log;
    CLog::Get().SetCategoryLevel("midi", eLogDebug);
    // The list for controller 1 is shifted by one: channel 0 reads index 1 and gets 77. Channel 1
    // lies past the end of the list and falls back to its helper, 5131.
    mHost.mControllers = {{1, {std::nullopt, 77u}}};
    // 2.5 / 15 gives three note channels, 1 to 3, next to global channel 0. That is why the MPE
    // cases refuse channel 4 but still find a target on channel 3.
    ASSERT_TRUE(mMidi.UpdateMpeSetting("MPE_NoteChannelsNb", 2.5f / 15.0f));
    EXPECT_EQ(mMidi.GetMidiChannelSettings().mMpeNoteChannels, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mMidi.SetMidiChannelIndex(c.mChannelIndex);
        mMidi.UpdateMpeSetting("MPE_Enabled", c.mMpe ? 1.0f : 0.0f);
        Steinberg::Vst::ParamID id = 0;
        const auto result = mMidi.GetMidiControllerAssignment(0, c.mChannel, c.mController, id);
        EXPECT_EQ(result, c.mExpected ? Steinberg::kResultOk : Steinberg::kResultFalse);
        if (c.mExpected)
        {
            EXPECT_EQ(id, *c.mExpected);
        }
    }
    // The tag is the helper id of the first case, 5000 + 2 * 130 + 7. The line must appear exactly
    // once over all the cases.
    EXPECT_EQ(log.Matching("get midi assignment : cc 7, chan 2, tag 5267").size(), 1u);
}

// The return value tells whether a setting changed, so a repeated value and an unknown name both
// give false. Normalised 0 and 1 map to the ends of the range, 1 and 15 note channels.
TEST_F(ControllerMidiTest, MpeAndChannelSettingsReportOnlyChanges)
{
    EXPECT_TRUE(mMidi.UpdateMpeSetting("MPE_NoteChannelsNb", 0.0f));
    EXPECT_EQ(mMidi.GetMidiChannelSettings().mMpeNoteChannels, 1);
    EXPECT_TRUE(mMidi.UpdateMpeSetting("MPE_NoteChannelsNb", 1.0f));
    EXPECT_EQ(mMidi.GetMidiChannelSettings().mMpeNoteChannels, 15);
    EXPECT_FALSE(mMidi.UpdateMpeSetting("MPE_NoteChannelsNb", 1.0f));
    // The global channel is not scaled over the range: 0.6 gives channel 15, where a proportional
    // mapping would give 9.
    EXPECT_TRUE(mMidi.UpdateMpeSetting("MPE_GlobalChannel", 0.6f));
    EXPECT_EQ(mMidi.GetMidiChannelSettings().mMpeGlobalChannel, 15);
    EXPECT_TRUE(mMidi.UpdateMpeSetting("MPE_SlideCC", 1.0f));
    EXPECT_EQ(mMidi.GetMidiChannelSettings().mMpeSlideCC, 119);
    EXPECT_FALSE(mMidi.UpdateMpeSetting("Oct Minus", 1.0f));
    EXPECT_TRUE(mMidi.SetMidiChannelIndex(3));
    EXPECT_FALSE(mMidi.SetMidiChannelIndex(3));
}

// The refusal needs three things at once: the controller is assigned, learn mode is off, and the
// slot holds an instrument it applies to. The test lifts the second condition, restores it, then
// changes the instrument from 1 to 68. In both lifted states the host gets the helper again, 5020
// for controller 20 on channel 0.
TEST_F(ControllerMidiTest, LearnedControllersOfSomeInstrumentsAreRefusedToTheHost)
{
    mHost.mParams.SetInstrumentOfSlot(0, 1);
    mHost.mPresetManager = true;
    mHost.mBrowser = true;
    ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<int32_t>(kP), 20, 0, false, false));
    Steinberg::Vst::ParamID id = 0;
    EXPECT_EQ(mMidi.GetMidiControllerAssignment(0, 0, 20, id), Steinberg::kResultFalse);
    mMidi.SetMidiLearnFlag(true);
    EXPECT_EQ(mMidi.GetMidiControllerAssignment(0, 0, 20, id), Steinberg::kResultOk);
    mMidi.SetMidiLearnFlag(false);
    mHost.mParams.SetInstrumentOfSlot(0, 68);
    EXPECT_EQ(mMidi.GetMidiControllerAssignment(0, 0, 20, id), Steinberg::kResultOk);
    EXPECT_EQ(id, Helper(0, 20));
}

// Builds parameter numbers and 14-bit values from single controller moves: 99 and 98 carry the
// high and low byte of an NRPN number, 101 and 100 those of an RPN number, 6 and 38 those of the
// data. The value goes out when the second data byte arrives, in whichever order the two come.
TEST_F(ControllerMidiTest, NrpnAndRpnMessagesThroughTheHelpers)
{
    // The connected controller's layout binds NRPN 130 to P and RPN 0 to Q on channel 0.
    MidiAssignmentConfig layout;
    layout.SetName("Pads");
    layout.mFactory = true;
    // Number 130 arrives as the bytes 1 and 2, since 1 * 128 + 2 = 130. The last argument tells
    // NRPN (1) from RPN (0), so the same number can be bound separately in both.
    layout.AssignMidiRPN(130, 0, static_cast<int32_t>(kP), false, 1);
    layout.AssignMidiRPN(0, 0, static_cast<int32_t>(kQ), false, 0);
    // The layout is stored first and then chosen by the same name; the messages below find their
    // parameters through it.
    mMidi.StoreMidiConfig({"Pads", true}, layout, true);
    mMidi.SetCurrentFallbackMidiConfigName("Pads");
    ParameterDescriptor signedParam = Descriptor("Pan", 0.5f);
    // Maps normalised 0..1 onto -1..1, so a plain value v is stored as (v + 1) / 2 and zero sits
    // at 0.5.
    signedParam.mMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMapping(0, 0.0f, 0.5f), -1.0f, 1.0f);
    signedParam.mRpnScaleFactor = 0.5f; // the engine's range is half the message's
    mHost.mParams.AddParam(kP, signedParam, true);

    struct Case
    {
        const char* mWhat;
        int mMode;
        std::vector<std::pair<int32_t, int32_t>> mBytes; // controller, byte
        Steinberg::tresult mLastResult;
        uint32_t mTarget;
        std::optional<float> mValue; // set with source 12
    };
    // In mode 1 the 14-bit value is divided by 16383: bytes 3 and 4 give 3 * 128 + 4 = 388. In
    // mode 0 it is signed and divided by 8192, then by the scale factor. Bytes 16 and 0 give 2048
    // / 8192 = 0.25, which becomes 0.5 on -1..1 and 0.75 normalised. Bytes 48 and 0 give 0.75,
    // which becomes 1.5, leaves the range and is refused.
    const Case cases[] = {
        {"NRPN, data LSB completes",
         1,
         {{99, 1}, {98, 2}, {6, 3}, {38, 4}},
         Steinberg::kResultOk,
         kP,
         388.0f / 16383.0f},
        {"RPN, data MSB completes",
         1,
         {{101, 0}, {100, 0}, {38, 5}, {6, 10}},
         Steinberg::kResultOk,
         kQ,
         1285.0f / 16383.0f},
        {"data alone after a message",
         1,
         {{6, 3}, {38, 4}},
         Steinberg::kResultOk,
         kP,
         std::nullopt},
        {"unassigned number",
         1,
         {{99, 0}, {98, 9}, {6, 0}, {38, 0}},
         Steinberg::kResultFalse,
         kP,
         std::nullopt},
        {"signed value 0.25",
         0,
         {{99, 1}, {98, 2}, {6, 16}, {38, 0}},
         Steinberg::kResultOk,
         kP,
         0.75f},
        {"signed value -1/8192",
         0,
         {{99, 1}, {98, 2}, {6, 127}, {38, 127}},
         Steinberg::kResultOk,
         kP,
         0.5f - 1.0f / 8192.0f},
        {"signed value beyond the scaled range",
         0,
         {{99, 1}, {98, 2}, {6, 48}, {38, 0}},
         Steinberg::kResultFalse,
         kP,
         std::nullopt},
    };
    // The cases share one mMidi and run in order: the data bytes without a number rely on the
    // complete message sent before them. They return kResultOk yet set nothing on P.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mHost.mNrpnMode = c.mMode;
        mHost.mParams.ClearCalls();
        Steinberg::tresult result = Steinberg::kResultOk;
        // Earlier bytes merely collect parts of the message, so just the result of the last one is
        // kept and compared.
        for (const auto& [controller, byte] : c.mBytes)
            result = Move(0, controller, byte / 127.0);
        EXPECT_EQ(result, c.mLastResult);
        const std::vector<float> sets = SetsOf(c.mTarget, 12);
        ASSERT_EQ(sets.size(), c.mValue ? 1u : 0u);
        if (c.mValue)
        {
            EXPECT_NEAR(sets[0], *c.mValue, 1e-5f);
        }
    }
}

// Pins the point where the 14-bit value wraps. 8191 is still positive, and 8192 must become -1,
// normalised 0, not +1, normalised 1. From there the value climbs back towards zero, ending at
// -1/8192 for 16383.
TEST_F(ControllerMidiTest, ASignedNrpnValueTurnsNegativeAtExactly8192)
{
    // NRPN 131 drives P over the message's whole signed range (-1..1, scale 1).
    MidiAssignmentConfig layout;
    layout.SetName("Pads");
    layout.mFactory = true;
    // 131 is 1 * 128 + 3, hence the bytes 1 and 3 sent on controllers 99 and 98 below.
    layout.AssignMidiRPN(131, 0, static_cast<int32_t>(kP), false, 1);
    mMidi.StoreMidiConfig({"Pads", true}, layout, true);
    mMidi.SetCurrentFallbackMidiConfigName("Pads");
    ParameterDescriptor signedParam = Descriptor("Pan", 0.5f);
    signedParam.mMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMapping(0, 0.0f, 0.5f), -1.0f, 1.0f);
    signedParam.mRpnScaleFactor = 1.0f;
    mHost.mParams.AddParam(kP, signedParam, true);
    mHost.mNrpnMode = 0;

    const struct
    {
        int32_t mMsb, mLsb;
        float mNormalised; // of the signed value v on -1..1
    } cases[] = {
        {63, 127, (8191.0f / 8192.0f + 1.0f) / 2.0f}, // 8191: the largest positive value
        {64, 0, 0.0f},                                // 8192: -1, the sign bit alone
        {64, 1, (8193.0f / 8192.0f - 2.0f + 1.0f) / 2.0f},
        {127, 127, (16383.0f / 8192.0f - 2.0f + 1.0f) / 2.0f}, // 0x3FFF: -1/8192
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mMsb * 128 + c.mLsb);
        mHost.mParams.ClearCalls();
        for (const auto& [controller, byte] :
             std::vector<std::pair<int32_t, int32_t>>{{99, 1}, {98, 3}, {6, c.mMsb}, {38, c.mLsb}})
            Move(0, controller, byte / 127.0);
        const std::vector<float> sets = SetsOf(kP, 12);
        ASSERT_EQ(sets.size(), 1u);
        // One step of the message moves the normalised value by 1/16384, about 0.00006. The
        // tolerance is far below that, so a value that is off by one step fails.
        EXPECT_NEAR(sets[0], c.mNormalised, 1e-6f);
    }
}

// A controller drives one parameter at a time in this layout: learning 74 for P has to take it
// from Q first, and listeners must hear of both changes.
TEST_F(ControllerMidiTest, LearningAControllerMovesItFromItsPreviousParameter)
{
    ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<int32_t>(kQ), 74, 0, false, false));
    // Drops the record that the setup assignment produced, so the two counted below come from the
    // learned move alone.
    mHost.mParams.ClearCalls();
    mMidi.SetMidiLearnActive(true);
    mMidi.SetMidiLearnTargetParamId(static_cast<int32_t>(kP), false);
    ASSERT_TRUE(mMidi.IsMidiLearnActive());
    ASSERT_EQ(mMidi.GetMidiLearnTargetParamId(), static_cast<int32_t>(kP));

    EXPECT_EQ(Move(0, 74, 0.3), Steinberg::kResultOk);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    // The old owner is released first, with controller -1 for none, and the new owner is reported
    // after it. In the reverse order a listener would for a moment see two parameters on
    // controller 74.
    EXPECT_EQ(records[0].mParamId, static_cast<int32_t>(kQ));
    EXPECT_EQ(records[0].mController, -1);
    EXPECT_EQ(records[1].mParamId, static_cast<int32_t>(kP));
    EXPECT_EQ(records[1].mController, 74);
    EXPECT_EQ(records[1].mChannel, 0);
    EXPECT_FLOAT_EQ(records[1].mMaximum, 1.0f);
    EXPECT_EQ(mHost.mRestarts, std::vector<int32_t>{32});
    EXPECT_EQ(mMidi.GetControllerParamForCC(74, 0, false), static_cast<int32_t>(kP));
    // While learning, the controller does not move the parameter.
    EXPECT_TRUE(SetsOf(kP, 5).empty());

    // The parameter already owns that controller alone: nothing changes.
    mHost.mParams.ClearCalls();
    // A different value of the same controller, so it is the unchanged assignment that keeps this
    // move silent, not an equal value.
    EXPECT_EQ(Move(0, 74, 0.6), Steinberg::kResultOk);
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(mHost.mRestarts.size(), 1u);

    // A plain host of the family that must not be restarted still gets the record.
    mHost.mHostKind = 1;
    // Controller 75 is new for P, so a record is due, but the count of restarts stays at the one
    // from the first learned move because mRestarts is not cleared in between.
    EXPECT_EQ(Move(0, 75, 0.6), Steinberg::kResultOk);
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(mHost.mRestarts.size(), 1u);
}

// Selecting a parameter can start learn mode, drop the parameter's controller or leave no target,
// depending on the two flags. An internal parameter is turned away with a log line, and learn mode
// then stays off with target -1.
TEST_F(ControllerMidiTest, SelectingParametersForLearn)
{
    LogCapture log;
    CLog::Get().SetCategoryLevel("midi", eLogDebug);
    CLog::Get().SetCategoryLevel("parameters", eLogDebug);
    ParameterDescriptor hidden = Descriptor("Hidden", 0.0f);
    mHost.mParams.AddParam(kHiddenInternal, hidden);
    mMidi.SetLastSelectedParameterId(static_cast<int32_t>(kHiddenInternal), false, true);
    EXPECT_EQ(log.Matching("SetLastSelectedParameterId::Framework does not allow to perform MIDI "
                           "assignment on a internal parameter Hidden")
                  .size(),
              1u);
    EXPECT_FALSE(mMidi.IsMidiLearnActive());
    EXPECT_EQ(mMidi.GetMidiLearnTargetParamId(), -1);

    mMidi.SetLastSelectedParameterId(static_cast<int32_t>(kP), false, true);
    EXPECT_TRUE(mMidi.IsMidiLearnActive());
    EXPECT_EQ(mMidi.GetMidiLearnTargetParamId(), static_cast<int32_t>(kP));

    ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<int32_t>(kP), 20, 0, false, false));
    // With the first flag set, the selection removes the assignment made just above: controller 20
    // on channel 0 no longer leads to any parameter.
    mMidi.SetLastSelectedParameterId(static_cast<int32_t>(kP), true, false);
    EXPECT_EQ(mMidi.GetControllerParamForCC(20, 0, false), -1);

    mMidi.SetLastSelectedParameterId(static_cast<int32_t>(kMidiAssign), false, false);
    EXPECT_EQ(mMidi.GetMidiLearnTargetParamId(), -1);
}

// Runs one controller through range, relative mode, takeover and the only-if-changed option.
// Origin 5 marks a value that moves the parameter, origin 6 one that is shown; a refused hook
// value is shown without moving anything.
TEST_F(ControllerMidiTest, LearnedControllersMoveTheirParameters)
{
    struct Case
    {
        const char* mWhat;
        float mMin;
        float mMax;
        bool mRelative;
        int32_t mTakeover;
        bool mOnlyIfChanged;
        float mCurrent;
        double mValue;
        std::optional<float> mLearned; // set with source 5
        std::optional<float> mShown;   // set with source 6
    };
    // Range limits are stored in 7-bit steps: 0.2 * 127 = 25.4 becomes 25, and 0.8 * 127 = 101.6
    // becomes 102. Expecting a plain 0.2 or 0.8 would miss the tolerance used below.
    const float lo = 25.0f / 127.0f;  // 0.2 as stored
    const float hi = 102.0f / 127.0f; // 0.8 as stored
    // A relative value counts as its distance from the centre 64/127, scaled by the width of the
    // range: 65/127 lies 1/127 above it, and 1/127 * 77/127 is about 0.0048. Absolute values are
    // spread over the range instead, so 1.0 lands on its upper limit.
    const Case cases[] = {
        {"absolute over the range", 0.2f, 0.8f, false, 0, false, 0.5f, 1.0, hi, hi},
        {"absolute equal to current", 0.0f, 1.0f, false, 0, false, 0.5f, 0.5, 0.5f, std::nullopt},
        {"relative one step up", 0.2f, 0.8f, true, 0, false, 0.5f, 65.0 / 127.0,
         0.5f + (65.0f / 127.0f - 0.503937f) * (hi - lo), std::nullopt},
        {"relative centre", 0.0f, 1.0f, true, 0, false, 0.5f, 64.0 / 127.0, 0.5f, std::nullopt},
        {"hook far away", 0.0f, 1.0f, false, 1, false, 0.5f, 0.9, std::nullopt, 0.9f},
        {"only if changed", 0.0f, 1.0f, false, 0, true, 0.5f, 0.5, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Takeover state outlives a change of assignment in this loop, so it is dropped to give
        // every case a control that has not caught its parameter yet.
        mMidi.ResetAllTakeoverStates();
        auto& config = mMidi.GetCurrentMidiConfig(false);
        config.AssignMidiCC(21, 1, static_cast<int32_t>(kP), false, c.mOnlyIfChanged);
        config.SetMidiCCRange(21, 1, c.mMin, c.mMax);
        config.SetMidiCCRelative(21, 1, c.mRelative ? 1 : 0);
        config.SetMidiCCTakeover(21, 1, c.mTakeover);
        // Written with origin 2 and before the calls are cleared, so it counts neither as a
        // learned nor as a shown value.
        mHost.mParams.SetParamValue(2, kP, ParamValue(c.mCurrent));
        mHost.mParams.ClearCalls();
        // The move is accepted even where no value gets through, as with the hook far away or an
        // unchanged value. The result alone does not tell whether the parameter moved.
        EXPECT_EQ(Move(1, 21, c.mValue), Steinberg::kResultOk);
        const auto learned = SetsOf(kP, 5);
        ASSERT_EQ(learned.size(), c.mLearned ? 1u : 0u);
        if (c.mLearned)
        {
            EXPECT_NEAR(learned[0], *c.mLearned, 1e-5f);
        }
        const auto shown = SetsOf(kP, 6);
        ASSERT_EQ(shown.size(), c.mShown ? 1u : 0u);
        if (c.mShown)
        {
            EXPECT_NEAR(shown[0], *c.mShown, 1e-5f);
        }
    }
    // A relative step of one from the centre moves a 0.2..0.8 range by about 0.0047.
    EXPECT_NEAR((65.0f / 127.0f - 0.503937f) * (hi - lo), 0.0047f, 2e-4f);

    // This target holds a data block and not a float, so a controller value cannot be applied and
    // the move is refused.
    mMidi.GetCurrentMidiConfig(false).AssignMidiCC(22, 1, static_cast<int32_t>(kData), false,
                                                   false);
    EXPECT_EQ(Move(1, 22, 0.5), Steinberg::kResultFalse);
}

// A hook control caught its parameter on each thread; when the transport starts (the audio
// thread's call) both threads' controls must catch it again: a value far from the parameter is
// refused until the control reaches it.
TEST_F(ControllerMidiTest, AStartedTransportReleasesTheControlsCaughtOnBothThreads)
{
    auto& config = mMidi.GetCurrentMidiConfig(false);
    config.AssignMidiCC(21, 1, static_cast<int32_t>(kP), false, false);
    config.SetMidiCCTakeover(21, 1, static_cast<int32_t>(TakeoverMode::kHook));
    for (const bool transportStarted : {false, true})
    {
        SCOPED_TRACE(transportStarted ? "transport started" : "transport still");
        // Both rounds start with uncaught controls; otherwise the second would inherit what the
        // first one caught.
        mMidi.ResetAllTakeoverStates();
        // The message thread's control: caught at the parameter's value, then moved to 0.9.
        mHost.mParams.SetParamValue(2, kP, ParamValue(0.5f));
        ASSERT_EQ(Move(1, 21, 0.5), Steinberg::kResultOk);
        // Far from 0.5, so this passes only because the move before it caught the parameter. It
        // also leaves the parameter at 0.9, out of reach of the 0.3 sent later.
        ASSERT_EQ(Move(1, 21, 0.9), Steinberg::kResultOk);
        ASSERT_FLOAT_EQ(mHost.mParams.FindParamObject(kP, false)->GetValue().GetFloat(), 0.9f);
        // The audio thread's control: caught at 0.5, then moved to 0.9.
        float audio = 0.5f;
        ASSERT_TRUE(mMidi.ApplyTakeover(21, 1, 1, 0.5f, audio));
        ASSERT_TRUE(mMidi.ApplyTakeover(21, 1, 1, 0.9f, audio));
        if (transportStarted)
            mMidi.ResetMidiHelperTables();

        mHost.mParams.ClearCalls();
        // The result is kResultOk in both rounds. The difference shows in the recorded values: a
        // control still caught sets 0.3, a released one sets nothing.
        EXPECT_EQ(Move(1, 21, 0.3), Steinberg::kResultOk);
        EXPECT_EQ(SetsOf(kP, 5).size(), transportStarted ? 0u : 1u);
        // Puts the audio side's value at 0.9, the same distance from 0.3 as on the message thread.
        audio = 0.9f;
        EXPECT_EQ(mMidi.ApplyTakeover(21, 1, 1, 0.3f, audio), !transportStarted);
    }
}

// Follows host automation of P past its filters: a value equal to the current one and a parameter
// being edited are ignored but still answered with kResultOk, while values out of range and host
// events during preset loading give kResultFalse.
TEST_F(ControllerMidiTest, HostAutomationOfOrdinaryParameters)
{
    LogCapture log;
    CLog::Get().SetCategoryLevel("midi", eLogDebug);
    CLog::Get().SetCategoryLevel("parameters", eLogDebug);
    ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<int32_t>(kP), 30, 2, false, false));
    mHost.mParams.ClearCalls();

    EXPECT_EQ(mMidi.SetParamNormalized(kP, 0.5), Steinberg::kResultOk);
    EXPECT_EQ(log.Matching(" setParamNormalized 100] IGNORED (equal value) 0.5").size(), 1u);
    EXPECT_TRUE(SetsOf(kP, 0).empty());

    mHost.mInGesture.insert(kP);
    EXPECT_EQ(mMidi.SetParamNormalized(kP, 0.7), Steinberg::kResultOk);
    EXPECT_EQ(log.Matching(" setParamNormalized 100] IGNORED (param under edition) 0.7").size(),
              1u);
    EXPECT_TRUE(SetsOf(kP, 0).empty());

    mHost.mInGesture.clear();
    EXPECT_EQ(mMidi.SetParamNormalized(kP, 0.7), Steinberg::kResultOk);
    EXPECT_EQ(SetsOf(kP, 0), std::vector<float>{0.7f});
    // One entry after three calls: the two ignored values were not passed on to the host side.
    EXPECT_EQ(mHost.mHostNormalized.size(), 1u);
    // The host automates the parameter: the helper of its learned controller is cleared.
    EXPECT_EQ(SetsOf(Helper(2, 30), 0), (std::vector<float>{-1.0f, -1.0f, -1.0f}));

    // NaN needs its own case because it compares false with both limits, so a test for below 0 or
    // above 1 would let it through.
    for (const double bad : {-0.1, 1.1, std::nan("")})
        EXPECT_EQ(mMidi.SetParamNormalized(kP, bad), Steinberg::kResultFalse);
    mHost.mPresetLoading = true;
    EXPECT_EQ(mMidi.SetParamNormalized(kP, 0.2), Steinberg::kResultFalse);
    EXPECT_EQ(log.Matching("Preset is loading : do not process host event.").size(), 1u);
}

// Each message picks at another level: controller 0 a playlist, controller 32 a song and a program
// change a preset. The received byte is the index, so 3/127 selects playlist 3.
TEST_F(ControllerMidiTest, BankSelectAndProgramChangePickPresets)
{
    mHost.mPresetManager = true;
    mHost.mBrowser = true;
    EXPECT_EQ(Move(0, 0, 3.0 / 127.0), Steinberg::kResultOk);
    EXPECT_EQ(Move(0, 32, 5.0 / 127.0), Steinberg::kResultOk);
    mMidi.SetMidiChannelIndex(3);
    // The filter counts channels from 1 and the parameters from 0, so channel 3 belongs to
    // kProgramChange0 + 2. The same parameter with channel 1 is refused, and so is P, which is no
    // program change parameter. Neither refusal leaves an event.
    EXPECT_TRUE(mMidi.ProgramChangeToPreset(kProgramChange0 + 2, 9.0f / 127.0f, 3));
    EXPECT_FALSE(mMidi.ProgramChangeToPreset(kProgramChange0 + 2, 9.0f / 127.0f, 1));
    EXPECT_FALSE(mMidi.ProgramChangeToPreset(kP, 0.5f, 0));
    EXPECT_EQ(mHost.mEvents, (std::vector<std::string>{"CC MSB", "CC LSB", "CC Program Change"}));
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"playlist", 3}, {"song", 5}, {"preset", 9}};
    EXPECT_EQ(mHost.mSelections, expected);

    mHost.mBrowser = false;
    // The message is compared as well as the type, hence the try block. The preset manager is
    // still there at this point; what is missing is the browser controller alone.
    try
    {
        Move(0, 7, 0.5);
        FAIL() << "no error without the browser controller";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet");
    }
}

TEST_F(ControllerMidiTest, AudioThreadSeesPublishedAssignments)
{
    // A control nothing is assigned to reads as no assignment in full: no target, range 0..1.
    const auto expectNone = [](const MidiAssignment& inRead, const char* inWhen)
    {
        SCOPED_TRACE(inWhen);
        EXPECT_FALSE(inRead.mFound);
        EXPECT_EQ(inRead.mTarget, -1);
        EXPECT_EQ(inRead.mMinimum, 0.0f);
        EXPECT_EQ(inRead.mMaximum, 1.0f);
        EXPECT_EQ(inRead.mTakeoverMode, 0);
        EXPECT_FALSE(inRead.mRelative);
    };
    expectNone(mMidi.GetMidiAssignment(20, 1), "never assigned");
    // Controller 129 on channel 15 is the last entry of the table, so this read covers its far
    // end; 130 further down lies just outside and must read as not found.
    expectNone(mMidi.GetMidiAssignment(129, 15), "the last control, never assigned");
    ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<int32_t>(kP), 20, 1, false, false));
    mMidi.SetMIDICCRange(0.0f, 0.5f, 20, 1, false);
    MidiAssignment a = mMidi.GetMidiAssignment(20, 1);
    EXPECT_TRUE(a.mFound);
    EXPECT_EQ(a.mTarget, static_cast<int32_t>(kP));
    // The limit is rounded to a 7-bit step here too: 0.5 * 127 = 63.5 becomes 64, about 0.504.
    EXPECT_FLOAT_EQ(a.mMaximum, 64.0f / 127.0f);
    EXPECT_FALSE(mMidi.GetMidiAssignment(20, 2).mFound);
    EXPECT_FALSE(mMidi.GetMidiAssignment(130, 0).mFound);
    // Controller -1 on channel -1 takes the parameter's controller away. The full check afterwards
    // matters because the entry had a narrowed range, which must be back at 0..1 and not linger at
    // 64/127.
    ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<int32_t>(kP), -1, -1, false, false));
    expectNone(mMidi.GetMidiAssignment(20, 1), "unassigned again");
}

// Holds nest: changes made under them are kept from the audio thread until the outermost one ends,
// and then appear together. The inner block closes before the first checks, which proves that its
// end alone publishes nothing.
TEST_F(ControllerMidiTest, HeldChangesReachTheAudioThreadWhenTheLastHoldEnds)
{
    {
        // Both holds need a name. An unnamed temporary would be destroyed at the end of its own
        // statement and hold nothing back.
        const ControllerMidi::ScopedPublishHold outer(mMidi);
        {
            const ControllerMidi::ScopedPublishHold inner(mMidi);
            ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<int32_t>(kP), 20, 1, false, false));
            ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<int32_t>(kQ), 21, 1, false, false));
        }
        EXPECT_FALSE(mMidi.GetMidiAssignment(20, 1).mFound);
        EXPECT_FALSE(mMidi.GetMidiAssignment(21, 1).mFound);
    }
    EXPECT_EQ(mMidi.GetMidiAssignment(20, 1).mTarget, static_cast<int32_t>(kP));
    EXPECT_EQ(mMidi.GetMidiAssignment(21, 1).mTarget, static_cast<int32_t>(kQ));
    // Without a hold every change is published at once again.
    ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<int32_t>(kP), -1, -1, false, false));
    EXPECT_FALSE(mMidi.GetMidiAssignment(20, 1).mFound);
    // Taking P's controller away must leave Q's published assignment in place.
    EXPECT_TRUE(mMidi.GetMidiAssignment(21, 1).mFound);
}

// Stands in for real MIDI ports: opening yields no port, so the decoder test needs no device.
class FakePortFactory : public IMidiOutputPortFactory
{
public:
    std::unique_ptr<IMidiOutputPort> OpenPortByName(const std::string&) override { return nullptr; }
    std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t) override { return nullptr; }
    std::string GetOpenFailureMessage(const std::string&) override { return {}; }
};

// Makes a definition of that name (with no port to open) current.
void SelectController(OutputMidiManager& ioOutput, const std::string& inName)
{
    OutputMidiController controller;
    controller.mName = inName;
    // SetCurrentController takes these two by name as variables; what it may leave in them is of
    // no interest here.
    std::string input;
    std::string output;
    ioOutput.SetCurrentController(controller, {}, input, output);
}

// How a movement is decoded depends on the name of the current controller and, for buttons, on the
// kind of host. The test switches controllers on one output manager and checks a decoder under
// each.
TEST_F(ControllerMidiTest, EncoderAndButtonDecoders)
{
    OutputMidiManager::Options options;
    options.mMakeSharedPortFactory = [](OutputMidiManager::StateListener)
    { return std::make_unique<FakePortFactory>(); };
    options.mListOutputDevices = [] { return OutputMidiManager::DeviceList(); };
    OutputMidiManager output(nullptr, std::move(options));
    mHost.mOutput = &output;

    SelectController(output, "Brisklet mkII");
    // Five detents in the same direction make one step. After that step the count starts over, so
    // the mixed detents that follow, 1, -1 and 1, are too few for another.
    const int32_t detents[] = {1, 1, 1, 1, 1, 1, -1, 1};
    const int32_t steps[] = {0, 0, 0, 0, 1, 0, 0, 0};
    for (size_t i = 0; i < std::size(detents); ++i)
        EXPECT_EQ(mMidi.AccumulateEncoderStep(detents[i]).mStep, steps[i]) << i;
    SelectController(output, "Meltrix");
    EXPECT_EQ(mMidi.DecodeEncoderStep(Helper(0, 40), 66.0f / 127.0f).mStep, 1);
    // The helper is put back to the centre after the step, with origin 2, so that the next
    // movement is again measured from there. A value at the centre itself gives no step.
    EXPECT_EQ(SetsOf(Helper(0, 40), 2), std::vector<float>{kMidiRelativeCentre});
    EXPECT_EQ(mMidi.DecodeEncoderStep(Helper(0, 40), kMidiRelativeCentre).mStep, 0);

    SelectController(output, "Generic 9 Knobs");
    const uint32_t knob = Helper(5, 41);
    // For an absolute knob the step is the direction from the previous value. The first value,
    // 0.3, has nothing before it and gives 0; a repeated value, such as the second 0.2, repeats
    // the last direction, -1.
    const float values[] = {0.3f, 0.4f, 0.2f, 0.2f, 0.7f, 0.7f};
    const int32_t absoluteSteps[] = {0, 1, -1, -1, 1, 1};
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(mMidi.DecodeEncoderStep(knob, values[i]).mStep, absoluteSteps[i]) << i;

    SelectController(output, "Wistral");
    EXPECT_FLOAT_EQ(mMidi.DecodeButtonValue(knob, 1.0f), 1.0f);
    // With host kind 10 the button toggles: three equal presses read 1, 0, 1. With the kind used
    // before, the value passes through unchanged and does not advance the toggle.
    mHost.mHostKind = 10;
    EXPECT_FLOAT_EQ(mMidi.DecodeButtonValue(knob, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(mMidi.DecodeButtonValue(knob, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(mMidi.DecodeButtonValue(knob, 1.0f), 1.0f);
    // The output manager is a local of this test and is gone before the fixture's mHost and mMidi,
    // so the pointer to it is dropped here.
    mHost.mOutput = nullptr;
}
} // namespace
} // namespace Talvesk::WrapperLib
