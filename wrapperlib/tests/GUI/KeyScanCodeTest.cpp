#include "wrapperlib/src/GUI/KeyScanCode.h"

#include "wrapperlib/src/GUI/EditorShortcuts.h"

#include <gtest/gtest.h>

namespace Talvesk::WrapperLib
{
TEST(KeyScanCode, SetOneCodesThroughTheServersKeyboardMap)
{
    // The letters of the note table and the octave keys on the server's default map.
    struct Case
    {
        int mKeyCode;
        int mScanCode;
    };
    for (const Case& c : {Case{'A', 30}, Case{'a', 30}, Case{'W', 17}, Case{'K', 37}, Case{'L', 38},
                          Case{'Z', 44}, Case{'X', 45}, Case{'1', 2}})
        EXPECT_EQ(ScanCodeForKeyCode(c.mKeyCode), c.mScanCode) << static_cast<char>(c.mKeyCode);
    EXPECT_EQ(ScanCodeForKeyCode(0x10061), -1); // a keypad digit: no Latin-1 symbol

    const EditorKey key = MakeEditorKey(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 'a'));
    EXPECT_EQ(key.mScanCode, 30);
    EXPECT_EQ(key.mKeyCode, 'a');
    EXPECT_TRUE(key.mModifiers.isCtrlDown());
    EXPECT_EQ(key.mCharacter, static_cast<juce::juce_wchar>('a'));
}
} // namespace Talvesk::WrapperLib
