#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"

namespace Talvesk::WrapperLib
{
void SysexComponent::Display(bool inWithChildren)
{
    if (mTimerRunning)
    {
        mPending = true;
        mPendingWithChildren = mPendingWithChildren || inWithChildren;
        return;
    }
    Draw(inWithChildren);
    ++mDrawCount;
    mTimerRunning = true;
}

void SysexComponent::OnRefreshTimer()
{
    mTimerRunning = false;
    if (!mPending)
        return;
    mPending = false;
    const bool withChildren = mPendingWithChildren;
    mPendingWithChildren = false;
    Display(withChildren);
}
} // namespace Talvesk::WrapperLib
