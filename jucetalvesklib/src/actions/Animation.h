#pragma once
// Plays an image strip (and/or an alpha fade) on a target component: when the target is asked
// to appear ("show") or to disappear ("hide") the animation intercepts the request, keeps the
// target visible while the frames play and hides it only at the end; "on" and "off" play once
// when a button target turns on or off. Frames advance one per tick, or follow the clock with
// "real-time"; time and timers go through the clock seam, which tests step by hand.
#include <cstdint>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::JuceTalveskLib
{
struct AnimationAttributes
{
    int32_t mDuration = 0;
    int32_t mFrameCount = 0;
    std::string mType;
    std::string mImagePath;
    std::string mImageExtension = ".png";
    bool mReverse = false;
    bool mResetAtEnd = true;
    bool mPreloadImages = true;
    bool mDrawAsImage = false;
    float mAlphaBegin = -1.0f;
    float mAlphaEnd = -1.0f;
    int32_t mEasing = 0;
    bool mTriggerOnSignal = false;
    bool mTriggerEvenOnFirstTime = false;
    bool mLoop = false;
    bool mRealTime = false;
};

class Animation : public DeclarativeUI::ISmartComponentListener,
                  public DeclarativeUI::Slots,
                  public DeclarativeUI::Signals
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // Errors throw CException.
    static AnimationAttributes ReadAttributes(const Node& inNode, const std::string& inTitle,
                                              DeclarativeUI::SShared& ioShared);
    static std::unique_ptr<Animation> Create(const Node& inNode, const std::string& inTitle, SmartComponent& ioTarget,
                                             DeclarativeUI::SShared& ioShared);

    // Loads the strip at once; throws when it cannot, or for a type the target cannot carry.
    Animation(const std::string& inTitle, const AnimationAttributes& inAttributes, SmartComponent& ioTarget,
              IClock& inClock = IClock::System());
    ~Animation() override;

    bool CanChangeVisibility(SmartComponent& inComponent, bool inVisible) override;
    void OnToggleStateChanged(SmartComponent& inComponent) override;
    void OnDeleted(SmartComponent& inComponent) override;
    bool CreateSignal(const std::string&) override { return false; }
    bool CreateSlot(const std::string&) override { return false; }

    void Tick();
    // Takes its time and timers from inClock from now on; call it while nothing plays.
    void SetClock(IClock& inClock);

    int32_t GetCurrentFrame() const { return mCurrentFrame; }
    bool GetShownState() const { return mShownState; }
    bool IsTimerRunning() const { return mTimer->IsRunning(); }
    int32_t GetTimerInterval() const { return mTimer->GetInterval(); }
    float GetRelativeSpeed() const { return mRelativeSpeed; }
    bool IsReversed() const { return mAttributes.mReverse; }

private:
    bool Start(bool inVisible);
    bool Play();
    // Frames of the strip are numbered from 1; false when there is no such frame.
    bool ShowFrame(int32_t inIndex);
    void SetImagePath(const std::string& inPath);
    void SetRelativeSpeed(double inSpeed);
    void SetReversed(int inValue);
    int32_t FrameInterval(float inSpeed) const;
    int64_t NowNs() const;

    AnimationAttributes mAttributes;
    juce::Component::SafePointer<SmartComponent> mTarget;
    bool mEnabled = true;
    int64_t mStartTime = 0;
    // The time of the last frame shown: a speed change times the next frame from it.
    int64_t mLastFrameTime = 0;
    float mRelativeSpeed = 1.0f;
    bool mSpeedSet = false;
    bool mFirstRequestSeen = false;
    int32_t mCurrentFrame = 0;
    bool mShownState = false;
    bool mCancelled = false;
    bool mPendingVisibility = false;
    // Between the start of a pass and its end, paused or not.
    bool mInPass = false;
    int32_t mAlpha = -1;
    DeclarativeUI::Signal<void()> mStarted;
    DeclarativeUI::Signal<void()> mEnded;
    DeclarativeUI::Signal<void()> mLastStep;
    std::unique_ptr<ClockTimer> mTimer;
};
} // namespace Talvesk::JuceTalveskLib
