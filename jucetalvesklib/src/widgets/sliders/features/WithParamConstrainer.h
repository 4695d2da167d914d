#pragma once
// Keeps the dragged value between the parameters titled "constrain-lower" and
// "constrain-upper" of the same slider, each with a margin.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithParamConstrainer : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kParamConstrainer;

    static void AddAttributes(UI::AttributesTable& ioTable);
    // Throws CException when neither constraining parameter is listed.
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    void OnParamChanged(int32_t inParamId);
    DraggedValue ComputeDraggedValue(float inBase, float inDelta, int32_t inParamId);

    float mUpperMargin = 0.0f;
    float mLowerMargin = 0.0f;
    float mUpperBound = 1.0f;
    float mLowerBound = 0.0f;

private:
    int32_t IdAt(int32_t inIndex) const;

    int32_t mUpperIndex = -1;
    int32_t mLowerIndex = -1;
};
} // namespace Talvesk::JuceTalveskLib
