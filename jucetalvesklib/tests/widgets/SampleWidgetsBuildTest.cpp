// The sample views built through the UI builder from a description, on a multi-sample memory of
// the same description; a viewer without "memory-index" is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/SampleMarker.h"
#include "jucetalvesklib/src/widgets/TimeRuler.h"
#include "jucetalvesklib/src/widgets/SampleViewer.h"
#include "jucetalvesklib/src/widgets/SampleWaveformViewer.h"
#include "jucetalvesklib/src/widgets/WaveformDisplay.h"
#include "jucetalvesklib/src/widgets/ZoomRuler.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::UIBuilderRig;

// Sets up parameters 1 to 4 in the rig and builds one description in which the shared memory has
// index 5 and inComponents holds the elements under test. The result is that of BuildText: false
// means the description was refused, with the reason in mBuilder->GetLastError(). Tests rely on
// the fixed names here, so an element must use memory-index 5 and parameters P1 to P4.
bool BuildSampleViews(UIBuilderRig& ioRig, const std::string& inComponents)
{
    // P1 and P2 carry a block of 256 bytes: P1 is bound to the memory's sample-path-1 below, and
    // P2 is what the waveform viewer is given.
    for (int32_t id = 1; id <= 2; ++id)
        ioRig.mGenerator.mParams[id] = {"P" + std::to_string(id), {}, 0, 0.0f, std::vector<uint8_t>(256, 0)};
    // P3 and P4 have no byte data. They serve as the bound parameters of the waveform display and
    // of the marker roles.
    ioRig.mGenerator.mParams[3] = {"P3", {}, 0, 0.0f, {}};
    ioRig.mGenerator.mParams[4] = {"P4", {}, 0, 0.0f, {}};
    return ioRig.BuildText(DeclarativeUI::Description(
        "<sharedcomponents><multi_sample_memory title='Memory' memory-index='5'>"
        "<multiple_params title='sample-path-1' param='P1'/></multi_sample_memory></sharedcomponents>" +
        DeclarativeUI::Components(inComponents)));
}

// Builds five kinds of view in one description and reads back what each made of its attributes.
// The memory-index of the first two must match the index of the shared memory, otherwise there
// would be nothing for GetMemory to return.
TEST(SampleWidgetsBuildTest, EachSampleViewIsBuiltFromItsElement)
{
    // The element names must be registered before the builder meets them. Every test here does
    // this for itself so that it can run alone, which means that repeated registration in one
    // process has to work.
    RegisterWidgets();
    UIBuilderRig rig;
    // An ASSERT, because the lookups below make no sense after a refused build. The builder's
    // error is printed only on failure.
    ASSERT_TRUE(BuildSampleViews(
        rig, "<sampleviewer title='Viewer' x='0' y='0' w='100' h='40' memory-index='5' listen-slot='0' "
             "curve-color='ff102030'/>"
             "<discretesampleviewer title='Bars' x='0' y='40' w='100' h='40' memory-index='5' listen-slot='all' "
             "bar-width='8' bar-padding='2'/>"
             "<samplewaveformviewer title='Wave' x='0' y='80' w='100' h='40' param='P2' curve-color='ffffffff'/>"
             "<waveformdisplay title='Shape' x='0' y='120' w='100' h='40' centered='false'>"
             "<multiple_params title='WaveForm' param='P3'/><multiple_params title='Phase' param='P4'/>"
             "</waveformdisplay>"
             "<zoomruler title='Ruler' x='0' y='160' w='100' h='20' max-value='4' max-zoom-factor='0'/>"))
        << rig.mBuilder->GetLastError();
    // The cast gives null for a component of another class, so the ASSERT after it checks the type
    // and guards the calls that follow.
    auto* viewer = dynamic_cast<SampleViewer*>(rig.Find("Viewer"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetListenSlot(), 0);
    EXPECT_NE(viewer->GetMemory(), nullptr);
    // The colour attribute is eight hex digits in the order alpha, red, green, blue: ff102030 is
    // opaque with red 10, green 20 and blue 30.
    EXPECT_EQ(viewer->GetCurrentCurveColour().getARGB(), 0xff102030u);
    auto* bars = dynamic_cast<DiscreteSampleViewer*>(rig.Find("Bars"));
    ASSERT_NE(bars, nullptr);
    // The word 'all' is stored as -1, which keeps it apart from slot 0, the value checked on the
    // first viewer.
    EXPECT_EQ(bars->GetListenSlot(), -1);
    EXPECT_FLOAT_EQ(bars->GetBarWidth(), 8.0f);
    EXPECT_FLOAT_EQ(bars->GetBarPadding(), 2.0f);
    // For these two the test goes no further than the class that was created for the element.
    EXPECT_NE(dynamic_cast<SampleWaveformViewer*>(rig.Find("Wave")), nullptr);
    EXPECT_NE(dynamic_cast<WaveformDisplay*>(rig.Find("Shape")), nullptr);
    auto* ruler = dynamic_cast<ZoomRuler*>(rig.Find("Ruler"));
    ASSERT_NE(ruler, nullptr);
    EXPECT_FLOAT_EQ(ruler->GetMaxValue(), 4.0f);
    EXPECT_DOUBLE_EQ(ruler->GetMinZoomWidth(), 1.0) << "a factor of 0 allows no zoom";
}

// Both views that read from the shared memory must name it. Neither falls back to the only memory
// present, although the description does declare one.
TEST(SampleWidgetsBuildTest, AViewerWithoutItsMemoryIndexIsRefused)
{
    RegisterWidgets();
    for (const char* element : {"sampleviewer", "discretesampleviewer"})
    {
        // A new rig for each element, so that an error left by the first cannot satisfy the check
        // for the second.
        UIBuilderRig rig;
        EXPECT_FALSE(BuildSampleViews(rig, std::string("<") + element +
                                               " title='V' x='0' y='0' w='10' h='10' listen-slot='0'/>"))
            << element;
        // Looks for the attribute's name alone, so the rest of the message can be reworded.
        EXPECT_NE(rig.mBuilder->GetLastError().find("memory-index"), std::string::npos)
            << rig.mBuilder->GetLastError();
    }
}
// A marker learns its roles from the titles of its multiple_params children. The index of a role
// is the position of its child, and a role without a child has index -1.
TEST(SampleWidgetsBuildTest, TheMarkersAreBuiltWithTheirRolesAndRefuseBadDescriptions)
{
    RegisterWidgets();
    // Loop End is listed first and Sample Start second, so they get the indices 0 and 1. Loop
    // Start is left out on purpose.
    const std::string params = "<multiple_params title='Loop End' param='P3'/>"
                               "<multiple_params title='Sample Start' param='P4'/>";
    {
        UIBuilderRig rig;
        ASSERT_TRUE(BuildSampleViews(rig, "<samplemarker title='M' x='0' y='0' w='100' h='40' min-loop-w='64' "
                                          "preserve-loop-size='1'>" + params + "</samplemarker>"))
            << rig.mBuilder->GetLastError();
        auto* marker = dynamic_cast<SampleMarker*>(rig.Find("M"));
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetRoleIndex(SampleMarker::kRoleLoopEnd), 0);
        EXPECT_EQ(marker->GetRoleIndex(SampleMarker::kRoleSampleStart), 1);
        EXPECT_EQ(marker->GetRoleIndex(SampleMarker::kRoleLoopStart), -1);
        // min-loop-w is a count of frames and is kept as given. The width derived from it stays 0
        // for now, as the last check of this block shows.
        EXPECT_EQ(marker->GetMinLoopWidthFrames(), 64);
        EXPECT_TRUE(marker->IsPreservingLoopSize());
        EXPECT_EQ(marker->GetMinLoopWidth(), 0.0f) << "until the sample's length arrives";
    }
    // The first marker has no parameter children at all. The second has valid ones, so only the
    // two competing width attributes can cause its refusal.
    const struct
    {
        std::string mElement;
        std::string mError;
    } refused[] = {
        {"<samplemarker title='M' x='0' y='0' w='10' h='10'/>", "Missing parameters for component 'M' "},
        {"<samplemarker title='M' x='0' y='0' w='10' h='10' min-loop-w='1' min-loop-w-in-ms='2'>" + params +
             "</samplemarker>",
         "[SampleMarker] Attributes min-loop-w and min-loop-w-in-ms are exclusive for component M"},
    };
    for (const auto& c : refused)
    {
        UIBuilderRig rig;
        EXPECT_FALSE(BuildSampleViews(rig, c.mElement));
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mError), std::string::npos) << rig.mBuilder->GetLastError();
    }
}
// Covers attributes that are read directly, values that are derived or corrected, and descriptions
// that are refused.
TEST(SampleWidgetsBuildTest, TheTimeRulerIsBuiltFromItsAttributes)
{
    RegisterWidgets();
    {
        UIBuilderRig rig;
        // ruler_height is given as a sum, so this build also shows that the attribute accepts an
        // expression and not just a plain number.
        ASSERT_TRUE(BuildSampleViews(rig, "<timeruler title='T' x='0' y='0' w='400' h='40' max_time='10' "
                                          "ruler_height='10 + 10' default_zoom='0.5' min-time-interval='0.5' "
                                          "specific-zoom-levels='0.5, 2' marker-text-color='ff00ff00'/>"))
            << rig.mBuilder->GetLastError();
        auto* ruler = dynamic_cast<TimeRuler*>(rig.Find("T"));
        ASSERT_NE(ruler, nullptr);
        EXPECT_EQ(ruler->GetMaxTime(), 10.0f);
        EXPECT_EQ(ruler->GetDefaultZoom(), 1.0f) << "raised to 1";
        // Derived from the smallest interval: max_time 10 / min-time-interval 0.5 = 20. The second
        // block sets the limit directly with max-zoom-factor instead.
        EXPECT_EQ(ruler->GetMaxZoom(), 20);
        // The comma-separated list replaces the default steps. Both 0.5 and 2 are exact in binary,
        // so comparing the floats with == is sound.
        EXPECT_EQ(ruler->GetTickSteps(), (std::vector<float>{0.5f, 2.0f}));
        EXPECT_EQ(ruler->GetLabelColour().getARGB(), 0xff00ff00u);
    }
    {
        // A list that does not match keeps the default steps.
        UIBuilderRig rig;
        // The list uses a semicolon where a comma is expected. The build still succeeds, so a
        // malformed list is ignored and not treated as an error.
        ASSERT_TRUE(BuildSampleViews(rig, "<timeruler title='T' x='0' y='0' w='400' h='40' max_time='10' "
                                          "ruler_height='20' max-zoom-factor='64' specific-zoom-levels='1;2'/>"))
            << rig.mBuilder->GetLastError();
        auto* ruler = dynamic_cast<TimeRuler*>(rig.Find("T"));
        ASSERT_NE(ruler, nullptr);
        EXPECT_EQ(ruler->GetMaxZoom(), 64);
        EXPECT_EQ(ruler->GetTickSteps().size(), 10u);
    }
    // max_time and ruler_height are both required, and the two ways of limiting the zoom cannot be
    // combined.
    const struct
    {
        const char* mAttributes;
        const char* mError;
    } refused[] = {
        {"ruler_height='20'", "Time Ruler - undefined max time value"},
        {"", "Time Ruler - undefined max time value"},
        {"max_time='10'", "Time Ruler - undefined ruler height"},
        {"max_time='10' ruler_height='20' max-zoom-factor='4' min-time-interval='1'",
         "TimeRuler 'T': max-zoom-factor and min-time-interval are mutually exclusive."},
        {"max_time='ten' ruler_height='20'", ""},
    };
    for (const auto& c : refused)
    {
        UIBuilderRig rig;
        EXPECT_FALSE(BuildSampleViews(rig, std::string("<timeruler title='T' x='0' y='0' w='400' h='40' ") +
                                               c.mAttributes + "/>"))
            << c.mAttributes;
        // The expected text is searched for inside the whole error, so the builder may add context
        // around it.
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mError), std::string::npos) << rig.mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
