// The tips overlay in a real OpenGL context (Mesa on the virtual X server): its frame buffer read
// back shows the dimming colour everywhere but over the containers that carry a region and over
// its indicators.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightContainer.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightOverlay.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;
namespace UI = DeclarativeUI;

// Start, then end, as two raw floats in 8 bytes; (-1, -1) means no region.
std::vector<uint8_t> OverlayRegion(float inStart, float inEnd)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &inStart, 4);
    std::memcpy(bytes.data() + 4, &inEnd, 4);
    return bytes;
}

TEST(HighlightOverlayGLTest, TheFrameLeavesRegionsAndIndicatorsUncovered)
{
    GLFixture gl(200, 120);
    ASSERT_TRUE(gl.IsReady());
    Resources::GetInstance()->SetResourcesFolder((::Talvesk::Test::SourceDir() / "kelvane" / "resources").string());
    UI::SmartComponent root("root");
    RenderContext context;
    gl.Window().addAndMakeVisible(root);
    root.setBounds(0, 0, 200, 120);
    // The render context needs its component, root and OpenGL context before root gets it, since
    // the children are set up from root as they are added below.
    context.SetComponent(&root);
    context.SetRootComponent(&root);
    context.SetOpenGLContext(&gl.Context());
    root.SetRenderContext(&context);

    // Region parameter 4 holds (0.2, -1): a region; 5 holds (-1, -1): none.
    ::Talvesk::Test::FakeControllerGenerator generator;
    // Set before any container exists, so each controller already has its value when the container
    // that asked for it first reads it.
    generator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioParam)
    {
        if (ioParam.mParamId == 4)
            ioParam.mData = OverlayRegion(0.2f, -1.0f);
        if (ioParam.mParamId == 5)
            ioParam.mData = OverlayRegion(-1.0f, -1.0f);
        if (ioParam.mParamId == 1)
            ioParam.mValue = 1.0f; // tips on
    };
    // The child joins root's own list before SetupRenderContext, which needs the parent in place
    // to reach the render context.
    const auto add = [&root](UI::SmartComponent* inChild, juce::Rectangle<int> inBounds)
    {
        root.addAndMakeVisible(inChild);
        inChild->setBounds(inBounds);
        root.AddChild(inChild);
        inChild->SetupRenderContext();
    };
    // The two containers differ only in their fourth id, 4 or 5, so the region data alone decides
    // which one is cut out.
    auto* lit = new HighlightContainer("Lit bg", &generator, {1, 2, 3, 4});
    auto* dark = new HighlightContainer("Dark bg", &generator, {1, 2, 3, 5});
    auto* led = new UI::SmartComponent("Led");
    add(lit, {20, 20, 60, 40});
    add(dark, {120, 20, 60, 40});
    add(led, {90, 90, 20, 20});
    // Added last, so it lies above the containers and the indicator that it has to dim or leave
    // free.
    auto* overlay = new HighlightOverlay(HighlightOverlay::kName, {"Led"});
    add(overlay, {0, 0, 200, 120});
    const juce::Colour dim(0xC0102040u);
    overlay->GetBackground().SetColour(dim);
    UI::SShared shared;
    shared.mComponents[HighlightOverlay::kName] = overlay;
    shared.mComponents["Led"] = led;
    lit->AttachToOverlay(shared);
    dark->AttachToOverlay(shared);
    // The overlay looks up "Led" by name here, so the map must hold it by now.
    overlay->InitAfterAllGUILoaded(shared);

    // OpenGL calls need the context to be current, so creating, drawing, reading and releasing all
    // run on the GL thread.
    ASSERT_TRUE(gl.RunOnGLThread([&root] { root.OpenGLContextCreated(); }));
    ASSERT_NE(overlay->GetCachedTexture(), nullptr);
    juce::Image pixels;
    ASSERT_TRUE(gl.RunOnGLThread(
        [&]
        {
            // An ASSERT that fails in here leaves only the lambda, not the test; the checks on the
            // picture after it have to catch the missing pixels.
            ASSERT_GT(overlay->GetCachedTexture()->UpdateTexture(1.0f), 0);
            const juce::OpenGLFrameBuffer* frame = overlay->GetCachedTexture()->GetFrameBuffer();
            // The overlay's own frame buffer is bound for reading, and 0 is bound again afterwards
            // so later drawing does not land in it.
            glBindFramebuffer(GL_FRAMEBUFFER, frame->getFrameBufferID());
            pixels = GLFixture::ReadPixels({0, 0, frame->getWidth(), frame->getHeight()});
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }));
    ASSERT_TRUE(::Talvesk::Test::WritePicture(pixels, "highlight-overlay-cutouts.png"));
    ASSERT_EQ(pixels.getWidth(), 200);
    struct Probe
    {
        const char* mWhat;
        juce::Point<int> mAt;
        bool mCovered;
    };
    // The lit container covers x 20 to 79 and y 20 to 59: (20, 20) and (79, 59) are its outermost
    // pixels, while (19, 40) and (50, 60) are the first ones outside. An edge that is off by one
    // pixel fails here.
    const Probe probes[] = {
        {"lit container centre", {50, 40}, false},    {"lit container corner", {20, 20}, false},
        {"lit container far corner", {79, 59}, false}, {"just left of it", {19, 40}, true},
        {"just under it", {50, 60}, true},              {"container without region", {150, 40}, true},
        {"indicator", {100, 100}, false},               {"beside the indicator", {112, 100}, true},
        {"top left", {2, 2}, true},
    };
    for (const Probe& p : probes)
    {
        const juce::PixelARGB pixel = pixels.getPixelAt(p.mAt.x, p.mAt.y).getPixelARGB();
        if (p.mCovered)
        {
            EXPECT_NEAR(pixel.getAlpha(), dim.getAlpha(), 1) << p.mWhat;
            // Premultiplied blue of 0x40 at alpha 0xC0.
            EXPECT_NEAR(pixel.getBlue(), 0x40 * 0xC0 / 255, 2) << p.mWhat;
        }
        else
            EXPECT_EQ(pixel.getAlpha(), 0) << p.mWhat;
    }

    EXPECT_TRUE(gl.RunOnGLThread(
        [&]
        {
            root.OpenGLContextClosing();
            context.ReleaseOpenGLResources();
        }));
    // The generator and the context are declared after root and so are destroyed before it. The
    // children that use them are let go here, while both still exist.
    root.ClearChildren();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
