#pragma once
// The button bound to one parameter: a click writes the value of the new state in one gesture,
// the parameter's value decides whether it is lit, and an optional fade shows a parameter that
// falls back to off by itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct ParametersAttributes;
}

class ButtonControlled : public Button, public DeclarativeUI::IViewControlled
{
public:
    ButtonControlled(const std::string& inName, bool inToggle,
                     DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId,
                     IClock& inClock = IClock::System());
    ~ButtonControlled() override;

    // The widget factory's creator for "buttoncontrolled" and "icon-buttoncontrolled".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // The set-up of a made button that the buttons of its family share: the toggle, icon and
    // switch attributes, the button's own attributes, the parameter attributes, the MIDI-learn
    // records and the parameter tooltip. Throws CException.
    static void InitButtonControlledFromXML(ButtonControlled& ioButton,
                                            DeclarativeUI::WidgetRequest& ioRequest,
                                            const ToggleAttributes& inToggle,
                                            const DeclarativeUI::ParametersAttributes& inParams);
    // Reads "invert", "automatic-reset-ms", the on and off values and "midi-only". Throws
    // CException naming the component.
    void SetButtonControlledAttributes(const Node& inNode, DeclarativeUI::SShared& ioShared);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void SetToggleState(bool inState) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    const DeclarativeUI::AttributesTable& GetAttributes() const override;
    virtual void UpdateModelFromView();

    float GetOnValue() const { return mOnValue; }
    // The modulation manager gives each source button the value of its source.
    void SetOnValue(float inValue) { mOnValue = inValue; }
    float GetOffValue() const { return mOffValue; }
    bool IsInverted() const { return mInvert; }
    bool IsMidiOnly() const { return mMidiOnly; }
    int32_t GetResetMs() const { return mResetMs; }
    bool IsFading() const { return mResetTimer.IsRunning(); }
    // The last press went to the parameter controller (MIDI learn): it and its release change
    // nothing.
    bool IsPressTaken() const { return mPressTaken; }

protected:
    // The learn overlay of the bound parameter over the button, in the shape of inShape when it
    // has a visible pixel, else over the whole bounds; nothing outside the learn modes.
    void PaintLearnOverlay(juce::Graphics& ioGraphics, const juce::Image& inShape);

private:
    float ClampedValue();
    float ValueOfState(bool inState) const;
    void ResetStep();
    bool IgnoresPress() const;

    bool mInvert = false;
    float mOnValue = 1.0f;
    float mOffValue = 0.0f;
    bool mMidiOnly = false;
    bool mPressTaken = false;
    // Counts the state changes that went to the model, so that a click writes once.
    int64_t mModelUpdates = 0;
    int32_t mResetMs = 0;
    int32_t mStepsLeft = 0;
    float mStartLevel = 0.0f;
    ClockTimer mResetTimer;
};

// The learn frame of inBinding's main parameter, then its overlay colour through the alpha of
// inShape scaled into inArea. True when the overlay is on but inShape has no visible pixel: the
// colour is left set on ioGraphics for the caller's own shape. False outside the learn modes, or
// without a bound parameter.
bool PaintLearnOverlayThroughImage(juce::Graphics& ioGraphics, DeclarativeUI::IViewControlled& ioBinding,
                                   const juce::Image& inShape, juce::Rectangle<float> inArea);

bool RegisterButtonControlledWidgets();
} // namespace Talvesk::JuceTalveskLib
