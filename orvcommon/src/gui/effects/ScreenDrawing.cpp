/*
 * Sends flat and corner-coloured quads as immediate OpenGL calls and replaces a colour's alpha.
 */
#include "orvcommon/src/gui/effects/ScreenDrawing.h"

#include <algorithm>

#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
using namespace juce::gl;
// Sets no colour, so the caller must have set one.
void FillRectCurrent(float inX0, float inY0, float inX1, float inY1)
{
    glBegin(GL_QUADS);
    glVertex2f(inX0, inY0);
    glVertex2f(inX1, inY0);
    glVertex2f(inX1, inY1);
    glVertex2f(inX0, inY1);
    glEnd();
}

void DrawQuad(const ColouredVertex& inA, const ColouredVertex& inB, const ColouredVertex& inC,
              const ColouredVertex& inD)
{
    glBegin(GL_QUADS);
    for (const ColouredVertex* vertex : {&inA, &inB, &inC, &inD})
    {
        // The colour must precede its vertex, because glVertex2f takes the colour current at that
        // moment.
        Widgets::SetGLColour(vertex->mColour);
        glVertex2f(vertex->mX, vertex->mY);
    }
    glEnd();
}

juce::Colour WithAlphaByte(juce::Colour inColour, int inAlpha)
{
    // Clamping comes before the narrowing cast; otherwise 256 would wrap to 0.
    return inColour.withAlpha(static_cast<juce::uint8>(std::clamp(inAlpha, 0, 255)));
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
