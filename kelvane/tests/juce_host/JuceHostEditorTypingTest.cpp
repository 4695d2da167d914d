// Typing into the installed product's text fields as a user types on a desktop whose window
// manager gives the keyboard to the window clicked (the host's, which hands it to the embedded
// editor): the browser's empty search field shows its hint, a click on it shows the caret, and
// "pad" typed then shows, and the list keeps the six factory presets that speak of pads; the save form's name
// takes what is typed after a click on it; the preset toolbar's browser takes the arrow keys as
// it opens, with the pointer away from it; a click past the end of the save form's name puts
// the caret there, and what is typed follows the name.
#include "kelvane/tests/factory/InstalledCopy.h"
#include "kelvane/tests/juce_host/JuceHostDesktop.h"
#include "kelvane/tests/juce_host/JuceHostEditorRig.h"
#include "kelvane/tests/juce_host/JuceHostLibrary.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "testsupport/MessagePump.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace KvTest = ::Talvesk::Test;

// Waits are hang guards only: far beyond any delay of a loaded machine.
constexpr int kHangGuardMs = 120000;
// The factory presets whose name or description holds "pad": Filter Sweep Pad, Hall Pad,
// PWM Pad, Sus Pad Chord, Wide Pan Pad, and Phase Drift ("a wide pad").
constexpr int kPadRows = 6;

// The window manager has claimed the server: it names its check window on the root.
bool WindowManagerRuns()
{
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", 1);
    bool runs = false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (check != 0 &&
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, 0, XA_WINDOW, &type,
                           &format, &count, &remaining, &data) == 0 &&
        data != nullptr)
    {
        runs = count == 1;
        XFree(data);
    }
    XCloseDisplay(display);
    return runs;
}

// Whether a field's picture shows a selection's highlight: a row with a run of ten nearly white
// pixels (the highlight's edges above and below the text; the strokes of a text are narrower).
bool ShowsHighlight(const juce::Image& inField)
{
    for (int y = 0; y < inField.getHeight(); ++y)
    {
        int run = 0;
        for (int x = 0; x < inField.getWidth(); ++x)
        {
            const juce::Colour c = inField.getPixelAt(x, y);
            run = c.getBrightness() > 0.85f && c.getSaturation() < 0.1f ? run + 1 : 0;
            if (run >= 10)
                return true;
        }
    }
    return false;
}

class JuceHostEditorTyping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest() && mKeyboard.IsOpen());
        // Started beside the server, it may still be starting; no message loop runs yet.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMs);
        while (!WindowManagerRuns() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(WindowManagerRuns()) << "no window manager on the server";
        ASSERT_NE(mEditor.Instance(), nullptr);
        ASSERT_TRUE(KvTest::WaitForPopulation(mInstall.DataRoot() / "Presets" / "db.db3"));
        ASSERT_TRUE(mEditor.Open(mScreen));
    }

    // The field inBox shows a caret and nothing else: one to three inked columns (it blinks).
    bool ShowsOnlyACaret(juce::Rectangle<int> inBox)
    {
        return KvTest::PumpUntil(
            [&]
            {
                const int inked = KvTest::InkedColumns(mScreen.Capture(inBox));
                return inked >= 1 && inked <= 3;
            },
            kHangGuardMs);
    }
    // The field inBox shows at least inColumns inked columns.
    bool ShowsInk(juce::Rectangle<int> inBox, int inColumns)
    {
        return KvTest::PumpUntil([&] { return KvTest::InkedColumns(mScreen.Capture(inBox)) >= inColumns; },
                                 kHangGuardMs);
    }

    struct SaveForm
    {
        juce::Rectangle<int> mPopup;
        juce::Rectangle<int> mName;
    };
    // Opens the save form with the preset bar's button: where the form and its name field are;
    // none when it did not open.
    std::optional<SaveForm> OpenSaveForm()
    {
        const auto save = mEditor.Titled("Preset Bar Save");
        const auto popup = mEditor.Titled("PresetSavePopup");
        const auto name = mEditor.Titled("PresetSavePopup Save Preset Name Editor");
        if (!save || !popup || !name)
            return std::nullopt;
        const juce::Image before = mScreen.Capture(*popup);
        mScreen.Click(save->getCentre());
        if (!KvTest::PumpUntil(
                [&]
                {
                    return KvTest::VisiblyDifferingPixels(before, mScreen.Capture(*popup)) >
                           popup->getWidth() * 4;
                },
                kHangGuardMs))
            return std::nullopt;
        return SaveForm{*popup, *name};
    }

    KvTest::ScreenConnection mScreen;
    KvTest::Desktop mKeyboard;
    Talvesk::Kelvane::FactoryTest::InstalledCopy mInstall;
    KvTest::HostedEditor mEditor{mInstall.Bundle().string()};
};

TEST_F(JuceHostEditorTyping, TheSearchFieldTakesWhatIsTypedAfterAClick)
{
    const auto listBox = mEditor.Titled("PRL Body");
    const auto searchBox = mEditor.Titled("searchbar");
    ASSERT_TRUE(listBox && searchBox);
    const std::optional<KvTest::OpenedBrowser> browser = KvTest::OpenBrowser(mEditor, mScreen);
    ASSERT_TRUE(browser) << "Browse did not open the browser";
    const juce::Rectangle<int> search = browser->OnPanel(*searchBox);
    const juce::Rectangle<int> list = browser->OnPanel(*listBox);
    // The empty field tells what it is for ("Search presets", some ninety columns wide) until
    // it is clicked; then it shows its caret alone.
    EXPECT_TRUE(ShowsInk(search, 40)) << "the empty search field shows no hint";
    mScreen.Click(search.getCentre());
    EXPECT_TRUE(ShowsOnlyACaret(search)) << "no caret in the clicked search field";
    mKeyboard.Type("pad");
    // Three letters of the field's font are some twenty columns wide.
    EXPECT_TRUE(ShowsInk(search, 12)) << "the typing did not show in the search field";
    const double rowHeight = list.getHeight() * 24.0 / 422.0;
    EXPECT_TRUE(KvTest::PumpUntil(
        [&]
        {
            return KvTest::InkedRows(KvTest::SettledCapture(mScreen, list, kHangGuardMs),
                                     rowHeight) == kPadRows;
        },
        kHangGuardMs))
        << "the list shows "
        << KvTest::InkedRows(KvTest::SettledCapture(mScreen, list, kHangGuardMs), rowHeight)
        << " rows, not the " << kPadRows << " pads";
    EXPECT_TRUE(KvTest::WriteShot(mScreen.Capture(browser->mPanel), "typing-search.png"));
}

TEST_F(JuceHostEditorTyping, TheSaveFormsNameTakesWhatIsTypedAfterAClick)
{
    const std::optional<SaveForm> form = OpenSaveForm();
    ASSERT_TRUE(form) << "no save form";
    const juce::Rectangle<int> popup = form->mPopup;
    const juce::Rectangle<int> name = form->mName;
    // The form names the preset after the opening one, "Init".
    const int named = KvTest::InkedColumns(KvTest::SettledCapture(mScreen, name, kHangGuardMs));
    mScreen.Click(name.getCentre());
    KvTest::PumpMessages(300);
    mKeyboard.SelectAll();
    mKeyboard.Type("A Much Longer Name");
    EXPECT_TRUE(ShowsInk(name, named + 40)) << "the typing did not show in the name field";
    EXPECT_TRUE(KvTest::WriteShot(mScreen.Capture(popup), "typing-save-name.png"));
}
// A click in a field puts the caret where it lands, not a selection of the whole text: in the
// save form, a click past the end of the name "Init", then "sss", adds to the name (a selection
// would have been replaced by the three letters).
TEST_F(JuceHostEditorTyping, TheSaveFormsNameTakesWhatIsTypedWhereTheClickPutTheCaret)
{
    const std::optional<SaveForm> form = OpenSaveForm();
    ASSERT_TRUE(form) << "no save form";
    const juce::Rectangle<int> name = form->mName;
    // The form selects the whole name once it has opened, for a new name to replace it: the
    // click comes after that, as a user's who means to add to the name.
    ASSERT_TRUE(KvTest::PumpUntil([&] { return ShowsHighlight(mScreen.Capture(name)); }, kHangGuardMs))
        << "the form never selected its name";
    const int named = KvTest::InkedColumns(KvTest::SettledCapture(mScreen, name, kHangGuardMs));
    ASSERT_GT(named, 4) << "the form names the preset with nothing";
    mScreen.Click({name.getRight() - 6, name.getCentreY()});
    KvTest::PumpMessages(300);
    mKeyboard.Type("sss");
    // Three letters of the field's font are some twelve columns wide.
    EXPECT_TRUE(ShowsInk(name, named + 8)) << "the typing did not follow the name";
    EXPECT_TRUE(KvTest::WriteShot(mScreen.Capture(name.expanded(8)), "typing-save-name-caret.png"));
}

TEST_F(JuceHostEditorTyping, TheToolbarBrowserTakesTheArrowKeysAsItOpens)
{
    const auto entry = mEditor.Titled("Toolbar_Preset_Preset");
    const auto popup = mEditor.Titled("PresetToolbarPopup Container");
    const auto columns = mEditor.Titled("Preset Bar Toolbar Browser Columns");
    ASSERT_TRUE(entry && popup && columns);
    const juce::Rectangle<int> window = mEditor.Window();
    const juce::Image closed = KvTest::SettledCapture(mScreen, *popup, kHangGuardMs);
    mScreen.ClickThenMoveTo(entry->getCentre(), {window.getX() + 4, window.getBottom() - 4});
    ASSERT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(closed, mScreen.Capture(*popup)) > 1000; },
        kHangGuardMs))
        << "the list entry did not open the toolbar browser";
    const juce::Image opened = KvTest::SettledCapture(mScreen, *columns, kHangGuardMs);
    // Down moves the pre-selection to the next row: the marked row changes, at least a row's
    // width of pixels (a row of the columns is some 200 by 24 reference units).
    mScreen.PressKey(XK_Down);
    EXPECT_TRUE(KvTest::PumpUntil(
        [&]
        {
            return KvTest::VisiblyDifferingPixels(opened, mScreen.Capture(*columns)) >
                   columns->getWidth() / 2;
        },
        kHangGuardMs))
        << "the arrow key did not reach the toolbar browser";
    EXPECT_TRUE(KvTest::WriteShot(mScreen.Capture(*popup), "typing-toolbar-browser.png"));
}
// A control's tooltip shown while the editor has the keyboard goes once another window takes
// the keyboard, though the pointer stays on the control (a window of another program that comes
// to the front).
TEST_F(JuceHostEditorTyping, ATooltipGoesWhenTheEditorLosesTheKeyboard)
{
    const auto logo = mEditor.Titled("Preset Bar Logo");
    const auto save = mEditor.Titled("Preset Bar Save");
    ASSERT_TRUE(logo && save);
    const auto editorWindow = static_cast<::Window>(mEditor.NativeWindow());
    ASSERT_NE(editorWindow, 0u);
    // A click on the bar's logo (which takes no clicks) gives the editor's window the keyboard.
    mScreen.Click(logo->getCentre());
    ASSERT_TRUE(KvTest::PumpUntil([&] { return mScreen.FocusIsBelow(editorWindow); }, kHangGuardMs))
        << "the keyboard never reached the editor";
    const std::vector<unsigned long> before = mScreen.ShownWindowIds();
    mScreen.Move(save->getCentre());
    unsigned long tooltip = 0;
    ASSERT_TRUE(KvTest::PumpUntil(
        [&]
        {
            for (const unsigned long window : mScreen.ShownWindowIds())
                if (std::find(before.begin(), before.end(), window) == before.end())
                    tooltip = window;
            return tooltip != 0;
        },
        kHangGuardMs))
        << "the save button showed no tooltip";
    const auto shown = [&]
    {
        const std::vector<unsigned long> windows = mScreen.ShownWindowIds();
        return std::find(windows.begin(), windows.end(), tooltip) != windows.end();
    };
    // Still there a while later: the pointer rests on the button.
    KvTest::PumpMessages(500);
    ASSERT_TRUE(shown()) << "the tooltip went with the pointer still on the button";

    juce::Component other;
    other.setBounds(mEditor.Window().getRight() - 220, mEditor.Window().getBottom() - 120, 200,
                    100);
    other.setOpaque(true);
    other.addToDesktop(0);
    other.setVisible(true);
    other.toFront(true);
    ASSERT_TRUE(
        KvTest::PumpUntil([&] { return !mScreen.FocusIsBelow(editorWindow); }, kHangGuardMs))
        << "the other window never took the keyboard";
    EXPECT_TRUE(KvTest::PumpUntil([&] { return !shown(); }, kHangGuardMs))
        << "the tooltip stayed after the editor lost the keyboard";
    other.removeFromDesktop();
    mScreen.Move(mScreen.Parked());
}
} // namespace
