// The host's run loop serves the toolkit's descriptors: a window-system event that a call on the
// toolkit's connection read on its way (here a round trip of the message thread itself, as a
// preset load's redraw makes them, or a frame swapped on a render thread) is handed to its window
// at the next descriptor served, not only when another event of the window system comes.
#include "wrapperlib/src/VST3/ControllerMessageThread.h"

#include "testsupport/wrapper/FakeRunLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
// Xlib's event names would hide the toolkit's.
#undef KeyPress

#include <chrono>

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::FakeRunLoop;

class PressCounter : public juce::Component
{
public:
    void mouseDown(const juce::MouseEvent&) override { ++mPresses; }
    int mPresses = 0;
};

// Presses on the window, on a server of its own (see cmake/xvfb/xvfb-exec.sh).
TEST(MessageThreadEventsScreen, AnEventReadOnTheToolkitsConnectionReachesItsWindow)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FakeRunLoop loop;
    auto claim = ControllerMessageThread::AcquireWithRunLoop(&loop, "Test Messages");
    ASSERT_NE(claim, nullptr);
    PressCounter window;
    window.setBounds(40, 40, 200, 100);
    window.addToDesktop(0);
    window.setVisible(true);
    juce::ComponentPeer* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    // The window is on the server and the toolkit heard of it.
    loop.DriveUntil([] { return false; }, std::chrono::milliseconds(200));

    ::Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.window = reinterpret_cast<::Window>(peer->getNativeHandle());
    press.xbutton.root = DefaultRootWindow(display);
    press.xbutton.x = 20;
    press.xbutton.y = 20;
    press.xbutton.x_root = 60;
    press.xbutton.y_root = 60;
    press.xbutton.button = Button1;
    press.xbutton.same_screen = 1;
    XSendEvent(display, press.xbutton.window, 0, ButtonPressMask, &press);
    // Past this the server has written the press to the toolkit's connection.
    XSync(display, 0);
    XCloseDisplay(display);
    // A round trip on the toolkit's connection reads the press into its queue: its descriptor
    // has nothing more to read.
    peer->isFocused();
    EXPECT_EQ(window.mPresses, 0);
    // Posted work makes the message descriptor ready; the press comes with it.
    juce::MessageManager::callAsync([] {});
    EXPECT_TRUE(loop.DriveUntil([&] { return window.mPresses > 0; }, std::chrono::seconds(30)))
        << "hang guard: 30 s; the press waits for another event of the window system";
    window.removeFromDesktop();
    claim.reset();
}
} // namespace
} // namespace Talvesk::WrapperLib
