/*
 * Drives a RangeSelector with stored values, synthetic mouse input, split parameters and resizing,
 * and checks the parameter values, log lines and pixels that result. The fixture keeps the
 * parameters in one NotifyingControllerGenerator; Make seeds them, then takes a selector through
 * child attachment, loading, initialisation and layout, so that a test receives one ready for
 * input. Changes then run both ways: drags write into the generator, and Set on the generator
 * moves the selector. The build test at the end starts from an XML description instead and uses
 * rigs of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/curves/IDrawableComponent.h"
#include "jucetalvesklib/src/widgets/keyboards/RangeSelector.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace UI = DeclarativeUI;
constexpr int32_t kStart = 10;
constexpr int32_t kStop = 11;
// The split ids run stop first, then start, the order in which Make fills Params. They must not be
// 0, because Make passes 0 for both when a test wants no splits.
constexpr int32_t kSplitStop = 12;
constexpr int32_t kSplitStart = 13;

// A curve editor's drawing switch, as a child of the selector.
class DrawableChild : public UI::SmartComponent, public IDrawableComponent
{
public:
    using SmartComponent::SmartComponent;
};

// A selector of 201 x 40 over a child of the same size, so that handle x = 200 x value.
class RangeSelectorTest : public ::testing::Test
{
protected:
    std::unique_ptr<RangeSelector> Make(float inStart, float inStop, bool inSplits = false,
                                        UI::SmartComponent* inChild = nullptr)
    {
        // The values go in before the selector exists, so that it meets them as stored values; the
        // repair test depends on this order.
        mGenerator.mValues[kStart] = inStart;
        mGenerator.mValues[kStop] = inStop;
        RangeSelector::Params params{kStart, kStop, inSplits ? kSplitStop : 0,
                                     inSplits ? kSplitStart : 0};
        auto selector =
            std::make_unique<RangeSelector>("sel", &mGenerator, params, std::vector<juce::Image>{});
        selector->setBounds(0, 0, 201, 40);
        // The child is named after the selector: "sel" plus "_Child". A test that passes its own
        // child has to give it the same name, as the selector looks for that name when loading.
        auto* child = inChild != nullptr ? inChild : new UI::SmartComponent("sel_Child");
        selector->addAndMakeVisible(child);
        child->setBounds(0, 0, 201, 40);
        // Attaching must come before UpdateAfterChildrenLoading, which reports an error if the
        // named child is not there.
        selector->AddChild(child);
        selector->UpdateAfterChildrenLoading();
        UI::SShared shared;
        selector->InitAfterAllGUILoaded(shared);
        selector->LayoutChildren();
        return selector;
    }
    float Value(int32_t inId) { return mGenerator.Value(inId); }

    ::Talvesk::Test::NotifyingControllerGenerator mGenerator;
};

TEST_F(RangeSelectorTest, StoredValuesOutOfOrderOrRangeAreRepaired)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float mStart, mStop;
        float mWantStart, mWantStop;
        // Number of log lines expected to contain the selector's "sel: " prefix, one for each
        // repair made.
        size_t mLogs;
    };
    // Equal values count as in order and log nothing. For (1.5, -1.0) the three lines fit two
    // range repairs, to 1 and 0, and one swap into (0, 1). A NaN start becomes 0 with a single
    // line.
    const std::vector<Case> cases = {
        {0.2f, 0.8f, 0.2f, 0.8f, 0},  {0.5f, 0.5f, 0.5f, 0.5f, 0}, {0.8f, 0.2f, 0.2f, 0.8f, 1},
        {-0.5f, 0.5f, 0.0f, 0.5f, 1}, {0.5f, 1.5f, 0.5f, 1.0f, 1}, {1.5f, -1.0f, 0.0f, 1.0f, 3},
        {nan, 0.25f, 0.0f, 0.25f, 1},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log("gui error\n");
        // The repairs are logged while Make runs, so the capture has to be open already; a new
        // capture per case keeps the counts apart.
        auto selector = Make(c.mStart, c.mStop);
        EXPECT_FLOAT_EQ(Value(kStart), c.mWantStart) << c.mStart << " " << c.mStop;
        EXPECT_FLOAT_EQ(Value(kStop), c.mWantStop) << c.mStart << " " << c.mStop;
        EXPECT_EQ(log.Matching("sel: ").size(), c.mLogs) << c.mStart << " " << c.mStop;
    }
    ::Talvesk::Test::LogCapture log("gui error\n");
    Make(0.8f, 0.2f);
    ASSERT_EQ(log.Matching("is lower than").size(), 1u);
    EXPECT_NE(log.Matching("is lower than")[0].find("Value param 11 is lower than value param 10"),
              std::string::npos);
}

TEST_F(RangeSelectorTest, HandlesAreGrabbedOnlyNearTheirTopAndNeverCross)
{
    auto selector = Make(0.25f, 0.75f);
    // The child is 201 wide, so 0.25 x 200 = 50 and 0.75 x 200 = 150.
    EXPECT_EQ(selector->HandleX(0), 50);
    EXPECT_EQ(selector->HandleX(1), 150);
    ::Talvesk::Test::MouseSynth mouse(*selector);

    struct Press
    {
        float mX, mY;
        bool mGrabs;
        int32_t mParam;
    };
    // The first and third presses share x = 55 and differ in height: y = 5 grabs, y = 11 does not,
    // while y = 10 still does in the second. Sideways the limit is exclusive: x = 60 is exactly 10
    // from the start handle and misses, x = 141 is 9 from the stop handle and grabs.
    const std::vector<Press> presses = {
        {55.0f, 5.0f, true, kStart}, {45.0f, 10.0f, true, kStart}, {55.0f, 11.0f, false, 0},
        {60.0f, 0.0f, false, 0},     {141.0f, 2.0f, true, kStop},  {100.0f, 2.0f, false, 0},
    };
    for (const Press& p : presses)
    {
        mouse.Down({p.mX, p.mY});
        EXPECT_EQ(selector->IsDragging(), p.mGrabs) << p.mX << "," << p.mY;
        // The dragged id is compared for grabbing presses alone; the 0 in the other rows is a
        // filler.
        if (p.mGrabs)
        {
            EXPECT_EQ(selector->GetDraggedParamId(), p.mParam) << p.mX << "," << p.mY;
        }
        mouse.Up({p.mX, p.mY});
    }

    // A press that grabs nothing writes nothing while dragging.
    mouse.Down({100.0f, 30.0f});
    mouse.Drag({20.0f, 30.0f});
    EXPECT_FLOAT_EQ(Value(kStart), 0.25f);
    mouse.Up({20.0f, 30.0f});

    // Grabs the start handle exactly at x = 50; dragging to x = 100 gives 100 / 200 = 0.5.
    mouse.Down({50.0f, 0.0f});
    mouse.Drag({100.0f, 0.0f});
    EXPECT_FLOAT_EQ(Value(kStart), 0.5f);
    // Past the stop handle the stop follows; the start stays where it was last written.
    mouse.Drag({180.0f, 0.0f});
    EXPECT_FLOAT_EQ(Value(kStart), 0.5f);
    EXPECT_FLOAT_EQ(Value(kStop), 0.9f);
    // Left of the child gives 0, which is below the start: the start is carried back.
    mouse.Drag({-30.0f, 0.0f});
    EXPECT_FLOAT_EQ(Value(kStart), 0.0f);
    EXPECT_FLOAT_EQ(Value(kStop), 0.9f);
    // x = 400 lies beyond the right edge, so the value is held at 1 instead of becoming 2.
    mouse.Drag({400.0f, 0.0f});
    EXPECT_FLOAT_EQ(Value(kStop), 1.0f);
    mouse.Up({400.0f, 0.0f});
    EXPECT_FALSE(selector->IsDragging());

    // Every write is one gesture, without notification.
    auto* start = mGenerator.Find(kStart);
    // The first entries must come from the drag to 0.5. This also shows that the earlier presses
    // at x = 55 and x = 45, which grabbed the start handle but did not move it, logged nothing.
    // The size is asserted first because the next lines index the log.
    ASSERT_GE(start->mLog.size(), 3u);
    EXPECT_EQ(start->mLog[0], "begin");
    EXPECT_EQ(start->mLog[1], "value 0.5");
    EXPECT_EQ(start->mLog[2], "end");
    EXPECT_EQ(start->mOpenGestures, 0);
}

TEST_F(RangeSelectorTest, ACurveEditorChildStopsDrawingWhileAHandleIsHeld)
{
    // The test keeps its own pointer to the child, since Make returns the selector alone.
    auto* curve = new DrawableChild("sel_Child");
    auto selector = Make(0.25f, 0.75f, false, curve);
    ::Talvesk::Test::MouseSynth mouse(*selector);
    // A press that grabs nothing leaves the editor drawing.
    mouse.Down({100.0f, 30.0f});
    EXPECT_TRUE(curve->IsDrawingEnabled());
    mouse.Up({100.0f, 30.0f});
    mouse.Down({50.0f, 5.0f});
    ASSERT_TRUE(selector->IsDragging());
    EXPECT_FALSE(curve->IsDrawingEnabled());
    mouse.Drag({80.0f, 5.0f});
    EXPECT_FALSE(curve->IsDrawingEnabled());
    mouse.Up({80.0f, 5.0f});
    EXPECT_TRUE(curve->IsDrawingEnabled());
}

TEST_F(RangeSelectorTest, SplitParametersDriveTheHandles)
{
    auto selector = Make(0.1f, 0.9f, true);
    // No mouse is involved here: setting a split parameter writes its value to the matching range
    // parameter and makes that one the dragged id.
    mGenerator.Set(kSplitStop, 0.6f);
    EXPECT_FLOAT_EQ(Value(kStop), 0.6f);
    EXPECT_EQ(selector->GetDraggedParamId(), kStop);
    mGenerator.Set(kSplitStart, 0.3f);
    EXPECT_FLOAT_EQ(Value(kStart), 0.3f);
    EXPECT_EQ(selector->GetDraggedParamId(), kStart);
}

TEST_F(RangeSelectorTest, GrabToleranceScalesWithTheWidth)
{
    auto selector = Make(0.25f, 0.75f);
    EXPECT_FLOAT_EQ(selector->GetGrabTolerance(), 10.0f);
    // Doubling the width from 201 to 402 doubles the tolerance from 10 to 20. LayoutChildren is
    // called again by hand, as Make did after its own sizing.
    selector->setSize(402, 40);
    selector->LayoutChildren();
    EXPECT_FLOAT_EQ(selector->GetGrabTolerance(), 20.0f);
}

TEST_F(RangeSelectorTest, MissingChildIsReported)
{
    // No child is added, so loading must fail; the message shows that the expected name is built
    // from the title, "zone" plus "_Child".
    RangeSelector selector("zone", &mGenerator, {kStart, kStop, 0, 0}, {});
    EXPECT_EQ(ActionTest::ErrorOf([&] { selector.UpdateAfterChildrenLoading(); }),
              "Midi Zone should have a keyboard child name zone_Child");
}

TEST(RangeSelectorBuildTest, RequiredParametersAndFallbackMarkers)
{
    struct Case
    {
        std::string mAttributes;
        std::string mError;
    };
    const std::vector<Case> cases = {
        {"param-id-stop=\"Stop\"", "Attribute (param-id-start) required not defined"},
        {"param-id-start=\"Start\"", "Attribute (param-id-stop) required not defined"},
    };
    for (const Case& c : cases)
    {
        UI::UIBuilderRig rig;
        RegisterWidgets();
        // Both names are known to the generator, so the attribute that a case leaves out is the
        // one thing wrong with its description.
        rig.mGenerator.mParams[5].mName = "Start";
        rig.mGenerator.mParams[6].mName = "Stop";
        EXPECT_FALSE(rig.BuildText(UI::Description(
            UI::Components("<rangeselector title=\"Z\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" " +
                           c.mAttributes + "/>"))));
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mError), std::string::npos)
            << rig.mBuilder->GetLastError();
    }

    // Built with a child and a marker colour, the handles show as markers over the shading.
    UI::UIBuilderRig rig;
    RegisterWidgets();
    // Values 0 and 1 put the handles at the two ends, x = 0 and x = 100 of a child 101 wide.
    rig.mGenerator.mParams[5] = {"Start", {}, 0, 0.0f};
    rig.mGenerator.mParams[6] = {"Stop", {}, 0, 1.0f};
    ASSERT_TRUE(rig.BuildText(UI::Description(UI::Components(
        "<rangeselector title=\"Z\" x=\"0\" y=\"0\" w=\"101\" h=\"20\" param-id-start=\"Start\" "
        "param-id-stop=\"Stop\" selector-color=\"0xFFFF0000\">"
        "<smartcomponent title=\"Z_Child\" x=\"0\" y=\"0\" w=\"101\" h=\"20\"/></rangeselector>"))))
        << rig.mBuilder->GetLastError();
    auto* selector = dynamic_cast<RangeSelector*>(rig.Find("Z"));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->HandleX(1), 100);
    juce::Image image(juce::Image::ARGB, 101, 20, true);
    {
        // The Graphics object lives in its own block so that drawing has ended before pixels are
        // read from the image.
        juce::Graphics g(image);
        selector->DrawOverChildren(g);
    }
    EXPECT_EQ(image.getPixelAt(0, 15).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(100, 15).getARGB(), 0xFFFF0000u);
    // The image starts fully transparent, so an alpha of 0 at x = 50 means that nothing was
    // painted between the two handles.
    EXPECT_EQ(image.getPixelAt(50, 15).getAlpha(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
