// The hosted editor as a user meets it on the virtual X server: its window shows the editor,
// a drag on a control's place (read from the GUI description) edits that parameter as the host
// sees it and changes the sound by the measure the parameter stands for, and the host's
// automation moves the control on screen.
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/dsp/Analysis.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// Where this program's windows go, clear of each other when its cases run side by side: the
// bundle's editor (up to 1280 x 800) at the top left, the fixture's (400 x 200) below it, the
// open and close rounds' to the right of that. The drags share the server's one pointer, so
// they all run in one case.
const juce::Point<int> kWindowAt{0, 0};
const juce::Point<int> kFixtureWindowAt{0, 810};
// Waits are hang guards only: far beyond any delay of a loaded machine.
constexpr int kHangGuardMs = 120000;
// A drag is repeated when the host has seen no edit after this long (a lost drag, not a slow one).
constexpr int kDragWaitMs = 5000;
constexpr int kDragAttempts = 8;

std::filesystem::path BundleResources(const std::string& inBundle)
{
    return std::filesystem::path(inBundle) / "Contents" / "Resources";
}

// A chord held for 0.64 s, its last half returned, then released and let ring out so the next
// chord starts from silence.
std::vector<float> RenderHeldChord(juce::AudioPluginInstance& ioInstance)
{
    std::vector<float> left;
    juce::AudioBuffer<float> buffer(std::max(2, ioInstance.getTotalNumOutputChannels()), kBlock);
    for (int b = 0; b < 260; ++b)
    {
        juce::MidiBuffer midi;
        for (int note : {48, 55, 60})
        {
            if (b == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
            if (b == 60)
                midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
        }
        buffer.clear();
        ioInstance.processBlock(buffer, midi);
        if (b >= 30 && b < 60)
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    return left;
}

double SpectralCentroidHz(const std::vector<float>& inSignal)
{
    const KvTest::Spectrum spectrum = KvTest::MagnitudeSpectrum(inSignal, kRate);
    double weighted = 0.0, total = 0.0;
    for (size_t k = 1; k < spectrum.mMagnitude.size(); ++k)
    {
        weighted += static_cast<double>(k) * spectrum.mBinHz * spectrum.mMagnitude[k];
        total += spectrum.mMagnitude[k];
    }
    return total > 0.0 ? weighted / total : 0.0;
}

double LevelDb(const std::vector<float>& inSignal)
{
    return KvTest::ToDb(KvTest::Rms(inSignal));
}

// A copy of the real bundle whose editor is a small description of the test's: the gestures'
// path is checked whatever the bundle's own editor holds yet.
class FixtureBundle
{
public:
    explicit FixtureBundle(const std::string& inGui) : mDir("kv-fixture-bundle")
    {
        std::filesystem::copy(BuildPaths::kKelvaneBundle, Path(),
                              std::filesystem::copy_options::recursive);
        std::ofstream(BundleResources(Path()) / "kelvane_vst3_gui.xml") << inGui;
    }
    std::string Path() const { return (mDir.Path() / "kelvane_vst3.vst3").string(); }

private:
    KvTest::TempDir mDir;
};

const char* const kFixtureGui = R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="400" h="200"/></resolutions>
  <components x="0" y="0" w="400" h="200" bg-color="FF1E2228">
    <softknob title="Fixture Cutoff" x="40" y="40" w="100" h="100" param="KelvaneVCF_Freq"
              fg-color="FFE0A040" bg-color="FF505860" unbounded-drag="0"/>
    <softknob title="Fixture Volume" x="220" y="40" w="100" h="100" param="Synth_Master_Volume"
              fg-color="FFE0A040" bg-color="FF505860" unbounded-drag="0"/>
  </components>
</rootnode>)";

enum class Measure
{
    kCentroid,
    kLevel,
};

struct GestureCase
{
    const char* mParam;
    Measure mMeasure;
};

// A drag on the control's place: the host sees the gesture and the edit, and the sound changes
// by the parameter's measure. With inCheckAutomation the host then automates the parameter and
// the control's pixels follow.
void CheckDragAndAutomation(const std::string& inBundle, const GestureCase& inCase,
                            juce::Point<int> inWindowAt, bool inCheckAutomation)
{
    SCOPED_TRACE(inCase.mParam);
    const std::filesystem::path resources = BundleResources(inBundle);
    const auto box = KvTest::FindControlInBundle(resources, inCase.mParam);
    if (!box)
    {
        std::cout << "[ NOTE     ] the editor of " << inBundle
                  << " has no editing control bound to " << inCase.mParam << " yet\n";
        return;
    }
    ASSERT_TRUE(KvTest::kScreenAtomsMade);
    KvTest::ScreenConnection screen;
    ASSERT_TRUE(screen.IsOpen());
    ASSERT_TRUE(screen.HasXTest());

    juce::PluginDescription description;
    auto instance = KvTest::CreateHostedInstance(inBundle, kRate, kBlock, description);
    ASSERT_TRUE(instance);
    instance->enableAllBuses();
    instance->prepareToPlay(kRate, kBlock);
    juce::AudioProcessorParameter* param = KvTest::FindHostedByEngineName(*instance, inCase.mParam);
    ASSERT_NE(param, nullptr);
    KvTest::HostSide host;
    param->addListener(&host);
    const float before = param->getValue();
    const std::vector<float> soundBefore = RenderHeldChord(*instance);

    auto editor = KvTest::OpenEditorAt(*instance, inWindowAt);
    ASSERT_NE(editor, nullptr);
    const juce::Rectangle<int> window = editor->getScreenBounds();
    ASSERT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::LuminanceDeviation(screen.Capture(window)) > 1.0; }, kHangGuardMs))
        << "the editor never drew: " << window.toString();
    KvTest::PumpMessages(300);

    const double referenceWidth = KvTest::ReferenceWidth(resources).value_or(window.getWidth());
    const double scale = window.getWidth() / referenceWidth;
    const juce::Rectangle<int> control =
        (*box * scale).toNearestInt() + window.getPosition();
    ASSERT_TRUE(window.contains(control.getCentre())) << "the control lies outside the window";

    // Downwards lowers a knob: cutoff and level both fall.
    const juce::Point<int> centre = control.getCentre();
    // On a loaded machine the first frame can show before the controls take input, and a tooltip
    // from the last case may cover the place: a drag that lands then is lost, so drag again until
    // the host sees the edit. Each drag only lowers the value further.
    const auto edited = [&] { return host.mEdits.load() > 0 && host.mGestureEnds.load() > 0; };
    bool seen = false;
    for (int attempt = 0; attempt < kDragAttempts && !seen; ++attempt)
    {
        screen.Move(window.getBottomRight() + juce::Point<int>(20, 20));
        KvTest::PumpMessages(100);
        screen.Drag(centre, centre + juce::Point<int>(0, 120));
        seen = KvTest::PumpUntil(edited, kDragWaitMs);
    }
    ASSERT_TRUE(seen || KvTest::PumpUntil(edited, kHangGuardMs))
        << "the host saw no edit of " << inCase.mParam << " after " << kDragAttempts << " drags";
    EXPECT_GE(host.mGestureStarts.load(), 1);
    EXPECT_LT(param->getValue(), before - 0.1f);

    const std::vector<float> soundAfter = RenderHeldChord(*instance);
    ASSERT_TRUE(KvTest::AllFinite(soundAfter));
    if (inCase.mMeasure == Measure::kCentroid)
        EXPECT_LT(SpectralCentroidHz(soundAfter), 0.8 * SpectralCentroidHz(soundBefore))
            << SpectralCentroidHz(soundBefore) << " Hz before";
    else
        EXPECT_LT(LevelDb(soundAfter), LevelDb(soundBefore) - 3.0) << LevelDb(soundBefore) << " dB before";

    if (inCheckAutomation)
    {
        // The host's automation turns the control on screen.
        KvTest::PumpMessages(300);
        const juce::Image still = screen.Capture(control);
        param->setValueNotifyingHost(1.0f);
        const bool moved = KvTest::PumpUntil(
            [&] { return KvTest::DifferingPixels(still, screen.Capture(control)) > 20; }, kHangGuardMs);
        EXPECT_TRUE(KvTest::WriteShot(screen.Capture(window),
                                      std::string("hosted-automated-") + inCase.mParam + ".png"));
        EXPECT_TRUE(moved) << "the control did not move with the host's automation: "
                           << control.toString();
    }
    const std::string owner = inBundle == BuildPaths::kKelvaneBundle ? "hosted" : "fixture";
    EXPECT_TRUE(KvTest::WriteShot(screen.Capture(window),
                                  owner + "-after-" + inCase.mParam + ".png"));
    param->removeListener(&host);
    editor.reset();
    KvTest::PumpMessages(100);
    instance.reset();
}

const GestureCase kGestures[] = {{"KelvaneVCF_Freq", Measure::kCentroid},
                                 {"Synth_Master_Volume", Measure::kLevel}};

// The window's picture first, then the drags: one case, so that no other case's window or
// pointer moves come in between (the pointer is the server's one).
void CheckTheHostedWindowShowsTheEditor()
{
    ASSERT_TRUE(KvTest::kScreenAtomsMade);
    KvTest::ScreenConnection screen;
    ASSERT_TRUE(screen.IsOpen());
    juce::PluginDescription description;
    auto instance =
        KvTest::CreateHostedInstance(BuildPaths::kKelvaneBundle, kRate, kBlock, description);
    ASSERT_TRUE(instance);
    auto editor = KvTest::OpenEditorAt(*instance, kWindowAt);
    ASSERT_NE(editor, nullptr);
    const juce::Rectangle<int> window = editor->getScreenBounds();
    ASSERT_TRUE(screen.ScreenBounds().contains(window.getTopLeft()));
    // Most of the window drawn: a tooltip's own window may show before the first frame.
    ASSERT_TRUE(KvTest::PumpUntil(
        [&]
        {
            const juce::Image shown = screen.Capture(window);
            juce::Image black(juce::Image::ARGB, shown.getWidth(), shown.getHeight(), false);
            black.clear(black.getBounds(), juce::Colours::black);
            return KvTest::LuminanceDeviation(shown) > 4.0 &&
                   KvTest::DifferingPixels(shown, black) > shown.getWidth() * shown.getHeight() / 2;
        },
        kHangGuardMs))
        << "the hosted window stayed blank";
    const juce::Image picture = screen.Capture(window);
    EXPECT_TRUE(KvTest::WriteShot(picture, "hosted-editor.png"));
    editor.reset();
    KvTest::PumpMessages(100);
    instance.reset();
}

TEST(JuceHostEditorScreen, TheWindowShowsTheEditorAndDragsOnItsControlsEditTheSound)
{
    {
        SCOPED_TRACE("the bundle's window");
        CheckTheHostedWindowShowsTheEditor();
        if (HasFatalFailure())
            return;
    }
    for (const GestureCase& gesture : kGestures)
    {
        SCOPED_TRACE("the bundle's editor");
        CheckDragAndAutomation(BuildPaths::kKelvaneBundle, gesture, kWindowAt, false);
        if (HasFatalFailure())
            return;
    }
    // A small editor of the test's own: the path is checked whatever the bundle holds yet.
    const FixtureBundle bundle(kFixtureGui);
    for (const GestureCase& gesture : kGestures)
    {
        SCOPED_TRACE("the fixture's editor");
        CheckDragAndAutomation(bundle.Path(), gesture, kFixtureWindowAt, false);
        if (HasFatalFailure())
            return;
    }
}

// The host automates a parameter: the pixels of its control's box in the hosted window change.
TEST(JuceHostEditorScreen, HostAutomationMovesTheControlOnScreen)
{
    const FixtureBundle bundle(kFixtureGui);
    CheckDragAndAutomation(bundle.Path(), kGestures[0], kFixtureWindowAt, true);
}

// Once the editor has opened, the keyboard is the plug-in's: its shortcuts and the computer
// keyboard's notes reach it, not the host's window around it.
TEST(JuceHostEditorScreen, TheOpenedEditorTakesTheKeyboard)
{
    ASSERT_TRUE(KvTest::kScreenAtomsMade);
    KvTest::ScreenConnection screen;
    ASSERT_TRUE(screen.IsOpen());
    const FixtureBundle bundle(kFixtureGui);
    juce::PluginDescription description;
    auto instance = KvTest::CreateHostedInstance(bundle.Path(), kRate, kBlock, description);
    ASSERT_TRUE(instance);
    auto editor = KvTest::OpenEditorAt(*instance, kFixtureWindowAt);
    ASSERT_NE(editor, nullptr);
    auto* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto window = static_cast<::Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle()));
    EXPECT_TRUE(KvTest::PumpUntil([&] { return screen.FocusIsBelow(window); }, kHangGuardMs))
        << "the keyboard never reached the plug-in's view";
    editor.reset();
    KvTest::PumpMessages(100);
    instance.reset();
}

// A text tooltip whose bubble reaches over a screen the editor draws with OpenGL: the bubble
// is what the user sees there.
TEST(JuceHostEditorScreen, ATooltipShowsOverAGlDrawnScreen)
{
    constexpr juce::uint32 kBubble = 0xFF1030A0u;
    const FixtureBundle bundle(R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="400" h="200"/></resolutions>
  <sharedcomponents>
    <messagemanager x="0" y="0" w="10" h="10" text-popup-active="1" popup-bg-color="0xFF1030A0"
                    popup-text-color="0xFFFFFFFF"/>
  </sharedcomponents>
  <components x="0" y="0" w="400" h="200" bg-color="FF1E2228">
    <opengl-smartcomponent title="Screen" x="120" y="20" w="260" h="160" bg-color="FF20E040"/>
    <smartcomponent title="Hover Me" x="20" y="80" w="60" h="40" bg-color="FF505860"
                    tooltip="Over the GL screen"/>
  </components>
</rootnode>)");
    ASSERT_TRUE(KvTest::kScreenAtomsMade);
    KvTest::ScreenConnection screen;
    ASSERT_TRUE(screen.IsOpen());
    ASSERT_TRUE(screen.HasXTest());
    juce::PluginDescription description;
    auto instance = KvTest::CreateHostedInstance(bundle.Path(), kRate, kBlock, description);
    ASSERT_TRUE(instance);
    auto editor = KvTest::OpenEditorAt(*instance, kFixtureWindowAt);
    ASSERT_NE(editor, nullptr);
    const juce::Rectangle<int> window = editor->getScreenBounds();
    const double scale = window.getWidth() / 400.0;
    const auto inWindow = [&](juce::Rectangle<int> inBox)
    { return (inBox.toDouble() * scale).toNearestInt(); };
    const juce::Rectangle<int> glScreen = inWindow({120, 20, 260, 160});
    // The screen drawn first, then the pointer rests on the component beside it.
    ASSERT_TRUE(KvTest::PumpUntil(
        [&]
        {
            const juce::Image shown = screen.Capture(window);
            const juce::Colour centre =
                shown.getPixelAt(glScreen.getCentreX(), glScreen.getCentreY());
            return std::abs(centre.getGreen() - 0xE0) <= 8 && std::abs(centre.getRed() - 0x20) <= 8;
        },
        kHangGuardMs))
        << "the GL screen never showed";
    const auto bubblePixels = [&](const juce::Image& inShown)
    {
        int count = 0;
        for (int y = glScreen.getY(); y < glScreen.getBottom(); ++y)
            for (int x = glScreen.getX(); x < glScreen.getRight(); ++x)
            {
                const juce::Colour pixel = inShown.getPixelAt(x, y);
                const juce::Colour bubble(kBubble);
                count += std::abs(pixel.getRed() - bubble.getRed()) <= 6 &&
                         std::abs(pixel.getGreen() - bubble.getGreen()) <= 6 &&
                         std::abs(pixel.getBlue() - bubble.getBlue()) <= 6;
            }
        return count;
    };
    juce::Image shown;
    bool bubbleSeen = false;
    for (int attempt = 0; attempt < kDragAttempts && !bubbleSeen; ++attempt)
    {
        screen.Move(window.getBottomRight() + juce::Point<int>(20, 20));
        KvTest::PumpMessages(100);
        screen.Move(window.getPosition() + inWindow({20, 80, 60, 40}).getCentre());
        bubbleSeen = KvTest::PumpUntil(
            [&]
            {
                shown = screen.Capture(window);
                return bubblePixels(shown) > 200;
            },
            kDragWaitMs);
    }
    EXPECT_TRUE(KvTest::WriteShot(shown, "hosted-tooltip-over-gl-screen.png"));
    EXPECT_TRUE(bubbleSeen) << "no bubble over the GL screen: " << bubblePixels(shown)
                            << " pixels of its colour";
    // Beside the bubble the screen still shows.
    const juce::Colour corner = shown.getPixelAt(glScreen.getRight() - 4, glScreen.getBottom() - 4);
    EXPECT_LE(std::abs(corner.getGreen() - 0xE0), 8) << corner.toDisplayString(true);
    screen.Move(window.getBottomRight() + juce::Point<int>(20, 20));
    editor.reset();
    KvTest::PumpMessages(100);
    instance.reset();
}
} // namespace
