#pragma once
// The fader handle whose paddings fold while the mouse is away and unfold while it is over the
// slider or any of its children, with an eased animation.
#include <cstdint>
#include <functional>

#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"

namespace Talvesk::JuceTalveskLib
{
// Forwards the toolkit's mouse callbacks to stored functions; an empty one does nothing.
class CallbackMouseListener : public juce::MouseListener
{
public:
    using Callback = std::function<void(const juce::MouseEvent&)>;
    void mouseEnter(const juce::MouseEvent& inEvent) override { Call(mEnter, inEvent); }
    void mouseExit(const juce::MouseEvent& inEvent) override { Call(mExit, inEvent); }
    void mouseDown(const juce::MouseEvent& inEvent) override { Call(mDown, inEvent); }
    void mouseDrag(const juce::MouseEvent& inEvent) override { Call(mDrag, inEvent); }
    void mouseUp(const juce::MouseEvent& inEvent) override { Call(mUp, inEvent); }

    Callback mEnter;
    Callback mExit;
    Callback mDown;
    Callback mDrag;
    Callback mUp;

private:
    static void Call(const Callback& inCallback, const juce::MouseEvent& inEvent)
    {
        if (inCallback)
            inCallback(inEvent);
    }
};

class WithAutoFoldFader : public WithFader
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kAutoFoldFader;

    WithAutoFoldFader();
    ~WithAutoFoldFader() override;

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);

    // Starts an animation of the paddings towards the unfolded or the folded values.
    void StartFold(bool inUnfold);
    // The animation's clock (the toolkit's by default); the timer restarts stopped.
    void SetFoldClock(IClock& ioClock);
    bool IsAnimating() const { return mTimer != nullptr && mTimer->IsRunning(); }
    // Quadratic ease-in-out of t in 0..1.
    static float Ease(float inT);

    float mFoldedHeight;
    float mFoldedWidth;
    uint64_t mAnimationDurationMs;

private:
    void Step();

    CallbackMouseListener mMouseListener;
    std::unique_ptr<ClockTimer> mTimer;
    double mAnimationStart = 0.0;
    float mUnfoldedHeight = 0.0f;
    float mUnfoldedWidth = 0.0f;
    float mTargetHeight = 0.0f;
    float mTargetWidth = 0.0f;
    float mStartHeight = 0.0f;
    float mStartWidth = 0.0f;
    juce::Component* mListenedSlider = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
