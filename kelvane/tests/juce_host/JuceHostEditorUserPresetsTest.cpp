// The user's tags in the installed product's browser, played on the virtual X server: the browser
// opens with the tags list beside its filters, a result row dragged onto a tag gives the preset
// that tag in the database, and a click on the tag then lists that preset alone; a new instance
// still finds it under the tag. Pictures of the hosted browser are written for review.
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

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace
{
namespace KvTest = ::Talvesk::Test;

// Waits are hang guards only: far beyond any delay of a loaded machine.
constexpr int kHangGuardMs = 120000;
// Rows of the result list and of the tags list, in reference units.
constexpr double kResultRow = 24.0;
constexpr double kTagRow = 28.0;
// The tags listed in the menu of a fresh library: Red, Orange and Yellow.
constexpr int kMenuTags = 3;

using HostedBrowser = KvTest::HostedEditor;
using KvTest::InkedRows;

// A press, a move in steps with the application taking each, a release: a drag and drop the
// toolkit starts once the pointer left the threshold.
void DragPumped(juce::Point<int> inFrom, juce::Point<int> inTo)
{
    ::Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto move = [&](juce::Point<int> inAt)
    {
        XTestFakeMotionEvent(display, -1, inAt.x, inAt.y, 0);
        XSync(display, 0);
        KvTest::PumpMessages(30);
    };
    move(inFrom);
    XTestFakeButtonEvent(display, 1, 1, 0);
    XSync(display, 0);
    KvTest::PumpMessages(60);
    constexpr int kSteps = 30;
    for (int i = 1; i <= kSteps; ++i)
        move(inFrom + (inTo - inFrom) * i / kSteps);
    KvTest::PumpMessages(200);
    XTestFakeButtonEvent(display, 1, 0, 0);
    XSync(display, 0);
    KvTest::PumpMessages(200);
    XCloseDisplay(display);
}

int TaggedPresets(const std::filesystem::path& inDatabase, const std::string& inTag)
{
    const auto count =
        KvTest::QueryColumn(inDatabase, "SELECT COUNT(*) FROM Preset_Tags_V2 pt JOIN Tags_V2 t ON "
                                        "pt.tag_key = t.key_id WHERE t.name = '" +
                                            inTag + "'");
    return count && count->size() == 1 ? std::stoi(count->front()) : -1;
}

class JuceHostEditorUserPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KvTest::kScreenAtomsMade);
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest());
    }
    // Opens the browser of a fresh editor; the panel as shown and a mapping of the description's
    // boxes onto it (the editor centres its pop-ups in its window).
    struct Opened
    {
        juce::Rectangle<int> shown;
        juce::Point<int> shift;
    };
    std::optional<Opened> OpenBrowser(HostedBrowser& ioEditor)
    {
        if (!ioEditor.Open(mScreen))
            return std::nullopt;
        const auto button = ioEditor.Titled("Preset Bar Browser Button");
        const auto panel = ioEditor.Titled("Browser Panel");
        if (!button || !panel)
            return std::nullopt;
        const juce::Rectangle<int> window = ioEditor.Window();
        const juce::Image closed = KvTest::SettledCapture(mScreen, window, kHangGuardMs);
        mScreen.Click(button->getCentre());
        if (!KvTest::PumpUntil(
                [&]
                { return KvTest::VisiblyDifferingPixels(closed, mScreen.Capture(window)) > 1000; },
                kHangGuardMs))
            return std::nullopt;
        const juce::Rectangle<int> shown = panel->withCentre(window.getCentre());
        return Opened{shown, shown.getPosition() - panel->getPosition()};
    }
    KvTest::ScreenConnection mScreen;
};

TEST_F(JuceHostEditorUserPresets, ARowDroppedOnATagIsListedUnderItAndStaysThere)
{
    Talvesk::Kelvane::FactoryTest::InstalledCopy install;
    const std::filesystem::path database = install.DataRoot() / "Presets" / "db.db3";
    {
        HostedBrowser editor(install.Bundle().string());
        ASSERT_NE(editor.Instance(), nullptr);
        ASSERT_TRUE(KvTest::WaitForPopulation(database));
        ASSERT_EQ(TaggedPresets(database, "Red"), 0);
        const auto opened = OpenBrowser(editor);
        ASSERT_TRUE(opened) << "Browse did not open the browser";
        const auto tagsBox = editor.Titled("Tags List");
        const auto listBox = editor.Titled("PRL Body");
        ASSERT_TRUE(tagsBox && listBox);
        const juce::Rectangle<int> tags = *tagsBox + opened->shift;
        const juce::Rectangle<int> list = *listBox + opened->shift;
        const double tagRow = kTagRow * editor.Scale();
        const double resultRow = kResultRow * editor.Scale();
        // The description's box is taller than the list, which keeps the height of its rows.
        const juce::Image shownTags = KvTest::SettledCapture(mScreen, tags, kHangGuardMs);
        EXPECT_TRUE(KvTest::WriteShot(shownTags, "browser-hosted-tags-list.png"));
        EXPECT_EQ(InkedRows(shownTags, tagRow), kMenuTags)
            << "the tags list does not show the menu's tags";
        EXPECT_TRUE(KvTest::WriteShot(KvTest::SettledCapture(mScreen, opened->shown, kHangGuardMs),
                                      "browser-hosted-tags.png"));

        // The second result row dragged onto the first tag.
        const juce::Point<int> row{list.getX() + list.getWidth() / 3,
                                   list.getY() + juce::roundToInt(resultRow * 1.5)};
        const juce::Point<int> red{tags.getX() + tags.getWidth() / 2,
                                   tags.getY() + juce::roundToInt(tagRow / 2)};
        DragPumped(row, red);
        EXPECT_TRUE(
            KvTest::PumpUntil([&] { return TaggedPresets(database, "Red") == 1; }, kHangGuardMs))
            << "the dropped preset was not tagged Red: " << TaggedPresets(database, "Red");
        EXPECT_EQ(TaggedPresets(database, "Orange"), 0);

        // The tag made current lists its one preset.
        mScreen.Move(opened->shown.getCentre());
        KvTest::PumpMessages(500);
        mScreen.Click(red);
        EXPECT_TRUE(KvTest::PumpUntil(
            [&] {
                return InkedRows(KvTest::SettledCapture(mScreen, list, kHangGuardMs), resultRow) ==
                       1;
            },
            kHangGuardMs))
            << "the tag lists "
            << InkedRows(KvTest::SettledCapture(mScreen, list, kHangGuardMs), resultRow)
            << " rows, not its one preset";
        EXPECT_TRUE(KvTest::WriteShot(KvTest::SettledCapture(mScreen, opened->shown, kHangGuardMs),
                                      "browser-hosted-tag-current.png"));
    }
    // A new instance reads the tag from its file and database.
    HostedBrowser again(install.Bundle().string());
    ASSERT_NE(again.Instance(), nullptr);
    EXPECT_EQ(TaggedPresets(database, "Red"), 1);
}

// A result row dropped on the new-playlist button asks for the name with "Playlist 1"; Return
// makes the playlist with that preset in its folder, the menu lists it, and a click on it opens
// the playlist panel with its editor and live view.
TEST_F(JuceHostEditorUserPresets, ARowDroppedOnTheNewPlaylistButtonMakesAPlaylistThatOpens)
{
    Talvesk::Kelvane::FactoryTest::InstalledCopy install;
    const std::filesystem::path database = install.DataRoot() / "Presets" / "db.db3";
    const std::filesystem::path folder = install.Product() / "Playlists" / "Playlist 1";
    HostedBrowser editor(install.Bundle().string());
    ASSERT_NE(editor.Instance(), nullptr);
    ASSERT_TRUE(KvTest::WaitForPopulation(database));
    const auto opened = OpenBrowser(editor);
    ASSERT_TRUE(opened) << "Browse did not open the browser";
    const auto buttonBox = editor.Titled("Browser New Playlist Button");
    const auto menuBox = editor.Titled("Browser Playlists Menu");
    const auto listBox = editor.Titled("PRL Body");
    const auto playlistPanel = editor.Titled("Browser Playlist Panel");
    ASSERT_TRUE(buttonBox && menuBox && listBox && playlistPanel);
    const juce::Rectangle<int> list = *listBox + opened->shift;
    const juce::Rectangle<int> menu = *menuBox + opened->shift;
    const double resultRow = kResultRow * editor.Scale();

    const juce::Point<int> row{list.getX() + list.getWidth() / 3,
                               list.getY() + juce::roundToInt(resultRow * 1.5)};
    const juce::Rectangle<int> window = editor.Window();
    const juce::Image before = KvTest::SettledCapture(mScreen, window, kHangGuardMs);
    DragPumped(row, (*buttonBox + opened->shift).getCentre());
    ASSERT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(before, mScreen.Capture(window)) > 1000; },
        kHangGuardMs))
        << "no name prompt showed";
    // The prompt's field takes the keys once its edit delay passed.
    KvTest::PumpMessages(800);
    EXPECT_TRUE(KvTest::WriteShot(mScreen.Capture(window), "browser-hosted-new-playlist.png"));
    mScreen.PressKey(XK_Return);
    const std::filesystem::path file = folder / "Playlist 1.json";
    ASSERT_TRUE(KvTest::PumpUntil([&] { return std::filesystem::exists(file); }, kHangGuardMs))
        << "no playlist file " << file;
    int entries = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries += entry.is_regular_file() && entry.path() != file ? 1 : 0;
    EXPECT_EQ(entries, 1) << "the dropped preset's copy";

    // The menu lists the playlist; a click on it opens the playlist panel.
    const juce::Point<int> first{menu.getX() + menu.getWidth() / 2,
                                 menu.getY() + juce::roundToInt(kTagRow * editor.Scale() / 2)};
    KvTest::PumpMessages(300);
    const juce::Image closed = KvTest::SettledCapture(mScreen, window, kHangGuardMs);
    mScreen.Click(first);
    EXPECT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(closed, mScreen.Capture(window)) > 1000; },
        kHangGuardMs))
        << "the playlist panel did not open";
    EXPECT_TRUE(KvTest::WriteShot(KvTest::SettledCapture(mScreen, window, kHangGuardMs),
                                  "browser-hosted-playlist.png"));
}
} // namespace
