// The tools' info bar without a window: status colours, the fade, the report of a finished task,
// the cancel button and the progress fill.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/debug/SoundDesignManager/BottomInfoBar.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/ToolsFixture.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// The bar takes the tools' own progress and run-state values, so a test drives it by changing
// mTools and calling Tick by hand, then reads its label, its colours or a painted pixel.
class BottomInfoBarTest : public ::testing::Test
{
protected:
    BottomInfoBarTest() : mBar(mTools, mTools.GetProgressValue(), mTools.GetRunStateValue())
    {
        mTools.AddObserver(&mObserver);
        // The pixel and width checks rest on this size: 300 for the label beside a 100 wide
        // button, and 300 as the longest progress fill.
        mBar.setSize(400, 20);
    }
    juce::Colour PixelAt(int inX)
    {
        // The image starts cleared and transparent, so an opaque pixel can only come from the
        // bar's own painting.
        juce::Image image(juce::Image::ARGB, mBar.getWidth(), mBar.getHeight(), true);
        juce::Graphics graphics(image);
        mBar.paint(graphics);
        return image.getPixelAt(inX, 1);
    }

    // The order matters: mTools is built on mManager and mBar on mTools, and destruction runs the
    // other way, so the bar goes before the values it shows.
    ToolsManager mManager;
    Tools mTools{mManager, 68};
    RecordingObserver mObserver;
    BottomInfoBar mBar;
};

TEST_F(BottomInfoBarTest, KindsGiveTheirColoursAndOtherKindsChangeNothing)
{
    EXPECT_EQ(mBar.GetLabel().getText(), "Please select a Pack and press Validate");
    const std::vector<std::pair<int32_t, juce::uint32>> colours = {
        {0, 0xFFFF0000}, {1, 0xFF008000}, {2, 0xFFFF8C00}, {3, 0xFF0000FF}, {4, 0xFFDAA520}};
    for (const auto& [kind, colour] : colours)
    {
        mBar.SetStatus(kind, "kind " + std::to_string(kind));
        EXPECT_EQ(mBar.GetStatusColour().getARGB(), colour) << kind;
    }
    // Kind 5 has no colour. The text must stay too, so an unknown kind has to be refused before
    // the label is touched.
    mBar.SetStatus(5, "ignored");
    EXPECT_EQ(mBar.GetLabel().getText(), "kind 4");
    EXPECT_EQ(mBar.GetStatusColour().getARGB(), 0xFFDAA520u);
}

TEST_F(BottomInfoBarTest, AShownStatusFadesOverAHundredTicksAndTheTimerStops)
{
    mTools.SetStatus(kStatusDone, "Selected Pack Night Pack");
    mTools.ShowStatus();
    EXPECT_TRUE(mBar.GetCancelButton().isVisible());
    EXPECT_EQ(mBar.GetLabel().getWidth(), 300);
    EXPECT_EQ(mBar.GetCancelButton().getBounds(), juce::Rectangle<int>(300, 0, 100, 20));
    EXPECT_TRUE(mBar.isTimerRunning());
    mBar.Tick();
    EXPECT_EQ(mBar.GetStatusColour().getARGB(), 0xFF008000u);
    EXPECT_FALSE(mBar.GetCancelButton().isVisible());
    EXPECT_EQ(mBar.GetLabel().getWidth(), 400);
    EXPECT_EQ(mBar.GetLabel().getText(), "Selected Pack Night Pack");
    // The tick above counts as the first. The limit of 200 ends the loop if the timer never stops.
    int ticks = 1;
    while (mBar.isTimerRunning() && ticks < 200)
    {
        mBar.Tick();
        ++ticks;
    }
    EXPECT_GE(ticks, 100);
    EXPECT_LE(ticks, 101);
    EXPECT_FLOAT_EQ(mBar.GetFadeLevel(), 1.f);
    // At 390 the pixel lies right of any progress fill, so it shows the fully faded background.
    EXPECT_EQ(PixelAt(390).getARGB(), 0xFF000000u);
}

TEST_F(BottomInfoBarTest, AFinishedTaskIsReportedOnceAndCancelAlwaysRequestsAStop)
{
    mTools.SetCurrentTab(kTabExport);
    mTools.SetRunState(kRunFinished);
    mBar.Tick();
    // The first tick has put the run state back to idle, so this one finds nothing to report.
    mBar.Tick();
    EXPECT_EQ(mObserver.mTaskEnds, (std::vector<int32_t>{kTabExport}));
    EXPECT_EQ(mTools.GetRunState(), kRunIdle);
    // A triggered click is delivered through the message queue, so the messages must be pumped
    // before the state is read.
    mBar.GetCancelButton().triggerClick();
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(mTools.GetRunState(), kRunCancelRequested);
}

TEST_F(BottomInfoBarTest, TheProgressFillsAtMostThreeQuarters)
{
    mTools.SetRunState(kRunRunning);
    mTools.SetProgress(0.5);
    // The fill is 400 * 0.75 * 0.5 = 150 pixels wide: 149 is inside, 151 outside.
    EXPECT_EQ(PixelAt(149).getARGB(), 0xFF03BCFAu);
    EXPECT_EQ(PixelAt(151).getARGB(), 0xFF000000u);
    // Progress is held to 0..1: -0.5 fills nothing, and 2.0 fills 300 pixels like 1.0.
    mTools.SetProgress(-0.5);
    EXPECT_EQ(PixelAt(0).getARGB(), 0xFF000000u);
    mTools.SetProgress(2.0);
    EXPECT_EQ(PixelAt(299).getARGB(), 0xFF03BCFAu);
    EXPECT_EQ(PixelAt(301).getARGB(), 0xFF000000u);
}

TEST_F(BottomInfoBarTest, AHelpTextKeepsItsGoldenrodOverlayUntilHidden)
{
    mTools.SetStatus(kStatusFailure, "Error when trying to fix Warm Lead");
    mTools.ShowStatus();
    mBar.Tick();
    mBar.ShowHelp("[HELP] Force the type according to the subtype.");
    EXPECT_EQ(mBar.GetLabel().getText(), "[HELP] Force the type according to the subtype.");
    mBar.Tick();
    // The next tick shows the controller's status again; the overlay stays goldenrod.
    EXPECT_EQ(mBar.GetLabel().getText(), "Error when trying to fix Warm Lead");
    EXPECT_TRUE(mBar.IsHelpShown());
    const juce::Colour pixel = PixelAt(390);
    // The expected colour takes its alpha from the bar's current fade level, so it does not depend
    // on the number of ticks so far.
    EXPECT_EQ(pixel, juce::Colour(0xFFFF0000)
                         .overlaidWith(juce::Colour(0xFFDAA520)
                                           .withAlpha(static_cast<juce::uint8>(
                                               std::lround(mBar.GetFadeLevel() * 255.f)))));
    mBar.HideHelp();
    EXPECT_FALSE(mBar.IsHelpShown());
    EXPECT_EQ(mBar.GetStatusColour().getARGB(), 0xFFFF0000u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
