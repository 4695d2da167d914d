#pragma once
// Dragged values snap to evenly spaced steps of the main parameter's mapped range, optionally
// only while given modifier keys or buttons are held.
#include <functional>

#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithDiscretization : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kDiscretization;

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    DraggedValue ComputeDraggedValue(float inBase, float inDelta);
    // The modifier keys and buttons held; the toolkit's current ones by default.
    void SetModifierSource(std::function<int32_t()> inSource) { mModifiers = std::move(inSource); }

    int32_t mSteps = -1;
    int32_t mModifierMask = 0;

private:
    std::function<int32_t()> mModifiers = []
    { return juce::ModifierKeys::getCurrentModifiers().getRawFlags(); };
};
} // namespace Talvesk::JuceTalveskLib
