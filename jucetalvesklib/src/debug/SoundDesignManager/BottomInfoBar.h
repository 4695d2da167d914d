#pragma once
// The tools window's status line: the controller's status text on its kind's colour, a progress
// fill and a cancel button while a task runs, and the report of a finished background task to
// the panels. Message thread; it polls the controller on a 3 ms timer.
#include <atomic>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/debug/SoundDesignManager/SDLookAndFeel.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
class BottomInfoBar : public juce::Component,
                      public juce::Button::Listener,
                      public juce::Timer,
                      public IInfoBarDisplay
{
public:
    static constexpr juce::uint32 kProgressColour = 0xFF03BCFA;
    static constexpr juce::uint32 kHelpColour = 0xFFDAA520;

    BottomInfoBar(SoundDesignerModeController& inController, const std::atomic<double>* inProgress,
                  std::atomic<int32_t>* inRunState);
    ~BottomInfoBar() override;

    // Kinds 0 to 4 set the text and its colour; other kinds change nothing.
    void SetStatus(int32_t inKind, const std::string& inText);
    void ShowHelp(const std::string& inText) override;
    void HideHelp() override;
    // One timer tick: the controller's status copied, a finished task reported, the fade.
    void Tick();

    void RestartStatusDisplay() override;
    void paint(juce::Graphics& ioGraphics) override;
    void resized() override;
    void buttonClicked(juce::Button* inButton) override;
    void timerCallback() override { Tick(); }

    juce::Colour GetStatusColour() const { return mStatusColour; }
    float GetFadeLevel() const { return mFade; }
    bool IsHelpShown() const { return mHelpShown; }
    juce::Label& GetLabel() { return mLabel; }
    juce::TextButton& GetCancelButton() { return mCancel; }

private:
    void LayOut(bool inSplit);

    SoundDesignerModeController& mController;
    const std::atomic<double>* mProgress;
    std::atomic<int32_t>* mRunState;
    SDLookAndFeel mLook;
    juce::Label mLabel;
    juce::TextButton mCancel{"CANCEL"};
    juce::Colour mStatusColour{0xFF000000};
    bool mHelpShown = false;
    juce::Colour mSavedColour{0xFF000000};
    juce::String mSavedText;
    float mFade = 0.f;
};
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
