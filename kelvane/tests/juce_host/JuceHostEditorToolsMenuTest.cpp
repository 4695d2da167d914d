// The developer tools behind the preset toolbar's settings menu in the built bundle's editor on
// the virtual X server: with the sound-design marker in the data folder the menu's last entry
// opens the tools window with all its pages, with the validator marker the window holds the
// Validation page alone, with the tutorial-editor marker the last entry opens the tutorial editor,
// and with no marker neither entry is offered. Pictures of the windows go to "editor-shots".
#include "kelvane/tests/juce_host/JuceHostEditorRig.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/GlDriverPin.h"
#include "testsupport/src/TempDir.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
namespace KvTest = ::Talvesk::Test;
using KvTest::HostedEditor;

constexpr int kHangGuardMs = 120000;
// What the windows' own descriptions give them.
constexpr const char* kToolsTitle = "Sound Design Manager";
constexpr const char* kTutoTitle = "Tutorial Editor";
constexpr const char* kSettingsButton = "Toolbar_Settings_Button";

// The test's own second connection, for what the rig's has no call for: the top-level windows'
// names.
class Desktop
{
public:
    Desktop() : mDisplay(XOpenDisplay(nullptr)) {}
    ~Desktop()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }

    // The screen box of the shown top-level window named inName; none when no such is shown.
    std::optional<juce::Rectangle<int>> ShownNamed(const std::string& inName) const
    {
        std::optional<juce::Rectangle<int>> found;
        XSync(mDisplay, 0);
        const auto previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count) != 0)
        {
            for (unsigned i = 0; i < count && !found; ++i)
            {
                XWindowAttributes attributes;
                // The toolkit writes the name as UTF-8 text, which XFetchName does not return.
                XTextProperty name{};
                if (XGetWindowAttributes(mDisplay, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable &&
                    XGetWMName(mDisplay, children[i], &name) != 0)
                {
                    if (name.value != nullptr && name.format == 8 &&
                        std::string(reinterpret_cast<const char*>(name.value), name.nitems) == inName)
                        found = juce::Rectangle<int>(attributes.x, attributes.y, attributes.width,
                                                     attributes.height);
                    if (name.value != nullptr)
                        XFree(name.value);
                }
            }
            if (children != nullptr)
                XFree(children);
        }
        XSync(mDisplay, 0);
        XSetErrorHandler(previous);
        return found;
    }

private:
    ::Display* mDisplay;
};

// How far down the tools window's left tab bar its tab buttons reach: the last row of its left
// edge, below the 28-pixel toolbar, that differs from the bar's own background further down.
int TabBarExtent(const juce::Image& inWindow)
{
    const int x = 3;
    const juce::Colour bar = inWindow.getPixelAt(x, inWindow.getHeight() * 3 / 4);
    int extent = 0;
    for (int y = 30; y < inWindow.getHeight() * 3 / 4; ++y)
    {
        const juce::Colour pixel = inWindow.getPixelAt(x, y);
        if (std::abs(pixel.getRed() - bar.getRed()) > 6 ||
            std::abs(pixel.getGreen() - bar.getGreen()) > 6 ||
            std::abs(pixel.getBlue() - bar.getBlue()) > 6)
            extent = y;
    }
    return extent;
}

class JuceHostEditorToolsMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KvTest::kScreenAtomsMade);
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest());
        ASSERT_TRUE(mDesktop.IsOpen());
        // The data folder is the test's own: the markers are there or not, whatever the user has.
        const char* before = std::getenv("TALVESK_PROGRAMDATA");
        mPreviousData = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("TALVESK_PROGRAMDATA", mData.Path().c_str(), 1);
    }
    void TearDown() override
    {
        mEditor.reset();
        KvTest::PumpMessages(200);
        if (mPreviousData)
            ::setenv("TALVESK_PROGRAMDATA", mPreviousData->c_str(), 1);
        else
            ::unsetenv("TALVESK_PROGRAMDATA");
    }
    void WriteMarker(const std::string& inName) { mData.WriteFile("Talvesk/" + inName, ""); }

    bool OpenEditor()
    {
        mEditor = std::make_unique<HostedEditor>(BuildPaths::kKelvaneBundle);
        return mEditor->Instance() != nullptr && mEditor->Open(mScreen);
    }
    juce::Point<int> Parked() const
    {
        return mScreen.ScreenBounds().getBottomRight() - juce::Point<int>(4, 4);
    }
    // Opens the settings menu; the box of the window it opened, none when no menu opened.
    std::optional<juce::Rectangle<int>> OpenSettingsMenu()
    {
        const auto button = mEditor->Titled(kSettingsButton);
        if (!button)
        {
            ADD_FAILURE() << "no settings button in the GUI description";
            return std::nullopt;
        }
        const auto before = mScreen.ShownWindows();
        // The pointer leaves at once: no hover highlights an item before the keys.
        mScreen.ClickThenMoveTo(button->getCentre(), Parked());
        std::optional<juce::Rectangle<int>> menu;
        KvTest::PumpUntil(
            [&]
            {
                for (const auto& shown : mScreen.ShownWindows())
                    if (std::find(before.begin(), before.end(), shown) == before.end())
                        menu = shown;
                return menu.has_value();
            },
            kHangGuardMs);
        KvTest::PumpMessages(300);
        return menu;
    }
    // The menu's last item: Up from no highlight goes to it. Return chooses it, Escape leaves.
    void ChooseLast(bool inChoose = true)
    {
        mScreen.PressKeys({XK_Up, static_cast<unsigned long>(inChoose ? XK_Return : XK_Escape)});
        KvTest::PumpMessages(500);
    }
    std::optional<juce::Rectangle<int>> WaitForWindow(const char* inName)
    {
        std::optional<juce::Rectangle<int>> box;
        KvTest::PumpUntil([&] { return (box = mDesktop.ShownNamed(inName)).has_value(); },
                          kHangGuardMs);
        return box;
    }
    juce::Image Shot(juce::Rectangle<int> inWindow, const char* inFile)
    {
        KvTest::PumpMessages(800);
        const juce::Image shot = KvTest::SettledCapture(
            mScreen, inWindow.getIntersection(mScreen.ScreenBounds()), kHangGuardMs);
        EXPECT_TRUE(KvTest::WriteShot(shot, inFile));
        return shot;
    }
    // The tools window opened from the menu's last entry, its picture written to inFile.
    juce::Image OpenToolsWindow(const char* inFile)
    {
        if (!OpenSettingsMenu())
        {
            ADD_FAILURE() << "no settings menu opened";
            return {};
        }
        ChooseLast();
        const auto tools = WaitForWindow(kToolsTitle);
        if (!tools)
        {
            ADD_FAILURE() << "the menu's last entry opened no tools window";
            return {};
        }
        return Shot(*tools, inFile);
    }

    KvTest::ScreenConnection mScreen;
    Desktop mDesktop;
    KvTest::TempDir mData;
    std::optional<std::string> mPreviousData;
    std::unique_ptr<HostedEditor> mEditor;
};

// Sound-design mode shows the pages Validation, Utilities and Export; validator mode the
// Validation page alone. The tab bar runs down the window's left edge, so one tab reaches less
// than half as far as three.
TEST_F(JuceHostEditorToolsMenu, TheToolsWindowShowsItsPagesByMode)
{
    struct Case
    {
        const char* mMarker;
        const char* mShot;
    };
    const Case cases[] = {{"validatormode.txt", "tools-window-validator.png"},
                          {"sounddesignmode.txt", "tools-window-sound-design.png"}};
    std::vector<int> extents;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mMarker);
        std::filesystem::remove(mData.Path() / "Talvesk" / "validatormode.txt");
        WriteMarker(c.mMarker);
        ASSERT_TRUE(OpenEditor());
        const juce::Image shot = OpenToolsWindow(c.mShot);
        ASSERT_TRUE(shot.isValid());
        EXPECT_GT(KvTest::LuminanceDeviation(shot), 4.0);
        EXPECT_FALSE(mDesktop.ShownNamed(kTutoTitle).has_value());
        extents.push_back(TabBarExtent(shot) - 28);
        mEditor.reset();
        KvTest::PumpMessages(300);
    }
    // The window goes with the editor that opened it.
    EXPECT_FALSE(mDesktop.ShownNamed(kToolsTitle).has_value());
    ASSERT_EQ(extents.size(), 2u);
    EXPECT_GT(extents[0], 40) << "no Validation tab in validator mode";
    EXPECT_GT(extents[1], 2 * extents[0]) << "sound-design mode lacks the Utilities and Export tabs";
    EXPECT_LT(extents[1], 4 * extents[0]) << "more than three tabs in sound-design mode";
}

TEST_F(JuceHostEditorToolsMenu, TutoEditorModeOpensTheTutorialEditor)
{
    WriteMarker("tutoeditormode.txt");
    ASSERT_TRUE(OpenEditor());
    ASSERT_TRUE(OpenSettingsMenu().has_value());
    ChooseLast();
    const auto tuto = WaitForWindow(kTutoTitle);
    ASSERT_TRUE(tuto.has_value()) << "the menu's last entry opened no tutorial editor";
    const juce::Image shot = Shot(*tuto, "tutorial-editor-window.png");
    // Its toolbar at the top, with the menu button on it, over a plain step area.
    EXPECT_GT(KvTest::LuminanceDeviation(shot.getClippedImage({0, 0, 320, 30}).createCopy()), 4.0);
    EXPECT_FALSE(mDesktop.ShownNamed(kToolsTitle).has_value());

}

TEST_F(JuceHostEditorToolsMenu, WithoutMarkersNeitherEntryIsOffered)
{
    ASSERT_TRUE(OpenEditor());
    const auto menu = OpenSettingsMenu();
    ASSERT_TRUE(menu.has_value());
    ChooseLast();
    KvTest::PumpMessages(1500);
    EXPECT_FALSE(mDesktop.ShownNamed(kToolsTitle).has_value());
    EXPECT_FALSE(mDesktop.ShownNamed(kTutoTitle).has_value());

    // The tutorial-editor marker is looked for at each opening of the menu: with it the same
    // menu grows by its entry.
    WriteMarker("tutoeditormode.txt");
    KvTest::PumpMessages(1500);
    const auto withEntry = OpenSettingsMenu();
    ASSERT_TRUE(withEntry.has_value());
    ChooseLast(false);
    EXPECT_GT(withEntry->getHeight(), menu->getHeight());
    EXPECT_GE(withEntry->getWidth(), menu->getWidth());
}
} // namespace
