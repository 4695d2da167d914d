// The render context's state that needs no OpenGL: the image buffer's size, the viewport and
// scissor stacks, and the composed transform.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::JuceTalveskLib
{
namespace
{
TEST(RenderContextTest, ImageBufferGrowsAndNeverShrinks)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component component;
    component.setBounds(7, 3, 100, 50);
    RenderContext context;
    context.SetComponent(&component);
    context.SetOpenGLNeeded(true);
    struct Step
    {
        float mScale;
        int mWidth;
        int mHeight;
    };
    const Step steps[] = {{1.5f, 150, 75}, {2.0f, 200, 100}, {1.5f, 200, 100}, {1.0f, 200, 100}};
    for (const Step& step : steps)
    {
        context.mLargestDisplayScale = step.mScale;
        context.UpdateImageBuffer();
        ASSERT_TRUE(context.GetImage().isValid()) << step.mScale;
        EXPECT_EQ(context.GetImage().getWidth(), step.mWidth) << step.mScale;
        EXPECT_EQ(context.GetImage().getHeight(), step.mHeight) << step.mScale;
        EXPECT_EQ(context.GetImage().getFormat(), juce::Image::ARGB);
    }
    // A component without a size keeps the image; no OpenGL releases it.
    component.setSize(0, 50);
    context.UpdateImageBuffer();
    EXPECT_EQ(context.GetImage().getWidth(), 200);
    context.SetOpenGLNeeded(false);
    context.UpdateImageBuffer();
    EXPECT_FALSE(context.GetImage().isValid());
}

TEST(RenderContextTest, ViewportsAreScaledAndScissorsNested)
{
    RenderContext context;
    EXPECT_EQ(context.PushViewport({0, 0, 100, 100}), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_EQ(context.GetScissorTop(), juce::Rectangle<int>(0, 0, 100, 100));
    // Disjoint: an empty scissor, the viewport as pushed.
    context.PushViewport({150, 0, 10, 10});
    EXPECT_EQ(context.GetViewportTop(), juce::Rectangle<int>(150, 0, 10, 10));
    EXPECT_EQ(context.GetScissorTop(), juce::Rectangle<int>(0, 0, 0, 0));
    context.PopViewport();
    // Touching edges overlap with zero width.
    context.PushViewport({100, 10, 10, 10});
    EXPECT_EQ(context.GetScissorTop(), juce::Rectangle<int>(100, 10, 0, 10));
    context.PopViewport();
    context.PushViewport({90, 90, 20, 20});
    EXPECT_EQ(context.GetScissorTop(), juce::Rectangle<int>(90, 90, 10, 10));
    context.PopViewport();
    context.PopViewport();
    EXPECT_FALSE(context.HasViewport());
    // Popping more than was pushed leaves the stacks empty.
    context.PopViewport();
    EXPECT_FALSE(context.HasViewport());

    context.mLargestDisplayScale = 1.5f;
    EXPECT_EQ(context.PushViewport({10, 10, 20, 20}), juce::Rectangle<int>(15, 15, 30, 30));
    EXPECT_EQ(context.GetScissorTop(), juce::Rectangle<int>(15, 15, 30, 30));
}

TEST(RenderContextTest, TransformsComposeCurrentFirst)
{
    RenderContext context;
    context.ApplyTransform(juce::AffineTransform::translation(10.0f, 0.0f));
    context.ApplyTransform(juce::AffineTransform::scale(2.0f));
    // c02' = t00 c02 + t01 c12 + t02 = 2 × 10.
    const juce::AffineTransform& current = context.GetTransform();
    EXPECT_FLOAT_EQ(current.mat00, 2.0f);
    EXPECT_FLOAT_EQ(current.mat02, 20.0f);
    EXPECT_FLOAT_EQ(current.mat11, 2.0f);
    EXPECT_FLOAT_EQ(current.mat12, 0.0f);
    context.ApplyTransform(juce::AffineTransform::scale(2.0f).inverted());
    context.ApplyTransform(juce::AffineTransform::translation(10.0f, 0.0f).inverted());
    EXPECT_TRUE(context.GetTransform().isIdentity());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
