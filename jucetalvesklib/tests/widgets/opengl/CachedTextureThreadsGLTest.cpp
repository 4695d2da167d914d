// A cached OpenGL component laid out again and repainted on the message thread while the
// context's render thread draws frames continuously, as in the editor: the toolkit's context
// with component painting on takes the message-manager lock for the frames a repaint asks, and
// the renderer draws the tree only in those. Run under ThreadSanitizer, no access may race; in
// every build the last layout is what the texture ends up with.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;

class Probe : public OpenGLRenderedSmartComponent
{
public:
    using OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent;
    void Draw(juce::Graphics& ioGraphics) override
    {
        ++mPaints;
        ioGraphics.fillAll(juce::Colours::orange);
    }
    int mPaints = 0;
};

// The root view's rule: the tree is drawn only with the message thread held.
class TreeRenderer : public juce::OpenGLRenderer
{
public:
    TreeRenderer(UI::SmartComponent& ioRoot, RenderContext& ioContext)
        : mRoot(ioRoot), mContext(ioContext)
    {
    }
    void newOpenGLContextCreated() override { mCreatedPending = true; }
    void renderOpenGL() override
    {
        if (!juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
        {
            ++mSkipped;
            return;
        }
        if (mCreatedPending.exchange(false))
            mRoot.OpenGLContextCreated();
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        mContext.PushViewport(mRoot.getLocalBounds());
        mContext.ApplyViewport();
        mRoot.RenderOpenGLTree({0, 0});
        mContext.PopViewport();
        ++mFrames;
    }
    void openGLContextClosing() override
    {
        mRoot.OpenGLContextClosing();
        mContext.ReleaseOpenGLResources();
    }

    std::atomic<int> mFrames{0};
    std::atomic<int> mSkipped{0};

private:
    UI::SmartComponent& mRoot;
    RenderContext& mContext;
    std::atomic<bool> mCreatedPending{false};
};

TEST(CachedTextureThreadsGLTest, LayoutAndRepaintsWhileFramesRenderDoNotRace)
{
    // Mesa's software rasteriser otherwise draws on worker threads of its own, whose locking
    // the race detector cannot see (it reports Mesa's internals, not ours). Read when the first
    // context is made.
    setenv("LP_NUM_THREADS", "0", 1);
    ::Talvesk::Test::GLDetail::StandaloneApplication standalone;
    juce::ScopedJuceInitialiser_GUI juceGui;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    juce::Component window;
    window.setBounds(0, 0, 200, 100);
    window.addToDesktop(0);
    window.setVisible(true);
    RenderContext context;
    UI::SmartComponent root("root");
    window.addAndMakeVisible(root);
    root.setBounds(0, 0, 200, 100);
    context.SetComponent(&root);
    context.SetRootComponent(&root);
    root.SetRenderContext(&context);
    auto* probe = new Probe("probe");
    root.addAndMakeVisible(probe);
    probe->setBounds(10, 10, 60, 40);
    root.AddChild(probe);
    probe->SetupRenderContext();
    auto* inner = new UI::SmartComponent("inner");
    probe->addAndMakeVisible(inner);
    inner->setBounds(5, 5, 10, 10);
    probe->AddChild(inner);

    TreeRenderer renderer(root, context);
    juce::OpenGLContext gl;
    context.SetOpenGLContext(&gl);
    gl.setRenderer(&renderer);
    gl.setComponentPaintingEnabled(true);
    gl.setContinuousRepainting(true);
    gl.attachTo(window);
    // The tree hears of the context in the first frame that holds the lock: a repaint asks one.
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] {
        root.repaint();
        return probe->GetCachedTexture() != nullptr;
    }));

    for (int i = 0; i < 300; ++i)
    {
        if (i % 4 == 0)
        {
            // A layout pass: it asks a frame that holds the lock.
            probe->setBounds(10 + i % 20, 10, 60 + i % 30, 40 + i % 10);
            inner->setBounds(i % 15, 5, 10 + i % 5, 10);
            probe->LayoutChildren();
            inner->repaint();
        }
        else
        {
            // Invalidations that ask no frame: the continuous frames meanwhile do not hold the
            // lock and must leave the invalid area alone.
            probe->GetCachedTexture()->invalidate({i % 20, i % 7, 5, 5});
        }
        ::Talvesk::Test::PumpMessages(1);
    }
    // Then invalidations alone until a frame has been drawn without the lock: while layouts keep
    // asking painted frames, a loaded machine may draw none of those in the rounds above.
    int round = 0;
    EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] {
        probe->GetCachedTexture()->invalidate({round % 20, round % 7, 5, 5});
        ++round;
        return renderer.mSkipped.load() > 0;
    }));
    probe->setBounds(20, 20, 77, 33);
    const int before = renderer.mFrames.load();
    // Two drawn frames after the last change (the first may have started before it); each
    // repaint asks one.
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] {
        probe->repaint();
        return renderer.mFrames.load() >= before + 2;
    }));
    int width = 0;
    int height = 0;
    int paints = 0;
    {
        const juce::MessageManagerLock lock;
        if (const auto* frame = probe->GetCachedTexture()->GetFrameBuffer())
        {
            width = frame->getWidth();
            height = frame->getHeight();
        }
        paints = probe->mPaints;
    }
    gl.detach();
    EXPECT_EQ(width, 77);
    EXPECT_EQ(height, 33);
    EXPECT_GT(paints, 1);
    EXPECT_EQ(probe->GetCachedTexture(), nullptr);
    root.ClearChildren();
    window.removeFromDesktop();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
