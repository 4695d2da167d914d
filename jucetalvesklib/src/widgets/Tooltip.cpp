/*
 * Lays out a text, shows it in a desktop bubble and fades it out again, with a single timer
 * serving two phases. While mFadeStart is 0 the timer ticks slowly and compares the clock with
 * mExpiry; once that has passed, it ticks faster and lowers the alpha. A zero in either field
 * means that phase is not active, and a new show or a press on the bubble ends a fade by zeroing
 * mFadeStart.
 */
#include "jucetalvesklib/src/widgets/Tooltip.h"

#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
Tooltip::Tooltip() = default;

Tooltip::~Tooltip()
{
    stopTimer();
}

void Tooltip::ShowAt(juce::Component& inComponent, const std::string& inText)
{
    juce::AttributedString text;
    text.append(juce::String::fromUTF8(inText.c_str()), juce::Font(kFontHeight));
    text.setJustification(juce::Justification::centred);
    // The layout must exist before setPosition, which asks getContentSize for the bubble's size.
    // The huge height leaves just the width limited, so long text wraps and grows downwards.
    mLayout.createLayout(text, kMaxWidth, 10000000.0f);
    setPosition(&inComponent);
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary |
                     juce::ComponentPeer::windowIgnoresKeyPresses);
    // Ends a running fade; otherwise the next tick would lower the alpha again.
    mFadeStart = 0;
    setVisible(true);
    setAlpha(1.0f);
    repaint();
}

void Tooltip::HideAfter(int inMilliseconds)
{
    mExpiry = inMilliseconds > 0
                  ? juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(inMilliseconds)
                  : 0;
    if (!isTimerRunning())
        startTimer(kTickMs);
}

void Tooltip::getContentSize(int& outWidth, int& outHeight)
{
    outWidth = static_cast<int>(mLayout.getWidth() + 16.0f);
    outHeight = static_cast<int>(mLayout.getHeight() + 16.0f);
}

void Tooltip::paintContent(juce::Graphics& ioGraphics, int inWidth, int inHeight)
{
    ioGraphics.setColour(findColour(juce::TooltipWindow::textColourId));
    mLayout.draw(ioGraphics, juce::Rectangle<float>(static_cast<float>(inWidth),
                                                    static_cast<float>(inHeight)));
}

void Tooltip::timerCallback()
{
    GuardUi("Tooltip timer",
            [&]
            {
                const juce::uint32 now = juce::Time::getMillisecondCounter();
                if (mFadeStart != 0)
                {
                    // Unsigned subtraction stays right when the counter wraps. 75 ms into the
                    // fade, remaining is 0.5.
                    const float remaining = 1.0f - static_cast<float>(now - mFadeStart) / static_cast<float>(kFadeMs);
                    if (remaining > 0.0f)
                    {
                        setAlpha(remaining);
                        return;
                    }
                    stopTimer();
                    mFadeStart = 0;
                    setVisible(false);
                    // A hidden window's peer would go on ticking at the display's rate for as
                    // long as the kept editor lives, open or closed; the next show makes one.
                    removeFromDesktop();
                    setAlpha(1.0f);
                    return;
                }
                if (mExpiry == 0)
                    return;
                if (now > mExpiry)
                {
                    mExpiry = 0;
                    // Zero stands for not fading, so a counter of exactly 0 is stored as 1.
                    mFadeStart = now == 0 ? 1 : now;
                    stopTimer();
                    startTimer(kFadeTickMs);
                }
            });
}

void Tooltip::mouseDown(const juce::MouseEvent&)
{
    mExpiry = 0;
    if (mFadeStart != 0)
    {
        mFadeStart = 0;
        setAlpha(1.0f);
        // Drops the fast fade rate, so that the restart below uses the slow tick.
        stopTimer();
    }
    if (!isTimerRunning())
        startTimer(kTickMs);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
