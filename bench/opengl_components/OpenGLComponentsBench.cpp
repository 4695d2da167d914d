// Frames of an editor page of 50 cached OpenGL components (each a panel of 120 x 72 with a
// gradient, a border and a caption) on Mesa's software renderer: every frame draws 50 textured
// quads; the cases differ in how much is repainted into the textures first. Each frame ends
// with glFinish, so the time includes the rendering itself. The benchmarks run on the context's
// render thread with the message thread held, as the editor renders.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/widgets/GLFixture.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;
using namespace juce::gl;

constexpr int kColumns = 10;
constexpr int kRows = 5;
constexpr int kPanelWidth = 120;
constexpr int kPanelHeight = 72;
// The page is 1200 by 360 pixels, filled by the 50 panels without gaps.
constexpr int kWidth = kColumns * kPanelWidth;
constexpr int kHeight = kRows * kPanelHeight;

class Panel : public Widgets::OpenGLRenderedSmartComponent
{
public:
    using OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent;
    void Draw(juce::Graphics& ioGraphics) override
    {
        // The inset leaves room for the border: its 1.5 pixel stroke is centred on the edge and
        // reaches 0.75 outwards, well inside the 2 pixels kept free.
        const auto bounds = getLocalBounds().toFloat().reduced(2.0f);
        ioGraphics.setGradientFill(juce::ColourGradient(juce::Colour(0xFF30405Au), bounds.getTopLeft(),
                                                        juce::Colour(0xFF101418u),
                                                        bounds.getBottomRight(), false));
        ioGraphics.fillRoundedRectangle(bounds, 6.0f);
        ioGraphics.setColour(juce::Colour(0xFF8090A0u));
        ioGraphics.drawRoundedRectangle(bounds, 6.0f, 1.5f);
        ioGraphics.setColour(juce::Colours::white);
        ioGraphics.drawText(getName(), getLocalBounds(), juce::Justification::centred);
    }
};

// The component tree under test, with its render context. The fixture passed in must outlive it,
// since the root sits in the fixture's window and the context points at the fixture's OpenGL
// context.
struct Page
{
    explicit Page(Talvesk::Test::GLFixture& ioGL)
    {
        ioGL.Window().addAndMakeVisible(mRoot);
        mRoot.setBounds(0, 0, kWidth, kHeight);
        // The context is connected to the root before any panel joins, and each panel sets up its
        // own rendering only once it is part of the tree.
        mContext.SetComponent(&mRoot);
        mContext.SetRootComponent(&mRoot);
        mContext.SetOpenGLContext(&ioGL.Context());
        mRoot.SetRenderContext(&mContext);
        for (int i = 0; i < kColumns * kRows; ++i)
        {
            auto* panel = new Panel("panel " + std::to_string(i));
            mRoot.addAndMakeVisible(panel);
            // Fills the grid row by row: panel 37 is in column 7 of row 3, at x = 840 and y = 216.
            panel->setBounds((i % kColumns) * kPanelWidth, (i / kColumns) * kPanelHeight, kPanelWidth,
                             kPanelHeight);
            mRoot.AddChild(panel);
            panel->SetupRenderContext();
            mPanels.push_back(panel);
        }
    }
    // One editor frame: the tree walk, as the root view runs it.
    void Frame()
    {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // glClear honours the scissor test, so a rectangle left over from the previous frame would
        // confine the clear to a part of the page.
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        // Paired with the pop after the tree walk, so each frame starts from the same viewport
        // stack.
        mContext.PushViewport(mRoot.getLocalBounds());
        mContext.ApplyViewport();
        mRoot.RenderOpenGLTree({0, 0});
        mContext.PopViewport();
        glFinish();
    }

    // Declared before the root, which holds a pointer to it, so the root is destroyed first.
    RenderContext mContext;
    DeclarativeUI::SmartComponent mRoot{"root"};
    // Plain pointers for the repaint loops; this vector deletes nothing.
    std::vector<Panel*> mPanels;
};

// Benchmark functions receive only their state, so the page reaches them through this pointer.
// main sets it before the run, and the benchmarks use it unchecked.
Page* gPage = nullptr;

void BM_FrameUnchanged(benchmark::State& ioState)
{
    // An untimed frame first: it paints the new panels into their textures, so the timed ones only
    // draw.
    gPage->Frame();
    for (auto _ : ioState)
        gPage->Frame();
}
BENCHMARK(BM_FrameUnchanged)->Unit(benchmark::kMillisecond);

void BM_FrameOnePanelRepainted(benchmark::State& ioState)
{
    size_t next = 0;
    for (auto _ : ioState)
    {
        // Marks one panel; its texture is redrawn in the Frame call below. The index wraps at 50,
        // so the work moves round the whole page.
        gPage->mPanels[next]->repaint();
        next = (next + 1) % gPage->mPanels.size();
        gPage->Frame();
    }
}
BENCHMARK(BM_FrameOnePanelRepainted)->Unit(benchmark::kMillisecond);

void BM_FrameEveryPanelRepainted(benchmark::State& ioState)
{
    for (auto _ : ioState)
    {
        for (Panel* panel : gPage->mPanels)
            panel->repaint();
        gPage->Frame();
    }
}
BENCHMARK(BM_FrameEveryPanelRepainted)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Talvesk::Test::GLFixture gl(kWidth, kHeight);
    if (!gl.IsReady())
    {
        std::fprintf(stderr, "No OpenGL context: run under a (virtual) X server\n");
        return 1;
    }
    // Set before the page exists, so that components find the folder from their construction on.
    Talvesk::Resources::GetInstance()->SetResourcesFolder(BuildPaths::kBenchResources);
    Page page(gl);
    gPage = &page;
    const bool ran = gl.RunOnGLThread([&] {
        // Set-up, frames and release all happen inside this call because OpenGL objects can be
        // made and freed only on a thread where their context is current.
        page.mRoot.OpenGLContextCreated();
        benchmark::RunSpecifiedBenchmarks();
        page.mRoot.OpenGLContextClosing();
        page.mContext.ReleaseOpenGLResources();
    });
    gPage = nullptr;
    // The panels leave the tree here, after their OpenGL resources were released and before the
    // page is destroyed.
    page.mRoot.ClearChildren();
    benchmark::Shutdown();
    return ran ? 0 : 1;
}
