/*
 * Plays a timed pass of frames on one target component, fading its alpha, stepping through an
 * image strip, or both. A visibility request arrives in CanChangeVisibility, goes through Start
 * and Play, and reaches Tick; a button's toggle opens a pass directly. Tick draws one frame and
 * arms the timer for the next, and the tick after the last frame closes the pass, hides the target
 * if asked, and loops or resets. The boolean that travels back through Play, Start and
 * CanChangeVisibility says whether the requester should change the visibility itself. mShownState
 * holds the last accepted state and mCurrentFrame the next frame to draw.
 */
#include "jucetalvesklib/src/actions/Animation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/AnimationVocabulary.h"
#include "constants/EasingNames.h"
#include "jucetalvesklib/src/Utils/Easing.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// The key under which the strip is held on the target. Loading, the height checks and ShowFrame
// must all use the same one.
const std::string kStripRole(AnimationVocabulary::kImgPathAttributeName);
} // namespace

// Duration, frame count and type are looked up without the style node, so they have to stand on
// the element itself; the flags and the image attributes may also come from the style.
AnimationAttributes Animation::ReadAttributes(const Node& inNode, const std::string& inTitle,
                                              DeclarativeUI::SShared& ioShared)
{
    const ::Talvesk::ExpressionVariables variables(ioShared.mDoubleConstants);
    const Node* style = ioShared.GetStyleNode(&inNode);
    const auto flag = [&](std::string_view inName, bool inDefault, bool inStyled = true)
    {
        const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, inStyled ? style : nullptr);
        return attribute == nullptr ? inDefault : xml_tools::GetBoolAttribute(attribute, inNode.name(), variables);
    };
    AnimationAttributes a;
    a.mDuration =
        XMLUtils::GetRequiredIntAttribute(AnimationVocabulary::kAnimationTimeMsAttributeName,
                                          &inNode, nullptr, variables, inNode.name(), 2147483647);
    a.mFrameCount =
        XMLUtils::GetRequiredIntAttribute(AnimationVocabulary::kAnimationNbStepAttributeName,
                                          &inNode, nullptr, variables, inNode.name(), 2147483647);
    a.mType = ioShared.GetRequiredAttribute(AnimationVocabulary::kAnimationTypeAttributeName,
                                            &inNode, nullptr, {});
    if (const auto* path =
            XMLUtils::FindAttribute(AnimationVocabulary::kImgPathAttributeName, &inNode, style))
    {
        a.mImagePath = ioShared.ExpandConstants(path->value());
        // The extension is looked at only when a path is present, and is normalised to start with
        // a dot: "png" becomes ".png", and ".png" stays as it is. SetImagePath appends the same
        // extension to later paths.
        if (const auto* extension =
                XMLUtils::FindAttribute(AnimationVocabulary::kImgExtAttributeName, &inNode, style))
        {
            a.mImageExtension = ioShared.ExpandConstants(extension->value());
            if (a.mImageExtension.empty() || a.mImageExtension.front() != '.')
                a.mImageExtension.insert(0, ".");
        }
    }
    a.mReverse = flag(AnimationVocabulary::kAnimationReverseAttributeName, false);
    a.mResetAtEnd = flag(AnimationVocabulary::kResetStepAtEndAttributeName, true);
    const bool fading = flag(AnimationVocabulary::kAlphaFadingAttributeName, false);
    a.mPreloadImages = flag(AnimationVocabulary::kPreloadImagesAttributeName, true);
    a.mDrawAsImage = flag(AnimationVocabulary::kAnimationDrawAsImageAttributeName, false);
    const bool show = a.mType == AnimationVocabulary::kShowName;
    // A negative alpha means no fade, and Tick fades only when both ends are at least 0. With
    // fading on, "show" defaults to 0 up to 1 and the other types to 1 down to 0. Without it,
    // giving just one end leaves the other at -1, so nothing fades.
    a.mAlphaBegin = XMLUtils::GetFloatAttributeWithVariables(
        AnimationVocabulary::kAlphaBeginAttributeName, &inNode, nullptr,
        fading ? (show ? 0.0f : 1.0f) : -1.0f, variables, FLT_MAX);
    a.mAlphaEnd = XMLUtils::GetFloatAttributeWithVariables(
        AnimationVocabulary::kAlphaEndAttributeName, &inNode, nullptr,
        fading ? (show ? 1.0f : 0.0f) : -1.0f, variables, FLT_MAX);
    // Easing is read from the element alone; the style is not consulted.
    if (const auto* easing =
            inNode.first_attribute(AnimationVocabulary::kAnimationEasingAttributeName.data(),
                                   AnimationVocabulary::kAnimationEasingAttributeName.size()))
        a.mEasing = EasingNames::GetEasingFromName(easing->value());
    a.mTriggerOnSignal = flag(AnimationVocabulary::kTrigOnSignalAttributeName, false);
    a.mTriggerEvenOnFirstTime = flag(AnimationVocabulary::kTrigEvenOnFirstTimeAttributeName, false);
    a.mLoop = flag(AnimationVocabulary::kLoopAttributeName, false);
    a.mRealTime = flag(AnimationVocabulary::kRealTimeAttributeName, false);
    // The frame interval and the alpha position divide by frame count - 1.
    if (a.mFrameCount < 2)
        THROW_EXCEPTION("[Animation] " << inTitle << ": nb-step must be at least 2");
    // Zero is accepted: the frame interval is then 0, and in real time the pass is over at its
    // first tick.
    if (a.mDuration < 0)
        THROW_EXCEPTION("[Animation] " << inTitle << ": time-ms must not be negative");
    return a;
}

std::unique_ptr<Animation> Animation::Create(const Node& inNode, const std::string& inTitle, SmartComponent& ioTarget,
                                             DeclarativeUI::SShared& ioShared)
{
    return std::make_unique<Animation>(inTitle, ReadAttributes(inNode, inTitle, ioShared), ioTarget);
}

Animation::Animation(const std::string& inTitle, const AnimationAttributes& inAttributes, SmartComponent& ioTarget,
                     IClock& inClock)
    : ISmartComponentListener(inTitle), mAttributes(inAttributes), mTarget(&ioTarget),
      mTimer(std::make_unique<ClockTimer>([this] { Tick(); }, inClock))
{
    const std::string& type = mAttributes.mType;
    // The "on" and "off" types are driven by OnToggleStateChanged, which needs a Button's toggle
    // state.
    if ((type == AnimationVocabulary::kOnName || type == AnimationVocabulary::kOffName) &&
        dynamic_cast<Button*>(&ioTarget) == nullptr)
        THROW_EXCEPTION(inTitle << " should be a button to have access to type on or off");
    if (type != AnimationVocabulary::kShowName && type != AnimationVocabulary::kHideName &&
        type != AnimationVocabulary::kOnName && type != AnimationVocabulary::kOffName)
        THROW_EXCEPTION("Type not known for animation " << inTitle << ". Enabled are show or hide");
    // Checked here as well as in ReadAttributes, because this constructor also accepts attributes
    // built by hand, and Tick divides by the frame count minus 1.
    if (mAttributes.mFrameCount < 2)
        THROW_EXCEPTION("[Animation] " << inTitle << ": nb-step must be at least 2");
    if (!mAttributes.mImagePath.empty())
    {
        if (!ioTarget.SetAndLoadImage(kStripRole, mAttributes.mImagePath + mAttributes.mImageExtension))
            THROW_EXCEPTION("Can't find image strip " << mAttributes.mImagePath << " for slider " << ioTarget.getName());
        // Frames of no height would show nothing.
        if (ioTarget.GetImage(kStripRole).getHeight() < mAttributes.mFrameCount)
            THROW_EXCEPTION("[Animation] " << inTitle << ": the image strip " << mAttributes.mImagePath
                                           << " is smaller than its " << mAttributes.mFrameCount << " frames");
    }
    // Read at the end of a pass before any request has set it: a button that plays "on" must
    // not vanish after its first pass.
    mShownState = ioTarget.GetRequestedVisible();
    // Registered after the checks above: a constructor that throws gets no destructor call, so the
    // target would be left with a pointer to a dead listener.
    ioTarget.AddListener(this);
    RegisterSignal(AnimationVocabulary::kAnimationStartedSignalName, &mStarted);
    RegisterSignal(AnimationVocabulary::kAnimationAnimationEndedSignalName, &mEnded);
    RegisterSignal(AnimationVocabulary::kAnimationAnimationLastStepSignalName, &mLastStep);
    RegisterSlot<void()>(AnimationVocabulary::kTrigAnimationSlotName,
                         [this]
                         {
                             // Plays the request that CanChangeVisibility held back. Without
                             // trigger-on-signal the slot does nothing.
                             if (mAttributes.mTriggerOnSignal)
                                 Start(mPendingVisibility);
                         });
    RegisterSlot<void(const std::string&)>(AnimationVocabulary::kSetImgPathSlotName,
                                           [this](const std::string& inPath)
                                           { SetImagePath(inPath); });
    // Cancelling does not stop a running pass. It sets a flag that makes the next Start do
    // nothing, which also ends a loop when its current pass finishes.
    RegisterSlot<void()>(AnimationVocabulary::kCancelAnimationSlotName,
                         [this] { mCancelled = true; });
    RegisterSlot<void()>(AnimationVocabulary::kResetAnimationCancelledSlotName,
                         [this] { mCancelled = false; });
    RegisterSlot<void(double)>(AnimationVocabulary::kSetRelativeSpeedSlotName,
                               [this](double inSpeed) { SetRelativeSpeed(inSpeed); });
    RegisterSlot<void(int)>(AnimationVocabulary::kSetReversedSlotName,
                            [this](int inValue) { SetReversed(inValue); });
    RegisterSlot<void(int)>(AnimationVocabulary::kSetEnabledSlotName,
                            [this](int inValue) { mEnabled = inValue != 0; });
}

// The target may have gone first, in which case there is nothing left to unregister from.
Animation::~Animation()
{
    mTimer->Stop();
    if (SmartComponent* target = mTarget.getComponent())
        target->RemoveListener(this);
}

// The new timer is not armed, so a pass under way does not carry on by itself, and the stored
// frame times still belong to the old clock.
void Animation::SetClock(IClock& inClock)
{
    mTimer->Stop();
    mTimer = std::make_unique<ClockTimer>([this] { Tick(); }, inClock);
}

int64_t Animation::NowNs() const
{
    return static_cast<int64_t>(std::llround(mTimer->GetClock().GetMilliseconds() * 1.0e6));
}

// Spreads the duration over the gaps between frames: 500 ms with 11 frames is 50 ms at speed 1 and
// 25 ms at speed 2. The speed must be above 0, which both callers ensure. The upper limit is the
// largest float below 2^31, since converting a larger value to int32_t would be undefined.
int32_t Animation::FrameInterval(float inSpeed) const
{
    const float interval =
        static_cast<float>(mAttributes.mDuration) / (static_cast<float>(mAttributes.mFrameCount - 1) * inSpeed);
    return static_cast<int32_t>(std::clamp(interval, 0.0f, 2147483520.0f));
}

// True lets the requester apply the change; false means it is refused, held back or carried out by
// the pass.
bool Animation::CanChangeVisibility(SmartComponent&, bool inVisible)
{
    if (!mEnabled || mTarget == nullptr)
        return true;
    // The first request normally sets the starting state without playing, so a component does not
    // animate merely by being set up.
    if (!mFirstRequestSeen)
    {
        mFirstRequestSeen = true;
        if (!mAttributes.mTriggerEvenOnFirstTime)
        {
            mShownState = inVisible;
            return true;
        }
    }
    // A repeated request changes nothing, and refusing it keeps a running pass from starting over.
    if (inVisible == mShownState)
        return false;
    if (!mAttributes.mTriggerOnSignal)
        return Start(inVisible);
    mPendingVisibility = inVisible;
    // A request in the direction the type does not animate goes through at once. One in the
    // animated direction waits for the trigger: for "hide", a request to hide is stored and
    // refused, and the slot later plays it through Start(false).
    const bool against = (mAttributes.mType == AnimationVocabulary::kHideName && inVisible) ||
                         (mAttributes.mType == AnimationVocabulary::kShowName && !inVisible);
    if (against)
        mShownState = inVisible;
    return against;
}

// "show" plays when becoming visible and "hide" when becoming hidden, and both then return false.
// The opposite direction returns true without playing. "on" and "off" never play from here.
bool Animation::Start(bool inVisible)
{
    SmartComponent* target = mTarget.getComponent();
    if (!mEnabled || target == nullptr)
        return false;
    // The flag is used up by the one Start it blocks, and mShownState keeps its value, so the same
    // request can be made again.
    if (mCancelled)
    {
        mCancelled = false;
        return false;
    }
    mShownState = inVisible;
    TLOG("gui", eLogNotice,
         "I'm visible " << (inVisible ? 1 : 0) << " :" << target->getName() << " for animation " << GetListenerName());
    // Rewinding and stopping the timer make a Start during a pass begin again at frame 0 instead
    // of running alongside the old one.
    mCurrentFrame = 0;
    mStartTime = mLastFrameTime = NowNs();
    mTimer->Stop();
    const std::string& type = mAttributes.mType;
    if (inVisible)
    {
        // The target must be visible before its first frame is drawn. The qualified call runs
        // juce::Component's version, not an override.
        target->juce::Component::setVisible(true);
        if (type == AnimationVocabulary::kShowName)
            return Play();
        return type == AnimationVocabulary::kHideName;
    }
    if (type == AnimationVocabulary::kHideName)
        return Play();
    return true;
}

// Returns false because the pass itself looks after the visibility: Start has already shown the
// target, or Tick hides it at the end.
bool Animation::Play()
{
    // Frames are read from the target's strip when shown; nothing is loaded ahead.
    if (mAttributes.mDrawAsImage)
        mTarget->SetBuffered(true);
    // Marked before the signal and the speed test, so that a pass opened at speed 0 draws nothing
    // yet but is picked up by SetRelativeSpeed later.
    mInPass = true;
    mStarted();
    if (mRelativeSpeed != 0.0f)
        Tick();
    return false;
}

// Bypasses Start, so mShownState is left alone and the end of the pass relies on the value the
// constructor gave it. Toggling the other way does not stop a running pass.
void Animation::OnToggleStateChanged(SmartComponent& inComponent)
{
    const auto* button = dynamic_cast<const Button*>(&inComponent);
    if (button == nullptr || &inComponent != mTarget.getComponent())
        return;
    const bool on = button->GetToggleState();
    if ((on && mAttributes.mType == AnimationVocabulary::kOnName) ||
        (!on && mAttributes.mType == AnimationVocabulary::kOffName))
    {
        mCurrentFrame = 0;
        mStartTime = mLastFrameTime = NowNs();
        mTimer->Stop();
        mInPass = true;
        Tick();
    }
}

// inIndex counts from 1, as both callers add 1. An invalid frame leaves the previous override
// image in place. The target must still exist, since it is dereferenced unchecked.
bool Animation::ShowFrame(int32_t inIndex)
{
    SmartComponent& target = *mTarget.getComponent();
    const juce::Image frame = Widgets::StripFrame(target.GetImage(kStripRole), mAttributes.mFrameCount, inIndex);
    if (!frame.isValid())
        return false;
    target.SetOverrideImage(frame);
    return true;
}

void Animation::Tick()
{
    SmartComponent* target = mTarget.getComponent();
    if (target == nullptr)
        return;
    const int64_t now = NowNs();
    const int32_t count = mAttributes.mFrameCount;
    // In real time the frame follows the clock, so late ticks skip frames: with 500 ms and 10
    // frames, 120 ms elapsed gives 2.4 and so frame 2. The relative speed then alters how often
    // frames are drawn, not how fast the pass advances.
    if (mAttributes.mRealTime)
    {
        const auto elapsed = static_cast<float>((now - mStartTime) / 1000000);
        const float progress = mAttributes.mDuration > 0 ? elapsed / static_cast<float>(mAttributes.mDuration) : 1.0f;
        mCurrentFrame = static_cast<int32_t>(std::min(progress * static_cast<float>(count), 2147483520.0f));
    }
    if (mCurrentFrame < count)
    {
        // Emitted before the last frame is drawn. A real-time pass that jumps over that frame does
        // not emit it.
        if (mCurrentFrame == count - 1)
            mLastStep();
        if (mAttributes.mAlphaBegin >= 0.0f && mAttributes.mAlphaEnd >= 0.0f)
        {
            // With 11 frames, frame 5 of a fade from 0 to 1 gives 0.5 before easing. An eased 0.5
            // is 127.5, rounded to 128 of 255.
            const float x = static_cast<float>(mCurrentFrame) / static_cast<float>(count - 1) *
                                (mAttributes.mAlphaEnd - mAttributes.mAlphaBegin) +
                            mAttributes.mAlphaBegin;
            const float eased = ComputeEasing(x, mAttributes.mEasing);
            const auto alpha = static_cast<int32_t>(std::clamp(std::round(eased * 255.0f), 0.0f, 255.0f));
            // Comparing the rounded steps avoids setting the same alpha again.
            if (alpha != mAlpha)
            {
                mAlpha = alpha;
                target->setAlpha(static_cast<float>(alpha) / 255.0f);
            }
        }
        // Strip frames count from 1. With 10 frames, frame 0 shows strip frame 1 going forward and
        // 10 in reverse; frame 9 shows 10 and 1.
        if (!mAttributes.mImagePath.empty() && !mAttributes.mDrawAsImage)
            ShowFrame((mAttributes.mReverse ? count - mCurrentFrame - 1 : mCurrentFrame) + 1);
        target->repaint();
        // Advanced before the timer is armed, so the next tick draws the following frame. After
        // the last frame the timer is armed once more, which keeps that frame on screen for an
        // interval before the pass closes.
        ++mCurrentFrame;
        mLastFrameTime = now;
        // Paused: the timer waits for a speed again.
        if (mRelativeSpeed > 0.0f)
            mTimer->Start(FrameInterval(mRelativeSpeed));
        return;
    }
    // Cleared before the signal, so a connected slot that raises the speed from 0 does not tick a
    // pass that is already over.
    mInPass = false;
    mEnded();
    if (mAttributes.mResetAtEnd)
        mCurrentFrame = 0;
    if (mAttributes.mDrawAsImage)
        target->SetBuffered(false);
    mTimer->Stop();
    // Hiding waits for the end of the pass; done earlier, a fade-out would not be seen.
    if (!mShownState)
        target->juce::Component::setVisible(false);
    // Looping goes back through Start, where a pending cancel is honoured. Returning here keeps
    // the last frame up until the next pass draws over it.
    if (mAttributes.mLoop)
    {
        Start(mShownState);
        return;
    }
    // Dropping the override image removes the strip frame from the target; without the reset the
    // last frame stays.
    if (mAttributes.mResetAtEnd)
    {
        target->SetOverrideImage(juce::Image());
        target->repaint();
    }
}

void Animation::SetRelativeSpeed(double inSpeed)
{
    // NaN, infinities and negative speeds are refused here, because FrameInterval divides by the
    // speed.
    if (!std::isfinite(inSpeed) || inSpeed < 0.0)
    {
        TLOG("gui", eLogError, "[Animation] " << GetListenerName() << ": relative speed " << inSpeed << " ignored");
        return;
    }
    mSpeedSet = true;
    // Speed 0 pauses: the timer stops but mInPass and the current frame remain, so the pass can
    // resume.
    if (inSpeed == 0.0)
    {
        mTimer->Stop();
        mRelativeSpeed = 0.0f;
        return;
    }
    const float old = mRelativeSpeed;
    mRelativeSpeed = static_cast<float>(inSpeed);
    // Leaving a pause draws the next frame at once if a pass is open, and that tick arms the timer
    // again.
    if (old == 0.0f)
    {
        if (mInPass)
            Tick();
        return;
    }
    if (!mTimer->IsRunning())
        return;
    // The time already spent on the current frame is deducted. With a new interval of 25 ms, 20 ms
    // spent leaves 5, while 30 ms spent gives 0 instead of a negative delay.
    const auto since = static_cast<int32_t>((NowNs() - mLastFrameTime) / 1000000);
    mTimer->Stop();
    mTimer->Start(std::max(FrameInterval(mRelativeSpeed) - since, 0));
}

void Animation::SetReversed(int inValue)
{
    // Zero and negative values mean forward.
    const bool reverse = inValue > 0;
    if (reverse == mAttributes.mReverse)
        return;
    mAttributes.mReverse = reverse;
    // With no timer running this counts as a request to become visible, which plays for the "show"
    // type. During a pass the position is mirrored so that the picture does not jump: with 10
    // frames, position 3 becomes 6, and both select strip frame 4.
    if (!mTimer->IsRunning())
        Start(true);
    else
        mCurrentFrame = mAttributes.mFrameCount - mCurrentFrame - 1;
}

// Failures are logged and the call returns, whereas the constructor throws. An empty path counts
// as a failed load.
void Animation::SetImagePath(const std::string& inPath)
{
    SmartComponent* target = mTarget.getComponent();
    if (target == nullptr)
        return;
    mAttributes.mImagePath = inPath;
    const bool loaded = !inPath.empty() && target->SetAndLoadImage(kStripRole, inPath + mAttributes.mImageExtension);
    if (!loaded)
    {
        TLOG("gui", eLogError, "Can't find image strip " << inPath << " for slider " << target->getName());
        return;
    }
    if (target->GetImage(kStripRole).getHeight() < mAttributes.mFrameCount)
    {
        TLOG("gui", eLogError,
             "[Animation] " << GetListenerName() << ": the image strip " << inPath << " is smaller than its "
                            << mAttributes.mFrameCount << " frames");
        return;
    }
    // Shows the current frame of the new strip immediately, since no tick may be due when no pass
    // is running.
    if (!mAttributes.mDrawAsImage)
    {
        const int32_t count = mAttributes.mFrameCount;
        ShowFrame((mAttributes.mReverse ? count - mCurrentFrame - 1 : mCurrentFrame) + 1);
        target->repaint();
    }
}

// Forgetting the target makes later ticks and starts return early and keeps the destructor from
// calling RemoveListener on a component that is being deleted.
void Animation::OnDeleted(SmartComponent& inComponent)
{
    if (&inComponent != mTarget.getComponent())
        return;
    mTimer->Stop();
    mTarget = nullptr;
}
} // namespace Talvesk::JuceTalveskLib
