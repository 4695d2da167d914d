/*
 * Plays notes on the host from the computer's keys. HandleKey starts a note and marks its key as
 * pressed; the end of a note is found by asking whether marked keys are still down, on a key-up
 * report or on a timer tick while a modal component is open. An octave change or focus moving into
 * a popup menu ends the marked notes at once. Each ending goes through Stop, which clears the
 * mark.
 */
#include "wrapperlib/src/GUI/ComputerKeyboard.h"

namespace Talvesk::WrapperLib
{
ComputerKeyboard::ComputerKeyboard(IComputerKeyboardHost& inHost, bool inEnabled,
                                   bool inInstrument)
    : mHost(inHost),
      // A W S E D F T G Y H U J K O L on a QWERTY layout.
      mKeys{{{30, 48}, {17, 49}, {31, 50}, {18, 51}, {32, 52}, {33, 53}, {20, 54}, {34, 55},
             {21, 56}, {35, 57}, {22, 58}, {36, 59}, {37, 60}, {24, 61}, {38, 62}}},
      mEnabled(inEnabled),
      mInstrument(inInstrument),
      mModifiers([] { return juce::ModifierKeys::currentModifiers; }),
      mKeyDown([](int inKeyCode) { return juce::KeyPress::isKeyCurrentlyDown(inKeyCode); })
{
    // Both registrations refer to this object, so the destructor has to undo them.
    juce::Desktop::getInstance().addFocusChangeListener(&mFocusHandler);
    startTimer(50);
}

ComputerKeyboard::~ComputerKeyboard()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener(&mFocusHandler);
}

bool ComputerKeyboard::IsActive() const
{
    if (!mEnabled || !mInstrument)
        return false;
    const juce::ModifierKeys modifiers = mModifiers();
    return !modifiers.isShiftDown() && !modifiers.isCtrlDown() && !modifiers.isAltDown();
}

bool ComputerKeyboard::HandleKey(int inScanCode, int inKeyCode)
{
    // A scan code of -1 matches no key.
    if (inScanCode == -1 || !IsActive())
        return false;
    if (inScanCode == kOctaveDownScanCode && mOctaveOffset > kMinOctave)
    {
        // Held notes end before the shift, so none sounds on from the old octave.
        ReleaseAllNotes();
        --mOctaveOffset;
        return true;
    }
    if (inScanCode == kOctaveUpScanCode && mOctaveOffset < kMaxOctave)
    {
        ReleaseAllNotes();
        ++mOctaveOffset;
        return true;
    }
    for (Key& key : mKeys)
    {
        if (key.mScanCode != inScanCode)
            continue;
        // Auto-repeat of a held key starts no second note.
        if (key.mPressed)
            return true;
        key.mPressed = true;
        key.mKeyCode = inKeyCode;
        // The sounding note is stored so that Stop ends exactly this one. Scan code 30 has note
        // 48, so an offset of 1 plays 60.
        key.mPlayedNote = key.mNote + 12 * mOctaveOffset;
        mHost.PlayKeyboardNote(key.mPlayedNote, true, false);
        return true;
    }
    return false;
}

void ComputerKeyboard::Stop(Key& ioKey)
{
    ioKey.mPressed = false;
    mHost.PlayKeyboardNote(ioKey.mPlayedNote, false, true);
}

void ComputerKeyboard::ReleaseUnheldKeys()
{
    if (!IsActive())
        return;
    for (Key& key : mKeys)
        if (key.mPressed && !mKeyDown(key.mKeyCode))
            Stop(key);
}

void ComputerKeyboard::ReleaseAllNotes()
{
    if (!IsActive())
        return;
    for (Key& key : mKeys)
        if (key.mPressed)
            Stop(key);
}

bool ComputerKeyboard::KeyStateChanged(bool inIsKeyDown)
{
    if (!inIsKeyDown)
        ReleaseUnheldKeys();
    // False lets the key event travel on to other handlers.
    return false;
}

void ComputerKeyboard::timerCallback()
{
    // Key-up messages may go to a modal window instead of the editor.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        ReleaseUnheldKeys();
}

void ComputerKeyboard::GlobalMouseHandler::globalFocusChanged(juce::Component* inFocused)
{
    // The toolkit's popup menu windows carry the name "menu".
    for (juce::Component* component = inFocused; component != nullptr;
         component = component->getParentComponent())
        if (component->getName() == "menu" && component->isOnDesktop())
        {
            mKeyboard.ReleaseAllNotes();
            return;
        }
}
} // namespace Talvesk::WrapperLib
