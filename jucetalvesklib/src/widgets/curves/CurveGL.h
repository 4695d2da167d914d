#pragma once
// The least of the shader-drawn curve helper the curve editors need: a polyline handed to the
// current curve shader in chunks of at most 64 segments, one quad per chunk. Call on the
// render thread with the context current and the shader program in use.
#include <cstdint>
#include <functional>

#include <juce_graphics/juce_graphics.h>

namespace Talvesk::JuceTalveskLib::Widgets
{
// inVertices: inPairCount (x, y) pairs followed by at least 128 readable floats. Per chunk the
// uniforms "segments" (128 floats from the chunk's first pair), "nb_segments", "width" (the
// chunk's x span plus inMargin), "total_width", "offset_x", "height" and "iter" are set, then
// inUniforms (with the program), then a quad over the chunk's x range and the full height.
void DrawCurveChunks(const float* inVertices, int inPairCount, int inMargin, juce::Rectangle<float> inBounds,
                     const std::function<void(uint32_t)>& inUniforms, uint32_t inProgram);
} // namespace Talvesk::JuceTalveskLib::Widgets
