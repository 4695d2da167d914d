// The threads of the plug-in's calls to a JUCE-based host, the kind whose change callback asks
// the parameter's text (that deadlocked while the host's UI thread waited in createView when
// the calls came from the plug-in's own thread). The host's frame offers its run loop: opening
// the editor, dragging a knob on screen and restoring a state with the editor open and closed,
// every edit and gesture of every parameter arrives on the host's UI thread (this test's), and
// each change callback gets its text.
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// Where the screen cases put the bundle's editor.
const juce::Point<int> kWindowAt{0, 0};
// Hang guards only: far beyond any delay of a loaded machine. A deadlock never ends.
constexpr int kHangGuardMs = 120000;
constexpr int kDragWaitMs = 5000;
constexpr int kDragAttempts = 8;

// The host's side of every parameter: where each edit and gesture came, and the text the
// change callback asked for.
class ThreadRecordingHost : public juce::AudioProcessorParameter::Listener
{
public:
    explicit ThreadRecordingHost(juce::AudioPluginInstance& inInstance)
    {
        for (auto* parameter : inInstance.getParameters())
        {
            parameter->addListener(this);
            mParameters.push_back(parameter);
        }
    }
    ~ThreadRecordingHost() override
    {
        for (auto* parameter : mParameters)
            parameter->removeListener(this);
    }

    void parameterValueChanged(int inIndex, float inValue) override
    {
        Note();
        // What a JUCE-based host's change callback does: the plug-in's own text for the value.
        if (inIndex >= 0 && inIndex < static_cast<int>(mParameters.size()) &&
            mParameters[static_cast<size_t>(inIndex)]->getText(inValue, 64).isEmpty())
            ++mEmptyTexts;
        ++mEdits;
    }
    void parameterGestureChanged(int, bool inStarting) override
    {
        Note();
        ++(inStarting ? mGestureStarts : mGestureEnds);
    }

    std::atomic<int> mEdits{0};
    std::atomic<int> mGestureStarts{0};
    std::atomic<int> mGestureEnds{0};
    std::atomic<int> mOffThread{0};
    std::atomic<int> mEmptyTexts{0};

private:
    void Note()
    {
        if (!juce::MessageManager::existsAndIsCurrentThread())
            ++mOffThread;
    }
    std::vector<juce::AudioProcessorParameter*> mParameters;
};

// In the screen cases' suite: they run one after another in one program, so that no other
// case's window or pointer moves come in between (the pointer is the server's one).
TEST(JuceHostEditorScreen, EveryEditArrivesOnTheHostsUIThreadAndItsTextIsAnswered)
{
    ASSERT_TRUE(KvTest::kScreenAtomsMade);
    KvTest::ScreenConnection screen;
    ASSERT_TRUE(screen.IsOpen());
    ASSERT_TRUE(screen.HasXTest());
    const std::filesystem::path resources =
        std::filesystem::path(BuildPaths::kKelvaneBundle) / "Contents" / "Resources";
    const auto box = KvTest::FindControlInBundle(resources, "KelvaneVCF_Freq");
    ASSERT_TRUE(box) << "the editor has no control bound to the cutoff";

    juce::PluginDescription description;
    auto instance =
        KvTest::CreateHostedInstance(BuildPaths::kKelvaneBundle, kRate, kBlock, description);
    ASSERT_TRUE(instance);
    instance->enableAllBuses();
    instance->prepareToPlay(kRate, kBlock);
    juce::AudioProcessorParameter* cutoff =
        KvTest::FindHostedByEngineName(*instance, "KelvaneVCF_Freq");
    ASSERT_NE(cutoff, nullptr);
    ThreadRecordingHost host(*instance);
    juce::MemoryBlock saved;
    instance->getStateInformation(saved);
    const float before = cutoff->getValue();
    const auto restored = [&] { return std::abs(cutoff->getValue() - before) < 1e-4f; };

    // createView waits on this thread while the editor is built.
    auto editor = KvTest::OpenEditorAt(*instance, kWindowAt);
    ASSERT_NE(editor, nullptr);
    const juce::Rectangle<int> window = editor->getScreenBounds();
    ASSERT_TRUE(KvTest::PumpUntil(
        [&] { return KvTest::LuminanceDeviation(screen.Capture(window)) > 1.0; }, kHangGuardMs))
        << "the editor never drew";
    KvTest::PumpMessages(300);

    const double referenceWidth = KvTest::ReferenceWidth(resources).value_or(window.getWidth());
    const juce::Point<int> centre =
        ((*box * (window.getWidth() / referenceWidth)).toNearestInt() + window.getPosition())
            .getCentre();
    const int editsBefore = host.mEdits.load();
    const auto edited = [&]
    { return host.mEdits.load() > editsBefore && host.mGestureEnds.load() > 0; };
    bool seen = false;
    for (int attempt = 0; attempt < kDragAttempts && !seen; ++attempt)
    {
        screen.Move(window.getBottomRight() + juce::Point<int>(20, 20));
        KvTest::PumpMessages(100);
        screen.Drag(centre, centre + juce::Point<int>(0, 120));
        seen = KvTest::PumpUntil(edited, kDragWaitMs);
    }
    ASSERT_TRUE(seen || KvTest::PumpUntil(edited, kHangGuardMs)) << "the drag reached no host edit";
    EXPECT_GE(host.mGestureStarts.load(), 1);
    ASSERT_LT(cutoff->getValue(), before - 0.05f);

    // A restore with the editor open: the plug-in's restart reaches the host on this thread,
    // which then reads the restored values.
    instance->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_TRUE(KvTest::PumpUntil(restored, kHangGuardMs)) << cutoff->getValue();
    editor.reset();
    KvTest::PumpMessages(200);

    // Without the editor the plug-in's own thread serves again: what it has for the host waits
    // for the host's next call (here the text of a value).
    cutoff->setValueNotifyingHost(0.1f);
    KvTest::PumpMessages(200);
    ASSERT_FALSE(restored());
    instance->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_TRUE(KvTest::PumpUntil(
        [&]
        {
            EXPECT_FALSE(cutoff->getText(0.5f, 64).isEmpty());
            return restored();
        },
        kHangGuardMs))
        << cutoff->getValue();

    EXPECT_GT(host.mEdits.load(), 0);
    EXPECT_EQ(host.mOffThread.load(), 0) << "calls to the host from another thread";
    EXPECT_EQ(host.mEmptyTexts.load(), 0);
    RecordProperty("HostEdits", std::to_string(host.mEdits.load()));
    RecordProperty("HostGestures",
                   std::to_string(host.mGestureStarts.load() + host.mGestureEnds.load()));
    // The host's listeners go before the instance, which is declared first.
}
} // namespace
