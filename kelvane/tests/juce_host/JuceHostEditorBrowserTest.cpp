// The preset browser of the installed product as a user meets it on the virtual X server: the
// preset bar's "Browse" opens the browser with the factory library's rows over the editor (a live
// display redrawn underneath leaves the browser as it was), a click on a row loads that preset
// (the loader shows its name, the parameters change), a click on a type in the type column keeps
// only that type's rows, and Ctrl+F puts the keyboard focus into the browser's search field, whose
// proposals then show under it. The info viewer beside the list describes the clicked preset. A
// picture of the hosted browser is written for review.
#include "kelvane/tests/factory/InstalledCopy.h"
#include "kelvane/tests/juce_host/JuceHostEditorRig.h"
#include "kelvane/tests/juce_host/JuceHostLibrary.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace KvTest = ::Talvesk::Test;

// Waits are hang guards only: far beyond any delay of a loaded machine.
constexpr int kHangGuardMs = 120000;
// The factory library's presets the browser lists.
constexpr int kFactoryRows = 67;
// The first type of the type column and the factory presets of that type.
constexpr const char* kFirstType = "Bass";
constexpr int kFirstTypeRows = 9;

using KvTest::HostedEditor;
using KvTest::InkedRows;

// A picture of inBox once it has stopped changing.
juce::Image Settled(KvTest::ScreenConnection& ioScreen, juce::Rectangle<int> inBox)
{
    return KvTest::SettledCapture(ioScreen, inBox, kHangGuardMs);
}

// The left edge of the first text in the top inHeight rows of a picture (its first column whose
// pixels are not all one colour), or -1.
int FirstInkedColumn(const juce::Image& inPicture, int inHeight)
{
    for (int x = 0; x < inPicture.getWidth(); ++x)
    {
        const juce::Image column = inPicture.getClippedImage({x, 0, 1, inHeight});
        if (KvTest::LuminanceDeviation(column.createCopy()) > 10.0)
            return x;
    }
    return -1;
}

// Ctrl+F as the server delivers keys with no window manager: to the window under the pointer.
void PressControlF()
{
    ::Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const unsigned control = XKeysymToKeycode(display, XK_Control_L);
    const unsigned f = XKeysymToKeycode(display, XK_f);
    for (const auto& [code, pressed] :
         {std::pair{control, 1}, std::pair{f, 1}, std::pair{f, 0}, std::pair{control, 0}})
    {
        XTestFakeKeyEvent(display, code, pressed, 0);
        XSync(display, 0);
        KvTest::PumpMessages(60);
    }
    XCloseDisplay(display);
}

std::vector<float> Values(juce::AudioPluginInstance& inInstance)
{
    std::vector<float> values;
    for (auto* param : inInstance.getParameters())
        values.push_back(param->getValue());
    return values;
}

class JuceHostEditorBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KvTest::kScreenAtomsMade);
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest());
    }
    KvTest::ScreenConnection mScreen;
};

TEST_F(JuceHostEditorBrowser, BrowseOpensTheFactoryRowsAClickLoadsAndCtrlFFocusesTheSearch)
{
    Talvesk::Kelvane::FactoryTest::InstalledCopy install;
    HostedEditor editor(install.Bundle().string());
    ASSERT_NE(editor.Instance(), nullptr);
    const auto browse = [&] { return editor.Titled("Preset Bar Browser Button"); };
    const std::filesystem::path database = install.DataRoot() / "Presets" / "db.db3";
    ASSERT_TRUE(KvTest::WaitForPopulation(database));
    const auto listed = KvTest::QueryColumn(
        database, "SELECT COUNT(*) FROM Preset_Id pi WHERE pi.hide_in_browser = 0");
    ASSERT_TRUE(listed.has_value() && listed->size() == 1);
    EXPECT_EQ(std::stoi(listed->front()), kFactoryRows);

    const auto ofType = KvTest::QueryColumn(
        database, std::string("SELECT COUNT(*) FROM Preset_Id pi JOIN Types_V2 t ON "
                              "pi.type_v2 = t.key_id WHERE pi.hide_in_browser = 0 AND t.name = '") +
                      kFirstType + "'");
    ASSERT_TRUE(ofType.has_value() && ofType->size() == 1);
    EXPECT_EQ(std::stoi(ofType->front()), kFirstTypeRows);

    ASSERT_TRUE(editor.Open(mScreen));
    const auto button = browse();
    const auto panel = editor.Titled("Browser Panel");
    const auto listBox = editor.Titled("PRL Body");
    const auto name = editor.Titled("PresetMultiLoader_Preset_Single1");
    const auto searchBox = editor.Titled("searchbar");
    const auto typesBox = editor.Titled("List Types Filter");
    const auto filterScreen = editor.Titled("Filter Screen");
    const auto viewerNameBox = editor.Titled("Preset Name Editor");
    ASSERT_TRUE(button && panel && listBox && name && searchBox && typesBox && filterScreen &&
                viewerNameBox);

    const juce::Rectangle<int> window = editor.Window();
    const std::optional<KvTest::OpenedBrowser> browser = KvTest::OpenBrowser(editor, mScreen);
    ASSERT_TRUE(browser) << "Browse did not open the browser";
    const juce::Rectangle<int> shown = browser->mPanel;
    const auto onPanel = [&](juce::Rectangle<int> inBox) { return browser->OnPanel(inBox); };
    const juce::Rectangle<int> list = onPanel(*listBox);
    const juce::Rectangle<int> search = onPanel(*searchBox);
    const juce::Rectangle<int> types = onPanel(*typesBox);
    const juce::Rectangle<int> viewerName = onPanel(*viewerNameBox);
    const juce::Image opened = Settled(mScreen, shown);
    EXPECT_TRUE(KvTest::WriteShot(opened, "browser-hosted.png"));
    // Rows of 24 reference units: the list is full (67 rows are more than it shows).
    const double rowHeight = list.getHeight() * 24.0 / 422.0;
    const juce::Image rows = Settled(mScreen, list);
    const int fullRows = static_cast<int>(list.getHeight() / rowHeight);
    EXPECT_GE(InkedRows(rows, rowHeight), fullRows - 2)
        << "the list shows fewer rows than it holds";

    // The filter's live display lies partly under the browser: drawn anew for another cutoff,
    // it changes beside the browser and leaves the browser as it was.
    const juce::Rectangle<int> beside =
        filterScreen->withBottom(std::min(filterScreen->getBottom(), shown.getY()));
    ASSERT_TRUE(filterScreen->intersects(shown) && !beside.isEmpty())
        << "the filter's display no longer lies partly under the browser";
    juce::AudioProcessorParameter* cutoff =
        KvTest::FindHostedByEngineName(*editor.Instance(), "KelvaneVCF_Freq");
    ASSERT_NE(cutoff, nullptr);
    const juce::Image besideBefore = Settled(mScreen, beside);
    cutoff->setValueNotifyingHost(cutoff->getValue() > 0.5f ? 0.2f : 0.8f);
    ASSERT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(besideBefore, mScreen.Capture(beside)) > 0; },
        kHangGuardMs))
        << "the filter's display did not show the new cutoff";
    EXPECT_EQ(KvTest::DifferingPixels(opened, Settled(mScreen, shown)), 0)
        << "the display under the browser drew over it";

    // A click on the third row loads that preset: the loader shows another name, the
    // parameters change.
    const juce::Image nameBefore = Settled(mScreen, *name);
    // The viewer shows the loaded preset's name before the click.
    const juce::Image described = Settled(mScreen, viewerName);
    EXPECT_GT(KvTest::LuminanceDeviation(described), 4.0) << "the viewer shows no name";
    const std::vector<float> before = Values(*editor.Instance());
    const juce::Point<int> third{list.getX() + list.getWidth() / 3,
                                 list.getY() + juce::roundToInt(rowHeight * 5 / 2)};
    mScreen.Click(third);
    EXPECT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(nameBefore, mScreen.Capture(*name)) > 0; },
        kHangGuardMs))
        << "the loader never showed the clicked preset";
    EXPECT_TRUE(
        KvTest::PumpUntil([&] { return Values(*editor.Instance()) != before; }, kHangGuardMs))
        << "no parameter changed";
    EXPECT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(described, mScreen.Capture(viewerName)) > 0; },
        kHangGuardMs))
        << "the viewer did not describe the clicked preset";
    EXPECT_TRUE(KvTest::WriteShot(Settled(mScreen, shown), "browser-hosted-viewer.png"));

    // A click on the type column's first type keeps that type's rows only; a second click
    // gives every row back.
    const int itemHeight = std::max(1, types.getHeight() * 24 / 214);
    const juce::Image typesPicture = Settled(mScreen, types);
    const int firstText = FirstInkedColumn(typesPicture.getClippedImage({0, 0, types.getWidth() / 3,
                                                                         itemHeight})
                                               .createCopy(),
                                           itemHeight);
    ASSERT_GE(firstText, 0) << "the type column shows no type";
    const juce::Point<int> firstType{types.getX() + firstText + 4, types.getY() + itemHeight / 2};
    const auto inkedRowsAre = [&](auto inAccept)
    {
        return KvTest::PumpUntil([&] { return inAccept(InkedRows(Settled(mScreen, list), rowHeight)); },
                                 kHangGuardMs);
    };
    mScreen.Click(firstType);
    EXPECT_TRUE(inkedRowsAre([](int inRows) { return inRows == kFirstTypeRows; }))
        << "the list shows " << InkedRows(Settled(mScreen, list), rowHeight) << " rows, not the "
        << kFirstTypeRows << " of " << kFirstType;
    EXPECT_TRUE(KvTest::WriteShot(Settled(mScreen, shown), "browser-hosted-type.png"));
    mScreen.Click(firstType);
    EXPECT_TRUE(inkedRowsAre([&](int inRows) { return inRows >= fullRows - 2; }))
        << "the list did not show every row again";

    // Ctrl+F puts the keyboard focus into the search field: what is typed next shows in it, and
    // the proposals for it show under the field.
    const juce::Rectangle<int> underSearch =
        search.withY(search.getBottom() + 2).withHeight(search.getHeight() * 2);
    const juce::Image empty = Settled(mScreen, search);
    const juce::Image noProposals = Settled(mScreen, underSearch);
    PressControlF();
    mScreen.PressKeys({XK_b, XK_a, XK_s, XK_s});
    EXPECT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(empty, mScreen.Capture(search)) > 40; },
        kHangGuardMs))
        << "Ctrl+F did not put the typing into the search field";
    EXPECT_TRUE(KvTest::PumpUntil(
        [&]
        {
            return KvTest::VisiblyDifferingPixels(noProposals, mScreen.Capture(underSearch)) >
                   underSearch.getWidth() * underSearch.getHeight() / 4;
        },
        kHangGuardMs))
        << "no proposals showed under the search field";
    EXPECT_TRUE(KvTest::WriteShot(mScreen.Capture(editor.Window()), "browser-hosted-search.png"));
}
} // namespace
