/*
 * Checks the rules of MIDI assignments from the single configuration up to the manager: which
 * bindings exclude each other, how edits and selection work, which of the user's configuration and
 * the controller layout answers a lookup, how takeover holds a control back, and how XML is read
 * and written. Many tests run a table of cases, either on a new object per case or after resetting
 * the shared state. Assignments are addressed by controller 0 to 129 and channel 0 to 15, and
 * tests favour both ends of that range. The file tests extend the manager fixture with a temporary
 * folder and a log capture.
 */
#include <gtest/gtest.h>

#include <optional>

#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "jucetalvesklib/src/Midi/MidiConfigMenu.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

namespace
{
using namespace Talvesk::WrapperLib;
using Talvesk::Test::LogCapture;
using Talvesk::Test::TempDir;

// Keeps the notifications in the order they arrive, so that a test can check both their number and
// their content. It hears nothing until a test passes it to AddListener.
class RecordingListener : public MidiConfigManager::IListener
{
public:
    void OnMidiAssignmentChanged(int32_t inParamId, int32_t inController, int32_t inChannel,
                                 float inMin, float inMax, bool inFallback) override
    {
        mAssignments.emplace_back(inParamId, inController, inChannel, inMin, inMax, inFallback);
    }
    void OnMidiConfigChanged() override { ++mConfigChanges; }
    // Tuple order is parameter, controller, channel, minimum, maximum, fallback, the same as in
    // the callback.
    std::vector<std::tuple<int32_t, int32_t, int32_t, float, float, bool>> mAssignments;
    int mConfigChanges = 0;
};

// Takes the stream buffer as a whole, line ends included. A file that can't be opened reads as an
// empty string.
std::string ReadText(const std::filesystem::path& inPath)
{
    std::ifstream in(inPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MidiAssignmentConfigTest, ExclusivityRuleRemovesOtherBindingUnlessOneSideIsNonExclusive)
{
    // Two outcomes are told apart: an entry that is gone and an entry that stays without a
    // parameter. Both read as parameter -1, so mOldEntryStays is needed to separate them.
    struct Case
    {
        const char* mName;
        bool mOldEditable;
        bool mOldNonExclusive;
        bool mNewNonExclusive;
        bool mOldEntryStays; // the CC 1 entry still exists
        int32_t mOldParam;   // its parameter afterwards
    };
    // Controller 1 holds parameter 5 and controller 7 then takes it. Plainly, the old entry
    // disappears; if it was editable it stays but loses its parameter; if either side is
    // non-exclusive, both controls keep 5.
    const Case cases[] = {
        {"plain", false, false, false, false, -1},
        {"old editable", true, false, false, true, -1},
        {"old non-exclusive", false, true, false, true, 5},
        {"new non-exclusive", false, false, true, true, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        MidiAssignmentConfig config;
        config.AssignMidiCC(1, 0, 5, false, false);
        config.SetMidiCCEditable(1, 0, c.mOldEditable);
        config.SetMidiCCNonExclusive(1, 0, c.mOldNonExclusive);
        // The flag belongs to an entry, so controller 7 first gets one through the unrelated
        // parameter 99. The flag has to be there before 5 is assigned, because that assignment is
        // what removes the other binding.
        if (c.mNewNonExclusive)
        {
            // The new control's own entry exists already, flagged.
            config.AssignMidiCC(7, 0, 99, false, false);
            config.SetMidiCCNonExclusive(7, 0, true);
        }
        // In the last case this replaces 99 by 5 in an entry that exists already, and the flag set
        // on it stays in force.
        config.AssignMidiCC(7, 0, 5, false, false);
        EXPECT_EQ(config.GetMidiCCParamId(7, 0), 5);
        EXPECT_EQ(config.HasMidiCCEntry(1, 0), c.mOldEntryStays);
        EXPECT_EQ(config.GetMidiCCParamId(1, 0), c.mOldParam);
    }
}

TEST(MidiAssignmentConfigTest, RangeIsStoredInSevenBitsAndIgnoredEntriesSurviveUnassignment)
{
    MidiAssignmentConfig config;
    // With true as the fourth argument, the entry outlives UnassignMidiCC below: it keeps
    // parameter 42 and has mIgnore set.
    config.AssignMidiCC(10, 3, 42, true, false);
    // Ends are rounded to whole steps of 1/127: 0.25 is 31.75 steps and becomes 32, 0.75 is 95.25
    // steps and becomes 95.
    config.SetMidiCCRange(10, 3, 0.25f, 0.75f);
    EXPECT_FLOAT_EQ(config.GetMidiCCMin(10, 3), 32.0f / 127.0f);
    EXPECT_FLOAT_EQ(config.GetMidiCCMax(10, 3), 95.0f / 127.0f);
    config.UnassignMidiCC(10, 3);
    EXPECT_EQ(config.GetMidiCCParamId(10, 3), 42);
    EXPECT_TRUE(config.GetMidiCCAssignment(10, 3).mIgnore);
    // A control without an entry answers with the default maximum.
    EXPECT_FLOAT_EQ(config.GetMidiCCMax(11, 3), 1.0f);
}

// Works in memory: no folder is set here, and tests that need files use the derived fixture.
class MidiConfigManagerTest : public ::testing::Test
{
protected:
    // A user configuration named inName holding inBindings (controller, channel, param).
    MidiAssignmentConfig MakeConfig(const std::string& inName, bool inFactory,
                                    std::vector<std::tuple<int32_t, int32_t, int32_t>> inBindings)
    {
        MidiAssignmentConfig config;
        config.SetName(inName);
        config.mFactory = inFactory;
        // Bindings are assigned in list order under the exclusivity rule, so listing one parameter
        // for two controls would leave it only on the last.
        for (const auto& [controller, channel, param] : inBindings)
            config.AssignMidiCC(controller, channel, param, false, false);
        return config;
    }
    MidiConfigManager mManager;
    RecordingListener mListener;
};

TEST_F(MidiConfigManagerTest, UnassigningKeepsNonExclusiveBindingsAndRefusesBadControllers)
{
    MidiAssignmentConfig config = MakeConfig("Mine", false, {{20, 0, 7}});
    // Controller 21 starts on parameter 8 just to get an entry that can be flagged. Assigning 7 to
    // it straight away would have taken that parameter from controller 20.
    config.AssignMidiCC(21, 0, 8, false, false);
    config.SetMidiCCNonExclusive(21, 0, true);
    config.AssignMidiCC(21, 0, 7, false, false); // both 20 and 21 now hold 7
    mManager.StoreMidiConfig({"Mine", false}, config, false);
    mManager.SetCurrentMidiConfigName({"Mine", false});
    // Added after the setup, so that only the edits below are recorded.
    mManager.AddListener(&mListener);

    // With -1 for controller and channel, the parameter is removed from whichever controls hold
    // it, except the non-exclusive ones. The result says whether anything changed.
    EXPECT_TRUE(mManager.SetMIDICCAssigned(7, -1, -1, false));
    EXPECT_EQ(mManager.GetCurrentMidiConfig(false).GetMidiCCParamId(20, 0), -1);
    EXPECT_EQ(mManager.GetCurrentMidiConfig(false).GetMidiCCParamId(21, 0), 7);
    ASSERT_EQ(mListener.mAssignments.size(), 1u);
    // A removed binding is announced as parameter -1 on the control that lost it, with an empty
    // range.
    EXPECT_EQ(mListener.mAssignments[0], std::make_tuple(-1, 20, 0, 0.0f, 0.0f, false));
    // Only the non-exclusive binding is left: removing again changes nothing.
    EXPECT_FALSE(mManager.SetMIDICCAssigned(7, -1, -1, false));
    // Three refusals: a parameter bound nowhere, a controller above the last one, 129, and a
    // channel above the last one, 15.
    EXPECT_FALSE(mManager.SetMIDICCAssigned(99, -1, -1, false));
    EXPECT_FALSE(mManager.SetMIDICCAssigned(7, 130, 0, false));
    EXPECT_FALSE(mManager.SetMIDICCAssigned(7, 5, 16, false));
}

TEST_F(MidiConfigManagerTest, EditingAnUnmodifiedFactoryConfigurationMakesANumberedUserCopy)
{
    mManager.StoreMidiConfig({"Generic", true}, MakeConfig("Generic", true, {}), false);
    // The user configuration occupies the plain name, which forces the copy to take a number.
    // Factory and user configurations may share a name because the flag is part of the id.
    mManager.StoreMidiConfig({"Generic", false}, MakeConfig("Generic", false, {}), false);
    mManager.SetCurrentMidiConfigName({"Generic", true});
    EXPECT_TRUE(mManager.SetMIDICCAssigned(3, 1, 0, false));
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Generic_1");
    EXPECT_FALSE(mManager.GetCurrentMidiConfig(false).mFactory);
    // The copy exists as a modified working configuration. It still has to be stored to get into
    // the list.
    EXPECT_TRUE(mManager.GetCurrentMidiConfig(false).mModified);
}

TEST_F(MidiConfigManagerTest, SelectionAndRemovalOfConfigurations)
{
    mManager.StoreMidiConfig({"A", false}, MakeConfig("A", false, {{1, 0, 11}}), false);
    mManager.StoreMidiConfig({"B", false}, MakeConfig("B", false, {{2, 0, 12}}), false);
    // An unknown name is accepted and reported as the current one, yet the working configuration
    // still answers with the binding of "A".
    mManager.SetCurrentMidiConfigName({"Missing", false});
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Missing");
    EXPECT_EQ(mManager.GetCurrentMidiConfig(false).GetMidiCCParamId(1, 0), 11);

    mManager.SetCurrentMidiConfigName({"B", false});
    // Removing the selected configuration moves the selection to "Empty", so the current name
    // never points at what was just deleted.
    mManager.RemoveMidiConfig({"B", false});
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Empty");
    EXPECT_FALSE(mManager.MidiConfigExists({"B", false}));
}

TEST_F(MidiConfigManagerTest, ControllerLookupPrecedence)
{
    // Layout "Wistral" binds 20 -> 100, 21 -> 101 (ignored); the user binds 20 -> 200, 22 -> 202.
    MidiAssignmentConfig layout = MakeConfig("Wistral", true, {{20, 0, 100}, {21, 0, 101}});
    // FindCC's result is used directly, which is fine only because controller 21 was bound on the
    // line before.
    layout.FindCC(21, 0)->mIgnore = 1;
    mManager.StoreMidiConfig({"Wistral", true}, layout, true);
    mManager.StoreMidiConfig({"Mine", false},
                             MakeConfig("Mine", false, {{20, 0, 200}, {22, 0, 202}}), false);
    // Both selections are needed: the lookup weighs the user's current configuration against the
    // current layout.
    mManager.SetCurrentMidiConfigName({"Mine", false});
    mManager.SetCurrentFallbackMidiConfigName("Wistral");

    struct Case
    {
        bool mLoaded;
        bool mReadOnly;
        int32_t mController;
        bool mFound;
        int32_t mParam;
    };
    // mParam is checked even when nothing is found. An ignored control still reports the layout's
    // 101, while a blocked one reports -1, so the two kinds of silence stay distinguishable.
    const Case cases[] = {
        {true, true, 20, true, 200},   // once loaded the user's binding wins
        {false, true, 20, true, 100},  // before, the specific layout decides
        {false, true, 21, false, 101}, // its ignored control stays silent
        {false, true, 22, false, -1},  // a read-only layout blocks the user's free controls
        {false, false, 22, true, 202}, // a writable one lets them through
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mController);
        mManager.SetLoaded(c.mLoaded);
        // Changes the manager's own layout in place, so the value lasts until the next case sets
        // it again.
        mManager.GetCurrentMidiConfig(true).mReadOnly = c.mReadOnly;
        const MidiControllerAssignment a = mManager.GetControllerAssignment(c.mController, 0, true);
        EXPECT_EQ(a.mFound, c.mFound);
        EXPECT_EQ(a.mParamId, c.mParam);
    }
}

// Uses GetControllerAssignment as the reference: both bulk walks must give the same answer for
// each of the 2,080 pairs, whichever configuration wins. A change to the lookup rules has to be
// made for the walks as well, or this fails.
TEST_F(MidiConfigManagerTest, AllControllerAssignmentsAgreeWithOneByOneLookups)
{
    // The user binds pairs at the table's corners and one ignored pair; the layouts bind some of
    // the same pairs and others.
    MidiAssignmentConfig mine =
        MakeConfig("Mine", false, {{0, 0, 200}, {129, 15, 201}, {20, 3, 202}, {40, 0, 203}});
    // Range, relative mode and takeover are set to values other than the defaults, so that a walk
    // which copies only the parameter is caught.
    mine.SetMidiCCRange(20, 3, 0.25f, 0.5f);
    mine.SetMidiCCRelative(20, 3, 1);
    mine.SetMidiCCTakeover(129, 15, 2);
    mine.UnassignMidiCC(40, 0);
    mManager.StoreMidiConfig({"Mine", false}, mine, false);
    // The same bindings are stored under two layout names, so a different result between the cases
    // can only come from the name or the flags. They overlap the user's at both corners, and 21 on
    // channel 3 and 64 on channel 9 are theirs alone.
    for (const char* layoutName : {"Wistral", "Default"})
    {
        MidiAssignmentConfig layout = MakeConfig(
            layoutName, true, {{0, 0, 100}, {21, 3, 101}, {129, 15, 102}, {64, 9, 103}});
        layout.FindCC(64, 9)->mIgnore = 1;
        mManager.StoreMidiConfig({layoutName, true}, layout, true);
    }

    struct Case
    {
        const char* mFallback; // "" for none
        const char* mCurrent;  // "" for none
        bool mLoaded;
        bool mReadOnly;
        bool mUseFallback;
    };
    // Covers both layouts before and after loading, read-only and writable, plus runs without a
    // user configuration, without a layout, and with a layout that the caller asks to leave out.
    const Case cases[] = {
        {"Wistral", "Mine", true, true, true},    {"Wistral", "Mine", false, true, true},
        {"Wistral", "Mine", false, false, true},  {"Default", "Mine", false, false, true},
        {"Default", "Mine", false, true, true},   {"Default", "", false, true, true},
        {"", "Mine", true, false, true},          {"", "Mine", false, false, true},
        {"Wistral", "Mine", false, true, false},  {"Default", "Mine", true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mFallback) + "/" + c.mCurrent + (c.mLoaded ? " loaded" : "") +
                     (c.mReadOnly ? " read-only" : "") + (c.mUseFallback ? "" : " no fallback"));
        // Every selection and flag is set again on each pass, because the manager is shared by the
        // cases and keeps the last state.
        mManager.SetCurrentMidiConfigName({c.mCurrent, false});
        mManager.SetCurrentFallbackMidiConfigName(c.mFallback);
        mManager.SetLoaded(c.mLoaded);
        mManager.GetCurrentMidiConfig(true).mReadOnly = c.mReadOnly;

        // Counts the visited keys. A key is channel times 130 plus controller, so 20 on channel 3
        // is 410, and the divisions in the callback undo that.
        int32_t expectedKey = 0;
        int32_t found = 0;
        mManager.VisitControllerAssignments(
            c.mUseFallback,
            [&](int32_t inKey, const MidiControllerAssignment& inGot)
            {
                // Keys must come without a gap and in rising order. An ASSERT in a lambda leaves
                // only the lambda, so the walk goes on and the check after it still runs.
                ASSERT_EQ(inKey, expectedKey++);
                const int32_t controller = inKey % 130;
                const int32_t channel = inKey / 130;
                const MidiControllerAssignment want =
                    mManager.GetControllerAssignment(controller, channel, c.mUseFallback);
                SCOPED_TRACE(testing::Message() << controller << " on " << channel);
                EXPECT_EQ(inGot.mParamId, want.mParamId);
                EXPECT_EQ(inGot.mFound, want.mFound);
                EXPECT_EQ(inGot.mMin, want.mMin);
                EXPECT_EQ(inGot.mMax, want.mMax);
                EXPECT_EQ(inGot.mTakeover, want.mTakeover);
                EXPECT_EQ(inGot.mIsRelative, want.mIsRelative);
                EXPECT_EQ(inGot.mIgnore, want.mIgnore);
                EXPECT_EQ(inGot.mOnlyIfChanged, want.mOnlyIfChanged);
                found += inGot.mFound ? 1 : 0;
            });
        // Catches a walk that stops early, which the comparisons inside the callback can't see.
        EXPECT_EQ(expectedKey, 16 * 130);
        // At least one control must be bound, otherwise the case would only have compared empty
        // answers with each other.
        EXPECT_GT(found, 0);

        // The split walk: the unbound assignment for the keys it names, then each other key
        // once and in order; together the same assignment for every key.
        std::vector<std::optional<MidiControllerAssignment>> split(16 * 130);
        // Starts below the first key, so that key 0 passes the strictly rising check.
        int32_t lastBound = -1;
        mManager.VisitControllerAssignmentsSplit(
            c.mUseFallback,
            [&](const MidiControllerAssignment& inUnbound,
                const MidiConfigManager::ControllerKeys& inKeys)
            {
                // One unbound assignment stands for a whole set of keys. Copying it to each named
                // key makes the result comparable pair by pair.
                for (size_t key = 0; key < split.size(); ++key)
                    if (inKeys[key])
                        split[key] = inUnbound;
            },
            [&](int32_t inKey, const MidiControllerAssignment& inGot)
            {
                // Strictly greater also rules out a bound key that is visited twice.
                ASSERT_GT(inKey, lastBound);
                lastBound = inKey;
                // An empty optional means not visited yet. A key that was already in the unbound
                // set fails here.
                ASSERT_FALSE(split[static_cast<size_t>(inKey)]) << inKey << " named twice";
                split[static_cast<size_t>(inKey)] = inGot;
            });
        for (int32_t key = 0; key < 16 * 130; ++key)
        {
            const std::optional<MidiControllerAssignment>& got = split[static_cast<size_t>(key)];
            // Together with the check for double visits, this proves that the two callbacks split
            // the keys without gap or overlap.
            ASSERT_TRUE(got) << key << " not visited";
            const MidiControllerAssignment want =
                mManager.GetControllerAssignment(key % 130, key / 130, c.mUseFallback);
            SCOPED_TRACE(testing::Message() << "split, key " << key);
            EXPECT_EQ(got->mParamId, want.mParamId);
            EXPECT_EQ(got->mFound, want.mFound);
            EXPECT_EQ(got->mMin, want.mMin);
            EXPECT_EQ(got->mMax, want.mMax);
            EXPECT_EQ(got->mTakeover, want.mTakeover);
            EXPECT_EQ(got->mIsRelative, want.mIsRelative);
            EXPECT_EQ(got->mIgnore, want.mIgnore);
            EXPECT_EQ(got->mOnlyIfChanged, want.mOnlyIfChanged);
        }
    }

    // Once loaded, the user's last pair and its range land where the one-by-one look-up has them.
    mManager.SetCurrentMidiConfigName({"Mine", false});
    // The last case of the table left another selection and other flags behind, so the state is
    // set anew here.
    mManager.SetCurrentFallbackMidiConfigName("Wistral");
    mManager.SetLoaded(true);
    std::vector<MidiControllerAssignment> all;
    mManager.VisitControllerAssignments(
        true, [&](int32_t, const MidiControllerAssignment& inGot) { all.push_back(inGot); });
    ASSERT_EQ(all.size(), 2080u);
    // Index 15 * 130 + 129 is 2,079, the last one. The layout binds this pair to 102, but after
    // loading the user's 201 wins.
    EXPECT_EQ(all[15 * 130 + 129].mParamId, 201);
    EXPECT_EQ(all[15 * 130 + 129].mTakeover, 2);
    EXPECT_EQ(all[3 * 130 + 20].mParamId, 202);
    EXPECT_TRUE(all[3 * 130 + 20].mIsRelative);
    // 0.25 was rounded to 32 steps, and 0.5, which is 63.5 steps, to 64.
    EXPECT_FLOAT_EQ(all[3 * 130 + 20].mMin, 32.0f / 127.0f);
    EXPECT_FLOAT_EQ(all[3 * 130 + 20].mMax, 64.0f / 127.0f);
    EXPECT_EQ(all[3 * 130 + 21].mParamId, 101); // the layout's own pair
    EXPECT_FALSE(all[9 * 130 + 64].mFound);     // ignored by the layout
    // Controller 5 on channel 0 is bound by neither side.
    EXPECT_FALSE(all[5].mFound);
}

TEST_F(MidiConfigManagerTest, TakeoverRules)
{
    constexpr int32_t kHook = 1;
    constexpr int32_t kScale = 2;
    constexpr int32_t kLegacy = 3;
    // mResult is what the value holds after the call. For a message that isn't applied, it is the
    // parameter as it was.
    struct Step
    {
        float mIncoming;
        bool mApplied;
        float mResult;
    };
    struct Case
    {
        const char* mName;
        int32_t mMode;
        float mParam;
        std::vector<Step> mSteps;
    };
    // Hook ignores 0.2 and 0.4 while the control stays below 0.5, catches at 0.6, and then follows
    // even down to 0.3. A start at 0.505 is only 0.005 away, less than 1/128, and catches at once.
    // Scale only remembers its first message, and the second moves 0.8 up to about 0.823, less
    // than the control's own 0.1. In legacy mode, 1/127 means one step up, 65/127 one step down
    // and 64/127 no step, given back around the centre 64/127.
    const Case cases[] = {
        {"hook catches once crossed",
         kHook,
         0.5f,
         {{0.2f, false, 0.5f}, {0.4f, false, 0.5f}, {0.6f, true, 0.6f}, {0.3f, true, 0.3f}}},
        {"hook within 1/128 catches at once", kHook, 0.5f, {{0.505f, true, 0.505f}}},
        {"scale moves towards the control",
         kScale,
         0.8f,
         {{0.2f, false, 0.8f}, {0.3f, true, 0.8f + 0.1f * 0.2f / 0.7f * 0.8f}}},
        {"no takeover", 0, 0.8f, {{0.1f, true, 0.1f}}},
        {"legacy relative one step up", kLegacy, 0.0f, {{1.0f / 127.0f, true, 65.0f / 127.0f}}},
        {"legacy relative one step down", kLegacy, 0.0f, {{65.0f / 127.0f, true, 63.0f / 127.0f}}},
        {"legacy relative centre", kLegacy, 0.0f, {{64.0f / 127.0f, true, 64.0f / 127.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // The cases share row 0, controller 7 and channel 0. Without the reset, a control caught
        // in one case would start the next one caught.
        mManager.ResetAllTakeoverStates();
        float param = c.mParam;
        for (const Step& s : c.mSteps)
        {
            // In and out: the call receives the parameter's present value and replaces it if the
            // message is applied.
            float value = param;
            const bool applied = mManager.ApplyMidiTakeover(0, 7, 0, c.mMode, s.mIncoming, value);
            EXPECT_EQ(applied, s.mApplied) << s.mIncoming;
            EXPECT_NEAR(value, s.mResult, 1e-5f) << s.mIncoming;
            // The result becomes the parameter for the next step, as it would in use. Legacy
            // results are steps around the centre, not parameter values, so they aren't carried
            // over.
            if (c.mMode != kLegacy)
                param = value;
        }
    }
}

TEST_F(MidiConfigManagerTest, HookLetsGoWhenTheParameterIsMovedElsewhere)
{
    float value = 0.5f;
    // 0.502 lies within 1/128 of 0.5, so the control is caught and the value is now 0.502.
    ASSERT_TRUE(mManager.ApplyMidiTakeover(0, 7, 0, 1, 0.502f, value));
    value = 0.9f; // moved by automation
    // The parameter no longer has the value that the control last gave it, so the catch is
    // dropped. 0.3 lies far below 0.9 and can't catch it again, and the value stays untouched.
    EXPECT_FALSE(mManager.ApplyMidiTakeover(0, 7, 0, 1, 0.3f, value));
    EXPECT_FLOAT_EQ(value, 0.9f);
    // The audio thread's row is separate.
    float other = 0.9f;
    // Row 1 has had no message yet, so the catch in row 0 gives it nothing to go on.
    EXPECT_FALSE(mManager.ApplyMidiTakeover(1, 7, 0, 1, 0.3f, other));
}

// A new manager's takeover states, and those a reset gives back, have heard nothing: a scaled
// control far from the parameter waits for a second message. A caught state follows at once.
// Each reset clears its own rows only, at the first and the last control of the table.
TEST(MidiTakeoverStateTest, NewAndResetStatesHaveHeardNothing)
{
    constexpr int32_t kHook = 1;
    constexpr int32_t kScale = 2;
    // Whether the state at (inRow, inController, inChannel) has heard nothing (the probe itself
    // leaves it having heard a message).
    const auto heardNothing =
        [&](MidiConfigManager& ioManager, int inRow, int32_t inController, int32_t inChannel)
    {
        // Far enough from the probe's 0.2 that a fresh state can't apply it. The first message to
        // a fresh state leaves the value exactly as it was, which is why comparing floats for
        // equality works here.
        float value = 0.505f;
        const bool applied =
            ioManager.ApplyMidiTakeover(inRow, inController, inChannel, kScale, 0.2f, value);
        return !applied && value == 0.505f;
    };
    // mRow0 and mRow1 say whether that row must have heard nothing after the reset. The lambdas in
    // the table capture nothing, so they convert to the plain function pointer.
    struct Route
    {
        const char* mName;
        void (*mReset)(MidiConfigManager&, int32_t, int32_t);
        bool mRow0;
        bool mRow1;
    };
    // Starting the transport clears row 1 and leaves row 0 alone, just like the explicit reset of
    // row 1. The reset of a single control reaches both rows.
    const Route routes[] = {
        {"one control",
         [](MidiConfigManager& m, int32_t cc, int32_t ch) { m.ResetMidiTakeoverState(cc, ch); },
         true, true},
        {"row 0", [](MidiConfigManager& m, int32_t, int32_t) { m.ResetTakeoverStates(0); }, true,
         false},
        {"row 1", [](MidiConfigManager& m, int32_t, int32_t) { m.ResetTakeoverStates(1); }, false,
         true},
        {"all", [](MidiConfigManager& m, int32_t, int32_t) { m.ResetAllTakeoverStates(); }, true,
         true},
        {"transport start",
         [](MidiConfigManager& m, int32_t, int32_t) { m.SetTransportRunning(true); }, false, true},
    };
    // First and last entry of the table, where a reset that clears too little would show.
    const std::pair<int32_t, int32_t> controls[] = {{0, 0}, {129, 15}};
    for (const auto& [controller, channel] : controls)
        for (const Route& route : routes)
        {
            SCOPED_TRACE(std::string(route.mName) + ", controller " + std::to_string(controller));
            MidiConfigManager manager;
            for (int row = 0; row < 2; ++row)
                EXPECT_TRUE(heardNothing(manager, row, controller, channel)) << "new, row " << row;
            // Twice: a reset must find what was written after the one before.
            for (int round = 0; round < 2; ++round)
            {
                for (int row = 0; row < 2; ++row)
                {
                    // 0.505 is within 1/128 of 0.5, so the hook catches and writes 0.505 back.
                    float value = 0.5f;
                    ASSERT_TRUE(
                        manager.ApplyMidiTakeover(row, controller, channel, kHook, 0.505f, value));
                    // A caught state applies the probe's message at once, so the probe has to
                    // answer no. That shows it can tell the two states apart before a reset is
                    // judged by it.
                    EXPECT_FALSE(heardNothing(manager, row, controller, channel))
                        << "caught, row " << row;
                    value = 0.505f; // caught again, set where the probe finds the parameter
                    ASSERT_TRUE(
                        manager.ApplyMidiTakeover(row, controller, channel, kHook, 0.505f, value));
                }
                // A row that this route doesn't clear must still be caught, and the probe shows
                // that by answering no for it.
                route.mReset(manager, controller, channel);
                EXPECT_EQ(heardNothing(manager, 0, controller, channel), route.mRow0) << round;
                EXPECT_EQ(heardNothing(manager, 1, controller, channel), route.mRow1) << round;
                manager.SetTransportRunning(false); // a stop resets nothing; the next start does
            }
        }
}

// Adds real files below a temporary folder to the in-memory fixture, and raises the log level so
// that the messages about bad files can be counted.
class MidiConfigFilesTest : public MidiConfigManagerTest
{
protected:
    MidiConfigFilesTest()
    {
        mManager.SetResourcesFolder((mDir.Path() / "resources").string());
        Talvesk::CLog::Get().SetCategoryLevel("midi", Talvesk::eLogDebug);
    }
    std::string Write(const std::string& inRelative, const std::string& inText)
    {
        return mDir.WriteFile(inRelative, inText).string();
    }
    TempDir mDir{"kv-midiconfig"};
    LogCapture mLog;
};

TEST_F(MidiConfigFilesTest, FactoryFileRenamesDefaultAndRefusesUnknownLayouts)
{
    // Controller 7 has a range outside 0 to 1, 8 names an NRPN as well, 0 is a reserved control,
    // and 9 spells the takeover mode with a capital. Only 8 and 9 are dropped; controller 0 is
    // logged but kept, and the file as a whole still loads.
    const std::string good = Write("resources/plugin.prefmidi.xml", R"(<rootnode version="2">
  <midiconfig name="Default">
    <assignment controller="7" channel="0" paramid="3" min="-0.5" max="2"/>
    <assignment controller="8" nrpn="5" channel="0" paramid="4"/>
    <assignment controller="0" channel="1" paramid="5"/>
    <assignment controller="9" channel="0" paramid="6" takeover="Hook"/>
    <assignment controller="10" channel="0" paramid="7" takeover="hook"/>
  </midiconfig>
</rootnode>)");
    ASSERT_TRUE(mManager.LoadMIDIConfigs(good, true));
    // The file says "Default", but a factory configuration of that name is filed under "Generic".
    const MidiAssignmentConfig& generic = mManager.GetMidiConfig({"Generic", true});
    EXPECT_EQ(generic.GetMidiCCParamId(7, 0), 3);
    EXPECT_FLOAT_EQ(generic.GetMidiCCMin(7, 0), 0.0f);
    EXPECT_FLOAT_EQ(generic.GetMidiCCMax(7, 0), 1.0f);
    EXPECT_FALSE(generic.HasMidiCCEntry(8, 0));
    EXPECT_EQ(generic.GetMidiCCParamId(0, 1), 5);
    EXPECT_FALSE(generic.HasMidiCCEntry(9, 0));
    EXPECT_EQ(generic.GetMidiCCTakeover(10, 0), 1);
    // The file doesn't contain "Empty": loading a factory file provides it.
    EXPECT_TRUE(mManager.MidiConfigExists({"Empty", true}));
    EXPECT_EQ(mLog.Matching("We cannot have CC and RPN/NRPN assigned to the same param").size(),
              1u);
    EXPECT_EQ(mLog.Matching("is used internally for playlist/song selection").size(), 1u);
    EXPECT_EQ(mLog.Matching(" Unknown takeover mode : Hook").size(), 1u);

    const std::string other =
        Write("other.xml", R"(<rootnode><midiconfig name="Other"/></rootnode>)");
    EXPECT_FALSE(mManager.LoadMIDIConfigs(other, true));
    EXPECT_EQ(
        mLog.Matching(
                "The factory midi config Other is not recognized as one of the expected layout")
            .size(),
        1u);
    EXPECT_EQ(mLog.Matching("Failed to load factory MIDI Config on file " + other).size(), 1u);
}

TEST_F(MidiConfigFilesTest, MalformedFilesAreLoggedAndLoseNothing)
{
    // Loaded first, so that there is a configuration and a selection that the broken files could
    // damage.
    const std::string user = Write("tmp/plugin.prefmidi.xml", R"(<rootnode>
  <defaultmidiconfig name="Live" factory="0"/>
  <midiconfig name="Live"><assignment controller="20" channel="0" paramid="9"/></midiconfig>
</rootnode>)");
    ASSERT_TRUE(mManager.LoadMIDIConfigs(user, false));
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Live");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(mManager.GetDefaultConfigId(), (MidiConfigId{"Live", false}));

    // In the last entry "X" itself is well formed and the fault comes after it. It must still not
    // appear, so a file is taken over completely or not at all.
    const std::vector<std::pair<const char*, std::string>> broken = {
        {"not xml", "<rootnode><midiconfig name=\"X\">"},
        {"no rootnode", "<other/>"},
        {"bad onlyifchanged",
         R"(<rootnode><midiconfig name="X"><assignment controller="1" channel="0" paramid="1" onlyifchanged="yes"/></midiconfig></rootnode>)"},
        {"include without file", R"(<rootnode><midiconfig name="X"/><include/></rootnode>)"},
    };
    for (const auto& [name, text] : broken)
    {
        SCOPED_TRACE(name);
        const std::string path = Write(std::string("broken/") + name + ".xml", text);
        EXPECT_FALSE(mManager.LoadMIDIConfigs(path, false));
        // The log has to name the path, so that a user can tell which file was refused.
        EXPECT_FALSE(mLog.Matching(path).empty());
        EXPECT_FALSE(mManager.MidiConfigExists({"X", false}));
        EXPECT_EQ(mManager.GetMidiConfig({"Live", false}).GetMidiCCParamId(20, 0), 9);
        EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Live");
    }
    EXPECT_EQ(ReadText(user).find("paramid=\"9\"") != std::string::npos, true);
}

TEST_F(MidiConfigFilesTest, CurrentConfigurationXmlRoundTrip)
{
    MidiAssignmentConfig mine = MakeConfig("Mine", false, {{7, 0, 3}, {129, 15, 4}});
    // 0.25 is stored as 32/127 and written as 0.251969. The maximum of 1 is the default, so the
    // text contains no max attribute.
    mine.SetMidiCCRange(7, 0, 0.25f, 1.0f);
    mine.SetMidiCCRelative(129, 15, 1);
    mManager.StoreMidiConfig({"Mine", false}, mine, false);
    mManager.SetCurrentMidiConfigName({"Mine", false});
    const std::string text = mManager.GetCurrentMidiConfigAsXml();
    EXPECT_NE(text.find("min=\"0.251969\""), std::string::npos) << text; // 32/127
    EXPECT_EQ(text.find("max="), std::string::npos) << text;

    // A manager that holds the same configuration selects it by name, unmodified.
    MidiConfigManager same;
    // The name alone isn't enough to count as unmodified: this manager also holds the same
    // bindings as the text.
    same.StoreMidiConfig({"Mine", false}, mine, false);
    ASSERT_TRUE(same.SetCurrentMidiConfigFromXml(text));
    EXPECT_EQ(same.GetCurrentMidiConfigName(), "Mine");
    EXPECT_FALSE(same.GetCurrentMidiConfig(false).mModified);

    // Another becomes a modified user configuration with the same bindings.
    MidiConfigManager fresh;
    // Nothing is stored in this manager, so the text is the only source of the bindings, and the
    // result counts as modified until it is stored.
    ASSERT_TRUE(fresh.SetCurrentMidiConfigFromXml(text));
    const MidiAssignmentConfig& restored = fresh.GetCurrentMidiConfig(false);
    EXPECT_EQ(fresh.GetCurrentMidiConfigName(), "Mine");
    EXPECT_TRUE(restored.mModified);
    EXPECT_EQ(restored.GetMidiCCParamId(7, 0), 3);
    EXPECT_FLOAT_EQ(restored.GetMidiCCMin(7, 0), 32.0f / 127.0f);
    EXPECT_EQ(restored.GetMidiCCParamId(129, 15), 4);
    EXPECT_TRUE(restored.IsMidiCCRelative(129, 15));

    // Both the cut-off text and the one without a configuration are refused, and the working
    // configuration from before stays in place.
    EXPECT_FALSE(fresh.SetCurrentMidiConfigFromXml("<rootnode><midi"));
    EXPECT_FALSE(fresh.SetCurrentMidiConfigFromXml("<rootnode/>"));
    EXPECT_EQ(fresh.GetCurrentMidiConfig(false).GetMidiCCParamId(7, 0), 3);
}

// A name selected with nothing of that name in the list (the controller's name, in a product
// without a factory file) is the name the state carries; a new instance that shows the same
// keeps its unmodified working copy, one given an edit shows it as modified.
TEST_F(MidiConfigFilesTest, AStateOfANameOutsideTheListComesBackUnderThatName)
{
    // Each call gives a new manager with the name selected and nothing stored, so the managers
    // below have only the XML text in common.
    const auto instance = []
    {
        auto manager = std::make_unique<MidiConfigManager>();
        manager->SetCurrentMidiConfigName({"Generic MIDI Controller", false});
        return manager;
    };
    const auto saving = instance();
    const std::string untouched = saving->GetCurrentMidiConfigAsXml();
    EXPECT_NE(untouched.find("name=\"Generic MIDI Controller\""), std::string::npos) << untouched;

    const auto restored = instance();
    ASSERT_TRUE(restored->SetCurrentMidiConfigFromXml(untouched));
    EXPECT_EQ(Talvesk::JuceTalveskLib::MidiConfigLabel(*restored), "Generic MIDI Controller");

    // The assignment on the next line goes straight into the working configuration, past the
    // manager, so the modified mark is set separately.
    saving->MarkCurrentMidiConfigModified(false);
    saving->GetCurrentMidiConfig(false).AssignMidiCC(20, 0, 9, false, false);
    const auto edited = instance();
    ASSERT_TRUE(edited->SetCurrentMidiConfigFromXml(saving->GetCurrentMidiConfigAsXml()));
    // The star at the end of the label marks a modified configuration; the untouched state above
    // came back without it.
    EXPECT_EQ(Talvesk::JuceTalveskLib::MidiConfigLabel(*edited), "Generic MIDI Controller*");
    EXPECT_EQ(edited->GetCurrentMidiConfig(false).GetMidiCCParamId(20, 0), 9);
}

TEST_F(MidiConfigFilesTest, SavedUserFileHoldsUserConfigurationsOnlyAndReadsBack)
{
    // Stored only to be missing from the saved text.
    mManager.StoreMidiConfig({"Generic", true}, MakeConfig("Generic", true, {{1, 0, 1}}), false);
    MidiAssignmentConfig mine = MakeConfig("Mine", false, {{2, 3, 5}});
    mine.SetMidiCCRange(2, 3, 0.25f, 0.5f);
    mManager.StoreMidiConfig({"Mine", false}, mine, false);
    const std::string path = mManager.GetUserMidiConfigFilePath();
    ASSERT_TRUE(mManager.SaveMIDIConfigs(path, false));
    const std::string text = ReadText(path);
    EXPECT_EQ(text.find("Generic"), std::string::npos);
    // 0.5 is rounded to 64 steps, and 64/127 is written as 0.503937.
    EXPECT_NE(text.find("max=\"0.503937\""), std::string::npos) << text;

    MidiConfigManager reader;
    // This folder contains no factory file, so the reader can get "Mine" only from the user file.
    reader.SetResourcesFolder((mDir.Path() / "bundle" / "Resources").string());
    reader.SetUserFolder(MidiConfigManager::UserMidiConfigFolder(mDir.Path().string(), "Kv"));
    EXPECT_EQ(reader.GetUserMidiConfigFilePath(),
              mDir.Path().string() + "/Talvesk/Kv/tmp/plugin.prefmidi.xml");
    // Writes the same configuration to the place where the reader will look for it.
    ASSERT_TRUE(mManager.SaveMIDIConfigs(reader.GetUserMidiConfigFilePath(), false));
    ASSERT_TRUE(reader.LoadAllMIDIConfigs(true)); // no factory file: not an error
    EXPECT_EQ(reader.GetMidiConfig({"Mine", false}).GetMidiCCParamId(2, 3), 5);
    // The minimum is still the 32 steps set at the start: writing it with six decimals and reading
    // it back doesn't move it to another step.
    EXPECT_FLOAT_EQ(reader.GetMidiConfig({"Mine", false}).GetMidiCCMin(2, 3), 32.0f / 127.0f);
}

TEST_F(MidiConfigFilesTest, UserControllerFileOnlyChangesEditableControls)
{
    // Only controller 20 is marked editable, while the user's file below tries to change 20 and
    // 21.
    const std::string layout = Write("resources/controllers/controllers.prefmidi.xml", R"(<rootnode>
  <defaultmidiconfig name="Wistral"/>
  <midiconfig name="Wistral" readonly="1">
    <assignment controller="20" channel="0" paramid="100" editable="1"/>
    <assignment controller="21" channel="0" paramid="101"/>
  </midiconfig>
</rootnode>)");
    const std::string edits = Write("tmp/controllers.prefmidi.xml", R"(<rootnode>
  <midiconfig name="Wistral">
    <assignment controller="20" channel="0" paramid="300"/>
    <assignment controller="21" channel="0" paramid="301"/>
  </midiconfig>
</rootnode>)");
    // The layout has to be there before the edits: its editable marks decide which of them are
    // taken, and its defaultmidiconfig selects "Wistral".
    ASSERT_TRUE(mManager.LoadFallbackMIDIConfigs(layout, {}, false));
    ASSERT_TRUE(mManager.LoadFallbackMIDIConfigs(edits, {}, true));
    EXPECT_EQ(mManager.GetCurrentFallbackMidiConfigName(), "Wistral");
    EXPECT_EQ(mManager.GetCurrentMidiConfig(true).GetMidiCCParamId(20, 0), 300);
    // Controller 21 isn't editable, so the user's 301 is passed over and the layout's 101 stays.
    EXPECT_EQ(mManager.GetCurrentMidiConfig(true).GetMidiCCParamId(21, 0), 101);
    // The user's file says nothing about readonly, and applying it leaves the layout's flag as it
    // was.
    EXPECT_TRUE(mManager.GetCurrentMidiConfig(true).mReadOnly);
}
} // namespace
