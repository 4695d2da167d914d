// The axis picking of value drags: the 15-pixel dead zone, the hysteresis between the axes and
// the 750 pixels that span the range.
#include <gtest/gtest.h>

#include <vector>

#include "jucetalvesklib/src/widgets/opengl/DragAxis.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
struct Event
{
    juce::Point<int> mPosition;
    DragAxis mAxis;
    int mDelta;
};

TEST(DragAxisTest, AxisIsPickedBeyondFifteenPixelsAndSwitchedWithHysteresis)
{
    const struct
    {
        const char* mName;
        std::vector<Event> mEvents;
    } cases[] = {
        {"10 right and 3 down edits nothing",
         {{{110, 103}, DragAxis::kNone, 0}, {{115, 115}, DragAxis::kNone, 0}}},
        {"more than 15 right picks horizontal, counted from there",
         {{{116, 103}, DragAxis::kHorizontal, 0}, {{120, 106}, DragAxis::kHorizontal, 4}}},
        {"horizontal is tested first",
         {{{116, 130}, DragAxis::kHorizontal, 0}}},
        {"more than 15 up picks vertical, upwards positive",
         {{{100, 84}, DragAxis::kVertical, 0}, {{101, 80}, DragAxis::kVertical, 4}}},
        {"horizontal stays while |dx| >= |dy| - 1",
         {{{116, 100}, DragAxis::kHorizontal, 0},
          {{119, 104}, DragAxis::kHorizontal, 3},
          {{120, 107}, DragAxis::kVertical, -3}}},
        {"vertical turns horizontal at |dx| >= |dy| + 2, not at + 1",
         {{{100, 116}, DragAxis::kVertical, 0},
          {{103, 114}, DragAxis::kVertical, 2},
          {{107, 112}, DragAxis::kHorizontal, 4}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        DragAxisTracker tracker;
        tracker.Press({100, 100});
        for (const Event& e : c.mEvents)
        {
            const DragStep step = tracker.Drag(e.mPosition);
            EXPECT_EQ(step.mAxis, e.mAxis) << e.mPosition.toString();
            EXPECT_EQ(step.mDelta, e.mDelta) << e.mPosition.toString();
            if (step.mAxis != DragAxis::kNone)
                tracker.Accept(e.mPosition);
        }
        tracker.Release();
        EXPECT_EQ(tracker.GetAxis(), DragAxis::kNone);
    }
}

TEST(DragAxisTest, AnEventThatEditedNothingKeepsTheLastPosition)
{
    DragAxisTracker tracker;
    tracker.Press({0, 0});
    tracker.Drag({20, 0});
    tracker.Accept({20, 0});
    // Not accepted (no parameter on that axis): the next delta still counts from x = 20.
    EXPECT_EQ(tracker.Drag({25, 0}).mDelta, 5);
    EXPECT_EQ(tracker.Drag({30, 0}).mDelta, 10);
}

TEST(DragAxisTest, SevenHundredAndFiftyPixelsSpanTheRange)
{
    DragAxisTracker tracker;
    tracker.Press({0, 0});
    ASSERT_EQ(tracker.Drag({0, -16}).mAxis, DragAxis::kVertical);
    tracker.Accept({0, -16});
    const DragStep step = tracker.Drag({0, -766});
    EXPECT_EQ(step.mDelta, 750);
    float value = DragAxisTracker::ApplyDelta(0.0f, step.mDelta);
    EXPECT_FLOAT_EQ(value, 1.0f);
    tracker.Accept({0, -766});
    value = DragAxisTracker::ApplyDelta(value, tracker.Drag({0, -800}).mDelta);
    EXPECT_EQ(value, 1.0f);
    const struct
    {
        float mFrom;
        int mDelta;
        float mTo;
    } cases[] = {{0.5f, 75, 0.6f}, {0.5f, -375, 0.0f}, {0.1f, -100, 0.0f}, {0.0f, 1, 1.0f / 750.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(DragAxisTracker::ApplyDelta(c.mFrom, c.mDelta), c.mTo, 1e-6f)
            << c.mFrom << " " << c.mDelta;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
