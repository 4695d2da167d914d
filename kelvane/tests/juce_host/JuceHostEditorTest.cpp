// The plug-in's editor as JUCE's VST3 hosting opens it on the virtual X server: embedded in the
// host's window with the host's run loop, at the size of the built GUI, closed and opened again;
// the sound does not depend on whether the editor is open.
#include "basictools/platform/Platform.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/dsp/Analysis.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <vector>

namespace
{
namespace KvTest = ::Talvesk::Test;

// The virtual X server runs no window manager, so nothing made the window-manager atoms that
// the toolkit's windows use only when they exist (a property of atom 0 ends the process). Made
// before the toolkit starts; the test server runs with -noreset, so they outlive the connection,
// which is closed at once (the leak checker would report it otherwise).
const bool kWindowManagerAtomsMade = []
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    void* display = open != nullptr ? open(nullptr) : nullptr;
    if (display == nullptr || intern == nullptr || close == nullptr)
        return false;
    bool made = true;
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                             "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                             "_NET_WM_STATE_HIDDEN"})
        made = made && intern(display, name, 0) != 0;
    close(display);
    return made;
}();

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

std::vector<float> RenderChord(juce::AudioPluginInstance& ioInstance, int inBlocks)
{
    std::vector<float> left;
    juce::AudioBuffer<float> buffer(std::max(2, ioInstance.getTotalNumOutputChannels()), kBlock);
    for (int b = 0; b < inBlocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            for (int note : {60, 64, 67})
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        buffer.clear();
        ioInstance.processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    return left;
}

// Opens the instance's editor in a window of its own and lets the message loop run.
std::unique_ptr<juce::AudioProcessorEditor> OpenEditor(juce::AudioPluginInstance& ioInstance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(ioInstance.createEditor());
    if (editor == nullptr)
        return nullptr;
    editor->addToDesktop(0);
    editor->setVisible(true);
    ::Talvesk::Test::PumpMessages(500);
    return editor;
}

TEST(JuceHostEditor, OpensAtTheGuiSizeClosesAndOpensAgain)
{
    juce::PluginDescription description;
    auto instance =
        KvTest::CreateHostedInstance(BuildPaths::kKelvaneBundle, kRate, kBlock, description);
    ASSERT_TRUE(kWindowManagerAtomsMade);
    ASSERT_TRUE(instance);
    ASSERT_TRUE(instance->hasEditor());
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        auto editor = OpenEditor(*instance);
        ASSERT_NE(editor, nullptr);
        // The largest size that fits the test server's 1280 x 1024 screen.
        EXPECT_EQ(editor->getWidth(), 1200);
        EXPECT_EQ(editor->getHeight(), 768);
        EXPECT_TRUE(editor->isShowing());
        editor.reset();
        ::Talvesk::Test::PumpMessages(100);
    }
    instance.reset();
}

// The size negotiation as the hosted instance answers it: the root decides, a host's proposal
// keeps only its corner, and a size the host sets reaches the root.
TEST(JuceHostEditor, SizeConstraintAndHostResizeKeepTheGuiSize)
{
    juce::PluginDescription description;
    auto instance =
        KvTest::CreateHostedInstance(BuildPaths::kKelvaneBundle, kRate, kBlock, description);
    ASSERT_TRUE(instance);
    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& inClient) override
        {
            mComponent = inClient.getIComponentPtr();
        }
        Steinberg::Vst::IComponent* mComponent = nullptr;
    } visitor;
    instance->getExtensions(visitor);
    Steinberg::Vst::IComponent* component = visitor.mComponent;
    ASSERT_NE(component, nullptr);
    Steinberg::Vst::IEditController* controller = nullptr;
    ASSERT_EQ(component->queryInterface(Steinberg::Vst::IEditController_iid,
                                        reinterpret_cast<void**>(&controller)),
              Steinberg::kResultOk);
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);

    EXPECT_EQ(view->canResize(), Steinberg::kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), Steinberg::kResultFalse);
    const struct
    {
        Steinberg::ViewRect mProposed;
        Steinberg::ViewRect mAnswered;
    } cases[] = {
        {{0, 0, 100, 100}, {0, 0, 1200, 768}},
        {{10, 20, 2000, 30}, {10, 20, 1210, 788}},
        {{-5, 7, -5, 7}, {-5, 7, 1195, 775}},
    };
    for (const auto& c : cases)
    {
        Steinberg::ViewRect rect = c.mProposed;
        EXPECT_EQ(view->checkSizeConstraint(&rect), Steinberg::kResultOk);
        EXPECT_EQ(std::vector<int>({rect.left, rect.top, rect.right, rect.bottom}),
                  std::vector<int>({c.mAnswered.left, c.mAnswered.top, c.mAnswered.right,
                                    c.mAnswered.bottom}));
    }

    EXPECT_EQ(view->onSize(nullptr), Steinberg::kResultOk);
    Steinberg::ViewRect hostSize(0, 0, 640, 400);
    EXPECT_EQ(view->onSize(&hostSize), Steinberg::kResultOk);
    Steinberg::ViewRect size;
    ASSERT_EQ(view->getSize(&size), Steinberg::kResultOk);
    // A size from the host side is given to the root, which then decides the answers.
    EXPECT_EQ(size.getWidth(), 640);
    EXPECT_EQ(size.getHeight(), 400);
    Steinberg::ViewRect proposed(3, 4, 5, 6);
    EXPECT_EQ(view->checkSizeConstraint(&proposed), Steinberg::kResultOk);
    EXPECT_EQ(std::vector<int>({proposed.left, proposed.top, proposed.right, proposed.bottom}),
              std::vector<int>({3, 4, 643, 404}));
    EXPECT_EQ(view->getSize(nullptr), Steinberg::kResultFalse);
    view->release();
    controller->release();
    instance.reset();
}

TEST(JuceHostEditor, TheSoundIsTheSameWithTheEditorOpen)
{
    // Both instances' engines from one seed: their free-running oscillators start alike.
    Talvesk::Platform::ScopedEnvironmentVariable seed("TALVESK_ENGINE_SEED", "7");
    juce::PluginDescription description;
    auto plain =
        KvTest::CreateHostedInstance(BuildPaths::kKelvaneBundle, kRate, kBlock, description);
    auto edited =
        KvTest::CreateHostedInstance(BuildPaths::kKelvaneBundle, kRate, kBlock, description);
    ASSERT_TRUE(plain && edited);
    auto editor = OpenEditor(*edited);
    ASSERT_NE(editor, nullptr);
    for (auto* instance : {plain.get(), edited.get()})
    {
        instance->enableAllBuses();
        instance->prepareToPlay(kRate, kBlock);
    }
    const std::vector<float> without = RenderChord(*plain, 120);
    const std::vector<float> with = RenderChord(*edited, 120);
    EXPECT_TRUE(KvTest::AllFinite(with));
    EXPECT_GT(KvTest::ToDb(KvTest::Rms(with)), -60.0);
    EXPECT_TRUE(with == without) << "RMS " << KvTest::ToDb(KvTest::Rms(with)) << " dB against "
                                 << KvTest::ToDb(KvTest::Rms(without)) << " dB";
    editor.reset();
    plain.reset();
    edited.reset();
}
} // namespace
