#include "wrapperlib/src/GUI/HostKeys.h"

#include "jucetalvesklib/src/widgets/TextBox.h"
#include "wrapperlib/src/VST3/EditorViewLinux.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace K = HostKeyCodes;
int KeyCodeOf(int16_t inVirtualKey)
{
    switch (inVirtualKey)
    {
    case K::kBack:
        return juce::KeyPress::backspaceKey;
    case K::kTab:
        return juce::KeyPress::tabKey;
    case K::kReturn:
    case K::kEnter:
        return juce::KeyPress::returnKey;
    case K::kEscape:
        return juce::KeyPress::escapeKey;
    case K::kSpace:
        return juce::KeyPress::spaceKey;
    case K::kEnd:
        return juce::KeyPress::endKey;
    case K::kHome:
        return juce::KeyPress::homeKey;
    case K::kLeft:
        return juce::KeyPress::leftKey;
    case K::kUp:
        return juce::KeyPress::upKey;
    case K::kRight:
        return juce::KeyPress::rightKey;
    case K::kDown:
        return juce::KeyPress::downKey;
    case K::kPageUp:
        return juce::KeyPress::pageUpKey;
    case K::kPageDown:
        return juce::KeyPress::pageDownKey;
    case K::kInsert:
        return juce::KeyPress::insertKey;
    case K::kDelete:
        return juce::KeyPress::deleteKey;
    default:
        if (inVirtualKey >= K::kNumpad0 && inVirtualKey <= K::kNumpad9)
            return '0' + (inVirtualKey - K::kNumpad0);
        return 0;
    }
}

// The window a field's window took the window system's focus from, kept on the view.
const juce::Identifier kFocusTakenFrom("kvFocusTakenFrom");

// The toolkit's editor that holds the keyboard focus inside inView and is typed into; null when
// none does. A text box's editor is typed into only while the box is (after Return it keeps the
// focus, and the keys are the host's again).
juce::TextEditor* FocusedField(const juce::Component& inView)
{
    auto* editor = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent());
    if (editor == nullptr || !inView.isParentOf(editor))
        return nullptr;
    auto* box = dynamic_cast<JuceTalveskLib::TextBox*>(editor->getParentComponent());
    if (box != nullptr && box != JuceTalveskLib::TextBox::FindTypedInto(inView))
        return nullptr;
    return editor;
}
} // namespace

juce::KeyPress MakeHostKeyPress(char16_t inCharacter, int16_t inVirtualKey, int16_t inModifiers)
{
    int flags = 0;
    if ((inModifiers & K::kShiftBit) != 0)
        flags |= juce::ModifierKeys::shiftModifier;
    if ((inModifiers & K::kAltBit) != 0)
        flags |= juce::ModifierKeys::altModifier;
    if ((inModifiers & (K::kCommandBit | K::kControlBit)) != 0)
        flags |= juce::ModifierKeys::ctrlModifier;
    const juce::ModifierKeys modifiers(flags);
    // With control or alt held a character is a shortcut, not text.
    const bool text = (flags & (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier)) == 0;
    if (inVirtualKey != 0)
    {
        const int code = KeyCodeOf(inVirtualKey);
        if (code == 0)
            return {};
        const juce::juce_wchar character =
            code == juce::KeyPress::spaceKey || (code >= '0' && code <= '9') ? static_cast<juce::juce_wchar>(code) : 0;
        return juce::KeyPress(code, modifiers, text ? character : 0);
    }
    // Characters below the blank are no text a field takes.
    if (inCharacter < u' ')
        return {};
    const auto character = static_cast<juce::juce_wchar>(inCharacter);
    return juce::KeyPress(static_cast<int>(character), modifiers, text ? character : 0);
}

bool IsTypingInto(const juce::Component& inView)
{
    return JuceTalveskLib::TextBox::FindTypedInto(inView) != nullptr ||
           FocusedField(inView) != nullptr;
}

bool OfferHostKey(juce::Component& inView, const juce::KeyPress& inKey)
{
    juce::ComponentPeer* peer = inView.getPeer();
    if (!inKey.isValid() || peer == nullptr)
        return false;
    if (FocusedField(inView) == nullptr)
    {
        JuceTalveskLib::TextBox* box = JuceTalveskLib::TextBox::FindTypedInto(inView);
        if (box == nullptr)
            return false;
        // The host holds the window system's focus: the field's window takes it back, and
        // gives it back once the field is done.
        const auto window = reinterpret_cast<uintptr_t>(peer->getNativeHandle());
        const uintptr_t holder = GetX11InputFocus();
        if (holder != 0 && !IsX11WindowWithin(holder, window))
            inView.getProperties().set(kFocusTakenFrom, static_cast<juce::int64>(holder));
        peer->grabFocus();
        box->TakeFocusBack();
        if (FocusedField(inView) == nullptr)
            return false;
    }
    // As the window system's keys go: the field's key listeners first, then the field.
    const bool used = peer->handleKeyPress(inKey);
    if (inView.getProperties().contains(kFocusTakenFrom))
    {
        // Return and Escape end the typing in the field's own time, after this key.
        juce::MessageManager::callAsync(
            [view = juce::Component::SafePointer<juce::Component>(&inView)]
            {
                if (view == nullptr || JuceTalveskLib::TextBox::FindTypedInto(*view) != nullptr)
                    return;
                const auto holder = static_cast<uintptr_t>(
                    static_cast<juce::int64>(view->getProperties()[kFocusTakenFrom]));
                view->getProperties().remove(kFocusTakenFrom);
                SetX11InputFocus(holder);
            });
    }
    return used;
}
} // namespace Talvesk::WrapperLib
