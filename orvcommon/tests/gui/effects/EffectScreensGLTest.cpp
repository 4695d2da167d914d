/*
 * Renders effect screens in a real OpenGL context and checks that they draw something, log no
 * OpenGL error and survive changes while frames are running. The first test takes a table of
 * screens, builds each from XML, pushes its parameter values into it, renders one frame on the GL
 * thread and reads the pixels back for a count and a contact sheet. The second queues many frames
 * of one delay screen and resizes and edits it from the message thread meanwhile. In both, a
 * screen has to stay alive until the GL thread has finished with it.
 */
#include <gtest/gtest.h>

#include <juce_opengl/juce_opengl.h>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/GlContextDriver.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "orvcommon/src/gui/effects/IFXScreen.h"
#include "orvcommon/src/gui/effects/WTFrameVisualizer.h"
#include "orvcommon/tests/gui/effects/ScreenTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeMultiSampleMemory.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;

constexpr int kWidth = 400;
constexpr int kHeight = 200;

// One row of the render table. The position of a role in the list also gives its parameter id,
// counted from 1, so roles and values must be kept in the same order.
struct ScreenCase
{
    const char* mElement;
    std::vector<std::string> mRoles;
    // Values of the parameters 1, 2, ... in role order.
    std::vector<float> mValues;
    // Extra XML attributes, passed on as text; an empty string adds none.
    std::string mAttributes;
};

// The distortion type is 4.5 / 16 because 16 items are set for it: the value falls in the middle
// of step 4, where rounding cannot move it to a neighbour. The memory index 1 of the last row has
// to match the fake memory that the test registers.
std::vector<ScreenCase> Cases()
{
    return {
        {"stereopanscreen", {"View", "Control"}, {0.6f, 0.6f}, ""},
        {"drivescreen", {"View", "Control"}, {0.5f, 0.5f}, ""},
        {"multidistscreen", {"View", "Control", "DistoType"}, {0.7f, 0.7f, 4.5f / 16.0f}, ""},
        {"bitcrusherscreen",
         {"BitDepthView", "BitDepthControl", "DownSampleView", "DownSampleControl"},
         {0.8f, 0.8f, 0.2f, 0.2f},
         "default-bitdepth-mapping=\"1\" default-downsample-mapping=\"1\""},
        {"wavefolderscreen", {"FoldView", "FoldControl", "FoldType"}, {0.3f, 0.3f, 0.0f}, ""},
        {"compressorscreen",
         {"ThresholdView", "ThresholdControl", "RatioView", "RatioControl", "MakeUp"},
         {0.4f, 0.4f, 0.5f, 0.5f, 1.0f},
         ""},
        {"delayscreen",
         {"TimeView", "TimeSyncView", "TimeControl", "TimeSyncControl", "Sync", "FeedbackView",
          "FeedbackControl", "LPFreq", "StereoSpread", "StereoWidth", "Pingpong"},
         {0.4f, 0.0f, 0.4f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.6f, 1.0f},
         ""},
        {"pitchshiftdelayscreen",
         {"TimeView", "TimeSyncView", "TimeControl", "TimeSyncControl", "Sync", "Feedback",
          "PitchShift", "PitchShiftControl", "Offset"},
         {0.3f, 0.0f, 0.3f, 0.0f, 0.0f, 0.4f, 0.7f, 0.7f, 0.9f},
         ""},
        {"flangerscreen",
         {"DelayView", "DelayControl", "FeedbackView", "FeedbackControl"},
         {0.5f, 0.5f, 0.6f, 0.6f},
         ""},
        {"corvelchorusscreen",
         {"RateHzView", "RateSyncedView", "RateHzControl", "RateSyncedControl", "Sync",
          "DepthView", "DepthControl"},
         {0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.7f, 0.7f},
         "depth-color=\"#A0FFC040\""},
        {"reverbscreen", {"Size", "DecayView", "DecayControl", "Damping"}, {0.4f, 0.5f, 0.5f, 0.8f},
         ""},
        {"unison-screen",
         {"VoicesView", "VoicesControl", "DetuneView", "DetuneControl", "BlendView"},
         {0.5f, 0.5f, 0.6f, 0.6f, 0.2f},
         ""},
        {"wt-frame-visualizer", {"wt-pos", "wt-pos-cont", "morph"}, {0.4f, 0.4f, 1.0f},
         "memory-index=\"1\" fill-mode=\"gradient\" curve-color=\"#FF60D0FF\""},
    };
}

// Pixels that differ from the cleared background.
int DrawnPixels(const juce::Image& inImage)
{
    // The comparison is exact, so the literal must stay equal to the clear colour of the render
    // pass: 16, 24 and 32 are 0x10, 0x18 and 0x20.
    int count = 0;
    for (int y = 0; y < inImage.getHeight(); ++y)
        for (int x = 0; x < inImage.getWidth(); ++x)
            if (inImage.getPixelAt(x, y).getARGB() != 0xFF101820u)
                ++count;
    return count;
}

TEST(EffectScreensGLTest, EveryScreenRendersWithoutOpenGLErrors)
{
    GLFixture gl(kWidth, kHeight, UI::GlContextDriver::MakePixelFormat(false));
    ASSERT_TRUE(gl.IsReady());
    ::Talvesk::Test::LogCapture log;
    // The level is lowered before anything renders, since the search for error messages at the end
    // proves something only if they reach the capture.
    CLog::Get().SetCategoryLevel("gui", eLogDebug);
    ScreenTestRig rig;
    ::Talvesk::Test::FakeMultiSampleMemory memory(1, 1);
    // Frame 0 is a pure sine. Later frames are driven harder, frame 1 by 3 and frame 3 by 9, which
    // brings them close to a square wave, so the frames have clearly different shapes.
    memory.Fill(0, 4, [](int32_t inFrame, int32_t inSample) {
        const float phase = static_cast<float>(inSample) / 2048.0f;
        const float sine = std::sin(2.0f * 3.14159265f * phase);
        return inFrame == 0 ? sine : std::tanh(sine * static_cast<float>(inFrame * 3)) * 0.9f;
    });
    // The rig keeps a plain pointer. The screens live inside the loop, so each one is gone before
    // the memory is.
    rig.Shared().mSampleMemories.push_back(&memory);
    RenderContext context;
    std::vector<juce::Image> frames;
    const std::vector<ScreenCase> cases = Cases();
    for (const ScreenCase& c : cases)
    {
        for (size_t i = 0; i < c.mValues.size(); ++i)
        {
            ParamSetup& setup = rig.Param(static_cast<int32_t>(i + 1));
            setup.mValue = c.mValues[i];
            // The rig is shared by all rows. Without this, the 16 items of the distortion type
            // would still sit on parameter 3 when the next screen is built.
            setup.mItems.clear();
        }
        // Items are added after the clearing above and before the screen is created, so that the
        // screen is built with the stepped parameter in place.
        if (std::string(c.mElement) == "multidistscreen")
            rig.Param(3).mItems = std::vector<std::string>(16, "t");
        if (std::string(c.mElement) == "unison-screen")
            rig.Param(1).mItems = std::vector<std::string>(8, "v");
        std::unique_ptr<UI::SmartComponent> screen =
            rig.Create(ScreenXml(c.mElement, c.mRoles, c.mAttributes));
        ASSERT_NE(screen, nullptr) << c.mElement;
        screen->GetBackground().SetColour(juce::Colour(0xFF303848u));
        screen->GetForeground().SetColour(juce::Colour(0xFF60D0FFu));
        screen->SetRenderContext(&context);
        gl.Window().addAndMakeVisible(screen.get());
        screen->setBounds(0, 0, kWidth, kHeight);
        screen->LayoutChildren();
        screen->UpdateAfterChildrenLoading();
        // Sends each value as a change too, with ids starting at 1 like the parameters above.
        for (size_t i = 0; i < c.mValues.size(); ++i)
            if (auto* binding = dynamic_cast<UI::IViewControlled*>(screen.get()))
                binding->UpdateViewFromModel(static_cast<int32_t>(i + 1));
        juce::Image frame;
        ASSERT_TRUE(gl.RunOnGLThread([&] {
            // glClear respects the scissor box, so a box left enabled by an earlier screen would
            // keep part of its picture in the new frame.
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, kWidth, kHeight);
            glClearColor(16.0f / 255.0f, 24.0f / 255.0f, 32.0f / 255.0f, 1.0f);
            // The stencil is cleared along with the colour, so no mask from the previous screen
            // can cut into this one.
            glClearStencil(0);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Both matrices are reset, as the context is used for one screen after another and
            // keeps its state between them.
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            screen->RenderOpenGL();
            // Reading back has to happen in the same call, while the context is current on this
            // thread and the frame is still there.
            frame = GLFixture::ReadPixels({0, 0, kWidth, kHeight});
        })) << c.mElement;
        // The window outlives the screen, which is destroyed at the end of this pass.
        gl.Window().removeChildComponent(screen.get());
        // The limit is one percent of the area: 400 * 200 / 100 = 800 pixels.
        EXPECT_GT(DrawnPixels(frame), kWidth * kHeight / 100) << c.mElement;
        frames.push_back(frame);
    }
    EXPECT_TRUE(log.Matching("[OpenGL Error]").empty());
    // The sheet the developer looks at: two columns, one render per screen.
    const int rows = static_cast<int>((frames.size() + 1) / 2);
    // Adding 1 before halving keeps the last row when the count is odd: 13 frames need 7 rows,
    // which makes a sheet 7 * 224 + 10 = 1578 pixels high.
    juce::Image sheet(juce::Image::ARGB, 2 * kWidth + 30, rows * (kHeight + 24) + 10, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xFF202020u));
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const int x = 10 + static_cast<int>(i % 2) * (kWidth + 10);
        const int y = 10 + static_cast<int>(i / 2) * (kHeight + 24);
        g.drawImageAt(frames[i], x, y + 14);
        g.setColour(juce::Colours::white);
        g.setFont(12.0f);
        g.drawText(cases[i].mElement, x, y, kWidth, 14, juce::Justification::left);
    }
    EXPECT_TRUE(::Talvesk::Test::WritePicture(sheet, "effect-screens.png"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::OrvCommon

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
// Frames keep coming on the render thread (each under the message-manager lock, as the editor's
// render pass takes it) while the message thread resizes the screen and changes its values.
TEST(EffectScreensGLTest, RelaidOutAndChangedWhileFramesRender)
{
    GLFixture gl(kWidth, kHeight, UI::GlContextDriver::MakePixelFormat(false));
    ASSERT_TRUE(gl.IsReady());
    ScreenTestRig rig;
    const std::vector<std::string> roles = {"TimeView", "TimeSyncView", "TimeControl",
                                            "TimeSyncControl", "Sync", "FeedbackView",
                                            "FeedbackControl", "LPFreq", "StereoSpread",
                                            "StereoWidth", "Pingpong"};
    std::unique_ptr<UI::SmartComponent> screen = rig.Create(ScreenXml("delayscreen", roles));
    auto& delay = dynamic_cast<IFXScreen&>(*screen);
    RenderContext context;
    screen->SetRenderContext(&context);
    gl.Window().addAndMakeVisible(screen.get());
    screen->setBounds(0, 0, kWidth, kHeight);
    constexpr int kFrames = 200;
    auto rendered = std::make_shared<std::atomic<int>>(0);
    // All frames are queued without waiting. A blocking call would stall, because the frame needs
    // the message-manager lock while this thread would be waiting for the frame.
    for (int frame = 0; frame < kFrames; ++frame)
        gl.Context().executeOnGLThread(
            [&delay, rendered](juce::OpenGLContext&) {
                const juce::MessageManagerLock lock;
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                delay.RenderOpenGL();
                ++*rendered;
            },
            false);
    // The step limit ends the loop even if frames stop coming; the wait after it then decides
    // whether the test passes.
    for (int step = 0; rendered->load() < kFrames && step < 100000; ++step)
    {
        // Width runs through 400 to 351 and height through 200 to 171, while the ids cycle through
        // the 11 roles and the values through 0 to 1 in sixths. The different periods keep mixing
        // new combinations.
        screen->setBounds(0, 0, kWidth - step % 50, kHeight - step % 30);
        rig.Change(delay, 1 + step % 11, static_cast<float>(step % 7) / 6.0f);
        ::Talvesk::Test::PumpMessages(1);
    }
    // Every queued frame holds a reference to the screen, so all of them must have run before it
    // is removed and destroyed.
    ASSERT_TRUE(GLFixture::PumpUntil([&] { return rendered->load() == kFrames; }));
    gl.Window().removeChildComponent(screen.get());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::OrvCommon
