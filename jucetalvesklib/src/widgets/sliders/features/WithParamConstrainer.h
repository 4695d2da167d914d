#pragma once
// Keeps the dragged value between two other parameters of the slider (titled "constrain-upper"
// and "constrain-lower"), each with a margin.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithParamConstrainer : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kParamConstrainer;

    WithParamConstrainer();

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    void OnParamChanged(int32_t inParamId);
    DraggedValue ComputeDraggedValue(float inBase, float inDelta, int32_t inParamId);

    float mUpperMargin;
    float mLowerMargin;
    int32_t mUpperIndex = -1;
    int32_t mLowerIndex = -1;
    float mUpperBound = 1.0f;
    float mLowerBound = 0.0f;

private:
    bool IsParamAt(int32_t inIndex, int32_t inParamId) const;
};
} // namespace Talvesk::JuceTalveskLib
