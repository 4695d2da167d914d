#pragma once
// A frame scheduler on a manual clock: Advance moves the clock and runs every tick that falls
// due, at its due time.
#include "jucetalvesklib/src/DeclarativeUI/GlContextDriver.h"

#include <functional>

namespace Talvesk::Test
{
class ManualFrameScheduler : public JuceTalveskLib::DeclarativeUI::IFrameScheduler
{
public:
    void Start(int inIntervalMs, std::function<void()> inTick) override
    {
        mInterval = inIntervalMs;
        mTick = std::move(inTick);
        mRunning = true;
        mNextDue = mNow + inIntervalMs;
    }
    void Stop() override { mRunning = false; }

    void Advance(int inMs)
    {
        const int target = mNow + inMs;
        while (mRunning && mInterval > 0 && mNextDue <= target)
        {
            mNow = mNextDue;
            mNextDue += mInterval;
            mTick();
        }
        mNow = target;
    }
    int Now() const { return mNow; }
    int Interval() const { return mInterval; }
    bool IsRunning() const { return mRunning; }

private:
    int mNow = 0;
    int mInterval = 0;
    int mNextDue = 0;
    bool mRunning = false;
    std::function<void()> mTick;
};
} // namespace Talvesk::Test
