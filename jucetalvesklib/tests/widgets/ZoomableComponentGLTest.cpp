// The zoomable container in a real OpenGL context (Mesa on the virtual X server): a widget drawn
// through OpenGL inside its scrolled content shows where the viewport shows it, and nothing of
// it leaves the container.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;

// Fills its viewport with red.
class RedGLWidget : public UI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    bool NeedsOpenGLRendering() const override { return true; }
    void RenderOpenGL() override
    {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

// A root of 200 x 100; the container holds its left half; the content is 300 wide with the
// widget at content x 50 .. 150.
class ZoomableComponentGLTest : public ::testing::Test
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
        mZoomable = new ZoomableComponent("Z", "C", false);
        mZoomable->setBounds(0, 0, 100, 100);
        mRoot.addAndMakeVisible(mZoomable);
        mRoot.AddChild(mZoomable);
        auto* content = new UI::SmartComponent("C");
        content->setBounds(0, 0, 300, 100);
        mZoomable->addAndMakeVisible(content);
        mZoomable->AddChild(content);
        auto* widget = new RedGLWidget("W");
        widget->setBounds(50, 0, 100, 100);
        content->addAndMakeVisible(widget);
        content->AddChild(widget);
        mZoomable->UpdateAfterChildrenLoading();
        for (UI::SmartComponent* part : {&mRoot, static_cast<UI::SmartComponent*>(mZoomable), content,
                                         static_cast<UI::SmartComponent*>(widget)})
            part->SetRenderContext(&mContext);
        mZoomable->LayoutChildren();
    }
    void TearDown() override { mRoot.ClearChildren(); }
    juce::Image Frame()
    {
        juce::Image frame;
        EXPECT_TRUE(mGL.RunOnGLThread([&] {
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            mContext.PushViewport(mRoot.getLocalBounds());
            mContext.ApplyViewport();
            mRoot.RenderOpenGLTree({0, 0});
            mContext.PopViewport();
            frame = GLFixture::ReadPixels(mRoot.getLocalBounds());
        }));
        return frame;
    }
    static bool IsRed(const juce::Image& inFrame, int inX)
    {
        return inFrame.getPixelAt(inX, 50).getRed() > 200 && inFrame.getPixelAt(inX, 50).getGreen() < 50;
    }

    GLFixture mGL{200, 100};
    RenderContext mContext;
    UI::SmartComponent mRoot{"root"};
    ZoomableComponent* mZoomable = nullptr;
};

TEST_F(ZoomableComponentGLTest, AnOpenGLWidgetInTheContentShowsWhereTheViewportShowsIt)
{
    EXPECT_TRUE(mZoomable->NeedsOpenGLRenderingInTree());
    struct Case
    {
        int mScroll;
        bool mAt25;
        bool mAt75;
    };
    // Scrolled by 0 the widget covers container x 50 .. 100; by 50, 0 .. 100. Never beyond 100.
    for (const Case& c : {Case{0, false, true}, Case{50, true, true}})
    {
        mZoomable->GetViewport().setViewPosition(c.mScroll, 0);
        const juce::Image frame = Frame();
        EXPECT_EQ(IsRed(frame, 25), c.mAt25) << c.mScroll;
        EXPECT_EQ(IsRed(frame, 75), c.mAt75) << c.mScroll;
        EXPECT_FALSE(IsRed(frame, 125)) << "outside the container, scrolled by " << c.mScroll;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
