/*
 * Finds the base, offset and result parameters by title at load time, then solves the sum for the
 * one that must follow when another changes. The arithmetic runs on normalized positions or, with
 * mapped values, on the numbers the controllers' value mappings give. A guard flag is up while a
 * computed value is written, so that write cannot start a computation in the other direction.
 * InitFromXML has to run first, since the base and offset indices start at -1.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithParamSum.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
void WithParamSum::InitFromXML(const Node* inNode, const std::string& inName,
                               UI::SShared& ioShared, const UI::ParametersAttributes& inParams)
{
    const auto find = [&inParams](const char* inTitle)
    {
        const auto found = std::find(inParams.mTitles.begin(), inParams.mTitles.end(), inTitle);
        return found == inParams.mTitles.end()
                   ? -1
                   : static_cast<int32_t>(found - inParams.mTitles.begin());
    };
    mBaseIndex = find("sum-base");
    mOffsetIndex = find("sum-offset");
    // Without a "sum-result" title the result falls back to index 0, the slider's first parameter.
    // Base and offset have no such fallback.
    mResultIndex = std::max(find("sum-result"), 0);
    if (mBaseIndex == -1 || mOffsetIndex == -1)
        THROW_EXCEPTION("(" << inName << ") WithParamSum misses multiple-param with title "
                            << "\"sum-base\" or \"sum-offset\"");
    const UI::RowSource xml(inNode, ioShared);
    xml.Read("sum-mapped-values", mMappedValues);
    std::string type;
    xml.Read("sum-offset-type", type);
    // The type matters only for unmapped values: mapped ones get their sign and range from the
    // offset's own value mapping.
    if (type == "positive")
        mOffsetType = SumOffsetType::Positive;
    else if (type == "negative")
        mOffsetType = SumOffsetType::Negative;
    else if (type == "bipolar" || type.empty())
        mOffsetType = SumOffsetType::Bipolar;
    else
        THROW_EXCEPTION("(" << inName << ") WithParamSum invalid offset type " << type);
}

float WithParamSum::GetBaseValue() const
{
    const ISlider& slider = GetSlider();
    const int32_t base = slider.GetParamIdFromIdx(mBaseIndex);
    const float position = slider.GetPosition(base);
    if (!mMappedValues)
        return position;
    // With no controller there is no mapping to ask, so the plain position is used.
    const UI::IParameterController* controller = slider.FindParamController(base);
    return controller != nullptr ? controller->GetValueMapping().ToValue(position) : position;
}

void WithParamSum::Apply(float inPosition, int32_t inParamId, bool& ioGuard)
{
    ISlider& slider = GetSlider();
    // The guard spans just the ApplyValue call: a change notice raised inside it makes
    // OnParamChanged return at once. The clamp makes sums saturate, so base 0.75 plus offset 0.5
    // stores 1, not 1.25.
    ioGuard = true;
    slider.ApplyValue(std::clamp(inPosition, 0.0f, 1.0f), inParamId,
                      slider.GetMappingFor(inParamId), false);
    ioGuard = false;
}

void WithParamSum::OnParamChanged(int32_t inParamId)
{
    if (mUpdatingResult || mUpdatingOffset)
        return;
    ISlider& slider = GetSlider();
    const int32_t base = slider.GetParamIdFromIdx(mBaseIndex);
    const int32_t offset = slider.GetParamIdFromIdx(mOffsetIndex);
    const int32_t result = slider.GetParamIdFromIdx(mResultIndex);
    const UI::IParameterController* offsetController = slider.FindParamController(offset);
    const UI::IParameterController* resultController = slider.FindParamController(result);
    if (offsetController == nullptr || resultController == nullptr)
        return;
    if (inParamId == offset)
    {
        const float b = GetBaseValue();
        float o = slider.GetPosition(offset);
        // Turns the offset's position into a signed amount. Bipolar has its zero in the middle, so
        // 0.75 becomes 0.5 and 0.25 becomes -0.5; negative turns 0.3 into -0.3; positive is used
        // as it is.
        if (mMappedValues)
            o = offsetController->GetValueMapping().ToValue(o);
        else if (mOffsetType == SumOffsetType::Negative)
            o = -o;
        else if (mOffsetType == SumOffsetType::Bipolar)
            o = 2.0f * o - 1.0f;
        float r = b + o;
        if (mMappedValues)
            r = resultController->GetValueMapping().ToNormalized(r);
        if (r != slider.GetPosition(result))
            Apply(r, result, mUpdatingResult);
        return;
    }
    // While the controller core is busy (a slot's view is being built) the base and result
    // arrive in any order: deriving the offset from them then would overwrite a stored value.
    const UI::IParameterController* mainController =
        slider.FindParamController(slider.GetMainParamId());
    if (mainController != nullptr && mainController->IsControllerBusy())
        return;
    if (inParamId != base && inParamId != result)
        return;
    const float b = GetBaseValue();
    float r = slider.GetPosition(result);
    if (mMappedValues)
        r = resultController->GetValueMapping().ToValue(r);
    const float d = r - b;
    // Undoes the conversion of the offset branch. Bipolar with base 0.5 and result 0.75 gives d =
    // 0.25 and position 0.625, which converts back to 2 * 0.625 - 1 = 0.25. For the positive type
    // a result below the base gives a negative offset, which Apply stores as 0.
    float o = d;
    if (mMappedValues)
        o = offsetController->GetValueMapping().ToNormalized(d);
    else if (mOffsetType == SumOffsetType::Bipolar)
        o = (d + 1.0f) / 2.0f;
    else if (mOffsetType == SumOffsetType::Negative)
        // The inverse of r = b - o, so the two directions agree.
        o = -d;
    if (o != slider.GetPosition(offset))
        Apply(o, offset, mUpdatingOffset);
}
} // namespace Talvesk::JuceTalveskLib
