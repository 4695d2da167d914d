/*
 * Draws a curve as side-by-side rectangles of up to 64 segments and leaves the line itself to the
 * shader, which gets each chunk's vertices and measures as uniforms. The OpenGL context must be
 * current and inProgram in use, since glUniform calls act on the active program.
 */
#include "jucetalvesklib/src/widgets/curves/CurveGL.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>

namespace Talvesk::JuceTalveskLib::Widgets
{
void DrawCurveChunks(const float* inVertices, int inPairCount, int inMargin, juce::Rectangle<float> inBounds,
                     const std::function<void(uint32_t)>& inUniforms, uint32_t inProgram)
{
    using namespace juce::gl;
    if (inVertices == nullptr || inPairCount < 2)
        return;
    constexpr int kChunk = 64;
    const auto program = static_cast<GLuint>(inProgram);
    const auto location = [program](const char* inName) { return glGetUniformLocation(program, inName); };
    const float height = inBounds.getHeight();
    const float margin = static_cast<float>(inMargin);
    int iteration = 0;
    for (int first = 0; first < inPairCount - 1; first += kChunk, ++iteration)
    {
        // Neighbouring chunks share a point, so the curve has no gap: 130 pairs make 129 segments,
        // drawn as 64, 64 and 1, starting at pairs 0, 64 and 128.
        const int segments = std::min(kChunk, inPairCount - 1 - first);
        const float* chunk = inVertices + static_cast<ptrdiff_t>(first) * 2;
        const float x0 = chunk[0];
        const float x1 = chunk[segments * 2];
        const bool last = first + segments >= inPairCount - 1;
        // Only the last rectangle is widened by the margin; widening the others would make them
        // overlap.
        const float right = x1 + (last ? margin : 0.0f);
        glUniform1fv(location("segments"), 2 * kChunk, chunk);
        glUniform1i(location("nb_segments"), segments);
        glUniform1f(location("width"), right - x0);
        glUniform1f(location("total_width"), inBounds.getWidth());
        glUniform1f(location("offset_x"), x0);
        glUniform1f(location("height"), height);
        glUniform1i(location("iter"), iteration);
        // Called for each chunk after the built-in uniforms, so the callback can override them.
        if (inUniforms)
            inUniforms(inProgram);
        // The shader reads the corner from its "position" attribute; attribute 0 is the vertex
        // itself, any other location is set before each vertex.
        const GLint position = glGetAttribLocation(program, "position");
        const auto corner = [position](float inX, float inY)
        {
            if (position > 0)
                glVertexAttrib2f(static_cast<GLuint>(position), inX, inY);
            glVertex2f(inX, inY);
        };
        // Quads and glBegin need a compatibility context; a core profile has neither.
        glBegin(GL_QUADS);
        corner(x0, 0.0f);
        corner(x0, height);
        corner(right, height);
        corner(right, 0.0f);
        glEnd();
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
