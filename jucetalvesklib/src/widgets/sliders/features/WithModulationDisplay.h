#pragma once
// Makes a slider a modulation destination: while the selected source may modulate it, the
// amount is drawn as a span from the slider's position, a plain drag edits the amount (a
// modifier keeps the base value reachable), the amount sticks at zero and where the modulated
// range meets the ends of the travel, and the tooltip lists it. Everything of the feedback
// display stays available.
#include <memory>
#include <optional>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/ModulationManagerDest.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithFeedback.h"

namespace Talvesk::JuceTalveskLib
{
class WithModulationDisplay : public WithFeedback, public ModulationManagerDest
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kModulationDisplay;

    WithModulationDisplay();
    ~WithModulationDisplay() override;

    static void AddAttributes(UI::AttributesTable& ioTable);
    // Throws CException when no parameter is titled "mod-amount", or what the feedback throws.
    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);
    void Draw(juce::Graphics& ioGraphics);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);
    float GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId);
    DraggedValue ComputeDraggedValue(float inBase, float inDelta, int32_t inParamId);
    void AddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos);
    void OnParamChanged(int32_t inParamId);

    // Where the amount span starts: the main parameter's position.
    virtual float GetModulationOrigin();
    virtual float TransformModulationExtent(float inExtent);

    int32_t GetModAmountParamIndex() const override { return mAmountIndex; }
    int32_t GetModActivatedParamIndex() const override { return mActivatedIndex; }
    int32_t GetAssignedParamIndex() const override { return mAssignedIndex; }
    void SetDestinationIndex(int32_t inIndex) override;
    float GetNeutralAmount() const override { return 0.5f; }
    void SetModulationEnabled(bool inEnabled) override;

    void SetAmountPolarity(bool inBipolar);
    // Shows one route picked outside the manager (a hovered knob of the source editor): binds the
    // amount slot (and the on/off slot when the slider has one and an id is given), takes the
    // route's colour and polarity and turns the display on.
    void ShowModulation(int32_t inAmountId, std::optional<int32_t> inActivatedId, juce::Colour inColour,
                        bool inBipolar);
    bool IsModulationEnabled() const { return mModulationEnabled; }
    int32_t AmountParamId() const;
    // The amount text as shown: with "mod-reverse" the sign is turned.
    static std::string ReverseAmountText(const std::string& inText);

    juce::Colour mModColour;
    juce::Colour mModInactiveColour;
    juce::Colour mModNoAmountColour;
    juce::Colour mModHoverColour;
    int32_t mAmountClick;
    int32_t mBaseClick;
    bool mModReverse;
    bool mShowEmptyAmount;
    bool mUseDestIndexAsFeedbackOffset;
    float mRangeMultiplier;
    float mDeadZone;
    bool mAssignAlwaysOn;
    // Read from the element only, and only with "hide-slider-if-not-assigned".
    bool mShowSliderWhenAssigning;

private:
    int32_t ActivatedParamId() const;
    float SignedAmount() const;
    bool IsActivated() const;
    void EmitHasModulation(bool inOn);

    int32_t mAmountIndex = 0;
    int32_t mActivatedIndex = -1;
    bool mModulationEnabled = false;
    bool mAmountBipolar = false;
    std::unique_ptr<UI::Signal<void(int)>> mHasModulation;
    float mLastAmountPosition = 0.5f;
    bool mLastActivated = false;
};
} // namespace Talvesk::JuceTalveskLib
