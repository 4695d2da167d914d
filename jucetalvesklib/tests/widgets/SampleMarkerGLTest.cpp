// The sample markers drawn in a real context (Mesa on the virtual X server) and read back: the
// shade outside the sample markers, the loop's fill, the marker bars and handles; written with
// the time ruler and a synced ruler below them as one picture.
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/SampleMarker.h"
#include "jucetalvesklib/src/widgets/SyncedTimeRuler.h"
#include "jucetalvesklib/src/widgets/TimeRuler.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/GLFixture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr int kMarkerWidth = 400;
constexpr int kMarkerHeight = 100;

TEST(SampleMarkerGLTest, MarkersWithALoopOverTheRulers)
{
    ::Talvesk::Test::GLFixture gl(kMarkerWidth, kMarkerHeight);
    ASSERT_TRUE(gl.IsReady());
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    const char* titles[] = {"Sample Start", "Sample End", "Loop Start", "Loop End", "Loop Active"};
    const float values[] = {0.25f, 0.75f, 0.375f, 0.625f, 1.0f};
    std::string children;
    for (int32_t id = 1; id <= 5; ++id)
    {
        rig.mGenerator.mParams[id] = {"P" + std::to_string(id), {}, 0, values[id - 1], {}};
        children += std::string("<multiple_params title='") + titles[id - 1] + "' param='P" + std::to_string(id) + "'/>";
    }
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<samplemarker title='M' x='0' y='0' w='400' h='100' marker-height-ratio='0.125' "
        "sample-marker-color='ffff0000' loop-marker-color='ff00ff00' loop-fill-color='ff0000ff'>" +
        children + "</samplemarker>"))))
        << rig.mBuilder->GetLastError();
    auto* marker = dynamic_cast<SampleMarker*>(rig.Find("M"));
    ASSERT_NE(marker, nullptr);
    marker->setSize(kMarkerWidth, kMarkerHeight);
    marker->LayoutChildren();
    for (int32_t id = 1; id <= 5; ++id)
        marker->UpdateViewFromModel(id);
    ASSERT_TRUE(marker->IsLoopActive());

    juce::Image frame;
    ASSERT_TRUE(gl.RenderFrame([&] { marker->RenderOpenGL(); }, frame));
    ASSERT_TRUE(frame.isValid());
    const auto pixel = [&](int inX, int inY) { return frame.getPixelAt(inX, inY); };
    // The sample runs from pixel 100 to 300, its loop from 150 to 250.
    EXPECT_GT(pixel(50, 50).getBrightness(), pixel(120, 50).getBrightness()) << "shaded outside the sample";
    EXPECT_GT(pixel(350, 50).getBrightness(), pixel(280, 50).getBrightness());
    EXPECT_GT(pixel(200, 50).getBlue(), 200) << "the loop's fill";
    EXPECT_LT(pixel(120, 50).getBlue(), 40);
    EXPECT_GT(pixel(100, 50).getRed(), 200) << "the start marker's bar";
    EXPECT_GT(pixel(299, 50).getRed(), 200) << "the end marker's bar";
    EXPECT_GT(pixel(150, 50).getGreen(), 200) << "the loop start's bar";
    EXPECT_GT(pixel(105, 6).getRed(), 200) << "the start handle hangs from the top";
    EXPECT_LT(pixel(95, 6).getRed(), 100) << "and points into the sample";
    EXPECT_GT(pixel(245, 95).getGreen(), 200) << "the loop end handle stands on the bottom";

    // The rulers below: two seconds of time, two bars of sixteenths.
    TimeRuler time("T", 2.0f, 20, 1.0f);
    time.setSize(kMarkerWidth, 40);
    time.UpdateAfterChildrenLoading();
    time.GetCurrentDrawable().SetBackgroundColour(juce::Colour(0xff202020u));
    SyncedTimeRuler synced("S", 20, 1.0f, 16, 32);
    synced.SetMaxValue(32.0f);
    synced.setSize(kMarkerWidth, 40);
    synced.UpdateAfterChildrenLoading();
    synced.GetCurrentDrawable().SetBackgroundColour(juce::Colour(0xff202020u));
    juce::Image picture(juce::Image::ARGB, kMarkerWidth, kMarkerHeight + 80, true);
    {
        juce::Graphics g(picture);
        g.fillAll(juce::Colours::black);
        g.drawImageAt(frame, 0, 0);
        g.setOrigin(0, kMarkerHeight);
        time.Draw(g);
        g.setOrigin(0, 40);
        synced.Draw(g);
    }
    // Bar lines of the synced ruler at 0 and 200 run down its whole height.
    EXPECT_GT(picture.getPixelAt(200, kMarkerHeight + 75).getBrightness(), 0.5f);
    EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "sample_markers_rulers.png"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
