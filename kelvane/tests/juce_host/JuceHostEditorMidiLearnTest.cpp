// MIDI learn as a musician uses it in the hosted editor on the virtual X server: the learn
// switch on marks the knobs and the switches, a click on the filter cutoff, controller 74
// arriving through its MIDI helper parameter; with learn off the controller turns the knob, the
// assignment page lists it, and a new instance given the host's saved state is turned by the
// same controller and lists it too.
//
// Every wait is on something the test can see (the screen, a parameter's value) with a bound
// far beyond any delay; pictures are of the screen, so they hold only frames that were shown.
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/GlDriverPin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
const juce::Point<int> kWindowAt{0, 0};
// Waits are hang guards only: far beyond any delay of a loaded machine.
constexpr int kHangGuardMs = 120000;
// The description's names of the two knobs and of the preset bar's parts.
constexpr const char* kCutoff = "KelvaneVCF_Freq";
constexpr const char* kResonance = "KelvaneVCF_Res";
// A switch of the filter panel: a parameter-bound button.
constexpr const char* kKeyFollow = "KelvaneVCF_KeyFolOn";
constexpr const char* kLearnSwitch = "Preset Bar MIDI Learn";
constexpr const char* kPageButton = "Preset Bar MIDI Page Button";
constexpr const char* kPage = "Preset Bar MIDI Page";
constexpr const char* kList = "Preset Bar MIDI Assignment List";
constexpr const char* kLogo = "Preset Bar Logo";
// Controller 74 on MIDI channel 1, as the host sends it: the helper parameter of that pair.
constexpr const char* kController74Helper = "MIDI CC helper 74 [1]";
// Background of the editor's panels and popups.
const juce::Colour kPanel(0xFF2A2F37);

// One hosted instance of the bundle, its editor in a window at the top left of the screen.
class LearnEditor
{
public:
    LearnEditor() : mResources(std::filesystem::path(BuildPaths::kKelvaneBundle) / "Contents" / "Resources")
    {
        juce::PluginDescription description;
        mInstance = KvTest::CreateHostedInstance(BuildPaths::kKelvaneBundle, kRate, kBlock, description);
        if (mInstance == nullptr)
            return;
        mInstance->enableAllBuses();
        mInstance->prepareToPlay(kRate, kBlock);
        struct ComponentOf : juce::ExtensionsVisitor
        {
            void visitVST3Client(const VST3Client& inClient) override
            {
                mComponent = inClient.getIComponentPtr();
            }
            Steinberg::Vst::IComponent* mComponent = nullptr;
        } visitor;
        mInstance->getExtensions(visitor);
        if (visitor.mComponent == nullptr ||
            visitor.mComponent->queryInterface(Steinberg::Vst::IEditController_iid,
                                               reinterpret_cast<void**>(&mController)) !=
                Steinberg::kResultOk)
            mController = nullptr;
    }
    ~LearnEditor()
    {
        mEditor.reset();
        KvTest::PumpMessages(100);
        if (mController != nullptr)
            mController->release();
        mInstance.reset();
    }
    LearnEditor(const LearnEditor&) = delete;
    LearnEditor& operator=(const LearnEditor&) = delete;

    juce::AudioPluginInstance* Instance() const { return mInstance.get(); }
    bool HasController() const { return mController != nullptr; }
    // The value the plug-in's controller holds for a parameter: a learned controller moves the
    // control there (and the sound in the processor), not in the host's automation.
    double ControllerValue(const std::string& inEngineName) const
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(Param(inEngineName));
        if (hosted == nullptr || mController == nullptr)
            return -1.0;
        return mController->getParamNormalized(
            static_cast<Steinberg::Vst::ParamID>(hosted->getParameterID().getLargeIntValue()));
    }

    bool Open(KvTest::ScreenConnection& ioScreen)
    {
        mEditor = KvTest::OpenEditorAt(*mInstance, kWindowAt);
        return mEditor != nullptr &&
               KvTest::PumpUntil(
                   [&] { return KvTest::LuminanceDeviation(ioScreen.Capture(Window())) > 4.0; },
                   kHangGuardMs);
    }
    juce::Rectangle<int> Window() const { return mEditor->getScreenBounds(); }

    std::optional<juce::Rectangle<int>> Titled(const juce::String& inTitle) const
    {
        return OnScreen(KvTest::FindElementInBundle(
            mResources, [&](const juce::XmlElement& inElement)
            { return inElement.getStringAttribute("title") == inTitle; }));
    }
    std::optional<juce::Rectangle<int>> ControlOf(const juce::String& inParam) const
    {
        return OnScreen(KvTest::FindControlInBundle(mResources, inParam));
    }
    juce::AudioProcessorParameter* Param(const std::string& inEngineName) const
    {
        return KvTest::FindHostedByEngineName(*mInstance, inEngineName);
    }
    // A parameter by the name the host shows (the helpers have no line in the description).
    juce::AudioProcessorParameter* HostNamed(const juce::String& inName) const
    {
        for (auto* param : mInstance->getParameters())
            if (param->getName(128) == inName)
                return param;
        return nullptr;
    }

private:
    std::optional<juce::Rectangle<int>> OnScreen(std::optional<juce::Rectangle<double>> inBox) const
    {
        if (!inBox)
            return std::nullopt;
        const juce::Rectangle<int> window = Window();
        const double scale =
            window.getWidth() / KvTest::ReferenceWidth(mResources).value_or(window.getWidth());
        return (*inBox * scale).toNearestInt() + window.getPosition();
    }

    std::filesystem::path mResources;
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    Steinberg::Vst::IEditController* mController = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
};

// The mean of red minus blue over a picture: the learn overlays tint a control red (assigned)
// or violet (not assigned) over its own colours.
double RedLead(const juce::Image& inImage)
{
    double sum = 0.0;
    for (int y = 0; y < inImage.getHeight(); ++y)
        for (int x = 0; x < inImage.getWidth(); ++x)
        {
            const juce::Colour c = inImage.getPixelAt(x, y);
            sum += static_cast<double>(c.getRed()) - c.getBlue();
        }
    return sum / std::max(1, inImage.getWidth() * inImage.getHeight());
}

// Share of the pixels clearly brighter than the panel: text and cells drawn on it.
double ShareDrawn(const juce::Image& inImage)
{
    int drawn = 0;
    for (int y = 0; y < inImage.getHeight(); ++y)
        for (int x = 0; x < inImage.getWidth(); ++x)
            drawn += inImage.getPixelAt(x, y).getPerceivedBrightness() -
                                 kPanel.getPerceivedBrightness() >
                             0.25f
                         ? 1
                         : 0;
    return static_cast<double>(drawn) / std::max(1, inImage.getWidth() * inImage.getHeight());
}

class JuceHostEditorMidiLearn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KvTest::kScreenAtomsMade);
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest());
    }

    // The pointer off the window: no hover mark or tooltip over what is read next.
    void ParkPointer(const LearnEditor& inEditor)
    {
        mScreen.Move(inEditor.Window().getBottomRight() + juce::Point<int>(20, 20));
        KvTest::PumpMessages(300);
    }
    // A picture of inBox once two pictures a moment apart are alike.
    juce::Image Settled(juce::Rectangle<int> inBox)
    {
        return KvTest::SettledCapture(mScreen, inBox, kHangGuardMs);
    }
    // Waits until inSeen holds for the settled picture of inBox.
    bool WaitForPicture(juce::Rectangle<int> inBox, const std::function<bool(const juce::Image&)>& inSeen)
    {
        return KvTest::PumpUntil([&] { return inSeen(Settled(inBox)); }, kHangGuardMs);
    }

    // Controller 74 sent with inByte until the cutoff takes its value (a host sends a moving
    // controller again and again; the pick-up of the takeover mode may let the first pass).
    bool TurnCutoffWithController(LearnEditor& ioEditor, int inByte)
    {
        juce::AudioProcessorParameter* helper = ioEditor.HostNamed(kController74Helper);
        if (helper == nullptr || !ioEditor.HasController())
            return false;
        const double target = inByte / 127.0;
        // The controller first meets the knob where it stands (the pick-up of the takeover
        // mode), then moves it.
        const int from = static_cast<int>(std::lround(ioEditor.ControllerValue(kCutoff) * 127.0));
        return KvTest::PumpUntil(
            [&]
            {
                helper->setValueNotifyingHost(static_cast<float>(from) / 127.0f);
                KvTest::PumpMessages(20);
                helper->setValueNotifyingHost(static_cast<float>(target));
                KvTest::PumpMessages(50);
                return std::fabs(ioEditor.ControllerValue(kCutoff) - target) < 1e-3;
            },
            kHangGuardMs);
    }

    // Opens the assignment page and waits until its first row is drawn; the list's picture.
    std::optional<juce::Image> ListWithARow(LearnEditor& ioEditor)
    {
        const auto button = ioEditor.Titled(kPageButton);
        const auto page = ioEditor.Titled(kPage);
        auto list = ioEditor.Titled(kList);
        if (!button || !page || !list)
            return std::nullopt;
        // The page opens centred in the editor.
        *list += page->withCentre(ioEditor.Window().getCentre()).getPosition() - page->getPosition();
        mScreen.Click(button->getCentre());
        ParkPointer(ioEditor);
        const int rowHeight = list->getHeight() / 13;
        const juce::Rectangle<int> firstRow = list->withHeight(rowHeight + 2);
        const juce::Rectangle<int> lower = list->withTrimmedTop(rowHeight * 3);
        if (!WaitForPicture(firstRow, [](const juce::Image& inRow) { return ShareDrawn(inRow) > 0.01; }))
        {
            KvTest::WriteShot(Settled(ioEditor.Window()), "midi-learn-page-without-row.png");
            return std::nullopt;
        }
        // One row only: nothing below it.
        EXPECT_LT(ShareDrawn(Settled(lower)), 0.001) << "rows below the learned one";
        return Settled(list->expanded(4));
    }

    KvTest::ScreenConnection mScreen;
};

TEST_F(JuceHostEditorMidiLearn, ALearnedControllerTurnsTheKnobIsListedAndKeptByANewInstance)
{
    juce::MemoryBlock saved;
    {
        LearnEditor editor;
        ASSERT_NE(editor.Instance(), nullptr);
        ASSERT_TRUE(editor.Open(mScreen));
        const auto cutoff = editor.ControlOf(kCutoff);
        const auto resonance = editor.ControlOf(kResonance);
        const auto keyFollow = editor.ControlOf(kKeyFollow);
        const auto learn = editor.Titled(kLearnSwitch);
        ASSERT_TRUE(cutoff && resonance && keyFollow && learn);
        ASSERT_NE(editor.HostNamed(kController74Helper), nullptr);
        ASSERT_NE(editor.Param(kCutoff), nullptr);
        ASSERT_TRUE(editor.HasController());
        const double cutoffAtStart = editor.ControllerValue(kCutoff);
        // The description's default.
        ASSERT_NEAR(cutoffAtStart, 0.85, 1e-4);
        ParkPointer(editor);
        const juce::Image cutoffBefore = Settled(*cutoff);
        const juce::Image resonanceBefore = Settled(*resonance);
        const juce::Image keyFollowBefore = Settled(*keyFollow);

        // Learn on: every assignable knob shows the violet of "not assigned".
        mScreen.Click(learn->getCentre());
        ParkPointer(editor);
        ASSERT_TRUE(WaitForPicture(*resonance, [&](const juce::Image& inNow)
                                   { return RedLead(inNow) < RedLead(resonanceBefore) - 10.0; }))
            << "learn on shows no overlay on the resonance";
        ASSERT_TRUE(WaitForPicture(*cutoff, [&](const juce::Image& inNow)
                                   { return RedLead(inNow) < RedLead(cutoffBefore) - 10.0; }))
            << "learn on shows no overlay on the cutoff";
        // The buttons are marked as the knobs are.
        EXPECT_TRUE(WaitForPicture(*keyFollow, [&](const juce::Image& inNow)
                                   { return RedLead(inNow) < RedLead(keyFollowBefore) - 10.0; }))
            << "learn on shows no overlay on the filter's key-follow switch";
        EXPECT_TRUE(KvTest::WriteShot(Settled(keyFollow->expanded(20)), "midi-learn-switch.png"));

        // The click picks the cutoff and moves nothing; controller 74 then assigns it, and its
        // overlay turns red while the resonance's stays violet.
        mScreen.Click(cutoff->getCentre());
        ParkPointer(editor);
        juce::AudioProcessorParameter* helper = editor.HostNamed(kController74Helper);
        int sent = 0;
        const bool assigned = KvTest::PumpUntil(
            [&]
            {
                helper->setValueNotifyingHost(static_cast<float>(40 + (sent++ % 2)) / 127.0f);
                return RedLead(Settled(*cutoff)) > RedLead(cutoffBefore) + 20.0;
            },
            kHangGuardMs);
        if (!assigned)
            KvTest::WriteShot(Settled(editor.Window()), "midi-learn-unassigned.png");
        ASSERT_TRUE(assigned) << "controller 74 never assigned the cutoff";
        EXPECT_NEAR(editor.ControllerValue(kCutoff), cutoffAtStart, 1e-4) << "learning moved the knob";
        EXPECT_LT(RedLead(Settled(*resonance)), RedLead(resonanceBefore) - 10.0);
        const juce::Image learning = Settled(editor.Window());
        EXPECT_TRUE(KvTest::WriteShot(learning, "midi-learn-editor.png"));
        EXPECT_TRUE(KvTest::WriteShot(Settled(cutoff->getUnion(*resonance).expanded(40)),
                                      "midi-learn-knobs.png"));

        // Learn off: the overlays go, and the controller turns the knob.
        mScreen.Click(learn->getCentre());
        ParkPointer(editor);
        ASSERT_TRUE(WaitForPicture(*resonance, [&](const juce::Image& inNow)
                                   { return KvTest::VisiblyDifferingPixels(resonanceBefore, inNow) == 0; }))
            << "learn off left the overlay";
        EXPECT_TRUE(WaitForPicture(*keyFollow, [&](const juce::Image& inNow)
                                   { return KvTest::VisiblyDifferingPixels(keyFollowBefore, inNow) == 0; }))
            << "learn off left the overlay on the switch";
        ASSERT_TRUE(TurnCutoffWithController(editor, 20))
            << "the cutoff stays at " << editor.ControllerValue(kCutoff);
        ParkPointer(editor);
        EXPECT_TRUE(WaitForPicture(*cutoff, [&](const juce::Image& inNow)
                                   { return KvTest::VisiblyDifferingPixels(cutoffBefore, inNow) >
                                            cutoff->getWidth() * cutoff->getHeight() / 50; }))
            << "the knob does not show the controller's value";

        // The page lists the assignment.
        const auto list = ListWithARow(editor);
        ASSERT_TRUE(list.has_value()) << "the assignment page shows no row";
        EXPECT_TRUE(KvTest::WriteShot(*list, "midi-learn-list.png"));
        // A click beside the page closes it.
        mScreen.Click(editor.Titled(kLogo)->getCentre());
        ParkPointer(editor);

        editor.Instance()->getStateInformation(saved);
        ASSERT_GT(saved.getSize(), 0u);
    }

    // A new instance given the host's saved state: the same controller turns its cutoff, and
    // its page lists the assignment.
    LearnEditor again;
    ASSERT_NE(again.Instance(), nullptr);
    again.Instance()->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    KvTest::PumpMessages(200);
    ASSERT_TRUE(again.HasController());
    EXPECT_NEAR(again.ControllerValue(kCutoff), 20.0 / 127.0, 1e-3) << "the state lost the cutoff";
    ASSERT_TRUE(TurnCutoffWithController(again, 100))
        << "the new instance's cutoff stays at " << again.ControllerValue(kCutoff);
    ASSERT_TRUE(again.Open(mScreen));
    const auto list = ListWithARow(again);
    ASSERT_TRUE(list.has_value()) << "the new instance's page shows no row";
    EXPECT_TRUE(KvTest::WriteShot(*list, "midi-learn-list-new-instance.png"));
}
} // namespace
