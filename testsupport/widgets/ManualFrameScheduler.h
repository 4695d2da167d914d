#pragma once
// A frame scheduler on a manual clock: Advance moves the clock and runs the waiting call when it
// falls due, at its due time.
#include "jucetalvesklib/src/DeclarativeUI/GlContextDriver.h"

#include <functional>

namespace Talvesk::Test
{
class ManualFrameScheduler : public JuceTalveskLib::DeclarativeUI::IFrameScheduler
{
public:
    double NowMs() const override { return static_cast<double>(mNow); }
    void CallAfter(int inDelayMs, std::function<void()> inTick) override
    {
        mDelay = inDelayMs;
        mTick = std::move(inTick);
        mDue = mNow + inDelayMs;
        mWaiting = true;
    }
    void Cancel() override { mWaiting = false; }

    void Advance(int inMs)
    {
        const int target = mNow + inMs;
        while (mWaiting && mDue <= target)
        {
            mNow = mDue;
            mWaiting = false;
            // The call may ask the next one.
            const std::function<void()> tick = mTick;
            tick();
        }
        mNow = target;
    }
    int Now() const { return mNow; }
    // The delay of the last call asked, and whether one waits.
    int LastDelay() const { return mDelay; }
    bool IsWaiting() const { return mWaiting; }

private:
    int mNow = 0;
    int mDelay = 0;
    int mDue = 0;
    bool mWaiting = false;
    std::function<void()> mTick;
};
} // namespace Talvesk::Test
