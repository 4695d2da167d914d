// The developer tools behind the preset toolbar's settings menu in the built bundle's editor on
// the virtual X server: with the sound-design marker in the data folder the menu's last entry
// opens the tools window with all its pages, with the validator marker the window holds the
// Validation page alone, with the tutorial-editor marker the last entry opens the tutorial editor,
// which hears a click on a control and keeps its delete confirmation inside its toolbar, and with
// no marker neither entry is offered. The menu's "Tutorials" opens the tutorial panel, whose
// tutorial runs over the editor. Pictures of the windows go to "editor-shots".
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

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

using ::Talvesk::Test::Desktop;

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

// The first row at or after inFrom of each run of rows of inImage that hold something other than
// the colour of its column inX at row inFrom - 1 (text on a plain panel), with the run's end.
std::vector<juce::Range<int>> InkedBands(const juce::Image& inImage, int inX, int inFrom, int inTo)
{
    const juce::Colour plain = inImage.getPixelAt(inX, inFrom - 1);
    std::vector<juce::Range<int>> bands;
    bool inside = false;
    for (int y = inFrom; y < inTo; ++y)
    {
        bool ink = false;
        for (int x = inX; x < inImage.getWidth() && !ink; ++x)
        {
            const juce::Colour pixel = inImage.getPixelAt(x, y);
            ink = std::abs(pixel.getRed() - plain.getRed()) > 24 ||
                  std::abs(pixel.getGreen() - plain.getGreen()) > 24 ||
                  std::abs(pixel.getBlue() - plain.getBlue()) > 24;
        }
        if (ink && !inside)
            bands.push_back({y, y + 1});
        else if (ink)
            bands.back().setEnd(y + 1);
        inside = ink;
    }
    return bands;
}

class JuceHostEditorToolsMenu : public KvTest::ToolsEditorFixture
{
protected:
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
        mScreen.ClickThenMoveTo(button->getCentre(), mScreen.Parked());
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

    // The menu's Delete, fourth from its end: the confirmation's No ends inside the toolbar, the
    // left third of the top 30 rows: its right edge, unlike its flat fill, is in the bar's last
    // columns.
    const int bar = tuto->getWidth() / 3;
    const int cell = bar / 5;
    // Told by ids: a tooltip that the click sends away would leave the windows' number as it was.
    const auto before = mScreen.ShownWindowIds();
    mScreen.ClickThenMoveTo(tuto->getPosition() + juce::Point<int>(cell / 2, 15),
                            mScreen.Parked());
    KvTest::PumpUntil([&] { return mScreen.ShowsOneNotIn(before); }, kHangGuardMs);
    KvTest::PumpMessages(300);
    mScreen.PressKeys({XK_Up, XK_Up, XK_Up, XK_Up, XK_Return});
    const juce::Image confirm = Shot(*tuto, "tutorial-editor-delete-confirmation.png");
    const int noX = std::min(200, bar - 2 * cell) + cell;
    const juce::Colour fill = confirm.getPixelAt(noX + 16, 15);
    bool edge = false;
    for (int x = bar - 4; x < bar; ++x)
    {
        const juce::Colour pixel = confirm.getPixelAt(x, 15);
        edge = edge || std::abs(pixel.getRed() - fill.getRed()) + std::abs(pixel.getGreen() - fill.getGreen()) +
                               std::abs(pixel.getBlue() - fill.getBlue()) > 24;
    }
    EXPECT_TRUE(edge) << "No runs past the toolbar's right end";
}

// A new tutorial's added step in components mode takes the cutoff knob clicked in the plug-in's
// editor, and Save writes its name into the tutorial file. The clicks land where the tutorial
// editor lays out its buttons; the tutorial goes into a copy of the bundle, not the build tree.
TEST_F(JuceHostEditorToolsMenu, TheTutorialEditorHearsAClickOnAControl)
{
    namespace fs = std::filesystem;
    const fs::path bundle = mData.Path() / "bundle" / "kelvane_vst3.vst3";
    fs::create_directories(bundle.parent_path());
    fs::copy(BuildPaths::kKelvaneBundle, bundle, fs::copy_options::recursive);
    const fs::path gui = bundle / "Contents" / "Resources" / "gui_xml";
    ASSERT_TRUE(fs::is_directory(gui / "tutorials")) << "the bundle ships no tutorials folder";

    WriteMarker("tutoeditormode.txt");
    ASSERT_TRUE(OpenEditor(bundle.string()));
    const auto knob = mEditor->ControlOf("KelvaneVCF_Freq");
    ASSERT_TRUE(knob.has_value());
    ASSERT_TRUE(OpenSettingsMenu().has_value());
    ChooseLast();
    const auto tuto = WaitForWindow(kTutoTitle);
    ASSERT_TRUE(tuto.has_value()) << "the menu's last entry opened no tutorial editor";
    const juce::Point<int> origin = tuto->getPosition();
    const int w = tuto->getWidth();
    const int h = tuto->getHeight();
    // The toolbar is the left third of the top 30 rows, its buttons a fifth of it wide.
    const int bar = w / 3;
    const int cell = bar / 5;
    const auto at30 = [&](int inX) { return origin + juce::Point<int>(inX, 15); };

    // Menu, then its first item "New".
    // Told by ids: a tooltip that the click sends away would leave the windows' number as it was.
    const auto before = mScreen.ShownWindowIds();
    mScreen.ClickThenMoveTo(at30(cell / 2), mScreen.Parked());
    KvTest::PumpUntil([&] { return mScreen.ShowsOneNotIn(before); }, kHangGuardMs);
    KvTest::PumpMessages(300);
    mScreen.PressKeys({XK_Down, XK_Return});
    KvTest::PumpMessages(800);
    // The title prompt: its box, then its Save, both inside the bar.
    const int promptSave = std::min(400, bar - 2 * cell);
    const int editorX = std::min(200, promptSave / 2);
    mScreen.Click(at30(editorX + (promptSave - editorX) / 2));
    KvTest::PumpMessages(300);
    mDesktop.Type("Cutoff");
    KvTest::PumpMessages(300);
    mScreen.Click(at30(promptSave + cell / 2));
    KvTest::PumpMessages(1500);
    const fs::path saved = gui / "tutorials" / "Cutoff.xml";
    ASSERT_TRUE(fs::exists(saved)) << "the title prompt created no tutorial";

    // New Step at the bottom left, then Component Selection left of Zones Selection at the
    // bottom right: a sixth of the step editor wide or as wide as its text, which at the bar's
    // height stays below 160 pixels.
    const int step = w / 9 - 20;
    mScreen.Click(origin + juce::Point<int>(20 + step / 2, h - 15));
    KvTest::PumpMessages(800);
    const int stepEditor = (2 * w) / 3;
    // Its span [w - 2b, w - b] for every such width b: the part common to them all.
    mScreen.Click(origin + juce::Point<int>(w - (stepEditor / 3 + 160) / 2, h - 15));
    KvTest::PumpMessages(800);
    Shot(*tuto, "tutorial-editor-components-mode.png");

    // The tutorial editor goes under the plug-in's editor for the click on the knob.
    ASSERT_TRUE(mDesktop.Restack(kTutoTitle, false));
    KvTest::PumpMessages(300);
    mScreen.Click(knob->getCentre());
    KvTest::PumpMessages(800);
    ASSERT_TRUE(mDesktop.Restack(kTutoTitle, true));
    KvTest::PumpMessages(300);
    mScreen.Click(at30(bar - cell / 2));
    KvTest::PumpMessages(1000);

    std::ifstream in(saved);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(written.find("KelvaneVCF_Freq"), std::string::npos) << written;
    // Two steps: the new tutorial's own and the added one, which holds the knob.
    const size_t first = written.find("<screen");
    ASSERT_NE(first, std::string::npos) << written;
    const size_t second = written.find("<screen", first + 1);
    ASSERT_NE(second, std::string::npos) << written;
    EXPECT_EQ(written.find("KelvaneVCF_Freq", first), written.find("KelvaneVCF_Freq", second))
        << "the knob went into the wrong step:\n" << written;
}

// The settings menu's "Tutorials" opens the tutorial panel with its list; the list's tutorial
// dims the editor but for the cutoff knob, fills the step's texts and counter, and Close gives
// the editor back as it was.
TEST_F(JuceHostEditorToolsMenu, TheTutorialsEntryOpensTheListWhoseTutorialRunsItsFirstStep)
{
    ASSERT_TRUE(OpenEditor());
    const auto panel = mEditor->Titled("Tutorial_Main");
    const auto list = mEditor->Titled("Tuto_List");
    const auto text = mEditor->Titled("Tuto Text Viewport");
    const auto steps = mEditor->Titled("tuto_TextBox_Steps");
    const auto close = mEditor->Titled("tuto_TextBox_Close");
    const auto cutoff = mEditor->ControlOf("KelvaneVCF_Freq");
    const auto resonance = mEditor->ControlOf("KelvaneVCF_Res");
    ASSERT_TRUE(panel && list && text && steps && close && cutoff && resonance)
        << "the GUI description lacks a tutorial view";
    const juce::Rectangle<int> window = mEditor->Window();
    const juce::Image before = KvTest::SettledCapture(mScreen, window, kHangGuardMs);
    const auto local = [&](juce::Rectangle<int> inBox) { return inBox - window.getPosition(); };
    const auto part = [&](const juce::Image& inShot, juce::Rectangle<int> inBox)
    { return inShot.getClippedImage(local(inBox)).createCopy(); };

    // "Tutorials" is the third item from the end: About, Help, Tutorials.
    ASSERT_TRUE(OpenSettingsMenu().has_value());
    mScreen.PressKeys({XK_Up, XK_Up, XK_Up, XK_Return});
    KvTest::PumpMessages(800);
    const juce::Image opened = Shot(window, "tutorial-list.png");
    // The panel's fill is the sections' own: what changes is most of what they held.
    EXPECT_GT(KvTest::VisiblyDifferingPixels(part(before, *panel), part(opened, *panel)),
              panel->getWidth() * panel->getHeight() / 8)
        << "the Tutorials entry opened no tutorial panel";
    // The list's title, its category and its one tutorial, one under the other.
    const juce::Image panelShot = part(opened, *panel);
    const int listTop = list->getY() - panel->getY();
    const auto bands = InkedBands(panelShot, list->getX() - panel->getX(), listTop,
                                  text->getY() - panel->getY());
    ASSERT_EQ(bands.size(), 3u) << "not a title, a category and one tutorial in the list";

    const juce::Point<int> entry(list->getX() + list->getWidth() / 4,
                                 panel->getY() + bands[2].getStart() + bands[2].getLength() / 2);
    mScreen.ClickThenMoveTo(entry, mScreen.Parked());
    KvTest::PumpMessages(1500);
    const juce::Image step = Shot(window, "tutorial-first-step.png");
    // The overlay dims the resonance knob next to the cutoff knob, which the step points at.
    const int knobArea = cutoff->getWidth() * cutoff->getHeight();
    EXPECT_LT(KvTest::VisiblyDifferingPixels(part(before, *cutoff), part(step, *cutoff)), knobArea / 10)
        << "the step's knob is not left bright";
    EXPECT_GT(KvTest::VisiblyDifferingPixels(part(before, *resonance), part(step, *resonance)),
              resonance->getWidth() * resonance->getHeight() / 2)
        << "the editor is not dimmed around the step's knob";
    // The step's title and text, and its counter.
    EXPECT_GT(KvTest::VisiblyDifferingPixels(part(opened, *text), part(step, *text)), 100)
        << "the step's texts are not shown";
    EXPECT_GT(KvTest::VisiblyDifferingPixels(part(opened, *steps), part(step, *steps)), 10)
        << "the step counter is empty";

    mScreen.ClickThenMoveTo(close->getCentre(), mScreen.Parked());
    KvTest::PumpMessages(1500);
    const juce::Image closed = KvTest::SettledCapture(mScreen, window, kHangGuardMs);
    // The tutorial's own places, its panel and the dimmed editor (the resonance knob), then the
    // whole window: the settings button's tooltip, shown by the click that opened its menu, went
    // with the pointer.
    EXPECT_LT(KvTest::VisiblyDifferingPixels(part(before, *panel), part(closed, *panel)),
              panel->getWidth() * panel->getHeight() / 100)
        << "Close left the tutorial's panel over the editor";
    EXPECT_LT(KvTest::VisiblyDifferingPixels(part(before, *resonance), part(closed, *resonance)),
              resonance->getWidth() * resonance->getHeight() / 100)
        << "Close left the editor dimmed";
    EXPECT_LT(KvTest::VisiblyDifferingPixels(before, closed), window.getWidth() * window.getHeight() / 100)
        << "Close left a view over the editor";
}

// Without markers the settings menu's last entry is "About": it opens the about panel over the
// editor, and a click beside the box, on the see-through panel around it, closes it again.
TEST_F(JuceHostEditorToolsMenu, TheAboutEntryOpensTheAboutPanelAndAClickBesideItClosesIt)
{
    ASSERT_TRUE(OpenEditor());
    const auto about = mEditor->Titled("AboutPanel");
    ASSERT_TRUE(about) << "the GUI description lacks the about panel";
    const juce::Rectangle<int> window = mEditor->Window();
    const juce::Image before = KvTest::SettledCapture(mScreen, window, kHangGuardMs);
    const auto part = [&](const juce::Image& inShot)
    { return inShot.getClippedImage(*about - window.getPosition()).createCopy(); };
    const int area = about->getWidth() * about->getHeight();

    ASSERT_TRUE(OpenSettingsMenu().has_value());
    ChooseLast();
    KvTest::PumpMessages(800);
    const juce::Image opened = Shot(window, "about-panel.png");
    EXPECT_GT(KvTest::VisiblyDifferingPixels(part(before), part(opened)), area / 8)
        << "the About entry opened no about panel";

    mScreen.ClickThenMoveTo({about->getX() - 40, about->getCentreY()}, mScreen.Parked());
    KvTest::PumpMessages(800);
    const juce::Image closed = KvTest::SettledCapture(mScreen, window, kHangGuardMs);
    EXPECT_LT(KvTest::VisiblyDifferingPixels(part(before), part(closed)), area / 100)
        << "a click beside the about panel left it open";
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
    // That last entry is "About": a click beside the panel it opened closes it again.
    const auto about = mEditor->Titled("AboutPanel");
    ASSERT_TRUE(about.has_value());
    mScreen.ClickThenMoveTo({about->getX() - 40, about->getCentreY()}, mScreen.Parked());
    KvTest::PumpMessages(800);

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
