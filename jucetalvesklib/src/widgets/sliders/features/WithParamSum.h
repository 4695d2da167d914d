#pragma once
// Keeps three parameters of the slider consistent: result = base + offset. An offset change
// recomputes the result; a base or result change recomputes the offset.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
enum class SumOffsetType : int32_t
{
    Positive = 0,
    Negative = 1,
    Bipolar = 2,
};

class WithParamSum : public SliderFeature
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr uint32_t kSliderHooks = SliderHookRows::kParamSum;

    // Throws CException without "sum-base" or "sum-offset", or for an unknown offset type.
    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);
    void OnParamChanged(int32_t inParamId);
    float GetBaseValue() const;

    SumOffsetType mOffsetType = SumOffsetType::Bipolar;
    bool mMappedValues = false;

private:
    void Apply(float inPosition, int32_t inParamId, bool& ioGuard);

    int32_t mBaseIndex = -1;
    int32_t mOffsetIndex = -1;
    int32_t mResultIndex = 0;
    bool mUpdatingResult = false;
    bool mUpdatingOffset = false;
};
} // namespace Talvesk::JuceTalveskLib
