// One picture of the live displays for the developer to look at: the feedback tracer's OpenGL
// frame (Mesa on the virtual X server), an oscilloscope on a triggered sine and four soft meters
// at -30, -12, -3 and 0 dB, side by side in build/.../pictures/displays_sheet.png. Each part is
// also checked by what it must show.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/FeedbackTracer.h"
#include "jucetalvesklib/src/widgets/meters/MeterCurve.h"
#include "jucetalvesklib/src/widgets/meters/VuMeterViews.h"
#include "jucetalvesklib/src/widgets/scopes/Oscilloscope.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/GLFixture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
// The size of the tracer's frame and of the scope; the meters share the height but are 10 wide.
constexpr int kWidth = 200;
constexpr int kHeight = 100;

class SheetMeter : public SoftVuMeter
{
public:
    SheetMeter(Talvesk::Test::FakeControllerGenerator& ioGenerator, int32_t inId)
        : SoftVuMeter("M" + std::to_string(inId), &ioGenerator, inId)
    {
        // Limits are linear amplitudes turned into meter positions: 0.1 is -20 dB and 0.5 about -6
        // dB. A level of 0.251 (-12 dB) therefore ends in yellow and 0.708 (-3 dB) in orange.
        mZones = {{ToPpmPosition(0.1f), juce::Colour(0xffffff00u), {}, false},
                  {ToPpmPosition(0.5f), juce::Colour(0xffff8000u), {}, false}};
        // 0.944 is about -0.5 dB, so of the four levels only 1.0 reaches the clipping zone.
        mClippingZone = ColourZone{ToPpmPosition(0.944f), juce::Colour(0xffff0000u), {}, false};
        // The foreground colour shows below the first zone, the background above the level.
        GetForeground().SetColour(juce::Colour(0xff00c000u));
        GetBackground().SetColour(juce::Colour(0xff202020u));
        setSize(10, kHeight);
    }
};

class SheetScope : public Oscilloscope
{
public:
    using Oscilloscope::Oscilloscope;

protected:
    // The scope is never put in a window here, so it is told that it is on screen.
    bool IsDisplayed() const override { return true; }
};

TEST(DisplaysSheetGLTest, TracerScopeAndMetersOnOneSheet)
{
    ::Talvesk::Test::GLFixture gl(kWidth, kHeight);
    ASSERT_TRUE(gl.IsReady());
    // Resources is shared by the whole process, so the folder is remembered here and put back at
    // the end if there was one.
    const std::string previous = Resources::GetInstance()->GetResourcesFolder();
    Resources::GetInstance()->SetResourcesFolder((::Talvesk::Test::SourceDir() / "kelvane/resources").string());
    ::Talvesk::Test::FakeControllerGenerator generator;
    // Has to be set before the first widget is made, since it prepares each controller as it is
    // created. Id 21 gets 8 bytes for a stream handle, the others 16.
    generator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
        ioController.mDataSize = ioController.mParamId == 21 ? 8 : 16;
        ioController.mData.assign(static_cast<size_t>(ioController.mDataSize), 0);
    };

    // The tracer: a rising then settling envelope.
    RenderContext context;
    FeedbackTracer::Settings settings;
    // 200 values of history over a width of 200 pixels, filled completely by the envelope below.
    settings.mHistorySize = 200;
    settings.mThicknessRelative = false;
    settings.mLineThickness = 3.f;
    settings.mPretty = false;
    auto tracer = std::make_unique<FeedbackTracer>("T", &generator, 20, settings);
    tracer->SetRenderContext(&context);
    tracer->setSize(kWidth, kHeight);
    std::vector<float> envelope(200);
    // Starts at 0.5 and levels off: at i = 199 the exponential is about 0.001, which gives about
    // 0.95.
    for (size_t i = 0; i < envelope.size(); ++i)
        envelope[i] = 0.5f + 0.45f * (1.f - std::exp(-static_cast<float>(i) / 30.f));
    // PushBlock takes raw bytes, so the length is 200 * sizeof(float) and not the number of
    // values.
    tracer->PushBlock(reinterpret_cast<const uint8_t*>(envelope.data()), envelope.size() * sizeof(float));
    juce::Image tracerFrame;
    // OpenGL calls need the context current on their thread, so drawing, reading back and
    // releasing all happen inside this one call.
    ASSERT_TRUE(gl.RunOnGLThread([&] {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        tracer->RenderOpenGL();
        // Waits until the drawing is done before the pixels are read.
        glFinish();
        tracerFrame = ::Talvesk::Test::GLFixture::ReadPixels({0, 0, kWidth, kHeight});
        // Released while the context is still current; outside the lambda these resources could
        // not be freed properly.
        context.ReleaseOpenGLResources();
    }));
    ASSERT_TRUE(tracerFrame.isValid());

    // The scope: 220 Hz at 44.1 kHz with its note, one whole cycle across.
    ::Talvesk::Test::FakeFeedbackStreams streams;
    const auto handle = streams.Add(44100.f);
    int64_t now = 1000000000;
    // The scope reads the time through this lambda, so the test moves its clock by changing now.
    SheetScope scope("S", &generator, {21, 22}, [&now] { return now; });
    scope.setSize(kWidth, kHeight);
    scope.LayoutChildren();
    scope.UpdateAfterChildrenLoading();
    // mMade also holds the tracer's controller, so the scope's two are picked by id.
    for (auto* controller : generator.mMade)
        if (controller->mParamId == 21)
            controller->mData = ::Talvesk::Test::FakeFeedbackStreams::Data(handle);
        else if (controller->mParamId == 22)
        {
            const float note = 220.f;
            // The note travels as the raw bytes of a float at the start of the 16-byte block.
            std::memcpy(controller->mData.data(), &note, sizeof(note));
        }
    // Both controllers hold their data by now; the scope learns of the stream before samples are
    // pushed into it.
    scope.UpdateViewFromModel(21);
    scope.UpdateViewFromModel(22);
    // One cycle is 44100 / 220, about 200 samples, so 2000 samples hold nearly ten cycles.
    streams.Push(handle, ::Talvesk::Test::FakeFeedbackStreams::Sine(220.0, 44100.0, 2000, 0.8));
    // The clock moves on first, then the timer's work is called by hand, so no message loop is
    // needed.
    now += 20000000;
    scope.timerCallback();
    juce::Image scopeImage(juce::Image::ARGB, kWidth, kHeight, true);
    {
        juce::Graphics g(scopeImage);
        g.fillAll(juce::Colours::black);
        scope.Draw(g);
    }

    // Four meters.
    const float levels[] = {0.0316f, 0.251f, 0.708f, 1.f};
    std::vector<juce::Image> meters;
    for (int i = 0; i < 4; ++i)
    {
        SheetMeter meter(generator, 30 + i);
        // The meter just made created the newest controller, so back() is its own. The value must
        // be there before the view is updated.
        generator.mMade.back()->mValue = levels[i];
        meter.UpdateViewFromModel(30 + i);
        meters.emplace_back(juce::Image::ARGB, 10, kHeight, true);
        juce::Graphics g(meters.back());
        meter.Draw(g);
    }

    // 400 + 56 + 10 = 466 wide: the scope starts at 204 and the meters at 410, 424, 438 and 452,
    // the last ending at 462.
    juce::Image sheet(juce::Image::RGB, 2 * kWidth + 4 * 14 + 10, kHeight, true);
    {
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff404040u));
        g.drawImageAt(tracerFrame, 0, 0);
        g.drawImageAt(scopeImage, kWidth + 4, 0);
        for (int i = 0; i < 4; ++i)
            g.drawImageAt(meters[static_cast<size_t>(i)], 2 * kWidth + 10 + i * 14, 0);
    }
    ::Talvesk::Test::WritePicture(sheet, "displays_sheet.png");

    // The tracer's newest values (about 0.95) lie near the top at the right edge.
    int reddest = 0;
    // Takes the strongest red in column 190 over all rows, so the line's exact height is not
    // checked.
    for (int y = 0; y < kHeight; ++y)
        reddest = std::max(reddest, static_cast<int>(tracerFrame.getPixelAt(kWidth - 10, y).getRed()));
    EXPECT_GT(reddest, 200);
    // The scope's trace colour is on screen.
    bool traced = false;
    // The image was filled with black, so strong green in this column can only come from what the
    // scope drew.
    for (int y = 0; y < kHeight && !traced; ++y)
        traced = scopeImage.getPixelAt(kWidth / 4, y).getGreen() > 150;
    EXPECT_TRUE(traced);
    // Meter colours by zone: -30 dB green only; -3 dB reaches orange; 0 dB clips red throughout.
    EXPECT_EQ(meters[0].getPixelAt(5, 95), juce::Colour(0xff00c000u));
    // Rows count from the top: at -30 dB row 95 is inside the bar and row 40 is above it.
    EXPECT_EQ(meters[0].getPixelAt(5, 40), juce::Colour(0xff202020u));
    EXPECT_EQ(meters[2].getPixelAt(5, 10), juce::Colour(0xffff8000u));
    // Row 95 is far below the clipping limit, so red here shows that clipping colours the bar down
    // to its foot.
    EXPECT_EQ(meters[3].getPixelAt(5, 95), juce::Colour(0xffff0000u));
    if (!previous.empty())
        Resources::GetInstance()->SetResourcesFolder(previous);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
