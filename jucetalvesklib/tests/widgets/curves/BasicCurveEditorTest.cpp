/*
 * Drives a BasicCurveEditor with synthesised mouse gestures and checks the resulting point
 * centres, point sizes and drawn paths. A test calls Make for a laid-out editor, sends gestures
 * either to the editor's background or to a single point, then compares the state read back
 * through the editor. Positions in a gesture are relative to the component that the MouseSynth was
 * built on. Calling Make again replaces the editor, so references and MouseSynth objects tied to
 * the earlier one must not be used afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/curves/BasicCurveEditor.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::MouseSynth;

class BasicCurveEditorTest : public ::testing::Test
{
protected:
    // 200 x 100 without a point image: points are 50 px at the reference height.
    BasicCurveEditor& Make(SBasicCurveAttributes inAttributes = {true, true, 0})
    {
        mEditor = std::make_unique<BasicCurveEditor>("Curve", inAttributes);
        mEditor->setSize(200, 100);
        mEditor->UpdateAfterChildrenLoading();
        return *mEditor;
    }
    // Reads the centres in index order, so a comparison checks the order of the points as well as
    // their positions. Make must have run first, as mEditor starts out null.
    std::vector<juce::Point<int>> Centres() const
    {
        std::vector<juce::Point<int>> centres;
        for (int i = 0; i < mEditor->GetPointCount(); ++i)
            centres.push_back(mEditor->CentreOf(i));
        return centres;
    }
    using Points = std::vector<juce::Point<int>>;

    // Declared before mEditor so that it is destroyed after it: the component must be gone before
    // JUCE shuts down.
    juce::ScopedJuceInitialiser_GUI mJuce;
    std::unique_ptr<BasicCurveEditor> mEditor;
};

TEST_F(BasicCurveEditorTest, OnlyTheIntegerOneFixesAnEnd)
{
    // The text is read as an integer and compared with 1: "1px" gives 1 and counts, while "true"
    // gives 0 and "2" gives 2, so neither does.
    const std::pair<const char*, bool> cases[] = {
        {"<e firstxaxisfixed=\"1\"/>", true}, {"<e firstxaxisfixed=\"true\"/>", false},
        {"<e firstxaxisfixed=\"2\"/>", false}, {"<e firstxaxisfixed=\"1px\"/>", true}, {"<e/>", false},
    };
    for (const auto& [text, on] : cases)
    {
        ::Talvesk::Test::XmlSnippet xml(text);
        EXPECT_EQ(BasicCurveEditor::ReadAttributes(*xml.Root()).mFirstXFixed, on) << text;
    }
    ::Talvesk::Test::XmlSnippet xml("<e lastxaxisfixed=\"1\" gap-size=\"7\"/>");
    const SBasicCurveAttributes record = BasicCurveEditor::ReadAttributes(*xml.Root());
    EXPECT_TRUE(record.mLastXFixed);
    EXPECT_FALSE(record.mFirstXFixed);
    EXPECT_EQ(record.mGapSize, 7);
}

TEST_F(BasicCurveEditorTest, TwoDefaultPointsAndOnlyAFixedLastPointGoesToTheRightEdge)
{
    Make({false, false, 0});
    EXPECT_EQ(Centres(), (Points{{0, 1}, {1, 0}}));
    EXPECT_EQ(mEditor->GetPoint(0).getWidth(), 50);
    Make({false, true, 0});
    EXPECT_EQ(Centres(), (Points{{0, 1}, {200, 0}}));
}

TEST_F(BasicCurveEditorTest, ABackgroundPressAddsAPointAndTheGestureDragsIt)
{
    BasicCurveEditor& editor = Make();
    MouseSynth mouse(editor);
    mouse.Down({100.0f, 50.0f});
    // x 100 lies between the ends at 0 and 200, so the new point takes index 1 and the old last
    // point moves to index 2.
    EXPECT_EQ(editor.GetGrabbedPoint(), 1);
    mouse.Drag({150.0f, 60.0f});
    EXPECT_EQ(Centres(), (Points{{0, 1}, {150, 60}, {200, 0}}));
    // Never past a neighbour, never outside the area.
    mouse.Drag({400.0f, 300.0f});
    EXPECT_EQ(Centres(), (Points{{0, 1}, {200, 100}, {200, 0}}));
    mouse.Up({400.0f, 300.0f});
    EXPECT_EQ(editor.GetGrabbedPoint(), -1);
    // A press exactly on a centre inserts after that point (here after the last).
    mouse.Click({200.0f, 20.0f});
    EXPECT_EQ(Centres(), (Points{{0, 1}, {200, 100}, {200, 0}, {200, 20}}));
}

TEST_F(BasicCurveEditorTest, FixedEndsHoldAndTheFirstPointStopsAtItsNeighbour)
{
    BasicCurveEditor& editor = Make({false, true, 0});
    MouseSynth mouse(editor);
    mouse.Click({60.0f, 50.0f});
    MouseSynth first(editor.GetPoint(0));
    first.Down({0.0f, 0.0f});
    first.Drag({100.0f, 10.0f});
    // The drag offset of (100, 10) is added to the start (0, 1). That asks for x 100, which is
    // held at the neighbour's 60, while y becomes 11.
    EXPECT_EQ(editor.CentreOf(0), juce::Point<int>(60, 11));
    Make({true, true, 0});
    MouseSynth again(*mEditor);
    again.Click({60.0f, 50.0f});
    MouseSynth fixed(mEditor->GetPoint(0));
    fixed.Down({0.0f, 0.0f});
    fixed.Drag({100.0f, 10.0f});
    // Fixing an end locks x only; y still follows the drag from 1 to 11.
    EXPECT_EQ(mEditor->CentreOf(0), juce::Point<int>(0, 11));
}

TEST_F(BasicCurveEditorTest, RightClicksRemoveInnerPointsOnlyAndThirtyTwoIsTheMost)
{
    BasicCurveEditor& editor = Make();
    MouseSynth mouse(editor);
    // Thirty clicks plus the two default ends make 32, and the point at index i sits at x = 6 * i.
    for (int i = 1; i <= 30; ++i)
        mouse.Click({static_cast<float>(i * 6), 50.0f});
    EXPECT_EQ(editor.GetPointCount(), 32);
    mouse.Click({197.0f, 50.0f});
    EXPECT_EQ(editor.GetPointCount(), 32);
    for (int index : {0, 31})
    {
        MouseSynth(editor.GetPoint(index)).Click({1.0f, 1.0f}, MouseSynth::kRight);
        EXPECT_EQ(editor.GetPointCount(), 32) << index;
    }
    // The press removes the point: no release reaches it.
    MouseSynth(editor.GetPoint(5)).Down({1.0f, 1.0f}, MouseSynth::kRight);
    EXPECT_EQ(editor.GetPointCount(), 31);
    // The old index 6, at x 36, has moved down into the freed slot.
    EXPECT_EQ(editor.CentreOf(5).x, 36);
}

TEST_F(BasicCurveEditorTest, AGapBreaksTheLineAroundEveryPoint)
{
    BasicCurveEditor& plain = Make();
    EXPECT_EQ(plain.GetLinePath().getBounds(), juce::Rectangle<float>(0.0f, 0.0f, 200.0f, 1.0f));
    EXPECT_EQ(plain.GetFillPath().getBounds(), juce::Rectangle<float>(0.0f, 0.0f, 200.0f, 100.0f));
    BasicCurveEditor& gapped = Make({true, true, 10});
    // 10 px from each end, truncated: from x 9 to x 190.
    EXPECT_EQ(gapped.GetLinePath().getBounds(), juce::Rectangle<float>(9.0f, 0.0f, 181.0f, 0.0f));
    MouseSynth(gapped).Click({100.0f, 1.0f});
    // Two pieces now, each 10 px short of the middle point (truncated).
    const juce::Path& line = gapped.GetLinePath();
    juce::Path::Iterator it(line);
    std::vector<float> xs;
    while (it.next())
        xs.push_back(it.x1);
    // Each piece gives a start and a line end, hence four values. The second piece slopes
    // slightly, so its start falls just under 110 and truncates to 109.
    EXPECT_EQ(xs, (std::vector<float>{10.0f, 90.0f, 109.0f, 190.0f}));
}

TEST_F(BasicCurveEditorTest, ResizingKeepsRelativePositionsAndEvenSizes)
{
    BasicCurveEditor& editor = Make();
    MouseSynth(editor).Click({100.0f, 50.0f});
    editor.setSize(400, 150);
    editor.LayoutChildren();
    // 150 / 100 * 50 = 75, made even.
    EXPECT_EQ(editor.GetPoint(1).getWidth(), 76);
    EXPECT_EQ(editor.CentreOf(1), juce::Point<int>(200, 75));
    EXPECT_EQ(editor.CentreOf(2).x, 400);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
