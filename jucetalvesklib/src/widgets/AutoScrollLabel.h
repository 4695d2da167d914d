#pragma once
// A label whose text, when wider than the label, slides left while the pointer hovers over it
// (after a delay, one pixel per tick), pauses at the end and by default slides back.
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
class AutoScrollLabel : public DeclarativeUI::SmartComponent, private juce::Timer
{
public:
    static constexpr float kDefaultPeriod = 60.0f;
    static constexpr float kDefaultDelay = 500.0f;

    explicit AutoScrollLabel(const std::string& inName);
    ~AutoScrollLabel() override;

    // The widget factory's creator for "autoscroll-label".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Out-of-range values keep the default and log a warning.
    void SetScrollPeriod(double inMilliseconds);
    void SetScrollDelay(double inMilliseconds);
    void SetReverseScroll(bool inOn) { mReverse = inOn; }

    void UpdateAfterChildrenLoading() override;
    void resized() override;
    void SetText(std::string_view inText) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;

    void UpdateTextWidth();
    void StartScrolling();
    // One scrolling step (the timer's tick).
    void Step();
    void SetTextOffset(float inOffset);

    bool IsOverflowing() const { return mOverflow; }
    float GetTextWidth() const { return mTextWidth; }
    float GetScrollPeriod() const { return mPeriod; }
    float GetScrollDelay() const { return mDelay; }
    float GetTextOffset() const { return mOffset; }
    float GetElapsed() const { return mElapsed; }
    int GetDirection() const { return mDirection; }
    bool IsScrolling() const { return isTimerRunning(); }
    int GetTimerPeriod() const { return getTimerInterval(); }

private:
    void timerCallback() override;

    bool mOverflow = false;
    float mTextWidth = 0.0f;
    float mDelay = kDefaultDelay;
    float mPeriod = kDefaultPeriod;
    bool mReverse = true;
    float mDuration = 0.0f;
    float mMinOffset = 0.0f;
    float mElapsed = 0.0f;
    float mOffset = 0.0f;
    int mDirection = 0;
};

bool RegisterAutoScrollLabelWidget();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
