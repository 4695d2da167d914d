#pragma once
// Small readers and painters shared by the image widgets: frame counts taken from file names,
// plain decimal attribute values, one frame cut from a vertical film strip, and an image's shape
// filled with a colour (the learn, hover and tint passes over a widget's image).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <juce_graphics/juce_graphics.h>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SmartComponent;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
// The leading integer of the text after the last "_" of the file name without its extension
// (the whole name without "_"): "knob_128.png" gives 128; none when it starts with no digit.
std::optional<int32_t> FrameCountFromFileName(const std::string& inPath);
// Leading blanks skipped, an optional sign, then digits up to the first other character; 0 when
// nothing can be read; saturates at the int range.
int32_t LeadingDecimal(std::string_view inText);
// A whole base-10 integer (optional sign), nothing before or after; none otherwise or outside
// the int range.
std::optional<int32_t> WholeDecimal(std::string_view inText);
// Frame inIndex (1-based) of a strip of inCount frames stacked from top to bottom; the whole
// image with fewer than two frames; invalid when the image is or the index is out of range.
juce::Image StripFrame(const juce::Image& inStrip, int32_t inCount, int32_t inIndex);
// The image's alpha channel filled with inColour, scaled into inArea.
void DrawSilhouette(juce::Graphics& ioGraphics, const juce::Image& inImage,
                    juce::Rectangle<float> inArea, juce::Colour inColour);
// The current colour of ioGraphics through the alpha channel of inImage scaled into inArea;
// false, drawing nothing, when the image is missing or has no visible pixel: the caller then
// fills its own shape.
bool FillThroughVisibleImage(juce::Graphics& ioGraphics, const juce::Image& inImage,
                             juce::Rectangle<float> inArea);
// The component's hover overlay colour (its hover look's background, which makes it repaint on
// mouse activity) while the pointer is over it and it and its parent are enabled; else
// transparent.
juce::Colour ActiveHoverColour(DeclarativeUI::SmartComponent& ioComponent);
} // namespace Talvesk::JuceTalveskLib::Widgets
