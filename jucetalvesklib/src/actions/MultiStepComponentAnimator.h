#pragma once
// Plays, for each of several components, a sequence of steps: each moves and scales the
// component from an initial to a final rectangle (fractions of a root's size) over a duration
// with an easing curve, forward (first step to last) or backward. The motion is an affine
// transform, so the component's own bounds never change and nothing is laid out again while it
// moves. Slots or a "Position" parameter play it; a "Disable" parameter jumps to the end state.
// Progress comes from the clock in whole milliseconds per tick; tests step the clock by hand.
// Deleted components are forgotten.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SmartComponent;
}

// Rectangles are fractions: x and widths of the root's width, y and heights of its height.
struct AnimationStep
{
    juce::Rectangle<double> mInitial;
    juce::Rectangle<double> mFinal;
    double mDuration = 0.0;
    int32_t mEasing = 0;
    bool mDrawAsImage = true;
    bool mToFront = false;
    bool mNoStart = false;
};

// The running step of one component, in pixels of its parent.
struct StepAnimation
{
    int32_t mStepIndex = 0;
    // 1 forward, 0 backward.
    int32_t mDirection = 0;
    juce::Rectangle<double> mFrom;
    juce::Rectangle<double> mTo;
    double mDuration = 0.0;
    int32_t mEasing = 0;
    // Nanoseconds; -1 until the first tick.
    int64_t mLastTickTime = -1;
    double mElapsed = 0.0;
    bool mRunning = false;
};

class MultipleStepComponentAnimator : public DeclarativeUI::ISmartComponentListener,
                                      public DeclarativeUI::Slots,
                                      public DeclarativeUI::Signals,
                                      public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;
    static constexpr int32_t kTickMs = 40;

    struct Setup
    {
        SmartComponent* mRoot = nullptr;
        int32_t mDisableId = -1;
        int32_t mPositionId = -1;
        bool mOneWay = false;
        // A list of parameters: the roles come from the parameters' names.
        bool mRolesByName = false;
        std::map<SmartComponent*, std::vector<AnimationStep>> mSteps;
        std::map<SmartComponent*, uint64_t> mInitialSteps;
    };

    // Errors throw CException.
    static std::unique_ptr<MultipleStepComponentAnimator> Create(const Node& inNode, const std::string& inTitle,
                                                                 DeclarativeUI::SShared& ioShared);

    MultipleStepComponentAnimator(const std::string& inTitle, Setup inSetup,
                                  DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                  const std::vector<int32_t>& inIds, IClock& inClock = IClock::System());
    ~MultipleStepComponentAnimator() override;

    // Direction 1 forward, 0 backward.
    void Play(int32_t inDirection);
    void Interrupt();
    void Tick();
    // Takes its time and timers from inClock from now on; call it while nothing runs.
    void SetClock(IClock& inClock);

    void OnResized(SmartComponent& inComponent) override;
    void OnDeleted(SmartComponent& inComponent) override;
    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    using DeclarativeUI::Signals::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSignal;
    bool CreateSignal(const std::string&) override { return false; }
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string&) override { return false; }

    bool IsDisabled() const { return mDisabled; }
    // Set while a guided tutorial runs: like the disable parameter, play requests then place the
    // components on their target step at once, and a running animation stops at its next tick.
    void SetTutorialRunning(bool inRunning) { mTutorialRunning = inRunning; }
    bool IsTutorialRunning() const { return mTutorialRunning; }
    bool IsTimerRunning() const { return mTimer->IsRunning(); }
    int32_t GetPositionState() const { return mPositionState; }
    const std::map<SmartComponent*, StepAnimation>& GetRunning() const { return mRunning; }
    // -1 when the component has no current step.
    int32_t GetCurrentStep(SmartComponent* inComponent) const;

private:
    void StartComponent(SmartComponent& ioComponent, int32_t inDirection);
    void NextStep(SmartComponent& ioComponent, int32_t inDirection, int32_t inIndex);
    void TickComponent(SmartComponent& ioComponent, StepAnimation& ioAnimation, int64_t inNow);
    void PlaceStatically(SmartComponent& ioComponent, int32_t inStep, bool inEnd);
    juce::Rectangle<double> Scaled(const juce::Rectangle<double>& inFraction) const;
    static void ShowAt(SmartComponent& ioComponent, const juce::Rectangle<double>& inRectangle);
    int64_t Now() const;
    bool Jumps() const { return mDisabled || mTutorialRunning; }

    juce::Component::SafePointer<SmartComponent> mRoot;
    int32_t mDisableId = -1;
    int32_t mPositionId = -1;
    bool mDisabled = false;
    bool mTutorialRunning = false;
    bool mOneWay = false;
    bool mLoaded = false;
    int32_t mPositionState = 0;
    std::map<SmartComponent*, std::vector<AnimationStep>> mSteps;
    std::map<SmartComponent*, uint64_t> mInitialSteps;
    std::map<SmartComponent*, int32_t> mCurrentSteps;
    std::map<SmartComponent*, StepAnimation> mRunning;
    DeclarativeUI::Signal<void(int)> mIsRunningSignal;
    DeclarativeUI::Signal<void()> mEndedSignal;
    DeclarativeUI::Signal<void(int)> mDirectionSignal;
    std::unique_ptr<ClockTimer> mTimer;
};
} // namespace Talvesk::JuceTalveskLib
