/*
 * Feeds keys to HandleEditorShortcut with a fake target and checks two results: whether the key
 * was consumed, and which actions the target recorded. The two are independent, as a key can be
 * consumed without causing an action. One test runs a table of keys and target states, another
 * adds a computer keyboard that turns scan codes into notes. The last checks the undo toast's text
 * and its length limit in bytes.
 */
#include "wrapperlib/src/GUI/EditorShortcuts.h"

#include "testsupport/wrapper/FakeEditorShortcutTarget.h"
#include "wrapperlib/src/GUI/ComputerKeyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;
constexpr int kAlt = juce::ModifierKeys::altModifier;

// Takes the scan code last, unlike EditorKey, so that table rows can leave it out. The default of
// -1 stands for a key without a scan code.
EditorKey Key(int inCode, int inModifiers, juce::juce_wchar inCharacter = 0, int inScanCode = -1)
{
    return EditorKey{inCode, inScanCode, juce::ModifierKeys(inModifiers), inCharacter};
}

struct ShortcutCase
{
    // Shown by SCOPED_TRACE, so a failing row can be found in the table.
    const char* mName;
    EditorKey mKey;
    // Runs on a freshly built target before the key is handled; None leaves the defaults.
    std::function<void(::Talvesk::Test::FakeEditorShortcutTarget&)> mSetUp;
    bool mConsumed;
    // The complete list in call order: an action too many fails the row as much as a missing one.
    std::vector<std::string> mActions;
};

void None(::Talvesk::Test::FakeEditorShortcutTarget&) {}
} // namespace

TEST(EditorShortcuts, FirstMatchDecidesInTheFixedOrder)
{
    const auto noBuilder = [](::Talvesk::Test::FakeEditorShortcutTarget& t) { t.mHasBuilder = false; };
    const auto noBrowser = [](::Talvesk::Test::FakeEditorShortcutTarget& t) { t.mHasBrowser = false; };
    const auto effect = [](::Talvesk::Test::FakeEditorShortcutTarget& t) { t.mEffect = true; };
    const auto debug = [](::Talvesk::Test::FakeEditorShortcutTarget& t) { t.mDebugMode = true; };
    // mIndex is the change undo takes back, and redo applies the one after it. With index 0, undo
    // names "Cutoff" and redo names "Resonance".
    const auto undoable = [](::Talvesk::Test::FakeEditorShortcutTarget& t)
    {
        t.mStandalone = true;
        t.mCanUndo = t.mCanRedo = true;
        t.mIndex = 0;
        t.mChanges = {"Cutoff", "Resonance"};
    };
    // Has changes to undo but leaves mStandalone at its default, so Ctrl+Z is not consumed and
    // stays available to the host.
    const auto pluginHost = [](::Talvesk::Test::FakeEditorShortcutTarget& t)
    {
        t.mCanUndo = t.mCanRedo = true;
        t.mChanges = {"Cutoff", "Resonance"};
    };
    // Several rows differ in one detail only. Search, tag and browser keys are consumed even when
    // the target lacks the builder or browser to act on, whereas Shift+R without a builder is
    // passed on. Tags count from zero, so digit 3 gives "tag 2", and 0 is no tag. Search accepts
    // 'F' and 'f', but undo takes only 'Z'. Modifiers must match exactly: Ctrl+Shift+F and
    // Ctrl+Alt+minus find nothing. Escape stores first, and skips that step without a builder.
    const ShortcutCase cases[] = {
        {"ctrl f", Key('F', kCtrl), None, true, {"search"}},
        {"ctrl f lower", Key('f', kCtrl), None, true, {"search"}},
        {"ctrl f no builder", Key('F', kCtrl), noBuilder, true, {}},
        {"ctrl shift f is no shortcut", Key('F', kCtrl | kShift), None, false, {}},
        {"ctrl alt l", Key('L', kCtrl | kAlt), None, true, {"liked"}},
        {"ctrl alt l effect", Key('L', kCtrl | kAlt), effect, true, {}},
        {"ctrl alt l without browser is caught", Key('l', kCtrl | kAlt), noBrowser, true, {}},
        {"alt l", Key('L', kAlt), None, true, {"logs"}},
        {"ctrl alt 3", Key('3', kCtrl | kAlt), None, true, {"tag 2"}},
        {"ctrl alt keypad 9", Key(0x10069, kCtrl | kAlt), None, true, {"tag 8"}},
        {"ctrl alt 0 is no tag", Key('0', kCtrl | kAlt), None, false, {}},
        {"ctrl alt s", Key('S', kCtrl | kAlt), None, true, {"save"}},
        {"ctrl alt shift s", Key('s', kCtrl | kAlt | kShift), None, true, {"save shift"}},
        {"shift r off", Key('R', kShift), None, false, {}},
        {"shift r debug", Key('R', kShift), debug, true, {"reload"}},
        {"shift r debug no builder",
         Key('r', kShift),
         [](::Talvesk::Test::FakeEditorShortcutTarget& t)
         {
             // Debug mode is on here, so the missing builder alone makes the key go unconsumed.
             t.mDebugMode = true;
             t.mHasBuilder = false;
         },
         false,
         {}},
        {"shift d off", Key('D', kShift), None, false, {}},
        {"ctrl shift d debug", Key('d', kShift | kCtrl), debug, true, {"debug ctrl"}},
        {"escape", Key(27, 0, 27), None, true, {"store", "escape"}},
        {"escape no builder", Key(27, 0, 0), noBuilder, true, {"escape"}},
        {"shift escape", Key(27, kShift, 27), None, false, {}},
        {"ctrl z in a plug-in host", Key('Z', kCtrl), pluginHost, false, {}},
        {"ctrl z", Key('Z', kCtrl), undoable, true, {"toast \"Cutoff\" Undone !", "undo"}},
        {"ctrl z lower", Key('z', kCtrl), undoable, false, {}},
        {"ctrl y", Key('Y', kCtrl), undoable, true, {"toast \"Resonance\" Redone !", "redo"}},
        {"ctrl shift z", Key('Z', kCtrl | kShift), undoable, true,
         {"toast \"Resonance\" Redone !", "redo"}},
        {"ctrl plus", Key('+', kCtrl), None, true, {"zoom in"}},
        {"ctrl keypad plus", Key(0x1006b, kCtrl), None, true, {"zoom in"}},
        {"ctrl shift equals", Key('=', kCtrl | kShift), None, true, {"zoom in"}},
        {"ctrl equals", Key('=', kCtrl), None, false, {}},
        {"ctrl minus", Key('-', kCtrl), None, true, {"zoom out"}},
        {"ctrl alt minus", Key(0x1006d, kCtrl | kAlt), None, false, {}},
        {"plain letter", Key('Q', 0), None, false, {}},
    };
    for (const ShortcutCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ::Talvesk::Test::FakeEditorShortcutTarget target;
        // The state has to be in place before the key arrives, as the shortcut is decided from it
        // during the call.
        c.mSetUp(target);
        EXPECT_EQ(HandleEditorShortcut(target, c.mKey), c.mConsumed);
        EXPECT_EQ(target.mActions, c.mActions);
    }
}

TEST(EditorShortcuts, ComputerKeysComeAfterUndoAndBeforeZoom)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    // Keeps note-ons only, so releases, whenever they come, cannot disturb the expected list.
    struct Notes : IComputerKeyboardHost
    {
        void PlayKeyboardNote(int32_t inNote, bool inOn, bool) override
        {
            if (inOn)
                mNotes.push_back(inNote);
        }
        std::vector<int32_t> mNotes;
    } notes;
    ComputerKeyboard keyboard(notes, true, true);
    // Answers "no modifiers" whatever is held on the real keyboard, which keeps the result
    // repeatable.
    keyboard.SetModifierSource([] { return juce::ModifierKeys(); });
    ::Talvesk::Test::FakeEditorShortcutTarget target;
    target.mKeyboard = &keyboard;
    // Scan code 30 plays note 48. The key counts as consumed although the target records no action
    // for it.
    EXPECT_TRUE(HandleEditorShortcut(target, Key('A', 0, 'a', 30)));
    EXPECT_TRUE(HandleEditorShortcut(target, Key(27, 0, 27, 1))); // Escape wins over its scan code
    EXPECT_EQ(notes.mNotes, (std::vector<int32_t>{48}));
    EXPECT_EQ(target.mActions, (std::vector<std::string>{"store", "escape"}));
}

TEST(EditorShortcuts, UndoToastCutsLongNamesOnCharacterBoundaries)
{
    EXPECT_EQ(MakeUndoToastText("Cutoff", true), "\"Cutoff\" Undone !");
    // The quoted text of a 149-byte name is 150 bytes: not cut.
    const std::string fits(149, 'a');
    EXPECT_EQ(MakeUndoToastText(fits, false), "\"" + fits + "\" Redone !");
    // The limit covers the opening quote and the name. Here they make 161 bytes, so 147 are kept,
    // the quote and 146 letters, and "..." brings the text back to 150. The closing quote is added
    // afterwards.
    const std::string longName(160, 'b');
    EXPECT_EQ(MakeUndoToastText(longName, true),
              "\"" + std::string(146, 'b') + "...\" Undone !");
    // A two-byte character across the 147-byte mark is dropped whole.
    const std::string accented = std::string(145, 'c') + "\xC3\xA9" + std::string(20, 'c');
    EXPECT_EQ(MakeUndoToastText(accented, true),
              "\"" + std::string(145, 'c') + "...\" Undone !");
}
} // namespace Talvesk::WrapperLib
