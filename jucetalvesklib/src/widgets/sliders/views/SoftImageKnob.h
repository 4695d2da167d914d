#pragma once
// The vector knob with bitmap layers: a tinted background image, a centre image (with a hover
// variant) placed in a rectangle that follows the component's height, and an image shown over
// the ring while the pointer is in the ring zone. Everything else is the vector knob's.
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"

namespace Talvesk::JuceTalveskLib
{
class SoftImageKnob : public SoftKnob
{
public:
    SoftImageKnob(const std::string& inName, const ISliderAttribute& inAttributes,
                  UI::IParameterControllerGenerator* inGenerator,
                  const std::vector<int32_t>& inParamIds);

    const UI::AttributesTable& GetAttributes() const override;
    void InitViewFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void UpdateAfterChildrenLoading() override;
    using SoftKnob::CreateSlot;
    bool CreateSlot(const std::string& inName) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void DrawBackground(juce::Graphics& ioGraphics) override;
    void DrawCenter(juce::Graphics& ioGraphics, bool inHighlighted, bool inEnabled) override;
    std::string_view GetViewName() const override { return "softimageknob"; }

    // Where the centre image is drawn at the current height.
    juce::Rectangle<float> GetCenterImageTarget() const;

    // Defaults in the knob's rows.
    juce::Colour mBgImageColour;
    juce::Colour mSpanHoverImageColour;
    // After loading, in pixels at the reference height.
    float mCenterImageX;
    float mCenterImageY;
    float mCenterImageW;
    float mCenterImageH;
    // The rectangle was given as fractions of the component size.
    bool mCenterImageRelative;
};
} // namespace Talvesk::JuceTalveskLib
