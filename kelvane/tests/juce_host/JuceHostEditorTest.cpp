// The plug-in's editor as JUCE's VST3 hosting opens it on the virtual X server: embedded in the
// host's window with the host's run loop, at the size of the built GUI, closed and opened again;
// the sound does not depend on whether the editor is open.
#include "basictools/platform/Platform.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/ResidentMemory.h"
#include "testsupport/src/dsp/Analysis.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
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

// An instance of the bundle and its edit controller, as the host holds them.
struct HostedController
{
    HostedController()
    {
        juce::PluginDescription description;
        mInstance =
            KvTest::CreateHostedInstance(BuildPaths::kKelvaneBundle, kRate, kBlock, description);
        struct ComponentOf : juce::ExtensionsVisitor
        {
            void visitVST3Client(const VST3Client& inClient) override
            {
                mComponent = inClient.getIComponentPtr();
            }
            Steinberg::Vst::IComponent* mComponent = nullptr;
        } visitor;
        if (mInstance)
            mInstance->getExtensions(visitor);
        if (visitor.mComponent != nullptr &&
            visitor.mComponent->queryInterface(Steinberg::Vst::IEditController_iid,
                                               reinterpret_cast<void**>(&mController)) !=
                Steinberg::kResultOk)
            mController = nullptr;
    }
    ~HostedController()
    {
        if (mController != nullptr)
            mController->release();
        mInstance.reset();
    }
    HostedController(const HostedController&) = delete;
    HostedController& operator=(const HostedController&) = delete;

    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    Steinberg::Vst::IEditController* mController = nullptr;
};

std::vector<int> Sides(const Steinberg::ViewRect& inRect)
{
    return {inRect.left, inRect.top, inRect.right, inRect.bottom};
}

// The size negotiation as the hosted instance answers it: the root decides at one of the GUI
// size choice's sizes (here 1200 x 768, the largest that fits the test server's screen); a
// host's proposal keeps only its corner, and a size the host sets is never taken unless it is
// the root's own. Only the editor is a view.
TEST(JuceHostEditor, SizeConstraintAndHostResizeKeepTheGuiSize)
{
    const HostedController hosted;
    Steinberg::Vst::IEditController* controller = hosted.mController;
    ASSERT_NE(controller, nullptr);
    for (const char* name : {"", "Editor", "editor ", "other"})
        EXPECT_EQ(controller->createView(name), nullptr) << name;
    EXPECT_EQ(controller->createView(nullptr), nullptr);
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);

    EXPECT_EQ(view->canResize(), Steinberg::kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), Steinberg::kResultFalse);
    const struct
    {
        Steinberg::ViewRect mProposed;
        Steinberg::ViewRect mAnswered;
    } cases[] = {
        {{0, 0, 100, 100}, {0, 0, 1200, 768}},  {{10, 20, 2000, 30}, {10, 20, 1210, 788}},
        {{-5, 7, -5, 7}, {-5, 7, 1195, 775}},   {{0, 0, 419, 994}, {0, 0, 1200, 768}},
        {{0, 0, 1500, 960}, {0, 0, 1200, 768}}, // another size of the choice: not asked for
    };
    for (const auto& c : cases)
    {
        Steinberg::ViewRect rect = c.mProposed;
        EXPECT_EQ(view->checkSizeConstraint(&rect), Steinberg::kResultOk);
        EXPECT_EQ(Sides(rect), Sides(c.mAnswered));
    }

    EXPECT_EQ(view->onSize(nullptr), Steinberg::kResultOk);
    const Steinberg::ViewRect sizes[] = {{0, 0, 1000, 700}, {0, 0, 419, 994},  {0, 0, 640, 400},
                                         {0, 0, 1500, 960}, {0, 0, 1501, 961}, {0, 0, -1, -1},
                                         {0, 0, 900, 2000}, {0, 0, 1200, 768}};
    for (const Steinberg::ViewRect& c : sizes)
    {
        SCOPED_TRACE(std::to_string(c.getWidth()) + " x " + std::to_string(c.getHeight()));
        Steinberg::ViewRect host = c;
        const bool own = host.getWidth() == 1200 && host.getHeight() == 768;
        EXPECT_EQ(view->onSize(&host), own ? Steinberg::kResultOk : Steinberg::kResultFalse);
        Steinberg::ViewRect size;
        ASSERT_EQ(view->getSize(&size), Steinberg::kResultOk);
        EXPECT_EQ(size.getWidth(), 1200);
        EXPECT_EQ(size.getHeight(), 768);
    }
    EXPECT_EQ(view->getSize(nullptr), Steinberg::kResultFalse);
    view->release();
}

// A host that sizes the open editor anyhow, as a window manager may: its sizes never reach the
// editor's buffers, and the process stays within 50 MB of the editor at its own size.
TEST(JuceHostEditor, HostSizesKeepTheEditorsMemory)
{
    ASSERT_TRUE(kWindowManagerAtomsMade);
    const HostedController hosted;
    Steinberg::Vst::IEditController* controller = hosted.mController;
    ASSERT_NE(controller, nullptr);
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    Steinberg::ViewRect own;
    ASSERT_EQ(view->getSize(&own), Steinberg::kResultOk);
    // The host's window, as large as the screen allows; the view is embedded without a frame.
    juce::Component window;
    window.setSize(1280, 1024);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_EQ(view->attached(window.getWindowHandle(), "X11EmbedWindowID"), Steinberg::kResultOk);
    // Long enough for the editor's frames at each size.
    const auto settled = [] { ::Talvesk::Test::PumpMessages(1500); };
    settled();
    const double normal = ::Talvesk::Test::InUseMiB();
    ASSERT_GT(normal, 0.0);

    std::string figures;
    // Around the smallest and largest sizes of the choice, 900 x 576 and 1500 x 960, then back.
    const std::pair<int, int> sizes[] = {{0, 0},
                                         {-1, -1},
                                         {1, 1},
                                         {899, 575},
                                         {900, 576},
                                         {901, 577},
                                         {1499, 959},
                                         {1500, 960},
                                         {1501, 961},
                                         {20000, 20000},
                                         {own.getWidth(), own.getHeight()}};
    for (const auto& [width, height] : sizes)
    {
        Steinberg::ViewRect asked(0, 0, width, height);
        view->onSize(&asked);
        settled();
        const double resident = ::Talvesk::Test::InUseMiB();
        figures += std::to_string(width) + "x" + std::to_string(height) + ": " +
                   std::to_string(static_cast<int>(resident + 0.5)) + " MiB; ";
        EXPECT_LT(resident - normal, 50.0) << width << " x " << height;
    }
    RecordProperty("ResidentMiBAtTheEditorsSize", std::to_string(normal));
    RecordProperty("ResidentMiBPerHostSize", figures);
    std::printf("resident at the editor's own size %.0f MiB; %s\n", normal, figures.c_str());
    EXPECT_EQ(view->removed(), Steinberg::kResultOk);
    view->release();
    window.removeFromDesktop();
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
