#pragma once
// The velocities of a float-parameter sequence: one child slider per note slot shows and edits
// the slot's velocity, shown, coloured and sized from the slot's pitch, length and step state.
// A click selects a slider; dragging one of several selected sliders moves the others by the
// same pointer distance from their own value markers.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/widgets/rolls/PianoRollWithFloatParams.h"

namespace Talvesk::JuceTalveskLib
{
class ISlider;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
using JuceTalveskLib::ISlider;

class VelocityRollWithFloatParams : public PianoRoll, public UI::ISmartComponentListener
{
public:
    static constexpr int32_t kPitches = 128;

    // Throws CException for a missing mandatory role or a grid without steps or slots.
    VelocityRollWithFloatParams(const std::string& inName, UI::ParamRoleDescription&& inDescription, int32_t inSteps,
                                int32_t inSlots, bool inEdit, const FloatRollIndexTable& inTable);
    ~VelocityRollWithFloatParams() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // Finds the sliders "<name>_Slider_S<k>_I<j>" below the roll. Throws "Missing sliders".
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void WriteToModel() override;
    juce::Colour GetNoteColour(float inValue) const override;
    void UpdateViewFromModel(int32_t inParamId) override;

    void onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseDown(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseUp(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnDeleted(UI::SmartComponent& inComponent) override;

    // Shows, colours and sizes slider inIndex (step inIndex / n, slot inIndex % n) from its slot.
    // Throws CException when the slider has no "fader-color".
    void UpdateSlider(int32_t inIndex);
    void SelectSlider(int32_t inStep, int32_t inSlot);
    void ClearSliderSelection();

    const std::vector<std::pair<int32_t, int32_t>>& GetSelectedSliders() const { return mSelected; }
    ISlider* GetSlider(int32_t inIndex) const;

protected:
    bool AcceptsGridSlots() const override { return false; }

private:
    int32_t SliderIndex(const UI::SmartComponent& inComponent) const;
    // Replays one pointer event of the slider under the pointer on every other selected slider.
    void Replay(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent, int inKind);

    int32_t mSlots = 0;
    FloatRollIndexTable mTable;
    FloatSlotReader mReader;
    std::vector<ISlider*> mSliders;
    std::vector<std::pair<int32_t, int32_t>> mSelected;
    std::vector<juce::Point<float>> mOrigins;
    bool mReplaying = false;
    UI::Signal<void(int, int)> mCurrentNoteChanged;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
