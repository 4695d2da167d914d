#pragma once
// The editor's key shortcuts, tested in a fixed order (the first match decides): browser
// shortcuts, log activation, developer reload and debug window, Escape, undo and redo in the
// standalone application, the computer keyboard, zoom. What each shortcut acts on sits behind
// IEditorShortcutTarget. An error from an action ends at this boundary: logged, key consumed.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Talvesk::WrapperLib
{
class ComputerKeyboard;

struct EditorKey
{
    int mKeyCode = 0;
    int mScanCode = -1; // -1 when unknown
    juce::ModifierKeys mModifiers;
    juce::juce_wchar mCharacter = 0;
};

// A toolkit key press with its set-1 scan code (through the X keyboard map).
EditorKey MakeEditorKey(const juce::KeyPress& inKey);

class IEditorShortcutTarget
{
public:
    virtual ~IEditorShortcutTarget() = default;
    virtual bool HasBuilder() const = 0;
    virtual bool IsEffectProduct() const = 0;
    virtual bool IsStandalone() const = 0;
    virtual bool IsDebugModeEnabled() const = 0;
    // Throws std::runtime_error when the preset browser controller does not exist yet.
    virtual void RequireBrowserController() = 0;
    virtual void FocusBrowserSearch() = 0;
    virtual void ShowLikedSounds() = 0;
    virtual void ShowTag(int32_t inIndex) = 0;
    virtual void SaveCurrentPreset(bool inShift) = 0;
    virtual void ActivateLogs() = 0;
    // Copies the description files over, emits "GuiWillRebuild", starts the rebuild timer.
    virtual void StartDeveloperReload() = 0;
    virtual void ToggleDebugWindow(bool inControl) = 0;
    virtual void CloseSoundStore() = 0;
    virtual void EmitEscape() = 0;
    // The undo history.
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual int32_t GetCurrentChangeIndex() const = 0;
    virtual std::string GetChangeName(int32_t inIndex) const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Shows a short message in the GUI's message component (when it has one).
    virtual void ShowToast(const std::string& inText) = 0;
    virtual void Zoom(bool inIn) = 0;
    virtual ComputerKeyboard* GetComputerKeyboard() = 0;
};

// The toast after an undo or a redo: a quotation mark, the change's name (cut to 147 bytes and
// "..." when the quoted text passes 150, never inside a UTF-8 character), and the closing text.
std::string MakeUndoToastText(const std::string& inChangeName, bool inUndone);

// True when the key was consumed.
bool HandleEditorShortcut(IEditorShortcutTarget& ioTarget, const EditorKey& inKey);
} // namespace Talvesk::WrapperLib
