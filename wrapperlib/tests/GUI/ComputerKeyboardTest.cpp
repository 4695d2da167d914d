/*
 * Checks how computer key presses become notes, using a host that records each note as text and a
 * keyboard whose modifiers and held keys are set by the test. Press marks a key as held and sends
 * it in, and the tests then compare the recorded events in order. They cover the octave offset and
 * its limits, auto-repeat, the release of keys that went up, the effect of modifiers, and the
 * timer that releases keys while a window is modal.
 */
#include "wrapperlib/src/GUI/ComputerKeyboard.h"

#include "testsupport/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
// Scan codes, the first argument of HandleKey. With no octave offset kA plays note 48 and kK note
// 60; kZ moves the offset one octave down and kX one up.
constexpr int kA = 30;
constexpr int kK = 37;
constexpr int kZ = 44;
constexpr int kX = 45;

class NoteRecorder : public IComputerKeyboardHost
{
public:
    void PlayKeyboardNote(int32_t inNote, bool inOn, bool inForce) override
    {
        mEvents.push_back((inOn ? "on " : "off ") + std::to_string(inNote) +
                          (inForce ? " forced" : ""));
    }
    std::vector<std::string> mEvents;
};

// Both callbacks read members of the fixture, so a test changes mModifiers or mDown and the
// keyboard sees it at its next query. mKeyboard is declared last so that it is destroyed before
// the host and the state it refers to.
class ComputerKeyboardTest : public ::testing::Test
{
protected:
    ComputerKeyboardTest()
    {
        mKeyboard.SetModifierSource([this] { return mModifiers; });
        mKeyboard.SetKeyDownQuery([this](int inKeyCode) { return mDown.count(inKeyCode) != 0; });
    }
    // A press of the key whose scan code is inScanCode (its key code is the scan code + 1000).
    bool Press(int inScanCode)
    {
        mDown.insert(inScanCode + 1000);
        return mKeyboard.HandleKey(inScanCode, inScanCode + 1000);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    NoteRecorder mHost;
    juce::ModifierKeys mModifiers;
    std::set<int> mDown;
    ComputerKeyboard mKeyboard{mHost, true, true};
};
} // namespace

TEST_F(ComputerKeyboardTest, NotesFollowTheOctaveOffsetWithinItsLimits)
{
    struct Case
    {
        std::vector<int> mOctaveKeys;
        int mNoteOfA;
    };
    // The expected note is 48 + 12 * offset: +2 gives 72 and -3 gives 12.
    const Case cases[] = {
        {{}, 48},
        {{kX}, 60},
        {{kX, kX, kX}, 72},          // the offset stops at +2
        {{kZ, kZ, kZ, kZ, kZ}, 12},  // and at -3
        {{kZ, kX}, 48},
    };
    for (const Case& c : cases)
    {
        // The offset carries over from the case before, so it is stepped back to 0 first.
        SCOPED_TRACE(c.mNoteOfA);
        while (mKeyboard.GetOctaveOffset() != 0)
            mKeyboard.HandleKey(mKeyboard.GetOctaveOffset() > 0 ? kZ : kX, 0);
        for (int key : c.mOctaveKeys)
            mKeyboard.HandleKey(key, 0);
        mHost.mEvents.clear();
        mDown.clear();
        EXPECT_TRUE(Press(kA));
        EXPECT_EQ(mHost.mEvents, (std::vector<std::string>{"on " + std::to_string(c.mNoteOfA)}));
        // Lets the key go before the next case, where a key still held would count as a repeat.
        // The note-off this records is dropped by the clear in the next round.
        mDown.clear();
        mKeyboard.ReleaseUnheldKeys();
    }
}

TEST_F(ComputerKeyboardTest, OctaveKeysAtTheLimitAreNotConsumed)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(mKeyboard.HandleKey(kZ, 0));
    EXPECT_FALSE(mKeyboard.HandleKey(kZ, 0));
    EXPECT_EQ(mKeyboard.GetOctaveOffset(), -3);
    // The key code 'A' does not stand in for the scan code: the press is refused although kA would
    // play.
    EXPECT_FALSE(mKeyboard.HandleKey(-1, 'A')); // unknown scan code
    EXPECT_FALSE(mKeyboard.HandleKey(2, '1'));  // not in the table
}

TEST_F(ComputerKeyboardTest, RepeatStartsNoSecondNoteAndOctaveChangeReleasesHeldNotes)
{
    EXPECT_TRUE(Press(kA));
    EXPECT_TRUE(Press(kA)); // auto-repeat: consumed, nothing played
    EXPECT_TRUE(Press(kK));
    EXPECT_EQ(mHost.mEvents, (std::vector<std::string>{"on 48", "on 60"}));
    mHost.mEvents.clear();
    EXPECT_TRUE(mKeyboard.HandleKey(kX, 0));
    // The releases carry the notes that were started, 48 and 60, not the 60 and 72 these keys
    // would give after the octave change.
    EXPECT_EQ(mHost.mEvents, (std::vector<std::string>{"off 48 forced", "off 60 forced"}));
}

TEST_F(ComputerKeyboardTest, ReleaseUnheldKeysStopsOnlyKeysThatWentUp)
{
    Press(kA);
    Press(kK);
    mHost.mEvents.clear();
    mDown.erase(kA + 1000);
    EXPECT_FALSE(mKeyboard.KeyStateChanged(true)); // a key went down: nothing released
    EXPECT_TRUE(mHost.mEvents.empty());
    // Returns false even though it releases a note. The key of note 60 is still in mDown, so that
    // note goes on.
    EXPECT_FALSE(mKeyboard.KeyStateChanged(false));
    EXPECT_EQ(mHost.mEvents, (std::vector<std::string>{"off 48 forced"}));
}

TEST_F(ComputerKeyboardTest, ModifiersDisableTheKeyboardAndHoldNotesUntilLetGo)
{
    Press(kA);
    mHost.mEvents.clear();
    for (const auto modifier : {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                                juce::ModifierKeys::altModifier})
    {
        mModifiers = juce::ModifierKeys(modifier);
        EXPECT_FALSE(mKeyboard.IsActive());
        EXPECT_FALSE(Press(kK));
        // While a modifier is held even ReleaseAllNotes leaves the sounding note alone; the call
        // after the modifiers are cleared stops it. The refused kK presses never started note 60,
        // so just 48 is released.
        mKeyboard.ReleaseAllNotes();
        EXPECT_TRUE(mHost.mEvents.empty());
    }
    mModifiers = juce::ModifierKeys();
    mKeyboard.ReleaseAllNotes();
    EXPECT_EQ(mHost.mEvents, (std::vector<std::string>{"off 48 forced"}));
}

TEST(ComputerKeyboard, InactiveOutsideTheStandaloneApplicationOfAnInstrument)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    NoteRecorder host;
    for (const auto& [enabled, instrument] : {std::pair{false, true}, std::pair{true, false}})
    {
        ComputerKeyboard keyboard(host, enabled, instrument);
        // No modifier is reported, so the inactivity can come only from the two constructor flags.
        keyboard.SetModifierSource([] { return juce::ModifierKeys(); });
        EXPECT_FALSE(keyboard.IsActive());
        EXPECT_FALSE(keyboard.HandleKey(kA, 'A'));
    }
    EXPECT_TRUE(host.mEvents.empty());
}
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
TEST_F(ComputerKeyboardTest, AModalWindowLetsTheTimerReleaseKeysThatWentUp)
{
    Press(kA);
    // KeyStateChanged is not called after this, so the keyboard has to find out by asking the key
    // query itself.
    mDown.clear(); // the key-up went to another window
    ::Talvesk::Test::PumpMessages(200);
    EXPECT_EQ(mHost.mEvents, (std::vector<std::string>{"on 48"})); // nothing modal: kept

    juce::Component modal;
    modal.enterModalState(false);
    // The release timer fires when the loop gets to it; the deadline only guards a hang.
    ::Talvesk::Test::PumpUntil([this] { return mHost.mEvents.size() >= 2; });
    modal.exitModalState(0);
    EXPECT_EQ(mHost.mEvents, (std::vector<std::string>{"on 48", "off 48 forced"}));
}
} // namespace Talvesk::WrapperLib
