#pragma once
// Shared by the tutorial overlays' OpenGL tests: a 200x150 root on the virtual X server's GL
// window with an overlay over all of it, and one editor frame read back over white.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib
{
class TutoOverlayGLRig : public ::testing::Test
{
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        mGL.Window().addAndMakeVisible(mRoot);
        mRoot.setBounds(0, 0, kWidth, kHeight);
        mContext.SetComponent(&mRoot);
        mContext.SetRootComponent(&mRoot);
        mContext.SetOpenGLContext(&mGL.Context());
        mRoot.SetRenderContext(&mContext);
    }
    void TearDown() override { mRoot.ClearChildren(); }

    // inOverlay (owned by the root) over the whole root, drawn through the rig's context.
    template <typename Overlay> Overlay* Mount(Overlay* inOverlay)
    {
        mRoot.addAndMakeVisible(inOverlay);
        inOverlay->setBounds(0, 0, kWidth, kHeight);
        mRoot.AddChild(inOverlay);
        inOverlay->SetupRenderContext();
        return inOverlay;
    }

    // One editor frame over a white background.
    juce::Image Frame()
    {
        using namespace juce::gl;
        juce::Image frame;
        EXPECT_TRUE(mGL.RunOnGLThread(
            [&]
            {
                glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
                glDisable(GL_SCISSOR_TEST);
                glClear(GL_COLOR_BUFFER_BIT);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                mContext.PushViewport(mRoot.getLocalBounds());
                mContext.ApplyViewport();
                mRoot.RenderOpenGLTree({0, 0});
                mContext.PopViewport();
                KV_CHECK_GL_ERROR();
                frame = ::Talvesk::Test::GLFixture::ReadPixels({0, 0, kWidth, kHeight});
            }));
        return frame;
    }

    ::Talvesk::Test::GLFixture mGL{kWidth, kHeight};
    RenderContext mContext;
    DeclarativeUI::SmartComponent mRoot{"root"};
};
} // namespace Talvesk::JuceTalveskLib
