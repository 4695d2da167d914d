/*
 * Exercises the undo history against fake parameter and preset managers and a clock that the tests
 * move by hand. Steps are recorded through AddChange or PushLambdaChange, grouped into
 * transactions by time, gesture or explicit begin and end, and then replayed with Undo, Redo or
 * GoToIndex. Index 0 is the state before the first transaction, and index n is the state after
 * transaction n. A go-to normally finishes inside the call; a change that reports itself
 * unfinished is continued from the message loop, which the tests then have to run. Time matters
 * throughout: recording is held back for a while after a clear or an undo step, so tests advance
 * the clock before they record again.
 */
#include "wrapperlib/src/Params/UndoSystem.h"

#include "basictools/platform/Platform.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "testsupport/wrapper/FakePresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/UndoableChanges.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uint32_t kCutoff = 1;    // host parameter, "Hz"
constexpr uint32_t kShape = 2;     // host parameter with value names
constexpr uint32_t kResonance = 3; // host parameter
constexpr uint32_t kInternal = 0x80000005u;
constexpr uint32_t kSample = 0x80000006u; // internal data

// Tests compare the count before and after an action, because recording steps may notify as well.
class CountingListener : public IUndoSystem::Listener
{
public:
    void OnUndoHistoryChanged() override { ++mCalls; }
    int mCalls = 0;
};

// Supplies two host parameters with value texts, a plain one and two internal ones, together with
// a preset manager that knows Cutoff and Resonance by name. Many tests replace mUndo for each case
// to start from an empty history; parameter values carry over between those cases.
class UndoSystemTest : public ::Talvesk::Test::ProcessLogFixture
{
protected:
    void SetUp() override
    {
        Configure("parameters notice\n");
        ParameterDescriptor cutoff;
        cutoff.mDisplayName = "Cutoff";
        cutoff.mUnit = "Hz";
        // The range turns the normalised value into the shown one: 0.44 reads as 440 Hz.
        cutoff.mMapping.SetRange(0.0f, 1000.0f);
        mParams.AddParam(kCutoff, cutoff, true);

        ParameterDescriptor shape;
        shape.mDisplayName = "Shape";
        shape.mIsDiscrete = true;
        // The three names share the range 0 to 1: 0 reads as Saw, 0.34 and 0.5 as Square, 1 as
        // Noise.
        shape.AttachNewItemList(mItemOwner).mNames = {"Saw", "Square", "Noise"};
        mParams.AddParam(kShape, shape, true);

        ParameterDescriptor resonance;
        resonance.mDisplayName = "Resonance";
        mParams.AddParam(kResonance, resonance, true);

        ParameterDescriptor internal;
        internal.mName = "Macro Edited";
        mParams.AddParam(kInternal, internal);

        ParameterDescriptor sample;
        sample.mName = "Sample";
        sample.mDefaultValue = ParamValue::FromData("abc", 3);
        mParams.AddParam(kSample, sample);

        // Preset data holds values by name, so a reload needs these entries to reach the parameter
        // identifiers.
        mPresets.MapParam("Cutoff", kCutoff);
        mPresets.MapParam("Resonance", kResonance);
        mParams.SetPresetManager(&mPresets);
        // Only this first history has the listener. A test that replaces mUndo gets no counts
        // unless it adds the listener again.
        mUndo->AddListener(&mListener);
    }

    void Advance(std::chrono::milliseconds inStep) { mNow += inStep; }

    float Value(uint32_t inId) { return mParams.GetParamFloatValue(inId); }

    // What the controller does for a knob move: set the value, record the step.
    void Move(uint32_t inId, float inValue)
    {
        // The old value has to be read before the write, or the step would undo to the new value.
        // The parameter must exist, since the result is used unchecked.
        const ParamValue old = mParams.FindParamObject(inId, false)->GetValue();
        mParams.SetParamValue(0, inId, ParamValue(inValue));
        mUndo->AddChange(
            std::make_unique<ParameterUndoableChange>(inId, old, ParamValue(inValue), mParams));
    }

    // A preset load that set Cutoff and Resonance, recorded as one step.
    void LoadPreset(const std::string& inName, float inCutoff, float inResonance)
    {
        // The state before the load is captured first, under the old preset name. Writing the
        // values or changing mCurrentPreset earlier would make undo restore the loaded preset.
        auto before = ::Talvesk::Test::FakePresetManager::MakePreset(
            mCurrentPreset, {{"Cutoff", Value(kCutoff)}, {"Resonance", Value(kResonance)}});
        mParams.SetParamValue(4, kCutoff, ParamValue(inCutoff));
        mParams.SetParamValue(4, kResonance, ParamValue(inResonance));
        auto after = ::Talvesk::Test::FakePresetManager::MakePreset(
            inName, {{"Cutoff", inCutoff}, {"Resonance", inResonance}});
        mCurrentPreset = inName;
        mUndo->AddChange(std::make_unique<PresetUndoableChange>(
            "", mPresets, std::move(before), std::move(after), false, true, 0, "", ""));
    }

    // Steps 1 to 3: Resonance 0.1 > 0.2, preset "Bright" (Cutoff 0.8, Resonance 0.9), Resonance
    // 0.9 > 0.3; Cutoff starts at 0.1.
    void RecordAroundAPresetLoad()
    {
        // These starting values are written directly and leave no step in the history. The
        // one-second gaps below keep the three steps in separate transactions.
        mParams.SetParamValue(0, kCutoff, ParamValue(0.1f));
        mParams.SetParamValue(0, kResonance, ParamValue(0.1f));
        Move(kResonance, 0.2f);
        Advance(1s);
        LoadPreset("Bright", 0.8f, 0.9f);
        Advance(1s);
        Move(kResonance, 0.3f);
        Advance(1s);
    }

    // Runs the message loop until no go-to is running; false when it never ends.
    bool RunUntilIdle()
    {
        return ::Talvesk::Test::PumpUntil([this] { return !mUndo->IsApplying(); }, 20000);
    }
    // Gives posted continuations a chance to run.
    void RunLoopFor(int inMilliseconds)
    {
        ::Talvesk::Test::PumpMessages(inMilliseconds);
    }

    // Counts writes by origin. Replayed parameter steps write with origin 2, while Move and
    // LoadPreset use 0 and 4, so SetCalls(2) gives the number of replayed writes.
    size_t SetCalls(uint32_t inOrigin)
    {
        size_t count = 0;
        for (const auto& call : mParams.GetCalls("SetParamValue"))
            count += call.mOrigin == inOrigin ? 1 : 0;
        return count;
    }

    // Texts and levels come as two parallel lists; the loop stops at the shorter one. Messages
    // from earlier cases of a test may still be in them, so each case should look for its own
    // text.
    bool LoggedError(const std::string& inText)
    {
        const auto messages = Messages();
        const auto levels = Levels();
        for (size_t i = 0; i < messages.size() && i < levels.size(); ++i)
            if (levels[i] == "error" && messages[i].find(inText) != std::string::npos)
                return true;
        return false;
    }

    // Members are destroyed in reverse order. JUCE is declared first so that it outlives
    // everything that may use the message loop, and mUndo comes after the managers because its
    // steps refer to them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    // Moves only through Advance, so the time limits are tested exactly and without waiting.
    // Several tests record at once, without advancing first.
    UndoSystem::TimePoint mNow = UndoSystem::TimePoint() + 1000s;
    InstrumentParamDesc mItemOwner;
    ::Talvesk::Test::FakeParamManager mParams;
    ::Talvesk::Test::TempDir mPresetRoot{"kv-undo-presets"};
    ::Talvesk::Test::FakePresetManager mPresets{mParams, mPresetRoot.Path()};
    std::string mCurrentPreset = "Init";
    // The clock function reads mNow at each call, so Advance takes effect on a history that
    // already exists.
    std::unique_ptr<UndoSystem> mUndo = std::make_unique<UndoSystem>([this] { return mNow; });
    CountingListener mListener;
};

// The time limit for joining lies between 50 and 200 ms. A gesture or an open transaction joins
// changes whatever the gap.
TEST_F(UndoSystemTest, ChangesCloseInTimeOrInsideAGestureFormOneTransaction)
{
    struct Case
    {
        const char* what;
        std::chrono::milliseconds gap;
        bool gesture;
        bool transaction;
        int32_t expectedTransactions;
    };
    const std::vector<Case> cases = {
        {"50 ms apart", 50ms, false, false, 1},
        {"200 ms apart", 200ms, false, false, 2},
        {"200 ms apart in a gesture", 200ms, true, false, 1},
        {"200 ms apart in an open transaction", 200ms, false, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mUndo = std::make_unique<UndoSystem>([this] { return mNow; });
        mParams.SetParamValue(0, kResonance, ParamValue(0.1f));
        Advance(1s);
        if (c.gesture)
            mUndo->BeginGesture(kResonance);
        if (c.transaction)
            mUndo->BeginTransaction("", true);
        Move(kResonance, 0.2f);
        Advance(c.gap);
        Move(kResonance, 0.3f);
        if (c.gesture)
            mUndo->EndGesture(kResonance);
        if (c.transaction)
            mUndo->EndTransaction(false);

        ASSERT_EQ(mUndo->GetHistorySize(), c.expectedTransactions);
        // Both moves are of one parameter, so where they share a transaction they merge into a
        // single change from 0.1 to 0.3.
        EXPECT_EQ(mUndo->GetChangeCount(1), 1);
        Advance(1s);
        // The two go-tos follow each other without an advance: the pause after an undo step holds
        // back recording, not replay.
        mUndo->GoToIndex(0);
        EXPECT_FLOAT_EQ(Value(kResonance), 0.1f);
        mUndo->GoToIndex(mUndo->GetHistorySize());
        EXPECT_FLOAT_EQ(Value(kResonance), 0.3f);
    }
}

TEST_F(UndoSystemTest, MovesOfOneParameterMergeAndAMoveBackToTheStartDisappears)
{
    mParams.SetParamValue(0, kResonance, ParamValue(0.1f));
    mParams.SetParamValue(0, kInternal, ParamValue(0.0f));
    Move(kResonance, 0.2f);
    Advance(50ms);
    Move(kInternal, 0.25f);
    Advance(50ms);
    // This merges with the first Resonance change although another parameter moved in between: 0.1
    // > 0.2 and 0.2 > 0.5 become 0.1 > 0.5. The name keeps the order in which the parameters first
    // moved.
    Move(kResonance, 0.5f);
    ASSERT_EQ(mUndo->GetHistorySize(), 1);
    EXPECT_EQ(mUndo->GetChangeName(1), "Resonance : 0.100 > 0.500 | Macro Edited : 0.000 > 0.250");

    // Inside a gesture the emptied transaction stays until the gesture ends.
    mParams.SetParamValue(0, kShape, ParamValue(0.0f));
    Advance(1s);
    mUndo->BeginGesture(kShape);
    // Shape goes from 0 to 0.5 and back to 0, so the merged change has no effect and is dropped.
    Move(kShape, 0.5f);
    Advance(50ms);
    Move(kShape, 0.0f);
    EXPECT_EQ(mUndo->GetHistorySize(), 2);
    EXPECT_EQ(mUndo->GetChangeName(2), "<Empty Transaction>");
    // Removing the empty transaction must notify once, and the current index must step back with
    // it from 2 to 1.
    const int before = mListener.mCalls;
    mUndo->EndGesture(kShape);
    EXPECT_EQ(mUndo->GetHistorySize(), 1);
    EXPECT_EQ(mUndo->GetCurrentIndex(), 1);
    EXPECT_EQ(mListener.mCalls, before + 1);

    // Without a gesture it goes at once.
    Advance(1s);
    Move(kResonance, 0.9f);
    Advance(50ms);
    Move(kResonance, 0.5f);
    EXPECT_EQ(mUndo->GetHistorySize(), 1);
}

// Both limits are tested on each side. A change exactly at the limit, 3000 ms after Clear or 120
// ms after an undo step, is recorded again.
TEST_F(UndoSystemTest, ChangesAreNotRecordedDuringTheQuietTimes)
{
    struct Case
    {
        const char* what;
        std::function<void()> quiet;
        std::chrono::milliseconds wait;
        bool recorded;
    };
    // These functions capture the fixture rather than a history, so they act on the mUndo that is
    // current when the case runs.
    auto clear = [this] { mUndo->Clear(); };
    auto undoStep = [this]
    {
        // The undo below returns Resonance to its old value, so the next case can make the same
        // move again.
        Move(kResonance, 0.7f);
        Advance(1s);
        mUndo->Undo();
    };
    auto disable = [this] { mUndo->SetEnabled(false); };
    const std::vector<Case> cases = {
        {"2.9 s after Clear", clear, 2900ms, false},
        {"3 s after Clear", clear, 3000ms, true},
        {"100 ms after an undo step", undoStep, 100ms, false},
        {"120 ms after an undo step", undoStep, 120ms, true},
        {"recording disabled", disable, 10s, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mUndo = std::make_unique<UndoSystem>([this] { return mNow; });
        // Lets the undo-step cases record their first move well after the history was created.
        Advance(10s);
        c.quiet();
        Advance(c.wait);
        EXPECT_EQ(mUndo->WouldStartNewTransaction(), c.recorded);
        Move(kCutoff, 0.25f);
        // Index and name are both needed. After an undo step that was not followed by a recording,
        // entry 1 is still the undone Resonance step while the index is 0. Only the start of the
        // name is compared, because the old value in it depends on earlier cases.
        const bool recorded =
            mUndo->GetCurrentIndex() == 1 && mUndo->GetChangeName(1).rfind("Cutoff : ", 0) == 0;
        EXPECT_EQ(recorded, c.recorded);
    }
}

// From three transactions, two undos leave index 1. The new change then removes transactions 2 and
// 3 and becomes transaction 2 itself.
TEST_F(UndoSystemTest, ANewChangeAfterUndoingDeletesTheUndoneTransactions)
{
    for (float value : {0.2f, 0.4f, 0.6f})
    {
        Move(kResonance, value);
        Advance(1s);
    }
    mUndo->Undo();
    Advance(1s);
    mUndo->Undo();
    // Without this advance the move below would fall into the pause after the undo step and would
    // not be recorded.
    Advance(1s);
    EXPECT_EQ(mUndo->GetCurrentIndex(), 1);
    EXPECT_TRUE(mUndo->CanRedo());
    EXPECT_FLOAT_EQ(Value(kResonance), 0.2f);

    Move(kCutoff, 0.5f);
    EXPECT_EQ(mUndo->GetHistorySize(), 2);
    EXPECT_EQ(mUndo->GetCurrentIndex(), 2);
    EXPECT_FALSE(mUndo->CanRedo());
    EXPECT_EQ(mUndo->GetChangeName(2).rfind("Cutoff : ", 0), 0u);
}

TEST_F(UndoSystemTest, GoToIndexNotifiesOnceAndIgnoresWhatItCannotReach)
{
    Move(kResonance, 0.2f);
    Advance(1s);
    const int before = mListener.mCalls;
    // Going to the current index replays nothing but still notifies once. Indices outside 0 to the
    // history size do neither.
    mUndo->GoToIndex(1);
    EXPECT_EQ(mListener.mCalls, before + 1);
    EXPECT_EQ(SetCalls(2), 0u);

    mUndo->GoToIndex(2);
    mUndo->GoToIndex(-1);
    EXPECT_EQ(mListener.mCalls, before + 1);
    EXPECT_EQ(mUndo->GetCurrentIndex(), 1);

    mUndo->Undo();
    EXPECT_EQ(mListener.mCalls, before + 2);
    mUndo->Undo(); // nothing left to undo
    EXPECT_EQ(mListener.mCalls, before + 2);
}

TEST_F(UndoSystemTest, TransactionNames)
{
    // An unnamed transaction takes the names of its changes joined by " | ", while a given name
    // replaces them.
    mUndo->BeginTransaction("", true);
    mUndo->PushLambdaChange([] { return true; }, [] { return true; }, "A");
    mUndo->PushLambdaChange([] { return true; }, [] { return true; }, "B");
    mUndo->EndTransaction(false);
    Advance(1s);
    mUndo->BeginTransaction("Named", true);
    mUndo->PushLambdaChange([] { return true; }, [] { return true; }, "C");
    mUndo->EndTransaction(false);
    Advance(1s);
    // An announced name serves the next change only for a short time: it still holds after 100 ms
    // and has lapsed at 120 ms, so the last step keeps its own name "E".
    mUndo->SetNextChangeName("Announced");
    Advance(100ms);
    EXPECT_TRUE(mUndo->HasAnnouncedName());
    mUndo->PushLambdaChange([] { return true; }, [] { return true; }, "D");
    Advance(1s);
    mUndo->SetNextChangeName("Expired");
    Advance(120ms);
    EXPECT_FALSE(mUndo->HasAnnouncedName());
    mUndo->PushLambdaChange([] { return true; }, [] { return true; }, "E");

    const std::vector<std::string> expected = {"Initial State", "A | B", "Named", "Announced", "E"};
    ASSERT_EQ(mUndo->GetHistorySize(), 4);
    // Runs to 4 inclusive, because index 0 has a name too: four transactions give five names.
    for (int32_t i = 0; i <= 4; ++i)
        EXPECT_EQ(mUndo->GetChangeName(i), expected[static_cast<size_t>(i)]);
}

TEST_F(UndoSystemTest, ParameterStepNamesShowTheValueTexts)
{
    struct Case
    {
        uint32_t id;
        ParamValue from;
        ParamValue to;
        std::string name;
    };
    // The texts come from the parameter's description: 0.44 of 0 to 1000 with unit Hz gives 440
    // Hz, a discrete value gives its item name, and a value with neither gives three decimals.
    // Data has no readable value, so its step only says "modified".
    const std::vector<Case> cases = {
        {kCutoff, ParamValue(0.44f), ParamValue(0.88f), "Cutoff : 440 Hz > 880 Hz"},
        {kShape, ParamValue(0.5f), ParamValue(1.0f), "Shape : Square > Noise"},
        {kShape, ParamValue(0.0f), ParamValue(0.34f), "Shape : Saw > Square"},
        {kInternal, ParamValue(0.25f), ParamValue(1.0f / 3.0f), "Macro Edited : 0.250 > 0.333"},
        {kSample, ParamValue::FromData("abc", 3), ParamValue::FromData("xyz", 3),
         "Sample modified"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParameterUndoableChange(c.id, c.from, c.to, mParams).GetName(), c.name);

    // Merging rebuilds the name from the first old and the last new value.
    ParameterUndoableChange first(kCutoff, ParamValue(0.44f), ParamValue(0.5f), mParams);
    // Changes of different parameters refuse to merge and leave the first one as it was. The merge
    // below then joins 0.44 > 0.5 and 0.5 > 0.88.
    EXPECT_FALSE(first.MergeWith(
        ParameterUndoableChange(kShape, ParamValue(0.f), ParamValue(1.f), mParams)));
    EXPECT_TRUE(first.MergeWith(
        ParameterUndoableChange(kCutoff, ParamValue(0.5f), ParamValue(0.88f), mParams)));
    EXPECT_EQ(first.GetName(), "Cutoff : 440 Hz > 880 Hz");
}

TEST_F(UndoSystemTest, ParameterStepsReplayThroughTheControllerAndMarkThePresetModified)
{
    mParams.SetParamValue(0, kCutoff, ParamValue(0.1f));
    Move(kCutoff, 0.6f);
    Advance(1s);
    // Drops the calls made while recording, so that the list holds only what the undo causes.
    mParams.ClearCalls();
    mUndo->Undo();

    std::vector<std::string> operations;
    // Look-ups change nothing, and their number is not part of what is checked here.
    for (const auto& call : mParams.GetCalls())
        if (call.mOperation != "FindParamObject")
        {
            operations.push_back(call.mOperation);
            EXPECT_EQ(call.mOrigin, 2u);
            EXPECT_EQ(call.mParamId, kCutoff);
        }
    // The write must lie between the begin and the end of an edit, as one complete edit of the
    // parameter.
    EXPECT_EQ(operations, (std::vector<std::string>{"BeginEdit", "SetParamValue", "EndEdit"}));
    EXPECT_FLOAT_EQ(Value(kCutoff), 0.1f);
    EXPECT_EQ(mPresets.GetModifiedNotifications(), 1);

    Advance(1s);
    mUndo->Redo();
    EXPECT_FLOAT_EQ(Value(kCutoff), 0.6f);
    EXPECT_EQ(mPresets.GetModifiedNotifications(), 2);
}

// A preset load sets every value its preset holds, so a go-to that crosses one can reload the
// state on the far side and skip the parameter steps on the near side.
TEST_F(UndoSystemTest, GoingAcrossAPresetLoadReplaysTheLoadInsteadOfTheStepsAfterIt)
{
    RecordAroundAPresetLoad();
    Move(kCutoff, 0.4f); // 4
    Advance(1s);
    ASSERT_EQ(mUndo->GetHistorySize(), 4);
    EXPECT_EQ(mUndo->GetChangeName(2), "Preset Load : Bright");

    mParams.ClearCalls();
    // From 4 back to 1 crosses the load at 2. Its before-preset "Init" holds Cutoff 0.1 and
    // Resonance 0.2, which is exactly the state after step 1.
    mUndo->GoToIndex(1);
    // The reload has run before the call returns, and its file is gone again.
    EXPECT_FALSE(mUndo->IsApplying());
    EXPECT_EQ(mUndo->GetCurrentIndex(), 1);
    ASSERT_EQ(mPresets.GetLoads().size(), 1u);
    EXPECT_EQ(mPresets.GetLoads()[0].mPresetName, "Init");
    EXPECT_TRUE(mPresets.GetLoads()[0].mFileExisted);
    EXPECT_TRUE(mPresets.GetLoads()[0].mLoadingFromUndo);
    EXPECT_FALSE(mPresets.IsLoadingFromUndo());
    EXPECT_FALSE(fs::exists(mPresets.GetTempFolder()));
    EXPECT_EQ(SetCalls(2), 0u); // steps 3 and 4 were not replayed
    EXPECT_FLOAT_EQ(Value(kCutoff), 0.1f);
    EXPECT_FLOAT_EQ(Value(kResonance), 0.2f);
    EXPECT_EQ(mPresets.GetModifiedNotifications(), 0); // the before-preset was not modified

    Advance(1s);
    // Clears the parameter calls only. The list of preset loads keeps growing, hence the sizes 1,
    // 2 and 3 in this test.
    mParams.ClearCalls();
    // The reload of "Bright" gives 0.8 and 0.9, then step 3 sets Resonance to 0.3 and step 4 sets
    // Cutoff to 0.4.
    mUndo->GoToIndex(4);
    EXPECT_EQ(mUndo->GetCurrentIndex(), 4);
    ASSERT_EQ(mPresets.GetLoads().size(), 2u);
    EXPECT_EQ(mPresets.GetLoads()[1].mPresetName, "Bright");
    EXPECT_EQ(SetCalls(2), 2u); // steps 3 and 4 on top of the reload
    EXPECT_FLOAT_EQ(Value(kCutoff), 0.4f);
    EXPECT_FLOAT_EQ(Value(kResonance), 0.3f);
    EXPECT_FALSE(fs::exists(mPresets.GetTempFolder()));

    // Step by step down to the start: each preset-free step replays its own change.
    Advance(1s);
    // The before-preset brings Resonance to 0.2, and undoing step 1 then takes it to 0.1.
    mUndo->GoToIndex(0);
    EXPECT_EQ(mUndo->GetCurrentIndex(), 0);
    EXPECT_EQ(mPresets.GetLoads().size(), 3u);
    EXPECT_FLOAT_EQ(Value(kResonance), 0.1f);
}

// For a load into part 2 the name comes from the preset's text value PartName2, not from the
// preset name "Multi". A name passed in wins over both.
TEST_F(UndoSystemTest, PresetStepWithAPartIsNamedAfterThatPart)
{
    auto preset = ::Talvesk::Test::FakePresetManager::MakePreset("Multi", {});
    preset.mTextValues["PartName2"] = "Bass";
    EXPECT_EQ(PresetUndoableChange("", mPresets, {}, preset, false, false, 2, "", "").GetName(),
              "Preset Load (Part 2) : Bass");
    EXPECT_EQ(
        PresetUndoableChange("Given", mPresets, {}, preset, false, false, 2, "", "").GetName(),
        "Given");
}

// A go-to that cannot finish must end: with a logged error, no go-to running and the index at
// the last transaction that was finished.
TEST_F(UndoSystemTest, AFailingPresetReloadEndsTheGoTo)
{
    struct Case
    {
        const char* what;
        bool browser;
        bool exportFails;
        std::string logged;
    };
    // The two failures come at different points: without a browser controller the reload cannot be
    // started, and with one the preset file still cannot be written.
    const std::vector<Case> cases = {
        {"no browser controller", false, false,
         "The preset Browser Controller hasn't been created yet"},
        {"preset cannot be written", true, true, "could not be written"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mUndo = std::make_unique<UndoSystem>([this] { return mNow; });
        Advance(10s);
        RecordAroundAPresetLoad();

        mPresets.SetHasBrowserController(c.browser);
        mPresets.SetExportFails(c.exportFails);
        mUndo->GoToIndex(0);
        EXPECT_FALSE(mUndo->IsApplying());
        // The go-to starts at 3 and fails on the load, which is transaction 2. The index therefore
        // stops at 2, with the load still counted as applied.
        EXPECT_EQ(mUndo->GetCurrentIndex(), 2);
        EXPECT_TRUE(LoggedError(c.logged));
        EXPECT_FALSE(mPresets.IsLoadingFromUndo());
        EXPECT_FALSE(fs::exists(mPresets.GetTempFolder()));

        // Once the preset manager works again, so does undo.
        mPresets.SetHasBrowserController(true);
        mPresets.SetExportFails(false);
        Advance(1s);
        // The same go-to now continues from index 2, which shows that the failure left neither a
        // running go-to nor a damaged history.
        mUndo->GoToIndex(0);
        EXPECT_EQ(mUndo->GetCurrentIndex(), 0);
        EXPECT_FLOAT_EQ(Value(kResonance), 0.1f);
    }
}

TEST_F(UndoSystemTest, AnUnfinishedChangeIsCalledAgainOnLaterTurns)
{
    int calls = 0;
    // A change returns false to say that it is not finished. The first call comes from Undo
    // itself; the second and third come from the message loop, and the third returns true.
    mUndo->PushLambdaChange([] { return true; }, [&calls] { return ++calls >= 3; }, "Slow");
    Advance(1s);
    mUndo->Undo();
    EXPECT_TRUE(mUndo->IsApplying());
    EXPECT_EQ(calls, 1);
    // A second go-to started here would add calls and spoil the exact count of 3 below.
    mUndo->Undo(); // ignored while the go-to runs
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(mUndo->GetCurrentIndex(), 0);
}

TEST_F(UndoSystemTest, AChangeThatAlwaysFailsEndsTheGoToWithAnError)
{
    int calls = 0;
    mUndo->PushLambdaChange([] { return true; }, [] { return true; }, "Fine");
    Advance(1s);
    // The counter never falls below zero, so this revert never finishes and the go-to has to give
    // up by itself.
    mUndo->PushLambdaChange([] { return true; }, [&calls] { return ++calls < 0; }, "Stuck");
    Advance(1s);
    mUndo->GoToIndex(0);
    ASSERT_TRUE(RunUntilIdle());
    // "Stuck" is transaction 2 and is undone first. As it never finishes, the index stays at 2 and
    // "Fine" is not reached.
    EXPECT_EQ(mUndo->GetCurrentIndex(), 2);
    EXPECT_GT(calls, 1);
    EXPECT_TRUE(LoggedError("still not finished"));

    // Once the go-to has given up, no continuation may remain in the message queue that would call
    // the change again.
    const int afterEnd = calls;
    RunLoopFor(50);
    EXPECT_EQ(calls, afterEnd);
}

// After the first failed call a continuation is waiting in the message loop. It must do nothing
// once the history has been cleared, nor once the history object itself is gone.
TEST_F(UndoSystemTest, PendingContinuationsDieWithClearAndWithTheSystem)
{
    for (bool destroy : {false, true})
    {
        SCOPED_TRACE(destroy ? "destroyed" : "cleared");
        mUndo = std::make_unique<UndoSystem>([this] { return mNow; });
        int calls = 0;
        mUndo->PushLambdaChange([] { return true; }, [&calls] { return ++calls < 0; }, "Stuck");
        Advance(1s);
        mUndo->Undo();
        ASSERT_TRUE(mUndo->IsApplying());
        if (destroy)
            mUndo.reset();
        else
        {
            mUndo->Clear();
            EXPECT_FALSE(mUndo->IsApplying());
            EXPECT_EQ(mUndo->GetHistorySize(), 0);
        }
        // Running the loop gives a leftover continuation its chance; a call to the change would
        // show in the counter.
        const int before = calls;
        RunLoopFor(50);
        EXPECT_EQ(calls, before);
    }
}

TEST_F(UndoSystemTest, AClearCausedByAReplayedChangeWaitsUntilItReturns)
{
    bool reverted = false;
    // The revert function belongs to the history it clears. Deleting the step at once would
    // destroy the function while it still runs, and it goes on to use its captures after Clear.
    mUndo->PushLambdaChange([] { return true; },
                            [&]
                            {
                                mUndo->Clear();
                                reverted = true;
                                return true;
                            },
                            "Clears");
    Advance(1s);
    mUndo->Undo();
    EXPECT_TRUE(reverted);
    // Undo has returned, so the postponed clear must be complete by now, with no go-to left behind
    // and nothing to redo.
    EXPECT_FALSE(mUndo->IsApplying());
    EXPECT_EQ(mUndo->GetHistorySize(), 0);
    EXPECT_EQ(mUndo->GetCurrentIndex(), 0);
}

TEST_F(UndoSystemTest, ForwardOrderTransactionsUndoFromTheFirstChange)
{
    std::vector<std::string> order;
    // Adds a change that notes each apply and revert. The name is captured by value because the
    // argument is gone by the time of the undo. Recording does not call apply, so the expected
    // lists begin with a revert.
    auto step = [&](const std::string& inName)
    {
        mUndo->PushLambdaChange(
            [&order, inName]
            {
                order.push_back("apply " + inName);
                return true;
            },
            [&order, inName]
            {
                order.push_back("revert " + inName);
                return true;
            },
            inName);
    };
    struct Case
    {
        bool reverse;
        bool setLater; // the order is changed after the transaction was closed
        std::vector<std::string> expected;
    };
    // The flag affects undo only: reverse order reverts B before A, forward order reverts A before
    // B. Redo applies A and then B in each case.
    const std::vector<Case> cases = {
        {true, false, {"revert B", "revert A", "apply A", "apply B"}},
        {false, false, {"revert A", "revert B", "apply A", "apply B"}},
        {false, true, {"revert A", "revert B", "apply A", "apply B"}},
    };
    for (const Case& c : cases)
    {
        mUndo = std::make_unique<UndoSystem>([this] { return mNow; });
        Advance(10s);
        order.clear();
        mUndo->BeginTransaction("T", c.setLater ? true : c.reverse);
        step("A");
        step("B");
        // In the last case the transaction is begun in reverse order and ended with true, which
        // keeps it open for appending; SetTransactionOrder then switches it to forward.
        mUndo->EndTransaction(c.setLater);
        if (c.setLater)
            mUndo->SetTransactionOrder(c.reverse);
        Advance(1s);
        mUndo->Undo();
        Advance(1s);
        mUndo->Redo();
        EXPECT_EQ(order, c.expected) << c.reverse << c.setLater;
    }
}
} // namespace
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
namespace
{
// A step that reports a given memory size and does nothing.
class SizedChange : public UndoableChange
{
public:
    // The size is only reported and never allocated, so a test can go past the memory bound
    // cheaply.
    SizedChange(std::string inName, size_t inBytes)
        : UndoableChange(std::move(inName)), mBytes(inBytes)
    {
    }
    bool Apply() override { return true; }
    bool Revert() override { return true; }
    size_t GetMemorySize() const override { return mBytes; }

private:
    size_t mBytes;
};

TEST_F(UndoSystemTest, TheHistoryForgetsItsOldestStepsPastItsMemoryBound)
{
    constexpr size_t kMiB = size_t{1} << 20;
    // 32 MiB: 40 steps of 1 MiB keep the newest 32.
    for (int i = 0; i < 40; ++i)
    {
        // The advance after each step gives it a transaction of its own, so the history can forget
        // steps one by one.
        mUndo->AddChange(std::make_unique<SizedChange>("step " + std::to_string(i), kMiB));
        Advance(1s);
    }
    EXPECT_EQ(mUndo->GetHistorySize(), 32);
    // The index moves down with each forgotten transaction. Steps 0 to 7 are gone, so "step 8" is
    // now number 1 and the newest is number 32.
    EXPECT_EQ(mUndo->GetCurrentIndex(), 32);
    EXPECT_EQ(mUndo->GetHistoryBytes(), 32 * kMiB);
    EXPECT_EQ(mUndo->GetChangeName(1), "step 8");
    EXPECT_EQ(mUndo->GetChangeName(32), "step 39");
    // What is left still undoes to its start.
    mUndo->GoToIndex(0);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(mUndo->GetCurrentIndex(), 0);
    Advance(1s);

    // One step larger than the bound stays alone: the newest is always kept.
    mUndo->AddChange(std::make_unique<SizedChange>("before", 100));
    Advance(1s);
    // All 32 steps were undone before this one was recorded, so they were deleted as redo steps
    // and not because of the bound.
    ASSERT_EQ(mUndo->GetHistorySize(), 1);
    mUndo->AddChange(std::make_unique<SizedChange>("huge", 40 * kMiB));
    EXPECT_EQ(mUndo->GetHistorySize(), 1);
    EXPECT_EQ(mUndo->GetChangeName(1), "huge");
    Advance(1s);
    // 40 MiB and 100 bytes together exceed the bound, so the older "huge" goes and only the 100
    // bytes remain counted.
    mUndo->AddChange(std::make_unique<SizedChange>("small", 100));
    EXPECT_EQ(mUndo->GetHistorySize(), 1);
    EXPECT_EQ(mUndo->GetChangeName(1), "small");
    EXPECT_EQ(mUndo->GetHistoryBytes(), 100u);

    // A whole-preset step counts both of its copies.
    JuceTalveskLib::PresetData big;
    for (int i = 0; i < 1000; ++i)
        big.mParamValues["Parameter number " + std::to_string(i)] = 0.5f;
    // The same data serves as the state before and after, so a size that counted one copy would be
    // about half.
    const PresetUndoableChange preset("", mPresets, big, big, false, false, 0, "", "");
    // This is a lower bound, as the exact size depends on the containers. Each entry counts at
    // least a float and 16 bytes of name, and the shortest name has 18 characters. With a 4-byte
    // float that makes 2 * 1000 * 20 = 40000 bytes.
    EXPECT_GT(preset.GetMemorySize(), 2 * 1000 * (sizeof(float) + 16));
}
} // namespace
} // namespace Talvesk::WrapperLib
