#pragma once
// Small immediate-mode drawing steps the effect screens share: a flat rectangle, a quad with
// one colour per corner. Render thread only, with the screen's projection in force.
#include <juce_graphics/juce_graphics.h>

namespace Talvesk::JuceTalveskLib::OrvCommon
{
// The rectangle from (inX0, inY0) to (inX1, inY1) in the current colour.
void FillRectCurrent(float inX0, float inY0, float inX1, float inY1);
// A quad through four corners, each with its colour.
struct ColouredVertex
{
    float mX = 0.0f;
    float mY = 0.0f;
    juce::Colour mColour;
};
void DrawQuad(const ColouredVertex& inA, const ColouredVertex& inB, const ColouredVertex& inC,
              const ColouredVertex& inD);
// The colour with its alpha byte replaced.
juce::Colour WithAlphaByte(juce::Colour inColour, int inAlpha);
} // namespace Talvesk::JuceTalveskLib::OrvCommon
