/*
 * Shows a text that slides sideways under the mouse when it is too wide for the label. The width
 * is measured again after loading, resizing and text changes, and the resulting mOverflow gates
 * the scrolling. Entering with the mouse starts a timer whose ticks turn mElapsed into a text
 * offset; leaving stops it and puts the text back.
 */
#include "jucetalvesklib/src/widgets/AutoScrollLabel.h"

#include <algorithm>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
AutoScrollLabel::AutoScrollLabel(const std::string& inName) : SmartComponent(inName) {}

AutoScrollLabel::~AutoScrollLabel()
{
    // The timer stops while the object is still whole, so no tick runs during destruction.
    stopTimer();
}

std::unique_ptr<DeclarativeUI::SmartComponent> AutoScrollLabel::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    auto label = std::make_unique<AutoScrollLabel>(ioRequest.mTitle);
    // The ranges are checked here, so the readers get no maximum of their own.
    constexpr double kNoMax = 1.0e300;
    label->SetScrollPeriod(
        XMLUtils::GetDoubleAttribute("scroll-period", node, style, kDefaultPeriod, shared.mDoubleConstants, kNoMax));
    label->SetScrollDelay(
        XMLUtils::GetDoubleAttribute("scroll-delay", node, style, kDefaultDelay, shared.mDoubleConstants, kNoMax));
    label->SetReverseScroll(
        XMLUtils::GetBoolAttributeWithConstants("reverse-scroll", node, style, true, shared.mDoubleConstants));
    return label;
}

void AutoScrollLabel::SetScrollPeriod(double inMilliseconds)
{
    // Both limits are allowed: 10 and 1000 pass, while 5 falls back to the default. The period is
    // both the timer interval and the time spent per pixel.
    if (inMilliseconds < 10.0 || inMilliseconds > 1000.0)
    {
        TLOG("GUI", eLogWarning,
             "Scroll Period for component : " << getName().toStdString()
                                              << " is out of range. Using default value of " << kDefaultPeriod);
        mPeriod = kDefaultPeriod;
        return;
    }
    mPeriod = static_cast<float>(inMilliseconds);
}

void AutoScrollLabel::SetScrollDelay(double inMilliseconds)
{
    if (inMilliseconds < 0.0 || inMilliseconds > 2000.0)
    {
        TLOG("GUI", eLogWarning,
             "Scroll Delay for component : " << getName().toStdString()
                                             << " is out of range. Using default value of " << kDefaultDelay);
        mDelay = kDefaultDelay;
        return;
    }
    mDelay = static_cast<float>(inMilliseconds);
}

void AutoScrollLabel::UpdateTextWidth()
{
    // The measured text has a space on each side, so one that only just fits already counts as
    // overflowing.
    const std::string text = " " + GetTextDrawable().GetText() + " ";
    mTextWidth = GetTextDrawable().GetFont().getStringWidthFloat(juce::String::fromUTF8(text.c_str()));
    mOverflow = mTextWidth > static_cast<float>(getWidth());
}

void AutoScrollLabel::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    UpdateTextWidth();
}

void AutoScrollLabel::resized()
{
    SmartComponent::resized();
    UpdateTextWidth();
}

void AutoScrollLabel::SetText(std::string_view inText)
{
    SmartComponent::SetText(inText);
    UpdateTextWidth();
}

void AutoScrollLabel::StartScrolling()
{
    mDirection = 1;
    // This is the leftmost offset: a label 100 wide with a text of 150 gives -50, and a text that
    // fits gives 0, which starts no timer.
    mMinOffset = std::min(0.0f, static_cast<float>(getWidth()) - mTextWidth);
    if (mMinOffset == 0.0f)
        return;
    // One period per pixel: 50 pixels at 20 ms take 1000 ms.
    mDuration = -mMinOffset * mPeriod;
    mElapsed = 0.0f;
    startTimer(static_cast<int>(mPeriod));
}

void AutoScrollLabel::mouseEnter(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseEnter(inEvent);
    GuardUi("AutoScrollLabel mouseEnter",
            [&]
            {
                if (mOverflow)
                    StartScrolling();
            });
}

void AutoScrollLabel::mouseExit(const juce::MouseEvent& inEvent)
{
    GuardUi("AutoScrollLabel mouseExit",
            [&]
            {
                stopTimer();
                SetTextOffset(0.0f);
                mElapsed = 0.0f;
            });
    SmartComponent::mouseExit(inEvent);
}

void AutoScrollLabel::Step()
{
    if (!mOverflow)
        return;
    // Until the delay has passed the progress stays at 0. With a delay of 500 and a duration of
    // 1000, an elapsed time of 1000 gives 0.5, and from 1500 on it stays at 1.
    const float progress = mDuration > 0.0f ? std::clamp((mElapsed - mDelay) / mDuration, 0.0f, 1.0f) : 0.0f;
    SetTextOffset(progress * mMinOffset);
    mElapsed += static_cast<float>(mDirection) * mPeriod;
    // With those numbers the direction turns after 1750 and again at 250. The text thus rests for
    // about half the delay before and half after each turn, a full delay at either end. Without
    // reverse scrolling it stays at the far end.
    if (mReverse &&
        ((mDirection > 0 && mElapsed > 1.5f * mDelay + mDuration) || (mDirection < 0 && mElapsed <= 0.5f * mDelay)))
        mDirection = -mDirection;
}

void AutoScrollLabel::timerCallback()
{
    GuardUi("AutoScrollLabel timer", [&] { Step(); });
}

void AutoScrollLabel::SetTextOffset(float inOffset)
{
    // Zero is let through even without overflow, so that mouseExit can reset a label whose text
    // has meanwhile come to fit.
    if (!mOverflow && inOffset != 0.0f)
        return;
    mOffset = inOffset;
    const juce::Rectangle<float> bounds = GetTextDrawable().GetBounds();
    // The area widens by as much as it moves left: at -50 in a label 100 wide it is 150 wide, so
    // its right edge stays at 100 and the tail of the text becomes visible.
    GetTextDrawable().SetBounds({inOffset, bounds.getY(), std::max(0.0f, static_cast<float>(getWidth()) - inOffset),
                                 bounds.getHeight()});
    repaint();
}

bool RegisterAutoScrollLabelWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"autoscroll-label", {}, 0, &AutoScrollLabel::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
