#pragma once
// A parameter-bound tabbed group whose page changes slide: the shown page's component leaves
// while the new page's component comes in, along x or y, over a fixed number of 50 ms steps with
// an easing curve, both motion-blurred when they can be. Each page holds one component. The
// first change after construction is immediate; a change during a slide restarts it from the
// old target.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/actions/TabbedGroup.h"
#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::JuceTalveskLib
{
class SlidingTabbedGroupControlled : public TabbedGroupControlled
{
public:
    static constexpr int32_t kStepIntervalMs = 50;

    // "sliding_tabbed_group": the parameter comes from the "default" child's "param".
    static std::unique_ptr<SlidingTabbedGroupControlled> Create(const Node& inNode, const std::string& inTitle,
                                                                DeclarativeUI::SShared& ioShared,
                                                                IClock& inClock = IClock::System());

    SlidingTabbedGroupControlled(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                 int32_t inParamId, IClock& inClock = IClock::System());
    ~SlidingTabbedGroupControlled() override;

    // Throws CException when a page holds more than one component.
    void onAllGUILoaded() override;
    // Slides to the parameter's page; the arguments are not used.
    void SetActivePage(int32_t inIndex, bool inByClick) override;
    void InitFromXML(const Node& inNode, const std::string& inName, DeclarativeUI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    // One step of the slide.
    void TimerTick();

    int32_t GetStepCount() const { return mStepCount; }
    int32_t GetDuration() const { return mDuration; }
    int32_t GetEasing() const { return mEasing; }
    int32_t GetShownPage() const { return mShownPage; }
    int32_t GetTargetPage() const { return mTargetPage; }
    bool IsSlideForward() const { return mSlideForward; }
    bool IsCircular() const { return mCircular; }
    bool IsHorizontal() const { return mHorizontal; }
    bool IsSliding() const { return mTimer.IsRunning(); }

private:
    SmartComponent* PageComponent(int32_t inPage) const;
    void SetMotionBlur(SmartComponent* inComponent, float inDelta) const;
    static void ClearMotionBlur(SmartComponent* inComponent);

    int32_t mDuration = 0;
    int32_t mStepCount = 1;
    int32_t mEasing = 0;
    int32_t mShownPage = 0;
    int32_t mTargetPage = 0;
    int32_t mStep = 0;
    float mProgress = 0.0f;
    bool mSlideForward = true;
    bool mFirstChangeDone = false;
    bool mCircular = false;
    bool mHorizontal = false;
    ClockTimer mTimer;
};
} // namespace Talvesk::JuceTalveskLib
