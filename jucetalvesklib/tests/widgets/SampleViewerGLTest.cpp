// The sample viewers drawn in a real context (Mesa on the virtual X server), read back: a stereo
// sample at the full view and zoomed to one period, and the bars of the discrete viewer.
#include <gtest/gtest.h>

#include <memory>

#include "jucetalvesklib/src/widgets/SampleViewer.h"
#include "jucetalvesklib/tests/widgets/SampleViewerFixture.h"
#include "testsupport/widgets/GLFixture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::GLFixture;
constexpr int kViewerWidth = 200;
constexpr int kViewerHeight = 100;

juce::OpenGLPixelFormat ViewerPixelFormat()
{
    juce::OpenGLPixelFormat format;
    format.stencilBufferBits = 8;
    return format;
}

class SampleViewerGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        mGenerator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
            ioController.mDataSize = 256;
        };
        mMemory = std::make_unique<SampleViewTest::FilledSampleMemory>(mGenerator, 1);
        // 48000 frames, left a sine of 100 frames at 0.8, right 0.3 throughout.
        mMemory->Record(0) = SampleViewTest::MakeRecord(2, 48000, 48000.0f);
    }
    template <typename T> std::unique_ptr<T> MakeViewer()
    {
        auto viewer = std::make_unique<T>("viewer", mMemory.get(), 0);
        viewer->setSize(kViewerWidth, kViewerHeight);
        viewer->LayoutChildren();
        DeclarativeUI::SignalSlotEntry entry;
        viewer->GetSlot("SetCurveColor", entry);
        boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)("ffff0000");
        viewer->OnSampleMemoryChanged(0);
        return viewer;
    }
    juce::Image Render(DeclarativeUI::SmartComponent& ioViewer)
    {
        juce::Image frame;
        EXPECT_TRUE(mGL.RenderFrame([&] { ioViewer.RenderOpenGL(); }, frame, GLFixture::Blend::kPlain));
        return frame;
    }
    // Whether the pixel at x and the height y (from the bottom) is painted red.
    static bool Red(const juce::Image& inFrame, int inX, int inY)
    {
        return inFrame.getPixelAt(inX, kViewerHeight - 1 - inY).getRed() > 200;
    }

    GLFixture mGL{kViewerWidth, kViewerHeight, ViewerPixelFormat()};
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    std::unique_ptr<SampleViewTest::FilledSampleMemory> mMemory;
};

TEST_F(SampleViewerGLTest, AStereoWaveformAtTheFullViewAndZoomedToOnePeriod)
{
    auto viewer = MakeViewer<SampleViewer>();
    // Full view: 240 frames a column, every column spans the left channel's 0.8 peaks: from
    // 50 - 45 x 0.8 = 14 to 86 above the bottom (5 % margins of 100 pixels).
    juce::Image full = Render(*viewer);
    ASSERT_TRUE(full.isValid());
    for (const int x : {10, 100, 190})
    {
        EXPECT_TRUE(Red(full, x, 50)) << x;
        EXPECT_TRUE(Red(full, x, 17)) << x;
        EXPECT_TRUE(Red(full, x, 83)) << x;
        EXPECT_FALSE(Red(full, x, 10)) << x;
        EXPECT_FALSE(Red(full, x, 90)) << x;
    }
    ::Talvesk::Test::WritePicture(full, "sample_viewer_full.png");

    // Twenty periods (2000 frames) over 200 pixels, 10 frames a column: the columns holding a
    // crest (frames 20 to 29, 120 to 129) reach its top, those holding a trough (70 to 79) its
    // bottom, the first column (frames 0 to 9) stops at 0.8 x sin(2 pi 9 / 100) = 0.43, near 69.
    DeclarativeUI::SignalSlotEntry zoom;
    ASSERT_TRUE(viewer->GetSlot("NewZoom", zoom));
    boost::any_cast<DeclarativeUI::SlotFunction<void(double, double)>>(zoom.mValue)(2000.0 / 48000.0, 0.0);
    juce::Image middle = Render(*viewer);
    EXPECT_TRUE(Red(middle, 2, 84));
    EXPECT_TRUE(Red(middle, 12, 84));
    EXPECT_TRUE(Red(middle, 7, 16));
    EXPECT_FALSE(Red(middle, 0, 80));
    ::Talvesk::Test::WritePicture(middle, "sample_viewer_twenty_periods.png");

    // One period (100 frames) over 200 pixels: the sine's crest at x 50 (86 from the bottom, 4
    // pixels thick), its trough at x 150 (10 to 14); the right channel's band at 0.3 (59.5 to
    // 63.5) in between, and nothing on the centre line.
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(viewer->GetSlot("NewZoom", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(double, double)>>(entry.mValue)(100.0 / 48000.0, 0.0);
    juce::Image zoomed = Render(*viewer);
    EXPECT_TRUE(Red(zoomed, 50, 84));
    EXPECT_FALSE(Red(zoomed, 50, 78));
    EXPECT_TRUE(Red(zoomed, 150, 12));
    EXPECT_FALSE(Red(zoomed, 150, 18));
    for (const int x : {50, 100, 150})
    {
        EXPECT_TRUE(Red(zoomed, x, 61)) << x;
        EXPECT_FALSE(Red(zoomed, x, 50)) << x;
    }
    ::Talvesk::Test::WritePicture(zoomed, "sample_viewer_zoomed.png");
}

TEST_F(SampleViewerGLTest, TheDiscreteViewerDrawsSeparateBars)
{
    auto viewer = MakeViewer<DiscreteSampleViewer>();
    const juce::Image frame = Render(*viewer);
    ASSERT_TRUE(frame.isValid());
    // floor((200 + 4) / 10) = 20 bars of 6 pixels every 10: bar k covers x 10k .. 10k + 6.
    EXPECT_EQ(viewer->GetBarCount(), 20);
    for (const int k : {0, 7, 19})
    {
        EXPECT_TRUE(Red(frame, 10 * k + 3, 50)) << k;
        EXPECT_FALSE(Red(frame, 10 * k + 8, 50)) << k;
    }
    ::Talvesk::Test::WritePicture(frame, "discrete_sample_viewer.png");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
