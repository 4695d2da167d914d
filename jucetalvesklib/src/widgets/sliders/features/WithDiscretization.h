#pragma once
// Dragged values snap to evenly spaced steps of the main parameter's mapped range, optionally
// only while given modifier keys or buttons are held.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithDiscretization : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kDiscretization;

    WithDiscretization();

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    DraggedValue ComputeDraggedValue(float inBase, float inDelta, int32_t inParamId);

    int32_t mSteps;
    // Toolkit modifier flags; 0 snaps whatever is held.
    int32_t mModifierMask;
};
} // namespace Talvesk::JuceTalveskLib
