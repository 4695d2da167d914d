#pragma once
// The vector knob with bitmap layers: a tinted background image, a centre image (with a hover
// variant) placed in a rectangle that follows the component's height, and an image shown over
// the ring while the pointer is in the ring zone. Everything else is the vector knob's.
#include <string>

#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"

namespace Talvesk::JuceTalveskLib
{
class SoftImageKnob : public SoftKnob
{
public:
    using SoftKnob::SoftKnob;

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

    juce::Colour mBgImageColour{0x00FFFFFFu};
    juce::Colour mSpanHoverImageColour{0x00FFFFFFu};
    // After loading, in pixels at the reference height.
    float mCenterImageX = 0.0f;
    float mCenterImageY = 0.0f;
    float mCenterImageW = 0.0f;
    float mCenterImageH = 0.0f;
    // The rectangle was given as fractions of the component size.
    bool mCenterImageRelative = false;
};
} // namespace Talvesk::JuceTalveskLib
