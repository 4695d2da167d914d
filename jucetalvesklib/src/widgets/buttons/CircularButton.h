#pragma once
// A push button that steps a discrete parameter a fixed number of values per click, wrapping
// around or stopping at the ends, and passing over values marked as skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
class CircularButton : public Button, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException when every value but none would be skipped.
    CircularButton(const std::string& inName,
                   DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId,
                   int32_t inStep, bool inWrap, std::unordered_set<int32_t> inSkipped);

    // The widget factory's creator for "circularbutton".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    // The state image, then the learn overlay of the parameter, also while disabled.
    void Draw(juce::Graphics& ioGraphics) override;
    // A stepper: what it shows does not depend on the value it steps.
    void UpdateViewFromModel(int32_t) override {}
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;

    // One step of the bound parameter.
    void AdvanceValue();
    const std::unordered_set<int32_t>& GetSkipped() const { return mSkipped; }

private:
    bool IgnoresPress() const;

    int32_t mStep;
    bool mWrap;
    bool mPressTaken = false;
    std::unordered_set<int32_t> mSkipped;
};

bool RegisterCircularButtonWidgets();
} // namespace Talvesk::JuceTalveskLib
