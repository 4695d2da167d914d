/*
 * Draws the shapes, clips, shader curves and glow of the OpenGL displays with immediate-mode calls
 * and client-side arrays. Most routines take geometry from GLGeometry, set a colour and issue the
 * vertices, so they need a current context and use whatever matrix and blending the caller has
 * set. DrawClippedToShape and RenderIntoFrameBuffer wrap a callback, preparing state before it and
 * putting state back after it. DrawWithGlow builds on the latter, sending the drawing through two
 * buffers that GlowBuffers keeps from one frame to the next.
 */
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
using namespace juce::gl;

namespace
{
constexpr const char* kCategory = "gui";
constexpr int kMaxErrorsPerCheck = 64;

void Vertex(juce::Point<float> inPoint)
{
    glVertex2f(inPoint.x, inPoint.y);
}

// The location is looked up in inProgram, but glUniform writes to the program in use, so the two
// must be the same. A name the program does not have gives -1 and is skipped.
void SetUniform(GLProgram inProgram, const char* inName, float inValue)
{
    const GLint location = glGetUniformLocation(inProgram, inName);
    if (location >= 0)
        glUniform1f(location, inValue);
}

// Integers and sampler units need glUniform1i; the float call is an error for them. The argument's
// type picks the overload, which is why callers cast their counts to int.
void SetUniform(GLProgram inProgram, const char* inName, int inValue)
{
    const GLint location = glGetUniformLocation(inProgram, inName);
    if (location >= 0)
        glUniform1i(location, inValue);
}

GLProgram CurrentProgram()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return static_cast<GLProgram>(std::max(program, 0));
}

// A quad over (x0, y0)-(x1, y1) with texture (0, 0) at (x0, y0) and (1, 1) at (x1, y1).
void TexturedQuad(float inX0, float inY0, float inX1, float inY1)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(inX0, inY0);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(inX0, inY1);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(inX1, inY1);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(inX1, inY0);
    glEnd();
}

// An existing buffer is kept whatever its size, so the caller has to release it first when the
// size changes.
bool MakeGlowBuffer(std::unique_ptr<juce::OpenGLFrameBuffer>& ioBuffer, juce::OpenGLContext& inContext,
                    int inWidth, int inHeight)
{
    if (ioBuffer != nullptr)
        return true;
    ioBuffer = std::make_unique<juce::OpenGLFrameBuffer>();
    return ioBuffer->initialise(inContext, inWidth, inHeight);
}
} // namespace

void SetGLColour(juce::Colour inColour)
{
    glColor4f(static_cast<float>(inColour.getRed()) / 255.0f,
              static_cast<float>(inColour.getGreen()) / 255.0f,
              static_cast<float>(inColour.getBlue()) / 255.0f,
              static_cast<float>(inColour.getAlpha()) / 255.0f);
}

void DrawTriangleStrip(const VertexArray& inStrip, juce::Colour inColour)
{
    if (inStrip.size() < 4)
        return;
    SetGLColour(inColour);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The pointer refers to client memory, so the array must outlive the draw call and no buffer
    // may be bound to GL_ARRAY_BUFFER, or the address would be read as an offset.
    glVertexPointer(2, GL_FLOAT, 0, inStrip.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(inStrip.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

juce::Colour WithFloatAlpha(juce::Colour inColour, float inAlpha)
{
    // std::clamp lets NaN through and lround has no defined result for it, so NaN becomes
    // transparent. An alpha of 0.5 gives 127.5, which rounds to 128.
    const float alpha = std::isnan(inAlpha) ? 0.0f : std::clamp(inAlpha, 0.0f, 1.0f);
    return inColour.withAlpha(static_cast<juce::uint8>(std::lround(255.0f * alpha)));
}

void DrawGradientRing(int inSegments, juce::Point<float> inCentre, float inRadiusA,
                      juce::Colour inColourA, float inRadiusB, juce::Colour inColourB,
                      float inStart, float inEnd)
{
    Polyline arcA;
    Polyline arcB;
    AppendArcPoints(arcA, inCentre, inRadiusA, inSegments, inStart, inEnd);
    AppendArcPoints(arcB, inCentre, inRadiusB, inSegments, inStart, inEnd);
    // Both arcs are built from the same segments and angles, so they hold the same number of
    // points and one check covers both. An empty range or fewer than one segment draws nothing.
    if (arcA.size() < 2)
        return;
    glBegin(GL_QUADS);
    for (size_t i = 0; i + 1 < arcA.size(); ++i)
    {
        // The corners go round the quad, out along arc A and back along arc B. Taking arc B in the
        // same order as arc A would cross the quad's sides.
        SetGLColour(inColourA);
        Vertex(arcA[i]);
        Vertex(arcA[i + 1]);
        SetGLColour(inColourB);
        Vertex(arcB[i + 1]);
        Vertex(arcB[i]);
    }
    glEnd();
}

void DrawPolylineFeather(const Polyline& inPoints, juce::Colour inColourA, juce::Colour inColourB)
{
    VertexArray strip;
    BuildPolylineFeather(inPoints, strip);
    if (strip.empty())
        return;
    glBegin(GL_QUAD_STRIP);
    // Four floats per point: the point itself in colour A, then its shifted copy in colour B, so
    // the band fades across its width.
    for (size_t i = 0; i + 3 < strip.size(); i += 4)
    {
        SetGLColour(inColourA);
        glVertex2f(strip[i], strip[i + 1]);
        SetGLColour(inColourB);
        glVertex2f(strip[i + 2], strip[i + 3]);
    }
    glEnd();
}

namespace
{
void DrawArray(const VertexArray& inVertices, GLenum inMode)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, inVertices.data());
    glDrawArrays(inMode, 0, static_cast<GLsizei>(inVertices.size() / 2u));
    glDisableClientState(GL_VERTEX_ARRAY);
}
} // namespace

void DrawEllipseRing(juce::Point<float> inCentre, float inRadiusX, float inRadiusY,
                     juce::Colour inColour, float inThickness)
{
    VertexArray strip;
    BuildEllipseRing(inCentre, inRadiusX, inRadiusY, inThickness, strip);
    SetGLColour(inColour);
    DrawArray(strip, GL_QUAD_STRIP);
}

void FillEllipse(juce::Point<float> inCentre, float inRadiusX, float inRadiusY, juce::Colour inColour)
{
    VertexArray fan;
    BuildEllipseFan(inCentre, inRadiusX, inRadiusY, fan);
    SetGLColour(inColour);
    DrawArray(fan, GL_TRIANGLE_FAN);
}

void FillRectangleGL(juce::Rectangle<float> inArea, juce::Colour inColour)
{
    const VertexArray corners{inArea.getX(),     inArea.getY(),      inArea.getRight(),
                              inArea.getY(),     inArea.getRight(),  inArea.getBottom(),
                              inArea.getX(),     inArea.getBottom()};
    SetGLColour(inColour);
    DrawArray(corners, GL_QUADS);
}

// Works in two passes: the shape is drawn into the stencil only, then inDraw paints where the
// stencil is set. An empty shape returns before inDraw is called. inDraw must not call this
// function itself, since the inner call clears the stencil and switches the test off for the rest
// of the outer drawing.
void DrawClippedToShape(const float* inVertices, int32_t inCount, int32_t inStrideBytes,
                        std::function<void()> inDraw, GLenum inMode)
{
    if (inVertices == nullptr || inCount <= 0)
        return;
    glEnable(GL_STENCIL_TEST);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // GL_NEVER fails every fragment, so the first stencil operation runs for each of them and no
    // colour is written.
    glStencilFunc(GL_NEVER, 0, 1);
    // Each covering flips the bit: odd coverage leaves 1 (even-odd rule).
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, inStrideBytes, inVertices);
    // Even-odd counting is what lets a triangle fan describe a concave outline: the parts of the
    // fan outside the shape are covered twice and flip back to 0.
    glDrawArrays(inMode, 0, inCount);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // GL_INVERT flips all the stencil bits, for example 0 to 255 in an 8-bit buffer, so the mask
    // of 1 compares only the lowest.
    glStencilFunc(GL_EQUAL, 1, 1);
    // A painted pixel drops out of the clip: overlapping parts of the drawing blend once.
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    {
        const std::function<void()> draw = std::move(inDraw);
        if (draw)
            draw();
    }
    glDisable(GL_STENCIL_TEST);
    // Leaves no marks behind for later drawing that uses the stencil.
    glClear(GL_STENCIL_BUFFER_BIT);
}

void DrawClippedToPolygon(const VertexArray& inPolygon, std::function<void()> inDraw)
{
    if (inPolygon.size() < 2)
        return;
    DrawClippedToShape(inPolygon.data(), static_cast<int32_t>(inPolygon.size() / 2u), 0,
                       std::move(inDraw), GL_TRIANGLE_FAN);
}

void DrawCurveWithShader(const Polyline& inPoints, int32_t inCount, int32_t inMargin,
                         juce::Rectangle<float> inArea, std::function<void(GLProgram)> inUniforms,
                         GLProgram inProgram)
{
    VertexArray xy;
    PointsToFloatArray(inPoints, xy);
    // A count beyond the polyline would read past the array, and a negative one becomes 0, which
    // plans no chunks.
    const int32_t count = std::clamp(inCount, 0, static_cast<int32_t>(inPoints.size()));
    DrawCurveWithShader(xy.data(), count, inMargin, inArea, std::move(inUniforms), inProgram);
}

// inProgram must already be in use: it is not bound here, and both the uniforms and the quads go
// to the current program. inXY must hold at least inCount pairs.
void DrawCurveWithShader(const float* inXY, int32_t inCount, int32_t inMargin,
                         juce::Rectangle<float> inArea, std::function<void(GLProgram)> inUniforms,
                         GLProgram inProgram)
{
    const std::function<void(GLProgram)> uniforms = std::move(inUniforms);
    // Without a program the quads would be filled flat: a shader that did not build draws
    // nothing (its failure is logged by the render context).
    if (inProgram == 0)
        return;
    const float height = inArea.getHeight();
    for (const CurveChunk& chunk : PlanCurveChunks(inXY, inCount, inMargin))
    {
        // Zeroed afresh for each chunk, because all 64 pairs are uploaded every time; a shorter
        // chunk would otherwise carry points of the one before. nb_segments gives the number that
        // count.
        std::array<float, 2 * kCurveChunkPoints> segments{};
        std::copy(inXY + 2 * chunk.mStart, inXY + 2 * (chunk.mStart + chunk.mCount),
                  segments.begin());
        const GLint location = glGetUniformLocation(inProgram, "segments");
        if (location >= 0)
            glUniform2fv(location, kCurveChunkPoints, segments.data());
        SetUniform(inProgram, "nb_segments", static_cast<int>(chunk.mCount));
        // The texture coordinate runs from 0 to 1 over each quad, not over the curve, so width and
        // offset_x are needed to get back to a curve position. In a quad from 59 to 103, halfway
        // across is 59 + 0.5 * 44 = 81.
        SetUniform(inProgram, "width", chunk.mRight - chunk.mLeft);
        SetUniform(inProgram, "total_width", inArea.getWidth());
        SetUniform(inProgram, "offset_x", chunk.mLeft);
        SetUniform(inProgram, "height", height);
        SetUniform(inProgram, "iter", static_cast<int>(chunk.mIter));
        // Called for each chunk after the standard uniforms, so the caller's values win where the
        // names coincide.
        if (uniforms)
            uniforms(inProgram);
        TexturedQuad(chunk.mLeft, 0.0f, chunk.mRight, height);
    }
}

// Runs inDraw with the buffer as target and an identity matrix, then restores the caller's target,
// attributes and matrix. inDraw has to set any projection it needs and must leave the matrix and
// attribute stacks balanced. The program in use is not part of the saved attributes, so a shader
// changed inside stays changed.
void RenderIntoFrameBuffer(juce::OpenGLFrameBuffer* inFrameBuffer, std::function<void()> inDraw,
                           std::optional<juce::Colour> inClear)
{
    const std::function<void()> draw = std::move(inDraw);
    if (inFrameBuffer == nullptr)
        return;
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    GLint previous = 0;
    // The attribute stack does not cover the framebuffer binding, so it is read and restored by
    // hand.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    const bool bound = inFrameBuffer->isValid();
    const int width = bound ? inFrameBuffer->getWidth() : 0;
    const int height = bound ? inFrameBuffer->getHeight() : 0;
    if (bound)
        glBindFramebuffer(GL_FRAMEBUFFER, inFrameBuffer->getFrameBufferID());
    // With an invalid buffer the caller's target stays bound; the empty viewport and scissor keep
    // the clear and the drawing from reaching it, though inDraw still runs.
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width, height);
    glLoadIdentity();
    glEnable(GL_BLEND);
    // Colour blends as usual, while alpha accumulates coverage: 0.5 drawn over 0.5 gives 0.5 * 0.5
    // + 0.5 = 0.75. The ordinary factors would give 0.5, making the buffer too transparent when it
    // is drawn later.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    if (inClear.has_value())
    {
        glClearColor(inClear->getFloatRed(), inClear->getFloatGreen(), inClear->getFloatBlue(),
                     inClear->getFloatAlpha());
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (draw)
        draw();
    // Back to the target the caller drew into (the window in the editor's frame).
    if (bound)
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Attributes first: they bring back the matrix mode, so that glPopMatrix works on the stack
    // that was pushed.
    glPopAttrib();
    glPopMatrix();
}

// Only the size of inArea is used; the position comes from the viewport and matrix the caller has
// set. glOrtho multiplies the current matrix and is not undone here, so a caller that goes on
// drawing has to restore it.
void DrawTextureQuad(GLuint inTexture, juce::Rectangle<int> inArea, bool inRotateHalfTurn,
                     bool inClearFirst)
{
    const float width = static_cast<float>(inArea.getWidth());
    const float height = static_cast<float>(inArea.getHeight());
    glOrtho(0.0, static_cast<double>(width), 0.0, static_cast<double>(height), -1.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, inTexture);
    if (inClearFirst)
        glClear(GL_COLOR_BUFFER_BIT);
    // For a half turn the two values swap, so the corner at (0, 0) takes texture point (1, 1) and
    // the opposite corner takes (0, 0).
    const float s0 = inRotateHalfTurn ? 1.0f : 0.0f;
    const float s1 = 1.0f - s0;
    glBegin(GL_QUADS);
    glTexCoord2f(s0, s0);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(s0, s1);
    glVertex2f(0.0f, height);
    glTexCoord2f(s1, s1);
    glVertex2f(width, height);
    glTexCoord2f(s1, s0);
    glVertex2f(width, 0.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Four bands run along the sides, each from black at alpha 0x99 (153 of 255, or 0.6) on the edge
// to transparent inside. They overlap in the corners, which come out darker when blending is on.
void DrawInnerEdgeShadow(float inWidth, float inHeight, float inSideWidth, float inBandHeight)
{
    const juce::Colour edge(0x99000000u);
    const juce::Colour inner(0x00000000u);
    const auto band = [&](juce::Point<float> inA, juce::Point<float> inB, juce::Point<float> inC,
                          juce::Point<float> inD) {
        glBegin(GL_QUADS);
        SetGLColour(edge);
        Vertex(inA);
        Vertex(inB);
        SetGLColour(inner);
        Vertex(inC);
        Vertex(inD);
        glEnd();
    };
    const float w = inWidth;
    const float h = inHeight;
    const float s = inSideWidth;
    const float t = inBandHeight;
    band({0.0f, 0.0f}, {0.0f, h}, {s, h}, {s, 0.0f});
    band({w, 0.0f}, {w, h}, {w - s, h}, {w - s, 0.0f});
    band({0.0f, 0.0f}, {w, 0.0f}, {w, t}, {0.0f, t});
    band({0.0f, h}, {w, h}, {w, h - t}, {0.0f, h - t});
}

GlowBuffers::~GlowBuffers()
{
    // Without a current context the objects cannot be freed here: they go with the context.
    if (juce::OpenGLContext::getCurrentContext() != nullptr)
        ReleaseGlowBuffers(*this);
    else
    {
        mFirst.reset();
        mSecond.reset();
    }
}

// Leaves both pointers null, which is what makes MakeGlowBuffer create new buffers at the next
// draw.
void ReleaseGlowBuffers(GlowBuffers& ioGlow)
{
    for (auto* buffer : {&ioGlow.mFirst, &ioGlow.mSecond})
    {
        if (*buffer != nullptr && juce::OpenGLContext::getCurrentContext() != nullptr)
            (*buffer)->release();
        buffer->reset();
    }
}

// The drawing goes into the first buffer, passes through the ConvoBlurY shader into the second,
// and through ConvoBlurX into the caller's target. inDraw is not called when there is no context
// or the bounds are less than a pixel wide or high.
void DrawWithGlow(GlowBuffers& ioGlow, RenderContext* inContext, juce::Rectangle<float> inBounds,
                  std::function<void()> inDraw)
{
    std::function<void()> draw = std::move(inDraw);
    if (inContext == nullptr)
        return;
    juce::OpenGLContext* gl = inContext->GetOpenGLContext() != nullptr
                                  ? inContext->GetOpenGLContext()
                                  : juce::OpenGLContext::getCurrentContext();
    const float width = inBounds.getWidth();
    const float height = inBounds.getHeight();
    const int pixelsWide = static_cast<int>(width);
    const int pixelsHigh = static_cast<int>(height);
    if (gl == nullptr || pixelsWide <= 0 || pixelsHigh <= 0)
        return;
    // Only the size matters: a component that merely moves keeps its buffers.
    if (width != ioGlow.mLastBounds.getWidth() || height != ioGlow.mLastBounds.getHeight())
        ReleaseGlowBuffers(ioGlow);
    const juce::Colour transparent(0x00000000u);
    // Scaled with the zoom, so the blur grows with the drawing: a factor of 3 at zoom 2 gives 6.
    const float sigma = inContext->mZoom * ioGlow.mSigmaFactor;

    MakeGlowBuffer(ioGlow.mFirst, *gl, pixelsWide, pixelsHigh);
    RenderIntoFrameBuffer(ioGlow.mFirst.get(), std::move(draw), transparent);

    MakeGlowBuffer(ioGlow.mSecond, *gl, pixelsWide, pixelsHigh);
    const GLuint firstTexture = ioGlow.mFirst->getTextureID();
    RenderIntoFrameBuffer(
        ioGlow.mSecond.get(),
        [&] {
            glOrtho(0.0, static_cast<double>(width), 0.0, static_cast<double>(height), -1.0, 1.0);
            inContext->SetShader("common/ConvoBlurY");
            // Asks which program is actually bound after SetShader; with none, the uniforms are
            // skipped.
            if (const GLProgram program = CurrentProgram(); program != 0)
            {
                SetUniform(program, "height", height);
                // The value is a texture unit, not a texture id: the texture bound below must be
                // on unit 0.
                SetUniform(program, "sourceTexture", 0);
                SetUniform(program, "sigma", sigma);
                SetUniform(program, "glowMultiplier", ioGlow.mGlowMultiplier);
            }
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glBindTexture(GL_TEXTURE_2D, firstTexture);
            TexturedQuad(0.0f, 0.0f, width, height);
            // Unbound again, because this texture is the render target of the next frame's first
            // pass, and reading a texture while drawing into it is undefined.
            glBindTexture(GL_TEXTURE_2D, 0);
            inContext->SetShader("common/Default");
        },
        transparent);

    inContext->SetShader("common/ConvoBlurX");
    if (const GLProgram program = CurrentProgram(); program != 0)
    {
        SetUniform(program, "width", width);
        SetUniform(program, "sourceTexture", 0);
        SetUniform(program, "sigma", sigma);
        SetUniform(program, "glowMultiplier", ioGlow.mGlowMultiplier);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, ioGlow.mSecond->getTextureID());
    // The last pass runs outside RenderIntoFrameBuffer, under the caller's own matrix and
    // blending, so it uses the real bounds instead of starting at (0, 0).
    TexturedQuad(inBounds.getX(), inBounds.getY(), inBounds.getRight(), inBounds.getBottom());
    glBindTexture(GL_TEXTURE_2D, 0);
    inContext->SetShader("common/Default");
    // Recorded only after a complete draw, so a call that returned early does not change the size
    // the buffers are compared with.
    ioGlow.mLastBounds = inBounds;
}

const char* OpenGLErrorName(GLenum inCode)
{
    switch (inCode)
    {
    case 0x500:
        return "GL_INVALID_ENUM";
    case 0x501:
        return "GL_INVALID_VALUE";
    case 0x502:
        return "GL_INVALID_OPERATION";
    case 0x505:
        return "GL_OUT_OF_MEMORY";
    default:
        return "Unknown error";
    }
}

void LogOpenGLErrors(const std::function<GLenum()>& inRead, const char* inFile, int inLine)
{
    // Each read of glGetError takes one recorded error, so reading goes on until none is left. The
    // limit ends the loop if the source keeps reporting errors. Reading continues even when the
    // log category is off, so old errors are not blamed on a later check.
    for (int i = 0; i < kMaxErrorsPerCheck; ++i)
    {
        const GLenum code = inRead();
        if (code == GL_NO_ERROR)
            return;
        CLog& log = CLog::Get();
        if (log.IsEnabled(kCategory, eLogWarning))
            log.WriteLine(kCategory, eLogWarning,
                          "[OpenGL Error] " + std::to_string(code) + ": " + OpenGLErrorName(code) +
                              " at " + (inFile != nullptr ? inFile : "") + ": " +
                              std::to_string(inLine));
    }
}

void CheckOpenGLError(const char* inFile, int inLine)
{
    // glGetError has no meaning without a current context, so such a call does nothing.
    if (juce::OpenGLContext::getCurrentContext() == nullptr)
        return;
    LogOpenGLErrors([] { return glGetError(); }, inFile, inLine);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
