/*
 * Turns a key press into at most one editor action by testing the combinations from top to bottom.
 * A test that matches usually returns at once, so a narrower combination has to stand above a
 * wider one that would also accept it. Undo, redo and the computer keyboard let the key go on to
 * later tests when they cannot use it. The public entry point wraps the whole dispatch, so
 * exceptions derived from std::exception do not reach the caller.
 */
#include "wrapperlib/src/GUI/EditorShortcuts.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/GUI/ComputerKeyboard.h"
#include "wrapperlib/src/GUI/KeyScanCode.h"

#include <exception>

namespace Talvesk::WrapperLib
{
namespace
{
constexpr int kKeypadOne = 0x10061;
constexpr int kKeypadNine = 0x10069;
constexpr int kKeypadPlus = 0x1006b;
constexpr int kKeypadMinus = 0x1006d;
constexpr int kEscape = 27;

// Accepts both cases of a letter: for 'F' (70) the second test gives 70 - 65 + 97 = 102, which is
// 'f'.
bool IsLetter(int inKeyCode, char inUpper)
{
    return inKeyCode == inUpper || inKeyCode == inUpper - 'A' + 'a';
}

// The digit 1 to 9 of a main or keypad key; 0 for any other key.
int DigitOf(int inKeyCode)
{
    if (inKeyCode >= '1' && inKeyCode <= '9')
        return inKeyCode - '0';
    // The keypad codes are consecutive, so 0x10063 gives 0x10063 - 0x10061 + 1 = 3.
    if (inKeyCode >= kKeypadOne && inKeyCode <= kKeypadNine)
        return inKeyCode - kKeypadOne + 1;
    return 0;
}

bool Dispatch(IEditorShortcutTarget& ioTarget, const EditorKey& inKey)
{
    const juce::ModifierKeys& mods = inKey.mModifiers;
    // The raw flags also carry mouse buttons; masking them out keeps the exact comparisons below
    // true while a button is held.
    const int flags = mods.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
    const bool shift = mods.isShiftDown();
    const bool control = mods.isCtrlDown();
    const bool alt = mods.isAltDown();
    const bool onlyControl = flags == juce::ModifierKeys::ctrlModifier;
    const int code = inKey.mKeyCode;

    if (IsLetter(code, 'F') && onlyControl)
    {
        if (ioTarget.HasBuilder())
        {
            ioTarget.RequireBrowserController();
            ioTarget.FocusBrowserSearch();
        }
        return true;
    }
    // Has to come before the Alt+L test, which does not look at control and would activate the
    // logs instead. The key is consumed even without a builder, so it cannot fall through to that
    // test.
    if (IsLetter(code, 'L') && control && alt)
    {
        if (ioTarget.HasBuilder())
        {
            ioTarget.RequireBrowserController();
            if (!ioTarget.IsEffectProduct())
                ioTarget.ShowLikedSounds();
        }
        return true;
    }
    if (const int digit = DigitOf(code); digit != 0 && control && alt)
    {
        if (ioTarget.HasBuilder())
        {
            ioTarget.RequireBrowserController();
            // Tags are counted from 0, so key 1 shows tag 0 and key 9 shows tag 8.
            if (!ioTarget.IsEffectProduct())
                ioTarget.ShowTag(digit - 1);
        }
        return true;
    }
    if (IsLetter(code, 'S') && control && alt)
    {
        if (ioTarget.HasBuilder())
        {
            ioTarget.RequireBrowserController();
            ioTarget.SaveCurrentPreset(shift);
        }
        return true;
    }
    if (IsLetter(code, 'L') && alt)
    {
        ioTarget.ActivateLogs();
        return true;
    }
    if (IsLetter(code, 'R') && shift)
    {
        // Returning here ends the dispatch, so with the mode off this key reaches neither the
        // computer keyboard nor zoom.
        if (!ioTarget.HasBuilder() || !ioTarget.IsDebugModeEnabled())
            return false;
        ioTarget.StartDeveloperReload();
        return true;
    }
    if (IsLetter(code, 'D') && shift)
    {
        if (!ioTarget.IsDebugModeEnabled())
            return false;
        ioTarget.ToggleDebugWindow(control);
        return true;
    }
    if (code == kEscape && flags == 0 && (inKey.mCharacter == kEscape || inKey.mCharacter == 0))
    {
        if (ioTarget.HasBuilder())
            ioTarget.CloseSoundStore();
        ioTarget.EmitEscape();
        return true;
    }
    if (ioTarget.IsStandalone())
    {
        if (code == 'Z' && control && !shift && ioTarget.CanUndo())
        {
            // The name is fetched before Undo() runs, from the index that is current until then.
            // Redo names the change after it: with current index 4, it shows the name of change 5.
            const int32_t index = ioTarget.GetCurrentChangeIndex();
            ioTarget.ShowToast(MakeUndoToastText(ioTarget.GetChangeName(index), true));
            ioTarget.Undo();
            return true;
        }
        if (control && (code == 'Y' || (code == 'Z' && shift)) && ioTarget.CanRedo())
        {
            const int32_t index = ioTarget.GetCurrentChangeIndex() + 1;
            ioTarget.ShowToast(MakeUndoToastText(ioTarget.GetChangeName(index), false));
            ioTarget.Redo();
            return true;
        }
    }
    if (ComputerKeyboard* keyboard = ioTarget.GetComputerKeyboard();
        keyboard != nullptr && keyboard->HandleKey(inKey.mScanCode, code))
        return true;
    const bool controlShift =
        flags == (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    if (((code == '+' || code == kKeypadPlus) && onlyControl) || (code == '=' && controlShift))
    {
        ioTarget.Zoom(true);
        return true;
    }
    if ((code == '-' || code == kKeypadMinus) && onlyControl)
    {
        ioTarget.Zoom(false);
        return true;
    }
    return false;
}
} // namespace

EditorKey MakeEditorKey(const juce::KeyPress& inKey)
{
    return EditorKey{inKey.getKeyCode(), ScanCodeForKeyCode(inKey.getKeyCode()), inKey.getModifiers(),
                     inKey.getTextCharacter()};
}

std::string MakeUndoToastText(const std::string& inChangeName, bool inUndone)
{
    // The opening quotation mark counts towards the limit, the closing text does not. A name of
    // 149 bytes makes 150 and stays whole; one of 150 bytes makes 151 and is cut.
    std::string text = "\"" + inChangeName;
    if (text.size() > 150)
        text = JuceTalveskLib::TruncateUtf8(text, 147) + "...";
    return text + (inUndone ? "\" Undone !" : "\" Redone !");
}

bool HandleEditorShortcut(IEditorShortcutTarget& ioTarget, const EditorKey& inKey)
{
    try
    {
        return Dispatch(ioTarget, inKey);
    }
    catch (const std::exception& e)
    {
        TLOG("gui", eLogError, "Shortcut failed (key " << inKey.mKeyCode << "): " << e.what());
        // The key counts as consumed although its action failed, for instance when
        // RequireBrowserController() throws.
        return true;
    }
}
} // namespace Talvesk::WrapperLib
