/*
 * Two features that drive a second parameter from mouse events on the slider. Each looks up its
 * parameter's index by title when built and asks the slider for the id at each event, so a slot
 * bound to another parameter later is followed.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithNotifyOnMouseUp.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using SliderFeatureDetail::IndexOfTitle;
} // namespace

void WithNotifyOnMouseUp::InitFromXML(const rapidxml::xml_node<char>*, const std::string& inName,
                                      UI::SShared&, const UI::ParametersAttributes& inParams)
{
    mSecondaryIndex = IndexOfTitle(inParams, "secondary");
    // Throwing here means the event handler can rely on a valid index.
    if (mSecondaryIndex == -1)
        THROW_EXCEPTION("(" << inName << ") WithNotifyOnMouseUp requires a multiple-param with "
                                         "title \"secondary\" ");
}

// The release copies the final position and returns true; every other event returns false, the
// double click included.
bool WithNotifyOnMouseUp::HandleMouseEvent(int32_t inKind, const juce::MouseEvent&,
                                           int32_t& ioParamId)
{
    ISlider& slider = GetSlider();
    const int32_t secondary = slider.GetParamIdFromIdx(mSecondaryIndex);
    if (inKind == kSliderMouseUp)
    {
        // The gesture on the event's parameter is the slider's: it ends it after this.
        slider.ApplyValue(slider.GetPosition(ioParamId), secondary, slider.GetMappingFor(secondary),
                          false);
        return true;
    }
    if (inKind == kSliderMouseDoubleClick)
    {
        // The reset value belongs to the event's parameter, so without a controller for it nothing
        // is copied.
        if (slider.FindParamController(ioParamId) != nullptr)
            slider.ApplyValue(slider.GetParamDefaultValue(ioParamId), secondary,
                              slider.GetMappingFor(secondary), false);
    }
    return false;
}

void WithMouseDownParam::InitFromXML(const rapidxml::xml_node<char>*, const std::string& inName,
                                     UI::SShared&, const UI::ParametersAttributes& inParams)
{
    mMouseDownIndex = IndexOfTitle(inParams, "mouse-down-param");
    if (mMouseDownIndex == -1)
        THROW_EXCEPTION("(" << inName << ") WithMouseDownParam requires a multiple-param with "
                                         "title \"mouse-down-param\" ");
}

// Press and release write 1 and 0 and leave the event to go on, as the result is false throughout.
bool WithMouseDownParam::HandleMouseEvent(int32_t inKind, const juce::MouseEvent&, int32_t&)
{
    ISlider& slider = GetSlider();
    // With fewer than two parameters there is no second one to drive.
    if (slider.GetParamCount() < 2)
        return false;
    const int32_t id = slider.GetParamIdFromIdx(mMouseDownIndex);
    if (inKind == kSliderMouseDown)
        slider.ComputeAndApply(1.0f, id);
    else if (inKind == kSliderMouseUp)
        slider.ComputeAndApply(0.0f, id);
    return false;
}
} // namespace Talvesk::JuceTalveskLib
