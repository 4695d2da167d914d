#pragma once
// Small readers shared by the image-strip widgets: frame counts taken from file names, plain
// decimal attribute values and one frame cut from a vertical film strip.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <juce_graphics/juce_graphics.h>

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
} // namespace Talvesk::JuceTalveskLib::Widgets
