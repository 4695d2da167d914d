#pragma once
// Keys a host offers the editor through IPlugView::onKeyDown, in the view's own codes (a
// character, a virtual key, modifier bits): while a text field of the editor is typed into, they
// are that field's. A host that offers its keys this way keeps the window system's focus for its
// own window; the editor's window takes it back for the field, which then shows its caret again
// and gets the keys that follow straight from the window system. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Talvesk::WrapperLib
{
// The virtual keys of the view's key calls that a text field uses, and its modifier bits.
namespace HostKeyCodes
{
inline constexpr int16_t kBack = 1;
inline constexpr int16_t kTab = 2;
inline constexpr int16_t kReturn = 4;
inline constexpr int16_t kEscape = 6;
inline constexpr int16_t kSpace = 7;
inline constexpr int16_t kEnd = 9;
inline constexpr int16_t kHome = 10;
inline constexpr int16_t kLeft = 11;
inline constexpr int16_t kUp = 12;
inline constexpr int16_t kRight = 13;
inline constexpr int16_t kDown = 14;
inline constexpr int16_t kPageUp = 15;
inline constexpr int16_t kPageDown = 16;
inline constexpr int16_t kEnter = 19;
inline constexpr int16_t kInsert = 21;
inline constexpr int16_t kDelete = 22;
inline constexpr int16_t kNumpad0 = 24;
inline constexpr int16_t kNumpad9 = 33;

inline constexpr int16_t kShiftBit = 1 << 0;
inline constexpr int16_t kAltBit = 1 << 1;
inline constexpr int16_t kCommandBit = 1 << 2; // the control key here
inline constexpr int16_t kControlBit = 1 << 3;
} // namespace HostKeyCodes

// The toolkit's key press for a host's key call; an invalid key press (key code 0) for a virtual
// key that no text field uses, or a call with neither character nor virtual key.
juce::KeyPress MakeHostKeyPress(char16_t inCharacter, int16_t inVirtualKey, int16_t inModifiers);

// A text field inside inView is typed into: it holds the keyboard focus, or held it when the
// window lost the window system's focus and takes it again with the window.
bool IsTypingInto(const juce::Component& inView);

// Gives inKey to the text field inside inView that is typed into, the window taking the window
// system's focus back for it first when needed; once the field is done (Return, Escape), the
// window that had the focus gets it back. True when the field used the key; false, with nothing
// done, when no field is typed into or the key is invalid.
bool OfferHostKey(juce::Component& inView, const juce::KeyPress& inKey);
} // namespace Talvesk::WrapperLib
