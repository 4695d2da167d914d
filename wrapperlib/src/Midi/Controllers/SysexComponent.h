#pragma once
// Smallest stand-in of the base of every element of a keyboard controller's SysEx screen: a
// component is drawn on the hardware at once, then at most once per refresh period; a request
// during the period only marks a refresh, which the owner's refresh tick carries out.
#include <cstdint>

namespace Talvesk::WrapperLib
{
class SysexComponent
{
public:
    static constexpr uint32_t kRefreshPeriodMs = 66;

    SysexComponent() = default;
    virtual ~SysexComponent() = default;
    SysexComponent(const SysexComponent&) = delete;
    SysexComponent& operator=(const SysexComponent&) = delete;

    // Draws now unless the refresh period of the last draw still runs.
    void Display(bool inWithChildren);
    // The end of a refresh period (every kRefreshPeriodMs): draws a marked refresh.
    void OnRefreshTimer();

    uint32_t GetDrawCount() const { return mDrawCount; }
    bool IsRefreshPending() const { return mPending; }

protected:
    // Sends the component to the hardware.
    virtual void Draw(bool inWithChildren) {}

private:
    bool mTimerRunning = false;
    bool mPending = false;
    bool mPendingWithChildren = false;
    uint32_t mDrawCount = 0;
};
} // namespace Talvesk::WrapperLib
