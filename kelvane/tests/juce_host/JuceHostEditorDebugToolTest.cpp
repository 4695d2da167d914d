// The developer's debug tool in the built bundle's editor on the virtual X server: with the
// "debug" marker in the data folder Shift+D opens the debug window, whose "Widget Editor" button
// opens the widget editor; Shift+D again closes the debug window with its widget editor, and
// Ctrl+Shift+D opens both at once. Without the marker the key opens nothing. Pictures of both
// windows go to "editor-shots".
#include "kelvane/tests/juce_host/JuceHostToolsFixture.h"
#include "kelvane/tests/juce_host/JuceHostEditorRig.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/GlDriverPin.h"
#include "testsupport/src/TempDir.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace
{
namespace KvTest = ::Talvesk::Test;
using KvTest::HostedEditor;

constexpr int kHangGuardMs = 120000;
// What the windows' own descriptions give them.
constexpr const char* kDebugTitle = "Debug Tool Window";
constexpr const char* kWidgetEditorTitle = "Widget Editor";
const juce::Colour kDebugBackground(0xFF1B1B20);
const juce::Colour kCatalogueBackground(0xFF222228);

using ::Talvesk::Test::Desktop;

// The part of inImage's pixels within inTolerance of inColour on every channel.
double ShareOf(const juce::Image& inImage, juce::Colour inColour, int inTolerance = 3)
{
    int matching = 0;
    for (int y = 0; y < inImage.getHeight(); ++y)
        for (int x = 0; x < inImage.getWidth(); ++x)
        {
            const juce::Colour pixel = inImage.getPixelAt(x, y);
            if (std::abs(pixel.getRed() - inColour.getRed()) <= inTolerance &&
                std::abs(pixel.getGreen() - inColour.getGreen()) <= inTolerance &&
                std::abs(pixel.getBlue() - inColour.getBlue()) <= inTolerance)
                ++matching;
        }
    const int all = inImage.getWidth() * inImage.getHeight();
    return all == 0 ? 0.0 : static_cast<double>(matching) / all;
}

class JuceHostEditorDebugTool : public KvTest::ToolsEditorFixture
{
protected:
    void WriteDebugMarker() { WriteMarker("debugmode.txt"); }
    // Shift+D with the pointer over a part of the editor that no control takes (the top left
    // corner of the background); the click before gives the editor's view the keyboard.
    void ShiftDOverTheEditor(bool inControl = false)
    {
        const juce::Point<int> spot = mEditor->Window().getPosition() + juce::Point<int>(4, 4);
        mScreen.Click(spot);
        KvTest::PumpMessages(200);
        mDesktop.PressShifted(XK_d, inControl);
        KvTest::PumpMessages(200);
    }
};

TEST_F(JuceHostEditorDebugTool, ShiftDOpensTheDebugWindowAndItsButtonTheWidgetEditor)
{
    WriteDebugMarker();
    ASSERT_TRUE(OpenEditor());
    ASSERT_FALSE(mDesktop.ShownNamed(kDebugTitle).has_value());
    ShiftDOverTheEditor();
    const auto debug = WaitForWindow(kDebugTitle);
    ASSERT_TRUE(debug.has_value()) << "Shift+D opened no debug window";
    // Placed and sized as the tool is: at 100, 100, 500 by 680.
    EXPECT_EQ(*debug, juce::Rectangle<int>(100, 100, 500, 680));
    KvTest::PumpMessages(500);
    const juce::Image debugShot = KvTest::SettledCapture(mScreen, *debug, kHangGuardMs);
    EXPECT_TRUE(KvTest::WriteShot(debugShot, "debug-tool-window.png"));
    // Mostly its own background, with its panels' texts and buttons drawn on it.
    EXPECT_GT(ShareOf(debugShot, kDebugBackground), 0.3);
    EXPECT_GT(KvTest::LuminanceDeviation(debugShot), 4.0);
    EXPECT_FALSE(mDesktop.ShownNamed(kWidgetEditorTitle).has_value())
        << "Shift+D alone opened the widget editor";

    // The button row is the content's last: the widget editor button at 4W/5 - 70, 630, 140
    // by 35 of the content, which sits below the window's 26-pixel title bar and its 1-pixel
    // border.
    const juce::Rectangle<int> content = debug->withTrimmedTop(27).reduced(1, 0).withTrimmedBottom(1);
    const int buttonX = 4 * content.getWidth() / 5 - 70;
    const juce::Point<int> button = content.getPosition() + juce::Point<int>(buttonX + 70, 630 + 12);
    ASSERT_TRUE(content.contains(button));
    mScreen.Click(button);
    const auto widgetEditor = WaitForWindow(kWidgetEditorTitle);
    ASSERT_TRUE(widgetEditor.has_value()) << "the widget editor button opened nothing";
    KvTest::PumpMessages(800);
    const juce::Image editorShot =
        KvTest::SettledCapture(mScreen, widgetEditor->getIntersection(mScreen.ScreenBounds()),
                               kHangGuardMs);
    EXPECT_TRUE(KvTest::WriteShot(editorShot, "widget-editor-window.png"));
    // Its catalogue panel shows first, with the bundle's templates as tiles: the overview's
    // row of category tiles covers much of the templates' area (10, 10, 1180 by 650 of the
    // panel, 44 below the content's top), which is plain background when no template is read.
    EXPECT_GT(ShareOf(editorShot, kCatalogueBackground), 0.3);
    const juce::Rectangle<int> templates =
        juce::Rectangle<int>(1 + 10, 27 + 44 + 10, 1180, 650).getIntersection(editorShot.getBounds());
    ASSERT_FALSE(templates.isEmpty());
    const juce::Image tiles = editorShot.getClippedImage(templates);
    EXPECT_LT(ShareOf(tiles, kCatalogueBackground), 0.85) << "the catalogue shows no tile";
    EXPECT_GT(KvTest::LuminanceDeviation(tiles), 2.0);

    // A second press of the button keeps the one window.
    mScreen.Click(button);
    KvTest::PumpMessages(500);
    EXPECT_EQ(mDesktop.ShownNamed(kWidgetEditorTitle), widgetEditor);

    // Shift+D again closes the debug window and, with it, its widget editor.
    ShiftDOverTheEditor();
    EXPECT_TRUE(KvTest::PumpUntil(
        [&]
        {
            return !mDesktop.ShownNamed(kDebugTitle).has_value() &&
                   !mDesktop.ShownNamed(kWidgetEditorTitle).has_value();
        },
        kHangGuardMs))
        << "the tool's windows stayed after Shift+D";
}

TEST_F(JuceHostEditorDebugTool, CtrlShiftDOpensBothWindowsTogether)
{
    WriteDebugMarker();
    ASSERT_TRUE(OpenEditor());
    ShiftDOverTheEditor(true);
    EXPECT_TRUE(WaitForWindow(kDebugTitle).has_value());
    EXPECT_TRUE(WaitForWindow(kWidgetEditorTitle).has_value());
    ShiftDOverTheEditor();
    EXPECT_TRUE(KvTest::PumpUntil(
        [&]
        {
            return !mDesktop.ShownNamed(kDebugTitle).has_value() &&
                   !mDesktop.ShownNamed(kWidgetEditorTitle).has_value();
        },
        kHangGuardMs));
}

TEST_F(JuceHostEditorDebugTool, WithoutTheMarkerShiftDOpensNothing)
{
    ASSERT_TRUE(OpenEditor());
    // By ids: a window that goes meanwhile is no new one (on a fresh screen the pointer rests
    // over a control as the editor opens, and its tooltip goes with the click).
    const auto before = mScreen.ShownWindowIds();
    ShiftDOverTheEditor();
    KvTest::PumpMessages(1500);
    EXPECT_FALSE(mDesktop.ShownNamed(kDebugTitle).has_value());
    EXPECT_FALSE(mDesktop.ShownNamed(kWidgetEditorTitle).has_value());
    EXPECT_FALSE(mScreen.ShowsOneNotIn(before)) << "a window opened without the marker";
}
} // namespace
