/*
 * Drives the frame view from sample memory to polygon: a fake memory supplies the frames, layout
 * resamples them to the view's width, parameters pick or blend a frame, and a rebuild makes the
 * curve strip and the fill. The tests take these steps by hand, with LayoutChildren before the
 * values or the geometry are read. Later changes in the memory reach the view through Notify. The
 * fixture owns the rig and the memory while the views are local to the tests, so the views are
 * destroyed first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orvcommon/src/gui/effects/WTFrameVisualizer.h"
#include "orvcommon/tests/gui/effects/ScreenTestRig.h"
#include "testsupport/widgets/FakeMultiSampleMemory.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
using ::Talvesk::Test::FakeMultiSampleMemory;

class FrameVisualizerFixture : public ::testing::Test
{
protected:
    // The first argument matches the memory-index of 2 that Make writes into the XML; the memory
    // is registered before a test can create a view on it.
    FrameVisualizerFixture() : mMemory(2, 2)
    {
        mRig.Shared().mSampleMemories.push_back(&mMemory);
        // Frame f holds the constant f + 1 (slot 0).
        mMemory.Fill(0, 4, [](int32_t inFrame, int32_t) { return static_cast<float>(inFrame + 1); });
    }
    // Ids follow the role order: 1 is wt-pos, 2 wt-pos-cont and 3 morph. Tests that pass a shorter
    // role list leave the later parameters unbound.
    std::unique_ptr<WTFrameVisualizer> Make(const std::string& inAttributes,
                                            const std::vector<std::string>& inRoles = {
                                                "wt-pos", "wt-pos-cont", "morph"})
    {
        auto view = mRig.CreateAs<WTFrameVisualizer>(
            ScreenXml("wt-frame-visualizer", inRoles, "memory-index=\"2\" " + inAttributes));
        view->setSize(103, 50);
        return view;
    }

    ScreenTestRig mRig;
    FakeMultiSampleMemory mMemory;
};

TEST_F(FrameVisualizerFixture, FramesResampledToThePixelWidth)
{
    auto view = Make("");
    view->LayoutChildren();
    // 103 - 3: a hundred points per frame.
    EXPECT_EQ(view->GetNumPoints(), 100);
    ASSERT_EQ(view->GetFrames().size(), 4u);
    EXPECT_EQ(view->GetFrames()[2].size(), 100u);
    EXPECT_FLOAT_EQ(view->GetFrames()[2][50], 3.0f);
    // A later sample of the slot replaces them when the memory says so.
    mMemory.Fill(0, 2, [](int32_t, int32_t) { return 0.5f; });
    mMemory.Notify(0);
    EXPECT_EQ(view->GetNumFrames(), 2);
    EXPECT_FLOAT_EQ(view->GetFrames()[1][10], 0.5f);
    // A frame count beyond the samples held: only the whole frames there are read.
    mMemory.Slots()[0].mFrameCount = 10.0f;
    mMemory.Notify(0);
    EXPECT_EQ(view->GetNumFrames(), 2);
    // An unloaded entry leaves the frames as they were.
    mMemory.Slots()[0].mLoaded = false;
    // Three frames are filled in, so a count that stays at 2 shows that the unloaded entry was
    // skipped.
    mMemory.Fill(0, 3, [](int32_t, int32_t) { return 9.0f; });
    mMemory.Notify(0);
    EXPECT_EQ(view->GetNumFrames(), 2);
}

TEST_F(FrameVisualizerFixture, SteppedAndMorphedFrames)
{
    auto view = Make("");
    view->LayoutChildren();
    // Frames hold 1 to 4. Stepped, 0.3 falls in the second fifth of the range and shows frame 1,
    // value 2. Morphed, 0.5 lies 1.5 frames in, halfway between 2 and 3, giving 2.5.
    const struct
    {
        float mPosition;
        float mMorph;
        float mValue;
    } cases[] = {{0.1f, 0.0f, 1.0f}, {0.3f, 0.0f, 2.0f}, {0.5f, 0.0f, 3.0f}, {0.7f, 0.0f, 4.0f},
                 {1.0f, 0.0f, 4.0f}, {0.5f, 1.0f, 2.5f}, {0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 4.0f}};
    for (const auto& c : cases)
    {
        mRig.Change(*view, 3, c.mMorph);
        mRig.Change(*view, 1, c.mPosition);
        EXPECT_EQ(view->GetMorph(), c.mMorph > 0.5f);
        const std::vector<float> values = view->ComputeFrameValues();
        ASSERT_EQ(values.size(), 100u);
        EXPECT_NEAR(values[40], c.mValue, 1e-4f) << c.mPosition << " morph " << c.mMorph;
    }
}

TEST_F(FrameVisualizerFixture, GeometryAndFill)
{
    // Filled before the view exists, so the first layout reads this single frame and no Notify is
    // needed.
    mMemory.Fill(0, 1, [](int32_t, int32_t) { return 1.0f; });
    auto view = Make("unipolar-fill=\"1\" fill-mode=\"plain\" curve-thickness=\"4\"");
    EXPECT_EQ(view->GetFillMode(), WTFrameVisualizer::kFillPlain);
    EXPECT_TRUE(view->IsUnipolarFill());
    view->LayoutChildren();
    view->RebuildGeometry();
    ASSERT_FALSE(view->GetStrip().empty());
    const std::vector<float>& fill = view->GetFillPolygon();
    ASSERT_GE(fill.size(), 6u);
    // Value 1 at the top less half the thickness; the unipolar fill closes at the bottom.
    EXPECT_FLOAT_EQ(fill[1], (50.0f - 4.0f) / 2.0f + 25.0f);
    // Third from the end is the y of the last corner on the base line; only the repeat of the
    // first curve point follows it.
    EXPECT_FLOAT_EQ(fill[fill.size() - 3], 0.0f);
    EXPECT_FLOAT_EQ(fill[0], 2.0f);
}

TEST_F(FrameVisualizerFixture, ColoursAndTheirTableEntries)
{
    auto view = Make("curve-color=\"#C0102030\" hover-curve-color=\"#FF00FF00\" "
                     "disable-curve-color=\"#FF0000FF\"");
    EXPECT_EQ(view->GetCurveColours().mNormal.getARGB(), 0xC0102030u);
    // The default fill: the curve colour at 30 % of its alpha (0xC0 * 0.3 = 57.6).
    EXPECT_EQ(view->GetFillColours().mNormal.getARGB(), 0x3A102030u);
    // The table entry reads and writes the normal colour, not the disabled one.
    const UI::AttributeDescriptor& entry = view->GetAttributes().GetAttribute("curve-color");
    EXPECT_EQ(entry.getter(*view), UI::AttributeValue(juce::Colour(0xC0102030u)));
    // Writing through the entry must leave the hover and disabled colours as the XML set them,
    // which the checks below confirm.
    entry.setter(*view, UI::AttributeValue(juce::Colour(0xFF445566u)));
    EXPECT_EQ(view->GetCurveColours().mNormal.getARGB(), 0xFF445566u);
    EXPECT_EQ(view->GetCurveColours().mDisabled.getARGB(), 0xFF0000FFu);
    EXPECT_EQ(view->GetCurveColours().mHover.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(view->GetAttributes().GetClassName(), "wt-frame-visualizer");
    for (const char* name : {"curve-thickness", "fill-color", "fill-mode", "unipolar-fill"})
        EXPECT_NE(view->GetAttributes().FindAttribute(name), nullptr) << name;
    const UI::AttributeDescriptor& mode = view->GetAttributes().GetAttribute("fill-mode");
    mode.setter(*view, UI::AttributeValue(std::string("none")));
    EXPECT_EQ(view->GetFillMode(), WTFrameVisualizer::kFillNone);
}

TEST_F(FrameVisualizerFixture, MorphAttributeOnlyWithoutAMorphParameter)
{
    auto attribute = Make("morph=\"1\"", {"wt-pos", "wt-pos-cont"});
    EXPECT_TRUE(attribute->GetMorph());
    // With the morph role bound, the controller's value decides and the attribute set to 1 has no
    // effect.
    auto parameter = Make("morph=\"1\"");
    EXPECT_FALSE(parameter->GetMorph());
}

TEST_F(FrameVisualizerFixture, SixHundredPixelsDragTheWholeRange)
{
    auto view = Make("");
    // Dragging up raises the value, and 300 of the 600 pixels are worth a half: going back down
    // from 100 to 400 takes it from 1.0 to 0.5. The drag writes to id 2, not to the displayed
    // position in id 1.
    view->PressAt({10.0f, 700.0f});
    view->DragTo(400.0f);
    view->DragTo(100.0f);
    EXPECT_FLOAT_EQ(mRig.Controller(2)->mValue, 1.0f);
    view->DragTo(400.0f);
    EXPECT_FLOAT_EQ(mRig.Controller(2)->mValue, 0.5f);
    // Without the control role the drag does nothing.
    auto unbound = Make("", {"wt-pos"});
    // Nothing is asserted here; the test passes if the drag gets through without a bound
    // controller.
    unbound->PressAt({0.0f, 0.0f});
    unbound->DragTo(-300.0f);
}

TEST_F(FrameVisualizerFixture, WithoutFramesNothingIsDrawn)
{
    auto view = Make("", {"wt-pos"});
    // Never filled, so the view finds no frames. It is declared before the view that uses it and
    // therefore outlives it.
    FakeMultiSampleMemory empty(5, 1);
    mRig.Shared().mSampleMemories.push_back(&empty);
    auto blank = mRig.CreateAs<WTFrameVisualizer>(
        ScreenXml("wt-frame-visualizer", {"wt-pos"}, "memory-index=\"5\""));
    // A real size makes sure the empty geometry comes from the missing frames and not from a
    // missing area.
    blank->setSize(100, 40);
    blank->LayoutChildren();
    blank->RebuildGeometry();
    EXPECT_TRUE(blank->GetStrip().empty());
    EXPECT_TRUE(blank->GetFillPolygon().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::OrvCommon
