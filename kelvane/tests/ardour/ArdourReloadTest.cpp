// A session with Kelvane V's window showing, saved and opened again five times in Ardour, once
// with the window Ardour kept from the plug-in's generic controls (419 x 994): each time the
// editor comes up at its full size, drawn, and the MIDI map's name still reads as it did.
#include "kelvane/tests/ardour/ArdourRig.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace Talvesk::Test
{
TEST(ArdourReload, TheEditorsSizeAndTheMidiMapNameComeBackWithEveryReload)
{
    ArdourRig rig;
    ASSERT_EQ(rig.SetUpError(), "");
    ScreenConnection screen;
    Desktop keys;
    ASSERT_TRUE(screen.IsOpen() && screen.HasXTest() && keys.IsOpen());
    std::optional<juce::Image> firstName;
    for (int opening = 0; opening < 6; ++opening)
    {
        const bool generic = opening == 3;
        SCOPED_TRACE("opening " + std::to_string(opening) +
                     (generic ? " in the generic controls' window" : ""));
        ASSERT_TRUE(rig.SetPluginWindowShown(true, {1000, 560},
                                             generic ? std::optional<juce::Point<int>>({419, 994})
                                                     : std::nullopt));
        ASSERT_TRUE(rig.Start());
        ASSERT_TRUE(rig.WaitForSession()) << rig.LogText();
        const auto view = rig.WaitForEditor();
        ASSERT_TRUE(view) << "no editor\n" << rig.LogText();
        ArdourEditor editor(rig, *view);
        screen.Move(screen.Parked());
        // The editor's full size: the description's largest resolution.
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                editor.Refresh();
                return editor.Window().getWidth() == 1500 && editor.Window().getHeight() == 960;
            },
            kArdourGuardMs))
            << editor.Window().toString();
        const auto plugin = rig.PluginWindow();
        ASSERT_TRUE(plugin);
        EXPECT_GE(plugin->mScreenBounds.getWidth(), 1500) << "Ardour's window squeezes the editor";
        const auto nameBox = editor.Titled("Toolbar_MidiConfig_ConfigName");
        ASSERT_TRUE(nameBox);
        ASSERT_TRUE(PumpUntil([&] { return LuminanceDeviation(screen.Capture(*nameBox)) > 8.0; },
                              kArdourGuardMs))
            << "the MIDI map's name is not drawn";
        const juce::Image name = SettledCapture(screen, *nameBox, kArdourGuardMs);
        if (!firstName)
            firstName = name;
        else
            EXPECT_EQ(VisiblyDifferingPixels(*firstName, name), 0)
                << "the MIDI map's name reads otherwise after the reload";
        if (opening == 5)
            WriteShot(SettledCapture(screen, editor.Window(), kArdourGuardMs), "ardour-reloaded.png");
        // Saved as a user saves it, and Ardour quit.
        ASSERT_TRUE(rig.SaveWithKeys(screen, keys)) << "Ctrl+S did not save the session";
        rig.Stop();
    }
}
} // namespace Talvesk::Test
