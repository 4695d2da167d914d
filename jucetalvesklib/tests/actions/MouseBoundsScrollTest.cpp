#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/actions/MouseBoundsScroll.h"
#include "jucetalvesklib/src/widgets/TimeRuler.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/FakeScrollEditor.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::FakeScrollEditor;
using ::Talvesk::Test::MouseSynth;

// A 1000 px ruler seen through 400 px, over an editor as wide; point 1 starts at x 200. A point
// is 10.4 px across at rest: the margin is 5 px.
class MouseBoundsScrollTest : public ::testing::Test
{
protected:
    MouseBoundsScrollTest()
    {
        mRuler.setBounds(0, 0, 1000, 20);
        mRuler.SetVisibleWidth(400);
        mEditor = std::make_unique<FakeScrollEditor>(
            "editor", std::vector<juce::Point<int>>{{0, 50}, {200, 50}, {600, 50}}, mClock);
        mEditor->setBounds(0, 20, 1000, 100);
        mScroll = std::make_unique<MouseBoundsScroll>("mbs", &mRuler, mEditor.get(), mClock);
    }
    // Presses point 1 and drags it by inDx, as the editor hears of it.
    void DragPoint(int inDx)
    {
        Widgets::DraggablePoint& point = *mEditor->mPoints[1];
        MouseSynth mouse(point);
        if (!mPressed)
        {
            mouse.Down({13.0f, 13.0f});
            mPressed = true;
        }
        const juce::MouseEvent event =
            mouse.Make({13.0f + static_cast<float>(inDx), 13.0f}, MouseSynth::kLeft, 1, true);
        point.mouseDrag(event);
        mEditor->mouseDrag(event.getEventRelativeTo(mEditor.get()));
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::ManualClock mClock;
    Widgets::TimeRuler mRuler{"ruler"};
    std::unique_ptr<FakeScrollEditor> mEditor;
    std::unique_ptr<MouseBoundsScroll> mScroll;
    bool mPressed = false;
};

TEST_F(MouseBoundsScrollTest, ThePointsOvershootIsTheStep)
{
    struct Case
    {
        int mPointX;
        int mRulerX;
        int mStep;
    };
    // Inside the margins nothing moves; past the right margin the ruler moves left by the
    // overshoot, never past its right edge; at x 0 it cannot move right.
    const Case cases[] = {{200, 0, 0},     {105, -100, 0},   {395, 0, 0}, {405, 0, -10},  {1000, -595, -5},
                          {1000, -600, 0}, {5, -100, 100}, {2, 0, 0},   {80, -100, 25}, {-20, -10, 10}};
    for (const Case& c : cases)
    {
        mRuler.setTopLeftPosition(c.mRulerX, 0);
        mEditor->SetDragInfo(c.mPointX, 1, MouseSynth(*mEditor).Make({0.0f, 0.0f}, 0));
        EXPECT_EQ(mScroll->ComputeStep(), c.mStep) << c.mPointX << " at " << c.mRulerX;
    }
}

TEST_F(MouseBoundsScrollTest, APointPushedPastTheRightMarginScrollsEachTickUntilTheEnd)
{
    DragPoint(205);
    EXPECT_EQ(mRuler.getX(), -10);
    EXPECT_EQ(mRuler.GetScrollOffset(), -10);
    ASSERT_TRUE(mScroll->IsTicking());
    // Each 33 ms tick carries the point 10 px along and moves the ruler by as much.
    mClock.Step(33.0);
    EXPECT_EQ(mRuler.getX(), -20);
    EXPECT_EQ(mEditor->GetDraggedX(), 415);
    mClock.Step(33.0 * 10);
    EXPECT_EQ(mRuler.getX(), -120);
    // Until the ruler's right edge meets the visible edge: then the step is 0.
    mClock.Step(33.0 * 100);
    EXPECT_EQ(mRuler.getX(), -600);
    EXPECT_EQ(mScroll->GetStep(), 0);
    EXPECT_TRUE(mScroll->IsTicking());
    // The release stops at once.
    mScroll->OnMouseUp(*mEditor, MouseSynth(*mEditor).Make({0.0f, 0.0f}, 0));
    EXPECT_FALSE(mScroll->IsTicking());
}

TEST_F(MouseBoundsScrollTest, AStillPointAndAGoneEditorScrollNothing)
{
    DragPoint(0);
    EXPECT_TRUE(mScroll->IsTicking());
    mClock.Step(330.0);
    EXPECT_EQ(mRuler.getX(), 0);
    // The editor goes: the scroller forgets it and its timer stops.
    mEditor.reset();
    EXPECT_FALSE(mScroll->IsTicking());
    mClock.Step(330.0);
    EXPECT_EQ(mRuler.getX(), 0);
    mScroll.reset();
}

TEST(MouseBoundsScrollCreateTest, RequiredComponentsAndTheirTypes)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ActionTest::Context context;
    ::Talvesk::Test::ManualClock clock;
    FakeScrollEditor editor("editor", {{0, 0}, {10, 0}}, clock);
    Widgets::TimeRuler ruler("ruler");
    DeclarativeUI::SmartComponent plain("plain");
    context.mShared.mComponents = {{"editor", &editor}, {"ruler", &ruler}, {"plain", &plain}};
    const auto error = [&](const std::string& inAttributes)
    {
        return ActionTest::ErrorOf(
            [&] { MouseBoundsScroll::Create(context.Node("<mouseboundsscroll " + inAttributes + "/>"), "mbs", context.mShared); });
    };
    EXPECT_EQ(error("time-ruler='ruler'"), "Attribute (dragged-comp) required not defined");
    EXPECT_EQ(error("dragged-comp='nope' time-ruler='ruler'"), "Dragged Comp nope not found for MouseBoundsScroll mbs");
    EXPECT_EQ(error("dragged-comp='plain' time-ruler='ruler'"), "Dragged Comp plain is not a IMouseDragAutoComp ");
    EXPECT_EQ(error("dragged-comp='editor'"), "Attribute (time-ruler) required not defined");
    EXPECT_EQ(error("dragged-comp='editor' time-ruler='nope'"), "TimeRuler nope not found for MouseBoundsScroll mbs");
    EXPECT_EQ(error("dragged-comp='editor' time-ruler='plain'"), "TimerRuler plain is not a TimeRuler ");
    EXPECT_EQ(ActionTest::ErrorOf([&] { MouseBoundsScroll("mbs", &ruler, nullptr, clock); }), "Dragged Comp  is NULL ");
    EXPECT_EQ(ActionTest::ErrorOf([&] { MouseBoundsScroll("mbs", nullptr, &editor, clock); }), "TimeRuler is NULL mbs");
    EXPECT_EQ(error("dragged-comp='editor' time-ruler='ruler'"), "no error");
}

TEST(MultiEnvAutoZoomTest, TheLargestLastPointAmongWatchedOwners)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ActionTest::Context context;
    ::Talvesk::Test::ManualClock clock;
    std::vector<std::unique_ptr<FakeScrollEditor>> editors;
    for (const char* name : {"a", "b", "c"})
    {
        editors.push_back(std::make_unique<FakeScrollEditor>(name, std::vector<juce::Point<int>>{}, clock));
        context.mShared.mComponents[name] = editors.back().get();
    }
    DeclarativeUI::SmartComponent plain("plain");
    context.mShared.mComponents["plain"] = &plain;
    auto zoom = MultiEnvAutoZoom::Create(
        context.Node("<multienvautozoom><comp name='a'/><comp name='b'/><comp name='c'/></multienvautozoom>"), "zoom",
        context.mShared);
    ActionTest::Receiver& receiver = context.AddReceiver("log");
    DeclarativeUI::SignalConnector connector(*zoom, receiver);
    ASSERT_TRUE(connector.Connect("SendLastPtPosition", "Dbl"));
    const auto ask = [&] { ActionTest::Call<void()>(*zoom, "LastPtPositionAsked"); };

    editors[0]->mLastPointRatio = 0.2f;
    editors[1]->mLastPointRatio = 0.9f;
    editors[2]->mLastPointRatio = 0.5f;
    ask();
    // A deleted owner leaves the list.
    editors[1].reset();
    EXPECT_EQ(zoom->GetOwnerCount(), 2u);
    ask();
    editors[0]->mLastPointRatio = -0.3f;
    editors[2]->mLastPointRatio = -0.1f;
    ask();
    const std::vector<std::string> calls = receiver.Take();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].substr(0, 7), "Dbl(0.9");
    EXPECT_EQ(calls[1], "Dbl(0.5)");
    EXPECT_EQ(calls[2], "Dbl(0)");

    const auto error = [&](const std::string& inChildren)
    {
        return ActionTest::ErrorOf(
            [&] { MultiEnvAutoZoom::Create(context.Node("<multienvautozoom>" + inChildren + "</multienvautozoom>"), "z",
                                           context.mShared); });
    };
    EXPECT_EQ(error("<component name='a'/>"), "[MultiEnvAutoZoom] Unknown node component, or missing name attribute");
    EXPECT_EQ(error("<comp/>"), "[MultiEnvAutoZoom] Unknown node comp, or missing name attribute");
    EXPECT_EQ(error("<comp name='gone'/>"), "The component gone has not been found.");
    EXPECT_EQ(error("<comp name='plain'/>"), "[MultiEnvAutoZoom] Node comp is not a DraggablePoint::Owner");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
