#pragma once
// Computer keys as notes in the standalone application of an instrument: the home row and the
// row above it play one octave from C3 (A plays 48), Z and X move the octave (-3 to 2). Keys
// are known by their set-1 scan codes. A note whose key-up went elsewhere (a modal window, a
// popup menu) is released by the focus listener and the 50 ms timer.
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

namespace Talvesk::WrapperLib
{
class IComputerKeyboardHost
{
public:
    virtual ~IComputerKeyboardHost() = default;
    virtual void PlayKeyboardNote(int32_t inNote, bool inOn, bool inForce) = 0;
};

class ComputerKeyboard : private juce::Timer
{
public:
    using ModifierSource = std::function<juce::ModifierKeys()>;
    using KeyDownQuery = std::function<bool(int inKeyCode)>;

    static constexpr int kOctaveDownScanCode = 44; // Z
    static constexpr int kOctaveUpScanCode = 45;   // X
    static constexpr int kMinOctave = -3;
    static constexpr int kMaxOctave = 2;

    // inEnabled: the standalone application; inInstrument: the product is an instrument.
    ComputerKeyboard(IComputerKeyboardHost& inHost, bool inEnabled, bool inInstrument);
    ~ComputerKeyboard() override;
    ComputerKeyboard(const ComputerKeyboard&) = delete;
    ComputerKeyboard& operator=(const ComputerKeyboard&) = delete;

    // Enabled, an instrument and no shift, control or alt held.
    bool IsActive() const;
    // A key press: true when the keyboard consumed it.
    bool HandleKey(int inScanCode, int inKeyCode);
    // Stops the notes whose keys are no longer down.
    void ReleaseUnheldKeys();
    void ReleaseAllNotes();
    // The view's key-state change: a key that went up releases the notes no longer held.
    // Never consumes the change.
    bool KeyStateChanged(bool inIsKeyDown);
    int GetOctaveOffset() const { return mOctaveOffset; }

    // Seams of the toolkit's modifier and key-state queries.
    void SetModifierSource(ModifierSource inSource) { mModifiers = std::move(inSource); }
    void SetKeyDownQuery(KeyDownQuery inQuery) { mKeyDown = std::move(inQuery); }

private:
    struct Key
    {
        int mScanCode;
        int mNote;
        bool mPressed = false;
        int mKeyCode = -1;
        int mPlayedNote = -1;
    };
    class GlobalMouseHandler : public juce::FocusChangeListener
    {
    public:
        explicit GlobalMouseHandler(ComputerKeyboard& inKeyboard) : mKeyboard(inKeyboard) {}
        void globalFocusChanged(juce::Component* inFocused) override;

    private:
        ComputerKeyboard& mKeyboard;
    };

    void timerCallback() override;
    void Stop(Key& ioKey);

    IComputerKeyboardHost& mHost;
    int mOctaveOffset = 0;
    std::array<Key, 15> mKeys;
    bool mEnabled;
    bool mInstrument;
    GlobalMouseHandler mFocusHandler{*this};
    ModifierSource mModifiers;
    KeyDownQuery mKeyDown;
};
} // namespace Talvesk::WrapperLib
