// The stream tracer's OpenGL pass in a real context (Mesa on the virtual X server): a sine fed
// through a stream is drawn as a line following it across the width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/scopes/StreamFeedbackTracer.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/GLFixture.h"
#include "testsupport/widgets/ScopeViewSupport.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;
constexpr int kStreamFeedbackTracerGLWidth = 200;
constexpr int kStreamFeedbackTracerGLHeight = 100;

using ShownTracer = ::Talvesk::Test::ShownView<StreamFeedbackTracer>;

TEST(StreamFeedbackTracerGLTest, AFedSineIsDrawnAsALineFollowingIt)
{
    GLFixture gl{kStreamFeedbackTracerGLWidth, kStreamFeedbackTracerGLHeight};
    ASSERT_TRUE(gl.IsReady());
    ::Talvesk::Test::FakeFeedbackStreams streams;
    const auto handle = streams.Add(1000.f, 4000);
    ::Talvesk::Test::FakeControllerGenerator generator;
    generator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
        ioController.mDataSize = 8;
        ioController.mData.assign(8, 0);
    };
    RenderContext context;
    auto tracer = std::make_unique<ShownTracer>("T", &generator, std::vector<int32_t>{1}, 0, 1.f);
    tracer->SetRenderContext(&context);
    tracer->setSize(kStreamFeedbackTracerGLWidth, kStreamFeedbackTracerGLHeight);
    tracer->LayoutChildren();
    tracer->SetPaddingFraction(0.f);
    tracer->GetLook(0).mColour = juce::Colour(0xffff0000u);
    generator.mMade.front()->mData = ::Talvesk::Test::FakeFeedbackStreams::Data(handle);
    tracer->UpdateAfterChildrenLoading();
    // 1 s at 1000 Hz on 200 px: 5 samples a column; five cycles of 0.5 + 0.4 sin.
    const auto sine = [](double inSample) { return 0.5 + 0.4 * std::sin(2.0 * juce::MathConstants<double>::pi * inSample / 200.0); };
    std::vector<float> samples;
    for (int i = 0; i < 1000; ++i)
        samples.push_back(static_cast<float>(sine(i)));
    streams.Push(handle, samples);
    tracer->timerCallback();
    ASSERT_EQ(streams.GetQueued(handle), 0u);
    juce::Image frame;
    ASSERT_TRUE(gl.RunOnGLThread([&] {
        glViewport(0, 0, kStreamFeedbackTracerGLWidth, kStreamFeedbackTracerGLHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        tracer->RenderOpenGL();
        glFinish();
        frame = GLFixture::ReadPixels({0, 0, kStreamFeedbackTracerGLWidth, kStreamFeedbackTracerGLHeight});
    }));
    ASSERT_TRUE(frame.isValid());
    int lowest = kStreamFeedbackTracerGLHeight;
    int highest = -1;
    for (int x = 5; x < kStreamFeedbackTracerGLWidth - 5; x += 7)
    {
        // The middle of the red run: a steep line covers several rows of a column.
        int best = 0;
        int first = -1;
        int last = -1;
        for (int y = 0; y < kStreamFeedbackTracerGLHeight; ++y)
        {
            const int red = frame.getPixelAt(x, y).getRed();
            best = std::max(best, red);
            if (red > 150)
            {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        const int row = (first + last) / 2;
        EXPECT_GT(best, 150) << x;
        // The column's middle sample, rows counted from the top.
        const double expected = kStreamFeedbackTracerGLHeight - 100.0 * sine(5.0 * x + 2.0);
        EXPECT_NEAR(row, expected, 4.0) << x;
        lowest = std::min(lowest, row);
        highest = std::max(highest, row);
    }
    // The trace swings over most of 0.1 .. 0.9 of the height.
    EXPECT_LT(lowest, 18);
    EXPECT_GT(highest, 82);
    ::Talvesk::Test::WritePicture(frame, "stream_feedback_tracer_gl.png");
    EXPECT_TRUE(gl.RunOnGLThread([&] { context.ReleaseOpenGLResources(); }));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
