/*
 * Checks how InternalParamReactions answers a change of an internal parameter: which host hooks it
 * reaches, in what order, and what state it keeps. Host implements the hooks, registers the
 * parameters by name and records calls in mLog, restarts in mRestarts and lock modes in
 * mLockModes. The fixture resolves the ids once; a test then sends a value through
 * ParamChangedNotification and compares the records, or calls an operation such as
 * PlayKeyboardNote and reads the result back from mParams. A hook's answer is steered by setting a
 * public field of Host before the change.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "basictools/platform/Platform.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Remote/NKSHostNotifier.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VST3/InternalParamReactions.h"

namespace Talvesk::WrapperLib
{
namespace
{
// This bit is set in every id registered here, so an id of 0 matches none of them; the defaults of
// mMpeChanges and mLateRow rely on that.
constexpr uint32_t kInternal = 0x80000000u;
// Note n has id kKeyboardNote1 + n, for n from 0 to 127. The other ids are handed out from 1 and
// end at 19, so the two ranges don't meet.
constexpr uint32_t kKeyboardNote1 = kInternal | 500;

// Slot 0's internal parameters by name, with a log of every hook the handler reached.
class Host : public IInternalParamReactionsHost
{
public:
    Host()
    {
        uint32_t next = 1;
        for (const char* name :
             {"MIDI Assign", "MIDI Controller", "Browse Filter", "Browse Preset", "Validate Filter",
              "Validate Preset", "MultiCore", "LatencyUpdated", "Oct Minus", "MIDI Controller Lock",
              "Mono", "MonoInput", "MonoOutput", "UrlAudioStreamerPlay", "MidiEvent"})
            Add(name, kInternal | next++, 0);
        Add("MIDI Channel", kInternal | next++, 16);
        Add("MIDITakeOverMode", kInternal | next++, 3);
        Add("TakeoverFive", kInternal | next++, 5);
        Add("TakeoverNone", kInternal | next++, 0);
        for (uint32_t note = 0; note < 128; ++note)
            Add(note == 0 ? "KeyboardNote1" : "KeyboardNote" + std::to_string(note + 1),
                kKeyboardNote1 + note, 0);
    }
    // An inItems of 0 leaves the descriptor without any item list. The id goes into both mParams
    // and mIds, so a lookup by name finds the stored parameter.
    void Add(const std::string& inName, uint32_t inId, int inItems)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = inName;
        descriptor.mDefaultValue = ParamValue(0.f);
        if (inItems > 0)
        {
            ParamItemList& items = descriptor.AttachNewItemList(mItemOwner);
            for (int i = 0; i < inItems; ++i)
                items.mNames.push_back("item" + std::to_string(i));
        }
        mParams.AddParam(inId, descriptor);
        mIds[inName] = inId;
    }
    uint32_t Id(const std::string& inName) const { return mIds.at(inName); }

    IParamManager& GetParams() override { return mParams; }
    std::optional<uint32_t> FindSlot0ParamId(const std::string& inName) const override
    {
        const auto it = mIds.find(inName);
        if (it == mIds.end())
            return std::nullopt;
        return it->second;
    }
    // Restarts leave no entry in mLog, so an empty log does not mean that the handler did nothing:
    // a new MIDI channel logs nothing and still restarts.
    void RestartComponent(int32_t inFlags) override { mRestarts.push_back(inFlags); }
    NKSHostNotifier* GetNksHostNotifier() override { return &mNks; }
    RemoteController* GetRemoteController() override { return &mRemote; }
    bool CurrentControllerHasFlag(const std::string& inFlag) const override
    {
        return mFixBrowsing && inFlag == "fix_browsing_params";
    }
    bool GetBrowserShiftFlag() override
    {
        if (mNoBrowser)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        return mShift;
    }
    void ShowControllerLockMode(int32_t inMode) override { mLockModes.push_back(inMode); }
    // First hook in the logged order. An id without an entry in mSideOutcomes gets kNotMatched,
    // and the handler goes on to its own rows; kReturn ends it after this one entry.
    ReactionRowOutcome HandleSideRow(uint32_t inId, const ParamValue&, uint32_t) override
    {
        mLog.push_back("side " + Name(inId));
        const auto it = mSideOutcomes.find(inId);
        return it == mSideOutcomes.end() ? ReactionRowOutcome::kNotMatched : it->second;
    }
    bool UpdateMpeSettings(uint32_t inId) override
    {
        mLog.push_back("mpe " + Name(inId));
        return inId == mMpeChanges;
    }
    void SetPreviewPlaying(bool inPlay) override
    {
        mLog.push_back(inPlay ? "preview plays" : "preview stops");
    }
    bool HandleLateRow(uint32_t inId, const ParamValue&, uint32_t) override
    {
        mLog.push_back("late " + Name(inId));
        return inId == mLateRow;
    }
    void FlashBrowserMidiIndicator() override { mLog.push_back("midi indicator"); }
    void UpdateNksKeyColours(uint32_t inId) override { mLog.push_back("colours " + Name(inId)); }

    // Searches by value, so of two names with the same id the first in the map's order wins: an id
    // shared by "MIDITakeOverMode" and "TakeoverFive" reads as "MIDITakeOverMode". An unregistered
    // id comes back as its decimal number.
    std::string Name(uint32_t inId) const
    {
        for (const auto& [name, id] : mIds)
            if (id == inId)
                return name;
        return std::to_string(inId);
    }

    InstrumentParamDesc mItemOwner;
    ::Talvesk::Test::FakeParamManager mParams;
    std::map<std::string, uint32_t> mIds;
    NKSHostNotifier mNks;
    // The console's server listens in a private runtime folder.
    ::Talvesk::Test::TempDir mRuntime{"kv-console"};
    // Must come after mRuntime, whose path it uses, and before mRemote, so that the variable is
    // set when the controller is built and still set when it is destroyed.
    Platform::ScopedEnvironmentVariable mXdg{"XDG_RUNTIME_DIR", mRuntime.Path().string()};
    RemoteController mRemote{nullptr, "Kelvane V.control"};
    std::vector<int32_t> mRestarts;
    std::vector<int32_t> mLockModes;
    std::vector<std::string> mLog;
    std::map<uint32_t, ReactionRowOutcome> mSideOutcomes;
    uint32_t mMpeChanges = 0;
    uint32_t mLateRow = 0;
    bool mFixBrowsing = false;
    bool mShift = false;
    bool mNoBrowser = false;
};

class InternalParamReactionsTest : public ::testing::Test
{
protected:
    InternalParamReactionsTest() { mReactions.ResolveIds(); }

    // Hands the value to the handler without storing it in mParams. Rows that read the parameter
    // itself, such as the preview and latency ones, need SetParamValue first.
    void Change(const std::string& inName, float inValue, uint32_t inSource = 0)
    {
        mReactions.ParamChangedNotification(mHost.Id(inName), ParamValue(inValue), inSource);
    }
    // Empties the log as it returns it, so each expectation sees just the hooks reached since the
    // last call.
    std::vector<std::string> TakeLog() { return std::exchange(mHost.mLog, {}); }

    Host mHost;
    InternalParamReactions mReactions{mHost};
};

// A full run logs side, mpe, late, colours; the last entry shows how far a row got, and an empty
// log that it left before HandleSideRow. The cases share one handler, so state set by an early row
// is still there for the later ones.
TEST_F(InternalParamReactionsTest, RowsInTheirOrder)
{
    using Log = std::vector<std::string>;
    struct Case
    {
        const char* mParam;
        float mValue;
        uint32_t mSource;
        Log mLog;
    };
    const std::vector<Case> cases = {
        // Takeover feedback causes nothing, not even a key-colour update.
        {"Oct Minus", 1.f, 6, {}},
        // An ordinary parameter reaches every hook down to the key colours.
        {"Oct Minus",
         1.f,
         0,
         {"side Oct Minus", "mpe Oct Minus", "late Oct Minus", "colours Oct Minus"}},
        // Rows that return.
        {"MIDI Channel", 0.5f, 0, {}},
        {"MultiCore", 1.f, 0, {"side MultiCore", "mpe MultiCore"}},
        {"LatencyUpdated", 0.f, 0, {"side LatencyUpdated", "mpe LatencyUpdated"}},
        {"KeyboardNote1", 1.f, 0, {}},
        // The takeover mode goes on to the tail.
        {"MIDITakeOverMode",
         0.5f,
         0,
         {"side MIDITakeOverMode", "mpe MIDITakeOverMode", "late MIDITakeOverMode",
          "colours MIDITakeOverMode"}},
    };
    for (const Case& c : cases)
    {
        Change(c.mParam, c.mValue, c.mSource);
        EXPECT_EQ(TakeLog(), c.mLog) << c.mParam << " source " << c.mSource;
    }
}

TEST_F(InternalParamReactionsTest, ThePreviewSwitchAndNoteActivityEndTheTail)
{
    using Log = std::vector<std::string>;
    // The preview follows the parameter's own value, before the soft-connect row.
    const uint32_t preview = mHost.Id("UrlAudioStreamerPlay");
    // 0.5 stops the preview as 0 does; of these values only 1 plays it. The log ends at the
    // reaction, so neither the late row nor the key colours are reached.
    for (const auto& [value, reaction] :
         {std::pair{1.f, "preview plays"}, std::pair{0.5f, "preview stops"},
          std::pair{0.f, "preview stops"}})
    {
        // The store has to precede the notification, or the handler would still read the previous
        // round's value.
        mHost.mParams.SetParamValue(2, preview, ParamValue(value));
        mReactions.ParamChangedNotification(preview, ParamValue(value), 0);
        EXPECT_EQ(TakeLog(),
                  (Log{"side UrlAudioStreamerPlay", "mpe UrlAudioStreamerPlay", reaction}))
            << value;
    }
    // Note activity flashes the browser's MIDI indicator after the soft-connect row and colours
    // no keys.
    Change("MidiEvent", 1.f, 4);
    EXPECT_EQ(TakeLog(), (Log{"side MidiEvent", "mpe MidiEvent", "late MidiEvent",
                              "midi indicator"}));
}

TEST_F(InternalParamReactionsTest, OtherSidesDecideWhetherTheTailRuns)
{
    mHost.mSideOutcomes[mHost.Id("Oct Minus")] = ReactionRowOutcome::kReturn;
    Change("Oct Minus", 1.f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"side Oct Minus"}));

    // kTail lets the rest run, and the late row's true then cuts off the colour update.
    mHost.mSideOutcomes[mHost.Id("Oct Minus")] = ReactionRowOutcome::kTail;
    mHost.mLateRow = mHost.Id("Oct Minus");
    Change("Oct Minus", 1.f);
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"side Oct Minus", "mpe Oct Minus", "late Oct Minus"}));

    // An MPE change restarts the component and ends the handler.
    mHost.mMpeChanges = mHost.Id("MultiCore");
    // The MPE check comes before the "MultiCore" row, so the value 1 is not taken over and the
    // flag stays false.
    Change("MultiCore", 1.f);
    EXPECT_EQ(mHost.mRestarts, (std::vector<int32_t>{kRestartMidiCCAssignmentChanged}));
    EXPECT_FALSE(mReactions.IsMultiCoreEnabled());
}

TEST_F(InternalParamReactionsTest, MidiLearnGatesEverythingButTheControllerChoice)
{
    Change("MIDI Assign", 1.f);
    EXPECT_TRUE(mReactions.IsMidiLearnActive());
    // Drops what the switch to learning logged itself, so the empty log below speaks for the two
    // gated changes alone.
    TakeLog();
    Change("Oct Minus", 1.f);
    Change("MultiCore", 1.f);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_FALSE(mReactions.IsMultiCoreEnabled());
    Change("MIDI Controller", 0.3f);
    EXPECT_EQ(TakeLog().front(), "side MIDI Controller");

    // 0.4 counts as off and 0.6, below, as on; neither switch needs an exact 0 or 1.
    Change("MIDI Assign", 0.4f);
    EXPECT_FALSE(mReactions.IsMidiLearnActive());
    Change("MultiCore", 0.6f);
    EXPECT_TRUE(mReactions.IsMultiCoreEnabled());
}

TEST_F(InternalParamReactionsTest, KeyboardNotesReachTheNksHostAndTheConsole)
{
    mReactions.ParamChangedNotification(kKeyboardNote1 + 60, ParamValue(0.8f), 3);
    EXPECT_TRUE(mHost.mNks.IsNotePressed(60));
    EXPECT_TRUE(mHost.mRemote.IsNoteHeld(60));
    // Only the engine's values (source 3) reach the console's set.
    mReactions.ParamChangedNotification(kKeyboardNote1 + 61, ParamValue(0.8f), 2);
    EXPECT_TRUE(mHost.mNks.IsNotePressed(61));
    EXPECT_FALSE(mHost.mRemote.IsNoteHeld(61));
    mReactions.ParamChangedNotification(kKeyboardNote1 + 60, ParamValue(0.f), 3);
    EXPECT_FALSE(mHost.mNks.IsNotePressed(60));
    EXPECT_FALSE(mHost.mRemote.IsNoteHeld(60));
    // Note 61 is still pressed for the NKS host at this point; the count is 0 because it never
    // entered the console's set.
    EXPECT_EQ(mHost.mRemote.GetHeldNotes().count(), 0u);
}

// With the flag set, the shift state picks the side: without shift Filter becomes Preset, with
// shift Preset becomes Filter, and a control already on that side stays as it is. Without the flag
// the shift state has no effect.
TEST_F(InternalParamReactionsTest, BrowseControlsFollowTheShiftKeyOnControllersThatAskForIt)
{
    struct Case
    {
        bool mFix;
        bool mShift;
        const char* mParam;
        const char* mSeen;
    };
    const Case cases[] = {
        {false, false, "Browse Filter", "Browse Filter"},
        {false, true, "Browse Preset", "Browse Preset"},
        {true, false, "Browse Filter", "Browse Preset"},
        {true, false, "Validate Filter", "Validate Preset"},
        {true, false, "Browse Preset", "Browse Preset"},
        {true, true, "Browse Preset", "Browse Filter"},
        {true, true, "Validate Preset", "Validate Filter"},
        {true, true, "Validate Filter", "Validate Filter"},
    };
    for (const Case& c : cases)
    {
        mHost.mFixBrowsing = c.mFix;
        mHost.mShift = c.mShift;
        Change(c.mParam, 1.f);
        // The side hook comes first and already gets the swapped id, so the swap happens before
        // any row is consulted.
        EXPECT_EQ(TakeLog().front(), std::string("side ") + c.mSeen)
            << c.mParam << " fix " << c.mFix << " shift " << c.mShift;
    }
    mHost.mFixBrowsing = true;
    mHost.mNoBrowser = true;
    EXPECT_THROW(Change("Browse Filter", 1.f), std::runtime_error);
}

TEST_F(InternalParamReactionsTest, ChannelTakeoverAndLatencyKeepTheirState)
{
    // 16 items: 0.5 is item 8.
    Change("MIDI Channel", 0.5f);
    EXPECT_EQ(mReactions.GetMidiChannelIndex(), 8);
    EXPECT_EQ(mHost.mRestarts, (std::vector<int32_t>{kRestartMidiCCAssignmentChanged}));
    // 0.52 falls on item 8 as well, so the channel is unchanged and no second restart is asked
    // for.
    Change("MIDI Channel", 0.52f);
    EXPECT_EQ(mHost.mRestarts.size(), 1u);

    struct Takeover
    {
        const char* mParam;
        float mValue;
        int32_t mMode;
    };
    const Takeover takeovers[] = {
        {"MIDITakeOverMode", 1.f, 2}, {"MIDITakeOverMode", 0.4f, 1}, {"MIDITakeOverMode", 0.f, 0}};
    for (const Takeover& t : takeovers)
    {
        Change(t.mParam, t.mValue);
        EXPECT_EQ(mReactions.GetMidiTakeoverMode(), t.mMode) << t.mValue;
    }

    // "LatencyUpdated" reads the parameter itself: a rise restarts once.
    mHost.mRestarts.clear();
    const uint32_t latency = mHost.Id("LatencyUpdated");
    // The value rises at the second and the fifth step, which gives two restarts; the repeated 1
    // and the fall to 0 give none. The sequence ends on 1, so the flag ends true.
    for (const float value : {0.f, 1.f, 1.f, 0.f, 1.f})
    {
        mHost.mParams.SetParamValue(2, latency, ParamValue(value));
        mReactions.ParamChangedNotification(latency, ParamValue(value), 2);
    }
    EXPECT_EQ(mHost.mRestarts,
              (std::vector<int32_t>{kRestartLatencyChanged, kRestartLatencyChanged}));
    EXPECT_TRUE(mReactions.GetLatencyFlag());
}

TEST_F(InternalParamReactionsTest, TakeoverModeIndexesAboveTwoOrWithoutItems)
{
    // A second Host next to the fixture's. It is destroyed at the end of the test body, before the
    // fixture, so the nested settings of the environment variable are undone in reverse order.
    Host host;
    // Points the name the handler looks up at a parameter with five items. This has to come before
    // ResolveIds, which turns the name into an id.
    host.mIds["MIDITakeOverMode"] = host.Id("TakeoverFive");
    InternalParamReactions reactions(host);
    reactions.ResolveIds();
    const uint32_t five = host.Id("TakeoverFive");
    reactions.ParamChangedNotification(five, ParamValue(0.5f), 0);
    EXPECT_EQ(reactions.GetMidiTakeoverMode(), 2);
    // Item 4 of 5 is not a mode: the mode stays.
    reactions.ParamChangedNotification(five, ParamValue(0.9f), 0);
    EXPECT_EQ(reactions.GetMidiTakeoverMode(), 2);

    host.mIds["MIDITakeOverMode"] = host.Id("TakeoverNone");
    reactions.ResolveIds();
    // Without items the mode ends at 0 instead of the earlier 2, unlike an index that is too high,
    // which keeps the old mode.
    reactions.ParamChangedNotification(host.Id("TakeoverNone"), ParamValue(0.9f), 0);
    EXPECT_EQ(reactions.GetMidiTakeoverMode(), 0);
}

TEST_F(InternalParamReactionsTest, ControllerOperationsOnInternalParameters)
{
    auto& params = mHost.mParams;
    params.ClearCalls();
    // A note at 0 is not released again unless forced.
    mReactions.PlayKeyboardNote(64, false, false);
    EXPECT_TRUE(params.GetCalls().empty());
    // A press writes 100/127, about 0.787, as a complete edit: begin, one set with origin 2, end.
    mReactions.PlayKeyboardNote(64, true, false);
    EXPECT_FLOAT_EQ(params.GetParamFloatValue(kKeyboardNote1 + 64), 100.f / 127.f);
    const auto calls = params.GetCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].mOperation, "BeginEdit");
    EXPECT_EQ(calls[1].mOrigin, 2u);
    EXPECT_EQ(calls[2].mOperation, "EndEdit");
    mReactions.PlayKeyboardNote(64, false, false);
    EXPECT_FLOAT_EQ(params.GetParamFloatValue(kKeyboardNote1 + 64), 0.f);
    params.ClearCalls();
    mReactions.PlayKeyboardNote(64, false, true);
    EXPECT_EQ(params.GetCalls().size(), 3u);
    // 128 is one past the last note; the count stays at 3, so even a forced call does nothing.
    mReactions.PlayKeyboardNote(128, true, true);
    EXPECT_EQ(params.GetCalls().size(), 3u);

    struct Mono
    {
        bool mIn, mOut;
        float mMono, mMonoIn, mMonoOut;
    };
    // The rows run on the same parameters, so the third has to raise "MonoInput" again and lower
    // "MonoOutput".
    for (const Mono& m : {Mono{true, true, 1.f, 1.f, 1.f}, Mono{false, true, 1.f, 0.f, 1.f},
                          Mono{true, false, 1.f, 1.f, 0.f}})
    {
        EXPECT_TRUE(mReactions.SetMonoBuses(m.mIn, m.mOut));
        EXPECT_FLOAT_EQ(params.GetParamFloatValue(mHost.Id("Mono")), m.mMono);
        EXPECT_FLOAT_EQ(params.GetParamFloatValue(mHost.Id("MonoInput")), m.mMonoIn);
        EXPECT_FLOAT_EQ(params.GetParamFloatValue(mHost.Id("MonoOutput")), m.mMonoOut);
    }

    const uint32_t lock = mHost.Id("MIDI Controller Lock");
    // Mode 2 sets the parameter; 0 and 1 both clear it. The second 2 puts it back to 1, so that
    // the clearing by mode 1 can be seen.
    for (const auto& [mode, value] :
         {std::pair{2, 1.f}, std::pair{0, 0.f}, std::pair{2, 1.f}, std::pair{1, 0.f}})
    {
        mReactions.SetControllerLockMode(mode);
        EXPECT_FLOAT_EQ(params.GetParamFloatValue(lock), value) << mode;
    }
    EXPECT_EQ(mHost.mLockModes, (std::vector<int32_t>{2, 0, 2, 1}));
}
} // namespace
} // namespace Talvesk::WrapperLib
