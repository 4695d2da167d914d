#pragma once
// The axis of a value drag on the OpenGL screens. A drag picks its axis once the pointer has
// moved more than 15 pixels from the press (horizontally first), then each event's axis follows
// the larger movement with a small hysteresis: a horizontal drag stays horizontal while
// |dx| >= |dy| - 1, a vertical one turns horizontal when |dx| >= |dy| + 2. Upwards is positive,
// and 750 pixels span the whole normalised range.
// By default the next delta counts from the last position an event accepted (an event that
// edits nothing leaves it); with DragAnchor::kEveryEvent it counts from the last drag event.
#include <juce_graphics/juce_graphics.h>

namespace Talvesk::JuceTalveskLib::Widgets
{
enum class DragAxis
{
    kNone,
    kHorizontal,
    kVertical,
};

struct DragStep
{
    DragAxis mAxis = DragAxis::kNone;
    // dx, or dy upwards, since the last accepted position.
    int mDelta = 0;
};

enum class DragAnchor
{
    kAccepted,
    kEveryEvent,
};

class DragAxisTracker
{
public:
    static constexpr int kLockDistance = 15;
    static constexpr float kValuePerPixel = 0.0013333333f;

    explicit DragAxisTracker(DragAnchor inAnchor = DragAnchor::kAccepted) : mAnchor(inAnchor) {}

    void Press(juce::Point<int> inPosition);
    // The axis and delta of one drag event; kNone while no axis is picked. Picking the axis
    // makes the event's position the last one.
    DragStep Drag(juce::Point<int> inPosition);
    // The event edited its parameter: the next delta counts from inPosition. An event that
    // edited nothing leaves the last position where it was.
    void Accept(juce::Point<int> inPosition) { mLast = inPosition; }
    void Release() { mAxis = DragAxis::kNone; }
    DragAxis GetAxis() const { return mAxis; }

    // inValue moved by inDelta pixels, clamped to [0, 1].
    static float ApplyDelta(float inValue, int inDelta);

private:
    juce::Point<int> mLast;
    DragAxis mAxis = DragAxis::kNone;
    DragAnchor mAnchor;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
