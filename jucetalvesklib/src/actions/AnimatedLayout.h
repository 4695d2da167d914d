#pragma once
// A layout whose re-stacking slides each item from where it is to its new place over a fixed
// time instead of jumping there, so that a row closes up smoothly when an item is hidden. The
// layout component grows at once and shrinks only once a move has ended. Progress comes from
// the clock, in whole milliseconds per tick, so a move keeps its duration whatever the real
// tick rate; the clock is a seam that tests step by hand.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/actions/Layout.h"
#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::JuceTalveskLib
{
struct MoveTask
{
    int32_t mFromX = 0;
    int32_t mFromY = 0;
    int32_t mToX = 0;
    int32_t mToY = 0;
    // -1 once finished.
    int32_t mTickCount = 0;
    int32_t mItemIndex = -1;
    // Nanoseconds; -1 until the task's first tick.
    int64_t mLastTickTime = -1;
    double mElapsed = 0.0;
};

class AnimatedLayout : public Layout
{
public:
    static constexpr int32_t kDefaultDuration = 500;
    static constexpr int32_t kDefaultStepCount = 10;

    // Errors throw CException; inWhat is the bracketed prefix of their texts.
    static std::unique_ptr<AnimatedLayout> Create(const Node& inNode, const std::string& inTitle,
                                                  DeclarativeUI::SShared& ioShared);

    AnimatedLayout(const std::string& inTitle, const LayoutAttributes& inAttributes);
    ~AnimatedLayout() override;

    bool CanChangeVisibility(SmartComponent& inComponent, bool inVisible) override;
    void ResizeLayout(SmartComponent* inComponent) override;
    void SetItemBounds(SmartComponent& ioComponent, int inX, int inY, int inWidth, int inHeight) override;
    void SetLayoutComponentSize(int inWidth, int inHeight) override;

    // The timer's tick.
    void Tick();
    // Takes its time and timers from inClock from now on; call it while no move runs.
    void SetClock(IClock& inClock);

    int32_t GetDuration() const { return mDuration; }
    int32_t GetStepCount() const { return mStepCount; }
    const std::vector<MoveTask>& GetTasks() const { return mTasks; }
    bool IsTimerRunning() const { return mTimer->IsRunning(); }
    int32_t GetTimerInterval() const { return mTimer->GetInterval(); }
    ClockTimer& GetTimer() { return *mTimer; }

protected:
    // The second walk over the element: duration and step count from the item nodes that name
    // an item; inEach sees every such node with its item's component.
    static void ReadItemNodes(AnimatedLayout& ioLayout, const Node& inNode, const char* inPrefix,
                              const std::function<void(const Node&, SmartComponent&)>& inEach);
    int32_t ItemIndexOf(const SmartComponent& inComponent);
    // Drawable bounds, recorded child bounds and the layout component's size, then each item
    // through inMove at the running offset.
    void Stack(int inWidth, int inHeight,
               const std::function<void(SmartComponent&, int, int, int, int)>& inMove);
    void StartTicking();
    int64_t Now() const;

    int32_t mPendingWidth = -1;
    int32_t mPendingHeight = -1;
    int32_t mDuration = kDefaultDuration;
    int32_t mStepCount = kDefaultStepCount;
    std::vector<MoveTask> mTasks;

private:
    void Advance(MoveTask& ioTask, int64_t inNow);
    static void Finish(MoveTask& ioTask);

    std::unique_ptr<ClockTimer> mTimer;
};
} // namespace Talvesk::JuceTalveskLib
