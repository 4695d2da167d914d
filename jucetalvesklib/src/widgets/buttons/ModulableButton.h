#pragma once
// An on/off button that is also a modulation destination. Parameters: the on/off value, the
// modulation amount (on/off) and optionally a four-state feedback telling whether a modulation
// source sets the value. While the modulation manager shows a source, clicks toggle the amount
// instead of the value and a set amount is drawn in the modulation colour; otherwise it is a
// parameter-bound button that is disabled, with its assigned images, while the feedback says a
// source controls it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/ModulationManagerDest.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"

namespace Talvesk::JuceTalveskLib
{
class ModulableButton : public ButtonControlled, public ModulationManagerDest
{
public:
    // Feedback states, as the feedback parameter's item index gives them.
    static constexpr int32_t kFeedbackOff = 0;
    static constexpr int32_t kFeedbackAssignedOff = 1;
    static constexpr int32_t kFeedbackAssignedOn = 2;
    static constexpr int32_t kFeedbackOn = 3;

    // Throws CException for fewer than two parameters, an amount that is not on/off, or a
    // feedback parameter without four values.
    ModulableButton(const std::string& inName, bool inToggle,
                    DeclarativeUI::IParameterControllerGenerator* inGenerator,
                    const std::vector<int32_t>& inParamIds, IClock& inClock = IClock::System());
    ~ModulableButton() override;

    // The widget factory's creator for "modulable-button".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // ModulationManagerDest.
    int32_t GetModAmountParamIndex() const override { return 1; }
    int32_t GetModActivatedParamIndex() const override { return -1; }
    int32_t GetAssignedParamIndex() const override { return -1; }
    void SetDestinationIndex(int32_t) override {}
    float GetNeutralAmount() const override { return 0.0f; }
    void SetModulationEnabled(bool inEnabled) override;

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    juce::Image GetImageForState(bool inState) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void GetParamDisplayInfos(std::vector<DeclarativeUI::ParamDisplayInfo>& outInfos) override;

    // Sets the amount to 0 when it is above 0, else to 1.
    void ToggleModulationAmount();

    bool IsModulationShown() const { return mModulationShown; }
    bool HasFeedback() const { return mHasFeedback; }
    int32_t GetFeedbackState() const { return mFeedbackState; }
    juce::Colour GetModulationColour() const { return mModulationColour; }
    void SetModulationColour(juce::Colour inColour) { mModulationColour = inColour; }

private:
    bool IgnoresMouse() const;
    float AmountValue() const;
    int32_t AmountParamId() const;
    int32_t FeedbackParamId() const;
    void UpdateEnabled();
    void EmitHasModulation(int inValue);

    bool mClickTaken = false;
    bool mModulationShown = false;
    bool mHasFeedback = false;
    juce::Colour mModulationColour{0xFFE88723u};
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mHasModulation;
    int32_t mFeedbackState = kFeedbackOff;
    // The press went to the plain button handling; its release goes there too.
    bool mPressAsButton = false;
};

bool RegisterModulableButtonWidgets();
} // namespace Talvesk::JuceTalveskLib
