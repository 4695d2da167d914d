#pragma once
// Mouse events made up for one component and handed straight to its handlers, without a window:
// positions are the component's own, the main mouse source is the input (a mouse, not a touch).
#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::Test
{
class MouseSynth
{
public:
    explicit MouseSynth(juce::Component& ioTarget) : mTarget(ioTarget) {}

    static constexpr int kLeft = juce::ModifierKeys::leftButtonModifier;
    static constexpr int kRight = juce::ModifierKeys::rightButtonModifier;

    juce::MouseEvent Make(juce::Point<float> inPosition, int inModifiers, int inClicks = 1,
                          bool inDragged = false) const
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), inPosition,
                                juce::ModifierKeys(inModifiers), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                &mTarget, &mTarget, now, mDownPosition, now, inClicks,
                                inDragged);
    }

    void Enter(juce::Point<float> inAt = {1.0f, 1.0f}) { mTarget.mouseEnter(Make(inAt, 0)); }
    void Exit(juce::Point<float> inAt = {-1.0f, -1.0f}) { mTarget.mouseExit(Make(inAt, 0)); }
    void Move(juce::Point<float> inAt) { mTarget.mouseMove(Make(inAt, 0)); }
    void Down(juce::Point<float> inAt, int inModifiers = kLeft)
    {
        mDownPosition = inAt;
        mTarget.mouseDown(Make(inAt, inModifiers));
    }
    void Drag(juce::Point<float> inAt, int inModifiers = kLeft)
    {
        mTarget.mouseDrag(Make(inAt, inModifiers, 1, true));
    }
    // The toolkit reports the buttons that were down with the release.
    void Up(juce::Point<float> inAt, int inModifiers = kLeft)
    {
        mTarget.mouseUp(Make(inAt, inModifiers));
    }
    void Click(juce::Point<float> inAt, int inModifiers = kLeft)
    {
        Down(inAt, inModifiers);
        Up(inAt, inModifiers);
    }
    void DoubleClick(juce::Point<float> inAt, int inModifiers = kLeft)
    {
        Click(inAt, inModifiers);
        mTarget.mouseDoubleClick(Make(inAt, inModifiers, 2));
    }
    juce::Point<float> Centre() const { return mTarget.getLocalBounds().getCentre().toFloat(); }

private:
    juce::Component& mTarget;
    juce::Point<float> mDownPosition;
};
} // namespace Talvesk::Test
