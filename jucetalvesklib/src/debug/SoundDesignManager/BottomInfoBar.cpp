/*
 * Shows the controller's status as text on a coloured bar and, while a task runs, a progress fill
 * beside a Cancel button. RestartStatusDisplay reveals the button and starts the timer; Tick then
 * polls the controller and the shared run state, and once the task is over fades the colour out
 * and stops the timer. Progress and run state are atomics reached through pointers that must
 * outlive the bar, which writes to them only to request a cancel.
 */
#include "jucetalvesklib/src/debug/SoundDesignManager/BottomInfoBar.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace
{
juce::Colour KindColour(int32_t inKind)
{
    static const juce::uint32 kColours[] = {0xFFFF0000, 0xFF008000, 0xFFFF8C00, 0xFF0000FF,
                                            BottomInfoBar::kHelpColour};
    // The kind is used directly as an index, so it must already have passed the range check in
    // SetStatus.
    return juce::Colour(kColours[inKind]);
}
} // namespace

BottomInfoBar::BottomInfoBar(SoundDesignerModeController& inController,
                             const std::atomic<double>* inProgress,
                             std::atomic<int32_t>* inRunState)
    : mController(inController), mProgress(inProgress), mRunState(inRunState)
{
    mLabel.setFont(juce::Font(20.f, juce::Font::plain));
    mLabel.setJustificationType(juce::Justification::centred);
    mLabel.setText("Please select a Pack and press Validate", juce::dontSendNotification);
    addAndMakeVisible(mLabel);
    mCancel.setColour(juce::TextButton::buttonColourId, juce::Colour(kProgressColour));
    mCancel.setColour(juce::TextButton::buttonOnColourId, juce::Colour(kProgressColour));
    mCancel.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    mCancel.setLookAndFeel(&mLook);
    mCancel.addListener(this);
    // Added without being shown: the button stays hidden until RestartStatusDisplay.
    addChildComponent(mCancel);
    mController.SetInfoBar(this);
}

BottomInfoBar::~BottomInfoBar()
{
    stopTimer();
    // mLook is a member, so the button has to let go of it before the members are destroyed.
    mCancel.setLookAndFeel(nullptr);
    mController.SetInfoBar(nullptr);
}

void BottomInfoBar::SetStatus(int32_t inKind, const std::string& inText)
{
    // An unknown kind changes neither text nor colour.
    if (inKind < kStatusFailure || inKind > kStatusHelp)
        return;
    mLabel.setText(juce::String::fromUTF8(inText.c_str()), juce::dontSendNotification);
    mStatusColour = KindColour(inKind);
}

void BottomInfoBar::ShowHelp(const std::string& inText)
{
    // Saved before SetStatus overwrites both; HideHelp puts them back.
    mSavedColour = mStatusColour;
    mSavedText = mLabel.getText();
    SetStatus(kStatusHelp, inText);
    mHelpShown = true;
    repaint();
}

void BottomInfoBar::HideHelp()
{
    mHelpShown = false;
    mLabel.setText(mSavedText, juce::dontSendNotification);
    mStatusColour = mSavedColour;
    repaint();
}

void BottomInfoBar::LayOut(bool inSplit)
{
    const int width = getWidth();
    const int height = getHeight();
    if (inSplit)
    {
        const auto left = static_cast<int>(0.75 * width);
        mLabel.setBounds(0, 0, left, height);
        mCancel.setBounds(left, 0, static_cast<int>(0.25 * width), height);
    }
    else
        mLabel.setBounds(0, 0, width, height);
}

void BottomInfoBar::resized()
{
    LayOut(mRunState->load() == kRunRunning);
}

void BottomInfoBar::RestartStatusDisplay()
{
    mCancel.setVisible(true);
    LayOut(true);
    mFade = 0.f;
    stopTimer();
    startTimer(3);
}

void BottomInfoBar::Tick()
{
    SetStatus(mController.GetStatusKind(), mController.GetStatusText());
    const int32_t state = mRunState->load();
    if (state == kRunFinished)
        mController.ReportFinishedTask();
    else if (state != kRunRunning)
    {
        mCancel.setVisible(false);
        LayOut(false);
        // About 100 steps of 0.0075 reach 0.75, then the fade jumps to 1 and the timer stops.
        mFade += 0.0075f;
        if (mFade >= 0.75f)
        {
            mFade = 1.f;
            stopTimer();
        }
    }
    repaint();
}

void BottomInfoBar::buttonClicked(juce::Button* inButton)
{
    // Only posts the request; the task ends when it next looks at the state.
    if (inButton == &mCancel)
        mRunState->store(kRunCancelRequested);
}

void BottomInfoBar::paint(juce::Graphics& ioGraphics)
{
    if (mRunState->load() == kRunRunning)
    {
        ioGraphics.fillAll(juce::Colour(0xFF000000));
        // The fill ends where the Cancel button begins. At a width of 400 the limit is 300:
        // progress 0.5 fills 150, 1.2 is held at 300, and a value that is not finite fills nothing
        // because lround has no defined result for it.
        const auto limit = static_cast<int>(std::lround(0.75 * getWidth()));
        const double progress = mProgress->load();
        const auto filled = static_cast<int>(std::clamp<long>(
            std::isfinite(progress) ? std::lround(progress * 0.75 * getWidth()) : 0L, 0L,
            static_cast<long>(limit)));
        ioGraphics.setColour(juce::Colour(kProgressColour));
        ioGraphics.fillRect(0, 0, filled, getHeight());
        return;
    }
    const auto alpha = static_cast<juce::uint8>(mFade <= 0.f   ? 0
                                                : mFade >= 1.f ? 255
                                                               : std::lround(mFade * 255.f));
    // At full fade the overlay is opaque, so the bar is black, or the help colour while help is
    // shown, whatever the status kind.
    const juce::Colour overlay =
        juce::Colour(mHelpShown ? kHelpColour : 0xFF000000u).withAlpha(alpha);
    // The toolkit's blend rounds a fully transparent overlay down by one step: none is drawn.
    ioGraphics.fillAll(alpha == 0 ? mStatusColour : mStatusColour.overlaidWith(overlay));
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
