// The keys a host offers through the view's onKeyDown: its key codes as the toolkit's keys, and,
// embedded in a host window that takes the window system's focus back after a text field was
// clicked (as a host that offers its keys this way does), the keys reaching that field with its
// caret, the release answered, and the host's window getting the focus back once the field is
// done. Without a field typed into, the host keeps its keys.
#include "wrapperlib/src/GUI/HostKeys.h"

#include "jucetalvesklib/src/widgets/TextBox.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/wrapper/FakeEditorContent.h"
#include "wrapperlib/src/VST3/ZudadBaseView.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
// Xlib's event names would hide the toolkit's key press.
#undef KeyPress

#include <memory>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
namespace T = ::Talvesk::Test;
namespace K = HostKeyCodes;
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;

TEST(HostKeys, TheViewsKeyCodesBecomeTheToolkitsKeys)
{
    const juce::ModifierKeys none;
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    const struct
    {
        char16_t mCharacter;
        int16_t mVirtualKey;
        int16_t mModifiers;
        juce::KeyPress mExpected;
    } cases[] = {
        {u'p', 0, 0, juce::KeyPress('p', none, 'p')},
        {u'P', 0, K::kShiftBit, juce::KeyPress('P', shift, 'P')},
        {u'\u00e9', 0, 0, juce::KeyPress(0xe9, none, 0xe9)},
        // With control held a letter is a shortcut (select all), not text.
        {u'a', 0, K::kCommandBit, juce::KeyPress('a', ctrl, 0)},
        {u'a', 0, K::kControlBit, juce::KeyPress('a', ctrl, 0)},
        {0, K::kReturn, 0, juce::KeyPress(juce::KeyPress::returnKey)},
        {0, K::kEnter, 0, juce::KeyPress(juce::KeyPress::returnKey)},
        {0, K::kEscape, 0, juce::KeyPress(juce::KeyPress::escapeKey)},
        {0, K::kBack, 0, juce::KeyPress(juce::KeyPress::backspaceKey)},
        {0, K::kDelete, 0, juce::KeyPress(juce::KeyPress::deleteKey)},
        {0, K::kLeft, K::kShiftBit, juce::KeyPress(juce::KeyPress::leftKey, shift, 0)},
        {0, K::kHome, 0, juce::KeyPress(juce::KeyPress::homeKey)},
        {0, K::kSpace, 0, juce::KeyPress(juce::KeyPress::spaceKey, none, ' ')},
        {0, K::kNumpad0, 0, juce::KeyPress('0', none, '0')},
        {0, K::kNumpad9, 0, juce::KeyPress('9', none, '9')},
    };
    for (const auto& c : cases)
    {
        const juce::KeyPress key = MakeHostKeyPress(c.mCharacter, c.mVirtualKey, c.mModifiers);
        SCOPED_TRACE(c.mExpected.getTextDescription().toStdString());
        EXPECT_EQ(key.getKeyCode(), c.mExpected.getKeyCode());
        EXPECT_EQ(key.getModifiers(), c.mExpected.getModifiers());
        EXPECT_EQ(key.getTextCharacter(), c.mExpected.getTextCharacter());
    }
    // No key a field uses: a function key, a virtual key past the number pad, a control
    // character, nothing at all.
    for (const auto& [character, virtualKey] :
         std::vector<std::pair<char16_t, int16_t>>{{0, 37}, {0, 34}, {0, 99}, {0x1f, 0}, {0, 0}})
        EXPECT_FALSE(MakeHostKeyPress(character, virtualKey, 0).isValid())
            << static_cast<int>(character) << " " << virtualKey;
}

// The view's component holds one editable text field.
class FieldContent : public IEditorContent
{
public:
    FieldContent() : mField("field", Attributes())
    {
        mView.setSize(300, 100);
        mField.setBounds(10, 10, 200, 24);
        mView.addAndMakeVisible(mField);
        mField.UpdateAfterChildrenLoading();
    }
    ~FieldContent() override { mView.removeChildComponent(&mField); }
    static JuceTalveskLib::TextBoxAttributes Attributes()
    {
        JuceTalveskLib::TextBoxAttributes attributes;
        attributes.mEditable = true;
        return attributes;
    }
    juce::Component& GetViewComponent() override { return mView; }
    juce::Component* GetRoot() override { return nullptr; }

    juce::Component mView{"view"};
    JuceTalveskLib::TextBox mField;
};

// The host's window, which takes the window system's focus on its own connection.
class FocusingHostWindow
{
public:
    FocusingHostWindow() : mDisplay(XOpenDisplay(nullptr))
    {
        if (mDisplay == nullptr)
            return;
        mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 400, 200, 0, 0, 0);
        XMapWindow(mDisplay, mWindow);
        XSync(mDisplay, 0);
    }
    ~FocusingHostWindow()
    {
        if (mDisplay == nullptr)
            return;
        XDestroyWindow(mDisplay, mWindow);
        XCloseDisplay(mDisplay);
    }
    void TakeFocus()
    {
        XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
        XSync(mDisplay, 0);
    }
    ::Window Focus() const
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(mDisplay, &focus, &revert);
        return focus;
    }

    ::Display* mDisplay;
    ::Window mWindow = 0;
};

// Reads and moves the window system's focus: a server of its own (see cmake/xvfb/xvfb-exec.sh).
class HostKeysFocusTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
    T::ContentFactory<FieldContent> mFactory{[](ZudadBaseView&) { return std::make_unique<FieldContent>(); }};
};

TEST_F(HostKeysFocusTest, KeysTheHostOffersReachTheFieldBeingTypedInto)
{
    FocusingHostWindow host;
    ASSERT_NE(host.mDisplay, nullptr);
    auto view = Steinberg::owned(new ZudadBaseView(nullptr, mFactory));
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(host.mWindow)),
                             "X11EmbedWindowID"),
              Steinberg::kResultOk);
    FieldContent& content = *mFactory.mLast;
    JuceTalveskLib::TextBox& field = content.mField;
    T::PumpMessages(100);
    // No field typed into: the host keeps its keys.
    EXPECT_EQ(view->onKeyDown(u'x', 0, 0), kResultFalse);
    EXPECT_EQ(view->onKeyUp(u'x', 0, 0), kResultFalse);

    // The field is clicked, and the host takes the window system's focus back.
    T::MouseSynth(field).Click({20.0f, 10.0f});
    ASSERT_TRUE(field.GetEditor().hasKeyboardFocus(true));
    host.TakeFocus();
    // As the toolkit takes the focus away from the window when it hears of the change (it may
    // hear of it late, or not at all when the window had not yet heard that it had the focus).
    content.mView.getPeer()->handleFocusLoss();
    ASSERT_FALSE(field.GetEditor().hasKeyboardFocus(true));

    for (const char16_t c : std::u16string(u"pad"))
        EXPECT_EQ(view->onKeyDown(c, 0, 0), kResultTrue);
    EXPECT_EQ(view->onKeyUp(u'd', 0, 0), kResultTrue);
    EXPECT_EQ(field.GetEditor().getText(), "pad");
    // The box stores what its editor reports, a message later.
    EXPECT_TRUE(T::PumpUntil([&] { return field.GetText() == "pad"; }));
    EXPECT_TRUE(field.GetEditor().hasKeyboardFocus(true));
    EXPECT_TRUE(field.GetEditor().isCaretVisible());
    EXPECT_TRUE(field.IsEditing());
    const auto ours = reinterpret_cast<::Window>(content.mView.getPeer()->getNativeHandle());
    EXPECT_EQ(host.Focus(), ours);

    // Return validates as typed keys do, and the host's window has the focus again.
    EXPECT_EQ(view->onKeyDown(0, K::kReturn, 0), kResultTrue);
    EXPECT_TRUE(T::PumpUntil([&] { return !field.IsEditing() && host.Focus() == host.mWindow; }));
    EXPECT_EQ(field.GetText(), "pad");
    EXPECT_EQ(host.Focus(), host.mWindow);
    // The field is done: the host's keys are its own again.
    EXPECT_EQ(view->onKeyDown(u'q', 0, 0), kResultFalse);
    EXPECT_EQ(field.GetText(), "pad");
    EXPECT_EQ(view->removed(), Steinberg::kResultOk);
}
} // namespace
} // namespace Talvesk::WrapperLib
