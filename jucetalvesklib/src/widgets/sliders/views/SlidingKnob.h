#pragma once
// The rotary view that draws only a track and a thumb: a short arc that slides along the ring
// with the value. Everything else (attributes, zones, hit test, primitives) is the vector knob's.
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"

namespace Talvesk::JuceTalveskLib
{
enum class ThumbPosition : int32_t
{
    Standard = 0,
    Centered = 1,
    Left = 2,
    Right = 3,
};

ThumbPosition ParseThumbPosition(const std::string& inText, const std::string& inComponent);

class SlidingKnob : public SoftKnob
{
public:
    SlidingKnob(const std::string& inName, const ISliderAttribute& inAttributes,
                UI::IParameterControllerGenerator* inGenerator,
                const std::vector<int32_t>& inParamIds);

    const UI::AttributesTable& GetAttributes() const override;
    void InitViewFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    std::string_view GetViewName() const override { return "slidingknob"; }

    // The thumb's start and length, in positions.
    float GetThumbStart() const;
    float GetThumbLength() const;

    // Defaults from the knob's attribute rows.
    float mThumbAngle{};
    ThumbPosition mThumbPosition{};
};
} // namespace Talvesk::JuceTalveskLib
