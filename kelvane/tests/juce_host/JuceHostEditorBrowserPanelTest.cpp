// The installed product's preset browser closes with the mouse alone, as in a host that keeps
// Escape to itself: the preset bar's "Browse" opens and closes it, a click beside it in the
// editor or on the bar's background closes it, and so does its close button; while it is open
// the bar's ">" still steps to the next preset and leaves it open. Its info viewer shows a long
// description on several lines inside the viewer's box.
#include "kelvane/tests/factory/InstalledCopy.h"
#include "kelvane/tests/juce_host/JuceHostEditorRig.h"
#include "kelvane/tests/juce_host/JuceHostLibrary.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/MessagePump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace
{
namespace KvTest = ::Talvesk::Test;

// Waits are hang guards only: far beyond any delay of a loaded machine.
constexpr int kHangGuardMs = 120000;
// The description's text size in reference pixels.
constexpr double kDescriptionText = 12.0;
// The description of "Init", the preset an editor starts on: wider than the viewer's box.
constexpr const char* kInitDescription =
    "Two saws through the filter, 16 voices, no effect: the starting point for a new sound.";

class JuceHostEditorBrowserPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KvTest::kScreenAtomsMade);
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest());
    }
    juce::Image Settled(juce::Rectangle<int> inBox)
    {
        return KvTest::SettledCapture(mScreen, inBox, kHangGuardMs);
    }
    KvTest::ScreenConnection mScreen;
};

TEST_F(JuceHostEditorBrowserPanel, ClosesWithTheMouseAndLeavesThePresetBarUsable)
{
    Talvesk::Kelvane::FactoryTest::InstalledCopy install;
    const std::filesystem::path database = install.DataRoot() / "Presets" / "db.db3";
    KvTest::HostedEditor editor(install.Bundle().string());
    ASSERT_NE(editor.Instance(), nullptr);
    ASSERT_TRUE(KvTest::WaitForPopulation(database));
    const auto described =
        KvTest::QueryColumn(database, "SELECT comment FROM Preset_Id WHERE name = 'Init'");
    ASSERT_TRUE(editor.Open(mScreen));
    const auto browse = editor.Titled("Preset Bar Browser Button");
    const auto next = editor.Titled("PresetMultiLoader_Button_next1");
    const auto name = editor.Titled("PresetMultiLoader_Preset_Single1");
    const auto strip = editor.Titled("Browser Title");
    const auto close = editor.Titled("Browser Close Button");
    const auto panel = editor.Titled("Browser Panel");
    const auto comments = editor.Titled("Preset Comments Editor");
    const auto logo = editor.Titled("Preset Bar Logo");
    ASSERT_TRUE(browse && next && name && strip && close && panel && comments && logo);
    const juce::Rectangle<int> window = editor.Window();
    // A point of the editor under the preset bar and beside the browser.
    const juce::Point<int> beside{window.getX() + juce::roundToInt(20 * editor.Scale()),
                                  window.getBottom() - juce::roundToInt(20 * editor.Scale())};
    ASSERT_FALSE(panel->contains(beside));

    // The panel's title strip, over the editor while it is closed.
    const juce::Image closed = Settled(*strip);
    mScreen.Click(browse->getCentre());
    ASSERT_TRUE(KvTest::PumpUntil(
        [&]
        {
            return KvTest::VisiblyDifferingPixels(closed, mScreen.Capture(*strip)) >
                   strip->getWidth() * strip->getHeight() / 4;
        },
        kHangGuardMs))
        << "Browse did not open the browser";
    const juce::Image open = Settled(*strip);
    const auto isOpen = [&]
    {
        const juce::Image now = Settled(*strip);
        return KvTest::VisiblyDifferingPixels(open, now) <
               KvTest::VisiblyDifferingPixels(closed, now);
    };
    const auto becomes = [&](bool inOpen)
    { return KvTest::PumpUntil([&] { return isOpen() == inOpen; }, kHangGuardMs); };

    // The description wraps inside the viewer's box: its text is as tall as two lines at least.
    ASSERT_TRUE(described.has_value() && described->size() == 1);
    ASSERT_EQ(described->front(), kInitDescription);
    const juce::Image description = Settled(comments->reduced(3));
    EXPECT_TRUE(KvTest::WriteShot(description, "browser-panel-description.png"));
    EXPECT_GE(KvTest::InkedHeight(description), 1.5 * kDescriptionText * editor.Scale())
        << "the description shows on one line";

    mScreen.Click(browse->getCentre());
    EXPECT_TRUE(becomes(false)) << "a second Browse did not close the browser";

    mScreen.Click(browse->getCentre());
    ASSERT_TRUE(becomes(true));
    mScreen.Click(beside);
    EXPECT_TRUE(becomes(false)) << "a click beside the browser did not close it";

    mScreen.Click(browse->getCentre());
    ASSERT_TRUE(becomes(true));
    mScreen.Click(close->getCentre());
    EXPECT_TRUE(becomes(false)) << "the close button did not close the browser";

    // The preset bar's background (its logo) is beside the browser too.
    mScreen.Click(browse->getCentre());
    ASSERT_TRUE(becomes(true));
    mScreen.Click(logo->getCentre());
    EXPECT_TRUE(becomes(false)) << "a click on the preset bar's logo did not close the browser";

    // The preset bar stays usable: ">" loads the next preset, and the browser stays open.
    mScreen.Click(browse->getCentre());
    ASSERT_TRUE(becomes(true));
    const juce::Image nameBefore = Settled(*name);
    mScreen.Click(next->getCentre());
    EXPECT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::VisiblyDifferingPixels(nameBefore, mScreen.Capture(*name)) > 0; },
        kHangGuardMs))
        << "the preset bar's > did nothing while the browser was open";
    EXPECT_TRUE(isOpen()) << "the preset bar's > closed the browser";
    EXPECT_TRUE(KvTest::WriteShot(Settled(window), "browser-panel-stepped.png"));
}
} // namespace
