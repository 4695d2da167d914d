// What a frame of the root view leaves to the toolkit's compositing on a real context: the
// widgets' scissor is off again, so the components' image reaches the whole window.
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/FakeViewBuilder.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
namespace T = ::Talvesk::Test;

// Clips as a widget of the tree does, and records the state the frame ends with.
class ScissoringView : public ViewComp
{
public:
    ScissoringView() : ViewComp("ZUDAD_VIEW_COMP") {}
    void RenderOpenGLTree(juce::Point<int>) override
    {
        juce::gl::glEnable(juce::gl::GL_SCISSOR_TEST);
        juce::gl::glScissor(0, 0, 10, 10);
        mScissorOnInWalk = juce::gl::glIsEnabled(juce::gl::GL_SCISSOR_TEST) == juce::gl::GL_TRUE;
    }
    void renderOpenGL() override
    {
        ViewComp::renderOpenGL();
        if (!GetFrameDrawn())
            return;
        mScissorLeftOn = juce::gl::glIsEnabled(juce::gl::GL_SCISSOR_TEST) == juce::gl::GL_TRUE;
        ++mFrames;
    }
    void paint(juce::Graphics& ioGraphics) override { ioGraphics.fillAll(juce::Colours::darkgrey); }
    std::atomic<bool> mScissorOnInWalk{false};
    std::atomic<bool> mScissorLeftOn{true};
    std::atomic<int> mFrames{0};
};

class PlainHost : public BaseView
{
public:
    using BaseView::BaseView;
    void paint(juce::Graphics&) override {}
};

TEST(ViewCompScissor, AFrameEndsWithTheWidgetsScissorOff)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "real GL context under the thread checker";
#endif
#if defined(__SANITIZE_ADDRESS__)
    const std::string options = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    const size_t last = options.rfind("detect_leaks=");
    if (last == std::string::npos || options.compare(last, 14, "detect_leaks=0") != 0)
        GTEST_SKIP() << "real GL context: run with ASAN_OPTIONS=detect_leaks=0";
#endif
    juce::ScopedJuceInitialiser_GUI juceInit;
    T::FakeViewBuilder builder;
    ScissoringView root;
    root.setSize(200, 150);
    PlainHost host(&builder, &root, true);
    root.AttachToHost(&host);
    host.setBounds(0, 0, 200, 150);
    host.addToDesktop(0);
    host.setVisible(true);
    root.SetupRenderContext();
    ASSERT_TRUE(root.HasOpenGLContext());
    // The first frame is composed as soon as the context exists; nothing asks another.
    ASSERT_TRUE(T::PumpUntil([&] { return root.mFrames.load() >= 1; })) << "hang guard";
    EXPECT_TRUE(root.mScissorOnInWalk.load());
    EXPECT_FALSE(root.mScissorLeftOn.load());
    root.DetachOpenGLContext();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
