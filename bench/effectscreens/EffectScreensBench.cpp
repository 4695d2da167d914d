// One frame of each effect screen at 400 x 200 on the render thread: "Steady" draws the stored
// geometry, "Relaid" rebuilds it first (as after a resize or a value change). The time is
// measured on the render thread around the drawing and a glFinish, not the thread hop.
#include <benchmark/benchmark.h>

#include <juce_opengl/juce_opengl.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/GlContextDriver.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "orvcommon/src/gui/effects/FXScreenFactory.h"
#include "testsupport/widgets/FakeMultiSampleMemory.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/GLFixture.h"

namespace
{
using namespace juce::gl;
namespace UI = Talvesk::JuceTalveskLib::DeclarativeUI;
using Talvesk::Test::GLFixture;

// One row of the benchmark table: the XML element that selects the screen, and the titles of its
// parameter slots in the order Xml() numbers them.
struct Screen
{
    const char* mElement;
    std::vector<std::string> mRoles;
};

const std::vector<Screen>& Screens()
{
    // The position in this list is the benchmark argument, so the 13 rows must match DenseRange(0,
    // 12) below. Frame() indexes without a bounds check.
    static const std::vector<Screen> kScreens = {
        {"stereopanscreen", {"View", "Control"}},
        {"drivescreen", {"View", "Control"}},
        {"multidistscreen", {"View", "Control", "DistoType"}},
        {"bitcrusherscreen", {"BitDepthView", "BitDepthControl", "DownSampleView", "DownSampleControl"}},
        {"wavefolderscreen", {"FoldView", "FoldControl", "FoldType"}},
        {"compressorscreen", {"ThresholdView", "ThresholdControl", "RatioView", "RatioControl", "MakeUp"}},
        {"delayscreen", {"TimeView", "FeedbackView", "StereoWidth"}},
        {"pitchshiftdelayscreen", {"TimeView", "Feedback", "PitchShift", "Offset"}},
        {"flangerscreen", {"DelayView", "DelayControl", "FeedbackView", "FeedbackControl"}},
        {"corvelchorusscreen", {"RateHzView", "DepthView"}},
        {"reverbscreen", {"Size", "DecayView", "DecayControl", "Damping"}},
        {"unison-screen", {"VoicesView", "VoicesControl", "DetuneView", "DetuneControl", "BlendView"}},
        {"wt-frame-visualizer", {"wt-pos", "wt-pos-cont", "morph"}},
    };
    return kScreens;
}

// Gives each role the parameter number of its position plus one: for drivescreen, View gets param
// 1 and Control gets param 2. Nothing is escaped, so names must not hold XML special characters.
std::string Xml(const Screen& inScreen)
{
    const bool frames = std::string(inScreen.mElement) == "wt-frame-visualizer";
    std::string xml = std::string("<") + inScreen.mElement + (frames ? " memory-index=\"1\">" : ">");
    for (size_t i = 0; i < inScreen.mRoles.size(); ++i)
        xml += "<multiple_params title=\"" + inScreen.mRoles[i] + "\" param=\"" +
               std::to_string(i + 1) + "\"/>";
    return xml + "</" + inScreen.mElement + ">";
}

// The window and context, made by main around the run.
GLFixture* gWindow = nullptr;

// Builds the screen outside the timed loop, then times single frames. The locals die in reverse
// order, so the component goes before the render context, the sample memory and the generator that
// it was given by pointer or through shared.
void Frame(benchmark::State& ioState, bool inRelayout)
{
    GLFixture& gl = *gWindow;
    if (!gl.IsReady())
    {
        ioState.SkipWithError("no OpenGL context (no X display?)");
        return;
    }
    const Screen& screen = Screens()[static_cast<size_t>(ioState.range(0))];
    ioState.SetLabel(screen.mElement);
    Talvesk::Test::FakeControllerGenerator generator;
    generator.mOnCreate = [](Talvesk::Test::FakeParameterController& ioController) {
        ioController.mValue = 0.5f;
    };
    UI::SShared shared;
    shared.mControllerGenerator = &generator;
    // Eight frames of a sine growing into a square, for the frame view.
    Talvesk::Test::FakeMultiSampleMemory memory(1, 1);
    // One sine period spans 2048 samples. Frame 0 peaks at tanh(1), about 0.76, while frame 7 uses
    // tanh(8 * sine), which is flat near 1 over most of each half period.
    memory.Fill(0, 8, [](int32_t inFrame, int32_t inSample) {
        const float sine = std::sin(6.2831853f * static_cast<float>(inSample) / 2048.0f);
        return std::tanh(sine * static_cast<float>(inFrame + 1));
    });
    shared.mSampleMemories.push_back(&memory);
    Talvesk::Test::XmlSnippet snippet(Xml(screen));
    std::unique_ptr<UI::SmartComponent> component =
        Talvesk::JuceTalveskLib::OrvCommon::CreateFXScreen(*snippet.Root(), "bench", shared);
    Talvesk::JuceTalveskLib::RenderContext context;
    component->GetForeground().SetColour(juce::Colour(0xFF60D0FFu));
    component->SetRenderContext(&context);
    gl.Window().addAndMakeVisible(component.get());
    component->setBounds(0, 0, 400, 200);
    // Laid out once here, after the bounds are known, so that Steady has geometry to draw without
    // a layout of its own.
    component->LayoutChildren();
    component->UpdateAfterChildrenLoading();
    for (auto _ : ioState)
    {
        double seconds = 0.0;
        // The lambda writes the local seconds by reference and the value is read straight
        // afterwards, so this relies on the call returning only once the lambda has run.
        gl.RunOnGLThread([&] {
            const auto start = std::chrono::steady_clock::now();
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Both matrices are reset each time, so transforms left by an earlier frame or screen
            // cannot accumulate.
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // Inside the timed span, so the gap between Relaid and Steady is the cost of the
            // layout.
            if (inRelayout)
                component->LayoutChildren();
            component->RenderOpenGL();
            // Waits until the queued GL commands are complete; without it the clock could stop
            // after mere submission.
            glFinish();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        ioState.SetIterationTime(seconds);
    }
    // The window outlives this run and is shared by the next, so the screen must not stay attached
    // to it.
    gl.Window().removeChildComponent(component.get());
}

void Steady(benchmark::State& ioState)
{
    Frame(ioState, false);
}
void Relaid(benchmark::State& ioState)
{
    Frame(ioState, true);
}
// DenseRange includes both ends: arguments 0 to 12, one per screen.
BENCHMARK(Steady)->DenseRange(0, 12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Relaid)->DenseRange(0, 12)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    {
        // The inner scope destroys the window and context before Shutdown. Frame() dereferences
        // gWindow unchecked, so it must be set before the benchmarks run.
        GLFixture gl(400, 200, UI::GlContextDriver::MakePixelFormat(false));
        gWindow = &gl;
        benchmark::RunSpecifiedBenchmarks();
        gWindow = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
