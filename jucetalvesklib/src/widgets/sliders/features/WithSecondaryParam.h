#pragma once
// A second parameter on the same slider, titled "secondary" in its parameter list: Shift or the
// right button sends a gesture to it, and it can be drawn as a marker and listed in the tooltip.
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithSecondaryParam : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kSecondaryParam;

    WithSecondaryParam();

    static void AddAttributes(UI::AttributesTable& ioTable);
    // Throws CException when no parameter is titled "secondary".
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    void Draw(juce::Graphics& ioGraphics);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);
    float GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId);
    void AddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos);
    void OnParamChanged(int32_t inParamId);

    int32_t GetSecondaryParamId() const;
    bool IsRedirecting() const { return mRedirecting; }

    juce::Colour mSecondaryColour;
    bool mShowBothParams;
    bool mHideSecondaryTooltip;

private:
    int32_t mSecondaryIndex = 0;
    bool mRedirecting = false;
    float mLastSecondaryPosition = -1.0f;
};
} // namespace Talvesk::JuceTalveskLib
