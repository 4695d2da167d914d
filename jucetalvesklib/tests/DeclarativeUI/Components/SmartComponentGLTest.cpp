// The OpenGL path of the base widget in a real context (Mesa on the virtual X server): where
// each child's viewport and scissor land, what a child draws as read back from the frame, and
// the capture that composites OpenGL content into the software snapshot.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/graphics/Effects/ComponentFXStack.h"
#include "jucetalvesklib/src/graphics/Effects/IComponentFX.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;

// Fills its viewport with one colour and records the viewport and scissor it was given.
class GLWidget : public SmartComponent
{
public:
    GLWidget(const std::string& inName, juce::Colour inColour)
        : SmartComponent(inName), mColour(inColour)
    {
    }
    bool NeedsOpenGLRendering() const override { return true; }
    void RenderOpenGL() override
    {
        GLint box[4] = {};
        glGetIntegerv(GL_VIEWPORT, box);
        mViewport = {box[0], box[1], box[2], box[3]};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        mScissor = {box[0], box[1], box[2], box[3]};
        ++mRenders;
        glClearColor(mColour.getFloatRed(), mColour.getFloatGreen(), mColour.getFloatBlue(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    juce::Colour mColour;
    juce::Rectangle<int> mViewport;
    juce::Rectangle<int> mScissor;
    int mRenders = 0;
};

class SmartComponentGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        mGL.Window().addAndMakeVisible(mRoot);
        mRoot.setBounds(0, 0, 200, 100);
        mContext.SetComponent(&mRoot);
        mContext.SetRootComponent(&mRoot);
        mContext.SetOpenGLContext(&mGL.Context());
        mRoot.SetRenderContext(&mContext);
    }
    void TearDown() override { mRoot.ClearChildren(); }

    // A child of inParent at inBounds that takes the render context over, as built views do.
    template <typename T, typename... A>
    T& Add(SmartComponent& inParent, juce::Rectangle<int> inBounds, bool inSetUp, A&&... inArgs)
    {
        auto* child = new T(std::forward<A>(inArgs)...);
        inParent.addAndMakeVisible(child);
        child->setBounds(inBounds);
        inParent.AddChild(child);
        if (inSetUp)
            child->SetupRenderContext();
        return *child;
    }
    // The tree rendered into the whole frame, as the view does.
    bool RenderFrame()
    {
        return mGL.RunOnGLThread([this] {
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT);
            mContext.PushViewport(mRoot.getLocalBounds());
            mContext.ApplyViewport();
            mRoot.RenderOpenGLTree({0, 0});
            mContext.PopViewport();
            mContext.UpdateImageBuffer();
            mContext.ReadBackImage();
            mFrame = GLFixture::ReadPixels({0, 0, 200, 100});
        });
    }

    GLFixture mGL{200, 100};
    RenderContext mContext;
    SmartComponent mRoot{"root"};
    juce::Image mFrame;
};

TEST_F(SmartComponentGLTest, ViewportsCountFromTheBottomAndScissorsNest)
{
    auto& child = Add<GLWidget>(mRoot, {10, 10, 30, 20}, true, "child", juce::Colours::red);
    auto& inner = Add<GLWidget>(child, {5, 5, 10, 10}, true, "inner", juce::Colours::blue);
    auto& spilling = Add<GLWidget>(child, {25, 5, 20, 10}, true, "spill", juce::Colours::blue);
    auto& outside = Add<GLWidget>(mRoot, {210, 10, 20, 20}, true, "outside", juce::Colours::blue);
    auto& unset = Add<GLWidget>(mRoot, {100, 10, 20, 20}, false, "unset", juce::Colours::blue);
    ASSERT_TRUE(RenderFrame());
    // y = 100 - 10 - 20.
    EXPECT_EQ(child.mViewport, juce::Rectangle<int>(10, 70, 30, 20));
    EXPECT_EQ(inner.mViewport, juce::Rectangle<int>(15, 75, 10, 10));
    EXPECT_EQ(spilling.mViewport, juce::Rectangle<int>(35, 75, 20, 10));
    EXPECT_EQ(spilling.mScissor, juce::Rectangle<int>(35, 75, 5, 10));
    // Clipped away entirely, or without a render context of its own: not rendered.
    EXPECT_EQ(outside.mRenders, 0);
    EXPECT_EQ(unset.mRenders, 0);
    EXPECT_FALSE(mContext.HasViewport());
}

TEST_F(SmartComponentGLTest, ChildColoursReadBackFromTheFrame)
{
    Add<GLWidget>(mRoot, {10, 10, 30, 20}, true, "red", juce::Colours::red);
    // An overlay colour is drawn by the fixed pipeline over the component's viewport.
    const ::Talvesk::Test::XmlSnippet snippet(
        R"(<w title="overlaid" x="60" y="40" w="40" h="40" opengl-overlay-color="#ff00ff00"/>)");
    SShared shared;
    ::Talvesk::Test::BuildChild(mRoot, snippet.Root(), shared).SetupRenderContext();
    mContext.SetOpenGLNeeded(true);
    ASSERT_TRUE(RenderFrame());
    ASSERT_TRUE(::Talvesk::Test::WritePicture(mFrame, "smartcomponent-gl-frame.png"));
    EXPECT_EQ(mFrame.getPixelAt(25, 20).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(mFrame.getPixelAt(80, 60).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(mFrame.getPixelAt(5, 5).getAlpha(), 0);
    EXPECT_EQ(mFrame.getPixelAt(50, 60).getAlpha(), 0);
    // The render context's read-back holds the frame bottom row first.
    const juce::Image& image = mContext.GetImage();
    ASSERT_EQ(image.getWidth(), 200);
    EXPECT_EQ(image.getPixelAt(25, 100 - 1 - 20).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(80, 100 - 1 - 60).getARGB(), 0xFF00FF00u);
}

TEST_F(SmartComponentGLTest, CaptureCompositesTheOpenGLContent)
{
    mRoot.SetBackgroundColour(juce::Colours::white);
    Add<GLWidget>(mRoot, {10, 10, 30, 20}, true, "red", juce::Colours::red);
    mContext.SetOpenGLNeeded(true);
    // Captured on the message thread while the render thread owns the context.
    const juce::Image image = mRoot.CaptureImage();
    ASSERT_TRUE(image.isValid());
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "smartcomponent-gl-capture.png"));
    EXPECT_EQ(image.getPixelAt(25, 20).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(12, 12).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(100, 60).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(image.getPixelAt(25, 35).getARGB(), 0xFFFFFFFFu);
}
TEST_F(SmartComponentGLTest, RepaintTriggerWakesTheRenderThread)
{
    auto& child = Add<GLWidget>(mRoot, {10, 10, 30, 20}, true, "child", juce::Colours::red);
    ASSERT_TRUE(GLFixture::PumpUntil([&] { return child.isShowing(); }));
    const int before = mGL.FrameCount();
    child.TriggerOpenGLRepaint();
    EXPECT_TRUE(GLFixture::PumpUntil([&] { return mGL.FrameCount() > before; }));
}
// A root window of our own on the desktop that records the area each paint was asked for.
class RecordingRoot : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void paint(juce::Graphics& ioGraphics) override
    {
        mPainted.push_back(ioGraphics.getClipBounds());
        SmartComponent::paint(ioGraphics);
    }
    std::vector<juce::Rectangle<int>> mPainted;
};

// Repaints through the toolkit's own window (it paints only in the windowed program).
class SmartComponentWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        mRoot.setBounds(300, 0, 200, 100);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        ASSERT_TRUE(GLFixture::PumpUntil([this] { return !mRoot.mPainted.empty(); }));
    }
    void TearDown() override
    {
        mRoot.ClearChildren();
        mRoot.removeFromDesktop();
    }
    // The areas painted after inChange, once the toolkit has painted every one of inExpected
    // (or the fixture's hang guard ended the wait).
    std::vector<juce::Rectangle<int>> PaintedAfter(const std::function<void()>& inChange,
                                                   std::vector<juce::Rectangle<int>> inExpected)
    {
        mRoot.mPainted.clear();
        inChange();
        GLFixture::PumpUntil([&] {
            for (const auto& area : inExpected)
                if (!Covered(mRoot.mPainted, area))
                    return false;
            return true;
        });
        return mRoot.mPainted;
    }
    static bool Covered(const std::vector<juce::Rectangle<int>>& inPainted, juce::Rectangle<int> inArea)
    {
        juce::RectangleList<int> painted;
        for (const auto& area : inPainted)
            painted.add(area);
        return painted.containsRectangle(inArea);
    }

    GLFixture mGL{16, 16};
    RecordingRoot mRoot{"root"};
};

TEST_F(SmartComponentWindowTest, RepaintsCoverThePaintingBounds)
{
    auto* child = new SmartComponent("shadowed");
    mRoot.addAndMakeVisible(child);
    child->setBounds(50, 30, 40, 40);
    mRoot.AddChild(child);
    auto effects = std::make_unique<ComponentFXStack>();
    auto shadow = std::make_unique<ComponentDropShadow>(*child);
    shadow->mShadow.mRadius = 10.0f;
    effects->Append(std::move(shadow));
    child->SetEffects(std::move(effects));
    const juce::Rectangle<int> painting = child->GetPaintingBounds();
    ASSERT_EQ(painting, juce::Rectangle<int>(40, 20, 60, 60));
    // The repaints of the set-up are over before the one looked at.
    ::Talvesk::Test::PumpMessages(200);

    EXPECT_TRUE(Covered(PaintedAfter([&] { child->RepaintPaintingBounds(); }, {painting}), painting));
    // A move repaints the overflow at the old place and at the new one.
    const auto moved = PaintedAfter([&] { child->setTopLeftPosition(120, 30); },
                                    {painting, painting.withX(painting.getX() + 70)});
    EXPECT_TRUE(Covered(moved, painting));
    EXPECT_TRUE(Covered(moved, child->GetPaintingBounds()));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
