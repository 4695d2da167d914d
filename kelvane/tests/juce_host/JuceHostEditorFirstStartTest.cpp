// The first-start prompt in the built bundle's editor on the virtual X server. The plug-in reads
// its user preferences below the data folder it found when the program loaded it first, so the
// case has a program and a server of its own. Pictures go to "editor-shots".
#include "kelvane/tests/juce_host/JuceHostToolsFixture.h"
#include "kelvane/tests/juce_host/JuceHostEditorRig.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr int kHangGuardMs = 120000;

class JuceHostEditorFirstStart : public KvTest::ToolsEditorFixture
{
};

// With the user preferences saying the welcome prompt is due, the editor opens with the
// first-start prompt; its "Yes" sends the preset toolbar's "TutoClicked", which opens the
// tutorial panel, and the prompt is not due again.
TEST_F(JuceHostEditorFirstStart, TheFirstStartPromptsYesOpensTheTutorialPanel)
{
    // Below the product's folder, named after the bundle's module.
    const std::string prefs = "Talvesk/" + std::filesystem::path(BuildPaths::kKelvaneBundle).stem().string() +
                              "/tmp/plugin.pref.xml";
    mData.WriteFile(prefs, R"(<rootnode><gui name="StartTutoOnLaunch" value="1"/></rootnode>)");
    ASSERT_TRUE(OpenEditor());
    const auto panel = mEditor->Titled("Tutorial_Main");
    ASSERT_TRUE(panel.has_value()) << "the GUI description lacks the tutorial panel";
    const juce::Rectangle<int> window = mEditor->Window();
    const double scale = mEditor->Scale();
    const juce::Image prompt = Shot(window, "first-start-prompt.png");

    // The prompt keeps its 420 units' width centred in the 1500 of the editor; its height fits
    // its message, its buttons stay 40 above its bottom. Its rows of Yes and No: the buttons'
    // fill (the description's SCREEN_BG) inside both, the popup's (PANEL) between them.
    const auto near = [](juce::Colour inPixel, juce::uint32 inColour)
    {
        const juce::Colour colour(inColour);
        return std::abs(inPixel.getRed() - colour.getRed()) <= 8 &&
               std::abs(inPixel.getGreen() - colour.getGreen()) <= 8 &&
               std::abs(inPixel.getBlue() - colour.getBlue()) <= 8;
    };
    const auto column = [&](int inPopupX) { return static_cast<int>(std::lround((540 + inPopupX) * scale)); };
    const auto buttons = [&](const juce::Image& inShot, int inY)
    {
        return near(inShot.getPixelAt(column(80), inY), 0xFF0E1114u) &&
               near(inShot.getPixelAt(column(190), inY), 0xFF0E1114u) &&
               near(inShot.getPixelAt(column(179), inY), 0xFF2A2F37u);
    };
    juce::Range<int> best, run;
    for (int y = 0; y < prompt.getHeight(); ++y)
    {
        run = buttons(prompt, y) ? (run.isEmpty() ? juce::Range<int>(y, y + 1) : run.withEnd(y + 1))
                                 : juce::Range<int>();
        if (run.getLength() > best.getLength())
            best = run;
    }
    ASSERT_GE(best.getLength(), static_cast<int>(16 * scale)) << "no first-start prompt with Yes and No";

    // The message's two lines show as two bands of light ink between the heading and the
    // buttons, inside the popup's fill (left margin), not one line cut at the popup's edge.
    int top = best.getStart() - 1;
    while (top > 0 && near(prompt.getPixelAt(column(8), top - 1), 0xFF2A2F37u))
        --top;
    int bands = 0;
    bool inked = false;
    for (int y = top + static_cast<int>(40 * scale); y < best.getStart() - 2; ++y)
    {
        bool row = false;
        for (int x = column(16); x < column(404) && !row; ++x)
            row = prompt.getPixelAt(x, y).getBrightness() > 0.5f;
        bands += row && !inked ? 1 : 0;
        inked = row;
    }
    EXPECT_EQ(bands, 2) << "the welcome message does not show as its two lines";

    mScreen.ClickThenMoveTo(window.getPosition() + juce::Point<int>(column(124), best.getStart() + best.getLength() / 2),
                            mScreen.Parked());
    KvTest::PumpMessages(1500);
    const juce::Image after = Shot(window, "first-start-prompt-yes.png");
    int still = 0;
    for (int y = best.getStart(); y < best.getEnd(); ++y)
        still += buttons(after, y) ? 1 : 0;
    EXPECT_LT(still, best.getLength() / 2) << "the prompt stayed open";

    // The prompt darkens the whole editor while it shows: the panel is told from the editor by
    // its Close, which gives the editor back as it stood under it.
    const auto close = mEditor->Titled("tuto_TextBox_Close");
    ASSERT_TRUE(close.has_value());
    mScreen.ClickThenMoveTo(close->getCentre(), mScreen.Parked());
    KvTest::PumpMessages(1500);
    const juce::Image closed = KvTest::SettledCapture(mScreen, window, kHangGuardMs);
    const juce::Rectangle<int> local = *panel - window.getPosition();
    EXPECT_GT(KvTest::VisiblyDifferingPixels(after.getClippedImage(local).createCopy(),
                                             closed.getClippedImage(local).createCopy()),
              panel->getWidth() * panel->getHeight() / 8)
        << "Yes opened no tutorial panel";

    std::ifstream in(mData.Path() / prefs);
    const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(saved.find("StartTutoOnLaunch"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(name="StartTutoOnLaunch" value="0)"), std::string::npos)
        << "the welcome prompt is still due:\n" << saved;
}
} // namespace
