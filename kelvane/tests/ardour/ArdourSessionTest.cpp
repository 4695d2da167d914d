// A session saved with Kelvane V's window showing, opened in Ardour: Ardour opens the plug-in's
// window as the session loads, and the editor must be drawn in it, leave Ardour idle and leave
// Ardour's own keys working. (Ardour's embedding intercepts its child windows' resizes: an editor
// that fights the sizes it gets froze Ardour here.)
#include "kelvane/tests/ardour/ArdourRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace Talvesk::Test
{
namespace
{
// Ardour's CPU per 10 s of wall-clock time, in seconds of CPU: the least of ten 2 s spans, times
// five. Other work on the machine only ever adds to a span, so the least one is the closest to
// Ardour's own (and leaves out the first moments of a window that just opened or closed).
double CpuPerTenSeconds(pid_t inPid)
{
    double least = 0.0;
    for (int span = 0; span < 10; ++span)
    {
        const double before = ProcessCpuSeconds(inPid);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double used = ProcessCpuSeconds(inPid) - before;
        least = span == 0 ? used : std::min(least, used);
    }
    return 5.0 * least;
}

// The share of the picture's pixels that are of one colour with its top left pixel: an undrawn
// window is all its background.
double ShareOfOneColour(const juce::Image& inPicture, juce::Colour inColour)
{
    int same = 0;
    for (int y = 0; y < inPicture.getHeight(); ++y)
        for (int x = 0; x < inPicture.getWidth(); ++x)
            same += inPicture.getPixelAt(x, y) == inColour ? 1 : 0;
    return static_cast<double>(same) / (inPicture.getWidth() * inPicture.getHeight());
}
} // namespace

TEST(ArdourSession, ASessionSavedWithTheEditorShowingOpensDrawnIdleAndSaves)
{
    ArdourRig rig;
    ASSERT_EQ(rig.SetUpError(), "");
    ASSERT_TRUE(rig.SetPluginWindowShown(true));
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.WaitForSession()) << rig.LogText();
    const auto view = rig.WaitForEditor();
    ASSERT_TRUE(view) << "the plug-in's window never showed the editor\n" << rig.LogText();
    ArdourEditor editor(rig, *view);
    ScreenConnection screen;
    screen.Move(screen.Parked());

    // Drawn over the whole window: no quarter of it is one colour, and it is the editor's full
    // size (the description's largest resolution fits the test's screen).
    juce::Image picture;
    const bool drawn = PumpUntil(
        [&]
        {
            editor.Refresh();
            picture = screen.Capture(editor.Window());
            if (picture.isNull())
                return false;
            for (const auto& quarter :
                 {juce::Rectangle<int>(0, 0, picture.getWidth() / 2, picture.getHeight() / 2),
                  juce::Rectangle<int>(picture.getWidth() / 2, 0, picture.getWidth() / 2,
                                       picture.getHeight() / 2),
                  juce::Rectangle<int>(0, picture.getHeight() / 2, picture.getWidth() / 2,
                                       picture.getHeight() / 2),
                  juce::Rectangle<int>(picture.getWidth() / 2, picture.getHeight() / 2,
                                       picture.getWidth() / 2, picture.getHeight() / 2)})
            {
                const juce::Image part = picture.getClippedImage(quarter).createCopy();
                if (LuminanceDeviation(part) < 8.0 ||
                    ShareOfOneColour(part, part.getPixelAt(0, 0)) > 0.9)
                    return false;
            }
            return true;
        },
        kArdourGuardMs);
    WriteShot(picture, "ardour-session-editor.png");
    ASSERT_TRUE(drawn) << "the editor's window is not drawn over its whole area";
    EXPECT_EQ(editor.Window().getWidth(), 1500);
    EXPECT_EQ(editor.Window().getHeight(), 960);

    // Idle: Ardour with the editor open uses about what it uses with the editor's window closed
    // (the bound is below).
    const double open = CpuPerTenSeconds(rig.Pid());
    const auto pluginWindow = FindWindowNamed(ArdourRig::kPluginWindow);
    ASSERT_TRUE(pluginWindow);
    CloseWithWindowManager(pluginWindow->mId);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            const auto shown = FindWindowNamed(ArdourRig::kEditorView);
            return !shown || !shown->mViewable;
        },
        kArdourGuardMs))
        << "the plug-in's window did not close";
    const double closed = CpuPerTenSeconds(rig.Pid());
    std::printf("Ardour's CPU over 10 s: editor open %.3f s, closed %.3f s\n", open, closed);
    RecordProperty("cpu_open_seconds", std::to_string(open));
    RecordProperty("cpu_closed_seconds", std::to_string(closed));
    // The aim is 1 % of a core (0.1 s per 10 s). Two windows of one and the same idle state
    // differ here by up to 1 % of a core either way, and by about 2 % on a loaded machine, so the
    // check allows 2.5 %: far below what any drawing or resizing loop costs (tens of %), and the
    // figures are printed for the record.
    EXPECT_LE(open - closed, 0.25) << "open " << open << " s, closed " << closed << " s";

    // Ardour's own keys work: Ctrl+S in its main window rewrites the session file.
    Desktop keys;
    EXPECT_TRUE(rig.SaveWithKeys(screen, keys)) << "Ctrl+S did not save the session";
    rig.Stop();
}
} // namespace Talvesk::Test
