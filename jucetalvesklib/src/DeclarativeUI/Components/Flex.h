#pragma once
// The flex-box container of the GUI description ("flex-horizontal", "flex-vertical"): places its
// children in a row or a column with the toolkit's flex-box layout, from each child's flex-item
// settings. Optionally it adapts its own length along its growing axis to its content, at once
// or animated with an easing curve driven by a timer.
//
// The toolkit's layout has no space-evenly justification: the flex lays such a line out packed
// at the start and then spreads the free space, one equal share before each item. Wrapped lines
// are told apart by their start along the main axis going back.
//
// The animation reads an injectable millisecond clock and starts its steps through an
// injectable switch, so that tests step it without the toolkit's timer thread; with no timer
// rate (frames per second at or below 0) or no duration a resize completes at once.
// Message thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
template <class T> struct AttributeRow;

// What a flex asks the editor's root view: whether it is changing resolution, during which an
// adaptive resize happens at once.
class IFlexRootView
{
public:
    virtual ~IFlexRootView() = default;
    virtual bool IsChangingResolution() const = 0;
};

class Flex : public SmartComponent, public ISmartComponentListener, public juce::Timer
{
public:
    // Milliseconds of a steady clock.
    using Clock = std::function<uint32_t()>;
    // Runs the animation steps every inInterval milliseconds; 0 stops them. The default is the
    // flex's own timer.
    using TimerSwitch = std::function<void(int32_t inInterval)>;

    // Layout codes (the toolkit's enumerations).
    enum Direction : int32_t
    {
        kRow = 0,
        kRowReverse = 1,
        kColumn = 2,
        kColumnReverse = 3,
    };
    enum Justify : int32_t
    {
        kJustifyStart = 0,
        kJustifyEnd = 1,
        kJustifyCenter = 2,
        kJustifySpaceBetween = 3,
        kJustifySpaceAround = 4,
        kJustifySpaceEvenly = 5,
    };

    explicit Flex(const std::string& inName);
    ~Flex() override;

    // The widget factory's creation for "flex-horizontal" (inHorizontal) and "flex-vertical".
    // Throws CException.
    static std::unique_ptr<Flex> CreateFromXML(const Node* inNode, const std::string& inName,
                                               SShared& ioShared, bool inHorizontal);
    // Throws CException "<attribute>: '<value>' doesn't exist." for an unknown alignment or
    // wrap text.
    void InitFlexFromXML(const Node* inNode, SShared& ioShared, const Node* inStyleNode,
                         bool inHorizontal);

    // Lays the children out, then (adaptive) resizes itself to the content.
    void UpdateLayout() override;
    // The length the content needs along the growing axis.
    int32_t ComputeContentLength() const;
    // Sets the length along the growing axis and the flex's record in its parent. Skipped when
    // the parent has no reference size or zoom yet.
    void ResizeMainAxis(int32_t inLength);
    int32_t ComputeItemWidth(const ChildRecord& inRecord) const;
    int32_t ComputeItemHeight(const ChildRecord& inRecord) const;
    juce::FlexItem MakeFlexItem(const ChildRecord& inRecord) const;

    // SmartComponent hooks.
    void setVisible(bool inVisible) override;
    void UpdateAfterChildrenLoading() override { UpdateLayout(); }
    void InitAfterAllGUILoaded(SShared& ioShared) override;
    void LayoutChildren() override { UpdateLayout(); }
    void UpdateChildrenLayout() override;
    void ShowingChanged(bool inShowing) override;
    void AddChild(SmartComponent* inChild) override;
    void RemoveChild(SmartComponent* inChild) override;
    SmartComponent* ReleaseChild(const std::string& inName) override;
    void DeleteChild(SmartComponent* inChild) override;
    void ClearChildren() override;
    const AttributesTable& GetAttributes() const override;

    // Children's notifications.
    void OnResized(SmartComponent& inChild) override;
    void OnShowingChanged(SmartComponent& inChild, bool inShowing) override;
    void OnDeleted(SmartComponent& inChild) override;

    // One animation step.
    void timerCallback() override;

    void SetClock(Clock inClock) { mClock = std::move(inClock); }
    void SetTimerSwitch(TimerSwitch inSwitch) { mTimerSwitch = std::move(inSwitch); }
    void SetRootView(IFlexRootView* inRootView) { mRootView = inRootView; }

    // Settings, as the attribute table reads and writes them.
    int32_t GetDirection() const { return mDirection; }
    void SetDirection(int32_t inDirection);
    int32_t GetWrap() const { return mWrap; }
    void SetWrap(int32_t inWrap);
    int32_t GetJustifyContent() const { return mJustify; }
    void SetJustifyContent(int32_t inCode) { mJustify = inCode; }
    int32_t GetAlignContent() const { return mAlignContent; }
    void SetAlignContent(int32_t inCode) { mAlignContent = inCode; }
    int32_t GetAlignItems() const { return mAlignItems; }
    void SetAlignItems(int32_t inCode) { mAlignItems = inCode; }
    bool GetIgnoreVisibleState() const { return mIgnoreVisibleState; }
    void SetIgnoreVisibleState(bool inOn) { mIgnoreVisibleState = inOn; }
    bool GetIgnoreOwnVisibleState() const { return mIgnoreOwnVisibleState; }
    void SetIgnoreOwnVisibleState(bool inOn) { mIgnoreOwnVisibleState = inOn; }
    bool GetForceScaleResize() const { return mForceScaleResize; }
    void SetForceScaleResize(bool inOn) { mForceScaleResize = inOn; }
    bool GetAdaptToChildrenLength() const { return mAdaptToChildrenLength; }
    void SetAdaptToChildrenLength(bool inOn) { mAdaptToChildrenLength = inOn; }
    bool GetAnimateResize() const { return mAnimateResize; }
    void SetAnimateResize(bool inOn) { mAnimateResize = inOn; }
    int32_t GetAnimationDuration() const { return mAnimationDuration; }
    void SetAnimationDuration(int32_t inMilliseconds) { mAnimationDuration = inMilliseconds; }
    int32_t GetEasingType() const { return mEasingType; }
    void SetEasingType(int32_t inCode) { mEasingType = inCode; }
    int32_t GetFramesPerSecond() const { return mFramesPerSecond; }
    void SetFramesPerSecond(int32_t inRate) { mFramesPerSecond = inRate; }
    bool GetGrowFromLastItem() const { return mGrowFromLastItem; }
    bool GetVerticalGrowth() const { return mVerticalGrowth; }
    bool IsInitialised() const { return mInitialised; }
    bool IsAnimating() const { return mAnimating; }

protected:
    // Set only by containers built on the flex.
    void SetFillWidth(bool inOn) { mFillWidth = inOn; }
    void SetFillHeight(bool inOn) { mFillHeight = inOn; }

private:
    // The keyword attributes that the element and the table both spell.
    static const std::vector<AttributeRow<Flex>>& KeywordRows();
    void DeriveGrowthFlags();
    void StartAnimation(int32_t inFrom, int32_t inTo);
    void StopAnimation();
    void SpreadEvenly();
    void Unfollow(SmartComponent* inChild);

    bool mIgnoreVisibleState = false;
    bool mIgnoreOwnVisibleState = false;
    bool mForceScaleResize = true;
    bool mInitialised = false;
    bool mAdaptToChildrenLength = false;
    int32_t mLayoutLength = 100000;
    bool mAnimateResize = false;
    int32_t mDerivedDirection = 0;
    int32_t mDerivedWrap = 0;
    bool mGrowFromLastItem = true;
    bool mVerticalGrowth = false;
    int32_t mDirection = kRow;
    int32_t mWrap = 0;
    int32_t mAlignContent = 1;
    int32_t mAlignItems = 1;
    int32_t mJustify = kJustifyStart;
    juce::FlexBox mFlexBox;
    bool mAnimating = false;
    double mProgress = 0.0;
    double mProgressPerMillisecond = 0.0;
    int32_t mTargetLength = 0;
    int32_t mStartLength = 0;
    int32_t mLengthChange = 0;
    uint32_t mLastTick = 0;
    bool mGrowing = false;
    int32_t mAnimationDuration = 500;
    int32_t mFramesPerSecond = 1000;
    int32_t mEasingType = 2;
    bool mFillWidth = false;
    bool mFillHeight = false;
    bool mInLayout = false;
    bool mShowing = false;
    IFlexRootView* mRootView = nullptr;
    Clock mClock;
    TimerSwitch mTimerSwitch;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
