// Kelvane V played in Ardour through Ardour's own windows, with the mouse and the keyboard, as
// a musician plays it: the preset browser opened and closed, typed into, a preset loaded with
// one click and the next click answered, a user preset saved, Ardour's own keys used in
// between, a knob turned while Ardour records its automation, and Ardour's automation turning
// a knob. Each step is checked on the screen (a region's pixels before and after) or in what
// Ardour and the plug-in wrote. Ardour runs once for the cases of the suite; each case leaves the
// editor as it found it.
#include "kelvane/tests/ardour/ArdourRig.h"

#include "kelvane/tests/juce_host/JuceHostEditorRig.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

namespace Talvesk::Test
{
namespace
{
// The factory presets whose name or description holds "pad".
constexpr int kPadRows = 6;
// The description's text size in reference pixels.
constexpr double kDescriptionText = 12.0;
// Where the plug-in's window is put: beside Ardour's transport bar and clock, which stay in
// sight on the test's screen.
const juce::Point<int> kPluginWindowAt{1000, 560};

std::string ReadText(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ArdourWalk : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sRig = std::make_unique<ArdourRig>();
        if (!sRig->SetUpError().empty())
            return;
        // The cutoff's lane plays a ramp up and down over four seconds; the resonance's lane
        // records while its control is touched.
        const bool laned = sRig->EditSession(R"lua(
local cutoff = pi:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, 43), false)
assert(not cutoff:isnil(), "no cutoff lane")
local list = cutoff:alist()
list:add(Temporal.timepos_t(0), cutoff:lower() + 10, false, true)
list:add(Temporal.timepos_t(48000 * 2), cutoff:upper() - 10, false, true)
list:add(Temporal.timepos_t(48000 * 4), cutoff:lower() + 10, false, true)
cutoff:set_automation_state(ARDOUR.AutoState.Play)
local resonance = pi:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, 44), false)
assert(not resonance:isnil(), "no resonance lane")
resonance:set_automation_state(ARDOUR.AutoState.Touch)
)lua");
        if (!laned || !sRig->SetPluginWindowShown(true, kPluginWindowAt) || !sRig->Start() ||
            !sRig->WaitForSession())
            return;
        sView = sRig->WaitForEditor();
    }
    static void TearDownTestSuite()
    {
        sRig.reset();
        sView.reset();
    }

    void SetUp() override
    {
        ASSERT_EQ(sRig->SetUpError(), "");
        ASSERT_TRUE(sRig->IsRunning()) << sRig->LogText();
        ASSERT_TRUE(sView) << "the plug-in's window never showed the editor\n" << sRig->LogText();
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest() && mKeys.IsOpen());
        mEditor = std::make_unique<ArdourEditor>(*sRig, *sView);
        ASSERT_TRUE(mEditor->Refresh());
        RaiseEditor();
        ASSERT_TRUE(PumpUntil([&] { return LuminanceDeviation(Settled(mEditor->Window())) > 8.0; },
                              kArdourGuardMs))
            << "the editor is not drawn";
    }

    juce::Image Settled(juce::Rectangle<int> inBox)
    {
        return SettledCapture(mScreen, inBox, kArdourGuardMs);
    }
    std::optional<juce::Rectangle<int>> Titled(const char* inTitle) const
    {
        return mEditor->Titled(inTitle);
    }

    // The browser panel: opened with "Browse", placed as the editor places its pop-up panels
    // (in the middle of its window); a check of whether it shows, by its title strip.
    struct Browser
    {
        juce::Rectangle<int> mPanel;
        juce::Rectangle<int> mDeclared;
        juce::Rectangle<int> OnPanel(juce::Rectangle<int> inDeclared) const
        {
            return inDeclared + (mPanel.getPosition() - mDeclared.getPosition());
        }
    };
    std::optional<Browser> OpenBrowser()
    {
        const auto browse = Titled("Preset Bar Browser Button");
        const auto panel = Titled("Browser Panel");
        if (!browse || !panel)
            return std::nullopt;
        const Browser browser{panel->withCentre(mEditor->Window().getCentre()), *panel};
        // Its inside, away from the edges the editor's own panels share.
        const juce::Rectangle<int> inside = browser.mPanel.reduced(browser.mPanel.getWidth() / 8,
                                                                    browser.mPanel.getHeight() / 8);
        const juce::Image before = Settled(inside);
        mScreen.Click(browse->getCentre());
        if (!PumpUntil(
                [&]
                {
                    return VisiblyDifferingPixels(before, mScreen.Capture(inside)) >
                           inside.getWidth() * inside.getHeight() / 10;
                },
                kArdourGuardMs))
            return std::nullopt;
        mClosedStrip = before;
        mOpenStrip = Settled(inside);
        mStrip = inside;
        return browser;
    }
    bool BrowserShows()
    {
        const juce::Image now = Settled(mStrip);
        return VisiblyDifferingPixels(mOpenStrip, now) < VisiblyDifferingPixels(mClosedStrip, now);
    }
    bool BrowserBecomes(bool inShown)
    {
        return PumpUntil([&] { return BrowserShows() == inShown; }, kArdourGuardMs);
    }
    void CloseBrowser()
    {
        if (const auto logo = Titled("Preset Bar Logo"); logo && BrowserShows())
        {
            mScreen.Click(logo->getCentre());
            BrowserBecomes(false);
        }
    }

    // Ardour's transport is rolling: its clock, in the main window's transport bar, changes.
    bool Rolls()
    {
        const auto main = sRig->MainWindow();
        const auto plugin = sRig->PluginWindow();
        if (!main)
            return false;
        // The transport bar and its clocks, above the plug-in's window and its title bar.
        juce::Rectangle<int> bar = main->mScreenBounds.withHeight(80);
        if (plugin && plugin->mScreenBounds.getX() < bar.getRight())
            bar = bar.withBottom(std::min(bar.getBottom(), plugin->mScreenBounds.getY() - 30));
        const juce::Image before = mScreen.Capture(bar);
        PumpMessages(700);
        return VisiblyDifferingPixels(before, mScreen.Capture(bar)) > 0;
    }
    // A click on the title bar of Ardour's main window: the keyboard is Ardour's (and the
    // window comes over the plug-in's), with no click inside Ardour to change anything.
    void ClickInArdour()
    {
        const auto main = sRig->MainWindow();
        ASSERT_TRUE(main);
        mScreen.Click(main->mScreenBounds.getPosition() + juce::Point<int>(150, -10));
        PumpMessages(300);
    }
    // The plug-in's window over Ardour's, by its title bar, with the keyboard.
    void RaiseEditor()
    {
        const auto plugin = sRig->PluginWindow();
        ASSERT_TRUE(plugin);
        mScreen.Click(plugin->mScreenBounds.getPosition() + juce::Point<int>(150, -10));
        PumpMessages(300);
    }
    bool SpaceStartsAndStopsTheTransport(const char* inAfter)
    {
        SCOPED_TRACE(inAfter);
        mKeys.PressWith({}, XK_space);
        const bool started = PumpUntil([&] { return Rolls(); }, 20000);
        EXPECT_TRUE(started) << "space did not start Ardour's transport after " << inAfter;
        mKeys.PressWith({}, XK_space);
        const bool stopped = PumpUntil([&] { return !Rolls(); }, 20000);
        EXPECT_TRUE(stopped) << "space did not stop Ardour's transport after " << inAfter;
        return started && stopped;
    }

    // inText typed into the field inField after a click on it, over what it held.
    void TypeInto(juce::Rectangle<int> inField, const std::string& inText)
    {
        mScreen.Click(inField.getCentre());
        PumpMessages(300);
        mKeys.SelectAll();
        if (inText.empty())
            mKeys.PressWith({}, XK_BackSpace);
        else
            mKeys.Type(inText);
    }

    static std::unique_ptr<ArdourRig> sRig;
    static std::optional<XWindowInfo> sView;
    ScreenConnection mScreen;
    Desktop mKeys;
    std::unique_ptr<ArdourEditor> mEditor;
    juce::Image mClosedStrip;
    juce::Image mOpenStrip;
    juce::Rectangle<int> mStrip;
};
std::unique_ptr<ArdourRig> ArdourWalk::sRig;
std::optional<XWindowInfo> ArdourWalk::sView;
} // namespace

TEST_F(ArdourWalk, TheBrowserOpensAndClosesWithTheMouseAndThePresetBarWorksBesideIt)
{
    const auto browse = Titled("Preset Bar Browser Button");
    const auto next = Titled("PresetMultiLoader_Button_next1");
    const auto name = Titled("PresetMultiLoader_Preset_Single1");
    const auto close = Titled("Browser Close Button");
    const auto comments = Titled("Preset Comments Editor");
    const auto logo = Titled("Preset Bar Logo");
    ASSERT_TRUE(browse && next && name && close && comments && logo);
    const juce::Rectangle<int> window = mEditor->Window();
    const juce::Point<int> beside{window.getX() + 20, window.getBottom() - 20};

    auto browser = OpenBrowser();
    ASSERT_TRUE(browser) << "Browse did not open the browser";
    ASSERT_FALSE(browser->mPanel.contains(beside));
    // The description wraps inside the viewer's box: as tall as two lines at least.
    const juce::Image description = Settled(browser->OnPanel(*comments).reduced(3));
    WriteShot(description, "ardour-browser-description.png");
    EXPECT_GE(InkedHeight(description), 1.5 * kDescriptionText * mEditor->Scale())
        << "the description shows on one line";

    const struct
    {
        const char* mName;
        juce::Point<int> mClick;
    } closings[] = {{"a second Browse", browse->getCentre()},
                    {"a click beside the browser", beside},
                    {"the close button", browser->OnPanel(*close).getCentre()},
                    {"a click on the preset bar's logo", logo->getCentre()}};
    for (const auto& closing : closings)
    {
        SCOPED_TRACE(closing.mName);
        if (!BrowserShows())
        {
            mScreen.Click(browse->getCentre());
            ASSERT_TRUE(BrowserBecomes(true)) << "Browse did not open the browser";
        }
        mScreen.Click(closing.mClick);
        EXPECT_TRUE(BrowserBecomes(false)) << closing.mName << " did not close the browser";
    }

    // The preset bar stays usable: ">" loads the next preset, and the browser stays open. A row
    // of the whole list is loaded first: the cases before this one may have left a preset with
    // nowhere to step to (the one saved, alone in its bank).
    const auto listBox = Titled("PRL Body");
    ASSERT_TRUE(listBox);
    mScreen.Click(browse->getCentre());
    ASSERT_TRUE(BrowserBecomes(true));
    const juce::Rectangle<int> list = browser->OnPanel(*listBox);
    const double rowHeight = list.getHeight() * 24.0 / 422.0;
    mScreen.Click({list.getX() + list.getWidth() / 3,
                   list.getY() + juce::roundToInt(rowHeight * 2.5)});
    const juce::Image nameBefore = Settled(*name);
    mScreen.Click(next->getCentre());
    EXPECT_TRUE(PumpUntil([&] { return VisiblyDifferingPixels(nameBefore, mScreen.Capture(*name)) > 0; },
                          kArdourGuardMs))
        << "the preset bar's > did nothing while the browser was open";
    EXPECT_TRUE(BrowserShows()) << "the preset bar's > closed the browser";
    WriteShot(Settled(window), "ardour-browser-stepped.png");
    CloseBrowser();
}

TEST_F(ArdourWalk, OneClickInTheBrowserLoadsAPresetAndTheNextClickIsAnswered)
{
    const auto listBox = Titled("PRL Body");
    const auto name = Titled("PresetMultiLoader_Preset_Single1");
    const auto next = Titled("PresetMultiLoader_Button_next1");
    ASSERT_TRUE(listBox && name && next);
    auto browser = OpenBrowser();
    ASSERT_TRUE(browser) << "Browse did not open the browser";
    const juce::Rectangle<int> list = browser->OnPanel(*listBox);
    const double rowHeight = list.getHeight() * 24.0 / 422.0;
    for (const int row : {2, 5})
    {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        const juce::Image before = Settled(*name);
        mScreen.Click({list.getX() + list.getWidth() / 3,
                       list.getY() + juce::roundToInt(rowHeight * (row + 0.5))});
        EXPECT_TRUE(PumpUntil([&] { return VisiblyDifferingPixels(before, mScreen.Capture(*name)) > 0; },
                              kArdourGuardMs))
            << "one click on the row loaded nothing";
        // The first click after the load, at once, is answered.
        const juce::Image loaded = Settled(*name);
        mScreen.Click(next->getCentre());
        EXPECT_TRUE(PumpUntil([&] { return VisiblyDifferingPixels(loaded, mScreen.Capture(*name)) > 0; },
                              kArdourGuardMs))
            << "the click after the load was not answered";
    }
    CloseBrowser();
}

TEST_F(ArdourWalk, TypingNarrowsTheListWithTheKeyboardGrabOffAndOnAndArdoursKeysComeBack)
{
    const auto listBox = Titled("PRL Body");
    const auto searchBox = Titled("searchbar");
    ASSERT_TRUE(listBox && searchBox);
    const auto plugin = sRig->PluginWindow();
    ASSERT_TRUE(plugin);
    // Ardour's keyboard-grab toggle, at the right end of the plug-in window's toolbar.
    const juce::Point<int> grab{plugin->mScreenBounds.getRight() - 22,
                                plugin->mScreenBounds.getY() + 15};
    const juce::Rectangle<int> grabBox = juce::Rectangle<int>(24, 20).withCentre(grab);
    for (const char* state : {"grab off", "grab on"})
    {
        SCOPED_TRACE(state);
        if (std::string(state) == "grab on")
        {
            const juce::Image off = Settled(grabBox);
            mScreen.Click(grab);
            ASSERT_TRUE(PumpUntil([&] { return VisiblyDifferingPixels(off, mScreen.Capture(grabBox)) > 0; },
                                  kArdourGuardMs))
                << "Ardour's keyboard-grab toggle did not change";
        }
        auto browser = OpenBrowser();
        ASSERT_TRUE(browser) << "Browse did not open the browser";
        const juce::Rectangle<int> search = browser->OnPanel(*searchBox);
        const juce::Rectangle<int> list = browser->OnPanel(*listBox);
        const double rowHeight = list.getHeight() * 24.0 / 422.0;
        TypeInto(search, "pad");
        EXPECT_TRUE(PumpUntil([&] { return InkedColumns(mScreen.Capture(search)) >= 12; }, kArdourGuardMs))
            << "the typing did not show in the search field";
        EXPECT_TRUE(PumpUntil(
            [&] { return InkedRows(Settled(list), rowHeight) == kPadRows; }, kArdourGuardMs))
            << "the list shows " << InkedRows(Settled(list), rowHeight) << " rows, not the "
            << kPadRows << " pads";
        WriteShot(mScreen.Capture(browser->mPanel), std::string("ardour-search-") + state + ".png");
        // Return ends the typing: Ardour's space is Ardour's again.
        mKeys.PressWith({}, XK_Return);
        PumpMessages(300);
        SpaceStartsAndStopsTheTransport("Return in the search field");
        // Emptied, ended with Escape.
        TypeInto(search, "");
        mKeys.PressWith({}, XK_Escape);
        PumpMessages(300);
        SpaceStartsAndStopsTheTransport("Escape in the search field");
        CloseBrowser();
    }
    // The grab toggle back off.
    mScreen.Click(grab);
    PumpMessages(300);
    // After a click elsewhere in Ardour: space and Ctrl+S are Ardour's.
    ClickInArdour();
    SpaceStartsAndStopsTheTransport("a click on Ardour's main window");
    EXPECT_TRUE(sRig->SaveWithKeys(mScreen, mKeys)) << "Ctrl+S did not save the session";
    RaiseEditor();
}

TEST_F(ArdourWalk, TheSaveFormTakesANameAndTheSavedPresetIsOnDiskAndInTheBrowser)
{
    const auto save = Titled("Preset Bar Save");
    const auto popup = Titled("PresetSavePopup");
    const auto nameBox = Titled("PresetSavePopup Save Preset Name Editor");
    const auto ok = Titled("PresetSavePopup Save Buttons Ok");
    const auto listBox = Titled("PRL Body");
    const auto searchBox = Titled("searchbar");
    ASSERT_TRUE(save && popup && nameBox && ok && listBox && searchBox);
    const juce::Image before = Settled(*popup);
    mScreen.Click(save->getCentre());
    ASSERT_TRUE(PumpUntil([&] { return VisiblyDifferingPixels(before, mScreen.Capture(*popup)) > popup->getWidth() * 4; },
                          kArdourGuardMs))
        << "Save did not open the form";
    mScreen.Click(nameBox->getCentre());
    PumpMessages(300);
    mKeys.SelectAll();
    PumpMessages(300);
    const juce::Image named = Settled(*nameBox);
    mKeys.Type("Ardour Walk Sound");
    EXPECT_TRUE(PumpUntil([&] { return VisiblyDifferingPixels(named, mScreen.Capture(*nameBox)) > 40; },
                          kArdourGuardMs))
        << "the typing did not show in the name field";
    WriteShot(Settled(*popup), "ardour-save-form.png");
    mScreen.Click(ok->getCentre());
    // On disk, in the user's folder of the product's presets.
    const std::filesystem::path user = sRig->DataRoot() / "Presets" / "Kelvane V" / "User";
    std::filesystem::path file;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            std::error_code error;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(user, error))
                if (entry.path().filename().string().find("Ardour Walk Sound") != std::string::npos)
                    file = entry.path();
            return !file.empty();
        },
        kArdourGuardMs))
        << "no saved preset below " << user;
    // In the browser: its name searched gives its one row.
    auto browser = OpenBrowser();
    ASSERT_TRUE(browser) << "Browse did not open the browser";
    const juce::Rectangle<int> search = browser->OnPanel(*searchBox);
    const juce::Rectangle<int> list = browser->OnPanel(*listBox);
    TypeInto(search, "Ardour Walk");
    EXPECT_TRUE(PumpUntil([&] { return InkedRows(Settled(list), list.getHeight() * 24.0 / 422.0) == 1; },
                          kArdourGuardMs))
        << "the saved preset is not listed";
    WriteShot(mScreen.Capture(browser->mPanel), "ardour-saved-listed.png");
    mKeys.SelectAll();
    mKeys.PressWith({}, XK_BackSpace);
    mKeys.PressWith({}, XK_Escape);
    CloseBrowser();
}

TEST_F(ArdourWalk, AKnobTurnedWritesItsLaneAndTheLaneTurnsAKnob)
{
    const auto cutoff = mEditor->ControlOf("KelvaneVCF_Freq");
    const auto resonance = mEditor->ControlOf("KelvaneVCF_Res");
    ASSERT_TRUE(cutoff && resonance);
    ClickInArdour();
    // The cutoff's lane plays: its knob turns with the transport rolling.
    mKeys.PressWith({}, XK_space);

    ASSERT_TRUE(PumpUntil([&] { return Rolls(); }, 20000)) << "space did not start the transport";
    RaiseEditor();
    const juce::Image first = mScreen.Capture(*cutoff);
    EXPECT_TRUE(PumpUntil([&] { return VisiblyDifferingPixels(first, mScreen.Capture(*cutoff)) > 20; },
                          kArdourGuardMs))
        << "the cutoff's lane did not turn its knob";
    // The resonance knob turned while rolling: its lane records the turn.
    mScreen.Drag(resonance->getCentre(), resonance->getCentre() - juce::Point<int>(0, 60));
    PumpMessages(500);
    ClickInArdour();
    mKeys.PressWith({}, XK_space);
    EXPECT_TRUE(PumpUntil([&] { return !Rolls(); }, 20000)) << "space did not stop the transport";
    ASSERT_TRUE(sRig->SaveWithKeys(mScreen, mKeys)) << "Ctrl+S did not save the session";
    RaiseEditor();
    const std::string session = ReadText(sRig->SessionFile());
    std::smatch lane;
    ASSERT_TRUE(std::regex_search(session, lane,
                                  std::regex("automation-id=\"parameter-44\"[^>]*>\\s*<events>([^<]*)</events>")))
        << "no resonance lane in the session";
    // Some point of the lane holds a value above the knob's start (0).
    bool raised = false;
    std::stringstream points(lane[1].str());
    for (std::string when, value; points >> when >> value;)
        raised = raised || std::stod(value) > 0.05;
    EXPECT_TRUE(raised) << "the resonance lane holds no turn: " << lane[1].str();
}
} // namespace Talvesk::Test
